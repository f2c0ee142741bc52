/*
 * Builds edits whose right end holds a push button, plus the plumbing they share. A left release
 * on the painted button face reaches the small window around it, which raises its click. The edit
 * binds that click to the virtual ClickButton, and F4 goes the same way. The plain edit then
 * raises an event, while the unit edit opens a menu whose choice comes back as WM_COMMAND and
 * becomes the unit drawn beside the text. Every resize must place the button before the text
 * rectangle is set, and unitSize_ ties that rectangle to the drawn unit.
 */
#include "KSGEdit.h"

#include <algorithm>

#include "KsqXPVS.h"
#include "Menus.h"

// ---- What the edits with a button share ---------------------------------------------------
namespace edit_button {
namespace {
// The old font is selected back before returning, so the caller can release the context with
// nothing of ours left in it. If the metrics can't be read, the zeroed structure gives a height of
// 0.
int TextHeightOf(HDC dc, HGDIOBJ font) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  return tm.tmHeight;
}
}  // namespace

void FontHeights(TFont* font, int& fontHeight, int& systemHeight) {
  HDC dc = GetDC(nullptr);
  fontHeight = TextHeightOf(dc, font->Handle());
  systemHeight = TextHeightOf(dc, GetStockObject(SYSTEM_FONT));
  ReleaseDC(nullptr, dc);
}

// With a font of 16 and a system font of 16 this gives 16 + 4 = 20. With a font of 40 the system
// font is the smaller, so it gives 40 + 4 = 44.
int MinHeight(TFont* font) {
  int f, s;
  FontHeights(font, f, s);
  return f + std::min(s, f) / 4;
}

// WMSize stops when this returns true: the new height brings its own WM_SIZE, and that one does
// the layout.
bool RaiseToLeastHeight(TControl* control, int least) {
  if (control->Height() >= least) return false;
  control->SetHeight(least);
  return true;
}

void PlaceButton(TWinControl* edit, bool bordered, TControl* button) {
  // For an edit of 100 by 25 and a button 18 wide, Ctl3D with a border gives left 77, top 0,
  // height 20. Without Ctl3D it gives left 82, top 1, height 22.
  const int w = button->Width();
  if (edit->Ctl3D()) {
    const int d = bordered ? 5 : 1;
    button->SetBounds(edit->Width() - w - d, 0, w, edit->Height() - d);
  } else {
    button->SetBounds(edit->Width() - w, 1, w, edit->Height() - 3);
  }
}

// A read-only edit still gets WM_CHAR, because the system's edit refuses the typed text itself.
// Any other message meets the stricter test, so pass only messages that would change the text.
bool InputPasses(UINT msg, bool editorEnabled, bool readOnly) {
  if (msg == WM_CHAR) return editorEnabled;
  return editorEnabled && !readOnly;
}

void FocusAfterPress(TWinControl* buttonWindow, TWinControl* focusControl) {
  if (focusControl && focusControl->CanFocus() && focusControl->TabStop() && !focusControl->Focused())
    focusControl->SetFocus();
  else if (buttonWindow->TabStop() && !buttonWindow->Focused() && buttonWindow->CanFocus()) buttonWindow->SetFocus();
}

void SetTextRect(HWND edit, const RECT& r) { SendMessageA(edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r)); }
}  // namespace edit_button

// ---- TKsqSpeedButton ----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsqSpeedButton)

void TKsqSpeedButton::Publish(TPublisher<TKsqSpeedButton>& p) {
  p.Property("IsWinXP", &TKsqSpeedButton::IsWinXP, &TKsqSpeedButton::SetIsWinXP).Default(false);
}

void TKsqSpeedButton::SetIsWinXP(bool v) {
  isWinXP_ = v;
  Invalidate();
}

