#pragma once
/// \file
/// TThread: a worker thread of the framework layer, created suspended and
/// started explicitly, with a terminated flag and a wait.

#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>

#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"

namespace Zel_platform {

/// A thread that runs the virtual Execute once. It is created suspended;
/// Start runs Execute on a new system thread. Terminated is a cooperative
/// flag: Terminate sets it (Execute may poll it, or set it itself to tell
/// an observer that it is done). Finished becomes true when Execute has
/// returned. The destructor waits for the thread; a derived class whose
/// Execute uses the derived part of the object must call WaitFor in its own
/// destructor, before that part is destroyed. An exception leaving Execute
/// is caught and kept (FatalException); it never ends the process.
class ZEL_EXPORT TThread : public TObject {
public:
  /// Creates the thread suspended: nothing runs until Start.
  TThread();
  /// Waits for Execute to return (WaitFor).
  ~TThread() override;

  /// Starts Execute on a new system thread. Only the first call of an
  /// object starts it; later calls do nothing. Raises std::system_error when
  /// the system cannot create a thread (the object then stays unstarted).
  void Start();
  /// Sets Terminated (any thread may call it).
  void Terminate() noexcept { FTerminated.store(true, std::memory_order_release); }
  /// The cooperative stop flag.
  bool Terminated() const noexcept { return FTerminated.load(std::memory_order_acquire); }
  /// True once Execute has returned (false for a thread never started).
  bool Finished() const noexcept { return FFinished.load(std::memory_order_acquire); }
  /// Blocks until Execute has returned; returns at once for a thread never
  /// started or already waited for. Must not be called from Execute.
  void WaitFor();
  /// The exception that left Execute, or null. Read it after WaitFor.
  std::exception_ptr FatalException() const noexcept { return FFatal; }

  /// Number of processors the system reports (at least 1).
  static int32_t ProcessorCount() noexcept;

protected:
  /// The work of the thread.
  virtual void Execute() = 0;

private:
  void Run() noexcept;

  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  bool FStarted = false;
  std::exception_ptr FFatal;
};

}  // namespace Zel_platform
