// The analysis on four AVX2 lanes (built with -mavx2 -mfma).
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_avx2.h"

namespace fourier_analysis {

void analyse_avx2(const double* samples, std::int32_t sample_count, std::int32_t harmonic_limit,
                double* sines, double* cosines, double* amplitudes) {
  analyse_range<fourier_math::Avx2Ops>(samples, sample_count, 1, harmonic_limit, sines, cosines,
                                       amplitudes);
}

}  // namespace fourier_analysis
