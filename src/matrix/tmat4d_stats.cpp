// TMat4D: block statistics, percentiles and the fingerprint.

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "internal/errors.h"
#include "internal/fingerprint.h"
#include "internal/moments.h"
#include "internal/position_percentile.h"
#include "internal/summation.h"
#include "matrix/matrix_access.h"
#include "matrix/tmat4d_impl.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/matrix/tmat4d.h"
#include "zelnumkit/platform/random.h"

namespace Zel_matrix {

using mat4d::Range4;
using mat4d::ValidBlock;

namespace {

// The global progress of the block statistics: P = the block's column-row
// pairs, step Trunc(P / 100) + 1. The values are gathered in storage
// order, so the reports are made once the result is known.
void BlockProgress(const Range4& B) {
  Zel_internal::GlobalProgress(static_cast<uint64_t>(B.Extent(0)) * static_cast<uint64_t>(B.Extent(1))).Reach(1, 1);
}

// The elements of a block in storage order: in place when they are one run
// of the storage, else gathered into a copy.
struct BlockValues {
  TDoubleArray Copy;
  const double* Data = nullptr;
  size_t N = 0;

  BlockValues(const TMat4D& M, const Range4& B) {
    const auto runs = B.Runs(M);
    N = runs.Count();
    Data = Zel_internal::MatrixAccess::Guarded(M, [&] { return runs.Gather(M.Data(), Copy); });
  }
};

}  // namespace

// Nearest element: the storage is walked with the column fastest, so of
// two equally close elements the one first in the order column, row,
// layer, time slot is found by comparing positions.
void TMat4D::Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
                  int32_t LowTimeSlot, int32_t HighTimeSlot, double Value, int32_t& ColIx, int32_t& RowIx,
                  int32_t& LayerIx, int32_t& TimeSlotIx) const {
  ColIx = RowIx = LayerIx = TimeSlotIx = 0;
  const Range4 b = ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  double best = Zel_univconst::uc_MaxDouble;
  std::array<int32_t, 4> at{};  // (column, row, layer, time slot) of the best so far
  for (int32_t t = b.Lo[3]; t <= b.Hi[3]; ++t)
    for (int32_t z = b.Lo[2]; z <= b.Hi[2]; ++z)
      for (int32_t y = b.Lo[1]; y <= b.Hi[1]; ++y) {
        const double* row = Mat.data() + Index(1, y, z, t);
        for (int32_t x = b.Lo[0]; x <= b.Hi[0]; ++x) {
          const double d = std::fabs(row[x - 1] - Value);
          if (d < best || (d == best && at[0] != 0 && std::array<int32_t, 4>{x, y, z, t} < at)) {
            best = d;
            at = {x, y, z, t};
          }
        }
      }
  ColIx = at[0];
  RowIx = at[1];
  LayerIx = at[2];
  TimeSlotIx = at[3];
}

void TMat4D::MinMax(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                    int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot, double& Minimum,
                    double& Maximum) const {
  const Range4 b = ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  constexpr double inf = std::numeric_limits<double>::infinity();
  double lo = inf, hi = -inf;
  b.Runs(*this).ForEach([&](size_t off, size_t n) {
    for (const double* p = Mat.data() + off; n > 0; --n, ++p) {
      lo = *p < lo ? *p : lo;
      hi = *p > hi ? *p : hi;
    }
  });
  if (lo == inf && hi == -inf) {  // nothing but NaN
    lo = Zel_univconst::uc_MaxReal;
    hi = -Zel_univconst::uc_MaxReal;
  }
  BlockProgress(b);
  Minimum = lo;
  Maximum = hi;
}

void TMat4D::MeanVar(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                     int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot, double& Mean,
                     double& Variance) const {
  const Range4 b = ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  const BlockValues v(*this, b);
  const Zel_internal::TMeanSxx m = Zel_internal::MeanAndSxx(v.Data, v.N);
  BlockProgress(b);
  Mean = m.Mean;
  Variance = Zel_internal::VarianceRule(v.N, m.Sxx);
}

