// Writing dynamic arrays to text files (format in docs/FORMATS.md, "Array
// text files").

#include "zelnumkit/openarrays/store.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "openarrays/nested.h"
#include "zelnumkit/platform/numtext.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_openarrays {

namespace {

using namespace nested;
using Zel_platform::TTextWriter;

// Writes one innermost array as a single line with values separated by one space. line is reused
// across rows, so its capacity carries over.
template <class R>
void WriteRow(TTextWriter& w, const R& r, std::string& line) {
  line.clear();
  for (size_t i = 0; i < r.size(); ++i) {
    if (i > 0) line += ' ';
    if constexpr (std::is_same_v<typename R::value_type, double>) {
      line += Zel_platform::FloatToStr(r[i]);
    } else {
      line += Zel_platform::IntToStr(r[i]);
    }
  }
  w.WriteLn(line);
}

// "# [i]" or "# [i][j]".
std::string BlockLabel(std::initializer_list<size_t> ix) {
  // Indices are written 0-based as given. Example: {1, 2} gives "# [1][2]".
  std::string s = "# ";
  for (size_t i : ix) {
    s += '[';
    s += std::to_string(i);
    s += ']';
  }
  return s;
}

template <class V>
void WritePlane(TTextWriter& w, const V& a, std::string& line) {
  // A 1-D array is one line. A 2-D array gives one line per inner array, in index order.
  if constexpr (RankOf<V> == 1) {
    WriteRow(w, a, line);
  } else {
    for (const auto& r : a) WriteRow(w, r, line);
  }
}

template <class V>
int32_t StoreImpl(const std::string& fileName, const V& a, bool labels, const std::string& text) {
  constexpr size_t N = RankOf<V>;
  Dims<N> d{};
  // Empty or ragged arrays return -1 or -2 before the file is created, so nothing on disk is
  // touched.
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  TTextWriter w;
  // When the file cannot be created, -3 is returned.
  if (!w.CreateAtomic(fileName)) return kBadIndex;
  // Example header for a 3-by-4 double array: "ZELARRAY double 2 3 4", that is the type, the rank
  // and each dimension length.
  std::string line = std::is_same_v<ElemOf<V>, double> ? "ZELARRAY double " : "ZELARRAY int32 ";
  line += std::to_string(N);
  for (size_t x : d) {
    line += ' ';
    line += std::to_string(x);
  }
  w.WriteLn(line);
  // The comment line is always written: a bare "#" for empty text. Newlines and carriage returns
  // become spaces so the text stays on this one line.
  std::string comment(1, '#');
  if (!text.empty()) {
    comment += ' ';
    for (char c : text) comment += (c == '\n' || c == '\r') ? ' ' : c;
  }
  w.WriteLn(comment);
  if constexpr (N <= 2) {
    WritePlane(w, a, line);
  } else if constexpr (N == 3) {
    for (size_t i = 0; i < d[0]; ++i) {
      // Blocks of a 3-D array are separated by an empty line, and each is optionally labelled with
      // its first index.
      if (i > 0) w.WriteLn();
      if (labels) w.WriteLn(BlockLabel({i}));
      WritePlane(w, a[i], line);
    }
  } else {
    for (size_t i = 0; i < d[0]; ++i) {
      for (size_t j = 0; j < d[1]; ++j) {
        // For 4-D arrays every (i, j) block after the first is preceded by an empty line, and the
        // optional label carries both indices.
        if (i > 0 || j > 0) w.WriteLn();
        if (labels) w.WriteLn(BlockLabel({i, j}));
        WritePlane(w, a[i][j], line);
      }
    }
  }
  // Close puts the new file in place only when every write succeeded; a
  // failed save leaves the old file (or no file) and nothing else behind.
  return w.Close() ? kOk : kBadIndex;
}

}  // namespace

// Overloads without the flag never write block labels.
int32_t StoreArray(const std::string& FileName, const TDoubleArray& A, const std::string& Text) {
  return StoreImpl(FileName, A, false, Text);
}
int32_t StoreArray(const std::string& FileName, const TDouble2DArray& A, const std::string& Text) {
  return StoreImpl(FileName, A, false, Text);
}
int32_t StoreArray(const std::string& FileName, const TDouble3DArray& A, const std::string& Text) {
  return StoreImpl(FileName, A, false, Text);
}
int32_t StoreArray(const std::string& FileName, const TDouble4DArray& A, const std::string& Text) {
  return StoreImpl(FileName, A, false, Text);
}
int32_t StoreArray(const std::string& FileName, const TIntArray& A, const std::string& Text) {
  return StoreImpl(FileName, A, false, Text);
}
int32_t StoreArray(const std::string& FileName, const TInt2DArray& A, const std::string& Text) {
  return StoreImpl(FileName, A, false, Text);
}
int32_t StoreArray(const std::string& FileName, const TInt3DArray& A, const std::string& Text) {
  return StoreImpl(FileName, A, false, Text);
}
int32_t StoreArray(const std::string& FileName, const TInt4DArray& A, const std::string& Text) {
  return StoreImpl(FileName, A, false, Text);
}
// Only the 3-D and 4-D overloads let the caller ask for "# [i]" or "# [i][j]" block labels.
int32_t StoreArray(const std::string& FileName, const TDouble3DArray& A, bool BlockLabels, const std::string& Text) {
  return StoreImpl(FileName, A, BlockLabels, Text);
}
int32_t StoreArray(const std::string& FileName, const TDouble4DArray& A, bool BlockLabels, const std::string& Text) {
  return StoreImpl(FileName, A, BlockLabels, Text);
}
int32_t StoreArray(const std::string& FileName, const TInt3DArray& A, bool BlockLabels, const std::string& Text) {
  return StoreImpl(FileName, A, BlockLabels, Text);
}
int32_t StoreArray(const std::string& FileName, const TInt4DArray& A, bool BlockLabels, const std::string& Text) {
  return StoreImpl(FileName, A, BlockLabels, Text);
}

}  // namespace Zel_openarrays
