#pragma once
/// \file
/// Numeric constants.

#include <limits>

namespace Zel_univconst {

/// Largest finite double.
inline constexpr double uc_MaxDouble = std::numeric_limits<double>::max();
/// Largest finite real (real is double).
inline constexpr double uc_MaxReal = std::numeric_limits<double>::max();
/// Square root of 2.
inline constexpr double uc_sqrt2 = 1.41421356237309504880168872420969808;
/// 1 / sqrt(2 pi).
inline constexpr double uc_sqrt2pitom1 = 0.398942280401432677939946059934381868;

}  // namespace Zel_univconst
