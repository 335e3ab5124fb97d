// The vector operations on four lanes of AVX2 with FMA. Same names and
// meanings as ScalarOps; compiled only in files built with -mavx2 -mfma.
#ifndef FOURIER_SIMD_AVX2_H
#define FOURIER_SIMD_AVX2_H

#include <immintrin.h>

#include <cstdint>

#include "math/compiler.h"
#include "math/keyed_row.h"

namespace fourier_math {

struct Avx2Ops {
  using V = __m256d;
  using U = __m256i;
  static constexpr int kLanes = 4;
  static constexpr bool kHasFma = true;

  static FOURIER_INLINE V set(double a) { return _mm256_set1_pd(a); }
  static FOURIER_INLINE V load(const double* p) { return _mm256_loadu_pd(p); }
  static FOURIER_INLINE void store(double* p, V a) { _mm256_storeu_pd(p, a); }
  static FOURIER_INLINE V add(V a, V b) { return _mm256_add_pd(a, b); }
  static FOURIER_INLINE V sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static FOURIER_INLINE V mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static FOURIER_INLINE V div(V a, V b) { return _mm256_div_pd(a, b); }
  static FOURIER_INLINE V min(V a, V b) { return _mm256_min_pd(a, b); }
  static FOURIER_INLINE V sqrt(V a) { return _mm256_sqrt_pd(a); }
  static FOURIER_INLINE V abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  // a * b + c, c - a * b and a * b - c, each rounded once.
  static FOURIER_INLINE V mul_add(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
  static FOURIER_INLINE V neg_mul_add(V a, V b, V c) { return _mm256_fnmadd_pd(a, b, c); }
  static FOURIER_INLINE V fms(V a, V b, V c) { return _mm256_fmsub_pd(a, b, c); }

  static FOURIER_INLINE U bits(V a) { return _mm256_castpd_si256(a); }
  static FOURIER_INLINE V from_bits(U u) { return _mm256_castsi256_pd(u); }
  static FOURIER_INLINE U u_set(std::uint64_t a) {
    return _mm256_set1_epi64x(static_cast<long long>(a));
  }
  static FOURIER_INLINE void u_store(std::uint64_t* p, U a) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a);
  }
  static FOURIER_INLINE U u_load(const std::uint64_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static FOURIER_INLINE U u_and(U a, U b) { return _mm256_and_si256(a, b); }
  static FOURIER_INLINE U u_add(U a, U b) { return _mm256_add_epi64(a, b); }
  static FOURIER_INLINE U u_sub(U a, U b) { return _mm256_sub_epi64(a, b); }
  template <int n>
  static FOURIER_INLINE U u_shl(U a) {
    return _mm256_slli_epi64(a, n);
  }
  template <int n>
  static FOURIER_INLINE U u_shr(U a) {
    return _mm256_srli_epi64(a, n);
  }

  using M = V;  // lanes of all ones or all zeros
  static FOURIER_INLINE M eq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static FOURIER_INLINE M lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static FOURIER_INLINE V and_(V a, V b) { return _mm256_and_pd(a, b); }
  static FOURIER_INLINE V xor_(V a, V b) { return _mm256_xor_pd(a, b); }
  static FOURIER_INLINE M mask_and(M a, M b) { return _mm256_and_pd(a, b); }
  static FOURIER_INLINE V keep(M mask, V a) { return _mm256_and_pd(mask, a); }
  // a where the top bit of the mask lane is set, else b.
  static FOURIER_INLINE V select(M mask, V a, V b) { return _mm256_blendv_pd(b, a, mask); }
  static FOURIER_INLINE V select_by_sign(V s, V a, V b) { return _mm256_blendv_pd(b, a, s); }
  static FOURIER_INLINE int movemask(M mask) { return _mm256_movemask_pd(mask); }
  // (a_k, b_k) for the even lanes k, and for the odd ones, in lane order.
  static FOURIER_INLINE V zip_even(V a, V b) { return _mm256_unpacklo_pd(a, b); }
  static FOURIER_INLINE V zip_odd(V a, V b) { return _mm256_unpackhi_pd(a, b); }

  // The four doubles at table[offset ... offset + 3] of each lane: one
  // 32-byte load per lane and a 4x4 transpose, cheaper than hardware gathers
  // on current cores. The offsets are small (below 2^11).
  static FOURIER_INLINE void gather_row(const double* table, U offset, V* r0, V* r1, V* r2, V* r3) {
    const __m128i lo = _mm256_castsi256_si128(offset);
    const __m128i hi = _mm256_extracti128_si256(offset, 1);
#if defined(__x86_64__)
    transpose_rows(_mm256_loadu_pd(table + _mm_cvtsi128_si64(lo)),
                   _mm256_loadu_pd(table + _mm_extract_epi64(lo, 1)),
                   _mm256_loadu_pd(table + _mm_cvtsi128_si64(hi)),
                   _mm256_loadu_pd(table + _mm_extract_epi64(hi, 1)), r0, r1, r2, r3);
#else
    transpose_rows(_mm256_loadu_pd(table + _mm_cvtsi128_si32(lo)),
                   _mm256_loadu_pd(table + _mm_extract_epi32(lo, 2)),
                   _mm256_loadu_pd(table + _mm_cvtsi128_si32(hi)),
                   _mm256_loadu_pd(table + _mm_extract_epi32(hi, 2)), r0, r1, r2, r3);
#endif
  }
  // Row (keys[lane] mod kRows) of a table of kRows rows of four doubles,
  // for each lane, into its four columns (see keyed_row): the keys are read
  // from memory, no moves from vector to integer registers.
  template <std::uint32_t kRows>
  static FOURIER_INLINE void load_rows(const double* table, const std::uint64_t* keys, V* r0, V* r1,
                                       V* r2, V* r3) {
    transpose_rows(_mm256_loadu_pd(keyed_row<kRows>(table, keys[0])),
                   _mm256_loadu_pd(keyed_row<kRows>(table, keys[1])),
                   _mm256_loadu_pd(keyed_row<kRows>(table, keys[2])),
                   _mm256_loadu_pd(keyed_row<kRows>(table, keys[3])), r0, r1, r2, r3);
  }
  // Rows a, b, c, d (one per lane) into their four columns.
  static FOURIER_INLINE void transpose_rows(V a, V b, V c, V d, V* r0, V* r1, V* r2, V* r3) {
    const V ab_lo = _mm256_unpacklo_pd(a, b), ab_hi = _mm256_unpackhi_pd(a, b);
    const V cd_lo = _mm256_unpacklo_pd(c, d), cd_hi = _mm256_unpackhi_pd(c, d);
    *r0 = _mm256_permute2f128_pd(ab_lo, cd_lo, 0x20);
    *r1 = _mm256_permute2f128_pd(ab_hi, cd_hi, 0x20);
    *r2 = _mm256_permute2f128_pd(ab_lo, cd_lo, 0x31);
    *r3 = _mm256_permute2f128_pd(ab_hi, cd_hi, 0x31);
  }
};

}  // namespace fourier_math

#endif  // FOURIER_SIMD_AVX2_H
