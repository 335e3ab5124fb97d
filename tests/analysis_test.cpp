// fourier() and its variants: the documented edge cases, and bit-for-bit
// agreement with the MPFR reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "fixtures.h"
#include "fourier.h"
#include "math/simd_scalar.h"
#include "math/sincos_tier2.h"
#include "math/sincos_tier1.h"
#include "reference.h"
#include "sparse_reference.h"
#include "variants_under_test.h"

namespace {

const double kNaN = reference::from_bits(reference::kNaNBits);  // the one NaN stored
const double kInf = std::numeric_limits<double>::infinity();

using fixtures::kCanary;
using fixtures::Outputs;
using under_test::NamedVariant;
using under_test::variants;

// The reference's harmonics 1 ... limit - 1 of the samples, the other slots
// holding the canary.
Outputs reference_outputs(const std::vector<double>& samples, std::int32_t limit) {
  Outputs want(static_cast<std::size_t>(limit));
  reference::fourier(samples.data(), want.sines.data(), want.cosines.data(), want.amplitudes.data(),
                     static_cast<std::int32_t>(samples.size()), limit);
  return want;
}

// Runs every variant on harmonics 1 ... limit - 1 and compares every slot
// with want's bit for bit: the written ones with the reference's, index 0
// and the slots past the limit with the canary. want may hold more
// harmonics than the limit: they do not depend on it.
void expect_variants_give(const std::vector<double>& samples, std::int32_t limit,
                          const Outputs& want, const std::string& what) {
  const std::int32_t n = static_cast<std::int32_t>(samples.size());
  for (const NamedVariant& v : variants()) {
    Outputs got(static_cast<std::size_t>(limit));
    const std::vector<double> before = samples;
    v.run(samples.data(), got.sines.data(), got.cosines.data(), got.amplitudes.data(), n, limit);
    EXPECT_EQ(samples, before);
    int shown = 0;
    for (std::size_t i = 0; i < got.sines.size(); ++i) {
      const bool written = i >= 1 && i < static_cast<std::size_t>(limit);
      for (int k = 0; k < 3; ++k) {
        const double expected = written ? want.array(k)[i] : kCanary;
        if (!reference::same(got.array(k)[i], expected) && shown++ < 5)
          ADD_FAILURE() << what << ", " << v.name << ", harmonic " << i << ", array " << k
                        << ": got " << reference::hex(got.array(k)[i]) << " want "
                        << reference::hex(expected);
      }
    }
  }
}

// Every variant against the reference, bit for bit.
void expect_matches_reference(const std::vector<double>& samples, std::int32_t limit,
                              const std::string& what) {
  expect_variants_give(samples, limit, reference_outputs(samples, limit), what);
}

// n samples uniform in [-1, 1), from the seed.
std::vector<double> random_samples(std::int32_t n, std::uint64_t seed) {
  std::mt19937_64 g(seed);
  std::vector<double> samples(static_cast<std::size_t>(n));
  for (double& x : samples) x = std::uniform_real_distribution<double>(-1, 1)(g);
  return samples;
}

TEST(Analysis, LimitBelowTwoTouchesNothing) {
  const double samples[] = {1.0, 2.0};
  for (const std::int32_t limit : {1, 0, -1, -1000, std::numeric_limits<std::int32_t>::min()}) {
    for (const std::int32_t n : {2, 0, -3}) {
      EXPECT_EQ(fourier(nullptr, nullptr, nullptr, nullptr, nullptr, n, limit), 1) << limit;
      EXPECT_EQ(fourier(samples, nullptr, nullptr, nullptr, nullptr, n, limit), 1) << limit;
    }
  }
}

TEST(Analysis, WritesOnlyIndicesOneToLimitMinusOne) {
  const std::vector<double> samples = {0.5, -1.25, 3.0, 0.0, 2.0};
  for (const std::int32_t limit : {2, 3, 6, 9}) {
    Outputs out(static_cast<std::size_t>(limit));
    EXPECT_EQ(fourier(samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(),
                      nullptr, 5, limit),
              limit);
    for (std::size_t i = 0; i < out.sines.size(); ++i) {
      const bool written = i >= 1 && i < static_cast<std::size_t>(limit);
      for (const std::vector<double>* a : {&out.sines, &out.cosines, &out.amplitudes})
        EXPECT_EQ((*a)[i] != kCanary, written) << "limit " << limit << " index " << i;
    }
  }
}

// N <= 0: samples is not read (null here); the coefficients are 0/N.
TEST(Analysis, NonPositiveSampleCount) {
  struct Case {
    std::int32_t n;
    double coefficient;  // expected bits of every sine and cosine
    double amplitude;
  };
  const Case cases[] = {{0, kNaN, kNaN},
                        {-1, -0.0, 0.0},
                        {-7, -0.0, 0.0},
                        {std::numeric_limits<std::int32_t>::min(), -0.0, 0.0}};
  for (const Case& c : cases) {
    for (const NamedVariant& v : variants()) {
      Outputs out(8);
      v.run(nullptr, out.sines.data(), out.cosines.data(), out.amplitudes.data(), c.n, 8);
      for (int i = 1; i < 8; ++i) {
        EXPECT_TRUE(reference::same(out.sines[i], c.coefficient)) << v.name << " n=" << c.n;
        EXPECT_TRUE(reference::same(out.cosines[i], c.coefficient)) << v.name << " n=" << c.n;
        EXPECT_TRUE(reference::same(out.amplitudes[i], c.amplitude)) << v.name << " n=" << c.n;
      }
      if (c.coefficient == 0.0) EXPECT_TRUE(std::signbit(out.sines[1]));
    }
  }
}

// Cases whose every harmonic has the same, exactly known outputs.
TEST(Analysis, OutputsKnownExactly) {
  struct Case {
    const char* name;
    std::vector<double> samples;
    double sine, cosine, amplitude;
  };
  const Case cases[] = {
      {"one sample", {-3.5}, 0.0, -7.0, 7.0},
      {"one tiny sample", {0x1p-1070}, 0.0, 0x1p-1069, 0.0},  // the square underflows to +0
      {"infinite first sample", {kInf, 1.0, -2.0, 0.5}, kNaN, kInf, kNaN},
      {"NaN sample", {1.0, 2.0, kNaN, 3.0}, kNaN, kNaN, kNaN},
  };
  for (const Case& c : cases) {
    for (const NamedVariant& v : variants()) {
      Outputs out(7);
      v.run(c.samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(),
            static_cast<std::int32_t>(c.samples.size()), 7);
      for (int i = 1; i < 7; ++i) {
        EXPECT_TRUE(reference::same(out.sines[i], c.sine))
            << c.name << " " << v.name << " " << out.sines[i];
        EXPECT_TRUE(reference::same(out.cosines[i], c.cosine))
            << c.name << " " << v.name << " " << out.cosines[i];
        EXPECT_TRUE(reference::same(out.amplitudes[i], c.amplitude)) << c.name << " " << v.name;
      }
    }
  }
}

// One NaN sample and one infinite or NaN sample, each of either sign, the
// NaNs with payloads: 2 x 4 kinds at 16 positions, the second sample 1 or 8
// places after the first (cyclically), 256 patterns. Every output is NaN and
// must be the one stored pattern on every variant, below the size at which
// fourier() asks for AVX2 (16 x 99 terms) and above it (16 x 199).
TEST(Analysis, EveryNaNOutputHasOneBitPattern) {
  using reference::from_bits;
  const double nans[] = {from_bits(0x7FFC000000000123), from_bits(0xFFF8000000000456)};
  const double others[] = {kInf, -kInf, from_bits(0x7FF800000000BEEF),
                           from_bits(0xFFF8000000000001)};
  constexpr std::int32_t kN = 16;
  for (const std::int32_t limit : {100, 200}) {
    for (const NamedVariant& v : variants()) {
      int patterns = 0, wrong = 0;
      for (const double nan : nans) {
        for (const double other : others) {
          for (int p = 0; p < kN; ++p) {
            for (const int offset : {1, 8}) {
              std::vector<double> samples(kN);
              for (int j = 0; j < kN; ++j) samples[j] = 1.0 + j * 0.125;
              samples[p] = nan;
              samples[(p + offset) % kN] = other;
              Outputs out(static_cast<std::size_t>(limit));
              v.run(samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(), kN,
                    limit);
              ++patterns;
              for (std::int32_t i = 1; i < limit; ++i) {
                for (const double x : {out.sines[i], out.cosines[i], out.amplitudes[i]}) {
                  if (reference::bits(x) != reference::kNaNBits && wrong++ < 5)
                    ADD_FAILURE() << v.name << ", limit " << limit << ", NaN at " << p << ", "
                                  << reference::hex(other) << " at " << (p + offset) % kN
                                  << ", harmonic " << i << ": " << std::hex << reference::bits(x);
                }
              }
            }
          }
        }
      }
      EXPECT_EQ(patterns, 256);
      EXPECT_EQ(wrong, 0) << v.name << ", limit " << limit;
    }
  }
}

TEST(Analysis, ReservedIsNeverUsed) {
  const std::vector<double> samples = {1.0, 0.0, -1.0, 0.0};
  Outputs a(3), b(3);
  int word = 42;
  fourier(samples.data(), a.sines.data(), a.cosines.data(), a.amplitudes.data(), nullptr, 4, 3);
  fourier(samples.data(), b.sines.data(), b.cosines.data(), b.amplitudes.data(), &word, 4, 3);
  fourier(samples.data(), b.sines.data(), b.cosines.data(), b.amplitudes.data(),
          reinterpret_cast<void*>(std::uintptr_t{0xDEADBEEF}), 4, 3);
  EXPECT_EQ(a.sines, b.sines);
  EXPECT_EQ(a.cosines, b.cosines);
  EXPECT_EQ(a.amplitudes, b.amplitudes);
  EXPECT_EQ(word, 42);
}

// The documented worked examples, to the digits printed there.
TEST(Analysis, WorkedExamples) {
  {
    const double samples[] = {1, 0, -1, 0};
    Outputs out(3);
    EXPECT_EQ(fourier(samples, out.sines.data(), out.cosines.data(), out.amplitudes.data(), nullptr,
                      4, 3),
              3);
    EXPECT_NEAR(out.sines[1], -7.96326e-4, 0.000005e-4);
    EXPECT_NEAR(out.cosines[1], 0.999999366, 0.0000000005);
    EXPECT_NEAR(out.amplitudes[1], 0.999999683, 0.0000000005);
    EXPECT_NEAR(out.sines[2], 1.59265e-3, 0.000005e-3);
    EXPECT_NEAR(out.cosines[2], 2.53654e-6, 0.000005e-6);
    EXPECT_NEAR(out.amplitudes[2], 1.59265e-3, 0.000005e-3);
  }
  {
    const std::vector<double> samples(8, 3.0);
    Outputs out(2);
    EXPECT_EQ(fourier(samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(),
                      nullptr, 8, 2),
              2);
    EXPECT_NEAR(out.sines[1], 1.19908e-3, 0.000005e-3);
    EXPECT_NEAR(out.cosines[1], -2.88347e-3, 0.000005e-3);
    EXPECT_NEAR(out.amplitudes[1], 3.12285e-3, 0.000005e-3);
  }
}

// Random signals of random sizes and magnitudes, bit for bit.
TEST(Analysis, RandomSignalsMatchReference) {
  std::mt19937_64 g(1);
  for (int round = 0; round < 40; ++round) {
    const std::int32_t n = static_cast<std::int32_t>(1 + g() % 200);
    const std::int32_t limit = static_cast<std::int32_t>(2 + g() % 40);
    const int scale = static_cast<int>(g() % 400) - 200;
    std::vector<double> samples(static_cast<std::size_t>(n));
    for (double& s : samples)
      s = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(g), scale);
    expect_matches_reference(samples, limit, "round " + std::to_string(round));
  }
}

