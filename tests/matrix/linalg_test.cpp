// TMatrix linear algebra: products, arithmetic, inversion, LU and Cholesky,
// determinant, norms, balancing, trace, differences and the Gram product.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/matrix_cases.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using zel_test::Dense;
using zel_test::Kind;

namespace {

using Rows = std::vector<std::vector<double>>;  // Rows[r - 1][c - 1], as written on paper

void LoadRows(TMatrix& m, const Rows& rows) {
  const auto nr = static_cast<int32_t>(rows.size());
  const auto nc = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
  m.Resize(nc, nr);
  for (int32_t r = 1; r <= nr; ++r)
    for (int32_t c = 1; c <= nc; ++c) m.SetVal(c, r, rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)]);
}

Rows RowsOf(const TMatrix& m) {
  Rows out(static_cast<size_t>(m.NrOfRows()), std::vector<double>(static_cast<size_t>(m.NrOfColumns())));
  for (int32_t r = 1; r <= m.NrOfRows(); ++r)
    for (int32_t c = 1; c <= m.NrOfColumns(); ++c)
      out[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = m(c, r);
  return out;
}

using Linalg = zel_test::ProgressFixture;

// Matrix product in long double from the definition (paper orientation).
Dense Product(const Dense& a, const Dense& b) {  // a: nc = k, nr = m; b: nc = n, nr = k
  Dense c(b.nc, a.nr);
  for (size_t j = 0; j < b.nc; ++j)
    for (size_t i = 0; i < a.nr; ++i) {
      long double s = 0;
      for (size_t l = 0; l < a.nc; ++l) s += static_cast<long double>(a.at(l, i)) * b.at(j, l);
      c.at(j, i) = static_cast<double>(s);
    }
  return c;
}

}  // namespace

// ---- products ---------------------------------------------------------------------------

TEST_F(Linalg, ProductsBySizeRule) {
  TMatrix a, b, res;
  LoadRows(a, {{1, 2, 3}, {4, 5, 6}});     // 3 columns, 2 rows
  LoadRows(b, {{1, 0}, {0, 1}, {2, -1}});  // 2 columns, 3 rows
  ASSERT_TRUE(a.Multiply(&b, &res));
  EXPECT_EQ(RowsOf(res), (Rows{{7, -1}, {16, -1}}));
  TMatrix sq;
  LoadRows(sq, {{1, 2}, {3, 4}});
  int events = 0;
  res.OnChange = [&](TObject*) { ++events; };
  EXPECT_FALSE(a.Multiply(&sq, &res));  // 3 columns against 2 rows
  EXPECT_FALSE(a.Multiply(nullptr, &res));
  EXPECT_FALSE(a.Multiply(&b, nullptr));
  EXPECT_EQ(events, 0);
  EXPECT_EQ(RowsOf(res), (Rows{{7, -1}, {16, -1}}));

  // a b^T needs equal column counts: a (3 cols) with c (3 cols, 1 row).
  TMatrix c;
  LoadRows(c, {{1, 1, 1}});
  ASSERT_TRUE(a.MultiplyTransposed(&c, &res));
  EXPECT_EQ(RowsOf(res), (Rows{{6}, {15}}));
  EXPECT_EQ(events, 2);  // resized from 2 x 2 to 1 x 2, then one at the end
  EXPECT_FALSE(a.MultiplyTransposed(&b, &res));
  // a^T sq needs equal row counts (2): result sq's columns x a's columns.
  ASSERT_TRUE(a.TransposeAndMultiply(&sq, &res));
  EXPECT_EQ(RowsOf(res), (Rows{{13, 18}, {17, 24}, {21, 30}}));
  EXPECT_FALSE(a.TransposeAndMultiply(&b, &res));
  ASSERT_TRUE(sq.EMult(&sq, &res));
  EXPECT_EQ(RowsOf(res), (Rows{{1, 4}, {9, 16}}));
  EXPECT_FALSE(sq.EMult(&a, &res));

  // The result may be an operand.
  ASSERT_TRUE(sq.Multiply(&sq, &sq));
  EXPECT_EQ(RowsOf(sq), (Rows{{7, 10}, {15, 22}}));
}

