// The vector operations on eight lanes of AVX-512 (F alone: every
// instruction here is in AVX-512F). Same names and meanings as ScalarOps;
// compiled only in files built with -mavx512f.
//
// Comparisons give opmasks (M = __mmask8, bit k for lane k), which select,
// keep and movemask use as they are: no mask vector is built, stored or
// tested, and the masks live in the k registers beside the 32 vector
// registers.
#ifndef FOURIER_SIMD_AVX512_H
#define FOURIER_SIMD_AVX512_H

// GCC 12's AVX-512 intrinsics start some results from a deliberately
// undefined value, written as a self-initialisation that the uninitialised-
// use warnings report wherever they are inlined (GCC bug 105593, fixed in
// GCC 13). A diagnostic follows the pragmas in force at the line it points
// to, so this silences those lines of the intrinsics header alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)  // a GCC warning only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>

#include "math/compiler.h"
#include "math/keyed_row.h"

namespace fourier_math {

struct Avx512Ops {
  using V = __m512d;
  using U = __m512i;
  using M = __mmask8;
  static constexpr int kLanes = 8;
  static constexpr bool kHasFma = true;

  static FOURIER_INLINE V set(double a) { return _mm512_set1_pd(a); }
  static FOURIER_INLINE V load(const double* p) { return _mm512_loadu_pd(p); }
  static FOURIER_INLINE void store(double* p, V a) { _mm512_storeu_pd(p, a); }
  static FOURIER_INLINE V add(V a, V b) { return _mm512_add_pd(a, b); }
  static FOURIER_INLINE V sub(V a, V b) { return _mm512_sub_pd(a, b); }
  static FOURIER_INLINE V mul(V a, V b) { return _mm512_mul_pd(a, b); }
  static FOURIER_INLINE V div(V a, V b) { return _mm512_div_pd(a, b); }
  static FOURIER_INLINE V min(V a, V b) { return _mm512_min_pd(a, b); }
  static FOURIER_INLINE V sqrt(V a) { return _mm512_sqrt_pd(a); }
  static FOURIER_INLINE V abs(V a) { return _mm512_abs_pd(a); }
  // a * b + c, c - a * b and a * b - c, each rounded once.
  static FOURIER_INLINE V mul_add(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  static FOURIER_INLINE V neg_mul_add(V a, V b, V c) { return _mm512_fnmadd_pd(a, b, c); }
  static FOURIER_INLINE V fms(V a, V b, V c) { return _mm512_fmsub_pd(a, b, c); }

  static FOURIER_INLINE U bits(V a) { return _mm512_castpd_si512(a); }
  static FOURIER_INLINE V from_bits(U u) { return _mm512_castsi512_pd(u); }
  static FOURIER_INLINE U u_set(std::uint64_t a) {
    return _mm512_set1_epi64(static_cast<long long>(a));
  }
  static FOURIER_INLINE void u_store(std::uint64_t* p, U a) { _mm512_storeu_si512(p, a); }
  static FOURIER_INLINE U u_load(const std::uint64_t* p) { return _mm512_loadu_si512(p); }
  static FOURIER_INLINE U u_and(U a, U b) { return _mm512_and_epi64(a, b); }
  static FOURIER_INLINE U u_add(U a, U b) { return _mm512_add_epi64(a, b); }
  static FOURIER_INLINE U u_sub(U a, U b) { return _mm512_sub_epi64(a, b); }
  template <int n>
  static FOURIER_INLINE U u_shl(U a) {
    return _mm512_slli_epi64(a, n);
  }
  template <int n>
  static FOURIER_INLINE U u_shr(U a) {
    return _mm512_srli_epi64(a, n);
  }

  static FOURIER_INLINE M eq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  static FOURIER_INLINE M lt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  // The bitwise operations on doubles are AVX-512DQ; their integer forms
  // are F and give the same bits.
  static FOURIER_INLINE V and_(V a, V b) { return from_bits(_mm512_and_epi64(bits(a), bits(b))); }
  static FOURIER_INLINE V xor_(V a, V b) { return from_bits(_mm512_xor_epi64(bits(a), bits(b))); }
  static FOURIER_INLINE M mask_and(M a, M b) { return static_cast<M>(a & b); }
  // a where the mask is true, else +0.
  static FOURIER_INLINE V keep(M mask, V a) { return _mm512_maskz_mov_pd(mask, a); }
  static FOURIER_INLINE V select(M mask, V a, V b) { return _mm512_mask_blend_pd(mask, b, a); }
  // a where the sign bit of s is set, else b: the sign bits as a mask by a
  // signed comparison of the bits with zero.
  static FOURIER_INLINE V select_by_sign(V s, V a, V b) {
    return select(_mm512_cmplt_epi64_mask(bits(s), _mm512_setzero_si512()), a, b);
  }
  static FOURIER_INLINE int movemask(M mask) { return mask; }
  // (a_k, b_k) for the even lanes k, and for the odd ones, in lane order.
  static FOURIER_INLINE V zip_even(V a, V b) { return _mm512_unpacklo_pd(a, b); }
  static FOURIER_INLINE V zip_odd(V a, V b) { return _mm512_unpackhi_pd(a, b); }

  // The four doubles at table[offset ... offset + 3] of each lane (offsets
  // below 2^32), through memory: eight 32-byte loads and a transpose; four
  // hardware gathers of eight ran the analysis at half the speed
  // (bench/whatif_avx512.cpp, avx512_gather).
  static FOURIER_INLINE void gather_row(const double* table, U offset, V* r0, V* r1, V* r2, V* r3) {
    alignas(64) std::uint64_t offsets[kLanes];
    _mm512_store_si512(offsets, offset);
    const auto pair = [&](int lane) {
      return row_pair(table + static_cast<std::uint32_t>(offsets[lane]),
                      table + static_cast<std::uint32_t>(offsets[lane + 4]));
    };
    transpose_rows(pair(0), pair(1), pair(2), pair(3), r0, r1, r2, r3);
  }
  // Row (keys[lane] mod kRows) of a table of kRows rows of four doubles,
  // for each lane, into its four columns (see keyed_row).
  template <std::uint32_t kRows>
  static FOURIER_INLINE void load_rows(const double* table, const std::uint64_t* keys, V* r0, V* r1,
                                       V* r2, V* r3) {
    const auto pair = [&](int lane) {
      return row_pair(keyed_row<kRows>(table, keys[lane]), keyed_row<kRows>(table, keys[lane + 4]));
    };
    transpose_rows(pair(0), pair(1), pair(2), pair(3), r0, r1, r2, r3);
  }
  // [low row | high row], each row four doubles.
  static FOURIER_INLINE V row_pair(const double* low, const double* high) {
    return _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(low)), _mm256_loadu_pd(high),
                              1);
  }
  // Rows in pairs, a = [row 0 | row 4], b = [row 1 | row 5], c = [row 2 |
  // row 6], d = [row 3 | row 7], into their four columns (lane k of column i
  // is element i of row k).
  static FOURIER_INLINE void transpose_rows(V a, V b, V c, V d, V* r0, V* r1, V* r2, V* r3) {
    // ab_lo holds, per 128-bit quarter, (a0 b0) (a2 b2) | (a4' b4') ... with
    // primes for the upper rows; the permutes interleave the quarters.
    const V ab_lo = _mm512_unpacklo_pd(a, b), ab_hi = _mm512_unpackhi_pd(a, b);
    const V cd_lo = _mm512_unpacklo_pd(c, d), cd_hi = _mm512_unpackhi_pd(c, d);
    const __m512i even = _mm512_set_epi64(13, 12, 5, 4, 9, 8, 1, 0);
    const __m512i odd = _mm512_set_epi64(15, 14, 7, 6, 11, 10, 3, 2);
    *r0 = _mm512_permutex2var_pd(ab_lo, even, cd_lo);
    *r1 = _mm512_permutex2var_pd(ab_hi, even, cd_hi);
    *r2 = _mm512_permutex2var_pd(ab_lo, odd, cd_lo);
    *r3 = _mm512_permutex2var_pd(ab_hi, odd, cd_hi);
  }
};

}  // namespace fourier_math

#endif  // FOURIER_SIMD_AVX512_H
