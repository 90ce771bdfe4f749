#pragma once
/// \file
/// TIntMatrix: a matrix of 32-bit signed integers in a dense or a sparse
/// form, with change notification, statistics, integer linear algebra and
/// its file, stream and XML exchange.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/matrix/errors.h"
#include "zelnumkit/matrix/matrixtypes.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"
#include "zelnumkit/vector/tintvector.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_internal {
struct MatrixAccess;
}

namespace Zel_matrix {

using Zel_zelbase::TInt2DArray;

/// One stored entry of a sparse TIntMatrix: position (colidx, rowidx), both
/// 1-based, and its value.
struct TSpMatElemInt {
  int32_t colidx = 0;
  int32_t rowidx = 0;
  int32_t value = 0;
};

/// Selects the sparse form in the constructor of TIntMatrix.
struct TCreateSparse {
  explicit TCreateSparse() = default;
};
/// TIntMatrix m(Owner, CreateSparse, AllocBy) makes an empty sparse matrix.
inline constexpr TCreateSparse CreateSparse{};

/// A matrix of 32-bit signed integers addressed by 1-based (column, row)
/// pairs, column first in every argument list, in one of two forms:
///
/// - dense: a column-major buffer like TMatrix's (element (c, r) at
///   Data()[(c - 1) * NrOfRows + (r - 1)], storage for at least one column
///   and one row); it follows TMatrix operation for operation;
/// - sparse: a list of stored entries sorted by (column, row). A position
///   not stored reads as 0; stored entries may hold 0. The matrix grows
///   when an element beyond its size is set: after every insertion the size
///   is the high corner of the bounding box of the entries (a box that is
///   widened on insertion, lowered by Resize and reset by Fill(0), never
///   shrunk otherwise).
///
/// The form is chosen at construction and changed only by ArrayToSparse and
/// SparseToArray. Each operation says which forms it accepts; called on the
/// other form it raises EZELMatrixError "<prefix>: operation needs a dense
/// matrix" or "...: operation needs a sparse matrix" and changes nothing.
/// Operands of another form are refused the same way.
///
/// Integer sums and products wrap modulo 2^32; statistics that return
/// doubles compute in double precision and do not overflow. Reads outside
/// the matrix give 0. Every modifying operation ends with Changed (OnChange)
/// unless it says otherwise. Not synchronised: use one matrix on one thread
/// at a time; const member functions only read.
class ZEL_EXPORT TIntMatrix : public TComponent {
public:
  /// Dense 1 x 1 matrix holding 0. Raises EZELMatrixError ": not enough
  /// memory on heap" when the storage cannot be allocated.
  explicit TIntMatrix(TComponent* AOwner = nullptr);
  /// Empty sparse matrix of 0 x 0 with growth step max(AllocBy, 1) and
  /// capacity for that many entries. Memory error as above.
  TIntMatrix(TComponent* AOwner, TCreateSparse, int32_t AllocBy);
  ~TIntMatrix() override;

  /// Copies this matrix into Dest when Dest is a TIntMatrix (Dest->Assign(this));
  /// otherwise the conversion error.
  void AssignTo(TPersistent* Dest) const override;
  /// When Source is a TIntMatrix, copies its form, size, storage (entries,
  /// box, growth step and capacity of a sparse one), DataID and the three
  /// handlers, firing no event; otherwise the conversion error. Memory error
  /// (this matrix unchanged) when the storage cannot be allocated.
  void Assign(const TPersistent* Source) override;

  // ---- form, size and access (both forms) -----------------------------------

  /// True for the sparse form.
  bool IsSparse() const noexcept { return FIsSparse; }
  /// Number of columns (0 or more).
  int32_t NrOfColumns() const noexcept { return FNCol; }
  /// Number of rows (0 or more).
  int32_t NrOfRows() const noexcept { return FNRow; }
  /// Setter of NrOfColumns: Resize(max(Nc, 0), NrOfRows()).
  void SetNCols(int32_t Nc) { Resize(Nc < 0 ? 0 : Nc, FNRow); }
  /// Setter of NrOfRows: Resize(NrOfColumns(), max(Nr, 0)).
  void SetNRows(int32_t Nr) { Resize(FNCol, Nr < 0 ? 0 : Nr); }
  /// Free identifier of the data set (used by the exchange forms).
  const std::string& DataID() const noexcept { return FDataID; }
  /// Sets DataID (no event).
  void SetDataID(const std::string& Value) { FDataID = Value; }

