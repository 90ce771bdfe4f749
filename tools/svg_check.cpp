// Checks that each file named on the command line is a well-formed SVG
// document: it parses as XML, its root is <svg> in the SVG namespace with a
// size, it draws something (a path, circle or rect beyond the frame), and
// it is valid UTF-8 (which browsers insist on and the parser does not check).

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <pugixml.hpp>

// Shortest-form UTF-8 without surrogates, up to U+10FFFF.
static bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    unsigned cp = 0;
    if (c < 0x80)
      n = 1, cp = c;
    else if ((c & 0xE0) == 0xC0)
      n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
      n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
      n = 4, cp = c & 0x07;
    else
      return false;
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static const unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

int main(int argc, char** argv) {
  int bad = 0;
  for (int i = 1; i < argc; ++i) {
    pugi::xml_document doc;
    const auto r = doc.load_file(argv[i]);
    const auto svg = doc.document_element();
    const char* why = nullptr;
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!r)
      why = r.description();
    else if (!ValidUtf8(bytes))
      why = "not valid UTF-8";
    else if (std::strcmp(svg.name(), "svg") != 0)
      why = "root is not <svg>";
    else if (std::strcmp(svg.attribute("xmlns").value(), "http://www.w3.org/2000/svg") != 0)
      why = "no SVG namespace";
    else if (!svg.attribute("width") || !svg.attribute("height") || !svg.attribute("viewBox"))
      why = "no size";
    else if (!svg.select_node("//path|//circle|//g[@clip-path]/rect"))
      why = "draws nothing";
    if (why) {
      std::fprintf(stderr, "%s: %s\n", argv[i], why);
      bad = 1;
    }
  }
  return argc < 2 ? 2 : bad;
}
