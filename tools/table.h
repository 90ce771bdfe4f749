// zelnum's data input (CSV and plain number columns through the data
// table's CSV import), its options, and the subcommands working on columns.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "plot.h"

namespace zelnum {

/// A failure to report as one line on stderr, with the exit code to use
/// (1: unusable input, 2: bad arguments).
class Failure : public std::runtime_error {
public:
  /// Message and exit code.
  Failure(const std::string& Message, int ExitCode) : std::runtime_error(Message), Code(ExitCode) {}
  /// The exit code.
  int Code;
};

/// Options shared by the column subcommands.
struct Options {
  std::string x, y;    ///< -x, -y: column name or 1-based number ("" = default)
  std::string svg;     ///< --svg FILE
  std::string delim;   ///< -d: "," ";" "tab" "space" ("" = guess)
  int kernel = 31;     ///< --kernel L (filter)
  std::string window;  ///< --window NAME (spectrum)
  std::string cols;    ///< --cols A,B,... (pca, cluster)
  int32_t seed = 0;    ///< --seed S (cluster)
  bool cov = false;    ///< --cov (pca)
  bool json = false;   ///< --json
  bool help = false;   ///< --help
  std::vector<std::string> positional;
};

/// Splits args into options and positional arguments; throws Failure (2)
/// for an unknown option or one without its value.
Options ParseOptions(const std::vector<std::string>& args);

/// The named columns of the file (each a spec as for -x/-y, or "last" for
/// the last column unless one is named so), values of the
/// rows in which all of them hold a number; rows with an empty cell in one
/// of them are left out. Throws Failure for a file that cannot be read or
/// is no table, a column that does not exist, or a cell that holds text.
/// No Specs means all columns. Names receives the columns' names (or
/// "column N").
std::vector<std::vector<double>> LoadColumns(const std::string& Path, const std::string& Delim,
                                             const std::vector<std::string>& Specs, std::vector<std::string>& Names);

/// The shortest text that reads back as x.
std::string Num(double x);
/// x as a JSON number (null for NaN and infinities).
std::string JNum(double x);
/// s as a JSON string.
std::string JStr(const std::string& s);
/// v as a JSON array of numbers.
std::string JArr(const std::vector<double>& v);
/// Writes the plot to path unless path is empty; Failure (1) when it fails.
void SaveSvg(const Plot& p, const std::string& path);
/// Failure (1) "too few values for WHAT" when n < min.
void Need(size_t n, size_t min, const std::string& what);
/// s as an integer >= 1, else Failure (2) naming what.
int32_t PositiveInt(const std::string& s, const char* what);

/// The subcommands of analyses.cpp and their help texts.
int Spectrum(const Options& o);
int Pca(const Options& o);
int Cluster(const Options& o);
extern const char* const kSpectrumHelp;
extern const char* const kPcaHelp;
extern const char* const kClusterHelp;

/// Runs fit, smooth, filter, spectrum, pca or cluster; returns the exit code.
int RunTableCommand(const std::string& Cmd, const std::vector<std::string>& Args);

}  // namespace zelnum
