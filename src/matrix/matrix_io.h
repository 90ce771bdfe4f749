#pragma once
// Pieces shared by the file and stream forms of the matrix components: the
// binary record header, XML escaping and the scanner that finds one element
// with a given dataid in an XML text read piece by piece.

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_internal {

// ---- binary record --------------------------------------------------------------

/// Magic number of a TMatrix record ("ZMAT").
inline constexpr char kMatRecordMagic[4] = {'Z', 'M', 'A', 'T'};
/// Version of the record layout written now.
inline constexpr uint32_t kMatRecordVersion = 1;
/// Bytes before the DataID: magic, version, columns, rows, DataID length.
inline constexpr int64_t kMatRecordFixedBytes = 20;

/// What a record header holds, checked against the bytes that follow it.
struct MatRecordHeader {
  int32_t NCols = 0;
  int32_t NRows = 0;
  std::string DataID;
  uint64_t NumCells = 0;  ///< NCols * NRows
};

/// Writes a record header: Magic, version, NCols, NRows, DataID length and
/// DataID (little-endian). Raises EStreamError when the stream refuses.
void WriteRecordHeader(Zel_platform::TStream& S, const char (&Magic)[4], int32_t NCols, int32_t NRows,
                       const std::string& DataID);

/// Reads a record header at the stream's position and checks it: the magic,
/// the version, sizes of 0 or more, and a DataID and NumCells elements of
/// ElemSize bytes that the stream still holds. Allocates only the DataID,
/// after its length was checked. False on any mismatch (the position is
/// then undefined); on success the position lies at the first element.
bool ReadRecordHeader(Zel_platform::TStream& S, const char (&Magic)[4], size_t ElemSize, MatRecordHeader& H);

// ---- XML --------------------------------------------------------------------------

/// Text with &, <, >, " and ' replaced by entities and control characters
/// by character references, fit for an attribute value or element text.
std::string XmlEscape(std::string_view Text);

/// XML read from an open text file.
class XmlReaderSource {
public:
  explicit XmlReaderSource(Zel_platform::TTextReader& R) : FR(R) {}
  bool SkipUntil(std::string_view Pattern) { return FR.ReadUntil(Pattern, nullptr); }
  bool Peek(char& C) { return FR.PeekChar(C); }
  bool ReadUntil(std::string_view Pattern, std::string& Text) { return FR.ReadUntil(Pattern, &Text); }

private:
  Zel_platform::TTextReader& FR;
};

/// XML held in memory; Pos() is the number of bytes consumed.
class XmlMemorySource {
public:
  explicit XmlMemorySource(std::string_view Text) : FText(Text) {}
  bool SkipUntil(std::string_view Pattern);
  bool Peek(char& C);
  bool ReadUntil(std::string_view Pattern, std::string& Text);
  size_t Pos() const noexcept { return FPos; }

private:
  std::string_view FText;
  size_t FPos = 0;
};

/// Scans Src for the first element named Name (a start tag "<Name" followed
/// by a blank, ">" or "/") whose attribute "dataid" equals DataID. Each
/// candidate is read through its closing tag "</Name>" and parsed into Doc;
/// Found is then the matching element. False when the text ends first or a
/// candidate is not well-formed XML.
template <class Source>
bool FindXmlElement(Source& Src, std::string_view Name, const std::string& DataID, pugi::xml_document& Doc,
                    pugi::xml_node& Found) {
  std::string open("<"), close("</");
  open.append(Name);
  close.append(Name).append(">");
  for (;;) {
    if (!Src.SkipUntil(open)) return false;
    char c = 0;
    if (!Src.Peek(c)) return false;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '>' && c != '/') continue;
    std::string text = open;
    const bool closed = Src.ReadUntil(close, text);
    const pugi::xml_parse_result res = Doc.load_buffer(text.data(), text.size(),
                                                       pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    if (!res) return false;
    for (pugi::xml_node n = Doc.child(open.c_str() + 1); n; n = n.next_sibling(open.c_str() + 1)) {
      if (DataID == n.attribute("dataid").value()) {
        Found = n;
        return true;
      }
    }
    if (!closed) return false;
  }
}

}  // namespace Zel_internal
