#include "plot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "internal/io/atomic_save.h"
#include "zelnumkit/zelnumkit.h"

namespace zelnum {

namespace {

constexpr double kW = 640, kH = 420;                                // canvas
constexpr double kLeft = 70, kRight = 20, kTop = 36, kBottom = 50;  // margins
const char* const kPalette[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

std::string N(double v) { return Zel_platform::FormatF(v, 0, 2); }

const char* Colour(size_t i) { return kPalette[i % (sizeof kPalette / sizeof *kPalette)]; }

// The range [lo, hi] of the finite values of all series (and of the bars'
// base 0); a single value is widened so that the axis has a length.
std::pair<double, double> Range(const std::vector<Series>& ss, bool ofX, bool logY) {
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (const auto& s : ss) {
    for (double v : ofX ? s.x : s.y) {
      if (!ofX && logY) v = v > 0 ? std::log10(v) : NAN;
      if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    }
    if (!ofX && !logY && s.kind == Series::Bars && !s.y.empty()) lo = std::min(lo, 0.0), hi = std::max(hi, 0.0);
  }
  if (lo > hi) return {0, 1};
  // Values near both ends of the double range: keep the span finite.
  if (!std::isfinite(hi - lo)) lo = std::max(lo, -1e307), hi = std::min(hi, 1e307);
  if (lo == hi) {
    const double d = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    return {lo - d, hi + d};
  }
  return {lo, hi};
}

}  // namespace

// Ticks: CalcScalePars(5, lo, hi) gives the first multiple of the 1-2-5 step
// at or above lo; the ticks run on while they stay within hi (a thousandth
// of a step of tolerance). Each tick is k * step, so no rounding error
// accumulates.
std::vector<double> AxisTicks(double lo, double hi) {
  double first = 0, step = 0;
  uint16_t sub = 0;
  Zel_math1::CalcScalePars(5, lo, hi, first, step, sub);
  std::vector<double> t;
  if (!(step > 0) || !std::isfinite(first)) return {lo};
  const double k0 = std::round(first / step);
  for (double k = k0; k * step <= hi + step * 1e-3 && t.size() < 50; ++k) t.push_back(k * step);
  return t;
}

std::string TickLabel(double v, double step) {
  if (std::fabs(v) < step * 1e-6) v = 0;
  const double mag = std::max(std::fabs(v), step);
  if (mag >= 1e7 || mag < 1e-4) return Zel_platform::FloatToStr(v);
  const int d = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return Zel_platform::FormatF(v, 0, d);
}

// Unlike the library's XML writer, control characters are dropped rather
// than written as character references: XML 1.0 does not allow those, and
// browsers refuse an SVG file holding one. Bytes that do not form UTF-8
// (say, names from a Latin-1 file) become "?" for the same reason.
std::string XmlEscape(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    if (u >= 0x80) {
      // Length of a well-formed sequence starting here (0: none).
      size_t len = u >= 0xC2 && u <= 0xDF ? 2 : u >= 0xE0 && u <= 0xEF ? 3 : u >= 0xF0 && u <= 0xF4 ? 4 : 0;
      for (size_t k = 1; k < len; ++k)
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) len = 0;
      if (len >= 3) {
        // No overlong forms, surrogates or code points above U+10FFFF.
        const auto v = static_cast<unsigned char>(s[i + 1]);
        if ((u == 0xE0 && v < 0xA0) || (u == 0xED && v >= 0xA0) || (u == 0xF0 && v < 0x90) || (u == 0xF4 && v >= 0x90))
          len = 0;
      }
      if (len == 0)
        r += '?';
      else
        r.append(s, i, len), i += len - 1;
      continue;
    }
    switch (s[i]) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&apos;"; break;
      default:
        if (u >= 0x20 || s[i] == '\t' || s[i] == '\n') r += s[i];
    }
  }
  return r;
}

Plot::Plot(std::string Title, std::string XLabel, std::string YLabel)
    : FTitle(std::move(Title)), FXLabel(std::move(XLabel)), FYLabel(std::move(YLabel)) {}

void Plot::Add(Series s) { FSeries.push_back(std::move(s)); }

