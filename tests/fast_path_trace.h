// The fast path's double-double results before their final rounding, for
// measuring its error against MPFR.
//
// sincos_fast is compiled here over TracingOps: the scalar operations plus a
// record of what round_checked sees. Nothing in the arithmetic changes (every
// operation is ScalarOps's), so the traced call returns the same bits and the
// same mask as sincos_fast<ScalarOps>.
//
// What is recorded relies on the shape of round_checked: its last two
// additions before the comparison are lo + err and hi + (lo + err), in that
// order. trace_fast_path checks that the pair it read back is consistent with
// the returned values and reports failure if the kernel's shape has changed.
#ifndef FOURIER_TESTS_FAST_PATH_TRACE_H
#define FOURIER_TESTS_FAST_PATH_TRACE_H

#include <cstdint>

#include "math/simd_scalar.h"
#include "math/sincos_fast.h"

namespace fast_path_trace {

// One rounded value of the fast path: hi + lo with the error bound err that
// its rounding test used.
struct Rounded {
  double hi, lo, err;
};

struct TracingOps : fourier_math::ScalarOps {
  struct Tape {
    double add_a[2], add_b[2];  // the last two additions, newest at [1]
    std::uint64_t kbits;        // bits of |x|/u + 1.5 2^52: k in the low bits
    Rounded rounded[2];         // sin and cos of the reduced angle, in call order
    int rounds;
    bool shape_broken;          // a comparison did not follow lo + err, hi + (lo + err)
  };
  static inline thread_local Tape tape;

  static FOURIER_INLINE V add(V a, V b) {
    tape.add_a[0] = tape.add_a[1];
    tape.add_b[0] = tape.add_b[1];
    tape.add_a[1] = a;
    tape.add_b[1] = b;
    return ScalarOps::add(a, b);
  }
  static FOURIER_INLINE U bits(V a) {
    tape.kbits = ScalarOps::bits(a);
    return tape.kbits;
  }
  static FOURIER_INLINE V eq(V a, V b) {
    // b is up = hi + (lo + err): the newest addition, whose right operand is
    // the one before it.
    const bool shape = b == tape.add_a[1] + tape.add_b[1] && tape.add_b[1] == tape.add_a[0] + tape.add_b[0];
    if (tape.rounds < 2) tape.rounded[tape.rounds] = Rounded{tape.add_a[1], tape.add_a[0], tape.add_b[0]};
    if (!shape) tape.shape_broken = true;
    ++tape.rounds;
    return ScalarOps::eq(a, b);
  }
};

struct Trace {
  double sin, cos;  // what sincos_fast returned
  bool ok;          // its mask: both final
  std::uint64_t k;  // the reduction's multiple of pi/1024 (0: r = |x| exactly)
  Rounded s, c;     // sin x and cos x as hi + lo, signs and quadrant applied
};

// Runs the fast path on x; false if the record does not fit the returned
// values (the kernel no longer has the shape described above).
inline bool trace_fast_path(double x, Trace* out) {
  TracingOps::tape = TracingOps::Tape{};
  out->ok = fourier_math::sincos_fast<TracingOps>(x, &out->sin, &out->cos) != 0;
  const TracingOps::Tape& t = TracingOps::tape;
  if (t.rounds != 2 || t.shape_broken) return false;
  // sin x = (sa, ca, -sa, -ca)[Q] and cos x = (ca, -sa, -ca, sa)[Q], Q bits 9
  // and 10 of k; then sin takes the sign of x.
  out->k = t.kbits & ((std::uint64_t{1} << 51) - 1);  // |x|/u + 1.5 2^52 has ulp 1
  const unsigned q = static_cast<unsigned>(t.kbits >> 9) & 3;
  const Rounded sa = t.rounded[0], ca = t.rounded[1];
  auto neg = [](Rounded r) { return Rounded{-r.hi, -r.lo, r.err}; };
  const Rounded s_table[4] = {sa, ca, neg(sa), neg(ca)};
  const Rounded c_table[4] = {ca, neg(sa), neg(ca), sa};
  out->s = s_table[q];
  out->c = c_table[q];
  if (x < 0) out->s = neg(out->s);
  // When both are final, hi + lo rounds to the returned value (it lies
  // between hi + (lo - err) and hi + (lo + err), which round alike).
  if (out->ok && (out->s.hi + out->s.lo != out->sin || out->c.hi + out->c.lo != out->cos)) return false;
  return true;
}

}  // namespace fast_path_trace

#endif  // FOURIER_TESTS_FAST_PATH_TRACE_H
