// The appearance parts of the menu stylers.
#include "KsqMenuStylers.h"
#include "KsqMenuUtil.h"

namespace ksq_menus {

CLASSLIB_IMPLEMENT(TMenuPart)
CLASSLIB_IMPLEMENT(TGradientBar)
CLASSLIB_IMPLEMENT(TIconBar)
CLASSLIB_IMPLEMENT(TSelectedItem)
CLASSLIB_IMPLEMENT(TRootItem)
CLASSLIB_IMPLEMENT(TSeparator)
CLASSLIB_IMPLEMENT(TBackground)
CLASSLIB_IMPLEMENT(TMenuGlyphs)
CLASSLIB_IMPLEMENT(TBarCaption)
CLASSLIB_IMPLEMENT(TSideBar)
CLASSLIB_IMPLEMENT(TButtonAppearance)

namespace {
// The element of a colour group; EInvalidPropertyIndex outside it.
template <size_t N>
TColor& At(TColor (&colors)[N], int index) {
  // The test comes before the access, so an index such as -1 or N raises and the array is never
  // read or written out of bounds.
  if (index < 0 || index >= int(N)) RaiseInvalidPropertyIndex(index);
  return colors[index];
}
template <size_t N>
TColor At(const TColor (&colors)[N], int index) {
  if (index < 0 || index >= int(N)) RaiseInvalidPropertyIndex(index);
  return colors[index];
}

// The size and colour are set after AssignSystemMenuFont so that they stand on top of what it puts
// into the font; with smallerBy at 0 the size it gave is kept.
std::unique_ptr<TFont> SystemMenuFont(TColor color, int smallerBy = 0) {
  auto font = std::make_unique<TFont>();
  AssignSystemMenuFont(font.get());
  if (smallerBy) font->SetSize(font->Size() - smallerBy);
  font->SetColor(color);
  return font;
}

// Glyphs are drawn transparent. A one-bit glyph is a black figure on white: white is its
// transparent colour (the sub-menu arrow's bottom-left pixel belongs to the figure, so the
// automatic colour would draw the arrow's outside instead). Others take the automatic one.
void MakeGlyphTransparent(TBitmap* glyph) {
  if (glyph->Monochrome()) glyph->SetTransparentColor(clWhite);
  else glyph->SetTransparentMode(tmAuto);
  glyph->SetTransparent(true);
}

// A glyph from the program's resources (empty when the program has none).
std::unique_ptr<TBitmap> ResourceGlyph(const char* name) {
  auto glyph = std::make_unique<TBitmap>();
  // A null name gives the module of the running executable, so the glyphs must be linked into the
  // program itself even where this code sits in a library.
  HINSTANCE program = GetModuleHandleA(nullptr);
  // Looking the name up first keeps a program without the bitmap from asking for a load that can't
  // succeed; the glyph then stays as constructed.
  if (FindResourceA(program, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */)) glyph->LoadFromResourceName(program, name);
  MakeGlyphTransparent(glyph.get());
  return glyph;
}

// Both the constructor of TButtonAppearance and its return to the system font take the face from
// here, so the two can't drift apart.
const char* CaptionFontName() { return SystemIsVistaOrLater() ? "Segoe UI" : "Tahoma"; }
}  // namespace

// ---- TGradientBar -------------------------------------------------------------------------
TGradientBar::TGradientBar(TColor color, TColor colorTo, TGradientDirection direction)
    : colors_{color, colorTo}, direction_(direction) {}

TColor TGradientBar::GetColor(int index) const { return At(colors_, index); }
// Stores the colour and nothing more: unlike the check and radio colours further down, it asks for
// no Refresh.
void TGradientBar::SetColor(int index, TColor v) { At(colors_, index) = v; }

// Any class derived from TGradientBar passes the cast, so a separator can give its two colours and
// direction to an icon bar, for example. Other sources, null included, go to the base class.
void TGradientBar::Assign(TPersistent* source) {
  auto* bar = dynamic_cast<TGradientBar*>(source);
  if (!bar) return TMenuPart::Assign(source);
  colors_[0] = bar->colors_[0];
  colors_[1] = bar->colors_[1];
  direction_ = bar->direction_;
}

// ---- TIconBar -----------------------------------------------------------------------------
TIconBar::TIconBar() : TGradientBar(TColor(0xFFF9F9), TColor(0xBBA0A1), gdHorizontal) {}

// Each element of a colour group gets its own property through accessors bound to its index at
// compile time. The defaults of Color, ColorTo and GradientDirection repeat what the constructor
// passes to TGradientBar, so a change to one needs the same change to the other.
void TIconBar::Publish(TPublisher<TIconBar>& p) {
  using T = TIconBar;
  p.Property("Color", &T::ColorAt<0>, &T::SetColorAt<0>).Default(TColor(0xFFF9F9));
  p.Property("ColorTo", &T::ColorAt<1>, &T::SetColorAt<1>).Default(TColor(0xBBA0A1));
  p.Property("GradientDirection", &T::GradientDirection, &T::SetGradientDirection).Default(gdHorizontal);
  p.Property("CheckColor", &T::CheckColorAt<0>, &T::SetCheckColorAt<0>).Default(TColor(0x6FC0FF));
  p.Property("CheckColorTo", &T::CheckColorAt<1>, &T::SetCheckColorAt<1>).Default(clNone);
  p.Property("CheckBorder", &T::CheckBorder, &T::SetCheckBorder).Default(TColor(0x6F4B4B));
  p.Property("CheckGradientDirection", &T::CheckGradientDirection, &T::SetCheckGradientDirection).Default(gdVertical);
  p.Property("RadioColor", &T::RadioColorAt<0>, &T::SetRadioColorAt<0>).Default(TColor(0x6FC0FF));
  p.Property("RadioColorTo", &T::RadioColorAt<1>, &T::SetRadioColorAt<1>).Default(clNone);
  p.Property("RadioBorder", &T::RadioBorder, &T::SetRadioBorder).Default(TColor(0x6F4B4B));
  p.Property("RadioGradientDirection", &T::RadioGradientDirection, &T::SetRadioGradientDirection).Default(gdVertical);
  p.Property("SeparatorColor", &T::SeparatorColor, &T::SetSeparatorColor).Default(clNone);
  p.Property("Size", &T::Size, &T::SetSize).Default(24);
}

TColor TIconBar::GetCheckColor(int index) const { return At(check_, index); }

// Index 0 is the check colour and 1 its gradient end. At raises on any other index before the
// store, so a failed call neither changes a colour nor refreshes.
void TIconBar::SetCheckColor(int index, TColor v) {
  At(check_, index) = v;
  Refresh();
}

TColor TIconBar::GetRadioColor(int index) const { return At(radio_, index); }

void TIconBar::SetRadioColor(int index, TColor v) {
  At(radio_, index) = v;
  Refresh();
}

// Sizes below 16 are raised to it: 10 is stored as 16, while 24 stays 24. The clamp happens on the
// way in, so size_ itself holds the raised value.
void TIconBar::SetSize(int v) {
  size_ = std::max(v, 16);
  Refresh(false, true);
}

void TIconBar::Assign(TPersistent* source) {
  auto* bar = dynamic_cast<TIconBar*>(source);
  if (!bar) return TGradientBar::Assign(source);
  std::copy(std::begin(bar->check_), std::end(bar->check_), check_);
  checkBorder_ = bar->checkBorder_;
  checkDirection_ = bar->checkDirection_;
  std::copy(std::begin(bar->radio_), std::end(bar->radio_), radio_);
  radioBorder_ = bar->radioBorder_;
  radioDirection_ = bar->radioDirection_;
  SetSize(bar->size_);
  separatorColor_ = bar->separatorColor_;
}

// ---- TSelectedItem ------------------------------------------------------------------------
TSelectedItem::TSelectedItem()
    : TGradientBar(TColor(0xC2EEFF), clNone, gdVertical),
      font_(SystemMenuFont(clWindowText)),
      notesFont_(SystemMenuFont(clWindowText, 2)) {}

// Font and NotesFont are objects and carry no default value; their starting state comes from the
// constructor, which makes both from the system menu font, the notes font two sizes smaller.
void TSelectedItem::Publish(TPublisher<TSelectedItem>& p) {
  using T = TSelectedItem;
  p.Property("Color", &T::ColorAt<0>, &T::SetColorAt<0>).Default(TColor(0xC2EEFF));
  p.Property("ColorTo", &T::ColorAt<1>, &T::SetColorAt<1>).Default(clNone);
  p.Property("GradientDirection", &T::GradientDirection, &T::SetGradientDirection).Default(gdVertical);
  p.Property("ColorMirror", &T::ColorMirror, &T::SetColorMirror).Default(clNone);
  p.Property("ColorMirrorTo", &T::ColorMirrorTo, &T::SetColorMirrorTo).Default(clNone);
  p.Property("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(TColor(0x6F4B4B));
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("NotesFont", &T::NotesFont, &T::SetNotesFont);
  p.Property("UseSystemFont", &T::UseSystemFont, &T::SetUseSystemFont).Default(true);
  p.Property("CheckColor", &T::CheckColorAt<0>, &T::SetCheckColorAt<0>).Default(TColor(0x3E80FE));
  p.Property("CheckColorTo", &T::CheckColorAt<1>, &T::SetCheckColorAt<1>).Default(clNone);
  p.Property("CheckBorder", &T::CheckBorder, &T::SetCheckBorder).Default(TColor(0x6F4B4B));
  p.Property("CheckGradientDirection", &T::CheckGradientDirection, &T::SetCheckGradientDirection).Default(gdVertical);
  p.Property("RadioColor", &T::RadioColorAt<0>, &T::SetRadioColorAt<0>).Default(TColor(0x3E80FE));
  p.Property("RadioColorTo", &T::RadioColorAt<1>, &T::SetRadioColorAt<1>).Default(clNone);
  p.Property("RadioBorder", &T::RadioBorder, &T::SetRadioBorder).Default(TColor(0x6F4B4B));
  p.Property("RadioGradientDirection", &T::RadioGradientDirection, &T::SetRadioGradientDirection).Default(gdVertical);
}

// The contents are copied into the font this part owns and the pointer isn't kept, so v stays the
// caller's and may be freed afterwards.
void TSelectedItem::SetFont(TFont* v) {
  font_->Assign(v);
  Refresh(false, true);
}

void TSelectedItem::SetNotesFont(TFont* v) {
  notesFont_->Assign(v);
  Refresh(false, true);
}

// Only the flag changes. The contents of font_ and notesFont_ are left alone, so a font set by
// hand is still there when the flag goes back to false.
void TSelectedItem::SetUseSystemFont(bool v) {
  useSystemFont_ = v;
  Refresh(false, true);
}

TColor TSelectedItem::GetCheckColor(int index) const { return At(check_, index); }

void TSelectedItem::SetCheckColor(int index, TColor v) {
  At(check_, index) = v;
  Refresh();
}

TColor TSelectedItem::GetRadioColor(int index) const { return At(radio_, index); }

void TSelectedItem::SetRadioColor(int index, TColor v) {
  At(radio_, index) = v;
  Refresh();
}

void TSelectedItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TSelectedItem*>(source);
  // The base runs for every source: from another TSelectedItem it takes the two colours and the
  // direction, which aren't copied below; from a different gradient bar it takes the same three
  // and the method ends at the next test.
  TGradientBar::Assign(source);
  if (!item) return;
  std::copy(std::begin(item->mirror_), std::end(item->mirror_), mirror_);
  borderColor_ = item->borderColor_;
  // Copying through the setters fills this item's own fonts, so two selected items never share a
  // TFont. Each of these three calls asks for its own Refresh.
  SetFont(item->font_.get());
  SetNotesFont(item->notesFont_.get());
  SetUseSystemFont(item->useSystemFont_);
  std::copy(std::begin(item->check_), std::end(item->check_), check_);
  checkBorder_ = item->checkBorder_;
  checkDirection_ = item->checkDirection_;
  std::copy(std::begin(item->radio_), std::end(item->radio_), radio_);
  radioBorder_ = item->radioBorder_;
  radioDirection_ = item->radioDirection_;
}

// ---- TRootItem ----------------------------------------------------------------------------
TRootItem::TRootItem()
    : TGradientBar(TColor(0xE5D7D7), TColor(0xF7F2F2), gdHorizontal), font_(SystemMenuFont(clWindowText)) {}

void TRootItem::Publish(TPublisher<TRootItem>& p) {
  using T = TRootItem;
  p.Property("Color", &T::ColorAt<0>, &T::SetColorAt<0>).Default(TColor(0xE5D7D7));
  p.Property("ColorTo", &T::ColorAt<1>, &T::SetColorAt<1>).Default(TColor(0xF7F2F2));
  p.Property("GradientDirection", &T::GradientDirection, &T::SetGradientDirection).Default(gdHorizontal);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("UseSystemFont", &T::UseSystemFont, &T::SetUseSystemFont).Default(true);
  // The selected and hover groups hold four colours each, in the order start, end, mirror start,
  // mirror end. The preset setters in KsqMenuStylers.cpp use the same indexes 0 to 3, so
  // reordering a group means changing both places.
  p.Property("SelectedColor", &T::SelectedColorAt<0>, &T::SetSelectedColorAt<0>).Default(TColor(0xF2E8E8));
  p.Property("SelectedColorTo", &T::SelectedColorAt<1>, &T::SetSelectedColorAt<1>).Default(TColor(0xCDB8B9));
  p.Property("SelectedColorMirror", &T::SelectedColorAt<2>, &T::SetSelectedColorAt<2>).Default(clNone);
  p.Property("SelectedColorMirrorTo", &T::SelectedColorAt<3>, &T::SetSelectedColorAt<3>).Default(clNone);
  p.Property("SelectedGradientDirection", &T::SelectedGradientDirection, &T::SetSelectedGradientDirection)
      .Default(gdVertical);
  p.Property("SelectedBorderColor", &T::SelectedBorderColor, &T::SetSelectedBorderColor).Default(TColor(0x947C7C));
  p.Property("SelectedTextColor", &T::SelectedTextColor, &T::SetSelectedTextColor).Default(clWindowText);
  p.Property("HoverColor", &T::HoverColorAt<0>, &T::SetHoverColorAt<0>).Default(TColor(0xCFF6FF));
  p.Property("HoverColorTo", &T::HoverColorAt<1>, &T::SetHoverColorAt<1>).Default(TColor(0x9DD8FF));
  p.Property("HoverColorMirror", &T::HoverColorAt<2>, &T::SetHoverColorAt<2>).Default(clNone);
  p.Property("HoverColorMirrorTo", &T::HoverColorAt<3>, &T::SetHoverColorAt<3>).Default(clNone);
  p.Property("HoverGradientDirection", &T::HoverGradientDirection, &T::SetHoverGradientDirection).Default(gdVertical);
  p.Property("HoverBorderColor", &T::HoverBorderColor, &T::SetHoverBorderColor).Default(TColor(0x6F4B4B));
  p.Property("HoverTextColor", &T::HoverTextColor, &T::SetHoverTextColor).Default(clWindowText);
  p.Property("DisabledTextColor", &T::DisabledTextColor, &T::SetDisabledTextColor).Default(clNone);
}

void TRootItem::SetFont(TFont* v) {
  font_->Assign(v);
  Refresh(false, true);
}

void TRootItem::SetUseSystemFont(bool v) {
  useSystemFont_ = v;
  Refresh(false, true);
}

TColor TRootItem::GetSelectedColor(int index) const { return At(selected_, index); }

// The index runs from 0 to 3. Refresh gets the same arguments as for a font change here, whereas
// the icon bar's colours use its default arguments.
void TRootItem::SetSelectedColor(int index, TColor v) {
  At(selected_, index) = v;
  Refresh(false, true);
}

TColor TRootItem::GetHoverColor(int index) const { return At(hover_, index); }

void TRootItem::SetHoverColor(int index, TColor v) {
  At(hover_, index) = v;
  Refresh(false, true);
}

void TRootItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TRootItem*>(source);
  if (!item) return TGradientBar::Assign(source);
  SetFont(item->font_.get());
  SetUseSystemFont(item->useSystemFont_);
  std::copy(std::begin(item->selected_), std::end(item->selected_), selected_);
  std::copy(std::begin(item->hover_), std::end(item->hover_), hover_);
  selectedDirection_ = item->selectedDirection_;
  hoverDirection_ = item->hoverDirection_;
  selectedBorder_ = item->selectedBorder_;
  hoverBorder_ = item->hoverBorder_;
  selectedText_ = item->selectedText_;
  hoverText_ = item->hoverText_;
  disabledText_ = item->disabledText_;
}