  /// Sparse: number of stored entries (0 for the dense form).
  int32_t SparseNumElem() const noexcept { return FSparseNumElem; }
  /// Sparse: capacity of the entry list, grown in steps of AllocBy (0 for
  /// the dense form).
  int32_t NumAllocated() const noexcept { return FNumAllocated; }
  /// Sparse: growth step of the entry list (at least 1).
  int32_t AllocBy() const noexcept { return FAllocBy; }
  /// Sparse: the stored entries in (column, row) order (empty for the dense
  /// form).
  std::vector<TSpMatElemInt> SparseEntries() const;

  /// Element (Nc, Nr): dense, 0 outside the size; sparse, the stored value
  /// (binary search), 0 when the position is not stored.
  int32_t GetVal(int32_t Nc, int32_t Nr) const noexcept {
    if (FIsSparse) return SparseGet(Nc, Nr);
    const uint32_t c = static_cast<uint32_t>(Nc) - 1u;
    const uint32_t r = static_cast<uint32_t>(Nr) - 1u;
    if (c >= static_cast<uint32_t>(FNCol) || r >= static_cast<uint32_t>(FNRow)) return 0;
    return Mat[static_cast<size_t>(c) * static_cast<uint32_t>(FNRow) + r];
  }
  /// Dense: inside the size stores Value and fires OnChange, outside does
  /// nothing. Sparse: nothing unless Nc >= 1 and Nr >= 1 (no upper bound);
  /// a stored position is overwritten (also with 0), any other one is
  /// inserted (the capacity grows by AllocBy when full), the box widens and
  /// the size becomes the box's high corner; OnChange fires. Memory error
  /// (matrix unchanged) when the list cannot grow.
  void SetVal(int32_t Nc, int32_t Nr, int32_t Value);
  /// Element (Nc, Nr) (GetVal).
  int32_t Elem(int32_t Nc, int32_t Nr) const noexcept { return GetVal(Nc, Nr); }
  /// Element (Nc, Nr) (GetVal).
  int32_t operator()(int32_t Nc, int32_t Nr) const noexcept { return GetVal(Nc, Nr); }

  /// The range rule on columns: (0, 0) means 1..NrOfColumns; otherwise each
  /// bound is clamped into 1..NrOfColumns and a reversed pair is swapped.
  void MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept;
  /// The range rule on rows.
  void MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept;
  /// Fires OnChange(this) when a handler is set.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  /// Fires OnSortExchange when a handler is set.
  void SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh);
  /// Fires OnPercentDone(Sender, Percent) when a handler is set.
  void PercDone(TObject* Sender, int32_t Percent);

  /// Dense: read access to the column-major storage (null for the sparse
  /// form).
  const int32_t* Data() const noexcept { return FIsSparse ? nullptr : Mat.data(); }

