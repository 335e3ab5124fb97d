// The AVX-512 experiments of whatif.h, built with the AVX-512 variant's flags.
#include "analysis/analyse.h"
#include "math/simd_avx512.h"
#include "math/simd_wide.h"
#include "whatif.h"
#include "whatif_across.h"

namespace {

using fourier_math::Avx512Ops;

// Tier 1's rows by four hardware gathers of eight in place of eight row
// loads and a transpose.
struct GatherOps : Avx512Ops {
  template <std::uint32_t kRows>
  static FOURIER_INLINE void load_rows(const double* table, const std::uint64_t* keys, V* r0, V* r1,
                                       V* r2, V* r3) {
    const __m512i at = _mm512_slli_epi64(
        _mm512_and_epi64(_mm512_loadu_si512(keys), _mm512_set1_epi64(kRows - 1)), 2);
    *r0 = _mm512_i64gather_pd(at, table, 8);
    *r1 = _mm512_i64gather_pd(at, table + 1, 8);
    *r2 = _mm512_i64gather_pd(at, table + 2, 8);
    *r3 = _mm512_i64gather_pd(at, table + 3, 8);
  }
};

// Tier 1's row pairs by two broadcast loads, the upper row merged into the
// upper half under a mask, in place of a load and an insert: the same
// transpose after.
struct MaskedRowsOps : Avx512Ops {
  template <std::uint32_t kRows>
  static FOURIER_INLINE void load_rows(const double* table, const std::uint64_t* keys, V* r0, V* r1,
                                       V* r2, V* r3) {
    const auto pair = [&](int lane) {
      const V low = _mm512_broadcast_f64x4(
          _mm256_loadu_pd(fourier_math::keyed_row<kRows>(table, keys[lane])));
      return _mm512_mask_broadcast_f64x4(
          low, 0xF0, _mm256_loadu_pd(fourier_math::keyed_row<kRows>(table, keys[lane + 4])));
    };
    transpose_rows(pair(0), pair(1), pair(2), pair(3), r0, r1, r2, r3);
  }
};

// W vectors of eight lanes in lockstep (the library: two on x86-64).
template <int W, class Ops = Avx512Ops>
void blocked(const double* samples, double* sines, double* cosines, double* amplitudes,
             std::int32_t sample_count, std::int32_t first_harmonic, std::int32_t harmonic_limit) {
  fourier_analysis::analyse_range<fourier_math::WideOps<Ops, W>, Ops,
                                  fourier_analysis::kAvx512Across>(
      samples, sines, cosines, amplitudes, sample_count, first_harmonic, harmonic_limit);
}

// The variant's blocking, for whatif_across.h.
using Blocks = fourier_math::WideOps<Avx512Ops, fourier_analysis::kAvx512LockstepVectors>;

const whatif::Experiment kExperiments[] = {
    {"avx512_lanes", whatif::across<Blocks, Avx512Ops, 0>},
    {"avx512_across", whatif::across<Blocks, Avx512Ops, whatif::kMostAcross>},
    {"avx512_across_g1", whatif::across<Blocks, Avx512Ops, whatif::kMostAcross, 1>},
    {"avx512_across_g4", whatif::across<Blocks, Avx512Ops, whatif::kMostAcross, 4>},
    {"avx512_x1", blocked<1>},
    {"avx512_x3", blocked<3>},
    {"avx512_gather", blocked<2, GatherOps>},
    {"avx512_gather_x1", blocked<1, GatherOps>},
    {"avx512_masked_rows", blocked<2, MaskedRowsOps>},
};

}  // namespace

whatif::Table whatif::avx512() {
  return {"avx512", kExperiments, kExperiments + sizeof kExperiments / sizeof kExperiments[0]};
}
