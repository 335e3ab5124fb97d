// The exported routine and the choice of variant.
#include "fourier.h"

#include <cstdint>

#include "analysis/variants.h"

namespace fourier_analysis {

namespace {

// Below this many terms the call runs the baseline variant without asking the
// CPU: CPUID and XGETBV cost about 3.5 us under a hypervisor, which the AVX2
// variant wins back from about 350 terms on; at 2^11 terms the check costs
// at most a fifth of the call.
constexpr std::int64_t kDispatchTerms = std::int64_t{1} << 11;

}  // namespace

// The first row this CPU runs; for small calls the first that needs no
// question to the CPU.
Variant choose_variant(std::int64_t terms) {
  const VariantTable table = variant_table();
  for (const VariantRow* row : table) {
    if (!row->cpu_runs_it || (terms >= kDispatchTerms && row->cpu_runs_it())) return row->analyse;
  }
  return table.last[-1]->analyse;  // not reached: the last row needs no question
}

}  // namespace fourier_analysis

// 32-bit callers may pass a stack aligned to 4 bytes only; the vector code
// below spills 16- and 32-byte values, so the entry realigns it.
#if defined(__i386__)
#define FOURIER_REALIGN __attribute__((force_align_arg_pointer))
#else
#define FOURIER_REALIGN
#endif

extern "C" FOURIER_REALIGN FOURIER_API std::int32_t FOURIER_CALL fourier(
    const double* samples, double* sines, double* cosines, double* amplitudes, void* reserved,
    std::int32_t sample_count, std::int32_t harmonic_limit) {
  (void)reserved;
  if (harmonic_limit <= 1) return 1;
  const std::int64_t terms = std::int64_t{sample_count} * (harmonic_limit - 1);
  fourier_analysis::choose_variant(terms)(samples, sample_count, 1, harmonic_limit, sines, cosines,
                                          amplitudes);
  return harmonic_limit;
}

// Not in the Windows DLLs, whose one export is fourier.
#if !defined(_WIN32)
extern "C" FOURIER_REALIGN FOURIER_API std::int32_t fourier_range(
    const double* samples, double* sines, double* cosines, double* amplitudes,
    std::int32_t sample_count, std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  const std::int32_t start = first_harmonic > 1 ? first_harmonic : 1;
  if (start >= harmonic_limit) return start;
  const std::int64_t terms = std::int64_t{sample_count} * (harmonic_limit - start);
  fourier_analysis::choose_variant(terms)(samples, sample_count, start, harmonic_limit, sines,
                                          cosines, amplitudes);
  return harmonic_limit;
}
#endif
