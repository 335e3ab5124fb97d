/*
 * The tool's input: samples as text, one signal per file.
 *
 *   - A line holds fields separated by commas or by white space (spaces,
 *     tabs; a CR before the newline is white space too). A field may be
 *     enclosed in double quotes.
 *   - '#' starts a comment that runs to the end of its line.
 *   - A UTF-8 byte order mark at the start of the file is skipped.
 *   - The first line with fields is a header when none of its fields is a
 *     number; its names select a column by name.
 *   - With no column chosen every field is a sample, in reading order; with
 *     a column, that field of every line is, and the other fields may hold
 *     anything (dates, labels).
 *   - A sample is a number as C's strtod reads it in the "C" locale: 2, -0.5,
 *     1e-3, 0x1.8p+1, inf, nan. A number too large for a double is an error;
 *     one too small becomes a subnormal or zero, as strtod rounds it.
 *
 * Every error is one line naming the input and the line.
 */
#include <ctype.h>
#include <errno.h>
#include <math.h> /* HUGE_VAL */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cli.h"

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

/* A growable byte buffer: one line of input, or the list of a line's fields. */
struct line {
  char* text;
  size_t length, capacity;
};

struct field {
  char* text; /* NUL-terminated in place */
  size_t length;
};

struct fields {
  struct field* items;
  size_t count, capacity;
};

/* Reads the next line, without its '\n', into l. Returns 1 with a line, 0 at
   the end of the input (or on a read error: see ferror), -1 when out of
   memory. Bytes are kept as they are, NUL included. */
static int read_line(FILE* in, struct line* l) {
  int c;
  l->length = 0;
  if ((c = getc(in)) == EOF) return 0;
  for (; c != EOF && c != '\n'; c = getc(in)) {
    if (l->length + 1 >= l->capacity) {
      size_t capacity = l->capacity ? 2 * l->capacity : 256;
      char* grown = realloc(l->text, capacity);
      if (!grown) return -1;
      l->text = grown;
      l->capacity = capacity;
    }
    l->text[l->length++] = (char)c;
  }
  if (l->capacity == 0) {
    l->text = malloc(1);
    if (!l->text) return -1;
    l->capacity = 1;
  }
  l->text[l->length] = '\0';
  return 1;
}

static int is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

static int add_field(struct fields* f, char* text, size_t length) {
  if (f->count == f->capacity) {
    size_t capacity = f->capacity ? 2 * f->capacity : 16;
    struct field* grown = realloc(f->items, capacity * sizeof *grown);
    if (!grown) return -1;
    f->items = grown;
    f->capacity = capacity;
  }
  if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
    ++text;
    length -= 2;
  }
  f->items[f->count].text = text;
  f->items[f->count].length = length;
  ++f->count;
  return 0;
}

/* Splits l into fields, ending each with a NUL in place; a comment ends the
   line. Separators are one comma with white space around it, or a run of
   white space: "1, 2" and "1 2" are two fields, "1,,2" and "1,2," three,
   one of them empty. Returns 0, or -1 when out of memory. */
static int split_fields(struct line* l, struct fields* f) {
  char *p = l->text, *end, *comment = memchr(l->text, '#', l->length);
  end = comment ? comment : l->text + l->length;
  f->count = 0;
  while (p < end && is_blank(*p)) ++p;
  while (p < end) {
    char* start = p;
    while (p < end && !is_blank(*p) && *p != ',') ++p;
    if (add_field(f, start, (size_t)(p - start)) != 0) return -1;
    while (p < end && is_blank(*p)) *p++ = '\0';
    if (p < end && *p == ',') {
      *p++ = '\0';
      while (p < end && is_blank(*p)) ++p;
      if (p == end && add_field(f, p, 0) != 0) return -1; /* a trailing comma */
    }
  }
  *end = '\0';
  for (size_t i = 0; i < f->count; ++i) f->items[i].text[f->items[i].length] = '\0';
  return 0;
}

/* The whole field is one number that strtod reads. *value is set also when
   the number is out of range; *out_of_range tells. */
static int parse_number(const struct field* field, double* value, int* out_of_range) {
  char* end;
  if (field->length == 0 || isspace((unsigned char)field->text[0])) return 0;
  errno = 0;
  *value = strtod(field->text, &end);
  *out_of_range = errno == ERANGE && (*value == HUGE_VAL || *value == -HUGE_VAL);
  return end == field->text + field->length;
}

/* A field as a message shows it: shortened, unprintable bytes as '?'. */
static const char* shown(const struct field* field, char* buffer, size_t size) {
  size_t i, n = field->length < size - 4 ? field->length : size - 4;
  for (i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)field->text[i];
    buffer[i] = isprint(c) ? (char)c : '?';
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
    int n = snprintf(buffer + used, size - used, "%s%s", i ? ", " : "",
                     shown(&header->items[i], name, sizeof name));
    if (n < 0 || (size_t)n >= size - used) break;
    used += (size_t)n;
  }
  return buffer;
}

/* Keeps the header's names: they point into the line buffer, which the
   next line overwrites. */
