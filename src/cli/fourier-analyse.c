/*
 * fourier-analyse: the harmonic analysis of a signal from the command line.
 *
 *   fourier-analyse [OPTIONS] [FILE | -]
 *
 * The run in order, one module each:
 *
 *   options.c        the command line (usage errors: exit status 2)
 *   read_samples.c   the samples from delimited text, with text_input.c
 *                    (bytes, encodings, lines), fields.c (separators,
 *                    quotes) and field_value.c (numbers, missing values)
 *   analyse.c        the call to fourier(), and its progress (progress.c)
 *   spectrum.c       the facts every writer states alike: aliases, the
 *                    largest amplitudes, frequencies and periods
 *   write_text.c     table, csv, json, exact on stdout
 *   write_svg.c      the SVG picture
 *   diagnostics.c    the one-line messages and exit statuses
 *   paths.c          file names: any on Windows, never standard input as
 *                    an output, valid UTF-8 in JSON and SVG
 *
 * Every bad input or option ends the run with one line on stderr before
 * anything is written on stdout. Everything is plain C99 over the public
 * header alone: the tool is a host of the library like any other, and it
 * builds against the Windows DLL too.
 */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "analyse.h"
#include "diagnostics.h"
#include "options.h"
#include "paths.h"
#include "progress.h"
#include "read_samples.h"
#include "spectrum.h"
#include "write_svg.h"
#include "write_text.h"

#define DEMO_SAMPLES 256
/* The default count stops where N x COUNT passes this many terms, which
   takes about 0.1 s at the 2 ns per term of an AVX2 machine: every harmonic
   below N/2 up to N = 10^4, 500 of them at N = 10^5. */
#define DEFAULT_TERMS 5e7
/* ... and never shows fewer than this many. */
#define DEFAULT_AT_LEAST 12
/* From this many terms (samples x harmonics; some seconds at a few ns per
   term) a run on a terminal says how long it will take. */
#define LONG_RUN_TERMS 1e9

/* One period of a square wave (+1, then -1) plus noise uniform in
   [-0.05, 0.05) from a fixed-seed linear congruential generator, so every
   run prints the same table. */
static const char* make_demo_signal(struct samples* s) {
  uint32_t state = 1;
  int j;
  for (j = 0; j < DEMO_SAMPLES; ++j) {
    const char* error;
    double noise;
    state = state * 1664525u + 1013904223u;
    noise = ((double)(state >> 8) / 16777216.0 - 0.5) * 0.1;
    error = append_sample(s, (j < DEMO_SAMPLES / 2 ? 1.0 : -1.0) + noise);
    if (error) return error;
  }
  return NULL;
}

/* Every harmonic below N/2 (never none), unless that passes DEFAULT_TERMS:
   then as many as it allows, and at least DEFAULT_AT_LEAST. *cut is the
   count below N/2 when the default stops short of it, else 0. */
static long default_harmonics(size_t sample_count, long* cut) {
  const double below_half = sample_count < 3 ? 1 : (double)((sample_count - 1) / 2);
  const double allowed = DEFAULT_TERMS / (double)sample_count;
  double count = below_half;
  *cut = 0;
  if (count > allowed) {
    count = allowed > DEFAULT_AT_LEAST ? allowed : DEFAULT_AT_LEAST;
    if (count > below_half) count = below_half;
    if (count > MAX_HARMONICS) count = MAX_HARMONICS;
    if (count < below_half) *cut = (long)below_half;
  }
  return (long)count;
}

/* The samples of the run, from the demo or the input. Returns 0 or the exit
   status. */
static int get_samples(const struct options* o, struct samples* s, const char** source) {
  if (o->demo) {
    const char* error = make_demo_signal(s);
    *source = "built-in signal (square wave and noise)";
    return error ? fail("%s", error) : 0;
  }
  if (!o->path && is_terminal(stdin))
    return fail_usage("no input: give a FILE, - for standard input, or --demo (try --help)");
  {
    const int from_stdin = !o->path || strcmp(o->path, "-") == 0;
    const enum reading_progress_rule progress = !is_terminal(stderr) ? PROGRESS_NEVER
                                                : o->progress        ? PROGRESS_ALWAYS
                                                                     : PROGRESS_WHEN_LARGE;
    *source = from_stdin ? "standard input" : o->path;
    return read_samples(from_stdin ? "-" : o->path, *source, &o->read, progress, s);
  }
}

/* Analyses the samples and writes what the options ask for. Returns 0 or
   the exit status. */
static int analyse_and_write(const struct options* o, const struct samples* s,
                             struct spectrum* sp) {
  long cut = 0;
  const long harmonics = o->harmonics ? o->harmonics : default_harmonics(s->count, &cut);
  /* Three arrays of harmonics + 1 doubles: harmonic i at index i, and an
     index 0 that fourier() leaves alone. */
  double* outputs = calloc(3 * ((size_t)harmonics + 1), sizeof *outputs);
  long* by_amplitude = NULL;
  int status = 0;
  if (outputs) {
    double *sines = outputs, *cosines = sines + harmonics + 1,
           *amplitudes = cosines + harmonics + 1;
    const int progress = o->progress || ((double)s->count * (double)harmonics >= LONG_RUN_TERMS &&
                                         is_terminal(stderr));
    analyse(s->values, s->count, harmonics, progress, sines, cosines, amplitudes);
    by_amplitude = order_by_amplitude(amplitudes, harmonics);
    sp->sample_count = s->count;
    sp->harmonics = harmonics;
    sp->sines = sines;
    sp->cosines = cosines;
    sp->amplitudes = amplitudes;
    sp->interval = o->interval;
    sp->by_amplitude = by_amplitude;
    sp->by_rank = o->top > 0;
    sp->rows = o->top > 0 && o->top < harmonics ? o->top : harmonics;
    sp->below_half_not_shown = cut;
  }
  if (!outputs || !by_amplitude) {
    status = fail("out of memory for %ld harmonics", harmonics);
  } else if (o->svg) {
    status = write_svg(o->svg, sp);
  }
  if (status == 0 && !(o->svg && strcmp(o->svg, "-") == 0)) {
    errno = 0;
    write_text(stdout, sp, o->format);
    if (o->demo && o->format == FORMAT_TABLE)
      printf("\nYour own samples: " PROGRAM " FILE, or - for standard input; see --help.\n");
    status = finish_output(stdout, "standard output");
  }
  free(by_amplitude);
  free(outputs);
  return status;
}

int main(int argc, char** argv) {
  struct options o;
  struct samples s = {NULL, 0, 0};
  struct spectrum sp;
  int status;
  memset(&o, 0, sizeof o);
  memset(&sp, 0, sizeof sp);
  o.format = FORMAT_TABLE;
  if (use_utf8_arguments(&argc, &argv) != 0) return fail("out of memory");
  if ((status = parse_options(argc, argv, &o)) >= 0) return status;
  status = get_samples(&o, &s, &sp.source);
  if (status == 0) status = analyse_and_write(&o, &s, &sp);
  free(s.values);
  return status;
}
