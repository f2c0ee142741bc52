/*
 * Paints a flat outline over the system picker once the system has drawn it, and joins an outer
 * date picker and a nested time picker into one control. Changes of kind, format, size, colour and
 * window run into UpdateTimePicker, which copies the outer control's look into the nested picker,
 * then measures and places it. In the date-and-time kind the nested picker holds the valid time,
 * and DateTime copies that time back into the outer value. The nested pointer is null until
 * CreateTimePicker runs, and again after a hidden one is dropped at design time.
 */
#include "KsqDateTimePicker.h"

#include <cmath>

#include "KsqEditorLooks.h"
#include "KsqOfficeBasics.h"
#include "KsqOfficeCheckBox.h"
#include "KsqStyleIF.h"

// ---- Painter and layout -------------------------------------------------------------------
void PaintPickerBorder(HDC dc, int w, int h, TColor pen, TColor inner) {
  HPEN outline = CreatePen(PS_SOLID, 1, ColorToRGB(pen));
  HGDIOBJ old = SelectObject(dc, outline);
  // Polyline leaves out the last point of its path. The path starts one pixel below the control,
  // so the first stroke already covers (0, h - 1), where the last one ends.
  const POINT round[] = {{0, h}, {0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
  Polyline(dc, round, 5);
  // A pen must be out of the device context before it is deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(outline);
  if (inner == clNone) return;
  HPEN line = CreatePen(PS_SOLID, 1, ColorToRGB(inner));
  old = SelectObject(dc, line);
  const POINT corner[] = {{1, h - 2}, {1, 1}, {w - 1, 1}};
  Polyline(dc, corner, 3);
  SelectObject(dc, old);
  DeleteObject(line);
}

// With width 200, height 24, a text of 60 and no bevel, w is 91: the left edge is 88 before Vista,
// 75 under common controls 6 and 86 otherwise. A bevel of 4 moves the last two left by 4 and takes
// 4 off the height.
TRect TimePickerBounds(int width, int height, int textWidth, bool vistaOrLater, bool comctl6, int bevel) {
  const int w = textWidth + 31;
  if (!vistaOrLater) return Bounds(width - w - 21, -2, w, height);
  if (comctl6) return Bounds(width - w - bevel - 34, 1, w, height - bevel - 2);
  return Bounds(width - w - bevel - 23, -2, w, height - bevel);
}

// ---- TCustomDateTimePicker ----------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomDateTimePicker)

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* owner)
    : TDateTimePicker(owner), themed_(ComctlMajorVersion() > 5) {
  DoubleBuffered = true;
  SetCtl3D(false);
}

void TCustomDateTimePicker::SetBorderStyle(TBorderStyle v) {
  if (!StoreChanged(borderStyle_, v)) return;
  Invalidate();
}

TColor TCustomDateTimePicker::OutlinePen() const {
  if (borderStyle_ == bsNone && Parent()) return Parent()->Color();
  return themed_ ? kPickerThemedBorder : BorderColor;
}

void TCustomDateTimePicker::PaintBorder(HDC given, bool inner) {
  if (Ctl3D() || !HandleAllocated()) return;
  // A device context that came with the message stays the caller's; only one fetched here is
  // released here.
  HDC dc = given ? given : GetWindowDC(Handle());
  const TColor innerPen = inner && borderStyle_ == bsSingle && Parent() ? Parent()->Color() : clNone;
  PaintPickerBorder(dc, Width(), Height(), OutlinePen(), innerPen);
  if (!given) ReleaseDC(Handle(), dc);
}

void TCustomDateTimePicker::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_NCPAINT:
      TDateTimePicker::Dispatch(m);
      PaintBorder(nullptr, true);
      m.Result = 0;
      return;
    case WM_PAINT:
      TDateTimePicker::Dispatch(m);
      // Newer systems paint the client over the edge: the outline comes again.
      if (SystemIsVistaOrLater()) PaintBorder(reinterpret_cast<HDC>(m.WParam), false);
      return;
    case CM_CTL3DCHANGED:
      TDateTimePicker::Dispatch(m);
      Invalidate();
      return;
    default: TDateTimePicker::Dispatch(m);
  }
}

// ---- TKsqDateTimePicker -------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TKsqDateTimePicker)

void TKsqDateTimePicker::Publish(TPublisher<TKsqDateTimePicker>& p) {
  using T = TKsqDateTimePicker;
  p.Property("Kind", &T::Kind, &T::SetKind).Default(dkDateTime);
  p.Property("DateTime", &T::DateTime, &T::SetDateTime);
  p.Property("Time", &T::Time, &T::SetTime);
  p.Property("TimeFormat", &T::TimeFormat, &T::SetTimeFormat);
  p.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(bsSingle);
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
}

TKsqDateTimePicker::TKsqDateTimePicker(TComponent* owner) : TCustomDateTimePicker(owner) {
  TCustomDateTimePicker::SetBorderStyle(bsSingle);
  // PaintBorder returns at once while Ctl3D is on, so the outer control shows the flat outline
  // only after Ctl3D is turned off.
  SetCtl3D(true);
}

std::string TKsqDateTimePicker::Version() const { return VersionText(0x01000100); }

void TKsqDateTimePicker::SetKind(TKsqDateTimeKind v) {
  kind_ = v;
  TDateTimePicker::SetKind(v == dkTime ? dtkTime : dtkDate);
  if (v == dkDateTime) CreateTimePicker();
  UpdateTimePicker();
}

void TKsqDateTimePicker::CreateWnd() {
  TCustomDateTimePicker::CreateWnd();
  // Setting the same kind again is not idle: UpdateTimePicker can measure and place the nested
  // picker only once this window exists.
  SetKind(kind_);
}

