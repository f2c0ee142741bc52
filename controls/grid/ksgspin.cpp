/*
 * Runs a pair of up and down buttons and an edit that steps an integer, a float, a date or a time
 * with them. The edit's text is the store of the value: typed getters parse it and typed setters
 * format into it, the date and time setters waiting for Loaded while a form is read. A click
 * passes from a speed button or its repeat timer through the pair's events to Step, where the
 * arrow and page keys also arrive. Typed characters are filtered singly; the range is applied by
 * setters and when focus leaves.
 */
#include "ksgspin.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "KSGEdit.h"
#include "KsqUtilDraw.h"
#include "KsqXPVS.h"

// ---- Small routines -----------------------------------------------------------------------
int PosAfter(const std::string& sub, const std::string& s, int n) { return PosEx(sub, s, n + 1); }

// Moves the calendar date and puts the time of day back by magnitude. A negative TDateTime counts
// its time away from zero, so the fraction is subtracted there: 1.25 (31/12/1899 06:00) one year
// on is 366.25, and one year back is -364.25.
TDateTime AddYears(int n, TDateTime date) {
  int year, month, day;
  DecodeDate(date, year, month, day);
  const TDateTime moved = EncodeDate(year + n, month, day);
  const double time = std::fabs(date - std::trunc(date));
  return moved < 0 ? moved - time : moved + time;
}

namespace {
// Shared by all editors in the process; while it is empty, EditorBeep uses the platform's sound.
std::function<void()> beepHandler;
}  // namespace

void EditorBeep() {
  if (beepHandler) beepHandler();
  else MessageBeep(0);
}

// Passing an empty function brings the platform's beep back.
void SetEditorBeepHandler(std::function<void()> handler) { beepHandler = std::move(handler); }

// ---- TKsqTimerSpeedButton -----------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsqTimerSpeedButton)

void TKsqTimerSpeedButton::InvalidateParent() {
  // Only a parent that already has a window is repainted: the whole client area, with its
  // background erased.
  if (Parent() && Parent()->HandleAllocated()) InvalidateRect(Parent()->Handle(), nullptr, TRUE);
}

// A left press starts the repeat timer, created at the first press that needs it. The interval is
// set to 400 ms at each press because RepeatTick leaves it at 100: a button held for 700 ms ticks
// at about 400, 500, 600 and 700.
void TKsqTimerSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TSpeedButton::MouseDown(button, shift, x, y);
  if (button == mbLeft && RepeatAllowed) {
    if (!timer_) {
      timer_ = std::make_unique<TTimer>(nullptr);
      timer_->OnTimer = TNotifyEvent(this, &TKsqTimerSpeedButton::RepeatTick);
    }
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
  }
  InvalidateParent();
}

void TKsqTimerSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TSpeedButton::MouseUp(button, shift, x, y);
  // The timer is only stopped, not freed, so the next press can use it again.
  if (timer_) timer_->SetEnabled(false);
  InvalidateParent();
}

// The first tick shortens the interval from 400 to 100 ms. A tick that finds the button not down,
// or without the mouse capture, clicks nothing but leaves the timer running, so the repeat goes on
// once both hold again.
void TKsqTimerSpeedButton::RepeatTick(TObject*) {
  timer_->SetInterval(100);
  if (State() != bsDown || !MouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // Without this stop a failing click handler would be called again 100 ms later, and raise
    // again, for as long as the button is held.
    timer_->SetEnabled(false);
    throw;
  }
}

// Keeps the hover state that Paint shows in the themed look. Enter and leave messages with a
// non-zero LParam leave it as it was.
void TKsqTimerSpeedButton::Dispatch(TMessage& m) {
  TSpeedButton::Dispatch(m);
  if ((m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) && m.LParam == 0) {
    hasMouse_ = m.Msg == CM_MOUSEENTER;
    Invalidate();
  }
}

