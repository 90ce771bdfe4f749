/*
 * Converts 3-D and 4-D arrays between flat double storage and the <matrix> XML element.
 * XmlArrayIndex maps a 0-based (column, row, plane, time slot) position to a storage index for
 * either layout. The writer and the parser both use it, so cells always go to and come from the
 * same place. Reading first locates the element by its dataid and then hands it to ParseXmlArray,
 * which checks everything before touching its outputs. Saving sends the writer's output into an
 * atomically replaced file.
 */
#include "matrix/array_xml.h"

#include <vector>

#include "internal/io/atomic_save.h"
#include "zelnumkit/platform/exceptions.h"

#include "zelnumkit/matrix/xmltags.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_internal {

using Zel_matrix::MatXmlTagTexts;
using Zel_matrix::TMatXmlTag;

namespace {

// Count tags and cell attributes of the four dimensions.
constexpr TMatXmlTag kCountTag[4] = {Zel_matrix::xmlMatNumCols, Zel_matrix::xmlMatNumRows, Zel_matrix::xmlMatNumLayers,
                                     Zel_matrix::xmlMatNumTimeSlots};
constexpr const char* kCellAttr[4] = {"col", "row", "plane", "timeslot"};

// pugixml's child lookup needs a NUL-terminated name, so the tag text is copied into a
// std::string.
std::string Tag(TMatXmlTag T) { return std::string(MatXmlTagTexts[T]); }

}  // namespace

// Horner form over the four sizes. Example with N={2,3,4,1} and At={1,2,0,0}: ColumnFastest gives
// (2)*2+1=5, and ColumnSlowest gives ((1*3+2)*4+0)*1+0=20.
size_t XmlArrayIndex(const XmlArraySizes& N, XmlArrayLayout L, const std::array<size_t, 4>& At) noexcept {
  size_t ix = 0;
  if (L == XmlArrayLayout::ColumnFastest) {
    for (int k = 3; k >= 0; --k) ix = ix * static_cast<size_t>(N[k]) + At[k];
  } else {
    for (int k = 0; k < 4; ++k) ix = ix * static_cast<size_t>(N[k]) + At[k];
  }
  return ix;
}

void WriteXmlArray(int Rank, const XmlArraySizes& N, XmlArrayLayout L, bool CreateHeader, const std::string& DataID,
                   const double* Data, const std::function<void(std::string_view)>& Out) {
  std::string buf;
  if (CreateHeader) buf.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  buf.append("<").append(MatXmlTagTexts[Zel_matrix::xmlMatBegin]).append(" dataid=\"");
  buf.append(XmlEscape(DataID)).append("\">\n");
  for (int k = 0; k < Rank; ++k) {
    const std::string_view t = MatXmlTagTexts[kCountTag[k]];
    buf.append("  <").append(t).append(">").append(Zel_platform::IntToStr(N[k])).append("</").append(t).append(">\n");
  }
  const std::string_view cell = MatXmlTagTexts[Zel_matrix::xmlMatCell];
  std::array<size_t, 4> at{};
  // For Rank 3 the time-slot size is forced to 1, and at[3] stays 0 because the counter below only
  // advances k < Rank.
  const XmlArraySizes n{N[0], N[1], N[2], Rank == 4 ? N[3] : 1};
  for (;;) {
    buf.append("  <").append(cell);
    for (int k = 0; k < Rank; ++k)
      buf.append(" ")
          .append(kCellAttr[k])
          .append("=\"")
          .append(Zel_platform::IntToStr(static_cast<int32_t>(at[k] + 1)))
          .append("\"");
    buf.append(">").append(Zel_platform::FloatToStr(Data[XmlArrayIndex(n, L, at)]));
    buf.append("</").append(cell).append(">\n");
    // Pending text is flushed at 64 KiB so the buffer stays bounded however large the array is.
    // The closing tag goes out with the last flush.
    if (buf.size() >= (1u << 16)) {
      Out(buf);
      buf.clear();
    }
    // Odometer step over the dimensions, with the last one fastest. For n={2,3,4} the position
    // (0,0,3) carries over to (0,1,0). After the final cell every digit wraps, k drops below 0 and
    // the loop ends.
    int k = Rank - 1;
    while (k >= 0 && ++at[static_cast<size_t>(k)] == static_cast<size_t>(n[static_cast<size_t>(k)]))
      at[static_cast<size_t>(k--)] = 0;
    if (k < 0) break;
  }
  buf.append("<").append(MatXmlTagTexts[Zel_matrix::xmlMatEnd]).append(">\n");
  Out(buf);
}

