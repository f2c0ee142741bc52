// The controls a toolbar holds (KsqToolBarButton.cpp; their painting KsqToolBarButtonPaint.cpp):
// the control base every control on a bar, a container or the quick-access toolbar derives
// from, the button with its action link, the menu button and the separator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ActnList.h"  // TControlActionLink
#include "Controls.h"
#include "ExtCtrls.h"  // TTimer
#include "Graphics.h"
#include "KsqOfficeHint.h"  // TKsqHintInfo
#include "KsqToolBarAppearance.h"
#include "KsqToolBarPaint.h"  // TGlyphPosition
#include "Menus.h"

class TCustomKsqToolBarStyler;
class TKsqCustomToolBar;
class TKsqQuickAccessToolBar;
class TKsqCustomQuickAccessToolBar;

// The side a bar lies along, and with it the orientation of the controls on it.
enum TDockAlign : uint8_t { daLeft, daTop, daRight, daBottom };
CLASSLIB_ENUM(TDockAlign, "daLeft", "daTop", "daRight", "daBottom")

enum TKsqSeparatorStyle : uint8_t { ssOffice2003, ssBlank };
CLASSLIB_ENUM(TKsqSeparatorStyle, "ssOffice2003", "ssBlank")

// What a button paints (its draw state).
enum class TToolButtonState : uint8_t { Up, Disabled, Down, MenuOpen, Exclusive };

// Fixed places of a button's glyph and caption; each change calls OnChange.
class TKsqToolBarButtonDrawPosition : public TPersistent {
  CLASSLIB_CLASS(TKsqToolBarButtonDrawPosition, TPersistent)
  TKsqToolBarButtonDrawPosition() = default;
  static void Publish(TPublisher<TKsqToolBarButtonDrawPosition>& p);
  // From another draw position, the four places then Enabled, without OnChange; anything
  // else is ignored.
  void Assign(TPersistent* source) override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { StoreAndTell(enabled_, v); }
  int TextX() const { return textX_; }
  void SetTextX(int v) { StoreAndTell(textX_, v); }
  int TextY() const { return textY_; }
  void SetTextY(int v) { StoreAndTell(textY_, v); }
  int ImageX() const { return imageX_; }
  void SetImageX(int v) { StoreAndTell(imageX_, v); }
  int ImageY() const { return imageY_; }
  void SetImageY(int v) { StoreAndTell(imageY_, v); }
  TNotifyEvent OnChange;

 private:
  template <class T>
  void StoreAndTell(T& field, T v) {
    field = v;
    OnChange(this);
  }
  bool enabled_ = false;
  int textX_ = 0, textY_ = 0, imageX_ = 0, imageY_ = 0;
};

// The base of every control placed on a toolbar, a toolbar container or the quick-access
// toolbar: which bar it belongs to and the bar's orientation.
class TKsqCustomToolBarControl : public TGraphicControl {
  CLASSLIB_CLASS(TKsqCustomToolBarControl, TGraphicControl)
  explicit TKsqCustomToolBarControl(TComponent* owner);
  // Leaves its toolbar first, so no list of the bar names a freed control.
  ~TKsqCustomToolBarControl() override;
  TKsqCustomToolBar* KsqToolBar() const { return toolBar_; }
  // Nothing for the current one. Otherwise the old toolbar lets go, the control moves onto
  // the new one, which takes it in; a toolbar that does not raises "KsqToolBar not set".
  virtual void SetKsqToolBar(TKsqCustomToolBar* toolBar);
  TDockAlign Position() const { return position_; }
  virtual void SetPosition(TDockAlign v);
  TKsqQuickAccessToolBar* QuickAccessToolBar() const { return quickAccessToolBar_; }
  bool Horizontal() const { return position_ == daTop || position_ == daBottom; }
  // The images and styler of the toolbar, else of the quick-access toolbar.
  TCustomImageList* BarImages() const;
  TCustomImageList* BarDisabledImages() const;
  TCustomKsqToolBarStyler* BarStyler() const;
  void ReadState(TReader* reader) override;
  // Inside a toolbar container the container's toolbar is its toolbar.
  void SetParent(TWinControl* parent) override;

