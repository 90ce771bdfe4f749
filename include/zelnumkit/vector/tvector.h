#pragma once
/// \file
/// TVector: a 1-based vector of doubles with change notification.

#include <cstdint>
#include <string>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/vector/errors.h"
#include "zelnumkit/vector/tintvector.h"

namespace Zel_vector {

using Zel_platform::TComponent;
using Zel_platform::TFileStream;
using Zel_platform::TMemoryStream;
using Zel_platform::TNotifyEvent;
using Zel_platform::TPersistent;
using Zel_zelbase::TDoubleArray;
using Zel_zelbase::TSortExchgEvent;

/// Integration methods of TVector::Integrate.
enum TIntegMethod {
  imSimple = 0,       ///< mean of the samples times the width
  imTrapezoidal = 1,  ///< trapezoidal rule
  imSimpson = 2       ///< Simpson-type rules on the whole-index part
};

/// A resizable vector of doubles, indexed 1..NrOfElem. It always holds at
/// least one element. Reads outside the range give 0 and writes outside it
/// are ignored, without error. Every modifying operation ends by calling
/// Changed, which fires OnChange. Not synchronised: use one vector on one
/// thread at a time.
class ZEL_EXPORT TVector : public TComponent {
public:
  /// One element of value 0, IsEmpty true, no handlers. Raises
  /// EZELVectorError ": not enough memory on heap" when the storage cannot
  /// be allocated.
  explicit TVector(TComponent* AOwner = nullptr);
  ~TVector() override;

  /// Copies this vector into Dest when Dest is a TVector (Dest->Assign(this));
  /// otherwise the conversion error.
  void AssignTo(TPersistent* Dest) const override;
  /// When Source is a TVector, copies its size, IsEmpty, elements and both
  /// handlers, firing no event; otherwise the conversion error.
  void Assign(const TPersistent* Source) override;

  // ---- size and access ----------------------------------------------------

  /// Number of elements (at least 1).
  int32_t NrOfElem() const noexcept { return FNElem; }
  /// Setter of NrOfElem: Resize(NE) when NE > 0 and NE differs from the size.
  void SetVecSize(int32_t NE);
  /// Sets the size to NE: elements 1..min(old, NE) keep their values, new
  /// ones are 0; fires OnChange. True without change when NE is the current
  /// size; false without change when NE < 1. Raises EZELVectorError
  /// ": not enough memory" (the vector unchanged) when allocation fails.
  bool Resize(int32_t NE);

  /// Element Elem, or 0 outside 1..NrOfElem.
  double GetVal(int32_t Elem) const noexcept {
    return (Elem >= 1 && Elem <= FNElem) ? FVec[static_cast<size_t>(Elem - 1)] : 0.0;
  }
  /// Inside 1..NrOfElem stores Value, clears IsEmpty and fires OnChange;
  /// outside does nothing.
  void SetVal(int32_t Elem, double Value) {
    // One unsigned comparison covers both bounds (Elem >= 1, Elem <= FNElem).
    const uint32_t ix = static_cast<uint32_t>(Elem) - 1u;
    if (ix >= static_cast<uint32_t>(FNElem)) return;
    FVec[ix] = Value;
    FIsEmpty = false;
    if (OnChange) [[unlikely]]
      OnChange(this);
  }
  /// Element Elem (GetVal).
  double Elem(int32_t Index) const noexcept { return GetVal(Index); }
  /// Element Elem (GetVal).
  double operator()(int32_t Index) const noexcept { return GetVal(Index); }

  /// The range rule: (0, 0) means 1..NrOfElem; otherwise each bound is
  /// clamped into 1..NrOfElem and a reversed pair is swapped. (0, 5) gives
  /// 1..5, (7, 3) gives 3..7, (-4, 0) gives 1..1.
  void MakeValidElemRange(int32_t& LowElem, int32_t& HighElem) const noexcept;

  /// Fires OnChange(this) when a handler is set.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  /// Fires OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh) when
  /// a handler is set.
  void SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh);

  /// True after construction and Clear; false once an element was written
  /// through SetVal, Fill or a random fill.
  bool IsEmpty() const noexcept { return FIsEmpty; }
  /// Sets the IsEmpty marker (no event).
  void SetIsEmpty(bool Value) noexcept { FIsEmpty = Value; }

  // ---- copying -------------------------------------------------------------

