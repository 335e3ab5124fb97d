// The sums for a few harmonics at full width: the lanes of a vector carry
// consecutive samples j, j + 1, ... of one harmonic, where the harmonics
// are too few to fill the lanes one harmonic each. Blocks of
// kAcrossBlockVectors vectors per harmonic, three stages per block:
//   A. x = (j w) / N for every lane, each lane its own j (divide_by_count,
//      as in sum_blocked.h), with tier 1's shifted k;
//   B. tier 1 and its fall-backs over the block (sincos_block), which serve
//      any angle in (0, 2^18) in any lane;
//   C. the products sin(x) s[j] and cos(x) s[j], each rounded in its lane,
//      zipped into (sine product, cosine product) pairs; then the sums, one
//      sample after the other in j order: (s, c) = (ps, pc) + (s, c), both
//      additions rounded to double. Each harmonic's two sums are the scalar
//      sequence itself, which no grouping may reorder.
// The additions are the only serial work, one chain per harmonic at one
// addition's latency per sample. So that they run beside the vector work,
// the chains of a block are issued inside the next block's stage B, a
// vector's worth after each of its vectors (sincos_block's `after`), and
// the harmonics of a group (kHarmonics) each have their own chain.
//
// j = 0 is peeled as in sum_blocked.h. The last block's lanes past the last
// sample take j = N - 1 (an angle of the series, so every lane stays in
// (0, 2^18)); their terms are computed and never summed, and the samples
// they multiply are zeros in a copy, so no sample past the count is read.
#ifndef FOURIER_SUM_ACROSS_SAMPLES_H
#define FOURIER_SUM_ACROSS_SAMPLES_H

#include <cstdint>

#include "analysis/sum_blocked.h"
#include "math/compiler.h"
#include "math/divide_by_count.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"