// Tries three looks in turn: the theme's part, the system's scroll arrow for left and right, and
// the button's glyph for up and down. The first two return early, so the glyph and the focus
// rectangle belong to the last one only.
void TKsqTimerSpeedButton::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  RECT r = ClientRect();
  const bool pressed = State() == bsDown || State() == bsExclusive;
  // The theme's spin parts by arrow: up 1, down 2, right 3, left 4.
  static constexpr int kParts[] = {1, 2, 4, 3};
  // kParts is indexed by Arrow, so its order must follow that enum. The state passed is 3 for
  // pressed, 2 for hovered and 1 for normal, with pressed winning over hovered. When DrawThemePart
  // answers false, the classic drawing below takes over.
  if (XPLook && Parent() &&
      DrawThemePart(Parent()->Handle(), L"spin", dc, kParts[Arrow],
                    pressed     ? 3
                    : hasMouse_ ? 2
                                : 1,
                    r))
    return;
  if (Arrow == saLeft || Arrow == saRight) {
    DrawFrameControl(dc, &r, DFC_SCROLL,
                     (Arrow == saLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT) | (pressed ? DFCS_PUSHED : 0) |
                         (Flat() ? DFCS_FLAT : 0));
    return;
  }
  if (!Transparent) {
    TSpeedButton::Paint();
  } else {
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The glyph is drawn from a copy, so that making it transparent leaves the button's own bitmap
    // unchanged. It is centred and moves by one pixel when pressed: a 9-pixel glyph in a 15-pixel
    // button starts at 3, or at 4 when pressed.
    if (TBitmap* glyph = Glyph(); !glyph->Empty()) {
      TBitmap copy;
      copy.Assign(glyph);
      copy.SetTransparent(true);
      const int shift = pressed ? 1 : 0;
      c->Draw((r.right - glyph->Width()) / 2 + shift, (r.bottom - glyph->Height()) / 2 + shift, &copy);
    }
  }
  if (FocusRect) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    if (pressed) OffsetRect(&focus, 1, 1);
    DrawFocusRect(dc, &focus);
  }
}

// ---- TKsgSpinButton -----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsgSpinButton)

void TKsgSpinButton::Publish(TPublisher<TKsgSpinButton>& p) {
  using T = TKsgSpinButton;
  p.Property("Direction", &T::Direction, &T::SetDirection).Default(spVertical);
  p.Property("UpGlyph", &T::UpGlyph, &T::SetUpGlyph);
  p.Property("DownGlyph", &T::DownGlyph, &T::SetDownGlyph);
  p.Property("UpNumGlyphs", &T::UpNumGlyphs, &T::SetUpNumGlyphs).Default(1);
  p.Property("DownNumGlyphs", &T::DownNumGlyphs, &T::SetDownNumGlyphs).Default(1);
  p.Property("FocusControl", &T::FocusControl, &T::SetFocusControl);
  p.Event("OnUpClick", &T::OnUpClick);
  p.Event("OnDownClick", &T::OnDownClick);
}

// The two buttons are owned by this control, and focused_ starts as the upper one, so code that
// uses focused_ needs no null check. SetBounds comes last, since it lays the buttons out and they
// need their parent by then.
TKsgSpinButton::TKsgSpinButton(TComponent* owner)
    : TWinControl(owner), up_(new TKsqTimerSpeedButton(this)), down_(new TKsqTimerSpeedButton(this)), focused_(up_) {
  ControlStyle.Exclude(csAcceptsControls);
  ControlStyle.Exclude(csSetCaption);
  ControlStyle.Include(csFramed);
  ControlStyle.Include(csOpaque);
  for (TKsqTimerSpeedButton* b : {up_, down_}) {
    b->SetParent(this);
    b->OnMouseDown = TMouseEvent(this, &TKsgSpinButton::ButtonPressed);
  }
  down_->Arrow = saDown;
  // The event is read at the time of the click, so a handler assigned later is still found. It
  // receives this control as the sender, not the inner button.
  up_->OnClick = [this](TObject*) { OnUpClick(this); };
  down_->OnClick = [this](TObject*) { OnDownClick(this); };
  SetUpGlyph(nullptr);
  SetDownGlyph(nullptr);
  SetBounds(0, 0, 15, 25);
}

// Sets the glyph count back to 1 as well, because the default bitmap holds a single image and a
// count set for a custom glyph may still be in place.
void TKsgSpinButton::LoadDefaultGlyph(TKsqTimerSpeedButton* button, const char* resource) {
  TBitmap glyph;
  LoadProgramBitmap(&glyph, resource);
  button->SetGlyph(&glyph);
  button->SetNumGlyphs(1);
  button->Invalidate();
}

// Null brings the default arrow back; the constructor relies on this to load the first glyphs.
void TKsgSpinButton::SetUpGlyph(TBitmap* v) {
  if (v) up_->SetGlyph(v);
  else LoadDefaultGlyph(up_, "KsgSpinUp");
}

