// TThread: suspended creation, one run per object, flags, waiting and
// exceptions kept instead of ending the process.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "zelnumkit/platform/thread.h"

using Zel_platform::TThread;

namespace {

struct Counter : TThread {
  std::atomic<int>* runs;
  bool fail = false;
  explicit Counter(std::atomic<int>* r) : runs(r) {}
  ~Counter() override { WaitFor(); }
  void Execute() override {
    runs->fetch_add(1);
    if (fail) throw std::runtime_error("worker failed");
    Terminate();  // tells an observer it is done
  }
};

}  // namespace

TEST(Thread, RunsOnceOnlyAfterStart) {
  std::atomic<int> runs{0};
  {
    Counter t(&runs);
    EXPECT_FALSE(t.Finished());
    EXPECT_FALSE(t.Terminated());
    t.WaitFor();  // never started: returns at once
    EXPECT_EQ(runs.load(), 0);
    t.Start();
    t.Start();
    t.WaitFor();
    EXPECT_TRUE(t.Finished());
    EXPECT_TRUE(t.Terminated());
    EXPECT_EQ(t.FatalException(), nullptr);
  }
  EXPECT_EQ(runs.load(), 1);
  { Counter never(&runs); }  // destroying an unstarted thread is fine
  EXPECT_GE(TThread::ProcessorCount(), 1);
}

TEST(Thread, ExceptionIsKept) {
  std::atomic<int> runs{0};
  Counter t(&runs);
  t.fail = true;
  t.Start();
  t.WaitFor();
  ASSERT_NE(t.FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(t.FatalException()), std::runtime_error);
  EXPECT_FALSE(t.Terminated());
  EXPECT_TRUE(t.Finished());
}
