// The SSE2 experiments of whatif.h.
#include "analysis/analyse.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"
#include "whatif.h"

namespace {

using fourier_math::Sse2Ops;

// Two vectors in lockstep (four harmonics) where the library runs four.
void whatif_sse2_x2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                    std::int32_t harmonic_limit, double* sines, double* cosines,
                    double* amplitudes) {
  fourier_analysis::analyse_range<fourier_math::WideOps<Sse2Ops, 2>, Sse2Ops>(
      samples, sample_count, first_harmonic, harmonic_limit, sines, cosines, amplitudes);
}

const whatif::Experiment kExperiments[] = {
    {"sse2_x2", whatif_sse2_x2},
};

}  // namespace

whatif::Table whatif::sse2() {
  return {"sse2", kExperiments, kExperiments + sizeof kExperiments / sizeof kExperiments[0]};
}
