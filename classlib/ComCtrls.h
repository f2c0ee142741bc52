// The platform's date-time picker over the common controls' "SysDateTimePick32" window:
// a date field with a drop-down calendar (or up-down arrows), or a time field. The value is
// kept while there is no window and written to it when it is made.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "Controls.h"
#include "ExtCtrls.h"

enum TDateTimeKind { dtkDate, dtkTime };
CLASSLIB_ENUM(TDateTimeKind, "dtkDate", "dtkTime")
enum TDTDateMode { dmComboBox, dmUpDown };
CLASSLIB_ENUM(TDTDateMode, "dmComboBox", "dmUpDown")
enum TDTDateFormat { dfShort, dfLong };
CLASSLIB_ENUM(TDTDateFormat, "dfShort", "dfLong")
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
CLASSLIB_ENUM(TBevelKind, "bkNone", "bkTile", "bkSoft", "bkFlat")

// Whole days toward zero and the time of day from the fraction's absolute value, as dates
// before 30 December 1899 count; and back.
void SplitDateAndTime(TDateTime value, TDateTime& days, TDateTime& time);
TDateTime JoinDateAndTime(TDateTime days, TDateTime time);
// A value as the system's time record and back; false outside what the record can hold.
bool DateTimeToSystemTimeRecord(TDateTime value, SYSTEMTIME& out);
TDateTime SystemTimeRecordToDateTime(const SYSTEMTIME& st);

class TDateTimePicker : public TWinControl {
  CLASSLIB_CLASS(TDateTimePicker, TWinControl)
  explicit TDateTimePicker(TComponent* owner);
  static void Publish(TPublisher<TDateTimePicker>& p);

  TDateTimeKind Kind() const { return kind_; }
  void SetKind(TDateTimeKind v);
  TDTDateMode DateMode() const { return dateMode_; }
  void SetDateMode(TDTDateMode v);
  TDTDateFormat DateFormat() const { return dateFormat_; }
  void SetDateFormat(TDTDateFormat v);
  // A check box in the field: unchecked, the field holds no value.
  bool ShowCheckbox() const { return showCheckbox_; }
  void SetShowCheckbox(bool v);
  bool Checked();
  void SetChecked(bool v);
  // The system's display format ("dd.MM.yyyy", "HH:mm"); empty for the kind's own.
  const std::string& Format() const { return format_; }
  void SetFormat(const std::string& v);
  TDateTime DateTime();
  virtual void SetDateTime(TDateTime v);
  // The whole days and the time of day of DateTime, each set keeping the other.
  TDateTime Date() { return DaysOf(DateTime()); }
  void SetDate(TDateTime v);
  TDateTime Time();
  void SetTime(TDateTime v);
  // Bevels of the platform's windowed controls: kept for layouts that leave room for them.
  TBevelCut BevelInner = bvRaised;
  TBevelCut BevelOuter = bvLowered;
  TBevelKind BevelKind = bkNone;
  TNotifyEvent OnChange, OnCloseUp, OnDropDown;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void Change() { OnChange(this); }
  static TDateTime DaysOf(TDateTime v);

 private:
  void CNNotify(TMessage& message);
  void WriteValue();
  bool WindowHasValue() const { return handle_ && windowHasValue_; }
  TDateTimeKind kind_ = dtkDate;
  TDTDateMode dateMode_ = dmComboBox;
  TDTDateFormat dateFormat_ = dfShort;
  bool showCheckbox_ = false, checked_ = true;
  std::string format_;
  TDateTime dateTime_;
  // The window shows dateTime_: until then (while it is being made) it is not read.
  bool windowHasValue_ = false;
};
