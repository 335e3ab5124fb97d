/*
 * Lines of text from bytes in UTF-8 or UTF-16; see text_input.h.
 */
#include "text_input.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Compressed formats by their first bytes, with the command that undoes
   each: read compressed, every byte would be "not a number". */
struct magic {
  const char* bytes;
  size_t length;
  const char* format;
  const char* undo;
};
static const struct magic compressed[] = {
    {"\x1F\x8B", 2, "gzip", "gzip -dc"},
    {"\xFD"
     "7zXZ\x00",
     6, "xz", "xz -dc"},
    {"PK\x03\x04", 4, "zip", "unzip -p"},
    {"\x28\xB5\x2F\xFD", 4, "zstd", "zstd -dc"},
    {"BZh", 3, "bzip2", "bzip2 -dc"},
};

static const char* compressed_format(const unsigned char* bytes, size_t size, char* why,
                                     size_t why_size) {
  size_t i, j;
  for (i = 0; i < sizeof compressed / sizeof compressed[0]; ++i) {
    const struct magic* m = &compressed[i];
    if (size < m->length || memcmp(bytes, m->bytes, m->length) != 0) continue;
    /* "BZh" is text too: bzip2 follows it with a block size and a magic number. */
    if (m->length == 3 && (size < 10 || bytes[3] < '1' || bytes[3] > '9' ||
                           memcmp(bytes + 4, "\x31\x41\x59\x26\x53\x59", 6) != 0))
      continue;
    {
      int n = snprintf(why, why_size, "%s-compressed data (it begins with the bytes", m->format);
      for (j = 0; j < m->length && n > 0 && (size_t)n < why_size; ++j)
        n += snprintf(why + n, why_size - (size_t)n, " %02X", bytes[j]);
      if (n > 0 && (size_t)n < why_size)
        snprintf(why + n, why_size - (size_t)n,
                 "): decompress it first (%s FILE | "
                 "%s -)",
                 m->undo, "fourier-analyse");
    }
    return why;
  }
  return NULL;
}

