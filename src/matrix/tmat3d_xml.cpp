// TMat3D: the XML form (docs/FORMATS.md, "3-D and 4-D array XML").

#include "internal/errors.h"
#include "internal/naming.h"
#include "matrix/array_xml.h"
#include "matrix/mat3d_access.h"
#include "matrix/matrix_access.h"
#include "zelnumkit/matrix/tmat3d.h"

namespace Zel_matrix {

using Zel_internal::XmlArraySizes;

namespace {

// Reading and writing use the same layout, so the XML element order follows the column-outermost
// storage of this array.
constexpr auto kLayout = Zel_internal::XmlArrayLayout::ColumnSlowest;

// Reads with Read(sizes, cells) and, on success, installs what was read.
template <class Source>
bool LoadXml(TMat3D& M, Source&& In, const std::string& DataID) {
  XmlArraySizes n{};
  TDoubleArray cells;
  std::string id = DataID;
  // M is left untouched when the read fails: sizes, cells and id are installed only after
  // ReadXmlArray returns true.
  if (!Zel_internal::MatrixAccess::Guarded(
          M, [&] { return Zel_internal::ReadXmlArray(In, DataID, 3, kLayout, n, cells); }))
    return false;
  // n holds columns, rows and layers in that order, the same order in which the writers pass
  // FNumX, FNumY and FNumZ.
  Zel_internal::Mat3DAccess::Install(M, std::move(cells), n[0], n[1], n[2], std::move(id));
  return true;
}

}  // namespace

bool TMat3D::ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID) {
  return LoadXml(*this, InFile, DataID);
}

bool TMat3D::ReadFromXMLStream(TStream* InStream, const std::string& DataID) {
  return LoadXml(*this, InStream, DataID);
}

bool TMat3D::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  TTextReader in;
  // A file that cannot be opened returns false without any read.
  return in.Open(FName) && ReadFromOpenXMLFile(in, DataID);
}

bool TMat3D::WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const {
  // The fourth size is 1 because the format is shared with 4-D arrays.
  Zel_internal::WriteXmlArray(3, {FNumX, FNumY, FNumZ, 1}, kLayout, CreateHeader, DataID, Mat.data(),
                              [&](std::string_view s) { OutFile.Write(s); });
  // Success is judged only by the writer's failure flag after the whole array has been written.
  return !OutFile.Failed();
}

void TMat3D::WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const {
  // A null stream writes nothing and reports nothing.
  if (OutStream == nullptr) return;
  Zel_internal::WriteXmlArray(
      3, {FNumX, FNumY, FNumZ, 1}, kLayout, CreateHeader, DataID, Mat.data(),
      [&](std::string_view s) { OutStream->WriteBuffer(s.data(), static_cast<int64_t>(s.size())); });
}

void TMat3D::SaveAsXMLFile(const std::string& FName, const std::string& DataID) const {
  Zel_internal::SaveXmlArrayFile(FName, 3, {FNumX, FNumY, FNumZ, 1}, kLayout, DataID, Mat.data());
}

}  // namespace Zel_matrix
