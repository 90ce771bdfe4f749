/*
 * Tests SaveAtomically, which takes a target path, a writer callback that gets an AtomicFile and
 * returns success, and an optional string for the failure reason. Each test gets a fresh folder,
 * removed again afterwards. The tests check that the target holds the new text only after a
 * successful save, and keeps its old text when the writer fails, throws or the disk fills. They
 * also check that a symbolic link stays a link while its target changes, and that non-regular
 * targets are refused. Counting folder entries shows that no temporary file is left behind.
 */
#include "internal/io/atomic_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Zel_internal::io::AtomicFile;
using Zel_internal::io::SaveAtomically;

namespace {

class AtomicSave : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep concurrent runs and different tests out of each
    // other's folders, and remove_all clears anything an earlier aborted run left there.
    dir = fs::temp_directory_path() / ("zel_atomic_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
  }
  /// Names in the folder, so that a test can see no temporary file is left.
  size_t Entries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }

  fs::path dir;
};

bool WriteText(AtomicFile& f, const std::string& t) { return f.Write(t); }

TEST_F(AtomicSave, CreatesAndReplacesLeavingNoTemporaryFile) {
  const fs::path p = dir / "a.txt";
  ASSERT_TRUE(SaveAtomically(p, [](AtomicFile& f) { return WriteText(f, "first"); }));
  EXPECT_EQ(Read(p), "first");
  ASSERT_TRUE(SaveAtomically(p, [](AtomicFile& f) { return WriteText(f, "second, longer"); }));
  EXPECT_EQ(Read(p), "second, longer");
  // Exactly one entry means that after two saves the folder holds only a.txt, so no temporary file
  // from either save remains.
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicSave, FailedWriterKeepsOldContent) {
  const fs::path p = dir / "a.txt";
  WriteFile(p, "old content");
  std::string why;
  EXPECT_FALSE(SaveAtomically(
      p,
      [](AtomicFile& f) {
        f.Write(std::string("partial"));
        return false;
      },
      &why));
  EXPECT_EQ(Read(p), "old content");
  EXPECT_EQ(Entries(), 1u);
  // A writer that throws must let the exception reach the caller, and it still leaves the old text
  // and no temporary file.
  EXPECT_THROW(SaveAtomically(p, [](AtomicFile&) -> bool { throw std::runtime_error("x"); }), std::runtime_error);
  EXPECT_EQ(Read(p), "old content");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicSave, SymbolicLinkKeptAndItsFileReplaced) {
  const fs::path real = dir / "real.txt";
  const fs::path link = dir / "link.txt";
  WriteFile(real, "old");
  // The link holds a relative name, which resolves against the link's own folder to real.txt.
  fs::create_symlink("real.txt", link);
  ASSERT_TRUE(SaveAtomically(link, [](AtomicFile& f) { return WriteText(f, "new"); }));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "new");
  // A dangling link creates the file it names.
  const fs::path dangling = dir / "dangling.txt";
  fs::create_symlink("target.txt", dangling);
  ASSERT_TRUE(SaveAtomically(dangling, [](AtomicFile& f) { return WriteText(f, "t"); }));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(Read(dir / "target.txt"), "t");
}

TEST_F(AtomicSave, RefusesWhatIsNotARegularFile) {
  const fs::path sub = dir / "sub";
  fs::create_directory(sub);
  std::string why;
  EXPECT_FALSE(SaveAtomically(
      sub, [](AtomicFile& f) { return WriteText(f, "x"); }, &why));
  // The exact reason text is checked, and the directory must survive untouched.
  EXPECT_EQ(why, "not a regular file");
  EXPECT_TRUE(fs::is_directory(sub));
  EXPECT_FALSE(SaveAtomically(
      "/dev/null", [](AtomicFile& f) { return WriteText(f, "x"); }, &why));
  // /dev/null must be refused and stay in place, not be replaced by a regular file.
  EXPECT_TRUE(fs::exists("/dev/null"));
  EXPECT_FALSE(SaveAtomically(
      dir / "missing" / "a.txt", [](AtomicFile& f) { return WriteText(f, "x"); }, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(SaveAtomically(
      "", [](AtomicFile& f) { return WriteText(f, "x"); }, &why));
}

TEST_F(AtomicSave, ReplacedFileKeepsItsPermissions) {
  const fs::path p = dir / "a.txt";
  WriteFile(p, "old");
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  ASSERT_TRUE(SaveAtomically(p, [](AtomicFile& f) { return WriteText(f, "new"); }));
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  // The mask 0777 keeps only the permission bits, dropping the file-type bits of st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicSave, DiskFullLeavesOldFile) {
  // A 64 KiB tmpfs stands in for a full disk (needs root; skipped otherwise).
  const fs::path mnt = dir / "small";
  fs::create_directory(mnt);
  const std::string cmd = "mount -t tmpfs -o size=64k tmpfs '" + mnt.string() + "' 2>/dev/null";
  // Mounting needs root, so std::system returns non-zero elsewhere and the test is skipped.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
  const fs::path p = mnt / "a.txt";
  WriteFile(p, "old content");
  // 256 KiB cannot fit in the 64 KiB filesystem, so the write must fail partway.
  const std::string big(256 * 1024, 'x');
  std::string why;
  EXPECT_FALSE(SaveAtomically(
      p, [&](AtomicFile& f) { return f.Write(big); }, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(Read(p), "old content");
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(mnt)) ++n;
  EXPECT_EQ(n, 1u);
  // The filesystem is unmounted before TearDown, so that remove_all does not have to delete a
  // mount point that is still in use.
  std::system(("umount '" + mnt.string() + "'").c_str());
}

}  // namespace
