// Saving through a new version of the file (TTextWriter::CreateAtomic,
// TFileStream with fmCreateAtomic, TMemoryStream::SaveToFile): a failed or
// abandoned save keeps the old file; links, folders and devices. Folders
// given as files to the readers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/small_disk.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void Write(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Each way of saving, as "save Text to Path": false or an EInOutError with
// a reason for a failure.
struct Saver {
  const char* Name;
  std::function<bool(const std::string&, const std::string&, std::string&)> Save;
};

const Saver kSavers[] = {
    {"TTextWriter::CreateAtomic",
     [](const std::string& path, const std::string& text, std::string& why) {
       TTextWriter w;
       if (!w.CreateAtomic(path)) {
         why = w.Error();
         return false;
       }
       w.Write(text);
       const bool ok = w.Close();
       why = w.Error();
       return ok;
     }},
    {"TFileStream(fmCreateAtomic)",
     [](const std::string& path, const std::string& text, std::string& why) {
       try {
         TFileStream f(path, fmCreateAtomic);
         try {
           f.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
         } catch (const EStreamError&) {
           // Close still reports the failed write, with its reason.
         }
         f.Close();
         return true;
       } catch (const EInOutError& e) {
         why = e.what();
         return false;
       }
     }},
    {"TMemoryStream::SaveToFile",
     [](const std::string& path, const std::string& text, std::string& why) {
       TMemoryStream m;
       m.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
       try {
         m.SaveToFile(path);
         return true;
       } catch (const EInOutError& e) {
         why = e.what();
         return false;
       }
     }},
};

TEST(AtomicFiles, FullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
  zel_test::SmallDisk disk("zel_atomic_files");
  const std::string path = disk.Path("data.txt");
  const std::string big(4 * zel_test::SmallDisk::Capacity, 'x');
  for (const Saver& s : kSavers) {
    SCOPED_TRACE(s.Name);
    Write(path, "old content");
    std::string why;
    {
      zel_test::SmallDisk::Limit limit(disk);
      EXPECT_FALSE(s.Save(path, big, why));
      // The system's reason: a full tmpfs, or the file size limit.
      EXPECT_TRUE(why.find("No space left on device") != std::string::npos ||
                  why.find("File too large") != std::string::npos)
          << why;
      EXPECT_EQ(Read(path), "old content");
      EXPECT_EQ(disk.Entries(), 1u);
      // Once there is room, the same save replaces the file.
      ASSERT_TRUE(s.Save(path, "new", why)) << why;
    }
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(disk.Entries(), 1u);
  }
}

TEST(AtomicFiles, LinksStayFoldersAndDevicesAreRefusedUntouched) {
  const fs::path dir = zel_test::TempPath("atomic_links");
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  Write((dir / "real.txt").string(), "old");
  fs::create_symlink("real.txt", dir / "link.txt");
  for (const Saver& s : kSavers) {
    SCOPED_TRACE(s.Name);
    std::string why;
    ASSERT_TRUE(s.Save((dir / "link.txt").string(), "via link", why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(Read((dir / "real.txt").string()), "via link");
    EXPECT_FALSE(s.Save((dir / "sub").string(), "x", why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    EXPECT_FALSE(s.Save("/dev/null", "x", why));
    EXPECT_TRUE(fs::exists("/dev/null"));
  }
  // A writer or stream abandoned before Close (an exception on the way)
  // leaves the old file.
  {
    TTextWriter w;
    ASSERT_TRUE(w.CreateAtomic((dir / "real.txt").string()));
    w.Write("half");
  }
  {
    TFileStream f((dir / "real.txt").string(), fmCreateAtomic);
    f.WriteBuffer("half", 4);
  }
  EXPECT_EQ(Read((dir / "real.txt").string()), "via link");
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  EXPECT_EQ(n, 3u);  // real.txt, link.txt, sub
  fs::remove_all(dir);
}

TEST(AtomicFiles, AFolderIsNotAFileToRead) {
  const std::string dir = zel_test::TempPath("atomic_folder");
  fs::create_directories(dir);
  TTextReader r;
  EXPECT_FALSE(r.Open(dir));
  ZEL_EXPECT_THROW_MSG(TFileStream(dir, fmOpenRead), EInOutError, "Cannot open file \"" + dir + "\": is a directory");
  // The folder's reported size (2^63 - 1) must not size a buffer.
  TMemoryStream m;
  m.WriteBuffer("keep", 4);
  ZEL_EXPECT_THROW_MSG(m.LoadFromFile(dir), EInOutError, "Cannot open file \"" + dir + "\": is a directory");
  EXPECT_EQ(m.Size(), 4);
  if (fs::exists("/dev/zero")) {
    ZEL_EXPECT_THROW_MSG(m.LoadFromFile("/dev/zero"), EInOutError,
                         "Cannot read file \"/dev/zero\": not a regular file");
    EXPECT_EQ(m.Size(), 4);
  }
  fs::remove_all(dir);
}

}  // namespace
