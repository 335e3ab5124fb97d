// The vector sines and cosines of other libraries (bench/vector_libm.cpp):
// the pair over n angles (n a multiple of the lanes) and SLEEF's analysis
// loop, each needing the instruction set its name says (4: AVX2 and FMA;
// 8: AVX-512F). Inexact: libmvec within 4 ulp, SLEEF's u10 within 1 ulp.
#ifndef FOURIER_BENCH_VECTOR_LIBM_H
#define FOURIER_BENCH_VECTOR_LIBM_H

#include <cstddef>
#include <cstdint>

void libmvec_kernel_4(const double* x, std::size_t n, double* s, double* c);
void libmvec_kernel_8(const double* x, std::size_t n, double* s, double* c);
void sleef_kernel_4(const double* x, std::size_t n, double* s, double* c);
void sleef_kernel_8(const double* x, std::size_t n, double* s, double* c);

void sleef_analysis_4(const double* samples, double* sines, double* cosines, double* amplitudes,
                      std::int32_t sample_count, std::int32_t first_harmonic,
                      std::int32_t harmonic_limit);
void sleef_analysis_8(const double* samples, double* sines, double* cosines, double* amplitudes,
                      std::int32_t sample_count, std::int32_t first_harmonic,
                      std::int32_t harmonic_limit);

#endif  // FOURIER_BENCH_VECTOR_LIBM_H
