#pragma once
/// \file
/// Small shared helpers: integer digit strings, exchange of two values,
/// comb sort, insertion into sorted fixed-size arrays, selection, the
/// module's random deviates and compensated summation.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/math1/errors.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/types.h"

namespace Zel_math1 {

using Zel_platform::Extended;
using Zel_zelbase::TVarKind;

// ---- integer digit strings --------------------------------------------------

/// The last Digits decimal digits of |Value| (Digits 0 counts as 1),
/// zero-filled, with "-" in front when Value < 0: Decimal(-42, 5) = "-00042",
/// Decimal(12345, 3) = "345".
ZEL_EXPORT std::string Decimal(int32_t Value, uint8_t Digits);
/// The last Digits (clamped to 1..8) upper-case hexadecimal digits of the
/// 32-bit two's-complement image: Hex(-1, 8) = "FFFFFFFF", Hex(255, 1) = "F".
ZEL_EXPORT std::string Hex(int32_t Value, uint8_t Digits);
/// The last Digits (clamped to 1..11) octal digits of the 32-bit image.
ZEL_EXPORT std::string Octal(int32_t Value, uint8_t Digits);
/// The last Digits (clamped to 1..32) binary digits of the 32-bit image.
ZEL_EXPORT std::string Bin(int32_t Value, uint8_t Digits);

// ---- exchange ---------------------------------------------------------------

/// Swaps a and b.
inline void ExChange(int32_t& a, int32_t& b) noexcept { std::swap(a, b); }
/// Swaps a and b.
inline void ExChange(uint8_t& a, uint8_t& b) noexcept { std::swap(a, b); }
/// Swaps a and b.
inline void ExChange(float& a, float& b) noexcept { std::swap(a, b); }
/// Swaps a and b.
inline void ExChange(double& a, double& b) noexcept { std::swap(a, b); }
#if ZEL_EXTENDED80
/// Swaps a and b.
inline void ExChange(long double& a, long double& b) noexcept { std::swap(a, b); }
#endif
/// Swaps a and b.
inline void ExChange(std::string& a, std::string& b) noexcept { a.swap(b); }
/// Swaps a and b.
inline void ExChange(bool& a, bool& b) noexcept { std::swap(a, b); }
/// Swaps a and b.
inline void ExChange(char& a, char& b) noexcept { std::swap(a, b); }
/// Swaps a and b.
inline void ExChange(uint16_t& a, uint16_t& b) noexcept { std::swap(a, b); }
/// Swaps a and b.
inline void ExChange(int8_t& a, int8_t& b) noexcept { std::swap(a, b); }
/// Swaps a and b.
inline void ExChange(uint32_t& a, uint32_t& b) noexcept { std::swap(a, b); }
/// Swaps a and b.
inline void ExChange(int64_t& a, int64_t& b) noexcept { std::swap(a, b); }
/// Swaps Size bytes at a with Size bytes at b, byte by byte (the regions
/// must not overlap partially).
ZEL_EXPORT void ExChange(void* a, void* b, uint16_t Size) noexcept;

/// Orders a pair: with Ascending the pair is exchanged unless b > a, without
/// it when b > a. Returns whether it exchanged.
ZEL_EXPORT bool SortSwap(double& a, double& b, bool Ascending) noexcept;

// ---- selection and sorting --------------------------------------------------

/// The value that would stand at 0-based position k if Data[Lo..Hi] were
/// sorted ascending; Data[Lo..Hi] is reordered in place (afterwards no
/// element before k is larger and none after k is smaller). 0 when Hi < Lo.
/// Lo and Hi are clamped into the array and k into Lo..Hi.
ZEL_EXPORT double QuickSelect(std::span<double> Data, int32_t k, int32_t Lo, int32_t Hi);

/// Comb sort in place (shrink factor 1.3). After each pass adds 1 to
/// ProcStat and calls MathFeedBackProc if set. Nothing for fewer than 2
/// elements.
ZEL_EXPORT void SortArray(std::span<double> Data, bool Ascending);
/// Comb sort of singles; see the double form.
ZEL_EXPORT void SortArray(std::span<float> Data, bool Ascending);
/// Comb sort of 32-bit integers; see the double form.
ZEL_EXPORT void SortArray(std::span<int32_t> Data, bool Ascending);
/// Comb sort of N elements of the given Kind at Data; nothing for N < 2 or
/// an unknown Kind.
ZEL_EXPORT void SortArray(void* Data, int32_t N, TVarKind Kind, bool Ascending);

/// Inserts x into the sorted fixed-size array Data: finds the first index i
/// with x <= Data[i] (descending: x >= Data[i]), shifts Data[i..High-1] one
/// place up (the last element drops out) and stores x at i. Returns i, or -1
/// without change when x lies beyond every element or equals Data[i] and
/// AllowDuplicates is false.
ZEL_EXPORT int32_t SortIntoArray(std::span<double> Data, double x, bool Ascending, bool AllowDuplicates);
/// Single form of SortIntoArray.
ZEL_EXPORT int32_t SortIntoArray(std::span<float> Data, float x, bool Ascending, bool AllowDuplicates);
/// Integer form of SortIntoArray.
ZEL_EXPORT int32_t SortIntoArray(std::span<int32_t> Data, int32_t x, bool Ascending, bool AllowDuplicates);
/// Generic SortIntoArray on N elements of Kind; Value points to one element
/// of that kind. Returns the 1-based position, or 0 when it did not insert
/// (also for N < 1 or an unknown Kind).
ZEL_EXPORT int32_t SortIntoArray(void* Data, int32_t N, TVarKind Kind, const void* Value, bool Ascending,
                                 bool AllowDuplicates);

/// Shifts Data[Index..High-1] one place up (the last element drops out) and
/// stores x at Index; nothing when Index is outside 0..High.
ZEL_EXPORT void InsertIntoArray(std::span<double> Data, double x, int32_t Index);
/// Single form of InsertIntoArray.
ZEL_EXPORT void InsertIntoArray(std::span<float> Data, float x, int32_t Index);
/// Integer form of InsertIntoArray.
ZEL_EXPORT void InsertIntoArray(std::span<int32_t> Data, int32_t x, int32_t Index);
/// Generic InsertIntoArray with a 1-based Index in 1..N; nothing otherwise.
ZEL_EXPORT void InsertIntoArray(void* Data, int32_t N, TVarKind Kind, const void* Value, int32_t Index);

// ---- random deviates ----------------------------------------------------------
// BRandom, CRandom and GRandom draw from the process-wide platform generator
// (zelnumkit/platform/random.h) and may be called from several threads at
// once. LongRand keeps seeds of its own that are not synchronised: do not
// call it on several threads at once.

/// True with probability p: p >= 1 or p > r, r uniform in [0, 1).
ZEL_EXPORT bool BRandom(double p);
/// Cauchy deviate x0 + gamma * tan((r - 0.5) * pi).
ZEL_EXPORT double CRandom(double x0, double gamma);
/// Standard normal deviate by the polar method; every second call returns
/// the cached partner of the previous pair. Zel_platform::RandSeed and
/// Randomize drop that cached value, so after RandSeed(s) the deviates are
/// the same whatever was drawn before.
ZEL_EXPORT double GRandom();
/// Uniform deviate in [0, 1) of the module's combined generator of three
/// multiplicative congruential generators. Seed != 0 restarts it from Seed;
/// 0 continues the sequence.
ZEL_EXPORT double LongRand(int32_t Seed);

// ---- compensated summation ---------------------------------------------------

/// Kahan's compensated summation (Kahan, "Further remarks on reducing
/// truncation errors", CACM 8(1), 1965).
class ZEL_EXPORT TKahanSum : public Zel_platform::TComponent {
public:
  /// Sum and compensation start at 0.
  explicit TKahanSum(Zel_platform::TComponent* AOwner = nullptr);
  ~TKahanSum() override;

  /// Sets Sum and the compensation to 0.
  void Reset() noexcept;
  /// Adds ANumber: y = ANumber - cps; t = Sum + y; cps = (t - Sum) - y;
  /// Sum = t. The library is built so these are never reassociated.
  void Add(double ANumber) noexcept;

  /// The compensated sum.
  double Sum = 0;

private:
  double cps = 0;
};

}  // namespace Zel_math1
