#pragma once
/// \file
/// Scalar types of the framework layer.

#include "zelnumkit/config.h"

namespace Zel_platform {

/// Extended precision: long double in the 80-bit build (ZEL_EXTENDED80),
/// double otherwise.
#if ZEL_EXTENDED80
using Extended = long double;
#else
using Extended = double;
#endif

}  // namespace Zel_platform

#include <cstdint>

namespace Zel_platform {

/// Integer point of the framework (screen and bitmap coordinates).
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

/// Integer rectangle of the framework.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

}  // namespace Zel_platform
