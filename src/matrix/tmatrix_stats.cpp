// TMatrix: block statistics, column and row transforms, marginal vectors,
// histogram, thresholding, correlation and distances between rows.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "internal/dense.h"
#include "internal/errors.h"
#include "internal/histogram.h"
#include "internal/moments.h"
#include "internal/order_stats.h"
#include "internal/summation.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/random.h"

namespace Zel_matrix {

namespace {

using Zel_internal::MatrixAccess;
using Zel_internal::VectorAccess;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The values of a block, column by column, in one contiguous run: the
// storage itself when the block is a whole-column span or a single column
// (unless a private copy is wanted), else a copy.
struct TBlock {
  std::vector<double> copy;
  const double* p = nullptr;
  size_t n = 0;
  size_t nc = 0, nr = 0;   // block columns and rows
  int32_t c0 = 1, r0 = 1;  // first column and row (1-based)
};

TBlock BlockOf(const TMatrix& m, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, bool Copy) {
  m.MakeValidColRange(LowCol, HighCol);
  m.MakeValidRowRange(LowRow, HighRow);
  TBlock b;
  b.c0 = LowCol;
  b.r0 = LowRow;
  b.nc = static_cast<size_t>(std::max(0, HighCol - LowCol + 1));
  b.nr = static_cast<size_t>(std::max(0, HighRow - LowRow + 1));
  b.n = b.nc * b.nr;
  if (b.n == 0) return b;
  const auto ld = static_cast<size_t>(m.NrOfRows());
  const double* first = MatrixAccess::Data(m) + static_cast<size_t>(LowCol - 1) * ld + static_cast<size_t>(LowRow - 1);
  if (!Copy && (b.nc == 1 || b.nr == ld)) {
    b.p = first;
    return b;
  }
  MatrixAccess::Guarded(m, [&] { b.copy.resize(b.n); });
  for (size_t c = 0; c < b.nc; ++c) std::copy_n(first + c * ld, b.nr, b.copy.data() + c * b.nr);
  b.p = b.copy.data();
  return b;
}

// Percentile by position: the value at 0-based position round(prob n / 100)
// (halves to even) of the ascending order of b[0..n-1], the largest for
// position n; no interpolation. b (n >= 1) is permuted.
double PositionPercentile(double* b, size_t n, double prob) {
  if (std::isnan(prob)) return kNaN;
  prob = std::clamp(prob, 0.0, 100.0);
  auto k = static_cast<size_t>(std::nearbyint(prob * static_cast<double>(n) / 100));
  if (k >= n) k = n - 1;
  Zel_internal::SelectOrder(b, n, std::array<size_t, 1>{k});
  return b[k];
}

// Calls f(r, values) for every row r (0-based) of the nc x nr column-major
// matrix a with the row's nc values contiguous; the rows are gathered in
// tiles so that the columns are read in runs. With WriteBack the (possibly
// changed) values are stored back.
template <bool WriteBack, class Ptr, class F>
void ForEachRow(const TMatrix& m, Ptr a, size_t nc, size_t nr, F&& f) {
  constexpr size_t kTile = 32;
  if (nc == 0 || nr == 0) return;
  std::vector<double> tile;
  MatrixAccess::Guarded(m, [&] { tile.resize(kTile * nc); });
  for (size_t r0 = 0; r0 < nr; r0 += kTile) {
    const size_t rows = std::min(kTile, nr - r0);
    for (size_t c = 0; c < nc; ++c) {
      const auto* col = a + c * nr + r0;
      for (size_t q = 0; q < rows; ++q) tile[q * nc + c] = col[q];
    }
    for (size_t q = 0; q < rows; ++q) f(r0 + q, tile.data() + q * nc);
    if constexpr (WriteBack)
      for (size_t c = 0; c < nc; ++c) {
        auto* col = a + c * nr + r0;
        for (size_t q = 0; q < rows; ++q) col[q] = tile[q * nc + c];
      }
  }
}

// Mean and variance of n contiguous values by the variance rule.
struct TMeanVar {
  double Mean = 0, Variance = 0;
};

TMeanVar MeanVarOf(const double* p, size_t n) {
  if (n == 0) return {};
  const Zel_internal::TMeanSxx s = Zel_internal::MeanAndSxx(p, n);
  return {s.Mean, Zel_internal::VarianceRule(n, s.Sxx)};
}

}  // namespace

// ---- block statistics ---------------------------------------------------------------

double TMatrix::Sum(int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const {
  const TBlock b = BlockOf(*this, LoC, LoR, HiC, HiR, false);
  return Zel_internal::SumOf(b.p, b.n);
}

void TMatrix::MeanVar(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Mean,
                      double& Variance) const {
  Mean = 0;
  Variance = 0;
  const TBlock b = BlockOf(*this, LowCol, LowRow, HighCol, HighRow, false);
  const TMeanVar mv = MeanVarOf(b.p, b.n);
  Mean = mv.Mean;
  Variance = mv.Variance;
}

bool TMatrix::Quartiles(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Q1, double& Q2,
                        double& Q3) const {
  Q1 = Q2 = Q3 = 0;
  TBlock b = BlockOf(*this, LowCol, LowRow, HighCol, HighRow, true);
  if (b.n == 0) return false;
  Zel_internal::QuartilesOfCopy(b.copy.data(), b.n, Q1, Q2, Q3);
  return true;
}

double TMatrix::Percentile(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  TBlock b = BlockOf(*this, LowCol, LowRow, HighCol, HighRow, true);
  if (b.n == 0) return 0;
  return PositionPercentile(b.copy.data(), b.n, prob);
}

// Sampled percentile: S draws with replacement from the block (column, then
// row, each uniform); when the requested fraction falls strictly between the
// share of negative draws and that of non-positive draws the quantile lies
// among the zeros and is exactly 0, otherwise the position rule on the draws.
double TMatrix::Percentile(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                           int32_t SampleSize) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const int64_t nc = HighCol - LowCol + 1, nr = HighRow - LowRow + 1;
  if (nc <= 0 || nr <= 0) return 0;
  if (SampleSize <= 0 || SampleSize >= nc * nr) return Percentile(prob, LowCol, LowRow, HighCol, HighRow);
  if (std::isnan(prob)) return kNaN;
  prob = std::clamp(prob, 0.0, 100.0);
  std::vector<double> s;
  MatrixAccess::Guarded(*this, [&] { s.resize(static_cast<size_t>(SampleSize)); });
  Zel_platform::Randomize();
  size_t zeros = 0, negatives = 0;
  for (double& x : s) {
    const int32_t c = LowCol + Zel_platform::Random(static_cast<int32_t>(nc));
    const int32_t r = LowRow + Zel_platform::Random(static_cast<int32_t>(nr));
    x = GetVal(c, r);
    zeros += x == 0 ? 1 : 0;
    negatives += x < 0 ? 1 : 0;
  }
  const double S = static_cast<double>(SampleSize);
  const double q = prob / 100;
  if (static_cast<double>(negatives) / S < q && q < static_cast<double>(zeros + negatives) / S) return 0;
  return PositionPercentile(s.data(), s.size(), prob);
}

void TMatrix::SkewKurt(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Skewness,
                       double& Kurtosis) const {
  const TBlock b = BlockOf(*this, LowCol, LowRow, HighCol, HighRow, false);
  Zel_internal::SkewKurtOf(b.p, b.n, Skewness, Kurtosis);
}

void TMatrix::SkewKurtSample(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Skewness,
                             double& Kurtosis) const {
  const TBlock b = BlockOf(*this, LowCol, LowRow, HighCol, HighRow, false);
  Zel_internal::SkewKurtOf(b.p, b.n, Skewness, Kurtosis);
  Zel_internal::SampleSkewKurt(b.n, Skewness, Kurtosis);
}

namespace {

// A mean of the block by Of (false: a value outside its domain, Message).
double BlockMean(const TMatrix& m, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                 bool (*Of)(const double*, size_t, double&), const char* Message) {
  const TBlock b = BlockOf(m, LowCol, LowRow, HighCol, HighRow, false);
  double r = 0;
  if (b.n > 0 && !Of(b.p, b.n, r)) throw EZELMatrixError(MatrixAccess::NamePrefix(m) + Message);
  return r;
}

}  // namespace

double TMatrix::GeometricMean(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  return BlockMean(*this, LowCol, LowRow, HighCol, HighRow, Zel_internal::GeometricMeanOf<double>,
                   ": negative argument passed to GeometricMean");
}

double TMatrix::HarmonicMean(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  return BlockMean(*this, LowCol, LowRow, HighCol, HighRow, Zel_internal::HarmonicMeanOf<double>,
                   ": negative or zero argument passed to HarmonicMean");
}

// ---- column and row transforms ------------------------------------------------------------

namespace {

// Standardises, q-normalises or centres each of count runs of len values
// (columns in place, or rows handed over by ForEachRow) and collects the two
// per-run results.
enum class TTransform { Standardize, QNormalize, MeanCenter };

void TransformRun(TTransform kind, double RefQuant, double* x, size_t len, std::vector<double>& scratch, double& out1,
                  double& out2) {
  switch (kind) {
    case TTransform::Standardize: {
      const TMeanVar mv = MeanVarOf(x, len);
      const double sd = std::sqrt(mv.Variance);
      out1 = mv.Mean;
      out2 = sd;
      if (sd > 0)
        for (size_t i = 0; i < len; ++i) x[i] = (x[i] - mv.Mean) / sd;
      return;
    }
    case TTransform::QNormalize: {
      if (len == 0) {
        out1 = out2 = 0;
        return;
      }
      scratch.assign(x, x + len);
      const double median = PositionPercentile(scratch.data(), len, 50);
      const double q = PositionPercentile(scratch.data(), len, RefQuant);
      const double d = std::fabs(median - q);
      out1 = median;
      out2 = d;
      if (d > 0)
        for (size_t i = 0; i < len; ++i) x[i] = (x[i] - median) / d;
      return;
    }
    case TTransform::MeanCenter: {
      const double mean = MeanVarOf(x, len).Mean;
      out1 = mean;
      for (size_t i = 0; i < len; ++i) x[i] -= mean;
      return;
    }
  }
}

void Transform(TMatrix& m, bool Rows, TTransform kind, double RefQuant, TVector* Out1, TVector* Out2) {
  const auto nc = static_cast<size_t>(m.NrOfColumns());
  const auto nr = static_cast<size_t>(m.NrOfRows());
  const size_t count = Rows ? nr : nc;
  std::vector<double> r1, r2, scratch;
  MatrixAccess::Guarded(m, [&] {
    r1.resize(count);
    r2.resize(count);
    scratch.reserve(Rows ? nc : nr);
  });
  double* a = MatrixAccess::Data(m);
  if (Rows) {
    ForEachRow<true>(m, a, nc, nr,
                     [&](size_t r, double* x) { TransformRun(kind, RefQuant, x, nc, scratch, r1[r], r2[r]); });
  } else {
    for (size_t c = 0; c < nc; ++c) TransformRun(kind, RefQuant, a + c * nr, nr, scratch, r1[c], r2[c]);
  }
  if (kind == TTransform::MeanCenter && Out1 != nullptr) Out1->SetVecSize(static_cast<int32_t>(count));
  if (Out1 != nullptr) VectorAccess::Store(*Out1, r1.data(), count);
  if (Out2 != nullptr) VectorAccess::Store(*Out2, r2.data(), count);
  m.Changed();
}

}  // namespace

void TMatrix::StandardizeColumns(TVector* Means, TVector* StdDevs) {
  Transform(*this, false, TTransform::Standardize, 0, Means, StdDevs);
}
void TMatrix::StandardizeRows(TVector* Means, TVector* StdDevs) {
  Transform(*this, true, TTransform::Standardize, 0, Means, StdDevs);
}
void TMatrix::QNormalizeColumns(double RefQuant, TVector* Medians, TVector* QuantDiffs) {
  Transform(*this, false, TTransform::QNormalize, RefQuant, Medians, QuantDiffs);
}
void TMatrix::QNormalizeRows(double RefQuant, TVector* Medians, TVector* QuantDiffs) {
  Transform(*this, true, TTransform::QNormalize, RefQuant, Medians, QuantDiffs);
}
void TMatrix::MeanCenterColumns(TVector* Means) { Transform(*this, false, TTransform::MeanCenter, 0, Means, nullptr); }
void TMatrix::MeanCenterRows(TVector* Means) { Transform(*this, true, TTransform::MeanCenter, 0, Means, nullptr); }

// ---- marginal vectors, histogram, thresholding --------------------------------------------

namespace {

// One aggregate per column (or per row, PerRow) of the matrix, each over
// the run's values by Op(values, len).
template <class Op>
std::vector<double> Marginals(const TMatrix& m, bool PerRow, Op&& op) {
  const auto nc = static_cast<size_t>(m.NrOfColumns());
  const auto nr = static_cast<size_t>(m.NrOfRows());
  std::vector<double> out;
  MatrixAccess::Guarded(m, [&] { out.resize(PerRow ? nr : nc); });
  const double* a = MatrixAccess::Data(m);
  if (PerRow)
    ForEachRow<false>(m, a, nc, nr, [&](size_t r, const double* x) { out[r] = op(x, nc); });
  else
    for (size_t c = 0; c < nc; ++c) out[c] = op(a + c * nr, nr);
  return out;
}

void SizeAndStore(TVector& v, const std::vector<double>& values) {
  v.SetVecSize(static_cast<int32_t>(values.size()));
  VectorAccess::Store(v, values.data(), values.size());
}

}  // namespace

void TMatrix::MeanVec(TDims Dim, TVector& Means) const {
  if (Dim != Zel_zelbase::dimColumns && Dim != Zel_zelbase::dimRows) return;
  SizeAndStore(Means, Marginals(*this, Dim == Zel_zelbase::dimRows,
                                [](const double* x, size_t n) { return MeanVarOf(x, n).Mean; }));
}

void TMatrix::EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& DestVec) const {
  const bool perRow = Orient == Zel_zelbase::orRows;
  SizeAndStore(DestVec, Marginals(*this, perRow, [EdgeOp](const double* x, size_t n) {
                 switch (EdgeOp) {
                   case eopMin: {
                     double r = Zel_univconst::uc_MaxDouble;
                     for (size_t i = 0; i < n; ++i) r = x[i] < r ? x[i] : r;
                     return r;
                   }
                   case eopMax: {
                     double r = -Zel_univconst::uc_MaxDouble;
                     for (size_t i = 0; i < n; ++i) r = x[i] > r ? x[i] : r;
                     return r;
                   }
                   case eopSum: return Zel_internal::SumOf(x, n);
                   case eopMean: return n == 0 ? 0.0 : Zel_internal::SumOf(x, n) / static_cast<double>(n);
                 }
                 return 0.0;
               }));
}

