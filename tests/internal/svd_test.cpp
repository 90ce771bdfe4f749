// Singular value decomposition and least squares: the shared routines and
// their exported forms SingValDecomp and SingValEquSolve.

#include "internal/svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/matrix_cases.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using zel_test::Dense;
using zel_test::Kind;

namespace {

using Svd = zel_test::ProgressFixture;

struct Decomposition {
  bool ok = false;
  Dense u, v;
  std::vector<double> w;
};

Decomposition Decompose(const Dense& a) {
  TMatrix A, V;
  TVector w;
  zel_test::Load(A, a);
  V.Resize(static_cast<int32_t>(a.nc), static_cast<int32_t>(a.nc));
  w.Resize(std::max<int32_t>(1, static_cast<int32_t>(a.nc)));
  Decomposition d;
  d.ok = SingValDecomp(A, V, w);
  d.u = zel_test::Read(A);
  d.v = zel_test::Read(V);
  for (size_t k = 0; k < a.nc; ++k) d.w.push_back(w(static_cast<int32_t>(k + 1)));
  return d;
}

// ||A - U diag(w) V^T||_1 / (max(m, n) ||A||_1 eps), in long double.
double ResidualRatio(const Dense& a, const Decomposition& d) {
  Dense r(a.nc, a.nr);
  long double worst = 0;
  for (size_t c = 0; c < a.nc; ++c) {
    long double colSum = 0;
    for (size_t row = 0; row < a.nr; ++row) {
      long double s = a.at(c, row);
      for (size_t k = 0; k < a.nc; ++k) s -= static_cast<long double>(d.u.at(k, row)) * d.w[k] * d.v.at(k, c);
      colSum += std::fabs(s);
    }
    worst = std::max(worst, colSum);
  }
  const long double na = zel_test::Norm1(a);
  if (na == 0) return worst == 0 ? 0.0 : std::numeric_limits<double>::infinity();
  return static_cast<double>(worst / (static_cast<long double>(std::max(a.nc, a.nr)) * na * zel_test::kEps));
}

}  // namespace

TEST_F(Svd, SmallCasesByHand) {
  // 1 x 1 holding -3: U = (-1), V = (1), w = (3).
  Decomposition d = Decompose([] {
    Dense a(1, 1);
    a.at(0, 0) = -3;
    return a;
  }());
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.u.at(0, 0), -1);
  EXPECT_EQ(d.v.at(0, 0), 1);
  EXPECT_EQ(d.w[0], 3);

  // 3 columns, 2 rows: rows (3, 0, 0) and (0, 4, 0). Singular values 4, 3
  // and 0 in some order; fewer rows than columns.
  Dense a(3, 2);
  a.at(0, 0) = 3;
  a.at(1, 1) = 4;
  d = Decompose(a);
  ASSERT_TRUE(d.ok);
  std::vector<double> w = d.w;
  std::sort(w.begin(), w.end());
  EXPECT_NEAR(w[0], 0, 1e-15);
  EXPECT_NEAR(w[1], 3, 1e-15);
  EXPECT_NEAR(w[2], 4, 1e-15);
  EXPECT_LT(ResidualRatio(a, d), 30);
  EXPECT_LT(zel_test::OrthogonalityRatio(d.v), 30);
}

TEST_F(Svd, ProgressEventsAndAbort) {
  std::mt19937_64 rng(zel_test::TestSeed());
  const Dense a = zel_test::Make(Kind::Random, 4, 6, rng);
  TMatrix A, V;
  TVector w;
  zel_test::Load(A, a);
  V.Resize(4, 4);
  w.Resize(4);
  int changesA = 0, changesV = 0, changesW = 0;
  A.OnChange = [&](TObject*) { ++changesA; };
  V.OnChange = [&](TObject*) { ++changesV; };
  w.OnChange = [&](TObject*) { ++changesW; };
  ASSERT_TRUE(w.IsEmpty());
  EXPECT_TRUE(SingValDecomp(A, V, w));
  EXPECT_EQ(ProcStat.load(), 16);  // 4n
  EXPECT_EQ(feedbacks, 16);
  EXPECT_EQ(changesA, 1);
  EXPECT_EQ(changesV, 1);
  EXPECT_EQ(changesW, 1);
  EXPECT_FALSE(w.IsEmpty());

  // The abort flag set before the call: false after one step.
  ProcStat = 0;
  feedbacks = 0;
  AbortMathProc = true;
  zel_test::Load(A, a);
  EXPECT_FALSE(SingValDecomp(A, V, w));
  EXPECT_EQ(ProcStat.load(), 1);
  EXPECT_EQ(feedbacks, 1);
}

