// The table of variants and the CPU checks of its rows, in baseline code
// (no instruction beyond the target's baseline may run before a check).
#include "analysis/variants.h"

#include <cstddef>

#if defined(FOURIER_X86)
#include <cpuid.h>
#endif

namespace fourier_analysis {

#if defined(FOURIER_X86)
extern const VariantRow kAvx2Variant, kSse2Variant;
#elif defined(FOURIER_WASM_SIMD128)
extern const VariantRow kWasm128Variant;
#endif
extern const VariantRow kScalarVariant;

namespace {

// Best first. Only addresses: the table is constant data, complete before
// any code of the library runs.
const VariantRow* const kRows[] = {
#if defined(FOURIER_X86)
    &kAvx2Variant,
    &kSse2Variant,
#elif defined(FOURIER_WASM_SIMD128)
    // The SIMD module's (cmake/FourierWasm.cmake); no check: the host
    // chooses between the SIMD and the scalar module.
    &kWasm128Variant,
#endif
    &kScalarVariant,
};

bool same_name(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == '\0') return true;
  return false;
}

}  // namespace

VariantTable variant_table() { return {kRows, kRows + sizeof kRows / sizeof kRows[0]}; }

const VariantRow* find_variant(const char* name) {
  for (const VariantRow* row : variant_table())
    if (same_name(row->name, name)) return row;
  return nullptr;
}

namespace {

// The one search of the table: the first row this CPU runs, or with
// ask_cpu false the first that needs no question to the CPU. The last row
// needs none, so the search always ends on a row.
FOURIER_LOADER_CODE const VariantRow& first_row_here(bool ask_cpu) {
  constexpr std::size_t kLast = sizeof kRows / sizeof kRows[0] - 1;
  for (std::size_t k = 0; k < kLast; ++k) {
    const VariantRow& row = *kRows[k];
    if (row.cpu_runs_it == kEveryCpuRunsIt || (ask_cpu && row.cpu_runs_it())) return row;
  }
  return *kRows[kLast];
}

}  // namespace

const VariantRow& best_row() { return first_row_here(true); }

const VariantRow& best_row_without_cpu_check() { return first_row_here(false); }

const char* variant_name(Variant v) {
  for (const VariantRow* row : variant_table())
    if (row->analyse == v) return row->name;
  return "unknown";
}

#if defined(FOURIER_X86)
// AVX2 and FMA in the CPU, and YMM state saved by the operating system. Two
// CPUIDs at most and one XGETBV; under virtualisation each CPUID traps to
// the hypervisor (4-5 us here: dropping the third took 3.6-4.4 us off a call
// of the 32-bit DLL under Wine). Leaf 1 exists on every CPU this library
// runs on (it needs SSE2); leaf 7 is read only once leaf 1 has reported FMA,
// AVX and OSXSAVE, and every CPU with FMA (Intel from Haswell, AMD from
// Piledriver) has leaf 7, so leaf 0 need not be asked for the highest leaf.
FOURIER_LOADER_CODE bool cpu_has_avx2_fma() {
  unsigned a, b, c, d;
  __cpuid(1, a, b, c, d);
  const bool fma = c & (1u << 12), osxsave = c & (1u << 27), avx = c & (1u << 28);
  if (!(fma && osxsave && avx)) return false;
  unsigned xcr0_lo, xcr0_hi;
  __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
  if ((xcr0_lo & 6u) != 6u) return false;  // XMM and YMM state enabled
  __cpuid_count(7, 0, a, b, c, d);
  return b & (1u << 5);
}
#endif

}  // namespace fourier_analysis
