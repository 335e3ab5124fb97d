// The sine/cosine kernel against MPFR, bit for bit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "math/sincos.h"
#include "distributions.h"
#include "fixtures.h"
#include "reference.h"
#include "scalar_fma_ops.h"

namespace {

using fourier_math::ScalarOps;
using fourier_math::SinCos;
using distributions::uniform;

using fixtures::Tally;

// The fused fast path where it settles v, which sincos() itself never runs
// on this lane-at-a-time build: it must give the correctly rounded pair.
void check_fused_fast_path(double v, double want_s, double want_c, Tally* tally) {
  double fs, fc;
  if (!fourier_math::sincos_fast<scalar_fma::Ops>(v, &fs, &fc)) {
    ++tally->accurate_fused;
  } else if ((!reference::same_value(fs, want_s) || !reference::same_value(fc, want_c)) &&
             ++tally->mismatches <= 10) {
    ADD_FAILURE() << "fused fast path, x = " << reference::hex(v) << ": sin "
                  << reference::hex(fs) << " want " << reference::hex(want_s) << ", cos "
                  << reference::hex(fc) << " want " << reference::hex(want_c);
  }
}

// Checks sin and cos of x (and of -x) against MPFR; counts how often the fast
// path passed the input on.
void check(double x, Tally* tally) {
  for (const double v : {x, -x}) {
    const SinCos got = fourier_math::sincos(v);
    double fs, fc;
    if (!fourier_math::sincos_fast<ScalarOps>(v, &fs, &fc)) ++tally->accurate;
    ++tally->inputs;
    const double want_s = reference::sin(v), want_c = reference::cos(v);
    if (!reference::same_value(got.sin, want_s) || !reference::same_value(got.cos, want_c)) {
      if (++tally->mismatches <= 10) {
        ADD_FAILURE() << "x = " << reference::hex(v) << ": sin " << reference::hex(got.sin)
                      << " want " << reference::hex(want_s) << ", cos "
                      << reference::hex(got.cos) << " want " << reference::hex(want_c);
      }
    }
    check_fused_fast_path(v, want_s, want_c, tally);
  }
}

void report(const char* what, const Tally& t) {
  const auto percent = [&](std::int64_t n) {
    return 100.0 * static_cast<double>(n) / static_cast<double>(t.inputs);
  };
  std::printf("%-28s %9" PRId64 " inputs, accurate path %6" PRId64 " (%.4f%%), fused %6" PRId64
              " (%.4f%%)\n",
              what, t.inputs, t.accurate, percent(t.accurate), t.accurate_fused,
              percent(t.accurate_fused));
  EXPECT_EQ(t.mismatches, 0) << what;
}

TEST(Kernel, RandomInputsMatchMpfr) {
  for (const distributions::Distribution& d : distributions::kDistributions) {
    std::mt19937_64 g(20261222);
    Tally t;
    for (int k = 0; k < 100000; ++k) check(d.draw(g), &t);
    report(d.name, t);
  }
}

// The doubles nearest k pi/2 and their neighbours, where sin or cos is
// smallest and the reduction has the most to cancel; and the doubles nearest
// (k + 1/2) pi/1024, where the fast path's rounding of x/u may go either way.
TEST(Kernel, NearMultiplesOfHalfPi) {
  std::vector<double> ks;
  for (int k = 1; k <= 20000; ++k) ks.push_back(k);
  std::mt19937_64 g(7);
  for (int e = 14; e < 36; ++e) {
    for (int r = 0; r < 500; ++r) ks.push_back(std::floor(std::ldexp(1.0 + uniform(g, 1.0), e)));
  }
  Tally t;
  for (const double k : ks) {
    for (const double x : {reference::multiple_of_pi(k, 2), reference::multiple_of_pi(k + 0.5, 1024)}) {
      if (!(x < 0x1p36)) continue;
      double v = x;
      for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0);
      for (int step = 0; step < 7; ++step, v = std::nextafter(v, INFINITY)) check(v, &t);
    }
  }
  report("near k pi/2, (k+1/2) pi/1024", t);
}

// Published hard-to-round inputs: every one must round right, and the
// accurate path must settle each of them on its own error bound.
void check_hard_cases(const char* file, bool cosine) {
  const std::vector<double> xs = reference::read_doubles(std::string(FOURIER_TEST_DATA) + "/" + file);
  ASSERT_GT(xs.size(), 1000u);
  Tally t;
  long undecided = 0, wrong_accurate = 0;
  for (const double x : xs) {
    for (const double v : {x, -x}) {
      const SinCos got = fourier_math::sincos(v);
      SinCos acc;
      if (!fourier_math::sincos_accurate(v, &acc)) ++undecided;
      double fs, fc;
      if (!fourier_math::sincos_fast<ScalarOps>(v, &fs, &fc)) ++t.accurate;
      ++t.inputs;
      const double want_s = reference::sin(v), want_c = reference::cos(v);
      const double want = cosine ? want_c : want_s;
      if (!reference::same_value(cosine ? got.cos : got.sin, want) && ++t.mismatches <= 10)
        ADD_FAILURE() << file << ": x = " << reference::hex(v);
      check_fused_fast_path(v, want_s, want_c, &t);
      if (!reference::same_value(cosine ? acc.cos : acc.sin, want)) ++wrong_accurate;
    }
  }
  report(file, t);
  EXPECT_EQ(undecided, 0);
  EXPECT_EQ(wrong_accurate, 0);
}

TEST(Kernel, HardCasesForSine) { check_hard_cases("hard_sin.txt", false); }
TEST(Kernel, HardCasesForCosine) { check_hard_cases("hard_cos.txt", true); }

// The analysis angles x = (j * (i * 6.28)) / N whose sine or cosine lies
// closest to a midpoint, found by tools/search_hard_angles.cpp.
TEST(Kernel, HardestAnalysisAngles) {
  check_hard_cases("hard_analysis_sin.txt", false);
  check_hard_cases("hard_analysis_cos.txt", true);
}

TEST(Kernel, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double x : {nan, inf, -inf}) {
    const SinCos r = fourier_math::sincos(x);
    EXPECT_TRUE(std::isnan(r.sin)) << x;
    EXPECT_TRUE(std::isnan(r.cos)) << x;
  }
  const SinCos minus_zero = fourier_math::sincos(-0.0);
  EXPECT_EQ(reference::bits(minus_zero.sin), reference::bits(-0.0));
  EXPECT_EQ(minus_zero.cos, 1.0);
  const SinCos zero = fourier_math::sincos(0.0);
  EXPECT_EQ(reference::bits(zero.sin), reference::bits(0.0));

  Tally t;
  for (const double x : {0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-27, 0x1p-27, 0x1.6a09e667f3bcdp-27,
                         0x1p-26, 0x1.0000000000001p-26, 0x1p35, 0x1.fffffffffffffp34,
                         0x1.0000000000001p35, 1e16, 1e22, 0x1p1023,
                         std::numeric_limits<double>::max(), 6.28, 3.14, M_PI, M_PI_2}) {
    check(x, &t);
  }
  report("special values", t);
}

}  // namespace
