// The panel settings and the panel styler: fourteen looks loaded as preset rows, pushed into
// the panels of the styler's form, chosen by a form styler or by the Windows XP colour
// scheme.
#include <optional>

#include "KsqOfficeLooks.h"
#include "KsqPanel.h"

CLASSLIB_IMPLEMENT(TKsqPanelSettings)
CLASSLIB_IMPLEMENT(TKsqPanelStyler)

namespace ps = ksq_panel;

namespace {
// The comma expression runs RegisterClasses while the module's statics are initialised; the bool
// is there only to give that call a place to run.
const bool registeredPanelStyler = (RegisterClasses({TKsqPanelStyler::StaticClass()}), true);

// Both values are written only for presets marked Shaded; the other presets leave the caption's
// grain and light as they were. ShadeCaption takes the light modulo 256, so 255 is the largest
// value that does not wrap, and 256 would act as 0.
constexpr uint8_t kShadedGrain = 32;
constexpr int kShadedLight = 255;

// The panel look of each TKsqStyle, in its order; none for those without one.
constexpr std::optional<TKsqPanelStyle> kStyleOfLook[] = {ps::psOffice2003Blue,
                                                          ps::psOffice2003Silver,
                                                          ps::psOffice2003Olive,
                                                          ps::psOffice2003Classic,
                                                          ps::psOffice2007Luna,
                                                          ps::psOffice2007Obsidian,
                                                          ps::psWindowsXP,
                                                          ps::psWhidbey,
                                                          std::nullopt /* tsCustom */,
                                                          ps::psOffice2007Silver,
                                                          std::nullopt /* tsWindowsVista */,
                                                          std::nullopt /* tsWindows7 */,
                                                          std::nullopt /* tsTerminal */};
// ApplyComponentStyle indexes the table by the style's number, so every value up to tsTerminal
// needs its own row, empty or not. The assertion catches a missing row but not two rows in the
// wrong order.
static_assert(std::size(kStyleOfLook) == tsTerminal + 1);

// The XP colour schemes by DetectXPColorScheme's answer; anything else is the XP look.
constexpr TKsqPanelStyle kStyleOfScheme[] = {ps::psXP, ps::psOffice2003Blue, ps::psOffice2003Olive,
                                             ps::psOffice2003Silver};

// A preset in the order of the published looks: body colours, caption shading, fonts, bevels
// and border, collapse colour, caption colours, height and indent, caption gradient, and the
// status bar's border, colours and font.
void LoadPreset(TKsqPanelSettings* s, const TKsqPanelPreset& p) {
  using S = TPanelSharedValues;
  using C = TPanelCaptionValues;
  using B = TPanelStatusBarValues;
  // The setters below work on the caption and status bar that the settings own. SetStyle holds an
  // update guard around this call, so a change reported halfway through does not push a
  // half-loaded look into the panels.
  TPanelCaption* caption = s->Caption();
  TPanelStatusBar* bar = s->StatusBar();
  // Color is a plain member and tells nobody that it changed; the panels get it with the push that
  // follows when the caller's guard ends.
  s->Color = p.Color;
  s->SetChanging<&S::ColorTo>(p.ColorTo);
  s->SetChanging<&S::ColorMirror>(p.ColorMirror);
  s->SetChanging<&S::ColorMirrorTo>(p.ColorMirrorTo);
  caption->Set<&C::ShadeType>(p.CaptionShade);
  if (p.Shaded) {
    caption->Set<&C::ShadeGrain>(kShadedGrain);
    caption->SetShadeLight(kShadedLight);
  }
  // An absent optional means "leave it": the font colour stays whatever the settings held before
  // this preset. The caption's height, indent and visibility below follow the same rule.
  if (p.FontColor) s->Font()->SetColor(*p.FontColor);
  caption->Font()->SetColor(p.CaptionFontColor);
  s->SetBevelInner(bvNone);
  s->SetBevelOuter(p.BevelOuter);
  s->SetBorderStyle(bsNone);
  s->SetChanging<&S::BorderColor>(p.BorderColor);
  s->SetChanging<&S::BorderShadow>(p.BorderShadow);
  s->SetChanging<&S::CollapsColor>(p.CollapsColor);
  caption->Set<&C::Color>(p.CaptionColor);
  caption->Set<&C::ColorTo>(p.CaptionColorTo);
  if (p.CaptionHeight) caption->SetHeight(*p.CaptionHeight);
  if (p.CaptionIndent) caption->Set<&C::Indent>(*p.CaptionIndent);
  if (p.CaptionVisible) caption->SetVisible(*p.CaptionVisible);
  caption->Set<&C::GradientDirection>(p.CaptionVertical ? gdVertical : gdHorizontal);
  bar->Set<&B::BorderStyle>(p.StatusSingleBorder ? bsSingle : bsNone);
  bar->Set<&B::BorderColor>(p.StatusBorderColor);
  // One flag decides both edges of the status bar, so it has either the border or the inner bevel:
  // true gives bsSingle without a bevel, false gives bsNone with one.
  bar->Set<&B::BevelInner>(!p.StatusSingleBorder);
  bar->Set<&B::Color>(p.StatusColor);
  bar->Set<&B::ColorTo>(p.StatusColorTo);
  // This has three outcomes: no value keeps the present direction, true gives vertical and false
  // gives horizontal. The first test asks whether a value is there, and only the starred one reads
  // it.
  if (p.StatusVertical) bar->Set<&B::GradientDirection>(*p.StatusVertical ? gdVertical : gdHorizontal);
  bar->Font()->SetColor(p.StatusFontColor);
}
}  // namespace

