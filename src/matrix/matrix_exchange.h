#pragma once
// The exchange forms every dense matrix shares (TMatrix with doubles,
// TIntMatrix with 32-bit integers), written once over the matrix class:
// the binary record on streams and files and the headered text table
// (docs/FORMATS.md). Readers check everything before the matrix changes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "internal/io/record.h"
#include "matrix/matrix_ops.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_internal::matexch {

using A = MatrixAccess;
using matops::ElemT;

/// Writes the block LoC..HiC x LoR..HiR (range rules) of M as one record
/// through Put(bytes, count): the header, then the block column by column.
template <class M, class Put>
void WriteRecord(const M& Mat, const char (&Magic)[4], int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR,
                 Put&& PutBytes) {
  using T = ElemT<M>;
  Mat.MakeValidColRange(LoC, HiC);
  Mat.MakeValidRowRange(LoR, HiR);
  const int32_t nc = std::max(HiC - LoC + 1, 0), nr = std::max(HiR - LoR + 1, 0);
  Zel_platform::TMemoryStream head;
  WriteRecordHeader(head, Magic, nc, nr, Mat.DataID());
  PutBytes(head.Memory(), static_cast<size_t>(head.Size()));
  if (nc <= 0 || nr <= 0) return;
  const auto stride = static_cast<size_t>(Mat.NrOfRows());
  const T* first = Mat.Data() + static_cast<size_t>(LoC - 1) * stride + static_cast<size_t>(LoR - 1);
  if (nr == Mat.NrOfRows()) {
    // Whole columns are one contiguous run.
    PutBytes(first, static_cast<size_t>(nc) * stride * sizeof(T));
    return;
  }
  for (int32_t c = 0; c < nc; ++c)
    PutBytes(first + static_cast<size_t>(c) * stride, static_cast<size_t>(nr) * sizeof(T));
}

/// WriteRecord onto a stream (EStreamError when it refuses).
template <class M>
void WriteRecord(const M& Mat, const char (&Magic)[4], Zel_platform::TStream& S, int32_t LoC, int32_t LoR, int32_t HiC,
                 int32_t HiR) {
  WriteRecord(Mat, Magic, LoC, LoR, HiC, HiR,
              [&](const void* b, size_t n) { S.WriteBuffer(b, static_cast<int64_t>(n)); });
}

/// The elements of a record whose header was just read.
template <class T>
bool ReadCells(Zel_platform::TStream& S, const MatRecordHeader& H, std::vector<T>& Cells) {
  Cells.resize(static_cast<size_t>(H.NumCells));
  const auto bytes = static_cast<int64_t>(H.NumCells * sizeof(T));
  return S.Read(Cells.data(), bytes) == bytes;
}

/// One record at the stream's position into columns 1.., rows 1..
/// (DataID kept): resized to the stored size with AdjustMatrixSize, else
/// the block must fit. False with the matrix and the position unchanged.
template <class M>
bool LoadRecord(M& Mat, const char (&Magic)[4], Zel_platform::TStream& In, bool AdjustMatrixSize) {
  using T = ElemT<M>;
  const int64_t start = In.Position();
  MatRecordHeader h;
  std::vector<T> cells;
  const bool ok = A::Guarded(
      Mat,
      [&] {
        if (!ReadRecordHeader(In, Magic, sizeof(T), h) ||
            !(AdjustMatrixSize || (h.NCols <= A::NCol(Mat) && h.NRows <= A::NRow(Mat))) || !ReadCells(In, h, cells))
          return false;
        // An empty size keeps (trimmed) hidden cells.
        if (AdjustMatrixSize && cells.empty()) cells = matops::ResizedStorage(Mat, h.NCols, h.NRows, true);
        return true;
      },
      [&] { In.SetPosition(start); });
  if (!ok) {
    In.SetPosition(start);
    return false;
  }
  if (AdjustMatrixSize) {
    matops::Commit(Mat, std::move(cells), h.NCols, h.NRows);
  } else {
    const auto nr = static_cast<size_t>(h.NRows);
    T* d = A::Store(Mat).data();
    for (size_t c = 0; c < static_cast<size_t>(h.NCols) && nr > 0; ++c)
      std::memcpy(d + c * static_cast<size_t>(A::NRow(Mat)), cells.data() + c * nr, nr * sizeof(T));
  }
  Mat.Changed();
  return true;
}

