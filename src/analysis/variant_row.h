// The row of the variant table for a variant built on the operations Ops.
// What a row says of the kernel (its tiers and its division on one vector,
// the lane count, fused multiply-adds) follows from Ops, so a variant file names only what
// is its own: its name, its analysis and its CPU check, three arguments of
// three types that cannot take each other's place.
//
// Every field is assigned by name, and the function is constexpr: a row
// defined as
//   extern constexpr VariantRow kAvx2Variant = variant_row<Ops>(...);
// is constant data, complete before any code of the library runs (the
// loader reads the table while it binds the library).
#ifndef FOURIER_VARIANT_ROW_H
#define FOURIER_VARIANT_ROW_H

#include "analysis/variants.h"
#include "math/divide_by_count.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"

namespace fourier_analysis {

// Whether the layer Ops has fms, the fused a * b - c.
template <class Ops, class = void>
struct HasFms {
  static constexpr bool value = false;
};
template <class Ops>
struct HasFms<Ops,
              decltype(void(Ops::fms(typename Ops::V(), typename Ops::V(), typename Ops::V())))> {
  static constexpr bool value = true;
};

template <class Ops>
constexpr VariantRow variant_row(const char* name, Variant analyse, CpuCheck cpu_runs_it) {
  static_assert(HasFms<Ops>::value == Ops::kHasFma, "fms on the fused layers, and only there");
  VariantRow row;
  row.name = name;
  row.analyse = analyse;
  row.cpu_runs_it = cpu_runs_it;
  row.tier1 = fourier_math::sincos_tier1_arrays<Ops>;
  row.tier2 = fourier_math::sincos_tier2_arrays<Ops>;
  row.division = fourier_math::divide_by_count_arrays<Ops>;
  row.lanes = Ops::kLanes;
  row.fused = Ops::kHasFma;
  return row;
}

}  // namespace fourier_analysis

#endif  // FOURIER_VARIANT_ROW_H
