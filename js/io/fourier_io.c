/*
 * fourier-io.wasm: the command-line tool's reader and writers for the npm
 * package and its page, so that they read and write exactly as
 * fourier-analyse does. The C below only moves values between the page
 * and the tool's own functions:
 *
 *   io_read            read_samples_from_bytes() with the tool's rules; its
 *                      messages and the columns it found are kept here
 *   io_choose          the harmonics a run analyses: the tool's default
 *                      count (and where it stops short of N/2), a band of
 *                      harmonics or of frequencies
 *   io_spectrum        the analysis (computed elsewhere, by the library
 *                      modules) as the tool's struct spectrum
 *   io_write_text      write_text() in a format, into memory
 *   io_write_svg       write_svg(), into memory
 *   io_hint            the tool's hint when the mean would outweigh a
 *                      ranked harmonic
 *
 * What the tool's functions write on stderr (the usage errors of a band,
 * the hint) reaches the host through WASI's fd_write, which the package
 * provides: the module imports that and little else.
 */
#define _POSIX_C_SOURCE 200809L /* open_memstream */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The tool's choice of harmonics and its hint, compiled from its own
   source, so that the page's defaults are the tool's by construction; the
   tool's main() is not part of this module. */
#define main fourier_analyse_main
#include "../../src/cli/fourier-analyse.c"
#undef main

#define IO_EXPORT __attribute__((used, visibility("default")))

/* --- Reading --- */

static struct samples read_result;
/* The messages of the last call: each "error: TEXT\n" or "warning: TEXT\n". */
static char* messages;
static size_t messages_length, messages_capacity;
/* The columns of the last read: names NUL-terminated one after another. */
static char* column_names;
static size_t column_names_length, column_count, column_fields;
static int column_header;

static void append(char** text, size_t* length, size_t* capacity, const char* add, size_t n) {
  if (*length + n + 1 > *capacity) {
    size_t grown = *capacity ? *capacity : 256;
    char* bigger;
    while (grown < *length + n + 1) grown *= 2;
    if ((bigger = realloc(*text, grown)) == NULL) return; /* the message is lost, not the run */
    *text = bigger;
    *capacity = grown;
  }
  memcpy(*text + *length, add, n);
  *length += n;
  (*text)[*length] = '\0';
}

static void keep_message(void* context, enum message_kind kind, const char* text) {
  const char* prefix = kind == MESSAGE_ERROR ? "error: " : "warning: ";
  (void)context;
  append(&messages, &messages_length, &messages_capacity, prefix, strlen(prefix));
  append(&messages, &messages_length, &messages_capacity, text, strlen(text));
  append(&messages, &messages_length, &messages_capacity, "\n", 1);
}

static void keep_columns(void* context, const struct fields* header, size_t fields) {
  size_t capacity = 0, i;
  (void)context;
  column_names_length = 0;
  column_fields = fields;
  column_header = header != NULL;
  column_count = header ? header->count : 0;
  free(column_names);
  column_names = NULL;
  for (i = 0; header && i < header->count; ++i)
    append(&column_names, &column_names_length, &capacity, header->items[i].text,
           header->items[i].length + 1);
}

static const struct message_sink kept = {keep_message, NULL};

IO_EXPORT void io_clear_messages(void) {
  messages_length = 0;
  if (messages) messages[0] = '\0';
}
IO_EXPORT const char* io_messages(void) { return messages ? messages : ""; }

/* Reads size bytes by the rules given; returns the tool's exit status. The
   samples, the messages and the columns stay here until the next call. */
