// TMatrix: binary records on streams and files, and text tables.

#include <algorithm>
#include <cstring>
#include "internal/io/record.h"
#include "matrix/matrix_access.h"
#include "zelnumkit/base/stringl.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_matrix {

using Zel_internal::MatRecordHeader;
using Zel_internal::MatrixAccess;

namespace {

constexpr std::string_view kTextMagic = "ZELMATRIX";
constexpr int32_t kTextVersion = 1;

// Reads the elements of a record whose header was just read: NumCells
// doubles in storage order. False when the stream delivers fewer bytes.
bool ReadRecordCells(TStream& S, const MatRecordHeader& H, TDoubleArray& Cells) {
  Cells.resize(static_cast<size_t>(H.NumCells));
  const auto bytes = static_cast<int64_t>(H.NumCells * sizeof(double));
  return S.Read(Cells.data(), bytes) == bytes;
}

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

// Writes the block LoC..HiC x LoR..HiR (range rules) of M as one record:
// the header, then the block column by column.
void WriteRecord(const TMatrix& M, TStream& S, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) {
  M.MakeValidColRange(LoC, HiC);
  M.MakeValidRowRange(LoR, HiR);
  const int32_t nc = HiC - LoC + 1, nr = HiR - LoR + 1;
  Zel_internal::WriteRecordHeader(S, Zel_internal::kMatRecordMagic, nc, nr, M.DataID());
  if (nc <= 0 || nr <= 0) return;
  const auto stride = static_cast<size_t>(M.NrOfRows());
  const double* first = M.Data() + static_cast<size_t>(LoC - 1) * stride + static_cast<size_t>(LoR - 1);
  if (nr == M.NrOfRows()) {
    // Whole columns are one contiguous run.
    S.WriteBuffer(first, static_cast<int64_t>(static_cast<size_t>(nc) * stride * sizeof(double)));
    return;
  }
  for (int32_t c = 0; c < nc; ++c)
    S.WriteBuffer(first + static_cast<size_t>(c) * stride,
                  static_cast<int64_t>(static_cast<size_t>(nr) * sizeof(double)));
}

}  // namespace

// ---- binary records ---------------------------------------------------------------

