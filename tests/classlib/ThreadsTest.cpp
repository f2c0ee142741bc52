// The thread class under Wine: calls synchronised onto the main thread (also while it waits
// for the thread), exceptions coming back, threads that free themselves, and destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "Threads.h"
#include "hang_bound.h"

namespace {
// Runs the given work on its thread.
class TWorker : public TThread {
 public:
  explicit TWorker(std::function<void(TWorker&)> work, bool start = false) : work_(std::move(work)) {
    if (start) Start();
  }
  // Execute uses work_: the thread ends before it goes.
  ~TWorker() override {
    if (!FreeOnTerminate) {
      Terminate();
      WaitFor();
    }
    ++*Freed;
  }
  using TThread::Synchronize;
  int* Freed = &ownFreed_;

 protected:
  void Execute() override { work_(*this); }

 private:
  std::function<void(TWorker&)> work_;
  int ownFreed_ = 0;
};

// Runs the main thread's loop until pred holds (a bound on waiting, not a measure).
bool PumpUntil(const std::function<bool()>& pred) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(test_support::kHangMs);
  while (!pred() && std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(1);
  }
  return pred();
}

TEST(Threads, SynchronizeRunsOnTheMainThreadAndWaits) {
  DWORD main = GetCurrentThreadId();
  std::vector<std::string> order;
  std::atomic<bool> done{false};
  TWorker worker([&](TWorker& self) {
    self.Synchronize([&] {
      EXPECT_EQ(GetCurrentThreadId(), main);
      order.push_back("synchronised");
    });
    order.push_back("after");  // the worker waited for the call
    done = true;
  });
  EXPECT_EQ(TThread::MainThreadId(), main);
  EXPECT_FALSE(worker.Finished()) << "made suspended";
  worker.Start();
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.WaitFor();
  EXPECT_EQ(order, (std::vector<std::string>{"synchronised", "after"}));
  EXPECT_TRUE(worker.Finished());
}

TEST(Threads, WaitingOnTheMainThreadRunsItsSynchronizeCalls) {
  int calls = 0;
  TWorker worker(
      [&](TWorker& self) {
        for (int i = 0; i < 3; ++i) self.Synchronize([&] { ++calls; });
      },
      true);
  worker.WaitFor();  // no message loop here: the wait itself runs them
  EXPECT_EQ(calls, 3);
}

TEST(Threads, ExceptionsComeBackToTheThread) {
  std::string seen;
  TWorker worker(
      [&](TWorker& self) {
        try {
          self.Synchronize([] { throw std::runtime_error("on the main thread"); });
        } catch (const std::runtime_error& e) {
          seen = e.what();
        }
      },
      true);
  worker.WaitFor();
  EXPECT_EQ(seen, "on the main thread");
}

TEST(Threads, FreeOnTerminateAndTerminate) {
  int freed = 0;
  auto* self = new TWorker([](TWorker& t) {
    while (!t.Terminated()) Sleep(1);
  });
  self->Freed = &freed;
  self->FreeOnTerminate = true;
  self->Start();
  self->Terminate();
  ASSERT_TRUE(PumpUntil([&] { return freed == 1; })) << "it frees itself when Execute returns";

  int joined = 0;
  {
    TWorker running([](TWorker& t) {
      while (!t.Terminated()) Sleep(1);
    });
    running.Freed = &joined;
    running.Start();
  }  // asks it to end and waits for it
  EXPECT_EQ(joined, 1);
}
}  // namespace
