/*
 * Prints fourier_detrend's doubles for a table of signals, as the bits of
 * each double in hexadecimal, for check_detrend.py to compare with its own
 * computation of the stated operations on every target.
 *
 * The signals are made with +, -, * and / alone (an integer generator, and
 * a cycle by rotation with constants written as hexadecimal floating
 * point), never with the C library's sin or pow, so they are the same
 * doubles everywhere; check_detrend.py makes them the same way.
 *
 *   print_detrend        one block per signal and mode
 */
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fourier.h"

/* Blocks of more samples print the first and last few and a hash. */
#define PRINTED_IN_FULL 64
#define ENDS 3

static uint64_t bits_of(double v) {
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  return bits;
}

/* Uniform in [0, 1) from a 64-bit linear congruential generator. */
static double next_uniform(uint64_t* state) {
  *state = *state * UINT64_C(6364136223846793005) + UINT64_C(1442695040888963407);
  return (double)(*state >> 11) * 0x1p-53;
}

enum shape { CONSTANT, LINE, LINE_PLUS_CYCLE, LAKE, NOISE, HUGE, WITH_NAN };

struct signal {
  const char* name;
  enum shape shape;
  int32_t count;
  double a, b, c; /* level, slope, size of the cycle or the noise */
};

static const struct signal signals[] = {
    {"one_sample", CONSTANT, 1, 7.5, 0, 0},
    {"two_samples", LINE, 2, -1.0, 3.0, 0},
    {"constant_8", CONSTANT, 8, 3.0, 0, 0},
    {"constant_1000", CONSTANT, 1000, 579.25, 0, 0},
    {"line_100", LINE, 100, 2.5, 0.125, 0},
    {"line_101", LINE, 101, -40.0, 0.75, 0},
    {"line_plus_cycle_240", LINE_PLUS_CYCLE, 240, 12.0, 0.05, 1.5},
    {"line_plus_cycle_1001", LINE_PLUS_CYCLE, 1001, -300.0, 0.3, 0.25},
    {"lake_98", LAKE, 98, 579.0, 0, 1.3},
    {"lake_5000", LAKE, 5000, 579.0, 0, 1.3},
    {"noise_4096", NOISE, 4096, 0, 0, 1.0},
    {"noise_100003", NOISE, 100003, 1e6, 1e-3, 1e-6},
    {"huge_16", HUGE, 16, 0x1.fffffffffffffp+1023, 0, 0},
    {"nan_17", WITH_NAN, 17, 1.0, 2.0, 0},
};

/* The cycle turns by a = 0x1.0c152382d7366p-3 (about 2 pi / 48) a sample:
   cos a and sin a as the doubles nearest them. */
static const double rotate_cos = 0x1.f838b8c811c17p-1, rotate_sin = 0x1.0b5150f6da2d1p-3;

static void make_signal(const struct signal* g, double* s) {
  uint64_t state = (uint64_t)g->count;
  double c = 1.0, d = 0.0;
  int32_t j;
  for (j = 0; j < g->count; ++j) {
    const double t = (double)j;
    double cycle = g->c * d, next_c;
    switch (g->shape) {
      case CONSTANT:
        s[j] = g->a;
        break;
      case LINE:
        s[j] = g->a + g->b * t;
        break;
      case LINE_PLUS_CYCLE:
        s[j] = (g->a + g->b * t) + cycle;
        break;
      case LAKE:
        s[j] = (g->a + cycle) + g->c * (next_uniform(&state) - 0.5);
        break;
      case NOISE:
        s[j] = (g->a + g->b * t) + g->c * (next_uniform(&state) - 0.5);
        break;
      case HUGE: /* the sums overflow: infinities, then NaNs */
        s[j] = j == 5 ? -g->a : g->a;
        break;
      case WITH_NAN: /* a NaN with its sign bit set and a payload */
        s[j] = g->a + g->b * t;
        if (j == 3) {
          const uint64_t nan_bits = UINT64_C(0xfff8000000000123);
          memcpy(&s[j], &nan_bits, sizeof s[j]);
        }
        break;
    }
    next_c = c * rotate_cos - d * rotate_sin;
    d = d * rotate_cos + c * rotate_sin;
    c = next_c;
  }
}

static void print_block(const char* name, const char* mode, const double* d, int32_t count) {
  uint64_t hash = UINT64_C(14695981039346656037); /* FNV-1a over the bits */
  int32_t j;
  printf("%s %s %" PRId32 "\n", name, mode, count);
  for (j = 0; j < count; ++j) {
    const uint64_t bits = bits_of(d[j]);
    int byte;
    for (byte = 0; byte < 8; ++byte) {
      hash ^= (bits >> (8 * byte)) & 0xff;
      hash *= UINT64_C(1099511628211);
    }
    if (count <= PRINTED_IN_FULL || j < ENDS || j >= count - ENDS)
      printf("%" PRId32 " %016" PRIx64 "\n", j, bits);
  }
  printf("hash %016" PRIx64 "\n", hash);
}

int main(void) {
  static const char* const modes[] = {"none", "mean", "linear"};
  size_t k;
  double probe[2] = {1.0, 2.0};
  for (k = 0; k < sizeof signals / sizeof signals[0]; ++k) {
    const struct signal* g = &signals[k];
    double* s = malloc((size_t)g->count * sizeof *s);
    double* d = malloc((size_t)g->count * sizeof *d);
    int32_t mode;
    if (!s || !d) return 1;
    make_signal(g, s);
    for (mode = FOURIER_DETREND_NONE; mode <= FOURIER_DETREND_LINEAR; ++mode) {
      if (fourier_detrend(s, d, g->count, mode) != 0) return 1;
      print_block(g->name, modes[mode], d, g->count);
    }
    /* In place: the same doubles. */
    if (fourier_detrend(s, s, g->count, FOURIER_DETREND_LINEAR) != 0 ||
        memcmp(s, d, (size_t)g->count * sizeof *s) != 0) {
      printf("%s: in place differs\n", g->name);
      return 1;
    }
    free(s);
    free(d);
  }
  /* An unknown mode writes nothing and returns -1; no samples, nothing. */
  printf("mode 3: %d %g %g\n", (int)fourier_detrend(probe, probe, 2, 3), probe[0], probe[1]);
  printf("mode -1: %d %g %g\n", (int)fourier_detrend(probe, probe, 2, -1), probe[0], probe[1]);
  printf("count 0: %d %g\n", (int)fourier_detrend(probe, probe, 0, FOURIER_DETREND_MEAN), probe[0]);
  printf("count -1: %d %g\n", (int)fourier_detrend(probe, probe, -1, FOURIER_DETREND_LINEAR),
         probe[0]);
  return 0;
}
