/*
 * Keeps the appearance parts a menu is painted from, tells them which menu they serve and fills
 * them from a table of office presets. The base styler owns the parts; LinkMenu passes the menu to
 * seven of them and asks for a refresh, and Notification takes it away again when that menu is
 * removed. The office styler gets its style from a property, a form styler's look or the Windows
 * colour scheme, and each route ends in SetStyle, which runs the preset rows through a table of
 * setters.
 */
#include "KsqMenuStylers.h"

#include "KsqMenuLooks.h"
#include "KsqMenuUtil.h"

CLASSLIB_IMPLEMENT(TCustomKsqMenuStyler)
CLASSLIB_IMPLEMENT(TKsqMenuStyler)
CLASSLIB_IMPLEMENT(TKsqMenuOfficeStyler)

using namespace ksq_menus;

namespace {
// The comma expression runs RegisterClasses during static initialisation, so both stylers can be
// found by class name before a form is loaded; the bool only gives the call a place to stand.
const bool registeredMenuStylers =
    (RegisterClasses({TKsqMenuStyler::StaticClass(), TKsqMenuOfficeStyler::StaticClass()}), true);

template <class T>
void PublishMenuStyler(TPublisher<T>& p) {
  p.Property("Background", &T::Background, &T::SetBackground);
  p.Property("IconBar", &T::IconBar, &T::SetIconBar);
  p.Property("SelectedItem", &T::SelectedItem, &T::SetSelectedItem);
  p.Property("RootItem", &T::RootItem, &T::SetRootItem);
  p.Property("Glyphs", &T::Glyphs, &T::SetGlyphs);
  p.Property("SideBar", &T::SideBar, &T::SetSideBar);
  p.Property("Separator", &T::Separator, &T::SetSeparator);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("NotesFont", &T::NotesFont, &T::SetNotesFont);
  p.Property("UseSystemFont", &T::UseSystemFont, &T::SetUseSystemFont).Default(true);
  p.Property("MenuBorderColor", &T::MenuBorderColor, &T::SetMenuBorderColor).Default(TColor(0x7C7C94));
  p.Property("AntiAlias", &T::AntiAlias, &T::SetAntiAlias).Default(aaNone);
  p.Property("ButtonAppearance", &T::ButtonAppearance, &T::SetButtonAppearance);
}

// The setter of every preset property, in the rows' order.
using TPresetSetter = void (*)(TKsqMenuOfficeStyler*, TColor);
ksq_menus::TGradientDirection DirectionOf(TColor cell) { return ksq_menus::TGradientDirection(uint32_t(cell)); }
#define KSQ_SET(statement) [](TKsqMenuOfficeStyler* s, TColor c) { statement; }
// Indexed by TMenuPresetProperty, so an entry out of place sends a preset colour to the wrong
// property: mpMenuBorderColor is 2 and must find SetMenuBorderColor third in the list.
const TPresetSetter kPresetSetters[] = {
    KSQ_SET(s->Background()->SetColor(0, c)),
    KSQ_SET(s->Background()->SetColor(1, c)),
    KSQ_SET(s->SetMenuBorderColor(c)),
    KSQ_SET(s->RootItem()->SetColor(0, c)),
    KSQ_SET(s->RootItem()->SetColor(1, c)),
    KSQ_SET(s->RootItem()->SetGradientDirection(DirectionOf(c))),
    KSQ_SET(s->RootItem()->SetSelectedColor(0, c)),
    KSQ_SET(s->RootItem()->SetSelectedColor(1, c)),
    KSQ_SET(s->RootItem()->SetSelectedColor(2, c)),
    KSQ_SET(s->RootItem()->SetSelectedColor(3, c)),
    KSQ_SET(s->RootItem()->SetSelectedBorderColor(c)),
    KSQ_SET(s->RootItem()->SetSelectedTextColor(c)),
    KSQ_SET(s->RootItem()->SetHoverColor(0, c)),
    KSQ_SET(s->RootItem()->SetHoverColor(1, c)),
    KSQ_SET(s->RootItem()->SetHoverColor(2, c)),
    KSQ_SET(s->RootItem()->SetHoverColor(3, c)),
    KSQ_SET(s->RootItem()->SetHoverBorderColor(c)),
    KSQ_SET(s->RootItem()->SetHoverTextColor(c)),
    KSQ_SET(s->RootItem()->SetDisabledTextColor(c)),
    KSQ_SET(s->SelectedItem()->SetColor(0, c)),
    KSQ_SET(s->SelectedItem()->SetColor(1, c)),
    KSQ_SET(s->SelectedItem()->SetColorMirror(c)),
    KSQ_SET(s->SelectedItem()->SetColorMirrorTo(c)),
    KSQ_SET(s->SelectedItem()->SetBorderColor(c)),
    KSQ_SET(s->SelectedItem()->SetCheckColor(0, c)),
    KSQ_SET(s->SelectedItem()->SetCheckColor(1, c)),
    KSQ_SET(s->SelectedItem()->SetCheckBorder(c)),
    KSQ_SET(s->SelectedItem()->SetRadioColor(0, c)),
    KSQ_SET(s->SelectedItem()->SetRadioColor(1, c)),
    KSQ_SET(s->SelectedItem()->SetRadioBorder(c)),
    KSQ_SET(s->IconBar()->SetColor(0, c)),
    KSQ_SET(s->IconBar()->SetColor(1, c)),
    KSQ_SET(s->IconBar()->SetCheckColor(0, c)),
    KSQ_SET(s->IconBar()->SetCheckColor(1, c)),
    KSQ_SET(s->IconBar()->SetCheckBorder(c)),
    KSQ_SET(s->IconBar()->SetRadioColor(0, c)),
    KSQ_SET(s->IconBar()->SetRadioColor(1, c)),
    KSQ_SET(s->IconBar()->SetRadioBorder(c)),
    KSQ_SET(s->IconBar()->SetSeparatorColor(c)),
    KSQ_SET(s->Separator()->SetColor(0, c)),
    KSQ_SET(s->Separator()->SetColor(1, c)),
    KSQ_SET(s->ButtonAppearance()->SetDownColor(c)),
    KSQ_SET(s->ButtonAppearance()->SetDownColorTo(c)),
    KSQ_SET(s->ButtonAppearance()->SetHoverColor(c)),
    KSQ_SET(s->ButtonAppearance()->SetHoverColorTo(c)),
    KSQ_SET(s->ButtonAppearance()->SetDownBorderColor(c)),
    KSQ_SET(s->ButtonAppearance()->SetHoverBorderColor(c)),
};
#undef KSQ_SET
// Catches a missing or extra entry by the count, 47 on both sides; two swapped entries pass it, so
// the order needs a check by eye.
static_assert(std::size(kPresetSetters) == mpButtonAppearanceHoverBorderColor + 1);

// The looks by DetectXPColorScheme's answer; anything else is the XP look.
TOfficeStyle MenuStyleOfScheme(int scheme) {
  static constexpr TOfficeStyle kBySchemes[] = {osOfficeXP, osOffice2003Blue, osOffice2003Olive, osOffice2003Silver};
  return scheme >= 0 && scheme <= 3 ? kBySchemes[scheme] : osOfficeXP;
}

// The office style of each look handed in by a form styler, osCustom for none.
TOfficeStyle StyleOfLook(TKsqStyle look) {
  // Indexed by the ordinal of TKsqStyle. Entries 3 and 6 both give osOfficeXP, and entry 8 gives
  // osCustom, which ApplyComponentStyle takes as nothing to apply.
  static constexpr TOfficeStyle kByLooks[] = {osOffice2003Blue, osOffice2003Silver,   osOffice2003Olive, osOfficeXP,
                                              osOffice2007Luna, osOffice2007Obsidian, osOfficeXP,        osWhidbey,
                                              osCustom,         osOffice2007Silver};
  return look < std::size(kByLooks) ? kByLooks[look] : osCustom;
}
}  // namespace

