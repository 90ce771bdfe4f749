#pragma once
// The range rules of the containers, one dimension at a time, so that
// vectors, matrices and the 3-D and 4-D arrays apply them alike
// (MakeValidElemRange, MakeValidColRange, MakeValidRowRange, ...).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Zel_internal {

/// The range rule on a dimension of N elements: (0, 0) means the whole
/// dimension; otherwise each bound is clamped into 1..N and a reversed pair
/// is swapped. An empty dimension (N <= 0) gives (1, 0), so that loops over
/// it do nothing.
inline void ValidRange(int32_t& Lo, int32_t& Hi, int32_t N) noexcept {
  if (N <= 0) {
    Lo = 1;
    Hi = 0;
    return;
  }
  if (Lo == 0 && Hi == 0) {
    Lo = 1;
    Hi = N;
    return;
  }
  Lo = std::clamp(Lo, 1, N);
  Hi = std::clamp(Hi, 1, N);
  if (Hi < Lo) std::swap(Lo, Hi);
}

/// The range rule on every dimension of a container of any rank.
template <size_t R>
void ValidRanges(std::array<int32_t, R>& Lo, std::array<int32_t, R>& Hi, const std::array<int32_t, R>& N) noexcept {
  for (size_t k = 0; k < R; ++k) ValidRange(Lo[k], Hi[k], N[k]);
}

/// The source bounds of the copy operations: each clamped into 1..N, then
/// ordered; (0, 0) is not special. N must be at least 1.
inline void ClampRange(int32_t& Lo, int32_t& Hi, int32_t N) noexcept {
  Lo = std::clamp(Lo, 1, N);
  Hi = std::clamp(Hi, 1, N);
  if (Hi < Lo) std::swap(Lo, Hi);
}

}  // namespace Zel_internal
