// The reference that decides what is right in the tests: MPFR's correctly
// rounded sine and cosine, and the analysis in its specified operation order
// on top of them. The platform's libm is never consulted.
#ifndef FOURIER_TESTS_REFERENCE_H
#define FOURIER_TESTS_REFERENCE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace reference {

double sin(double x);  // correctly rounded to nearest, by MPFR
double cos(double x);

// sines/cosines/amplitudes of harmonics 1 ... limit - 1 with the sums, the
// scaling and the square root in the library's documented order, every NaN
// stored as kNaNBits.
std::int32_t fourier(const double* samples, double* sines, double* cosines, double* amplitudes,
                     std::int32_t sample_count, std::int32_t harmonic_limit);

// Harmonic i alone, in the same order: *sine, *cosine and *amplitude are what
// fourier() stores at index i.
void harmonic(const double* samples, std::int32_t sample_count, std::int32_t i, double* sine,
              double* cosine, double* amplitude);

// The nearest double to k * pi / d (k may be huge; computed with enough bits).
double multiple_of_pi(double k, double d);

inline std::uint64_t bits(double x) {
  std::uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

inline double from_bits(std::uint64_t u) {
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

// The one NaN that fourier() stores: the default quiet NaN, sign bit clear.
constexpr std::uint64_t kNaNBits = 0x7FF8000000000000;

// Bit-for-bit equality, NaNs included: what the analysis stores.
inline bool same(double a, double b) { return bits(a) == bits(b); }

// Bit-for-bit equality where every NaN equals every NaN: what the kernel
// returns, whose NaN (of a NaN argument) is whatever its arithmetic makes.
inline bool same_value(double a, double b) { return same(a, b) || (a != a && b != b); }

std::string hex(double x);

// The doubles listed one per line (hex-float or decimal) in a file.
std::vector<double> read_doubles(const std::string& path);

}  // namespace reference

#endif  // FOURIER_TESTS_REFERENCE_H
