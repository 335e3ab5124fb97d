/*
 * fourier-analyse: the harmonic analysis of a signal from the command line.
 *
 *   fourier-analyse [OPTIONS] [FILE | -]
 *
 * The run in order, one module each:
 *
 *   options.c        the command line (usage errors: exit status 2)
 *   read_input.c     the input's bytes, from a file or standard input
 *   read_samples.c   the samples from delimited text, with text_input.c
 *                    (bytes, encodings, lines), fields.c (separators,
 *                    quotes) and field_value.c (numbers, missing values)
 *   analyse.c        the analysis in pieces of fourier_range() on threads
 *                    (jobs.c), and its progress (progress.c)
 *   spectrum.c       the facts every writer states alike: aliases, the
 *                    largest amplitudes, frequencies and periods
 *   write_text.c     table, csv, json, exact on stdout
 *   write_svg.c      the SVG picture
 * and before the analysis fourier_detrend() when asked (--detrend).
 *   diagnostics.c    the one-line messages and exit statuses
 *   paths.c          file names: any on Windows, never standard input as
 *                    an output, valid UTF-8 in JSON and SVG
 *
 * Every bad input or option ends the run with one line on stderr before
 * anything is written on stdout. Everything is plain C99 over the public
 * header alone: the tool is a host of the library like any other. On
 * Windows, whose DLL exports fourier() alone, it is linked with the
 * library's objects, fourier_range() and fourier_detrend() among them.
 */
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include <fourier.h>

#include "analyse.h"
#include "defaults.h"
#include "diagnostics.h"
#include "jobs.h"
#include "options.h"
#include "paths.h"
#include "progress.h"
#include "read_samples.h"
#include "spectrum.h"
#include "write_svg.h"
#include "write_text.h"

#define DEMO_SAMPLES 256
/* From this many terms a job (samples x harmonics; some seconds at a few ns
   per term) a run on a terminal says how long it will take. */
#define LONG_RUN_TERMS 1e9
/* The hint to take the mean out: when the mean alone would give some
   harmonic of the run more than this share of the smallest amplitude
   ranked. */
#define LEAKAGE_SHARE 0.5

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

/* The last harmonic by default, from first on: every harmonic below N/2
   (never none), unless that passes budget terms: then as many as it
   allows, and at least DEFAULT_AT_LEAST. From a first at or above N/2,
   DEFAULT_AT_LEAST of them. *cut is the count below N/2 when the default
   stops short of it, else 0. */
static long default_last(size_t sample_count, long first, double budget, long* cut) {
  const double below_half = sample_count < 3 ? 1 : (double)((sample_count - 1) / 2);
  const double allowed = budget / (double)sample_count;
  double count = below_half - (double)first + 1;
  *cut = 0;
  if (count < 1) count = DEFAULT_AT_LEAST;
  if (count > allowed) {
    const double wanted = count;
    count = allowed > DEFAULT_AT_LEAST ? allowed : DEFAULT_AT_LEAST;
    if (count > wanted) count = wanted;
    if (count < wanted) *cut = (long)below_half;
  }
  if ((double)first - 1 + count > (double)MAX_HARMONICS)
    count = (double)(MAX_HARMONICS - first + 1);
  return first - 1 + (long)count;
}

/* Harmonics first ... last, as the options choose them for these samples.
   Returns 0, or the exit status of a band that holds no harmonic or
   reaches past the largest. */
static int choose_harmonics(const struct options* o, size_t n, double budget, long* first,
                            long* last, long* cut) {
  char low[32], high[32];
  *cut = 0;
  if (!o->by_frequency) {
    *first = o->first ? o->first : 1;
    *last = o->last ? o->last : default_last(n, *first, budget, cut);
    return 0;
  }
  *first = o->low_given ? first_harmonic_from(o->low, n, o->interval) : 1;
  *last = o->high_given ? last_harmonic_to(o->high, n, o->interval)
                        : default_last(n, *first, budget, cut);
  if (*last < *first || *first > MAX_HARMONICS)
    return fail_usage(
        "no harmonic of the %lu samples has a frequency in %s to %s: they are %g "
        "apart, per unit of the interval",
        (unsigned long)n, o->low_given ? format_decimal(low, o->low) : "0",
        o->high_given ? format_decimal(high, o->high) : "any",
        harmonic_frequency(1, n, o->interval));
  if (*last > MAX_HARMONICS)
    return fail_usage(
        "the frequencies reach harmonic %ld of the %lu samples, above the largest "
        "a run computes (%ld)",
        *last, (unsigned long)n, MAX_HARMONICS);
  return 0;
}

/* The amplitude that a constant c alone has at harmonic i of N samples:
   2 |c| / N |sin(3.14 i) / sin(3.14 i / N)|, the closed form of the
   analysis of a constant (the factor 6.28 makes it leak into every
   harmonic). For a hint, not an output: the C library's sin will do. */