// A single non-zero sample: every output is one sine or cosine, unmasked by
// the sum. Its position and the limit vary so that every lane sees it.
TEST(Analysis, ImpulsesMatchReference) {
  std::mt19937_64 g(2);
  for (int round = 0; round < 40; ++round) {
    const std::int32_t n = static_cast<std::int32_t>(1 + g() % 3000);
    std::vector<double> samples(static_cast<std::size_t>(n), 0.0);
    samples[g() % static_cast<std::uint64_t>(n)] =
        std::ldexp(1.0 + static_cast<double>(g() % 1000), -5);
    expect_matches_reference(samples, static_cast<std::int32_t>(2 + g() % 23),
                             "impulse " + std::to_string(round));
  }
}

// Harmonics first ... limit - 1 of the samples through every variant's
// entry, bit for bit against the reference harmonic by harmonic.
void expect_range_matches_reference(const std::vector<double>& samples, std::int32_t first,
                                    std::int32_t limit) {
  const std::int32_t n = static_cast<std::int32_t>(samples.size());
  Outputs want(static_cast<std::size_t>(limit));
  for (std::int32_t i = first; i < limit; ++i)
    reference::harmonic(samples.data(), n, i, &want.sines[i], &want.cosines[i],
                        &want.amplitudes[i]);
  for (const NamedVariant& v : variants()) {
    Outputs got(static_cast<std::size_t>(limit));
    v.entry(samples.data(), got.sines.data(), got.cosines.data(), got.amplitudes.data(), n, first,
            limit);
    int shown = 0;
    for (std::int32_t i = first; i < limit; ++i) {
      for (int k = 0; k < 3; ++k) {
        if (!reference::same(got.array(k)[i], want.array(k)[i]) && shown++ < 3)
          ADD_FAILURE() << v.name << ", n " << n << ", harmonic " << i << ", array " << k << ": "
                        << reference::hex(got.array(k)[i]) << " want "
                        << reference::hex(want.array(k)[i]);
      }
    }
  }
}

