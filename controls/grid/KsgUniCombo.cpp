// The Unicode combo box: its wide items, the Unicode window and children, the children's
// wide characters, and the flat and etched look of the Unicode flat combo.
#include "KsgUni.h"

#include "Forms.h"
#include "KsqXPVS.h"

// Sends a combo box's items, text and typed characters as wide messages, and draws the flat frame
// and drop button. The item list stores nothing itself: each call first asks Wide() whether a
// Unicode window can serve it, and otherwise converts and goes to the library's list. Messages of
// the edit and list children pass through ComboWndProc, which splits them into a wide and an 8-bit
// path. The flat combo's Dispatch hands its messages to look_, together with callbacks that paint
// the button and the borders and one that runs the inherited handling.
CLASSLIB_IMPLEMENT(TComboBoxStrings)
CLASSLIB_IMPLEMENT(TCustomUNIComboBox)
CLASSLIB_IMPLEMENT(TKSGUniCustomCombo)
CLASSLIB_IMPLEMENT(TKSGUniComboBox)

// ---- TComboBoxStrings ---------------------------------------------------------------------
// The items live in the window, made for them when the combo has a parent (as a window
// handle is asked for); the library's 8-bit copy serves only a combo without one.
bool TComboBoxStrings::Wide() const {
  // Asking for the handle can create the window, so even a plain read such as GetCount may run
  // CreateWnd. A combo that is being destroyed is left alone, or a late query would bring its
  // window back.
  if (!combo_->HandleAllocated() && combo_->Parent() && !combo_->ComponentState().Contains(csDestroying))
    combo_->HandleNeeded();
  // The window itself is asked whether it is Unicode, so an 8-bit window still goes through the
  // library's list.
  return combo_->HandleAllocated() && IsWindowUnicode(combo_->Handle());
}

