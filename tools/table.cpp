/*
 * Runs the table commands: options are parsed once, numeric columns are loaded from a delimited
 * text file through the library's data table, and a curve fit or a smoothing or filtering pass is
 * applied to them. RunTableCommand parses Args into Options, then prints help or dispatches to
 * Spectrum, Pca, Cluster, Fit or Signal. Fit and Signal share one path: LoadColumns, then Need,
 * then the library computation, then an optional SVG through SaveSvg, then JSON or aligned text on
 * stdout. Every error is thrown as a Failure carrying a message and a code: 2 for usage errors, 1
 * for file or data errors.
 */
#include "table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "plot.h"
#include "zelnumkit/zelnumkit.h"

namespace zelnum {

using namespace zel;

// Plain text output; unlike JNum it passes NaN and infinities to FloatToStr as they are.
std::string Num(double x) { return FloatToStr(x); }

// JSON number: the shortest round-trip text; null for NaN and infinities.
std::string JNum(double x) { return std::isfinite(x) ? FloatToStr(x) : "null"; }

std::string JStr(const std::string& s) {
  std::string r = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\')
      r += '\\', r += c;
    else if (static_cast<unsigned char>(c) < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      r += b;
    } else
      r += c;
  }
  return r + "\"";
}

// Comma-separated with no spaces; each element goes through JNum, so a NaN entry is written as
// null.
std::string JArr(const std::vector<double>& v) {
  std::string r = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) r += ',';
    r += JNum(v[i]);
  }
  return r + "]";
}

namespace {

// Blanks, double quotes and a trailing CR are stripped before TryStrToFloat. A field made only of
// those characters is not a number. The result decides whether the first line is a header, and it
// lets a negative number such as "-3" through ParseOptions as a positional argument.
bool IsNumber(std::string_view f) {
  while (!f.empty() && (f.front() == ' ' || f.front() == '"')) f.remove_prefix(1);
  while (!f.empty() && (f.back() == ' ' || f.back() == '"' || f.back() == '\r')) f.remove_suffix(1);
  double x = 0;
  return !f.empty() && TryStrToFloat(std::string(f), x);
}

// The loop runs up to i == size so the last field is emitted. With a blank delimiter, empty fields
// from runs of blanks are dropped, so "1  2" gives two fields; with a comma, "1,,2" gives three,
// one of them empty.
std::vector<std::string_view> Split(std::string_view line, char d) {
  std::vector<std::string_view> r;
  size_t a = 0;
  for (size_t i = 0; i <= line.size(); ++i)
    if (i == line.size() || line[i] == d) {
      if (d != ' ' || i > a) r.push_back(line.substr(a, i - a));
      a = i + 1;
    }
  return r;
}

// The first line that is not a comment, checked for binary content.
std::string FirstLine(const std::string& Path) {
  // Only the first 4096 bytes are read. A NUL byte among them marks the file as binary, and only
  // lines inside that block are examined. If every line there is a comment or empty, "" is
  // returned, which gives no fields for the blank delimiter.
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw Failure("cannot read " + Path, 1);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  if (head.find('\0') != std::string::npos) throw Failure(Path + ": not a text file", 1);
  size_t a = 0;
  while (a < head.size()) {
    // find returns npos when no newline follows, so min makes the rest of the block the last line.
    const size_t e = std::min(head.find('\n', a), head.size());
    std::string line = head.substr(a, e - a);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') return line;
    a = e + 1;
  }
  return "";
}

}  // namespace

