// What a styled menu is painted with: the menu stylers and their seven appearance parts
// (background, icon bar, selected item, menu-bar items, glyphs, side bar, separator), the
// button colours toolbars borrow, and the office styler with a preset per office look.
//
// A styler knows one menu at a time (the last that took it) and hands it to its parts;
// a part's setter refreshes that menu as its property asks: not at all (the value shows at
// the next paint), plainly, with its native items rebuilt, or re-measured.
//
// The parts and the unit's enumerations live in namespace ksq_menus: the toolbar and panel
// units have namesakes of their own.
#pragma once

#include <memory>
#include <string>

#include "KsqGDIP.h"
#include "KsqStyleIF.h"
#include "KsqThemeWatch.h"
#include "Menus.h"
#include "StdCtrls.h"

class TCustomKsqMenuStyler;

// The styled-menu interface of the office menus (TKsqMainMenu, TKsqPopupMenu): reached by
// casting the menu, never by query, and not reference counted.
class IStyledMenu {
 public:
  // The platform menu's rebuild of its native items (every item is measured again).
  virtual void UpdateItems() = 0;
  virtual TMenu* GetMenu() = 0;
  // The linked styler, or null.
  virtual TCustomKsqMenuStyler* GetMenuStyler() = 0;
  // The linked styler, else the menu's own.
  virtual TCustomKsqMenuStyler* GetActiveStyler() = 0;
  virtual void SetMenuStyler(TCustomKsqMenuStyler* styler) = 0;
  virtual uint8_t GetAlphaLevel() = 0;
  virtual void SetAlphaLevel(uint8_t level) = 0;
  virtual bool GetShowNotes() = 0;
  virtual void SetShowNotes(bool v) = 0;
  virtual bool GetIntlKeybShortCuts() = 0;
  virtual void SetIntlKeybShortCuts(bool v) = 0;

 protected:
  ~IStyledMenu() = default;
};

// The interface of a menu (null for a menu of another class or none).
IStyledMenu* StyledMenuOf(TComponent* menu);
// That of an item's menu: its parent menu when it has a parent, else its owner.
IStyledMenu* StyledMenuOfItem(TMenuItem* item);

// Nothing without an interface or menu; with either flag the menu's items are rebuilt; a
// main menu then renews its hook on its form's MDI client window.
void RefreshMenu(IStyledMenu* menu, bool rebuild, bool remeasure);

namespace ksq_menus {

enum TGradientDirection : uint8_t { gdVertical, gdHorizontal };
enum TGradientType : uint8_t { gtLeft, gtRight, gtBoth };
enum TSideBarVisibleIn : uint8_t { viFirstVisible, viFirstLevel, viAnyLevel };
enum TDirection : uint8_t { dDownToUp, dUpToDown };
enum TBackgroundPosition : uint8_t {
  bpTopLeft,
  bpTopRight,
  bpBottomLeft,
  bpBottomRight,
  bpTopCenter,
  bpBottomCenter,
  bpTiled,
  bpStretched,
  bpCenter,
  bpXY
};
enum TOfficeStyle : uint8_t {
  osOffice2003Blue,
  osOffice2003Silver,
  osOffice2003Olive,
  osOfficeXP,
  osOffice2007Luna,
  osOffice2007Obsidian,
  osCustom,
  osOffice2007Silver,
  osVista,
  osWhidbey
};

// The base of the parts: the styler's menu, which their setters refresh.
class TMenuPart : public TPersistent {
  CLASSLIB_CLASS(TMenuPart, TPersistent)
  TMenuPart() = default;
  IStyledMenu* Menu() const { return menu_; }
  virtual void SetMenu(IStyledMenu* menu) { menu_ = menu; }

 protected:
  void Refresh(bool rebuild = false, bool remeasure = false) { RefreshMenu(menu_, rebuild, remeasure); }

 private:
  IStyledMenu* menu_ = nullptr;
};

// A colour pair (index 0 Color, 1 ColorTo) and a direction; both stored without refresh.
class TGradientBar : public TMenuPart {
  CLASSLIB_CLASS(TGradientBar, TMenuPart)
  explicit TGradientBar(TColor color = TColor(0xD8BDAF), TColor colorTo = clNone,
                        TGradientDirection direction = gdVertical);
  // From another gradient bar: Color, ColorTo and GradientDirection.
  void Assign(TPersistent* source) override;

