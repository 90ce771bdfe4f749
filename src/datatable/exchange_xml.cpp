// TDataTable: the XML form (docs/FORMATS.md, "Data table XML"), read with
// pugixml.

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "datatable/exchange_common.h"
#include "datatable/table_access.h"
#include "internal/io/xml.h"
#include "zelnumkit/platform/errors.h"

#ifndef ZEL_HAVE_PUGIXML
#error "the data table XML form needs pugixml"
#endif

namespace Zel_datatable {

using Zel_internal::DataTableAccess;
using Zel_internal::DataTableContent;
namespace dtio = Zel_internal::dtio;

namespace {

// Writes a data table as one XML element and reads such an element back. WriteXml emits the size,
// comment, name and attribute lists, variable types and every cell, handing text to a sink through
// ChunkedOut. ReadXml finds the element with the wanted data id. ParseTable then checks the size
// against the text before allocating, replays size, comment, lists and variable types through
// ProcessXmlTag on a scratch table, moves its content into C and fills the cells with ReadCells. T
// is committed only after all of that succeeded; the stream and string readers also move their
// position past what was read.
std::string_view Tag(TDTxmlTags T) { return DTxmlTagTexts[T]; }

// ---- writing ----------------------------------------------------------------------------------

/// Element text: escaped, and a text of blanks only written as character
/// references (an XML reader drops text that is only white space).
std::string XmlText(std::string_view Text) {
  std::string e = Zel_internal::XmlEscape(Text);
  // Checked after escaping: a name of two blanks becomes &#x20;&#x20;, so it reads back as two
  // blanks instead of vanishing.
  if (!e.empty() && e.find_first_not_of(' ') == std::string::npos) {
    std::string r;
    for (size_t i = 0; i < e.size(); ++i) r += "&#x20;";
    return r;
  }
  return e;
}

// Each piece is turned into a string_view, so literals, strings and views can be mixed in one
// call.
template <class... P>
void Append(std::string& S, const P&... Pieces) {
  (S.append(std::string_view(Pieces)), ...);
}

// One entry <item ix="k">text</item>.
void Entry(std::string& B, TDTxmlTags Item, int64_t Ix, std::string_view Text) {
  // Callers pass 1-based indexes; ReadList accepts ix only from 1 to the count.
  Append(B, "    <", Tag(Item), " ix=\"", Zel_platform::IntToStr(Ix), "\">", Text, "</", Tag(Item), ">\n");
}

bool WriteXml(const TDataTable& T, bool CreateHeader, int32_t Precision, const std::string& DataID,
              dtio::TextSink& Sink) {
  dtio::ChunkedOut out(Sink);
  std::string& b = out.Buf();
  const int32_t nc = T.NrOfColumns(), nr = T.NrOfRows();
  if (CreateHeader) b.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  Append(b, "<", Tag(xmlDataTableId), " dataid=\"", Zel_internal::XmlEscape(DataID), "\">\n");
  Append(b, "  <", Tag(xmlSize), " ", Tag(xmlColId), "=\"", Zel_platform::IntToStr(nc), "\" ", Tag(xmlRowId), "=\"",
         Zel_platform::IntToStr(nr), "\"/>\n");
  Append(b, "  <", Tag(xmlComment), ">", XmlText(T.Comment()), "</", Tag(xmlComment), ">\n");
  // Names (all of them), then attributes other than 0.
  const auto names = [&](TDTxmlTags List, TDTxmlTags Item, const std::vector<TDTNameStr>& N) {
    Append(b, "  <", Tag(List), ">\n");
    for (size_t i = 0; i < N.size(); ++i) {
      Entry(b, Item, static_cast<int64_t>(i) + 1, XmlText(N[i]));
      if (!out.Step()) return false;
    }
    Append(b, "  </", Tag(List), ">\n");
    return true;
  };
  const auto attribs = [&](TDTxmlTags List, TDTxmlTags Item, const std::vector<int32_t>& A) {
    Append(b, "  <", Tag(List), ">\n");
    for (size_t i = 0; i < A.size(); ++i) {
      // Attributes of 0 are left out, so the reader gets no entry for them.
      if (A[i] == 0) continue;
      Entry(b, Item, static_cast<int64_t>(i) + 1, Zel_platform::IntToStr(A[i]));
      if (!out.Step()) return false;
    }
    Append(b, "  </", Tag(List), ">\n");
    return true;
  };
  // The || stops at the first list whose write failed.
  if (!names(xmlColNames, xmlColId, DataTableAccess::ColNames(T)) ||
      !names(xmlRowNames, xmlRowId, DataTableAccess::RowNames(T)) ||
      !attribs(xmlColAttrib, xmlColId, DataTableAccess::ColAtts(T)) ||
      !attribs(xmlRowAttrib, xmlRowId, DataTableAccess::RowAtts(T)))
    return false;
  // Variable types other than stInterval without identifiers.
  const auto& vt = DataTableAccess::VTypes(T);
  for (size_t c = 0; c < vt.size(); ++c) {
    const TVTypeSpec& t = vt[c];
    const bool anyId = std::any_of(t.IDs.begin(), t.IDs.end(), [](const TNominalIDStr& s) { return !s.empty(); });
    // A column is left out only when it is interval-scaled and all its identifiers are empty.
    if (t.MScaleType == stInterval && !anyId) continue;
    Append(b, "  <", Tag(xmlVarType), " ", Tag(xmlColId), "=\"", Zel_platform::IntToStr(static_cast<int64_t>(c) + 1),
           "\" scale=\"", Zel_platform::IntToStr(t.MScaleType), "\">\n");
    // Identifiers keep their 1-based slot number, so gaps between them keep their positions.
    for (size_t k = 0; k < t.IDs.size(); ++k)
      if (!t.IDs[k].empty()) Entry(b, xmlVarIdentifier, static_cast<int64_t>(k) + 1, XmlText(t.IDs[k]));
    Append(b, "  </", Tag(xmlVarType), ">\n");
    if (!out.Step()) return false;
  }
  Append(b, "  <", Tag(xmlDataCells), ">\n");
  const double* v = DataTableAccess::Values(T);
  const uint8_t* st = DataTableAccess::States(T).data();
  const std::string_view cell = Tag(xmlCellID);
  // Cells go column by column, rows inside, matching the column-major storage: with nr = 4, column
  // 2, row 3 is index 6.
  for (int32_t c = 1; c <= nc; ++c) {
    const std::string col = Zel_platform::IntToStr(c);
    for (int32_t r = 1; r <= nr; ++r) {
      const size_t i = static_cast<size_t>(c - 1) * static_cast<size_t>(nr) + static_cast<size_t>(r - 1);
      Append(b, "    <", cell, " ", Tag(xmlColId), "=\"", col, "\" ", Tag(xmlRowId), "=\"", Zel_platform::IntToStr(r));
      // A state of 0 is left out; ReadCells takes a missing state as 0.
      if (st[i] != 0) Append(b, "\" state=\"", Zel_platform::IntToStr(st[i]));
      b.append("\">");
      // The value is written for every cell, empty and NA ones included; the state tells them
      // apart.
      dtio::AppendValue(b, v[i], Precision);
      Append(b, "</", cell, ">\n");
      if (!out.Step()) return false;
    }
  }
  Append(b, "  </", Tag(xmlDataCells), ">\n");
  Append(b, "</", Tag(xmlDataTableId), ">\n");
  return out.Flush();
}

/// A stream that raises EStreamError when it refuses bytes.
class RaisingStreamSink : public dtio::TextSink {
public:
  explicit RaisingStreamSink(TStream& S) : FS(S) {}
  bool Put(std::string_view Text) override {
    // Put always returns true, so WriteXml never stops on a false from this sink.
    FS.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
    return true;
  }

private:
  TStream& FS;
};

// ---- reading ------------------------------------------------------------------------------------

bool ToInt(const char* Text, int32_t& N) { return Zel_platform::TryStrToInt(Text, N); }

size_t CountChildren(const pugi::xml_node& N, TDTxmlTags Item) {
  size_t k = 0;
  // Counts only direct children with the item tag; for a missing list node the loop finds none and
  // gives 0.
  for (pugi::xml_node c = N.child(Tag(Item).data()); c; c = c.next_sibling(Tag(Item).data())) ++k;
  return k;
}

// Applies the entries <item ix="k">text</item> of one list to the scratch
// table; each index at most once.
bool ReadList(TDataTable& S, const pugi::xml_node& E, TDTxmlTags List, TDTxmlTags Item, int32_t N) {
  const pugi::xml_node list = E.child(Tag(List).data());
  if (!list) return true;
  std::vector<bool> seen(static_cast<size_t>(N), false);
  for (pugi::xml_node it = list.child(Tag(Item).data()); it; it = it.next_sibling(Tag(Item).data())) {
    int32_t ix = 0;
    // ix must be from 1 to N and new: ix 0, ix N + 1 or a repeated ix rejects the whole table.
    if (!ToInt(it.attribute("ix").value(), ix) || ix < 1 || ix > N || seen[static_cast<size_t>(ix - 1)]) return false;
    seen[static_cast<size_t>(ix - 1)] = true;
    if (!S.ProcessXmlTag(List, "", "", it.child_value(), ix)) return false;
  }
  return true;
}

// The cells of E into C (sized for nc x nr): every position exactly once,
// each value a number, each state a byte. The attributes of a cell are
// visited once.
bool ReadCells(const pugi::xml_node& Cells, DataTableContent& C) {
  const auto nr = static_cast<size_t>(C.NRows);
  // One flag per cell, nc * nr in all, laid out like Value.
  std::vector<bool> seen(C.Value.size(), false);
  const char* cellTag = Tag(xmlCellID).data();
  const char* colAttr = Tag(xmlColId).data();
  const char* rowAttr = Tag(xmlRowId).data();
  size_t found = 0;
  for (pugi::xml_node c = Cells.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || std::strcmp(c.name(), cellTag) != 0) continue;
    int32_t col = 0, row = 0, state = 0;
    bool haveCol = false, haveRow = false;
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
      const char* n = a.name();
      if (std::strcmp(n, colAttr) == 0)
        haveCol = ToInt(a.value(), col);
      else if (std::strcmp(n, rowAttr) == 0)
        haveRow = ToInt(a.value(), row);
      else if (std::strcmp(n, "state") == 0 && !ToInt(a.value(), state))
        return false;
    }
    if (!haveCol || !haveRow || col < 1 || col > C.NCols || row < 1 || row > C.NRows || state < 0 || state > 255)
      return false;
    const size_t ix = static_cast<size_t>(col - 1) * nr + static_cast<size_t>(row - 1);
    // A second cell for the same position fails; the value is parsed straight into C.Value.
    if (seen[ix] || !Zel_platform::TryStrToFloat(c.child_value(), C.Value[ix])) return false;
    seen[ix] = true;
    C.State[ix] = static_cast<uint8_t>(state);
    ++found;
  }
  // Each position counts once, so found equal to nc * nr means none is missing.
  return found == seen.size();
}

