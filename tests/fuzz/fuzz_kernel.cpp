// libFuzzer target for the sine/cosine kernel: the first 8 bytes are a
// double x (any bit pattern), the next 24 up to three more inputs y, z, t
// (missing ones are derived from x). Checked:
//  - sincos(x) and sincos_accurate(x) are MPFR's correctly rounded values
//    (NaN for NaN and infinities), and the accurate path settles x on its
//    own error bound;
//  - the scalar fast path, plain and with fused multiply-adds, where it
//    reports a lane final, has those values;
//  - every lane of every variant's fast path that this CPU runs gives the
//    mask bit and bits of the scalar fast path in the same arithmetic (plain
//    or fused) for its own input, x sitting in each lane in turn;
//  - the same for the first tier (sincos_lean) on |x| when 0 < |x| < 2^15
//    (other lanes take 1, inside its domain), which must also give MPFR's
//    values wherever it settles, plain and fused.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analysis/variants.h"
#include "math/simd_scalar.h"
#include "math/sincos.h"
#include "math/sincos_lean.h"
#include "reference.h"
#include "scalar_fma_ops.h"

namespace {

using fourier_math::ScalarOps;

[[noreturn]] void fail(const char* what, double x, double got, double want) {
  std::fprintf(stderr, "fuzz_kernel: %s for x = %a: %a, want %a\n", what, x, got, want);
  __builtin_trap();
}

struct Fast {
  bool done;
  double s, c;
};

template <class Ops>
Fast scalar_fast(double x) {
  Fast f;
  f.done = fourier_math::sincos_fast<Ops>(x, &f.s, &f.c) != 0;
  return f;
}

template <class Ops>
Fast scalar_lean(double x) {
  Fast f;
  f.done = fourier_math::sincos_lean<Ops>(x, &f.s, &f.c) != 0;
  return f;
}

// The first tier's domain: |x| if 0 < |x| < 2^15, else 1.
double lean_argument(double x) {
  const double a = __builtin_fabs(x);
  return a > 0 && a < 0x1p15 ? a : 1.0;
}

// The lane results of one vector call against the scalar tier (fast path or
// first tier) in the same arithmetic (Ops).
template <class Ops, Fast (*kScalar)(double) = scalar_fast<Ops>>
void check_lanes(const char* what, const double* in, int lanes, int mask, const double* s,
                 const double* c) {
  for (int k = 0; k < lanes; ++k) {
    const Fast f = kScalar(in[k]);
    if (((mask >> k) & 1) != static_cast<int>(f.done)) fail(what, in[k], (mask >> k) & 1, f.done);
    if (f.done && !reference::same_value(s[k], f.s)) fail(what, in[k], s[k], f.s);
    if (f.done && !reference::same_value(c[k], f.c)) fail(what, in[k], c[k], f.c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  double in[4];
  std::memcpy(&in[0], data, 8);
  const double x = in[0];
  for (int k = 1; k < 4; ++k) {
    if (size >= 8 * static_cast<std::size_t>(k + 1))
      std::memcpy(&in[k], data + 8 * k, 8);
    else
      in[k] = k == 1 ? -x : k == 2 ? x * 0.5 : x + 1.0;
  }

  const double want_s = reference::sin(x), want_c = reference::cos(x);
  const fourier_math::SinCos got = fourier_math::sincos(x);
  if (!reference::same_value(got.sin, want_s)) fail("sin", x, got.sin, want_s);
  if (!reference::same_value(got.cos, want_c)) fail("cos", x, got.cos, want_c);
  fourier_math::SinCos acc;
  const bool settled = fourier_math::sincos_accurate(x, &acc);
  if (!reference::same_value(acc.sin, want_s)) fail("accurate sin", x, acc.sin, want_s);
  if (!reference::same_value(acc.cos, want_c)) fail("accurate cos", x, acc.cos, want_c);
  if (!settled) fail("accurate path undecided", x, acc.sin, want_s);
  const Fast f = scalar_fast<ScalarOps>(x);
  if (f.done && !reference::same_value(f.s, want_s)) fail("fast sin", x, f.s, want_s);
  if (f.done && !reference::same_value(f.c, want_c)) fail("fast cos", x, f.c, want_c);
  const Fast ff = scalar_fast<scalar_fma::Ops>(x);
  if (ff.done && !reference::same_value(ff.s, want_s)) fail("fused fast sin", x, ff.s, want_s);
  if (ff.done && !reference::same_value(ff.c, want_c)) fail("fused fast cos", x, ff.c, want_c);
  const double lx = lean_argument(x);
  if (lx == __builtin_fabs(x)) {
    const double lean_s = reference::same_value(lx, x) ? want_s : -want_s;
    for (const Fast& l : {scalar_lean<ScalarOps>(lx), scalar_lean<scalar_fma::Ops>(lx)}) {
      if (l.done && !reference::same_value(l.s, lean_s)) fail("first tier sin", lx, l.s, lean_s);
      if (l.done && !reference::same_value(l.c, want_c)) fail("first tier cos", lx, l.c, want_c);
    }
  }

  constexpr int kMaxLanes = 16;  // doubles in the widest vector of any variant
  for (const fourier_analysis::VariantRow* row : fourier_analysis::variant_table()) {
    if (!fourier_analysis::runs_here(*row)) continue;
    if (row->lanes > kMaxLanes) fail(row->name, x, row->lanes, kMaxLanes);
    for (int rot = 0; rot < 4; ++rot) {
      double lanes[kMaxLanes], s[kMaxLanes], c[kMaxLanes];
      for (int k = 0; k < row->lanes; ++k) lanes[k] = in[(k + rot) % 4];
      const int mask = row->fast_path(lanes, s, c);
      if (row->fused)
        check_lanes<scalar_fma::Ops>(row->name, lanes, row->lanes, mask, s, c);
      else
        check_lanes<ScalarOps>(row->name, lanes, row->lanes, mask, s, c);
      for (int k = 0; k < row->lanes; ++k) lanes[k] = lean_argument(lanes[k]);
      const int lean = row->first_tier(lanes, s, c);
      if (row->fused)
        check_lanes<scalar_fma::Ops, scalar_lean<scalar_fma::Ops>>(row->name, lanes, row->lanes,
                                                                   lean, s, c);
      else
        check_lanes<ScalarOps, scalar_lean<ScalarOps>>(row->name, lanes, row->lanes, lean, s, c);
    }
  }
  return 0;
}
