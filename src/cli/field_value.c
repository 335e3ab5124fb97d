/*
 * What a field holds; see field_value.h.
 */
#include "field_value.h"

#include <ctype.h>
#include <errno.h>
#include <math.h> /* HUGE_VAL */
#include <stdlib.h>
#include <string.h>

#include "fields.h" /* is_blank */

/* Longer numbers with a decimal comma or thousands separators are taken to
   be text: no double needs more digits than this to be written exactly. */
#define LONGEST_FORMATTED_NUMBER 800

/* Lower case; compared without regard to case. */
static const char* const excel_errors[] = {"#n/a",  "#div/0!", "#value!", "#ref!", "#name?",
                                           "#num!", "#null!",  "#spill!", "#calc!"};
static const char* const missing[] = {"na", "n/a", "?", "-", "null"};

static int is_spelled(const char* text, size_t length, const char* lower) {
  size_t j;
  if (strlen(lower) != length) return 0;
  for (j = 0; j < length && tolower((unsigned char)text[j]) == lower[j]; ++j) {
  }
  return j == length;
}

size_t excel_error_length(const char* text, size_t length) {
  size_t i;
  for (i = 0; i < sizeof excel_errors / sizeof excel_errors[0]; ++i) {
    const size_t n = strlen(excel_errors[i]);
    /* A word that goes on ("#NAME?s", "#N/Ax") is not the error value. */
    if (n <= length && is_spelled(text, n, excel_errors[i]) &&
        (n == length || !(isalnum((unsigned char)text[n]) || text[n] == '_')))
      return n;
  }
  return 0;
}

static int is_missing(const char* text, size_t length) {
  size_t i;
  if (isdigit((unsigned char)text[0])) return 0;
  if (text[0] == '#') return excel_error_length(text, length) == length;
  for (i = 0; i < sizeof missing / sizeof missing[0]; ++i)
    if (is_spelled(text, length, missing[i])) return 1;
  return 0;
}

/* strtod over exactly text ... text + length (followed by a NUL or a
   blank), in the "C" locale that the tool never leaves. Every sample's
   digits go through here. */
static enum field_value read_number(const char* text, size_t length, double* value) {
  char* end;
  errno = 0;
  *value = strtod(text, &end);
  if (length == 0 || is_blank(text[0]) || end != text + length) return VALUE_TEXT;
  if (errno == ERANGE && (*value == HUGE_VAL || *value == -HUGE_VAL)) return VALUE_OUT_OF_RANGE;
  return VALUE_NUMBER;
}

/* The bytes of a thousands separator at text, or 0. A space separator is
   also written as U+00A0 (no-break space) or U+202F (narrow no-break
   space), as French and Swiss formats have it. */
static size_t separator_length(const char* text, const char* end, char thousands) {
  if (thousands == 0) return 0;
  if (thousands == ' ') {
    if (end - text >= 2 && memcmp(text, "\xC2\xA0", 2) == 0) return 2;
    if (end - text >= 3 && memcmp(text, "\xE2\x80\xAF", 3) == 0) return 3;
  }
  return *text == thousands;
}

/* Rewrites text (decimal mark mark, thousands parted by thousands or not
   at all) as C writes the number, into buffer. Returns 0 when text is not
   such a number: the groups after the first have three digits each, the
   first one to three, and only digits and an exponent follow the mark. */
