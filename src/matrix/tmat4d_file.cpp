// TMat4D: the binary file format (docs/FORMATS.md, "4-D array binary file").
//
// Record 0 is the header (four int32 sizes, the DataID as a length byte and
// up to 255 bytes, reserved bytes); the values follow as little-endian
// doubles, 512 per 4096-byte record, time slot outermost and column
// innermost, which is also the order of the array's storage. So a range of
// time slots is one contiguous run of the storage, and whole records move
// straight between the storage and the file; only a partly used first or
// last record goes through a one-record buffer.

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "internal/errors.h"
#include "internal/io/atomic_save.h"
#include "internal/large_storage.h"
#include "internal/naming.h"
#include "matrix/matrix_access.h"
#include "matrix/tmat4d_impl.h"
#include "zelnumkit/matrix/tmat4d.h"
#include "zelnumkit/platform/exceptions.h"
#include "zelnumkit/platform/recordfile.h"

namespace Zel_matrix {

static_assert(std::endian::native == std::endian::little, "the file stores little-endian values");

namespace {

using mat4d::PercentTicker;
using Zel_platform::EInOutError;
using Zel_platform::TRecordFile;

constexpr int64_t kRecordBytes = 4096;
constexpr int64_t kPerRecord = kRecordBytes / 8;
constexpr int64_t kMaxValues = std::numeric_limits<int32_t>::max();
constexpr int64_t kIdCapacity = 255;
constexpr int64_t kIdOffset = 17;
// Whole records moved per system call between the storage and the file
// (8 MiB), and the records of the buffer of the streaming reader (256 KiB).
constexpr int64_t kChunkRecords = 2048;
constexpr int64_t kStreamRecords = 64;

struct Header {
  uint8_t Raw[kRecordBytes] = {};
  int32_t NX = 0, NY = 0, NZ = 0, NT = 0;
  std::string ID;
};

int32_t GetI32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int32_t>(v);
}

void PutI32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void ParseHeader(Header& H) {
  H.NX = GetI32(H.Raw);
  H.NY = GetI32(H.Raw + 4);
  H.NZ = GetI32(H.Raw + 8);
  H.NT = GetI32(H.Raw + 12);
  H.ID.assign(reinterpret_cast<const char*>(H.Raw + kIdOffset), H.Raw[16]);
}

// The DataID's bytes (text is kept as UTF-8), cut to 255 bytes without
// splitting a character.
std::string FileID(const std::string& ID) {
  if (static_cast<int64_t>(ID.size()) <= kIdCapacity) return ID;
  size_t n = static_cast<size_t>(kIdCapacity);
  while (n > 0 && (static_cast<uint8_t>(ID[n]) & 0xC0) == 0x80) --n;
  return ID.substr(0, n);
}

void EncodeHeader(Header& H, int32_t NX, int32_t NY, int32_t NZ, int32_t NT, const std::string& ID) {
  PutI32(H.Raw, NX);
  PutI32(H.Raw + 4, NY);
  PutI32(H.Raw + 8, NZ);
  PutI32(H.Raw + 12, NT);
  const std::string id = FileID(ID);
  H.Raw[16] = static_cast<uint8_t>(id.size());
  std::memcpy(H.Raw + kIdOffset, id.data(), id.size());
}

// Number of values the header announces, or -1 unless every size is at
// least 1 and the product fits the format (each partial product stays below
// 2^62, so nothing overflows).
int64_t AnnouncedValues(const Header& H) {
  uint64_t p = 1;
  for (int32_t n : {H.NX, H.NY, H.NZ, H.NT}) {
    if (n < 1) return -1;
    p *= static_cast<uint64_t>(n);
    if (p > static_cast<uint64_t>(kMaxValues)) return -1;
  }
  return static_cast<int64_t>(p);
}

int64_t RecordsFor(int64_t Values) { return (Values + kPerRecord - 1) / kPerRecord; }

// Why the header does not describe a file that can be read (null when it
// does): sizes below 1, more values than the format allows, or fewer
// records than the values need.
const char* Damage(const Header& H, int64_t FileBytes) {
  if (H.NX < 1 || H.NY < 1 || H.NZ < 1 || H.NT < 1) return "invalid header: a size below 1";
  const int64_t n = AnnouncedValues(H);
  if (n < 0) return "invalid header: more than 2147483647 values";
  if (FileBytes / kRecordBytes < 1 + RecordsFor(n)) return "file shorter than its header announces";
  return nullptr;
}

[[noreturn]] void DamageError(const std::string& FName, const char* Why) {
  throw EInOutError("Cannot read file \"" + FName + "\": " + Why);
}

void ReadHeader(TRecordFile& F, Header& H) {
  F.Seek(0);
  F.BlockRead(H.Raw, 1);
  ParseHeader(H);
}

// Opens FName and reads its header; EInOutError for a damaged file.
void OpenChecked(TRecordFile& F, const std::string& FName, Header& H) {
  F.Open(FName, Zel_platform::rfOpenRead);
  ReadHeader(F, H);
  if (const char* why = Damage(H, F.ByteSize())) DamageError(FName, why);
}

std::string Prefix(const TMat4D& M) { return Zel_internal::ComponentPrefix(M); }

[[noreturn]] void Raise(const TMat4D& M, const char* Text) { throw EZELMatrixError(Prefix(M) + Text); }

// The time-slot range rule of the file operations against N time slots.
void TSlotRange(const TMat4D& M, int32_t& First, int32_t& Last, int32_t N) {
  if (First > N) Raise(M, ": specified time slot beyond data range");
  if (Last > N) Last = N;
  if (First < 1 || Last < 1) {
    First = 1;
    Last = N;
  }
  if (Last < First) std::swap(First, Last);
}

// Writes Count values from Src as whole records through Sink(bytes, records).
// Buf is a one-record buffer whose first Lead slots already hold values of
// the record being continued; the slots after the last value of the last
// record are 0, except in a continued record that the new values do not
// fill, which keeps what it held.
template <class Sink>
void WriteValues(const double* Src, int64_t Count, uint8_t* Buf, int64_t Lead, Sink&& Out, PercentTicker& Tick) {
  if (Lead > 0) {
    const int64_t n = std::min(Count, kPerRecord - Lead);
    std::memcpy(Buf + Lead * 8, Src, static_cast<size_t>(n) * 8);
    Src += n;
    Count -= n;
    Tick.Count(static_cast<uint64_t>(n));
    Out(Buf, 1);
  }
  while (Count >= kPerRecord) {
    const int64_t recs = std::min(Count / kPerRecord, kChunkRecords);
    Out(Src, recs);
    Src += recs * kPerRecord;
    Count -= recs * kPerRecord;
    Tick.Count(static_cast<uint64_t>(recs * kPerRecord));
  }
  if (Count > 0) {
    std::memset(Buf, 0, kRecordBytes);
    std::memcpy(Buf, Src, static_cast<size_t>(Count) * 8);
    Tick.Count(static_cast<uint64_t>(Count));
    Out(Buf, 1);
  }
}

// Reads Count values from value number First of the data area and hands
// them on in runs: Run(values, n). With Dest set, whole records are read
// straight into Dest (consecutive runs are consecutive there) and Run only
// reports; otherwise everything passes through a buffer of kStreamRecords
// records, so memory stays bounded.
template <class RunFn>
void ReadValues(TRecordFile& F, int64_t First, int64_t Count, double* Dest, RunFn&& Run) {
  F.Seek(1 + First / kPerRecord);
  int64_t slot = First % kPerRecord;
  TDoubleArray buf(static_cast<size_t>((Dest ? 1 : kStreamRecords) * kPerRecord));
  while (Count > 0) {
    if (Dest && slot == 0 && Count >= kPerRecord) {
      const int64_t recs = std::min(Count / kPerRecord, kChunkRecords);
      F.BlockRead(Dest, recs);
      Run(Dest, recs * kPerRecord);
      Dest += recs * kPerRecord;
      Count -= recs * kPerRecord;
      continue;
    }
    const int64_t recs = Dest ? 1 : std::min(kStreamRecords, RecordsFor(slot + Count));
    F.BlockRead(buf.data(), recs);
    const int64_t n = std::min(Count, recs * kPerRecord - slot);
    if (Dest) {
      std::memcpy(Dest, buf.data() + slot, static_cast<size_t>(n) * 8);
      Run(Dest, n);
      Dest += n;
    } else {
      Run(buf.data() + slot, n);
    }
    Count -= n;
    slot = 0;
  }
}

}  // namespace

