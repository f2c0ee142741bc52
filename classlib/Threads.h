// The platform's thread class: Execute runs on a thread of its own; Synchronize runs a call on
// the main thread (the one that made the first thread object) and waits for it. The main
// thread runs those calls from its message loop, through a hidden window the class makes
// there: it must pump messages for a Synchronize to finish.
//
//   class TWatch : public TThread {
//    public:
//     TWatch() { FreeOnTerminate = true; Start(); }
//    protected:
//     void Execute() override {
//       while (!Terminated()) Synchronize([] { Form1->Refresh(); });
//     }
//   };
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "System.h"

class TThread : public TObject {
  CLASSLIB_CLASS(TThread, TObject)
  // Made suspended: it begins at Start, which a derived class calls once it is whole (a
  // thread begun by the base's constructor could call Execute before the derived part exists).
  TThread();
  // Asks a running thread to end and waits for it (a FreeOnTerminate thread frees itself
  // instead, on its own thread, when Execute returns). By then a derived class is gone: one
  // whose Execute uses its members ends the thread in its own destructor.
  ~TThread() override;

  void Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  bool Finished() const { return finished_; }
  // Waits for Execute to return; on the main thread the waiting Synchronize calls run meanwhile.
  void WaitFor();
  // Runs method on the main thread and waits for it; an exception it raises comes back here.
  // From the main thread itself the method just runs.
  void Synchronize(const std::function<void()>& method);

  // Set before Start: the thread then frees itself when Execute returns.
  bool FreeOnTerminate = false;
  static DWORD MainThreadId();

 protected:
  virtual void Execute() = 0;

 private:
  void Run();
  std::thread thread_;
  std::atomic<bool> terminated_{false}, finished_{false};
  bool started_ = false;
};

// Runs the Synchronize calls waiting for the main thread; call it only there.
void CheckSynchronize();
