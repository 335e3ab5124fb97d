// The compiled variants of the analysis, one row each in one table, best
// first. Each is callable on its own (the tests and benchmarks run every row
// this CPU runs side by side); fourier() runs best_row(), the first row that
// this CPU runs.
//
// Adding a variant (an instruction set) touches:
//   1. src/math/simd_<isa>.h: the operations layer (Ops) for its vectors;
//   2. src/analysis/analyse_<isa>.cpp, like analyse_avx2.cpp: its analysis
//      (analyse_range over its Ops) and its row, built by variant_row<Ops>
//      (variant_row.h) from its name, its analysis and its CPU check;
//   3. the CPU check, declared below and defined in variants.cpp (baseline
//      code: it runs before anything else of the library, see
//      FOURIER_LOADER_CODE), unless every CPU of the target runs it;
//   4. variants.cpp: the row's address in kRows, in the place its speed
//      gives it (best first);
//   5. the top CMakeLists.txt (for WebAssembly cmake/FourierWasm.cmake): the
//      file and its compiler flags.
// Nothing else chooses a variant: the loader, the DLL, the tests, the
// fuzzers and the benchmarks all read this table, so the new row is tested
// against the others bit for bit and timed without further edits.
#ifndef FOURIER_VARIANTS_H
#define FOURIER_VARIANTS_H

#include <cstdint>

namespace fourier_analysis {

// Computes harmonics first_harmonic ... harmonic_limit - 1
// (1 <= first_harmonic < harmonic_limit), writes harmonic i at index i and
// nothing else, and gives the same bits as every other variant whatever the
// range. The arguments come in the order of fourier_range().
using Variant = void (*)(const double* samples, double* sines, double* cosines, double* amplitudes,
                         std::int32_t sample_count, std::int32_t first_harmonic,
                         std::int32_t harmonic_limit);

// One tier of the kernel on one vector of the variant: the sines and cosines
// of x[0 ... lanes - 1] into s and c; returns the mask of the lanes it
// settled (bit k for lane k). The tests hold every lane to the scalar tier
// with the same arithmetic.
using TierLanes = int (*)(const double* x, double* s, double* c);

// The quotients of the analysis's angles on one vector of the variant
// (math/divide_by_count.h): x[k] = a[k] / n[k] rounded, each lane with its
// own count. The tests hold every lane to the IEEE division.
using DivisionLanes = void (*)(const double* a, const double* n, double* x);

// What the CPU checks of the rows read from the CPU and the operating
// system (x86: CPUID and XGETBV), read once per choice. A register the CPU
// was not asked for reads 0: leaf 7 when leaf 1 lacks AVX, FMA or OSXSAVE or
// leaf 0 says there is no leaf 7, XCR0 without OSXSAVE.
struct CpuFeatures {
  std::uint32_t leaf1_ecx;  // CPUID leaf 1, ECX
  std::uint32_t leaf7_ebx;  // CPUID leaf 7 subleaf 0, EBX
  std::uint64_t xcr0;       // the state components the system saves
};

// Whether a CPU with these features runs a variant (FOURIER_LOADER_CODE): a
// function of its argument alone, so that tests can hand it any CPU.
using CpuCheck = bool (*)(const CpuFeatures& cpu);
// The check of the variants that every CPU of the build's target runs: none,
// so no question to the CPU.
constexpr CpuCheck kEveryCpuRunsIt = nullptr;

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

// A row is built by variant_row<Ops> (variant_row.h), which fills every
// field by name: a change of the field order cannot misassign one.
struct VariantRow {
  const char* name = nullptr;
  Variant analyse = nullptr;
  CpuCheck cpu_runs_it = kEveryCpuRunsIt;
  TierLanes tier1 = nullptr;  // every x[k] in (0, 2^18)
  TierLanes tier2 = nullptr;
  DivisionLanes division = nullptr;
  int lanes = 0;       // doubles per vector
  bool fused = false;  // whether the kernel uses fused multiply-adds
};

// The rows of this build, best first; the last one runs on every CPU.
struct VariantTable {
  const VariantRow* const* first;
  const VariantRow* const* last;
  const VariantRow* const* begin() const { return first; }
  const VariantRow* const* end() const { return last; }
};
VariantTable variant_table();

// What this CPU tells the checks; all zero where there is nothing to ask.
FOURIER_LOADER_CODE CpuFeatures read_cpu_features();

// Whether this CPU runs the row's variant.
FOURIER_LOADER_CODE inline bool runs_here(const VariantRow& row) {
  return row.cpu_runs_it == kEveryCpuRunsIt || row.cpu_runs_it(read_cpu_features());
}

// The row of that name, or null.
const VariantRow* find_variant(const char* name);

// The first row this CPU runs: the variant fourier() runs. The loader binds
// it where it can (below); the Windows DLLs ask for it per call from
// kDispatchTerms terms on (fourier.cpp); the benchmarks name it. It reads
// the CPU once (read_cpu_features) and asks the rows' checks in order.
FOURIER_LOADER_CODE const VariantRow& best_row();
// The same for a CPU with these features: what best_row() chooses there
// (the tests hand it CPUs that no emulator here can be).
FOURIER_LOADER_CODE const VariantRow& best_row_on(const CpuFeatures& cpu);
// The first row that needs no question to the CPU: what the DLLs run for
// calls too small to win back the CPU check's time.
FOURIER_LOADER_CODE const VariantRow& best_row_without_cpu_check();

// The variant fourier() runs for a call of this many terms (samples times
// harmonics) on this CPU: best_row() where the loader binds it, else as the
// threshold in fourier.cpp decides.
Variant choose_variant(std::int64_t terms);
// The name of a variant's row, or "unknown".
const char* variant_name(Variant v);

// Where the loader supports GNU indirect functions (ELF with glibc: the
// native libraries, shared and static), it runs best_row() once, when it
// binds the library or starts a static program, and binds
// fourier_analyse_best to its variant: every call jumps there, with no CPUID
// per call and no state of the library's own (the binding is the loader's).
// Elsewhere (the Windows DLLs, whose module keeps no state either) a call
// asks the CPU itself when it is large enough to win that time back.
#if defined(__ELF__) && defined(__GLIBC__)
#define FOURIER_DISPATCH_BY_LOADER 1
// Hidden, like everything of the library but its entries; a Variant.
extern "C" void fourier_analyse_best(const double* samples, double* sines, double* cosines,
                                     double* amplitudes, std::int32_t sample_count,
                                     std::int32_t first_harmonic, std::int32_t harmonic_limit);
#endif

// The CPU checks of the rows, in baseline code.
FOURIER_LOADER_CODE bool runs_avx2_fma(const CpuFeatures& cpu);
FOURIER_LOADER_CODE bool runs_avx512(const CpuFeatures& cpu);

}  // namespace fourier_analysis

#endif  // FOURIER_VARIANTS_H
