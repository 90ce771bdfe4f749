#include "zelnumkit/platform/random.h"

#include <chrono>
#include <cmath>
#include <mutex>

#include "internal/random.h"

namespace Zel_platform {

// xoshiro256** (Blackman and Vigna, "Scrambled linear pseudorandom number
// generators", 2018): period 2^256 - 1, passes BigCrush. The state is seeded
// from one 64-bit value through splitmix64, as its authors recommend.
namespace {

struct TGenState {
  uint64_t s[4];
  uint64_t seed;
  // The second deviate of GRandom's last pair; every restart drops it, so a
  // seeded sequence of normal deviates does not depend on earlier draws.
  bool gaussCached;
  double gaussValue;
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

// Constant-initialised, so they are valid before any dynamic initialiser
// runs. GenLock guards Gen and ReseedCount.
constinit TGenState Gen = Seeded(DefaultRandSeed);
constinit uint64_t ReseedCount = 0;
constinit std::mutex GenLock;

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

double Uniform01() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

// Lemire's nearly divisionless method ("Fast random integer generation in an
// interval", ACM TOMACS 2019): unbiased.
int32_t UniformBelow(int32_t Range) {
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

// Marsaglia's polar method (Marsaglia and Bray, SIAM Review 6, 1964): two
// independent normal deviates per accepted pair (u, v) in the unit disc; u f
// is kept for the next call. The point (0, 0) is rejected as well (it would
// divide by zero).
double Gauss() {
  if (Gen.gaussCached) {
    Gen.gaussCached = false;
    return Gen.gaussValue;
  }
  double u, v, s;
  do {
    u = 2.0 * Uniform01() - 1.0;
    v = 2.0 * Uniform01() - 1.0;
    s = u * u + v * v;
  } while (s >= 1.0 || s == 0.0);
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  Gen.gaussValue = u * f;
  Gen.gaussCached = true;
  return v * f;
}

// The counter makes two reseeds within one clock tick differ.
void ReseedFromClock() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  Gen = Seeded(static_cast<uint64_t>(now) ^ (++ReseedCount * 0x9E3779B97F4A7C15ULL));
}

}  // namespace

double Random() { return Zel_internal::RandomBatch().Uniform(); }

int32_t Random(int32_t Range) { return Zel_internal::RandomBatch().Uniform(Range); }

void Randomize() { Zel_internal::RandomBatch().Reseed(); }

void RandSeed(uint64_t Seed) { Zel_internal::RandomBatch().Restart(Seed); }

uint64_t RandSeed() {
  const std::lock_guard<std::mutex> lock(GenLock);
  return Gen.seed;
}

}  // namespace Zel_platform

namespace Zel_internal {

using namespace Zel_platform;

RandomBatch::RandomBatch() : lock_(GenLock) {}
double RandomBatch::Uniform() noexcept { return Uniform01(); }
int32_t RandomBatch::Uniform(int32_t Range) noexcept { return UniformBelow(Range); }
double RandomBatch::Normal() noexcept { return Gauss(); }
void RandomBatch::Reseed() noexcept { ReseedFromClock(); }
void RandomBatch::Restart(uint64_t Seed) noexcept { Gen = Seeded(Seed); }

}  // namespace Zel_internal
