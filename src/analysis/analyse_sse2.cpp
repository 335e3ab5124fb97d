// The analysis on SSE2 lanes, four harmonics at a time on x86-64, two on
// 32-bit x86.
#include "analysis/analyse.h"
#include "analysis/variant_row.h"
#include "analysis/variants.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Sse2Ops;
using Blocks = fourier_math::WideOps<Ops, kLockstepVectors>;

void analyse_sse2(const double* samples, double* sines, double* cosines, double* amplitudes,
                  std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit) {
  analyse_range<Blocks, Ops, kSse2Across>(samples, sines, cosines, amplitudes, sample_count,
                                          first_harmonic, harmonic_limit);
}

}  // namespace

// Every x86 CPU this library runs on has SSE2 (32-bit builds require it).
extern constexpr VariantRow kSse2Variant = variant_row<Ops>("sse2", analyse_sse2, kEveryCpuRunsIt);

}  // namespace fourier_analysis
