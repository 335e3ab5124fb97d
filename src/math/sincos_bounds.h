// The error bounds of the sine/cosine kernel, each written once. The
// rounding tests of tiers 1 and 2 and tier 3 use them, the tests measure
// against them, and check_bounds.py (beside this file) re-adds the error
// budget behind each one from its parts and fails when a bound here does not
// cover it. Every value is a literal, so that the script reads it as written.
//
// Units: u = pi/1024, the reduction unit of tiers 1 and 2; a unit of tier
// 3's fixed point is 2^-224.
#ifndef FOURIER_SINCOS_BOUNDS_H
#define FOURIER_SINCOS_BOUNDS_H

namespace fourier_math {
namespace bounds {

// The short range, 0 <= |x| < kShortLimit: tier 1's domain, and where tier 2
// may reduce with the four-part constants kShortUnit1..4 (k < 2^27, each
// product exact; gen_tables.py sizes them from this limit). Every angle of
// a harmonic below kShortLimit / 6.28 (41,743) lies in it.
constexpr double kShortLimit = 0x1p18;

// Tier 2, step 1: |r| = ||x| - k u| <= kReducedMax u, k the rounding of
// |x|/u as computed (|x| < 2^35).
constexpr double kReducedMax = 0.5017;

// Tiers 1 and 2, step 1: for k != 0, |r| = ||x| - k u| >= kReducedMinimum for
// every double |x| < 2^35. check_bounds.py finds the closest double to a
// nonzero multiple of u in every binade (continued fractions): 2^-69.49, at
// x = 0x1.6c6cbc45dc8dep-4 (the same below kShortLimit). So no intermediate of the
// polynomials or of the combination is subnormal, and every rounding there
// is relative.
constexpr double kReducedMinimum = 0x1p-70;

// Tier 2, step 1: |rh + rl - (|x| - k u)| for k != 0 (for k = 0 the
// reduced argument is |x| exactly), by reduction.
constexpr double kReduceShortError = 0x1p-115;  // |x| < kShortLimit, plain arithmetic
constexpr double kReduceLongError = 0x1p-113;   // |x| < 2^35, plain arithmetic
constexpr double kReduceFusedError = 0x1p-115;  // |x| < 2^35, fused multiply-adds
// The largest of the three.
constexpr double kReductionError = 0x1p-113;

// Tier 2, step 5: e_r, the reduction's share of the bound E for k != 0.
// An error d in r moves sin(m u + r) and cos(m u + r) by at most |d|; twice
// kReductionError also covers the table's and the polynomials' slopes.
constexpr double kReducedArgumentError = 0x1p-112;

// Tier 2, steps 2 to 4: e_c, the error of a combination hi + lo against
// the exact value for the computed r, is at most
//   kLeadError a_hi + kCrossError b_hi |rh|,
// where a = a_hi + a_lo is the table value the result starts from (S for the
// sine, C for the cosine) and b the other one (the one multiplying sin r).
// The rounding test's own roundings are included.
constexpr double kLeadError = 0x1.cp-70;  // 7 * 2^-72
constexpr double kCrossError = 0x1p-70;   // 4 * 2^-72

// e_c relative to the result, at worst over the table rows and |r| <=
// kReducedMax u (row 1 of the sine with r near -u/2, row 511 of the cosine
// with r near u/2): 2^-67.8.
constexpr double kCombineRelativeError = 0x1.26p-68;

// Tier 2 declines every argument whose exact sine or cosine f lies
// within kDeclineMargin |f| (at least 2^-22 ulp) of a midpoint between two
// doubles: E exceeds the error of hi + lo and the rounding test's own
// roundings by at least that much. So a search for hard-to-round arguments
// that measures only the declined ones misses none that close to a midpoint.
constexpr double kDeclineMargin = 0x1p-74;

// Tier 1 (sincos_tier1.h), 0 < x < kShortLimit: |r| = |x - k u| <= kTier1ReducedMax u.
constexpr double kTier1ReducedMax = 0.5000001;

// Tier 1: the constant absolute bound E of its rounding test. It covers
// the whole budget of sin(m u + r) and cos(m u + r) as hi + lo (|S|, |C| <=
// 1), the test's own roundings included: 2^-69.8 fused, 2^-69.7 plain.
constexpr double kTier1Error = 0x1p-69;

// Tier 3: sin and cos of the reduced angle in fixed point with 224
// fraction bits, within kTier3ErrorUnits units of 2^-224 (2^-219).
constexpr int kTier3ErrorUnits = 32;

// Tier 3: no finite double lies within kQuadrantDistanceMinimum of a
// nonzero multiple of pi/2 (check_bounds.py, every binade: the closest is
// 2^-60.89, at x = 0x1.6ac5b262ca1ffp+849; below 2^35, 2^-60.49 at
// x = 0x1.6c6cbc45dc8dep+5). The reduced angle is therefore at least 2^-61
// (or |x| >= 2^-27 itself), and the absolute bound above is a relative one
// below kTier3RelativeError.
constexpr double kQuadrantDistanceMinimum = 0x1p-61;
constexpr double kTier3RelativeError = 0x1p-155;

}  // namespace bounds
}  // namespace fourier_math

#endif  // FOURIER_SINCOS_BOUNDS_H
