// The office status bar: a windowed control aligned to the bottom of its form that lays out
// and paints its panels itself, coloured from a styler with two-half gradients: mini-HTML,
// plain, ellipsis, image, animation, key-state, time, date and progress panels, and a size
// grip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "ImgList.h"
#include "KsqGDIP.h"
#include "KsqShell.h"
#include "KsqStatusBarStyler.h"
#include "KsqStatusPanels.h"
#include "MiniHtml.h"
#include "PictureContainer.h"

class TKsqOfficeStatusBar;
class TClock;

// The hidden control a status bar hands to the hint machinery: it publishes the hovered
// panel's OfficeHint, so the office hint shows it.
class TDummyHintControl : public TControl {
  CLASSLIB_CLASS(TDummyHintControl, TControl)
  explicit TDummyHintControl(TComponent* owner);
  static void Publish(TPublisher<TDummyHintControl>& p);
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }

 private:
  std::unique_ptr<TKsqHintInfo> officeHint_;
};

CLASSLIB_EVENT(TPanelClick, void(TObject* Sender, int PanelIndex));
CLASSLIB_EVENT(TDrawPanelEvent, void(TKsqOfficeStatusBar* StatusBar, TKsqOfficeStatusPanel* Panel, const TRect& Rect));

// The caption text colour of a ribbon-style pager's toolbar styler; filled in by the toolbar
// library (false: the control has none to give).
using TPagerCaptionColor = bool (*)(TControl* pager, TColor& color);
void SetPagerCaptionColorSource(TPagerCaptionColor source);

class TKsqOfficeStatusBar : public TCustomControl, public IStatusPanelHost {
  CLASSLIB_CLASS(TKsqOfficeStatusBar, TCustomControl)
  explicit TKsqOfficeStatusBar(TComponent* owner);
  ~TKsqOfficeStatusBar() override;
  static void Publish(TPublisher<TKsqOfficeStatusBar>& p);

