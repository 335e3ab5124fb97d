// Tier 3 of the correctly rounded sine and cosine: exact integer
// arithmetic in 224-bit fixed point, for every double.
//
// Algorithm, for |x| >= 2^-27 and finite:
//  1. Reduction (Payne and Hanek). |x| = M 2^E with M a 53-bit integer;
//     multiplying M by the 375-odd bits of 2/pi that can matter gives
//     |x| 2/pi = 4n + q + f, 0 <= f < 1, with f known to 256 bits (error
//     below 2^-255). If f >= 1/2 the quadrant q is raised by one and
//     f := 1 - f (the angle is then negative).
//  2. theta = f pi/2 in fixed point with 224 fraction bits, 0 <= theta <=
//     pi/4, error below 4 units of 2^-224.
//  3. sin theta = theta (c1 - t (c3 - t (c5 - ...))) and
//     cos theta = c0 - t (c2 - t (c4 - ...)) with t = theta^2 and
//     cn = 1/n! (truncated, computed at compile time; the error of cn is
//     below 2 units), to the term in theta^50: the omitted terms are below
//     2^-240. Every Horner intermediate lies in [0, 1]: each step subtracts
//     less than it started from, since t cn+2 < cn. Each step truncates by
//     at most 1 unit and scales the earlier errors by t <= 0.62.
//  4. Both results have an absolute error below bounds::kTier3ErrorUnits
//     = 32 units of 2^-224 = 2^-219 (check_bounds.py adds up 9.4 for the
//     sine and 7.9 for the cosine: theta, t, the Horner steps and their
//     constants). No double lies within 2^-61 of a nonzero multiple of pi/2
//     (bounds::kQuadrantDistanceMinimum; check_bounds.py finds the closest
//     in every binade, 2^-60.89), so theta >= 2^-61 unless |x| < pi/4, and
//     this is a relative error below 2^-155 (bounds::kTier3RelativeError).
//  5. Rounding: if value - 2^-219 and value + 2^-219 round to the same double,
//     that is the correctly rounded result. No double is known to need more
//     than 2^-122 here, so the test is expected to decide every input; a
//     failure is reported to the caller, never hidden.
// Below 2^-27, sin x rounds to x and cos x to 1 (x^3/6 and x^2/2 are under a
// quarter of an ulp); NaN and infinities give NaN.
#include "math/sincos.h"

#include <cstdint>

#include "math/sincos_bounds.h"
#include "math/sincos_tables.h"

