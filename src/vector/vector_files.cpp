// Stream and text-file exchange of TVector and TIntVector (byte layout in
// docs/FORMATS.md). One implementation serves both classes; they differ in
// the element type, in how indices are carried on a stream (as doubles by
// TVector, as 32-bit integers by TIntVector) and in the text of the values.
//
// Input is untrusted. Nothing is allocated from a size read from the input
// before it is checked against what the input still holds: a stream must
// hold every value it announces, a text file at least two bytes per value,
// before the vector is resized; and the zero padding in front of the first
// stored index (a range saved from the middle of a vector) may not exceed
// kMaxPadding elements unless the data themselves are that large.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <type_traits>

#include "vector/vector_ops.h"
#include "zelnumkit/base/streams.h"
#include "zelnumkit/platform/numtext.h"
#include "zelnumkit/platform/textfile.h"
#include "zelnumkit/vector/tintvector.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_vector {

namespace {

namespace ops = Zel_internal::vecops;
using A = Zel_internal::VectorAccess;
using Zel_platform::TStream;

static_assert(std::endian::native == std::endian::little,
              "vector values are stored on streams in little-endian byte order");

/// Largest zero padding (elements before the first stored index) a loader
/// creates beyond the size of the data it reads: 2^20 elements. (A caller
/// with a larger vector sizes it first and loads without AdjustVectorSize.)
constexpr int64_t kMaxPadding = int64_t{1} << 20;

/// Whether growing to Last elements for Count values is justified.
bool PlausibleSize(int64_t Last, int64_t Count) {
  const int64_t data = std::max<int64_t>(Count, 0);
  return Last <= data + std::max(kMaxPadding, data);
}

// ---- streams ----------------------------------------------------------------------

template <class V>
void WriteRange(const V& v, TStream& s, int32_t Lo, int32_t Hi) {
  using T = ops::ElemT<V>;
  Zel_internal::ValidRange(Lo, Hi, v.NrOfElem());
  if constexpr (std::is_same_v<T, double>) {
    Zel_streams::WriteExtendedToStream(s, Lo);
    Zel_streams::WriteExtendedToStream(s, Hi);
  } else {
    Zel_streams::WriteLongintToStream(s, Lo);
    Zel_streams::WriteLongintToStream(s, Hi);
  }
  // The values in one block: the same bytes as WriteExtendedToStream /
  // WriteLongintToStream per value (little-endian IEEE double or int32).
  s.WriteBuffer(A::Vec(v).data() + (Lo - 1), static_cast<int64_t>(Hi - Lo + 1) * static_cast<int64_t>(sizeof(T)));
}

template <class V>
void SaveToMemory(const V& v, TMemoryStream*& Out, int32_t Lo, int32_t Hi) {
  std::unique_ptr<TMemoryStream> created;
  TMemoryStream* s = Out;
  Zel_internal::GuardAlloc<EZELVectorError>([&] { return A::NamePrefix(v) + ": not enough memory on heap"; },
                                            [&] {
                                              if (s == nullptr) {
                                                created = std::make_unique<TMemoryStream>();
                                                s = created.get();
                                              }
                                              WriteRange(v, *s, Lo, Hi);
                                            });
  if (created) Out = created.release();
}

/// Reads up to Bytes bytes, also from a stream that delivers them in parts.
int64_t ReadFully(TStream& s, void* Buffer, int64_t Bytes) {
  int64_t got = 0;
  auto* p = static_cast<char*>(Buffer);
  while (got < Bytes) {
    const int64_t r = s.Read(p + got, Bytes - got);
    if (r <= 0) break;
    got += r;
  }
  return got;
}

/// The two indices; false when either cannot be read (or, for the double
/// form, is not a finite value that rounds into the 32-bit range).
template <class V>
bool ReadIndices(TStream& s, int64_t& First, int64_t& Last) {
  bool end1 = false, end2 = false;
  if constexpr (std::is_same_v<ops::ElemT<V>, double>) {
    const double f = static_cast<double>(Zel_streams::ReadExtendedFromStream(s, end1));
    const double l = static_cast<double>(Zel_streams::ReadExtendedFromStream(s, end2));
    if (end1 || end2) return false;
    const double rf = std::nearbyint(f), rl = std::nearbyint(l);
    constexpr double lo = -2147483648.0, hi = 2147483647.0;
    if (!(rf >= lo && rf <= hi && rl >= lo && rl <= hi)) return false;
    First = static_cast<int64_t>(rf);
    Last = static_cast<int64_t>(rl);
  } else {
    First = Zel_streams::ReadLongintFromStream(s, end1);
    Last = Zel_streams::ReadLongintFromStream(s, end2);
    if (end1 || end2) return false;
  }
  return true;
}

/// Stores Count values for indices Index, Index + 1, ...: through SetVal
/// when a change handler is set, else directly (indices outside dropped).
template <class V, class T>
void StoreBlock(V& v, int64_t Index, const T* Values, int64_t Count) {
  if (v.OnChange) {
    for (int64_t k = 0; k < Count; ++k) v.SetVal(static_cast<int32_t>(Index + k), Values[k]);
    return;
  }
  const int64_t lo = std::max<int64_t>(Index, 1);
  const int64_t hi = std::min<int64_t>(Index + Count - 1, v.NrOfElem());
  if (lo > hi) return;
  std::memcpy(A::Vec(v).data() + (lo - 1), Values + (lo - Index), static_cast<size_t>(hi - lo + 1) * sizeof(T));
  A::IsEmpty(v) = false;
}

template <class V>
bool LoadValues(V& v, TStream& s, bool Adjust, int64_t First, int64_t Last) {
  using T = ops::ElemT<V>;
  constexpr auto es = static_cast<int64_t>(sizeof(T));
  const int64_t count = Last - First + 1;
  if (Adjust) {
    if (count > s.Remaining() / es || !PlausibleSize(Last, count)) return false;
    try {
      v.Resize(static_cast<int32_t>(Last));
    } catch (const EZELVectorError&) {
      return false;
    }
  }
  if (v.NrOfElem() < Last) return false;
  constexpr int64_t kChunk = 8192;
  T buf[kChunk];
  int64_t index = First;
  int64_t left = count;
  while (left > 0) {
    const int64_t want = std::min(left, kChunk);
    const int64_t got = ReadFully(s, buf, want * es) / es;
    StoreBlock(v, index, buf, got);
    // A stream that ended stays ended: the remaining values are unreadable.
    if (got < want) return false;
    index += got;
    left -= got;
  }
  return true;
}

template <class V>
bool LoadFromStreamImpl(V& v, TStream* s, bool Adjust) {
  if (s == nullptr) return false;
  int64_t first = 0, last = 0;
  if (!ReadIndices<V>(*s, first, last)) return false;
  const bool result = LoadValues(v, *s, Adjust, first, last);
  v.Changed();
  return result;
}

// ---- text files -------------------------------------------------------------------------

template <class V, class Fmt>
bool StoreText(const V& v, int32_t First, int32_t Last, const std::string& FileName, const Fmt& Format) {
  if (Last < First) std::swap(First, Last);
  if (First < 1) First = 1;
  if (Last > v.NrOfElem()) Last = v.NrOfElem();
  Zel_platform::TTextWriter w;
  if (!w.CreateAtomic(FileName)) return false;
  std::string chunk = Zel_platform::IntToStr(First) + " " + Zel_platform::IntToStr(Last) + "\n";
  constexpr size_t kChunk = 1 << 16;
  chunk.reserve(kChunk + 64);
  for (int64_t i = First; i <= Last; ++i) {
    chunk += Format(v.GetVal(static_cast<int32_t>(i)));
    chunk += '\n';
    if (chunk.size() >= kChunk) {
      w.Write(chunk);
      chunk.clear();
    }
  }
  w.Write(chunk);
  return w.Close();
}

/// Converts a number read from text into an element; false when it does
/// not fit (integers: rounded to the nearest, halves to even, within the
/// 32-bit range).
inline bool ToElem(double x, double& e) {
  e = x;
  return true;
}
inline bool ToElem(double x, int32_t& e) {
  const double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
  e = static_cast<int32_t>(r);
  return true;
}

/// Reads numbers for the indices First..Last (or until the end of the
/// file): readable ones are stored, unreadable tokens leave their element.
template <class V>
void ReadTextValues(V& v, Zel_platform::TTextReader& r, int64_t First, int64_t Last) {
  using T = ops::ElemT<V>;
  const bool events = static_cast<bool>(v.OnChange);
  auto& vec = A::Vec(v);
  const int64_t n = v.NrOfElem();
  bool stored = false;
  for (int64_t i = First; i <= Last; ++i) {
    double x = 0;
    T e{};
    if (!r.ReadDouble(x)) {
      if (r.SeekEof()) break;
      continue;
    }
    if (!ToElem(x, e)) continue;
    if (events) {
      v.SetVal(static_cast<int32_t>(i), e);
    } else if (i >= 1 && i <= n) {
      vec[static_cast<size_t>(i - 1)] = e;
      stored = true;
    }
  }
  if (stored) A::IsEmpty(v) = false;
}

template <class V>
bool LoadTextWithHeader(V& v, const std::string& FileName, bool Adjust) {
  Zel_platform::TTextReader r;
  if (!r.Open(FileName)) return false;
  int32_t first = 0, last = 0;
  if (!r.ReadInt(first) || !r.ReadInt(last)) return false;
  const int64_t count = static_cast<int64_t>(last) - first + 1;
  bool ok = true;
  if (Adjust) {
    // Every value but the last needs a character and a separator.
    std::error_code ec;
    const auto size = std::filesystem::file_size(FileName, ec);
    if (ec || count > static_cast<int64_t>(size / 2) + 1 || !PlausibleSize(last, count)) {
      ok = false;
    } else {
      try {
        v.Resize(last);
      } catch (const EZELVectorError&) {
        ok = false;
      }
    }
  }
  const bool result = ok && v.NrOfElem() >= last;
  if (result) ReadTextValues(v, r, first, last);
  r.Close();
  v.Changed();
  return result;
}

std::string FormatValue(double x, int32_t Precision) {
  if (Precision == -1) return Zel_platform::FormatE(x, 13);
  if (Precision == -2) return Zel_platform::FormatE(x, 26);
  // -0 keeps its sign, as in the exponential forms and the binary files.
  if (x == 0 && std::signbit(x)) return '-' + Zel_platform::FormatF(0.0, 1, Precision);
  return Zel_platform::FormatF(x, 1, Precision);
}

}  // namespace

