#include "internal/svd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "internal/dense.h"
#include "internal/gemm.h"
#include "internal/progress.h"
#include "internal/summation.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"

namespace Zel_internal {

double Hypot(double p, double q) noexcept {
  const double s = p * p + q * q;
  // Inside this band neither square has overflowed, and a square that
  // underflowed is below half an ulp of the sum.
  if (s > 0x1p-968 && s < 0x1p968) return std::sqrt(s);
  double a = std::fabs(p), b = std::fabs(q);
  if (std::isnan(a) || std::isnan(b)) return a + b;
  if (a < b) std::swap(a, b);
  if (a == 0 || std::isinf(a)) return a;
  const double r = b / a;
  return a * std::sqrt(1 + r * r);
}

namespace {

size_t Len(size_t lo, size_t hi) noexcept { return hi > lo ? hi - lo : 0; }

// -sign(f) sqrt(s), with sign(f) = +1 for f >= 0 (Householder's choice that
// avoids cancellation in f - g).
double NegSignSqrt(double s, double f) noexcept {
  const double r = std::sqrt(s);
  return f >= 0 ? -r : r;
}

// Householder vector of x[0..len-1]: scale = sum |x(k)|; when it is not 0,
// x is divided by it, g = -sign(x(0)) |x|, h = x(0) g - |x|^2 and x(0)
// becomes x(0) - g. Returns scale (0: x, g and h unchanged).
double HouseholderVector(double* x, size_t len, double& g, double& h) noexcept {
  double scale = 0;
  for (size_t k = 0; k < len; ++k) scale += std::fabs(x[k]);
  if (scale == 0) return 0;
  double s = 0;
  for (size_t k = 0; k < len; ++k) {
    x[k] /= scale;
    s += x[k] * x[k];
  }
  const double f = x[0];
  g = NegSignSqrt(s, f);
  h = f * g - s;
  x[0] = f - g;
  return scale;
}

// ---- plane rotations on column pairs ------------------------------------------------
// The rotation parameters of a sweep depend only on the bidiagonal form, so
// a whole sweep is computed first and then applied to U and V, a block of
// rows at a time: the running column stays in registers, every element is
// loaded and stored once per sweep, and each element sees the same
// operations in the same order as with one rotation at a time.

constexpr size_t kRowBlock = 16;

#define ZEL_INLINE __attribute__((always_inline)) inline

// For t = 0..cnt-1, columns j = l + t and j + 1 (x, z) become
// (x c + z s, z c - x s).
template <size_t B>
ZEL_INLINE void ChainBlock(double* base, size_t ld, size_t r0, size_t l, size_t cnt, const double* c,
                           const double* s) noexcept {
  double x[B];
  const double* first = base + l * ld + r0;
  for (size_t q = 0; q < B; ++q) x[q] = first[q];
  for (size_t t = 0; t < cnt; ++t) {
    double* xc = base + (l + t) * ld + r0;
    const double* zc = xc + ld;
    const double ct = c[t], st = s[t];
    for (size_t q = 0; q < B; ++q) {
      const double z = zc[q];
      xc[q] = x[q] * ct + z * st;
      x[q] = z * ct - x[q] * st;
    }
  }
  double* last = base + (l + cnt) * ld + r0;
  for (size_t q = 0; q < B; ++q) last[q] = x[q];
}

template <size_t B>
ZEL_INLINE void ChainRows(double* base, size_t ld, size_t rows, size_t l, size_t cnt, const double* c,
                          const double* s) noexcept {
  size_t r0 = 0;
  for (; r0 + B <= rows; r0 += B) ChainBlock<B>(base, ld, r0, l, cnt, c, s);
  for (; r0 < rows; ++r0) ChainBlock<1>(base, ld, r0, l, cnt, c, s);
}

void ChainRowsBaseline(double* base, size_t ld, size_t rows, size_t l, size_t cnt, const double* c,
                       const double* s) noexcept {
  ChainRows<kRowBlock>(base, ld, rows, l, cnt, c, s);
}

// The same loops compiled for the wider vector units (the processor's
// choice of the product kernels, src/internal/gemm.h): more rows per block
// keep more independent chains in flight.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define ZEL_SVD_X86 1
__attribute__((target("avx2,fma"))) void ChainRowsAvx2(double* base, size_t ld, size_t rows, size_t l, size_t cnt,
                                                       const double* c, const double* s) noexcept {
  ChainRows<32>(base, ld, rows, l, cnt, c, s);
}
__attribute__((target("avx512f"))) void ChainRowsAvx512(double* base, size_t ld, size_t rows, size_t l, size_t cnt,
                                                        const double* c, const double* s) noexcept {
  ChainRows<64>(base, ld, rows, l, cnt, c, s);
}
#endif

void RotateChain(double* base, size_t ld, size_t rows, size_t l, size_t cnt, const double* c, const double* s) {
  if (cnt == 0) return;
#ifdef ZEL_SVD_X86
  switch (ActiveGemmKernel()) {
    case TGemmKernel::Avx512: return ChainRowsAvx512(base, ld, rows, l, cnt, c, s);
    case TGemmKernel::Avx2: return ChainRowsAvx2(base, ld, rows, l, cnt, c, s);
    default: break;
  }
#endif
  ChainRowsBaseline(base, ld, rows, l, cnt, c, s);
}

// For t = 0..cnt-1, columns p (y) and l + t (z) become (y c + z s, z c - y s).
template <size_t B>
void FanBlock(double* base, size_t ld, size_t r0, size_t p, size_t l, size_t cnt, const double* c,
              const double* s) noexcept {
  double y[B];
  double* pc = base + p * ld + r0;
  for (size_t q = 0; q < B; ++q) y[q] = pc[q];
  for (size_t t = 0; t < cnt; ++t) {
    double* zc = base + (l + t) * ld + r0;
    const double ct = c[t], st = s[t];
    for (size_t q = 0; q < B; ++q) {
      const double z = zc[q];
      zc[q] = z * ct - y[q] * st;
      y[q] = y[q] * ct + z * st;
    }
  }
  for (size_t q = 0; q < B; ++q) pc[q] = y[q];
}

void RotateFan(double* base, size_t ld, size_t rows, size_t p, size_t l, size_t cnt, const double* c, const double* s) {
  if (cnt == 0) return;
  size_t r0 = 0;
  for (; r0 + kRowBlock <= rows; r0 += kRowBlock) FanBlock<kRowBlock>(base, ld, r0, p, l, cnt, c, s);
  for (; r0 < rows; ++r0) FanBlock<1>(base, ld, r0, p, l, cnt, c, s);
}

// Multiplies the m x n block by 2^e (exact unless results leave the range).
void ScaleBy2(double* a, size_t lda, size_t m, size_t n, int e) {
  for (size_t j = 0; j < n; ++j)
    for (size_t r = 0; r < m; ++r) a[j * lda + r] = std::scalbn(a[j * lda + r], e);
}

}  // namespace

// Golub and Reinsch, "Singular value decomposition and least squares
// solutions", Numer. Math. 14 (1970) 403-420, in the arrangement of the
// Handbook for Automatic Computation vol. II (1971), contribution I/10:
//  1. Householder reduction to upper bidiagonal form (diagonal w, super-
//     diagonal e), alternating a column and a row transformation;
//  2. accumulation of the right-hand transformations into V;
//  3. accumulation of the left-hand transformations into U (over A);
//  4. implicit-shift QR sweeps on the bidiagonal form, splitting it where a
//     superdiagonal element is negligible against anorm (cancelling e(l)
//     by rotations when w(l - 1) is), at most 30 sweeps per value.
// Departures from the textbook code: rotation lengths use a scaled
// hypotenuse, matrices whose largest element lies outside 2^+-400 are
// scaled by a power of two first (exact; the squares in the shift would
// overflow or underflow otherwise), the row update of step 1 and all
// rotations walk contiguous columns, and a NaN or infinite element gives
// the failure result instead of iterating on NaN.
TSvdStatus SvdOnBuffers(double* a, size_t lda, size_t m, size_t n, double* v, double* w) {
  if (n == 0) return TSvdStatus::Ok;
  std::vector<double> e(n), r(n), t(m), rc(n), rs(n), uc(n), us(n);
  const auto col = [a, lda](size_t j) { return a + j * lda; };

  double amax = 0;
  bool finite = true;
  for (size_t j = 0; j < n && finite; ++j)
    for (size_t k = 0; k < m; ++k) {
      const double x = std::fabs(col(j)[k]);
      if (!(x <= 0x1.fffffffffffffp1023)) finite = false;
      amax = std::max(amax, x);
    }
  if (!finite) {
    for (size_t step = 0; step < 4 * n; ++step)
      if (ProgressStep()) return TSvdStatus::Aborted;
    for (size_t j = 0; j < n; ++j) w[j] = std::numeric_limits<double>::quiet_NaN();
    return TSvdStatus::NoConvergence;
  }
  int pow2 = 0;
  if (amax > 0 && (amax > 0x1p400 || amax < 0x1p-400)) {
    (void)std::frexp(amax, &pow2);
    pow2 = -pow2;
    ScaleBy2(a, lda, m, n, pow2);
  }

  // 1. Householder reduction.
  double g = 0, scale = 0, anorm = 0;
  for (size_t i = 0; i < n; ++i) {
    if (ProgressStep()) return TSvdStatus::Aborted;
    const size_t l = i + 1;
    e[i] = scale * g;
    g = scale = 0;
    double h = 0;
    if (i < m) {
      double* ci = col(i);
      scale = HouseholderVector(ci + i, m - i, g, h);
      if (scale != 0) {
        for (size_t j = l; j < n; ++j) {
          double* cj = col(j);
          Axpy(m - i, Dot(ci + i, cj + i, m - i) / h, ci + i, cj + i);
        }
        for (size_t k = i; k < m; ++k) ci[k] *= scale;
      }
    }
    w[i] = scale * g;
    g = scale = 0;
    if (i < m && l != n) {
      for (size_t k = l; k < n; ++k) r[k] = col(k)[i];
      scale = HouseholderVector(r.data() + l, n - l, g, h);
      if (scale != 0) {
        for (size_t k = l; k < n; ++k) e[k] = r[k] / h;
        // Rows j > i: t(j) = sum_k a(j, k) a(i, k), then a(j, k) += t(j) e(k),
        // column by column.
        const size_t rows = Len(l, m);
        if (rows > 0) {
          std::fill(t.begin() + static_cast<std::ptrdiff_t>(l), t.end(), 0.0);
          for (size_t k = l; k < n; ++k) Axpy(rows, r[k], col(k) + l, t.data() + l);
          for (size_t k = l; k < n; ++k) Axpy(rows, e[k], t.data() + l, col(k) + l);
        }
        for (size_t k = l; k < n; ++k) col(k)[i] = r[k] * scale;
      }
    }
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(e[i]));
  }

