// TSLine: construction, conversion, intersection, angle, distance,
// direction, clipping and the error texts.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

constexpr double pi = std::numbers::pi;

// The line's exception derives from the framework's base, not from EZELError.
static_assert(std::is_base_of_v<Zel_platform::Exception, EZELSLineError> &&
              !std::is_base_of_v<EZELError, EZELSLineError>);

}  // namespace

// A line is A x + B y + C = 0; the defaults 0, 1, 0 give y = 0.
TEST(SLine, NewLineIsTheXAxis) {
  TSLine l;
  EXPECT_EQ(l.ParA(), 0);
  EXPECT_EQ(l.ParB(), 1);
  EXPECT_EQ(l.ParC(), 0);
  EXPECT_FALSE(l.SubstituteInf());
  EXPECT_EQ(l.CalcY(5), 0);
  EXPECT_EQ(l.Slope(), 0);
  EXPECT_EQ(l.Intercept(), 0);
  EXPECT_EQ(l.Direction(), 0);
  // The direction vector (B, -A) is (1, -0.0) here, and the angle must come out as +0, not as a
  // negative zero.
  EXPECT_FALSE(std::signbit(l.Direction()));
  EXPECT_EQ(l.Distance(0, 1), 1);
  // The distance is signed and flips with the side of the line.
  EXPECT_EQ(l.Distance(0, -1), -1);
  TComponent owner;
  // Ownership as in the Component tests: the owner's list holds the new line.
  auto* owned = new TSLine(&owner);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owned->Owner(), &owner);
}

TEST(SLine, SettersKeepABNonZero) {
  TSLine l;
  EXPECT_TRUE(
      zel_test::ThrowsWithMessage<EZELSLineError>([&] { l.SetParB(0); }, "parameter A and B must not both be zero"));
  // The refused setter leaves the old value in place.
  EXPECT_EQ(l.ParB(), 1);
  l.SetParA(1);
  // B may be zero once A is not.
  l.SetParB(0);  // now the line x = 0
  EXPECT_EQ(l.ParB(), 0);
  EXPECT_TRUE(
      zel_test::ThrowsWithMessage<EZELSLineError>([&] { l.SetParA(0); }, "parameter A and B must not both be zero"));
  EXPECT_EQ(l.ParA(), 1);
  l.SetParC(-3);
  // The line is x - 3 = 0, so x is 3 for any y.
  EXPECT_EQ(l.CalcX(100), 3);
}

TEST(SLine, ConstructionsAndConversions) {
  TSLine l;
  EXPECT_TRUE(l.LineFrom2Points(0, 0, 2, 2));
  // A = y1 - y2 = -2 and B = x2 - x1 = 2, so (B, -A) points from the first point to the second.
  EXPECT_EQ(l.ParA(), -2);
  EXPECT_EQ(l.ParB(), 2);
  EXPECT_EQ(l.ParC(), 0);
  EXPECT_EQ(l.Slope(), 1);
  EXPECT_DOUBLE_EQ(l.Direction(), pi / 4);
  // Two equal points define no line; the result is false and the parameters stay as they were.
  EXPECT_FALSE(l.LineFrom2Points(3, 3, 3, 3));
  EXPECT_EQ(l.ParA(), -2);  // unchanged

  l.LineFromSlopeIcpt(2, 1);
  double k = 0, d = 0;
  // The k-d form is y = k x + d.
  l.CalcKDForm(k, d);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(l.CalcY(3), 7);
  EXPECT_EQ(l.CalcX(7), 3);
  EXPECT_EQ(l.Intercept(), 1);

  l.LineThroughPoint(1, 1, pi / 4);
  EXPECT_NEAR(l.CalcY(3), 3, 1e-15);
  l.LineThroughPoint(0, 0, pi / 2);
  EXPECT_NE(l.ParB(), 0);  // cos(pi/2) is tiny, not zero

  TSLine base;
  base.LineFromSlopeIcpt(1, 0);  // y = x
  TSLine n;
  n.NormalLine(0, 2, base);  // y = -x + 2
  EXPECT_NEAR(n.Slope(), -1, 1e-15);
  EXPECT_NEAR(n.CalcY(0), 2, 1e-15);
  TSLine p;
  p.ParallelLine(0, 3, base);
  EXPECT_NEAR(p.Slope(), 1, 1e-15);
  EXPECT_NEAR(p.CalcY(1), 4, 1e-15);
  // The result y = -x + 2 through (1, 1) shows that base is read fully before it is overwritten.
  base.NormalLine(1, 1, base);  // from itself
  EXPECT_NEAR(base.CalcY(0), 2, 1e-15);
}

