// The SSE2 experiments of whatif.h.
#include "analysis/analyse.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"
#include "whatif.h"
#include "whatif_across.h"

namespace {

using fourier_math::Sse2Ops;

// W vectors in lockstep (the library: two on x86-64, one on 32-bit x86); or
// (kTier1 false) the loop as it was before tier 1, sincos_tier2
// on every angle, four vectors and four samples at a time.
template <int W, bool kTier1 = true>
void blocked(const double* samples, double* sines, double* cosines, double* amplitudes,
             std::int32_t sample_count, std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  fourier_analysis::analyse_range<fourier_math::WideOps<Sse2Ops, W>, Sse2Ops,
                                  fourier_analysis::kSse2Across, fourier_analysis::kDefaultChains,
                                  kTier1>(samples, sines, cosines, amplitudes, sample_count,
                                          first_harmonic, harmonic_limit);
}

// The variant's blocking, for whatif_across.h.
using Blocks = fourier_math::WideOps<Sse2Ops, fourier_analysis::kLockstepVectors>;

const whatif::Experiment kExperiments[] = {
    {"sse2_before", blocked<4, false>},
    {"sse2_x1", blocked<1>},
    {"sse2_x4", blocked<4>},
    {"sse2_lanes", whatif::across<Blocks, Sse2Ops, 0>},
    {"sse2_across", whatif::across<Blocks, Sse2Ops, whatif::kMostAcross>},
    {"sse2_across_g1", whatif::across<Blocks, Sse2Ops, whatif::kMostAcross, 1>},
    {"sse2_across_g4", whatif::across<Blocks, Sse2Ops, whatif::kMostAcross, 4>},
};

}  // namespace

whatif::Table whatif::sse2() {
  return {"sse2", kExperiments, kExperiments + sizeof kExperiments / sizeof kExperiments[0]};
}
