/*
 * The spectrum as a picture: one self-contained SVG file.
 */
#ifndef FOURIER_CLI_WRITE_SVG_H
#define FOURIER_CLI_WRITE_SVG_H

#include <stdio.h>

#include "spectrum.h"

/* The amplitude axis: from 0 up, or by powers of ten (--log). */
enum amplitude_scale { SCALE_LINEAR, SCALE_LOG };

/* Writes the picture to out; the caller checks out for write errors. With
   an interval the horizontal axis is the frequency, in cycles per unit of
   the interval, else the harmonic number. */
void write_svg(FILE* out, const struct spectrum* sp, enum amplitude_scale scale);

#endif
