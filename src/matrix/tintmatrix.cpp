// TIntMatrix: construction, both storage forms, the conversions between
// them, copies, statistics and integer arithmetic. The dense logic shared
// with TMatrix is in matrix_ops.h; the statistics that return doubles run
// TMatrix's own code on a double copy of the block. Exchange formats are in
// tintmatrix_io.cpp.

#include "zelnumkit/matrix/tintmatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "internal/moments.h"
#include "internal/naming.h"
#include "internal/persistent.h"
#include "internal/range.h"
#include "internal/wrap_arith.h"
#include "matrix/matrix_ops.h"

namespace Zel_matrix {

namespace ops = Zel_internal::matops;
using Zel_internal::MatrixAccess;
using Zel_internal::WrapAdd;
using Zel_internal::WrapMul;
using Zel_internal::WrapSub;

namespace {

// Used as the low corner of an empty sparse box, as the cap of every saturated count, and as the
// unbounded target size when a copy writes into a sparse matrix.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// The order of both sparse lists: by column, then by row within a column, which is the
// column-major order of the dense storage. The value plays no part, so two entries compare equal
// exactly when they share a position.
bool Below(const TSpMatElemInt& a, const TSpMatElemInt& b) noexcept {
  return a.colidx < b.colidx || (a.colidx == b.colidx && a.rowidx < b.rowidx);
}

// First entry of the sorted list not below (c, r).
template <class Vec>
auto LowerBound(Vec& v, int32_t c, int32_t r) noexcept {
  // The probe carries value 0 only to fill the struct; Below never looks at it.
  return std::lower_bound(v.begin(), v.end(), TSpMatElemInt{c, r, 0}, Below);
}

template <class It>
bool At(It it, It end, int32_t c, int32_t r) noexcept {
  // True only when the iterator points at the entry for exactly (c, r); a lower bound alone may
  // land on the next larger position or on end.
  return it != end && it->colidx == c && it->rowidx == r;
}

// Insertions wait in a short sorted list until it holds about sqrt(2 n)
// entries (n those settled), then both lists are merged: an insertion costs
// O(sqrt n) moves instead of O(n), a read two bisections.
size_t PendingLimit(size_t Settled) {
  // The floor of 64 holds while Settled < 2048, since sqrt(2 * 2048) = 64. For example, with 10000
  // settled entries the limit is sqrt(20000), about 141 pending entries.
  return std::max<size_t>(64, static_cast<size_t>(std::sqrt(2.0 * static_cast<double>(Settled))));
}

}  // namespace

// ---- construction and identity ----------------------------------------------------

TIntMatrix::TIntMatrix(TComponent* AOwner) : TComponent(AOwner) {
  // The dense form always keeps at least one storage cell, even at size 0 x 0. The allocation runs
  // inside Guarded, as every allocation in this file does.
  MatrixAccess::Guarded(*this, [this] { Mat.assign(1, 0); });
}

TIntMatrix::TIntMatrix(TComponent* AOwner, TCreateSparse, int32_t AllocBy) : TComponent(AOwner) {
  FIsSparse = true;
  FNCol = 0;
  FNRow = 0;
  // A step below 1 becomes 1, so the capacity counter always grows.
  FAllocBy = std::max(AllocBy, 1);
  // FNumAllocated is a counted capacity, moved in steps of FAllocBy. It is separate from the
  // vector's own capacity.
  FNumAllocated = FAllocBy;
  // The reservation is capped at 65536 entries, so a very large AllocBy does not reserve a huge
  // block before any entry exists.
  MatrixAccess::Guarded(*this, [this] { SpMat.reserve(static_cast<size_t>(std::min(FAllocBy, 1 << 16))); });
}

TIntMatrix::~TIntMatrix() = default;

std::string TIntMatrix::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TIntMatrix::RequireForm(bool Dense) const {
  // Throws when the form differs from the one requested. For example, Dense = true on a sparse
  // matrix gives FIsSparse == Dense == true.
  if (FIsSparse == Dense)
    throw EZELMatrixError(NamePrefix() +
                          (Dense ? ": operation needs a dense matrix" : ": operation needs a sparse matrix"));
}

void TIntMatrix::AssignTo(TPersistent* Dest) const { Zel_internal::AssignToOwnClass<TComponent>(*this, Dest); }

void TIntMatrix::Assign(const TPersistent* Source) {
  Zel_internal::AssignFromOwnClass<TComponent>(*this, Source, [this](const TIntMatrix& src) {
    // Self-assignment would only copy the matrix onto itself, so it returns at once.
    if (&src == this) return;
    // Every copy is made into locals first and then swapped in, so a failed allocation leaves this
    // matrix as it was. SparseEntries already merges the pending list in, which is why SpPending
    // is simply cleared afterwards.
    MatrixAccess::Guarded(*this, [&] {
      std::string id = src.FDataID;
      std::vector<int32_t> mat = src.Mat;
      std::vector<TSpMatElemInt> sp = src.SparseEntries();
      FDataID.swap(id);
      Mat.swap(mat);
      SpMat.swap(sp);
    });
    SpPending.clear();
    FNCol = src.FNCol;
    FNRow = src.FNRow;
    FIsSparse = src.FIsSparse;
    FNumAllocated = src.FNumAllocated;
    FAllocBy = src.FAllocBy;
    FSparseNumElem = src.FSparseNumElem;
    FSparseLowCol = src.FSparseLowCol;
    FSparseHighCol = src.FSparseHighCol;
    FSparseLowRow = src.FSparseLowRow;
    FSparseHighRow = src.FSparseHighRow;
    // The event handlers travel with the data.
    OnChange = src.OnChange;
    OnSortExchange = src.OnSortExchange;
    OnPercentDone = src.OnPercentDone;
  });
}

void TIntMatrix::MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept {
  Zel_internal::ValidRange(LowCol, HighCol, FNCol);
}

void TIntMatrix::MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept {
  Zel_internal::ValidRange(LowRow, HighRow, FNRow);
}

void TIntMatrix::SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh) {
  if (OnSortExchange) OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh);
}

void TIntMatrix::PercDone(TObject* Sender, int32_t Percent) {
  if (OnPercentDone) OnPercentDone(Sender, Percent);
}

