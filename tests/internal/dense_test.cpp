#include "internal/dense.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/zel_test.h"

using Zel_internal::TMatView;

namespace {

// A column-major matrix with a leading dimension larger than its rows, so
// that every routine has to honour Ld; the padding holds NaN.
template <class T>
struct Stored {
  size_t rows, cols, ld;
  std::vector<T> cells;
  Stored(size_t r, size_t c, size_t pad = 3) : rows(r), cols(c), ld(r + pad), cells(ld * (c == 0 ? 1 : c), Pad()) {}
  static T Pad() {
    if constexpr (std::is_floating_point_v<T>) return std::numeric_limits<T>::quiet_NaN();
    return T(-77);
  }
  TMatView<T> View() { return {cells.data(), rows, cols, ld}; }
  TMatView<const T> CView() const { return {cells.data(), rows, cols, ld}; }
  T& operator()(size_t i, size_t j) { return cells[i + j * ld]; }
  T operator()(size_t i, size_t j) const { return cells[i + j * ld]; }
};

template <class T, class Gen>
Stored<T> Random(size_t r, size_t c, Gen& gen) {
  Stored<T> m(r, c);
  std::uniform_int_distribution<int64_t> d(-1000000, 1000000);
  for (size_t j = 0; j < c; ++j)
    for (size_t i = 0; i < r; ++i) {
      if constexpr (std::is_floating_point_v<T>)
        m(i, j) = static_cast<double>(d(gen)) / 997.0;
      else
        m(i, j) = static_cast<T>(d(gen) * 4099);  // products leave the 32-bit range
    }
  return m;
}

// The definition, element by element: c = beta C(i, j) (0 when beta is 0),
// then c + op(A)(i, l) op(B)(l, j) for l ascending, times alpha at the end
// unless alpha is 1. Integers in unsigned (wrapping) arithmetic; doubles
// rounded once per step where the product kernel fuses (gemm.h).
template <class T>
Stored<T> Reference(bool ta, bool tb, T alpha, const Stored<T>& a, const Stored<T>& b, T beta, const Stored<T>& c) {
  using U = std::conditional_t<std::is_same_v<T, int32_t>, uint32_t, T>;
  Stored<T> r = c;
  const size_t k = ta ? a.rows : a.cols;
  for (size_t j = 0; j < c.cols; ++j)
    for (size_t i = 0; i < c.rows; ++i) {
      const U c0 = beta == T(0) ? U(0) : static_cast<U>(beta) * static_cast<U>(c(i, j));
      U s = alpha == T(1) ? c0 : U(0);
      for (size_t l = 0; l < k; ++l) {
        const U x = static_cast<U>(ta ? a(l, i) : a(i, l)), y = static_cast<U>(tb ? b(j, l) : b(l, j));
        if constexpr (std::is_same_v<T, double>)
          s = Zel_internal::ActiveGemmKernel() != Zel_internal::TGemmKernel::Generic ? std::fma(x, y, s) : s + x * y;
        else
          s += x * y;
      }
      r(i, j) = static_cast<T>(alpha == T(1) ? s : c0 + static_cast<U>(alpha) * s);
    }
  return r;
}

struct GemmCase {
  size_t m, n, k;
  bool ta, tb;
  double alpha, beta;
};

// Shapes below, at and across the register block (4 x 4) and the cache
// blocks (128 rows of A, 256 products, 2048 columns of B), every
// transposition, and the alpha/beta forms.
const GemmCase kGemmCases[] = {
    {1, 1, 1, false, false, 1, 0},        {5, 3, 7, false, false, 1, 0},   {4, 4, 4, true, false, 1, 1},
    {130, 9, 260, false, false, 1, 0},    {130, 9, 260, true, true, 1, 1}, {131, 6, 257, false, true, 1, -0.5},
    {3, 2050, 2, true, false, 1, 0},      {7, 5, 0, false, false, 1, 2},   {9, 11, 13, false, false, 2.5, 0},
    {9, 11, 300, true, false, -1.5, 0.5},
};

TEST(DenseGemm, DoubleProductFollowsTheDefinitionInProductOrder) {
  std::mt19937_64 gen(zel_test::TestSeed());
  for (const auto& t : kGemmCases) {
    const auto a = Random<double>(t.ta ? t.k : t.m, t.ta ? t.m : t.k, gen);
    const auto b = Random<double>(t.tb ? t.n : t.k, t.tb ? t.k : t.n, gen);
    auto c = Random<double>(t.m, t.n, gen);
    const auto expect = Reference(t.ta, t.tb, t.alpha, a, b, t.beta, c);
    Zel_internal::Gemm(t.ta, t.tb, t.alpha, a.CView(), b.CView(), t.beta, c.View());
    size_t bad = 0;
    for (size_t j = 0; j < t.n; ++j)
      for (size_t i = 0; i < t.m; ++i) {
        // alpha = 1: the same sums in the same order, bit for bit.
        const bool ok =
            t.alpha == 1 ? c(i, j) == expect(i, j) : static_cast<bool>(zel_test::RelNear(c(i, j), expect(i, j), 1e-12));
        bad += ok ? 0 : 1;
      }
    EXPECT_EQ(bad, 0u) << t.m << " x " << t.n << " x " << t.k << " ta " << t.ta << " tb " << t.tb;
    // The padding between the columns is never written.
    for (size_t j = 0; j < t.n; ++j)
      for (size_t i = t.m; i < c.ld; ++i) ASSERT_TRUE(std::isnan(c(i, j)));
  }
}

TEST(DenseGemm, IntegerProductWrapsModulo2To32) {
  std::mt19937_64 gen(zel_test::TestSeed());
  for (const auto& t : kGemmCases) {
    const auto alpha = static_cast<int32_t>(t.alpha == 2.5 ? 3 : t.alpha);
    const auto beta = static_cast<int32_t>(t.beta == -0.5 ? -2 : t.beta);
    const auto a = Random<int32_t>(t.ta ? t.k : t.m, t.ta ? t.m : t.k, gen);
    const auto b = Random<int32_t>(t.tb ? t.n : t.k, t.tb ? t.k : t.n, gen);
    auto c = Random<int32_t>(t.m, t.n, gen);
    const auto expect = Reference(t.ta, t.tb, alpha, a, b, beta, c);
    Zel_internal::Gemm(t.ta, t.tb, alpha, a.CView(), b.CView(), beta, c.View());
    EXPECT_EQ(c.cells, expect.cells) << t.m << " x " << t.n << " x " << t.k;
  }
}

TEST(DenseGemm, BetaZeroNeverReadsC) {
  Stored<double> a(2, 2, 0), b(2, 2, 0), c(2, 2, 0);
  a.cells = {1, 2, 3, 4};  // columns (1, 2), (3, 4)
  b.cells = {1, 0, 0, 1};  // identity
  c.cells.assign(4, std::numeric_limits<double>::quiet_NaN());
  Zel_internal::Gemm(false, false, 1.0, a.CView(), b.CView(), 0.0, c.View());
  EXPECT_EQ(c.cells, (std::vector<double>{1, 2, 3, 4}));
}

TEST(DenseLevel12, DotAxpyAndGemvFollowTheirDefinitions) {
  // 1 + 2 + ... + 1000 = 500500 exactly, whatever the order.
  std::vector<double> x(1000), ones(1000, 1.0);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i + 1);
  EXPECT_EQ(Zel_internal::Dot(x.data(), ones.data(), x.size()), 500500.0);
  EXPECT_EQ(Zel_internal::Dot(x.data(), ones.data(), 0), 0.0);