TEST_F(Svd, ResultsThatDoNotFitAreDropped) {
  // V of 2 x 3 and w of 2 elements for a 3-column matrix: what fits is
  // written, the rest of V stays, nothing else is touched.
  Dense a(3, 3);
  a.at(0, 0) = 2;
  a.at(1, 1) = 5;
  a.at(2, 2) = 7;  // diagonal: V = I, w = (2, 5, 7)
  TMatrix A, V;
  TVector w;
  zel_test::Load(A, a);
  V.Resize(2, 3);
  V.Fill(9);
  w.Resize(2);
  EXPECT_TRUE(SingValDecomp(A, V, w));
  EXPECT_EQ(w(1), 2);
  EXPECT_EQ(w(2), 5);
  EXPECT_EQ(std::fabs(V(1, 1)), 1);  // a singular vector's sign is free
  EXPECT_EQ(V(2, 1), 0);
  EXPECT_EQ(std::fabs(V(2, 2)), 1);
  EXPECT_EQ(V(1, 3), 0);
  EXPECT_EQ(V(2, 3), 0);
}

// LAPACK's acceptance ratio: residual and orthogonality below 30 for every
// size and kind, including the scales 2^+-600 whose squares leave the range
// of doubles.
TEST_F(Svd, ResidualsAndOrthogonality) {
  std::mt19937_64 rng(zel_test::TestSeed());
  const size_t sizes[] = {0, 1, 2, 3, 5, 10, 50};
  const Kind kinds[] = {Kind::Random, Kind::Hilbert, Kind::RankDeficient, Kind::WidelyScaled, Kind::Huge, Kind::Tiny};
  double worstResidual = 0, worstOrth = 0;
  for (const Kind kind : kinds)
    for (const size_t n : sizes)
      for (const size_t m : {n, n + 3, n / 2}) {  // square, tall, wide
        SCOPED_TRACE(std::string(zel_test::KindName(kind)) + " " + std::to_string(n) + " columns, " +
                     std::to_string(m) + " rows");
        const Dense a = zel_test::Make(kind, n, m, rng);
        const Decomposition d = Decompose(a);
        ASSERT_TRUE(d.ok);
        for (const double s : d.w) ASSERT_GE(s, 0);
        const double res = ResidualRatio(a, d);
        const double orthV = zel_test::OrthogonalityRatio(d.v);
        const double orthU = m >= n ? zel_test::OrthogonalityRatio(d.u) : 0.0;
        EXPECT_LT(res, 30);
        EXPECT_LT(orthV, 30);
        EXPECT_LT(orthU, 30);
        worstResidual = std::max(worstResidual, res);
        worstOrth = std::max({worstOrth, orthV, orthU});
      }
  std::cout << "worst residual ratio " << worstResidual << ", worst orthogonality ratio " << worstOrth << "\n";
}

TEST_F(Svd, NonFiniteInputFailsPromptly) {
  std::mt19937_64 rng(zel_test::TestSeed());
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Dense a = zel_test::Make(Kind::Random, 60, 60, rng);
    a.at(7, 11) = bad;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(Decompose(a).ok);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  }
}

TEST_F(Svd, SolveLineAndZeroMatrix) {
  // Rows (1, 1), (1, 2), (1, 3), b = (1, 2, 2): the least-squares line
  // 2/3 + x/2; standard-error factors sqrt(diag((X^T X)^-1)) with
  // X^T X = [[3, 6], [6, 14]], inverse [[14, -6], [-6, 3]] / 6.
  TMatrix A;
  TVector b, x, dx;
  zel_test::Dense a(2, 3);
  for (size_t r = 0; r < 3; ++r) {
    a.at(0, r) = 1;
    a.at(1, r) = static_cast<double>(r + 1);
  }
  zel_test::Load(A, a);
  b.Resize(3);
  b.SetVal(1, 1);
  b.SetVal(2, 2);
  b.SetVal(3, 2);
  x.Resize(2);
  dx.Resize(2);
  bool near = true;
  ASSERT_TRUE(Zel_internal::SvdSolve(A, b, x, &dx, near));
  EXPECT_FALSE(near);
  EXPECT_TRUE(zel_test::RelNear(x(1), 2.0 / 3, 1e-14));
  EXPECT_TRUE(zel_test::RelNear(x(2), 0.5, 1e-14));
  EXPECT_TRUE(zel_test::RelNear(dx(1), std::sqrt(7.0 / 3), 1e-14));
  EXPECT_TRUE(zel_test::RelNear(dx(2), std::sqrt(0.5), 1e-14));

  // A matrix of zeros: w all 0, nothing below 1e-14 * 0, x = dx = 0.
  A.Resize(3, 4);
  A.Fill(0);
  b.Resize(4);
  b.Fill(1);
  x.Resize(3);
  x.Fill(5);
  dx.Resize(3);
  dx.Fill(5);
  ASSERT_TRUE(Zel_internal::SvdSolve(A, b, x, &dx, near));
  EXPECT_FALSE(near);
  for (int32_t j = 1; j <= 3; ++j) {
    EXPECT_EQ(x(j), 0);
    EXPECT_EQ(dx(j), 0);
  }
}