static int to_c_number(const char* text, size_t length, char mark, char thousands, char* buffer,
                       size_t* used) {
  const char* p = text;
  const char* const end = text + length;
  size_t n = 0, digits = 0, group = 0, separator;
  int grouped = 0;
  if (length > LONGEST_FORMATTED_NUMBER) return 0;
  if (p < end && (*p == '+' || *p == '-')) buffer[n++] = *p++;
  for (; p < end; ++p) {
    if (isdigit((unsigned char)*p)) {
      buffer[n++] = *p;
      ++digits;
      ++group;
    } else if ((separator = separator_length(p, end, thousands)) > 0) {
      if (group == 0 || group > 3 || (grouped && group != 3)) return 0;
      grouped = 1;
      group = 0;
      p += separator - 1;
    } else {
      break;
    }
  }
  if (grouped && group != 3) return 0;
  if (p < end && *p == mark) {
    buffer[n++] = '.';
    for (++p; p < end && isdigit((unsigned char)*p); ++p, ++digits) buffer[n++] = *p;
  }
  if (digits == 0) return 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    buffer[n++] = *p++;
    if (p < end && (*p == '+' || *p == '-')) buffer[n++] = *p++;
    if (p == end || !isdigit((unsigned char)*p)) return 0;
    for (; p < end && isdigit((unsigned char)*p); ++p) buffer[n++] = *p;
  }
  if (p != end) return 0;
  buffer[n] = '\0';
  *used = n;
  return 1;
}

/* Reads text written with mark and thousands as the number it writes. */
static enum field_value read_formatted(const char* text, size_t length, char mark, char thousands,
                                       double* value) {
  char buffer[LONGEST_FORMATTED_NUMBER + 2];
  size_t used;
  if (!to_c_number(text, length, mark, thousands, buffer, &used)) return VALUE_TEXT;
  return read_number(buffer, used, value);
}

int is_comma_and_three_digits(const char* text, size_t length) {
  size_t i = 0, before = 0, after = 0;
  if (length > 0 && (text[0] == '+' || text[0] == '-')) i = 1;
  for (; i < length && isdigit((unsigned char)text[i]); ++i) ++before;
  if (before == 0 || before > 3 || i == length || text[i] != ',') return 0;
  for (++i; i < length && isdigit((unsigned char)text[i]); ++i) ++after;
  return i == length && after == 3;
}

enum field_value read_field(const char* text, size_t length, const struct number_format* format,
                            double* value) {
  const char* start = text;
  const char* end = text + length;
  const char thousands = format->thousands;
  int comma;
  while (start < end && is_blank(*start)) ++start;
  while (end > start && is_blank(end[-1])) --end;
  length = (size_t)(end - start);
  if (length == 0) return VALUE_EMPTY;
  if (is_missing(start, length)) return VALUE_MISSING;
  comma = memchr(start, ',', length) != NULL;
  if (format->decimal_comma) {
    /* '.' parts thousands before a decimal comma, unless another separator
       is given; with no comma, a '.' is refused unless it is given. */
    enum field_value kind;
    if (comma || thousands) {
      kind = read_formatted(start, length, ',', thousands || format->ungrouped ? thousands : '.',
                            value);
      if (kind != VALUE_TEXT || comma) return kind;
    }
    kind = read_number(start, length, value);
    return kind == VALUE_NUMBER && memchr(start, '.', length) ? VALUE_DECIMAL_POINT : kind;
  }
  if (thousands) {
    const enum field_value kind = read_formatted(start, length, '.', thousands, value);
    if (kind != VALUE_TEXT) return kind;
    if (!comma) return read_number(start, length, value);
    return read_formatted(start, length, ',', '.', value) == VALUE_NUMBER ? VALUE_DECIMAL_COMMA
                                                                          : VALUE_TEXT;
  }
  if (comma) {
    /* Neither option: which of the two would read it. */
    const int as_decimal = read_formatted(start, length, ',', '.', value) == VALUE_NUMBER;
    const int as_thousands = read_formatted(start, length, '.', ',', value) == VALUE_NUMBER;
    if (as_decimal && as_thousands) return VALUE_COMMA_AMBIGUOUS;
    if (as_thousands) return VALUE_THOUSANDS;
    return as_decimal ? VALUE_DECIMAL_COMMA : VALUE_TEXT;
  }
  return read_number(start, length, value);
}

int is_number_like(enum field_value kind) {
  return kind == VALUE_NUMBER || kind == VALUE_OUT_OF_RANGE || kind == VALUE_DECIMAL_COMMA ||
         kind == VALUE_DECIMAL_POINT || kind == VALUE_THOUSANDS || kind == VALUE_COMMA_AMBIGUOUS;
}