  // 2. Right-hand transformations into V (column-major, n x n).
  {
    size_t l = n;
    for (size_t i = n; i-- > 0;) {
      if (ProgressStep()) return TSvdStatus::Aborted;
      double* vi = v + i * n;
      if (i + 1 < n) {
        if (g != 0) {
          for (size_t k = l; k < n; ++k) r[k] = i < m ? col(k)[i] : 0.0;
          for (size_t j = l; j < n; ++j) vi[j] = (r[j] / r[l]) / g;
          for (size_t j = l; j < n; ++j) {
            double* vj = v + j * n;
            Axpy(n - l, Dot(r.data() + l, vj + l, n - l), vi + l, vj + l);
          }
        }
        for (size_t j = l; j < n; ++j) {
          v[j * n + i] = 0;
          vi[j] = 0;
        }
      }
      vi[i] = 1;
      g = e[i];
      l = i;
    }
  }

  // 3. Left-hand transformations into U (over A). Rows beyond m would hold
  // zeros and never mix with the others, so they are left out.
  for (size_t i = n; i-- > 0;) {
    if (ProgressStep()) return TSvdStatus::Aborted;
    if (i >= m) continue;
    const size_t l = i + 1;
    double* ci = col(i);
    for (size_t j = l; j < n; ++j) col(j)[i] = 0;
    const double gi = w[i];
    if (gi != 0) {
      for (size_t j = l; j < n; ++j) {
        double* cj = col(j);
        const double sj = Dot(ci + l, cj + l, Len(l, m));
        Axpy(m - i, (sj / ci[i]) / gi, ci + i, cj + i);
      }
      for (size_t k = i; k < m; ++k) ci[k] /= gi;
    } else {
      for (size_t k = i; k < m; ++k) ci[k] = 0;
    }
    ci[i] += 1;
  }

