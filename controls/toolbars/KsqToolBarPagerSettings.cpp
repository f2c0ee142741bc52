/*
 * Gives the pager's settings objects their published properties, their copying and their change
 * reports. A change inside an owned appearance travels upwards: its OnChange calls Changed of the
 * holder, and a tab group item passes that on to its TTabGroups, whose OnChange tells the outside.
 * Each Assign first resolves its source and stops on null, then writes some fields straight into
 * v_ and sends others through Set, so the order of its lines decides what a listener sees. Fonts
 * and nested appearances are copied into the objects already held, so pointers handed out by the
 * getters stay valid.
 */
#include "KsqToolBarAppearance.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarStyler.h"

CLASSLIB_IMPLEMENT(TKsqPageCaption)
CLASSLIB_IMPLEMENT(TKTBTabSettings)
CLASSLIB_IMPLEMENT(TCustomTabAppearance)
CLASSLIB_IMPLEMENT(TTabAppearance)
CLASSLIB_IMPLEMENT(TGroupAppearance)
CLASSLIB_IMPLEMENT(TTabGroupItem)
CLASSLIB_IMPLEMENT(TTabGroups)

// ---- TKsqPageCaption ------------------------------------------------------------------------
void TKsqPageCaption::Publish(TPublisher<TKsqPageCaption>& p) {
  using V = TKsqPageCaptionValues;
  // RightSpace and UnicodeCaption are left out of the published set, so they can be set from code
  // only.
  PublishAlways<&V::Caption>(p, "Caption");
  PublishValue<&V::Visible>(p, "Visible");
  PublishValue<&V::Height>(p, "Height");
  PublishValue<&V::Indent>(p, "Indent");
  PublishValue<&V::MinWidth>(p, "MinWidth");
}

// Caption and Height go straight into v_ before the first setter runs, so code called by a setter
// already finds both new. RightSpace and UnicodeCaption keep the target's own values.
void TKsqPageCaption::Assign(TPersistent* source) {
  auto* other = SourceOrError<TKsqPageCaption>(this, source);
  if (!other) return;
  const V& o = other->v_;
  v_.Caption = o.Caption;
  v_.Height = o.Height;
  Set<&V::Visible>(o.Visible);
  Set<&V::Indent>(o.Indent);
  Set<&V::MinWidth>(o.MinWidth);
}

// ---- TKTBTabSettings ------------------------------------------------------------------------
void TKTBTabSettings::Publish(TPublisher<TKTBTabSettings>& p) {
  using V = TKTBTabSettingsValues;
  // LeastSpacing and LeastMargin are not published; they are the floors at which the pager's
  // ShrinkTabs stops narrowing gaps and margins.
  PublishValue<&V::LeftMargin>(p, "LeftMargin");
  PublishValue<&V::RightMargin>(p, "RightMargin");
  PublishValue<&V::StartMargin>(p, "StartMargin");
  PublishAlways<&V::EndMargin>(p, "EndMargin");
  PublishValue<&V::Height>(p, "Height");
  PublishValue<&V::Spacing>(p, "Spacing");
}

void TKTBTabSettings::Assign(TPersistent* source) {
  auto* other = SourceOrError<TKTBTabSettings>(this, source);
  if (!other) return;
  const V& o = other->v_;
  // The fields are set one at a time, so code run by an earlier setter still sees the old values
  // of the later ones.
  Set<&V::LeftMargin>(o.LeftMargin);
  Set<&V::RightMargin>(o.RightMargin);
  Set<&V::Height>(o.Height);
  Set<&V::StartMargin>(o.StartMargin);
  Set<&V::EndMargin>(o.EndMargin);
}

// ---- TCustomTabAppearance -------------------------------------------------------------------
TCustomTabAppearance::TCustomTabAppearance() : font_(MakeSystemFont(true)) {
  // The hook captures this, which holds because the background is owned here through a unique_ptr.
  // The member initialiser has already made it when the body runs.
  backGround_->OnChange = [this](TObject*) { Changed(); };
}

