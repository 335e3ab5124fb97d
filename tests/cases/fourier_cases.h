/*
 * A table of calls of fourier() shared by the native case printer and the
 * Windows test host. Both print every output of every case as the hex of its
 * bits, and a test demands identical text: the DLL must compute exactly what
 * the native library computes.
 *
 * The samples are made from integer bit patterns and hex-float literals, never
 * by floating-point arithmetic, so that they are the same bits on every
 * platform and whatever x87 precision the host has set.
 */
#ifndef FOURIER_TESTS_CASES_H
#define FOURIER_TESTS_CASES_H

#include <stddef.h>
#include <stdint.h>

#include "fourier.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t(FOURIER_CALL* fourier_fn)(const double* samples, double* sines, double* cosines,
                                          double* amplitudes, void* reserved, int32_t sample_count,
                                          int32_t harmonic_limit);

enum fourier_signal {
  SIGNAL_LIST,   /* the values in list, repeated as needed */
  SIGNAL_BITS,   /* the bit patterns in bits, repeated as needed */
  SIGNAL_RANDOM, /* random signs and mantissas, exponents in [exp_lo, exp_hi] */
  SIGNAL_IMPULSE /* 1 at index seed, 0 elsewhere: each output one sine or cosine */
};

struct fourier_case {
  const char* name;
  int32_t sample_count; /* as passed: may be zero or negative */
  int32_t harmonic_limit;
  uintptr_t reserved; /* passed as the reserved pointer, never read */
  enum fourier_signal signal;
  const double* list;
  int list_length; /* of list or bits */
  uint64_t seed;
  int exp_lo, exp_hi;
  const uint64_t* bits;
};

/* The lengths of every call's arrays, written here only: the hosts that
   cannot link the table read them from the first line of `print_cases
   inputs FILE`. FOURIER_CASE_MAX_LIMIT is the table's largest harmonic_limit
   (angles_beyond_short_reduction); fourier_case_prepare refuses a case above
   it. */
#define FOURIER_CASE_MAX_SAMPLES 4096
#define FOURIER_CASE_MAX_LIMIT 56000
/* Slots 0 ... limit, so that the slot past the last harmonic is seen too. */
#define FOURIER_CASE_SLOTS (FOURIER_CASE_MAX_LIMIT + 1)

extern const struct fourier_case fourier_cases[];
extern const int fourier_case_count;

/* Caller-owned arrays of one call; large, so allocate them, not on a stack. */
struct fourier_case_arrays {
  double samples[FOURIER_CASE_MAX_SAMPLES];
  double sines[FOURIER_CASE_SLOTS];
  double cosines[FOURIER_CASE_SLOTS];
  double amplitudes[FOURIER_CASE_SLOTS];
};

/* Fills the samples and sets every output slot to a canary; aborts when
   the case's harmonic_limit exceeds FOURIER_CASE_MAX_LIMIT. */
void fourier_case_prepare(const struct fourier_case* c, struct fourier_case_arrays* a);

/* prepare, then the call through fn; returns what fn returned. */
int32_t fourier_case_run(const struct fourier_case* c, fourier_fn fn,
                         struct fourier_case_arrays* a);

/* A 64-bit digest of the result and of every output slot's bits. */
uint64_t fourier_case_digest(const struct fourier_case* c, int32_t result,
                             const struct fourier_case_arrays* a);

/* The result and slots 0 ... max(limit, 2) as text lines, each passed to
   emit without its newline. */
void fourier_case_print(const struct fourier_case* c, int32_t result,
                        const struct fourier_case_arrays* a,
                        void (*emit)(const char* line, void* context), void* context);

#ifdef __cplusplus
}
#endif

#endif /* FOURIER_TESTS_CASES_H */
