/*
 * Holds the colours, gradients and fonts that describe how the toolbar family looks, as objects
 * that can be published by name and copied from one another. Plain values sit together in a
 * struct, v_, which Publish exposes field by field and Assign copies wholly or in part; fonts and
 * nested backgrounds are separate objects that are filled in place. In the partial copies, direct
 * writes come first and calls to Set last, so the directly written fields are already in place
 * when Set runs. The font helpers at the top are shared by the classes that own a font.
 */
#include "KsqToolBarAppearance.h"
#include "KsqToolBarInternal.h"

CLASSLIB_IMPLEMENT(TGradientBackground)
CLASSLIB_IMPLEMENT(TMirrorGradient)
CLASSLIB_IMPLEMENT(TVistaGradientBackground)
CLASSLIB_IMPLEMENT(ksq_toolbar::TButtonAppearance)
CLASSLIB_IMPLEMENT(TContainerAppearance)
CLASSLIB_IMPLEMENT(TCaptionAppearance)
CLASSLIB_IMPLEMENT(ksq_toolbar::TVistaBackground)
CLASSLIB_IMPLEMENT(TVistaPageBackground)
CLASSLIB_IMPLEMENT(TVistaTextBackground)
CLASSLIB_IMPLEMENT(TQATAppearance)
CLASSLIB_IMPLEMENT(TToolBarAppearance)

// ---- Fonts ----------------------------------------------------------------------------------
void ApplySystemFontName(TFont* font, bool flag) {
  // A false flag leaves the font as it is: switching the system font off does not bring back an
  // earlier name.
  if (flag) font->SetName(SystemIsVistaOrLater() ? "Segoe UI" : "Tahoma");
}

void SetSystemFontFlag(bool& field, bool value, TFont* font) {
  // Setting the flag to the value it already has leaves the font alone, so a name chosen by hand
  // survives a repeated true. Only the change from false to true renames the font.
  if (field == value) return;
  field = value;
  ApplySystemFontName(font, value);
}

// The caller owns the new font. Without pagerSize it keeps the size TFont starts with; with it the
// size is 8.
std::unique_ptr<TFont> MakeSystemFont(bool pagerSize) {
  auto font = std::make_unique<TFont>();
  ApplySystemFontName(font.get(), true);
  if (pagerSize) font->SetSize(8);
  return font;
}

// ---- TGradientBackground --------------------------------------------------------------------
void TGradientBackground::Publish(TPublisher<TGradientBackground>& p) {
  using V = TGradientBackgroundValues;
  // The template argument picks the field and the string gives its published name. The compiler
  // does not check one against the other, so a renamed or added field needs both edited together.
  PublishAlways<&V::Color>(p, "Color");
  PublishAlways<&V::ColorTo>(p, "ColorTo");
  PublishAlways<&V::Direction>(p, "Direction");
  PublishValue<&V::Steps>(p, "Steps");
  p.Event("OnChange", &TGradientBackground::OnChange);
}

void TGradientBackground::Assign(TPersistent* source) {
  // A source of another type, or null, fails the cast and is ignored without an error. The copy
  // covers the values only, so this object keeps its own OnChange handler.
  if (auto* other = dynamic_cast<TGradientBackground*>(source)) v_ = other->v_;
}

// ---- TMirrorGradient ------------------------------------------------------------------------
void TMirrorGradient::Publish(TPublisher<TMirrorGradient>& p) {
  using V = TMirrorGradientValues;
  PublishAlways<&V::Color>(p, "Color");
  PublishAlways<&V::ColorTo>(p, "ColorTo");
  PublishAlways<&V::ColorMirror>(p, "ColorMirror");
  PublishAlways<&V::ColorMirrorTo>(p, "ColorMirrorTo");
  p.Event("OnChange", &TMirrorGradient::OnChange);
}

void TMirrorGradient::Assign(TPersistent* source) {
  // Unlike TGradientBackground, a source that does not fit is handed to SourceOrError to deal
  // with; if that returns null, the values stay as they were.
  if (auto* other = SourceOrError<TMirrorGradient>(this, source)) v_ = other->v_;
}

// ---- TVistaGradientBackground ---------------------------------------------------------------
TVistaGradientBackground::TVistaGradientBackground() = default;

