// The analysis on AVX2 lanes, eight harmonics at a time on x86-64, four on
// 32-bit x86. Built with -mavx2 -mfma.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"
#include "math/sincos.h"
#include "math/sincos_lean.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Avx2Ops;
// Vectors in lockstep through the first tier's blocks (bench/whatif.h), and
// through the harmonics of 2^15 and more: two on x86-64, where two ran
// about 1.1 times as fast as one and 1.02 times as fast as three; one on
// 32-bit x86, whose eight vector registers hold one evaluation's values
// (the 32-bit DLL under Wine ran about 1.05 times as fast with one as with
// two).
#if defined(__x86_64__)
constexpr int kLockstep = 2;
#else
constexpr int kLockstep = 1;
#endif
using Blocks = fourier_math::WideOps<Ops, kLockstep>;

void analyse_avx2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, Ops>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines,
                             amplitudes);
}

}  // namespace

extern const VariantRow kAvx2Variant = {"avx2",
                                        analyse_avx2,
                                        cpu_has_avx2_fma,
                                        fourier_math::sincos_fast_arrays<Ops>,
                                        fourier_math::sincos_lean_arrays<Ops>,
                                        Ops::kLanes,
                                        Ops::kHasFma};

}  // namespace fourier_analysis
