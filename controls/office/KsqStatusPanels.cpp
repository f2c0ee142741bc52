/*
 * Holds the settings of a status bar's panels and passes their changes on to the bar. A panel
 * reports in two ways: Repaint and RepaintAll reach the collection's Update and then the host's
 * PanelsUpdated, while Notify goes through NotifyChange to PanelsNotified. A progress style goes
 * straight to the host with its panel's index, and an appearance set knows no panel and just fires
 * OnChange. The host is looked up through the collection at each use and may be null, in which
 * case values are stored and no bar is told.
 */
#include "KsqStatusPanels.h"

#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TVistaBackground)
CLASSLIB_IMPLEMENT(TProgressStyle)
CLASSLIB_IMPLEMENT(TKsqOfficeStatusPanel)
CLASSLIB_IMPLEMENT(TKsqOfficeStatusPanels)

// ---- TVistaBackground ---------------------------------------------------------------------
namespace {
using L = TKsqVistaLook;

// The appearance's colours that change without telling anyone.
template <auto Field>
constexpr bool SilentColor() {
  // Member pointers of different types cannot be compared, so a field that is not a TColor has to
  // leave in this branch; the comparisons below are then not compiled for it.
  if constexpr (!std::is_same_v<decltype(Field), TColor L::*>) {
    return false;
  } else {
    return Field == &L::ColorHot || Field == &L::ColorHotTo || Field == &L::ColorMirrorHot ||
           Field == &L::ColorMirrorHotTo || Field == &L::TextColorHot || Field == &L::BorderColorHot;
  }
}
}  // namespace

template <auto Field>
void TVistaBackground::Set(std::decay_t<decltype(TKsqVistaLook{}.*Field)> v) {
  if constexpr (SilentColor<Field>()) {
    look_.*Field = v;
  } else {
    // An equal value returns before the notice and costs no repaint. A new one is stored first, so
    // that a listener painting from OnChange already reads it.
    if (look_.*Field == v) return;
    look_.*Field = v;
    OnChange(this);
  }
}

void TVistaBackground::SetTextStyle(TFontStyles v) {
  textStyle_ = v;
  OnChange(this);
}

void TVistaBackground::Publish(TPublisher<TVistaBackground>& p) {
  using T = TVistaBackground;
  // The defaults come from kVistaDefaults, which also initialises look_, so a new set agrees with
  // what is declared here.
  p.Property("Steps", &T::Get<&L::Steps>, &T::Set<&L::Steps>).Default(kVistaDefaults.Steps);
  // One line per colour: the name, the field and its default are one word.
#define KSQ_VISTA_COLOR(name) p.Property(#name, &T::Get<&L::name>, &T::Set<&L::name>).Default(kVistaDefaults.name)
  KSQ_VISTA_COLOR(Color);
  KSQ_VISTA_COLOR(ColorTo);
  KSQ_VISTA_COLOR(ColorHot);
  KSQ_VISTA_COLOR(ColorHotTo);
  KSQ_VISTA_COLOR(ColorDown);
  KSQ_VISTA_COLOR(ColorDownTo);
  KSQ_VISTA_COLOR(ColorMirror);
  KSQ_VISTA_COLOR(ColorMirrorTo);
  KSQ_VISTA_COLOR(ColorMirrorHot);
  KSQ_VISTA_COLOR(ColorMirrorHotTo);
  KSQ_VISTA_COLOR(ColorMirrorDown);
  KSQ_VISTA_COLOR(ColorMirrorDownTo);
  KSQ_VISTA_COLOR(BorderColor);
  KSQ_VISTA_COLOR(BorderColorHot);
  KSQ_VISTA_COLOR(BorderColorDown);
  KSQ_VISTA_COLOR(TextColor);
  KSQ_VISTA_COLOR(TextColorHot);
  KSQ_VISTA_COLOR(TextColorDown);
#undef KSQ_VISTA_COLOR
  p.Property("TextStyle", &T::TextStyle, &T::SetTextStyle).Default(TFontStyles{});
}

