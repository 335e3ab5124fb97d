/*
 * A host that binds fourier.dll at run time: LoadLibrary, then GetProcAddress
 * by name (ordinal 1 gives the same function), then calls through the
 * pointer. It needs no import library and no fourier.h. Compiles without a
 * warning as C and as C++ (-Wall -Wextra, which includes -Wcast-function-type):
 * GetProcAddress returns FARPROC, and a cast through void (*)(void), the one
 * function pointer type that converts to any other silently, says that the
 * conversion is meant.
 *
 * Prints the README's worked example.
 */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>

/* On 32-bit Windows: stdcall, seven 4-byte arguments that the callee pops.
   On 64-bit Windows __stdcall is ignored: the platform has one convention. */
typedef int32_t(__stdcall* fourier_fn)(const double*, double*, double*, double*, void*, int32_t,
                                       int32_t);

int main(void) {
  HMODULE dll = LoadLibraryA("fourier.dll");
  fourier_fn call = dll ? (fourier_fn)(void (*)(void))GetProcAddress(dll, "fourier") : NULL;
  if (call == NULL) {
    fprintf(stderr, "runtime_binding: fourier.dll or its export 'fourier' not found\n");
    return 1;
  }
  if ((fourier_fn)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(1)) != call) {
    fprintf(stderr, "runtime_binding: ordinal 1 is not 'fourier'\n");
    return 1;
  }

  const double samples[4] = {1, 0, -1, 0};
  double sines[3], cosines[3], amplitudes[3]; /* index 0 is never written */
  int32_t next = call(samples, sines, cosines, amplitudes, NULL, 4, 3);
  printf("fourier returned %d\n", (int)next);
  for (int32_t i = 1; i < next; i++)
    printf("%d  %-24.17g %-24.17g %.17g\n", (int)i, sines[i], cosines[i], amplitudes[i]);
  FreeLibrary(dll);
  return 0;
}
