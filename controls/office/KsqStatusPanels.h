// The office status bar's panel model: the appearance set of a panel (TVistaBackground,
// two of which a styler holds), the progress settings of a progress panel, one panel and
// the panel collection. Panels report their changes to the bar through the collection;
// nothing here paints.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "Classes.h"
#include "ImgList.h"
#include "KsqOfficeHint.h"
#include "KsqOfficeLooks.h"
#include "StdCtrls.h"

enum TKsqOfficeStatusPanelStyle : uint8_t {
  psHTML,
  psText,
  psOwnerDraw,
  psTime,
  psDate,
  psNumLock,
  psCapsLock,
  psScrollLock,
  psProgress,
  psImage,
  psImageList,
  psAnimation,
  psEllipsText,
  psFileEllipsText
};
CLASSLIB_ENUM(TKsqOfficeStatusPanelStyle, "psHTML", "psText", "psOwnerDraw", "psTime", "psDate", "psNumLock",
              "psCapsLock", "psScrollLock", "psProgress", "psImage", "psImageList", "psAnimation", "psEllipsText",
              "psFileEllipsText")

enum TPanelAppearanceStyle : uint8_t { psLight, psDark };
CLASSLIB_ENUM(TPanelAppearanceStyle, "psLight", "psDark")

enum TProgressIndication : uint8_t { piPercentage, piAbsolute, piNone };
CLASSLIB_ENUM(TProgressIndication, "piPercentage", "piAbsolute", "piNone")

// ---- TVistaBackground ---------------------------------------------------------------------
class TVistaBackground : public TPersistent {
  CLASSLIB_CLASS(TVistaBackground, TPersistent)
  TVistaBackground() = default;
  static void Publish(TPublisher<TVistaBackground>& p);
  // From another set: every property, the text style through its setter (OnChange once).
  void Assign(TPersistent* source) override;

  const TKsqVistaLook& Look() const { return look_; }
  template <auto Field>
  auto Get() const {
    return look_.*Field;
  }
  // The hot colours change silently: they show the next time a button panel is hovered.
  // Every other colour, and Steps, fires OnChange when it changes.
  template <auto Field>
  void Set(std::decay_t<decltype(TKsqVistaLook{}.*Field)> v);
  TFontStyles TextStyle() const { return textStyle_; }
  // Always fires.
  void SetTextStyle(TFontStyles v);

  TNotifyEvent OnChange;

 private:
  TKsqVistaLook look_ = kVistaDefaults;
  TFontStyles textStyle_;
};

// ---- TProgressStyle -----------------------------------------------------------------------
struct TProgressValues {
  int Min = 0, Max = 100, Position = 0;
  TProgressIndication Indication = piPercentage;
  TColor BackGround = kPanelGaugeBackground;
  TKsqGaugeLevels Levels = kGaugeLevels;
  TColor BorderColor = kPanelGaugeBorder;
  bool ShowBorder = false, Stacked = false, ShowPercentage = true, CompletionSmooth = false, ShowGradient = true;
  std::string Prefix, Suffix;
};

class TKsqOfficeStatusPanel;

class TProgressStyle : public TPersistent {
  CLASSLIB_CLASS(TProgressStyle, TPersistent)
  explicit TProgressStyle(TKsqOfficeStatusPanel* panel = nullptr) : panel_(panel) {}
  static void Publish(TPublisher<TProgressStyle>& p);
  // From another progress style: every property, without repainting; anything else is an
  // invalid cast.
  void Assign(TPersistent* source) override;

  const TProgressValues& Values() const { return values_; }
  template <auto Field>
  auto Get() const {
    return values_.*Field;
  }
  template <auto Field>
  auto GetLevel() const {
    return values_.Levels.*Field;
  }
  // Every setter stores without comparing and repaints the panel (no erase).
  template <auto Field>
  void Set(std::decay_t<decltype(TProgressValues{}.*Field)> v) {
    values_.*Field = v;
    Changed();
  }
  template <auto Field>
  void SetLevel(std::decay_t<decltype(TKsqGaugeLevels{}.*Field)> v) {
    values_.Levels.*Field = v;
    Changed();
  }

 private:
  void Changed();
  TKsqOfficeStatusPanel* panel_;
  TProgressValues values_;
};

// ---- The bar as its panels see it --------------------------------------------------------
class IStatusPanelHost {
 public:
  virtual ~IStatusPanelHost() = default;
  // A panel changed (-1: all): its rectangle, then the whole bar, is invalidated.
  virtual void PanelsUpdated(int index) = 0;
  // The collection's change notification: the bar is invalidated.
  virtual void PanelsNotified() = 0;
  // The panel's rectangle on the bar's window, invalidated without erasing.
  virtual void InvalidatePanelArea(int index) = 0;
  // Sizes the auto-sized panels to their texts.
  virtual void AutoSizePanels() = 0;
  // The bar's reading order, which its panels follow while their ParentBiDiMode holds.
  virtual TBiDiMode PanelsBiDiMode() const = 0;
};

// ---- TKsqOfficeStatusPanel ----------------------------------------------------------------
class TKsqOfficeStatusPanels;

