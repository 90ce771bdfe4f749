#pragma once
/// \file
/// TMatrix: a dense matrix of doubles addressed by 1-based (column, row)
/// pairs, with change notification, copying, filling, reordering, sorting,
/// searching and its file and stream exchange.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/matrix/errors.h"
#include "zelnumkit/matrix/matrixtypes.h"
#include "zelnumkit/matrix/xmltags.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"
#include "zelnumkit/platform/thread.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_internal {
struct MatrixAccess;
}

namespace Zel_matrix {

class TMat3D;
class TIntMatrix;

using Zel_platform::TComponent;
using Zel_platform::TFileStream;
using Zel_platform::TMemoryStream;
using Zel_platform::TNotifyEvent;
using Zel_platform::TObject;
using Zel_platform::TPersistent;
using Zel_platform::TStream;
using Zel_platform::TTextReader;
using Zel_platform::TTextWriter;
using Zel_platform::TThread;
using Zel_vector::TIntVector;
using Zel_vector::TVector;
using Zel_zelbase::TBool2DArray;
using Zel_zelbase::TDims;
using Zel_zelbase::TDouble2DArray;
using Zel_zelbase::TDoubleArray;
using Zel_zelbase::TOrientation;
using Zel_zelbase::TSortExchgEvent;

/// User-defined distance between two rows of a matrix: the handler stores the
/// distance of rows Row1 and Row2 in Distance.
using TOnCalcDistanceEvent = std::function<void(TObject* Sender, int32_t Row1, int32_t Row2, double& Distance)>;

/// A resizable dense matrix of doubles. Element (c, r) lies in column c and
/// row r, both 1-based, and every argument list names the column first.
/// Storage is one column-major buffer: element (c, r) is Data()[(c - 1) *
/// NrOfRows + (r - 1)]. A matrix may have 0 columns or 0 rows, but always
/// owns storage for at least one column and one row, which the size (not the
/// content) of the hidden part follows: Resize keeps the overlap of the old
/// and the new storage, also of the hidden part.
///
/// Reads outside the matrix give 0, writes outside it are ignored, without
/// error. Every modifying operation ends by calling Changed, which fires
/// OnChange; copies documented to write through SetVal fire OnChange once
/// per element written as well. Sorts report each exchange through
/// OnSortExchange (kind 1 = columns, 2 = rows).
///
/// Not synchronised: use one matrix on one thread at a time; const member
/// functions only read and may run concurrently with each other.
class ZEL_EXPORT TMatrix : public TComponent {
public:
  /// One column and one row holding 0, empty DataID, Precision 15 and -1, no
  /// handlers. Raises EZELMatrixError ": not enough memory on heap" when the
  /// storage cannot be allocated.
  explicit TMatrix(TComponent* AOwner = nullptr);
  ~TMatrix() override;

  /// Copies this matrix into Dest when Dest is a TMatrix (Dest->Assign(this));
  /// otherwise the conversion error.
  void AssignTo(TPersistent* Dest) const override;
  /// When Source is a TMatrix, copies its size, DataID, storage, both
  /// Precision values and the three handlers, firing no event; otherwise the
  /// conversion error. EZELMatrixError ": not enough memory on heap" (this
  /// matrix unchanged) when the storage cannot be allocated.
  void Assign(const TPersistent* Source) override;

  // ---- size and properties ------------------------------------------------

  /// Number of columns (0 or more).
  int32_t NrOfColumns() const noexcept { return FNCol; }
  /// Number of rows (0 or more).
  int32_t NrOfRows() const noexcept { return FNRow; }
  /// Setter of NrOfColumns: Resize(max(Nc, 0), NrOfRows()).
  void SetNCols(int32_t Nc) { Resize(Nc < 0 ? 0 : Nc, FNRow); }
  /// Setter of NrOfRows: Resize(NrOfColumns(), max(Nr, 0)).
  void SetNRows(int32_t Nr) { Resize(FNCol, Nr < 0 ? 0 : Nr); }

  /// Free identifier of the data set (used by the XML and binary forms).
  const std::string& DataID() const noexcept { return FDataID; }
  /// Sets DataID (no event).
  void SetDataID(const std::string& Value) { FDataID = Value; }

  /// Precision(ix): ix <= 1 reads the first setting (default 15), ix >= 2
  /// the second (default -1). Kept for callers; no operation of the matrix
  /// reads them.
  int32_t Precision(int32_t ix) const noexcept { return GetFPrecis(ix); }
  /// Reader of Precision.
  int32_t GetFPrecis(int32_t ix) const noexcept { return FPrecis[ix <= 1 ? 0 : 1]; }
  /// Writer of Precision: stores Value clamped into -1..25 (no event).
  void SetFPrecis(int32_t ix, int32_t Value) noexcept;

