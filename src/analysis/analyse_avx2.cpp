// The analysis on AVX2 lanes, twelve harmonics at a time. Built with -mavx2
// -mfma.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {
// Three vectors in lockstep: one evaluation of the kernel is bound by its
// latency, several side by side by the core's throughput. Measured against
// one vector at a time (four samples each): about 1.05 times as fast on
// x86-64 and 1.1 times on 32-bit x86, despite the spills; other blockings
// (bench/whatif.h) were no faster.
using Blocks = fourier_math::WideOps<fourier_math::Avx2Ops, 3>;
}  // namespace

void analyse_avx2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, fourier_math::Avx2Ops>(samples, sample_count, first_harmonic,
                                               harmonic_limit, sines, cosines, amplitudes);
}

}  // namespace fourier_analysis
