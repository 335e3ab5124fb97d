// The exported routines and the way a call reaches its variant.
#include "fourier.h"

#include <cstdint>

#include "analysis/variants.h"
#include "math/compiler.h"

namespace fourier_analysis {

#if defined(FOURIER_DISPATCH_BY_LOADER)

namespace {
// The loader calls this once and binds fourier_analyse_best to its result.
extern "C" FOURIER_LOADER_CODE Variant fourier_resolve_analysis() { return best_row().analyse; }
}  // namespace

extern "C" void fourier_analyse_best(const double* samples, double* sines, double* cosines,
                                     double* amplitudes, std::int32_t sample_count,
                                     std::int32_t first_harmonic, std::int32_t harmonic_limit)
    __attribute__((ifunc("fourier_resolve_analysis")));

Variant choose_variant(std::int64_t) { return best_row().analyse; }

// Harmonics first ... limit - 1 (1 <= first < limit) through the loader's
// binding.
static FOURIER_INLINE void analyse(const double* samples, double* sines, double* cosines,
                                   double* amplitudes, std::int32_t sample_count,
                                   std::int32_t first, std::int32_t limit) {
  fourier_analyse_best(samples, sines, cosines, amplitudes, sample_count, first, limit);
}

#else

// Below this many terms a call runs the baseline variant without asking the
// CPU. Under virtualisation CPUID and XGETBV trap to the hypervisor and cost
// microseconds (bench/analysis_bench.cpp: dispatch/cpu_check/avx2), which
// the AVX2 variant wins back over several hundred terms (analysis/sse2
// against analysis/avx2 at the small shapes). Measured so, the break-even lay
// just below 2^10 terms; on bare metal, where the check is far cheaper, it
// lies lower still, so from 2^10 terms on a call never loses by asking.
constexpr std::int64_t kDispatchTerms = std::int64_t{1} << 10;

Variant choose_variant(std::int64_t terms) {
  return (terms >= kDispatchTerms ? best_row() : best_row_without_cpu_check()).analyse;
}

// Harmonics first ... limit - 1 (1 <= first < limit) with the variant for
// this call.
static FOURIER_INLINE void analyse(const double* samples, double* sines, double* cosines,
                                   double* amplitudes, std::int32_t sample_count,
                                   std::int32_t first, std::int32_t limit) {
  const std::int64_t terms = std::int64_t{sample_count} * (limit - first);
  choose_variant(terms)(samples, sines, cosines, amplitudes, sample_count, first, limit);
}

#endif

}  // namespace fourier_analysis

using fourier_analysis::analyse;

// 32-bit callers may pass a stack aligned to 4 bytes only; the vector code
// below spills 16- and 32-byte values, so the entry realigns it.
#if defined(__i386__)
#define FOURIER_REALIGN __attribute__((force_align_arg_pointer))
#else
#define FOURIER_REALIGN
#endif

extern "C" FOURIER_REALIGN FOURIER_API std::int32_t FOURIER_CALL
fourier(const double* samples, double* sines, double* cosines, double* amplitudes, void* reserved,
        std::int32_t sample_count, std::int32_t harmonic_limit) {
  (void)reserved;
  if (harmonic_limit <= 1) return 1;
  fourier_analysis::analyse(samples, sines, cosines, amplitudes, sample_count, 1, harmonic_limit);
  return harmonic_limit;
}

// Not in the Windows DLLs, whose one export is fourier.
#if !defined(_WIN32)
extern "C" FOURIER_REALIGN FOURIER_API std::int32_t fourier_range(
    const double* samples, double* sines, double* cosines, double* amplitudes,
    std::int32_t sample_count, std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  const std::int32_t start = first_harmonic > 1 ? first_harmonic : 1;
  if (start >= harmonic_limit) return start;
  fourier_analysis::analyse(samples, sines, cosines, amplitudes, sample_count, start,
                            harmonic_limit);
  return harmonic_limit;
}
#endif
