/*
 * Samples from delimited text: the header, the column, the shape of the
 * table and every sample; see read_samples.h.
 */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200112L /* fileno */
#define _FILE_OFFSET_BITS 64    /* files over 2 GiB on 32-bit Linux */
#endif
#include "read_samples.h"

#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "diagnostics.h"
#include "field_value.h"
#include "fields.h"
#include "progress.h"
#include "spectrum.h" /* is_finite */
#include "text_input.h"

const char* append_sample(struct samples* s, double value) {
  if (s->count == s->capacity) {
    size_t capacity = s->capacity ? 2 * s->capacity : 1024;
    double* grown;
    if (s->count >= INT32_MAX) return "more samples than fourier() takes";
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    if (capacity > SIZE_MAX / sizeof *grown) return "out of memory";
    grown = realloc(s->values, capacity * sizeof *grown);
    if (!grown) return "out of memory";
    s->values = grown;
    s->capacity = capacity;
  }
  s->values[s->count++] = value;
  return NULL;
}

/* Whether text is UTF-8. A header in another encoding (Windows-1252, as
   Excel writes its "CSV" in many locales) cannot match a name typed on a
   UTF-8 command line byte for byte. */
static int is_utf8(const char* text, size_t length) {
  size_t i = 0;
  while (i < length) {
    const unsigned char c = (unsigned char)text[i++];
    size_t more;
    if (c < 0x80)
      more = 0;
    else if (c >= 0xC2 && c < 0xE0)
      more = 1;
    else if (c >= 0xE0 && c < 0xF0)
      more = 2;
    else if (c >= 0xF0 && c < 0xF5)
      more = 3;
    else
      return 0;
    if (more > length - i) return 0;
    for (; more > 0; --more, ++i)
      if (((unsigned char)text[i] & 0xC0) != 0x80) return 0;
  }
  return 1;
}

/* A field as a message shows it: shortened, control characters and bytes
   that are not UTF-8 as '?'. */
static const char* shown(const struct field* field, char* buffer, size_t size) {
  const int utf8 = is_utf8(field->text, field->length);
  size_t i, n = field->length < size - 4 ? field->length : size - 4;
  /* Shortened at the start of a character. */
  while (utf8 && n < field->length && n > 0 && ((unsigned char)field->text[n] & 0xC0) == 0x80) --n;
  for (i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)field->text[i];
    buffer[i] = isprint(c) || (utf8 && c >= 0x80) ? (char)c : '?';
  }
  strcpy(buffer + n, field->length > n ? "..." : "");
  return buffer;
}

/* The names of a header line for a message: "time, value". */
static const char* header_names(const struct fields* header, char* buffer, size_t size) {
  size_t used = 0, i;
  buffer[0] = '\0';
  for (i = 0; i < header->count && used + 8 < size; ++i) {
    char name[48];
    const struct field* item = &header->items[i];
    int n = snprintf(buffer + used, size - used, "%s%s", i ? ", " : "",
                     item->length ? shown(item, name, sizeof name) : "\"\"");
    if (n < 0 || (size_t)n >= size - used) break;
    used += (size_t)n;
  }
  return buffer;
}

struct reader {
  const char* name;
  const struct read_rules* rules;
  struct samples* s;
  char separator;       /* 0 until a line with several fields shows it */
  int started;          /* the first line with fields is behind */
  struct fields header; /* no names: no header */
  char* header_text;
  long header_line;
  long index;      /* the column from 0, or -1 for every field */
  int row_names;   /* 1: each data line starts with a field the header does not name */
  size_t width;    /* the fields of every data line, or 0 for any number */
  long width_line; /* the line that set it */
  long data_lines; /* so far */
  long blank_line; /* a blank line after data lines (with a header), or 0 */
  /* The first sample that is not finite, to warn of when all is read. */
  long odd_line, odd_column;
  unsigned long odd_sample;
  double odd_value;
};

/* Keeps the header's names: they point into the split line, which the next
   line overwrites. */
static int keep_header(struct reader* r, const struct fields* f, const struct line* split) {
  size_t i;
  r->header_text = malloc(split->length + 1);
  r->header.items = malloc(f->count * sizeof *r->header.items);
  if (!r->header_text || !r->header.items) return -1;
  memcpy(r->header_text, split->text, split->length + 1);
  for (i = 0; i < f->count; ++i) {
    r->header.items[i].text = r->header_text + (f->items[i].text - split->text);
    r->header.items[i].length = f->items[i].length;
  }
  r->header.count = r->header.capacity = f->count;
  return 0;
}

