// The AVX2 experiments of whatif.h (built with -mavx2 -mfma): other blockings
// of the library's analysis, W vectors in lockstep, the remainder one vector
// at a time as in the library; and the loop before the first tier.
#include "analysis/analyse.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"
#include "whatif.h"

namespace {

template <int W, bool kFirstTier = true>
void blocked(const double* samples, std::int32_t sample_count, std::int32_t harmonic_limit,
             double* sines, double* cosines, double* amplitudes) {
  fourier_analysis::analyse_range<fourier_math::WideOps<fourier_math::Avx2Ops, W>,
                                  fourier_math::Avx2Ops, fourier_analysis::kDefaultChains,
                                  kFirstTier>(samples, sample_count, 1, harmonic_limit, sines,
                                              cosines, amplitudes);
}

}  // namespace

FOURIER_BENCH_WHATIF_DECL(whatif_avx2_before) {
  blocked<3, false>(samples, sample_count, harmonic_limit, sines, cosines, amplitudes);
}
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x1) {
  blocked<1>(samples, sample_count, harmonic_limit, sines, cosines, amplitudes);
}
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x2) {
  blocked<2>(samples, sample_count, harmonic_limit, sines, cosines, amplitudes);
}
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x3) {
  blocked<3>(samples, sample_count, harmonic_limit, sines, cosines, amplitudes);
}
