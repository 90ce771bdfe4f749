// TMat4D binary file: the layout byte by byte, time-slot ranges, appending
// (and keeping the old file when an append fails), the streaming and layer
// readers, damaged files and files larger than memory.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using Zel_platform::EInOutError;
using zel_test::MessageOf;

namespace {

using Bytes = std::string;

Bytes ReadFile(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
}

int32_t I32At(const Bytes& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

double ValueAt(const Bytes& b, size_t p) {  // value number p of the data area
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[4096 + 8 * p + static_cast<size_t>(i)]);
  return std::bit_cast<double>(v);
}

void PutI32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

// A header record for the given sizes and identifier.
Bytes Header(int32_t nx, int32_t ny, int32_t nz, int32_t nt, const std::string& id = "") {
  Bytes h(4096, '\0');
  PutI32(h, 0, nx);
  PutI32(h, 4, ny);
  PutI32(h, 8, nz);
  PutI32(h, 12, nt);
  h[16] = static_cast<char>(id.size());
  h.replace(17, id.size(), id);
  return h;
}

// An array whose element (x, y, z, t) holds x + 10 y + 100 z + 1000 t, so
// every value tells where it came from.
void Numbered(TMat4D& m, int32_t nx, int32_t ny, int32_t nz, int32_t nt) {
  m.Resize(nx, ny, nz, nt);
  for (int32_t t = 1; t <= nt; ++t)
    for (int32_t z = 1; z <= nz; ++z)
      for (int32_t y = 1; y <= ny; ++y)
        for (int32_t x = 1; x <= nx; ++x) m.SetVal(x, y, z, t, x + 10.0 * y + 100.0 * z + 1000.0 * t);
}

double Code(int32_t x, int32_t y, int32_t z, int32_t t) { return x + 10.0 * y + 100.0 * z + 1000.0 * t; }

struct Mat4DFile : ::testing::Test {
  TMat4D m;
  std::string path = zel_test::TempPath("arr.z4d");
  void SetUp() override { m.SetName("A"); }
  void TearDown() override { std::remove(path.c_str()); }
};

}  // namespace

TEST_F(Mat4DFile, LayoutByteByByte) {
  Numbered(m, 2, 2, 1, 1);
  m.SetDataID("ab");
  m.SaveBinary(path, 0, 0);
  const Bytes b = ReadFile(path);
  ASSERT_EQ(b.size(), 8192u);  // the header and one data record
  EXPECT_EQ(I32At(b, 0), 2);
  EXPECT_EQ(I32At(b, 4), 2);
  EXPECT_EQ(I32At(b, 8), 1);
  EXPECT_EQ(I32At(b, 12), 1);
  EXPECT_EQ(b[16], 2);
  EXPECT_EQ(b.substr(17, 2), "ab");
  // Column fastest: (1,1), (2,1), (1,2), (2,2); 1111 is 0x40915C0000000000.
  EXPECT_EQ(b.substr(4096, 8), Bytes("\0\0\0\0\0\x5C\x91\x40", 8));
  EXPECT_EQ(ValueAt(b, 1), Code(2, 1, 1, 1));
  EXPECT_EQ(ValueAt(b, 2), Code(1, 2, 1, 1));
  EXPECT_EQ(ValueAt(b, 3), Code(2, 2, 1, 1));

  // 512 values fill one record exactly, 513 need a second, written whole.
  for (const auto& [nx, size] : {std::pair{512, 8192u}, std::pair{513, 12288u}}) {
    m.Resize(nx, 1, 1, 1);
    m.SaveBinary(path, 0, 0);
    EXPECT_EQ(ReadFile(path).size(), size) << nx << " values";
  }

  // A DataID longer than 255 bytes is cut, never inside a UTF-8 character.
  m.SetDataID(std::string(254, 'x') + "\xC3\xA9" + "tail");
  m.SaveBinary(path, 0, 0);
  EXPECT_EQ(static_cast<uint8_t>(ReadFile(path)[16]), 254);
}

