#pragma once
/// \file
/// TMat4D: a dense four-dimensional array of doubles addressed by 1-based
/// (column, row, layer, time slot), with the copy family between it and
/// matrices, 3-D arrays and dynamic arrays, whole-array transformations,
/// block statistics, its binary file format (docs/FORMATS.md) and the
/// per-pixel statistics over layers computed on worker threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/matrix/errors.h"
#include "zelnumkit/matrix/xmltags.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_internal {
struct Mat4DAccess;
struct MatrixAccess;
}  // namespace Zel_internal

namespace Zel_matrix {

class TMatrix;
class TMat3D;

using Zel_platform::TComponent;
using Zel_platform::TNotifyEvent;
using Zel_platform::TObject;
using Zel_platform::TPersistent;
using Zel_platform::TTextReader;
using Zel_platform::TTextWriter;
using Zel_zelbase::TDouble2DArray;
using Zel_zelbase::TDouble3DArray;
using Zel_zelbase::TDoubleArray;
using Zel_zelbase::TOnPercentDoneEvent;

/// One element delivered by TMat4D::ReadBinary: column ix, row iy, layer il
/// and time slot it (counted from 1 at the first time slot read) and its
/// value.
using TOnReadMat4DElementEvent =
    std::function<void(TObject* Sender, int32_t ix, int32_t iy, int32_t il, int32_t it, double Value)>;

/// A resizable four-dimensional array of doubles. Element (x, y, z, t) lies
/// in column x, row y, layer z and time slot t, all 1-based; one column-row
/// position taken across its layers is a pixel. Every dimension is at least
/// 1. Storage is one buffer with the column fastest: element (x, y, z, t)
/// is Data()[(((t - 1) NrOfLayers + z - 1) NrOfRows + y - 1) NrOfColumns
/// + x - 1], which is also the order of the binary file.
///
/// Reads outside the array give 0 and writes outside it are ignored, without
/// error and without event. Block operations take eight range bounds, one
/// pair per dimension, made valid by the range rule: (0, 0) selects the whole
/// dimension, otherwise each bound is clamped into 1..size and a reversed
/// pair is swapped, so a block is never empty.
///
/// Progress goes through two channels: OnPercentDone (Cut, Resample,
/// Transpose, CRCofData and the file operations) and the global ProcStat /
/// MathFeedBackProc (Clone, CopyFrom, MinMax, MeanVar, Sum, SquaredSum, the
/// mirrors and the layer statistics). Not synchronised: use one array on
/// one thread at a time; const member functions only read.
class ZEL_EXPORT TMat4D : public TComponent {
public:
  /// A 1 x 1 x 1 x 1 array holding 0 with an empty DataID. Raises
  /// EZELMatrixError ": not enough memory on heap" when the storage cannot
  /// be allocated.
  explicit TMat4D(TComponent* AOwner = nullptr);
  ~TMat4D() override;

  /// Copies this array into Dest when Dest is a TMat4D (Dest->Assign(this));
  /// otherwise the conversion error.
  void AssignTo(TPersistent* Dest) const override;
  /// When Source is a TMat4D, copies its sizes, DataID, elements and its
  /// three handlers (OnChange, OnPercentDone, OnReadElement), firing no
  /// event; otherwise the conversion error. EZELMatrixError ": not enough
  /// memory on heap" (this array unchanged) when the storage cannot be
  /// allocated.
  void Assign(const TPersistent* Source) override;

  // ---- sizes and access -----------------------------------------------------

