// Correctly rounded sine and cosine of a double.
//
// sincos(x) gives sin x and cos x, each the double nearest to the exact value
// (ties cannot occur), for every double x: NaN for NaN and infinities,
// sin(-0) = -0. It needs no libm, no C runtime and no state, and gives the
// same bits on every platform.
#ifndef FOURIER_SINCOS_H
#define FOURIER_SINCOS_H

#include "math/compiler.h"
#include "math/simd_scalar.h"
#include "math/sincos_fast.h"

namespace fourier_math {

struct SinCos {
  double sin;
  double cos;
};

// The accurate path alone, for every double. Returns false if its own error
// bound does not settle the rounding of either result (no input is known to
// do that; the tests check the hardest known ones); *out then holds the
// nearest doubles to its approximations.
bool sincos_accurate(double x, SinCos* out);

static FOURIER_INLINE SinCos sincos(double x) {
  SinCos r;
  if (!sincos_fast<ScalarOps>(x, &r.sin, &r.cos)) sincos_accurate(x, &r);
  return r;
}

// The lanes of (s, c) that the fast path left open (bit clear in done),
// finished with the accurate path. Out of line and rarely called: a vector
// loop that calls it only on its cold branch keeps its sums and constants
// in registers.
template <class Ops>
static __attribute__((noinline)) void finish_lanes(typename Ops::V x, int done, typename Ops::V* s,
                                                   typename Ops::V* c) {
  double xs[Ops::kLanes], ss[Ops::kLanes], cs[Ops::kLanes];
  Ops::store(xs, x);
  Ops::store(ss, *s);
  Ops::store(cs, *c);
  for (int lane = 0; lane < Ops::kLanes; ++lane) {
    if (done & (1 << lane)) continue;
    SinCos r;
    sincos_accurate(xs[lane], &r);
    ss[lane] = r.sin;
    cs[lane] = r.cos;
  }
  *s = Ops::load(ss);
  *c = Ops::load(cs);
}

// The lanes of (s, c) that the first tier (sincos_lean.h) left open (bit
// clear in settled), 0 < x < 2^15: the fast path, then the accurate path for
// the lanes it leaves open too. Out of line and rarely called, like
// finish_lanes.
template <class Ops>
static __attribute__((noinline)) void finish_first_tier(typename Ops::V x, int settled,
                                                        typename Ops::V* s, typename Ops::V* c) {
  typename Ops::V fs, fc;
  const int fast = sincos_fast<Ops, Arguments::kShortNonNegative>(x, &fs, &fc);
  double ss[Ops::kLanes], cs[Ops::kLanes], fss[Ops::kLanes], fcs[Ops::kLanes];
  Ops::store(ss, *s);
  Ops::store(cs, *c);
  Ops::store(fss, fs);
  Ops::store(fcs, fc);
  for (int lane = 0; lane < Ops::kLanes; ++lane) {
    if (settled & (1 << lane)) continue;
    ss[lane] = fss[lane];
    cs[lane] = fcs[lane];
  }
  *s = Ops::load(ss);
  *c = Ops::load(cs);
  constexpr int kAll = (1 << Ops::kLanes) - 1;
  if ((settled | fast) != kAll) finish_lanes<Ops>(x, settled | fast, s, c);
}

// sincos over the lanes of x: every lane of *s and *c the correctly rounded
// sine and cosine of its lane of x, whatever the others hold. The fast path
// for all lanes, then the accurate path for the ones it left open; kArgs as
// for sincos_fast.
template <class Ops, Arguments kArgs = Arguments::kAny>
static FOURIER_INLINE void sincos_lanes(typename Ops::V x, typename Ops::V* s, typename Ops::V* c) {
  constexpr int kAll = (1 << Ops::kLanes) - 1;
  const int done = sincos_fast<Ops, kArgs>(x, s, c);
  if (__builtin_expect(done != kAll, 0)) finish_lanes<Ops>(x, done, s, c);
}

// The fast path on the Ops::kLanes doubles of x, into s and c; returns the
// mask of the lanes it settled. For tests that reach a variant's fast path
// through a function pointer.
template <class Ops>
static FOURIER_INLINE int sincos_fast_arrays(const double* x, double* s, double* c) {
  typename Ops::V vs, vc;
  const int done = sincos_fast<Ops>(Ops::load(x), &vs, &vc);
  Ops::store(s, vs);
  Ops::store(c, vc);
  return done;
}

}  // namespace fourier_math

#endif  // FOURIER_SINCOS_H