 protected:
  friend class TKsqCustomToolBar;
  friend class TKsqToolBarContainer;          // sets the bar of the controls it holds
  friend class TKsqCustomQuickAccessToolBar;  // links the controls it takes in
  TKsqCustomToolBar* toolBar_ = nullptr;
  TDockAlign position_ = daTop;
  TKsqQuickAccessToolBar* quickAccessToolBar_ = nullptr;
};

class TKsqCustomToolBarButton;
class TCustomAction;

// Lets a button's Down and GroupIndex follow its action's Checked and GroupIndex.
class TKsqToolBarButtonActionLink : public TControlActionLink {
  CLASSLIB_CLASS(TKsqToolBarButtonActionLink, TControlActionLink)
  explicit TKsqToolBarButtonActionLink(TKsqCustomToolBarButton* client = nullptr);
  TKsqCustomToolBarButton* ButtonClient() const { return button_; }
  // The action's Checked equals the button's Down; its GroupIndex equals the button's.
  bool IsCheckedLinked() const;
  bool IsGroupIndexLinked() const;
  // The action changed: Down and GroupIndex follow where they agreed with the action as the
  // link saw it last (linked before the change).
  void Follow(TCustomAction* action);

 private:
  TKsqCustomToolBarButton* button_;
  bool seen_ = false, checked_ = false;
  int groupIndex_ = 0;
};

// A toolbar button: a push, check or group button with an optional drop-down part, its
// glyph from the toolbar's images, glyph bitmaps or a picture, and a caption.
class TKsqCustomToolBarButton : public TKsqCustomToolBarControl {
  CLASSLIB_CLASS(TKsqCustomToolBarButton, TKsqCustomToolBarControl)
  explicit TKsqCustomToolBarButton(TComponent* owner);
  ~TKsqCustomToolBarButton() override;
  static void Publish(TPublisher<TKsqCustomToolBarButton>& p);