// The samples go through the kernel's tier 1 in blocks of 16 after the
// peeled j = 0, for every vector of harmonics whose angles all stay below
// bounds::kShortLimit = 2^18 (harmonics below 41,743); the rest take the
// other tiers alone. Every sample count from 1 to 64 (partial and whole
// blocks), and harmonic ranges that start, end or straddle the switch
// inside a vector of harmonics, and the same around harmonic 5218, where
// angles pass 2^15, for every variant.
TEST(Analysis, SampleBlocksAndTheFirstTierSwitch) {
  struct Case {
    std::int32_t n_from, n_to, first, limit;
  };
  const Case cases[] = {{1, 64, 1, 14},         {1, 40, 5206, 5230},   {127, 131, 1, 6},
                        {250, 258, 5216, 5220}, {1, 40, 41730, 41756}, {250, 258, 41741, 41745}};
  std::mt19937_64 g(4);
  for (const Case& c : cases) {
    for (std::int32_t n = c.n_from; n <= c.n_to; ++n) {
      std::vector<double> samples(static_cast<std::size_t>(n));
      for (double& x : samples) x = std::uniform_real_distribution<double>(-4, 4)(g);
      expect_range_matches_reference(samples, c.first, c.limit);
    }
  }
}

// Many harmonics of N = 1024 samples, up to L = 40,001, where every angle
// (below 2^17.94) lies in tier 1's range: pieces of 18 harmonics from the
// start of the range to its end (below and above 2^15 and near 2^18), long
// enough for a vector of every width to start and end inside one, against
// the reference.
TEST(Analysis, ManyHarmonicsOf1024Samples) {
  std::mt19937_64 g(40000);
  std::vector<double> samples(1024);
  for (double& x : samples) x = std::uniform_real_distribution<double>(-1, 1)(g);
  for (const std::int32_t first : {1, 4093, 5210, 8185, 16377, 32761, 39983})
    expect_range_matches_reference(samples, first, first + 18);
}

