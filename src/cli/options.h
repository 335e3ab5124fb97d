/*
 * The command line of fourier-analyse: what a run is asked to do.
 */
#ifndef FOURIER_CLI_OPTIONS_H
#define FOURIER_CLI_OPTIONS_H

#include "defaults.h"
#include "read_samples.h"
#include "write_svg.h"
#include "write_text.h"

/* Given as --detrend: none, mean or linear; DETREND_DEFAULT when not. */
#define DETREND_DEFAULT (-1)

struct options {
  const char* path; /* NULL or "-": standard input */
  struct read_rules read;
  const char* svg; /* NULL, a file, or "-" for standard output */
  /* --harmonics: first ... last, 0 for an end not given (first 1, the
     default last); -n COUNT is 1 ... COUNT. */
  long first, last;
  /* --frequencies LOW-HIGH (with --interval), either end open. */
  int by_frequency, low_given, high_given;
  double low, high;
  long top;        /* 0: every harmonic */
  double interval; /* 0: none given */
  enum format format;
  enum amplitude_scale scale;
  int jobs;    /* 0: the cores the process may use */
  int detrend; /* FOURIER_DETREND_..., or DETREND_DEFAULT */
  int demo, progress;
};

/* Reads the command line into o. Returns -1 for a run to go on, or the exit
   status: 0 after --help or --version, else that of a usage error, after
   one line on stderr. */
int parse_options(int argc, char** argv, struct options* o);

#endif
