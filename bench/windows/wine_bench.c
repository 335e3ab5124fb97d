/*
 * Times fourier.dll against the plain loop over MinGW's libm in one Windows
 * process (run under Wine by bench/run_table.py):
 *
 *   wine_bench DLL [MIN_SECONDS [REPETITIONS [N:L ...]]]
 *
 * For each shape (N, L) of the benchmark tables (or of the command line:
 * the small shapes around the DLL's dispatch threshold, for instance),
 * both are called on the same
 * samples; each repetition times the DLL and the plain loop alternately for
 * at least MIN_SECONDS each (QueryPerformanceCounter), and the best
 * repetition counts. Prints JSON: ns per term of each, and the share of
 * outputs whose bits differ between the two (the plain loop inherits the
 * library's roundings of everything but sin and cos).
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fourier.h"
#include "plain_mingw_analysis.h"

typedef int32_t(FOURIER_CALL* fourier_fn)(const double*, double*, double*, double*, void*, int32_t,
                                          int32_t);

static const int32_t kShapes[][2] = {{4096, 1025}, {256, 129}, {64, 33}, {65536, 16}, {16, 4097}};

static fourier_fn dll_fourier;

static void run_dll(const double* samples, int32_t n, int32_t limit, double* s, double* c,
                    double* a) {
  dll_fourier(samples, s, c, a, NULL, n, limit);
}

typedef void (*analysis_fn)(const double*, int32_t, int32_t, double*, double*, double*);

static double now(void) {
  static LARGE_INTEGER frequency;
  LARGE_INTEGER t;
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)frequency.QuadPart;
}

/* Seconds per call, over calls lasting at least min_seconds in all. */
static double time_calls(analysis_fn f, const double* samples, int32_t n, int32_t limit, double* s,
                         double* c, double* a, double min_seconds) {
  long calls = 0;
  const double start = now();
  double elapsed;
  do {
    f(samples, n, limit, s, c, a);
    ++calls;
    elapsed = now() - start;
  } while (elapsed < min_seconds);
  return elapsed / (double)calls;
}

/* A fixed pseudo-random sequence in [-1, 1) (xorshift64*). */
static double next_sample(uint64_t* state) {
  *state ^= *state >> 12;
  *state ^= *state << 25;
  *state ^= *state >> 27;
  return (double)((*state * 0x2545F4914F6CDD1DULL) >> 11) * 0x1p-52 - 1.0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s fourier.dll [MIN_SECONDS [REPETITIONS [N:L ...]]]\n", argv[0]);
    return 2;
  }
  const double min_seconds = argc > 2 ? atof(argv[2]) : 0.2;
  const int repetitions = argc > 3 ? atoi(argv[3]) : 3;
  HMODULE module = LoadLibraryA(argv[1]);
  if (module == NULL) {
    fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], (unsigned long)GetLastError());
    return 2;
  }
  dll_fourier = (fourier_fn)(void (*)(void))GetProcAddress(module, "fourier");
  if (dll_fourier == NULL) {
    fprintf(stderr, "%s exports no fourier\n", argv[1]);
    return 2;
  }

  const int listed = argc > 4 ? argc - 4 : 0;
  const int shapes = listed ? listed : (int)(sizeof kShapes / sizeof kShapes[0]);
  printf("{\"pointer_bits\": %d, \"results\": [", (int)(8 * sizeof(void*)));
  for (int k = 0; k < shapes; ++k) {
    int32_t n = 0, limit = 0;
    if (listed) {
      long given_n, given_limit;
      if (sscanf(argv[4 + k], "%ld:%ld", &given_n, &given_limit) != 2 || given_n < 1 ||
          given_n > 1L << 24 || given_limit < 2 || given_limit > 1L << 20) {
        fprintf(stderr, "not a shape N:L (1 <= N <= 2^24, 2 <= L <= 2^20): %s\n", argv[4 + k]);
        return 2;
      }
      n = (int32_t)given_n;
      limit = (int32_t)given_limit;
    } else {
      n = kShapes[k][0];
      limit = kShapes[k][1];
    }
    double* samples = malloc(sizeof(double) * (size_t)n);
    double* out = malloc(sizeof(double) * 6 * (size_t)limit);
    if (samples == NULL || out == NULL) return 2;
    uint64_t state = 0x9E3779B97F4A7C15ULL ^ (uint64_t)n;
    for (int32_t j = 0; j < n; ++j) samples[j] = next_sample(&state);
    double* mine[3] = {out, out + limit, out + 2 * limit};
    double* plain[3] = {out + 3 * limit, out + 4 * limit, out + 5 * limit};

    run_dll(samples, n, limit, mine[0], mine[1], mine[2]);
    plain_mingw_analysis(samples, n, limit, plain[0], plain[1], plain[2]);
    long differ = 0;
    for (int q = 0; q < 3; ++q)
      for (int32_t i = 1; i < limit; ++i)
        if (memcmp(&mine[q][i], &plain[q][i], sizeof(double)) != 0) ++differ;

    double best_dll = 1e300, best_plain = 1e300;
    for (int r = 0; r < repetitions; ++r) {
      const double t_dll =
          time_calls(run_dll, samples, n, limit, mine[0], mine[1], mine[2], min_seconds);
      const double t_plain = time_calls(plain_mingw_analysis, samples, n, limit, plain[0], plain[1],
                                        plain[2], min_seconds);
      if (t_dll < best_dll) best_dll = t_dll;
      if (t_plain < best_plain) best_plain = t_plain;
    }
    const double terms = (double)n * (double)(limit - 1);
    printf(
        "%s\n {\"n\": %ld, \"limit\": %ld, \"dll_ns_per_term\": %.4f, "
        "\"plain_mingw_ns_per_term\": %.4f, \"differing_outputs\": %.6f}",
        k ? "," : "", (long)n, (long)limit, best_dll * 1e9 / terms, best_plain * 1e9 / terms,
        (double)differ / (3.0 * (double)(limit - 1)));
    fflush(stdout);
    free(samples);
    free(out);
  }
  printf("\n]}\n");
  return 0;
}
