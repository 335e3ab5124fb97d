// Experiments for the benchmarks, not part of the library: the analysis
// template instantiated over other operation layers (src/math/simd_wide.h) or built
// with other scheduling flags, to measure what a change would gain. Each has
// the signature of the variants and is checked bit for bit against
// analyse_scalar before it is timed.
#ifndef FOURIER_BENCH_WHATIF_H
#define FOURIER_BENCH_WHATIF_H

#include <cstdint>

#define FOURIER_BENCH_WHATIF_DECL(name)                                                 \
  void name(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic, \
            std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes)

// W AVX2 vectors in lockstep (4 W harmonics), C samples at a time (the
// library: W = 3, C = 4).
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x2);     // W = 2, C = 4
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x2_c2);  // W = 2, C = 2
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x3_c2);  // W = 3, C = 2
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x4_c1);  // W = 4, C = 1
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_sched);  // Avx2Ops, built with -fschedule-insns
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x2);     // two SSE2 vectors in lockstep (4 harmonics)
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x4);     // four (8 harmonics)

#endif  // FOURIER_BENCH_WHATIF_H