// ---- TVector ------------------------------------------------------------------------------------

void TVector::SaveToStream(TMemoryStream*& OutStream, int32_t LowElem, int32_t HighElem) const {
  SaveToMemory(*this, OutStream, LowElem, HighElem);
}

void TVector::SaveToStream(TFileStream* OutStream, int32_t LowElem, int32_t HighElem) const {
  if (OutStream != nullptr) WriteRange(*this, *OutStream, LowElem, HighElem);
}

bool TVector::LoadFromStream(TMemoryStream* InStream, bool AdjustVectorSize) {
  return LoadFromStreamImpl(*this, InStream, AdjustVectorSize);
}

bool TVector::LoadFromStream(TFileStream* InStream, bool AdjustVectorSize) {
  return LoadFromStreamImpl(*this, InStream, AdjustVectorSize);
}

bool TVector::StoreOnFile(int32_t FirstElem, int32_t LastElem, int32_t Precision, const std::string& FileName) const {
  if (Precision < -2) Precision = 2;
  if (Precision > 20) Precision = 20;
  return StoreText(*this, FirstElem, LastElem, FileName, [Precision](double x) { return FormatValue(x, Precision); });
}

bool TVector::LoadFromFile(const std::string& FileName, bool AdjustVectorSize) {
  return LoadTextWithHeader(*this, FileName, AdjustVectorSize);
}

