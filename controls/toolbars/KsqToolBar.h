// The toolbar library: one header over several source files split by concern.
//   KsqToolBarLists.cpp       TDbgList, the checked list every list of the library is
//   KsqToolBarAppearance.cpp  the appearance objects the styler, buttons and groups own
//   KsqToolBarPager.cpp       the pager's caption, tab, scroller and tab-group settings
//   KsqToolBarStyler.cpp      TCustomKsqToolBarStyler: every colour, font and option of the
//                             family, and the broadcast of its changes to linked controls
// The painting routines every painter of the library shares are KsqToolBarPaint.h; the
// office styler with its eleven looks is KsqToolBarStylers.h. The toolbar, dock panel,
// pager and their parts join this header with files of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "ExtCtrls.h"  // TBevelCut
#include "StdCtrls.h"  // TAlignment
#include "Graphics.h"
#include "KsqGlowButton.h"  // TGlowButtonAppearance, TGDIPGradient
#include "KsqMenuStylers.h"
#include "KsqOfficeHint.h"  // TKsqHintInfo
#include "KsqStyleIF.h"
#include "KsqToolBarPaint.h"  // TGlyphPosition
#include "Menus.h"

class TCustomKsqToolBarStyler;

// ---- Lists ----------------------------------------------------------------------------------
// The library's list: reading or writing at or past Count raises "Index out of bounds in
// list read access" (or "write access"); a negative index gets the platform list's error.
class TDbgList : public TList {
 public:
  void* GetItem(int index) const;
  void SetItem(int index, void* item);
};

// ---- Enumerations ---------------------------------------------------------------------------
enum TBackGroundDisplay : uint8_t { bdTile, bdCenter, bdStretch };
CLASSLIB_ENUM(TBackGroundDisplay, "bdTile", "bdCenter", "bdStretch")

enum TDragGripStyle : uint8_t { dsDots, dsSingleLine, dsDoubleLine, dsFlatDots, dsNone };
CLASSLIB_ENUM(TDragGripStyle, "dsDots", "dsSingleLine", "dsDoubleLine", "dsFlatDots", "dsNone")

enum TDockAlign : uint8_t { daLeft, daTop, daRight, daBottom };
CLASSLIB_ENUM(TDockAlign, "daLeft", "daTop", "daRight", "daBottom")

// The toolbar unit's namesakes of the panel's and the menus' types, kept apart by namespace:
// its gradient direction lists horizontal first.
namespace ksq_toolbar {
enum TGradientDirection : uint8_t { gdHorizontal, gdVertical };
}  // namespace ksq_toolbar
using TToolBarGradientDirection = ksq_toolbar::TGradientDirection;
CLASSLIB_ENUM(TToolBarGradientDirection, "gdHorizontal", "gdVertical")

// ---- The setter kinds -----------------------------------------------------------------------
// Every value of an appearance object is set one of three ways; object values are copied with
// their own Assign. The rule of each field is kSetter<&Values::Field>, reporting only a
// change unless specialised beside its values row.
enum class TSetterKind { ReportIfChanged, ReportAlways, StoreOnly };
template <auto Field>
inline constexpr TSetterKind kSetter = TSetterKind::ReportIfChanged;

template <class O, class T>
void ReportIfChanged(O* self, T& field, T value) {
  if (field == value) return;
  field = value;
  self->Changed();
}
template <class O, class T>
void ReportAlways(O* self, T& field, T value) {
  field = value;
  self->Changed();
}
template <class T>
void StoreOnly(T& field, T value) {
  field = value;
}
template <TSetterKind Kind, class O, class T>
void ApplySetter(O* self, T& field, T value) {
  if constexpr (Kind == TSetterKind::ReportIfChanged) ReportIfChanged(self, field, value);
  else if constexpr (Kind == TSetterKind::ReportAlways) ReportAlways(self, field, value);
  else StoreOnly(field, value);
}
// The system-font rule: the name becomes "Segoe UI" where SystemIsVistaOrLater holds, else
// "Tahoma", when the flag is set; size and style stay.
void ApplySystemFontName(TFont* font, bool flag);
// The SystemFont setter of every object that has one: stores a different value and renames
// the font when it turns on; never reports.
void SetSystemFontFlag(bool& field, bool value, TFont* font);
// A font made with its name by the system-font rule (the pager's settings: 8 points too).
std::unique_ptr<TFont> MakeSystemFont(bool pagerSize);

// Each appearance class keeps its values in a row V (the member initialisers are its initial
// values) and reaches them through Get<&V::Field>() and Set<&V::Field>(v).
#define KSQ_TOOLBAR_VALUES(VALUES)                      \
 public:                                                \
  using V = VALUES;                                     \
  const VALUES& Values() const { return v_; }           \
  template <auto F>                                     \
  auto Get() const {                                    \
    return v_.*F;                                       \
  }                                                     \
  template <auto F>                                     \
  void Set(std::decay_t<decltype(VALUES{}.*F)> value) { \
    ApplySetter<kSetter<F>>(this, v_.*F, value);        \
  }                                                     \
  void Changed() { OnChange(this); }                    \
  TNotifyEvent OnChange;                                \
                                                        \
 protected:                                             \
  VALUES v_;                                            \
                                                        \
 public:

