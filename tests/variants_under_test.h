// Every row of the variant table that this CPU runs, and fourier() itself,
// under one signature, so that a test runs them side by side.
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
using fourier_analysis::VariantRow;

struct NamedVariant {
  std::string name;
  Variant entry;  // harmonics first ... limit - 1
  // Harmonics 1 ... limit - 1, as fourier() computes them.
  void run(const double* samples, double* s, double* c, double* a, std::int32_t n,
           std::int32_t limit) const {
    entry(samples, s, c, a, n, 1, limit);
  }
};

// fourier() for the whole range, fourier_range() for the rest.
inline void run_exported(const double* samples, double* s, double* c, double* a, std::int32_t n,
                         std::int32_t first, std::int32_t limit) {
  if (first == 1)
    ASSERT_EQ(fourier(samples, s, c, a, nullptr, n, limit), limit);
  else
    ASSERT_EQ(fourier_range(samples, s, c, a, n, first, limit), limit);
}

// The rows of the table that this CPU runs, best first.
inline std::vector<const VariantRow*> rows_here() {
  std::vector<const VariantRow*> rows;
  for (const VariantRow* row : fourier_analysis::variant_table())
    if (fourier_analysis::runs_here(*row)) rows.push_back(row);
  return rows;
}

inline std::vector<NamedVariant> variants() {
  std::vector<NamedVariant> v = {{"fourier", run_exported}};
  for (const VariantRow* row : rows_here()) v.push_back({row->name, row->analyse});
  return v;
}

// The scalar variant, which every target has.
inline NamedVariant scalar() {
  const VariantRow* row = fourier_analysis::find_variant("scalar");
  return {row->name, row->analyse};
}

}  // namespace under_test

#endif  // FOURIER_TESTS_VARIANTS_UNDER_TEST_H