void TKsgSpinButton::SetDownGlyph(TBitmap* v) {
  if (v) down_->SetGlyph(v);
  else LoadDefaultGlyph(down_, "KsgSpinDown");
}

// The control is not owned here. FreeNotification asks to be told when it is destroyed, and
// Notification then clears the pointer before it can dangle.
void TKsgSpinButton::SetFocusControl(TWinControl* v) {
  focusControl_ = v;
  if (v) v->FreeNotification(this);
}

void TKsgSpinButton::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TKsgSpinButton::SetXPLook(bool v) {
  for (TKsqTimerSpeedButton* b : {up_, down_}) {
    b->XPLook = v;
    b->Invalidate();
  }
}

void TKsgSpinButton::SetFlat(bool v) {
  up_->SetFlat(v);
  down_->SetFlat(v);
}

void TKsgSpinButton::SetTransparent(bool v) {
  for (TKsqTimerSpeedButton* b : {up_, down_}) {
    b->Transparent = v;
    b->Invalidate();
  }
}

// The upper button becomes the right arrow and the lower one the left. direction_ must be stored
// before SetWidth, because AdjustSize and LayoutButtons read it. The width is set outright since
// AdjustSize only raises it: going back to vertical would otherwise stay at 20.
void TKsgSpinButton::SetDirection(TSpinDirection v) {
  if (v == direction_) return;
  direction_ = v;
  RecreateWnd();
  const bool horizontal = v == spHorizontal;
  up_->Arrow = horizontal ? saRight : saUp;
  down_->Arrow = horizontal ? saLeft : saDown;
  SetWidth(horizontal ? 20 : 15);
  LayoutButtons();
}

// At least 15 wide stacked, 20 side by side.
void TKsgSpinButton::AdjustSize(int& width, int&) const {
  width = std::max(width, direction_ == spHorizontal ? 20 : 15);
}

// Stacked, the two buttons overlap by a pixel; side by side, a pixel lies between them.
void TKsgSpinButton::LayoutButtons() {
  // Does nothing while a form is being loaded; Loaded does the layout then. Stacked at 15 by 25,
  // the upper button is 12 high and the lower one starts at 11 and is 14 high, so it ends at 25
  // and an odd height leaves no gap.
  if (ComponentState().Contains(csLoading)) return;
  const int w = Width(), h = Height();
  if (direction_ == spVertical) {
    up_->SetBounds(0, 0, w, h / 2);
    down_->SetBounds(0, up_->Height() - 1, w, h - up_->Height() + 1);
  } else {
    down_->SetBounds(0, 0, w / 2, h);
    up_->SetBounds(w / 2 + 1, 0, w / 2, h);
  }
}

void TKsgSpinButton::SetBounds(int left, int top, int width, int height) {
  AdjustSize(width, height);
  TWinControl::SetBounds(left, top, width, height);
  LayoutButtons();
}

void TKsgSpinButton::Loaded() {
  TWinControl::Loaded();
  LayoutButtons();
}

// Makes the given button the one that Space clicks. The focus rectangle is taken off the old
// button first, and the new one gets it only while this control has the focus, so at most one
// button shows it.
void TKsgSpinButton::SetFocusedButton(TKsqTimerSpeedButton* button) {
  if (!TabStop() || !CanFocus() || button == focused_) return;
  focused_->FocusRect = false;
  focused_->Invalidate();
  focused_ = button;
  if (Focused()) {
    focused_->FocusRect = true;
    Invalidate();
  }
}

// Runs at the press, before the click: the pressed button becomes the focused one, then the focus
// is settled with focusControl_, which in a spin edit is the edit itself.
void TKsgSpinButton::ButtonPressed(TObject* sender, TMouseButton button, TShiftState, int, int) {
  if (button != mbLeft) return;
  SetFocusedButton(sender == up_ ? up_ : down_);
  edit_button::FocusAfterPress(this, focusControl_);
}

// Space clicks the button used last, while Up and Down choose their button first. The click goes
// to up_ or down_ directly, so it happens even when SetFocusedButton declines the change. The key
// is passed on unchanged afterwards.
void TKsgSpinButton::KeyDown(WORD& key, TShiftState shift) {
  switch (key) {
    case VK_SPACE: focused_->Click(); break;
    case VK_UP:
      SetFocusedButton(up_);
      up_->Click();
      break;
    case VK_DOWN:
      SetFocusedButton(down_);
      down_->Click();
      break;
    default: break;
  }
  TWinControl::KeyDown(key, shift);
}

void TKsgSpinButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // Without this answer a dialog would use the arrow keys to move the focus, and KeyDown would
    // not see them.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
    case WM_SIZE: {
      TWinControl::Dispatch(m);
      int w = Width(), h = Height();
      AdjustSize(w, h);
      // Catches a size that did not pass through this class's SetBounds. The corrected size needs
      // no further adjustment, so the WM_SIZE it causes does not call SetBounds again.
      if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
      LayoutButtons();
      m.Result = 0;
      return;
    }
    case CM_ENTER:
    case CM_EXIT:
      focused_->FocusRect = m.Msg == CM_ENTER;
      focused_->Invalidate();
      TWinControl::Dispatch(m);
      return;
    default: TWinControl::Dispatch(m);
  }
}

// ---- TKsgSpinEdit -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsgSpinEdit)

void TKsgSpinEdit::Publish(TPublisher<TKsgSpinEdit>& p) {
  using T = TKsgSpinEdit;
  p.Property("SpinType", &T::SpinType, &T::SetSpinType).Default(sptNormal);
  p.Property("Value", &T::Value, &T::SetValue);
  p.Property("FloatValue", &T::FloatValue, &T::SetFloatValue);
  p.Property("DateValue", &T::DateValue, &T::SetDateValue);
  p.Property("TimeValue", &T::TimeValue, &T::SetTimeValue);
  p.Property("MinValue", &T::MinValue).Default(0);
  p.Property("MaxValue", &T::MaxValue).Default(100);
  p.Property("MinFloatValue", &T::MinFloatValue);
  p.Property("MaxFloatValue", &T::MaxFloatValue);
  p.Property("MinDateValue", &T::MinDateValue);
  p.Property("MaxDateValue", &T::MaxDateValue);
  p.Property("Increment", &T::Increment).Default(1);
  p.Property("IncrementFloat", &T::IncrementFloat);
  p.Property("Precision", &T::Precision, &T::SetPrecision).Default(0);
  p.Property("EditorEnabled", &T::EditorEnabled).Default(true);
  p.Property("Direction", &T::Direction, &T::SetDirection).Default(spVertical);
  p.Property("EditAlign", &T::EditAlign, &T::SetEditAlign).Default(eaLeft);
  p.Property("ReturnIsTab", &T::ReturnIsTab).Default(false);
  p.Property("ExcelStyleDecimalSeparator", &T::ExcelStyleDecimalSeparator).Default(false);
  p.Property("SpinFlat", &T::SpinFlat, &T::SetSpinFlat).Default(false);
  p.Property("SpinTransparent", &T::SpinTransparent, &T::SetSpinTransparent).Default(false);
}

// The button's focus control is the edit, so pressing an arrow is tied to the edit's focus. The
// first text, "0", reads as zero for a number and as the current moment for a date (see
// DateValue).
TKsgSpinEdit::TKsgSpinEdit(TComponent* owner) : TCustomMaskEdit(owner), button_(new TKsgSpinButton(this)) {
  ControlStyle.Exclude(csSetCaption);
  button_->SetBounds(0, 0, 15, 17);
  button_->SetParent(this);
  button_->SetFocusControl(this);
  button_->OnUpClick = [this](TObject* sender) { UpClick(sender); };
  button_->OnDownClick = [this](TObject* sender) { DownClick(sender); };
  SetText("0");
}

// The button goes with the owned components; the edit forgets it first.
TKsgSpinEdit::~TKsgSpinEdit() { button_ = nullptr; }

// ---- Values -------------------------------------------------------------------------------
int TKsgSpinEdit::ClampValue(int v) const {
  if (MaxValue == MinValue) return v;
  return v < MinValue ? MinValue : v > MaxValue ? MaxValue : v;
}

double TKsgSpinEdit::ClampFloatValue(double v) const {
  if (MaxFloatValue == MinFloatValue) return v;
  return v < MinFloatValue ? MinFloatValue : v > MaxFloatValue ? MaxFloatValue : v;
}

TDateTime TKsgSpinEdit::ClampDateValue(TDateTime v) const {
  if (MaxDateValue == MinDateValue) return v;
  return v < MinDateValue ? MinDateValue : v > MaxDateValue ? MaxDateValue : v;
}

// Reads the text as it stands, without clamping: a typed 500 reads as 500 until a setter or
// leaving the edit brings it into range. Text that is no integer, an empty one included, reads as
// MinValue.
int TKsgSpinEdit::Value() {
  int v;
  return TryStrToInt(Text(), v) ? v : MinValue;
}

