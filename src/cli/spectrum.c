/*
 * The facts about a spectrum that the writers share; see spectrum.h.
 */
#include "spectrum.h"

#include <float.h>
#include <stdlib.h>

/* The double nearest to pi (as Python's math.pi and C's M_PI). */
#define PI 0x1.921fb54442d18p+1
/* The library's angular factor per harmonic. */
#define ANGULAR_FACTOR 6.28

long row_harmonic(const struct spectrum* sp, long row) {
  return sp->by_rank ? sp->by_amplitude[row] : sp->first + row;
}

int is_alias(const struct spectrum* sp, long harmonic) {
  return 2 * (double)harmonic >= (double)sp->sample_count;
}

long first_alias(const struct spectrum* sp) {
  /* Aliases are the harmonics from ceil(N/2) on: the first is where the
     others start. */
  const long first = (long)((sp->sample_count + 1) / 2);
  if (first > sp->harmonics) return 0;
  return first < sp->first ? sp->first : first;
}

int is_finite(double v) { return v >= -DBL_MAX && v <= DBL_MAX; }

double largest_amplitude(const struct spectrum* sp, long* harmonic) {
  double largest = 0.0;
  long i;
  *harmonic = 0;
  for (i = sp->first; i <= sp->harmonics; ++i) {
    if (is_finite(sp->amplitudes[i]) && sp->amplitudes[i] > largest) {
      largest = sp->amplitudes[i];
      *harmonic = i;
    }
  }
  return largest;
}

struct ranked {
  double amplitude;
  long harmonic;
};

static int larger_first(const void* a, const void* b) {
  const struct ranked *x = a, *y = b;
  const int x_nan = x->amplitude != x->amplitude, y_nan = y->amplitude != y->amplitude;
  if (x_nan != y_nan) return x_nan - y_nan;
  if (!x_nan && x->amplitude != y->amplitude) return x->amplitude > y->amplitude ? -1 : 1;
  return (x->harmonic > y->harmonic) - (x->harmonic < y->harmonic);
}

long* order_by_amplitude(const double* amplitudes, long first, long last) {
  const long count = last - first + 1;
  struct ranked* ranked = malloc((size_t)count * sizeof *ranked);
  long* order = malloc((size_t)count * sizeof *order);
  long i;
  if (!ranked || !order) {
    free(ranked);
    free(order);
    return NULL;
  }
  for (i = 0; i < count; ++i) {
    ranked[i].amplitude = amplitudes[first + i];
    ranked[i].harmonic = first + i;
  }
  /* The comparison orders every pair (harmonic numbers differ), so the
     order is the same with every qsort. */
  qsort(ranked, (size_t)count, sizeof *ranked, larger_first);
  for (i = 0; i < count; ++i) order[i] = ranked[i].harmonic;
  free(ranked);
  return order;
}

/* Each operation rounds on its own: the build keeps the compiler from
   contracting them (-ffp-contract=off) or carrying extra precision (SSE2
   arithmetic on 32-bit x86). */
double turn_of(long harmonic) { return (double)harmonic * ANGULAR_FACTOR; }

static double record_of(size_t sample_count, double interval) {
  return 2 * PI * (double)sample_count * interval;
}

double harmonic_frequency(long harmonic, size_t sample_count, double interval) {
  return turn_of(harmonic) / record_of(sample_count, interval);
}

double harmonic_period(long harmonic, size_t sample_count, double interval) {
  return record_of(sample_count, interval) / turn_of(harmonic);
}

double cycles_in_record(long harmonic) { return (double)harmonic * ANGULAR_FACTOR / (2 * PI); }

long ranked_count(const struct spectrum* sp) {
  if (sp->by_rank) return sp->rows;
  return sp->rows > MARKED ? MARKED : 0;
}

/* Band ends are looked for up to this harmonic (far above any count a run
   takes), which a long holds everywhere. */
#define BAND_CAP (1L << 30)

/* The harmonic nearest to frequency, from the first's frequency; then the
   steps to the exact boundary of the computed frequencies (which grow with
   i: i * 6.28 grows by far more than its rounding). */
static long harmonic_near(double frequency, size_t sample_count, double interval) {
  const double estimate = frequency / harmonic_frequency(1, sample_count, interval);
  if (!(estimate < (double)BAND_CAP)) return BAND_CAP;
  return estimate < 1 ? 1 : (long)estimate;
}

long first_harmonic_from(double low, size_t sample_count, double interval) {
  long i = harmonic_near(low, sample_count, interval);
  while (i > 1 && harmonic_frequency(i - 1, sample_count, interval) >= low) --i;
  while (i < BAND_CAP && harmonic_frequency(i, sample_count, interval) < low) ++i;
  return i;
}

long last_harmonic_to(double high, size_t sample_count, double interval) {
  long i = harmonic_near(high, sample_count, interval);
  while (i > 0 && harmonic_frequency(i, sample_count, interval) > high) --i;
  while (i < BAND_CAP && harmonic_frequency(i + 1, sample_count, interval) <= high) ++i;
  return i;
}
