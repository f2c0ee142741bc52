/*
 * Implements the standard form controls: a label and a group box that paint themselves, and
 * classes around the system's button, edit, list box, combo box and scroll bar windows. Setters
 * keep the state in fields and, where a window exists, pass it on; CreateParams and CreateWnd
 * apply those fields again to a new window, so settings bound to a creation style go through
 * RecreateWnd. What the user does comes back to Dispatch as CN_ messages and becomes state changes
 * and events. List and combo boxes keep their items in TListItems and mirror them to the window by
 * index.
 */
#include "StdCtrls.h"

#include <algorithm>
#include <functional>

#include "Forms.h"

namespace {
// WM_COMMAND carries the control's notification code in the high word of wParam, the control's id
// in the low word.
WORD NotifyCode(const TMessage& m) { return HIWORD(m.WParam); }

// A memo's lines: the window text split at line breaks.
class TMemoStrings : public TStrings {
 public:
  // The strings hold no lines of their own. Reads split the memo's text afresh and edits write the
  // whole text back, so a loop over Get splits the text once per line.
  explicit TMemoStrings(TMemo* memo) : memo_(memo) {}
  int Count() const override { return static_cast<int>(Split().size()); }
  std::string Get(int index) const override {
    auto lines = Split();
    // Error has to leave by an exception, as the next line indexes the vector with the same value.
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    return lines[static_cast<size_t>(index)];
  }
  // A line break inside s is kept in the text, so the next Split counts it as further lines.
  void Put(int index, const std::string& s) override {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    lines[static_cast<size_t>(index)] = s;
    Join(lines);
  }
  void Insert(int index, const std::string& s) override {
    auto lines = Split();
    // An index equal to the line count is allowed and appends. Inserting "x" at 1 into "a" CR LF
    // "b" gives three lines, and Join ends the last one with a line break too.
    if (index < 0 || index > static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    lines.insert(lines.begin() + index, s);
    Join(lines);
  }
  void Delete(int index) override {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) Error("List index out of bounds (%d)", index);
    lines.erase(lines.begin() + index);
    Join(lines);
  }
  void Clear() override { memo_->SetText({}); }
  std::string Text() const override { return memo_->Text(); }
  void SetText(const std::string& text) override {
    // Any line break becomes CR LF, as an edit control shows only those.
    std::string s;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        // A CR LF pair counts as one break, so its LF is skipped here. A lone CR or a lone LF
        // passes this test and also yields one CR LF: "a", LF, "b", CR, LF, "c" becomes three
        // lines, not four.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        s += "\r\n";
      } else {
        s += text[i];
      }
    }
    memo_->SetText(s);
  }

 private:
  // A break ends a line rather than separating two, so "a" CR LF is one line and a lone CR LF is
  // one empty line. Text without a final break still yields its last line, and empty text yields
  // none.
  std::vector<std::string> Split() const {
    std::vector<std::string> lines;
    std::string text = memo_->Text(), line;
    if (text.empty()) return lines;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
      } else {
        line += text[i];
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
  // Every line gets a break, the last included. Without it an empty last line would vanish at the
  // next Split, which drops an empty rest after the final break.
  void Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    memo_->SetText(s);
  }
  // Not owned: the memo holds this object in lines_, so the pointer lasts as long as the strings
  // do.
  TMemo* memo_;
};
}  // namespace

namespace {
// One owner-drawn item of a list or combo box: the canvas takes the control's font and the
// colours of the item's state; no item (an empty list showing its focus) is only filled; the
// focus rectangle goes on top.
void DrawOwnerItem(TWinControl* control, TControlCanvas* canvas, const DRAWITEMSTRUCT& dis,
                   const std::function<void(int, RECT, TOwnerDrawState)>& draw) {
  TOwnerDrawState state = OwnerDrawStateOf(dis.itemState);
  // The system passes an itemID of all ones when there is no item; the cast turns that into -1,
  // which the tests below rely on.
  int index = static_cast<int>(dis.itemID);
  canvas->SetHandle(dis.hDC);
  // The font is copied before its colour is set, as the copy brings the control's own colour along
  // and would undo the highlight colour.
  canvas->Font()->Assign(control->Font());
  canvas->Brush()->SetStyle(bsSolid);
  bool selected = index >= 0 && state.Contains(odSelected);
  canvas->Brush()->SetColor(selected ? clHighlight : control->Color());
  canvas->Font()->SetColor(selected ? clHighlightText : control->Font()->Color());
  // The device context belongs to the system and is valid for this message only. The guard takes
  // it off the canvas at the end of the function, also when a drawing handler throws.
  TScopeGuard handBack([canvas] { canvas->SetHandle(nullptr); });
  if (index >= 0) draw(index, dis.rcItem, state);
  else canvas->FillRect(dis.rcItem);
  // Drawn straight on the message's device context, after the item, so that neither the fill nor
  // the handler covers it.
  if (state.Contains(odFocused)) DrawFocusRect(dis.hDC, &dis.rcItem);
}

// What an owner-drawn item shows without a drawing handler: its text on the state's colours.
void DrawItemText(TCanvas* canvas, TListItems& items, int index, RECT rect) {
  // The fill comes before the range test, so an index without an item still leaves a clean
  // background.
  canvas->FillRect(rect);
  if (index >= 0 && index < items.Count()) canvas->TextOut(rect.left + 2, rect.top, items.Get(index));
}

// An owner-drawn item's height: the fixed one, which the handler may change for variable heights.
void MeasureOwnerItem(TWinControl* control, MEASUREITEMSTRUCT& mis, int itemHeight, bool variable,
                      TMeasureItemEvent& onMeasure) {
  int h = itemHeight;
  // The handler gets the fixed height as its starting value; if it changes nothing, that height
  // stands.
  if (variable) onMeasure(control, static_cast<int>(mis.itemID), h);
  mis.itemHeight = static_cast<UINT>(h);
}
}  // namespace

// ---- TCustomLabel -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomLabel)
CLASSLIB_IMPLEMENT(TLabel)

