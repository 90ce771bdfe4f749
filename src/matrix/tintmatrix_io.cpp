// TIntMatrix: binary records, text tables, the sparse file and the XML form
// (docs/FORMATS.md). Every loader parses and checks the whole input before
// it changes the matrix; every file saver writes through AtomicFile.

#include <algorithm>
#include <cstring>
#include <limits>

#include "internal/io/atomic_save.h"
#include "internal/io/record.h"
#include "internal/io/xml.h"
#include "matrix/matrix_exchange.h"
#include "matrix/matrix_ops.h"
#include "matrix/matrix_xml.h"
#include "zelnumkit/matrix/tintmatrix.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_matrix {

namespace ops = Zel_internal::matops;
namespace io = Zel_internal::io;
namespace mx = Zel_internal::matexch;
namespace xml = Zel_internal::matxml;
using Zel_internal::MatRecordHeader;
using Zel_internal::MatrixAccess;

namespace {

// Four-byte tags at the front of the dense record and the sparse file. LoadSparseMat compares
// kSparseMagic byte for byte with memcmp before it reads anything else.
constexpr char kIntRecordMagic[4] = {'Z', 'I', 'M', 'T'};
constexpr char kSparseMagic[4] = {'Z', 'S', 'P', 'I'};
constexpr uint32_t kSparseVersion = 1;
constexpr std::string_view kTextMagic = "ZELINTMATRIX";
constexpr int32_t kTextVersion = 1;
// Upper bound for the entry count once it is rounded up to a whole number of allocation steps in
// LoadSparseMat.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Saves Target through AtomicFile; EInOutError when that fails.
template <class W>
void SaveOrRaise(const std::string& Target, W&& Writer) {
  std::string why;
  // SaveAtomically fills why when it fails, and that text goes into the EInOutError message.
  if (!io::SaveAtomically(
          Target,
          [&](io::AtomicFile& f) {
            Writer(f);
            // Writer returns nothing, so the file's Failed flag decides whether the save counts as
            // a success.
            return !f.Failed();
          },
          &why))
    throw Zel_platform::EInOutError("Cannot write file \"" + Target + "\": " + why);
}

void PutU32(std::string& S, uint32_t V) {
  // Low byte first (little-endian), to match TByteReader. For example, 0x01020304 is stored as the
  // bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) S.push_back(static_cast<char>(V >> (8 * i)));
}

// A little-endian reader over bytes held in memory.
struct TByteReader {
  const uint8_t* p;
  size_t left;
  bool Get(uint32_t& V) {
    // With fewer than 4 bytes left it returns false and leaves p and left as they were.
    if (left < 4) return false;
    V = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
        static_cast<uint32_t>(p[3]) << 24;
    p += 4;
    left -= 4;
    return true;
  }
  bool Get(int32_t& V) {
    uint32_t u = 0;
    if (!Get(u)) return false;
    // Reuses the bit pattern, so a negative value written through PutU32 reads back the same: FF
    // FF FF FF gives -1.
    V = static_cast<int32_t>(u);
    return true;
  }
};

// Parse and format callbacks handed to the shared XML reader and writer.
bool ParseInt(std::string_view Text, int32_t& X) { return Zel_platform::TryStrToInt(Text, X); }

std::string FormatInt(int32_t X) { return Zel_platform::IntToStr(X); }

}  // namespace

// ---- binary records ---------------------------------------------------------------------