namespace fourier_math {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// Fixed point: 8 little-endian 32-bit limbs, value = sum v[k] 2^(32(k-7)),
// limb 7 the integer part.
constexpr int kLimbs = 8;
struct Fixed {
  u32 v[kLimbs];
};

// a * b truncated to 224 fraction bits (error below 1 unit); a b < 2^32.
constexpr Fixed mul(const Fixed& a, const Fixed& b) {
  u32 p[2 * kLimbs] = {};
  for (int i = 0; i < kLimbs; ++i) {
    u64 carry = 0;
    for (int j = 0; j < kLimbs; ++j) {
      const u64 t = static_cast<u64>(a.v[i]) * b.v[j] + p[i + j] + carry;
      p[i + j] = static_cast<u32>(t);
      carry = t >> 32;
    }
    p[i + kLimbs] = static_cast<u32>(carry);
  }
  Fixed r{};
  for (int k = 0; k < kLimbs; ++k) r.v[k] = p[k + kLimbs - 1];
  return r;
}

// a / d truncated (error below 1 unit).
constexpr Fixed div_small(const Fixed& a, u32 d) {
  Fixed r{};
  u64 rem = 0;
  for (int k = kLimbs - 1; k >= 0; --k) {
    const u64 cur = (rem << 32) | a.v[k];
    r.v[k] = static_cast<u32>(cur / d);
    rem = cur % d;
  }
  return r;
}

// c - a, for 0 <= a <= c.
constexpr Fixed minus(const Fixed& c, const Fixed& a) {
  Fixed r{};
  u64 borrow = 0;
  for (int k = 0; k < kLimbs; ++k) {
    const u64 t = static_cast<u64>(c.v[k]) - a.v[k] - borrow;
    r.v[k] = static_cast<u32>(t);
    borrow = (t >> 63) & 1;
  }
  return r;
}

// a + delta or a - delta, delta a small count of units.
Fixed add_units(const Fixed& a, u32 delta, bool subtract) {
  Fixed r;
  u64 carry = delta;
  for (int k = 0; k < kLimbs; ++k) {
    const u64 t = subtract ? static_cast<u64>(a.v[k]) - carry : static_cast<u64>(a.v[k]) + carry;
    r.v[k] = static_cast<u32>(t);
    carry = subtract ? (t >> 63) & 1 : t >> 32;
  }
  return r;
}

// The Taylor series are kept to theta^50.
constexpr int kOrder = 50;

struct InverseFactorials {
  Fixed c[kOrder + 1];  // c[n] = 1/n!, truncated
};

constexpr InverseFactorials make_inverse_factorials() {
  InverseFactorials f{};
  f.c[0].v[kLimbs - 1] = 1;
  for (int n = 1; n <= kOrder; ++n) f.c[n] = div_small(f.c[n - 1], static_cast<u32>(n));
  return f;
}
constexpr InverseFactorials kInvFact = make_inverse_factorials();

// sum_k (-t)^k c[first + 2k] by Horner's rule, for k up to the order.
Fixed alternating_series(const Fixed& t, int first) {
  int n = first;
  while (n + 2 <= kOrder) n += 2;
  Fixed acc = kInvFact.c[n];
  for (n -= 2; n >= first; n -= 2) acc = minus(kInvFact.c[n], mul(t, acc));
  return acc;
}

int top_bit(const Fixed& a) {
  for (int k = kLimbs - 1; k >= 0; --k) {
    if (a.v[k] != 0) return 32 * k + 31 - __builtin_clz(a.v[k]);
  }
  return -1;
}

// Bits pos ... pos + 63 of a (pos >= 0).
u64 window(const Fixed& a, int pos) {
  u64 w = 0;
  for (int i = 0; i < 64; i += 32) {
    const int p = pos + i;
    const int k = p / 32, s = p % 32;
    u64 part = 0;
    if (k < kLimbs) part = a.v[k] >> s;
    if (s != 0 && k + 1 < kLimbs) part |= static_cast<u64>(a.v[k + 1]) << (32 - s);
    w |= (part & 0xFFFFFFFFu) << i;
  }
  return w;
}

bool any_below(const Fixed& a, int pos) {
  for (int k = 0; k < kLimbs && 32 * k < pos; ++k) {
    const int bits = pos - 32 * k;
    const u32 mask = bits >= 32 ? 0xFFFFFFFFu : (u32{1} << bits) - 1;
    if (a.v[k] & mask) return true;
  }
  return false;
}

// The double nearest to a (ties to even), for 2^-160 <= a < 2. Inlined: on
// 32-bit x86 a double returned from a call travels through the x87 st(0)
// register, and the module keeps the x87 unit out of its code.
FOURIER_INLINE double to_double(const Fixed& a) {
  const int top = top_bit(a);
  const int low = top - 63;
  const u64 w = window(a, low);
  u64 mant = w >> 11;
  const bool round = (w >> 10) & 1;
  const bool sticky = (w & 0x3FF) != 0 || any_below(a, low);
  int exponent = top - 224;  // a = mant 2^(exponent - 52)
  if (round && (sticky || (mant & 1))) {
    if (++mant == (u64{1} << 53)) {
      mant >>= 1;
      ++exponent;
    }
  }
  const u64 bits = (static_cast<u64>(exponent + 1023) << 52) | (mant & ((u64{1} << 52) - 1));
  double d;
  __builtin_memcpy(&d, &bits, sizeof d);
  return d;
}

// The correctly rounded double of a value known to lie within err units of a;
// false when the interval holds a rounding boundary.
bool round_certain(const Fixed& a, u32 err, double* out) {
  if (top_bit(a) < 64 + 1) {  // below 2^-159: not a sine or cosine of a double
    *out = 0.0;
    return false;
  }
  const double lo = to_double(add_units(a, err, true));
  const double hi = to_double(add_units(a, err, false));
  *out = lo;
  return lo == hi;
}

// Step 1's fixed point: x 2/pi is computed in units of 2^-kFractionBits.
constexpr int kFractionBits = 256;
constexpr int kMantissaBits = 53;
// |x| = m 2^e with m the 53-bit integer: e = biased exponent - kExponentShift.
constexpr int kExponentShift = 1023 + kMantissaBits - 1;
// Word i of 2/pi (2/pi = sum w[i] 2^(-32(i+1))) enters x 2/pi 2^256 with the
// weight m 2^(s_i), s_i = e + kFractionBits - 32 - 32 i.
// Words with s_i >= kFractionBits + 2 add multiples of 4 (whole turns) and
// are skipped: those with 32 i <= e - kSkipOffset.
constexpr int kSkipOffset = 2 + 32;
// Words with s_i < -(kMantissaBits + kGuardBits) are left out: all of them
// together, times m < 2^53, stay below 2^-kGuardBits units. The last word kept,
// i_hi, is the largest with 32 (i + 1) < e + kKeepOffset.
constexpr int kGuardBits = 32;
constexpr int kKeepOffset = kFractionBits + kMantissaBits + kGuardBits;

struct WordRange {
  int lo, hi;  // the words i_lo ... i_hi of kTwoOverPi that matter
};

constexpr WordRange word_range(int e) {
  return {e >= kSkipOffset ? (e - kSkipOffset) / 32 + 1 : 0, (e + kKeepOffset + 31) / 32 - 1};
}

// The exponents e of the doubles that reach step 1: from 2^-27 up.
constexpr int kMinExponent = -27 - (kMantissaBits - 1);
constexpr int kMaxExponent = 2046 - kExponentShift;

// The most words any of them needs.
constexpr int max_words() {
  int most = 0;
  for (int e = kMinExponent; e <= kMaxExponent; ++e) {
    const WordRange r = word_range(e);
    if (r.hi - r.lo + 1 > most) most = r.hi - r.lo + 1;
  }
  return most;
}
constexpr int kMaxWords = max_words();
static_assert(word_range(kMaxExponent).hi < sizeof kTwoOverPi / sizeof kTwoOverPi[0],
              "kTwoOverPi is too short for the largest doubles");

// Step 1: the quadrant q (mod 4) and f in 2^-256 units (8 limbs), for a
// finite x >= 2^-27.
u32 reduce_quadrant(double x, u32 f[8]) {
  u64 bits;
  __builtin_memcpy(&bits, &x, sizeof bits);
  const int e = static_cast<int>((bits >> 52) & 0x7FF) - kExponentShift;
  const u64 m = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);

