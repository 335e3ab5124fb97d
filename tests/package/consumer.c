/* Calls fourier() from the installed package and checks it against the
   worked example {1, 0, -1, 0} with harmonic_limit 3, then fourier_range()
   for harmonic 2 alone. Exit status 0 when every output agrees to the
   printed digits (fourier_range: to the bit) and index 0 is untouched. */
#include <fourier.h>
#include <stdio.h>
#include <string.h>

static int near(double got, double want) {
  double error = got - want, scale = want < 0 ? -want : want;
  if (error < 0) error = -error;
  return error <= 1e-5 * scale;
}

int main(void) {
  const double samples[4] = {1, 0, -1, 0};
  double sines[3] = {42, 0, 0}, cosines[3] = {42, 0, 0}, amplitudes[3] = {42, 0, 0};
  int32_t result = fourier(samples, sines, cosines, amplitudes, NULL, 4, 3);

  if (result != 3 || sines[0] != 42 || cosines[0] != 42 || amplitudes[0] != 42 ||
      !near(sines[1], -7.96326e-4) || !near(cosines[1], 0.999999366) ||
      !near(amplitudes[1], 0.999999683) || !near(sines[2], 1.59265e-3) ||
      !near(cosines[2], 2.53654e-6) || !near(amplitudes[2], 1.59265e-3)) {
    fprintf(stderr, "unexpected result %d: %g %g %g, %g %g %g\n", (int)result, sines[1], cosines[1],
            amplitudes[1], sines[2], cosines[2], amplitudes[2]);
    return 1;
  }
  {
    double range_s[3] = {42, 42, 0}, range_c[3] = {42, 42, 0}, range_a[3] = {42, 42, 0};
    result = fourier_range(samples, range_s, range_c, range_a, 4, 2, 3);
    if (result != 3 || range_s[1] != 42 || range_c[0] != 42 || range_a[1] != 42 ||
        memcmp(&range_s[2], &sines[2], sizeof(double)) != 0 ||
        memcmp(&range_c[2], &cosines[2], sizeof(double)) != 0 ||
        memcmp(&range_a[2], &amplitudes[2], sizeof(double)) != 0) {
      fprintf(stderr, "fourier_range: unexpected result %d\n", (int)result);
      return 1;
    }
  }
  puts("fourier() and fourier_range() from the installed package: ok");
  return 0;
}