void TCustomTabAppearance::Publish(TPublisher<TCustomTabAppearance>& p) {
  using T = TCustomTabAppearance;
  using V = TCustomTabAppearanceValues;
  // BackGround is not among these properties; TTabAppearance adds it for the styler's tabs.
  PublishAlways<&V::BorderColor>(p, "BorderColor");
  PublishAlways<&V::BorderColorHot>(p, "BorderColorHot");
  PublishAlways<&V::BorderColorSelected>(p, "BorderColorSelected");
  PublishAlways<&V::BorderColorSelectedHot>(p, "BorderColorSelectedHot");
  PublishAlways<&V::BorderColorDisabled>(p, "BorderColorDisabled");
  PublishAlways<&V::BorderColorDown>(p, "BorderColorDown");
  PublishAlways<&V::Color>(p, "Color");
  PublishAlways<&V::ColorTo>(p, "ColorTo");
  PublishAlways<&V::ColorSelected>(p, "ColorSelected");
  PublishAlways<&V::ColorSelectedTo>(p, "ColorSelectedTo");
  PublishAlways<&V::ColorDisabled>(p, "ColorDisabled");
  PublishAlways<&V::ColorDisabledTo>(p, "ColorDisabledTo");
  PublishAlways<&V::ColorHot>(p, "ColorHot");
  PublishAlways<&V::ColorHotTo>(p, "ColorHotTo");
  PublishAlways<&V::ColorMirror>(p, "ColorMirror");
  PublishAlways<&V::ColorMirrorTo>(p, "ColorMirrorTo");
  PublishAlways<&V::ColorMirrorHot>(p, "ColorMirrorHot");
  PublishAlways<&V::ColorMirrorHotTo>(p, "ColorMirrorHotTo");
  PublishAlways<&V::ColorMirrorSelected>(p, "ColorMirrorSelected");
  PublishAlways<&V::ColorMirrorSelectedTo>(p, "ColorMirrorSelectedTo");
  PublishAlways<&V::ColorMirrorDisabled>(p, "ColorMirrorDisabled");
  PublishAlways<&V::ColorMirrorDisabledTo>(p, "ColorMirrorDisabledTo");
  p.Property("Font", &T::Font, &T::SetFont);
  PublishAlways<&V::Gradient>(p, "Gradient");
  PublishAlways<&V::GradientMirror>(p, "GradientMirror");
  PublishAlways<&V::GradientHot>(p, "GradientHot");
  PublishAlways<&V::GradientMirrorHot>(p, "GradientMirrorHot");
  PublishAlways<&V::GradientSelected>(p, "GradientSelected");
  PublishAlways<&V::GradientMirrorSelected>(p, "GradientMirrorSelected");
  PublishAlways<&V::GradientDisabled>(p, "GradientDisabled");
  PublishAlways<&V::GradientMirrorDisabled>(p, "GradientMirrorDisabled");
  // The default must match both the initial systemFont_ and the MakeSystemFont(true) call in the
  // constructor.
  p.Property("SystemFont", &T::SystemFont, &T::SetSystemFont).Default(true);
  PublishAlways<&V::TextColor>(p, "TextColor");
  PublishAlways<&V::TextColorHot>(p, "TextColorHot");
  PublishAlways<&V::TextColorSelected>(p, "TextColorSelected");
  PublishAlways<&V::TextColorDisabled>(p, "TextColorDisabled");
  PublishAlways<&V::ShadowColor>(p, "ShadowColor");
  PublishAlways<&V::HighLightColor>(p, "HighLightColor");
  PublishAlways<&V::HighLightColorHot>(p, "HighLightColorHot");
  PublishAlways<&V::HighLightColorSelected>(p, "HighLightColorSelected");
  PublishAlways<&V::HighLightColorSelectedHot>(p, "HighLightColorSelectedHot");
  PublishAlways<&V::HighLightColorDown>(p, "HighLightColorDown");
}

