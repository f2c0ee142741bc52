// The thread's mouse hook that closes the toolbars' drop-downs (a minimized pager's pop-up, a
// compact group's window) at a press outside them (KsqToolBarPressWatch.cpp). They open
// without taking the activation, so losing it tells them nothing of a press elsewhere.
#pragma once

#include <windows.h>

namespace ksq_toolbar_detail {

class TPressWatcher {
 public:
  // The press going to target at the screen point at lands in what the watcher holds (its own
  // windows, or a control that opens and closes it itself).
  virtual bool HoldsPress(HWND target, POINT at) = 0;
  virtual void PressedOutside() = 0;

 protected:
  ~TPressWatcher() = default;
};

// The hook is in place while one watcher at least is registered.
void WatchPresses(TPressWatcher* watcher);
void StopWatchingPresses(TPressWatcher* watcher);

// The window or one of its children, or a window it owns (at any depth), e.g. a pop-up
// opened from it.
bool WindowHolds(HWND window, HWND target);

}  // namespace ksq_toolbar_detail