void TVistaGradientBackground::Publish(TPublisher<TVistaGradientBackground>& p) {
  p.Property("Mirror", &TVistaGradientBackground::Mirror, &TVistaGradientBackground::SetMirror);
}

void TVistaGradientBackground::Assign(TPersistent* source) {
  // The base part is copied first and works for any TGradientBackground. The mirror is copied only
  // if the source has one, so assigning a plain gradient changes the main colours and leaves the
  // current mirror in place.
  TGradientBackground::Assign(source);
  if (auto* other = dynamic_cast<TVistaGradientBackground*>(source)) mirror_->Assign(other->mirror_.get());
}

// ---- TButtonAppearance ----------------------------------------------------------------------
namespace ksq_toolbar {

// False keeps the default font size; only the system font's name is applied.
TButtonAppearance::TButtonAppearance() : captionFont_(MakeSystemFont(false)) {}

void TButtonAppearance::Publish(TPublisher<TButtonAppearance>& p) {
  using V = TButtonAppearanceValues;
  PublishValue<&V::Color>(p, "Color");
  PublishValue<&V::ColorTo>(p, "ColorTo");
  PublishValue<&V::ColorChecked>(p, "ColorChecked");
  PublishValue<&V::ColorCheckedTo>(p, "ColorCheckedTo");
  PublishValue<&V::ColorDown>(p, "ColorDown");
  PublishValue<&V::ColorDownTo>(p, "ColorDownTo");
  PublishValue<&V::ColorHot>(p, "ColorHot");
  PublishValue<&V::ColorHotTo>(p, "ColorHotTo");
  PublishValue<&V::CaptionTextColor>(p, "CaptionTextColor");
  PublishValue<&V::CaptionTextColorHot>(p, "CaptionTextColorHot");
  PublishValue<&V::CaptionTextColorDown>(p, "CaptionTextColorDown");
  PublishValue<&V::CaptionTextColorChecked>(p, "CaptionTextColorChecked");
  PublishValue<&V::GradientDirection>(p, "GradientDirection");
  PublishValue<&V::GradientDirectionHot>(p, "GradientDirectionHot");
  PublishValue<&V::GradientDirectionDown>(p, "GradientDirectionDown");
  PublishValue<&V::GradientDirectionChecked>(p, "GradientDirectionChecked");
  PublishValue<&V::BorderColor>(p, "BorderColor");
  PublishValue<&V::BorderDownColor>(p, "BorderDownColor");
  PublishValue<&V::BorderHotColor>(p, "BorderHotColor");
  PublishValue<&V::BorderCheckedColor>(p, "BorderCheckedColor");
  p.Property("CaptionFont", &TButtonAppearance::CaptionFont, &TButtonAppearance::SetCaptionFont);
  // The declared default of true agrees with the constructor, which has already given the caption
  // font the system name.
  p.Property("SystemFont", &TButtonAppearance::SystemFont, &TButtonAppearance::SetSystemFont).Default(true);
}

void TButtonAppearance::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TButtonAppearance*>(source);
  if (!other) return;
  // The caption font and the per-state directions stay this object's.
  const V& o = other->v_;
  // The three directions must be saved before the struct copy below overwrites them.
  // GradientDirection itself is not saved, so the normal state does take the source's direction
  // while hot, down and checked keep theirs.
  const TToolBarGradientDirection down = v_.GradientDirectionDown, hot = v_.GradientDirectionHot,
                                  checked = v_.GradientDirectionChecked;
  v_ = o;
  v_.GradientDirectionDown = down;
  v_.GradientDirectionHot = hot;
  v_.GradientDirectionChecked = checked;
}

void TButtonAppearance::SetCaptionFont(TFont* v) {
  // The contents are copied into the font this object owns and the pointer is not kept, so the
  // caller remains responsible for its own font. Changed comes after the copy, so whatever it
  // reaches sees the new font.
  captionFont_->Assign(v);
  Changed();
}

}  // namespace ksq_toolbar

// ---- TContainerAppearance -------------------------------------------------------------------
void TContainerAppearance::Publish(TPublisher<TContainerAppearance>& p) {
  using V = TContainerAppearanceValues;
  PublishValue<&V::LineColor>(p, "LineColor");
  PublishValue<&V::Line3D>(p, "Line3D");
  p.Event("OnChange", &TContainerAppearance::OnChange);
}