void TKsqDateTimePicker::Loaded() {
  TCustomDateTimePicker::Loaded();
  if (ComponentState().Contains(csDesigning)) return;
  CreateTimePicker();
  UpdateTimePicker();
  // An unchecked picker shows so once its window exists.
  if (!Checked()) SetChecked(false);
}

void TKsqDateTimePicker::CreateTimePicker() {
  if (timePicker_) return;
  timePicker_ = new TCustomDateTimePicker(this);
  const TComponentState state = ComponentState();
  // While a form loads in the designer the picker stays without a parent; UpdateTimePicker gives
  // it one later.
  if (!(state.Contains(csLoading) && state.Contains(csDesigning))) timePicker_->SetParent(this);
  timePicker_->SetBounds(0, 0, 90, 17);
  timePicker_->SetVisible(false);
  timePicker_->SetEnabled(Enabled());
  timePicker_->TDateTimePicker::SetKind(dtkTime);
  timePicker_->OnChange = TNotifyEvent(this, &TKsqDateTimePicker::TimeChange);
  timePicker_->OnClick = [this](TObject*) { DoClick(); };
  timePicker_->OnKeyPress = TKeyPressEvent(this, &TKsqDateTimePicker::TimeKeyPress);
  // Keys in the time part act as keys in the date part.
  timePicker_->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { KeyDown(key, shift); };
}

void TKsqDateTimePicker::TimeChange(TObject*) {
  DoChange();
  OnTimeChange(this);
}

int TKsqDateTimePicker::TimeTextWidth() {
  char text[256] = {};
  GetWindowTextA(timePicker_->Handle(), text, sizeof(text));
  HDC dc = GetWindowDC(Handle());
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  RECT r{0, 0, 1000, 200};
  DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  return r.right - r.left;
}

void TKsqDateTimePicker::UpdateTimePicker() {
  if (!timePicker_) return;
  if (timePicker_->Parent() != this) timePicker_->SetParent(this);
  timePicker_->SetColor(Color());
  timePicker_->SetEnabled(Enabled());
  timePicker_->SetVisible(kind_ == dkDateTime);
  // This must come before the next line. DateTime copies the nested picker's time into the outer
  // control, so in the date or time kind a stale nested time would overwrite the outer one.
  timePicker_->TDateTimePicker::SetTime(Time());
  timePicker_->SetDateTime(DateTime());
  timePicker_->SetFormat(timeFormat_);
  timePicker_->Font()->Assign(Font());
  // At run time a hidden picker is kept for later; at design time it is deleted, and the null
  // pointer lets CreateTimePicker make another.
  if (!timePicker_->Visible() && ComponentState().Contains(csDesigning)) {
    delete timePicker_;
    timePicker_ = nullptr;
    return;
  }
  if (!HandleAllocated()) return;
  const bool bevelled = (BevelInner != bvNone || BevelOuter != bvNone) && BevelKind != bkNone;
  // The width comes from the text the nested picker shows, so its value, format and font have to
  // be set by now.
  const TRect r = TimePickerBounds(Width(), Height(), TimeTextWidth(), SystemIsVistaOrLater(), ComctlMajorVersion() > 5,
                                   bevelled ? 4 : 0);
  timePicker_->SetBounds(r.left, r.top, r.Width(), r.Height());
}

TDateTime TKsqDateTimePicker::Time() {
  if (kind_ == dkDateTime && timePicker_) return timePicker_->Time();
  return TDateTimePicker::Time();
}

// In the date-and-time kind the time picker shows the time, so it takes it too.
void TKsqDateTimePicker::SetTime(TDateTime v) {
  TDateTimePicker::SetTime(v);
  if (kind_ == dkDateTime && timePicker_) timePicker_->TDateTimePicker::SetTime(v);
  UpdateTimePicker();
}

TDateTime TKsqDateTimePicker::DateTime() {
  // Reading has a side effect: the outer control takes over the nested picker's time before its
  // value is returned.
  if (timePicker_) TDateTimePicker::SetTime(timePicker_->Time());
  return TDateTimePicker::DateTime();
}

void TKsqDateTimePicker::SetDateTime(TDateTime v) {
  TDateTime days, time;
  SplitDateAndTime(v, days, time);
  int hour, minute, second, msec;
  DecodeTime(time, hour, minute, second, msec);
  // The milliseconds are dropped by encoding the time anew: 10:15:30.250 becomes 10:15:30.000.
  const TDateTime value = JoinDateAndTime(days, EncodeTime(hour, minute, second, 0));
  TDateTimePicker::SetDateTime(value);
  CreateTimePicker();
  timePicker_->TDateTimePicker::SetDateTime(value);
}

void TKsqDateTimePicker::SetTimeFormat(const std::string& v) {
  if (timePicker_) timePicker_->SetFormat(v);
  timeFormat_ = v;
  UpdateTimePicker();
}

void TKsqDateTimePicker::SetBorderStyle(TBorderStyle v) {
  TCustomDateTimePicker::SetBorderStyle(v);
  UpdateTimePicker();
}

void TKsqDateTimePicker::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE:
    case CM_COLORCHANGED:
      // The base handles the message first, so that UpdateTimePicker reads the new size or colour.
      TCustomDateTimePicker::Dispatch(m);
      UpdateTimePicker();
      return;
    case CM_ENABLEDCHANGED:
      TCustomDateTimePicker::Dispatch(m);
      if (timePicker_) timePicker_->SetEnabled(Enabled());
      return;
    default: TCustomDateTimePicker::Dispatch(m);
  }
}
