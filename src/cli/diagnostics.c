/*
 * The tool's messages and exit statuses; see diagnostics.h.
 */
#include "diagnostics.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* Formats printf-style messages into a fixed buffer and hands the text to a sink, which by default
   writes one line on stderr. fail and fail_usage send an error and return the matching exit
   status, so a caller can report and give up in one return statement; warn returns nothing and the
   run goes on. finish_output reports through fail as well. */
static void write_to_stderr(void* context, enum message_kind kind, const char* text) {
  (void)context;
  fprintf(stderr, PROGRAM ": %s%s\n", kind == MESSAGE_WARNING ? "warning: " : "", text);
}

const struct message_sink stderr_sink = {write_to_stderr, NULL};

void send_message_va(const struct message_sink* sink, enum message_kind kind, const char* format,
                     va_list args) {
  char text[MESSAGE_LENGTH];
  vsnprintf(text, sizeof text, format, args);
  if (!sink) sink = &stderr_sink;
  sink->write(sink->context, kind, text);
}

void send_message(const struct message_sink* sink, enum message_kind kind, const char* format,
                  ...) {
  va_list args;
  va_start(args, format);
  send_message_va(sink, kind, format, args);
  va_end(args);
}

int fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  send_message_va(NULL, MESSAGE_ERROR, format, args);
  va_end(args);
  return EXIT_DATA_ERROR;
}

int fail_usage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  send_message_va(NULL, MESSAGE_ERROR, format, args);
  va_end(args);
  return EXIT_USAGE_ERROR;
}

void warn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  send_message_va(NULL, MESSAGE_WARNING, format, args);
  va_end(args);
}

int finish_output(FILE* out, const char* name) {
  /* The first failed write sets errno and the stream's error flag; writes
     that succeed leave errno alone, so errno still names the failure. */
  int failed = fflush(out) != 0;
  /* Taken before fclose, which may change errno. */
  int reason = errno;
  failed |= ferror(out) != 0;
  /* A close can fail after a flush that succeeded; its reason counts only when no earlier failure
     has one to give. */
  if (out != stdout && fclose(out) != 0 && !failed) {
    failed = 1;
    reason = errno;
  }
  if (!failed) return 0;
  /* errno may still be 0 although the stream's error flag is set. */
  return fail("%s: write error: %s", name, reason ? strerror(reason) : "reason unknown");
}