  /// Sets the size to (Nc, Nr), negative values counting as 0; nothing and
  /// false when (Nc, Nr) is the current size. Dense: storage max(Nc, 1) x
  /// max(Nr, 1), the overlap kept, new elements 0, OnChange, true. Sparse:
  /// the box's high corner is lowered to (Nc, Nr) where larger (a low bound
  /// above it lowered with it), entries outside the new size are removed,
  /// false, no event. Memory error (matrix unchanged) when dense storage
  /// cannot be allocated.
  bool Resize(int32_t Nc, int32_t Nr);
  /// Resize(Nc, Nr), then Fill(0) only when Resize returned true: a dense
  /// matrix of the same size and a sparse matrix are not cleared. Returns
  /// what Resize returned.
  bool ResizeAndClear(int32_t Nc, int32_t Nr);
  /// Dense: every element = value. Sparse: a non-zero value overwrites
  /// every stored entry (positions not stored stay 0); 0 empties the list
  /// (capacity back to AllocBy, box reset, size kept). OnChange.
  void Fill(int32_t value);
  /// The matrix becomes NrOfRows x NrOfColumns with (c, r) moved to (r, c)
  /// (sparse: every entry's position and the box swapped, the list sorted
  /// again). OnChange; true. Memory error (matrix unchanged).
  bool Transpose();
  /// Copies MatSource when it has the same form (nothing otherwise, also for
  /// null). Sparse: its capacity, growth step, entries, box and size, then
  /// OnChange. Dense: Resize to its size, every element through SetVal,
  /// then OnChange. DataID is not copied.
  void Clone(const TIntMatrix* MatSource);

  /// Dense to sparse (nothing when sparse): growth step max(AllocBy, 1),
  /// every non-zero element stored in column order, the size kept, the
  /// dense storage released. No event. Memory error (matrix unchanged).
  void ArrayToSparse(int32_t AllocBy);
  /// Sparse to dense (nothing when dense): the size becomes the box's high
  /// corner (1 x 1 for an empty list), the entries are written into zeroed
  /// storage, the list is released. No event. Memory error (matrix
  /// unchanged).
  void SparseToArray();

  // ---- statistics of both forms (block: range rules, bounds order column,
  // row, column, row) ---------------------------------------------------------

