// The long runs of the sine/cosine kernel (CTest label soak; not part of the
// default test preset: ctest --preset soak).
//
//   Soak.KernelMatchesMpfr       sincos against MPFR, bit for bit, on
//                                FOURIER_SOAK_INPUTS inputs (default 10^9)
//                                from the distributions of the kernel tests;
//                                the fused tier 2 and tier 1 (on
//                                |x| below 2^18) too, where they settle.
//   Soak.Tier2WithinItsBound  tier 2's double-double value against
//                                a 200-bit MPFR value on FOURIER_SOAK_ERROR_INPUTS
//                                inputs per distribution (default 10^7), in
//                                plain and in fused arithmetic.
//   Soak.Tier1WithinHalfItsBound  the same for tier 1 (on |x| of
//                                the draws with 0 < |x| < 2^18), within half
//                                its bound bounds::kTier1Error.
//
// Both use FOURIER_SOAK_THREADS threads (default: every core) and
// FOURIER_SOAK_SEED (default 20261222). Inputs are drawn in fixed chunks, each
// with its own generator, so a run's inputs depend on the seed and the count
// only. Each draw gets a random sign.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "distributions.h"
#include "tier_trace.h"
#include "fixtures.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"
#include "reference.h"
#include "scalar_fma_ops.h"

namespace {

using distributions::kDistributions;
using fourier_math::ScalarOps;
using fourier_math::SinCos;
namespace bounds = fourier_math::bounds;

constexpr int kDistributionCount = sizeof kDistributions / sizeof kDistributions[0];
constexpr std::int64_t kChunk = 1 << 16;  // draws per generator

std::int64_t env_count(const char* name, std::int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<std::int64_t>(std::strtod(v, nullptr)) : fallback;
}

unsigned thread_count() {
  const std::int64_t n = env_count("FOURIER_SOAK_THREADS", std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::max<std::int64_t>(1, n));
}

std::uint64_t seed() {
  return static_cast<std::uint64_t>(env_count("FOURIER_SOAK_SEED", 20261222));
}

// The generator of chunk c of distribution d.
std::mt19937_64 chunk_generator(int d, std::int64_t c) {
  std::seed_seq s{seed(), static_cast<std::uint64_t>(d), static_cast<std::uint64_t>(c)};
  return std::mt19937_64(s);
}

double draw_signed(int d, std::mt19937_64& g) {
  const double x = kDistributions[d].draw(g);
  return (g() & 1) ? -x : x;
}

// Runs work(distribution, chunk) for chunks 0 ... chunks - 1 of every
// distribution, on every thread; work gets the thread's index.
template <class Work>
void run_chunks(std::int64_t chunks, unsigned threads, Work work) {
  std::atomic<std::int64_t> next{0};
  const std::int64_t total = chunks * kDistributionCount;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (std::int64_t k; (k = next.fetch_add(1)) < total;) {
        work(t, static_cast<int>(k % kDistributionCount), k / kDistributionCount);
      }
      mpfr_free_cache();  // MPFR keeps per-thread caches of constants
    });
  }
  for (std::thread& th : pool) th.join();
}

using fixtures::Tally;

// Tier 1 on |x| where 0 < |x| < bounds::kShortLimit, plain and fused: counts the
// lanes it leaves open; returns false if a settled lane differs from MPFR's
// sin |x| = sign(x) want_s and cos |x| = want_c.
bool check_tier1(double x, double want_s, double want_c, Tally* tally, double* bad) {
  const double a = std::fabs(x);
  if (!(a > 0 && a < fourier_math::bounds::kShortLimit)) return true;
  ++tally->tier1_inputs;
  const double tier1_s = x < 0 ? -want_s : want_s;
  double s, c;
  bool ok = true;
  if (!fourier_math::sincos_tier1<ScalarOps>(a, &s, &c))
    ++tally->tier1_open;
  else
    ok = reference::same(s, tier1_s) && reference::same(c, want_c);
  if (!fourier_math::sincos_tier1<scalar_fma::Ops>(a, &s, &c))
    ++tally->tier1_open_fused;
  else
    ok = ok && reference::same(s, tier1_s) && reference::same(c, want_c);
  if (!ok) *bad = a;
  return ok;
}

