// The documented algorithm as a user would write it over glibc's sin and cos.
// Built with -O2 -ffp-contract=off, so every product and sum is rounded as
// written; the only difference from fourier() is libm's sin and cos. The sums
// are kept in locals rather than in sines[i] and cosines[i] (same values, no
// store and reload per term), so this yardstick is not slowed artificially.
#include <cmath>

#include "baselines.h"

void plain_glibc_analysis(const double* samples, std::int32_t sample_count,
                          std::int32_t harmonic_limit, double* sines, double* cosines,
                          double* amplitudes) {
  const double n = sample_count;
  for (std::int32_t i = 1; i < harmonic_limit; ++i) {
    const double w = i * 6.28;
    double s = 0.0;
    double c = 0.0;
    for (std::int32_t j = 0; j < sample_count; ++j) {
      const double x = (j * w) / n;
      s = std::sin(x) * samples[j] + s;
      c = std::cos(x) * samples[j] + c;
    }
    sines[i] = (s * 2.0) / n;
    cosines[i] = (2.0 * c) / n;
    amplitudes[i] = std::sqrt(sines[i] * sines[i] + cosines[i] * cosines[i]);
  }
}
