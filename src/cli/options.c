/*
 * The command line; see options.h. A usage error ends the run with status 2
 * before any input is read.
 */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200112L
#define _FILE_OFFSET_BITS 64
#endif
#include "options.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fourier.h>

#include "diagnostics.h"
#include "fields.h"
#include "jobs.h"
#include "paths.h"
#include "spectrum.h"

/* The help, in parts around the numbers and names defined elsewhere. */
static const char usage_input[] =
    "Usage: " PROGRAM
    " [OPTIONS] [FILE | -]\n"
    "Analyses a signal with fourier() and writes, for harmonics 1 to COUNT (or a\n"
    "band of them), the sine and cosine coefficients and the amplitude.\n"
    "\n"
    "Input (FILE, or - or nothing for standard input): delimited text as CSV\n"
    "readers take it, in UTF-8 or UTF-16 with a byte order mark; docs/cli.md\n"
    "(READING) has every rule.\n"
    "  Fields are separated by tabs, semicolons or commas (the first of these\n"
    "  on the first line of several fields), else by white space; \"quoted\"\n"
    "  fields may hold any of these, and \"\" is a quote. '#' starts a comment,\n"
    "  but Excel's errors (#N/A, #DIV/0!, ...) are missing values. A first line\n"
    "  of names above numbers is a header. A file of several fields a line is\n"
    "  a table: choose a column. Samples are numbers as C's strtod reads them\n"
    "  (2, -0.5, 1e-3, 0x1.8p+1, inf, nan); a missing value (an empty field,\n"
    "  NA, N/A, #N/A, ?, -, null, a blank line between data lines) is an\n"
    "  error, as the samples are equally spaced.\n"
    "  -c, --column COLUMN     the samples are this column: a number from 1 or\n"
    "                          a name from the header; '#N' is always column\n"
    "                          number N, 'name:TEXT' always the name TEXT\n"
    "  --all-fields            every field is a sample, line by line, left to\n"
    "                          right (samples written several to a line)\n"
    "  --header, --no-header   the first line is (is not) a header\n"
    "  --separator SEP         split at SEP: , ; tab or space (runs of white\n"
    "                          space) instead of finding it\n"
    "  --decimal-comma         ',' is the decimal mark (1,5 is 1.5), and '.' may\n"
    "                          group thousands before it (1.234,5)\n"
    "  --thousands SEP         SEP parts thousands: , . ' space, or none\n"
    "  --demo                  analyse a built-in signal instead: one period of a\n"
    "                          square wave plus a little noise, 256 samples\n"
    "  --                      the end of the options: what follows is the FILE\n"
    "\n"
    "Analysis:\n";
/* Then: -n with MAX_HARMONICS, DEFAULT_TERMS_PER_JOB. */
static const char usage_analysis[] =
    "  -n, --harmonics COUNT   harmonics 1 to COUNT, at most %ld; the call is\n"
    "                          fourier(..., harmonic_limit = COUNT + 1). Default:\n"
    "                          every harmonic below N/2 (at least 1); for long\n"
    "                          inputs as many as keep N x COUNT near %s terms a\n"
    "                          job, and at least %d\n"
    "  -n, --harmonics A-B     harmonics A to B only (A- from A on, as many as\n"
    "                          the default; -B is 1 to B): fourier_range(...,\n"
    "                          first_harmonic = A, harmonic_limit = B + 1), the\n"
    "                          same doubles as the whole analysis\n"
    "  --frequencies F1-F2     with --interval: the harmonics whose frequency f\n"
    "                          lies in F1 <= f <= F2, in cycles per unit of the\n"
    "                          interval (F1- and -F2 leave an end open); the\n"
    "                          output's header names the band\n"
    "  -j, --jobs N            the analysis on N threads at most (default: the\n"
    "                          cores the process may use, here %d), the same\n"
    "                          doubles for every N\n"
    "  --detrend MODE          none (default: the samples as given), mean (the\n"
    "                          mean taken out first) or linear (the least-squares\n"
    "                          line taken out). The factor 6.28 makes a constant\n"
    "                          leak into every harmonic, more into higher ones\n"
    "\n"
    "Output:\n"
    "  --top K                 only the K largest amplitudes, the largest first\n"
    "  --interval DT           the time between two samples, in your unit (a\n"
    "                          number or a quotient such as 1/12): adds each\n"
    "                          harmonic's frequency and period\n";
