// The sine/cosine kernel against MPFR, bit for bit.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "math/sincos.h"
#include "math/sincos_tier1.h"
#include "distributions.h"
#include "tier_trace.h"
#include "fixtures.h"
#include "reference.h"
#include "scalar_fma_ops.h"

namespace {

using distributions::uniform;
using fourier_math::ScalarOps;
using fourier_math::SinCos;

using fixtures::Tally;

// The fused tier 2 where it settles v, which sincos() itself never runs
// on this lane-at-a-time build: it must give the correctly rounded pair.
void check_fused_tier2(double v, double want_s, double want_c, Tally* tally) {
  double fs, fc;
  if (!fourier_math::sincos_tier2<scalar_fma::Ops>(v, &fs, &fc)) {
    ++tally->tier3_fused;
  } else if ((!reference::same_value(fs, want_s) || !reference::same_value(fc, want_c)) &&
             ++tally->mismatches <= 10) {
    ADD_FAILURE() << "fused tier 2, x = " << reference::hex(v) << ": sin " << reference::hex(fs)
                  << " want " << reference::hex(want_s) << ", cos " << reference::hex(fc)
                  << " want " << reference::hex(want_c);
  }
}

// Checks sin and cos of x (and of -x) against MPFR; counts how often tier 2
// passed the input on.
void check(double x, Tally* tally) {
  for (const double v : {x, -x}) {
    const SinCos got = fourier_math::sincos(v);
    double fs, fc;
    if (!fourier_math::sincos_tier2<ScalarOps>(v, &fs, &fc)) ++tally->tier3;
    ++tally->inputs;
    const double want_s = reference::sin(v), want_c = reference::cos(v);
    if (!reference::same_value(got.sin, want_s) || !reference::same_value(got.cos, want_c)) {
      if (++tally->mismatches <= 10) {
        ADD_FAILURE() << "x = " << reference::hex(v) << ": sin " << reference::hex(got.sin)
                      << " want " << reference::hex(want_s) << ", cos " << reference::hex(got.cos)
                      << " want " << reference::hex(want_c);
      }
    }
    check_fused_tier2(v, want_s, want_c, tally);
  }
}

void report(const char* what, const Tally& t) {
  const auto percent = [&](std::int64_t n) {
    return 100.0 * static_cast<double>(n) / static_cast<double>(t.inputs);
  };
  std::printf("%-28s %9" PRId64 " inputs, tier 3 %6" PRId64 " (%.4f%%), fused %6" PRId64
              " (%.4f%%)\n",
              what, t.inputs, t.tier3, percent(t.tier3), t.tier3_fused, percent(t.tier3_fused));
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
// (k + 1/2) pi/1024, where tier 2's rounding of x/u may go either way.
TEST(Kernel, NearMultiplesOfHalfPi) {
  std::vector<double> ks;
  for (int k = 1; k <= 20000; ++k) ks.push_back(k);
  std::mt19937_64 g(7);
  for (int e = 14; e < 36; ++e) {
    for (int r = 0; r < 500; ++r) ks.push_back(std::floor(std::ldexp(1.0 + uniform(g, 1.0), e)));
  }
  Tally t;
  for (const double k : ks) {
    for (const double x :
         {reference::multiple_of_pi(k, 2), reference::multiple_of_pi(k + 0.5, 1024)}) {
      if (!(x < 0x1p36)) continue;
      double v = x;
      for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0);
      for (int step = 0; step < 7; ++step, v = std::nextafter(v, INFINITY)) check(v, &t);
    }
  }
  report("near k pi/2, (k+1/2) pi/1024", t);
}

// The doubles closest to a nonzero multiple of u = pi/1024 (below 2^35) and
// of pi/2 (any double), as check_bounds.py finds them, and their neighbours:
// the smallest |r| each tier meets for k != 0, and its smallest results.
constexpr double kClosestToMultiples[] = {
    0x1.6c6cbc45dc8dep-4,   0x1.6c6cbc45dc8dep-3,   0x1.b951f1572eba5p+14,  // of u, 2^-69.49 ...
    0x1.b951f1572eba5p+15,  0x1.b951f1572eba5p+16,  0x1.b951f1572eba5p+17,  // ... to 2^18
    0x1.6c6cbc45dc8dep+5,   0x1.6c6cbc45dc8dep+6,   0x1.b951f1572eba5p+23,  // of pi/2, 2^-60.49 ...
    0x1.6ac5b262ca1ffp+849, 0x1.6ac5b262ca1ffp+850,                         // of pi/2, 2^-60.89 ...
};

TEST(Kernel, ClosestToNonzeroMultiples) {
  Tally t;
  for (const double x : kClosestToMultiples) {
    double v = x;
    for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 7; ++step, v = std::nextafter(v, INFINITY)) check(v, &t);
  }
  report("closest to k u and k pi/2", t);
}

