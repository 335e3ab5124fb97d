/*
 * fourier: harmonic (Fourier-series) analysis of equally spaced samples.
 *
 * int32_t fourier(samples, sines, cosines, amplitudes, reserved,
 *                 sample_count, harmonic_limit)
 *
 * For every harmonic i = 1 ... harmonic_limit - 1, with N = sample_count and
 * x(i, j) = 6.28 i j / N,
 *
 *   sines[i]      = (2/N) sum_{j=0}^{N-1} samples[j] sin x(i, j)
 *   cosines[i]    = (2/N) sum_{j=0}^{N-1} samples[j] cos x(i, j)
 *   amplitudes[i] = sqrt(sines[i]^2 + cosines[i]^2)
 *
 * The angular factor is the constant 6.28, not 2 pi, and both coefficients
 * are scaled by 2/N; harmonic 0 (the mean) and phases are not computed.
 *
 * The arithmetic is fixed: in double precision, harmonic by harmonic and
 * sample by sample in increasing order, w = i * 6.28, x = (j * w) / N,
 * sum = sin(x) * samples[j] + sum (likewise for cosines), then
 * sines[i] = (sum * 2) / N, cosines[i] = (2 * sum) / N and the amplitude as
 * the correctly rounded square root of the plain sum of squares. Sine and
 * cosine are correctly rounded, so every output is the one double this
 * arithmetic defines, the same on every platform and CPU.
 *
 * Arrays (all caller-owned; nothing is allocated):
 *   samples     N doubles, read only; not read when N <= 0.
 *   sines, cosines, amplitudes
 *               harmonic_limit doubles each; harmonic i is written at index
 *               i. Index 0 is never read or written. They must not overlap
 *               samples or each other.
 *   reserved    never read; any value, NULL included.
 *
 * Result: harmonic_limit when it is 2 or more (one past the last index
 * written), otherwise 1, and then no array is touched at all.
 *
 * Counts outside the useful range give defined results:
 *   N == 0: every coefficient and amplitude is NaN (0/0).
 *   N <  0: every coefficient is -0.0 and every amplitude +0.0.
 *   A NaN sample makes every output NaN. An infinite samples[0] with finite
 *   others gives NaN sines (inf * sin 0), infinite cosines, NaN amplitudes.
 * Every NaN output has the one bit pattern 0x7FF8000000000000 (the default
 * quiet NaN, sign bit clear), on every platform and CPU, whatever sign and
 * payload a NaN sample had; finding and replacing NaNs raises no flag.
 * The call computes in the caller's floating-point environment and neither
 * sets nor restores it; only the sticky exception flags change (inexact
 * always, invalid when N == 0). The results above assume the default
 * environment: round to nearest, flush-to-zero and denormals-are-zero off,
 * exceptions masked. Under another rounding mode the call still returns
 * normally and writes only slots 1 ... L-1, but every operation, sine and
 * cosine included, rounds in the host's direction, so the low bits differ.
 * With flush-to-zero or denormals-are-zero, values below 2.2e-308 become 0.
 * On x86 all arithmetic is SSE2: the x87 precision control has no effect.
 *
 * The function keeps no state: any number of threads may call it at once as
 * long as no call writes an array that another call reads or writes.
 *
 * On 32-bit Windows it is exported as the bare name "fourier" (ordinal 1)
 * with the stdcall convention (the callee pops 28 bytes of arguments).
 *
 * int32_t fourier_range(samples, sines, cosines, amplitudes, sample_count,
 *                       first_harmonic, harmonic_limit)
 *
 * The same analysis for harmonics start ... harmonic_limit - 1 only, with
 * start = max(first_harmonic, 1), so that parts of one analysis can run on
 * several threads. The arrays are harmonic-indexed as for fourier (each
 * holds harmonic_limit doubles) and nothing outside [start, harmonic_limit)
 * is read or written. Each harmonic is computed on its own: its bits are
 * those fourier writes, whatever the split, and
 * fourier_range(s, a, b, c, n, 1, L) is fourier(s, a, b, c, r, n, L) in
 * result and in every bit written. Result: max(start, harmonic_limit), one
 * past the last index written, or start when there is nothing to compute
 * (first_harmonic >= harmonic_limit or harmonic_limit <= 1); then no array
 * is touched and samples is not read. Native libraries only: the Windows
 * DLLs export fourier alone, and this declaration is hidden from Windows
 * compilers (but for FOURIER_STATIC programs, below).
 *
 * int32_t fourier_detrend(samples, detrended, sample_count, mode)
 *
 * The samples less their mean (FOURIER_DETREND_MEAN) or less their
 * least-squares line over t = j (FOURIER_DETREND_LINEAR), or as they are
 * (FOURIER_DETREND_NONE): the analysis of the constant that fourier()
 * would otherwise see in every harmonic (the factor 6.28 makes a constant
 * leak into all of them) is then left out. Writes sample_count doubles to
 * detrended, which may be samples itself, and returns 0; returns -1 for
 * another mode, and nothing is written. N <= 0 writes nothing, returns 0.
 * The arithmetic is fixed, in double, each operation rounded on its own:
 *   sum  = +0.0, then sum = sum + samples[j] for j = 0 ... N-1;
 *   mean = sum / N;
 *   mean:   detrended[j] = samples[j] - mean;
 *   linear: c = (N - 1) / 2 and t = j - c (both exact); from tt = ts = +0.0,
 *           tt = t * t + tt and ts = t * samples[j] + ts for j = 0 ... N-1;
 *           slope = ts / tt (0 when N = 1);
 *           detrended[j] = (samples[j] - mean) - slope * t.
 * No fused multiply-add and no CPU variant: the same doubles on every
 * platform and CPU. NaN and infinite samples flow through the arithmetic;
 * every NaN that mean or linear writes is 0x7FF8000000000000 (none copies
 * the samples as they are).
 * Native libraries and the WebAssembly modules; not in the Windows DLLs
 * (declared there only for programs built with the library's objects,
 * FOURIER_STATIC, as fourier_range is).
 */
#ifndef FOURIER_H
#define FOURIER_H

#include <stdint.h>

#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define FOURIER_CALL __stdcall
#else
#define FOURIER_CALL
#endif

/* FOURIER_STATIC: a Windows program linked with the library's objects
   rather than the DLL; it has fourier_range and fourier_detrend too. */
#if defined(_WIN32)
#if defined(FOURIER_BUILDING) || defined(FOURIER_STATIC)
#define FOURIER_API
#else
#define FOURIER_API __declspec(dllimport)
#endif
#elif defined(FOURIER_BUILDING)
#define FOURIER_API __attribute__((visibility("default")))
#else
#define FOURIER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

FOURIER_API int32_t FOURIER_CALL fourier(const double* samples, double* sines, double* cosines,
                                         double* amplitudes, void* reserved, int32_t sample_count,
                                         int32_t harmonic_limit);

#if !defined(_WIN32) || defined(FOURIER_STATIC)
FOURIER_API int32_t fourier_range(const double* samples, double* sines, double* cosines,
                                  double* amplitudes, int32_t sample_count, int32_t first_harmonic,
                                  int32_t harmonic_limit);

#define FOURIER_DETREND_NONE 0
#define FOURIER_DETREND_MEAN 1
#define FOURIER_DETREND_LINEAR 2
FOURIER_API int32_t fourier_detrend(const double* samples, double* detrended, int32_t sample_count,
                                    int32_t mode);
#endif

#ifdef __cplusplus
}
#endif

#endif /* FOURIER_H */