// Angles that tier 1 leaves open with a wrong value in the lane, so
// that only the fall-backs make the result right, inside blocks: found here
// among small shapes, of two kinds: sincos_tier2 settles the lane, or only
// tier 3 does. Each shape's harmonics 1 ... i (the lane sits in
// a different position of its vector in each variant) with an impulse at
// the angle's sample, bit for bit against the reference.
TEST(Analysis, FallBacksInsideBlocks) {
  struct Found {
    std::int32_t n, i, j;
  };
  std::vector<Found> kinds[2];  // settled by sincos_tier2, by tier 3 only
  const std::size_t wanted[2] = {4, 1};
  for (std::int32_t n = 2;
       n <= 3000 && (kinds[0].size() < wanted[0] || kinds[1].size() < wanted[1]); ++n) {
    for (std::int32_t i = 1; i <= 40; ++i) {
      const double w = static_cast<double>(i) * 6.28;
      for (std::int32_t j = 1; j < n; ++j) {
        const double x = (static_cast<double>(j) * w) / static_cast<double>(n);
        double s, c;
        if (fourier_math::sincos_tier1<fourier_math::ScalarOps>(x, &s, &c)) continue;
        if (reference::same(s, reference::sin(x)) && reference::same(c, reference::cos(x)))
          continue;
        const int kind = fourier_math::sincos_tier2<fourier_math::ScalarOps>(x, &s, &c) ? 0 : 1;
        if (kinds[kind].size() < wanted[kind]) kinds[kind].push_back({n, i, j});
        break;
      }
    }
  }
  // An impulse at sample j: harmonic i's outputs are that lane's sine and
  // cosine, scaled.
  for (int kind = 0; kind < 2; ++kind) {
    ASSERT_EQ(kinds[kind].size(), wanted[kind]) << "kind " << kind;
    for (const Found& f : kinds[kind]) {
      std::vector<double> samples(static_cast<std::size_t>(f.n), 0.0);
      samples[static_cast<std::size_t>(f.j)] = 1.0;
      expect_matches_reference(samples, f.i + 1,
                               "n " + std::to_string(f.n) + ", harmonic " + std::to_string(f.i) +
                                   ", sample " + std::to_string(f.j));
    }
  }
}