void TCustomLabel::Publish(TPublisher<TCustomLabel>& p) {
  p.Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  p.Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  p.Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  p.Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
  p.Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
  p.Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
}

// The label starts opaque, matching the Transparent default of false; SetTransparent keeps the
// csOpaque flag and the field in step from then on.
TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  ControlStyle.Include(csOpaque);
  ControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
  SetParentColor(true);
}

// Measuring and painting share these flags, so the size found by CanAutoSize fits what Paint
// draws. The table is indexed by the alignment and must follow the order of TAlignment: left,
// right, centre.
UINT TCustomLabel::TextFlags() const {
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = kAlign[alignment_] | DT_EXPANDTABS;
  if (wordWrap_) flags |= DT_WORDBREAK;
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  return flags;
}

// Measures on the screen's device context, so it works before the label has a parent or a canvas
// to draw on. The label's font has to be selected first, and the old one put back before the
// context is released.
bool TCustomLabel::CanAutoSize(int& newWidth, int& newHeight) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  std::string text = Caption();
  // Empty text would measure no height and collapse the label, so a space stands in for it. A
  // final '&' has no character to underline, so it gets a space to follow it as well.
  if (text.empty() || (showAccelChar_ && text.back() == '&')) text += ' ';
  // With word wrap the current width is the limit and the text grows downwards; without it the
  // rectangle starts at zero width and DT_CALCRECT widens it to the text.
  RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
  DrawTextA(dc, text.c_str(), -1, &r, TextFlags() | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  newWidth = r.right;
  newHeight = r.bottom;
  return true;
}

void TCustomLabel::AdjustSize() {
  // While a description is being read the font and caption may still change, and the stored bounds
  // must not be overwritten.
  if (!AutoSize() || ComponentState().Contains(csLoading)) return;
  int w = Width(), h = Height();
  if (!CanAutoSize(w, h)) return;
  // A right-justified label keeps its right edge. At left 10 and width 65, a new width of 40 moves
  // the left to 10 + 65 - 40 = 35, so the edge stays at 75.
  int left = alignment_ == taRightJustify ? Left() + Width() - w : Left();
  SetBounds(left, Top(), w, h);
}

void TCustomLabel::Paint() {
  RECT r = ClientRect();
  TCanvas* c = Canvas();
  if (!transparent_) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  // The text is drawn with a clear brush so that it doesn't paint a background of its own, which
  // matters for a transparent label and for the second pass of disabled text.
  c->Brush()->SetStyle(bsClear);
  std::string text = Caption();
  // DrawText places multi-line text at the top only, so the text is measured and the rectangle's
  // top moved. In a label 40 high with text 16 high, tlBottom starts at 24 and the centred layout
  // at (0 + 40 - 16) / 2 = 12.
  if (layout_ != tlTop) {
    RECT calc = r;
    DrawTextA(c->Handle(), text.c_str(), -1, &calc, TextFlags() | DT_CALCRECT);
    int h = calc.bottom - calc.top;
    r.top = layout_ == tlBottom ? r.bottom - h : (r.top + r.bottom - h) / 2;
  }
  // Disabled text looks engraved: a highlight copy one pixel right and down goes first, then the
  // shadow copy at the true position on top of it.
  if (!Enabled()) {
    OffsetRect(&r, 1, 1);
    SetTextColor(c->Handle(), ColorToRGB(clBtnHighlight));
    DrawTextA(c->Handle(), text.c_str(), -1, &r, TextFlags());
    OffsetRect(&r, -1, -1);
    SetTextColor(c->Handle(), ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(c->Handle(), ColorToRGB(Font()->Color()));
  }
  DrawTextA(c->Handle(), text.c_str(), -1, &r, TextFlags());
}

void TCustomLabel::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_DIALOGCHAR:
      // The label can't take the focus itself, so its accelerator moves the focus to the linked
      // control. Result stays untouched when the character isn't this label's, which leaves it
      // open to other controls.
      if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(static_cast<char>(m.WParam), Caption()) &&
          focusControl_->CanFocusByKey()) {
        focusControl_->SetFocus();
        m.Result = 1;
      }
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustSize();
      Invalidate();
      return;
    default: TGraphicControl::Dispatch(m);
  }
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // Clears the link when the linked control goes away; otherwise the next accelerator would use a
  // dangling pointer. SetFocusControl asks for this notice with FreeNotification.
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout v) {
  layout_ = v;
  Invalidate();
}
void TCustomLabel::SetWordWrap(bool v) {
  wordWrap_ = v;
  // The order matters: the flag changes how CanAutoSize measures, so it is set before the size is
  // adjusted, and the repaint comes last.
  AdjustSize();
  Invalidate();
}
void TCustomLabel::SetTransparent(bool v) {
  transparent_ = v;
  // An opaque control promises to cover its whole area. Paint skips the fill when transparent, so
  // the flag has to change with the field.
  if (v) ControlStyle.Exclude(csOpaque);
  else ControlStyle.Include(csOpaque);
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool v) {
  showAccelChar_ = v;
  AdjustSize();
  Invalidate();
}
void TCustomLabel::SetFocusControl(TWinControl* c) {
  focusControl_ = c;
  if (c) c->FreeNotification(this);
}

// ---- Buttons ------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TButtonControl)
CLASSLIB_IMPLEMENT(TButton)
CLASSLIB_IMPLEMENT(TCheckBox)
CLASSLIB_IMPLEMENT(TRadioButton)

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetParentColor(true);
}

void TButton::Publish(TPublisher<TButton>& p) {
  p.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  p.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  p.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 75, 25);
}

