/*
 * Progress on a terminal: how far a long read or a long analysis is and
 * how long the rest will take, as lines on stderr.
 */
#ifndef FOURIER_CLI_PROGRESS_H
#define FOURIER_CLI_PROGRESS_H

#include <stdio.h>

/* Whether stream is a terminal (a person is watching). */
int is_terminal(FILE* stream);

/* Wall-clock seconds from a fixed point (a monotonic clock:
   clock_gettime(CLOCK_MONOTONIC), QueryPerformanceCounter on Windows), so
   that a read that waits on a slow pipe is timed as the person waits. */
double now_seconds(void);
double seconds_since(double start);

/* "1 h 25 min", "4 min 10 s" or "12.5 s"; buffer holds at least 32 chars. */
const char* format_duration(char* buffer, double seconds);

/* The progress of reading one input of total bytes (0 when its size is not
   known, as for a pipe): one line on stderr, rewritten at most a few times a
   second, from the start (eager) or once READING_QUIETLY bytes are read. */
#define READING_QUIETLY 67108864.0 /* 64 MiB: about half a second */
struct reading_progress {
  const char* name;
  double total, next_check;
  double start, last;
  int shown; /* a line is on the terminal */
};

void start_reading_progress(struct reading_progress* p, const char* name, double total, int eager);
/* With the bytes read so far; costs a comparison until the next megabyte. */
void show_reading_progress(struct reading_progress* p, double bytes);
/* Ends the line, if one was shown, with the bytes read and the time taken. */
void end_reading_progress(struct reading_progress* p, double bytes);

#endif
