// The floating-point environment: a call reads the caller's environment and
// changes nothing in it (MXCSR control bits, x87 control word); on x86 the
// arithmetic is SSE2, so the x87 precision control cannot change a result;
// and under another rounding mode or with flush-to-zero the call still
// returns normally, writes only its slots, and the difference from the
// documented results is measured and printed (not asserted: those results
// are defined for round-to-nearest only).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "fourier.h"
#include "math/sincos.h"
#include "reference.h"
#include "variants_under_test.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define FOURIER_TEST_X86 1
#endif

namespace {

using fixtures::kCanary;
using fixtures::Outputs;
using under_test::NamedVariant;
using under_test::variants;

// The sticky flags a call raises are those of its arithmetic: storing every
// NaN output as one pattern raises none of its own (invalid would show a
// signalling comparison). Inexact and underflow are not counted: the sine
// and cosine raise them as they please.
TEST(FloatingPointEnvironment, CallRaisesTheFlagsOfItsArithmetic) {
  constexpr int kCounted = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  const double quiet_nan = reference::from_bits(0xFFF8000000000456);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<double> samples;
    std::int32_t sample_count;
    int flags;  // of kCounted, raised by the call
  };
  const Case cases[] = {
      {"finite", {0.5, -1.25, 3.0, 2.0, 1e150, -1e-300}, 6, 0},
      {"quiet NaN samples: NaN outputs, no invalid", {0.5, quiet_nan, 3.0, quiet_nan}, 4, 0},
      {"no samples: 0/0", {}, 0, FE_INVALID},
      {"negative count: 0/N", {}, -3, 0},
      {"infinite first sample: inf * sin 0", {inf, 1.0, -2.0}, 3, FE_INVALID},
      {"squares overflow", {1e300, 1e300}, 2, FE_OVERFLOW},
  };
  for (const Case& c : cases) {
    for (const std::int32_t limit : {100, 1200}) {
      for (const NamedVariant& v : variants()) {
        std::vector<double> sines(static_cast<std::size_t>(limit)), cosines(sines),
            amplitudes(sines);
        std::feclearexcept(FE_ALL_EXCEPT);
        v.run(c.samples.data(), sines.data(), cosines.data(), amplitudes.data(), c.sample_count,
              limit);
        const int raised = std::fetestexcept(kCounted);
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(raised, c.flags) << c.name << ", " << v.name << ", limit " << limit;
      }
    }
  }
}

#if defined(FOURIER_TEST_X86)

constexpr unsigned kMxcsrFlags = 0x3F;  // sticky exception flags, set by any arithmetic
constexpr unsigned kMxcsrInexact = 0x20;
constexpr unsigned kDaz = 1u << 6;   // denormals are zero (inputs)
constexpr unsigned kFtz = 1u << 15;  // flush to zero (results)

