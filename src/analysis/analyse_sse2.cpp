// The analysis on SSE2 lanes, eight harmonics at a time.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_sse2.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {
// Vectors in lockstep through the first tier's blocks (bench/whatif.h): two
// on x86-64, where MEASURED_X64_sse2; one on 32-bit x86, whose eight vector registers
// hold one evaluation's values only (MEASURED_I386_sse2).
#if defined(__x86_64__)
constexpr int kLockstep = 2;
#else
constexpr int kLockstep = 1;
#endif
using Blocks = fourier_math::WideOps<fourier_math::Sse2Ops, kLockstep>;
}  // namespace

void analyse_sse2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, fourier_math::Sse2Ops>(samples, sample_count, first_harmonic,
                                               harmonic_limit, sines, cosines, amplitudes);
}

}  // namespace fourier_analysis
