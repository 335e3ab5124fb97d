// Every compiled variant of the analysis that this CPU can run, and fourier()
// itself, under one signature, so that a test runs them side by side.
#ifndef FOURIER_TESTS_VARIANTS_UNDER_TEST_H
#define FOURIER_TESTS_VARIANTS_UNDER_TEST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/variants.h"
#include "fourier.h"

namespace under_test {

using fourier_analysis::Variant;

struct NamedVariant {
  std::string name;
  Variant entry;  // harmonics first ... limit - 1
  // Harmonics 1 ... limit - 1, as fourier() computes them.
  void run(const double* samples, std::int32_t n, std::int32_t limit, double* s, double* c,
           double* a) const {
    entry(samples, n, 1, limit, s, c, a);
  }
};

// fourier() for the whole range, fourier_range() for the rest.
inline void run_exported(const double* samples, std::int32_t n, std::int32_t first,
                         std::int32_t limit, double* s, double* c, double* a) {
  if (first == 1)
    ASSERT_EQ(fourier(samples, s, c, a, nullptr, n, limit), limit);
  else
    ASSERT_EQ(fourier_range(samples, s, c, a, n, first, limit), limit);
}

inline bool cpu_has_avx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

inline std::vector<NamedVariant> variants() {
  std::vector<NamedVariant> v = {{"fourier", run_exported},
                                 {"scalar", fourier_analysis::analyse_scalar}};
#if defined(FOURIER_HAVE_X86_VARIANTS)
  v.push_back({"sse2", fourier_analysis::analyse_sse2});
  if (cpu_has_avx2()) v.push_back({"avx2", fourier_analysis::analyse_avx2});
#endif
  return v;
}

}  // namespace under_test

#endif  // FOURIER_TESTS_VARIANTS_UNDER_TEST_H
