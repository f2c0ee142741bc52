/*
 * Keeps a light and a dark appearance set and a border colour for a list of status bars, and
 * repaints the bars when one of these changes. Both sets report through OnChange to ChangeNotify,
 * which walks the list. The list does not own its bars: AddControl asks for a notice of their
 * destruction, and Notification then takes the bar out.
 */
#include "KsqStatusBarStyler.h"

#include <algorithm>

#include "KsqOfficeStatusBar.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TCustomKsqOfficeStatusBarStyler)

TCustomKsqOfficeStatusBarStyler::TCustomKsqOfficeStatusBarStyler(TComponent* owner)
    : TComponent(owner),
      light_(std::make_unique<TVistaBackground>()),
      dark_(std::make_unique<TVistaBackground>()),
      borderColor_(kStatusBarColors.StylerBorder) {
  light_->OnChange = [this](TObject*) { ChangeNotify(); };
  dark_->OnChange = [this](TObject*) { ChangeNotify(); };
}

TCustomKsqOfficeStatusBarStyler::~TCustomKsqOfficeStatusBarStyler() {
  // The bars hear of it through the removal notices; nothing is repainted on the way out.
  light_->OnChange = nullptr;
  dark_->OnChange = nullptr;
}

void TCustomKsqOfficeStatusBarStyler::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCustomKsqOfficeStatusBarStyler*>(source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  // This flag is stored without a repaint. The sets below are copied into, not replaced, so they
  // keep their own OnChange handlers and each copy repaints the bars.
  autoThemeAdapt_ = other->autoThemeAdapt_;
  light_->Assign(other->light_.get());
  dark_->Assign(other->dark_.get());
  SetBorderColor(other->borderColor_);
}

void TCustomKsqOfficeStatusBarStyler::AddControl(TComponent* bar) {
  controls_.push_back(bar);
  bar->FreeNotification(this);
}

void TCustomKsqOfficeStatusBarStyler::RemoveControl(TComponent* bar) {
  auto it = std::find(controls_.begin(), controls_.end(), bar);
  if (it != controls_.end()) controls_.erase(it);
}

TComponent* TCustomKsqOfficeStatusBarStyler::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw Exception("Index out of bounds in list read access");
  return controls_[static_cast<size_t>(index)];
}

void TCustomKsqOfficeStatusBarStyler::ChangeNotify() {
  // AddControl takes any component, so an entry that is not a TKsqOfficeStatusBar is passed over.
  for (TComponent* c : controls_)
    if (auto* bar = dynamic_cast<TKsqOfficeStatusBar*>(c)) bar->Invalidate();
}

void TCustomKsqOfficeStatusBarStyler::SetBorderColor(TColor v) {
  if (v == borderColor_) return;
  borderColor_ = v;
  ChangeNotify();
}

void TCustomKsqOfficeStatusBarStyler::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // While the styler itself is being destroyed, the list is left alone.
  if (operation == opRemove && !ComponentState().Contains(csDestroying)) RemoveControl(component);
}