std::wstring TComboBoxStrings::Get(int index) const {
  if (!Wide()) return AnsiToWide(combo_->TCustomListControl::Items()->Get(index));
  // The length leaves out the terminating null, hence the extra element below: for "abc" the reply
  // is 3 and the buffer holds 4.
  const LRESULT length = SendMessageW(Wnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // An index out of range gives an empty string here, not an exception as in TWideStringList.
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  if (SendMessageW(Wnd(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())) == CB_ERR)
    return {};
  // The reported length may exceed the real one, so the text is cut at its first null. This also
  // drops the element reserved for the terminator.
  text.resize(wcslen(text.c_str()));
  return text;
}

int TComboBoxStrings::GetCount() const {
  if (!Wide()) return combo_->TCustomListControl::Items()->Count();
  return static_cast<int>(SendMessageW(Wnd(), CB_GETCOUNT, 0, 0));
}

TObject* TComboBoxStrings::GetObject(int index) const {
  if (!Wide()) return combo_->TCustomListControl::Items()->Objects(index);
  const LRESULT data = SendMessageW(Wnd(), CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  // CB_ERR is -1 and would otherwise come back as a pointer with all bits set. The price is that
  // stored data of -1 also reads as null.
  return data == CB_ERR ? nullptr : reinterpret_cast<TObject*>(data);
}

void TComboBoxStrings::PutObject(int index, TObject* object) {
  if (!Wide()) return combo_->TCustomListControl::Items()->SetObject(index, object);
  SendMessageW(Wnd(), CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
}

int TComboBoxStrings::Inserted(LRESULT result) const {
  // Both CB_ERR (-1) and CB_ERRSPACE (-2) are negative, so one test catches a refused item and a
  // lack of memory. Any other result is the index of the new item.
  if (result < 0) throw EOutOfResources("Unable to insert a line");
  return static_cast<int>(result);
}

int TComboBoxStrings::Add(const std::wstring& s) {
  if (!Wide()) return combo_->TCustomListControl::Items()->Add(WideToAnsi(s));
  // A sorted combo puts the string in its sorted place, so callers must use the returned index and
  // not assume the item came last.
  return Inserted(SendMessageW(Wnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())));
}

void TComboBoxStrings::Insert(int index, const std::wstring& s) {
  if (!Wide()) return combo_->TCustomListControl::Items()->Insert(index, WideToAnsi(s));
  // Unlike CB_ADDSTRING, this message does not sort: the item lands at the given index, and -1
  // means the end.
  Inserted(SendMessageW(Wnd(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str())));
}

void TComboBoxStrings::Delete(int index) {
  if (!Wide()) return combo_->TCustomListControl::Items()->Delete(index);
  SendMessageW(Wnd(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

int TComboBoxStrings::IndexOf(const std::wstring& s) const {
  if (!Wide()) return combo_->TCustomListControl::Items()->IndexOf(WideToAnsi(s));
  // Starting at -1 searches the whole list from the first item. A miss returns CB_ERR, which is
  // the usual -1, and the match ignores case.
  return static_cast<int>(
      SendMessageW(Wnd(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str())));
}

// The edit text survives the clearing of the list.
void TComboBoxStrings::Clear() {
  if (!Wide()) return combo_->TCustomListControl::Items()->Clear();
  // The text must be read before the reset, which empties the edit field along with the list.
  const std::wstring text = GetWideWindowText(combo_);
  SendMessageW(Wnd(), CB_RESETCONTENT, 0, 0);
  SetWideWindowText(combo_, text);
  combo_->Update();
}

// There is no Wide() test here: both calls go to the library's list, so a begin and its end stay
// paired even if the window appears between them.
void TComboBoxStrings::SetUpdateState(bool updating) {
  if (updating) combo_->TCustomListControl::Items()->BeginUpdate();
  else combo_->TCustomListControl::Items()->EndUpdate();
}

// ---- TCustomUNIComboBox -------------------------------------------------------------------
TCustomUNIComboBox::TCustomUNIComboBox(TComponent* owner)
    : TCustomComboBox(owner), items_(std::make_unique<TComboBoxStrings>(this)) {
  Font()->SetCharset(255);
}

// The window goes while the wide items and the trap can still be reached.
TCustomUNIComboBox::~TCustomUNIComboBox() { DestroyHandle(); }

void TCustomUNIComboBox::CreateWindowHandle(const TCreateParams& params) {
  CreateWideWindow(this, params, L"COMBOBOX");
}

// The children's procedures, read 8-bit and written wide: the children become Unicode too.
// The base puts back its 8-bit copy of the text; the caption holder's wide one wins.
void TCustomUNIComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  // The base call must come first, since it makes the child windows. A style without an edit field
  // has a null handle, which is skipped. ComboWndProc later tests these children with
  // IsWindowUnicode, so this loop decides which path their messages take.
  for (HWND child : {ListHandle(), EditHandle()})
    if (child) SetWindowLongPtrW(child, GWLP_WNDPROC, GetWindowLongPtrA(child, GWLP_WNDPROC));
  // With an item selected the text belongs to that item, so the caption is written back only when
  // ItemIndex is negative.
  if (ItemIndex() < 0) SetWideWindowText(this, WideCaptionHolderOf(this, {})->Text);
}

std::wstring TCustomUNIComboBox::Text() const { return GetWideWindowText(const_cast<TCustomUNIComboBox*>(this)); }

void TCustomUNIComboBox::SetText(const std::wstring& text) { SetWideWindowText(this, text); }

void TCustomUNIComboBox::ComboWndProc(TMessage& m, HWND child, WNDPROC childProc) {
  if (!IsWindowUnicode(child)) {
    if (m.Msg == WM_CHAR) CharHook(m);
    TCustomComboBox::ComboWndProc(m, child, childProc);
    return;
  }
  // Exceptions are caught and reported here, so one thrown by a key handler does not unwind into
  // the message code that made the call.
  try {
    WideChildMessage(m, child, childProc);
  } catch (...) {
    HandleCaughtException(this);
  }
}

void TCustomUNIComboBox::WideChildMessage(TMessage& m, HWND child, WNDPROC childProc) {
  // Window text messages carry text pointers or lengths, so they go straight to the child's
  // procedure by the wide call and skip the base handler.
  if (IsWindowTextMessage(m.Msg)) {
    m.Result = CallWindowProcW(childProc, child, m.Msg, m.WParam, m.LParam);
    return;
  }
  if (m.Msg == WM_CHAR) {
    WideChildChar(m, child, childProc);
    return;
  }
  // A true result means the message has been dealt with; the rest take the base route.
  if (DispatchImeResult(child, m)) return;
  TCustomComboBox::ComboWndProc(m, child, childProc);
}

// Parked past the key-press step (OnKeyPress sees 255 for a wide character); Enter and
// Escape close an open list.
void TCustomUNIComboBox::WideChildChar(TMessage& m, HWND child, WNDPROC childProc) {
  ParkWideChar(m);
  CharHook(m);
  // A true result means the key was consumed: the character is dropped and the child never sees
  // it. Otherwise the real character must be restored before the tests and the call below, which
  // read WParam again.
  if (DoKeyPress(m)) return;
  UnparkWideChar(m);
  if ((m.WParam == VK_RETURN || m.WParam == VK_ESCAPE) && DroppedDown()) {
    SetDroppedDown(false);
    return;
  }
  m.Result = CallWindowProcW(childProc, child, m.Msg, m.WParam, m.LParam);
}

void TCustomUNIComboBox::SelectionChanged() {
  const int index = ItemIndex();
  // The text is set before Click and OnChange, so their handlers already read the new selection.
  // No selection gives an empty text.
  SetText(index >= 0 ? items_->Get(index) : std::wstring());
  Click();
  OnChange(this);
}

void TCustomUNIComboBox::Dispatch(TMessage& m) {
  // The notification code is in the high word of WParam. Returning without the base call leaves
  // the text and the events of a selection change to SelectionChanged alone.
  if (m.Msg == CN_COMMAND && HIWORD(m.WParam) == CBN_SELCHANGE) {
    SelectionChanged();
    return;
  }
  TCustomComboBox::Dispatch(m);
}

// ---- The flat look ------------------------------------------------------------------------
void PaintUniComboButtonBorder(HDC dc, const TFlatComboFrame& f, bool raised, bool dropped) {
  // Keeps the edge off the inside of the button. With a client area of 100 by 22 and a button
  // width of 17, the excluded part runs from 87 to 96 across and from 4 to 18 down.
  ExcludeClipRect(dc, f.ClientWidth - f.ButtonWidth + 4, 4, f.ClientWidth - 4, f.ClientHeight - 4);
  RECT r = f.Window;
  // With the same numbers the left side starts at 81 and ends at 83 after the inset of 2.
  r.left = f.ClientWidth - f.ButtonWidth - 2;
  InflateRect(&r, -2, -2);
  if (raised) {
    DrawEdge(dc, &r, f.Etched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (dropped ? BF_FLAT : 0));
  } else {
    // A button that is not raised gets a plain face-coloured fill instead of an edge, one pixel
    // smaller at the top, bottom and right.
    InflateRect(&r, 0, -1);
    r.right -= 1;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  }
  ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

void PaintUniComboButton(HDC dc, HWND window, const TFlatComboFrame& f, bool xp, bool pressed) {
  RECT r = f.Window;
  r.left = f.ClientWidth - f.ButtonWidth;
  InflateRect(&r, -1, -1);
  PaintComboDropButton(dc, window, r, xp, pressed);
  // Without themes the button's area, with 4 pixels to its left, is taken out of the clip region,
  // so later drawing on this dc cannot cover it.
  if (!xp) ExcludeClipRect(dc, f.ClientWidth - f.ButtonWidth - 4, 0, f.ClientWidth + 2, f.ClientHeight);
}

TKSGUniCustomCombo::TKSGUniCustomCombo(TComponent* owner) : TCustomUNIComboBox(owner), look_(this) {}

void TKSGUniComboBox::Publish(TPublisher<TKSGUniComboBox>& p) {
  using T = TKSGUniComboBox;
  p.Property("Items", &T::Items, &T::SetItems);
  // SetText is overloaded, and the cast picks the wide string version.
  p.Property("Text", &T::Text, static_cast<void (T::*)(const std::wstring&)>(&T::SetText));
  p.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth);
  p.Property("Flat", &T::Flat, &T::SetFlat).Default(true);
  p.Property("Etched", &T::Etched, &T::SetEtched).Default(false);
  p.Property("FocusBorder", &T::FocusBorder, &T::SetFocusBorder).Default(false);
  p.Property("AutoFocus", &T::AutoFocus, &T::SetAutoFocus).Default(false);
  p.Property("DropWidth", &T::DropWidth, &T::SetDropWidth).Default(0);
}

void TKSGUniCustomCombo::SetButtonWidth(int v) {
  if (look_.SetButtonWidth(v)) Invalidate();
}

void TKSGUniCustomCombo::SetFlat(bool v) {
  if (look_.SetFlat(v)) Invalidate();
}

void TKSGUniCustomCombo::SetEtched(bool v) {
  if (look_.SetEtched(v)) Invalidate();
}

bool TKSGUniCustomCombo::RaisedButton() const {
  // The designer does not go by hover or focus, so an enabled combo shows its button raised there.
  if (ComponentState().Contains(csDesigning)) return Enabled();
  return look_.HotOrActive();
}

void TKSGUniCustomCombo::RedrawBorders(HDC given) {
  if (!look_.Flat() || !HandleAllocated()) return;
  // A dc passed in stays the caller's; one fetched here covers the whole window, frame included,
  // and must be released below.
  HDC dc = given ? given : GetWindowDC(Handle());
  // The painting helpers shrink the clip region, and restoring the saved state undoes that for a
  // dc the caller goes on using.
  const int saved = SaveDC(dc);
  const TFlatComboFrame frame = Frame();
  PaintFlatComboBorder(dc, frame, true);
  // The simple style has no drop button, so only the outer border is drawn for it.
  if (Style() != csSimple) PaintUniComboButtonBorder(dc, frame, RaisedButton(), DroppedDown());
  RestoreDC(dc, saved);
  if (!given) ReleaseDC(Handle(), dc);
}

void TKSGUniCustomCombo::Dispatch(TMessage& m) {
  // The qualified call matters: a plain Dispatch would be virtual and come straight back into this
  // method.
  const TWndMethod inherited = [this](TMessage& x) { TCustomUNIComboBox::Dispatch(x); };
  const TFlatComboLook::TPaintOn borders = [this](HDC dc) { RedrawBorders(dc); };
  if (m.Msg == WM_PAINT) {
    look_.Paint(
        m, inherited, [this](HDC dc) { PaintUniComboButton(dc, Handle(), Frame(), look_.IsWinXP, MouseButtonHeld()); },
        borders);
    return;
  }
  // The look receives the inherited handler and runs it where it needs to, so the base is called
  // here only for messages the look declines.
  if (!look_.Handle(m, inherited, borders)) TCustomUNIComboBox::Dispatch(m);
}
