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