TEST(Soak, KernelMatchesMpfr) {
  const std::int64_t count = env_count("FOURIER_SOAK_INPUTS", 1000000000);
  const unsigned threads = thread_count();
  const std::int64_t chunks =
      (count + kChunk * kDistributionCount - 1) / (kChunk * kDistributionCount);

  // Per thread and distribution; the first inputs of each distribution that
  // tier 2 declined are kept to time tier 3 on.
  constexpr std::size_t kKeep = 20000;
  std::vector<Tally> tallies(threads * kDistributionCount);
  std::vector<std::vector<double>> declined(threads * kDistributionCount);
  std::mutex report_lock;
  int reported = 0;

  const auto start = std::chrono::steady_clock::now();
  run_chunks(chunks, threads, [&](unsigned t, int d, std::int64_t c) {
    std::mt19937_64 g = chunk_generator(d, c);
    Tally& tally = tallies[t * kDistributionCount + d];
    std::vector<double>& kept = declined[t * kDistributionCount + d];
    for (std::int64_t k = 0; k < kChunk; ++k) {
      const double x = draw_signed(d, g);
      const SinCos got = fourier_math::sincos(x);
      double fs, fc;
      if (!fourier_math::sincos_tier2<ScalarOps>(x, &fs, &fc)) {
        ++tally.tier3;
        if (kept.size() < kKeep / threads + 1) kept.push_back(x);
      }
      ++tally.inputs;
      const double want_s = reference::sin(x), want_c = reference::cos(x);
      SinCos fused = got;
      double ffs, ffc;
      if (fourier_math::sincos_tier2<scalar_fma::Ops>(x, &ffs, &ffc))
        fused = SinCos{ffs, ffc};
      else
        ++tally.tier3_fused;
      double bad = 0;
      if (!check_tier1(x, want_s, want_c, &tally, &bad)) {
        ++tally.mismatches;
        std::lock_guard<std::mutex> lock(report_lock);
        if (++reported <= 20)
          ADD_FAILURE() << kDistributions[d].name << ", tier 1: x = " << reference::hex(bad);
      }
      for (const SinCos& r : {got, fused}) {
        if (reference::same_value(r.sin, want_s) && reference::same_value(r.cos, want_c)) continue;
        ++tally.mismatches;
        std::lock_guard<std::mutex> lock(report_lock);
        if (++reported <= 20) {
          ADD_FAILURE() << kDistributions[d].name << (&r == &got ? "" : ", fused tier 2")
                        << ": x = " << reference::hex(x) << ": sin " << reference::hex(r.sin)
                        << " want " << reference::hex(want_s) << ", cos " << reference::hex(r.cos)
                        << " want " << reference::hex(want_c);
        }
      }
    }
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Tally all;
  std::printf("%-20s %13s %10s %9s %10s %9s %10s %13s %9s %9s\n", "distribution", "inputs",
              "tier 3", "rate", "fused", "rate", "mismatches", "tier 1", "open", "fused");
  const auto percent = [](std::int64_t part, std::int64_t whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
  };
  const auto print = [&](const char* name, const Tally& t) {
    std::printf("%-20s %13" PRId64 " %10" PRId64 " %8.4f%% %10" PRId64 " %8.4f%% %10" PRId64
                " %13" PRId64 " %8.4f%% %8.4f%%\n",
                name, t.inputs, t.tier3, percent(t.tier3, t.inputs), t.tier3_fused,
                percent(t.tier3_fused, t.inputs), t.mismatches, t.tier1_inputs,
                percent(t.tier1_open, t.tier1_inputs), percent(t.tier1_open_fused, t.tier1_inputs));
  };
  for (int d = 0; d < kDistributionCount; ++d) {
    Tally sum;
    for (unsigned t = 0; t < threads; ++t) sum += tallies[t * kDistributionCount + d];
    print(kDistributions[d].name, sum);
    all += sum;
  }
  print("all", all);
  std::printf(
      "tier 1: inputs with 0 < |x| < 2^18, also run through tier 1; open: "
      "the share it leaves to the other tiers\n");
  std::printf("%.1f s on %u threads: %.3g inputs per second (each checked against MPFR)\n", seconds,
              threads, static_cast<double>(all.inputs) / seconds);

  // Tier 3 alone, one thread, on declined inputs of each distribution.
  for (int d = 0; d < kDistributionCount; ++d) {
    std::vector<double> xs;
    for (unsigned t = 0; t < threads; ++t) {
      const std::vector<double>& v = declined[t * kDistributionCount + d];
      xs.insert(xs.end(), v.begin(), v.end());
    }
    if (xs.empty()) continue;
    volatile double sink = 0;
    int rounds = 0;
    const auto t0 = std::chrono::steady_clock::now();
    std::chrono::duration<double> spent{};
    do {
      for (const double x : xs) {
        SinCos r;
        fourier_math::sincos_tier3(x, &r);
        sink = sink + r.sin;
      }
      ++rounds;
      spent = std::chrono::steady_clock::now() - t0;
    } while (spent.count() < 0.5);
    std::printf("tier 3 on %zu declined inputs of %s: %.0f ns per call\n", xs.size(),
                kDistributions[d].name,
                1e9 * spent.count() / (static_cast<double>(xs.size()) * rounds));
  }
  EXPECT_EQ(all.mismatches, 0);
  EXPECT_GE(all.inputs, count);
}

// The worst error of each distribution and the input that shows it.
struct Worst {
  double relative = 0;  // |hi + lo - f(x)| / |f(x)|
  double x_relative = 0;
  double claim = 0;  // |error| / (kCombineRelativeError |f(x)| + [k != 0] kReductionError)
  double x_claim = 0;
  double bound = 0;  // |error| / the bound the rounding test used
  double x_bound = 0;
  std::int64_t inputs = 0;
  std::int64_t untraceable = 0;
  void merge(const Worst& o) {
    if (o.relative > relative) relative = o.relative, x_relative = o.x_relative;
    if (o.claim > claim) claim = o.claim, x_claim = o.x_claim;
    if (o.bound > bound) bound = o.bound, x_bound = o.x_bound;
    inputs += o.inputs;
    untraceable += o.untraceable;
  }
};

// MPFR variables of one thread, at 200 bits.
struct Exact {
  mpfr_t x, s, c, v, e;
  Exact() { mpfr_inits2(200, x, s, c, v, e, static_cast<mpfr_ptr>(nullptr)); }
  ~Exact() { mpfr_clears(x, s, c, v, e, static_cast<mpfr_ptr>(nullptr)); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;

  // Updates w with the error of r against the exact value f.
  void measure(double x_in, const tier_trace::Rounded& r, mpfr_t f, bool reduced, Worst* w) {
    if (mpfr_zero_p(f)) return;
    mpfr_set_d(v, r.hi, MPFR_RNDN);
    mpfr_add_d(v, v, r.lo, MPFR_RNDN);  // exact: hi + lo fits in 200 bits
    mpfr_sub(e, v, f, MPFR_RNDN);
    mpfr_abs(e, e, MPFR_RNDN);
    const double error = mpfr_get_d(e, MPFR_RNDU);
    const double value = std::fabs(mpfr_get_d(f, MPFR_RNDN));
    const double relative = error / value;
    const double claim =
        error / (bounds::kCombineRelativeError * value + (reduced ? bounds::kReductionError : 0.0));
    const double bound = error / r.err;
    if (relative > w->relative) w->relative = relative, w->x_relative = x_in;
    if (claim > w->claim) w->claim = claim, w->x_claim = x_in;
    if (bound > w->bound) w->bound = bound, w->x_bound = x_in;
  }
};

// Tier 2's error against its bound, or (kTier1) tier 1's
// on |x| where 0 < |x| < bounds::kShortLimit against half its bound.
template <class Ops, bool kTier1 = false>
void expect_tier2_within_bound(const char* arithmetic) {
  const std::int64_t per_distribution = env_count("FOURIER_SOAK_ERROR_INPUTS", 10000000);
  const unsigned threads = thread_count();
  const std::int64_t chunks = (per_distribution + kChunk - 1) / kChunk;
  std::vector<Worst> worst(threads * kDistributionCount);
  run_chunks(chunks, threads, [&](unsigned t, int d, std::int64_t c) {
    // A stream apart from the bit-for-bit test's: chunk numbers from 2^40 on.
    std::mt19937_64 g = chunk_generator(d, c + (std::int64_t{1} << 40));
    thread_local Exact exact;
    Worst& w = worst[t * kDistributionCount + d];
    for (std::int64_t k = 0; k < kChunk; ++k) {
      double x = draw_signed(d, g);
      if (kTier1) {
        x = std::fabs(x);
        if (!(x > 0 && x < fourier_math::bounds::kShortLimit)) continue;
      }
      tier_trace::Trace trace;
      ++w.inputs;
      const bool traced = kTier1 ? tier_trace::trace_tier1<Ops>(x, &trace)
                                 : tier_trace::trace_tier2<Ops>(x, &trace);
      if (!traced) {
        ++w.untraceable;
        continue;
      }
      mpfr_set_d(exact.x, x, MPFR_RNDN);
      mpfr_sin_cos(exact.s, exact.c, exact.x, MPFR_RNDN);
      const bool reduced = trace.k != 0;
      exact.measure(x, trace.s, exact.s, reduced, &w);
      exact.measure(x, trace.c, exact.c, reduced, &w);
    }
  });

  Worst all;
  std::printf("%s%s arithmetic:\n", kTier1 ? "tier 1, " : "", arithmetic);
  std::printf("%-20s %10s %9s %-24s %8s %-24s %8s %-24s\n", "distribution", "inputs", "rel. err",
              "at x", "/claim", "at x", "/bound", "at x");
  for (int d = 0; d < kDistributionCount; ++d) {
    Worst w;
    for (unsigned t = 0; t < threads; ++t) w.merge(worst[t * kDistributionCount + d]);
    std::printf("%-20s %10" PRId64 " 2^%-6.2f %-24a %8.4f %-24a %8.4f %-24a\n",
                kDistributions[d].name, w.inputs, std::log2(w.relative), w.x_relative, w.claim,
                w.x_claim, w.bound, w.x_bound);
    all.merge(w);
  }
  std::printf(
      "rel. err: |hi + lo - f(x)| / |f(x)|; /claim: error over the documented worst case,\n"
      "2^%.2f |f(x)| + 2^%.0f (k != 0) (sincos_bounds.h); /bound: error over the bound the\n"
      "rounding test used\n",
      std::log2(bounds::kCombineRelativeError), std::log2(bounds::kReductionError));
  EXPECT_EQ(all.untraceable, 0) << arithmetic
                                << ": the probe's record does not match the returned values";
  EXPECT_LT(all.bound, kTier1 ? 0.5 : 1.0)
      << arithmetic << ": the "
      << (kTier1 ? "tier 1's error exceeds half" : "tier 2's error exceeds")
      << " its rounding test's bound, at x = " << reference::hex(all.x_bound);
}

TEST(Soak, Tier2WithinItsBound) {
  expect_tier2_within_bound<ScalarOps>("plain");
  expect_tier2_within_bound<scalar_fma::Ops>("fused");
}

TEST(Soak, Tier1WithinHalfItsBound) {
  expect_tier2_within_bound<ScalarOps, true>("plain");
  expect_tier2_within_bound<scalar_fma::Ops, true>("fused");
}

}  // namespace