// Large sums for the exported function, beyond the size at which it may pick
// another variant.
TEST(Analysis, LargeCallMatchesReference) {
  std::mt19937_64 g(3);
  std::vector<double> samples(4099);
  for (double& s : samples) s = std::uniform_real_distribution<double>(-1e3, 1e3)(g);
  expect_matches_reference(samples, 19, "large");
  std::printf("fourier() uses the %s variant for (4099, 19)\n",
              fourier_analysis::variant_name(fourier_analysis::choose_variant(4099 * 18)));
}

// One, two and three harmonics of a long series, where the variants run the
// harmonics across the samples: every sum still takes its samples in order,
// and a sum over 10^5 random samples shows any other order in its last
// bits. An odd count leaves a partial last block.
TEST(FewHarmonics, LongSeriesMatchReference) {
  const std::vector<double> samples = random_samples(100003, 41);
  const Outputs want = reference_outputs(samples, 4);
  for (const std::int32_t limit : {2, 3, 4})
    expect_variants_give(samples, limit, want, "limit " + std::to_string(limit));
}

// Every tail of 1 to 33 harmonics after the blocks of whole vectors, on
// both sides of every variant's crossover (the most harmonics it runs
// across the samples is below 16 for each), with counts that end in a
// whole block, a partial one or have one sample after j = 0.
TEST(FewHarmonics, TailsOnBothSidesOfTheCrossovers) {
  for (const std::int32_t n : {2, 3, 65, 66, 1000}) {
    const std::vector<double> samples = random_samples(n, static_cast<std::uint64_t>(n));
    const Outputs want = reference_outputs(samples, 34);
    for (std::int32_t limit = 2; limit <= 34; ++limit)
      expect_variants_give(samples, limit, want,
                           "n " + std::to_string(n) + ", limit " + std::to_string(limit));
  }
}

// A tail that ends at the last harmonic whose angles stay in tier 1's range
// (41,742: every angle below 2^18) runs across the samples, one that ends
// past it does not. Ranges of 1 to 8 harmonics ending on either side, bit
// for bit.
TEST(FewHarmonics, TailsAtTheEndOfTierOne) {
  std::int32_t last = 1;
  while (fourier_analysis::angles_in_tier1_range(static_cast<double>(last + 1))) ++last;
  const std::int32_t n = 50;
  const std::vector<double> samples = random_samples(n, 43);
  const std::int32_t slots = last + 5;
  Outputs want(static_cast<std::size_t>(slots));
  for (std::int32_t i = last - 9; i < slots; ++i)
    reference::harmonic(samples.data(), n, i, &want.sines[i], &want.cosines[i],
                        &want.amplitudes[i]);
  for (const NamedVariant& v : variants()) {
    for (std::int32_t limit = last - 1; limit < slots; ++limit) {
      for (std::int32_t first = limit - 8; first < limit; ++first) {
        Outputs got(static_cast<std::size_t>(slots));
        v.entry(samples.data(), got.sines.data(), got.cosines.data(), got.amplitudes.data(), n,
                first, limit);
        int shown = 0;
        for (std::int32_t i = first; i < limit; ++i)
          for (int k = 0; k < 3; ++k)
            if (!reference::same(got.array(k)[i], want.array(k)[i]) && shown++ < 3)
              ADD_FAILURE() << v.name << ", [" << first << ", " << limit << "), harmonic " << i
                            << ", array " << k << ": " << reference::hex(got.array(k)[i])
                            << " want " << reference::hex(want.array(k)[i]);
      }
    }
  }
}