void TMat4D::SaveBinary(const std::string& FName, int32_t TSlotStart, int32_t TSlotEnd) const {
  TSlotRange(*this, TSlotStart, TSlotEnd, FNumT);
  const int64_t plane = static_cast<int64_t>(FNumX) * FNumY * FNumZ;
  const int64_t count = plane * (TSlotEnd - TSlotStart + 1);
  if (count > kMaxValues) Raise(*this, ": too many values for the file format");
  Header h;
  EncodeHeader(h, FNumX, FNumY, FNumZ, TSlotEnd - TSlotStart + 1, FDataID);
  PercentTicker tick(*this, static_cast<uint64_t>(count));
  uint8_t buf[kRecordBytes];
  std::string why;
  const bool ok = Zel_internal::io::SaveAtomically(
      FName,
      [&](Zel_internal::io::AtomicFile& f) {
        f.Write(h.Raw, kRecordBytes);
        WriteValues(
            Mat.data() + (TSlotStart - 1) * plane, count, buf, 0,
            [&](const void* p, int64_t recs) { f.Write(p, static_cast<size_t>(recs * kRecordBytes)); }, tick);
        return !f.Failed();
      },
      &why);
  if (!ok) throw EInOutError("Cannot write file \"" + FName + "\": " + why);
}

