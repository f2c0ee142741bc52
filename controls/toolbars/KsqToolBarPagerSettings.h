// The pager's settings objects (KsqToolBarPagerSettings.cpp): its caption band, tab geometry
// and scroll state, the tab and tab-group appearances and the tab groups themselves.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "Classes.h"
#include "Graphics.h"
#include "KsqToolBarAppearance.h"
#include "StdCtrls.h"  // TAlignment

class TCustomKsqToolBarStyler;

struct TKsqPageCaptionValues {
  bool Visible = true;
  int Height = 27;
  std::string Caption;
  int Indent = 100;
  int RightSpace = 0;
  std::wstring UnicodeCaption;
  int MinWidth = 100;
};
template <>
inline constexpr TSetterKind kSetter<&TKsqPageCaptionValues::RightSpace> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&TKsqPageCaptionValues::UnicodeCaption> = TSetterKind::StoreOnly;

// The caption band above the pager's tabs.
class TKsqPageCaption : public TPersistent {
  CLASSLIB_CLASS(TKsqPageCaption, TPersistent)
  KSQ_TOOLBAR_VALUES(TKsqPageCaptionValues)
  TKsqPageCaption() = default;
  static void Publish(TPublisher<TKsqPageCaption>& p);
  // Caption and Height silently; Visible, Indent, MinWidth through the setters.
  void Assign(TPersistent* source) override;
};

struct TKTBTabSettingsValues {
  int LeftMargin = 4, RightMargin = 4, Height = 26, StartMargin = 60, EndMargin = 0, Spacing = 4, LeastSpacing = 3,
      LeastMargin = 3;
};
template <>
inline constexpr TSetterKind kSetter<&TKTBTabSettingsValues::LeastSpacing> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&TKTBTabSettingsValues::LeastMargin> = TSetterKind::StoreOnly;

// The pager's tab geometry.
class TKTBTabSettings : public TPersistent {
  CLASSLIB_CLASS(TKTBTabSettings, TPersistent)
  KSQ_TOOLBAR_VALUES(TKTBTabSettingsValues)
  TKTBTabSettings() = default;
  static void Publish(TPublisher<TKTBTabSettings>& p);
  // The two margins, Height, StartMargin and EndMargin through the setters; not Spacing.
  void Assign(TPersistent* source) override;
};

// The scroll state of a row of tabs.
class TKTBTabScroller {
 public:
  int Lowest() const { return lowest_; }
  int Highest() const { return highest_; }
  int Current() const { return current_; }
  bool CanScrollBack() const { return current_ > lowest_; }
  bool CanScrollForward() const { return current_ < highest_; }
  // Kept only when it leaves Lowest at or below Highest.
  void SetHighest(int v) {
    if (v >= lowest_) highest_ = v;
  }
  void SetLowest(int v) {
    if (v <= highest_) lowest_ = v;
  }
  void SetCurrent(int v) { current_ = v; }

 private:
  int lowest_ = 0, highest_ = 0, current_ = 0;
};

