/*
 * An edit box whose text is the only store of its number: Value parses it, SetValue writes it, and
 * both keep it within the limits. The arrow keys and the child up-down control end in the same two
 * step methods, and leaving the field tidies what was typed. The up-down lives only as long as the
 * edit's window and is fitted again on each resize.
 */
#include "Spin.h"

#include <commctrl.h>

#include <algorithm>

#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TSpinEdit)

void TSpinEdit::Publish(TPublisher<TSpinEdit>& p) {
  p.Property("EditorEnabled", &TSpinEdit::EditorEnabled).Default(true);
  p.Property("Increment", &TSpinEdit::Increment).Default(1);
  p.Property("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue);
  p.Property("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue);
  p.Property("Value", &TSpinEdit::Value, &TSpinEdit::SetValue);
}

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) { SetText("0"); }

// Equal limits mean no limit at all. Sorting them keeps std::clamp valid when they are reversed:
// with 10 and 0, 15 becomes 10.
int TSpinEdit::Clamped(int v) const {
  if (maxValue_ == minValue_) return v;
  return std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

int TSpinEdit::Value() const {
  int v;
  // Text that is not a number, even empty text, counts as the minimum.
  if (!TryStrToInt(Trim(GetText()), v)) v = minValue_;
  return Clamped(v);
}

void TSpinEdit::SetValue(int v) { SetText(IntToStr(Clamped(v))); }

// The text is left alone; Value applies the new limit at its next reading.
void TSpinEdit::SetMinValue(int v) { minValue_ = v; }

void TSpinEdit::SetMaxValue(int v) { maxValue_ = v; }

// Steps from the clamped value: 8 with an increment of 5 and limits 0 to 10 gives 10.
void TSpinEdit::UpClick() {
  if (!ReadOnly()) SetValue(Value() + Increment);
}

void TSpinEdit::DownClick() {
  if (!ReadOnly()) SetValue(Value() - Increment);
}

bool TSpinEdit::IsValidChar(char key) const {
  const bool number = (key >= '0' && key <= '9') || key == '+' || key == '-';
  // The cast keeps characters above 127 from turning negative and passing as control codes.
  // Control codes such as Ctrl+C pass, but Enter does not.
  const bool control = static_cast<unsigned char>(key) < 0x20 && key != VK_RETURN;
  if (!EditorEnabled) return control && key != VK_BACK;
  return number || control;
}

void TSpinEdit::KeyPress(char& key) {
  // A refused key becomes 0, yet the base class still gets its call.
  if (!IsValidChar(key)) key = 0;
  TCustomEdit::KeyPress(key);
}

void TSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_UP) {
    UpClick();
    key = 0;
  } else if (key == VK_DOWN) {
    DownClick();
    key = 0;
  }
  TCustomEdit::KeyDown(key, shift);
}

void TSpinEdit::DoExit() {
  // Rewrites only text that differs from its value, so "007" becomes "7".
  if (!ReadOnly() && GetText() != IntToStr(Value())) SetValue(Value());
  TCustomEdit::DoExit();
}

void TSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
  // The edit paints around its child, so the text never runs under the arrows.
  SetWindowLongPtrA(handle_, GWL_STYLE, GetWindowLongPtrA(handle_, GWL_STYLE) | WS_CLIPCHILDREN);
  // Created without a size; PlaceButton gives it one.
  button_ = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, handle_, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  // Any range whose minimum is below its maximum makes the up arrow a positive step.
  SendMessageA(button_, UDM_SETRANGE32, static_cast<WPARAM>(-1), 1);
  PlaceButton();
}

void TSpinEdit::DestroyWnd() {
  button_ = nullptr;  // it goes with the edit's window
  TCustomEdit::DestroyWnd();
}

void TSpinEdit::PlaceButton() {
  // A resize can arrive while no button exists.
  if (!button_) return;
  RECT client;
  GetClientRect(handle_, &client);
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  SetWindowPos(button_, nullptr, client.right - width, 0, width, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  // The margin matches the button's width, keeping text out from under it.
  SendMessageA(handle_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width));
}

void TSpinEdit::WMNotify(TMessage& m) {
  const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
  if (!button_ || header->hwndFrom != button_ || header->code != static_cast<UINT>(UDN_DELTAPOS)) {
    TCustomEdit::Dispatch(m);
    return;
  }
  reinterpret_cast<const NMUPDOWN*>(m.LParam)->iDelta > 0 ? UpClick() : DownClick();
  m.Result = 1;  // the up-down keeps its own position: the text is the value
}

void TSpinEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_NOTIFY: WMNotify(m); return;
    case WM_SIZE:
      // The edit handles its new size before the button is fitted to it.
      TCustomEdit::Dispatch(m);
      PlaceButton();
      return;
    default: TCustomEdit::Dispatch(m);
  }
}
