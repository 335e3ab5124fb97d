/*
 * fourier-analyse: the harmonic analysis of a signal from the command line.
 *
 *   fourier-analyse [OPTIONS] [FILE | -]
 *
 * Reads samples (see read_samples.c), calls fourier() once for harmonics
 * 1 ... COUNT, and writes the result in one of four formats (see
 * write_spectrum.c), and optionally as an SVG picture. Every bad input or
 * option ends the run with one line on stderr and exit status 1, before
 * anything is written on stdout.
 */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200112L /* isatty, fileno */
#endif
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#if defined(_WIN32)
#include <io.h>
#define is_terminal(stream) _isatty(_fileno(stream))
#else
#include <unistd.h>
#define is_terminal(stream) isatty(fileno(stream))
#endif

#include <fourier.h>

#include "cli.h"

#define DEFAULT_HARMONICS 12
/* Each harmonic takes three doubles of output: a million harmonics is 24 MB. */
#define MAX_HARMONICS 1000000L
#define MAX_HARMONICS_TEXT "1000000"
#define DEMO_SAMPLES 256
/* From this many terms (samples x harmonics; some seconds at a few ns per
   term) a run on a terminal says how long it will take. */
#define LONG_RUN_TERMS 1e9

static const char usage[] =
    "Usage: " PROGRAM
    " [OPTIONS] [FILE | -]\n"
    "Analyses a signal with fourier() and writes, for harmonics 1 to COUNT, the\n"
    "sine and cosine coefficients and the amplitude.\n"
    "\n"
    "Input (FILE, or - or nothing for standard input):\n"
    "  numbers as C's strtod reads them (2, -0.5, 1e-3, 0x1.8p+1, inf, nan),\n"
    "  separated by commas or white space; '#' starts a comment; a first line\n"
    "  without numbers is a header; a UTF-8 byte order mark is skipped.\n"
    "  -c, --column COLUMN     the samples are this column (a number from 1, or\n"
    "                          a name from the header); other fields are ignored\n"
    "  --demo                  analyse a built-in signal instead: one period of a\n"
    "                          square wave plus a little noise, 256 samples\n"
    "\n"
    "Output:\n"
    "  -n, --harmonics COUNT   harmonics 1 to COUNT, at most " MAX_HARMONICS_TEXT
    "; the call is\n"
    "                          fourier(..., harmonic_limit = COUNT + 1). Default:\n"
    "                          12, or the harmonics below N/2 when fewer (at least 1)\n"
    "  -f, --format FORMAT     table (default): for reading, with a bar per amplitude\n"
    "                          csv:   harmonic,sine,cosine,amplitude,alias\n"
    "                          json:  an object with the source and a list of harmonics\n"
    "                          exact: the bits, as C99 hexadecimal floating point\n"
    "                          (csv and json numbers read back exactly too)\n"
    "  --svg FILE              also draw the amplitudes into FILE, an SVG picture\n"
    "  --progress              show on stderr the term count, how far the analysis\n"
    "                          is and how long the rest will take, and the time it\n"
    "                          took (by default from 10^9 terms on, when stderr is\n"
    "                          a terminal)\n"
    "  -h, --help              show this help and exit\n"
    "  --version               show the version and exit\n"
    "\n"
    "Harmonic i is i times 6.28 radians over the whole signal (the library's\n"
    "factor is 6.28, not 2 pi); the coefficients are scaled by 2 / N for N\n"
    "samples. Harmonics at or above N/2 are aliases: the samples are too\n"
    "coarse to tell them from lower ones. The work is N x COUNT terms.\n";

int fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs(PROGRAM ": ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
  return EXIT_FAILURE;
}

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

/* Reads a harmonic count: a decimal integer from 1 to MAX_HARMONICS.
   Returns NULL, or why the text is not one. */
static const char* parse_count(const char* text, long* count) {
  char* end;
  long value = strtol(text, &end, 10); /* overflow gives LONG_MIN or LONG_MAX */
  if (end == text || *end != '\0' || value < 1) return "is not a positive integer";
  if (value > MAX_HARMONICS) return "is too large (at most " MAX_HARMONICS_TEXT ")";
  *count = value;
  return NULL;
}

/* A column is a positive number or a name that is not a number. */
static int is_valid_column(const char* column) {
  char* end;
  long number = strtol(column, &end, 10);
  if (*column == '\0') return 0;
  return end == column || *end != '\0' || number >= 1;
}

static int parse_format(const char* text, enum format* format) {
  static const char* const names[] = {"table", "csv", "json", "exact"};
  static const enum format formats[] = {FORMAT_TABLE, FORMAT_CSV, FORMAT_JSON, FORMAT_EXACT};
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
    if (strcmp(text, names[i]) == 0) {
      *format = formats[i];
      return 1;
    }
  }
  return 0;
}

