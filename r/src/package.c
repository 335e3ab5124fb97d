/*
 * The package's calls into the library (compiled into this shared object
 * from src/lib): the analysis of a matrix of signals, one per column, cut
 * into fourier_range() pieces with a look for Ctrl-C between them; the one
 * fourier() call, for the tests; and the library's fourier_detrend().
 *
 * Every harmonic is computed on its own by the library, so the doubles are
 * those of one fourier() call however the harmonics are cut.
 */
#include <stdint.h>
#include <string.h>

#include <R.h>
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>
#include <Rinternals.h>

#include "fourier.h"

/* At most about this many terms (samples x harmonics) in a piece: at 1 to
   3 ns a term on one core, a few to about 12 ms, so Ctrl-C stops a call
   within that time; the look itself (R_CheckUserInterrupt) costs well
   under a microsecond. */
#define TERMS_PER_PIECE ((int64_t)1 << 22)
/* A piece holds a multiple of this many harmonics (but a signal's last):
   whole vectors at every vector width of the library, up to 16 lanes. */
#define CUT_STEP 16

/* The harmonics in a piece for signals of n samples. */
static int32_t piece_harmonics(int32_t n) {
  int64_t harmonics = n > 0 ? TERMS_PER_PIECE / n : TERMS_PER_PIECE;
  harmonics -= harmonics % CUT_STEP;
  return harmonics < CUT_STEP ? CUT_STEP : (int32_t)harmonics;
}

/* Harmonics first ... limit - 1 of each column of samples (an n x k double
   matrix; 1 <= first < limit, checked by the R code) into three vectors of
   k * (limit - first) doubles, column c's harmonic i at c * (limit - first)
   + i - first.

   The library writes harmonic i at index i of the array it is given. Each
   output is first made in a buffer of first + k * (limit - first) doubles:
   column c gets the address of its element c * (limit - first), so that
   its harmonics land at first + c * (limit - first) onwards, inside the
   buffer, and the slots below first that the library never touches are the
   buffer's own. */
static SEXP analyse_columns(SEXP samples, SEXP first_harmonic, SEXP harmonic_limit) {
  const int32_t n = (int32_t)Rf_nrows(samples);
  const R_xlen_t columns = Rf_ncols(samples);
  const int32_t first = Rf_asInteger(first_harmonic), limit = Rf_asInteger(harmonic_limit);
  const R_xlen_t harmonics = (R_xlen_t)limit - first;
  const R_xlen_t length = columns * harmonics;
  const int32_t step = piece_harmonics(n);
  const double* x = REAL(samples);
  double *buffers[3], *out[3];
  SEXP result = PROTECT(Rf_allocVector(VECSXP, 3));
  int k;
  R_xlen_t c;
  for (k = 0; k < 3; ++k) {
    buffers[k] = (double*)R_alloc((size_t)(first + length), sizeof(double));
    SET_VECTOR_ELT(result, k, Rf_allocVector(REALSXP, length));
    out[k] = REAL(VECTOR_ELT(result, k));
  }
  for (c = 0; c < columns; ++c) {
    const double* column = x + c * (R_xlen_t)n;
    double* sines = buffers[0] + c * harmonics;
    double* cosines = buffers[1] + c * harmonics;
    double* amplitudes = buffers[2] + c * harmonics;
    int64_t start;
    for (start = first; start < limit; start += step) {
      const int64_t stop = start + step < limit ? start + step : limit;
      fourier_range(column, sines, cosines, amplitudes, n, (int32_t)start, (int32_t)stop);
      R_CheckUserInterrupt();
    }
  }
  for (k = 0; k < 3; ++k) memcpy(out[k], buffers[k] + first, (size_t)length * sizeof(double));
  UNPROTECT(1);
  return result;
}

/* The library's fourier(samples, ..., n, limit) in one call, as a C host
   makes it: a list of its result and the three arrays of limit doubles,
   index 0 (never written) holding NA. */
static SEXP fourier_call(SEXP samples, SEXP harmonic_limit) {
  const int32_t limit = Rf_asInteger(harmonic_limit);
  const R_xlen_t slots = limit > 1 ? limit : 1;
  SEXP result = PROTECT(Rf_allocVector(VECSXP, 4));
  double* arrays[3];
  int k;
  R_xlen_t i;
  for (k = 0; k < 3; ++k) {
    SET_VECTOR_ELT(result, k + 1, Rf_allocVector(REALSXP, slots));
    arrays[k] = REAL(VECTOR_ELT(result, k + 1));
    for (i = 0; i < slots; ++i) arrays[k][i] = NA_REAL;
  }
  SET_VECTOR_ELT(result, 0,
                 Rf_ScalarInteger(fourier(REAL(samples), arrays[0], arrays[1], arrays[2], NULL,
                                          (int32_t)XLENGTH(samples), limit)));
  UNPROTECT(1);
  return result;
}

/* fourier_detrend() of each column of an n x k double matrix, into a new
   matrix of the same shape; mode is "mean" or "linear" (checked by the R
   code), the library's FOURIER_DETREND_MEAN or FOURIER_DETREND_LINEAR. */
static SEXP detrend_columns(SEXP samples, SEXP mode) {
  const int32_t n = (int32_t)Rf_nrows(samples);
  const R_xlen_t columns = Rf_ncols(samples);
  const int32_t m = strcmp(CHAR(STRING_ELT(mode, 0)), "linear") == 0 ? FOURIER_DETREND_LINEAR
                                                                     : FOURIER_DETREND_MEAN;
  SEXP result = PROTECT(Rf_allocMatrix(REALSXP, n, (int)columns));
  R_xlen_t c;
  for (c = 0; c < columns; ++c)
    fourier_detrend(REAL(samples) + c * (R_xlen_t)n, REAL(result) + c * (R_xlen_t)n, n, m);
  UNPROTECT(1);
  return result;
}

static const R_CallMethodDef calls[] = {{"C_analyse_columns", (DL_FUNC)&analyse_columns, 3},
                                        {"C_fourier_call", (DL_FUNC)&fourier_call, 2},
                                        {"C_detrend_columns", (DL_FUNC)&detrend_columns, 2},
                                        {NULL, NULL, 0}};

void attribute_visible R_init_fourier(DllInfo* dll) {
  R_registerRoutines(dll, NULL, calls, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
}
