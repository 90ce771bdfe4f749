// Covariance modes, eigenvalues, principal components, pseudo-inverse and
// Mahalanobis distance against R: the values in
// tests/data/multivariate_reference.txt come from R's cov, cor, eigen,
// prcomp, solve, mahalanobis and MASS::ginv (see
// tests/data/multivariate_reference.R). The Jacobi results are also
// checked by their residual and orthogonality.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "multivariate_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using mv_test::TRef;

namespace {

const TRef& R(const std::string& name) { return mv_test::Ref("multivariate_reference.txt", name); }

// max |a(r, c) - ref(r, c)| / max |ref|, over ref's rows and columns; a(r, c)
// 0-based.
double MaxRelError(const TRef& ref, const std::function<double(size_t, size_t)>& a) {
  double err = 0, scale = 0;
  for (size_t c = 0; c < ref.Cols; ++c)
    for (size_t r = 0; r < ref.Rows; ++r) {
      err = std::max(err, std::fabs(a(r, c) - ref(r, c)));
      scale = std::max(scale, std::fabs(ref(r, c)));
    }
  return scale == 0 ? err : err / scale;
}

double MaxRelError(const TRef& ref, const TMatrix& m) {
  return MaxRelError(ref,
                     [&m](size_t r, size_t c) { return m(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1)); });
}

TEST(CovarianceVersusR, AllModes) {
  TMatrix X, cov;
  R("X").To(X);
  cov.Resize(5, 5);
  for (int32_t mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(CalcCovar(X, cov, 0, 0, 0, 0, mode));
    EXPECT_LE(MaxRelError(R("cov" + std::to_string(mode)), cov), 1e-14);
  }
}

TEST(CovarianceVersusR, BlockAndLargeMean) {
  TMatrix X, S, cov;
  R("X").To(X);
  R("shifted").To(S);
  cov.Resize(5, 5);
  ASSERT_TRUE(CalcCovar(X, cov, 2, 4, 3, 12, 1));
  EXPECT_LE(MaxRelError(R("blockcov"), cov), 1e-14);
  ASSERT_TRUE(CalcCovar(X, cov, 2, 4, 3, 12, 2));
  EXPECT_LE(MaxRelError(R("blockcor"), cov), 1e-14);
  // X + 1e9: the centred sums keep the digits the data hold.
  ASSERT_TRUE(CalcCovar(S, cov, 0, 0, 0, 0, 1));
  EXPECT_LE(MaxRelError(R("shiftedcov"), cov), 1e-14);
  ASSERT_TRUE(CalcCovar(S, cov, 0, 0, 0, 0, 2));
  EXPECT_LE(MaxRelError(R("shiftedcor"), cov), 1e-14);
}

// The eigenvalues in the store, largest first.
std::vector<double> SortedEigenvalues() {
  std::vector<double> v;
  for (int32_t j = 1; j <= GetEigenSize(); ++j) v.push_back(GetEigenResult(j, 0));
  std::sort(v.begin(), v.end(), std::greater<>());
  return v;
}

// ||A V - V Lambda||_1 / (n eps ||A||_1) for the store's result on the
// symmetric matrix a (column-major n x n), and max |V^T V - I| / (n eps).
void CheckDecomposition(const std::vector<double>& a, size_t n, double& residual, double& orthogonality) {
  long double worst = 0, anorm = 0, orth = 0;
  for (size_t j = 0; j < n; ++j) {
    long double col = 0, acol = 0;
    for (size_t r = 0; r < n; ++r) {
      long double s =
          -static_cast<long double>(GetEigenResult(int32_t(j + 1), 0)) * GetEigenResult(int32_t(j + 1), int32_t(r + 1));
      for (size_t k = 0; k < n; ++k)
        s += static_cast<long double>(a[k * n + r]) * GetEigenResult(int32_t(j + 1), int32_t(k + 1));
      col += std::fabs(s);
      acol += std::fabs(a[j * n + r]);
    }
    worst = std::max(worst, col);
    anorm = std::max(anorm, acol);
    for (size_t i = 0; i < n; ++i) {
      long double s = i == j ? -1.0L : 0.0L;
      for (size_t k = 0; k < n; ++k)
        s += static_cast<long double>(GetEigenResult(int32_t(i + 1), int32_t(k + 1))) *
             GetEigenResult(int32_t(j + 1), int32_t(k + 1));
      orth = std::max(orth, std::fabs(s));
    }
  }
  const long double ne = static_cast<long double>(n) * 0x1p-52L;
  residual = static_cast<double>(worst / (ne * anorm));
  orthogonality = static_cast<double>(orth / ne);
}