  // EInvalidPropertyIndex outside 0 and 1.
  TColor GetColor(int index) const;
  void SetColor(int index, TColor v);
  TColor Color() const { return colors_[0]; }
  TColor ColorTo() const { return colors_[1]; }
  template <int I>
  TColor ColorAt() const {
    return GetColor(I);
  }
  template <int I>
  void SetColorAt(TColor v) {
    SetColor(I, v);
  }
  TGradientDirection GradientDirection() const { return direction_; }
  void SetGradientDirection(TGradientDirection v) { direction_ = v; }

 private:
  TColor colors_[2];
  TGradientDirection direction_;
};

// The icon column of popup menus, and the check and radio squares on it.
class TIconBar : public TGradientBar {
  CLASSLIB_CLASS(TIconBar, TGradientBar)
  TIconBar();
  static void Publish(TPublisher<TIconBar>& p);
  // From another icon bar: its check, radio, size and separator values, not its own
  // colours and direction; from any other gradient bar, those.
  void Assign(TPersistent* source) override;

  // Indexes 0 and 1 (the colour and its gradient end); the setters refresh.
  TColor GetCheckColor(int index) const;
  void SetCheckColor(int index, TColor v);
  TColor GetRadioColor(int index) const;
  void SetRadioColor(int index, TColor v);
  template <int I>
  TColor CheckColorAt() const {
    return GetCheckColor(I);
  }
  template <int I>
  void SetCheckColorAt(TColor v) {
    SetCheckColor(I, v);
  }
  template <int I>
  TColor RadioColorAt() const {
    return GetRadioColor(I);
  }
  template <int I>
  void SetRadioColorAt(TColor v) {
    SetRadioColor(I, v);
  }
  TColor CheckBorder() const { return checkBorder_; }
  void SetCheckBorder(TColor v) { checkBorder_ = v; }
  TGradientDirection CheckGradientDirection() const { return checkDirection_; }
  void SetCheckGradientDirection(TGradientDirection v) { checkDirection_ = v; }
  TColor RadioBorder() const { return radioBorder_; }
  void SetRadioBorder(TColor v) { radioBorder_ = v; }
  TGradientDirection RadioGradientDirection() const { return radioDirection_; }
  void SetRadioGradientDirection(TGradientDirection v) { radioDirection_ = v; }
  // The line at the right edge of the column.
  TColor SeparatorColor() const { return separatorColor_; }
  void SetSeparatorColor(TColor v) { separatorColor_ = v; }
  // At least 16; re-measures.
  int Size() const { return size_; }
  void SetSize(int v);

 private:
  TColor check_[2] = {TColor(0x6FC0FF), clNone}, radio_[2] = {TColor(0x6FC0FF), clNone};
  TColor checkBorder_ = TColor(0x6F4B4B), radioBorder_ = TColor(0x6F4B4B), separatorColor_ = clNone;
  TGradientDirection checkDirection_ = gdVertical, radioDirection_ = gdVertical;
  int size_ = 24;
};

// The selected popup item.
class TSelectedItem : public TGradientBar {
  CLASSLIB_CLASS(TSelectedItem, TGradientBar)
  TSelectedItem();
  static void Publish(TPublisher<TSelectedItem>& p);
  // From another selected item: every published value; from any other gradient bar, its.
  void Assign(TPersistent* source) override;

