// The harmonic analysis, written once over a vector-operations layer: each
// lane carries one harmonic and walks the samples in order, or, for the
// last few harmonics of a range, the lanes carry consecutive samples of one
// harmonic and its sums take the products one sample after the other
// (sum_across_samples.h). Either way every harmonic gets exactly the scalar
// sequence of roundings
//
//   w = i * 6.28
//   x = (j * w) / N                     for j = 0, 1, ..., N - 1
//   s = sin(x) * samples[j] + s         c = cos(x) * samples[j] + c
//   sines[i] = (s * 2) / N              cosines[i] = (2 * c) / N
//   amplitudes[i] = sqrt(sines[i]^2 + cosines[i]^2)
//
// with s and c starting at +0. Sine and cosine are correctly rounded, so
// neither the lane count, the instruction set nor the way the lanes are
// filled can change a bit of the result.
#ifndef FOURIER_ANALYSE_H
#define FOURIER_ANALYSE_H

#include <cstdint>

#include "math/compiler.h"
#include "analysis/sum_across_samples.h"
#include "analysis/sum_blocked.h"
#include "math/sincos.h"

namespace fourier_analysis {

constexpr double kAnalysisConstant = 6.28;  // angular factor per harmonic
constexpr double kScale = 2.0;              // numerator of the 2/N scaling

// Every NaN output is stored as this one pattern, the default quiet NaN with
// the sign bit clear, whatever sign and payload the arithmetic gave it (x86
// makes negative NaNs, RISC-V positive ones; x86 and Arm pass a NaN sample's
// payload on, and which operand's depends on the instruction set).
constexpr std::uint64_t kNaNBits = 0x7FF8000000000000;

// v with each NaN lane replaced by kNaNBits. The comparison of v with itself
// is a quiet one: it raises no flag for a quiet NaN, and the arithmetic before
// it makes only quiet NaNs, so the call raises the flags its arithmetic
// raises and no other.
template <class Ops>
static FOURIER_INLINE typename Ops::V one_nan(typename Ops::V v) {
  return Ops::select(Ops::eq(v, v), v, Ops::from_bits(Ops::u_set(kNaNBits)));
}

// Samples whose sines and cosines are computed side by side: independent
// chains for the core to overlap.
constexpr int kDefaultChains = 4;

// Vectors the SSE2 and AVX2 variants run in lockstep through tier 1's
// blocks and through the harmonics past its range
// (bench/whatif.h): two on x86-64, where two ran about 1.1 times as fast as
// one and 1.02 (AVX2) or 1.06 (SSE2) times as fast as three or four; one on
// 32-bit x86, whose eight vector registers hold one evaluation's values (the
// 32-bit DLL under Wine ran about 1.05 times as fast with one as with two).
#if defined(__x86_64__)
constexpr int kLockstepVectors = 2;
#else
constexpr int kLockstepVectors = 1;
#endif
// The same for the AVX-512 variant (bench/whatif_avx512.cpp): two on
// x86-64, where one ran within 2 % of two at the shapes below 2^15 and 7 %
// slower at (16, 4097), three 8-10 % slower everywhere (at two, stage B keeps
// all but three of its constants in the 32 registers); one on 32-bit x86,
// with its eight.
#if defined(__x86_64__)
constexpr int kAvx512LockstepVectors = 2;
#else
constexpr int kAvx512LockstepVectors = 1;
#endif

// Where at most this many harmonics remain, the variant runs them across
// the samples (sum_across_samples.h) rather than one harmonic a lane.
// bench/crossover.py times every tail of R = 1 ... 33 harmonics both ways
// at N = 4096 and 10^5: a tail in one vector of Narrow's K lanes costs
// about K / R times a full vector's terms, across the samples 1.2 to 1.4
// times (the serial additions and the zipping). On an AMD EPYC (Zen 4,
// one core, best of 3), at N = 10^5 and both counts alike, across won at
// every tail up to R = 6 of AVX-512's 8 lanes (1.10 ns per term against
// 1.20; at R = 7, 1.17 against 0.98), up to 3 of AVX2's 4 (1.79 against
// 2.09; at R = 4, 1.69 against 1.61) and at R = 1 alone of SSE2's 2 (5.56
// against 10.3; at R = 2, 5.23 against 5.12). The scalar variant has no
// lane to fill. wasm128 runs SSE2's instructions on two lanes and takes
// SSE2's crossover; its module built with 1 and with 0 here, timed under
// node 20 by bench/wasm_bench.mjs (shapes given, best of 3), ran
// (10^5, 2) at 7.65 against 12.3 ns per term and (10^5, 4) at 7.06 against
// 8.03, (4096, 1025) at 5.98 against 6.22.
constexpr int kScalarAcross = 0;
constexpr int kSse2Across = 1;
constexpr int kAvx2Across = 3;
constexpr int kAvx512Across = 6;
constexpr int kWasm128Across = 1;

// The sums over all samples for the harmonics whose w = i * 6.28 are the
// lanes of w, kChains samples at a time. The sums take sample j before
// sample j + 1, whatever the grouping.
template <class Ops, fourier_math::Arguments kArgs, int kChains>
static FOURIER_INLINE void sum_samples(const double* samples, std::int32_t sample_count,
                                       typename Ops::V w, typename Ops::V nv,
                                       typename Ops::V* sum_s, typename Ops::V* sum_c,
                                       fourier_math::Tier3Memo& memo) {
  using V = typename Ops::V;
  constexpr int kAll = (1 << Ops::kLanes) - 1;
  std::int32_t j = 0;
  for (; sample_count - j >= kChains; j += kChains) {
    V x[kChains], s[kChains], c[kChains];
    int done = kAll;
    int done_k[kChains];
    for (int k = 0; k < kChains; ++k) {
      x[k] = Ops::div(Ops::mul(Ops::set(static_cast<double>(j + k)), w), nv);
      done_k[k] = fourier_math::sincos_tier2<Ops, kArgs>(x[k], &s[k], &c[k]);
      done &= done_k[k];
    }
    // One test for all chains; the open lanes are finished out of line.
    if (__builtin_expect(done != kAll, 0)) {
      for (int k = 0; k < kChains; ++k)
        if (done_k[k] != kAll)
          fourier_math::finish_tier2_lanes<Ops>(x[k], done_k[k], &s[k], &c[k], memo);
    }
    for (int k = 0; k < kChains; ++k) {
      const V sample = Ops::set(samples[j + k]);
      *sum_s = Ops::add(Ops::mul(s[k], sample), *sum_s);
      *sum_c = Ops::add(Ops::mul(c[k], sample), *sum_c);
    }
  }
  for (; j < sample_count; ++j) {
    const V x = Ops::div(Ops::mul(Ops::set(static_cast<double>(j)), w), nv);
    V s, c;
    fourier_math::sincos_lanes<Ops, kArgs>(x, &s, &c, memo);
    const V sample = Ops::set(samples[j]);
    *sum_s = Ops::add(Ops::mul(s, sample), *sum_s);
    *sum_c = Ops::add(Ops::mul(c, sample), *sum_c);
  }
}

// Whether every angle of the harmonics up to `last` lies in tier 1's range,
// below bounds::kShortLimit = 2^18, where the kernel can skip its range
// checks: every angle (j w) / N with 0 <= j < N lies in [0, w], w = last *
// 6.28 (below 2^18 for the harmonics up to 41,742).
static FOURIER_INLINE bool angles_in_tier1_range(double last) {
  return last * kAnalysisConstant < fourier_math::bounds::kShortLimit;
}

// Harmonics first ... first + Ops::kLanes - 1 from their sums: the scaling
// and the amplitude, each NaN as kNaNBits; lanes at or past the limit are
// computed but not stored.
template <class Ops>
static FOURIER_INLINE void store_harmonics(typename Ops::V sum_s, typename Ops::V sum_c,
                                           typename Ops::V nv, double* sines, double* cosines,
                                           double* amplitudes, std::int32_t first,
                                           std::int32_t limit) {
  using V = typename Ops::V;
  const V si = one_nan<Ops>(Ops::div(Ops::mul(sum_s, Ops::set(kScale)), nv));
  const V co = one_nan<Ops>(Ops::div(Ops::mul(Ops::set(kScale), sum_c), nv));
  const V am = one_nan<Ops>(Ops::sqrt(Ops::add(Ops::mul(si, si), Ops::mul(co, co))));
  if (limit - first >= Ops::kLanes) {
    Ops::store(sines + first, si);
    Ops::store(cosines + first, co);
    Ops::store(amplitudes + first, am);
  } else {
    double out[3][Ops::kLanes];
    Ops::store(out[0], si);
    Ops::store(out[1], co);
    Ops::store(out[2], am);
    for (int lane = 0; lane < limit - first; ++lane) {
      sines[first + lane] = out[0][lane];
      cosines[first + lane] = out[1][lane];
      amplitudes[first + lane] = out[2][lane];
    }
  }
}

// Harmonics first ... first + Ops::kLanes - 1, one a lane; lanes at or past
// the limit are computed but not stored. kTier1: angles below 2^18 go
// through the tier 1 in blocks (sum_blocked.h); without it (kept for the
// benchmarks' comparison), through sincos_tier2 like the others.
template <class Ops, int kChains, bool kTier1>
static FOURIER_INLINE void analyse_lanes(const double* samples, double* sines, double* cosines,
                                         double* amplitudes, std::int32_t sample_count, double n,
                                         std::int32_t first, std::int32_t limit,
                                         fourier_math::Tier3Memo& memo) {
  using V = typename Ops::V;
  double harmonic[Ops::kLanes];
  for (int lane = 0; lane < Ops::kLanes; ++lane) harmonic[lane] = static_cast<double>(first) + lane;
  const V w = Ops::mul(Ops::load(harmonic), Ops::set(kAnalysisConstant));
  const V nv = Ops::set(n);

  V sum_s = Ops::set(0.0);
  V sum_c = Ops::set(0.0);
  if (angles_in_tier1_range(harmonic[Ops::kLanes - 1])) {
    if constexpr (kTier1) {
      sum_samples_blocked<Ops>(samples, sample_count, w, &sum_s, &sum_c, memo);
    } else {
      sum_samples<Ops, fourier_math::Arguments::kShortNonNegative, kChains>(
          samples, sample_count, w, nv, &sum_s, &sum_c, memo);
    }
  } else {
    sum_samples<Ops, fourier_math::Arguments::kAny, kChains>(samples, sample_count, w, nv, &sum_s,
                                                             &sum_c, memo);
  }
  store_harmonics<Ops>(sum_s, sum_c, nv, sines, cosines, amplitudes, first, limit);
}

// Harmonics side by side in sum_across_samples, each with its own chain of
// additions. bench/whatif_across.h times 1 and 4 against it (N = 10^5, best
// of 3, one core): two harmonics ran at 1.18 ns per term in groups of two
// on AVX-512 against 1.30 one at a time (AVX2 1.71 against 1.98); four ran
// within the noise in groups of two and of four (AVX-512 1.19 and 1.16,
// AVX2 1.74 and 1.77, SSE2 5.70 and 5.60), and groups of four leave two or
// three harmonics to run one at a time.
constexpr int kAcrossGroup = 2;

// Harmonics first ... limit - 1, at most kMost of them, all with angles
// below 2^18, across the lanes of Wide (sum_across_samples.h), kGroup
// harmonics at a time; then stored Narrow::kLanes at a time.
template <class Wide, class Narrow, int kMost, int kGroup>
static FOURIER_INLINE void analyse_across_samples(const double* samples, double* sines,
                                                  double* cosines, double* amplitudes,
                                                  std::int32_t sample_count, double n,
                                                  std::int32_t first, std::int32_t limit,
                                                  fourier_math::Tier3Memo& memo) {
  constexpr int kSlots = (kMost + Narrow::kLanes - 1) / Narrow::kLanes * Narrow::kLanes;
  const int count = limit - first;
  double w[kSlots], sum_s[kSlots], sum_c[kSlots];
  for (int h = 0; h < kSlots; ++h) {
    w[h] = (static_cast<double>(first) + h) * kAnalysisConstant;
    sum_s[h] = 0.0;
    sum_c[h] = 0.0;
  }
  int h = 0;
  for (; count - h >= kGroup; h += kGroup)
    sum_across_samples<Wide, kGroup>(samples, sample_count, w + h, sum_s + h, sum_c + h, memo);
  if constexpr (kGroup > 1) {
    for (; h < count; ++h)
      sum_across_samples<Wide, 1>(samples, sample_count, w + h, sum_s + h, sum_c + h, memo);
  }
  const typename Narrow::V nv = Narrow::set(n);
  for (h = 0; h < count; h += Narrow::kLanes)
    store_harmonics<Narrow>(Narrow::load(sum_s + h), Narrow::load(sum_c + h), nv, sines, cosines,
                            amplitudes, first + h, limit);
}

// Harmonics first ... limit - 1 (first >= 1): where at most kAcross remain
// and their angles stay below 2^18, across the samples
// (analyse_across_samples); else Wide::kLanes at a time while that many
// remain, then Narrow::kLanes at a time, the last block masked. One memo
// of tier 3's results for the whole range.
template <class Wide, class Narrow = Wide, int kAcross = 0, int kChains = kDefaultChains,
          bool kTier1 = true, int kGroup = kAcrossGroup>
static FOURIER_INLINE void analyse_range(const double* samples, double* sines, double* cosines,
                                         double* amplitudes, std::int32_t sample_count,
                                         std::int32_t first, std::int32_t limit) {
  const double n = static_cast<double>(sample_count);
  fourier_math::Tier3Memo memo;
  std::int32_t i = first;
  // Whether the rest, i ... limit - 1, goes across the samples.
  const auto across = [&] {
    if constexpr (kAcross > 0 && kTier1)
      return limit - i <= kAcross && angles_in_tier1_range(static_cast<double>(limit - 1));
    return false;
  };
  if constexpr (Wide::kLanes != Narrow::kLanes) {
    for (; limit - i >= Wide::kLanes && !across(); i += Wide::kLanes)
      analyse_lanes<Wide, kChains, kTier1>(samples, sines, cosines, amplitudes, sample_count, n, i,
                                           limit, memo);
  }
  for (; i < limit; i += Narrow::kLanes) {
    if (across()) {
      if constexpr (kAcross > 0 && kTier1)
        analyse_across_samples<Wide, Narrow, kAcross, kGroup>(samples, sines, cosines, amplitudes,
                                                              sample_count, n, i, limit, memo);
      break;
    }
    analyse_lanes<Narrow, kChains, kTier1>(samples, sines, cosines, amplitudes, sample_count, n, i,
                                           limit, memo);
    if (limit - i <= Narrow::kLanes) break;  // i + kLanes could overflow
  }
}

}  // namespace fourier_analysis

#endif  // FOURIER_ANALYSE_H
