// The core of the XP-look controls: a custom control that keeps a small draw state (hot,
// pressed, focused) from mouse, keyboard and focus messages and repaints only on the
// changes its class lists as redraw triggers; the look object choosing between two themes,
// optionally from a style manager shared by several controls.
#pragma once

#include <vector>

#include "ZqComponent.h"
#include "ZqExControls.h"

enum TZqXPTheme { WindowsXP, OfficeXP };
CLASSLIB_ENUM(TZqXPTheme, "WindowsXP", "OfficeXP")

enum TZqXPDrawStateFlag { dsHot, dsPressed, dsFocused };
using TZqXPDrawState = TSet<TZqXPDrawStateFlag>;

enum TZqXPRedrawTrigger {
  rtTextChanged,
  rtBorderChanged,
  rtEnabledChanged,
  rtFocusChanged,
  rtMouseDown,
  rtMouseEnter,
  rtMouseLeave,
  rtMouseMove,
  rtMouseUp,
  rtParentColorChanged,
  rtParentFontChanged,
  rtWindowPosChanged,
  rtSizeChanged
};
using TZqXPRedrawTriggers = TSet<TZqXPRedrawTrigger>;

class TZqXPCustomComponent : public TZqComponent {
  CLASSLIB_CLASS(TZqXPCustomComponent, TZqComponent)
  explicit TZqXPCustomComponent(TComponent* owner) : TZqComponent(owner) {}
};

class TZqXPCustomControl : public TZqExCustomControl {
  CLASSLIB_CLASS(TZqXPCustomControl, TZqExCustomControl)
  explicit TZqXPCustomControl(TComponent* owner);

  // While locked, redraw requests are dropped; unlocking redraws once.
  void BeginUpdate() { locked_ = true; }
  void EndUpdate();
  bool Locked() const { return locked_; }
  // Repaints unless locked.
  void Redraw();

  TZqXPDrawState DrawingState() const { return drawState_; }
  // The parent form's active control is an XP-look control (as of the last focus change).
  bool SiblingActive() const { return siblingActive_; }
  TZqXPRedrawTriggers RedrawTriggers;
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int v) { modalResult_ = v; }

  // Published by the controls under the names of the class library's own events.
  TNotifyEvent OnMouseEnter, OnMouseLeave;

  void Click() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Include(TZqXPDrawStateFlag flag) { drawState_.Include(flag); }
  void Exclude(TZqXPDrawStateFlag flag) { drawState_.Exclude(flag); }
  bool Has(TZqXPDrawStateFlag flag) const { return drawState_.Contains(flag); }
  // The setters of the controls' published properties: a new value repaints.
  template <class V>
  void Store(V& field, V value) {
    if (field == value) return;
    field = value;
    Redraw();
  }

  // What the control does after the library has handled each message.
  virtual void HookBorderChanged() { RedrawOn(rtBorderChanged); }
  virtual void HookEnabledChanged() { RedrawOn(rtEnabledChanged); }
  virtual void HookFocusedChanged(TWinControl* focused);
  virtual void HookMouseDown();
  virtual void HookMouseEnter();
  virtual void HookMouseLeave();
  virtual void HookMouseMove();
  virtual void HookMouseUp();
  virtual void HookParentColorChanged() { RedrawOn(rtParentColorChanged); }
  virtual void HookParentFontChanged() { RedrawOn(rtParentFontChanged); }
  virtual void HookTextChanged() { RedrawOn(rtTextChanged); }
  virtual void HookPosChanged() { RedrawOn(rtWindowPosChanged); }
  virtual void HookResized() { RedrawOn(rtSizeChanged); }

  void NotifyTextChange() override;
  bool QueryWantKey(WORD key, TShiftState shift, const std::string& keyText) override;
  void NotifyBoundsChange() override;
  void NotifyFocusChange(TWinControl* control) override;
  void NotifyEnabledChange() override;
  void NotifyParentFontChange() override;
  void NotifyParentColorChange() override;
  void NotifyMouseEnter(TControl* control) override;
  void NotifyMouseLeave(TControl* control) override;

 private:
  void RedrawOn(TZqXPRedrawTrigger trigger);
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void PassMouseToControlUnderCursor();

  bool leftDown_ = false;
  TZqXPDrawState drawState_;
  bool locked_ = false;
  bool siblingActive_ = false;
  int modalResult_ = 0;
};

