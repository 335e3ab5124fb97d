/*
 * Samples from delimited text: the separator, the header, the column, the
 * shape of the table and every sample; see read_samples.h and docs/cli.md.
 *
 * The whole input is in memory, so that the separator and the header are
 * decided from the lines below them before any sample is taken. Plain C
 * with no system call: read_input.c reads files and standard input.
 */
#include "read_samples.h"

#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "field_value.h"
#include "fields.h"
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
  size_t i = 0, n;
  for (; i < length; i += n)
    if ((n = utf8_character(text + i, length - i)) == 0) return 0;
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

/* The names of a line for a message: "time, value". */
static const char* field_list(const struct fields* line, char* buffer, size_t size) {
  size_t used = 0, i;
  buffer[0] = '\0';
  for (i = 0; i < line->count && used + 8 < size; ++i) {
    char name[48];
    const struct field* item = &line->items[i];
    int n = snprintf(buffer + used, size - used, "%s%s", i ? ", " : "",
                     item->length ? shown(item, name, sizeof name) : "\"\"");
    if (n < 0 || (size_t)n >= size - used) break;
    used += (size_t)n;
  }
  return buffer;
}

/* A line with fields, joined with the lines a quoted field goes on over. */
struct record {
  long line; /* its first line */
  struct line raw, split;
  struct fields f;
  char separator; /* that split it */
};

struct reader {
  const char* name;
  const struct read_rules* rules;
  struct number_format format;
  struct samples* s;
  const struct text* text;
  int sox_comments;     /* ';' starts a comment line: a sox .dat file */
  char separator;       /* once known */
  int separator_known;  /* for the file: given, or from its first lines */
  struct fields header; /* no names: no header */
  char* header_text;
  long index;        /* the column from 0, or -1 for every field */
  int index_pending; /* no column chosen yet: the first data line decides */
  int row_names;     /* 1: each data line starts with a field the header does not name */
  int trailing;      /* 1: each data line ends in a separator, an empty last field */
  size_t width;      /* the fields of every data line, or 0 for any number */
  long width_line;   /* the line that set it */
  long data_lines;   /* so far */
  long blank_line;   /* a blank line after data lines, not yet followed by one, or 0 */
  long empty_row;    /* the same for a line of separators alone (",,"), or 0 */
  /* The first sample that is not finite, to warn of when all is read. */
  long odd_line, odd_column;
  unsigned long odd_sample;
  double odd_value;
  /* Under decimal commas: samples with a comma and three digits after it,
     with another comma, and with none, and the first of the first and
     last kinds. */
  unsigned long comma_three, comma_other, comma_none;
  long comma_three_line, comma_none_line;
  char comma_three_text[48], comma_none_text[48];
};