  TColor ColorMirror() const { return mirror_[0]; }
  void SetColorMirror(TColor v) { mirror_[0] = v; }
  TColor ColorMirrorTo() const { return mirror_[1]; }
  void SetColorMirrorTo(TColor v) { mirror_[1] = v; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { borderColor_ = v; }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);
  TFont* NotesFont() const { return notesFont_.get(); }
  void SetNotesFont(TFont* v);
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool v);
  TColor GetCheckColor(int index) const;
  void SetCheckColor(int index, TColor v);
  TColor GetRadioColor(int index) const;
  void SetRadioColor(int index, TColor v);
  template <int I>
  TColor CheckColorAt() const {
    return GetCheckColor(I);
  }
  template <int I>
  void SetCheckColorAt(TColor v) {
    SetCheckColor(I, v);
  }
  template <int I>
  TColor RadioColorAt() const {
    return GetRadioColor(I);
  }
  template <int I>
  void SetRadioColorAt(TColor v) {
    SetRadioColor(I, v);
  }
  TColor CheckBorder() const { return checkBorder_; }
  void SetCheckBorder(TColor v) { checkBorder_ = v; }
  TGradientDirection CheckGradientDirection() const { return checkDirection_; }
  void SetCheckGradientDirection(TGradientDirection v) { checkDirection_ = v; }
  TColor RadioBorder() const { return radioBorder_; }
  void SetRadioBorder(TColor v) { radioBorder_ = v; }
  TGradientDirection RadioGradientDirection() const { return radioDirection_; }
  void SetRadioGradientDirection(TGradientDirection v) { radioDirection_ = v; }

 private:
  TColor mirror_[2] = {clNone, clNone};
  TColor borderColor_ = TColor(0x6F4B4B);
  std::unique_ptr<TFont> font_, notesFont_;
  bool useSystemFont_ = true;
  TColor check_[2] = {TColor(0x3E80FE), clNone}, radio_[2] = {TColor(0x3E80FE), clNone};
  TColor checkBorder_ = TColor(0x6F4B4B), radioBorder_ = TColor(0x6F4B4B);
  TGradientDirection checkDirection_ = gdVertical, radioDirection_ = gdVertical;
};

// The items of the menu bar; Color, ColorTo and GradientDirection are the bar's gradient.
class TRootItem : public TGradientBar {
  CLASSLIB_CLASS(TRootItem, TGradientBar)
  TRootItem();
  static void Publish(TPublisher<TRootItem>& p);
  // From another root item: all but the bar's gradient; from any other gradient bar, that.
  void Assign(TPersistent* source) override;

  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool v);
  // Indexes 0 to 3: the colour, its gradient end, the mirror colour and its end; the
  // setters re-measure.
  TColor GetSelectedColor(int index) const;
  void SetSelectedColor(int index, TColor v);
  TColor GetHoverColor(int index) const;
  void SetHoverColor(int index, TColor v);
  template <int I>
  TColor SelectedColorAt() const {
    return GetSelectedColor(I);
  }
  template <int I>
  void SetSelectedColorAt(TColor v) {
    SetSelectedColor(I, v);
  }
  template <int I>
  TColor HoverColorAt() const {
    return GetHoverColor(I);
  }
  template <int I>
  void SetHoverColorAt(TColor v) {
    SetHoverColor(I, v);
  }
  TGradientDirection SelectedGradientDirection() const { return selectedDirection_; }
  void SetSelectedGradientDirection(TGradientDirection v) { selectedDirection_ = v; }
  TColor SelectedBorderColor() const { return selectedBorder_; }
  void SetSelectedBorderColor(TColor v) { selectedBorder_ = v; }
  TColor SelectedTextColor() const { return selectedText_; }
  void SetSelectedTextColor(TColor v) { selectedText_ = v; }
  TGradientDirection HoverGradientDirection() const { return hoverDirection_; }
  void SetHoverGradientDirection(TGradientDirection v) { hoverDirection_ = v; }
  TColor HoverBorderColor() const { return hoverBorder_; }
  void SetHoverBorderColor(TColor v) { hoverBorder_ = v; }
  TColor HoverTextColor() const { return hoverText_; }
  void SetHoverTextColor(TColor v) { hoverText_ = v; }
  // The text of a disabled item on the bar; clNone: the system's button shadow.
  TColor DisabledTextColor() const { return disabledText_; }
  void SetDisabledTextColor(TColor v) { disabledText_ = v; }

 private:
  std::unique_ptr<TFont> font_;
  bool useSystemFont_ = true;
  TColor selected_[4] = {TColor(0xF2E8E8), TColor(0xCDB8B9), clNone, clNone};
  TColor hover_[4] = {TColor(0xCFF6FF), TColor(0x9DD8FF), clNone, clNone};
  TGradientDirection selectedDirection_ = gdVertical, hoverDirection_ = gdVertical;
  TColor selectedBorder_ = TColor(0x947C7C), selectedText_ = clWindowText;
  TColor hoverBorder_ = TColor(0x6F4B4B), hoverText_ = clWindowText, disabledText_ = clNone;
};

