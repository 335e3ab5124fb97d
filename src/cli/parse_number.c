/*
 * Decimal text to the double strtod gives; see parse_number.h.
 *
 * Algorithm (Clinger's fast path, an exactly checked guess, then strtod):
 *
 *  1. Decimal form. The text must be, in full, [+-] digits [. digits]
 *     [(e|E) [+-] digits], with a digit before or after the point. Its
 *     digits, leading zeros left out, make an integer W of at most 19 digits
 *     (W < 10^19 < 2^64: exact in a uint64_t) and the number is
 *     +-W * 10^E, with E the exponent less the count of digits after the
 *     point. Anything else (more digits, inf, nan, hex floats, a blank in
 *     front) goes to step 4 unread.
 *  2. Clinger's fast path, when W <= 2^53 and |E| <= 22. W is then a double
 *     exactly (every integer up to 2^53 is one), and so is 10^|E| =
 *     2^|E| * 5^|E|, since 5^22 < 2^53 (powers_of_ten holds them exactly).
 *     The number is W * 10^E for E >= 0 and W / 10^-E for E < 0: one
 *     operation on two exact operands, which IEEE 754 rounds once, to
 *     nearest with ties to even: the correctly rounded value RN(x) of the
 *     decimal x, which is what strtod returns in that rounding mode
 *     (glibc's and MinGW-w64's strtod are correctly rounded; the tool never
 *     changes the rounding mode).
 *  3. Else, when W != 0 and |E| <= 27, a guess checked exactly. The guess
 *     RN(RN(W) * RN(10^E)) (or the quotient by RN(10^-E)) has three
 *     roundings of relative error 2^-53 each, so it is within 3.0000001 *
 *     2^-53 * x of x: fewer than 3 ulps. It is m 2^q with 2^52 <= m < 2^53,
 *     and it is RN(x) exactly when x lies between the midpoints to its
 *     neighbours, (2m - 1) 2^(q-1) below ((2^54 - 1) 2^(q-2) when m = 2^52,
 *     as the double below lies in the binade below) and (2m + 1) 2^(q-1)
 *     above, and on a midpoint only when m is even. Each side is decided
 *     without rounding: x - k 2^j has the sign of W 5^E - k 2^(j-E) for
 *     E >= 0 and of W - k 5^-E 2^(j-E) for E < 0, integers below 2^128
 *     since W, k < 2^64 and 5^27 < 2^63, compared by their bit lengths and
 *     then by value. A guess outside moves one double towards x and is
 *     checked again, at most 4 times: from within 3 ulps of x, 4 steps
 *     reach RN(x) even where the steps cross a power of two.
 *  In steps 2 and 3, x lies between 10^-27 and 10^46: the result is never
 *  subnormal and never overflows, so strtod sets no ERANGE either. The sign
 *  is applied last, exactly: -0 stays -0, as strtod gives it.
 *  4. Otherwise strtod reads the text, in the "C" locale that the tool
 *     never leaves; the number must end at text + length.
 *
 * Steps 2 and 3 need each operation rounded to double once: SSE2 on x86
 * (32-bit builds pass -msse2 -mfpmath=sse, checked below; x87's wider
 * registers would round twice), and every other target's native double
 * arithmetic, with no contraction to worry about in single operations.
 * Step 2 converts W through int64_t: below 2^53 every conversion is exact,
 * including 32-bit x86's, which goes through the x87 fild instruction.
 * Step 3's guess only decides how soon the check settles, never its
 * result: a guess that the steps do not settle goes to strtod.
 */
#include "parse_number.h"

#include <errno.h>
#include <math.h>   /* HUGE_VAL */
#include <stddef.h> /* ptrdiff_t */
#include <stdint.h>
#include <stdlib.h>
#include <string.h> /* memcpy */

#if defined(__i386__) && !defined(__SSE2_MATH__)
#error "32-bit x86 builds need -msse2 -mfpmath=sse: x87 arithmetic would round twice"
#endif
/* 0 or 1 (s390x evaluates float in double): double operations round to
   double; 2 (long double) or -1 would not say so. */
#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0 && __FLT_EVAL_METHOD__ != 1
#error "double operations must round to double (FLT_EVAL_METHOD 0 or 1)"
#endif

/* 10^0 ... 10^27: 10^0 ... 10^22 exact (5^22 < 2^53), the rest rounded
   (only step 3's first guess uses them). */
static const double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                                       1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27};
#define LARGEST_EXACT_POWER 22

/* 5^0 ... 5^27, each below 2^63. */
static const uint64_t powers_of_five[] = {UINT64_C(1),
                                          UINT64_C(5),
                                          UINT64_C(25),
                                          UINT64_C(125),
                                          UINT64_C(625),
                                          UINT64_C(3125),
                                          UINT64_C(15625),
                                          UINT64_C(78125),
                                          UINT64_C(390625),
                                          UINT64_C(1953125),
                                          UINT64_C(9765625),
                                          UINT64_C(48828125),
                                          UINT64_C(244140625),
                                          UINT64_C(1220703125),
                                          UINT64_C(6103515625),
                                          UINT64_C(30517578125),
                                          UINT64_C(152587890625),
                                          UINT64_C(762939453125),
                                          UINT64_C(3814697265625),
                                          UINT64_C(19073486328125),
                                          UINT64_C(95367431640625),
                                          UINT64_C(476837158203125),
                                          UINT64_C(2384185791015625),
                                          UINT64_C(11920928955078125),
                                          UINT64_C(59604644775390625),
                                          UINT64_C(298023223876953125),
                                          UINT64_C(1490116119384765625),
                                          UINT64_C(7450580596923828125)};
