// The ribbon pager and its pages, over several source files split by concern:
//   KsqToolBarPagerControl.cpp   making, stylers, pages and the active page, geometry
//   KsqToolBarPagerTabs.cpp      measuring, fitting, placing and scrolling the tabs
//   KsqToolBarPagerPainting.cpp  caption band, tab strip, groups, tabs, the glass caption
//   KsqPage.cpp                  the page: its toolbars, their arrangement and scrolling,
//                                its face, the tab fade and the pop-up copy
//   KsqToolBarPagerKeys.cpp      arrows, Escape, Alt accelerators and the key tips
// The scroll buttons are KsqPageScrollButton.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarPressWatch.h"
#include "KsqToolBarStorage.h"
#include "KsqToolBarStyler.h"
#include "KsqShortCutHint.h"
#include "KsqToolBarStylers.h"

class TKsqPage;
class TKsqPageScrollButton;
class TMinimizedRibbonWindow;
class TKsqGlowButton;
class TKsqQuickAccessToolBar;

enum TCaptionButton : uint8_t { cbClose, cbMinimize, cbMaximize };
CLASSLIB_ENUM(TCaptionButton, "cbClose", "cbMinimize", "cbMaximize")
using TCaptionButtons = TSet<TCaptionButton>;

CLASSLIB_EVENT(TTabChangingEvent, void(TObject* Sender, int FromPage, int ToPage, bool& AllowChange));
CLASSLIB_EVENT(TTabClickEvent, void(TObject* Sender, int Page));
CLASSLIB_EVENT(TTabGroupClickEvent, void(TObject* Sender, int TabGroup));

// A ribbon: caption band, a strip of tabs (one per page, runs of them bracketed by tab
// groups) and the active page below.
class TKsqToolBarPager : public TCustomControl, public IToolBarStylerReceiver {
  CLASSLIB_CLASS(TKsqToolBarPager, TCustomControl)
  explicit TKsqToolBarPager(TComponent* owner);
  ~TKsqToolBarPager() override;
  static void Publish(TPublisher<TKsqToolBarPager>& p);

  // ---- Stylers
  TCustomKsqToolBarStyler* ToolBarStyler() const { return toolBarStyler_; }
  void SetToolBarStyler(TCustomKsqToolBarStyler* styler);
  // The styler, else the office look until one was set and cleared, then the internal one.
  TCustomKsqToolBarStyler* CurrentStyler() const { return currentStyler_; }
  TCustomKsqToolBarStyler* InternalStyler() const { return internalStyler_; }
  TKsqToolBarOfficeStyler* OfficeStyler() const { return officeStyler_; }
  void StylerChanged(int kind) override;
  void StylerReleased(TCustomKsqToolBarStyler* styler) override;
  // Children of the class "TKsqShapeButton" repaint; on glass they take the strip's colour.
  void UpdateShapeButtons();

  // ---- Pages
  int PageCount() const { return pageList_->Count(); }
  // The list's checked read: an index outside it raises.
  TKsqPage* Pages(int index) const { return static_cast<TKsqPage*>(pageList_->GetItem(index)); }
  int IndexOfPage(const TKsqPage* page) const;
  int InsertPage(TKsqPage* page);
  void RemovePage(TKsqPage* page);
  // The page at from moves to to; the active page stays active.
  void MovePage(int from, int to);
  TKsqPage* ActivePage() const;
  void SetActivePage(TKsqPage* page);
  int ActivePageIndex() const { return activePageIndex_; }
  void SetActivePageIndex(int index);
  void ChangeActivePage(int index);
  // The next visible, enabled tab (wrapping) becomes active.
  void SelectNextPage(bool goForward);
  int FirstVisibleTabIndex() const;
  int LastVisibleTabIndex() const;
  int VisibleTabCount(int from, int to) const;

  // ---- Geometry (client coordinates; a part that does not exist is (-1, -1, -1, -1))
  TRect GetCaptionRect();
  TRect GetTabStripRect();
  TRect GetTabAreaRect();
  TRect GetPageRect();
  TRect GetTabRect(int index);
  TRect GetTabRect(const TKsqPage* page) { return GetTabRect(IndexOfPage(page)); }
  TRect GetVisibleTabRect(int index);
  TRect GetQATRect();
  // LeftEdge and RightEdge are written only when a rectangle is found or removed.
  void GetTabGroupRect(int group, bool& leftEdge, TRect& rect, bool& rightEdge);
  void UpdatePagePosition(TControl* control);
  void UpdatePagePositions();
  int TabAtPos(int x, int y);
  int TabGroupAtPos(int x, int y);
  int TabGroupOfTab(int index) const;
  void InvalidateTab(int index);
  void InvalidatePageTop();