// ---- the sparse list -------------------------------------------------------------

void TIntMatrix::ResetBox() noexcept {
  // An empty box: the low corner at the maximum and the high corner at 1. The first insertion's
  // min and max then set the low corner to its position, while the high corner never drops below
  // 1. The SparseGet box test rejects every position of an empty box.
  FSparseLowCol = kMaxInt;
  FSparseLowRow = kMaxInt;
  FSparseHighCol = 1;
  FSparseHighRow = 1;
}

template <class F>
void TIntMatrix::ForEachEntry(F&& f) const {
  size_t i = 0, j = 0;
  const size_t a = SpMat.size(), b = SpPending.size();
  // Walks both sorted lists in one merged (column, row) order without building a merged copy. A
  // position never sits in both lists, because SetVal updates an entry found in SpMat instead of
  // adding it to SpPending.
  while (i < a || j < b) {
    if (j == b || (i < a && Below(SpMat[i], SpPending[j])))
      f(SpMat[i++]);
    else
      f(SpPending[j++]);
  }
}

std::vector<TSpMatElemInt> TIntMatrix::SparseEntries() const {
  std::vector<TSpMatElemInt> out;
  MatrixAccess::Guarded(*this, [&] {
    // Only reads happen inside the guard, so `out` is either complete or the call fails.
    out.reserve(SpMat.size() + SpPending.size());
    ForEachEntry([&](const TSpMatElemInt& e) { out.push_back(e); });
  });
  return out;
}

void TIntMatrix::Settle() {
  if (SpPending.empty()) return;
  // The merge is built in a new vector before anything is swapped. If it cannot be allocated, both
  // lists stay as they were, and Settle can be called again later.
  std::vector<TSpMatElemInt> merged = MatrixAccess::Guarded(*this, [&] {
    std::vector<TSpMatElemInt> m(SpMat.size() + SpPending.size());
    std::merge(SpMat.begin(), SpMat.end(), SpPending.begin(), SpPending.end(), m.begin(), Below);
    return m;
  });
  SpMat.swap(merged);
  SpPending.clear();
}

// Bisection over the sorted list (lo = 1, hi = n; mid below the position:
// lo = mid + 1, else hi = mid), in each of the two lists.
int32_t TIntMatrix::SparseGet(int32_t Nc, int32_t Nr) const noexcept {
  // The box bounds every stored entry, so a position outside it is 0 without a search.
  if (Nc < FSparseLowCol || Nc > FSparseHighCol || Nr < FSparseLowRow || Nr > FSparseHighRow) return 0;
  const auto it = LowerBound(SpMat, Nc, Nr);
  if (At(it, SpMat.end(), Nc, Nr)) return it->value;
  // The pending list is searched only when the settled list has no entry at that position.
  if (SpPending.empty()) return 0;
  const auto jt = LowerBound(SpPending, Nc, Nr);
  return At(jt, SpPending.end(), Nc, Nr) ? jt->value : 0;
}

void TIntMatrix::SetVal(int32_t Nc, int32_t Nr, int32_t Value) {
  if (!FIsSparse) {
    // The unsigned subtraction folds both bounds into one test. Nc = 0 becomes 0xFFFFFFFF, which
    // is never below FNCol, and a negative Nc becomes just as large.
    const uint32_t c = static_cast<uint32_t>(Nc) - 1u;
    const uint32_t r = static_cast<uint32_t>(Nr) - 1u;
    if (c >= static_cast<uint32_t>(FNCol) || r >= static_cast<uint32_t>(FNRow)) return;
    // Column-major index: (c, r) sits at c * FNRow + r in 0-based terms.
    Mat[static_cast<size_t>(c) * static_cast<uint32_t>(FNRow) + r] = Value;
    if (OnChange) [[unlikely]]
      OnChange(this);
    return;
  }
  // Only positions below 1 are refused. There is no upper bound: a larger position enlarges the
  // box and with it the size.
  if (Nc < 1 || Nr < 1) return;
  const auto it = LowerBound(SpMat, Nc, Nr);
  // An existing entry is overwritten in place in whichever list holds it. A value of 0 is stored
  // like any other, and the entry stays.
  if (At(it, SpMat.end(), Nc, Nr)) {
    it->value = Value;
    Changed();
    return;
  }
  const auto jt = LowerBound(SpPending, Nc, Nr);
  if (At(jt, SpPending.end(), Nc, Nr)) {
    jt->value = Value;
    Changed();
    return;
  }
  int32_t capacity = FNumAllocated;
  // The capacity counter grows by one step when the count has reached it, checked in 64 bits. For
  // example, with AllocBy 10 and 10 entries in a capacity of 10, the capacity becomes 20.
  if (FSparseNumElem >= capacity) {
    if (static_cast<int64_t>(capacity) + FAllocBy > kMaxInt) throw EZELMatrixError(MatrixAccess::NoMemory(*this));
    capacity += FAllocBy;
  }
  // Inserting at the lower bound keeps SpPending sorted. No counter changes until this insertion
  // has succeeded.
  MatrixAccess::Guarded(*this, [&] { SpPending.insert(jt, TSpMatElemInt{Nc, Nr, Value}); });
  FNumAllocated = capacity;
  ++FSparseNumElem;
  FSparseLowCol = std::min(FSparseLowCol, Nc);
  FSparseHighCol = std::max(FSparseHighCol, Nc);
  FSparseLowRow = std::min(FSparseLowRow, Nr);
  FSparseHighRow = std::max(FSparseHighRow, Nr);
  // The size is set to the box's high corner. For example, entries at (3, 2) and (1, 5) give 3
  // columns and 5 rows.
  FNCol = FSparseHighCol;
  FNRow = FSparseHighRow;
  // The merge happens only after the entry is in and every counter is updated, so if the merge
  // fails, the matrix is still whole.
  if (SpPending.size() > PendingLimit(SpMat.size())) {
    // The entry is in; a merge that cannot get memory is tried again later.
    try {
      Settle();
    } catch (const EZELMatrixError&) {
    }
  }
  Changed();
}

// ---- size, fill, transpose, clone, conversions ------------------------------------------

