/*
 * The analysis of one signal and the facts about it that every writer
 * states alike: which harmonics are aliases, which amplitudes are finite,
 * which is largest, the order of the amplitudes, and each harmonic's
 * frequency and period.
 */
#ifndef FOURIER_CLI_SPECTRUM_H
#define FOURIER_CLI_SPECTRUM_H

#include <stddef.h>

struct spectrum {
  const char* source; /* "standard input", a file name, ... */
  size_t sample_count;
  long harmonics; /* harmonic i (1 ... harmonics) at index i */
  const double *sines, *cosines, *amplitudes;
  /* The time between two samples in the user's unit, or 0 when not given:
     then frequencies are per sample and periods in samples. */
  double interval;
  /* Every harmonic 1 ... harmonics, largest amplitude first (see
     order_by_amplitude); rows of them are written when by_rank is set, else
     harmonics 1 ... rows in order. */
  const long* by_amplitude;
  long rows;
  int by_rank;
  /* When the default count stopped short of N/2 to keep the run short: the
     number of harmonics below N/2; else 0. */
  long below_half_not_shown;
};

/* The harmonic written in row r (from 0) of rows. */
long row_harmonic(const struct spectrum* sp, long row);

/* Harmonics at or above N/2 are aliases: sampled too coarsely to be told
   from a lower one (near harmonic N - i). */
int is_alias(const struct spectrum* sp, long harmonic);

/* The first alias among harmonics 1 ... harmonics, or 0 when there is none. */
long first_alias(const struct spectrum* sp);

/* Neither NaN nor an infinity. */
int is_finite(double v);

/* The largest finite amplitude (0 when none is finite and positive) and its
   harmonic (0 then). */
double largest_amplitude(const struct spectrum* sp, long* harmonic);

/* The harmonics 1 ... count by amplitude: the largest first, equal ones by
   harmonic number, NaN after every number. A new array of count entries
   (free it), or NULL when out of memory. */
long* order_by_amplitude(const double* amplitudes, long count);

/* Harmonic i runs through i * 6.28 / (2 pi) periods over the N samples (the
   library's factor is 6.28, not 2 pi), so its frequency is
       i * 6.28 / (2 pi * N * interval)
   cycles per unit of interval, and its period the inverse,
       2 pi * N * interval / (i * 6.28)
   units; each operation rounds in double, from the left: turn = i * 6.28,
   record = ((2 pi) * N) * interval with pi the double nearest to it, then
   turn / record and record / turn (as the Python package has them). */
double harmonic_frequency(long harmonic, size_t sample_count, double interval);
double harmonic_period(long harmonic, size_t sample_count, double interval);

/* i * 6.28 / (2 pi): how many periods of harmonic i the record holds. */
double cycles_in_record(long harmonic);

#endif
