// Tier 2 of the correctly rounded sine and cosine, written once over a
// vector-operations layer (ScalarOps, Sse2Ops, Avx2Ops, Avx512Ops, Wasm128Ops,
// and WideOps of any).
//
// Algorithm, for each lane, with u = pi/1024. The bounds are named in
// sincos_bounds.h; check_bounds.py adds up the budget behind each of them.
//  1. Reduction. k = nearest integer to |x|/u, r = |x| - k*u, computed as a
//     double-double rh + rl with an absolute error below 2^-115 when
//     |x| < 2^18 (four-part Cody-Waite with exact products) and below 2^-113
//     up to 2^35 (error-free products), or below 2^-115 up to 2^35 with a
//     fused multiply-add; exact when k = 0. |r| <= 0.5017 u < 2^-9.34, and
//     |r| >= 2^-70 when k != 0 (bounds::kReducedMinimum: no double below 2^35
//     comes closer to a nonzero multiple of u), so no intermediate below is
//     subnormal.
//  2. Polynomials. sin r - r and cos r - 1 by their Taylor series to r^7 and
//     r^6; the omitted terms are below 2^-93 |r| and 2^-90.
//  3. Table. k = 512 Q + m (mod 2048) with Q the quadrant and 0 <= m < 512;
//     S = sin(m u) and C = cos(m u) come from row m of kSinCosTable as pairs
//     accurate to 2^-80 relative, whose high parts have 26 bits. (The
//     polynomials come first, needing rh alone: a row loaded before them
//     keeps six more values per vector live through them, and the SSE2
//     analysis, four vectors in lockstep, spills them; analysis/sse2 in
//     bench/analysis_bench shows the cost.)
//  4. Combination. sin(m u + r) = S cos r + C sin r and
//     cos(m u + r) = C cos r - S sin r, each as an unnormalised hi + lo with
//     an error bound e_c computed from the operands (relative 2^-67.8 at
//     worst, see combine below).
//  5. Rounding test. With the bound E = e_c + [k != 0] e_r (e_r = 2^-112,
//     twice the reduction's bound, for what the error of r feeds through the
//     table values and the polynomials), when hi + (lo - E) and
//     hi + (lo + E) round to the same double, that double is the correctly
//     rounded result. A lane that fails (Soak.KernelMatchesMpfr counts how
//     many; the README gives the rate), or whose |x| is not below 2^35 or is
//     not finite, is reported in the returned mask's complement and must be
//     finished by sincos_tier3.
//  6. Quadrant and sign, from bits 9 and 10 of k and the sign of x.
//
// Where the instruction set fuses multiply-adds (Ops::kHasFma), steps 1, 2
// and 4 are written around them: fewer operations and fewer roundings, within
// the same bounds. Elsewhere every operation is a plain IEEE add or multiply.
// So the unfused variants (scalar, SSE2) compute the same bits in every lane,
// and a fused one (AVX2) may settle a slightly different set of lanes; in all
// of them a settled lane holds the correctly rounded values.
#ifndef FOURIER_SINCOS_TIER2_H
#define FOURIER_SINCOS_TIER2_H

#include <cstdint>

#include "math/compiler.h"
#include "math/sincos_bounds.h"
#include "math/sincos_tables.h"

