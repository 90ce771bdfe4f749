// TMatrix: the XML form (docs/FORMATS.md, "Matrix XML").

#include <string>
#include <vector>

#include "internal/io/xml.h"
#include "matrix/matrix_access.h"
#include "matrix/matrix_xml.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"

#ifndef ZEL_HAVE_PUGIXML
#error "the matrix XML form needs pugixml"
#endif

namespace Zel_matrix {

using Zel_internal::MatrixAccess;

namespace {

namespace mx = Zel_internal::matxml;

// Converts the text of one number for the shared readers; a false result means the text is not a
// valid float, and the reader gets to decide what happens next.
bool ParseDouble(std::string_view Text, double& X) { return Zel_platform::TryStrToFloat(Text, X); }

// Formats each matrix value for the shared writer, so reading and writing use the same number text
// routines.
std::string FormatDouble(double X) { return Zel_platform::FloatToStr(X); }

// The writer hands its output to Out as a sequence of string_view pieces; each public writer
// supplies a Sink that sends them to its own target.
template <class Sink>
void WriteXml(const TMatrix& M, bool CreateHeader, const std::string& DataID, Sink&& Out) {
  mx::WriteXml(M, CreateHeader, DataID, FormatDouble, Out);
}

}  // namespace

bool TMatrix::ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID) {
  return mx::ReadFromReader(*this, InFile, DataID, ParseDouble);
}

bool TMatrix::ReadFromXMLStream(TStream* InStream, const std::string& DataID) {
  return mx::ReadFromStream(*this, InStream, DataID, ParseDouble);
}

bool TMatrix::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  TTextReader in;
  // If Open fails, the file is never read and the result is false.
  return in.Open(FName) && ReadFromOpenXMLFile(in, DataID);
}

bool TMatrix::WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const {
  WriteXml(*this, CreateHeader, DataID, [&](std::string_view s) { OutFile.Write(s); });
  // Success is judged only by the writer's failure state after all pieces have been written.
  return !OutFile.Failed();
}

void TMatrix::WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const {
  // With no stream, nothing is written and no error is reported.
  if (OutStream == nullptr) return;
  WriteXml(*this, CreateHeader, DataID,
           [&](std::string_view s) { OutStream->WriteBuffer(s.data(), static_cast<int64_t>(s.size())); });
}

void TMatrix::SaveAsXMLFile(const std::string& FName, const std::string& DataID) const {
  TTextWriter w;
  // The file is created atomically, and a failure is raised as EInOutError with the writer's error
  // text. The header is always written.
  if (!w.CreateAtomic(FName)) throw Zel_platform::EInOutError("Cannot create file \"" + FName + "\": " + w.Error());
  WriteToOpenXMLFile(w, true, DataID);
  if (!w.Close()) throw Zel_platform::EInOutError("Cannot write file \"" + FName + "\": " + w.Error());
}

}  // namespace Zel_matrix
