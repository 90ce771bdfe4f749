#pragma once
/// \file
/// TIntVector: a 1-based vector of 32-bit integers with change notification,
/// statistics and stream and text-file exchange. It is the integer twin of
/// TVector and behaves like it operation for operation; the comments here
/// say where it differs.

#include <cstdint>
#include <string>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/vector/errors.h"

namespace Zel_vector {

using Zel_platform::TComponent;
using Zel_platform::TFileStream;
using Zel_platform::TMemoryStream;
using Zel_platform::TNotifyEvent;
using Zel_platform::TPersistent;
using Zel_zelbase::TIntArray;
using Zel_zelbase::TSortExchgEvent;

/// A resizable vector of 32-bit signed integers, indexed 1..NrOfElem. It
/// always holds at least one element. Reads outside the range give 0 and
/// writes outside it are ignored, without error. Every modifying operation
/// ends by calling Changed, which fires OnChange, unless documented
/// otherwise. Integer sums and products (Sum, DotProduct, Correlate, SMult,
/// Add, Subtract, AbsVal of -2147483648) wrap modulo 2^32; the statistics
/// returning doubles compute in double precision and do not overflow. Not
/// synchronised: use one vector on one thread at a time.
class ZEL_EXPORT TIntVector : public TComponent {
public:
  /// One element of value 0, IsEmpty true, no handlers. Raises
  /// EZELVectorError ": not enough memory on heap" when the storage cannot
  /// be allocated.
  explicit TIntVector(TComponent* AOwner = nullptr);
  ~TIntVector() override;

  /// Copies this vector into Dest when Dest is a TIntVector; otherwise the
  /// conversion error.
  void AssignTo(TPersistent* Dest) const override;
  /// When Source is a TIntVector, copies its size, IsEmpty, elements and
  /// both handlers, firing no event; otherwise the conversion error.
  void Assign(const TPersistent* Source) override;

  // ---- size and access ----------------------------------------------------

  /// Number of elements (at least 1).
  int32_t NrOfElem() const noexcept { return FNElem; }
  /// Setter of NrOfElem: Resize(NE) when NE > 0 and NE differs from the size.
  void SetIntVecSize(int32_t NE);
  /// Sets the size to NE: elements 1..min(old, NE) keep their values, new
  /// ones are 0; fires OnChange. True without change when NE is the current
  /// size; false without change when NE < 1. Raises EZELVectorError
  /// ": not enough memory" (the vector unchanged) when allocation fails.
  bool Resize(int32_t NE);

  /// Element Elem, or 0 outside 1..NrOfElem.
  int32_t GetVal(int32_t Elem) const noexcept {
    return (Elem >= 1 && Elem <= FNElem) ? FVec[static_cast<size_t>(Elem - 1)] : 0;
  }
  /// Inside 1..NrOfElem stores Value, clears IsEmpty and fires OnChange;
  /// outside does nothing.
  void SetVal(int32_t Elem, int32_t Value) {
    const uint32_t ix = static_cast<uint32_t>(Elem) - 1u;
    if (ix >= static_cast<uint32_t>(FNElem)) return;
    FVec[ix] = Value;
    FIsEmpty = false;
    if (OnChange) [[unlikely]]
      OnChange(this);
  }
  /// Element Index (GetVal).
  int32_t Elem(int32_t Index) const noexcept { return GetVal(Index); }
  /// Element Index (GetVal).
  int32_t operator()(int32_t Index) const noexcept { return GetVal(Index); }

  /// The range rule: (0, 0) means 1..NrOfElem; otherwise each bound is
  /// clamped into 1..NrOfElem and a reversed pair is swapped.
  void MakeValidElemRange(int32_t& LowElem, int32_t& HighElem) const noexcept;

  /// Fires OnChange(this) when a handler is set.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  /// Fires OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh) when
  /// a handler is set.
  void SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh);

  /// True after construction and Clear; false once an element was written
  /// through SetVal or Fill.
  bool IsEmpty() const noexcept { return FIsEmpty; }
  /// Sets the IsEmpty marker (no event).
  void SetIsEmpty(bool Value) noexcept { FIsEmpty = Value; }

