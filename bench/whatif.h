// Experiments for the benchmarks, not part of the library: the analysis
// template instantiated over other operation layers (src/math/simd_wide.h),
// without its first tier, or built with other scheduling flags, to measure
// what a change would gain. Each has the signature of the variants and is
// checked bit for bit against analyse_scalar before it is timed.
#ifndef FOURIER_BENCH_WHATIF_H
#define FOURIER_BENCH_WHATIF_H

#include <cstdint>

#define FOURIER_BENCH_WHATIF_DECL(name)                                               \
  void name(const double* samples, std::int32_t sample_count, std::int32_t harmonic_limit, \
            double* sines, double* cosines, double* amplitudes)

// The variants as they were before the first tier: sincos_fast on every
// angle, three AVX2 or four SSE2 vectors in lockstep, four samples at a time.
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_before);
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_before);
// The first tier's blocked loop with W vectors in lockstep.
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x1);
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x2);
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_x3);
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x1);
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x2);
FOURIER_BENCH_WHATIF_DECL(whatif_sse2_x4);
FOURIER_BENCH_WHATIF_DECL(whatif_avx2_sched);  // analyse_avx2's code built with -fschedule-insns

#endif  // FOURIER_BENCH_WHATIF_H