TEST_F(Linalg, EventsOfAProduct) {
  TMatrix a, res;
  LoadRows(a, {{1, 2}, {3, 4}});
  res.Resize(2, 2);
  int events = 0;
  res.OnChange = [&](TObject*) { ++events; };
  ASSERT_TRUE(a.Multiply(&a, &res));  // same size: no resize event, one at the end
  EXPECT_EQ(events, 1);
  res.Resize(5, 1);
  events = 0;
  ASSERT_TRUE(a.Multiply(&a, &res));  // resized: its event and the final one
  EXPECT_EQ(events, 2);
}

TEST_F(Linalg, MatrixVectorProducts) {
  TMatrix a;
  LoadRows(a, {{1, 2, 3}, {4, 5, 6}});
  TVector x, y;
  x.Resize(3);
  for (int32_t i = 1; i <= 3; ++i) x.SetVal(i, i);  // (1, 2, 3)
  ASSERT_TRUE(y.IsEmpty());
  ASSERT_TRUE(a.Multiply(&x, &y));
  EXPECT_EQ(y.NrOfElem(), 2);
  EXPECT_EQ(y(1), 14);
  EXPECT_EQ(y(2), 32);
  EXPECT_FALSE(y.IsEmpty());
  EXPECT_FALSE(a.TransposeAndMultiply(&x, &y));  // 2 rows against 3 elements
  x.Resize(2);
  EXPECT_FALSE(a.Multiply(&x, &y));
  ASSERT_TRUE(a.TransposeAndMultiply(&x, &y));  // x = (1, 2)
  EXPECT_EQ(y.NrOfElem(), 3);
  EXPECT_EQ(y(1), 9);
  EXPECT_EQ(y(3), 15);
  a.Resize(2, 0);  // no rows: a vector result of 0 elements does not exist
  EXPECT_FALSE(a.Multiply(&x, &y));
}

TEST_F(Linalg, LargeProductsAgainstTheDefinition) {
  std::mt19937_64 rng(zel_test::TestSeed());
  // Sizes crossing the register tiles and cache blocks of the kernels.
  const Dense a = zel_test::Make(Kind::Random, 300, 131, rng);  // 131 x 300 (rows x cols)
  const Dense b = zel_test::Make(Kind::Random, 77, 300, rng);
  const Dense bt = zel_test::Make(Kind::Random, 300, 77, rng);
  const Dense a2 = zel_test::Make(Kind::Random, 90, 131, rng);
  TMatrix A, B, BT, A2, R;
  zel_test::Load(A, a);
  zel_test::Load(B, b);
  zel_test::Load(BT, bt);
  zel_test::Load(A2, a2);
  const auto check = [](const TMatrix& got, const Dense& want, size_t k) {
    ASSERT_EQ(static_cast<size_t>(got.NrOfColumns()), want.nc);
    ASSERT_EQ(static_cast<size_t>(got.NrOfRows()), want.nr);
    for (size_t c = 0; c < want.nc; ++c)
      for (size_t r = 0; r < want.nr; ++r)
        ASSERT_NEAR(got(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1)), want.at(c, r), k * 1e-16 * 4)
            << c << ", " << r;
  };
  ASSERT_TRUE(A.Multiply(&B, &R));
  check(R, Product(a, b), 300);
  Dense btT(bt.nr, bt.nc);  // the transpose of bt
  for (size_t c = 0; c < bt.nc; ++c)
    for (size_t r = 0; r < bt.nr; ++r) btT.at(r, c) = bt.at(c, r);
  ASSERT_TRUE(A.MultiplyTransposed(&BT, &R));
  check(R, Product(a, btT), 300);
  Dense aT(a.nr, a.nc);
  for (size_t c = 0; c < a.nc; ++c)
    for (size_t r = 0; r < a.nr; ++r) aT.at(r, c) = a.at(c, r);
  ASSERT_TRUE(A.TransposeAndMultiply(&A2, &R));
  check(R, Product(aT, a2), 131);
}

