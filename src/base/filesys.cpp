// The header of the ASC exchange text (docs/FORMATS.md, "ASC exchange text").

#include "zelnumkit/base/filesys.h"

#include <array>

#include "zelnumkit/platform/numtext.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_filesys {

namespace {

// The line starting at Pos without its LF (and a CR before it); Pos moves
// past the LF. False when Pos is at the end.
bool NextLine(std::string_view Text, size_t& Pos, std::string_view& Line) {
  if (Pos >= Text.size()) return false;
  const size_t nl = Text.find('\n', Pos);
  const size_t end = nl == std::string_view::npos ? Text.size() : nl;
  Line = Text.substr(Pos, end - Pos);
  if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
  Pos = nl == std::string_view::npos ? Text.size() : nl + 1;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The leading count of a header line: decimal digits after optional
// blanks, ended by the end of the line, a blank, a tab or ";".
bool LeadingCount(std::string_view Line, int32_t& N) {
  size_t i = 0;
  while (i < Line.size() && IsBlank(Line[i])) ++i;
  size_t j = i;
  while (j < Line.size() && Line[j] >= '0' && Line[j] <= '9') ++j;
  if (j == i || (j < Line.size() && !IsBlank(Line[j]) && Line[j] != ';')) return false;
  int32_t n = 0;
  if (!Zel_platform::TryStrToInt(Line.substr(i, j - i), n) || n < 0) return false;
  N = n;
  return true;
}

bool EqualNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// Three words TRUE or FALSE at the start of line 4, up to a tab, ";" or
// the end of the line.
bool ReadFlags(std::string_view Line, std::array<bool, 3>& Flags) {
  const size_t stop = Line.find_first_of("\t;");
  std::string_view head = Line.substr(0, stop);
  size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    while (i < head.size() && head[i] == ' ') ++i;
    size_t j = i;
    while (j < head.size() && head[j] != ' ') ++j;
    const std::string_view word = head.substr(i, j - i);
    if (EqualNoCase(word, "TRUE"))
      Flags[static_cast<size_t>(k)] = true;
    else if (EqualNoCase(word, "FALSE"))
      Flags[static_cast<size_t>(k)] = false;
    else
      return false;
    i = j;
  }
  while (i < head.size() && head[i] == ' ') ++i;
  return i == head.size();
}

}  // namespace

int32_t ReadHeaderOfASC(std::string_view Text, size_t& Pos, std::string& Comment, int32_t& NrOfColumns,
                        int32_t& NrOfRows, bool& RowAttributes, bool& ColumnNames, bool& RowNames, bool& Unsupported) {
  size_t p = Pos;
  std::string_view lines[4];
  for (auto& l : lines)
    if (!NextLine(Text, p, l)) return ascIncomplete;
  int32_t nc = 0, nr = 0;
  if (!LeadingCount(lines[1], nc)) return ascBadColumnCount;
  if (!LeadingCount(lines[2], nr)) return ascBadRowCount;
  std::array<bool, 3> flags = {false, false, false};
  const bool supported = ReadFlags(lines[3], flags);
  if (!supported) flags = {false, false, false};
  Comment.assign(lines[0]);
  NrOfColumns = nc;
  NrOfRows = nr;
  RowAttributes = flags[0];
  ColumnNames = flags[1];
  RowNames = flags[2];
  Unsupported = !supported;
  Pos = p;
  return ascOK;
}

int32_t ReadHeaderOfASC(const std::string& FName, std::string& Comment, int32_t& NrOfColumns, int32_t& NrOfRows,
                        bool& RowAttributes, bool& ColumnNames, bool& RowNames, bool& Unsupported) {
  Zel_platform::TTextReader in;
  if (!in.Open(FName)) return ascCannotOpen;
  std::string text, line;
  for (int k = 0; k < 4; ++k) {
    if (!in.ReadLine(line)) return ascIncomplete;
    text.append(line).push_back('\n');
  }
  size_t pos = 0;
  return ReadHeaderOfASC(text, pos, Comment, NrOfColumns, NrOfRows, RowAttributes, ColumnNames, RowNames, Unsupported);
}

}  // namespace Zel_filesys
