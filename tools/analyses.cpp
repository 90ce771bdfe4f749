// zelnum spectrum, pca and cluster: analyses of one column (spectrum) or of
// several columns taken as variables of the rows (pca, cluster).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot.h"
#include "table.h"
#include "zelnumkit/math2/cluster.h"
#include "zelnumkit/zelnumkit.h"

namespace zelnum {

using namespace zel;

namespace {

// Spectrum casts a name's position here straight to TFastFourierWgtWin, so the order of these
// eight names decides which window is applied. Its lookup loop also counts on there being exactly
// eight entries.
const char* const kWindows[] = {"rectangle", "triangle", "cos2",       "gauss",
                                "hamming",   "blackman", "blkmharris", "blkmnuttall"};

// Columns given by --cols (comma-separated names or numbers), else all.
std::vector<std::string> ColumnList(const std::string& spec) {
  // An empty spec gives an empty list. A trailing or doubled comma gives an empty name: for
  // example, "a,,b" yields "a", "", "b".
  std::vector<std::string> r;
  size_t a = 0;
  // The test `a <= spec.size()` lets a comma in the last position still push the empty name after
  // it. For "a,b", the first pass has e = 1 and pushes "a", then a = 2. The second pass has e = 3
  // and pushes "b", then a = 4, which ends the loop.
  while (!spec.empty() && a <= spec.size()) {
    const size_t e = std::min(spec.find(',', a), spec.size());
    r.push_back(spec.substr(a, e - a));
    a = e + 1;
  }
  return r;
}

// The rows as a matrix (column c = variable c, row r = object r).
void AsMatrix(const std::vector<std::vector<double>>& cols, TMatrix& m) {
  // cols must not be empty. The row count comes from the first column, so every column is expected
  // to have that length. Indices are 1-based, with the variable first and the object second.
  m.Resize(static_cast<int32_t>(cols.size()), static_cast<int32_t>(cols[0].size()));
  for (size_t c = 0; c < cols.size(); ++c)
    for (size_t r = 0; r < cols[c].size(); ++r)
      m.SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), cols[c][r]);
}

}  // namespace

const char* const kSpectrumHelp =
    "usage: zelnum spectrum FILE [-y COL] [--window NAME] [-d DELIM] [--svg FILE] [--json]\n"
    "  Power spectrum of a column by the FFT: the values, padded with zeros to\n"
    "  the next power of two N, weighted by the window (rectangle, triangle,\n"
    "  cos2, gauss, hamming, blackman, blkmharris, blkmnuttall; default\n"
    "  rectangle). Prints line, frequency (cycles per sample) and power\n"
    "  (|X_L|^2 + |X_N-L|^2) / N for lines 0 ... N/2; the plot has a log axis.\n";

const char* const kPcaHelp =
    "usage: zelnum pca FILE [--cols A,B,...] [--cov] [-d DELIM] [--svg FILE] [--json]\n"
    "  Principal components of the columns (default all) from their\n"
    "  correlation matrix (--cov: covariance matrix): variances (eigenvalues),\n"
    "  their shares and the loadings (eigenvectors, one column per component).\n"
    "  The plot shows the scores on the first two components.\n";

const char* const kClusterHelp =
    "usage: zelnum cluster kmeans K FILE [--cols A,B,...] [--seed S] [-d DELIM] [--svg FILE] [--json]\n"
    "  k-means clustering (Lloyd) of the rows into K clusters on the columns\n"
    "  (default all). Start centres: rows 1 ... K, or K random rows with\n"
    "  --seed S > 0. Prints the sizes, the centres, the within-cluster sum of\n"
    "  squares and each row's cluster (largest cluster first). The plot is a\n"
    "  scatter of the first two columns coloured by cluster.\n";

