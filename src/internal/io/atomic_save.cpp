/*
 * Replaces a file by writing a new temporary file beside it and renaming that over the resolved
 * target only after flush, permission copy, fsync and close have all succeeded. Open resolves
 * links, records the target's permission bits and creates the temporary file. Write appends bytes
 * and remembers the first failure. Commit finishes and renames, and Discard closes and unlinks
 * whatever temporary file is still recorded. FTemp is cleared once the temporary file is renamed
 * or removed, so a later Discard from the destructor never unlinks the target.
 */
#include "internal/io/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Zel_internal::io {

namespace fs = std::filesystem;

namespace {

std::string Reason(int err) { return std::system_category().message(err); }

/// Follows symbolic links (at most 40, like the kernel) to the path whose
/// file will be replaced. The final path need not exist.
bool ResolveTarget(const std::string& Target, std::string& Resolved, std::string& Why) {
  // A path whose status cannot be read, such as a missing one, counts as final, so a dangling link
  // resolves to the missing file it names.
  fs::path p(Target);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || st.type() != fs::file_type::symlink) {
      Resolved = p.string();
      return true;
    }
    fs::path link = fs::read_symlink(p, ec);
    if (ec) {
      Why = ec.message();
      return false;
    }
    // A relative link is taken from the folder holding the link, not from the current directory.
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  Why = "too many levels of symbolic links";
  return false;
}

std::string TempSuffix() {
  static std::atomic<unsigned long long> counter{0};
  const auto t = static_cast<unsigned long long>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // The counter makes two calls in the same clock tick differ, and the shifted pid separates
  // processes.
  unsigned long long x =
      t ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL) ^ (static_cast<unsigned long long>(::getpid()) << 32);
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  for (int i = 0; i < 10; ++i) {
    s += digits[x % 36];
    x /= 36;
  }
  return s;
}

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(const std::string& Why) {
  FError = Why;
  Discard();
  return false;
}

bool AtomicFile::Open(const std::string& Target) {
  // Discarding first means reusing the object for a second Open does not leave the earlier
  // temporary file behind.
  Discard();
  FError.clear();
  FFailed = false;
  FHasMode = false;
  if (Target.empty()) return Fail("no file name");

  std::string why;
  if (!ResolveTarget(Target, FTarget, why)) return Fail(why);

  struct stat st {};
  if (::stat(FTarget.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return Fail("not a regular file");
    FHasMode = true;
    // Only the permission bits, including setuid, setgid and sticky, are kept, for Commit to
    // reapply with fchmod.
    FMode = static_cast<unsigned>(st.st_mode & 07777);
  } else if (errno != ENOENT) {
    return Fail(Reason(errno));
  }

  const fs::path target(FTarget);
  fs::path dir = target.parent_path();
  const std::string base = target.filename().string();
  // An empty file name, as for a path ending in a separator, leaves nothing to replace.
  if (base.empty()) return Fail("not a regular file");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path tmp = dir / ("." + base + "." + TempSuffix() + ".tmp");
    // O_EXCL refuses an existing name instead of reusing it; on EEXIST the loop tries a fresh
    // suffix, up to 100 names.
    const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Fail(Reason(errno));
    }
    FFile = ::fdopen(fd, "w+b");
    if (FFile == nullptr) {
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return Fail(Reason(err));
    }
    FTemp = tmp.string();
    return true;
  }
  return Fail("cannot create a temporary file");
}

bool AtomicFile::Write(const void* Data, size_t Count) {
  if (FFile == nullptr || FFailed) return false;
  if (Count == 0) return true;
  if (std::fwrite(Data, 1, Count, FFile) != Count) {
    FFailed = true;
    FError = Reason(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

bool AtomicFile::Commit() {
  if (FFile == nullptr) {
    if (FError.empty()) FError = "file not open";
    return false;
  }
  if (FFailed) return Fail(FError.empty() ? "write error" : FError);
  if (std::fflush(FFile) != 0) return Fail(Reason(errno));
  const int fd = ::fileno(FFile);
  if (FHasMode && ::fchmod(fd, static_cast<mode_t>(FMode)) != 0) return Fail(Reason(errno));
  // EINVAL and EROFS from fsync mean the file cannot be synced there, and are not treated as
  // failures.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return Fail(Reason(errno));
  std::FILE* f = FFile;
  // FFile is cleared before fclose, so Discard never closes the stream a second time even when
  // fclose fails.
  FFile = nullptr;
  if (std::fclose(f) != 0) {
    const int err = errno;
    ::unlink(FTemp.c_str());
    FTemp.clear();
    FError = Reason(err);
    return false;
  }
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
    const int err = errno;
    ::unlink(FTemp.c_str());
    FTemp.clear();
    FError = Reason(err);
    return false;
  }
  FTemp.clear();
  return true;
}

void AtomicFile::Discard() noexcept {
  if (FFile != nullptr) {
    std::fclose(FFile);
    FFile = nullptr;
  }
  if (!FTemp.empty()) {
    ::unlink(FTemp.c_str());
    FTemp.clear();
  }
}

bool SaveAtomically(const std::string& Target, const std::function<bool(AtomicFile&)>& Writer, std::string* Error) {
  AtomicFile f;
  bool ok = f.Open(Target);
  if (ok) {
    ok = Writer(f);
    if (!ok) {
      // When Writer returns false but no Write failed, nothing set FError, so the generic message
      // is used.
      if (f.Error().empty()) {
        f.Discard();
        if (Error != nullptr) *Error = "write error";
        return false;
      }
      f.Discard();
    } else {
      ok = f.Commit();
    }
  }
  if (!ok && Error != nullptr) *Error = f.Error().empty() ? "write error" : f.Error();
  return ok;
}

}  // namespace Zel_internal::io