class TZqXPCustomStyleControl;
struct TZqXPLook;

// The look of one style control.
class TZqXPStyle : public TPersistent {
  CLASSLIB_CLASS(TZqXPStyle, TPersistent)
  explicit TZqXPStyle(TZqXPCustomStyleControl* control = nullptr) : control_(control) {}
  static void Publish(TPublisher<TZqXPStyle>& p);
  void Assign(TPersistent* source) override;

  TZqXPTheme Theme() const { return theme_; }
  void SetTheme(TZqXPTheme v);
  bool UseStyleManager() const { return useStyleManager_; }
  void SetUseStyleManager(bool v);
  // The manager's theme when the control has one and may use it, else the own one.
  TZqXPTheme GetTheme() const;

 private:
  TZqXPCustomStyleControl* control_;
  TZqXPTheme theme_ = WindowsXP;
  bool useStyleManager_ = true;
};

// One theme for every control registered with it.
class TZqXPStyleManager : public TZqXPCustomComponent {
  CLASSLIB_CLASS(TZqXPStyleManager, TZqXPCustomComponent)
  explicit TZqXPStyleManager(TComponent* owner) : TZqXPCustomComponent(owner) {}
  ~TZqXPStyleManager() override;
  static void Publish(TPublisher<TZqXPStyleManager>& p);

  TZqXPTheme Theme() const { return theme_; }
  virtual void SetTheme(TZqXPTheme v);
  void RegisterControls(const std::vector<TZqXPCustomControl*>& controls);
  void UnregisterControls(const std::vector<TZqXPCustomControl*>& controls);
  const std::vector<TZqXPCustomControl*>& Controls() const { return controls_; }
  TNotifyEvent OnThemeChanged;

 private:
  void RedrawControls();
  TZqXPTheme theme_ = WindowsXP;
  std::vector<TZqXPCustomControl*> controls_;
};

class TZqXPCustomStyleControl : public TZqXPCustomControl {
  CLASSLIB_CLASS(TZqXPCustomStyleControl, TZqXPCustomControl)
  explicit TZqXPCustomStyleControl(TComponent* owner);
  ~TZqXPCustomStyleControl() override;

  TZqXPStyle* Style() const { return style_.get(); }
  void SetStyle(TZqXPStyle* style) { style_->Assign(style); }
  TZqXPStyleManager* StyleManager() const { return styleManager_; }
  virtual void SetStyleManager(TZqXPStyleManager* manager);
  // The colours of the theme the style chooses.
  const TZqXPLook& Look() const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::unique_ptr<TZqXPStyle> style_;
  TZqXPStyleManager* styleManager_ = nullptr;
};

// The drag-and-drop and sizing properties and events the XP-look controls publish.
template <class T>
void PublishDragAndSize(TPublisher<T>& p) {
  p.Property("DragCursor", &T::DragCursor, &T::SetDragCursor).Default(crDrag);
  p.Property("DragKind", &T::DragKind, &T::SetDragKind).Default(dkDrag);
  p.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);
  p.Event("OnStartDrag", &T::OnStartDrag);
  p.Event("OnDragOver", &T::OnDragOver);
  p.Event("OnDragDrop", &T::OnDragDrop);
  p.Event("OnEndDrag", &T::OnEndDrag);
  p.Event("OnCanResize", &T::OnCanResize);
  p.Event("OnConstrainedResize", &T::OnConstrainedResize);
}