/// Fewest bytes of text a cell element takes (<cell col="1" row="1">1</cell>
/// has 30).
constexpr size_t kMinCellBytes = 16;

// Checks the <datatable> element E and builds its table in C: the size,
// comment, names, attributes and variable types item by item on a scratch
// table (ProcessXmlTag), then the cells. Storage follows the counts only
// after they were checked against what E holds: nc x nr cells present
// (counted, or, when TextBytes bounds the text E came from, at most one
// cell per kMinCellBytes of it, the exact number checked while the cells
// are read), and names for the columns (rows) of a table without rows
// (columns).
bool ParseTable(const pugi::xml_node& E, DataTableContent& C, size_t TextBytes) {
  const pugi::xml_node size = E.child(Tag(xmlSize).data());
  int32_t nc = 0, nr = 0;
  // The size element is required, with both counts integers of 0 or more.
  if (!size || !ToInt(size.attribute(Tag(xmlColId).data()).value(), nc) ||
      !ToInt(size.attribute(Tag(xmlRowId).data()).value(), nr) || nc < 0 || nr < 0)
    return false;
  const pugi::xml_node cells = E.child(Tag(xmlDataCells).data());
  // Computed in 64 bits, so 65536 columns by 65536 rows gives 4294967296 instead of wrapping.
  const uint64_t count = static_cast<uint64_t>(nc) * static_cast<uint64_t>(nr);
  if (TextBytes == 0) {
    uint64_t n = 0;
    // Text length unknown: every child node of the cells element is counted and must match nc * nr
    // exactly.
    for (pugi::xml_node c = cells.first_child(); c; c = c.next_sibling()) ++n;
    if (n != count) return false;
  } else if (count > TextBytes / kMinCellBytes) {
    return false;
  }
  if (nc > dtio::kMaxImportColumns || static_cast<int64_t>(count) > dtio::kMaxImportCells) return false;
  // With no rows the cell count is 0 and bounds nothing, so the column count must be matched by
  // that many column-name entries; the next line does the same for rows.
  if (nr == 0 && static_cast<size_t>(nc) > CountChildren(E.child(Tag(xmlColNames).data()), xmlColId)) return false;
  if (nc == 0 && static_cast<size_t>(nr) > CountChildren(E.child(Tag(xmlRowNames).data()), xmlRowId)) return false;
  TDataTable s(nullptr);
  // ProcessXmlTag parses the counts again and resizes the scratch table to nc x nr.
  if (!s.ProcessXmlTag(xmlSize, size.attribute(Tag(xmlColId).data()).value(),
                       size.attribute(Tag(xmlRowId).data()).value(), "", 0))
    return false;
  if (const pugi::xml_node cm = E.child(Tag(xmlComment).data()))
    if (!s.ProcessXmlTag(xmlComment, "", "", cm.child_value(), 0)) return false;
  // Each list is bounded by nc or nr, the sizes the scratch table now has.
  if (!ReadList(s, E, xmlColNames, xmlColId, nc) || !ReadList(s, E, xmlRowNames, xmlRowId, nr) ||
      !ReadList(s, E, xmlColAttrib, xmlColId, nc) || !ReadList(s, E, xmlRowAttrib, xmlRowId, nr))
    return false;
  std::vector<bool> typed(static_cast<size_t>(nc), false);
  for (pugi::xml_node v = E.child(Tag(xmlVarType).data()); v; v = v.next_sibling(Tag(xmlVarType).data())) {
    int32_t col = 0;
    // Each column may carry at most one variable-type element, with col from 1 to nc.
    if (!ToInt(v.attribute(Tag(xmlColId).data()).value(), col) || col < 1 || col > nc ||
        typed[static_cast<size_t>(col - 1)])
      return false;
    typed[static_cast<size_t>(col - 1)] = true;
    if (!s.ProcessXmlTag(xmlVarType, v.attribute("scale").value(), "", "", col)) return false;
    // Per column each identifier slot from 1 to MaxNominalIDs may appear once.
    std::vector<bool> slot(MaxNominalIDs, false);
    const char* idf = Tag(xmlVarIdentifier).data();
    for (pugi::xml_node id = v.child(idf); id; id = id.next_sibling(idf)) {
      int32_t k = 0;
      if (!ToInt(id.attribute("ix").value(), k) || k < 1 || k > MaxNominalIDs || slot[static_cast<size_t>(k - 1)])
        return false;
      slot[static_cast<size_t>(k - 1)] = true;
      if (!s.ProcessXmlTag(xmlVarIdentifier, id.attribute("ix").value(), "", id.child_value(), col)) return false;
    }
  }
  // C gets the scratch table's content, sized nc x nr, before the cells are read into it.
  DataTableAccess::Extract(s, C);
  // With no cells expected the cells element need not exist.
  return count == 0 || ReadCells(cells, C);
}

