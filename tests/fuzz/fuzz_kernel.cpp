// libFuzzer target for the sine/cosine kernel: the first 8 bytes are a
// double x (any bit pattern), the next 24 up to three more inputs y, z, t
// (missing ones are derived from x). Checked:
//  - sincos(x) and sincos_tier3(x) are MPFR's correctly rounded values
//    (NaN for NaN and infinities), and tier 3 settles x on its
//    own error bound;
//  - the scalar tier 2, plain and with fused multiply-adds, where it
//    reports a lane final, has those values;
//  - every lane of every variant's tier 2 that this CPU runs gives the
//    mask bit and bits of the scalar tier 2 in the same arithmetic (plain
//    or fused) for its own input, x sitting in each lane in turn;
//  - the same for tier 1 (sincos_tier1) on |x| when 0 < |x| < 2^18
//    (other lanes take 1, inside its domain), which must also give MPFR's
//    values wherever it settles, plain and fused.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analysis/variants.h"
#include "math/simd_scalar.h"
#include "math/sincos.h"
#include "math/sincos_tier1.h"
#include "reference.h"
#include "scalar_fma_ops.h"

namespace {

using fourier_math::ScalarOps;

[[noreturn]] void fail(const char* what, double x, double got, double want) {
  std::fprintf(stderr, "fuzz_kernel: %s for x = %a: %a, want %a\n", what, x, got, want);
  __builtin_trap();
}

struct TierResult {
  bool done;
  double s, c;
};

template <class Ops>
TierResult scalar_tier2(double x) {
  TierResult f;
  f.done = fourier_math::sincos_tier2<Ops>(x, &f.s, &f.c) != 0;
  return f;
}

template <class Ops>
TierResult scalar_tier1(double x) {
  TierResult f;
  f.done = fourier_math::sincos_tier1<Ops>(x, &f.s, &f.c) != 0;
  return f;
}

// Tier 1's domain: |x| if 0 < |x| < bounds::kShortLimit, else 1.
double tier1_argument(double x) {
  const double a = __builtin_fabs(x);
  return a > 0 && a < fourier_math::bounds::kShortLimit ? a : 1.0;
}

// The lane results of one vector call against the scalar tier (tier 2 or
// tier 1) in the same arithmetic (Ops).
template <class Ops, TierResult (*kScalar)(double) = scalar_tier2<Ops>>
void check_lanes(const char* what, const double* in, int lanes, int mask, const double* s,
                 const double* c) {
  for (int k = 0; k < lanes; ++k) {
    const TierResult f = kScalar(in[k]);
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
  const bool settled = fourier_math::sincos_tier3(x, &acc);
  if (!reference::same_value(acc.sin, want_s)) fail("tier 3 sin", x, acc.sin, want_s);
  if (!reference::same_value(acc.cos, want_c)) fail("tier 3 cos", x, acc.cos, want_c);
  if (!settled) fail("tier 3 undecided", x, acc.sin, want_s);
  const TierResult f = scalar_tier2<ScalarOps>(x);
  if (f.done && !reference::same_value(f.s, want_s)) fail("tier 2 sin", x, f.s, want_s);
  if (f.done && !reference::same_value(f.c, want_c)) fail("tier 2 cos", x, f.c, want_c);
  const TierResult ff = scalar_tier2<scalar_fma::Ops>(x);
  if (ff.done && !reference::same_value(ff.s, want_s)) fail("fused tier 2 sin", x, ff.s, want_s);
  if (ff.done && !reference::same_value(ff.c, want_c)) fail("fused tier 2 cos", x, ff.c, want_c);
  const double lx = tier1_argument(x);
  if (lx == __builtin_fabs(x)) {
    const double tier1_s = reference::same_value(lx, x) ? want_s : -want_s;
    for (const TierResult& l : {scalar_tier1<ScalarOps>(lx), scalar_tier1<scalar_fma::Ops>(lx)}) {
      if (l.done && !reference::same_value(l.s, tier1_s)) fail("tier 1 sin", lx, l.s, tier1_s);
      if (l.done && !reference::same_value(l.c, want_c)) fail("tier 1 cos", lx, l.c, want_c);
    }
  }

  constexpr int kMaxLanes = 16;  // doubles in the widest vector of any variant
  for (const fourier_analysis::VariantRow* row : fourier_analysis::variant_table()) {
    if (!fourier_analysis::runs_here(*row)) continue;
    if (row->lanes > kMaxLanes) fail(row->name, x, row->lanes, kMaxLanes);
    for (int rot = 0; rot < 4; ++rot) {
      double lanes[kMaxLanes], s[kMaxLanes], c[kMaxLanes];
      for (int k = 0; k < row->lanes; ++k) lanes[k] = in[(k + rot) % 4];
      const int mask = row->tier2(lanes, s, c);
      if (row->fused)
        check_lanes<scalar_fma::Ops>(row->name, lanes, row->lanes, mask, s, c);
      else
        check_lanes<ScalarOps>(row->name, lanes, row->lanes, mask, s, c);
      for (int k = 0; k < row->lanes; ++k) lanes[k] = tier1_argument(lanes[k]);
      const int settled = row->tier1(lanes, s, c);
      if (row->fused)
        check_lanes<scalar_fma::Ops, scalar_tier1<scalar_fma::Ops>>(row->name, lanes, row->lanes,
                                                                    settled, s, c);
      else
        check_lanes<ScalarOps, scalar_tier1<ScalarOps>>(row->name, lanes, row->lanes, settled, s,
                                                        c);
    }
  }
  return 0;
}
