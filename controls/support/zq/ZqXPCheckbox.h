// The XP-look check box, in the Windows XP or Office XP theme, with an optional third
// (grayed) state and bound lines around the control. Its two glyphs are bitmap resources
// of the program ("ZqXPCheckboxCHECKBOX", "ZqXPCheckboxCHECKBOXGRAY"): a program that
// shows the box compiles zq/ZqXPCheckbox.rc into its resources.
#pragma once

#include <memory>

#include "StdCtrls.h"
#include "ZqXPCore.h"
#include "ZqXPDrawing.h"

class TZqXPCustomCheckControl : public TZqXPCustomStyleControl {
  CLASSLIB_CLASS(TZqXPCustomCheckControl, TZqXPCustomStyleControl)
  explicit TZqXPCustomCheckControl(TComponent* owner);
  ~TZqXPCustomCheckControl() override;

  bool Checked() const { return checked_; }
  virtual void SetChecked(bool v);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState v);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool v);
  TZqXPBoundLines BoundLines() const { return boundLines_; }
  virtual void SetBoundLines(TZqXPBoundLines v);
  uint8_t Spacing() const { return spacing_; }
  virtual void SetSpacing(uint8_t v);
  int CheckSize() const { return checkSize_; }

  void Click() override;

 protected:
  virtual void DrawCheckSymbol(const TRect& r) = 0;
  void Paint() override;
  void KeyPress(char& key) override;
  void HookResized() override;

  TBitmap* Face() const { return face_.get(); }
  TBitmap* PressedFace() const { return pressedFace_.get(); }
  TBitmap* HotFrame() const { return hotFrame_.get(); }

 private:
  bool checked_ = false, allowGrayed_ = false;
  TCheckBoxState state_ = cbUnchecked;
  TZqXPBoundLines boundLines_;
  uint8_t spacing_ = 3;
  int checkSize_ = 13;
  std::unique_ptr<TBitmap> face_, pressedFace_, hotFrame_;
};

class TZqXPCheckbox : public TZqXPCustomCheckControl {
  CLASSLIB_CLASS(TZqXPCheckbox, TZqXPCustomCheckControl)
  explicit TZqXPCheckbox(TComponent* owner) : TZqXPCustomCheckControl(owner) {}
  static void Publish(TPublisher<TZqXPCheckbox>& p);

 protected:
  void DrawCheckSymbol(const TRect& r) override;
};
