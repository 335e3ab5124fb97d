/*
 * Reads fourier-analyse's output back and compares every double with what
 * fourier() itself writes for the same samples, bit for bit.
 *
 *   check_exact SAMPLES FORMAT OUTPUT
 *
 * SAMPLES holds plain whitespace-separated numbers; FORMAT is exact, csv or
 * json; OUTPUT is the tool's output in that format, for harmonics 1 on or
 * for a band of them. The values are read
 * with the C library's strtod, as any program reading the output would.
 * exact keeps every bit, NaN's sign included; csv and json keep every bit of
 * the finite values and the infinities, and write NaN as "nan".
 * Exit status 0 when every value matches, 1 otherwise (with the first
 * difference on stderr).
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fourier.h>

#define MAX_VALUES (1 << 20)

static char* read_file(const char* path) {
  FILE* in = fopen(path, "rb");
  char* text;
  long size;
  if (!in || fseek(in, 0, SEEK_END) != 0 || (size = ftell(in)) < 0 || fseek(in, 0, SEEK_SET) != 0) {
    fprintf(stderr, "check_exact: cannot read %s\n", path);
    exit(1);
  }
  text = malloc((size_t)size + 1);
  if (!text || fread(text, 1, (size_t)size, in) != (size_t)size) exit(1);
  text[size] = '\0';
  fclose(in);
  return text;
}

/* One harmonic as read back. */
struct row {
  long harmonic;
  double value[3]; /* sine, cosine, amplitude */
};

/* Parses a number at *p and moves past it; returns 0 when there is none. */
static int number(char** p, double* v) {
  char* end;
  while (**p == ' ' || **p == ',' || **p == '"') ++*p;
  *v = strtod(*p, &end);
  if (end == *p) return 0;
  *p = end;
  while (**p == '"') ++*p;
  return 1;
}

/* The lines of exact and csv: "harmonic v v v ...", other lines skipped. */
static size_t read_lines(char* text, struct row* rows) {
  size_t count = 0;
  char* line = strtok(text, "\r\n");
  for (; line; line = strtok(NULL, "\r\n")) {
    char* p = line;
    double h;
    int k;
    if (*line == '#' || !number(&p, &h)) continue; /* a comment or the csv header */
    if (count == MAX_VALUES) exit(1);
    rows[count].harmonic = (long)h;
    for (k = 0; k < 3; ++k)
      if (!number(&p, &rows[count].value[k])) {
        fprintf(stderr, "check_exact: a value is missing in '%s'\n", line);
        exit(1);
      }
    ++count;
  }
  return count;
}

/* The harmonics of the json output, by their keys. */
static size_t read_json(char* text, struct row* rows) {
  static const char* const keys[] = {"\"sine\":", "\"cosine\":", "\"amplitude\":"};
  size_t count = 0;
  char* p = text;
  while ((p = strstr(p, "\"harmonic\":")) != NULL) {
    double h;
    int k;
    p += strlen("\"harmonic\":");
    if (count == MAX_VALUES) exit(1);
    if (!number(&p, &h)) exit(1);
    rows[count].harmonic = (long)h;
    for (k = 0; k < 3; ++k) {
      if (!(p = strstr(p, keys[k]))) exit(1);
      p += strlen(keys[k]);
      if (!number(&p, &rows[count].value[k])) exit(1);
    }
    ++count;
  }
  return count;
}

static int same(double want, double got, int exact) {
  if (!exact && want != want) return got != got;
  return memcmp(&want, &got, sizeof want) == 0;
}

int main(int argc, char** argv) {
  static const char* const names[] = {"sine", "cosine", "amplitude"};
  struct row* rows = malloc(MAX_VALUES * sizeof *rows);
  double *samples = malloc(MAX_VALUES * sizeof *samples), *out[3];
  char *text, *p, *end;
  size_t n = 0, count, i;
  long last;
  int exact, k;
  if (argc != 4 || !rows || !samples) {
    fprintf(stderr, "usage: check_exact SAMPLES exact|csv|json OUTPUT\n");
    return 1;
  }
  for (p = text = read_file(argv[1]);; p = end) {
    double v = strtod(p, &end);
    if (end == p) break;
    if (n == MAX_VALUES) return 1;
    samples[n++] = v;
  }
  free(text);
  exact = strcmp(argv[2], "exact") == 0;
  text = read_file(argv[3]);
  count = strcmp(argv[2], "json") == 0 ? read_json(text, rows) : read_lines(text, rows);
  if (n == 0 || count == 0) {
    fprintf(stderr, "check_exact: %lu samples, %lu harmonics read\n", (unsigned long)n,
            (unsigned long)count);
    return 1;
  }
  /* The rows are harmonics first ... last in order (first = 1 but for a
     band); fourier() computes 1 ... last in one call. */
  last = rows[count - 1].harmonic;
  for (k = 0; k < 3; ++k) out[k] = calloc((size_t)last + 1, sizeof(double));
  fourier(samples, out[0], out[1], out[2], NULL, (int32_t)n, (int32_t)(last + 1));
  for (i = 0; i < count; ++i) {
    const long h = rows[i].harmonic;
    if (h != rows[0].harmonic + (long)i || h < 1) {
      fprintf(stderr, "check_exact: line %lu is harmonic %ld\n", (unsigned long)i + 1, h);
      return 1;
    }
    for (k = 0; k < 3; ++k) {
      if (!same(out[k][h], rows[i].value[k], exact)) {
        fprintf(stderr, "check_exact: harmonic %ld, %s: fourier() gives %a, read back %a\n", h,
                names[k], out[k][h], rows[i].value[k]);
        return 1;
      }
    }
  }
  printf("%lu harmonics of %lu samples, all read back as fourier()'s own bits\n",
         (unsigned long)count, (unsigned long)n);
  for (k = 0; k < 3; ++k) free(out[k]);
  free(text);
  free(samples);
  free(rows);
  return 0;
}