bool TIntMatrix::Resize(int32_t Nc, int32_t Nr) {
  if (Nc == FNCol && Nr == FNRow) return false;
  if (!FIsSparse) {
    // The dense resize fires OnChange, and only this path reports true.
    ops::Resize(*this, Nc, Nr);
    return true;
  }
  Nc = std::max(Nc, 0);
  Nr = std::max(Nr, 0);
  // Settling first lets erase_if see every entry, since the pending list could also hold positions
  // outside the new size.
  Settle();
  FNCol = Nc;
  FNRow = Nr;
  // The high corner is clamped to the new size and the low corner to the high one, so the box
  // keeps covering every entry that survives. The sparse path returns false and fires no event.
  FSparseHighCol = std::min(FSparseHighCol, Nc);
  FSparseHighRow = std::min(FSparseHighRow, Nr);
  FSparseLowCol = std::min(FSparseLowCol, FSparseHighCol);
  FSparseLowRow = std::min(FSparseLowRow, FSparseHighRow);
  std::erase_if(SpMat, [Nc, Nr](const TSpMatElemInt& e) { return e.colidx > Nc || e.rowidx > Nr; });
  // The count is taken again from the surviving entries. FNumAllocated is left as it was.
  FSparseNumElem = static_cast<int32_t>(SpMat.size());
  return false;
}

bool TIntMatrix::ResizeAndClear(int32_t Nc, int32_t Nr) {
  const bool resized = Resize(Nc, Nr);
  // Clears only when Resize reported true, which happens only for a dense matrix whose size
  // changed.
  if (resized) Fill(0);
  return resized;
}

void TIntMatrix::Fill(int32_t value) {
  if (!FIsSparse) {
    ops::FillWith(*this, [value] { return value; });
    return;
  }
  Settle();
  if (value != 0) {
    // Only stored entries take the value; positions without an entry still read 0.
    for (auto& e : SpMat) e.value = value;
  } else {
    // Swapping with an empty vector releases the list's memory. The count, capacity and box go
    // back to their starting state, while FNCol and FNRow stay.
    std::vector<TSpMatElemInt>().swap(SpMat);
    FSparseNumElem = 0;
    FNumAllocated = FAllocBy;
    ResetBox();
  }
  Changed();
}

// Sparse: positions and box exchanged, then the (column, row) order
// restored. The order of distinct positions is unique, so any sort gives
// the list a comb sort would.
bool TIntMatrix::Transpose() {
  if (!FIsSparse) {
    ops::Transpose(*this);
    return true;
  }
  Settle();
  // Each position is mirrored, then the list is sorted back into (column, row) order. Since
  // positions are distinct, std::sort yields the only order Below allows.
  for (auto& e : SpMat) std::swap(e.colidx, e.rowidx);
  std::sort(SpMat.begin(), SpMat.end(), Below);
  std::swap(FSparseLowCol, FSparseLowRow);
  std::swap(FSparseHighCol, FSparseHighRow);
  // The box corners and the size are exchanged along with the entries.
  std::swap(FNCol, FNRow);
  Changed();
  return true;
}

void TIntMatrix::Clone(const TIntMatrix* MatSource) {
  // Nothing happens, and no event fires, when the source is null or of the other form.
  if (MatSource == nullptr || MatSource->FIsSparse != FIsSparse) return;
  if (!FIsSparse) {
    ops::Clone(*this, MatSource);
    return;
  }
  if (MatSource != this) {
    // The source's entries come merged into one sorted list before any field here changes. This is
    // why SpPending can be cleared.
    std::vector<TSpMatElemInt> entries = MatSource->SparseEntries();
    SpMat.swap(entries);
    SpPending.clear();
    FNumAllocated = MatSource->FNumAllocated;
    FAllocBy = MatSource->FAllocBy;
    FSparseNumElem = MatSource->FSparseNumElem;
    FSparseLowCol = MatSource->FSparseLowCol;
    FSparseHighCol = MatSource->FSparseHighCol;
    FSparseLowRow = MatSource->FSparseLowRow;
    FSparseHighRow = MatSource->FSparseHighRow;
    FNCol = MatSource->FNCol;
    FNRow = MatSource->FNRow;
  }
  Changed();
}

void TIntMatrix::ArrayToSparse(int32_t AllocBy) {
  if (FIsSparse) return;
  const int32_t step = std::max(AllocBy, 1);
  std::vector<TSpMatElemInt> entries;
  int32_t lc = kMaxInt, lr = kMaxInt, hc = 1, hr = 1;
  MatrixAccess::Guarded(*this, [&] {
    const auto v = ops::View(*this);
    // Scanning column by column, row by row, produces the entries already in Below order, so no
    // sort is needed. Zero cells get no entry.
    for (size_t c = 0; c < v.Cols; ++c)
      for (size_t r = 0; r < v.Rows; ++r)
        if (const int32_t x = v(r, c); x != 0) {
          const auto ci = static_cast<int32_t>(c + 1), ri = static_cast<int32_t>(r + 1);
          entries.push_back({ci, ri, x});
          lc = std::min(lc, ci);
          hc = std::max(hc, ci);
          lr = std::min(lr, ri);
          hr = std::max(hr, ri);
        }
  });
  const int64_t n = static_cast<int64_t>(entries.size());
  // The capacity is rounded up to a whole number of steps, with at least one step. For example, 25
  // entries with step 10 give (25 + 9) / 10 * 10 = 30, and 0 entries give 10.
  const int64_t capacity = std::max<int64_t>(step, (n + step - 1) / step * step);
  if (capacity > kMaxInt) throw EZELMatrixError(MatrixAccess::NoMemory(*this));
  // The fields change only after the capacity check, so a throw there leaves the matrix dense.
  // With no nonzero cells, the box is the same as ResetBox's.
  FIsSparse = true;
  FAllocBy = step;
  FNumAllocated = static_cast<int32_t>(capacity);
  FSparseNumElem = static_cast<int32_t>(n);
  FSparseLowCol = lc;
  FSparseLowRow = lr;
  FSparseHighCol = hc;
  FSparseHighRow = hr;
  SpMat.swap(entries);
  SpPending.clear();
  // The dense storage is released. FNCol and FNRow keep the dense size.
  std::vector<int32_t>().swap(Mat);
}