// ---- The styled-menu interface ------------------------------------------------------------
IStyledMenu* StyledMenuOf(TComponent* menu) { return dynamic_cast<IStyledMenu*>(menu); }

// An item with a parent asks for its menu through GetParentMenu. One without a parent is taken as
// a menu's root item, whose Owner is the menu. The result is null when that menu doesn't implement
// IStyledMenu.
IStyledMenu* StyledMenuOfItem(TMenuItem* item) {
  if (!item) return nullptr;
  return StyledMenuOf(item->Parent() ? static_cast<TComponent*>(item->GetParentMenu()) : item->Owner());
}

// ---- TCustomKsqMenuStyler -----------------------------------------------------------------
TCustomKsqMenuStyler::TCustomKsqMenuStyler(TComponent* owner)
    : TComponent(owner),
      background_(std::make_unique<TBackground>()),
      iconBar_(std::make_unique<TIconBar>()),
      selectedItem_(std::make_unique<TSelectedItem>()),
      rootItem_(std::make_unique<TRootItem>()),
      glyphs_(std::make_unique<TMenuGlyphs>()),
      sideBar_(std::make_unique<TSideBar>()),
      separator_(std::make_unique<TSeparator>()),
      font_(std::make_unique<TFont>()),
      notesFont_(std::make_unique<TFont>()),
      buttonAppearance_(std::make_unique<TButtonAppearance>()),
      backgroundCache_(std::make_unique<TBitmap>()) {
  AssignSystemMenuFont(font_.get());
  AssignSystemMenuFont(notesFont_.get());
  notesFont_->SetSize(notesFont_->Size() - 2);
  notesFont_->SetColor(TColor(0x808080));
}

