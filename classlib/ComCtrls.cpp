/*
 * Keeps a date-time value and its check state in step with a system picker window. dateTime_ and
 * checked_ are the stored copies: while windowHasValue_ is set, DateTime() and Checked() refresh
 * them from the window, and WriteValue() sends them the other way. Setters of style properties
 * have the window made anew; DestroyWnd() saves the state first and CreateWnd() writes it back.
 * User changes come in through CNNotify(), which updates the copies before it raises the event.
 * The free functions convert between a day-count value, its two parts and SYSTEMTIME.
 */
#include "ComCtrls.h"

#include <cmath>

CLASSLIB_IMPLEMENT(TDateTimePicker)

// ---- Date and time records ----------------------------------------------------------------
void SplitDateAndTime(TDateTime value, TDateTime& days, TDateTime& time) {
  // Before day zero the fraction still counts forward from midnight: -1.25 splits into day -1 and
  // time 0.25, and JoinDateAndTime() makes -1 - 0.25 = -1.25 again.
  days = std::trunc(value);
  time = std::fabs(value - days);
}

TDateTime JoinDateAndTime(TDateTime days, TDateTime time) { return days < 0 ? days - time : days + time; }

bool DateTimeToSystemTimeRecord(TDateTime value, SYSTEMTIME& out) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(value, year, month, day);
  // Tested before out is touched, so a refused value leaves the caller's record as it was.
  if (year < 1601 || year > 30827) return false;
  DecodeTime(value, hour, minute, second, msec);
  out = {};
  out.wYear = static_cast<WORD>(year);
  out.wMonth = static_cast<WORD>(month);
  out.wDay = static_cast<WORD>(day);
  // DayOfWeek() counts Sunday as 1, the record counts it as 0.
  out.wDayOfWeek = static_cast<WORD>(DayOfWeek(value) - 1);
  out.wHour = static_cast<WORD>(hour);
  out.wMinute = static_cast<WORD>(minute);
  out.wSecond = static_cast<WORD>(second);
  out.wMilliseconds = static_cast<WORD>(msec);
  return true;
}

TDateTime SystemTimeRecordToDateTime(const SYSTEMTIME& st) {
  TDateTime days = 0, time = 0;
  // An impossible date falls back to day zero, while a valid time is still kept.
  if (!TryEncodeDate(st.wYear, st.wMonth, st.wDay, days)) days = 0;
  TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, time);
  return JoinDateAndTime(days, time);
}

