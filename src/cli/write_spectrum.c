/*
 * The tool's outputs on stdout.
 *
 *   table  for people: the coefficients to 6 digits and a bar per
 *          amplitude, with the bars' scale and the aliases stated
 *   csv    harmonic,sine,cosine,amplitude,alias: one line per harmonic
 *   json   the same as an object, with the source and the sample count
 *   exact  harmonic, sine, cosine, amplitude as hexadecimal floating point
 *
 * csv and json write each double in the fewest of 15, 16 or 17 significant
 * digits that read back as that double, and exact writes its bits: all
 * three give back the library's doubles bit for bit. None depends on how the
 * C library prints a NaN or an infinity (Windows runtimes write -nan(ind)
 * or -1.#IND): those are spelled here.
 */
#include <float.h>
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cli.h"

#define BAR_WIDTH 32

int is_alias(const struct spectrum* sp, long harmonic) {
  return 2 * (double)harmonic >= (double)sp->sample_count;
}

/* Amplitudes are square roots, so never negative: false only for NaN and
   infinity. */
static int is_finite_amplitude(double amplitude) { return amplitude <= DBL_MAX; }

double largest_amplitude(const struct spectrum* sp, long* harmonic) {
  double largest = 0.0;
  long i;
  *harmonic = 0;
  for (i = 1; i <= sp->harmonics; ++i) {
    if (is_finite_amplitude(sp->amplitudes[i]) && sp->amplitudes[i] > largest) {
      largest = sp->amplitudes[i];
      *harmonic = i;
    }
  }
  return largest;
}

/* NaN and the infinities, or NULL for a finite v. */
static const char* non_finite(double v) {
  if (v != v) return "nan";
  if (v > DBL_MAX) return "inf";
  if (v < -DBL_MAX) return "-inf";
  return NULL;
}

const char* format_decimal(char* buffer, double v) {
  const char* special = non_finite(v);
  int digits;
  if (special) return special;
  for (digits = 15; digits < 17; ++digits) {
    double back;
    snprintf(buffer, 32, "%.*g", digits, v);
    back = strtod(buffer, NULL);
    if (memcmp(&back, &v, sizeof v) == 0) return buffer;
  }
  snprintf(buffer, 32, "%.17g", v); /* 17 digits always read back exactly */
  return buffer;
}

/* v's bits as C99 hexadecimal floating point, normalised (a subnormal too:
   0x1p-1074): sign, 0x1.<up to 13 hex digits>p<exponent>. NaN is "nan" or
   "-nan" after its sign bit; the library stores every NaN it computes as
   0x7FF8000000000000, which is "nan" and what strtod("nan") gives back.
   buffer holds at least 32 chars. */
static const char* format_hex(char* buffer, double v) {
  const uint64_t fraction_mask = (UINT64_C(1) << 52) - 1;
  uint64_t bits, fraction;
  int biased, length = 0;
  memcpy(&bits, &v, sizeof bits);
  fraction = bits & fraction_mask;
  biased = (int)((bits >> 52) & 0x7ff);
  if (biased == 0x7ff) {
    if (fraction == 0) return non_finite(v);
    return bits >> 63 ? "-nan" : "nan";
  }
  if (bits >> 63) buffer[length++] = '-';
  if (biased == 0 && fraction == 0) {
    strcpy(buffer + length, "0x0p+0");
    return buffer;
  }
  if (biased == 0) { /* subnormal: shift the leading 1 to bit 52 */
    biased = 1;
    while (!(fraction & (UINT64_C(1) << 52))) {
      fraction <<= 1;
      --biased;
    }
    fraction &= fraction_mask;
  }
  length += sprintf(buffer + length, "0x1");
  if (fraction) {
    int digits = 13;
    while ((fraction & 0xf) == 0) {
      fraction >>= 4;
      --digits;
    }
    length += sprintf(buffer + length, ".%0*" PRIx64, digits, fraction);
  }
  sprintf(buffer + length, "p%+d", biased - 1023);
  return buffer;
}

/* One table cell of 13 characters, 6 significant digits. */
static void print_cell(FILE* out, double v) {
  const char* special = non_finite(v);
  if (special)
    fprintf(out, " %13s", special);
  else
    fprintf(out, " %13.6g", v);
}

/* N/2 for messages: "128" or "2.5". */
static const char* half_count(char* buffer, size_t sample_count) {
  sprintf(buffer, "%lu%s", (unsigned long)(sample_count / 2), sample_count % 2 ? ".5" : "");
  return buffer;
}

