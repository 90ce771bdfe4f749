#include "zelnumkit/base/colors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zel_zelcolors {

double RGBtoGray(int r, int g, int b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

// HSI model (Gonzalez and Woods, Digital Image Processing, 3rd ed., 6.2.3):
// theta = arccos(((r-g) + (r-b)) / 2 / sqrt((r-g)^2 + (r-b)(g-b))),
// h = theta when b <= g, else 360 - theta.
void RGBtoHSI(int r, int g, int b, double& h, double& s, double& i) {
  const double R = r, G = g, B = b;
  i = (R + G + B) / 3.0;
  const double mn = std::min({R, G, B});
  s = i > 0 ? 1.0 - mn / i : 0.0;
  const double num = 0.5 * ((R - G) + (R - B));
  const double den = std::sqrt((R - G) * (R - G) + (R - B) * (G - B));
  if (den <= 0) {
    h = 0;
    return;
  }
  const double c = std::clamp(num / den, -1.0, 1.0);
  double theta = std::acos(c) * 180.0 / std::numbers::pi;
  h = (B <= G) ? theta : 360.0 - theta;
  if (h >= 360.0) h -= 360.0;
}

}  // namespace Zel_zelcolors