  // x 2/pi 2^256 = m sum_i w[i] 2^(s_i), s_i = e + 224 - 32 i, over the
  // words that matter.
  const WordRange range = word_range(e);
  const int i_lo = range.lo, i_hi = range.hi;
  const int n = i_hi - i_lo + 1;
  u32 w[kMaxWords];
  for (int k = 0; k < n; ++k) w[k] = kTwoOverPi[i_hi - k];

  // prod = m * W, little-endian, n + 2 limbs (m has two).
  u32 prod[kMaxWords + 2] = {};
  const u32 mw[2] = {static_cast<u32>(m), static_cast<u32>(m >> 32)};
  for (int i = 0; i < 2; ++i) {
    u64 carry = 0;
    for (int k = 0; k < n; ++k) {
      const u64 t = static_cast<u64>(mw[i]) * w[k] + prod[i + k] + carry;
      prod[i + k] = static_cast<u32>(t);
      carry = t >> 32;
    }
    prod[i + n] = static_cast<u32>(carry);
  }

  // x 2/pi 2^256 = prod 2^(s_hi), s_hi in [-116, -85]: shift right by -s_hi.
  const int shift = -(e + 224 - 32 * i_hi);
  u32 z[9];
  for (int k = 0; k < 9; ++k) {
    const int p = shift + 32 * k;
    const int limb = p / 32, s = p % 32;
    u64 part = limb < n + 2 ? prod[limb] >> s : 0;
    if (s != 0 && limb + 1 < n + 2) part |= static_cast<u64>(prod[limb + 1]) << (32 - s);
    z[k] = static_cast<u32>(part);
  }
  for (int k = 0; k < 8; ++k) f[k] = z[k];
  return z[8] & 3;
}

}  // namespace