// An angle that tier 3 alone settles, met again and again in one call: the
// call's memo must give tier 3's bits each time. At (1024, 65) the angle
// 0x1.905999999999ap+1 is x(i, j) for the divisor pairs i j = 510; and for
// other counts, angles that the unfused tiers 1 and 2 leave open and that
// recur for several (i, j), found here, each with impulses at its samples
// (so that every output it enters is that angle's sine or cosine, scaled)
// against the sparse reference.
TEST(RepeatedHardAngles, MatchReference) {
  expect_matches_reference(random_samples(1024, 47), 65, "(1024, 65)");
  for (const std::int32_t n : {512, 1000, 2048, 4096}) {
    std::map<std::uint64_t, std::vector<std::pair<std::int32_t, std::int32_t>>> open;
    for (std::int32_t i = 1; i < 160; ++i) {
      const double w = static_cast<double>(i) * 6.28;
      for (std::int32_t j = 1; j < n; ++j) {
        const double x = (static_cast<double>(j) * w) / static_cast<double>(n);
        double s, c;
        if (fourier_math::sincos_tier1<fourier_math::ScalarOps>(x, &s, &c) ||
            fourier_math::sincos_tier2<fourier_math::ScalarOps>(x, &s, &c))
          continue;
        open[reference::bits(x)].emplace_back(i, j);
      }
    }
    const auto most = std::max_element(open.begin(), open.end(), [](const auto& a, const auto& b) {
      return a.second.size() < b.second.size();
    });
    ASSERT_NE(most, open.end()) << "n " << n;
    ASSERT_GE(most->second.size(), 3u) << "n " << n << ": no angle recurs";
    sparse::Signal signal;
    std::int32_t limit = 2;
    for (const auto& [i, j] : most->second) {
      signal[j] = 1.0 + 0.25 * static_cast<double>(signal.size());
      limit = std::max(limit, i + 1);
    }
    std::vector<double> samples(static_cast<std::size_t>(n), 0.0);
    for (const auto& [j, value] : signal) samples[static_cast<std::size_t>(j)] = value;
    Outputs want(static_cast<std::size_t>(limit));
    for (std::int32_t i = 1; i < limit; ++i) {
      const sparse::Harmonic h = sparse::harmonic(signal, n, i);
      want.sines[i] = h.sine;
      want.cosines[i] = h.cosine;
      want.amplitudes[i] = h.amplitude;
    }
    expect_variants_give(samples, limit, want,
                         "n " + std::to_string(n) +
                             ", x = " + reference::hex(reference::from_bits(most->first)) + " at " +
                             std::to_string(most->second.size()) + " terms");
  }
}

// fourier_range and every variant's first-harmonic argument: a range gives
// exactly the bits of the whole run in its slots and leaves every other slot
// as the caller left it, whether it starts or ends inside a vector block
// (the AVX2 variant takes 12 harmonics at a time, then 4; SSE2 8, then 2),
// at the last harmonic, or around harmonic 5218, where the kernel's range
// checks come back.
TEST(Range, SplitsGiveTheBitsOfTheWholeRun) {
  struct Shape {
    std::int32_t n, first_checked, limit;
  };
  const Shape shapes[] = {{1, 1, 5}, {7, 1, 30}, {37, 1, 53}, {5, 5190, 5240}};
  std::mt19937_64 g(5);
  for (const Shape& shape : shapes) {
    std::vector<double> samples(static_cast<std::size_t>(shape.n));
    for (double& x : samples) x = std::uniform_real_distribution<double>(-2, 2)(g);
    Outputs whole(static_cast<std::size_t>(shape.limit));
    ASSERT_EQ(fourier(samples.data(), whole.sines.data(), whole.cosines.data(),
                      whole.amplitudes.data(), nullptr, shape.n, shape.limit),
              shape.limit);
    const std::string what =
        "n " + std::to_string(shape.n) + ", limit " + std::to_string(shape.limit);
    // Slots [first, limit) of got hold whole's bits, every other slot the canary.
    auto expect_range = [&](const Outputs& got, std::int32_t first, std::int32_t limit,
                            const std::string& where) {
      int shown = 0;
      for (std::size_t i = 0; i < got.sines.size(); ++i) {
        const bool written =
            static_cast<std::int32_t>(i) >= first && static_cast<std::int32_t>(i) < limit;
        for (int k = 0; k < 3; ++k) {
          const double want = written ? whole.array(k)[i] : kCanary;
          if (!reference::same(got.array(k)[i], want) && shown++ < 3)
            ADD_FAILURE() << where << ", slot " << i << " of array " << k << ": "
                          << reference::hex(got.array(k)[i]) << " want " << reference::hex(want);
        }
      }
    };
    for (const NamedVariant& v : variants()) {
      for (std::int32_t split = shape.first_checked; split <= shape.limit; ++split) {
        // [first_checked, split) and [split, limit), each on its own.
        const std::string where = what + ", " + v.name + ", split at " + std::to_string(split);
        Outputs got(static_cast<std::size_t>(shape.limit));
        if (shape.first_checked < split)
          v.entry(samples.data(), got.sines.data(), got.cosines.data(), got.amplitudes.data(),
                  shape.n, shape.first_checked, split);
        if (split < shape.limit)
          v.entry(samples.data(), got.sines.data(), got.cosines.data(), got.amplitudes.data(),
                  shape.n, split, shape.limit);
        expect_range(got, shape.first_checked, shape.limit, where);
        // Harmonic `split` alone.
        if (split < shape.limit) {
          Outputs one(static_cast<std::size_t>(shape.limit));
          v.entry(samples.data(), one.sines.data(), one.cosines.data(), one.amplitudes.data(),
                  shape.n, split, split + 1);
          expect_range(one, split, split + 1, where + ", alone");
        }
      }
    }
  }
}