  /// Number of columns (at least 1).
  int32_t NrOfColumns() const noexcept { return FNumX; }
  /// Number of rows (at least 1).
  int32_t NrOfRows() const noexcept { return FNumY; }
  /// Number of layers (at least 1).
  int32_t NrOfLayers() const noexcept { return FNumZ; }
  /// Number of time slots (at least 1).
  int32_t NrOfTimeSlots() const noexcept { return FNumT; }
  /// Setter of NrOfColumns: Resize with max(Nc, 1) and the other sizes.
  void SetNCols(int32_t Nc) { Resize(Nc < 1 ? 1 : Nc, FNumY, FNumZ, FNumT); }
  /// Setter of NrOfRows: Resize with max(Nr, 1) and the other sizes.
  void SetNRows(int32_t Nr) { Resize(FNumX, Nr < 1 ? 1 : Nr, FNumZ, FNumT); }
  /// Setter of NrOfLayers: Resize with max(Nl, 1) and the other sizes.
  void SetNLayers(int32_t Nl) { Resize(FNumX, FNumY, Nl < 1 ? 1 : Nl, FNumT); }
  /// Setter of NrOfTimeSlots: Resize with max(Nt, 1) and the other sizes.
  void SetNTSlots(int32_t Nt) { Resize(FNumX, FNumY, FNumZ, Nt < 1 ? 1 : Nt); }

  /// Free identifier of the data set (stored in the binary and XML files).
  const std::string& DataID() const noexcept { return FDataID; }
  /// Sets DataID (no event).
  void SetDataID(const std::string& Value) { FDataID = Value; }

  /// Sets the sizes. When all four are at least 1 and one of them differs
  /// from the current size, the storage is reshaped (elements inside both
  /// the old and the new sizes keep their values, new ones are 0) and
  /// OnChange fires; otherwise nothing happens. Returns true. Raises
  /// EZELMatrixError ": not enough memory on heap" (the array unchanged)
  /// when the storage cannot be allocated.
  bool Resize(int32_t Nc, int32_t Nr, int32_t Nl, int32_t Nt);
  /// Resize, then Fill(0) (so OnChange fires up to twice). Returns true.
  bool ResizeAndClear(int32_t Nc, int32_t Nr, int32_t Nl, int32_t Nt);

  /// Element (Nx, Ny, Nz, Nt), or 0 outside the array.
  double GetVal(int32_t Nx, int32_t Ny, int32_t Nz, int32_t Nt) const noexcept {
    const size_t i = Index(Nx, Ny, Nz, Nt);
    return i == kOutside ? 0.0 : Mat[i];
  }
  /// Stores Value at (Nx, Ny, Nz, Nt) inside the array; outside does
  /// nothing. Fires no event.
  void SetVal(int32_t Nx, int32_t Ny, int32_t Nz, int32_t Nt, double Value) noexcept {
    const size_t i = Index(Nx, Ny, Nz, Nt);
    if (i != kOutside) Mat[i] = Value;
  }
  /// Element (Nx, Ny, Nz, Nt) (GetVal).
  double Elem(int32_t Nx, int32_t Ny, int32_t Nz, int32_t Nt) const noexcept { return GetVal(Nx, Ny, Nz, Nt); }
  /// Element (Nx, Ny, Nz, Nt) (GetVal).
  double operator()(int32_t Nx, int32_t Ny, int32_t Nz, int32_t Nt) const noexcept { return GetVal(Nx, Ny, Nz, Nt); }
  /// Read access to the storage (column fastest, see the class comment);
  /// NrOfColumns * NrOfRows * NrOfLayers * NrOfTimeSlots elements.
  const double* Data() const noexcept { return Mat.data(); }

  /// The range rule on columns: (0, 0) selects 1..NrOfColumns; otherwise each
  /// bound is clamped into 1..NrOfColumns and a reversed pair is swapped.
  void MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept;
  /// The range rule on rows.
  void MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept;
  /// The range rule on layers.
  void MakeValidLayerRange(int32_t& LowLayer, int32_t& HighLayer) const noexcept;
  /// The range rule on time slots.
  void MakeValidTSlotRange(int32_t& LowTSlot, int32_t& HighTSlot) const noexcept;

