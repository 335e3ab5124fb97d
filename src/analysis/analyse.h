// The harmonic analysis, written once over a vector-operations layer: each
// lane carries one harmonic and walks the samples in order, so every lane
// performs exactly the scalar sequence of roundings
//
//   w = i * 6.28
//   x = (j * w) / N                     for j = 0, 1, ..., N - 1
//   s = sin(x) * samples[j] + s         c = cos(x) * samples[j] + c
//   sines[i] = (s * 2) / N              cosines[i] = (2 * c) / N
//   amplitudes[i] = sqrt(sines[i]^2 + cosines[i]^2)
//
// with s and c starting at +0. Sine and cosine are correctly rounded, so the
// lane count and instruction set cannot change a bit of the result.
#ifndef FOURIER_ANALYSE_H
#define FOURIER_ANALYSE_H

#include <cstdint>

#include "math/compiler.h"
#include "math/sincos.h"

namespace fourier_analysis {

constexpr double kAnalysisConstant = 6.28;  // angular factor per harmonic
constexpr double kScale = 2.0;              // numerator of the 2/N scaling

// Finishes the lanes of (s, c) that the fast path left open (bit clear in
// done) with the accurate path.
template <class Ops>
static __attribute__((noinline)) void finish_lanes(typename Ops::V x, int done, typename Ops::V* s,
                                            typename Ops::V* c) {
  double xs[Ops::kLanes], ss[Ops::kLanes], cs[Ops::kLanes];
  Ops::store(xs, x);
  Ops::store(ss, *s);
  Ops::store(cs, *c);
  for (int lane = 0; lane < Ops::kLanes; ++lane) {
    if (done & (1 << lane)) continue;
    fourier_math::SinCos r;
    fourier_math::sincos_accurate(xs[lane], &r);
    ss[lane] = r.sin;
    cs[lane] = r.cos;
  }
  *s = Ops::load(ss);
  *c = Ops::load(cs);
}

// Harmonics first ... first + Ops::kLanes - 1, all below the limit.
template <class Ops>
static FOURIER_INLINE void analyse_lanes(const double* samples, std::int32_t sample_count, double n,
                                  std::int32_t first, double* sines, double* cosines,
                                  double* amplitudes) {
  using V = typename Ops::V;
  double harmonic[Ops::kLanes];
  for (int lane = 0; lane < Ops::kLanes; ++lane) harmonic[lane] = first + lane;
  const V w = Ops::mul(Ops::load(harmonic), Ops::set(kAnalysisConstant));
  const V nv = Ops::set(n);
  constexpr int kAll = (1 << Ops::kLanes) - 1;

  V sum_s = Ops::set(0.0);
  V sum_c = Ops::set(0.0);
  for (std::int32_t j = 0; j < sample_count; ++j) {
    const V x = Ops::div(Ops::mul(Ops::set(static_cast<double>(j)), w), nv);
    V s, c;
    const int done = fourier_math::sincos_fast<Ops>(x, &s, &c);
    if (__builtin_expect(done != kAll, 0)) finish_lanes<Ops>(x, done, &s, &c);
    const V sample = Ops::set(samples[j]);
    sum_s = Ops::add(Ops::mul(s, sample), sum_s);
    sum_c = Ops::add(Ops::mul(c, sample), sum_c);
  }
  const V si = Ops::div(Ops::mul(sum_s, Ops::set(kScale)), nv);
  const V co = Ops::div(Ops::mul(Ops::set(kScale), sum_c), nv);
  Ops::store(sines + first, si);
  Ops::store(cosines + first, co);
  Ops::store(amplitudes + first, Ops::sqrt(Ops::add(Ops::mul(si, si), Ops::mul(co, co))));
}

// Harmonics first ... limit - 1 with Ops, the rest with the scalar lanes.
template <class Ops>
static FOURIER_INLINE void analyse_range(const double* samples, std::int32_t sample_count,
                                  std::int32_t first, std::int32_t limit, double* sines,
                                  double* cosines, double* amplitudes) {
  const double n = static_cast<double>(sample_count);
  std::int32_t i = first;
  for (; limit - i >= Ops::kLanes; i += Ops::kLanes)
    analyse_lanes<Ops>(samples, sample_count, n, i, sines, cosines, amplitudes);
  for (; i < limit; ++i)
    analyse_lanes<fourier_math::ScalarOps>(samples, sample_count, n, i, sines, cosines,
                                           amplitudes);
}

}  // namespace fourier_analysis

#endif  // FOURIER_ANALYSE_H