bool TMatrix::Histogram(int32_t LoX, int32_t LoY, int32_t HiX, int32_t HiY, double FirstBin, double LastBin,
                        double BinWidth, TIntVector& Histo, int32_t& Underflow, int32_t& Overflow,
                        int32_t& MaxCnt) const {
  Zel_internal::THistoBins bins;
  if (!bins.Init(FirstBin, LastBin, BinWidth)) return false;
  TBlock b = BlockOf(*this, LoX, LoY, HiX, HiY, true);
  if (b.n == 0) {
    if (Histo.NrOfElem() != bins.NB) Histo.Resize(bins.NB);
    Histo.Clear();
    Underflow = Overflow = MaxCnt = 0;
    return true;
  }
  // The block's values as a vector: the count is then exactly the vector's.
  TVector values;
  MatrixAccess::Guarded(*this, [&] {
    VectorAccess::Vec(values).swap(b.copy);
    VectorAccess::NElem(values) = static_cast<int32_t>(b.n);
  });
  return values.Histogram(1, static_cast<int32_t>(b.n), FirstBin, LastBin, BinWidth, Histo, Underflow, Overflow,
                          MaxCnt);
}

int32_t TMatrix::Dichotomize(double Threshold, TBool2DArray& ResultArray) const {
  const auto nc = static_cast<size_t>(FNCol);
  const auto nr = static_cast<size_t>(FNRow);
  TBool2DArray out;
  MatrixAccess::Guarded(*this, [&] { out.assign(nc, Zel_zelbase::TBoolArray(nr)); });
  int64_t count = 0;
  for (size_t c = 0; c < nc; ++c) {
    const double* col = Mat.data() + c * nr;
    for (size_t r = 0; r < nr; ++r)
      if (col[r] > Threshold) {
        out[c][r] = true;
        ++count;
      }
  }
  ResultArray.swap(out);
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

// Pearson's r over all element pairs with the sums of products of
// deviations about the means (see Zel_internal::PearsonOf); 0 for n <= 2.
double TMatrix::Correlate(const TMatrix& OtherMat) const {
  if (OtherMat.FNCol != FNCol || OtherMat.FNRow != FNRow)
    throw EZELMatrixError(NamePrefix() + ": matrices do not match");
  const size_t n = static_cast<size_t>(FNCol) * static_cast<size_t>(FNRow);
  if (n <= 2) return 0;
  return Zel_internal::PearsonOf(Mat.data(), OtherMat.Mat.data(), n);
}

// ---- distances ---------------------------------------------------------------------------

namespace {

// Distance of two rows x, y of n features by the fixed modes, sums taken
// over the features in order.
double PairDistance(TDistMode Mode, const double* x, const double* y, size_t n) {
  switch (Mode) {
    case dmManhattan: {
      double s = 0;
      for (size_t f = 0; f < n; ++f) s += std::fabs(x[f] - y[f]);
      return s;
    }
    case dmEuclid: return Zel_internal::NormOf(n, [x, y](size_t f) { return x[f] - y[f]; });
    case dmEuclidSqr: {
      double s = 0;
      for (size_t f = 0; f < n; ++f) s += (x[f] - y[f]) * (x[f] - y[f]);
      return s;
    }
    case dmJaccard:
    case dmDice: {
      double sxx = 0, syy = 0, sxy = 0;
      for (size_t f = 0; f < n; ++f) {
        sxx += x[f] * x[f];
        syy += y[f] * y[f];
        sxy += x[f] * y[f];
      }
      if (sxx == 0 && syy == 0) return 1;  // two all-zero rows are identical
      return Mode == dmJaccard ? sxy / (sxx + syy - sxy) : 2 * sxy / (sxx + syy);
    }
    default: return 0;
  }
}

}  // namespace

double TMatrix::DistanceOfObjects(TDistMode Mode, int32_t obj1, int32_t obj2) {
  if (Mode == dmUserDef) {
    double d = 0;
    if (OnCalcDistance) OnCalcDistance(this, obj1, obj2, d);
    return d;
  }
  const auto nc = static_cast<size_t>(FNCol);
  std::vector<double> x, y;
  MatrixAccess::Guarded(*this, [&] {
    x.resize(nc);
    y.resize(nc);
  });
  for (size_t c = 0; c < nc; ++c) {
    x[c] = GetVal(static_cast<int32_t>(c + 1), obj1);
    y[c] = GetVal(static_cast<int32_t>(c + 1), obj2);
  }
  return PairDistance(Mode, x.data(), y.data(), nc);
}

// All pairwise distances, one object i at a time against all later objects
// j > i: the features are columns, so for each feature the differences to
// object i run down a contiguous column and the n - i - 1 sums grow side by
// side. Each sum still adds its terms feature by feature, so every distance
// is the one DistanceOfObjects gives. Column i of the result receives rows
// j > i; the upper triangle is mirrored in tiles at the end.
int32_t TMatrix::CalcDistMat(TDistMode Mode, TMatrix& DMat) {
  const int32_t n = FNRow;
  if (DMat.FNCol != n) return -2;
  if (DMat.FNRow != DMat.FNCol) return -1;
  const auto nn = static_cast<size_t>(n);
  const auto nf = static_cast<size_t>(FNCol);
  std::vector<double> own;
  const bool alias = &DMat == this;
  MatrixAccess::Guarded(*this, [&] { own.resize(alias || Mode == dmUserDef ? nn * nn : 0); });
  double* d = own.empty() ? DMat.Mat.data() : own.data();
  if (Mode == dmUserDef) {
    // Handlers may do anything, also resize the matrices: collect first.
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = i + 1; j <= n; ++j)
        d[static_cast<size_t>(i - 1) * nn + static_cast<size_t>(j - 1)] = DistanceOfObjects(Mode, i, j);
  } else {
    const double* a = Mat.data();
    std::vector<double> acc, sq;
    MatrixAccess::Guarded(*this, [&] {
      acc.resize(nn);
      sq.resize(Mode == dmJaccard || Mode == dmDice ? nn : 0);
    });
    for (size_t j = 0; j < sq.size(); ++j) {
      double s = 0;
      for (size_t f = 0; f < nf; ++f) s += a[f * nn + j] * a[f * nn + j];
      sq[j] = s;
    }
    for (size_t i = 0; i < nn; ++i) {
      double* out = d + i * nn;
      std::fill(acc.begin() + static_cast<std::ptrdiff_t>(i + 1), acc.end(), 0.0);
      for (size_t f = 0; f < nf; ++f) {
        const double* col = a + f * nn;
        const double xi = col[i];
        double* s = acc.data();
        switch (Mode) {
          case dmManhattan:
            for (size_t j = i + 1; j < nn; ++j) s[j] += std::fabs(xi - col[j]);
            break;
          case dmEuclid:
          case dmEuclidSqr:
            for (size_t j = i + 1; j < nn; ++j) s[j] += (xi - col[j]) * (xi - col[j]);
            break;
          case dmJaccard:
          case dmDice:
            for (size_t j = i + 1; j < nn; ++j) s[j] += xi * col[j];
            break;
          default: break;
        }
      }
      for (size_t j = i + 1; j < nn; ++j) {
        const double s = acc[j];
        switch (Mode) {
          case dmEuclid:
            // As NormOf: the plain sum unless it left the safe range.
            out[j] = (std::isfinite(s) && s >= 0x1p-900)
                         ? std::sqrt(s)
                         : Zel_internal::NormOf(nf, [a, i, j, nn](size_t f) { return a[f * nn + i] - a[f * nn + j]; });
            break;
          case dmJaccard:
          case dmDice:
            out[j] = (sq[i] == 0 && sq[j] == 0) ? 1.0
                     : Mode == dmJaccard        ? s / (sq[i] + sq[j] - s)
                                                : 2 * s / (sq[i] + sq[j]);
            break;
          case dmManhattan:
          case dmEuclidSqr: out[j] = s; break;
          default: out[j] = 0; break;
        }
      }
    }
  }
  // Diagonal 0, upper triangle from the lower one.
  for (size_t i = 0; i < nn; ++i) d[i * nn + i] = 0;
  Zel_internal::MirrorLower(Zel_internal::TMatView<double>(d, nn, nn), 0, nn);
  if (!own.empty()) {
    // The matrix may have been resized by a handler: write what still fits.
    const size_t nc = std::min(nn, static_cast<size_t>(DMat.FNCol));
    const size_t nr = std::min(nn, static_cast<size_t>(DMat.FNRow));
    const auto ld = static_cast<size_t>(DMat.FNRow);
    for (size_t c = 0; c < nc; ++c) std::copy_n(own.data() + c * nn, nr, DMat.Mat.data() + c * ld);
  }
  DMat.Changed();
  return 0;
}

}  // namespace Zel_matrix