// The face is drawn first, then the glyph, then the caption over both. The caption is centred in
// r, which the flat and classic faces shrink to the area inside their border.
void TKsqSpeedButton::Paint() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  HDC dc = c->Handle();
  TRect r(0, 0, Width(), Height());
  const bool pressed = State() == bsDown || State() == bsExclusive;
  // The themed face needs a parent, since the theme is drawn on behalf of the parent's window.
  // Without one, or with no active theme, the flat or classic face is used. Pressed wins over hot
  // when the state is chosen.
  if (isWinXP_ && ThemeActive() && Parent()) {
    DrawThemePart(Parent()->Handle(), L"button", dc, 1, pressed ? 3 : hot_ ? 2 : 1, r);
  } else if (Flat()) {
    DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    // DrawEdge is not asked to adjust r, so the border is taken off by hand. The classic branch
    // gets the same from DFCS_ADJUSTRECT.
    InflateRect(&r, -1, -1);
  } else {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
  }
  if (TBitmap* glyph = Glyph(); !glyph->Empty()) {
    // The whole bitmap, whatever NumGlyphs says, centred when it is smaller than the button.
    const int x = glyph->Width() < Width() ? (Width() - glyph->Width()) / 2 : 0;
    const int y = glyph->Height() < Height() ? (Height() - glyph->Height()) / 2 : 0;
    // Transparency is set on a copy, so the button's own glyph keeps its setting. A glyph 16 wide
    // on a button 20 wide is drawn at x = 2, or at 3 while pressed.
    TBitmap copy;
    copy.Assign(glyph);
    copy.SetTransparent(true);
    c->Draw(x + (pressed ? 1 : 0), y + (pressed ? 1 : 0), &copy);
  }
  SetBkMode(dc, TRANSPARENT);
  // The caption moves by the same pixel as the glyph, so both appear to sink together.
  if (pressed) OffsetRect(&r, 1, 1);
  c->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void TKsqSpeedButton::Dispatch(TMessage& m) {
  TSpeedButton::Dispatch(m);
  // Enter and leave messages with a nonzero LParam leave the hot state as it is.
  if ((m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) && m.LParam == 0) {
    hot_ = m.Msg == CM_MOUSEENTER;
    Invalidate();
  }
}

// ---- TKsgEditButton -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsgEditButton)

void TKsgEditButton::Publish(TPublisher<TKsgEditButton>& p) {
  using T = TKsgEditButton;
  p.Property("FocusControl", &T::FocusControl, &T::SetFocusControl);
  p.Property("Flat", &T::Flat, &T::SetFlat).Default(false);
  p.Property("Glyph", &T::Glyph, &T::SetGlyph);
  p.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Default(1);
  p.Property("ButtonCaption", &T::ButtonCaption, &T::SetButtonCaption);
  p.Event("OnClick", &T::OnClick);
}

TKsgEditButton::TKsgEditButton(TComponent* owner) : TWinControl(owner), button_(new TKsqSpeedButton(this)) {
  ControlStyle.Exclude(csAcceptsControls);
  ControlStyle.Exclude(csSetCaption);
  ControlStyle.Include(csFramed);
  ControlStyle.Include(csOpaque);
  button_->SetParent(this);
  // The press-and-release on the button is what clicks, wherever the release falls.
  button_->OnClick = [](TObject*) {};
  button_->OnMouseUp = TMouseEvent(this, &TKsgEditButton::ButtonReleased);
  // The qualified call skips this class's override, so FitButton does not run here. The inner
  // button gets its size from a later SetBounds, Loaded or WM_SIZE.
  TWinControl::SetBounds(Left(), Top(), 20, 25);
}

void TKsgEditButton::SetFocusControl(TWinControl* v) {
  focusControl_ = v;
  // Asks v to announce its destruction, which Notification needs to clear the pointer.
  if (v) v->FreeNotification(this);
}

void TKsgEditButton::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Without this, the next release on the button would go through a pointer to a destroyed
  // control.
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TKsgEditButton::FitButton() {
  if (!ComponentState().Contains(csLoading)) button_->SetBounds(0, 0, Width(), Height());
}

void TKsgEditButton::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  FitButton();
}

void TKsgEditButton::Loaded() {
  // FitButton does nothing while csLoading is set, so it has to follow the inherited call.
  TWinControl::Loaded();
  FitButton();
}

void TKsgEditButton::Dispatch(TMessage& m) {
  if (m.Msg == WM_SIZE) {
    TWinControl::Dispatch(m);
    FitButton();
    m.Result = 0;
    return;
  }
  TWinControl::Dispatch(m);
}

// Other mouse buttons neither click nor move the focus. The click comes before the focus change,
// and this window is still used after it, so an OnClick handler must not delete it.
void TKsgEditButton::ButtonReleased(TObject* sender, TMouseButton button, TShiftState, int, int) {
  if (button != mbLeft) return;
  if (sender == button_) OnClick(this);
  edit_button::FocusAfterPress(this, focusControl_);
}

