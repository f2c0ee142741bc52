/*
 * Turns a named look, or the colour scheme Windows XP is using, into colours for the light and
 * dark panel appearances of a status-bar styler. The constructor, the Style property,
 * ApplyComponentStyle and a theme change all end in SetStyle, which looks up the preset row and
 * writes its cells through kCellSetters. That table and the preset's cells are matched by index
 * alone, so one cannot be reordered without the other.
 */
#include "KsqOfficeStatusBarStylers.h"

CLASSLIB_IMPLEMENT(TKsqOfficeStatusBarOfficeStyler)

namespace {
const bool registeredOfficeStatusBarStylers = (RegisterClasses({TKsqOfficeStatusBarOfficeStyler::StaticClass()}), true);

using VistaLook = TKsqVistaLook;
using TSetter = void (TVistaBackground::*)(TColor);

// The setters of a preset's cells, in the cells' order.
constexpr TSetter kCellSetters[kPresetCells] = {
    &TVistaBackground::Set<&VistaLook::Color>,           &TVistaBackground::Set<&VistaLook::ColorTo>,
    &TVistaBackground::Set<&VistaLook::ColorMirror>,     &TVistaBackground::Set<&VistaLook::ColorMirrorTo>,
    &TVistaBackground::Set<&VistaLook::BorderColor>,     &TVistaBackground::Set<&VistaLook::TextColor>,
    &TVistaBackground::Set<&VistaLook::ColorHot>,        &TVistaBackground::Set<&VistaLook::ColorHotTo>,
    &TVistaBackground::Set<&VistaLook::ColorMirrorHot>,  &TVistaBackground::Set<&VistaLook::ColorMirrorHotTo>,
    &TVistaBackground::Set<&VistaLook::BorderColorHot>,  &TVistaBackground::Set<&VistaLook::TextColorHot>,
    &TVistaBackground::Set<&VistaLook::ColorDown>,       &TVistaBackground::Set<&VistaLook::ColorDownTo>,
    &TVistaBackground::Set<&VistaLook::ColorMirrorDown>, &TVistaBackground::Set<&VistaLook::ColorMirrorDownTo>,
    &TVistaBackground::Set<&VistaLook::BorderColorDown>, &TVistaBackground::Set<&VistaLook::TextColorDown>,
};

void ApplyCells(TVistaBackground* set, const TPresetCell (&cells)[kPresetCells]) {
  // A cell that is not Touched keeps the colour the set already has, so that colour carries over
  // from the look before.
  for (int i = 0; i < kPresetCells; ++i)
    if (cells[i].Touched) (set->*kCellSetters[i])(cells[i].Color);
}

// The XP colour schemes by DetectXPColorScheme's answer; anything else is the XP look.
TOfficeStatusBarStyle StatusBarStyleOfScheme(int scheme) {
  // The enum's order differs from the schemes': scheme 3 gives psOffice2003Silver, whose ordinal
  // is 1, so a cast would not do. The range test runs before the index, so -1 or 4 gives
  // psWindowsXP.
  static constexpr TOfficeStatusBarStyle kBySchemes[] = {psWindowsXP, psOffice2003Blue, psOffice2003Olive,
                                                         psOffice2003Silver};
  return scheme >= 0 && scheme <= 3 ? kBySchemes[scheme] : psWindowsXP;
}
}  // namespace

TKsqOfficeStatusBarOfficeStyler::TKsqOfficeStatusBarOfficeStyler(TComponent* owner)
    : TCustomKsqOfficeStatusBarStyler(owner), notifier_(new TNotifierWindow(this)) {
  notifier_->SetParent(NearestWindowedOwner(this));
  notifier_->OnThemeChange = [this](TObject*) { ThemeChanged(); };
  // Style reads blue already: a detour through another look applies the blue preset.
  SetStyle(psWindowsXP);
  SetStyle(psOffice2003Blue);
}

void TKsqOfficeStatusBarOfficeStyler::Publish(TPublisher<TKsqOfficeStatusBarOfficeStyler>& p) {
  using T = TKsqOfficeStatusBarOfficeStyler;
  p.Property("Style", &T::Style, &T::SetStyle).Default(psOffice2003Blue);
  p.Property("AutoThemeAdapt", &T::AutoThemeAdapt, &T::SetAutoThemeAdapt).Default(false);
  p.Property("BorderColor", &T::BorderColor, &T::SetBorderColor);
  p.Property("PanelAppearanceLight", &T::PanelAppearanceLight, &T::SetPanelAppearanceLight);
  p.Property("PanelAppearanceDark", &T::PanelAppearanceDark, &T::SetPanelAppearanceDark);
  p.Implements<IStyledComponent>();
}

void TKsqOfficeStatusBarOfficeStyler::SetStyle(TOfficeStatusBarStyle v) {
  if (v == style_) return;
  style_ = v;
  // psCustom has no preset row: the colours stay as they are, but the change is still told below.
  if (const TKsqStatusBarPreset* preset = KsqStatusBarPreset(v)) {
    SetBorderColor(preset->BorderColor);
    ApplyCells(PanelAppearanceLight(), preset->Light);
    ApplyCells(PanelAppearanceDark(), preset->Dark);
  }
  ChangeNotify();
}

void TKsqOfficeStatusBarOfficeStyler::ApplyComponentStyle(TKsqStyle style) {
  // The cast holds because both enums agree up to this look, ordinal 9; a higher value would name
  // no status-bar style.
  if (style <= tsOffice2007Silver) SetStyle(TOfficeStatusBarStyle(style));
}

void TKsqOfficeStatusBarOfficeStyler::ThemeChanged() {
  if (AutoThemeAdapt()) SetStyle(StatusBarStyleOfScheme(DetectXPColorScheme()));
}

void TKsqOfficeStatusBarOfficeStyler::Loaded() {
  TCustomKsqOfficeStatusBarStyler::Loaded();
  // After the inherited call AutoThemeAdapt has its stored value, so at run time the detected
  // scheme may replace the stored Style. In the designer, loading leaves Style as stored.
  if (!ComponentState().Contains(csDesigning)) ThemeChanged();
}
