// TMatrix: binary records on streams and files, and text tables.

#include <algorithm>
#include <cstring>
#include "internal/io/record.h"
#include "matrix/matrix_access.h"
#include "matrix/matrix_exchange.h"
#include "zelnumkit/base/stringl.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_matrix {

using Zel_internal::MatRecordHeader;
using Zel_internal::MatrixAccess;
namespace mx = Zel_internal::matexch;

namespace {

constexpr std::string_view kTextMagic = "ZELMATRIX";
constexpr int32_t kTextVersion = 1;

// Splits a line of a plain table into fields: a comma or a semicolon (with
// the blanks around it) separates two fields, and so does a run of blanks
// or tabs; an empty field between two separators counts, a separator at the
// end of the line adds none. Calls Fn(field, 1-based index) for each field;
// returns the number of fields.
template <class Fn>
int64_t ForEachField(std::string_view Line, Fn&& F) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  size_t i = 0;
  const size_t n = Line.size();
  int64_t k = 0;
  while (i < n && blank(Line[i])) ++i;
  while (i < n) {
    const size_t start = i;
    while (i < n && !blank(Line[i]) && Line[i] != ',' && Line[i] != ';') ++i;
    F(Line.substr(start, i - start), ++k);
    while (i < n && blank(Line[i])) ++i;
    if (i < n && (Line[i] == ',' || Line[i] == ';')) {
      ++i;
      while (i < n && blank(Line[i])) ++i;
      if (i == n) break;
    }
  }
  return k;
}

}  // namespace

// ---- binary records ---------------------------------------------------------------

void TMatrix::SaveToStream(TMemoryStream*& OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const {
  if (OutStream == nullptr) OutStream = new TMemoryStream();
  mx::WriteRecord(*this, Zel_internal::kMatRecordMagic, *OutStream, LoC, LoR, HiC, HiR);
}

void TMatrix::SaveToStream(TFileStream* OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const {
  if (OutStream != nullptr) mx::WriteRecord(*this, Zel_internal::kMatRecordMagic, *OutStream, LoC, LoR, HiC, HiR);
}

bool TMatrix::LoadFromStream(TMemoryStream* InStream, bool AdjustMatrixSize) {
  return InStream != nullptr && LoadRecord(*InStream, AdjustMatrixSize);
}

bool TMatrix::LoadFromStream(TFileStream* InStream, bool AdjustMatrixSize) {
  return InStream != nullptr && LoadRecord(*InStream, AdjustMatrixSize);
}

bool TMatrix::LoadRecord(TStream& InStream, bool AdjustMatrixSize) {
  return mx::LoadRecord(*this, Zel_internal::kMatRecordMagic, InStream, AdjustMatrixSize);
}

void TMatrix::SaveBinary(const std::string& FName) const {
  TFileStream f(FName, Zel_platform::fmCreateAtomic);
  try {
    SaveToStream(&f, 0, 0, 0, 0);
  } catch (const Zel_platform::EStreamError&) {
    f.Close();  // raises with the file name and the reason; the old file stays
    throw;
  }
  f.Close();  // puts the file in place
}

bool TMatrix::LoadBinary(const std::string& FName) {
  return mx::LoadBinary(*this, Zel_internal::kMatRecordMagic, FName);
}

bool TMatrix::ReadBinaryHeader(const std::string& FName, int32_t& NrColumns, int32_t& NrRows,
                               std::string& DataID) const {
  MatRecordHeader h;
  if (!mx::ReadFileHeader(FName, Zel_internal::kMatRecordMagic, sizeof(double), h)) return false;
  NrColumns = h.NCols;
  NrRows = h.NRows;
  DataID.swap(h.DataID);
  return true;
}

// ---- text tables --------------------------------------------------------------------

bool TMatrix::StoreOnFile(int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR, const std::string& FileName) const {
  MakeValidColRange(LoC, HiC);
  MakeValidRowRange(LoR, HiR);
  const int32_t nc = HiC - LoC + 1, nr = HiR - LoR + 1;
  TTextWriter w;
  if (!w.CreateAtomic(FileName)) return false;
  std::string line(kTextMagic);
  line +=
      ' ' + Zel_platform::IntToStr(kTextVersion) + ' ' + Zel_platform::IntToStr(nc) + ' ' + Zel_platform::IntToStr(nr);
  w.WriteLn(line);
  if (nc > 0) {
    for (int32_t r = LoR; r <= HiR; ++r) {
      line.clear();
      for (int32_t c = LoC; c <= HiC; ++c) {
        if (c > LoC) line += ' ';
        line += Zel_platform::FloatToStr(GetVal(c, r));
      }
      w.WriteLn(line);
    }
  }
  return w.Close();
}

bool TMatrix::LoadFromFile(const std::string& FileName, bool AdjustMatrixSize) {
  return LoadFromFile(FileName, AdjustMatrixSize, false);
}

bool TMatrix::LoadFromFile(const std::string& FileName, bool AdjustMatrixSize, bool AutoDetect) {
  TTextReader in;
  if (!in.Open(FileName)) return false;
  if (AutoDetect) {
    std::string tok;
    const bool headered = in.ReadToken(tok) && tok == kTextMagic;
    if (!headered) {
      in.Close();
      return LoadPlainTable(FileName, AdjustMatrixSize);
    }
    in.Rewind();
  }
  return LoadHeaderedText(in, AdjustMatrixSize);
}

bool TMatrix::LoadHeaderedText(TTextReader& In, bool AdjustMatrixSize) {
  return mx::LoadHeaderedText(*this, In, kTextMagic, kTextVersion, AdjustMatrixSize,
                              [](TTextReader& R, double& X) { return R.ReadDouble(X); });
}

bool TMatrix::LoadPlainTable(const std::string& FileName, bool AdjustMatrixSize) {
  TTextReader in;
  if (!in.Open(FileName)) return false;
  auto holdsDigit = [](const std::string& s) { return Zel_stringl::StringContains(s, "//dig"); };
  std::string line;
  int64_t rows = 0, cols = 0;
  uint64_t bytes = 0;
  while (in.ReadLine(line)) {
    bytes += line.size() + 1;
    if (!holdsDigit(line)) continue;
    ++rows;
    cols = std::max(cols, ForEachField(line, [](std::string_view, int64_t) {}));
  }
  if (rows > INT32_MAX || cols > INT32_MAX) return false;
  const bool resize = AdjustMatrixSize && rows > 0;
  // A table needs at least one byte per field and separator; a resize far
  // beyond that would come from a ragged file, not from data.
  if (resize && static_cast<uint64_t>(rows) * static_cast<uint64_t>(cols) > 2 * (bytes + 1)) return false;
  const int32_t nc = resize ? static_cast<int32_t>(cols) : FNCol;
  const int32_t nr = resize ? static_cast<int32_t>(rows) : FNRow;
  TDoubleArray storage;
  if (resize) storage = ResizedStorage(nc, nr);
  double* dst = resize ? storage.data() : Mat.data();
  in.Rewind();
  int64_t r = 0;
  while (r < nr && in.ReadLine(line)) {
    if (!holdsDigit(line)) continue;
    ++r;
    ForEachField(line, [&](std::string_view field, int64_t c) {
      double x = 0;
      if (c <= nc && Zel_platform::TryStrToFloat(field, x))
        dst[static_cast<size_t>(c - 1) * static_cast<size_t>(nr) + static_cast<size_t>(r - 1)] = x;
    });
  }
  if (resize) Commit(std::move(storage), nc, nr);
  Changed();
  return true;
}

}  // namespace Zel_matrix