  /// Sets the size to Nc columns and Nr rows. Nothing happens when (Nc, Nr)
  /// is the current size. Otherwise negative values count as 0, the storage
  /// becomes max(Nc, 1) x max(Nr, 1) (the overlap with the old storage keeps
  /// its values, new elements are 0), and OnChange fires. Returns true.
  /// Raises EZELMatrixError ": not enough memory on heap" (the matrix
  /// unchanged) when the storage cannot be allocated.
  bool Resize(int32_t Nc, int32_t Nr);
  /// Resize(Nc, Nr), then Fill(0) (so OnChange fires once or twice).
  void ResizeAndClear(int32_t Nc, int32_t Nr);

  /// Element (Nc, Nr), or 0 outside the matrix.
  double GetVal(int32_t Nc, int32_t Nr) const noexcept {
    // One unsigned comparison per index covers both of its bounds.
    const uint32_t c = static_cast<uint32_t>(Nc) - 1u;
    const uint32_t r = static_cast<uint32_t>(Nr) - 1u;
    if (c >= static_cast<uint32_t>(FNCol) || r >= static_cast<uint32_t>(FNRow)) return 0.0;
    return Mat[static_cast<size_t>(c) * static_cast<uint32_t>(FNRow) + r];
  }
  /// Inside the matrix stores Value at (Nc, Nr) and fires OnChange; outside
  /// does nothing.
  void SetVal(int32_t Nc, int32_t Nr, double Value) {
    const uint32_t c = static_cast<uint32_t>(Nc) - 1u;
    const uint32_t r = static_cast<uint32_t>(Nr) - 1u;
    if (c >= static_cast<uint32_t>(FNCol) || r >= static_cast<uint32_t>(FNRow)) return;
    Mat[static_cast<size_t>(c) * static_cast<uint32_t>(FNRow) + r] = Value;
    if (OnChange) [[unlikely]]
      OnChange(this);
  }
  /// Element (Nc, Nr) (GetVal).
  double Elem(int32_t Nc, int32_t Nr) const noexcept { return GetVal(Nc, Nr); }
  /// Element (Nc, Nr) (GetVal).
  double operator()(int32_t Nc, int32_t Nr) const noexcept { return GetVal(Nc, Nr); }

  /// The range rule on columns: (0, 0) means 1..NrOfColumns; otherwise each
  /// bound is clamped into 1..NrOfColumns and a reversed pair is swapped.
  /// With 0 columns the pair becomes (1, 0), an empty range.
  void MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept;
  /// The range rule on rows (see MakeValidColRange).
  void MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept;

  /// Fires OnChange(this) when a handler is set.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  /// Fires OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh)
  /// when a handler is set.
  void SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh);

  /// Fingerprint: eight CRC-32 registers, register j fed with byte j of every
  /// element in storage order (column 1 rows 1..NrOfRows, then column 2,
  /// ...), inverted, written as 64 upper-case hex digits. A matrix with 0
  /// columns or rows gives 64 zeros.
  std::string CRCofData() const;

  /// Read access to the storage: element (c, r) is at [(c - 1) * NrOfRows +
  /// (r - 1)]; the first NrOfColumns * NrOfRows entries are the elements.
  const double* Data() const noexcept { return Mat.data(); }

  // ---- copying --------------------------------------------------------------

  /// Resizes to MatSource's size and copies every element through SetVal
  /// (one event per element), then fires OnChange once more. Copies neither
  /// DataID, Precision nor handlers. Nothing when MatSource is null.
  void Clone(const TMatrix* MatSource);
  /// Copies the block SourceColLo..SourceColHi x SourceRowLo..SourceRowHi of
  /// MatSource (each bound clamped into the source's size, then a reversed
  /// pair swapped; (0, 0) selects index 1) so that source (c, r) lands on
  /// (c + DestCol - ColLo, r + DestRow - RowLo), through SetVal: targets
  /// outside this matrix are dropped and the size never changes. Fires
  /// OnChange once more at the end. A copy within this matrix reads from a
  /// snapshot, so overlapping blocks move intact. Nothing when MatSource is
  /// null. Note the order of the bounds: column, row, column, row.
  void CopyFrom(const TMatrix* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                int32_t SourceRowHi, int32_t DestCol, int32_t DestRow);
  /// Copies the block SourceColLo..SourceColHi x SourceRowLo..SourceRowHi of
  /// layer SourceLayer of a 3-D array by the rules of CopyFrom (bounds
  /// clamped into its sizes, the layer into 1..NrOfLayers; source (c, r)
  /// lands on (c + DestCol - ColLo, r + DestRow - RowLo) through SetVal;
  /// OnChange once more at the end). Nothing when MatSource is null.
  void CopyFrom(const TMat3D* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                int32_t SourceRowHi, int32_t SourceLayer, int32_t DestCol, int32_t DestRow);
  /// Copies the block SourceColLo..SourceColHi x SourceRowLo..SourceRowHi of
  /// an integer matrix (either form) by the rules of CopyFrom: bounds clamped
  /// into its size, reversed pairs swapped; source (c, r) lands on (c +
  /// DestCol - ColLo, r + DestRow - RowLo) as a double through SetVal;
  /// OnChange once more at the end. Nothing when MatSource is null.
  void CopyFrom(const TIntMatrix* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                int32_t SourceRowHi, int32_t DestCol, int32_t DestRow);