// Appending changes the file in place: a copy of a file of many gigabytes
// for every added time slot would defeat the purpose. The order keeps the
// old content safe: the new values go to the end (continuing the last,
// partly used record, whose unused slots hold no data), they are synced,
// and only then the header's time-slot count is rewritten. When anything
// fails, the continued record gets its old bytes back, the file its old
// length and the header its old bytes, and the error passes on. A crash
// before the header is rewritten leaves the old header, which describes
// the old content.
void TMat4D::AppendToBinaryFile(const std::string& FName, int32_t TSlotStart, int32_t TSlotEnd) const {
  TRecordFile f(static_cast<uint32_t>(kRecordBytes));
  f.Open(FName, Zel_platform::rfOpenReadWrite);
  Header h;
  ReadHeader(f, h);
  const int64_t oldBytes = f.ByteSize();
  if (const char* why = Damage(h, oldBytes)) DamageError(FName, why);
  if (h.NX != FNumX || h.NY != FNumY || h.NZ != FNumZ) Raise(*this, ": X,Y,Z of matrices do not match");
  TSlotRange(*this, TSlotStart, TSlotEnd, FNumT);
  const int64_t plane = static_cast<int64_t>(FNumX) * FNumY * FNumZ;
  const int64_t stored = plane * h.NT;
  const int64_t count = plane * (TSlotEnd - TSlotStart + 1);
  if (stored + count > kMaxValues) Raise(*this, ": too many values for the file format");

  const int64_t rec = 1 + stored / kPerRecord;
  const int64_t lead = stored % kPerRecord;
  uint8_t buf[kRecordBytes] = {};
  uint8_t saved[kRecordBytes];
  if (lead > 0) {
    f.Seek(rec);
    f.BlockRead(buf, 1);
    std::memcpy(saved, buf, kRecordBytes);
  }
  Header updated = h;
  PutI32(updated.Raw + 12, h.NT + (TSlotEnd - TSlotStart + 1));
  PercentTicker tick(*this, static_cast<uint64_t>(count));
  try {
    f.Seek(rec);
    WriteValues(
        Mat.data() + (TSlotStart - 1) * plane, count, buf, lead,
        [&](const void* p, int64_t recs) { f.BlockWrite(p, recs); }, tick);
    f.Flush();
    f.Seek(0);
    f.BlockWrite(updated.Raw, 1);
    f.Flush();
    f.Close();
  } catch (...) {
    try {
      if (f.IsOpen()) {
        if (lead > 0) {
          f.Seek(rec);
          f.BlockWrite(saved, 1);
        }
        f.TruncateBytes(oldBytes);
        f.Seek(0);
        f.BlockWrite(h.Raw, 1);
        f.Flush();
      }
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
}

bool TMat4D::ReadBinaryHeader(const std::string& FName, int32_t& NrColumns, int32_t& NrRows, int32_t& NrLayers,
                              int32_t& NrTimeSlots, std::string& DataID) const {
  TRecordFile f(static_cast<uint32_t>(kRecordBytes));
  f.Open(FName, Zel_platform::rfOpenRead);
  Header h;
  ReadHeader(f, h);
  const bool ok = Damage(h, f.ByteSize()) == nullptr;
  f.Close();
  NrColumns = h.NX;
  NrRows = h.NY;
  NrLayers = h.NZ;
  NrTimeSlots = h.NT;
  DataID = h.ID;
  return ok;
}

void TMat4D::LoadBinary(const std::string& FName, int32_t TSlotStart, int32_t TSlotEnd) {
  TRecordFile f(static_cast<uint32_t>(kRecordBytes));
  f.Open(FName, Zel_platform::rfOpenRead);
  Header h;
  ReadHeader(f, h);
  if (Damage(h, f.ByteSize())) Raise(*this, ": cannot resize, memory low");
  TSlotRange(*this, TSlotStart, TSlotEnd, h.NT);
  const int64_t plane = static_cast<int64_t>(h.NX) * h.NY * h.NZ;
  const int64_t count = plane * (TSlotEnd - TSlotStart + 1);
  TDoubleArray data;
  std::string id;
  Zel_internal::GuardAlloc<EZELMatrixError>([this] { return Prefix(*this) + ": cannot resize, memory low"; },
                                            [&] {
                                              data = Zel_internal::ZeroStorage(static_cast<size_t>(count));
                                              id = h.ID;
                                            });
  PercentTicker tick(*this, static_cast<uint64_t>(count));
  ReadValues(f, (TSlotStart - 1) * plane, count, data.data(),
             [&](const double*, int64_t n) { tick.Count(static_cast<uint64_t>(n)); });
  f.Close();
  const bool resized = h.NX != FNumX || h.NY != FNumY || h.NZ != FNumZ || TSlotEnd - TSlotStart + 1 != FNumT;
  Mat.swap(data);
  FNumX = h.NX;
  FNumY = h.NY;
  FNumZ = h.NZ;
  FNumT = TSlotEnd - TSlotStart + 1;
  FDataID.swap(id);
  if (resized) Changed();
}

void TMat4D::ReadBinary(const std::string& FName, int32_t TSlotStart, int32_t TSlotEnd) const {
  TRecordFile f(static_cast<uint32_t>(kRecordBytes));
  Header h;
  OpenChecked(f, FName, h);
  TSlotRange(*this, TSlotStart, TSlotEnd, h.NT);
  const int64_t plane = static_cast<int64_t>(h.NX) * h.NY * h.NZ;
  const int64_t count = plane * (TSlotEnd - TSlotStart + 1);
  PercentTicker tick(*this, static_cast<uint64_t>(count));
  int32_t x = 1, y = 1, z = 1, t = 1;
  ReadValues(f, (TSlotStart - 1) * plane, count, nullptr, [&](const double* v, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
      if (OnReadElement) ReadElement(nullptr, x, y, z, t, v[i]);
      tick.Count(1);
      if (++x > h.NX) {
        x = 1;
        if (++y > h.NY) {
          y = 1;
          if (++z > h.NZ) {
            z = 1;
            ++t;
          }
        }
      }
    }
  });
  f.Close();
}

namespace {

// Reads one layer of one time slot of a checked file: NX * NY values,
// row outer, column inner.
TDoubleArray ReadLayerValues(const TMat4D& M, TRecordFile& F, const Header& H, int32_t Layer, int32_t TSlot) {
  const int64_t layer = static_cast<int64_t>(H.NX) * H.NY;
  TDoubleArray v = Zel_internal::MatrixAccess::Guarded(M, [&] { return TDoubleArray(static_cast<size_t>(layer)); });
  PercentTicker tick(M, static_cast<uint64_t>(layer));
  ReadValues(F, ((static_cast<int64_t>(TSlot) - 1) * H.NZ + Layer - 1) * layer, layer, v.data(),
             [&](const double*, int64_t n) { tick.Count(static_cast<uint64_t>(n)); });
  F.Close();
  return v;
}

}  // namespace

void TMat4D::ReadLayer(const std::string& FName, int32_t Layer, int32_t TSlot) {
  TRecordFile f(static_cast<uint32_t>(kRecordBytes));
  Header h;
  OpenChecked(f, FName, h);
  if (TSlot < 1 || TSlot > h.NT || TSlot > FNumT) RangeError("time slot");
  if (Layer < 1 || Layer > h.NZ || Layer > FNumZ) RangeError("layer");
  if (h.NX > FNumX) RangeError("column");
  if (h.NY > FNumY) RangeError("row");
  const TDoubleArray v = ReadLayerValues(*this, f, h, Layer, TSlot);
  const auto nx = static_cast<size_t>(h.NX);
  for (size_t y = 0; y < static_cast<size_t>(h.NY); ++y)
    std::copy_n(v.data() + y * nx, nx, Mat.data() + Index(1, static_cast<int32_t>(y) + 1, Layer, TSlot));
}

void TMat4D::ReadLayer(const std::string& FName, int32_t Layer, int32_t TSlot, TDouble2DArray& Data) const {
  TRecordFile f(static_cast<uint32_t>(kRecordBytes));
  Header h;
  OpenChecked(f, FName, h);
  if (TSlot < 1 || TSlot > h.NT) RangeError("time slot");
  if (Layer < 1 || Layer > h.NZ) RangeError("layer");
  const TDoubleArray v = ReadLayerValues(*this, f, h, Layer, TSlot);
  const auto nx = static_cast<size_t>(h.NX), ny = static_cast<size_t>(h.NY);
  TDouble2DArray out = Zel_internal::MatrixAccess::Guarded(*this, [&] { return TDouble2DArray(nx, TDoubleArray(ny)); });
  for (size_t y = 0; y < ny; ++y)
    for (size_t x = 0; x < nx; ++x) out[x][y] = v[y * nx + x];
  Data.swap(out);
}

}  // namespace Zel_matrix