void TVistaBackground::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TVistaBackground*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // The look is copied without a notice, so the text style has to come last: its setter fires
  // once, when the set is complete.
  look_ = other->look_;
  SetTextStyle(other->textStyle_);
}

// ---- TProgressStyle -----------------------------------------------------------------------
void TProgressStyle::Publish(TPublisher<TProgressStyle>& p) {
  using T = TProgressStyle;
  using V = TProgressValues;
  p.Property("Min", &T::Get<&V::Min>, &T::Set<&V::Min>).Default(0);
  p.Property("Max", &T::Get<&V::Max>, &T::Set<&V::Max>).Default(100);
  p.Property("Position", &T::Get<&V::Position>, &T::Set<&V::Position>).Default(0);
  p.Property("Indication", &T::Get<&V::Indication>, &T::Set<&V::Indication>).Default(piPercentage);
  p.Property("BackGround", &T::Get<&V::BackGround>, &T::Set<&V::BackGround>).Default(kPanelGaugeBackground);
  PublishGaugeLevels(p);
  p.Property("BorderColor", &T::Get<&V::BorderColor>, &T::Set<&V::BorderColor>).Default(kPanelGaugeBorder);
  p.Property("ShowBorder", &T::Get<&V::ShowBorder>, &T::Set<&V::ShowBorder>).Default(false);
  p.Property("Stacked", &T::Get<&V::Stacked>, &T::Set<&V::Stacked>).Default(false);
  p.Property("ShowPercentage", &T::Get<&V::ShowPercentage>, &T::Set<&V::ShowPercentage>).Default(true);
  p.Property("CompletionSmooth", &T::Get<&V::CompletionSmooth>, &T::Set<&V::CompletionSmooth>).Default(false);
  p.Property("ShowGradient", &T::Get<&V::ShowGradient>, &T::Set<&V::ShowGradient>).Default(true);
  p.Property("Prefix", &T::Get<&V::Prefix>, &T::Set<&V::Prefix>);
  p.Property("Suffix", &T::Get<&V::Suffix>, &T::Set<&V::Suffix>);
}

void TProgressStyle::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TProgressStyle*>(source);
  // A null source fails the cast too, so SetProgress(nullptr) on a panel also ends in this
  // exception.
  if (!other) throw EInvalidCast(SysConst::SInvalidCast);
  // Only the values are copied; panel_ stays, and the style goes on reporting to its own panel.
  values_ = other->values_;
}

void TProgressStyle::Changed() {
  // A style made without a panel, which the constructor allows, only holds values.
  if (!panel_) return;
  if (IStatusPanelHost* host = panel_->Host()) host->InvalidatePanelArea(panel_->Index());
}

// ---- TKsqOfficeStatusPanel ----------------------------------------------------------------
TKsqOfficeStatusPanel::TKsqOfficeStatusPanel(TCollection* collection)
    : TCollectionItem(collection),
      timeFormat_(FormatSettings.LongTimeFormat),
      dateFormat_(FormatSettings.ShortDateFormat),
      progress_(std::make_unique<TProgressStyle>(this)),
      officeHint_(std::make_unique<TKsqHintInfo>()),
      imageIndexes_(std::make_unique<TStringList>()) {
  // A new panel follows the bar from the start, so it takes the bar's reading order here; without
  // a host it stays left to right.
  if (IStatusPanelHost* host = Host()) biDiMode_ = host->PanelsBiDiMode();
}

// Asks for all panels, as those after this one move up. The body runs before the base destructor,
// while the collection can still be reached.
TKsqOfficeStatusPanel::~TKsqOfficeStatusPanel() { RepaintAll(); }

