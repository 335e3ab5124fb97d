/*
 * The spectrum as text; see write_text.h.
 *
 * csv and json write each double in the fewest of 15, 16 or 17 significant
 * digits that read back as that double, and exact writes its bits: all
 * three give back the library's doubles bit for bit. None depends on how the
 * C library prints a NaN or an infinity (Windows runtimes write -nan(ind)
 * or -1.#IND): those are spelled here.
 */
#include "write_text.h"

#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "paths.h"

#define BAR_WIDTH 32

const char* const format_names[FORMAT_COUNT] = {"table", "csv", "json", "exact"};

int parse_format(const char* name, enum format* format) {
  int i;
  for (i = 0; i < FORMAT_COUNT; ++i) {
    if (strcmp(name, format_names[i]) == 0) {
      *format = (enum format)i;
      return 1;
    }
  }
  return 0;
}

const char* list_formats(char* buffer) {
  int i;
  buffer[0] = '\0';
  for (i = 0; i < FORMAT_COUNT; ++i) {
    if (i > 0) strcat(buffer, ", ");
    strcat(buffer, format_names[i]);
  }
  return buffer;
}

const char* format_terms(char* buffer, double terms) {
  char* e;
  sprintf(buffer, "%.3g", terms);
  if ((e = strchr(buffer, 'e')) != NULL) { /* "5e+07" as "5e7" */
    char* digits = e + 1;
    const int negative = *digits == '-';
    if (*digits == '+' || *digits == '-') ++digits;
    while (*digits == '0' && digits[1] != '\0') ++digits;
    memmove(e + 1 + negative, digits, strlen(digits) + 1);
  }
  return buffer;
}

