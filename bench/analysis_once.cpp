// Runs one variant of the analysis on one shape, for profilers:
//   analysis_once VARIANT N L [CALLS]
//   analysis_once --list-variants
// VARIANT is any analysis of analyses.h that this CPU runs: a variant of the
// library (scalar, sse2, avx2), fourier, a yardstick (plain_glibc) or an
// experiment of whatif.h (sse2_x2, avx2_sched). Also prints how many
// terms the plain tier 2 leaves to tier 3 (the scalar and SSE2
// variants fail the same lanes; the fused AVX2 arithmetic about as many),
// counted with the scalar tier 2 outside the profiled calls.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "analyses.h"
#include "analysis/variants.h"
#include "math/simd_scalar.h"
#include "math/sincos_tier2.h"

namespace {

// Terms of the shape whose angle tier 2 does not settle.
std::int64_t tier3_terms(std::int32_t n, std::int32_t limit) {
  std::int64_t open = 0;
  const double nd = static_cast<double>(n);
  for (std::int32_t i = 1; i < limit; ++i) {
    const double w = static_cast<double>(i) * 6.28;
    for (std::int32_t j = 0; j < n; ++j) {
      double s, c;
      const double x = (static_cast<double>(j) * w) / nd;
      if (!fourier_math::sincos_tier2<fourier_math::ScalarOps>(x, &s, &c)) ++open;
    }
  }
  return open;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::list_variants(argc, argv)) return 0;
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s VARIANT N L [CALLS]\n", argv[0]);
    return 2;
  }
  fourier_analysis::Variant run = nullptr;
  for (const bench::Analysis& a : bench::analyses())
    if (a.name == argv[1]) run = a.run;
  if (!run) {
    std::fprintf(stderr, "unknown variant %s\n", argv[1]);
    return 2;
  }
  const std::int32_t n = std::atoi(argv[2]);
  const std::int32_t limit = std::atoi(argv[3]);
  const int calls = argc > 4 ? std::atoi(argv[4]) : 1;
  if (n < 1 || limit < 2 || calls < 1) return 2;

  std::mt19937_64 rng(static_cast<std::uint64_t>(n));
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> samples(static_cast<std::size_t>(n));
  for (double& v : samples) v = dist(rng);
  std::vector<double> s(static_cast<std::size_t>(limit)), c(s.size()), a(s.size());
  for (int k = 0; k < calls; ++k) run(samples.data(), s.data(), c.data(), a.data(), n, 1, limit);

  const std::int64_t terms = std::int64_t{n} * (limit - 1);
  const std::int64_t open = tier3_terms(n, limit);
  std::printf("terms %lld tier3 %lld share %.3g checksum %a\n", static_cast<long long>(terms),
              static_cast<long long>(open), static_cast<double>(open) / static_cast<double>(terms),
              a[1] + s[limit - 1]);
  return 0;
}