void TIntMatrix::SaveToStream(TMemoryStream*& OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const {
  RequireForm(true);
  // A null pointer gets a fresh TMemoryStream, which the caller receives back through the
  // reference.
  if (OutStream == nullptr) OutStream = new TMemoryStream();
  mx::WriteRecord(*this, kIntRecordMagic, *OutStream, LoC, LoR, HiC, HiR);
}

void TIntMatrix::SaveToStream(TFileStream* OutStream, int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR) const {
  RequireForm(true);
  // A null file stream writes nothing and raises no error.
  if (OutStream != nullptr) mx::WriteRecord(*this, kIntRecordMagic, *OutStream, LoC, LoR, HiC, HiR);
}

bool TIntMatrix::LoadFromStream(TMemoryStream* InStream, bool AdjustMatrixSize) {
  // A null stream returns false without touching the matrix.
  return InStream != nullptr && LoadRecord(*InStream, AdjustMatrixSize);
}

bool TIntMatrix::LoadFromStream(TFileStream* InStream, bool AdjustMatrixSize) {
  return InStream != nullptr && LoadRecord(*InStream, AdjustMatrixSize);
}

bool TIntMatrix::LoadRecord(TStream& InStream, bool AdjustMatrixSize) {
  RequireForm(true);
  return mx::LoadRecord(*this, kIntRecordMagic, InStream, AdjustMatrixSize);
}

void TIntMatrix::SaveBinary(const std::string& FName) const {
  RequireForm(true);
  SaveOrRaise(FName, [&](io::AtomicFile& f) {
    // Bytes go straight into the AtomicFile; SaveOrRaise turns a failed write or commit into
    // EInOutError.
    mx::WriteRecord(*this, kIntRecordMagic, 0, 0, 0, 0, [&](const void* b, size_t n) { f.Write(b, n); });
  });
}

bool TIntMatrix::LoadBinary(const std::string& FName) {
  RequireForm(true);
  return mx::LoadBinary(*this, kIntRecordMagic, FName);
}

bool TIntMatrix::ReadBinaryHeader(const std::string& FName, int32_t& NrColumns, int32_t& NrRows,
                                  std::string& DataID) const {
  MatRecordHeader h;
  // Reads only the header and never changes the matrix. The out-parameters are set only when the
  // header is accepted.
  if (!mx::ReadFileHeader(FName, kIntRecordMagic, sizeof(int32_t), h)) return false;
  NrColumns = h.NCols;
  NrRows = h.NRows;
  DataID.swap(h.DataID);
  return true;
}

// ---- text tables ------------------------------------------------------------------------

bool TIntMatrix::StoreOnFile(int32_t LoC, int32_t LoR, int32_t HiC, int32_t HiR, const std::string& FileName) const {
  RequireForm(true);
  MakeValidColRange(LoC, HiC);
  MakeValidRowRange(LoR, HiR);
  // An inverted range clamps to zero. For example, LoC 5 and HiC 3 give nc 0, while LoC 2 and HiC
  // 4 give nc 3.
  const int32_t nc = std::max(HiC - LoC + 1, 0), nr = std::max(HiR - LoR + 1, 0);
  return io::SaveAtomically(FileName, [&](io::AtomicFile& f) {
    // The header line holds the magic, version, column count and row count, e.g. "ZELINTMATRIX 1 3
    // 2". After it comes one space-separated line per row.
    std::string buf(kTextMagic);
    buf += ' ' + Zel_platform::IntToStr(kTextVersion) + ' ' + Zel_platform::IntToStr(nc) + ' ' +
           Zel_platform::IntToStr(nr) + '\n';
    for (int32_t r = LoR; nc > 0 && r <= HiR; ++r) {
      for (int32_t c = LoC; c <= HiC; ++c) {
        if (c > LoC) buf += ' ';
        buf += Zel_platform::IntToStr(GetVal(c, r));
      }
      buf += '\n';
      // The buffer is flushed once it reaches 64 KiB, so memory use stays bounded for large
      // matrices.
      if (buf.size() >= (1u << 16)) {
        f.Write(buf);
        buf.clear();
      }
    }
    f.Write(buf);
    // A write error is reported to SaveAtomically instead of being ignored.
    return !f.Failed();
  });
}

bool TIntMatrix::LoadFromFile(const std::string& FileName, bool AdjustMatrixSize) {
  RequireForm(true);
  TTextReader in;
  // Returns false when the file cannot be opened. Values are read with ReadInt through the shared
  // headered-text loader.
  return in.Open(FileName) && mx::LoadHeaderedText(*this, in, kTextMagic, kTextVersion, AdjustMatrixSize,
                                                   [](TTextReader& R, int32_t& X) { return R.ReadInt(X); });
}

// ---- the sparse file --------------------------------------------------------------------

bool TIntMatrix::StoreSparseMat(const std::string& FileName) const {
  RequireForm(false);
  // The id length has to fit the 32-bit length field written below.
  if (FDataID.size() > std::numeric_limits<uint32_t>::max()) return false;
  return io::SaveAtomically(FileName, [&](io::AtomicFile& f) {
    // Layout: magic, version, columns, rows, id length, id bytes, six 32-bit header values, then
    // one 12-byte triple per entry.
    std::string buf(kSparseMagic, 4);
    PutU32(buf, kSparseVersion);
    for (int32_t v : {FNCol, FNRow}) PutU32(buf, static_cast<uint32_t>(v));
    PutU32(buf, static_cast<uint32_t>(FDataID.size()));
    buf += FDataID;
    for (int32_t v : {FAllocBy, FSparseLowCol, FSparseLowRow, FSparseHighCol, FSparseHighRow, FSparseNumElem})
      PutU32(buf, static_cast<uint32_t>(v));
    // LoadSparseMat accepts only entries in strictly increasing column-then-row order.
    for (const TSpMatElemInt& e : SparseEntries()) {
      for (int32_t v : {e.colidx, e.rowidx, e.value}) PutU32(buf, static_cast<uint32_t>(v));
      if (buf.size() >= (1u << 16)) {
        f.Write(buf);
        buf.clear();
      }
    }
    f.Write(buf);
    return !f.Failed();
  });
}

bool TIntMatrix::LoadSparseMat(const std::string& FileName) {
  RequireForm(false);
  std::vector<TSpMatElemInt> entries;
  int32_t nc = 0, nr = 0, step = 0, box[4] = {0, 0, 0, 0}, n = 0;
  std::string id;
  // Everything is parsed into locals inside Guarded. The matrix fields are assigned only after the
  // whole file has passed every check.
  const bool ok = MatrixAccess::Guarded(*this, [&] {
    TMemoryStream ms;
    try {
      // A file that cannot be read makes the load return false rather than throw.
      ms.LoadFromFile(FileName);
    } catch (const Zel_platform::EInOutError&) {
      return false;
    }
    TByteReader in{ms.Memory(), static_cast<size_t>(ms.Size())};
    uint32_t version = 0, idLen = 0;
    // The magic is checked by hand because TByteReader only reads 32-bit values.
    if (in.left < 4 || std::memcmp(in.p, kSparseMagic, 4) != 0) return false;
    in.p += 4;
    in.left -= 4;
    if (!in.Get(version) || version != kSparseVersion || !in.Get(nc) || !in.Get(nr) || !in.Get(idLen)) return false;
    // An idLen larger than the remaining bytes is rejected before any copy, so a truncated file
    // cannot be over-read.
    if (nc < 0 || nr < 0 || idLen > in.left) return false;
    id.assign(reinterpret_cast<const char*>(in.p), idLen);
    in.p += idLen;
    in.left -= idLen;
    if (!in.Get(step) || !in.Get(box[0]) || !in.Get(box[1]) || !in.Get(box[2]) || !in.Get(box[3]) || !in.Get(n))
      return false;
    // Box: low column, low row, high column, high row; the high corner never
    // lies beyond the size (or 1 for an empty size).
    if (step < 1 || n < 0 || box[0] < 0 || box[1] < 0 || box[2] < 0 || box[3] < 0 || box[2] > std::max(nc, 1) ||
        box[3] > std::max(nr, 1))
      return false;
    // The rest of the file must be exactly n entries of three 4-byte values. With n 2 that is 24
    // bytes; missing or trailing bytes reject the file.
    if (in.left != static_cast<size_t>(n) * 12) return false;
    // n rounded up to a multiple of step must fit in int32_t. For example, n 10 and step 4 round
    // to 12.
    if ((static_cast<int64_t>(n) + step - 1) / step * step > kMaxInt) return false;
    // n is already bounded by the file size through the exact length check above.
    entries.resize(static_cast<size_t>(n));
    for (auto& e : entries) {
      // These reads cannot run short, because the length check guaranteed 12 bytes for each entry.
      in.Get(e.colidx);
      in.Get(e.rowidx);
      in.Get(e.value);
      // Indices are 1-based and must lie inside both the box and the size. With box[0] 0, box[2] 7
      // and nc 5, columns 1 to 5 are allowed.
      if (e.colidx < std::max(box[0], 1) || e.colidx > std::min(box[2], nc) || e.rowidx < std::max(box[1], 1) ||
          e.rowidx > std::min(box[3], nr))
        return false;
      // Each entry must follow the previous one in column-then-row order, which also rejects
      // duplicates. (2,5) then (3,1) passes; (2,3) then (2,3) fails.
      if (&e != entries.data() &&
          !(e.colidx > (&e - 1)->colidx || (e.colidx == (&e - 1)->colidx && e.rowidx > (&e - 1)->rowidx)))
        return false;
    }
    return true;
  });
  // On any failure the matrix keeps its previous contents.
  if (!ok) return false;
  SpMat.swap(entries);
  // Pending entries are dropped so they cannot mix with the loaded set.
  SpPending.clear();
  FDataID.swap(id);
  FNCol = nc;
  FNRow = nr;
  FAllocBy = step;
  FSparseNumElem = n;
  // The allocation is n rounded up to a multiple of step, and at least one step. For example, n 0
  // with step 8 gives 8, and n 10 with step 4 gives 12.
  FNumAllocated = static_cast<int32_t>(std::max<int64_t>(step, (static_cast<int64_t>(n) + step - 1) / step * step));
  FSparseLowCol = box[0];
  FSparseLowRow = box[1];
  FSparseHighCol = box[2];
  FSparseHighRow = box[3];
  // Changed runs only after every field has its new value.
  Changed();
  return true;
}

// ---- XML ----------------------------------------------------------------------------

bool TIntMatrix::ReadFromOpenXMLFile(TTextReader& InFile, const std::string& DataID) {
  RequireForm(true);
  return xml::ReadFromReader(*this, InFile, DataID, ParseInt);
}

bool TIntMatrix::ReadFromXMLStream(TStream* InStream, const std::string& DataID) {
  RequireForm(true);
  return xml::ReadFromStream(*this, InStream, DataID, ParseInt);
}

bool TIntMatrix::LoadFromXMLFile(const std::string& FName, const std::string& DataID) {
  RequireForm(true);
  TTextReader in;
  // Returns false when the file cannot be opened.
  return in.Open(FName) && ReadFromOpenXMLFile(in, DataID);
}

bool TIntMatrix::WriteToOpenXMLFile(TTextWriter& OutFile, bool CreateHeader, const std::string& DataID) const {
  RequireForm(true);
  xml::WriteXml(*this, CreateHeader, DataID, FormatInt, [&](std::string_view s) { OutFile.Write(s); });
  // Success is judged from the writer's failure flag after the whole document has been written.
  return !OutFile.Failed();
}

void TIntMatrix::WriteToXMLStream(TStream* OutStream, bool CreateHeader, const std::string& DataID) const {
  RequireForm(true);
  // A null stream is silently ignored.
  if (OutStream == nullptr) return;
  xml::WriteXml(*this, CreateHeader, DataID, FormatInt,
                [&](std::string_view s) { OutStream->WriteBuffer(s.data(), static_cast<int64_t>(s.size())); });
}

void TIntMatrix::SaveAsXMLFile(const std::string& FName, const std::string& DataID) const {
  RequireForm(true);
  SaveOrRaise(FName, [&](io::AtomicFile& f) {
    // A file save always includes the XML header, unlike the open-file and stream writers, where
    // the caller chooses.
    xml::WriteXml(*this, true, DataID, FormatInt, [&](std::string_view s) { f.Write(s); });
  });
}

}  // namespace Zel_matrix
