/*
 * The spectrum as a picture: one SVG file, with nothing to fetch (no fonts,
 * styles or scripts from elsewhere), that any browser shows.
 *
 * A bar per harmonic, as tall as its amplitude on a linear axis from 0 to a
 * round value above the largest, or on a logarithmic one over whole powers
 * of ten; the aliases (harmonics at or above N/2) on a grey ground and in
 * grey; a horizontal axis of harmonic numbers, or with an interval of
 * frequencies, with ticks at round values; a title naming the source. The
 * coordinates are written with two decimals, so the file is the same on
 * every platform for the same spectrum (on the logarithmic axis, up to the
 * C library's log10 in the last digit of a few).
 */
#include "write_svg.h"

#include "write_text.h" /* format_decimal */

#include <math.h> /* ceil, log10 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

/* Where the picture puts a harmonic and an amplitude. */
struct axes {
  const struct spectrum* sp;
  double band; /* the width of one harmonic */
  enum amplitude_scale scale;
  double top;    /* linear: the axis ends here */
  double bottom; /* log: the lowest power of ten of the axis */
  long decades;  /* log: powers of ten from bottom to the top */
};

static double x_of(const struct axes* ax, double harmonic) {
  return PLOT_LEFT + (harmonic - (double)ax->sp->first + 0.5) * ax->band;
}

/* The height of an amplitude above the axis, or -1 when it has no bar. */
static double height_of(const struct axes* ax, double a) {
  const double height = PLOT_BOTTOM - PLOT_TOP;
  if (!is_finite(a) || !(a > 0.0)) return -1;
  if (ax->scale == SCALE_LINEAR) return height * (a / ax->top);
  if (a < ax->bottom) return -1;
  return height * (log10(a / ax->bottom) / (double)ax->decades);
}

/* The bars of the harmonics that are (alias = 1) or are not aliases as one
   path of vertical strokes. */
static void write_bars(FILE* out, const struct axes* ax, int alias) {
  const struct spectrum* sp = ax->sp;
  const double stroke = ax->band * 0.7 < 1.0 ? 1.0 : ax->band * 0.7 > 24.0 ? 24.0 : ax->band * 0.7;
  int any = 0;
  long i;
  for (i = sp->first; i <= sp->harmonics; ++i) {
    const double h = height_of(ax, sp->amplitudes[i]);
    if (is_alias(sp, i) != alias || h <= 0) continue;
    if (!any)
      fprintf(out, "<path stroke=\"%s\" stroke-width=\"%.2f\" fill=\"none\" d=\"",
              alias ? ALIAS_COLOUR : BAR_COLOUR, stroke);
    any = 1;
    fprintf(out, "M%.2f %.2fV%.2f", x_of(ax, (double)i), PLOT_BOTTOM, PLOT_BOTTOM - h);
  }
  if (any) fputs("\"/>\n", out);
}

static void write_grid_line(FILE* out, double y, double value) {
  fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#dddddd\"/>\n",
          PLOT_LEFT, y, PLOT_RIGHT, y);
  fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"12\" text-anchor=\"end\">%g</text>\n",
          PLOT_LEFT - 6, y + 4, value);
}

static void write_tick(FILE* out, double x, const char* label) {
  fprintf(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#333333\"/>\n", x,
          PLOT_BOTTOM, x, PLOT_BOTTOM + 5);
  fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"12\" text-anchor=\"middle\">%s</text>\n", x,
          PLOT_BOTTOM + 19, label);
}

/* The amplitude axis: grid lines and labels at round values, or at the
   powers of ten (every one, or every second or fifth on a long axis). */
static void write_amplitude_axis(FILE* out, struct axes* ax, double largest, double smallest) {
  const double height = PLOT_BOTTOM - PLOT_TOP;
  long k;
  if (ax->scale == SCALE_LINEAR) {
    double y_step = round_step(largest > 0.0 ? largest / 5 : 0.2);
    ax->top = y_step * ceil((largest > 0.0 ? largest : 1.0) / y_step);
    if (!(y_step > 0.0 && is_finite(ax->top))) y_step = ax->top = largest; /* near the ends */
    for (k = 0; k <= 10 && (double)k * y_step <= ax->top * (1 + 1e-9); ++k)
      write_grid_line(out, PLOT_BOTTOM - height * ((double)k * y_step / ax->top),
                      (double)k * y_step);
  } else {
    /* From the power of ten at or above the largest down to the one at or
       below the smallest, twelve decades at most, one at least. */
    double top = 1.0, power;
    long every;
    if (!(largest > 0.0)) largest = smallest = 1.0;
    while (top < largest && top < 1e300) top *= 10;
    while (top / 10 >= largest && top > 1e-300) top /= 10;
    ax->bottom = top;
    ax->decades = 0;
    while (ax->decades < 12 && (ax->decades == 0 || ax->bottom > smallest)) {
      ax->bottom /= 10;
      ++ax->decades;
    }
    every = ax->decades > 6 ? 2 : 1;
    for (k = 0, power = ax->bottom; k <= ax->decades; ++k, power *= 10)
      if (k % every == 0 || k == ax->decades)
        write_grid_line(out, PLOT_BOTTOM - height * ((double)k / (double)ax->decades), power);
  }
}