void TCustomTabAppearance::Assign(TPersistent* source) {
  auto* other = SourceOrError<TCustomTabAppearance>(this, source);
  if (!other) return;
  // Everything silently but the two text colours, which go through their setters.
  const TColor text = other->v_.TextColor, textHot = other->v_.TextColorHot;
  // The struct copy below overwrites both text colours, so the target's own are saved and put
  // back. With own 0xFF0000 and source 0x000000, a setter called right after the copy would
  // compare black with black and find no change.
  const TColor ownText = v_.TextColor, ownTextHot = v_.TextColorHot;
  v_ = other->v_;
  v_.TextColor = ownText;
  v_.TextColorHot = ownTextHot;
  // Copies the font's contents into the font owned here; the flag systemFont_ stays as it was.
  font_->Assign(other->font_.get());
  Set<&V::TextColor>(text);
  Set<&V::TextColorHot>(textHot);
  // Comes last because the background's hook calls Changed, and by then the colours, gradients and
  // font are already the new ones.
  backGround_->Assign(other->backGround_.get());
}

void TTabAppearance::Publish(TPublisher<TTabAppearance>& p) {
  p.Property("BackGround", &TTabAppearance::BackGround, &TTabAppearance::SetBackGround);
}

// ---- TGroupAppearance -----------------------------------------------------------------------
TGroupAppearance::TGroupAppearance() : font_(MakeSystemFont(true)) {
  // One lambda serves all four owned appearances, so a listener learns that something in the group
  // look changed but not which part.
  auto changed = [this](TObject*) { Changed(); };
  caption_->OnChange = changed;
  page_->OnChange = changed;
  toolBar_->OnChange = changed;
  tab_->OnChange = changed;
}

void TGroupAppearance::Publish(TPublisher<TGroupAppearance>& p) {
  using T = TGroupAppearance;
  using V = TGroupAppearanceValues;
  PublishAlways<&V::BorderColor>(p, "BorderColor");
  PublishAlways<&V::Color>(p, "Color");
  PublishAlways<&V::ColorTo>(p, "ColorTo");
  PublishAlways<&V::ColorMirror>(p, "ColorMirror");
  PublishAlways<&V::ColorMirrorTo>(p, "ColorMirrorTo");
  p.Property("Font", &T::Font, &T::SetFont);
  PublishAlways<&V::Gradient>(p, "Gradient");
  PublishAlways<&V::GradientMirror>(p, "GradientMirror");
  PublishAlways<&V::TextColor>(p, "TextColor");
  p.Property("CaptionAppearance", &T::CaptionAppearance, &T::SetCaptionAppearance);
  p.Property("PageAppearance", &T::PageAppearance, &T::SetPageAppearance);
  p.Property("SystemFont", &T::SystemFont, &T::SetSystemFont).Default(true);
  p.Property("TabAppearance", &T::TabAppearance, &T::SetTabAppearance);
  p.Property("ToolBarAppearance", &T::ToolBarAppearance, &T::SetToolBarAppearance);
}

void TGroupAppearance::Assign(TPersistent* source) {
  auto* other = SourceOrError<TGroupAppearance>(this, source);
  if (!other) return;
  // These three copies can report through the hooks above while v_ still holds the old colours, so
  // a listener must be ready for further reports before the copy is complete.
  caption_->Assign(other->caption_.get());
  page_->Assign(other->page_.get());
  tab_->Assign(other->tab_.get());
  const TGDIPGradient gradient = other->v_.Gradient, mirror = other->v_.GradientMirror;
  // Same put-back as in TCustomTabAppearance::Assign: without it the setters at the end would
  // compare the new gradients with themselves. Steps travels with the struct copy.
  const TGDIPGradient ownGradient = v_.Gradient, ownMirror = v_.GradientMirror;
  v_ = other->v_;
  v_.Gradient = ownGradient;
  v_.GradientMirror = ownMirror;
  font_->Assign(other->font_.get());
  // The gradients are set after the font, so any report they raise finds the values and the font
  // in place.
  Set<&V::Gradient>(gradient);
  Set<&V::GradientMirror>(mirror);
}

