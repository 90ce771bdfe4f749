// zelnum: numbers from the command line.
//
//   zelnum stats FILE              descriptive statistics of a column of numbers
//   zelnum dist t|chi2 X DF        density, lower and upper tail at X
//   zelnum dist f X DF1 DF2
//   zelnum quantile t|chi2 P DF    the X with lower tail P
//   zelnum quantile f P DF1 DF2
//   zelnum hex X                   the IEEE image of X as 16 hex digits
//   zelnum fit KIND FILE [opts]    least-squares fit of y on x (table, ANOVA)
//   zelnum smooth KIND W FILE      moving median / mean / Savitzky-Golay
//   zelnum filter lowpass|highpass F FILE   windowed-sinc filter
//   zelnum spectrum FILE           power spectrum by the FFT
//   zelnum pca FILE                principal components
//   zelnum cluster kmeans K FILE   k-means clustering of the rows
//
// Options of fit, smooth and filter: -x COL, -y COL (name or 1-based
// number), -d , ; tab space (delimiter; guessed from the first line
// otherwise), --svg FILE (plot), --json (machine-readable results).
//
// FILE holds one number per line (lines without a digit are skipped).
// Exit code 0 on success, 1 when FILE cannot be read or gives no result, 2
// for arguments outside their domain (each with one line on stderr).

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "plot.h"
#include "table.h"
#include "zelnumkit/zelnumkit.h"

