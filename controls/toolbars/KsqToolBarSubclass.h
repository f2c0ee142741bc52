// Subclassing a form's window for the library's hooks on it (the toolbar's MDI buttons, the
// pager's). Each hook's replaced procedure is kept here per window and hook, not in the
// window's user-data slot: two hooks writing that slot made each call the other forever.
// Hooks join and leave in any order; one that is no longer the window's procedure when it
// leaves stays in the chain passing messages on until the hook above it leaves too (then
// both go) or the window goes (WM_NCDESTROY).
#pragma once

#include <windows.h>

namespace ksq_toolbar {

// Makes hook the window's procedure; false, with nothing changed, when hook already serves
// the window. A hook left passing through serves again without joining twice.
bool SubclassWindow(HWND window, WNDPROC hook);
// Gives the window the procedure hook replaced while hook is its procedure (and unwinds the
// passing hooks below); otherwise hook only stops serving (it passes messages on). Nothing
// for a hook that does not serve.
void UnsubclassWindow(HWND window, WNDPROC hook);
// Hook joined the window and has not left it.
bool SubclassServes(HWND window, WNDPROC hook);
// Hook is in the window's chain, serving or passing through.
bool SubclassJoined(HWND window, WNDPROC hook);
// Calls the procedure hook replaced (the default one when hook never joined); after
// WM_NCDESTROY the window's record of hook goes.
LRESULT CallReplacedProc(HWND window, WNDPROC hook, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ksq_toolbar
