// The exported routine and the choice of variant.
#include "fourier.h"

#include <cstdint>

#include "analysis/analyse.h"
#include "analysis/variants.h"
#include "math/simd_scalar.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace fourier_analysis {

void analyse_scalar(const double* samples, std::int32_t sample_count,
                    std::int32_t first_harmonic, std::int32_t harmonic_limit, double* sines,
                    double* cosines, double* amplitudes) {
  analyse_range<fourier_math::ScalarOps>(samples, sample_count, first_harmonic, harmonic_limit,
                                         sines, cosines, amplitudes);
}

namespace {

#if defined(FOURIER_HAVE_X86_VARIANTS)
// AVX2 and FMA in the CPU, and YMM state saved by the operating system.
// Three CPUIDs at most, each a trap to the hypervisor under virtualisation:
// leaf 1 exists on every CPU this library runs on (it needs SSE2); leaf 7 is
// read only once leaf 0 says it exists.
bool cpu_has_avx2_fma() {
  unsigned a, b, c, d;
  __cpuid(1, a, b, c, d);
  const bool fma = c & (1u << 12), osxsave = c & (1u << 27), avx = c & (1u << 28);
  if (!(fma && osxsave && avx)) return false;
  unsigned xcr0_lo, xcr0_hi;
  __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
  if ((xcr0_lo & 6u) != 6u) return false;  // XMM and YMM state enabled
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, a, b, c, d);
  return b & (1u << 5);
}
#endif

// Below this many terms the call runs the baseline variant without asking the
// CPU: CPUID and XGETBV cost about 3.5 us under a hypervisor, which the AVX2
// variant wins back from about 350 terms on; at 2^11 terms the check costs
// at most a fifth of the call.
constexpr std::int64_t kDispatchTerms = std::int64_t{1} << 11;

}  // namespace

Variant choose_variant(std::int64_t terms) {
#if defined(FOURIER_HAVE_X86_VARIANTS)
  if (terms >= kDispatchTerms && cpu_has_avx2_fma()) return analyse_avx2;
  return analyse_sse2;
#else
  (void)terms;
  return analyse_scalar;
#endif
}

const char* variant_name(Variant v) {
#if defined(FOURIER_HAVE_X86_VARIANTS)
  if (v == analyse_avx2) return "avx2";
  if (v == analyse_sse2) return "sse2";
#endif
  return v == analyse_scalar ? "scalar" : "unknown";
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