// ---- TKsgEditBtn --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsgEditBtn)

void TKsgEditBtn::Publish(TPublisher<TKsgEditBtn>& p) {
  using T = TKsgEditBtn;
  p.Property("EditorEnabled", &T::EditorEnabled, &T::SetEditorEnabled).Default(true);
  p.Property("RightAlign", &T::RightAlign, &T::SetRightAlign).Default(false);
  p.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth).Default(0);
  p.Property("ButtonCaption", &T::ButtonCaption, &T::SetButtonCaption);
  p.Property("Glyph", &T::Glyph, &T::SetGlyph);
  p.Property("IsWinXP", &T::IsWinXP, &T::SetIsWinXP).Default(false);
  p.Event("OnClickBtn", &T::OnClickBtn);
}

TKsgEditBtn::TKsgEditBtn(TComponent* owner) : TCustomEdit(owner), button_(new TKsgEditButton(this)) {
  ControlStyle.Exclude(csSetCaption);
  button_->SetBounds(0, 0, 18, 18);
  button_->SetParent(this);
  // A press on the button therefore gives the focus to the edit, if it is a tab stop.
  button_->SetFocusControl(this);
  // Bound to the class's own ClickButton, so subclasses answer the button their way.
  button_->OnClick = [this](TObject* sender) { ClickButton(sender); };
  SetText("0");
}

// The button goes with the owned components; the edit forgets it first.
TKsgEditBtn::~TKsgEditBtn() { button_ = nullptr; }

void TKsgEditBtn::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // The system honours a formatting rectangle only in a multi-line edit, so SetEditRect depends on
  // ES_MULTILINE. WS_CLIPCHILDREN keeps the edit from painting over its button.
  params.Style |= ES_MULTILINE | WS_CLIPCHILDREN | (rightAlign_ ? ES_RIGHT : 0);
}

void TKsgEditBtn::CreateWnd() {
  TCustomEdit::CreateWnd();
  // A new window starts with the system's own rectangle, so ours is set after each creation.
  SetEditRect();
}

void TKsgEditBtn::SetEditRect() {
  // Setters may call this before there is a window, and the destructor clears button_ while
  // messages can still arrive.
  if (!HandleAllocated() || !button_) return;
  RECT r{};
  SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  r.bottom = ClientHeight() + 1;
  // With a client width of 100 and a button of 18, the text ends at 100 - 23 = 77. A unit space of
  // 20 moves that to 100 - 43 - 3 = 54.
  r.right = ClientWidth() - (button_->Width() + unitSize_ + 5) - (unitSize_ > 0 ? 3 : 0);
  r.left = r.top = BorderStyle() == bsNone ? 3 : 1;
  edit_button::SetTextRect(Handle(), r);
}

void TKsgEditBtn::WMSize(TMessage& m) {
  TCustomEdit::Dispatch(m);
  if (edit_button::RaiseToLeastHeight(this, edit_button::MinHeight(Font())) || !button_) return;
  edit_button::PlaceButton(this, BorderStyle() != bsNone, button_);
  SetEditRect();
}

void TKsgEditBtn::SetRightAlign(bool v) {
  if (!StoreChanged(rightAlign_, v)) return;
  // The alignment is a window style applied in CreateParams, so it takes a new window to show.
  RecreateWnd();
}

void TKsgEditBtn::SetButtonWidth(int v) {
  buttonWidth_ = v;
  button_->SetWidth(v);
}

void TKsgEditBtn::SetIsWinXP(bool v) {
  isWinXP_ = v;
  button_->Button()->SetIsWinXP(v);
}

void TKsgEditBtn::ClickButton(TObject* sender) { OnClickBtn(sender); }

void TKsgEditBtn::KeyDown(WORD& key, TShiftState shift) {
  // Key handlers run first, so one that changes key keeps F4 from pressing the button. Alt+F4 is
  // excluded and stays free for closing the window.
  TCustomEdit::KeyDown(key, shift);
  if (key == VK_F4 && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) ClickButton(this);
}

