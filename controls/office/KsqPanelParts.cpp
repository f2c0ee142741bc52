// The panel's owned option groups: the caption, the status bar, the auto-size switches and
// the saved position.
#include <algorithm>
#include <memory>

#include "IniFiles.h"
#include "KsqPanel.h"
#include "Registry.h"

CLASSLIB_IMPLEMENT(TPanelCaption)
CLASSLIB_IMPLEMENT(TPanelStatusBar)
CLASSLIB_IMPLEMENT(TAutoSize)
CLASSLIB_IMPLEMENT(TPanelPosition)

namespace {
// A lower limit only: SetShadeLight raises 120 to 200 but stores 300 as it is.
constexpr int kMinShadeLight = 200;
}  // namespace

// ---- TPanelCaption ------------------------------------------------------------------------
TPanelCaption::TPanelCaption()
    : font_(std::make_unique<TFont>()),
      closeMinGlyph_(std::make_unique<TBitmap>()),
      closeMaxGlyph_(std::make_unique<TBitmap>()),
      minGlyph_(std::make_unique<TBitmap>()),
      maxGlyph_(std::make_unique<TBitmap>()),
      background_(std::make_unique<TBitmap>()) {
  // The colour is set before the handler is attached, so construction itself sends no notice
  // through Tell.
  font_->SetColor(clHighlightText);
  // Edits made directly on the font object that Font() hands out also reach OnChange this way,
  // without a call to SetFont.
  font_->OnChange = [this](TObject*) { Tell(TCaptionNotice::Change); };
}

// The handler captures this, so it is cleared before the members are destroyed; a late font notice
// would otherwise call into a caption that is already going away.
TPanelCaption::~TPanelCaption() { font_->OnChange = nullptr; }

void TPanelCaption::Publish(TPublisher<TPanelCaption>& p) {
  using T = TPanelCaption;
  using V = TPanelCaptionValues;
  // A fresh value set supplies the defaults, so a changed initialiser in TPanelCaptionValues
  // carries over to each Default(d...) below. Defaults written as literals, such as those of
  // Visible, Flat and Indent, do not follow and have to be edited here as well.
  const V d{};
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("Height", &T::Height, &T::SetHeight).Default(d.Height);
  // Stored against other values than the initial ones: both colours are always written.
  p.Property("Color", &T::Get<&V::Color>, &T::Set<&V::Color>).Default(clNone);
  p.Property("ColorTo", &T::Get<&V::ColorTo>, &T::Set<&V::ColorTo>).Default(clHighlight);
  p.Property("GradientDirection", &T::Get<&V::GradientDirection>, &T::Set<&V::GradientDirection>)
      .Default(d.GradientDirection);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("Visible", &T::Visible, &T::SetVisible).Default(false);
  p.Property("Position", &T::Position, &T::SetPosition).Default(d.Position);
  p.Property("ButtonPosition", &T::Get<&V::ButtonPosition>, &T::Set<&V::ButtonPosition>).Default(d.ButtonPosition);
  p.Property("CloseButton", &T::Get<&V::CloseButton>, &T::Set<&V::CloseButton>).Default(false);
  p.Property("CloseButtonColor", &T::Get<&V::CloseButtonColor>, &T::Set<&V::CloseButtonColor>)
      .Default(d.CloseButtonColor);
  p.Property("CloseButtonHoverColor", &T::Get<&V::CloseButtonHoverColor>, &T::Set<&V::CloseButtonHoverColor>)
      .Default(d.CloseButtonHoverColor);
  p.Property("CloseColor", &T::Get<&V::CloseColor>, &T::Set<&V::CloseColor>).Default(d.CloseColor);
  p.Property("CloseMinGlyph", &T::CloseMinGlyph, &T::SetCloseMinGlyph);
  p.Property("CloseMaxGlyph", &T::CloseMaxGlyph, &T::SetCloseMaxGlyph);
  p.Property("MinGlyph", &T::MinGlyph, &T::SetMinGlyph);
  p.Property("MaxGlyph", &T::MaxGlyph, &T::SetMaxGlyph);
  p.Property("MinMaxButton", &T::Get<&V::MinMaxButton>, &T::Set<&V::MinMaxButton>).Default(false);
  p.Property("MinMaxButtonColor", &T::Get<&V::MinMaxButtonColor>, &T::Set<&V::MinMaxButtonColor>)
      .Default(d.MinMaxButtonColor);
  p.Property("MinMaxButtonHoverColor", &T::Get<&V::MinMaxButtonHoverColor>, &T::Set<&V::MinMaxButtonHoverColor>)
      .Default(d.MinMaxButtonHoverColor);
  p.Property("MinMaxCaption", &T::Get<&V::MinMaxCaption>, &T::Set<&V::MinMaxCaption>).Default(false);
  p.Property("Flat", &T::Get<&V::Flat>, &T::Set<&V::Flat>).Default(false);
  p.Property("Indent", &T::Get<&V::Indent>, &T::Set<&V::Indent>).Default(0);
  p.Property("TopIndent", &T::Get<&V::TopIndent>, &T::Set<&V::TopIndent>).Default(0);
  p.Property("Shape", &T::Get<&V::Shape>, &T::Set<&V::Shape>).Default(d.Shape);
  p.Property("ShadeType", &T::Get<&V::ShadeType>, &T::Set<&V::ShadeType>).Default(d.ShadeType);
  // Reading goes through SetShadeLight rather than the plain Set, so a stored 150 comes back as
  // 200.
  p.Property("ShadeLight", &T::Get<&V::ShadeLight>, &T::SetShadeLight).Default(d.ShadeLight);
  p.Property("ShadeGrain", &T::Get<&V::ShadeGrain>, &T::Set<&V::ShadeGrain>).Default(d.ShadeGrain);
  p.Property("Background", &T::Background, &T::SetBackground);
}