static void write_table(FILE* out, const struct spectrum* sp) {
  static const char bar[BAR_WIDTH + 1] = "################################";
  char half[32];
  long largest_at, first_alias = 0, i;
  const double largest = largest_amplitude(sp, &largest_at);
  for (i = sp->harmonics; i >= 1 && is_alias(sp, i); --i) first_alias = i;

  fprintf(out, "%s: %lu samples, harmonics 1 to %ld\n\n", sp->source,
          (unsigned long)sp->sample_count, sp->harmonics);
  fprintf(out, "harmonic          sine        cosine     amplitude\n");
  for (i = 1; i <= sp->harmonics; ++i) {
    int length = 0;
    if (is_finite_amplitude(sp->amplitudes[i]) && largest > 0.0)
      length = (int)(BAR_WIDTH * (sp->amplitudes[i] / largest) + 0.5);
    fprintf(out, "%8ld", i);
    print_cell(out, sp->sines[i]);
    print_cell(out, sp->cosines[i]);
    print_cell(out, sp->amplitudes[i]);
    if (first_alias && (is_alias(sp, i) || length > 0))
      fputs(is_alias(sp, i) ? "  alias" : "       ", out);
    if (length > 0) fprintf(out, "  %.*s", length, bar);
    fputc('\n', out);
  }
  fputc('\n', out);
  if (largest > 0.0)
    fprintf(out, "Bars: amplitude relative to the largest, %g (harmonic %ld).\n", largest,
            largest_at);
  else
    fprintf(out, "No bars: no amplitude is finite and above zero.\n");
  if (first_alias)
    fprintf(out,
            "alias: at or above N/2 = %s (%lu samples), harmonic i is sampled too coarsely "
            "to be told from harmonic N - i.\n",
            half_count(half, sp->sample_count), (unsigned long)sp->sample_count);
}

static void write_csv(FILE* out, const struct spectrum* sp) {
  char s[32], c[32], a[32];
  long i;
  fprintf(out, "harmonic,sine,cosine,amplitude,alias\n");
  for (i = 1; i <= sp->harmonics; ++i)
    fprintf(out, "%ld,%s,%s,%s,%d\n", i, format_decimal(s, sp->sines[i]),
            format_decimal(c, sp->cosines[i]), format_decimal(a, sp->amplitudes[i]),
            is_alias(sp, i));
}

/* A JSON string: quotes, backslashes and control characters escaped; other
   bytes as they are (file names are taken to be UTF-8). */
static void write_json_string(FILE* out, const char* text) {
  fputc('"', out);
  for (; *text; ++text) {
    const unsigned char c = (unsigned char)*text;
    if (c == '"' || c == '\\')
      fprintf(out, "\\%c", c);
    else if (c < 0x20)
      fprintf(out, "\\u%04x", c);
    else
      fputc(c, out);
  }
  fputc('"', out);
}

/* A JSON value for a double: a number, or for NaN and the infinities, which
   JSON numbers cannot hold, the strings "nan", "inf", "-inf". */
static void write_json_number(FILE* out, const char* name, double v) {
  char buffer[32];
  fprintf(out, non_finite(v) ? ", \"%s\": \"%s\"" : ", \"%s\": %s", name,
          format_decimal(buffer, v));
}

static void write_json(FILE* out, const struct spectrum* sp) {
  long i;
  fputs("{\n  \"source\": ", out);
  write_json_string(out, sp->source);
  fprintf(out, ",\n  \"samples\": %lu,\n  \"harmonics\": [", (unsigned long)sp->sample_count);
  for (i = 1; i <= sp->harmonics; ++i) {
    fprintf(out, "%s\n    {\"harmonic\": %ld", i > 1 ? "," : "", i);
    write_json_number(out, "sine", sp->sines[i]);
    write_json_number(out, "cosine", sp->cosines[i]);
    write_json_number(out, "amplitude", sp->amplitudes[i]);
    fprintf(out, ", \"alias\": %s}", is_alias(sp, i) ? "true" : "false");
  }
  fputs("\n  ]\n}\n", out);
}

static void write_exact(FILE* out, const struct spectrum* sp) {
  char s[32], c[32], a[32];
  long i;
  fputs("# harmonic sine cosine amplitude, as C99 hexadecimal floating point\n", out);
  for (i = 1; i <= sp->harmonics; ++i)
    fprintf(out, "%ld %s %s %s\n", i, format_hex(s, sp->sines[i]), format_hex(c, sp->cosines[i]),
            format_hex(a, sp->amplitudes[i]));
}

void write_spectrum(FILE* out, const struct spectrum* sp, enum format format) {
  switch (format) {
    case FORMAT_TABLE:
      write_table(out, sp);
      break;
    case FORMAT_CSV:
      write_csv(out, sp);
      break;
    case FORMAT_JSON:
      write_json(out, sp);
      break;
    case FORMAT_EXACT:
      write_exact(out, sp);
      break;
  }
}
