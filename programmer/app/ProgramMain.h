// The device programmer's program entry, shared by quillon (over the programmer's driver)
// and quillon-sim (over the device simulator): the single-instance decision, the windows in
// their order, the message loop and the shutdown.
#pragma once

#include "RunFailures.h"
#include "USB.h"

#include <functional>

enum class TProgramEnd {
  Ran,         // this start was the running instance; its windows have closed
  HandedOver,  // this start handed its command line to the running instance, which did it (or not)
  Ended,       // nothing ran: no message, no shared memory, no view, or windows not made
};

struct TProgramRun {
  TProgramEnd End;
  TRunFailures Failures{};  // what the run could not do
  // The program's exit status: one that ran ends with its failures, a start that handed over
  // with 0 once the running instance did its line (its status holds what the line met), else
  // OperationNotDone, one that did neither with NotRun.
  int ExitStatus() const;
};

// What a program does at the moments of its run, beside the windows.
struct TProgramCalls {
  // This start is known to be the running instance: before its windows are made.
  std::function<void()> Running{};
  // The windows are made: before the program's own command line is read and they run (tests).
  std::function<void()> Made{};
  // The windows have closed (or the session ends): the program's last files, written while
  // this start still owns the single instance; what they could not do.
  std::function<TRunFailures()> Closed{};
};

// The first start makes the hand-over area and runs the windows over the link; a later one
// hands its command line to it and ends without a window, or, finding it closing, waits for
// its end and starts again.
TProgramRun ProgramMain(const TUsbLinkServices& Link, const TProgramCalls& Calls = {});

// The platform identifier of the system's version record (1 Windows 9x, 2 NT).
DWORD SystemPlatformId();
