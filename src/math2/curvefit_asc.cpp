// TCurveFit: the ASC exchange text (docs/FORMATS.md, "Curve fit ASC").

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "internal/errors.h"
#include "internal/io/atomic_save.h"
#include "internal/io/read_file.h"
#include "zelnumkit/base/filesys.h"
#include "zelnumkit/base/stringl.h"
#include "zelnumkit/math2/curvefit.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_math2 {

namespace {

// Writes the text in pieces of about 64 KiB.
constexpr size_t kChunk = 1 << 16;

bool IsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A cursor over the data part of the text. Numbers are read as a reader of
// text files reads them: blanks, tabs and line ends before a number are
// skipped, and the number runs up to the next blank, tab or line end.
struct TAscCursor {
  std::string_view Text;
  size_t Pos = 0;

  std::string_view Token() noexcept {
    while (Pos < Text.size() && IsSpace(Text[Pos])) ++Pos;
    const size_t start = Pos;
    while (Pos < Text.size() && !IsSpace(Text[Pos])) ++Pos;
    return Text.substr(start, Pos - start);
  }
  bool Number(double& v) noexcept {
    const std::string_view t = Token();
    return !t.empty() && Zel_platform::TryStrToFloat(t, v);
  }
  // A quoted or bare name: characters go to ParseQuotedName until it
  // reports a complete name or the text ends.
  void Name() {
    std::string name;
    Zel_stringl::TQuotedStrState state = Zel_stringl::qsIdle;
    while (Pos < Text.size())
      if (Zel_stringl::ParseQuotedName(Text[Pos++], '"', name, state)) return;
  }
  // The rest of the line, with its line end.
  void SkipLine() noexcept {
    const size_t nl = Text.find('\n', Pos);
    Pos = nl == std::string_view::npos ? Text.size() : nl + 1;
  }
};

}  // namespace

std::string TCurveFit::ExportAsASC(const std::string& FName, const std::string& Comment, int32_t Precision) const {
  Zel_internal::io::AtomicFile f;
  if (!f.Open(FName)) return f.Error();
  std::string b;
  b.reserve(kChunk + 256);
  b = Comment.empty() ? "Exported by ZEL TCurveFit component: " + FName : Comment;
  std::replace(b.begin(), b.end(), '\n', ' ');
  b.append("\n2\t;nr. of columns\n");
  b.append(Zel_platform::IntToStr(FNumData)).append("\t;nr. of rows\n");
  b.append("FALSE TRUE FALSE\t;row attributes, column names, row names\n");
  b.append("x   y\n");
  const double* x = XData();
  const double* y = YData();
  const auto write = [&f](std::string& text) {
    if (!f.Write(text)) throw Zel_platform::EInOutError("TCurveFit.ExportAsASC: cannot write file: " + f.Error());
    text.clear();
  };
  for (int32_t i = 0; i < FNumData; ++i) {
    b.append(Zel_stringl::strff(x[i], 1, Precision)).push_back('\t');
    b.append(Zel_stringl::strff(y[i], 1, Precision)).push_back('\n');
    if (b.size() >= kChunk) write(b);
  }
  write(b);
  if (!f.Commit()) throw Zel_platform::EInOutError("TCurveFit.ExportAsASC: cannot write file: " + f.Error());
  return {};
}

// The whole file is parsed before anything changes: the pairs grow with the
// data actually read (the row count of the header is not trusted for an
// allocation), and a failure leaves the object as it was.
int32_t TCurveFit::ImportASC(const std::string& FName) {
  InvalidateCaches();
  std::string text;
  if (!Zel_internal::io::ReadWholeFile(FName, text)) return Zel_filesys::ascCannotOpen;
  TAscCursor cur{text, 0};
  std::string comment;
  int32_t nc = 0, nr = 0;
  bool rowAtts = false, colNames = false, rowNames = false, unsupported = false;
  const int32_t code =
      Zel_filesys::ReadHeaderOfASC(text, cur.Pos, comment, nc, nr, rowAtts, colNames, rowNames, unsupported);
  if (code != Zel_filesys::ascOK) return code;
  if (unsupported) return cfaUnsupportedHeader;
  if (nc != 2)
    throw EZELMath2Error("TCurveFit.ImportASC: number of columns must be 2 (is actually " + Zel_platform::IntToStr(nc) +
                         ").");
  std::vector<double> xs, ys;
  const auto rows = static_cast<size_t>(nr);
  int32_t result = cfaOK;
  Zel_internal::GuardAlloc<EZELMath2Error>([this] { return MemoryMessage(); },
                                           [&] {
                                             // Every pair takes at least two characters and a separator.
                                             const size_t likely = std::min(rows, (text.size() - cur.Pos) / 3 + 1);
                                             xs.reserve(likely);
                                             ys.reserve(likely);
                                             if (colNames) {
                                               cur.Name();
                                               cur.Name();
                                             }
                                             for (size_t r = 0; r < rows; ++r) {
                                               double v = 0, x = 0, y = 0;
                                               if (rowAtts && !cur.Number(v)) {
                                                 result = cfaBadRowAttribute;
                                                 return;
                                               }
                                               if (rowNames) cur.Name();
                                               if (!cur.Number(x) || !cur.Number(y)) {
                                                 result = cfaBadValue;
                                                 return;
                                               }
                                               cur.SkipLine();
                                               xs.push_back(x);
                                               ys.push_back(y);
                                             }
                                           });
  if (result == cfaOK) AdoptPairs(xs, ys);
  return result;
}

}  // namespace Zel_math2
