// The SIMD128 row's kernel tiers, lane by lane, against the scalar tiers of
// the same build: for every finite argument of the files, in lane 0 and in
// lane 1 beside another argument, each tier must settle the same lanes as
// the scalar tier settles and give their bits. (The scalar kernel is held to
// the native one by cross_simd_kernel_same_as_native.)
//   lanes_same_as_scalar FILE...
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/variants.h"
#include "math/simd_scalar.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"

namespace {

using fourier_math::ScalarOps;

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Tally {
  long checked = 0, failed = 0;
};

// One tier: lanes(x) against scalar(x[k]) for every lane.
template <class Scalar>
void check(const char* tier, fourier_analysis::TierLanes lanes, Scalar scalar, const double* x,
           int count, Tally* tally) {
  double s[8], c[8];
  const int mask = lanes(x, s, c);
  for (int k = 0; k < count; ++k) {
    double want_s = 0, want_c = 0;
    const bool settled = scalar(x[k], &want_s, &want_c) != 0;
    ++tally->checked;
    const bool lane_settled = (mask >> k) & 1;
    if (settled != lane_settled || (settled && !(same(s[k], want_s) && same(c[k], want_c)))) {
      if (++tally->failed <= 10)
        std::printf(
            "%s, lane %d of %d: x = %a: settled %d (scalar %d), sin %a cos %a (scalar %a %a)\n",
            tier, k, count, x[k], lane_settled, settled, s[k], c[k], want_s, want_c);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> args;
  for (int f = 1; f < argc; ++f) {
    FILE* in = std::fopen(argv[f], "r");
    if (!in) {
      std::fprintf(stderr, "cannot open %s\n", argv[f]);
      return 1;
    }
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
      char* end;
      const double x = std::strtod(line, &end);
      if (end != line && std::isfinite(x)) args.push_back(x);
    }
    std::fclose(in);
  }
  const auto tier2 = [](double x, double* s, double* c) {
    return fourier_math::sincos_tier2<ScalarOps>(x, s, c);
  };
  const auto tier1 = [](double x, double* s, double* c) {
    return fourier_math::sincos_tier1<ScalarOps>(x, s, c);
  };
  Tally tally;
  int rows = 0;
  for (const fourier_analysis::VariantRow* row : fourier_analysis::variant_table()) {
    if (row->lanes < 2) continue;
    ++rows;
    const int lanes = row->lanes;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const double neighbour = args[(i + 1) % args.size()];
      for (int at = 0; at < lanes; ++at) {
        double x[8];
        for (int k = 0; k < lanes; ++k) x[k] = k == at ? args[i] : neighbour;
        check("tier 2", row->tier2, tier2, x, lanes, &tally);
        bool tier1_range = true;
        for (int k = 0; k < lanes; ++k) tier1_range = tier1_range && x[k] > 0 && x[k] < 0x1p15;
        if (tier1_range) check("tier 1", row->tier1, tier1, x, lanes, &tally);
      }
    }
    std::printf("%s: %ld lane results of %zu arguments, %ld differ from the scalar tiers\n",
                row->name, tally.checked, args.size(), tally.failed);
  }
  if (rows == 0) {
    std::printf("no row of more than one lane in this build\n");
    return 1;
  }
  return tally.failed == 0 && !args.empty() ? 0 : 1;
}
