/*
 * Escapes text for XML output and implements the cursor moves of the in-memory XML source. Each
 * move advances FPos through the text as FindXmlElement scans for candidate start tags.
 */
#include "internal/io/xml.h"

namespace Zel_internal {

std::string XmlEscape(std::string_view Text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(Text.size());
  for (const char ch : Text) {
    const auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters below 0x20 become hex character references; a tab (0x09) gives
        // "&#x09;".
        if (u < 0x20) {
          out += "&#x";
          out += kHex[u >> 4];
          out += kHex[u & 15];
          out += ';';
        } else {
          out += ch;
        }
    }
  }
  return out;
}

bool XmlMemorySource::SkipUntil(std::string_view Pattern) {
  const size_t at = FText.find(Pattern, FPos);
  // A missing pattern consumes the rest of the text, so later calls see an empty source.
  if (at == std::string_view::npos) {
    FPos = FText.size();
    return false;
  }
  FPos = at + Pattern.size();
  return true;
}

bool XmlMemorySource::Peek(char& C) {
  if (FPos >= FText.size()) return false;
  C = FText[FPos];
  return true;
}

bool XmlMemorySource::ReadUntil(std::string_view Pattern, std::string& Text) {
  const size_t at = FText.find(Pattern, FPos);
  // Text is appended through the end of the pattern, or through the end of the text when the
  // pattern is absent; the return value tells which.
  const size_t end = at == std::string_view::npos ? FText.size() : at + Pattern.size();
  Text.append(FText.substr(FPos, end - FPos));
  FPos = end;
  return at != std::string_view::npos;
}

}  // namespace Zel_internal