void TKsgEditBtn::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE: WMSize(m); return;
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
      // A refused message is dropped here and never reaches the system's edit.
      if (edit_button::InputPasses(m.Msg, editorEnabled_, ReadOnly())) TCustomEdit::Dispatch(m);
      return;
    default: TCustomEdit::Dispatch(m);
  }
}

// ---- TKsgUnitEditBtn ----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsgUnitEditBtn)

void TKsgUnitEditBtn::Publish(TPublisher<TKsgUnitEditBtn>& p) {
  using T = TKsgUnitEditBtn;
  // Published again because the default differs from the base class's; it must match what the
  // constructor sets, as must the 20 of UnitSpace.
  p.Property("RightAlign", &T::RightAlign, &T::SetRightAlign).Default(true);
  p.Property("Units", &T::Units, &T::SetUnits);
  p.Property("UnitID", &T::UnitID, &T::SetUnitID);
  p.Property("UnitSpace", &T::UnitSpace, &T::SetUnitSpace).Default(20);
}

TKsgUnitEditBtn::TKsgUnitEditBtn(TComponent* owner) : TKsgEditBtn(owner), units_(std::make_unique<TStringList>()) {
  unitSize_ = 20;
  SetRightAlign(true);
}

TKsgUnitEditBtn::~TKsgUnitEditBtn() { units_.reset(); }

void TKsgUnitEditBtn::SetUnits(TStrings* v) {
  // Fills the edit's own list; v stays the caller's, and null changes nothing.
  if (v) units_->Assign(v);
}

void TKsgUnitEditBtn::SetUnitID(const std::string& v) {
  unitID_ = v;
  Repaint();
}

void TKsgUnitEditBtn::SetUnitSpace(int v) {
  unitSize_ = v;
  SetEditRect();
  Invalidate();
}

// Items 1, 2, 3 ... in the order of Units; the choice comes back as WM_COMMAND.
void TKsgUnitEditBtn::ClickButton(TObject*) {
  // Numbering starts at 1 because a menu command of 0 can't be told from no choice.
  HMENU menu = CreatePopupMenu();
  for (int i = 0; i < units_->Count(); ++i)
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), units_->Get(i).c_str());
  const POINT at = ClientToScreen({ClientWidth() - 15, ClientHeight()});
  TrackMenuHandle(menu, at.x, at.y, Handle());
  // The menu can go at once, since WMCommand finds the chosen text in units_ by its number.
  DestroyMenu(menu);
}

void TKsgUnitEditBtn::WMCommand(TMessage& m) {
  const int item = LOWORD(m.WParam);
  // With three units, item 2 takes Get(1), and 0 or 4 is ignored. EN_CHANGE arrives as WM_COMMAND
  // too, and its low word could otherwise pass for an item.
  if (HIWORD(m.WParam) != EN_CHANGE && item >= 1 && item <= units_->Count()) SetUnitID(units_->Get(item - 1));
}

// The unit is drawn over the painted edit, left of the button: on the context the paint
// was given, else on one of the edit's window.
void TKsgUnitEditBtn::PaintUnit(HDC given) {
  HWND wnd = Handle();
  HDC dc = given ? given : GetDC(wnd);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  // With a client width of 100, a button of 18 and a unit space of 20, the unit spans 59 to 79,
  // clear of the text that ends at 54.
  const int left = ClientWidth() - (Button()->Width() + unitSize_ + 3);
  RECT r{left, 2, left + unitSize_, ClientHeight()};
  DrawTextA(dc, unitID_.c_str(), -1, &r, DT_EDITCONTROL);
  SelectObject(dc, old);
  // A given context belongs to whoever sent the paint, so only one obtained here is released.
  if (!given) ReleaseDC(wnd, dc);
}

void TKsgUnitEditBtn::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: {
      // The edit's painting may leave a given context clipped to the text.
      HDC given = reinterpret_cast<HDC>(m.WParam);
      const int saved = given ? SaveDC(given) : 0;
      TKsgEditBtn::Dispatch(m);
      if (given) RestoreDC(given, saved);
      // Drawn last, since the edit's own painting would cover the unit.
      PaintUnit(given);
      return;
    }
    case WM_COMMAND:
      WMCommand(m);
      TKsgEditBtn::Dispatch(m);
      return;
    default: TKsgEditBtn::Dispatch(m);
  }
}
