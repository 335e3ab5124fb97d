/* Prints the inputs of every call in the shared case table, one line per
   case: name, sample count, harmonic limit, reserved, then the bits of the
   samples the call reads (hex). The Python tests rebuild the calls from it
   and compare their outputs with print_cases'. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fourier_cases.h"

int main(void) {
  struct fourier_case_arrays* arrays = malloc(sizeof *arrays);
  if (arrays == NULL) return 1;
  for (int k = 0; k < fourier_case_count; ++k) {
    const struct fourier_case* c = &fourier_cases[k];
    fourier_case_prepare(c, arrays);
    int32_t count = c->sample_count;
    if (count < 0) count = 0;
    if (count > FOURIER_CASE_MAX_SAMPLES) count = FOURIER_CASE_MAX_SAMPLES;
    printf("%s %" PRId32 " %" PRId32 " %" PRIuPTR, c->name, c->sample_count, c->harmonic_limit,
           c->reserved);
    for (int32_t j = 0; j < count; ++j) {
      uint64_t bits;
      memcpy(&bits, &arrays->samples[j], sizeof bits);
      printf(" %016" PRIx64, bits);
    }
    putchar('\n');
  }
  free(arrays);
  return fflush(stdout) == 0 ? 0 : 1;
}
