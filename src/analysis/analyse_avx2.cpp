// The analysis on AVX2 lanes: twelve harmonics at a time on x86-64, four on
// 32-bit x86. Built with -mavx2 -mfma.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {
// Three vectors in lockstep on x86-64, where that measured about 1.2 (AVX2)
// and 1.35 (SSE2) times the speed of one; 32-bit x86, with half the
// registers, runs one vector at a time.
#if defined(__x86_64__)
using Blocks = fourier_math::WideOps<fourier_math::Avx2Ops, 3>;
#else
using Blocks = fourier_math::Avx2Ops;
#endif
}  // namespace

void analyse_avx2(const double* samples, std::int32_t sample_count, std::int32_t harmonic_limit,
                double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, fourier_math::Avx2Ops>(samples, sample_count, 1, harmonic_limit, sines,
                                               cosines, amplitudes);
}

}  // namespace fourier_analysis
