/*
 * The documented algorithm over the C library's sin and cos, for the Windows
 * benchmark host: the same loop as bench/plain_glibc_analysis.cpp. Built with
 * -O2 -ffp-contract=off, and -msse2 -mfpmath=sse on 32-bit x86 so that every
 * operation is rounded to double as the algorithm says (x87 would keep
 * 64-bit intermediates). sin and cos are MinGW-w64's: two calls per term
 * (GCC has no sincos to merge them into on this target).
 */
#include <math.h>

#include "plain_mingw_analysis.h"

void plain_mingw_analysis(const double* samples, int32_t sample_count, int32_t harmonic_limit,
                          double* sines, double* cosines, double* amplitudes) {
  const double n = sample_count;
  for (int32_t i = 1; i < harmonic_limit; ++i) {
    const double w = i * 6.28;
    double s = 0.0;
    double c = 0.0;
    for (int32_t j = 0; j < sample_count; ++j) {
      const double x = (j * w) / n;
      s = sin(x) * samples[j] + s;
      c = cos(x) * samples[j] + c;
    }
    sines[i] = (s * 2.0) / n;
    cosines[i] = (2.0 * c) / n;
    amplitudes[i] = sqrt(sines[i] * sines[i] + cosines[i] * cosines[i]);
  }
}
