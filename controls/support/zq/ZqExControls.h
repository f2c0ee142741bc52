// The component library's control bases, a graphic and a custom control, that turn the
// component messages into one overridable operation each. Every operation's default hands its message
// to the class library's own handling (PerformInherited), so a descendant that overrides one
// and calls the inherited operation keeps the usual behaviour. On top the base keeps a
// mouse-over flag and a hint colour that may defer to the parent; the custom control adds
// focus, size, dialog-code and background hooks and an optional flat frame highlight.
#pragma once

#include <windows.h>

#include <string>

#include "Controls.h"
#include "ZqComponent.h"

// The dialog code of a window (WM_GETDLGCODE) as flags; dcNative stands for "keep the
// window's own answer" and has no bit.
enum TDialogCodeFlag { dcWantAllKeys, dcWantArrows, dcWantChars, dcButton, dcHasSetSel, dcWantTab, dcNative };
using TDialogCodeFlags = TSet<TDialogCodeFlag>;

TDialogCodeFlags DialogCodesFromDLGC(UINT dlgc);
UINT DialogCodesToDLGC(TDialogCodeFlags codes);
// The key-data bits of Alt, Ctrl and Shift as the dialog-character message carries them.
LPARAM ShiftStateToKeyFlags(TShiftState shift);

// Puts the control's hint colour into info: clNone is the application's, clDefault asks
// the parent (with a copy of info) and takes the parent's answer.
void ResolveHintColor(THintInfo& info, TControl* control, TColor color);
// Whether a message of a control belongs to the form designer: never, as a running program
// has no designer (keyboard and mouse messages never would).
bool IsDesignerMessage(TControl* control, const TMessage& message);
// The flat two-pixel frame, drawn on the control's window context.
void PaintDotNetFrame(TWinControl* control, TColor color, bool mouseInside);

// Marker of the library's extended controls.
class IExtendedControl {
 public:
  static constexpr TGUID IID{0x07585181, 0x1E25, 0x44D7, {0xBA, 0xAD, 0x82, 0x7B, 0x4B, 0xDB, 0xBB, 0xD9}};
  virtual ~IExtendedControl() = default;
};

// Asked of an extended control: answers 1 when its class implements kZqQueriedInterface.
inline constexpr UINT CM_ZQQUERYINTERFACE = CM_BASE + 2000;
inline constexpr TGUID kZqQueriedInterface{
    0x0419F105, 0x0FC4, 0x4EFC, {0xBA, 0x06, 0xF9, 0x93, 0x8B, 0xDB, 0xBB, 0x31}};

// What both bases share: the operations of the messages every control hears.
template <class Base>
class TZqExControl : public Base, public IExtendedControl {
 public:
  explicit TZqExControl(TComponent* owner) : Base(owner) {}
  void WndProc(TMessage& message) override;

  TZQXKAboutInfo AboutZQXK() const { return {}; }
  void SetAboutZQXK(const TZQXKAboutInfo&) {}
  TColor HintColor = clDefault;
  // The class of window the control's hints show in (a THintWindow descendant), or null for
  // the application's.
  TClass CustomHintWindowClass = nullptr;
  bool MouseInside() const { return mouseInside_; }
  // Not published here; descendants publish events of their own under these names.
  TNotifyEvent OnMouseEnter, OnMouseLeave;
  TNotifyEvent OnParentColorUpdate;

 protected:
  // The class library's handling of a message, past the operations below.
  void PerformInherited(TMessage& message) { Base::WndProc(message); }
  void PerformPlain(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // Runs the operation of a message; false for messages left to the library.
  virtual bool DispatchOperation(TMessage& m);

  virtual void NotifyTextChange();
  // Dialog character: true when the control takes the key.
  virtual bool QueryWantKey(WORD key, TShiftState shift, const std::string& keyText);
  virtual bool QueryHitTest(int x, int y);
  virtual void NotifyFocusChange(TWinControl* control);
  virtual void NotifyVisibleChange();
  virtual void NotifyEnabledChange();
  virtual void NotifyColorChange();
  virtual void NotifyFontChange();
  virtual void NotifyParentFontChange();
  virtual void NotifyParentColorChange();
  virtual void NotifyParentShowHintChange();
  virtual bool PrepareHint(THintInfo& info);
  virtual void NotifyMouseEnter(TControl* control);
  virtual void NotifyMouseLeave(TControl* control);

 private:
  bool mouseInside_ = false;
};

extern template class TZqExControl<TGraphicControl>;
extern template class TZqExControl<TCustomControl>;

class TZqExGraphicControl : public TZqExControl<TGraphicControl> {
  CLASSLIB_CLASS(TZqExGraphicControl, TGraphicControl)
  explicit TZqExGraphicControl(TComponent* owner) : TZqExControl(owner) {}
  static void Publish(TPublisher<TZqExGraphicControl>& p);
};

class TZqExCustomControl : public TZqExControl<TCustomControl> {
  CLASSLIB_CLASS(TZqExCustomControl, TCustomControl)
  explicit TZqExCustomControl(TComponent* owner) : TZqExControl(owner) {}
  static void Publish(TPublisher<TZqExCustomControl>& p);
  void WndProc(TMessage& message) override;

  bool DotNetHighlighting() const { return dotNetHighlighting_; }
  void SetDotNetHighlighting(bool v) { dotNetHighlighting_ = v; }

 protected:
  bool DispatchOperation(TMessage& m) override;

  virtual void NotifyBoundsChange() {}
  virtual void AdjustDialogCodes(TDialogCodeFlags&) {}
  virtual void NotifyFocusGained(HWND previous);
  virtual void NotifyFocusLost(HWND next);
  virtual bool EraseBackgroundTo(TCanvas* canvas, LPARAM lParam);
  virtual void NotifyCursorChange();
  virtual void NotifyShowingChange();
  virtual void NotifyShowHintChange();
  virtual void NotifyControlListChanging(TControl* control, bool inserting);
  virtual void NotifyControlListChange(TControl* control, bool inserting);

 private:
  void EraseBackground(TMessage& m);
  void GetDialogCode(TMessage& m);
  void UpdateDotNetFrame(UINT msg);

  bool dotNetHighlighting_ = false;
};
