/*
 * The tool's messages and exit statuses; see diagnostics.h.
 */
#include "diagnostics.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static void print_line(const char* prefix, const char* format, va_list args) {
  fputs(PROGRAM ": ", stderr);
  fputs(prefix, stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
}

int fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print_line("", format, args);
  va_end(args);
  return EXIT_DATA_ERROR;
}

int fail_usage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print_line("", format, args);
  va_end(args);
  return EXIT_USAGE_ERROR;
}

void warn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  print_line("warning: ", format, args);
  va_end(args);
}

int finish_output(FILE* out, const char* name) {
  /* The first failed write sets errno and the stream's error flag; writes
     that succeed leave errno alone, so errno still names the failure. */
  int failed = fflush(out) != 0;
  int reason = errno;
  failed |= ferror(out) != 0;
  if (out != stdout && fclose(out) != 0 && !failed) {
    failed = 1;
    reason = errno;
  }
  if (!failed) return 0;
  return fail("%s: write error: %s", name, reason ? strerror(reason) : "reason unknown");
}