// Separator lines, drawn across with a fade at one or both ends.
class TSeparator : public TGradientBar {
  CLASSLIB_CLASS(TSeparator, TGradientBar)
  TSeparator();
  static void Publish(TPublisher<TSeparator>& p);
  // From another separator: Width, GradientType, GradientWidth, Margin, then the gradient
  // bar's values.
  void Assign(TPersistent* source) override;

  int Width() const { return width_; }
  void SetWidth(int v) { width_ = v; }
  TGradientType GradientType() const { return gradientType_; }
  void SetGradientType(TGradientType v) { gradientType_ = v; }
  int GradientWidth() const { return gradientWidth_; }
  void SetGradientWidth(int v) { gradientWidth_ = v; }
  int Margin() const { return margin_; }
  void SetMargin(int v) { margin_ = v; }

 private:
  int width_ = 1;
  TGradientType gradientType_ = gtBoth;
  int gradientWidth_ = 0, margin_ = 2;
};

// The background of popup menus and of the side bar: a gradient and a picture placed on it.
class TBackground : public TGradientBar {
  CLASSLIB_CLASS(TBackground, TGradientBar)
  TBackground();
  static void Publish(TPublisher<TBackground>& p);
  // From another background: Image, OffsetX, OffsetY, Position, Color and ColorTo; from any
  // other gradient bar, its values.
  void Assign(TPersistent* source) override;

  // Made on first use; a bitmap is drawn transparent (its bottom-left colour).
  TPicture* Image() const;
  // A copy of the picture (null empties it); refreshes.
  void SetImage(TPicture* v);
  // A picture with something to draw.
  bool HasImage() const;
  TBackgroundPosition Position() const { return position_; }
  void SetPosition(TBackgroundPosition v) { position_ = v; }
  int OffsetX() const { return offsetX_; }
  void SetOffsetX(int v) { offsetX_ = v; }
  int OffsetY() const { return offsetY_; }
  void SetOffsetY(int v) { offsetY_ = v; }
  int MarginX() const { return marginX_; }
  void SetMarginX(int v) { marginX_ = v; }
  int MarginY() const { return marginY_; }
  void SetMarginY(int v) { marginY_ = v; }
  // What a background is rendered into before it reaches the canvas.
  TBitmap* WorkBitmap() const { return work_.get(); }

 private:
  mutable std::unique_ptr<TPicture> image_;
  TBackgroundPosition position_ = bpCenter;
  int offsetX_ = 0, offsetY_ = 0, marginX_ = 0, marginY_ = 0;
  std::unique_ptr<TBitmap> work_;
};

// The sub-menu arrow and the check and radio marks: one-bit pictures drawn in the text
// colour, loaded from the program's resources.
class TMenuGlyphs : public TMenuPart {
  CLASSLIB_CLASS(TMenuGlyphs, TMenuPart)
  TMenuGlyphs();
  static void Publish(TPublisher<TMenuGlyphs>& p);
  // From other glyphs: the three bitmaps through the setters.
  void Assign(TPersistent* source) override;

  TBitmap* SubMenu() const { return subMenu_.get(); }
  void SetSubMenu(TBitmap* v);
  TBitmap* Check() const { return check_.get(); }
  void SetCheck(TBitmap* v);
  TBitmap* Radio() const { return radio_.get(); }
  void SetRadio(TBitmap* v);

 private:
  void Take(TBitmap* glyph, TBitmap* v);
  std::unique_ptr<TBitmap> subMenu_, check_, radio_;
};

