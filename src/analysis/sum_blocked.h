// The sums over the samples for harmonics whose angles stay below 2^18, in
// blocks of kBlockSamples samples and three stages per block:
//   A. x = (j w) / N for the block, with what tier 1 needs of k (the
//      shifted k, whose bits also select the table rows), into small
//      buffers;
//      where the variant fuses multiply-adds, the quotient by
//      divide_by_count (a reciprocal of N per call, then a multiply and two
//      fused multiply-adds: the bits of the division, see its proof), in
//      place of a divide whose throughput bound the block;
//   B. tier 1 (sincos_tier1) over the buffers, its lane masks kept
//      and ANDed into one block mask; when that shows an open lane, a cold
//      pass finishes the open vectors (finish_tier1_lanes: sincos_tier2, then
//      sincos_tier3 through the call's memo);
//   C. the terms sin(x) s[j] + sum and cos(x) s[j] + sum, in j order.
// The stages only move where values are computed; every lane still performs
// the scalar sequence of roundings, and every sine and cosine is correctly
// rounded. Stage B's hot loop holds no call, so the compiler keeps its
// constants and values in registers.
//
// j = 0 is peeled: its x is 0, which tier 1's absolute test cannot
// settle; sin 0 = +0 and cos 0 = 1 enter the sums with the same multiply and
// add as every other term. The last block is padded with x = 1, whose terms
// are computed (nothing in them raises more than inexact) and never summed.
#ifndef FOURIER_SUM_BLOCKED_H
#define FOURIER_SUM_BLOCKED_H

#include <cstdint>

#include "math/compiler.h"
#include "math/divide_by_count.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"

