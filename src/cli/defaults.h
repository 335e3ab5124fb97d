/*
 * The numbers a run's defaults and limits are made of, each defined here
 * alone: --help, the messages and the outputs print them from here, and the
 * page's build reads them from here too.
 */
#ifndef FOURIER_CLI_DEFAULTS_H
#define FOURIER_CLI_DEFAULTS_H

/* The highest harmonic a run computes. Each harmonic takes three doubles of
   output: a million harmonics is 24 MB. */
#define MAX_HARMONICS 1000000L

/* The default count stops where N x COUNT passes this many terms for each
   job, which takes about 0.1 s at the 2 ns per term of an AVX2 core: every
   harmonic below N/2 up to N = 10^4, 500 of them at N = 10^5 on one job. */
#define DEFAULT_TERMS_PER_JOB 5e7
/* ... and never shows fewer than this many. */
#define DEFAULT_AT_LEAST 12

/* --jobs takes at most this many. */
#define MAX_JOBS 1024

#endif