// The caption of the side bar.
class TBarCaption : public TMenuPart {
  CLASSLIB_CLASS(TBarCaption, TMenuPart)
  TBarCaption();
  static void Publish(TPublisher<TBarCaption>& p);
  // From another bar caption: all of it.
  void Assign(TPersistent* source) override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  TFont* Font() const { return font_.get(); }
  // Rebuilds the menu.
  void SetFont(TFont* v);
  TDirection Direction() const { return direction_; }
  void SetDirection(TDirection v) { direction_ = v; }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v) { shadowColor_ = v; }
  int Depth() const { return depth_; }
  void SetDepth(int v) { depth_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; }

 private:
  std::string caption_;
  std::unique_ptr<TFont> font_;
  TDirection direction_ = dDownToUp;
  TColor shadowColor_ = clNone;
  int depth_ = 1;
  TAlignment alignment_ = taLeftJustify;
};

// The bar down the left of popup menus, with its picture, background, border and splitter.
class TSideBar : public TBarCaption {
  CLASSLIB_CLASS(TSideBar, TBarCaption)
  TSideBar();
  static void Publish(TPublisher<TSideBar>& p);
  // From another side bar: Visible, Image, Background, Size, the splitter's width, margin,
  // gradient width and type, BorderColor, then the caption.
  void Assign(TPersistent* source) override;
  void SetMenu(IStyledMenu* menu) override;

  bool Visible() const { return visible_; }
  // Re-measures a main menu whose window exists.
  void SetVisible(bool v);
  TSideBarVisibleIn VisibleIn() const { return visibleIn_; }
  void SetVisibleIn(TSideBarVisibleIn v) { visibleIn_ = v; }
  TBackground* Image() const { return image_.get(); }
  void SetImage(TBackground* v);
  TBackground* Background() const { return background_.get(); }
  void SetBackground(TBackground* v);
  int Size() const { return size_; }
  void SetSize(int v) { size_ = v; }
  TColor SplitterColor() const { return splitterColor_; }
  void SetSplitterColor(TColor v) { splitterColor_ = v; }
  TColor SplitterColorTo() const { return splitterColorTo_; }
  void SetSplitterColorTo(TColor v) { splitterColorTo_ = v; }
  int SplitterWidth() const { return splitterWidth_; }
  void SetSplitterWidth(int v) { splitterWidth_ = v; }
  int SplitterMargin() const { return splitterMargin_; }
  void SetSplitterMargin(int v) { splitterMargin_ = v; }
  int SplitterGradientWidth() const { return splitterGradientWidth_; }
  void SetSplitterGradientWidth(int v) { splitterGradientWidth_ = v; }
  TGradientType SplitterGradientType() const { return splitterGradientType_; }
  void SetSplitterGradientType(TGradientType v) { splitterGradientType_ = v; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { borderColor_ = v; }

 private:
  void TakeBackground(TBackground* part, TBackground* v);
  bool visible_ = false;
  TSideBarVisibleIn visibleIn_ = viFirstVisible;
  std::unique_ptr<TBackground> image_, background_;
  int size_ = 24;
  TColor splitterColor_ = TColor(0x808080), splitterColorTo_ = clNone;
  int splitterWidth_ = 1, splitterMargin_ = 0, splitterGradientWidth_ = 0;
  TGradientType splitterGradientType_ = gtBoth;
  TColor borderColor_ = TColor(0xA19D9D);
};

// The colours toolbar buttons take from a menu styler.
class TButtonAppearance : public TPersistent {
  CLASSLIB_CLASS(TButtonAppearance, TPersistent)
  TButtonAppearance();
  static void Publish(TPublisher<TButtonAppearance>& p);
  // From another appearance: the colours and the direction, silently; any other source is
  // ignored.
  void Assign(TPersistent* source) override;