// An option that takes a value consumes the next argument through the value lambda, which advances
// i; a missing value throws code 2. A repeated option overwrites the earlier one. A lone "-" and a
// numeric argument such as "-0.5" are kept as positional arguments.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Failure("option " + a + " needs a value", 2);
      return args[++i];
    };
    if (a == "-x")
      o.x = value();
    else if (a == "-y")
      o.y = value();
    else if (a == "-d")
      o.delim = value();
    else if (a == "--svg")
      o.svg = value();
    else if (a == "--json")
      o.json = true;
    else if (a == "--cov")
      o.cov = true;
    else if (a == "--window")
      o.window = value();
    else if (a == "--cols")
      o.cols = value();
    else if (a == "--seed")
      o.seed = PositiveInt(value(), "seed");
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--kernel") {
      int32_t k = 0;
      // The kernel length is limited to 3 ... 100001; a failed parse and an out-of-range value
      // give the same message.
      if (!TryStrToInt(value(), k) || k < 3 || k > 100001)
        throw Failure("kernel length outside 3 ... 100001: " + args[i], 2);
      o.kernel = k;
    } else if (a.size() > 1 && a[0] == '-' && !IsNumber(a))
      throw Failure("unknown option: " + a, 2);
    else
      o.positional.push_back(a);
  }
  // The delimiter is checked after the loop so that the empty default, which means auto-detect,
  // passes.
  if (!o.delim.empty() && o.delim != "," && o.delim != ";" && o.delim != "tab" && o.delim != "space")
    throw Failure("unknown delimiter: " + o.delim + " (use , ; tab space)", 2);
  return o;
}

// Specs are resolved to 1-based column indices, and Names gets one display name per spec. The
// result holds one vector per spec in the same order. A row is kept only when none of its selected
// cells is empty; a selected cell holding text fails the whole load.
std::vector<std::vector<double>> LoadColumns(const std::string& Path, const std::string& Delim,
                                             const std::vector<std::string>& Specs, std::vector<std::string>& Names) {
  std::error_code ec;
  if (!std::filesystem::exists(Path, ec)) throw Failure("no such file: " + Path, 1);
  if (std::filesystem::is_directory(Path, ec)) throw Failure("is a directory: " + Path, 1);
  const std::string first = FirstLine(Path);
  // Delimiter: as asked, else the first of , ; tab found in the first line,
  // else blanks.
  char d = ' ';
  // "space" and any unmatched value keep the blank delimiter. Auto-detection tries the comma
  // first, so a first line "a;b,c" picks the comma.
  if (Delim == "," || Delim == ";")
    d = Delim[0];
  else if (Delim == "tab")
    d = '\t';
  else if (Delim.empty())
    for (const char c : {',', ';', '\t'})
      if (first.find(c) != std::string::npos) {
        d = c;
        break;
      }
  // The detected delimiter is turned into the library's CSV delimiter setting.
  const TCSVDelimiters csv = d == ',' ? csvComma : d == ';' ? csvSemicolon : d == '\t' ? csvTab : csvSpace;
  // A header line is one with a field that is not a number.
  bool header = false;
  // One non-numeric field makes the first line a header: "x,y" counts as a header, "1,2" does not.
  for (const auto f : Split(first, d)) header = header || !IsNumber(f);
  TDataTable t;
  const int32_t rc = t.ImportFromCSV(Path, csv, header, false);
  if (rc != dtiOK) {
    // The message is chosen by -rc; empty entries and codes outside -1 ... -10 fall back to "not a
    // table".
    static const char* const why[] = {"",
                                      "cannot read the file",
                                      "no data in the file",
                                      "",
                                      "",
                                      "bad row attribute",
                                      "",
                                      "",
                                      "a column name is missing or its quotes are not closed",
                                      "the table is too large",
                                      "the lines hold different numbers of fields"};
    const char* w = rc < 0 && rc >= -10 && *why[-rc] ? why[-rc] : "not a table";
    throw Failure(Path + ": " + w, 1);
  }
  const int32_t nc = t.NrOfColumns(), nr = t.NrOfRows();
  std::vector<int32_t> cols;
  Names.clear();
  std::vector<std::string> specs = Specs;
  // With no Specs, every column from 1 to nc is selected in order.
  for (int32_t c = 1; Specs.empty() && c <= nc; ++c) specs.push_back(IntToStr(c));
  for (const auto& s : specs) {
    int32_t c = 0;
    // An all-digit spec is always a column index, so a column whose name is all digits cannot be
    // selected by name. Other specs are matched against the header names first, so a column
    // actually named "last" wins over the keyword "last", which otherwise means column nc.
    bool digits = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
      if (!TryStrToInt(s, c) || c < 1 || c > nc)
        throw Failure("column " + s + " out of range: " + Path + " has " + IntToStr(nc) + " columns", 2);
    } else {
      for (int32_t k = 1; k <= nc && c == 0; ++k)
        if (t.ColName(k).str() == s) c = k;
      if (c == 0 && s == "last") c = nc;
      if (c == 0) throw Failure("no column named '" + s + "' in " + Path, 2);
    }
    cols.push_back(c);
    // Without a header, or for an unnamed column, the name becomes "column N".
    const std::string name = header ? t.ColName(c).str() : "";
    Names.push_back(name.empty() ? "column " + IntToStr(c) : name);
  }
  std::vector<std::vector<double>> out(cols.size());
  for (int32_t r = 1; r <= nr; ++r) {
    bool empty = false;
    for (size_t k = 0; k < cols.size(); ++k) {
      // Of the two low state bits, 1 (text in a numeric cell) fails the load and 2 (empty cell)
      // drops the row.
      const uint8_t st = t.CellState(cols[k], r) & 3;
      if (st == 1) throw Failure(Path + ": not a number in row " + IntToStr(r) + ", column '" + Names[k] + "'", 1);
      empty = empty || st == 2;
    }
    // Dropping the whole row keeps all output vectors the same length and aligned by row.
    if (empty) continue;
    for (size_t k = 0; k < cols.size(); ++k) out[k].push_back(t.GetElem(cols[k], r));
  }
  return out;
}

