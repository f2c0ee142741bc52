// The table of the library's window subclasses: one record per window and hook.
#include "KsqToolBarSubclass.h"

#include <algorithm>
#include <vector>

namespace ksq_toolbar {
namespace {

struct TSubclass {
  HWND Window;
  WNDPROC Hook;
  WNDPROC Replaced;
  bool Serving;
};

std::vector<TSubclass>& Table() {
  static std::vector<TSubclass> table;
  return table;
}

TSubclass* Find(HWND window, WNDPROC hook) {
  auto& table = Table();
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const TSubclass& s) { return s.Window == window && s.Hook == hook; });
  return it == table.end() ? nullptr : &*it;
}

void Forget(HWND window, WNDPROC hook) {
  auto& table = Table();
  std::erase_if(table, [&](const TSubclass& s) { return s.Window == window && s.Hook == hook; });
}

WNDPROC CurrentProc(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)); }

}  // namespace

bool SubclassWindow(HWND window, WNDPROC hook) {
  if (!window || !IsWindow(window)) return false;
  if (TSubclass* s = Find(window, hook)) {
    if (s->Serving) return false;
    s->Serving = true;
    return true;
  }
  const auto replaced =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook)));
  Table().push_back({window, hook, replaced, true});
  return true;
}

// A hook leaving as the window's procedure unwinds the hooks below it that only pass
// messages on, so the window ends with the procedure the first of them found.
void UnsubclassWindow(HWND window, WNDPROC hook) {
  TSubclass* s = Find(window, hook);
  if (!s || !s->Serving) return;
  s->Serving = false;
  if (!IsWindow(window)) return;
  while (TSubclass* current = Find(window, CurrentProc(window))) {
    if (current->Serving) break;
    const WNDPROC replaced = current->Replaced, leaving = current->Hook;
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replaced));
    Forget(window, leaving);
  }
}

bool SubclassServes(HWND window, WNDPROC hook) {
  const TSubclass* s = Find(window, hook);
  return s && s->Serving;
}

bool SubclassJoined(HWND window, WNDPROC hook) { return Find(window, hook) != nullptr; }

LRESULT CallReplacedProc(HWND window, WNDPROC hook, UINT message, WPARAM wParam, LPARAM lParam) {
  const TSubclass* s = Find(window, hook);
  if (!s) return DefWindowProcA(window, message, wParam, lParam);
  const WNDPROC replaced = s->Replaced;  // the table may change while it runs
  const LRESULT result = CallWindowProcA(replaced, window, message, wParam, lParam);
  if (message == WM_NCDESTROY) Forget(window, hook);
  return result;
}

}  // namespace ksq_toolbar
