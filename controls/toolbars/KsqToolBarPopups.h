// The toolbar's pop-up windows: the option pop-up a bar drops from its right-hand handle
// (the controls that did not fit, "Options", "Add or Remove Buttons") and the small cascading
// menu in the look of the bar's menu styler that lists the bar's controls with check marks.
//   KsqToolBarPopupMenu.cpp  the pop-up form all of them are, the menu items, the menu
//   KsqToolBarOptions.cpp    the option pop-up, its panels, the bar's side of it
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqMenuStylers.h"
#include "KsqToolBarAppearance.h"  // TToolBarGradientDirection
#include "KsqToolBarLists.h"

class TKsqCustomToolBar;
class TKsqToolBarCustomizer;
class TKsqToolBarSeparator;

class TKsqQuickAccessToolBar;

// ---- The pop-up form ------------------------------------------------------------------------
// A borderless stay-on-top window made on first use and kept: shown at 0 x 0 and then placed
// (it never flashes at its old place or size), hidden on a 1 ms tick after it loses the
// activation (never inside the activation message), keeping the application's main caption
// active while it is, and sizable by the 10 x 10 pixels at its bottom-right corner.
class TKsqToolBarPopupForm : public TCustomForm {
  CLASSLIB_CLASS(TKsqToolBarPopupForm, TCustomForm)
  explicit TKsqToolBarPopupForm(TComponent* owner);
  TKsqCustomToolBar* KsqToolBar() const { return toolBar_; }
  void SetKsqToolBar(TKsqCustomToolBar* v) { toolBar_ = v; }
  TComponent* OwnerComponent() const { return ownerComponent_; }
  bool AutoHide() const { return autoHide_; }
  void SetAutoHide(bool v) { autoHide_ = v; }
  bool HideTimerRunning() const { return hideTimer_->Enabled(); }
  // The panel the window is sized to and gives the focus.
  TWinControl* SizingPanel() const { return sizingPanel_; }
  // The outermost window above the parent window of the toolbar's (or the owner's) window.
  HWND TopLevelWindow() const;
  // Shows the window at 0 x 0, moves it to the screen point and gives it back its size.
  void ShowAt(int x, int y);
  // Fired after the window hid itself because it lost the activation.
  TNotifyEvent OnDeActivateHide;

  static constexpr int kSizingCorner = 10;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Dispatch(TMessage& message) override;
  // The tick: the window hides itself.
  virtual void HideTick();
  // Escape in the window: it hides, and the window it was opened from is active again.
  virtual void EscapePressed() { Hide(); }
  // The window, activated while hidden, hands the focus back.
  virtual void ActivatedHidden() {}
  void SetSizingPanel(TWinControl* panel) { sizingPanel_ = panel; }

 private:
  void WMActivate(TMessage& m);
  void WMNCHitTest(TMessage& m);
  bool OpenedTheActiveWindow() const;
  TKsqCustomToolBar* toolBar_ = nullptr;
  TComponent* ownerComponent_;
  bool autoHide_ = true;
  std::unique_ptr<TTimer> hideTimer_;
  TWinControl* sizingPanel_ = nullptr;
};

// The panel face both pop-ups share: a gradient when ColorTo is set, a 1-pixel border.
class TKsqToolBarPopupPanel : public TCustomPanel {
  CLASSLIB_CLASS(TKsqToolBarPopupPanel, TCustomPanel)
  TKsqToolBarPopupPanel(TComponent* owner, int margin);
  static void Publish(TPublisher<TKsqToolBarPopupPanel>& p);
  TComponent* OwnerComponent() const { return ownerComponent_; }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v) { colorTo_ = v; }
  TToolBarGradientDirection GradientDirection() const { return gradientDirection_; }
  void SetGradientDirection(TToolBarGradientDirection v) { gradientDirection_ = v; }
  TColor WindowBorderColor() const { return windowBorderColor_; }
  void SetWindowBorderColor(TColor v) { windowBorderColor_ = v; }
  int VertMargin() const { return vertMargin_; }
  int HorzMargin() const { return horzMargin_; }
  // The height the window takes.
  virtual int GetPanelHeight() { return Height(); }

 protected:
  void Paint() override;
  TComponent* ownerComponent_;
  TColor colorTo_ = clNone;
  TToolBarGradientDirection gradientDirection_ = ksq_toolbar::gdHorizontal;
  TColor windowBorderColor_ = TColor(0x808080);
  int vertMargin_, horzMargin_;
};