  // ---- Tab layout and scrolling (KsqToolBarPagerTabs.cpp)
  int MeasureTab(int index, int& contentWidth);
  void UpdateTabWidth(int index);
  void ResetTabMetrics();
  // A page's tab width with the margins in force for its place (grouped or not).
  int TabWidthOf(int index) const;
  int TabsWidth(int from, int to) const;
  int AllTabsWidth() const { return TabsWidth(0, PageCount() - 1); }
  static constexpr int MinTabWidth() { return 24; }
  int WidestTab(bool includeGrouped) const;
  int NarrowestShrunkTab(bool preferGrouped) const;
  bool HasShrinkableTab(bool includeGrouped) const;
  bool HasShrunkTab() const;
  int GroupedShrinkage() const;
  void FitTabs();
  void PlaceTabs();
  void PlaceTabRange(int from, int to);
  void ReflowTabs() { PlaceTabRange(0, PageCount() - 1); }
  // The tabs from start that fit in the tab area; last names the last of them, and stays
  // as it was when none does.
  int CountFittingTabs(int start, bool forward, int& last);
  void ResetTabScroll();
  void UpdateTabScroller();
  void ScrollToTab(int index);
  int ScrollTabs(int steps);
  void ScrollTabsBack(TObject*) { ScrollTabs(-1); }
  void ScrollTabsForward(TObject*) { ScrollTabs(1); }
  int TabSpacing() const { return tabSpacing_; }
  int TabLeftMargin() const { return tabLeftMargin_; }
  int TabRightMargin() const { return tabRightMargin_; }
  int GroupTabLeftMargin() const { return groupTabLeftMargin_; }
  int GroupTabRightMargin() const { return groupTabRightMargin_; }
  int FirstShownTab() const { return firstShownTab_; }
  const TKTBTabScroller* TabScroller() const { return &tabScroller_; }
  TKsqPageScrollButton* ScrollLeftButton() const { return scrollLeftButton_; }
  TKsqPageScrollButton* ScrollRightButton() const { return scrollRightButton_; }
  bool LayoutReady() const { return layoutReady_; }

  // ---- The quick-access toolbar: the child recorded as it joins; shown below the pager
  // (full size) it takes a strip of the caption's height less 2 from the pages.
  TKsqQuickAccessToolBar* QuickAccessToolBar() const { return quickAccessToolBar_; }
  bool ShowQATBelow() const;
  void SetShowQATBelow(bool v);
  int QATStripHeight() const { return caption_->Get<&TKsqPageCaptionValues::Height>() - 2; }