// ---- TSeparator ---------------------------------------------------------------------------
TSeparator::TSeparator() : TGradientBar(TColor(0x8F6D6E), clNone, gdHorizontal) {}

// GradientDirection isn't among the properties here: a separator starts with gdHorizontal from its
// constructor, and Assign can still bring in another bar's direction through the base.
void TSeparator::Publish(TPublisher<TSeparator>& p) {
  using T = TSeparator;
  p.Property("Color", &T::ColorAt<0>, &T::SetColorAt<0>).Default(TColor(0x8F6D6E));
  p.Property("ColorTo", &T::ColorAt<1>, &T::SetColorAt<1>).Default(clNone);
  p.Property("Width", &T::Width, &T::SetWidth).Default(1);
  p.Property("GradientType", &T::GradientType, &T::SetGradientType).Default(gtBoth);
  p.Property("GradientWidth", &T::GradientWidth, &T::SetGradientWidth).Default(0);
  p.Property("Margin", &T::Margin, &T::SetMargin).Default(2);
}

void TSeparator::Assign(TPersistent* source) {
  if (auto* separator = dynamic_cast<TSeparator*>(source)) {
    width_ = separator->width_;
    gradientType_ = separator->gradientType_;
    gradientWidth_ = separator->gradientWidth_;
    margin_ = separator->margin_;
  }
  // Reached for every source: a separator's colours and direction are copied here, and a source of
  // another class gets only this step.
  TGradientBar::Assign(source);
}

