/*
 * Turns a chosen office style into settings of the toolbar styler. A look is made of rows, each a
 * field number and a 32-bit value; kLookFields supplies the setter for the field, and ApplyBlocks
 * runs the rows through it. SetStyle drives this: it resets a few values, applies the rows and
 * broadcasts. ThemeChanged picks a style from the Windows XP colour scheme, on the notifier's
 * event and after loading, and Publish lists the properties that forms store.
 */
#include "KsqToolBarStylers.h"

#include <type_traits>

CLASSLIB_IMPLEMENT(TKsqToolBarOfficeStyler)

namespace {

const bool registeredOfficeStyler = (RegisterClasses({TKsqToolBarOfficeStyler::StaticClass()}), true);

// ---- The fields of the looks ----------------------------------------------------------------
template <class T>
uint32_t ToRow(T value) {
  // Rows hold values of different types as 32 bits. A signed 32-bit -1 goes in as 4294967295, and
  // FromRow turns it back into -1.
  return static_cast<uint32_t>(value);
}
template <class T>
T FromRow(uint32_t value) {
  if constexpr (std::is_same_v<T, bool>) return value != 0;
  else return static_cast<T>(value);
}

// The pager caption's text colours are values of their own beside its background's.
template <class>
struct TFieldOwner;
// Takes the class out of a member pointer's type. For an inherited member that is the base
// declaring it, not the class it was named through, so kCaptionText is true just for fields
// declared in TVistaTextBackgroundValues itself.
template <class C, class T>
struct TFieldOwner<T C::*> {
  using Type = C;
};
template <auto F>
constexpr bool kCaptionText = std::is_same_v<typename TFieldOwner<decltype(F)>::Type, TVistaTextBackgroundValues>;

template <auto F, class O>
auto GetField(const O* object) {
  if constexpr (kCaptionText<F>) return object->template GetText<F>();
  else return object->template Get<F>();
}
template <auto F, class O, class T>
void SetField(O* object, T value) {
  if constexpr (kCaptionText<F>) object->template SetText<F>(value);
  else object->template Set<F>(value);
}

// clang-format off
#define KSQ_LOOK_FIELD(name, object, V, F)                                                       \
  {#name,                                                                                        \
   [](TCustomKsqToolBarStyler& s) { return ToRow(GetField<&V::F>(object)); },                    \
   [](TCustomKsqToolBarStyler& s, uint32_t value) {                                              \
     SetField<&V::F>(object, FromRow<decltype(GetField<&V::F>(object))>(value));                 \
   }},
// A glow field is addressed by a state and a member of that state's look. The lambdas capture
// nothing, so that they convert to the plain function pointers of TLookFieldInfo; object must
// therefore be an expression on s.
#define KSQ_LOOK_GLOW_FIELD(name, object, S, F)                                                  \
  {#name,                                                                                        \
   [](TCustomKsqToolBarStyler& s) {                                                              \
     return ToRow(object->template Get<TGlowLookState::S, &TKsqGlowStateLook::F>());             \
   },                                                                                            \
   [](TCustomKsqToolBarStyler& s, uint32_t value) {                                              \
     using T = decltype(object->template Get<TGlowLookState::S, &TKsqGlowStateLook::F>());       \
     object->template Set<TGlowLookState::S, &TKsqGlowStateLook::F>(FromRow<T>(value));          \
   }},
// clang-format on

const TLookFieldInfo kLookFields[] = {
    KSQ_TOOLBAR_LOOK_FIELDS(KSQ_LOOK_FIELD, KSQ_LOOK_GLOW_FIELD){
        "lfCopyGlowToCompact", [](TCustomKsqToolBarStyler&) { return uint32_t(0); },
        [](TCustomKsqToolBarStyler& s, uint32_t) {
          // An action in the form of a field: the row's value is ignored. It copies what the glow
          // appearance holds at that moment, so glow rows placed after it do not reach the compact
          // one.
          s.CompactGlowButtonAppearance()->Assign(s.GlowButtonAppearance());
        }},
};
// Checks the length only. LookField indexes by enumerator, so the entries must also keep the
// enumeration's order, with the copy entry last.
static_assert(std::size(kLookFields) == kLookFieldCount, "one entry per field, in the enumeration's order");

#undef KSQ_LOOK_FIELD
#undef KSQ_LOOK_GLOW_FIELD

}  // namespace