void TKsqOfficeStatusPanel::Publish(TPublisher<TKsqOfficeStatusPanel>& p) {
  using T = TKsqOfficeStatusPanel;
  p.Property("Text", &T::Text, &T::SetText);
  // The defaults from here on repeat the member initialisers in the class. Change both together,
  // or a panel whose value was left out as the default loads with a different one.
  p.Property("Width", &T::Width, &T::SetWidth).Default(50);
  p.Property("MinWidth", &T::MinWidth, &T::SetMinWidth).Default(20);
  p.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(false);
  p.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
  p.Property("Style", &T::Style, &T::SetStyle).Default(psHTML);
  p.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  p.Property("Button", &T::Button, &T::SetButton).Default(false);
  p.Property("AppearanceStyle", &T::AppearanceStyle, &T::SetAppearanceStyle).Default(psLight);
  p.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  p.Property("HTMLOffsetX", &T::HTMLOffsetX, &T::SetHTMLOffsetX).Default(2);
  p.Property("HTMLOffsetY", &T::HTMLOffsetY, &T::SetHTMLOffsetY).Default(2);
  p.Property("TimeFormat", &T::TimeFormat, &T::SetTimeFormat);
  p.Property("DateFormat", &T::DateFormat, &T::SetDateFormat);
  p.Property("Progress", &T::Progress, &T::SetProgress);
  p.Property("AnimationImages", &T::AnimationImages, &T::SetAnimationImages);
  p.Property("AnimationDelay", &T::AnimationDelay, &T::SetAnimationDelay).Default(0);
  p.Property("Animated", &T::Animated, &T::SetAnimated).Default(false);
  p.Property("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
  // Stored only for a panel with a mode of its own: loading runs SetBiDiMode, which would cut a
  // following panel off from the bar if the modes differed.
  p.Property("BiDiMode", &T::BiDiMode, &T::SetBiDiMode).Stored(&T::OwnBiDiMode);
  p.Property("ParentBiDiMode", &T::ParentBiDiMode, &T::SetParentBiDiMode).Default(true);
}

IStatusPanelHost* TKsqOfficeStatusPanel::Host() const {
  // The cast gives null both for a panel in no collection and for one in a collection of another
  // class.
  auto* panels = dynamic_cast<TKsqOfficeStatusPanels*>(Collection());
  return panels ? panels->Host() : nullptr;
}

void TKsqOfficeStatusPanel::Notify() {
  if (auto* panels = dynamic_cast<TKsqOfficeStatusPanels*>(Collection())) panels->NotifyChange();
}

// An unchanged text does nothing: the chip operations write their texts again and again.
void TKsqOfficeStatusPanel::SetText(const std::string& v) {
  if (v == text_) return;
  text_ = v;
  Repaint();
  // Sizing comes after the text is stored, because the host sizes the panels to their texts. A
  // panel of fixed width needs only its own repaint.
  if (autoSize_ && Collection())
    if (IStatusPanelHost* host = Host()) host->AutoSizePanels();
}

void TKsqOfficeStatusPanel::SetWidth(int v) {
  if (v == width_) return;
  width_ = v;
  // A new width moves the panels that follow, so all of them are repainted.
  RepaintAll();
  Notify();
}

void TKsqOfficeStatusPanel::SetAutoSize(bool v) {
  // Setting true again sizes the panels again; setting false keeps the width they have reached.
  autoSize_ = v;
  if (v)
    if (IStatusPanelHost* host = Host()) host->AutoSizePanels();
}

void TKsqOfficeStatusPanel::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  Repaint();
  Notify();
}

void TKsqOfficeStatusPanel::SetStyle(TKsqOfficeStatusPanelStyle v) {
  if (v == style_) return;
  style_ = v;
  Repaint();
  Notify();
}

// Always repaints: the programmer's connection panel is switched on and off with it.
void TKsqOfficeStatusPanel::SetEnabled(bool v) { StoreAndNotify(enabled_, v); }

void TKsqOfficeStatusPanel::SetButton(bool v) {
  if (v != button_) StoreAndNotify(button_, v);
}

