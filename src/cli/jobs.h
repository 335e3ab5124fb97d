/*
 * Threads for the analysis: how many cores the process may use, and a
 * function run on several threads at once.
 */
#ifndef FOURIER_CLI_JOBS_H
#define FOURIER_CLI_JOBS_H

/* The cores this process may run on: its affinity mask (sched_getaffinity
   on Linux, GetProcessAffinityMask on Windows), at least 1. */
int available_cores(void);

/* Runs work(context) on threads threads at once, this one among them, and
   returns when all have returned. Runs fewer (one, this thread, at the
   least) when the system refuses to start more: the work is then shared
   by fewer. */
void run_on_threads(int threads, void (*work)(void* context), void* context);

/* A lock for the data that the threads share. */
struct jobs_lock;
struct jobs_lock* new_lock(void); /* NULL when out of memory */
void lock(struct jobs_lock* l);
void unlock(struct jobs_lock* l);
void free_lock(struct jobs_lock* l);

#endif
