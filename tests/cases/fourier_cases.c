/*
 * The shared case table: the documented edge cases, the worked examples,
 * random signals on the small-call path, on both sides of 2^11 terms
 * (sample_count * (limit - 1); from 2^11 on the DLLs' fourier() asks the CPU
 * for AVX2) and above them, three and four harmonics (on both sides of the
 * AVX2 variant's crossover to running the harmonics across the samples),
 * harmonic counts that leave a partial last block for every block width
 * (2, 4, 8 or 12 harmonics), and calls whose angles include some that the
 * sine/cosine kernel's tier 2 leaves to tier 3 (with the kernel's
 * present error bounds; counted with a breakpoint on sincos_tier3 under
 * the native printer): accurate_path on a small call, many_samples,
 * large_odd_tail and large_angles on large ones; a call whose angles pass
 * 2^15 and all stay in tier 1's range (below bounds::kShortLimit = 2^18); a
 * call whose harmonics run past 41,742, where the analysis leaves tier 1,
 * with angles past 2^18, beyond tier 2's short reduction (a fault put into
 * its long reduction changes that case's outputs under the sse2 variant, and
 * no other case's); and impulses at angles x(i, j) formed as the analysis
 * forms them whose sine or cosine is among the hardest to round
 * (tests/data/hard_analysis_*.txt), each output of theirs a single scaled
 * sine or cosine.
 *
 * NaN samples of either sign with payloads, next to infinities, on both sides
 * of the dispatch size: every NaN output must be the one pattern the library
 * stores, whatever the instruction set's arithmetic made of them.
 */
#include "fourier_cases.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const double worked_example[] = {1.0, 0.0, -1.0, 0.0};
static const double three[] = {3.0};
static const double one_sample[] = {-0x1.4p+1};
static const double infinite_first[] = {INFINITY, 0x1p+0, -0x1.8p+1, 0x1.2p+2, -0x1p-3};
static const double nan_inside[] = {0x1p+0, -0x1.8p+1, NAN, 0x1.2p+2};
static const double largest[] = {0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+1023, -0x1.8p+1022,
                                 0x1.fffffffffffffp+1023};
static const double subnormal[] = {0x1p-1074, -0x1p-1070, 0x1.8p-1060, 0x1p-1022, -0x1.2p-1050};
static const double negative_zero[] = {-0.0};
/* 1.5, -NaN with a payload, -inf, +NaN with another payload, 0.25, +inf */
static const uint64_t mixed_nans[] = {0x3FF8000000000000u, 0xFFF8000000000456u,
                                      0xFFF0000000000000u, 0x7FFC000000000123u,
                                      0x3FD0000000000000u, 0x7FF0000000000000u};

#define LIST(values) SIGNAL_LIST, values, (int)(sizeof values / sizeof values[0]), 0, 0, 0
#define BITS(patterns) \
  SIGNAL_BITS, NULL, (int)(sizeof patterns / sizeof patterns[0]), 0, 0, 0, patterns
#define RANDOM(seed, lo, hi) SIGNAL_RANDOM, NULL, 0, seed, lo, hi
#define IMPULSE(at) SIGNAL_IMPULSE, NULL, 0, at, 0, 0

const struct fourier_case fourier_cases[] = {
    {"worked_example", 4, 3, 0, LIST(worked_example)},
    {"constant_signal", 8, 2, 0, LIST(three)},
    {"limit_one", 4, 1, 0, LIST(worked_example)},
    {"limit_zero", 4, 0, 0, LIST(worked_example)},
    {"limit_negative", 4, -7, 0, LIST(worked_example)},
    {"limit_most_negative", INT32_MAX, INT32_MIN, 0, LIST(worked_example)},
    {"no_samples", 0, 4, 0, LIST(worked_example)},
    {"negative_sample_count", -3, 4, 0, LIST(worked_example)},
    {"single_sample", 1, 6, 0, LIST(one_sample)},
    {"infinite_first_sample", 5, 5, 0, LIST(infinite_first)},
    {"nan_sample", 4, 4, 0, LIST(nan_inside)},
    {"overflowing_sums", 4, 4, 0, LIST(largest)},
    {"subnormal_samples", 5, 5, 0, LIST(subnormal)},
    {"negative_zeros", 3, 3, 0, LIST(negative_zero)},
    {"reserved_is_garbage", 4, 3, (uintptr_t)0xDEADBEEFu, LIST(worked_example)},
    {"random_small", 16, 9, 0, RANDOM(1, -4, 4)},
    {"random_odd_tail", 37, 12, 0, RANDOM(2, -4, 4)},
    {"random_wide_exponents", 100, 7, 0, RANDOM(3, -300, 300)},
    {"accurate_path", 88, 7, 0, RANDOM(4, -2, 2)},        /* the angle x(5, 61) */
    {"just_below_dispatch", 255, 9, 0, RANDOM(6, -4, 4)}, /* 2040 terms */
    {"at_dispatch", 256, 9, 0, RANDOM(7, -4, 4)},         /* 2048 terms */
    {"three_harmonics", 341, 4, 0, RANDOM(11, -4, 4)},    /* across the samples */
    {"four_harmonics", 256, 5, 0, RANDOM(12, -4, 4)},     /* AVX2: one a lane */
    {"many_harmonics", 3, 1200, 0, RANDOM(5, -4, 4)},
    {"many_samples", 4096, 9, 0, RANDOM(10, -4, 4)},
    {"large_odd_tail", 256, 134, 0, RANDOM(8, -4, 4)},
    {"large_angles", 40, 1000, 0, RANDOM(9, -4, 4)},
    {"angles_in_extended_tier1", 24, 8000, 0, RANDOM(14, -4, 4)}, /* up to 48,141 */
    /* Up to 301,435; 7,300 angles of harmonics 41,743 ... 55,999 past 2^18. */
    {"angles_beyond_short_reduction", 7, 56000, 0, RANDOM(15, -4, 4)},
    {"hard_sine_angle", 3871, 6, 0, IMPULSE(880)},      /* sin x(5, 880): 2^-30.1 ulp */
    {"hard_cosine_angle", 1967, 74, 0, IMPULSE(347)},   /* cos x(73, 347): 2^-32.0 ulp */
    {"hard_cosine_large", 2105, 38, 0, IMPULSE(1758)},  /* cos x(37, 1758): 2^-27.1 ulp */
    {"mixed_nans_small", 16, 100, 0, BITS(mixed_nans)}, /* 1584 terms */
    {"mixed_nans_large", 16, 200, 0, BITS(mixed_nans)}, /* 3184 terms */
};

