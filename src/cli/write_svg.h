/*
 * The spectrum as a picture: one self-contained SVG file.
 */
#ifndef FOURIER_CLI_WRITE_SVG_H
#define FOURIER_CLI_WRITE_SVG_H

#include "spectrum.h"

/* Writes the picture to path, or to standard output for "-". Returns 0, or
   the exit status after one line on stderr says why it could not. */
int write_svg(const char* path, const struct spectrum* sp);

#endif
