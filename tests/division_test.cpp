// The fused quotient of divide_by_count.h against the IEEE division, bit for
// bit, in every case its argument separates: a = +0, N a power of two (y
// exact), z = a / N a double, z as close to a midpoint as a double a allows,
// z and a at the edges of their binades, the counts near 2^31, and the
// angles' numerators a = j (i 6.28) as the analysis forms them; one at a
// time in scalar fused arithmetic, and in the lanes of every fused row of
// the variant table that this CPU runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "analysis/variants.h"
#include "math/divide_by_count.h"
#include "distributions.h"
#include "reference.h"
#include "scalar_fma_ops.h"

namespace {

using Fused = scalar_fma::Ops;
constexpr std::int32_t kMaxCount = 2147483647;  // 2^31 - 1

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double fused_quotient(double a, std::int32_t n) {
  const double count = static_cast<double>(n);
  return fourier_math::divide_by_count<Fused>(a, fourier_math::count_divisor<Fused>(count));
}

// The division of every fused row of the variant table that this CPU runs:
// the same operations as divide_by_count<Fused>, in the row's own lanes.
std::vector<const fourier_analysis::VariantRow*> fused_rows() {
  std::vector<const fourier_analysis::VariantRow*> rows;
  for (const fourier_analysis::VariantRow* row : fourier_analysis::variant_table())
    if (row->fused && fourier_analysis::runs_here(*row)) rows.push_back(row);
  return rows;
}

// Compares quotients with the IEEE ones, one at a time through the scalar
// fused operations and, a vector of different counts at a time, through
// the lanes of every fused row; reports the first few that differ.
class Quotients {
 public:
  Quotients() {
    for (const fourier_analysis::VariantRow* row : fused_rows()) lanes_.push_back({row});
  }
  void check(double a, std::int32_t n) {
    ++checked_;
    compare("fused", a, n, fused_quotient(a, n));
    for (Lanes& l : lanes_) {
      l.a[l.pending] = a;
      l.n[l.pending] = static_cast<double>(n);
      if (++l.pending == l.row->lanes) flush(l);
    }
  }
  long long checked() const { return checked_; }
  int mismatches() {
    for (Lanes& l : lanes_) flush(l);
    return mismatches_;
  }

 private:
  static constexpr int kMostLanes = 16;
  struct Lanes {
    const fourier_analysis::VariantRow* row;
    double a[kMostLanes], n[kMostLanes];
    int pending = 0;
  };
  void compare(const char* how, double a, std::int32_t n, double got) {
    const double want = a / static_cast<double>(n);
    if (bits(got) != bits(want) && ++mismatches_ <= 10) {
      ADD_FAILURE() << how << ", a = " << reference::hex(a) << ", N = " << n << ": "
                    << reference::hex(got) << ", want " << reference::hex(want);
    }
  }
  void flush(Lanes& l) {
    if (l.pending == 0) return;
    ASSERT_LE(l.row->lanes, kMostLanes);
    for (int lane = l.pending; lane < l.row->lanes; ++lane) l.a[lane] = 0.0, l.n[lane] = 1.0;
    double x[kMostLanes];
    l.row->division(l.a, l.n, x);
    for (int lane = 0; lane < l.pending; ++lane)
      compare(l.row->name, l.a[lane], static_cast<std::int32_t>(l.n[lane]), x[lane]);
    l.pending = 0;
  }

