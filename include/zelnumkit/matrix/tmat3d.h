#pragma once
/// \file
/// TMat3D: a dense three-dimensional array of doubles addressed by 1-based
/// (column, row, layer), with fills, search, extremes, percentiles, a
/// fingerprint, the exchange of single layers with a TMatrix and its XML
/// form.

#include <cstddef>
#include <cstdint>
#include <string>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/matrix/errors.h"
#include "zelnumkit/matrix/xmltags.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_internal {
struct Mat3DAccess;
struct MatrixAccess;
}  // namespace Zel_internal

namespace Zel_matrix {

class TMatrix;

using Zel_platform::TComponent;
using Zel_platform::TNotifyEvent;
using Zel_platform::TObject;
using Zel_platform::TStream;
using Zel_platform::TTextReader;
using Zel_platform::TTextWriter;
using Zel_zelbase::TDoubleArray;

/// A resizable three-dimensional array of doubles. Element (x, y, z) lies in
/// column x, row y and layer z, all 1-based; every dimension is at least 1.
/// Storage is one buffer with the layer fastest: element (x, y, z) is
/// Data()[((x - 1) NrOfRows + y - 1) NrOfLayers + z - 1].
///
/// Reads outside the array give 0 and writes outside it are ignored, without
/// error and without event. Block operations take six range bounds made
/// valid by the range rule: (0, 0) selects the whole dimension, otherwise
/// each bound is clamped into 1..size and a reversed pair is swapped.
/// OnChange fires after Resize (when the sizes change), FillDiag, the random
/// fills and Clone; not after Fill, SetVal or the layer copies. The array
/// has no Assign of its own (an assignment raises the conversion error).
/// Not synchronised: use one array on one thread at a time.
class ZEL_EXPORT TMat3D : public TComponent {
public:
  /// A 1 x 1 x 1 array holding 0 with an empty DataID. Raises
  /// EZELMatrixError ": not enough memory on heap" when the storage cannot
  /// be allocated.
  explicit TMat3D(TComponent* AOwner = nullptr);
  ~TMat3D() override;

  // ---- sizes and access -----------------------------------------------------

  /// Number of columns (at least 1).
  int32_t NrOfColumns() const noexcept { return FNumX; }
  /// Number of rows (at least 1).
  int32_t NrOfRows() const noexcept { return FNumY; }
  /// Number of layers (at least 1).
  int32_t NrOfLayers() const noexcept { return FNumZ; }
  /// Setter of NrOfColumns: Resize with max(Nc, 1) and the other sizes.
  void SetNCols(int32_t Nc) { Resize(Nc < 1 ? 1 : Nc, FNumY, FNumZ); }
  /// Setter of NrOfRows: Resize with max(Nr, 1) and the other sizes.
  void SetNRows(int32_t Nr) { Resize(FNumX, Nr < 1 ? 1 : Nr, FNumZ); }
  /// Setter of NrOfLayers: Resize with max(Nl, 1) and the other sizes.
  void SetNLayers(int32_t Nl) { Resize(FNumX, FNumY, Nl < 1 ? 1 : Nl); }

  /// Free identifier of the data set (stored in the XML form).
  const std::string& DataID() const noexcept { return FDataID; }
  /// Sets DataID (no event).
  void SetDataID(const std::string& Value) { FDataID = Value; }

  /// Sets the sizes. When all three are at least 1 and one of them differs
  /// from the current size, the storage is reshaped (elements inside both
  /// the old and the new sizes keep their values, new ones are 0) and
  /// OnChange fires; otherwise nothing happens. Returns true. Raises
  /// EZELMatrixError ": not enough memory on heap" (the array unchanged)
  /// when the storage cannot be allocated.
  bool Resize(int32_t Nc, int32_t Nr, int32_t Nl);
  /// Resize, then Fill(0). Returns true.
  bool ResizeAndClear(int32_t Nc, int32_t Nr, int32_t Nl);

