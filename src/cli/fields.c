/*
 * Fields of a line of delimited text; see fields.h.
 */
#include "fields.h"

#include <stdlib.h>
#include <string.h> /* memchr */

#include "field_value.h" /* excel_error_length */

int is_blank_line(const char* text, size_t length) {
  size_t i;
  for (i = 0; i < length; ++i)
    if (!is_blank(text[i])) return 0;
  return 1;
}

static int is_digit(char c) { return c >= '0' && c <= '9'; }

char find_separator(const char* text, size_t length, int comma_in_numbers, int space_in_numbers) {
  int quoted = 0, tab = 0, semicolon = 0, comma = 0, content = 0, gap = 0, blanks_between = 0;
  size_t i;
  for (i = 0; i < length; ++i) {
    const char c = text[i];
    if (quoted) {
      quoted = c != '"'; /* "" reopens at once: the next quote */
      continue;
    }
    if (c == '#') {
      const size_t error = excel_error_length(text + i, length - i);
      if (error == 0) break;
      i += error - 1;
      content = 1;
      gap = 0;
      continue;
    }
    tab |= c == '\t';
    semicolon |= c == ';';
    comma |= c == ',' && !(comma_in_numbers && i > 0 && i + 1 < length && is_digit(text[i - 1]) &&
                           is_digit(text[i + 1]));
    if (is_blank(c)) {
      if (!(space_in_numbers && c == ' ' && i > 0 && i + 1 < length && is_digit(text[i - 1]) &&
            is_digit(text[i + 1])))
        gap = content;
      continue;
    }
    blanks_between |= gap;
    content = 1;
    gap = 0;
    quoted = c == '"';
  }
  if (tab) return '\t';
  if (semicolon) return ';';
  if (comma) return ',';
  return blanks_between ? WHITE_SPACE : 0;
}

static int add_field(struct fields* f, char* text, size_t length, int quoted) {
  if (f->count == f->capacity) {
    const size_t capacity = f->capacity ? 2 * f->capacity : 16;
    struct field* grown = realloc(f->items, capacity * sizeof *grown);
    if (!grown) return -1;
    f->items = grown;
    f->capacity = capacity;
  }
  f->items[f->count].text = text;
  f->items[f->count].length = length;
  f->items[f->count].quoted = quoted;
  ++f->count;
  return 0;
}

/* Where a field ends. */
enum field_end { AT_SEPARATOR, AT_COMMENT, AT_END };

/* The fields between separators, blanks around each left out, as the
   general loop below splits a line without quotes and comments. Most lines
   are such lines; memchr finds the separators. */
enum split_status split_plain_fields(char* text, size_t length, char separator, struct fields* f) {
  char *p = text, *const end = text + length;
  f->count = 0;
  while (p < end && is_blank(*p) && *p != separator) ++p;
  if (p == end) return SPLIT_DONE; /* blanks only: no field */
  for (;;) {
    char* const stop = separator ? memchr(p, separator, (size_t)(end - p)) : NULL;
    char* last = stop ? stop : end;
    while (p < last && is_blank(*p)) ++p;
    while (last > p && is_blank(last[-1])) --last;
    *last = '\0';
    if (add_field(f, p, (size_t)(last - p), 0) != 0) return SPLIT_OUT_OF_MEMORY;
    if (!stop) break;
    p = stop + 1;
  }
  *end = '\0';
  return SPLIT_DONE;
}

enum split_status split_fields(char* text, size_t length, char separator, struct fields* f) {
  char *p = text, *const end = text + length;
  const int by_blanks = separator == WHITE_SPACE;
#define IS_SEPARATOR(c) (by_blanks ? is_blank(c) : separator != 0 && (c) == separator)
  f->count = 0;
  if (!by_blanks && !memchr(text, '"', length) && !memchr(text, '#', length))
    return split_plain_fields(text, length, separator, f);
  while (p < end && is_blank(*p) && (by_blanks || *p != separator)) ++p;
  if (p == end || (*p == '#' && excel_error_length(p, (size_t)(end - p)) == 0)) return SPLIT_DONE;
  for (;;) {
    /* A field is rewritten in place from its start: w never passes p. */
    char *start, *w, *last;
    enum field_end ends;
    int quoted;
    while (p < end && is_blank(*p) && !IS_SEPARATOR(*p)) ++p;
    start = w = p;
    quoted = p < end && *p == '"';
    if (quoted) {
      for (++p;; ++p) {
        if (p == end) return SPLIT_OPEN_QUOTE;
        if (*p == '"') {
          if (p + 1 < end && p[1] == '"') {
            *w++ = '"';
            ++p;
            continue;
          }
          ++p;
          break;
        }
        *w++ = *p;
      }
      last = w;
      while (p < end && is_blank(*p) && !IS_SEPARATOR(*p)) ++p;
      if (p < end && !IS_SEPARATOR(*p) && *p != '#') return SPLIT_TEXT_AFTER_QUOTE;
    } else {
      size_t error = *p == '#' ? excel_error_length(p, (size_t)(end - p)) : 0;
      for (; error > 0; --error) *w++ = *p++;
      last = w;
      while (p < end && !IS_SEPARATOR(*p) && *p != '#') {
        const char c = *p++;
        *w++ = c;
        if (!is_blank(c)) last = w;
      }
    }
    ends = p == end ? AT_END : *p == '#' ? AT_COMMENT : AT_SEPARATOR;
    *last = '\0';
    if (add_field(f, start, (size_t)(last - start), quoted) != 0) return SPLIT_OUT_OF_MEMORY;
    if (ends != AT_SEPARATOR) break;
    ++p;
    if (by_blanks) {
      while (p < end && is_blank(*p)) ++p;
      if (p == end || (*p == '#' && excel_error_length(p, (size_t)(end - p)) == 0)) break;
    }
  }
#undef IS_SEPARATOR
  *end = '\0';
  return SPLIT_DONE;
}