  // ---- copying -------------------------------------------------------------

  /// Resizes to VecSource's size and copies every element through SetVal
  /// (one event per element), then fires OnChange. Nothing when null.
  void Clone(const TIntVector* VecSource);
  /// Copies source elements SourceElemLo..SourceElemHi (each bound clamped
  /// into 1..source size, then swapped if reversed; (0, 0) selects element
  /// 1) to DestElem, DestElem + 1, ... through SetVal; targets outside this
  /// vector are dropped, the size never changes. Fires OnChange at the end.
  /// Nothing when VecSource is null.
  void CopyFrom(const TIntVector* VecSource, int32_t SourceElemLo, int32_t SourceElemHi, int32_t DestElem);
  /// Sets DestArray to elements LowElem..HighElem (range rule). No event.
  void CopyToArray(TIntArray& DestArray, int32_t LowElem, int32_t HighElem) const;
  /// Writes entry k of SrcArray to element Elem + k through SetVal (targets
  /// outside the vector dropped).
  void CopyFromArray(const TIntArray& SrcArray, int32_t Elem);

  // ---- filling and element-wise arithmetic (each fires OnChange once) ------

  /// Every element = Value; IsEmpty false.
  void Fill(int32_t Value);
  /// Every element = 0; IsEmpty true.
  void Clear();
  /// Element = |element| (-2147483648 stays as it is).
  void AbsVal();
  /// Element = element * Scalar (wrapping).
  void SMult(int32_t Scalar);
  /// Element i += OtherVec element i (wrapping). Nothing when null;
  /// EZELVectorError ": vectors have different dimensions" (nothing changed)
  /// when the sizes differ.
  void Add(const TIntVector* OtherVec);
  /// Element i -= OtherVec element i; as Add.
  void Subtract(const TIntVector* OtherVec);

  // ---- length and fingerprint ---------------------------------------------

  /// Euclidean length: square root of the sum of squares (in double
  /// precision, so large elements do not overflow).
  double CalcVecLeng() const noexcept;
  /// Euclidean length (CalcVecLeng). Read-only.
  double Leng() const noexcept { return CalcVecLeng(); }
  /// Fingerprint: four CRC-32 registers, register j fed with byte j (least
  /// significant first) of every element in index order, inverted, written
  /// as 32 upper-case hex digits.
  std::string CRCofData() const;

  /// Direct read access to the contiguous storage (element i at [i - 1]).
  const int32_t* Data() const noexcept { return FVec.data(); }

  // ---- statistics (no event; the vector is not modified) ---------------------
  // Ranges follow the range rule: (0, 0) is the whole vector, bounds are
  // clamped and swapped, so a range is never empty.