// Finds the table with DataID in Src, builds it and commits it to T. False
// with T unchanged when anything fails. TextBytes bounds the size of the
// text Src holds (0: unknown).
template <class Source>
bool ReadXml(TDataTable& T, Source& Src, const std::string& DataID, size_t TextBytes) {
  pugi::xml_document doc;
  pugi::xml_node e;
  DataTableContent c;
  try {
    const bool found = DataTableAccess::Guarded(T, [&] {
      return Zel_internal::FindXmlElement(Src, Tag(xmlDataTableId), DataID, doc, e) && ParseTable(e, c, TextBytes);
    });
    // Element not found or not valid: false, and Commit is not reached.
    if (!found) return false;
  } catch (const EZELDataTableError&) {
    // Also the errors of the scratch table ParseTable fills: they name it.
    DataTableAccess::MemoryError(T);
  }
  DataTableAccess::Commit(T, c);
  return true;
}

}  // namespace

// ---- public forms ---------------------------------------------------------------------------------

bool TDataTable::ProcessXmlTag(TDTxmlTags Tag, std::string_view Attr1, std::string_view Attr2, std::string_view Content,
                               int32_t Index) {
  int32_t a = 0, b = 0;
  switch (Tag) {
    case xmlSize:
      // Attr1 is the column count and Attr2 the row count.
      if (!Zel_platform::TryStrToInt(Attr1, a) || !Zel_platform::TryStrToInt(Attr2, b) || a < 0 || b < 0) return false;
      Resize(a, b);
      return true;
    case xmlComment: SetFComment(std::string(Content)); return true;
    case xmlColNames:
    case xmlRowNames:
      // Index is 1-based and must name an existing column or row.
      if (!(Tag == xmlColNames ? InCol(Index) : InRow(Index))) return false;
      if (Tag == xmlColNames)
        SetColName(Index, Content);
      else
        SetRowName(Index, Content);
      return true;
    case xmlColAttrib:
    case xmlRowAttrib:
      if (!(Tag == xmlColAttrib ? InCol(Index) : InRow(Index)) || !Zel_platform::TryStrToInt(Content, a)) return false;
      if (Tag == xmlColAttrib)
        SetColAttrib(Index, a);
      else
        SetRowAttrib(Index, a);
      return true;
    case xmlVarType:
      // The scale must lie from stUnknown to stRatio.
      if (!InCol(Index) || !Zel_platform::TryStrToInt(Attr1, a) || a < stUnknown || a > stRatio) return false;
      SetMScaleType(Index, static_cast<TMScaleType>(a));
      return true;
    case xmlVarIdentifier:
      // Attr1 carries the slot number and Index the column; both are 1-based.
      if (!InCol(Index) || !Zel_platform::TryStrToInt(Attr1, a) || a < 1 || a > MaxNominalIDs) return false;
      FVType[static_cast<size_t>(Index - 1)].IDs[static_cast<size_t>(a - 1)] = Content;
      // The identifier goes straight into FVType instead of through a setter, followed by
      // ChangedSetup.
      ChangedSetup();
      return true;
    case xmlCellID: {
      double x = 0;
      // Attr1 is the column, Attr2 the row and Index the state byte, 0 to 255.
      if (!Zel_platform::TryStrToInt(Attr1, a) || !Zel_platform::TryStrToInt(Attr2, b) || !InCol(a) || !InRow(b) ||
          Index < 0 || Index > 255 || !Zel_platform::TryStrToFloat(Content, x))
        return false;
      PutValue(a, b, x);
      PutState(a, b, static_cast<uint8_t>(Index));
      return true;
    }
    // Tags without a case here, such as the cells list, are refused.
    default: return false;
  }
}

