// Test hooks for the case printer into the library's internals (so the
// printer links the static library): the variant fourier() runs for a call,
// as the library itself chooses it on this CPU, and the kernel's sine and
// cosine.
#include <cstdint>

#include "analysis/variants.h"
#include "math/sincos.h"

extern "C" const char* fourier_case_variant(std::int32_t sample_count,
                                            std::int32_t harmonic_limit) {
  using namespace fourier_analysis;
  return variant_name(choose_variant(std::int64_t{sample_count} * (harmonic_limit - 1)));
}

extern "C" void fourier_case_sincos(double x, double* sine, double* cosine) {
  const fourier_math::SinCos r = fourier_math::sincos(x);
  *sine = r.sin;
  *cosine = r.cos;
}
