// The spin edit: a masked edit with two small repeat buttons at its right edge that steps
// an integer, a float, a date (by the field under the caret, in either date order) or a
// time (hour, minute or second field; stepping down from midnight wraps to the day's end)
// by the buttons, PgUp and PgDn (float: by 1) and the arrow keys, with every typed
// character checked first. TKsqTimerSpeedButton repeats its click while held (after 400 ms,
// then every 100 ms); TKsgSpinButton holds two of them, stacked or side by side. A program
// that shows the buttons' default glyphs compiles ksgspin.rc into its resources.
#pragma once

#include <functional>
#include <memory>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "KsqObj.h"
#include "Mask.h"

// ---- Small routines -----------------------------------------------------------------------
// The 1-based position of sub in s after its first n characters; 0 when absent.
int PosAfter(const std::string& sub, const std::string& s, int n);
// The date n years on, month, day and time kept; EConvertError for a day the year lacks
// (29 February) or a year outside 1..9999.
TDateTime AddYears(int n, TDateTime date);

// The beep of a refused character or step (MessageBeep(0)); a seam, so tests hear it.
void EditorBeep();
void SetEditorBeepHandler(std::function<void()> handler);

enum TKsgSpinType { sptNormal, sptFloat, sptDate, sptTime };
CLASSLIB_ENUM(TKsgSpinType, "sptNormal", "sptFloat", "sptDate", "sptTime")
enum TSpinDirection { spVertical, spHorizontal };
CLASSLIB_ENUM(TSpinDirection, "spVertical", "spHorizontal")
enum TEditAlign { eaLeft, eaRight, eaCenter };
CLASSLIB_ENUM(TEditAlign, "eaLeft", "eaRight", "eaCenter")
enum TSpinArrow { saUp, saDown, saLeft, saRight };

// ---- TKsqTimerSpeedButton -----------------------------------------------------------------
class TKsqTimerSpeedButton : public TSpeedButton {
  CLASSLIB_CLASS(TKsqTimerSpeedButton, TSpeedButton)
  explicit TKsqTimerSpeedButton(TComponent* owner) : TSpeedButton(owner) {}
  TSpinArrow Arrow = saUp;
  bool RepeatAllowed = true;
  bool FocusRect = false;
  bool XPLook = false;
  // Paints no face of its own (the parent shows through).
  bool Transparent = false;
  bool HasMouse() const { return hasMouse_; }
  TTimer* RepeatTimer() const { return timer_.get(); }
  // The timer's tick: from now on every 100 ms, a click while the button is held.
  void RepeatTick(TObject* sender);
  void Dispatch(TMessage& message) override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint() override;

 private:
  void InvalidateParent();
  std::unique_ptr<TTimer> timer_;
  bool hasMouse_ = false;
};

// ---- TKsgSpinButton -----------------------------------------------------------------------
class TKsgSpinButton : public TWinControl {
  CLASSLIB_CLASS(TKsgSpinButton, TWinControl)
  explicit TKsgSpinButton(TComponent* owner);
  static void Publish(TPublisher<TKsgSpinButton>& p);
  TSpinDirection Direction() const { return direction_; }
  void SetDirection(TSpinDirection v);
  TBitmap* UpGlyph() const { return up_->Glyph(); }
  // Null loads the default arrow ("KsgSpinUp").
  void SetUpGlyph(TBitmap* v);
  TBitmap* DownGlyph() const { return down_->Glyph(); }
  void SetDownGlyph(TBitmap* v);
  int UpNumGlyphs() const { return up_->NumGlyphs(); }
  void SetUpNumGlyphs(int v) { up_->SetNumGlyphs(v); }
  int DownNumGlyphs() const { return down_->NumGlyphs(); }
  void SetDownNumGlyphs(int v) { down_->SetNumGlyphs(v); }
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* v);
  TKsqTimerSpeedButton* UpButton() const { return up_; }
  TKsqTimerSpeedButton* DownButton() const { return down_; }
  TKsqTimerSpeedButton* FocusedButton() const { return focused_; }
  void SetXPLook(bool v);
  void SetFlat(bool v);
  void SetTransparent(bool v);
  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& message) override;
  TNotifyEvent OnUpClick, OnDownClick;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  // The least size of the direction, and the two buttons placed in it.
  void AdjustSize(int& width, int& height) const;
  void LayoutButtons();
  void LoadDefaultGlyph(TKsqTimerSpeedButton* button, const char* resource);
  void ButtonPressed(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void SetFocusedButton(TKsqTimerSpeedButton* button);
  TKsqTimerSpeedButton* up_;
  TKsqTimerSpeedButton* down_;
  TKsqTimerSpeedButton* focused_;
  TWinControl* focusControl_ = nullptr;
  TSpinDirection direction_ = spVertical;
};