  /// Element (Nx, Ny, Nz), or 0 outside the array.
  double GetVal(int32_t Nx, int32_t Ny, int32_t Nz) const noexcept {
    const size_t i = Index(Nx, Ny, Nz);
    return i == kOutside ? 0.0 : Mat[i];
  }
  /// Stores Value at (Nx, Ny, Nz) inside the array; outside does nothing.
  /// Fires no event.
  void SetVal(int32_t Nx, int32_t Ny, int32_t Nz, double Value) noexcept {
    const size_t i = Index(Nx, Ny, Nz);
    if (i != kOutside) Mat[i] = Value;
  }
  /// Element (Nx, Ny, Nz) (GetVal).
  double Elem(int32_t Nx, int32_t Ny, int32_t Nz) const noexcept { return GetVal(Nx, Ny, Nz); }
  /// Element (Nx, Ny, Nz) (GetVal).
  double operator()(int32_t Nx, int32_t Ny, int32_t Nz) const noexcept { return GetVal(Nx, Ny, Nz); }
  /// Read access to the storage (the layer fastest, see the class comment).
  const double* Data() const noexcept { return Mat.data(); }

  /// The range rule on columns: (0, 0) selects 1..NrOfColumns; otherwise each
  /// bound is clamped into 1..NrOfColumns and a reversed pair is swapped.
  void MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept;
  /// The range rule on rows.
  void MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept;
  /// The range rule on layers.
  void MakeValidLayerRange(int32_t& LowLayer, int32_t& HighLayer) const noexcept;

  /// Fires OnChange(this) when a handler is set.
  void Changed() {
    if (OnChange) OnChange(this);
  }

  // ---- copying and filling ----------------------------------------------------------

  /// Resizes to MatSource's sizes, copies every element and fires OnChange.
  /// DataID is not copied. Nothing when MatSource is null.
  void Clone(const TMat3D* MatSource);
  /// Every element becomes Value. Fires no event.
  void Fill(double Value);
  /// Elements (i, i, i), i = 1 .. the smallest size, become Value; fires
  /// OnChange.
  void FillDiag(double Value);
  /// Element = a uniform deviate of [RangeLow, RangeHigh) from the platform
  /// generator, drawn with the column outermost and the layer innermost;
  /// fires OnChange.
  void FillRandomUniform(double RangeLow, double RangeHigh);
  /// Element = Mean + StdDev * GRandom(), in the order of
  /// FillRandomUniform; fires OnChange.
  void FillRandomGauss(double Mean, double StdDev);

  // ---- search and statistics (range rules on the six bounds) ----------------------------

  /// Position of the element of the block closest to Value: the smallest
  /// |element - Value| below uc_MaxDouble, the first in the order column,
  /// row, layer winning ties. All three indices are 0 when no distance is
  /// below uc_MaxDouble.
  void Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
            double Value, int32_t& ColIx, int32_t& RowIx, int32_t& LayerIx) const;
  /// Smallest and largest element of the block, NaNs skipped; uc_MaxReal
  /// and -uc_MaxReal when the block holds only NaN. One ProcStat step (with
  /// MathFeedBackProc) per Trunc(P / 100) + 1 of the P column-row pairs.
  void MinMax(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
              double& Minimum, double& Maximum) const;
  /// The prob percentile (prob clamped into 0..100) of the n block elements
  /// by position: the value at 0-based position round(prob n / 100) (halves
  /// to even) of the ascending order, the largest when that is n; NaNs sort
  /// last. Raises EZELMatrixError ": not enough memory on heap" when the
  /// copy of the block cannot be allocated.
  double Percentile(double prob, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                    int32_t HighLayer) const;
  /// Estimate of the prob percentile from SampleSize elements drawn at
  /// random positions of the block (with replacement, after reseeding the
  /// platform generator from the clock): the value at position
  /// round(prob SampleSize / 100) of the sample, the largest draw when that
  /// is SampleSize. When SampleSize is not between 1 and n - 1 the exact
  /// Percentile.
  double Percentile(double prob, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                    int32_t HighLayer, int32_t SampleSize) const;
  /// Fingerprint: eight CRC-32 registers, one per byte of the little-endian
  /// doubles, over all elements with the column outermost and the layer
  /// innermost, written as 64 upper-case hex digits.
  std::string CRCofData() const;