IO_EXPORT int io_read(const unsigned char* bytes, size_t size, const char* name, const char* column,
                      int separator, int decimal_comma, int thousands, int header, int all_fields) {
  struct read_rules rules;
  memset(&rules, 0, sizeof rules);
  rules.column = column;
  rules.separator = (char)separator;
  rules.decimal_comma = decimal_comma;
  rules.thousands = (char)thousands;
  rules.header = header == 1 ? HEADER_YES : header == 2 ? HEADER_NO : HEADER_DETECT;
  rules.all_fields = all_fields;
  rules.sink = &kept;
  rules.on_columns = keep_columns;
  free(read_result.values);
  memset(&read_result, 0, sizeof read_result);
  column_count = column_fields = 0;
  column_header = 0;
  column_names_length = 0;
  return read_samples_from_bytes(bytes, size, name, &rules, &read_result);
}

IO_EXPORT double* io_samples(void) { return read_result.values; }
IO_EXPORT size_t io_sample_count(void) { return read_result.count; }
IO_EXPORT void io_free_samples(void) {
  free(read_result.values);
  memset(&read_result, 0, sizeof read_result);
}
IO_EXPORT int io_column_header(void) { return column_header; }
IO_EXPORT size_t io_column_count(void) { return column_count; }
IO_EXPORT size_t io_column_fields(void) { return column_fields; }
IO_EXPORT const char* io_column_names(void) { return column_names ? column_names : ""; }

/* --- The harmonics of a run --- */

static long chosen_first, chosen_last, chosen_cut;

/* first/last: --harmonics A-B (0 for an end not given); by_frequency with
   low/high (their *_given) and interval: --frequencies. budget: the default
   count's terms. Returns 0 or the tool's exit status (the message on
   stderr). */
IO_EXPORT int io_choose(double sample_count, long first, long last, int by_frequency, int low_given,
                        double low, int high_given, double high, double interval, double budget) {
  struct options o;
  memset(&o, 0, sizeof o);
  o.first = first;
  o.last = last;
  o.by_frequency = by_frequency;
  o.low_given = low_given;
  o.low = low;
  o.high_given = high_given;
  o.high = high;
  o.interval = interval;
  return choose_harmonics(&o, (size_t)sample_count, budget, &chosen_first, &chosen_last,
                          &chosen_cut);
}
IO_EXPORT long io_chosen_first(void) { return chosen_first; }
IO_EXPORT long io_chosen_last(void) { return chosen_last; }
IO_EXPORT long io_chosen_cut(void) { return chosen_cut; }

/* --- The spectrum and its writers --- */

static struct spectrum spectrum;
static double* outputs;
static long* by_amplitude;
static char* source_name;
static const char* const detrend_names[] = {NULL, "mean", "linear"};

/* Room for harmonics first ... last, harmonic i at index i of three arrays
   of last + 1 doubles; returns the sines' array (the cosines and the
   amplitudes follow, each last + 1 after the one before), or NULL. */
IO_EXPORT double* io_outputs(long last) {
  free(outputs);
  outputs = calloc(3 * ((size_t)last + 1), sizeof *outputs);
  return outputs;
}

/* The spectrum of the outputs as io_outputs() placed them. Returns 0, or
   -1 when out of memory. */
IO_EXPORT int io_spectrum(const char* source, double sample_count, long first, long last,
                          int by_frequency, double low, double high, int detrend, double interval,
                          long top, long cut, double default_terms, int jobs) {
  free(by_amplitude);
  free(source_name);
  memset(&spectrum, 0, sizeof spectrum);
  if (!outputs || (source_name = malloc(strlen(source) + 1)) == NULL) return -1;
  strcpy(source_name, source);
  spectrum.source = source_name;
  spectrum.sample_count = (size_t)sample_count;
  spectrum.first = first;
  spectrum.harmonics = last;
  spectrum.sines = outputs;
  spectrum.cosines = outputs + last + 1;
  spectrum.amplitudes = outputs + 2 * (last + 1);
  spectrum.by_frequency = by_frequency;
  spectrum.low = low;
  spectrum.high = high;
  spectrum.detrended = detrend > FOURIER_DETREND_NONE && detrend <= FOURIER_DETREND_LINEAR
                           ? detrend_names[detrend]
                           : NULL;
  spectrum.interval = interval;
  by_amplitude = order_by_amplitude(spectrum.amplitudes, first, last);
  if (!by_amplitude) return -1;
  spectrum.by_amplitude = by_amplitude;
  spectrum.by_rank = top > 0;
  spectrum.rows = top > 0 && top < last - first + 1 ? top : last - first + 1;
  spectrum.below_half_not_shown = cut;
  spectrum.default_terms = default_terms;
  spectrum.jobs = jobs;
  return 0;
}

