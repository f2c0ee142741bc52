// The Unicode edits: the edit, the memo and the edit with a button, each made as a Unicode
// window of the system class "EDIT".
#include "KsgUni.h"

// Makes edit controls on wide system edit windows and passes their text to and from the window as
// wide strings. Settings that are window styles are stored in fields and read in CreateParams, so
// changing one recreates the window. The memo adds wrapping, scroll bars and its own answer about
// Tab and Enter. The button edit hosts a child button and keeps its text clear of it by a
// formatting rectangle, which is set again after each window creation and resize.
CLASSLIB_IMPLEMENT(TCustomUNIEdit)
CLASSLIB_IMPLEMENT(TKsgUniEdit)
CLASSLIB_IMPLEMENT(TKsgUniCustomMemo)
CLASSLIB_IMPLEMENT(TKsgUniMemo)
CLASSLIB_IMPLEMENT(TKsgUniEditBtn)

namespace {
// The unit's controls ask their font for character set 255.
constexpr TFontCharset kUnicodeControlCharset = 255;
}  // namespace

// ---- TCustomUNIEdit -----------------------------------------------------------------------
TCustomUNIEdit::TCustomUNIEdit(TComponent* owner) : TCustomEdit(owner) { Font()->SetCharset(kUnicodeControlCharset); }

void TCustomUNIEdit::CreateWindowHandle(const TCreateParams& params) { CreateWideWindow(this, params, L"EDIT"); }

std::wstring TCustomUNIEdit::Text() const { return GetWideWindowText(const_cast<TCustomUNIEdit*>(this)); }

void TCustomUNIEdit::SetText(const std::wstring& text) { SetWideWindowText(this, text); }

void TKsgUniEdit::Publish(TPublisher<TKsgUniEdit>& p) {
  p.Property("Text", &TKsgUniEdit::Text,
             static_cast<void (TKsgUniEdit::*)(const std::wstring&)>(&TKsgUniEdit::SetText));
}

// ---- TKsgUniCustomMemo --------------------------------------------------------------------
void TKsgUniCustomMemo::CreateParams(TCreateParams& params) {
  TCustomUNIEdit::CreateParams(params);
  // Indexed by the scroll style's value, so the order must match the enumeration: none,
  // horizontal, vertical, both. A vertical setting has the value 2 and picks WS_VSCROLL.
  static constexpr DWORD kBars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  // A multi-line edit wraps only without automatic horizontal scrolling, so the bit set by the
  // base has to be cleared.
  if (wordWrap_) params.Style &= ~DWORD(ES_AUTOHSCROLL);
  params.Style |= ES_MULTILINE | kBars[scrollBars_];
}

void TKsgUniCustomMemo::SetScrollBars(TScrollStyle v) {
  // An unchanged value stops here, which spares the window a needless recreation.
  if (!StoreChanged(scrollBars_, v)) return;
  RecreateWnd();
}

void TKsgUniCustomMemo::SetWordWrap(bool v) {
  if (!StoreChanged(wordWrap_, v)) return;
  RecreateWnd();
}

void TKsgUniCustomMemo::Dispatch(TMessage& m) {
  // The edit answers first, because the lines below only remove flags from its result.
  TCustomUNIEdit::Dispatch(m);
  if (m.Msg != WM_GETDLGCODE) return;
  // Without this flag the dialog keeps Tab for moving the focus.
  if (!wantTabs_) m.Result &= ~LRESULT(DLGC_WANTTAB);
  // A multi-line edit normally claims all keys; without the claim, Enter can reach the form's
  // default button.
  if (!wantReturns_) m.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}

TKsgUniMemo::TKsgUniMemo(TComponent* owner) : TKsgUniCustomMemo(owner) {
  SetBounds(Left(), Top(), 200, 100);
  // Automatic sizing fits an edit's height to one line of its font, which does not suit a memo.
  SetAutoSize(false);
}

void TKsgUniMemo::Publish(TPublisher<TKsgUniMemo>& p) {
  using T = TKsgUniMemo;
  p.Property("Text", &T::Text, static_cast<void (T::*)(const std::wstring&)>(&T::SetText));
  p.Property("ScrollBars", &T::ScrollBars, &T::SetScrollBars).Default(ssNone);
  p.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(true);
}

