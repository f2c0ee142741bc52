// The flat combo box: the system combo box with its 3-D border replaced by a frame in the
// parent's colour, a sunken border only while the mouse is over it or it has the focus
// (FocusBorder), and a narrower drop-down button drawn flat, etched or by the theme. The
// frames are drawn by painters that take a device context: the window's on WM_NCPAINT, a
// given one when the control is painted into it.
#pragma once

#include <string>

#include "StdCtrls.h"

// ---- Frame painters -----------------------------------------------------------------------
// What the flat combo's frames are drawn from.
struct TFlatComboFrame {
  TRect Window;  // the window rectangle moved to (0, 0)
  int ClientWidth, ClientHeight, ButtonWidth;
  bool HotFramed;      // the sunken border: FocusBorder, and hot or the active control
  TColor ParentColor;  // the parent's brush colour
  TColor Color;        // the control's own colour
  bool Etched;         // an etched button frame instead of a raised one
  bool SingleFrame;    // a one-pixel parent-colour frame (XP look under common controls 6)
};
// The control border (the sunken edge when hot-and-framed, else the parent-colour frame).
void PaintFlatComboBorder(HDC dc, const TFlatComboFrame& frame);
// The raised or etched frame round the button face; the face itself is kept out of the clip.
void PaintFlatComboButtonFrame(HDC dc, const TFlatComboFrame& frame);
// The drop-down button in the client area: the theme's part when xp, else the flat scroll
// arrow; pressed while a mouse button is held.
void PaintFlatComboButton(HDC dc, HWND window, const TFlatComboFrame& frame, bool xp, bool pressed);
// The theme's drop-down part, or the system's flat combo arrow, into r.
void PaintComboDropButton(HDC dc, HWND window, const RECT& r, bool xp, bool pressed);
// A mouse button is held anywhere on the screen.
bool MouseButtonHeld();

// ---- TKSGCustomCombo ----------------------------------------------------------------------
class TKSGCustomCombo : public TCustomComboBox {
  CLASSLIB_CLASS(TKSGCustomCombo, TCustomComboBox)
  explicit TKSGCustomCombo(TComponent* owner);

  int ButtonWidth() const { return buttonWidth_; }
  // 14 to 32; other values are ignored.
  void SetButtonWidth(int v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  bool Etched() const { return etched_; }
  void SetEtched(bool v);
  bool FocusBorder() const { return focusBorder_; }
  void SetFocusBorder(bool v) { focusBorder_ = v; }
  bool AutoFocus() const { return autoFocus_; }
  void SetAutoFocus(bool v) { autoFocus_ = v; }
  int DropWidth() const { return dropWidth_; }
  void SetDropWidth(int v);
  std::string Version() const;
  void SetVersion(const std::string&) {}
  virtual uint32_t GetVersionNumber() const { return 0x01020001; }
  // Draws the button through the theme; set by the grid from its look.
  bool IsWinXP = false;
  // The frame as the control stands now.
  TFlatComboFrame Frame();
  // The borders on the window's device context (or the given one).
  void RedrawBorders(HDC dc = nullptr);
  void Dispatch(TMessage& message) override;

 private:
  bool HotFramed();
  void WMPaint(TMessage& message);
  void CMEnabledChanged(TMessage& message);
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);
  void CNCommand(TMessage& message);
  int buttonWidth_;
  bool flat_ = true, etched_ = false, focusBorder_ = false, autoFocus_ = false;
  int dropWidth_ = 0;
  bool mouseIn_ = false;
  TColor savedColor_;
  bool savedParentColor_;
};

class TKSGComboBox : public TKSGCustomCombo {
  CLASSLIB_CLASS(TKSGComboBox, TKSGCustomCombo)
  explicit TKSGComboBox(TComponent* owner) : TKSGCustomCombo(owner) {}
  static void Publish(TPublisher<TKSGComboBox>& p);
};