int Spectrum(const Options& o) {
  if (o.positional.size() != 1) throw Failure("spectrum needs FILE (zelnum spectrum --help)", 2);
  // win stays -1 when no name matches. An empty --window picks index 0 (rectangle) before the
  // check below.
  int win = -1;
  for (int i = 0; i < 8; ++i)
    if (o.window == kWindows[i]) win = i;
  if (o.window.empty()) win = 0;
  if (win < 0) throw Failure("unknown window: " + o.window + " (zelnum spectrum --help)", 2);
  std::vector<std::string> names;
  // Without -y the column "last" is requested, and cols[0] is then that single column.
  const auto cols = LoadColumns(o.positional[0], o.delim, {o.y.empty() ? "last" : o.y}, names);
  const auto& y = cols[0];
  Need(y.size(), 2, "spectrum");
  // 8388608 is 2^23, so the padded length N computed below never exceeds 2^23.
  if (y.size() > (size_t{1} << 23)) throw Failure("too many values for spectrum (at most 8388608)", 1);
  // N is the smallest power of two not below the value count. For example, 5 values give N = 8,
  // and 8 values also give N = 8.
  int32_t N = 1;
  while (static_cast<size_t>(N) < y.size()) N *= 2;
  TFastFourier ff;
  // Only the first y.size() samples are set, and the remaining N - n are left for the zero padding
  // the help text describes.
  ff.SetNumData(N);
  for (size_t i = 0; i < y.size(); ++i) ff.SetRealVal(static_cast<int32_t>(i + 1), y[i]);
  ff.SetWgtWin(static_cast<TFastFourierWgtWin>(win));
  ff.Transform();
  std::vector<double> f, p;
  // This covers N/2 + 1 lines at frequency L/N. With N = 8 they are 0, 0.125, ..., 0.5.
  for (int32_t L = 0; L <= N / 2; ++L) f.push_back(static_cast<double>(L) / N), p.push_back(ff.PowerSpec(L));
  if (!o.svg.empty()) {
    Plot pl("power spectrum of " + names[0] + " (" + kWindows[win] + ")", "frequency (cycles per sample)", "power");
    pl.SetLogY(true);
    pl.Add({Series::Line, f, p, "", {}});
    SaveSvg(pl, o.svg);
  }
  if (o.json)
    std::printf("{\"n\":%zu,\"N\":%d,\"window\":\"%s\",\"frequency\":%s,\"power\":%s}\n", y.size(), N, kWindows[win],
                JArr(f).c_str(), JArr(p).c_str());
  else {
    std::printf("%zu values, N = %d, window %s\n%6s %24s %24s\n", y.size(), N, kWindows[win], "line", "frequency",
                "power");
    for (size_t L = 0; L < f.size(); ++L)
      std::printf("%6zu %24s %24s\n", L, FloatToStr(f[L]).c_str(), FloatToStr(p[L]).c_str());
  }
  return 0;
}

int Pca(const Options& o) {
  if (o.positional.size() != 1) throw Failure("pca needs FILE (zelnum pca --help)", 2);
  std::vector<std::string> names;
  const auto cols = LoadColumns(o.positional[0], o.delim, ColumnList(o.cols), names);
  const size_t p = cols.size();
  if (p < 2) throw Failure("pca needs at least 2 columns", 1);
  Need(cols[0].size(), 2, "pca");
  TMatrix m;
  AsMatrix(cols, m);
  // The fifth argument selects the covariance matrix (1) or the correlation matrix (2). The
  // results stay stored for the GetEigenResult calls below until RemoveEigenMatrix releases them,
  // so every read must come before that call.
  if (!CalcPrincComp(m, 0, 0, 0, 0, o.cov ? 1 : 2, false)) throw Failure("pca: the eigenvalues did not converge", 1);
  const int32_t k = static_cast<int32_t>(p);
  std::vector<double> var(p), share(p);
  double sum = 0;
  // GetEigenResult(j, 0) is the variance of component j. Its absolute value goes into the sum used
  // for the shares.
  for (int32_t j = 1; j <= k; ++j) sum += std::fabs(var[j - 1] = GetEigenResult(j, 0));
  // With variances 3 and 1 the shares are 0.75 and 0.25. If every variance is zero, each share is
  // NaN.
  for (size_t j = 0; j < p; ++j) share[j] = sum > 0 ? var[j] / sum : NAN;
  // Scores: the standardised (or centred) rows times the eigenvectors.
  const size_t n = cols[0].size();
  std::vector<double> s1(n), s2(n);
  for (size_t c = 0; c < p; ++c) {
    double mean = 0, ss = 0;
    for (double v : cols[c]) mean += v;
    mean /= static_cast<double>(n);
    for (double v : cols[c]) ss += (v - mean) * (v - mean);
    // The standard deviation uses n - 1. With --cov, sd is 1, so the rows are only centred,
    // matching a covariance-based analysis.
    const double sd = o.cov ? 1.0 : std::sqrt(ss / static_cast<double>(n - 1));
    // These are the loadings of variable c on the first two components. p >= 2 guarantees that
    // component 2 exists.
    const double a = GetEigenResult(1, static_cast<int32_t>(c + 1)), b = GetEigenResult(2, static_cast<int32_t>(c + 1));
    for (size_t r = 0; r < n; ++r) {
      // A constant column has sd = 0 and adds nothing to the scores. For the column 1, 2, 3: the
      // mean is 2, ss is 2, sd is 1, so z is -1, 0, 1.
      const double z = sd > 0 ? (cols[c][r] - mean) / sd : 0;
      s1[r] += a * z, s2[r] += b * z;
    }
  }
  if (!o.svg.empty()) {
    Plot pl("principal component scores", "PC1", "PC2");
    pl.Add({Series::Points, s1, s2, "", {}});
    SaveSvg(pl, o.svg);
  }
  if (o.json) {
    std::string s = "{\"variables\":[";
    for (size_t c = 0; c < p; ++c) {
      if (c) s += ',';
      s += JStr(names[c]);
    }
    s += "],\"variances\":" + JArr(var) + ",\"shares\":" + JArr(share) + ",\"loadings\":[";
    for (int32_t j = 1; j <= k; ++j) {
      std::vector<double> v;
      for (int32_t c = 1; c <= k; ++c) v.push_back(GetEigenResult(j, c));
      if (j > 1) s += ',';
      s += JArr(v);
    }
    std::printf("%s]}\n", s.c_str());
  } else {
    std::printf("%zu rows, %zu variables, %s matrix\n%-10s %24s %12s\n", n, p, o.cov ? "covariance" : "correlation",
                "component", "variance", "share");
    for (size_t j = 0; j < p; ++j)
      std::printf("PC%-8zu %24s %12s\n", j + 1, FloatToStr(var[j]).c_str(), FormatF(share[j], 0, 6).c_str());
    std::printf("\nloadings\n%-14s", "");
    for (size_t j = 0; j < p; ++j) std::printf(" %13s", ("PC" + IntToStr(static_cast<int64_t>(j + 1))).c_str());
    std::printf("\n");
    for (int32_t c = 1; c <= k; ++c) {
      std::printf("%-14s", names[static_cast<size_t>(c - 1)].c_str());
      for (int32_t j = 1; j <= k; ++j) std::printf(" %13s", FormatF(GetEigenResult(j, c), 0, 6).c_str());
      std::printf("\n");
    }
  }
  // This releases the stored eigen results. Every GetEigenResult read above must happen before
  // this call.
  RemoveEigenMatrix();
  return 0;
}