  // ---- Properties
  TKsqPageCaption* PagerCaption() const { return caption_.get(); }
  void SetPagerCaption(TKsqPageCaption* v) { caption_->Assign(v); }
  TKTBTabSettings* TabSettings() const { return tabSettings_.get(); }
  void SetTabSettings(TKTBTabSettings* v) { tabSettings_->Assign(v); }
  TTabGroups* TabGroups() const { return tabGroups_.get(); }
  void SetTabGroups(TTabGroups* v) { tabGroups_->Assign(v); }
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* v);
  bool ShowNonSelectedTabs() const { return showNonSelectedTabs_; }
  void SetShowNonSelectedTabs(bool v);
  bool ShowTabHint() const { return showTabHint_; }
  void SetShowTabHint(bool v) { showTabHint_ = v; }
  TAntiAlias AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(TAntiAlias v);
  int PageLeftMargin() const { return pageLeftMargin_; }
  void SetPageLeftMargin(int v);
  int PageRightMargin() const { return pageRightMargin_; }
  void SetPageRightMargin(int v);
  // Only the width the MDI buttons take from the tab area is kept here.
  bool AutoMDIButtons() const { return autoMDIButtons_; }
  void SetAutoMDIButtons(bool v);
  bool CanMove() const { return canMove_; }
  void SetCanMove(bool v) { canMove_ = v; }
  bool HidePagesOnDblClick() const { return hidePagesOnDblClick_; }
  void SetHidePagesOnDblClick(bool v) { hidePagesOnDblClick_ = v; }
  bool EnableWheel() const { return enableWheel_; }
  void SetEnableWheel(bool v) { enableWheel_ = v; }
  TGDIPPicture* OptionPicture() const { return optionPicture_.get(); }
  void SetOptionPicture(TGDIPPicture* v) { optionPicture_->Assign(v); }
  TGDIPPicture* OptionDisabledPicture() const { return optionDisabledPicture_.get(); }
  void SetOptionDisabledPicture(TGDIPPicture* v) { optionDisabledPicture_->Assign(v); }
  bool Expanded() const { return expanded_; }
  bool Glass() const { return glass_; }
  // The window over the caption band that shows the title on glass; made with the glass
  // frame handling, which hands it here.
  TWinControl* CaptionLayer() const { return captionLayer_; }
  void SetCaptionLayer(TWinControl* layer);
  // The tab under the mouse and a tab pressed while active or disabled (the mouse sets them).
  int HotTab() const { return hotTab_; }
  void SetHotTab(int index) { hotTab_ = index; }
  int DownTab() const { return downTab_; }
  void SetDownTab(int index) { downTab_ = index; }
  // The pager's stored layout: written as it goes, read back when loaded. A stored 0 changes
  // nothing: only a stored minimized pager or bar below is applied.
  TPersistence* Persistence() const { return persistence_.get(); }
  void SetPersistence(TPersistence* v) { persistence_->Assign(v); }
  void SavePagerLayout();
  void LoadPagerLayout();
  // Once, as the pager goes: a form going away may free the quick-access toolbar first, so
  // the pager saves as the bar leaves, while it can still tell where the bar was.
  void SavePagerLayoutWhileGoing();
  // ---- Caption buttons, mouse and hints (KsqToolBarPagerMouse.cpp)
  TCaptionButtons CaptionButtons() const { return captionButtons_; }
  void SetCaptionButtons(TCaptionButtons v);
  // Makes, places and glyphs the close, maximize and minimize buttons of the caption band.
  void UpdateCaptionButtons(bool redrawGlyphs);
  TRect GetCaptionButtonsRect();
  TKsqGlowButton* CloseButton() const { return closeButton_; }
  TKsqGlowButton* MinimizeButton() const { return minimizeButton_; }
  TKsqGlowButton* MaximizeButton() const { return maximizeButton_; }
  int HintTab() const { return hintTab_; }
  TTimer* ClickTimer() const { return clickTimer_; }
  int ClickCount() const { return clickCount_; }
  std::string Version() const;
  void SetVersion(const std::string&) {}
  uint32_t GetVersionNr() const { return 0x03010903; }
  // The caption layer's mouse, in layer coordinates.
  void CaptionLayerMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void CaptionLayerMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void CaptionLayerDblClick(TObject* sender, int x, int y);
  TNotifyEvent OnCloseButtonClick, OnMinButtonClick, OnMaxButtonClick;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TTabClickEvent OnTabClick, OnTabDblClick;
  TTabGroupClickEvent OnTabGroupClick;

  // ---- Painting (KsqToolBarPagerPainting.cpp)
  void DrawCaption();
  void DrawTabStrip();
  void DrawTabGroups();
  void DrawTab(int index);
  bool NeedsTabSeparator(int index);
  // alignment: 0 left, 2 centred.
  void GetCaptionTextRect(int& alignment, TRect& rect);
  void PaintGlassCaption();
  // A tab's appearance: the styler's, or its group's.
  TCustomTabAppearance* TabAppearanceOf(int index) const;
  TGroupAppearance* GroupAppearanceOf(int group) const;

  // ---- Window hooks and MDI buttons (KsqToolBarPagerHooks.cpp)
  // The form hook: the wheel over the pager switches tabs. A handler in the hook registry,
  // attached to the form the window joined and detached from that same form.
  bool FormWindowHook(TMessage& message);
  // After the form's own handling: moving, sizing, a press, maximizing or minimizing the form
  // ends key-tip mode, the toolbars' key tips with it; minimized, the form closes the pop-up
  // and the group windows.
  bool FormMessageDone(TMessage& message);
  TCustomForm* HookedForm() const { return hookedForm_; }
  void SelectPreviousTab();
  void SelectNextTab();
  // The last pager whose MDI hook joined a form window and has not left it.
  static TKsqToolBarPager* MDIHookPager();
  void UpdateMDIState();
  TRect GetMDIButtonsRect();
  void UpdateMDIButtons(bool recreateGlyphs);
  bool MDIChildMaximized() const { return mdiChildMaximized_; }
  TCustomForm* ActiveMDIChild() const { return activeMDIChild_; }
  TKsqGlowButton* MDICloseButton() const { return mdiCloseButton_; }
  TKsqGlowButton* MDIMinimizeButton() const { return mdiMinimizeButton_; }
  TKsqGlowButton* MDIRestoreButton() const { return mdiRestoreButton_; }
  void MDICloseClick(TObject* sender);
  void MDIRestoreClick(TObject* sender);
  void MDIMinimizeClick(TObject* sender);
  // The thread's key hook (one for the program, the first pager loaded holds it): a key
  // reaches HandleHookKey once until a key goes up.
  void InstallKeyHook();
  void RemoveKeyHook();
  void HandleHookKey(WORD key);
  // With glass the top-right 100 x 18 pixels are cut out of the window.
  void ApplyGlassRegion();
  void ClearGlassRegion();
  // With glass a layer of its own over the caption band paints the title and takes its mouse.
  void CreateCaptionLayer();
  void PlaceCaptionLayer();
  void CaptionLayerPaint(TObject* sender, std::string& text, bool& flag, TRect rect);

  // ---- Minimized and caption-only modes (KsqToolBarPagerHooks.cpp, KsqToolBarMinimized.cpp)
  void SetExpanded(bool value);
  void Collapse() { SetExpanded(false); }
  void Expand() { SetExpanded(true); }
  int ExpandedHeight() const { return expandedHeight_; }
  TNotifyEvent OnExpand, OnCollaps;
  bool CaptionOnly() const { return captionOnly_; }
  void SetCaptionOnly(bool value);
  TMinimizedRibbonWindow* MinimizedWindow() const { return minimizedWindow_; }
  // Posted by the pop-up's hide timer (LParam the window): the pager releases it.
  static constexpr UINT kReleaseMinimizedMessage = WM_APP + 0x4B3;
  void PrepareMinimizedWindow();
  void ShowMinimizedWindow();
  void HideMinimizedWindow();
  void ReleaseMinimizedWindow();
  bool MinimizedWindowShowing() const;
  // The pop-up and every compact group's window of the pages.
  void CloseDropDowns();

  // ---- Keyboard and key tips (KsqToolBarPagerKeys.cpp)
  // Tapping Alt or F10 shows every tab's key tip (holding Alt does after kAltHoldTime);
  // typing a tab's tip selects it and shows its toolbars' tips. The pager holds the mouse
  // capture meanwhile.
  static constexpr int kAltHoldTime = 700, kKeyTipTimerInterval = 50;
  // Sent to "TKsqShapeButton" children: WParam 1, LParam 1 shows their key tip, 0 hides it.
  static constexpr UINT kShapeButtonKeyTipMessage = 0xB030;
  bool KeyTipMode() const { return keyTipMode_; }
  std::string KeyTipText() const { return keyTipText_; }
  void EnterKeyTipMode();
  void LeaveKeyTipMode(bool alsoToolBars);
  // With the pager's form active: the pager takes the focus and enters key-tip mode.
  void ActivateKeyTips();
  void KeyTipTimerTick(TObject* timer);
  TTimer* KeyTipTimer() const { return keyTipTimer_.get(); }
  bool KeyTipTimerRunning() const { return keyTipTimerRunning_; }
  bool AltPressed() const { return altPressed_; }
  int KeyTipElapsed() const { return keyTipElapsed_; }
  TShortCutHintWindow* CreateKeyTipWindow();
  // A window of the list is freed and its entry cleared (the entry stays); others are left.
  void FreeKeyTipWindow(TShortCutHintWindow* window);
  const std::vector<TShortCutHintWindow*>& KeyTipWindows() const { return keyTipWindows_; }
  bool TabShown(int index) const;

  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void SetParent(TWinControl* parent) override;
  // The pop-up menu; a styled one takes the menu styler of the styler in force.
  void SetPopupMenuStyled(TPopupMenu* menu);

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;
  void AlignControls(TControl* control, RECT& rect) override;
  void Paint() override;
  // Window hooks (KsqToolBarPagerHooks.cpp).
  void CreateWnd() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyUp(WORD& key, TShiftState shift) override;

 private:
  friend class TKsqPage;
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  // The pager or an owner of it is being freed.
  bool GoingAway() const;
  void WMSize(TMessage& m);
  void TabSettingsChanged();
  void CaptionChanged();
  // Each shrink or grow stage of FitTabs, over the overflow left (positive: too wide).
  int ShrinkMetric(int& metric, int least, int over, int avail);
  void ShrinkTabs(int over, int avail);
  void GrowTabs(int room, int avail);
  // Raises the metric towards its setting while room stays; false once room ran out.
  bool GrowMetric(int& metric, int target, int avail);
  void ShrinkTab(int index, int by);
  void MoveTabsBy(int dx);
  void PlaceScrollButton(TKsqPageScrollButton*& button, bool wanted, bool left);
  int CaptionTop() const;
  void PaintBackgroundPicture();
  void PaintDesignHint();
  void PaintActivePageShadow();
  void PaintCornerMarks();
  void FollowFormWindowState();
  struct TTabColors;
  void PaintTabFace(int index, const TRect& q, TCanvas* canvas, const TTabColors& colors);
  void PaintTabText(int index, const TRect& q, TCanvas* canvas, TColor textColor);
  TTabColors TabColorsOf(int index);
  void DrawTitle(TCanvas* canvas, const TRect& band);
  int TitleWidth();
  // Group boxes stand in the caption band only while the tab strip is not scrolled.
  bool GroupsInCaptionBand() const { return tabScroller_.Highest() < 1; }
  void FillStripBackground(TCanvas* canvas, const TRect& r);
  bool DrawGroupImage(int group, const TRect& band, TRect& textRect, TCanvas* canvas);

  // ---- Fields
  TCustomKsqToolBarStyler* internalStyler_;  // owned as a sub-component
  TCustomKsqToolBarStyler* toolBarStyler_ = nullptr;
  TCustomKsqToolBarStyler* currentStyler_ = nullptr;
  TKsqToolBarOfficeStyler* officeStyler_ = nullptr;  // owned as a component
  std::unique_ptr<TDbgList> pageList_ = std::make_unique<TDbgList>();
  bool layoutReady_ = false, showNonSelectedTabs_ = false;
  std::unique_ptr<TKTBTabSettings> tabSettings_;
  std::unique_ptr<TKsqPageCaption> caption_;
  TKTBTabScroller tabScroller_;
  int activePageIndex_ = -1, hotTab_ = -1, downTab_ = -1;
  TCustomImageList* images_ = nullptr;
  TCustomImageList* disabledImages_ = nullptr;
  bool showTabHint_ = false;
  std::unique_ptr<TTabGroups> tabGroups_;
  bool canMove_ = true;
  std::unique_ptr<TKsqHintInfo> officeHint_;
  TAntiAlias antiAlias_ = aaClearType;
  int pageRightMargin_ = 0, pageLeftMargin_ = 0;
  std::unique_ptr<TGDIPPicture> optionPicture_, optionDisabledPicture_;
  bool autoMDIButtons_ = false;
  int mdiButtonSize_ = 16, mdiButtonSpacing_ = 2;
  bool expanded_ = true;
  int expandedHeight_ = 0;
  int tabSpacing_ = 0, tabLeftMargin_ = 0, tabRightMargin_ = 0, groupTabLeftMargin_ = 0, groupTabRightMargin_ = 0;
  TKsqPageScrollButton* scrollLeftButton_ = nullptr;
  TKsqPageScrollButton* scrollRightButton_ = nullptr;
  int firstShownTab_ = 0;
  bool enableWheel_ = true, hidePagesOnDblClick_ = true;
  bool glass_ = false;
  TWinControl* captionLayer_ = nullptr;
  // Window hooks, MDI buttons, minimized and caption-only modes (KsqToolBarPagerHooks.cpp).
  void AttachFormHook();
  void DetachFormHook();
  void RemoveMDIHook();
  void MakeMDIGlyphs(TCustomForm* form);
  TCustomForm* MaximizedMDIChild();
  void ReleaseHooks();
  void WMLButtonDblClk(TMessage& m);
  TCustomForm* TopForm() const;
  // A pager dropped in the designer starts with three pages, made at its first window.
  void MakeDefaultPages();
  bool newAtDesignTime_ = false;
  TCustomForm* hookedForm_ = nullptr;
  bool mdiChildMaximized_ = false, glassRegionSet_ = false;
  TCustomForm* activeMDIChild_ = nullptr;
  TKsqGlowButton* mdiCloseButton_ = nullptr;
  TKsqGlowButton* mdiMinimizeButton_ = nullptr;
  TKsqGlowButton* mdiRestoreButton_ = nullptr;
  TImageList* mdiButtonImages_ = nullptr;
  bool captionOnly_ = false, savedShapeButtonVisible_ = false, savedQATVisible_ = false;
  int heightBeforeCaptionOnly_ = 0;
  TMinimizedRibbonWindow* minimizedWindow_ = nullptr;
  std::unique_ptr<TPersistence> persistence_ = std::make_unique<TPersistence>(this);
  bool layoutSaved_ = false;
  TKsqQuickAccessToolBar* quickAccessToolBar_ = nullptr;
  void RelayoutQuickAccessToolBar();

  // ---- Keyboard and key tips (KsqToolBarPagerKeys.cpp)
  void WMKeyDown(TMessage& m);
  void CMDialogKey(TMessage& m);
  void CMDialogChar(TMessage& m);
  void CMFocusChanged(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void TypeKeyTip(WORD key);
  bool TypeTabKeyTip(const std::string& text, bool& matched, int& remaining);
  void OpenTypedPage(int index);
  bool TypeShapeButtonKeyTips(const std::string& text, int& remaining);
  void ShowShapeButtonKeyTips(bool show);
  void FocusControlBefore();
  bool FocusWithin(LPARAM sender);
  void StopKeyTipTimer();
  bool keyTipMode_ = false, altPressed_ = false, keyTipTimerRunning_ = false;
  std::string keyTipText_;
  int keyTipElapsed_ = 0;
  std::unique_ptr<TTimer> keyTipTimer_;
  std::vector<TShortCutHintWindow*> keyTipWindows_;

  // ---- Caption buttons, mouse and hints (KsqToolBarPagerMouse.cpp)
  void CloseButtonClick(TObject*);
  void MinButtonClick(TObject*);
  void MaxButtonClick(TObject*);
  TKsqGlowButton* MakeCaptionButton(void (TKsqToolBarPager::*click)(TObject*));
  void FreeCaptionButtons();
  void DrawCaptionGlyphs();
  void CMMouseLeave(TMessage& m);
  void CMHintShow(TMessage& m);
  void CMDesignHitTest(TMessage& m);
  void WMNCHitTest(TMessage& m);
  bool InCaptionBand(int x, int y);
  bool InTabStrip(int x, int y);
  void DragForm();
  void ShowSystemMenu(int x, int y);
  void InvalidateTabState();
  void ClearDownTab();
  void FadeOutHotTab();
  void ClickTabGroup(int group);
  void ToggleFormMaximized();
  TCaptionButtons captionButtons_ = {cbClose, cbMinimize, cbMaximize};
  TKsqGlowButton* closeButton_ = nullptr;
  TKsqGlowButton* minimizeButton_ = nullptr;
  TKsqGlowButton* maximizeButton_ = nullptr;
  TImageList* captionButtonImages_ = nullptr;    // owned as a component
  TWindowState lastFormWindowState_ = wsNormal;  // as the last paint saw the form
  int savedRightSpace_ = 0, hintTab_ = -1;
  // Double clicks on the active tab minimize or expand: releases counted within the timer.
  void CountClick();
  void StopClickCounting();
  void TogglePopupOfMinimized();
  TTimer* clickTimer_ = nullptr;  // owned as a component, made on the first counted release
  int clickCount_ = 0;
  bool tabActivatedOnPress_ = false;
};