/* UTF-16 (little_endian or not) to UTF-8 in t->decoded. */
static const char* decode_utf16(const unsigned char* bytes, size_t size, int little_endian,
                                struct text* t, char* why, size_t why_size) {
  size_t i, used = 0;
  long line = 1;
  char* out;
  if (size % 2 != 0) {
    snprintf(why, why_size,
             "UTF-16 (by its byte order mark) of an odd number of bytes, %lu: the file is cut "
             "short, or it is not UTF-16",
             (unsigned long)(size + 2));
    return why;
  }
  /* At most 3 bytes of UTF-8 per unit (4 per pair of units). */
  if (size / 2 > ((size_t)-1 - 1) / 3 || (out = malloc(size / 2 * 3 + 1)) == NULL)
    return "out of memory";
  for (i = 0; i < size; i += 2) {
    const unsigned long unit = little_endian
                                   ? (unsigned long)bytes[i] | (unsigned long)bytes[i + 1] << 8
                                   : (unsigned long)bytes[i] << 8 | bytes[i + 1];
    unsigned long code = unit;
    if (unit >= 0xD800 && unit < 0xE000) {
      unsigned long low = 0;
      if (unit < 0xDC00 && i + 2 < size)
        low = little_endian ? (unsigned long)bytes[i + 2] | (unsigned long)bytes[i + 3] << 8
                            : (unsigned long)bytes[i + 2] << 8 | bytes[i + 3];
      if (!(low >= 0xDC00 && low < 0xE000)) {
        free(out);
        snprintf(why, why_size,
                 "an unpaired UTF-16 surrogate, %04lX, on line %ld (byte %lu): the file is not "
                 "valid UTF-16",
                 unit, line, (unsigned long)(i + 2));
        return why;
      }
      code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    line += code == '\n';
    if (code < 0x80) {
      out[used++] = (char)code;
    } else if (code < 0x800) {
      out[used++] = (char)(0xC0 | code >> 6);
      out[used++] = (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out[used++] = (char)(0xE0 | code >> 12);
      out[used++] = (char)(0x80 | (code >> 6 & 0x3F));
      out[used++] = (char)(0x80 | (code & 0x3F));
    } else {
      out[used++] = (char)(0xF0 | code >> 18);
      out[used++] = (char)(0x80 | (code >> 12 & 0x3F));
      out[used++] = (char)(0x80 | (code >> 6 & 0x3F));
      out[used++] = (char)(0x80 | (code & 0x3F));
    }
  }
  out[used] = '\0';
  t->decoded = out;
  t->data = out;
  t->length = used;
  return NULL;
}

const char* decode_text(const unsigned char* bytes, size_t size, struct text* t, char* why,
                        size_t why_size) {
  const char* error;
  t->decoded = NULL;
  t->data = (const char*)bytes;
  t->length = size;
  if ((error = compressed_format(bytes, size, why, why_size)) != NULL) return error;
  if (size >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    return decode_utf16(bytes + 2, size - 2, bytes[0] == 0xFF, t, why, why_size);
  if (size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
    t->data += 3;
    t->length -= 3;
  }
  return NULL;
}

void free_text(struct text* t) {
  free(t->decoded);
  t->decoded = NULL;
}

int next_line(const struct text* t, struct text_cursor* c, const char** line, size_t* length) {
  const char *start = t->data + c->at, *end = t->data + t->length, *stop, *cr;
  if (c->at >= t->length) return 0;
  /* The next '\n' is kept: in a file of lone '\r's the search for it
     would otherwise run to the end from every line. */
  if (c->newline < c->at || c->newline == 0) {
    const char* newline = memchr(start, '\n', t->length - c->at);
    c->newline = newline ? (size_t)(newline - t->data) : t->length;
  }
  stop = t->data + c->newline;
  cr = memchr(start, '\r', (size_t)(stop - start));
  if (cr) stop = cr;
  *line = start;
  *length = (size_t)(stop - start);
  if (stop < end && *stop == '\r' && stop + 1 < end && stop[1] == '\n') ++stop;
  c->at = (size_t)(stop - t->data) + (stop < end);
  ++c->line;
  return 1;
}

int set_line(struct line* l, const char* text, size_t length, int append) {
  const size_t at = append ? l->length + 1 : 0;
  if (at + length + 1 > l->capacity) {
    size_t capacity = l->capacity ? 2 * l->capacity : 256;
    char* grown;
    while (capacity < at + length + 1) capacity *= 2;
    if ((grown = realloc(l->text, capacity)) == NULL) return -1;
    l->text = grown;
    l->capacity = capacity;
  }
  if (append) l->text[l->length] = '\n';
  memcpy(l->text + at, text, length);
  l->length = at + length;
  l->text[l->length] = '\0';
  return 0;
}

size_t utf8_character(const char* text, size_t length) {
  const unsigned char* p = (const unsigned char*)text;
  unsigned char low = 0x80, high = 0xBF;
  size_t more, i;
  if (length == 0) return 0;
  if (p[0] < 0x80) return 1;
  if (p[0] >= 0xC2 && p[0] < 0xE0) {
    more = 1;
  } else if (p[0] >= 0xE0 && p[0] < 0xF0) {
    more = 2;
    if (p[0] == 0xE0) low = 0xA0;  /* shorter forms exist */
    if (p[0] == 0xED) high = 0x9F; /* surrogates */
  } else if (p[0] >= 0xF0 && p[0] < 0xF5) {
    more = 3;
    if (p[0] == 0xF0) low = 0x90;
    if (p[0] == 0xF4) high = 0x8F; /* beyond U+10FFFF */
  } else {
    return 0;
  }
  if (more >= length || p[1] < low || p[1] > high) return 0;
  for (i = 2; i <= more; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return more + 1;
}
