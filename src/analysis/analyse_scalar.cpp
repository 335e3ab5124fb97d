// The analysis one harmonic at a time, in plain double arithmetic: the
// variant of every target, and the one the others are held to.
#include "analysis/analyse.h"
#include "analysis/variant_row.h"
#include "analysis/variants.h"
#include "math/simd_scalar.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::ScalarOps;

void analyse_scalar(const double* samples, double* sines, double* cosines, double* amplitudes,
                    std::int32_t sample_count, std::int32_t first_harmonic,
                    std::int32_t harmonic_limit) {
  analyse_range<Ops, Ops, kScalarAcross>(samples, sines, cosines, amplitudes, sample_count,
                                         first_harmonic, harmonic_limit);
}

}  // namespace

extern constexpr VariantRow kScalarVariant =
    variant_row<Ops>("scalar", analyse_scalar, kEveryCpuRunsIt);

}  // namespace fourier_analysis