void TKsgSpinEdit::SetValue(int v) {
  SetText(IntToStr(ClampValue(v)));
  // With typing switched off the text is kept selected as a whole, as CMEnter also does.
  if (!EditorEnabled && HandleAllocated()) SelectAll();
}

// An unreadable text reads as the integer minimum, as the platform's did.
double TKsgSpinEdit::FloatValue() {
  double v;
  return TryStrToFloat(Text(), v) ? v : MinValue;
}

// A precision other than 0 fixes the number of decimals, so 1.5 with precision 2 is written with
// two, as 1.50; precision 0 writes only the digits needed.
void TKsgSpinEdit::SetFloatValue(double v) {
  v = ClampFloatValue(v);
  SetText(precision_ != 0 ? FloatToStrF(v, TFloatFormat::ffFixed, 15, precision_) : FloatToStr(v));
}

// The constructor's "0" and an empty text count as no date yet and give the current date and time,
// so a first step starts from today. Other unreadable text gives MinDateValue.
TDateTime TKsgSpinEdit::DateValue() {
  const std::string text = Text();
  if (text == "0" || text.empty()) return Now();
  try {
    return StrToDate(text);
  } catch (const EConvertError&) {
    return MinDateValue;
  }
}

// lastDate_ takes the value before clamping. While loading, only this is stored, because the range
// may not have been read yet; Loaded writes the text later.
void TKsgSpinEdit::SetDateValue(TDateTime v) {
  lastDate_ = v;
  if (!ComponentState().Contains(csLoading)) SetTextKeepingCaret(DateToStr(ClampDateValue(v)));
}

TDateTime TKsgSpinEdit::TimeValue() {
  try {
    return StrToTime(Text());
  } catch (const EConvertError&) {
    return 0;
  }
}

// Does not clamp, unlike the other setters; CMExit applies the range to a time.
void TKsgSpinEdit::SetTimeValue(TDateTime v) {
  lastTime_ = v;
  if (!ComponentState().Contains(csLoading)) SetTextKeepingCaret(TimeToStr(v));
}

// The date and time steps choose their field by the caret, so it has to stay put when the text is
// replaced, or a held button would go on in another field.
void TKsgSpinEdit::SetTextKeepingCaret(const std::string& text) {
  const int caret = HandleAllocated() ? SelStart() : 0;
  SetText(text);
  if (HandleAllocated()) SetSelStart(caret);
}

