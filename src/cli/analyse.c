/*
 * The call to the library, and its progress; see analyse.h.
 */
#include "analyse.h"

#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include <fourier.h>

#include "diagnostics.h"
#include "progress.h"

#if defined(_WIN32)
/* The DLL offers fourier() alone, which computes harmonics 1 ... L-1 in one
   call that cannot report from inside. So a first call on the same samples
   over the first harmonics (about 2^22 terms) measures the time per term,
   and the whole analysis follows in one call; the first call's results are
   the same doubles that the second writes again. */
static void analyse_reporting(const double* samples, size_t count, long harmonics, double* sines,
                              double* cosines, double* amplitudes) {
  const double terms = (double)count * (double)harmonics;
  const int32_t n = (int32_t)count;
  char text[32];
  if (terms > 2 * 4194304.0 && harmonics > 1) {
    /* At most half the harmonics, and at least one. */
    long first = (long)(4194304.0 / (double)count);
    clock_t start = clock();
    double per_term;
    if (first > harmonics / 2) first = harmonics / 2;
    if (first < 1) first = 1;
    fourier(samples, sines, cosines, amplitudes, NULL, n, (int32_t)(first + 1));
    per_term = seconds_since(start) / ((double)count * (double)first);
    if (per_term > 0)
      fprintf(stderr, PROGRAM ": about %s at %.3g ns per term\n",
              format_duration(text, per_term * terms), per_term * 1e9);
  }
  fourier(samples, sines, cosines, amplitudes, NULL, n, (int32_t)(harmonics + 1));
}
#else
/* The analysis in a hundred parts of harmonics, one fourier_range() call
   each: every harmonic is computed on its own, so the doubles are those of
   one fourier() call whatever the split. On a terminal a line shows how far
   it is and how long the rest will take. */
static void analyse_reporting(const double* samples, size_t count, long harmonics, double* sines,
                              double* cosines, double* amplitudes) {
  const long part = harmonics / 100 > 1 ? harmonics / 100 : 1;
  const int on_terminal = is_terminal(stderr);
  const clock_t start = clock();
  char text[32];
  long first;
  for (first = 1; first <= harmonics; first += part) {
    const long last = harmonics - first < part ? harmonics : first + part - 1;
    const double done = (double)last / (double)harmonics;
    fourier_range(samples, sines, cosines, amplitudes, (int32_t)count, (int32_t)first,
                  (int32_t)(last + 1));
    if (on_terminal)
      fprintf(stderr, "\r" PROGRAM ": %3ld %% of the terms, about %s left    ",
              100 * last / harmonics,
              format_duration(text, seconds_since(start) * (1 - done) / done));
  }
  if (on_terminal) fputc('\n', stderr);
}
#endif

void analyse(const double* samples, size_t count, long harmonics, int progress, double* sines,
             double* cosines, double* amplitudes) {
  char text[32];
  clock_t start;
  if (!progress) {
    fourier(samples, sines, cosines, amplitudes, NULL, (int32_t)count, (int32_t)(harmonics + 1));
    return;
  }
  fprintf(stderr, PROGRAM ": %.3g terms (%lu samples x %ld harmonic%s)\n",
          (double)count * (double)harmonics, (unsigned long)count, harmonics,
          harmonics == 1 ? "" : "s");
  start = clock();
  analyse_reporting(samples, count, harmonics, sines, cosines, amplitudes);
  fprintf(stderr, PROGRAM ": done in %s\n", format_duration(text, seconds_since(start)));
}
