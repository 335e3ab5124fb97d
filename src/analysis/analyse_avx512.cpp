// The analysis on AVX-512 lanes, sixteen harmonics at a time on x86-64,
// eight on 32-bit x86. Built with -mavx512f: every instruction is AVX-512F
// (or AVX2 and FMA, which every AVX-512F CPU has), so the row's check asks
// for F alone.
#include "analysis/analyse.h"
#include "analysis/variant_row.h"
#include "analysis/variants.h"
#include "math/simd_avx512.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Avx512Ops;
using Blocks = fourier_math::WideOps<Ops, kAvx512LockstepVectors>;

void analyse_avx512(const double* samples, double* sines, double* cosines, double* amplitudes,
                    std::int32_t sample_count, std::int32_t first_harmonic,
                    std::int32_t harmonic_limit) {
  analyse_range<Blocks, Ops, kAvx512Across>(samples, sines, cosines, amplitudes, sample_count,
                                            first_harmonic, harmonic_limit);
}

}  // namespace

extern constexpr VariantRow kAvx512Variant =
    variant_row<Ops>("avx512", analyse_avx512, runs_avx512);

}  // namespace fourier_analysis