// Reads the present text as the new type and writes it back in that type's form: "12.5" turned
// into an integer becomes MinValue, as it does not parse. There is no early return for an
// unchanged type, because Loaded calls this to normalise the text.
void TKsgSpinEdit::SetSpinType(TKsgSpinType v) {
  spinType_ = v;
  switch (v) {
    case sptNormal: SetValue(Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

void TKsgSpinEdit::SetPrecision(int v) {
  precision_ = v;
  if (spinType_ == sptFloat) SetFloatValue(FloatValue());
}

// ---- Stepping -----------------------------------------------------------------------------
void TKsgSpinEdit::StepUp(bool page) { Step(1, page); }
void TKsgSpinEdit::StepDown(bool page) { Step(-1, page); }
void TKsgSpinEdit::UpClick(TObject*) { StepUp(false); }
void TKsgSpinEdit::DownClick(TObject*) { StepDown(false); }

void TKsgSpinEdit::Step(int direction, bool page) {
  if (ReadOnly()) {
    EditorBeep();
    return;
  }
  switch (spinType_) {
    case sptNormal: StepInteger(direction); break;
    case sptFloat: SetFloatValue(FloatValue() + direction * (page ? 1.0 : IncrementFloat)); break;
    case sptDate: StepDate(direction); break;
    case sptTime: StepTime(direction); break;
  }
}

// Without a range the step stops at the 32-bit limits instead of wrapping round.
void TKsgSpinEdit::StepInteger(int direction) {
  // The sum is formed in 64 bits, so 2147483647 + 1 does not overflow before it is cut back to
  // 2147483647. SetValue then applies the range: 95 + 10 within 0..100 gives 100.
  const int64_t next = int64_t{Value()} + int64_t{direction} * Increment;
  SetValue(static_cast<int>(std::clamp<int64_t>(next, INT_MIN, INT_MAX)));
}

namespace {
enum TDateField { dfDay, dfMonth, dfYear };
// The field under the caret, by the separators' positions and the date order.
TDateField DateFieldAt(int caret, int first, int second, bool usOrder) {
  // The caret counts from 0 and the separator positions from 1, so a caret just behind a field
  // still belongs to it. In "05/06/2024" the separators are at 3 and 6: carets 0 to 2 mean the
  // first field, 3 to 5 the second, and 6 onwards the year, which is taken to stand last.
  if (caret < first) return usOrder ? dfMonth : dfDay;
  if (caret < second) return usOrder ? dfDay : dfMonth;
  return dfYear;
}
}  // namespace

// A step that would leave 1/1/0001..31/12/9999 beeps and keeps the value.
void TKsgSpinEdit::StepDate(int direction) {
  const std::string format = UpperCase(FormatSettings.ShortDateFormat);
  usOrder_ = Pos("M", format) < Pos("D", format);
  const std::string text = Text(), separator(1, FormatSettings.DateSeparator);
  const int first = Pos(separator, text);
  // A text without separators, such as the first "0", gives 0 for both positions, and the step is
  // then by year.
  const int second = PosAfter(separator, text, first);
  const TDateTime date = DateValue();
  // The upper limit is the day after the last one and is excluded, so 31/12/9999 still passes when
  // the date carries a time of day.
  static const TDateTime kFirstDay = EncodeDate(1, 1, 1), kAfterLastDay = EncodeDate(9999, 12, 31) + 1;
  TDateTime next;
  switch (DateFieldAt(SelStart(), first, second, usOrder_)) {
    case dfDay:
      next = date + direction;
      if (next < kFirstDay || next >= kAfterLastDay) return EditorBeep();
      break;
    // IncMonth shortens the day where the target month needs it: 31 January goes to the last day
    // of February. Its error beyond the calendar's limits becomes a beep.
    case dfMonth: try { next = IncMonth(date, direction);
      } catch (const EConvertError&) {
        return EditorBeep();
      }
      break;
    case dfYear: {
      int year, month, day;
      DecodeDate(date, year, month, day);
      // Checked before AddYears, so that the year it encodes lies within 1..9999.
      if (year + direction < 1 || year + direction > 9999) return EditorBeep();
      next = AddYears(direction, date);  // 29 February into a common year raises
      break;
    }
  }
  SetDateValue(next);
}

// Down adds a day first, so that stepping down from midnight gives the day's last hour,
// minute or second.
void TKsgSpinEdit::StepTime(int direction) {
  const std::string text = Text(), separator(1, FormatSettings.TimeSeparator);
  const int first = Pos(separator, text);
  const int second = PosAfter(separator, text, first);
  const int caret = SelStart();
  // The field under the caret is found as for dates: up to the first separator the step is an
  // hour, up to the second a minute, after that a second.
  const TDateTime step = caret < first    ? EncodeTime(1, 0, 0, 0)
                         : caret < second ? EncodeTime(0, 1, 0, 0)
                                          : EncodeTime(0, 0, 1, 0);
  TDateTime t = TimeValue();
  if (direction > 0) {
    // Passing midnight needs no correction, as only the time of day is written: 23:30 plus an hour
    // is about 1.02 and shows as 00:30.
    t += step;
  } else {
    // From midnight an hour down gives 0 + 1 - 1/24, which is 23:00. From 10:00 it gives 1.375,
    // and the added day is taken off again to leave 09:00.
    t = t + 1 - step;
    if (t > 1) t -= 1;
  }
  SetTimeValue(t);
}

// ---- Typing -------------------------------------------------------------------------------
bool TKsgSpinEdit::AcceptsChar(char c) {
  const TFormatSettings& fs = FormatSettings;
  const bool digit = c >= '0' && c <= '9';
  if (c == '\b') return EditorEnabled;
  bool ok = c == fs.DecimalSeparator || c == fs.ThousandSeparator || c == fs.TimeSeparator || c == fs.DateSeparator ||
            c == '-' || digit;
  // Control characters pass, so that shortcuts such as Ctrl+C still work. Enter is left out: the
  // window is a multi-line edit (see CreateParams), where it could break the line.
  if (!ok) ok = static_cast<unsigned char>(c) < 32 && c != '\r';
  // A separator of another type is refused, unless it doubles as a number's character.
  const bool number = spinType_ == sptNormal || spinType_ == sptFloat;
  // Where the date separator is '-', for example, this exception keeps the minus sign available to
  // the number types.
  auto numberChar = [&](char s) {
    return s == fs.DecimalSeparator || s == fs.ThousandSeparator || s == '-' || s == '+';
  };
  if (c == fs.TimeSeparator && spinType_ != sptTime && !(numberChar(fs.TimeSeparator) && number)) ok = false;
  if (c == fs.DateSeparator && spinType_ != sptDate && !(numberChar(fs.DateSeparator) && number)) ok = false;
  const std::string text = Text();
  const int caret = SelStart();
  // A minus is accepted only with the caret at 0, and a second one only when the selection
  // contains the first and so replaces it: with "-5" fully selected it passes.
  if (c == '-') {
    if (text.find('-') != std::string::npos) {
      if (SelText().find('-') == std::string::npos || caret != 0) ok = false;
    } else if (caret != 0) {
      ok = false;
    }
  }
  if (spinType_ == sptNormal && !(digit || c == '-')) ok = false;
  if (spinType_ == sptFloat && c != 27 && c != '\r' && c != '\b') {
    if (c == fs.ThousandSeparator) ok = false;
    const bool textHasPoint = text.find(fs.DecimalSeparator) != std::string::npos;
    if (c == fs.DecimalSeparator && textHasPoint && SelText().find(fs.DecimalSeparator) == std::string::npos)
      ok = false;
    const int point = Pos(std::string(1, fs.DecimalSeparator), text);
    // Once all decimals are there, another is refused behind the point. With precision 2 and
    // "1.25", point is 2 and the size 4 reaches 2 + 2, so carets 2 to 4 refuse, while 0 and 1
    // still take digits for the whole part. A selection is exempt, since typing replaces it.
    if (precision_ > 0 && point > 0 && caret >= point && SelLength() == 0 &&
        static_cast<int>(text.size()) >= point + precision_)
      ok = false;
  }
  if (spinType_ == sptTime && c == fs.TimeSeparator && std::count(text.begin(), text.end(), c) >= 2) ok = false;
  if (!EditorEnabled && static_cast<unsigned char>(c) >= 32) ok = false;
  return ok;
}

// A refused character is set to 0 and goes no further, so the inherited handling does not see it.
void TKsgSpinEdit::KeyPress(char& key) {
  if (!AcceptsChar(key)) {
    key = 0;
    EditorBeep();
  }
  if (key) TCustomMaskEdit::KeyPress(key);
}

void TKsgSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    // The posted Tab arrives through the message queue like one from the keyboard, so that it can
    // move the focus.
    PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // Delete sends no character message, so AcceptsChar cannot stop it when typing is switched off.
  if (key == VK_DELETE && !EditorEnabled) key = 0;
  TCustomMaskEdit::KeyDown(key, shift);
}

// PgUp, PgDn and the arrows step and go no further (not even to OnKeyDown).
void TKsgSpinEdit::WMKeyDown(TMessage& m) {
  switch (m.WParam) {
    case VK_PRIOR: StepUp(true); break;
    case VK_NEXT: StepDown(true); break;
    case VK_UP: StepUp(false); break;
    case VK_DOWN: StepDown(false); break;
    default: TCustomMaskEdit::Dispatch(m); return;
  }
  m.Result = 0;
}

void TKsgSpinEdit::CMEnter(TMessage& m) {
  // Entering by a mouse click keeps the caret where the click puts it, so the text is selected
  // only when the left button is up, or when typing is switched off.
  if (AutoSelect && (!(GetKeyState(VK_LBUTTON) < 0) || !EditorEnabled)) SelectAll();
  TCustomMaskEdit::Dispatch(m);
}

// Leaving, the value comes back within its range (a time within the date range).
void TKsgSpinEdit::CMExit(TMessage& m) {
  TCustomMaskEdit::Dispatch(m);
  // The text is rewritten only when the value is out of range, so "007" within 0..100 stays as
  // typed. For a time the clamped value is passed in, because SetTimeValue does not clamp.
  switch (spinType_) {
    case sptNormal:
      if (const int v = Value(); v != ClampValue(v)) SetValue(v);
      break;
    case sptFloat:
      if (const double v = FloatValue(); v != ClampFloatValue(v)) SetFloatValue(v);
      break;
    case sptDate:
      if (const TDateTime v = DateValue(); v != ClampDateValue(v)) SetDateValue(v);
      break;
    case sptTime:
      if (const TDateTime v = TimeValue(); v != ClampDateValue(v)) SetTimeValue(ClampDateValue(v));
      break;
  }
}

void TKsgSpinEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN: WMKeyDown(m); return;
    case WM_CHAR:
      // The keypad's point (bit 22 of the key data) types the locale's separator.
      if (ExcelStyleDecimalSeparator && m.WParam == '.' && (m.LParam & 0x400000))
        m.WParam = static_cast<unsigned char>(FormatSettings.DecimalSeparator);
      TCustomMaskEdit::Dispatch(m);
      return;
    case WM_PASTE:
    case WM_CUT:
      // Cut and paste do not pass through KeyPress, so whether they may change the text is asked
      // here; a refused message is dropped.
      if (edit_button::InputPasses(m.Msg, EditorEnabled, ReadOnly())) TCustomMaskEdit::Dispatch(m);
      return;
    case WM_SIZE: WMSize(m); return;
    case CM_ENTER: CMEnter(m); return;
    case CM_EXIT: CMExit(m); return;
    default: TCustomMaskEdit::Dispatch(m);
  }
}

