// ScalarOps with fused multiply-adds: the kernel's arithmetic as the AVX2
// lanes do it, one lane at a time and on any machine (std::fma is correctly
// rounded, in hardware or not).
#ifndef FOURIER_TESTS_SCALAR_FMA_OPS_H
#define FOURIER_TESTS_SCALAR_FMA_OPS_H

#include <cmath>

#include "math/simd_scalar.h"

namespace scalar_fma {

struct Ops : fourier_math::ScalarOps {
  static constexpr bool kHasFma = true;
  static V mul_add(V a, V b, V c) { return std::fma(a, b, c); }
  static V neg_mul_add(V a, V b, V c) { return std::fma(-a, b, c); }
  static V fms(V a, V b, V c) { return std::fma(a, b, -c); }
};

}  // namespace scalar_fma

#endif  // FOURIER_TESTS_SCALAR_FMA_OPS_H
