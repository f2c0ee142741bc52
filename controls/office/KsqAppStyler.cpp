/*
 * Spreads one look from an application styler to the form stylers linked to it, and from each form
 * styler to the components of its owner. Setting a style on the application styler calls SetStyle
 * on the listed form stylers, and each of these reaches its form or frame through ApplyLook. Theme
 * changes come in through a notifier window that exists at run time only, and end in the same
 * SetStyle. The two stylers hold plain pointers to each other, so both destructors and
 * Notification must cut the link on their side.
 */
#include "KsqAppStyler.h"

#include <algorithm>

#include "KsqOfficeBasics.h"
#include "KsqPanel.h"

CLASSLIB_IMPLEMENT(TThemeNotifierWindow)
CLASSLIB_IMPLEMENT(TKsqFormStyler)
CLASSLIB_IMPLEMENT(TKsqAppStyler)

namespace {
// The comma expression makes the registration part of a constant's initialiser, so it runs with
// the static initialisation and needs no call from elsewhere.
const bool registeredAppStyler = (RegisterClasses({TKsqFormStyler::StaticClass(), TKsqAppStyler::StaticClass()}), true);
constexpr uint32_t kStylerVersion = 0x01020001;

bool Designing(const TComponent* c) { return c->ComponentState().Contains(csDesigning); }

// The styler passed as owner frees the notifier with itself, which matters because the handlers
// given here capture the styler's this pointer.
TThemeNotifierWindow* MakeNotifier(TComponent* owner, TWinControl* parent, TNotifyEvent handler) {
  auto* notifier = new TThemeNotifierWindow(owner);
  notifier->SetParent(parent);
  notifier->OnThemeChange = std::move(handler);
  return notifier;
}
}  // namespace

// The scheme is an index into the table: 2 gives tsOffice2003Olive, while -1 or 4 falls back to
// tsOffice2003Classic.
TKsqStyle StyleOfXPScheme(int scheme) {
  static constexpr TKsqStyle kBySchemes[] = {tsOffice2003Classic, tsOffice2003Blue, tsOffice2003Olive,
                                             tsOffice2003Silver};
  return scheme >= 0 && scheme <= 3 ? kBySchemes[scheme] : tsOffice2003Classic;
}

// ---- TKsqFormStyler -----------------------------------------------------------------------
TKsqFormStyler::TKsqFormStyler(TComponent* owner) : TComponent(owner) {
  if (!Designing(this))
    notifier_ = MakeNotifier(this, NearestWindowedOwner(this), [this](TObject*) { ThemeChanged(); });
}

TKsqFormStyler::~TKsqFormStyler() {
  // A styler being designed was not put in the list by SetAppStyle, so there is nothing to take
  // out.
  if (appStyle_ && !Designing(this)) appStyle_->RemoveFormStyler(this);
}

void TKsqFormStyler::Publish(TPublisher<TKsqFormStyler>& p) {
  using T = TKsqFormStyler;
  // The default must match the initial value of style_: a property at its default is left out of
  // the stream and keeps what the constructor gave it.
  p.Property("Style", &T::Style, &T::SetStyle).Default(tsCustom);
  p.Property("AutoThemeAdapt", &T::AutoThemeAdapt, &T::SetAutoThemeAdapt).Default(false);
  p.Property("AppStyle", &T::AppStyle, &T::SetAppStyle);
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
  p.Event("OnApplyStyle", &T::OnApplyStyle);
  p.Event("OnChange", &T::OnChange);
}

std::string TKsqFormStyler::Version() const { return VersionText(kStylerVersion); }

void TKsqFormStyler::SetStyle(TKsqStyle v) {
  // An unchanged style returns before ApplyToOwner and OnChange, so setting the same look again
  // restyles nothing; Loaded works round this by way of tsCustom.
  if (v == style_) return;
  style_ = v;
  if (v != tsCustom) ApplyToOwner(v);
  OnChange(this);
}

void TKsqFormStyler::SetAutoThemeAdapt(bool v) {
  autoThemeAdapt_ = v;
  // Switching the flag on takes the scheme's look at once; switching it off keeps the current
  // look.
  ThemeChanged();
}

void TKsqFormStyler::SetAppStyle(TKsqAppStyler* v) {
  // The old link is cut before the new one is made, so setting the same styler twice leaves a
  // single entry in its list.
  if (appStyle_) {
    appStyle_->RemoveFormStyler(this);
    appStyle_->RemoveFreeNotification(this);
  }
  appStyle_ = v;
  if (!v) return;
  v->FreeNotification(this);
  // While loading, the look is left to Loaded, which reads it from the application styler again.
  if (!ComponentState().Contains(csLoading)) SetStyle(v->Style());
  if (!Designing(this)) v->AddFormStyler(this);
}

void TKsqFormStyler::ThemeChanged() {
  if (autoThemeAdapt_) SetStyle(StyleOfXPScheme(DetectXPColorScheme()));
}

// The stored look is applied once the form has been read: by way of tsCustom, so a look
// stored as the current value is applied too.
void TKsqFormStyler::Loaded() {
  TComponent::Loaded();
  if (appStyle_) {
    SetStyle(appStyle_->Style());
  } else {
    const TKsqStyle stored = style_;
    SetStyle(tsCustom);
    SetStyle(stored);
  }
  // This comes last, so with AutoThemeAdapt the scheme's look replaces both the stored one and the
  // application styler's.
  if (!Designing(this)) ThemeChanged();
}