// ---- Window and layout --------------------------------------------------------------------
void TKsgSpinEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  if (spinType_ == sptDate) SetText(DateToStr(lastDate_));
  if (spinType_ == sptTime) SetText(TimeToStr(lastTime_));
  SetSpinType(spinType_);
}

void TKsgSpinEdit::CreateParams(TCreateParams& params) {
  TCustomMaskEdit::CreateParams(params);
  // The platform honours a formatting rectangle only in a multi-line edit, and SetEditRect needs
  // one to keep the text off the button. WS_CLIPCHILDREN keeps the edit from painting over the
  // button.
  params.Style |= WS_CLIPCHILDREN | ES_MULTILINE;
  // Right and centre exclude each other, so one style is removed before the other is set; left
  // alignment keeps the inherited style.
  if (editAlign_ == eaRight) params.Style = (params.Style & ~DWORD(ES_CENTER)) | ES_RIGHT;
  if (editAlign_ == eaCenter) params.Style = (params.Style & ~DWORD(ES_RIGHT)) | ES_CENTER;
}

void TKsgSpinEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // The rectangle belongs to the window, so each newly created window needs it set again.
  SetEditRect();
}

void TKsgSpinEdit::SetEditRect() {
  if (!HandleAllocated() || !button_) return;
  const int b = BorderStyle() == bsNone ? 1 : 0;
  // The text ends two pixels before the button's width: with a border, a client width of 100 and a
  // button of 15, the right edge is 83. Without a border the text is also inset by one pixel.
  edit_button::SetTextRect(Handle(), {b, b, ClientWidth() - button_->Width() - b - 2, ClientHeight() + 1});
}