TCustomKsqMenuStyler::~TCustomKsqMenuStyler() = default;

// Passes on menu_ as it stands, null included. The side bar hands it further to its two
// backgrounds; buttonAppearance_ isn't in the list and reports changes through OnChange instead.
void TCustomKsqMenuStyler::GiveMenuToParts() {
  for (TMenuPart* part :
       std::initializer_list<TMenuPart*>{background_.get(), iconBar_.get(), selectedItem_.get(), rootItem_.get(),
                                         glyphs_.get(), sideBar_.get(), separator_.get()})
    part->SetMenu(menu_);
}

void TCustomKsqMenuStyler::LinkMenu(IStyledMenu* menu) {
  menu_ = menu;
  // FreeNotification makes the menu report its destruction to this styler even when the two have
  // different owners; without it menu_ could outlive the menu it points to.
  if (menu_ && menu_->GetMenu()) menu_->GetMenu()->FreeNotification(this);
  GiveMenuToParts();
  Refresh(false, false);
}

void TCustomKsqMenuStyler::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Removals of other components are ignored. The parts hold the same pointer, so they are given
  // the null at once and not at the next LinkMenu.
  if (operation == opRemove && menu_ && component == menu_->GetMenu()) {
    menu_ = nullptr;
    GiveMenuToParts();
  }
}

// The part stays the same object and only its contents change, so its link to the menu holds; the
// setters below work the same way.
void TCustomKsqMenuStyler::SetBackground(TBackground* v) {
  background_->Assign(v);
  Refresh(false, false);
}

void TCustomKsqMenuStyler::SetIconBar(TIconBar* v) {
  iconBar_->Assign(v);
  Refresh(false, false);
}

void TCustomKsqMenuStyler::SetSelectedItem(TSelectedItem* v) {
  selectedItem_->Assign(v);
  Refresh(false, false);
}

void TCustomKsqMenuStyler::SetRootItem(TRootItem* v) {
  rootItem_->Assign(v);
  Refresh(false, false);
}

void TCustomKsqMenuStyler::SetGlyphs(TMenuGlyphs* v) {
  glyphs_->Assign(v);
  Refresh(false, false);
}

void TCustomKsqMenuStyler::SetSideBar(TSideBar* v) {
  sideBar_->Assign(v);
  Refresh(true, false);
}

void TCustomKsqMenuStyler::SetSeparator(TSeparator* v) {
  separator_->Assign(v);
  Refresh(false, false);
}

void TCustomKsqMenuStyler::SetFont(TFont* v) {
  font_->Assign(v);
  Refresh(false, true);
}

