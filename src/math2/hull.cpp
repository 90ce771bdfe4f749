// Convex hull of points in the plane by angular sorting around the
// centroid and elimination of concave points (a Graham scan whose pivot is
// the centroid; R. L. Graham, "An efficient algorithm for determining the
// convex hull of a finite planar set", Inf. Proc. Letters 1, 1972).
//
//  1. Centroid c; per point the offset (x - cx, y - cy) and its direction
//     angle measured from straight down (AngleToXAxis + pi/2, mod 2 pi).
//  2. Rows of a working TMatrix sorted by angle (TMatrix::SortRows: comb
//     sort, one ProcStat step per pass).
//  3. Same-direction pruning: of points within 1e-4 rad of each other only
//     the farthest from c survives.
//  4. Concave-point elimination: a triple (i1, i2, i3) of the surviving
//     rows walks around the ring; i2 is dropped when it lies on c's side of
//     the chord i1-i3 or on it, and the walk then steps back. The side is
//     the sign of the cross product (P2 - P1) x (P3 - P1) of the input
//     points (exact for integer coordinates below 2^26), not a comparison
//     of centroid-relative intercepts: once the triple spans more than half
//     a turn (few points left, e.g. a triangle), c lies beyond the chord
//     and the intercept test dropped hull vertices; offsets from a rounded
//     centroid also kept points that lie on a hull edge. The walk starts at
//     the surviving row farthest from c (a hull vertex) and ends once every
//     surviving point has been found convex between its neighbours.
//
// Guards that make it terminate with the right hull on degenerate input:
// the pruning of one row compares it with every other row at most once (so
// points that all lie in one direction no longer loop forever); points that
// all coincide or all lie on one line give that point or the two end points
// directly; the walk stops when fewer than 3 points are left.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <queue>
#include <vector>

#include "internal/geometry_inline.h"
#include "zelnumkit/math2/polygon.h"
#include "zelnumkit/matrix/tmatrix.h"

namespace Zel_math2 {

namespace {

constexpr double kSameDirection = 1e-4;

// The pruning as defined, row by row: for each unmarked row p, walk q over
// the following rows (cyclically, at most once round) while q's angle is
// within 1e-4 of p's; mark p when q is farther from the centroid, else q.
void PruneDirect(const double* a, const std::vector<double>& d2, std::vector<char>& marked) {
  const size_t n = d2.size();
  for (size_t p = 0; p < n; ++p) {
    if (marked[p]) continue;
    for (size_t q = (p + 1) % n; q != p && std::fabs(a[p] - a[q]) < kSameDirection; q = (q + 1) % n) {
      if (d2[q] > d2[p])
        marked[p] = 1;
      else
        marked[q] = 1;
    }
  }
}

// The same marks in O(n log n) for sorted, finite angles whose spread
// exceeds 2e-4 (then no window wraps round the ring; 3e-4 is required to
// stay clear of rounding): the window of p is the
// run of following rows with angle < angle(p) + 1e-4, its end moves only
// forward. p is marked when the window's largest distance exceeds p's (a
// sliding-window maximum); the unmarked rows of the window not farther than
// p are marked (a min-heap of the unmarked rows in the window).
void PruneFast(const double* a, const std::vector<double>& d2, std::vector<char>& marked) {
  const size_t n = d2.size();
  std::deque<size_t> maxq;  // indices in (p, end) with decreasing d2
  using Item = std::pair<double, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
  std::vector<char> inWindow(n, 0);
  size_t end = 0;  // first row after the current window
  for (size_t p = 0; p < n; ++p) {
    inWindow[p] = 0;
    while (!maxq.empty() && maxq.front() <= p) maxq.pop_front();
    if (end <= p) end = p + 1;
    while (end < n && std::fabs(a[p] - a[end]) < kSameDirection) {
      while (!maxq.empty() && d2[maxq.back()] <= d2[end]) maxq.pop_back();
      maxq.push_back(end);
      if (!marked[end]) {
        heap.push({d2[end], end});
        inWindow[end] = 1;
      }
      ++end;
    }
    if (marked[p]) continue;
    if (!maxq.empty() && d2[maxq.front()] > d2[p]) marked[p] = 1;
    while (!heap.empty() && (!inWindow[heap.top().second] || heap.top().first <= d2[p])) {
      const size_t q = heap.top().second;
      heap.pop();
      if (inWindow[q]) {
        marked[q] = 1;
        inWindow[q] = 0;
      }
    }
  }
}

// Position-ordered ring of the unmarked rows with O(1) removal. A removed
// row keeps its links, so the next or previous unmarked row of any
// position is found by following them.
struct Ring {
  std::vector<size_t> next, prev;
  const std::vector<char>& marked;

