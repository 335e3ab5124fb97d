/* Calls fourier() from the installed package and checks it against the
   worked example {1, 0, -1, 0} with harmonic_limit 3. Exit status 0 when
   every output agrees to the printed digits and index 0 is untouched. */
#include <fourier.h>
#include <stdio.h>

static int near(double got, double want)
{
    double error = got - want, scale = want < 0 ? -want : want;
    if (error < 0) error = -error;
    return error <= 1e-5 * scale;
}

int main(void)
{
    const double samples[4] = {1, 0, -1, 0};
    double sines[3] = {42, 0, 0}, cosines[3] = {42, 0, 0}, amplitudes[3] = {42, 0, 0};
    int32_t result = fourier(samples, sines, cosines, amplitudes, NULL, 4, 3);

    if (result != 3 || sines[0] != 42 || cosines[0] != 42 || amplitudes[0] != 42 ||
        !near(sines[1], -7.96326e-4) || !near(cosines[1], 0.999999366) ||
        !near(amplitudes[1], 0.999999683) || !near(sines[2], 1.59265e-3) ||
        !near(cosines[2], 2.53654e-6) || !near(amplitudes[2], 1.59265e-3)) {
        fprintf(stderr, "unexpected result %d: %g %g %g, %g %g %g\n", (int)result, sines[1],
                cosines[1], amplitudes[1], sines[2], cosines[2], amplitudes[2]);
        return 1;
    }
    puts("fourier() from the installed package: ok");
    return 0;
}
