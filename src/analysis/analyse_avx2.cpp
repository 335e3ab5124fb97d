// The analysis on AVX2 lanes, eight harmonics at a time on x86-64, four on
// 32-bit x86. Built with -mavx2 -mfma.
#include "analysis/analyse.h"
#include "analysis/variant_row.h"
#include "analysis/variants.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Avx2Ops;
using Blocks = fourier_math::WideOps<Ops, kLockstepVectors>;

void analyse_avx2(const double* samples, double* sines, double* cosines, double* amplitudes,
                  std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit) {
  analyse_range<Blocks, Ops, kAvx2Across>(samples, sines, cosines, amplitudes, sample_count,
                                          first_harmonic, harmonic_limit);
}

}  // namespace

extern constexpr VariantRow kAvx2Variant = variant_row<Ops>("avx2", analyse_avx2, runs_avx2_fma);

}  // namespace fourier_analysis
