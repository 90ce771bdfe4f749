#pragma once
// Element arithmetic of the containers and array functions: sums, differences
// and products of 32-bit integers wrap modulo 2^32 (two's complement), so
// that an out-of-range result is defined; doubles follow IEEE arithmetic.
// The overloads let one template serve both element types.

#include <cmath>
#include <cstdint>

namespace Zel_internal {

inline int32_t WrapAdd(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
/// |a|; the smallest integer stays as it is.
inline int32_t WrapAbs(int32_t a) noexcept { return a < 0 ? WrapSub(0, a) : a; }

inline double WrapAdd(double a, double b) noexcept { return a + b; }
inline double WrapSub(double a, double b) noexcept { return a - b; }
inline double WrapMul(double a, double b) noexcept { return a * b; }
inline double WrapAbs(double a) noexcept { return std::fabs(a); }

}  // namespace Zel_internal
