#pragma once
// XML helpers of the exchange formats: escaping, and a scanner that finds
// one element with a given dataid in an XML text read piece by piece (from
// an open text file or from memory) and parses only that element.

#include <cstddef>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_internal {

/// Text with &, <, >, " and ' replaced by entities and control characters
/// by character references, fit for an attribute value or element text.
std::string XmlEscape(std::string_view Text);

/// Parses Size bytes of XML (a document fragment) into Doc (a copy of them).
inline bool LoadXmlPiece(const char* Text, size_t Size, pugi::xml_document& Doc) {
  return static_cast<bool>(
      Doc.load_buffer(Text, Size, pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8));
}

/// XML read from an open text file.
class XmlReaderSource {
public:
  explicit XmlReaderSource(Zel_platform::TTextReader& R) : FR(R) {}
  bool SkipUntil(std::string_view Pattern) { return FR.ReadUntil(Pattern, nullptr); }
  bool Peek(char& C) { return FR.PeekChar(C); }
  bool ReadUntil(std::string_view Pattern, std::string& Text) { return FR.ReadUntil(Pattern, &Text); }
  /// Reads on through Close and parses Open (just consumed) and what was
  /// read into Doc; Closed tells whether Close was found.
  bool ParseThrough(std::string_view Open, std::string_view Close, pugi::xml_document& Doc, bool& Closed) {
    std::string text(Open);
    Closed = FR.ReadUntil(Close, &text);
    return LoadXmlPiece(text.data(), text.size(), Doc);
  }

private:
  Zel_platform::TTextReader& FR;
};

/// XML held in memory; Pos() is the number of bytes consumed. Each piece
/// is copied into the document, or, from a source made by InPlace, parsed
/// in place.
class XmlMemorySource {
public:
  explicit XmlMemorySource(std::string_view Text) : FText(Text) {}
  /// A source that parses each piece inside Text itself (no copy): Text is
  /// modified and must outlive every use of the document.
  static XmlMemorySource InPlace(std::string& Text) {
    XmlMemorySource s(Text);
    s.FMutable = Text.data();
    return s;
  }
  bool SkipUntil(std::string_view Pattern);
  bool Peek(char& C);
  bool ReadUntil(std::string_view Pattern, std::string& Text);
  /// As XmlReaderSource::ParseThrough, without copying the text first.
  bool ParseThrough(std::string_view Open, std::string_view Close, pugi::xml_document& Doc, bool& Closed) {
    const size_t start = FPos - Open.size();
    const size_t at = FText.find(Close, FPos);
    Closed = at != std::string_view::npos;
    FPos = Closed ? at + Close.size() : FText.size();
    if (FMutable == nullptr) return LoadXmlPiece(FText.data() + start, FPos - start, Doc);
    return static_cast<bool>(Doc.load_buffer_inplace(FMutable + start, FPos - start,
                                                     pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8));
  }
  size_t Pos() const noexcept { return FPos; }

private:
  std::string_view FText;
  char* FMutable = nullptr;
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
    bool closed = false;
    if (!Src.ParseThrough(open, close, Doc, closed)) return false;
    for (pugi::xml_node n = Doc.child(open.c_str() + 1); n; n = n.next_sibling(open.c_str() + 1)) {
      if (DataID == n.attribute("dataid").value()) {
        Found = n;
        return true;
      }
    }
    if (!closed) return false;
  }
}

/// Runs Parse(XmlMemorySource&) on the rest of the stream In from its
/// position. On success the position lies just after what Parse consumed;
/// on failure (or an exception) it is restored. False for a null stream.
template <class F>
bool ParseXmlFromStream(Zel_platform::TStream* In, F&& Parse) {
  if (In == nullptr) return false;
  const int64_t start = In->Position();
  try {
    std::string text(static_cast<size_t>(In->Remaining()), '\0');
    text.resize(static_cast<size_t>(In->Read(text.data(), static_cast<int64_t>(text.size()))));
    XmlMemorySource src(text);
    if (Parse(src)) {
      In->SetPosition(start + static_cast<int64_t>(src.Pos()));
      return true;
    }
  } catch (...) {
    In->SetPosition(start);
    throw;
  }
  In->SetPosition(start);
  return false;
}

}  // namespace Zel_internal