const TLookFieldInfo& LookField(TLookField field) { return kLookFields[field]; }

// ---- TKsqToolBarOfficeStyler ----------------------------------------------------------------
TKsqToolBarOfficeStyler::TKsqToolBarOfficeStyler(TComponent* owner)
    : TCustomKsqToolBarStyler(owner), notifier_(new TNotifierWindow(this)) {
  notifier_->SetParent(NearestWindowedOwner(this));
  notifier_->OnThemeChange = [this](TObject*) { ThemeChanged(); };
  // style_ already starts as blue, so SetStyle(bsOffice2003Blue) alone would return at once and
  // apply nothing. Passing through bsWindowsXP makes the second call take effect.
  SetStyle(bsWindowsXP);
  SetStyle(bsOffice2003Blue);
}

void TKsqToolBarOfficeStyler::Publish(TPublisher<TKsqToolBarOfficeStyler>& p) {
  using T = TKsqToolBarOfficeStyler;
  using V = TToolBarStylerValues;
  // Comes first so that, read back in this order, the look is applied before the single settings
  // after it replace parts of it.
  p.Property("Style", &T::StoredStyle, &T::SetStyle).Default(bsOffice2003Blue);
  p.Property("KsqMenuStyler", &T::KsqMenuStyler, &T::SetKsqMenuStyler);
  p.Property("AutoThemeAdapt", &T::AutoThemeAdapt, &T::SetAutoThemeAdapt).Default(false);
  p.Property("BackGround", &T::BackGround, &T::SetBackGround);
  p.Property("BackGroundTransparent", &T::Get<&V::BackGroundTransparent>, &T::Set<&V::BackGroundTransparent>)
      .Default(true);
  p.Property("BackGroundDisplay", &T::Get<&V::BackGroundDisplay>, &T::Set<&V::BackGroundDisplay>).Default(bdTile);
  p.Property("BorderColor", &T::Get<&V::BorderColor>, &T::Set<&V::BorderColor>).Default(clNone);
  p.Property("BorderColorHot", &T::Get<&V::BorderColorHot>, &T::Set<&V::BorderColorHot>).Default(clNone);
  p.Property("ButtonAppearance", &T::ButtonAppearance, &T::SetButtonAppearance);
  p.Property("CaptionAppearance", &T::CaptionAppearance, &T::SetCaptionAppearance);
  p.Property("CaptionFont", &T::CaptionFont, &T::SetCaptionFont);
  p.Property("ContainerAppearance", &T::ContainerAppearance, &T::SetContainerAppearance);
  p.Property("Color", &T::Color, &T::SetColor);
  p.Property("ColorHot", &T::ColorHot, &T::SetColorHot);
  p.Property("CompactGlowButtonAppearance", &T::CompactGlowButtonAppearance, &T::SetCompactGlowButtonAppearance);
  p.Property("DockColor", &T::DockColor, &T::SetDockColor);
  p.Property("DragGripStyle", &T::Get<&V::DragGripStyle>, &T::Set<&V::DragGripStyle>).Default(dsDots);
  p.Property("DragGripImage", &T::DragGripImage, &T::SetDragGripImage);
  p.Property("FloatingWindowBorderColor", &T::Get<&V::FloatingWindowBorderColor>,
             &T::Set<&V::FloatingWindowBorderColor>);
  p.Property("FloatingWindowBorderWidth", &T::Get<&V::FloatingWindowBorderWidth>,
             &T::Set<&V::FloatingWindowBorderWidth>)
      .Default(2);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("GlowButtonAppearance", &T::GlowButtonAppearance, &T::SetGlowButtonAppearance);
  p.Property("GroupAppearance", &T::GroupAppearance, &T::SetGroupAppearance);
  p.Property("PageAppearance", &T::PageAppearance, &T::SetPageAppearance);
  p.Property("PagerCaption", &T::PagerCaption, &T::SetPagerCaption);
  p.Property("QATAppearance", &T::QATAppearance, &T::SetQATAppearance);
  p.Property("RightHandleImage", &T::RightHandleImage, &T::SetRightHandleImage);
  // Stream defaults other than the values a new styler holds.
  p.Property("RightHandleColor", &T::Get<&V::RightHandleColor>, &T::Set<&V::RightHandleColor>)
      .Default(TColor(0x808080));
  p.Property("RightHandleColorTo", &T::Get<&V::RightHandleColorTo>, &T::Set<&V::RightHandleColorTo>)
      .Default(TColor(0x808080));
  p.Property("RightHandleColorHot", &T::Get<&V::RightHandleColorHot>, &T::Set<&V::RightHandleColorHot>);
  p.Property("RightHandleColorHotTo", &T::Get<&V::RightHandleColorHotTo>, &T::Set<&V::RightHandleColorHotTo>);
  p.Property("RightHandleColorDown", &T::Get<&V::RightHandleColorDown>, &T::Set<&V::RightHandleColorDown>);
  p.Property("RightHandleColorDownTo", &T::Get<&V::RightHandleColorDownTo>, &T::Set<&V::RightHandleColorDownTo>);
  p.Property("TabAppearance", &T::TabAppearance, &T::SetTabAppearance);
  p.Property("SystemFont", &T::Get<&V::SystemFont>, &T::SetSystemFont).Default(true);
  p.Implements<IStyledComponent>();
}

