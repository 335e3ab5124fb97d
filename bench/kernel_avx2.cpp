// The kernel loops on four AVX2 lanes (built with -mavx2 -mfma). Kept apart
// from the benchmark code so that nothing else is compiled for AVX2.
#include "kernel_loops.h"
#include "math/simd_avx2.h"

void avx2_kernel_throughput(const double* x, std::size_t n, double* s, double* c) {
  kernel_loops::vector_throughput<fourier_math::Avx2Ops>(x, n, s, c);
}

double avx2_kernel_latency(const double* x, std::size_t n) {
  return kernel_loops::vector_latency<fourier_math::Avx2Ops>(x, n);
}
