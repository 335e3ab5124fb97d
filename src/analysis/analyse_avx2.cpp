// The analysis on AVX2 lanes, twelve harmonics at a time. Built with -mavx2
// -mfma.
#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"

namespace fourier_analysis {

namespace {
// Vectors in lockstep through the first tier's blocks (bench/whatif.h): two
// on x86-64, where MEASURED_X64_avx2; one on 32-bit x86, whose eight vector registers
// hold one evaluation's values only (MEASURED_I386_avx2).
#if defined(__x86_64__)
constexpr int kLockstep = 2;
#else
constexpr int kLockstep = 1;
#endif
using Blocks = fourier_math::WideOps<fourier_math::Avx2Ops, kLockstep>;
}  // namespace

void analyse_avx2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes) {
  analyse_range<Blocks, fourier_math::Avx2Ops>(samples, sample_count, first_harmonic,
                                               harmonic_limit, sines, cosines, amplitudes);
}

}  // namespace fourier_analysis
