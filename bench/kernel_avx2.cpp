// The kernel loops on four AVX2 lanes (built with -mavx2 -mfma), and the
// what-if of src/math/simd_wide.h: two and four AVX2 vectors in lockstep. Kept apart
// from the benchmark code so that nothing else is compiled for AVX2.
#include "kernel_loops.h"
#include "math/simd_avx2.h"
#include "math/simd_wide.h"

namespace {
using Avx2x2 = fourier_math::WideOps<fourier_math::Avx2Ops, 2>;
using Avx2x4 = fourier_math::WideOps<fourier_math::Avx2Ops, 4>;
}  // namespace

void avx2_tier2_kernel_throughput(const double* x, std::size_t n, double* s, double* c) {
  kernel_loops::vector_throughput<fourier_math::Avx2Ops>(x, n, s, c);
}
double avx2_tier2_kernel_latency(const double* x, std::size_t n) {
  return kernel_loops::vector_latency<fourier_math::Avx2Ops>(x, n);
}

void avx2x2_kernel_throughput(const double* x, std::size_t n, double* s, double* c) {
  kernel_loops::vector_throughput<Avx2x2>(x, n, s, c);
}
double avx2x2_kernel_latency(const double* x, std::size_t n) {
  return kernel_loops::vector_latency<Avx2x2>(x, n);
}

void avx2x4_kernel_throughput(const double* x, std::size_t n, double* s, double* c) {
  kernel_loops::vector_throughput<Avx2x4>(x, n, s, c);
}
double avx2x4_kernel_latency(const double* x, std::size_t n) {
  return kernel_loops::vector_latency<Avx2x4>(x, n);
}

void avx2_tier1_kernel_throughput(const double* x, std::size_t n, double* s, double* c) {
  using Ops = fourier_math::Avx2Ops;
  kernel_loops::vector_throughput<Ops, kernel_loops::vector_sincos_tier1<Ops>>(x, n, s, c);
}
double avx2_tier1_kernel_latency(const double* x, std::size_t n) {
  using Ops = fourier_math::Avx2Ops;
  return kernel_loops::vector_latency<Ops, kernel_loops::vector_sincos_tier1<Ops>>(x, n);
}