void TCustomKsqMenuStyler::SetNotesFont(TFont* v) {
  notesFont_->Assign(v);
  Refresh(false, true);
}

void TCustomKsqMenuStyler::SetUseSystemFont(bool v) {
  useSystemFont_ = v;
  Refresh(false, true);
}

void TCustomKsqMenuStyler::SetAntiAlias(TAntiAlias v) {
  antiAlias_ = v;
  Refresh(false, true);
}

void TCustomKsqMenuStyler::Assign(TPersistent* source) {
  auto* styler = dynamic_cast<TKsqMenuStyler*>(source);
  if (!styler) return TComponent::Assign(source);
  SetBackground(styler->Background());
  SetIconBar(styler->IconBar());
  SetSelectedItem(styler->SelectedItem());
  SetRootItem(styler->RootItem());
  SetGlyphs(styler->Glyphs());
  SetSideBar(styler->SideBar());
  SetSeparator(styler->Separator());
  // Assigned directly because SetUseSystemFont, called next, asks for the same Refresh that
  // SetFont would.
  font_->Assign(styler->Font());
  SetUseSystemFont(styler->UseSystemFont());
}

// ---- TKsqMenuStyler -----------------------------------------------------------------------
void TKsqMenuStyler::Publish(TPublisher<TKsqMenuStyler>& p) { PublishMenuStyler(p); }

// ---- TKsqMenuOfficeStyler -----------------------------------------------------------------
TKsqMenuOfficeStyler::TKsqMenuOfficeStyler(TComponent* owner)
    : TCustomKsqMenuStyler(owner), notifier_(new TNotifierWindow(this)) {
  SetStyle(osOffice2003Blue);
  notifier_->SetParent(NearestWindowedOwner(this));
  notifier_->OnThemeChange = [this](TObject*) { ThemeChanged(); };
}

void TKsqMenuOfficeStyler::Publish(TPublisher<TKsqMenuOfficeStyler>& p) {
  using T = TKsqMenuOfficeStyler;
  p.Property("Style", &T::Style, &T::SetStyle).Default(osOffice2003Blue);
  p.Property("AutoThemeAdapt", &T::AutoThemeAdapt, &T::SetAutoThemeAdapt).Default(false);
  PublishMenuStyler(p);
  p.Implements<IStyledComponent>();
}

// The column must be 0 to 8; SetStyle filters out the -1 that stands for no preset. An untouched
// cell keeps what the style before it, or a caller, left there, so the outcome can depend on the
// earlier style.
void TKsqMenuOfficeStyler::ApplyPreset(int column) {
  for (const TMenuPresetRow& row : KsqMenuPresetRows())
    if (row.Looks[column].Touched) kPresetSetters[row.Property](this, row.Looks[column].Color);
}

// The style is recorded even when it has no column, as with osCustom, and then no part changes.
// There is no early return for an equal style, so setting it again writes the preset over colours
// changed by hand.
void TKsqMenuOfficeStyler::SetStyle(TOfficeStyle v) {
  style_ = v;
  if (int column = KsqMenuPresetColumn(v); column >= 0) ApplyPreset(column);
  // A menu bar already on a window isn't repainted by a change of these colours, so it is redrawn
  // explicitly.
  if (auto* bar = dynamic_cast<TMainMenu*>(Menu() ? Menu()->GetMenu() : nullptr); bar && bar->WindowHandle())
    DrawMenuBar(bar->WindowHandle());
}

// A look without an office style leaves both the colours and style_ as they were.
void TKsqMenuOfficeStyler::ApplyComponentStyle(TKsqStyle style) {
  if (TOfficeStyle office = StyleOfLook(style); office != osCustom) SetStyle(office);
}

void TKsqMenuOfficeStyler::ThemeChanged() {
  if (autoThemeAdapt_) SetStyle(MenuStyleOfScheme(DetectXPColorScheme()));
}

// The base goes first, and by now the stored properties have been read, AutoThemeAdapt among them.
// When that is true, the style for the current colour scheme replaces the one loaded with the
// form.
void TKsqMenuOfficeStyler::Loaded() {
  TCustomKsqMenuStyler::Loaded();
  ThemeChanged();
}
