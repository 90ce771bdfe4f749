/*
 * Runs Execute on a std::thread started at most once by Start; an escaping exception is kept in
 * FFatal, and the destructor joins.
 */
#include "zelnumkit/platform/thread.h"

#include <algorithm>

namespace Zel_platform {

TThread::TThread() = default;

TThread::~TThread() { WaitFor(); }

void TThread::Start() {
  if (FStarted) return;
  FThread = std::thread([this] { Run(); });
  FStarted = true;
}

void TThread::Run() noexcept {
  try {
    Execute();
  } catch (...) {
    FFatal = std::current_exception();
  }
  FFinished.store(true, std::memory_order_release);
}

void TThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

// hardware_concurrency returns 0 when unknown, so the result is at least 1.
int32_t TThread::ProcessorCount() noexcept {
  return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace Zel_platform