  TKsqOfficeStatusPanels* Panels() const { return panels_.get(); }
  void SetPanels(TKsqOfficeStatusPanels* v) { panels_->Assign(v); }
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool v);
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& v);
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool v);
  int StretchPanel() const { return stretchPanel_; }
  // -1 up to the panel count - 1; anything else is ignored.
  void SetStretchPanel(int v);
  TCustomKsqOfficeStatusBarStyler* Styler() const { return styler_; }
  void SetStyler(TCustomKsqOfficeStatusBarStyler* v);
  // The linked styler, or the bar's own.
  TCustomKsqOfficeStatusBarStyler* StylerInEffect() const;
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v) { StoreLinked(images_, v); }
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* v) { StoreLinked(disabledImages_, v); }
  TPictureContainer* PictureContainer() const { return pictureContainer_; }
  void SetPictureContainer(TPictureContainer* v) { StoreLinked(pictureContainer_, v); }
  TColor URLColor() const { return urlColor_; }
  void SetURLColor(TColor v) { urlColor_ = v; }
  bool AnchorHint() const { return anchorHint_; }
  void SetAnchorHint(bool v) { anchorHint_ = v; }
  bool AutoHint() const { return autoHint_; }
  void SetAutoHint(bool v) { autoHint_ = v; }
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool v);
  // The system's or the parent's font is taken again when read, not stored.
  bool StoredFont() const { return !useSystemFont_ && !ParentFont(); }
  TAntiAlias AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(TAntiAlias v);
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // The panel's rectangle for hit tests and invalidation; (-1, -1, -1, -1) out of range.
  TRect GetPanelRect(int index);
  int IndexOfPanel(TKsqOfficeStatusPanel* panel) const;
  // Invalidates the panel's rectangle, or the whole bar for an index out of range.
  void RepaintPanel(int index);
  // The parent is a form with a sizeable border, or holds a ribbon-style pager.
  virtual bool SizeGripAllowed();
  // SizeGrip, allowed, and the form not maximized.
  bool SizeGripShown();
  // Sizes the auto-sized panels to their texts.
  void AutoSizePanels() override;
  // The blink phase of blinking markup: the second half of each second.
  bool BlinkPhase() const { return tick_ > 5; }
  int Tick() const { return tick_; }
  int HotPanel() const { return hotPanel_; }
  int PressedPanel() const { return pressedPanel_; }

  // The timer's work: blinking, time and date, lock-key and animation panels.
  virtual void UpdateTimedPanels();
  // OnHint when assigned: true after calling it.
  virtual bool DoHint();
  // The first panel whose rectangle holds x, both edges included; -1 past them.
  int PanelAt(int x);
  // The anchor under a client point, or empty.
  std::string AnchorAt(int x, int y);
  // Reverses the panels, each whole, keeping the first and last widths at the ends: a form
  // flipped for a right-to-left layout shows its first panel at the bar's right.
  void FlipChildren(bool allLevels) override;
  TDummyHintControl* HintControl() const { return hintControl_; }
  // Where time and date panels read the time (the system's clock unless a test sets one).
  void SetClock(TClock* clock);

  TDrawPanelEvent OnDrawPanel;
  TPanelClick OnPanelClick, OnPanelRightClick, OnPanelDblClick;
  TAnchorClick OnAnchorClick, OnAnchorEnter, OnAnchorExit;
  TNotifyEvent OnHint;

  // IStatusPanelHost
  void PanelsUpdated(int index) override;
  void PanelsNotified() override { Invalidate(); }
  void InvalidatePanelArea(int index) override;
  TBiDiMode PanelsBiDiMode() const override { return BiDiMode(); }

 protected:
  void Paint() override;
  virtual void DrawPanel(TKsqOfficeStatusPanel* panel, const TRect& r);
  void Dispatch(TMessage& message) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

  int tick_ = 0;
  int hotPanel_ = -1, pressedPanel_ = -1;

 private:
  template <class T>
  void StoreLinked(T*& field, T* v) {
    if (field) field->RemoveFreeNotification(this);
    field = v;
    if (v) v->FreeNotification(this);
    Invalidate();
  }
  TRect SimpleTextRect() const;
  void PaintSimplePanel(TCanvas* canvas);
  void PaintPanels();
  std::vector<TRect> PaintedPanelRects() const;
  TRect PanelFace(TRect r) const;
  TRect PanelContent(int index, const TRect& face);
  void PaintFrame(TCanvas* canvas);
  void PaintCaptionFormCorners(TCanvas* canvas);
  bool IsLastPanel(int index) const { return index == panels_->Count() - 1; }
  int WidthOfOthers(int index) const;
  TMiniHtmlParams HtmlParams(TCanvas* canvas, const std::string& text, const TRect& r) const;
  void DrawPanelBackground(TCanvas* canvas, TKsqOfficeStatusPanel* panel, int index, const TRect& r);
  void DrawPanelContent(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& passed, TRect r);
  TAlignment PanelAlignment(TKsqOfficeStatusPanel* panel) const;
  void DrawHtmlPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& r);
  TMiniHtmlParams PlacedHtml(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r) const;
  void DrawProgressPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& r);
  int DrawPanelImage(TCanvas* canvas, TCustomImageList* images, int index, int x, const TRect& r, bool enabled);
  void DrawImagePanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r, TAlignment alignment);
  void DrawAnimationPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, TRect r);
  void DrawTextInPanel(TCanvas* canvas, TKsqOfficeStatusPanel* panel, const TRect& r, TAlignment alignment, UINT flags,
                       bool ellipsis);
  int MeasuredPanelWidth(TCanvas* canvas, TKsqOfficeStatusPanel* panel);
  void Track(int& tracked, int index, bool take);
  void WMTimer();
  void WMNCHitTest(TMessage& message);
  void CMHintShow(TMessage& message);
  bool CMActionExecute(TMessage& message);
  void UseHintFont();

  std::unique_ptr<TKsqOfficeStatusPanels> panels_;
  TCustomKsqOfficeStatusBarStyler* internalStyler_;  // owned as a sub-component
  TCustomKsqOfficeStatusBarStyler* styler_ = nullptr;
  bool simplePanel_ = false, sizeGrip_ = true;
  std::string simpleText_;
  int stretchPanel_ = -1;
  TCustomImageList *images_ = nullptr, *disabledImages_ = nullptr;
  TPictureContainer* pictureContainer_ = nullptr;
  TColor urlColor_;
  bool anchorHint_ = false, autoHint_ = false, useSystemFont_ = true;
  TAntiAlias antiAlias_ = aaClearType;
  int lastHinted_ = -1;
  std::string lastAnchor_;
  TDummyHintControl* hintControl_;  // owned as a component
  TClock* clock_;
};
