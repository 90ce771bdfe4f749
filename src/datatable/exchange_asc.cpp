// TDataTable: the ASC exchange text (docs/FORMATS.md, "Data table ASC"),
// the layout of the curve fit's ASC files with any number of columns.

#include <algorithm>
#include <new>
#include <stdexcept>

#include "datatable/exchange_common.h"
#include "datatable/table_access.h"
#include "zelnumkit/base/filesys.h"
#include "zelnumkit/base/stringl.h"

namespace Zel_datatable {

using Zel_internal::DataTableAccess;
using Zel_internal::DataTableContent;
namespace dtio = Zel_internal::dtio;

namespace {

// ---- writing ----------------------------------------------------------------------------------

bool WriteAsc(const TDataTable& T, int32_t Precision, dtio::TextSink& Sink) {
  // Writes the four header lines (comment, column count, row count, and flags always TRUE TRUE
  // TRUE), then a line of quoted column names, then one line per row: attribute, quoted row name
  // and that row's values. Line breaks in the comment become blanks so that the header keeps
  // exactly four lines. A false Step after a row stops writing and returns false.
  dtio::ChunkedOut out(Sink);
  std::string& b = out.Buf();
  std::string comment = T.Comment();
  std::replace(comment.begin(), comment.end(), '\n', ' ');
  std::replace(comment.begin(), comment.end(), '\r', ' ');
  const int32_t nc = T.NrOfColumns(), nr = T.NrOfRows();
  b.append(comment).append("\n");
  b.append(Zel_platform::IntToStr(nc)).append("\t;nr. of columns\n");
  b.append(Zel_platform::IntToStr(nr)).append("\t;nr. of rows\n");
  b.append("TRUE TRUE TRUE\t;row attributes, column names, row names\n");
  const auto& colNames = DataTableAccess::ColNames(T);
  for (int32_t c = 0; c < nc; ++c) {
    if (c > 0) b.push_back('\t');
    b.append(Zel_stringl::QuoteName(colNames[static_cast<size_t>(c)], '"'));
  }
  b.push_back('\n');
  const double* v = DataTableAccess::Values(T);
  const auto& rowNames = DataTableAccess::RowNames(T);
  const auto& rowAtts = DataTableAccess::RowAtts(T);
  for (int32_t r = 0; r < nr; ++r) {
    b.append(Zel_platform::IntToStr(rowAtts[static_cast<size_t>(r)])).push_back('\t');
    b.append(Zel_stringl::QuoteName(rowNames[static_cast<size_t>(r)], '"'));
    for (int32_t c = 0; c < nc; ++c) {
      b.push_back('\t');
      // Cell (c, r) is read from c*nr + r; with nr 3, cell (2, 1) is at index 7.
      dtio::AppendValue(b, v[static_cast<size_t>(c) * static_cast<size_t>(nr) + static_cast<size_t>(r)], Precision);
    }
    b.push_back('\n');
    if (!out.Step()) return false;
  }
  return out.Flush();
}

// ---- reading ------------------------------------------------------------------------------------

// A cursor over the text. Within a line, blanks, tabs and CR separate
// fields; LF (or the end of the text) ends the line.
struct AscCursor {
  // The text is viewed, not owned, so it must outlive the cursor.
  std::string_view Text;
  size_t Pos = 0;

