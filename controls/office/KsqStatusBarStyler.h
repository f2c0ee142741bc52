// The look of one or more office status bars: the outer border colour and the light and
// dark panel appearance sets. Every bar also keeps one of these inside, for when no
// styler is linked.
#pragma once

#include <memory>
#include <vector>

#include "Classes.h"
#include "KsqStatusPanels.h"

class TCustomKsqOfficeStatusBarStyler : public TComponent {
  CLASSLIB_CLASS(TCustomKsqOfficeStatusBarStyler, TComponent)
  explicit TCustomKsqOfficeStatusBarStyler(TComponent* owner);
  ~TCustomKsqOfficeStatusBarStyler() override;
  // From another styler: AutoThemeAdapt, both appearance sets and BorderColor.
  void Assign(TPersistent* source) override;

  // The bars that take their look from here. A bar and its styler watch each other for
  // destruction whatever owns them, so neither keeps a destroyed partner.
  void AddControl(TComponent* bar);
  void RemoveControl(TComponent* bar);
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // Raises "Index out of bounds in list read access" outside 0 .. count - 1.
  TComponent* Controls(int index) const;
  // Every listed bar is invalidated.
  void ChangeNotify();

  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool v) { autoThemeAdapt_ = v; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v);
  TVistaBackground* PanelAppearanceLight() const { return light_.get(); }
  void SetPanelAppearanceLight(TVistaBackground* v) { light_->Assign(v); }
  TVistaBackground* PanelAppearanceDark() const { return dark_.get(); }
  void SetPanelAppearanceDark(TVistaBackground* v) { dark_->Assign(v); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TComponent*> controls_;
  bool autoThemeAdapt_ = false;
  std::unique_ptr<TVistaBackground> light_, dark_;
  TColor borderColor_;
};