TEST_F(Linalg, ElementwiseAndScalarArithmetic) {
  TMatrix a, b;
  LoadRows(a, {{1, 2}, {3, 4}});
  LoadRows(b, {{10, 20}, {30, 40}});
  int events = 0;
  a.OnChange = [&](TObject*) { ++events; };
  ASSERT_TRUE(a.Add(&b));
  EXPECT_EQ(RowsOf(a), (Rows{{11, 22}, {33, 44}}));
  ASSERT_TRUE(a.Subtract(&b));
  a.SMult(2);
  a.SAdd(-1);
  EXPECT_EQ(RowsOf(a), (Rows{{1, 3}, {5, 7}}));
  EXPECT_EQ(events, 4);
  b.Resize(2, 3);
  EXPECT_FALSE(a.Add(&b));
  EXPECT_FALSE(a.Subtract(nullptr));
  EXPECT_EQ(events, 4);
}

// ---- inversion, LU, determinant ------------------------------------------------------------

TEST_F(Linalg, InvertByHandAndItsProgress) {
  TMatrix a;
  LoadRows(a, {{4, 7}, {2, 6}});
  EXPECT_DOUBLE_EQ(a.Determinant(), 10);
  int events = 0;
  a.OnChange = [&](TObject*) { ++events; };
  ASSERT_TRUE(a.Invert());
  const Rows inv = RowsOf(a);
  EXPECT_DOUBLE_EQ(inv[0][0], 0.6);
  EXPECT_DOUBLE_EQ(inv[0][1], -0.7);
  EXPECT_DOUBLE_EQ(inv[1][0], -0.2);
  EXPECT_DOUBLE_EQ(inv[1][1], 0.4);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(ProcStat.load(), 4);  // 2n
  EXPECT_EQ(feedbacks, 4);
}

TEST_F(Linalg, SingularAndInvalidInversions) {
  TMatrix a;
  int events = 0;
  a.OnChange = [&](TObject*) { ++events; };
  LoadRows(a, {{1, 2}, {2, 4}});
  events = 0;
  EXPECT_FALSE(a.Invert());  // singular: marked, decomposition finished
  EXPECT_EQ(events, 1);
  LoadRows(a, {{1, 2}, {2, 4}});
  EXPECT_EQ(a.Determinant(), 0);
  TMatrix l, u;
  int32_t perm = 0;
  EXPECT_FALSE(a.LUdecomposition(&l, &u, perm));

  LoadRows(a, {{1, 2}, {0, 0}});  // a zero row: false, unchanged, one event
  events = 0;
  ProcStat = 0;
  EXPECT_FALSE(a.Invert());
  EXPECT_EQ(RowsOf(a), (Rows{{1, 2}, {0, 0}}));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(ProcStat.load(), 0);

  LoadRows(a, {{1, 2, 3}, {4, 5, 6}});  // not square: false, no event
  events = 0;
  EXPECT_FALSE(a.Invert());
  EXPECT_EQ(events, 0);
  EXPECT_EQ(a.Determinant(), 0);
  a.Resize(0, 0);
  events = 0;
  EXPECT_FALSE(a.Invert());
  EXPECT_EQ(events, 0);
  EXPECT_EQ(a.Determinant(), 1);  // empty product

  // The abort flag: false before any column, matrix unchanged.
  LoadRows(a, {{4, 7}, {2, 6}});
  AbortMathProc = true;
  EXPECT_FALSE(a.Invert());
  EXPECT_EQ(RowsOf(a), (Rows{{4, 7}, {2, 6}}));
}

