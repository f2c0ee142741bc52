// A press anywhere in the thread (client or frame, any button) reaches each watcher that does
// not hold it before the press goes on to its window. A menu tracking its own presses (a
// drop-down of a button in the watched window) holds every press on it.
#include "KsqToolBarPressWatch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ksq_toolbar_detail {
namespace {

struct TPressHook {
  HHOOK Handle = nullptr;
  std::vector<TPressWatcher*> Watchers;
};

TPressHook& PressHook() {
  static TPressHook hook;
  return hook;
}

bool IsPress(WPARAM message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN: return true;
    default: return false;
  }
}

bool IsMenuWindow(HWND window) {
  char name[8] = {};
  return GetClassNameA(window, name, sizeof name) && std::strcmp(name, "#32768") == 0;
}

// Closing one drop-down may close or open others: each watcher is asked while it still watches.
void TellPress(HWND target, POINT at) {
  if (IsMenuWindow(target)) return;
  const std::vector<TPressWatcher*> watchers = PressHook().Watchers;
  for (TPressWatcher* watcher : watchers) {
    const std::vector<TPressWatcher*>& now = PressHook().Watchers;
    if (std::find(now.begin(), now.end(), watcher) != now.end() && !watcher->HoldsPress(target, at))
      watcher->PressedOutside();
  }
}

LRESULT CALLBACK PressHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && IsPress(wParam)) {
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    TellPress(mouse->hwnd, mouse->pt);
  }
  return CallNextHookEx(PressHook().Handle, code, wParam, lParam);
}

}  // namespace

void WatchPresses(TPressWatcher* watcher) {
  TPressHook& hook = PressHook();
  if (std::find(hook.Watchers.begin(), hook.Watchers.end(), watcher) != hook.Watchers.end()) return;
  hook.Watchers.push_back(watcher);
  if (!hook.Handle) hook.Handle = SetWindowsHookExA(WH_MOUSE, PressHookProc, nullptr, GetCurrentThreadId());
}

void StopWatchingPresses(TPressWatcher* watcher) {
  TPressHook& hook = PressHook();
  std::erase(hook.Watchers, watcher);
  if (!hook.Watchers.empty() || !hook.Handle) return;
  UnhookWindowsHookEx(hook.Handle);
  hook.Handle = nullptr;
}

bool WindowHolds(HWND window, HWND target) {
  if (!window || !target) return false;
  for (HWND top = GetAncestor(target, GA_ROOT); top; top = GetWindow(top, GW_OWNER))
    if (top == window) return true;
  return false;
}

}  // namespace ksq_toolbar_detail
