#pragma once
/// \file
/// TDataTable: a table of observations whose columns are variables with a
/// measurement scale and whose rows are objects. Every cell holds a double
/// and a one-byte state; columns carry a name, an attribute, a scale type
/// and up to 150 category identifiers; rows carry a name and an attribute.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/datatable/errors.h"
#include "zelnumkit/datatable/types.h"
#include "zelnumkit/export.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/clipboard.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_internal {
struct DataTableAccess;
}

namespace Zel_datatable {

using Zel_matrix::TMatrix;
using Zel_platform::TClipboard;
using Zel_platform::TComponent;
using Zel_platform::TNotifyEvent;
using Zel_platform::TStream;
using Zel_platform::TTextReader;
using Zel_platform::TTextWriter;
using Zel_vector::TVector;
using Zel_zelbase::TCSVDelimiters;
using Zel_zelbase::TIntArray;
using Zel_zelbase::TOnPercentDoneEvent;
using Zel_zelbase::TSortExchgEvent;

/// Result codes of the ASC and CSV readers (docs/FORMATS.md).
enum TDTImportCode : int32_t {
  dtiOK = 0,               ///< read and taken over
  dtiCannotRead = -1,      ///< the file cannot be opened, or the stream or clipboard is null
  dtiIncomplete = -2,      ///< ASC: the header ends early; CSV: no line at all
  dtiBadColumnCount = -3,  ///< ASC: line 2 holds no count of 0 or more
  dtiBadRowCount = -4,     ///< ASC: line 3 holds no count of 0 or more
  dtiBadAttribute = -5,    ///< a row attribute is not a 32-bit integer
  dtiBadNumber = -6,       ///< ASC: a value is missing or not a number
  dtiUnsupported = -7,     ///< ASC: line 4 does not hold the three flags
  dtiBadName = -8,         ///< a name is missing or its quotes are not closed
  dtiTooLarge = -9,        ///< the sizes exceed what the text holds or the table can take
  dtiRagged = -10,         ///< a line holds more fields (ASC) or another number of fields (CSV)
  dtiBadPosition = -11     ///< ReadFromASC: PosX or PosY below 1
};

/// A data table. Columns are numbered 1 ... NrOfColumns and rows 1 ...
/// NrOfRows; every accessor takes the column first. Reads outside the table
/// give 0, false, an empty string or stUnknown, and writes outside it are
/// ignored, without error.
///
/// The values live in a TMatrix (NumericData) that the table owns, or that
/// a caller lends with AssignAnotherDataMatrix. While the table holds the
/// matrix, the matrix's OnChange and OnSortExchange are bound to the table
/// (DataHasChanged, ExchangeDuringSort), so writes and sorts done on the
/// matrix reach the table; a resize of the matrix the table hears of this
/// way resizes the table with it. Do not resize the matrix with its OnChange
/// unbound: the table then raises EZELDataTableError ": numeric data no
/// longer match the table" from the operations that walk the values.
///
/// Events: OnChange (values), OnChangeSetup (scale types, identifiers,
/// comment, inserted or removed rows and columns), OnChangeNames,
/// OnChangeAttrib, OnChangeCellState, OnResize (dimensions), OnSortExchange
/// (every exchange of a sort), OnPercentDone (PercDone). Handlers run
/// synchronously; a table is used by one thread at a time.
class ZEL_EXPORT TDataTable : public TComponent {
public:
  /// A 1 x 1 table: value 0, state 0, names C-1 and R-1, attributes 0,
  /// stInterval, no identifiers, empty comment; it owns its matrix. Raises
  /// EZELDataTableError ": failed to initialize (out of memory)".
  explicit TDataTable(TComponent* AOwner = nullptr);
  /// Frees an owned matrix; a lent one is unbound (OnChange and
  /// OnSortExchange cleared) and left alive.
  ~TDataTable() override;

  // ---- shape --------------------------------------------------------------------

  /// Number of columns.
  int32_t NrOfColumns() const noexcept { return FNrOfCols; }
  /// Number of rows.
  int32_t NrOfRows() const noexcept { return FNrOfRows; }
  /// Setter of NrOfColumns: Resize(n, NrOfRows()).
  void SetNrCols(int32_t n) { Resize(n, FNrOfRows); }
  /// Setter of NrOfRows: Resize(NrOfColumns(), n).
  void SetNrRows(int32_t n) { Resize(FNrOfCols, n); }
  /// Sets the dimensions, keeping what fits: values, states, names and
  /// attributes at common positions stay; new columns are named C-k and
  /// are stInterval without identifiers, new rows are named R-k, new
  /// values, states and attributes are 0. Nothing happens when both counts
  /// are unchanged; otherwise OnResize(old columns, old rows, new columns,
  /// new rows) fires (no OnChange). 0 is a valid count. Raises
  /// EZELDataTableError ": negative number of columns or rows" for a
  /// negative count and ": not enough memory on heap" when the storage
  /// cannot be allocated; the table is then unchanged.
  void Resize(int32_t NrCols, int32_t NrRows);

  /// Inserts an empty row before row ix (1 <= ix <= NrOfRows + 1, else
  /// nothing): rows ix... move down with their values, states, names and
  /// attributes; the new row has value 0, state 0, attribute 0 and an empty
  /// name. Events: OnResize, then for each moved row OnChangeAttrib,
  /// OnChangeNames and per cell OnChange (and OnChangeCellState when its
  /// state byte changes), the same for the cleared row, then OnChangeSetup.
  /// Values move as stored (categorical values are not rounded).
  void InsertRow(int32_t ix);
  /// Removes row ix (1 <= ix <= NrOfRows, at least 2 rows, else nothing);
  /// the rows below move up. Events as InsertRow (moves first, then
  /// OnResize), then OnChangeSetup.
  void RemoveRow(int32_t ix);
  /// InsertRow for columns: each moved column takes its whole variable type
  /// (scale and all 150 identifier slots) along; the new column ix is
  /// stInterval without identifiers and without a name.
  void InsertColumn(int32_t ix);
  /// RemoveRow for columns, moving whole variable types.
  void RemoveColumn(int32_t ix);

