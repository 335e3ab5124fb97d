// The analysis loop and the kernel's fast path on AVX2 lanes, for tests that
// call them with arguments the exported routine never passes.
#ifndef FOURIER_TESTS_AVX2_LANES_H
#define FOURIER_TESTS_AVX2_LANES_H

#include <cstdint>

namespace avx2_lanes {

// Harmonics first ... limit - 1 with the AVX2 lanes.
void analyse_range_avx2(const double* samples, std::int32_t sample_count, std::int32_t first,
                        std::int32_t limit, double* sines, double* cosines, double* amplitudes);

// sincos_fast on four lanes; returns the mask of final lanes.
int sincos_fast_avx2(const double x[4], double s[4], double c[4]);

// sincos_lean (the first tier) on four lanes, 0 < x < 2^15 in each; returns
// the mask of final lanes.
int sincos_lean_avx2(const double x[4], double s[4], double c[4]);

}  // namespace avx2_lanes

#endif  // FOURIER_TESTS_AVX2_LANES_H
