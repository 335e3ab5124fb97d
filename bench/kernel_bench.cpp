// The sine/cosine kernel against glibc, per (sin, cos) pair.
//
// Kernels: fourier_math::sincos (scalar, correctly rounded); glibc's sin and
// cos called side by side (GCC merges the two calls into one sincos call);
// the SSE2 and AVX2 tier 2 with tier 3 per failing lane (sse2_tier2,
// avx2_tier2), told that the angles lie in the short range [0, 2^18), as the
// analysis without tier 1 runs them there; tier 1 with both as its
// fall-backs (sse2_tier1, avx2_tier1), as the analysis runs it below 2^18;
// the AVX2 what-ifs of src/math/simd_wide.h; tier 3 alone; and, for reference, the
// inexact vector functions of libmvec and SLEEF (u10) on 4 and 8 lanes
// (vector_libm.h), with the share of their values that are not correctly
// rounded (misrounded: not the bits of the library's kernel).
// Angles: "analysis" is x = (j w) / N for j = 0 ... N - 1 with N = 4096 and
// w = 512 * 6.28, the slowly increasing sequence of one harmonic of the
// (4096, 1025) shape; "random" is uniform on [0, 6500] in random order.
// Both hold 4096 angles (32 KiB; with the two output arrays a pass touches
// 96 KiB, which stays in L2 and costs far less than the arithmetic).
// Each kernel is timed for throughput and for latency (see kernel_loops.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/variants.h"
#include "kernel_loops.h"
#if defined(FOURIER_BENCH_VECTOR_LIBM)
#include "vector_libm.h"
#endif
#include "math/simd_scalar.h"
#include "math/simd_sse2.h"
#include "math/sincos.h"

namespace {

constexpr std::size_t kAngles = 4096;

std::vector<double> analysis_angles() {
  const double n = static_cast<double>(kAngles);
  const double w = 512 * 6.28;
  std::vector<double> x(kAngles);
  for (std::size_t j = 0; j < kAngles; ++j) x[j] = (static_cast<double>(j) * w) / n;
  return x;
}

std::vector<double> random_angles() {
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<double> dist(0.0, 6500.0);
  std::vector<double> x(kAngles);
  for (double& v : x) v = dist(rng);
  return x;
}

const std::vector<double>& angles(int order) {
  static const std::vector<double> analysis = analysis_angles();
  static const std::vector<double> random = random_angles();
  return order == 0 ? analysis : random;
}

const char* order_name(int order) { return order == 0 ? "analysis" : "random"; }

struct Pair {
  double sin, cos;
};

// The two calls a user of libm writes; GCC turns them into sincos(x, &s, &c).
inline Pair glibc_pair(double x) { return {std::sin(x), std::cos(x)}; }

inline Pair fourier_pair(double x) {
  const fourier_math::SinCos r = fourier_math::sincos(x);
  return {r.sin, r.cos};
}

template <Pair (*kernel)(double)>
void scalar_throughput(const double* x, std::size_t n, double* s, double* c) {
  for (std::size_t k = 0; k < n; ++k) {
    const Pair r = kernel(x[k]);
    s[k] = r.sin;
    c[k] = r.cos;
  }
}

template <Pair (*kernel)(double)>
double scalar_latency(const double* x, std::size_t n) {
  double carry = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const Pair r = kernel(x[k] + carry);
    carry = __builtin_fabs(r.sin + r.cos) * kernel_loops::kChainScale;
  }
  return carry;
}

void sse2_tier2_throughput(const double* x, std::size_t n, double* s, double* c) {
  kernel_loops::vector_throughput<fourier_math::Sse2Ops>(x, n, s, c);
}
double sse2_tier2_latency(const double* x, std::size_t n) {
  return kernel_loops::vector_latency<fourier_math::Sse2Ops>(x, n);
}
void sse2_tier1_throughput(const double* x, std::size_t n, double* s, double* c) {
  using Ops = fourier_math::Sse2Ops;
  kernel_loops::vector_throughput<Ops, kernel_loops::vector_sincos_tier1<Ops>>(x, n, s, c);
}
double sse2_tier1_latency(const double* x, std::size_t n) {
  using Ops = fourier_math::Sse2Ops;
  return kernel_loops::vector_latency<Ops, kernel_loops::vector_sincos_tier1<Ops>>(x, n);
}

void tier3_throughput(const double* x, std::size_t n, double* s, double* c) {
  for (std::size_t k = 0; k < n; ++k) {
    fourier_math::SinCos r;
    fourier_math::sincos_tier3(x[k], &r);
    s[k] = r.sin;
    c[k] = r.cos;
  }
}

// Share of the angles that tier 2 leaves to tier 3.
double tier3_share(const std::vector<double>& x) {
  std::size_t open = 0;
  for (const double v : x) {
    double s, c;
    if (!fourier_math::sincos_tier2<fourier_math::ScalarOps>(v, &s, &c)) ++open;
  }
  return static_cast<double>(open) / static_cast<double>(x.size());
}

using Throughput = void (*)(const double*, std::size_t, double*, double*);
using Latency = double (*)(const double*, std::size_t);

