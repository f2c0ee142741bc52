// The platform's spin edit: an edit for a whole number with up and down arrows at its right
// edge. The arrows, the Up and Down keys and typing change the text; Value reads the text
// back as a number within MinValue..MaxValue. The arrows are the system's up-down control,
// a child of the edit that takes no buddy: the edit steps its value itself.
#pragma once

#include "StdCtrls.h"

class TSpinEdit : public TCustomEdit {
  CLASSLIB_CLASS(TSpinEdit, TCustomEdit)
  explicit TSpinEdit(TComponent* owner);
  static void Publish(TPublisher<TSpinEdit>& p);

  // The text as a number: MinValue when it is no number, clamped to the range when the
  // range is not empty (MinValue and MaxValue equal leave every value as it stands).
  int Value() const;
  // Writes the clamped value as the text.
  void SetValue(int v);
  int MinValue() const { return minValue_; }
  void SetMinValue(int v);
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int v);
  int Increment = 1;
  // Off: typing is refused; the arrows and keys still step the value.
  bool EditorEnabled = true;

  // One step up or down, as a click on an arrow or the Up and Down keys make it.
  void UpClick();
  void DownClick();
  // The up-down control, once the window exists.
  HWND ButtonHandle() const { return button_; }
  void Dispatch(TMessage& message) override;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  // Leaving the edit writes back what Value makes of the text.
  void DoExit() override;

 private:
  int Clamped(int v) const;
  bool IsValidChar(char key) const;
  void PlaceButton();
  void WMNotify(TMessage& message);

  int minValue_ = 0, maxValue_ = 0;
  HWND button_ = nullptr;
};
