// TMatrix: products, element-wise and scalar arithmetic, inversion, LU and
// Cholesky decompositions, determinant, norms, balancing, trace and
// differencing. The Gram product Square is in tmatrix_square.cpp.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "internal/dense.h"
#include "internal/errors.h"
#include "internal/gemm.h"
#include "internal/progress.h"
#include "internal/summation.h"
#include "internal/svd.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"
#include "zelnumkit/matrix/tmatrix.h"

namespace Zel_matrix {

namespace {

using Zel_internal::MatrixAccess;
using Zel_internal::VectorAccess;

size_t Cells(int32_t nc, int32_t nr) { return static_cast<size_t>(nc) * static_cast<size_t>(nr); }

// Resizes Res to nc x nr and lets Fill(dst) write its nc x nr elements
// (column-major, leading dimension nr); OnChange fires once at the end
// (besides Resize's own). When Res is also an operand the result is formed
// in a temporary first.
template <class F>
void StoreResult(TMatrix& Res, bool Alias, int32_t nc, int32_t nr, F&& Fill) {
  if (Alias) {
    std::vector<double> tmp;
    MatrixAccess::Guarded(Res, [&] { tmp.resize(Cells(nc, nr)); });
    Fill(tmp.data());
    Res.Resize(nc, nr);
    std::copy(tmp.begin(), tmp.end(), MatrixAccess::Data(Res));
  } else {
    Res.Resize(nc, nr);
    Fill(MatrixAccess::Data(Res));
  }
  Res.Changed();
}

// Writes n values to VecRes after sizing it (SetVecSize), OnChange once.
template <class F>
void StoreVectorResult(TVector& VecRes, int32_t n, F&& Fill) {
  std::vector<double> tmp(static_cast<size_t>(n));
  Fill(tmp.data());
  VecRes.SetVecSize(n);
  VectorAccess::Store(VecRes, tmp.data(), tmp.size());
}

}  // namespace

// ---- products --------------------------------------------------------------------------
// All three matrix products are one packed, cache-blocked product
// (Zel_internal::DGemm) on the column-major storage: with m = NrOfRows the
// storage of this matrix is the m x NrOfColumns matrix of linear algebra.

namespace {

// Res = op(A) op(B), op(X) = X or X^T; false when B or Res is null or the
// inner dimensions differ.
bool ProductInto(const TMatrix& A, bool TransA, const TMatrix* B, bool TransB, TMatrix* Res) {
  if (B == nullptr || Res == nullptr) return false;
  const auto ra = static_cast<size_t>(A.NrOfRows()), ca = static_cast<size_t>(A.NrOfColumns());
  const auto rb = static_cast<size_t>(B->NrOfRows()), cb = static_cast<size_t>(B->NrOfColumns());
  const size_t m = TransA ? ca : ra, k = TransA ? ra : ca, n = TransB ? rb : cb;
  if (k != (TransB ? cb : rb)) return false;
  StoreResult(*Res, Res == &A || Res == B, static_cast<int32_t>(n), static_cast<int32_t>(m), [&](double* c) {
    Zel_internal::DGemm(TransA, TransB, m, n, k, 1, MatrixAccess::Data(A), ra, MatrixAccess::Data(*B), rb, 0, c, m);
  });
  return true;
}

}  // namespace

bool TMatrix::Multiply(const TMatrix* MatB, TMatrix* MatRes) const {
  return ProductInto(*this, false, MatB, false, MatRes);
}

bool TMatrix::MultiplyTransposed(const TMatrix* MatB, TMatrix* MatRes) const {
  return ProductInto(*this, false, MatB, true, MatRes);
}

bool TMatrix::TransposeAndMultiply(const TMatrix* MatB, TMatrix* MatRes) const {
  return ProductInto(*this, true, MatB, false, MatRes);
}

bool TMatrix::EMult(const TMatrix* MatB, TMatrix* MatRes) const {
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNCol || FNRow != MatB->FNRow) return false;
  StoreResult(*MatRes, MatRes == this || MatRes == MatB, FNCol, FNRow, [&](double* c) {
    const double* a = Mat.data();
    const double* b = MatB->Mat.data();
    for (size_t i = 0, n = Cells(FNCol, FNRow); i < n; ++i) c[i] = a[i] * b[i];
  });
  return true;
}