  /// Resizes to VecSource's size and copies every element through SetVal
  /// (one event per element), then fires OnChange. Nothing when null.
  void Clone(const TVector* VecSource);
  /// Copies source elements SourceElemLo..SourceElemHi (each bound clamped
  /// into 1..source size, then swapped if reversed; (0, 0) selects element
  /// 1) to DestElem, DestElem + 1, ... through SetVal; targets outside this
  /// vector are dropped, the size never changes. Fires OnChange at the end.
  /// Nothing when VecSource is null.
  void CopyFrom(const TVector* VecSource, int32_t SourceElemLo, int32_t SourceElemHi, int32_t DestElem);
  /// Sets DestArray to elements LowElem..HighElem (range rule). No event.
  void CopyToArray(TDoubleArray& DestArray, int32_t LowElem, int32_t HighElem) const;
  /// Writes entry k of SrcArray to element Elem + k through SetVal (targets
  /// outside the vector dropped).
  void CopyFromArray(const TDoubleArray& SrcArray, int32_t Elem);

  // ---- filling and element-wise arithmetic (each fires OnChange once) ------

  /// Every element = Value; IsEmpty false.
  void Fill(double Value);
  /// Every element = 0; IsEmpty true.
  void Clear();
  /// Element = RangeLow + (RangeHigh - RangeLow) u, u uniform in [0, 1) from
  /// the platform generator; IsEmpty false.
  void FillRandomUniform(double RangeLow, double RangeHigh);
  /// Element = Mean + StdDev g, g from GRandom; IsEmpty false.
  void FillRandomGauss(double Mean, double StdDev);
  /// Element = |element|.
  void AbsVal();
  /// Element = element * Scalar.
  void SMult(double Scalar);
  /// Element i += OtherVec element i. Nothing when null; EZELVectorError
  /// ": vectors have different dimensions" (nothing changed) when the sizes
  /// differ.
  void Add(const TVector* OtherVec);
  /// Element i -= OtherVec element i; errors as Add.
  void Subtract(const TVector* OtherVec);

  // ---- length and fingerprint ---------------------------------------------

  /// Euclidean length: square root of the sum of squares (computed with
  /// scaling when the plain sum would overflow or underflow).
  double CalcVecLeng() const noexcept;
  /// Euclidean length (CalcVecLeng).
  double Leng() const noexcept { return CalcVecLeng(); }
  /// Scales the vector to length x; fires OnChange. Raises EZELVectorError
  /// "vector has zero length" when the length is 0.
  void SetVecLeng(double x);
  /// Fingerprint: eight CRC-32 registers, register j fed with byte j of every
  /// element in index order, inverted, written as 64 upper-case hex digits.
  std::string CRCofData() const;

  /// Direct read access to the contiguous storage (element i at [i - 1]).
  const double* Data() const noexcept { return FVec.data(); }

  // ---- statistics (no event; the vector is not modified) ---------------------
  // Ranges follow the range rule: (0, 0) is the whole vector, bounds are
  // clamped and swapped, so a range is never empty. Sums of powers are
  // evaluated stably (deviations from a shift near the mean), so data with
  // a large mean lose no digits to cancellation.

