// Tier 1 of the correctly rounded sine and cosine for the angles of the
// analysis (0 < x < bounds::kShortLimit = 2^18): the cheapest evaluation
// that settles nearly every lane, with one constant absolute error bound.
// Lanes it leaves open go to sincos_tier2, then sincos_tier3; a settled lane
// holds the correctly rounded values, so the tier changes no bit of any
// result.
//
// Algorithm, for each lane, with u = pi/1024 and |S|, |C| <= 1:
//  1. Reduction. k = nearest integer to x/u (off by at most 2^-26 of a unit
//     from x/u rounded), r = x - k u as rh + rl with |r| <= 0.5000001 u
//     (bounds::kTier1ReducedMax)
//     < 2^-9.34, |rl| <= 2^-53 |rh| + 2^-89, absolute error below 2^-89.6.
//  2. Table. k = 2048 H + m with 0 <= m < 2048 (2048 u is a whole turn):
//     S = sin(m u), C = cos(m u) from row m of kTier1Table as S_h + S_l,
//     C_h + C_l (error 2^-106), and sin x = sin(m u + r), cos x =
//     cos(m u + r). The rows of the second half turn are those of the first
//     negated, so the sign comes with the row: no sign step.
//  3. Polynomials in rh alone: cc = cos rh - 1 to rh^6 and
//     sc = sin rh - rh to rh^5, with rl added: sc' = sc + rl.
//  4. Combination. sin(m u + r) = S + C r + S (cos r - 1) + C (sin r - r) as
//     hs + lo: hs = S_h + C_h rh rounded, its error recovered exactly or
//     nearly, and the small terms summed into lo (|lo| < 2^-19.6); cos the
//     same with C - S r + C (cos r - 1) - S (sin r - r).
//  5. Rounding test with the constant bound E = bounds::kTier1Error = 2^-69
//     (the budget below totals 2^-69.7 at most, fused or not; check_bounds.py
//     re-adds it from its parts): when hs + (lo - E) and
//     hs + (lo + E) round to the same double, that double is the correctly
//     rounded value. Results below about 2^-17 never pass (their ulp is
//     below E): they fall through to the next tier, as does x = 0, which the
//     caller peels (sin 0 = +0, cos 0 = 1).
//
// Error budget, absolute, for either value (units of 2^-70):
//   cc: rh^2, the Horner steps and the product, 3 roundings relative
//       2^-53 of |cc| <= 2^-19.7, times |S| or |C| <= 1          0.466
//   rl left out of cc: |rh rl| <= 2^-9.34 2^-62.3                 0.308
//   the rounding of lo (|lo| < 2^-19.6): one unit 2^-73 fused,
//       two unfused (the product and the sum)                    0.125 / 0.25
//   S_l cc and C_l cc left out: 2^-54 2^-19.7                     0.077
//   the rounding test's own roundings of lo -+ E                  0.125
//   sin truncation r^7/7! (2^-77.7), cos truncation (2^-90),
//       the smaller roundings of lo and of hs's error (9 at most
//       of 2^-84), reduction (2^-89.6), table (2^-106)            0.012
//   total: 1.11 (2^-69.85) fused, 1.24 (2^-69.69) unfused, below E = 2.
#ifndef FOURIER_SINCOS_TIER1_H
#define FOURIER_SINCOS_TIER1_H

#include <cstdint>

#include "math/compiler.h"
#include "math/sincos_bounds.h"
#include "math/sincos_tier2.h"
#include "math/sincos_tier1_table.h"
#include "math/sincos_tables.h"

