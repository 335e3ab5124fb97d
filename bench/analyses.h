// Every analysis the benchmarks time, under the variants' signature
// (analysis/variants.h): the libm yardsticks of baselines.h, the rows of the
// library's variant table, fourier() itself and the experiments of whatif.h;
// only those this CPU runs.
#ifndef FOURIER_BENCH_ANALYSES_H
#define FOURIER_BENCH_ANALYSES_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/variants.h"
#include "baselines.h"
#include "fourier.h"
#if defined(FOURIER_BENCH_VECTOR_LIBM)
#include "vector_libm.h"
#endif
#if defined(FOURIER_BENCH_WHATIF)
#include "whatif.h"
#endif

namespace bench {

struct Analysis {
  std::string group;  // "analysis", or "whatif" for the experiments of whatif.h
  std::string name;
  fourier_analysis::Variant run;
  bool exact;  // must give the scalar variant's bits
};

// fourier() for the whole range, fourier_range() for the rest.
inline void run_fourier(const double* samples, double* s, double* c, double* a, std::int32_t n,
                        std::int32_t first, std::int32_t limit) {
  if (first == 1)
    fourier(samples, s, c, a, nullptr, n, limit);
  else
    fourier_range(samples, s, c, a, n, first, limit);
}

// Whether this CPU runs the library's variant of that name.
inline bool cpu_runs(const char* variant) {
  const fourier_analysis::VariantRow* row = fourier_analysis::find_variant(variant);
  return row && fourier_analysis::runs_here(*row);
}

// The variants this CPU runs, best first.
inline std::vector<const fourier_analysis::VariantRow*> variants_here() {
  std::vector<const fourier_analysis::VariantRow*> rows;
  for (const fourier_analysis::VariantRow* row : fourier_analysis::variant_table())
    if (fourier_analysis::runs_here(*row)) rows.push_back(row);
  return rows;
}

// Yardsticks first, then the variants from the baseline up, fourier(), and
// the experiments.
inline std::vector<Analysis> analyses() {
  std::vector<Analysis> all = {{"analysis", "plain_glibc", plain_glibc_analysis, false}};
#if defined(FOURIER_BENCH_LIBMVEC)
  if (cpu_runs("avx2")) all.push_back({"analysis", "libmvec", libmvec_analysis, false});
  if (cpu_runs("avx512"))
    all.push_back({"analysis", "libmvec_avx512", libmvec_avx512_analysis, false});
#endif
#if defined(FOURIER_BENCH_VECTOR_LIBM)
  if (cpu_runs("avx2")) all.push_back({"analysis", "sleef4", sleef_analysis_4, false});
  if (cpu_runs("avx512")) all.push_back({"analysis", "sleef8", sleef_analysis_8, false});
#endif
  const std::vector<const fourier_analysis::VariantRow*> rows = variants_here();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    all.push_back({"analysis", (*row)->name, (*row)->analyse, true});
  all.push_back({"analysis", "fourier", run_fourier, true});
#if defined(FOURIER_BENCH_WHATIF)
  for (const whatif::Table& table : {whatif::sse2(), whatif::avx2(), whatif::avx512()})
    if (cpu_runs(table.needs))
      for (const whatif::Experiment& e : table) all.push_back({"whatif", e.name, e.run, true});
#endif
  return all;
}

// --list-variants: prints the library's variants this CPU runs, best
// first, one a line (bench/run_table.py makes its columns from them).
// Returns whether the option was given.
inline bool list_variants(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--list-variants") != 0) continue;
    for (const fourier_analysis::VariantRow* row : variants_here()) std::printf("%s\n", row->name);
    return true;
  }
  return false;
}

}  // namespace bench

#endif  // FOURIER_BENCH_ANALYSES_H
