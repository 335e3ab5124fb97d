/*
 * The spectrum as a picture: one SVG file, with nothing to fetch (no fonts,
 * styles or scripts from elsewhere), that any browser shows.
 *
 * A bar per harmonic, as tall as its amplitude on a linear axis from 0 to a
 * round value above the largest; the aliases (harmonics at or above N/2) on
 * a grey ground and in grey; labelled axes, a title naming the source. The
 * coordinates are written with two decimals, so the file is the same on
 * every platform for the same spectrum.
 */
#include "write_svg.h"

#include <errno.h>
#include <math.h> /* ceil */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "diagnostics.h"
#include "paths.h"

#define WIDTH 720.0
#define HEIGHT 420.0
#define PLOT_LEFT 80.0
#define PLOT_RIGHT (WIDTH - 24.0)
#define PLOT_TOP 48.0
#define PLOT_BOTTOM (HEIGHT - 56.0)

#define BAR_COLOUR "#1f5fa8"
#define ALIAS_COLOUR "#8d99a6"
#define TEXT_COLOUR "#222222"

/* The smallest of 1, 2 and 5 times a power of ten that is at least x > 0
   (0 when x is too small for such a power). The powers come from products
   and quotients rounded in double, not from the C library's pow and log10,
   which round differently on different platforms. */
static double round_step(double x) {
  double power = 1.0;
  while (power * 10 <= x) power *= 10;
  while (power > x) power /= 10;
  if (x <= power) return power;
  if (x <= 2 * power) return 2 * power;
  if (x <= 5 * power) return 5 * power;
  return 10 * power;
}

/* Text as XML character data or attribute value. */
static void write_xml_text(FILE* out, const char* text) {
  for (; *text; ++text) {
    switch (*text) {
      case '&':
        fputs("&amp;", out);
        break;
      case '<':
        fputs("&lt;", out);
        break;
      case '>':
        fputs("&gt;", out);
        break;
      case '"':
        fputs("&quot;", out);
        break;
      default:
        /* XML 1.0 has no place for the other control characters. */
        fputc((unsigned char)*text < 0x20 ? '?' : *text, out);
    }
  }
}

/* The bars of the harmonics that are (alias = 1) or are not aliases as one
   path of vertical strokes. */
static void write_bars(FILE* out, const struct spectrum* sp, int alias, double top, double band) {
  const double height = PLOT_BOTTOM - PLOT_TOP;
  const double stroke = band * 0.7 < 1.0 ? 1.0 : band * 0.7 > 24.0 ? 24.0 : band * 0.7;
  int any = 0;
  long i;
  for (i = 1; i <= sp->harmonics; ++i) {
    const double a = sp->amplitudes[i];
    if (is_alias(sp, i) != alias || !is_finite(a) || a == 0.0) continue;
    if (!any)
      fprintf(out, "<path stroke=\"%s\" stroke-width=\"%.2f\" fill=\"none\" d=\"",
              alias ? ALIAS_COLOUR : BAR_COLOUR, stroke);
    any = 1;
    fprintf(out, "M%.2f %.2fV%.2f", PLOT_LEFT + ((double)i - 0.5) * band, PLOT_BOTTOM,
            PLOT_BOTTOM - height * (a / top));
  }
  if (any) fputs("\"/>\n", out);
}

