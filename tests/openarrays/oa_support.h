#pragma once
// Rank-generic helpers of the dynamic-array tests: building arrays from a
// function of the index, reading elements by index, and calling the
// overloads whose number of bound arguments depends on the rank.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace oa_test {

template <class T>
struct Nest {
  static constexpr size_t rank = 0;
  using elem = T;
};
template <class T>
struct Nest<std::vector<T>> {
  static constexpr size_t rank = Nest<T>::rank + 1;
  using elem = typename Nest<T>::elem;
};
template <class V>
inline constexpr size_t Rank = Nest<V>::rank;
template <class V>
using Elem = typename Nest<V>::elem;
template <class V>
using Ix = std::array<int32_t, Rank<V>>;
template <class V>
using Shape = std::array<size_t, Rank<V>>;

// Lengths used by the typed tests: distinct per dimension, so that a
// mixed-up dimension shows.
template <class V>
Shape<V> StdShape() {
  constexpr std::array<size_t, 4> all = {3, 4, 2, 5};
  Shape<V> s{};
  for (size_t k = 0; k < Rank<V>; ++k) s[k] = all[k];
  return s;
}

// Calls f(ix) for every index of the shape, the last index fastest.
template <size_t N, class F>
void ForEachIndex(const std::array<size_t, N>& shape, F f) {
  for (size_t k = 0; k < N; ++k)
    if (shape[k] == 0) return;
  std::array<int32_t, N> ix{};
  for (;;) {
    f(ix);
    size_t k = N;
    while (k > 0) {
      --k;
      if (static_cast<size_t>(++ix[k]) < shape[k]) break;
      ix[k] = 0;
      if (k == 0) return;
    }
  }
}

template <size_t K = 0, class V, size_t N>
void Resize(V& a, const std::array<size_t, N>& shape) {
  a.resize(shape[K]);
  if constexpr (Rank < V >> 1) {
    for (auto& s : a) Resize<K + 1>(s, shape);
  }
}

template <size_t K = 0, class V, size_t N>
decltype(auto) At(V& a, const std::array<int32_t, N>& ix) {
  if constexpr (Rank<std::remove_const_t<V>> == 1) {
    return a[static_cast<size_t>(ix[K])];
  } else {
    return At<K + 1>(a[static_cast<size_t>(ix[K])], ix);
  }
}

template <class V>
Elem<V> Get(const V& a, const Ix<V>& ix) {
  return static_cast<Elem<V>>(At(a, ix));
}

template <class V, class F>
V Make(const Shape<V>& shape, F f) {
  V a;
  Resize(a, shape);
  ForEachIndex(shape, [&](const Ix<V>& ix) { At(a, ix) = f(ix); });
  return a;
}

// A distinct value per index: integers 1 + sum ix[k] * 10^k (negated when
// the sum of the indices is odd), doubles the same plus 0.25, Booleans
// true when the index sum is divisible by 3.
template <class T, size_t N>
T Val(const std::array<int32_t, N>& ix) {
  int32_t v = 1, p = 1, s = 0;
  for (size_t k = 0; k < N; ++k) {
    v += ix[k] * p;
    p *= 10;
    s += ix[k];
  }
  if constexpr (std::is_same_v<T, bool>) {
    return s % 3 == 0;
  } else {
    const int32_t signed_v = s % 2 ? -v : v;
    if constexpr (std::is_same_v<T, double>) {
      return signed_v + 0.25;
    } else {
      return signed_v;
    }
  }
}

template <class V>
V Sample(const Shape<V>& shape = StdShape<V>()) {
  return Make<V>(shape, [](const Ix<V>& ix) { return Val<Elem<V>>(ix); });
}

template <class V>
Shape<V> ShapeOf(const V& a) {
  Shape<V> s{};
  const auto fill = [&s](const auto& self, const auto& x, size_t k) -> void {
    s[k] = x.size();
    if constexpr (Rank < std::remove_cvref_t < decltype(x) >>> 1) {
      if (!x.empty()) self(self, x[0], k + 1);
    }
  };
  fill(fill, a, 0);
  return s;
}

// Ragged variants of a rectangular array (rank >= 2): the last inner array
// of the deepest level one element short, A[1] one element long, and A[0]
// taken away at level 1 so that later arrays are shorter than the first.
template <class V>
auto& LastInner(V& a) {
  if constexpr (Rank<V> == 1) {
    return a;
  } else {
    return LastInner(a.back());
  }
}
template <class V>
std::vector<V> RaggedVariants(const V& a) {
  std::vector<V> out;
  if constexpr (Rank<V> >= 2) {
    V shortLast = a;
    LastInner(shortLast).pop_back();
    out.push_back(shortLast);
    V longSecond = a;
    longSecond[1].push_back(longSecond[1].back());
    out.push_back(longSecond);
    V shortSecond = a;
    shortSecond[1].clear();
    out.push_back(shortSecond);
  }
  return out;
}

