/*
 * Samples from a file or standard input: its bytes read into memory (with
 * progress on a terminal), then read_samples_from_bytes; see
 * read_samples.h.
 */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200112L /* fileno */
#define _FILE_OFFSET_BITS 64    /* files over 2 GiB on 32-bit Linux */
#endif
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

#include "paths.h"
#include "progress.h"
#include "read_samples.h"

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

/* Reads all of in into *bytes. Returns 0, or -1 when out of memory, or 1
   on a read error (errno says why). */
static int read_all(FILE* in, struct reading_progress* progress, int show_progress,
                    unsigned char** bytes, size_t* size) {
  const double known = file_size(in);
  size_t capacity = known > 0 && known < (double)SIZE_MAX - 2 ? (size_t)known + 1 : 1 << 20;
  unsigned char* data = malloc(capacity);
  size_t used = 0;
  if (!data) return -1;
  for (;;) {
    size_t got;
    if (used == capacity) {
      unsigned char* grown;
      if (capacity > SIZE_MAX / 2 || (grown = realloc(data, 2 * capacity)) == NULL) {
        free(data);
        return -1;
      }
      data = grown;
      capacity *= 2;
    }
    got = fread(data + used, 1, capacity - used < (1 << 20) ? capacity - used : 1 << 20, in);
    used += got;
    if (show_progress) show_reading_progress(progress, (double)used);
    if (got == 0) break;
  }
  *bytes = data;
  *size = used;
  return ferror(in) ? 1 : 0;
}

int read_samples(const char* path, const char* name, const struct read_rules* rules,
                 enum reading_progress_rule progress_rule, struct samples* s) {
  const int from_stdin = strcmp(path, "-") == 0;
  const int show = progress_rule != PROGRESS_NEVER;
  struct reading_progress progress;
  unsigned char* bytes = NULL;
  size_t size = 0;
  FILE* in;
  int status, got;

#if defined(_WIN32)
  if (from_stdin) _setmode(_fileno(stdin), _O_BINARY); /* bytes as they are, UTF-16 too */
#endif
  in = from_stdin ? stdin : open_file(path, "rb");
  if (!in) {
    send_message(rules->sink, MESSAGE_ERROR, "%s: %s", name, strerror(errno));
    return EXIT_DATA_ERROR;
  }
  if (show)
    start_reading_progress(&progress, name, file_size(in), progress_rule == PROGRESS_ALWAYS);
  errno = 0;
  got = read_all(in, &progress, show, &bytes, &size);
  if (!from_stdin) fclose(in);
  if (got != 0) {
    free(bytes);
    send_message(rules->sink, MESSAGE_ERROR, got < 0 ? "%s: out of memory" : "%s: read error: %s",
                 name, strerror(errno));
    return EXIT_DATA_ERROR;
  }
  if (show) end_reading_progress(&progress, (double)size);
  status = read_samples_from_bytes(bytes, size, name, rules, s);
  free(bytes);
  return status;
}