// ---- Appearance objects ---------------------------------------------------------------------
struct TGradientBackgroundValues {
  int Steps = 64;
  TColor Color = TColor(0xFFFFFF), ColorTo = clBtnFace;
  TToolBarGradientDirection Direction = ksq_toolbar::gdHorizontal;
};
template <>
inline constexpr TSetterKind kSetter<&TGradientBackgroundValues::Steps> = TSetterKind::ReportAlways;
template <>
inline constexpr TSetterKind kSetter<&TGradientBackgroundValues::Color> = TSetterKind::ReportAlways;
template <>
inline constexpr TSetterKind kSetter<&TGradientBackgroundValues::ColorTo> = TSetterKind::ReportAlways;
template <>
inline constexpr TSetterKind kSetter<&TGradientBackgroundValues::Direction> = TSetterKind::ReportAlways;

// A two-colour gradient; every setter reports, changed or not.
class TGradientBackground : public TPersistent {
  CLASSLIB_CLASS(TGradientBackground, TPersistent)
  KSQ_TOOLBAR_VALUES(TGradientBackgroundValues)
  TGradientBackground() = default;
  static void Publish(TPublisher<TGradientBackground>& p);
  // From any gradient, silently; anything else is ignored.
  void Assign(TPersistent* source) override;
};

struct TMirrorGradientValues {
  TColor ColorTo = clBtnFace, Color = TColor(0xFFFFFF), ColorMirrorTo = TColor(0xFFF4E3),
         ColorMirror = TColor(0xEDD9C8);
};

// The colours of a mirrored lower half.
class TMirrorGradient : public TPersistent {
  CLASSLIB_CLASS(TMirrorGradient, TPersistent)
  KSQ_TOOLBAR_VALUES(TMirrorGradientValues)
  TMirrorGradient() = default;
  static void Publish(TPublisher<TMirrorGradient>& p);
  // From another mirror, silently; anything else raises the assignment error.
  void Assign(TPersistent* source) override;
};

// A gradient with a mirror, whose changes it does not report.
class TVistaGradientBackground : public TGradientBackground {
  CLASSLIB_CLASS(TVistaGradientBackground, TGradientBackground)
  TVistaGradientBackground();
  static void Publish(TPublisher<TVistaGradientBackground>& p);
  void Assign(TPersistent* source) override;
  TMirrorGradient* Mirror() const { return mirror_.get(); }
  void SetMirror(TMirrorGradient* v) { mirror_->Assign(v); }

 private:
  std::unique_ptr<TMirrorGradient> mirror_ = std::make_unique<TMirrorGradient>();
};

namespace ksq_toolbar {

struct TButtonAppearanceValues {
  TColor ColorHot = TColor(0xD2BDB6), ColorTo = clNone, Color = clNone, ColorHotTo = clNone, ColorDownTo = clNone,
         ColorDown = TColor(0xB59285), BorderDownColor = TColor(0x6A240A), BorderColor = clNone,
         BorderHotColor = TColor(0x6A240A);
  TToolBarGradientDirection GradientDirection = gdVertical;
  TColor ColorChecked = TColor(0xD8D5D4), ColorCheckedTo = clNone, CaptionTextColorChecked = TColor(0),
         CaptionTextColor = TColor(0), CaptionTextColorHot = TColor(0), CaptionTextColorDown = TColor(0),
         BorderCheckedColor = TColor(0x6A240A);
  TToolBarGradientDirection GradientDirectionDown = gdVertical, GradientDirectionHot = gdVertical,
                            GradientDirectionChecked = gdVertical;
};

}  // namespace ksq_toolbar
template <>
inline constexpr TSetterKind kSetter<&ksq_toolbar::TButtonAppearanceValues::BorderDownColor> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&ksq_toolbar::TButtonAppearanceValues::BorderHotColor> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&ksq_toolbar::TButtonAppearanceValues::GradientDirectionDown> =
    TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&ksq_toolbar::TButtonAppearanceValues::GradientDirectionHot> =
    TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&ksq_toolbar::TButtonAppearanceValues::GradientDirectionChecked> =
    TSetterKind::StoreOnly;

namespace ksq_toolbar {

// The toolbar buttons' colours per state (the menu unit has a class of this name too).
class TButtonAppearance : public TPersistent {
  CLASSLIB_CLASS(TButtonAppearance, TPersistent)
  KSQ_TOOLBAR_VALUES(TButtonAppearanceValues)
  TButtonAppearance();
  static void Publish(TPublisher<TButtonAppearance>& p);
  // From another button appearance the colours and GradientDirection, silently; not the
  // caption font, SystemFont or the per-state directions. Anything else is ignored.
  void Assign(TPersistent* source) override;
  TFont* CaptionFont() const { return captionFont_.get(); }
  // Copies the font and reports.
  void SetCaptionFont(TFont* v);
  bool SystemFont() const { return systemFont_; }
  void SetSystemFont(bool v) { SetSystemFontFlag(systemFont_, v, captionFont_.get()); }

 private:
  std::unique_ptr<TFont> captionFont_;
  bool systemFont_ = true;
};

}  // namespace ksq_toolbar

struct TContainerAppearanceValues {
  bool Line3D = true;
  TColor LineColor = clBtnShadow;
};

// The toolbar container's lines.
class TContainerAppearance : public TPersistent {
  CLASSLIB_CLASS(TContainerAppearance, TPersistent)
  KSQ_TOOLBAR_VALUES(TContainerAppearanceValues)
  TContainerAppearance() = default;
  static void Publish(TPublisher<TContainerAppearance>& p);
  // LineColor, then Line3D, through the setters; anything else raises.
  void Assign(TPersistent* source) override;
};

