#pragma once
// Dense linear algebra on column-major storage, shared by the matrix
// containers, the array functions and the decompositions built on them: a
// matrix view with a leading dimension and the building blocks Dot, Axpy,
// Gemv, Gemm and Transpose.
//
// Indices here are 0-based and (row, column), as in BLAS; the containers'
// own (column, row) 1-based addressing stays in the containers. Elements are
// doubles or 32-bit integers; integer sums and products wrap modulo 2^32
// (src/internal/wrap_arith.h), so their order never changes a result.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "internal/gemm.h"
#include "internal/summation.h"
#include "internal/wrap_arith.h"

namespace Zel_internal {

/// A column-major matrix view: element (i, j), row i and column j counted
/// from 0, at Data[i + j * Ld]. Ld >= Rows (Ld may be 0 for an empty view).
/// The view neither owns nor checks anything.
template <class T>
struct TMatView {
  T* Data = nullptr;
  size_t Rows = 0;
  size_t Cols = 0;
  size_t Ld = 0;

  constexpr TMatView() noexcept = default;
  constexpr TMatView(T* p, size_t rows, size_t cols, size_t ld) noexcept : Data(p), Rows(rows), Cols(cols), Ld(ld) {}
  /// A view of contiguous columns (Ld = rows).
  constexpr TMatView(T* p, size_t rows, size_t cols) noexcept : TMatView(p, rows, cols, rows) {}
  /// A read-only view of a writable one.
  template <class U>
  requires(std::is_same_v<const U, T> && !std::is_same_v<U, T>) constexpr TMatView(const TMatView<U>& v) noexcept
      : TMatView(v.Data, v.Rows, v.Cols, v.Ld) {}

