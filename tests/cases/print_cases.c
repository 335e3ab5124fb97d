/* Prints every output of the shared case table as computed by the library
   it is linked with, for comparison with another build's (the Windows DLL,
   another architecture, another CPU):
     print_cases               the outputs, as fourier_case_print writes them
     print_cases variants      the variant fourier() runs for each case on
                               this CPU, as the library chooses it
     print_cases kernel FILE.. the kernel's sine and cosine of every finite
                               argument listed in the files (one per line,
                               hex-float or decimal; # starts a comment), as
                               the bits of x, sin x and cos x
     print_cases inputs FILE   the inputs, for hosts that cannot link the
                               table: first a line "arrays SAMPLES SLOTS", the
                               lengths of the sample array and of each output
                               array every call gets (FOURIER_CASE_MAX_SAMPLES
                               and FOURIER_CASE_SLOTS), then per case a line
                               "case NAME N L RESERVED COUNT" and COUNT lines
                               of sample bits in hex (the samples a call may
                               read) */
#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fourier.h"
#include "fourier_cases.h"

const char* fourier_case_variant(int32_t sample_count, int32_t harmonic_limit);
void fourier_case_sincos(double x, double* sine, double* cosine);

static uint64_t bits(double x) {
  uint64_t u;
  memcpy(&u, &x, sizeof u);
  return u;
}

static int print_kernel(int file_count, char** files) {
  for (int f = 0; f < file_count; ++f) {
    FILE* in = fopen(files[f], "r");
    if (in == NULL) {
      fprintf(stderr, "cannot open %s\n", files[f]);
      return 1;
    }
    char line[256];
    while (fgets(line, sizeof line, in) != NULL) {
      char* end;
      const double x = strtod(line, &end);
      if (end == line || !isfinite(x)) continue; /* comments, NaN and infinite arguments */
      double s, c;
      fourier_case_sincos(x, &s, &c);
      printf("%016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", bits(x), bits(s), bits(c));
    }
    fclose(in);
  }
  return fflush(stdout) == 0 ? 0 : 1;
}

static void print_line(const char* line, void* context) {
  (void)context;
  puts(line);
}

static int write_inputs(const char* path, struct fourier_case_arrays* arrays) {
  FILE* out = fopen(path, "w");
  if (out == NULL) {
    perror(path);
    return 1;
  }
  fprintf(out, "arrays %d %d\n", FOURIER_CASE_MAX_SAMPLES, FOURIER_CASE_SLOTS);
  for (int k = 0; k < fourier_case_count; ++k) {
    const struct fourier_case* c = &fourier_cases[k];
    const int count = c->sample_count <= 0                         ? 0
                      : c->sample_count > FOURIER_CASE_MAX_SAMPLES ? FOURIER_CASE_MAX_SAMPLES
                                                                   : (int)c->sample_count;
    fourier_case_prepare(c, arrays);
    fprintf(out, "case %s %ld %ld %lu %d\n", c->name, (long)c->sample_count,
            (long)c->harmonic_limit, (unsigned long)c->reserved, count);
    for (int j = 0; j < count; ++j) fprintf(out, "%016" PRIx64 "\n", bits(arrays->samples[j]));
  }
  return fclose(out) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "variants") == 0) {
    for (int k = 0; k < fourier_case_count; ++k) {
      const struct fourier_case* c = &fourier_cases[k];
      if (c->harmonic_limit >= 2)
        printf("%s %s\n", c->name, fourier_case_variant(c->sample_count, c->harmonic_limit));
    }
    return fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc >= 3 && strcmp(argv[1], "kernel") == 0) return print_kernel(argc - 2, argv + 2);
  struct fourier_case_arrays* arrays = malloc(sizeof *arrays);
  if (arrays == NULL) return 1;
  if (argc == 3 && strcmp(argv[1], "inputs") == 0) {
    const int status = write_inputs(argv[2], arrays);
    free(arrays);
    return status;
  }
  if (argc != 1) {
    fprintf(stderr, "usage: print_cases [variants | kernel FILE... | inputs FILE]\n");
    free(arrays);
    return 2;
  }
  for (int k = 0; k < fourier_case_count; ++k) {
    const int32_t result = fourier_case_run(&fourier_cases[k], fourier, arrays);
    fourier_case_print(&fourier_cases[k], result, arrays, print_line, NULL);
  }
  free(arrays);
  return fflush(stdout) == 0 ? 0 : 1;
}
