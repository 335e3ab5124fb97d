/*
 * The one analysis of a run: harmonics first ... last of the samples, in
 * pieces on several threads, with progress on stderr when asked.
 */
#ifndef FOURIER_CLI_ANALYSE_H
#define FOURIER_CLI_ANALYSE_H

#include <stddef.h>

struct analysis {
  const double* samples;
  size_t count;
  long first, last; /* 1 <= first <= last */
  int jobs;         /* threads at most, >= 1 */
  int progress;     /* the term count and the time taken on stderr */
  /* Harmonic i at index i: last + 1 doubles each. */
  double *sines, *cosines, *amplitudes;
};

/* Writes harmonics first ... last at their indices, the doubles of
   fourier(..., harmonic_limit = last + 1) bit for bit, whatever the number
   of jobs: every harmonic is computed on its own (fourier_range). With
   progress, stderr shows the term count first, then (on a terminal) how far
   it is, and the time taken. */
void analyse(const struct analysis* a);

#endif