void TContainerAppearance::Assign(TPersistent* source) {
  auto* other = SourceOrError<TContainerAppearance>(this, source);
  if (!other) return;
  // Both values go through Set one after the other, so during the first call Line3D still has its
  // old value.
  Set<&V::LineColor>(other->v_.LineColor);
  Set<&V::Line3D>(other->v_.Line3D);
}

// ---- TCaptionAppearance ---------------------------------------------------------------------
void TCaptionAppearance::Publish(TPublisher<TCaptionAppearance>& p) {
  using V = TCaptionAppearanceValues;
  PublishAlways<&V::CaptionColor>(p, "CaptionColor");
  PublishValue<&V::CaptionColorTo>(p, "CaptionColorTo");
  PublishValue<&V::CaptionTextColor>(p, "CaptionTextColor");
  PublishValue<&V::CaptionBorderColor>(p, "CaptionBorderColor");
  PublishValue<&V::CaptionColorHot>(p, "CaptionColorHot");
  PublishValue<&V::CaptionColorHotTo>(p, "CaptionColorHotTo");
  PublishValue<&V::CaptionTextColorHot>(p, "CaptionTextColorHot");
  PublishValue<&V::CaptionBorderColorHot>(p, "CaptionBorderColorHot");
}

void TCaptionAppearance::Assign(TPersistent* source) {
  auto* other = SourceOrError<TCaptionAppearance>(this, source);
  if (!other) return;
  const V& o = other->v_;
  // Six fields are written directly and the last two go through Set. Keep the Set calls at the
  // end: moved up, they would run while this object still held a mix of old and new colours.
  v_.CaptionColor = o.CaptionColor;
  v_.CaptionColorTo = o.CaptionColorTo;
  v_.CaptionTextColor = o.CaptionTextColor;
  v_.CaptionBorderColor = o.CaptionBorderColor;
  v_.CaptionBorderColorHot = o.CaptionBorderColorHot;
  v_.CaptionColorHot = o.CaptionColorHot;
  Set<&V::CaptionColorHotTo>(o.CaptionColorHotTo);
  Set<&V::CaptionTextColorHot>(o.CaptionTextColorHot);
}

// ---- TVistaBackground and its descendants ---------------------------------------------------
namespace ksq_toolbar {

void TVistaBackground::Publish(TPublisher<TVistaBackground>& p) {
  using V = TVistaBackgroundValues;
  PublishAlways<&V::BorderColor>(p, "BorderColor");
  PublishAlways<&V::Color>(p, "Color");
  PublishAlways<&V::ColorTo>(p, "ColorTo");
  PublishAlways<&V::ColorMirror>(p, "ColorMirror");
  PublishAlways<&V::ColorMirrorTo>(p, "ColorMirrorTo");
  PublishAlways<&V::Gradient>(p, "Gradient");
  PublishAlways<&V::GradientMirror>(p, "GradientMirror");
  PublishValue<&V::Steps>(p, "Steps");
  p.Event("OnChange", &TVistaBackground::OnChange);
}

void TVistaBackground::Assign(TPersistent* source) {
  auto* other = SourceOrError<TVistaBackground>(this, source);
  if (!other) return;
  // Both gradients are read from the source before anything is written, which also keeps them
  // correct when an object is assigned to itself.
  const TGDIPGradient gradient = other->v_.Gradient, mirror = other->v_.GradientMirror;
  const TGDIPGradient ownGradient = v_.Gradient, ownMirror = v_.GradientMirror;
  v_ = other->v_;
  // The struct copy has just overwritten both gradients, so the old ones are put back for Set to
  // work from. If this object had gradient A and the source B, the field goes A, B, A, and Set
  // then takes it from A to B; without this step Set would be asked to change B to B.
  v_.Gradient = ownGradient;
  v_.GradientMirror = ownMirror;
  Set<&V::Gradient>(gradient);
  Set<&V::GradientMirror>(mirror);
}

}  // namespace ksq_toolbar

// These two colours belong to the value struct of TVistaBackground, so the struct copy in its
// Assign already carries them along.
void TVistaPageBackground::Publish(TPublisher<TVistaPageBackground>& p) {
  using V = ksq_toolbar::TVistaBackgroundValues;
  PublishAlways<&V::ShadowColor>(p, "ShadowColor");
  PublishAlways<&V::HighLightColor>(p, "HighLightColor");
}

