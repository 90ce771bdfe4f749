// TKohonen: dimensioning, training and application of the self-organising
// map.

#include "zelnumkit/kohonen/kohonen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "internal/random.h"
#include "kohonen/kohonen_access.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"
#include "zelnumkit/base/univconst.h"

namespace Zel_kohonen {

using Zel_internal::KohonenAccess;
using Zel_internal::MatrixAccess;
using Zel_internal::VectorAccess;

namespace {

// Nearest integer, halves to even, clamped into the 32-bit range (NaN as 0).
int32_t RoundToInt32(double x) noexcept {
  const double r = std::nearbyint(x);
  if (!(r == r)) return 0;
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Squared Euclidean distance of n components, summed in component order.
inline double Dist2(const double* w, const double* v, size_t n) noexcept {
  double s = 0;
  for (size_t k = 0; k < n; ++k) {
    const double d = w[k] - v[k];
    s += d * d;
  }
  return s;
}

// The first of the nodes 0 .. Nodes - 1 (weights of n components each, one
// after the other) whose squared distance to v is below Best, replacing
// only on a strictly smaller distance. Four nodes are summed side by side;
// each sum keeps the component order, so the values are those of Dist2.
inline void NearestNode(const double* w, size_t Nodes, const double* v, size_t n, double& Best,
                        size_t& BestNode) noexcept {
  size_t i = 0;
  for (; i + 4 <= Nodes; i += 4) {
    const double* w0 = w + i * n;
    const double* w1 = w0 + n;
    const double* w2 = w1 + n;
    const double* w3 = w2 + n;
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (size_t k = 0; k < n; ++k) {
      const double d0 = w0[k] - v[k], d1 = w1[k] - v[k], d2 = w2[k] - v[k], d3 = w3[k] - v[k];
      s0 += d0 * d0;
      s1 += d1 * d1;
      s2 += d2 * d2;
      s3 += d3 * d3;
    }
    if (s0 < Best) Best = s0, BestNode = i;
    if (s1 < Best) Best = s1, BestNode = i + 1;
    if (s2 < Best) Best = s2, BestNode = i + 2;
    if (s3 < Best) Best = s3, BestNode = i + 3;
  }
  for (; i < Nodes; ++i) {
    const double s = Dist2(w + i * n, v, n);
    if (s < Best) Best = s, BestNode = i;
  }
}

// Window of radius R around the 0-based coordinate C on an axis of N nodes:
// the coordinates in visiting order, clipped to 0 .. N - 1 or, on a torus,
// wrapped once (the cyclic radius is below N / 2, so no node repeats).
void WindowAxis(int64_t C, int64_t R, int64_t N, bool Wrap, std::vector<size_t>& Out) {
  Out.clear();
  int64_t lo = C - R, hi = C + R;
  if (!Wrap) {
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, N - 1);
  }
  for (int64_t v = lo; v <= hi; ++v) {
    int64_t u = v;
    if (Wrap) {
      if (u < 0)
        u += N;
      else if (u >= N)
        u -= N;
    }
    Out.push_back(static_cast<size_t>(u));
  }
}

}  // namespace

TKohonen::TKohonen(TComponent* AOwner) : TComponent(AOwner) {
  FKohMat = std::make_unique<TMat3D>();
  FMeanVec = std::make_unique<TVector>();
  FStdDevVec = std::make_unique<TVector>();
  FDataMat = std::make_unique<TMatrix>();
  SetWeigtsToRandom();
}

TKohonen::~TKohonen() = default;

// ---- dimensioning ----------------------------------------------------------------------------

void TKohonen::SetSizeX(int32_t Value) {
  if (Value < 1) return;
  auto w = KohonenAccess::ZeroWeights(Value, FSizeY, FNrInSens);
  FSizeX = Value;
  FKohMat.swap(w);
}

void TKohonen::SetSizeY(int32_t Value) {
  if (Value < 1) return;
  auto w = KohonenAccess::ZeroWeights(FSizeX, Value, FNrInSens);
  FSizeY = Value;
  FKohMat.swap(w);
}

void TKohonen::SetNumInsens(int32_t Value) {
  if (Value < 1) return;
  auto w = KohonenAccess::ZeroWeights(FSizeX, FSizeY, Value);
  auto d = std::make_unique<TMatrix>();
  d->Resize(Value, FNrTrnObj);
  auto m = KohonenAccess::ZeroVector(Value);
  auto s = KohonenAccess::ZeroVector(Value);
  FNrInSens = Value;
  FKohMat.swap(w);
  FDataMat.swap(d);
  FMeanVec.swap(m);
  FStdDevVec.swap(s);
}

void TKohonen::SetDataMat(const TMatrix& Value) {
  const int32_t nk = std::max(Value.NrOfColumns(), 1);
  auto d = std::make_unique<TMatrix>();
  MatrixAccess::Guarded(*d, [&] { MatrixAccess::Store(*d) = MatrixAccess::Store(Value); });
  MatrixAccess::NCol(*d) = Value.NrOfColumns();
  MatrixAccess::NRow(*d) = Value.NrOfRows();
  auto w = KohonenAccess::ZeroWeights(FSizeX, FSizeY, nk);
  auto m = KohonenAccess::ZeroVector(nk);
  auto s = KohonenAccess::ZeroVector(nk);
  FNrInSens = nk;
  FNrTrnObj = Value.NrOfRows();
  FKohMat.swap(w);
  FDataMat.swap(d);
  FMeanVec.swap(m);
  FStdDevVec.swap(s);
}

// ---- weights ---------------------------------------------------------------------------------

// A stored weight w is in standardised units; in the units of the data it is
// w sd + mean, or w + mean for a component whose standard deviation is 0,
// which ApplyIt only shifts by its mean.
double TKohonen::GetWeight(int32_t ix, int32_t iy, int32_t wi) const noexcept {
  const double sd = FStdDevVec->GetVal(wi);
  const double w = FKohMat->GetVal(ix, iy, wi);
  return (sd != 0 ? w * sd : w) + FMeanVec->GetVal(wi);
}

void TKohonen::SetWeigtsToRandom() {
  auto& w = MatrixAccess::Store(*FKohMat);  // x outer, then y, then the component
  Zel_internal::RandomBatch rnd;
  for (double& v : w) v = (rnd.Uniform() - 0.5) * 0.2;
}

void TKohonen::DoFeedback(int32_t Percent) {
  if (OnFeedback) OnFeedback(this, Percent);
}

// ---- training ----------------------------------------------------------------------------------

// Column k becomes (x - mean) / sd. A constant column (sd 0) is centred
// only: ApplyIt maps an input component of deviation 0 to x - mean, so
// the training data must lie in the same units.
void TKohonen::StandardizeData() {
  TMatrix& d = *FDataMat;
  d.StandardizeColumns(FMeanVec.get(), FStdDevVec.get());
  const int32_t cols = std::min(d.NrOfColumns(), FNrInSens);
  const auto rows = static_cast<size_t>(d.NrOfRows());
  double* a = MatrixAccess::Data(d);
  bool changed = false;
  for (int32_t k = 1; k <= cols; ++k) {
    const double m = FMeanVec->GetVal(k);
    if (FStdDevVec->GetVal(k) != 0 || m == 0) continue;
    double* col = a + static_cast<size_t>(k - 1) * rows;
    for (size_t r = 0; r < rows; ++r) col[r] -= m;
    changed = true;
  }
  if (changed) d.Changed();
}

void TKohonen::Trainit() {
  FCurStep = 1;
  SetWeigtsToRandom();
  ContinueTraining();
}

// Kohonen's self-organising map (T. Kohonen, Self-Organizing Maps, 3rd ed.,
// Springer 2001, ch. 3) with this library's schedule and neighbourhood.
// Step s of S, a = (S - s) / S:
//   radius = round((InitialNeighbors - 1) a^2 + 1), rate alpha = InitialAlpha a^2.
// For each object v (a row of the data): the winner (c, d) minimises
//   D(x, y) = sum_k (w(x, y, k) - v_k)^2, e = D(c, d),
// and every node of the square window |x - c| <= rx, |y - d| <= ry (clipped,
// or wrapped on a torus with rx <= SizeX div 2 - 1) moves by
//   w <- w + f (v - w),  f = alpha / (1 + sqrt(D(x, y) - e)),
// so the pull weakens with the node's distance from the object in data
// space, not with its distance on the grid. A number of steps below 1 would
// divide by zero: it trains as one step.
void TKohonen::ContinueTraining() {
  FAbort.store(false, std::memory_order_relaxed);
  std::vector<double> obj;
  std::vector<size_t> wx, wy;
  do {
    // Read afresh in every step: an OnFeedback handler may resize the map or
    // replace its data.
    const size_t nk = static_cast<size_t>(FNrInSens);
    const size_t nx = static_cast<size_t>(FSizeX), ny = static_cast<size_t>(FSizeY);
    const size_t nodes = nx * ny;
    const TMatrix& data = *FDataMat;
    const size_t rows = static_cast<size_t>(std::max(data.NrOfRows(), 0));
    const size_t cols = std::min(static_cast<size_t>(std::max(data.NrOfColumns(), 0)), nk);
    const double* dat = MatrixAccess::Data(data);
    obj.assign(nk, 0.0);
    double* w = MatrixAccess::Store(*FKohMat).data();
    const int32_t steps = FMaxSteps < 1 ? 1 : FMaxSteps;
    const double a = static_cast<double>(static_cast<int64_t>(steps) - FCurStep) / static_cast<double>(steps);
    const double a2 = a * a;
    FCurNeighb = RoundToInt32((static_cast<double>(FMaxNeighb) - 1.0) * a2 + 1.0);
    FCurAlpha = FMaxAlpha * a2;
    const double alpha = FCurAlpha;
    int64_t rx = FCurNeighb, ry = FCurNeighb;
    if (FCyclic) {
      if (FCurNeighb >= FSizeX / 2) rx = FSizeX / 2 - 1;
      if (FCurNeighb >= FSizeY / 2) ry = FSizeY / 2 - 1;
    }
    rx = std::max<int64_t>(rx, 0);
    ry = std::max<int64_t>(ry, 0);
    size_t winner = 0;  // kept when no node is nearer than uc_MaxDouble
    for (size_t r = 0; r < rows; ++r) {
      for (size_t k = 0; k < cols; ++k) obj[k] = dat[k * rows + r];
      double e = Zel_univconst::uc_MaxDouble;
      NearestNode(w, nodes, obj.data(), nk, e, winner);
      WindowAxis(static_cast<int64_t>(winner / ny), rx, static_cast<int64_t>(nx), FCyclic, wx);
      WindowAxis(static_cast<int64_t>(winner % ny), ry, static_cast<int64_t>(ny), FCyclic, wy);
      for (size_t x : wx)
        for (size_t y : wy) {
          double* node = w + (x * ny + y) * nk;
          const double f = alpha / (1.0 + std::sqrt(Dist2(node, obj.data(), nk) - e));
          for (size_t k = 0; k < nk; ++k) node[k] = node[k] + f * (obj[k] - node[k]);
        }
    }
    DoFeedback(RoundToInt32(static_cast<double>(FCurStep) * 100.0 / static_cast<double>(steps)));
    if (FCurStep < std::numeric_limits<int32_t>::max()) ++FCurStep;
  } while (!FAbort.load(std::memory_order_relaxed) && FCurStep < FMaxSteps);
  FAbort.store(false, std::memory_order_relaxed);
}

// ---- application --------------------------------------------------------------------------------

void TKohonen::ApplyIt(const TVector& InData, int32_t& BestIx, int32_t& BestIy, double& Distance) const {
  const size_t nk = static_cast<size_t>(FNrInSens);
  std::vector<double> z(nk);
  for (size_t k = 0; k < nk; ++k) {
    const auto i = static_cast<int32_t>(k + 1);
    const double sd = FStdDevVec->GetVal(i);
    const double d = InData.GetVal(i) - FMeanVec->GetVal(i);
    z[k] = sd != 0 ? d / sd : d;
  }
  Distance = Zel_univconst::uc_MaxDouble;
  size_t best = 0;
  NearestNode(MatrixAccess::Store(*FKohMat).data(), static_cast<size_t>(FSizeX) * static_cast<size_t>(FSizeY), z.data(),
              nk, Distance, best);
  if (Distance < Zel_univconst::uc_MaxDouble) {
    BestIx = static_cast<int32_t>(best / static_cast<size_t>(FSizeY)) + 1;
    BestIy = static_cast<int32_t>(best % static_cast<size_t>(FSizeY)) + 1;
  }
}

}  // namespace Zel_kohonen
