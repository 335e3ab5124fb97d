// The analysis per term, for each shape (N samples, harmonic limit L):
// every variant this CPU runs, fourier() with its dispatch, and the two libm
// loops of baselines.h (analyses.h), all in one binary and on the same
// samples. --list-variants prints the variants this CPU runs and exits.
//
// Counters: ns_per_term = CPU time / (N (L - 1)); differing_outputs = share
// of the 3 (L - 1) outputs whose bits differ from the scalar variant's (zero
// for this library's variants, which are checked: a variant that differs is
// reported as an error instead of timed; shapes of more than kCheckedTerms
// terms are timed unchecked). fourier() is labelled with the
// variant it dispatches to. The whatif/ benchmarks time the experiments of
// whatif.h on the same shapes; dispatch/ times the CPU check of each row
// that has one. --shapes=N:L,N:L,... times those shapes in place of the
// five (bench/limit_scan.py, bench/crossover.py).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analyses.h"
#include "analysis/variants.h"

namespace {

using bench::Analysis;

struct Shape {
  std::int32_t n, limit;
};
// The first five are run_table.py's; the N = 1024 ones show the cost as the
// angles grow past 2^15 (harmonic 5218) towards 2^18 (harmonic 41,743), the
// end of tier 1's range.
constexpr Shape kShapes[] = {{4096, 1025},  {256, 129},   {64, 33},     {65536, 16},
                             {16, 4097},    {1024, 4097}, {1024, 8193}, {1024, 16385},
                             {1024, 32769}, {1024, 40001}};

// The shapes of --shapes=N:L,N:L,... (removed from argv), or the five;
// empty when the list does not parse.
std::vector<Shape> shapes_from(int* argc, char** argv) {
  std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
  const char* const kOption = "--shapes=";
  for (int k = 1; k < *argc; ++k) {
    if (std::strncmp(argv[k], kOption, std::strlen(kOption)) != 0) continue;
    shapes.clear();
    for (const char* p = argv[k] + std::strlen(kOption); *p != '\0';) {
      char* end;
      const long n = std::strtol(p, &end, 10);
      if (*end != ':') return {};
      const long limit = std::strtol(end + 1, &end, 10);
      if (n < 1 || limit < 2 || n > INT32_MAX || limit > INT32_MAX) return {};
      shapes.push_back({static_cast<std::int32_t>(n), static_cast<std::int32_t>(limit)});
      if (*end == ',')
        ++end;
      else if (*end != '\0')
        return {};
      p = end;
    }
    for (int m = k; m + 1 < *argc; ++m) argv[m] = argv[m + 1];
    --*argc;
    break;
  }
  return shapes;
}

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

// Shapes of more terms are timed without the call before timing that
// checks their bits: one call of the largest takes seconds (half a minute
// on the scalar variant). The tests hold every variant to the reference.
constexpr std::int64_t kCheckedTerms = std::int64_t{1} << 27;

std::int64_t terms(const Shape& shape) { return std::int64_t{shape.n} * (shape.limit - 1); }

// The scalar variant's outputs for a shape, computed once.
const Outputs& exact_outputs(const Shape& shape, const std::vector<double>& samples) {
  static std::map<std::pair<std::int32_t, std::int32_t>, Outputs> cache;
  const auto key = std::make_pair(shape.n, shape.limit);
  auto it = cache.find(key);
  if (it == cache.end()) {
    Outputs out(shape.limit);
    fourier_analysis::find_variant("scalar")->analyse(samples.data(), out.sines.data(),
                                                      out.cosines.data(), out.amplitudes.data(),
                                                      shape.n, 1, shape.limit);
    it = cache.emplace(key, std::move(out)).first;
  }
  return it->second;
}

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

void run_analysis(benchmark::State& state, const Analysis& impl, Shape shape) {
  const std::vector<double> samples = make_samples(shape.n);
  Outputs out(shape.limit);
  // One call before timing: checks the bits and warms caches and predictors.
  if (terms(shape) <= kCheckedTerms) {
    impl.run(samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(), shape.n,
             1, shape.limit);
    const double differ = differing_share(out, exact_outputs(shape, samples), shape.limit);
    if (impl.exact && differ != 0.0) {
      state.SkipWithError("outputs differ from the scalar variant's");
      return;
    }
    state.counters["differing_outputs"] = differ;
  }
  for (auto _ : state) {
    impl.run(samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(), shape.n,
             1, shape.limit);
    benchmark::DoNotOptimize(out.sines.data());
    benchmark::ClobberMemory();
  }
  const double count = static_cast<double>(terms(shape));
  state.counters["terms"] = count;
  // Seconds per term scaled to nanoseconds.
  state.counters["ns_per_term"] = benchmark::Counter(
      count * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (impl.run == bench::run_fourier)
    state.SetLabel(fourier_analysis::variant_name(fourier_analysis::choose_variant(terms(shape))));
}

// A row's CPU check (CPUID, XGETBV): what a call of the Windows DLLs pays
// from the dispatch threshold on (src/analysis/fourier.cpp). The native
// libraries leave the choice to the loader and pay nothing per call.
void run_cpu_check(benchmark::State& state, const fourier_analysis::VariantRow* row) {
  for (auto _ : state) {
    const bool runs = fourier_analysis::runs_here(*row);
    benchmark::DoNotOptimize(runs);
  }
  state.counters["ns_per_call"] = benchmark::Counter(
      1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(fourier_analysis::runs_here(*row) ? "runs here" : "does not run here");
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::list_variants(argc, argv)) return 0;
  const std::vector<Analysis> impls = bench::analyses();
  const std::vector<Shape> shapes = shapes_from(&argc, argv);
  if (shapes.empty()) {
    std::fprintf(stderr, "--shapes takes N:L,N:L,... (N >= 1, L >= 2)\n");
    return 2;
  }
  for (const Shape& shape : shapes) {
    for (const Analysis& impl : impls) {
      const std::string name = impl.group + "/" + impl.name + "/" + std::to_string(shape.n) + "/" +
                               std::to_string(shape.limit);
      benchmark::RegisterBenchmark(name.c_str(), run_analysis, impl, shape);
    }
  }
  for (const fourier_analysis::VariantRow* row : fourier_analysis::variant_table())
    if (row->cpu_runs_it != fourier_analysis::kEveryCpuRunsIt)
      benchmark::RegisterBenchmark((std::string("dispatch/cpu_check/") + row->name).c_str(),
                                   run_cpu_check, row);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
