/*
 * fourier_detrend: the samples less their mean, or less their least-squares
 * line, in a fixed order of IEEE operations (the contract is in fourier.h).
 *
 * Algorithm, for N samples s[0] ... s[N-1], every operation rounded to
 * double on its own:
 *   1. sum = +0.0; sum = sum + s[j] for j = 0 ... N-1; mean = sum / N.
 *   2. mean:   d[j] = s[j] - mean.
 *   3. linear: with the centre c = (N - 1) / 2 (exact) and t = j - c (exact:
 *      |t| < 2^31 is a multiple of 1/2), in one pass for j = 0 ... N-1
 *        tt = t * t + tt,  ts = t * s[j] + ts   (both from +0.0),
 *      then slope = ts / tt (0 for N = 1, where tt = 0), and
 *        d[j] = (s[j] - mean) - slope * t.
 *      Centred t makes the intercept the mean and keeps the normal equations
 *      as well conditioned as they can be: no sum of j or j^2 against the
 *      data's own scale, and tt is positive for N >= 2.
 * Every sum is taken before anything is written, so d may be s itself.
 * A NaN result of mean or linear is written as 0x7FF8000000000000, as
 * fourier() writes its NaNs: CPUs differ in the sign and payload of the NaNs they make (x86's
 * inf - inf has its sign bit set, Arm's has not).
 *
 * The build compiles this file with -ffp-contract=off (and SSE2 arithmetic
 * on 32-bit x86), so t * t + tt is a product rounded, then a sum rounded, on
 * every target, and no CPU variant is involved: the same doubles everywhere.
 */
#include "fourier.h"

#include <stdint.h>
#include <string.h>

/* The one NaN of the library's outputs. */
static double canonical(double v) {
  static const uint64_t quiet_nan = UINT64_C(0x7FF8000000000000);
  if (v != v) memcpy(&v, &quiet_nan, sizeof v);
  return v;
}

static double mean_of(const double* samples, int32_t count) {
  double sum = 0.0;
  int32_t j;
  for (j = 0; j < count; ++j) sum = sum + samples[j];
  return sum / (double)count;
}

FOURIER_API int32_t fourier_detrend(const double* samples, double* detrended, int32_t sample_count,
                                    int32_t mode) {
  double mean, centre, tt = 0.0, ts = 0.0, slope = 0.0;
  int32_t j;
  if (mode != FOURIER_DETREND_NONE && mode != FOURIER_DETREND_MEAN &&
      mode != FOURIER_DETREND_LINEAR)
    return -1;
  if (sample_count <= 0) return 0;
  if (mode == FOURIER_DETREND_NONE) {
    if (detrended != samples)
      for (j = 0; j < sample_count; ++j) detrended[j] = samples[j];
    return 0;
  }
  mean = mean_of(samples, sample_count);
  if (mode == FOURIER_DETREND_MEAN) {
    for (j = 0; j < sample_count; ++j) detrended[j] = canonical(samples[j] - mean);
    return 0;
  }
  centre = ((double)sample_count - 1.0) / 2.0;
  for (j = 0; j < sample_count; ++j) {
    const double t = (double)j - centre;
    tt = t * t + tt;
    ts = t * samples[j] + ts;
  }
  if (tt > 0.0) slope = ts / tt;
  for (j = 0; j < sample_count; ++j) {
    const double t = (double)j - centre;
    detrended[j] = canonical((samples[j] - mean) - slope * t);
  }
  return 0;
}
