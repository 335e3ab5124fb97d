// The compiled variants of the analysis, each callable on its own (the tests
// run them side by side). Each computes harmonics first_harmonic ...
// harmonic_limit - 1 (1 <= first_harmonic < harmonic_limit), writes harmonic
// i at index i and nothing else, and gives the same bits as every other
// variant whatever the range; fourier() picks one.
#ifndef FOURIER_VARIANTS_H
#define FOURIER_VARIANTS_H

#include <cstdint>

namespace fourier_analysis {

using Variant = void (*)(const double* samples, std::int32_t sample_count,
                         std::int32_t first_harmonic, std::int32_t harmonic_limit, double* sines,
                         double* cosines, double* amplitudes);

void analyse_scalar(const double* samples, std::int32_t sample_count,
                    std::int32_t first_harmonic, std::int32_t harmonic_limit, double* sines,
                    double* cosines, double* amplitudes);
#if defined(__i386__) || defined(__x86_64__)
#define FOURIER_HAVE_X86_VARIANTS 1
void analyse_sse2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes);
void analyse_avx2(const double* samples, std::int32_t sample_count, std::int32_t first_harmonic,
                  std::int32_t harmonic_limit, double* sines, double* cosines, double* amplitudes);
#endif

// The variant fourier() uses for a call of this many terms (samples times
// harmonics) on this CPU.
Variant choose_variant(std::int64_t terms);
const char* variant_name(Variant v);

}  // namespace fourier_analysis

#endif  // FOURIER_VARIANTS_H
