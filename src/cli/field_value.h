/*
 * What one field holds: a sample, a missing value, or text.
 *
 *   - A number as C's strtod reads it in the "C" locale: 2, -0.5, 1e-3,
 *     0x1.8p+1, inf, nan; blanks around it are allowed.
 *   - With decimal commas (an option), ',' is the decimal mark instead of '.',
 *     and '.' may separate thousands before it: "1,5" and "1.234,5" are
 *     1.5 and 1234.5. A '.' anywhere else is refused, not guessed at.
 *   - With a thousands separator (an option: ',', '.', '\'' or a space,
 *     the space also as U+00A0 or U+202F), it may part the digits before
 *     the decimal mark in groups of three: "1,475.5", "1'475", "1 475,5".
 *     Without one, a ',' that could part thousands is refused: "1,475" is
 *     1475 or 1.475, and the field says which options read it either way.
 *   - Missing: an empty field, NA, N/A, ?, -, null (in any case), and
 *     Excel's error values #N/A, #DIV/0!, #VALUE!, #REF!, #NAME?, #NUM!,
 *     #NULL!, #SPILL!, #CALC!: what R, pandas, Excel and people write for a
 *     value that is not there.
 *
 * Plain C: no system calls.
 */
#ifndef FOURIER_CLI_FIELD_VALUE_H
#define FOURIER_CLI_FIELD_VALUE_H

#include <stddef.h>

enum field_value {
  VALUE_NUMBER,
  VALUE_OUT_OF_RANGE,    /* a number too large for a double */
  VALUE_DECIMAL_COMMA,   /* a number with a decimal comma, not asked for */
  VALUE_DECIMAL_POINT,   /* a '.' where decimal commas make ',' the mark */
  VALUE_THOUSANDS,       /* digits parted by ',' in thousands, not asked for: 1,475.5 */
  VALUE_COMMA_AMBIGUOUS, /* 1,475: thousands or a decimal comma, neither asked for */
  VALUE_EMPTY,           /* missing: nothing in the field */
  VALUE_MISSING,         /* missing: NA, ?, #N/A and the like */
  VALUE_TEXT
};

/* How numbers are written. */
struct number_format {
  int decimal_comma; /* ',' is the decimal mark */
  char thousands;    /* 0, or the separator of thousands: ',' '.' '\'' ' ' */
  int ungrouped;     /* no separator of thousands, not even '.' before a decimal comma */
};

/* Reads a field of length bytes (NUL-terminated). *value is set for
   VALUE_NUMBER (and to the overflowed value for VALUE_OUT_OF_RANGE). */
enum field_value read_field(const char* text, size_t length, const struct number_format* format,
                            double* value);

/* Whether such a field is a number of some spelling. */
int is_number_like(enum field_value kind);

/* The length of the Excel error value that text starts with, or 0. */
size_t excel_error_length(const char* text, size_t length);

/* Whether a field is one to three digits, a ',' and three digits ("1,475",
   "-12,500"): a decimal comma or a thousands separator alike. */
int is_comma_and_three_digits(const char* text, size_t length);

#endif