// ---- NIST StRD linear regression ------------------------------------------------------

namespace {

struct NistSet {
  const char* name;
  enum { Poly, NoIntercept, Multi } model;
  int degree;          // polynomial degree or number of predictors
  double minDigits;    // coefficients
  double minDigitsSE;  // standard errors
};

double ParseNumber(const std::string& s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Log relative error: digits in which est agrees with cert (15 when equal).
double Digits(double est, double cert) {
  if (est == cert) return 15;
  const double rel = cert == 0 ? std::fabs(est) : std::fabs(est - cert) / std::fabs(cert);
  return std::min(15.0, -std::log10(rel));
}

}  // namespace

TEST_F(Svd, NistLinearRegression) {
  // Digits required of the coefficients and of the standard errors. Filip
  // is limited by its data: powers of x up to x^10 rounded to doubles
  // perturb a problem of condition 5e9 (equilibrated) at about 1e-8.
  const NistSet sets[] = {
      {"Norris", NistSet::Poly, 1, 13, 13},        {"Pontius", NistSet::Poly, 2, 12, 13},
      {"NoInt1", NistSet::NoIntercept, 1, 13, 13}, {"NoInt2", NistSet::NoIntercept, 1, 13, 13},
      {"Longley", NistSet::Multi, 6, 13, 12},      {"Wampler1", NistSet::Poly, 5, 12, 12},
      {"Wampler2", NistSet::Poly, 5, 12, 12},      {"Wampler3", NistSet::Poly, 5, 12, 12},
      {"Wampler4", NistSet::Poly, 5, 12, 12},      {"Wampler5", NistSet::Poly, 5, 12, 12},
      {"Filip", NistSet::Poly, 10, 7, 7},
  };
  for (const NistSet& set : sets) {
    SCOPED_TRACE(set.name);
    std::ifstream in(zel_test::DataPath(std::string("nist/") + set.name + ".dat"));
    ASSERT_TRUE(in.is_open());
    std::string line;
    std::vector<double> beta, se;
    double residualSD = 0;
    std::vector<std::vector<double>> rows;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream ls(line);
      std::vector<std::string> tok;
      for (std::string t; ls >> t;) tok.push_back(t);
      if (lineNo < 61) {
        // "B<k>  estimate  standard deviation" and "Standard Deviation  s".
        if (tok.size() >= 3 && tok[0].size() > 1 && tok[0][0] == 'B' && std::isdigit(tok[0][1])) {
          beta.push_back(ParseNumber(tok[1]));
          se.push_back(ParseNumber(tok[2]));
        } else if (tok.size() == 3 && tok[0] == "Standard" && tok[1] == "Deviation") {
          residualSD = ParseNumber(tok[2]);
        }
        continue;
      }
      std::vector<double> row;
      for (const std::string& t : tok) row.push_back(ParseNumber(t));
      if (!row.empty()) rows.push_back(row);
    }
    const size_t p = beta.size(), m = rows.size();
    ASSERT_GT(p, 0u);
    // Design matrix: intercept first (if any), then x, x^2, ... or x1..xk.
    Dense a(p, m);
    TVector b;
    b.Resize(static_cast<int32_t>(m));
    for (size_t r = 0; r < m; ++r) {
      b.SetVal(static_cast<int32_t>(r + 1), rows[r][0]);
      for (size_t j = 0; j < p; ++j) {
        double v;
        switch (set.model) {
          case NistSet::Poly: v = std::pow(rows[r][1], static_cast<double>(j)); break;
          case NistSet::NoIntercept: v = rows[r][1 + j]; break;
          default: v = j == 0 ? 1.0 : rows[r][j]; break;
        }
        a.at(j, r) = v;
      }
    }
    TMatrix A;
    TVector x, dx;
    zel_test::Load(A, a);
    x.Resize(static_cast<int32_t>(p));
    dx.Resize(static_cast<int32_t>(p));
    bool near = true;
    ASSERT_TRUE(Zel_internal::SvdSolve(A, b, x, &dx, near));
    EXPECT_FALSE(near);
    double digits = 15, digitsSE = 15;
    for (size_t j = 0; j < p; ++j) {
      digits = std::min(digits, Digits(x(static_cast<int32_t>(j + 1)), beta[j]));
      if (se[j] != 0) digitsSE = std::min(digitsSE, Digits(dx(static_cast<int32_t>(j + 1)) * residualSD, se[j]));
    }
    EXPECT_GE(digits, set.minDigits);
    EXPECT_GE(digitsSE, set.minDigitsSE);
    std::cout << set.name << ": " << digits << " digits, standard errors " << digitsSE << "\n";
  }
}
