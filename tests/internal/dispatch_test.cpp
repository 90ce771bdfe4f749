// Hand-out of work items to worker threads: every item once, never more
// workers than asked, a calling thread that sleeps instead of polling, stop
// and exceptions.

#include "internal/dispatch.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using Zel_internal::DispatchItems;

namespace {

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Records which items ran, on how many threads, and the most in flight.
struct Census {
  std::mutex mu;
  std::vector<int> runs;
  std::set<std::thread::id> threads;
  std::atomic<int> inFlight{0};
  std::atomic<int> peak{0};
  explicit Census(int64_t n) : runs(static_cast<size_t>(n), 0) {}
  void Run(int64_t i, std::chrono::microseconds busy) {
    const int now = ++inFlight;
    int p = peak.load();
    while (now > p && !peak.compare_exchange_weak(p, now)) {
    }
    std::this_thread::sleep_for(busy);
    {
      std::lock_guard<std::mutex> g(mu);
      ++runs[static_cast<size_t>(i)];
      threads.insert(std::this_thread::get_id());
    }
    --inFlight;
  }
};

}  // namespace

TEST(Dispatch, EveryItemOnceWithAtMostNThreadsInFlight) {
  struct Case {
    int64_t items;
    int threads;
    size_t maxThreads;  // workers that may take items
  };
  for (const Case& c : {Case{10, 2, 2}, Case{2, 4, 2}, Case{7, 1, 1}, Case{5, 0, 1}, Case{1, 8, 1}}) {
    Census census(c.items);
    EXPECT_TRUE(DispatchItems(c.items, c.threads, [&](int64_t i) { census.Run(i, std::chrono::milliseconds(2)); }));
    for (int64_t i = 0; i < c.items; ++i) EXPECT_EQ(census.runs[static_cast<size_t>(i)], 1) << "item " << i;
    EXPECT_LE(census.peak.load(), std::max(c.threads, 1));
    EXPECT_LE(census.threads.size(), c.maxThreads) << c.items << " items, " << c.threads << " threads";
    EXPECT_EQ(census.threads.count(std::this_thread::get_id()), 0u);
  }
  bool waited = false;
  EXPECT_TRUE(DispatchItems(
      0, 2, [](int64_t) { FAIL(); }, [&] { waited = true; }));
  EXPECT_TRUE(waited);
}

// The calling thread must leave the cores to the workers: while they sleep
// for about 0.4 s in total, it may use only a few milliseconds of CPU, and
// the Waiting callback runs on it, after items finish and once at the end.
TEST(Dispatch, CallingThreadSleepsAndReportsOnItsOwnThread) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> done{0};
  int calls = 0;
  bool foreign = false;
  const double cpu0 = ThreadCpuSeconds();
  EXPECT_TRUE(DispatchItems(
      8, 2,
      [&](int64_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ++done;
      },
      [&] {
        ++calls;
        foreign = foreign || std::this_thread::get_id() != caller;
      }));
  const double cpu = ThreadCpuSeconds() - cpu0;
  EXPECT_LT(cpu, 0.05) << "the dispatcher polled";
  EXPECT_EQ(done.load(), 8);
  EXPECT_FALSE(foreign);
  EXPECT_GE(calls, 2);
}

TEST(Dispatch, StopEndsTheHandOutAfterRunningItems) {
  std::atomic<int> started{0};
  const bool all = DispatchItems(
      100, 2,
      [&](int64_t) {
        ++started;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      },
      {}, [&] { return started.load() >= 4; });
  EXPECT_FALSE(all);
  EXPECT_GE(started.load(), 4);
  EXPECT_LT(started.load(), 100);
}

TEST(Dispatch, ExceptionsReachTheCaller) {
  std::atomic<int> ran{0};
  EXPECT_THROW(DispatchItems(50, 2,
                             [&](int64_t i) {
                               ++ran;
                               if (i == 3) throw std::runtime_error("item 3");
                               std::this_thread::sleep_for(std::chrono::milliseconds(2));
                             }),
               std::runtime_error);
  EXPECT_LT(ran.load(), 50);
  EXPECT_THROW(DispatchItems(
                   4, 2, [](int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); },
                   [] { throw std::logic_error("callback"); }),
               std::logic_error);
}