TEST_F(Mat4DFile, TimeSlotRanges) {
  Numbered(m, 3, 2, 2, 4);
  m.SaveBinary(path, 2, 3);
  const Bytes b = ReadFile(path);
  EXPECT_EQ(I32At(b, 12), 2);
  EXPECT_EQ(ValueAt(b, 0), Code(1, 1, 1, 2));
  EXPECT_EQ(ValueAt(b, 23), Code(3, 2, 2, 3));

  TMat4D back;
  back.LoadBinary(path, 2, 0);  // a bound below 1: all stored slots
  EXPECT_EQ(back.NrOfTimeSlots(), 2);
  EXPECT_EQ(back(3, 2, 2, 2), Code(3, 2, 2, 3));
  back.LoadBinary(path, 2, 9);  // the end is lowered to the count
  EXPECT_EQ(back.NrOfTimeSlots(), 1);
  EXPECT_EQ(back(1, 1, 1, 1), Code(1, 1, 1, 3));
  back.LoadBinary(path, 2, 1);  // reversed: swapped
  EXPECT_EQ(back.NrOfTimeSlots(), 2);

  back.SetName("B");
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { back.LoadBinary(path, 3, 3); }),
            "Component \"B\": specified time slot beyond data range");
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.SaveBinary(path, 5, 0); }),
            "Component \"A\": specified time slot beyond data range");
  EXPECT_EQ(ReadFile(path), b);  // a refused save leaves the file alone
}

// Time slot 2 of a file with three slots of 600 values starts at value 600:
// record 2, slot 88. Record 1 is wrecked to show the loader never reads it.
TEST_F(Mat4DFile, PartialLoadSeeksToItsFirstRecord) {
  Numbered(m, 10, 6, 10, 3);
  m.SetDataID("seek");
  m.SaveBinary(path, 0, 0);
  Bytes b = ReadFile(path);
  std::memset(b.data() + 4096, 0xFF, 4096);
  WriteFile(path, b);
  TMat4D back;
  int changes = 0;
  back.OnChange = [&](TObject*) { ++changes; };
  back.LoadBinary(path, 2, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(back.NrOfColumns(), 10);
  EXPECT_EQ(back.NrOfLayers(), 10);
  EXPECT_EQ(back.NrOfTimeSlots(), 1);
  EXPECT_EQ(back.DataID(), "seek");
  for (int32_t z = 1; z <= 10; ++z)
    for (int32_t y = 1; y <= 6; ++y)
      for (int32_t x = 1; x <= 10; ++x) ASSERT_EQ(back(x, y, z, 1), Code(x, y, z, 2));
  back.LoadBinary(path, 2, 2);  // same sizes: no event
  EXPECT_EQ(changes, 1);
}

TEST_F(Mat4DFile, RoundTripIsBitExactWithProgress) {
  m.Resize(5, 7, 3, 2);
  m.FillRandomGauss(0, 1e300);
  m.SetVal(1, 1, 1, 1, std::bit_cast<double>(uint64_t{0x7FF8000000000123}));  // NaN payload
  m.SetVal(2, 1, 1, 1, -0.0);
  m.SetVal(3, 1, 1, 1, 5e-324);
  std::vector<int32_t> percents;
  m.OnPercentDone = [&](TObject* s, int32_t p) {
    EXPECT_EQ(s, &m);
    percents.push_back(p);
  };
  m.SaveBinary(path, 0, 0);
  // 210 values, one report every 2: 105 reports, round(200 k / 210).
  ASSERT_EQ(percents.size(), 105u);
  EXPECT_EQ(percents.front(), 1);  // round(0.95)
  EXPECT_EQ(percents[20], 20);     // 42 values: exactly 20 %
  EXPECT_EQ(percents.back(), 100);
  TMat4D back;
  back.LoadBinary(path, 0, 0);
  EXPECT_EQ(std::memcmp(back.Data(), m.Data(), 210 * sizeof(double)), 0);
}

TEST_F(Mat4DFile, AppendContinuesThePartlyUsedRecord) {
  Numbered(m, 300, 1, 1, 2);
  m.SetDataID("grow");
  m.SaveBinary(path, 1, 1);
  m.AppendToBinaryFile(path, 2, 2);
  const Bytes b = ReadFile(path);
  ASSERT_EQ(b.size(), 3u * 4096);
  EXPECT_EQ(I32At(b, 12), 2);
  EXPECT_EQ(b.substr(17, 4), "grow");
  EXPECT_EQ(ValueAt(b, 299), Code(300, 1, 1, 1));
  EXPECT_EQ(ValueAt(b, 300), Code(1, 1, 1, 2));    // slot 300 of record 1
  EXPECT_EQ(ValueAt(b, 511), Code(212, 1, 1, 2));  // the record is full
  EXPECT_EQ(ValueAt(b, 512), Code(213, 1, 1, 2));  // record 2 holds the other 88
  EXPECT_EQ(ValueAt(b, 599), Code(300, 1, 1, 2));

  TMat4D back;
  back.LoadBinary(path, 0, 0);
  EXPECT_EQ(back.CRCofData(), m.CRCofData());

  TMat4D other;
  other.SetName("O");
  other.Resize(300, 1, 2, 1);
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { other.AppendToBinaryFile(path, 0, 0); }),
            "Component \"O\": X,Y,Z of matrices do not match");
  EXPECT_EQ(ReadFile(path), b);
}

