// One-lane implementation of the vector operations that the kernel and the
// analysis are written over. Every other instruction set supplies the same
// names (see simd_sse2.h, simd_avx2.h); the algorithms never touch
// intrinsics directly.
#ifndef FOURIER_SIMD_SCALAR_H
#define FOURIER_SIMD_SCALAR_H

#include <cstdint>

#include "math/compiler.h"
#include "math/keyed_row.h"

namespace fourier_math {

struct ScalarOps {
  using V = double;         // one double per lane
  using U = std::uint64_t;  // the same lanes as 64-bit integers
  static constexpr int kLanes = 1;
  static constexpr bool kHasFma = false;

  static FOURIER_INLINE V set(double a) { return a; }
  static FOURIER_INLINE V load(const double* p) { return *p; }
  static FOURIER_INLINE void store(double* p, V a) { *p = a; }
  static FOURIER_INLINE V add(V a, V b) { return a + b; }
  static FOURIER_INLINE V sub(V a, V b) { return a - b; }
  static FOURIER_INLINE V mul(V a, V b) { return a * b; }
  static FOURIER_INLINE V div(V a, V b) { return a / b; }
  static FOURIER_INLINE V min(V a, V b) { return b < a ? b : a; }
  static FOURIER_INLINE V sqrt(V a) { return __builtin_sqrt(a); }  // sqrtsd
  static FOURIER_INLINE V abs(V a) { return __builtin_fabs(a); }
  // a * b + c and c - a * b: fused (one rounding) where kHasFma, here two
  // roundings, as written. The fused layers alone have fms (a * b - c with
  // one rounding): code that calls it on this layer does not compile.
  static FOURIER_INLINE V mul_add(V a, V b, V c) { return a * b + c; }
  static FOURIER_INLINE V neg_mul_add(V a, V b, V c) { return c - a * b; }

  static FOURIER_INLINE U bits(V a) {
    U u;
    __builtin_memcpy(&u, &a, sizeof u);
    return u;
  }
  static FOURIER_INLINE V from_bits(U u) {
    V a;
    __builtin_memcpy(&a, &u, sizeof a);
    return a;
  }
  static FOURIER_INLINE U u_set(std::uint64_t a) { return a; }
  static FOURIER_INLINE void u_store(std::uint64_t* p, U a) { *p = a; }
  static FOURIER_INLINE U u_load(const std::uint64_t* p) { return *p; }
  static FOURIER_INLINE U u_and(U a, U b) { return a & b; }
  static FOURIER_INLINE U u_add(U a, U b) { return a + b; }
  static FOURIER_INLINE U u_sub(U a, U b) { return a - b; }
  template <int n>
  static FOURIER_INLINE U u_shl(U a) {
    return a << n;
  }
  template <int n>
  static FOURIER_INLINE U u_shr(U a) {
    return a >> n;
  }

  // M is what a comparison gives, one truth value per lane: here (as in
  // every instruction set without mask registers) a V whose lanes are all
  // ones (true) or all zeros (false). select() and movemask() look at the
  // top bit only.
  using M = V;
  static FOURIER_INLINE M eq(V a, V b) { return from_bits(a == b ? ~U{0} : U{0}); }
  static FOURIER_INLINE M lt(V a, V b) { return from_bits(a < b ? ~U{0} : U{0}); }
  static FOURIER_INLINE V and_(V a, V b) { return from_bits(bits(a) & bits(b)); }
  static FOURIER_INLINE V xor_(V a, V b) { return from_bits(bits(a) ^ bits(b)); }
  static FOURIER_INLINE M mask_and(M a, M b) { return and_(a, b); }
  // a where the mask is true, else +0.
  static FOURIER_INLINE V keep(M mask, V a) { return and_(mask, a); }
  static FOURIER_INLINE V select(M mask, V a, V b) { return (bits(mask) >> 63) ? a : b; }
  // a where the sign bit of s is set, else b.
  static FOURIER_INLINE V select_by_sign(V s, V a, V b) { return select(s, a, b); }
  static FOURIER_INLINE int movemask(M mask) { return static_cast<int>(bits(mask) >> 63); }

  // The four doubles at table[offset ... offset + 3], one per output.
  static FOURIER_INLINE void gather_row(const double* table, U offset, V* r0, V* r1, V* r2, V* r3) {
    const double* row = table + offset;
    *r0 = row[0];
    *r1 = row[1];
    *r2 = row[2];
    *r3 = row[3];
  }
  // Row (keys[lane] mod kRows) of a table of kRows rows of four doubles,
  // for each lane, into its four columns (see keyed_row).
  template <std::uint32_t kRows>
  static FOURIER_INLINE void load_rows(const double* table, const std::uint64_t* keys, V* r0, V* r1,
                                       V* r2, V* r3) {
    gather_row(keyed_row<kRows>(table, keys[0]), 0, r0, r1, r2, r3);
  }
};

}  // namespace fourier_math

#endif  // FOURIER_SIMD_SCALAR_H