  /// Fills DestVec with 0 (its Fill), then writes columns FirstCol..LastCol
  /// (range rule, cut to the vector's length) of row Row (clamped into
  /// 1..NrOfRows) to its elements 1, 2, ... through the vector's SetVal. The
  /// vector is never resized. Nothing when DestVec is null.
  void CopyRowToVec(TVector* DestVec, int32_t Row, int32_t FirstCol, int32_t LastCol) const;
  /// CopyRowToVec along column Col: rows FirstRow..LastRow.
  void CopyColToVec(TVector* DestVec, int32_t Col, int32_t FirstRow, int32_t LastRow) const;
  /// Copies elements Source1stElem..SourceLastElem (the vector's range rule)
  /// of VecSource through SetVal: with Dim = dimColumns element e goes to
  /// (e + DestCol - low, DestRow), along a row; with dimRows to (DestCol,
  /// e + DestRow - low), down a column. Fires OnChange once more at the end.
  /// Nothing when VecSource is null.
  void CopyFromVec(TDims Dim, const TVector* VecSource, int32_t Source1stElem, int32_t SourceLastElem, int32_t DestCol,
                   int32_t DestRow);
  /// CopyFromVec(dimRows, ...): the vector goes down column DestCol.
  void CopyFromVec(const TVector* VecSource, int32_t Source1stElem, int32_t SourceLastElem, int32_t DestCol,
                   int32_t DestRow);
  /// Sets DestArray to the block LowCol..HighCol x LowRow..HighRow (range
  /// rules): entry [c - LowCol][r - LowRow] = element (c, r). Note the order
  /// of the bounds: both columns first. No event. EZELMatrixError ": not
  /// enough memory on heap" (DestArray unchanged) when the array cannot be
  /// allocated.
  void CopyToArray(TDouble2DArray& DestArray, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow) const;
  /// Writes SrcArray[i][j] to (Col + i, Row + j) through SetVal, for i over
  /// the outer length and j below the length of the first inner array (and of
  /// the inner array itself: a shorter inner array contributes what it has).
  /// No event besides those of SetVal.
  void CopyFromArray(const TDouble2DArray& SrcArray, int32_t Col, int32_t Row);

  // ---- filling (each fires OnChange once) --------------------------------------

  /// Every element = Value.
  void Fill(double Value);
  /// Elements (i, i), i = 1..min(NrOfColumns, NrOfRows), = Value; the rest
  /// is kept.
  void FillDiag(double Value);
  /// Element = RangeLow + (RangeHigh - RangeLow) u, u uniform in [0, 1) from
  /// the platform generator, drawn in storage order.
  void FillRandomUniform(double RangeLow, double RangeHigh);
  /// Element = Mean + StdDev g, g a standard normal deviate from GRandom,
  /// drawn in storage order.
  void FillRandomGauss(double Mean, double StdDev);

  // ---- reordering (each fires OnChange once) -------------------------------------

  /// The matrix becomes NrOfRows x NrOfColumns with element (c, r) moved to
  /// (r, c). Returns true. Raises EZELMatrixError ": not enough memory on
  /// heap" (the matrix unchanged) when a non-square matrix cannot get its new
  /// storage; a square one is transposed in place.
  bool Transpose();
  /// Swaps columns c1 and c2. Nothing (no event) unless both lie in
  /// 1..NrOfColumns.
  void ExchangeColumns(int32_t c1, int32_t c2);
  /// Swaps rows r1 and r2. Nothing (no event) unless both lie in
  /// 1..NrOfRows.
  void ExchangeRows(int32_t r1, int32_t r2);
  /// Column k and column NrOfColumns + 1 - k swap places for every k below
  /// the middle.
  void MirrorColumns();
  /// Row k and row NrOfRows + 1 - k swap places for every k below the
  /// middle.
  void MirrorRows();

