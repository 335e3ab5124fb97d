/*
 * Threads; see jobs.h. POSIX threads on Linux; on Windows the Win32 API of
 * KERNEL32.dll, which every program imports already (no threads DLL).
 */
#if !defined(_WIN32)
#define _GNU_SOURCE /* sched_getaffinity, CPU_COUNT */
#endif
#include "jobs.h"

#include <stdlib.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#endif

/* More threads than this are never started, whatever is asked. */
#define MAX_THREADS 1024

/* The one argument each started thread gets. All threads read the same instance, which lives on
   the stack of run_on_threads, so that function may not return before every thread is joined. */
struct job {
  void (*work)(void*);
  void* context;
};

#if defined(_WIN32)

typedef HANDLE thread_handle;
struct jobs_lock {
  CRITICAL_SECTION section;
};

int available_cores(void) {
  DWORD_PTR process, system;
  int count = 0;
  /* Each step clears the lowest set bit, so the loop runs once per allowed core: 1011 becomes
     1010, 1000, 0 and counts 3. When the call fails, count stays 0 and the answer is 1. */
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    for (; process; process &= process - 1) ++count;
  return count > 0 ? count : 1;
}

static DWORD WINAPI thread_start(LPVOID argument) {
  const struct job* job = argument;
  job->work(job->context);
  return 0;
}

static int start_thread(thread_handle* h, struct job* job) {
  *h = CreateThread(NULL, 0, thread_start, job, 0, NULL);
  return *h != NULL;
}

static void join_thread(thread_handle h) {
  WaitForSingleObject(h, INFINITE);
  /* Waiting does not release the handle; without this each run would leak one per thread. */
  CloseHandle(h);
}

static int init_lock(struct jobs_lock* l) {
  InitializeCriticalSection(&l->section);
  return 1;
}
static void destroy_lock(struct jobs_lock* l) { DeleteCriticalSection(&l->section); }
void lock(struct jobs_lock* l) { EnterCriticalSection(&l->section); }
void unlock(struct jobs_lock* l) { LeaveCriticalSection(&l->section); }

#else

typedef pthread_t thread_handle;
struct jobs_lock {
  pthread_mutex_t mutex;
};

int available_cores(void) {
  cpu_set_t set;
  long online;
  /* The mask comes first because it can allow fewer cores than are online; the online count serves
     only when the mask cannot be had. */
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? (int)online : 1;
}

static void* thread_start(void* argument) {
  const struct job* job = argument;
  job->work(job->context);
  return NULL;
}

static int start_thread(thread_handle* h, struct job* job) {
  return pthread_create(h, NULL, thread_start, job) == 0;
}

static void join_thread(thread_handle h) { pthread_join(h, NULL); }

static int init_lock(struct jobs_lock* l) { return pthread_mutex_init(&l->mutex, NULL) == 0; }
static void destroy_lock(struct jobs_lock* l) { pthread_mutex_destroy(&l->mutex); }
void lock(struct jobs_lock* l) { pthread_mutex_lock(&l->mutex); }
void unlock(struct jobs_lock* l) { pthread_mutex_unlock(&l->mutex); }

#endif

void run_on_threads(int threads, void (*work)(void*), void* context) {
  thread_handle handles[MAX_THREADS];
  struct job job;
  int started = 0, i;
  job.work = work;
  job.context = context;
  if (threads > MAX_THREADS) threads = MAX_THREADS;
  /* i starts at 1 because the calling thread is one of them: threads = 4 starts 3. The first
     refusal ends the loop, so handles[0] to handles[started - 1] are exactly the ones to join. */
  for (i = 1; i < threads && start_thread(&handles[started], &job); ++i) ++started;
  work(context);
  for (i = 0; i < started; ++i) join_thread(handles[i]);
}

struct jobs_lock* new_lock(void) {
  struct jobs_lock* l = malloc(sizeof *l);
  /* A lock that was not initialised must not be destroyed, so it is freed directly and not through
     free_lock. */
  if (l && !init_lock(l)) {
    free(l);
    l = NULL;
  }
  return l;
}

void free_lock(struct jobs_lock* l) {
  if (!l) return;
  destroy_lock(l);
  free(l);
}