double TMat4D::Sum(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                   int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const {
  const Range4 b = ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  const BlockValues v(*this, b);
  const double s = Zel_internal::SumOf(v.Data, v.N);
  BlockProgress(b);
  return s;
}

double TMat4D::SquaredSum(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                          int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const {
  const Range4 b = ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  const BlockValues v(*this, b);
  const double s = Zel_internal::PairwiseSums<1>(v.Data, v.N, [](double x) { return std::array<double, 1>{x * x}; })[0];
  BlockProgress(b);
  return s;
}

int32_t TMat4D::CountValues(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                            int32_t HighLayer, int32_t LowTimeslot, int32_t HighTimeslot, double RangeLow,
                            double RangeHigh) const {
  const Range4 b = ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeslot, HighTimeslot);
  uint64_t count = 0;
  b.Runs(*this).ForEach([&](size_t off, size_t n) {
    for (const double* p = Mat.data() + off; n > 0; --n, ++p) count += (*p >= RangeLow && *p <= RangeHigh) ? 1 : 0;
  });
  return static_cast<int32_t>(std::min<uint64_t>(count, std::numeric_limits<int32_t>::max()));
}

namespace {

// One element at a random position of the block: column, row, layer and
// time slot drawn in that order, each uniform over its range.
double DrawFrom(const TMat4D& M, const Range4& B) {
  int32_t at[4];
  for (int k = 0; k < 4; ++k) at[k] = B.Lo[k] + Zel_platform::Random(static_cast<int32_t>(B.Extent(k)));
  return M.GetVal(at[0], at[1], at[2], at[3]);
}

}  // namespace

// Percentile by position with a short cut for a dominant value. Fifteen
// elements drawn from the block propose a candidate: the first that at
// least seven of them equal, else their smallest. While the block is
// copied, the elements below the candidate (lt) and equal to it (eq) are
// counted; the candidate occupies the positions lt .. lt + eq - 1 of the
// ascending order, so when position r lies there it is the result and no
// selection is needed (blocks of mostly one value, such as zeros). Other
// blocks select position r of the copy.
double TMat4D::Percentile(double prob, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                          int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const {
  const Range4 b = ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  constexpr int kDraws = 15, kDominant = 7;
  double draws[kDraws];
  double smallest = std::numeric_limits<double>::quiet_NaN();
  for (double& v : draws) {
    v = DrawFrom(*this, b);
    if (!std::isnan(v) && !(v >= smallest)) smallest = v;
  }
  double candidate = smallest;
  for (const double c : draws) {
    if (std::count(draws, draws + kDraws, c) >= kDominant) {
      candidate = c;
      break;
    }
  }

  const auto runs = b.Runs(*this);
  const size_t n = runs.Count();
  const size_t r = Zel_internal::PercentilePosition(prob, n);
  if (r >= n) return std::numeric_limits<double>::quiet_NaN();
  TDoubleArray buf = Zel_internal::MatrixAccess::Guarded(*this, [&] { return TDoubleArray(n); });
  size_t lt = 0, eq = 0;
  int64_t nans = 0;
  double* out = buf.data();
  runs.ForEach([&](size_t off, size_t len) {
    for (const double* p = Mat.data() + off; len > 0; --len, ++p, ++out) {
      const double x = *p;
      *out = x;
      lt += x < candidate ? 1 : 0;
      eq += x == candidate ? 1 : 0;
      nans += x != x ? 1 : 0;
    }
  });
  if (lt <= r && r < lt + eq) return candidate;
  return Zel_internal::SelectPosition(buf.data(), n, r, nans);
}

double TMat4D::Percentile(double prob, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                          int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                          int32_t SampleSize) const {
  const Range4 b = ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  const uint64_t n = b.Runs(*this).Count();
  if (SampleSize <= 0 || static_cast<uint64_t>(SampleSize) >= n)
    return Percentile(prob, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  TDoubleArray sample =
      Zel_internal::MatrixAccess::Guarded(*this, [&] { return TDoubleArray(static_cast<size_t>(SampleSize)); });
  Zel_platform::Randomize();
  for (double& v : sample) v = DrawFrom(*this, b);
  return Zel_internal::PositionPercentileOfCopy(sample.data(), sample.size(), prob);
}

std::string TMat4D::CRCofData() const { return CRCofData(1); }

// The lane fingerprint over the elements in the order column, row, layer,
// time slot (the time slot fastest), of the layers that are multiples of
// the sampling step.
std::string TMat4D::CRCofData(int32_t Sample) const {
  const int32_t s = std::max(1, std::min(Sample, FNumZ / 2));
  const int32_t nzSel = FNumZ / s;  // layers s, 2 s, ..., nzSel s
  const uint64_t pairs = static_cast<uint64_t>(FNumX) * static_cast<uint64_t>(FNumY);
  const size_t perPair = static_cast<size_t>(nzSel) * static_cast<size_t>(FNumT);
  const size_t sy = static_cast<size_t>(FNumX), sz = sy * static_cast<size_t>(FNumY);
  const size_t st = sz * static_cast<size_t>(FNumZ);
  mat4d::PercentTicker tick(*this, pairs);
  size_t x = 0, y = 0, k = 0, t = 0;  // k: the k-th sampled layer
  const std::string crc = Zel_internal::LaneFingerprint8(pairs * perPair, [&](size_t) {
    if (k == 0 && t == 0 && (x | y) != 0) tick.Count(1);  // a pair is done
    const double v = Mat[x + y * sy + (static_cast<size_t>(s) * (k + 1) - 1) * sz + t * st];
    if (++t == static_cast<size_t>(FNumT)) {
      t = 0;
      if (++k == static_cast<size_t>(nzSel)) {
        k = 0;
        if (++y == static_cast<size_t>(FNumY)) {
          y = 0;
          ++x;
        }
      }
    }
    return std::bit_cast<uint64_t>(v);
  });
  tick.Count(1);
  return crc;
}

}  // namespace Zel_matrix