// Empty variants: no elements at all, and an empty innermost first array.
template <class V>
std::vector<V> EmptyVariants(const V& a) {
  std::vector<V> out;
  out.push_back(V{});
  if constexpr (Rank<V> >= 2) {
    V firstInnerEmpty = a;
    auto* p = &firstInnerEmpty;
    const auto clearFirst = [](const auto& self, auto& x) -> void {
      if constexpr (Rank<std::remove_cvref_t<decltype(x)>> == 1) {
        x.clear();
      } else {
        self(self, x[0]);
      }
    };
    clearFirst(clearFirst, *p);
    out.push_back(firstInnerEmpty);
  }
  return out;
}

// Calls f(i0, i1, ...) with the elements of an index array as separate
// arguments.
template <size_t N, class F>
decltype(auto) Spread(const std::array<int32_t, N>& a, F f) {
  return [&]<size_t... I>(std::index_sequence<I...>)->decltype(auto) { return f(a[I]...); }
  (std::make_index_sequence<N>{});
}
// Calls f(lo0, ..., loN-1, hi0, ..., hiN-1).
template <size_t N, class F>
decltype(auto) Spread2(const std::array<int32_t, N>& lo, const std::array<int32_t, N>& hi, F f) {
  return [&]<size_t... I>(std::index_sequence<I...>)->decltype(auto) { return f(lo[I]..., hi[I]...); }
  (std::make_index_sequence<N>{});
}
// Calls f(lo0, hi0, lo1, hi1, ...).
template <size_t N, class F>
decltype(auto) SpreadPairs(const std::array<int32_t, N>& lo, const std::array<int32_t, N>& hi, F f) {
  return [&]<size_t... I>(std::index_sequence<I...>)->decltype(auto) {
    return std::apply(f, std::tuple_cat(std::make_tuple(lo[I], hi[I])...));
  }
  (std::make_index_sequence<N>{});
}

template <class V>
bool Inside(const Ix<V>& ix, const Ix<V>& lo, const Ix<V>& hi) {
  for (size_t k = 0; k < Rank<V>; ++k)
    if (ix[k] < lo[k] || ix[k] > hi[k]) return false;
  return true;
}

template <class V>
Ix<V> Zeros() {
  return Ix<V>{};
}
template <size_t N>
std::array<int32_t, N> Last(const std::array<size_t, N>& s) {
  std::array<int32_t, N> ix{};
  for (size_t k = 0; k < N; ++k) ix[k] = static_cast<int32_t>(s[k]) - 1;
  return ix;
}

// Readable names of the typed-test instances ("Double3D", "Bool2D").
struct ArrayNames {
  template <class V>
  static std::string GetName(int) {
    const char* e = std::is_same_v<Elem<V>, double> ? "Double" : std::is_same_v<Elem<V>, bool> ? "Bool" : "Int";
    return e + std::to_string(Rank<V>) + "D";
  }
};

using DoubleRanks = ::testing::Types<zel::TDoubleArray, zel::TDouble2DArray, zel::TDouble3DArray, zel::TDouble4DArray>;
using NumericRanks = ::testing::Types<zel::TDoubleArray, zel::TDouble2DArray, zel::TDouble3DArray, zel::TDouble4DArray,
                                      zel::TIntArray, zel::TInt2DArray, zel::TInt3DArray, zel::TInt4DArray>;
using AllArrays =
    ::testing::Types<zel::TDoubleArray, zel::TDouble2DArray, zel::TDouble3DArray, zel::TDouble4DArray, zel::TIntArray,
                     zel::TInt2DArray, zel::TInt3DArray, zel::TInt4DArray, zel::TBoolArray, zel::TBool2DArray>;

}  // namespace oa_test

namespace oa_test {

// The same nesting with another element type (TDouble3DArray -> TInt3DArray).
template <class V, class U>
struct RebindT {
  using type = U;
};
template <class T, class U>
struct RebindT<std::vector<T>, U> {
  using type = std::vector<typename RebindT<T, U>::type>;
};
template <class V, class U>
using Rebind = typename RebindT<V, U>::type;

// Inputs every array function must tell apart: a rectangular sample
// (status 0), empty arrays (-1) and ragged arrays (-2).
template <class V>
struct InputCase {
  std::string what;
  V input;
  int32_t status;
};
template <class V>
std::vector<InputCase<V>> InputCases(const V& sample = Sample<V>()) {
  std::vector<InputCase<V>> cases{{"rectangular", sample, 0}};
  int n = 0;
  for (auto& e : EmptyVariants(sample)) cases.push_back({"empty #" + std::to_string(n++), e, -1});
  n = 0;
  for (auto& r : RaggedVariants(sample)) cases.push_back({"ragged #" + std::to_string(n++), r, -2});
  return cases;
}

// A filled array of another shape, to show that an output was not touched.
template <class V>
V Untouched() {
  Shape<V> s{};
  s.fill(2);
  return Make<V>(s, [](const Ix<V>&) { return static_cast<Elem<V>>(7); });
}

}  // namespace oa_test

// Fixtures of the typed tests (the suites are instantiated in each test
// file with TYPED_TEST_SUITE).
template <class V>
class AnyArray : public ::testing::Test {};
template <class V>
class NumArray : public ::testing::Test {};
template <class V>
class DblArray : public ::testing::Test {};
