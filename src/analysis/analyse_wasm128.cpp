// The analysis on WebAssembly SIMD128 lanes, two harmonics at a time: one
// vector (kLockstepVectors outside x86-64). Two vectors in lockstep ran as
// fast under node 20 on x86-64 (6.4-6.5 ns per term at (4096, 1025) and
// (256, 129), both ways, three runs) in a module 16 KB larger.
#include "analysis/analyse.h"
#include "analysis/variant_row.h"
#include "analysis/variants.h"
#include "math/simd_wasm128.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Wasm128Ops;
using Blocks = fourier_math::WideOps<Ops, kLockstepVectors>;

void analyse_wasm128(const double* samples, double* sines, double* cosines, double* amplitudes,
                     std::int32_t sample_count, std::int32_t first_harmonic,
                     std::int32_t harmonic_limit) {
  analyse_range<Blocks, Ops, kWasm128Across>(samples, sines, cosines, amplitudes, sample_count,
                                             first_harmonic, harmonic_limit);
}

}  // namespace

// No check: an engine without SIMD128 refuses the whole module, so the host
// chooses between this module and the scalar one before it runs.
extern constexpr VariantRow kWasm128Variant =
    variant_row<Ops>("wasm128", analyse_wasm128, kEveryCpuRunsIt);

}  // namespace fourier_analysis