  /// Sum of LowElem..HighElem (wrapping modulo 2^32).
  int32_t Sum(int32_t LowElem, int32_t HighElem) const;
  /// Mean and sample variance of the range; the variance is 1 for fewer
  /// than three values and never negative. Computed stably (no
  /// cancellation for data with a large mean).
  void MeanVar(int32_t LowElem, int32_t HighElem, double& Mean, double& Variance) const;
  /// Quartiles of the range at positions (n + 1) p of the ascending order
  /// (p = 0.25, 0.5, 0.75), interpolated; the lowest value when the
  /// position is below 1, the highest when it reaches n. Always true.
  /// EZELVectorError ": not enough memory on heap" when the working copy
  /// cannot be allocated.
  bool Quartiles(int32_t LowElem, int32_t HighElem, double& Q1, double& Q2, double& Q3) const;
  /// Percentile prob (in percent, clamped into 0..100) of the range at
  /// position (n - 1) prob / 100 of the ascending order, interpolated. A
  /// non-integer result is possible. Memory error as Quartiles.
  double Percentile(double prob, int32_t LowElem, int32_t HighElem) const;
  /// The most frequent value of the range; among equally frequent values
  /// the smallest; the minimum when all differ. Memory error as Quartiles.
  int32_t Mode(int32_t LowElem, int32_t HighElem) const;
  /// Integer histogram of elements FirstElem..LastElem. The indices are used
  /// as given: neither clamped nor swapped (a reversed pair counts nothing);
  /// an index outside the vector contributes the value 0. A BinWidth <= 0
  /// counts as 1; NB = |LastBin - FirstBin| div BinWidth + 1 bins. Histo is
  /// resized to NB (when it has another size) and cleared; v < FirstBin
  /// counts as Underflow, v >= LastBin + BinWidth as Overflow, any other v
  /// goes to bin (v - FirstBin) div BinWidth + 1 through Histo's setter (one
  /// Histo event per count; a bin above NB is counted nowhere); MaxCnt is the
  /// largest bin count. Returns true. Raises EZELVectorError
  /// Component "Name.Histogram": invalid number of bins (nothing changed)
  /// when NB <= 0 or NB > 500.
  bool Histogram(int32_t FirstElem, int32_t LastElem, int32_t FirstBin, int32_t LastBin, int32_t BinWidth,
                 TIntVector& Histo, int32_t& Underflow, int32_t& Overflow, int32_t& MaxCnt) const;
  /// Population skewness and excess kurtosis of the range (both 0 for
  /// n <= 3; the raw third and fourth sums of deviations when the standard
  /// deviation is 0).
  void SkewKurt(int32_t LowElem, int32_t HighElem, double& Skewness, double& Kurtosis) const;
  /// Sample-corrected skewness and excess kurtosis (both 0 for n < 4).
  void SkewKurtSample(int32_t LowElem, int32_t HighElem, double& Skewness, double& Kurtosis) const;
  /// exp of the mean of the logarithms of the range; 0 when an element is 0.
  /// Raises EZELVectorError ": negative argument passed to GeometricMean"
  /// when an element is negative.
  double GeometricMean(int32_t LowElem, int32_t HighElem) const;
  /// n / sum(1 / x) over the range. Raises EZELVectorError ": negative or
  /// zero argument passed to HarmonicMean" when an element is <= 0.
  double HarmonicMean(int32_t LowElem, int32_t HighElem) const;
  /// Smallest and largest element of the range, scanned from the start
  /// values 2147483647 and -2147483647 with strict comparisons (so a vector
  /// holding only -2147483648 reports Maximum -2147483647).
  void MinMax(int32_t LowElem, int32_t HighElem, int32_t& Minimum, int32_t& Maximum) const;
  /// As MinMax, also giving the first index of each extreme (0 when no
  /// element passed the start value).
  void MinMax(int32_t LowElem, int32_t HighElem, int32_t& Minimum, int32_t& Maximum, int32_t& MinIx,
              int32_t& MaxIx) const;

  // ---- sorting, reordering, searching ---------------------------------------

  /// Comb sort of RangeFirst..RangeLast (range rule), equal values never
  /// move; every exchange of elements i and j fires SortExchange(0, i, j, 0,
  /// 0); OnChange once at the end. Fewer than two elements: nothing, no event.
  void SortElems(bool Ascending, int32_t RangeFirst, int32_t RangeLast);
  /// Reverses the whole vector; OnChange once.
  void Mirror();
  /// Random permutation of the whole vector: reseeds the platform generator
  /// from the clock, then NrOfElem swaps of two random positions. No event.
  void ShuffleElems();
  /// Index of the element of the range closest to Value (distances as
  /// doubles), the first of equally close ones.
  int32_t Find(int32_t LowElem, int32_t HighElem, int32_t Value) const;
  /// First index of the range (range rule) whose element equals Value, else 0.
  int32_t FindExact(int32_t LowElem, int32_t HighElem, int32_t Value) const;
  /// Binary search of Value over the whole vector, sorted ascending or
  /// descending: an exact hit, else the closer of the two final neighbours
  /// (the upper index on a tie).
  int32_t FindInSortedVector(bool Ascending, int32_t Value) const;

  // ---- products ---------------------------------------------------------------