  // ---- Properties
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  bool AllowAllUp() const { return allowAllUp_; }
  int Spacing() const { return spacing_; }
  int Margin() const { return margin_; }
  bool Transparent() const { return transparent_; }
  // Not published: the Up and Disabled states paint no background or border while set.
  void SetTransparent(bool v);
  bool Flat() const { return flat_; }
  // 0 push button, 1 check button (each click toggles Down), 2 and more inert. Not published.
  uint8_t Style() const { return style_; }
  void SetStyle(uint8_t v);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* v);
  TBitmap* GlyphHot() const { return glyphHot_.get(); }
  void SetGlyphHot(TBitmap* v) { glyphHot_->Assign(v); }
  TBitmap* GlyphDown() const { return glyphDown_.get(); }
  void SetGlyphDown(TBitmap* v) { glyphDown_->Assign(v); }
  TBitmap* GlyphDisabled() const { return glyphDisabled_.get(); }
  void SetGlyphDisabled(TBitmap* v) { glyphDisabled_->Assign(v); }
  TBitmap* GlyphChecked() const { return glyphChecked_.get(); }
  void SetGlyphChecked(TBitmap* v) { glyphChecked_->Assign(v); }
  TBitmap* ShadowGlyph() const { return shadow_.get(); }
  bool Shaded() const { return shaded_; }
  void SetShaded(bool v);
  bool DropDownButton() const { return dropDownButton_; }
  void SetDropDownButton(bool v);
  bool DropDownSplit() const { return dropDownSplit_; }
  void SetDropDownSplit(bool v) { dropDownSplit_ = v; }
  int DropDownWidth() const { return dropDownWidth_; }
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TPopupMenu* v);
  bool ParentStyler() const { return parentStyler_; }
  void SetParentStyler(bool v);
  TGlyphPosition GlyphPosition() const { return glyphPosition_; }
  void SetGlyphPosition(TGlyphPosition v);
  TMenuItem* MenuItem() const { return menuItem_; }
  void SetMenuItem(TMenuItem* item);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  ksq_toolbar::TButtonAppearance* Appearance() const { return appearance_.get(); }
  void SetAppearance(ksq_toolbar::TButtonAppearance* v) { appearance_->Assign(v); }
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* v);
  TPicture* DisabledPicture() const { return disabledPicture_.get(); }
  TKsqToolBarButtonDrawPosition* DrawPosition() const { return drawPosition_.get(); }
  void SetDrawPosition(TKsqToolBarButtonDrawPosition* v) { drawPosition_->Assign(v); }
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }
  std::string Version() const;
  void SetVersion(const std::string&) {}
  void SetPosition(TDockAlign v) override;
  TNotifyEvent OnDropDown;

  // ---- State
  TToolButtonState DrawState() const { return drawState_; }
  bool IsHot() const { return hot_; }
  bool MouseInside() const { return mouseIn_; }
  bool MenuDropped() const { return menuDropped_; }
  bool Tracking() const { return tracking_; }
  bool LeaveTimerRunning() const { return leaveTimer_->Enabled(); }
  // The toolbar's highlighted button: only one per toolbar; never while not Up.
  void SetHot(bool v);
  void ResetState();
  // Tells the other buttons of its group (and the second window of the group) it is down.
  void UpdateExclusive();
  void UpdateTracking();
  // A menu button: MenuOpen, then the toolbar's menu drop-down.
  void OpenMenu();
  void DoDropDown();
  int IndexInToolBar() const;
  void CreateShadedGlyph();
  virtual bool IsMenuButton() const { return false; }
  virtual uint32_t GetVersionNr() const { return 0x03010903; }
  void Click() override;
  // Sizes itself to glyph and caption (and across to the bar's thickness).
  void AdjustSize() override;

  // The press is in the drop-down part: 14 pixels from the far end, whatever DropDownWidth.
  static constexpr int kDropDownHitPart = 14;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void ActionChange(TObject* sender, bool checkDefaults) override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  // ---- Painting (KsqToolBarButtonPaint.cpp)
  // The colours of the state, the background of both parts, borders, the open-menu frame,
  // the arrow, then DrawContent.
  virtual void DrawButton(TCanvas* canvas);
  virtual void DrawContent(TCanvas* canvas, const TRect& face, TBitmap* glyph, TColor textColor);
  // The toolbar's menu-bar mode may open a drop-down instead; false when it does not.
  virtual bool DoMenuDropDown();
  struct TButtonColors {
    TColor From = clNone, To = clNone, DropFrom = clNone, DropTo = clNone, Border = clNone, Text = clNone;
    bool Horizontal = true;
    TBitmap* Glyph = nullptr;
  };
  TButtonColors BaseColors();
  // What DrawButton paints once it has chosen the colours.
  void DrawInColors(TCanvas* canvas, TButtonColors c);
  // The appearance in force: the styler's with ParentStyler and a styler, else its own.
  ksq_toolbar::TButtonAppearance* Styled() const;
  // On a quick-access toolbar on glass the parts go through GDI+, which keeps their alpha
  // (the menu button's own parts excepted).
  bool OnGlass() const;
  void PaintBackground(TCanvas* canvas, const TButtonColors& c, bool glass);
  void PaintBorders(TCanvas* canvas, const TButtonColors& c, bool glass);
  void PaintOpenMenuFrame(TCanvas* canvas);
  void PaintArrow(TCanvas* canvas, bool glass);
  TRect DropDownRect() const;
  TRect FaceRect() const;
  TFont* CaptionFontInForce() const;
  bool PointerIsHot() const { return hotPart_ || hot_; }
  bool MouseIsDown() const { return mouseDown_; }

  // Menu-bar toggles set by the toolbar's menu mode (open, skip, force) and its flags.
  bool menuToggleOpen_ = false, menuToggleSkip_ = false, menuToggleForce_ = false;
  bool mainMenuButton_ = false, mergedMenuButton_ = false;

 private:
  friend class TKsqToolBarButtonActionLink;
  friend class TKsqCustomToolBar;
  friend class TKsqCustomQuickAccessToolBar;  // gives the buttons it takes in a margin of one
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMButtonPressed(TMessage& m);
  TWinControl* SecondGroupWindow() const;
  void CMTextChanged(TMessage& m);
  void CheckMouseLeave(TObject*);
  void StopLeaving();
  bool PressInDropDownPart(int x, int y) const;
  void PressDropDown();
  void PopupDropDownMenu();
  bool InsideClient(int x, int y);
  void ReleaseInside(bool inside);
  // The image-list image the button shows, if any: the toolbar's list and ImageIndex, or an
  // action's of an action list (its list when it has one), the disabled list when disabled.
  struct TListImage {
    TCustomImageList* Images = nullptr;
    int Index = -1;
    bool DisabledList = false;
  };
  TListImage ListImage() const;
  TSize GlyphSize();
  void GlyphChanged(TObject*);
  void PictureChanged(TObject*);
  void MakeDisabledGlyph();
  void Repaint() override;
  // True while the button lives: handlers run from a click or a menu may free it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  int groupIndex_ = 0;
  std::unique_ptr<TBitmap> glyph_, glyphHot_, glyphDown_, glyphDisabled_, glyphChecked_, shadow_;
  bool down_ = false, allowAllUp_ = false;
  int spacing_ = 4;
  bool transparent_ = true;
  int margin_ = 4;
  bool flat_ = true, mouseIn_ = false, hotPart_ = false, menuDropped_ = false;
  bool shaded_ = true;
  uint8_t style_ = 0;
  bool dropDownButton_ = false;
  TPopupMenu* dropDownMenu_ = nullptr;
  bool parentStyler_ = true;
  TToolButtonState drawState_ = TToolButtonState::Up;
  TGlyphPosition glyphPosition_ = gpLeft;
  bool mouseDown_ = false;
  int dropDownWidth_ = 12;
  TMenuItem* menuItem_ = nullptr;
  int imageIndex_ = -1;
  bool shadowFromGlyph_ = false, tracking_ = false;
  std::unique_ptr<ksq_toolbar::TButtonAppearance> appearance_;
  bool showCaption_ = false, hot_ = false;
  std::unique_ptr<TPicture> picture_, disabledPicture_;
  std::unique_ptr<TTimer> leaveTimer_;
  std::unique_ptr<TKsqToolBarButtonDrawPosition> drawPosition_;
  bool storedDown_ = false;
  std::unique_ptr<TKsqHintInfo> officeHint_;
  bool dropDownSplit_ = true, useOwnImage_ = false;
};