  std::vector<Lanes> lanes_;
  long long checked_ = 0;
  int mismatches_ = 0;
};

// A double of [2^lo, 2^hi): a uniform exponent, then a uniform significand.
double log_uniform(std::mt19937_64& g, int lo, int hi) {
  const int e = lo + static_cast<int>(g() % static_cast<std::uint64_t>(hi - lo));
  return std::ldexp(1.0 + std::ldexp(static_cast<double>(g() >> 12), -52), e);
}

// The numerators of the analysis (a = j w >= 6.28 when not 0, below 2^65),
// and any a whose quotient stays normal for every count (a >= 2^-990).
double analysis_numerator(std::mt19937_64& g) { return log_uniform(g, 2, 65); }
double any_numerator(std::mt19937_64& g) { return log_uniform(g, -990, 1000); }

int bit_length(std::uint64_t v) { return 64 - __builtin_clzll(v); }

// 1 / n modulo 2^64, for odd n (Newton's iteration doubles the correct bits).
std::uint64_t inverse_mod_2_64(std::uint64_t n) {
  std::uint64_t x = n;  // correct to 3 bits: n n = 1 mod 8
  for (int i = 0; i < 5; ++i) x *= 2 - n * x;
  return x;
}

TEST(Division, NamedCases) {
  struct Case {
    double a;
    std::int32_t n;
    const char* what;
  };
  const Case cases[] = {
      {0.0, 1, "+0 / 1"},
      {0.0, 3, "+0 / 3: +0, not -0"},
      {0.0, kMaxCount, "+0 / (2^31 - 1)"},
      {6.28, 1, "N = 1: y = 1, r = 0"},
      {6.28, 3, "the first angle's numerator"},
      {6.28, kMaxCount, "the smallest quotient of the analysis"},
      {3.0, 3, "z = 1 exactly, y inexact"},
      {1.0, 3, "1/3"},
      {0x1.fffffffffffffp+64, kMaxCount, "a above the analysis's largest"},
      {0x1.fffffffffffffp+64, 1, "the same, N = 1"},
      {0x1p-990, kMaxCount, "the smallest a whose quotients are all normal"},
      {0x1.fffffffffffffp+1023, 3, "the largest double"},
  };
  Quotients q;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    q.check(c.a, c.n);
  }
  EXPECT_EQ(q.mismatches(), 0);
  std::printf("the lanes of %zu fused rows:", fused_rows().size());
  for (const fourier_analysis::VariantRow* row : fused_rows()) std::printf(" %s", row->name);
  std::printf("\n");
}

// Every count below 2^16 and the 2^16 counts below 2^31, with random a.
TEST(Division, EveryCountInRanges) {
  std::mt19937_64 g(21);
  Quotients q;
  for (std::int32_t n = 1; n <= 65536; ++n) {
    for (int k = 0; k < 12; ++k) q.check(analysis_numerator(g), n);
    for (int k = 0; k < 4; ++k) q.check(any_numerator(g), n);
  }
  for (std::int32_t n = kMaxCount - 65535;; ++n) {
    for (int k = 0; k < 12; ++k) q.check(analysis_numerator(g), n);
    for (int k = 0; k < 4; ++k) q.check(any_numerator(g), n);
    if (n == kMaxCount) break;
  }
  EXPECT_EQ(q.mismatches(), 0) << "of " << q.checked();
}

// y = RN(1/N) exact, d = 0: the quotient is exact too.
TEST(Division, PowersOfTwo) {
  std::mt19937_64 g(2);
  Quotients q;
  for (int k = 0; k <= 30; ++k) {
    const std::int32_t n = std::int32_t{1} << k;
    for (int i = 0; i < 2000; ++i) q.check(i % 2 ? analysis_numerator(g) : any_numerator(g), n);
  }
  EXPECT_EQ(q.mismatches(), 0) << "of " << q.checked();
}

// z a double: a = N b exactly, b of at most 53 - (bits of N) bits; N's odd
// part then divides a's significand.
TEST(Division, ExactQuotients) {
  std::mt19937_64 g(3);
  Quotients q;
  for (int i = 0; i < 200000; ++i) {
    const std::int32_t n = distributions::log_uniform_count(g);
    const int room = 53 - bit_length(static_cast<std::uint64_t>(n));
    const double b =
        std::ldexp(static_cast<double>(1 + (g() >> (64 - room))), static_cast<int>(g() % 60) - 20);
    const double a = static_cast<double>(n) * b;
    ASSERT_EQ(std::fma(static_cast<double>(n), b, -a), 0.0);  // a = N b exactly
    q.check(a, n);
  }
  EXPECT_EQ(q.mismatches(), 0) << "of " << q.checked();
}

