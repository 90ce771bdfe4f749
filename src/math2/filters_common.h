#pragma once
// Private helpers of the filter sources (src/math2/filters_*.cpp).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "internal/errors.h"
#include "internal/range.h"
#include "zelnumkit/math2/filters.h"

namespace Zel_math2::filters {

/// Normalisers m(m + 1)(2m + 1) / 3 of the least-squares slope over W = 2m + 1
/// samples, one per window length 5, 7, ..., 25 (10, 28, 60, ...).
extern const std::array<int32_t, 11> FirstDerivNorm;

/// "<Name>: not enough memory on heap" as EZELMath2Error when f() fails to
/// allocate.
template <class F>
decltype(auto) Guarded(const char* Name, F&& f) {
  return Zel_internal::GuardAlloc<EZELMath2Error>([Name] { return std::string(Name) + ": not enough memory on heap"; },
                                                  std::forward<F>(f));
}

/// Clamps each bound into 1..NrOfElem and swaps a reversed pair; (0, 0) is
/// not special.
inline void ClampRange(const TVector& v, int32_t& First, int32_t& Last) {
  Zel_internal::ClampRange(First, Last, v.NrOfElem());
}

/// Writes r[0 .. min(r.size(), NrOfElem) - 1] to elements 1, 2, ... of v,
/// clears IsEmpty and fires OnChange once.
void StoreResult(TVector& v, const std::vector<double>& r);

/// The sliding median of the windows x[j .. j + W - 1], j = 0..count - 1,
/// into out[0..count - 1] (W odd; NaNs count as the largest values).
void SlidingMedian(const double* x, size_t count, size_t W, double* out);

/// Outputs are computed in blocks of this many samples: the partial sums of
/// one block stay in L1 and the loop over a block vectorises, while each
/// output keeps its own summation order.
inline constexpr size_t kBlock = 256;

/// Calls f(start, length) for consecutive blocks covering 0..count - 1.
template <class F>
void ForEachBlock(size_t count, F&& f) {
  for (size_t b = 0; b < count; b += kBlock) f(b, std::min(kBlock, count - b));
}

}  // namespace Zel_math2::filters
