// TDataTable: CSV text (docs/FORMATS.md, "Data table CSV").

#include <cmath>
#include <deque>
#include <new>
#include <stdexcept>
#include <vector>

#include "datatable/exchange_common.h"
#include "datatable/table_access.h"
#include "internal/dense.h"
#include "zelnumkit/base/stringl.h"

namespace Zel_datatable {

using Zel_internal::DataTableAccess;
using Zel_internal::DataTableContent;
namespace dtio = Zel_internal::dtio;

namespace {

/// Header of the row-attribute column; written without quotes, so a column
/// whose name is the same text (always quoted) is not taken for it.
constexpr std::string_view kAttribHeader = "(attributes)";

// Writes a data table as delimited text and reads such text back into it. WriteCsv builds an
// optional '#' comment line, an optional header line and one line per row. It takes each cell from
// the column-major value and state arrays and hands the text to a sink through ChunkedOut in
// pieces of about 64 KiB. ParseCsv takes an optional comment line, splits the rest into records
// with CsvScanner, collects values row by row and transposes them into the column-major content,
// which ImportFromCSV commits only when the result is dtiOK. DelimiterChar gives both directions
// the same separator.
char DelimiterChar(TCSVDelimiters D) {
  switch (D) {
    case Zel_zelbase::csvSemicolon: return ';';
    case Zel_zelbase::csvTab: return '\t';
    case Zel_zelbase::csvSpace: return ' ';
    default: return ',';
  }
}

/// A field in double quotes, inner quotes doubled (RFC 4180).
void AppendQuoted(std::string& B, std::string_view Text) {
  B.push_back('"');
  // Each quote is pushed twice, once here and once below, so a"b comes out as "a""b".
  for (char c : Text) {
    if (c == '"') B.push_back('"');
    B.push_back(c);
  }
  B.push_back('"');
}

// ---- writing ----------------------------------------------------------------------------------

struct CsvOptions {
  // Below zero AppendValue uses the shortest exact form; from zero up, that many fixed decimals
  // for finite values.
  int32_t Precision = -1;
  char Delim = ',';
  bool ColHeaders = false, RowHeaders = false, RowAttributes = false, Comment = false;
};

/// Starts a field: the delimiter before every field but the first of a line.
struct FieldStart {
  std::string& B;
  char Delim;
  // True until the first call, so a line of three fields gets two delimiters, as in a,b,c.
  bool First = true;
  void operator()() {
    if (!First) B.push_back(Delim);
    First = false;
  }
};

bool WriteCsv(const TDataTable& T, const CsvOptions& O, dtio::TextSink& Sink) {
  dtio::ChunkedOut out(Sink);
  std::string& b = out.Buf();
  const int32_t nc = T.NrOfColumns(), nr = T.NrOfRows();
  // ParseCsv takes this line as the comment only when '#' is the very first byte of the text.
  if (O.Comment) b.append("#").append(T.Comment()).push_back('\n');
  if (O.ColHeaders) {
    FieldStart sep{b, O.Delim};
    // An empty quoted field heads the row-name column so the header line has as many fields as
    // each data line.
    if (O.RowHeaders) {
      sep();
      b.append("\"\"");
    }
    if (O.RowAttributes) {
      sep();
      // Unquoted on purpose: the reader matches it only as an unquoted field right after the
      // row-name field.
      b.append(kAttribHeader);
    }
    for (const TDTNameStr& n : DataTableAccess::ColNames(T)) {
      sep();
      AppendQuoted(b, n);
    }
    b.push_back('\n');
  }
  // Column-major storage: cell (c, r) is at c * rows + r, so with 3 rows, column 1, row 2 is index
  // 5.
  const double* v = DataTableAccess::Values(T);
  const uint8_t* st = DataTableAccess::States(T).data();
  const auto& rowNames = DataTableAccess::RowNames(T);
  const auto& rowAtts = DataTableAccess::RowAtts(T);
  const auto rows = static_cast<size_t>(nr);
  for (size_t r = 0; r < rows; ++r) {
    FieldStart sep{b, O.Delim};
    if (O.RowHeaders) {
      sep();
      AppendQuoted(b, rowNames[r]);
    }
    if (O.RowAttributes) {
      sep();
      b.append(Zel_platform::IntToStr(rowAtts[r]));
    }
    for (size_t c = 0; c < static_cast<size_t>(nc); ++c) {
      sep();
      const size_t i = c * rows + r;
      // An empty cell writes no text, leaving two delimiters next to each other; the reader turns
      // an empty field back into csEmpty.
      if ((st[i] & csEmpty) != 0) continue;
      // The reader gives csNoNumber to any field that does not parse as a number, NA included.
      if ((st[i] & csNoNumber) != 0) {
        b.append("NA");
      } else if (std::isfinite(v[i])) {
        dtio::AppendValue(b, v[i], O.Precision);
      } else {
        // Non-finite values ignore Precision and use the same form as Precision < 0.
        b.append(Zel_platform::FloatToStr(v[i]));
      }
    }
    b.push_back('\n');
    // After each row the buffer goes to the sink once it holds 64 KiB or more; a failed write ends
    // the export with false.
    if (!out.Step()) return false;
  }
  return out.Flush();
}

// ---- reading ------------------------------------------------------------------------------------

struct CsvField {
  std::string_view Text;
  bool Quoted = false;
};

// Splits the text into records of fields. Fields are separated by the
// delimiter; a record ends with LF (a CR before it is dropped) or the end
// of the text, but not inside quotes. A field that starts with a quote runs
// to the closing quote, inner quotes doubled; after it only the delimiter
// or the record end may follow.
class CsvScanner {
public:
  // Pos lets the scan start after the comment line ParseCsv has already taken.
  CsvScanner(std::string_view Text, size_t Pos, char Delim) : FText(Text), FPos(Pos), FDelim(Delim) {}

