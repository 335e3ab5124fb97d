// Tier 2's double-double results before their final rounding, with
// the error bounds its rounding test uses, for measuring its error against
// MPFR. The kernel hands them to a probe (its Probe template parameter); the
// call itself is the same, bit for bit, as sincos_tier2<Ops> for the one-lane
// Ops it is given (ScalarOps, or scalar_fma::Ops for the fused arithmetic).
#ifndef FOURIER_TESTS_TIER_TRACE_H
#define FOURIER_TESTS_TIER_TRACE_H

#include <cstdint>

#include "math/simd_scalar.h"
#include "math/sincos_tier2.h"
#include "math/sincos_tier1.h"

namespace tier_trace {

// One value of tier 2: hi + lo with the error bound err that its
// rounding test used.
struct Rounded {
  double hi, lo, err;
};

struct Probe {
  struct Record {
    std::uint64_t kbits;   // bits of |x|/u + 1.5 2^52: k in the low bits
    Rounded sin_a, cos_a;  // sin and cos of the angle m u + r
  };
  static inline thread_local Record last;

  template <class Ops>
  static void record(typename Ops::U kbits, fourier_math::DD<Ops> sin_a, typename Ops::V err_s,
                     fourier_math::DD<Ops> cos_a, typename Ops::V err_c) {
    last = Record{kbits, Rounded{sin_a.hi, sin_a.lo, err_s}, Rounded{cos_a.hi, cos_a.lo, err_c}};
  }
};

struct Trace {
  double sin, cos;  // what sincos_tier2 returned
  bool ok;          // its mask: both final
  std::uint64_t k;  // the reduction's multiple of pi/1024 (0: r = |x| exactly)
  Rounded s, c;     // sin x and cos x as hi + lo, signs and quadrant applied
};

// Runs tier 2 on x (|x| < 2^35); false if the record does not fit the
// returned values.
template <class Ops = fourier_math::ScalarOps>
inline bool trace_tier2(double x, Trace* out) {
  out->ok = fourier_math::sincos_tier2<Ops, fourier_math::Arguments::kAny, Probe>(x, &out->sin,
                                                                                  &out->cos) != 0;
  const Probe::Record& t = Probe::last;
  // sin x = (sa, ca, -sa, -ca)[Q] and cos x = (ca, -sa, -ca, sa)[Q], Q bits 9
  // and 10 of k; then sin takes the sign of x.
  out->k = t.kbits & ((std::uint64_t{1} << 51) - 1);  // |x|/u + 1.5 2^52 has ulp 1
  const unsigned q = static_cast<unsigned>(t.kbits >> 9) & 3;
  auto neg = [](Rounded r) { return Rounded{-r.hi, -r.lo, r.err}; };
  const Rounded s_table[4] = {t.sin_a, t.cos_a, neg(t.sin_a), neg(t.cos_a)};
  const Rounded c_table[4] = {t.cos_a, neg(t.sin_a), neg(t.cos_a), t.sin_a};
  out->s = s_table[q];
  out->c = c_table[q];
  if (x < 0) out->s = neg(out->s);
  // When both are final, hi + lo rounds to the returned value.
  if (out->ok && (out->s.hi + out->s.lo != out->sin || out->c.hi + out->c.lo != out->cos))
    return false;
  return true;
}

// The same for tier 1 (0 < x < bounds::kShortLimit): its row, m = k mod 2048, carries the
// sign, so the record holds sin x and cos x themselves.
template <class Ops = fourier_math::ScalarOps>
inline bool trace_tier1(double x, Trace* out) {
  out->ok = fourier_math::sincos_tier1<Ops, Probe>(x, &out->sin, &out->cos) != 0;
  const Probe::Record& t = Probe::last;
  out->k = t.kbits & ((std::uint64_t{1} << 51) - 1);
  out->s = t.sin_a;
  out->c = t.cos_a;
  return !out->ok || (out->s.hi + out->s.lo == out->sin && out->c.hi + out->c.lo == out->cos);
}

}  // namespace tier_trace

#endif  // FOURIER_TESTS_TIER_TRACE_H