  /// Fires OnChange(this) when a handler is set.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  /// Fires OnPercentDone(this, Percent) when a handler is set (the sender
  /// argument is replaced by this array).
  void PercDone(TObject* Sender, int32_t Percent) const;
  /// Fires OnReadElement(this, ix, iy, il, it, Value) when a handler is set
  /// (the sender argument is replaced by this array).
  void ReadElement(TObject* Sender, int32_t ix, int32_t iy, int32_t il, int32_t it, double Value) const;

  /// Megabytes of element storage: NrOfColumns / 1048576 * NrOfRows *
  /// NrOfLayers * NrOfTimeSlots * 8.
  double MemoryConsumed() const noexcept;

  /// 0-based linear address of pixel (ix, iy) in layer il over columns, rows
  /// and layers, the layer fastest: ((iy - 1) NrOfColumns + ix - 1)
  /// NrOfLayers + il - 1. -2 when NrOfColumns * NrOfRows * NrOfLayers exceeds
  /// 2147483647; -1 when an index lies outside the array.
  int32_t Lin3DAddr(int32_t ix, int32_t iy, int32_t il) const noexcept;
  /// Inverse of Lin3DAddr: il = LinAddr mod NrOfLayers + 1, q = LinAddr div
  /// NrOfLayers, ix = q mod NrOfColumns + 1, iy = q div NrOfColumns + 1, and
  /// true. False (outputs untouched) when LinAddr lies outside 0 ..
  /// NrOfColumns * NrOfRows * NrOfLayers - 1.
  bool ConvertLinTo3DAddr(int32_t LinAddr, int32_t& ix, int32_t& iy, int32_t& il) const noexcept;

  // ---- copying whole arrays and filling ---------------------------------------

  /// Resizes to MatSource's sizes and copies every element; one ProcStat
  /// step (with MathFeedBackProc) per Trunc(P / 100) + 1 of the P
  /// column-row pairs; then fires OnChange. Copies neither DataID nor
  /// handlers. Nothing when MatSource is null.
  void Clone(const TMat4D* MatSource);
  /// Every element becomes Value; fires OnChange.
  void Fill(double Value);
  /// Elements (i, i, i, i), i = 1 .. the smallest size, become Value; fires
  /// OnChange.
  void FillDiag(double Value);
  /// Every element of layer Layer in all time slots becomes Value; a layer
  /// outside 1..NrOfLayers is ignored. Fires no event.
  void FillLayer(int32_t Layer, double Value);
  /// Element = a uniform deviate of [RangeLow, RangeHigh) from the platform
  /// generator, drawn with the column outermost, then row, layer and time
  /// slot innermost (so a seed fixes every element). Fires OnChange.
  void FillRandomUniform(double RangeLow, double RangeHigh);
  /// Element = Mean + StdDev * GRandom(), drawn in the order of
  /// FillRandomUniform. Fires OnChange.
  void FillRandomGauss(double Mean, double StdDev);

  // ---- block statistics (range rules on all eight bounds) ---------------------

