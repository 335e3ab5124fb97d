// fourier() and every variant with their arrays fenced by inaccessible pages:
// index 0 of an output array, the double after its last harmonic, the
// doubles either side of the samples, the samples when N <= 0 and every array
// when the limit is below 2 all lie in pages whose slightest touch faults,
// and the samples themselves are read-only. A fault ends the test program,
// which fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/variants.h"
#include "fixtures.h"
#include "fourier.h"
#include "guarded_memory.h"
#include "reference.h"
#include "variants_under_test.h"

namespace {

using fixtures::kCanary;
using guarded::Region;
using under_test::NamedVariant;
using under_test::variants;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Where an array sits in its region.
enum class Fit {
  kFront,  // element 1 (samples: element 0) opens the accessible range
  kBack,   // the last element used closes it
};

const char* name(Fit f) { return f == Fit::kFront ? "front" : "back"; }

// An output array for harmonics first ... limit - 1: with Fit::kFront slot
// first opens the accessible range, with Fit::kBack slot limit - 1 closes it.
// What of it is accessible holds the canary.
struct FencedOutput {
  FencedOutput(std::int32_t first, std::int32_t limit, Fit fit)
      : region(sizeof(double) * static_cast<std::size_t>(limit - first)) {
    for (double* p = region.begin(); p != region.end(); ++p) *p = kCanary;
    array = fit == Fit::kFront ? region.begin() - first : region.end() - limit;
  }
  // Harmonics first ... limit - 1 equal want; every other accessible double
  // still holds the canary.
  void expect(const std::vector<double>& want, std::int32_t first, std::int32_t limit,
              const std::string& what) const {
    int shown = 0;
    for (double* p = region.begin(); p != region.end(); ++p) {
      const std::ptrdiff_t i = p - array;
      const bool written = i >= first && i < limit;
      const double expected = written ? want[static_cast<std::size_t>(i)] : kCanary;
      if (!reference::same(*p, expected) && shown++ < 3)
        ADD_FAILURE() << what << ", index " << i << ": " << reference::hex(*p) << " want "
                      << reference::hex(expected);
    }
  }
  Region region;
  double* array;
};

// `n` read-only samples.
struct FencedSamples {
  FencedSamples(const std::vector<double>& values, Fit fit)
      : region(sizeof(double) * values.size()) {
    data = fit == Fit::kFront ? region.begin() : region.end() - values.size();
    for (std::size_t j = 0; j < values.size(); ++j) data[j] = values[j];
    region.make_read_only();
  }
  Region region;
  double* data;
};

// The expected outputs, from the scalar variant on ordinary memory (the
// analysis tests hold it to the reference).
struct Expected {
  Expected(const double* samples, std::int32_t n, std::int32_t limit)
      : sines(static_cast<std::size_t>(limit), kCanary), cosines(sines), amplitudes(sines) {
    under_test::scalar().run(samples, sines.data(), cosines.data(), amplitudes.data(), n, limit);
  }
  std::vector<double> sines, cosines, amplitudes;
};

// Harmonics first ... limit - 1 of v into fenced outputs.
void run_fenced(const NamedVariant& v, const double* samples, std::int32_t n, std::int32_t first,
                std::int32_t limit, Fit out_fit, const Expected& want, const std::string& what) {
  FencedOutput s(first, limit, out_fit), c(first, limit, out_fit), a(first, limit, out_fit);
  v.entry(samples, s.array, c.array, a.array, n, first, limit);
  const std::string where =
      what + ", " + v.name + ", first " + std::to_string(first) + ", outputs " + name(out_fit);
  s.expect(want.sines, first, limit, where + ", sines");
  c.expect(want.cosines, first, limit, where + ", cosines");
  a.expect(want.amplitudes, first, limit, where + ", amplitudes");
}

// Limits around every lane count and page size (512 doubles a page).
const std::int32_t kLimits[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 512, 513, 514, 515};

TEST(GuardPages, ArraysFencedOnEverySide) {
  std::mt19937_64 g(11);
  for (const std::int32_t n : {1, 2, 3, 5, 8, 64, 513}) {
    std::vector<double> values(static_cast<std::size_t>(n));
    for (double& x : values) x = std::uniform_real_distribution<double>(-4, 4)(g);
    for (const std::int32_t limit : kLimits) {
      if (std::int64_t{n} * limit > 100000) continue;
      const Expected want(values.data(), n, limit);
      for (const Fit sample_fit : {Fit::kFront, Fit::kBack}) {
        const FencedSamples samples(values, sample_fit);
        for (const Fit out_fit : {Fit::kFront, Fit::kBack}) {
          for (const NamedVariant& v : variants()) {
            run_fenced(v, samples.data, n, 1, limit, out_fit, want,
                       "n " + std::to_string(n) + ", limit " + std::to_string(limit) +
                           ", samples " + name(sample_fit));
          }
        }
      }
    }
  }
}

// With N <= 0 the samples pointer points into an inaccessible page.
TEST(GuardPages, SamplesUntouchedWhenCountNotPositive) {
  const Region nothing(0);
  for (const std::int32_t n : {0, -1, -2, -1000, kMin}) {
    for (const std::int32_t limit : kLimits) {
      const Expected want(nullptr, n, limit);
      for (const Fit out_fit : {Fit::kFront, Fit::kBack}) {
        for (const NamedVariant& v : variants()) {
          run_fenced(v, nothing.begin(), n, 1, limit, out_fit, want,
                     "n " + std::to_string(n) + ", limit " + std::to_string(limit));
        }
      }
    }
  }
}

// Ranges that start inside a vector block (AVX2: 12 harmonics, then 4;
// SSE2: 8, then 2) or at the last harmonic, with only their own slots
// accessible.
TEST(GuardPages, RangesFencedToTheirOwnSlots) {
  std::mt19937_64 g(12);
  for (const std::int32_t n : {1, 5, 64}) {
    std::vector<double> values(static_cast<std::size_t>(n));
    for (double& x : values) x = std::uniform_real_distribution<double>(-4, 4)(g);
    const FencedSamples samples(values, Fit::kBack);
    for (const std::int32_t limit : {3, 10, 17, 30, 515}) {
      if (std::int64_t{n} * limit > 4000) continue;
      const Expected want(values.data(), n, limit);
      for (const std::int32_t first : {2, 3, 5, 9, 12, 13, 14, 16, 22, 503, limit - 1}) {
        if (first >= limit) continue;
        for (const Fit out_fit : {Fit::kFront, Fit::kBack}) {
          for (const NamedVariant& v : variants()) {
            run_fenced(v, samples.data, n, first, limit, out_fit, want,
                       "n " + std::to_string(n) + ", limit " + std::to_string(limit));
          }
        }
      }
    }
  }
}

// fourier_range with nothing to compute (first >= limit, or limit <= 1)
// touches nothing: every array lies in inaccessible pages at every index an
// int32_t can name, and the samples too.
TEST(GuardPages, EmptyRangeTouchesNothing) {
  constexpr std::size_t kIndices = std::size_t{1} << 31;  // 0 ... INT32_MAX
  const Region samples(0, sizeof(double) * kIndices), sines(0, sizeof(double) * kIndices),
      cosines(0, sizeof(double) * kIndices), amplitudes(0, sizeof(double) * kIndices);
  struct Case {
    std::int32_t first, limit;
  };
  const Case cases[] = {{1, 1},
                        {0, 1},
                        {1, 0},
                        {kMin, kMin},
                        {-3, -7},
                        {5, 5},
                        {6, 5},
                        {kMax, 2},
                        {kMax, kMax},
                        {5, kMin},
                        {511, 30},
                        {1, kMin},
                        {kMax - 1, kMax - 1}};
  for (const Case& c : cases) {
    for (const std::int32_t n : {5, 1, 0, -3, kMax, kMin}) {
      EXPECT_EQ(fourier_range(samples.begin() - kIndices, sines.begin() - kIndices,
                              cosines.begin() - kIndices, amplitudes.begin() - kIndices, n, c.first,
                              c.limit),
                std::max(std::max(c.first, 1), c.limit))
          << "n " << n << ", first " << c.first << ", limit " << c.limit;
    }
  }
}

// With a limit below 2 every pointer points into an inaccessible page.
TEST(GuardPages, NothingTouchedWhenLimitBelowTwo) {
  const Region samples(0), sines(0), cosines(0), amplitudes(0), reserved(0);
  for (const std::int32_t limit : {1, 0, -1, -7, kMin}) {
    for (const std::int32_t n : {5, 1, 0, -3, kMax, kMin}) {
      EXPECT_EQ(fourier(samples.begin(), sines.begin(), cosines.begin(), amplitudes.begin(),
                        reserved.begin(), n, limit),
                1)
          << "n " << n << ", limit " << limit;
    }
  }
}

// The fence is real: touching the double before or after the accessible
// range, or writing the read-only samples, kills the process.
TEST(GuardPagesDeathTest, TouchingTheFenceFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FencedOutput out(1, 3, Fit::kFront);
  FencedSamples samples({1.0, 2.0}, Fit::kBack);
  volatile double* before = out.array;
  volatile double* after = samples.data + 2;
  volatile double* read_only = samples.data;
  EXPECT_DEATH(*before = 1.0, "");
  EXPECT_DEATH((void)*after, "");
  EXPECT_DEATH(*read_only = 3.0, "");
  out.array[1] = 1.0;  // the accessible part is accessible
  EXPECT_EQ(samples.data[1], 2.0);
}

}  // namespace