  /// Lends NewDMat to the table: the table takes NewDMat's size (its
  /// states, names and attributes are resized; a matrix lent before is not
  /// resized but unbound and left to its owner, an owned one is freed),
  /// binds the matrix, and makes every column stInterval (identifiers
  /// stay). The caller keeps ownership and must keep NewDMat alive while
  /// the table uses it. Events: OnResize when the size changes, OnResize
  /// once more (old and new counts), then OnChange, OnChangeSetup,
  /// OnChangeNames, OnChangeAttrib, OnChangeCellState. Nothing happens for
  /// null or the matrix the table holds. Raises ": not enough memory on
  /// heap" (table unchanged).
  void AssignAnotherDataMatrix(TMatrix* NewDMat);
  /// The matrix of values: element (c, r) is the value of column c, row r.
  TMatrix* NumericData() noexcept { return FNumericData; }
  /// The matrix of values.
  const TMatrix* NumericData() const noexcept { return FNumericData; }
  /// True while NumericData was lent by a caller.
  bool ExtMatAssigned() const noexcept { return FExtMatAssigned; }

  // ---- cells -------------------------------------------------------------------

  /// The value of (ACol, ARow); in an stNominal or stOrdinal column rounded
  /// to the nearest whole number, halves to even. 0 outside the table.
  double GetElem(int32_t ACol, int32_t ARow) const noexcept;
  /// Stores Value unchanged (also in categorical columns); fires OnChange.
  void SetElem(int32_t ACol, int32_t ARow, double Value);
  /// GetElem.
  double Elem(int32_t ACol, int32_t ARow) const noexcept { return GetElem(ACol, ARow); }
  /// GetElem.
  double operator()(int32_t ACol, int32_t ARow) const noexcept { return GetElem(ACol, ARow); }

  /// The identifier of the category in a categorical cell: for a rounded
  /// value k of 1 ... 150 the identifier in slot k (empty when free),
  /// otherwise the decimal text of k cut to 10 characters. Empty for a
  /// metric or unknown column or outside the table.
  TNominalIDStr GetElemNominal(int32_t ACol, int32_t ARow) const;
  /// Stores the category number of Value: the slot holding it (looked up
  /// ignoring case), else the lowest free slot, which receives Value. Fires
  /// OnChange; the scale type is not changed. Raises EZELDataTableError
  /// ": number of available nominal values exceeded" when no slot is free
  /// (nothing changed).
  void SetElemNominal(int32_t ACol, int32_t ARow, const TNominalIDStr& Value);
  /// GetElemNominal.
  TNominalIDStr ElemNominal(int32_t ACol, int32_t ARow) const { return GetElemNominal(ACol, ARow); }

  /// The state byte of the cell (0 outside).
  uint8_t GetCellState(int32_t ACol, int32_t ARow) const noexcept;
  /// Stores the state byte; fires OnChangeCellState only when it changes.
  void SetCellState(int32_t ACol, int32_t ARow, uint8_t Value);
  /// GetCellState.
  uint8_t CellState(int32_t ACol, int32_t ARow) const noexcept { return GetCellState(ACol, ARow); }
  /// True when state bits 0 and 1 are both clear (false outside).
  bool GetIsNumber(int32_t ACol, int32_t ARow) const noexcept;
  /// GetIsNumber.
  bool IsNumber(int32_t ACol, int32_t ARow) const noexcept { return GetIsNumber(ACol, ARow); }
  /// State bit 1.
  bool GetIsEmpty(int32_t ACol, int32_t ARow) const noexcept;
  /// Sets or clears state bit 1 through SetCellState, then fires OnChange.
  void SetIsEmpty(int32_t ACol, int32_t ARow, bool Value);
  /// GetIsEmpty.
  bool IsEmpty(int32_t ACol, int32_t ARow) const noexcept { return GetIsEmpty(ACol, ARow); }
  /// State bit 5.
  bool GetIsImputed(int32_t ACol, int32_t ARow) const noexcept;
  /// Sets or clears state bit 5 through SetCellState, then fires OnChange.
  void SetIsImputed(int32_t ACol, int32_t ARow, bool Value);
  /// GetIsImputed.
  bool IsImputed(int32_t ACol, int32_t ARow) const noexcept { return GetIsImputed(ACol, ARow); }

  // ---- category identifiers ---------------------------------------------------------

