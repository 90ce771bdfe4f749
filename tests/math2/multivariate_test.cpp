// Covariance family, Jacobi eigenvectors and the eigen store, principal
// components and the Mahalanobis distance: hand-computed cases, progress
// and abort, the result of the Jacobi method against a literal
// element-by-element transcription, and allocation failures.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "multivariate_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using mv_test::SetColumns;
using mv_test::THooks;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- CalcCovar ----------------------------------------------------------------

// x = (1, 2, 3, 4), y = (1, 3, 2, 6): sum x^2 = 30, sum y^2 = 50, sum xy = 37;
// about the means 2.5 and 3: Sxx = 5, Syy = 14, Sxy = 7; sum (x - y)^2 = 6.
TEST(CalcCovar, ModesOfTwoVariables) {
  TMatrix data;
  SetColumns(data, {{1, 2, 3, 4}, {1, 3, 2, 6}});
  const double r = 7 / std::sqrt(70.0);
  struct Case {
    int32_t mode;
    double xx, xy, yy;
  } cases[] = {
      {0, 10, 37.0 / 3, 50.0 / 3},
      {1, 5.0 / 3, 7.0 / 3, 14.0 / 3},
      {2, 1, r, 1},
      {3, 1, 0.7, 1},
      {4, 0, 2, 0},
      {5, 0, 0, 0},
      {-1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TMatrix cov;
    cov.Resize(2, 2);
    EXPECT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, c.mode));
    EXPECT_TRUE(zel_test::RelNear(cov(1, 1), c.xx, 1e-15));
    EXPECT_TRUE(zel_test::RelNear(cov(2, 1), c.xy, 1e-15));
    EXPECT_TRUE(zel_test::RelNear(cov(1, 2), c.xy, 1e-15));
    EXPECT_TRUE(zel_test::RelNear(cov(2, 2), c.yy, 1e-15));
  }
}

// Only the leading p x p block of the result matrix is written; a matrix one
// row too small gets nothing; explicit bounds select the block.
TEST(CalcCovar, ResultBlockAndBounds) {
  TMatrix data;
  SetColumns(data, {{9, 9, 9, 9}, {1, 2, 3, 4}, {1, 3, 2, 6}, {5, 5, 0, 0}});
  TMatrix small;
  small.Resize(4, 3);
  small.Fill(-7);
  int changes = 0;
  small.OnChange = [&](TObject*) { ++changes; };
  EXPECT_FALSE(CalcCovar(data, small, 0, 0, 0, 0, 1));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(small.CRCofData(), [] {
    TMatrix m;
    m.Resize(4, 3);
    m.Fill(-7);
    return m.CRCofData();
  }());

  TMatrix big;
  big.Resize(3, 4);
  big.Fill(-7);
  big.OnChange = [&](TObject*) { ++changes; };
  EXPECT_TRUE(CalcCovar(data, big, 2, 3, 1, 4, 1));  // variables 2 and 3 above
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(big(1, 1), 5.0 / 3);
  EXPECT_DOUBLE_EQ(big(2, 1), 7.0 / 3);
  EXPECT_DOUBLE_EQ(big(2, 2), 14.0 / 3);
  EXPECT_EQ(big(3, 1), -7);
  EXPECT_EQ(big(1, 3), -7);
  EXPECT_EQ(big(3, 4), -7);

  // Rows 2..3 only: x = (2, 3), y = (3, 2): Sxy = -0.5 over m - 1 = 1.
  EXPECT_TRUE(CalcCovar(data, big, 2, 3, 2, 3, 1));
  EXPECT_DOUBLE_EQ(big(2, 1), -0.5);
  // Columns beyond the matrix count as zeros: their covariances are 0.
  EXPECT_TRUE(CalcCovar(data, big, 4, 6, 0, 0, 1));
  EXPECT_DOUBLE_EQ(big(1, 1), 25.0 / 3);
  EXPECT_EQ(big(2, 1), 0);
  EXPECT_EQ(big(3, 3), 0);
}

// The result may be written over the data matrix itself.
TEST(CalcCovar, ResultOverTheData) {
  TMatrix data, other;
  SetColumns(data, {{1, 2, 3}, {1, 3, 2}, {0, 5, 1}});
  other.Resize(3, 3);
  ASSERT_TRUE(CalcCovar(data, other, 0, 0, 0, 0, 2));
  ASSERT_TRUE(CalcCovar(data, data, 0, 0, 0, 0, 2));
  EXPECT_EQ(data.CRCofData(), other.CRCofData());
}

