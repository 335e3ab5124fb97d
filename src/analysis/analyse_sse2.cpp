// The analysis on SSE2 lanes: eight harmonics at a time on x86-64, two on
// 32-bit x86.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {
// Four vectors in lockstep on x86-64, where that measured about 1.2 (AVX2)
// and 1.35 (SSE2) times the speed of one; 32-bit x86, with half the
// registers, runs one vector at a time.
#if defined(__x86_64__)
using Blocks = fourier_math::WideOps<fourier_math::Sse2Ops, 4>;
#else
using Blocks = fourier_math::Sse2Ops;
#endif
}  // namespace

void analyse_sse2(const double* samples, std::int32_t sample_count, std::int32_t harmonic_limit,
                double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, fourier_math::Sse2Ops>(samples, sample_count, 1, harmonic_limit, sines,
                                               cosines, amplitudes);
}

}  // namespace fourier_analysis
