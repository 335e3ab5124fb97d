// The analysis on AVX-512 lanes, eight harmonics per vector. Built with
// -mavx512f: every instruction is AVX-512F (or AVX2 and FMA, which every
// AVX-512F CPU has), so the row's check asks for F alone.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_avx512.h"
#include "math/simd_wide.h"
#include "math/sincos.h"
#include "math/sincos_lean.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Avx512Ops;
using Blocks = fourier_math::WideOps<Ops, kAvx512LockstepVectors>;

void analyse_avx512(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                    std::int32_t harmonic_limit, double* sines, double* cosines,
                    double* amplitudes) {
  analyse_range<Blocks, Ops>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines,
                             amplitudes);
}

}  // namespace

extern const VariantRow kAvx512Variant = {"avx512",
                                          analyse_avx512,
                                          runs_avx512,
                                          fourier_math::sincos_fast_arrays<Ops>,
                                          fourier_math::sincos_lean_arrays<Ops>,
                                          Ops::kLanes,
                                          Ops::kHasFma};

}  // namespace fourier_analysis