  // ---- layers and matrices --------------------------------------------------------------

  /// DestMat is resized (its Resize) to the block LowCol..HighCol x
  /// LowRow..HighRow (range rules) and receives layer Layer of it at (1, 1)
  /// without further events. Raises EZELMatrixError ": specified layer
  /// beyond data range" unless 1 <= Layer <= NrOfLayers.
  void CopyLayerToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                         int32_t Layer) const;
  /// Matrix element (c, r) for c in SrcLowCol..SrcHighCol and r in
  /// SrcLowRow..SrcHighRow, taken as given (a reversed range copies
  /// nothing; elements outside the matrix read as 0), goes to column c +
  /// LayLowCol - SrcLowCol and row r + LayLowRow - SrcLowRow of layer Layer
  /// when that lies inside the array. Fires no event. Raises ": specified
  /// layer beyond data range" unless 1 <= Layer <= NrOfLayers.
  void CopyMatrixToLayer(const TMatrix& SrcMat, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                         int32_t SrcHighRow, int32_t Layer, int32_t LayLowCol, int32_t LayLowRow);

  // ---- XML (docs/FORMATS.md, "3-D and 4-D array XML") -------------------------------------

  /// Scans InStream from its position for the first <matrix> element with the
  /// given DataID and loads its three sizes, elements and DataID; OnChange
  /// fires when the sizes change. The position then lies just after the
  /// element. False, with the array and the stream position unchanged, for a
  /// null stream, when none follows, or when it is malformed.
  bool ReadFromXMLStream(TStream* InStream, const std::string& DataID);
  /// ReadFromXMLStream on a text file the caller has opened.
  bool ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID);
  /// Opens FName and reads the first array with the given DataID; false also
  /// when the file cannot be opened.
  bool LoadFromXMLFile(const std::string& FName, const std::string& DataID);
  /// Writes this array as one <matrix> element with the given DataID to an
  /// open text file, preceded by the XML declaration when CreateHeader is
  /// true. False when a write failed.
  bool WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const;
  /// Writes the XML form at OutStream's position (nothing for null). Raises
  /// EStreamError when the stream refuses the bytes.
  void WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const;
  /// Creates or replaces FName with the XML declaration and this array
  /// (written beside the target and renamed over it when complete). Raises
  /// EInOutError when the file cannot be written.
  void SaveAsXMLFile(const std::string& FName, const std::string& DataID) const;

  /// Fired by Changed.
  TNotifyEvent OnChange;

private:
  friend struct Zel_internal::Mat3DAccess;
  friend struct Zel_internal::MatrixAccess;
  static constexpr size_t kOutside = static_cast<size_t>(-1);

  size_t Index(int32_t Nx, int32_t Ny, int32_t Nz) const noexcept {
    const uint32_t x = static_cast<uint32_t>(Nx) - 1u, y = static_cast<uint32_t>(Ny) - 1u;
    const uint32_t z = static_cast<uint32_t>(Nz) - 1u;
    if (x >= static_cast<uint32_t>(FNumX) || y >= static_cast<uint32_t>(FNumY) || z >= static_cast<uint32_t>(FNumZ))
      return kOutside;
    return (static_cast<size_t>(x) * static_cast<uint32_t>(FNumY) + y) * static_cast<uint32_t>(FNumZ) + z;
  }
  std::string NamePrefix() const;
  [[noreturn]] void MemoryError() const;

  int32_t FNumX = 1;
  int32_t FNumY = 1;
  int32_t FNumZ = 1;
  std::string FDataID;
  /// The elements, the layer fastest (see the class comment).
  TDoubleArray Mat;
};

}  // namespace Zel_matrix
