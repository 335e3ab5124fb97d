/*
 * The command line of fourier-analyse: what a run is asked to do.
 */
#ifndef FOURIER_CLI_OPTIONS_H
#define FOURIER_CLI_OPTIONS_H

#include "read_samples.h"
#include "write_text.h"

/* Each harmonic takes three doubles of output: a million harmonics is 24 MB. */
#define MAX_HARMONICS 1000000L

struct options {
  const char* path; /* NULL or "-": standard input */
  struct read_rules read;
  const char* svg; /* NULL, a file, or "-" for standard output */
  long harmonics;  /* 0: the default */
  long top;        /* 0: every harmonic */
  double interval; /* 0: none given */
  enum format format;
  int demo, progress;
};

/* Reads the command line into o. Returns -1 for a run to go on, or the exit
   status: 0 after --help or --version, else that of a usage error, after
   one line on stderr. */
int parse_options(int argc, char** argv, struct options* o);

#endif
