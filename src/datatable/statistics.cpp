// TDataTable: statistics over blocks that respect the scale of each column
// and the state of each cell, covariance matrices, row and column
// transforms, and queries about scales, categories and attributes.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "datatable/table_access.h"
#include "internal/errors.h"
#include "internal/moments.h"
#include "internal/naming.h"
#include "internal/order_stats.h"
#include "internal/progress.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/matrix/errors.h"

namespace Zel_datatable {

using Zel_internal::DataTableAccess;
using Zel_internal::DataTableBlock;

namespace {

// ---- which cells count ----------------------------------------------------------------------

constexpr uint8_t kNotNumber = csNoNumber | csEmpty;
// Computes statistics over rectangular blocks of the table, chosen by each cell's state byte and,
// for most statistics, by whether a column is metric. It also fills covariance matrices, centers
// or standardizes rows and columns, and answers queries on scale types, categorical columns and
// row or column attributes. Public methods build a DataTableBlock with DataTableAccess::Block and
// pass it, with a column set and a cell predicate, to the templates in the anonymous namespace,
// which share the ForCells walk (column by column, rows ascending). Counts are kept in 64 bits and
// clamped to int32 on return. Writers change cells first and then call ChangedData at most once.
constexpr uint8_t kMarkerBits = 0xFC;

/// A number cell: state bits 0 and 1 clear.
struct NumberCell {
  // Both bits of kNotNumber must be clear, so a cell with only the empty bit set fails.
  bool operator()(uint8_t s) const noexcept { return (s & kNotNumber) == 0; }
};
/// A marked cell for Mask: a number cell sharing a set bit with Mask among
/// bits 2 ... 7.
struct MarkedCell {
  // Only bits 2 ... 7 of Mask take part, so a Mask with no bit in that range matches no cell.
  uint8_t Mask;
  bool operator()(uint8_t s) const noexcept { return (s & kNotNumber) == 0 && (s & Mask & kMarkerBits) != 0; }
};
/// Cells with any of the bits of Bits set.
struct HasBits {
  // Unlike MarkedCell there is no number test here, so an empty cell counts when Bits includes its
  // bit.
  uint8_t Bits;
  bool operator()(uint8_t s) const noexcept { return (s & Bits) != 0; }
};

// MetricColumns skips columns for which the block's Metric is false; AllColumns keeps every column
// from C0 to C1.
enum ColumnSet { AllColumns, MetricColumns };

bool Takes(const DataTableBlock& B, ColumnSet Cols, int32_t c) noexcept { return Cols == AllColumns || B.Metric(c); }

/// F(value, c) for every qualifying cell, column by column, rows ascending.
template <class Cell, class F>
void ForCells(const DataTableBlock& B, ColumnSet Cols, const Cell& Qualifies, F&& Fn) {
  // Block bounds are 1-based and inclusive, hence the r - 1 index into the column arrays; an empty
  // block (C1 < C0 or R1 < R0) never calls Fn.
  for (int32_t c = B.C0; c <= B.C1; ++c) {
    if (!Takes(B, Cols, c)) continue;
    const double* v = B.Col(c);
    const uint8_t* s = B.ColState(c);
    for (int32_t r = B.R0; r <= B.R1; ++r)
      if (Qualifies(s[r - 1])) Fn(v[r - 1], c);
  }
}

template <class Cell>
int32_t CountCells(const DataTableBlock& B, ColumnSet Cols, const Cell& Qualifies) {
  // Counted in 64 bits so a large block cannot overflow before the clamp to INT32_MAX at the
  // return.
  int64_t n = 0;
  for (int32_t c = B.C0; c <= B.C1; ++c) {
    if (!Takes(B, Cols, c)) continue;
    const uint8_t* s = B.ColState(c);
    for (int32_t r = B.R0; r <= B.R1; ++r) n += Qualifies(s[r - 1]) ? 1 : 0;
  }
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

// ---- sums and moments ------------------------------------------------------------------------------

// Sums of e = x - K and e^2 over the qualifying cells, in four lanes.
struct ShiftedSums {
  // N counts qualifying cells; S1 and S2 are the sums of e and e squared over all visited columns.
  int64_t N = 0;
  double S1 = 0, S2 = 0;
};

template <class Cell>
ShiftedSums SumsAbout(const DataTableBlock& B, ColumnSet Cols, const Cell& Qualifies, double K) {
  ShiftedSums t;
  for (int32_t c = B.C0; c <= B.C1; ++c) {
    if (!Takes(B, Cols, c)) continue;
    const double* v = B.Col(c) + (B.R0 - 1);
    const uint8_t* s = B.ColState(c) + (B.R0 - 1);
    const size_t n = static_cast<size_t>(B.R1 - B.R0 + 1);
    // Four accumulators per column break the dependency between additions; a non-qualifying cell
    // adds e = 0 and ok = 0, so the unrolled loop has no branch on the predicate.
    double a1[4] = {0, 0, 0, 0}, a2[4] = {0, 0, 0, 0};
    int64_t cnt[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
      for (size_t j = 0; j < 4; ++j) {
        const bool ok = Qualifies(s[i + j]);
        const double e = ok ? v[i + j] - K : 0.0;
        a1[j] += e;
        a2[j] += e * e;
        cnt[j] += ok;
      }
    // The 0 to 3 rows left over go to lane 0; e.g. n = 7 runs the unrolled loop once for i = 0 ...
    // 3, then handles i = 4, 5, 6 here.
    for (; i < n; ++i) {
      const bool ok = Qualifies(s[i]);
      const double e = ok ? v[i] - K : 0.0;
      a1[0] += e;
      a2[0] += e * e;
      cnt[0] += ok;
    }
    // Lanes are combined pairwise per column before adding to the totals, so the rounding depends
    // on how the block splits into columns.
    t.S1 += (a1[0] + a1[1]) + (a1[2] + a1[3]);
    t.S2 += (a2[0] + a2[1]) + (a2[2] + a2[3]);
    t.N += (cnt[0] + cnt[1]) + (cnt[2] + cnt[3]);
  }
  return t;
}

// Mean and variance about a shift (Chan, Golub and LeVeque, "Algorithms for
// computing the sample variance", Amer. Statist. 37(3), 1983): with e = x -
// K, mean = K + sum e / n and Sxx = sum e^2 - (sum e)^2 / n. K is the first
// qualifying value, so constant data give Sxx = 0 exactly; when the
// correction (sum e)^2 / n is more than 1/8 of sum e^2 (K far from the
// mean), a second pass about the mean just found removes the cancellation.
// The variance is Sxx / (n - 1) for n >= 3 and 1 otherwise, a negative
// result 0 (Zel_internal::VarianceRule).
template <class Cell>
int32_t MeanVar(const DataTableBlock& B, ColumnSet Cols, const Cell& Qualifies, double& Mean, double& Variance) {
  // K is the first qualifying cell in column order, rows ascending, which is the same cell
  // ForCells visits first.
  double K = 0;
  bool found = false;
  for (int32_t c = B.C0; c <= B.C1 && !found; ++c) {
    if (!Takes(B, Cols, c)) continue;
    for (int32_t r = B.R0; r <= B.R1; ++r)
      if (Qualifies(B.ColState(c)[r - 1])) {
        K = B.Col(c)[r - 1];
        found = true;
        break;
      }
  }
  // No qualifying cell: Mean 0, Variance 1 and count 0 are returned without calling VarianceRule.
  if (!found) {
    Mean = 0;
    Variance = 1;
    return 0;
  }
  // A NaN or infinite first value would make every e non-finite, so the shift falls back to 0.
  if (!std::isfinite(K)) K = 0;
  ShiftedSums t = SumsAbout(B, Cols, Qualifies, K);
  const double dn = static_cast<double>(t.N);
  double mean = K + t.S1 / dn;
  double off = t.S1 * t.S1 / dn;
  // Worked case: 1000, 1001, 1002 with K = 1000 give S1 = 3, S2 = 5, off = 3 > 0.625, so a second
  // pass about 1001 gives S1 = 0, S2 = 2, Sxx = 2. The repeat is skipped if mean is not finite,
  // and dn is reused because the block and predicate give the same N.
  if (off > 0.125 * t.S2 && std::isfinite(mean)) {
    K = mean;
    t = SumsAbout(B, Cols, Qualifies, K);
    mean = K + t.S1 / dn;
    off = t.S1 * t.S1 / dn;
  }
  Mean = mean;
  Variance = Zel_internal::VarianceRule(static_cast<size_t>(t.N), t.S2 - off);
  return static_cast<int32_t>(std::min<int64_t>(t.N, std::numeric_limits<int32_t>::max()));
}

template <class Cell>
double SumOf(const DataTableBlock& B, ColumnSet Cols, const Cell& Qualifies, int32_t& NumData) {
  // A plain running sum with no shift or compensation; with no qualifying cell it returns 0 and
  // sets NumData to 0.
  double sum = 0;
  int64_t n = 0;
  ForCells(B, Cols, Qualifies, [&](double x, int32_t) {
    sum += x;
    ++n;
  });
  NumData = static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
  return sum;
}

/// Extremes with strict comparisons from uc_MaxReal and -uc_MaxReal;
/// Rounded reads categorical values as GetElem does.
template <class Cell>
int32_t MinMaxOf(const DataTableBlock& B, ColumnSet Cols, const Cell& Qualifies, bool Rounded, double& Minimum,
                 double& Maximum) {
  // The first qualifying value replaces both start values; with none, Minimum stays uc_MaxReal and
  // Maximum stays -uc_MaxReal, so Minimum > Maximum together with a count of 0. A NaN never wins a
  // strict comparison but is still counted.
  double lo = Zel_univconst::uc_MaxReal, hi = -Zel_univconst::uc_MaxReal;
  int64_t n = 0;
  ForCells(B, Cols, Qualifies, [&](double x, int32_t c) {
    // Rounding applies only to categorical columns and only when Rounded is set; nearbyint follows
    // the current rounding mode, ties to even by default.
    if (Rounded && B.Categorical(c)) x = std::nearbyint(x);
    if (x < lo) lo = x;
    if (x > hi) hi = x;
    ++n;
  });
  Minimum = lo;
  Maximum = hi;
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

template <class Cell>
std::vector<double> Collect(const DataTableBlock& B, ColumnSet Cols, const Cell& Qualifies) {
  std::vector<double> out;
  // The block's cell count is an upper bound on the number of qualifying values, so push_back
  // never reallocates.
  out.reserve(B.Cells());
  ForCells(B, Cols, Qualifies, [&](double x, int32_t) { out.push_back(x); });
  return out;
}

template <class Cell>
double PercentileOf(const TDataTable& T, double prob, const DataTableBlock& B, const Cell& Qualifies,
                    int32_t& NumData) {
  // Collecting always uses metric columns, whatever predicate the caller passes, and runs under
  // GuardAlloc with EZELMatrixError, whereas QuartilesOfNumCells uses EZELDataTableError.
  std::vector<double> x = Zel_internal::GuardAlloc<Zel_matrix::EZELMatrixError>(
      [&] { return Zel_internal::ComponentPrefix(T) + ": not enough memory on heap"; },
      [&] { return Collect(B, MetricColumns, Qualifies); });
  NumData = static_cast<int32_t>(x.size());
  // With no qualifying value the result is 0 and prob is not examined.
  if (x.empty()) return 0;
  return Zel_internal::PercentileOfCopy(x.data(), x.size(), prob);
}

}  // namespace

// ---- counts ----------------------------------------------------------------------------------------

int32_t TDataTable::CountNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  // Counts number cells of metric columns only, whereas CountValidCells counts number cells in
  // every column.
  return CountCells(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), MetricColumns, NumberCell{});
}

int32_t TDataTable::CountValidCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  return CountCells(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), AllColumns, NumberCell{});
}