namespace fourier_analysis {

// Vectors per harmonic in a block.
constexpr int kAcrossBlockVectors = 4;

// A harmonic's (sine sum, cosine sum), added to as one: each lane's
// addition is the IEEE addition of doubles, rounded on its own (the
// compiler's generic vectors, with the build's -ffp-contract=off and no
// reassociation).
typedef double SumPair __attribute__((vector_size(2 * sizeof(double))));

static FOURIER_INLINE SumPair load_pair(const double* p) {
  SumPair v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// The sums of kHarmonics harmonics, w[h] = i * 6.28 for each, every angle
// below 2^18, added into sum_s[h] and sum_c[h] (which start at +0).
template <class Ops, int kHarmonics>
static FOURIER_INLINE void sum_across_samples(const double* samples, std::int32_t sample_count,
                                              const double* w, double* sum_s, double* sum_c,
                                              fourier_math::Tier3Memo& memo) {
  using V = typename Ops::V;
  constexpr int kLanes = Ops::kLanes;
  constexpr int kVectors = kAcrossBlockVectors;
  constexpr int kSamples = kVectors * kLanes;  // per harmonic and block
  constexpr int kBlock = kHarmonics * kVectors;
  static_assert(kLanes % 2 == 0, "lanes in pairs");
  if (sample_count <= 0) return;
  SumPair sums[kHarmonics];
  for (int h = 0; h < kHarmonics; ++h) {
    const double s = 0.0 * samples[0] + sum_s[h];
    const double c = 1.0 * samples[0] + sum_c[h];
    sums[h] = SumPair{s, c};
  }
  // The count through a volatile, for the reason given in sum_blocked.h.
  volatile double count_here = static_cast<double>(sample_count);
  const fourier_math::CountDivisor<Ops> divisor =
      fourier_math::count_divisor<Ops>(Ops::set(count_here));
  alignas(64) double lane[kLanes];
  for (int k = 0; k < kLanes; ++k) lane[k] = static_cast<double>(k);
  const V lane_offset = Ops::load(lane);
  const V step = Ops::set(static_cast<double>(kLanes));
  const V last_j = Ops::set(static_cast<double>(sample_count - 1));
  V wv[kHarmonics];
  for (int h = 0; h < kHarmonics; ++h) wv[h] = Ops::set(w[h]);

  // Vector b = h kVectors + v of the block: harmonic h's samples
  // j0 + v kLanes ..., at offset b kLanes of xs, ks, ss and cs. Its pairs
  // at offset 2 b kLanes of pairs: zip_even's, then zip_odd's, so that the
  // pair of its lane t lies at (t odd) kLanes + (t - t mod 2).
  alignas(64) double xs[kBlock * kLanes];
  alignas(64) std::uint64_t ks[kBlock * kLanes];
  alignas(64) double ss[kBlock * kLanes], cs[kBlock * kLanes];
  alignas(64) double pairs[2 * kBlock * kLanes];
  alignas(64) double tail[kSamples];
  // The sums of the first `lanes` lanes of vector b's pairs, in lane order.
  const auto add_pairs = [&](int b, int lanes) {
    const double* p = pairs + 2 * b * kLanes;
    SumPair& sum = sums[b / kVectors];
    for (int t = 0; t < lanes; ++t) sum = load_pair(p + (t % 2) * kLanes + (t - t % 2)) + sum;
  };
  // The pairs of the block before (all its lanes: only the last block is
  // partial), after vector b of this block's stage B.
  bool pending = false;
  const auto add_pending = [&](int b) {
    if (pending) add_pairs(b, kLanes);
  };

  // As in sum_blocked.h, j0 + remaining == sample_count throughout.
  std::int32_t j0 = 1;
  int count = 0;
  for (std::int32_t remaining = sample_count - 1; remaining > 0;) {
    count = remaining < kSamples ? remaining : kSamples;

    // A. j for each lane, exact (below 2^31 + kSamples).
    V j = Ops::add(Ops::set(static_cast<double>(j0)), lane_offset);
    for (int v = 0; v < kVectors; ++v, j = Ops::add(j, step)) {
      const V jv = count == kSamples ? j : Ops::min(j, last_j);
      for (int h = 0; h < kHarmonics; ++h) {
        const V x = fourier_math::divide_by_count<Ops>(Ops::mul(jv, wv[h]), divisor);
        const int at = (h * kVectors + v) * kLanes;
        Ops::store(xs + at, x);
        Ops::u_store(ks + at, Ops::bits(fourier_math::tier1_shifted_k<Ops>(x)));
      }
    }

    // B, with the sums of the block before.
    sincos_block<Ops, kBlock>(xs, ks, kBlock, ss, cs, memo, add_pending);

    // C. The products in the lanes, zipped into pairs; their sums wait for
    // the next block's stage B, or the end.
    const double* block_samples = samples + j0;
    if (count < kSamples) {
      for (int b = 0; b < kSamples; ++b) tail[b] = b < count ? block_samples[b] : 0.0;
      block_samples = tail;
    }
    for (int v = 0; v < kVectors; ++v) {
      const V sample = Ops::load(block_samples + v * kLanes);
      for (int h = 0; h < kHarmonics; ++h) {
        const int b = h * kVectors + v;
        const V ps = Ops::mul(Ops::load(ss + b * kLanes), sample);
        const V pc = Ops::mul(Ops::load(cs + b * kLanes), sample);
        Ops::store(pairs + 2 * b * kLanes, Ops::zip_even(ps, pc));
        Ops::store(pairs + (2 * b + 1) * kLanes, Ops::zip_odd(ps, pc));
      }
    }
    pending = true;
    j0 += count;
    remaining -= count;
  }
  // The last block's sums: its first `count` samples.
  if (pending) {
    for (int h = 0; h < kHarmonics; ++h) {
      for (int v = 0; v < kVectors; ++v) {
        const int lanes = count - v * kLanes;
        if (lanes <= 0) break;
        add_pairs(h * kVectors + v, lanes < kLanes ? lanes : kLanes);
      }
    }
  }
  for (int h = 0; h < kHarmonics; ++h) {
    sum_s[h] = sums[h][0];
    sum_c[h] = sums[h][1];
  }
}

}  // namespace fourier_analysis

#endif  // FOURIER_SUM_ACROSS_SAMPLES_H
