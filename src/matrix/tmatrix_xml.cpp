// TMatrix: the XML form (docs/FORMATS.md, "Matrix XML").

#include <string>
#include <vector>

#include "internal/io/xml.h"
#include "matrix/matrix_access.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"

#ifndef ZEL_HAVE_PUGIXML
#error "the matrix XML form needs pugixml"
#endif

namespace Zel_matrix {

using Zel_internal::MatrixAccess;

namespace {

std::string Tag(TMatXmlTag T) { return std::string(MatXmlTagTexts[T]); }

// Appends every piece to S.
template <class... P>
void Append(std::string& S, const P&... Pieces) {
  (S.append(std::string_view(Pieces)), ...);
}

// Writes the XML form through Out(std::string_view), in pieces of at most
// about 64 KiB.
template <class Sink>
void WriteXml(const TMatrix& M, bool CreateHeader, const std::string& DataID, Sink&& Out) {
  const std::string_view cell = MatXmlTagTexts[xmlMatCell];
  std::string buf;
  if (CreateHeader) buf.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  Append(buf, "<", MatXmlTagTexts[xmlMatBegin], " dataid=\"", Zel_internal::XmlEscape(DataID), "\">\n");
  for (TMatXmlTag t : {xmlMatNumCols, xmlMatNumRows}) {
    const int32_t n = t == xmlMatNumCols ? M.NrOfColumns() : M.NrOfRows();
    Append(buf, "  <", MatXmlTagTexts[t], ">", Zel_platform::IntToStr(n), "</", MatXmlTagTexts[t], ">\n");
  }
  for (int32_t c = 1; c <= M.NrOfColumns(); ++c) {
    const std::string col = Zel_platform::IntToStr(c);
    for (int32_t r = 1; r <= M.NrOfRows(); ++r) {
      Append(buf, "  <", cell, " col=\"", col, "\" row=\"", Zel_platform::IntToStr(r), "\">",
             Zel_platform::FloatToStr(M.GetVal(c, r)), "</", cell, ">\n");
      if (buf.size() >= (1u << 16)) {
        Out(std::string_view(buf));
        buf.clear();
      }
    }
  }
  Append(buf, "<", MatXmlTagTexts[xmlMatEnd], ">\n");
  Out(std::string_view(buf));
}

bool ReadCount(const pugi::xml_node& Parent, TMatXmlTag T, int32_t& N) {
  const pugi::xml_node n = Parent.child(Tag(T).c_str());
  return n && Zel_platform::TryStrToInt(n.child_value(), N) && N >= 0;
}

// What a <matrix> element holds, checked: both counts, one cell per
// position and nothing outside, numbers that parse. Cells comes back in
// storage order. Memory is allocated only after the cells were counted, so
// it follows the size of the text, never the counts alone.
bool ParseMatrixElement(const pugi::xml_node& E, int32_t& Nc, int32_t& Nr, TDoubleArray& Cells) {
  int32_t nc = 0, nr = 0;
  if (!ReadCount(E, xmlMatNumCols, nc) || !ReadCount(E, xmlMatNumRows, nr)) return false;
  // A 3-D or 4-D array is not a matrix unless its extra dimensions are 1.
  for (TMatXmlTag t : {xmlMatNumLayers, xmlMatNumTimeSlots}) {
    int32_t extra = 1;
    if (E.child(Tag(t).c_str()) && (!ReadCount(E, t, extra) || extra != 1)) return false;
  }
  const std::string cellTag = Tag(xmlMatCell);
  uint64_t count = 0;
  for (pugi::xml_node c = E.child(cellTag.c_str()); c; c = c.next_sibling(cellTag.c_str())) ++count;
  if (count != static_cast<uint64_t>(nc) * static_cast<uint64_t>(nr)) return false;
  TDoubleArray cells(static_cast<size_t>(count));
  std::vector<bool> seen(static_cast<size_t>(count), false);
  for (pugi::xml_node c = E.child(cellTag.c_str()); c; c = c.next_sibling(cellTag.c_str())) {
    int32_t col = 0, row = 0;
    double x = 0;
    if (!Zel_platform::TryStrToInt(c.attribute("col").value(), col) ||
        !Zel_platform::TryStrToInt(c.attribute("row").value(), row) || col < 1 || col > nc || row < 1 || row > nr ||
        !Zel_platform::TryStrToFloat(c.child_value(), x))
      return false;
    const size_t ix = static_cast<size_t>(col - 1) * static_cast<size_t>(nr) + static_cast<size_t>(row - 1);
    if (seen[ix]) return false;
    seen[ix] = true;
    cells[ix] = x;
  }
  Nc = nc;
  Nr = nr;
  Cells.swap(cells);
  return true;
}

}  // namespace

bool TMatrix::ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID) {
  pugi::xml_document doc;
  pugi::xml_node e;
  int32_t nc = 0, nr = 0;
  TDoubleArray cells;
  const bool found = MatrixAccess::Guarded(*this, [&] {
    Zel_internal::XmlReaderSource src(InFile);
    if (!Zel_internal::FindXmlElement(src, Tag(xmlMatBegin), DataID, doc, e)) return false;
    if (!ParseMatrixElement(e, nc, nr, cells)) return false;
    std::string id = DataID;
    if (cells.empty()) cells = ResizedStorage(nc, nr, true);
    Commit(std::move(cells), nc, nr);
    FDataID.swap(id);
    return true;
  });
  if (!found) return false;
  Changed();
  return true;
}