#define LARGEST_CHECKED_POWER 27

/* The digits that fit a uint64_t, and the largest integer of which every
   smaller one is a double. */
#define MOST_DIGITS 19
#define LARGEST_EXACT_INTEGER (UINT64_C(1) << 53)

/* An exponent beyond any fast path; larger written exponents stop growing
   here, and strtod reads them. */
#define EXPONENT_CAP 100000

/* Steps of one double from step 3's first guess, which is within 3 ulps
   (see the Algorithm block); past them strtod would decide. */
#define MOST_STEPS 4

/* An unsigned integer of 128 bits, in plain C for every target (32-bit
   x86 and Windows have no __int128). */
struct u128 {
  uint64_t high, low;
};

/* a * b, exactly: in one instruction where the compiler has a 128-bit
   type (64-bit GCC and clang targets), else from four 32-bit products. The
   same integer either way. */
static struct u128 multiply(uint64_t a, uint64_t b) {
  struct u128 r;
#if defined(__SIZEOF_INT128__)
  __extension__ const unsigned __int128 product = (unsigned __int128)a * b;
  r.high = (uint64_t)(product >> 64);
  r.low = (uint64_t)product;
#else
  const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  /* At most 3 * (2^32 - 1): no carry is lost. */
  const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  r.low = middle << 32 | (p00 & 0xFFFFFFFFu);
  r.high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
  return r;
}

static int bit_length_64(uint64_t a) {
#if defined(__GNUC__)
  return a ? 64 - __builtin_clzll(a) : 0; /* unsigned long long: 64 bits on every target */
#else
  int n = 0;
  for (; a >= 0x10000u; a >>= 16) n += 16;
  for (; a != 0; a >>= 1) ++n;
  return n;
#endif
}

static int bit_length(struct u128 a) {
  return a.high ? 64 + bit_length_64(a.high) : bit_length_64(a.low);
}

/* a * 2^n for 0 <= n < 128; the caller knows it fits. */
static struct u128 shift_left(struct u128 a, int n) {
  struct u128 r;
  if (n == 0) return a;
  if (n >= 64) {
    r.high = a.low << (n - 64);
    r.low = 0;
  } else {
    r.high = a.high << n | a.low >> (64 - n);
    r.low = a.low << n;
  }
  return r;
}

/* The sign of a - b * 2^n, for a, b > 0 and any n: by bit lengths, and where
   those are equal, on the shifted values, which then fit. */
static int compare_scaled(struct u128 a, struct u128 b, int n) {
  const int la = bit_length(a), lb = bit_length(b) + n;
  if (la != lb) return la < lb ? -1 : 1;
  if (n >= 0)
    b = shift_left(b, n);
  else
    a = shift_left(a, -n);
  if (a.high != b.high) return a.high < b.high ? -1 : 1;
  return a.low < b.low ? -1 : a.low > b.low;
}

/* The sign of w * 10^e - k * 2^j, exactly, for |e| <= 27: with 5^|e| < 2^63
   and w, k < 2^64 every product below fits 128 bits.
     e >= 0: w 10^e - k 2^j = 2^e (w 5^e - k 2^(j-e));
     e < 0:  w 10^e - k 2^j = (w - k 5^-e 2^(j-e)) / 10^-e. */
static int compare_to_binary(uint64_t w, int e, uint64_t k, int j) {
  struct u128 wide;
  if (e >= 0) {
    wide.high = 0;
    wide.low = k;
    return compare_scaled(multiply(w, powers_of_five[e]), wide, j - e);
  }
  wide.high = 0;
  wide.low = w;
  return compare_scaled(wide, multiply(k, powers_of_five[-e]), j - e);
}

static double from_bits(uint64_t bits) {
  double x;
  memcpy(&x, &bits, sizeof x);
  return x;
}

/* Step 3: RN(w * 10^e) for w >= 1 and |e| <= 27, or 0 when the steps run
   out. */
