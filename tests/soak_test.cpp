// Long runs at the largest sizes, labelled soak and left out of the CI
// presets (run them with `ctest --preset soak`; several minutes):
//  - INT32_MAX samples, the largest count a call takes, for every variant;
//    the 16 GiB of samples are an untouched mapping that reads as zeros but
//    for a few impulses, so the MPFR reference costs a handful of
//    evaluations;
//  - about 10^9 terms of a dense random signal through every variant, timed,
//    all giving the scalar variant's bits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/variants.h"
#include "fixtures.h"
#include "fourier.h"
#include "guarded_memory.h"
#include "reference.h"
#include "sparse_reference.h"
#include "variants_under_test.h"

namespace {

using under_test::NamedVariant;
using under_test::variants;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
using fixtures::kCanary;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(Soak, Int32MaxSamples) {
  const std::int32_t n = kMax;
  guarded::Region region(sizeof(double) * static_cast<std::size_t>(n));
  double* samples = region.begin();
  sparse::Signal signal = {{0, 1.5}, {1, -0.75}, {n / 2, 2.0}, {n - 2, -3.0}, {n - 1, 0.5}};
  std::mt19937_64 g(31);
  for (int k = 0; k < 6; ++k)
    signal[static_cast<std::int32_t>(g() % n)] = std::ldexp(1.0 + (g() % 64), -4);
  for (const auto& [j, value] : signal) samples[j] = value;
  region.make_read_only();

  // Every variant with the limit that gives it one full vector block (L = 2
  // for the scalar one), in parallel threads.
  struct Job {
    NamedVariant variant;
    std::int32_t limit;
    std::vector<double> sines, cosines, amplitudes;
    double seconds = 0;
  };
  std::vector<Job> jobs;
  for (const NamedVariant& v : variants()) {
    const std::int32_t limit = v.name == "scalar" ? 2 : v.name == "sse2" ? 3 : 5;
    jobs.push_back({v, limit, std::vector<double>(static_cast<std::size_t>(limit) + 1, kCanary),
                    std::vector<double>(static_cast<std::size_t>(limit) + 1, kCanary),
                    std::vector<double>(static_cast<std::size_t>(limit) + 1, kCanary)});
  }
  std::vector<std::thread> threads;
  for (Job& job : jobs) {
    threads.emplace_back([&job, samples, n] {
      const auto t0 = std::chrono::steady_clock::now();
      job.variant.run(samples, job.sines.data(), job.cosines.data(), job.amplitudes.data(), n,
                      job.limit);
      job.seconds = seconds_since(t0);
    });
  }
  for (std::thread& t : threads) t.join();

  for (const Job& job : jobs) {
    const double terms = static_cast<double>(n) * (job.limit - 1);
    std::printf("%-8s N %d, L %d: %.1f s, %.2f ns/term (threads in parallel)\n",
                job.variant.name.c_str(), n, job.limit, job.seconds, 1e9 * job.seconds / terms);
    for (std::int32_t i = 1; i < job.limit; ++i) {
      const sparse::Harmonic h = sparse::harmonic(signal, n, i);
      const std::size_t k = static_cast<std::size_t>(i);
      EXPECT_TRUE(reference::same(job.sines[k], h.sine) &&
                  reference::same(job.cosines[k], h.cosine) &&
                  reference::same(job.amplitudes[k], h.amplitude))
          << job.variant.name << ", harmonic " << i << ": " << reference::hex(job.sines[k])
          << " want " << reference::hex(h.sine);
    }
    const std::size_t past = static_cast<std::size_t>(job.limit);
    EXPECT_EQ(job.sines[0], kCanary);
    EXPECT_EQ(job.sines[past], kCanary);
    EXPECT_EQ(job.amplitudes[past], kCanary);
  }
}

TEST(Soak, BillionTerms) {
  constexpr std::int32_t n = 1 << 27;
  constexpr std::int32_t kLimit = 9;  // 8 harmonics: 1.07e9 terms
  std::vector<double> samples(static_cast<std::size_t>(n));
  std::mt19937_64 g(37);
  for (double& x : samples) x = std::uniform_real_distribution<double>(-1, 1)(g);
  std::vector<double> first;
  for (const NamedVariant& v : variants()) {
    std::vector<double> s(kLimit + 1, kCanary), c(s), a(s);
    const auto t0 = std::chrono::steady_clock::now();
    v.run(samples.data(), s.data(), c.data(), a.data(), n, kLimit);
    const double dt = seconds_since(t0);
    std::printf("%-8s N %d, L %d: %.1f s, %.2f ns/term\n", v.name.c_str(), n, kLimit, dt,
                1e9 * dt / (static_cast<double>(n) * (kLimit - 1)));
    std::vector<double> all = s;
    all.insert(all.end(), c.begin(), c.end());
    all.insert(all.end(), a.begin(), a.end());
    if (first.empty()) first = all;
    EXPECT_EQ(std::memcmp(all.data(), first.data(), all.size() * sizeof(double)), 0) << v.name;
  }
}

}  // namespace
