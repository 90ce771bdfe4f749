#pragma once
// Access to the storage of the vector components for the library's own code
// (the shared vector operations, histograms of other containers).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "zelnumkit/vector/tintvector.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_internal {

struct VectorAccess {
  static Zel_zelbase::TDoubleArray& Vec(Zel_vector::TVector& v) noexcept { return v.FVec; }
  static const Zel_zelbase::TDoubleArray& Vec(const Zel_vector::TVector& v) noexcept { return v.FVec; }
  static Zel_zelbase::TIntArray& Vec(Zel_vector::TIntVector& v) noexcept { return v.FVec; }
  static const Zel_zelbase::TIntArray& Vec(const Zel_vector::TIntVector& v) noexcept { return v.FVec; }

  template <class V>
  static int32_t& NElem(V& v) noexcept {
    return v.FNElem;
  }
  template <class V>
  static bool& IsEmpty(V& v) noexcept {
    return v.FIsEmpty;
  }
  template <class V>
  static std::string NamePrefix(const V& v) {
    return v.NamePrefix();
  }

  /// Writes Values[0..n-1] to elements 1..n where they exist (the vector is
  /// not resized), clears IsEmpty when anything was written and fires
  /// OnChange once: the bulk form of writing results through SetVal.
  template <class V, class T>
  static void Store(V& v, const T* Values, size_t n) {
    const size_t k = std::min(v.FVec.size(), n);
    if (k == 0) return;
    std::copy_n(Values, k, v.FVec.data());
    v.FIsEmpty = false;
    v.Changed();
  }
};

}  // namespace Zel_internal