  /// The lowest slot of a categorical column holding ID (compared after
  /// mapping A-Z to a-z with IgnoreCase, exactly otherwise); 0 when not
  /// found, for an empty ID, a metric or unknown column or a column outside.
  int32_t OrdinalOfNominalID(int32_t Col, const TNominalIDStr& ID, bool IgnoreCase) const noexcept;
  /// The slot of MScaleID when OrdinalOfNominalID(Col, MScaleID, true)
  /// finds it (nothing changes); otherwise makes the column stNominal,
  /// stores MScaleID in the lowest free slot, fires OnChangeSetup and
  /// returns that slot. 0 for a column outside. Raises ": number of
  /// available nominal values exceeded" when all 150 slots are taken
  /// (nothing changed).
  int32_t AddNominalID(int32_t Col, const TNominalIDStr& MScaleID);
  /// Empties all 150 slots of the column (scale type kept); fires
  /// OnChangeSetup.
  void ClearNominalIDs(int32_t Col);
  /// The identifier in slot OrdVal (1 ... 150) of a categorical column;
  /// empty for a metric or unknown column or indices outside.
  TNominalIDStr GetNominalID(int32_t ColIx, int32_t OrdVal) const noexcept;
  /// A non-empty MScaleID is stored only in a categorical column; an empty
  /// one empties the slot whatever the scale. Fires OnChangeSetup for any
  /// valid column and slot, stored or not.
  void SetNominalID(int32_t ColIx, int32_t OrdVal, const TNominalIDStr& MScaleID);
  /// GetNominalID.
  TNominalIDStr NominalID(int32_t ColIx, int32_t OrdVal) const noexcept { return GetNominalID(ColIx, OrdVal); }

  // ---- names, attributes, scale types, comment ------------------------------------------

  /// Name of column ColNr ("" outside).
  TDTNameStr GetColName(int32_t ColNr) const noexcept;
  /// Stores the first 50 characters of HLine; fires OnChangeNames (valid
  /// index only).
  void SetColName(int32_t ColNr, const TDTNameStr& HLine);
  /// GetColName.
  TDTNameStr ColName(int32_t ColNr) const noexcept { return GetColName(ColNr); }
  /// Name of row RowNr ("" outside).
  TDTNameStr GetRowName(int32_t RowNr) const noexcept;
  /// Stores the first 50 characters of HLine; fires OnChangeNames (valid
  /// index only).
  void SetRowName(int32_t RowNr, const TDTNameStr& HLine);
  /// GetRowName.
  TDTNameStr RowName(int32_t RowNr) const noexcept { return GetRowName(RowNr); }
  /// Length of the longest column name (0 ... 50).
  int32_t MaxColNameLength() const noexcept;
  /// Length of the longest row name (0 ... 50).
  int32_t MaxRowNameLength() const noexcept;

  /// Attribute of row RowNr (0 outside).
  int32_t GetRowAttrib(int32_t RowNr) const noexcept;
  /// Stores the attribute; fires OnChangeAttrib (valid index only).
  void SetRowAttrib(int32_t RowNr, int32_t Attrib);
  /// GetRowAttrib.
  int32_t RowAttrib(int32_t RowNr) const noexcept { return GetRowAttrib(RowNr); }
  /// Attribute of column ColNr (0 outside).
  int32_t GetColAttrib(int32_t ColNr) const noexcept;
  /// Stores the attribute; fires OnChangeAttrib (valid index only).
  void SetColAttrib(int32_t ColNr, int32_t Attrib);
  /// GetColAttrib.
  int32_t ColAttrib(int32_t ColNr) const noexcept { return GetColAttrib(ColNr); }
  /// Every row attribute becomes Attrib; fires OnChangeAttrib once.
  void SetRowAttributes(int32_t Attrib);
  /// Every row attribute becomes (old AND NOT Mask) OR (Attrib AND Mask);
  /// fires OnChangeAttrib once.
  void SetRowAttributes(int32_t Attrib, uint32_t Mask);
  /// Every column attribute becomes Attrib; fires OnChangeAttrib once.
  void SetColAttributes(int32_t Attrib);
  /// Every column attribute becomes (old AND NOT Mask) OR (Attrib AND
  /// Mask); fires OnChangeAttrib once.
  void SetColAttributes(int32_t Attrib, uint32_t Mask);

  /// Scale type of column ColNr (stUnknown outside).
  TMScaleType GetMScaleType(int32_t ColNr) const noexcept;
  /// Stores the scale type (identifiers stay); fires OnChangeSetup (valid
  /// index only).
  void SetMScaleType(int32_t ColNr, TMScaleType MScaleType);
  /// GetMScaleType.
  TMScaleType MScaleType(int32_t ColNr) const noexcept { return GetMScaleType(ColNr); }

  /// The comment.
  const std::string& Comment() const noexcept { return FComment; }
  /// Stores Text without its control characters; fires OnChangeSetup.
  void SetFComment(const std::string& Text);

  // ---- notification ----------------------------------------------------------------

  /// Fires OnChange(this) when set.
  void ChangedData();
  /// Fires OnChangeSetup(this) when set.
  void ChangedSetup();
  /// Fires OnChangeNames(this) when set.
  void ChangedNames();
  /// Fires OnChangeAttrib(this) when set.
  void ChangedAttrib();
  /// Fires OnChangeCellState(this) when set.
  void ChangedCellStates();
  /// Handler bound to the matrix's OnChange: follows a resize of the
  /// matrix (see the class notes), then calls ChangedData.
  void DataHasChanged(TObject* Sender);
  /// Forwards Percent to OnPercentDone with the table as sender.
  void PercDone(TObject* Sender, int32_t Percent);

  /// The range rule on columns: (0, 0) means 1 ... NrOfColumns; otherwise a
  /// bound <= 0 becomes 1, one above the count becomes the count, and a
  /// reversed pair is exchanged. With 0 columns the pair becomes (1, 0).
  void MakeValidColRange(int32_t& lo, int32_t& hi) const noexcept;
  /// The range rule on rows.
  void MakeValidRowRange(int32_t& lo, int32_t& hi) const noexcept;

  /// Fingerprint of the comment, names, attributes, scale types and
  /// identifiers: eight CRC-32 registers, byte i of each listed sequence
  /// going to register i mod 8 (i 1-based), written as 64 upper-case hex
  /// digits (docs/modules/datatable.md). Values and states do not enter.
  std::string CRCofNamesAndAttributes() const;
  /// Fingerprint of the cell states: column by column, the state of row r
  /// going to register r mod 8.
  std::string CRCofCellStates() const;