/* Matches argv[*i] against an option with a value, as "-x VALUE", "-xVALUE"
   (short_name may be NULL), "--long VALUE" or "--long=VALUE". Returns 1 with
   *value set, 0 when argv[*i] is another option, -1 when the value is
   missing (after reporting it). */
static int option_value(int argc, char** argv, int* i, const char* short_name,
                        const char* long_name, const char** value) {
  const char* arg = argv[*i];
  const size_t long_length = strlen(long_name);
  if ((short_name && strcmp(arg, short_name) == 0) || strcmp(arg, long_name) == 0) {
    if (*i + 1 == argc) {
      fail("option '%s' needs a value (try --help)", arg);
      return -1;
    }
    *value = argv[++*i];
    return 1;
  }
  if (strncmp(arg, long_name, long_length) == 0 && arg[long_length] == '=') {
    *value = arg + long_length + 1;
    return 1;
  }
  if (short_name && strncmp(arg, short_name, 2) == 0 && arg[1] != '-') {
    *value = arg + 2;
    return 1;
  }
  return 0;
}

struct options {
  const char *path, *column, *svg;
  long harmonics; /* 0: the default */
  enum format format;
  int demo, progress;
};

/* Returns -1 to go on, or the exit status. */
static int parse_options(int argc, char** argv, struct options* o) {
  int i;
  for (i = 1; i < argc; ++i) {
    const char *arg = argv[i], *value = NULL, *error;
    int got;
    if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
      fputs(usage, stdout);
      return 0;
    } else if (strcmp(arg, "--version") == 0) {
      printf("%s %s\n", PROGRAM, FOURIER_VERSION);
      return 0;
    } else if (strcmp(arg, "--demo") == 0) {
      o->demo = 1;
    } else if (strcmp(arg, "--progress") == 0) {
      o->progress = 1;
    } else if ((got = option_value(argc, argv, &i, "-n", "--harmonics", &value)) != 0) {
      if (got < 0) return EXIT_FAILURE;
      if ((error = parse_count(value, &o->harmonics)) != NULL)
        return fail("harmonic count '%s' %s", value, error);
    } else if ((got = option_value(argc, argv, &i, "-c", "--column", &value)) != 0) {
      if (got < 0) return EXIT_FAILURE;
      if (!is_valid_column(value))
        return fail("column '%s' is neither a number from 1 nor a name", value);
      o->column = value;
    } else if ((got = option_value(argc, argv, &i, "-f", "--format", &value)) != 0) {
      if (got < 0) return EXIT_FAILURE;
      if (!parse_format(value, &o->format))
        return fail("format '%s' is not one of table, csv, json, exact", value);
    } else if ((got = option_value(argc, argv, &i, NULL, "--svg", &value)) != 0) {
      if (got < 0) return EXIT_FAILURE;
      if (*value == '\0') return fail("option '--svg' needs a file name");
      o->svg = value;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return fail("unknown option '%s' (try --help)", arg);
    } else if (o->path) {
      return fail("more than one input: '%s' and '%s' (try --help)", o->path, arg);
    } else {
      o->path = arg;
    }
  }
  if (o->demo && o->path) return fail("--demo and an input '%s': choose one (try --help)", o->path);
  if (o->demo && o->column) return fail("--column applies to an input, not to --demo");
  return -1;
}

/* 12 harmonics, or fewer when fewer lie below N/2; never none. */
static long default_harmonics(size_t sample_count) {
  const size_t below_half = sample_count / 2 - (sample_count % 2 == 0);
  if (sample_count < 3) return 1;
  return below_half < DEFAULT_HARMONICS ? (long)below_half : DEFAULT_HARMONICS;
}

static double seconds_since(clock_t start) { return (double)(clock() - start) / CLOCKS_PER_SEC; }

/* "1 h 25 min", "4 min 10 s" or "12.5 s". */
static const char* duration(char* buffer, double seconds) {
  if (seconds >= 3600)
    sprintf(buffer, "%d h %d min", (int)(seconds / 3600), (int)(seconds / 60) % 60);
  else if (seconds >= 60)
    sprintf(buffer, "%d min %d s", (int)(seconds / 60), (int)seconds % 60);
  else
    sprintf(buffer, "%.1f s", seconds);
  return buffer;
}

#if defined(_WIN32)
/* The DLL offers fourier() alone, which computes harmonics 1 ... L-1 in one
   call that cannot report from inside. So a first call on the same samples
   over the first harmonics (about 2^22 terms) measures the time per term,
   and the whole analysis follows in one call; the first call's results are
   the same doubles that the second writes again. */