  /// Position of the element of the block closest to Value: the smallest
  /// |element - Value| below uc_MaxDouble, the first in the order column,
  /// row, layer, time slot winning ties. All four indices are 0 when no
  /// distance is below uc_MaxDouble (NaN or infinite distances).
  void Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
            int32_t LowTimeSlot, int32_t HighTimeSlot, double Value, int32_t& ColIx, int32_t& RowIx, int32_t& LayerIx,
            int32_t& TimeSlotIx) const;
  /// Smallest and largest element of the block, NaNs skipped; uc_MaxReal and
  /// -uc_MaxReal when the block holds only NaN. Global progress over the
  /// column-row pairs of the block (as Clone).
  void MinMax(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
              int32_t LowTimeSlot, int32_t HighTimeSlot, double& Minimum, double& Maximum) const;
  /// Mean and variance of the n block elements: Mean = sum / n; Variance =
  /// sum of squared deviations / (n - 1), 1 when n < 3, never negative.
  /// Global progress as MinMax. Raises EZELMatrixError ": not enough memory
  /// on heap" when a scattered block cannot be gathered.
  void MeanVar(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
               int32_t LowTimeSlot, int32_t HighTimeSlot, double& Mean, double& Variance) const;
  /// Sum of the block elements (pairwise). Global progress as MinMax.
  double Sum(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
             int32_t LowTimeSlot, int32_t HighTimeSlot) const;
  /// Sum of the squares of the block elements (pairwise). Global progress as
  /// MinMax.
  double SquaredSum(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                    int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const;
  /// Number of block elements x with RangeLow <= x <= RangeHigh (at most
  /// 2147483647). No progress.
  int32_t CountValues(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                      int32_t HighLayer, int32_t LowTimeslot, int32_t HighTimeslot, double RangeLow,
                      double RangeHigh) const;
  /// The prob percentile (prob clamped into 0..100) of the n block elements
  /// by position: the value at 0-based position r = round(prob n / 100)
  /// (halves to even) of the ascending order, the largest for r = n; NaNs
  /// sort last. Draws 15 elements of the block from the platform generator
  /// first (without reseeding); when a value dominates them and the block
  /// confirms that position r holds it, the selection is skipped. Raises
  /// EZELMatrixError ": not enough memory on heap" when the copy of the
  /// block cannot be allocated.
  double Percentile(double prob, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                    int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const;
  /// Estimate of the prob percentile from SampleSize elements drawn at
  /// random positions of the block (with replacement, after reseeding the
  /// platform generator from the clock): the value at position
  /// round(prob SampleSize / 100) of the sample, the largest draw when that
  /// position is SampleSize. When SampleSize is not between 1 and n - 1 the
  /// exact Percentile.
  double Percentile(double prob, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                    int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot, int32_t SampleSize) const;

  /// CRCofData(1): the fingerprint of every element.
  std::string CRCofData() const;
  /// Fingerprint (eight CRC-32 registers, one per byte of the little-endian
  /// doubles, 64 upper-case hex digits) of the elements taken with the
  /// column outermost, then row, layer and time slot innermost, of the
  /// layers whose number is a multiple of s = max(1, min(Sample,
  /// NrOfLayers div 2)). OnPercentDone after every max(1, P div 100)-th of
  /// the P column-row pairs.
  std::string CRCofData(int32_t Sample) const;

  // ---- whole-array transformations ---------------------------------------------------

  /// Keeps only the block (range rules): the array takes the block's sizes
  /// with the block at position (1, 1, 1, 1); fires OnChange. OnPercentDone
  /// counts the layer-time-slot pairs of the block twice (copy out, copy
  /// back). Raises EZELMatrixError ": not enough memory on heap" (the array
  /// unchanged) when the block cannot be copied.
  void Cut(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
           int32_t LowTimeslot, int32_t HighTimeslot);
  /// Reduces every dimension by an integer divisor. Each offset is taken
  /// modulo its divisor (into 0..divisor - 1); divisors below 1 count as 1.
  /// New sizes NX' = (NX - XOffset - 1) div XDiv + 1 (at least 1) and so on.
  /// New element (x', y', z', t') comes from the block of XDiv x YDiv x ZDiv
  /// x TDiv elements starting at (XOffset + (x' - 1) XDiv + 1, ...): with
  /// Average false its first element, with Average true the sum of its
  /// elements inside the array divided by the full block size XDiv YDiv
  /// ZDiv TDiv; a block starting outside the array gives 0. Fires
  /// OnChange; OnPercentDone per new layer-time-slot pair. Raises
  /// EZELMatrixError ": not enough memory on heap" (the array unchanged).
  void Resample(int32_t XDiv, int32_t XOffset, int32_t YDiv, int32_t YOffset, int32_t ZDiv, int32_t ZOffset,
                int32_t TDiv, int32_t TOffset, bool Average);
  /// Exchanges columns and rows in every layer and time slot: new element
  /// (y, x, z, t) = old (x, y, z, t); fires OnChange; returns true.
  /// OnPercentDone counts the column-row pairs twice. AbortMathProc is read
  /// before each band of columns: once set, no further column is moved (the
  /// elements not moved are 0) but the sizes are exchanged all the same.
  /// Raises EZELMatrixError ": not enough memory on heap" (the array
  /// unchanged) when the new storage cannot be allocated.
  bool Transpose();
  /// Reverses the order of the columns; fires OnChange. One ProcStat step
  /// per Trunc(0.005 NX NY NZ) + 1 of the (NX div 2) NY NZ exchanged
  /// column-row-layer triples.
  void MirrorColumns();
  /// Reverses the order of the rows; fires OnChange. Progress over
  /// NX (NY div 2) NZ with the step of MirrorColumns.
  void MirrorRows();
  /// Reverses the order of the layers; fires OnChange. Progress over
  /// NX NY (NZ div 2) with the step of MirrorColumns.
  void MirrorLayers();
  /// Reverses the order of the time slots; fires OnChange. Progress over
  /// NX NY (NT div 2) with the step Trunc(0.005 NX NY NT) + 1.
  void MirrorTimeSlots();

  // ---- the copy family -----------------------------------------------------------------
  // Range errors raise EZELMatrixError ": specified column|row|layer|time
  // slot beyond data range" (valid: 1..size) in the order given, before
  // anything is copied. "Clipped": targets outside the destination are
  // skipped. Only CopyFrom fires OnChange; the others change their
  // destination silently (a resized destination fires its own OnChange).

  /// Copies the block of MatSource (range rules against its sizes) so that
  /// its first element lands on (DestCol, DestRow, DestLayer, DestTSlot);
  /// clipped. Global progress per column-row pair of the block; fires
  /// OnChange. A copy within this array reads from a snapshot. Nothing when
  /// MatSource is null.
  void CopyFrom(const TMat4D* MatSource, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow, int32_t SrcHighRow,
                int32_t SrcLowLayer, int32_t SrcHighLayer, int32_t SrcLowTSlot, int32_t SrcHighTSlot, int32_t DestCol,
                int32_t DestRow, int32_t DestLayer, int32_t DestTSlot);
  /// DestMat becomes the block (range rules) of time slot TimeSlot as
  /// [column][row][layer], 0-based. Errors: time slot.
  void CopyTimeSlotToArray(TDouble3DArray& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                           int32_t LowLay, int32_t HighLay, int32_t TimeSlot) const;
  /// DestMat is resized (its Resize) to the block of time slot TimeSlot and
  /// receives it at (1, 1, 1). Errors: time slot.
  void CopyTimeSlotToMat3D(TMat3D& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                           int32_t LowLay, int32_t HighLay, int32_t TimeSlot) const;
  /// DestMat is resized (its Resize) to the block of layer Layer of time
  /// slot TimeSlot and receives it at (1, 1). Errors: layer, time slot.
  void CopyLayerToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                         int32_t Layer, int32_t TimeSlot) const;
  /// DestArray becomes the block of layer Layer of time slot TimeSlot as
  /// [column][row]. Errors: layer, time slot.
  void CopyLayerToArray(TDouble2DArray& DestArray, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                        int32_t Layer, int32_t TimeSlot) const;
  /// SrcArray[i][j] goes to (Col + i, Row + j, Layer, TimeSlot), j below the
  /// length of SrcArray[0] and of SrcArray[i] itself; clipped. Errors:
  /// layer, time slot.
  void CopyArrayToLayer(const TDouble2DArray& SrcArray, int32_t Col, int32_t Row, int32_t Layer, int32_t TimeSlot);
  /// Src[k] goes to layer FirstLayer + k of pixel (Col, Row) in time slot
  /// TimeSlot, as far as the last layer. Errors: column, row, layer
  /// (FirstLayer), time slot.
  void Copy1DArrayToPixel(std::span<const double> Src, int32_t Col, int32_t Row, int32_t FirstLayer, int32_t TimeSlot);
  /// Matrix block SrcLowCol..SrcHighCol x SrcLowRow..SrcHighRow, the ranges
  /// made valid against this array's columns and rows, goes to layer Layer
  /// of time slot TimeSlot with its first element at (LayLowCol,
  /// LayLowRow); matrix positions outside the matrix read as 0; clipped.
  /// Errors: layer, time slot.
  void CopyMatrixToLayer(const TMatrix& SrcMat, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                         int32_t SrcHighRow, int32_t Layer, int32_t TimeSlot, int32_t LayLowCol, int32_t LayLowRow);
  /// The block of SrcMat (its own range rules) goes to time slot TimeSlot
  /// with its first element at (DestCol, DestRow, DestLayer); clipped.
  /// Errors: time slot.
  void CopyMat3DToTimeSlot(const TMat3D& SrcMat, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                           int32_t SrcHighRow, int32_t SrcLowLay, int32_t SrcHighLay, int32_t TimeSlot, int32_t DestCol,
                           int32_t DestRow, int32_t DestLayer);
  /// Entries [i - 1][j - 1][k - 1] of SrcMat for the 1-based block (range
  /// rules against this array's sizes) go to time slot TimeSlot with the
  /// first at (DestCol, DestRow, DestLayer); entries SrcMat does not hold
  /// read as 0; clipped. Errors: time slot.
  void CopyArrayToTimeSlot(const TDouble3DArray& SrcMat, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                           int32_t SrcHighRow, int32_t SrcLowLay, int32_t SrcHighLay, int32_t TimeSlot, int32_t DestCol,
                           int32_t DestRow, int32_t DestLayer);

  // ---- per-pixel statistics over layers (worker threads) ---------------------------------
  // For every pixel (x, y) of the block the statistic of its values in the
  // block's layers and time slots goes to DestMat element (x - LowCol + 1,
  // y - LowRow + 1); DestMat is first resized to the block's columns and
  // rows and filled with 0, and every result is stored through its SetVal,
  // on the calling thread. NThreads = 1 computes on the calling thread with
  // one ProcStat step (and MathFeedBackProc) per Trunc(P / 100) + 1 of the P
  // pixels. NThreads > 1 hands the block's columns to at most NThreads
  // worker threads, each adding 100 / (block columns) to ProcStat per column,
  // while the calling thread waits without polling and calls
  // MathFeedBackProc; NThreads below 1 counts as 1. The results do not
  // depend on NThreads. The array must not change during the call.

  /// Arithmetic mean per pixel; NThreads workers.
  void MeanOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                            int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                            int32_t NThreads) const;
  /// Arithmetic mean per pixel; one worker per processor.
  void MeanOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                            int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const;
  /// Largest value per pixel (NaNs skipped; -uc_MaxReal when all are NaN).
  void MaximumOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                               int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                               int32_t NThreads) const;
  /// Largest value per pixel; one worker per processor.
  void MaximumOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                               int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const;
  /// Smallest value per pixel (NaNs skipped; uc_MaxReal when all are NaN).
  void MinimumOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                               int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                               int32_t NThreads) const;
  /// Smallest value per pixel; one worker per processor.
  void MinimumOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                               int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const;
  /// Population standard deviation per pixel (divisor N, the number of
  /// values per pixel), from deviations about the pixel's mean.
  void StdDevOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                              int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                              int32_t NThreads) const;
  /// Population standard deviation per pixel; one worker per processor.
  void StdDevOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                              int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot) const;

  // ---- binary file (docs/FORMATS.md, "4-D array binary file") ------------------------------
  // Time-slot range rule of the writers and LoadBinary / ReadBinary, with N
  // the time slots available (this array's for the writers, the file's for
  // the readers): TSlotStart > N raises ": specified time slot beyond data
  // range"; TSlotEnd is lowered to N; when a bound is below 1 the range is
  // 1..N; a reversed pair is swapped. Each operation opens, uses and closes
  // the file within the call and reports progress through OnPercentDone
  // (one call per max(1, P div 100) of the P values moved, with
  // round(count 100 / P)). Failures of the operating system raise
  // EInOutError naming the file and the reason; so do damaged files in the
  // readers other than LoadBinary (sizes below 1, more than 2147483647
  // values, fewer bytes than the header announces), before anything is
  // allocated or changed.

  /// Creates or replaces FName with time slots TSlotStart..TSlotEnd of this
  /// array. The file is written beside the target and renamed over it only
  /// when complete, so a failed save leaves the old file as it was. Raises
  /// EZELMatrixError ": too many values for the file format" when the
  /// selection holds more than 2147483647 values.
  void SaveBinary(const std::string& FName, int32_t TSlotStart, int32_t TSlotEnd) const;
  /// Appends time slots TSlotStart..TSlotEnd of this array to the file FName,
  /// whose columns, rows and layers must equal this array's (else
  /// ": X,Y,Z of matrices do not match", the file untouched). The new values
  /// are written and synced before the header's time-slot count; when
  /// anything fails the file is restored to its old bytes and length before
  /// the exception passes on. ": too many values for the file format" when
  /// the file would hold more than 2147483647 values.
  void AppendToBinaryFile(const std::string& FName, int32_t TSlotStart, int32_t TSlotEnd) const;
  /// The four sizes and DataID stored in the header of FName. True when all
  /// four sizes are at least 1, the values number at most 2147483647 and
  /// the file holds all their records; the outputs are set either way.
  /// EInOutError when the file cannot be opened or holds no whole header.
  bool ReadBinaryHeader(const std::string& FName, int32_t& NrColumns, int32_t& NrRows, int32_t& NrLayers,
                        int32_t& NrTimeSlots, std::string& DataID) const;
  /// Resizes this array to the file's columns, rows and layers and
  /// TSlotEnd - TSlotStart + 1 time slots (range rule against the file's
  /// count) and loads those time slots and DataID. OnChange fires when the
  /// sizes change. A damaged file (see above), a file that ends early or
  /// storage that cannot be allocated raise EZELMatrixError ": cannot
  /// resize, memory low"; the array is then unchanged.
  void LoadBinary(const std::string& FName, int32_t TSlotStart, int32_t TSlotEnd);
  /// Reads time slots TSlotStart..TSlotEnd (range rule against the file)
  /// value by value and fires OnReadElement for each, in file order, with
  /// the time slot counted from 1 at TSlotStart; this array is not touched
  /// and memory stays bounded whatever the file's size.
  void ReadBinary(const std::string& FName, int32_t TSlotStart, int32_t TSlotEnd) const;
  /// Reads layer Layer of time slot TSlot of the file into the same layer and
  /// time slot of this array, seeking straight to it. Raises ": specified
  /// time slot beyond data range" unless 1 <= TSlot <= the file's and this
  /// array's time slots, ": specified layer beyond data range" unless 1 <=
  /// Layer <= the file's and this array's layers, ": specified column
  /// beyond data range" / ": specified row beyond data range" when the file
  /// has more columns / rows than this array. Fires no OnChange.
  void ReadLayer(const std::string& FName, int32_t Layer, int32_t TSlot);
  /// Reads layer Layer of time slot TSlot of the file into Data, sized
  /// [columns][rows] of the file, Data[column - 1][row - 1]. Layer and time
  /// slot are checked against the file only. This array is not touched.
  void ReadLayer(const std::string& FName, int32_t Layer, int32_t TSlot, TDouble2DArray& Data) const;

  // ---- XML (docs/FORMATS.md, "3-D and 4-D array XML") ------------------------------------------

  /// Writes this array as one <matrix> element with the given DataID to an
  /// open text file, preceded by the XML declaration when CreateHeader is
  /// true. False when a write failed.
  bool WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const;
  /// Reads on from the reader's position to the first <matrix> element with
  /// the given DataID and loads its four sizes, elements and DataID;
  /// OnChange fires when the sizes change. False, the array unchanged, when
  /// none follows or it is malformed.
  bool ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID);
  /// Creates or replaces FName with the XML declaration and this array
  /// (written beside the target and renamed over it when complete). Raises
  /// EInOutError when the file cannot be written.
  void SaveAsXMLFile(const std::string& FName, const std::string& DataID) const;
  /// Opens FName and reads the first array with the given DataID; false also
  /// when the file cannot be opened.
  bool LoadFromXMLFile(const std::string& FName, const std::string& DataID);

  /// Fired by Changed.
  TNotifyEvent OnChange;
  /// Progress of Cut, Resample, Transpose, CRCofData and the file operations.
  TOnPercentDoneEvent OnPercentDone;
  /// Each value read by ReadBinary.
  TOnReadMat4DElementEvent OnReadElement;

