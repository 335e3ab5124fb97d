// The analysis loop and the kernel's fast path on AVX2 lanes, compiled with
// -mavx2 -mfma like the library's AVX2 variant; call only when the CPU has both.
#include "avx2_lanes.h"

#include "analysis/analyse.h"
#include "math/simd_avx2.h"
#include "math/sincos_fast.h"
#include "math/sincos_lean.h"

namespace avx2_lanes {

void analyse_range_avx2(const double* samples, std::int32_t sample_count, std::int32_t first,
                        std::int32_t limit, double* sines, double* cosines, double* amplitudes) {
  fourier_analysis::analyse_range<fourier_math::Avx2Ops>(samples, sample_count, first, limit,
                                                         sines, cosines, amplitudes);
}

int sincos_fast_avx2(const double x[4], double s[4], double c[4]) {
  using Ops = fourier_math::Avx2Ops;
  Ops::V vs, vc;
  const int done = fourier_math::sincos_fast<Ops>(Ops::load(x), &vs, &vc);
  Ops::store(s, vs);
  Ops::store(c, vc);
  return done;
}

int sincos_lean_avx2(const double x[4], double s[4], double c[4]) {
  using Ops = fourier_math::Avx2Ops;
  Ops::V vs, vc;
  const int done = fourier_math::sincos_lean<Ops>(Ops::load(x), &vs, &vc);
  Ops::store(s, vs);
  Ops::store(c, vc);
  return done;
}

}  // namespace avx2_lanes