std::uint16_t x87_control() {
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void set_x87_control(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

struct Signal {
  std::string name;
  std::vector<double> samples;
  std::int32_t limit;
};

std::vector<Signal> signals() {
  std::mt19937_64 g(17);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(g);
  };
  std::vector<Signal> out;
  {
    Signal s{"random", std::vector<double>(1000), 64};
    for (double& x : s.samples) x = uniform(-1, 1);
    out.push_back(s);
  }
  {
    Signal s{"impulse", std::vector<double>(257, 0.0), 40};
    s.samples[200] = 1.25;
    out.push_back(s);
  }
  {
    // Products and sums in the subnormal range.
    Signal s{"tiny", std::vector<double>(100), 16};
    for (double& x : s.samples) x = std::ldexp(uniform(-1, 1), -1000 - static_cast<int>(g() % 70));
    out.push_back(s);
  }
  {
    // Squares overflow: infinite amplitudes.
    Signal s{"huge", std::vector<double>(50), 9};
    for (double& x : s.samples) x = uniform(-1, 1) * 1e300;
    out.push_back(s);
  }
  out.push_back({"one sample", {-2.5}, 5});
  return out;
}

Outputs run(const NamedVariant& v, const Signal& s) {
  Outputs out(s.limit);
  v.run(s.samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(),
        static_cast<std::int32_t>(s.samples.size()), s.limit);
  return out;
}

bool identical(const Outputs& a, const Outputs& b) {
  for (std::size_t i = 0; i < a.sines.size(); ++i) {
    if (!reference::same(a.sines[i], b.sines[i]) || !reference::same(a.cosines[i], b.cosines[i]) ||
        !reference::same(a.amplitudes[i], b.amplitudes[i]))
      return false;
  }
  return true;
}

// A rounding mode and MXCSR bits, set for the length of one scope.
struct Mode {
  const char* name;
  int rounding;
  unsigned mxcsr_bits;
};

class ScopedMode {
 public:
  explicit ScopedMode(const Mode& m) {
    std::fegetenv(&saved_);
    std::fesetround(m.rounding);
    _mm_setcsr(_mm_getcsr() | m.mxcsr_bits);
  }
  ~ScopedMode() { std::fesetenv(&saved_); }

 private:
  std::fenv_t saved_;
};

const Mode kModes[] = {
    {"to nearest", FE_TONEAREST, 0},
    {"upward", FE_UPWARD, 0},
    {"downward", FE_DOWNWARD, 0},
    {"toward zero", FE_TOWARDZERO, 0},
    {"flush to zero", FE_TONEAREST, kFtz},
    {"denormals are zero", FE_TONEAREST, kDaz},
    {"FTZ and DAZ", FE_TONEAREST, kFtz | kDaz},
};

// Whatever environment the caller has, the call leaves its control bits and
// the x87 control word as they were.
TEST(FloatingPointEnvironment, CallChangesNoControlBits) {
  for (const Mode& m : kModes) {
    for (const NamedVariant& v : variants()) {
      for (const Signal& s : signals()) {
        unsigned before, after;
        std::uint16_t cw_before, cw_after;
        {
          ScopedMode scope(m);
          before = _mm_getcsr();
          cw_before = x87_control();
          run(v, s);
          after = _mm_getcsr();
          cw_after = x87_control();
        }
        EXPECT_EQ(before & ~kMxcsrFlags, after & ~kMxcsrFlags)
            << m.name << ", " << v.name << ", " << s.name;
        EXPECT_EQ(cw_before, cw_after) << m.name << ", " << v.name << ", " << s.name;
      }
    }
  }
}

// What a call left in the flags since they were cleared, inexact aside.
unsigned raised_flags() {
  const unsigned x87 = static_cast<unsigned>(std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT);
  return ((_mm_getcsr() & kMxcsrFlags & ~kMxcsrInexact) << 8) | x87;
}

// The exception flags (MXCSR and x87, inexact aside) that one plain
// evaluation of the documented arithmetic raises: the loop in its operation
// order, with MPFR's correctly rounded sines and cosines computed beforehand.
unsigned plain_flags(const Signal& s) {
  const std::int32_t n = static_cast<std::int32_t>(s.samples.size());
  const double nd = static_cast<double>(n);
  std::vector<double> sines, cosines;
  for (std::int32_t i = 1; i < s.limit; ++i) {
    const double w = static_cast<double>(i) * 6.28;
    for (std::int32_t j = 0; j < n; ++j) {
      const double x = (static_cast<double>(j) * w) / nd;
      sines.push_back(reference::sin(x));
      cosines.push_back(reference::cos(x));
    }
  }
  volatile double sink = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  _mm_setcsr(_mm_getcsr() & ~kMxcsrFlags);
  std::size_t k = 0;
  for (std::int32_t i = 1; i < s.limit; ++i) {
    const double w = static_cast<double>(i) * 6.28;
    double si = 0.0, co = 0.0;
    for (std::int32_t j = 0; j < n; ++j, ++k) {
      sink = (static_cast<double>(j) * w) / nd;
      si = sines[k] * s.samples[j] + si;
      co = cosines[k] * s.samples[j] + co;
    }
    si = (si * 2.0) / nd;
    co = (2.0 * co) / nd;
    sink = std::sqrt(si * si + co * co);
  }
  (void)sink;
  return raised_flags();
}

// A call raises no exception flag that the arithmetic itself would not:
// hosts that unmask invalid, zero-divide or overflow (Delphi and Free Pascal
// do by default) see faults only where the documented operations fault. On
// signals that fill blocks of samples partly (padded lanes), that leave
// lanes to the fall-backs, and that overflow, underflow, or carry NaN and
// infinity.
TEST(FloatingPointEnvironment, CallRaisesOnlyWhatTheArithmeticRaises) {
  std::vector<Signal> all = signals();
  const double inf = std::numeric_limits<double>::infinity();
  all.push_back({"NaN sample", {1.0, std::numeric_limits<double>::quiet_NaN(), 2.0}, 4});
  all.push_back({"infinite s[0]", {inf, 1.0, -1.0, 0.5}, 6});
  all.push_back({"infinite s[3]", {1.0, 1.0, -1.0, -inf, 2.0}, 6});
  all.push_back({"no samples", {}, 4});
  // An impulse on an angle that tier 1 leaves open (n 37, harmonic
  // 36, analysis_test's FallBacksInsideBlocks) and on one only tier 3
  // settles (n 122, harmonic 38).
  for (const auto& [n, i] : {std::pair{37, 36}, std::pair{122, 38}}) {
    Signal s{"fall-backs, n " + std::to_string(n), std::vector<double>(n, 0.5), i + 1};
    all.push_back(s);
  }
  std::mt19937_64 g(29);
  for (int n = 2; n <= 34; n += 4) {
    Signal s{"padded, n " + std::to_string(n), std::vector<double>(n), 11};
    for (double& x : s.samples) x = std::uniform_real_distribution<double>(-1, 1)(g);
    all.push_back(s);
  }
  for (const Signal& s : all) {
    const unsigned want = plain_flags(s);
    for (const NamedVariant& v : variants()) {
      Outputs out(s.limit);
      std::feclearexcept(FE_ALL_EXCEPT);
      _mm_setcsr(_mm_getcsr() & ~kMxcsrFlags);
      v.run(s.samples.data(), out.sines.data(), out.cosines.data(), out.amplitudes.data(),
            static_cast<std::int32_t>(s.samples.size()), s.limit);
      const unsigned got = raised_flags();
      EXPECT_EQ(got, want) << v.name << ", " << s.name << ": flags (MXCSR << 8 | x87) 0x"
                           << std::hex << got << ", the arithmetic's 0x" << want;
    }
  }
}

// x87 precision control at 24, 53 and 64 bits: the same bits as the default.
TEST(FloatingPointEnvironment, X87PrecisionControlChangesNothing) {
  const std::uint16_t saved = x87_control();
  struct Precision {
    const char* name;
    std::uint16_t pc;  // bits 8-9 of the control word
  };
  const Precision precisions[] = {{"24 bits", 0x000}, {"53 bits", 0x200}, {"64 bits", 0x300}};
  for (const NamedVariant& v : variants()) {
    for (const Signal& s : signals()) {
      const Outputs want = run(v, s);
      for (const Precision& p : precisions) {
        set_x87_control(static_cast<std::uint16_t>((saved & ~0x300) | p.pc));
        const Outputs got = run(v, s);
        const std::uint16_t cw = x87_control();
        set_x87_control(saved);
        EXPECT_EQ(cw & 0x300, p.pc) << "the call changed the precision control";
        EXPECT_TRUE(identical(got, want)) << v.name << ", " << s.name << ", " << p.name;
      }
    }
  }
}

// Units in the last place between two finite doubles of the same sign.
double ulps(double a, double b) {
  if (a == b) return 0;
  if (std::signbit(a) != std::signbit(b)) return std::numeric_limits<double>::infinity();
  const std::int64_t ia = static_cast<std::int64_t>(reference::bits(a) & ~(1ull << 63));
  const std::int64_t ib = static_cast<std::int64_t>(reference::bits(b) & ~(1ull << 63));
  return static_cast<double>(ia > ib ? ia - ib : ib - ia);
}

// The other modes, measured for each signal: how many outputs differ from
// round-to-nearest, by how many units in the last place at most (finite
// outputs), by how much relative to the signal's largest output, whether a
// NaN appears where round-to-nearest has a number, and whether the variants
// still agree with each other. Asserted only: the call returns and writes
// exactly slots 1 ... L - 1.
TEST(FloatingPointEnvironment, OtherModesMeasured) {
  const std::vector<Signal> all = signals();
  const NamedVariant scalar = under_test::scalar();
  std::printf("%-19s %-11s %7s %7s %10s %10s %7s %9s\n", "mode", "signal", "outputs", "differ",
              "max ulps", "max rel", "new NaN", "variants");
  for (const Mode& m : kModes) {
    for (const Signal& s : all) {
      const Outputs nearest = run(scalar, s);
      std::vector<Outputs> got;
      {
        ScopedMode scope(m);
        for (const NamedVariant& v : variants()) got.push_back(run(v, s));
        got.push_back(run(scalar, s));
      }
      int disagree = 0;
      for (const Outputs& o : got) disagree += identical(o, got.back()) ? 0 : 1;
      long outputs = 0, differ = 0, new_nan = 0;
      double max_ulps = 0, scale = 0, max_diff = 0;
      for (std::size_t i = 1; i < static_cast<std::size_t>(s.limit); ++i)
        for (const double x : {nearest.sines[i], nearest.cosines[i], nearest.amplitudes[i]})
          if (std::isfinite(x)) scale = std::fmax(scale, std::fabs(x));
      for (const Outputs& o : got) {
        for (std::size_t i = 0; i < o.sines.size(); ++i) {
          const bool written = i >= 1 && i < static_cast<std::size_t>(s.limit);
          const double g3[] = {o.sines[i], o.cosines[i], o.amplitudes[i]};
          const double n3[] = {nearest.sines[i], nearest.cosines[i], nearest.amplitudes[i]};
          for (int k = 0; k < 3; ++k) {
            if (!written) {
              EXPECT_EQ(reference::bits(g3[k]), reference::bits(kCanary))
                  << m.name << ", " << s.name;
              continue;
            }
            if (&o != &got.back()) continue;  // counted once, from the scalar run
            ++outputs;
            if (reference::same(g3[k], n3[k])) continue;
            ++differ;
            if (std::isnan(g3[k]) && !std::isnan(n3[k])) ++new_nan;
            if (std::isfinite(g3[k]) && std::isfinite(n3[k])) {
              max_ulps = std::fmax(max_ulps, ulps(g3[k], n3[k]));
              max_diff = std::fmax(max_diff, std::fabs(g3[k] - n3[k]));
            }
          }
        }
      }
      std::printf("%-19s %-11s %7ld %7ld %10.3g %10.3g %7ld %9s\n", m.name, s.name.c_str(), outputs,
                  differ, max_ulps, scale > 0 ? max_diff / scale : max_diff, new_nan,
                  disagree == 0 ? "agree" : "DISAGREE");
      if (m.rounding == FE_TONEAREST && m.mxcsr_bits == 0) EXPECT_EQ(differ, 0);
    }
  }
}

// The kernel alone under each mode: how many of its sines and cosines of
// analysis-like angles differ from the correctly rounded ones, and by how
// many units in the last place at most.
TEST(FloatingPointEnvironment, KernelUnderOtherModesMeasured) {
  std::mt19937_64 g(23);
  std::vector<double> xs;
  for (int k = 0; k < 20000; ++k) {
    const double n = static_cast<double>(1 + g() % 100000);
    const double i = static_cast<double>(1 + g() % 1000);
    const double j = static_cast<double>(g() % static_cast<std::uint64_t>(n));
    xs.push_back((j * (i * 6.28)) / n);
  }
  std::vector<double> want_s, want_c;
  for (const double x : xs) {
    want_s.push_back(reference::sin(x));
    want_c.push_back(reference::cos(x));
  }
  std::printf("%-19s %7s %7s %8s\n", "mode", "values", "differ", "max ulps");
  for (const Mode& m : kModes) {
    std::vector<fourier_math::SinCos> got;
    {
      ScopedMode scope(m);
      for (const double x : xs) got.push_back(fourier_math::sincos(x));
    }
    long differ = 0;
    double max_ulps = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
      for (const auto& [a, b] :
           {std::pair{got[k].sin, want_s[k]}, std::pair{got[k].cos, want_c[k]}}) {
        if (reference::same(a, b)) continue;
        ++differ;
        max_ulps = std::fmax(max_ulps, ulps(a, b));
      }
    }
    std::printf("%-19s %7zu %7ld %8.3g\n", m.name, 2 * xs.size(), differ, max_ulps);
    if (m.rounding == FE_TONEAREST && m.mxcsr_bits == 0) EXPECT_EQ(differ, 0);
  }
}

#else

TEST(FloatingPointEnvironment, X86Only) { GTEST_SKIP() << "the checks read x86 control registers"; }

#endif

}  // namespace
