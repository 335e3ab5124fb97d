/*
 * A decimal number read as C's strtod reads it in the "C" locale, bit for
 * bit, faster where the digits allow; see parse_number.c for why the fast
 * path gives strtod's double.
 */
#ifndef FOURIER_CLI_PARSE_NUMBER_H
#define FOURIER_CLI_PARSE_NUMBER_H

#include <stddef.h>

enum parsed_number {
  NUMBER_READ,     /* *value is the number */
  NUMBER_OVERFLOW, /* too large for a double: *value is +-HUGE_VAL, as strtod gives it */
  NUMBER_NONE      /* the text is not one number as strtod reads it (or is empty) */
};

/* Reads text[0 .. length) as strtod does: NUMBER_READ or NUMBER_OVERFLOW when
   strtod converts exactly those bytes, with strtod's double in *value
   (underflow to a subnormal or zero is NUMBER_READ, as strtod's result is
   the number rounded). text[length] must be a NUL or a blank (' ', '\t',
   '\r', '\v', '\f'): a byte that cannot continue a number. */
enum parsed_number parse_number(const char* text, size_t length, double* value);

/* parse_number's own path alone (for its tests): 1 with *value, or 0 where
   it leaves the text to strtod. It settles every text of its form (at
   most 19 significant digits, a decimal exponent within +-27, not zero). */
int parse_number_fast(const char* text, size_t length, double* value);

#endif