/* Then the formats, one a line. */
static const char usage_output[] =
    "                          (csv and json numbers read back exactly too)\n"
    "  --svg FILE              also draw the amplitudes into FILE, an SVG picture;\n"
    "                          with - draw it on standard output instead of the text.\n"
    "                          With --interval its axis is the frequency\n"
    "  --log                   the picture's amplitudes on a logarithmic axis\n"
    "  --progress              show on stderr the term count, how far the analysis\n"
    "                          is and how long the rest will take, and the time it\n"
    "                          took (by default from 10^9 terms on, when stderr is\n"
    "                          a terminal); and how far the reading is (by default\n"
    "                          from 64 MiB on, on a terminal)\n"
    "  -h, --help              show this help and exit\n"
    "  --version               show the version and exit\n"
    "\n"
    "Harmonic i is i times 6.28 radians over the whole signal (the library's\n"
    "factor is 6.28, not 2 pi); the coefficients are scaled by 2 / N for N\n"
    "samples. With --interval DT its frequency is i x 6.28 / (2 pi x N x DT)\n"
    "cycles per unit, and its period 2 pi x N x DT / (i x 6.28); without, the\n"
    "table gives the periods in samples. Harmonics at or above N/2 are aliases:\n"
    "the samples are too coarse to tell them from lower ones. The work is\n"
    "N x COUNT terms.\n"
    "\n"
    "Exit status: 0 done, 1 an input or output failed, 2 a usage error.\n";

/* What the formats write, in the order of format_names. */
static const char csv_help[] =
    "harmonic,sine,cosine,amplitude,alias\n"
    "                                 (with frequency,period before alias)";
static const char* const format_help[FORMAT_COUNT] = {
    "(default) for reading, with a bar per amplitude", csv_help,
    "an object: the source, a list of harmonics", "the bits, as C99 hexadecimal floating point"};

static void print_usage(FILE* out) {
  char budget[32];
  int i;
  fputs(usage_input, out);
  fprintf(out, usage_analysis, MAX_HARMONICS, format_terms(budget, DEFAULT_TERMS_PER_JOB),
          DEFAULT_AT_LEAST, available_cores());
  for (i = 0; i < FORMAT_COUNT; ++i)
    fprintf(out, "  %-24s%-6s %s\n", i == 0 ? "-f, --format FORMAT" : "", format_names[i],
            format_help[i]);
  fputs(usage_output, out);
}

/* Reads a harmonic number: a decimal integer from 1 to MAX_HARMONICS, up to
 *end (NULL: the whole text). Returns NULL, or why the text is not one. */
static const char* parse_harmonic(const char* text, const char** end, long* harmonic) {
  static char too_large[48];
  char* stop;
  long value;
  if (*text < '0' || *text > '9') return "is not a positive integer";
  value = strtol(text, &stop, 10); /* overflow gives LONG_MAX */
  if (end ? *stop != '-' : *stop != '\0') return "is not a positive integer";
  if (end) *end = stop;
  if (value < 1) return "is not a positive integer";
  if (value > MAX_HARMONICS) {
    sprintf(too_large, "is too large (at most %ld)", MAX_HARMONICS);
    return too_large;
  }
  *harmonic = value;
  return NULL;
}

/* A count (--top). */
static const char* parse_count(const char* text, long* count) {
  return parse_harmonic(text, NULL, count);
}