// Turns a notice into events. A shade notice falls through, so OnShadeChange runs first and
// OnChange after it, and a handler of OnChange can count on the shade having been dealt with. The
// IfDiffers kinds are treated like the plain ones: nothing is compared here, so the comparison has
// to be made before the call.
void TPanelCaption::Tell(TCaptionNotice notice) {
  switch (notice) {
    case TCaptionNotice::None: return;
    case TCaptionNotice::Shade:
    case TCaptionNotice::ShadeIfDiffers: OnShadeChange(this); [[fallthrough]];
    case TCaptionNotice::Change:
    case TCaptionNotice::ChangeIfDiffers: OnChange(this); return;
  }
}

// Raises both events on each call, even when v equals the current value; OnStateChange comes after
// OnChange.
void TPanelCaption::SetVisible(bool v) {
  v_.Visible = v;
  OnChange(this);
  OnStateChange(this);
}

// Unlike SetVisible, an equal value ends here without an event, and a real change raises
// OnPositionChange alone, not OnChange.
void TPanelCaption::SetPosition(TPanelCaptionPosition v) {
  if (v == v_.Position) return;
  v_.Position = v;
  OnPositionChange(this);
}

void TPanelCaption::SetShadeLight(int v) {
  v_.ShadeLight = std::max(v, kMinShadeLight);
  Tell(TCaptionNotice::Shade);
}

// Writes the field directly, past SetHeight, so no event is raised. A height of 20 scaled by 120
// over 96 becomes 25.
void TPanelCaption::ScaleHeight(int m, int d) { v_.Height = MulDiv(v_.Height, m, d); }

// The pointer v is not stored: the owned bitmap takes its content through Assign and stays the
// same object, so the caller keeps ownership of v.
void TPanelCaption::SetCloseMinGlyph(TBitmap* v) {
  closeMinGlyph_->Assign(v);
  OnChange(this);
}

void TPanelCaption::SetCloseMaxGlyph(TBitmap* v) {
  closeMaxGlyph_->Assign(v);
  OnChange(this);
}

// Sends the shade notice, not just OnChange as the glyph setters do, so that OnShadeChange
// handlers also learn of a new background.
void TPanelCaption::SetBackground(TBitmap* v) {
  background_->Assign(v);
  Tell(TCaptionNotice::Shade);
}

// Copies the look of another caption through the setters, so the target raises its events step by
// step while it is still partly copied. Text, Visible, Position, MinMaxCaption and TopIndent are
// deliberately outside this set and keep their values; CopyAll adds them.
void TPanelCaption::Assign(TPersistent* source) {
  auto* o = As<TPanelCaption>(source);
  // AssignError must not return: o is null here and is dereferenced right below. The same holds
  // for the other Assign methods that call it.
  if (!o) AssignError(source);
  using V = TPanelCaptionValues;
  const V& w = o->v_;
  SetBackground(o->Background());
  Set<&V::ButtonPosition>(w.ButtonPosition);
  Set<&V::Color>(w.Color);
  Set<&V::ColorTo>(w.ColorTo);
  Set<&V::CloseColor>(w.CloseColor);
  Set<&V::CloseButton>(w.CloseButton);
  Set<&V::CloseButtonColor>(w.CloseButtonColor);
  Set<&V::CloseButtonHoverColor>(w.CloseButtonHoverColor);
  SetCloseMinGlyph(o->CloseMinGlyph());
  SetCloseMaxGlyph(o->CloseMaxGlyph());
  Set<&V::Flat>(w.Flat);
  SetFont(o->Font());
  SetHeight(w.Height);
  Set<&V::Indent>(w.Indent);
  SetMaxGlyph(o->MaxGlyph());
  SetMinGlyph(o->MinGlyph());
  Set<&V::MinMaxButton>(w.MinMaxButton);
  Set<&V::MinMaxButtonColor>(w.MinMaxButtonColor);
  Set<&V::MinMaxButtonHoverColor>(w.MinMaxButtonHoverColor);
  SetShadeLight(w.ShadeLight);
  Set<&V::ShadeGrain>(w.ShadeGrain);
  Set<&V::ShadeType>(w.ShadeType);
  Set<&V::Shape>(w.Shape);
  Set<&V::GradientDirection>(w.GradientDirection);
}