int32_t TDataTable::CountEmptyCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  // An empty cell never passes NumberCell, so it is never counted by CountValidCells as well.
  return CountCells(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), AllColumns, HasBits{csEmpty});
}

int32_t TDataTable::CountImputedCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  // Any cell with the imputed bit counts, whatever its other bits, so it may also be counted as
  // valid or empty.
  return CountCells(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), AllColumns, HasBits{csImputed});
}

// ---- sums, means, extremes ----------------------------------------------------------------------------

double TDataTable::SumOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                 int32_t& NumData) const {
  return SumOf(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), MetricColumns, NumberCell{}, NumData);
}

double TDataTable::SumOfMarkedCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, uint8_t CellState,
                                    int32_t& NumData) const {
  // CellState is used as a MarkedCell mask, so only its bits 2 ... 7 select cells.
  return SumOf(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), MetricColumns, MarkedCell{CellState},
               NumData);
}

int32_t TDataTable::MeanVarOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Mean,
                                      double& Variance) const {
  return MeanVar(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), MetricColumns, NumberCell{}, Mean,
                 Variance);
}

int32_t TDataTable::MeanVarOfMarkedCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                         uint8_t CellState, double& Mean, double& Variance) const {
  return MeanVar(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), MetricColumns, MarkedCell{CellState},
                 Mean, Variance);
}

