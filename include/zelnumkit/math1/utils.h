#pragma once
/// \file
/// Numeric utilities: primes, fractions and factorials, table
/// interpolation, polynomials, logarithms and hyperbolic and trigonometric
/// functions, bits and byte order, bounds and clamping, histogram bins and
/// tolerant integer parsing.

#include <cstdint>
#include <span>
#include <string_view>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/math1/helpers.h"

namespace Zel_math1 {

using Zel_zelbase::TDouble2DArray;
using Zel_zelbase::TDoubleArray;
using Zel_zelbase::TIntArray;

// ---- primes, fractions, factorials -----------------------------------------------

/// Number of entries of the prime table: all 4792 primes below
/// sqrt(2^31), 2 .. 46337.
inline constexpr int32_t NumTabulatedPrimes = 4792;

/// The Index-th prime (1-based): ListOfPrimes(1) = 2, ListOfPrimes(4792) =
/// 46337; 0 for Index outside 1..4792.
ZEL_EXPORT int32_t ListOfPrimes(int32_t Index);

/// True when no d in 2..floor(sqrt(|n|)) divides n. So 0, 1 and -1 are
/// "prime" too, and a negative n is judged by |n| (IsPrime(-7) is true).
ZEL_EXPORT bool IsPrime(int32_t n);

/// The prime factors of n in ascending order, with repetition
/// (360 gives 2 2 2 3 3 5); empty for n <= 1. At most 30 factors.
ZEL_EXPORT TIntArray FindPrimeFactors(int32_t n);

/// Reduces the fraction num/den by their greatest common divisor. The signs
/// stay where they are (12/-18 gives 2/-3); a zero numerator or denominator
/// leaves both unchanged.
ZEL_EXPORT void CancelFraction(int32_t& num, int32_t& den);

/// n! as a floating-point product. 0! = 1! = 1; in the double build values
/// above 170! are +inf (the 80-bit build holds them up to 1000!). Raises
/// EZELMath1Error "Factorial: negative argument" for n < 0 and "Factorial:
/// argument too big" for n > 1000.
ZEL_EXPORT Extended Factorial(int32_t n);

// ---- interpolation ------------------------------------------------------------------

/// Piecewise-linear interpolation in a pivot table: Table[0] holds the
/// ascending abscissae X, Table[1] the ordinates Y (rows = the shorter of
/// the two). The segment used is (X[i-1], X[i]) with i the first index
/// where x <= X[i]; below X[0] the first segment and above the last X the
/// last segment are extended: InterpolXYTable(2.5, {{1,2,3},{10,20,30}}) =
/// 25, InterpolXYTable(0, same) = 0. Raises EZELMath1Error
/// "InterpolXYTable: pivot array must contain at least 2 rows" (tested
/// first), then "InterpolXYTable: pivot array must contain 2 columns"
/// unless Table has exactly 2 columns.
ZEL_EXPORT double InterpolXYTable(double x, const TDouble2DArray& Table);

/// Linear interpolation over n equidistant pivots: Values[k] sits at
/// Lo + k*(Hi - Lo)/(n - 1) (Lo > Hi describes a descending axis); outside
/// Lo..Hi the first or last segment is extended: InterpolTable(5, 0, 10,
/// {0, 10, 40}) = 10, InterpolTable(15, 0, 10, same) = 70. Raises
/// EZELMath1Error "InterpolTable: pivot array must contain at least 2
/// values", then "InterpolTable: specified range of pivot array is zero"
/// when Lo = Hi.
ZEL_EXPORT double InterpolTable(double x, double Lo, double Hi, std::span<const double> Values);
/// Integer pivots; see the double form.
ZEL_EXPORT double InterpolTable(double x, double Lo, double Hi, std::span<const int32_t> Values);

/// Bilinear interpolation: a = z1 + fx*(z3 - z1), b = z2 + fx*(z4 - z2),
/// result a + fy*(b - a) (z1, z3 on one edge, z2, z4 on the opposite one).
ZEL_EXPORT double InterpolZofXYRect(double z1, double z2, double z3, double z4, double fx, double fy);

// ---- polynomials -----------------------------------------------------------------------

/// Sum of Coeffs[i] * x^i for i = 0..Order, the powers formed by repeated
/// multiplication. Raises EZELMath1Error "Polynomial: invalid order of
/// polynomial" unless 0 <= Order <= Coeffs.size() - 1.
ZEL_EXPORT double Polynomial(std::span<const double> Coeffs, int32_t Order, double x);
/// Sum of Coeffs[i] * (b - a)^i for i = 0..Order; raises like Polynomial
/// (with the same message).
ZEL_EXPORT double CenteredPolynomial(std::span<const double> Coeffs, int32_t Order, double a, double b);

// ---- logarithms, hyperbolic and trigonometric functions ---------------------------------

/// Logarithm to base 10, ln x / ln 10. Raises Zel_platform::EMathError
/// "logarithm: invalid argument" for x <= 0.
ZEL_EXPORT double lg(double x);
/// Logarithm to base 2, ln x / ln 2. Raises Zel_platform::EMathError
/// "logarithm: invalid argument" for x <= 0.
ZEL_EXPORT double ld(double x);
// sinh and cosh share their names with <cmath>: where both are visible
// (using namespace zel), call them qualified, as Zel_math1::sinh.

/// Hyperbolic sine, accurate also near 0.
ZEL_EXPORT double sinh(double x);
/// Hyperbolic cosine.
ZEL_EXPORT double cosh(double x);
/// Hyperbolic tangent, accurate also near 0.
ZEL_EXPORT double tgh(double x);
/// Tangent sin x / cos x. Raises Zel_platform::EMathError "tangens
/// overflow" when cos x is exactly 0.
ZEL_EXPORT double tg(double x);
/// Cotangent cos x / sin x. Raises Zel_platform::EMathError "cotangens
/// overflow" when sin x is exactly 0 (x = 0).
ZEL_EXPORT double cot(double x);

// ---- bits and byte order ------------------------------------------------------------------

/// 2^n for n in 0..7, else 0.
ZEL_EXPORT int32_t DecodeBit(int32_t n);
/// 2^n for n in 0..31 (n = 31 gives the value with only bit 31 set, which
/// is negative), else 0.
ZEL_EXPORT int32_t DecodeLong(int32_t n);
/// Index of the lowest set bit of v, at most 31: EncodeLong(8) = 3; 0 and
/// the value with only bit 31 set both give 31.
ZEL_EXPORT int32_t EncodeLong(int32_t v);
/// Number of set bits of b.
ZEL_EXPORT int32_t CountBits(uint8_t b);
/// b with its 8 bits in reverse order (1 gives 128).
ZEL_EXPORT uint8_t BitReversal(uint8_t b);
/// v AND (v - 1) = 0: true for the powers of two and for 0.
ZEL_EXPORT bool CheckPowerOfTwo(uint32_t v);

/// x with the bytes of its memory image reversed.
ZEL_EXPORT double ConvertEndian(double x);
/// x with the bytes of its memory image reversed.
ZEL_EXPORT float ConvertEndian(float x);
/// x with its two bytes exchanged.
ZEL_EXPORT uint16_t ConvertEndian(uint16_t x);
/// x with its four bytes reversed.
ZEL_EXPORT int32_t ConvertEndian(int32_t x);

// ---- signs, bounds and clamping -------------------------------------------------------------

/// -1 for x < 0, else +1 (also for 0 and NaN).
ZEL_EXPORT int32_t Signum(double x);
/// min(a, b) <= x <= max(a, b).
ZEL_EXPORT bool WithinBounds(double x, double a, double b);
/// min(a, b) - tol <= x <= max(a, b) + tol.
ZEL_EXPORT bool WithinBounds(double x, double a, double b, double tol);
/// x clamped into [min(a, b), max(a, b)].
ZEL_EXPORT double ConfineValue(double x, double a, double b);
/// x clamped into [min(a, b), max(a, b)].
ZEL_EXPORT float ConfineValue(float x, float a, float b);
/// x clamped into [min(a, b), max(a, b)].
ZEL_EXPORT int32_t ConfineValue(int32_t x, int32_t a, int32_t b);

// ---- histograms and parsing ------------------------------------------------------------------

/// Bin number floor((x - origin) / width) of x; offset = x - (origin +
/// bin * width), the position within the bin: HistoBinRef(7.5, 0, 2, off) =
/// 3 with off = 1.5, HistoBinRef(-0.5, 0, 2, off) = -1 with off = 1.5. Bin
/// numbers beyond the 32-bit range saturate; NaN gives bin 0 (offset
/// x - origin).
ZEL_EXPORT int32_t HistoBinRef(double x, double origin, double width, double& offset);

/// The 32-bit integer of Text as Zel_platform::TryStrToInt reads it (blanks
/// around, a sign, decimal digits or hexadecimal after "$" or "0x"), or
/// Default when Text is empty or not such a number ("12x" gives Default).
ZEL_EXPORT int32_t StrToIntDefault(std::string_view Text, int32_t Default);

}  // namespace Zel_math1