/* The horizontal axis: ticks at round harmonic numbers, or with an interval
   at round frequencies. */
static void write_harmonic_axis(FILE* out, const struct axes* ax) {
  const struct spectrum* sp = ax->sp;
  const long count = sp->harmonics - sp->first + 1;
  char label[32];
  if (sp->interval > 0) {
    /* Harmonic i sits at i in units of the first harmonic's frequency. */
    const double unit = harmonic_frequency(1, sp->sample_count, sp->interval);
    const double low = ((double)sp->first - 0.5) * unit,
                 high = ((double)sp->harmonics + 0.5) * unit;
    const double step = round_step((high - low) / 8);
    double k;
    if (!(step > 0.0)) return;
    for (k = ceil(low / step); k * step <= high; k += 1) {
      sprintf(label, "%g", k * step);
      write_tick(out, x_of(ax, k * step / unit), label);
    }
  } else {
    const long step = (long)round_step(count > 10 ? (double)count / 10 : 1.0);
    long k;
    for (k = (sp->first + step - 1) / step * step; k <= sp->harmonics; k += step) {
      sprintf(label, "%ld", k);
      write_tick(out, x_of(ax, (double)k), label);
    }
  }
}

/* The smallest amplitude above 0 that is finite, or 0. */
static double smallest_amplitude(const struct spectrum* sp) {
  double smallest = 0.0;
  long i;
  for (i = sp->first; i <= sp->harmonics; ++i) {
    const double a = sp->amplitudes[i];
    if (is_finite(a) && a > 0.0 && (smallest == 0.0 || a < smallest)) smallest = a;
  }
  return smallest;
}

void write_svg(FILE* out, const struct spectrum* sp, enum amplitude_scale scale) {
  const double width = PLOT_RIGHT - PLOT_LEFT, height = PLOT_BOTTOM - PLOT_TOP;
  const long alias_from = first_alias(sp);
  long largest_at, not_finite = 0, i;
  const double largest = largest_amplitude(sp, &largest_at);
  struct axes ax;
  char interval[32];
  ax.sp = sp;
  ax.band = width / (double)(sp->harmonics - sp->first + 1);
  ax.scale = scale;
  ax.top = ax.bottom = 1.0;
  ax.decades = 1;
  for (i = sp->first; i <= sp->harmonics; ++i) not_finite += !is_finite(sp->amplitudes[i]);
  char* source = utf8_name(sp->source); /* valid XML whatever the name's bytes */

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
    const double left = PLOT_LEFT + (double)(alias_from - sp->first) * ax.band;
    fprintf(out, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"#eef0f3\"/>\n",
            left, PLOT_TOP, PLOT_RIGHT - left, height);
    fprintf(out,
            "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" text-anchor=\"end\" fill=\"%s\">"
            "aliases: at or above N/2 = %lu%s</text>\n",
            PLOT_RIGHT - 4, PLOT_TOP + 14, ALIAS_COLOUR, (unsigned long)(sp->sample_count / 2),
            sp->sample_count % 2 ? ".5" : "");
  }

  write_amplitude_axis(out, &ax, largest, smallest_amplitude(sp));
  write_harmonic_axis(out, &ax);
  write_bars(out, &ax, 0);
  write_bars(out, &ax, 1);

  fprintf(out, "<path stroke=\"#333333\" fill=\"none\" d=\"M%.2f %.2fV%.2fH%.2f\"/>\n", PLOT_LEFT,
          PLOT_TOP, PLOT_BOTTOM, PLOT_RIGHT);
  fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"13\" text-anchor=\"middle\">",
          PLOT_LEFT + width / 2, HEIGHT - 14);
  if (sp->interval > 0)
    fprintf(out, "frequency (cycles per unit of the interval DT = %s)",
            format_decimal(interval, sp->interval));
  else
    fputs("harmonic", out);
  fputs("</text>\n", out);
  fprintf(out,
          "<text x=\"20\" y=\"%.2f\" font-size=\"13\" text-anchor=\"middle\" "
          "transform=\"rotate(-90 20 %.2f)\">%s</text>\n",
          PLOT_TOP + height / 2, PLOT_TOP + height / 2,
          scale == SCALE_LOG ? "amplitude (logarithmic)" : "amplitude");
  if (not_finite)
    fprintf(out,
            "<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" fill=\"#b22222\">%ld amplitude%s "
            "not finite, not drawn</text>\n",
            PLOT_LEFT + 6, PLOT_TOP + 14, not_finite, not_finite == 1 ? "" : "s");
  fputs("</svg>\n", out);
  free(source);
}
