// TKohonen: the XML form (docs/FORMATS.md, "Self-organising map XML").

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "internal/io/atomic_save.h"
#include "internal/io/xml.h"
#include "kohonen/kohonen_access.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"
#include "zelnumkit/kohonen/kohonen.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_kohonen {

using Zel_internal::KohonenAccess;
using Zel_internal::MatrixAccess;
using Zel_internal::VectorAccess;
using Zel_platform::FloatToStr;
using Zel_platform::IntToStr;

namespace {

// Root element name, used for the opening tag when writing and passed to FindXmlElement when
// reading; the closing tag comes from a separate tag text.
constexpr std::string_view kBegin = "kohonen";

std::string_view Tag(TKohonenXMLTag T) { return KohonenXMLTagTexts[T]; }

// ---- writing --------------------------------------------------------------------------------------

using Sink = std::function<void(std::string_view)>;

// Writes one scalar child on its own line, indented by two spaces; Text is appended unchanged, so
// callers escape free text themselves, as WriteMap does for the comment.
void Item(std::string& b, TKohonenXMLTag T, std::string_view Text) {
  b.append("  <").append(Tag(T)).append(">").append(Text).append("</").append(Tag(T)).append(">\n");
}

// Builds the XML in one string buffer and passes it to Out in pieces. The order is: optional
// header, opening tag with the escaped dataid, the scalars, one meanstddev per component, then
// every weight cell. Out is called at least once, for the final piece with the closing tag.
// WriteMap never checks whether Out failed; callers check their writer afterwards.
void WriteMap(const TKohonen& K, const TMat3D& W, bool CreateHeader, const std::string& DataID, const Sink& Out) {
  std::string b;
  // The declaration is optional so that a caller can embed the map in a larger document it is
  // writing.
  if (CreateHeader) b.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  b.append("<").append(kBegin).append(" dataid=\"").append(Zel_internal::XmlEscape(DataID)).append("\">\n");
  Item(b, xmlSizeX, IntToStr(K.SizeX()));
  Item(b, xmlSizeY, IntToStr(K.SizeY()));
  Item(b, xmlComment, Zel_internal::XmlEscape(K.Comment()));
  Item(b, xmlNrInsens, IntToStr(K.NrOfInSens()));
  Item(b, xmlMaxNeighb, IntToStr(K.InitialNeighbors()));
  Item(b, xmlMaxSteps, IntToStr(K.NrOfTrnSteps()));
  Item(b, xmlMaxAlpha, FloatToStr(K.InitialAlpha()));
  Item(b, xmlCurStep, IntToStr(K.CurrentStep()));
  Item(b, xmlCyclic, K.Cyclic() ? "TRUE" : "FALSE");
  // Components are numbered from 1, matching the 1..NrInSens range that ReadIndex accepts.
  for (int32_t k = 1; k <= K.NrOfInSens(); ++k) {
    b.append("  <").append(Tag(xmlMeanStdDev)).append(" comp=\"").append(IntToStr(k));
    b.append("\" mean=\"").append(FloatToStr(K.MeanVec().GetVal(k)));
    b.append("\" stddev=\"").append(FloatToStr(K.StdDevVec().GetVal(k))).append("\"/>\n");
  }
  // The flat storage order must match ParseMap's index formula ((x-1)*SizeY + (y-1))*Nk + (k-1).
  // For example, with SizeY 3 and Nk 2, the cell x=2, y=1, comp=2 is element (1*3+0)*2+1 = 7.
  const double* w = W.Data();  // x outer, then y, then the component
  for (int32_t x = 1; x <= K.SizeX(); ++x)
    for (int32_t y = 1; y <= K.SizeY(); ++y)
      for (int32_t k = 1; k <= K.NrOfInSens(); ++k) {
        b.append("  <").append(Tag(xmlCell)).append(" x=\"").append(IntToStr(x)).append("\" y=\"");
        b.append(IntToStr(y)).append("\" comp=\"").append(IntToStr(k)).append("\">");
        b.append(FloatToStr(*w++)).append("</").append(Tag(xmlCell)).append(">\n");
        // Flushes once the buffer reaches 64 KiB, so a large map never needs its whole text in
        // memory at once.
        if (b.size() >= (1u << 16)) {
          Out(b);
          b.clear();
        }
      }
  b.append("<").append(Tag(xmlEndKohonen)).append(">\n");
  Out(b);
}

// ---- reading --------------------------------------------------------------------------------------

bool ReadInt(const char* Text, int32_t& V) { return Zel_platform::TryStrToInt(Text, V); }

// A 1-based index attribute within 1 .. N.
bool ReadIndex(const pugi::xml_node& E, const char* Attr, int32_t N, int32_t& V) {
  // A missing attribute, unreadable text or a value outside 1..N all give false.
  const pugi::xml_attribute a = E.attribute(Attr);
  return a && ReadInt(a.value(), V) && V >= 1 && V <= N;
}

bool ReadFloat(const char* Text, double& V) { return Zel_platform::TryStrToFloat(Text, V); }

// Checks the <kohonen> element E and reads it into Img: every scalar item
// exactly once, the counts at least 1, one meanstddev per component and one
// cell per weight (the number of cells is compared with the sizes before
// anything is allocated), every index in range, every number readable, no
// other child elements.
bool ParseMap(const pugi::xml_node& E, KohonenAccess::Image& Img) {
  // Tag values below xmlCyclic + 1 count as scalar items; each slot holds the single element seen
  // for that tag.
  constexpr int kScalars = xmlCyclic + 1;
  pugi::xml_node scalars[kScalars];
  uint64_t cells = 0, meanSd = 0;
  // The first pass only counts cells and meanstddev entries and records the scalars. Text and
  // comment nodes are skipped. An unknown element or a repeated scalar rejects the whole map.
  for (pugi::xml_node c = E.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const TKohonenXMLTag t = KohonenXMLTagFromText(c.name());
    if (t == xmlCell) {
      ++cells;
    } else if (t == xmlMeanStdDev) {
      ++meanSd;
    } else if (t < kScalars) {
      if (scalars[t]) return false;
      scalars[t] = c;
    } else {
      return false;
    }
  }
  // Every scalar item must be present, including the comment.
  for (const pugi::xml_node& n : scalars)
    if (!n) return false;
  const auto text = [&](TKohonenXMLTag t) { return scalars[t].child_value(); };
  // Any unreadable number fails the read. Img's fields may already have been written by then, but
  // a failed Img is never committed.
  if (!ReadInt(text(xmlSizeX), Img.SizeX) || !ReadInt(text(xmlSizeY), Img.SizeY) ||
      !ReadInt(text(xmlNrInsens), Img.NrInSens) || !ReadInt(text(xmlMaxNeighb), Img.MaxNeighb) ||
      !ReadInt(text(xmlMaxSteps), Img.MaxSteps) || !ReadInt(text(xmlCurStep), Img.CurStep) ||
      !ReadFloat(text(xmlMaxAlpha), Img.MaxAlpha))
    return false;
  // Only the sizes and CurStep are range-checked; MaxNeighb, MaxSteps and MaxAlpha are taken as
  // read.
  if (Img.SizeX < 1 || Img.SizeY < 1 || Img.NrInSens < 1 || Img.CurStep < 1) return false;
  const std::string_view cyc = text(xmlCyclic);
  // The match is exact and case-sensitive: "true" or "True" is rejected.
  if (cyc != "TRUE" && cyc != "FALSE") return false;
  Img.Cyclic = cyc == "TRUE";
  // child_value is empty for an empty comment element.
  Img.Comment = text(xmlComment);

  // The sizes must multiply to the number of cells present (checked factor
  // by factor, so that the product cannot overflow).
  uint64_t expected = 1;
  // Each factor is checked against what remains of cells before multiplying. For example, with
  // cells 12 and sizes 2, 3, 2, expected goes 1, 2, 6, 12, and each division test passes. With
  // cells 0, the first test 1 > 0 fails, so a map without cells is rejected.
  for (const int32_t s : {Img.SizeX, Img.SizeY, Img.NrInSens}) {
    if (expected > cells / static_cast<uint64_t>(s)) return false;
    expected *= static_cast<uint64_t>(s);
  }
  if (cells != expected || meanSd != static_cast<uint64_t>(Img.NrInSens)) return false;

  // Allocation waits until the sizes agree with the cells actually present, so size values alone
  // cannot cause a huge allocation.
  Img.Weights = KohonenAccess::ZeroWeights(Img.SizeX, Img.SizeY, Img.NrInSens);
  Img.Means = KohonenAccess::ZeroVector(Img.NrInSens);
  Img.StdDevs = KohonenAccess::ZeroVector(Img.NrInSens);
  auto& w = MatrixAccess::Store(*Img.Weights);
  auto& means = VectorAccess::Vec(*Img.Means);
  auto& sds = VectorAccess::Vec(*Img.StdDevs);
  const auto nk = static_cast<size_t>(Img.NrInSens);
  // Holds one flag per weight, followed by one per component at offset w.size(). Since the counts
  // already match exactly, rejecting any repeat means every weight, mean and stddev is set exactly
  // once.
  std::vector<bool> seen(w.size() + nk, false);
  const std::string cellTag(Tag(xmlCell)), msTag(Tag(xmlMeanStdDev));
  for (pugi::xml_node c = E.child(msTag.c_str()); c; c = c.next_sibling(msTag.c_str())) {
    int32_t k = 0;
    if (!ReadIndex(c, "comp", Img.NrInSens, k)) return false;
    // Mean and stddev are read straight into the new vectors; a missing attribute yields
    // unreadable text and fails.
    const auto i = static_cast<size_t>(k - 1);
    if (seen[w.size() + i] || !ReadFloat(c.attribute("mean").value(), means[i]) ||
        !ReadFloat(c.attribute("stddev").value(), sds[i]))
      return false;
    seen[w.size() + i] = true;
  }
  for (pugi::xml_node c = E.child(cellTag.c_str()); c; c = c.next_sibling(cellTag.c_str())) {
    int32_t x = 0, y = 0, k = 0;
    if (!ReadIndex(c, "x", Img.SizeX, x) || !ReadIndex(c, "y", Img.SizeY, y) || !ReadIndex(c, "comp", Img.NrInSens, k))
      return false;
    // This mirrors the writer's x, y, component order.
    const size_t i = ((static_cast<size_t>(x - 1) * static_cast<size_t>(Img.SizeY)) + static_cast<size_t>(y - 1)) * nk +
                     static_cast<size_t>(k - 1);
    if (seen[i] || !ReadFloat(c.child_value(), w[i])) return false;
    seen[i] = true;
  }
  return true;
}

template <class Source>
bool FindAndParse(Source& Src, const std::string& DataID, KohonenAccess::Image& Img) {
  // doc owns the tree that e points into, so both live for the whole parse.
  pugi::xml_document doc;
  pugi::xml_node e;
  return Zel_internal::FindXmlElement(Src, kBegin, DataID, doc, e) && ParseMap(e, Img);
}

}  // namespace