  bool AtLineEnd() const noexcept { return Pos >= Text.size() || Text[Pos] == '\n'; }
  void SkipBlanks() noexcept {
    while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\r')) ++Pos;
  }
  /// Only blanks up to the line end, which is consumed.
  bool EndLine() noexcept {
    SkipBlanks();
    if (!AtLineEnd()) return false;
    // The LF is consumed; at the end of the text there is nothing to step over.
    if (Pos < Text.size()) ++Pos;
    return true;
  }
  std::string_view Token() noexcept {
    const size_t start = Pos;
    while (Pos < Text.size() && Text[Pos] != ' ' && Text[Pos] != '\t' && Text[Pos] != '\r' && Text[Pos] != '\n') ++Pos;
    return Text.substr(start, Pos - start);
  }
  /// A quoted or bare name on the current line (a quoted one may contain
  /// line ends). The character that ends a bare name is left in place.
  bool Name(std::string& N) {
    SkipBlanks();
    if (AtLineEnd()) return false;
    N.clear();
    Zel_stringl::TQuotedStrState st = Zel_stringl::qsIdle;
    // Feeds characters to ParseQuotedName until it reports that the name is complete; a quoted
    // name may run across line ends.
    while (Pos < Text.size()) {
      const char ch = Text[Pos++];
      const bool bare = st == Zel_stringl::qsBare;
      if (Zel_stringl::ParseQuotedName(ch, '"', N, st)) {
        // ParseQuotedName consumed the blank or LF that ended a bare name; stepping back leaves it
        // for EndLine or the next field.
        if (bare) --Pos;
        return true;
      }
    }
    // The text ran out: a bare name counts as complete, but an open quoted name does not.
    return st == Zel_stringl::qsBare;
  }
};

struct AscLayout {
  bool RowAtts = false, ColNames = false, RowNames = false;
};

// Parses the ASC text from Pos into C. The announced sizes are checked
// against the bytes that follow the header before anything is allocated:
// every name, attribute and value is a token of at least one character
// followed by a separator.
int32_t ParseAsc(std::string_view Text, size_t& Pos, DataTableContent& C, AscLayout& L, const TDataTable& T) {
  AscCursor cur{Text, Pos};
  std::string comment;
  int32_t nc = 0, nr = 0;
  bool unsupported = false;
  const int32_t hc =
      Zel_filesys::ReadHeaderOfASC(Text, cur.Pos, comment, nc, nr, L.RowAtts, L.ColNames, L.RowNames, unsupported);
  if (hc != Zel_filesys::ascOK) return hc;
  if (unsupported) return dtiUnsupported;
  // rem is the number of bytes after the four header lines.
  const auto rem = static_cast<int64_t>(Text.size() - cur.Pos);
  const int64_t perRow = static_cast<int64_t>(nc) + (L.RowNames ? 1 : 0) + (L.RowAtts ? 1 : 0);
  const int64_t tokens = (L.ColNames ? nc : 0) + static_cast<int64_t>(nr) * perRow;
  // The product is formed in 64 bits so that it cannot overflow before it is compared with
  // kMaxImportCells.
  if (nc > dtio::kMaxImportColumns || static_cast<int64_t>(nc) * nr > dtio::kMaxImportCells) return dtiTooLarge;
  // With no rows and no name line, tokens is 0, so the byte check below could not bound nc; such a
  // header is refused.
  if (nc > 0 && nr == 0 && !L.ColNames) return dtiTooLarge;
  // Each token takes at least one byte, and every token but the last also needs a separator, so T
  // tokens need 2T-1 bytes. With nc 3, nr 2, row names and attributes but no column names, perRow
  // is 5 and tokens is 10, so at least 19 bytes must follow. Each row also needs a line end, hence
  // the check nr <= rem+1.
  if ((tokens > 0 && 2 * tokens - 1 > rem) || nr > rem + 1) return dtiTooLarge;
  // Allocation happens only here, after all the size checks have passed.
  DataTableAccess::Guarded(T, [&] { C.Init(nc, nr); });
  C.Comment = Zel_stringl::RemoveControlChars(comment);
  std::string name;
  if (L.ColNames) {
    for (int32_t c = 0; c < nc; ++c) {
      if (!cur.Name(name)) return dtiBadName;
      C.ColName[static_cast<size_t>(c)] = name;
    }
    // The column-name line must end after nc names; any extra field gives dtiRagged.
    if (!cur.EndLine()) return dtiRagged;
  }
  const auto rows = static_cast<size_t>(nr);
  for (size_t r = 0; r < rows; ++r) {
    if (L.RowAtts) {
      cur.SkipBlanks();
      if (!Zel_platform::TryStrToInt(cur.Token(), C.RowAtt[r])) return dtiBadAttribute;
    }
    if (L.RowNames) {
      if (!cur.Name(name)) return dtiBadName;
      C.RowName[r] = name;
    }
    for (size_t c = 0; c < static_cast<size_t>(nc); ++c) {
      cur.SkipBlanks();
      // Values are stored at c*rows + r, the column-major layout that Commit copies into the
      // matrix.
      if (cur.AtLineEnd() || !Zel_platform::TryStrToFloat(cur.Token(), C.Value[c * rows + r])) return dtiBadNumber;
    }
    // Each data line must end after its values; leftover fields give dtiRagged.
    if (!cur.EndLine()) return dtiRagged;
  }
  // Pos advances only on success, to just past the last data line.
  Pos = cur.Pos;
  return dtiOK;
}

// Places a parsed block at (PosX, PosY), growing the table as needed.
int32_t PlaceAsc(TDataTable& T, DataTableContent& C, const AscLayout& L, int32_t PosX, int32_t PosY, bool ReplaceIDs) {
  // The table grows to cover the block at the 1-based (PosX, PosY) but never shrinks. With a 5x4
  // table and a 3x3 block at (4, 2), nc = max(5, 6) = 6 and nr = max(4, 4) = 4. The sums are
  // formed in 64 bits so that the int32 limit can be checked.
  const int64_t nc = std::max<int64_t>(T.NrOfColumns(), static_cast<int64_t>(PosX) - 1 + C.NCols);
  const int64_t nr = std::max<int64_t>(T.NrOfRows(), static_cast<int64_t>(PosY) - 1 + C.NRows);
  if (nc > 2147483647 || nr > 2147483647) return dtiTooLarge;
  {
    // Resize and PutBlock run while the guard is held. The Changed* calls are made once after it
    // closes, and names and attributes are included only when ReplaceIDs is set.
    Zel_internal::DetachedTableHandlers quiet(T);
    T.Resize(static_cast<int32_t>(nc), static_cast<int32_t>(nr));
    DataTableAccess::PutBlock(T, C, PosX, PosY, ReplaceIDs, L.ColNames, L.RowNames, L.RowAtts);
  }
  T.ChangedData();
  T.ChangedCellStates();
  if (ReplaceIDs) {
    T.ChangedNames();
    T.ChangedAttrib();
  }
  return dtiOK;
}

template <class Load>
int32_t ImportFrom(TDataTable& T, const Load& Text) {
  std::string text;
  if (!Text(text)) return dtiCannotRead;
  DataTableContent c;
  AscLayout l;
  size_t pos = 0;
  const int32_t code = ParseAsc(text, pos, c, l, T);
  if (code == dtiOK) DataTableAccess::Commit(T, c);
  return code;
}

template <class Load>
int32_t ReadFrom(TDataTable& T, const Load& Text, int32_t PosX, int32_t PosY, bool ReplaceIDs) {
  // Merges the block into T at (PosX, PosY) instead of replacing the table. The text is loaded
  // before the position is checked, so a load failure reports dtiCannotRead even when the position
  // is also bad.
  std::string text;
  if (!Text(text)) return dtiCannotRead;
  if (PosX < 1 || PosY < 1) return dtiBadPosition;
  DataTableContent c;
  AscLayout l;
  size_t pos = 0;
  const int32_t code = ParseAsc(text, pos, c, l, T);
  return code == dtiOK ? PlaceAsc(T, c, l, PosX, PosY, ReplaceIDs) : code;
}

// The stream forms read the rest of the stream and leave the position after
// the last data line on success, where it was on failure.
template <class Parse>
int32_t FromStream(TStream* S, const Parse& Fn) {
  if (S == nullptr) return dtiCannotRead;
  // used starts at 0, the start of the remaining text, and the parser advances it, so on success
  // the stream is left at start + used.
  const int64_t start = S->Position();
  size_t used = 0;
  const int32_t code = Fn(dtio::ReadRest(*S), used);
  S->SetPosition(code == dtiOK ? start + static_cast<int64_t>(used) : start);
  return code;
}

}  // namespace

// ---- public forms ---------------------------------------------------------------------------------

std::string TDataTable::ExportAsASC(const std::string& FName, int32_t Precision) const {
  return dtio::SaveText(FName, [&](dtio::TextSink& s) { return WriteAsc(*this, Precision, s); });
}

std::string TDataTable::ExportAsASC(TStream* OutStream, int32_t Precision) const {
  // An empty result means success; otherwise it carries the sink's error text.
  if (OutStream == nullptr) return "no stream";
  dtio::StreamSink s(*OutStream);
  return WriteAsc(*this, Precision, s) ? std::string() : s.Error;
}

std::string TDataTable::ExportAsASC(TTextWriter& OutFile, int32_t Precision) const {
  dtio::WriterSink s(OutFile);
  return WriteAsc(*this, Precision, s) ? std::string() : s.Error;
}

int32_t TDataTable::ImportASC(const std::string& FName) {
  return ImportFrom(*this, [&](std::string& t) { return dtio::ReadWholeFile(FName, t); });
}

int32_t TDataTable::ImportASC(TStream* InStream) {
  // Works like ImportFrom, but the parse position is also returned so that FromStream can place
  // the stream after the data.
  return FromStream(InStream, [&](const std::string& text, size_t& used) {
    DataTableContent c;
    AscLayout l;
    const int32_t code = ParseAsc(text, used, c, l, *this);
    if (code == dtiOK) DataTableAccess::Commit(*this, c);
    return code;
  });
}

int32_t TDataTable::ImportASC(TClipboard* ClipBd) {
  return ImportFrom(*this, [&](std::string& t) {
    // A null clipboard counts as a read failure and gives dtiCannotRead.
    if (ClipBd == nullptr) return false;
    t = ClipBd->AsText();
    return true;
  });
}

int32_t TDataTable::ReadFromASC(const std::string& FName, int32_t PosX, int32_t PosY, bool ReplaceIDs) {
  return ReadFrom(
      *this, [&](std::string& t) { return dtio::ReadWholeFile(FName, t); }, PosX, PosY, ReplaceIDs);
}

int32_t TDataTable::ReadFromASC(TStream* InStream, int32_t PosX, int32_t PosY, bool ReplaceIDs) {
  // The position is checked before anything is read, so a bad position leaves the stream
  // untouched. A null stream is left to FromStream, which returns dtiCannotRead.
  if (InStream != nullptr && (PosX < 1 || PosY < 1)) return dtiBadPosition;
  return FromStream(InStream, [&](const std::string& text, size_t& used) {
    DataTableContent c;
    AscLayout l;
    const int32_t code = ParseAsc(text, used, c, l, *this);
    return code == dtiOK ? PlaceAsc(*this, c, l, PosX, PosY, ReplaceIDs) : code;
  });
}

int32_t TDataTable::ReadFromASC(TClipboard* ClipBd, int32_t PosX, int32_t PosY, bool ReplaceIDs) {
  return ReadFrom(
      *this,
      [&](std::string& t) {
        // A null clipboard gives dtiCannotRead before the position is checked.
        if (ClipBd == nullptr) return false;
        t = ClipBd->AsText();
        return true;
      },
      PosX, PosY, ReplaceIDs);
}

}  // namespace Zel_datatable