// Share of the sines and cosines that f gives with other bits than the
// correctly rounded kernel's.
double misrounded_share(Throughput f, const std::vector<double>& x) {
  std::vector<double> s(x.size()), c(x.size());
  f(x.data(), x.size(), s.data(), c.data());
  std::size_t wrong = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const Pair r = fourier_pair(x[k]);
    wrong += (s[k] != r.sin) + (c[k] != r.cos);
  }
  return static_cast<double>(wrong) / static_cast<double>(2 * x.size());
}

void set_counters(benchmark::State& state, int order, bool ours, Throughput f) {
  const double n = static_cast<double>(kAngles);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kAngles));
  // Seconds per (sin, cos) pair; the JSON and the table show nanoseconds.
  state.counters["ns_per_pair"] = benchmark::Counter(
      n * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (ours) state.counters["tier3_share"] = tier3_share(angles(order));
  if (!ours && f) state.counters["misrounded_share"] = misrounded_share(f, angles(order));
}

void run_throughput(benchmark::State& state, Throughput f, int order, bool ours) {
  const std::vector<double>& x = angles(order);
  std::vector<double> s(kAngles), c(kAngles);
  for (auto _ : state) {
    f(x.data(), kAngles, s.data(), c.data());
    benchmark::DoNotOptimize(s.data());
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  set_counters(state, order, ours, f);
}

void run_latency(benchmark::State& state, Latency f, int order, bool ours) {
  const std::vector<double>& x = angles(order);
  for (auto _ : state) {
    double last = f(x.data(), kAngles);
    benchmark::DoNotOptimize(last);
  }
  set_counters(state, order, ours, nullptr);
}

struct Kernel {
  const char* name;
  Throughput throughput;
  Latency latency;      // null: not timed for latency
  const char* variant;  // the variant row whose CPU check it needs; null: none
  bool ours;            // one of this library's kernels
};

// The kernels, in the order of the tables; bench/run_table.py takes their
// names from --list-kernels.
const Kernel kKernels[] = {
    {"glibc", scalar_throughput<glibc_pair>, scalar_latency<glibc_pair>, nullptr, false},
    {"scalar", scalar_throughput<fourier_pair>, scalar_latency<fourier_pair>, nullptr, true},
    {"sse2_tier2", sse2_tier2_throughput, sse2_tier2_latency, "sse2", true},
    {"sse2_tier1", sse2_tier1_throughput, sse2_tier1_latency, "sse2", true},
    {"avx2_tier2", avx2_tier2_kernel_throughput, avx2_tier2_kernel_latency, "avx2", true},
    {"avx2_tier1", avx2_tier1_kernel_throughput, avx2_tier1_kernel_latency, "avx2", true},
    {"whatif_avx2_x2", avx2x2_kernel_throughput, avx2x2_kernel_latency, "avx2", true},
    {"whatif_avx2_x4", avx2x4_kernel_throughput, avx2x4_kernel_latency, "avx2", true},
    {"tier3_only", tier3_throughput, nullptr, nullptr, true},
#if defined(FOURIER_BENCH_VECTOR_LIBM)
    {"libmvec4", libmvec_kernel_4, nullptr, "avx2", false},
    {"libmvec8", libmvec_kernel_8, nullptr, "avx512", false},
    {"sleef4", sleef_kernel_4, nullptr, "avx2", false},
    {"sleef8", sleef_kernel_8, nullptr, "avx512", false},
#endif
};

// Whether this CPU runs the kernel, by its variant row's own check.
bool runs_here(const Kernel& k) {
  if (!k.variant) return true;
  const fourier_analysis::VariantRow* row = fourier_analysis::find_variant(k.variant);
  return row && fourier_analysis::runs_here(*row);
}

// The length of a clock cycle: a chain of dependent integer additions, one
// cycle each on every x86 core of the last twenty years. The frequency that
// the library reports is the nominal one, not the one the code runs at.
void run_cycle(benchmark::State& state) {
  constexpr std::int64_t kAdds = 1 << 20;
  for (auto _ : state) {
    std::int64_t x = 0;
#if defined(__x86_64__) || defined(__i386__)
    for (std::int64_t k = 0; k < kAdds; k += 4)
      __asm__ volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(x));
#endif
    benchmark::DoNotOptimize(x);
  }
  state.counters["ns_per_cycle"] = benchmark::Counter(
      static_cast<double>(kAdds) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--list-kernels") != 0) continue;
    for (const Kernel& kernel : kKernels)
      if (runs_here(kernel)) std::printf("%s\n", kernel.name);
    return 0;
  }
  for (const Kernel& k : kKernels) {
    if (!runs_here(k)) continue;
    for (int order = 0; order < 2; ++order) {
      const std::string suffix = std::string(k.name) + "/" + order_name(order);
      benchmark::RegisterBenchmark(("kernel/throughput/" + suffix).c_str(), run_throughput,
                                   k.throughput, order, k.ours);
      if (k.latency)
        benchmark::RegisterBenchmark(("kernel/latency/" + suffix).c_str(), run_latency, k.latency,
                                     order, k.ours);
    }
  }
#if defined(__x86_64__) || defined(__i386__)
  benchmark::RegisterBenchmark("calibration/cycle", run_cycle);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