struct TCaptionAppearanceValues {
  TColor CaptionTextColorHot = TColor(0xFFFFFF), CaptionTextColor = TColor(0xFFFFFF), CaptionBorderColorHot = clNone,
         CaptionColorHot = clNone, CaptionColorTo = clNone, CaptionColor = TColor(0x808080), CaptionColorHotTo = clNone,
         CaptionBorderColor = clNone;
};

// Caption bar colours, normal and hot.
class TCaptionAppearance : public TPersistent {
  CLASSLIB_CLASS(TCaptionAppearance, TPersistent)
  KSQ_TOOLBAR_VALUES(TCaptionAppearanceValues)
  TCaptionAppearance() = default;
  static void Publish(TPublisher<TCaptionAppearance>& p);
  // Six colours silently, then CaptionColorHotTo and CaptionTextColorHot through the
  // setters; anything else raises.
  void Assign(TPersistent* source) override;
};

namespace ksq_toolbar {
struct TVistaBackgroundValues {
  int Steps = 64;
  TColor Color = TColor(0xFFFFFF), ColorTo = TColor(0xFFFFFF), ColorMirror = TColor(0xC0C0C0),
         ColorMirrorTo = TColor(0xFFFFFF), BorderColor = TColor(0x808080);
  TGDIPGradient GradientMirror = ggVertical, Gradient = ggVertical;
  TColor ShadowColor = TColor(0xC4AA96), HighLightColor = TColor(0xFDF9CE);
};
}  // namespace ksq_toolbar
template <>
inline constexpr TSetterKind kSetter<&ksq_toolbar::TVistaBackgroundValues::ShadowColor> = TSetterKind::StoreOnly;
template <>
inline constexpr TSetterKind kSetter<&ksq_toolbar::TVistaBackgroundValues::HighLightColor> = TSetterKind::StoreOnly;

namespace ksq_toolbar {

// A background in two gradient halves with a border (the status-bar unit has a class of
// this name too).
class TVistaBackground : public TPersistent {
  CLASSLIB_CLASS(TVistaBackground, TPersistent)
  KSQ_TOOLBAR_VALUES(TVistaBackgroundValues)
  TVistaBackground() = default;
  static void Publish(TPublisher<TVistaBackground>& p);
  // From any Vista background: eight values silently, then the two gradients through the
  // setters; anything else raises.
  void Assign(TPersistent* source) override;
};

}  // namespace ksq_toolbar

// Pages and group pages: publishes the shadow and highlight colours too.
class TVistaPageBackground : public ksq_toolbar::TVistaBackground {
  CLASSLIB_CLASS(TVistaPageBackground, ksq_toolbar::TVistaBackground)
  TVistaPageBackground() = default;
  static void Publish(TPublisher<TVistaPageBackground>& p);
};

struct TVistaTextBackgroundValues {
  TColor TextColor = TColor(0xFF0000), TextColorExtended = TColor(0x808080);
};

// The pager's caption band: a background with text colours and a font.
class TVistaTextBackground : public ksq_toolbar::TVistaBackground {
  CLASSLIB_CLASS(TVistaTextBackground, ksq_toolbar::TVistaBackground)
  TVistaTextBackground();
  static void Publish(TPublisher<TVistaTextBackground>& p);
  void Assign(TPersistent* source) override;
  template <auto F>
  auto GetText() const {
    return text_.*F;
  }
  template <auto F>
  void SetText(TColor value) {
    ReportIfChanged(this, text_.*F, value);
  }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  bool SystemFont() const { return systemFont_; }
  void SetSystemFont(bool v) { SetSystemFontFlag(systemFont_, v, font_.get()); }

 private:
  TVistaTextBackgroundValues text_;
  std::unique_ptr<TFont> font_;
  bool systemFont_ = true;
};

struct TQATAppearanceValues {
  TColor FullSizeColorTo = TColor(0xE3B28D), FullSizeColor = TColor(0xE3B28D), FullSizeBorderColor = TColor(0xC59F81);
  int Steps = 64;
  TColor Color = TColor(0xFFFFFF), ColorTo = TColor(0xC0C0C0), BorderColor = TColor(0x808080);
};

// The quick-access toolbar's colours, normal and full size.
class TQATAppearance : public TPersistent {
  CLASSLIB_CLASS(TQATAppearance, TPersistent)
  KSQ_TOOLBAR_VALUES(TQATAppearanceValues)
  TQATAppearance() = default;
  static void Publish(TPublisher<TQATAppearance>& p);
  // Five colours silently, then FullSizeColorTo through its setter; not Steps.
  void Assign(TPersistent* source) override;
};

struct TToolBarAppearanceValues {
  TColor BorderColorHot = clNone, BorderColor = clNone;
};

// The toolbar colours inside a tab group; changes inside its gradients are not reported.
class TToolBarAppearance : public TPersistent {
  CLASSLIB_CLASS(TToolBarAppearance, TPersistent)
  KSQ_TOOLBAR_VALUES(TToolBarAppearanceValues)
  TToolBarAppearance();
  static void Publish(TPublisher<TToolBarAppearance>& p);
  void Assign(TPersistent* source) override;
  TGradientBackground* Color() const { return color_.get(); }
  void SetColor(TGradientBackground* v) { color_->Assign(v); }
  TGradientBackground* ColorHot() const { return colorHot_.get(); }
  void SetColorHot(TGradientBackground* v) { colorHot_->Assign(v); }

