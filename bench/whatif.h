// Experiments for the benchmarks, not part of the library: the analysis over
// other blockings (src/math/simd_wide.h) or with other code generation, to
// measure what a change would gain. whatif_<isa>.cpp, built with the flags of
// the library's variant of that instruction set, holds its experiments in
// one table under the variants' signature. Each is checked bit for bit
// against the scalar variant before it is timed (analysis_bench.cpp).
//
// Each variant as it was before tier 1 (<isa>_before) is kept, to
// time tier 1's gain in the same run.
#ifndef FOURIER_BENCH_WHATIF_H
#define FOURIER_BENCH_WHATIF_H

#include "analysis/variants.h"

namespace whatif {

struct Experiment {
  const char* name;
  fourier_analysis::Variant run;
};

// The experiments of one file, and the variant whose instructions they need.
struct Table {
  const char* needs;
  const Experiment* first;
  const Experiment* last;
  const Experiment* begin() const { return first; }
  const Experiment* end() const { return last; }
};

Table sse2();    // whatif_sse2.cpp
Table avx2();    // whatif_avx2.cpp, built with -mavx2 -mfma
Table avx512();  // whatif_avx512.cpp, built with -mavx512f

}  // namespace whatif

#endif  // FOURIER_BENCH_WHATIF_H