// Published hard-to-round inputs: every one must round right, and the
// tier 3 must settle each of them on its own error bound.
void check_hard_cases(const char* file, bool cosine) {
  const std::vector<double> xs =
      reference::read_doubles(std::string(FOURIER_TEST_DATA) + "/" + file);
  ASSERT_GT(xs.size(), 1000u);
  Tally t;
  long undecided = 0, wrong_tier3 = 0;
  for (const double x : xs) {
    for (const double v : {x, -x}) {
      const SinCos got = fourier_math::sincos(v);
      SinCos acc;
      if (!fourier_math::sincos_tier3(v, &acc)) ++undecided;
      double fs, fc;
      if (!fourier_math::sincos_tier2<ScalarOps>(v, &fs, &fc)) ++t.tier3;
      ++t.inputs;
      const double want_s = reference::sin(v), want_c = reference::cos(v);
      const double want = cosine ? want_c : want_s;
      if (!reference::same_value(cosine ? got.cos : got.sin, want) && ++t.mismatches <= 10)
        ADD_FAILURE() << file << ": x = " << reference::hex(v);
      check_fused_tier2(v, want_s, want_c, &t);
      if (!reference::same_value(cosine ? acc.cos : acc.sin, want)) ++wrong_tier3;
    }
  }
  report(file, t);
  EXPECT_EQ(undecided, 0);
  EXPECT_EQ(wrong_tier3, 0);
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
  for (const double x :
       {0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-27, 0x1p-27, 0x1.6a09e667f3bcdp-27, 0x1p-26,
        0x1.0000000000001p-26, 0x1p35, 0x1.fffffffffffffp34, 0x1.0000000000001p35, 1e16, 1e22,
        0x1p1023, std::numeric_limits<double>::max(), 6.28, 3.14, M_PI, M_PI_2}) {
    check(x, &t);
  }
  report("special values", t);
}

// Tier 1, in plain and in fused arithmetic, on arguments 0 < x <
// bounds::kShortLimit (2^18): where it settles a lane, the correctly rounded pair; everywhere, its
// hi + lo within half its bound bounds::kTier1Error of the exact value (MPFR, 200
// bits).
struct Tier1Tally {
  long inputs = 0;
  long settled[2] = {0, 0};  // plain, fused
  long mismatches = 0;
  double worst = 0;  // |hi + lo - f(x)| / bounds::kTier1Error
  double x_worst = 0;
};

struct Exact200 {
  mpfr_t x, s, c, v;
  Exact200() { mpfr_inits2(200, x, s, c, v, static_cast<mpfr_ptr>(nullptr)); }
  ~Exact200() { mpfr_clears(x, s, c, v, static_cast<mpfr_ptr>(nullptr)); }
  Exact200(const Exact200&) = delete;
  Exact200& operator=(const Exact200&) = delete;
  // |hi + lo - f| / bounds::kTier1Error.
  double error(const tier_trace::Rounded& r, mpfr_t f) {
    mpfr_set_d(v, r.hi, MPFR_RNDN);
    mpfr_add_d(v, v, r.lo, MPFR_RNDN);  // exact at 200 bits
    mpfr_sub(v, v, f, MPFR_RNDN);
    return std::fabs(mpfr_get_d(v, MPFR_RNDU)) / fourier_math::bounds::kTier1Error;
  }
};

