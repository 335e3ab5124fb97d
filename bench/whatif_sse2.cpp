// The SSE2 experiments of whatif.h: W vectors in lockstep, and the loop
// before the first tier.
#include "analysis/analyse.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"
#include "whatif.h"

namespace {

template <int W, bool kFirstTier = true>
void blocked(const double* samples, std::int32_t sample_count, std::int32_t harmonic_limit,
             double* sines, double* cosines, double* amplitudes) {
  fourier_analysis::analyse_range<fourier_math::WideOps<fourier_math::Sse2Ops, W>,
                                  fourier_math::Sse2Ops, fourier_analysis::kDefaultChains,
                                  kFirstTier>(samples, sample_count, 1, harmonic_limit, sines,
                                              cosines, amplitudes);
}

}  // namespace

FOURIER_BENCH_WHATIF_DECL(whatif_sse2_before) {
  blocked<4, false>(samples, sample_count, harmonic_limit, sines, cosines, amplitudes);
}
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x1) {
  blocked<1>(samples, sample_count, harmonic_limit, sines, cosines, amplitudes);
}
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x2) {
  blocked<2>(samples, sample_count, harmonic_limit, sines, cosines, amplitudes);
}
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x4) {
  blocked<4>(samples, sample_count, harmonic_limit, sines, cosines, amplitudes);
}