/* A header when no field is a number or a missing value, and one is a
   name (an empty name is allowed: pandas writes one for its index). */
static int is_header(const struct fields* f, int decimal_comma) {
  int names = 0;
  size_t i;
  for (i = 0; i < f->count; ++i) {
    double value;
    const enum field_value kind =
        read_field(f->items[i].text, f->items[i].length, decimal_comma, &value);
    if (is_number_like(kind) || kind == VALUE_MISSING) return 0;
    names += kind == VALUE_TEXT;
  }
  return names > 0;
}

static int is_same_name(const struct field* name, const char* column) {
  return strlen(column) == name->length && memcmp(name->text, column, name->length) == 0;
}

/* Which field holds the samples, from the column rule and the header (if
   there is one). Returns 0 or the exit status. */
static int choose_column(struct reader* r, long line) {
  const char* column = r->rules->column;
  const struct fields* header = &r->header;
  char names[160];
  char* end;
  long number;
  size_t i, matches = 0, first = 0, second = 0;
  if (!column) {
    if (header->count > 1)
      return fail("%s:%ld: a header of %lu columns (%s): choose one with --column", r->name, line,
                  (unsigned long)header->count, header_names(header, names, sizeof names));
    r->index = header->count == 1 ? 0 : -1;
    return 0;
  }
  number = strtol(column, &end, 10);
  if (end != column && *end == '\0') {
    r->index = number - 1; /* from 1: the options have checked it */
    return 0;
  }
  if (header->count == 0)
    return fail("%s:%ld: no header line to find column '%s' in", r->name, line, column);
  for (i = 0; i < header->count; ++i) {
    if (!is_same_name(&header->items[i], column)) continue;
    if (matches == 0) first = i;
    if (matches == 1) second = i;
    ++matches;
  }
  if (matches == 0) {
    int utf8 = 1;
    for (i = 0; i < header->count; ++i)
      utf8 &= is_utf8(header->items[i].text, header->items[i].length);
    return fail("%s:%ld: no column '%s' in the header (%s)%s", r->name, line, column,
                header_names(header, names, sizeof names),
                utf8 ? "" : ": the header is not UTF-8, choose the column by number");
  }
  if (matches > 1)
    return fail(
        "%s:%ld: the header names %lu columns '%s' (columns %lu and %lu%s): choose one "
        "by number",
        r->name, line, (unsigned long)matches, column, (unsigned long)first + 1,
        (unsigned long)second + 1, matches > 2 ? " and more" : "");
  r->index = (long)first;
  return 0;
}

/* "column 4" or, with a header, "column 4, 'average'". */
static const char* column_named(const struct reader* r, size_t index, char* buffer, size_t size) {
  char name[48];
  const size_t column = index - (size_t)r->row_names;
  if (index >= (size_t)r->row_names && column < r->header.count &&
      r->header.items[column].length > 0)
    snprintf(buffer, size, "column %lu, '%s'", (unsigned long)column + 1,
             shown(&r->header.items[column], name, sizeof name));
  else
    snprintf(buffer, size, "column %lu", (unsigned long)column + 1);
  return buffer;
}

/* Reads one field (column index, from 0) as a sample; returns 0 or the
   exit status. */