  // ---- statistics over blocks (bounds: column, row, column, row; range rules) ----------

  /// Number cells (state bits 0 and 1 clear) of the metric columns
  /// (stInterval, stRatio) in the block.
  int32_t CountNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;
  /// Number cells of all columns in the block.
  int32_t CountValidCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;
  /// Cells with state bit 1 (empty) in the block.
  int32_t CountEmptyCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;
  /// Cells with state bit 5 (imputed) in the block.
  int32_t CountImputedCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) const;
  /// Sum of the stored values of the metric number cells; NumData = their
  /// number (0 and 0 for none).
  double SumOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, int32_t& NumData) const;
  /// Sum over the marked cells of the metric columns: number cells whose
  /// state shares a set bit with CellState among bits 2 ... 7.
  double SumOfMarkedCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, uint8_t CellState,
                          int32_t& NumData) const;
  /// Mean and variance of the metric number cells: Mean = sum / n (0 for
  /// none), Variance = the sum of squared deviations / (n - 1) for n >= 3,
  /// exactly 1 for n < 3 (a negative rounding result is 0). Computed about
  /// a shift, so a large mean costs no accuracy. Returns n.
  int32_t MeanVarOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Mean,
                            double& Variance) const;
  /// MeanVarOfNumCells over the marked cells of the metric columns.
  int32_t MeanVarOfMarkedCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, uint8_t CellState,
                               double& Mean, double& Variance) const;
  /// exp(mean of ln x) over the non-zero metric number cells; 0 when a
  /// value is 0 (or none qualifies); NumData = the number of non-zero
  /// values. Raises Zel_matrix::EZELMatrixError ": negative argument passed
  /// to GeometricMean" at the first negative value (NumData not set).
  double GeometricMeanOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                 int32_t& NumData) const;
  /// n / sum(1 / x) over the metric number cells (0 for none). Raises
  /// Zel_matrix::EZELMatrixError ": negative or zero argument passed to
  /// HarmonicMean" at the first value <= 0 (NumData not set).
  double HarmonicMeanOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                int32_t& NumData) const;
  /// Extremes of the metric number cells: Minimum starts at uc_MaxReal and
  /// Maximum at -uc_MaxReal (kept when none qualifies; NaN never wins).
  /// Returns the number of cells.
  int32_t MinMaxOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Minimum,
                           double& Maximum) const;
  /// Extremes of the marked cells of all columns (stored values).
  int32_t MinMaxOfMarkedCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, uint8_t CellState,
                              double& Minimum, double& Maximum) const;
  /// Extremes of the number cells of all columns, categorical values
  /// rounded (GetElem).
  int32_t MinMaxOfValidCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Minimum,
                             double& Maximum) const;
  /// Quartiles of the metric number cells by the rule of TVector::Quartiles
  /// (positions (n + 1) p; NaNs last); 0, 0, 0 for none. Always true.
  /// Raises ": not enough memory on heap" (EZELDataTableError).
  bool QuartilesOfNumCells(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Q1, double& Q2,
                           double& Q3, int32_t& NumData) const;
  /// Percentile prob (percent, clamped into 0 ... 100) of the metric number
  /// cells by the rule of TVector::Percentile; 0 for none. Raises
  /// Zel_matrix::EZELMatrixError ": not enough memory on heap".
  double PercentileOfNumCells(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                              int32_t& NumData) const;
  /// PercentileOfNumCells over the marked cells of the metric columns.
  double PercentileOfMarkedCells(double prob, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                                 uint8_t CellState, int32_t& NumData) const;
  /// Copies the stored values of the number cells of the block (all
  /// columns; with CellState other than 255 only those whose state AND
  /// CellState is not 0) to DestVect from element 1 on, column by column,
  /// and sizes it to their number (a vector cannot be empty: with none it
  /// becomes one element 0 marked IsEmpty). Returns the number; 0 and
  /// nothing done for a null DestVect.
  int32_t CopyCellsToVector(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, uint8_t CellState,
                            TVector* DestVect) const;
  /// Cells of the row whose whole state AND StateMask is not 0 (0 for a row
  /// outside).
  int32_t CountMarkedCellsInRow(int32_t Row, uint8_t StateMask) const;
  /// Cells of the column whose whole state AND StateMask is not 0.
  int32_t CountMarkedCellsInColumn(int32_t Col, uint8_t StateMask) const;
  /// Writes Value into every cell whose state AND StateMask is not 0 (one
  /// OnChange per cell written, and one more at the end when any was).
  /// Returns how many.
  int32_t FillMarkedCells(double Value, uint8_t StateMask);

  /// Fills CovarMat (b, a) and (a, b), a, b = 1 ... n with n = HiC - LoC +
  /// 1, from the columns LoC ... HiC over the rows LoR ... HiR (used as
  /// given; cells outside the table never count). A pair uses the rows at
  /// which both cells are number cells (pairwise deletion), values read
  /// with GetElem. Mode 0: sum xy / (count - 1); 1: covariance about the
  /// column means of MeanVarOfNumCells; 2: Pearson's r (0 for count < 3,
  /// an all-zero or constant column; diagonal 1); 3: r squared; 4: sum
  /// (x - y)^2 / (count - 1); other modes 0. Modes 0, 1 and 4 give 0 for
  /// count < 2. Clears AbortMathProc first; adds 1 to ProcStat (and calls
  /// MathFeedBackProc) per column mean (modes > 0) and per column a. False
  /// for a null CovarMat or one smaller than n x n (nothing written) and
  /// when AbortMathProc stops it (columns not reached keep their entries).
  bool CalcCovar(TMatrix* CovarMat, int32_t LoC, int32_t HiC, int32_t LoR, int32_t HiR, int32_t Mode) const;

  /// For every metric column: mean and variance of its number cells; when
  /// the variance is > 0 each number cell becomes (x - mean) / sd (one
  /// OnChange per cell). Means[c] and StdDevs[c] receive mean and sd
  /// (SetVal; null vectors are skipped); other columns and their elements
  /// are left alone. OnChange fires once more when a column was changed.
  void StandardizeNumCellColumns(TVector* Means, TVector* StdDevs);
  /// StandardizeNumCellColumns for rows (mean and variance over the metric
  /// columns of the row; every number cell of the row is transformed).
  /// OnChange fires at the end. Raises EZELDataTableError "standardization
  /// of rows is not possible with nominal or ordinal variables" (no
  /// prefix) before any change when a column is categorical.
  void StandardizeNumCellRows(TVector* Means, TVector* StdDevs);
  /// x - mean for every number cell of every metric column; Means[c] =
  /// mean. OnChange per cell and once more at the end.
  void MeanCenterNumCellColumns(TVector* Means);
  /// x - mean for the rows. Raises "mean centering of rows is not possible
  /// with nominal or ordinal variables" (no prefix) when a column is
  /// categorical.
  void MeanCenterNumCellRows(TVector* Means);

  /// The highest scale type in the column range, at least stNominal.
  TMScaleType FindHighestMLevel(int32_t FirstCol, int32_t LastCol) const;
  /// The lowest scale type in the column range, at most stRatio.
  TMScaleType FindLowestMLevel(int32_t FirstCol, int32_t LastCol) const;
  /// Numbers of the stNominal and stOrdinal columns, ascending.
  TIntArray ListOfCategorialVars() const;
  /// True when every stored value of column col equals v1 (the value in row
  /// 1) or v2 (the first value that differs from it); cell states ignored.
  /// v1 = v2 = 0 and false for fewer than 2 rows or a column outside; v2 =
  /// 0 and false when no value differs.
  bool CheckDichotomousColumn(int32_t col, double& v1, double& v2) const;
  /// True when every stored value of the column equals that of row 1
  /// exactly; false for a column outside.
  bool IsConstantColumn(int32_t ColIx) const;
  /// Number of distinct row attribute values.
  int32_t RowAttribLevels() const;
  /// Number of distinct column attribute values.
  int32_t ColAttribLevels() const;
  /// The largest row attribute in the range (range rule); Row = the first
  /// row holding it. 0 with Row = 0 when the table has no rows.
  int32_t MaxRowAttrib(int32_t FirstRow, int32_t LastRow, int32_t& Row) const;
  /// The smallest row attribute in the range; Row = the first row holding it.
  int32_t MinRowAttrib(int32_t FirstRow, int32_t LastRow, int32_t& Row) const;
  /// The largest column attribute in the range; Col = the first column.
  int32_t MaxColAttrib(int32_t FirstCol, int32_t LastCol, int32_t& Col) const;
  /// The smallest column attribute in the range; Col = the first column.
  int32_t MinColAttrib(int32_t FirstCol, int32_t LastCol, int32_t& Col) const;

  // ---- sorting ----------------------------------------------------------------------------

  /// Sorts the rows LowRow ... HighRow by column SortColIx with the
  /// matrix's comb sort (TMatrix::SortRows; equal keys never exchanged),
  /// moving the cells of columns LowCol ... HighCol with their states and,
  /// with IncludeHeaders, the row names and attributes. Every exchange
  /// fires OnSortExchange(this, 2, i, j, LowCol, HighCol); OnChange fires at
  /// the end, then OnChangeNames and OnChangeAttrib with IncludeHeaders.
  /// IncludeHeaders is remembered for sorts started on NumericData.
  void SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                bool IncludeHeaders);
  /// SortRows for columns, by row SortRowIx; with IncludeHeaders each
  /// column's name, attribute and whole variable type move with it. Kind 1.
  void SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                bool IncludeHeaders);
  /// Comb sort of the rows LowRow ... HighRow by their names (bytes compared
  /// as unsigned, or with A-Z mapped to a-z when IgnoreCase; a prefix sorts
  /// first; equal names never exchanged). An exchange moves both rows'
  /// names and attributes and the values (two OnChange per column) and
  /// states of columns LowCol ... HighCol, then fires OnSortExchange(this,
  /// 2, i, i + gap, LowCol, HighCol). At the end OnChange, then
  /// OnChangeNames. Nothing (no event) for fewer than 2 rows.
  void SortRowNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// SortRowNames with IgnoreCase false.
  void SortRowNames(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// SortRowNames for columns (moving names, attributes, variable types,
  /// values and states of rows LowRow ... HighRow; kind 1).
  void SortColNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// SortColNames with IgnoreCase false.
  void SortColNames(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// SortRowNames by the row attributes (signed); ends with OnChange and
  /// OnChangeAttrib.
  void SortRowAttributes(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// SortColNames by the column attributes.
  void SortColAttributes(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow);
  /// Handler bound to the matrix's OnSortExchange. Kind 1: columns index1
  /// and index2 were exchanged; their states in rows SpanLow ... SpanHigh
  /// follow, and (when the last table sort included headers) their names,
  /// attributes and variable types. Other kinds: the same for rows (names
  /// and attributes). Fires no change event; then OnSortExchange(this, ...).
  /// Indices outside the table are ignored.
  void ExchangeDuringSort(TObject* Sender, uint8_t kind, int32_t index1, int32_t index2, int32_t SpanLow,
                          int32_t SpanHigh);

  // ---- finding, clearing, copying ------------------------------------------------------------

  /// The first column whose name equals ColID after both are cut to 50
  /// characters, stripped of leading and trailing blanks and mapped a-z to
  /// A-Z; 0 when none.
  int32_t FindColIndex(std::string_view ColID) const noexcept;
  /// FindColIndex over the row names.
  int32_t FindRowIndex(std::string_view RowID) const noexcept;
  /// Keeps the dimensions and resets everything else as in a new table
  /// (values 0 through NumericData->Fill, which fires OnChange); then
  /// OnChangeNames, OnChangeAttrib, OnChangeCellState, OnChangeSetup.
  void Clear();
  /// Makes this table a copy of ExtTab: size (Resize), comment, names,
  /// attributes, whole variable types, stored values and states. Events:
  /// OnResize when the size changes; then OnChange, OnChangeCellState,
  /// OnChangeSetup, OnChangeNames, OnChangeAttrib, and OnResize(old, new)
  /// in any case. Nothing for null or the table itself.
  void CopyContentsFrom(const TDataTable* ExtTab);
  /// Copies every cell state of ExtTab (same size required) and fires
  /// OnChangeCellState; false (nothing changed) for null or another size.
  bool CopyCellStatesFrom(const TDataTable* ExtTab);
  /// Copies the block SourceColLo ... SourceColHi x SourceRowLo ...
  /// SourceRowHi of ExtTab (bounds clamped into ExtTab, then ordered; (0, 0)
  /// selects 1) so that source (c, r) lands on (DestCol + c - SourceColLo,
  /// DestRow + r - SourceRowLo): values read with ExtTab's GetElem (so
  /// categorical values arrive rounded) and cell states. Cells outside
  /// this table are skipped; the size never changes. Names, attributes and
  /// scale types are not copied. A copy within this table reads from a
  /// snapshot. Fires OnChange, then OnChangeCellState. Nothing for null.
  void CopyFrom(const TDataTable* ExtTab, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                int32_t SourceRowHi, int32_t DestCol, int32_t DestRow);

  // ---- exchanging and mirroring --------------------------------------------------------------

  /// Exchanges columns c1 and c2 with their values, states, names,
  /// attributes and variable types. Events: OnChangeAttrib and
  /// OnChangeNames twice each, OnChangeCellState for every state byte that
  /// changes, then OnChange, OnChangeCellState, OnChangeAttrib,
  /// OnChangeNames, OnChangeSetup. Nothing (no event) for an index outside.
  void ExchangeColumns(int32_t c1, int32_t c2);
  /// ExchangeColumns for rows (values, states, names, attributes).
  void ExchangeRows(int32_t r1, int32_t r2);
  /// Reverses the order of the columns (ExchangeColumns(n + 1 - k, k) for
  /// every k below the middle), then fires the five events of
  /// ExchangeColumns once more.
  void MirrorColumns();
  /// Reverses the order of the rows.
  void MirrorRows();

  // ---- cell states in bulk (each fires OnChangeCellState once) -------------------------------

  /// Every state becomes CellState.
  void SetAllCellStates(uint8_t CellState);
  /// Clears the two markings (bits 6 and 7) of every cell.
  void UnmarkAllCells();
  /// Every state becomes state XOR StateMask.
  void InvertCellStates(uint8_t StateMask);
  /// Bits 6 and 7 of every state change places.
  void ExchangeMarkings();
  /// True when the OR of the row's states AND CellState is not 0; false for
  /// a row outside. No event.
  bool IfRowHasCellState(int32_t row, uint8_t CellState) const;
  /// IfRowHasCellState for a column.
  bool IfColHasCellState(int32_t col, uint8_t CellState) const;

  /// Reshapes the table in place into one data column (docs/modules/
  /// datatable.md): n x m cells become n m rows, column by column, with
  /// columns "(column)" (with ColHeadsAsVar: a category number per prior
  /// column, identifier "c:name" cut to 10 characters), "(col. index)" and
  /// "(row index)" (with IncludeColRowNumbers) and "(data)" (values read
  /// with GetElem, the highest scale type of the table, at least
  /// stNominal). Rows take the names and attributes of their prior rows and
  /// the data cells their prior states. OnChange fires once at the end;
  /// the other events fire from the setters used. Raises EZELDataTableError
  /// before any change when ColHeadsAsVar is set and the table has more
  /// than 150 columns (": too many columns for column identifiers"), or
  /// when n m exceeds 2147483647 (": table too large to serialize").
  void Serialize(bool ColHeadsAsVar, bool IncludeColRowNumbers);

  // ---- ASC exchange (docs/FORMATS.md, "Data table ASC") ------------------------------------------

  /// Writes the table as ASC text to FName (through a temporary file, so a
  /// failed save leaves the old file). Values with Precision decimals, or
  /// in the shortest form that reads back exactly when Precision < 0.
  /// Returns "" on success, otherwise the reason of the failure.
  std::string ExportAsASC(const std::string& FName, int32_t Precision) const;
  /// Writes the ASC text at OutStream's position. "" on success, otherwise
  /// the reason (null stream, a refused write).
  std::string ExportAsASC(TStream* OutStream, int32_t Precision) const;
  /// Writes the ASC text to a text file the caller has opened. "" on
  /// success, otherwise the reason.
  std::string ExportAsASC(TTextWriter& OutFile, int32_t Precision) const;
  /// Replaces the whole table by the ASC text in FName: size, comment,
  /// column names, row names and row attributes as far as the text carries
  /// them, values; every state 0, every column stInterval without
  /// identifiers, column attributes 0. Returns dtiOK or a negative
  /// TDTImportCode; on failure the table is unchanged. Events on success:
  /// OnResize when the size changes, then OnChange, OnChangeSetup,
  /// OnChangeNames, OnChangeAttrib, OnChangeCellState.
  int32_t ImportASC(const std::string& FName);
  /// ImportASC from the bytes between InStream's position and its end; on
  /// success the position lies after the last data line, otherwise it is
  /// restored.
  int32_t ImportASC(TStream* InStream);
  /// ImportASC from the clipboard's text.
  int32_t ImportASC(TClipboard* ClipBd);
  /// Reads the ASC text in FName into this table with its first cell at
  /// column PosX, row PosY (both >= 1), growing the table (never shrinking
  /// it) so the block fits; the cells written get state 0. With ReplaceIDs
  /// the column names, row names and row attributes the text carries
  /// replace those of the receiving columns and rows. Comment, scale types
  /// and identifiers stay. Returns dtiOK or a negative code; on failure the
  /// table is unchanged. Events: OnResize when the table grows, OnChange,
  /// OnChangeCellState, and with ReplaceIDs OnChangeNames, OnChangeAttrib.
  int32_t ReadFromASC(const std::string& FName, int32_t PosX, int32_t PosY, bool ReplaceIDs);
  /// ReadFromASC from a stream (position as ImportASC).
  int32_t ReadFromASC(TStream* InStream, int32_t PosX, int32_t PosY, bool ReplaceIDs);
  /// ReadFromASC from the clipboard's text.
  int32_t ReadFromASC(TClipboard* ClipBd, int32_t PosX, int32_t PosY, bool ReplaceIDs);

  // ---- CSV exchange (docs/FORMATS.md, "Data table CSV") --------------------------------------------

  /// Writes the table as CSV text to FName (through a temporary file):
  /// fields separated by Delimiter, names quoted, an empty field for an
  /// empty cell, values with Precision decimals (shortest exact form when
  /// Precision < 0); optionally a header line of column names and a
  /// leading column of row names. "" on success, otherwise the reason.
  std::string ExportAsCSV(const std::string& FName, int32_t Precision, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                          bool IncludeRowHeaders) const;
  /// ExportAsCSV, with IncludeRowAttributes a column of row attributes
  /// after the row names.
  std::string ExportAsCSV(const std::string& FName, int32_t Precision, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                          bool IncludeRowHeaders, bool IncludeRowAttributes) const;
  /// ExportAsCSV, with IncludeComment a first line "#" followed by the
  /// comment.
  std::string ExportAsCSV(const std::string& FName, int32_t Precision, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                          bool IncludeRowHeaders, bool IncludeRowAttributes, bool IncludeComment) const;
  /// Replaces the table by the CSV text in FName: a first line starting
  /// with "#" is the comment; with IncludeColHeaders the next line holds
  /// the column names (a row-attribute column is recognised by its header);
  /// with IncludeRowHeaders the first field of every line is the row name.
  /// A number field gives a number cell, an empty field an empty cell
  /// (value 0, state 2), any other field a cell without a number (value 0,
  /// state 1). Returns dtiOK or a negative code, the table unchanged on
  /// failure. Events as ImportASC.
  int32_t ImportFromCSV(const std::string& FName, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                        bool IncludeRowHeaders);

  // ---- XML exchange (docs/FORMATS.md, "Data table XML") --------------------------------------------

  /// Reads the first table with the given DataID from the file: the whole
  /// model. False (table unchanged) when the file cannot be opened, no such
  /// table follows, or it is malformed or inconsistent. Events on success
  /// as ImportASC.
  bool LoadFromXMLFile(const std::string& FName, const std::string& DataID);
  /// Reads the first table with the given DataID from InStream's position;
  /// on success the position lies just after it, otherwise it is restored.
  bool ReadFromXMLStream(TStream* InStream, const std::string& DataID);
  /// Reads the first table with the given DataID from InString, starting
  /// at the 0-based byte offset StartAt; on success StartAt moves just
  /// after the table, otherwise it stays. False also for a StartAt outside
  /// 0 ... size.
  bool ReadFromXMLString(const std::string& InString, int32_t& StartAt, const std::string& DataID);
  /// Reads on from the position of a text file the caller has opened.
  bool ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID);
  /// Writes the XML declaration and the table under DataID to FName
  /// (through a temporary file). Values with Precision decimals, shortest
  /// exact form when Precision < 0. Raises Zel_platform::EInOutError when
  /// the file cannot be written (the old file stays).
  void SaveAsXMLFile(const std::string& FName, int32_t Precision, const std::string& DataID) const;
  /// Writes the table to a text file the caller has opened, preceded by the
  /// XML declaration when CreateHeader is true. False when a write failed.
  bool WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, int32_t Precision, const std::string& DataID) const;
  /// Writes the XML form at OutStream's position (nothing for null). Raises
  /// Zel_platform::EStreamError when the stream refuses the bytes.
  void WriteToXMLStream(TStream* OutStream, bool CreateHeader, int32_t Precision, const std::string& DataID) const;
  /// Applies one item of the XML form to this table through its setters
  /// (with their events); the XML readers use it on a scratch table.
  /// xmlSize: Attr1 columns, Attr2 rows (Resize). xmlComment: Content.
  /// xmlColNames, xmlRowNames: name Content for column or row Index.
  /// xmlColAttrib, xmlRowAttrib: attribute Content. xmlVarType: scale
  /// ordinal Attr1 of column Index. xmlVarIdentifier: identifier Content
  /// in slot Attr1 of column Index (whatever the scale). xmlCellID: column
  /// Attr1, row Attr2, value Content, state Index. False, with nothing
  /// changed, for another tag, an index outside the table or text that is
  /// not a valid number.
  bool ProcessXmlTag(TDTxmlTags Tag, std::string_view Attr1, std::string_view Attr2, std::string_view Content,
                     int32_t Index);

  // ---- events -------------------------------------------------------------------------------

  /// Cell values changed.
  TNotifyEvent OnChange;
  /// Scale types, identifiers, comment, inserted or removed rows or columns.
  TNotifyEvent OnChangeSetup;
  /// Row or column names changed.
  TNotifyEvent OnChangeNames;
  /// Row or column attributes changed.
  TNotifyEvent OnChangeAttrib;
  /// Cell states changed.
  TNotifyEvent OnChangeCellState;
  /// Progress in percent (PercDone).
  TOnPercentDoneEvent OnPercentDone;
  /// The dimensions changed.
  TDataTableResizeEvent OnResize;
  /// An exchange of a sort.
  TSortExchgEvent OnSortExchange;

private:
  friend struct Zel_internal::DataTableAccess;

  std::string NamePrefix() const;
  [[noreturn]] void MemoryError() const;
  [[noreturn]] void ShapeError() const;
  /// Binds the matrix's OnChange and OnSortExchange to this table.
  void BindMatrix(TMatrix* M);
  /// True when the matrix's OnChange is this table's binding.
  bool MatrixBound() const noexcept;
  /// Raises ShapeError unless NumericData has the table's size.
  void CheckShape() const;
  /// Storage of the values (column-major, NrOfRows per column), after
  /// CheckShape. Writing here fires no event.
  double* Cells();
  const double* Cells() const;
  /// Index of cell (c, r) (1-based, inside the table) in Cells and FCState.
  size_t Ix(int32_t c, int32_t r) const noexcept {
    return static_cast<size_t>(c - 1) * static_cast<size_t>(FNrOfRows) + static_cast<size_t>(r - 1);
  }
  bool InCol(int32_t c) const noexcept { return static_cast<uint32_t>(c) - 1u < static_cast<uint32_t>(FNrOfCols); }
  bool InRow(int32_t r) const noexcept { return static_cast<uint32_t>(r) - 1u < static_cast<uint32_t>(FNrOfRows); }
  bool IsCategorical(int32_t c) const noexcept;
  bool IsMetric(int32_t c) const noexcept;
  /// Resizes every array (and, with ResizeMatrix, NumericData) to Nc x Nr
  /// without any event; ResizeArrays commits nothing when it raises.
  void ResizeArrays(int32_t Nc, int32_t Nr, bool ResizeMatrix);
  bool AnyChangeHandler() const noexcept;
  /// The stored value of (c, r); 0 outside.
  double RawValue(int32_t c, int32_t r) const noexcept;
  /// Writes Value at (c, r) (nothing outside) and fires OnChange.
  void PutValue(int32_t c, int32_t r, double Value);
  /// Writes the state at (c, r) (nothing outside); OnChangeCellState when
  /// it changes.
  void PutState(int32_t c, int32_t r, uint8_t Value);
  /// Rows (Rows true) or columns alike, for inserting, removing and
  /// exchanging (model.cpp, reorganise.cpp).
  int32_t Lines(bool Rows) const noexcept;
  int32_t Crosses(bool Rows) const noexcept;
  void SetLineHeader(bool Rows, int32_t Line, int32_t Attrib, const TDTNameStr& Name);
  void ShiftLines(bool Rows, int32_t From, int32_t Last, int32_t Step);
  void InsertLine(bool Rows, int32_t ix);
  void RemoveLine(bool Rows, int32_t ix);
  void ExchangeLines(bool Rows, int32_t a, int32_t b);
  template <class Less>
  void CombSortLines(uint8_t Kind, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                     const Less& OutOfOrder);
  /// SortRows (Rows true) and SortCols.
  void SortLines(bool Rows, int32_t Key, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                 int32_t HighRow, bool IncludeHeaders);
  /// SortRows / SortCols without exchange listeners (reorganise.cpp).
  bool SortByOrder(bool Rows, int32_t Key, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                   int32_t HighRow);
  /// Rows exchanged by a sort: names, attributes, states of the span.
  void SwapRowHeaders(int32_t r1, int32_t r2);
  void SwapColHeaders(int32_t c1, int32_t c2);
  void FireFiveExchangeEvents();
  void TransformRows(TVector* Means, TVector* StdDevs, bool Scale, const char* Message);
  /// Sets or clears Bit of the state through PutState, then fires OnChange.
  void SetStateBit(int32_t ACol, int32_t ARow, uint8_t Bit, bool Value);
  void TransformCols(TVector* Means, TVector* StdDevs, bool Scale);

  std::string FComment;
  Zel_zelbase::TIntArray FRowAtt;
  Zel_zelbase::TIntArray FColAtt;
  std::vector<TVTypeSpec> FVType;
  /// Cell states, column-major: state of (c, r) at Ix(c, r).
  std::vector<uint8_t> FCState;
  std::vector<TDTNameStr> FColName;
  std::vector<TDTNameStr> FRowName;
  int32_t FNrOfCols = 1;
  int32_t FNrOfRows = 1;
  bool FSortIncludeHd = false;
  bool FExtMatAssigned = false;
  /// Key column (or row) of a running table sort when it lies outside the
  /// moved span, so its states follow its values; 0 otherwise.
  int32_t FSortKeyOutside = 0;
  std::unique_ptr<TMatrix> FOwnedMatrix;
  TMatrix* FNumericData = nullptr;
};

}  // namespace Zel_datatable