const int fourier_case_count = (int)(sizeof fourier_cases / sizeof fourier_cases[0]);

static const uint64_t kCanaryBits = 0xC0C81CD6C8B43958u; /* -12345.678 */

static double from_bits(uint64_t u) {
  double d;
  memcpy(&d, &u, sizeof d);
  return d;
}

static uint64_t to_bits(double d) {
  uint64_t u;
  memcpy(&u, &d, sizeof u);
  return u;
}

/* splitmix64 */
static uint64_t next_random(uint64_t* state) {
  uint64_t z = (*state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

static int32_t slot_count(const struct fourier_case* c) {
  return (c->harmonic_limit > 2 ? c->harmonic_limit : 2) + 1;
}

void fourier_case_prepare(const struct fourier_case* c, struct fourier_case_arrays* a) {
  uint64_t state = c->seed;
  for (int j = 0; j < FOURIER_CASE_MAX_SAMPLES; ++j) {
    if (j >= c->sample_count) {
      a->samples[j] = from_bits(kCanaryBits);
    } else if (c->signal == SIGNAL_LIST) {
      a->samples[j] = c->list[j % c->list_length];
    } else if (c->signal == SIGNAL_BITS) {
      a->samples[j] = from_bits(c->bits[j % c->list_length]);
    } else if (c->signal == SIGNAL_IMPULSE) {
      a->samples[j] = from_bits((uint64_t)j == c->seed ? 0x3FF0000000000000u : 0);
    } else {
      const uint64_t r = next_random(&state);
      const uint64_t span = (uint64_t)(c->exp_hi - c->exp_lo + 1);
      const uint64_t exponent = (uint64_t)(c->exp_lo + 1023 + (int)(((r >> 52) & 0x7FF) % span));
      a->samples[j] =
          from_bits((r & 0x8000000000000000u) | (exponent << 52) | (r & 0x000FFFFFFFFFFFFFu));
    }
  }
  for (int i = 0; i < FOURIER_CASE_SLOTS; ++i)
    a->sines[i] = a->cosines[i] = a->amplitudes[i] = from_bits(kCanaryBits);
}

int32_t fourier_case_run(const struct fourier_case* c, fourier_fn fn,
                         struct fourier_case_arrays* a) {
  fourier_case_prepare(c, a);
  return fn(a->samples, a->sines, a->cosines, a->amplitudes, (void*)c->reserved, c->sample_count,
            c->harmonic_limit);
}

static uint64_t mix(uint64_t h, uint64_t v) { /* FNV-1a over the 8 bytes */
  for (int k = 0; k < 8; ++k) h = (h ^ ((v >> (8 * k)) & 0xFF)) * 0x100000001B3u;
  return h;
}

uint64_t fourier_case_digest(const struct fourier_case* c, int32_t result,
                             const struct fourier_case_arrays* a) {
  uint64_t h = mix(0xCBF29CE484222325u, (uint64_t)(uint32_t)result);
  for (int32_t i = 0; i < slot_count(c); ++i) {
    h = mix(h, to_bits(a->sines[i]));
    h = mix(h, to_bits(a->cosines[i]));
    h = mix(h, to_bits(a->amplitudes[i]));
  }
  return h;
}

static char* put_text(char* p, const char* s) {
  while (*s) *p++ = *s++;
  return p;
}

static char* put_decimal(char* p, int64_t v) {
  char digits[24];
  int n = 0;
  uint64_t u = v < 0 ? (uint64_t)0 - (uint64_t)v : (uint64_t)v;
  do digits[n++] = (char)('0' + u % 10);
  while ((u /= 10) != 0);
  if (v < 0) *p++ = '-';
  while (n > 0) *p++ = digits[--n];
  return p;
}

static char* put_hex(char* p, uint64_t v) {
  for (int k = 60; k >= 0; k -= 4) *p++ = "0123456789abcdef"[(v >> k) & 0xF];
  return p;
}

void fourier_case_print(const struct fourier_case* c, int32_t result,
                        const struct fourier_case_arrays* a,
                        void (*emit)(const char* line, void* context), void* context) {
  char line[128];
  char* p = put_text(line, "case ");
  p = put_text(p, c->name);
  p = put_text(p, " result ");
  p = put_decimal(p, result);
  *p = '\0';
  emit(line, context);
  for (int32_t i = 0; i < slot_count(c); ++i) {
    p = put_decimal(line, i);
    *p++ = ' ';
    p = put_hex(p, to_bits(a->sines[i]));
    *p++ = ' ';
    p = put_hex(p, to_bits(a->cosines[i]));
    *p++ = ' ';
    p = put_hex(p, to_bits(a->amplitudes[i]));
    *p = '\0';
    emit(line, context);
  }
}
