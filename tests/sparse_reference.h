// The reference for signals that are zero but at a few positions, at any
// size. A zero sample adds sin(x) * 0 = +-0 to a running sum, which leaves
// it as it was: the sum starts at +0 and an addition in round-to-nearest
// gives -0 only from two -0 operands, so the sum is never -0. The outputs are
// therefore those of the non-zero terms alone, in order, and cost a handful
// of MPFR evaluations however large the count is.
#ifndef FOURIER_TESTS_SPARSE_REFERENCE_H
#define FOURIER_TESTS_SPARSE_REFERENCE_H

#include <cmath>
#include <cstdint>
#include <map>

#include "reference.h"

namespace sparse {

// Position -> non-zero sample value.
using Signal = std::map<std::int32_t, double>;

struct Harmonic {
  double sine, cosine, amplitude;
};

inline Harmonic harmonic(const Signal& signal, std::int32_t sample_count, std::int32_t i) {
  const double n = static_cast<double>(sample_count);
  const double w = static_cast<double>(i) * 6.28;
  double s = 0.0, c = 0.0;
  for (const auto& [j, value] : signal) {
    const double x = (static_cast<double>(j) * w) / n;
    s = reference::sin(x) * value + s;
    c = reference::cos(x) * value + c;
  }
  Harmonic h;
  h.sine = (s * 2.0) / n;
  h.cosine = (2.0 * c) / n;
  h.amplitude = std::sqrt(h.sine * h.sine + h.cosine * h.cosine);
  return h;
}

}  // namespace sparse

#endif  // FOURIER_TESTS_SPARSE_REFERENCE_H
