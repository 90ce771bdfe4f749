#pragma once
// Inputs shared by the benchmark programs: reproducible uniform data from
// the library's generator, and a vector filled with it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace zel_bench {

/// n uniform values in [0, 1) from the library's generator seeded with seed.
inline std::vector<double> RandomData(size_t n, uint64_t seed) {
  zel::RandSeed(seed);
  std::vector<double> v(n);
  for (auto& x : v) x = zel::Random();
  return v;
}

/// v resized to x's length and holding x.
inline void Fill(zel::TVector& v, const std::vector<double>& x) {
  v.Resize(static_cast<int32_t>(x.size()));
  v.CopyFromArray(x, 1);
}

}  // namespace zel_bench