namespace {

using namespace zel;

int Usage(std::FILE* to = stderr) {
  std::fputs(
      "usage: zelnum stats FILE\n"
      "       zelnum dist t|chi2 X DF | dist f X DF1 DF2\n"
      "       zelnum quantile t|chi2 P DF | quantile f P DF1 DF2\n"
      "       zelnum hex X\n"
      "       zelnum fit lin|parabola|circle|gauss|exp|log|power FILE [-x COL] [-y COL]\n"
      "       zelnum smooth median|mean|golay W FILE [-y COL]\n"
      "       zelnum filter lowpass|highpass F FILE [-y COL] [--kernel L]\n"
      "       zelnum spectrum FILE [-y COL] [--window NAME]\n"
      "       zelnum pca FILE [--cols A,B,...] [--cov]\n"
      "       zelnum cluster kmeans K FILE [--cols A,B,...] [--seed S]\n"
      "       options: -d DELIM, --svg FILE, --json; zelnum SUB --help for more\n",
      to);
  return 2;
}

// A number argument; NaN only where AllowNaN (the IEEE image of NaN).
bool Number(const char* text, double& x, bool AllowNaN = false) {
  if (TryStrToFloat(text, x) && (AllowNaN || !std::isnan(x))) return true;
  std::fprintf(stderr, "zelnum: not a number: %s\n", text);
  return false;
}

bool Probability(const char* text, double& p) {
  if (!Number(text, p)) return false;
  if (p >= 0 && p <= 1) return true;
  std::fprintf(stderr, "zelnum: probability outside [0, 1]: %s\n", text);
  return false;
}

// Prints the results, one per line after its label (if any). A result the
// library could not give for arguments that passed the checks above is
// reported, never printed as "nan".
int Print(std::initializer_list<std::pair<const char*, double>> results) {
  for (const auto& r : results)
    if (std::isnan(r.second)) {
      std::fputs("zelnum: no result for these arguments\n", stderr);
      return 1;
    }
  for (const auto& r : results) std::printf("%s%s\n", r.first, FloatToStr(r.second).c_str());
  return 0;
}

// The file must exist, not be a directory and be readable; each failure
// gets its own message.
bool Readable(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (st.type() == std::filesystem::file_type::not_found) {
    std::fprintf(stderr, "zelnum: no such file: %s\n", path.c_str());
    return false;
  }
  if (st.type() == std::filesystem::file_type::directory) {
    std::fprintf(stderr, "zelnum: is a directory: %s\n", path.c_str());
    return false;
  }
  errno = 0;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  if (errno == EACCES)
    std::fprintf(stderr, "zelnum: cannot read %s: permission denied\n", path.c_str());
  else
    std::fprintf(stderr, "zelnum: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

bool Count(const char* text, int32_t& n) {
  if (TryStrToInt(text, n) && n > 0) return true;
  std::fprintf(stderr, "zelnum: not a positive integer: %s\n", text);
  return false;
}

std::string Num(double x) { return FloatToStr(x); }

int Stats(const std::string& path) {
  if (!Readable(path)) return 1;
  TVector v;
  if (!v.LoadFromFile(path, true, true) || v.IsEmpty()) {
    std::fprintf(stderr, "zelnum: no numbers read from %s\n", path.c_str());
    return 1;
  }
  double mean = 0, var = 0, lo = 0, hi = 0, q1 = 0, q2 = 0, q3 = 0, skew = 0, kurt = 0;
  int32_t loIx = 0, hiIx = 0;
  v.MeanVar(0, 0, mean, var);
  v.MinMax(0, 0, lo, hi, loIx, hiIx);
  v.Quartiles(0, 0, q1, q2, q3);
  v.SkewKurtSample(0, 0, skew, kurt);
  std::printf("n          %d\n", v.NrOfElem());
  std::printf("mean       %s\n", Num(mean).c_str());
  std::printf("std dev    %s\n", Num(std::sqrt(var)).c_str());
  std::printf("minimum    %s (line %d)\n", Num(lo).c_str(), loIx);
  std::printf("maximum    %s (line %d)\n", Num(hi).c_str(), hiIx);
  std::printf("quartiles  %s %s %s\n", Num(q1).c_str(), Num(q2).c_str(), Num(q3).c_str());
  std::printf("skewness   %s\n", Num(skew).c_str());
  std::printf("kurtosis   %s (excess)\n", Num(kurt).c_str());
  std::printf("crc        %s\n", v.CRCofData().c_str());
  return 0;
}

int Dist(const std::vector<std::string>& a) {
  double x = 0;
  int32_t d1 = 0, d2 = 0;
  if (a.size() == 3 && (a[0] == "t" || a[0] == "chi2")) {
    if (!Number(a[1].c_str(), x) || !Count(a[2].c_str(), d1)) return 2;
    const bool t = a[0] == "t";
    const double dens = t ? tDistriDensity(x, d1) : Chi2DistriDensity(x, d1);
    const double lower = t ? tDistriIntegral(x, d1) : chi2DistriIntegral(x, d1);
    // The upper tail from the lower tail of the mirrored argument keeps its
    // digits where 1 - lower would cancel.
    const double upper = t ? tDistriIntegral(-x, d1) : 1.0 - lower;
    return Print({{"density ", dens}, {"lower   ", lower}, {"upper   ", upper}});
  }
  if (a.size() == 4 && a[0] == "f") {
    if (!Number(a[1].c_str(), x) || !Count(a[2].c_str(), d1) || !Count(a[3].c_str(), d2)) return 2;
    const double lower = FDistriIntegral(x, d1, d2);
    return Print({{"density ", FDistriDensity(x, d1, d2)}, {"lower   ", lower}, {"upper   ", 1.0 - lower}});
  }
  return Usage();
}

int Quantile(const std::vector<std::string>& a) {
  double p = 0;
  int32_t d1 = 0, d2 = 0;
  if (a.size() == 3 && (a[0] == "t" || a[0] == "chi2")) {
    if (!Probability(a[1].c_str(), p) || !Count(a[2].c_str(), d1)) return 2;
    return Print({{"", a[0] == "t" ? tDistriQuantile(p, d1) : chi2DistriQuantile(p, d1)}});
  }
  if (a.size() == 4 && a[0] == "f") {
    if (!Probability(a[1].c_str(), p) || !Count(a[2].c_str(), d1) || !Count(a[3].c_str(), d2)) return 2;
    return Print({{"", FDistriQuantile(p, d1, d2)}});
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (cmd == "stats" && args.size() == 1) return Stats(args[0]);
    if (cmd == "dist") return Dist(args);
    if (cmd == "quantile") return Quantile(args);
    if (cmd == "fit" || cmd == "smooth" || cmd == "filter" || cmd == "spectrum" || cmd == "pca" || cmd == "cluster")
      return zelnum::RunTableCommand(cmd, args);
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
      Usage(stdout);
      return 0;
    }
    if (cmd == "hex" && args.size() == 1) {
      double x = 0;
      if (!Number(args[0].c_str(), x, true)) return 2;
      std::printf("%s\n", FPNumToHex(x).c_str());
      return 0;
    }
  } catch (const zelnum::Failure& e) {
    std::fprintf(stderr, "zelnum: %s\n", e.what());
    return e.Code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelnum: %s\n", e.what());
    return 1;
  }
  return Usage();
}
