// The SSE2 experiments of whatif.h.
#include "analysis/analyse.h"
#include "math/simd_sse2.h"
#include "whatif.h"
#include "math/simd_wide.h"

FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x2) {
  fourier_analysis::analyse_range<fourier_math::WideOps<fourier_math::Sse2Ops, 2>>(
      samples, sample_count, first_harmonic, harmonic_limit, sines, cosines, amplitudes);
}

FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x4) {
  fourier_analysis::analyse_range<fourier_math::WideOps<fourier_math::Sse2Ops, 4>>(
      samples, sample_count, first_harmonic, harmonic_limit, sines, cosines, amplitudes);
}
