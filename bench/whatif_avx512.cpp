// The AVX-512 experiments of whatif.h, built with the AVX-512 variant's flags.
#include "analysis/analyse.h"
#include "math/simd_avx512.h"
#include "math/simd_wide.h"
#include "whatif.h"

namespace {

using fourier_math::Avx512Ops;

// W vectors of eight lanes in lockstep (the library: two on x86-64).
template <int W>
void blocked(const double* samples, double* sines, double* cosines, double* amplitudes,
             std::int32_t sample_count, std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  fourier_analysis::analyse_range<fourier_math::WideOps<Avx512Ops, W>, Avx512Ops>(
      samples, sines, cosines, amplitudes, sample_count, first_harmonic, harmonic_limit);
}

const whatif::Experiment kExperiments[] = {
    {"avx512_x1", blocked<1>},
    {"avx512_x3", blocked<3>},
};

}  // namespace

whatif::Table whatif::avx512() {
  return {"avx512", kExperiments, kExperiments + sizeof kExperiments / sizeof kExperiments[0]};
}
