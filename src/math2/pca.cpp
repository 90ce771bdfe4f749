// Principal components (CalcPrincComp) and the Mahalanobis distance.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "internal/dense.h"
#include "internal/errors.h"
#include "internal/progress.h"
#include "math2/multivariate_common.h"
#include "zelnumkit/vector/errors.h"

namespace Zel_math2 {

namespace {

constexpr size_t kMaxJacobiSize = 10000;

// Shares of the absolute eigenvalue sum, then the selection sort of the
// store, largest first: place i swaps with the first largest eigenvalue
// above 0 among i..n-1 (the running maximum starts at 0, so eigenvalues
// <= 0 are never selected), and the eigenvectors swap along.
void NormalizeAndSort(bool Normalize) {
  std::vector<double>& lambda = mv::StoreValues();
  std::vector<double>& vec = mv::StoreVectors();
  const size_t n = lambda.size();
  if (Normalize) {
    double sum = 0;
    for (double l : lambda) sum += std::fabs(l);
    if (sum != 0)
      for (double& l : lambda) l /= sum;
  }
  for (size_t i = 0; i < n; ++i) {
    double best = 0;
    size_t ix = i;
    for (size_t j = i; j < n; ++j)
      if (lambda[j] > best) {
        best = lambda[j];
        ix = j;
      }
    if (ix == i) continue;
    std::swap(lambda[i], lambda[ix]);
    for (size_t k = 0; k < n; ++k) std::swap(vec[k * n + i], vec[k * n + ix]);
  }
}

}  // namespace

bool CalcPrincComp(const TMatrix& InMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t Mode,
                   bool Normalize) {
  Zel_internal::ClearAbort();
  const mv::TDataBlock b = mv::ResolveBlock(InMat, LowCol, HighCol, LowRow, HighRow);
  const size_t p = b.P > 0 ? static_cast<size_t>(b.P) : 0;
  std::unique_ptr<mv::TJacobiMatrix> temp;
  mv::Guarded("CalcPrincComp", [&] { temp = std::make_unique<mv::TJacobiMatrix>(p); });
  mv::CovarInto(InMat, b, Mode, temp->View(), "CalcPrincComp");
  if (Zel_internal::AbortRequested() || p > kMaxJacobiSize) return false;
  const bool ok = mv::JacobiIntoStore(*temp);
  temp.reset();
  if (ok) NormalizeAndSort(Normalize);
  return ok;
}

bool CalcPrincComp(const TMatrix& InMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                   int32_t Mode) {
  return CalcPrincComp(InMat, LowCol, HighCol, LowRow, HighRow, Mode, true);
}

// D = sum_r (sum_e (x_e - y_e) M(e, r)) (x_r - y_r): with delta = x - y and
// M's storage read as the matrix A(r, e) = M(e, r), w = A delta (summed over
// e in increasing order) and D = w . delta.
double MahalanobisDistance(const TVector& x, const TVector& y, const TMatrix& InvCovMat) {
  using Zel_vector::EZELVectorError;
  const int32_t n = x.NrOfElem();
  if (n != y.NrOfElem()) throw EZELVectorError("MahalanobisDistance: dimensions of vectors do not match");
  if (InvCovMat.NrOfColumns() != InvCovMat.NrOfRows())
    throw EZELVectorError("MahalanobisDistance: inverse covariance matrix is not quadratric");
  if (n != InvCovMat.NrOfColumns())
    throw EZELVectorError("MahalanobisDistance: dimension of vectors and inverse covariance matrix do not match");
  const size_t un = static_cast<size_t>(n);
  std::vector<double> delta, w;
  Zel_internal::GuardAlloc<EZELVectorError>("MahalanobisDistance: not enough memory on heap", [&] {
    delta.resize(un);
    w.resize(un);
  });
  for (size_t i = 0; i < un; ++i) delta[i] = x.Data()[i] - y.Data()[i];
  Zel_internal::Gemv(false, 1.0, Zel_internal::TMatView<const double>(InvCovMat.Data(), un, un), delta.data(), 0.0,
                     w.data());
  double D = 0;
  for (size_t r = 0; r < un; ++r) D += w[r] * delta[r];
  if (D < 0)
    throw EZELVectorError("MahalanobisDistance: the inverse covariance matrix must be symmetric and positive definite");
  return std::sqrt(D);
}

}  // namespace Zel_math2