/* NaN and the infinities, or NULL for a finite v. */
static const char* non_finite(double v) {
  if (v != v) return "nan";
  if (v > 0 && !is_finite(v)) return "inf";
  if (v < 0 && !is_finite(v)) return "-inf";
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

static double frequency_of(const struct spectrum* sp, long harmonic) {
  return harmonic_frequency(harmonic, sp->sample_count, sp->interval);
}

static double period_of(const struct spectrum* sp, long harmonic) {
  return harmonic_period(harmonic, sp->sample_count, sp->interval);
}

/* One table cell of width characters, 6 significant digits. */
static void print_cell(FILE* out, int width, double v) {
  const char* special = non_finite(v);
  if (special)
    fprintf(out, " %*s", width, special);
  else
    fprintf(out, " %*.6g", width, v);
}

/* N/2 for messages: "128" or "2.5". */
static const char* half_count(char* buffer, size_t sample_count) {
  sprintf(buffer, "%lu%s", (unsigned long)(sample_count / 2), sample_count % 2 ? ".5" : "");
  return buffer;
}

/* The rank of harmonic among the first ranks of by_amplitude, or 0. */
static long rank_of(const struct spectrum* sp, long harmonic, long ranks) {
  long r;
  for (r = 0; r < ranks && r <= sp->harmonics - sp->first; ++r)
    if (sp->by_amplitude[r] == harmonic) return r + 1;
  return 0;
}

static void write_table_row(FILE* out, const struct spectrum* sp, long i, long ranks,
                            int aliases_shown, double largest) {
  static const char bar[BAR_WIDTH + 1] = "################################";
  const double amplitude = sp->amplitudes[i];
  const long rank = sp->by_rank ? rank_of(sp, i, sp->rows) : rank_of(sp, i, ranks);
  const int alias = is_alias(sp, i);
  int length = 0;
  if (is_finite(amplitude) && largest > 0.0)
    length = (int)(BAR_WIDTH * (amplitude / largest) + 0.5);
  fprintf(out, "%8ld", i);
  if (sp->interval > 0) {
    print_cell(out, 11, frequency_of(sp, i));
    print_cell(out, 11, period_of(sp, i));
  } else {
    print_cell(out, 9, cycles_in_record(i));
    print_cell(out, 11, harmonic_period(i, sp->sample_count, 1.0));
  }
  print_cell(out, 13, sp->sines[i]);
  print_cell(out, 13, sp->cosines[i]);
  print_cell(out, 13, amplitude);
  /* What follows the numbers, in columns, up to the last one that says
     something on this row. */
  if (ranks > 0 && (rank > 0 || alias || length > 0)) {
    if (rank > 0)
      fprintf(out, "  %4ld", rank);
    else
      fputs("      ", out);
  }
  if (aliases_shown && (alias || length > 0)) fputs(alias ? "  alias" : "       ", out);
  if (length > 0) fprintf(out, "  %.*s", length, bar);
  fputc('\n', out);
}

/* What the header says after the harmonics: the band of frequencies that
   chose them, what was taken out of the samples. */
static void write_choice(FILE* out, const struct spectrum* sp) {
  char low[32], high[32];
  if (sp->by_frequency) {
    if (sp->low >= 0 && sp->high >= 0)
      fprintf(out, ", whose frequencies lie in %s to %s", format_decimal(low, sp->low),
              format_decimal(high, sp->high));
    else if (sp->low >= 0)
      fprintf(out, ", whose frequencies are %s or more", format_decimal(low, sp->low));
    else
      fprintf(out, ", whose frequencies are %s or less", format_decimal(high, sp->high));
  }
  if (sp->detrended)
    fputs(strcmp(sp->detrended, "mean") == 0 ? ", the mean taken out first"
                                             : ", the least-squares line taken out first",
          out);
}

static void write_table(FILE* out, const struct spectrum* sp) {
  char half[32], value[32];
  long largest_at, r;
  const double largest = largest_amplitude(sp, &largest_at);
  const long alias_from = first_alias(sp);
  const long ranks = ranked_count(sp);
  int aliases_shown = 0;
  for (r = 0; r < sp->rows; ++r) aliases_shown |= is_alias(sp, row_harmonic(sp, r));

  if (sp->by_rank)
    fprintf(out, "%s: %lu samples, the %ld largest of harmonics %ld to %ld", sp->source,
            (unsigned long)sp->sample_count, sp->rows, sp->first, sp->harmonics);
  else
    fprintf(out, "%s: %lu samples, harmonics %ld to %ld", sp->source,
            (unsigned long)sp->sample_count, sp->first, sp->harmonics);
  write_choice(out, sp);
  fputs("\n\n", out);
  fprintf(out, "harmonic %s          sine        cosine     amplitude%s\n",
          sp->interval > 0 ? "  frequency      period" : "   cycles      period",
          ranks > 0 ? "  rank" : "");
  for (r = 0; r < sp->rows; ++r)
    write_table_row(out, sp, row_harmonic(sp, r), ranks, aliases_shown, largest);
  fputc('\n', out);
  if (largest > 0.0)
    fprintf(out, "Bars: amplitude relative to the largest, %g (harmonic %ld).\n", largest,
            largest_at);
  else
    fprintf(out, "No bars: no amplitude is finite and above zero.\n");
  if (ranks > 0) fprintf(out, "rank: 1 for the largest amplitude, down to %ld.\n", ranks);
  if (sp->interval > 0)
    fprintf(out,
            "frequency: cycles per unit of the interval DT = %s (i x 6.28 / (2 pi N DT)); "
            "period: its inverse.\n",
            format_decimal(value, sp->interval));
  else
    fprintf(out,
            "cycles: periods of harmonic i in the record (i x 6.28 / 2 pi); period: in "
            "samples. --interval DT gives both in your unit.\n");
  if (alias_from && aliases_shown)
    fprintf(out,
            "alias: at or above N/2 = %s (%lu samples), harmonic i is sampled too coarsely "
            "to be told from harmonic N - i.\n",
            half_count(half, sp->sample_count), (unsigned long)sp->sample_count);
  if (sp->below_half_not_shown) {
    char terms[32], per_job[32], jobs[64] = "";
    if (sp->jobs > 1)
      sprintf(jobs, " (%s a job, %d jobs)",
              format_terms(per_job, sp->default_terms / (double)sp->jobs), sp->jobs);
    fprintf(out,
            "Harmonics %ld to %ld of the %ld below N/2: the default keeps N x COUNT near %s "
            "terms%s; -n COUNT shows more.\n",
            sp->first, sp->harmonics, sp->below_half_not_shown,
            format_terms(terms, sp->default_terms), jobs);
  }
}

static void write_csv(FILE* out, const struct spectrum* sp) {
  char s[32], c[32], a[32], f[32], p[32];
  long r;
  fprintf(out, "harmonic,sine,cosine,amplitude%s,alias\n",
          sp->interval > 0 ? ",frequency,period" : "");
  for (r = 0; r < sp->rows; ++r) {
    const long i = row_harmonic(sp, r);
    fprintf(out, "%ld,%s,%s,%s", i, format_decimal(s, sp->sines[i]),
            format_decimal(c, sp->cosines[i]), format_decimal(a, sp->amplitudes[i]));
    if (sp->interval > 0)
      fprintf(out, ",%s,%s", format_decimal(f, frequency_of(sp, i)),
              format_decimal(p, period_of(sp, i)));
    fprintf(out, ",%d\n", is_alias(sp, i));
  }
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
  char interval[32];
  long r;
  char* source = utf8_name(sp->source); /* valid JSON whatever the name's bytes */
  fputs("{\n  \"source\": ", out);
  write_json_string(out, source ? source : "?");
  free(source);
  fprintf(out, ",\n  \"samples\": %lu", (unsigned long)sp->sample_count);
  if (sp->interval > 0)
    fprintf(out, ",\n  \"interval\": %s", format_decimal(interval, sp->interval));
  if (sp->first > 1 || sp->by_frequency)
    fprintf(out, ",\n  \"first_harmonic\": %ld, \"last_harmonic\": %ld", sp->first, sp->harmonics);
  if (sp->by_frequency) {
    char low[32], high[32];
    fprintf(out, ",\n  \"frequencies\": {\"from\": %s, \"to\": %s}",
            sp->low >= 0 ? format_decimal(low, sp->low) : "null",
            sp->high >= 0 ? format_decimal(high, sp->high) : "null");
  }
  if (sp->detrended) fprintf(out, ",\n  \"detrend\": \"%s\"", sp->detrended);
  fputs(",\n  \"harmonics\": [", out);
  for (r = 0; r < sp->rows; ++r) {
    const long i = row_harmonic(sp, r);
    fprintf(out, "%s\n    {\"harmonic\": %ld", r > 0 ? "," : "", i);
    write_json_number(out, "sine", sp->sines[i]);
    write_json_number(out, "cosine", sp->cosines[i]);
    write_json_number(out, "amplitude", sp->amplitudes[i]);
    if (sp->interval > 0) {
      write_json_number(out, "frequency", frequency_of(sp, i));
      write_json_number(out, "period", period_of(sp, i));
    }
    fprintf(out, ", \"alias\": %s}", is_alias(sp, i) ? "true" : "false");
  }
  fputs("\n  ]\n}\n", out);
}

static void write_exact(FILE* out, const struct spectrum* sp) {
  char s[32], c[32], a[32], f[32], p[32];
  long r;
  fprintf(out, "# harmonic sine cosine amplitude%s, as C99 hexadecimal floating point",
          sp->interval > 0 ? " frequency period" : "");
  if (sp->first > 1 || sp->by_frequency) {
    fprintf(out, "; harmonics %ld to %ld", sp->first, sp->harmonics);
    write_choice(out, sp);
  } else if (sp->detrended) {
    write_choice(out, sp);
  }
  fputc('\n', out);
  for (r = 0; r < sp->rows; ++r) {
    const long i = row_harmonic(sp, r);
    fprintf(out, "%ld %s %s %s", i, format_hex(s, sp->sines[i]), format_hex(c, sp->cosines[i]),
            format_hex(a, sp->amplitudes[i]));
    if (sp->interval > 0)
      fprintf(out, " %s %s", format_hex(f, frequency_of(sp, i)), format_hex(p, period_of(sp, i)));
    fputc('\n', out);
  }
}

void write_text(FILE* out, const struct spectrum* sp, enum format format) {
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
    case FORMAT_COUNT:
      break;
  }
}
