// Glow buttons: the office push button, painted by DrawGlowButton in the colours of a
// per-state appearance. It fades between its normal, hot and pressed colours, can latch
// down (check style or groups), can carry a drop-down part with a popup menu (split or
// whole-button), repeats clicks while held, shows a key tip, follows actions, and sizes
// itself to its content in the three size states toolbars switch between.
//
// TKsqCustomGlowButton holds all behaviour; TKsqGlowButton publishes it, TKsqGlowMenuButton
// is the menu button whose press opens its drop-down menu. The parts of the unit:
// KsqGlowButton.cpp (properties, actions, groups, key tips), KsqGlowButtonInput.cpp
// (mouse, keys, fades, repeats, drop-downs), KsqGlowButtonPaint.cpp (paint preparation,
// auto size and size states), KsqGlowAppearance.cpp (the appearance and its presets).
#pragma once

#include <memory>
#include <string>

#include "ActnList.h"
#include "Controls.h"
#include "Forms.h"
#include "GDIPicture.h"
#include "ImgList.h"
#include "KsqGlowPaint.h"
#include "KsqOfficeHint.h"
#include "KsqShortCutHint.h"
#include "KsqStyleIF.h"
#include "Menus.h"

enum TFocusType : uint8_t { ftBorder, ftHot, ftHotBorder, ftNone };
CLASSLIB_ENUM(TFocusType, "ftBorder", "ftHot", "ftHotBorder", "ftNone")
enum TKsqButtonStyle : uint8_t { bsButton, bsCheck };
CLASSLIB_ENUM(TKsqButtonStyle, "bsButton", "bsCheck")
// The sizes a toolbar shows a button in: the glyph alone, glyph and caption on one line,
// or the full layout.
enum TButtonSizeState : uint8_t { bsGlyph, bsLabel, bsLarge };
CLASSLIB_ENUM(TButtonSizeState, "bsGlyph", "bsLabel", "bsLarge")
enum TDropDownDirection : uint8_t { ddDown, ddRight };
CLASSLIB_ENUM(TDropDownDirection, "ddDown", "ddRight")
// Scoped: the grid's states bear the name gsNormal too.
enum class TGlowButtonState : uint8_t { gsNormal, gsHot, gsDown };
CLASSLIB_ENUM(TGlowButtonState, "gsNormal", "gsHot", "gsDown")

CLASSLIB_EVENT(TGlowButtonDrawEvent, void(TObject* Sender, TCanvas* Canvas, TRect Rect, TGlowButtonState State));

// ---- Appearance ---------------------------------------------------------------------------
// Every colour and gradient kind of a glow button, per state: Color, ColorTo, ColorMirror,
// ColorMirrorTo, BorderColor, Gradient and GradientMirror for the normal state and with
// Hot, Down, Checked and Disabled inserted after "Color", "ColorMirror", "BorderColor" and
// "Gradient" (ColorHot, ColorHotTo, ColorMirrorHot, ColorMirrorHotTo, BorderColorHot,
// GradientHot, GradientMirrorHot ...). A setter given a different value stores it and
// raises OnChange.
class TGlowButtonAppearance : public TPersistent {
  CLASSLIB_CLASS(TGlowButtonAppearance, TPersistent)
  TGlowButtonAppearance();
  static void Publish(TPublisher<TGlowButtonAppearance>& p);
  // From another appearance every colour, gradient kind and SystemFont through the
  // setters; any other source raises the assignment error.
  void Assign(TPersistent* source) override;

  const TKsqGlowLook& Look() const { return look_; }
  const TKsqGlowStateLook& State(TGlowLookState s) const { return look_[s]; }