void TButton::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  CreateSubClass(params, "BUTTON");
  // The default style comes from default_, not active_: which button Enter presses at the moment
  // is applied later through SetButtonStyle.
  params.Style |= (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

// The default button counts as active at once, so Enter works before the first CM_FOCUSCHANGED
// arrives. After that the focus decides.
void TButton::SetDefault(bool v) {
  default_ = v;
  active_ = v;
  if (HandleAllocated()) SetButtonStyle(v);
}

void TButton::SetButtonStyle(bool isDefault) {
  // TRUE makes the button redraw, so the heavy default border appears or goes at once.
  if (HandleAllocated()) SendMessageA(handle_, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// The modal result goes to the form before the handler runs, so the handler may reset it.
void TButton::Click() {
  // A modal result of 0 means the button doesn't close the form, so the form's own result is left
  // as it is.
  if (TCustomForm* form = ParentForm(); form && modalResult_ != 0) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

void TButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      if (NotifyCode(m) == BN_CLICKED) Click();
      return;
    case CM_DIALOGKEY:
      // Return presses the active button and Escape the cancel button, but only without Shift,
      // Ctrl or Alt. Result 1 marks the key as used.
      if (((m.WParam == VK_RETURN && active_) || (m.WParam == VK_ESCAPE && cancel_)) &&
          KeyDataToShiftState(m.LParam).Empty() && CanFocusByKey()) {
        Click();
        m.Result = 1;
      }
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(m.WParam), Caption()) && CanFocusByKey()) {
        Click();
        m.Result = 1;
      }
      return;
    case CM_FOCUSCHANGED: {
      // A focused button is the one Enter presses; elsewhere the default button is.
      auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
      // When another button gets the focus, the default button gives up Enter to it. For any other
      // focused control, or none at all (a null pointer fails the cast), the default button is
      // active again.
      active_ = focused == this || (default_ && !dynamic_cast<TButton*>(focused));
      SetButtonStyle(active_);
      return;
    }
    default: TButtonControl::Dispatch(m);
  }
}

void TCheckBox::Publish(TPublisher<TCheckBox>& p) {
  p.Property("AllowGrayed", &TCheckBox::AllowGrayed).Default(false);
  p.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
  p.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  p.Property("Alignment", &TCheckBox::Alignment).Default(taRightJustify);
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  CreateSubClass(params, "BUTTON");
  // BS_3STATE doesn't change its mark when clicked; the class does that in Toggle and sends the
  // new state back. An automatic style would advance the mark a second time.
  params.Style |= BS_3STATE | (Alignment == taLeftJustify ? BS_LEFTTEXT : 0);
}

void TCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // A new window starts unchecked, so the stored state is sent to it. The enum value goes out as
  // it is, so TCheckBoxState must keep the numbering of the BST_ constants.
  SendMessageA(handle_, BM_SETCHECK, state_, 0);
}

// A change made by the program raises Click as a user's click does. Setting the present state
// returns early, which also stops a handler that sets the same state from calling itself without
// end.
void TCheckBox::SetState(TCheckBoxState s) {
  if (s == state_) return;
  state_ = s;
  if (HandleAllocated()) SendMessageA(handle_, BM_SETCHECK, s, 0);
  if (!ComponentState().Contains(csLoading)) Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it unchecked and
// checked alternate, and a grayed state set by the program goes to checked. The table thus serves
// only the states that the two tests above it let through.
void TCheckBox::Toggle() {
  static constexpr TCheckBoxState kNext[] = {cbChecked, cbUnchecked, cbUnchecked};
  if (state_ == cbUnchecked && AllowGrayed) SetState(cbGrayed);
  else if (state_ == cbGrayed) SetState(cbChecked);
  else SetState(kNext[state_]);
}

void TCheckBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      if (NotifyCode(m) == BN_CLICKED) Toggle();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(m.WParam), Caption()) && CanFocusByKey()) {
        SetFocus();
        // Taking the focus can fail or run handlers that move it elsewhere, so the state changes
        // only if the focus really arrived.
        if (Focused()) Toggle();
        m.Result = 1;
      }
      return;
    default: TButtonControl::Dispatch(m);
  }
}

void TRadioButton::Publish(TPublisher<TRadioButton>& p) {
  p.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  CreateSubClass(params, "BUTTON");
  // BS_RADIOBUTTON leaves the mark and the exclusion of the other buttons to the program;
  // SetChecked does both.
  params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  SendMessageA(handle_, BM_SETCHECK, checked_, 0);
}

// Checking one button unchecks the others with the same parent, so the parent forms the group. The
// nested SetChecked(false) calls return before the loop and before Click, so there is no endless
// recursion and just the newly checked button raises a click.
void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  // Only the checked button is a tab stop, so Tab enters the group at the current choice.
  SetTabStop(v);
  if (HandleAllocated()) SendMessageA(handle_, BM_SETCHECK, v, 0);
  if (!v) return;
  if (Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this) r->SetChecked(false);
  // The click comes last, when the siblings are already cleared, so a handler sees a single
  // checked button.
  if (!ComponentState().Contains(csLoading)) Click();
}

void TRadioButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      // A click on a button that is already checked ends in SetChecked's early return and raises
      // no second Click.
      if (NotifyCode(m) == BN_CLICKED) SetChecked(true);
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(m.WParam), Caption()) && CanFocusByKey()) {
        SetChecked(true);
        SetFocus();
        m.Result = 1;
      }
      return;
    default: TButtonControl::Dispatch(m);
  }
}

// ---- TCustomGroupBox ----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomGroupBox)
CLASSLIB_IMPLEMENT(TGroupBox)

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csParentBackground};
  SetBounds(0, 0, 185, 105);
  SetParentColor(true);
}

// Takes the caption's height off the top and one pixel off each side, so aligned children stay
// clear of caption and frame. The height comes from the font, which is why Dispatch realigns on
// CM_FONTCHANGED.
void TCustomGroupBox::AdjustClientRect(RECT& rect) {
  TCustomControl::AdjustClientRect(rect);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  rect.top += tm.tmHeight;
  InflateRect(&rect, -1, -1);
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  RECT r = ClientRect();
  // The frame starts at half the text height, so its top line runs behind the middle of the
  // caption: with text 16 high it lies at 8.
  r.top += tm.tmHeight / 2;
  DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
  std::string text = Caption();
  if (text.empty()) return;
  RECT t{8, 0, 0, tm.tmHeight};
  // The first call only measures: t gets its right edge, starting from 8 pixels in. The second
  // call then draws into exactly that width.
  DrawTextA(dc, text.c_str(), -1, &t, DT_CALCRECT | DT_SINGLELINE);
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  // The caption's background takes the group box's colour, for the text to interrupt the frame
  // line behind it.
  SetBkColor(dc, ColorToRGB(Color()));
  SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_LEFT);
}

void TCustomGroupBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(m.WParam), Caption()) && CanFocusByKey()) {
        // A group box has nothing to operate, so its accelerator goes to the first control that
        // FindNextControl offers inside it. A character that isn't its own goes on to the base
        // class instead.
        if (TWinControl* c = FindNextControl(nullptr, true, true, false)) c->SetFocus();
        m.Result = 1;
        return;
      }
      TCustomControl::Dispatch(m);
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Realign();
      Invalidate();
      return;
    default: TCustomControl::Dispatch(m);
  }
}

// ---- TCustomEdit --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomEdit)
CLASSLIB_IMPLEMENT(TEdit)
CLASSLIB_IMPLEMENT(TMemo)

void TCustomEdit::Publish(TPublisher<TCustomEdit>& p) {
  p.Property("AutoSelect", &TCustomEdit::AutoSelect).Default(true);
  p.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  p.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  p.Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(0);
  p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  p.Property("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
  p.Event("OnChange", &TCustomEdit::OnChange);
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  ControlStyle = {csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, "EDIT");
  // Indexed by the character case, so the order must follow TEditCharCase: normal, upper, lower.
  static constexpr DWORD kCase[] = {0, ES_UPPERCASE, ES_LOWERCASE};
  params.Style |= EditStyle() | kCase[charCase_] | (readOnly_ ? ES_READONLY : 0);
  if (borderStyle_ == bsSingle) {
    // The sunken edge is an extended style and the flat border an ordinary one. The choice is made
    // when the window is created, so CM_CTL3DCHANGED has to recreate the window.
    if (Ctl3D()) params.ExStyle |= WS_EX_CLIENTEDGE;
    else params.Style |= WS_BORDER;
  }
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  RecreateWnd();
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  // The limit and the password character are no window styles, so each new window must be told
  // them again. A limit of 0 gives the edit control its own maximum.
  SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  if (passwordChar_) SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
}

void TCustomEdit::SetMaxLength(int v) {
  maxLength_ = v;
  if (HandleAllocated()) SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(v), 0);
}

void TCustomEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (HandleAllocated()) SendMessageA(handle_, EM_SETREADONLY, v, 0);
}

void TCustomEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  if (HandleAllocated()) {
    // The cast to unsigned char keeps characters above 127 from being sign-extended: a char of
    // -107 must arrive as 149, not as a huge WPARAM.
    SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(c), 0);
    // The control doesn't redraw text that is already there when its password character changes.
    Invalidate();
  }
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
  if (v == charCase_) return;
  charCase_ = v;
  RecreateWnd();
}

// Without a window there is no modify flag to ask for, so the answer is false.
bool TCustomEdit::Modified() const { return handle_ && SendMessageA(handle_, EM_GETMODIFY, 0, 0) != 0; }
void TCustomEdit::SetModified(bool v) {
  if (HandleAllocated()) SendMessageA(handle_, EM_SETMODIFY, v, 0);
}

int TCustomEdit::SelStart() {
  DWORD start = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}
// Start and end are the same, so this also drops the selection. To select a range, set SelStart
// first and SelLength afterwards.
void TCustomEdit::SetSelStart(int v) { SendMessageA(Handle(), EM_SETSEL, v, v); }
int TCustomEdit::SelLength() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}
// Keeps the start and moves the end: start 3 with length 4 selects positions 3 up to, not
// including, 7.
void TCustomEdit::SetSelLength(int v) {
  int start = SelStart();
  SendMessageA(Handle(), EM_SETSEL, start, start + v);
}
std::string TCustomEdit::SelText() {
  int start = SelStart();
  return Text().substr(static_cast<size_t>(start), static_cast<size_t>(SelLength()));
}
void TCustomEdit::SetSelText(const std::string& s) {
  // Replaces the selection, or inserts at the caret when nothing is selected. TRUE lets the user
  // undo it.
  SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(s.c_str()));
}
// For EM_SETSEL a start of 0 with an end of -1 means the whole text.
void TCustomEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

void TCustomEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      if (NotifyCode(m) == EN_CHANGE && !ComponentState().Contains(csLoading)) Change();
      return;
    case CM_ENTER:
      // When the focus comes from a mouse click, the button is still down and the click is about
      // to place the caret, so the text isn't selected then.
      if (AutoSelect && !(GetKeyState(VK_LBUTTON) < 0)) SelectAll();
      TWinControl::Dispatch(m);
      return;
    case CM_TEXTCHANGED:
      // Programs setting the text hear of it as users typing it do.
      if (!HandleAllocated() && !ComponentState().Contains(csLoading)) Change();
      return;
    case CM_CTL3DCHANGED:
      if (borderStyle_ == bsSingle) RecreateWnd();
      TWinControl::Dispatch(m);
      return;
    default: TWinControl::Dispatch(m);
  }
}

void TMemo::Publish(TPublisher<TMemo>& p) {
  p.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  p.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  p.Property("WantReturns", &TMemo::WantReturns).Default(true);
  p.Property("WantTabs", &TMemo::WantTabs).Default(false);
  p.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
}

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TMemoStrings>(this)) {
  SetBounds(0, 0, 185, 89);
  // A memo often holds long text, and selecting all of it on entry would let the next key replace
  // it.
  AutoSelect = false;
}

TMemo::~TMemo() = default;

DWORD TMemo::EditStyle() const {
  // Indexed by the scroll bar setting; the order must follow TScrollStyle: none, horizontal,
  // vertical, both.
  static constexpr DWORD kBars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | kBars[scrollBars_];
  // Scrolling sideways is what turns wrapping off in a multi-line edit, so the style is given just
  // when WordWrap is false.
  if (!wordWrap_) style |= ES_AUTOHSCROLL;
  return style;
}

