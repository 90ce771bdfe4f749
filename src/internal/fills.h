#pragma once
// The random fills of the containers, in storage order, so that a seeded
// generator gives the same values in every container of the same size. Each
// fill holds the generator once for all its values (RandomBatch), so it is
// a contiguous piece of the sequence also when other threads draw.

#include <cmath>
#include <cstddef>

#include "internal/random.h"

namespace Zel_internal {

/// Maps r in [0, 1) to Low + (High - Low) r without overflow and inside
/// [Low, High) when Low < High. When High - Low overflows (a range wider
/// than DBL_MAX, such as -DBL_MAX..DBL_MAX) the half width h = High/2 -
/// Low/2 is used: Low + h r + h r. Rounding can carry Low + w r up to High
/// when r is close to 1; such a value becomes the double below High.
class UniformMap {
public:
  UniformMap(double Low, double High) noexcept : FLow(Low), FHigh(High), FWidth(High - Low) {
    FSplit = std::isinf(FWidth) && std::isfinite(Low) && std::isfinite(High);
    if (FSplit) FWidth = 0.5 * High - 0.5 * Low;
    FClamp = Low < High;
  }
  double operator()(double r) const noexcept {
    const double v = FSplit ? (FLow + FWidth * r) + FWidth * r : FLow + FWidth * r;
    return FClamp && !(v < FHigh) ? std::nextafter(FHigh, FLow) : v;
  }

private:
  double FLow, FHigh, FWidth;
  bool FSplit = false, FClamp = false;
};

/// d[i] = Low + (High - Low) r, r uniform in [0, 1) from the platform
/// generator (one draw per element, i ascending), drawn through Rnd; every
/// value lies in [Low, High) (UniformMap).
inline void FillUniform(RandomBatch& Rnd, double* d, size_t n, double Low, double High) {
  const UniformMap map(Low, High);
  for (size_t i = 0; i < n; ++i) d[i] = map(Rnd.Uniform());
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
