/*
 * The samples of a run, read from a file of delimited text.
 *
 *   - Lines hold fields (fields.h): one separator for the file, from the
 *     first line with more than one field, or given; quotes per RFC 4180.
 *   - The first line with fields is a header when none of its fields is a
 *     number or a missing value (field_value.h) and one is a name: a header
 *     may leave a name empty, as pandas does for its index column. A column
 *     is chosen by its number from 1 or by its name as the header writes it
 *     (quotes removed, spaces kept).
 *   - In a file with a header every data line has the header's number of
 *     fields, or every one of them one more: row names first, which the
 *     header does not name (R's write.table, white space or tab separated).
 *     A blank line between data lines is a missing row. With a column
 *     chosen and no header, every data line has the first one's.
 *   - With no column chosen every field is a sample, in reading order ("1 2
 *     3 4" lines); a header of several columns then asks for one.
 *   - A missing value is an error: the samples are equally spaced in time,
 *     and leaving one out would shift the rest. nan and inf are samples, as
 *     fourier() defines them, with one warning on stderr at the first.
 *
 * Every error is one line naming the input and the line.
 */
#ifndef FOURIER_CLI_READ_SAMPLES_H
#define FOURIER_CLI_READ_SAMPLES_H

#include <stddef.h>

struct samples {
  double* values;
  size_t count, capacity;
};

/* Appends one sample, growing the array. Returns NULL, or what went wrong:
   fourier() counts samples in an int32_t. */
const char* append_sample(struct samples* s, double value);

/* How to read an input. */
struct read_rules {
  const char* column; /* NULL, a column number from 1, or a header name */
  char separator;     /* 0: found from the file; '\t', ';', ',' or WHITE_SPACE */
  int decimal_comma;  /* ',' is the decimal mark */
};

enum reading_progress_rule { PROGRESS_NEVER, PROGRESS_WHEN_LARGE, PROGRESS_ALWAYS };

/* Reads samples from path ("-": standard input), naming it in messages as
   name. Returns 0, or the exit status after one line on stderr says what is
   wrong and where. */
int read_samples(const char* path, const char* name, const struct read_rules* rules,
                 enum reading_progress_rule progress, struct samples* s);

#endif