  /// Sum of LowElem..HighElem (pairwise summation).
  double Sum(int32_t LowElem, int32_t HighElem) const;
  /// Mean and sample variance of the range; the variance is 1 for fewer
  /// than three values (three, not two) and never negative.
  void MeanVar(int32_t LowElem, int32_t HighElem, double& Mean, double& Variance) const;
  /// Subtracts the mean of the whole vector from every element and returns
  /// it. No event.
  double MeanCenter();
  /// Mean and standard deviation (square root of the MeanVar variance, so 1
  /// for one or two elements) of the whole vector; when stddev > 0 every
  /// element becomes (x - mean) / stddev. No event.
  void Standardize(double& mean, double& stddev);
  /// Median = Percentile(50) and QuantDiff = |Median - Percentile(RefQuant)|
  /// of the whole vector; when QuantDiff > 0 every element becomes
  /// (x - Median) / QuantDiff. No event.
  void QNormalize(double RefQuant, double& Median, double& QuantDiff);
  /// Quartiles of the range at positions (n + 1) p of the ascending order
  /// (p = 0.25, 0.5, 0.75), interpolated; the lowest value when the
  /// position is below 1, the highest when it reaches n. Q2 is the median;
  /// Q1 and Q3 in general differ from Percentile(25) and Percentile(75).
  /// Always true. EZELVectorError ": not enough memory on heap" when the
  /// working copy cannot be allocated. NaNs count as the largest values.
  bool Quartiles(int32_t LowElem, int32_t HighElem, double& Q1, double& Q2, double& Q3) const;
  /// Percentile prob (in percent, clamped into 0..100) of the range at
  /// 0-based position (n - 1) prob / 100 of the ascending order, interpolated
  /// between neighbours. NaN for a NaN prob. Memory error as Quartiles.
  double Percentile(double prob, int32_t LowElem, int32_t HighElem) const;
  /// The most frequent value of the range; among equally frequent values
  /// the smallest; the minimum when all differ. Memory error as Quartiles.
  double Mode(int32_t LowElem, int32_t HighElem) const;
  /// Histogram of elements FirstElem..LastElem. The indices are used as
  /// given: neither clamped nor swapped (a reversed pair counts nothing); an
  /// index outside the vector contributes the value 0. NB =
  /// round(|LastBin - FirstBin| / BinWidth) + 1 bins (halves to even); false
  /// with nothing changed when NB > 500 or BinWidth is not positive.
  /// Otherwise Histo is resized to NB (when it has another size) and
  /// cleared, and each value v counts as Underflow when v < FirstBin, as
  /// Overflow when v >= LastBin + BinWidth, else in bin
  /// floor((v - FirstBin) / BinWidth) + 1 through Histo's setter (one Histo
  /// event per count; a bin above NB and a NaN are counted nowhere); MaxCnt
  /// is the largest bin count. True.
  bool Histogram(int32_t FirstElem, int32_t LastElem, double FirstBin, double LastBin, double BinWidth,
                 TIntVector& Histo, int32_t& Underflow, int32_t& Overflow, int32_t& MaxCnt) const;
  /// Population skewness S3 / n / s^3 and excess kurtosis S4 / n / s^4 - 3
  /// of the range (S3, S4 sums of third and fourth powers of deviations, s
  /// the standard deviation with n - 1). Both 0 for n <= 3; the raw sums S3
  /// and S4 when s is 0.
  void SkewKurt(int32_t LowElem, int32_t HighElem, double& Skewness, double& Kurtosis) const;
  /// Sample-corrected skewness and excess kurtosis (SkewKurt times the
  /// small-sample factors); both 0 for n < 4.
  void SkewKurtSample(int32_t LowElem, int32_t HighElem, double& Skewness, double& Kurtosis) const;
  /// exp of the mean of the natural logarithms of the range; 0 when an
  /// element is 0. Raises EZELVectorError ": negative argument passed to
  /// GeometricMean" when an element is negative.
  double GeometricMean(int32_t LowElem, int32_t HighElem) const;
  /// n / sum(1 / x) over the range. Raises EZELVectorError ": negative or
  /// zero argument passed to HarmonicMean" when an element is <= 0.
  double HarmonicMean(int32_t LowElem, int32_t HighElem) const;
  /// Smallest and largest element of the range, scanned from the start
  /// values 1.7e308 and -1.7e308 with strict comparisons.
  void MinMax(int32_t LowElem, int32_t HighElem, double& Minimum, double& Maximum) const;
  /// As MinMax, also giving the first index of each extreme (0 when no
  /// element passed the start value).
  void MinMax(int32_t LowElem, int32_t HighElem, double& Minimum, double& Maximum, int32_t& MinIx,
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
  /// Index of the element of the range closest to Value, the first of
  /// equally close ones; 0 when no distance is below the largest double.
  int32_t Find(int32_t LowElem, int32_t HighElem, double Value) const;
  /// Binary search of Value over the whole vector, sorted ascending or
  /// descending: an exact hit, else the closer of the two final neighbours
  /// (the upper index on a tie).
  int32_t FindInSortedVector(bool Ascending, double Value) const;

  // ---- products and integration --------------------------------------------------

  /// Sum of products of equal-index elements. 0 when OtherVec is null;
  /// EZELVectorError ": vectors have different dimensions" when the sizes
  /// differ.
  double DotProduct(const TVector* OtherVec) const;
  /// Sum over i = 1..NrOfElem of x(i) * y(i + ElemShift), y outside its
  /// range counting as 0; sizes are not compared. 0 when OtherVec is null.
  double Correlate(const TVector* OtherVec, int32_t ElemShift) const;
  /// Pearson's correlation coefficient; 0 when the sizes differ, for fewer
  /// than two elements, or when either vector is all zeros or constant.
  double PearsonCorrCoeff(const TVector& OtherVec) const;
  /// Euclidean distance. Raises EZELVectorError "EuclideanDistance:
  /// dimensions of vectors do not match" when the sizes differ.
  double EuclideanDistance(const TVector& OtherVec) const;
  /// Integral of the samples (element k at abscissa k, linear between
  /// samples) from BoundLow to BoundHigh, both clamped into [1, NrOfElem]
  /// and swapped when reversed; whole-index parts by Method, end pieces by
  /// trapezoids. 0 for an unknown method, NaN for a NaN bound.
  double Integrate(double BoundLow, double BoundHigh, TIntegMethod Method) const;

  // ---- streams and text files (see docs/FORMATS.md) ---------------------------

  /// Writes elements LowElem..HighElem (range rule) at the stream position:
  /// first and last index, then the values, each as an 8-byte little-endian
  /// IEEE double. When OutStream is null a new TMemoryStream is created and
  /// handed back through OutStream: the caller owns it and deletes it. A
  /// write failure raises EStreamError.
  void SaveToStream(TMemoryStream*& OutStream, int32_t LowElem, int32_t HighElem) const;
  /// Writes the range to an open file stream (as the memory-stream form);
  /// nothing when OutStream is null.
  void SaveToStream(TFileStream* OutStream, int32_t LowElem, int32_t HighElem) const;
  /// Reads what SaveToStream wrote, from the stream position. False for a
  /// null stream or when the two indices cannot be read (or are not finite
  /// 32-bit values after rounding): no effect. With AdjustVectorSize the
  /// vector is resized to the last index (not the count), but only when the
  /// stream holds all the values; otherwise the result is false and the
  /// vector unchanged. Without it, a vector smaller than the last index
  /// gives false and reads nothing. Values go through SetVal (one event
  /// each); a stream that ends early gives false, the values before the end
  /// stay stored. OnChange fires once more at the end whenever the indices
  /// were read.
  bool LoadFromStream(TMemoryStream* InStream, bool AdjustVectorSize);
  /// As the memory-stream form, on a file stream.
  bool LoadFromStream(TFileStream* InStream, bool AdjustVectorSize);
  /// Writes a text file: the line "first last", then one value per line.
  /// The bounds are adjusted thus: swapped when LastElem < FirstElem,
  /// FirstElem below 1 becomes 1, LastElem above NrOfElem becomes NrOfElem
  /// ((0, 0) writes "1 0" and no value). Precision below -2 counts as 2,
  /// above 20 as 20; 0..20 gives that many decimals in fixed notation, -1
  /// scientific notation 13 characters wide, -2 26 characters wide; -0 is
  /// written with its sign ("-0.00"). The text goes to a temporary file that
  /// replaces FileName only when every write succeeded. False, with FileName
  /// as it was, when FileName is not a regular file or the file cannot be
  /// created or written.
  bool StoreOnFile(int32_t FirstElem, int32_t LastElem, int32_t Precision, const std::string& FileName) const;
  /// Reads a text file written by StoreOnFile (whitespace-separated numbers,
  /// the line structure does not matter). False when the file cannot be
  /// opened or the two header integers cannot be read (no effect). With
  /// AdjustVectorSize the vector is resized to the last index when the file
  /// is large enough to hold the values (else false, vector unchanged).
  /// True when the vector has at least "last" elements; then each number is
  /// stored with SetVal; an unreadable number leaves its element unchanged.
  /// OnChange fires once at the end whenever the header was read.
  bool LoadFromFile(const std::string& FileName, bool AdjustVectorSize);
  /// With AutoDetect false the form above. With AutoDetect true the file has
  /// no header: the lines holding a decimal digit are counted, the vector is
  /// resized to that count when AdjustVectorSize is set (a count of 0 keeps
  /// the size), then elements 1..NrOfElem receive the file's numbers in
  /// order through SetVal (an unreadable token leaves its element
  /// unchanged). OnChange fires once at the end. False when the file cannot
  /// be opened or the vector cannot be resized.
  bool LoadFromFile(const std::string& FileName, bool AdjustVectorSize, bool AutoDetect);

  /// Fired by Changed.
  TNotifyEvent OnChange;
  /// Fired by SortExchange.
  TSortExchgEvent OnSortExchange;

protected:
  /// Message prefix Component "Name".
  std::string NamePrefix() const;

  int32_t FNElem = 1;
  bool FIsEmpty = true;
  TDoubleArray FVec;

private:
  friend struct Zel_internal::VectorAccess;
};

}  // namespace Zel_vector