// y(r) = sum_c A(c, r) x(c), column by column (every y(r) adds its terms in
// increasing c); A^T x by the pairwise dot product of each column with x.
bool TMatrix::Multiply(const TVector* VecB, TVector* VecRes) const {
  if (VecB == nullptr || VecRes == nullptr || FNCol != VecB->NrOfElem() || FNRow < 1) return false;
  MatrixAccess::Guarded(*this, [&] {
    StoreVectorResult(*VecRes, FNRow, [&](double* y) {
      Zel_internal::Gemv(
          false, 1.0,
          Zel_internal::TMatView<const double>(Mat.data(), static_cast<size_t>(FNRow), static_cast<size_t>(FNCol)),
          VecB->Data(), 0.0, y);
    });
  });
  return true;
}

bool TMatrix::TransposeAndMultiply(const TVector* VecB, TVector* VecRes) const {
  if (VecB == nullptr || VecRes == nullptr || FNRow != VecB->NrOfElem() || FNCol < 1) return false;
  MatrixAccess::Guarded(*this, [&] {
    StoreVectorResult(*VecRes, FNCol, [&](double* y) {
      Zel_internal::Gemv(
          true, 1.0,
          Zel_internal::TMatView<const double>(Mat.data(), static_cast<size_t>(FNRow), static_cast<size_t>(FNCol)),
          VecB->Data(), 0.0, y);
    });
  });
  return true;
}

// ---- element-wise and scalar arithmetic -------------------------------------------------------