int TKsgSpinEdit::LeastHeight() {
  int font, system;
  edit_button::FontHeights(Font(), font, system);
  // With both heights 16, a border and a border metric of 1 this gives 4 + 16 + 2 + 4 = 26, and 22
  // without the border.
  return std::min(system, font) / 4 + font + 2 + (BorderStyle() == bsSingle ? 4 * GetSystemMetrics(SM_CYBORDER) : 0);
}

void TKsgSpinEdit::WMSize(TMessage& m) {
  TCustomMaskEdit::Dispatch(m);
  if (edit_button::RaiseToLeastHeight(this, LeastHeight()) || !button_) return;
  // The button is placed before the text rectangle is computed, because SetEditRect takes the
  // button's width from it.
  edit_button::PlaceButton(this, BorderStyle() != bsNone, button_);
  SetEditRect();
}

// The buttons are placed anew by a resize there and back.
void TKsgSpinEdit::NudgeWidth() {
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TKsgSpinEdit::SetDirection(TSpinDirection v) {
  button_->SetDirection(v);
  // The direction changes the button's width between 15 and 20, so its place and the text
  // rectangle have to be worked out again.
  NudgeWidth();
}

void TKsgSpinEdit::SetSpinTransparent(bool v) {
  spinTransparent_ = v;
  button_->SetTransparent(v);
  NudgeWidth();
}

void TKsgSpinEdit::SetSpinFlat(bool v) {
  spinFlat_ = v;
  button_->SetFlat(v);
}

void TKsgSpinEdit::SetXPLook(bool v) {
  xpLook_ = v;
  button_->SetXPLook(v);
}

void TKsgSpinEdit::SetEditAlign(TEditAlign v) {
  if (!StoreChanged(editAlign_, v)) return;
  // Alignment is a window style that CreateParams sets, so a change takes effect through a new
  // window.
  RecreateWnd();
}