// Correlations of variables that are exact linear functions of each other:
// mode 2 gives +-1, mode 3 ones everywhere. A constant variable has
// s = 0: its products are replaced by 1e-38, so its correlations are 0
// (diagonal 1 in mode 2, 0 in mode 3).
TEST(CalcCovar, PerfectAndConstantVariables) {
  TMatrix data, cov;
  SetColumns(data, {{1, 2, 4, 8}, {3, 5, 9, 17}, {-3, -6, -12, -24}, {2, 2, 2, 2}});
  cov.Resize(4, 4);
  ASSERT_TRUE(CalcCovar(data, cov, 1, 3, 0, 0, 3));
  for (int32_t c = 1; c <= 3; ++c)
    for (int32_t r = 1; r <= 3; ++r) EXPECT_NEAR(cov(c, r), 1, 1e-15) << c << "," << r;
  ASSERT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 2));
  EXPECT_NEAR(cov(3, 1), -1, 1e-15);
  EXPECT_EQ(cov(4, 1), 0);
  EXPECT_EQ(cov(4, 4), 1);
  ASSERT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 3));
  EXPECT_EQ(cov(4, 4), 0);
}

// Data with a large mean: the textbook variance sum(x^2) - sum(x)^2 / m
// loses all digits at 1e9 (sums of squares near 4e18, spacing 512). The
// result must be that of the data without the offset (hand values of
// ModesOfTwoVariables).
TEST(CalcCovar, LargeMeanKeepsItsDigits) {
  TMatrix data, cov;
  SetColumns(data, {{1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4}, {1e9 + 1, 1e9 + 3, 1e9 + 2, 1e9 + 6}, {1e9, 1e9, 1e9, 1e9}});
  cov.Resize(3, 3);
  ASSERT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 1));
  EXPECT_DOUBLE_EQ(cov(1, 1), 5.0 / 3);
  EXPECT_DOUBLE_EQ(cov(2, 1), 7.0 / 3);
  EXPECT_EQ(cov(3, 3), 0);
  ASSERT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 2));
  EXPECT_DOUBLE_EQ(cov(2, 1), 7 / std::sqrt(70.0));
  EXPECT_EQ(cov(3, 1), 0);
  ASSERT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 3));
  EXPECT_DOUBLE_EQ(cov(2, 1), 0.7);
  EXPECT_EQ(cov(3, 3), 0);
}

// Progress: with Mode > 0 one step of 1 per object, then one step of m per
// element pair (p (p + 1) / 2 of them); the same totals without a
// feedback handler.
TEST(CalcCovar, ProgressSteps) {
  TMatrix data, cov;
  SetColumns(data, {{1, 2, 3, 4}, {1, 3, 2, 6}, {0, 0, 1, 1}});
  cov.Resize(3, 3);
  for (const bool feedback : {true, false}) {
    SCOPED_TRACE(feedback);
    {
      THooks hooks(feedback);
      ASSERT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 1));
      EXPECT_EQ(ProcStat.load(), 4 + 6 * 4);
      EXPECT_EQ(hooks.Calls, feedback ? 4 + 6 : 0);
    }
    {
      THooks hooks(feedback);
      ASSERT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 0));
      EXPECT_EQ(ProcStat.load(), 6 * 4);
      EXPECT_EQ(hooks.Calls, feedback ? 6 : 0);
    }
  }
}

// An abort request during the pairs ends the current variable's row: the
// rows reached are written, the others keep their values, the result is
// false. A request pending before the call is cleared.
TEST(CalcCovar, Abort) {
  TMatrix data, cov;
  SetColumns(data, {{1, 2, 3, 4}, {1, 3, 2, 6}, {0, 0, 1, 1}});
  cov.Resize(3, 3);
  cov.Fill(-7);
  {
    THooks hooks;
    hooks.AbortAt = 4 + 2 * 4;  // at the second pair, (2, 1)
    EXPECT_FALSE(CalcCovar(data, cov, 0, 0, 0, 0, 1));
    EXPECT_EQ(ProcStat.load(), 4 + 3 * 4);
  }
  EXPECT_DOUBLE_EQ(cov(1, 1), 5.0 / 3);
  EXPECT_DOUBLE_EQ(cov(2, 2), 14.0 / 3);
  EXPECT_EQ(cov(3, 1), -7);
  EXPECT_EQ(cov(1, 3), -7);
  EXPECT_EQ(cov(3, 3), -7);
  {
    THooks hooks;
    AbortMathProc = true;
    EXPECT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 1));
    EXPECT_NE(cov(3, 3), -7);
  }
}

// ---- CalcEigVec and the store -----------------------------------------------------