/* --harmonics: COUNT, A-B, A- or -B. Returns 0 or the exit status. */
static int parse_harmonics(const char* text, struct options* o) {
  const char* dash = strchr(text, '-');
  const char* error;
  if (!dash) {
    o->first = 1;
    if ((error = parse_harmonic(text, NULL, &o->last)) != NULL)
      return fail_usage("harmonic count '%s' %s", text, error);
    return 0;
  }
  o->first = 1;
  o->last = 0;
  if (dash != text && (error = parse_harmonic(text, &dash, &o->first)) != NULL)
    return fail_usage("harmonics '%s': A of A-B %s", text, error);
  if (dash[1] == '\0' && dash == text) return fail_usage("harmonics '-': give A-B, A- or -B");
  if (dash[1] != '\0' && (error = parse_harmonic(dash + 1, NULL, &o->last)) != NULL)
    return fail_usage("harmonics '%s': B of A-B %s", text, error);
  if (o->last && o->last < o->first) return fail_usage("harmonics '%s': B is below A", text);
  return 0;
}

/* A frequency: a finite number from 0, as strtod reads it, up to the
   first '-' after its first character (the minus of an exponent is part of
   the number) or the end. Returns the character after it, or NULL. */
static const char* parse_frequency(const char* text, double* value) {
  char* end;
  if (*text == '-' || *text == '+' || *text == '\0') return NULL;
  *value = strtod(text, &end);
  if (end == text || !is_finite(*value) || *value < 0) return NULL;
  return end;
}

/* --frequencies: F1-F2, F1- or -F2. Returns 0 or the exit status. */
static int parse_frequencies(const char* text, struct options* o) {
  const char* at = text;
  o->by_frequency = 1;
  o->low_given = *at != '-';
  if (o->low_given && ((at = parse_frequency(at, &o->low)) == NULL || *at != '-')) at = NULL;
  if (at) {
    ++at;
    o->high_given = *at != '\0';
    if (o->high_given && ((at = parse_frequency(at, &o->high)) == NULL || *at != '\0')) at = NULL;
  }
  if (!at || (!o->low_given && !o->high_given))
    return fail_usage("frequencies '%s' are not a band F1-F2 (or F1-, -F2) of numbers from 0",
                      text);
  if (o->low_given && o->high_given && o->high < o->low)
    return fail_usage("frequencies '%s': F2 is below F1", text);
  return 0;
}

static int parse_jobs(const char* text, int* jobs) {
  char* end;
  const long value = strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1)
    return fail_usage("--jobs '%s' is not a positive integer", text);
  if (value > MAX_JOBS) return fail_usage("--jobs '%s' is too large (at most %d)", text, MAX_JOBS);
  *jobs = (int)value;
  return 0;
}

static int parse_detrend(const char* text, int* mode) {
  static const char* const names[] = {"none", "mean", "linear"};
  static const int modes[] = {FOURIER_DETREND_NONE, FOURIER_DETREND_MEAN, FOURIER_DETREND_LINEAR};
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
    if (strcmp(text, names[i]) == 0) {
      *mode = modes[i];
      return 0;
    }
  }
  return fail_usage("--detrend '%s' is not one of none, mean, linear", text);
}

/* A positive finite number as strtod reads it. */
static int parse_positive(const char* text, const char* end_wanted, double* value) {
  char* end;
  *value = strtod(text, &end);
  return end != text && end == end_wanted && is_finite(*value) && *value > 0;
}

/* The interval: a number, or a quotient A/B of two, rounded once. */
static int parse_interval(const char* text, double* interval) {
  const char* slash = strchr(text, '/');
  double over;
  if (!slash) return parse_positive(text, text + strlen(text), interval);
  if (!parse_positive(text, slash, interval) ||
      !parse_positive(slash + 1, slash + 1 + strlen(slash + 1), &over))
    return 0;
  *interval /= over;
  return is_finite(*interval) && *interval > 0;
}