// ---- TBackground --------------------------------------------------------------------------
TBackground::TBackground() : TGradientBar(TColor(0xFFFAFD), clNone, gdVertical), work_(std::make_unique<TBitmap>()) {}

void TBackground::Publish(TPublisher<TBackground>& p) {
  using T = TBackground;
  p.Property("Image", &T::Image, &T::SetImage);
  p.Property("Position", &T::Position, &T::SetPosition).Default(bpCenter);
  p.Property("OffsetX", &T::OffsetX, &T::SetOffsetX).Default(0);
  p.Property("OffsetY", &T::OffsetY, &T::SetOffsetY).Default(0);
  p.Property("MarginX", &T::MarginX, &T::SetMarginX).Default(0);
  p.Property("MarginY", &T::MarginY, &T::SetMarginY).Default(0);
  p.Property("Color", &T::ColorAt<0>, &T::SetColorAt<0>).Default(TColor(0xFFFAFD));
  p.Property("ColorTo", &T::ColorAt<1>, &T::SetColorAt<1>).Default(clNone);
  p.Property("GradientDirection", &T::GradientDirection, &T::SetGradientDirection).Default(gdVertical);
}

// Makes the picture on first use, even on a const object, so the result is never null and can't
// serve as a test for a picture; HasImage is for that. The returned TPicture stays owned by this
// part.
TPicture* TBackground::Image() const {
  if (!image_) image_ = std::make_unique<TPicture>();
  // The transparency is set again on each call because the returned picture can be given another
  // graphic between calls, and a new bitmap might not have these settings.
  if (auto* bitmap = dynamic_cast<TBitmap*>(image_->Graphic())) {
    bitmap->SetTransparentMode(tmAuto);
    bitmap->SetTransparent(true);
  }
  return image_.get();
}

