// The device programmer's program entry, shared by quillon (over the programmer's driver)
// and quillon-sim (over the device simulator): the single-instance decision, the windows in
// their order, the message loop and the shutdown.
#pragma once

#include "USB.h"

#include <functional>

enum class TProgramEnd {
  Ran,         // this start was the running instance; its windows have closed
  HandedOver,  // this start handed its command line to the running instance
  Ended,       // nothing ran: no message, no shared memory, no view, or windows not made
};

// The first start makes the hand-over area and runs the windows over the link; a later one
// hands its command line to it and ends without a window. Running is called once this start
// is known to be the running instance, before its windows are made.
TProgramEnd ProgramMain(const TUsbLinkServices& Link, const std::function<void()>& Running = {});

// The platform identifier of the system's version record (1 Windows 9x, 2 NT).
DWORD SystemPlatformId();