// A failed append leaves the file as it was, whatever stopped it: the
// caller's progress handler, or the disk filling up (a file size limit
// here).
TEST_F(Mat4DFile, FailedAppendRestoresTheFile) {
  Numbered(m, 100, 30, 1, 3);
  m.SaveBinary(path, 1, 1);
  Bytes b = ReadFile(path);
  std::memset(b.data() + 4096 + 8 * 3000, 0x5A, 4096 - 8 * (3000 - 2560));  // undefined tail of the last record
  WriteFile(path, b);

  m.OnPercentDone = [](TObject*, int32_t p) {
    if (p >= 50) throw std::runtime_error("stop");
  };
  EXPECT_THROW(m.AppendToBinaryFile(path, 2, 3), std::runtime_error);
  EXPECT_EQ(ReadFile(path), b);
  m.OnPercentDone = nullptr;

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ign {
  }, prev{};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ign, &prev);
  struct rlimit small = old;
  small.rlim_cur = b.size() + 8192;  // room for two of the twelve new records
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string msg = MessageOf<EInOutError>([&] { m.AppendToBinaryFile(path, 2, 3); });
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &prev, nullptr);
  EXPECT_EQ(msg, "Cannot write file \"" + path + "\": File too large");
  EXPECT_EQ(ReadFile(path), b);

  m.AppendToBinaryFile(path, 2, 3);  // and with room it works
  TMat4D back;
  back.LoadBinary(path, 0, 0);
  EXPECT_EQ(back.CRCofData(), m.CRCofData());
}

TEST_F(Mat4DFile, HeaderOnly) {
  int32_t nx = -1, ny = -1, nz = -1, nt = -1;
  std::string id;
  WriteFile(path, Header(3, 4, 0, 2, "zero layers") + Bytes(4096, '\0'));
  EXPECT_FALSE(m.ReadBinaryHeader(path, nx, ny, nz, nt, id));
  EXPECT_EQ(nx, 3);  // delivered all the same
  EXPECT_EQ(ny, 4);
  EXPECT_EQ(nz, 0);
  EXPECT_EQ(nt, 2);
  EXPECT_EQ(id, "zero layers");
  Numbered(m, 3, 4, 2, 2);
  m.SetDataID("x");
  m.SaveBinary(path, 2, 2);
  EXPECT_TRUE(m.ReadBinaryHeader(path, nx, ny, nz, nt, id));
  EXPECT_EQ(nz, 2);
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(id, "x");
}

