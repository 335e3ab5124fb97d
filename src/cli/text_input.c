/*
 * Lines of text from a file in UTF-8 or UTF-16; see text_input.h.
 */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200112L /* getc_unlocked */
#endif
#include "text_input.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The tool reads from one thread: no lock per byte. */
#if defined(_WIN32)
#define get_byte(in) _getc_nolock(in)
#else
#define get_byte(in) getc_unlocked(in)
#endif

static void push_pending(struct text_input* t, int byte) {
  t->pending[t->pending_count++] = (unsigned char)byte;
}

void open_text_input(struct text_input* t, FILE* in) {
  int first, second, third;
  t->in = in;
  t->encoding = TEXT_UTF8;
  t->pending_count = t->pending_next = 0;
  t->saved_unit = -1;
  t->bytes = 0;
  if ((first = getc(in)) == EOF) return;
  t->bytes = 1;
  if (first == 0xFF || first == 0xFE) {
    if ((second = getc(in)) != EOF) ++t->bytes;
    if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
      t->encoding = first == 0xFF ? TEXT_UTF16LE : TEXT_UTF16BE;
      return;
    }
    push_pending(t, first);
    if (second != EOF) push_pending(t, second);
    return;
  }
  if (first == 0xEF) {
    if ((second = getc(in)) != EOF) ++t->bytes;
    if (second == 0xBB) {
      if ((third = getc(in)) != EOF) ++t->bytes;
      if (third == 0xBF) return;
      push_pending(t, first);
      push_pending(t, second);
      if (third != EOF) push_pending(t, third);
      return;
    }
    push_pending(t, first);
    if (second != EOF) push_pending(t, second);
    return;
  }
  push_pending(t, first);
}

/* The next UTF-16 code unit, or -1 at the end (an odd last byte too). */
static long next_unit(struct text_input* t) {
  const int a = get_byte(t->in), b = a == EOF ? EOF : get_byte(t->in);
  if (b == EOF) {
    t->bytes += a != EOF;
    return -1;
  }
  t->bytes += 2;
  return t->encoding == TEXT_UTF16LE ? (long)a | (long)b << 8 : (long)a << 8 | (long)b;
}

/* Decodes one character of UTF-16 into pending as UTF-8; 0 at the end. */
static int decode_utf16(struct text_input* t) {
  const long unit = t->saved_unit >= 0 ? t->saved_unit : next_unit(t);
  long code = unit;
  t->saved_unit = -1;
  t->pending_count = t->pending_next = 0;
  if (unit < 0) return 0;
  if (unit >= 0xD800 && unit < 0xDC00) {
    const long low = next_unit(t);
    if (low >= 0xDC00 && low < 0xE000) {
      code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    } else {
      code = 0xFFFD;
      t->saved_unit = low; /* read on its own next */
    }
  } else if (unit >= 0xDC00 && unit < 0xE000) {
    code = 0xFFFD;
  }
  if (code < 0x80) {
    push_pending(t, (int)code);
  } else if (code < 0x800) {
    push_pending(t, (int)(0xC0 | code >> 6));
    push_pending(t, (int)(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    push_pending(t, (int)(0xE0 | code >> 12));
    push_pending(t, (int)(0x80 | (code >> 6 & 0x3F)));
    push_pending(t, (int)(0x80 | (code & 0x3F)));
  } else {
    push_pending(t, (int)(0xF0 | code >> 18));
    push_pending(t, (int)(0x80 | (code >> 12 & 0x3F)));
    push_pending(t, (int)(0x80 | (code >> 6 & 0x3F)));
    push_pending(t, (int)(0x80 | (code & 0x3F)));
  }
  return 1;
}

static int next_byte(struct text_input* t) {
  int c;
  if (t->pending_next < t->pending_count) return t->pending[t->pending_next++];
  if (t->encoding == TEXT_UTF8) {
    t->pending_count = t->pending_next = 0;
    if ((c = get_byte(t->in)) != EOF) ++t->bytes;
    return c;
  }
  if (!decode_utf16(t)) return EOF;
  return t->pending[t->pending_next++];
}

static int add_byte(struct line* l, int c) {
  if (l->length + 1 >= l->capacity) {
    const size_t capacity = l->capacity ? 2 * l->capacity : 256;
    char* grown = realloc(l->text, capacity);
    if (!grown) return -1;
    l->text = grown;
    l->capacity = capacity;
  }
  l->text[l->length++] = (char)c;
  return 0;
}

int read_line(struct text_input* t, struct line* l, int append) {
  int c = next_byte(t);
  if (!append) l->length = 0;
  if (c == EOF) return 0;
  if (append && add_byte(l, '\n') != 0) return -1;
  for (; c != EOF && c != '\n'; c = next_byte(t)) {
    if (add_byte(l, c) != 0) return -1;
    if (t->encoding == TEXT_UTF8 && t->pending_next == t->pending_count) {
      /* The common case, byte by byte straight from the stream. */
      size_t length = l->length, count = 0;
      while ((c = get_byte(t->in)) != EOF && c != '\n') {
        ++count;
        if (length + 1 >= l->capacity) {
          l->length = length;
          if (add_byte(l, c) != 0) return -1;
          length = l->length;
          continue;
        }
        l->text[length++] = (char)c;
      }
      t->bytes += (double)count + (c != EOF);
      l->length = length;
      break;
    }
  }
  if (l->length > 0 && l->text[l->length - 1] == '\r') --l->length;
  if (l->capacity == 0) {
    if ((l->text = malloc(1)) == NULL) return -1;
    l->capacity = 1;
  }
  l->text[l->length] = '\0';
  return 1;
}
