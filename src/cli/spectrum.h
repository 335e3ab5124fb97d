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
  /* Harmonics first ... harmonics, harmonic i at index i. */
  long first, harmonics;
  const double *sines, *cosines, *amplitudes;
  /* How the harmonics were chosen: by their frequencies (--frequencies),
     in low ... high; an end not given is -1. */
  int by_frequency;
  double low, high;
  /* What was taken out of the samples first: NULL, "mean" or "linear". */
  const char* detrended;
  /* The time between two samples in the user's unit, or 0 when not given:
     then frequencies are per sample and periods in samples. */
  double interval;
  /* Every harmonic first ... harmonics, largest amplitude first (see
     order_by_amplitude); rows of them are written when by_rank is set, else
     harmonics first ... first + rows - 1 in order. */
  const long* by_amplitude;
  long rows;
  int by_rank;
  /* When the default count stopped short of N/2 to keep the run short: the
     number of harmonics below N/2, and the budget of terms that stopped it
     for the jobs it had; else 0. */
  long below_half_not_shown;
  double default_terms;
  int jobs;
};

/* The harmonic written in row r (from 0) of rows. */
long row_harmonic(const struct spectrum* sp, long row);

/* Harmonics at or above N/2 are aliases: sampled too coarsely to be told
   from a lower one (near harmonic N - i). */
int is_alias(const struct spectrum* sp, long harmonic);

/* The first alias among harmonics first ... harmonics, or 0 when there is
   none. */
long first_alias(const struct spectrum* sp);

/* Neither NaN nor an infinity. */
int is_finite(double v);

/* The largest finite amplitude (0 when none is finite and positive) and its
   harmonic (0 then). */
double largest_amplitude(const struct spectrum* sp, long* harmonic);

/* The harmonics first ... last by amplitude: the largest first, equal ones
   by harmonic number, NaN after every number. A new array of
   last - first + 1 entries (free it), or NULL when out of memory. */
long* order_by_amplitude(const double* amplitudes, long first, long last);

/* The number of harmonics ranked in the outputs: those of --top, else the
   MARKED largest when there are more rows than that, else none. */
#define MARKED 5
long ranked_count(const struct spectrum* sp);

/* The smallest i >= 1 whose frequency (harmonic_frequency) is at least
   low, and the largest whose frequency is at most high. */
long first_harmonic_from(double low, size_t sample_count, double interval);
long last_harmonic_to(double high, size_t sample_count, double interval);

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

/* i * 6.28: the angle harmonic i turns through over the record. */
double turn_of(long harmonic);

/* i * 6.28 / (2 pi): how many periods of harmonic i the record holds. */
double cycles_in_record(long harmonic);

#endif