// ---- TDateTimePicker ----------------------------------------------------------------------
void TDateTimePicker::Publish(TPublisher<TDateTimePicker>& p) {
  using T = TDateTimePicker;
  p.Property("Kind", &T::Kind, &T::SetKind).Default(dtkDate);
  p.Property("DateMode", &T::DateMode, &T::SetDateMode).Default(dmComboBox);
  p.Property("DateFormat", &T::DateFormat, &T::SetDateFormat).Default(dfShort);
  p.Property("ShowCheckbox", &T::ShowCheckbox, &T::SetShowCheckbox).Default(false);
  p.Property("Checked", &T::Checked, &T::SetChecked).Default(true);
  p.Property("Format", &T::Format, &T::SetFormat);
  p.Property("DateTime", &T::DateTime, &T::SetDateTime);
  p.Property("BevelInner", &T::BevelInner).Default(bvRaised);
  p.Property("BevelOuter", &T::BevelOuter).Default(bvLowered);
  p.Property("BevelKind", &T::BevelKind).Default(bkNone);
  p.Event("OnChange", &T::OnChange);
  p.Event("OnCloseUp", &T::OnCloseUp);
  p.Event("OnDropDown", &T::OnDropDown);
}

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner), dateTime_(Now()) {
  SetBounds(0, 0, 186, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

void TDateTimePicker::CreateParams(TCreateParams& params) {
  INITCOMMONCONTROLSEX init{sizeof(init), ICC_DATE_CLASSES};
  InitCommonControlsEx(&init);
  TWinControl::CreateParams(params);
  CreateSubClass(params, DATETIMEPICK_CLASSA);
  if (kind_ == dtkTime) params.Style |= DTS_TIMEFORMAT;
  else params.Style |= dateFormat_ == dfLong ? DTS_LONGDATEFORMAT : DTS_SHORTDATEFORMAT;
  // A time field has no calendar to drop down, so it gets the arrows whatever DateMode says.
  if (dateMode_ == dmUpDown || kind_ == dtkTime) params.Style |= DTS_UPDOWN;
  if (showCheckbox_) params.Style |= DTS_SHOWNONE;
  if (Ctl3D()) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDateTimePicker::CreateWnd() {
  // Cleared first, so that a DateTime() call during creation returns the stored value and not the
  // new window's initial one.
  windowHasValue_ = false;
  TWinControl::CreateWnd();
  if (!format_.empty()) SendMessageA(handle_, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(format_.c_str()));
  windowHasValue_ = true;
  WriteValue();
}

void TDateTimePicker::DestroyWnd() {
  // Called for its side effect: it copies the window's value into dateTime_ while the window still
  // exists. An unchecked field reports no value, so the last date stays.
  DateTime();
  checked_ = Checked();
  windowHasValue_ = false;
  TWinControl::DestroyWnd();
}

void TDateTimePicker::WriteValue() {
  if (!WindowHasValue()) return;
  SYSTEMTIME st{};
  // Unchecking clears only the window's field. dateTime_ keeps its date, and SetChecked(true)
  // shows it again.
  if (showCheckbox_ && !checked_) {
    SendMessageA(handle_, DTM_SETSYSTEMTIME, GDT_NONE, 0);
  } else if (DateTimeToSystemTimeRecord(dateTime_, st)) {
    SendMessageA(handle_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  }
}

TDateTime TDateTimePicker::DaysOf(TDateTime v) {
  TDateTime days, time;
  SplitDateAndTime(v, days, time);
  return days;
}

TDateTime TDateTimePicker::DateTime() {
  SYSTEMTIME st{};
  if (WindowHasValue() && SendMessageA(handle_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
    dateTime_ = SystemTimeRecordToDateTime(st);
  return dateTime_;
}

void TDateTimePicker::SetDateTime(TDateTime v) {
  dateTime_ = v;
  WriteValue();
}

void TDateTimePicker::SetDate(TDateTime v) {
  TDateTime days, time;
  SplitDateAndTime(DateTime(), days, time);
  // With 45000.75 held, SetDate(45010.25) takes day 45010 from the argument and 0.75 from the old
  // value, and stores 45010.75.
  SetDateTime(JoinDateAndTime(DaysOf(v), time));
}

TDateTime TDateTimePicker::Time() {
  TDateTime days, time;
  SplitDateAndTime(DateTime(), days, time);
  return time;
}

void TDateTimePicker::SetTime(TDateTime v) {
  TDateTime days, time;
  SplitDateAndTime(v, days, time);
  SetDateTime(JoinDateAndTime(Date(), time));
}

bool TDateTimePicker::Checked() {
  // Without a check box the window has no check state to ask for, so the stored flag is returned.
  if (WindowHasValue() && showCheckbox_) {
    SYSTEMTIME st{};
    checked_ = SendMessageA(handle_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID;
  }
  return checked_;
}

void TDateTimePicker::SetChecked(bool v) {
  checked_ = v;
  WriteValue();
}

void TDateTimePicker::SetKind(TDateTimeKind v) {
  if (v == kind_) return;
  kind_ = v;
  RecreateWnd();
}

void TDateTimePicker::SetDateMode(TDTDateMode v) {
  if (v == dateMode_) return;
  dateMode_ = v;
  RecreateWnd();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat v) {
  if (v == dateFormat_) return;
  dateFormat_ = v;
  RecreateWnd();
}

void TDateTimePicker::SetShowCheckbox(bool v) {
  if (v == showCheckbox_) return;
  showCheckbox_ = v;
  RecreateWnd();
}

void TDateTimePicker::SetFormat(const std::string& v) {
  format_ = v;
  // A null string puts a live window back on the format its style implies.
  if (handle_) SendMessageA(handle_, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(v.empty() ? nullptr : v.c_str()));
}

void TDateTimePicker::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: CNNotify(m); return;
    case CM_CTL3DCHANGED:
      // The sunken edge is a window style.
      TWinControl::Dispatch(m);
      RecreateWnd();
      return;
    default: TWinControl::Dispatch(m);
  }
}

void TDateTimePicker::CNNotify(TMessage& m) {
  const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
  switch (header->code) {
    case DTN_DATETIMECHANGE: {
      const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(m.LParam);
      checked_ = change->dwFlags == GDT_VALID;
      // An unchecked field sends no valid time, so the last date is left alone.
      if (checked_) dateTime_ = SystemTimeRecordToDateTime(change->st);
      Change();
      break;
    }
    case DTN_CLOSEUP: OnCloseUp(this); break;
    case DTN_DROPDOWN: OnDropDown(this); break;
    default: break;
  }
  m.Result = 0;
}
