// The compiled variants of the analysis, one row each in one table, best
// first. Each is callable on its own (the tests and benchmarks run every row
// this CPU runs side by side); fourier() runs the first row that this CPU
// runs.
//
// Adding an instruction set: its operations header in src/math, a variant
// file like analyse_avx2.cpp that defines its row, the row in the table of
// variants.cpp (with its CPU check there, in baseline code), and the file's
// flags in the top CMakeLists.txt.
#ifndef FOURIER_VARIANTS_H
#define FOURIER_VARIANTS_H

#include <cstdint>

namespace fourier_analysis {

// Computes harmonics first_harmonic ... harmonic_limit - 1
// (1 <= first_harmonic < harmonic_limit), writes harmonic i at index i and
// nothing else, and gives the same bits as every other variant whatever the
// range.
using Variant = void (*)(const double* samples, std::int32_t sample_count,
                         std::int32_t first_harmonic, std::int32_t harmonic_limit, double* sines,
                         double* cosines, double* amplitudes);

// The kernel's fast path on one vector of the variant: the sines and cosines
// of x[0 ... lanes - 1] into s and c; returns the mask of the lanes it
// settled (bit k for lane k). The tests hold every lane to the scalar fast
// path with the same arithmetic.
using FastPathLanes = int (*)(const double* x, double* s, double* c);

// Code that the choice of variant runs. In the native libraries the loader
// runs it while it binds the library (or, in a static program, while the C
// library starts): before any initialisation of the library, of a sanitizer
// runtime or, in a static program, of thread-local storage. So it is neither
// instrumented nor given a stack protector, and it calls nothing but such
// code.
#if defined(__clang__)
#define FOURIER_LOADER_CODE \
  __attribute__((no_sanitize("address", "undefined", "coverage"), no_stack_protector))
#else
#define FOURIER_LOADER_CODE \
  __attribute__((no_sanitize("address", "undefined"), no_sanitize_coverage, no_stack_protector))
#endif

// What the CPU checks of the rows read from the CPU and the operating
// system (x86: CPUID and XGETBV), read once per choice. A register the CPU
// was not asked for reads 0: leaf 7 when leaf 1 lacks AVX, FMA or OSXSAVE or
// leaf 0 says there is no leaf 7, XCR0 without OSXSAVE.
struct CpuFeatures {
  std::uint32_t leaf1_ecx;  // CPUID leaf 1, ECX
  std::uint32_t leaf7_ebx;  // CPUID leaf 7 subleaf 0, EBX
  std::uint64_t xcr0;       // the state components the system saves
};

struct VariantRow {
  const char* name;
  Variant analyse;
  // Whether a CPU with these features runs the variant (FOURIER_LOADER_CODE,
  // and a pure function of its argument, so that tests can hand it any
  // CPU); null for the ones every CPU of the build's target runs, which need
  // no question to the CPU.
  bool (*runs_on)(const CpuFeatures& cpu);
  FastPathLanes fast_path;
  // The kernel's first tier on one vector, in the same form (every x[k] in
  // (0, 2^15)).
  FastPathLanes first_tier;
  int lanes;   // doubles per vector of the fast path
  bool fused;  // whether the fast path uses fused multiply-adds
};

// The rows of this build, best first; the last one runs on every CPU.
struct VariantTable {
  const VariantRow* const* first;
  const VariantRow* const* last;
  const VariantRow* const* begin() const { return first; }
  const VariantRow* const* end() const { return last; }
};
VariantTable variant_table();

// The features of this CPU; all zero where there is nothing to ask.
FOURIER_LOADER_CODE CpuFeatures read_cpu_features();

inline bool runs_here(const VariantRow& row) {
  return !row.runs_on || row.runs_on(read_cpu_features());
}

// The row of that name, or null.
const VariantRow* find_variant(const char* name);

// The first row a CPU with these features runs.
FOURIER_LOADER_CODE const VariantRow* best_row_on(const CpuFeatures& cpu);
// The first row this CPU runs.
FOURIER_LOADER_CODE Variant best_variant();

// Where the loader supports GNU indirect functions (ELF with glibc: the
// native libraries, shared and static), it runs best_variant() once, when it
// binds the library or starts a static program, and binds
// fourier_analyse_best to the result: every call jumps to the best variant,
// with no CPUID per call and no state of the library's own (the binding is
// the loader's). Elsewhere (the Windows DLLs, whose module keeps no state
// either) a call asks the CPU itself when it is large enough to win that
// time back.
#if defined(__ELF__) && defined(__GLIBC__)
#define FOURIER_DISPATCH_BY_LOADER 1
}  // namespace fourier_analysis
// Hidden, like everything of the library but its entries.
extern "C" void fourier_analyse_best(const double* samples, std::int32_t sample_count,
                                     std::int32_t first_harmonic, std::int32_t harmonic_limit,
                                     double* sines, double* cosines, double* amplitudes);
namespace fourier_analysis {
#endif

// The variant fourier() runs for a call of this many terms (samples times
// harmonics) on this CPU: best_variant() where the loader binds it, else
// the baseline below a threshold (fourier.cpp).
Variant choose_variant(std::int64_t terms);
// The name of a variant's row, or "unknown".
const char* variant_name(Variant v);

// The CPU checks of the rows, in baseline code.
FOURIER_LOADER_CODE bool runs_avx2_fma(const CpuFeatures& cpu);
FOURIER_LOADER_CODE bool runs_avx512(const CpuFeatures& cpu);

}  // namespace fourier_analysis

#endif  // FOURIER_VARIANTS_H