// One page of a pager: its toolbars side by side, its tab's caption, image and fade.
class TKsqPage : public TCustomControl {
  CLASSLIB_CLASS(TKsqPage, TCustomControl)
  explicit TKsqPage(TComponent* owner);
  ~TKsqPage() override;
  static void Publish(TPublisher<TKsqPage>& p);

  // ---- Properties
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  std::wstring WideCaption() const { return wideCaption_; }
  void SetWideCaption(const std::wstring& v);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v);
  bool TabEnabled() const { return tabEnabled_; }
  void SetTabEnabled(bool v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  bool AutoPosition() const { return autoPosition_; }
  void SetAutoPosition(bool v);
  std::string TabHint() const { return tabHint_; }
  void SetTabHint(const std::string& v) { tabHint_ = v; }
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }
  int PageIndex() const;
  void SetPageIndex(int v);
  TKsqToolBarPager* Pager() const { return pager_; }
  void SetPager(TKsqToolBarPager* pager);

  // ---- The pager's tab layout
  int TabLeft() const { return tabLeft_; }
  void SetTabLeft(int x) { tabLeft_ = x; }
  int TabContentWidth() const { return tabContentWidth_; }
  int NaturalTabWidth() const { return naturalTabWidth_; }
  int TabWidth() const;
  bool IsInTabGroup() const;
  // The face as last painted (empty before the first paint): what a group's rounded corners show.
  TBitmap* FaceBitmap() const { return faceBitmap_.get(); }

  // ---- Tab fade: 0 hover, 1 press, 2 finished; the pager starts it with the mouse.
  void StartTabFade(uint8_t state, int step);
  void TabFadeTick(TObject* timer);
  bool TabFadeRunning() const { return fadeTimer_ != nullptr; }
  uint8_t FadeState() const { return fadeState_; }
  int HoverFade() const { return hoverFade_; }
  int PressFade() const { return pressFade_; }

  // ---- Toolbars
  int ToolBarCount() const { return toolBarList_->Count(); }
  TKsqCustomToolBar* ToolBars(int index) const;
  int AddToolBar(TKsqCustomToolBar* toolBar);
  void RemoveToolBar(TKsqCustomToolBar* toolBar);
  TKsqCustomToolBar* FirstToolBar(bool onlyVisible) const;
  int VisibleToolBarCount() const;
  // The visible toolbars (any while designing) sorted by Left, equal Lefts in child order.
  void CollectVisibleToolBars(std::vector<TKsqCustomToolBar*>& list) const;
  void InvalidateToolBars();
  void ArrangeToolBars();
  int CountFittingToolBars(int start, bool forward) const;
  void UpdateScrollButtons();
  int ScrollToolBars(int steps);
  void ScrollToToolBar(int index);
  void ResetToolBarScroll();
  void InvalidateScrollButtons();
  // Fitting the groups to the page's width: button runs shrink, then groups go compact from
  // the right; widening grows them back. FitToolBars does both after loading.
  void ShrinkToolBars();
  void GrowToolBars();
  void FitToolBars();
  // A group changed its own width (a control came, a caption or a size changed): once the
  // change is done the page shrinks its groups if they no longer fit, else grows them into
  // the room left.
  void ToolBarResized();
  bool AllToolBarsCompacted() const;
  int FirstShownToolBar() const { return firstShownToolBar_; }
  const TKTBTabScroller* ToolBarScroller() const { return &toolBarScroller_; }
  TKsqPageScrollButton* LeftScrollButton() const { return leftScrollButton_; }
  TKsqPageScrollButton* RightScrollButton() const { return rightScrollButton_; }

  // ---- The tab's key tip (KsqToolBarPagerKeys.cpp): a window of the pager's list.
  std::string ShortCutHint() const { return shortCutHint_; }
  void SetShortCutHint(const std::string& v) { shortCutHint_ = v; }
  TShortCutHintPos ShortCutHintPos() const { return shortCutHintPos_; }
  void SetShortCutHintPos(TShortCutHintPos v) { shortCutHintPos_ = v; }
  void ShowTabShortCutHint();
  void HideTabShortCutHint();
  TShortCutHintWindow* TabShortCutHintWindow() const { return tabKeyTip_; }

  // ---- Key tips of the page's toolbars (KsqToolBarKeys.cpp)
  void ShowToolBarShortCutHints();
  void HideToolBarShortCutHints();
  // The whole typed text against the toolbars' key tips; a miss with no candidate left beeps
  // and ends key-tip mode.
  bool HandleToolBarShortCutKey(const std::string& text);
  bool KeyTipMode() const { return keyTipMode_; }
  std::string KeyTipText() const { return keyTipText_; }
  // A typed key-tip character joins the text; the whole text is answered.
  const std::string& AppendKeyTipText(char c) { return keyTipText_ += c; }

  // ---- The pop-up copy of a minimized pager
  TKsqPage* CreatePopupPage(TWinControl* window);
  void ReleasePopupPage();
  void MoveToolBarsToPopupPage();
  void MoveToolBarsBack();
  TKsqPage* PopupTwin() const { return popupTwin_; }

  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void Loaded() override;
  void ReadState(TReader* reader) override;
  void Dispatch(TMessage& message) override;
  void AlignControls(TControl* control, RECT& rect) override;
  void Paint() override;
  // In key-tip mode a press ends it.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TKsqToolBarPager;
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  void CMControlChange(TMessage& m);
  void StopTabFade();
  void TabMetricsChanged();
  int FreeWidth(const std::vector<TKsqCustomToolBar*>& list) const;
  bool Eligible(const TKsqCustomToolBar* toolBar, bool widthTest) const;
  TKsqCustomToolBar* PickShrink(const std::vector<TKsqCustomToolBar*>& list, int need, bool fitting);
  TKsqCustomToolBar* PickGrow(const std::vector<TKsqCustomToolBar*>& list, int free, bool fitting);
  bool CompactLastEligible(const std::vector<TKsqCustomToolBar*>& list, bool widthTest, bool arranged);
  enum class TExpand { None, Expanded, NoRoom };
  TExpand ExpandFirstCompacted(const std::vector<TKsqCustomToolBar*>& list, int free, bool widthTest);
  bool FitStep();
  void RefitAfterResize();
  void MoveToolBarsLeft(const std::vector<TKsqCustomToolBar*>& list, int target);
  void MoveToolBarsRight(const std::vector<TKsqCustomToolBar*>& list, int target);
  TKsqPageScrollButton* MakeScrollButton(bool left);
  void PaintFace(TCanvas* canvas, const TRect& r, TColor& background);
  void OpenTopUnderTab(TColor background);
  void CopyPagerCorners();

  std::unique_ptr<TDbgList> toolBarList_ = std::make_unique<TDbgList>();
  bool tabVisible_ = true;
  TKsqToolBarPager* pager_ = nullptr;
  std::string caption_;
  std::wstring wideCaption_;
  bool tabEnabled_ = true;
  int imageIndex_ = -1;
  bool autoPosition_ = true, arranging_ = false;
  // Set while the page fits its groups, whose widths it then changes itself; a refit is
  // posted while one waits.
  bool fitting_ = false, refitPosted_ = false;
  static constexpr UINT kRefitMessage = WM_APP + 0x4B4;
  TTimer* fadeTimer_ = nullptr;  // owned by the pager as a component
  int fadeStep_ = 20, hoverFade_ = 0, pressFade_ = 0;
  uint8_t fadeState_ = 2;
  std::string tabHint_;
  std::unique_ptr<TKsqHintInfo> officeHint_;
  bool reparenting_ = false;
  TKTBTabScroller toolBarScroller_;
  int firstShownToolBar_ = 0;
  TKsqPageScrollButton* leftScrollButton_ = nullptr;
  TKsqPageScrollButton* rightScrollButton_ = nullptr;
  int tabLeft_ = 0, tabContentWidth_ = 0, naturalTabWidth_ = 0;
  TKsqPage* popupTwin_ = nullptr;
  bool listFrozen_ = false, savedAutoPosition_ = true;
  int previousWidth_ = 0;
  bool keyTipMode_ = false;
  std::unique_ptr<TBitmap> faceBitmap_ = std::make_unique<TBitmap>();
  std::string keyTipText_;
  std::string shortCutHint_;
  TShortCutHintPos shortCutHintPos_ = shpBottom;
  TShortCutHintWindow* tabKeyTip_ = nullptr;  // in the pager's list
};