void TMemo::SetScrollBars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  RecreateWnd();
}

void TMemo::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  RecreateWnd();
}

void TMemo::Dispatch(TMessage& m) {
  if (m.Msg == WM_GETDLGCODE) {
    // The base class answers first, as the bits can only be taken out of a result that is already
    // there.
    TCustomEdit::Dispatch(m);
    if (!WantTabs) m.Result &= ~DLGC_WANTTAB;
    if (!WantReturns) m.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  TCustomEdit::Dispatch(m);
}

// ---- TListItems ---------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TListItems)

void TListItems::Check(int index) const {
  if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
}

std::string TListItems::Get(int index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].Text;
}

TObject* TListItems::Objects(int index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].Object;
}

void TListItems::SetObject(int index, TObject* obj) {
  Check(index);
  items_[static_cast<size_t>(index)].Object = obj;
}

// Without Sorted the base class adds the string. With it, upper_bound finds the first item greater
// than s, so an equal string goes after those present: adding "c" to "a", "c" gives index 2. The
// search needs the items to be in order already; an Insert at a chosen index doesn't look at
// Sorted.
int TListItems::Add(const std::string& s) {
  if (!Sorted) return TStrings::Add(s);
  auto it = std::upper_bound(items_.begin(), items_.end(), s,
                             [this](const std::string& a, const auto& b) { return CompareStrings(a, b.Text) < 0; });
  int index = static_cast<int>(it - items_.begin());
  Insert(index, s);
  return index;
}

void TListItems::Insert(int index, const std::string& s) {
  if (index < 0 || index > Count()) Error("List index out of bounds (%d)", index);
  // The item enters the vector before the window hears of it, because an owner-drawn window may
  // ask at once for the new item's height or text. A new item has no object and a word of 0.
  items_.insert(items_.begin() + index, {s, nullptr, 0});
  if (owner_->HandleAllocated())
    SendMessageA(owner_->Handle(), msg_.Insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
}

void TListItems::Delete(int index) {
  Check(index);
  // Just the entry goes. The object is a plain pointer that isn't freed here.
  items_.erase(items_.begin() + index);
  if (owner_->HandleAllocated()) SendMessageA(owner_->Handle(), msg_.Delete, static_cast<WPARAM>(index), 0);
}

uint32_t TListItems::ItemWord(int index) const {
  Check(index);
  return items_[static_cast<size_t>(index)].Word;
}

void TListItems::SetItemWord(int index, uint32_t word) {
  Check(index);
  items_[static_cast<size_t>(index)].Word = word;
}

void TListItems::Clear() {
  items_.clear();
  if (owner_->HandleAllocated()) SendMessageA(owner_->Handle(), msg_.Reset, 0, 0);
}

// Fills a new window from the vector. The insert message places each text at the index given and
// never sorts, so window and vector share the same indexes; objects and words stay in the vector.
// The reset first prevents duplicates.
void TListItems::Mirror() {
  HWND wnd = owner_->Handle();
  SendMessageA(wnd, msg_.Reset, 0, 0);
  for (size_t i = 0; i < items_.size(); ++i)
    SendMessageA(wnd, msg_.Insert, i, reinterpret_cast<LPARAM>(items_[i].Text.c_str()));
}

// ---- TCustomListControl -------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomListControl)
CLASSLIB_IMPLEMENT(TCustomComboBox)
CLASSLIB_IMPLEMENT(TComboBox)
CLASSLIB_IMPLEMENT(TListBox)

namespace {
// clang-format off
constexpr TListControlMessages kComboMessages{
    {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETITEMDATA, CB_SETITEMDATA},
    CB_GETCURSEL, CB_SETCURSEL};
// Lists the messages in the same order as the combo box table, as the initialisers are matched by
// position. With these tables TListItems and TCustomListControl run the same code for both kinds
// of window.
constexpr TListControlMessages kListMessages{
    {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETITEMDATA, LB_SETITEMDATA},
    LB_GETCURSEL, LB_SETCURSEL};
// clang-format on
}  // namespace

TCustomListControl::TCustomListControl(TComponent* owner, const TListControlMessages& messages)
    : TWinControl(owner),
      items_(std::make_unique<TListItems>(this, messages.Items)),
      canvas_(std::make_unique<TControlCanvas>(this)),
      messages_(messages) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  SetTabStop(true);
}

TCustomListControl::~TCustomListControl() = default;

void TCustomListControl::Loaded() {
  TWinControl::Loaded();
  // Applies the index that was only stored during loading; by now the items are there to check it
  // against.
  SetItemIndex(itemIndex_);
}

void TCustomListControl::DestroyWnd() {
  // The selection lives in the window, so it is read before the window goes. CreateWnd of the
  // derived classes sets it again, which is how it survives RecreateWnd.
  itemIndex_ = ItemIndex();
  TWinControl::DestroyWnd();
}

// With a window the window is asked, as the user may have changed the selection, and the field is
// refreshed on the way. Some callers use it for that refresh alone and ignore the result.
int TCustomListControl::ItemIndex() const {
  if (handle_) itemIndex_ = WindowItemIndex();
  return itemIndex_;
}

void TCustomListControl::SetItemIndex(int index) {
  // While loading, the items may come after the index; Loaded applies it.
  if (ComponentState().Contains(csLoading)) {
    itemIndex_ = index;
    return;
  }
  // An index outside the items means no selection: with three items, 3 and -5 both become -1.
  if (index < -1 || index >= ItemCount()) index = -1;
  itemIndex_ = index;
  if (handle_) SetWindowItemIndex(index);
}

// Virtual, as a multi-select list box answers from its caret instead.
int TCustomListControl::WindowItemIndex() const {
  return static_cast<int>(SendMessageA(handle_, messages_.GetIndex, 0, 0));
}

void TCustomListControl::SetWindowItemIndex(int index) {
  SendMessageA(handle_, messages_.SetIndex, static_cast<WPARAM>(index), 0);
}

