// The quick-access toolbar: a small bar of buttons in the pager's caption band (a rounded
// bar) or, full size, as a strip below the pager. Controls that do not fit leave the bar in
// bar order for an overflow list, reached through the more button, which then takes the
// customize button's place at the right end.
#pragma once

#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "KsqPageScrollButton.h"

class TKsqToolBarPager;
class TCustomKsqToolBarStyler;
class TOptionSelectorWindow;
class TControlSelectorPanel;

class TKsqCustomQuickAccessToolBar : public TCustomControl {
  CLASSLIB_CLASS(TKsqCustomQuickAccessToolBar, TCustomControl)
  explicit TKsqCustomQuickAccessToolBar(TComponent* owner);
  ~TKsqCustomQuickAccessToolBar() override;

  // ---- Properties
  bool FullSize() const { return fullSize_; }
  void SetFullSize(bool v);
  bool ShowCustomizeOption() const { return showCustomizeOption_; }
  void SetShowCustomizeOption(bool v);
  std::string CustomizeHint() const { return customizeHint_; }
  void SetCustomizeHint(const std::string& v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* v);
  TPopupMenu* DropDownPopupMenu() const { return dropDownPopupMenu_; }
  void SetDropDownPopupMenu(TPopupMenu* v) { dropDownPopupMenu_ = v; }
  bool Glass() const { return glass_; }
  TNotifyEvent OnCustomizeClick;

  // ---- Layout
  TRect GetBarArea();
  TRect GetControlArea();
  int LeftMargin() const;
  int RightMargin() const { return fullSize_ ? 4 : 12; }
  static constexpr int ButtonWidth() { return 14; }
  static constexpr int ButtonGap() { return 2; }
  static constexpr int LeastWidth() { return 60; }
  void RebuildControlList();
  void UpdateBarSize();
  int PreferredWidth();
  void PlaceControls(bool resize);
  void UpdateOverflow();
  // The four steps every change of controls or size runs.
  void Relayout();
  void BeginUpdate();
  void EndUpdate();
  const std::vector<TControl*>& ControlList() const { return controlList_; }
  const std::vector<TControl*>& OverflowList() const { return overflowList_; }

  // ---- The right-end buttons
  TKsqVistaButton* MoreButton() const { return moreButton_; }
  TKsqVistaButton* CustomizeButton() const { return customizeButton_; }
  bool MoreButtonVisible() const { return moreButton_ && moreButton_->Visible(); }
  void SetMoreButtonVisible(bool v);
  // The option pop-up of the overflow entries (and the customize button while anything
  // overflows), made on first use; the entries move into its panel until there is room.
  TOptionSelectorWindow* OverflowWindow() const { return popupWindow_; }
  TControlSelectorPanel* OverflowPanel() const { return popupPanel_; }
  void PrepareOverflowPopup();
  // Below the bar's right end, kept on the work area (or at the given screen point); nothing
  // shows when the panel has nothing to offer.
  void ShowOverflowPopup(int x, int y, bool atPosition);
  void HideOverflowPopup();

  // ---- Key tips of the bar's glow buttons, driven by the pager
  void ShowQATShortCutHints();
  void HideQATShortCutHints();
  // The typed text against the tips: a full match presses its button (true); remaining
  // grows by the tips that still start with the text.
  bool HandleQATShortCutKey(const std::string& text, int& remaining);

  // ---- The pager's styler
  TKsqToolBarPager* Pager() const;
  TCustomKsqToolBarStyler* CurrentStyler() const;
  void StyleChanged(int kind);
  void UpdateAppearance();

  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;
  void AlignControls(TControl* control, RECT& rect) override;
  void Paint() override;

 private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool InOverflow(TControl* control) const;
  bool IsOwnPart(TControl* control) const;
  TRect ButtonRect() const { return TRect(Width() - ButtonWidth(), 1, Width(), Height()); }
  void PlaceRightButton(TKsqVistaButton* button, const TRect& area, int x);
  void TakeBackOverflow(const TRect& area);
  void MoveOverflowingControls(size_t first);
  void AdjustToolControlSizes();
  void CustomizeClick(TObject*);
  void MoreButtonDown(TObject*, TMouseButton, TShiftState, int, int);
  void StyleOverflowPanel(TCustomKsqToolBarStyler* styler);
  POINT OverflowPopupPlace();
  TKsqVistaButton* MakeRightButton(uint8_t variant, uint8_t glyph);
  void CMControlChange(TMessage& m);
  void CMVisibleChanged(TMessage& m);
  // Its place or visibility changed: the pager repaints around it, and once after the bar
  // was shown its glow buttons paint again.
  void AlignRequested();
  void PaintFullSize();
  void PaintCaptionBar();
  void PaintGlassBar();
  void PaintParentBackground(TBitmap* back);

  // ---- Fields
  bool fullSize_ = false, showCustomizeOption_ = false;
  std::vector<TControl*> controlList_, overflowList_;
  bool layingOut_ = false, sizing_ = false;
  TKsqVistaButton* customizeButton_ = nullptr;    // owned as a component
  TKsqVistaButton* moreButton_ = nullptr;         // owned as a component
  TOptionSelectorWindow* popupWindow_ = nullptr;  // owned as a component
  TControlSelectorPanel* popupPanel_ = nullptr;   // owned by the window
  TCustomImageList* disabledImages_ = nullptr;
  TCustomImageList* images_ = nullptr;
  TPopupMenu* dropDownPopupMenu_ = nullptr;
  int updateCount_ = 0;
  std::string customizeHint_;
  bool glass_ = false;
  TControl* leaving_ = nullptr;  // the child whose removal is being announced
  bool repaintGlowButtons_ = false;
};

class TKsqQuickAccessToolBar : public TKsqCustomQuickAccessToolBar {
  CLASSLIB_CLASS(TKsqQuickAccessToolBar, TKsqCustomQuickAccessToolBar)
  using TKsqCustomQuickAccessToolBar::TKsqCustomQuickAccessToolBar;
  static void Publish(TPublisher<TKsqQuickAccessToolBar>& p);
};