TEST_F(Mat4DFile, StreamingReaderLeavesTheArrayAlone) {
  TMat4D src;
  Numbered(src, 3, 2, 2, 3);
  src.SaveBinary(path, 0, 0);
  m.Resize(1, 1, 1, 1);
  m.SetVal(1, 1, 1, 1, 42);
  std::vector<std::vector<double>> seen;
  m.OnReadElement = [&](TObject* s, int32_t x, int32_t y, int32_t z, int32_t t, double v) {
    EXPECT_EQ(s, &m);
    seen.push_back({double(x), double(y), double(z), double(t), v});
  };
  m.ReadBinary(path, 2, 3);
  ASSERT_EQ(seen.size(), 24u);
  EXPECT_EQ(seen[0], (std::vector<double>{1, 1, 1, 1, Code(1, 1, 1, 2)}));  // it counts from the first slot read
  EXPECT_EQ(seen[1], (std::vector<double>{2, 1, 1, 1, Code(2, 1, 1, 2)}));
  EXPECT_EQ(seen[23], (std::vector<double>{3, 2, 2, 2, Code(3, 2, 2, 3)}));
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_EQ(m(1, 1, 1, 1), 42);
}

TEST_F(Mat4DFile, LayerReaders) {
  TMat4D src;
  Numbered(src, 4, 3, 3, 2);
  src.SaveBinary(path, 0, 0);

  TDouble2DArray d;
  m.ReadLayer(path, 2, 1, d);  // values 12 .. 23 of the file
  ASSERT_EQ(d.size(), 4u);
  ASSERT_EQ(d[0].size(), 3u);
  EXPECT_EQ(d[3][2], Code(4, 3, 2, 1));
  EXPECT_EQ(d[0][0], Code(1, 1, 2, 1));

  m.Resize(5, 3, 3, 2);  // room for the file's columns, rows and slots
  m.ReadLayer(path, 3, 2);
  EXPECT_EQ(m(4, 3, 3, 2), Code(4, 3, 3, 2));
  EXPECT_EQ(m(5, 3, 3, 2), 0);
  EXPECT_EQ(m(4, 3, 2, 2), 0);

  struct Case {
    int32_t nx, ny, nz, nt, layer, slot;
    const char* what;
  };
  for (const Case& c :
       {Case{5, 3, 3, 2, 1, 3, "time slot"}, Case{5, 3, 3, 2, 4, 1, "layer"}, Case{5, 3, 3, 2, 0, 0, "time slot"},
        Case{5, 3, 2, 2, 3, 1, "layer"}, Case{5, 3, 3, 1, 1, 2, "time slot"}, Case{3, 3, 3, 2, 1, 1, "column"},
        Case{5, 2, 3, 2, 1, 1, "row"}}) {
    m.Resize(c.nx, c.ny, c.nz, c.nt);
    EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.ReadLayer(path, c.layer, c.slot); }),
              std::string("Component \"A\": specified ") + c.what + " beyond data range")
        << c.nx << c.ny << c.nz << c.nt << " layer " << c.layer << " slot " << c.slot;
  }
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.ReadLayer(path, 4, 1, d); }),
            "Component \"A\": specified layer beyond data range");
  EXPECT_EQ(d.size(), 4u);
}

