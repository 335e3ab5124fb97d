// libFuzzer target for the analysis: the input bytes choose N, L and the
// samples; fourier() and every variant this CPU runs must give the same bits
// (NaNs included: every NaN output is the one stored pattern), write nothing
// but slots 1 ... L - 1, leave the samples as they were, and for small sizes
// give the MPFR reference's bits. Any disagreement traps, and libFuzzer keeps
// the input.
//
// Input (bytes past the end read as zero):
//   byte 0      bits 0-1: how N is chosen; bits 2-3: how L is chosen;
//               bits 4-5: which non-positive N
//   bytes 1-2   a count c, little-endian
//   byte 3      a limit selector b
//   then        samples, each a tag byte and its payload (see next_sample)
//
//   N: the number of samples decoded (bits 0-1 = 0 or 3); c mod 513 with the
//      decoded samples repeated (1); or 0, -1, -1 - c, INT32_MIN (2).
//   L: 2 + b mod 64 (bits 2-3 = 0, 1, 2); or, when 3, 1 - (b & 127) for
//      b < 128 and INT32_MIN + (b & 127) above.
// N (L - 1) is capped at kMaxTerms by lowering L, so an execution stays
// below a few milliseconds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/variants.h"
#include "fourier.h"
#include "reference.h"

namespace {

constexpr std::int32_t kMaxSamples = 512;
constexpr std::int64_t kMaxTerms = 2048;
constexpr std::int64_t kMaxReferenceTerms = 64;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::size_t kPad = 4;  // canary slots past the limit

// Every output slot starts as this pattern, so a stray write shows.
constexpr std::uint64_t kCanaryBits = 0x7ff4dead0000beefu;  // a signalling NaN

double from_bits(std::uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

struct Bytes {
  const std::uint8_t* p;
  std::size_t n;
  bool empty() const { return n == 0; }
  std::uint8_t u8() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v |= std::uint64_t{u8()} << (8 * k);
    return v;
  }
};

// One sample: a tag byte t, then its payload. t & 0x80 is the sign where one
// is not in the payload; t & 15 picks the kind:
//   0 any 64-bit pattern (signalling NaNs and payloads too)    8 bytes
//   1 zero         2 infinity         3 quiet NaN, payload     1 byte
//   4 subnormal, mantissa                                      8 bytes
//   5 huge: exponent 2046 - (e & 15), mantissa                 1 + 8 bytes
//   6 tiny normal: exponent 1 + (e & 15), mantissa             1 + 8 bytes
//   7 a small integer                                          1 byte
//   8 m 2^(9 e) for 16-bit m and 8-bit e: overflows to infinity,
//     underflows to subnormals and zero                        3 bytes
//   9-15 a mantissa with exponent 2^-4 ... 2^3 from bits 4-6   8 bytes
double next_sample(Bytes& in) {
  const std::uint8_t t = in.u8();
  const std::uint64_t sign = static_cast<std::uint64_t>(t >> 7) << 63;
  const std::uint64_t mantissa_mask = (std::uint64_t{1} << 52) - 1;
  switch (t & 15) {
    case 0:
      return from_bits(in.u64());
    case 1:
      return from_bits(sign);
    case 2:
      return from_bits(sign | 0x7ff0000000000000u);
    case 3:
      return from_bits(sign | 0x7ff8000000000000u | in.u8());
    case 4:
      return from_bits(sign | (in.u64() & mantissa_mask));
    case 5: {
      const std::uint64_t e = 2046 - (in.u8() & 15);
      return from_bits(sign | (e << 52) | (in.u64() & mantissa_mask));
    }
    case 6: {
      const std::uint64_t e = 1 + (in.u8() & 15);
      return from_bits(sign | (e << 52) | (in.u64() & mantissa_mask));
    }
    case 7:
      return static_cast<std::int8_t>(in.u8());
    case 8: {
      const double m = static_cast<std::int16_t>(in.u16());
      const int e = 9 * static_cast<std::int8_t>(in.u8());
      return __builtin_ldexp(m, e);
    }
    default: {
      const std::uint64_t e = 1023 - 4 + ((t >> 4) & 7);
      return from_bits(sign | (e << 52) | (in.u64() & mantissa_mask));
    }
  }
}

[[noreturn]] void fail(const char* what, std::int32_t n, std::int32_t limit, std::int64_t index) {
  std::fprintf(stderr, "fuzz_fourier: %s (N %d, L %d, index %lld)\n", what, n, limit,
               static_cast<long long>(index));
  __builtin_trap();
}

struct Outputs {
  explicit Outputs(std::size_t n)
      : sines(n, from_bits(kCanaryBits)), cosines(sines), amplitudes(sines) {}
  const std::vector<double>& array(int k) const {
    return k == 0 ? sines : k == 1 ? cosines : amplitudes;
  }
  std::vector<double> sines, cosines, amplitudes;
};

bool untouched(double x) { return reference::bits(x) == kCanaryBits; }

void run_exported(const double* samples, double* s, double* c, double* a, std::int32_t n,
                  std::int32_t first, std::int32_t limit) {
  if (first != 1) fail("fourier() called for a part", n, limit, first);
  if (fourier(samples, s, c, a, nullptr, n, limit) != limit) fail("fourier() result", n, limit, -1);
}

struct NamedVariant {
  const char* name;
  fourier_analysis::Variant run;
};

// fourier() first, then every row of the table that this CPU runs.
std::vector<NamedVariant> variants() {
  std::vector<NamedVariant> v = {{"fourier", run_exported}};
  for (const fourier_analysis::VariantRow* row : fourier_analysis::variant_table())
    if (fourier_analysis::runs_here(*row)) v.push_back({row->name, row->analyse});
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<NamedVariant> kVariants = variants();
  Bytes in{data, size};
  const std::uint8_t mode = in.u8();
  const std::uint16_t c = in.u16();
  const std::uint8_t b = in.u8();

  std::vector<double> decoded;
  while (!in.empty() && decoded.size() < static_cast<std::size_t>(kMaxSamples))
    decoded.push_back(next_sample(in));

  std::int32_t n;
  switch (mode & 3) {
    case 1:
      n = c % (kMaxSamples + 1);
      break;
    case 2: {
      const std::int32_t choices[] = {0, -1, -1 - c, kMin};
      n = choices[(mode >> 4) & 3];
      break;
    }
    default:
      n = static_cast<std::int32_t>(decoded.size());
  }
  std::int32_t limit;
  if (((mode >> 2) & 3) != 3)
    limit = 2 + b % 64;
  else
    limit = b < 128 ? 1 - (b & 127) : kMin + (b & 127);
  if (n > 0 && limit > 1 && std::int64_t{n} * (limit - 1) > kMaxTerms)
    limit = static_cast<std::int32_t>(1 + (kMaxTerms / n > 0 ? kMaxTerms / n : 1));

  // Exactly n samples on the heap, so that AddressSanitizer sees a read past
  // the end; none at all (a null pointer) when n <= 0.
  std::vector<double> samples;
  for (std::int32_t j = 0; j < n; ++j)
    samples.push_back(decoded.empty() ? 0.0
                                      : decoded[static_cast<std::size_t>(j) % decoded.size()]);
  const std::vector<double> before = samples;
  const double* samples_ptr = n > 0 ? samples.data() : nullptr;

  if (limit <= 1) {
    Outputs out(kPad);
    if (fourier(samples_ptr, out.sines.data(), out.cosines.data(), out.amplitudes.data(), nullptr,
                n, limit) != 1)
      fail("fourier() result for a limit below 2", n, limit, -1);
    for (std::size_t i = 0; i < kPad; ++i) {
      if (!untouched(out.sines[i]) || !untouched(out.cosines[i]) || !untouched(out.amplitudes[i]))
        fail("write with a limit below 2", n, limit, static_cast<std::int64_t>(i));
    }
    if (fourier(nullptr, nullptr, nullptr, nullptr, nullptr, n, limit) != 1)
      fail("fourier() result for a limit below 2", n, limit, -1);
    return 0;
  }

  const std::size_t slots = static_cast<std::size_t>(limit) + kPad;
  std::vector<Outputs> results;
  results.reserve(kVariants.size());
  for (const NamedVariant& v : kVariants) {
    results.emplace_back(slots);
    Outputs& out = results.back();
    v.run(samples_ptr, out.sines.data(), out.cosines.data(), out.amplitudes.data(), n, 1, limit);
    if (n > 0 && std::memcmp(samples.data(), before.data(), samples.size() * sizeof(double)) != 0)
      fail("samples changed", n, limit, -1);
    for (std::size_t i = 0; i < slots; ++i) {
      const bool written = i >= 1 && i < static_cast<std::size_t>(limit);
      for (int k = 0; k < 3; ++k) {
        const double got = out.array(k)[i], first = results.front().array(k)[i];
        if (untouched(got) == written) {
          std::fprintf(stderr, "variant %s, array %d\n", v.name, k);
          fail(written ? "slot not written" : "slot outside 1 ... L-1 written", n, limit,
               static_cast<std::int64_t>(i));
        }
        if (written && !reference::same(got, first)) {
          std::fprintf(stderr, "variant %s, array %d: %s, %s %s\n", v.name, k,
                       reference::hex(got).c_str(), kVariants.front().name,
                       reference::hex(first).c_str());
          fail("variants disagree", n, limit, static_cast<std::int64_t>(i));
        }
      }
    }
  }

  if (n <= 0 || std::int64_t{n} * (limit - 1) <= kMaxReferenceTerms) {
    Outputs want(slots);
    reference::fourier(samples_ptr, want.sines.data(), want.cosines.data(), want.amplitudes.data(),
                       n, limit);
    const Outputs& got = results.front();
    for (std::size_t i = 1; i < static_cast<std::size_t>(limit); ++i) {
      if (!reference::same(got.sines[i], want.sines[i]) ||
          !reference::same(got.cosines[i], want.cosines[i]) ||
          !reference::same(got.amplitudes[i], want.amplitudes[i])) {
        std::fprintf(stderr, "got (%s, %s, %s) want (%s, %s, %s)\n",
                     reference::hex(got.sines[i]).c_str(), reference::hex(got.cosines[i]).c_str(),
                     reference::hex(got.amplitudes[i]).c_str(),
                     reference::hex(want.sines[i]).c_str(), reference::hex(want.cosines[i]).c_str(),
                     reference::hex(want.amplitudes[i]).c_str());
        fail("differs from the reference", n, limit, static_cast<std::int64_t>(i));
      }
    }
  }
  return 0;
}