bool TMatrix::ReadFromXMLStream(TStream* InStream, const std::string& DataID) {
  if (InStream == nullptr) return false;
  const int64_t start = InStream->Position();
  pugi::xml_document doc;
  pugi::xml_node e;
  int32_t nc = 0, nr = 0;
  TDoubleArray cells;
  const bool found = MatrixAccess::Guarded(
      *this,
      [&] {
        std::string text(static_cast<size_t>(InStream->Remaining()), '\0');
        text.resize(static_cast<size_t>(InStream->Read(text.data(), static_cast<int64_t>(text.size()))));
        Zel_internal::XmlMemorySource src(text);
        if (!Zel_internal::FindXmlElement(src, Tag(xmlMatBegin), DataID, doc, e) ||
            !ParseMatrixElement(e, nc, nr, cells)) {
          InStream->SetPosition(start);
          return false;
        }
        std::string id = DataID;
        if (cells.empty()) cells = ResizedStorage(nc, nr, true);
        InStream->SetPosition(start + static_cast<int64_t>(src.Pos()));
        Commit(std::move(cells), nc, nr);
        FDataID.swap(id);
        return true;
      },
      [&] { InStream->SetPosition(start); });
  if (!found) return false;
  Changed();
  return true;
}

bool TMatrix::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  TTextReader in;
  return in.Open(FName) && ReadFromOpenXMLFile(in, DataID);
}

bool TMatrix::WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const {
  WriteXml(*this, CreateHeader, DataID, [&](std::string_view s) { OutFile.Write(s); });
  return !OutFile.Failed();
}

void TMatrix::WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const {
  if (OutStream == nullptr) return;
  WriteXml(*this, CreateHeader, DataID,
           [&](std::string_view s) { OutStream->WriteBuffer(s.data(), static_cast<int64_t>(s.size())); });
}

void TMatrix::SaveAsXMLFile(const std::string& FName, const std::string& DataID) const {
  TTextWriter w;
  if (!w.Create(FName)) throw Zel_platform::EInOutError("Cannot create file \"" + FName + "\"");
  WriteToOpenXMLFile(w, true, DataID);
  if (!w.Close()) throw Zel_platform::EInOutError("Cannot write file \"" + FName + "\"");
}

}  // namespace Zel_matrix
