// What the test programs share: the value a caller leaves in its arrays,
// output arrays that start out holding it, and the counts of a kernel check.
#ifndef FOURIER_TESTS_FIXTURES_H
#define FOURIER_TESTS_FIXTURES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures {

// What the caller left in the arrays: a slot still holding it was not written.
constexpr double kCanary = -12345.678;

// Output arrays for harmonic_limit slots and `past` more after them, every
// slot holding the canary.
struct Outputs {
  explicit Outputs(std::size_t limit, std::size_t past = 4)
      : sines(limit + past, kCanary), cosines(sines), amplitudes(sines) {}
  // 0: sines, 1: cosines, 2: amplitudes.
  const std::vector<double>& array(int k) const {
    return k == 0 ? sines : k == 1 ? cosines : amplitudes;
  }
  std::vector<double> sines, cosines, amplitudes;
};

// Kernel inputs checked against MPFR.
struct Tally {
  std::int64_t inputs = 0;
  std::int64_t tier3 = 0;        // inputs tier 2 left to tier 3
  std::int64_t tier3_fused = 0;  // the same with fused multiply-adds (the AVX2 lanes')
  std::int64_t mismatches = 0;
  std::int64_t tier1_inputs = 0;      // inputs run through tier 1 too
  std::int64_t tier1_open = 0;        // of those, left open by tier 1
  std::int64_t tier1_open_fused = 0;  // the same with fused multiply-adds
  Tally& operator+=(const Tally& t) {
    inputs += t.inputs;
    tier3 += t.tier3;
    tier3_fused += t.tier3_fused;
    mismatches += t.mismatches;
    tier1_inputs += t.tier1_inputs;
    tier1_open += t.tier1_open;
    tier1_open_fused += t.tier1_open_fused;
    return *this;
  }
};

}  // namespace fixtures

#endif  // FOURIER_TESTS_FIXTURES_H