// The worst cases the argument allows: z = m + s 2^(E-53) / N, s = +-1, for
// a midpoint m = M 2^(E-53) (M odd, 2^53 < M < 2^54). a = (N M + s) 2^(E-53)
// is a double when 2^t divides N M + s, t = (bits of N) + 1: M = -s / N
// modulo 2^t, for odd N. An even count takes the odd one's case times its
// power of two. The plain product RN(a y) misrounds many of them, so they
// exercise the correction step.
TEST(Division, ClosestToMidpoints) {
  std::mt19937_64 g(4);
  Quotients q;
  long long product_wrong = 0;
  const auto check_near_midpoint = [&](std::int32_t odd_n, int s, int e, int scale) {
    const std::uint64_t n = static_cast<std::uint64_t>(odd_n);
    const int t = bit_length(n) + 1;
    const std::uint64_t mask = (std::uint64_t{1} << t) - 1;
    const std::uint64_t low = (s > 0 ? 0 - inverse_mod_2_64(n) : inverse_mod_2_64(n)) & mask;
    // M = high 2^t + low, odd, 2^53 < M < 2^54; N M + s = N high 2^t + (N low + s).
    const std::uint64_t high = (std::uint64_t{1} << (53 - t)) + (g() >> (11 + t));
    const std::uint64_t low_part =
        n * low + static_cast<std::uint64_t>(static_cast<std::int64_t>(s));
    ASSERT_EQ(low_part & mask, 0u);
    const std::uint64_t significand = n * high + (low_part >> t);
    ASSERT_LT(significand, std::uint64_t{1} << 53);
    const double a = std::ldexp(static_cast<double>(significand), t + e - 53 + scale);
    const std::int32_t count = odd_n << scale;
    q.check(a, count);
    const double product = a * (1.0 / static_cast<double>(count));
    product_wrong += bits(product) != bits(a / static_cast<double>(count));
  };
  for (std::int32_t n = 3; n < 8192; n += 2)
    for (const int s : {1, -1}) check_near_midpoint(n, s, static_cast<int>(g() % 60) - 20, 0);
  for (int i = 0; i < 100000; ++i) {
    const std::int32_t n = distributions::log_uniform_count(g) | 1;
    const std::uint64_t room =
        static_cast<std::uint64_t>(32 - bit_length(static_cast<std::uint64_t>(n)));
    const int scale = i % 4 == 0 ? static_cast<int>(g() % room) : 0;
    check_near_midpoint(n, i % 2 ? 1 : -1, static_cast<int>(g() % 60) - 20, scale);
  }
  for (std::int32_t n = kMaxCount; n > kMaxCount - 20000; n -= 2)
    for (const int s : {1, -1}) check_near_midpoint(n, s, static_cast<int>(g() % 60) - 20, 0);
  EXPECT_EQ(q.mismatches(), 0) << "of " << q.checked();
  EXPECT_GT(product_wrong, q.checked() / 10) << "the cases no longer test the correction";
}

// a at the edges of its binade, and z at the edges of its own: a = RN(N 2^k)
// and its neighbours.
TEST(Division, BinadeEdges) {
  std::mt19937_64 g(5);
  Quotients q;
  for (int k = -30; k <= 66; ++k) {
    const double edge = std::ldexp(1.0, k);
    for (int i = 0; i < 200; ++i) {
      const std::int32_t n = distributions::log_uniform_count(g);
      for (const double a : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 2 * edge)})
        q.check(a, n);
      double a = static_cast<double>(n) * edge;
      for (int step = 0; step < 3; ++step) a = std::nextafter(a, 0.0);
      for (int step = 0; step < 6; ++step, a = std::nextafter(a, 2 * a)) q.check(a, n);
    }
  }
  EXPECT_EQ(q.mismatches(), 0) << "of " << q.checked();
}

// a = RN(j RN(i 6.28)), 0 <= j < N, 1 <= i <= 2^31 - 1: every j for the small
// counts, random ones for any count.
TEST(Division, AnglesTheAnalysisForms) {
  std::mt19937_64 g(6);
  Quotients q;
  const std::int32_t harmonics[] = {1, 2, 3, 1000, 5217, 5218, 41742, 41743, 65535, kMaxCount};
  for (std::int32_t n = 1; n <= 300; ++n)
    for (const std::int32_t i : harmonics)
      for (std::int32_t j = 0; j < n; ++j)
        q.check(static_cast<double>(j) * (static_cast<double>(i) * 6.28), n);
  for (int k = 0; k < 1000000; ++k) {
    const std::int32_t n = distributions::log_uniform_count(g);
    const std::int32_t i = distributions::log_uniform_count(g);
    const std::int32_t j =
        k % 8 == 0 ? n - 1 : static_cast<std::int32_t>(g() % static_cast<std::uint64_t>(n));
    q.check(static_cast<double>(j) * (static_cast<double>(i) * 6.28), n);
  }
  EXPECT_EQ(q.mismatches(), 0) << "of " << q.checked();
}

}  // namespace
