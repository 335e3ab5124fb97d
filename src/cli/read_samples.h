/*
 * The samples of a run, read from delimited text. docs/cli.md (READING)
 * states every rule; in short:
 *
 *   - Lines hold fields (fields.h): one separator for the file, found
 *     from its first lines or given; quotes per RFC 4180; '#' comments,
 *     but Excel's error values are missing values wherever they stand.
 *   - A header is detected (a line of names above lines of numbers; a
 *     header of numbers where an empty first field stands above index
 *     values, as pandas writes) or given by --header / --no-header; a line
 *     that could be either is refused, naming both options.
 *   - A file of several fields a line is a table: one column is chosen, by
 *     number or by name (an ambiguous choice is refused, "#N" and "name:X"
 *     say which), or every field is a sample in reading order when the
 *     rules ask for it (--all-fields).
 *   - Every data line has the first one's number of fields; a header one
 *     name short of it names the columns after R's row names.
 *   - A missing value (an empty field, NA, #N/A, a blank line between data
 *     lines) is an error: the samples are equally spaced in time, and
 *     leaving one out would shift the rest. nan and inf are samples, as
 *     fourier() defines them, with one warning at the first.
 *
 * Every error is one line naming the input and the line, saying what was
 * found and what resolves it. The reading from bytes is plain C (no
 * system calls), so that it compiles for WebAssembly too.
 */
#ifndef FOURIER_CLI_READ_SAMPLES_H
#define FOURIER_CLI_READ_SAMPLES_H

#include <stddef.h>

#include "diagnostics.h" /* struct message_sink */
#include "fields.h"      /* struct fields */

struct samples {
  double* values;
  size_t count, capacity;
};

/* Appends one sample, growing the array. Returns NULL, or what went wrong:
   fourier() counts samples in an int32_t. */
const char* append_sample(struct samples* s, double value);

/* No separator of thousands, said so: under decimal commas "1,475" is then
   1.475 without a doubt. */
#define THOUSANDS_NONE 'n'

enum header_rule { HEADER_DETECT, HEADER_YES, HEADER_NO };

/* How to read an input. All zero: every rule detects. */
struct read_rules {
  /* NULL, or the column: a number from 1, a header name, "#N" (always a
     number) or "name:X" (always the name X). */
  const char* column;
  char separator;          /* 0: found from the file; '\t', ';', ',' or WHITE_SPACE */
  int decimal_comma;       /* ',' is the decimal mark */
  char thousands;          /* 0, what parts thousands (',' '.' '\'' ' '), or THOUSANDS_NONE */
  enum header_rule header; /* whether the first line is a header */
  int all_fields;          /* every field a sample, line by line, left to right */
  /* Where the error line (and a warning) goes; NULL: stderr, after the
     tool's name, as diagnostics.h prints. */
  const struct message_sink* sink;
  /* NULL, or told the columns once the header is decided: the header's
     names (NULL for a file without one) and the fields of the line that
     decided it. The page offers its column choices from this. */
  void (*on_columns)(void* context, const struct fields* header, size_t fields);
  void* columns_context;
};

/* Reads samples from size bytes, naming the input name in messages.
   Returns 0, or the exit status after one line through rules->sink says
   what is wrong and where. s gets the samples (free s->values after). */
int read_samples_from_bytes(const unsigned char* bytes, size_t size, const char* name,
                            const struct read_rules* rules, struct samples* s);

enum reading_progress_rule { PROGRESS_NEVER, PROGRESS_WHEN_LARGE, PROGRESS_ALWAYS };

/* Reads samples from path ("-": standard input) by the same rules, naming
   it in messages as name, with progress on stderr as asked. */
int read_samples(const char* path, const char* name, const struct read_rules* rules,
                 enum reading_progress_rule progress, struct samples* s);

#endif
