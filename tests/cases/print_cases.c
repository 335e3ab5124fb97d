/* Prints every output of the shared case table as computed by the native
   library, for comparison with the Windows DLL's. */
#include <stdio.h>
#include <stdlib.h>

#include "fourier.h"
#include "fourier_cases.h"

static void print_line(const char* line, void* context) {
  (void)context;
  puts(line);
}

int main(void) {
  struct fourier_case_arrays* arrays = malloc(sizeof *arrays);
  if (arrays == NULL) return 1;
  for (int k = 0; k < fourier_case_count; ++k) {
    const int32_t result = fourier_case_run(&fourier_cases[k], fourier, arrays);
    fourier_case_print(&fourier_cases[k], result, arrays, print_line, NULL);
  }
  free(arrays);
  return fflush(stdout) == 0 ? 0 : 1;
}