// Geometric mean: exp(sum ln x / n) over the non-zero values; a zero value
// forces 0. Harmonic mean: n / sum(1 / x).
double TDataTable::GeometricMeanOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                           int32_t& NumData) const {
  // Zeros are not counted in n or logs but set the zero flag, so NumData counts only positive
  // values.
  const DataTableBlock b = DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow);
  double logs = 0;
  int64_t n = 0;
  bool zero = false;
  ForCells(b, MetricColumns, NumberCell{}, [&](double x, int32_t) {
    // The first negative value throws, and NumData is not set on that path.
    if (x < 0) throw Zel_matrix::EZELMatrixError(NamePrefix() + ": negative argument passed to GeometricMean");
    // e.g. 2, 8, 0 give NumData 2 and result 0, while 2 and 8 alone give exp((ln 2 + ln 8) / 2) =
    // 4.
    if (x == 0) {
      zero = true;
      return;
    }
    logs += std::log(x);
    ++n;
  });
  NumData = static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
  if (zero || n == 0) return 0;
  return std::exp(logs / static_cast<double>(n));
}

double TDataTable::HarmonicMeanOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                          int32_t& NumData) const {
  const DataTableBlock b = DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow);
  double recip = 0;
  int64_t n = 0;
  ForCells(b, MetricColumns, NumberCell{}, [&](double x, int32_t) {
    // Zero is rejected along with negatives because 1 / x would be infinite; e.g. 1, 2, 4 give 3 /
    // 1.75, about 1.714.
    if (x <= 0) throw Zel_matrix::EZELMatrixError(NamePrefix() + ": negative or zero argument passed to HarmonicMean");
    recip += 1 / x;
    ++n;
  });
  NumData = static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
  return n == 0 ? 0.0 : static_cast<double>(n) / recip;
}

