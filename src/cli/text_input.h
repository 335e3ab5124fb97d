/*
 * An input's bytes as lines of UTF-8 text.
 *
 * A UTF-8 byte order mark at the start is skipped. A UTF-16 one (FF FE or
 * FE FF, as Excel's "Unicode text" and Notepad's "Unicode" begin) makes the
 * rest of the input UTF-16, little- or big-endian, which is read as the same
 * text in UTF-8; an odd byte count or an unpaired surrogate is an error.
 * Any other bytes are kept as they are, NUL included. Input that begins
 * with the magic bytes of gzip, xz, zip, zstd or bzip2 is refused, naming
 * the format.
 *
 * Lines end in "\n", "\r\n" or a lone "\r" (old Mac files), as Python's
 * universal newlines read them.
 *
 * Plain C: no system calls, so that it compiles for any target.
 */
#ifndef FOURIER_CLI_TEXT_INPUT_H
#define FOURIER_CLI_TEXT_INPUT_H

#include <stddef.h>

struct text {
  const char* data; /* UTF-8, into the input's bytes or into decoded */
  size_t length;
  char* decoded; /* owned: the UTF-8 of a UTF-16 input, or NULL */
};

/* Makes text of size bytes, which must outlive it. Returns NULL, or what
   is wrong (a message without the input's name, which why may hold). */
const char* decode_text(const unsigned char* bytes, size_t size, struct text* t, char* why,
                        size_t why_size);

void free_text(struct text* t);

/* Where the next line starts. */
struct text_cursor {
  size_t at;
  long line;      /* of the line last returned, from 1 */
  size_t newline; /* where the next '\n' is, once searched for */
};

/* The next line of t from c, without its line end; 0 at the end of t. */
int next_line(const struct text* t, struct text_cursor* c, const char** line, size_t* length);

/* A growable line of text, NUL-terminated, that may hold NULs itself. */
struct line {
  char* text;
  size_t length, capacity;
};

/* Sets l to text (append: adds it after a '\n'). Returns 0, or -1 when out
   of memory. */
int set_line(struct line* l, const char* text, size_t length, int append);

/* The length of the UTF-8 character that text (of length bytes) starts
   with, 1 to 4, or 0 when its bytes are not one (overlong forms and
   surrogates included). */
size_t utf8_character(const char* text, size_t length);

#endif
