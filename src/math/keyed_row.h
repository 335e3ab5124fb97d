// The row a key selects in a table of rows of four doubles.
#ifndef FOURIER_KEYED_ROW_H
#define FOURIER_KEYED_ROW_H

#include <cstdint>

#include "math/compiler.h"

namespace fourier_math {

// Row (key mod kRows) of a table of kRows rows, kRows a power of two below
// 2^30: only the key's low 32 bits matter, and the index is formed in
// general-purpose registers (an AND and a shift or a scaled address), so
// that a vector kernel spends none of its vector instructions on it.
template <std::uint32_t kRows>
static FOURIER_INLINE const double* keyed_row(const double* table, std::uint64_t key) {
  static_assert(kRows != 0 && (kRows & (kRows - 1)) == 0 && kRows < (1u << 30),
                "a power of two below 2^30");
  return table + 4 * (static_cast<std::uint32_t>(key) & (kRows - 1));
}

}  // namespace fourier_math

#endif  // FOURIER_KEYED_ROW_H
