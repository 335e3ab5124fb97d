#ifndef FOURIER_BENCH_PLAIN_MINGW_ANALYSIS_H
#define FOURIER_BENCH_PLAIN_MINGW_ANALYSIS_H

#include <stdint.h>

/* The plain loop over MinGW's libm (see plain_mingw_analysis.c). */
void plain_mingw_analysis(const double* samples, int32_t sample_count, int32_t harmonic_limit,
                          double* sines, double* cosines, double* amplitudes);

#endif