TEST_F(Linalg, NonFiniteElementsFailPromptly) {
  std::mt19937_64 rng(zel_test::TestSeed());
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Dense d = zel_test::Make(Kind::Random, 200, 200, rng);
    d.at(3, 150) = bad;
    TMatrix a, l, u;
    zel_test::Load(a, d);
    int32_t perm = 0;
    EXPECT_FALSE(a.Invert());
    EXPECT_TRUE(std::isnan(a(4, 151)) || std::isinf(a(4, 151)));  // unchanged
    EXPECT_FALSE(a.LUdecomposition(&l, &u, perm));
    EXPECT_EQ(a.Determinant(), 0);
  }
}

TEST_F(Linalg, LUdecompositionFactors) {
  TMatrix a, l, u;
  LoadRows(a, {{0, 2}, {3, 4}});  // needs one row exchange
  int32_t perm = 0;
  ASSERT_TRUE(a.LUdecomposition(&l, &u, perm));
  EXPECT_EQ(perm, -1);
  EXPECT_EQ(RowsOf(l), (Rows{{1, 0}, {0, 1}}));
  EXPECT_EQ(RowsOf(u), (Rows{{3, 4}, {0, 2}}));
  EXPECT_EQ(a.Determinant(), -6);
  EXPECT_FALSE(a.LUdecomposition(nullptr, &u, perm));
}

// ||L U - P A||_1 / (n ||A||_1 eps) and ||A A^-1 - I||_1 / (n ||A||_1
// ||A^-1||_1 eps) below 30 (LAPACK's thresholds for xGET01 and xGET03).
// P is found by matching the rows of L U to those of A. Decompositions that
// meet a pivot below 1e-100 (Hilbert of order 50) are reported false and
// skipped.
TEST_F(Linalg, LUResidualsAndInverses) {
  std::mt19937_64 rng(zel_test::TestSeed());
  double worstLU = 0, worstInv = 0;
  for (const Kind kind : {Kind::Random, Kind::Hilbert, Kind::RankDeficient, Kind::WidelyScaled})
    for (const size_t n : {0, 1, 2, 3, 5, 10, 50, 130}) {
      SCOPED_TRACE(std::string(zel_test::KindName(kind)) + " " + std::to_string(n));
      const Dense d = zel_test::Make(kind, n, n, rng);
      TMatrix a, l, u;
      zel_test::Load(a, d);
      int32_t perm = 0;
      if (!a.LUdecomposition(&l, &u, perm)) continue;
      const Dense lu = Product(zel_test::Read(l), zel_test::Read(u));
      std::vector<bool> used(n, false);
      long double worstCol = 0;
      std::vector<long double> colSums(n, 0);
      for (size_t i = 0; i < n; ++i) {
        size_t best = n;
        long double bestDiff = 0;
        for (size_t k = 0; k < n; ++k) {
          if (used[k]) continue;
          long double diff = 0;
          for (size_t c = 0; c < n; ++c) diff += std::fabs(static_cast<long double>(lu.at(c, i)) - d.at(c, k));
          if (best == n || diff < bestDiff) {
            best = k;
            bestDiff = diff;
          }
        }
        used[best] = true;
        for (size_t c = 0; c < n; ++c) colSums[c] += std::fabs(static_cast<long double>(lu.at(c, i)) - d.at(c, best));
      }
      for (const long double s : colSums) worstCol = std::max(worstCol, s);
      const long double na = zel_test::Norm1(d);
      const double ratioLU = n == 0 ? 0.0 : static_cast<double>(worstCol / (n * na * zel_test::kEps));
      EXPECT_LT(ratioLU, 30);
      worstLU = std::max(worstLU, ratioLU);
      if (kind == Kind::RankDeficient || n == 0) continue;
      TMatrix inv;
      inv.Assign(&a);
      if (!inv.Invert()) continue;
      const Dense ai = Product(d, zel_test::Read(inv));
      Dense res = ai;
      for (size_t i = 0; i < n; ++i) res.at(i, i) -= 1;
      const double ratioInv =
          static_cast<double>(zel_test::Norm1(res) / (n * na * zel_test::Norm1(zel_test::Read(inv)) * zel_test::kEps));
      EXPECT_LT(ratioInv, 30);
      worstInv = std::max(worstInv, ratioInv);
    }
  std::cout << "worst LU residual ratio " << worstLU << ", worst inverse ratio " << worstInv << "\n";
}