// An empty path means no plot was asked for. A failed write throws code 1 together with
// Plot::Save's reason.
void SaveSvg(const Plot& p, const std::string& path) {
  if (path.empty()) return;
  std::string err;
  if (!p.Save(path, err)) throw Failure("cannot write " + path + ": " + err, 1);
}

// Too few values is a data error (code 1), not a usage error.
void Need(size_t n, size_t min, const std::string& what) {
  if (n < min)
    throw Failure("too few values for " + what + ": " + IntToStr(static_cast<int64_t>(n)) + " (at least " +
                      IntToStr(static_cast<int64_t>(min)) + ")",
                  1);
}

// Zero, negative values and non-integers are rejected with code 2.
int32_t PositiveInt(const std::string& s, const char* what) {
  int32_t v = 0;
  if (!TryStrToInt(s, v) || v < 1) throw Failure(std::string(what) + " is not a positive integer: " + s, 2);
  return v;
}

namespace {

const char* const kFitHelp =
    "usage: zelnum fit KIND FILE [-x COL] [-y COL] [-d DELIM] [--svg FILE] [--json]\n"
    "  Least-squares fit of y on x; KIND is one of\n"
    "    lin       y = k x + d\n"
    "    parabola  y = k0 + k1 x + k2 x^2\n"
    "    circle    (x - dx)^2 + (y - dy)^2 = r^2\n"
    "    gauss     y = k0 exp(-(x - k1)^2 / (2 k2^2))   (y > 0)\n"
    "    exp       y = k0 exp(k1 x)                      (y > 0)\n"
    "    log       y = k0 + k1 ln x                      (x > 0)\n"
    "    power     y = k0 x^k1                           (x, y > 0)\n"
    "  Prints the coefficients, R^2 and the analysis of variance of the\n"
    "  regression; the plot shows the data and the fitted curve.\n"
    "  Columns default to 1 (x) and 2 (y).\n";

// The golay range 5 ... 25 stated here is the same range Signal enforces.
const char* const kSmoothHelp =
    "usage: zelnum smooth median|mean|golay W FILE [-y COL] [-d DELIM] [--svg FILE] [--json]\n"
    "  Moving median, moving average or Savitzky-Golay (quadratic) smoothing\n"
    "  with an odd window of W values (golay: 5 ... 25). The ends repeat the\n"
    "  nearest full window. Column defaults to the last one.\n";

const char* const kFilterHelp =
    "usage: zelnum filter lowpass|highpass F FILE [-y COL] [--kernel L] [-d DELIM] [--svg FILE] [--json]\n"
    "  Windowed-sinc filter (Blackman window, L taps, default 31) with the\n"
    "  cut-off F in cycles per sample (0 < F <= 0.5). Column defaults to the\n"
    "  last one.\n";

// A fit of one of the two-parameter or three-parameter models: fitted
// curve and number of regressors for the analysis of variance.
struct FitResult {
  // Name and value pairs, printed in this order in both text and JSON output.
  std::vector<std::pair<std::string, double>> coef;
  double r2 = NAN;
  // The number of regressors passed to CalcAnovaReg: 2 for parabola and gauss, 1 for the other
  // models that set f.
  int vars = 1;
  // The fitted curve. It stays empty for circle, which skips R^2, the ANOVA and p, and makes the
  // plot draw a parametric circle.
  std::function<double(double)> f;
};

int Fit(const std::string& kind, const Options& o) {
  // positional[0] is KIND and positional[1] is FILE. KIND is checked before the file is read, so
  // an unknown fit fails with code 2.
  if (o.positional.size() != 2) throw Failure("fit needs KIND and FILE (zelnum fit --help)", 2);
  const std::string& path = o.positional[1];
  static const char* const kinds[] = {"lin", "parabola", "circle", "gauss", "exp", "log", "power"};
  if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds))
    throw Failure("unknown fit: " + kind + " (zelnum fit --help)", 2);
  std::vector<std::string> names;
  const auto cols = LoadColumns(path, o.delim, {o.x.empty() ? "1" : o.x, o.y.empty() ? "2" : o.y}, names);
  const auto &x = cols[0], &y = cols[1];
  // Two-parameter models need 2 points; parabola, circle and gauss need 3.
  Need(x.size(), kind == "lin" || kind == "exp" || kind == "log" || kind == "power" ? 2 : 3, "fit " + kind);
  TCurveFit cf;
  for (size_t i = 0; i < x.size(); ++i) cf.EnterStatValue(x[i], y[i]);
  FitResult r;
  double a = 0, b = 0, c = 0;
  if (kind == "lin") {
    cf.CalcLinFit(a, b, r.r2);
    r.coef = {{"k", a}, {"d", b}};
    r.f = [=](double t) { return a * t + b; };
  } else if (kind == "parabola") {
    cf.CalcParabolFit(a, b, c, r.r2);
    r.coef = {{"k0", a}, {"k1", b}, {"k2", c}};
    r.vars = 2;
    r.f = [=](double t) { return a + (b + c * t) * t; };
  } else if (kind == "circle") {
    cf.CalcCircleFit(a, b, c);
    r.coef = {{"r", a}, {"dx", b}, {"dy", c}};
  } else if (kind == "gauss") {
    cf.CalcGaussFit(a, b, c, r.r2);
    r.coef = {{"k0", a}, {"k1", b}, {"k2", c}};
    r.vars = 2;
    r.f = [=](double t) { return a * std::exp(-(t - b) * (t - b) / (2 * c * c)); };
  } else {
    if (kind == "exp")
      cf.CalcExponentialFit(a, b, r.r2);
    else if (kind == "log")
      cf.CalcLogFit(a, b, r.r2);
    else
      cf.CalcPowerFit(a, b, r.r2);
    r.coef = {{"k0", a}, {"k1", b}};
    if (kind == "exp")
      r.f = [=](double t) { return a * std::exp(b * t); };
    else if (kind == "log")
      r.f = [=](double t) { return a + b * std::log(t); };
    else
      r.f = [=](double t) { return a * std::pow(t, b); };
  }
  // Analysis of variance on the pairs (observed, fitted).
  int32_t dfreg = 0, dfres = 0, dftot = 0;
  double sse = 0, ssr = 0, sst = 0, mse = 0, msr = 0, F = 0;
  if (r.f) {
    TCurveFit an;
    // The analysis is fed the pairs (observed y, f(x)) rather than (x, y), so one regression ANOVA
    // serves linear and nonlinear models alike.
    for (size_t i = 0; i < x.size(); ++i) an.EnterStatValue(y[i], r.f(x[i]));
    an.CalcAnovaReg(r.vars, true, dfreg, dfres, dftot, sse, ssr, sst, mse, msr, F);
  }
  // p is the upper tail, 1 minus the F integral. It is NaN for circle or when no residual degree
  // of freedom is left.
  const double p = r.f && dfres > 0 ? 1.0 - FDistriIntegral(F, dfreg, dfres) : NAN;
  // The plot first: a plot that cannot be written fails the command before
  // any result is printed.
  if (!o.svg.empty()) {
    Plot pl("fit " + kind, names[0], names[1]);
    pl.Add({Series::Points, x, y, "data", {}});
    Series curve{Series::Line, {}, {}, "fit", {}};
    // The curve has 201 samples from the smallest to the largest entered x; for x in 0 ... 10 the
    // step is 0.05. For circle the samples run over angles 0 ... 2π, so the first and last
    // coincide and the outline closes.
    const double lo = cf.MinX(), hi = cf.MaxX();
    for (int i = 0; i <= 200; ++i) {
      if (r.f) {
        const double t = lo + (hi - lo) * i / 200;
        curve.x.push_back(t), curve.y.push_back(r.f(t));
      } else {
        const double phi = 2 * M_PI * i / 200;
        curve.x.push_back(b + a * std::cos(phi)), curve.y.push_back(c + a * std::sin(phi));
      }
    }
    pl.Add(curve);
    SaveSvg(pl, o.svg);
  }
  if (o.json) {
    std::string s =
        "{\"fit\":" + JStr(kind) + ",\"n\":" + IntToStr(static_cast<int64_t>(x.size())) + ",\"coefficients\":{";
    for (size_t i = 0; i < r.coef.size(); ++i) {
      if (i) s += ',';
      s += JStr(r.coef[i].first) + ":" + JNum(r.coef[i].second);
    }
    s += "}";
    if (r.f)
      s += ",\"r2\":" + JNum(r.r2) + ",\"anova\":{\"df_reg\":" + IntToStr(dfreg) + ",\"df_res\":" + IntToStr(dfres) +
           ",\"ss_reg\":" + JNum(ssr) + ",\"ss_res\":" + JNum(sse) + ",\"ss_total\":" + JNum(sst) +
           ",\"F\":" + JNum(F) + ",\"p\":" + JNum(p) + "}";
    // The closing brace is added here so that the optional r2 and anova members can be appended
    // before it.
    std::printf("%s}\n", s.c_str());
  } else {
    std::printf("fit        %s of %s on %s, %zu points\n", kind.c_str(), names[1].c_str(), names[0].c_str(), x.size());
    for (const auto& [n, v] : r.coef) std::printf("%-10s %s\n", n.c_str(), Num(v).c_str());
    if (r.f) {
      std::printf("R^2        %s\n\n", Num(r.r2).c_str());
      std::printf("%-11s %6s %24s %24s\n", "", "df", "sum of squares", "mean square");
      std::printf("%-11s %6d %24s %24s\n", "regression", dfreg, Num(ssr).c_str(), Num(msr).c_str());
      std::printf("%-11s %6d %24s %24s\n", "residual", dfres, Num(sse).c_str(), Num(mse).c_str());
      std::printf("%-11s %6d %24s\n", "total", dftot, Num(sst).c_str());
      std::printf("F          %s (p = %s)\n", Num(F).c_str(), Num(p).c_str());
    }
  }
  return 0;
}