namespace fourier_math {

// Step 1's first half, which a caller may compute ahead of the rest (the
// analysis does, a block of angles at a time): x / u + 1.5 2^52, k in its
// low bits. Fused or not, k is within 1/2 + 2^-26 of x / u for x < 2^18
// (kInvUnit is within 2^-45 of 1024/pi, x / u < 2^26.4).
template <class Ops>
static FOURIER_INLINE typename Ops::V tier1_shifted_k(typename Ops::V x) {
  return Ops::mul_add(x, Ops::set(kInvUnit), Ops::set(kIntegerShifter));
}

// kTier1Table's rows: row k mod 2048 is that of k. tier1_shifted_k's result
// holds k (>= 0 for x >= 0) in the low bits of its representation, so its
// bits are the row's key for Ops::load_rows.
constexpr std::uint32_t kTier1Rows = 2048;

// Step 1 with a fused multiply-add. t = x - k kUnit1 is exact (both terms
// are multiples of 2^-62, x >= 2^-10 when k >= 1, and |t| < 2^-9);
// rh = t - k kUnit2 rounded; d = t - rh (|d| < 2^-36.5, rounded: 2^-90);
// rl = d - k kUnit2, the rounding error of rh (error 2^-115). Left out:
// k (u - kUnit1 - kUnit2) < 2^26.4 2^-118.
template <class Ops>
static FOURIER_INLINE Reduced<Ops> tier1_reduce_fused(typename Ops::V x, typename Ops::V kd) {
  using V = typename Ops::V;
  const V t = Ops::neg_mul_add(kd, Ops::set(kUnit1), x);
  Reduced<Ops> r;
  r.rh = Ops::neg_mul_add(kd, Ops::set(kUnit2), t);
  r.rl = Ops::neg_mul_add(kd, Ops::set(kUnit2), Ops::sub(t, r.rh));
  return r;
}

// a + b r (b_minus: a - b r) as hi + (the error of hi), for table heads a, b
// with |b| 0.5000001 u < |a| / 2 or a = 0 (gen_tables.py checks every row),
// so that a - hi is exact: by Sterbenz's lemma, or hi = -b r.
//   Fused: hi = a +- b rh rounded once, err = (a - hi) +- b rh rounded once
//   (2^-53 of |err| <= 2^-53).
//   Unfused: b = b1 + b2 (Veltkamp, b1 of 26 bits) and rh = s.hi + s.lo
//   (split27: 26 bits each), so b1 s.hi and b1 s.lo are exact; hi = a +- b1 s.hi by
//   a fast two-sum whose error is exact; err = (e +- b1 s.lo) +- b2 rh, two
//   roundings of 2^-53 of 2^-35 and the product b2 rh (|b2| <= 2^-26).
template <class Ops, bool kMinus>
static FOURIER_INLINE typename Ops::V tier1_head(typename Ops::V a, typename Ops::V b,
                                                 typename Ops::V rh, Split<Ops> rh_split,
                                                 typename Ops::V* err) {
  using V = typename Ops::V;
  if constexpr (Ops::kHasFma) {
    const V hi = mul_add_signed<Ops, kMinus>(b, rh, a);
    *err = mul_add_signed<Ops, kMinus>(b, rh, Ops::sub(a, hi));
    return hi;
  } else {
    const Split<Ops> bs = split27<Ops>(b);
    V e;
    const V hi = fast_two_sum<Ops, kMinus>(a, Ops::mul(bs.hi, rh_split.hi), &e);
    const V rest = Ops::add(Ops::mul(bs.hi, rh_split.lo), Ops::mul(bs.lo, rh));
    *err = kMinus ? Ops::sub(e, rest) : Ops::add(e, rest);
    return hi;
  }
}

// Step 4 for one value: a (cos r) +- b (sin r) from the row's heads a_h, b_h
// and tails a_l, b_l; sc_rl = sin rh - rh + rl, cc = cos rh - 1. Written
// hi + lo with
//   lo = a_h cc + (err + ((a_l +- b_h sc_rl) +- b_l rh)),
// the last term outermost so that the three small ones (below 2^-30.5)
// round far below the budget.
template <class Ops, bool kMinus>
static FOURIER_INLINE DD<Ops> tier1_combine(typename Ops::V a_h, typename Ops::V a_l,
                                            typename Ops::V b_h, typename Ops::V b_l,
                                            typename Ops::V rh, Split<Ops> rh_split,
                                            typename Ops::V sc_rl, typename Ops::V cc) {
  using V = typename Ops::V;
  DD<Ops> out;
  V err;
  out.hi = tier1_head<Ops, kMinus>(a_h, b_h, rh, rh_split, &err);
  V lo = mul_add_signed<Ops, kMinus>(b_h, sc_rl, a_l);
  lo = mul_add_signed<Ops, kMinus>(b_l, rh, lo);
  lo = Ops::add(lo, err);
  out.lo = Ops::mul_add(a_h, cc, lo);
  return out;
}

// sin x and cos x for lanes with 0 < x < bounds::kShortLimit, given
// shifted_k = tier1_shifted_k(x) and its bits as stored
// (Ops::u_store(shifted_k_bits, Ops::bits(shifted_k))). Returns a lane mask
// (all ones: both values final and correctly rounded); the other lanes of *s
// and *c are unspecified. Lanes with x = 0 never pass. Every lane's bits depend on its own x alone.
template <class Ops, class Probe = NoProbe>
static FOURIER_INLINE typename Ops::M sincos_tier1_rows(typename Ops::V x,
                                                        typename Ops::V shifted_k,
                                                        const std::uint64_t* shifted_k_bits,
                                                        typename Ops::V* s, typename Ops::V* c) {
  using V = typename Ops::V;
  const V kd = Ops::sub(shifted_k, Ops::set(kIntegerShifter));
  Reduced<Ops> red;
  if constexpr (Ops::kHasFma) {
    red = tier1_reduce_fused<Ops>(x, kd);
  } else {
    red = reduce_short<Ops>(x, kd);  // within 2^-115, |rl| <= 2^-53 |rh| + 2^-89
  }
  const V rh = red.rh;

  // 3. z = rh^2 <= 2^-18.7.
  //   cc = z (-1/2! + z (1/4! - z/6!)): the omitted z^4/8! < 2^-90;
  //   sc_rl = rh z (-1/3! + z/5!) + rl: the omitted rh^7/7! < 2^-77.7; its
  //   roundings are below 2^-84 (|sc_rl| < 2^-30.5).
  const V z = Ops::mul(rh, rh);
  const V pc =
      Ops::mul_add(z, Ops::mul_add(z, Ops::set(-kInvFact6), Ops::set(kInvFact4)), Ops::set(-0.5));
  const V cc = Ops::mul(z, pc);
  const V ps = Ops::mul_add(z, Ops::set(kInvFact5), Ops::set(-kInvFact3));
  const V sc_rl = Ops::mul_add(Ops::mul(rh, z), ps, red.rl);

  // 2. Row m.
  V s_h, c_h, s_l, c_l;
  Ops::template load_rows<kTier1Rows>(&kTier1Table[0][0], shifted_k_bits, &s_h, &c_h, &s_l, &c_l);

  // 4. sin(m u + r) and cos(m u + r).
  Split<Ops> rh_split{};
  if constexpr (!Ops::kHasFma) rh_split = split27<Ops>(rh);
  const DD<Ops> sin_a = tier1_combine<Ops, false>(s_h, s_l, c_h, c_l, rh, rh_split, sc_rl, cc);
  const DD<Ops> cos_a = tier1_combine<Ops, true>(c_h, c_l, s_h, s_l, rh, rh_split, sc_rl, cc);

  // 5. Rounding test. A row of the second half turn negates every
  // intermediate value that is not zero (rounding to nearest is symmetric),
  // so hs + lo there is exactly minus the first half's; the values that pass
  // are at least 2^-17 in magnitude, never a zero whose sign could differ.
  const V bound = Ops::set(bounds::kTier1Error);
  Probe::template record<Ops>(Ops::bits(shifted_k), sin_a, bound, cos_a, bound);
  return Ops::mask_and(round_if_certain<Ops>(sin_a, bound, s),
                       round_if_certain<Ops>(cos_a, bound, c));
}

// Tier 1 in one call, for tests and single vectors: returns the bit
// mask of settled lanes (bit i for lane i).
template <class Ops, class Probe = NoProbe>
static FOURIER_INLINE int sincos_tier1(typename Ops::V x, typename Ops::V* s, typename Ops::V* c) {
  const typename Ops::V shifted_k = tier1_shifted_k<Ops>(x);
  std::uint64_t shifted_k_bits[Ops::kLanes];
  Ops::u_store(shifted_k_bits, Ops::bits(shifted_k));
  return Ops::movemask(sincos_tier1_rows<Ops, Probe>(x, shifted_k, shifted_k_bits, s, c));
}

// Tier 1 on the Ops::kLanes doubles of x (each in (0, bounds::kShortLimit)),
// into s and c; returns the mask of the lanes it settled. For tests that reach a
// variant's tier 1 through a function pointer.
template <class Ops>
static FOURIER_INLINE int sincos_tier1_arrays(const double* x, double* s, double* c) {
  typename Ops::V vs, vc;
  const int done = sincos_tier1<Ops>(Ops::load(x), &vs, &vc);
  Ops::store(s, vs);
  Ops::store(c, vc);
  return done;
}

}  // namespace fourier_math

#endif  // FOURIER_SINCOS_TIER1_H