  // 4. Diagonalisation of the bidiagonal form.
  bool converged = true;
  for (size_t k = n; k-- > 0;) {
    if (ProgressStep()) return TSvdStatus::Aborted;
    for (int its = 1; its <= 30; ++its) {
      // Split point: e(l) negligible, or w(l - 1) negligible (flag). e(0)
      // is 0 and ends the search, also when anorm is not a number.
      bool flag = true;
      size_t l = k;
      for (;; --l) {
        if (l == 0 || std::fabs(e[l]) + anorm == anorm) {
          flag = false;
          break;
        }
        if (std::fabs(w[l - 1]) + anorm == anorm) break;
      }
      if (flag) {
        // Cancel e(l) with rotations of rows l - 1 and i = l..k.
        double c = 0, s = 1;
        size_t cnt = 0;
        for (size_t i = l; i <= k; ++i) {
          const double f = s * e[i];
          e[i] = c * e[i];
          if (std::fabs(f) + anorm == anorm) break;
          const double gi = w[i];
          const double h = Hypot(f, gi);
          w[i] = h;
          const double hi = 1 / h;
          c = gi * hi;
          s = -f * hi;
          rc[cnt] = c;
          rs[cnt] = s;
          ++cnt;
        }
        RotateFan(a, lda, m, l - 1, l, cnt, rc.data(), rs.data());
      }
      double z = w[k];
      if (l == k) {
        if (z < 0) {
          w[k] = -z;
          double* vk = v + k * n;
          for (size_t j = 0; j < n; ++j) vk[j] = -vk[j];
        }
        break;
      }
      if (its == 30) converged = false;
      // Shift from the trailing 2 x 2 minor, then one implicit QR sweep.
      double x = w[l];
      const size_t nm = k - 1;
      double y = w[nm];
      double gg = e[nm];
      double h = e[k];
      double f = ((y - z) * (y + z) + (gg - h) * (gg + h)) / (2 * h * y);
      gg = Hypot(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + (f >= 0 ? gg : -gg))) - h)) / x;
      double c = 1, s = 1;
      for (size_t j = l; j <= nm; ++j) {
        const size_t i = j + 1;
        gg = e[i];
        y = w[i];
        h = s * gg;
        gg = c * gg;
        z = Hypot(f, h);
        e[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + gg * s;
        gg = gg * c - x * s;
        h = y * s;
        y *= c;
        rc[j - l] = c;
        rs[j - l] = s;
        z = Hypot(f, h);
        w[j] = z;
        if (z != 0) {
          z = 1 / z;
          c = f * z;
          s = h * z;
        }
        f = c * gg + s * y;
        x = c * y - s * gg;
        uc[j - l] = c;
        us[j - l] = s;
      }
      e[l] = 0;
      e[k] = f;
      w[k] = x;
      RotateChain(v, n, n, l, k - l, rc.data(), rs.data());
      RotateChain(a, lda, m, l, k - l, uc.data(), us.data());
    }
  }

  bool finiteResult = true;
  for (size_t j = 0; j < n; ++j) {
    if (pow2 != 0) w[j] = std::scalbn(w[j], -pow2);
    if (!std::isfinite(w[j])) finiteResult = false;
  }
  return converged && finiteResult ? TSvdStatus::Ok : TSvdStatus::NoConvergence;
}