TEST(CalcEigVec, DiagonalMatrixConvergesAtOnce) {
  TMatrix m;
  SetColumns(m, {{3, 0, 0}, {0, -1, 0}, {0, 0, 2}});
  THooks hooks;
  EXPECT_TRUE(CalcEigVec(m));
  EXPECT_EQ(ProcStat.load(), 1);
  EXPECT_EQ(GetEigenSize(), 3);
  const double diag[] = {3, -1, 2};
  for (int32_t j = 1; j <= 3; ++j) {
    EXPECT_EQ(GetEigenResult(j, 0), diag[j - 1]);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(GetEigenResult(j, k), j == k ? 1 : 0);
  }
}

// One rotation (t = 1): eigenvalue 1 with (1, -1)/sqrt 2 first, 3 with
// (1, 1)/sqrt 2 second; the element above the diagonal becomes 0, the one
// below stays. Progress: pass 1, its one pair, pass 2 finds convergence.
TEST(CalcEigVec, TwoByTwoAndTheStore) {
  TMatrix m;
  SetColumns(m, {{2, 1}, {1, 2}});
  THooks hooks;
  EXPECT_TRUE(CalcEigVec(m));
  EXPECT_EQ(ProcStat.load(), 3);
  const double h = std::sqrt(0.5);
  EXPECT_DOUBLE_EQ(GetEigenResult(1, 0), 1);
  EXPECT_DOUBLE_EQ(GetEigenResult(1, 1), h);
  EXPECT_DOUBLE_EQ(GetEigenResult(1, 2), -h);
  EXPECT_DOUBLE_EQ(GetEigenResult(2, 0), 3);
  EXPECT_DOUBLE_EQ(GetEigenResult(2, 1), h);
  EXPECT_DOUBLE_EQ(GetEigenResult(2, 2), h);
  EXPECT_EQ(m(2, 1), 0);  // column 2, row 1
  EXPECT_EQ(m(1, 2), 1);
  for (const auto& [j, k] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {3, 0}, {1, 3}, {1, -1}, {-1, 1}})
    EXPECT_EQ(GetEigenResult(j, k), 0) << j << "," << k;

  RemoveEigenMatrix();
  EXPECT_EQ(GetEigenSize(), 2);
  EXPECT_EQ(GetEigenResult(1, 0), 0);
  EXPECT_EQ(GetEigenResult(2, 2), 0);
}

// More than 10000 columns: false, the store and the abort flag untouched.
TEST(CalcEigVec, RefusesMoreThan10000Columns) {
  TMatrix small, wide;
  SetColumns(small, {{2, 1}, {1, 2}});
  ASSERT_TRUE(CalcEigVec(small));
  wide.Resize(10001, 1);
  THooks hooks;
  AbortMathProc = true;
  EXPECT_FALSE(CalcEigVec(wide));
  EXPECT_TRUE(AbortMathProc.load());
  EXPECT_EQ(ProcStat.load(), 0);
  EXPECT_EQ(GetEigenSize(), 2);
  EXPECT_DOUBLE_EQ(GetEigenResult(2, 0), 3);
}

// A NaN above the diagonal never lets the sum reach 0: 100 passes, each with
// its sweep of one pair, then false.
TEST(CalcEigVec, PassLimit) {
  TMatrix m;
  SetColumns(m, {{1, kNaN}, {kNaN, 2}});
  THooks hooks;
  EXPECT_FALSE(CalcEigVec(m));
  EXPECT_EQ(ProcStat.load(), 200);
  EXPECT_EQ(GetEigenResult(1, 0), 1);
}

// The matrices of the bit-for-bit comparison: random symmetric ones of
// several sizes, one with clusters of equal eigenvalues and exact zeros
// (many skipped pairs), and a graded one whose small elements meet the
// sweep-5 rule.
std::vector<double> TestMatrix(int kind, size_t n, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> a(n * n, 0.0);
  for (size_t r = 0; r < n; ++r)
    for (size_t c = r; c < n; ++c) {
      double x = u(rng);
      if (kind == 1) x = (r / 4 == c / 4) ? (r == c ? 2.0 : 1.0) : 0.0;
      if (kind == 2) x *= std::pow(10.0, -static_cast<double>(r + c) / 2.0);
      a[r * n + c] = a[c * n + r] = x;
    }
  return a;
}

