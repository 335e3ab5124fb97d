// The vector operations on two lanes of SSE2 (the x86 baseline, 32-bit and
// 64-bit). Same names and meanings as ScalarOps.
#ifndef FOURIER_SIMD_SSE2_H
#define FOURIER_SIMD_SSE2_H

#include <emmintrin.h>

#include <cstdint>

#include "math/compiler.h"
#include "math/keyed_row.h"

namespace fourier_math {

struct Sse2Ops {
  using V = __m128d;
  using U = __m128i;
  static constexpr int kLanes = 2;
  static constexpr bool kHasFma = false;

  static FOURIER_INLINE V set(double a) { return _mm_set1_pd(a); }
  static FOURIER_INLINE V load(const double* p) { return _mm_loadu_pd(p); }
  static FOURIER_INLINE void store(double* p, V a) { _mm_storeu_pd(p, a); }
  static FOURIER_INLINE V add(V a, V b) { return _mm_add_pd(a, b); }
  static FOURIER_INLINE V sub(V a, V b) { return _mm_sub_pd(a, b); }
  static FOURIER_INLINE V mul(V a, V b) { return _mm_mul_pd(a, b); }
  static FOURIER_INLINE V div(V a, V b) { return _mm_div_pd(a, b); }
  static FOURIER_INLINE V min(V a, V b) { return _mm_min_pd(a, b); }
  static FOURIER_INLINE V sqrt(V a) { return _mm_sqrt_pd(a); }
  static FOURIER_INLINE V abs(V a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  // Two roundings each: no fused multiply-add in SSE2 (and no fms).
  static FOURIER_INLINE V mul_add(V a, V b, V c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static FOURIER_INLINE V neg_mul_add(V a, V b, V c) { return _mm_sub_pd(c, _mm_mul_pd(a, b)); }

  static FOURIER_INLINE U bits(V a) { return _mm_castpd_si128(a); }
  static FOURIER_INLINE V from_bits(U u) { return _mm_castsi128_pd(u); }
  static FOURIER_INLINE U u_set(std::uint64_t a) {
    return _mm_set1_epi64x(static_cast<long long>(a));
  }
  static FOURIER_INLINE void u_store(std::uint64_t* p, U a) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a);
  }
  static FOURIER_INLINE U u_load(const std::uint64_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static FOURIER_INLINE U u_and(U a, U b) { return _mm_and_si128(a, b); }
  static FOURIER_INLINE U u_add(U a, U b) { return _mm_add_epi64(a, b); }
  static FOURIER_INLINE U u_sub(U a, U b) { return _mm_sub_epi64(a, b); }
  template <int n>
  static FOURIER_INLINE U u_shl(U a) {
    return _mm_slli_epi64(a, n);
  }
  template <int n>
  static FOURIER_INLINE U u_shr(U a) {
    return _mm_srli_epi64(a, n);
  }

  using M = V;  // lanes of all ones or all zeros
  static FOURIER_INLINE M eq(V a, V b) { return _mm_cmpeq_pd(a, b); }
  static FOURIER_INLINE M lt(V a, V b) { return _mm_cmplt_pd(a, b); }
  static FOURIER_INLINE V and_(V a, V b) { return _mm_and_pd(a, b); }
  static FOURIER_INLINE V xor_(V a, V b) { return _mm_xor_pd(a, b); }
  static FOURIER_INLINE M mask_and(M a, M b) { return _mm_and_pd(a, b); }
  static FOURIER_INLINE V keep(M mask, V a) { return _mm_and_pd(mask, a); }
  static FOURIER_INLINE V select_by_sign(V s, V a, V b) { return select(s, a, b); }
  // a where the top bit of the mask lane is set, else b.
  static FOURIER_INLINE V select(M mask, V a, V b) {
    const __m128i top = _mm_srai_epi32(_mm_castpd_si128(mask), 31);
    const V full = _mm_castsi128_pd(_mm_shuffle_epi32(top, _MM_SHUFFLE(3, 3, 1, 1)));
    return _mm_or_pd(_mm_and_pd(full, a), _mm_andnot_pd(full, b));
  }
  static FOURIER_INLINE int movemask(M mask) { return _mm_movemask_pd(mask); }
  // (a_k, b_k) for the even lanes k, and for the odd ones, in lane order.
  static FOURIER_INLINE V zip_even(V a, V b) { return _mm_unpacklo_pd(a, b); }
  static FOURIER_INLINE V zip_odd(V a, V b) { return _mm_unpackhi_pd(a, b); }

  // The four doubles at table[offset ... offset + 3] of each lane: two
  // 16-byte loads per lane and a transpose. The offsets are small (below
  // 2^11), so their low 32 bits are the offset.
  static FOURIER_INLINE void gather_row(const double* table, U offset, V* r0, V* r1, V* r2, V* r3) {
    transpose_rows(table + _mm_cvtsi128_si32(offset),
                   table + _mm_cvtsi128_si32(_mm_unpackhi_epi64(offset, offset)), r0, r1, r2, r3);
  }
  // Row (keys[lane] mod kRows) of a table of kRows rows of four doubles,
  // for each lane, into its four columns (see keyed_row).
  template <std::uint32_t kRows>
  static FOURIER_INLINE void load_rows(const double* table, const std::uint64_t* keys, V* r0, V* r1,
                                       V* r2, V* r3) {
    transpose_rows(keyed_row<kRows>(table, keys[0]), keyed_row<kRows>(table, keys[1]), r0, r1, r2,
                   r3);
  }
  static FOURIER_INLINE void transpose_rows(const double* row0, const double* row1, V* r0, V* r1,
                                            V* r2, V* r3) {
    const V a0 = _mm_loadu_pd(row0), b0 = _mm_loadu_pd(row0 + 2);
    const V a1 = _mm_loadu_pd(row1), b1 = _mm_loadu_pd(row1 + 2);
    *r0 = _mm_unpacklo_pd(a0, a1);
    *r1 = _mm_unpackhi_pd(a0, a1);
    *r2 = _mm_unpacklo_pd(b0, b1);
    *r3 = _mm_unpackhi_pd(b0, b1);
  }
};

}  // namespace fourier_math

#endif  // FOURIER_SIMD_SSE2_H