// Every reader refuses a damaged file before it allocates, reads nothing
// beyond the file and leaves the array (and the outputs) as they were;
// undefined bytes (reserved area, identifier tail) are ignored.
TEST_F(Mat4DFile, DamagedFilesAreRefused) {
  const Bytes data(4096, '\0');
  struct Case {
    const char* what;
    Bytes file;
  };
  const std::vector<Case> bad = {
      {"negative size", Header(-1, 2, 1, 1) + data},
      {"zero size", Header(2, 0, 1, 1) + data},
      {"no time slot", Header(2, 2, 1, 0) + data},
      {"2^31 values", Header(65536, 32768, 1, 1) + data},
      {"product overflows 64 bits", Header(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF) + data},
      {"more values than records", Header(513, 1, 1, 1) + data},
      {"truncated last record", Header(2, 2, 1, 1) + data.substr(0, 32)},
      {"no data record", Header(1, 1, 1, 1)},
  };
  Numbered(m, 2, 2, 1, 1);
  const std::string crc = m.CRCofData();
  TDouble2DArray d{{7}};
  for (const Case& c : bad) {
    WriteFile(path, c.file);
    int32_t nx = 0, ny = 0, nz = 0, nt = 0;
    std::string id;
    EXPECT_FALSE(m.ReadBinaryHeader(path, nx, ny, nz, nt, id)) << c.what;
    EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.LoadBinary(path, 0, 0); }),
              "Component \"A\": cannot resize, memory low")
        << c.what;
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { m.ReadBinary(path, 0, 0); }, [&] { m.ReadLayer(path, 1, 1); }, [&] { m.ReadLayer(path, 1, 1, d); },
             [&] { m.AppendToBinaryFile(path, 0, 0); }})
      EXPECT_NE(MessageOf<EInOutError>(read).find("Cannot read file \"" + path + "\": "), std::string::npos) << c.what;
    EXPECT_EQ(ReadFile(path), c.file) << c.what;
  }
  EXPECT_EQ(m.CRCofData(), crc);
  EXPECT_EQ(d, TDouble2DArray{{7}});

  WriteFile(path, Bytes(100, '\0'));  // not even a header
  int32_t n = 0;
  std::string id;
  EXPECT_EQ(MessageOf<EInOutError>([&] { m.ReadBinaryHeader(path, n, n, n, n, id); }),
            "Cannot read file \"" + path + "\": read beyond end of file");
  EXPECT_NE(MessageOf<EInOutError>([&] { m.LoadBinary(path, 0, 0); }), "");

  Bytes noisy = Header(2, 1, 1, 1, "id") + data;
  std::memset(noisy.data() + 19, 0xEE, 4096 - 19);  // identifier tail and reserved area
  std::memcpy(noisy.data() + 4096, "\0\0\0\0\0\0\xF0\x3F", 8);
  WriteFile(path, noisy);
  m.LoadBinary(path, 0, 0);
  EXPECT_EQ(m.DataID(), "id");
  EXPECT_EQ(m(1, 1, 1, 1), 1.0);

  EXPECT_NE(MessageOf<EInOutError>([&] {
              m.LoadBinary(zel_test::TempPath("no_such.z4d"), 0, 0);
            }).find("No such file or directory"),
            std::string::npos);
}

// A sparse file of 10 GiB: the layer reader seeks straight to the last
// layer, the streaming reader walks a whole time slot in bounded memory,
// and a file at the format's limit refuses one more time slot.
TEST_F(Mat4DFile, FilesLargerThanMemory) {
  const int32_t nx = 1024, ny = 1024, nz = 4, nt = 300;
  const int64_t values = int64_t{nx} * ny * nz * nt;
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const Bytes h = Header(nx, ny, nz, nt, "big");
    ASSERT_EQ(::pwrite(fd, h.data(), h.size(), 0), 4096);
    const double last = 2.5;  // the very last value of the file
    ASSERT_EQ(::pwrite(fd, &last, 8, 4096 + 8 * (values - 1)), 8);
    ASSERT_EQ(::ftruncate(fd, 4096 * (1 + (values + 511) / 512)), 0);
    ::close(fd);
  }
  TDouble2DArray d;
  m.ReadLayer(path, nz, nt, d);
  EXPECT_EQ(d[nx - 1][ny - 1], 2.5);
  EXPECT_EQ(d[0][0], 0.0);

  struct rusage before {
  }, after{};
  getrusage(RUSAGE_SELF, &before);
  int64_t count = 0;
  double sum = 0;
  m.OnReadElement = [&](TObject*, int32_t, int32_t, int32_t, int32_t, double v) {
    ++count;
    sum += v;
  };
  m.ReadBinary(path, nt, nt);
  getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(count, int64_t{nx} * ny * nz);
  EXPECT_EQ(sum, 2.5);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);  // KiB: far below the 32 MiB slot

  // 2047 time slots of 2^20 values: one more would pass 2^31 - 1 values.
  WriteFile(path, Header(1024, 1024, 1, 2047));
  ASSERT_EQ(::truncate(path.c_str(), 4096 * (1 + int64_t{2047} * 2048)), 0);
  m.Resize(1024, 1024, 1, 1);
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.AppendToBinaryFile(path, 0, 0); }),
            "Component \"A\": too many values for the file format");
  std::ifstream f(path, std::ios::binary);
  Bytes head(16, '\0');
  f.read(head.data(), 16);
  EXPECT_EQ(I32At(head, 12), 2047);
}