// A picture is copied into this part's own one. Null drops that object, so a pointer taken from
// Image() earlier is no longer valid, and the next Image() call makes a new empty picture.
void TBackground::SetImage(TPicture* v) {
  if (v) Image()->Assign(v);
  else image_.reset();
  Refresh();
}

// Looks at image_ itself, since a call to Image() would create the picture it asks about. The
// tests run in order: no picture, a picture without a graphic, a graphic with nothing in it.
bool TBackground::HasImage() const { return image_ && image_->Graphic() && !image_->Graphic()->Empty(); }

void TBackground::Assign(TPersistent* source) {
  auto* background = dynamic_cast<TBackground*>(source);
  if (!background) return TGradientBar::Assign(source);
  // The source's Image() gives a picture object even when there is nothing in it, so HasImage
  // decides: an empty source clears the picture here, and testing the source creates nothing in
  // it.
  SetImage(background->HasImage() ? background->Image() : nullptr);
  offsetX_ = background->offsetX_;
  offsetY_ = background->offsetY_;
  position_ = background->position_;
  SetColor(0, background->Color());
  SetColor(1, background->ColorTo());
}

// ---- TMenuGlyphs --------------------------------------------------------------------------
TMenuGlyphs::TMenuGlyphs()
    : subMenu_(ResourceGlyph("KSQSUBMENUITEM")),
      check_(ResourceGlyph("KSQCHECKITEM")),
      radio_(ResourceGlyph("KSQRADIOITEM")) {}

