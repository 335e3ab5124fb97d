/*
 * An input file as lines of UTF-8 text.
 *
 * A UTF-8 byte order mark at the start is skipped. A UTF-16 one (FF FE or
 * FE FF, as Excel's "Unicode text" and Notepad's "Unicode" begin) makes the
 * rest of the file UTF-16, little- or big-endian, which is read as the same
 * text in UTF-8; an unpaired surrogate reads as U+FFFD. Any other bytes are
 * kept as they are, NUL included.
 */
#ifndef FOURIER_CLI_TEXT_INPUT_H
#define FOURIER_CLI_TEXT_INPUT_H

#include <stddef.h>
#include <stdio.h>

enum text_encoding { TEXT_UTF8, TEXT_UTF16LE, TEXT_UTF16BE };

struct text_input {
  FILE* in;
  enum text_encoding encoding;
  unsigned char pending[8]; /* bytes decoded or peeked, not yet returned */
  int pending_count, pending_next;
  long saved_unit; /* a UTF-16 unit read ahead, or -1 */
  double bytes;    /* read from the file so far */
};

/* A growable line of text, NUL-terminated, that may hold NULs itself. */
struct line {
  char* text;
  size_t length, capacity;
};

/* Starts reading in, past its byte order mark. */
void open_text_input(struct text_input* t, FILE* in);

/* Reads the next line without its '\n' (and a '\r' before that) into l,
   or with append, adds it to l after a '\n'. Returns 1 with a line, 0 at
   the end of the input (or on a read error: see ferror), -1 when out of
   memory. */
int read_line(struct text_input* t, struct line* l, int append);

#endif
