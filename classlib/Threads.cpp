#include "Threads.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "Controls.h"

CLASSLIB_IMPLEMENT(TThread)

namespace {
// One call waiting for the main thread.
struct Waiting {
  std::function<void()> Method;
  std::exception_ptr Failure;
  bool Done = false;
};

struct SyncQueue {
  std::mutex Lock;
  std::condition_variable Finished;
  std::deque<Waiting*> Calls;
  HWND Window = nullptr;  // on the main thread: its messages wake the main thread's loop
  DWORD MainThread = 0;
};

SyncQueue& Queue() {
  static SyncQueue queue;
  return queue;
}

constexpr char kSyncClass[] = "TThreadSyncWindow";
constexpr UINT kWake = WM_APP + 0x3A1;

LRESULT CALLBACK SyncWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kWake) return DefWindowProcA(wnd, msg, wParam, lParam);
  CheckSynchronize();
  return 0;
}

// Made by the first thread object, on the thread that made it: the main thread.
void EnsureSyncWindow() {
  SyncQueue& q = Queue();
  if (q.Window) return;
  q.MainThread = GetCurrentThreadId();
  WNDCLASSA wc{};
  wc.lpfnWndProc = SyncWindowProc;
  wc.hInstance = ClasslibInstance();
  wc.lpszClassName = kSyncClass;
  RegisterClassA(&wc);
  q.Window = CreateWindowExA(0, kSyncClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ClasslibInstance(), nullptr);
}
}  // namespace

void CheckSynchronize() {
  SyncQueue& q = Queue();
  for (;;) {
    Waiting* call;
    {
      std::lock_guard<std::mutex> hold(q.Lock);
      if (q.Calls.empty()) return;
      call = q.Calls.front();
      q.Calls.pop_front();
    }
    try {
      call->Method();
    } catch (...) {
      call->Failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> hold(q.Lock);
      call->Done = true;
    }
    q.Finished.notify_all();
  }
}

DWORD TThread::MainThreadId() { return Queue().MainThread; }

TThread::TThread() { EnsureSyncWindow(); }

TThread::~TThread() {
  if (!started_ || !thread_.joinable()) return;
  Terminate();
  WaitFor();
}

void TThread::Start() {
  if (started_) return;
  started_ = true;
  // A thread that frees itself is nobody's to join: it never touches thread_, which may not
  // be assigned yet when it ends.
  if (FreeOnTerminate) std::thread([this] { Run(); }).detach();
  else thread_ = std::thread([this] { Run(); });
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    // An exception ends the thread; nobody is there to take it.
  }
  if (FreeOnTerminate) delete this;
  else finished_ = true;
}

void TThread::WaitFor() {
  if (!thread_.joinable()) return;
  if (GetCurrentThreadId() == MainThreadId()) {
    // The thread may be waiting for the main thread in Synchronize.
    while (!finished_) {
      CheckSynchronize();
      Sleep(1);
    }
  }
  thread_.join();
}

void TThread::Synchronize(const std::function<void()>& method) {
  SyncQueue& q = Queue();
  if (GetCurrentThreadId() == q.MainThread) return method();
  Waiting call;
  call.Method = method;
  std::unique_lock<std::mutex> hold(q.Lock);
  q.Calls.push_back(&call);
  PostMessageA(q.Window, kWake, 0, 0);
  q.Finished.wait(hold, [&] { return call.Done; });
  if (call.Failure) std::rethrow_exception(call.Failure);
}
