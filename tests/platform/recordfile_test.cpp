// TRecordFile: blocks of whole records at a record position, truncation,
// and the input/output exception with the file name and the reason.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using Zel_platform::EInOutError;
using Zel_platform::TRecordFile;
using zel_test::MessageOf;

namespace {

std::string Slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(RecordFile, WritesReadsAndTruncatesWholeRecords) {
  const std::string p = zel_test::TempPath("records.dat");
  // Records are 4 bytes here; Seek, FilePos, FileSize and the block counts are in records, while
  // ByteSize and TruncateBytes are in bytes.
  TRecordFile f(4);
  f.Open(p, Zel_platform::rfCreate);
  f.BlockWrite("aaaabbbbcccc", 3);
  // Three records were written, so the position is record 3 (byte 12).
  EXPECT_EQ(f.FilePos(), 3);
  f.Seek(1);
  f.BlockWrite("BBBB", 1);
  f.Seek(5);  // beyond the end: the gap reads as zeros
  f.BlockWrite("ffff", 1);
  // Records 3 and 4 form the zero gap, and record 5 holds "ffff", six in all.
  EXPECT_EQ(f.FileSize(), 6);
  char buf[8] = {};
  f.Seek(0);
  f.BlockRead(buf, 2);
  EXPECT_EQ(std::string(buf, 8), "aaaaBBBB");
  f.Seek(3);
  // Truncate cuts at the current record, dropping records 3 to 5, which leaves 12 bytes.
  f.Truncate();
  f.Close();
  EXPECT_EQ(Slurp(p), "aaaaBBBBcccc");

  f.Open(p, Zel_platform::rfOpenReadWrite);  // not truncated
  EXPECT_EQ(f.ByteSize(), 12);
  f.TruncateBytes(10);
  // 10 bytes hold two whole 4-byte records plus a 2-byte tail.
  EXPECT_EQ(f.FileSize(), 2);  // a short tail is no record
  f.Close();
  std::remove(p.c_str());
}

TEST(RecordFile, FailuresNameTheFileAndTheReason) {
  const std::string missing = zel_test::TempPath("no_such_records.dat");
  EXPECT_EQ(MessageOf<EInOutError>([&] {
              TRecordFile f;
              f.Open(missing, Zel_platform::rfOpenRead);
            }),
            "Cannot open file \"" + missing + "\": No such file or directory");

  const std::string dir = zel_test::TempPath("records_dir");
  std::filesystem::create_directory(dir);
  EXPECT_EQ(MessageOf<EInOutError>([&] {
              TRecordFile f;
              f.Open(dir, Zel_platform::rfOpenRead);
            }),
            "Cannot open file \"" + dir + "\": not a regular file");
  std::filesystem::remove(dir);

  const std::string fifo = zel_test::TempPath("records_fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(MessageOf<EInOutError>([&] {  // refused at once, not left waiting for a writer
              TRecordFile f;
              f.Open(fifo, Zel_platform::rfOpenRead);
            }),
            "Cannot open file \"" + fifo + "\": not a regular file");
  std::remove(fifo.c_str());

  const std::string p = zel_test::TempPath("short_records.dat");
  { std::ofstream(p, std::ios::binary) << "0123456789"; }
  // With 8-byte records, the 10-byte file holds only one whole record, so a two-record read fails.
  TRecordFile f(8);
  f.Open(p, Zel_platform::rfOpenRead);
  std::vector<char> buf(16);
  EXPECT_EQ(MessageOf<EInOutError>([&] { f.BlockRead(buf.data(), 2); }),
            "Cannot read file \"" + p + "\": read beyond end of file");
  EXPECT_NE(MessageOf<EInOutError>([&] { f.BlockWrite(buf.data(), 1); }), "");  // opened read-only
  // A negative record position is refused with an exception.
  EXPECT_NE(MessageOf<EInOutError>([&] { f.Seek(-1); }), "");
  f.Close();
  // Reading after Close also raises an exception.
  EXPECT_NE(MessageOf<EInOutError>([&] { f.BlockRead(buf.data(), 1); }), "");  // closed
  std::remove(p.c_str());
}
