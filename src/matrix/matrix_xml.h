#pragma once
// The XML form of the 2-D matrices (docs/FORMATS.md, "Matrix XML"), written
// once over the element type: TMatrix stores doubles in the cells,
// TIntMatrix 32-bit integers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "internal/io/xml.h"
#include "matrix/matrix_ops.h"
#include "zelnumkit/matrix/xmltags.h"
#include "zelnumkit/platform/numtext.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_internal::matxml {

using Zel_matrix::MatXmlTagTexts;
using Zel_matrix::TMatXmlTag;

inline std::string Tag(TMatXmlTag T) { return std::string(MatXmlTagTexts[T]); }

// Appends every piece to S.
template <class... P>
void Append(std::string& S, const P&... Pieces) {
  (S.append(std::string_view(Pieces)), ...);
}

// Writes the XML form of M (read through GetVal) through Out(string_view),
// in pieces of at most about 64 KiB; Format(value) gives a cell's text.
template <class M, class Fmt, class Sink>
void WriteXml(const M& Mat, bool CreateHeader, const std::string& DataID, Fmt&& Format, Sink&& Out) {
  const std::string_view cell = MatXmlTagTexts[Zel_matrix::xmlMatCell];
  std::string buf;
  if (CreateHeader) buf.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  Append(buf, "<", MatXmlTagTexts[Zel_matrix::xmlMatBegin], " dataid=\"", XmlEscape(DataID), "\">\n");
  for (TMatXmlTag t : {Zel_matrix::xmlMatNumCols, Zel_matrix::xmlMatNumRows}) {
    const int32_t n = t == Zel_matrix::xmlMatNumCols ? Mat.NrOfColumns() : Mat.NrOfRows();
    Append(buf, "  <", MatXmlTagTexts[t], ">", Zel_platform::IntToStr(n), "</", MatXmlTagTexts[t], ">\n");
  }
  for (int32_t c = 1; c <= Mat.NrOfColumns(); ++c) {
    const std::string col = Zel_platform::IntToStr(c);
    for (int32_t r = 1; r <= Mat.NrOfRows(); ++r) {
      Append(buf, "  <", cell, " col=\"", col, "\" row=\"", Zel_platform::IntToStr(r), "\">", Format(Mat.GetVal(c, r)),
             "</", cell, ">\n");
      if (buf.size() >= (1u << 16)) {
        Out(std::string_view(buf));
        buf.clear();
      }
    }
  }
  Append(buf, "<", MatXmlTagTexts[Zel_matrix::xmlMatEnd], ">\n");
  Out(std::string_view(buf));
}

inline bool ReadCount(const pugi::xml_node& Parent, TMatXmlTag T, int32_t& N) {
  const pugi::xml_node n = Parent.child(Tag(T).c_str());
  return n && Zel_platform::TryStrToInt(n.child_value(), N) && N >= 0;
}

// What a <matrix> element holds, checked: both counts, one cell per
// position and nothing outside, values that Parse(text, value) accepts.
// Cells comes back in storage order. Memory is allocated only after the
// cells were counted, so it follows the size of the text, never the counts
// alone.
template <class T, class Parse>
bool ParseMatrixElement(const pugi::xml_node& E, int32_t& Nc, int32_t& Nr, std::vector<T>& Cells, Parse&& ParseCell) {
  int32_t nc = 0, nr = 0;
  if (!ReadCount(E, Zel_matrix::xmlMatNumCols, nc) || !ReadCount(E, Zel_matrix::xmlMatNumRows, nr)) return false;
  // A 3-D or 4-D array is not a matrix unless its extra dimensions are 1.
  for (TMatXmlTag t : {Zel_matrix::xmlMatNumLayers, Zel_matrix::xmlMatNumTimeSlots}) {
    int32_t extra = 1;
    if (E.child(Tag(t).c_str()) && (!ReadCount(E, t, extra) || extra != 1)) return false;
  }
  const std::string cellTag = Tag(Zel_matrix::xmlMatCell);
  uint64_t count = 0;
  for (pugi::xml_node c = E.child(cellTag.c_str()); c; c = c.next_sibling(cellTag.c_str())) ++count;
  if (count != static_cast<uint64_t>(nc) * static_cast<uint64_t>(nr)) return false;
  std::vector<T> cells(static_cast<size_t>(count));
  std::vector<bool> seen(static_cast<size_t>(count), false);
  for (pugi::xml_node c = E.child(cellTag.c_str()); c; c = c.next_sibling(cellTag.c_str())) {
    int32_t col = 0, row = 0;
    T x{};
    if (!Zel_platform::TryStrToInt(c.attribute("col").value(), col) ||
        !Zel_platform::TryStrToInt(c.attribute("row").value(), row) || col < 1 || col > nc || row < 1 || row > nr ||
        !ParseCell(std::string_view(c.child_value()), x))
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

// Finds the first <matrix> with DataID in Src and parses it (see
// ParseMatrixElement).
template <class T, class Source, class Parse>
bool FindAndParse(Source& Src, const std::string& DataID, int32_t& Nc, int32_t& Nr, std::vector<T>& Cells,
                  Parse&& ParseCell) {
  pugi::xml_document doc;
  pugi::xml_node e;
  return FindXmlElement(Src, Tag(Zel_matrix::xmlMatBegin), DataID, doc, e) &&
         ParseMatrixElement(e, Nc, Nr, Cells, ParseCell);
}

// Reads the matrix with DataID from Src into Mat (size, elements, DataID),
// committing only a complete, consistent element.
template <class M, class Source, class Parse>
bool ReadInto(M& Mat, Source& Src, const std::string& DataID, Parse&& ParseCell) {
  int32_t nc = 0, nr = 0;
  std::vector<matops::ElemT<M>> cells;
  if (!FindAndParse(Src, DataID, nc, nr, cells, ParseCell)) return false;
  std::string id = DataID;
  if (cells.empty()) cells = matops::ResizedStorage(Mat, nc, nr, true);
  matops::Commit(Mat, std::move(cells), nc, nr);
  MatrixAccess::DataIDOf(Mat).swap(id);
  return true;
}

/// ReadFromOpenXMLFile of the matrices: reads on from the reader's position.
/// OnChange on success.
template <class M, class Parse>
bool ReadFromReader(M& Mat, Zel_platform::TTextReader& InFile, const std::string& DataID, Parse&& ParseCell) {
  const bool found = MatrixAccess::Guarded(Mat, [&] {
    XmlReaderSource src(InFile);
    return ReadInto(Mat, src, DataID, ParseCell);
  });
  if (found) Mat.Changed();
  return found;
}

/// ReadFromXMLStream of the matrices: the position ends after the element
/// read, or stays where it was on failure. OnChange on success.
template <class M, class Parse>
bool ReadFromStream(M& Mat, Zel_platform::TStream* InStream, const std::string& DataID, Parse&& ParseCell) {
  const bool found = MatrixAccess::Guarded(Mat, [&] {
    return ParseXmlFromStream(InStream, [&](XmlMemorySource& src) { return ReadInto(Mat, src, DataID, ParseCell); });
  });
  if (found) Mat.Changed();
  return found;
}

}  // namespace Zel_internal::matxml
