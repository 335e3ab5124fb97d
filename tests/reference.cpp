#include "reference.h"

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace reference {
namespace {

using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

double eval(MpfrFn fn, double x) {
  mpfr_t v;
  mpfr_init2(v, 53);
  mpfr_set_d(v, x, MPFR_RNDN);
  // Subnormal results need MPFR's subnormal emulation for the right rounding.
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  const int t = fn(v, v, MPFR_RNDN);
  mpfr_subnormalize(v, t, MPFR_RNDN);
  const double r = mpfr_get_d(v, MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clear(v);
  return r;
}

// Every NaN output is the default quiet NaN with the sign bit clear.
double one_nan(double x) { return std::isnan(x) ? from_bits(kNaNBits) : x; }

}  // namespace

double sin(double x) { return eval(mpfr_sin, x); }
double cos(double x) { return eval(mpfr_cos, x); }

std::int32_t fourier(const double* samples, double* sines, double* cosines, double* amplitudes,
                     std::int32_t sample_count, std::int32_t harmonic_limit) {
  std::int32_t i = 1;
  if (harmonic_limit <= 1) return 1;
  for (; i < harmonic_limit; ++i)
    harmonic(samples, sample_count, i, &sines[i], &cosines[i], &amplitudes[i]);
  return i;
}

void harmonic(const double* samples, std::int32_t sample_count, std::int32_t i, double* sine,
              double* cosine, double* amplitude) {
  const double n = static_cast<double>(sample_count);
  double s = 0.0, c = 0.0;
  if (sample_count > 0) {
    const double w = static_cast<double>(i) * 6.28;
    for (std::int32_t j = 0; j < sample_count; ++j) {
      const double x = (static_cast<double>(j) * w) / n;
      s = sin(x) * samples[j] + s;
      c = cos(x) * samples[j] + c;
    }
  }
  s = (s * 2.0) / n;
  c = (2.0 * c) / n;
  *sine = one_nan(s);
  *cosine = one_nan(c);
  *amplitude = one_nan(std::sqrt(s * s + c * c));
}

double multiple_of_pi(double k, double d) {
  mpfr_t pi, v;
  mpfr_init2(pi, 400);
  mpfr_init2(v, 400);
  mpfr_const_pi(pi, MPFR_RNDN);
  mpfr_mul_d(v, pi, k, MPFR_RNDN);
  mpfr_div_d(v, v, d, MPFR_RNDN);
  const double r = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(pi);
  mpfr_clear(v);
  return r;
}

std::string hex(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

std::vector<double> read_doubles(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<double> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    out.push_back(std::strtod(line.c_str(), nullptr));
  }
  return out;
}

}  // namespace reference