  // Integers: 2147483647 * 2 + 3 * 1 = 4294967297 = 1 (mod 2^32).
  const int32_t xi[] = {2147483647, 3}, yi[] = {2, 1};
  EXPECT_EQ(Zel_internal::Dot(xi, yi, 2), 1);

  std::vector<double> y = {1, 1, 1};
  const std::vector<double> z = {1, 2, 3};
  Zel_internal::Axpy(3, 2.0, z.data(), y.data());
  EXPECT_EQ(y, (std::vector<double>{3, 5, 7}));

  // A = [1 2; 3 4; 5 6] (3 x 2), stored with a padded leading dimension.
  Stored<double> a(3, 2);
  a(0, 0) = 1, a(1, 0) = 3, a(2, 0) = 5, a(0, 1) = 2, a(1, 1) = 4, a(2, 1) = 6;
  const double v2[] = {1, -1}, v3[] = {1, 0, 2};
  std::vector<double> out3 = {10, 20, 30}, out2 = {7, 7};
  Zel_internal::Gemv(false, 1.0, a.CView(), v2, 0.5, out3.data());  // A v2 + y/2 = (-1, -1, -1) + (5, 10, 15)
  EXPECT_EQ(out3, (std::vector<double>{4, 9, 14}));
  Zel_internal::Gemv(true, 2.0, a.CView(), v3, 0.0, out2.data());  // 2 A^T v3 = 2 (11, 14)
  EXPECT_EQ(out2, (std::vector<double>{22, 28}));
}