static int parse_checked(uint64_t w, int e, double* value) {
  double guess = (double)w;
  uint64_t bits;
  int steps;
  guess = e < 0 ? guess / powers_of_ten[-e] : guess * powers_of_ten[e];
  memcpy(&bits, &guess, sizeof bits);
  for (steps = 0; steps < MOST_STEPS; ++steps) {
    /* guess = m 2^q, 2^52 <= m < 2^53: a normal positive double. */
    const uint64_t m = (bits & ((UINT64_C(1) << 52) - 1)) | UINT64_C(1) << 52;
    const int q = (int)(bits >> 52) - 1075, odd = (int)(m & 1);
    int side = compare_to_binary(w, e, 2 * m + 1, q - 1);
    if (side > 0 || (side == 0 && odd)) {
      ++bits; /* above the midpoint over guess (or on it, and guess odd) */
      continue;
    }
    side = m == UINT64_C(1) << 52 ? compare_to_binary(w, e, (UINT64_C(1) << 54) - 1, q - 2)
                                  : compare_to_binary(w, e, 2 * m - 1, q - 1);
    if (side < 0 || (side == 0 && odd)) {
      --bits; /* below the midpoint under guess (or on it, and guess odd) */
      continue;
    }
    *value = from_bits(bits);
    return 1;
  }
  return 0;
}

static int is_digit(char c) { return (unsigned char)(c - '0') < 10; }

/* Eight digits at a time where the compiler says how bytes are ordered
   (GCC and clang, every target); one at a time elsewhere. */
#if defined(__GNUC__) && defined(__BYTE_ORDER__)
#define EIGHT_AT_A_TIME 1
#define BYTES(b) (UINT64_C(0x0101010101010101) * (b))

/* The eight bytes at p, the first in the lowest byte. */
static uint64_t load_eight(const char* p) {
  uint64_t v;
  memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

/* Whether each byte of v is '0' ... '9': its high half 3 and its low half
   below 10 (adding 6 keeps the high half 3). */
static int eight_digits(uint64_t v) {
  return (v & BYTES(0xF0)) == BYTES(0x30) && ((v + BYTES(0x06)) & BYTES(0xF0)) == BYTES(0x30);
}

/* The number the eight digits of v write, the first the most significant:
   neighbouring digits, then pairs and quadruples, joined in place (each
   lane holds its sum without carry: 99, 9999, 99999999). */
static uint64_t eight_digit_value(uint64_t v) {
  v &= BYTES(0x0F);
  v = (v * 10 + (v >> 8)) & UINT64_C(0x00FF00FF00FF00FF);
  v = (v * 100 + (v >> 16)) & UINT64_C(0x0000FFFF0000FFFF);
  return (v * 10000 + (v >> 32)) & UINT64_C(0xFFFFFFFF);
}

#endif

/* Reads digits from p on to the first byte that is none (or end) into w,
   w = 10 w + digit; returns where they end. */
static const char* read_digits(const char* p, const char* end, uint64_t* w) {
  uint64_t v = *w;
#if defined(EIGHT_AT_A_TIME)
  for (; end - p >= 8; p += 8) {
    const uint64_t eight = load_eight(p);
    if (!eight_digits(eight)) break;
    v = v * 100000000 + eight_digit_value(eight);
  }
#endif
  for (; p < end && is_digit(*p); ++p) v = 10 * v + (uint64_t)(*p - '0');
  *w = v;
  return p;
}

/* Steps 1 to 3. */
int parse_number_fast(const char* text, size_t length, double* value) {
  const char *p = text, *const end = text + length, *start, *first;
  uint64_t w = 0; /* wraps past 19 digits, and is then not used */
  ptrdiff_t digits;
  int exponent = 0, negative = 0, mantissa, written = 0, written_negative = 0;
  double x;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  start = p;
  while (p < end && *p == '0') ++p;
  first = p;
  p = read_digits(p, end, &w);
  digits = p - first;
  mantissa = p != start;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    if (digits == 0)
      while (p < end && *p == '0') ++p; /* zeros before the first significant digit */
    first = p;
    p = read_digits(p, end, &w);
    digits += p - first;
    if (p - fraction > LARGEST_CHECKED_POWER + MOST_DIGITS) return 0;
    exponent = -(int)(p - fraction);
    mantissa |= p != fraction;
  }
  if (!mantissa || digits > MOST_DIGITS) return 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) written_negative = *p++ == '-';
    if (p == end || !is_digit(*p)) return 0;
    for (; p < end && is_digit(*p); ++p)
      if (written < EXPONENT_CAP) written = 10 * written + (*p - '0');
    exponent += written_negative ? -written : written;
  }
  if (p != end) return 0;
  if (w <= LARGEST_EXACT_INTEGER && exponent >= -LARGEST_EXACT_POWER &&
      exponent <= LARGEST_EXACT_POWER) {
    x = (double)(int64_t)w;
    x = exponent < 0 ? x / powers_of_ten[-exponent] : x * powers_of_ten[exponent];
  } else if (w == 0 || exponent < -LARGEST_CHECKED_POWER || exponent > LARGEST_CHECKED_POWER ||
             !parse_checked(w, exponent, &x)) {
    return 0;
  }
  *value = negative ? -x : x;
  return 1;
}

enum parsed_number parse_number(const char* text, size_t length, double* value) {
  char* end;
  if (length == 0) return NUMBER_NONE;
  if (parse_number_fast(text, length, value)) return NUMBER_READ;
  errno = 0;
  *value = strtod(text, &end);
  if (end != text + length) return NUMBER_NONE;
  if (errno == ERANGE && (*value == HUGE_VAL || *value == -HUGE_VAL)) return NUMBER_OVERFLOW;
  return NUMBER_READ;
}