int32_t TDataTable::MinMaxOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Minimum,
                                     double& Maximum) const {
  return MinMaxOf(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), MetricColumns, NumberCell{}, false,
                  Minimum, Maximum);
}

int32_t TDataTable::MinMaxOfMarkedCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                        uint8_t CellState, double& Minimum, double& Maximum) const {
  // Unlike the other marked-cell statistics this one scans every column, not only metric ones, and
  // does not round categorical values.
  return MinMaxOf(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), AllColumns, MarkedCell{CellState},
                  false, Minimum, Maximum);
}

int32_t TDataTable::MinMaxOfValidCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                       double& Minimum, double& Maximum) const {
  // Valid cells span every column, so categorical values are rounded before they are compared.
  return MinMaxOf(DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), AllColumns, NumberCell{}, true,
                  Minimum, Maximum);
}

// ---- order statistics ----------------------------------------------------------------------------------

bool TDataTable::QuartilesOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Q1,
                                     double& Q2, double& Q3, int32_t& NumData) const {
  const DataTableBlock b = DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow);
  std::vector<double> x =
      Zel_internal::GuardAlloc<EZELDataTableError>([&] { return NamePrefix() + ": not enough memory on heap"; },
                                                   [&] { return Collect(b, MetricColumns, NumberCell{}); });
  // NumData is set before the empty check; the bool is true on both paths, and an empty block sets
  // all three quartiles to 0.
  NumData = static_cast<int32_t>(x.size());
  if (x.empty()) {
    Q1 = Q2 = Q3 = 0;
    return true;
  }
  Zel_internal::QuartilesOfCopy(x.data(), x.size(), Q1, Q2, Q3);
  return true;
}

double TDataTable::PercentileOfNumCells(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                        int32_t& NumData) const {
  return PercentileOf(*this, prob, DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow), NumberCell{},
                      NumData);
}

double TDataTable::PercentileOfMarkedCells(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                           int32_t HighRow, uint8_t CellState, int32_t& NumData) const {
  return PercentileOf(*this, prob, DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow),
                      MarkedCell{CellState}, NumData);
}

// ---- copying and marking cells --------------------------------------------------------------------------

