#pragma once
// Private helpers of the hypothesis tests: tails of the t and F
// distributions for real degrees of freedom, formed directly (not as
// 1 - lower tail), and a 128-bit unsigned integer for exact counts.

namespace Zel_statis {

__extension__ typedef unsigned __int128 TUInt128;

/// P(T > t) for Student's t with real df > 0, full relative precision in
/// both tails.
double TUpperTail(double t, double df) noexcept;

/// P(F > f) for Fisher's F with real df1, df2 > 0, full relative precision.
double FUpperTail(double f, double df1, double df2) noexcept;

}  // namespace Zel_statis
