/*
 * What one field holds: a sample, a missing value, or text.
 *
 *   - A number as C's strtod reads it in the "C" locale: 2, -0.5, 1e-3,
 *     0x1.8p+1, inf, nan; blanks around it are allowed.
 *   - With decimal commas (an option), ',' is the decimal mark instead of '.',
 *     and '.' may separate thousands before it: "1,5" and "1.234,5" are
 *     1.5 and 1234.5. A '.' anywhere else is refused, not guessed at.
 *   - Missing: an empty field, NA, N/A, #N/A, ?, - and null (in any case):
 *     what R, pandas, Excel and people write for a value that is not there.
 */
#ifndef FOURIER_CLI_FIELD_VALUE_H
#define FOURIER_CLI_FIELD_VALUE_H

#include <stddef.h>

enum field_value {
  VALUE_NUMBER,
  VALUE_OUT_OF_RANGE,  /* a number too large for a double */
  VALUE_DECIMAL_COMMA, /* a number with a decimal comma, not asked for */
  VALUE_DECIMAL_POINT, /* a '.' where decimal commas make ',' the mark */
  VALUE_EMPTY,         /* missing: nothing in the field */
  VALUE_MISSING,       /* missing: NA, ? and the like */
  VALUE_TEXT
};

/* Reads a field of length bytes (NUL-terminated). *value is set for
   VALUE_NUMBER (and to the overflowed value for VALUE_OUT_OF_RANGE). */
enum field_value read_field(const char* text, size_t length, int decimal_comma, double* value);

/* Whether such a field is a number of some spelling. */
int is_number_like(enum field_value kind);

#endif
