#pragma once
// Exclusive use of the process-wide random generator for a run of draws.
//
// Zel_platform::Random, Randomize, RandSeed and Zel_math1::GRandom take the
// generator's lock for each call. A fill of a container holds one
// RandomBatch for all its values instead: one lock per fill, and the values
// of one fill are a contiguous piece of the generator's sequence even when
// other threads draw at the same time. While a batch is alive, its thread
// must draw through the batch only (the lock is not recursive) and must not
// call event handlers.

#include <cstdint>
#include <mutex>

namespace Zel_internal {

class RandomBatch {
public:
  RandomBatch();
  RandomBatch(const RandomBatch&) = delete;
  RandomBatch& operator=(const RandomBatch&) = delete;

  /// Zel_platform::Random(): uniform in [0, 1) with 53 random bits.
  double Uniform() noexcept;
  /// Zel_platform::Random(Range): uniform in 0..Range-1, 0 when Range <= 0.
  int32_t Uniform(int32_t Range) noexcept;
  /// Zel_math1::GRandom(): standard normal deviate, polar method with the
  /// cached partner of the previous pair.
  double Normal() noexcept;
  /// Zel_platform::Randomize(): reseeds from the clock.
  void Reseed() noexcept;
  /// Zel_platform::RandSeed(Seed): restarts from Seed.
  void Restart(uint64_t Seed) noexcept;

private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace Zel_internal
