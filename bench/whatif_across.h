// The crossover's experiments (bench/crossover.py): a variant's blocking
// with kAcross in place of its own crossover, under the variants'
// signature. 0 runs every harmonic in a lane of its own; whatif::kMostAcross
// runs every tail of up to that many harmonics across the samples; the
// _g1 and _g4 experiments that, one and four harmonics side by side in
// place of kAcrossGroup. Included
// by the whatif_<isa>.cpp files, each with its instruction set's flags.
#ifndef FOURIER_BENCH_WHATIF_ACROSS_H
#define FOURIER_BENCH_WHATIF_ACROSS_H

#include <cstdint>

#include "analysis/analyse.h"

namespace whatif {

// The most harmonics the <isa>_across experiments run across the samples:
// beyond any crossover they are timed at.
constexpr int kMostAcross = 64;

// kGroup: harmonics side by side across the samples (the library's
// kAcrossGroup unless given).
template <class Wide, class Narrow, int kAcross, int kGroup = fourier_analysis::kAcrossGroup>
static void across(const double* samples, double* sines, double* cosines, double* amplitudes,
                   std::int32_t sample_count, std::int32_t first_harmonic,
                   std::int32_t harmonic_limit) {
  fourier_analysis::analyse_range<Wide, Narrow, kAcross, fourier_analysis::kDefaultChains, true,
                                  kGroup>(samples, sines, cosines, amplitudes, sample_count,
                                          first_harmonic, harmonic_limit);
}

}  // namespace whatif

#endif  // FOURIER_BENCH_WHATIF_ACROSS_H