void TCustomListControl::DrawItem(int index, RECT rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    // A handler replaces the standard drawing completely, background included, though the canvas
    // already has the item's colours.
    OnDrawItem(this, index, rect, state);
    return;
  }
  DrawItemText(canvas_.get(), *items_, index, rect);
}

void TCustomListControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_DRAWITEM:
      // The struct belongs to the system and lasts for this message only. DrawOwnerItem sets up
      // the canvas and then calls back into the virtual DrawItem.
      DrawOwnerItem(this, canvas_.get(), *reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam),
                    [this](int index, RECT rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
      m.Result = 1;
      return;
    case CN_MEASUREITEM:
      // The height is written into the system's own struct. The handler is asked only if
      // VariableItemHeights says so.
      MeasureOwnerItem(this, *reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam), itemHeight_, VariableItemHeights(),
                       OnMeasureItem);
      m.Result = 1;
      return;
    default: TWinControl::Dispatch(m);
  }
}

// ---- TCustomComboBox ----------------------------------------------------------------------
namespace {
// The window property that leads from a hooked child to its combo box.
constexpr char kComboChildProp[] = "ClasslibComboChild";
}  // namespace

void TCustomComboBox::Publish(TPublisher<TCustomComboBox>& p) {
  using T = TCustomComboBox;
  p.Property("DropDownCount", &T::DropDownCount).Default(8);
  p.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight);
  p.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  p.Property("Items", &T::Items, &T::SetItems);
  p.Property("Sorted", &T::Sorted, &T::SetSorted).Default(false);
  p.Property("Style", &T::Style, &T::SetStyle).Default(csDropDown);
  p.Property("Text", &T::Text, &T::SetText);
  p.Event("OnChange", &T::OnChange);
  p.Event("OnCloseUp", &T::OnCloseUp);
  p.Event("OnDrawItem", &T::OnDrawItem);
  p.Event("OnDropDown", &T::OnDropDown);
  p.Event("OnMeasureItem", &T::OnMeasureItem);
  p.Event("OnSelect", &T::OnSelect);
}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomListControl(owner, kComboMessages) {
  SetBounds(0, 0, 145, 21);
}

// The window is destroyed here, while the object is still a combo box: once the base destructors
// run, virtual calls no longer reach DestroyWindowHandle of this class, and the children would
// keep their hooks.
TCustomComboBox::~TCustomComboBox() { DestroyHandle(); }

void TCustomComboBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, "COMBOBOX");
  // Indexed by the style, so the order must follow TComboBoxStyle. The owner-drawn styles come
  // last, which the comparison with csOwnerDrawFixed in CreateWnd relies on. CBS_HASSTRINGS keeps
  // the texts in the window for these styles too.
  static constexpr DWORD kStyles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST,
                                      CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                      CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS};
  // The window height below includes the list: a box 21 high with items of 16 and a DropDownCount
  // of 8 asks for 21 + 128 = 149.
  params.Style |= kStyles[style_] | WS_VSCROLL | CBS_AUTOHSCROLL;
  // The height of a drop-down combo box is that of its open list.
  params.Height = Height() + ItemHeight() * DropDownCount;
}

void TCustomComboBox::CreateWnd() {
  // Read before the window exists, because selecting index -1 further down empties the edit field;
  // the last line then puts the text back.
  std::string text = TWinControl::GetText();
  TWinControl::CreateWnd();
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(handle_, &info)) {
    // If the item window is the combo box itself there is no edit child, and HookChild ignores the
    // null.
    HookChild(edit_, info.hwndItem != handle_ ? info.hwndItem : nullptr);
    HookChild(list_, info.hwndList);
  }
  items_->Mirror();
  // The selection field, and with fixed heights every item (variable ones are measured).
  if (style_ >= csOwnerDrawFixed) SendMessageA(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight_);
  if (style_ == csOwnerDrawFixed) SendMessageA(handle_, CB_SETITEMHEIGHT, 0, itemHeight_);
  // The items must be in the window by now, or the index would be refused.
  SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
  if (itemIndex_ < 0 && style_ == csDropDown) SetWindowTextA(handle_, text.c_str());
}

void TCustomComboBox::DestroyWindowHandle() {
  // The children get their own procedures back while they still exist; after the base call they
  // are gone.
  UnhookChild(edit_);
  UnhookChild(list_);
  TCustomListControl::DestroyWindowHandle();
}

// The hook is installed with the call that matches the child, so a Unicode child stays one.
void TCustomComboBox::HookChild(ChildHook& hook, HWND child) {
  if (!child) return;
  // The record and the window property are set before the procedure is swapped, as ChildHookProc
  // needs both to find its way back to the combo box and to the old procedure.
  hook.Wnd = child;
  SetPropA(child, kComboChildProp, this);
  if (IsWindowUnicode(child))
    hook.Proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomComboBox::ChildHookProc)));
  else
    hook.Proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomComboBox::ChildHookProc)));
}

void TCustomComboBox::UnhookChild(ChildHook& hook) {
  if (!hook.Wnd) return;
  // A child that is already destroyed has no procedure left to restore, so only the record is
  // cleared. Clearing it makes a second call do nothing.
  if (IsWindow(hook.Wnd)) {
    RemovePropA(hook.Wnd, kComboChildProp);
    if (IsWindowUnicode(hook.Wnd)) SetWindowLongPtrW(hook.Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.Proc));
    else SetWindowLongPtrA(hook.Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.Proc));
  }
  hook = {};
}

// Tells the two children apart by window handle. A null result means the window isn't hooked at
// present, and ChildHookProc then uses the default procedure.
WNDPROC TCustomComboBox::ChildProc(HWND child) const {
  if (child && child == edit_.Wnd) return edit_.Proc;
  if (child && child == list_.Wnd) return list_.Proc;
  return nullptr;
}

