// Date-time pickers: TCustomDateTimePicker is the system picker with a flat one-pixel
// border painted over its edge (blue-grey under common controls 6, else a stored colour,
// the parent's colour when borderless); TKsqDateTimePicker picks a date, a time or both,
// and for both embeds a time picker at its right edge, the outer control showing the date.
#pragma once

#include <string>

#include "ComCtrls.h"
#include "KsqObj.h"

enum TKsqDateTimeKind { dkDate, dkTime, dkDateTime };
CLASSLIB_ENUM(TKsqDateTimeKind, "dkDate", "dkTime", "dkDateTime")

// The outline a flat picker paints over its edge, in pen; with inner (not clNone) also the
// inner top and left line.
void PaintPickerBorder(HDC dc, int width, int height, TColor pen, TColor inner);
// Where the embedded time picker goes for a text of textWidth pixels: on Vista and later
// (bevel 4 when the picker has bevels) by the common-controls version, else at the edge.
TRect TimePickerBounds(int width, int height, int textWidth, bool vistaOrLater, bool comctl6, int bevel);

// ---- TCustomDateTimePicker ----------------------------------------------------------------
class TCustomDateTimePicker : public TDateTimePicker {
  CLASSLIB_CLASS(TCustomDateTimePicker, TDateTimePicker)
  explicit TCustomDateTimePicker(TComponent* owner);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  virtual void SetBorderStyle(TBorderStyle v);
  // The border's colour where neither the parent's nor the themed one applies.
  TColor BorderColor = clBlack;
  bool Themed() const { return themed_; }
  // The pen of the outline: the parent's colour when borderless, else blue-grey or
  // BorderColor.
  TColor OutlinePen() const;
  void Dispatch(TMessage& message) override;

 private:
  void PaintBorder(HDC dc, bool inner);
  TBorderStyle borderStyle_ = bsNone;
  bool themed_;
};

// ---- TKsqDateTimePicker -------------------------------------------------------------------
class TKsqDateTimePicker : public TCustomDateTimePicker {
  CLASSLIB_CLASS(TKsqDateTimePicker, TCustomDateTimePicker)
  explicit TKsqDateTimePicker(TComponent* owner);
  static void Publish(TPublisher<TKsqDateTimePicker>& p);

  TKsqDateTimeKind Kind() const { return kind_; }
  void SetKind(TKsqDateTimeKind v);
  TDateTime DateTime();
  // The value without its milliseconds, in this control and in the time picker.
  void SetDateTime(TDateTime v) override;
  TDateTime Time();
  void SetTime(TDateTime v);
  const std::string& TimeFormat() const { return timeFormat_; }
  void SetTimeFormat(const std::string& v);
  void SetBorderStyle(TBorderStyle v) override;
  std::string Version() const;
  void SetVersion(const std::string&) {}
  // The embedded time picker, null until it is needed.
  TCustomDateTimePicker* TimePicker() const { return timePicker_; }
  TNotifyEvent OnTimeChange;
  void Dispatch(TMessage& message) override;

 protected:
  void Loaded() override;
  void CreateWnd() override;
  void Change() override { DoChange(); }
  virtual void DoChange() { OnChange(this); }
  virtual void DoClick() { OnClick(this); }
  // The key presses of the time picker; a subclass may take them.
  virtual void TimeKeyPress(TObject*, char&) {}
  void CreateTimePicker();
  // The time picker's place, colour, state, value, format and font.
  void UpdateTimePicker();

 private:
  void TimeChange(TObject* sender);
  int TimeTextWidth();
  TKsqDateTimeKind kind_ = dkDateTime;
  std::string timeFormat_;
  TCustomDateTimePicker* timePicker_ = nullptr;
};