template <class Ops>
void check_tier1_in(double x, double want_s, double want_c, int arithmetic, Exact200* exact,
                    Tier1Tally* t) {
  tier_trace::Trace trace;
  const bool consistent = tier_trace::trace_tier1<Ops>(x, &trace);
  EXPECT_TRUE(consistent) << "x = " << reference::hex(x);
  for (const auto& [value, f] : {std::pair{trace.s, exact->s}, std::pair{trace.c, exact->c}}) {
    const double e = exact->error(value, f);
    if (e > t->worst) t->worst = e, t->x_worst = x;
  }
  if (!trace.ok) return;
  ++t->settled[arithmetic];
  if ((!reference::same(trace.sin, want_s) || !reference::same(trace.cos, want_c)) &&
      ++t->mismatches <= 10) {
    ADD_FAILURE() << "tier 1 (" << (arithmetic ? "fused" : "plain")
                  << "), x = " << reference::hex(x) << ": sin " << reference::hex(trace.sin)
                  << " want " << reference::hex(want_s) << ", cos " << reference::hex(trace.cos)
                  << " want " << reference::hex(want_c);
  }
}

void check_tier1(double x, Exact200* exact, Tier1Tally* t) {
  if (!(x > 0 && x < fourier_math::bounds::kShortLimit)) return;
  ++t->inputs;
  mpfr_set_d(exact->x, x, MPFR_RNDN);
  mpfr_sin_cos(exact->s, exact->c, exact->x, MPFR_RNDN);
  const double want_s = mpfr_get_d(exact->s, MPFR_RNDN), want_c = mpfr_get_d(exact->c, MPFR_RNDN);
  check_tier1_in<ScalarOps>(x, want_s, want_c, 0, exact, t);
  check_tier1_in<scalar_fma::Ops>(x, want_s, want_c, 1, exact, t);
}

void report_tier1(const char* what, const Tier1Tally& t) {
  const auto percent = [&](long n) {
    return 100.0 * static_cast<double>(n) / static_cast<double>(t.inputs);
  };
  std::printf("%-30s %8ld inputs, settled plain %.3f%%, fused %.3f%%; worst error %.3f E at %a\n",
              what, t.inputs, percent(t.settled[0]), percent(t.settled[1]), t.worst, t.x_worst);
  EXPECT_GT(t.inputs, 0) << what;
  EXPECT_EQ(t.mismatches, 0) << what;
  EXPECT_LE(t.worst, 0.5) << what << ": tier 1's error exceeds half its bound at x = "
                          << reference::hex(t.x_worst);
}

TEST(Tier1, RandomInputs) {
  Exact200 exact;
  for (const distributions::Distribution& d : distributions::kDistributions) {
    std::mt19937_64 g(20261223);
    Tier1Tally t;
    for (int k = 0; k < 40000; ++k) check_tier1(d.draw(g), &exact, &t);
    if (t.inputs > 0) report_tier1(d.name, t);
  }
}

TEST(Tier1, HardCases) {
  Exact200 exact;
  for (const char* file :
       {"hard_sin.txt", "hard_cos.txt", "hard_analysis_sin.txt", "hard_analysis_cos.txt"}) {
    Tier1Tally t;
    for (const double x : reference::read_doubles(std::string(FOURIER_TEST_DATA) + "/" + file))
      check_tier1(std::fabs(x), &exact, &t);
    report_tier1(file, t);
  }
}

