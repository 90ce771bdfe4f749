// TMat4D: the XML form (docs/FORMATS.md, "3-D and 4-D array XML").

#include "internal/errors.h"
#include "matrix/array_xml.h"
#include "matrix/matrix_access.h"
#include "matrix/tmat4d_impl.h"
#include "zelnumkit/matrix/tmat4d.h"

namespace Zel_matrix {

namespace {

// One layout serves both reading and writing, so elements written here come back in the same
// order, the column fastest.
constexpr auto kLayout = Zel_internal::XmlArrayLayout::ColumnFastest;

}  // namespace

bool TMat4D::ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID) {
  Zel_internal::XmlArraySizes n{};
  TDoubleArray cells;
  std::string id = DataID;
  // If the read fails, false is returned before Install is reached, and the array keeps its
  // previous storage and sizes.
  if (!Zel_internal::MatrixAccess::Guarded(
          *this, [&] { return Zel_internal::ReadXmlArray(InFile, DataID, 4, kLayout, n, cells); }))
    return false;
  // The four sizes go to Install in the same order in which WriteToOpenXMLFile emits FNumX, FNumY,
  // FNumZ and FNumT.
  Zel_internal::Mat4DAccess::Install(*this, std::move(cells), n[0], n[1], n[2], n[3], std::move(id));
  return true;
}

bool TMat4D::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  TTextReader in;
  // If the file does not open, the && short-circuits, so nothing is read and false is returned.
  return in.Open(FName) && ReadFromOpenXMLFile(in, DataID);
}

bool TMat4D::WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const {
  Zel_internal::WriteXmlArray(4, {FNumX, FNumY, FNumZ, FNumT}, kLayout, CreateHeader, DataID, Mat.data(),
                              [&](std::string_view s) { OutFile.Write(s); });
  // Success depends only on the writer's failure state once every piece has been written.
  return !OutFile.Failed();
}

void TMat4D::SaveAsXMLFile(const std::string& FName, const std::string& DataID) const {
  Zel_internal::SaveXmlArrayFile(FName, 4, {FNumX, FNumY, FNumZ, FNumT}, kLayout, DataID, Mat.data());
}

}  // namespace Zel_matrix
