#pragma once
// Access to the storage of the vector components for the library's own code
// (the shared vector operations, histograms of other containers).

#include <cstdint>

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
};

}  // namespace Zel_internal