// CalcEigVec keeps the textbook order of rotations and the arithmetic of
// each element: its eigenvalues, eigenvectors and the matrix afterwards
// equal, bit for bit, those of the literal loops; so does the state
// reached when an abort stops it.
TEST(CalcEigVec, SameBitsAsTheElementWiseMethod) {
  std::mt19937_64 rng(zel_test::TestSeed());
  struct Case {
    int kind;
    size_t n;
    double abortAfter;
  } cases[] = {{0, 1, 0},  {0, 2, 0},  {0, 7, 0},    {0, 33, 0}, {0, 64, 0},
               {1, 20, 0}, {2, 24, 0}, {0, 33, 700}, {0, 33, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " n " << c.n << " abort " << c.abortAfter);
    const std::vector<double> a = TestMatrix(c.kind, c.n, rng);
    const mv_test::TJacobiResult want = mv_test::LiteralJacobi(a, c.n, c.abortAfter);
    TMatrix m;
    m.Resize(static_cast<int32_t>(c.n), static_cast<int32_t>(c.n));
    for (size_t r = 0; r < c.n; ++r)
      for (size_t k = 0; k < c.n; ++k)
        m.SetVal(static_cast<int32_t>(k + 1), static_cast<int32_t>(r + 1), a[r * c.n + k]);
    THooks hooks;
    hooks.AbortAt = c.abortAfter;
    EXPECT_EQ(CalcEigVec(m), want.Ok);
    EXPECT_EQ(ProcStat.load(), want.Steps);
    int bad = 0;
    for (size_t j = 0; j < c.n; ++j) {
      const auto J = static_cast<int32_t>(j + 1);
      bad += !SameBits(GetEigenResult(J, 0), want.Values[j]);
      for (size_t k = 0; k < c.n; ++k) {
        const auto K = static_cast<int32_t>(k + 1);
        bad += !SameBits(GetEigenResult(J, K), want.Vectors[k * c.n + j]);
        // above the diagonal: as the method left it; elsewhere: the input
        bad += !SameBits(m(K, J), k > j ? want.Upper[j * c.n + k] : a[j * c.n + k]);
      }
    }
    EXPECT_EQ(bad, 0);
  }
}

// Without room for its work storage: "CalcEigVec: not enough memory", with
// the store and the matrix as they were.
TEST(CalcEigVec, OutOfMemoryKeepsTheStore) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
#else
  auto child = [] {
    TMatrix small, m;
    SetColumns(small, {{2, 1}, {1, 2}});
    CalcEigVec(small);
    m.Resize(3000, 1);  // n = 3000: 72 MB of work matrix, 72 MB of eigenvectors
    m.SetVal(2, 1, 5);
    const rlim_t room = zel_test::AddressSpaceInUse() + (100u << 20);
    rlimit lim{room, room};
    setrlimit(RLIMIT_AS, &lim);
    try {
      CalcEigVec(m);
    } catch (const EZELMath2Error& e) {
      const bool ok = std::string(e.what()) == "CalcEigVec: not enough memory" && GetEigenSize() == 2 &&
                      GetEigenResult(2, 0) == 3 && m(2, 1) == 5;
      std::exit(ok ? 0 : 2);
    }
    std::exit(1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
#endif
}

// ---- CalcPrincComp ------------------------------------------------------------------

// Raw cross products of x = (1, 1, 0) and y = (1, 0, 1) over m - 1 = 2:
// ((1, 0.5), (0.5, 1)), eigenvalues 0.5 and 1.5 in the Jacobi order. As
// shares, sorted: 0.75 with (1, 1)/sqrt 2, then 0.25 with (1, -1)/sqrt 2.
TEST(CalcPrincComp, SharesSortedLargestFirst) {
  TMatrix data;
  SetColumns(data, {{1, 1, 0}, {1, 0, 1}});
  const double h = std::sqrt(0.5);
  for (const bool normalize : {true, false}) {
    SCOPED_TRACE(normalize);
    const double scale = normalize ? 2 : 1;
    EXPECT_TRUE(normalize ? CalcPrincComp(data, 0, 0, 0, 0, 0) : CalcPrincComp(data, 0, 0, 0, 0, 0, false));
    EXPECT_EQ(GetEigenSize(), 2);
    EXPECT_DOUBLE_EQ(GetEigenResult(1, 0), 1.5 / scale);
    EXPECT_DOUBLE_EQ(GetEigenResult(2, 0), 0.5 / scale);
    EXPECT_DOUBLE_EQ(GetEigenResult(1, 1), h);
    EXPECT_DOUBLE_EQ(GetEigenResult(1, 2), h);
    EXPECT_DOUBLE_EQ(GetEigenResult(2, 1), h);
    EXPECT_DOUBLE_EQ(GetEigenResult(2, 2), -h);
  }
}

// Mode 4 (squared differences) of x, x + 1, x + 2 is 4/3 ((0, 1, 4), (1, 0,
// 1), (4, 1, 0)), with eigenvalues (4/3) {2 + sqrt 6, -4, 2 - sqrt 6}. Only
// the positive one is selected: it swaps places with the first value of the
// Jacobi order, and the negative ones stay where that leaves them. Progress
// is that of CalcCovar then CalcEigVec.
TEST(CalcPrincComp, OnlyPositiveEigenvaluesAreSelected) {
  TMatrix data, cov;
  SetColumns(data, {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}});
  cov.Resize(3, 3);
  double steps = 0;
  {
    THooks hooks;
    ASSERT_TRUE(CalcCovar(data, cov, 0, 0, 0, 0, 4));
    ASSERT_TRUE(CalcEigVec(cov));
    steps = ProcStat.load();
  }
  std::vector<double> want;
  for (int32_t j = 1; j <= 3; ++j) want.push_back(GetEigenResult(j, 0));
  const auto pos = std::max_element(want.begin(), want.end());
  EXPECT_NEAR(*pos, 4.0 / 3 * (2 + std::sqrt(6.0)), 1e-14);
  std::swap(want[0], *pos);
  {
    THooks hooks;
    ASSERT_TRUE(CalcPrincComp(data, 0, 0, 0, 0, 4, false));
    EXPECT_EQ(ProcStat.load(), steps);
  }
  for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(GetEigenResult(j, 0), want[static_cast<size_t>(j - 1)]);
  // Each stored vector is still an eigenvector of its value.
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t r = 1; r <= 3; ++r) {
      double s = 0;
      for (int32_t c = 1; c <= 3; ++c) s += (c == r ? 0.0 : (c - r) * (c - r) * 4.0 / 3) * GetEigenResult(j, c);
      EXPECT_NEAR(s, GetEigenResult(j, 0) * GetEigenResult(j, r), 1e-13);
    }
}

