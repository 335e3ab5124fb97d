/*
 * A host that runs with the invalid-operation, zero-divide and overflow
 * exceptions unmasked, as Delphi and Free Pascal programs do by default
 * (x87 control word 0x1372, MXCSR 0x1900), and masks them around each call
 * to fourier. The library computes with SSE2 alone, so the SSE control and
 * status word (MXCSR) is the one to save, mask and restore; restoring it also
 * drops the flags the call raised. Unmasked, the calls below would stop with
 * a floating-point fault inside the DLL (0xC00002B5); masked, they return the
 * documented results, and the host's own words are back after each call.
 *
 * <fenv.h> is not the tool here: MinGW-w64's feholdexcept masks the x87 word
 * but, in these tests, left the MXCSR unmasked.
 *
 * Exit status 0 when every call returns what fourier.h documents and the
 * environment is restored.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <xmmintrin.h>

#include "fourier.h"

static int32_t masked_fourier(const double* samples, double* sines, double* cosines,
                              double* amplitudes, int32_t count, int32_t limit) {
  const unsigned int saved = _mm_getcsr();
  _mm_setcsr(saved | 0x1f80); /* every SSE exception masked */
  int32_t next = fourier(samples, sines, cosines, amplitudes, NULL, count, limit);
  _mm_setcsr(saved); /* the host's masks and flags */
  return next;
}

static unsigned short x87_control_word(void) {
  unsigned short word;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}

static void unmask_like_pascal(void) {
  const unsigned short word = 0x1372;
  __asm__ __volatile__("fldcw %0" : : "m"(word));
  _mm_setcsr(0x1900);
}

static int failures = 0;

static void check(int ok, const char* what) {
  printf("%s  %s\n", ok ? "ok    " : "FAILED", what);
  if (!ok) failures++;
}

int main(void) {
  double sines[3], cosines[3], amplitudes[3];
  const double worked[4] = {1, 0, -1, 0};
  const double infinite_first[4] = {INFINITY, 1, -1, 0};
  const double huge[4] = {1e300, 1e300, 1e300, -1e300};

  unmask_like_pascal();
  masked_fourier(worked, sines, cosines, amplitudes, 0, 3);
  check(isnan(sines[1]) && isnan(cosines[2]) && isnan(amplitudes[2]), "N = 0: NaN, no fault");
  masked_fourier(infinite_first, sines, cosines, amplitudes, 4, 3);
  check(isnan(sines[1]) && isinf(cosines[1]) && isnan(amplitudes[2]),
        "infinite first sample: NaN sines, infinite cosines, NaN amplitudes, no fault");
  masked_fourier(huge, sines, cosines, amplitudes, 4, 3);
  check(isinf(amplitudes[1]), "samples of 1e300: the amplitude overflows to infinity, no fault");
  int32_t next = masked_fourier(worked, sines, cosines, amplitudes, 4, 3);
  check(next == 3 && sines[1] == -0x1.a18120c2c1274p-11, "the worked example, bit for bit");
  check(_mm_getcsr() == 0x1900 && x87_control_word() == 0x1372,
        "the host's control words are back, exceptions unmasked, no flag left");
  return failures == 0 ? 0 : 1;
}
