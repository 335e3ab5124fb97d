// analyse_avx2 as it is, built with -fschedule-insns -fsched-pressure on top
// of the AVX2 flags: does the compiler's scheduler interleave the chains?
#include "analysis/analyse.h"
#include "math/simd_avx2.h"
#include "whatif.h"

FOURIER_BENCH_WHATIF_DECL(whatif_avx2_sched) {
  fourier_analysis::analyse_range<fourier_math::Avx2Ops>(samples, sample_count, first_harmonic, harmonic_limit,
                                                         sines, cosines, amplitudes);
}