TEST(SLine, VerticalLineErrorsAndSubstitution) {
  TSLine l;
  // A = 0 - 5 = -5, B = 0 and C = 5, so -5x + 5 = 0 gives x = 1.
  ASSERT_TRUE(l.LineFrom2Points(1, 0, 1, 5));  // x = 1
  EXPECT_EQ(l.ParB(), 0);
  EXPECT_EQ(l.CalcX(7), 1);
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELSLineError>([&] { l.CalcY(0); }, "cannot calculate y"));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELSLineError>([&] { l.Slope(); }, "slope is infinite"));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELSLineError>([&] { l.Intercept(); },
                                                          "cannot calculate intercept (line is parallel to y axis)"));
  double k = 0, d = 0;
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELSLineError>([&] { l.CalcKDForm(k, d); },
                                                          "cannot convert to k-d-form if ParB is zero"));
  EXPECT_DOUBLE_EQ(l.Direction(), pi / 2);  // direction vector (B, -A) = (0, 5)
  l.SetSubstituteInf(true);
  // With substitution on, the zero B is replaced by 1e-100: (10 - 5) / 1e-100 = 5e100.
  EXPECT_EQ(l.CalcY(2), (-2 * l.ParA() - l.ParC()) / 1e-100);
  TSLine h;  // the x axis
  // A horizontal line has A = 0, so x cannot be solved for.
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELSLineError>([&] { h.CalcX(1); }, "cannot calculate x"));
}

TEST(SLine, IntersectionAngleDirection) {
  TSLine a, b;
  a.LineFromSlopeIcpt(1, 0);
  b.LineFromSlopeIcpt(-1, 2);
  double x = -9, y = -9;
  EXPECT_TRUE(a.InterSection(b, x, y));
  // y = x and y = -x + 2 meet at (1, 1).
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  TSLine c;
  c.LineFromSlopeIcpt(1, 5);
  x = y = -9;
  EXPECT_FALSE(a.InterSection(c, x, y));
  // Parallel lines give false and leave the outputs untouched.
  EXPECT_EQ(x, -9);
  EXPECT_FALSE(a.InterSection(a, x, y));
  EXPECT_DOUBLE_EQ(a.AngleBetweenLines(b), pi / 2);
  EXPECT_EQ(a.AngleBetweenLines(a), 0);
  // A fresh TSLine is the x axis, at 45 degrees to y = x.
  EXPECT_DOUBLE_EQ(a.AngleBetweenLines(TSLine()), pi / 4);
  struct Case {
    double x1, y1, x2, y2, dir;
  } cases[] = {{0, 0, 1, 0, 0},         {0, 0, 0, 1, pi / 2},      {0, 0, -1, 0, pi},
               {0, 0, 0, -1, 1.5 * pi}, {0, 0, -1, -1, 1.25 * pi}, {0, 0, 1, -1, 1.75 * pi}};
  for (const auto& c : cases) {
    TSLine l;
    l.LineFrom2Points(c.x1, c.y1, c.x2, c.y2);
    // The direction follows the order of the two points and lies in [0, 2 pi): the downward cases
    // give 1.5 pi and 1.75 pi, not negative angles.
    EXPECT_DOUBLE_EQ(l.Direction(), c.dir) << c.x2 << " " << c.y2;
  }
}

TEST(SLine, ClipBox) {
  TSLine l;
  l.LineFromSlopeIcpt(1, 0);  // y = x
  double x1 = 9, y1 = 9, x2 = 9, y2 = 9;
  // The box corners are (-1, 0) and (2, 1); y = x enters it at (0, 0) and leaves at (1, 1).
  EXPECT_TRUE(l.ClipBox(-1, 0, 2, 1, x1, y1, x2, y2));
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(y2, 1);
  EXPECT_FALSE(l.SubstituteInf());  // restored
  x1 = y1 = x2 = y2 = 9;
  EXPECT_FALSE(l.ClipBox(5, 0, 6, 1, x1, y1, x2, y2));  // missed
  // A miss leaves all four outputs at 9.
  EXPECT_EQ(x1 + y1 + x2 + y2, 36);
  // Through two corners: four points found, the two ends returned.
  EXPECT_TRUE(l.ClipBox(0, 0, 1, 1, x1, y1, x2, y2));
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(y2, 1);
  // Touching one corner only: both outputs are that point.
  EXPECT_TRUE(l.ClipBox(1, -5, 4, 1, x1, y1, x2, y2));
  // The box spans x from 1 to 4 and y from -5 to 1, so y = x touches it only at the corner (1, 1).
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 1);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(y2, 1);
  // Along the bottom edge of the box (a horizontal line, A = 0).
  TSLine axis;
  axis.SetSubstituteInf(true);
  EXPECT_TRUE(axis.ClipBox(-1, 0, 2, 1, x1, y1, x2, y2));
  // The whole bottom edge, from x = -1 to 2, is returned.
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(x2, 2);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(y2, 0);
  // A substitution switched on by the caller stays on after ClipBox.
  EXPECT_TRUE(axis.SubstituteInf());
  // A vertical line crossing the box.
  TSLine v;
  v.LineFrom2Points(0.5, -10, 0.5, 10);
  EXPECT_TRUE(v.ClipBox(0, 0, 1, 1, x1, y1, x2, y2));
  // x = 0.5 crosses the unit box from its bottom edge to its top edge.
  EXPECT_EQ(x1, 0.5);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(x2, 0.5);
  EXPECT_EQ(y2, 1);
}
