// Searches the angles that the analysis forms, x = (j * (i * 6.28)) / N in
// double arithmetic (each product and the quotient rounded to double;
// 1 <= i < 2^31, 0 <= j < N <= 2^31 - 1), for those whose sine or cosine
// lies closest to a rounding boundary, the midpoint between two adjacent
// doubles. It writes the hardest it finds as hard_analysis_sin.txt and
// hard_analysis_cos.txt, the test data of Kernel.HardestAnalysisAngles.
//
// Method:
//  1. Each shape below yields (i, j, N) triples: every one of a range, or
//     draws from a random stream.
//  2. The kernel's tier 2 is the filter. It declines every input whose sine
//     or cosine it cannot round with certainty: its value hi + lo is within
//     its bound E of a midpoint. E exceeds tier 2's error by at least
//     bounds::kDeclineMargin |f| (2^-74 relative, at least 2^-22 ulp), so an
//     exact value that close to a midpoint is always declined: every hard
//     case of the lists, which stop far below that, passes the filter.
//     Should the kept list reach past it, the search says so.
//  3. For every declined input MPFR evaluates sin x and cos x to 200 bits and
//     measures d, the distance from the exact value to the nearest midpoint
//     in ulps of the result (0 < d <= 1/2). The hardness is the number of
//     identical bits after the round bit, floor(-log2 d) - 1: the exact value
//     is 1000...0 or 0111...1 from the round bit on.
//  4. The work is cut into fixed chunks, each with its own random stream
//     derived from the seed; each thread keeps the hardest it saw, and the
//     merged result is ordered by (d, x). The output therefore depends on the
//     seed and the scale only, not on the thread count or the schedule.
//
// Build: cmake -DFOURIER_BUILD_TOOLS=ON, target search_hard_angles; or, from
// the source root,
//   g++ -std=c++17 -O2 -ffp-contract=off -fno-math-errno -mavx2 -mfma -pthread -Isrc
//   tools/search_hard_angles.cpp -lmpfr -lgmp -o search_hard_angles
// Run:   search_hard_angles [--seed S] [--scale F] [--threads T] [--keep K] [--out DIR]
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "math/simd_scalar.h"
#include "math/sincos_bounds.h"
#include "math/sincos_tier2.h"
#if defined(__AVX2__) && defined(__FMA__)
#include "math/simd_avx2.h"
#endif

namespace {

using std::int64_t;
using std::uint64_t;
__extension__ typedef unsigned __int128 uint128_t;  // GCC and Clang

constexpr int64_t kMaxN = 2147483647;  // 2^31 - 1

// The angle as the analysis forms it.
inline double analysis_angle(int64_t i, int64_t j, int64_t n) {
  const double w = static_cast<double>(i) * 6.28;
  return (static_cast<double>(j) * w) / static_cast<double>(n);
}

// SplitMix64: a small, fast generator; one independent stream per chunk.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform on [lo, hi] (by the high half of a 128-bit product: no division;
  // the bias, below 2^-32, is of no concern here).
  int64_t uniform(int64_t lo, int64_t hi) {
    const uint128_t p = static_cast<uint128_t>(next()) * static_cast<uint64_t>(hi - lo + 1);
    return lo + static_cast<int64_t>(p >> 64);
  }
  // Log-uniform on [1, hi]: a bit length first, then a value of that length.
  int64_t log_uniform(int64_t hi) {
    const int length = 64 - __builtin_clzll(static_cast<uint64_t>(hi));
    const int bits = static_cast<int>(uniform(1, length));
    return uniform(int64_t{1} << (bits - 1), std::min<int64_t>(hi, (int64_t{1} << bits) - 1));
  }
};

uint64_t mix(uint64_t a, uint64_t b) {
  Random r{a * 0x9E3779B97F4A7C15u ^ b};
  r.next();
  return r.next();
}

struct Triple {
  int64_t i, j, n;
};

bool operator<(const Triple& a, const Triple& b) {
  if (a.n != b.n) return a.n < b.n;
  if (a.i != b.i) return a.i < b.i;
  return a.j < b.j;
}

