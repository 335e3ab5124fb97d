/*
 * fourier-analyse: the parts of the command-line tool and what they share.
 *
 *   read_samples.c    the input: numbers, CSV columns, header, comments
 *   write_spectrum.c  the outputs on stdout: table, csv, json, exact
 *   write_svg.c       the spectrum as an SVG picture
 *   fourier-analyse.c options, the built-in signal, the call, progress
 *
 * Everything is plain C99 over the public header alone: the tool is a host
 * of the library like any other, and it builds against the Windows DLL too.
 */
#ifndef FOURIER_CLI_H
#define FOURIER_CLI_H

#include <stddef.h>
#include <stdio.h>

#define PROGRAM "fourier-analyse"

/* Prints "fourier-analyse: <message>" as one line on stderr; returns the
   exit status of a failed run (1). */
int fail(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

struct samples {
  double* values;
  size_t count, capacity;
};

/* Appends one sample, growing the array. Returns NULL, or what went wrong:
   fourier() counts samples in an int32_t. */
const char* append_sample(struct samples* s, double value);

/* Reads samples from path ("-": standard input), naming it in messages as
   name. column is NULL (every field of every line is a sample), a column
   number from 1, or a column's name in the header line. Returns 0, or the
   exit status after one line on stderr says what is wrong and where. */
int read_samples(const char* path, const char* name, const char* column, struct samples* s);

/* The analysis of one signal: harmonic i (1 ... harmonics) at index i. */
struct spectrum {
  const char* source; /* "standard input", a file name, ... */
  size_t sample_count;
  long harmonics;
  const double *sines, *cosines, *amplitudes;
};

/* Harmonics at or above N/2 are aliases: sampled too coarsely to be told
   from a lower one. */
int is_alias(const struct spectrum* sp, long harmonic);

/* The largest finite amplitude (0 when none is finite and positive) and its
   harmonic (0 then). */
double largest_amplitude(const struct spectrum* sp, long* harmonic);

enum format { FORMAT_TABLE, FORMAT_CSV, FORMAT_JSON, FORMAT_EXACT };

/* Writes the spectrum to out in the given format. */
void write_spectrum(FILE* out, const struct spectrum* sp, enum format format);

/* The shortest of 15, 16 or 17 significant digits that strtod reads back as
   v itself, or "nan", "inf", "-inf". buffer holds at least 32 chars. */
const char* format_decimal(char* buffer, double v);

/* Writes the spectrum as a self-contained SVG picture to path. Returns 0, or
   the exit status after reporting the failure. */
int write_svg(const char* path, const struct spectrum* sp);

#endif
