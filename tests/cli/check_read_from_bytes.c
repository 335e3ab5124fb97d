/*
 * read_samples_from_bytes as a caller without a terminal uses it (the
 * WebAssembly reading module): samples from memory, and the one-line
 * message through its own sink, not on stderr.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "read_samples.h"

struct kept {
  char text[MESSAGE_LENGTH];
  int errors, warnings;
};

static void keep(void* context, enum message_kind kind, const char* text) {
  struct kept* k = context;
  snprintf(k->text, sizeof k->text, "%s", text);
  k->errors += kind == MESSAGE_ERROR;
  k->warnings += kind == MESSAGE_WARNING;
}

/* Reads text by rules; 0 when the samples (or the message) are as wanted. */
static int check(const char* text, const char* column, int status_wanted, size_t count_wanted,
                 const char* message_wanted) {
  struct kept k = {"", 0, 0};
  const struct message_sink sink = {keep, &k};
  struct read_rules rules;
  struct samples s = {NULL, 0, 0};
  int status, bad;
  memset(&rules, 0, sizeof rules);
  rules.column = column;
  rules.sink = &sink;
  status = read_samples_from_bytes((const unsigned char*)text, strlen(text), "in", &rules, &s);
  bad = status != status_wanted || s.count != count_wanted || strcmp(k.text, message_wanted) != 0 ||
        k.errors != (status != 0);
  if (bad)
    fprintf(stderr, "%s: status %d, %lu samples, message '%s'\n", text, status,
            (unsigned long)s.count, k.text);
  free(s.values);
  return bad;
}

int main(void) {
  int bad = 0;
  bad |= check("1\n0\n-1\n0\n", NULL, 0, 4, "");
  bad |= check("time,value\n0,1.5\n1,2.5\n", "value", 0, 2, "");
  bad |= check("1\nx\n", NULL, 1, 1, "in:2: sample 2, 'x' is not a number");
  bad |= check("", NULL, 1, 0, "in: no samples");
  bad |= check("\x1F\x8B\x08", NULL, 1, 0,
               "in: gzip-compressed data (it begins with the bytes 1F 8B): decompress it first "
               "(gzip -dc FILE | fourier-analyse -)");
  /* A warning goes through the sink too. */
  bad |= check("1\nnan\n", NULL, 0, 2,
               "in:2: sample 2 (column 1) is nan, the first that is not a finite number: "
               "fourier() takes it as it is, and the harmonics come out NaN or infinite");
  return bad;
}
