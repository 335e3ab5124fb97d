// The vector operations on two lanes of WebAssembly's SIMD128. Same names
// and meanings as ScalarOps, and one instruction each where SSE2 has one:
// the operations of Sse2Ops map one for one onto SIMD128.
//
// Baseline SIMD128 has no fused multiply-add. Relaxed SIMD's madd may fuse
// or not, as the engine likes, so it is never used (and its flag never
// given): every product here is rounded on its own.
#ifndef FOURIER_SIMD_WASM128_H
#define FOURIER_SIMD_WASM128_H

#include <wasm_simd128.h>

#include <cstdint>

#include "math/compiler.h"
#include "math/keyed_row.h"

namespace fourier_math {

struct Wasm128Ops {
  // One type for both: SIMD128 has untyped 128-bit values, and the names of
  // the operations say which lanes they read.
  using V = v128_t;
  using U = v128_t;
  static constexpr int kLanes = 2;
  static constexpr bool kHasFma = false;

  static FOURIER_INLINE V set(double a) { return wasm_f64x2_splat(a); }
  static FOURIER_INLINE V load(const double* p) { return wasm_v128_load(p); }
  static FOURIER_INLINE void store(double* p, V a) { wasm_v128_store(p, a); }
  static FOURIER_INLINE V add(V a, V b) { return wasm_f64x2_add(a, b); }
  static FOURIER_INLINE V sub(V a, V b) { return wasm_f64x2_sub(a, b); }
  static FOURIER_INLINE V mul(V a, V b) { return wasm_f64x2_mul(a, b); }
  static FOURIER_INLINE V div(V a, V b) { return wasm_f64x2_div(a, b); }
  // b < a ? b : a per lane (pmin), as ScalarOps::min; f64x2.min would give
  // NaN for a NaN in either operand and order -0 below +0.
  static FOURIER_INLINE V min(V a, V b) { return wasm_f64x2_pmin(a, b); }
  static FOURIER_INLINE V sqrt(V a) { return wasm_f64x2_sqrt(a); }
  static FOURIER_INLINE V abs(V a) { return wasm_f64x2_abs(a); }
  // Two roundings each (and no fms).
  static FOURIER_INLINE V mul_add(V a, V b, V c) { return add(mul(a, b), c); }
  static FOURIER_INLINE V neg_mul_add(V a, V b, V c) { return sub(c, mul(a, b)); }

  static FOURIER_INLINE U bits(V a) { return a; }
  static FOURIER_INLINE V from_bits(U u) { return u; }
  static FOURIER_INLINE U u_set(std::uint64_t a) { return wasm_u64x2_splat(a); }
  static FOURIER_INLINE void u_store(std::uint64_t* p, U a) { wasm_v128_store(p, a); }
  static FOURIER_INLINE U u_load(const std::uint64_t* p) { return wasm_v128_load(p); }
  static FOURIER_INLINE U u_and(U a, U b) { return wasm_v128_and(a, b); }
  static FOURIER_INLINE U u_add(U a, U b) { return wasm_i64x2_add(a, b); }
  static FOURIER_INLINE U u_sub(U a, U b) { return wasm_i64x2_sub(a, b); }
  template <int n>
  static FOURIER_INLINE U u_shl(U a) {
    return wasm_i64x2_shl(a, n);
  }
  template <int n>
  static FOURIER_INLINE U u_shr(U a) {
    return wasm_u64x2_shr(a, n);
  }

  using M = V;  // lanes of all ones or all zeros
  static FOURIER_INLINE M eq(V a, V b) { return wasm_f64x2_eq(a, b); }
  static FOURIER_INLINE M lt(V a, V b) { return wasm_f64x2_lt(a, b); }
  static FOURIER_INLINE V and_(V a, V b) { return wasm_v128_and(a, b); }
  static FOURIER_INLINE V xor_(V a, V b) { return wasm_v128_xor(a, b); }
  static FOURIER_INLINE M mask_and(M a, M b) { return wasm_v128_and(a, b); }
  static FOURIER_INLINE V keep(M mask, V a) { return wasm_v128_and(mask, a); }
  // a where the top bit of the mask lane is set, else b.
  static FOURIER_INLINE V select(M mask, V a, V b) {
    return wasm_v128_bitselect(a, b, wasm_i64x2_shr(mask, 63));
  }
  static FOURIER_INLINE V select_by_sign(V s, V a, V b) { return select(s, a, b); }
  static FOURIER_INLINE int movemask(M mask) { return static_cast<int>(wasm_i64x2_bitmask(mask)); }
  // (a_k, b_k) for the even lanes k, and for the odd ones, in lane order.
  static FOURIER_INLINE V zip_even(V a, V b) { return wasm_i64x2_shuffle(a, b, 0, 2); }
  static FOURIER_INLINE V zip_odd(V a, V b) { return wasm_i64x2_shuffle(a, b, 1, 3); }

  // The four doubles at table[offset ... offset + 3] of each lane: two
  // 16-byte loads per lane and a transpose. The offsets are small (below
  // 2^11), so their low 32 bits are the offset.
  static FOURIER_INLINE void gather_row(const double* table, U offset, V* r0, V* r1, V* r2, V* r3) {
    transpose_rows(table + static_cast<std::uint32_t>(wasm_u64x2_extract_lane(offset, 0)),
                   table + static_cast<std::uint32_t>(wasm_u64x2_extract_lane(offset, 1)), r0, r1,
                   r2, r3);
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
    const V a0 = wasm_v128_load(row0), b0 = wasm_v128_load(row0 + 2);
    const V a1 = wasm_v128_load(row1), b1 = wasm_v128_load(row1 + 2);
    *r0 = wasm_i64x2_shuffle(a0, a1, 0, 2);
    *r1 = wasm_i64x2_shuffle(a0, a1, 1, 3);
    *r2 = wasm_i64x2_shuffle(b0, b1, 0, 2);
    *r3 = wasm_i64x2_shuffle(b0, b1, 1, 3);
  }
};

}  // namespace fourier_math

#endif  // FOURIER_SIMD_WASM128_H
