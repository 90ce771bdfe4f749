// Small SVG plots for zelnum: one frame with axes, ticks chosen by the
// library's nice-number rule (CalcScalePars), and any number of series
// drawn as lines, points or bars. Text is escaped for XML; non-finite
// values are left out (a line is broken where one occurs).
#pragma once

#include <string>
#include <vector>

namespace zelnum {

/// One data series. Kind decides how it is drawn; Group (optional, one
/// entry per point) picks the colour of each point for Points series.
struct Series {
  enum Kind { Line, Points, Bars };
  Kind kind = Line;
  std::vector<double> x, y;
  std::string label;
  std::vector<int> group;
};

/// A plot of several series in one frame.
class Plot {
public:
  /// An empty plot with a title and axis labels.
  Plot(std::string Title, std::string XLabel, std::string YLabel);
  /// Adds a series (empty series are kept out of the axis ranges).
  void Add(Series s);
  /// Draws y on a base-10 logarithmic axis; values <= 0 are left out.
  void SetLogY(bool On) { FLogY = On; }
  /// The complete SVG document.
  std::string Svg() const;
  /// Writes Svg() to Path, replacing the file only on success. False, with
  /// the reason in Error, when the file cannot be written.
  bool Save(const std::string& Path, std::string& Error) const;

private:
  std::string FTitle, FXLabel, FYLabel;
  std::vector<Series> FSeries;
  bool FLogY = false;
};

/// The tick values of an axis spanning [lo, hi] (about five intervals,
/// steps of 1, 2 or 5 times a power of ten), each rounded to its step.
std::vector<double> AxisTicks(double lo, double hi);
/// A tick label with as many decimals as the step needs ("0.25", "-10").
std::string TickLabel(double v, double step);
/// Text with &, <, >, " and ' replaced by XML entities, and control
/// characters other than tab and newline dropped and bytes that do not form
/// UTF-8 replaced by "?".
std::string XmlEscape(const std::string& s);

}  // namespace zelnum
