#pragma once
// Storage for large arrays of doubles. A vector of at least 8 MiB asks the
// system for huge pages (transparent huge pages, where the system offers
// them on request) before its zeros are written, so that code walking the
// array with large strides (a column of a 4-D array across its layers)
// does not miss the address translation cache at every element. Smaller
// vectors, and systems without the request, get plain storage. The
// content is the same either way: n zeros.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zel_internal {

/// A vector of N zeros (std::bad_alloc and std::length_error as for any
/// vector).
inline std::vector<double> ZeroStorage(size_t N) {
  std::vector<double> v;
#ifdef MADV_HUGEPAGE
  constexpr size_t kHuge = size_t{2} << 20;
  if (N * sizeof(double) >= 4 * kHuge) {
    v.reserve(N);
    const auto first = reinterpret_cast<uintptr_t>(v.data());
    const uintptr_t lo = (first + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t hi = (first + N * sizeof(double)) & ~(kHuge - 1);
    if (hi > lo) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);  // a hint; failure is harmless
  }
#endif
  v.resize(N, 0.0);
  return v;
}

}  // namespace Zel_internal
