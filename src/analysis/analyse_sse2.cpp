// The analysis on SSE2 lanes, four harmonics at a time on x86-64, two on
// 32-bit x86.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"
#include "math/sincos.h"
#include "math/sincos_lean.h"

namespace fourier_analysis {

namespace {

using Ops = fourier_math::Sse2Ops;
// Vectors in lockstep through the first tier's blocks (bench/whatif.h), and
// through the harmonics of 2^15 and more: two on x86-64, where two ran
// about 1.1 times as fast as one and 1.06 times as fast as four; one on
// 32-bit x86, for its eight vector registers, as for AVX2 (measured there
// in the 32-bit DLL under Wine).
#if defined(__x86_64__)
constexpr int kLockstep = 2;
#else
constexpr int kLockstep = 1;
#endif
using Blocks = fourier_math::WideOps<Ops, kLockstep>;

void analyse_sse2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, Ops>(samples, sample_count, first_harmonic, harmonic_limit, sines, cosines,
                             amplitudes);
}

}  // namespace

// Every x86 CPU this library runs on has SSE2 (32-bit builds require it).
extern const VariantRow kSse2Variant = {"sse2",
                                        analyse_sse2,
                                        nullptr,
                                        fourier_math::sincos_fast_arrays<Ops>,
                                        fourier_math::sincos_lean_arrays<Ops>,
                                        Ops::kLanes,
                                        Ops::kHasFma};

}  // namespace fourier_analysis
