// The toolbar, TKsqCustomToolBar, over files by concern:
//   KsqToolBarControl.cpp      making, the control list, the styler, setters
//   KsqToolBarLayout.cpp       placing the controls, the bar's size, the overflow, geometry
//   KsqToolBarPainting.cpp     the bar's face: caption strip, background, grip, handle, frame
//   KsqToolBarDrag.cpp         docking, dragging, tearing off, floating and following the form
//   KsqToolBarMouse.cpp        the bar's mouse: grip, floating caption, MDI buttons
//   KsqToolBarMenuBar.cpp      the menu bar: menu buttons, drop-downs and their thread hooks
//   KsqToolBarMDI.cpp          merging an MDI child's menu, its caption buttons and the form hook
//   KsqToolBarGlow.cpp         glows, the compact windows' message and the remaining setters
//   KsqToolBarKeys.cpp         the keyboard, focus and key tips
//   KsqToolBarOptions.cpp      the bar's side of the option pop-up
//   KsqToolBarCompact.cpp      compact mode and group sizing on a page
// Its controls are KsqToolBarButton.h; the parents it docks and floats in are
// KsqToolBarDockPanel.h and KsqToolBarFloating.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"  // TCloseQueryEvent
#include "Graphics.h"
#include "KsqGlowButton.h"
#include "KsqOfficeHint.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarStorage.h"
#include "KsqToolBarStyler.h"
#include "Menus.h"
#include "StdCtrls.h"  // TAlignment

class TKsqDockPanel;
class TFloatingWindow;
class TOptionSelectorWindow;
class TControlSelectorPanel;
class TCompactWindow;

class TKsqPage;
class TKsqToolBarPager;
// A toolbar face's colours in one state (KsqToolBarPainting.cpp).
struct TToolBarFace;

// A customizer a toolbar can be linked to: the option pop-up's "Customize" entry shows its
// caption and opens its dialog. What the dialog does is the application's.
class TKsqToolBarCustomizer : public TComponent {
  CLASSLIB_CLASS(TKsqToolBarCustomizer, TComponent)
  explicit TKsqToolBarCustomizer(TComponent* owner) : TComponent(owner) {}
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  virtual void ShowCustomizer(TKsqCustomToolBar* bar) { OnShowCustomizer(this, bar); }
  TEvent<void(TObject* Sender, TKsqCustomToolBar* ToolBar)> OnShowCustomizer;

 private:
  std::string caption_;
};

// The platform's default beep when typed key tips match nothing; a seam, so tests hear it.
void KeyTipBeep();
void SetKeyTipBeepHandler(std::function<void()> handler);

// The dock-panel sides as a set (bit 1 << TDockAlign).
inline constexpr uint8_t kAllDockAligns = 0x0F;

// The toolbar: a windowed control holding buttons, separators and any other controls in one
// row, docked in a dock panel, floating, lying freely on a form or serving as a group of a
// ribbon page. Its look comes from the styler in force.
class TKsqCustomToolBar : public TCustomControl, public IToolBarStylerReceiver {
  CLASSLIB_CLASS(TKsqCustomToolBar, TCustomControl)
  explicit TKsqCustomToolBar(TComponent* owner);
  // Leaves its dock panel and frees its floating window before it goes.
  ~TKsqCustomToolBar() override;
  static void Publish(TPublisher<TKsqCustomToolBar>& p);

  // ---- Styler
  TCustomKsqToolBarStyler* ToolBarStyler() const { return toolBarStyler_; }
  void SetToolBarStyler(TCustomKsqToolBarStyler* styler);
  TCustomKsqToolBarStyler* CurrentStyler() const { return currentStyler_; }
  TCustomKsqToolBarStyler* OwnStyler() const { return ownStyler_; }
  bool ParentStyler() const { return parentStyler_; }
  void SetParentStyler(bool v);
  void StylerChanged(int kind) override;
  void StylerReleased(TCustomKsqToolBarStyler* styler) override;
  void ApplyStylerToControls();
  void AdjustButtonSizes(bool menuButtonsOnly);