static char* written;
static size_t written_size;

static FILE* start_writing(void) {
  free(written);
  written = NULL;
  written_size = 0;
  return open_memstream(&written, &written_size);
}

/* The spectrum in a format of write_text.h (FORMAT_TABLE ...); the text
   is io_written(), io_written_size() bytes, or NULL when out of memory. */
IO_EXPORT const char* io_write_text(int format) {
  FILE* out = start_writing();
  if (!out) return NULL;
  write_text(out, &spectrum, (enum format)format);
  return fclose(out) == 0 ? written : NULL;
}

/* The picture, linear (0) or logarithmic (1). */
IO_EXPORT const char* io_write_svg(int scale) {
  FILE* out = start_writing();
  if (!out) return NULL;
  write_svg(out, &spectrum, scale ? SCALE_LOG : SCALE_LINEAR);
  return fclose(out) == 0 ? written : NULL;
}

IO_EXPORT size_t io_written_size(void) { return written_size; }

/* The tool's hint on stderr, for samples as given (not detrended), in the
   format whose ranks it weighs. */
IO_EXPORT void io_hint(const double* samples, int format) {
  hint_at_the_mean(&spectrum, (enum format)format, samples);
}

IO_EXPORT void* io_alloc(size_t size) { return malloc(size ? size : 1); }
IO_EXPORT void io_free(void* p) { free(p); }

/* The tool's numbers (defaults.h), for the page's own limits and fields. */
IO_EXPORT double io_default_terms_per_job(void) { return DEFAULT_TERMS_PER_JOB; }
IO_EXPORT long io_max_harmonics(void) { return MAX_HARMONICS; }

/* --- A run as the tool's command line states it --- */

static struct options parsed;

/* Reads the tool's options (argv[0] is the tool's name; no FILE): the
   page's fields, spelled as the command line spells them, checked by the
   tool's own parser. Returns -1 for a run to go on, or the exit status
   after the tool's line on stderr. */
IO_EXPORT int io_parse(int argc, char** argv) {
  memset(&parsed, 0, sizeof parsed);
  parsed.format = FORMAT_TABLE;
  return parse_options(argc, argv, &parsed);
}

/* Reads size bytes by the parsed options' rules, as io_read. */
IO_EXPORT int io_read_parsed(const unsigned char* bytes, size_t size, const char* name) {
  const struct read_rules* r = &parsed.read;
  return io_read(bytes, size, name, r->column, r->separator, r->decimal_comma, r->thousands,
                 r->header == HEADER_YES  ? 1
                 : r->header == HEADER_NO ? 2
                                          : 0,
                 r->all_fields);
}

/* The parsed options' harmonics for sample_count samples on jobs threads,
   as io_choose. */
IO_EXPORT int io_choose_parsed(double sample_count, int jobs) {
  const double budget = DEFAULT_TERMS_PER_JOB * (jobs > 0 ? jobs : 1);
  return choose_harmonics(&parsed, (size_t)sample_count, budget, &chosen_first, &chosen_last,
                          &chosen_cut);
}

IO_EXPORT double io_parsed_interval(void) { return parsed.interval; }
IO_EXPORT int io_parsed_detrend(void) { return parsed.detrend; }
IO_EXPORT long io_parsed_top(void) { return parsed.top; }
IO_EXPORT int io_parsed_by_frequency(void) { return parsed.by_frequency; }
IO_EXPORT double io_parsed_low(void) { return parsed.low_given ? parsed.low : -1; }
IO_EXPORT double io_parsed_high(void) { return parsed.high_given ? parsed.high : -1; }
