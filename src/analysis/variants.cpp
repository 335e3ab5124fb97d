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
#if defined(FOURIER_AVX512)
extern const VariantRow kAvx512Variant;
#endif
extern const VariantRow kScalarVariant;

namespace {

// Best first. Only addresses: the table is constant data, complete before
// any code of the library runs.
const VariantRow* const kRows[] = {
#if defined(FOURIER_AVX512)
    &kAvx512Variant,
#endif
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

// The one search of the table: the first row a CPU with these features
// runs, or without them (null) the first that needs no question to the CPU.
// The last row needs none, so the search always ends on a row.
FOURIER_LOADER_CODE const VariantRow& first_row_on(const CpuFeatures* cpu) {
  constexpr std::size_t kLast = sizeof kRows / sizeof kRows[0] - 1;
  for (std::size_t k = 0; k < kLast; ++k) {
    const VariantRow& row = *kRows[k];
    if (row.cpu_runs_it == kEveryCpuRunsIt || (cpu && row.cpu_runs_it(*cpu))) return row;
  }
  return *kRows[kLast];
}

}  // namespace

const VariantRow& best_row() {
  const CpuFeatures cpu = read_cpu_features();
  return first_row_on(&cpu);
}

const VariantRow& best_row_on(const CpuFeatures& cpu) { return first_row_on(&cpu); }

const VariantRow& best_row_without_cpu_check() { return first_row_on(nullptr); }

const char* variant_name(Variant v) {
  for (const VariantRow* row : variant_table())
    if (row->analyse == v) return row->name;
  return "unknown";
}

#if defined(FOURIER_X86)
// Two CPUIDs at most and one XGETBV; under virtualisation each CPUID traps
// to the hypervisor and costs microseconds (bench/README.md, the Windows
// columns), so none is asked that the choice does not need. Leaf 1 exists on every CPU this library
// runs on (it needs SSE2); XCR0 and leaf 7 matter only with AVX, FMA and
// OSXSAVE, and every CPU with FMA (Intel from Haswell, AMD from Piledriver)
// has leaf 7, so leaf 0 need not be asked for the highest leaf.
CpuFeatures read_cpu_features() {
  CpuFeatures cpu = {0, 0, 0};
  unsigned a, b, c, d;
  __cpuid(1, a, b, c, d);
  cpu.leaf1_ecx = c;
  const bool fma = c & (1u << 12), osxsave = c & (1u << 27), avx = c & (1u << 28);
  if (!(fma && osxsave && avx)) return cpu;
  unsigned xcr0_lo, xcr0_hi;
  __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
  cpu.xcr0 = (std::uint64_t{xcr0_hi} << 32) | xcr0_lo;
  __cpuid_count(7, 0, a, b, c, d);
  cpu.leaf7_ebx = b;
  return cpu;
}

// AVX2 and FMA in the CPU, and XMM and YMM state (XCR0 bits 1 and 2) saved
// by the operating system.
bool runs_avx2_fma(const CpuFeatures& cpu) {
  const std::uint32_t fma_osxsave_avx = (1u << 12) | (1u << 27) | (1u << 28);
  return (cpu.leaf1_ecx & fma_osxsave_avx) == fma_osxsave_avx && (cpu.xcr0 & 0x6) == 0x6 &&
         (cpu.leaf7_ebx & (1u << 5));
}

// AVX-512F on top of the above, and the opmask registers, the upper halves
// of ZMM0-15 and ZMM16-31 (XCR0 bits 5, 6 and 7) saved too: a system that
// saves only YMM state would lose them on every context switch, so the
// CPU's own flag is not enough.
bool runs_avx512(const CpuFeatures& cpu) {
  const std::uint64_t xmm_ymm_opmask_zmm = 0x6 | 0x20 | 0x40 | 0x80;
  return runs_avx2_fma(cpu) && (cpu.xcr0 & xmm_ymm_opmask_zmm) == xmm_ymm_opmask_zmm &&
         (cpu.leaf7_ebx & (1u << 16));
}
#else
CpuFeatures read_cpu_features() { return {0, 0, 0}; }
#endif

}  // namespace fourier_analysis