// The published button, and the one the toolbar's menu-bar mode makes for menu items.
class TKsqToolBarMenuButton : public TKsqCustomToolBarButton {
  CLASSLIB_CLASS(TKsqToolBarMenuButton, TKsqCustomToolBarButton)
  explicit TKsqToolBarMenuButton(TComponent* owner);
  static void Publish(TPublisher<TKsqToolBarMenuButton>& p);
  bool IsMenuButton() const override { return true; }

 protected:
  // The root item of the active menu styler colours a button of a bar that shows a menu.
  void DrawButton(TCanvas* canvas) override;

 private:
  TButtonColors MenuColors();
};

// A line between groups of buttons, or a blank gap.
class TKsqToolBarSeparator : public TKsqCustomToolBarControl {
  CLASSLIB_CLASS(TKsqToolBarSeparator, TKsqCustomToolBarControl)
  explicit TKsqToolBarSeparator(TComponent* owner);
  static void Publish(TPublisher<TKsqToolBarSeparator>& p);
  // From a separator, its style then its colour through the setters.
  void Assign(TPersistent* source) override;
  TKsqSeparatorStyle SeparatorStyle() const { return separatorStyle_; }
  void SetSeparatorStyle(TKsqSeparatorStyle v);
  TColor LineColor() const { return lineColor_; }
  void SetLineColor(TColor v);
  void SetPosition(TDockAlign v) override;
  void AdjustSize() override;

 protected:
  void Paint() override;

 private:
  TKsqSeparatorStyle separatorStyle_ = ssOffice2003;
  TColor lineColor_ = clBtnShadow;
};