void TMenuGlyphs::Publish(TPublisher<TMenuGlyphs>& p) {
  p.Property("SubMenu", &TMenuGlyphs::SubMenu, &TMenuGlyphs::SetSubMenu);
  p.Property("Check", &TMenuGlyphs::Check, &TMenuGlyphs::SetCheck);
  p.Property("Radio", &TMenuGlyphs::Radio, &TMenuGlyphs::SetRadio);
}

// The common path of the three setters. Transparency is worked out after the copy because
// MakeGlyphTransparent asks whether the bitmap now held is one-bit; done earlier, it would judge
// the old glyph.
void TMenuGlyphs::Take(TBitmap* glyph, TBitmap* v) {
  glyph->Assign(v);
  MakeGlyphTransparent(glyph);
  Refresh();
}

void TMenuGlyphs::SetSubMenu(TBitmap* v) { Take(subMenu_.get(), v); }
void TMenuGlyphs::SetCheck(TBitmap* v) { Take(check_.get(), v); }
void TMenuGlyphs::SetRadio(TBitmap* v) { Take(radio_.get(), v); }

void TMenuGlyphs::Assign(TPersistent* source) {
  auto* glyphs = dynamic_cast<TMenuGlyphs*>(source);
  if (!glyphs) return TMenuPart::Assign(source);
  SetSubMenu(glyphs->SubMenu());
  SetCheck(glyphs->Check());
  SetRadio(glyphs->Radio());
}

