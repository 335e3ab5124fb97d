// The analysis on two SSE2 lanes.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_sse2.h"

namespace fourier_analysis {

void analyse_sse2(const double* samples, std::int32_t sample_count, std::int32_t harmonic_limit,
                double* sines, double* cosines, double* amplitudes) {
  analyse_range<fourier_math::Sse2Ops>(samples, sample_count, 1, harmonic_limit, sines, cosines,
                                       amplitudes);
}

}  // namespace fourier_analysis