bool ParseXmlArray(const pugi::xml_node& E, int Rank, XmlArrayLayout L, XmlArraySizes& N,
                   Zel_zelbase::TDoubleArray& Cells) {
  XmlArraySizes n{1, 1, 1, 1};
  for (int k = 0; k < 4; ++k) {
    const pugi::xml_node c = E.child(Tag(kCountTag[k]).c_str());
    if (!c) {
      // The column and row counts are required. A missing plane or time-slot count stays 1.
      if (k < 2) return false;
      continue;
    }
    if (!Zel_platform::TryStrToInt(c.child_value(), n[static_cast<size_t>(k)]) || n[static_cast<size_t>(k)] < 1)
      return false;
    // Dimensions above Rank must have size 1, so a Rank 3 element with numtimeslots 2 is rejected.
    if (k >= Rank && n[static_cast<size_t>(k)] != 1) return false;
  }
  const std::string cellTag = Tag(Zel_matrix::xmlMatCell);
  uint64_t count = 0;
  for (pugi::xml_node c = E.child(cellTag.c_str()); c; c = c.next_sibling(cellTag.c_str())) ++count;
  // The product of the counts must equal the number of cells (checked
  // factor by factor, so that it cannot overflow).
  uint64_t expected = 1;
  for (int32_t s : n) {
    // Example with count 24 and sizes 2,3,4,1: expected runs through 2, 6, 24, 24 and the check
    // never fires. With count 0 it fails at once, so an element without cells is rejected.
    if (expected > count / static_cast<uint64_t>(s)) return false;
    expected *= static_cast<uint64_t>(s);
  }
  if (count != expected) return false;
  Zel_zelbase::TDoubleArray cells(static_cast<size_t>(count));
  std::vector<bool> seen(static_cast<size_t>(count), false);
  for (pugi::xml_node c = E.child(cellTag.c_str()); c; c = c.next_sibling(cellTag.c_str())) {
    std::array<size_t, 4> at{};
    for (int k = 0; k < 4; ++k) {
      const pugi::xml_attribute a = c.attribute(kCellAttr[k]);
      int32_t v = 1;
      // Only col and row are parsed when absent. A missing plane or timeslot attribute keeps v=1.
      if ((a || k < 2) && !Zel_platform::TryStrToInt(a.value(), v)) return false;
      if (v < 1 || v > n[static_cast<size_t>(k)]) return false;
      at[static_cast<size_t>(k)] = static_cast<size_t>(v - 1);
    }
    double x = 0;
    if (!Zel_platform::TryStrToFloat(c.child_value(), x)) return false;
    const size_t ix = XmlArrayIndex(n, L, at);
    // Duplicates are refused. Because the number of cells equals the product of the sizes, every
    // position is then filled exactly once.
    if (seen[ix]) return false;
    seen[ix] = true;
    cells[ix] = x;
  }
  // The outputs are written only here, so any earlier false leaves N and Cells untouched.
  N = n;
  Cells.swap(cells);
  return true;
}

bool ReadXmlArray(Zel_platform::TTextReader& In, const std::string& DataID, int Rank, XmlArrayLayout L,
                  XmlArraySizes& N, Zel_zelbase::TDoubleArray& Cells) {
  XmlReaderSource src(In);
  pugi::xml_document doc;
  pugi::xml_node e;
  return FindXmlElement(src, Tag(Zel_matrix::xmlMatBegin), DataID, doc, e) && ParseXmlArray(e, Rank, L, N, Cells);
}

bool ReadXmlArray(Zel_platform::TStream* In, const std::string& DataID, int Rank, XmlArrayLayout L, XmlArraySizes& N,
                  Zel_zelbase::TDoubleArray& Cells) {
  return ParseXmlFromStream(In, [&](XmlMemorySource& src) {
    pugi::xml_document doc;
    pugi::xml_node e;
    return FindXmlElement(src, Tag(Zel_matrix::xmlMatBegin), DataID, doc, e) && ParseXmlArray(e, Rank, L, N, Cells);
  });
}

void SaveXmlArrayFile(const std::string& FName, int Rank, const XmlArraySizes& N, XmlArrayLayout L,
                      const std::string& DataID, const double* Data) {
  std::string why;
  const bool ok = io::SaveAtomically(
      FName,
      [&](io::AtomicFile& f) {
        WriteXmlArray(Rank, N, L, true, DataID, Data, [&](std::string_view s) { f.Write(s); });
        // A failed write makes the save report failure, and the reason is set in why.
        return !f.Failed();
      },
      &why);
  if (!ok) throw Zel_platform::EInOutError("Cannot write file \"" + FName + "\": " + why);
}

}  // namespace Zel_internal