// The doubles nearest k pi/2048 and their neighbours: r = -+u/2, where the
// rounding of x/u picks one row or the next.
TEST(Tier1, NearHalfUnits) {
  Exact200 exact;
  std::vector<double> ks;
  for (int k = 1; k <= 20000; k += 2) ks.push_back(k);
  std::mt19937_64 g(11);
  // Odd k below 2^27: x = k pi/2048 up to 2^16 pi, inside 2^18.
  for (int r = 0; r < 5000; ++r) ks.push_back(static_cast<double>(2 * (g() % (1u << 26)) + 1));
  Tier1Tally t;
  for (const double k : ks) {
    double v = reference::multiple_of_pi(k, 2048);
    for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 7; ++step, v = std::nextafter(v, INFINITY))
      check_tier1(v, &exact, &t);
  }
  report_tier1("near (k + 1/2) pi/1024", t);
}

TEST(Tier1, ClosestToNonzeroMultiples) {
  Exact200 exact;
  Tier1Tally t;
  for (const double x : kClosestToMultiples) {
    double v = x;
    for (int step = 0; step < 3; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 7; ++step, v = std::nextafter(v, INFINITY))
      check_tier1(v, &exact, &t);
  }
  report_tier1("closest to k u and k pi/2", t);
}

// r swept over [-u/2, u/2] on the rows where a head is smallest beside a
// large one (sin m u for m = 1, 1023; cos m u for m = 511, 513), and on
// rows 0 and 512, in several half turns up to the top of the range (half
// turn 83,000 ends at 2^17.99).
TEST(Tier1, BoundaryRows) {
  Exact200 exact;
  Tier1Tally t;
  for (const int m : {0, 1, 511, 512, 513, 1023}) {
    for (const double turn : {0.0, 1.0, 6.0, 2047.0, 10000.0, 40000.0, 83000.0}) {
      const double k = 1024 * turn + m;
      for (int step = -1000; step <= 1000; ++step) {
        const double x = reference::multiple_of_pi(2 * k + step / 1000.0, 2048);
        check_tier1(x, &exact, &t);
      }
    }
  }
  report_tier1("rows 0, 1, 511, 512, 513, 1023", t);
}

}  // namespace

namespace {

// The memo of one call gives tier 3's own bits for every angle, whether it
// computed the angle just now, remembers it, or has replaced it and
// computes it again: a pattern of 150 distinct angles, more than the memo
// holds, each met three times at growing distances, with one angle that
// recurs between every two others.
TEST(Tier3Memo, GivesTierThreeBitsThroughRepeatsAndReplacement) {
  std::mt19937_64 g(31);
  std::vector<double> angles;
  for (int k = 0; k < 150; ++k) angles.push_back(distributions::log_uniform(g));
  const double recurring = 0x1.905999999999ap+1;  // x(i, j) of i j = 510 at N = 1024
  std::vector<double> pattern;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t k = 0; k < angles.size(); k += static_cast<std::size_t>(1 + round)) {
      pattern.push_back(angles[k]);
      pattern.push_back(recurring);
    }
  }
  fourier_math::Tier3Memo memo;
  int wrong = 0;
  for (const double x : pattern) {
    SinCos want;
    fourier_math::sincos_tier3(x, &want);
    const SinCos got = fourier_math::sincos_tier3_remembered(x, memo);
    if ((!reference::same(got.sin, want.sin) || !reference::same(got.cos, want.cos)) && wrong++ < 5)
      ADD_FAILURE() << "x = " << reference::hex(x) << ": (" << reference::hex(got.sin) << ", "
                    << reference::hex(got.cos) << ") want (" << reference::hex(want.sin) << ", "
                    << reference::hex(want.cos) << ")";
    ASSERT_LE(memo.count, fourier_math::Tier3Memo::kEntries);
  }
  EXPECT_EQ(memo.count, fourier_math::Tier3Memo::kEntries);
  // +0 and -0 are different angles to the memo (their sines differ).
  fourier_math::Tier3Memo zeros;
  EXPECT_FALSE(std::signbit(fourier_math::sincos_tier3_remembered(0.0, zeros).sin));
  EXPECT_TRUE(std::signbit(fourier_math::sincos_tier3_remembered(-0.0, zeros).sin));
  EXPECT_EQ(zeros.count, 2);
}

}  // namespace
