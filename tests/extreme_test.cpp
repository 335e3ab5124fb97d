// Sizes at the edges of the 32-bit counts: millions of harmonics of one or
// two samples, millions of samples of a few harmonics, harmonic numbers just
// below INT32_MAX, and the kernel at the largest angles the analysis forms.
// Nothing overflows and every output is still the reference's, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/variants.h"
#include "fixtures.h"
#include "fourier.h"
#include "guarded_memory.h"
#include "math/simd_scalar.h"
#include "math/sincos.h"
#include "reference.h"
#include "scalar_fma_ops.h"
#include "sparse_reference.h"
#include "variants_under_test.h"

#if defined(__SANITIZE_ADDRESS__)
#define FOURIER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOURIER_SANITIZED 1
#endif
#endif

namespace {

using fixtures::kCanary;
using fixtures::Outputs;
using under_test::NamedVariant;
using under_test::variants;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMaxLanes = 16;  // doubles in the widest vector of any variant

// Four million samples; the sanitizer build, several times slower, checks
// the same things on a quarter of them. (The soak test runs INT32_MAX.)
#if defined(FOURIER_SANITIZED)
constexpr std::int32_t kManySamples = (1 << 20) - 3;
#else
constexpr std::int32_t kManySamples = (1 << 22) - 3;
#endif

void expect_canary_outside(const Outputs& out, std::int32_t limit, const std::string& what) {
  for (const std::vector<double>* a : {&out.sines, &out.cosines, &out.amplitudes}) {
    EXPECT_EQ(reference::bits((*a)[0]), reference::bits(kCanary)) << what;
    EXPECT_EQ(reference::bits((*a)[static_cast<std::size_t>(limit)]), reference::bits(kCanary))
        << what;
  }
}

bool same_harmonic(const Outputs& out, std::size_t i, double s, double c, double a) {
  return reference::same(out.sines[i], s) && reference::same(out.cosines[i], c) &&
         reference::same(out.amplitudes[i], a);
}

// One sample: every angle is 0, so every harmonic is (+0, 2 s0, 2 |s0|).
TEST(ExtremeSizes, MillionsOfHarmonicsOfOneSample) {
  constexpr std::int32_t kLimit = (1 << 21) + 3;
  const double sample = -0x1.8p-3;
  for (const NamedVariant& v : variants()) {
    Outputs out(kLimit);
    v.run(&sample, out.sines.data(), out.cosines.data(), out.amplitudes.data(), 1, kLimit);
    std::int32_t wrong = 0;
    for (std::int32_t i = 1; i < kLimit; ++i) {
      if (!same_harmonic(out, static_cast<std::size_t>(i), 0.0, 2 * sample, -2 * sample) &&
          wrong++ < 3)
        ADD_FAILURE() << v.name << ", harmonic " << i;
    }
    EXPECT_EQ(wrong, 0) << v.name;
    expect_canary_outside(out, kLimit, v.name);
  }
}

// Two samples: harmonic i has the angle i * 3.14, up to 3.3e6. Every variant
// gives the same bits in every slot, and a spread of harmonics (the last
// ones included) are the reference's.
TEST(ExtremeSizes, MillionsOfHarmonicsOfTwoSamples) {
  constexpr std::int32_t kLimit = (1 << 20) + 7;
  const double samples[] = {0.75, -1.0 / 3};
  Outputs first(kLimit);
  under_test::scalar().run(samples, first.sines.data(), first.cosines.data(),
                           first.amplitudes.data(), 2, kLimit);
  int checked = 0;
  for (std::int32_t i = 1; i < kLimit; i += (i > kLimit - 100 ? 1 : 1021), ++checked) {
    double s, c, a;
    reference::harmonic(samples, 2, i, &s, &c, &a);
    EXPECT_TRUE(same_harmonic(first, static_cast<std::size_t>(i), s, c, a)) << "harmonic " << i;
  }
  EXPECT_GT(checked, 1000);
  for (const NamedVariant& v : variants()) {
    Outputs out(kLimit);
    v.run(samples, out.sines.data(), out.cosines.data(), out.amplitudes.data(), 2, kLimit);
    EXPECT_EQ(std::memcmp(out.sines.data(), first.sines.data(), out.sines.size() * 8), 0) << v.name;
    EXPECT_EQ(std::memcmp(out.cosines.data(), first.cosines.data(), out.sines.size() * 8), 0)
        << v.name;
    EXPECT_EQ(std::memcmp(out.amplitudes.data(), first.amplitudes.data(), out.sines.size() * 8), 0)
        << v.name;
    expect_canary_outside(out, kLimit, v.name);
  }
}

// Millions of samples, zero but at a few positions (the first and last ones
// among them, where the angle is largest), for four harmonics: one AVX2
// block, two SSE2 blocks.
TEST(ExtremeSizes, MillionsOfSamplesOfFewHarmonics) {
  constexpr std::int32_t n = kManySamples;
  sparse::Signal signal = {{0, 1.5},      {1, -0.25},       {2, 3.0},     {n / 3, 0.125},
                           {n / 2, -2.0}, {n - 2, 0x1p-30}, {n - 1, -7.0}};
  std::mt19937_64 g(5);
  for (int k = 0; k < 8; ++k)
    signal[static_cast<std::int32_t>(g() % n)] = std::ldexp(1.0 + (g() % 100), -3);
  std::vector<double> samples(static_cast<std::size_t>(n), 0.0);
  for (const auto& [j, value] : signal) samples[static_cast<std::size_t>(j)] = value;

  constexpr std::int32_t kLimit = 5;
  std::vector<sparse::Harmonic> want;
  for (std::int32_t i = 1; i < kLimit; ++i) want.push_back(sparse::harmonic(signal, n, i));
  for (const NamedVariant& v : variants()) {
    Outputs out(kLimit);
    v.run(samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(), n, kLimit);
    for (std::int32_t i = 1; i < kLimit; ++i) {
      const sparse::Harmonic& h = want[static_cast<std::size_t>(i - 1)];
      EXPECT_TRUE(same_harmonic(out, static_cast<std::size_t>(i), h.sine, h.cosine, h.amplitude))
          << v.name << ", harmonic " << i << ": got "
          << reference::hex(out.sines[static_cast<std::size_t>(i)]) << " want "
          << reference::hex(h.sine);
    }
    expect_canary_outside(out, kLimit, v.name);
  }
}

// Every variant, and fourier_range, started at harmonic numbers just below
// INT32_MAX (fourier() always starts at 1 and cannot get there without
// 16 GiB arrays). Each array is an address-space reservation of 16 GiB whose
// pages are inaccessible but for the few slots written; those hold the
// reference's bits.
TEST(ExtremeSizes, HarmonicNumbersJustBelowInt32Max) {
  const std::vector<double> samples = {0.5, -1.0, 2.0, 0.25, -3.0, 1.0, 0.125};
  for (const std::int32_t limit : {kMax, kMax - 1, kMax - 6}) {
    for (const std::int32_t count : {1, 2, 3, 4, 5, 6, 7, 9, 13}) {
      const std::int32_t first = limit - count;
      for (const std::int32_t n : {7, 3}) {
        std::vector<sparse::Harmonic> want;
        for (std::int32_t i = first; i < limit; ++i) {
          sparse::Harmonic h;
          reference::harmonic(samples.data(), n, i, &h.sine, &h.cosine, &h.amplitude);
          want.push_back(h);
        }
        for (const NamedVariant& v : variants()) {
          const std::size_t below = sizeof(double) * static_cast<std::size_t>(first);
          const std::size_t used = sizeof(double) * static_cast<std::size_t>(count);
          guarded::Region s(used, below), c(used, below), a(used, below);
          for (guarded::Region* region : {&s, &c, &a})
            for (double* p = region->begin(); p != region->end(); ++p) *p = kCanary;
          v.entry(samples.data(), s.begin() - first, c.begin() - first, a.begin() - first, n, first,
                  limit);
          const std::string what = v.name + ", limit " + std::to_string(limit) + ", first " +
                                   std::to_string(first) + ", n " + std::to_string(n);
          for (std::size_t k = 0; k < s.size(); ++k) {
            const bool written = k < static_cast<std::size_t>(count);
            const sparse::Harmonic h =
                written ? want[k] : sparse::Harmonic{kCanary, kCanary, kCanary};
            EXPECT_TRUE(reference::same(s.begin()[k], h.sine) &&
                        reference::same(c.begin()[k], h.cosine) &&
                        reference::same(a.begin()[k], h.amplitude))
                << what << ", slot " << (first + static_cast<std::int64_t>(k));
          }
        }
      }
    }
  }
}

// The kernel at the top of the angle range. The largest harmonic a call can
// reach is INT32_MAX - 1, so every angle is below 6.28 (2^31 - 2) = 1.3486e10
// (and below 2^34, inside tier 2's range). Checked: w = i 6.28 for the
// top harmonic numbers, the last angle ((N - 1) w) / N of each for counts up
// to INT32_MAX, random (j w) / N there, and the neighbours of the largest;
// sincos against MPFR; every variant's tier 2 lanes against the scalar
// tier 2 with the same arithmetic (plain, or with fused multiply-adds,
// which must be right where it settles a lane).
std::vector<double> top_angles() {
  std::vector<double> xs;
  for (std::int64_t i = kMax - 20000; i <= kMax; ++i) xs.push_back(static_cast<double>(i) * 6.28);
  for (const std::int32_t n :
       {kMax, kMax - 1, (1 << 30) + 1, 1000000007, 1 << 24, 1000003, 7, 3, 2}) {
    for (std::int64_t i = kMax - 300; i <= kMax; ++i) {
      const double w = static_cast<double>(i) * 6.28;
      xs.push_back((static_cast<double>(n - 1) * w) / static_cast<double>(n));
    }
  }
  std::mt19937_64 g(9);
  for (int k = 0; k < 20000; ++k) {
    const std::int32_t n = static_cast<std::int32_t>(2 + g() % (kMax - 1));
    const std::int32_t j = static_cast<std::int32_t>(g() % static_cast<std::uint64_t>(n));
    const std::int32_t i = kMax - 1 - static_cast<std::int32_t>(g() % (1 << 20));
    xs.push_back((static_cast<double>(j) * (static_cast<double>(i) * 6.28)) /
                 static_cast<double>(n));
  }
  double x = static_cast<double>(kMax - 1) * 6.28;
  for (int k = 0; k < 64; ++k) x = std::nextafter(x, 0.0);
  for (int k = 0; k < 128; ++k, x = std::nextafter(x, INFINITY)) xs.push_back(x);
  return xs;
}

TEST(ExtremeSizes, KernelAtTopOfAngleRange) {
  const std::vector<double> xs = top_angles();
  long tier3 = 0, wrong = 0, lanes_differ = 0;
  double largest = 0;
  for (std::size_t k = 0; k < xs.size(); ++k) {
    const double x = xs[k];
    largest = std::fmax(largest, x);
    const fourier_math::SinCos got = fourier_math::sincos(x);
    const double want_s = reference::sin(x), want_c = reference::cos(x);
    if (!reference::same_value(got.sin, want_s) || !reference::same_value(got.cos, want_c)) {
      if (wrong++ < 5)
        ADD_FAILURE() << "x = " << reference::hex(x) << ": sin " << reference::hex(got.sin)
                      << " want " << reference::hex(want_s) << ", cos " << reference::hex(got.cos)
                      << " want " << reference::hex(want_c);
    }
    double fs, fc, ffs, ffc;
    const int done = fourier_math::sincos_tier2<fourier_math::ScalarOps>(x, &fs, &fc);
    if (!done) ++tier3;
    const int fused_done = fourier_math::sincos_tier2<scalar_fma::Ops>(x, &ffs, &ffc);
    if (fused_done && (!reference::same_value(ffs, want_s) || !reference::same_value(ffc, want_c)))
      ++wrong;
    // x in lane k % lanes, the neighbouring inputs in the others.
    const double other = xs[(k + 1) % xs.size()];
    for (const fourier_analysis::VariantRow* row : under_test::rows_here()) {
      double in[kMaxLanes], s[kMaxLanes], c[kMaxLanes];
      ASSERT_LE(row->lanes, kMaxLanes);
      const int lane = static_cast<int>(k % static_cast<std::size_t>(row->lanes));
      for (int l = 0; l < row->lanes; ++l) in[l] = l == lane ? x : other;
      const int mask = row->tier2(in, s, c);
      const bool lane_done = (mask >> lane) & 1;
      const int twin_done = row->fused ? fused_done : done;
      const double twin_s = row->fused ? ffs : fs, twin_c = row->fused ? ffc : fc;
      const bool same =
          reference::same_value(s[lane], twin_s) && reference::same_value(c[lane], twin_c);
      if (lane_done != (twin_done != 0) || (twin_done && !same)) ++lanes_differ;
    }
  }
  std::printf("%zu angles up to %.6g, tier 3 %ld\n", xs.size(), largest, tier3);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(lanes_differ, 0);
  EXPECT_LT(largest, 0x1p34);
}

}  // namespace