void TKsqOfficeStatusPanel::SetAppearanceStyle(TPanelAppearanceStyle v) {
  if (v != appearanceStyle_) StoreAndNotify(appearanceStyle_, v);
}

void TKsqOfficeStatusPanel::SetBiDiMode(TBiDiMode v) {
  // The mode already in force changes nothing, not even ParentBiDiMode: a panel that follows a
  // left-to-right bar and is given bdLeftToRight goes on following it.
  if (v == biDiMode_) return;
  biDiMode_ = v;
  parentBiDiMode_ = false;
  Repaint();
}

void TKsqOfficeStatusPanel::SetParentBiDiMode(bool v) {
  if (v == parentBiDiMode_) return;
  parentBiDiMode_ = v;
  // The flag must be stored before this call, which does nothing while it is false. Switching it
  // off keeps the current mode.
  if (v) BarBiDiModeChanged();
}

void TKsqOfficeStatusPanel::BarBiDiModeChanged() {
  IStatusPanelHost* host = Host();
  if (!parentBiDiMode_ || !host || host->PanelsBiDiMode() == biDiMode_) return;
  biDiMode_ = host->PanelsBiDiMode();
  Repaint();
}

void TKsqOfficeStatusPanel::SetProgress(TProgressStyle* v) {
  // Assign copies without repainting, so the repaint is asked for here.
  progress_->Assign(v);
  RepaintAll();
}

void TKsqOfficeStatusPanel::SetAnimationImages(TCustomImageList* v) {
  animationImages_ = v;
  RepaintAll();
}

void TKsqOfficeStatusPanel::SetAnimationDelay(int v) {
  // A negative delay is ignored and the former one stays; 0 is accepted.
  if (v >= 0) animationDelay_ = v;
}

void TKsqOfficeStatusPanel::SetAnimated(bool v) {
  animated_ = v;
  RepaintAll();
}

int TKsqOfficeStatusPanel::ImageIndexAt(int i) const {
  if (i < 0 || i >= imageIndexes_->Count()) return -1;
  return StrToIntDef(imageIndexes_->Get(i), -1);
}

void TKsqOfficeStatusPanel::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TKsqOfficeStatusPanel*>(source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  SetText(other->Text());
  SetWidth(other->Width());
  SetAlignment(other->Alignment());
  SetStyle(other->Style());
  SetDateFormat(other->DateFormat());
  SetTimeFormat(other->TimeFormat());
  SetProgress(other->Progress());
  SetOfficeHint(other->OfficeHint());
  SetAppearanceStyle(other->AppearanceStyle());
  // Switching this on has the host size the panels at once, so it comes after Text and Width;
  // earlier, the copied width would overwrite the measured one.
  SetAutoSize(other->AutoSize());
  SetMinWidth(other->MinWidth());
}

std::string TKsqOfficeStatusPanel::GetDisplayName() {
  // A panel without a text falls back to the base class's name, so it does not appear blank in a
  // list of items.
  return text_.empty() ? TCollectionItem::GetDisplayName() : text_;
}

// ---- TKsqOfficeStatusPanels ---------------------------------------------------------------
TKsqOfficeStatusPanels::TKsqOfficeStatusPanels(TPersistent* owner, IStatusPanelHost* host)
    : TCollection(TKsqOfficeStatusPanel::StaticClass()), owner_(owner), host_(host) {}

void TKsqOfficeStatusPanels::NotifyChange() {
  // During BeginUpdate to EndUpdate the count is above 0 and the notice is dropped, not kept for
  // later.
  if (host_ && UpdateCount() == 0) host_->PanelsNotified();
}

void TKsqOfficeStatusPanels::Update(TCollectionItem* item) {
  if (!host_) return;
  // A null item stands for the whole collection and becomes -1; a change in the third panel alone
  // arrives as 2.
  host_->PanelsUpdated(item ? item->Index() : -1);
}
