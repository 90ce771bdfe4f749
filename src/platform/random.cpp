#include "zelnumkit/platform/random.h"

#include <chrono>

namespace Zel_platform {

// xoshiro256** (Blackman and Vigna, "Scrambled linear pseudorandom number
// generators", 2018): period 2^256 - 1, passes BigCrush. The state is seeded
// from one 64-bit value through splitmix64, as its authors recommend.
namespace {

struct TGenState {
  uint64_t s[4];
  uint64_t seed;
};

constexpr uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr TGenState Seeded(uint64_t seed) {
  TGenState g{};
  uint64_t x = seed;
  for (auto& w : g.s) w = SplitMix64(x);
  g.seed = seed;
  return g;
}

// Constant-initialised, so it is valid before any dynamic initialiser runs.
constinit TGenState Gen = Seeded(DefaultRandSeed);

inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

inline uint64_t Next() {
  uint64_t* s = Gen.s;
  const uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

}  // namespace

double Random() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

// Lemire's nearly divisionless method ("Fast random integer generation in an
// interval", ACM TOMACS 2019): unbiased.
int32_t Random(int32_t Range) {
  if (Range <= 0) return 0;
  const uint64_t range = static_cast<uint64_t>(Range);
  uint64_t x = Next() >> 32;
  uint64_t m = x * range;
  uint64_t low = m & 0xFFFFFFFFULL;
  if (low < range) {
    const uint64_t threshold = (0x100000000ULL - range) % range;
    while (low < threshold) {
      x = Next() >> 32;
      m = x * range;
      low = m & 0xFFFFFFFFULL;
    }
  }
  return static_cast<int32_t>(m >> 32);
}

void Randomize() {
  static uint64_t counter = 0;
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  RandSeed(static_cast<uint64_t>(now) ^ (++counter * 0x9E3779B97F4A7C15ULL));
}

void RandSeed(uint64_t Seed) { Gen = Seeded(Seed); }

uint64_t RandSeed() { return Gen.seed; }

}  // namespace Zel_platform
