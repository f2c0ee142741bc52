// The hint window.
#include "Controls.h"

#include "ControlsInternal.h"
#include "Forms.h"

using namespace controls_internal;

// ---- THintWindow --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(THintWindow)

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  // Keeps the ordinary showing logic from bringing the window up; ActivateHint shows it directly.
  SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Both styles are replaced, not added to, so the window is a popup and not a child confined to a
  // parent.
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WndParent = ApplicationHandle;
  params.WindowClass.style |= CS_SAVEBITS;
}

TClass HintWindowClass = THintWindow::StaticClass();

RECT THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
  HDC dc = GetDC(nullptr);
  // The text is measured in the hint's own font; the old one must be back before the context is
  // released.
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  RECT r{0, 0, maxWidth, 0};
  DrawTextA(dc, hint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Room for the margins that Paint leaves: text measuring 100 by 13 gives 106 by 15.
  r.right += 6;
  r.bottom += 2;
  return r;
}

void THintWindow::ActivateHint(RECT rect, const std::string& hint) {
  SetCaption(hint);
  HWND wnd = Handle();
  SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  // Shows the hint above other windows without taking the activation from the one in use.
  SetWindowPos(wnd, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // A window that is already up must repaint for the new text.
  Invalidate();
}

void THintWindow::ActivateHintData(RECT rect, const std::string& hint, void*) { ActivateHint(rect, hint); }

void THintWindow::Paint() {
  RECT r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  r.left += 2;
  r.top += 1;
  Canvas()->Brush()->SetStyle(bsClear);
  std::string text = Caption();
  DrawTextA(Canvas()->Handle(), text.c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::Dispatch(TMessage& m) {
  if (m.Msg == WM_NCHITTEST) {
    // The mouse passes through to the window beneath, so the hint does not intercept it.
    m.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(m);
}