// fourier_range's result and range for every kind of argument; the cases
// that compute nothing are also run on fenced memory (guard_test).
TEST(Range, ResultAndSlotsForEveryArgument) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t first, limit;
    std::int32_t result;    // max(max(first, 1), limit)
    std::int32_t from, to;  // the slots written: [from, to)
  };
  const Case cases[] = {
      {1, 9, 9, 1, 9},     {0, 9, 9, 1, 9},       {-5, 9, 9, 1, 9},   {kMin, 9, 9, 1, 9},
      {4, 9, 9, 4, 9},     {8, 9, 9, 8, 9},       {1, 2, 2, 1, 2},    {9, 9, 9, 9, 9},
      {12, 9, 12, 12, 12}, {kMax, 9, kMax, 0, 0}, {1, 1, 1, 1, 1},    {0, 1, 1, 1, 1},
      {1, 0, 1, 1, 1},     {-3, -7, 1, 1, 1},     {5, kMin, 5, 5, 5}, {kMin, kMin, 1, 1, 1},
  };
  const std::vector<double> samples = {0.5, -1.25, 3.0, 0.0, 2.0};
  Outputs whole(9);
  fourier(samples.data(), whole.sines.data(), whole.cosines.data(), whole.amplitudes.data(),
          nullptr, 5, 9);
  for (const Case& c : cases) {
    Outputs got(9);
    EXPECT_EQ(fourier_range(samples.data(), got.sines.data(), got.cosines.data(),
                            got.amplitudes.data(), 5, c.first, c.limit),
              c.result)
        << "first " << c.first << ", limit " << c.limit;
    for (std::size_t i = 0; i < got.sines.size(); ++i) {
      const bool written =
          static_cast<std::int32_t>(i) >= c.from && static_cast<std::int32_t>(i) < c.to;
      for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(reference::same(got.array(k)[i], written ? whole.array(k)[i] : kCanary))
            << "first " << c.first << ", limit " << c.limit << ", slot " << i;
    }
  }
}

// The variant fourier() runs is the first row of the table this CPU runs:
// where the loader binds it, in this program (linked with the static
// library) too.
TEST(Dispatch, RunsTheBestVariantThisCpuRuns) {
  const std::vector<const fourier_analysis::VariantRow*> rows = under_test::rows_here();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(&fourier_analysis::best_row(), rows.front());
  const fourier_analysis::VariantRow& unchecked = fourier_analysis::best_row_without_cpu_check();
  EXPECT_EQ(unchecked.cpu_runs_it, fourier_analysis::kEveryCpuRunsIt) << unchecked.name;
  for (const fourier_analysis::VariantRow* row : rows) {
    if (row == &unchecked) break;
    EXPECT_NE(row->cpu_runs_it, fourier_analysis::kEveryCpuRunsIt)
        << row->name << " needs no CPU check, yet comes before " << unchecked.name;
  }
  EXPECT_EQ(fourier_analysis::choose_variant(std::int64_t{1} << 40), rows.front()->analyse);
#if defined(FOURIER_DISPATCH_BY_LOADER)
  EXPECT_EQ(reinterpret_cast<fourier_analysis::Variant>(&fourier_analysis::fourier_analyse_best),
            rows.front()->analyse)
      << "bound to " << fourier_analysis::variant_name(&fourier_analysis::fourier_analyse_best);
  EXPECT_EQ(fourier_analysis::choose_variant(1), rows.front()->analyse);
#endif
}

