// The analysis written the obvious way over the system's libm, compiled in
// files of their own with the flags a user of that libm would pick. They
// compute the same sums in the documented order (libmvec_analysis: in
// another order, see its file) and serve as the yardsticks of the tables.
// They take the variants' arguments (analysis/variants.h): harmonics
// first_harmonic ... harmonic_limit - 1.
#ifndef FOURIER_BENCH_BASELINES_H
#define FOURIER_BENCH_BASELINES_H

#include <cstdint>

// sin and cos of glibc (merged by GCC into one sincos call per term),
// -O2 -ffp-contract=off.
void plain_glibc_analysis(const double* samples, double* sines, double* cosines, double* amplitudes,
                          std::int32_t sample_count, std::int32_t first_harmonic,
                          std::int32_t harmonic_limit);

// The same loop vectorised over the samples by GCC with glibc's libmvec
// (_ZGVdN4v_sin, _ZGVdN4v_cos): -O3 -ffast-math -mavx2 -mfma. Needs AVX2.
void libmvec_analysis(const double* samples, double* sines, double* cosines, double* amplitudes,
                      std::int32_t sample_count, std::int32_t first_harmonic,
                      std::int32_t harmonic_limit);

// The same on AVX-512 (_ZGVeN8v_sin, _ZGVeN8v_cos): -O3 -ffast-math
// -mavx512f -mprefer-vector-width=512. Needs AVX-512F.
void libmvec_avx512_analysis(const double* samples, double* sines, double* cosines,
                             double* amplitudes, std::int32_t sample_count,
                             std::int32_t first_harmonic, std::int32_t harmonic_limit);

#endif  // FOURIER_BENCH_BASELINES_H