/* A column is a name, a number, or '#' and a number from 1. */
static int is_valid_column(const char* column) {
  char* end;
  if (*column == '\0') return 0;
  if (column[0] != '#') return 1;
  return strtol(column + 1, &end, 10) >= 1 && isdigit((unsigned char)column[1]) && *end == '\0';
}

static int parse_thousands(const char* text, char* thousands) {
  if (strcmp(text, ",") == 0 || strcmp(text, ".") == 0 || strcmp(text, "'") == 0 ||
      strcmp(text, " ") == 0)
    *thousands = text[0];
  else if (strcmp(text, "space") == 0)
    *thousands = ' ';
  else if (strcmp(text, "none") == 0)
    *thousands = THOUSANDS_NONE;
  else
    return 0;
  return 1;
}

static int parse_separator(const char* text, char* separator) {
  if (strcmp(text, ",") == 0 || strcmp(text, ";") == 0 || strcmp(text, "\t") == 0)
    *separator = text[0];
  else if (strcmp(text, "tab") == 0)
    *separator = '\t';
  else if (strcmp(text, "space") == 0)
    *separator = WHITE_SPACE;
  else
    return 0;
  return 1;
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
      fail_usage("option '%s' needs a value (try --help)", arg);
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

/* Whether two paths name one file: the same text, or (where the system
   tells) the same file under two names. */
static int is_same_file(const char* a, const char* b) {
#if !defined(_WIN32)
  struct stat sa, sb;
  if (stat(a, &sa) == 0 && stat(b, &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
  return strcmp(a, b) == 0;
}

/* Writes --help or --version on stdout: 0, or 1 when it could not. */
static int print_and_exit(const char* text) {
  errno = 0;
  if (text)
    fputs(text, stdout);
  else
    print_usage(stdout);
  return finish_output(stdout, "standard output");
}

/* The path of the input; one at most. */
static int take_path(struct options* o, const char* arg) {
  if (o->path) return fail_usage("more than one input: '%s' and '%s' (try --help)", o->path, arg);
  o->path = arg;
  return 0;
}

/* The options that need one another or exclude one another. */
static int check_together(const struct options* o, int format_given, int harmonics_given) {
  if (o->demo && o->path)
    return fail_usage("--demo and an input '%s': choose one (try --help)", o->path);
  if (o->demo && (o->read.column || o->read.separator || o->read.decimal_comma ||
                  o->read.thousands || o->read.header || o->read.all_fields))
    return fail_usage(
        "the reading options (--column, --all-fields, --header, --separator, "
        "--decimal-comma, --thousands) apply to an input, not to --demo");
  if (o->read.column && o->read.all_fields)
    return fail_usage("--column and --all-fields: one column, or every field; choose one");
  if (o->read.thousands == ',' && o->read.decimal_comma)
    return fail_usage(
        "--thousands , and --decimal-comma: ',' would part thousands and be the decimal mark");
  if (o->read.thousands == '.' && !o->read.decimal_comma)
    return fail_usage("--thousands . needs --decimal-comma: without it '.' is the decimal mark");
  if (o->svg && strcmp(o->svg, "-") != 0 && (!o->path || strcmp(o->path, "-") == 0) && !o->demo &&
      is_standard_input(o->svg))
    return fail_usage(
        "--svg '%s' is standard input, which is read: choose another file for the "
        "picture",
        o->svg);
  if (o->svg && strcmp(o->svg, "-") == 0 && format_given)
    return fail_usage("--svg - writes the picture on standard output: no room for --format too");
  if (o->svg && strcmp(o->svg, "-") != 0 && o->path && strcmp(o->path, "-") != 0 &&
      is_same_file(o->svg, o->path))
    return fail_usage("--svg '%s' is the input: choose another file for the picture", o->svg);
  if (o->by_frequency && !(o->interval > 0))
    return fail_usage("--frequencies needs --interval: the frequencies are in its unit");
  if (o->by_frequency && harmonics_given)
    return fail_usage("--harmonics and --frequencies both choose the harmonics: give one");
  if (o->scale == SCALE_LOG && !o->svg)
    return fail_usage("--log draws the picture's amplitudes: give --svg FILE too");
  return -1;
}

int parse_options(int argc, char** argv, struct options* o) {
  int i, format_given = 0, harmonics_given = 0, status;
  o->detrend = DETREND_DEFAULT;
  for (i = 1; i < argc; ++i) {
    const char *arg = argv[i], *value = NULL, *error;
    int got;
    status = 0;
    if (strcmp(arg, "--") == 0) {
      while (++i < argc && status == 0) status = take_path(o, argv[i]);
    } else if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
      return print_and_exit(NULL);
    } else if (strcmp(arg, "--version") == 0) {
      return print_and_exit(PROGRAM " " FOURIER_VERSION "\n");
    } else if (strcmp(arg, "--demo") == 0) {
      o->demo = 1;
    } else if (strcmp(arg, "--progress") == 0) {
      o->progress = 1;
    } else if (strcmp(arg, "--log") == 0) {
      o->scale = SCALE_LOG;
    } else if (strcmp(arg, "--decimal-comma") == 0) {
      o->read.decimal_comma = 1;
    } else if (strcmp(arg, "--all-fields") == 0) {
      o->read.all_fields = 1;
    } else if (strcmp(arg, "--header") == 0 || strcmp(arg, "--no-header") == 0) {
      const enum header_rule rule = arg[2] == 'h' ? HEADER_YES : HEADER_NO;
      if (o->read.header != HEADER_DETECT && o->read.header != rule)
        return fail_usage("--header and --no-header: choose one");
      o->read.header = rule;
    } else if ((got = option_value(argc, argv, &i, NULL, "--thousands", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      if (!parse_thousands(value, &o->read.thousands))
        return fail_usage("thousands separator '%s' is not one of , . ' space none", value);
    } else if ((got = option_value(argc, argv, &i, "-n", "--harmonics", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      status = parse_harmonics(value, o);
      harmonics_given = 1;
    } else if ((got = option_value(argc, argv, &i, NULL, "--frequencies", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      status = parse_frequencies(value, o);
    } else if ((got = option_value(argc, argv, &i, "-j", "--jobs", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      status = parse_jobs(value, &o->jobs);
    } else if ((got = option_value(argc, argv, &i, NULL, "--detrend", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      status = parse_detrend(value, &o->detrend);
    } else if ((got = option_value(argc, argv, &i, NULL, "--top", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      if ((error = parse_count(value, &o->top)) != NULL)
        return fail_usage("--top '%s' %s", value, error);
    } else if ((got = option_value(argc, argv, &i, NULL, "--interval", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      if (!parse_interval(value, &o->interval))
        return fail_usage("interval '%s' is not a positive number (or quotient such as 1/12)",
                          value);
    } else if ((got = option_value(argc, argv, &i, "-c", "--column", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      if (!is_valid_column(value))
        return fail_usage("column '%s' is neither a name, a number, nor '#' and a number from 1",
                          value);
      o->read.column = value;
    } else if ((got = option_value(argc, argv, &i, NULL, "--separator", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      if (!parse_separator(value, &o->read.separator))
        return fail_usage("separator '%s' is not one of , ; tab space", value);
    } else if ((got = option_value(argc, argv, &i, "-f", "--format", &value)) != 0) {
      char names[64];
      if (got < 0) return EXIT_USAGE_ERROR;
      if (!parse_format(value, &o->format))
        return fail_usage("format '%s' is not one of %s", value, list_formats(names));
      format_given = 1;
    } else if ((got = option_value(argc, argv, &i, NULL, "--svg", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      if (*value == '\0') return fail_usage("option '--svg' needs a file name");
      o->svg = value;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return fail_usage("unknown option '%s' (try --help)", arg);
    } else {
      status = take_path(o, arg);
    }
    if (status != 0) return status;
  }
  return check_together(o, format_given, harmonics_given);
}
