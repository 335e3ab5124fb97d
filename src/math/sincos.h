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

}  // namespace fourier_math

#endif  // FOURIER_SINCOS_H