int32_t TDataTable::CopyCellsToVector(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                      uint8_t CellState, TVector* DestVect) const {
  // A null destination returns 0 before the block is read.
  if (DestVect == nullptr) return 0;
  const DataTableBlock b = DataTableAccess::Block(*this, LowCol, LowRow, HighCol, HighRow);
  std::vector<double> x = Zel_internal::GuardAlloc<EZELDataTableError>(
      [&] { return NamePrefix() + ": not enough memory on heap"; },
      [&] {
        // 255 selects every number cell; any other value keeps number cells sharing a set bit with
        // CellState, and bits of CellState inside kNotNumber cannot match because they are clear
        // in a number cell.
        return CellState == 255 ? Collect(b, AllColumns, NumberCell{}) : Collect(b, AllColumns, [CellState](uint8_t s) {
          return (s & kNotNumber) == 0 && (s & CellState) != 0;
        });
      });
  // The count must fit int32 for Resize, and a larger one is reported as out of memory.
  if (x.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EZELDataTableError(NamePrefix() + ": not enough memory on heap");
  const auto n = static_cast<int32_t>(x.size());
  const size_t cells = b.Cells();
  // The vector is first sized to the whole block, with at least 1 entry, so CopyFromArray from
  // index 1 has room for all n values.
  DestVect->Resize(static_cast<int32_t>(std::clamp<size_t>(cells, 1, std::numeric_limits<int32_t>::max())));
  DestVect->CopyFromArray(x, 1);
  // With no values the vector is left as one cleared entry rather than zero length; otherwise it
  // is shrunk to exactly n.
  if (n == 0) {
    DestVect->Resize(1);
    DestVect->Clear();
  } else {
    DestVect->Resize(n);
  }
  return n;
}

int32_t TDataTable::CountMarkedCellsInRow(int32_t Row, uint8_t StateMask) const {
  // Any cell whose state shares a bit with StateMask counts, empty cells included; an out-of-range
  // row gives 0.
  if (!InRow(Row)) return 0;
  int32_t n = 0;
  for (int32_t c = 1; c <= FNrOfCols; ++c) n += (FCState[Ix(c, Row)] & StateMask) != 0;
  return n;
}

int32_t TDataTable::CountMarkedCellsInColumn(int32_t Col, uint8_t StateMask) const {
  if (!InCol(Col)) return 0;
  int32_t n = 0;
  for (int32_t r = 1; r <= FNrOfRows; ++r) n += (FCState[Ix(Col, r)] & StateMask) != 0;
  return n;
}

int32_t TDataTable::FillMarkedCells(double Value, uint8_t StateMask) {
  int64_t n = 0;
  // Without an OnChange handler the value array is written through the same flat index as FCState;
  // with one, each write goes through PutValue. Matching cells are overwritten whether or not they
  // hold a number.
  if (!OnChange) {
    double* v = Cells();
    for (size_t i = 0; i < FCState.size(); ++i)
      if ((FCState[i] & StateMask) != 0) {
        v[i] = Value;
        ++n;
      }
  } else {
    for (int32_t c = 1; c <= FNrOfCols; ++c)
      for (int32_t r = 1; r <= FNrOfRows; ++r)
        if ((GetCellState(c, r) & StateMask) != 0) {
          PutValue(c, r, Value);
          ++n;
        }
  }
  // ChangedData runs once, and only when at least one cell was written.
  if (n > 0) ChangedData();
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

// ---- covariance and correlation ---------------------------------------------------------------------------

// Entry (a, b) uses the rows at which both cells are number cells (pairwise
// deletion). Modes 0, 1, 4 are single sums divided by count - 1; Pearson's
// r (modes 2 and 3) is computed from sums of deviations about the pair's
// own means (Zel_internal::PearsonOf), not from raw power sums, which
// cancel for data with a large mean.
bool TDataTable::CalcCovar(TMatrix* CovarMat, int32_t LoC, int32_t HiC, int32_t LoR, int32_t HiR, int32_t Mode) const {
  // Clears an earlier abort request so it cannot end this run at once; aborts are then polled once
  // per matrix column, returning false with the matrix partly filled.
  Zel_internal::ClearAbort();
  if (CovarMat == nullptr) return false;
  const int64_t n64 = static_cast<int64_t>(HiC) - LoC + 1;
  // The matrix must be at least n by n with n = HiC - LoC + 1, computed in 64 bits; a negative
  // width gives n = 0, writes nothing and returns true.
  if (CovarMat->NrOfColumns() < n64 || CovarMat->NrOfRows() < n64) return false;
  const auto n = static_cast<int32_t>(std::max<int64_t>(n64, 0));
  // This block is used only to reach column arrays and categorical flags; the rows come from r0
  // and r1, clipped to 1 ... FNrOfRows.
  const DataTableBlock blk = DataTableAccess::Block(*this, 0, 0, 0, 0);
  const int32_t r0 = std::max(LoR, 1), r1 = std::min(HiR, FNrOfRows);
  std::vector<double> means;
  // Means are used only by mode 1 but computed for any positive mode. Each comes from the column's
  // own number cells, not the pairwise rows, and a non-metric or out-of-range column gets mean 0.
  if (Mode > 0) {
    means.assign(static_cast<size_t>(n), 0.0);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t c = LoC + k;
      double mean = 0, var = 0;
      if (InCol(c)) MeanVarOfNumCells(c, LoR, c, HiR, mean, var);
      means[static_cast<size_t>(k)] = mean;
      Zel_internal::ProgressStep();
    }
  }
  std::vector<double> xs, ys;
  for (int32_t a = 1; a <= n; ++a) {
    if (Zel_internal::AbortRequested()) return false;
    Zel_internal::ProgressStep();
    const int32_t ca = LoC + a - 1;
    // Only the lower triangle b <= a is computed; each entry is mirrored into (a, b) and (b, a).
    for (int32_t b = 1; b <= a; ++b) {
      const int32_t cb = LoC + b - 1;
      double entry = 0;
      if (InCol(ca) && InCol(cb) && r0 <= r1 && Mode >= 0 && Mode <= 4) {
        const double* va = blk.Col(ca);
        const double* vb = blk.Col(cb);
        const uint8_t* sa = blk.ColState(ca);
        const uint8_t* sb = blk.ColState(cb);
        const bool ra = blk.Categorical(ca), rb = blk.Categorical(cb);
        const double ma = Mode == 1 ? means[static_cast<size_t>(a - 1)] : 0.0;
        const double mb = Mode == 1 ? means[static_cast<size_t>(b - 1)] : 0.0;
        double sum = 0;
        int64_t count = 0;
        xs.clear();
        ys.clear();
        for (int32_t r = r0; r <= r1; ++r) {
          const size_t i = static_cast<size_t>(r - 1);
          // A row is skipped when either cell is not a number, so each pair has its own count;
          // e.g. one empty cell in column a drops that row from every pair involving a.
          if (((sa[i] | sb[i]) & kNotNumber) != 0) continue;
          // Categorical values are rounded as in MinMaxOfValidCells.
          const double x = ra ? std::nearbyint(va[i]) : va[i];
          const double y = rb ? std::nearbyint(vb[i]) : vb[i];
          ++count;
          switch (Mode) {
            case 0: sum += x * y; break;
            case 1: sum += (x - ma) * (y - mb); break;
            case 4: sum += (x - y) * (x - y); break;
            // Modes 2 and 3 buffer the pair for PearsonOf; xs and ys are cleared, not freed,
            // between pairs, so their storage is reused.
            default: xs.push_back(x); ys.push_back(y);
          }
        }
        if (Mode == 2 || Mode == 3) {
          // Fewer than 3 pairs give r = 0; mode 3 stores r squared.
          const double r = count < 3 ? 0.0 : Zel_internal::PearsonOf(xs.data(), ys.data(), xs.size());
          entry = Mode == 2 ? r : r * r;
        } else if (count >= 2) {
          // Modes 0, 1 and 4 need at least 2 pairs or the entry stays 0; e.g. mode 4 with pairs
          // (1, 2) and (3, 5) gives (1 + 4) / 1 = 5.
          entry = sum / static_cast<double>(count - 1);
        }
      }
      // The diagonal is forced to 1 in the correlation modes even for a column outside the table
      // or with too few pairs; a mode outside 0 ... 4 gives 0 everywhere else.
      if ((Mode == 2 || Mode == 3) && a == b) entry = 1;
      CovarMat->SetVal(b, a, entry);
      CovarMat->SetVal(a, b, entry);
    }
  }
  return true;
}

// ---- transforms -----------------------------------------------------------------------------------------

void TDataTable::TransformCols(TVector* Means, TVector* StdDevs, bool Scale) {
  bool changed = false;
  // Only metric columns are transformed, and their entries in Means and StdDevs are the only ones
  // written.
  for (int32_t c = 1; c <= FNrOfCols; ++c) {
    if (!IsMetric(c)) continue;
    double mean = 0, var = 0;
    // e.g. number cells 2, 4, 6 give mean 4, variance 8 / 2 = 4, sd 2, scaled to -1, 0, 1; two
    // cells 2 and 4 get variance 1 by the n < 3 rule, so they become -1 and 1.
    MeanVarOfNumCells(c, 1, c, FNrOfRows, mean, var);
    const double sd = std::sqrt(var);
    // A zero-variance column is left unchanged when scaling, yet its mean and sd are still stored.
    if (!Scale || var > 0) {
      for (int32_t r = 1; r <= FNrOfRows; ++r)
        if (GetIsNumber(c, r)) PutValue(c, r, Scale ? (RawValue(c, r) - mean) / sd : RawValue(c, r) - mean);
      changed = true;
    }
    if (Means != nullptr) Means->SetVal(c, mean);
    if (Scale && StdDevs != nullptr) StdDevs->SetVal(c, sd);
  }
  // After mean centering ChangedData always runs; after scaling it runs only if some column was
  // transformed.
  if (changed || !Scale) ChangedData();
}

void TDataTable::TransformRows(TVector* Means, TVector* StdDevs, bool Scale, const char* Message) {
  // Any categorical column rejects the whole transform before a cell changes, with Message as the
  // error text.
  for (int32_t c = 1; c <= FNrOfCols; ++c)
    if (IsCategorical(c)) throw EZELDataTableError(Message);
  for (int32_t r = 1; r <= FNrOfRows; ++r) {
    double mean = 0, var = 0;
    // Only cells of columns the block reports as metric enter the row mean, while every number
    // cell in the row is shifted below.
    MeanVarOfNumCells(1, r, FNrOfCols, r, mean, var);
    const double sd = std::sqrt(var);
    if (!Scale || var > 0)
      for (int32_t c = 1; c <= FNrOfCols; ++c)
        if (GetIsNumber(c, r)) PutValue(c, r, Scale ? (RawValue(c, r) - mean) / sd : RawValue(c, r) - mean);
    // Means and StdDevs are indexed by row here, and ChangedData runs even if no row was scaled.
    if (Means != nullptr) Means->SetVal(r, mean);
    if (Scale && StdDevs != nullptr) StdDevs->SetVal(r, sd);
  }
  ChangedData();
}

void TDataTable::StandardizeNumCellColumns(TVector* Means, TVector* StdDevs) { TransformCols(Means, StdDevs, true); }

void TDataTable::MeanCenterNumCellColumns(TVector* Means) { TransformCols(Means, nullptr, false); }

void TDataTable::StandardizeNumCellRows(TVector* Means, TVector* StdDevs) {
  TransformRows(Means, StdDevs, true, "standardization of rows is not possible with nominal or ordinal variables");
}

void TDataTable::MeanCenterNumCellRows(TVector* Means) {
  TransformRows(Means, nullptr, false, "mean centering of rows is not possible with nominal or ordinal variables");
}

// ---- scales, categories, attributes ----------------------------------------------------------------------

TMScaleType TDataTable::FindHighestMLevel(int32_t FirstCol, int32_t LastCol) const {
  // An empty range returns stNominal here and stRatio from FindLowestMLevel; the max and min
  // follow the enum order of TMScaleType.
  MakeValidColRange(FirstCol, LastCol);
  TMScaleType m = stNominal;
  for (int32_t c = FirstCol; c <= LastCol; ++c) m = std::max(m, FVType[static_cast<size_t>(c - 1)].MScaleType);
  return m;
}

TMScaleType TDataTable::FindLowestMLevel(int32_t FirstCol, int32_t LastCol) const {
  MakeValidColRange(FirstCol, LastCol);
  TMScaleType m = stRatio;
  for (int32_t c = FirstCol; c <= LastCol; ++c) m = std::min(m, FVType[static_cast<size_t>(c - 1)].MScaleType);
  return m;
}

TIntArray TDataTable::ListOfCategorialVars() const {
  TIntArray out;
  // Column numbers are 1-based, in ascending order.
  for (int32_t c = 1; c <= FNrOfCols; ++c)
    if (IsCategorical(c)) out.push_back(c);
  return out;
}

// Reads raw values of every row, ignoring cell states, so empty cells take part with whatever
// value they hold. It is true only when exactly two distinct values occur; e.g. 0, 1, 1, 0 gives
// v1 0 and v2 1, while 0, 0, 0 gives false.
bool TDataTable::CheckDichotomousColumn(int32_t col, double& v1, double& v2) const {
  v1 = v2 = 0;
  if (FNrOfRows < 2 || !InCol(col)) return false;
  // The rows of one column are read as consecutive values starting at Ix(col, 1).
  const double* v = Cells() + Ix(col, 1);
  v1 = v[0];
  bool haveSecond = false;
  for (int32_t r = 1; r < FNrOfRows; ++r) {
    const double x = v[r];
    if (x == v1) continue;
    if (!haveSecond) {
      v2 = x;
      haveSecond = true;
    } else if (!(x == v2)) {
      return false;
    }
  }
  return haveSecond;
}

bool TDataTable::IsConstantColumn(int32_t ColIx) const {
  // Raw values are compared, ignoring states: no rows counts as constant, an invalid column as not
  // constant, and a NaN in row 1 makes the column non-constant.
  if (!InCol(ColIx)) return false;
  if (FNrOfRows == 0) return true;
  const double* v = Cells() + Ix(ColIx, 1);
  return std::all_of(v, v + FNrOfRows, [x0 = v[0]](double x) { return x == x0; });
}

namespace {

// Distinct values, counted on a sorted copy: any 32-bit value is allowed.
int32_t Levels(const TIntArray& A) {
  // e.g. {3, 1, 3, 2} sorts to {1, 2, 3, 3}, and unique leaves 3 distinct values; an empty array
  // gives 0.
  TIntArray s = A;
  std::sort(s.begin(), s.end());
  return static_cast<int32_t>(std::unique(s.begin(), s.end()) - s.begin());
}

// The extreme of A[lo - 1 ... hi - 1] (the first one on ties) and its
// 1-based index; 0 and 0 for an empty range.
template <class Better>
int32_t Extreme(const TIntArray& A, int32_t lo, int32_t hi, int32_t& Where, Better better) {
  Where = 0;
  if (hi < lo) return 0;
  int32_t best = A[static_cast<size_t>(lo - 1)];
  Where = lo;
  // The strict comparison keeps the first extreme on ties; e.g. {5, 9, 9} with greater gives 9 at
  // index 2.
  for (int32_t i = lo + 1; i <= hi; ++i)
    if (better(A[static_cast<size_t>(i - 1)], best)) {
      best = A[static_cast<size_t>(i - 1)];
      Where = i;
    }
  return best;
}

}  // namespace

int32_t TDataTable::RowAttribLevels() const { return Levels(FRowAtt); }
int32_t TDataTable::ColAttribLevels() const { return Levels(FColAtt); }

int32_t TDataTable::MaxRowAttrib(int32_t FirstRow, int32_t LastRow, int32_t& Row) const {
  // The range is clipped first; if it ends up empty, both the result and Row are 0.
  MakeValidRowRange(FirstRow, LastRow);
  return Extreme(FRowAtt, FirstRow, LastRow, Row, std::greater<int32_t>());
}

int32_t TDataTable::MinRowAttrib(int32_t FirstRow, int32_t LastRow, int32_t& Row) const {
  MakeValidRowRange(FirstRow, LastRow);
  return Extreme(FRowAtt, FirstRow, LastRow, Row, std::less<int32_t>());
}

int32_t TDataTable::MaxColAttrib(int32_t FirstCol, int32_t LastCol, int32_t& Col) const {
  MakeValidColRange(FirstCol, LastCol);
  return Extreme(FColAtt, FirstCol, LastCol, Col, std::greater<int32_t>());
}

int32_t TDataTable::MinColAttrib(int32_t FirstCol, int32_t LastCol, int32_t& Col) const {
  MakeValidColRange(FirstCol, LastCol);
  return Extreme(FColAtt, FirstCol, LastCol, Col, std::less<int32_t>());
}

}  // namespace Zel_datatable
