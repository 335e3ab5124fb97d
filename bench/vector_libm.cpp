// The inexact vector sine and cosine of other libraries, for the reference
// columns of the tables: glibc's libmvec (_ZGVdN4v_sin and _ZGVdN4v_cos on
// AVX2, _ZGVeN8v_sin and _ZGVeN8v_cos on AVX-512) and SLEEF's sincos within
// 1.0 ulp (Sleef_sincosd4_u10avx2, Sleef_sincosd8_u10avx512f), called on
// vectors directly.
//
// Compiled twice (bench/CMakeLists.txt): with -mavx2 -mfma and
// FOURIER_BENCH_LANES=4, and with -mavx512f and FOURIER_BENCH_LANES=8. Each
// compilation defines, for its width:
//  - <lib>_kernel_<lanes>: the pair over an array of angles (throughput);
//  - sleef_<lanes>_analysis: the analysis loop over SLEEF's sincos, the
//    samples split over the lanes as a vectorising compiler splits them
//    (lane k sums the samples j = k mod lanes, added together at the end):
//    the same reordering as libmvec_analysis, with its own sincos.
#include <immintrin.h>
#include <sleef.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "vector_libm.h"

#if FOURIER_BENCH_LANES == 4
using V = __m256d;
extern "C" __m256d _ZGVdN4v_sin(__m256d);
extern "C" __m256d _ZGVdN4v_cos(__m256d);
#define LOAD _mm256_loadu_pd
#define STORE _mm256_storeu_pd
#define SET1 _mm256_set1_pd
#define ADD _mm256_add_pd
#define MUL _mm256_mul_pd
#define DIV _mm256_div_pd
#define LIBMVEC_SIN _ZGVdN4v_sin
#define LIBMVEC_COS _ZGVdN4v_cos
#define SLEEF_SINCOS Sleef_sincosd4_u10avx2
#define NAME(stem) stem##4
#elif FOURIER_BENCH_LANES == 8
using V = __m512d;
extern "C" __m512d _ZGVeN8v_sin(__m512d);
extern "C" __m512d _ZGVeN8v_cos(__m512d);
#define LOAD _mm512_loadu_pd
#define STORE _mm512_storeu_pd
#define SET1 _mm512_set1_pd
#define ADD _mm512_add_pd
#define MUL _mm512_mul_pd
#define DIV _mm512_div_pd
#define LIBMVEC_SIN _ZGVeN8v_sin
#define LIBMVEC_COS _ZGVeN8v_cos
#define SLEEF_SINCOS Sleef_sincosd8_u10avx512f
#define NAME(stem) stem##8
#else
#error "FOURIER_BENCH_LANES must be 4 or 8"
#endif

constexpr int kLanes = FOURIER_BENCH_LANES;

void NAME(libmvec_kernel_)(const double* x, std::size_t n, double* s, double* c) {
  for (std::size_t k = 0; k + kLanes <= n; k += kLanes) {
    const V v = LOAD(x + k);
    STORE(s + k, LIBMVEC_SIN(v));
    STORE(c + k, LIBMVEC_COS(v));
  }
}

void NAME(sleef_kernel_)(const double* x, std::size_t n, double* s, double* c) {
  for (std::size_t k = 0; k + kLanes <= n; k += kLanes) {
    const auto r = SLEEF_SINCOS(LOAD(x + k));
    STORE(s + k, r.x);
    STORE(c + k, r.y);
  }
}

void NAME(sleef_analysis_)(const double* samples, double* sines, double* cosines,
                           double* amplitudes, std::int32_t sample_count,
                           std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  const double n = sample_count;
  for (std::int32_t i = first_harmonic; i < harmonic_limit; ++i) {
    const double w = i * 6.28;
    alignas(64) double x[kLanes], ss[kLanes], cs[kLanes], sum_s[kLanes], sum_c[kLanes];
    for (int k = 0; k < kLanes; ++k) x[k] = k;
    const V wv = SET1(w), nv = SET1(n), step = SET1(kLanes);
    V jv = LOAD(x), vs = SET1(0.0), vc = SET1(0.0);
    std::int32_t j = 0;
    for (; sample_count - j >= kLanes; j += kLanes, jv = ADD(jv, step)) {
      const auto r = SLEEF_SINCOS(DIV(MUL(jv, wv), nv));
      const V sample = LOAD(samples + j);
      vs = ADD(MUL(r.x, sample), vs);
      vc = ADD(MUL(r.y, sample), vc);
    }
    STORE(sum_s, vs);
    STORE(sum_c, vc);
    double s = 0.0, c = 0.0;
    for (int k = 0; k < kLanes; ++k) {
      s += sum_s[k];
      c += sum_c[k];
    }
    if (j < sample_count) {  // the last samples, one vector padded with x = 0
      for (int k = 0; k < kLanes; ++k) x[k] = j + k < sample_count ? ((j + k) * w) / n : 0.0;
      const auto r = SLEEF_SINCOS(LOAD(x));
      STORE(ss, r.x);
      STORE(cs, r.y);
      for (int k = 0; j + k < sample_count; ++k) {
        s = ss[k] * samples[j + k] + s;
        c = cs[k] * samples[j + k] + c;
      }
    }
    sines[i] = (s * 2.0) / n;
    cosines[i] = (2.0 * c) / n;
    amplitudes[i] = std::sqrt(sines[i] * sines[i] + cosines[i] * cosines[i]);
  }
}