  // ---- Properties
  TDockAlign DockAlign() const { return dockAlign_; }
  void SetDockAlign(TDockAlign v);
  bool Horizontal() const { return dockAlign_ == daTop || dockAlign_ == daBottom; }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* v);
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  TFont* CaptionFont() const { return captionFont_.get(); }
  void SetCaptionFont(TFont* v) { captionFont_->Assign(v); }
  bool ShowOptionButton() const { return showOptionButton_; }
  void SetShowOptionButton(bool v);
  bool ShowRightHandle() const { return showRightHandle_; }
  void SetShowRightHandle(bool v);
  bool ShowCloseButton() const { return showCloseButton_; }
  void SetShowCloseButton(bool v) { showCloseButton_ = v; }
  int CaptionHeight() const { return captionHeight_; }
  void SetCaptionHeight(int v);
  bool ShowOptionIndicator() const { return showOptionIndicator_; }
  void SetShowOptionIndicator(bool v);
  int RowIndex() const { return rowIndex_; }
  void SetRowIndex(int v) { rowIndex_ = v; }
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  bool CaptionAtEnd() const { return captionAtEnd_; }
  void SetCaptionAtEnd(bool v);
  TAlignment CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(TAlignment v);
  int MinimumLength() const { return minimumLength_; }
  int FullLength() const { return fullLength_; }
  int RowHeight() const { return rowHeight_; }
  int DragGripWidth() const { return dragGripWidth_; }
  int RightHandleWidth() const { return rightHandleWidth_; }
  bool AutoArrange() const { return autoArrange_; }
  // Off only while free outside a dock panel; then AutoSizeBar goes off too.
  void SetAutoArrange(bool v);
  bool AutoSizeBar() const { return autoSizeBar_; }
  // Off only while free outside a dock panel; then the four size constraints are cleared.
  void SetAutoSizeBar(bool v);
  bool PromoteUsedControls() const { return promoteUsedControls_; }
  // Off (outside loading) resets HideOrder to the layout order.
  void SetPromoteUsedControls(bool v);
  bool PagerOptionPictures() const { return pagerOptionPictures_; }
  void SetPagerOptionPictures(bool v);
  bool AllowFloating() const { return allowFloating_; }
  // A floating bar keeps it on.
  void SetAllowFloating(bool v);
  uint8_t AllowedDockAligns() const { return allowedDockAligns_; }
  void SetAllowedDockAligns(uint8_t v) { allowedDockAligns_ = v & kAllDockAligns; }
  bool Locked() const { return locked_; }
  void SetLocked(bool v) { locked_ = v; }
  TAntiAlias AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(TAntiAlias v);
  TGDIPPicture* OptionPicture() const { return optionPicture_.get(); }
  void SetOptionPicture(TGDIPPicture* v) { optionPicture_->Assign(v); }
  TGDIPPicture* OptionPictureDisabled() const { return optionPictureDisabled_.get(); }
  void SetOptionPictureDisabled(TGDIPPicture* v) { optionPictureDisabled_->Assign(v); }
  TKsqHintInfo* CompactOfficeHint() const { return compactOfficeHint_.get(); }
  // 0 docked (parent a dock panel), 1 floating, 2 free.
  uint8_t State() const { return state_; }
  uint8_t PreviousState() const { return previousState_; }
  TKsqDockPanel* DockPanel() const { return dockPanel_; }
  // The panel the bar was last docked in: its styler, its form and the drag's search start.
  TKsqDockPanel* HomeDockPanel() const { return homeDockPanel_; }
  TFloatingWindow* FloatingWindow() const { return floatingWindow_; }
  TComponent* OwnerComponent() const { return ownerComponent_; }
  // The form a floating bar follows (hidden with it, shown again with it).
  TCustomForm* OwnerForm() const { return ownerForm_; }
  bool HiddenWithForm() const { return hiddenWithForm_; }
  UINT_PTR FloatTimerID() const { return floatTimerId_; }
  // While set, SetBounds asks the dock panel nothing (the panel's own moves).
  bool SuspendDockNotify() const { return suspendDockNotify_; }
  void SetSuspendDockNotify(bool v) { suspendDockNotify_ = v; }
  TEvent<void(TObject* Sender, TPoint ScreenPoint, bool& Show)> OnOptionClick;
  TNotifyEvent OnClose, OnFloating;
  TEvent<void(TObject* Sender, TKsqDockPanel* Panel)> OnDocked;

  // ---- The controls in layout order
  TDbgList* ControlList() const { return controlList_.get(); }
  TDbgList* HideOrder() const { return hideOrder_.get(); }
  TDbgList* HiddenControls() const { return hiddenControls_.get(); }
  TControl* HotControl() const { return hotControl_; }
  // A button that becomes hot takes the place of the bar's previous hot button; one that
  // stops being hot gives it up.
  void ButtonHotChanged(TKsqCustomToolBarButton* button, bool hot);
  // The step after a button's click: the used control comes back to the front (promote).
  void ButtonClicked(TKsqCustomToolBarButton* button);
  void ControlAdded(TControl* control);
  void ControlRemoved(TControl* control);
  void ControlMoved(TControl* control);
  void RebuildControlList();
  void CollectControlsInOrder(TList* list, bool visibleOnly);
  int IndexForPosition(int index, int left, int top) const;
  int MoveControlToPosition(int index, int left, int top);
  // The first visible, enabled toolbar button whose caption has the accelerator.
  TKsqCustomToolBarButton* FindAccelButton(char key) const;

  // ---- Layout (KsqToolBarLayout.cpp)
  void ArrangeControls(bool updateSize);
  void UpdateSize();
  int GetThickness(bool forFloating);
  void UpdateOverflow();
  void PromoteControl(TControl* control);
  void RestoreHiddenControls();
  int MaxFloatingRows();
  void GetFloatingSize(int& height, int& width);
  bool GetFloatingSizeForRows(int rows, int& height, int& width);
  int FloatingRows() const { return floatingRows_; }
  void SetFloatingRows(int v);
  int GetFullLength();
  int ShrinkableLength();
  int GrowableLength();
  TRect GetCaptionRect();
  TRect GetCloseButtonRect();
  TRect GetOptionButtonRect();
  TRect GetCaptionOptionButtonRect();
  TRect GetControlArea();
  // Where the first control starts along the bar: after the grip when it counts.
  int GripOffset() const;
  // The grip counts: a style other than dsNone, not on a ribbon page, not floating.
  bool GripCounts() const;
  // The parent is a page of a ribbon pager or a compact group's window.
  bool InRibbonGroup() const;
  void SetBounds(int left, int top, int width, int height) override;
  void Update() override;
  // Docked in a dock panel, floating in a floating window, free anywhere else. A panel that
  // will not take the bar leaves parent and state as they were.
  void SetParent(TWinControl* parent) override;
  // The panel takes bars of its sides; a locked panel that finished loading only those it
  // holds already.
  bool CanDockTo(TKsqDockPanel* panel) const;

  // ---- Dragging and floating (KsqToolBarDrag.cpp)
  bool Dragging() const { return dragging_; }
  bool PtInDragGrip(TPoint p) const;
  bool PtInFloatingCaption(TPoint p);
  bool PtInRightHandle(TPoint p) const;
  bool RightHandleHot() const { return rightHandleHot_; }
  bool RightHandleDown() const { return rightHandleDown_; }
  // The right-hand handle or the floating option button was clicked, or the docked
  // caption's option button: OnOptionClick at the anchor under the bar's end.
  void OptionClick();
  void CaptionOptionClick();
  std::string OptionHint() const { return optionHint_; }
  void SetOptionHint(const std::string& v) { optionHint_ = v; }
  std::string CloseHint() const { return closeHint_; }
  void SetCloseHint(const std::string& v) { closeHint_ = v; }
  // The modal drag: runs while the bar's window holds the mouse capture; a release, a lost
  // capture or a quit message (posted again) ends it.
  void DragLoop(TShiftState shift, int x, int y);
  // One pointer move of the drag, at (x, y) of the bar's client area.
  void DragStep(TShiftState shift, int x, int y);
  void EndDrag();
  // The dock panels a drag may drop the bar into, with their screen rectangles widened on the
  // panel's inner side; empty outside a drag.
  struct TDockTarget {
    TKsqDockPanel* Panel;
    TRect Rect;
  };
  const std::vector<TDockTarget>& DockTargets() const { return dockTargets_; }
  // Tears the bar off into a new floating window at (x, y), or at the cursor.
  void MakeFloating(int x, int y, bool atPoint);
  // The floating close button: window and bar hidden, OnClose.
  void CloseFloating();
  // The follow timer: its id and interval.
  static constexpr UINT_PTR kFloatTimer = 500;
  static constexpr UINT kFloatInterval = 40;

  // ---- Glows (KsqToolBarGlow.cpp)
  bool GroupHot() const { return groupHot_; }
  int GroupGlowLevel() const { return groupGlowLevel_; }
  int GroupGlowStep() const { return groupGlowStep_; }
  uint8_t GroupGlowDone() const { return groupGlowDone_; }
  bool GroupGlowRunning() const { return groupGlowTimer_ && groupGlowTimer_->Enabled(); }
  int HotGlowLevel() const { return hotGlowLevel_; }
  int DownGlowLevel() const { return downGlowLevel_; }
  uint8_t GlowPhase() const { return glowPhase_; }
  bool CaptionGlowRunning() const { return glowTimer_ && glowTimer_->Enabled(); }
  // The glows' timers, made on first use (none before).
  TTimer* GroupGlowTimer() const { return groupGlowTimer_.get(); }
  TTimer* GlowTimer() const { return glowTimer_.get(); }
  void InvalidateCaptionButton();
  void InvalidateCaptionStrip();
  // The glow timers' interval and step (points of 100 per tick).
  static constexpr int kFadeInterval = 30, kGlowStep = 20;
  // The registered "TBCompactWinHide" message; 0 before the unit's start (KsqToolBarUnit.h).
  static UINT CompactWinHideMessage();

  // ---- Menu bar (KsqToolBarMenuBar.cpp)
  TMainMenu* Menu() const { return menu_; }
  // A menu button for each top-level item (none: the buttons go).
  void SetMenu(TMainMenu* menu);
  // The menu-bar mode: its tracking with the mouse captured, its drop-down showing.
  bool InMenuMode() const { return menuMode_; }
  bool DropDownShowing() const { return dropDownShowing_; }
  bool MenuKeyboardMode() const { return menuKeyboardMode_; }
  bool MenuModePending() const { return menuModePending_; }
  bool MenuEnterPressed() const { return menuEnterPressed_; }
  // Shows the button's drop-down modally: its own popup menu, else its menu item's sub-items
  // borrowed into a styled popup menu; true when shown.
  virtual bool DropDownButtonMenu(TKsqCustomToolBarButton* button);
  // Leaves keyboard menu mode.
  virtual void EndMenuMode();
  // Closes the open drop-down and opens the other button's.
  virtual void SwitchMenuButton(TKsqCustomToolBarButton* button, bool byMouse);
  // The visible, enabled toolbar button at a client point (edges included); a docked bar's
  // buttons hidden by the overflow count not.
  TKsqCustomToolBarButton* ButtonAtPos(int x, int y);
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  TMenuItem* BorrowedMenuItem() const { return borrowedMenuItem_; }
  TKsqCustomToolBarButton* LastMenuButton() const { return lastMenuButton_; }
  TKsqCustomToolBarButton* OpenMenuButton() const { return openMenuButton_; }
  TKsqCustomToolBarButton* PendingClickButton() const { return pendingClickButton_; }
  // The MDI window list: captions with their forms as objects, filled by the application.
  TStringList* WindowList() const { return windowList_.get(); }
  // The window-list items the bar put into its form's window menu while a drop-down shows.
  TDbgList* WindowListItems() const { return windowListItems_.get(); }
  void RestoreBorrowedMenuItems();
  // The keyboard menu mode's get-message hook: keys go to this bar's window while no
  // drop-down is open (the entry into keyboard menu mode installs it).
  void InstallMenuKeyHook();
  void RemoveMenuKeyHook();
  // The message the bar posts itself after every drop-down.
  static constexpr UINT kMenuClosedMessage = WM_USER + 0x1000;

  // ---- Keyboard, focus and key tips (KsqToolBarKeys.cpp)
  // Alt, F10 or Alt with a button's accelerator: keyboard menu mode with its message loop;
  // true when the loop ended by Enter. A call while the loop runs only switches the
  // drop-down to the button.
  virtual bool RunMenuLoop(TKsqCustomToolBarButton* button);
  virtual void EnterMenuMode(TKsqCustomToolBarButton* button);
  virtual bool IsMenuShortCut(TMessage& message);
  // False only when there was no hot control to clear.
  bool SetHotControl(TControl* control);
  // The index-th selectable menu button becomes hot (a docked bar skips those hidden for
  // lack of room); a negative index clears it; false when there is no such button.
  bool SetHotItem(int index);
  // The first or last windowed control in tab order that may take the focus here (a
  // compact bar answers its compact button).
  TWinControl* FirstFocusControl(bool onlyFocusable);
  TWinControl* LastFocusControl(bool onlyFocusable);
  // The hooks a glow button on a page calls: its keys after its own handling, and the
  // place of its key tip.
  void ChildKeyDown(TObject* sender, WORD& key);
  // ChildKeyDown as a glow button's key hook, bound to this bar: whoever passed it on can tell
  // it from other hooks and take it back.
  TKeyEvent GlowKeyHook();
  void KeyTipPosition(TObject* sender, TButtonSizeState state, TShortCutHintPos& position);
  void ShowKeyTips();
  void HideKeyTips();
  // Typed text against the glow buttons' key tips: a full match presses the button;
  // buttons whose tips start with the text count as candidates, the others hide theirs.
  bool MatchKeyTip(const std::string& text, int& candidates);
  bool KeyTipsShown() const { return keyTipsShown_; }
  // The tops of up to three rows of controls of a bar on a page (0 or less: no row).
  void UpdateRowTops();
  int RowTop(int row) const { return rowTops_[row]; }
  // The bar whose keyboard menu mode the thread's key hook serves, if any.
  static TKsqCustomToolBar* KeyboardToolBar();

  // ---- Option pop-up (KsqToolBarOptions.cpp)
  TPopupMenu* OptionMenu() const { return optionMenu_; }
  void SetOptionMenu(TPopupMenu* v);
  TKsqToolBarCustomizer* Customizer() const { return customizer_; }
  void SetCustomizer(TKsqToolBarCustomizer* v);
  // The pop-up offers "Add or Remove Buttons" and rebuilds itself when a control moves.
  bool LiveOptionWindow() const { return liveOptionWindow_; }
  void SetLiveOptionWindow(bool v) { liveOptionWindow_ = v; }
  std::string AddRemoveCaption() const { return addRemoveCaption_; }
  void SetAddRemoveCaption(const std::string& v) { addRemoveCaption_ = v; }
  std::string OptionsCaption() const { return optionsCaption_; }
  void SetOptionsCaption(const std::string& v) { optionsCaption_ = v; }
  // While set, controls moved into the pop-up's panel stay the bar's.
  bool Reparenting() const { return reparenting_; }
  TOptionSelectorWindow* OptionWindow() const { return optionWindow_; }
  TControlSelectorPanel* OptionPanel() const { return optionPanel_; }
  // Builds or refreshes the pop-up: the hidden controls move into its panel.
  void PrepareOptionWindow();
  // Prepares, places (under the handle, unless at the given screen point) and shows it.
  void ShowOptionWindow(int x, int y, bool atGivenPosition);
  void HideOptionWindow();
  // A control of the bar moved: an open pop-up of a live bar is built again.
  void RebuildLiveOptionWindow();
  // The pop-up hid: the controls that fit again come back.
  void OptionWindowHidden(TObject* sender);
  void ShowCustomizer();

  // ---- Merging and MDI buttons (KsqToolBarMDI.cpp)
  TMainMenu* MergedMenu() const { return mergedMenu_; }
  // Merges the menu by group index (an MDI child's); none undoes the merge.
  void SetMergedMenu(TMainMenu* menu);
  void UnmergeMenu(TMainMenu* menu);
  void RefreshMenuButtons();
  // The menu's change notice at design time.
  void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild);
  int TotalMenuItemCount() const;
  int IgnoredMenuChanges() const { return ignoredMenuChanges_; }
  // The first form up from DockPanel, else HomeDockPanel, else the parent.
  TCustomForm* ToolBarForm() const;
  bool ShowMDIButtons() const { return showMDIButtons_; }
  void SetShowMDIButtons(bool v);
  // The bar stands for its form's menu across the whole row: it grows to the row's length,
  // and only then are the MDI buttons shown. Nothing sets it but the application.
  bool WholeRow() const { return wholeRow_; }
  void SetWholeRow(bool v);
  // The most length of a whole-row bar.
  static constexpr int kWholeRowLength = 32767;
  bool MDIChildMaximized() const { return mdiChildMaximized_; }
  TCustomForm* ActiveMDIChild() const { return activeMDIChild_; }
  // The length a maximized child's buttons keep free at the bar's end, before the handle's:
  // controls that would reach under them go behind the chevron. None while no button shows.
  int MDIButtonsLength();
  TRect MDICloseRect();
  TRect MDIRestoreRect();
  TRect MDIMinimizeRect();
  bool PtInMDIClose(TPoint p);
  bool PtInMDIRestore(TPoint p);
  bool PtInMDIMinimize(TPoint p);
  void MDIClose();
  void MDIRestore();
  void MDIMinimize();
  void PaintMDIButtons();
  struct TMDIButtonStates {
    bool CloseDown = false, CloseHot = false, RestoreDown = false, RestoreHot = false, MinimizeDown = false,
         MinimizeHot = false;
  };
  const TMDIButtonStates& MDIButtons() const { return mdi_; }

  // ---- Compact mode and group sizing on a page (KsqToolBarCompact.cpp)
  // One size step of a run of up to three glow buttons: the pixels it gains (shrink) or takes
  // (grow), 0 when no run can step; Kind the size it leads to (2 large, 1 label, 0 glyph).
  // Without apply it only measures.
  int ShrinkStep(int& kind, bool apply);
  int GrowStep(int& kind, bool apply);
  void ShrinkAll();
  void GrowAll();
  bool Compact() const { return compact_; }
  bool IsCompact() const { return compact_; }
  // On a page only, once loaded: the group becomes one compact button and its controls move
  // into a clone in a pop-up window; false brings them back.
  void SetCompact(bool v);
  int CompactWidth() const;
  // The least width the group needs expanded (its clone shrunk as far as it goes).
  int ExpandedWidth();
  // The compact button's click: its window opens (closing another group's of the page), or
  // closes when open.
  void ToggleCompactWindow(TObject* sender);
  void ShowCompactWindow(TObject* sender);
  void HideCompactWindow();
  void CopyToClone(bool moveControls);
  void RefreshCompactButton();
  // The size hook of a page group's glow buttons: a large one fills the group's height.
  void LargeButtonHeight(TObject* sender, int& width, int& height);
  void PostCompactHide();
  bool HasOpenDropDown() const;
  // In a compact group its clone; in a clone the group it stands for.
  TKsqCustomToolBar* CompactClone() const { return compactClone_; }
  TCompactWindow* CompactWindow() const { return compactWindow_; }
  TKsqGlowButton* CompactButton() const { return compactButton_; }
  bool CloneArranged() const { return cloneArranged_; }
  void SetCloneArranged(bool v) { cloneArranged_ = v; }
  TDbgList* CompactOrder() const { return compactOrder_.get(); }
  // A page that takes the bar in outside loading marks it loaded.
  void MarkLoadedOnce() { loadedOnce_ = true; }
  bool LoadedOnce() const { return loadedOnce_; }
  bool SavedAutoArrange() const { return savedAutoArrange_; }
  bool SavedAutoSizeBar() const { return savedAutoSizeBar_; }
  bool SavedPromoteUsedControls() const { return savedPromoteUsedControls_; }
  std::string CompactCaption() const { return compactCaption_; }
  void SetCompactCaption(const std::string& v) { compactCaption_ = v; }
  std::wstring CompactWideCaption() const { return compactWideCaption_; }
  void SetCompactWideCaption(const std::wstring& v) { compactWideCaption_ = v; }
  TGDIPPicture* CompactPicture() const { return compactPicture_.get(); }
  void SetCompactPicture(TGDIPPicture* v) { compactPicture_->Assign(v); }
  int CompactImageIndex() const { return compactImageIndex_; }
  void SetCompactImageIndex(int v) { compactImageIndex_ = v; }
  int CompactButtonWidth() const { return compactButtonWidth_; }
  void SetCompactButtonWidth(int v) { compactButtonWidth_ = v; }
  std::string CompactShortCutHint() const { return compactShortCutHint_; }
  void SetCompactShortCutHint(const std::string& v) { compactShortCutHint_ = v; }
  void SetCompactOfficeHint(TKsqHintInfo* v) { compactOfficeHint_->Assign(v); }
  TCloseQueryEvent OnCompactCloseQuery;

  // ---- Stored layout (KsqToolBarStorage.cpp)
  TPersistence* Persistence() const { return persistence_.get(); }
  void SetPersistence(TPersistence* v) { persistence_->Assign(v); }
  bool PersistenceLoaded() const { return persistenceLoaded_; }
  // The floating place and the controls' visibility, in the bar's own section.
  void LoadToolBarLayout();
  void SaveToolBarLayout();
  // Once, as the bar or an owner of it goes, before the first control leaves: an owner frees
  // the controls before their bar.
  void SaveLayoutWhileGoing();
  // The controls the layout names: a compact group's live in its clone.
  const TDbgList* StoredControls() const;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;
  void AlignControls(TControl* control, RECT& rect) override;
  void AdjustClientRect(RECT& rect) override;
  void Resize() override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // ---- Painting (KsqToolBarPainting.cpp)
  void Paint() override;
  void PaintFloatingCaption(const TRect& caption);
  void PaintCloseButton();
  void PaintOptionButton();
  void PaintCaptionStrip(const TRect& caption, const TCaptionAppearance* look);
  void PaintBackground(const TRect& area, const TToolBarFace& face, bool split);
  void PaintBevel();
  void PaintGrip();
  void PaintRightHandle();
  void PaintCaptionOptionButton();
  void PaintCorners(const TRect& area);
  void PaintCornerBehind(int x, int y, int dx, int dy);
  void PaintFarCorners();
  void PaintBorder(const TRect& area, TColor border);

 private:
  friend class TKsqDockPanel;
  friend class TFloatingWindow;
  friend class TRowCollectionItem;
  friend struct TMenuBarHooks;
  void CMControlChange(TMessage& m);
  void CMDialogChar(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMHintShow(TMessage& m);
  // ---- Glows
  bool MayStopArranging() const;
  void StartGlowTimer(std::unique_ptr<TTimer>& timer, void (TKsqCustomToolBar::*tick)());
  void StartGroupGlow(int step);
  void GroupGlowTick();
  void StartCaptionGlow(int step, uint8_t phase);
  void CaptionGlowTick();
  bool CaptionOptionButtonCounts() const;
  void RepaintSeeThroughControls();
  void RepaintContainerChildren();
  void CompactWindowHidden();
  // ---- On a ribbon page (KsqToolBarControl.cpp)
  // The pager whose page holds the bar, also while the page is a minimized pager's pop-up.
  TKsqToolBarPager* RibbonPager() const;
  // What a bar with ParentStyler takes: on a ribbon page the pager's styler in force (its
  // internal one while that goes), else the home dock panel's; none when neither is whole.
  TCustomKsqToolBarStyler* InheritedStyler() const;
  // The tab group's look when the page the bar (or the group a clone stands for) lies on is
  // the active page of a tab group; else none.
  TGroupAppearance* TabGroupAppearance() const;
  // The option pictures, enabled and disabled: on a ribbon page the pager's unless
  // PagerOptionPictures is off, else the bar's.
  std::pair<TGDIPPicture*, TGDIPPicture*> OptionPictures() const;
  // ---- Painting
  // The face in force: the tab group's toolbar colours or the styler's, mixed towards the
  // hot ones by the group glow's level, or hot while the pointer is in the group.
  TToolBarFace FaceInForce(const TGroupAppearance* group) const;
  // The caption option button's colours of the moment; false when it shows no face.
  bool CaptionButtonLook(TKsqGlowStateLook& look) const;
  // ---- Compact mode
  int SizeStep(bool shrink, int& kind, bool apply);
  bool StepsAllowed() const;
  bool OnPage() const;
  void EnterCompactMode();
  void LeaveCompactMode();
  void MakeCompactWindow();
  void MakeCompactClone();
  void MakeCompactButton();
  void LoadCompactPicture(TKsqGlowButton* button);
  // ---- Menu bar
  // The bar going gives back what it borrowed and lets go of the hooks serving it.
  void LeaveMenuBar();
  void FreeMenuButtons(bool mergedOnly);
  TKsqToolBarMenuButton* NewMenuButton(TMenuItem* item, bool merged);
  TPopupMenu* BorrowSubItems(TMenuItem* item);
  TPoint DropDownPlace(TKsqCustomToolBarButton* button, TPopupMenu* menu);
  void AddWindowListItems();
  void WindowListItemClick(TObject* sender);
  void MenuClosed();
  void ReturnToMenuBar(TKsqCustomToolBarButton* button);
  void ClickTimerTick(TObject* sender);
  // ---- MDI
  void InstallMDIHook();
  void RemoveMDIHook();
  TRect MDIButtonRect(int place);
  void PaintMDIButton(const TRect& r, bool down, bool hot, int glyph, bool grey);
  void TrackMDIButtons(TPoint p);
  void ReleaseMDIButtons(TPoint p);
  void CMVisibleChanged(TMessage& m);
  // ---- Keyboard (KsqToolBarKeys.cpp)
  void WMGetDlgCode(TMessage& m);
  void WMSysCommand(TMessage& m);
  void WMKeyDown(TMessage& m);
  void MenuModeKeyDown(TMessage& m);
  bool CompactWindowKeyDown(TMessage& m);
  void WMCaptureChanged(TMessage& m);
  void CNSysKeyDown(TMessage& m);
  void CNChar(TMessage& m);
  void CMFocusChanged(TMessage& m);
  void FocusNeighbour(TWinControl* sender, bool forward);
  TKsqPage* ParentPage() const;
  void InstallGlowHooks(TControl* control);
  void GlowKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void ClearGlowHooks(TControl* control);
  // ---- Parent changes and the floating window (KsqToolBarDrag.cpp)
  bool DockInto(TKsqDockPanel* panel, TWinControl* oldParent);
  void FloatInto();
  void BecomeFree(TWinControl* parent);
  void LeaveDockPanel();
  void FreeFloatingWindow();
  void FloatingWindowGone();
  void DockPanelGone(TKsqDockPanel* panel);
  // A panel going leaves the targets of the drag under way.
  static void DockTargetGone(TKsqDockPanel* panel);
  void KillFloatTimer();
  void FollowOwnerForm();
  void CollectDockTargets(TControl* control);
  void RecomputeDockTargets();
  bool DockAtCursor();
  bool StepDocked(int x, int y);
  void InvalidateFarCorners();
  // The colour behind the bar at a point of it: the dock panel's background or the page's face
  // there, the group's own face colour in a compact window, else the parent's colour.
  TColor ColourBehind(int x, int y) const;
  void ForgetControl(TControl* control);
  bool IsOwnWindow(TControl* control) const;
  void ApplyOverflow(const std::vector<int>& restored, const std::vector<TControl*>& controls);
  void GiveBack(TControl* control);
  void HideControl(TControl* control);
  void PlaceInRow(bool updateSize);
  void PlaceInColumns();
  void PlaceWrapped();
  void PlaceFloating(bool updateSize);
  void UpdateSizeHorizontal();
  void UpdateSizeVertical();
  int NeededLength(bool horizontal);
  bool ControlCounts(TControl* control) const;
  // Per control of ControlList: the layout shows it (it counts and the overflow left it), a
  // separator only between two shown buttons; while designing every separator that counts.
  std::vector<bool> ShowsInRow() const;
  bool ShowsHandleWithIndicator() const;

  // ---- Fields, in the data model's order (the dock, floating, menu-bar, keyboard, option,
  // MDI, compact and persistence ones are filled by the features that use them).
  TAntiAlias antiAlias_ = aaClearType;
  std::unique_ptr<TDbgList> controlList_, hideOrder_, hiddenControls_;
  TCustomKsqToolBarStyler* ownStyler_;  // owned as a sub-component
  TCustomKsqToolBarStyler* toolBarStyler_ = nullptr;
  TCustomKsqToolBarStyler* currentStyler_ = nullptr;
  bool parentStyler_ = true;
  int dragGripWidth_ = 7, rightHandleWidth_ = 14;
  TKsqDockPanel* dockPanel_ = nullptr;
  TKsqDockPanel* homeDockPanel_ = nullptr;
  TDockAlign dockAlign_ = daTop;
  TCursor savedCursor_ = crDefault;
  bool dragging_ = false;
  int grabX_ = 0, grabY_ = 0;
  bool rightHandleHot_ = false, rightHandleDown_ = false;
  int rowIndex_ = -1;
  uint8_t state_ = 2;
  bool suspendDockNotify_ = false;
  uint8_t allowedDockAligns_ = kAllDockAligns;
  std::vector<TDockTarget> dockTargets_;
  TFloatingWindow* floatingWindow_ = nullptr;
  TComponent* ownerComponent_;
  std::string caption_;
  std::unique_ptr<TFont> captionFont_;
  bool showOptionButton_ = true, showRightHandle_ = true, showCloseButton_ = true;
  int captionHeight_ = 16;
  bool optionButtonHot_ = false, optionButtonDown_ = false, closeButtonHot_ = false, closeButtonDown_ = false;
  TCustomImageList* images_ = nullptr;
  TMainMenu* menu_ = nullptr;
  TMainMenu* mergedMenu_ = nullptr;
  UINT_PTR floatTimerId_ = 0;
  TPopupMenu* dropDownMenu_ = nullptr;
  bool menuKeyboardMode_ = false, menuEnterPressed_ = false, menuModePending_ = false, dropDownShowing_ = false;
  TKsqCustomToolBarButton* lastMenuButton_ = nullptr;
  TKsqCustomToolBarButton* openMenuButton_ = nullptr;
  TMenuItem* borrowedMenuItem_ = nullptr;
  bool arranging_ = false;
  int floatingRows_ = 1, rowHeight_ = 26, minimumLength_ = 60, fullLength_ = 60;
  uint8_t previousState_ = 2;
  bool showOptionIndicator_ = true;
  TControl* hotControl_ = nullptr;
  bool menuMode_ = false;
  TPopupMenu* optionMenu_ = nullptr;
  bool allowFloating_ = true, locked_ = false;
  TOptionSelectorWindow* optionWindow_ = nullptr;
  TControlSelectorPanel* optionPanel_ = nullptr;
  bool reparenting_ = false, liveOptionWindow_ = false;
  std::string optionHint_, closeHint_;
  std::string addRemoveCaption_ = "Add or Remove Buttons", optionsCaption_ = "Options";
  bool promoteUsedControls_ = true;
  TCustomForm* ownerForm_ = nullptr;
  bool hiddenWithForm_ = false;
  TCustomImageList* disabledImages_ = nullptr;
  bool showMDIButtons_ = false, mdiChildMaximized_ = false;
  TMDIButtonStates mdi_;
  TCustomForm* activeMDIChild_ = nullptr;
  std::unique_ptr<TTimer> clickTimer_;
  TKsqCustomToolBarButton* pendingClickButton_ = nullptr;
  bool suspendOverflow_ = false;
  bool showCaption_ = false, captionAtEnd_ = false;
  TAlignment captionAlignment_ = taLeftJustify;
  std::unique_ptr<TStringList> windowList_ = std::make_unique<TStringList>();
  std::unique_ptr<TDbgList> windowListItems_ = std::make_unique<TDbgList>();
  std::unique_ptr<TTimer> groupGlowTimer_;
  bool groupHot_ = false;
  int groupGlowStep_ = 0, groupGlowLevel_ = 0;
  uint8_t groupGlowDone_ = 0;
  bool captionButtonHot_ = false, captionButtonDown_ = false;
  std::unique_ptr<TGDIPPicture> optionPictureDisabled_, optionPicture_;
  bool autoSizeBar_ = true, autoArrange_ = true;
  std::unique_ptr<TTimer> glowTimer_;
  int hotGlowLevel_ = 0, downGlowLevel_ = 0, glowStep_ = 0;
  uint8_t glowPhase_ = 0;
  std::unique_ptr<TGDIPPicture> compactPicture_;
  bool compact_ = false;
  TKsqCustomToolBar* compactClone_ = nullptr;
  TCompactWindow* compactWindow_ = nullptr;
  int compactButtonWidth_ = 45;
  std::unique_ptr<TKsqHintInfo> compactOfficeHint_;
  bool focusRequest_ = false, loadedOnce_ = false, pagerOptionPictures_ = true;
  int compactImageIndex_ = -1;
  std::unique_ptr<TDbgList> compactOrder_;
  int rowTops_[3] = {-100, -100, -100};
  // The resize comes from a control moved by hand (UpdateSize may shrink the bar at once).
  bool movedControl_ = false;
  TCustomImageList* designMenuImages_ = nullptr;
  int ignoredMenuChanges_ = 0;
  bool wholeRow_ = false;
  TKsqGlowButton* compactButton_ = nullptr;
  std::string compactCaption_, compactShortCutHint_;
  std::wstring compactWideCaption_;
  bool savedAutoArrange_ = true, savedAutoSizeBar_ = true, savedPromoteUsedControls_ = true;
  bool cloneArranged_ = false, compactUsed_ = false;
  std::unique_ptr<TPersistence> persistence_;
  bool persistenceLoaded_ = false, layoutSaved_ = false;
  // Keyboard and key tips: the glow buttons show key tips (a compact clone's); the bar entered
  // menu mode (its hook and capture are undone however the mode ends).
  bool keyTipsShown_ = false, menuModeEntered_ = false;
  TKsqToolBarCustomizer* customizer_ = nullptr;
  // False once the bar is freed: a drag loop on the stack that freed it touches nothing after.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