struct Hard {
  double d;          // distance from the nearest midpoint, in ulps
  uint64_t xbits;    // the input
  mutable Triple t;  // the smallest (N, i, j) seen that forms it
  bool operator<(const Hard& o) const { return d != o.d ? d < o.d : xbits < o.xbits; }
};

// The K hardest inputs seen, without repeats.
struct Hardest {
  std::size_t keep;
  std::set<Hard> set;
  void add(const Hard& h) {
    if (set.size() >= keep && !(h < *set.rbegin())) return;
    auto [it, inserted] = set.insert(h);
    if (!inserted) {
      if (h.t < it->t) it->t = h.t;
      return;
    }
    if (set.size() > keep) set.erase(std::prev(set.end()));
  }
};

// d for sin x or cos x, measured on a 200-bit value y (nonzero).
double midpoint_distance(mpfr_t y, mpfr_t scratch) {
  mpfr_abs(scratch, y, MPFR_RNDN);
  const mpfr_exp_t e = mpfr_get_exp(scratch);         // |y| = m 2^e, 1/2 <= m < 1
  mpfr_mul_2si(scratch, scratch, 53 - e, MPFR_RNDN);  // in [2^52, 2^53): units of ulp
  mpfr_frac(scratch, scratch, MPFR_RNDN);
  mpfr_sub_d(scratch, scratch, 0.5, MPFR_RNDN);
  return std::fabs(mpfr_get_d(scratch, MPFR_RNDN));
}

struct Counts {
  uint64_t inputs = 0;
  uint64_t declined = 0;  // inputs tier 2 declined, measured by MPFR
};

// Per thread: MPFR variables and the two lists.
struct Worker {
  mpfr_t x, s, c, scratch;
  Hardest sin_list, cos_list;
  Counts counts;
  explicit Worker(std::size_t keep) : sin_list{keep, {}}, cos_list{keep, {}} {
    mpfr_inits2(200, x, s, c, scratch, static_cast<mpfr_ptr>(nullptr));
  }
  ~Worker() { mpfr_clears(x, s, c, scratch, static_cast<mpfr_ptr>(nullptr)); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void measure(double angle, const Triple& t) {
    ++counts.declined;
    mpfr_set_d(x, angle, MPFR_RNDN);
    mpfr_sin_cos(s, c, x, MPFR_RNDN);
    uint64_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    if (!mpfr_zero_p(s)) sin_list.add(Hard{midpoint_distance(s, scratch), bits, t});
    cos_list.add(Hard{midpoint_distance(c, scratch), bits, t});
  }
};

// Feeds angles to tier 2 in groups of its lane count and measures the
// declined ones.
template <class Ops>
struct Filter {
  static constexpr int kLanes = Ops::kLanes;
  Worker* worker;
  double xs[kLanes];
  Triple ts[kLanes];
  int fill = 0;

