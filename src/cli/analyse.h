/*
 * The one analysis of a run: fourier() over harmonics 1 ... COUNT, with
 * progress on stderr when asked.
 */
#ifndef FOURIER_CLI_ANALYSE_H
#define FOURIER_CLI_ANALYSE_H

#include <stddef.h>

/* Writes harmonic i (1 ... harmonics) of the samples at index i of sines,
   cosines and amplitudes (harmonics + 1 entries each), the doubles of
   fourier(..., harmonic_limit = harmonics + 1). With progress, stderr shows
   the term count first, then (on a terminal, as the library allows) how far
   it is, and the time taken. */
void analyse(const double* samples, size_t count, long harmonics, int progress, double* sines,
             double* cosines, double* amplitudes);

#endif
