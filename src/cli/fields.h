/*
 * A line of delimited text as fields, the way RFC 4180 and the CSV readers
 * people trust (Python's csv, pandas, R) split it:
 *
 *   - one separator for the whole file: tab, ';' or ',', or runs of white
 *     space in a file that uses none of these;
 *   - a field may be enclosed in double quotes; inside them the separator,
 *     '#' and line ends are data and "" is one quote; the quotes are not;
 *   - blanks around a field are not part of it, blanks inside are; where
 *     the separator is a tab, a tab is never a blank: empty fields at the
 *     start, middle and end of a line are fields;
 *   - '#' outside quotes starts a comment that runs to the end of the line,
 *     unless it begins one of Excel's error values (#N/A, #DIV/0!, ...),
 *     which is a field.
 */
#ifndef FOURIER_CLI_FIELDS_H
#define FOURIER_CLI_FIELDS_H

#include <stddef.h>

/* The separator of white space runs. */
#define WHITE_SPACE ' '

struct field {
  char* text; /* NUL-terminated, into the split line */
  size_t length;
  int quoted; /* it was enclosed in double quotes */
};

struct fields {
  struct field* items;
  size_t count, capacity;
};

/* The separator that a line of text shows: the first of tab, ';' and ','
   that it has outside quotes and before a comment (a ';' file's fields may
   hold decimal commas, a tab file's either); else WHITE_SPACE when blanks
   part two fields; else 0: the line has one field or none, and every
   separator reads it alike. With comma_in_numbers (a decimal comma, or ','
   parting thousands) a ',' between two digits belongs to a number and
   parts no fields: a one-column "580,38" file stays one column, and a
   ',' file of such numbers quotes them ("580,38"), as spreadsheets do.
   With space_in_numbers (a space parting thousands) a space between two
   digits parts no fields either ("1 475"). */
char find_separator(const char* text, size_t length, int comma_in_numbers, int space_in_numbers);

enum split_status {
  SPLIT_DONE,
  SPLIT_OPEN_QUOTE,       /* a quoted field goes on past the end: read the next line */
  SPLIT_TEXT_AFTER_QUOTE, /* "a"b: text after a closing quote, which RFC 4180 forbids */
  SPLIT_OUT_OF_MEMORY
};

/* Splits text (length bytes and a NUL) in place into fields at separator
   (0: the line is one field). A line of blanks or a comment has none. */
enum split_status split_fields(char* text, size_t length, char separator, struct fields* f);

/* split_fields for a line known to hold no '"' and no '#', at a separator
   character or none (not WHITE_SPACE): the same fields, sooner. */
enum split_status split_plain_fields(char* text, size_t length, char separator, struct fields* f);

/* A blank: space, tab, and the rarer '\r', '\v' and '\f'. Inline: every
   byte of a field is asked. */
static inline int is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/* Whether text is blanks only: an empty line, not a comment. */
int is_blank_line(const char* text, size_t length);

#endif