// Assign plus the five properties it leaves alone. A property added to the caption belongs in one
// of the two methods, or copies will lack it. SetVisible raises OnStateChange here even if both
// captions have the same visibility.
void TPanelCaption::CopyAll(TPanelCaption* source) {
  Assign(source);
  using V = TPanelCaptionValues;
  SetText(source->Text());
  SetVisible(source->Visible());
  SetPosition(source->Position());
  Set<&V::MinMaxCaption>(source->v_.MinMaxCaption);
  Set<&V::TopIndent>(source->v_.TopIndent);
}

// ---- TPanelStatusBar ----------------------------------------------------------------------
TPanelStatusBar::TPanelStatusBar() : font_(std::make_unique<TFont>()) {
  font_->SetName("Tahoma");
  font_->OnChange = [this](TObject*) { OnChange(this); };
}

// Same reason as in the caption: the handler holds this and must not outlive it.
TPanelStatusBar::~TPanelStatusBar() { font_->OnChange = nullptr; }

void TPanelStatusBar::Publish(TPublisher<TPanelStatusBar>& p) {
  using T = TPanelStatusBar;
  using V = TPanelStatusBarValues;
  const V d{};
  p.Property("Text", &T::Get<&V::Text>, &T::Set<&V::Text>);
  p.Property("Visible", &T::Get<&V::Visible>, &T::Set<&V::Visible>).Default(false);
  p.Property("Height", &T::Get<&V::Height>, &T::Set<&V::Height>).Default(d.Height);
  p.Property("Color", &T::Get<&V::Color>, &T::Set<&V::Color>).Default(d.Color);
  p.Property("ColorTo", &T::Get<&V::ColorTo>, &T::Set<&V::ColorTo>).Default(d.ColorTo);
  p.Property("GradientDirection", &T::Get<&V::GradientDirection>, &T::Set<&V::GradientDirection>)
      .Default(d.GradientDirection);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("ImageIndex", &T::Get<&V::ImageIndex>, &T::Set<&V::ImageIndex>).Default(d.ImageIndex);
  p.Property("BorderStyle", &T::Get<&V::BorderStyle>, &T::Set<&V::BorderStyle>).Default(d.BorderStyle);
  p.Property("BorderColor", &T::Get<&V::BorderColor>, &T::Set<&V::BorderColor>).Default(d.BorderColor);
  p.Property("BevelInner", &T::Get<&V::BevelInner>, &T::Set<&V::BevelInner>).Default(false);
}

void TPanelStatusBar::Assign(TPersistent* source) {
  // A null source or one of another type is ignored without an error, unlike in
  // TPanelCaption::Assign.
  auto* o = dynamic_cast<TPanelStatusBar*>(source);
  if (!o) return;
  // The fields are written directly, past Set. Text, Visible, Height, ImageIndex and BevelInner
  // stay as they are.
  v_.Color = o->v_.Color;
  v_.ColorTo = o->v_.ColorTo;
  v_.GradientDirection = o->v_.GradientDirection;
  v_.BorderStyle = o->v_.BorderStyle;
  v_.BorderColor = o->v_.BorderColor;
  // The font comes last, so an OnChange raised through its handler finds the new colours and
  // border already in place.
  font_->Assign(o->Font());
}

// Takes over all published properties, including the five that Assign skips, and goes through Set
// instead of writing the fields.
void TPanelStatusBar::CopyAll(TPanelStatusBar* source) {
  using V = TPanelStatusBarValues;
  const V& w = source->v_;
  Set<&V::Text>(w.Text);
  Set<&V::Visible>(w.Visible);
  Set<&V::Height>(w.Height);
  Set<&V::Color>(w.Color);
  Set<&V::ColorTo>(w.ColorTo);
  Set<&V::GradientDirection>(w.GradientDirection);
  Set<&V::ImageIndex>(w.ImageIndex);
  Set<&V::BorderStyle>(w.BorderStyle);
  Set<&V::BorderColor>(w.BorderColor);
  Set<&V::BevelInner>(w.BevelInner);
  font_->Assign(source->Font());
}