// ---- Cholesky --------------------------------------------------------------------------------

TEST_F(Linalg, CholeskyByHand) {
  TMatrix a, l;
  LoadRows(a, {{4, 2}, {2, 3}});
  ASSERT_TRUE(a.CholeskyDecomp(&l));
  const Rows f = RowsOf(l);
  EXPECT_EQ(f[0][0], 2);
  EXPECT_EQ(f[0][1], 0);
  EXPECT_EQ(f[1][0], 1);
  EXPECT_DOUBLE_EQ(f[1][1], std::sqrt(2.0));
  // The matrix keeps diagonal and lower part; above the diagonal L^T.
  EXPECT_EQ(RowsOf(a), (Rows{{4, 1}, {2, 3}}));
  LoadRows(a, {{1, 2}, {2, 1}});
  EXPECT_FALSE(a.CholeskyDecomp(&l));
  LoadRows(a, {{1, std::nan("")}, {std::nan(""), 1}});
  EXPECT_FALSE(a.CholeskyDecomp(&l));
  LoadRows(a, {{1, 2, 3}});
  EXPECT_FALSE(a.CholeskyDecomp(&l));
  EXPECT_FALSE(a.CholeskyDecomp(nullptr));
}

TEST_F(Linalg, CholeskyOfRandomPositiveDefinite) {
  std::mt19937_64 rng(zel_test::TestSeed());
  const size_t n = 150;  // three blocks of the factorisation
  const Dense g = zel_test::Make(Kind::Random, n, n, rng);
  Dense gt(n, n);
  for (size_t c = 0; c < n; ++c)
    for (size_t r = 0; r < n; ++r) gt.at(r, c) = g.at(c, r);
  Dense spd = Product(gt, g);
  for (size_t i = 0; i < n; ++i) spd.at(i, i) += 1;
  TMatrix a, l;
  zel_test::Load(a, spd);
  ASSERT_TRUE(a.CholeskyDecomp(&l));
  const Dense f = zel_test::Read(l);
  Dense ft(n, n);
  for (size_t c = 0; c < n; ++c)
    for (size_t r = 0; r < n; ++r) ft.at(r, c) = f.at(c, r);
  const Dense llt = Product(f, ft);
  for (size_t c = 0; c < n; ++c)
    for (size_t r = 0; r < n; ++r) {
      if (r < c) {
        EXPECT_EQ(f.at(c, r), 0);
      }
      ASSERT_NEAR(llt.at(c, r), spd.at(c, r), 1e-12 * n);
    }
}

// ---- norms, balance, trace, differences --------------------------------------------------------

TEST_F(Linalg, Norms) {
  TMatrix a;
  LoadRows(a, {{1, -2}, {3, 4}});
  EXPECT_EQ(a.Norm(ntColwise), 6);
  EXPECT_EQ(a.Norm(ntRowwise), 7);
  EXPECT_DOUBLE_EQ(a.Norm(ntFrobenius), std::sqrt(30.0));
  // The spectral norm of [[1, -2], [3, 4]]: sqrt of the largest eigenvalue
  // of A^T A = [[10, 10], [10, 20]], i.e. sqrt(15 + 5 sqrt 5).
  EXPECT_NEAR(a.Norm(ntSpectral), std::sqrt(15 + 5 * std::sqrt(5.0)), 1e-14);
  LoadRows(a, {{3, 0, 0}, {0, 4, 0}});
  EXPECT_DOUBLE_EQ(a.Norm(ntSpectral), 4);
  // Representable results of unrepresentable squares.
  LoadRows(a, {{3e200, 4e200}});
  EXPECT_TRUE(zel_test::RelNear(a.Norm(ntFrobenius), 5e200, 1e-15));
  EXPECT_TRUE(zel_test::RelNear(a.Norm(ntSpectral), 5e200, 1e-15));
  LoadRows(a, {{3e-200, 4e-200}});
  EXPECT_TRUE(zel_test::RelNear(a.Norm(ntFrobenius), 5e-200, 1e-15));
  LoadRows(a, {{1, std::nan("")}});
  try {
    a.Norm(ntSpectral);
    FAIL();
  } catch (const EZELMatrixError& e) {
    EXPECT_STREQ(e.what(), "near singular covariance matrix");
  }
}

