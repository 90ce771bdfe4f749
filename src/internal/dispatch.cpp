#include "internal/dispatch.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Zel_internal {

bool DispatchItems(int64_t NItems, int NThreads, const std::function<void(int64_t)>& Work,
                   const std::function<void()>& Waiting, const std::function<bool()>& Stop, DispatchOptions Options) {
  if (NItems <= 0) {
    if (Waiting) Waiting();
    return true;
  }
  const auto k = static_cast<int>(std::min<int64_t>(std::max(NThreads, 1), NItems));

  std::mutex mu;
  std::condition_variable cv;
  int64_t next = 0;      // next item to hand out
  int64_t finished = 0;  // items done
  int alive = 0;         // workers not yet ended
  bool stop = false;     // no further hand-out
  bool wake = false;     // something for the calling thread to look at
  std::exception_ptr error;

  auto fail = [&](std::exception_ptr e) {
    if (!error) error = std::move(e);
    stop = true;
  };

  auto worker = [&] {
    std::unique_lock<std::mutex> lk(mu);
    for (;;) {
      if (stop || next >= NItems) break;
      const int64_t i = next++;
      lk.unlock();
      std::exception_ptr e;
      try {
        Work(i);
      } catch (...) {
        e = std::current_exception();
      }
      lk.lock();
      if (e) fail(std::move(e));
      ++finished;
      wake = true;
      cv.notify_one();
    }
    --alive;
    wake = true;
    cv.notify_one();
  };

  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(k));
  for (int t = 0; t < k; ++t) {
    {
      std::lock_guard<std::mutex> g(mu);
      if (stop) break;
      ++alive;
    }
    try {
      threads.emplace_back(worker);
    } catch (...) {
      std::lock_guard<std::mutex> g(mu);
      --alive;
      fail(std::current_exception());
    }
  }

  // The calling thread sleeps until an item finishes or the interval ends,
  // then reports and asks whether to stop. A throwing callback stops the
  // hand-out; its exception is passed on once the workers have ended.
  std::unique_lock<std::mutex> lk(mu);
  while (alive > 0) {
    cv.wait_for(lk, Options.Interval, [&] { return wake; });
    wake = false;
    lk.unlock();
    std::exception_ptr e;
    bool halt = false;
    try {
      if (Waiting) Waiting();
      halt = Stop && Stop();
    } catch (...) {
      e = std::current_exception();
    }
    lk.lock();
    if (e) fail(std::move(e));
    if (halt) stop = true;
  }
  const bool all = finished == NItems;
  lk.unlock();
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
  if (Waiting) Waiting();
  return all;
}

}  // namespace Zel_internal
