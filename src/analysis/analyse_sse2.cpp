// The analysis on SSE2 lanes, four harmonics at a time on x86-64, two on
// 32-bit x86.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Sse2Ops;
using Blocks = fourier_math::WideOps<Ops, kLockstepVectors>;

void analyse_sse2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, Ops>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines,
                             amplitudes);
}

}  // namespace

// Every x86 CPU this library runs on has SSE2 (32-bit builds require it).
extern const VariantRow kSse2Variant = {"sse2",
                                        analyse_sse2,
                                        nullptr,
                                        fourier_math::sincos_tier2_arrays<Ops>,
                                        fourier_math::sincos_tier1_arrays<Ops>,
                                        Ops::kLanes,
                                        Ops::kHasFma};

}  // namespace fourier_analysis