struct TCustomTabAppearanceValues {
  TColor BorderColor = clBtnFace, BorderColorHot = TColor(0xFF0000), Color = clBtnFace, ColorTo = TColor(0xFFFFFF),
         ColorHot = TColor(0x00FFFF), ColorHotTo = clNone, ColorSelectedTo = clBtnFace, BorderColorDisabled = clNone,
         BorderColorSelected = clBtnFace, ColorDisabled = clNone, ColorDisabledTo = clNone,
         ColorSelected = TColor(0xFFFFFF), ColorMirror = TColor(0xFFFFFF), ColorMirrorTo = TColor(0xFFFFFF),
         ColorMirrorHot = clNone, ColorMirrorHotTo = clNone;
  TGDIPGradient GradientMirror = ggVertical, GradientMirrorHot = ggVertical, Gradient = ggVertical,
                GradientHot = ggVertical;
  TColor ColorMirrorDisabledTo = clNone, ColorMirrorDisabled = clNone, ColorMirrorSelectedTo = TColor(0xFFFFFF),
         ColorMirrorSelected = TColor(0xFFFFFF);
  TGDIPGradient GradientSelected = ggVertical, GradientDisabled = ggVertical, GradientMirrorSelected = ggVertical,
                GradientMirrorDisabled = ggVertical;
  TColor TextColorDisabled = TColor(0xFFFFFF), TextColorSelected = TColor(0xFF0000), TextColor = TColor(0xFF0000),
         TextColorHot = TColor(0xFF0000), BorderColorSelectedHot = clNone, BorderColorDown = clNone,
         ShadowColor = TColor(0xE8C7AE), HighLightColor = TColor(0xFFFABF), HighLightColorSelected = TColor(0x63CCF8),
         HighLightColorDown = TColor(0xFFFBD0), HighLightColorHot = TColor(0xFDF4ED),
         HighLightColorSelectedHot = TColor(0xBDFFFF);
};
template <>
inline constexpr TSetterKind kSetter<&TCustomTabAppearanceValues::BorderColorHot> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&TCustomTabAppearanceValues::ShadowColor> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&TCustomTabAppearanceValues::HighLightColor> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&TCustomTabAppearanceValues::HighLightColorSelected> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&TCustomTabAppearanceValues::HighLightColorDown> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&TCustomTabAppearanceValues::HighLightColorHot> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&TCustomTabAppearanceValues::HighLightColorSelectedHot> = TSetterKind::StoreOnly;

// Pager tab colours per state: normal, hot, selected, selected-hot, down and disabled.
class TCustomTabAppearance : public TPersistent {
  CLASSLIB_CLASS(TCustomTabAppearance, TPersistent)
  KSQ_TOOLBAR_VALUES(TCustomTabAppearanceValues)
  TCustomTabAppearance();
  static void Publish(TPublisher<TCustomTabAppearance>& p);
  // From any tab appearance: colours, gradients, shadow and highlights silently, the font,
  // TextColor and TextColorHot through the setters, last BackGround; not SystemFont.
  void Assign(TPersistent* source) override;
  // Changes inside it are reported as this object's.
  TGradientBackground* BackGround() const { return backGround_.get(); }
  void SetBackGround(TGradientBackground* v) { backGround_->Assign(v); }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  bool SystemFont() const { return systemFont_; }
  void SetSystemFont(bool v) { SetSystemFontFlag(systemFont_, v, font_.get()); }

 private:
  std::unique_ptr<TGradientBackground> backGround_ = std::make_unique<TGradientBackground>();
  std::unique_ptr<TFont> font_;
  bool systemFont_ = true;
};

// The styler's tab appearance: publishes BackGround too.
class TTabAppearance : public TCustomTabAppearance {
  CLASSLIB_CLASS(TTabAppearance, TCustomTabAppearance)
  TTabAppearance() = default;
  static void Publish(TPublisher<TTabAppearance>& p);
};

struct TGroupAppearanceValues {
  int Steps = 64;
  TColor Color = TColor(0xFFFFFF), ColorTo = TColor(0xFFFFFF), ColorMirror = TColor(0xC0C0C0),
         ColorMirrorTo = TColor(0xFFFFFF), BorderColor = TColor(0xA3B8AC);
  TGDIPGradient GradientMirror = ggVertical, Gradient = ggVertical;
  TColor TextColor = TColor(0xFF0000);
};
template <>
inline constexpr TSetterKind kSetter<&TGroupAppearanceValues::Steps> = TSetterKind::StoreOnly;