  T* Col(size_t j) const noexcept { return Data + j * Ld; }
  T& operator()(size_t i, size_t j) const noexcept { return Data[i + j * Ld]; }
  /// The r x c block whose first element is (i, j).
  TMatView Block(size_t i, size_t j, size_t r, size_t c) const noexcept { return {Data + i + j * Ld, r, c, Ld}; }
  bool Empty() const noexcept { return Rows == 0 || Cols == 0; }
};

// ---- level 1 -----------------------------------------------------------------------

/// sum x[i] y[i], i = 0..n-1, by pairwise summation (summation.h): the
/// rounding error grows with log n.
inline double Dot(const double* x, const double* y, size_t n) {
  return PairwiseSums2<1>(x, y, n, [](double a, double b) { return std::array<double, 1>{a * b}; })[0];
}

/// sum x[i] y[i] modulo 2^32.
inline int32_t Dot(const int32_t* x, const int32_t* y, size_t n) {
  uint32_t s = 0;
  for (size_t i = 0; i < n; ++i) s += static_cast<uint32_t>(x[i]) * static_cast<uint32_t>(y[i]);
  return static_cast<int32_t>(s);
}

/// y[i] = y[i] + a x[i], i = 0..n-1 (integers wrap).
template <class T>
void Axpy(size_t n, T a, const T* x, T* y) {
  for (size_t i = 0; i < n; ++i) y[i] = WrapAdd(y[i], WrapMul(a, x[i]));
}

/// Column-wise copy of Src into Dst (same shape, no overlap).
template <class T>
void CopyMat(TMatView<const T> Src, TMatView<T> Dst) {
  if (Src.Empty()) return;
  for (size_t j = 0; j < Src.Cols; ++j) std::memcpy(Dst.Col(j), Src.Col(j), Src.Rows * sizeof(T));
}

// ---- level 2 ------------------------------------------------------------------------

/// y = alpha op(A) x + beta y with op(A) = A (TransA false; x has A.Cols
/// and y A.Rows elements) or A^T (TransA true; x has A.Rows and y A.Cols
/// elements). y is not read when beta is 0. Without transposition y is
/// accumulated column by column (Axpy with alpha x[j], j ascending); with it
/// every y[j] is alpha times the pairwise Dot of column j and x.
template <class T>
void Gemv(bool TransA, T alpha, TMatView<const T> A, const T* x, T beta, T* y) {
  const size_t ny = TransA ? A.Cols : A.Rows;
  if (TransA) {
    for (size_t j = 0; j < ny; ++j) {
      const T d = WrapMul(alpha, Dot(A.Col(j), x, A.Rows));
      y[j] = beta == T(0) ? d : WrapAdd(WrapMul(beta, y[j]), d);
    }
    return;
  }
  if (beta == T(0))
    std::fill_n(y, ny, T(0));
  else if (beta != T(1))
    for (size_t i = 0; i < ny; ++i) y[i] = WrapMul(beta, y[i]);
  for (size_t j = 0; j < A.Cols; ++j) Axpy(ny, WrapMul(alpha, x[j]), A.Col(j), y);
}

// ---- level 3 ------------------------------------------------------------------------

namespace dense_detail {

// Register block of the micro-kernel and cache blocks of the packed panels
// (Goto and van de Geijn, "Anatomy of high-performance matrix
// multiplication", ACM TOMS 34(3), 2008): a kKC x kNR panel of B stays in
// L1, a kMC x kKC block of A in L2.
inline constexpr size_t kMR = 4, kNR = 4, kKC = 256, kMC = 128, kNC = 2048;

// The arithmetic type of element type T: integers are multiplied and added
// as unsigned 32-bit values, which wrap.
template <class T>
using ArithT = std::conditional_t<std::is_same_v<T, int32_t>, uint32_t, T>;

// Packs op(X)(i0.., p0..) (Trans: op(X) = X^T) of m x k into micro-panels
// of R rows: panel r holds rows r R.. for p = 0..k-1, R values per p; rows
// beyond m are 0. The A panels are Pack<kMR>(TransA, A, ...); the B panels,
// micro-panels of kNR columns of op(B), are the row panels of op(B)^T,
// Pack<kNR>(!TransB, B, ...).
template <size_t R, class U, class XV>
void Pack(bool Trans, const XV& X, size_t i0, size_t m, size_t p0, size_t k, U* buf) {
  for (size_t ir = 0; ir < m; ir += R, buf += R * k) {
    const size_t mr = std::min(R, m - ir);
    if (!Trans) {
      for (size_t p = 0; p < k; ++p) {
        const auto* x = X.Col(p0 + p) + i0 + ir;
        U* d = buf + p * R;
        for (size_t i = 0; i < mr; ++i) d[i] = static_cast<U>(x[i]);
        for (size_t i = mr; i < R; ++i) d[i] = U(0);
      }
    } else {
      for (size_t i = 0; i < R; ++i) {
        if (i < mr) {
          const auto* x = X.Col(i0 + ir + i) + p0;
          for (size_t p = 0; p < k; ++p) buf[p * R + i] = static_cast<U>(x[p]);
        } else {
          for (size_t p = 0; p < k; ++p) buf[p * R + i] = U(0);
        }
      }
    }
  }
}

// The mr x nr block whose column j starts at c[j] += alpha (a panel)
// (b panel) over kc products. With Direct (alpha = 1) the products are
// added to the elements one by one in p order; otherwise their sum is
// scaled and added.
template <class T, class U>
void MicroKernel(size_t kc, const U* a, const U* b, T* const* c, size_t mr, size_t nr, bool Direct, U alpha) {
  U acc[kNR][kMR] = {};
  if (Direct)
    for (size_t j = 0; j < nr; ++j)
      for (size_t i = 0; i < mr; ++i) acc[j][i] = static_cast<U>(c[j][i]);
  for (size_t p = 0; p < kc; ++p, a += kMR, b += kNR)
    for (size_t j = 0; j < kNR; ++j) {
      const U bj = b[j];
      for (size_t i = 0; i < kMR; ++i) acc[j][i] += a[i] * bj;
    }
  for (size_t j = 0; j < nr; ++j)
    for (size_t i = 0; i < mr; ++i)
      c[j][i] = static_cast<T>(Direct ? acc[j][i] : static_cast<U>(c[j][i]) + alpha * acc[j][i]);
}

// Views with a leading dimension (TMatView) go to DGemm as they are; other
// views (nested arrays) are copied into one column-major buffer first.
template <class V>
concept StridedView = requires(const V& v) {
  v.Data;
  v.Ld;
};

template <class V>
const double* ColumnMajor(const V& v, std::vector<double>& buf, size_t& ld) {
  if constexpr (StridedView<V>) {
    ld = v.Ld;
    return v.Data;
  } else {
    buf.resize(v.Rows * v.Cols);
    for (size_t j = 0; j < v.Cols; ++j) std::copy_n(v.Col(j), v.Rows, buf.data() + j * v.Rows);
    ld = v.Rows;
    return buf.data();
  }
}

}  // namespace dense_detail

/// C = alpha op(A) op(B) + beta C, op(X) = X or X^T as Trans says; C is
/// m x n, op(A) m x k and op(B) k x n. The operands are any column-major
/// views: Rows, Cols and Col(j), a pointer to the elements of column j
/// (TMatView, or the inner arrays of a nested array, whose columns need not
/// be equidistant). T is double or int32_t (sums and products wrap). C must
/// not overlap A or B; it is not read when beta is 0.
///
/// Blocked for the caches with packed panels. With alpha = 1 every C(i, j)
/// is formed as ((c + p_0) + p_1) + ... with c = beta C(i, j) (0 when beta
/// is 0) and the products p_l = op(A)(i, l) op(B)(l, j) in increasing l, so
/// the result does not depend on the blocking. Doubles run on the packed
/// kernels of src/internal/gemm.h (DGemm), whose fused kernels round each
/// step of that sum once. Throws std::bad_alloc when its panels cannot be
/// allocated (callers map it with GuardAlloc).
template <class T, class AV, class BV, class CV>
void Gemm(bool TransA, bool TransB, T alpha, const AV& A, const BV& B, T beta, const CV& C) {
  using namespace dense_detail;
  if constexpr (std::is_same_v<T, double>) {
    const size_t m = C.Rows, n = C.Cols, k = TransA ? A.Rows : A.Cols;
    std::vector<double> ab, bb, cb;
    size_t lda = 0, ldb = 0;
    const double* pa = ColumnMajor(A, ab, lda);
    const double* pb = ColumnMajor(B, bb, ldb);
    if constexpr (StridedView<CV>) {
      DGemm(TransA, TransB, m, n, k, alpha, pa, lda, pb, ldb, beta, C.Data, C.Ld);
    } else {
      cb.resize(m * n);
      if (beta != 0)
        for (size_t j = 0; j < n; ++j) std::copy_n(C.Col(j), m, cb.data() + j * m);
      DGemm(TransA, TransB, m, n, k, alpha, pa, lda, pb, ldb, beta, cb.data(), m);
      for (size_t j = 0; j < n; ++j) std::copy_n(cb.data() + j * m, m, C.Col(j));
    }
    return;
  }
  using U = ArithT<T>;
  const size_t m = C.Rows, n = C.Cols, k = TransA ? A.Rows : A.Cols;
  if (m == 0 || n == 0) return;
  for (size_t j = 0; j < n; ++j) {
    T* c = C.Col(j);
    if (beta == T(0))
      std::fill_n(c, m, T(0));
    else if (beta != T(1))
      for (size_t i = 0; i < m; ++i) c[i] = WrapMul(beta, c[i]);
  }
  if (k == 0 || alpha == T(0)) return;
  const bool direct = alpha == T(1);
  const size_t kcMax = std::min(k, kKC);
  const size_t mcMax = std::min((m + kMR - 1) / kMR * kMR, kMC);
  const size_t ncMax = std::min((n + kNR - 1) / kNR * kNR, kNC);
  const std::unique_ptr<U[]> pa(new U[mcMax * kcMax]);
  const std::unique_ptr<U[]> pb(new U[ncMax * kcMax]);
  T* cols[kNR];
  for (size_t jc = 0; jc < n; jc += kNC) {
    const size_t nc = std::min(kNC, n - jc);
    for (size_t pc = 0; pc < k; pc += kKC) {
      const size_t kc = std::min(kKC, k - pc);
      Pack<kNR>(!TransB, B, jc, nc, pc, kc, pb.get());
      for (size_t ic = 0; ic < m; ic += kMC) {
        const size_t mc = std::min(kMC, m - ic);
        Pack<kMR>(TransA, A, ic, mc, pc, kc, pa.get());
        for (size_t jr = 0; jr < nc; jr += kNR) {
          const size_t nr = std::min(kNR, nc - jr);
          for (size_t j = 0; j < nr; ++j) cols[j] = C.Col(jc + jr + j) + ic;
          for (size_t ir = 0; ir < mc; ir += kMR) {
            MicroKernel(kc, pa.get() + ir * kc, pb.get() + jr * kc, cols, std::min(kMR, mc - ir), nr, direct,
                        static_cast<U>(alpha));
            for (size_t j = 0; j < nr; ++j) cols[j] += kMR;
          }
        }
      }
    }
  }
}

// ---- transposition --------------------------------------------------------------------

/// Tile edge of the transpositions: two tiles of doubles stay in L1.
inline constexpr size_t kTransposeTile = 32;

/// The transpose of a Rows x Cols matrix whose column j starts at Src(j)
/// into the matrix whose column i starts at Dst(i): Dst(i)[j] = Src(j)[i].
/// In tiles of kTransposeTile x kTransposeTile, so that reads and writes
/// stay within a few cache lines per column. The columns may be separate
/// arrays (the array functions) or columns of one buffer.
template <class T, class SrcCol, class DstCol>
void TransposeColumns(size_t Rows, size_t Cols, SrcCol Src, DstCol Dst) {
  constexpr size_t B = kTransposeTile;
  const T* s[B];
  for (size_t j0 = 0; j0 < Cols; j0 += B) {
    const size_t bj = std::min(B, Cols - j0);
    for (size_t k = 0; k < bj; ++k) s[k] = Src(j0 + k);
    for (size_t i0 = 0; i0 < Rows; i0 += B) {
      const size_t i1 = std::min(Rows, i0 + B);
      for (size_t i = i0; i < i1; ++i) {
        T* d = Dst(i) + j0;
        for (size_t k = 0; k < bj; ++k) d[k] = s[k][i];
      }
    }
  }
}

/// Dst = Src^T (Dst.Rows = Src.Cols, Dst.Cols = Src.Rows; no overlap).
template <class T>
void Transpose(TMatView<const T> Src, TMatView<T> Dst) {
  TransposeColumns<T>(
      Src.Rows, Src.Cols, [Src](size_t j) { return Src.Col(j); }, [Dst](size_t i) { return Dst.Col(i); });
}

/// Mirrors the part below the diagonal of columns c0..c1-1 of the square
/// matrix A to the places above it: A(j, k) = A(k, j) for c0 <= j < c1 and
/// k > j. In tiles, as the transpositions; nothing else is touched.
template <class T>
void MirrorLower(TMatView<T> A, size_t c0, size_t c1) {
  constexpr size_t B = kTransposeTile;
  const size_t n = A.Rows;
  for (size_t k0 = c0 + 1; k0 < n; k0 += B) {
    const size_t k1 = std::min(n, k0 + B);
    for (size_t j0 = c0; j0 < std::min(c1, k1); j0 += B) {
      const size_t j1 = std::min(c1, j0 + B);
      for (size_t k = k0; k < k1; ++k) {
        T* dst = A.Col(k);
        const size_t jEnd = std::min(j1, k);
        for (size_t j = j0; j < jEnd; ++j) dst[j] = A(k, j);
      }
    }
  }
}

/// Transposes the square matrix A in place, in tiles: off-diagonal tile
/// pairs are swapped element by element, diagonal tiles within themselves.
/// Each element is read and written once.
template <class T>
void TransposeInPlace(TMatView<T> A) {
  constexpr size_t B = kTransposeTile;
  const size_t n = A.Rows;
  for (size_t bi = 0; bi < n; bi += B) {
    const size_t ei = std::min(bi + B, n);
    for (size_t c = bi; c < ei; ++c)
      for (size_t r = c + 1; r < ei; ++r) std::swap(A(r, c), A(c, r));
    for (size_t bj = ei; bj < n; bj += B) {
      const size_t ej = std::min(bj + B, n);
      for (size_t c = bi; c < ei; ++c) {
        T* col = A.Col(c);
        for (size_t r = bj; r < ej; ++r) std::swap(col[r], A(c, r));
      }
    }
  }
}

}  // namespace Zel_internal
