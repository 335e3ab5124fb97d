// The input distributions the kernel is tested on, shared by the CI tests and
// the long soak run.
#ifndef FOURIER_TESTS_DISTRIBUTIONS_H
#define FOURIER_TESTS_DISTRIBUTIONS_H

#include <cmath>
#include <cstdint>
#include <random>

namespace distributions {

struct Distribution {
  const char* name;
  double (*draw)(std::mt19937_64&);
};

// Log-uniform on [1, 2^31 - 1]: a bit length, then a value below 2^length.
inline std::int32_t log_uniform_count(std::mt19937_64& g) {
  const unsigned length = 1 + static_cast<unsigned>(g() % 31);
  return static_cast<std::int32_t>(1 + g() % ((std::uint64_t{1} << length) - 1));
}

// The angles the analysis forms: x = (j * (i * 6.28)) / N, 0 <= j < N.
inline double analysis_angle(std::mt19937_64& g) {
  const std::int32_t n = log_uniform_count(g);
  const std::int32_t i = log_uniform_count(g);
  const std::int32_t j = static_cast<std::int32_t>(g() % static_cast<std::uint64_t>(n));
  return (static_cast<double>(j) * (static_cast<double>(i) * 6.28)) / static_cast<double>(n);
}

inline double uniform(std::mt19937_64& g, double hi) {
  return std::uniform_real_distribution<double>(0.0, hi)(g);
}

// Uniform over the exponents of [2^-1074, 2^35) and then over the mantissa.
inline double log_uniform(std::mt19937_64& g) {
  const int e = static_cast<int>(g() % (35 + 1074)) - 1074;
  return std::ldexp(1.0 + std::ldexp(static_cast<double>(g() >> 12), -52), e);
}

inline const Distribution kDistributions[] = {
    {"uniform [0, pi/4]", [](std::mt19937_64& g) { return uniform(g, M_PI / 4); }},
    {"uniform [0, 8]", [](std::mt19937_64& g) { return uniform(g, 8.0); }},
    {"uniform [0, 6500]", [](std::mt19937_64& g) { return uniform(g, 6500.0); }},
    // The top of the short range (tier 1's), where k uses the most bits.
    {"uniform [2^15, 2^18]",
     [](std::mt19937_64& g) { return 0x1p15 + uniform(g, 0x1p18 - 0x1p15); }},
    {"uniform [0, 2^35]", [](std::mt19937_64& g) { return uniform(g, 0x1p35); }},
    {"log-uniform", log_uniform},
    {"analysis angles", analysis_angle},
};

}  // namespace distributions

#endif  // FOURIER_TESTS_DISTRIBUTIONS_H
