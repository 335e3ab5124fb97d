// The quotient a / N of the analysis's angles, x = (j * w) / N, where the
// instruction set fuses multiply-adds: a reciprocal of N once per call, then
// a multiply and two fused multiply-adds per quotient in place of a divide,
// with the bits of the IEEE division, RN(a / N), for every a and N the
// analysis forms. Elsewhere it is the divide itself.
//
// Algorithm, u = 2^-53, for a = +0 or a normal double with a / N >= 2^-1021,
// and an integer N, 1 <= N <= 2^31 - 1; z = a / N, 2^E <= z < 2^(E+1):
//  1. y = RN(1/N), once. q = RN(a y) = z (1 + e1) (1 + e2), |e1|, |e2| <= u:
//     |q - z| <= (2u + u^2) z.
//  2. r = a - q N, fused: exact. q <= a (y <= 1), so ulp(q) divides ulp(a)
//     and a and q N are both multiples of ulp(q); |a - q N| = N |z - q| <=
//     (2u + u^2) a, and ulp(q) > u q >= u (1 - u)^2 a / N, so r is an
//     integer below (2 + u) N / (1 - u)^2 < 2^32 times ulp(q): a double.
//  3. x = RN(q + r y), fused: q + r y = z + d with d = e1 (z - q), so
//     |d| <= u (2u + u^2) z < (2 + u) 2^(E-105).
//  4. RN(z + d) = RN(z). Every midpoint between doubles below 2^E lies at
//     least 2^(E-54) from z, far beyond |d|; those from 2^E on are
//     multiples of 2^(E-53). If z is a double (a multiple of 2^(E-52)),
//     none lies nearer than 2^(E-54): settled. z is never a midpoint: it is
//     a dyadic rational only when the odd part of N divides the odd part of
//     a's significand, and then its significand has at most 53 bits, where
//     a midpoint's has 54. Otherwise, for a midpoint m >= 2^E, a - m N is a
//     nonzero multiple of 2^(E-53), because a = N z >= 2^E is a multiple of
//     its ulp, at least 2^(E-52). So |z - m| >= 2^(E-53) / N > 2^(E-84),
//     and z + d stays on z's side of every midpoint: for N <= 2^31 - 1, |d|
//     is 2^-20 of that distance at most.
// For a = +0: q = +0, r = -(+0 N) + 0 = +0 and x = +0 y + 0 = +0, as 0 / N.
// check_bounds.py re-derives the figures of steps 1 to 4 for N <= 2^31 - 1
// (its division section), and runs the same three steps in exact integer
// arithmetic in a 9-bit format, where the same figures hold for N <= 127,
// for every a of a binade and every such N: no quotient differs.
// tests/division_test.cpp compares the result with the IEEE quotient in
// every case the argument separates.
//
// The floating-point flags: y is inexact for most N and q and x round, so
// the sequence raises inexact where a quotient might not; the analysis
// raises inexact anyway. Nothing else: N >= 1, and no step underflows or
// overflows. The reciprocal of N = 0 would raise divide-by-zero: make the
// divisor only of a count of at least 1, and keep the compiler from
// computing the reciprocal ahead of the test that ensures it (clang hoists
// divisions: sum_blocked.h shows how).
#ifndef FOURIER_DIVIDE_BY_COUNT_H
#define FOURIER_DIVIDE_BY_COUNT_H

#include "math/compiler.h"

namespace fourier_math {

// The sample count N, 1 <= N <= 2^31 - 1, in every lane, and RN(1/N).
template <class Ops>
struct CountDivisor {
  typename Ops::V count;
  typename Ops::V inverse;
};

template <class Ops>
static FOURIER_INLINE CountDivisor<Ops> count_divisor(typename Ops::V count) {
  return {count, Ops::div(Ops::set(1.0), count)};
}

// RN(a / N) for a = +0 or a normal double with a / N >= 2^-1021.
template <class Ops>
static FOURIER_INLINE typename Ops::V divide_by_count(typename Ops::V a,
                                                      const CountDivisor<Ops>& divisor) {
  using V = typename Ops::V;
  if constexpr (Ops::kHasFma) {
    const V q = Ops::mul(a, divisor.inverse);
    const V r = Ops::neg_mul_add(q, divisor.count, a);
    return Ops::mul_add(r, divisor.inverse, q);
  } else {
    return Ops::div(a, divisor.count);
  }
}

// divide_by_count on the Ops::kLanes doubles of a, lane k by its own count
// n[k] (1 <= n[k] <= 2^31 - 1), into x. For tests that reach a variant's
// division through a function pointer.
template <class Ops>
static FOURIER_INLINE void divide_by_count_arrays(const double* a, const double* n, double* x) {
  const CountDivisor<Ops> divisor = count_divisor<Ops>(Ops::load(n));
  Ops::store(x, divide_by_count<Ops>(Ops::load(a), divisor));
}

}  // namespace fourier_math

#endif  // FOURIER_DIVIDE_BY_COUNT_H
