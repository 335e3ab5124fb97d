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

// Below this many terms a call runs the best variant that needs no CPU
// check. Under virtualisation CPUID traps to the hypervisor: the AVX2 check
// (two CPUIDs and an XGETBV) cost 9.6-11 us a call under Wine on the
// machine of the README's figures, against 1.0 us for a whole (64, 3) call
// on SSE2. Timed in one Wine process through two 32-bit DLLs, one that
// always asked and one that never did (bench/windows/wine_bench.c, shapes
// from (64, 3) to (64, 65)): asking lost up to 1,024 terms (11.1-11.8 us
// against 6.7-9.9 us), broke even at 2,048 (13.5-14.4 against 13.5-19.2)
// and won from 4,096 on (18.1-24.5 against 28.9-38.6). On bare metal the
// check is far cheaper and the break-even lower, so from 2^11 terms on a
// call never loses by asking.
constexpr std::int64_t kDispatchTerms = std::int64_t{1} << 11;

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

// Not in the Windows DLLs, whose one export is fourier; in Windows programs
// built with the objects (FOURIER_STATIC).
#if !defined(_WIN32) || defined(FOURIER_STATIC)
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
