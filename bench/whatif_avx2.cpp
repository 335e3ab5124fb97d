// The AVX2 experiments of whatif.h (built with -mavx2 -mfma): other blockings
// of the library's analysis, W vectors in lockstep and C samples at a time,
// the remainder one vector at a time as in the library.
#include "analysis/analyse.h"
#include "math/simd_avx2.h"
#include "whatif.h"
#include "math/simd_wide.h"

namespace {

template <int W, int C>
void blocked(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
             std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  fourier_analysis::analyse_range<fourier_math::WideOps<fourier_math::Avx2Ops, W>,
                                  fourier_math::Avx2Ops, C>(samples, sample_count,
                                                            first_harmonic, harmonic_limit, sines, cosines,
                                                            amplitudes);
}

}  // namespace

FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x2) {
  blocked<2, 4>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines, amplitudes);
}

FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x2_c2) {
  blocked<2, 2>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines, amplitudes);
}

FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x3_c2) {
  blocked<3, 2>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines, amplitudes);
}

FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x4_c1) {
  blocked<4, 1>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines, amplitudes);
}
