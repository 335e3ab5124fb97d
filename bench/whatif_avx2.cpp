// The AVX2 experiments of whatif.h, built with -mavx2 -mfma.
#include "analysis/analyse.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"
#include "whatif.h"
#include "whatif_across.h"

namespace {

using fourier_math::Avx2Ops;

// W vectors in lockstep (the library: two on x86-64, one on 32-bit x86); or
// (kTier1 false) the loop as it was before tier 1, sincos_tier2
// on every angle, three vectors and four samples at a time.
template <int W, bool kTier1 = true>
void blocked(const double* samples, double* sines, double* cosines, double* amplitudes,
             std::int32_t sample_count, std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  fourier_analysis::analyse_range<fourier_math::WideOps<Avx2Ops, W>, Avx2Ops,
                                  fourier_analysis::kAvx2Across, fourier_analysis::kDefaultChains,
                                  kTier1>(samples, sines, cosines, amplitudes, sample_count,
                                          first_harmonic, harmonic_limit);
}

// The library's blocking on x86-64 with GCC's scheduler before register
// allocation: does it interleave the chains better? The attribute takes the
// place of -fschedule-insns -fsched-pressure for this function, whose whole
// body (the analysis is always inlined) is scheduled so.
__attribute__((optimize("schedule-insns", "sched-pressure"))) void whatif_avx2_sched(
    const double* samples, double* sines, double* cosines, double* amplitudes,
    std::int32_t sample_count, std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  fourier_analysis::analyse_range<fourier_math::WideOps<Avx2Ops, 2>, Avx2Ops,
                                  fourier_analysis::kAvx2Across>(
      samples, sines, cosines, amplitudes, sample_count, first_harmonic, harmonic_limit);
}

// The variant's blocking, for whatif_across.h.
using Blocks = fourier_math::WideOps<Avx2Ops, fourier_analysis::kLockstepVectors>;

const whatif::Experiment kExperiments[] = {
    {"avx2_before", blocked<3, false>},
    {"avx2_lanes", whatif::across<Blocks, Avx2Ops, 0>},
    {"avx2_across", whatif::across<Blocks, Avx2Ops, whatif::kMostAcross>},
    {"avx2_across_g1", whatif::across<Blocks, Avx2Ops, whatif::kMostAcross, 1>},
    {"avx2_across_g4", whatif::across<Blocks, Avx2Ops, whatif::kMostAcross, 4>},
    {"avx2_x1", blocked<1>},
    {"avx2_x3", blocked<3>},
    {"avx2_sched", whatif_avx2_sched},
};

}  // namespace

whatif::Table whatif::avx2() {
  return {"avx2", kExperiments, kExperiments + sizeof kExperiments / sizeof kExperiments[0]};
}