LRESULT CALLBACK TCustomComboBox::ChildHookProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* combo = static_cast<TCustomComboBox*>(GetPropA(wnd, kComboChildProp));
  WNDPROC proc = combo ? combo->ChildProc(wnd) : nullptr;
  if (!proc) return (IsWindowUnicode(wnd) ? DefWindowProcW : DefWindowProcA)(wnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  // The system calls this function, so no exception may pass out of it; it is handled here and the
  // message returns the result it has so far.
  try {
    combo->ComboWndProc(m, wnd, proc);
  } catch (...) {
    HandleCaughtException(combo);
  }
  return m.Result;
}

// The call must match the window's character set, or CallWindowProc would hand the text of
// messages over in the wrong encoding.
void TCustomComboBox::CallChildProc(TMessage& m, HWND child, WNDPROC childProc) {
  m.Result = IsWindowUnicode(child) ? CallWindowProcW(childProc, child, m.Msg, m.WParam, m.LParam)
                                    : CallWindowProcA(childProc, child, m.Msg, m.WParam, m.LParam);
}

// Focus and keys arrive at the edit or list child, not at the combo box. They are offered to the
// form and to the control's key handling first, and a return without CallChildProc keeps them from
// the child.
void TCustomComboBox::ComboWndProc(TMessage& m, HWND child, WNDPROC childProc) {
  switch (m.Msg) {
    case WM_SETFOCUS:
      // If the form refuses the focus change, the child mustn't act as focused, so its procedure
      // isn't called.
      if (TCustomForm* form = GetFocusForm(this); form && !form->SetFocusedControl(this)) return;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (DoKeyDown(m)) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(m)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(m)) return;
      break;
    default: break;
  }
  CallChildProc(m, child, childProc);
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  RecreateWnd();
}

void TCustomComboBox::SetItemHeight(int v) {
  itemHeight_ = v;
  RecreateWnd();
}

bool TCustomComboBox::DroppedDown() { return handle_ && SendMessageA(handle_, CB_GETDROPPEDSTATE, 0, 0) != 0; }
void TCustomComboBox::SetDroppedDown(bool v) { SendMessageA(Handle(), CB_SHOWDROPDOWN, v, 0); }

// The system's combo box keeps every system key to itself, though it uses only Alt+Up and
// Alt+Down (its list): the others go to the default procedure, so F10 and Alt alone select the
// menu bar and Alt+F4 closes the window, as from any other control.
void TCustomComboBox::DefaultHandler(TMessage& m) {
  const bool systemKey = m.Msg == WM_SYSKEYDOWN || m.Msg == WM_SYSKEYUP;
  if (!systemKey || m.WParam == VK_UP || m.WParam == VK_DOWN || !handle_) {
    TCustomListControl::DefaultHandler(m);
    return;
  }
  m.Result = (IsWindowUnicode(handle_) ? DefWindowProcW : DefWindowProcA)(handle_, m.Msg, m.WParam, m.LParam);
}

void TCustomComboBox::Dispatch(TMessage& m) {
  if (m.Msg != CN_COMMAND) {
    TCustomListControl::Dispatch(m);
    return;
  }
  switch (NotifyCode(m)) {
    case CBN_SELCHANGE:
      // Called for its side effect: it copies the window's new selection into itemIndex_ before
      // the handlers run.
      ItemIndex();
      OnSelect(this);
      OnChange(this);
      Click();
      break;
    case CBN_EDITCHANGE: OnChange(this); break;
    case CBN_DROPDOWN: OnDropDown(this); break;
    case CBN_CLOSEUP: OnCloseUp(this); break;
    default: break;
  }
}