  /// Comb sort of rows LowRow..HighRow by the key column SortColIx
  /// (shrink factor 1.3; the gap starts at HighRow - LowRow and is divided
  /// before every pass; passes end after a pass with gap 1 exchanged
  /// nothing). Rows out of order (ascending: key(i) > key(i + gap);
  /// descending: key(i + gap) > key(i); equal keys and NaN never move) have
  /// their cells in columns LowCol..HighCol exchanged, and the key cells too
  /// when the key column lies outside that span; then OnSortExchange(this,
  /// 2, i, i + gap, LowCol, HighCol) fires. Each pass adds 1 to ProcStat
  /// and calls MathFeedBackProc. OnChange fires once at the end. Both ranges
  /// follow the range rule; nothing happens (no event) for a single row or
  /// a key column outside 1..NrOfColumns. Bounds order: column, row,
  /// column, row. An exchange handler must not resize the matrix (the sort
  /// stops when it does).
  void SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// SortRows with rows and columns exchanged: sorts columns LowCol..HighCol
  /// by the key row SortRowIx, exchanging the cells of rows LowRow..HighRow;
  /// events OnSortExchange(this, 1, i, i + gap, LowRow, HighRow).
  void SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);

  // ---- searching and counting (range rules; mind the orders of the bounds) ----

  /// Smallest and largest element of the block LowCol..HighCol x
  /// LowRow..HighRow (bounds order column, row, column, row). The outputs
  /// start at uc_MaxReal and -uc_MaxReal and keep them when the block is
  /// empty or holds only NaN.
  void MinMax(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Minimum, double& Maximum) const;
  /// Position of the element of the block closest to Value (smallest
  /// absolute difference; columns outer, rows inner; the first wins on
  /// ties). Bounds order column, column, row, row. (0, 0) when the block is
  /// empty or every difference is NaN.
  void Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, double Value, int32_t& ColIx,
            int32_t& RowIx) const;
  /// Number of elements x of the block with RangeLow <= x <= RangeHigh.
  /// Bounds order column, column, row, row.
  int32_t CountValues(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, double RangeLow,
                      double RangeHigh) const;
  /// Row of Value in column Col, which must be sorted (ascending when
  /// ColIsAscending): an exact hit found by bisection, else the closer of
  /// the two final bracket rows (the upper one on a tie). 0 when Col lies
  /// outside 1..NrOfColumns or there are no rows.
  int32_t FindInSortedColumn(int32_t Col, bool ColIsAscending, double Value) const;

  // ---- XML exchange (docs/FORMATS.md, "Matrix XML") -------------------------------

  /// Scans InStream from its position for the first <matrix> element whose
  /// dataid attribute equals DataID and loads it: the size, every element
  /// and DataID; OnChange fires once. The position then lies just after
  /// that element. False, with the matrix and the stream position
  /// unchanged, for a null stream, when no such element follows, or when
  /// the XML up to and including it is malformed or inconsistent.
  bool ReadFromXMLStream(TStream* InStream, const std::string& DataID);
  /// ReadFromXMLStream on a text file the caller has opened: reads on from
  /// the reader's position to the end of the matching element (or to the
  /// end of the file when none matches). False as ReadFromXMLStream, the
  /// matrix unchanged.
  bool ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID);
  /// Opens FName and reads the first matrix with the given DataID from it
  /// (ReadFromOpenXMLFile); false also when the file cannot be opened.
  bool LoadFromXMLFile(const std::string& FName, const std::string& DataID);
  /// Writes this matrix as one <matrix> element with the given DataID to a
  /// text file the caller has opened, preceded by the XML declaration when
  /// CreateHeader is true. Several matrices may follow each other in one
  /// file. Returns false when a write failed (the writer's Failed()).
  bool WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const;
  /// Writes the XML form at OutStream's position (nothing for null). Raises
  /// EStreamError when the stream refuses the bytes.
  void WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const;
  /// Creates or replaces FName with the XML declaration and this matrix
  /// under the given DataID, through a temporary file beside it. Raises
  /// EInOutError naming the file and the reason ("Cannot create file ..."
  /// when FName is not a regular file or the temporary file cannot be made,
  /// "Cannot write file ..." when a write or the replacement fails); FName
  /// is then left as it was.
  void SaveAsXMLFile(const std::string& FName, const std::string& DataID) const;

  // ---- text files (docs/FORMATS.md, "Matrix text") ----------------------------------

  /// Writes the block LoC..HiC x LoR..HiR (range rules; bounds order column,
  /// row, column, row) as a text table: a header line, then one line per row
  /// with the values in the shortest form that reads back exactly, through
  /// a temporary file that replaces FileName only when every write
  /// succeeded. False, with FileName as it was, when FileName is not a
  /// regular file or the file cannot be created or written.
  bool StoreOnFile(int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR, const std::string& FileName) const;
  /// Reads a table written by StoreOnFile into columns 1.. and rows 1...
  /// With AdjustMatrixSize the matrix is first resized to the stored size;
  /// without it the stored block must fit. True on success (OnChange fires
  /// once); false, with the matrix unchanged, for a missing file, a missing
  /// or wrong header, a number that cannot be read, too few or too many
  /// numbers, or a block that does not fit.
  bool LoadFromFile(const std::string& FileName, bool AdjustMatrixSize);
  /// With AutoDetect false, LoadFromFile(FileName, AdjustMatrixSize). With
  /// AutoDetect true, a file with the StoreOnFile header is read as such;
  /// any other file is read as a plain table: every line holding a decimal
  /// digit is one row, its fields (separated by a comma, a semicolon or
  /// blanks) go to columns 1, 2, ...; with AdjustMatrixSize the matrix is
  /// first resized to (largest field count, row count) unless no line
  /// holds a digit; fields that are not numbers and cells without a field
  /// keep their values, fields outside the matrix are dropped. False for a
  /// missing file, or when the resized matrix would hold more than twice as
  /// many elements as the file has bytes (a ragged file, not a table).
  bool LoadFromFile(const std::string& FileName, bool AdjustMatrixSize, bool AutoDetect);

  // ---- binary files and streams (docs/FORMATS.md, "Matrix binary record") ----

  /// Writes the block LoC..HiC x LoR..HiR (range rules) and DataID as one
  /// binary record at OutStream's position. A null OutStream is replaced by
  /// a new memory stream that the caller then owns. Raises EStreamError
  /// when the stream refuses the bytes.
  void SaveToStream(TMemoryStream*& OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const;
  /// Writes the block as one binary record at the file stream's position
  /// (nothing for null). Raises EStreamError when a write fails.
  void SaveToStream(TFileStream* OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const;
  /// Reads one binary record at the stream's position into columns 1.. and
  /// rows 1.. (DataID is not changed). With AdjustMatrixSize the matrix is
  /// first resized to the stored size; without it the stored block must
  /// fit. True on success, the position after the record, OnChange fired
  /// once. False for a null stream, a bad magic number or version,
  /// inconsistent sizes, a record that the stream does not hold entirely or
  /// a block that does not fit: the matrix and the stream position are then
  /// unchanged.
  bool LoadFromStream(TMemoryStream* InStream, bool AdjustMatrixSize);
  /// LoadFromStream for a file stream.
  bool LoadFromStream(TFileStream* InStream, bool AdjustMatrixSize);
  /// Creates or replaces FName with the whole matrix and DataID as one
  /// binary record; values are stored bit for bit. Written through a
  /// temporary file beside FName: raises EInOutError naming the file and
  /// the reason when it cannot be created or written, FName left as it was.
  void SaveBinary(const std::string& FName) const;
  /// Replaces the size, the elements and DataID by those of a file written
  /// by SaveBinary; OnChange fires once. False, with the matrix unchanged,
  /// when the file cannot be opened or is not exactly one valid record.
  bool LoadBinary(const std::string& FName);
  /// The size and DataID stored in a file written by SaveBinary, without
  /// loading the elements. False (outputs unchanged) when the file cannot be
  /// opened or is not exactly one valid record.
  bool ReadBinaryHeader(const std::string& FName, int32_t& NrColumns, int32_t& NrRows, std::string& DataID) const;

  // ==== linear algebra ================================================================
  // Long operations add to ProcStat, call MathFeedBackProc and stop when
  // AbortMathProc is set, as each says. Results written into another
  // container go to its storage in bulk: it is resized where documented
  // (its own OnChange) and fires OnChange once at the end (a vector's
  // IsEmpty becomes false). Operand and result may be the same object.

  /// MatRes = this * MatB (MatB's columns, this matrix's rows): (c, r) =
  /// sum_i (i, r) * MatB(c, i). False, nothing changed, when an argument is
  /// null or NrOfColumns differs from MatB's rows.
  bool Multiply(const TMatrix* MatB, TMatrix* MatRes) const;
  /// MatRes = this * MatB^T (MatB's rows as columns, this matrix's rows):
  /// (c, r) = sum_i (i, r) * MatB(i, c). False, nothing changed, for a null
  /// argument or when the column counts differ.
  bool MultiplyTransposed(const TMatrix* MatB, TMatrix* MatRes) const;
  /// MatRes = this^T * MatB (MatB's columns, this matrix's columns as rows):
  /// (c, r) = sum_i (r, i) * MatB(c, i). False, nothing changed, for a null
  /// argument or when the row counts differ.
  bool TransposeAndMultiply(const TMatrix* MatB, TMatrix* MatRes) const;
  /// MatRes (sized like this matrix) = the element-wise product. False,
  /// nothing changed, for a null argument or different sizes.
  bool EMult(const TMatrix* MatB, TMatrix* MatRes) const;
  /// VecRes (NrOfRows elements) = this * VecB: element r = sum_c (c, r)
  /// VecB(c). False, nothing changed, for a null argument, when NrOfColumns
  /// differs from VecB's size, or when the matrix has no rows (a vector
  /// holds at least one element).
  bool Multiply(const TVector* VecB, TVector* VecRes) const;
  /// VecRes (NrOfColumns elements) = this^T * VecB: element c = sum_r (c, r)
  /// VecB(r). False, nothing changed, for a null argument, when NrOfRows
  /// differs from VecB's size, or when the matrix has no columns.
  bool TransposeAndMultiply(const TVector* VecB, TVector* VecRes) const;

  /// Adds MatB element by element; false, nothing changed, when MatB is
  /// null or of another size. OnChange once.
  bool Add(const TMatrix* MatB);
  /// Subtracts MatB element by element; as Add.
  bool Subtract(const TMatrix* MatB);
  /// Multiplies every element by Scalar. OnChange once.
  void SMult(double Scalar);
  /// Adds Scalar to every element. OnChange once.
  void SAdd(double Scalar);

  /// Replaces the square matrix by its inverse: Crout LU decomposition with
  /// implicit (row-scaled) partial pivoting, then forward and back
  /// substitution of each column of the identity. ProcStat grows by 1
  /// before each of the n decomposition columns and each of the n
  /// substitution columns (2n when it succeeds), each step calling
  /// MathFeedBackProc and checking AbortMathProc (set: false). A pivot
  /// below 1e-100 is replaced by 1e-100 and marks the matrix singular: the
  /// decomposition finishes, the result is false and the matrix holds the
  /// LU factors. A row of zeros, or a NaN or infinite element, gives false
  /// with the matrix unchanged. False without change and without event for
  /// a matrix that is not square or has no columns; otherwise OnChange
  /// fires once, whatever the result. Raises EZELMatrixError ": not enough
  /// memory on heap" (matrix unchanged) when work storage cannot be had.
  bool Invert();
  /// LU decomposition of the square matrix with the pivoting of Invert, on
  /// a copy: MatL (resized to n x n) becomes unit lower triangular, MatU
  /// upper triangular (diagonal included), L U = the matrix with its rows
  /// permuted, NumPerm the sign of the permutation (+1 or -1). False when
  /// an argument is null, the matrix is not square, a row is zero, a pivot
  /// is below 1e-100, or an element is NaN or infinite. No progress or
  /// abort handling; this matrix is not changed.
  bool LUdecomposition(TMatrix* MatL, TMatrix* MatU, int32_t& NumPerm) const;
  /// NumPerm times the product of U's diagonal from LUdecomposition; 0 when
  /// the decomposition fails; 1 for a 0 x 0 matrix.
  double Determinant() const;
  /// Cholesky factor of a square symmetric positive definite matrix: MatL
  /// (resized to n x n) receives the lower triangular L with L L^T = A.
  /// Reads only the diagonal and lower part. Note: the factor is also left,
  /// transposed, above the diagonal of this matrix (its diagonal and lower
  /// part are kept; no event). False, nothing changed, for a null MatL or a
  /// matrix that is not square; false when a pivot is not positive (or is
  /// NaN), MatL then meaningless.
  bool CholeskyDecomp(TMatrix* MatL);
  /// ntColwise: largest column sum of absolute values; ntRowwise: largest
  /// row sum; ntFrobenius: square root of the sum of squares (scaled, so it
  /// overflows only when the result does); ntSpectral: the largest singular
  /// value (the decomposition of a copy, with its progress steps). Raises
  /// EZELMatrixError "near singular covariance matrix" when that
  /// decomposition fails (abort, no convergence, NaN or infinite elements).
  /// The matrix is not changed.
  double Norm(TNormType nt) const;
  /// Balances the square matrix in place by a diagonal similarity D^-1 A D
  /// that keeps the diagonal (for eigenvalue computations): sweeps over all
  /// indices i with f = sqrt(R / C), R and C the off-diagonal absolute sums
  /// of row i and column i, row i divided and column i multiplied by f,
  /// until a sweep's largest factor is below 1.05. An index whose R or C is
  /// 0 is left alone (a triangular matrix stays as it is). No event. False
  /// for a non-square matrix.
  bool Balance();
  /// Sum of the diagonal of a square matrix; 0 otherwise.
  double Trace() const;
  /// Replaces every column by its Order-th forward difference and removes
  /// the last Order rows (Resize, its OnChange the only event). Nothing
  /// unless 1 <= Order <= 10 and Order < NrOfRows.
  void Diff(int32_t Order);
  /// MatRes (resized to NrOfColumns x NrOfColumns) = A^T A / Norm, the Gram
  /// matrix of the columns: (i, k) = (k, i) = sum over rows of (i, row)
  /// (k, row) / Norm. Spread over NThreads worker threads (at most one per
  /// column; values do not depend on NThreads; NThreads < 1 counts as 1).
  /// ProcStat grows by 1 per column; MathFeedBackProc is called from this
  /// thread while it waits (at least every 50 ms) and once more at the end;
  /// AbortMathProc stops the work (the workers are stopped and joined) and
  /// gives false. False when MatRes is null. MatRes receives its values
  /// without events besides those of Resize. Raises EZELMatrixError ": not
  /// enough memory on heap" when work storage cannot be had.
  bool Square(TMatrix* MatRes, double Norm, int32_t NThreads);
  /// Square with NThreads = the number of processors.
  bool Square(TMatrix* MatRes, double Norm);

  // ==== statistics and distances =================================================
  // A block is LowCol..HighCol x LowRow..HighRow after the range rules (bounds
  // order column, row, column, row); its values are taken column by column.
  // Sums of powers are evaluated about a shift near the mean with pairwise
  // sums, so data with a large mean lose no digits to cancellation. A block
  // of a matrix without columns or rows holds no value: Sum, the means,
  // Percentile, SkewKurt and MeanVar then give 0 and Quartiles false.

  /// Sum of the block (pairwise summation).
  double Sum(int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const;
  /// Mean and sample variance of the block; the variance is 1 for fewer
  /// than three values (three, not two) and never negative. Both outputs
  /// are set to 0 first.
  void MeanVar(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Mean, double& Variance) const;
  /// Quartiles of the block's values at positions (n + 1) p of the
  /// ascending order (p = 0.25, 0.5, 0.75), interpolated; the lowest value
  /// when a position is below 1, the highest when it reaches n; NaNs count
  /// as the largest values. The outputs are set to 0 first; true unless the
  /// block is empty. Raises EZELMatrixError ": not enough memory on heap"
  /// when the working copy cannot be allocated.
  bool Quartiles(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Q1, double& Q2,
                 double& Q3) const;
  /// The value at 0-based position k = round(prob n / 100) (halves to even)
  /// of the block's ascending order, prob in percent clamped into 0..100;
  /// the largest value when k = n. No interpolation: the 50 % percentile of
  /// an even number of values is the upper middle one. NaN for a NaN prob;
  /// NaNs count as the largest values. Memory error as Quartiles.
  double Percentile(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;
  /// Estimate of Percentile from SampleSize values drawn with replacement
  /// (column and row uniform and independent inside the block) after the
  /// platform generator is reseeded from the clock. Exactly 0 when the
  /// requested fraction lies strictly between the shares of negative draws
  /// and of non-positive draws (the quantile falls among the zeros); else
  /// the draw at position round(prob S / 100) of their ascending order. A
  /// SampleSize of 0 or at least the block size gives the exact Percentile.
  /// Memory error as Quartiles.
  double Percentile(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                    int32_t SampleSize) const;
  /// Population skewness S3 / n / s^3 and excess kurtosis S4 / n / s^4 - 3
  /// of the block (s with n - 1); both 0 for n <= 3, the raw sums S3 and S4
  /// when s is 0.
  void SkewKurt(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Skewness,
                double& Kurtosis) const;
  /// Sample-corrected skewness and excess kurtosis; both 0 for n < 4.
  void SkewKurtSample(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Skewness,
                      double& Kurtosis) const;
  /// exp of the mean of the logarithms of the block; 0 when a value is 0.
  /// Raises EZELMatrixError ": negative argument passed to GeometricMean"
  /// when a value is negative.
  double GeometricMean(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;
  /// n / sum(1 / x) over the block. Raises EZELMatrixError ": negative or
  /// zero argument passed to HarmonicMean" when a value is <= 0.
  double HarmonicMean(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;

  /// For every column k: mean m and variance v (MeanVar of the column);
  /// when v > 0 the values become (x - m) / sqrt(v). Element k of Means
  /// receives m and of StdDevs sqrt(v) when the vectors exist and are long
  /// enough (they are not resized). OnChange fires once (each vector written
  /// fires once).
  void StandardizeColumns(TVector* Means, TVector* StdDevs);
  /// StandardizeColumns for every row.
  void StandardizeRows(TVector* Means, TVector* StdDevs);
  /// For every column k: median = Percentile(50) and q = Percentile(RefQuant)
  /// of the column (position rule), d = |median - q|; when d > 0 the values
  /// become (x - median) / d. Element k of Medians gets the median, of
  /// QuantDiffs d (vectors optional, not resized). OnChange fires once.
  void QNormalizeColumns(double RefQuant, TVector* Medians, TVector* QuantDiffs);
  /// QNormalizeColumns for every row.
  void QNormalizeRows(double RefQuant, TVector* Medians, TVector* QuantDiffs);
  /// Subtracts each column's mean from its values. Means (optional) is first
  /// sized to NrOfColumns (SetVecSize) and receives the means. OnChange
  /// fires once.
  void MeanCenterColumns(TVector* Means);
  /// MeanCenterColumns for every row; Means is sized to NrOfRows.
  void MeanCenterRows(TVector* Means);

  /// Dim = dimColumns: Means (sized with SetVecSize) receives one mean per
  /// column; dimRows: one mean per row. Any other value does nothing.
  void MeanVec(TDims Dim, TVector& Means) const;
  /// Orient = orRows: one value per row, aggregating the row over all
  /// columns; orColumns: one value per column. eopMin starts from
  /// uc_MaxDouble and eopMax from -uc_MaxDouble (so NaNs are skipped),
  /// eopSum and eopMean from 0; eopMean divides by the number of values.
  /// DestVec is sized with SetVecSize and fires OnChange once.
  void EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& DestVec) const;
  /// The histogram of TVector::Histogram over the block LoX..HiX (columns) x
  /// LoY..HiY (rows), both passed through the range rules: NB =
  /// round(|LastBin - FirstBin| / BinWidth) + 1 bins; false with nothing
  /// changed when NB > 500 or BinWidth is not positive. Otherwise Histo is
  /// resized to NB and cleared, Underflow counts v < FirstBin, Overflow
  /// v >= LastBin + BinWidth, any other v goes to bin floor((v - FirstBin) /
  /// BinWidth) + 1 (a bin above NB and a NaN count nowhere), through Histo's
  /// setter when it has a change handler; MaxCnt is the largest count. True.
  bool Histogram(int32_t LoX, int32_t LoY, int32_t HiX, int32_t HiY, double FirstBin, double LastBin, double BinWidth,
                 TIntVector& Histo, int32_t& Underflow, int32_t& Overflow, int32_t& MaxCnt) const;
  /// ResultArray becomes NrOfColumns arrays of NrOfRows entries, [c - 1][r -
  /// 1] true exactly when element (c, r) > Threshold. Returns the number of
  /// true entries.
  int32_t Dichotomize(double Threshold, TBool2DArray& ResultArray) const;
  /// Pearson's correlation of all corresponding elements of this matrix and
  /// OtherMat; 0 for fewer than three elements, when either matrix is all
  /// zeros or constant. Raises EZELMatrixError ": matrices do not match"
  /// when the sizes differ.
  double Correlate(const TMatrix& OtherMat) const;
  /// Distance or similarity (TDistMode) of rows obj1 and obj2 over all
  /// columns; rows outside the matrix read as 0. dmUserDef: 0, or what the
  /// OnCalcDistance handler stores (called with this matrix, obj1, obj2).
  /// dmJaccard and dmDice of two all-zero rows give 1 (identical objects).
  /// Any other mode gives 0.
  double DistanceOfObjects(TDistMode Mode, int32_t obj1, int32_t obj2);
  /// Fills the square DMat with the distances of all pairs of rows: (i, j)
  /// and (j, i) = DistanceOfObjects(Mode, i, j) for i < j (i outer, j
  /// inner), 0 on the diagonal; DMat is not resized and fires OnChange
  /// once. Status 0; -2 (nothing written) when DMat's column count differs
  /// from NrOfRows; -1 when DMat is not square.
  int32_t CalcDistMat(TDistMode Mode, TMatrix& DMat);

  /// Fired by Changed.
  TNotifyEvent OnChange;
  /// Fired by SortExchange.
  TSortExchgEvent OnSortExchange;
  /// User distance of two rows, for the distance measures that ask for it.
  TOnCalcDistanceEvent OnCalcDistance;

protected:
  /// Message prefix Component "Name".
  std::string NamePrefix() const;
  /// Raises EZELMatrixError ": not enough memory on heap".
  [[noreturn]] void MemoryError() const;
  /// The storage Resize(Nc, Nr) would produce (overlap kept, the rest 0),
  /// for Nc, Nr >= 0. With Trim and an empty size, the hidden cells after
  /// the last kept one are left out: loaders use it so that an empty matrix
  /// read from outside data never costs more memory than the matrix had.
  /// Raises MemoryError.
  TDoubleArray ResizedStorage(int32_t Nc, int32_t Nr, bool Trim = false) const;
  /// Installs new storage and size, firing no event.
  void Commit(TDoubleArray&& Storage, int32_t Nc, int32_t Nr) noexcept;
  /// Common part of both LoadFromStream forms.
  bool LoadRecord(TStream& InStream, bool AdjustMatrixSize);
  /// Header form of LoadFromFile on an open reader.
  bool LoadHeaderedText(TTextReader& In, bool AdjustMatrixSize);
  /// Plain-table form of LoadFromFile.
  bool LoadPlainTable(const std::string& FileName, bool AdjustMatrixSize);

  int32_t FNCol = 1;
  int32_t FNRow = 1;
  std::string FDataID;
  int32_t FPrecis[2] = {15, -1};
  /// Column-major storage of max(FNCol, 1) x max(FNRow, 1) elements. The
  /// one exception: an empty matrix loaded from outside data or transposed
  /// may hold fewer hidden cells (ResizedStorage with Trim); the missing
  /// ones count as 0.
  TDoubleArray Mat;

private:
  friend struct Zel_internal::MatrixAccess;
};

}  // namespace Zel_matrix
