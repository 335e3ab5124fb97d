// The analysis per term, for each shape (N samples, harmonic limit L):
// every variant, fourier() with its dispatch, and the two libm loops of
// baselines.h, all in one binary and on the same samples.
//
// Counters: ns_per_term = CPU time / (N (L - 1)); differing_outputs = share
// of the 3 (L - 1) outputs whose bits differ from analyse_scalar's (zero for
// this library's variants, which are checked: a variant that differs is
// reported as an error instead of timed). fourier() is labelled with the
// variant it dispatches to. The whatif/ benchmarks time the experiments of
// whatif.h on the same shapes; dispatch/ times choose_variant alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/variants.h"
#include "baselines.h"
#include "fourier.h"
#if defined(FOURIER_BENCH_WHATIF)
#include "whatif.h"
#endif

namespace {

// Harmonics 1 ... limit - 1.
using Analysis = void (*)(const double* samples, std::int32_t n, std::int32_t limit, double* s,
                          double* c, double* a);

template <fourier_analysis::Variant kVariant>
void whole(const double* samples, std::int32_t n, std::int32_t limit, double* s, double* c,
           double* a) {
  kVariant(samples, n, 1, limit, s, c, a);
}

struct Shape {
  std::int32_t n, limit;
};
constexpr Shape kShapes[] = {{4096, 1025}, {256, 129}, {64, 33}, {65536, 16}, {16, 4097}};

struct Outputs {
  explicit Outputs(std::int32_t limit)
      : sines(static_cast<std::size_t>(limit)),
        cosines(static_cast<std::size_t>(limit)),
        amplitudes(static_cast<std::size_t>(limit)) {}
  std::vector<double> sines, cosines, amplitudes;
};

std::vector<double> make_samples(std::int32_t n) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(n));
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> s(static_cast<std::size_t>(n));
  for (double& v : s) v = dist(rng);
  return s;
}

void run_fourier(const double* samples, std::int32_t n, std::int32_t limit, double* s, double* c,
                 double* a) {
  fourier(samples, s, c, a, nullptr, n, limit);
}

struct Impl {
  const char* group;  // "analysis", or "whatif" for the experiments of whatif.h
  const char* name;
  Analysis run;
  bool exact;  // must give analyse_scalar's bits
  bool needs_avx2;
};

const Impl kImpls[] = {
    {"analysis", "plain_glibc", plain_glibc_analysis, false, false},
#if defined(FOURIER_BENCH_LIBMVEC)
    {"analysis", "libmvec", libmvec_analysis, false, true},
#endif
    {"analysis", "scalar", whole<fourier_analysis::analyse_scalar>, true, false},
#if defined(FOURIER_HAVE_X86_VARIANTS)
    {"analysis", "sse2", whole<fourier_analysis::analyse_sse2>, true, false},
    {"analysis", "avx2", whole<fourier_analysis::analyse_avx2>, true, true},
#endif
    {"analysis", "fourier", run_fourier, true, false},
#if defined(FOURIER_BENCH_WHATIF)
    {"whatif", "sse2_before", whatif_sse2_before, true, false},
    {"whatif", "sse2_x1", whatif_sse2_x1, true, false},
    {"whatif", "sse2_x2", whatif_sse2_x2, true, false},
    {"whatif", "sse2_x4", whatif_sse2_x4, true, false},
    {"whatif", "avx2_before", whatif_avx2_before, true, true},
    {"whatif", "avx2_x1", whatif_avx2_x1, true, true},
    {"whatif", "avx2_x2", whatif_avx2_x2, true, true},
    {"whatif", "avx2_x3", whatif_avx2_x3, true, true},
    {"whatif", "avx2_sched", whatif_avx2_sched, true, true},
#endif
};

// analyse_scalar's outputs for a shape, computed once.
const Outputs& exact_outputs(const Shape& shape, const std::vector<double>& samples) {
  static std::map<std::pair<std::int32_t, std::int32_t>, Outputs> cache;
  const auto key = std::make_pair(shape.n, shape.limit);
  auto it = cache.find(key);
  if (it == cache.end()) {
    Outputs out(shape.limit);
    fourier_analysis::analyse_scalar(samples.data(), shape.n, 1, shape.limit, out.sines.data(),
                                     out.cosines.data(), out.amplitudes.data());
    it = cache.emplace(key, std::move(out)).first;
  }
  return it->second;
}

std::int64_t terms(const Shape& shape) { return std::int64_t{shape.n} * (shape.limit - 1); }

double differing_share(const Outputs& got, const Outputs& want, std::int32_t limit) {
  std::size_t differ = 0;
  const std::vector<double>* pairs[3][2] = {{&got.sines, &want.sines},
                                            {&got.cosines, &want.cosines},
                                            {&got.amplitudes, &want.amplitudes}};
  for (const auto& p : pairs)
    for (std::int32_t i = 1; i < limit; ++i)
      if (std::memcmp(&(*p[0])[i], &(*p[1])[i], sizeof(double)) != 0) ++differ;
  return static_cast<double>(differ) / (3.0 * (limit - 1));
}

void run_analysis(benchmark::State& state, Impl impl, Shape shape) {
  const std::vector<double> samples = make_samples(shape.n);
  Outputs out(shape.limit);
  // One call before timing: checks the bits and warms caches and predictors.
  impl.run(samples.data(), shape.n, shape.limit, out.sines.data(), out.cosines.data(),
           out.amplitudes.data());
  const double differ = differing_share(out, exact_outputs(shape, samples), shape.limit);
  if (impl.exact && differ != 0.0) {
    state.SkipWithError("outputs differ from analyse_scalar");
    return;
  }
  for (auto _ : state) {
    impl.run(samples.data(), shape.n, shape.limit, out.sines.data(), out.cosines.data(),
             out.amplitudes.data());
    benchmark::DoNotOptimize(out.sines.data());
    benchmark::ClobberMemory();
  }
  const double count = static_cast<double>(terms(shape));
  state.counters["terms"] = count;
  // Seconds per term scaled to nanoseconds.
  state.counters["ns_per_term"] = benchmark::Counter(
      count * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["differing_outputs"] = differ;
  if (impl.run == run_fourier)
    state.SetLabel(fourier_analysis::variant_name(
        fourier_analysis::choose_variant(terms(shape))));
}

// What fourier() pays to choose its variant for a call of this many terms:
// nothing below the dispatch threshold, CPUID and XGETBV above it.
void run_dispatch(benchmark::State& state, Shape shape) {
  for (auto _ : state) {
    fourier_analysis::Variant v = fourier_analysis::choose_variant(terms(shape));
    benchmark::DoNotOptimize(v);
  }
  state.counters["ns_per_call"] = benchmark::Counter(
      1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(fourier_analysis::variant_name(
      fourier_analysis::choose_variant(terms(shape))));
}

}  // namespace

int main(int argc, char** argv) {
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  for (const Shape& shape : kShapes) {
    for (const Impl& impl : kImpls) {
      if (impl.needs_avx2 && !avx2) continue;
      const std::string name = std::string(impl.group) + "/" + impl.name + "/" +
                               std::to_string(shape.n) + "/" + std::to_string(shape.limit);
      benchmark::RegisterBenchmark(name.c_str(), run_analysis, impl, shape);
    }
  }
  for (const Shape& shape : {Shape{64, 33}, Shape{4096, 1025}})
    benchmark::RegisterBenchmark(("dispatch/choose_variant/" + std::to_string(shape.n) + "/" +
                                  std::to_string(shape.limit))
                                     .c_str(),
                                 run_dispatch, shape);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
