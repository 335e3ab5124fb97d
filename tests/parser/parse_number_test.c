/*
 * parse_number against strtod, bit for bit, on every target the tool is
 * built for (under Wine and qemu too: the fast path's exactness rests on the
 * target's double arithmetic).
 *
 *   1. A table of hard inputs. Where C writes the input as a literal, the
 *      compiler's own conversion (correctly rounded, from the same digits
 *      by stringizing) is a third opinion, so that a strtod that rounds
 *      wrongly cannot hide behind agreement with itself.
 *   2. Several million generated inputs around the fast path's edges: 1 to
 *      24 digits, the point anywhere, exponents from -400 to 400 and most
 *      often near +-22, signs, leading zeros, and the shortest and longer
 *      decimal forms of random doubles of every exponent.
 *
 * Exit status 0 when everything agrees; else the first difference is named.
 */
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "parse_number.h"

static long failures;

/* What strtod makes of the text, as parse_number promises it. */
static enum parsed_number reference(const char* text, size_t length, double* value) {
  char* end;
  if (length == 0) return NUMBER_NONE;
  errno = 0;
  *value = strtod(text, &end);
  if (end != text + length) return NUMBER_NONE;
  if (errno == ERANGE && fabs(*value) == HUGE_VAL) return NUMBER_OVERFLOW;
  return NUMBER_READ;
}

static uint64_t bits(double x) {
  uint64_t b;
  memcpy(&b, &x, sizeof b);
  return b;
}

static const char* const status_names[] = {"read", "overflow", "none"};

/* An input of the fast path's form that it left to strtod. */
static void check_fast(const char* text) {
  double value;
  if (!parse_number_fast(text, strlen(text), &value) && ++failures <= 20)
    fprintf(stderr, "parse_number_test: '%s' is left to strtod\n", text);
}

/* Compares one input (NUL-terminated) with strtod and, given one, with the
   compiler's value. */
static void check(const char* text, const double* literal) {
  const size_t length = strlen(text);
  double got = 0, want = 0;
  const enum parsed_number status = parse_number(text, length, &got);
  const enum parsed_number want_status = reference(text, length, &want);
  const int same = status == want_status && (status == NUMBER_NONE || bits(got) == bits(want));
  if (!same || (literal && (status != NUMBER_READ || bits(got) != bits(*literal)))) {
    if (++failures <= 20)
      fprintf(stderr, "parse_number_test: '%s': %s %a, strtod %s %a%s\n", text,
              status_names[status], got, status_names[want_status], want,
              literal && same ? " (the compiler reads it otherwise)" : "");
  }
}