 private:
  std::unique_ptr<TGradientBackground> color_ = std::make_unique<TGradientBackground>();
  std::unique_ptr<TGradientBackground> colorHot_ = std::make_unique<TGradientBackground>();
};

// ---- Pager settings -------------------------------------------------------------------------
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

// ---- The styler -----------------------------------------------------------------------------
// What the styler tells linked controls has changed.
enum TStylerChange : int {
  scBackground = 1,
  scLook = 2,
  scContainer = 4,
  scGrip = 5,
  scMenuStyler = 6,
  scGlowButtons = 7,
  scPager = 10,
  scPagerCaption = 11,
  scQuickAccess = 12
};

// Implemented by the controls that link to a styler (toolbars, dock panels, pagers): the
// broadcast reaches them only through this.
class IToolBarStylerReceiver {
 public:
  virtual ~IToolBarStylerReceiver() = default;
  // Something of this kind changed.
  virtual void StylerChanged(int kind) = 0;
  // The styler is going away, still whole: drop it (unlinking is welcome meanwhile).
  virtual void StylerReleased(TCustomKsqToolBarStyler* styler) = 0;
};

struct TToolBarStylerValues {
  bool BackGroundTransparent = true;
  TBackGroundDisplay BackGroundDisplay = bdTile;
  TDragGripStyle DragGripStyle = dsDots;
  bool TransparentToolBars = false, RoundedFrame = true;
  TColor RightHandleColor = TColor(0x9E9E9E), RightHandleColorHot = TColor(0xD2BDB6), RightHandleColorTo = TColor(0),
         RightHandleColorHotTo = TColor(0);
  int FloatingWindowBorderWidth = 2;
  TColor FloatingWindowBorderColor = TColor(0x6D6D6D);
  bool AutoThemeAdapt = false;
  TColor RightHandleColorDownTo = TColor(0x2DA0FF), RightHandleColorDown = TColor(0x76C1FF);
  TBevelCut ToolBarBevel = bvNone;  // the frame's bevel
  bool ShowToolBarBevel = false;
  TColor BorderColorHot = clNone, BorderColor = clNone;
  TKsqStyle ChildStyle = tsOffice2003Blue;
  bool SystemFont = true, QATDeepCurve = false;
};

// How each styler value is set: the setter kind and the change it broadcasts (0: none).
struct TStylerSetter {
  TSetterKind Kind;
  int Broadcast;
};
template <auto Field>
inline constexpr TStylerSetter kStylerSetter{TSetterKind::ReportIfChanged, scLook};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::BackGroundTransparent>{TSetterKind::ReportIfChanged,
                                                                                           scBackground};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::BackGroundDisplay>{TSetterKind::ReportIfChanged,
                                                                                       scBackground};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::DragGripStyle>{TSetterKind::ReportIfChanged,
                                                                                   scGrip};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::RoundedFrame>{TSetterKind::ReportAlways, scLook};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::AutoThemeAdapt>{TSetterKind::StoreOnly, 0};
// Written only by the office styler's looks (none is published): stored, never broadcast.
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::ChildStyle>{TSetterKind::StoreOnly, 0};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::QATDeepCurve>{TSetterKind::StoreOnly, 0};
template <>
inline constexpr TStylerSetter kStylerSetter<&TToolBarStylerValues::TransparentToolBars>{TSetterKind::StoreOnly, 0};

// The one appearance model of the toolbar family. Controls link to it and read it whenever
// they paint; every change is broadcast to them with its kind.
class TCustomKsqToolBarStyler : public TComponent {
  CLASSLIB_CLASS(TCustomKsqToolBarStyler, TComponent)
  explicit TCustomKsqToolBarStyler(TComponent* owner);
  // Releases the linked controls while still whole, then frees its parts.
  ~TCustomKsqToolBarStyler() override;
  // From another toolbar styler: the linked menu styler's settings, Color, DockColor,
  // BackGround, the background flags, Font, DragGripStyle, both images, the floating border
  // and the caption and button appearances. Anything else raises the assignment error.
  void Assign(TPersistent* source) override;

  const TToolBarStylerValues& Values() const { return v_; }
  template <auto F>
  auto Get() const {
    return v_.*F;
  }
  // The setters of the plain values. ChildStyle, QATDeepCurve and TransparentToolBars are
  // not published: only the office looks write them, silently.
  template <auto F>
  void Set(std::decay_t<decltype(TToolBarStylerValues{}.*F)> value) {
    constexpr TStylerSetter setter = kStylerSetter<F>;
    if (setter.Kind == TSetterKind::ReportIfChanged && v_.*F == value) return;
    v_.*F = value;
    if constexpr (setter.Broadcast != 0) BroadcastChange(setter.Broadcast);
  }
  // Stores a different value; turning it on renames Font and CaptionFont by the rule.
  void SetSystemFont(bool v);

