// The AVX2 experiments of whatif.h (built with -mavx2 -mfma).
#include "analysis/analyse.h"
#include "math/simd_avx2.h"
#include "whatif.h"
#include "math/simd_wide.h"

FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x2) {
  fourier_analysis::analyse_range<fourier_math::WideOps<fourier_math::Avx2Ops, 2>>(
      samples, sample_count, 1, harmonic_limit, sines, cosines, amplitudes);
}

FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x3) {
  fourier_analysis::analyse_range<fourier_math::WideOps<fourier_math::Avx2Ops, 3>>(
      samples, sample_count, 1, harmonic_limit, sines, cosines, amplitudes);
}