static int keep_header(const struct fields* f, struct fields* header, struct line* storage,
                       const struct line* l) {
  size_t i;
  storage->text = malloc(l->length + 1);
  header->items = malloc(f->count * sizeof *header->items);
  if (!storage->text || !header->items) return -1;
  memcpy(storage->text, l->text, l->length + 1);
  for (i = 0; i < f->count; ++i) {
    header->items[i].text = storage->text + (f->items[i].text - l->text);
    header->items[i].length = f->items[i].length;
  }
  header->count = header->capacity = f->count;
  return 0;
}

/* Which field holds the samples, from 0; or -1 for every field. */
static int choose_column(const char* name, long line, const char* column,
                         const struct fields* header, long* index) {
  char* end;
  char names[160];
  long number;
  size_t i;
  if (!column) {
    if (header->count > 1)
      return fail("%s:%ld: a header of %lu columns (%s): choose one with --column", name, line,
                  (unsigned long)header->count, header_names(header, names, sizeof names));
    *index = -1;
    return 0;
  }
  number = strtol(column, &end, 10);
  if (end != column && *end == '\0') {
    *index = number - 1; /* from 1: main has checked it */
    return 0;
  }
  for (i = 0; i < header->count; ++i) {
    if (strcmp(header->items[i].text, column) == 0) {
      *index = (long)i;
      return 0;
    }
  }
  if (header->count == 0)
    return fail("%s:%ld: no header line to find column '%s' in", name, line, column);
  return fail("%s:%ld: no column '%s' in the header (%s)", name, line, column,
              header_names(header, names, sizeof names));
}

struct reader {
  const char *name, *column;
  struct samples* s;
  struct fields header;
  struct line header_line;
  int column_chosen; /* after the first line with fields */
  long index;        /* column from 0, or -1 for every field */
};

/* Reads one field as a sample; returns 0 or the exit status. */
static int take_sample(struct reader* r, long line, const struct field* field) {
  const unsigned long sample = (unsigned long)r->s->count + 1;
  char text[48];
  const char* error;
  double value;
  int out_of_range;
  if (field->length == 0)
    return fail("%s:%ld: sample %lu is an empty field", r->name, line, sample);
  if (!parse_number(field, &value, &out_of_range))
    return fail("%s:%ld: sample %lu, '%s' is not a number", r->name, line, sample,
                shown(field, text, sizeof text));
  if (out_of_range)
    return fail("%s:%ld: sample %lu, '%s' is out of range", r->name, line, sample,
                shown(field, text, sizeof text));
  if ((error = append_sample(r->s, value)) != NULL) return fail("%s:%ld: %s", r->name, line, error);
  return 0;
}

/* One line's fields: the header, or samples. Returns 0 or the exit status. */
static int take_line(struct reader* r, long line, struct line* l, const struct fields* f) {
  size_t i;
  int status;
  if (f->count == 0) return 0;
  if (!r->column_chosen) {
    int any_number = 0;
    for (i = 0; i < f->count && !any_number; ++i) {
      double value;
      int out_of_range;
      any_number = parse_number(&f->items[i], &value, &out_of_range);
    }
    r->column_chosen = 1;
    if (!any_number) {
      if (keep_header(f, &r->header, &r->header_line, l) != 0) return fail("out of memory");
      return choose_column(r->name, line, r->column, &r->header, &r->index);
    }
    if ((status = choose_column(r->name, line, r->column, &r->header, &r->index)) != 0)
      return status;
  }
  if (r->index < 0 && !r->column) {
    for (i = 0; i < f->count; ++i)
      if ((status = take_sample(r, line, &f->items[i])) != 0) return status;
    return 0;
  }
  if (r->index < 0 || (size_t)r->index >= f->count)
    return fail("%s:%ld: no column %s (the line has %lu field%s)", r->name, line,
                r->column ? r->column : "1", (unsigned long)f->count, f->count == 1 ? "" : "s");
  return take_sample(r, line, &f->items[r->index]);
}

int read_samples(const char* path, const char* name, const char* column, struct samples* s) {
  static const char bom[] = "\xEF\xBB\xBF";
  const int from_stdin = strcmp(path, "-") == 0;
  FILE* in = from_stdin ? stdin : fopen(path, "rb");
  struct reader r = {NULL, NULL, NULL, {NULL, 0, 0}, {NULL, 0, 0}, 0, -1};
  struct line l = {NULL, 0, 0};
  struct fields f = {NULL, 0, 0};
  long line = 0;
  int status = 0, got;

  if (!in) return fail("%s: %s", name, strerror(errno));
  r.name = name;
  r.column = column;
  r.s = s;
  while (status == 0 && (got = read_line(in, &l)) != 0) {
    ++line;
    if (got > 0 && line == 1 && l.length >= 3 && memcmp(l.text, bom, 3) == 0) {
      memmove(l.text, l.text + 3, l.length - 2); /* with its NUL */
      l.length -= 3;
    }
    if (got < 0 || split_fields(&l, &f) != 0) {
      status = fail("out of memory");
      break;
    }
    status = take_line(&r, line, &l, &f);
  }
  if (status == 0 && ferror(in)) status = fail("%s: read error: %s", name, strerror(errno));
  if (status == 0 && s->count == 0)
    status = fail(r.header.count ? "%s: no samples after the header line" : "%s: no samples", name);
  free(l.text);
  free(f.items);
  free(r.header.items);
  free(r.header_line.text);
  if (!from_stdin) fclose(in);
  return status;
}