static int take_sample(struct reader* r, long line, const struct fields* f, size_t index) {
  const struct field* field = &f->items[index];
  const unsigned long sample = (unsigned long)r->s->count + 1;
  char text[48], where[80];
  const char* error;
  double value = 0;
  switch (read_field(field->text, field->length, r->rules->decimal_comma, &value)) {
    case VALUE_NUMBER:
      break;
    case VALUE_OUT_OF_RANGE:
      return fail("%s:%ld: sample %lu, '%s' is out of range", r->name, line, sample,
                  shown(field, text, sizeof text));
    case VALUE_DECIMAL_COMMA:
      return fail(
          "%s:%ld: sample %lu, '%s' has a decimal comma: --decimal-comma reads ',' as "
          "the decimal mark",
          r->name, line, sample, shown(field, text, sizeof text));
    case VALUE_DECIMAL_POINT:
      return fail(
          "%s:%ld: sample %lu, '%s' has a '.', which --decimal-comma allows only "
          "between thousands before a ','",
          r->name, line, sample, shown(field, text, sizeof text));
    case VALUE_EMPTY:
      return fail(
          "%s:%ld: sample %lu is an empty field in %s: a missing value (the samples are "
          "equally spaced, so none can be left out)",
          r->name, line, sample, column_named(r, index, where, sizeof where));
    case VALUE_MISSING:
      return fail(
          "%s:%ld: sample %lu is a missing value, '%s', in %s (the samples are equally "
          "spaced, so none can be left out)",
          r->name, line, sample, shown(field, text, sizeof text),
          column_named(r, index, where, sizeof where));
    case VALUE_TEXT:
      return fail("%s:%ld: sample %lu, '%s' is not a number", r->name, line, sample,
                  shown(field, text, sizeof text));
  }
  if (!is_finite(value) && r->odd_line == 0) {
    r->odd_line = line;
    r->odd_column = (long)index + 1;
    r->odd_sample = sample;
    r->odd_value = value;
  }
  if ((error = append_sample(r->s, value)) != NULL) return fail("%s:%ld: %s", r->name, line, error);
  return 0;
}

/* One line's fields: the header, or samples. Returns 0 or the exit status. */
static int take_line(struct reader* r, long line, const struct fields* f,
                     const struct line* split) {
  size_t i;
  int status;
  if (!r->started) {
    r->started = 1;
    if (is_header(f, r->rules->decimal_comma)) {
      if (keep_header(r, f, split) != 0) return fail("out of memory");
      r->header_line = r->width_line = line;
      r->width = f->count;
      return choose_column(r, line);
    }
    if ((status = choose_column(r, line)) != 0) return status;
    if (r->rules->column) {
      r->width = f->count;
      r->width_line = line;
    }
  }
  if (r->header.count && r->data_lines == 0 && f->count == r->header.count + 1 &&
      (r->separator == WHITE_SPACE || r->separator == '\t')) {
    /* A header one name short: R's write.table puts row names first and
       names only the columns after them, and read.table takes it so. Not
       with ',' or ';': there a decimal comma splits a number in two and
       makes a line one field longer too. */
    r->row_names = 1;
    r->width = f->count;
    r->width_line = line;
    if (r->index >= 0) ++r->index;
  }
  if (r->blank_line)
    return fail(
        "%s:%ld: a blank line between data lines, a missing row? (the samples are "
        "equally spaced, so none can be left out)",
        r->name, r->blank_line);
  if (r->width && f->count != r->width)
    return fail("%s:%ld: %lu field%s, but %s %ld has %lu", r->name, line, (unsigned long)f->count,
                f->count == 1 ? "" : "s",
                r->header.count && !r->row_names ? "the header on line" : "line", r->width_line,
                (unsigned long)r->width);
  ++r->data_lines;
  if (r->index < 0) {
    for (i = 0; i < f->count; ++i)
      if ((status = take_sample(r, line, f, i)) != 0) return status;
    return 0;
  }
  if ((size_t)r->index >= f->count)
    return fail("%s:%ld: no column %s (the line has %lu field%s)", r->name, line,
                r->rules->column ? r->rules->column : "1", (unsigned long)f->count,
                f->count == 1 ? "" : "s");
  return take_sample(r, line, f, (size_t)r->index);
}

/* The size of a regular file, or 0 (a pipe, a terminal, not known). */
static double file_size(FILE* in) {
#if defined(_WIN32)
  struct _stati64 st;
  if (_fstati64(_fileno(in), &st) == 0 && (st.st_mode & _S_IFREG)) return (double)st.st_size;
#else
  struct stat st;
  if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode)) return (double)st.st_size;
#endif
  return 0;
}

/* Copies a line for splitting, which rewrites it. */
static int copy_line(const struct line* from, struct line* to) {
  if (to->capacity < from->length + 1) {
    char* grown = realloc(to->text, from->length + 1);
    if (!grown) return -1;
    to->text = grown;
    to->capacity = from->length + 1;
  }
  memcpy(to->text, from->text, from->length + 1);
  to->length = from->length;
  return 0;
}

