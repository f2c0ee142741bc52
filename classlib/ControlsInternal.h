// What the units of the controls (Controls*.cpp) share and no other unit sees.
#pragma once

#include <windowsx.h>

#include "Controls.h"

// Every windowed control's window procedure (ControlsMessages.cpp).
LRESULT CALLBACK ClasslibWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace controls_internal {

// The window property that leads from a window to its control.
inline constexpr char kControlProp[] = "ClasslibControl";
// The control whose window CreateWindowEx is making: its first messages come before the
// window knows its control.
extern thread_local TWinControl* creatingControl;
// The control (graphic or windowed) under the mouse, for CM_MOUSEENTER / CM_MOUSELEAVE.
extern TControl* mouseControl;
// A graphic control that holds the mouse capture through its parent's window.
extern TControl* captureControl;
extern int nextControlId;

inline POINT PointOf(LPARAM l) { return {GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }
inline LPARAM LParamOf(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
inline bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

// Moves the mouse to control, telling the old one it left and the new one it came.
void SetMouseControl(TControl* control);

// While a drag runs, the mouse messages of the window holding the capture move and drop it
// (true: the message was the drag's), and Escape cancels it (ControlsDrag.cpp).
bool DragMouseMessage(HWND wnd, TMessage& m);
bool DragKeyMessage(const TMessage& m);

}  // namespace controls_internal
