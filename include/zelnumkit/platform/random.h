#pragma once
/// \file
/// The process-wide uniform pseudo-random generator.
///
/// One generator (xoshiro256**, seeded through splitmix64) serves the whole
/// process. It starts from a fixed seed, so a program that never calls
/// Randomize or RandSeed sees the same sequence on every run.
///
/// Threads: every function here (and Zel_math1::GRandom, BRandom, CRandom,
/// which draw from this generator) may be called from several threads at
/// once; each call holds the generator's lock. The random fills of the
/// containers hold it once for the whole fill, so the values of one fill are
/// a contiguous piece of the sequence. Drawn on one thread, a seeded
/// sequence is the same as without the lock; drawn on several, the values
/// are shared out between the threads in the order the locks were taken.

#include <cstdint>

#include "zelnumkit/export.h"

namespace Zel_platform {

/// Uniform deviate in [0, 1) with 53 random bits.
ZEL_EXPORT double Random();

/// Uniform integer in 0..Range-1 without modulo bias; 0 when Range <= 0.
ZEL_EXPORT int32_t Random(int32_t Range);

/// Reseeds the generator from the high-resolution clock (two calls in a row
/// give different sequences). Drops the cached normal deviate of
/// Zel_math1::GRandom.
ZEL_EXPORT void Randomize();

/// Restarts the generator from Seed: the same seed gives the same sequence,
/// also of Zel_math1::GRandom (the cached normal deviate is dropped).
ZEL_EXPORT void RandSeed(uint64_t Seed);

/// The seed of the last restart (the fixed start seed, RandSeed's argument or
/// the clock value Randomize took).
ZEL_EXPORT uint64_t RandSeed();

/// The seed the generator starts from when the library is loaded.
inline constexpr uint64_t DefaultRandSeed = 0x5DEECE66DULL;

}  // namespace Zel_platform