void TIntMatrix::SparseToArray() {
  if (!FIsSparse) return;
  Settle();
  // The dense size is the box's high corner, or 1 x 1 when there are no entries. For example,
  // entries at (3, 2) and (1, 5) give a 3 x 5 array.
  const int32_t nc = FSparseNumElem == 0 ? 1 : FSparseHighCol;
  const int32_t nr = FSparseNumElem == 0 ? 1 : FSparseHighRow;
  std::vector<int32_t> dense =
      MatrixAccess::Guarded(*this, [&] { return std::vector<int32_t>(ops::StorageCells(nc, nr), 0); });
  for (const auto& e : SpMat)
    dense[static_cast<size_t>(e.colidx - 1) * static_cast<size_t>(nr) + static_cast<size_t>(e.rowidx - 1)] = e.value;
  Mat.swap(dense);
  std::vector<TSpMatElemInt>().swap(SpMat);
  FIsSparse = false;
  // The sparse counters and box are reset, since the dense form does not use them.
  FNumAllocated = 0;
  FSparseNumElem = 0;
  ResetBox();
  FNCol = nc;
  FNRow = nr;
}

// ---- statistics of both forms ----------------------------------------------------------

int32_t TIntMatrix::Sum(int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const {
  int32_t s = 0;
  if (!FIsSparse) {
    // Dense: the range rules run inside ForBlockColumns, and each column segment of the block is
    // added through WrapAdd.
    ops::ForBlockColumns(*this, LoC, HiC, LoR, HiR, [&](const int32_t* col, int32_t, size_t n, int32_t) {
      for (size_t i = 0; i < n; ++i) s = WrapAdd(s, col[i]);
    });
    return s;
  }
  // Sparse: the same range rules are applied here, then only stored entries inside the block
  // count; unstored positions add 0.
  MakeValidColRange(LoC, HiC);
  MakeValidRowRange(LoR, HiR);
  ForEachEntry([&](const TSpMatElemInt& e) {
    if (e.colidx >= LoC && e.colidx <= HiC && e.rowidx >= LoR && e.rowidx <= HiR) s = WrapAdd(s, e.value);
  });
  return s;
}

int32_t TIntMatrix::Trace() const {
  int32_t s = 0;
  if (!FIsSparse) {
    // A non-square dense matrix has trace 0. Diagonal cell i sits at i * FNRow + i.
    if (FNCol != FNRow) return 0;
    for (int32_t i = 0; i < FNCol; ++i) s = WrapAdd(s, Mat[static_cast<size_t>(i) * static_cast<size_t>(FNRow) + i]);
    return s;
  }
  // The sparse form judges squareness by the box's high corner, not by FNCol and FNRow.
  if (FSparseHighCol != FSparseHighRow) return 0;
  ForEachEntry([&](const TSpMatElemInt& e) {
    if (e.colidx == e.rowidx) s = WrapAdd(s, e.value);
  });
  return s;
}

namespace {

// The block's values as a TMatrix of their own (named as M, so that its
// messages carry M's name), for the statistics TMatrix computes in double.
std::unique_ptr<TMatrix> DoubleBlock(const TIntMatrix& M, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                                     int32_t HighRow) {
  M.MakeValidColRange(LowCol, HighCol);
  M.MakeValidRowRange(LowRow, HighRow);
  // An inverted range gives 0 columns or 0 rows rather than a negative count.
  const int32_t nc = std::max(0, HighCol - LowCol + 1), nr = std::max(0, HighRow - LowRow + 1);
  return MatrixAccess::Guarded(M, [&] {
    auto t = std::make_unique<TMatrix>();
    // The copy is named only when M has a name.
    if (!M.Name().empty()) t->SetName(M.Name());
    t->Resize(nc, nr);
    auto& s = MatrixAccess::Store(*t);
    const int32_t* d = M.Data();
    // M's column length is the leading dimension. Cell (LowCol + c, LowRow + r) is read from its
    // column-major storage.
    const auto ld = static_cast<size_t>(M.NrOfRows());
    for (size_t c = 0; c < static_cast<size_t>(nc); ++c)
      for (size_t r = 0; r < static_cast<size_t>(nr); ++r)
        s[c * static_cast<size_t>(nr) + r] =
            d[(static_cast<size_t>(LowCol - 1) + c) * ld + static_cast<size_t>(LowRow - 1) + r];
    return t;
  });
}

// All bounds 0, so the block is whatever TMatrix's range rule makes of (0, 0).
std::unique_ptr<TMatrix> DoubleCopy(const TIntMatrix& M) { return DoubleBlock(M, 0, 0, 0, 0); }

}  // namespace

namespace {

// Moments of a block of N positions of which the entries x_i are stored and
// the other N - k read 0, about the exact mean (an integer sum over at most
// 2^31 entries of 32 bits fits in 64 bits): sums of e, e^2, e^3, e^4 with
// e = x - mean, the zeros contributing (-mean)^p each.
struct TSparseMoments {
  // n counts the block's positions, mean is their exact mean, and s1..s4 are the sums of the first
  // to fourth powers of (x - mean).
  double n = 0, mean = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
};

TSparseMoments SparseMomentsOf(const TIntMatrix& M, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                               const std::vector<TSpMatElemInt>& Entries) {
  M.MakeValidColRange(LowCol, HighCol);
  M.MakeValidRowRange(LowRow, HighRow);
  TSparseMoments m;
  const int64_t nc = std::max(0, HighCol - LowCol + 1), nr = std::max(0, HighRow - LowRow + 1);
  // n is computed in double, because nc * nr can exceed 32 bits.
  m.n = static_cast<double>(nc) * static_cast<double>(nr);
  if (m.n == 0) return m;
  int64_t sum = 0, k = 0;
  auto inside = [&](const TSpMatElemInt& e) {
    return e.colidx >= LowCol && e.colidx <= HighCol && e.rowidx >= LowRow && e.rowidx <= HighRow;
  };
  for (const auto& e : Entries)
    if (inside(e)) {
      // The integer sum is exact in 64 bits, so the mean has a single rounding.
      sum += e.value;
      ++k;
    }
  m.mean = static_cast<double>(sum) / m.n;
  const double zeros = m.n - static_cast<double>(k), z = -m.mean;
  // Each of the n - k unstored positions contributes (-mean)^p. For example, a 4-position block
  // with entries 2 and 6 has mean 2 and 2 zeros, so s1 starts at -4 and s2 at 8.
  m.s1 = zeros * z;
  m.s2 = zeros * z * z;
  m.s3 = zeros * z * z * z;
  m.s4 = zeros * z * z * z * z;
  for (const auto& e : Entries)
    if (inside(e)) {
      // Continuing the example: d = 0 and d = 4 bring s1 to 0 and s2 to 24. These match the
      // deviations of 0, 0, 2 and 6.
      const double d = e.value - m.mean, d2 = d * d;
      m.s1 += d;
      m.s2 += d2;
      m.s3 += d2 * d;
      m.s4 += d2 * d2;
    }
  return m;
}

}  // namespace

void TIntMatrix::MeanVar(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Mean,
                         double& Variance) const {
  Mean = 0;
  Variance = 0;
  if (!FIsSparse) {
    // Dense: TMatrix computes the statistic on a double copy of the block, with all bounds 0.
    DoubleBlock(*this, LowCol, LowRow, HighCol, HighRow)->MeanVar(0, 0, 0, 0, Mean, Variance);
    return;
  }
  const TSparseMoments m = SparseMomentsOf(*this, LowCol, LowRow, HighCol, HighRow, SparseEntries());
  if (m.n == 0) return;
  Mean = m.mean;
  // s1 is 0 apart from rounding. Subtracting s1^2 / n removes that rounding from the sum of
  // squares before VarianceRule scales it.
  Variance = Zel_internal::VarianceRule(static_cast<size_t>(m.n), m.s2 - m.s1 * m.s1 / m.n);
}

void TIntMatrix::SkewKurt(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Skewness,
                          double& Kurtosis) const {
  Skewness = 0;
  Kurtosis = 0;
  if (!FIsSparse) {
    DoubleBlock(*this, LowCol, LowRow, HighCol, HighRow)->SkewKurt(0, 0, 0, 0, Skewness, Kurtosis);
    return;
  }
  // The population form of TMatrix::SkewKurt over the N positions.
  const TSparseMoments m = SparseMomentsOf(*this, LowCol, LowRow, HighCol, HighRow, SparseEntries());
  // Blocks of 3 positions or fewer leave both results at 0.
  if (m.n <= 3) return;
  // The spread uses the n - 1 variance, while the third and fourth moments below are divided by n.
  const double var = (m.s2 - m.s1 * m.s1 / m.n) / (m.n - 1);
  const double sd = var < 0 ? 0.0 : std::sqrt(var);
  // With zero spread, the raw sums s3 and s4 are returned, which are 0 apart from rounding when
  // every value equals the mean.
  if (sd == 0) {
    Skewness = m.s3;
    Kurtosis = m.s4;
    return;
  }
  Skewness = m.s3 / m.n / (var * sd);
  // Excess kurtosis: 3 is subtracted from the standardized fourth moment.
  Kurtosis = m.s4 / m.n / (var * var) - 3;
}

void TIntMatrix::SkewKurtSample(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Skewness,
                                double& Kurtosis) const {
  // The population values come first. The block is then clamped again only to count its positions
  // for the sample adjustment.
  SkewKurt(LowCol, LowRow, HighCol, HighRow, Skewness, Kurtosis);
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const auto n =
      static_cast<size_t>(std::max(0, HighCol - LowCol + 1)) * static_cast<size_t>(std::max(0, HighRow - LowRow + 1));
  Zel_internal::SampleSkewKurt(n, Skewness, Kurtosis);
}

void TIntMatrix::MinMax(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, int32_t& Minimum,
                        int32_t& Maximum) const {
  // These are the start values. A block with nothing in it leaves Minimum at kMaxInt and Maximum
  // at -kMaxInt.
  Minimum = kMaxInt;
  Maximum = -kMaxInt;
  if (!FIsSparse) {
    ops::MinMax(*this, LowCol, LowRow, HighCol, HighRow, Minimum, Maximum);
    return;
  }
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // Sparse: only stored entries inside the block take part; unstored positions are not treated as
  // 0 here.
  ForEachEntry([&](const TSpMatElemInt& e) {
    if (e.colidx >= LowCol && e.colidx <= HighCol && e.rowidx >= LowRow && e.rowidx <= HighRow) {
      Minimum = std::min(Minimum, e.value);
      Maximum = std::max(Maximum, e.value);
    }
  });
}

// ---- copies ---------------------------------------------------------------------------

void TIntMatrix::CopyFrom(const TIntMatrix* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                          int32_t SourceRowHi, int32_t DestCol, int32_t DestRow) {
  if (MatSource == nullptr) return;
  // Two dense matrices take the block copy of matrix_ops. Every other pairing goes through GetVal
  // and SetVal.
  if (!FIsSparse && !MatSource->FIsSparse) {
    ops::CopyFrom(*this, MatSource, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi, DestCol, DestRow);
    return;
  }
  if (MatSource->FNCol < 1 || MatSource->FNRow < 1) {
    Changed();
    return;
  }
  // A copy within the matrix reads from a snapshot.
  std::unique_ptr<TIntMatrix> snapshot;
  // A copy within one matrix reads from a full copy made by Assign, so writes cannot change cells
  // that are still to be read.
  if (MatSource == this) {
    snapshot = MatrixAccess::Guarded(*this, [] { return std::make_unique<TIntMatrix>(); });
    snapshot->Assign(this);
    // The snapshot carries no change handler.
    snapshot->OnChange = nullptr;
    MatSource = snapshot.get();
  }
  Zel_internal::ClampRange(SourceColLo, SourceColHi, MatSource->FNCol);
  Zel_internal::ClampRange(SourceRowLo, SourceRowHi, MatSource->FNRow);
  // A dense target drops positions outside it; a sparse one grows.
  ops::CopyBlockThroughSetter(*this, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi, DestCol, DestRow,
                              FIsSparse ? kMaxInt : FNCol, FIsSparse ? kMaxInt : FNRow,
                              [MatSource](int32_t c, int32_t r) { return MatSource->GetVal(c, r); });
}

void TIntMatrix::CopyRowToVec(TIntVector* DestVec, int32_t Row, int32_t FirstCol, int32_t LastCol) const {
  // GetVal serves both forms, so this and the column copy need no form check.
  ops::CopyRowToVec(*this, DestVec, Row, FirstCol, LastCol);
}

void TIntMatrix::CopyColToVec(TIntVector* DestVec, int32_t Col, int32_t FirstRow, int32_t LastRow) const {
  ops::CopyColToVec(*this, DestVec, Col, FirstRow, LastRow);
}

void TIntMatrix::CopyFromArray(const TInt2DArray& SrcArray, int32_t Col, int32_t Row) {
  if (!FIsSparse) {
    // Dense: only targets inside the matrix are written.
    ops::CopyFromArray(*this, SrcArray, Col, Row);
    return;
  }
  if (SrcArray.empty()) return;
  // Sparse: as in the dense rule, the inner length is that of SrcArray[0], and a shorter inner
  // array is read only as far as it goes.
  const size_t inner = SrcArray[0].size();
  for (size_t i = 0; i < SrcArray.size(); ++i) {
    const int64_t c = static_cast<int64_t>(Col) + static_cast<int64_t>(i);
    // Targets below 1 are skipped. Targets past kMaxInt end the column or the row, since no int32
    // position exists there. Every write goes through SetVal, which fires its own event and
    // enlarges the matrix; no OnChange of its own follows.
    if (c < 1) continue;
    if (c > kMaxInt) break;
    const auto& a = SrcArray[i];
    for (size_t j = 0; j < std::min(inner, a.size()); ++j) {
      const int64_t r = static_cast<int64_t>(Row) + static_cast<int64_t>(j);
      if (r > kMaxInt) break;
      if (r >= 1) SetVal(static_cast<int32_t>(c), static_cast<int32_t>(r), a[j]);
    }
  }
}

void TMatrix::CopyFrom(const TIntMatrix* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                       int32_t SourceRowHi, int32_t DestCol, int32_t DestRow) {
  if (MatSource == nullptr) return;
  if (MatSource->NrOfColumns() < 1 || MatSource->NrOfRows() < 1) {
    Changed();
    return;
  }
  Zel_internal::ClampRange(SourceColLo, SourceColHi, MatSource->NrOfColumns());
  Zel_internal::ClampRange(SourceRowLo, SourceRowHi, MatSource->NrOfRows());
  // The source may be of either form, since it is read through GetVal. Targets outside this
  // matrix's FNCol x FNRow are skipped.
  ops::CopyBlockThroughSetter(*this, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi, DestCol, DestRow, FNCol, FNRow,
                              [MatSource](int32_t c, int32_t r) { return MatSource->GetVal(c, r); });
}

// ---- arithmetic ------------------------------------------------------------------------

bool TIntMatrix::Add(const TIntMatrix* MatB) {
  // A sparse target refuses with false, unlike Subtract, which throws.
  if (MatB == nullptr || FIsSparse) return false;
  if (!MatB->FIsSparse) {
    if (MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
    const size_t n = ops::Count(*this);
    for (size_t i = 0; i < n; ++i) Mat[i] = WrapAdd(Mat[i], MatB->Mat[i]);
  } else {
    // A sparse B must fit inside this matrix by its box. Each stored entry is added at its own
    // cell, and unstored positions add nothing.
    if (MatB->FSparseHighCol > FNCol || MatB->FSparseHighRow > FNRow) return false;
    MatB->ForEachEntry([&](const TSpMatElemInt& e) {
      int32_t& x =
          Mat[static_cast<size_t>(e.colidx - 1) * static_cast<size_t>(FNRow) + static_cast<size_t>(e.rowidx - 1)];
      x = WrapAdd(x, e.value);
    });
  }
  Changed();
  return true;
}

bool TIntMatrix::Subtract(const TIntMatrix* MatB) {
  // The form check throws for a sparse matrix before the null test.
  RequireForm(true);
  if (MatB == nullptr) return false;
  MatB->RequireForm(true);
  if (MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  const size_t n = ops::Count(*this);
  for (size_t i = 0; i < n; ++i) Mat[i] = WrapSub(Mat[i], MatB->Mat[i]);
  Changed();
  return true;
}

void TIntMatrix::SMult(int32_t Scalar) {
  RequireForm(true);
  const size_t n = ops::Count(*this);
  for (size_t i = 0; i < n; ++i) Mat[i] = WrapMul(Mat[i], Scalar);
  Changed();
}

void TIntMatrix::SAdd(int32_t Scalar) {
  RequireForm(true);
  const size_t n = ops::Count(*this);
  for (size_t i = 0; i < n; ++i) Mat[i] = WrapAdd(Mat[i], Scalar);
  Changed();
}

namespace {

// Products in unsigned 32-bit arithmetic (two's complement wrapping), column
// by column of the column-major operands: every inner loop runs down a
// contiguous column.
using UVec = std::vector<uint32_t>;

// out (rows x cols of the result, column-major) += sum over i of
// coef(c, i) * column i of A (n rows).
template <class Coef>
void Combine(const int32_t* A, size_t n, size_t k, size_t cols, Coef&& coef, UVec& out) {
  // Column c of the result gathers coef(c, i) times column i of A for every i. Every inner loop
  // runs down contiguous memory.
  for (size_t c = 0; c < cols; ++c) {
    uint32_t* o = out.data() + c * n;
    for (size_t i = 0; i < k; ++i) {
      // Unsigned products and sums wrap modulo 2^32. Cast back to int32_t, they give the two's
      // complement result of the signed product.
      const uint32_t f = static_cast<uint32_t>(coef(c, i));
      // Zero coefficients are skipped, since they add nothing.
      if (f == 0) continue;
      const int32_t* a = A + i * n;
      for (size_t r = 0; r < n; ++r) o[r] += f * static_cast<uint32_t>(a[r]);
    }
  }
}

uint32_t Dot(const int32_t* a, const int32_t* b, size_t n) {
  uint32_t s = 0;
  // The same wrapping as Combine.
  for (size_t i = 0; i < n; ++i) s += static_cast<uint32_t>(a[i]) * static_cast<uint32_t>(b[i]);
  return s;
}

}  // namespace

// Writes a product into the dense result Res (resized to Nc x Nr): through
// its SetVal when it has a change handler, else straight into its storage.
static void StoreProduct(TIntMatrix& Res, int32_t Nc, int32_t Nr, const UVec& V) {
  // The product is complete in V before Res is resized, so Res may be one of the operands.
  Res.Resize(Nc, Nr);
  if (Res.OnChange) {
    // With a handler, each cell goes through SetVal and fires one event.
    for (int32_t c = 0; c < Nc; ++c)
      for (int32_t r = 0; r < Nr; ++r)
        Res.SetVal(c + 1, r + 1, static_cast<int32_t>(V[static_cast<size_t>(c) * static_cast<size_t>(Nr) + r]));
    return;
  }
  auto& s = MatrixAccess::Store(Res);
  for (size_t i = 0; i < V.size(); ++i) s[i] = static_cast<int32_t>(V[i]);
}

static void StoreProduct(TIntVector& Res, const UVec& V) {
  Res.Resize(static_cast<int32_t>(V.size()));
  for (size_t i = 0; i < V.size(); ++i) Res.SetVal(static_cast<int32_t>(i + 1), static_cast<int32_t>(V[i]));
}

// The operands of a product: false when one is null; the form error when
// one is sparse.
bool TIntMatrix::DenseOperands(const TIntMatrix* B, const TIntMatrix* Res) const {
  // The form of this matrix is checked first, so a sparse this throws even when an operand is
  // null.
  RequireForm(true);
  if (B == nullptr || Res == nullptr) return false;
  B->RequireForm(true);
  Res->RequireForm(true);
  return true;
}

bool TIntMatrix::Multiply(const TIntMatrix* MatB, TIntMatrix* MatRes) {
  if (!DenseOperands(MatB, MatRes)) return false;
  // A (FNRow x FNCol) times B (FNCol x MatB->FNCol). For example, 2 x 3 times 3 x 4 gives n = 2, k
  // = 3 and cols = 4, a 2 x 4 result.
  if (FNCol != MatB->FNRow) return false;
  const auto n = static_cast<size_t>(FNRow), k = static_cast<size_t>(FNCol), cols = static_cast<size_t>(MatB->FNCol);
  UVec v = MatrixAccess::Guarded(*this, [&] { return UVec(n * cols, 0u); });
  const int32_t* b = MatB->Mat.data();
  // The coefficient for result column c and A column i is B(i, c), which sits at c * k + i in B's
  // storage.
  Combine(
      Mat.data(), n, k, cols, [b, k](size_t c, size_t i) { return b[c * k + i]; }, v);
  StoreProduct(*MatRes, MatB->FNCol, FNRow, v);
  // OnChange fires on this matrix once the product is stored.
  Changed();
  return true;
}

bool TIntMatrix::MultiplyTransposed(const TIntMatrix* MatB, TIntMatrix* MatRes) {
  if (!DenseOperands(MatB, MatRes)) return false;
  // A times the transpose of B, so both must have FNCol columns. The result is FNRow x
  // MatB->FNRow.
  if (FNCol != MatB->FNCol) return false;
  const auto n = static_cast<size_t>(FNRow), k = static_cast<size_t>(FNCol), cols = static_cast<size_t>(MatB->FNRow);
  UVec v = MatrixAccess::Guarded(*this, [&] { return UVec(n * cols, 0u); });
  const int32_t* b = MatB->Mat.data();
  // B's column length is cols, so Bᵀ(i, c) = B(c, i) sits at i * cols + c.
  Combine(
      Mat.data(), n, k, cols, [b, cols](size_t c, size_t i) { return b[i * cols + c]; }, v);
  StoreProduct(*MatRes, MatB->FNRow, FNRow, v);
  Changed();
  return true;
}

bool TIntMatrix::TransposeAndMultiply(const TIntMatrix* MatB, TIntMatrix* MatRes) {
  if (!DenseOperands(MatB, MatRes)) return false;
  // The transpose of A times B, so both need the same rows. Result cell (r, c) is the dot product
  // of column r of A and column c of B, both contiguous.
  if (FNRow != MatB->FNRow) return false;
  const auto n = static_cast<size_t>(FNRow), rows = static_cast<size_t>(FNCol), cols = static_cast<size_t>(MatB->FNCol);
  UVec v = MatrixAccess::Guarded(*this, [&] { return UVec(rows * cols, 0u); });
  for (size_t c = 0; c < cols; ++c)
    for (size_t r = 0; r < rows; ++r) v[c * rows + r] = Dot(Mat.data() + r * n, MatB->Mat.data() + c * n, n);
  StoreProduct(*MatRes, MatB->FNCol, FNCol, v);
  Changed();
  return true;
}

bool TIntMatrix::Multiply(const TIntVector* VecB, TIntVector* VecRes) {
  RequireForm(true);
  // A matrix with no rows refuses with false.
  if (VecB == nullptr || VecRes == nullptr || FNCol != VecB->NrOfElem() || FNRow < 1) return false;
  const auto n = static_cast<size_t>(FNRow), k = static_cast<size_t>(FNCol);
  UVec v = MatrixAccess::Guarded(*this, [&] { return UVec(n, 0u); });
  const int32_t* b = VecB->Data();
  // The vector's elements are the coefficients of A's columns, so the result is one combined
  // column.
  Combine(
      Mat.data(), n, k, 1, [b](size_t, size_t i) { return b[i]; }, v);
  StoreProduct(*VecRes, v);
  Changed();
  return true;
}

bool TIntMatrix::TransposeAndMultiply(const TIntVector* VecB, TIntVector* VecRes) {
  RequireForm(true);
  if (VecB == nullptr || VecRes == nullptr || FNRow != VecB->NrOfElem() || FNCol < 1) return false;
  const auto n = static_cast<size_t>(FNRow), cols = static_cast<size_t>(FNCol);
  UVec v = MatrixAccess::Guarded(*this, [&] { return UVec(cols, 0u); });
  // Each element of Aᵀ · VecB is the dot product of one column of A with the vector.
  for (size_t c = 0; c < cols; ++c) v[c] = Dot(Mat.data() + c * n, VecB->Data(), n);
  StoreProduct(*VecRes, v);
  Changed();
  return true;
}

bool TIntMatrix::EMult(const TIntMatrix* MatB, TIntMatrix* MatRes) {
  if (!DenseOperands(MatB, MatRes)) return false;
  if (MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  const size_t n = ops::Count(*this);
  UVec v = MatrixAccess::Guarded(*this, [&] { return UVec(n); });
  // Cell-by-cell product with the same wrapping as the other products.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint32_t>(Mat[i]) * static_cast<uint32_t>(MatB->Mat[i]);
  StoreProduct(*MatRes, FNCol, FNRow, v);
  Changed();
  return true;
}

// ---- dense only: counting, searching, reordering ------------------------------------------

int32_t TIntMatrix::CountMaskedZeros(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                     uint32_t Bitmask) const {
  RequireForm(true);
  int64_t count = 0;
  ops::ForBlockColumns(*this, LowCol, HighCol, LowRow, HighRow, [&](const int32_t* col, int32_t, size_t n, int32_t) {
    // A cell counts when none of its bits under the mask are set. For example, Bitmask 1 counts
    // the even cells, and Bitmask 0 counts every cell.
    for (size_t i = 0; i < n; ++i) count += (static_cast<uint32_t>(col[i]) & Bitmask) == 0 ? 1 : 0;
  });
  // The count is saturated at the largest 32-bit integer.
  return static_cast<int32_t>(std::min<int64_t>(count, kMaxInt));
}

int32_t TIntMatrix::CountValues(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t RangeLow,
                                int32_t RangeHigh) const {
  RequireForm(true);
  return ops::CountValues(*this, LowCol, HighCol, LowRow, HighRow, RangeLow, RangeHigh);
}

void TIntMatrix::Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t Value, int32_t& ColIx,
                      int32_t& RowIx) const {
  RequireForm(true);
  // The value is passed as a double. Among equally close cells, the first in column order wins.
  ops::Find(*this, LowCol, HighCol, LowRow, HighRow, static_cast<double>(Value), ColIx, RowIx);
}

int32_t TIntMatrix::FindInSortedColumn(int32_t Col, bool ColIsAscending, int32_t Value) const {
  RequireForm(true);
  return ops::FindInSortedColumn(*this, Col, ColIsAscending, Value);
}

int32_t TIntMatrix::Dichotomize(int32_t Threshold, TBool2DArray& ResultArray) const {
  RequireForm(true);
  const auto nc = static_cast<size_t>(FNCol), nr = static_cast<size_t>(FNRow);
  TBool2DArray out;
  // The result is built in a local array and swapped in only when complete.
  MatrixAccess::Guarded(*this, [&] { out.assign(nc, Zel_zelbase::TBoolArray(nr)); });
  int64_t count = 0;
  for (size_t c = 0; c < nc; ++c)
    for (size_t r = 0; r < nr; ++r)
      if (Mat[c * nr + r] > Threshold) {
        out[c][r] = true;
        ++count;
      }
  ResultArray.swap(out);
  return static_cast<int32_t>(std::min<int64_t>(count, kMaxInt));
}

void TIntMatrix::MeanVec(TDims Dim, TVector& Means) const {
  RequireForm(true);
  // The whole matrix goes to TMatrix as a double copy; the same holds for EdgeVector.
  DoubleCopy(*this)->MeanVec(Dim, Means);
}

void TIntMatrix::EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& DestVec) const {
  RequireForm(true);
  DoubleCopy(*this)->EdgeVector(Orient, EdgeOp, DestVec);
}

bool TIntMatrix::Quartiles(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Q1, double& Q2,
                           double& Q3) const {
  RequireForm(true);
  // These block statistics run TMatrix's code on a double copy of the block, named like this
  // matrix.
  return DoubleBlock(*this, LowCol, LowRow, HighCol, HighRow)->Quartiles(0, 0, 0, 0, Q1, Q2, Q3);
}

double TIntMatrix::Percentile(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  RequireForm(true);
  return DoubleBlock(*this, LowCol, LowRow, HighCol, HighRow)->Percentile(prob, 0, 0, 0, 0);
}

double TIntMatrix::Percentile(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                              int32_t SampleSize) const {
  RequireForm(true);
  return DoubleBlock(*this, LowCol, LowRow, HighCol, HighRow)->Percentile(prob, 0, 0, 0, 0, SampleSize);
}

double TIntMatrix::GeometricMean(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  RequireForm(true);
  return DoubleBlock(*this, LowCol, LowRow, HighCol, HighRow)->GeometricMean(0, 0, 0, 0);
}

double TIntMatrix::HarmonicMean(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const {
  RequireForm(true);
  return DoubleBlock(*this, LowCol, LowRow, HighCol, HighRow)->HarmonicMean(0, 0, 0, 0);
}

void TIntMatrix::SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                          int32_t HighRow) {
  RequireForm(true);
  // The sort and reordering calls below are dense only and forward to the shared dense code.
  ops::SortRows(*this, SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow);
}

void TIntMatrix::SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                          int32_t HighRow) {
  RequireForm(true);
  ops::SortCols(*this, SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow);
}

void TIntMatrix::MirrorColumns() {
  RequireForm(true);
  ops::MirrorColumns(*this);
}

void TIntMatrix::MirrorRows() {
  RequireForm(true);
  ops::MirrorRows(*this);
}

void TIntMatrix::ExchangeColumns(int32_t c1, int32_t c2) {
  RequireForm(true);
  ops::ExchangeColumns(*this, c1, c2);
}

void TIntMatrix::ExchangeRows(int32_t r1, int32_t r2) {
  RequireForm(true);
  ops::ExchangeRows(*this, r1, r2);
}

void TIntMatrix::CopyToArray(TInt2DArray& DestArray, int32_t LowCol, int32_t HighCol, int32_t LowRow,
                             int32_t HighRow) const {
  RequireForm(true);
  ops::CopyToArray(*this, DestArray, LowCol, HighCol, LowRow, HighRow);
}

std::string TIntMatrix::CRCofData() const {
  RequireForm(true);
  // Only the NCol x NRow elements of the dense storage take part in the fingerprint.
  return ops::Fingerprint(*this);
}

}  // namespace Zel_matrix