// ---- TKsgUniEditBtn -----------------------------------------------------------------------
void TKsgUniEditBtn::Publish(TPublisher<TKsgUniEditBtn>& p) {
  using T = TKsgUniEditBtn;
  p.Property("Text", &T::Text, static_cast<void (T::*)(const std::wstring&)>(&T::SetText));
  p.Property("EditorEnabled", &T::EditorEnabled, &T::SetEditorEnabled).Default(true);
  p.Property("RightAlign", &T::RightAlign, &T::SetRightAlign).Default(false);
  p.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth).Default(0);
  p.Property("ButtonCaption", &T::ButtonCaption, &T::SetButtonCaption);
  p.Property("Glyph", &T::Glyph, &T::SetGlyph);
  p.Property("IsWinXP", &T::IsWinXP, &T::SetIsWinXP).Default(false);
  p.Event("OnClickBtn", &T::OnClickBtn);
}

TKsgUniEditBtn::TKsgUniEditBtn(TComponent* owner) : TCustomUNIEdit(owner), button_(new TKsgEditButton(this)) {
  // Keeps the control's name from being copied into its text when it is named.
  ControlStyle.Exclude(csSetCaption);
  button_->SetBounds(0, 0, 18, 18);
  button_->SetParent(this);
  button_->SetFocusControl(this);
  // The lambda holds a bare pointer to the edit, which is sound because the edit owns the button
  // and so outlives it. F4 ends in the same ClickButton.
  button_->OnClick = [this](TObject* sender) { ClickButton(sender); };
}

// The button goes with the owned components; the edit forgets it first.
TKsgUniEditBtn::~TKsgUniEditBtn() { button_ = nullptr; }

void TKsgUniEditBtn::CreateParams(TCreateParams& params) {
  TCustomUNIEdit::CreateParams(params);
  // Clipping the children keeps the edit from painting over the button. The multi-line style is
  // needed even for one line, since only such an edit accepts a formatting rectangle.
  params.Style |= WS_CLIPCHILDREN | ES_MULTILINE | (rightAlign_ ? ES_RIGHT : 0);
}

void TKsgUniEditBtn::CreateWnd() {
  TCustomUNIEdit::CreateWnd();
  // A new window starts with the default rectangle, so this has to follow each creation, including
  // the one made by SetRightAlign.
  SetEditRect();
}

void TKsgUniEditBtn::SetEditRect() {
  // Runs before the window exists are harmless, as CreateWnd calls again; button_ is null once
  // destruction has begun.
  if (!HandleAllocated() || !button_) return;
  const int inset = BorderStyle() == bsNone ? 2 : 1;
  // With a client area of 120 by 21, a border and an 18-pixel button, the rectangle starts at 1,1,
  // ends at 99 less ExtraMargin on the right, and at 22 at the bottom.
  edit_button::SetTextRect(Handle(),
                           {inset, inset, ClientWidth() - button_->Width() - ExtraMargin - 3, ClientHeight() + 1});
}

void TKsgUniEditBtn::WMSize(TMessage& m) {
  // This is the base's Dispatch; the class's own would route WM_SIZE back here without end.
  TCustomUNIEdit::Dispatch(m);
  // When the height has to be raised, this pass stops, and the new size brings its own WM_SIZE to
  // place the button.
  if (edit_button::RaiseToLeastHeight(this, edit_button::MinHeight(Font())) || !button_) return;
  // The button is placed first, and the text rectangle follows from its width.
  edit_button::PlaceButton(this, BorderStyle() != bsNone, button_);
  SetEditRect();
}

void TKsgUniEditBtn::SetRightAlign(bool v) {
  if (!StoreChanged(rightAlign_, v)) return;
  RecreateWnd();
}

void TKsgUniEditBtn::SetButtonWidth(int v) {
  buttonWidth_ = v;
  button_->SetWidth(v);
}

void TKsgUniEditBtn::SetIsWinXP(bool v) {
  isWinXP_ = v;
  button_->Button()->SetIsWinXP(v);
}

void TKsgUniEditBtn::ClickButton(TObject* sender) { OnClickBtn(sender); }

void TKsgUniEditBtn::KeyDown(WORD& key, TShiftState shift) {
  TCustomUNIEdit::KeyDown(key, shift);
  // The base runs first and key is a reference, so a key handler that changes or zeroes it also
  // stops the click.
  if (key == VK_F4) ClickButton(this);
}

void TKsgUniEditBtn::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE: WMSize(m); return;
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
      // A refused message is dropped without reaching the edit. Other messages pass unfiltered,
      // WM_SETTEXT among them, so the program can still set the text.
      if (edit_button::InputPasses(m.Msg, editorEnabled_, ReadOnly())) TCustomUNIEdit::Dispatch(m);
      return;
    default: TCustomUNIEdit::Dispatch(m);
  }
}