private:
  friend struct Zel_internal::Mat4DAccess;
  friend struct Zel_internal::MatrixAccess;
  static constexpr size_t kOutside = static_cast<size_t>(-1);

  size_t Index(int32_t Nx, int32_t Ny, int32_t Nz, int32_t Nt) const noexcept {
    const uint32_t x = static_cast<uint32_t>(Nx) - 1u, y = static_cast<uint32_t>(Ny) - 1u;
    const uint32_t z = static_cast<uint32_t>(Nz) - 1u, t = static_cast<uint32_t>(Nt) - 1u;
    if (x >= static_cast<uint32_t>(FNumX) || y >= static_cast<uint32_t>(FNumY) || z >= static_cast<uint32_t>(FNumZ) ||
        t >= static_cast<uint32_t>(FNumT))
      return kOutside;
    return ((static_cast<size_t>(t) * static_cast<uint32_t>(FNumZ) + z) * static_cast<uint32_t>(FNumY) + y) *
               static_cast<uint32_t>(FNumX) +
           x;
  }
  std::string NamePrefix() const;
  [[noreturn]] void MemoryError() const;
  [[noreturn]] void RangeError(const char* What) const;

  int32_t FNumX = 1;
  int32_t FNumY = 1;
  int32_t FNumZ = 1;
  int32_t FNumT = 1;
  std::string FDataID;
  /// The elements, column fastest (see the class comment).
  TDoubleArray Mat;
};

