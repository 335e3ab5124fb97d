// Correctly rounded sine and cosine of a double.
//
// sincos(x) gives sin x and cos x, each the double nearest to the exact value
// (ties cannot occur), for every double x: NaN for NaN and infinities,
// sin(-0) = -0. It needs no libm, no C runtime and no state, and gives the
// same bits on every platform.
#ifndef FOURIER_SINCOS_H
#define FOURIER_SINCOS_H

#include <cstdint>

#include "math/compiler.h"
#include "math/simd_scalar.h"
#include "math/sincos_tier2.h"

namespace fourier_math {

struct SinCos {
  double sin;
  double cos;
};

// Tier 3 alone, for every double. Returns false if its own error
// bound does not settle the rounding of either result (no input is known to
// do that; the tests check the hardest known ones); *out then holds the
// nearest doubles to its approximations.
bool sincos_tier3(double x, SinCos* out);

static FOURIER_INLINE SinCos sincos(double x) {
  SinCos r;
  if (!sincos_tier2<ScalarOps>(x, &r.sin, &r.cos)) sincos_tier3(x, &r);
  return r;
}

// The tier 3 results that one call of the analysis has computed, so that
// no angle goes through tier 3 twice in the call. An angle recurs wherever
// j (i 6.28) rounds to the same double for several harmonics i, as it does
// for many divisor pairs of one product i j (at (N, L) = (1024, 65),
// x = 0x1.905999999999ap+1 is 11 of the 13 terms that the unfused tiers 1
// and 2 leave open), and one evaluation of tier 3 costs as much as a
// thousand terms or more of the vector variants (bench/kernel_bench's
// tier3_only). A remembered result is what sincos_tier3 gives for those
// bits of x, so the memo changes no bit of any result.
//
// The memo lives on the stack of the call that declares it: no state
// between calls, nothing allocated. Only its counts are initialised; the
// first `count` entries are valid, and once all are taken the oldest is
// replaced. Looked up on the cold path alone, after tier 2 has failed.
struct Tier3Memo {
  static constexpr int kEntries = 64;
  std::uint64_t x_bits[kEntries];
  SinCos result[kEntries];
  int count = 0;   // valid entries
  int oldest = 0;  // the entry replaced next once all are valid
};

// sincos_tier3(x) through the memo.
static inline SinCos sincos_tier3_remembered(double x, Tier3Memo& memo) {
  std::uint64_t bits;
  __builtin_memcpy(&bits, &x, sizeof bits);
  for (int k = 0; k < memo.count; ++k)
    if (memo.x_bits[k] == bits) return memo.result[k];
  int slot = memo.count;
  if (slot < Tier3Memo::kEntries) {
    ++memo.count;
  } else {
    slot = memo.oldest;
    memo.oldest = (memo.oldest + 1) % Tier3Memo::kEntries;
  }
  memo.x_bits[slot] = bits;
  sincos_tier3(x, &memo.result[slot]);
  return memo.result[slot];
}

// The lanes of (s, c) that tier 2 left open (bit clear in done),
// finished with tier 3 through the call's memo. Out of line and rarely
// called: a vector loop that calls it only on its cold branch keeps its
// sums and constants in registers.
template <class Ops>
static __attribute__((noinline)) void finish_tier2_lanes(typename Ops::V x, int done,
                                                         typename Ops::V* s, typename Ops::V* c,
                                                         Tier3Memo& memo) {
  double xs[Ops::kLanes], ss[Ops::kLanes], cs[Ops::kLanes];
  Ops::store(xs, x);
  Ops::store(ss, *s);
  Ops::store(cs, *c);
  for (int lane = 0; lane < Ops::kLanes; ++lane) {
    if (done & (1 << lane)) continue;
    const SinCos r = sincos_tier3_remembered(xs[lane], memo);
    ss[lane] = r.sin;
    cs[lane] = r.cos;
  }
  *s = Ops::load(ss);
  *c = Ops::load(cs);
}

// The lanes of (s, c) that tier 1 (sincos_tier1.h) left open (bit
// clear in settled), 0 < x < bounds::kShortLimit: tier 2, then tier 3 for
// the lanes it leaves open too. Out of line and rarely called, like
// finish_tier2_lanes.
template <class Ops>
static __attribute__((noinline)) void finish_tier1_lanes(typename Ops::V x, int settled,
                                                         typename Ops::V* s, typename Ops::V* c,
                                                         Tier3Memo& memo) {
  typename Ops::V fs, fc;
  const int tier2_settled = sincos_tier2<Ops, Arguments::kShortNonNegative>(x, &fs, &fc);
  double ss[Ops::kLanes], cs[Ops::kLanes], fss[Ops::kLanes], fcs[Ops::kLanes];
  Ops::store(ss, *s);
  Ops::store(cs, *c);
  Ops::store(fss, fs);
  Ops::store(fcs, fc);
  for (int lane = 0; lane < Ops::kLanes; ++lane) {
    if (settled & (1 << lane)) continue;
    ss[lane] = fss[lane];
    cs[lane] = fcs[lane];
  }
  *s = Ops::load(ss);
  *c = Ops::load(cs);
  constexpr int kAll = (1 << Ops::kLanes) - 1;
  if ((settled | tier2_settled) != kAll)
    finish_tier2_lanes<Ops>(x, settled | tier2_settled, s, c, memo);
}

// sincos over the lanes of x: every lane of *s and *c the correctly rounded
// sine and cosine of its lane of x, whatever the others hold. Tier 2
// for all lanes, then tier 3 (through memo) for the ones it left open;
// kArgs as for sincos_tier2.
template <class Ops, Arguments kArgs = Arguments::kAny>
static FOURIER_INLINE void sincos_lanes(typename Ops::V x, typename Ops::V* s, typename Ops::V* c,
                                        Tier3Memo& memo) {
  constexpr int kAll = (1 << Ops::kLanes) - 1;
  const int done = sincos_tier2<Ops, kArgs>(x, s, c);
  if (__builtin_expect(done != kAll, 0)) finish_tier2_lanes<Ops>(x, done, s, c, memo);
}

// Tier 2 on the Ops::kLanes doubles of x, into s and c; returns the
// mask of the lanes it settled. For tests that reach a variant's tier 2
// through a function pointer.
template <class Ops>
static FOURIER_INLINE int sincos_tier2_arrays(const double* x, double* s, double* c) {
  typename Ops::V vs, vc;
  const int done = sincos_tier2<Ops>(Ops::load(x), &vs, &vc);
  Ops::store(s, vs);
  Ops::store(c, vc);
  return done;
}

}  // namespace fourier_math

#endif  // FOURIER_SINCOS_H