  TBitmap* BackGround() const { return backGround_.get(); }
  void SetBackGround(TBitmap* v);  // broadcasts 1
  TVistaGradientBackground* Color() const { return color_.get(); }
  void SetColor(TVistaGradientBackground* v) { color_->Assign(v); }
  TGradientBackground* DockColor() const { return dockColor_.get(); }
  void SetDockColor(TGradientBackground* v) { dockColor_->Assign(v); }
  TBitmap* DragGripImage() const { return dragGripImage_.get(); }
  void SetDragGripImage(TBitmap* v) { dragGripImage_->Assign(v); }
  TBitmap* RightHandleImage() const { return rightHandleImage_.get(); }
  void SetRightHandleImage(TBitmap* v);  // broadcasts 2
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);  // broadcasts 1
  TFont* CaptionFont() const { return captionFont_.get(); }
  void SetCaptionFont(TFont* v);  // broadcasts 2
  ksq_toolbar::TButtonAppearance* ButtonAppearance() const { return buttonAppearance_.get(); }
  void SetButtonAppearance(ksq_toolbar::TButtonAppearance* v) { buttonAppearance_->Assign(v); }
  TVistaGradientBackground* ColorHot() const { return colorHot_.get(); }
  void SetColorHot(TVistaGradientBackground* v) { colorHot_->Assign(v); }
  TContainerAppearance* ContainerAppearance() const { return containerAppearance_.get(); }
  void SetContainerAppearance(TContainerAppearance* v) { containerAppearance_->Assign(v); }
  TGlowButtonAppearance* GlowButtonAppearance() const { return glowButtonAppearance_.get(); }
  void SetGlowButtonAppearance(TGlowButtonAppearance* v) { glowButtonAppearance_->Assign(v); }
  TGlowButtonAppearance* CompactGlowButtonAppearance() const { return compactGlowButtonAppearance_.get(); }
  void SetCompactGlowButtonAppearance(TGlowButtonAppearance* v) { compactGlowButtonAppearance_->Assign(v); }
  TVistaTextBackground* PagerCaption() const { return pagerCaption_.get(); }
  void SetPagerCaption(TVistaTextBackground* v) { pagerCaption_->Assign(v); }
  TTabAppearance* TabAppearance() const { return tabAppearance_.get(); }
  void SetTabAppearance(TTabAppearance* v) { tabAppearance_->Assign(v); }
  TVistaPageBackground* PageAppearance() const { return pageAppearance_.get(); }
  void SetPageAppearance(TVistaPageBackground* v) { pageAppearance_->Assign(v); }
  TCaptionAppearance* CaptionAppearance() const { return captionAppearance_.get(); }
  void SetCaptionAppearance(TCaptionAppearance* v) { captionAppearance_->Assign(v); }
  TGroupAppearance* GroupAppearance() const { return groupAppearance_.get(); }
  void SetGroupAppearance(TGroupAppearance* v) { groupAppearance_->Assign(v); }
  TQATAppearance* QATAppearance() const { return qatAppearance_.get(); }
  void SetQATAppearance(TQATAppearance* v) { qatAppearance_->Assign(v); }

  // The linked menu styler (watched for destruction), or null.
  TCustomKsqMenuStyler* KsqMenuStyler() const { return menuStyler_; }
  // Broadcasts 6, changed or not.
  void SetKsqMenuStyler(TCustomKsqMenuStyler* v);
  // The linked menu styler, else the internal one: what menus of linked controls use.
  TCustomKsqMenuStyler* ActiveMenuStyler() const;
  TKsqMenuStyler* InternalMenuStyler() const { return internalMenuStyler_; }

  // Appends the control (duplicates kept); both hear of the other's destruction.
  void LinkControl(TComponent* control);
  // Removes the first occurrence; nothing when absent.
  void UnlinkControl(TComponent* control);
  // The linked controls in link order.
  std::vector<TComponent*> LinkedControls() const;
  // Tells the controls linked at entry that are still linked at their turn; those linked
  // meanwhile wait for the next change.
  void BroadcastChange(int kind);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ReleaseControls();
  void ColorChanged(TObject*) { BroadcastChange(scLook); }
  TToolBarStylerValues v_;
  std::unique_ptr<TBitmap> backGround_, dragGripImage_, rightHandleImage_;
  std::unique_ptr<TFont> font_, captionFont_;
  std::unique_ptr<TVistaGradientBackground> color_, colorHot_;
  std::unique_ptr<TGradientBackground> dockColor_;
  std::unique_ptr<ksq_toolbar::TButtonAppearance> buttonAppearance_;
  std::unique_ptr<TContainerAppearance> containerAppearance_;
  std::unique_ptr<TGlowButtonAppearance> glowButtonAppearance_, compactGlowButtonAppearance_;
  std::unique_ptr<TVistaTextBackground> pagerCaption_;
  std::unique_ptr<TTabAppearance> tabAppearance_;
  std::unique_ptr<TVistaPageBackground> pageAppearance_;
  std::unique_ptr<TCaptionAppearance> captionAppearance_;
  std::unique_ptr<TGroupAppearance> groupAppearance_;
  std::unique_ptr<TQATAppearance> qatAppearance_;
  TKsqMenuStyler* internalMenuStyler_;  // owned as a component
  TCustomKsqMenuStyler* menuStyler_ = nullptr;
  // Unlinked entries are null while a broadcast walks the list, dropped after it.
  std::vector<TComponent*> linked_;
  int broadcasting_ = 0;
  bool releasing_ = false;
};