  void push(double x, const Triple& t) {
    xs[fill] = x;
    ts[fill] = t;
    if (++fill == kLanes) flush();
  }
  void flush() {
    if (fill == 0) return;
    for (int k = fill; k < kLanes; ++k) xs[k] = 0.0;
    typename Ops::V s, c;
    const int done = fourier_math::sincos_tier2<Ops>(Ops::load(xs), &s, &c);
    for (int k = 0; k < fill; ++k) {
      if (!(done & (1 << k))) worker->measure(xs[k], ts[k]);
    }
    worker->counts.inputs += static_cast<uint64_t>(fill);
    fill = 0;
  }
};

#if defined(__AVX2__) && defined(__FMA__)
using SearchOps = fourier_math::Avx2Ops;
#else
using SearchOps = fourier_math::ScalarOps;
#endif
using Sink = Filter<SearchOps>;

// A shape: a name, a number of chunks and the work of one chunk.
struct Shape {
  std::string name;
  int64_t chunks;
  std::function<void(int64_t chunk, uint64_t seed, Sink& sink)> run;
};

// Every j of (i, N) with j in [j0, N) stepping by `step`.
void sweep_j(int64_t i, int64_t n, int64_t j0, int64_t step, Sink& sink) {
  const double w = static_cast<double>(i) * 6.28;
  const double nd = static_cast<double>(n);
  for (int64_t j = j0; j < n; j += step) {
    sink.push((static_cast<double>(j) * w) / nd, Triple{i, j, n});
  }
}

std::vector<Shape> make_shapes(double scale) {
  std::vector<Shape> shapes;
  const auto scaled = [scale](double chunks) {
    return std::max<int64_t>(1, std::llround(chunks * scale));
  };
  constexpr int64_t kDraws = int64_t{1} << 20;  // draws per random chunk

  // Exhaustive: every N <= 4096, every i <= 1024, every j.
  shapes.push_back(
      {"all N <= 4096, i <= 1024, all j", 4096, [](int64_t chunk, uint64_t, Sink& sink) {
         const int64_t n = chunk + 1;
         for (int64_t i = 1; i <= 1024; ++i) sweep_j(i, n, 0, 1, sink);
       }});
  // Exhaustive: N = 2^k for k = 13 ... 22, every i <= 1024, odd j (even j
  // give the angles of N/2 again, bit for bit).
  shapes.push_back(
      {"N = 2^13 ... 2^22, i <= 1024, odd j", 10 * 1024, [](int64_t chunk, uint64_t, Sink& sink) {
         const int64_t n = int64_t{1} << (13 + chunk / 1024);
         sweep_j(chunk % 1024 + 1, n, 1, 2, sink);
       }});
  // Exhaustive: sample counts common in practice that are not powers of two.
  static const int64_t kCommon[] = {5000,  6000,  10000, 11025,  22050,  44100,
                                    48000, 50000, 96000, 100000, 192000, 1000000};
  constexpr int64_t kCommonCount = sizeof kCommon / sizeof kCommon[0];
  shapes.push_back({"N in {5000, ..., 10^6}, i <= 1024, all j", kCommonCount * 1024,
                    [](int64_t chunk, uint64_t, Sink& sink) {
                      sweep_j(chunk % 1024 + 1, kCommon[chunk / 1024], 0, 1, sink);
                    }});
  // Exhaustive: small N with the largest harmonics, i in [2^31 - 2^21, 2^31).
  shapes.push_back(
      {"N <= 64, i >= 2^31 - 2^21, all j", 64 * 64, [](int64_t chunk, uint64_t, Sink& sink) {
         const int64_t n = chunk / 64 + 1;
         const int64_t i0 = (int64_t{1} << 31) - (int64_t{1} << 21) + (chunk % 64) * (1 << 15);
         for (int64_t i = i0; i < i0 + (1 << 15); ++i) sweep_j(i, n, 0, 1, sink);
       }});

  // Random: the function's draw of one triple.
  using Draw = Triple (*)(Random&);
  const auto random_shape = [&](std::string name, double chunks, Draw draw) {
    shapes.push_back(
        {std::move(name), scaled(chunks), [draw](int64_t chunk, uint64_t seed, Sink& sink) {
           Random r{mix(seed, static_cast<uint64_t>(chunk))};
           for (int64_t k = 0; k < kDraws; ++k) {
             const Triple t = draw(r);
             sink.push(analysis_angle(t.i, t.j, t.n), t);
           }
         }});
  };
  random_shape("random: N <= 1024 log-uniform, i uniform", 40000, [](Random& r) {
    const int64_t n = r.log_uniform(1024);
    return Triple{r.uniform(1, kMaxN), r.uniform(0, n - 1), n};
  });
  random_shape("random: N >= 2^30 uniform, i log-uniform", 40000, [](Random& r) {
    const int64_t n = r.uniform(int64_t{1} << 30, kMaxN);
    return Triple{r.log_uniform(kMaxN), r.uniform(0, n - 1), n};
  });
  random_shape("random: N, i log-uniform", 60000, [](Random& r) {
    const int64_t n = r.log_uniform(kMaxN);
    return Triple{r.log_uniform(kMaxN), r.uniform(0, n - 1), n};
  });
  random_shape("random: N, i uniform", 40000, [](Random& r) {
    const int64_t n = r.uniform(1, kMaxN);
    return Triple{r.uniform(1, kMaxN), r.uniform(0, n - 1), n};
  });
  random_shape("random: N = 2^k, i log-uniform", 20000, [](Random& r) {
    const int64_t n = int64_t{1} << r.uniform(1, 30);
    return Triple{r.log_uniform(kMaxN), r.uniform(0, n - 1), n};
  });
  return shapes;
}

struct Options {
  uint64_t seed = 20261222;
  double scale = 1.0;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::size_t keep = 2000;
  std::string out = ".";
};

void write_list(const std::string& path, const char* function, const Options& opt,
                const std::string& command, const std::vector<Shape>& shapes,
                const std::vector<uint64_t>& shape_inputs, const Counts& total,
                const std::set<Hard>& list) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  const double d0 = list.empty() ? 0.5 : list.begin()->d;
  const double dk = list.empty() ? 0.5 : list.rbegin()->d;
  // Within kDeclineMargin |f| of a midpoint, hence within this many ulps, the
  // tier 2 declines every input: the list misses none up to there.
  const double complete_within = fourier_math::bounds::kDeclineMargin * 0x1p52;
  if (dk > complete_within) {
    std::fprintf(stderr,
                 "%s: the list reaches d = 2^%.2f, past 2^%.2f, within which the filter misses "
                 "nothing: angles between may be missing\n",
                 path.c_str(), std::log2(dk), std::log2(complete_within));
  }
  std::fprintf(f, "# Angles x = (j * (i * 6.28)) / N formed as the analysis forms them (double\n");
  std::fprintf(f, "# arithmetic), whose %s lies closest to a midpoint between two doubles.\n",
               function);
  std::fprintf(f, "# Produced by: %s\n", command.c_str());
  std::fprintf(f,
               "# (tools/search_hard_angles.cpp; seed %" PRIu64
               ", scale %g; the output does not depend on the\n",
               opt.seed, opt.scale);
  std::fprintf(f,
               "# thread count.) Searched %" PRIu64 " angles; tier 2 declined %" PRIu64
               ", which MPFR measured at 200 bits:\n",
               total.inputs, total.declined);
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    std::fprintf(f, "#   %-44s %14" PRIu64 " angles\n", shapes[k].name.c_str(), shape_inputs[k]);
  }
  std::fprintf(
      f, "# d = distance of the exact %s from the nearest midpoint, in ulps; bits = identical\n",
      function);
  std::fprintf(f,
               "# bits after the round bit = floor(-log2 d) - 1. The %zu hardest, hardest first:\n",
               list.size());
  std::fprintf(f, "# bits %d (d = 2^%.2f) down to bits %d (d = 2^%.2f).\n",
               static_cast<int>(std::floor(-std::log2(d0))) - 1, std::log2(d0),
               static_cast<int>(std::floor(-std::log2(dk))) - 1, std::log2(dk));
  for (const Hard& h : list) {
    double x;
    std::memcpy(&x, &h.xbits, sizeof x);
    std::fprintf(f, "%-24a # bits %2d d 2^%.2f i %" PRId64 " j %" PRId64 " N %" PRId64 "\n", x,
                 static_cast<int>(std::floor(-std::log2(h.d))) - 1, std::log2(h.d), h.t.i, h.t.j,
                 h.t.n);
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  std::string command = "search_hard_angles";
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    const auto value = [&]() -> const char* {
      if (a + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++a];
    };
    if (arg == "--seed")
      opt.seed = std::strtoull(value(), nullptr, 0);
    else if (arg == "--scale")
      opt.scale = std::strtod(value(), nullptr);
    else if (arg == "--threads")
      opt.threads = static_cast<unsigned>(std::strtoul(value(), nullptr, 0));
    else if (arg == "--keep")
      opt.keep = std::strtoull(value(), nullptr, 0);
    else if (arg == "--out")
      opt.out = value();
    else {
      std::fprintf(stderr,
                   "usage: %s [--seed S] [--scale F] [--threads T] [--keep K] [--out DIR]\n",
                   argv[0]);
      return 2;
    }
    if (arg != "--threads" && arg != "--out") command += " " + arg + " " + argv[a];
  }