// ---- TBarCaption --------------------------------------------------------------------------
TBarCaption::TBarCaption() : font_(std::make_unique<TFont>()) {
  // This font is built from a plain TFont, not from SystemMenuFont as the item fonts are, so the
  // system's menu font has no influence on the caption's face, size, colour or style, all four
  // being set here.
  font_->SetName("Tahoma");
  font_->SetSize(14);
  font_->SetColor(TColor(0xFFFFFF));
  font_->SetStyle({fsBold, fsItalic});
}

void TBarCaption::Publish(TPublisher<TBarCaption>& p) {
  using T = TBarCaption;
  p.Property("Caption", &T::Caption, &T::SetCaption);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("Direction", &T::Direction, &T::SetDirection).Default(dDownToUp);
  p.Property("ShadowColor", &T::ShadowColor, &T::SetShadowColor).Default(clNone);
  p.Property("Depth", &T::Depth, &T::SetDepth).Default(1);
  p.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
}

void TBarCaption::SetFont(TFont* v) {
  font_->Assign(v);
  Refresh(true, false);
}

void TBarCaption::Assign(TPersistent* source) {
  auto* caption = dynamic_cast<TBarCaption*>(source);
  if (!caption) return TMenuPart::Assign(source);
  caption_ = caption->caption_;
  SetFont(caption->font_.get());
  direction_ = caption->direction_;
  shadowColor_ = caption->shadowColor_;
  depth_ = caption->depth_;
  alignment_ = caption->alignment_;
}

