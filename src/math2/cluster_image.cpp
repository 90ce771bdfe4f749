// Correlation of two bitmap regions, and the names of the linkage rules.

#include <cstdint>

#include "zelnumkit/base/colors.h"
#include "zelnumkit/math2/cluster.h"
#include "zelnumkit/math2/curvefit.h"

namespace Zel_math2 {

const std::array<const char*, 6> ClusterMethodID = {"single linkage",  "complete linkage",  "Ward's method",
                                                    "average linkage", "flexible strategy", "unweighted pair group"};

namespace {

using Zel_platform::TBitmap;
using Zel_platform::TColor;
using Zel_platform::TRect;

// Gives the chosen colour component as a number: red, green or blue directly, hue, lightness or
// saturation through one HSI conversion, or the gray value. A mode not listed gives 0.
double Component(TColor c, TImgCompareMode Mode) {
  const int r = Zel_platform::GetRValue(c), g = Zel_platform::GetGValue(c), b = Zel_platform::GetBValue(c);
  switch (Mode) {
    case icmRed: return r;
    case icmBlue: return b;
    case icmGreen: return g;
    case icmHue:
    case icmLightness:
    case icmSaturation: {
      double h = 0, s = 0, i = 0;
      Zel_zelcolors::RGBtoHSI(r, g, b, h, s, i);
      return Mode == icmHue ? h : Mode == icmLightness ? i : s;
    }
    case icmGrayValues: return Zel_zelcolors::RGBtoGray(r, g, b);
  }
  return 0;
}

// A rectangle with pixels must lie on its bitmap (an empty one reads none).
void CheckInside(const TBitmap& Bmp, const TRect& R) {
  // Right below Left or Bottom above Top marks an empty rectangle, which reads no pixels and so
  // needs no check. Both corners are inclusive, so only they are tested.
  if (R.Right < R.Left || R.Bottom < R.Top) return;
  if (!Bmp.Contains(R.Left, R.Top) || !Bmp.Contains(R.Right, R.Bottom))
    throw EZELMath2Error("image range outside the bitmap");
}

}  // namespace

double CalcImgCorrelation(const TBitmap& Bmp1, const TBitmap& Bmp2, const TRect& R1, const TRect& R2,
                          TImgCompareMode Mode) {
  // Bounds are inclusive, so equal differences mean equal pixel counts: columns 2..5 and 10..13
  // both give four.
  if (R1.Right - R1.Left != R2.Right - R2.Left || R1.Bottom - R1.Top != R2.Bottom - R2.Top)
    throw EZELMath2Error("image ranges to compare are not of equal size");
  CheckInside(Bmp1, R1);
  CheckInside(Bmp2, R2);
  TCurveFit fit;
  // Pixel pairs share the same offset in both rectangles: with R1.Left 2 and R2.Left 10, x = 3
  // reads column 11 in Bmp2.
  for (int32_t x = R1.Left; x <= R1.Right; ++x)
    for (int32_t y = R1.Top; y <= R1.Bottom; ++y) {
      const TColor c1 = Bmp1.ScanLine(y)[x];
      const TColor c2 = Bmp2.ScanLine(y - R1.Top + R2.Top)[x - R1.Left + R2.Left];
      fit.EnterStatValue(Component(c1, Mode), Component(c2, Mode));
    }
  int32_t n = 0;
  double mx = 0, my = 0, sx = 0, sy = 0, md = 0, sd = 0, rxy = 0;
  // Only the correlation coefficient is returned; the other statistics are dropped.
  fit.CalcStatistics(n, mx, my, sx, sy, md, sd, rxy);
  return rxy;
}

}  // namespace Zel_math2