  explicit Ring(const std::vector<char>& m) : next(m.size()), prev(m.size()), marked(m) {
    const size_t n = m.size();
    // Links of every row to the nearest unmarked rows after and before it.
    // Two sweeps each way cover the wrap-around.
    size_t last = n;
    for (int sweep = 0; sweep < 2; ++sweep)
      for (size_t i = n; i-- > 0;) {
        if (last != n) next[i] = last;
        if (!m[i]) last = i;
      }
    last = n;
    for (int sweep = 0; sweep < 2; ++sweep)
      for (size_t i = 0; i < n; ++i) {
        if (last != n) prev[i] = last;
        if (!m[i]) last = i;
      }
  }
  void Remove(size_t i) {
    next[prev[i]] = next[i];
    prev[next[i]] = prev[i];
  }
  size_t Next(size_t i) const {
    size_t j = next[i];
    for (size_t k = 0; marked[j] && k < next.size(); ++k) j = next[j];
    return j;
  }
  size_t Prev(size_t i) const {
    size_t j = prev[i];
    for (size_t k = 0; marked[j] && k < prev.size(); ++k) j = prev[j];
    return j;
  }
};

}  // namespace

TPDblArray Convex2DHull(const TPDblArray& Points) {
  const size_t n = Points.size();
  if (n <= 3) return Points;
  if (n > static_cast<size_t>(INT32_MAX)) throw EZELMath2Error("Convex2DHull: not enough memory on heap");

  double sx = 0, sy = 0;
  for (const TPointDouble& p : Points) {
    sx += p.x;
    sy += p.y;
  }
  const double cx = sx / static_cast<double>(n), cy = sy / static_cast<double>(n);

  // Working matrix, one row per point: the direction angle and the
  // point's position in the input. Only these two columns move in the sort;
  // the offsets from the centroid are taken afterwards in sorted order.
  const auto rows = static_cast<int32_t>(n);
  Zel_matrix::TMatrix m;
  try {
    m.Resize(2, rows);
  } catch (const Zel_matrix::EZELMatrixError&) {
    throw EZELMath2Error("Convex2DHull: not enough memory on heap");
  }
  constexpr double pi = std::numbers::pi;
  for (int32_t i = 0; i < rows; ++i) {
    const TPointDouble& p = Points[static_cast<size_t>(i)];
    double a = Zel_internal::DirectionAngle(p.x - cx, p.y - cy) + pi / 2;
    if (a > 2 * pi) a -= 2 * pi;
    m.SetVal(1, i + 1, a);
    m.SetVal(2, i + 1, static_cast<double>(i));
  }
  m.SortRows(1, true, 0, 0, 0, 0);
  const double* angle = m.Data();
  const double* index = angle + n;
  const auto point = [&](size_t row) -> const TPointDouble& { return Points[static_cast<size_t>(index[row])]; };
  std::vector<double> rxv(n), ryv(n);
  for (size_t i = 0; i < n; ++i) {
    rxv[i] = point(i).x - cx;
    ryv[i] = point(i).y - cy;
  }
  const double* rx = rxv.data();
  const double* ry = ryv.data();

  std::vector<double> d2(n);
  bool finite = true;
  for (size_t i = 0; i < n; ++i) {
    d2[i] = rx[i] * rx[i] + ry[i] * ry[i];
    finite = finite && std::isfinite(angle[i]) && !std::isnan(d2[i]);
  }

  // Points that all coincide or all lie on one line through the centroid:
  // the hull is the point, or the two end points, in angular order. The
  // test is exact up to rounding (relative 1e-12 of the cross product).
  size_t far = 0;
  for (size_t i = 1; i < n; ++i)
    if (d2[i] > d2[far]) far = i;
  if (finite) {
    bool collinear = true;
    const double ux = rx[far], uy = ry[far];
    for (size_t i = 0; i < n && collinear; ++i) {
      const double cr = ux * ry[i] - uy * rx[i];
      collinear = std::fabs(cr) <= 1e-12 * (std::fabs(ux * ry[i]) + std::fabs(uy * rx[i]));
    }
    if (collinear) {
      if (d2[far] == 0) return {point(0)};
      size_t lo = 0, hi = 0;
      double dlo = 0, dhi = 0;
      for (size_t i = 0; i < n; ++i) {
        const double t = ux * rx[i] + uy * ry[i];
        if (i == 0 || t < dlo) dlo = t, lo = i;
        if (i == 0 || t > dhi) dhi = t, hi = i;
      }
      if (lo > hi) std::swap(lo, hi);
      const TPointDouble& a = point(lo);
      const TPointDouble& b = point(hi);
      if (lo == hi || (a.x == b.x && a.y == b.y)) return {a};
      return {a, b};
    }
  }

  // Removal marks, one per row.
  std::vector<char> marked(n, 0);
  if (finite && angle[n - 1] - angle[0] >= 3 * kSameDirection)
    PruneFast(angle, d2, marked);
  else
    PruneDirect(angle, d2, marked);

  size_t left = static_cast<size_t>(std::count(marked.begin(), marked.end(), 0));
  if (left >= 3) {
    Ring ring(marked);
    // i2 is not a strictly convex vertex between i1 and i3 (counter-clockwise).
    const auto concave = [&](size_t i1, size_t i2, size_t i3) {
      const TPointDouble &a = point(i1), &b = point(i2), &c = point(i3);
      return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0;
    };
    size_t i1 = n;
    for (size_t i = 0; i < n; ++i)
      if (!marked[i] && (i1 == n || d2[i] > d2[i1])) i1 = i;
    size_t i2 = ring.Next(i1), i3 = ring.Next(i2);
    // Every removal restarts the count; `left` convex steps in a row mean
    // that every surviving point is convex between its neighbours.
    for (size_t convex = 0; left >= 3 && convex < left;) {
      if (concave(i1, i2, i3)) {
        marked[i2] = 1;
        ring.Remove(i2);
        --left;
        convex = 0;
        i2 = i1;
        i1 = ring.Prev(i1);
      } else {
        ++convex;
        i1 = i2;
        i2 = i3;
        i3 = ring.Next(i3);
      }
    }
  }

  TPDblArray hull;
  hull.reserve(left);
  for (size_t i = 0; i < n; ++i)
    if (!marked[i]) hull.push_back(point(i));
  return hull;
}

}  // namespace Zel_math2