static int fail_at(const struct reader* r, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
static int fail_at(const struct reader* r, const char* format, ...) {
  va_list args;
  va_start(args, format);
  send_message_va(r->rules->sink, MESSAGE_ERROR, format, args);
  va_end(args);
  return EXIT_DATA_ERROR;
}

static int out_of_memory(const struct reader* r) {
  return fail_at(r, "%s: out of memory", r->name);
}

/* Keeps the header's names: they point into the split line, which the next
   line overwrites. */
static int keep_header(struct reader* r, const struct record* rec) {
  size_t i;
  const struct fields* f = &rec->f;
  r->header_text = malloc(rec->split.length + 1);
  r->header.items = malloc((f->count ? f->count : 1) * sizeof *r->header.items);
  if (!r->header_text || !r->header.items) return -1;
  memcpy(r->header_text, rec->split.text, rec->split.length + 1);
  for (i = 0; i < f->count; ++i) {
    r->header.items[i].text = r->header_text + (f->items[i].text - rec->split.text);
    r->header.items[i].length = f->items[i].length;
  }
  r->header.count = r->header.capacity = f->count;
  return 0;
}

/* Lines that begin with ';' are sox's comments: "; Sample Rate 8000" and
   "; Channels 1" open every .dat file it writes; in a file named .dat any
   ';' line is one. */
static int is_sox_comment(const struct reader* r, const char* text, size_t length) {
  static const char rate[] = "; Sample Rate", channels[] = "; Channels";
  while (length > 0 && is_blank(*text)) ++text, --length;
  if (length == 0 || *text != ';') return 0;
  return r->sox_comments ||
         (length >= sizeof rate - 1 && memcmp(text, rate, sizeof rate - 1) == 0) ||
         (length >= sizeof channels - 1 && memcmp(text, channels, sizeof channels - 1) == 0);
}

/* The separator that a first line "sep=;" declares (the line Excel reads
   as the file's separator and writes for others), or 0. A line of one
   field otherwise, it is taken out so that the header below it is the
   header. */
static char declared_separator(long line, const char* text, size_t length) {
  if (line != 1 || length < 5 || memcmp(text, "sep=", 4) != 0) return 0;
  if (text[4] != ',' && text[4] != ';' && text[4] != '\t') return 0;
  return is_blank_line(text + 5, length - 5) ? text[4] : 0;
}

/* The separator a line shows, under the file's number format. */
static char own_separator(const struct reader* r, const char* text, size_t length) {
  return find_separator(text, length, r->format.decimal_comma || r->format.thousands == ',',
                        r->format.thousands == ' ');
}

enum got { GOT_END, GOT_BLANK, GOT_FIELDS, GOT_ERROR };

/* The next line with fields (comments passed over) or a blank line, from
   c, split at the file's separator, or when none is known yet at the one
   the line shows. */
static enum got next_record(struct reader* r, struct text_cursor* c, struct record* rec,
                            int* status) {
  const char *text, *whole;
  size_t length, whole_length;
  while (next_line(r->text, c, &text, &length)) {
    enum split_status split = SPLIT_OUT_OF_MEMORY;
    rec->line = c->line;
    if (is_blank_line(text, length)) return GOT_BLANK;
    if (is_sox_comment(r, text, length)) continue;
    if (declared_separator(rec->line, text, length)) {
      if (!r->rules->separator) {
        r->separator = declared_separator(rec->line, text, length);
        r->separator_known = 1;
      }
      continue;
    }
    /* Split in a copy, which split_fields rewrites. A quoted field may go
       on over the next lines: then the lines are joined in raw, and the
       whole is split again. */
    for (whole = text, whole_length = length;;) {
      rec->separator = r->separator_known ? r->separator : own_separator(r, whole, whole_length);
      if (set_line(&rec->split, whole, whole_length, 0) != 0) {
        split = SPLIT_OUT_OF_MEMORY;
        break;
      }
      split = !r->text->has_quote_or_hash && rec->separator != WHITE_SPACE
                  ? split_plain_fields(rec->split.text, rec->split.length, rec->separator, &rec->f)
                  : split_fields(rec->split.text, rec->split.length, rec->separator, &rec->f);
      if (split != SPLIT_OPEN_QUOTE) break;
      if (whole != rec->raw.text && set_line(&rec->raw, text, length, 0) != 0) {
        split = SPLIT_OUT_OF_MEMORY;
        break;
      }
      if (!next_line(r->text, c, &text, &length)) break;
      if (set_line(&rec->raw, text, length, 1) != 0) {
        split = SPLIT_OUT_OF_MEMORY;
        break;
      }
      whole = rec->raw.text;
      whole_length = rec->raw.length;
    }
    switch (split) {
      case SPLIT_DONE:
        if (rec->f.count == 0) continue; /* a comment */
        return GOT_FIELDS;
      case SPLIT_OPEN_QUOTE:
        *status = fail_at(r, "%s:%ld: a quoted field does not end: a '\"' is missing", r->name,
                          rec->line);
        break;
      case SPLIT_TEXT_AFTER_QUOTE:
        *status = fail_at(r,
                          "%s:%ld: text after the closing quote of a field (a quote inside "
                          "quotes is written \"\")",
                          r->name, rec->line);
        break;
      case SPLIT_OUT_OF_MEMORY:
        *status = out_of_memory(r);
        break;
    }
    return GOT_ERROR;
  }
  return GOT_END;
}

/* The next line with fields, blank lines passed over. */
static enum got next_fields(struct reader* r, struct text_cursor* c, struct record* rec,
                            int* status) {
  enum got got;
  while ((got = next_record(r, c, rec, status)) == GOT_BLANK) {
  }
  return got;
}

/* What a field is to the header rules. */
enum kind { KIND_EMPTY, KIND_NUMBER, KIND_SPELLED, KIND_TEXT };

/* KIND_SPELLED: a missing value, or a number without a digit (nan, inf):
   a name too, for all the field shows. */
static enum kind kind_of(const struct reader* r, const struct field* field) {
  double value;
  const enum field_value kind = read_field(field->text, field->length, &r->format, &value);
  size_t i;
  if (kind == VALUE_EMPTY) return KIND_EMPTY;
  if (kind == VALUE_TEXT) return KIND_TEXT;
  if (kind == VALUE_MISSING) return KIND_SPELLED;
  for (i = 0; i < field->length; ++i)
    if (isdigit((unsigned char)field->text[i])) return KIND_NUMBER;
  return KIND_SPELLED;
}

static enum kind kind_at(const struct reader* r, const struct fields* f, size_t i) {
  return f && i < f->count ? kind_of(r, &f->items[i]) : KIND_EMPTY;
}

static int is_digits(const struct field* field) {
  size_t i;
  for (i = 0; i < field->length; ++i)
    if (!isdigit((unsigned char)field->text[i])) return 0;
  return field->length > 0;
}

enum header_verdict { NOT_HEADER, IS_HEADER, HEADER_UNDECIDED };

/* Whether the first line a is a header, from what it holds and what the
   next line b (NULL: none) holds below it. A header of names stands above
   numbers. A header of numbers (pandas' ",0" and ",0,1", years as names)
   holds whole numbers and names, and differs from the line below in kind:
   an empty first field above index values, or a name above a number.
   Where a line could be either, it is undecided; *telling is then the
   field that makes it so when that is a missing value or an infinity. */
static enum header_verdict judge_header(const struct reader* r, const struct fields* a,
                                        const struct fields* b, size_t* telling) {
  size_t i, names = 0, numbers = 0, spelled = 0, empties = 0;
  int text_over_number = 0, labels = 1;
  *telling = a->count;
  for (i = 0; i < a->count; ++i) {
    const enum kind above = kind_of(r, &a->items[i]), below = kind_at(r, b, i);
    names += above == KIND_TEXT;
    numbers += above == KIND_NUMBER;
    empties += above == KIND_EMPTY;
    if (above == KIND_SPELLED && spelled++ == 0) *telling = i;
    if (above == KIND_NUMBER && !is_digits(&a->items[i])) labels = 0;
    text_over_number |= (above == KIND_TEXT || above == KIND_SPELLED) && below == KIND_NUMBER;
  }
  if (numbers == 0 && spelled == 0) {
    if (names == 0) return NOT_HEADER;
    /* An empty name is pandas' index, or a missing sample on a first line
       of text (Oxford;): a header only above numbers. */
    return empties == 0 || text_over_number ? IS_HEADER : NOT_HEADER;
  }
  if (spelled > 0) return text_over_number ? HEADER_UNDECIDED : NOT_HEADER;
  if (labels && b && a->count > 1 &&
      (text_over_number || (a->items[0].length == 0 && b->count > 0 && b->items[0].length > 0)))
    return IS_HEADER;
  return text_over_number ? HEADER_UNDECIDED : NOT_HEADER;
}

static int is_same_name(const struct field* name, const char* column) {
  return strlen(column) == name->length && memcmp(name->text, column, name->length) == 0;
}

/* A column number: 1, 2, ...; 0 for text that is not one (or too large). */
static long column_number(const char* text) {
  long number = 0;
  if (*text == '\0') return 0;
  for (; *text; ++text) {
    if (!isdigit((unsigned char)*text) || number > 100000000L) return 0;
    number = 10 * number + (*text - '0');
  }
  return number;
}

/* Which field holds the samples, from the column rule and the header (if
   there is one). Returns 0 or the exit status. */
static int choose_column(struct reader* r, long line, int first_line_numbers) {
  const char* column = r->rules->column;
  const struct fields* header = &r->header;
  const char* name = NULL;
  char names[160];
  long number = 0;
  size_t i, matches = 0, first = 0, second = 0;
  r->index = -1;
  if (!column) {
    if (r->rules->all_fields) return 0;
    if (header->count > 1)
      return fail_at(r, "%s:%ld: a header of %lu columns (%s): choose one with --column", r->name,
                     line, (unsigned long)header->count, field_list(header, names, sizeof names));
    if (header->count == 1)
      r->index = 0;
    else
      r->index_pending = 1;
    return 0;
  }
  if (column[0] == '#')
    number = column_number(column + 1);
  else if (strncmp(column, "name:", 5) == 0)
    name = column + 5;
  else if ((number = column_number(column)) == 0 || header->count > 0)
    name = column;
  if (name) {
    for (i = 0; i < header->count; ++i) {
      if (!is_same_name(&header->items[i], name)) continue;
      if (matches == 0) first = i;
      if (matches == 1) second = i;
      ++matches;
    }
  }
  if (number > 0 && name && matches > 0 && (unsigned long)number <= header->count &&
      (size_t)number - 1 != first)
    return fail_at(r,
                   "%s:%ld: column '%s' is column number %ld or the column named '%s' (column "
                   "%lu): --column '#%s' takes the number, --column 'name:%s' the name",
                   r->name, line, column, number, name, (unsigned long)first + 1, column, column);
  if (number > 0 && (!name || matches == 0)) {
    r->index = number - 1;
    return 0;
  }
  if (!name || (matches == 0 && strcmp(column, "0") == 0))
    return fail_at(r, "%s:%ld: no column '%s': columns are numbered from 1", r->name, line, column);
  if (header->count == 0)
    return fail_at(r, "%s:%ld: no header line to find column '%s' in%s", r->name, line, name,
                   r->rules->header == HEADER_NO ? ""
                   /* numpy.savetxt's "# time value" is a comment: --header
                      would take the numbers below it for names. */
                   : first_line_numbers ? ": the first line holds numbers, and a '#' line is a "
                                          "comment; choose the column by number"
                                        : " (--header reads the first line as one)");
  if (matches == 0) {
    int utf8 = 1;
    for (i = 0; i < header->count; ++i)
      utf8 &= is_utf8(header->items[i].text, header->items[i].length);
    return fail_at(r, "%s:%ld: no column '%s' in the header (%s)%s", r->name, line, name,
                   field_list(header, names, sizeof names),
                   utf8 ? "" : ": the header is not UTF-8, choose the column by number");
  }
  if (matches > 1)
    return fail_at(r,
                   "%s:%ld: the header names %lu columns '%s' (columns %lu and %lu%s): choose "
                   "one by number",
                   r->name, line, (unsigned long)matches, name, (unsigned long)first + 1,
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

/* text without its ',' (as thousands) or with a '.' for it (a decimal
   comma): the two readings of "1,475". */
static const char* reading_of(const char* text, int as_thousands, char* buffer, size_t size) {
  size_t n = 0;
  for (; *text && n + 1 < size; ++text) {
    if (*text == ',' && as_thousands) continue;
    buffer[n++] = *text == ',' ? '.' : *text;
  }
  buffer[n] = '\0';
  return buffer;
}

/* Counts the decimal commas of a sample for the check at the end: a file
   whose commas all have three digits after them, where other samples have
   none, may hold thousands instead. */
static void count_commas(struct reader* r, long line, const struct field* field) {
  if (is_comma_and_three_digits(field->text, field->length)) {
    if (r->comma_three++ == 0) {
      r->comma_three_line = line;
      shown(field, r->comma_three_text, sizeof r->comma_three_text);
    }
  } else if (memchr(field->text, ',', field->length)) {
    ++r->comma_other;
  } else if (r->comma_none++ == 0) {
    r->comma_none_line = line;
    shown(field, r->comma_none_text, sizeof r->comma_none_text);
  }
}

/* Reads one field (column index, from 0) as a sample; returns 0 or the
   exit status. */
static int take_sample(struct reader* r, long line, const struct fields* f, size_t index) {
  const struct field* field = &f->items[index];
  const unsigned long sample = (unsigned long)r->s->count + 1;
  char text[48], where[80], one[48], other[48];
  const char* error;
  double value = 0;
  switch (read_field(field->text, field->length, &r->format, &value)) {
    case VALUE_NUMBER:
      break;
    case VALUE_OUT_OF_RANGE:
      return fail_at(r, "%s:%ld: sample %lu, '%s' is out of range", r->name, line, sample,
                     shown(field, text, sizeof text));
    case VALUE_DECIMAL_COMMA:
      return fail_at(r,
                     "%s:%ld: sample %lu, '%s' has a decimal comma: --decimal-comma reads ',' "
                     "as the decimal mark",
                     r->name, line, sample, shown(field, text, sizeof text));
    case VALUE_DECIMAL_POINT:
      return fail_at(r,
                     "%s:%ld: sample %lu, '%s' has a '.', which --decimal-comma allows only "
                     "between thousands before a ',' (or with --thousands .)",
                     r->name, line, sample, shown(field, text, sizeof text));
    case VALUE_THOUSANDS:
      shown(field, text, sizeof text);
      return fail_at(r,
                     "%s:%ld: sample %lu, '%s' has ',' between thousands: --thousands , reads "
                     "it as %s",
                     r->name, line, sample, text, reading_of(text, 1, one, sizeof one));
    case VALUE_COMMA_AMBIGUOUS:
      shown(field, text, sizeof text);
      return fail_at(r,
                     "%s:%ld: sample %lu, '%s' is %s with ',' between thousands (--thousands ,) "
                     "or %s with a decimal comma (--decimal-comma)",
                     r->name, line, sample, text, reading_of(text, 1, one, sizeof one),
                     reading_of(text, 0, other, sizeof other));
    case VALUE_EMPTY:
      return fail_at(r,
                     "%s:%ld: sample %lu is an empty field in %s: a missing value (the samples "
                     "are equally spaced, so none can be left out)",
                     r->name, line, sample, column_named(r, index, where, sizeof where));
    case VALUE_MISSING:
      return fail_at(r,
                     "%s:%ld: sample %lu is a missing value, '%s', in %s (the samples are "
                     "equally spaced, so none can be left out)",
                     r->name, line, sample, shown(field, text, sizeof text),
                     column_named(r, index, where, sizeof where));
    case VALUE_TEXT:
      return fail_at(r, "%s:%ld: sample %lu, '%s' is not a number", r->name, line, sample,
                     shown(field, text, sizeof text));
  }
  if (r->format.decimal_comma && !r->rules->thousands) count_commas(r, line, field);
  if (!is_finite(value) && r->odd_line == 0) {
    r->odd_line = line;
    r->odd_column = (long)index + 1;
    r->odd_sample = sample;
    r->odd_value = value;
  }
  if ((error = append_sample(r->s, value)) != NULL)
    return fail_at(r, "%s:%ld: %s", r->name, line, error);
  return 0;
}

/* Whether the fields of a line are one number split at a ',' that may be
   its decimal mark or part its thousands ("580,38", "1,475"): digits, a
   sign before them, on both sides. Such a line names the options under
   which the comma is part of the number (find_separator). */
static int is_split_number(const struct reader* r, const struct fields* f) {
  size_t i, k;
  if (r->separator != ',' || f->count != 2) return 0;
  for (k = 0; k < 2; ++k) {
    const struct field* field = &f->items[k];
    i = k == 0 && field->length > 0 && (field->text[0] == '-' || field->text[0] == '+');
    if (i == field->length) return 0;
    for (; i < field->length; ++i)
      if (field->text[i] < '0' || field->text[i] > '9') return 0;
  }
  return 1;
}

static const char split_number_hint[] =
    "; if ',' is the decimal mark, --decimal-comma reads one column, if it parts thousands, "
    "--thousands ,";

/* The first data line sets the shape of the table. Returns 0 or the exit
   status. */
static int take_shape(struct reader* r, long line, const struct fields* f) {
  const int last_empty =
      f->count > 1 && f->items[f->count - 1].length == 0 && r->separator != WHITE_SPACE;
  if (r->header.count && f->count == r->header.count + 1) {
    if (last_empty) {
      /* Every data line ends in a separator (its header does not): an
         empty last field, which no column choice reads. */
      r->trailing = 1;
    } else if (r->separator == WHITE_SPACE || r->separator == '\t' || f->items[0].quoted) {
      /* A header one name short: R's write.table puts row names first and
         names only the columns after them, and read.table takes it so.
         With ',' or ';' only when the extra field is quoted, as
         write.table quotes row names: there an unquoted decimal comma
         splits a number in two and makes a line one field longer too,
         and a quoted field is never such a piece. */
      /* '1 475' under 'x': R's row name 1 and 475 (write.table with
         quote = FALSE), or 1475 with a space between thousands. */
      if (r->separator == WHITE_SPACE && !r->rules->separator && f->count == 2 &&
          !f->items[0].quoted && is_digits(&f->items[0]) && f->items[0].length <= 3 &&
          is_digits(&f->items[1]) && f->items[1].length == 3)
        return fail_at(r,
                       "%s:%ld: '%s %s' is a row name and %s (R's write.table), or %s%s with a "
                       "space between thousands: --separator space reads the row name, "
                       "--thousands space the thousands",
                       r->name, line, f->items[0].text, f->items[1].text, f->items[1].text,
                       f->items[0].text, f->items[1].text);
      r->row_names = 1;
      if (r->index >= 0) ++r->index;
    }
    if (r->trailing || r->row_names) {
      r->width = f->count;
      r->width_line = line;
    }
  }
  if (!r->header.count && !r->index_pending && !r->rules->all_fields) {
    r->width = f->count;
    r->width_line = line;
  }
  if (!r->header.count && r->rules->all_fields && f->count > 1 && f->items[0].quoted) {
    /* R's write.table(m, col.names = FALSE): the row names quoted before
       numbers that are not. They are labels, not samples, every line. */
    size_t i;
    r->row_names = 1;
    for (i = 1; i < f->count; ++i)
      if (f->items[i].quoted) r->row_names = 0;
  }
  if (r->index_pending) {
    char shape[64] = "";
    r->index_pending = 0;
    if (f->count == 2 && last_empty) {
      r->trailing = 1;
    } else if (f->count > 1) {
      if (last_empty)
        snprintf(shape, sizeof shape, " (the last one empty: the line ends in a separator)");
      return fail_at(r,
                     "%s:%ld: %lu fields%s and no header: a table of columns. --column N reads "
                     "column N; --all-fields reads every field as a sample, line by line%s",
                     r->name, line, (unsigned long)f->count, shape,
                     is_split_number(r, f) ? split_number_hint : "");
    }
    r->index = 0;
    r->width = f->count;
    r->width_line = line;
  }
  return 0;
}

/* One data line. Returns 0 or the exit status. */
static int take_line(struct reader* r, long line, const struct fields* f) {
  size_t i;
  int status;
  if (r->data_lines == 0 && (status = take_shape(r, line, f)) != 0) return status;
  if (r->blank_line)
    return fail_at(r,
                   "%s:%ld: a blank line between data lines: a missing sample (the samples are "
                   "equally spaced, so none can be left out)",
                   r->name, r->blank_line);
  if (r->empty_row)
    return fail_at(r,
                   "%s:%ld: a line of empty fields between data lines: a missing sample (the "
                   "samples are equally spaced, so none can be left out)",
                   r->name, r->empty_row);
  if (r->width && f->count != r->width)
    return fail_at(r, "%s:%ld: %lu field%s, but %s %ld has %lu%s", r->name, line,
                   (unsigned long)f->count, f->count == 1 ? "" : "s",
                   r->header.count && !r->row_names && !r->trailing ? "the header on line" : "line",
                   r->width_line, (unsigned long)r->width,
                   r->width == 1 && is_split_number(r, f) ? split_number_hint : "");
  if (r->trailing && f->items[f->count - 1].length > 0) {
    char text[48];
    return fail_at(r,
                   "%s:%ld: a value, '%s', in the last field, which line %ld leaves empty (it "
                   "ends in a separator)",
                   r->name, line, shown(&f->items[f->count - 1], text, sizeof text), r->width_line);
  }
  ++r->data_lines;
  if (r->index < 0) {
    /* Every field but the row labels (R's row names, which the header
       does not name, or a first column the header leaves unnamed: R's
       write.csv "", pandas' index) and the empty field after a separator
       that ends every line: none of them is a sample. */
    const size_t labels = r->row_names || (r->header.count > 1 && r->header.items[0].length == 0);
    for (i = labels; i < f->count - (size_t)r->trailing; ++i)
      if ((status = take_sample(r, line, f, i)) != 0) return status;
    return 0;
  }
  if ((size_t)r->index >= f->count)
    return fail_at(r, "%s:%ld: no column %ld (the line has %lu field%s)", r->name, line,
                   r->index + 1 - r->row_names, (unsigned long)f->count, f->count == 1 ? "" : "s");
  return take_sample(r, line, f, (size_t)r->index);
}

/* Whether every field of f is a number of some spelling. */
static int is_all_numbers(const struct reader* r, const struct fields* f) {
  size_t i;
  for (i = 0; i < f->count; ++i)
    if (kind_of(r, &f->items[i]) != KIND_NUMBER) return 0;
  return 1;
}

/* The separator, once for the file: given, or the one the first line with
   fields shows, or the second's. A first line parted by blanks alone above
   a line of one field is a one-column header with spaces in its name
   ("mean temp (C)"). */
/* The separator that line number `line`, at or after cursor c, shows on
   its own (the second line, split at the first's). */
static char line_separator(const struct reader* r, struct text_cursor c, long line) {
  const char* text;
  size_t length;
  while (next_line(r->text, &c, &text, &length))
    if (c.line >= line) return own_separator(r, text, length);
  return 0;
}

static int decide_separator(struct reader* r, struct record* a, struct record* b) {
  struct text_cursor c = {0, 0, 0}, after_a;
  int status = 0;
  enum got got;
  if (r->rules->separator) {
    r->separator = r->rules->separator;
    r->separator_known = 1;
    return 0;
  }
  if ((got = next_fields(r, &c, a, &status)) != GOT_FIELDS) return status;
  if (r->separator_known) return 0; /* declared by a "sep=" line */
  /* A first line that shows a separator decides it, and the second line is
     split at it: split at its own, R's '"1" 1628,75' (write.table with
     dec = ",") would be a field '"1" 1628', refused as text after a quote. */
  if (a->separator != 0) {
    r->separator = a->separator;
    r->separator_known = 1;
  }
  after_a = c;
  got = next_fields(r, &c, b, &status);
  if (got == GOT_ERROR) return status;
  if (a->separator == WHITE_SPACE && got == GOT_FIELDS &&
      line_separator(r, after_a, b->line) == 0 && !is_all_numbers(r, &a->f)) {
    r->separator = 0;
    r->separator_known = 1;
  } else if (a->separator != 0 || (got == GOT_FIELDS && b->separator != 0)) {
    r->separator = a->separator != 0 ? a->separator : b->separator;
    r->separator_known = 1;
  } else {
    /* One field a line: no line is searched for a separator again. */
    r->separator = 0;
    r->separator_known = 1;
  }
  return 0;
}

/* The header and the column, from the first line a and the one after it
   (b), by the rules' header choice or by judge_header. On return *c is
   where the data lines start: after the header, or at the start. Returns 0 or the exit status. */
static int decide_header(struct reader* r, struct text_cursor* c, struct record* a,
                         struct record* b) {
  struct text_cursor after_a;
  enum header_verdict verdict = NOT_HEADER;
  int status = 0;
  size_t telling = 0;
  enum got got;
  if ((got = next_fields(r, c, a, &status)) != GOT_FIELDS) return status;
  after_a = *c;
  got = next_fields(r, c, b, &status);
  if (got == GOT_ERROR) return status;
  if (r->rules->header != HEADER_NO) {
    verdict = judge_header(r, &a->f, got == GOT_FIELDS ? &b->f : NULL, &telling);
    if (r->rules->header == HEADER_YES) verdict = IS_HEADER;
  }
  if (verdict == HEADER_UNDECIDED) {
    char names[160], text[48];
    const struct field* spelled = &a->f.items[telling < a->f.count ? telling : 0];
    double value;
    if (telling < a->f.count)
      return fail_at(r,
                     "%s:%ld: a header or data? '%s' is a name or a %s: --header reads line %ld "
                     "as names, --no-header as data",
                     r->name, a->line, shown(spelled, text, sizeof text),
                     read_field(spelled->text, spelled->length, &r->format, &value) == VALUE_MISSING
                         ? "missing value"
                         : "number",
                     a->line);
    return fail_at(r,
                   "%s:%ld: a header of numbers or data? (%s): --header reads line %ld as "
                   "names, --no-header as data",
                   r->name, a->line, field_list(&a->f, names, sizeof names), a->line);
  }
  if (verdict == NOT_HEADER) {
    /* The data start at the first line: read from there again. */
    memset(c, 0, sizeof *c);
    if (r->rules->on_columns) r->rules->on_columns(r->rules->columns_context, NULL, a->f.count);
    return choose_column(r, a->line, is_all_numbers(r, &a->f));
  }
  if (keep_header(r, a) != 0) return out_of_memory(r);
  if (r->rules->on_columns) r->rules->on_columns(r->rules->columns_context, &r->header, a->f.count);
  r->width = a->f.count;
  r->width_line = a->line;
  *c = after_a;
  return choose_column(r, a->line, 0);
}

/* Whether a line of several fields holds nothing in any (",,"). */
static int is_empty_row(const struct fields* f) {
  size_t i;
  if (f->count < 2) return 0;
  for (i = 0; i < f->count; ++i)
    if (f->items[i].length > 0) return 0;
  return 1;
}

/* Reads every line of the text into r. Returns 0 or the exit status. */
static int read_lines(struct reader* r) {
  struct record a, b;
  struct text_cursor c = {0, 0, 0};
  int status = 0;
  enum got got;
  memset(&a, 0, sizeof a);
  memset(&b, 0, sizeof b);
  if ((status = decide_separator(r, &a, &b)) != 0) goto done;
  if ((status = decide_header(r, &c, &a, &b)) != 0) goto done;
  while ((got = next_record(r, &c, &a, &status)) != GOT_END) {
    if (got == GOT_ERROR) break;
    if (got == GOT_BLANK) {
      if (r->data_lines && !r->blank_line) r->blank_line = a.line;
      continue;
    }
    if (r->data_lines && is_empty_row(&a.f)) {
      /* A spreadsheet's empty rows below the data, which it writes as
         separators alone: ignored at the end, as blank lines are. */
      if (!r->empty_row) r->empty_row = a.line;
      continue;
    }
    if ((status = take_line(r, a.line, &a.f)) != 0) break;
  }
done:
  free(a.raw.text);
  free(a.split.text);
  free(a.f.items);
  free(b.raw.text);
  free(b.split.text);
  free(b.f.items);
  return status;
}

/* Whether name ends in ".dat" (in any case): sox's text format. */
static int is_dat_name(const char* name) {
  const size_t n = strlen(name);
  size_t i;
  if (n < 4) return 0;
  for (i = 0; i < 4; ++i)
    if (tolower((unsigned char)name[n - 4 + i]) != ".dat"[i]) return 0;
  return 1;
}

int read_samples_from_bytes(const unsigned char* bytes, size_t size, const char* name,
                            const struct read_rules* rules, struct samples* s) {
  struct reader r;
  struct text text;
  char why[200];
  const char* error;
  int status;
  memset(&r, 0, sizeof r);
  r.name = name;
  r.rules = rules;
  r.format.decimal_comma = rules->decimal_comma;
  r.format.thousands = rules->thousands == THOUSANDS_NONE ? 0 : rules->thousands;
  r.format.ungrouped = rules->thousands == THOUSANDS_NONE;
  r.s = s;
  r.text = &text;
  r.sox_comments = is_dat_name(name);
  r.index = -1;
  if ((error = decode_text(bytes, size, &text, why, sizeof why)) != NULL)
    return fail_at(&r, "%s: %s", name, error);
  status = read_lines(&r);
  if (status == 0 && s->count == 0)
    status = fail_at(&r, r.header.count ? "%s: no samples after the header line" : "%s: no samples",
                     name);
  if (status == 0 && r.comma_three > 0 && r.comma_other == 0 && r.comma_none > 0) {
    char one[48];
    status =
        fail_at(&r,
                "%s:%ld: '%s' and every other decimal comma has three digits after it, and "
                "'%s' (line %ld) none: are they thousands? --thousands , reads '%s' as %s, "
                "--thousands none as %s",
                name, r.comma_three_line, r.comma_three_text, r.comma_none_text, r.comma_none_line,
                r.comma_three_text, reading_of(r.comma_three_text, 1, one, sizeof one),
                reading_of(r.comma_three_text, 0, why, sizeof why));
  }
  if (status == 0 && r.odd_line)
    send_message(rules->sink, MESSAGE_WARNING,
                 "%s:%ld: sample %lu (column %ld) is %s, the first that is not a finite number: "
                 "fourier() takes it as it is, and the harmonics come out NaN or infinite",
                 name, r.odd_line, r.odd_sample, r.odd_column,
                 r.odd_value != r.odd_value ? "nan"
                 : r.odd_value > 0          ? "inf"
                                            : "-inf");
  free(r.header.items);
  free(r.header_text);
  free_text(&text);
  return status;
}
