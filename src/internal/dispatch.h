#pragma once
// Work items (result columns) handed out to worker threads.
//
// The calling thread starts at most NThreads workers. Each worker takes the
// next item as soon as it has finished its previous one, so up to NThreads
// items are in flight and no worker waits while items remain. The calling
// thread does no busy waiting: it sleeps on a condition variable and wakes
// when an item is finished (or after Interval at the latest) to run the
// Waiting callback, which is where the caller reports progress
// (MathFeedBackProc must only be called on the thread that started the
// work). Stop, asked on the calling thread at each wake, ends the hand-out:
// items already running are finished, no further item is started.

#include <chrono>
#include <cstdint>
#include <functional>

namespace Zel_internal {

struct DispatchOptions {
  /// Longest sleep of the calling thread between two Waiting calls.
  std::chrono::milliseconds Interval{50};
};

/// Runs Work(i) for i = 0 .. NItems - 1 on min(NThreads, NItems) worker
/// threads (at least one; NThreads below 1 counts as 1). Waiting runs on
/// the calling thread after items finish and at least every Interval while
/// work is running, and once more after all workers have ended. Returns
/// true when every item ran, false when Stop returned true first. An
/// exception thrown by Work stops the hand-out and is rethrown on the
/// calling thread after all workers have ended; so is the error of a worker
/// thread that could not be started (std::system_error).
bool DispatchItems(int64_t NItems, int NThreads, const std::function<void(int64_t)>& Work,
                   const std::function<void()>& Waiting = {}, const std::function<bool()>& Stop = {},
                   DispatchOptions Options = {});

}  // namespace Zel_internal