TEST(CalcPrincComp, AbortGivesFalse) {
  TMatrix data;
  SetColumns(data, {{1, 2, 3, 4}, {1, 3, 2, 6}});
  THooks hooks;
  hooks.AbortAt = 2;  // during the pass over the objects
  EXPECT_FALSE(CalcPrincComp(data, 0, 0, 0, 0, 1));
  EXPECT_EQ(ProcStat.load(), 4);
}

// ---- MahalanobisDistance ------------------------------------------------------------

TEST(MahalanobisDistance, IdentityGivesTheEuclideanDistance) {
  TVector x, y;
  TMatrix id;
  mv_test::SetVector(x, {1, 2, 3});
  mv_test::SetVector(y, {4, 6, 3});
  id.Resize(3, 3);
  id.FillDiag(1);
  EXPECT_DOUBLE_EQ(MahalanobisDistance(x, y, id), 5);
  // An asymmetric matrix enters as written: D = sum_r (sum_e d_e M(e, r)) d_r.
  TMatrix m;
  SetColumns(m, {{1, 0}, {2, 1}});  // M(2, 1) = 2
  mv_test::SetVector(x, {1, 1});
  mv_test::SetVector(y, {0, 0});
  EXPECT_DOUBLE_EQ(MahalanobisDistance(x, y, m), 2);  // (1 + 2) 1 + 1 1 = 4
}

TEST(MahalanobisDistance, Errors) {
  TVector x2, x3, y3;
  mv_test::SetVector(x2, {1, 2});
  mv_test::SetVector(x3, {1, 2, 3});
  mv_test::SetVector(y3, {0, 0, 0});
  TMatrix sq2, rect, neg;
  sq2.Resize(2, 2);
  rect.Resize(3, 2);
  SetColumns(neg, {{-20, 0, 0}, {0, 1, 0}, {0, 0, 1}});  // D = -20 + 4 + 9
  const std::string pre = "MahalanobisDistance: ";
  mv_test::ExpectError<EZELVectorError>([&] { MahalanobisDistance(x2, y3, sq2); },
                                        pre + "dimensions of vectors do not match");
  mv_test::ExpectError<EZELVectorError>([&] { MahalanobisDistance(x3, y3, rect); },
                                        pre + "inverse covariance matrix is not quadratric");
  mv_test::ExpectError<EZELVectorError>([&] { MahalanobisDistance(x3, y3, sq2); },
                                        pre + "dimension of vectors and inverse covariance matrix do not match");
  mv_test::ExpectError<EZELVectorError>([&] { MahalanobisDistance(x3, y3, neg); },
                                        pre + "the inverse covariance matrix must be symmetric and positive definite");
}

}  // namespace