TEST_F(Linalg, BalanceKeepsTheSpectrumAndTerminates) {
  TMatrix a;
  // Upper triangular: the last row and the first column have no
  // off-diagonal mass; the result stays finite, triangular, same diagonal.
  LoadRows(a, {{1, 100, 1e4}, {0, 2, 1e-3}, {0, 0, 3}});
  int events = 0;
  a.OnChange = [&](TObject*) { ++events; };
  ASSERT_TRUE(a.Balance());
  EXPECT_EQ(events, 0);
  const Rows t = RowsOf(a);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t[static_cast<size_t>(i)][static_cast<size_t>(i)], i + 1.0);
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(t[static_cast<size_t>(i)][static_cast<size_t>(j)]));
  }
  EXPECT_EQ(t[1][0], 0);
  EXPECT_EQ(t[2][1], 0);

  // A full matrix: products a(i, j) a(j, i) are those of a diagonal
  // similarity, and every index ends balanced to the stopping factor.
  const Rows full = {{1, 1e6, 2}, {1e-6, 3, 1e3}, {5, 1e-2, 4}};
  LoadRows(a, full);
  ASSERT_TRUE(a.Balance());
  const Rows b = RowsOf(a);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) EXPECT_TRUE(zel_test::RelNear(b[i][j] * b[j][i], full[i][j] * full[j][i], 1e-13));
  for (size_t i = 0; i < 3; ++i) {
    double r = 0, c = 0;
    for (size_t j = 0; j < 3; ++j)
      if (j != i) {
        r += std::fabs(b[i][j]);
        c += std::fabs(b[j][i]);
      }
    EXPECT_LT(r / c, 1.05 * 1.05 * 1.05);
    EXPECT_GT(r / c, 1 / (1.05 * 1.05 * 1.05));
  }
  LoadRows(a, {{1, 2, 3}});
  EXPECT_FALSE(a.Balance());
}

TEST_F(Linalg, TraceAndDiff) {
  TMatrix a;
  LoadRows(a, {{1, 2}, {3, 4}});
  EXPECT_EQ(a.Trace(), 5);
  LoadRows(a, {{1, 2, 3}});
  EXPECT_EQ(a.Trace(), 0);

  LoadRows(a, {{1}, {4}, {9}, {16}});
  int events = 0;
  a.OnChange = [&](TObject*) { ++events; };
  for (const int32_t order : {0, 11, 4}) {  // nothing for these
    a.Diff(order);
    EXPECT_EQ(a.NrOfRows(), 4);
  }
  EXPECT_EQ(events, 0);
  a.Diff(1);
  EXPECT_EQ(RowsOf(a), (Rows{{3}, {5}, {7}}));
  EXPECT_EQ(events, 1);
  a.Diff(2);
  EXPECT_EQ(RowsOf(a), (Rows{{0}}));
}

// ---- Gram product ---------------------------------------------------------------------------------