int Cluster(const Options& o) {
  // The argument list must be exactly kmeans K FILE. An empty list, or one starting with kmeans,
  // gets the usage message; any other first word is reported as an unknown clustering.
  if (o.positional.size() != 3 || o.positional[0] != "kmeans")
    throw Failure(o.positional.empty() || o.positional[0] == "kmeans"
                      ? "cluster needs kmeans K FILE (zelnum cluster --help)"
                      : "unknown clustering: " + o.positional[0] + " (zelnum cluster --help)",
                  2);
  const int32_t k = PositiveInt(o.positional[1], "number of clusters");
  std::vector<std::string> names;
  const auto cols = LoadColumns(o.positional[2], o.delim, ColumnList(o.cols), names);
  const size_t n = cols[0].size();
  // There must be at least K rows, so each start centre can be its own row.
  Need(n, static_cast<size_t>(k), "cluster kmeans " + o.positional[1]);
  TMatrix m;
  AsMatrix(cols, m);
  TMatrix centres;
  TIntVector assign, sizes;
  // The return value is the within-cluster sum of squares. centres is indexed as (variable,
  // cluster), while assign and sizes use 1-based cluster numbers.
  const double wss = kMeansClustering(m, 0, 0, k, o.seed, centres, assign, sizes);
  std::vector<int> group(n);
  // group holds 0-based cluster numbers, used as the plot colours. Every printed number adds 1
  // back.
  for (size_t r = 0; r < n; ++r) group[r] = assign.GetVal(static_cast<int32_t>(r + 1)) - 1;
  if (!o.svg.empty()) {
    // With a single column, that column is used on both axes.
    Plot pl("k-means, " + o.positional[1] + " clusters", names[0], names.size() > 1 ? names[1] : names[0]);
    pl.Add({Series::Points, cols[0], cols.size() > 1 ? cols[1] : cols[0], "", group});
    SaveSvg(pl, o.svg);
  }
  std::vector<double> sz;
  // The sizes are copied into doubles so JArr can print them.
  for (int32_t c = 1; c <= k; ++c) sz.push_back(sizes.GetVal(c));
  if (o.json) {
    std::string s =
        "{\"k\":" + IntToStr(k) + ",\"within_ss\":" + JNum(wss) + ",\"sizes\":" + JArr(sz) + ",\"centres\":[";
    for (int32_t c = 1; c <= k; ++c) {
      std::vector<double> v;
      // Each JSON centre lists one value per column, in the order of names.
      for (size_t j = 1; j <= cols.size(); ++j) v.push_back(centres.GetVal(static_cast<int32_t>(j), c));
      if (c > 1) s += ',';
      s += JArr(v);
    }
    s += "],\"assignment\":[";
    for (size_t r = 0; r < n; ++r) {
      if (r) s += ',';
      s += IntToStr(group[r] + 1);
    }
    std::printf("%s]}\n", s.c_str());
  } else {
    std::printf("%zu rows, %d clusters, within-cluster sum of squares %s\n\n%-8s %6s", n, k, FloatToStr(wss).c_str(),
                "cluster", "size");
    for (const auto& nm : names) std::printf(" %14s", nm.c_str());
    std::printf("\n");
    for (int32_t c = 1; c <= k; ++c) {
      std::printf("%-8d %6d", c, sizes.GetVal(c));
      for (size_t j = 1; j <= cols.size(); ++j)
        std::printf(" %14s", FloatToStr(centres.GetVal(static_cast<int32_t>(j), c)).c_str());
      std::printf("\n");
    }
    std::printf("\nrow cluster\n");
    for (size_t r = 0; r < n; ++r) std::printf("%zu %d\n", r + 1, group[r] + 1);
  }
  return 0;
}

}  // namespace zelnum