bool sincos_tier3(double x, SinCos* out) {
  u64 bits;
  __builtin_memcpy(&bits, &x, sizeof bits);
  const u64 abs_bits = bits & ~(u64{1} << 63);
  const bool negative = bits >> 63;
  if (abs_bits >= 0x7FF0000000000000u) {  // NaN or an infinity
    out->sin = out->cos = x - x;
    return true;
  }
  if (abs_bits < 0x3E40000000000000u) {  // |x| < 2^-27
    out->sin = x;
    out->cos = 1.0;
    return true;
  }
  double ax;
  __builtin_memcpy(&ax, &abs_bits, sizeof ax);

  u32 f[8];
  u32 q = reduce_quadrant(ax, f);
  const bool angle_negative = f[7] >> 31;  // f >= 1/2: use f - 1
  if (angle_negative) {
    q = (q + 1) & 3;
    u64 borrow = 0;  // f := 2^256 - f
    for (int k = 0; k < 8; ++k) {
      const u64 t = 0 - static_cast<u64>(f[k]) - borrow;
      f[k] = static_cast<u32>(t);
      borrow = (t >> 63) & 1;
    }
  }

  // Step 2: keep the top 224 of the 256 fraction bits.
  Fixed frac{};
  for (int k = 0; k < 7; ++k) frac.v[k] = f[k + 1];
  Fixed half_pi;
  for (int k = 0; k < kLimbs; ++k) half_pi.v[k] = kHalfPiFixed[k];
  const Fixed theta = mul(frac, half_pi);
  const Fixed t = mul(theta, theta);
  const Fixed sin_t = mul(theta, alternating_series(t, 1));
  const Fixed cos_t = alternating_series(t, 0);

  // sin(q pi/2 + a) = (sin a, cos a, -sin a, -cos a)[q],
  // cos(q pi/2 + a) = (cos a, -sin a, -cos a, sin a)[q], a = +-theta.
  constexpr u32 kErrUnits = bounds::kTier3ErrorUnits;
  double sin_mag, cos_mag;
  const bool ok_s = round_certain((q & 1) ? cos_t : sin_t, kErrUnits, &sin_mag);
  const bool ok_c = round_certain((q & 1) ? sin_t : cos_t, kErrUnits, &cos_mag);
  const bool sin_a_negative = angle_negative && !(q & 1);
  const bool sin_neg = ((q & 2) != 0) != sin_a_negative;
  const bool cos_a_sin_negative = angle_negative && (q & 1);
  const bool cos_neg = (q == 1 || q == 2) != cos_a_sin_negative;
  out->sin = (sin_neg != negative) ? -sin_mag : sin_mag;
  out->cos = cos_neg ? -cos_mag : cos_mag;
  return ok_s && ok_c;
}

}  // namespace fourier_math
