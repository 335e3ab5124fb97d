// The analysis on SSE2 lanes, eight harmonics at a time.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {
// Four vectors in lockstep: one evaluation of the kernel is bound by its
// latency, several side by side by the core's throughput. Measured against
// one vector at a time: 1.35 times as fast on x86-64, 1.2 times on 32-bit
// x86 despite its spills (two vectors were slower there).
using Blocks = fourier_math::WideOps<fourier_math::Sse2Ops, 4>;
}  // namespace

void analyse_sse2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, fourier_math::Sse2Ops>(samples, sample_count, first_harmonic,
                                               harmonic_limit, sines, cosines, amplitudes);
}

}  // namespace fourier_analysis