static void write_picture(FILE* out, const struct spectrum* sp) {
  const double width = PLOT_RIGHT - PLOT_LEFT, height = PLOT_BOTTOM - PLOT_TOP;
  const double band = width / (double)sp->harmonics;
  const long alias_from = first_alias(sp);
  long largest_at, not_finite = 0, i;
  const double largest = largest_amplitude(sp, &largest_at);
  double y_step = round_step(largest > 0.0 ? largest / 5 : 0.2);
  double top = y_step * ceil((largest > 0.0 ? largest : 1.0) / y_step);
  const long x_step =
      (long)round_step((double)sp->harmonics > 10.0 ? (double)sp->harmonics / 10 : 1.0);
  long k;
  char* source = utf8_name(sp->source); /* valid XML whatever the name's bytes */

  if (!(y_step > 0.0 && is_finite(top))) y_step = top = largest; /* near the ends of double */
  for (i = 1; i <= sp->harmonics; ++i) not_finite += !is_finite(sp->amplitudes[i]);

  fprintf(out,
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
          "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" fill=\"%s\">\n",
          WIDTH, HEIGHT, WIDTH, HEIGHT, TEXT_COLOUR);
  fputs("<title>Amplitude spectrum: ", out);
  write_xml_text(out, source ? source : "?");
  fputs("</title>\n", out);
  fprintf(out, "<rect width=\"%.0f\" height=\"%.0f\" fill=\"#ffffff\"/>\n", WIDTH, HEIGHT);
  fprintf(out, "<text x=\"%.2f\" y=\"28\" font-size=\"16\" text-anchor=\"middle\">", WIDTH / 2);
  fputs("Amplitude spectrum of ", out);
  write_xml_text(out, source ? source : "?");
  fprintf(out, ", %lu samples</text>\n", (unsigned long)sp->sample_count);

  if (alias_from) {
    const double left = PLOT_LEFT + (double)(alias_from - 1) * band;
    fprintf(out, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"#eef0f3\"/>\n",
            left, PLOT_TOP, PLOT_RIGHT - left, height);
    fprintf(out,
            "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"end\" fill=\"%s\">"
            "aliases: at or above N/2 = %lu%s</text>\n",
            PLOT_RIGHT - 4, PLOT_TOP + 14, ALIAS_COLOUR, (unsigned long)(sp->sample_count / 2),
            sp->sample_count % 2 ? ".5" : "");
  }

  /* The amplitude axis: grid lines and labels at round values. */
  for (k = 0; k <= 10 && (double)k * y_step <= top * (1 + 1e-9); ++k) {
    const double y = PLOT_BOTTOM - height * ((double)k * y_step / top);
    fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#dddddd\"/>\n",
            PLOT_LEFT, y, PLOT_RIGHT, y);
    fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"12\" text-anchor=\"end\">%g</text>\n",
            PLOT_LEFT - 6, y + 4, (double)k * y_step);
  }
  /* The harmonic axis: ticks at round harmonic numbers. */
  for (k = x_step; k <= sp->harmonics; k += x_step) {
    const double x = PLOT_LEFT + ((double)k - 0.5) * band;
    fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#333333\"/>\n", x,
            PLOT_BOTTOM, x, PLOT_BOTTOM + 5);
    fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"12\" text-anchor=\"middle\">%ld</text>\n",
            x, PLOT_BOTTOM + 19, k);
  }

  write_bars(out, sp, 0, top, band);
  write_bars(out, sp, 1, top, band);

  fprintf(out, "<path stroke=\"#333333\" fill=\"none\" d=\"M%.2f %.2fV%.2fH%.2f\"/>\n", PLOT_LEFT,
          PLOT_TOP, PLOT_BOTTOM, PLOT_RIGHT);
  fprintf(out,
          "<text x=\"%.2f\" y=\"%.2f\" font-size=\"13\" text-anchor=\"middle\">harmonic</text>\n",
          PLOT_LEFT + width / 2, HEIGHT - 14);
  fprintf(out,
          "<text x=\"20\" y=\"%.2f\" font-size=\"13\" text-anchor=\"middle\" "
          "transform=\"rotate(-90 20 %.2f)\">amplitude</text>\n",
          PLOT_TOP + height / 2, PLOT_TOP + height / 2);
  if (not_finite)
    fprintf(out,
            "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" fill=\"#b22222\">%ld amplitude%s "
            "not finite, not drawn</text>\n",
            PLOT_LEFT + 6, PLOT_TOP + 14, not_finite, not_finite == 1 ? "" : "s");
  fputs("</svg>\n", out);
  free(source);
}

int write_svg(const char* path, const struct spectrum* sp) {
  FILE* out;
  errno = 0;
  if (strcmp(path, "-") == 0) {
    out = stdout;
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY); /* "\n" as in a file */
#endif
  } else {
    out = open_file(path, "wb"); /* "\n" on every platform; any name on Windows */
    if (!out) return fail("%s: %s", path, strerror(errno));
  }
  write_picture(out, sp);
  return finish_output(out, out == stdout ? "standard output" : path);
}
