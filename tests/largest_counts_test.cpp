// The sample counts at the top of the int32 range, where an index or count
// that steps past the last block would overflow: N = 2^31 - 1, 2^31 - 2,
// 2^31 - 10 and 2^31 - 14 (the blocked loop takes 16 samples a block after
// sample 0, so these end a block with 14, 13, 5 and 1 samples left). The 16
// GiB of samples are an untouched MAP_NORESERVE mapping that reads as zeros
// but for a few samples near its end and one at its start, with no
// accessible page on either side, so a read outside the samples faults; the
// MPFR reference of such a signal costs a handful of evaluations
// (sparse_reference.h).
//
// Each count runs harmonic 1 through fourier() (the best variant) and
// through every other variant this CPU runs, in parallel threads; 2^31 - 1
// also runs one harmonic whose angles pass 2^18 (the unblocked loop of tier
// 2) through fourier_range(). Each pass reads the 16 GiB once, a few
// seconds; the sanitizer build, several times slower, leaves out the
// unblocked harmonic (the blocked loop is the one that overflowed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "analysis/variants.h"
#include "fixtures.h"
#include "fourier.h"
#include "guarded_memory.h"
#include "reference.h"
#include "sparse_reference.h"
#include "variants_under_test.h"

#if defined(__SANITIZE_ADDRESS__)
#define FOURIER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define FOURIER_SANITIZED 1
#endif
#endif

namespace {

using fixtures::kCanary;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A harmonic above 2^18 / 6.28: its angles pass tier 1's range, 2^18. It runs at
// 2^31 - 1 only, and not in the sanitizer build.
constexpr std::int32_t kUnblockedHarmonic = 41800;
#if defined(FOURIER_SANITIZED)
constexpr bool kWithUnblocked = false;
#else
constexpr bool kWithUnblocked = true;
#endif

// One harmonic's three outputs with a canary on either side.
struct Slot {
  explicit Slot(std::int32_t harmonic)
      : harmonic(harmonic),
        sines(static_cast<std::size_t>(harmonic) + 2, kCanary),
        cosines(sines),
        amplitudes(sines) {}
  std::int32_t harmonic;
  std::vector<double> sines, cosines, amplitudes;
  double seconds = 0;
};

// Runs f in a thread and records its time in *slot.
template <class F>
std::thread timed(Slot* slot, F f) {
  return std::thread([slot, f] {
    const auto t0 = std::chrono::steady_clock::now();
    f(slot);
    slot->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  });
}

void expect_reference(const Slot& slot, const sparse::Signal& signal, std::int32_t n,
                      const std::string& what) {
  std::printf("%-14s N %d, harmonic %d: %.1f s\n", what.c_str(), n, slot.harmonic, slot.seconds);
  const sparse::Harmonic want = sparse::harmonic(signal, n, slot.harmonic);
  const std::size_t i = static_cast<std::size_t>(slot.harmonic);
  EXPECT_TRUE(reference::same(slot.sines[i], want.sine) &&
              reference::same(slot.cosines[i], want.cosine) &&
              reference::same(slot.amplitudes[i], want.amplitude))
      << what << ", N " << n << ", harmonic " << slot.harmonic << ": sine "
      << reference::hex(slot.sines[i]) << ", want " << reference::hex(want.sine);
  for (const std::vector<double>* a : {&slot.sines, &slot.cosines, &slot.amplitudes}) {
    EXPECT_TRUE(reference::same((*a)[i - 1], kCanary)) << what << ": wrote below its harmonic";
    EXPECT_TRUE(reference::same((*a)[i + 1], kCanary)) << what << ": wrote above its harmonic";
  }
}

class LargestCounts : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(LargestCounts, EveryVariantReachesTheLastSample) {
  if (sizeof(void*) < 8) GTEST_SKIP() << "16 GiB of samples need a 64-bit address space";
  const std::int32_t n = GetParam();
  guarded::Region region(sizeof(double) * static_cast<std::size_t>(n));
  // The samples end where the accessible pages do.
  double* samples = region.end() - n;
  // Sample 0 (peeled), and the last 20: the final block, whatever its
  // length, and the one before it.
  sparse::Signal signal = {{0, 0.75}};
  for (std::int32_t back = 1; back <= 20; back += 3) signal[n - back] = 1.0 + back / 8.0;
  signal[n - 1] = -2.5;
  for (const auto& [j, value] : signal) samples[j] = value;
  region.make_read_only();

  // fourier() runs the best row; the others run on their own.
  const std::vector<const fourier_analysis::VariantRow*> all = under_test::rows_here();
  const std::vector<const fourier_analysis::VariantRow*> rows(all.begin() + 1, all.end());
  std::vector<Slot> slots(rows.size(), Slot(1));
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const fourier_analysis::Variant analyse = rows[k]->analyse;
    threads.push_back(timed(&slots[k], [analyse, samples, n](Slot* s) {
      analyse(samples, s->sines.data(), s->cosines.data(), s->amplitudes.data(), n, 1, 2);
    }));
  }
  Slot whole(1), range(kUnblockedHarmonic);
  threads.push_back(timed(&whole, [samples, n](Slot* s) {
    EXPECT_EQ(
        fourier(samples, s->sines.data(), s->cosines.data(), s->amplitudes.data(), nullptr, n, 2),
        2);
  }));
  if (kWithUnblocked && n == kMax) {
    threads.push_back(timed(&range, [samples, n](Slot* s) {
      EXPECT_EQ(fourier_range(samples, s->sines.data(), s->cosines.data(), s->amplitudes.data(), n,
                              kUnblockedHarmonic, kUnblockedHarmonic + 1),
                kUnblockedHarmonic + 1);
    }));
  }
  for (std::thread& t : threads) t.join();

  for (std::size_t k = 0; k < rows.size(); ++k)
    expect_reference(slots[k], signal, n, rows[k]->name);
  expect_reference(whole, signal, n, std::string("fourier (") + all.front()->name + ")");
  if (kWithUnblocked && n == kMax) expect_reference(range, signal, n, "fourier_range");
}

INSTANTIATE_TEST_SUITE_P(Top, LargestCounts, ::testing::Values(kMax, kMax - 1, kMax - 9, kMax - 13),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return "N_2p31_minus_" + std::to_string(kMax - info.param + 1);
                         });

}  // namespace