  /// Sum of the block, wrapping modulo 2^32 (sparse: the stored entries
  /// inside it).
  int32_t Sum(int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const;
  /// Sum of the diagonal, wrapping. Dense: 0 unless square. Sparse: the
  /// stored entries with colidx = rowidx, 0 unless the box's high column
  /// equals its high row.
  int32_t Trace() const;
  /// Mean and sample variance of every position of the block (positions not
  /// stored count as 0); the variance is 1 for fewer than three values. Both
  /// 0 for an empty block.
  void MeanVar(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Mean, double& Variance) const;
  /// Population skewness and excess kurtosis of the block as TMatrix's
  /// SkewKurt (both 0 for n <= 3, the raw sums when the deviation is 0).
  void SkewKurt(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Skewness,
                double& Kurtosis) const;
  /// Sample-corrected skewness and excess kurtosis; both 0 for n < 4.
  void SkewKurtSample(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Skewness,
                      double& Kurtosis) const;
  /// Smallest and largest element of the block, starting from 2147483647 and
  /// -2147483647 (kept for an empty block). Sparse: only the stored entries
  /// inside the block are compared; positions not stored are ignored.
  void MinMax(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, int32_t& Minimum,
              int32_t& Maximum) const;

  // ---- copies of both forms (through GetVal and SetVal) ---------------------------

  /// As TMatrix::CopyFrom: the block SourceColLo..SourceColHi x
  /// SourceRowLo..SourceRowHi of MatSource (bounds clamped into its size,
  /// reversed pairs swapped, (0, 0) not special) written through SetVal so
  /// that (c, r) lands on (c + DestCol - ColLo, r + DestRow - RowLo); a
  /// dense target drops positions outside it, a sparse one grows. OnChange
  /// once more at the end. Nothing for null.
  void CopyFrom(const TIntMatrix* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                int32_t SourceRowHi, int32_t DestCol, int32_t DestRow);
  /// DestVec.Fill(0), then columns FirstCol..LastCol (range rule, cut to the
  /// vector's length) of row Row (clamped) to elements 1, 2, ... through the
  /// vector's SetVal. Nothing for null.
  void CopyRowToVec(TIntVector* DestVec, int32_t Row, int32_t FirstCol, int32_t LastCol) const;
  /// CopyRowToVec down column Col: rows FirstRow..LastRow.
  void CopyColToVec(TIntVector* DestVec, int32_t Col, int32_t FirstRow, int32_t LastRow) const;
  /// SrcArray[i][j] written through SetVal to (Col + i, Row + j) (a dense
  /// matrix drops positions outside it; a shorter inner array gives what it
  /// has). No event besides those of SetVal.
  void CopyFromArray(const TInt2DArray& SrcArray, int32_t Col, int32_t Row);

  /// This matrix must be dense (else false). MatB dense of the same size:
  /// element-wise sum (wrapping). MatB sparse with its box inside this
  /// matrix's size: each stored entry added at its position. OnChange and
  /// true; false for null MatB or sizes that do not fit.
  bool Add(const TIntMatrix* MatB);

  // ---- dense only ----------------------------------------------------------------

  /// Number of elements x of the block (bounds order column, column, row,
  /// row) with (x AND Bitmask) = 0.
  int32_t CountMaskedZeros(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, uint32_t Bitmask) const;
  /// Number of elements x of the block (column, column, row, row) with
  /// RangeLow <= x <= RangeHigh.
  int32_t CountValues(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t RangeLow,
                      int32_t RangeHigh) const;
  /// Position of the element of the block (column, column, row, row)
  /// closest to Value; the first in column, then row order on ties; (0, 0)
  /// for an empty block.
  void Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t Value, int32_t& ColIx,
            int32_t& RowIx) const;
  /// Row of Value in the sorted column Col (bisection; the closer bracket
  /// row, the upper one on a tie); 0 for a column outside the matrix.
  int32_t FindInSortedColumn(int32_t Col, bool ColIsAscending, int32_t Value) const;
  /// ResultArray[c - 1][r - 1] = element (c, r) > Threshold; returns the
  /// number of true entries.
  int32_t Dichotomize(int32_t Threshold, TBool2DArray& ResultArray) const;
  /// Means per column (dimColumns) or per row (dimRows) into Means (sized
  /// with SetVecSize); other values of Dim do nothing.
  void MeanVec(TDims Dim, TVector& Means) const;
  /// As TMatrix::EdgeVector over the integer elements (results as doubles).
  void EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& DestVec) const;
  /// Quartiles of the block as TMatrix::Quartiles; false for an empty block.
  bool Quartiles(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Q1, double& Q2,
                 double& Q3) const;
  /// Percentile of the block by the position rule, as TMatrix::Percentile.
  double Percentile(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;
  /// Sampled percentile, as TMatrix's overload with SampleSize.
  double Percentile(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                    int32_t SampleSize) const;
  /// Geometric mean of the block; raises EZELMatrixError "<prefix>: negative
  /// argument passed to GeometricMean" for a negative element.
  double GeometricMean(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;
  /// Harmonic mean of the block; raises EZELMatrixError "<prefix>: negative
  /// or zero argument passed to HarmonicMean" for an element <= 0.
  double HarmonicMean(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;

  /// Subtracts MatB (dense, same size) element-wise (wrapping); OnChange,
  /// true; false for null or another size.
  bool Subtract(const TIntMatrix* MatB);
  /// Every element multiplied by Scalar (wrapping); OnChange.
  void SMult(int32_t Scalar);
  /// Scalar added to every element (wrapping); OnChange.
  void SAdd(int32_t Scalar);
  // The products compute in 32-bit arithmetic that wraps. Each returns false
  // (nothing changed) for a null argument or sizes that do not fit; else it
  // resizes the result (a dense matrix or a vector), writes it (through the
  // result's SetVal when the result has a change handler, one event per
  // element), fires this matrix's OnChange and returns true. A result may be
  // an operand.
  /// MatRes (MatB.NrOfColumns x NrOfRows) = this * MatB: (c, r) = sum_i
  /// (i, r) MatB(c, i); needs NrOfColumns = MatB.NrOfRows.
  bool Multiply(const TIntMatrix* MatB, TIntMatrix* MatRes);
  /// VecRes (NrOfRows long) = this * VecB; needs NrOfColumns = VecB's size.
  bool Multiply(const TIntVector* VecB, TIntVector* VecRes);
  /// MatRes (MatB.NrOfRows x NrOfRows) = this * MatB^T: (c, r) = sum_i
  /// (i, r) MatB(i, c); needs equal column counts.
  bool MultiplyTransposed(const TIntMatrix* MatB, TIntMatrix* MatRes);
  /// MatRes (MatB.NrOfColumns x NrOfColumns) = this^T * MatB: (c, r) =
  /// sum_i (r, i) MatB(c, i); needs equal row counts.
  bool TransposeAndMultiply(const TIntMatrix* MatB, TIntMatrix* MatRes);
  /// VecRes (NrOfColumns long) = this^T * VecB; needs NrOfRows = VecB's size.
  bool TransposeAndMultiply(const TIntVector* VecB, TIntVector* VecRes);
  /// MatRes (sized like this) = the element-wise product; needs equal sizes.
  bool EMult(const TIntMatrix* MatB, TIntMatrix* MatRes);

  /// As TMatrix::SortRows (comb sort, OnSortExchange kind 2, a ProcStat step
  /// per pass, OnChange once).
  void SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// As TMatrix::SortCols (OnSortExchange kind 1).
  void SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// Column k exchanged with column NrOfColumns + 1 - k; OnChange.
  void MirrorColumns();
  /// Row k exchanged with row NrOfRows + 1 - k; OnChange.
  void MirrorRows();
  /// Swaps two columns (nothing, no event, unless both exist); OnChange.
  void ExchangeColumns(int32_t c1, int32_t c2);
  /// Swaps two rows (nothing, no event, unless both exist); OnChange.
  void ExchangeRows(int32_t r1, int32_t r2);
  /// DestArray[c - LowCol][r - LowRow] = element (c, r) of the block (range
  /// rules; bounds order column, column, row, row). No event.
  void CopyToArray(TInt2DArray& DestArray, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow) const;
  /// Fingerprint: four CRC-32 registers, register j fed with byte j (least
  /// significant first) of every element in storage order, inverted, as 32
  /// upper-case hex digits (that of TIntVector).
  std::string CRCofData() const;

  // ---- exchange (docs/FORMATS.md): dense only, except the sparse pair --------

  /// Writes the block (range rules) and DataID as one binary record at the
  /// stream's position; a null stream is replaced by a new memory stream
  /// the caller owns. Raises EStreamError when the stream refuses.
  void SaveToStream(TMemoryStream*& OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const;
  /// As above on a file stream (nothing for null).
  void SaveToStream(TFileStream* OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const;
  /// Reads one record at the stream's position into columns 1.., rows 1..
  /// (DataID kept); with AdjustMatrixSize the matrix takes the stored size,
  /// otherwise the block must fit. True and OnChange on success; false with
  /// the matrix and the position unchanged otherwise.
  bool LoadFromStream(TMemoryStream* InStream, bool AdjustMatrixSize);
  /// As above on a file stream.
  bool LoadFromStream(TFileStream* InStream, bool AdjustMatrixSize);
  /// Replaces FName (atomically) with the whole matrix and DataID as one
  /// record. Raises EInOutError when it cannot be written (the old file
  /// then stays as it was).
  void SaveBinary(const std::string& FName) const;
  /// Size, elements and DataID from a file written by SaveBinary; OnChange.
  /// False, matrix unchanged, when the file is missing or not exactly one
  /// valid record.
  bool LoadBinary(const std::string& FName);
  /// Size and DataID stored by SaveBinary; false (outputs unchanged) as
  /// LoadBinary.
  bool ReadBinaryHeader(const std::string& FName, int32_t& NrColumns, int32_t& NrRows, std::string& DataID) const;
  /// Writes the block (range rules) as a text table with a header line;
  /// false when the file cannot be written (an old file then stays).
  bool StoreOnFile(int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR, const std::string& FileName) const;
  /// Reads a table written by StoreOnFile into columns 1.., rows 1..; with
  /// AdjustMatrixSize the matrix takes the stored size, otherwise the block
  /// must fit. True and OnChange on success; false, matrix unchanged, for a
  /// missing file, a wrong header, a value that is not a 32-bit integer, too
  /// few or too many values.
  bool LoadFromFile(const std::string& FileName, bool AdjustMatrixSize);
  /// Sparse only: replaces FileName (atomically) with the size, DataID,
  /// growth step, box and entry list. False when it cannot be written.
  bool StoreSparseMat(const std::string& FileName) const;
  /// Sparse only: restores what StoreSparseMat wrote (size, DataID, growth
  /// step, box, entries; capacity the entry count rounded up to the growth
  /// step); OnChange. False, matrix unchanged, for a missing file or one
  /// that is not exactly one valid sparse record (entries out of order,
  /// repeated, outside the size or the box, a count the file does not hold).
  bool LoadSparseMat(const std::string& FileName);

  /// Scans InStream from its position for the first <matrix> element whose
  /// dataid equals DataID and loads size, elements and DataID; OnChange.
  /// The position then lies after that element. False (matrix and position
  /// unchanged) for null, no such element, malformed or inconsistent XML,
  /// or a value that is not a 32-bit integer.
  bool ReadFromXMLStream(TStream* InStream, const std::string& DataID);
  /// ReadFromXMLStream on a text file the caller has opened.
  bool ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID);
  /// Opens FName and reads the first matrix with DataID from it.
  bool LoadFromXMLFile(const std::string& FName, const std::string& DataID);
  /// Writes one <matrix> element with DataID to an open text file, after the
  /// XML declaration when CreateHeader; false when a write failed.
  bool WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const;
  /// Writes the XML form at the stream's position (nothing for null).
  /// Raises EStreamError when the stream refuses.
  void WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const;
  /// Replaces FName (atomically) with the XML declaration and this matrix
  /// under DataID. Raises EInOutError when it cannot be written.
  void SaveAsXMLFile(const std::string& FName, const std::string& DataID) const;

  /// Fired by Changed.
  TNotifyEvent OnChange;
  /// Fired by SortExchange.
  TSortExchgEvent OnSortExchange;
  /// Fired by PercDone.
  Zel_zelbase::TOnPercentDoneEvent OnPercentDone;

protected:
  /// Message prefix Component "Name".
  std::string NamePrefix() const;
  /// Raises the form error unless the matrix is dense (Dense) or sparse.
  void RequireForm(bool Dense) const;
  /// The form checks of a product (this, B, Res dense); false when B or Res
  /// is null.
  bool DenseOperands(const TIntMatrix* B, const TIntMatrix* Res) const;
  /// Common part of both LoadFromStream forms.
  bool LoadRecord(TStream& InStream, bool AdjustMatrixSize);
  /// Sparse element read.
  int32_t SparseGet(int32_t Nc, int32_t Nr) const noexcept;
  /// Merges the pending insertions into the sorted list.
  void Settle();
  /// Calls f(entry) for every stored entry in (column, row) order.
  template <class F>
  void ForEachEntry(F&& f) const;
  /// Box back to empty: low 2147483647, high 1.
  void ResetBox() noexcept;

  int32_t FNCol = 1;
  int32_t FNRow = 1;
  std::string FDataID;
  bool FIsSparse = false;
  int32_t FNumAllocated = 0;
  int32_t FAllocBy = 1;
  int32_t FSparseNumElem = 0;
  int32_t FSparseLowCol = 2147483647;
  int32_t FSparseHighCol = 1;
  int32_t FSparseLowRow = 2147483647;
  int32_t FSparseHighRow = 1;
  /// Sparse: the settled entries, sorted by (column, row).
  std::vector<TSpMatElemInt> SpMat;
  /// Sparse: recent insertions, sorted, at most a few thousand; merged into
  /// SpMat when full and before any operation that walks the entries, so
  /// that random insertions do not move the whole list each time.
  std::vector<TSpMatElemInt> SpPending;
  /// Dense: column-major storage of max(FNCol, 1) x max(FNRow, 1) elements.
  std::vector<int32_t> Mat;

private:
  friend struct Zel_internal::MatrixAccess;
};

}  // namespace Zel_matrix