// ---- TKsqPanelSettings --------------------------------------------------------------------
TKsqPanelSettings::TKsqPanelSettings()
    : caption_(std::make_unique<TPanelCaption>()),
      font_(std::make_unique<TFont>()),
      statusBar_(std::make_unique<TPanelStatusBar>()),
      position_(std::make_unique<TPanelPosition>()) {
  // Changes made inside the caption arrive here and obey the update count like the others. Font
  // and status bar are not hooked up in this constructor, which is why their setters call Changed
  // themselves.
  caption_->OnChange = [this](TObject*) { Changed(); };
}

// The handler captures this object, and the caption is destroyed only after this body has run, so
// it is unhooked first and cannot call back into settings that are going away.
TKsqPanelSettings::~TKsqPanelSettings() { caption_->OnChange = nullptr; }

void TKsqPanelSettings::Publish(TPublisher<TKsqPanelSettings>& p) {
  using T = TKsqPanelSettings;
  using S = TPanelSharedValues;
  // Defaults read from this record follow it when it changes. Those written as literals, such as
  // 120 for Height or 1 for BevelWidth, have to be kept in step by hand.
  constexpr S d = kSettingsInitial;
  p.Property("AnchorHint", &T::Get<&S::AnchorHint>, &T::SetChanging<&S::AnchorHint>).Default(false);
  p.Property("AutoHideChildren", &T::Get<&S::AutoHideChildren>, &T::SetChanging<&S::AutoHideChildren>).Default(true);
  p.Property("BevelInner", &T::BevelInner, &T::SetBevelInner).Default(bvNone);
  p.Property("BevelOuter", &T::BevelOuter, &T::SetBevelOuter).Default(bvNone);
  p.Property("BevelWidth", &T::BevelWidth, &T::SetBevelWidth).Default(1);
  p.Property("BorderColor", &T::Get<&S::BorderColor>, &T::SetChanging<&S::BorderColor>).Default(d.BorderColor);
  p.Property("BorderShadow", &T::Get<&S::BorderShadow>, &T::SetChanging<&S::BorderShadow>).Default(false);
  p.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(bsSingle);
  p.Property("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
  p.Property("CanMove", &T::Get<&S::CanMove>, &T::SetChanging<&S::CanMove>).Default(false);
  p.Property("CanSize", &T::Get<&S::CanSize>, &T::SetChanging<&S::CanSize>).Default(false);
  p.Property("Caption", &T::Caption, &T::SetCaption);
  p.Property("Collaps", &T::Collaps, &T::SetCollaps).Default(false);
  p.Property("CollapsColor", &T::Get<&S::CollapsColor>, &T::SetChanging<&S::CollapsColor>).Default(d.CollapsColor);
  p.Property("CollapsDelay", &T::Get<&S::CollapsDelay>, &T::SetChanging<&S::CollapsDelay>).Default(d.CollapsDelay);
  p.Property("CollapsSteps", &T::Get<&S::CollapsSteps>, &T::SetChanging<&S::CollapsSteps>).Default(d.CollapsSteps);
  // Color, Height, Hint, ShowHint and Width are bound straight to their members, with no setter
  // between, so writing one of them does not by itself reach the panels.
  p.Property("Color", &T::Color).Default(clBtnFace);
  p.Property("ColorTo", &T::Get<&S::ColorTo>, &T::SetChanging<&S::ColorTo>).Default(d.ColorTo);
  p.Property("ColorMirror", &T::Get<&S::ColorMirror>, &T::SetChanging<&S::ColorMirror>).Default(d.ColorMirror);
  p.Property("ColorMirrorTo", &T::Get<&S::ColorMirrorTo>, &T::SetChanging<&S::ColorMirrorTo>).Default(d.ColorMirrorTo);
  p.Property("Cursor", &T::Cursor, &T::SetCursor).Default(crDefault);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("FixedTop", &T::Get<&S::FixedTop>, &T::SetField<&S::FixedTop>).Default(false);
  p.Property("FixedLeft", &T::Get<&S::FixedLeft>, &T::SetField<&S::FixedLeft>).Default(false);
  p.Property("FixedHeight", &T::Get<&S::FixedHeight>, &T::SetField<&S::FixedHeight>).Default(false);
  p.Property("FixedWidth", &T::Get<&S::FixedWidth>, &T::SetField<&S::FixedWidth>).Default(false);
  p.Property("Height", &T::Height).Default(120);
  p.Property("Hint", &T::Hint);
  p.Property("Hover", &T::Get<&S::Hover>, &T::SetChanging<&S::Hover>).Default(false);
  p.Property("HoverColor", &T::Get<&S::HoverColor>, &T::SetChanging<&S::HoverColor>).Default(d.HoverColor);
  p.Property("HoverFontColor", &T::Get<&S::HoverFontColor>, &T::SetChanging<&S::HoverFontColor>)
      .Default(d.HoverFontColor);
  p.Property("Indent", &T::Get<&S::Indent>, &T::SetChanging<&S::Indent>).Default(0);
  p.Property("Position", &T::Position, &T::SetPosition);
  p.Property("ShadowColor", &T::Get<&S::ShadowColor>, &T::SetField<&S::ShadowColor>).Default(d.ShadowColor);
  p.Property("ShadowOffset", &T::Get<&S::ShadowOffset>, &T::SetField<&S::ShadowOffset>).Default(d.ShadowOffset);
  p.Property("ShowHint", &T::ShowHint).Default(false);
  p.Property("ShowMoveCursor", &T::Get<&S::ShowMoveCursor>, &T::SetField<&S::ShowMoveCursor>).Default(false);
  p.Property("StatusBar", &T::StatusBar, &T::SetStatusBar);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("TextVAlign", &T::Get<&S::TextVAlign>, &T::SetChanging<&S::TextVAlign>).Default(d.TextVAlign);
  p.Property("TopIndent", &T::Get<&S::TopIndent>, &T::SetChanging<&S::TopIndent>).Default(0);
  p.Property("URLColor", &T::Get<&S::URLColor>, &T::SetChanging<&S::URLColor>).Default(d.URLColor);
  p.Property("Width", &T::Width).Default(0);
  p.Event("OnChange", &T::OnChange);
}

// Every value goes over, and the panels hear of it once.
void TKsqPanelSettings::Assign(TPersistent* source) {
  // A null source or one of another class ends in AssignError, which must not return, because the
  // lines after it read through the pointer.
  auto* o = As<TKsqPanelSettings>(source);
  if (!o) AssignError(source);
  // The guard lives to the end of the function, so the single notification comes after the last
  // copy. If a caller already holds an update open, it waits for that one to end as well.
  TUpdateGuard<TKsqPanelSettings> once(*this);
  shared_ = o->shared_;
  bevelInner_ = o->bevelInner_;
  bevelOuter_ = o->bevelOuter_;
  bevelWidth_ = o->bevelWidth_;
  borderStyle_ = o->borderStyle_;
  borderWidth_ = o->borderWidth_;
  collaps_ = o->collaps_;
  cursor_ = o->cursor_;
  text_ = o->text_;
  Color = o->Color;
  Height = o->Height;
  Width = o->Width;
  Hint = o->Hint;
  ShowHint = o->ShowHint;
  position_->Assign(o->Position());
  caption_->CopyAll(o->Caption());
  font_->Assign(o->Font());
  statusBar_->CopyAll(o->StatusBar());
}

// The values are copied into the caption the settings already own, so the constructor's handler
// stays attached and the caller keeps its object. Changed is not called here because the caption
// reports through that handler.
void TKsqPanelSettings::SetCaption(TPanelCaption* v) { caption_->CopyAll(v); }

void TKsqPanelSettings::SetFont(TFont* v) {
  // The font is copied, not adopted, and the pointer handed out by Font stays the same.
  font_->Assign(v);
  Changed();
}

void TKsqPanelSettings::SetStatusBar(TPanelStatusBar* v) {
  statusBar_->Assign(v);
  Changed();
}

// A change during an open update is dropped here, not queued; EndUpdate makes up for all of them
// with one call.
void TKsqPanelSettings::Changed() {
  if (updateCount_ == 0) OnChange(this);
}

// With a count of 2 the first call only lowers it to 1, and the second reaches 0 and notifies
// once. It notifies even if nothing changed in between, and a call without an open update does
// nothing.
void TKsqPanelSettings::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

// ---- TKsqPanelStyler ----------------------------------------------------------------------
TKsqPanelStyler::TKsqPanelStyler(TComponent* owner)
    : TComponent(owner), settings_(std::make_unique<TKsqPanelSettings>()), notifier_(new TNotifierWindow(this)) {
  // The styler has no window of its own, so a helper window placed under the nearest windowed
  // owner hears theme changes for it.
  notifier_->SetParent(NearestWindowedOwner(this));
  notifier_->OnThemeChange = [this](TObject*) { ThemeChanged(); };
  settings_->OnChange = [this](TObject*) { UpdatePanels(); };
  // This loads the starting look, the same one Publish declares as the default. No panel can refer
  // to this styler yet, so the push it causes finds none to update.
  SetStyle(ps::psXP);
}

// The settings outlive this body for a moment, and their handler captures the styler, so it is
// cleared before the members are destroyed.
TKsqPanelStyler::~TKsqPanelStyler() { settings_->OnChange = nullptr; }

void TKsqPanelStyler::Publish(TPublisher<TKsqPanelStyler>& p) {
  using T = TKsqPanelStyler;
  p.Property("Settings", &T::Settings, &T::SetSettings);
  p.Property("Style", &T::Style, &T::SetStyle).Default(ps::psXP);
  p.Property("AutoThemeAdapt", &T::AutoThemeAdapt).Default(false);
  p.Property("Comments", &T::Comments);
  p.Implements<IStyledComponent>();
}

void TKsqPanelStyler::Assign(TPersistent* source) {
  auto* o = As<TKsqPanelStyler>(source);
  if (!o) AssignError(source);
  AutoThemeAdapt = o->AutoThemeAdapt;
  settings_->Assign(o->Settings());
  Comments = o->Comments;
  SetStyle(o->style_);
}

// There is no test for an unchanged style: setting the same one again reloads its preset over any
// values edited since. A style without a preset keeps the settings as they are, but the end of the
// guard still pushes them to the panels.
void TKsqPanelStyler::SetStyle(TKsqPanelStyle v) {
  style_ = v;
  TUpdateGuard<TKsqPanelSettings> once(*settings_);
  if (const TKsqPanelPreset* preset = KsqPanelPreset(v)) LoadPreset(settings_.get(), *preset);
}

// Panels of other owners (inside a frame, on another form) are left alone.
void TKsqPanelStyler::UpdatePanels() {
  // While the form is loading, values arrive one at a time, so pushes are skipped and Loaded makes
  // up for them. Without an owner there is no component list to search.
  if (ComponentState().Contains(csLoading) || !Owner()) return;
  // A panel takes part only if it names this styler, so several stylers can share one form without
  // touching each other's panels.
  for (int i = 0; i < Owner()->ComponentCount(); ++i)
    if (auto* panel = dynamic_cast<TCustomKsqPanel*>(Owner()->Components(i)); panel && panel->Styler() == this)
      panel->ApplySettings(settings_.get());
}

void TKsqPanelStyler::ApplyComponentStyle(TKsqStyle style) {
  // The bound is tested before the table is read. A number past the end and a style with an empty
  // row, such as tsCustom, both leave the present look alone.
  if (style < std::size(kStyleOfLook) && kStyleOfLook[style]) SetStyle(*kStyleOfLook[style]);
}

void TKsqPanelStyler::ThemeChanged() {
  if (!AutoThemeAdapt) return;
  const int scheme = DetectXPColorScheme();
  // Scheme 2 gives psOffice2003Olive, while -1 or 4 falls outside the four rows and gives psXP.
  // The size is cast to int so that a negative answer is compared as a signed number.
  SetStyle(scheme >= 0 && scheme < int(std::size(kStyleOfScheme)) ? kStyleOfScheme[scheme] : ps::psXP);
}

void TKsqPanelStyler::Loaded() {
  // The inherited call comes first because it ends the loading state; before that, UpdatePanels
  // would return at once.
  TComponent::Loaded();
  // In the designer the load does not adapt to the theme, so the style saved with the form is not
  // replaced by one that suits the developer's machine.
  if (!ComponentState().Contains(csDesigning)) ThemeChanged();
  // This push is needed even when ThemeChanged did nothing, since the ones raised during loading
  // were skipped.
  UpdatePanels();
}