  // The colours and the direction fire OnChange when they change.
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v) { Store(colorTo_, v); }
  TColor HoverColor() const { return hoverColor_; }
  void SetHoverColor(TColor v) { Store(hoverColor_, v); }
  TColor HoverColorTo() const { return hoverColorTo_; }
  void SetHoverColorTo(TColor v) { Store(hoverColorTo_, v); }
  TColor DownColor() const { return downColor_; }
  void SetDownColor(TColor v) { Store(downColor_, v); }
  TColor DownColorTo() const { return downColorTo_; }
  void SetDownColorTo(TColor v) { Store(downColorTo_, v); }
  TGradientDirection GradientDirection() const { return direction_; }
  void SetGradientDirection(TGradientDirection v);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { Store(borderColor_, v); }
  // Stored without notification.
  TColor DownBorderColor() const { return downBorderColor_; }
  void SetDownBorderColor(TColor v) { downBorderColor_ = v; }
  TColor HoverBorderColor() const { return hoverBorderColor_; }
  void SetHoverBorderColor(TColor v) { hoverBorderColor_ = v; }
  // Always fires OnChange.
  TFont* CaptionFont() const { return captionFont_.get(); }
  void SetCaptionFont(TFont* v);
  // Turning it on names the caption font as at creation ("Segoe UI" from Vista on, else
  // "Tahoma"), silently.
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool v);

  TNotifyEvent OnChange;

 private:
  void Store(TColor& field, TColor v);
  TColor color_ = clNone, colorTo_ = clNone, hoverColor_ = TColor(0xD2BDB6), hoverColorTo_ = clNone;
  TColor downColor_ = TColor(0xB59285), downColorTo_ = clNone, borderColor_ = clNone;
  TColor downBorderColor_ = TColor(0x6A240A), hoverBorderColor_ = TColor(0x6A240A);
  TGradientDirection direction_ = gdVertical;
  std::unique_ptr<TFont> captionFont_;
  bool useSystemFont_ = true;
};

}  // namespace ksq_menus

using TMenuGradientDirection = ksq_menus::TGradientDirection;
CLASSLIB_ENUM(TMenuGradientDirection, "gdVertical", "gdHorizontal")
using TMenuGradientType = ksq_menus::TGradientType;
CLASSLIB_ENUM(TMenuGradientType, "gtLeft", "gtRight", "gtBoth")
using TSideBarVisibleIn = ksq_menus::TSideBarVisibleIn;
CLASSLIB_ENUM(TSideBarVisibleIn, "viFirstVisible", "viFirstLevel", "viAnyLevel")
using TBarCaptionDirection = ksq_menus::TDirection;
CLASSLIB_ENUM(TBarCaptionDirection, "dDownToUp", "dUpToDown")
using TMenuBackgroundPosition = ksq_menus::TBackgroundPosition;
CLASSLIB_ENUM(TMenuBackgroundPosition, "bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpTopCenter",
              "bpBottomCenter", "bpTiled", "bpStretched", "bpCenter", "bpXY")
using TMenuOfficeStyle = ksq_menus::TOfficeStyle;
CLASSLIB_ENUM(TMenuOfficeStyle, "osOffice2003Blue", "osOffice2003Silver", "osOffice2003Olive", "osOfficeXP",
              "osOffice2007Luna", "osOffice2007Obsidian", "osCustom", "osOffice2007Silver", "osVista", "osWhidbey")

// Every colour, font, size and glyph of a styled menu. Its own menu-link and the background
// cache of popup pictures live here too.
class TCustomKsqMenuStyler : public TComponent {
  CLASSLIB_CLASS(TCustomKsqMenuStyler, TComponent)
  explicit TCustomKsqMenuStyler(TComponent* owner);
  ~TCustomKsqMenuStyler() override;
  // From a TKsqMenuStyler only: the seven parts, Font and UseSystemFont; anything else is
  // refused (EConvertError).
  void Assign(TPersistent* source) override;

  // The menu link: the menu is remembered (and watched), given to the parts and refreshed.
  void LinkMenu(IStyledMenu* menu);
  IStyledMenu* Menu() const { return menu_; }