TEST(DenseTranspose, OutOfPlaceAndInPlaceAcrossTiles) {
  // Shapes below, at and across the 32 x 32 tile.
  const std::pair<size_t, size_t> shapes[] = {{1, 1}, {1, 40}, {33, 65}, {64, 32}, {97, 3}};
  for (const auto& [r, c] : shapes) {
    Stored<double> a(r, c), t(c, r);
    for (size_t j = 0; j < c; ++j)
      for (size_t i = 0; i < r; ++i) a(i, j) = static_cast<double>(i * 1000 + j);
    Zel_internal::Transpose<double>(a.CView(), t.View());
    size_t bad = 0;
    for (size_t j = 0; j < c; ++j)
      for (size_t i = 0; i < r; ++i) bad += t(j, i) == a(i, j) ? 0 : 1;
    EXPECT_EQ(bad, 0u) << r << " x " << c;
    for (size_t j = 0; j < r; ++j) ASSERT_TRUE(std::isnan(t(c, j)));  // padding untouched
  }
  for (size_t n : {1, 2, 31, 32, 33, 70}) {
    Stored<int32_t> a(n, n);
    for (size_t j = 0; j < n; ++j)
      for (size_t i = 0; i < n; ++i) a(i, j) = static_cast<int32_t>(i * 1000 + j);
    Zel_internal::TransposeInPlace(a.View());
    size_t bad = 0;
    for (size_t j = 0; j < n; ++j)
      for (size_t i = 0; i < n; ++i) bad += a(i, j) == static_cast<int32_t>(j * 1000 + i) ? 0 : 1;
    EXPECT_EQ(bad, 0u) << n;
  }
}

TEST(DenseTranspose, MirrorLowerCopiesOnlyTheNamedColumnsBelowTheDiagonal) {
  // A(j, k) = A(k, j) for c0 <= j < c1, k > j; every other cell keeps i*1000+j.
  const struct {
    size_t n, c0, c1;
  } cases[] = {{1, 0, 1}, {5, 0, 5}, {5, 1, 3}, {70, 0, 70}, {70, 20, 45}, {70, 69, 70}};
  for (const auto& cs : cases) {
    Stored<double> a(cs.n, cs.n);
    for (size_t j = 0; j < cs.n; ++j)
      for (size_t i = 0; i < cs.n; ++i) a(i, j) = static_cast<double>(i * 1000 + j);
    Zel_internal::MirrorLower(a.View(), cs.c0, cs.c1);
    size_t bad = 0;
    for (size_t j = 0; j < cs.n; ++j)
      for (size_t i = 0; i < cs.n; ++i) {
        const bool mirrored = i >= cs.c0 && i < cs.c1 && j > i;
        bad += a(i, j) == static_cast<double>(mirrored ? j * 1000 + i : i * 1000 + j) ? 0 : 1;
      }
    EXPECT_EQ(bad, 0u) << cs.n << " " << cs.c0 << ".." << cs.c1;
    for (size_t j = 0; j < cs.n; ++j) ASSERT_TRUE(std::isnan(a(cs.n, j)));  // padding untouched
  }
}

}  // namespace
