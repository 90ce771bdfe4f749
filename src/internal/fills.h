#pragma once
// The random fills of the containers, in storage order, so that a seeded
// generator gives the same values in every container of the same size. Each
// fill holds the generator once for all its values (RandomBatch), so it is
// a contiguous piece of the sequence also when other threads draw.

#include <cstddef>

#include "internal/random.h"

namespace Zel_internal {

/// d[i] = Low + (High - Low) r, r uniform in [0, 1) from the platform
/// generator (one draw per element, i ascending), drawn through Rnd.
inline void FillUniform(RandomBatch& Rnd, double* d, size_t n, double Low, double High) {
  const double width = High - Low;
  for (size_t i = 0; i < n; ++i) d[i] = Low + width * Rnd.Uniform();
}

/// d[i] = Mean + StdDev g, g a standard normal deviate of GRandom (one per
/// element, i ascending), drawn through Rnd.
inline void FillGauss(RandomBatch& Rnd, double* d, size_t n, double Mean, double StdDev) {
  for (size_t i = 0; i < n; ++i) d[i] = Mean + StdDev * Rnd.Normal();
}

/// The same, holding the generator for this one call.
inline void FillUniform(double* d, size_t n, double Low, double High) {
  RandomBatch rnd;
  FillUniform(rnd, d, n, Low, High);
}
inline void FillGauss(double* d, size_t n, double Mean, double StdDev) {
  RandomBatch rnd;
  FillGauss(rnd, d, n, Mean, StdDev);
}

}  // namespace Zel_internal