/* The input as written in C: its text and the compiler's double. */
#define LITERAL(x) \
  { #x, x }

static const struct {
  const char* text;
  double literal;
} literals[] = {
    /* The fast path's own edges: 2^53 and 10^+-22. */
    LITERAL(9007199254740992.),
    LITERAL(9007199254740991e22),
    LITERAL(9007199254740991e-22),
    LITERAL(9007199254740992e-22),
    LITERAL(9007199254740993.),
    LITERAL(9007199254740994e-1),
    LITERAL(1e22),
    LITERAL(1e23),
    LITERAL(1e-22),
    LITERAL(1e-23),
    LITERAL(123456789012345e22),
    LITERAL(123456789012345e-22),
    LITERAL(1234567890123456e-22),
    LITERAL(12345678901234567e-22),
    LITERAL(0.0000000000000000000001),
    LITERAL(0.00000000000000000000001),
    LITERAL(7e-22),
    LITERAL(3e22),
    LITERAL(4.5e21),
    LITERAL(.5e-21),
    LITERAL(18446744073709551615.),
    LITERAL(18446744073709551616.),
    LITERAL(9999999999999999999.),
    LITERAL(10000000000000000000.),
    /* 15, 16 and 17 significant digits. */
    LITERAL(0.1),
    LITERAL(0.2),
    LITERAL(0.3),
    LITERAL(2.2250738585072014e-308),
    LITERAL(1.7976931348623157e308),
    LITERAL(123456789012345.6),
    LITERAL(0.123456789012345),
    LITERAL(0.1234567890123456),
    LITERAL(0.12345678901234567),
    LITERAL(3.141592653589793),
    LITERAL(2.718281828459045235360287),
    LITERAL(6.28),
    LITERAL(-1.5e-3),
    LITERAL(+42.),
    /* Halfway between two doubles, and just beside: 2^53 + 1 and 2^53 + 3
       (ties to even, down and up), 1 + 2^-53 exactly, and 1e23 (the double
       below and the one above it are equally far in 17 digits). */
    LITERAL(9007199254740993.),
    LITERAL(9007199254740995.),
    LITERAL(9007199254740993.0000000001),
    LITERAL(9007199254740992.9999999999),
    LITERAL(1.00000000000000011102230246251565404236316680908203125),
    LITERAL(1.00000000000000011102230246251565404236316680908203124),
    LITERAL(1.00000000000000011102230246251565404236316680908203126),
    LITERAL(1.00000000000000033306690738754696212708950042724609375),
    LITERAL(8.5e-322),
    LITERAL(99999999999999994e6),
    LITERAL(9.999999999999999e22),
    LITERAL(1.0000000000000000000000000000000000000000001),
    LITERAL(2.2250738585072011e-308),
    LITERAL(2.2250738585072012e-308),
    LITERAL(1.7976931348623158e308),
    LITERAL(1.797693134862315807937289714053e308),
    /* Subnormals, the smallest ones and beside their halfway points. */
    LITERAL(4.9406564584124654e-324),
    LITERAL(5e-324),
    LITERAL(2.4703282292062328e-324),
    LITERAL(1e-320),
    LITERAL(2.225073858507201e-308),
    LITERAL(0e999),
    LITERAL(-0e-999),
    /* Zeros, signs and leading zeros. */
    LITERAL(0.),
    LITERAL(-0.),
    LITERAL(+0.),
    LITERAL(.0),
    LITERAL(0000.000),
    LITERAL(-0.0e0),
    LITERAL(007.50),
    LITERAL(0.000000000000000000000000000001),
    LITERAL(000000000000000000001.5),
    LITERAL(1.000000000000000000000000000000),
    LITERAL(100000000000000000000000000000.),
    /* Hex floats, which only strtod reads. */
    LITERAL(0x1.8p+1),
    LITERAL(0x1p-1074),
    LITERAL(-0x1.fffffffffffffp+1023),
    LITERAL(0x.8p1),
    LITERAL(0X1P-1022),
    LITERAL(0x1.00000000000008p0),
    LITERAL(0x1.00000000000018p0),
};

/* Texts that are no number, numbers too large, numbers that underflow to
   zero (a number, not an error: strtod's rounding), and spellings that
   strtod reads and C does not write as literals. */
static const char* const texts[] = {
    "2.4703282292062327e-324",
    "1e-400",
    "-1e-400",
    "2."
    "4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081"
    "7996189898282347722858865463328355177969898199387398005390939063150356595155702263922908583924"
    "491051844359318028499365361525003193704576782492193656236698636584807570236e-324",
    "",
    "+",
    "-",
    ".",
    "e5",
    "1e",
    "1e+",
    "1e-",
    "1.5.3",
    "1,5",
    "--1",
    "+-1",
    "1e5.5",
    "0x",
    "0x1p",
    "1 2",
    " 1",
    "1 ",
    "\t1",
    "x1",
    "1x",
    "1e999",
    "-1e999",
    "1.8e308",
    "-1.8e308",
    "1e309",
    "17976931348623159e292",
    "0x1p1024",
    "inf",
    "-inf",
    "INF",
    "Infinity",
    "+infinity",
    "nan",
    "-nan",
    "NaN",
    "nan(123)",
    "nan()",
    "infin",
    "1d5",
    "1E5",
    "1e0005",
    "1e-0005",
    "1e+22",
    "1e-22",
    "1e2147483648",
    "1e-2147483649",
    "1e99999999999999999999",
    "0.0000000000000000000000000000000000000000000000000000000000000001e64",
    "123456789012345678901234567890e-30",
    "9007199254740993e-22",
    "-9007199254740992e22",
};

/* A small generator, the same numbers on every target. */
static uint64_t state = 0x9E3779B97F4A7C15u;
static uint64_t next(void) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}
static int below(int n) { return (int)(next() % (uint64_t)n); }