class TKsqOfficeStatusPanel : public TCollectionItem {
  CLASSLIB_CLASS(TKsqOfficeStatusPanel, TCollectionItem)
  explicit TKsqOfficeStatusPanel(TCollection* collection);
  ~TKsqOfficeStatusPanel() override;
  static void Publish(TPublisher<TKsqOfficeStatusPanel>& p);
  // From another panel, through the setters: Text, Width, Alignment, Style, DateFormat,
  // TimeFormat, Progress, OfficeHint, AppearanceStyle, AutoSize, MinWidth.
  void Assign(TPersistent* source) override;
  std::string GetDisplayName() override;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& v);
  int Width() const { return width_; }
  void SetWidth(int v);
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int v) { minWidth_ = v; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TKsqOfficeStatusPanelStyle Style() const { return style_; }
  void SetStyle(TKsqOfficeStatusPanelStyle v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Button() const { return button_; }
  void SetButton(bool v);
  TPanelAppearanceStyle AppearanceStyle() const { return appearanceStyle_; }
  void SetAppearanceStyle(TPanelAppearanceStyle v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v) { StoreAndNotify(imageIndex_, v); }
  int HTMLOffsetX() const { return htmlOffsetX_; }
  void SetHTMLOffsetX(int v) { StoreAndNotify(htmlOffsetX_, v); }
  int HTMLOffsetY() const { return htmlOffsetY_; }
  void SetHTMLOffsetY(int v) { StoreAndNotify(htmlOffsetY_, v); }
  const std::string& TimeFormat() const { return timeFormat_; }
  void SetTimeFormat(const std::string& v) { StoreAndNotify(timeFormat_, v); }
  const std::string& DateFormat() const { return dateFormat_; }
  void SetDateFormat(const std::string& v) { StoreAndNotify(dateFormat_, v); }
  TProgressStyle* Progress() const { return progress_.get(); }
  void SetProgress(TProgressStyle* v);
  TCustomImageList* AnimationImages() const { return animationImages_; }
  void SetAnimationImages(TCustomImageList* v);
  int AnimationDelay() const { return animationDelay_; }
  void SetAnimationDelay(int v);
  bool Animated() const { return animated_; }
  void SetAnimated(bool v);
  TKsqHintInfo* OfficeHint() const { return officeHint_.get(); }
  void SetOfficeHint(TKsqHintInfo* v) { officeHint_->Assign(v); }
  TStringList* ImageIndexes() const { return imageIndexes_.get(); }
  // Entry i of ImageIndexes as an image index: -1 past the list or for a line that is no
  // number.
  int ImageIndexAt(int i) const;
  int AnimationFrame() const { return animationFrame_; }
  void SetAnimationFrame(int v) { animationFrame_ = v; }
  // The reading order: the bar's while ParentBiDiMode holds; a mode of its own stops that.
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode v);
  bool ParentBiDiMode() const { return parentBiDiMode_; }
  void SetParentBiDiMode(bool v);
  bool OwnBiDiMode() const { return !parentBiDiMode_; }
  // The bar's reading order changed: a panel that follows it takes it.
  void BarBiDiModeChanged();

  // The bar the panel belongs to, or null.
  IStatusPanelHost* Host() const;
  // This panel's change (repaint) or all panels' (repaint all).
  void Repaint() { Changed(false); }
  void RepaintAll() { Changed(true); }

 private:
  void Notify();
  template <class T>
  void StoreAndNotify(T& field, const T& v) {
    field = v;
    RepaintAll();
    Notify();
  }

  std::string text_;
  int width_ = 50, minWidth_ = 20;
  bool autoSize_ = false;
  TAlignment alignment_ = taLeftJustify;
  TKsqOfficeStatusPanelStyle style_ = psHTML;
  bool enabled_ = true, button_ = false;
  TPanelAppearanceStyle appearanceStyle_ = psLight;
  int imageIndex_ = -1, htmlOffsetX_ = 2, htmlOffsetY_ = 2;
  std::string timeFormat_, dateFormat_;
  std::unique_ptr<TProgressStyle> progress_;
  TCustomImageList* animationImages_ = nullptr;
  int animationDelay_ = 0;
  bool animated_ = false;
  std::unique_ptr<TKsqHintInfo> officeHint_;
  std::unique_ptr<TStringList> imageIndexes_;
  int animationFrame_ = 0;
  TBiDiMode biDiMode_ = bdLeftToRight;
  bool parentBiDiMode_ = true;
};

// ---- TKsqOfficeStatusPanels ---------------------------------------------------------------
class TKsqOfficeStatusPanels : public TCollection {
  CLASSLIB_CLASS(TKsqOfficeStatusPanels, TCollection)
  // owner: the bar (for streaming); host: the bar as its panels see it.
  TKsqOfficeStatusPanels(TPersistent* owner = nullptr, IStatusPanelHost* host = nullptr);
  TPersistent* GetOwner() override { return owner_; }
  IStatusPanelHost* Host() const { return host_; }

  TKsqOfficeStatusPanel* Add() { return static_cast<TKsqOfficeStatusPanel*>(TCollection::Add()); }
  // The panel at index; out of range, the platform's list-index error.
  TKsqOfficeStatusPanel* Items(int index) const {
    return static_cast<TKsqOfficeStatusPanel*>(TCollection::Items(index));
  }
  // The change notification the bar sets: the bar is invalidated unless updating.
  void NotifyChange();

 protected:
  void Update(TCollectionItem* item) override;

 private:
  TPersistent* owner_;
  IStatusPanelHost* host_;
};