static double constant_leakage(double c, long harmonic, size_t sample_count) {
  const double half_turn = turn_of(harmonic) / 2;
  const double below = sin(half_turn / (double)sample_count);
  if (below == 0.0) return 2 * fabs(c);
  return 2 * fabs(c) / (double)sample_count * fabs(sin(half_turn) / below);
}

/* One line on stderr when the mean's own leakage (the analysis of the
   constant mean alone, in closed form) would rank among the amplitudes
   ranked (--top, or the table's ranks; a short table's every row): with
   the factor 6.28 a constant reaches every harmonic, and more of it the
   higher the harmonic. The formats for programs rank nothing without
   --top, and say nothing. */
static void hint_at_the_mean(const struct spectrum* sp, enum format format, const double* samples) {
  const long ranks = sp->by_rank              ? sp->rows
                     : format != FORMAT_TABLE ? 0
                     : ranked_count(sp) > 0   ? ranked_count(sp)
                                              : sp->rows;
  double sum = 0.0, mean, smallest, leakage = 0.0;
  long i, at = 0;
  size_t j;
  if (ranks < 1) return;
  for (j = 0; j < sp->sample_count; ++j) sum = sum + samples[j];
  mean = sum / (double)sp->sample_count;
  smallest = sp->amplitudes[sp->by_amplitude[ranks - 1]];
  if (!is_finite(mean) || mean == 0.0 || !is_finite(smallest)) return;
  for (i = sp->first; i <= sp->harmonics; ++i) {
    const double l = constant_leakage(mean, i, sp->sample_count);
    if (l > leakage) {
      leakage = l;
      at = i;
    }
  }
  if (leakage > LEAKAGE_SHARE * smallest)
    fprintf(stderr,
            PROGRAM
            ": hint: the mean, %g, alone gives harmonic %ld an amplitude of %g, against "
            "%g for the smallest ranked; --detrend mean takes it out\n",
            mean, at, leakage, smallest);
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

/* The picture, to a file or to standard output. Returns 0 or the exit
   status. */
static int draw(const char* path, const struct spectrum* sp, enum amplitude_scale scale) {
  FILE* out;
  errno = 0;
  if (strcmp(path, "-") == 0) {
    out = stdout;
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY); /* "\n" as in a file */
#endif
  } else {
    out = open_file(path, "wb"); /* "\n" on every platform; any name on Windows */
    if (!out) return fail("%s: %s", path, strerror(errno));
  }
  write_svg(out, sp, scale);
  return finish_output(out, out == stdout ? "standard output" : path);
}

/* Analyses the samples and writes what the options ask for. Returns 0 or
   the exit status. */
static int analyse_and_write(const struct options* o, struct samples* s, struct spectrum* sp) {
  static const char* const detrend_names[] = {NULL, "mean", "linear"};
  const int jobs = o->jobs ? o->jobs : available_cores();
  const double budget = DEFAULT_TERMS_PER_JOB * jobs;
  long first, last, cut;
  double* outputs = NULL;
  long* by_amplitude = NULL;
  int status = choose_harmonics(o, s->count, budget, &first, &last, &cut);
  if (status != 0) return status;
  if (o->detrend > FOURIER_DETREND_NONE)
    fourier_detrend(s->values, s->values, (int32_t)s->count, o->detrend);
  /* Three arrays of last + 1 doubles: harmonic i at index i. */
  outputs = calloc(3 * ((size_t)last + 1), sizeof *outputs);
  if (outputs) {
    struct analysis a;
    const double terms = (double)s->count * (double)(last - first + 1);
    a.samples = s->values;
    a.count = s->count;
    a.first = first;
    a.last = last;
    a.jobs = jobs;
    a.sines = outputs;
    a.cosines = a.sines + last + 1;
    a.amplitudes = a.cosines + last + 1;
    a.progress = o->progress || (terms >= LONG_RUN_TERMS * jobs && is_terminal(stderr));
    analyse(&a);
    by_amplitude = order_by_amplitude(a.amplitudes, first, last);
    sp->sample_count = s->count;
    sp->first = first;
    sp->harmonics = last;
    sp->sines = a.sines;
    sp->cosines = a.cosines;
    sp->amplitudes = a.amplitudes;
    sp->by_frequency = o->by_frequency;
    sp->low = o->low_given ? o->low : -1;
    sp->high = o->high_given ? o->high : -1;
    sp->detrended = o->detrend > FOURIER_DETREND_NONE ? detrend_names[o->detrend] : NULL;
    sp->interval = o->interval;
    sp->by_amplitude = by_amplitude;
    sp->by_rank = o->top > 0;
    sp->rows = o->top > 0 && o->top < last - first + 1 ? o->top : last - first + 1;
    sp->below_half_not_shown = cut;
    sp->default_terms = budget;
    sp->jobs = jobs;
  }
  if (!outputs || !by_amplitude) {
    status = fail("out of memory for %ld harmonics", last);
  } else {
    if (o->detrend == DETREND_DEFAULT) hint_at_the_mean(sp, o->format, s->values);
    if (o->svg) status = draw(o->svg, sp, o->scale);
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
