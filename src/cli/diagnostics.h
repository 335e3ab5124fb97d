/*
 * What the tool tells its user on stderr, and how a run ends.
 *
 * Every message is one line, "fourier-analyse: <message>". The exit status
 * says who can mend the run, as the GNU tools, jq and zstd have it: 2 for the
 * command line (an unknown option, a bad option value, options that
 * conflict), 1 for the data (an input that cannot be read as samples, a file
 * that cannot be opened or written).
 */
#ifndef FOURIER_CLI_DIAGNOSTICS_H
#define FOURIER_CLI_DIAGNOSTICS_H

#include <stdarg.h>
#include <stdio.h>

#define PROGRAM "fourier-analyse"

enum exit_status { EXIT_DONE = 0, EXIT_DATA_ERROR = 1, EXIT_USAGE_ERROR = 2 };

/* The compiler checks the arguments against the format, where it can. */
#if defined(__GNUC__)
#define PRINTF_LIKE __attribute__((format(printf, 1, 2)))
#else
#define PRINTF_LIKE
#endif

/* Where a message goes: the reader takes one, so that a caller without a
   terminal (the WebAssembly build, a test) can keep the text. text is the
   message alone, one line without the program's name or a '\n'. */
enum message_kind { MESSAGE_ERROR, MESSAGE_WARNING };
struct message_sink {
  void (*write)(void* context, enum message_kind kind, const char* text);
  void* context;
};

/* The tool's own sink: "fourier-analyse: <text>" (or "fourier-analyse:
   warning: <text>") and a '\n' on stderr. */
extern const struct message_sink stderr_sink;

/* Formats a message into sink (NULL: stderr_sink). A message longer than
   MESSAGE_LENGTH bytes is cut. */
#define MESSAGE_LENGTH 1024
void send_message(const struct message_sink* sink, enum message_kind kind, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
void send_message_va(const struct message_sink* sink, enum message_kind kind, const char* format,
                     va_list args);

/* An input or output failure: prints the line, returns EXIT_DATA_ERROR. */
int fail(const char* format, ...) PRINTF_LIKE;

/* A command line the tool cannot follow: prints the line, returns
   EXIT_USAGE_ERROR. */
int fail_usage(const char* format, ...) PRINTF_LIKE;

/* A fact the user should know about a run that goes on:
   "fourier-analyse: warning: <message>". */
void warn(const char* format, ...) PRINTF_LIKE;

/* Ends what was written to out, named name in the message ("standard
   output", a file name): flushes it and, for a file other than stdout,
   closes it. Returns 0, or EXIT_DATA_ERROR after a line that says why the
   writing failed ("No space left on device"). Set errno to 0 before the
   first write, so that the reason is the failed write's own. */
int finish_output(FILE* out, const char* name);

#endif