TEST_F(Linalg, SquareIsTheGramMatrixForAnyThreadCount) {
  std::mt19937_64 rng(zel_test::TestSeed());
  const Dense d = zel_test::Make(Kind::Random, 150, 90, rng);  // 150 columns, 90 rows
  TMatrix a;
  zel_test::Load(a, d);
  const std::thread::id caller = std::this_thread::get_id();
  bool otherThread = false;
  MathFeedBackProc = [&](double) {
    ++feedbacks;
    otherThread = otherThread || std::this_thread::get_id() != caller;
  };
  TMatrix ref;
  ASSERT_TRUE(a.Square(&ref, 4, 1));
  EXPECT_EQ(ProcStat.load(), 150);
  EXPECT_EQ(feedbacks, 150);
  for (size_t i = 0; i < 150; i += 7)
    for (size_t k = 0; k < 150; k += 5) {
      long double s = 0;
      for (size_t r = 0; r < 90; ++r) s += static_cast<long double>(d.at(i, r)) * d.at(k, r);
      ASSERT_NEAR(ref(static_cast<int32_t>(i + 1), static_cast<int32_t>(k + 1)), static_cast<double>(s / 4), 1e-13);
    }
  for (const int32_t threads : {2, 3, 500, 0}) {
    SCOPED_TRACE(threads);
    TMatrix res;
    ProcStat = 0;
    feedbacks = 0;
    ASSERT_TRUE(a.Square(&res, 4, threads));
    EXPECT_EQ(ProcStat.load(), 150);
    EXPECT_GE(feedbacks, 1);
    ASSERT_EQ(res.NrOfColumns(), 150);
    for (int32_t i = 1; i <= 150; ++i)
      for (int32_t k = 1; k <= 150; ++k) ASSERT_EQ(res(i, k), ref(i, k));  // bit for bit
  }
  EXPECT_FALSE(otherThread);

  // The worker class on its own: columns 3..7 and their mirror, nothing else.
  TMatrix part;
  part.Resize(150, 150);
  part.Fill(-1);
  TMatSq1ColThread worker;
  worker.SrcMat = &a;
  worker.ResMat = &part;
  worker.Norm = 4;
  worker.Column = 3;
  worker.ColumnCount = 5;
  bool done = false;
  worker.OnDone = [&] { done = true; };
  ProcStat = 0;
  worker.Start();
  worker.WaitFor();
  EXPECT_TRUE(done);
  EXPECT_TRUE(worker.Terminated());
  EXPECT_EQ(ProcStat.load(), 5);
  for (int32_t i = 1; i <= 150; ++i)
    for (int32_t k = 1; k <= 150; ++k) {
      const bool mine = (i >= 3 && i <= 7 && k >= i) || (k >= 3 && k <= 7 && i >= k);
      ASSERT_EQ(part(i, k), mine ? ref(i, k) : -1) << i << ", " << k;
    }

  ASSERT_TRUE(a.Square(&a, 4, 2));  // the result may be the source
  EXPECT_EQ(a(3, 7), ref(3, 7));
}

TEST_F(Linalg, SquareStopsOnAbort) {
  std::mt19937_64 rng(zel_test::TestSeed());
  TMatrix a, res;
  zel_test::Load(a, zel_test::Make(Kind::Random, 300, 200, rng));
  AbortMathProc = true;
  EXPECT_FALSE(a.Square(&res, 1, 1));
  EXPECT_EQ(ProcStat.load(), 0);
  EXPECT_FALSE(a.Square(&res, 1, 2));
  EXPECT_EQ(res.NrOfColumns(), 300);  // resized before the work
  EXPECT_FALSE(a.Square(nullptr, 1, 2));

  // Abort from another thread while the workers run: false, the workers
  // joined, not every column done.
  AbortMathProc = false;
  ProcStat = 0;
  zel_test::Load(a, zel_test::Make(Kind::Random, 1500, 1500, rng));
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    AbortMathProc = true;
  });
  EXPECT_FALSE(a.Square(&res, 1, 2));
  stopper.join();
  EXPECT_LT(ProcStat.load(), 1500);
}