  template <TGlowLookState S, auto Field>
  auto Get() const {
    return look_.States[int(S)].*Field;
  }
  template <TGlowLookState S, auto Field, class V>
  void Set(V v) {
    auto& field = look_.States[int(S)].*Field;
    if (field == v) return;
    field = v;
    OnChange(this);
  }

#define KSQ_GLOW_STATE_ACCESSORS(Suffix, S)                                                             \
  TColor Color##Suffix() const { return Get<S, &TKsqGlowStateLook::Color>(); }                          \
  void SetColor##Suffix(TColor v) { Set<S, &TKsqGlowStateLook::Color>(v); }                             \
  TColor Color##Suffix##To() const { return Get<S, &TKsqGlowStateLook::ColorTo>(); }                    \
  void SetColor##Suffix##To(TColor v) { Set<S, &TKsqGlowStateLook::ColorTo>(v); }                       \
  TColor ColorMirror##Suffix() const { return Get<S, &TKsqGlowStateLook::ColorMirror>(); }              \
  void SetColorMirror##Suffix(TColor v) { Set<S, &TKsqGlowStateLook::ColorMirror>(v); }                 \
  TColor ColorMirror##Suffix##To() const { return Get<S, &TKsqGlowStateLook::ColorMirrorTo>(); }        \
  void SetColorMirror##Suffix##To(TColor v) { Set<S, &TKsqGlowStateLook::ColorMirrorTo>(v); }           \
  TColor BorderColor##Suffix() const { return Get<S, &TKsqGlowStateLook::BorderColor>(); }              \
  void SetBorderColor##Suffix(TColor v) { Set<S, &TKsqGlowStateLook::BorderColor>(v); }                 \
  TGDIPGradient Gradient##Suffix() const { return Get<S, &TKsqGlowStateLook::Gradient>(); }             \
  void SetGradient##Suffix(TGDIPGradient v) { Set<S, &TKsqGlowStateLook::Gradient>(v); }                \
  TGDIPGradient GradientMirror##Suffix() const { return Get<S, &TKsqGlowStateLook::GradientMirror>(); } \
  void SetGradientMirror##Suffix(TGDIPGradient v) { Set<S, &TKsqGlowStateLook::GradientMirror>(v); }
  KSQ_GLOW_STATE_ACCESSORS(, TGlowLookState::Normal)
  KSQ_GLOW_STATE_ACCESSORS(Hot, TGlowLookState::Hot)
  KSQ_GLOW_STATE_ACCESSORS(Down, TGlowLookState::Down)
  KSQ_GLOW_STATE_ACCESSORS(Checked, TGlowLookState::Checked)
  KSQ_GLOW_STATE_ACCESSORS(Disabled, TGlowLookState::Disabled)
#undef KSQ_GLOW_STATE_ACCESSORS

  // The caption in "Segoe UI" (Vista or later) or "Tahoma" when the button's ParentFont is
  // off.
  bool SystemFont() const { return systemFont_; }
  void SetSystemFont(bool v);

  // Loads a look's preset through the setters; the disabled colours stay. None (a look
  // without a preset) changes nothing.
  void LoadPreset(const TKsqGlowPreset* preset);

  TNotifyEvent OnChange;

 private:
  void LoadStatePreset(TGlowLookState state, const TKsqGlowStatePreset& preset);
  void SetState(TGlowLookState state, const TKsqGlowStateLook& look);

  TKsqGlowLook look_ = kGlowDefaultLook;
  bool systemFont_ = true;
};

// ---- Glow buttons -------------------------------------------------------------------------
class TKsqCustomGlowButton;

// A glow button's link to its action: it knows whether the action's Checked and GroupIndex
// agree with the button, and carries the action's changes to Down, GroupIndex and
// ImageIndex while they do.
class TKsqGlowButtonActionLink : public TControlActionLink {
  CLASSLIB_CLASS(TKsqGlowButtonActionLink, TControlActionLink)
  explicit TKsqGlowButtonActionLink(TKsqCustomGlowButton* client = nullptr);
  bool IsCheckedLinked() const;
  bool IsGroupIndexLinked() const;
  // The action changed: what changed reaches the button where the link holds.
  void Follow(TCustomAction* action);

 private:
  TKsqCustomGlowButton* button_;
  bool seen_ = false, checked_ = false;
  int groupIndex_ = 0, imageIndex_ = -1;
};

