/* Prints every output of the shared case table as computed by the native
   library, for comparison with the Windows DLL's.

     print_cases               the outputs, as fourier_case_print writes them
     print_cases inputs FILE   the inputs, for hosts that cannot link the
                               table: per case a line "case NAME N L RESERVED
                               COUNT", then COUNT lines of sample bits in hex
                               (the samples a call may read) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fourier.h"
#include "fourier_cases.h"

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
  for (int k = 0; k < fourier_case_count; ++k) {
    const struct fourier_case* c = &fourier_cases[k];
    const int count = c->sample_count <= 0                         ? 0
                      : c->sample_count > FOURIER_CASE_MAX_SAMPLES ? FOURIER_CASE_MAX_SAMPLES
                                                                   : (int)c->sample_count;
    fourier_case_prepare(c, arrays);
    fprintf(out, "case %s %ld %ld %lu %d\n", c->name, (long)c->sample_count,
            (long)c->harmonic_limit, (unsigned long)c->reserved, count);
    for (int j = 0; j < count; ++j) {
      uint64_t bits;
      memcpy(&bits, &arrays->samples[j], sizeof bits);
      fprintf(out, "%016llx\n", (unsigned long long)bits);
    }
  }
  return fclose(out) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  struct fourier_case_arrays* arrays = malloc(sizeof *arrays);
  if (arrays == NULL) return 1;
  if (argc == 3 && strcmp(argv[1], "inputs") == 0) {
    const int status = write_inputs(argv[2], arrays);
    free(arrays);
    return status;
  }
  for (int k = 0; k < fourier_case_count; ++k) {
    const int32_t result = fourier_case_run(&fourier_cases[k], fourier, arrays);
    fourier_case_print(&fourier_cases[k], result, arrays, print_line, NULL);
  }
  free(arrays);
  return fflush(stdout) == 0 ? 0 : 1;
}