void TMatrix::SaveToStream(TMemoryStream*& OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const {
  if (OutStream == nullptr) OutStream = new TMemoryStream();
  WriteRecord(*this, *OutStream, LoC, LoR, HiC, HiR);
}

void TMatrix::SaveToStream(TFileStream* OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const {
  if (OutStream != nullptr) WriteRecord(*this, *OutStream, LoC, LoR, HiC, HiR);
}

bool TMatrix::LoadFromStream(TMemoryStream* InStream, bool AdjustMatrixSize) {
  return InStream != nullptr && LoadRecord(*InStream, AdjustMatrixSize);
}

bool TMatrix::LoadFromStream(TFileStream* InStream, bool AdjustMatrixSize) {
  return InStream != nullptr && LoadRecord(*InStream, AdjustMatrixSize);
}

bool TMatrix::LoadRecord(TStream& InStream, bool AdjustMatrixSize) {
  const int64_t start = InStream.Position();
  MatRecordHeader h;
  TDoubleArray cells;
  const bool ok = MatrixAccess::Guarded(
      *this,
      [&] {
        return Zel_internal::ReadRecordHeader(InStream, Zel_internal::kMatRecordMagic, sizeof(double), h) &&
               (AdjustMatrixSize || (h.NCols <= FNCol && h.NRows <= FNRow)) && ReadRecordCells(InStream, h, cells);
      },
      [&] { InStream.SetPosition(start); });
  if (!ok) {
    InStream.SetPosition(start);
    return false;
  }
  if (AdjustMatrixSize) {
    if (h.NumCells > 0)
      Commit(std::move(cells), h.NCols, h.NRows);
    else
      Commit(ResizedStorage(h.NCols, h.NRows, true), h.NCols, h.NRows);
  } else {
    const auto nr = static_cast<size_t>(h.NRows);
    for (size_t c = 0; c < static_cast<size_t>(h.NCols) && nr > 0; ++c)
      std::memcpy(Mat.data() + c * static_cast<size_t>(FNRow), cells.data() + c * nr, nr * sizeof(double));
  }
  Changed();
  return true;
}

void TMatrix::SaveBinary(const std::string& FName) const {
  TFileStream f(FName, Zel_platform::fmCreate);
  SaveToStream(&f, 0, 0, 0, 0);
  f.Close();  // a failed final flush is an error too
}

bool TMatrix::LoadBinary(const std::string& FName) {
  MatRecordHeader h;
  TDoubleArray cells;
  try {
    const bool ok = MatrixAccess::Guarded(*this, [&] {
      TFileStream f(FName, Zel_platform::fmOpenRead);
      // The file is exactly one record: nothing may follow the elements.
      return Zel_internal::ReadRecordHeader(f, Zel_internal::kMatRecordMagic, sizeof(double), h) &&
             f.Remaining() == static_cast<int64_t>(h.NumCells * sizeof(double)) && ReadRecordCells(f, h, cells);
    });
    if (!ok) return false;
  } catch (const Zel_platform::EInOutError&) {
    return false;
  }
  if (h.NumCells > 0)
    Commit(std::move(cells), h.NCols, h.NRows);
  else
    Commit(ResizedStorage(h.NCols, h.NRows, true), h.NCols, h.NRows);
  FDataID.swap(h.DataID);
  Changed();
  return true;
}

bool TMatrix::ReadBinaryHeader(const std::string& FName, int32_t& NrColumns, int32_t& NrRows,
                               std::string& DataID) const {
  MatRecordHeader h;
  try {
    TFileStream f(FName, Zel_platform::fmOpenRead);
    if (!Zel_internal::ReadRecordHeader(f, Zel_internal::kMatRecordMagic, sizeof(double), h)) return false;
    if (f.Remaining() != static_cast<int64_t>(h.NumCells * sizeof(double))) return false;
  } catch (const Zel_platform::EInOutError&) {
    return false;
  }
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
  if (!w.Create(FileName)) return false;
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
  std::string tok;
  int32_t version = 0, nc = -1, nr = -1;
  if (!In.ReadToken(tok) || tok != kTextMagic) return false;
  if (!In.ReadInt(version) || version != kTextVersion) return false;
  if (!In.ReadInt(nc) || !In.ReadInt(nr) || nc < 0 || nr < 0) return false;
  if (!AdjustMatrixSize && (nc > FNCol || nr > FNRow)) return false;
  const uint64_t cells = static_cast<uint64_t>(nc) * static_cast<uint64_t>(nr);
  // The values are collected as they come, so memory follows what the file
  // really holds, never the header alone.
  TDoubleArray vals;
  TDoubleArray storage;
  const bool complete = MatrixAccess::Guarded(*this, [&] {
    vals.reserve(static_cast<size_t>(std::min<uint64_t>(cells, 1u << 16)));
    double x = 0;
    while (vals.size() < cells) {
      if (!In.ReadDouble(x)) return false;
      vals.push_back(x);
    }
    if (!In.SeekEof()) return false;
    if (AdjustMatrixSize) storage = ResizedStorage(nc, nr, true);
    return true;
  });
  if (!complete) return false;
  double* dst = AdjustMatrixSize ? storage.data() : Mat.data();
  const auto stride = static_cast<size_t>(AdjustMatrixSize ? nr : FNRow);
  // The file lists the table row by row; storage is column by column.
  size_t k = 0;
  for (size_t r = 0; r < static_cast<size_t>(nr); ++r)
    for (size_t c = 0; c < static_cast<size_t>(nc); ++c) dst[c * stride + r] = vals[k++];
  if (AdjustMatrixSize) Commit(std::move(storage), nc, nr);
  Changed();
  return true;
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