/// Resizes Mat (its Resize) to (Last1 - First1 + 1) x (Last2 - First2 + 1)
/// and sets element (i - First1 + 1, j - First2 + 1) to
/// Arr[i][j][Third] through SetVal. 0-based array indices; entries the array
/// does not hold read as 0. Nothing when a range is reversed.
ZEL_EXPORT void CopyArr3DLayerToMatrix(const TDouble3DArray& Arr, TMatrix& Mat, int32_t First1, int32_t Last1,
                                       int32_t First2, int32_t Last2, int32_t Third);
/// Sets Arr to [LastCol - FirstCol + 1][LastRow - FirstRow + 1] with
/// Arr[c - FirstCol][r - FirstRow] = matrix element (c, r) (1-based; 0
/// outside the matrix). A reversed range gives an empty array.
ZEL_EXPORT void CopyMatrixToArray(const TMatrix& Mat, TDouble2DArray& Arr, int32_t FirstCol, int32_t LastCol,
                                  int32_t FirstRow, int32_t LastRow);
/// Sets Arr2 to [Last1 - First1 + 1][Last2 - First2 + 1] with
/// Arr2[i - First1][j - First2] = Arr3[i][j][Third] (0-based; entries Arr3
/// does not hold read as 0). A reversed range gives an empty array.
ZEL_EXPORT void CopyArr3DLayerToArr2D(const TDouble3DArray& Arr3, TDouble2DArray& Arr2, int32_t First1, int32_t Last1,
                                      int32_t First2, int32_t Last2, int32_t Third);

}  // namespace Zel_matrix
