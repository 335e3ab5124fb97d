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

#include "diagnostics.h"
#include "fields.h"
#include "paths.h"
#include "spectrum.h"

#define MAX_HARMONICS_TEXT "1000000"

static const char usage[] =
    "Usage: " PROGRAM
    " [OPTIONS] [FILE | -]\n"
    "Analyses a signal with fourier() and writes, for harmonics 1 to COUNT, the\n"
    "sine and cosine coefficients and the amplitude.\n"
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
    "\n"
    "Output:\n"
    "  -n, --harmonics COUNT   harmonics 1 to COUNT, at most " MAX_HARMONICS_TEXT
    "; the call is\n"
    "                          fourier(..., harmonic_limit = COUNT + 1). Default:\n"
    "                          every harmonic below N/2 (at least 1); for long\n"
    "                          inputs as many as keep N x COUNT near 5e7 terms,\n"
    "                          and at least 12\n"
    "  --top K                 only the K largest amplitudes, the largest first\n"
    "  --interval DT           the time between two samples, in your unit (a\n"
    "                          number or a quotient such as 1/12): adds each\n"
    "                          harmonic's frequency and period\n"
    "  -f, --format FORMAT     table (default): for reading, with a bar per amplitude\n"
    "                          csv:   harmonic,sine,cosine,amplitude,alias\n"
    "                                 (with frequency,period before alias)\n"
    "                          json:  an object with the source and a list of harmonics\n"
    "                          exact: the bits, as C99 hexadecimal floating point\n"
    "                          (csv and json numbers read back exactly too)\n"
    "  --svg FILE              also draw the amplitudes into FILE, an SVG picture;\n"
    "                          with - draw it on standard output instead of the text\n"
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

/* Reads a count: a decimal integer from 1 to MAX_HARMONICS. Returns NULL,
   or why the text is not one. */
static const char* parse_count(const char* text, long* count) {
  char* end;
  long value = strtol(text, &end, 10); /* overflow gives LONG_MIN or LONG_MAX */
  if (end == text || *end != '\0' || value < 1) return "is not a positive integer";
  if (value > MAX_HARMONICS) return "is too large (at most " MAX_HARMONICS_TEXT ")";
  *count = value;
  return NULL;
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

/* Writes text on stdout for --help and --version: 0, or 1 when it could not. */
static int print_and_exit(const char* text) {
  errno = 0;
  fputs(text, stdout);
  return finish_output(stdout, "standard output");
}

int parse_options(int argc, char** argv, struct options* o) {
  int i, format_given = 0;
  for (i = 1; i < argc; ++i) {
    const char *arg = argv[i], *value = NULL, *error;
    int got;
    if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
      return print_and_exit(usage);
    } else if (strcmp(arg, "--version") == 0) {
      return print_and_exit(PROGRAM " " FOURIER_VERSION "\n");
    } else if (strcmp(arg, "--demo") == 0) {
      o->demo = 1;
    } else if (strcmp(arg, "--progress") == 0) {
      o->progress = 1;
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
      if ((error = parse_count(value, &o->harmonics)) != NULL)
        return fail_usage("harmonic count '%s' %s", value, error);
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
      if (got < 0) return EXIT_USAGE_ERROR;
      if (!parse_format(value, &o->format))
        return fail_usage("format '%s' is not one of table, csv, json, exact", value);
      format_given = 1;
    } else if ((got = option_value(argc, argv, &i, NULL, "--svg", &value)) != 0) {
      if (got < 0) return EXIT_USAGE_ERROR;
      if (*value == '\0') return fail_usage("option '--svg' needs a file name");
      o->svg = value;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return fail_usage("unknown option '%s' (try --help)", arg);
    } else if (o->path) {
      return fail_usage("more than one input: '%s' and '%s' (try --help)", o->path, arg);
    } else {
      o->path = arg;
    }
  }
  if (o->demo && o->path)
    return fail_usage("--demo and an input '%s': choose one (try --help)", o->path);
  if (o->demo && (o->read.column || o->read.separator || o->read.decimal_comma ||
                  o->read.thousands || o->read.header || o->read.all_fields))
    return fail_usage("--column, --separator and --decimal-comma apply to an input, not to --demo");
  if (o->read.column && o->read.all_fields)
    return fail_usage("--column and --all-fields: one column, or every field; choose one");
  if (o->read.thousands == ',' && o->read.decimal_comma)
    return fail_usage("--thousands , and --decimal-comma: ',' cannot be both");
  if (o->read.thousands == '.' && !o->read.decimal_comma)
    return fail_usage("--thousands . needs --decimal-comma: '.' cannot be both");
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
  return -1;
}
