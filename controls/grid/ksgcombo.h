// The flat combo box: the system combo box with its 3-D border replaced by a frame in the
// parent's colour, a sunken border only while the mouse is over it or it has the focus
// (FocusBorder), and a narrower drop-down button drawn flat, etched or by the theme. The
// frames are drawn by painters that take a device context: the window's on WM_NCPAINT, a
// given one when the control is painted into it. The flat look's settings and hot state
// (TFlatComboLook) also serve the Unicode flat combo.
#pragma once

#include <functional>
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
// The control border: the sunken edge and a face-coloured frame when hot-and-framed, else
// the parent-colour frame (and a second one unless SingleFrame); then, with inner, a frame
// in the control's colour inside them.
void PaintFlatComboBorder(HDC dc, const TFlatComboFrame& frame, bool inner = false);
// The raised or etched frame round the button face; the face itself is kept out of the clip.
void PaintFlatComboButtonFrame(HDC dc, const TFlatComboFrame& frame);
// The drop-down button in the client area: the theme's part when xp, else the flat scroll
// arrow; pressed while a mouse button is held.
void PaintFlatComboButton(HDC dc, HWND window, const TFlatComboFrame& frame, bool xp, bool pressed);
// The theme's drop-down part, or the system's flat combo arrow, into r.
void PaintComboDropButton(HDC dc, HWND window, const RECT& r, bool xp, bool pressed);
// A mouse button is held anywhere on the screen.
bool MouseButtonHeld();

// ---- TFlatComboLook -----------------------------------------------------------------------
// A flat combo's settings and state: button width, flat, etched, focus border, auto focus,
// drop width, the XP look, the mouse over it, and its colours kept while it is disabled.
class TFlatComboLook {
 public:
  explicit TFlatComboLook(TCustomComboBox* combo);
  int ButtonWidth() const { return buttonWidth_; }
  // 14 to 32; other values are ignored. True when taken.
  bool SetButtonWidth(int v);
  bool Flat() const { return flat_; }
  // A change turns Ctl3D the other way; true when it changed.
  bool SetFlat(bool v);
  bool Etched() const { return etched_; }
  bool SetEtched(bool v);
  int DropWidth() const { return dropWidth_; }
  void SetDropWidth(int v);
  bool FocusBorder = false;
  bool AutoFocus = false;
  bool IsWinXP = false;
  bool MouseIn() const { return mouseIn_; }
  // The mouse came or went; true when the borders want drawing again.
  bool MouseEntered();
  bool MouseLeft();
  // The mouse is over the combo or it is the screen's active control (design mode aside).
  bool HotOrActive() const;
  // Before an enabled change of a flat combo: disabled, it takes the parent's colour.
  void EnabledChanging();
  TFlatComboFrame Frame() const;

  // How a flat combo paints and keeps its frame: inherited is its base's dispatch, button
  // paints its drop-down button into the client area, borders its frames (on the window's
  // context for null).
  using TPaintOn = std::function<void(HDC dc)>;
  // WM_PAINT: the client filled and the button drawn, the system's painting over them with
  // the button kept out, then the borders.
  void Paint(TMessage& message, const TWndMethod& inherited, const TPaintOn& button, const TPaintOn& borders);
  // The messages that change the frame (non-client painting, focus, enabled, the mouse,
  // the list opening and closing) or, with the focus, the selection; false for the others.
  bool Handle(TMessage& message, const TWndMethod& inherited, const TPaintOn& borders);

 private:
  // The edit's selection: all of it with the focus, none without.
  void SelectWithFocus(bool focused);
  TCustomComboBox* combo_;
  int buttonWidth_;
  bool flat_ = true, etched_ = false, mouseIn_ = false;
  int dropWidth_ = 0;
  TColor savedColor_;
  bool savedParentColor_;
};

// ---- TKSGCustomCombo ----------------------------------------------------------------------
class TKSGCustomCombo : public TCustomComboBox {
  CLASSLIB_CLASS(TKSGCustomCombo, TCustomComboBox)
  explicit TKSGCustomCombo(TComponent* owner);

  int ButtonWidth() const { return look_.ButtonWidth(); }
  void SetButtonWidth(int v);
  bool Flat() const { return look_.Flat(); }
  void SetFlat(bool v);
  bool Etched() const { return look_.Etched(); }
  void SetEtched(bool v);
  bool FocusBorder() const { return look_.FocusBorder; }
  void SetFocusBorder(bool v) { look_.FocusBorder = v; }
  bool AutoFocus() const { return look_.AutoFocus; }
  void SetAutoFocus(bool v) { look_.AutoFocus = v; }
  int DropWidth() const { return look_.DropWidth(); }
  void SetDropWidth(int v) { look_.SetDropWidth(v); }
  std::string Version() const;
  void SetVersion(const std::string&) {}
  virtual uint32_t GetVersionNumber() const { return 0x01020001; }
  // Draws the button through the theme; set by the grid from its look.
  bool IsWinXP() const { return look_.IsWinXP; }
  void SetIsWinXP(bool v) { look_.IsWinXP = v; }
  // The frame as the control stands now.
  TFlatComboFrame Frame() const { return look_.Frame(); }
  // The borders on the window's device context (or the given one).
  void RedrawBorders(HDC dc = nullptr);
  void Dispatch(TMessage& message) override;

 private:
  TFlatComboLook look_;
};

class TKSGComboBox : public TKSGCustomCombo {
  CLASSLIB_CLASS(TKSGComboBox, TKSGCustomCombo)
  explicit TKSGComboBox(TComponent* owner) : TKSGCustomCombo(owner) {}
  static void Publish(TPublisher<TKSGComboBox>& p);
};
