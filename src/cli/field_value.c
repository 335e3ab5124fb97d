/*
 * What a field holds; see field_value.h.
 */
#include "field_value.h"

#include <ctype.h>
#include <string.h>

#include "parse_number.h"

/* Longer numbers with a decimal comma are taken to be text: no double
   needs more digits than this to be written exactly. */
#define LONGEST_COMMA_NUMBER 800

static int is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

static int is_missing(const char* text, size_t length) {
  static const char* const missing[] = {"na", "n/a", "#n/a", "?", "-", "null"};
  size_t i, j;
  if (length > 4 || isdigit((unsigned char)text[0])) return 0;
  for (i = 0; i < sizeof missing / sizeof missing[0]; ++i) {
    if (strlen(missing[i]) != length) continue;
    for (j = 0; j < length && tolower((unsigned char)text[j]) == missing[i][j]; ++j) {
    }
    if (j == length) return 1;
  }
  return 0;
}

/* strtod's number over exactly text ... text + length (followed by a NUL
   or a blank), in the "C" locale that the tool never leaves. */
static enum field_value read_number(const char* text, size_t length, double* value) {
  const enum parsed_number parsed = parse_number(text, length, value);
  if (length == 0 || is_blank(text[0]) || parsed == NUMBER_NONE) return VALUE_TEXT;
  return parsed == NUMBER_OVERFLOW ? VALUE_OUT_OF_RANGE : VALUE_NUMBER;
}

/* Reads text with a decimal comma ("-1,5", "1.234,5e3") as the number it
   writes: '.' only between groups of three digits before the comma. */
static enum field_value read_comma_number(const char* text, size_t length, double* value) {
  char buffer[LONGEST_COMMA_NUMBER + 1];
  size_t i = 0, used = 0, digits = 0;
  int groups = 0;
  if (length > LONGEST_COMMA_NUMBER) return VALUE_TEXT;
  if (text[0] == '+' || text[0] == '-') buffer[used++] = text[i++];
  for (; i < length && text[i] != ','; ++i) {
    if (text[i] == '.') {
      if (digits == 0 || digits > 3 || (groups && digits != 3)) return VALUE_TEXT;
      groups = 1;
      digits = 0;
    } else if (isdigit((unsigned char)text[i])) {
      buffer[used++] = text[i];
      ++digits;
    } else {
      return VALUE_TEXT;
    }
  }
  if (digits == 0 || (groups && digits != 3) || i == length) return VALUE_TEXT;
  buffer[used++] = '.';
  for (++i; i < length; ++i) {
    if (text[i] == ',' || text[i] == '.') return VALUE_TEXT;
    buffer[used++] = text[i];
  }
  buffer[used] = '\0';
  return read_number(buffer, used, value);
}

enum field_value read_field(const char* text, size_t length, int decimal_comma, double* value) {
  const char* start = text;
  const char* end = text + length;
  enum field_value kind;
  while (start < end && is_blank(*start)) ++start;
  while (end > start && is_blank(end[-1])) --end;
  length = (size_t)(end - start);
  if (length == 0) return VALUE_EMPTY;
  if (is_missing(start, length)) return VALUE_MISSING;
  if (memchr(start, ',', length)) {
    kind = read_comma_number(start, length, value);
    if (kind == VALUE_NUMBER && !decimal_comma) return VALUE_DECIMAL_COMMA;
    return kind;
  }
  kind = read_number(start, length, value);
  if (decimal_comma && kind == VALUE_NUMBER && memchr(start, '.', length))
    return VALUE_DECIMAL_POINT;
  return kind;
}

int is_number_like(enum field_value kind) {
  return kind == VALUE_NUMBER || kind == VALUE_OUT_OF_RANGE || kind == VALUE_DECIMAL_COMMA ||
         kind == VALUE_DECIMAL_POINT;
}