static void analyse_reporting(const struct samples* s, long harmonics, double* sines,
                              double* cosines, double* amplitudes) {
  const double terms = (double)s->count * (double)harmonics;
  const int32_t n = (int32_t)s->count;
  char text[64];
  if (terms > 2 * 4194304.0 && harmonics > 1) {
    /* At most half the harmonics, and at least one. */
    long first = (long)(4194304.0 / (double)s->count);
    clock_t start = clock();
    double per_term;
    if (first > harmonics / 2) first = harmonics / 2;
    if (first < 1) first = 1;
    fourier(s->values, sines, cosines, amplitudes, NULL, n, (int32_t)(first + 1));
    per_term = seconds_since(start) / ((double)s->count * (double)first);
    if (per_term > 0)
      fprintf(stderr, PROGRAM ": about %s at %.3g ns per term\n", duration(text, per_term * terms),
              per_term * 1e9);
  }
  fourier(s->values, sines, cosines, amplitudes, NULL, n, (int32_t)(harmonics + 1));
}
#else
/* The analysis in a hundred parts of harmonics, one fourier_range() call
   each: every harmonic is computed on its own, so the doubles are those of
   one fourier() call whatever the split. On a terminal a line shows how far
   it is and how long the rest will take. */
static void analyse_reporting(const struct samples* s, long harmonics, double* sines,
                              double* cosines, double* amplitudes) {
  const long part = harmonics / 100 > 1 ? harmonics / 100 : 1;
  const int on_terminal = is_terminal(stderr);
  const clock_t start = clock();
  char text[64];
  long first;
  for (first = 1; first <= harmonics; first += part) {
    const long last = harmonics - first < part ? harmonics : first + part - 1;
    const double done = (double)last / (double)harmonics;
    fourier_range(s->values, sines, cosines, amplitudes, (int32_t)s->count, (int32_t)first,
                  (int32_t)(last + 1));
    if (on_terminal)
      fprintf(stderr, "\r" PROGRAM ": %3ld %% of the terms, about %s left    ",
              100 * last / harmonics, duration(text, seconds_since(start) * (1 - done) / done));
  }
  if (on_terminal) fputc('\n', stderr);
}
#endif

/* fourier() for harmonics 1 ... harmonics; with progress, the term count
   first, then (as the library allows) how far it is, and the time taken. */
static void analyse(const struct samples* s, long harmonics, int progress, double* sines,
                    double* cosines, double* amplitudes) {
  char text[64];
  clock_t start;
  if (!progress) {
    fourier(s->values, sines, cosines, amplitudes, NULL, (int32_t)s->count,
            (int32_t)(harmonics + 1));
    return;
  }
  fprintf(stderr, PROGRAM ": %.3g terms (%lu samples x %ld harmonic%s)\n",
          (double)s->count * (double)harmonics, (unsigned long)s->count, harmonics,
          harmonics == 1 ? "" : "s");
  start = clock();
  analyse_reporting(s, harmonics, sines, cosines, amplitudes);
  fprintf(stderr, PROGRAM ": done in %s\n", duration(text, seconds_since(start)));
}

int main(int argc, char** argv) {
  struct options o = {NULL, NULL, NULL, 0, FORMAT_TABLE, 0, 0};
  struct samples s = {NULL, 0, 0};
  struct spectrum sp;
  double* outputs;
  int status = parse_options(argc, argv, &o);
  if (status >= 0) return status;

  if (o.demo) {
    const char* error = make_demo_signal(&s);
    sp.source = "built-in signal (square wave and noise)";
    status = error ? fail("%s", error) : 0;
  } else if (!o.path && is_terminal(stdin)) {
    status = fail("no input: give a FILE, - for standard input, or --demo (try --help)");
  } else {
    const int from_stdin = !o.path || strcmp(o.path, "-") == 0;
    sp.source = from_stdin ? "standard input" : o.path;
    status = read_samples(from_stdin ? "-" : o.path, sp.source, o.column, &s);
  }
  if (status != 0) {
    free(s.values);
    return status;
  }
  if (o.harmonics == 0) o.harmonics = default_harmonics(s.count);

  /* Three arrays of harmonics + 1 doubles: harmonic i at index i, and an
     index 0 that fourier() leaves alone. */
  outputs = calloc(3 * ((size_t)o.harmonics + 1), sizeof *outputs);
  if (!outputs) {
    status = fail("out of memory for %ld harmonics", o.harmonics);
  } else {
    double *sines = outputs, *cosines = sines + o.harmonics + 1,
           *amplitudes = cosines + o.harmonics + 1;
    const int progress = o.progress || ((double)s.count * (double)o.harmonics >= LONG_RUN_TERMS &&
                                        is_terminal(stderr));
    analyse(&s, o.harmonics, progress, sines, cosines, amplitudes);
    sp.sample_count = s.count;
    sp.harmonics = o.harmonics;
    sp.sines = sines;
    sp.cosines = cosines;
    sp.amplitudes = amplitudes;
    if (o.svg) status = write_svg(o.svg, &sp);
    if (status == 0) {
      write_spectrum(stdout, &sp, o.format);
      if (o.demo && o.format == FORMAT_TABLE)
        printf("\nYour own samples: " PROGRAM " FILE, or - for standard input; see --help.\n");
      if (fflush(stdout) != 0 || ferror(stdout)) status = fail("write error on standard output");
    }
  }
  free(outputs);
  free(s.values);
  return status;
}
