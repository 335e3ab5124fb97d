// The analysis on AVX2 lanes, eight harmonics at a time on x86-64, four on
// 32-bit x86. Built with -mavx2 -mfma.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"
#include "math/sincos.h"
#include "math/sincos_lean.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Avx2Ops;
using Blocks = fourier_math::WideOps<Ops, kLockstepVectors>;

void analyse_avx2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, Ops>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines,
                             amplitudes);
}

}  // namespace

extern const VariantRow kAvx2Variant = {"avx2",
                                        analyse_avx2,
                                        runs_avx2_fma,
                                        fourier_math::sincos_fast_arrays<Ops>,
                                        fourier_math::sincos_lean_arrays<Ops>,
                                        Ops::kLanes,
                                        Ops::kHasFma};

}  // namespace fourier_analysis