namespace fourier_analysis {

// Samples per block: enough to keep stage B's loop busy, few enough that the
// buffers stay small. Stage A's loop over a full block is unrolled by as
// many.
constexpr int kBlockSamples = 16;

// What a caller of sincos_block runs after each vector of its hot loop:
// nothing.
struct NothingAfter {
  FOURIER_INLINE void operator()(int) const {}
};

// Stage B over kVectors vectors of angles, each lane in (0, 2^18), vector
// b at offset b Ops::kLanes of each buffer: the angles xs and their
// tier1_shifted_k bits ks in, the sines and cosines out in ss and cs. Tier
// 1 for all of them, its masks ANDed into one, then after(b), other work
// of the caller's to interleave with it; the first `used` vectors (the
// others are padding, never summed) are finished out of line where a lane
// is open.
template <class Ops, int kVectors, class After = NothingAfter>
static FOURIER_INLINE void sincos_block(const double* xs, const std::uint64_t* ks, int used,
                                        double* ss, double* cs, fourier_math::Tier3Memo& memo,
                                        After after = After()) {
  using V = typename Ops::V;
  constexpr int kLanes = Ops::kLanes;
  constexpr int kAll = (1 << kLanes) - 1;
  typename Ops::M oks[kVectors];
  // The block mask starts true in every lane (1 = 1).
  const V one = Ops::set(1.0);
  typename Ops::M all = Ops::eq(one, one);
  for (int b = 0; b < kVectors; ++b) {
    V s, c;
    const std::uint64_t* k = ks + b * kLanes;
    oks[b] = fourier_math::sincos_tier1_rows<Ops>(Ops::load(xs + b * kLanes),
                                                  Ops::from_bits(Ops::u_load(k)), k, &s, &c);
    Ops::store(ss + b * kLanes, s);
    Ops::store(cs + b * kLanes, c);
    all = Ops::mask_and(all, oks[b]);
    after(b);
  }
  if (__builtin_expect(Ops::movemask(all) != kAll, 0)) {
    for (int b = 0; b < used; ++b) {
      const int settled = Ops::movemask(oks[b]);
      if (settled == kAll) continue;
      V s = Ops::load(ss + b * kLanes), c = Ops::load(cs + b * kLanes);
      fourier_math::finish_tier1_lanes<Ops>(Ops::load(xs + b * kLanes), settled, &s, &c, memo);
      Ops::store(ss + b * kLanes, s);
      Ops::store(cs + b * kLanes, c);
    }
  }
}

// The sums for the lanes of w = i * 6.28, every angle below 2^18.
template <class Ops>
static FOURIER_INLINE void sum_samples_blocked(const double* samples, std::int32_t sample_count,
                                               typename Ops::V w, typename Ops::V* sum_s,
                                               typename Ops::V* sum_c,
                                               fourier_math::Tier3Memo& memo) {
  using V = typename Ops::V;
  constexpr int kLanes = Ops::kLanes;
  if (sample_count <= 0) return;
  {
    const V sample = Ops::set(samples[0]);
    *sum_s = Ops::add(Ops::mul(Ops::set(0.0), sample), *sum_s);
    *sum_c = Ops::add(Ops::mul(Ops::set(1.0), sample), *sum_c);
  }
  // N >= 1 here, and every j w (1 <= j < N, w >= 6.28) is normal with a
  // quotient far above 2^-1021: divide_by_count's conditions. The count is
  // read through a volatile so that its reciprocal is computed here and
  // nowhere earlier: clang, for which a division has no side effect, would
  // otherwise hoist 1/N out of the test above to the start of the call,
  // where N = 0 raises divide-by-zero in a call whose only division is the
  // 0/0 of its scaling. One store and load per group of harmonics.
  volatile double count_here = static_cast<double>(sample_count);
  const fourier_math::CountDivisor<Ops> divisor =
      fourier_math::count_divisor<Ops>(Ops::set(count_here));
  // Vector b of the block at offset b kLanes.
  alignas(32) double xs[kBlockSamples * kLanes];
  alignas(32) std::uint64_t ks[kBlockSamples * kLanes];
  alignas(32) double ss[kBlockSamples * kLanes], cs[kBlockSamples * kLanes];
  // j0 is the block's first sample and remaining the samples from it on:
  // j0 + remaining == sample_count throughout, so neither ever steps past
  // the count, for any int32 count (a j0 stepped by whole blocks would pass
  // INT32_MAX after the last block from 2^31 - 14 samples on).
  for (std::int32_t j0 = 1, remaining = sample_count - 1; remaining > 0;) {
    const int count = remaining < kBlockSamples ? remaining : kBlockSamples;

    // A.
    const auto stage_a = [&](int b, V x) {
      Ops::store(xs + b * kLanes, x);
      Ops::u_store(ks + b * kLanes, Ops::bits(fourier_math::tier1_shifted_k<Ops>(x)));
    };
    // j as a double, counted up by exact additions of 1 (j < 2^31).
    V j = Ops::set(static_cast<double>(j0));
    const V one = Ops::set(1.0);
    if (count == kBlockSamples) {
#pragma GCC unroll kBlockSamples
      for (int b = 0; b < kBlockSamples; ++b, j = Ops::add(j, one))
        stage_a(b, fourier_math::divide_by_count<Ops>(Ops::mul(j, w), divisor));
    } else {
      for (int b = 0; b < count; ++b, j = Ops::add(j, one))
        stage_a(b, fourier_math::divide_by_count<Ops>(Ops::mul(j, w), divisor));
      for (int b = count; b < kBlockSamples; ++b) stage_a(b, one);
    }

    // B.
    sincos_block<Ops, kBlockSamples>(xs, ks, count, ss, cs, memo);

    // C.
    for (int b = 0; b < count; ++b) {
      const V sample = Ops::set(samples[j0 + b]);
      *sum_s = Ops::add(Ops::mul(Ops::load(ss + b * kLanes), sample), *sum_s);
      *sum_c = Ops::add(Ops::mul(Ops::load(cs + b * kLanes), sample), *sum_c);
    }
    j0 += count;
    remaining -= count;
  }
}

}  // namespace fourier_analysis

#endif  // FOURIER_SUM_BLOCKED_H