  /// Sum of products of equal-index elements (wrapping). 0 when OtherVec is
  /// null; EZELVectorError ": vectors have different dimensions" when the
  /// sizes differ.
  int32_t DotProduct(const TIntVector* OtherVec) const;
  /// Sum over i = 1..NrOfElem of x(i) * y(i + ElemShift), y outside its
  /// range counting as 0 (wrapping); sizes are not compared. 0 when null.
  int32_t Correlate(const TIntVector* OtherVec, int32_t ElemShift) const;
  /// Pearson's correlation coefficient; 0 when the sizes differ, for fewer
  /// than two elements, or when either vector is all zeros or constant.
  double PearsonCorrCoeff(const TIntVector& OtherVec) const;
  /// Euclidean distance. Raises EZELVectorError "EuclideanDistance:
  /// dimensions of vectors do not match" when the sizes differ.
  double EuclideanDistance(const TIntVector& OtherVec) const;

  // ---- streams and text files (see docs/FORMATS.md) ---------------------------

  /// Writes elements LowElem..HighElem (range rule) at the stream position:
  /// first and last index, then the values, each as a 4-byte little-endian
  /// integer. When OutStream is null a new TMemoryStream is created and
  /// handed back through OutStream: the caller owns it and deletes it. A
  /// write failure raises EStreamError.
  void SaveToStream(TMemoryStream*& OutStream, int32_t LowElem, int32_t HighElem) const;
  /// Writes the range to an open file stream (as the memory-stream form);
  /// nothing when OutStream is null.
  void SaveToStream(TFileStream* OutStream, int32_t LowElem, int32_t HighElem) const;
  /// Reads what SaveToStream wrote, from the stream position. False for a
  /// null stream or when the two indices cannot be read (no effect). With
  /// AdjustVectorSize the vector is resized to the last index (not the
  /// count), but only when the stream holds all the values; otherwise the
  /// result is false and the vector unchanged. Without it, a vector smaller
  /// than the last index gives false and reads nothing. Values go through
  /// SetVal (one event each); a stream that ends early gives false, the
  /// values before the end stay stored. OnChange fires once more at the end
  /// whenever the indices were read.
  bool LoadFromStream(TMemoryStream* InStream, bool AdjustVectorSize);
  /// As the memory-stream form, on a file stream.
  bool LoadFromStream(TFileStream* InStream, bool AdjustVectorSize);
  /// Writes a text file: the line "first last", then one decimal integer per
  /// line. The bounds are adjusted thus: swapped when LastElem < FirstElem,
  /// FirstElem below 1 becomes 1, LastElem above NrOfElem becomes NrOfElem
  /// ((0, 0) writes "1 0" and no value). The text goes to a temporary file
  /// that replaces FileName only when every write succeeded. False, with
  /// FileName as it was, when FileName is not a regular file or the file
  /// cannot be created or written.
  bool StoreOnFile(int32_t FirstElem, int32_t LastElem, const std::string& FileName) const;
  /// Reads a text file written by StoreOnFile (whitespace-separated numbers,
  /// the line structure does not matter). False when the file cannot be
  /// opened or the two header integers cannot be read (no effect). With
  /// AdjustVectorSize the vector is resized to the last index when the file
  /// is large enough to hold the values (else false, vector unchanged).
  /// True when the vector has at least "last" elements; then each number is
  /// rounded to the nearest integer (halves to even) and stored with SetVal;
  /// an unreadable or out-of-range number leaves its element unchanged.
  /// OnChange fires once at the end whenever the header was read.
  bool LoadFromFile(const std::string& FileName, bool AdjustVectorSize);

  /// Fired by Changed.
  TNotifyEvent OnChange;
  /// Fired by SortExchange.
  TSortExchgEvent OnSortExchange;

protected:
  /// Message prefix Component "Name".
  std::string NamePrefix() const;

  int32_t FNElem = 1;
  TIntArray FVec;
  bool FIsEmpty = true;

private:
  friend struct Zel_internal::VectorAccess;
};

}  // namespace Zel_vector