namespace fourier_math {

// Adding it to a value below 2^51 in magnitude rounds that to an integer,
// which then sits in the low bits of the sum's representation (tiers 1 and
// 2 find k so).
constexpr double kIntegerShifter = 0x1.8p52;

// What the caller knows of the arguments.
enum class Arguments {
  kAny,               // any double
  kShortNonNegative,  // 0 <= x < bounds::kShortLimit (2^18) in every lane (not NaN)
};

// a + b = s + e exactly (Knuth's two-sum; no condition on the operands).
template <class Ops>
static FOURIER_INLINE typename Ops::V two_sum(typename Ops::V a, typename Ops::V b,
                                              typename Ops::V* e) {
  using V = typename Ops::V;
  const V s = Ops::add(a, b);
  const V bb = Ops::sub(s, a);
  *e = Ops::add(Ops::sub(a, Ops::sub(s, bb)), Ops::sub(b, bb));
  return s;
}

// a - b = s + e exactly (two_sum of a and -b, without the negation).
template <class Ops>
static FOURIER_INLINE typename Ops::V two_diff(typename Ops::V a, typename Ops::V b,
                                               typename Ops::V* e) {
  using V = typename Ops::V;
  const V s = Ops::sub(a, b);
  const V bb = Ops::sub(s, a);
  *e = Ops::sub(Ops::sub(a, Ops::sub(s, bb)), Ops::add(b, bb));
  return s;
}

// a + b (or a - b when kSubtract) = s + e exactly when |a| >= |b| or a = 0
// (Dekker's fast two-sum).
template <class Ops, bool kSubtract = false>
static FOURIER_INLINE typename Ops::V fast_two_sum(typename Ops::V a, typename Ops::V b,
                                                   typename Ops::V* e) {
  if constexpr (kSubtract) {
    const typename Ops::V s = Ops::sub(a, b);
    *e = Ops::sub(Ops::sub(a, s), b);
    return s;
  } else {
    const typename Ops::V s = Ops::add(a, b);
    *e = Ops::sub(b, Ops::sub(s, a));
    return s;
  }
}

// a * b = p + e exactly, barring overflow and underflow of e. With a fused
// multiply-add, e = fma(a, b, -p); otherwise Veltkamp's split of both factors
// into 26-bit halves and Dekker's sum of their exact partial products. The
// two give the same pair.
template <class Ops>
static FOURIER_INLINE typename Ops::V two_prod(typename Ops::V a, typename Ops::V b,
                                               typename Ops::V* e) {
  using V = typename Ops::V;
  const V p = Ops::mul(a, b);
  if constexpr (Ops::kHasFma) {
    *e = Ops::fms(a, b, p);
  } else {
    const V splitter = Ops::set(0x1.0000002p+27);  // 2^27 + 1
    const V ca = Ops::mul(a, splitter);
    const V ah = Ops::sub(ca, Ops::sub(ca, a));
    const V al = Ops::sub(a, ah);
    const V cb = Ops::mul(b, splitter);
    const V bh = Ops::sub(cb, Ops::sub(cb, b));
    const V bl = Ops::sub(b, bh);
    *e = Ops::add(
        Ops::add(Ops::add(Ops::sub(Ops::mul(ah, bh), p), Ops::mul(ah, bl)), Ops::mul(al, bh)),
        Ops::mul(al, bl));
  }
  return p;
}

// Veltkamp's split of rh with the factor 2^27 + 1 (hence the name): rh = hi
// + lo exactly, each half of at most 26 significant bits, so that a 26-bit
// table value times either half is exact.
template <class Ops>
struct Split {
  typename Ops::V hi, lo;
};

template <class Ops>
static FOURIER_INLINE Split<Ops> split27(typename Ops::V a) {
  const typename Ops::V c = Ops::mul(a, Ops::set(0x1.0000002p+27));  // 2^27 + 1
  Split<Ops> s;
  s.hi = Ops::sub(c, Ops::sub(c, a));
  s.lo = Ops::sub(a, s.hi);
  return s;
}

// b * rh = p + e exactly, for b with at most 26 significant bits, without a
// fused multiply-add.
template <class Ops>
static FOURIER_INLINE typename Ops::V table_product(typename Ops::V b, typename Ops::V rh,
                                                    Split<Ops> rh_split, typename Ops::V* e) {
  const typename Ops::V p = Ops::mul(b, rh);
  *e = Ops::add(Ops::sub(Ops::mul(b, rh_split.hi), p), Ops::mul(b, rh_split.lo));
  return p;
}

// c + a * b, or c - a * b when kMinus; fused where the instruction set has it.
template <class Ops, bool kMinus>
static FOURIER_INLINE typename Ops::V mul_add_signed(typename Ops::V a, typename Ops::V b,
                                                     typename Ops::V c) {
  return kMinus ? Ops::neg_mul_add(a, b, c) : Ops::mul_add(a, b, c);
}

// The reduced argument: r = rh + rl, within bounds::kReductionError (2^-113)
// of |x| - k u. rl is not renormalised: |rl| <= 2^-53 |rh| + 2^-70, so the
// polynomials, which see rh alone, are off by less than 2^-53 r^2 + 2^-70 |r|
// more than from the exact r, within their bounds below.
template <class Ops>
struct Reduced {
  typename Ops::V rh, rl;
};

// Step 1 for |x| < bounds::kShortLimit = 2^18, k < 2^27, without a fused
// multiply-add. k times kShortUnit1, 2 and 3 (26 bits each) are exact
// products. t = |x| - k kShortUnit1 is exact: by Sterbenz's lemma for k >= 2
// (k kShortUnit1 is k u within 2^-26.7 of it, |x| within u/2 + 2^-27 u), and
// for k = 1 because both terms are multiples of 2^-62 (|x| >= 2^-10) and
// |t| < 2^-9. t2 = t - k kShortUnit2 is exact: all terms are multiples of
// 2^-62 and |t2| < 2^-9. k kShortUnit3 + k kShortUnit4 = p + e34 is an
// exact fast two-sum (k kShortUnit3 the larger, or both 0), t2 - p = rh + eb
// an exact two-sum, and rl = eb - e34, so that rl is below 2^-53 |rh| +
// 2^-89.6: the polynomials see rh alone, and k kShortUnit4 (up to 2^-63)
// left in rl would cost them 2^-72.3. What is rounded: k kShortUnit4 (error
// < 2^-117) and rl (error < 2^-116); the tail of u adds k 2^-143 < 2^-117.6.
// Total below 2^-115 (check_bounds.py checks every premise here).
template <class Ops>
static FOURIER_INLINE Reduced<Ops> reduce_short(typename Ops::V ax, typename Ops::V kd) {
  using V = typename Ops::V;
  const V t = Ops::sub(ax, Ops::mul(kd, Ops::set(kShortUnit1)));
  const V t2 = Ops::sub(t, Ops::mul(kd, Ops::set(kShortUnit2)));
  V e34, eb;
  const V p = fast_two_sum<Ops>(Ops::mul(kd, Ops::set(kShortUnit3)),
                                Ops::mul(kd, Ops::set(kShortUnit4)), &e34);
  Reduced<Ops> r;
  r.rh = two_diff<Ops>(t2, p, &eb);
  r.rl = Ops::sub(eb, e34);
  return r;
}

// Step 1 for |x| < 2^35, k < 2^44, without a fused multiply-add: k kUnit1
// and k kUnit2 are exact pairs; |x| - h1 is exact as above; a and b are
// exact two-sums. What is rounded: h3 = k kUnit3 (error < 2^-125) and the
// three additions of terms below 2^-61 into lo (error < 3 * 2^-115); the
// tail of u adds k 2^-172 < 2^-128. Total below 2^-113.
template <class Ops>
static FOURIER_INLINE Reduced<Ops> reduce_long(typename Ops::V ax, typename Ops::V kd) {
  using V = typename Ops::V;
  V l1, l2;
  const V h1 = two_prod<Ops>(kd, Ops::set(kUnit1), &l1);
  const V h2 = two_prod<Ops>(kd, Ops::set(kUnit2), &l2);
  const V h3 = Ops::mul(kd, Ops::set(kUnit3));
  V ea, eb;
  const V a = two_diff<Ops>(Ops::sub(ax, h1), l1, &ea);
  const V b = two_diff<Ops>(a, h2, &eb);
  Reduced<Ops> r;
  r.rh = two_sum<Ops>(b, Ops::sub(Ops::sub(Ops::add(ea, eb), l2), h3), &r.rl);
  return r;
}

// Step 1 with a fused multiply-add, for |x| < 2^35 (k < 2^44). t = |x| -
// k kUnit1 is exact in one fused operation: both terms are multiples of 2^-62
// (|x| >= 2^-10 when k >= 1) and |t| < 2^-9. k kUnit2 = p2 + e2 and
// t - p2 = rh + eb are exact pairs; rl = eb - (e2 + k kUnit3). What is
// rounded: e2 + k kUnit3 (below 2^-71, error < 2^-124) and rl (error
// < 2^-116); the tail of u adds k 2^-172 < 2^-128. Total below 2^-115.
template <class Ops>
static FOURIER_INLINE Reduced<Ops> reduce_fused(typename Ops::V ax, typename Ops::V kd) {
  using V = typename Ops::V;
  const V t = Ops::neg_mul_add(kd, Ops::set(kUnit1), ax);
  V e2, eb;
  const V p2 = two_prod<Ops>(kd, Ops::set(kUnit2), &e2);
  Reduced<Ops> r;
  r.rh = two_diff<Ops>(t, p2, &eb);
  r.rl = Ops::sub(eb, Ops::mul_add(kd, Ops::set(kUnit3), e2));
  return r;
}

// hi + lo, not necessarily normalised.
template <class Ops>
struct DD {
  typename Ops::V hi, lo;
};

// a cos r + b sin r (or a cos r - b sin r when kMinus), given a = a_hi + a_lo
// and b = b_hi + b_lo from the table (a, b >= 0), their rounded sums a_full
// and b_full, r = rh + rl, sin_corr ~ sin r - r and cos_corr ~ cos r - 1.
// The result is hi + lo with |lo| < 2^-18 |hi|, not renormalised.
//
// Written as hi ~ a_hi +- b_hi rh plus a low part of small terms. Unfused,
// b_hi rh is an exact product and hi comes from a fast two-sum, exact
// because a_hi >= |b_hi rh| or a_hi = 0 in every use. Fused, hi is
// a_hi +- b_hi rh rounded once and d = a_hi - hi is exact: by Sterbenz's
// lemma where |b_hi rh| <= a_hi / 2, and in the two rows where it can be more
// (m = 1 for sin, m = 511 for cos: a_hi = 1.57 2^-9), hi >= 0.49 a_hi keeps
// an exponent of at least -10 while |d| < 2^-9; then d +- b_hi rh, the
// error of hi, is rounded once more (below 2^-106 |hi|).
//
// Its absolute error, for the given r, is at most 5.0 a + 2.85 |b r| units
// of 2^-72 unfused (check_bounds.py lists every term):
//   cos_corr's error times a   3.11 a: |cos_corr| <= 2^-19.69, relative
//                              error 5 * 2^-53;
//   sin_corr's error times b   1.55 |b r|: |sin_corr| <= 2^-21.27 |r|,
//                              relative error 7.5 * 2^-53;
//   the roundings of a_full, b_full, rl + sin_corr and the low part's
//   products and additions: 1.89 a + 1.28 |b r|;
//   the table (2^-80), the omitted Taylor terms, rl not renormalised: 0.01;
// fused, the same terms with fewer roundings: 4.4 a + 2.4 |b r|. The
// caller's bound, bounds::kLeadError a_hi + bounds::kCrossError b_hi |rh|
// (7 and 4 units), covers either with room for a_hi and b_hi |rh| differing
// from a and |b r| by 2^-25 and for the rounding test's own roundings of
// lo -+ E (0.63 a + 0.21 |b r|). Relative to the result it is worst for the
// sine's m = 1 with r near -u/2, and the cosine's m = 511 with r near u/2
// (a = sin u, |b r| <= 0.502 u, result >= 0.498 u): 18.1 units,
// bounds::kCombineRelativeError = 2^-67.8.
template <class Ops, bool kMinus>
static FOURIER_INLINE DD<Ops> combine(typename Ops::V a_hi, typename Ops::V a_lo,
                                      typename Ops::V a_full, typename Ops::V b_hi,
                                      typename Ops::V b_lo, typename Ops::V b_full,
                                      typename Ops::V rh, Split<Ops> rh_split, typename Ops::V rl,
                                      typename Ops::V sin_corr, typename Ops::V cos_corr) {
  using V = typename Ops::V;
  DD<Ops> out;
  if constexpr (Ops::kHasFma) {
    out.hi = mul_add_signed<Ops, kMinus>(b_hi, rh, a_hi);
    const V d = Ops::sub(a_hi, out.hi);
    V lo = Ops::add(mul_add_signed<Ops, kMinus>(b_hi, rh, d), a_lo);
    lo = mul_add_signed<Ops, kMinus>(b_lo, rh, lo);
    lo = mul_add_signed<Ops, kMinus>(b_full, Ops::add(rl, sin_corr), lo);
    out.lo = Ops::mul_add(a_full, cos_corr, lo);
  } else {
    V pe;
    const V p = table_product<Ops>(b_hi, rh, rh_split, &pe);
    V e;
    out.hi = fast_two_sum<Ops, kMinus>(a_hi, p, &e);
    // The terms of b sin r beyond b_hi rh, added or subtracted as a whole.
    const V b_rest =
        Ops::add(Ops::add(pe, Ops::mul(b_lo, rh)), Ops::mul(b_full, Ops::add(rl, sin_corr)));
    const V lo = kMinus ? Ops::sub(Ops::add(e, a_lo), b_rest) : Ops::add(Ops::add(e, a_lo), b_rest);
    out.lo = Ops::add(lo, Ops::mul(a_full, cos_corr));
  }
  return out;
}

// y = hi + lo lies within err of a value f. When hi + (lo - err) and
// hi + (lo + err) round to the same double, that double is f rounded to
// nearest: every value between the two sums rounds to it, and the roundings
// of lo -+ err move them inward by at most 2^-53 (|lo| + err), which err
// allows for. Returns the mask of such lanes, the double in *rounded; it is
// also the rounding of hi + lo. The test is off the value's critical path.
template <class Ops>
static FOURIER_INLINE typename Ops::M round_if_certain(DD<Ops> y, typename Ops::V err,
                                                       typename Ops::V* rounded) {
  const typename Ops::V down = Ops::add(y.hi, Ops::sub(y.lo, err));
  const typename Ops::V up = Ops::add(y.hi, Ops::add(y.lo, err));
  *rounded = up;
  return Ops::eq(down, up);
}

// Sees tier 2's values before their rounding: a test can pass its own
// Probe to measure the error against its bound. The default does nothing.
struct NoProbe {
  template <class Ops>
  static FOURIER_INLINE void record(typename Ops::U, DD<Ops>, typename Ops::V, DD<Ops>,
                                    typename Ops::V) {}
};

// Step 1's result: k as a double, the bits of k + 1.5 2^52 (k in the low
// bits), and r.
template <class Ops>
struct Reduction {
  typename Ops::V kd;
  typename Ops::U kbits;
  Reduced<Ops> r;
};

// Step 1 for ax = |x| < 2^35 (or +0). k = round(|x| / u): adding 1.5 2^52
// rounds |x|/u (< 2^44) to an integer and leaves k + 2^51 in the low mantissa
// bits. k may be off by one from the nearest when |x|/u is within 2^-9.2 of a
// half (the rounding of the product, unless fused, and the error of
// kInvUnit, at |x| near 2^35), hence |r| <= bounds::kReducedMax u. Each lane
// takes the reduction its own |x| calls for, so that a lane's bits never
// depend on its neighbours.
template <class Ops, Arguments kArgs>
static FOURIER_INLINE Reduction<Ops> reduce(typename Ops::V ax) {
  using V = typename Ops::V;
  const V shifter = Ops::set(kIntegerShifter);
  const V big = Ops::mul_add(ax, Ops::set(kInvUnit), shifter);
  Reduction<Ops> red;
  red.kd = Ops::sub(big, shifter);
  red.kbits = Ops::bits(big);
  if constexpr (Ops::kHasFma) {
    red.r = reduce_fused<Ops>(ax, red.kd);
  } else if constexpr (kArgs == Arguments::kShortNonNegative) {
    red.r = reduce_short<Ops>(ax, red.kd);
  } else {
    const typename Ops::M short_lanes = Ops::lt(ax, Ops::set(bounds::kShortLimit));
    const int mask = Ops::movemask(short_lanes);
    if (mask == (1 << Ops::kLanes) - 1) {
      red.r = reduce_short<Ops>(ax, red.kd);
    } else if (mask == 0) {
      red.r = reduce_long<Ops>(ax, red.kd);
    } else {
      const Reduced<Ops> near = reduce_short<Ops>(ax, red.kd);
      const Reduced<Ops> far = reduce_long<Ops>(ax, red.kd);
      red.r.rh = Ops::select(short_lanes, near.rh, far.rh);
      red.r.rl = Ops::select(short_lanes, near.rl, far.rl);
    }
  }
  return red;
}

// Step 2: sin_corr ~ sin r - r and cos_corr ~ cos r - 1 from rh alone.
// z = rh^2 (relative error 2^-53, and 2^-52 more for the omitted 2 rh rl).
// |z| <= 2^-18.7.
//   sin_corr = rh z (-1/3! + z (1/5! - z/7!)), relative error < 7.6 * 2^-53
//     (3 from rh^3 against r^3, 4 roundings, 0.5 from kInvFact3)
//   cos_corr = z (-1/2! + z (1/4! - z/6!)),     relative error < 5.01 * 2^-53
//     (3 from z, 2 roundings)
// Fused, each Horner step rounds once instead of twice.
template <class Ops>
struct Corrections {
  typename Ops::V sin_corr, cos_corr;
};

template <class Ops>
static FOURIER_INLINE Corrections<Ops> polynomials(typename Ops::V rh) {
  using V = typename Ops::V;
  const V z = Ops::mul(rh, rh);
  const V ps = Ops::mul_add(z, Ops::mul_add(z, Ops::set(-kInvFact7), Ops::set(kInvFact5)),
                            Ops::set(-kInvFact3));
  const V pc =
      Ops::mul_add(z, Ops::mul_add(z, Ops::set(-kInvFact6), Ops::set(kInvFact4)), Ops::set(-0.5));
  Corrections<Ops> p;
  p.sin_corr = Ops::mul(Ops::mul(rh, z), ps);
  p.cos_corr = Ops::mul(z, pc);
  return p;
}

// Step 3: row m = k mod 512 of kSinCosTable, S = s_hi + s_lo and
// C = c_hi + c_lo, with the rounded sums s_full and c_full.
template <class Ops>
struct SinCosTableRow {
  typename Ops::V s_hi, s_lo, s_full, c_hi, c_lo, c_full;
};

template <class Ops>
static FOURIER_INLINE SinCosTableRow<Ops> sincos_table_row(typename Ops::U kbits) {
  SinCosTableRow<Ops> t;
  Ops::gather_row(&kSinCosTable[0][0], Ops::template u_shl<2>(Ops::u_and(kbits, Ops::u_set(511))),
                  &t.s_hi, &t.s_lo, &t.c_hi, &t.c_lo);
  t.s_full = Ops::add(t.s_hi, t.s_lo);
  t.c_full = Ops::add(t.c_hi, t.c_lo);
  return t;
}

// Step 5: the bound E = e_c + [k != 0] e_r of the combination that starts
// from the table value a and adds b sin r (bounds::kLeadError); lead holds
// kLeadError, cross_rh kCrossError |rh| (exact: a power of two times |rh|),
// err_r e_r.
template <class Ops>
static FOURIER_INLINE typename Ops::V rounding_bound(typename Ops::V a_hi, typename Ops::V b_hi,
                                                     typename Ops::V lead, typename Ops::V cross_rh,
                                                     typename Ops::V err_r) {
  return Ops::mul_add(a_hi, lead, Ops::mul_add(b_hi, cross_rh, err_r));
}

// Step 6: with the quadrant Q = bits 9 and 10 of k, sin x = (sa, ca, -sa,
// -ca)[Q] and cos x = (ca, -sa, -ca, sa)[Q], where sa and ca are the rounded
// sin(m u + r) and cos(m u + r); then sin takes the sign of x (x >= 0 when
// kShort). select() reads the top bit of its mask only.
template <class Ops, bool kShort>
static FOURIER_INLINE void apply_quadrant(typename Ops::U kbits, typename Ops::V sa,
                                          typename Ops::V ca, typename Ops::V x, typename Ops::V* s,
                                          typename Ops::V* c) {
  using V = typename Ops::V;
  const V swap = Ops::from_bits(Ops::template u_shl<54>(kbits));  // bit 9 on top
  const V sign_bit = Ops::set(-0.0);
  const V neg_s = Ops::and_(Ops::from_bits(Ops::template u_shl<53>(kbits)), sign_bit);
  const V neg_c = Ops::and_(
      Ops::from_bits(Ops::template u_shl<53>(Ops::u_add(kbits, Ops::u_set(512)))), sign_bit);
  V sin_x = Ops::xor_(Ops::select_by_sign(swap, ca, sa), neg_s);
  if constexpr (!kShort) sin_x = Ops::xor_(sin_x, Ops::and_(x, sign_bit));
  *s = sin_x;
  *c = Ops::xor_(Ops::select_by_sign(swap, sa, ca), neg_c);
}

// sin x and cos x for every lane of x. Returns a bit mask (bit i for lane i)
// of the lanes whose results are final: correctly rounded to nearest. The
// other lanes of *s and *c hold unspecified values.
template <class Ops, Arguments kArgs = Arguments::kAny, class Probe = NoProbe>
static FOURIER_INLINE int sincos_tier2(typename Ops::V x, typename Ops::V* s, typename Ops::V* c) {
  using V = typename Ops::V;
  constexpr bool kShort = kArgs == Arguments::kShortNonNegative;

  // Lanes that are not below 2^35 (NaN included) take +0 here, which is
  // harmless, and are reported as not done.
  typename Ops::M in_range{};
  V ax;
  if constexpr (kShort) {
    ax = x;
  } else {
    ax = Ops::abs(x);
    in_range = Ops::lt(ax, Ops::set(0x1p35));
    ax = Ops::keep(in_range, ax);
  }

  // 1. Reduction.
  const Reduction<Ops> red = reduce<Ops, kArgs>(ax);
  const V rh = red.r.rh, rl = red.r.rl;

  // 2. Polynomials.
  const Corrections<Ops> p = polynomials<Ops>(rh);

  // 3. Table.
  const SinCosTableRow<Ops> t = sincos_table_row<Ops>(red.kbits);

  // 4. Combination: sin(m u + r) and cos(m u + r).
  Split<Ops> rh_split{};
  if constexpr (!Ops::kHasFma) rh_split = split27<Ops>(rh);
  const DD<Ops> sin_a = combine<Ops, false>(t.s_hi, t.s_lo, t.s_full, t.c_hi, t.c_lo, t.c_full, rh,
                                            rh_split, rl, p.sin_corr, p.cos_corr);
  const DD<Ops> cos_a = combine<Ops, true>(t.c_hi, t.c_lo, t.c_full, t.s_hi, t.s_lo, t.s_full, rh,
                                           rh_split, rl, p.sin_corr, p.cos_corr);

  // 5. Rounding test. e_r is zero for k = 0, where r = |x| exactly.
  const V lead = Ops::set(bounds::kLeadError);
  const V cross_rh = Ops::mul(Ops::abs(rh), Ops::set(bounds::kCrossError));
  const V err_r = Ops::min(Ops::mul(red.kd, Ops::set(bounds::kReducedArgumentError)),
                           Ops::set(bounds::kReducedArgumentError));
  const V err_s = rounding_bound<Ops>(t.s_hi, t.c_hi, lead, cross_rh, err_r);
  const V err_c = rounding_bound<Ops>(t.c_hi, t.s_hi, lead, cross_rh, err_r);
  Probe::template record<Ops>(red.kbits, sin_a, err_s, cos_a, err_c);
  V sin_r, cos_r;
  typename Ops::M ok = Ops::mask_and(round_if_certain<Ops>(sin_a, err_s, &sin_r),
                                     round_if_certain<Ops>(cos_a, err_c, &cos_r));
  if constexpr (!kShort) ok = Ops::mask_and(ok, in_range);

  // 6. Quadrant and sign.
  apply_quadrant<Ops, kShort>(red.kbits, sin_r, cos_r, x, s, c);
  return Ops::movemask(ok);
}

}  // namespace fourier_math

#endif  // FOURIER_SINCOS_TIER2_H