// ---- TAutoSize ----------------------------------------------------------------------------
void TAutoSize::Publish(TPublisher<TAutoSize>& p) {
  p.Property("Enabled", &TAutoSize::Enabled, &TAutoSize::SetEnabled).Default(false);
  // Height and Width are bound as plain fields: changing them runs no code, and only SetEnabled
  // starts a sizing step.
  p.Property("Height", &TAutoSize::Height).Default(true);
  p.Property("Width", &TAutoSize::Width).Default(true);
}

void TAutoSize::Assign(TPersistent* source) {
  auto* o = As<TAutoSize>(source);
  if (!o) AssignError(source);
  SetEnabled(o->enabled_);
  Height = o->Height;
  Width = o->Width;
}

// Each call with true runs a sizing step, even when the switch was already on, so setting it again
// forces a new one. Without a panel the value is merely stored.
void TAutoSize::SetEnabled(bool v) {
  enabled_ = v;
  if (v && panel_) panel_->AutoSizeStep();
}

// ---- TPanelPosition -----------------------------------------------------------------------
void TPanelPosition::Publish(TPublisher<TPanelPosition>& p) {
  p.Property("Save", &TPanelPosition::Save).Default(false);
  p.Property("Key", &TPanelPosition::Key);
  p.Property("Section", &TPanelPosition::Section);
  p.Property("Location", &TPanelPosition::Location).Default(clRegistry);
}

void TPanelPosition::Assign(TPersistent* source) {
  auto* o = As<TPanelPosition>(source);
  if (!o) AssignError(source);
  Key = o->Key;
  Section = o->Section;
  Save = o->Save;
  Location = o->Location;
}

// Common gate for saving and loading. An empty Key or Section names no place to store to, and in
// the designer the stored position must not replace the one being designed. Save plays no part in
// the test, so both methods work whatever its value.
bool TPanelPosition::Usable() const {
  return panel_ && !Key.empty() && !Section.empty() && !panel_->ComponentState().Contains(csDesigning);
}

namespace {
// The store is opened for one call and closed at its end.
std::unique_ptr<TCustomIniFile> OpenPositionStore(TPanelPositionLocation location, const std::string& key) {
  // Key has two meanings: a file name for the ini file, a registry path otherwise. Any location
  // other than clInifile ends up in the registry.
  if (location == clInifile) return std::make_unique<TIniFile>(key);
  return std::make_unique<TRegistryIniFile>(key);
}
}  // namespace

void TPanelPosition::SavePosition() {
  if (!Usable()) return;
  auto store = OpenPositionStore(Location, Key);
  store->WriteInteger(Section, "Top", panel_->Top());
  store->WriteInteger(Section, "Left", panel_->Left());
  store->WriteInteger(Section, "Height", panel_->Height());
  store->WriteInteger(Section, "FullHeight", panel_->FullHeight());
  store->WriteInteger(Section, "Width", panel_->Width());
  store->WriteInteger(Section, "Collaps", panel_->Collaps() ? 1 : 0);
  store->UpdateFile();  // the position whole or not at all; a failure is reported
}

// The height read first is recorded as FullHeight by the panel; collapsing records the
// extent again; the stored FullHeight read last puts the expanded extent back.
void TPanelPosition::LoadPosition() {
  if (!Usable()) return;
  auto store = OpenPositionStore(Location, Key);
  TCustomKsqPanel* p = panel_;
  // The panel's current value is the fallback, so a missing entry leaves that side where it is.
  p->SetTop(store->ReadInteger(Section, "Top", p->Top()));
  p->SetLeft(store->ReadInteger(Section, "Left", p->Left()));
  p->SetHeight(store->ReadInteger(Section, "Height", p->Height()));
  p->SetWidth(store->ReadInteger(Section, "Width", p->Width()));
  // A missing entry counts as expanded, and so does any number other than 1, the value
  // SavePosition writes for a collapsed panel.
  p->SetCollaps(store->ReadInteger(Section, "Collaps", 0) == 1);
  // Example: a panel saved collapsed with Height 24 and FullHeight 200 has 24 recorded as its full
  // height by SetHeight above; only this call brings back 200, so it has to stay last.
  p->SetFullHeight(store->ReadInteger(Section, "FullHeight", p->FullHeight()));
}
