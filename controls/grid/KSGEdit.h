// Edits with a small push button at their right edge: the painted button face
// (TKsqSpeedButton), the window that holds it and clicks on its release (TKsgEditButton),
// the edit with the button (TKsgEditBtn, F4 presses it too) and the edit that also shows a
// unit of measure picked from a pop-up menu (TKsgUnitEditBtn). The grid's edit-button cell
// editors derive from the edits; the Unicode edit with a button embeds the same button.
#pragma once

#include <memory>
#include <string>

#include "Buttons.h"
#include "KsqObj.h"
#include "StdCtrls.h"

// ---- What the edits with a button share ---------------------------------------------------
namespace edit_button {
// The heights (tmHeight) of the font and of the system font, on the screen.
void FontHeights(TFont* font, int& fontHeight, int& systemHeight);
// The least height that shows the font: its height plus a quarter of the smaller of it and
// the system font's.
int MinHeight(TFont* font);
// A control lower than least is raised to it (true: it was, and the resize ends there).
bool RaiseToLeastHeight(TControl* control, int least);
// The button at the edit's right edge: under new-style controls with Ctl3D it spans the
// client height from the top (d = 5 with a border, 1 without), else it sits one pixel down.
void PlaceButton(TWinControl* edit, bool bordered, TControl* button);
// Typing (WM_CHAR) needs the editor enabled; pasting and cutting also a writable edit.
bool InputPasses(UINT msg, bool editorEnabled, bool readOnly);
// After a press on a button window: its focus control takes the focus (a tab stop that can
// and has not yet), else the button window itself when it is a tab stop.
void FocusAfterPress(TWinControl* buttonWindow, TWinControl* focusControl);
// The formatting rectangle of a multi-line edit, set without redrawing.
void SetTextRect(HWND edit, const RECT& r);
}  // namespace edit_button

// ---- TKsqSpeedButton ----------------------------------------------------------------------
class TKsqSpeedButton : public TSpeedButton {
  CLASSLIB_CLASS(TKsqSpeedButton, TSpeedButton)
  explicit TKsqSpeedButton(TComponent* owner) : TSpeedButton(owner) {}
  static void Publish(TPublisher<TKsqSpeedButton>& p);
  bool IsWinXP() const { return isWinXP_; }
  void SetIsWinXP(bool v);
  bool Hot() const { return hot_; }
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  bool isWinXP_ = false, hot_ = false;
};

// ---- TKsgEditButton -----------------------------------------------------------------------
class TKsgEditButton : public TWinControl {
  CLASSLIB_CLASS(TKsgEditButton, TWinControl)
  explicit TKsgEditButton(TComponent* owner);
  static void Publish(TPublisher<TKsgEditButton>& p);
  TKsqSpeedButton* Button() const { return button_; }
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* v);
  bool Flat() const { return button_->Flat(); }
  void SetFlat(bool v) { button_->SetFlat(v); }
  TBitmap* Glyph() const { return button_->Glyph(); }
  void SetGlyph(TBitmap* v) { button_->SetGlyph(v); }
  int NumGlyphs() const { return button_->NumGlyphs(); }
  void SetNumGlyphs(int v) { button_->SetNumGlyphs(v); }
  std::string ButtonCaption() const { return button_->Caption(); }
  void SetButtonCaption(const std::string& v) { button_->SetCaption(v); }
  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& message) override;
  // Fired when the left button comes up after a press on the button.
  TNotifyEvent OnClick;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void FitButton();
  void ButtonReleased(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  TKsqSpeedButton* button_;
  TWinControl* focusControl_ = nullptr;
};

// ---- TKsgEditBtn --------------------------------------------------------------------------
class TKsgEditBtn : public TCustomEdit {
  CLASSLIB_CLASS(TKsgEditBtn, TCustomEdit)
  explicit TKsgEditBtn(TComponent* owner);
  ~TKsgEditBtn() override;
  static void Publish(TPublisher<TKsgEditBtn>& p);
  TKsgEditButton* Button() const { return button_; }
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool v) { editorEnabled_ = v; }
  bool RightAlign() const { return rightAlign_; }
  void SetRightAlign(bool v);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int v);
  std::string ButtonCaption() const { return button_->ButtonCaption(); }
  void SetButtonCaption(const std::string& v) { button_->SetButtonCaption(v); }
  TBitmap* Glyph() const { return button_->Glyph(); }
  void SetGlyph(TBitmap* v) { button_->SetGlyph(v); }
  bool IsWinXP() const { return isWinXP_; }
  void SetIsWinXP(bool v);
  // The button's click, and F4: raises OnClickBtn with the sender it was given.
  virtual void ClickButton(TObject* sender);
  void Dispatch(TMessage& message) override;
  TNotifyEvent OnClickBtn;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  // The text's formatting rectangle, left of the button and of the unit.
  void SetEditRect();
  void WMSize(TMessage& message);
  // The width reserved left of the button for a unit text.
  int unitSize_ = 0;

 private:
  TKsgEditButton* button_;
  bool editorEnabled_ = true, rightAlign_ = false, isWinXP_ = false;
  int buttonWidth_ = 0;
};

// ---- TKsgUnitEditBtn ----------------------------------------------------------------------
class TKsgUnitEditBtn : public TKsgEditBtn {
  CLASSLIB_CLASS(TKsgUnitEditBtn, TKsgEditBtn)
  explicit TKsgUnitEditBtn(TComponent* owner);
  ~TKsgUnitEditBtn() override;
  static void Publish(TPublisher<TKsgUnitEditBtn>& p);
  TStrings* Units() const { return units_.get(); }
  void SetUnits(TStrings* v);
  const std::string& UnitID() const { return unitID_; }
  void SetUnitID(const std::string& v);
  int UnitSpace() const { return unitSize_; }
  void SetUnitSpace(int v);
  // Opens the unit menu under the button; a chosen item becomes UnitID.
  void ClickButton(TObject* sender) override;
  void Dispatch(TMessage& message) override;

 private:
  void PaintUnit(HDC given);
  void WMCommand(TMessage& message);
  std::unique_ptr<TStringList> units_;
  std::string unitID_;
};
