// The analysis one harmonic at a time, in plain double arithmetic: the
// variant of every target, and the one the others are held to.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_scalar.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::ScalarOps;

void analyse_scalar(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                    std::int32_t harmonic_limit, double* sines, double* cosines,
                    double* amplitudes) {
  analyse_range<Ops>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines,
                     amplitudes);
}

}  // namespace

extern const VariantRow kScalarVariant = {"scalar",
                                          analyse_scalar,
                                          nullptr,
                                          fourier_math::sincos_tier2_arrays<Ops>,
                                          fourier_math::sincos_tier1_arrays<Ops>,
                                          Ops::kLanes,
                                          Ops::kHasFma};

}  // namespace fourier_analysis