bool TDataTable::ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID) {
  Zel_internal::XmlReaderSource src(InFile);
  // The reader's text length is unknown, so ParseTable counts the cells instead of bounding them
  // by size.
  return ReadXml(*this, src, DataID, 0);
}

bool TDataTable::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  std::string text;
  if (!dtio::ReadWholeFile(FName, text)) return false;
  // The source works on text in place, so text must outlive it; its size bounds the cell count.
  auto src = Zel_internal::XmlMemorySource::InPlace(text);
  return ReadXml(*this, src, DataID, text.size());
}

bool TDataTable::ReadFromXMLStream(TStream* InStream, const std::string& DataID) {
  if (InStream == nullptr) return false;
  // The start is kept so the stream can be put back on failure or exception.
  const int64_t start = InStream->Position();
  std::string text = dtio::ReadRest(*InStream);
  auto src = Zel_internal::XmlMemorySource::InPlace(text);
  bool ok = false;
  try {
    ok = ReadXml(*this, src, DataID, text.size());
  } catch (...) {
    InStream->SetPosition(start);
    throw;
  }
  // On success the stream stands at start plus the source's position; otherwise back at the start.
  InStream->SetPosition(ok ? start + static_cast<int64_t>(src.Pos()) : start);
  return ok;
}

bool TDataTable::ReadFromXMLString(const std::string& InString, int32_t& StartAt, const std::string& DataID) {
  // StartAt may equal the length, giving an empty rest.
  if (StartAt < 0 || static_cast<size_t>(StartAt) > InString.size()) return false;
  const std::string_view rest = std::string_view(InString).substr(static_cast<size_t>(StartAt));
  Zel_internal::XmlMemorySource src(rest);
  if (!ReadXml(*this, src, DataID, rest.size())) return false;
  // StartAt moves on by the source's position only on success; on failure it is unchanged.
  StartAt += static_cast<int32_t>(src.Pos());
  return true;
}

void TDataTable::SaveAsXMLFile(const std::string& FName, int32_t Precision, const std::string& DataID) const {
  const std::string err =
      dtio::SaveText(FName, [&](dtio::TextSink& s) { return WriteXml(*this, true, Precision, DataID, s); });
  // A failed save is raised as EInOutError carrying SaveText's reason.
  if (!err.empty()) throw Zel_platform::EInOutError(err);
}

bool TDataTable::WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, int32_t Precision,
                                    const std::string& DataID) const {
  dtio::WriterSink s(OutFile);
  // Returns false once a write to the caller's writer failed.
  return WriteXml(*this, CreateHeader, Precision, DataID, s);
}

void TDataTable::WriteToXMLStream(TStream* OutStream, bool CreateHeader, int32_t Precision,
                                  const std::string& DataID) const {
  if (OutStream == nullptr) return;
  RaisingStreamSink s(*OutStream);
  // The result is dropped: this sink never reports failure by returning false.
  WriteXml(*this, CreateHeader, Precision, DataID, s);
}

}  // namespace Zel_datatable
