/*
 * The spectrum as text on a stream, in one of four formats:
 *
 *   table  for people: 6 significant digits, a bar per amplitude, the
 *          largest ones ranked, aliases and units stated below
 *   csv    harmonic,sine,cosine,amplitude[,frequency,period],alias
 *   json   the same as an object, with the source and the sample count
 *   exact  harmonic, sine, cosine, amplitude [, frequency, period] as C99
 *          hexadecimal floating point: the bits
 *
 * frequency and period come with an interval (spectrum.h).
 */
#ifndef FOURIER_CLI_WRITE_TEXT_H
#define FOURIER_CLI_WRITE_TEXT_H

#include <stdio.h>

#include "spectrum.h"

enum format { FORMAT_TABLE, FORMAT_CSV, FORMAT_JSON, FORMAT_EXACT, FORMAT_COUNT };

/* The formats' names, in the order of enum format: the one list that
   --help, the messages and the page take them from. */
extern const char* const format_names[FORMAT_COUNT];

/* Reads a format's name ("table", "csv", ...); 1 when it is one. */
int parse_format(const char* name, enum format* format);

/* "table, csv, json, exact"; buffer holds at least 64 chars. */
const char* list_formats(char* buffer);

/* A number of terms as --help and the table write it: 5e7, 2.5e8.
   buffer holds at least 32 chars. */
const char* format_terms(char* buffer, double terms);

/* Writes the spectrum to out; the caller checks out for write errors. */
void write_text(FILE* out, const struct spectrum* sp, enum format format);

/* The shortest of 15, 16 or 17 significant digits that strtod reads back as
   v itself, or "nan", "inf", "-inf". buffer holds at least 32 chars. */
const char* format_decimal(char* buffer, double v);

#endif