// ---- The toolbar-styled menu ----------------------------------------------------------------
// One entry of the menu; it owns its sub-items.
class TKTBMenuItem {
 public:
  TKTBMenuItem() = default;
  ~TKTBMenuItem();
  TKTBMenuItem(const TKTBMenuItem&) = delete;
  TKTBMenuItem& operator=(const TKTBMenuItem&) = delete;
  bool Enabled = true, Visible = true;
  TRect Bounds;
  TKTBMenuItem* ParentItem = nullptr;
  std::string Caption;
  bool Checked = false, AutoCheck = false;
  // The toolbar control the item stands for (not owned).
  TControl* LinkedObject = nullptr;
  TKTBMenuItem* AddItem();
  void Clear();
  int Count() const { return items_.Count(); }
  // The platform list's index error outside the list.
  TKTBMenuItem* Item(int index) const { return static_cast<TKTBMenuItem*>(items_.Get(index)); }
  bool HasSubItems() const { return Count() > 0; }
  // A freed control leaves every item that names it, here and below (compared as a
  // component: a control being freed is no longer one).
  void ForgetControl(TComponent* control);

 private:
  TList items_;
};

class TKTBPopupPanel;

// One level of the menu: a pop-up form holding one panel.
class TKTBPopupWindow : public TKsqToolBarPopupForm {
  CLASSLIB_CLASS(TKTBPopupWindow, TKsqToolBarPopupForm)
  explicit TKTBPopupWindow(TComponent* owner);
  ~TKTBPopupWindow() override;
  static void Publish(TPublisher<TKTBPopupWindow>& p);
  TKTBPopupPanel* PopupPanel() const { return panel_; }
  // The window keeps the panel it made.
  void SetPopupPanel(TKTBPopupPanel*) {}
  TKTBMenuItem* RootItem() const { return rootItem_.get(); }
  void CreateRootItem();
  void SizeToPanel();
  // Resets the window's panel and hides it.
  static void ClosePopup(TKTBPopupWindow* window);

 protected:
  void HideTick() override;
  void EscapePressed() override { ClosePopup(this); }

 private:
  TKTBPopupPanel* panel_;
  std::unique_ptr<TKTBMenuItem> rootItem_;
};

// Lists the sub-items of one menu item, measured and painted in the menu styler's look.
class TKTBPopupPanel : public TKsqToolBarPopupPanel {
  CLASSLIB_CLASS(TKTBPopupPanel, TKsqToolBarPopupPanel)
  explicit TKTBPopupPanel(TComponent* owner);
  ~TKTBPopupPanel() override;
  TKTBMenuItem* MenuItem() const { return menuItem_; }
  void SetMenuItem(TKTBMenuItem* item);
  TCustomKsqMenuStyler* MenuStyler() const { return menuStyler_; }
  void SetMenuStyler(TCustomKsqMenuStyler* v) { menuStyler_ = v; }
  bool ShowIconBar() const { return showIconBar_; }
  void SetShowIconBar(bool v) { showIconBar_ = v; }
  bool ShowImages() const { return showImages_; }
  void SetShowImages(bool v) { showImages_ = v; }
  int ImageWidth() const { return imageWidth_; }
  void SetImageWidth(int v) { imageWidth_ = v; }
  int ItemHeight() const { return itemHeight_; }
  int HotIndex() const { return hotIndex_; }
  int OpenIndex() const { return openIndex_; }
  TKTBPopupWindow* SubWindow() const { return subWindow_; }
  void Measure();
  int ItemAtPoint(int x, int y) const;
  void SetHotIndex(int index);
  void OpenSubMenu();
  void CloseSubMenu();
  void ToggleItem(int index);
  void InvalidateItem(int index);
  void ResetState();

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TKTBPopupWindow* OwnWindow() const;
  void PaintItem(int index);
  void PaintCheck(TKTBMenuItem* item, const TRect& r, bool hot);
  void PaintControlImage(TControl* control, const TRect& r);
  void WatchLinkedControls();
  TKTBMenuItem* menuItem_ = nullptr;
  TCustomKsqMenuStyler* menuStyler_ = nullptr;
  int itemHeight_ = 24, hotIndex_ = -1, openIndex_ = -1;
  bool showImages_ = false, showIconBar_ = false;
  int imageWidth_ = 20;
  TKTBPopupWindow* subWindow_ = nullptr;  // owned as a component
};