// ---- The toolbar and its controls -----------------------------------------------------------
// KsqToolBarControl.cpp   TKsqCustomToolBar: making, the control list, the styler, setters
// KsqToolBarLayout.cpp    placing the controls, the bar's size, the overflow, geometry
// KsqToolBarPainting.cpp  the bar's face: caption strip, background, grip, handle, frame
// KsqToolBarButton.cpp    the control base, buttons, separators, the action link
// KsqToolBarButtonPaint.cpp  a button's colours, background, arrow, glyph and caption
// KsqToolBarDrag.cpp      docking, dragging, tearing off, floating and following the form
// KsqToolBarMouse.cpp     the bar's mouse: grip, floating caption, MDI buttons
// KsqToolBarMenuBar.cpp   the menu bar: menu buttons, drop-downs and their thread hooks
// KsqToolBarMDI.cpp       merging an MDI child's menu, its caption buttons and the form hook
// KsqToolBarGlow.cpp      glows, the compact windows' message and the remaining setters
// KsqToolBarDockPanel.cpp TKsqDockPanel; KsqToolBarRows.cpp its rows (TRowCollection)
// KsqToolBarFloating.cpp  TFloatingWindow
class TKsqCustomToolBar;
class TKsqQuickAccessToolBar;
class TKsqCustomQuickAccessToolBar;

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
  // The appearance in force: the styler's with ParentStyler and a styler, else its own.
  ksq_toolbar::TButtonAppearance* Styled() const;
  void PaintBackground(TCanvas* canvas, const TButtonColors& c);
  void PaintBorders(TCanvas* canvas, const TButtonColors& c);
  void PaintOpenMenuFrame(TCanvas* canvas);
  void PaintArrow(TCanvas* canvas);
  TRect DropDownRect() const;
  TRect FaceRect() const;
  TFont* CaptionFontInForce() const;
  bool PointerIsHot() const { return hotPart_ || hot_; }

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

class TKsqDockPanel;
class TFloatingWindow;
class TOptionSelectorWindow;
class TControlSelectorPanel;
class TCompactWindow;
class TCustomIniFile;

// ---- Stored layouts (KsqToolBarStorage.cpp) -------------------------------------------------
enum TPersistenceLocation : uint8_t { plRegistry, plIniFile };
CLASSLIB_ENUM(TPersistenceLocation, "plRegistry", "plIniFile")

// Where a dock panel, toolbar or pager keeps its layout: an INI file named Key or the
// registry key Key under the current user, in Section.
class TPersistence : public TPersistent {
  CLASSLIB_CLASS(TPersistence, TPersistent)
  explicit TPersistence(TControl* owner) : owner_(owner) {}
  static void Publish(TPublisher<TPersistence>& p);
  // From another TPersistence the four settings, without OnChange; anything else is ignored.
  void Assign(TPersistent* source) override;
  TControl* Owner() const { return owner_; }
  TPersistenceLocation Location() const { return location_; }
  void SetLocation(TPersistenceLocation v) { Change(location_, v); }
  std::string Key() const { return key_; }
  void SetKey(const std::string& v) { Change(key_, v); }
  std::string Section() const { return section_; }
  void SetSection(const std::string& v) { Change(section_, v); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { Change(enabled_, v); }
  TNotifyEvent OnChange;
  // A store for one load or save; none unless enabled with a key and a section, outside
  // design.
  std::unique_ptr<TCustomIniFile> OpenStore() const;

 private:
  template <class T>
  void Change(T& field, const T& v) {
    if (field == v) return;
    field = v;
    OnChange(this);
  }
  TControl* owner_;
  std::string key_, section_;
  TPersistenceLocation location_ = plRegistry;
  bool enabled_ = false;
};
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
  // and only then are the MDI buttons shown (the right-hand handle's length not kept free for
  // them). Nothing sets it but the application.
  bool WholeRow() const { return wholeRow_; }
  void SetWholeRow(bool v);
  // The most length of a whole-row bar.
  static constexpr int kWholeRowLength = 32767;
  bool MDIChildMaximized() const { return mdiChildMaximized_; }
  TCustomForm* ActiveMDIChild() const { return activeMDIChild_; }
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
  // The colour behind the bar at a point of it: the dock panel's background there, else the
  // parent's colour.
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

// ---- Dock rows (KsqToolBarRows.cpp) -------------------------------------------------------
class TRowCollection;

// One row of a dock panel: its toolbars in order along the row and its rectangle. In a top or
// bottom panel a bar's start is its Left and its length its Width; in a left or right panel
// they are Top and Height (the cross position and thickness the other two).
class TRowCollectionItem : public TCollectionItem {
  CLASSLIB_CLASS(TRowCollectionItem, TCollectionItem)
  explicit TRowCollectionItem(TCollection* collection);
  // Tells OnDeleteRow first.
  ~TRowCollectionItem() override;
  TRowCollection* Rows() const;
  TDbgList* ToolBars() const { return toolBars_.get(); }
  int ToolBarCount() const { return toolBars_->Count(); }
  TKsqCustomToolBar* ToolBar(int index) const { return static_cast<TKsqCustomToolBar*>(toolBars_->GetItem(index)); }
  TRect Bounds;
  // Places the bar after the last one (the first bar of a vertical row at its bottom end);
  // the bar's index, -1 when the row holds it already.
  int AddToolBar(TKsqCustomToolBar* bar);
  void RemoveToolBar(TKsqCustomToolBar* bar, bool deleteIfEmpty);
  // The thickest bar's thickness, at least 26.
  int Thickness() const;
  // The room between two bars of the row (either may be none: the row's ends).
  int FreeSpace(TKsqCustomToolBar* a, TKsqCustomToolBar* b) const;
  // Pushes, grows and shrinks the bars so they fit the row without overlapping.
  void ArrangeRow();
  // Answers a bar's request for a new start and length along the row: "Invalid ToolBar
  // Index" for a bar the row does not hold.
  void MoveWithinRow(TKsqCustomToolBar* bar, int& start, int& length);