// ---- TSideBar -----------------------------------------------------------------------------
TSideBar::TSideBar() : image_(std::make_unique<TBackground>()), background_(std::make_unique<TBackground>()) {}

void TSideBar::Publish(TPublisher<TSideBar>& p) {
  using T = TSideBar;
  p.Property("Visible", &T::Visible, &T::SetVisible).Default(false);
  p.Property("VisibleIn", &T::VisibleIn, &T::SetVisibleIn).Default(viFirstVisible);
  p.Property("Image", &T::Image, &T::SetImage);
  p.Property("Background", &T::Background, &T::SetBackground);
  p.Property("Size", &T::Size, &T::SetSize).Default(24);
  p.Property("SplitterColor", &T::SplitterColor, &T::SetSplitterColor).Default(TColor(0x808080));
  p.Property("SplitterColorTo", &T::SplitterColorTo, &T::SetSplitterColorTo).Default(clNone);
  p.Property("SplitterWidth", &T::SplitterWidth, &T::SetSplitterWidth).Default(1);
  p.Property("SplitterMargin", &T::SplitterMargin, &T::SetSplitterMargin).Default(0);
  p.Property("SplitterGradientWidth", &T::SplitterGradientWidth, &T::SetSplitterGradientWidth).Default(0);
  p.Property("SplitterGradientType", &T::SplitterGradientType, &T::SetSplitterGradientType).Default(gtBoth);
  p.Property("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(TColor(0xA19D9D));
}

// The two backgrounds are parts with a menu of their own, and the styler hands the menu only to
// the side bar, so it has to be passed on here. Null travels the same way when the menu goes,
// which keeps the backgrounds from holding a dead pointer.
void TSideBar::SetMenu(IStyledMenu* menu) {
  TBarCaption::SetMenu(menu);
  image_->SetMenu(menu);
  background_->SetMenu(menu);
}

void TSideBar::SetVisible(bool v) {
  visible_ = v;
  // Refresh is asked for only when the menu is a main menu that already sits on a window. With no
  // menu linked, a pop-up menu or a main menu without a window, the call just stores the flag.
  if (auto* bar = dynamic_cast<TMainMenu*>(Menu() ? Menu()->GetMenu() : nullptr); bar && bar->WindowHandle())
    Refresh(false, true);
}

// Shared by SetImage and SetBackground. The contents of v are copied into the part, which stays
// the bar's own object, so the menu link given by SetMenu survives.
void TSideBar::TakeBackground(TBackground* part, TBackground* v) {
  part->Assign(v);
  // A bitmap drawn over the bar is drawn transparent.
  if (part->HasImage() && dynamic_cast<TBitmap*>(part->Image()->Graphic())) part->WorkBitmap()->SetTransparent(true);
  Refresh(true, false);
}

void TSideBar::SetImage(TBackground* v) { TakeBackground(image_.get(), v); }
void TSideBar::SetBackground(TBackground* v) { TakeBackground(background_.get(), v); }

void TSideBar::Assign(TPersistent* source) {
  if (auto* bar = dynamic_cast<TSideBar*>(source)) {
    visible_ = bar->visible_;
    SetImage(bar->image_.get());
    SetBackground(bar->background_.get());
    size_ = bar->size_;
    splitterWidth_ = bar->splitterWidth_;
    splitterMargin_ = bar->splitterMargin_;
    splitterGradientWidth_ = bar->splitterGradientWidth_;
    splitterGradientType_ = bar->splitterGradientType_;
    borderColor_ = bar->borderColor_;
  }
  // This step also runs for a source that isn't a side bar, so a plain TBarCaption can lend its
  // text and font to a side bar.
  TBarCaption::Assign(source);
}

// ---- TButtonAppearance --------------------------------------------------------------------
TButtonAppearance::TButtonAppearance() : captionFont_(std::make_unique<TFont>()) {
  captionFont_->SetName(CaptionFontName());
}

void TButtonAppearance::Publish(TPublisher<TButtonAppearance>& p) {
  using T = TButtonAppearance;
  p.Property("Color", &T::Color, &T::SetColor).Default(clNone);
  p.Property("ColorTo", &T::ColorTo, &T::SetColorTo).Default(clNone);
  p.Property("HoverColor", &T::HoverColor, &T::SetHoverColor).Default(TColor(0xD2BDB6));
  p.Property("HoverColorTo", &T::HoverColorTo, &T::SetHoverColorTo).Default(clNone);
  p.Property("DownColor", &T::DownColor, &T::SetDownColor).Default(TColor(0xB59285));
  p.Property("DownColorTo", &T::DownColorTo, &T::SetDownColorTo).Default(clNone);
  p.Property("GradientDirection", &T::GradientDirection, &T::SetGradientDirection).Default(gdVertical);
  p.Property("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(clNone);
  p.Property("DownBorderColor", &T::DownBorderColor, &T::SetDownBorderColor).Default(TColor(0x6A240A));
  p.Property("HoverBorderColor", &T::HoverBorderColor, &T::SetHoverBorderColor).Default(TColor(0x6A240A));
  p.Property("CaptionFont", &T::CaptionFont, &T::SetCaptionFont);
  p.Property("UseSystemFont", &T::UseSystemFont, &T::SetUseSystemFont).Default(true);
}

// The member to set comes in by reference, which lets one method serve any colour of this class.
// OnChange is called only for a real change, so storing the same colour twice notifies once.
void TButtonAppearance::Store(TColor& field, TColor v) {
  if (v == field) return;
  field = v;
  OnChange(this);
}

void TButtonAppearance::SetGradientDirection(TGradientDirection v) {
  if (v == direction_) return;
  direction_ = v;
  OnChange(this);
}

// Fonts aren't compared, so each call notifies, even one that passes a font with the same
// settings.
void TButtonAppearance::SetCaptionFont(TFont* v) {
  captionFont_->Assign(v);
  OnChange(this);
}

void TButtonAppearance::SetUseSystemFont(bool v) {
  if (v == useSystemFont_) return;
  useSystemFont_ = v;
  // Turning the flag on replaces the face alone, and turning it off leaves the font as it is:
  // Arial in 10 points becomes Segoe UI in 10 points on Vista.
  if (v) captionFont_->SetName(CaptionFontName());
}

void TButtonAppearance::Assign(TPersistent* source) {
  auto* a = dynamic_cast<TButtonAppearance*>(source);
  // A source of another class, or null, is ignored without going to a base class, unlike in the
  // parts above.
  if (!a) return;
  color_ = a->color_;
  colorTo_ = a->colorTo_;
  hoverColor_ = a->hoverColor_;
  hoverColorTo_ = a->hoverColorTo_;
  downColor_ = a->downColor_;
  downColorTo_ = a->downColorTo_;
  borderColor_ = a->borderColor_;
  downBorderColor_ = a->downBorderColor_;
  hoverBorderColor_ = a->hoverBorderColor_;
  direction_ = a->direction_;
}

}  // namespace ksq_menus
