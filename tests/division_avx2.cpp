// divide_by_count over the AVX2 lanes (built with -mavx2 -mfma).
#include "division_lanes.h"
#include "math/divide_by_count.h"
#include "math/simd_avx2.h"

namespace division_lanes {

void avx2(const double* a, const double* n, double* x) {
  using Ops = fourier_math::Avx2Ops;
  const fourier_math::CountDivisor<Ops> divisor = fourier_math::count_divisor<Ops>(Ops::load(n));
  Ops::store(x, fourier_math::divide_by_count<Ops>(Ops::load(a), divisor));
}

}  // namespace division_lanes