// Button states as ButtonState tells them.
inline constexpr int kGlowUp = 0, kGlowDisabled = 1, kGlowPressed = 2, kGlowLatched = 4;

class TKsqCustomGlowButton : public TCustomControl, public IStyledComponent {
  CLASSLIB_CLASS(TKsqCustomGlowButton, TCustomControl)
  explicit TKsqCustomGlowButton(TComponent* owner);
  ~TKsqCustomGlowButton() override;
  static void Publish(TPublisher<TKsqCustomGlowButton>& p);
  // From another glow button the properties of its published face (see the .cpp); any
  // other source is ignored.
  void Assign(TPersistent* source) override;
  void ApplyComponentStyle(TKsqStyle style) override;
  // A new button is captioned with its name; the caption follows renames until changed.
  void SetName(const std::string& name) override;

  // ---- Properties
  TAntiAlias AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(TAntiAlias v) { StoreAndInvalidate(antiAlias_, v); }
  void SetAutoSize(bool v) override;
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v) { StoreAndInvalidate(borderStyle_, v); }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  bool Default() const { return default_; }
  void SetDefault(bool v);
  TFocusType FocusType() const { return focusType_; }
  void SetFocusType(TFocusType v) { StoreAndInvalidate(focusType_, v); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v) { SetImageList(images_, v); }
  TCustomImageList* HotImages() const { return hotImages_; }
  void SetHotImages(TCustomImageList* v) { SetImageList(hotImages_, v); }
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* v) { SetImageList(disabledImages_, v); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  TGDIPPicture* Picture() const { return picture_.get(); }
  void SetPicture(TGDIPPicture* v) { picture_->Assign(v); }
  TGDIPPicture* HotPicture() const { return hotPicture_.get(); }
  void SetHotPicture(TGDIPPicture* v) { hotPicture_->Assign(v); }
  TGDIPPicture* DisabledPicture() const { return disabledPicture_.get(); }
  void SetDisabledPicture(TGDIPPicture* v) { disabledPicture_->Assign(v); }
  int MarginHorz() const { return marginHorz_; }
  void SetMarginHorz(int v);
  int MarginVert() const { return marginVert_; }
  void SetMarginVert(int v);
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }
  TStringList* Notes() const { return notes_.get(); }
  void SetNotes(TStrings* v) { notes_->Assign(v); }
  TFont* NotesFont() const { return notesFont_.get(); }
  void SetNotesFont(TFont* v) { notesFont_->Assign(v); }
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }
  TButtonPosition Position() const { return position_; }
  void SetPosition(TButtonPosition v) { StoreAndInvalidate(position_, v); }
  int InitRepeatPause() const { return initRepeatPause_; }
  void SetInitRepeatPause(int v) { initRepeatPause_ = v; }
  int RepeatPause() const { return repeatPause_; }
  void SetRepeatPause(int v) { repeatPause_ = v; }
  bool RepeatClick() const { return repeatClick_; }
  void SetRepeatClick(bool v) { repeatClick_ = v; }
  bool Rounded() const { return rounded_; }
  void SetRounded(bool v) { StoreAndInvalidate(rounded_, v); }
  const std::string& ShortCutHint() const { return shortCutHint_; }
  void SetShortCutHint(const std::string& v) { shortCutHint_ = v; }
  TShortCutHintPos ShortCutHintPos() const { return shortCutHintPos_; }
  void SetShortCutHintPos(TShortCutHintPos v) { shortCutHintPos_ = v; }
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  bool ShowDisabled() const { return showDisabled_; }
  void SetShowDisabled(bool v) { StoreAndInvalidate(showDisabled_, v); }
  int Spacing() const { return spacing_; }
  void SetSpacing(int v) { StoreAndInvalidate(spacing_, v); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; }
  StringTrimming Trimming() const { return trimming_; }
  void SetTrimming(StringTrimming v) { StoreAndInvalidate(trimming_, v); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { StoreAndInvalidate(wordWrap_, v); }
  std::string Version() const;
  void SetVersion(const std::string&) {}
  const std::wstring& WideCaption() const { return wideCaption_; }
  void SetWideCaption(const std::wstring& v);
  bool StoredFont() const { return !ParentFont(); }

  // Published by TKsqGlowButton (and partly by the menu button).
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  TGlowButtonAppearance* Appearance() const { return appearance_.get(); }
  void SetAppearance(TGlowButtonAppearance* v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout v) { StoreAndInvalidate(layout_, v); }
  TKsqButtonStyle Style() const { return style_; }
  void SetStyle(TKsqButtonStyle v) { style_ = v; }
  TButtonSizeState MaxButtonSizeState() const { return maxSizeState_; }
  void SetMaxButtonSizeState(TButtonSizeState v);
  TButtonSizeState MinButtonSizeState() const { return minSizeState_; }
  void SetMinButtonSizeState(TButtonSizeState v);
  bool DropDownButton() const { return dropDownButton_; }
  void SetDropDownButton(bool v);
  TDropDownPosition DropDownPosition() const { return dropDownPosition_; }
  void SetDropDownPosition(TDropDownPosition v);
  TDropDownDirection DropDownDirection() const { return dropDownDirection_; }
  void SetDropDownDirection(TDropDownDirection v) { StoreAndInvalidate(dropDownDirection_, v); }
  bool DropDownSplit() const { return dropDownSplit_; }
  void SetDropDownSplit(bool v) { dropDownSplit_ = v; }
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TPopupMenu* v);

  TNotifyEvent OnDropDown;
  TGlowButtonDrawEvent OnDrawButton;

  // ---- Operations
  // The form takes ModalResult, the toolbar's click hook runs, then OnClick or the action.
  void Click() override;
  // Keyboard or toolbar activation: a menu button, or a plain unsplit drop-down button,
  // opens its menu (or clicks without one); otherwise a check button toggles, and the
  // button clicks.
  void PressByKey();
  // F4, accelerators and PressByKey: shows the drop-down menu under the pressed button.
  void DropDown();
  // Switches to a size state: the button sizes itself and paints at once.
  void SetButtonSizeState(TButtonSizeState state);
  TButtonSizeState SizeState() const { return sizeState_; }
  // Shows the key tip where the button stands once sized: a size waiting for the next paint is
  // taken first (a page's buttons show their tips before they have painted).
  void ShowShortCutHint();
  void HideShortCutHint();
  // The image list used when none of the three is set. Nothing here fills it.
  TImageList* InternalImages() const { return internalImages_.get(); }

  // ---- Run-time state
  int ButtonState() const { return buttonState_; }
  bool MouseIn() const { return mouseIn_; }
  bool HotTrack() const { return hotTrack_; }
  bool MouseInside() const { return mouseInside_; }
  bool OverDropDown() const { return overDropDown_; }
  bool Pressed() const { return pressed_; }
  bool HasFocus() const { return hasFocus_; }
  bool IsDefaultNow() const { return isDefaultNow_; }
  bool MenuOpen() const { return menuOpen_; }
  int HotLevel() const { return hotLevel_; }
  int DownLevel() const { return downLevel_; }
  bool GlowTimerRunning() const { return glowRunning_; }
  bool RepeatTimerRunning() const { return repeatRunning_; }
  int RepeatInterval() const { return repeatInterval_; }
  TShortCutHintWindow* ShortCutHintWindow() const { return keyTip_; }

  // ---- Hooks of the toolbar library (not published)
  TKeyEvent OnInternalKeyDown;  // after the button's key handling; wanted arrows too
  TNotifyEvent OnInternalClick;
  TEvent<void(TObject* Sender, int& Width, int& Height)> OnGetAutoSize;
  TEvent<void(TObject* Sender, TButtonSizeState State, TShortCutHintPos& Position)> OnGetShortCutHintPos;

  // The window timers of the fade and of the repeated clicks.
  static constexpr UINT_PTR kGlowTimerId = 1, kRepeatTimerId = 2;

 protected:
  friend class TKsqGlowButtonActionLink;
  friend void GetGlowButtonSizeForState(TKsqCustomGlowButton* button, TButtonSizeState state, TSize& size);

  // ---- Virtual operations
  // Each repeat tick: the interval becomes RepeatPause; a press that holds the mouse clicks.
  virtual void RepeatTick();
  // After each paint, before OnDrawButton.
  virtual void AfterPaint() {}
  // May draw a drop-down glyph into the one-pixel glyph bitmap.
  virtual void DrawDropDownGlyph(TBitmap* glyph) { (void)glyph; }
  virtual uint32_t VersionNumber() const { return 0x01080407; }
  // A press opens the menu even without a drop-down part (the menu button).
  virtual bool AlwaysDropDown() const { return false; }
  virtual bool DrawsFrame() const { return borderStyle_ == bsSingle; }
  virtual bool FocusShowsAsBorder() const { return hasFocus_ && (focusType_ == ftBorder || focusType_ == ftHotBorder); }

  void Dispatch(TMessage& message) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  void ActionChange(TObject* sender, bool checkDefaults) override;

 private:
  template <class T>
  void StoreAndInvalidate(T& field, T v) {
    if (field == v) return;
    field = v;
    Invalidate();
  }
  void SetImageList(TCustomImageList*& field, TCustomImageList* v);
  void ReMeasure();
  void AppearanceChanged(TObject*);
  void PictureChanged(TObject*);
  void RecolourKeyTip();
  void ReleaseGroup();
  void FollowChecked(bool checked);
  bool Grouped() const { return groupIndex_ != 0; }
  TKsqGlowButtonActionLink* GlowActionLink() const;

  // Input (KsqGlowButtonInput.cpp)
  bool Designing() const;
  int RestingState() const;
  bool OnArrowPart(int x, int y) const;
  bool OpensMenuOnPress(int x, int y) const;
  void OpenMenuFromPress();
  void PopupDropDownMenu();
  bool CursorOverClient();
  void UpdateOverDropDown(int x, int y);
  void WMLButtonUp(TMessage& m);
  bool SettleRelease(TMessage& m, bool inside, bool& platformDone);
  void PlatformButtonUp(TMessage& m);
  void ResyncHover();
  void MouseEntered();
  void MouseLeft();
  void WMLButtonDown(TMessage& m);
  void WMFocus(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  void CMMouseEnterLeave(TMessage& m);
  void CMFocusChanged(TMessage& m);
  void CNCommand(TMessage& m);
  void CMTextChanged(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void WMTimer(TMessage& m);
  void GlowTick();
  void StartGlow();
  void StopGlow();
  void FinishGlow();
  void StartRepeat();
  void StopRepeat();
  void CMDialogKey(TMessage& m);
  void CMDialogChar(TMessage& m);
  void FocusChanged(TMessage& m);
  void ButtonPressed(TMessage& m);
  void SetFocused(bool focused);

  // Paint preparation (KsqGlowButtonPaint.cpp)
  void SyncButtonState();
  TKsqGlowStateLook MomentColors(bool& splitLook) const;
  void FadeColors(TKsqGlowStateLook& colors) const;
  void ApplyFont(TFont* font) const;
  void CommonInputs(TGlowButtonPaint& paint) const;
  void ContentInputs(TGlowButtonPaint& paint, TButtonSizeState state) const;
  TGlowButtonPaint PaintInputs(TCanvas* canvas, TFont* font);
  TSize AutoSizeFor(TSize content, TDropDownPosition dropDownPosition) const;
  void MeasureAndSize(TGlowButtonPaint paint);
  void MeasureOffScreen();
  // Takes now a size that waits for the next paint.
  void SettleSize();
  void PaintCorners(TCanvas* canvas);
  TButtonLayout LayoutFor(TButtonSizeState state) const;
  TDropDownPosition DropDownPositionFor(TButtonSizeState state) const;

  // Published
  TAntiAlias antiAlias_ = aaClearType;
  TBorderStyle borderStyle_ = bsSingle;
  bool cancel_ = false, default_ = false;
  TFocusType focusType_ = ftBorder;
  TCustomImageList *images_ = nullptr, *hotImages_ = nullptr, *disabledImages_ = nullptr;
  int imageIndex_ = -1;
  std::unique_ptr<TGDIPPicture> picture_, hotPicture_, disabledPicture_;
  int marginHorz_ = 1, marginVert_ = 1;
  TModalResult modalResult_ = mrNone;
  std::unique_ptr<TStringList> notes_;
  std::unique_ptr<TFont> notesFont_;
  std::unique_ptr<TKsqHintInfo> officeHint_;
  TButtonPosition position_ = bpStandalone;
  int initRepeatPause_ = 400, repeatPause_ = 100;
  bool repeatClick_ = false, rounded_ = true;
  std::string shortCutHint_;
  TShortCutHintPos shortCutHintPos_ = shpTop;
  bool showCaption_ = true, showDisabled_ = true;
  int spacing_ = 2;
  bool transparent_ = false;
  StringTrimming trimming_ = StringTrimmingNone;
  bool wordWrap_ = true;
  std::wstring wideCaption_;
  bool allowAllUp_ = false;
  std::unique_ptr<TGlowButtonAppearance> appearance_;
  bool down_ = false;
  int groupIndex_ = 0;
  TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
  TKsqButtonStyle style_ = bsButton;
  TButtonSizeState maxSizeState_ = bsLarge, minSizeState_ = bsGlyph;
  bool dropDownButton_ = false;
  TDropDownPosition dropDownPosition_ = dpRight;
  TDropDownDirection dropDownDirection_ = ddDown;
  bool dropDownSplit_ = true;
  TPopupMenu* dropDownMenu_ = nullptr;

  // Run-time state
  int buttonState_ = kGlowUp;
  bool mouseIn_ = false, hotTrack_ = false, mouseInside_ = false, overDropDown_ = false;
  bool pressed_ = false, pressedAway_ = false, mouseDownInside_ = false, clickPending_ = false;
  bool pressPutDown_ = false;  // a check button's press put it down: off it, it shows up
  bool lButtonDownSeen_ = false, hasFocus_ = false, isDefaultNow_ = false;
  bool glowRunning_ = false;
  int hotLevel_ = 0, downLevel_ = 0, glowStep_ = 0;
  enum TGlowMode { kHover, kPress, kFinished } glowMode_ = kFinished;
  bool repeatRunning_ = false;
  int repeatInterval_ = 0;
  bool loadedDown_ = false;
  TButtonSizeState sizeState_ = bsLarge;
  TButtonLayout savedLayout_;
  TDropDownPosition savedDropDownPosition_;
  bool measureRequested_ = false, sizeDirty_ = false;
  bool checkedLinked_ = false, groupIndexLinked_ = false;
  bool menuOpen_ = false;
  bool isVista_;
  bool painting_ = false;
  std::unique_ptr<TBitmap> glyphBitmap_;  // one pixel unless a descendant draws a glyph
  std::unique_ptr<TImageList> internalImages_;
  TShortCutHintWindow* keyTip_ = nullptr;  // owned as a component, made on first use
};

class TKsqGlowButton : public TKsqCustomGlowButton {
  CLASSLIB_CLASS(TKsqGlowButton, TKsqCustomGlowButton)
  explicit TKsqGlowButton(TComponent* owner) : TKsqCustomGlowButton(owner) {}
  static void Publish(TPublisher<TKsqGlowButton>& p);
};

class TKsqGlowMenuButton : public TKsqCustomGlowButton {
  CLASSLIB_CLASS(TKsqGlowMenuButton, TKsqCustomGlowButton)
  explicit TKsqGlowMenuButton(TComponent* owner);
  static void Publish(TPublisher<TKsqGlowMenuButton>& p);

 protected:
  bool AlwaysDropDown() const override { return true; }
};

// The size the button would take in a size state, measured without changing it.
void GetGlowButtonSizeForState(TKsqCustomGlowButton* button, TButtonSizeState state, TSize& size);