// ---- Tab groups -----------------------------------------------------------------------------
TTabGroupItem::TTabGroupItem(TCollection* collection)
    : TCollectionItem(collection), groupAppearance_(std::make_unique<TGroupAppearance>()) {
  // Hooked before the first Set, since each Set below can already lead to the collection's
  // OnChange while this constructor is still running.
  groupAppearance_->OnChange = [this](TObject*) { Changed(); };
  using V = TTabGroupItemValues;
  Set<&V::Caption>("");
  Set<&V::ImageIndex>(-1);
  Set<&V::TabIndexStart>(-1);
  Set<&V::TabIndexEnd>(-1);
}

void TTabGroupItem::Publish(TPublisher<TTabGroupItem>& p) {
  using T = TTabGroupItem;
  using V = TTabGroupItemValues;
  p.Property("Caption", &T::Get<&V::Caption>, &T::Set<&V::Caption>);
  p.Property("CaptionAlignment", &T::Get<&V::CaptionAlignment>, &T::Set<&V::CaptionAlignment>).Default(taLeftJustify);
  p.Property("DefaultAppearance", &T::Get<&V::DefaultAppearance>, &T::Set<&V::DefaultAppearance>).Default(true);
  // The -1 defaults follow what the constructor leaves, not the 0 in TTabGroupItemValues; change
  // the constructor and these three together.
  p.Property("ImageIndex", &T::Get<&V::ImageIndex>, &T::Set<&V::ImageIndex>).Default(-1);
  p.Property("TabIndexStart", &T::Get<&V::TabIndexStart>, &T::Set<&V::TabIndexStart>).Default(-1);
  p.Property("TabIndexEnd", &T::Get<&V::TabIndexEnd>, &T::Set<&V::TabIndexEnd>).Default(-1);
  p.Property("GroupAppearance", &T::GroupAppearance, &T::SetGroupAppearance);
}

void TTabGroupItem::Assign(TPersistent* source) {
  auto* other = SourceOrError<TTabGroupItem>(this, source);
  if (!other) return;
  using V = TTabGroupItemValues;
  // Copies first: a self-assignment must not read values its own setters change.
  const V o = other->v_;
  // Each field that differs reports on its own, so one Assign can reach the collection's OnChange
  // up to four times. CaptionAlignment, DefaultAppearance and the item's own group appearance are
  // left alone.
  Set<&V::Caption>(o.Caption);
  Set<&V::ImageIndex>(o.ImageIndex);
  Set<&V::TabIndexStart>(o.TabIndexStart);
  Set<&V::TabIndexEnd>(o.TabIndexEnd);
}

// The styler is dereferenced only while DefaultAppearance is set, and must not be null then. The
// result stays owned by the styler or by this item, so callers must not delete it.
TGroupAppearance* TTabGroupItem::AppearanceUnder(const TCustomKsqToolBarStyler* styler) const {
  return Get<&TTabGroupItemValues::DefaultAppearance>() ? styler->GroupAppearance() : GroupAppearance();
}

void TTabGroupItem::Changed() {
  // The cast gives null for an item with no collection or one in another kind of collection; the
  // report then ends here.
  if (auto* groups = dynamic_cast<TTabGroups*>(Collection())) groups->ChangeTabGroups();
}

// The pager is held as a plain pointer for GetOwner and is not owned by the collection.
TTabGroups::TTabGroups(TPersistent* pager) : TCollection(TTabGroupItem::StaticClass()), pager_(pager) {}

void TTabGroups::ChangeTabGroups() { OnChange(this); }
