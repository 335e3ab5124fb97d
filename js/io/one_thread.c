/*
 * jobs.h for fourier-io.wasm, which has one thread: the package's workers
 * run the analysis (each with a library module of its own), never this
 * module. The tool's code that it links in asks for the cores only to
 * print --help; run_on_threads runs the work on this thread alone, as
 * jobs.h allows when no other thread starts.
 */
#include "jobs.h"

#include <stdlib.h>

struct jobs_lock {
  int unused;
};

int available_cores(void) { return 1; }

void run_on_threads(int threads, void (*work)(void* context), void* context) {
  (void)threads;
  work(context);
}

struct jobs_lock* new_lock(void) {
  return malloc(sizeof(struct jobs_lock));
}
void lock(struct jobs_lock* l) { (void)l; }
void unlock(struct jobs_lock* l) { (void)l; }
void free_lock(struct jobs_lock* l) { free(l); }