// ---- The option pop-up ----------------------------------------------------------------------
class TOptionSelectorPanel;

// The pop-up a toolbar drops from its right-hand handle.
class TOptionSelectorWindow : public TKsqToolBarPopupForm {
  CLASSLIB_CLASS(TOptionSelectorWindow, TKsqToolBarPopupForm)
  explicit TOptionSelectorWindow(TComponent* owner);
  static void Publish(TPublisher<TOptionSelectorWindow>& p);
  TOptionSelectorPanel* OptionsPanel() const { return optionsPanel_; }
  void SetOptionsPanel(TOptionSelectorPanel* panel);
  void SizeToPanel();

 protected:
  void Dispatch(TMessage& message) override;
  void ActivatedHidden() override;

 private:
  TOptionSelectorPanel* optionsPanel_ = nullptr;
};

// The panel of an option pop-up: margins 3 and the shared face.
class TOptionSelectorPanel : public TKsqToolBarPopupPanel {
  CLASSLIB_CLASS(TOptionSelectorPanel, TKsqToolBarPopupPanel)
  explicit TOptionSelectorPanel(TComponent* owner);
  static void Publish(TPublisher<TOptionSelectorPanel>& p);
  TKsqCustomToolBar* KsqToolBar() const { return toolBar_; }
  void SetKsqToolBar(TKsqCustomToolBar* v) { toolBar_ = v; }
  TKsqQuickAccessToolBar* KsqQuickAccessToolBar() const { return quickAccessToolBar_; }
  void SetKsqQuickAccessToolBar(TKsqQuickAccessToolBar* v) { quickAccessToolBar_ = v; }
  // The window hid: what the panel made for one showing goes.
  virtual void PanelHidden() {}

 protected:
  TKsqCustomToolBar* toolBar_ = nullptr;
  TKsqQuickAccessToolBar* quickAccessToolBar_ = nullptr;
};

// An entry of the option panel.
struct TSelectorItem {
  int Height = 20, Width = 30;
  std::string Caption;
  TRect Bounds;
};

// The look of an entry in one state: fill colours, text colour.
struct TEntryColors {
  TColor From = clNone, To = clNone, Text = clBlack;
};

class TCustomizeOption;