// The map is only changed by Commit, after the whole element has parsed. A failed read therefore
// leaves the map as it was.
bool TKohonen::ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID) {
  Zel_internal::XmlReaderSource src(InFile);
  KohonenAccess::Image img;
  if (!FindAndParse(src, DataID, img)) return false;
  KohonenAccess::Commit(*this, std::move(img));
  return true;
}

bool TKohonen::ReadFromXMLStream(TStream* InStream, const std::string& DataID) {
  KohonenAccess::Image img;
  // ParseXmlFromStream hands the callback an in-memory source; img is filled through the capture
  // and committed only when the callback succeeds.
  if (!Zel_internal::ParseXmlFromStream(
          InStream, [&](Zel_internal::XmlMemorySource& src) { return FindAndParse(src, DataID, img); }))
    return false;
  KohonenAccess::Commit(*this, std::move(img));
  return true;
}

bool TKohonen::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  TTextReader in;
  // A file that cannot be opened gives false without touching the map.
  return in.Open(FName) && ReadFromOpenXMLFile(in, DataID);
}

bool TKohonen::WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const {
  WriteMap(*this, *FKohMat, CreateHeader, DataID, [&](std::string_view s) { OutFile.Write(s); });
  // Success is the writer's failure state after every piece has been written.
  return !OutFile.Failed();
}

void TKohonen::WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const {
  // A null stream writes nothing and reports nothing.
  if (OutStream == nullptr) return;
  WriteMap(*this, *FKohMat, CreateHeader, DataID,
           [&](std::string_view s) { OutStream->WriteBuffer(s.data(), static_cast<int64_t>(s.size())); });
}

void TKohonen::SaveAsXMLFile(const std::string& FName, const std::string& DataID) const {
  std::string why;
  // The callback writes the whole map with a header and reports the writer's failure state. Any
  // failure surfaces as an EInOutError that carries the reason SaveAtomically put in why.
  const bool ok = Zel_internal::io::SaveAtomically(
      FName,
      [&](Zel_internal::io::AtomicFile& f) {
        WriteMap(*this, *FKohMat, true, DataID, [&](std::string_view s) { f.Write(s); });
        return !f.Failed();
      },
      &why);
  if (!ok) throw Zel_platform::EInOutError("Cannot write file \"" + FName + "\": " + why);
}

}  // namespace Zel_kohonen