 private:
  std::unique_ptr<TDbgList> toolBars_;
};

// The rows of a dock panel: lays them out, sizes the panel and answers the bounds requests of
// dragged bars (along their row, to another row, into a new row).
class TRowCollection : public TCollection {
  CLASSLIB_CLASS(TRowCollection, TCollection)
  explicit TRowCollection(TKsqDockPanel* panel);
  TPersistent* GetOwner() override;
  TKsqDockPanel* Panel() const { return panel_; }
  TRowCollectionItem* Items(int index) const { return static_cast<TRowCollectionItem*>(TCollection::Items(index)); }
  TRowCollectionItem* AddRow();
  TRowCollectionItem* InsertRow(int index);
  int RowOf(TKsqCustomToolBar* bar) const;
  // "Invalid Row Index" for an index outside the rows; the bar goes to the row's end.
  void MoveToolBarToRow(TKsqCustomToolBar* bar, int index);
  void DeleteRowIfEmpty(TRowCollectionItem* row);
  void LayoutRows();
  void UpdatePanelSize();
  // Answers a bar's request for a new cross position and thickness: another row, or a new
  // row opened 3 to 5 pixels off its own row's near edge.
  void MoveAcrossRows(TKsqCustomToolBar* bar, int& crossPos, int& thickness);
  void UpdateVisibility(TKsqCustomToolBar* bar);
  // Rows are fixed: LockHeight at run time after loading.
  bool Locked() const;
  bool Horizontal() const;
  int RowSpacing = 1;
  int ToolBarSpacing = 2;
  TEvent<void(TRowCollection* Rows, int Index)> OnDeleteRow;

 private:
  void InsertRowWith(TKsqCustomToolBar* bar, int index);
  TKsqDockPanel* panel_;
};

// ---- Dock panel (KsqToolBarDockPanel.cpp) -------------------------------------------------
// A strip along one side of its parent that holds toolbars in rows, sizes itself to them and
// paints its background from the styler in force for the bars to show through.
class TKsqDockPanel : public TCustomControl, public IToolBarStylerReceiver {
  CLASSLIB_CLASS(TKsqDockPanel, TCustomControl)
  explicit TKsqDockPanel(TComponent* owner);
  // Lets go of its bars (free, and no longer naming it) before its rows go, and leaves any
  // drag's targets.
  ~TKsqDockPanel() override;
  static void Publish(TPublisher<TKsqDockPanel>& p);

  TDockAlign DockAlign() const { return dockAlign_; }
  // Published as Align: the side, and every docked bar's orientation.
  void SetDockAlign(TDockAlign v);
  bool Horizontal() const { return dockAlign_ == daTop || dockAlign_ == daBottom; }
  TCustomKsqToolBarStyler* ToolBarStyler() const { return toolBarStyler_; }
  void SetToolBarStyler(TCustomKsqToolBarStyler* styler);
  TCustomKsqToolBarStyler* CurrentStyler() const { return currentStyler_; }
  TCustomKsqToolBarStyler* OwnStyler() const { return ownStyler_; }
  void StylerChanged(int kind) override;
  void StylerReleased(TCustomKsqToolBarStyler* styler) override;
  int MinimumSize() const { return minimumSize_; }
  void SetMinimumSize(int v);
  bool LockHeight() const { return lockHeight_; }
  void SetLockHeight(bool v) { lockHeight_ = v; }
  bool UseRunTimeHeight() const { return useRunTimeHeight_; }
  void SetUseRunTimeHeight(bool v);
  bool LoadedOnce() const { return loadedOnce_; }
  int EndMargin() const { return 0; }
  int SideMargin() const { return 1; }
  std::string Version() const { return "3.1.9.3"; }
  void SetVersion(const std::string&) {}
  // A styled popup menu takes the menu styler in force.
  void SetPopupMenu(TPopupMenu* menu);
  TRowCollection* Rows() const { return rows_.get(); }
  int RowCount() const { return rows_ ? rows_->Count() : 0; }
  int ToolBarCount() const { return toolBars_->Count(); }
  TKsqCustomToolBar* ToolBarItems(int index) const {
    return static_cast<TKsqCustomToolBar*>(toolBars_->GetItem(index));
  }
  TDbgList* ToolBars() const { return toolBars_.get(); }
  TDbgList* HiddenToolBars() const { return hiddenToolBars_.get(); }
  // The panel's background as last painted: bars read it for their corners.
  TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
  // ---- Stored layout (KsqToolBarStorage.cpp): the rows and every bar's place.
  TPersistence* Persistence() const { return persistence_.get(); }
  void SetPersistence(TPersistence* v) { persistence_->Assign(v); }
  void LoadLayout();
  void SaveLayout();
  // The bars of the rows take Enabled, Key and Location (never the section).
  void PersistenceChanged(TObject* sender);
  // Once, as the panel or an owner of it goes, before the first bar leaves: an owner frees
  // its bars before the panel.
  void SaveLayoutWhileGoing();

