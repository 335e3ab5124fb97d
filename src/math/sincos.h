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
#include "math/sincos_tier2.h"

namespace fourier_math {

struct SinCos {
  double sin;
  double cos;
};

// Tier 3 alone, for every double. Returns false if its own error
// bound does not settle the rounding of either result (no input is known to
// do that; the tests check the hardest known ones); *out then holds the
// nearest doubles to its approximations.
bool sincos_tier3(double x, SinCos* out);

static FOURIER_INLINE SinCos sincos(double x) {
  SinCos r;
  if (!sincos_tier2<ScalarOps>(x, &r.sin, &r.cos)) sincos_tier3(x, &r);
  return r;
}

// The lanes of (s, c) that tier 2 left open (bit clear in done),
// finished with tier 3. Out of line and rarely called: a vector
// loop that calls it only on its cold branch keeps its sums and constants
// in registers.
template <class Ops>
static __attribute__((noinline)) void finish_tier2_lanes(typename Ops::V x, int done,
                                                         typename Ops::V* s, typename Ops::V* c) {
  double xs[Ops::kLanes], ss[Ops::kLanes], cs[Ops::kLanes];
  Ops::store(xs, x);
  Ops::store(ss, *s);
  Ops::store(cs, *c);
  for (int lane = 0; lane < Ops::kLanes; ++lane) {
    if (done & (1 << lane)) continue;
    SinCos r;
    sincos_tier3(xs[lane], &r);
    ss[lane] = r.sin;
    cs[lane] = r.cos;
  }
  *s = Ops::load(ss);
  *c = Ops::load(cs);
}

// The lanes of (s, c) that tier 1 (sincos_tier1.h) left open (bit
// clear in settled), 0 < x < bounds::kShortLimit: tier 2, then tier 3 for
// the lanes it leaves open too. Out of line and rarely called, like
// finish_tier2_lanes.
template <class Ops>
static __attribute__((noinline)) void finish_tier1_lanes(typename Ops::V x, int settled,
                                                         typename Ops::V* s, typename Ops::V* c) {
  typename Ops::V fs, fc;
  const int tier2_settled = sincos_tier2<Ops, Arguments::kShortNonNegative>(x, &fs, &fc);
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
  if ((settled | tier2_settled) != kAll) finish_tier2_lanes<Ops>(x, settled | tier2_settled, s, c);
}

// sincos over the lanes of x: every lane of *s and *c the correctly rounded
// sine and cosine of its lane of x, whatever the others hold. Tier 2
// for all lanes, then tier 3 for the ones it left open; kArgs as
// for sincos_tier2.
template <class Ops, Arguments kArgs = Arguments::kAny>
static FOURIER_INLINE void sincos_lanes(typename Ops::V x, typename Ops::V* s, typename Ops::V* c) {
  constexpr int kAll = (1 << Ops::kLanes) - 1;
  const int done = sincos_tier2<Ops, kArgs>(x, s, c);
  if (__builtin_expect(done != kAll, 0)) finish_tier2_lanes<Ops>(x, done, s, c);
}

// Tier 2 on the Ops::kLanes doubles of x, into s and c; returns the
// mask of the lanes it settled. For tests that reach a variant's tier 2
// through a function pointer.
template <class Ops>
static FOURIER_INLINE int sincos_tier2_arrays(const double* x, double* s, double* c) {
  typename Ops::V vs, vc;
  const int done = sincos_tier2<Ops>(Ops::load(x), &vs, &vc);
  Ops::store(s, vs);
  Ops::store(c, vc);
  return done;
}

}  // namespace fourier_math

#endif  // FOURIER_SINCOS_H
