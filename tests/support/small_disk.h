#pragma once
// A scratch folder on a small disk, for tests of savers that run out of
// space half-way.

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zel_test {

/// A fresh folder in which no file can grow beyond Capacity bytes. Where
/// the process may mount file systems (root, as in CI) it is a tmpfs of
/// that size, so writes fail with "No space left on device" as on a full
/// disk. Elsewhere it is an ordinary folder, and a Limit object lowers the
/// process's file size limit (RLIMIT_FSIZE, with SIGXFSZ ignored) to
/// Capacity while it lives, so writes fail with "File too large". Either
/// way, files written while a Limit lives cannot exceed Capacity.
class SmallDisk {
public:
  static constexpr uint64_t Capacity = 64 * 1024;

  explicit SmallDisk(const std::string& Name)
      : dir_(std::filesystem::temp_directory_path() / (Name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string cmd =
        "mount -t tmpfs -o size=" + std::to_string(Capacity) + " tmpfs '" + dir_.string() + "' >/dev/null 2>&1";
    tmpfs_ = std::system(cmd.c_str()) == 0;
  }
  ~SmallDisk() {
    if (tmpfs_) std::system(("umount '" + dir_.string() + "' >/dev/null 2>&1").c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  /// Path of a file in the folder.
  std::string Path(const std::string& File) const { return (dir_ / File).string(); }
  /// The folder.
  const std::filesystem::path& Dir() const { return dir_; }
  /// True when the folder is a mounted tmpfs.
  bool IsTmpfs() const { return tmpfs_; }
  /// Number of entries in the folder (a failed save must leave no
  /// temporary file behind).
  size_t Entries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++n;
    return n;
  }

  /// While it lives, no file grows beyond Capacity (nothing to do on the
  /// tmpfs, which is that small).
  class Limit {
  public:
    explicit Limit(const SmallDisk& Disk) : active_(!Disk.IsTmpfs()) {
      if (!active_) return;
      ::getrlimit(RLIMIT_FSIZE, &old_);
      old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
      rlimit low = old_;
      low.rlim_cur = Capacity;
      ::setrlimit(RLIMIT_FSIZE, &low);
    }
    ~Limit() {
      if (!active_) return;
      ::setrlimit(RLIMIT_FSIZE, &old_);
      std::signal(SIGXFSZ, old_handler_);
    }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;

  private:
    bool active_;
    rlimit old_{};
    void (*old_handler_)(int) = SIG_DFL;
  };

private:
  std::filesystem::path dir_;
  bool tmpfs_ = false;
};

}  // namespace zel_test