#if defined(__AVX2__) && defined(__FMA__)
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) {
    std::fprintf(stderr, "built for AVX2 and FMA, which this CPU lacks\n");
    return 1;
  }
#endif

  const std::vector<Shape> shapes = make_shapes(opt.scale);
  std::vector<int64_t> first_chunk;  // chunks numbered across all shapes
  int64_t total_chunks = 0;
  for (const Shape& s : shapes) {
    first_chunk.push_back(total_chunks);
    total_chunks += s.chunks;
  }
  // The exhaustive shapes come first: their chunks are the largest, and the
  // random chunks at the end keep the threads finishing together.
  std::atomic<int64_t> next{0};
  std::vector<std::vector<uint64_t>> per_thread_inputs(opt.threads,
                                                       std::vector<uint64_t>(shapes.size()));
  std::vector<std::unique_ptr<Worker>> workers;
  for (unsigned t = 0; t < opt.threads; ++t) workers.push_back(std::make_unique<Worker>(opt.keep));
  const auto start = std::chrono::steady_clock::now();
  std::atomic<int64_t> done_chunks{0};

  std::vector<std::thread> pool;
  for (unsigned t = 0; t < opt.threads; ++t) {
    pool.emplace_back([&, t] {
      Worker& w = *workers[t];
      Sink sink{&w, {}, {}, 0};
      for (;;) {
        const int64_t g = next.fetch_add(1);
        if (g >= total_chunks) break;
        std::size_t s = 0;
        while (s + 1 < shapes.size() && first_chunk[s + 1] <= g) ++s;
        const uint64_t before = w.counts.inputs;
        shapes[s].run(g - first_chunk[s], mix(opt.seed, s), sink);
        sink.flush();
        per_thread_inputs[t][s] += w.counts.inputs - before;
        const int64_t finished = ++done_chunks;
        if (finished * 50 / total_chunks != (finished - 1) * 50 / total_chunks) {
          const double secs =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          std::fprintf(stderr, "%5.1f%% of chunks, %.0f s\n",
                       100.0 * static_cast<double>(finished) / static_cast<double>(total_chunks),
                       secs);
        }
      }
    });
  }
  for (std::thread& th : pool) th.join();
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Counts total;
  std::vector<uint64_t> shape_inputs(shapes.size());
  Hardest sin_all{opt.keep, {}}, cos_all{opt.keep, {}};
  for (unsigned t = 0; t < opt.threads; ++t) {
    total.inputs += workers[t]->counts.inputs;
    total.declined += workers[t]->counts.declined;
    for (std::size_t s = 0; s < shapes.size(); ++s) shape_inputs[s] += per_thread_inputs[t][s];
    for (const Hard& h : workers[t]->sin_list.set) sin_all.add(h);
    for (const Hard& h : workers[t]->cos_list.set) cos_all.add(h);
  }
  write_list(opt.out + "/hard_analysis_sin.txt", "sine", opt, command, shapes, shape_inputs, total,
             sin_all.set);
  write_list(opt.out + "/hard_analysis_cos.txt", "cosine", opt, command, shapes, shape_inputs,
             total, cos_all.set);
  std::fprintf(
      stderr,
      "%" PRIu64 " angles in %.1f s on %u threads (%.3g per second); tier 2 declined %" PRIu64
      " (%.4f%%)\n",
      total.inputs, secs, opt.threads, static_cast<double>(total.inputs) / secs, total.declined,
      100.0 * static_cast<double>(total.declined) / static_cast<double>(total.inputs));
  return 0;
}