  bool AtEnd() const noexcept { return FPos >= FText.size(); }

  /// The next record; false with Code set for malformed quotes.
  bool Next(std::vector<CsvField>& Rec, int32_t& Code) {
    Rec.clear();
    // Fields with doubled quotes point into FUnquoted, which is emptied here, so a caller must
    // copy field texts before asking for the next record, as ParseCsv does.
    FUnquoted.clear();
    for (;;) {
      CsvField f;
      // Only a quote as the first byte starts a quoted field; a quote later in a field is kept as
      // text.
      if (FPos < FText.size() && FText[FPos] == '"') {
        if (!Quoted(f)) {
          Code = dtiBadName;
          return false;
        }
      } else {
        const size_t start = FPos;
        while (FPos < FText.size() && FText[FPos] != FDelim && FText[FPos] != '\n') ++FPos;
        f.Text = FText.substr(start, FPos - start);
        // The CR of a CRLF ending is dropped from the last field only: 1 followed by CR and LF
        // gives the field 1.
        if (FPos < FText.size() && FText[FPos] == '\n' && !f.Text.empty() && f.Text.back() == '\r')
          f.Text.remove_suffix(1);
        else if (FPos >= FText.size() && !f.Text.empty() && f.Text.back() == '\r')
          f.Text.remove_suffix(1);
      }
      Rec.push_back(f);
      if (FPos >= FText.size()) return true;
      const char c = FText[FPos++];
      // After a final LF the position is at the end, so a trailing newline adds no empty record;
      // an empty line in the middle yields one empty field.
      if (c == '\n') return true;
    }
  }

private:
  bool Quoted(CsvField& F) {
    ++FPos;
    const size_t start = FPos;
    std::string* unq = nullptr;
    for (;;) {
      // Each quote found is either the first of a doubled pair or the closing one; no further
      // quote means an unterminated field.
      const size_t q = FText.find('"', FPos);
      if (q == std::string_view::npos) return false;
      // Doubled quote: the text up to and including one quote is copied and both are skipped. For
      // "a""b" the copy is a", and the closing quote then adds b, giving a"b.
      if (q + 1 < FText.size() && FText[q + 1] == '"') {
        if (unq == nullptr) {
          unq = &FUnquoted.emplace_back();
          unq->assign(FText.substr(start, q + 1 - start));
        } else {
          unq->append(FText.substr(FPos, q + 1 - FPos));
        }
        FPos = q + 2;
        continue;
      }
      if (unq != nullptr) unq->append(FText.substr(FPos, q - FPos));
      // Without doubled quotes the field is a view into the text itself, with no copy.
      F.Text = unq != nullptr ? std::string_view(*unq) : FText.substr(start, q - start);
      F.Quoted = true;
      FPos = q + 1;
      // A CR between the closing quote and LF is skipped so that the LF ends the record.
      if (FPos < FText.size() && FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n') ++FPos;
      // Anything else after the closing quote, as in "a"x, makes Next fail with dtiBadName.
      return FPos >= FText.size() || FText[FPos] == FDelim || FText[FPos] == '\n';
    }
  }

  std::string_view FText;
  size_t FPos;
  char FDelim;
  // A deque keeps earlier strings in place as new ones are added, so views into them stay valid
  // while a record is built.
  std::deque<std::string> FUnquoted;  // fields whose doubled quotes were undone
};

int32_t ParseCsv(std::string_view Text, char Delim, bool ColHeaders, bool RowHeaders, DataTableContent& C,
                 const TDataTable& T) {
  size_t pos = 0;
  std::string comment;
  if (!Text.empty() && Text[0] == '#') {
    const size_t nl = Text.find('\n');
    // For the text #abc, LF, 1,2 the comment is abc and the scan starts at 5, the byte after the
    // LF; with no LF the whole text is the comment.
    comment.assign(Text.substr(1, (nl == std::string_view::npos ? Text.size() : nl) - 1));
    pos = nl == std::string_view::npos ? Text.size() : nl + 1;
  }
  CsvScanner scan(Text, pos, Delim);
  std::vector<CsvField> rec;
  int32_t code = dtiOK;
  // lead counts the fields before the values: the row name and, when the header shows it, the
  // attribute field.
  size_t fields = 0, lead = RowHeaders ? 1 : 0, records = 0;
  bool attrib = false, haveShape = false;
  std::vector<TDTNameStr> colNames, rowNames;
  std::vector<int32_t> rowAtts;
  std::vector<double> values;  // row by row
  std::vector<uint8_t> states;
  return DataTableAccess::Guarded(T, [&]() -> int32_t {
    if (ColHeaders) {
      // With a header expected, empty input or a lone comment line is dtiIncomplete.
      if (scan.AtEnd()) return dtiIncomplete;
      if (!scan.Next(rec, code)) return code;
      fields = rec.size();
      // The attribute column is found only through the header, so without ColHeaders every field
      // after the row name is a value.
      if (lead < fields && !rec[lead].Quoted && rec[lead].Text == kAttribHeader) {
        attrib = true;
        ++lead;
      }
      if (lead > fields) return dtiRagged;
      for (size_t k = lead; k < fields; ++k) colNames.emplace_back(rec[k].Text);
      haveShape = true;
    }
    while (!scan.AtEnd()) {
      if (!scan.Next(rec, code)) return code;
      // Without a header the first record fixes the field count.
      if (!haveShape) {
        fields = rec.size();
        if (lead > fields) return dtiRagged;
        haveShape = true;
      }
      // Every record needs exactly that many fields, so a blank line among the data gives
      // dtiRagged unless records hold one field.
      if (rec.size() != fields) return dtiRagged;
      ++records;
      // Checked before this record's values are stored; the cell bound counts the whole record,
      // row name and attribute included.
      if (static_cast<int64_t>(fields - lead) > dtio::kMaxImportColumns ||
          static_cast<int64_t>(values.size() + fields) > dtio::kMaxImportCells)
        return dtiTooLarge;
      size_t k = 0;
      if (RowHeaders) rowNames.emplace_back(rec[k++].Text);
      if (attrib) {
        int32_t a = 0;
        if (!Zel_platform::TryStrToInt(rec[k++].Text, a)) return dtiBadAttribute;
        rowAtts.push_back(a);
      }
      for (; k < fields; ++k) {
        double x = 0;
        uint8_t s = 0;
        // An empty field stores 0 with csEmpty; text that does not parse gets csNoNumber.
        if (rec[k].Text.empty())
          s = csEmpty;
        else if (!Zel_platform::TryStrToFloat(rec[k].Text, x))
          s = csNoNumber;
        values.push_back(x);
        states.push_back(s);
      }
    }
    if (!haveShape) return dtiIncomplete;
    // A header without data lines gives nc columns and no rows.
    const size_t nc = fields - lead, lines = records;
    if (static_cast<int64_t>(nc) > dtio::kMaxImportColumns || lines > 2147483647u) return dtiTooLarge;
    C.Init(static_cast<int32_t>(nc), static_cast<int32_t>(lines));
    C.Comment = Zel_stringl::RemoveControlChars(comment);
    // Without a header colNames is empty and the names stay as Init set them; the same holds for
    // row names without RowHeaders.
    for (size_t c = 0; c < colNames.size(); ++c) C.ColName[c] = colNames[c];
    for (size_t r = 0; r < rowNames.size(); ++r) C.RowName[r] = rowNames[r];
    for (size_t r = 0; r < rowAtts.size(); ++r) C.RowAtt[r] = rowAtts[r];
    // The records are the columns of an nc x lines matrix.
    using Zel_internal::TMatView;
    // Two records a b c and d e f are stored as a b c d e f; the transpose writes a d b e c f, so
    // each column's rows lie together.
    Zel_internal::Transpose(TMatView<const double>(values.data(), nc, lines),
                            TMatView<double>(C.Value.data(), lines, nc));
    Zel_internal::Transpose(TMatView<const uint8_t>(states.data(), nc, lines),
                            TMatView<uint8_t>(C.State.data(), lines, nc));
    return dtiOK;
  });
}

}  // namespace

// ---- public forms ---------------------------------------------------------------------------------

std::string TDataTable::ExportAsCSV(const std::string& FName, int32_t Precision, TCSVDelimiters Delimiter,
                                    bool IncludeColHeaders, bool IncludeRowHeaders) const {
  return ExportAsCSV(FName, Precision, Delimiter, IncludeColHeaders, IncludeRowHeaders, false, false);
}

std::string TDataTable::ExportAsCSV(const std::string& FName, int32_t Precision, TCSVDelimiters Delimiter,
                                    bool IncludeColHeaders, bool IncludeRowHeaders, bool IncludeRowAttributes) const {
  return ExportAsCSV(FName, Precision, Delimiter, IncludeColHeaders, IncludeRowHeaders, IncludeRowAttributes, false);
}

std::string TDataTable::ExportAsCSV(const std::string& FName, int32_t Precision, TCSVDelimiters Delimiter,
                                    bool IncludeColHeaders, bool IncludeRowHeaders, bool IncludeRowAttributes,
                                    bool IncludeComment) const {
  CsvOptions o;
  o.Precision = Precision;
  o.Delim = DelimiterChar(Delimiter);
  o.ColHeaders = IncludeColHeaders;
  o.RowHeaders = IncludeRowHeaders;
  o.RowAttributes = IncludeRowAttributes;
  o.Comment = IncludeComment;
  return dtio::SaveText(FName, [&](dtio::TextSink& s) { return WriteCsv(*this, o, s); });
}

int32_t TDataTable::ImportFromCSV(const std::string& FName, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                                  bool IncludeRowHeaders) {
  std::string text;
  // The whole file is read into memory before parsing.
  if (!dtio::ReadWholeFile(FName, text)) return dtiCannotRead;
  DataTableContent c;
  const int32_t code = ParseCsv(text, DelimiterChar(Delimiter), IncludeColHeaders, IncludeRowHeaders, c, *this);
  // Commit runs only for dtiOK; on any other code the parsed content is dropped and the code
  // returned.
  if (code == dtiOK) DataTableAccess::Commit(*this, c);
  return code;
}

}  // namespace Zel_datatable