/* Reads every line of t into r. Returns 0 or the exit status. */
static int read_lines(struct reader* r, struct text_input* t, struct reading_progress* progress,
                      int show_progress) {
  struct line raw = {NULL, 0, 0}, split = {NULL, 0, 0};
  struct fields f = {NULL, 0, 0};
  long line = 0;
  int status = 0, got;
  while (status == 0 && (got = read_line(t, &raw, 0)) != 0) {
    const long first_line = ++line;
    char separator;
    enum split_status split_status;
    if (got < 0) {
      status = fail("out of memory");
      break;
    }
    if (is_blank_line(raw.text, raw.length)) {
      if (r->header.count && r->data_lines && !r->blank_line) r->blank_line = line;
      continue;
    }
    for (;;) { /* a quoted field may go on over the next lines */
      separator = r->separator ? r->separator : find_separator(raw.text, raw.length);
      if (copy_line(&raw, &split) != 0) {
        split_status = SPLIT_OUT_OF_MEMORY;
        break;
      }
      split_status = split_fields(split.text, split.length, separator, &f);
      if (split_status != SPLIT_OPEN_QUOTE) break;
      if ((got = read_line(t, &raw, 1)) <= 0) break;
      ++line;
    }
    if (split_status == SPLIT_OPEN_QUOTE && got < 0) split_status = SPLIT_OUT_OF_MEMORY;
    switch (split_status) {
      case SPLIT_DONE:
        if (f.count > 0) {
          if (!r->separator) r->separator = separator;
          status = take_line(r, first_line, &f, &split);
        }
        break;
      case SPLIT_OPEN_QUOTE:
        status =
            fail("%s:%ld: a quoted field does not end: a '\"' is missing", r->name, first_line);
        break;
      case SPLIT_TEXT_AFTER_QUOTE:
        status = fail(
            "%s:%ld: text after the closing quote of a field (a quote inside quotes is "
            "written \"\")",
            r->name, first_line);
        break;
      case SPLIT_OUT_OF_MEMORY:
        status = fail("out of memory");
        break;
    }
    if (show_progress) show_reading_progress(progress, t->bytes);
  }
  free(raw.text);
  free(split.text);
  free(f.items);
  return status;
}

int read_samples(const char* path, const char* name, const struct read_rules* rules,
                 enum reading_progress_rule progress_rule, struct samples* s) {
  const int from_stdin = strcmp(path, "-") == 0;
  FILE* in;
  struct reader r;
  struct text_input t;
  struct reading_progress progress;
  int status;

#if defined(_WIN32)
  if (from_stdin) _setmode(_fileno(stdin), _O_BINARY); /* bytes as they are, UTF-16 too */
#endif
  in = from_stdin ? stdin : fopen(path, "rb");
  if (!in) return fail("%s: %s", name, strerror(errno));
  memset(&r, 0, sizeof r);
  r.name = name;
  r.rules = rules;
  r.s = s;
  r.separator = rules->separator;
  r.index = -1;
  /* The clock starts before the first bytes, which a pipe may be slow to
     bring. */
  if (progress_rule != PROGRESS_NEVER)
    start_reading_progress(&progress, name, file_size(in), progress_rule == PROGRESS_ALWAYS);
  open_text_input(&t, in);
  errno = 0;
  status = read_lines(&r, &t, &progress, progress_rule != PROGRESS_NEVER);
  if (status == 0 && ferror(in)) status = fail("%s: read error: %s", name, strerror(errno));
  if (progress_rule != PROGRESS_NEVER && status == 0) end_reading_progress(&progress, t.bytes);
  if (status == 0 && s->count == 0)
    status = fail(r.header.count ? "%s: no samples after the header line" : "%s: no samples", name);
  if (status == 0 && r.odd_line)
    warn(
        "%s:%ld: sample %lu (column %ld) is %s, the first that is not a finite number: "
        "fourier() takes it as it is, and the harmonics come out NaN or infinite",
        name, r.odd_line, r.odd_sample, r.odd_column,
        r.odd_value != r.odd_value ? "nan"
        : r.odd_value > 0          ? "inf"
                                   : "-inf");
  free(r.header.items);
  free(r.header_text);
  if (!from_stdin) fclose(in);
  return status;
}