// ---- the component forms ----------------------------------------------------------

namespace {

using Zel_matrix::TMatrix;
using Zel_vector::TVector;

// Copies the n x n buffer into M (column c, row r from buf[c * n + r]) where
// it fits.
void StoreSquare(TMatrix& M, const double* buf, size_t n) {
  const size_t nc = std::min(static_cast<size_t>(M.NrOfColumns()), n);
  const size_t nr = std::min(static_cast<size_t>(M.NrOfRows()), n);
  double* d = MatrixAccess::Data(M);
  for (size_t c = 0; c < nc; ++c) std::copy_n(buf + c * n, nr, d + c * static_cast<size_t>(M.NrOfRows()));
  M.Changed();
}

// An n x n copy of V (element (c, r) at [c * n + r], 0 outside V).
std::vector<double> SquareCopy(const TMatrix& V, size_t n) {
  std::vector<double> out(n * n, 0.0);
  const size_t nc = std::min(static_cast<size_t>(V.NrOfColumns()), n);
  const size_t nr = std::min(static_cast<size_t>(V.NrOfRows()), n);
  const double* d = MatrixAccess::Data(V);
  for (size_t c = 0; c < nc; ++c) std::copy_n(d + c * static_cast<size_t>(V.NrOfRows()), nr, out.data() + c * n);
  return out;
}

// x = V diag(1 / w) U^T b and the standard-error factors, on buffers (u is
// m x n, v n x n, b m, x and dx n).
void BackSubstitute(const double* u, size_t m, size_t n, const double* v, const double* w, const double* b, double* x,
                    double* dx) {
  std::vector<double> t(n);
  for (size_t j = 0; j < n; ++j) t[j] = w[j] != 0 ? Dot(u + j * m, b, m) / w[j] : 0.0;
  std::fill_n(x, n, 0.0);
  for (size_t k = 0; k < n; ++k) Axpy(n, t[k], v + k * n, x);
  if (dx == nullptr) return;
  std::fill_n(dx, n, 0.0);
  for (size_t k = 0; k < n; ++k) {
    if (w[k] == 0) continue;
    const double z = 1 / (w[k] * w[k]);
    const double* vk = v + k * n;
    for (size_t j = 0; j < n; ++j) dx[j] += vk[j] * vk[j] * z;
  }
  for (size_t j = 0; j < n; ++j) dx[j] = std::sqrt(dx[j]);
}

// The first m elements of b, 0 beyond its size.
std::vector<double> PaddedCopy(const TVector& b, size_t m) {
  std::vector<double> out(m, 0.0);
  std::copy_n(b.Data(), std::min(m, static_cast<size_t>(b.NrOfElem())), out.data());
  return out;
}

// ---- iterative refinement -----------------------------------------------------------

// Error-free transformations: a + b = s + e and a b = p + e exactly (Knuth's
// two-sum; the product by a fused multiply-add where the hardware has one,
// else by Dekker's splitting).
void TwoSum(double a, double b, double& s, double& e) noexcept {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

void TwoProd(double a, double b, double& p, double& e) noexcept {
  p = a * b;
#ifdef FP_FAST_FMA
  e = std::fma(a, b, -p);
#else
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ta = kSplit * a, tb = kSplit * b;
  const double ah = ta - (ta - a), al = a - ah;
  const double bh = tb - (tb - b), bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
#endif
}

// A sum carried in two doubles (hi + lo): about twice the working precision.
struct TDoubleDouble {
  double hi = 0, lo = 0;
  void Add(double x) noexcept {
    double s, e;
    TwoSum(hi, x, s, e);
    hi = s;
    lo += e;
  }
  void AddProduct(double a, double b) noexcept {
    double p, pe;
    TwoProd(a, b, p, pe);
    Add(p);
    lo += pe;
  }
  double Value() const noexcept { return hi + lo; }
};

// Iterative refinement of a least-squares solution on the augmented system
// [I A; A^T 0] [r; x] = [b; 0] (Bjorck, "Iterative refinement of linear least
// squares solutions I", BIT 7 (1967) 257-278): the residuals f = b - r - A x
// and g = -A^T r are formed in double-double, the correction solves
// dr + A dx = f, A^T dr = g with the decomposition A = U diag(w) V^T:
// dx = V diag(1/w) (U^T f - diag(1/w) V^T g), dr = f - A dx. Unlike
// refining x alone, this also removes the error proportional to the
// squared condition number that a large residual brings. Steps stop when a
// correction no longer shrinks (at most four). a is the m x n matrix that
// was decomposed (m >= n, no singular value zeroed).
void RefineLeastSquares(const double* a, const double* u, const double* v, const double* w, size_t m, size_t n,
                        const double* b, double* x) {
  std::vector<double> r(m), f(m), g(n), t(n), dx(n);
  const auto residualOf = [&](std::vector<double>& out, bool withR) {
    std::vector<TDoubleDouble> acc(m);
    for (size_t i = 0; i < m; ++i) {
      acc[i].Add(b[i]);
      if (withR) acc[i].Add(-r[i]);
    }
    for (size_t j = 0; j < n; ++j) {
      const double* aj = a + j * m;
      for (size_t i = 0; i < m; ++i) acc[i].AddProduct(-aj[i], x[j]);
    }
    for (size_t i = 0; i < m; ++i) out[i] = acc[i].Value();
  };
  residualOf(r, false);
  double previous = std::numeric_limits<double>::infinity();
  for (int step = 0; step < 4; ++step) {
    residualOf(f, true);
    for (size_t j = 0; j < n; ++j) {
      TDoubleDouble s;
      const double* aj = a + j * m;
      for (size_t i = 0; i < m; ++i) s.AddProduct(-aj[i], r[i]);
      g[j] = s.Value();
    }
    for (size_t k = 0; k < n; ++k) t[k] = (Dot(u + k * m, f.data(), m) - Dot(v + k * n, g.data(), n) / w[k]) / w[k];
    std::fill(dx.begin(), dx.end(), 0.0);
    for (size_t k = 0; k < n; ++k) Axpy(n, t[k], v + k * n, dx.data());
    double size = 0, xsize = 0;
    for (size_t j = 0; j < n; ++j) {
      size = std::max(size, std::fabs(dx[j]));
      xsize = std::max(xsize, std::fabs(x[j]));
    }
    if (!(size < 0.5 * previous)) break;  // also stops on NaN
    previous = size;
    for (size_t j = 0; j < n; ++j) x[j] += dx[j];
    for (size_t j = 0; j < n; ++j) Axpy(m, -dx[j], a + j * m, f.data());
    for (size_t i = 0; i < m; ++i) r[i] += f[i];
    if (size <= 0x1p-53 * xsize) break;
  }
}

}  // namespace

bool SvdDecompose(TMatrix& A, TMatrix& V, TVector& w) {
  const auto n = static_cast<size_t>(A.NrOfColumns());
  const auto m = static_cast<size_t>(A.NrOfRows());
  if (n == 0) return true;
  const bool vInPlace = &V != &A && static_cast<size_t>(V.NrOfColumns()) == n && static_cast<size_t>(V.NrOfRows()) == n;
  const bool wInPlace = static_cast<size_t>(w.NrOfElem()) == n;
  std::vector<double> vBuf(vInPlace ? 0 : n * n), wBuf(wInPlace ? 0 : n);
  double* vp = vInPlace ? MatrixAccess::Data(V) : vBuf.data();
  double* wp = wInPlace ? VectorAccess::Vec(w).data() : wBuf.data();
  const TSvdStatus st = SvdOnBuffers(MatrixAccess::Data(A), m, m, n, vp, wp);
  A.Changed();
  if (vInPlace)
    V.Changed();
  else
    StoreSquare(V, vp, n);
  if (wInPlace) {
    VectorAccess::IsEmpty(w) = false;
    w.Changed();
  } else {
    VectorAccess::Store(w, wp, n);
  }
  return st == TSvdStatus::Ok;
}

bool SvdBackSubstitute(const TMatrix& U, const TMatrix& V, const TVector& w, const TVector& b, TVector& x,
                       TVector* dx) {
  const auto n = static_cast<size_t>(U.NrOfColumns());
  const auto m = static_cast<size_t>(U.NrOfRows());
  if (n == 0) return true;
  const std::vector<double> v = SquareCopy(V, n);
  const std::vector<double> wv = PaddedCopy(w, n);
  const std::vector<double> bv = PaddedCopy(b, m);
  std::vector<double> xv(n), dxv(dx != nullptr ? n : 0);
  BackSubstitute(MatrixAccess::Data(U), m, n, v.data(), wv.data(), bv.data(), xv.data(),
                 dx != nullptr ? dxv.data() : nullptr);
  VectorAccess::Store(x, xv.data(), n);
  if (dx != nullptr) VectorAccess::Store(*dx, dxv.data(), n);
  return true;
}

// Least squares with equilibrated columns: column j of A is scaled by a
// power of two d(j) that brings its Euclidean length into [1/2, 1), the
// scaled system is solved, and x = D z, dx = D dz (exact). The solution of
// a full-rank system is the same, but the rank decision at 1e-14 and the
// accuracy no longer depend on the units of the columns: a polynomial
// design with columns 1, x, ..., x^10 (condition about 1e15 unscaled, 1e10
// scaled) keeps every singular value.
bool SvdSolve(TMatrix& A, const TVector& b, TVector& x, TVector* dx, bool& NearSingular) {
  NearSingular = false;
  const auto n = static_cast<size_t>(A.NrOfColumns());
  const auto m = static_cast<size_t>(A.NrOfRows());
  if (n == 0) return true;
  std::vector<double> v(n * n), w(n);
  std::vector<int> colExp(n, 0);
  double* a = MatrixAccess::Data(A);
  for (size_t j = 0; j < n; ++j) {
    const double len = NormOf(m, [col = a + j * m](size_t r) { return col[r]; });
    if (len > 0 && std::isfinite(len)) {
      (void)std::frexp(len, &colExp[j]);
      for (size_t r = 0; r < m; ++r) a[j * m + r] = std::scalbn(a[j * m + r], -colExp[j]);
    }
  }
  // The scaled matrix, kept for the refinement of an overdetermined system.
  std::vector<double> scaled(a, m >= n ? a + m * n : a);
  const TSvdStatus st = SvdOnBuffers(a, m, m, n, v.data(), w.data());
  A.Changed();
  if (st != TSvdStatus::Ok) return false;
  double wmax = 0;
  for (const double s : w) wmax = std::max(wmax, s);
  const double thresh = 1e-14 * wmax;
  for (double& s : w)
    if (s < thresh) {
      s = 0;
      NearSingular = true;
    }
  const std::vector<double> bv = PaddedCopy(b, m);
  std::vector<double> xv(n), dxv(dx != nullptr ? n : 0);
  BackSubstitute(a, m, n, v.data(), w.data(), bv.data(), xv.data(), dx != nullptr ? dxv.data() : nullptr);
  if (m >= n && wmax > 0 && !NearSingular)
    RefineLeastSquares(scaled.data(), a, v.data(), w.data(), m, n, bv.data(), xv.data());
  for (size_t j = 0; j < n; ++j) {
    xv[j] = std::scalbn(xv[j], -colExp[j]);
    if (dx != nullptr) dxv[j] = std::scalbn(dxv[j], -colExp[j]);
  }
  VectorAccess::Store(x, xv.data(), n);
  if (dx != nullptr) VectorAccess::Store(*dx, dxv.data(), n);
  return true;
}

}  // namespace Zel_internal
