// The appearance objects the styler, buttons and tab groups own (KsqToolBarAppearance.cpp):
// gradients, button, container, caption, Vista, quick-access and toolbar colours. Each keeps
// its values in a row and sets them by the setter kinds declared here, which the pager's
// settings and the styler use too.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "Classes.h"
#include "Graphics.h"
#include "KsqOfficeLooks.h"  // TGDIPGradient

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