/// Header of a file holding exactly one record of ElemSize-byte elements;
/// false when it cannot be opened or is anything else.
inline bool ReadFileHeader(const std::string& FName, const char (&Magic)[4], size_t ElemSize, MatRecordHeader& H) {
  try {
    Zel_platform::TFileStream f(FName, Zel_platform::fmOpenRead);
    return ReadRecordHeader(f, Magic, ElemSize, H) && f.Remaining() == static_cast<int64_t>(H.NumCells * ElemSize);
  } catch (const Zel_platform::EInOutError&) {
    return false;
  }
}

/// Size, elements and DataID from a file holding exactly one record;
/// OnChange. False, matrix unchanged, otherwise.
template <class M>
bool LoadBinary(M& Mat, const char (&Magic)[4], const std::string& FName) {
  using T = ElemT<M>;
  MatRecordHeader h;
  std::vector<T> cells;
  try {
    const bool ok = A::Guarded(Mat, [&] {
      Zel_platform::TFileStream f(FName, Zel_platform::fmOpenRead);
      // The file is exactly one record: nothing may follow the elements.
      if (!ReadRecordHeader(f, Magic, sizeof(T), h) || f.Remaining() != static_cast<int64_t>(h.NumCells * sizeof(T)) ||
          !ReadCells(f, h, cells))
        return false;
      if (cells.empty()) cells = matops::ResizedStorage(Mat, h.NCols, h.NRows, true);
      return true;
    });
    if (!ok) return false;
  } catch (const Zel_platform::EInOutError&) {
    return false;
  }
  matops::Commit(Mat, std::move(cells), h.NCols, h.NRows);
  A::DataIDOf(Mat).swap(h.DataID);
  Mat.Changed();
  return true;
}

/// The headered text table: "<Magic> <Version> <C> <R>", then R lines of C
/// values read by ReadValue(reader, value). Into columns 1.., rows 1..;
/// resized to C x R with AdjustMatrixSize, else the block must fit. Values
/// are collected as they come, so memory follows what the file holds,
/// never the header alone. False, matrix unchanged, for a wrong header, a
/// value that does not read, too few or too many values.
template <class M, class ReadVal>
bool LoadHeaderedText(M& Mat, Zel_platform::TTextReader& In, std::string_view Magic, int32_t Version,
                      bool AdjustMatrixSize, ReadVal&& ReadValue) {
  using T = ElemT<M>;
  std::string tok;
  int32_t version = 0, nc = -1, nr = -1;
  if (!In.ReadToken(tok) || tok != Magic) return false;
  if (!In.ReadInt(version) || version != Version) return false;
  if (!In.ReadInt(nc) || !In.ReadInt(nr) || nc < 0 || nr < 0) return false;
  if (!AdjustMatrixSize && (nc > A::NCol(Mat) || nr > A::NRow(Mat))) return false;
  const uint64_t cells = static_cast<uint64_t>(nc) * static_cast<uint64_t>(nr);
  std::vector<T> vals, storage;
  const bool complete = A::Guarded(Mat, [&] {
    vals.reserve(static_cast<size_t>(std::min<uint64_t>(cells, 1u << 16)));
    T x{};
    while (vals.size() < cells) {
      if (!ReadValue(In, x)) return false;
      vals.push_back(x);
    }
    if (!In.SeekEof()) return false;
    if (AdjustMatrixSize) storage = matops::ResizedStorage(Mat, nc, nr, true);
    return true;
  });
  if (!complete) return false;
  T* dst = AdjustMatrixSize ? storage.data() : A::Store(Mat).data();
  const auto stride = static_cast<size_t>(AdjustMatrixSize ? nr : A::NRow(Mat));
  // The file lists the table row by row; storage is column by column.
  size_t k = 0;
  for (size_t r = 0; r < static_cast<size_t>(nr); ++r)
    for (size_t c = 0; c < static_cast<size_t>(nc); ++c) dst[c * stride + r] = vals[k++];
  if (AdjustMatrixSize) matops::Commit(Mat, std::move(storage), nc, nr);
  Mat.Changed();
  return true;
}

}  // namespace Zel_internal::matexch
