// A test hook for the case printer: the variant fourier() runs for a call, as
// the library itself chooses it on this CPU. It reaches the library's
// internals, so the printer links the static library.
#include <cstdint>

#include "analysis/variants.h"

extern "C" const char* fourier_case_variant(std::int32_t sample_count, std::int32_t harmonic_limit) {
  using namespace fourier_analysis;
  return variant_name(choose_variant(std::int64_t{sample_count} * (harmonic_limit - 1)));
}