// The look of one tab group: band, caption, page, toolbars and tabs; changes inside the four
// owned appearances are reported as this object's.
class TGroupAppearance : public TPersistent {
  CLASSLIB_CLASS(TGroupAppearance, TPersistent)
  KSQ_TOOLBAR_VALUES(TGroupAppearanceValues)
  TGroupAppearance();
  static void Publish(TPublisher<TGroupAppearance>& p);
  // Caption, page and tab appearances, seven values silently, the font, then both gradients
  // through the setters; not the toolbar appearance or SystemFont.
  void Assign(TPersistent* source) override;
  TCaptionAppearance* CaptionAppearance() const { return caption_.get(); }
  void SetCaptionAppearance(TCaptionAppearance* v) { caption_->Assign(v); }
  TVistaPageBackground* PageAppearance() const { return page_.get(); }
  void SetPageAppearance(TVistaPageBackground* v) { page_->Assign(v); }
  TToolBarAppearance* ToolBarAppearance() const { return toolBar_.get(); }
  void SetToolBarAppearance(TToolBarAppearance* v) { toolBar_->Assign(v); }
  TCustomTabAppearance* TabAppearance() const { return tab_.get(); }
  void SetTabAppearance(TCustomTabAppearance* v) { tab_->Assign(v); }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  bool SystemFont() const { return systemFont_; }
  void SetSystemFont(bool v) { SetSystemFontFlag(systemFont_, v, font_.get()); }

 private:
  std::unique_ptr<TCaptionAppearance> caption_ = std::make_unique<TCaptionAppearance>();
  std::unique_ptr<TVistaPageBackground> page_ = std::make_unique<TVistaPageBackground>();
  std::unique_ptr<TToolBarAppearance> toolBar_ = std::make_unique<TToolBarAppearance>();
  std::unique_ptr<TCustomTabAppearance> tab_ = std::make_unique<TCustomTabAppearance>();
  std::unique_ptr<TFont> font_;
  bool systemFont_ = true;
};

class TTabGroups;

// The indexes start at 0, as a new object's fields do: the constructor's setters then report
// each as it becomes -1 (unset).
struct TTabGroupItemValues {
  std::string Caption;
  int ImageIndex = 0, TabIndexStart = 0, TabIndexEnd = 0;
  bool DefaultAppearance = true;
  TAlignment CaptionAlignment = taLeftJustify;
};

// One tab group: a run of adjacent tabs under one band and caption. Each change is reported
// to the collection.
class TTabGroupItem : public TCollectionItem {
  CLASSLIB_CLASS(TTabGroupItem, TCollectionItem)
  explicit TTabGroupItem(TCollection* collection);
  static void Publish(TPublisher<TTabGroupItem>& p);
  // Caption and the three indexes through the setters; anything else raises.
  void Assign(TPersistent* source) override;
  const TTabGroupItemValues& Values() const { return v_; }
  template <auto F>
  auto Get() const {
    return v_.*F;
  }
  template <auto F>
  void Set(std::decay_t<decltype(TTabGroupItemValues{}.*F)> value) {
    ReportIfChanged(this, v_.*F, value);
  }
  // Tells the owning collection.
  void Changed();
  TGroupAppearance* GroupAppearance() const { return groupAppearance_.get(); }
  void SetGroupAppearance(TGroupAppearance* v) { groupAppearance_->Assign(v); }
  // The look the group paints in under the styler: its own, or the styler's group look.
  TGroupAppearance* AppearanceUnder(const TCustomKsqToolBarStyler* styler) const;

 private:
  // Made first: the collection's hook may read it at the item's first report.
  std::unique_ptr<TGroupAppearance> groupAppearance_;
  TTabGroupItemValues v_;
};

// The pager's tab groups; every change inside reaches the change hook.
class TTabGroups : public TCollection {
  CLASSLIB_CLASS(TTabGroups, TCollection)
  explicit TTabGroups(TPersistent* pager = nullptr);
  TTabGroupItem* Items(int index) const { return static_cast<TTabGroupItem*>(TCollection::Items(index)); }
  TTabGroupItem* Add() { return static_cast<TTabGroupItem*>(TCollection::Add()); }
  TPersistent* GetOwner() override { return pager_; }
  void ChangeTabGroups();
  TEvent<void(TTabGroups*)> OnChange;

 private:
  TPersistent* pager_;
};