void TKsqFormStyler::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == appStyle_) appStyle_ = nullptr;
}

void TKsqFormStyler::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TKsqFormStyler*>(source);
  if (!other) return;
  // The order matters: AutoThemeAdapt may first switch to the scheme's look, then the source's
  // style has the last word.
  SetAutoThemeAdapt(other->autoThemeAdapt_);
  SetStyle(other->style_);
}

void TKsqFormStyler::ApplyToOwner(TKsqStyle style) {
  TComponent* owner = Owner();
  // With any other owner, or none, the style is only remembered and no component changes.
  if (dynamic_cast<TCustomForm*>(owner) || dynamic_cast<TFrame*>(owner)) ApplyLook(*owner, style, this);
}

namespace {

// The container's own components in order; frames among them are entered depth first when
// the container is itself a frame (a form's frames keep their own look).
void StyleComponents(TComponent& container, TKsqStyle look, TKsqFormStyler* asking, bool enterFrames,
                     std::vector<TCustomKsqPanel*>& panels) {
  for (int i = 0; i < container.ComponentCount(); ++i) {
    TComponent* component = container.Components(i);
    if (auto* styled = Supports<IStyledComponent>(component)) {
      bool allow = true;
      if (asking) asking->OnApplyStyle(asking, component, allow);
      if (allow) styled->ApplyComponentStyle(look);
    }
    // Panels are only gathered here, also those whose own restyling was refused, because a panel
    // styler later in the order may not have its new look yet.
    if (auto* panel = dynamic_cast<TCustomKsqPanel*>(component); panel && panel->Styler()) panels.push_back(panel);
    if (enterFrames && dynamic_cast<TFrame*>(component)) StyleComponents(*component, look, asking, true, panels);
  }
}

}  // namespace

void ApplyLook(TComponent& Owner, TKsqStyle Look, TKsqFormStyler* Asking) {
  std::vector<TCustomKsqPanel*> panels;
  StyleComponents(Owner, Look, Asking, dynamic_cast<TFrame*>(&Owner) != nullptr, panels);
  for (TCustomKsqPanel* panel : panels) panel->SetStyler(panel->Styler());
  if (auto* control = dynamic_cast<TControl*>(&Owner)) control->Invalidate();
  // A form's menu bar lies outside the client that Invalidate repaints, and a menu styler
  // shared by several menus redraws only the one it linked last.
  if (auto* form = dynamic_cast<TCustomForm*>(&Owner); form && form->Menu() && form->HandleAllocated())
    DrawMenuBar(form->Handle());
}

// ---- TKsqAppStyler ------------------------------------------------------------------------
TKsqAppStyler::TKsqAppStyler(TComponent* owner) : TComponent(owner) {
  if (!Designing(this) && Application)
    notifier_ = MakeNotifier(this, Application->MainForm(), [this](TObject*) { ThemeChanged(); });
}

TKsqAppStyler::~TKsqAppStyler() {
  // ForgetAppStyle leaves formStylers_ untouched, so the loop can walk the list itself without a
  // copy.
  for (TKsqFormStyler* styler : formStylers_) {
    styler->ForgetAppStyle();
    styler->RemoveFreeNotification(this);
  }
}

void TKsqAppStyler::Publish(TPublisher<TKsqAppStyler>& p) {
  using T = TKsqAppStyler;
  p.Property("Style", &T::Style, &T::SetStyle).Default(tsCustom);
  p.Property("AutoThemeAdapt", &T::AutoThemeAdapt, &T::SetAutoThemeAdapt).Default(false);
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
  p.Event("OnChange", &T::OnChange);
}

std::string TKsqAppStyler::Version() const { return VersionText(kStylerVersion); }

void TKsqAppStyler::SetStyle(TKsqStyle v) {
  if (v == style_) return;
  style_ = v;
  // The loop runs over a copy, since an OnChange handler of a form styler may link or unlink
  // stylers and so change formStylers_.
  if (!ComponentState().Contains(csLoading) && !Designing(this))
    for (TKsqFormStyler* styler : std::vector<TKsqFormStyler*>(formStylers_)) styler->SetStyle(v);
  OnChange(this);
}

void TKsqAppStyler::SetAutoThemeAdapt(bool v) {
  autoThemeAdapt_ = v;
  ThemeChanged();
}

void TKsqAppStyler::ThemeChanged() {
  if (autoThemeAdapt_) SetStyle(StyleOfXPScheme(DetectXPColorScheme()));
}

void TKsqAppStyler::Loaded() {
  TComponent::Loaded();
  if (autoThemeAdapt_) ThemeChanged();
}

void TKsqAppStyler::AddFormStyler(TKsqFormStyler* styler) {
  // A styler already listed is not added again, so it gets each new look once.
  if (std::find(formStylers_.begin(), formStylers_.end(), styler) == formStylers_.end()) formStylers_.push_back(styler);
}

void TKsqAppStyler::RemoveFormStyler(TKsqFormStyler* styler) {
  auto it = std::find(formStylers_.begin(), formStylers_.end(), styler);
  // A styler that is not listed is ignored; SetAppStyle relies on this when it unlinks at design
  // time.
  if (it != formStylers_.end()) formStylers_.erase(it);
}

void TKsqAppStyler::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TKsqAppStyler*>(source);
  if (!other) return;
  // Here the style comes first, so with AutoThemeAdapt the scheme's look wins over the copied one,
  // the reverse of the form styler's Assign.
  SetStyle(other->style_);
  SetAutoThemeAdapt(other->autoThemeAdapt_);
}