// Rows run in order, so a later row for the same field wins. They use the normal setters, so a row
// that changes a reporting value can broadcast before the whole look is in place.
void TKsqToolBarOfficeStyler::ApplyBlocks(std::span<const TLookBlock> blocks) {
  for (TLookBlock block : blocks)
    for (const TLookRow& row : block) LookField(row.Field).Set(*this, row.Value);
}

void TKsqToolBarOfficeStyler::SetStyle(TToolBarStyle v) {
  if (v == style_) return;
  style_ = v;
  // Both are reset before the rows, which can set them again; otherwise the previous look's values
  // would remain where the new one has no row for them.
  Set<&TToolBarStylerValues::ChildStyle>(tsCustom);
  Set<&TToolBarStylerValues::QATDeepCurve>(false);
  ApplySystemFontName(TabAppearance()->Font(), TabAppearance()->SystemFont());
  ApplySystemFontName(PagerCaption()->Font(), PagerCaption()->SystemFont());
  ApplySystemFontName(GroupAppearance()->Font(), GroupAppearance()->SystemFont());
  ApplySystemFontName(ButtonAppearance()->CaptionFont(), ButtonAppearance()->SystemFont());
  ApplySystemFontName(Font(), Get<&TToolBarStylerValues::SystemFont>());
  ApplySystemFontName(CaptionFont(), Get<&TToolBarStylerValues::SystemFont>());
  if (const TToolBarLook* look = ToolBarLook(v)) {
    // The shared rows go first so that the look's own can override them.
    if (look->SharedGlowFirst) ApplyBlocks(SharedGlowBlocks());
    ApplyBlocks(look->Blocks);
  }
  BroadcastChange(scLook);
}

// Relies on both enumerations keeping the same order: the number is cast without a lookup, so a
// value inserted into one alone would shift the looks.
void TKsqToolBarOfficeStyler::ApplyComponentStyle(TKsqStyle style) { SetStyle(TToolBarStyle(style)); }

void TKsqToolBarOfficeStyler::ThemeChanged() {
  if (!AutoThemeAdapt()) return;
  // Scheme 2 reported again while Olive is set ends in SetStyle's early return. Numbers outside 1
  // to 3 give Classic.
  switch (DetectXPColorScheme()) {
    case 1: SetStyle(bsOffice2003Blue); break;
    case 2: SetStyle(bsOffice2003Olive); break;
    case 3: SetStyle(bsOffice2003Silver); break;
    default: SetStyle(bsOffice2003Classic); break;
  }
}

void TKsqToolBarOfficeStyler::Loaded() {
  TCustomKsqToolBarStyler::Loaded();
  // Runs after loading because AutoThemeAdapt is itself a stored property. It is skipped in the
  // designer, so the colour scheme there does not replace the stored Style.
  if (!ComponentState().Contains(csDesigning)) ThemeChanged();
}
