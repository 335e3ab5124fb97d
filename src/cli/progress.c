/*
 * Progress lines on stderr; see progress.h.
 */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200112L /* isatty, fileno, clock_gettime */
#endif
#include "progress.h"

#include <stdio.h>
#include <time.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "diagnostics.h"

/* A new line at most this often, the clock read every CHECK_BYTES. */
#define REDRAW_SECONDS 0.25
#define CHECK_BYTES 1048576.0

int is_terminal(FILE* stream) {
#if defined(_WIN32)
  return _isatty(_fileno(stream));
#else
  return isatty(fileno(stream));
#endif
}

#if defined(_WIN32)
double now_seconds(void) {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return (double)count.QuadPart / (double)frequency.QuadPart;
}
#else
double now_seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}
#endif

double seconds_since(double start) { return now_seconds() - start; }

const char* format_duration(char* buffer, double seconds) {
  if (seconds >= 3600)
    sprintf(buffer, "%d h %d min", (int)(seconds / 3600), (int)(seconds / 60) % 60);
  else if (seconds >= 60)
    sprintf(buffer, "%d min %d s", (int)(seconds / 60), (int)seconds % 60);
  else
    sprintf(buffer, "%.1f s", seconds);
  return buffer;
}

/* "830 MB" */
static const char* format_bytes(char* buffer, double bytes) {
  if (bytes >= 1e9)
    sprintf(buffer, "%.2f GB", bytes / 1e9);
  else if (bytes >= 1e6)
    sprintf(buffer, "%.0f MB", bytes / 1e6);
  else
    sprintf(buffer, "%.0f kB", bytes / 1e3);
  return buffer;
}

void start_reading_progress(struct reading_progress* p, const char* name, double total, int eager) {
  p->name = name;
  p->total = total;
  p->next_check = eager ? 0 : READING_QUIETLY;
  p->start = p->last = now_seconds();
  p->shown = 0;
}

/* The line ends in "\r", not "\n": whatever follows on stderr (the next
   state, an error) writes over it. */
void show_reading_progress(struct reading_progress* p, double bytes) {
  char done[32], all[32], left[32];
  double now;
  if (bytes < p->next_check) return;
  p->next_check = bytes + CHECK_BYTES;
  now = now_seconds();
  if (p->shown && now - p->last < REDRAW_SECONDS) return;
  p->last = now;
  p->shown = 1;
  if (p->total > 0 && bytes <= p->total) {
    const double share = bytes / p->total, elapsed = seconds_since(p->start);
    fprintf(stderr, PROGRAM ": reading %s: %3d %% of %s, about %s left    \r", p->name,
            (int)(100 * share), format_bytes(all, p->total),
            format_duration(left, share > 0 ? elapsed * (1 - share) / share : 0));
  } else {
    fprintf(stderr, PROGRAM ": reading %s: %s    \r", p->name, format_bytes(done, bytes));
  }
}

void end_reading_progress(struct reading_progress* p, double bytes) {
  char done[32], took[32];
  if (!p->shown) return;
  fprintf(stderr, PROGRAM ": read %s of %s in %s                    \n", format_bytes(done, bytes),
          p->name, format_duration(took, seconds_since(p->start)));
  p->shown = 0;
}
