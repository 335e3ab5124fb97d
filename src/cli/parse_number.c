/*
 * Decimal text to the double strtod gives; see parse_number.h.
 *
 * Algorithm (Clinger's fast path, then strtod):
 *
 *  1. Decimal form. The text must be, in full, [+-] digits [. digits]
 *     [(e|E) [+-] digits], with a digit before or after the point. Its
 *     digits, leading zeros left out, make an integer W of at most 19 digits
 *     (W < 10^19 < 2^64: exact in a uint64_t) and the number is
 *     +-W * 10^E, with E the exponent less the count of digits after the
 *     point. Anything else (more digits, inf, nan, hex floats, a blank in
 *     front) goes to step 3 unread.
 *  2. Fast path, when W <= 2^53 and |E| <= 22. W is then a double exactly
 *     (every integer up to 2^53 is one), and so is 10^|E| = 2^|E| * 5^|E|,
 *     since 5^22 < 2^53 (the table below holds 10^0 ... 10^22, each exact).
 *     The number is W * 10^E for E >= 0 and W / 10^-E for E < 0: one
 *     operation on two exact operands, which IEEE 754 rounds once, to
 *     nearest with ties to even: the correctly rounded value of the
 *     decimal, which is what strtod returns in that rounding mode (glibc's
 *     and MinGW-w64's strtod are correctly rounded; the tool never changes
 *     the rounding mode). The result lies between 10^-22 and 2^53 * 10^22,
 *     never subnormal and never overflowing, so strtod sets no ERANGE
 *     either. The sign is applied last, exactly: -0 stays -0, as strtod
 *     gives it.
 *  3. Otherwise strtod reads the text, in the "C" locale that the tool
 *     never leaves; the number must end at text + length.
 *
 * Step 2 holds only when each operation is rounded to double once: SSE2 on
 * x86 (32-bit builds pass -msse2 -mfpmath=sse, checked below; x87's wider
 * registers would round twice), and every other target's native double
 * arithmetic, with no contraction to worry about in a single operation.
 * W is converted through int64_t: below 2^53 every conversion is exact,
 * including 32-bit x86's, which goes through the x87 fild instruction.
 */
#include "parse_number.h"

#include <errno.h>
#include <float.h>
#include <math.h> /* HUGE_VAL */
#include <stdint.h>
#include <stdlib.h>

#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "32-bit x86 builds need -msse2 -mfpmath=sse: x87 arithmetic would round twice"
#endif
#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
#error "double operations must round to double (FLT_EVAL_METHOD 0)"
#endif

/* 10^0 ... 10^22: each exact in a double, 5^22 < 2^53. */
static const double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
#define LARGEST_EXACT_POWER 22

/* The digits that fit a uint64_t, and the largest integer of which every
   smaller one is a double. */
#define MOST_DIGITS 19
#define LARGEST_EXACT_INTEGER (UINT64_C(1) << 53)

/* An exponent beyond any fast path; larger written exponents stop growing
   here, and strtod reads them. */
#define EXPONENT_CAP 100000

static int is_digit(char c) { return (unsigned char)(c - '0') < 10; }

/* Step 2, or 0 when the text is not of the fast path's form. */
static int parse_fast(const char* text, size_t length, double* value) {
  const char *p = text, *const end = text + length;
  uint64_t w = 0;
  int digits = 0, exponent = 0, negative = 0, mantissa = 0, written = 0, written_negative = 0;
  double x;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  for (; p < end && is_digit(*p); ++p) {
    mantissa = 1;
    if (w == 0 && *p == '0') continue;
    if (++digits > MOST_DIGITS) return 0;
    w = 10 * w + (uint64_t)(*p - '0');
  }
  if (p < end && *p == '.') {
    for (++p; p < end && is_digit(*p); ++p) {
      mantissa = 1;
      --exponent;
      if (w == 0 && *p == '0') {
        if (exponent < -LARGEST_EXACT_POWER) return 0;
        continue;
      }
      if (++digits > MOST_DIGITS) return 0;
      w = 10 * w + (uint64_t)(*p - '0');
    }
  }
  if (!mantissa) return 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) written_negative = *p++ == '-';
    if (p == end || !is_digit(*p)) return 0;
    for (; p < end && is_digit(*p); ++p)
      if (written < EXPONENT_CAP) written = 10 * written + (*p - '0');
    exponent += written_negative ? -written : written;
  }
  if (p != end || w > LARGEST_EXACT_INTEGER || exponent < -LARGEST_EXACT_POWER ||
      exponent > LARGEST_EXACT_POWER)
    return 0;
  x = (double)(int64_t)w;
  x = exponent < 0 ? x / powers_of_ten[-exponent] : x * powers_of_ten[exponent];
  *value = negative ? -x : x;
  return 1;
}

enum parsed_number parse_number(const char* text, size_t length, double* value) {
  char* end;
  if (length == 0) return NUMBER_NONE;
  if (parse_fast(text, length, value)) return NUMBER_READ;
  errno = 0;
  *value = strtod(text, &end);
  if (end != text + length) return NUMBER_NONE;
  if (errno == ERANGE && (*value == HUGE_VAL || *value == -HUGE_VAL)) return NUMBER_OVERFLOW;
  return NUMBER_READ;
}