// The option panel of a toolbar: the controls that did not fit, "Options" and "Add or Remove
// Buttons".
class TControlSelectorPanel : public TOptionSelectorPanel {
  CLASSLIB_CLASS(TControlSelectorPanel, TOptionSelectorPanel)
  explicit TControlSelectorPanel(TComponent* owner);
  ~TControlSelectorPanel() override;
  TDbgList* ListedControls() const { return listedControls_.get(); }
  TDbgList* TemporarySeparators() const { return temporarySeparators_.get(); }
  // Makes the control a child of the panel and lists it once; its index (-1 for none).
  int AddControl(TControl* control);
  void AddSeparator(TKsqToolBarSeparator* source);
  void Arrange();
  bool IsEmpty() const;
  bool HasOptions() const { return optionsMenu_ || customizer_; }
  const TSelectorItem& AddRemoveItem() const { return addRemoveItem_; }
  const TSelectorItem& OptionsItem() const { return optionsItem_; }
  void SetAddRemoveCaption(const std::string& text);
  void SetOptionsCaption(const std::string& text);
  bool ShowAddRemove() const { return showAddRemove_; }
  void SetShowAddRemove(bool v) { showAddRemove_ = v; }
  TPopupMenu* OptionsMenu() const { return optionsMenu_; }
  void SetOptionsMenu(TPopupMenu* v);
  TKsqToolBarCustomizer* Customizer() const { return customizer_; }
  void SetCustomizer(TKsqToolBarCustomizer* v);
  // The entry colours: hot, down and normal (the toolbar sets them before each showing).
  void SetEntryColors(const TEntryColors& hot, const TEntryColors& down, TColor text);
  bool AddRemoveHot() const { return addRemoveHot_; }
  bool AddRemoveDown() const { return addRemoveDown_; }
  bool OptionsHot() const { return optionsHot_; }
  TKTBPopupWindow* AddRemoveWindow() const { return addRemoveWindow_; }
  TOptionSelectorWindow* CustomizeWindow() const { return customizeWindow_; }
  TCustomizeOption* CustomizeOption() const { return customizeOption_; }
  void OpenAddRemoveMenu();
  void CloseAddRemoveMenu();
  void OpenOptions();
  void PanelHidden() override;
  static constexpr int kSeparatorSpace = 8, kEntryWidth = 130;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  // A click on "Add or Remove Buttons" opens its cascade, as hovering does.
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Notification(TComponent* component, TOperation operation) override;
  // A control of the bar hidden or shown in the open pop-up (unchecked or checked under "Add
  // or Remove Buttons") leaves it or joins it at once.
  void AlignControls(TControl* control, RECT& rect) override;

 private:
  TOptionSelectorWindow* OwnWindow() const;
  // "Add or Remove Buttons" lit and its cascade open.
  void EnterAddRemove();
  void MeasureEntries();
  void PaintEntry(const TSelectorItem& item, bool down, bool hot);
  void HideCustomizeWindow();
  void ClickTimerTick();
  bool PointerOverAddRemove();
  std::unique_ptr<TDbgList> listedControls_ = std::make_unique<TDbgList>();
  TSelectorItem addRemoveItem_, optionsItem_;
  bool addRemoveHot_ = false, addRemoveDown_ = false, optionsHot_ = false, optionsDown_ = false;
  TEntryColors hot_{TColor(0xD2BDB6), clNone, clWhite}, down_{TColor(0x808080), clNone, clBlack};
  TColor textColor_ = clBlack;
  TKTBPopupWindow* addRemoveWindow_ = nullptr;  // owned as a component
  bool showAddRemove_ = true;
  TPopupMenu* optionsMenu_ = nullptr;
  std::unique_ptr<TTimer> clickTimer_;
  std::unique_ptr<TDbgList> temporarySeparators_ = std::make_unique<TDbgList>();
  bool hidingCustomize_ = false;
  TKsqToolBarCustomizer* customizer_ = nullptr;
  TCustomizeOption* customizeOption_ = nullptr;       // owned by the customize window
  TOptionSelectorWindow* customizeWindow_ = nullptr;  // owned as a component
};

// The single "Customize" entry the customizer opens from.
class TCustomizeOption : public TOptionSelectorPanel {
  CLASSLIB_CLASS(TCustomizeOption, TOptionSelectorPanel)
  explicit TCustomizeOption(TComponent* owner);
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  bool Hot() const { return hot_; }
  bool Down() const { return down_; }
  // Its height and its width from the caption.
  void SizeToCaption();

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TRect ActiveRect() const;
  void SetState(bool hot, bool down);
  bool hot_ = false, down_ = false;
  std::string caption_ = "Customize";
};