// True asks for the size 8 variant of the system font, unlike the caption font of
// TButtonAppearance.
TVistaTextBackground::TVistaTextBackground() : font_(MakeSystemFont(true)) {}

void TVistaTextBackground::Publish(TPublisher<TVistaTextBackground>& p) {
  using T = TVistaTextBackground;
  using V = TVistaTextBackgroundValues;
  // The text colours live in text_, apart from the background values in v_, and therefore have
  // their own accessors, GetText and SetText.
  p.Property("TextColor", &T::GetText<&V::TextColor>, &T::SetText<&V::TextColor>);
  p.Property("TextColorExtended", &T::GetText<&V::TextColorExtended>, &T::SetText<&V::TextColorExtended>);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("SystemFont", &T::SystemFont, &T::SetSystemFont).Default(true);
}

void TVistaTextBackground::Assign(TPersistent* source) {
  // The base call copies the background and also deals with an unsuitable source. The cast below
  // then decides about the text part: a plain TVistaBackground passes the first step but not the
  // second, so colours and font of the text remain unchanged.
  ksq_toolbar::TVistaBackground::Assign(source);
  auto* other = dynamic_cast<TVistaTextBackground*>(source);
  if (!other) return;
  SetText<&TVistaTextBackgroundValues::TextColor>(other->text_.TextColor);
  SetText<&TVistaTextBackgroundValues::TextColorExtended>(other->text_.TextColorExtended);
  font_->Assign(other->font_.get());
}

// ---- TQATAppearance -------------------------------------------------------------------------
void TQATAppearance::Publish(TPublisher<TQATAppearance>& p) {
  using V = TQATAppearanceValues;
  PublishAlways<&V::BorderColor>(p, "BorderColor");
  PublishAlways<&V::Color>(p, "Color");
  PublishAlways<&V::ColorTo>(p, "ColorTo");
  PublishAlways<&V::FullSizeBorderColor>(p, "FullSizeBorderColor");
  PublishAlways<&V::FullSizeColor>(p, "FullSizeColor");
  PublishAlways<&V::FullSizeColorTo>(p, "FullSizeColorTo");
  PublishValue<&V::Steps>(p, "Steps");
}

void TQATAppearance::Assign(TPersistent* source) {
  auto* other = SourceOrError<TQATAppearance>(this, source);
  if (!other) return;
  const V& o = other->v_;
  // Five colours are stored directly, and FullSizeColorTo follows through Set once they are in
  // place.
  v_.BorderColor = o.BorderColor;
  v_.Color = o.Color;
  v_.ColorTo = o.ColorTo;
  v_.FullSizeBorderColor = o.FullSizeBorderColor;
  v_.FullSizeColor = o.FullSizeColor;
  Set<&V::FullSizeColorTo>(o.FullSizeColorTo);
}

// ---- TToolBarAppearance ---------------------------------------------------------------------
TToolBarAppearance::TToolBarAppearance() {
  // Both ends of the hot gradient start as clNone, so a new object has no hot colours of its own
  // until they are set or assigned. The normal background in color_ keeps the values it was
  // constructed with.
  colorHot_->Set<&TGradientBackgroundValues::Color>(clNone);
  colorHot_->Set<&TGradientBackgroundValues::ColorTo>(clNone);
}

void TToolBarAppearance::Publish(TPublisher<TToolBarAppearance>& p) {
  using T = TToolBarAppearance;
  using V = TToolBarAppearanceValues;
  PublishValue<&V::BorderColor>(p, "BorderColor");
  PublishValue<&V::BorderColorHot>(p, "BorderColorHot");
  p.Property("Color", &T::Color, &T::SetColor);
  p.Property("ColorHot", &T::ColorHot, &T::SetColorHot);
}

void TToolBarAppearance::Assign(TPersistent* source) {
  auto* other = SourceOrError<TToolBarAppearance>(this, source);
  if (!other) return;
  // The two backgrounds are filled from the source's, not replaced or shared, so later changes to
  // the source do not reach this object. The struct copy after them brings over the border
  // colours.
  color_->Assign(other->color_.get());
  colorHot_->Assign(other->colorHot_.get());
  v_ = other->v_;
}
