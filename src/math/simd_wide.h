// The vector-operations layer of W registers per value. Every operation is
// issued on all W registers one after another, so that a kernel written over
// WideOps<Ops, W> computes W independent vectors in lockstep and the
// instruction stream interleaves their dependency chains: one evaluation is
// bound by its latency, several side by side by the core's throughput. The
// arithmetic of each lane is exactly that of Ops; only the order in which
// independent instructions are issued changes.
#ifndef FOURIER_SIMD_WIDE_H
#define FOURIER_SIMD_WIDE_H

#include <cstdint>

#include "math/compiler.h"

namespace fourier_math {

template <class Ops, int W>
struct WideOps {
  struct V {
    typename Ops::V r[W];
  };
  struct U {
    typename Ops::U r[W];
  };
  struct M {
    typename Ops::M r[W];
  };
  static constexpr int kLanes = Ops::kLanes * W;
  static constexpr bool kHasFma = Ops::kHasFma;

#define FOURIER_WIDE_EACH(T, expr)               \
  T out;                                         \
  for (int w = 0; w < W; ++w) out.r[w] = (expr); \
  return out

  static FOURIER_INLINE V set(double a) { FOURIER_WIDE_EACH(V, Ops::set(a)); }
  static FOURIER_INLINE V load(const double* p) {
    FOURIER_WIDE_EACH(V, Ops::load(p + w * Ops::kLanes));
  }
  static FOURIER_INLINE void store(double* p, V a) {
    for (int w = 0; w < W; ++w) Ops::store(p + w * Ops::kLanes, a.r[w]);
  }
  static FOURIER_INLINE V add(V a, V b) { FOURIER_WIDE_EACH(V, Ops::add(a.r[w], b.r[w])); }
  static FOURIER_INLINE V sub(V a, V b) { FOURIER_WIDE_EACH(V, Ops::sub(a.r[w], b.r[w])); }
  static FOURIER_INLINE V mul(V a, V b) { FOURIER_WIDE_EACH(V, Ops::mul(a.r[w], b.r[w])); }
  static FOURIER_INLINE V div(V a, V b) { FOURIER_WIDE_EACH(V, Ops::div(a.r[w], b.r[w])); }
  static FOURIER_INLINE V min(V a, V b) { FOURIER_WIDE_EACH(V, Ops::min(a.r[w], b.r[w])); }
  static FOURIER_INLINE V sqrt(V a) { FOURIER_WIDE_EACH(V, Ops::sqrt(a.r[w])); }
  static FOURIER_INLINE V abs(V a) { FOURIER_WIDE_EACH(V, Ops::abs(a.r[w])); }
  static FOURIER_INLINE V mul_add(V a, V b, V c) {
    FOURIER_WIDE_EACH(V, Ops::mul_add(a.r[w], b.r[w], c.r[w]));
  }
  static FOURIER_INLINE V neg_mul_add(V a, V b, V c) {
    FOURIER_WIDE_EACH(V, Ops::neg_mul_add(a.r[w], b.r[w], c.r[w]));
  }
  // Only where Ops has it (the fused layers): elsewhere WideOps has no fms
  // either.
  template <class O = Ops,
            class = decltype(O::fms(typename O::V(), typename O::V(), typename O::V()))>
  static FOURIER_INLINE V fms(V a, V b, V c) {
    FOURIER_WIDE_EACH(V, O::fms(a.r[w], b.r[w], c.r[w]));
  }
  static FOURIER_INLINE U bits(V a) { FOURIER_WIDE_EACH(U, Ops::bits(a.r[w])); }
  static FOURIER_INLINE V from_bits(U u) { FOURIER_WIDE_EACH(V, Ops::from_bits(u.r[w])); }
  static FOURIER_INLINE U u_set(std::uint64_t a) { FOURIER_WIDE_EACH(U, Ops::u_set(a)); }
  static FOURIER_INLINE void u_store(std::uint64_t* p, U a) {
    for (int w = 0; w < W; ++w) Ops::u_store(p + w * Ops::kLanes, a.r[w]);
  }
  static FOURIER_INLINE U u_load(const std::uint64_t* p) {
    FOURIER_WIDE_EACH(U, Ops::u_load(p + w * Ops::kLanes));
  }
  static FOURIER_INLINE U u_and(U a, U b) { FOURIER_WIDE_EACH(U, Ops::u_and(a.r[w], b.r[w])); }
  static FOURIER_INLINE U u_add(U a, U b) { FOURIER_WIDE_EACH(U, Ops::u_add(a.r[w], b.r[w])); }
  static FOURIER_INLINE U u_sub(U a, U b) { FOURIER_WIDE_EACH(U, Ops::u_sub(a.r[w], b.r[w])); }
  template <int n>
  static FOURIER_INLINE U u_shl(U a) {
    FOURIER_WIDE_EACH(U, Ops::template u_shl<n>(a.r[w]));
  }
  template <int n>
  static FOURIER_INLINE U u_shr(U a) {
    FOURIER_WIDE_EACH(U, Ops::template u_shr<n>(a.r[w]));
  }
  static FOURIER_INLINE M eq(V a, V b) { FOURIER_WIDE_EACH(M, Ops::eq(a.r[w], b.r[w])); }
  static FOURIER_INLINE M lt(V a, V b) { FOURIER_WIDE_EACH(M, Ops::lt(a.r[w], b.r[w])); }
  static FOURIER_INLINE V and_(V a, V b) { FOURIER_WIDE_EACH(V, Ops::and_(a.r[w], b.r[w])); }
  static FOURIER_INLINE V xor_(V a, V b) { FOURIER_WIDE_EACH(V, Ops::xor_(a.r[w], b.r[w])); }
  static FOURIER_INLINE M mask_and(M a, M b) {
    FOURIER_WIDE_EACH(M, Ops::mask_and(a.r[w], b.r[w]));
  }
  static FOURIER_INLINE V keep(M m, V a) { FOURIER_WIDE_EACH(V, Ops::keep(m.r[w], a.r[w])); }
  static FOURIER_INLINE V select(M m, V a, V b) {
    FOURIER_WIDE_EACH(V, Ops::select(m.r[w], a.r[w], b.r[w]));
  }
  static FOURIER_INLINE V select_by_sign(V s, V a, V b) {
    FOURIER_WIDE_EACH(V, Ops::select_by_sign(s.r[w], a.r[w], b.r[w]));
  }
  // Register by register: the pairs of register w's lanes where its own
  // zip would put them, so that the lanes of the whole keep their order.
  static FOURIER_INLINE V zip_even(V a, V b) {
    FOURIER_WIDE_EACH(V, Ops::zip_even(a.r[w], b.r[w]));
  }
  static FOURIER_INLINE V zip_odd(V a, V b) { FOURIER_WIDE_EACH(V, Ops::zip_odd(a.r[w], b.r[w])); }
#undef FOURIER_WIDE_EACH

  static FOURIER_INLINE int movemask(M m) {
    int bits = 0;
    for (int w = 0; w < W; ++w) bits |= Ops::movemask(m.r[w]) << (w * Ops::kLanes);
    return bits;
  }
  static FOURIER_INLINE void gather_row(const double* table, U offset, V* r0, V* r1, V* r2, V* r3) {
    for (int w = 0; w < W; ++w)
      Ops::gather_row(table, offset.r[w], &r0->r[w], &r1->r[w], &r2->r[w], &r3->r[w]);
  }
  template <std::uint32_t kRows>
  static FOURIER_INLINE void load_rows(const double* table, const std::uint64_t* keys, V* r0, V* r1,
                                       V* r2, V* r3) {
    for (int w = 0; w < W; ++w)
      Ops::template load_rows<kRows>(table, keys + w * Ops::kLanes, &r0->r[w], &r1->r[w], &r2->r[w],
                                     &r3->r[w]);
  }
};

}  // namespace fourier_math

#endif  // FOURIER_SIMD_WIDE_H