TEST(EigenvectorsVersusR, EigenvaluesAndResidual) {
  for (const char* name : {"cov1", "S30"}) {
    SCOPED_TRACE(name);
    const TRef& a = R(name);
    TMatrix m;
    a.To(m);
    ASSERT_TRUE(CalcEigVec(m));
    const TRef& want = R(std::string(name) == "cov1" ? "eigvals" : "eig30");
    const std::vector<double> got = SortedEigenvalues();
    ASSERT_EQ(got.size(), want.Rows);
    double err = 0;
    for (size_t j = 0; j < got.size(); ++j) err = std::max(err, std::fabs(got[j] - want(j, 0)));
    EXPECT_LE(err / want(0, 0), 1e-14);
    double res = 0, orth = 0;
    CheckDecomposition(a.V, a.Rows, res, orth);
    EXPECT_LE(res, 30);
    EXPECT_LE(orth, 30);
  }
}

// Random symmetric matrices of several sizes and kinds (uniform, a tiny
// element scale, eigenvalues spread over 12 decades): residual and
// orthogonality within 30 n eps.
TEST(EigenvectorsVersusR, ResidualOfRandomMatrices) {
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-1, 1);
  for (const size_t n : {3u, 17u, 90u}) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind);
      std::vector<double> a(n * n);
      for (size_t r = 0; r < n; ++r)
        for (size_t c = r; c < n; ++c) {
          double x = u(rng);
          if (kind == 1) x = std::ldexp(x, -700);
          if (kind == 2) x *= std::pow(10.0, -6.0 * static_cast<double>(r + c) / static_cast<double>(n));
          a[r * n + c] = a[c * n + r] = x;
        }
      TMatrix m;
      m.Resize(static_cast<int32_t>(n), static_cast<int32_t>(n));
      for (size_t c = 0; c < n; ++c)
        for (size_t r = 0; r < n; ++r) m.SetVal(int32_t(c + 1), int32_t(r + 1), a[c * n + r]);
      ASSERT_TRUE(CalcEigVec(m));
      double res = 0, orth = 0;
      CheckDecomposition(a, n, res, orth);
      EXPECT_LE(res, 30);
      EXPECT_LE(orth, 30);
    }
  }
}

// Principal components of the covariance (mode 1) and of the correlation
// matrix (mode 2): variances as prcomp's sdev^2, eigenvectors as its
// rotation up to the sign of each.
TEST(PrincipalComponentsVersusR, VariancesAndRotation) {
  TMatrix X;
  R("X").To(X);
  for (const int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(CalcPrincComp(X, 0, 0, 0, 0, mode, false));
    const TRef& var = R(mode == 1 ? "pcvar" : "pcvars");
    const TRef& rot = R(mode == 1 ? "pcrot" : "pcrots");
    ASSERT_EQ(GetEigenSize(), 5);
    EXPECT_LE(MaxRelError(var, [](size_t r, size_t) { return GetEigenResult(int32_t(r + 1), 0); }), 1e-14);
    EXPECT_LE(MaxRelError(rot,
                          [&rot](size_t r, size_t c) {
                            const double v = GetEigenResult(int32_t(c + 1), int32_t(r + 1));
                            // the sign of R's largest component of the column
                            size_t big = 0;
                            for (size_t k = 1; k < rot.Rows; ++k)
                              if (std::fabs(rot(k, c)) > std::fabs(rot(big, c))) big = k;
                            const double mine = GetEigenResult(int32_t(c + 1), int32_t(big + 1));
                            return (mine < 0) == (rot(big, c) < 0) ? v : -v;
                          }),
              1e-13);
    // With Normalize the variances become shares of their sum.
    ASSERT_TRUE(CalcPrincComp(X, 0, 0, 0, 0, mode));
    double total = 0;
    for (size_t j = 0; j < 5; ++j) total += var(j, 0);
    EXPECT_TRUE(zel_test::RelNear(GetEigenResult(1, 0), var(0, 0) / total, 1e-14));
  }
}

TEST(MahalanobisVersusR, Distance) {
  TVector x, y;
  TMatrix inv;
  mv_test::SetVector(x, R("mahax").V);
  mv_test::SetVector(y, R("mahay").V);
  R("mahainv").To(inv);
  EXPECT_TRUE(zel_test::RelNear(MahalanobisDistance(x, y, inv), R("maha").V[0], 1e-14));
}

}  // namespace
