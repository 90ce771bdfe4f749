/*
 * Holds a line as A x + B y + C = 0 in FParA, FParB and FParC. Builders set all three from points,
 * an angle or another line, and queries derive slope, intersection, distance and clipping from
 * them. SetParA and SetParB refuse to make both zero, but the builders write the fields directly.
 * CalcX and CalcY raise on a zero divisor unless FSubstInf is set, which ClipBox turns on for its
 * own calls.
 */
#include "zelnumkit/sline.h"

#include <cmath>
#include <numbers>

#include "internal/geometry_inline.h"

namespace Zel_sline {

TSLine::TSLine(TComponent* AOwner) : TComponent(AOwner) {}
TSLine::~TSLine() = default;

void TSLine::SetParA(double v) {
  if (v == 0 && FParB == 0) throw EZELSLineError("parameter A and B must not both be zero");
  FParA = v;
}

void TSLine::SetParB(double v) {
  if (v == 0 && FParA == 0) throw EZELSLineError("parameter A and B must not both be zero");
  FParB = v;
}

bool TSLine::LineFrom2Points(double P1X, double P1Y, double P2X, double P2Y) {
  if (P1X == P2X && P1Y == P2Y) return false;
  // For (0,0) and (1,1): A = -1, B = 1, C = 0, i.e. y = x.
  FParA = P1Y - P2Y;
  FParB = P2X - P1X;
  FParC = P1X * P2Y - P1Y * P2X;
  return true;
}

void TSLine::LineThroughPoint(double px, double py, double Angle) {
  // (A, B) is normal to the direction (cos Angle, sin Angle), in radians; C puts (px, py) on the
  // line.
  FParA = -std::sin(Angle);
  FParB = std::cos(Angle);
  FParC = -FParA * px - FParB * py;
}

void TSLine::LineFromSlopeIcpt(double k, double d) noexcept {
  // k x - y + d = 0 rearranges to y = k x + d.
  FParA = k;
  FParB = -1;
  FParC = d;
}

void TSLine::NormalLine(double px, double py, const TSLine& L) noexcept {
  const double a = L.FParA, b = L.FParB;  // L may be this line
  // Turning L's normal (a, b) into (-b, a) makes this line perpendicular to L.
  FParA = -b;
  FParB = a;
  FParC = b * px - a * py;
}

void TSLine::ParallelLine(double px, double py, const TSLine& L) noexcept {
  const double a = L.FParA, b = L.FParB;
  FParA = a;
  FParB = b;
  FParC = -a * px - b * py;
}

void TSLine::CalcKDForm(double& k, double& d) const {
  if (FParB == 0) throw EZELSLineError("cannot convert to k-d-form if ParB is zero");
  k = -FParA / FParB;
  d = -FParC / FParB;
}

double TSLine::CalcX(double y) const {
  double a = FParA;
  if (a == 0) {
    if (!FSubstInf) throw EZELSLineError("cannot calculate x");
    // With FSubstInf a zero A becomes 1e-100, giving a huge or infinite x instead of an exception.
    a = 1e-100;
  }
  return (-y * FParB - FParC) / a;
}

double TSLine::CalcY(double x) const {
  double b = FParB;
  if (b == 0) {
    if (!FSubstInf) throw EZELSLineError("cannot calculate y");
    b = 1e-100;
  }
  return (-x * FParA - FParC) / b;
}

bool TSLine::InterSection(const TSLine& L, double& x, double& y) const noexcept {
  // Cramer's rule; det is zero for parallel or coincident lines, which return false and leave x
  // and y unchanged.
  const double det = FParA * L.FParB - L.FParA * FParB;
  if (det == 0) return false;
  x = (FParB * L.FParC - L.FParB * FParC) / det;
  y = (FParC * L.FParA - L.FParC * FParA) / det;
  return true;
}

double TSLine::AngleBetweenLines(const TSLine& L) const noexcept {
  const double s = FParA * L.FParA + FParB * L.FParB;
  if (s == 0) return std::numbers::pi / 2;
  return std::fabs(std::atan((FParA * L.FParB - FParB * L.FParA) / s));
}

double TSLine::Distance(double px, double py) const noexcept {
  // Signed: positive on the side the normal (A, B) points to.
  return (FParA * px + FParB * py + FParC) / Zel_internal::Norm2D(FParA, FParB);
}

bool TSLine::ClipBox(double bllx, double blly, double burx, double bury, double& x1, double& y1, double& x2,
                     double& y2) {
  const bool keep = FSubstInf;
  FSubstInf = true;  // CalcX and CalcY cannot raise now
  double px[4], py[4];
  int n = 0;
  const auto add = [&](double x, double y) {
    px[n] = x;
    py[n] = y;
    ++n;
  };
  double v = CalcY(bllx);
  if (blly <= v && v <= bury) add(bllx, v);
  v = CalcY(burx);
  if (blly <= v && v <= bury) add(burx, v);
  v = CalcX(blly);
  if (bllx <= v && v <= burx) add(v, blly);
  v = CalcX(bury);
  if (bllx <= v && v <= burx) add(v, bury);
  FSubstInf = keep;
  if (n == 0) return false;
  // A corner can be added twice, so the farthest pair among the up to four points forms the
  // segment; with one point, both ends are that point.
  int a = 0, b = 0;
  double best = -1;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double d = std::hypot(px[j] - px[i], py[j] - py[i]);
      if (d > best) {
        best = d;
        a = i;
        b = j;
      }
    }
  x1 = px[a];
  y1 = py[a];
  x2 = px[b];
  y2 = py[b];
  return true;
}

// Returns the direction in [0, 2 pi): for Angle = 3 pi/4, A = B = -0.707, t = atan(-1) = -pi/4,
// plus pi gives 3 pi/4.
double TSLine::GetDirect() const noexcept {
  constexpr double pi = std::numbers::pi;
  double t;
  if (FParB != 0)
    t = std::atan(-FParA / FParB);
  else
    t = FParA > 0 ? pi / 2 : -pi / 2;
  if (FParB <= 0) return t + pi;
  if (FParA > 0) return t + 2 * pi;
  return t + 0.0;  // no negative zero for A = -0
}

double TSLine::GetSlope() const {
  if (FParB == 0) throw EZELSLineError("slope is infinite");
  return -FParA / FParB;
}

double TSLine::GetIntercept() const {
  if (FParB == 0) throw EZELSLineError("cannot calculate intercept (line is parallel to y axis)");
  return -FParC / FParB;
}

}  // namespace Zel_sline