// Smoothing and filtering: one column in, one column out, both printed
// side by side and drawn over the row number.
int Signal(const std::string& cmd, const Options& o) {
  // positional[0] is KIND, positional[1] is W or F, and positional[2] is FILE.
  if (o.positional.size() != 3)
    throw Failure(cmd + " needs KIND, " + (cmd == "smooth" ? "W" : "F") + " and FILE (zelnum " + cmd + " --help)", 2);
  const std::string& kind = o.positional[0];
  const std::string& path = o.positional[2];
  if (cmd == "smooth" ? kind != "median" && kind != "mean" && kind != "golay" : kind != "lowpass" && kind != "highpass")
    throw Failure("unknown " + cmd + ": " + kind + " (zelnum " + cmd + " --help)", 2);
  int32_t w = 0;
  double fc = 0;
  if (cmd == "smooth") {
    w = PositiveInt(o.positional[1], "window length");
    // The window must be odd: at least 3, and for golay 5 ... 25. So 4 fails, and so does golay
    // with 3.
    if (w % 2 == 0 || w < (kind == "golay" ? 5 : 3) || (kind == "golay" && w > 25))
      throw Failure("window length must be odd and within " + std::string(kind == "golay" ? "5 ... 25" : ">= 3") +
                        ": " + o.positional[1],
                    2);
  } else if (!TryStrToFloat(o.positional[1], fc) || !(fc > 0 && fc <= 0.5))
    throw Failure("cut-off frequency outside (0, 0.5]: " + o.positional[1], 2);
  std::vector<std::string> names;
  // Without -y the last column is used.
  const auto cols = LoadColumns(path, o.delim, {o.y.empty() ? "last" : o.y}, names);
  const auto& y = cols[0];
  const size_t n = y.size();
  // One value more than the window or kernel length is needed; with the default kernel of 31 taps,
  // a filter needs 32 values.
  Need(n, cmd == "smooth" ? static_cast<size_t>(w) + 1 : static_cast<size_t>(o.kernel) + 1, cmd + " " + kind);
  TVector src, dst;
  // TVector is indexed from 1, hence the i + 1 in the loops that fill and read it.
  src.Resize(static_cast<int32_t>(n));
  dst.Resize(static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) src.SetVal(static_cast<int32_t>(i + 1), y[i]);
  const int32_t last = static_cast<int32_t>(n);
  if (kind == "median")
    MovingMedianSmooth(&src, 1, last, &dst, w);
  else if (kind == "mean")
    MovingAverageSmooth(&src, 1, last, &dst, w);
  else if (kind == "golay")
    PolynomialSmooth(&src, 1, last, &dst, w);
  else {
    TVector kernel;
    if (kind == "lowpass")
      CalcSincLPKernel(o.kernel, fc, 2, kernel);
    else
      CalcSincHPKernel(o.kernel, fc, 2, kernel);
    MovingKernelFilter(&src, 1, last, &dst, &kernel);
  }
  std::vector<double> out(n), row(n);
  // Row numbers start at 1, matching the text output and the plot's x axis.
  for (size_t i = 0; i < n; ++i) out[i] = dst.GetVal(static_cast<int32_t>(i + 1)), row[i] = static_cast<double>(i + 1);
  if (!o.svg.empty()) {
    Plot pl(cmd + " " + kind + " " + o.positional[1], "row", names[0]);
    pl.Add({Series::Line, row, y, names[0], {}});
    pl.Add({Series::Line, row, out, cmd + " " + kind, {}});
    SaveSvg(pl, o.svg);
  }
  if (o.json)
    std::printf("{\"%s\":%s,\"column\":%s,\"input\":%s,\"output\":%s}\n", cmd.c_str(), JStr(kind).c_str(),
                JStr(names[0]).c_str(), JArr(y).c_str(), JArr(out).c_str());
  else {
    std::printf("%6s %24s %24s\n", "row", names[0].c_str(), (cmd + " " + kind).c_str());
    for (size_t i = 0; i < n; ++i) std::printf("%6zu %24s %24s\n", i + 1, Num(y[i]).c_str(), Num(out[i]).c_str());
  }
  return 0;
}

}  // namespace

int RunTableCommand(const std::string& Cmd, const std::vector<std::string>& Args) {
  // Options are parsed before help is checked, so a bad option fails even when --help is given.
  const Options o = ParseOptions(Args);
  if (o.help) {
    // Any Cmd other than the first five gets the cluster help.
    std::fputs(Cmd == "fit"        ? kFitHelp
               : Cmd == "smooth"   ? kSmoothHelp
               : Cmd == "filter"   ? kFilterHelp
               : Cmd == "spectrum" ? kSpectrumHelp
               : Cmd == "pca"      ? kPcaHelp
                                   : kClusterHelp,
               stdout);
    return 0;
  }
  if (Cmd == "spectrum") return Spectrum(o);
  if (Cmd == "pca") return Pca(o);
  if (Cmd == "cluster") return Cluster(o);
  if (Cmd == "fit") {
    // Checked here because Fit is handed positional[0] before its own argument check runs.
    if (o.positional.empty()) throw Failure("fit needs KIND and FILE (zelnum fit --help)", 2);
    return Fit(o.positional[0], o);
  }
  // Every remaining Cmd goes to Signal, which validates the kind as a filter unless Cmd is
  // "smooth".
  return Signal(Cmd, o);
}

}  // namespace zelnum
