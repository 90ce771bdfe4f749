// Checks that each file named on the command line is a well-formed SVG
// document: it parses as XML, its root is <svg> in the SVG namespace with a
// size, and it draws something (a path, circle or rect beyond the frame).
#include <cstdio>
#include <cstring>

#include <pugixml.hpp>

int main(int argc, char** argv) {
  int bad = 0;
  for (int i = 1; i < argc; ++i) {
    pugi::xml_document doc;
    const auto r = doc.load_file(argv[i]);
    const auto svg = doc.document_element();
    const char* why = nullptr;
    if (!r) why = r.description();
    else if (std::strcmp(svg.name(), "svg") != 0) why = "root is not <svg>";
    else if (std::strcmp(svg.attribute("xmlns").value(), "http://www.w3.org/2000/svg") != 0) why = "no SVG namespace";
    else if (!svg.attribute("width") || !svg.attribute("height") || !svg.attribute("viewBox")) why = "no size";
    else if (!svg.select_node("//path|//circle|//g[@clip-path]/rect")) why = "draws nothing";
    if (why) {
      std::fprintf(stderr, "%s: %s\n", argv[i], why);
      bad = 1;
    }
  }
  return argc < 2 ? 2 : bad;
}