// The custom-caption form's window messages on glass (KsqToolBarPagerHooks.cpp): the desktop
// window manager's own handling first; the form runs its inherited handling only when
// callDefault comes back true.
LRESULT DwmFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& callDefault,
                        TWindowState windowState);

// The pop-up of a minimized pager (KsqToolBarMinimized.cpp): a borderless stay-on-top form
// below the tabs showing a copy of the active page with its toolbars. Losing activation to
// anything but the pager, the program losing it, or a press outside it, hides it; the pager
// then gives the toolbars back and frees it.
class TMinimizedRibbonWindow : public TCustomForm, public ksq_toolbar_detail::TPressWatcher {
  CLASSLIB_CLASS(TMinimizedRibbonWindow, TCustomForm)
  explicit TMinimizedRibbonWindow(TComponent* owner);
  ~TMinimizedRibbonWindow() override;

  bool AutoHide() const { return autoHide_; }
  void SetAutoHide(bool v) { autoHide_ = v; }
  TKsqToolBarPager* Pager() const { return pager_; }
  void SetPager(TKsqToolBarPager* pager) { pager_ = pager; }
  TKsqPage* Page() const { return page_; }
  void SetPage(TKsqPage* page) { page_ = page; }
  TTimer* HideTimer() const { return hideTimer_; }
  bool CanAutoHide();
  void UpdateWindowSize();
  // Hides the window; its release is posted to the pager, not run inside the timer's event.
  void HideTimerTick(TObject* timer);
  // Hidden now, released by the pager once the handlers running (a key of one of its
  // toolbars, the timer's event) have returned.
  void HideAndPostRelease();
  // Auto-hide given back after something held it off (a compact group's window over the
  // window): a window that lost the activation meanwhile hides as it would have then.
  void GiveBackAutoHide(bool value);
  // A press outside the window and its group windows hides it; the pager's tabs open and
  // close it themselves.
  bool HoldsPress(HWND target, POINT at) override;
  void PressedOutside() override { HideAndPostRelease(); }

 protected:
  void CreateParams(TCreateParams& params) override;
  void Dispatch(TMessage& message) override;
  void PaintWindow(HDC dc) override;
  // Its page's group windows close with it.
  void DoHide() override;

 private:
  void WMActivate(TMessage& m);
  void ProgramDeactivated();
  bool autoHide_ = true;
  TTimer* hideTimer_;
  TKsqToolBarPager* pager_ = nullptr;
  TKsqPage* page_ = nullptr;
};