// ---- TKsgSpinEdit -------------------------------------------------------------------------
class TKsgSpinEdit : public TCustomMaskEdit {
  CLASSLIB_CLASS(TKsgSpinEdit, TCustomMaskEdit)
  explicit TKsgSpinEdit(TComponent* owner);
  ~TKsgSpinEdit() override;
  static void Publish(TPublisher<TKsgSpinEdit>& p);

  TKsgSpinType SpinType() const { return spinType_; }
  void SetSpinType(TKsgSpinType v);
  // The values live in the text: each read parses it (failure values: MinValue for both
  // numbers, MinDateValue for a date, 0 for a time; the current date and time for a date
  // text of "0" or nothing).
  int Value();
  void SetValue(int v);
  double FloatValue();
  void SetFloatValue(double v);
  TDateTime DateValue();
  void SetDateValue(TDateTime v);
  TDateTime TimeValue();
  void SetTimeValue(TDateTime v);
  // Equal bounds mean no range.
  int MinValue = 0, MaxValue = 100;
  double MinFloatValue = 0, MaxFloatValue = 100.0;
  TDateTime MinDateValue = 0, MaxDateValue = 0;
  int Increment = 1;
  double IncrementFloat = 0.1;
  int Precision() const { return precision_; }
  void SetPrecision(int v);
  bool EditorEnabled = true;
  TSpinDirection Direction() const { return button_->Direction(); }
  void SetDirection(TSpinDirection v);
  TEditAlign EditAlign() const { return editAlign_; }
  void SetEditAlign(TEditAlign v);
  bool ReturnIsTab = false;
  // The keypad's point types the locale's decimal separator.
  bool ExcelStyleDecimalSeparator = false;
  bool SpinFlat() const { return spinFlat_; }
  void SetSpinFlat(bool v);
  bool SpinTransparent() const { return spinTransparent_; }
  void SetSpinTransparent(bool v);
  void SetXPLook(bool v);
  TKsgSpinButton* Button() const { return button_; }

  int ClampValue(int v) const;
  double ClampFloatValue(double v) const;
  TDateTime ClampDateValue(TDateTime v) const;
  // A step by the type (page: PgUp and PgDn); a read-only edit beeps instead.
  virtual void StepUp(bool page);
  virtual void StepDown(bool page);
  // The typed character's check; a refused one beeps and is dropped.
  virtual bool AcceptsChar(char c);
  void Dispatch(TMessage& message) override;

 protected:
  virtual void UpClick(TObject* sender);
  virtual void DownClick(TObject* sender);
  void Loaded() override;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  void Step(int direction, bool page);
  void StepInteger(int direction);
  void StepDate(int direction);
  void StepTime(int direction);
  void SetTextKeepingCaret(const std::string& text);
  void SetEditRect();
  void WMSize(TMessage& message);
  void WMKeyDown(TMessage& message);
  void CMEnter(TMessage& message);
  void CMExit(TMessage& message);
  int LeastHeight();
  void NudgeWidth();

  TKsgSpinButton* button_;
  TKsgSpinType spinType_ = sptNormal;
  int precision_ = 0;
  TEditAlign editAlign_ = eaLeft;
  bool spinFlat_ = false, spinTransparent_ = false, xpLook_ = false;
  TDateTime lastDate_ = 0, lastTime_ = 0;
  bool usOrder_ = false;
};