std::string Plot::Svg() const {
  const auto [x0, x1] = Range(FSeries, true, false);
  const auto [y0, y1] = Range(FSeries, false, FLogY);
  const double pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
  auto px = [&, x0 = x0, x1 = x1](double x) { return kLeft + (x - x0) / (x1 - x0) * pw; };
  auto py = [&, y0 = y0, y1 = y1](double y) {
    if (FLogY) y = y > 0 ? std::log10(y) : NAN;
    return kTop + ph - (y - y0) / (y1 - y0) * ph;
  };
  std::string o;
  o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(kW) + "\" height=\"" + N(kH) + "\" viewBox=\"0 0 " +
       N(kW) + " " + N(kH) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  o += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  o += "<text x=\"" + N(kW / 2) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">" + XmlEscape(FTitle) +
       "</text>\n";
  // Axes with ticks and grid lines.
  o += "<g stroke=\"#ccc\" stroke-width=\"0.5\">\n";
  std::string labels;
  const auto xt = AxisTicks(x0, x1);
  const double xs = xt.size() > 1 ? xt[1] - xt[0] : 1;
  for (double t : xt) {
    if (t < x0 - 1e-9 * (x1 - x0)) continue;
    o += "<line x1=\"" + N(px(t)) + "\" y1=\"" + N(kTop) + "\" x2=\"" + N(px(t)) + "\" y2=\"" + N(kTop + ph) + "\"/>\n";
    labels += "<text x=\"" + N(px(t)) + "\" y=\"" + N(kTop + ph + 16) + "\" text-anchor=\"middle\">" +
              XmlEscape(TickLabel(t, xs)) + "</text>\n";
  }
  std::vector<double> yt;
  double ys = 1;
  if (FLogY)
    for (double k = std::ceil(y0); k <= y1 + 1e-9; k += std::max(1.0, std::ceil((y1 - y0) / 6))) yt.push_back(k);
  else {
    yt = AxisTicks(y0, y1);
    ys = yt.size() > 1 ? yt[1] - yt[0] : 1;
  }
  for (double t : yt) {
    const double yy = kTop + ph - (t - y0) / (y1 - y0) * ph;
    o += "<line x1=\"" + N(kLeft) + "\" y1=\"" + N(yy) + "\" x2=\"" + N(kLeft + pw) + "\" y2=\"" + N(yy) + "\"/>\n";
    labels += "<text x=\"" + N(kLeft - 6) + "\" y=\"" + N(yy + 4) + "\" text-anchor=\"end\">" +
              XmlEscape(FLogY ? "1e" + Zel_platform::IntToStr(static_cast<int64_t>(t)) : TickLabel(t, ys)) +
              "</text>\n";
  }
  o += "</g>\n<rect x=\"" + N(kLeft) + "\" y=\"" + N(kTop) + "\" width=\"" + N(pw) + "\" height=\"" + N(ph) +
       "\" fill=\"none\" stroke=\"black\"/>\n" + labels;
  o += "<text x=\"" + N(kLeft + pw / 2) + "\" y=\"" + N(kH - 10) + "\" text-anchor=\"middle\">" + XmlEscape(FXLabel) +
       "</text>\n";
  o += "<text transform=\"translate(16 " + N(kTop + ph / 2) + ") rotate(-90)\" text-anchor=\"middle\">" +
       XmlEscape(FYLabel) + "</text>\n";
  // The series, clipped to the frame.
  o += "<clipPath id=\"frame\"><rect x=\"" + N(kLeft) + "\" y=\"" + N(kTop) + "\" width=\"" + N(pw) + "\" height=\"" +
       N(ph) + "\"/></clipPath>\n<g clip-path=\"url(#frame)\">\n";
  for (size_t i = 0; i < FSeries.size(); ++i) {
    const Series& s = FSeries[i];
    const size_t n = std::min(s.x.size(), s.y.size());
    if (s.kind == Series::Line) {
      std::string d;
      bool pen = false;
      for (size_t k = 0; k < n; ++k) {
        const double a = px(s.x[k]), b = py(s.y[k]);
        if (!std::isfinite(a) || !std::isfinite(b)) {
          pen = false;
          continue;
        }
        d += (pen ? " L" : " M") + N(a) + " " + N(b);
        pen = true;
      }
      if (!d.empty())
        o += "<path d=\"" + d.substr(1) + "\" fill=\"none\" stroke=\"" + Colour(i) + "\" stroke-width=\"1.5\"/>\n";
    } else if (s.kind == Series::Points) {
      for (size_t k = 0; k < n; ++k) {
        const double a = px(s.x[k]), b = py(s.y[k]);
        if (!std::isfinite(a) || !std::isfinite(b)) continue;
        const size_t c = k < s.group.size() ? static_cast<size_t>(std::max(0, s.group[k])) : i;
        o += "<circle cx=\"" + N(a) + "\" cy=\"" + N(b) + "\" r=\"3\" fill=\"" + Colour(c) + "\"/>\n";
      }
    } else {
      // Bars centred on x, as wide as the nearest spacing allows.
      double w = pw / std::max<size_t>(n, 1);
      for (size_t k = 1; k < n; ++k) w = std::min(w, std::fabs(px(s.x[k]) - px(s.x[k - 1])));
      const double base = py(FLogY ? std::pow(10.0, y0) : 0.0);
      for (size_t k = 0; k < n; ++k) {
        const double a = px(s.x[k]), b = py(s.y[k]);
        if (!std::isfinite(a) || !std::isfinite(b)) continue;
        o += "<rect x=\"" + N(a - w * 0.45) + "\" y=\"" + N(std::min(b, base)) + "\" width=\"" + N(w * 0.9) +
             "\" height=\"" + N(std::fabs(base - b)) + "\" fill=\"" + Colour(i) + "\"/>\n";
      }
    }
  }
  o += "</g>\n";
  // Legend, top right.
  double ly = kTop + 14;
  for (size_t i = 0; i < FSeries.size(); ++i) {
    if (FSeries[i].label.empty()) continue;
    o += "<rect x=\"" + N(kLeft + pw - 150) + "\" y=\"" + N(ly - 9) + "\" width=\"10\" height=\"10\" fill=\"" +
         Colour(i) + "\"/><text x=\"" + N(kLeft + pw - 135) + "\" y=\"" + N(ly) + "\">" + XmlEscape(FSeries[i].label) +
         "</text>\n";
    ly += 16;
  }
  o += "</svg>\n";
  return o;
}

bool Plot::Save(const std::string& Path, std::string& Error) const {
  const std::string text = Svg();
  return Zel_internal::io::SaveAtomically(
      Path, [&](Zel_internal::io::AtomicFile& f) { return f.Write(text); }, &Error);
}

}  // namespace zelnum
