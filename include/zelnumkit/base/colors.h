#pragma once
/// \file
/// Colour conversions.

#include "zelnumkit/export.h"

namespace Zel_zelcolors {

/// Luma of an RGB colour (components 0-255) by ITU-R BT.601:
/// 0.299 r + 0.587 g + 0.114 b, in 0-255.
ZEL_EXPORT double RGBtoGray(int r, int g, int b);

/// Hue, saturation and intensity of an RGB colour (components 0-255):
/// i = (r + g + b) / 3 in 0-255; s = 1 - min(r, g, b) / i in 0-1 (0 for
/// black); h in degrees 0 <= h < 360, the angle of the colour on the
/// colour circle (red 0, green 120, blue 240; 0 for greys).
ZEL_EXPORT void RGBtoHSI(int r, int g, int b, double& h, double& s, double& i);

}  // namespace Zel_zelcolors
