#pragma once
/// \file
/// Module Zel_sline: TSLine, a straight line of the plane in the implicit
/// form A x + B y + C = 0.

#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/sline/errors.h"

namespace Zel_sline {

using Zel_platform::TComponent;

/// A straight line A x + B y + C = 0. A and B are never both zero through
/// the setters. A new line is the x axis (A = 0, B = 1, C = 0) with
/// SubstituteInf false. No events. Angles are in radians, counter-clockwise
/// from the x axis.
class ZEL_EXPORT TSLine : public TComponent {
public:
  /// The x axis.
  explicit TSLine(TComponent* AOwner = nullptr);
  ~TSLine() override;

  /// Coefficient A of x.
  double ParA() const noexcept { return FParA; }
  /// Coefficient B of y.
  double ParB() const noexcept { return FParB; }
  /// Constant C.
  double ParC() const noexcept { return FParC; }
  /// Sets A. Raises EZELSLineError "parameter A and B must not both be zero"
  /// (A unchanged) when v = 0 and B = 0.
  void SetParA(double v);
  /// Sets B. Raises EZELSLineError "parameter A and B must not both be zero"
  /// (B unchanged) when v = 0 and A = 0.
  void SetParB(double v);
  /// Sets C (no check).
  void SetParC(double v) noexcept { FParC = v; }

  /// When true, CalcX and CalcY divide by 1e-100 instead of 0 rather than
  /// raising.
  bool SubstituteInf() const noexcept { return FSubstInf; }
  /// Sets SubstituteInf.
  void SetSubstituteInf(bool v) noexcept { FSubstInf = v; }

  /// The line through (P1X, P1Y) and (P2X, P2Y): A = y1 - y2, B = x2 - x1,
  /// C = x1 y2 - y1 x2. False and no change when the points are equal.
  bool LineFrom2Points(double P1X, double P1Y, double P2X, double P2Y);
  /// The line through (px, py) at angle Angle: A = -sin(Angle),
  /// B = cos(Angle), C = -A px - B py. (At pi/2, B is cos(pi/2), a tiny
  /// non-zero number.)
  void LineThroughPoint(double px, double py, double Angle);
  /// The line y = k x + d: A = k, B = -1, C = d.
  void LineFromSlopeIcpt(double k, double d) noexcept;
  /// Makes this line the normal to OtherLine through (px, py): A = -L.B,
  /// B = L.A, C = L.B px - L.A py (no setter checks).
  void NormalLine(double px, double py, const TSLine& OtherLine) noexcept;
  /// Makes this line the parallel to OtherLine through (px, py): A = L.A,
  /// B = L.B, C = -L.A px - L.B py (no setter checks).
  void ParallelLine(double px, double py, const TSLine& OtherLine) noexcept;

  /// Slope-intercept form y = k x + d: k = -A/B, d = -C/B. Raises
  /// EZELSLineError "cannot convert to k-d-form if ParB is zero" when B = 0.
  void CalcKDForm(double& k, double& d) const;
  /// x of the line at y: (-y B - C) / A. When A = 0: divides by 1e-100 with
  /// SubstituteInf, else raises EZELSLineError "cannot calculate x".
  double CalcX(double y) const;
  /// y of the line at x: (-x A - C) / B. When B = 0: divides by 1e-100 with
  /// SubstituteInf, else raises EZELSLineError "cannot calculate y".
  double CalcY(double x) const;

  /// Intersection with OtherLine: true and (x, y) set; false with x, y
  /// unchanged for parallel or identical lines (determinant 0).
  bool InterSection(const TSLine& OtherLine, double& x, double& y) const noexcept;
  /// Angle between the lines in [0, pi/2]: |arctan((A L.B - B L.A) /
  /// (A L.A + B L.B))|, pi/2 when the denominator is 0.
  double AngleBetweenLines(const TSLine& OtherLine) const noexcept;
  /// Signed distance of (px, py): (A px + B py + C) / sqrt(A^2 + B^2),
  /// positive on the side into which (A, B) points.
  double Distance(double px, double py) const noexcept;

  /// Clips the line to the box with lower-left corner (bllx, blly) and
  /// upper-right corner (burx, bury): tests the left, right, bottom and top
  /// edges in this order (bounds included) and collects the points where
  /// the line meets them. True when at least one point was found: (x1, y1)
  /// is the first point; (x2, y2) the second, equal to the first when only
  /// one was found. When more than two points are found (the line passes
  /// through a corner or runs along an edge), (x1, y1) and (x2, y2) are the
  /// two of them farthest apart, in the order found. False and no output
  /// changed when the line misses the box. SubstituteInf is true during the
  /// call and restored afterwards.
  bool ClipBox(double bllx, double blly, double burx, double bury, double& x1, double& y1, double& x2, double& y2);

  /// Direction angle of the direction vector (B, -A), in [0, 2 pi).
  double Direction() const noexcept { return GetDirect(); }
  /// Slope -A/B; raises EZELSLineError "slope is infinite" when B = 0.
  double Slope() const { return GetSlope(); }
  /// Intercept -C/B; raises EZELSLineError "cannot calculate intercept
  /// (line is parallel to y axis)" when B = 0.
  double Intercept() const { return GetIntercept(); }
  /// Reader of Direction.
  double GetDirect() const noexcept;
  /// Reader of Slope.
  double GetSlope() const;
  /// Reader of Intercept.
  double GetIntercept() const;

private:
  double FParA = 0;
  double FParB = 1;
  double FParC = 0;
  bool FSubstInf = false;
};

}  // namespace Zel_sline