  ksq_menus::TBackground* Background() const { return background_.get(); }
  void SetBackground(ksq_menus::TBackground* v);
  ksq_menus::TIconBar* IconBar() const { return iconBar_.get(); }
  void SetIconBar(ksq_menus::TIconBar* v);
  ksq_menus::TSelectedItem* SelectedItem() const { return selectedItem_.get(); }
  void SetSelectedItem(ksq_menus::TSelectedItem* v);
  ksq_menus::TRootItem* RootItem() const { return rootItem_.get(); }
  void SetRootItem(ksq_menus::TRootItem* v);
  ksq_menus::TMenuGlyphs* Glyphs() const { return glyphs_.get(); }
  void SetGlyphs(ksq_menus::TMenuGlyphs* v);
  ksq_menus::TSideBar* SideBar() const { return sideBar_.get(); }
  void SetSideBar(ksq_menus::TSideBar* v);
  ksq_menus::TSeparator* Separator() const { return separator_.get(); }
  void SetSeparator(ksq_menus::TSeparator* v);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v);
  TFont* NotesFont() const { return notesFont_.get(); }
  void SetNotesFont(TFont* v);
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool v);
  TColor MenuBorderColor() const { return menuBorderColor_; }
  void SetMenuBorderColor(TColor v) { menuBorderColor_ = v; }
  TAntiAlias AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(TAntiAlias v);
  ksq_menus::TButtonAppearance* ButtonAppearance() const { return buttonAppearance_.get(); }
  void SetButtonAppearance(ksq_menus::TButtonAppearance* v) { buttonAppearance_->Assign(v); }

  // The background picture rendered for popups of one size.
  TBitmap* BackgroundCache() const { return backgroundCache_.get(); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Refresh(bool rebuild, bool remeasure) { RefreshMenu(menu_, rebuild, remeasure); }
  void GiveMenuToParts();

  IStyledMenu* menu_ = nullptr;
  std::unique_ptr<ksq_menus::TBackground> background_;
  std::unique_ptr<ksq_menus::TIconBar> iconBar_;
  std::unique_ptr<ksq_menus::TSelectedItem> selectedItem_;
  std::unique_ptr<ksq_menus::TRootItem> rootItem_;
  std::unique_ptr<ksq_menus::TMenuGlyphs> glyphs_;
  std::unique_ptr<ksq_menus::TSideBar> sideBar_;
  std::unique_ptr<ksq_menus::TSeparator> separator_;
  std::unique_ptr<TFont> font_, notesFont_;
  bool useSystemFont_ = true;
  TColor menuBorderColor_ = TColor(0x7C7C94);
  TAntiAlias antiAlias_ = aaNone;
  std::unique_ptr<ksq_menus::TButtonAppearance> buttonAppearance_;
  std::unique_ptr<TBitmap> backgroundCache_;
};

// The styler as a published component.
class TKsqMenuStyler : public TCustomKsqMenuStyler {
  CLASSLIB_CLASS(TKsqMenuStyler, TCustomKsqMenuStyler)
  explicit TKsqMenuStyler(TComponent* owner) : TCustomKsqMenuStyler(owner) {}
  static void Publish(TPublisher<TKsqMenuStyler>& p);
};

// The styler with a preset per office look, following the Windows XP colour scheme when
// AutoThemeAdapt is on, and taking looks from form stylers through IStyledComponent.
class TKsqMenuOfficeStyler : public TCustomKsqMenuStyler, public IStyledComponent {
  CLASSLIB_CLASS(TKsqMenuOfficeStyler, TCustomKsqMenuStyler)
  explicit TKsqMenuOfficeStyler(TComponent* owner);
  static void Publish(TPublisher<TKsqMenuOfficeStyler>& p);

  ksq_menus::TOfficeStyle Style() const { return style_; }
  // Stores the style, writes its preset through the setters (osCustom: nothing) and
  // redraws a main menu's bar.
  void SetStyle(ksq_menus::TOfficeStyle v);
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool v) { autoThemeAdapt_ = v; }
  // The 2003 looks, 2007 Luna, Obsidian and Silver by name, Classic and XP as osOfficeXP,
  // Whidbey as osWhidbey; the others change nothing.
  void ApplyComponentStyle(TKsqStyle style) override;
  // With AutoThemeAdapt, the look of the Windows XP colour scheme in use.
  void ThemeChanged();
  TNotifierWindow* Notifier() const { return notifier_; }

 protected:
  void Loaded() override;

 private:
  void ApplyPreset(int column);
  ksq_menus::TOfficeStyle style_ = ksq_menus::osOffice2003Blue;
  bool autoThemeAdapt_ = false;
  TNotifierWindow* notifier_;  // owned as a component
};
