// The status-bar styler with ten named looks: a preset row per look, applied through the
// appearance sets' setters, automatic adaptation to the Windows XP colour scheme, and the
// style interface, so a form styler switches all status bars of a window at once.
#pragma once

#include "KsqStatusBarStyler.h"
#include "KsqStyleIF.h"
#include "KsqThemeWatch.h"

// The ordinals equal those of the same-named looks of TKsqStyle.
enum TOfficeStatusBarStyle : uint8_t {
  psOffice2003Blue,
  psOffice2003Silver,
  psOffice2003Olive,
  psOffice2003Classic,
  psOffice2007Luna,
  psOffice2007Obsidian,
  psWindowsXP,
  psWhidbey,
  psCustom,
  psOffice2007Silver
};
CLASSLIB_ENUM(TOfficeStatusBarStyle, "psOffice2003Blue", "psOffice2003Silver", "psOffice2003Olive",
              "psOffice2003Classic", "psOffice2007Luna", "psOffice2007Obsidian", "psWindowsXP", "psWhidbey", "psCustom",
              "psOffice2007Silver")

class TKsqOfficeStatusBarOfficeStyler : public TCustomKsqOfficeStatusBarStyler, public IStyledComponent {
  CLASSLIB_CLASS(TKsqOfficeStatusBarOfficeStyler, TCustomKsqOfficeStatusBarStyler)
  explicit TKsqOfficeStatusBarOfficeStyler(TComponent* owner);
  static void Publish(TPublisher<TKsqOfficeStatusBarOfficeStyler>& p);

  TOfficeStatusBarStyle Style() const { return style_; }
  // A new style's preset (psCustom: none) goes through the setters; then the bars repaint.
  void SetStyle(TOfficeStatusBarStyle v);
  // Looks 0 to 9 by their ordinal; the others change nothing.
  void ApplyComponentStyle(TKsqStyle style) override;
  // With AutoThemeAdapt, the style of the Windows XP colour scheme in use.
  void ThemeChanged();
  TNotifierWindow* Notifier() const { return notifier_; }

 protected:
  void Loaded() override;

 private:
  TOfficeStatusBarStyle style_ = psOffice2003Blue;
  TNotifierWindow* notifier_;  // owned as a component
};
