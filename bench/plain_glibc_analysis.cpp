// The documented algorithm as a user would write it over glibc's sin and cos.
// The sums are kept in locals rather than in sines[i] and cosines[i] (same
// values, no store and reload per term), so this yardstick is not slowed
// artificially, and a vectoriser sees a reduction.
//
// Compiled twice (bench/CMakeLists.txt):
//  - plain_glibc_analysis, with -O2 -ffp-contract=off: every product and sum
//    is rounded as written; the only difference from fourier() is libm's sin
//    and cos.
//  - libmvec_analysis, with -O3 -ffast-math -mavx2 -mfma
//    -fdisable-tree-sincos: fast-math lets GCC split each sum into four
//    partial sums (another summation order) and use the vector sin and cos
//    that glibc declares under __FAST_MATH__; the disabled pass would
//    otherwise merge sin and cos into one scalar sincos call per term, which
//    GCC does not vectorise. Its results are not those of fourier(): libmvec
//    is within 4 ulp per value and the sums are reordered. With the pass
//    disabled GCC also leaves the squares of the amplitude as
//    __powidf2(x, 2) calls: two per harmonic, nothing beside the terms.
//  - libmvec_avx512_analysis, the same with -mavx512f
//    -mprefer-vector-width=512: eight lanes, _ZGVeN8v_sin and _ZGVeN8v_cos.
#include <cmath>

#include "baselines.h"

#ifndef FOURIER_BENCH_PLAIN_NAME
#define FOURIER_BENCH_PLAIN_NAME plain_glibc_analysis
#endif

void FOURIER_BENCH_PLAIN_NAME(const double* samples, double* sines, double* cosines,
                              double* amplitudes, std::int32_t sample_count,
                              std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  const double n = sample_count;
  for (std::int32_t i = first_harmonic; i < harmonic_limit; ++i) {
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
