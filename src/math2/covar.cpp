// The covariance family of a block of a data matrix (CalcCovar).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "internal/dense.h"
#include "internal/moments.h"
#include "internal/progress.h"
#include "internal/summation.h"
#include "math2/multivariate_common.h"
#include "matrix/matrix_access.h"

namespace Zel_math2 {
namespace mv {

using Zel_internal::TMatView;

TDataBlock ResolveBlock(const TMatrix& InMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow) {
  TDataBlock b;
  b.LowCol = LowCol;
  b.HighCol = HighCol;
  b.LowRow = LowRow;
  b.HighRow = HighRow;
  if (LowCol == 0 && HighCol == 0) {
    b.LowCol = 1;
    b.HighCol = InMat.NrOfColumns();
  }
  if (LowRow == 0 && HighRow == 0) {
    b.LowRow = 1;
    b.HighRow = InMat.NrOfRows();
  }
  b.P = b.HighCol - b.LowCol + 1;
  b.M = b.HighRow - b.LowRow + 1;
  return b;
}

namespace {

// Rows per update of the cross-product matrix: a centred chunk of the block
// (512 rows x p) stays in L2 while it is multiplied.
constexpr size_t kChunkRows = 512;
// Width of the column panels of the lower triangle: panel j0..j0 + w - 1
// takes the rows j0..p - 1 of those columns, so about half of the full
// product is formed.
constexpr size_t kPanel = 32;

// The block as column pointers: column j of the block starts at Col[j] (the
// rows of the block inside the matrix, InRows of them), or is null when the
// column lies outside the matrix (all zeros). ZeroRows block rows lie
// outside the matrix and hold zeros.
struct TColumns {
  std::vector<const double*> Col;
  size_t InRows = 0;
  int64_t ZeroRows = 0;
};

TColumns BlockColumns(const TMatrix& InMat, const TDataBlock& b, size_t p) {
  TColumns s;
  const int64_t nrow = InMat.NrOfRows(), ncol = InMat.NrOfColumns();
  const int64_t r0 = std::max<int64_t>(b.LowRow, 1), r1 = std::min<int64_t>(b.HighRow, nrow);
  s.InRows = r1 >= r0 ? static_cast<size_t>(r1 - r0 + 1) : 0;
  s.ZeroRows = std::max<int64_t>(b.M, 0) - static_cast<int64_t>(s.InRows);
  s.Col.assign(p, nullptr);
  if (s.InRows == 0) return s;
  const double* data = InMat.Data();
  for (size_t j = 0; j < p; ++j) {
    const int64_t c = b.LowCol + static_cast<int64_t>(j);
    if (c >= 1 && c <= ncol) s.Col[j] = data + (c - 1) * nrow + (r0 - 1);
  }
  return s;
}

// Block means: the mean of the rows inside the matrix (about a shift, with
// pairwise sums: moments.h), scaled by the share of those rows.
std::vector<double> BlockMeans(const TColumns& s, int64_t m) {
  std::vector<double> mu(s.Col.size(), 0.0);
  if (s.InRows == 0) return mu;
  const double share = static_cast<double>(s.InRows) / static_cast<double>(m);
  for (size_t j = 0; j < mu.size(); ++j) {
    if (!s.Col[j]) continue;
    const double mean = Zel_internal::MeanAndSxx(s.Col[j], s.InRows).Mean;
    mu[j] = s.ZeroRows == 0 ? mean : mean * share;
  }
  return mu;
}

// Lower triangle of G = sum over the block's rows of (x - mu)(x - mu)^T
// (mu = 0: raw cross products). Each chunk of rows gives a partial product
// (the blocked matrix product of dense.h) that is added to G, so a sum
// carries the rounding of a chunk plus that of the chunk totals. The block
// rows outside the matrix add ZeroRows mu_i mu_k. False when AbortMathProc
// was set between two chunks.
bool GramLower(const TColumns& s, const std::vector<double>& mu, std::vector<double>& G) {
  const size_t p = s.Col.size();
  std::vector<double> buf(std::min(kChunkRows, s.InRows) * p);
  std::vector<double> part(p * p);
  for (size_t r = 0; r < s.InRows; r += kChunkRows) {
    if (Zel_internal::AbortRequested()) return false;
    const size_t R = std::min(kChunkRows, s.InRows - r);
    for (size_t j = 0; j < p; ++j) {
      double* d = buf.data() + j * R;
      const double mj = mu[j];
      if (const double* x = s.Col[j]) {
        for (size_t t = 0; t < R; ++t) d[t] = x[r + t] - mj;
      } else {
        std::fill_n(d, R, 0.0 - mj);
      }
    }
    const TMatView<const double> X(buf.data(), R, p);
    const TMatView<double> C(part.data(), p, p);
    for (size_t j0 = 0; j0 < p; j0 += kPanel) {
      const size_t w = std::min(kPanel, p - j0);
      Zel_internal::Gemm(true, false, 1.0, X.Block(0, j0, R, p - j0), X.Block(0, j0, R, w), 0.0,
                         C.Block(j0, j0, p - j0, w));
    }
    for (size_t k = 0; k < p; ++k)
      for (size_t i = k; i < p; ++i) G[i + k * p] += part[i + k * p];
  }
  if (s.ZeroRows > 0) {
    const double z = static_cast<double>(s.ZeroRows);
    for (size_t k = 0; k < p; ++k)
      for (size_t i = k; i < p; ++i) G[i + k * p] += z * mu[i] * mu[k];
  }
  return true;
}

// Lower triangle of D(i, k) = sum (x_i - x_k)^2 over the block's rows, each
// formed directly (pairwise summation), so nearly equal variables lose
// nothing to cancellation. False when AbortMathProc was set before a row.
bool SquaredDifferences(const TColumns& s, std::vector<double>& D) {
  const size_t p = s.Col.size(), n = s.InRows;
  const auto sq = [](double a, double b) { return std::array<double, 1>{(a - b) * (a - b)}; };
  const auto sq0 = [](double a) { return std::array<double, 1>{a * a}; };
  for (size_t i = 0; i < p; ++i) {
    if (Zel_internal::AbortRequested()) return false;
    for (size_t k = 0; k <= i; ++k) {
      const double *xi = s.Col[i], *xk = s.Col[k];
      double v = 0;
      if (xi && xk)
        v = Zel_internal::PairwiseSums2<1>(xi, xk, n, sq)[0];
      else if (xi || xk)
        v = Zel_internal::PairwiseSums<1>(xi ? xi : xk, n, sq0)[0];
      D[i + k * p] = v;
    }
  }
  return true;
}

// ProcStat += Step per unit of Count units, with MathFeedBackProc after each
// when it is set; otherwise one addition of the total.
void Steps(int64_t Count, double Step) {
  if (Zel_zelbase::MathFeedBackProc) {
    for (int64_t i = 0; i < Count; ++i) Zel_zelbase::ProcStatStep(Step);
  } else if (Count > 0) {
    Zel_internal::WorkerProgress(static_cast<double>(Count) * Step);
  }
}

}  // namespace

// Element (i, k) over the m objects of the block (Sxy about the means):
//   mode 0  sum x_i x_k / (m - 1)
//   mode 1  Sik / (m - 1)
//   mode 2  Sik / (s_i s_k) / (m - 1), s_i = sqrt(Sii / (m - 1)), 1e-38 for
//           a zero product; 1 on the diagonal
//   mode 3  (mode 2 value)^2
//   mode 4  sum (x_i - x_k)^2 / (m - 1)
// The variances come from the same centred sums as the covariances (a
// textbook one-pass sum(x^2) - sum(x)^2 / m cancels for data with a large
// mean and may even turn negative).
bool CovarInto(const TMatrix& InMat, const TDataBlock& b, int32_t Mode, TMatView<double> Dest, const char* Name) {
  const size_t p = b.P > 0 ? static_cast<size_t>(b.P) : 0;
  const int64_t m = b.M;
  if (Mode > 0 && m >= 1) Steps(m, 1.0);

  std::vector<double> res;
  bool computed = !Zel_internal::AbortRequested();
  if (computed && p > 0) {
    computed = Guarded(Name, [&] {
      res.assign(p * p, 0.0);
      if (m < 1 || Mode < 0 || Mode > 4) return true;
      const TColumns s = BlockColumns(InMat, b, p);
      const double div = static_cast<double>(m - 1);
      if (Mode == 4) {
        if (!SquaredDifferences(s, res)) return false;
        for (double& v : res) v /= div;
        return true;
      }
      const std::vector<double> mu = Mode == 0 ? std::vector<double>(p, 0.0) : BlockMeans(s, m);
      if (!GramLower(s, mu, res)) return false;
      if (Mode <= 1) {
        for (double& v : res) v /= div;
        return true;
      }
      std::vector<double> sd(p);
      for (size_t i = 0; i < p; ++i) sd[i] = std::sqrt(res[i + i * p] / div);
      for (size_t k = 0; k < p; ++k)
        for (size_t i = k; i < p; ++i) {
          double prod = sd[i] * sd[k];
          if (prod == 0) prod = 1e-38;
          double& v = res[i + k * p];
          v = v / prod / div;
          if (Mode == 3) v *= v;
        }
      return true;
    });
  }

  bool written = false;
  const double step = m > 0 ? static_cast<double>(m) : 0.0;
  for (size_t i = 0; i < p && computed; ++i) {
    if (Zel_internal::AbortRequested()) break;
    for (size_t k = 0; k <= i; ++k) {
      if (Zel_zelbase::MathFeedBackProc) Zel_zelbase::ProcStatStep(step);
      const double v = res[i + k * p];
      Dest(i, k) = v;
      Dest(k, i) = v;
    }
    if (!Zel_zelbase::MathFeedBackProc) Steps(static_cast<int64_t>(i + 1), step);
    if (Mode == 2) Dest(i, i) = 1.0;
    written = true;
  }
  return written;
}

}  // namespace mv

bool CalcCovar(const TMatrix& InMat, TMatrix& CovMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
               int32_t Mode) {
  Zel_internal::ClearAbort();
  const mv::TDataBlock b = mv::ResolveBlock(InMat, LowCol, HighCol, LowRow, HighRow);
  if (CovMat.NrOfColumns() < b.P || CovMat.NrOfRows() < b.P) return false;
  auto& store = Zel_internal::MatrixAccess::Store(CovMat);
  const size_t ld = static_cast<size_t>(CovMat.NrOfRows());
  const Zel_internal::TMatView<double> dest(store.data(), ld, static_cast<size_t>(CovMat.NrOfColumns()), ld);
  if (mv::CovarInto(InMat, b, Mode, dest, "CalcCovar")) CovMat.Changed();
  return !Zel_internal::AbortRequested();
}

}  // namespace Zel_math2