bool TMatrix::Add(const TMatrix* MatB) {
  if (MatB == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  const double* b = MatB->Mat.data();
  double* a = Mat.data();
  for (size_t i = 0, n = Cells(FNCol, FNRow); i < n; ++i) a[i] += b[i];
  Changed();
  return true;
}

bool TMatrix::Subtract(const TMatrix* MatB) {
  if (MatB == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  const double* b = MatB->Mat.data();
  double* a = Mat.data();
  for (size_t i = 0, n = Cells(FNCol, FNRow); i < n; ++i) a[i] -= b[i];
  Changed();
  return true;
}

void TMatrix::SMult(double Scalar) {
  double* a = Mat.data();
  for (size_t i = 0, n = Cells(FNCol, FNRow); i < n; ++i) a[i] *= Scalar;
  Changed();
}

void TMatrix::SAdd(double Scalar) {
  double* a = Mat.data();
  for (size_t i = 0, n = Cells(FNCol, FNRow); i < n; ++i) a[i] += Scalar;
  Changed();
}

// ---- LU decomposition ---------------------------------------------------------------------

namespace {

enum class TLUStatus { Ok, ZeroRow, NotFinite, Singular, Aborted };

constexpr double kTinyPivot = 1e-100;
constexpr size_t kPanel = 64;

// Crout's LU decomposition with implicit partial pivoting (Crout 1941; the
// pivot rule of Forsythe and Moler, "Computer Solution of Linear Algebraic
// Systems", 1967: row i is weighted by s(i) = 1 / max_j |a(i, j)|, and the
// pivot of column j is the row i >= j of largest s(i) |a(i, j)|, the later
// row on ties). Row exchanges move whole rows; Perm[j] is the row exchanged
// with row j. A pivot below 1e-100 becomes 1e-100 and marks the matrix
// singular (StopAtTiny: the decomposition ends there).
//
// Arrangement: panels of 64 columns. Inside a panel, column j receives the
// updates of the panel's earlier columns (Crout's inner products, as axpys
// on contiguous columns), then the pivot search, the exchange and the
// division; after the panel, the rows of the panel to its right are solved
// with the panel's L and the trailing matrix is updated by one product
// (DGemm). Each element receives the same terms as in the column-by-column
// scheme, grouped by panel. Progress: one ProgressStep before each column.
TLUStatus CroutLU(double* a, size_t n, std::vector<size_t>& Perm, int32_t& Sign, bool Progress, bool StopAtTiny) {
  Sign = 1;
  Perm.assign(n, 0);
  std::vector<double> s(n, 0.0);
  if (Progress)
    for (size_t r = 0; r < n; ++r)
      if (Zel_internal::AbortRequested()) return TLUStatus::Aborted;
  bool finite = true;
  for (size_t c = 0; c < n; ++c) {
    const double* col = a + c * n;
    for (size_t r = 0; r < n; ++r) {
      const double x = std::fabs(col[r]);
      finite = finite && x <= std::numeric_limits<double>::max();
      s[r] = x > s[r] ? x : s[r];
    }
  }
  if (!finite) return TLUStatus::NotFinite;
  for (size_t r = 0; r < n; ++r) {
    if (s[r] == 0) return TLUStatus::ZeroRow;
    s[r] = 1 / s[r];
  }
  bool singular = false;
  for (size_t j0 = 0; j0 < n; j0 += kPanel) {
    const size_t j1 = std::min(n, j0 + kPanel);
    for (size_t j = j0; j < j1; ++j) {
      if (Progress && Zel_internal::ProgressStep()) return TLUStatus::Aborted;
      double* cj = a + j * n;
      // Rows above the diagonal within the panel: unit lower solve.
      for (size_t k = j0; k < j; ++k) {
        const double x = cj[k];
        const double* ck = a + k * n;
        for (size_t i = k + 1; i < j; ++i) cj[i] -= ck[i] * x;
      }
      // Rows from the diagonal down: the panel's earlier columns.
      for (size_t k = j0; k < j; ++k) {
        const double x = cj[k];
        const double* ck = a + k * n;
        for (size_t i = j; i < n; ++i) cj[i] -= ck[i] * x;
      }
      size_t p = j;
      double big = 0;
      for (size_t i = j; i < n; ++i) {
        const double d = s[i] * std::fabs(cj[i]);
        if (d >= big) {
          big = d;
          p = i;
        }
      }
      if (p != j) {
        for (size_t c = 0; c < n; ++c) std::swap(a[c * n + p], a[c * n + j]);
        Sign = -Sign;
        s[p] = s[j];
      }
      Perm[j] = p;
      if (std::fabs(cj[j]) < kTinyPivot) {
        if (StopAtTiny) return TLUStatus::Singular;
        cj[j] = kTinyPivot;
        singular = true;
      }
      const double piv = cj[j];
      for (size_t i = j + 1; i < n; ++i) cj[i] /= piv;
    }
    if (j1 < n) {
      // U12 = L11^-1 A12, then A22 -= L21 U12.
      for (size_t c = j1; c < n; ++c) {
        double* cc = a + c * n;
        for (size_t k = j0; k < j1; ++k) {
          const double x = cc[k];
          const double* ck = a + k * n;
          for (size_t i = k + 1; i < j1; ++i) cc[i] -= ck[i] * x;
        }
      }
      Zel_internal::DGemm(false, false, n - j1, n - j1, j1 - j0, -1, a + j1 + j0 * n, n, a + j0 + j1 * n, n, 1,
                          a + j1 + j1 * n, n);
    }
  }
  return singular ? TLUStatus::Singular : TLUStatus::Ok;
}

}  // namespace

// Inverse from the LU factors: A^-1 = U^-1 L^-1 P. W = U^-1 L^-1 is formed
// in blocks of 64 identity columns (column q of L^-1 is zero above row q, so
// the forward solve of a block starts at its first column), and column
// idx(q) of the inverse, idx the row order that P produces, is column q of
// W. One ProgressStep before each of the n identity columns.
bool TMatrix::Invert() {
  if (FNCol != FNRow || FNCol == 0) return false;
  const auto n = static_cast<size_t>(FNCol);
  std::vector<double> lu, w;
  std::vector<size_t> perm;
  MatrixAccess::Guarded(*this, [&] {
    lu.assign(Mat.begin(), Mat.begin() + static_cast<std::ptrdiff_t>(n * n));
    w.resize(n * n);
    perm.reserve(n);
  });
  int32_t sign = 1;
  const TLUStatus st = CroutLU(lu.data(), n, perm, sign, true, false);
  if (st == TLUStatus::Singular) std::copy(lu.begin(), lu.end(), Mat.begin());
  if (st != TLUStatus::Ok) {
    Changed();
    return false;
  }
  for (size_t q0 = 0; q0 < n; q0 += kPanel) {
    const size_t q1 = std::min(n, q0 + kPanel);
    for (size_t q = q0; q < q1; ++q)
      if (Zel_internal::ProgressStep()) {
        Changed();
        return false;
      }
    double* wb = w.data() + q0 * n;
    std::fill(wb, wb + (q1 - q0) * n, 0.0);
    for (size_t q = q0; q < q1; ++q) wb[(q - q0) * n + q] = 1;
    Zel_internal::DTrsmLowerUnit(n, q1 - q0, lu.data(), n, wb, n, q0);
    Zel_internal::DTrsmUpper(n, q1 - q0, lu.data(), n, wb, n);
  }
  std::vector<size_t> idx(n);
  std::iota(idx.begin(), idx.end(), size_t{0});
  for (size_t j = 0; j < n; ++j) std::swap(idx[j], idx[perm[j]]);
  for (size_t q = 0; q < n; ++q) std::copy_n(w.data() + q * n, n, Mat.data() + idx[q] * n);
  Changed();
  return true;
}

bool TMatrix::LUdecomposition(TMatrix* MatL, TMatrix* MatU, int32_t& NumPerm) const {
  if (MatL == nullptr || MatU == nullptr || FNCol != FNRow) return false;
  const auto n = static_cast<size_t>(FNCol);
  std::vector<double> lu;
  std::vector<size_t> perm;
  MatrixAccess::Guarded(*this, [&] { lu.assign(Mat.begin(), Mat.begin() + static_cast<std::ptrdiff_t>(n * n)); });
  int32_t sign = 1;
  const TLUStatus st = CroutLU(lu.data(), n, perm, sign, false, true);
  NumPerm = sign;
  MatL->Resize(FNCol, FNCol);
  MatU->Resize(FNCol, FNCol);
  double* l = MatrixAccess::Data(*MatL);
  double* u = MatrixAccess::Data(*MatU);
  std::fill_n(l, n * n, 0.0);
  if (st == TLUStatus::Ok) {
    for (size_t c = 0; c < n; ++c)
      for (size_t r = 0; r < n; ++r) {
        const double x = lu[c * n + r];
        if (r > c) {
          l[c * n + r] = x;
          u[c * n + r] = 0;
        } else {
          u[c * n + r] = x;
        }
      }
    for (size_t i = 0; i < n; ++i) l[i * n + i] = 1;
  }
  MatL->Changed();
  MatU->Changed();
  return st == TLUStatus::Ok;
}

double TMatrix::Determinant() const {
  if (FNCol != FNRow) return 0;
  const auto n = static_cast<size_t>(FNCol);
  std::vector<double> lu;
  std::vector<size_t> perm;
  MatrixAccess::Guarded(*this, [&] { lu.assign(Mat.begin(), Mat.begin() + static_cast<std::ptrdiff_t>(n * n)); });
  int32_t sign = 1;
  if (CroutLU(lu.data(), n, perm, sign, false, true) != TLUStatus::Ok) return 0;
  double d = sign;
  for (size_t i = 0; i < n; ++i) d *= lu[i * n + i];
  return d;
}

// ---- Cholesky ---------------------------------------------------------------------------------

// Cholesky-Crout: for i = 1..n, j = i..n, sum = a(j, i) - sum_{k<i} L(i, k)
// L(j, k), the diagonal d(i) = sqrt(sum) (sum <= 0 or NaN: failure, the loop
// goes on), L(j, i) = sum / d(i) below it. L(p, q), p > q, lives transposed
// in row q, column p of this matrix, i.e. in the first rows of column p.
// Blocked by 64 values of i: the part of every inner product over the
// earlier blocks (k below the block) is one product of those columns,
// sum_k L(i, k) L(j, k) = (R^T R)(i, j) with R the stored upper part
// (DGemm); the rest runs down contiguous column segments.
bool TMatrix::CholeskyDecomp(TMatrix* MatL) {
  if (MatL == nullptr || FNCol != FNRow) return false;
  const auto n = static_cast<size_t>(FNCol);
  constexpr size_t kB = 64;
  std::vector<double> d, W;
  MatrixAccess::Guarded(*this, [&] {
    d.assign(n, 0.0);
    W.resize(kB * n);
  });
  double* a = Mat.data();
  bool ok = true;
  for (size_t i0 = 0; i0 < n; i0 += kB) {
    const size_t i1 = std::min(n, i0 + kB), bw = i1 - i0, cols = n - i0;
    // W(i - i0, j - i0) = sum_{k < i0} L(i, k) L(j, k), i in the block, j >= i0.
    Zel_internal::DGemm(true, false, bw, cols, i0, 1, a + i0 * n, n, a + i0 * n, n, 0, W.data(), bw);
    for (size_t i = i0; i < i1; ++i) {
      const double* li = a + i * n;  // L(i, k) for k < i
      for (size_t j = i; j < n; ++j) {
        const double* lj = a + j * n;                             // L(j, k) for k < i
        double sum = a[i * n + j] - W[(i - i0) + (j - i0) * bw];  // a(j, i): row j of column i
        for (size_t k = i0; k < i; ++k) sum -= li[k] * lj[k];
        if (i == j) {
          ok = ok && sum > 0;
          d[i] = sum > 0 ? std::sqrt(sum) : 0.0;
        } else {
          a[j * n + i] = sum / d[i];  // L(j, i) in row i, column j
        }
      }
    }
  }
  MatL->Resize(FNCol, FNCol);
  double* l = MatrixAccess::Data(*MatL);
  for (size_t c = 0; c < n; ++c)
    for (size_t r = 0; r < n; ++r) l[c * n + r] = r > c ? a[r * n + c] : r == c ? d[c] : 0.0;
  MatL->Changed();
  return ok;
}

// ---- norms, balance, trace, differences ----------------------------------------------------

double TMatrix::Norm(TNormType nt) const {
  const auto nc = static_cast<size_t>(FNCol);
  const auto nr = static_cast<size_t>(FNRow);
  const double* a = Mat.data();
  switch (nt) {
    case ntColwise: {
      double best = 0;
      for (size_t c = 0; c < nc; ++c) {
        double s = 0;
        for (size_t r = 0; r < nr; ++r) s += std::fabs(a[c * nr + r]);
        best = std::max(best, s);
      }
      return best;
    }
    case ntRowwise: {
      std::vector<double> sums;
      MatrixAccess::Guarded(*this, [&] { sums.assign(nr, 0.0); });
      for (size_t c = 0; c < nc; ++c)
        for (size_t r = 0; r < nr; ++r) sums[r] += std::fabs(a[c * nr + r]);
      double best = 0;
      for (const double s : sums) best = std::max(best, s);
      return best;
    }
    case ntFrobenius: return Zel_internal::NormOf(nc * nr, [a](size_t i) { return a[i]; });
    case ntSpectral: {
      std::vector<double> u, v, w;
      MatrixAccess::Guarded(*this, [&] {
        u.assign(a, a + nc * nr);
        v.resize(nc * nc);
        w.resize(nc);
      });
      if (Zel_internal::SvdOnBuffers(u.data(), nr, nr, nc, v.data(), w.data()) != Zel_internal::TSvdStatus::Ok)
        throw EZELMatrixError("near singular covariance matrix");
      double best = 0;
      for (const double s : w) best = std::max(best, s);
      return best;
    }
  }
  return 0;
}

// Balancing (Parlett and Reinsch, "Balancing a matrix for calculation of
// eigenvalues and eigenvectors", Numer. Math. 13 (1969) 293-304, with the
// exact factor sqrt(R / C) in place of a power of the radix): the factor
// minimises R / f + C f, so the off-diagonal sum shrinks with every step and
// the sweeps end. An index with R = 0 or C = 0 would need f = 0 or infinity
// (a triangular matrix): it is left alone. At most 10000 sweeps.
bool TMatrix::Balance() {
  if (FNCol != FNRow) return false;
  const auto n = static_cast<size_t>(FNCol);
  double* a = Mat.data();
  for (int sweep = 0; sweep < 10000; ++sweep) {
    double largest = 0;
    for (size_t i = 0; i < n; ++i) {
      double R = 0, C = 0;
      const double* ci = a + i * n;
      for (size_t j = 0; j < n; ++j)
        if (j != i) {
          R += std::fabs(a[j * n + i]);
          C += std::fabs(ci[j]);
        }
      if (!(C != 0 && R != 0)) continue;
      const double f = std::sqrt(R / C);
      if (!std::isfinite(f)) continue;
      double* col = a + i * n;
      for (size_t j = 0; j < n; ++j)
        if (j != i) {
          a[j * n + i] /= f;
          col[j] *= f;
        }
      largest = std::max(largest, f);
    }
    if (largest < 1.05) break;
  }
  return true;
}

double TMatrix::Trace() const {
  if (FNCol != FNRow) return 0;
  const auto n = static_cast<size_t>(FNCol);
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += Mat[i * n + i];
  return s;
}

void TMatrix::Diff(int32_t Order) {
  if (Order < 1 || Order > 10 || Order >= FNRow) return;
  const auto nr = static_cast<size_t>(FNRow);
  for (size_t c = 0; c < static_cast<size_t>(FNCol); ++c) {
    double* x = Mat.data() + c * nr;
    for (int32_t k = 1; k <= Order; ++k)
      for (size_t r = 0; r + static_cast<size_t>(k) < nr; ++r) x[r] = x[r + 1] - x[r];
  }
  Resize(FNCol, FNRow - Order);
}

}  // namespace Zel_matrix