// Without a header: a first pass counts the lines that hold a decimal digit
// (the test StringContains(line, "//dig") makes, done character by character
// so that no line is held in memory), a second pass reads the numbers.
bool TVector::LoadFromFile(const std::string& FileName, bool AdjustVectorSize, bool AutoDetect) {
  if (!AutoDetect) return LoadFromFile(FileName, AdjustVectorSize);
  Zel_platform::TTextReader r;
  if (!r.Open(FileName)) return false;
  int64_t count = 0;
  bool digit = false;
  char c = 0;
  while (r.ReadChar(c)) {
    if (c == '\n') {
      count += digit ? 1 : 0;
      digit = false;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    }
  }
  count += digit ? 1 : 0;
  if (AdjustVectorSize && count > 0) {
    if (count > INT32_MAX) return false;
    try {
      Resize(static_cast<int32_t>(count));
    } catch (const EZELVectorError&) {
      return false;
    }
  }
  r.Rewind();
  ReadTextValues(*this, r, 1, FNElem);
  r.Close();
  Changed();
  return true;
}

// ---- TIntVector --------------------------------------------------------------------------------

void TIntVector::SaveToStream(TMemoryStream*& OutStream, int32_t LowElem, int32_t HighElem) const {
  SaveToMemory(*this, OutStream, LowElem, HighElem);
}

void TIntVector::SaveToStream(TFileStream* OutStream, int32_t LowElem, int32_t HighElem) const {
  if (OutStream != nullptr) WriteRange(*this, *OutStream, LowElem, HighElem);
}

bool TIntVector::LoadFromStream(TMemoryStream* InStream, bool AdjustVectorSize) {
  return LoadFromStreamImpl(*this, InStream, AdjustVectorSize);
}

bool TIntVector::LoadFromStream(TFileStream* InStream, bool AdjustVectorSize) {
  return LoadFromStreamImpl(*this, InStream, AdjustVectorSize);
}

bool TIntVector::StoreOnFile(int32_t FirstElem, int32_t LastElem, const std::string& FileName) const {
  return StoreText(*this, FirstElem, LastElem, FileName, [](int32_t x) { return Zel_platform::IntToStr(x); });
}

bool TIntVector::LoadFromFile(const std::string& FileName, bool AdjustVectorSize) {
  return LoadTextWithHeader(*this, FileName, AdjustVectorSize);
}

}  // namespace Zel_vector