// ---- TListBox -----------------------------------------------------------------------------
void TListBox::Publish(TPublisher<TListBox>& p) {
  p.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight);
  p.Property("ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex).Default(-1);
  p.Property("Items", &TListBox::Items, &TListBox::SetItems);
  p.Property("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false);
  p.Property("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
  p.Property("Style", &TListBox::Style, &TListBox::SetStyle).Default(lbStandard);
  p.Event("OnDrawItem", &TListBox::OnDrawItem);
  p.Event("OnMeasureItem", &TListBox::OnMeasureItem);
}

TListBox::TListBox(TComponent* owner) : TCustomListControl(owner, kListMessages) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
}

void TListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, "LISTBOX");
  // Indexed by the style in the order of TListBoxStyle. As with the combo box, the owner-drawn
  // styles keep their strings in the window.
  static constexpr DWORD kStyles[] = {0, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS};
  params.Style |=
      LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | kStyles[style_] | (multiSelect_ ? LBS_EXTENDEDSEL : 0);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::CreateWnd() {
  TWinControl::CreateWnd();
  items_->Mirror();
  // Variable heights are each item's own (measured as it is added).
  if (style_ == lbOwnerDrawFixed) SendMessageA(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
  // Comes after Mirror, as an index is only accepted once its item exists. During loading this
  // just stores the value again, and Loaded applies it.
  SetItemIndex(itemIndex_);
}

// With multiple selection several items can be selected at once, so the item index means the one
// with the caret.
int TListBox::WindowItemIndex() const {
  if (!multiSelect_) return TCustomListControl::WindowItemIndex();
  return static_cast<int>(SendMessageA(handle_, LB_GETCARETINDEX, 0, 0));
}

void TListBox::SetWindowItemIndex(int index) {
  if (!multiSelect_) TCustomListControl::SetWindowItemIndex(index);
  else SendMessageA(handle_, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
}

void TListBox::SetMultiSelect(bool v) {
  if (v == multiSelect_) return;
  multiSelect_ = v;
  RecreateWnd();
}

bool TListBox::Selected(int index) {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  // LB_GETSEL returns a positive number for a selected item, 0 for others and -1 on an error, so
  // the comparison treats an error as not selected.
  return SendMessageA(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void TListBox::SetSelected(int index, bool v) {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  // LB_SETSEL takes the flag in wParam and the index in lParam, the reverse of most list box
  // messages. It works on multi-select boxes only, hence the other branch.
  if (multiSelect_) SendMessageA(Handle(), LB_SETSEL, v, index);
  else SendMessageA(Handle(), LB_SETCURSEL, v ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

int TListBox::SelCount() {
  // A single-select box has no count, and -1 says so, as distinct from 0 for nothing selected.
  if (!multiSelect_) return -1;
  return static_cast<int>(SendMessageA(Handle(), LB_GETSELCOUNT, 0, 0));
}

void TListBox::SetStyle(TListBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  RecreateWnd();
}

void TListBox::SetItemHeight(int v) {
  itemHeight_ = v;
  // A standard list takes its item height from the font, so the window is rebuilt only for
  // owner-drawn styles; the value is kept for a later change of style.
  if (style_ != lbStandard) RecreateWnd();
}

int TListBox::TopIndex() { return static_cast<int>(SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0)); }
void TListBox::SetTopIndex(int v) { SendMessageA(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(v), 0); }

// The message returns the nearest item in the low word and sets the high word if the point lies
// outside. Then the caller gets -1 if it wants an existing item, or else Count, the position after
// the last one, which suits an insertion.
int TListBox::ItemAtPos(POINT p, bool existing) {
  LRESULT r = SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
  int index = LOWORD(r);
  if (HIWORD(r)) return existing ? -1 : Count();
  return index;
}

void TListBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      switch (NotifyCode(m)) {
        case LBN_SELCHANGE:
          // Refreshes itemIndex_ from the window before Click runs its handlers.
          ItemIndex();
          Click();
          break;
        case LBN_DBLCLK: DblClick(); break;
        default: break;
      }
      return;
    // The click of a list box is its change of selection, not its mouse button.
    case WM_LBUTTONUP:
      // The flag goes before the base class sees the message, so that the release of the button
      // doesn't raise a second click besides the one from LBN_SELCHANGE.
      ControlState.Exclude(csClicked);
      TCustomListControl::Dispatch(m);
      return;
    default: TCustomListControl::Dispatch(m);
  }
}

// ---- TScrollBar ---------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TScrollBar)

void TScrollBar::Publish(TPublisher<TScrollBar>& p) {
  p.Property("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
  p.Property("LargeChange", &TScrollBar::LargeChange).Default(1);
  p.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
  p.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
  p.Property("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize);
  p.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
  p.Property("SmallChange", &TScrollBar::SmallChange).Default(1);
  p.Event("OnChange", &TScrollBar::OnChange);
  p.Event("OnScroll", &TScrollBar::OnScroll);
}

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
  ControlStyle = {csFramed, csDoubleClicks};
}

void TScrollBar::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, "SCROLLBAR");
  params.Style |= kind_ == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateWindow();
}

void TScrollBar::UpdateWindow() {
  if (!HandleAllocated()) return;
  // SIF_ALL sends range, page and position in one call, so the window never shows a new range with
  // an old position.
  SCROLLINFO si{sizeof(si), SIF_ALL, min_, max_, static_cast<UINT>(pageSize_), position_, 0};
  SetScrollInfo(handle_, SB_CTL, &si, TRUE);
}

// Turning the bar turns its size too, except while a description is read: the size stored
// there is already the turned bar's.
void TScrollBar::SetKind(TScrollBarKind k) {
  if (k == kind_) return;
  kind_ = k;
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
}

void TScrollBar::SetPageSize(int v) {
  // A page can't be longer than the range, which counts both ends: 0..100 has 101 positions, so
  // 101 is the largest page.
  if (v < 0 || v > max_ - min_ + 1) throw EInvalidOperation("Scroll bar property out of range");
  pageSize_ = v;
  UpdateWindow();
}

void TScrollBar::SetParams(int position, int min, int max) {
  if (max < min || (pageSize_ && max - min + 1 < pageSize_))
    throw EInvalidOperation("Scroll bar property out of range");
  // With a page size the thumb covers several positions, so the last one is lower than max: for
  // 0..100 and a page of 11 it is 100 - 10 = 90. Without a page it is 100. The inner max keeps the
  // upper bound from falling below min, which std::clamp requires.
  position = std::clamp(position, min, std::max(min, max - std::max(pageSize_ - 1, 0)));
  bool changed = position != position_;
  min_ = min;
  max_ = max;
  position_ = position;
  UpdateWindow();
  // The event comes after the fields and the window are up to date, and only when the position
  // really differs; a change of range that moves the position by clamping counts too.
  if (changed && !ComponentState().Contains(csLoading)) OnChange(this);
}

void TScrollBar::Dispatch(TMessage& m) {
  if (m.Msg == CN_HSCROLL || m.Msg == CN_VSCROLL) {
    // Indexed by the system's SB_ codes 0 to 8, so the order is fixed: line, page, thumb position,
    // thumb track, top, bottom, end. The test below drops larger codes, which would read past the
    // table.
    static constexpr TScrollCode kCodes[] = {scLineUp, scLineDown, scPageUp, scPageDown, scPosition,
                                             scTrack,  scTop,      scBottom, scEndScroll};
    WORD code = LOWORD(m.WParam);
    if (code > SB_ENDSCROLL) return;
    TScrollCode sc = kCodes[code];
    int pos = position_;
    switch (sc) {
      case scLineUp: pos -= SmallChange; break;
      case scLineDown: pos += SmallChange; break;
      case scPageUp: pos -= LargeChange; break;
      case scPageDown: pos += LargeChange; break;
      case scPosition:
      case scTrack: {
        // The message itself carries just 16 bits of the thumb position. GetScrollInfo returns all
        // 32, so ranges above 65535 work as well.
        SCROLLINFO si{sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(handle_, SB_CTL, &si);
        pos = si.nTrackPos;
        break;
      }
      case scTop: pos = min_; break;
      case scBottom: pos = max_; break;
      default: break;
    }
    // The scroll event runs before the position is stored, so a handler that reads Position still
    // finds the old one. At this point pos may lie outside the range, for example -1 after a line
    // up at 0.
    OnScroll(this, sc, pos);
    SetPosition(pos);
    return;
  }
  TWinControl::Dispatch(m);
}