  // The bar's position in its row (0 in a new row), or -1 when refused.
  int AddToolBar(TKsqCustomToolBar* bar);
  // Whether AddToolBar would take the bar.
  bool WouldTake(TKsqCustomToolBar* bar) const;
  void RemoveToolBar(TKsqCustomToolBar* bar);
  // Lets the rows rewrite a docked bar's requested bounds.
  void AdjustToolBarBounds(TKsqCustomToolBar* bar, int& left, int& top, int& width, int& height);
  void ToolBarVisibilityChanged(TKsqCustomToolBar* bar);
  // The last row of a left or top panel, the first of a right or bottom one; -1 without rows.
  int FindRowFor(TKsqCustomToolBar* bar) const;
  // "Invalid Parent" on a dock panel or a toolbar.
  void SetParent(TWinControl* parent) override;
  // Being destroyed: it takes no bar and its rows answer nothing.
  bool Destroying() const { return ComponentState().Contains(csDestroying); }

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;
  void Paint() override;

 private:
  void SortLoadedToolBars();
  std::vector<TKsqDockPanel*> OtherDockPanels();
  TKsqCustomToolBar* TakeStoredToolBar(const std::string& name, std::vector<TKsqCustomToolBar*>& named);
  void PlaceStoredToolBar(TCustomIniFile& store, const std::string& section, TKsqCustomToolBar* bar);
  void PaintBackground(TCanvas* canvas);
  bool RunTimeLocked() const;

  TCustomKsqToolBarStyler* ownStyler_;  // owned as a sub-component
  TCustomKsqToolBarStyler* toolBarStyler_ = nullptr;
  TCustomKsqToolBarStyler* currentStyler_ = nullptr;
  TDockAlign dockAlign_ = daTop;
  std::unique_ptr<TRowCollection> rows_;
  std::unique_ptr<TDbgList> toolBars_, hiddenToolBars_;
  std::unique_ptr<TBitmap> backgroundBitmap_;
  int minimumSize_ = 3;
  bool lockHeight_ = false, loadedOnce_ = false, useRunTimeHeight_ = false;
  std::unique_ptr<TPersistence> persistence_;
  bool layoutSaved_ = false;
};

// ---- Floating window (KsqToolBarFloating.cpp) ---------------------------------------------
// The small borderless tool window of a torn-off toolbar: a frame around the bar, its size
// the bar's plus the frame, and edge drags that wrap the bar into more or fewer rows.
class TFloatingWindow : public TCustomForm {
  CLASSLIB_CLASS(TFloatingWindow, TCustomForm)
  explicit TFloatingWindow(TComponent* owner);
  // Lets go of its toolbar first: the bar becomes free and forgets the window.
  ~TFloatingWindow() override;
  static void Publish(TPublisher<TFloatingWindow>& p);
  TKsqCustomToolBar* KsqCustomToolBar() const { return toolBar_; }
  // Set by the toolbar; the window adapts to it.
  void SetKsqCustomToolBar(TKsqCustomToolBar* bar);
  TComponent* OwnerComponent() const { return ownerComponent_; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { borderColor_ = v; }
  bool Resizing() const { return resizing_; }
  uint8_t ResizeEdge() const { return resizeEdge_; }
  int ResizeDirection() const { return resizeDirection_; }
  // The bar's size plus the frame; the bar inside the frame.
  void UpdateFrameSize();

 protected:
  void Loaded() override;
  // The frame after the form's face.
  void PaintWindow(HDC dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TKsqCustomToolBar;
  void SetEdgeCursor(int x, int y);
  void DragEdge(int x, int y);
  // SetFloatingRows on the bar; repaints when the rows changed.
  bool SetRows(int rows);

  TKsqCustomToolBar* toolBar_ = nullptr;
  TComponent* ownerComponent_;
  int borderWidth_ = 2;
  TColor borderColor_ = TColor(0x6D6D6D);
  TCursor savedCursor_ = crDefault;
  bool resizing_ = false;
  int anchorX_ = 0, anchorY_ = 0, resizeDirection_ = 0;
  uint8_t resizeEdge_ = 0;
};

// ---- Compact window (KsqToolBarCompact.cpp) -----------------------------------------------
// The stay-on-top pop-up below a compact group's button showing the group's clone; it hides
// itself on the next tick after it loses activation (not while a drop-down of the clone is
// open) and then releases the button.
class TCompactWindow : public TCustomForm {
  CLASSLIB_CLASS(TCompactWindow, TCustomForm)
  explicit TCompactWindow(TComponent* owner);
  ~TCompactWindow() override;
  static void Publish(TPublisher<TCompactWindow>& p);
  TKsqCustomToolBar* KsqToolBar() const { return toolBar_; }
  void SetKsqToolBar(TKsqCustomToolBar* v) { toolBar_ = v; }
  TKsqGlowButton* DropDownButton() const { return dropDownButton_; }
  void SetDropDownButton(TKsqGlowButton* v) { dropDownButton_ = v; }
  bool AutoHide() const { return autoHide_; }
  void SetAutoHide(bool v) { autoHide_ = v; }
  TComponent* OwnerComponent() const { return ownerComponent_; }
  TTimer* HideTimer() const { return hideTimer_.get(); }
  void SizeToToolBar();
  void SetRoundRegion();
  bool CanAutoHide();
  HWND TopLevelWindow() const;
  // The bottom-right corner that sizes the window.
  static constexpr int kSizeGrip = 10;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Dispatch(TMessage& message) override;
  void PaintWindow(HDC dc) override;
  void DoHide() override;

 private:
  void WMActivate(TMessage& m);
  void HideTick();

  TKsqCustomToolBar* toolBar_ = nullptr;
  bool autoHide_ = true;
  TComponent* ownerComponent_;
  std::unique_ptr<TTimer> hideTimer_;
  TKsqGlowButton* dropDownButton_ = nullptr;
};
