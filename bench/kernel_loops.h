// The loops that time a sine/cosine kernel over an array of angles, written
// once over the vector-operations layer so that every kernel is timed by the
// same code.
//
// Throughput: the angles are independent; the core may overlap as many
// evaluations as it can. Latency: each angle is x[k] + 2^-80 |sin + cos| of
// the previous one, so every evaluation waits for the one before it. The
// added term is far below half an ulp of the angles used here (it changes
// only angles below 2^-27) and never negative, so both loops see the same
// values; the chain adds an add, an and, a multiply and an add to each step.
#ifndef FOURIER_BENCH_KERNEL_LOOPS_H
#define FOURIER_BENCH_KERNEL_LOOPS_H

#include <cstddef>

#include "math/compiler.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"

namespace kernel_loops {

constexpr double kChainScale = 0x1p-80;

// The kernel's sincos over the lanes of x, tier 2 and then the
// tier 3 for the lanes it left open, as the analysis runs it. Like the
// analysis for harmonics below 41,743, it tells the kernel that the angles
// lie in the short range [0, 2^18), which every angle of these benchmarks
// does. A memo per
// vector: tier 3 is timed afresh for every open lane.
template <class Ops>
static FOURIER_INLINE void vector_sincos(typename Ops::V x, typename Ops::V* s,
                                         typename Ops::V* c) {
  fourier_math::Tier3Memo memo;
  fourier_math::sincos_lanes<Ops, fourier_math::Arguments::kShortNonNegative>(x, s, c, memo);
}

// Tier 1, then sincos_tier2 and tier 3 for the lanes it
// leaves open: what the analysis does per vector of angles below 2^18 (it
// computes k a block ahead; here it comes just before).
template <class Ops>
static FOURIER_INLINE void vector_sincos_tier1(typename Ops::V x, typename Ops::V* s,
                                               typename Ops::V* c) {
  constexpr int kAll = (1 << Ops::kLanes) - 1;
  const int done = fourier_math::sincos_tier1<Ops>(x, s, c);
  if (__builtin_expect(done != kAll, 0)) {
    fourier_math::Tier3Memo memo;
    fourier_math::finish_tier1_lanes<Ops>(x, done, s, c, memo);
  }
}

// n a multiple of Ops::kLanes.
template <class Ops,
          void (*kSinCos)(typename Ops::V, typename Ops::V*, typename Ops::V*) = vector_sincos<Ops>>
static FOURIER_INLINE void vector_throughput(const double* x, std::size_t n, double* s, double* c) {
  for (std::size_t k = 0; k < n; k += Ops::kLanes) {
    typename Ops::V vs, vc;
    kSinCos(Ops::load(x + k), &vs, &vc);
    Ops::store(s + k, vs);
    Ops::store(c + k, vc);
  }
}

// Returns the last chain value (lane sums), so that nothing is dead.
template <class Ops,
          void (*kSinCos)(typename Ops::V, typename Ops::V*, typename Ops::V*) = vector_sincos<Ops>>
static FOURIER_INLINE double vector_latency(const double* x, std::size_t n) {
  using V = typename Ops::V;
  V carry = Ops::set(0.0);
  for (std::size_t k = 0; k < n; k += Ops::kLanes) {
    V vs, vc;
    kSinCos(Ops::add(Ops::load(x + k), carry), &vs, &vc);
    carry = Ops::mul(Ops::abs(Ops::add(vs, vc)), Ops::set(kChainScale));
  }
  double lanes[Ops::kLanes];
  Ops::store(lanes, carry);
  double sum = 0.0;
  for (int lane = 0; lane < Ops::kLanes; ++lane) sum += lanes[lane];
  return sum;
}

}  // namespace kernel_loops

// The AVX2 instances, compiled in their own file with -mavx2 -mfma; x2 and
// x4 are the what-ifs of src/math/simd_wide.h (n a multiple of 8 or 16).
void avx2_tier2_kernel_throughput(const double* x, std::size_t n, double* s, double* c);
double avx2_tier2_kernel_latency(const double* x, std::size_t n);
void avx2x2_kernel_throughput(const double* x, std::size_t n, double* s, double* c);
double avx2x2_kernel_latency(const double* x, std::size_t n);
void avx2x4_kernel_throughput(const double* x, std::size_t n, double* s, double* c);
double avx2x4_kernel_latency(const double* x, std::size_t n);
// Tier 1 with its fall-backs on four AVX2 lanes.
void avx2_tier1_kernel_throughput(const double* x, std::size_t n, double* s, double* c);
double avx2_tier1_kernel_latency(const double* x, std::size_t n);

#endif  // FOURIER_BENCH_KERNEL_LOOPS_H