/* A decimal of the fast path's form, most often at its edges. */
static void random_decimal(char* text) {
  char* p = text;
  const int digits = 1 + below(24), point = below(digits + 2) - 1;
  int i, exponent;
  if (below(3) == 0) *p++ = below(2) ? '-' : '+';
  for (i = below(4) == 0 ? below(4) : 0; i > 0; --i) *p++ = '0';
  for (i = 0; i < digits; ++i) {
    if (i == point) *p++ = '.';
    *p++ = (char)('0' + (i == 0 && below(8) ? 1 + below(9) : below(10)));
  }
  if (point == digits) *p++ = '.';
  if (below(4) != 0) {
    exponent = below(2) ? below(61) - 30 : below(801) - 400;
    p += sprintf(p, "%c%d", below(2) ? 'e' : 'E', exponent);
  }
  *p = '\0';
}

int main(void) {
  char text[96];
  size_t i;
  long n;
  for (i = 0; i < sizeof literals / sizeof literals[0]; ++i)
    check(literals[i].text, &literals[i].literal);
  for (i = 0; i < sizeof texts / sizeof texts[0]; ++i) check(texts[i], NULL);
  for (n = 0; n < 2000000; ++n) {
    random_decimal(text);
    check(text, NULL);
  }
  /* Random doubles of every exponent in their shortest forms and longer,
     and the integers near 2^53 scaled by powers of ten near the edges. */
  for (n = 0; n < 1000000; ++n) {
    uint64_t b = next();
    double x;
    memcpy(&x, &b, sizeof x);
    if (x != x) continue;
    sprintf(text, "%.*g", 15 + (int)(n % 3), x);
    check(text, NULL);
    sprintf(text, "%.17e", x);
    check(text, NULL);
  }
  /* Midpoints between two doubles, written exactly in up to 20 digits
     ((2m + 1) 2^p with 2^52 <= m < 2^53 and -4 <= p <= 9), and the
     decimals one unit in their last digit to each side: the ties to even
     of the integer comparisons. */
  for (n = 0; n < 300000; ++n) {
    const uint64_t odd = 2 * ((next() & ((UINT64_C(1) << 52) - 1)) | UINT64_C(1) << 52) + 1;
    const int p = below(14) - 4;
    int side;
    for (side = -1; side <= 1; ++side) {
      if (p >= 0) {
        sprintf(text, "%llu", (unsigned long long)((odd << p) + (uint64_t)side));
      } else {
        /* f / 2^-p = f 5^-p / 10^-p: the fraction's -p digits. */
        static const unsigned fives[] = {1, 5, 25, 125, 625};
        const uint64_t fraction = (odd & ((UINT64_C(1) << -p) - 1)) * fives[-p];
        sprintf(text, "%llu.%0*llu", (unsigned long long)(odd >> -p), -p,
                (unsigned long long)(fraction + (uint64_t)(int64_t)side));
      }
      check(text, NULL);
    }
  }
  /* W 10^E of the fast path's form, W of 1 to 19 digits, |E| <= 27: each
     settled by the fast path itself. */
  for (n = 0; n < 1000000; ++n) {
    const int digits = 1 + below(19);
    uint64_t w = 0;
    int i;
    for (i = 0; i < digits; ++i) w = 10 * w + (uint64_t)(i == 0 ? 1 + below(9) : below(10));
    sprintf(text, "%llue%d", (unsigned long long)w, below(55) - 27);
    check(text, NULL);
    check_fast(text);
  }
  /* Powers of two and their neighbours in 16 to 19 digits: the binades'
     edges, where the double below is half as far as the one above. */
  for (n = -29; n <= 139; ++n) { /* 10^-9 to 10^42: |E| <= 27 */
    const double power = ldexp(1, (int)n);
    const double below_power = nextafter(power, 0), above_power = nextafter(power, 2 * power);
    const double near[] = {nextafter(below_power, 0), below_power, power, above_power,
                           nextafter(above_power, 2 * power)};
    int digits;
    for (i = 0; i < sizeof near / sizeof near[0]; ++i)
      for (digits = 15; digits <= 18; ++digits) {
        sprintf(text, "%.*e", digits, near[i]);
        check(text, NULL);
        check_fast(text);
      }
  }
  for (n = -30; n <= 30; ++n) {
    long long w;
    for (w = (1LL << 53) - 3; w <= (1LL << 53) + 3; ++w) {
      sprintf(text, "%llde%ld", w, n);
      check(text, NULL);
    }
  }
  if (failures) fprintf(stderr, "parse_number_test: %ld differences\n", failures);
  return failures != 0;
}