// The rows' CPU checks on the facts of CPUs that qemu cannot be (it runs no
// AVX-512): AVX-512 only with F in the CPU and XMM, YMM, opmask and both
// ZMM components saved by the system; else AVX2 where its own check holds,
// else SSE2.
TEST(Dispatch, ChoiceFollowsTheCpuAndTheStateTheSystemSaves) {
#if !(defined(__x86_64__) || defined(__i386__))
  GTEST_SKIP() << "x86 only: this target has no CPU checks";
#else
  constexpr std::uint32_t kFmaOsxsaveAvx = (1u << 12) | (1u << 27) | (1u << 28);
  constexpr std::uint32_t kAvx2 = 1u << 5, kAvx512f = 1u << 16;
  constexpr std::uint64_t kAllState = 0xE7;  // x87, XMM, YMM, opmask, ZMM0-15 high, ZMM16-31
  struct Case {
    const char* what;
    fourier_analysis::CpuFeatures cpu;
    const char* chosen;
  };
  const Case cases[] = {
      {"AVX-512F, every state saved", {kFmaOsxsaveAvx, kAvx2 | kAvx512f, kAllState}, "avx512"},
      {"AVX-512F, no opmask state", {kFmaOsxsaveAvx, kAvx2 | kAvx512f, kAllState & ~0x20u}, "avx2"},
      {"AVX-512F, no ZMM0-15 upper halves",
       {kFmaOsxsaveAvx, kAvx2 | kAvx512f, kAllState & ~0x40u},
       "avx2"},
      {"AVX-512F, no ZMM16-31", {kFmaOsxsaveAvx, kAvx2 | kAvx512f, kAllState & ~0x80u}, "avx2"},
      {"AVX-512F, YMM state only", {kFmaOsxsaveAvx, kAvx2 | kAvx512f, 0x7}, "avx2"},
      {"AVX-512F, no YMM state", {kFmaOsxsaveAvx, kAvx2 | kAvx512f, kAllState & ~0x4u}, "sse2"},
      {"AVX-512 state saved, no AVX-512F", {kFmaOsxsaveAvx, kAvx2, kAllState}, "avx2"},
      {"AVX-512F without AVX2", {kFmaOsxsaveAvx, kAvx512f, kAllState}, "sse2"},
      {"AVX-512F without FMA", {kFmaOsxsaveAvx & ~(1u << 12), kAvx2 | kAvx512f, kAllState}, "sse2"},
      {"AVX-512F, no OSXSAVE (XCR0 unread)",
       {kFmaOsxsaveAvx & ~(1u << 27), kAvx2 | kAvx512f, 0},
       "sse2"},
      {"nothing beyond SSE2", {0, 0, 0}, "sse2"},
  };
  // A build without the AVX-512 variant (FOURIER_AVX512 off) runs AVX2 there.
  const bool avx512_built = fourier_analysis::find_variant("avx512") != nullptr;
  for (const Case& c : cases) {
    const char* chosen = std::strcmp(c.chosen, "avx512") == 0 && !avx512_built ? "avx2" : c.chosen;
    EXPECT_STREQ(fourier_analysis::best_row_on(c.cpu).name, chosen) << c.what;
  }
  // This CPU's facts give the row every other dispatch test expects.
  EXPECT_EQ(&fourier_analysis::best_row_on(fourier_analysis::read_cpu_features()),
            &fourier_analysis::best_row());
#endif
}

TEST(Analysis, ThreadsAgreeWithSerialRun) {
  constexpr int kThreads = 16;
  std::vector<std::vector<double>> signals(kThreads);
  std::mt19937_64 g(4);
  for (auto& s : signals) {
    s.resize(300 + g() % 700);
    for (double& v : s) v = std::uniform_real_distribution<double>(-5, 5)(g);
  }
  constexpr std::int32_t kLimit = 64;
  std::vector<Outputs> serial(kThreads, Outputs(kLimit)), parallel(kThreads, Outputs(kLimit));
  auto run = [&](std::vector<Outputs>& out, int t) {
    fourier(signals[t].data(), out[t].sines.data(), out[t].cosines.data(), out[t].amplitudes.data(),
            nullptr, static_cast<std::int32_t>(signals[t].size()), kLimit);
  };
  for (int t = 0; t < kThreads; ++t) run(serial, t);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 3; ++k) run(parallel, t);
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(serial[t].sines, parallel[t].sines);
    EXPECT_EQ(serial[t].cosines, parallel[t].cosines);
    EXPECT_EQ(serial[t].amplitudes, parallel[t].amplitudes);
  }
}

}  // namespace
