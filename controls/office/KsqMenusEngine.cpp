// The menu drawing engine: measures and paints the items of the styled menus.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Forms.h"
#include "KsqMenuKeys.h"
#include "KsqMenuUtil.h"
#include "KsqMenusInternal.h"
#include "KsqOfficePaint.h"

using namespace ksq_menus;
using namespace ksq_menus_internal;

// A replaceable hook: the captureless lambda converts to a plain function pointer, so other code
// can assign its own test. PaintSubMenuArrow asks it at each call and keeps no copy of the answer.
bool (*MiddleEastLocale)() = [] { return GetSystemMetrics(SM_MIDEASTENABLED) != 0; };

namespace {
constexpr int kIconGap = 8;        // between the icon column and the caption
constexpr int kShortCutGap = 10;   // between the short-cut text and the item's right edge
constexpr int kBarImageLeft = 6;   // a menu-bar item's picture from its left edge
constexpr int kNoteMinExtra = 32;  // what a last note line needs beside its width
// Two characters, a backslash and an n, not a newline. Segments therefore steps 2 past a match,
// and HasNotes looks for the same pair.
const char* const kLineBreak = "\\n";
constexpr int kStringFormatNoWrap = 0x1000;

// Null when the item belongs to no styled menu, so the caller has to test the result, as
// SideBarShownFor does.
TCustomKsqMenuStyler* StylerOf(TMenuItem* item) {
  IStyledMenu* menu = StyledMenuOfItem(item);
  return menu ? menu->GetActiveStyler() : nullptr;
}

// The font is built on the first call and then kept. The static owns it: callers copy from it with
// Assign and must not delete or alter it.
TFont* SystemMenuFont() {
  static const std::unique_ptr<TFont> font = [] {
    auto f = std::make_unique<TFont>();
    AssignSystemMenuFont(f.get());
    return f;
  }();
  return font.get();
}

// The caption cut at its "\n" marks (one segment when there is none).
std::vector<std::string> Segments(const std::string& caption) {
  // The result has at least one element, so back() and [0] are valid even for an empty caption.
  // "Open\nShows a file" gives "Open" and "Shows a file"; a caption ending in the mark gives an
  // empty last segment.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = caption.find(kLineBreak, start)) != std::string::npos; start = at + 2)
    parts.push_back(caption.substr(start, at - start));
  parts.push_back(caption.substr(start));
  return parts;
}

bool HasNotes(IStyledMenu* menu, const std::string& text) {
  return menu->GetShowNotes() && text.find(kLineBreak) != std::string::npos;
}

// The font that measures an item: the menu-bar items' own, else the styler's, else the
// selected item's; none of them keeps the platform's menu font.
void MeasuringFont(TCustomKsqMenuStyler* styler, bool bar, TCanvas* canvas) {
  // When no branch assigns a font, the canvas keeps what the caller selected. That is why
  // SideBarColumnHeight sets the menu font again before each sibling.
  if (bar) {
    if (!styler->RootItem()->UseSystemFont()) canvas->Font()->Assign(styler->RootItem()->Font());
  } else if (!styler->UseSystemFont()) {
    canvas->Font()->Assign(styler->Font());
  } else if (!styler->SelectedItem()->UseSystemFont()) {
    canvas->Font()->Assign(styler->SelectedItem()->Font());
  }
}

// sideBar: the width the side bar takes beside the item (a last note line needs it too).
void MeasureNotes(TCustomKsqMenuStyler* styler, TMenuItem* item, TCanvas* canvas, int sideBar, int& width,
                  int& height) {
  // Adds to a width and height that already cover the caption line. The loop leaves out the last
  // segment, so n segments add n - 1 line heights: "A\nB\nC" with notes 12 high adds 24, one for B
  // and one for C.
  canvas->Font()->Assign(styler->NotesFont());
  const int lineHeight = canvas->TextHeight("gh");
  std::vector<std::string> segments = Segments(item->Caption());
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    width = std::max(width, canvas->TextWidth(segments[i]));
    height += lineHeight;
  }
  if (!segments.back().empty())
    width = std::max(width, canvas->TextWidth(segments.back()) + styler->IconBar()->Size() + kNoteMinExtra + sideBar);
}

// The colour of a disabled item's text.
TColor DisabledTextColor(bool selected) {
  // On a selected item, shadow-coloured text would vanish where the system's highlight colour
  // equals the shadow colour, so the light button colour takes over.
  if (selected && ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow)) return clBtnHighlight;
  return clBtnShadow;
}

// The caption font of an item in its state, on the canvas.
void TakeCaptionFont(TCustomKsqMenuStyler* styler, TMenuItem* item, TCanvas* canvas, TOwnerDrawState state) {
  // The order matters: Assign replaces the whole font, colour and style included, so the state
  // colours and the bold style have to come after it. The disabled colour is set last and wins
  // over the selected and hover colours.
  const bool selected = state.Contains(odSelected);
  TFont* font = canvas->Font();
  if (IsMenuBarItem(item)) {
    TRootItem* root = styler->RootItem();
    font->Assign(root->UseSystemFont() ? SystemMenuFont() : root->Font());
    // Selected wins over hot when both are set. A colour of clNone means "not given" and leaves
    // the colour that came with the font.
    if (selected && root->SelectedTextColor() != clNone) font->SetColor(root->SelectedTextColor());
    else if (state.Contains(odHotLight) && root->HoverTextColor() != clNone) font->SetColor(root->HoverTextColor());
  } else if (!selected) {
    font->Assign(styler->UseSystemFont() ? SystemMenuFont() : styler->Font());
  } else {
    TSelectedItem* chosen = styler->SelectedItem();
    font->Assign(chosen->UseSystemFont() ? SystemMenuFont() : chosen->Font());
  }
  // Include adds bold to the styles the font already has, so an italic menu font stays italic for
  // the default item.
  if (item->Default()) {
    TFontStyles style = font->Style();
    style.Include(fsBold);
    font->SetStyle(style);
  }
  if (!state.Contains(odDisabled)) return;
  // A popup item yields clNone here and so falls through to DisabledTextColor, as does a bar item
  // whose styler names no disabled colour.
  const TColor barDisabled = IsMenuBarItem(item) ? styler->RootItem()->DisabledTextColor() : clNone;
  font->SetColor(barDisabled != clNone ? barDisabled : DisabledTextColor(selected));
}

// GDI+ text in the canvas font's family and size; true when it could be drawn.
class TSmoothText {
 public:
  // The graphics object is bound to the canvas's device context as it is now, so a TSmoothText is
  // made for one piece of drawing and dropped. The font and colour, in contrast, are read from the
  // canvas at each Draw, which lets DrawNotes change them in between.
  TSmoothText(TCanvas* canvas, TAntiAlias antiAlias) : graphics_(new TGPGraphics(canvas->Handle())) {
    graphics_->SetTextRenderingHint(antiAlias == aaClearType ? TextRenderingHintClearTypeGridFit
                                                             : TextRenderingHintAntiAlias);
  }
  void Draw(TCanvas* canvas, const std::string& text, TGPRectF layout, int align, int lineAlign) {
    TFont* f = canvas->Font();
    std::unique_ptr<TGPFontFamily> family(new TGPFontFamily(std::wstring(f->Name().begin(), f->Name().end())));
    std::unique_ptr<TGPFont> font(new TGPFont(family.get(), float(f->Size()), FontStyleRegular, UnitPoint));
    std::unique_ptr<TGPStringFormat> format(new TGPStringFormat(kStringFormatNoWrap, 0));
    // Makes GDI+ treat "&" as GDI's DrawText does: the mark is hidden and the next letter
    // underlined.
    format->SetStringFormatHotkeyPrefix(HotkeyPrefixShow);
    format->SetStringFormatAlign(align);
    format->SetStringFormatLineAlign(lineAlign);
    std::unique_ptr<TGPSolidBrush> brush(new TGPSolidBrush(ColorToGpArgb(f->Color())));
    graphics_->DrawAnsiString(text, -1, font.get(), layout, format.get(), brush.get());
  }
  float LineHeight(TCanvas* canvas) {
    TFont* f = canvas->Font();
    std::unique_ptr<TGPFontFamily> family(new TGPFontFamily(std::wstring(f->Name().begin(), f->Name().end())));
    std::unique_ptr<TGPFont> font(new TGPFont(family.get(), float(f->Size()), FontStyleRegular, UnitPoint));
    TGPRectF box{};
    // The 1000 by 1000 layout is just ample room for two letters; the height comes from the box
    // GDI+ reports back. "gh" has both an ascender and a descender.
    graphics_->MeasureString(L"gh", 2, font.get(), MakeGpRectF(0, 0, 1000, 1000), nullptr, &box, nullptr, nullptr);
    return box.Height;
  }

 private:
  std::unique_ptr<TGPGraphics> graphics_;
};

TGPRectF LayoutOf(const TRect& r) {
  return MakeGpRectF(float(r.left), float(r.top), float(r.Width()), float(r.Height()));
}

// Gives the horizontal GDI+ alignment that stands for the DT_ flags, since the smooth path doesn't
// pass those flags on. Bar items are centred whatever the flags say.
int SmoothAlign(TMenuItem* item, UINT format) {
  if (IsMenuBarItem(item)) return StringAlignmentCenter;
  return (format & DT_RIGHT) ? StringAlignmentFar : StringAlignmentNear;
}

// Paints the caption on the first line and the notes below it, from the top of r. As r is const, a
// measuring call leaves the caller's rectangle unchanged, so PaintItem's centring shift comes to 0
// for such items.
void DrawNotes(TCustomKsqMenuStyler* styler, TMenuItem* item, TCanvas* canvas, const std::string& text, UINT format,
               TOwnerDrawState state, const TRect& r) {
  const std::vector<std::string> segments = Segments(text);
  const bool selected = state.Contains(odSelected);
  TFont* notesFont = selected ? styler->SelectedItem()->NotesFont() : styler->NotesFont();
  auto takeNotesFont = [&] {
    canvas->Font()->Assign(notesFont);
    if (state.Contains(odDisabled)) canvas->Font()->SetColor(DisabledTextColor(selected));
  };
  if (styler->AntiAlias() == aaNone) {
    TRect line = r;
    // The mask drops everything but DT_SINGLELINE, alignment and DT_CALCRECT included, so each
    // segment starts at the left edge.
    canvas->DrawText(segments[0], line, format & DT_SINGLELINE);
    // Has to be measured before takeNotesFont, while the caption font is still on the canvas;
    // lineHeight below needs the notes font. With a caption line of 15 and note lines of 12, the
    // notes start at r.top + 15 and r.top + 27.
    int top = r.top + canvas->TextHeight("gh");
    takeNotesFont();
    const int lineHeight = canvas->TextHeight("gh");
    for (size_t i = 1; i < segments.size(); ++i, top += lineHeight) {
      line = TRect(r.left, top, r.right, r.bottom);
      canvas->DrawText(segments[i], line, format & DT_SINGLELINE);
    }
    return;
  }
  TSmoothText smooth(canvas, styler->AntiAlias());
  const int align = SmoothAlign(item, format);
  smooth.Draw(canvas, segments[0], LayoutOf(r), align, StringAlignmentNear);
  takeNotesFont();
  TGPRectF layout = LayoutOf(r);
  // The smooth path puts the first note a fixed 20 units below the item's top, whatever the
  // caption font's height. Further notes follow at the measured height of the notes font.
  layout.Y += 20;
  const float lineHeight = smooth.LineHeight(canvas);
  for (size_t i = 1; i < segments.size(); ++i, layout.Y += lineHeight)
    smooth.Draw(canvas, segments[i], layout, align, StringAlignmentNear);
}

// ---- Item painting ------------------------------------------------------------------------
struct TItemPaint {
  // The four pointers are borrowed for one DrawMenuItem call, which fills the struct; nothing here
  // owns or frees them.
  TMenuItem* Item;
  TCanvas* Canvas;
  TCustomKsqMenuStyler* Styler;
  IStyledMenu* Menu;
  TOwnerDrawState State;
  // IsMenuBarItem's answer, taken once, so that the painting steps agree on whether this is a bar
  // item or a popup item.
  bool Bar;
  bool Selected() const { return State.Contains(odSelected); }
  bool Disabled() const { return State.Contains(odDisabled); }
};

// The menu-bar item's window: the menu's, or the frame's for a menu of an MDI child.
HWND BarWindow(TMenuItem* item) {
  TMenu* menu = item->GetParentMenu();
  // An MDI child's menu is shown in the frame's bar. The child's parent is the MDI client window
  // and that window's parent is the frame, hence the two GetParent steps. A child without a handle
  // falls back to the menu's own window.
  if (auto* child = dynamic_cast<TCustomForm*>(menu->Owner());
      child && child->FormStyle() == fsMDIChild && child->HandleAllocated())
    return GetParent(GetParent(child->Handle()));
  return menu->WindowHandle();
}

// The bar's left and right edges in the window's coordinates.
std::pair<int, int> BarEdges(HWND bar) {
  RECT client, window;
  GetClientRect(bar, &client);
  // A RECT passes as two points, and a null target maps them to the screen, where GetWindowRect
  // also measures. With the window at 100 and its client area from 108 to 892, the edges are 8 and
  // 792.
  MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&client), 2);
  GetWindowRect(bar, &window);
  return {client.left - window.left, client.right - window.left};
}

// What the item at the position paints the bar's gradient on, r widened in the window's
// coordinates: on to the next item of its row (a maximised MDI child's buttons stand at its
// end), else to the bar's right edge; and, when it starts its row, from the bar's left edge
// (the child's buttons wrapped onto a row of their own stand at its right end).
TRect BarRowSpan(HWND bar, HMENU menu, int position, TRect r) {
  RECT own{}, window{};
  // Without a valid position or item rectangle, r goes back unwidened, so callers may pass the -1
  // of a failed search.
  if (position < 0 || !GetMenuItemRect(bar, menu, UINT(position), &own)) return r;
  GetWindowRect(bar, &window);
  const auto [barLeft, barRight] = BarEdges(bar);
  // Two items share a row when their tops are equal. The index test covers both ends of the menu,
  // so the callers below can ask for position - 1 and position + 1 freely.
  auto inRow = [&](int at, RECT& other) {
    return at >= 0 && at < GetMenuItemCount(menu) && GetMenuItemRect(bar, menu, UINT(at), &other) &&
           other.top == own.top;
  };
  RECT next{}, previous{};
  // GetMenuItemRect answers in screen coordinates, so the window's left edge is taken off. With
  // the window at 100, the next item at 160 and r.right at 50, r.right becomes 60. max, and min
  // below, make sure r can grow but not shrink.
  r.right = std::max<int>(r.right, inRow(position + 1, next) ? next.left - window.left : barRight);
  if (!inRow(position - 1, previous)) r.left = std::min<int>(r.left, barLeft);
  return r;
}

}  // namespace

// The reference rectangle spans the whole bar and 100 beyond its right edge, while r is the piece
// to paint. Since items painted one by one share this horizontal span, their pieces line up as one
// gradient. Callers test Color() for clNone first.
void ksq_menus_internal::FillBarGradient(TCustomKsqMenuStyler* styler, HWND bar, TCanvas* canvas, const TRect& r) {
  TRootItem* root = styler->RootItem();
  const auto [barLeft, barRight] = BarEdges(bar);
  const TRect reference(barLeft, r.top, barRight + 100, r.bottom);
  FillGradientPart(canvas, reference, root->GradientDirection(), root->ColorTo(), root->Color(), r);
}

namespace {

// The bar's gradient under a menu-bar item at rest, over what it leaves of its row; false
// when the bar has no window.
bool PaintBarGradient(const TItemPaint& p, const TRect& r) {
  // No bar colour means no gradient, but true still lets PaintItem go on to the picture and the
  // text. False, below, stops the item's painting altogether.
  if (p.Styler->RootItem()->Color() == clNone) return true;
  HWND bar = BarWindow(p.Item);
  if (!IsWindow(bar)) return false;
  HMENU menu = p.Item->GetParentMenu()->Handle();
  FillBarGradient(p.Styler, bar, p.Canvas, BarRowSpan(bar, menu, NativePositionOf(menu, p.Item), r));
  return true;
}

// The box of a hot or pressed bar item; one with a drop-down joins it with a line.
void PaintBarItemBox(TCustomKsqMenuStyler* styler, TCanvas* canvas, const TRect& r, bool selected, bool dropsDown) {
  TRootItem* root = styler->RootItem();
  auto color = [&](int i) { return selected ? root->GetSelectedColor(i) : root->GetHoverColor(i); };
  const ksq_menus::TGradientDirection direction =
      selected ? root->SelectedGradientDirection() : root->HoverGradientDirection();
  const TColor border = selected ? root->SelectedBorderColor() : root->HoverBorderColor();
  FillMirrorBox(canvas, r, true, border, direction, color(3), color(2), color(1), color(0));
  // Draws over the bottom border in the popup's background colour, so the pressed item opens into
  // its drop-down. LineTo leaves out its end point: for r from 10 to 60 it paints 10 to 57 and the
  // right corner keeps its border.
  if (selected && dropsDown) {
    canvas->Pen()->SetColor(styler->Background()->Color());
    canvas->MoveTo(r.left, r.bottom - 1);
    canvas->LineTo(r.right - 2, r.bottom - 1);
  }
}

// The item's background; false when nothing at all is to be drawn.
bool PaintItemBackground(const TItemPaint& p, const TRect& r) {
  // Selected is tested before hot, so an item in both states gets the pressed box. A popup item
  // that isn't selected paints nothing here; DrawMenuItem has already called PaintPopupColumns for
  // it.
  if (p.Bar && p.Selected()) PaintBarItemBox(p.Styler, p.Canvas, r, true, p.Item->Count() > 0);
  else if (p.Bar && p.State.Contains(odHotLight)) PaintBarItemBox(p.Styler, p.Canvas, r, false, false);
  else if (p.Bar) return PaintBarGradient(p, r);
  else if (p.Selected()) {
    TSelectedItem* s = p.Styler->SelectedItem();
    FillMirrorBox(p.Canvas, r, true, s->BorderColor(), s->GradientDirection(), s->ColorMirrorTo(), s->ColorMirror(),
                  s->ColorTo(), s->Color());
  }
  return true;
}

UINT AlignmentOf(TMenuItem* item) {
  // Indexed by the popup menu's Alignment value, so the order of this table must follow that
  // enumeration: 0 gives left, 1 right, 2 centre.
  static constexpr UINT kAlign[] = {0, DT_RIGHT, DT_CENTER};
  if (IsMenuBarItem(item)) return DT_CENTER;
  if (auto* popup = dynamic_cast<TKsqPopupMenu*>(item->GetParentMenu())) return kAlign[popup->Alignment];
  return 0;
}

// The square under a checked item's picture, in the check colours.
void PaintCheckBox(const TItemPaint& p, const TRect& c, bool radio) {
  const bool selected = p.Selected();
  TIconBar* bar = p.Styler->IconBar();
  TSelectedItem* s = p.Styler->SelectedItem();
  // Four colour sets are possible: radio or check, each from the selected item or the icon bar.
  // The border and direction below must follow the same choice, or the box would mix two sets.
  auto colour = [&](int i) {
    if (radio) return selected ? s->GetRadioColor(i) : bar->GetRadioColor(i);
    return selected ? s->GetCheckColor(i) : bar->GetCheckColor(i);
  };
  const TColor border =
      radio ? (selected ? s->RadioBorder() : bar->RadioBorder()) : (selected ? s->CheckBorder() : bar->CheckBorder());
  const ksq_menus::TGradientDirection direction =
      radio ? (selected ? s->RadioGradientDirection() : bar->RadioGradientDirection())
            : (selected ? s->CheckGradientDirection() : bar->CheckGradientDirection());
  FrameBox(p.Canvas, c, !p.Disabled(), border, direction, colour(1), colour(0));
}

// b is a copy, so fitting it to the glyph doesn't change the box PaintItemPicture returns. The
// square is painted again here because PaintItemPicture has used the check colours even for a
// radio item. The selected frame and the glyph go on top, in that order.
void PaintCheckMark(const TItemPaint& p, const TRect& c, TRect b) {
  const bool radio = p.Item->RadioItem();
  TBitmap* glyph = radio ? p.Styler->Glyphs()->Radio() : p.Styler->Glyphs()->Check();
  CenterRect(b, glyph->Width(), glyph->Height());
  PaintCheckBox(p, c, radio);
  if (p.Selected()) {
    p.Canvas->Brush()->SetColor(p.Styler->SelectedItem()->BorderColor());
    p.Canvas->FrameRect(c);
  }
  DrawGlyph(p.Canvas, b.left, b.top, glyph, clBtnText);
}

// The images of the item's action list when the action has one for it.
TCustomImageList* ActionImages(TMenuItem* item) {
  // Each link may be missing: no action, an action of another class, no list or no images. The
  // index is tested against this list because its count may differ from that of the menu's own
  // images.
  auto* action = dynamic_cast<TCustomAction*>(item->Action());
  TCustomActionList* list = action ? action->ActionList() : nullptr;
  TCustomImageList* images = list ? list->Images() : nullptr;
  return images && item->ImageIndex != -1 && item->ImageIndex < images->Count() ? images : nullptr;
}

// An action's picture, else the item's own (a disabled item's from the menu's
// DisabledImages when it has them).
void DrawListImage(const TItemPaint& p, TCustomImageList* images, const TRect& b, bool action) {
  const bool enabled = p.Item->Enabled();
  TCustomImageList* disabled = DisabledImagesOf(p.Item->GetParentMenu());
  // The disabled list's picture is drawn with the enabled flag set, as the list supplies the
  // disabled look itself. Without such a list, the normal picture is drawn with the item's own
  // flag.
  if (!action && !enabled && disabled) disabled->Draw(p.Canvas, b.left, b.top, p.Item->ImageIndex, true);
  else images->Draw(p.Canvas, b.left, b.top, p.Item->ImageIndex, enabled);
}

// The item's picture, check mark or check box; answers the picture's box (empty for none).
TRect PaintItemPicture(const TItemPaint& p, const TRect& r) {
  // The icon column less one pixel at top and bottom, then cut to a centred square. A column 24
  // wide in an item 22 high gives 24 by 20, so the square has a side of 20.
  TRect c(r.left, r.top + 1, r.left + p.Styler->IconBar()->Size(), r.bottom - 1);
  const int side = std::min(c.Width(), c.Height());
  CenterRect(c, side, side);
  TMenuItem* item = p.Item;
  TCustomImageList* list = item->GetImageList();
  // An action's picture comes first, then the item's image from its list, then its bitmap, and the
  // check mark when there is none of these. An index outside the list counts as no image, which
  // lets the bitmap through.
  const bool listImage = list && item->ImageIndex >= 0 && item->ImageIndex < list->Count();
  TCustomImageList* actionImages = ActionImages(item);
  const bool bitmap = item->HasBitmap() && !listImage;
  const bool checkOnly = item->Checked() && !p.Bar && !listImage && !bitmap;
  // The empty box has width 0, so PaintItem doesn't move a bar item's caption.
  if (!listImage && !actionImages && !bitmap && !checkOnly) return TRect(0, 0, 0, 0);
  TRect b = c;
  // Painted before the picture, which then lies on the check square.
  if (item->Checked()) PaintCheckBox(p, c, false);
  auto toBarLeft = [&] {
    if (p.Bar) OffsetRect(&b, r.left + kBarImageLeft - b.left, 0);
  };
  if (listImage || actionImages) {
    TCustomImageList* images = actionImages ? actionImages : list;
    // The box is first cut to the image's size and then moved, so on the bar the image itself, not
    // the wider square, starts 6 pixels from the item's edge.
    CenterRect(b, images->Width(), images->Height());
    toBarLeft();
    DrawListImage(p, images, b, actionImages != nullptr);
    return b;
  }
  toBarLeft();
  if (checkOnly) {
    PaintCheckMark(p, c, b);
  } else {
    CenterRect(b, item->Bitmap()->Width(), item->Bitmap()->Height());
    // These settings stay on the item's own bitmap after the drawing.
    item->Bitmap()->SetTransparentMode(tmAuto);
    item->Bitmap()->SetTransparent(true);
    p.Canvas->Draw(b.left, b.top, item->Bitmap());
  }
  return b;
}

void PaintSubMenuArrow(const TItemPaint& p, const TRect& r, UINT alignment) {
  if (MiddleEastLocale() && p.Item->GetParentMenu()->BiDiMode() == bdRightToLeft) return;
  TBitmap* glyph = p.Styler->Glyphs()->SubMenu();
  // Places a box 6 high near the middle: an item from 0 to 22 gives a = 8, so 8 to 14. CenterRect
  // then fits the glyph's real size into it. Right-aligned menus have the arrow at the left edge.
  const int a = (r.top + r.bottom - 5) / 2;
  TRect box =
      alignment == DT_RIGHT ? TRect(r.left + 5, a, r.left + 8, a + 6) : TRect(r.right - 8, a, r.right - 5, a + 6);
  CenterRect(box, glyph->Width(), glyph->Height());
  DrawGlyph(p.Canvas, box.left, box.top, glyph, clBlack);
}

void PaintItem(const TItemPaint& p, TRect r) {
  // Later steps paint over earlier ones, so the background comes first. The picture and the arrow
  // are placed from the item's full rectangle and must come before r.left moves on to the caption.
  if (!PaintItemBackground(p, r)) return;
  const UINT alignment = AlignmentOf(p.Item);
  const TRect picture = PaintItemPicture(p, r);
  if (!p.Bar && p.Item->Count() > 0) PaintSubMenuArrow(p, r, alignment);
  if (!p.Bar) r.left += p.Styler->IconBar()->Size() + kIconGap;
  else r.left += picture.Width();
  const UINT format = alignment | DT_SINGLELINE | DT_EXPANDTABS;
  TRect t = r;
  // Without smoothing, DT_CALCRECT shrinks t to the text, and the shift centres it: text 15 high
  // in an item of 22 moves down 3. With smoothing t stays equal to r, the shift is 0, and GDI+
  // centres the text vertically itself.
  DrawMenuItemText(p.Item, p.Canvas, p.Item->Caption(), format | DT_CALCRECT | DT_NOCLIP, p.State, t);
  OffsetRect(&t, 0, (r.Height() - t.Height()) / 2);
  // Gives back the full width that measuring took away, so DT_CENTER centres over the item and not
  // over the text's own box.
  if (p.Bar) {
    t.left = r.left;
    t.right = r.right;
  }
  DrawMenuItemText(p.Item, p.Canvas, p.Item->Caption(), format, p.State, t);
  if (!p.Bar && p.Item->ShortCut()) {
    // The short-cut keeps the caption's top and left, so both stand on one line. DT_CENTER has to
    // be cleared because it conflicts with DT_RIGHT.
    t.right = r.right - kShortCutGap;
    const std::string text = ShortCutToMenuText(p.Item->ShortCut(), p.Menu->GetIntlKeybShortCuts());
    DrawMenuItemText(p.Item, p.Canvas, text, (format & ~DT_CENTER) | DT_RIGHT, p.State, t);
  }
}

void PaintSeparator(const TItemPaint& p, TRect r) {
  TSeparator* separator = p.Styler->Separator();
  r.left += p.Styler->IconBar()->Size();
  const int middle = r.top + r.Height() / 2, width = separator->Width();
  // The two halves round in opposite directions, so the band is exactly width high even for odd
  // values: middle 11 and width 3 give 10 to 13.
  const TRect band(r.left, middle - width / 2, r.right, middle + (width + 1) / 2);
  DrawGradientLine(p.Canvas, band, separator->Margin(), separator->GradientWidth(), separator->GradientType(),
                   separator->GradientDirection(), separator->ColorTo(), separator->Color());
}

// Set while the siblings of an item are measured for its side-bar share: their own measures
// come through the share too.
bool measuringColumn = false;

struct TColumnHeight {
  int Total = 0, Sharing = 0;  // the items' heights added up; how many are not lines
};

// The visible items before the first column break, measured as the platform asks for each.
TColumnHeight SideBarColumnHeight(TMenuItem* parent, TCanvas* canvas) {
  // The destructor clears the flag even if a measure throws. While it is set, SideBarShare answers
  // 0; otherwise measuring a sibling would measure its siblings in turn, without end.
  struct TMeasuring {
    TMeasuring() { measuringColumn = true; }
    ~TMeasuring() { measuringColumn = false; }
  } measuring;
  TColumnHeight column;
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* sibling = parent->Items(i);
    if (!sibling->Visible()) continue;
    if (InAfterBreakColumn(sibling)) break;
    // Measuring can leave a styler or notes font on the canvas, so each sibling starts again from
    // the menu font.
    if (Screen) canvas->Font()->Assign(Screen->MenuFont());
    int width = 0, height = 0;
    sibling->MeasureItem(canvas, width, height);
    column.Total += height;
    column.Sharing += !sibling->IsLine();
  }
  return column;
}
}  // namespace

bool SideBarShownFor(TMenuItem* item) {
  TCustomKsqMenuStyler* styler = StylerOf(item);
  if (!styler || !styler->SideBar()->Visible() || !item->Parent()) return false;
  TMenuItem* parent = item->Parent();
  const bool mainMenu = dynamic_cast<TMainMenu*>(item->GetParentMenu()) != nullptr;
  switch (styler->SideBar()->VisibleIn()) {
    case viFirstVisible: {
      // A main menu's bar items hang under a root item that has no parent. For File > Open, the
      // parent is File and its parent is the root, so Open passes; an item of a sub-menu inside
      // File has one more level above it and fails.
      if (!mainMenu || !parent->Parent() || parent->Parent()->Parent()) return false;
      return IsFirstVisibleItem(parent);
    }
    // In a popup menu the first level lies directly under the root, so there the parent itself
    // must have no parent.
    case viFirstLevel: return mainMenu ? parent->Parent() && !parent->Parent()->Parent() : !parent->Parent();
    default: return !IsMenuBarItem(item);
  }
}

std::string KeyboardKeyName(WORD key) {
  const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
  // GetKeyNameText expects the scan code in bits 16 to 23 and the extended-key flag in bit 24.
  // Left has scan code 0x4B, so its request is 0x14B0000; without the flag it would be named as
  // the key on the number pad. The plain keys go without it, since Enter and Ctrl would get the
  // names of their number-pad and right-hand twins.
  LONG request = LONG(scan) << 16;
  static constexpr WORD kPlainKeys[] = {VK_BACK, VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU};
  if (std::find(std::begin(kPlainKeys), std::end(kPlainKeys), key) == std::end(kPlainKeys)) request |= 1 << 24;
  char name[256] = {};
  const int length = GetKeyNameTextA(request, name, 255);
  return length > 0 ? CapitaliseKeyName(std::string(name, size_t(length))) : std::string();
}

std::string ShortCutToMenuText(TShortCut shortCut, bool intl) {
  // IntlShortCutText gets the whole short-cut, Windows-key bit included. On the other path that
  // bit is handled here, by putting kWinKeyText in front.
  if (intl) return IntlShortCutText(shortCut, [](uint8_t key) { return KeyboardKeyName(key); });
  std::string text = ShortCutToText(shortCut);
  return (shortCut & scWin) ? kWinKeyText + text : text;
}

// width and height are in-out: for a popup item the height passed in is the starting value that
// pictures raise and margins adjust. An item without a styled menu leaves both untouched.
void MeasureMenuItem(TMenuItem* item, TCanvas* canvas, int& width, bool sideBar, int& height) {
  IStyledMenu* menu = StyledMenuOfItem(item);
  if (!menu) return;
  TCustomKsqMenuStyler* styler = menu->GetActiveStyler();
  const bool bar = IsMenuBarItem(item);
  if (bar) {
    NONCLIENTMETRICSA metrics{};
    // SystemParametersInfo checks this size, so it must be set before the call.
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    width = metrics.iMenuWidth;
    height = metrics.iMenuHeight;
  }
  // A line takes its height from the separator alone and leaves before text, side bar and notes
  // are counted.
  if (item->IsLine()) {
    height = styler->Separator()->Width() + 2;
    width = -2;
    return;
  }
  if (!bar) width = styler->IconBar()->Size();
  TCustomImageList* images = item->GetImageList();
  if (!images || (bar && item->ImageIndex < 0)) {
    // Cancels the 7 added with the text's width further down, so a bar item without a picture is
    // as wide as its text: -7 + 30 + 7 = 30.
    if (!item->HasBitmap() && bar) width = -7;
    else if (!item->HasBitmap()) height -= 3;
    else if (bar) width = item->Bitmap()->Width();
    else height = std::max(height, item->Bitmap()->Height());
  } else if (bar) {
    width = images->Width();
  } else {
    height = std::max(height, images->Height());
  }
  if (!bar) {
    width += 15;
    height += 2;
  }
  const bool notes = HasNotes(menu, item->Caption());
  // Just the caption line is measured here; MeasureNotes adds the rest. The short-cut text is
  // appended so that one measurement covers both.
  std::string text = notes ? item->Caption().substr(0, item->Caption().find(kLineBreak)) : item->Caption();
  if (item->ShortCut()) text += ShortCutToMenuText(item->ShortCut(), menu->GetIntlKeybShortCuts());
  MeasuringFont(styler, bar, canvas);
  TRect r(0, 0, 0, 0);
  canvas->DrawText(text, r, DT_CALCRECT | DT_SINGLELINE);
  width += r.Width() + 7;
  // With its own font the styler sets the height from the text, replacing the value built up so
  // far: text 15 high gives 21, and a popup item is then rounded up to 22.
  if (!styler->UseSystemFont()) height = r.Height() + 6;
  if (bar) return;
  if (item->ShortCut() & scWin) width += canvas->TextWidth(kWinKeyText);
  // The same test as in DrawMenuItem, which moves the item right by this amount. The two must
  // agree, or the caption would not fit the measured width.
  const int sideBarWidth =
      sideBar && !InAfterBreakColumn(item) ? styler->SideBar()->Size() + styler->SideBar()->SplitterWidth() : 0;
  width += sideBarWidth;
  height += height % 2;
  width += kPopupFrame;
  // Comes last because it compares the note lines with the finished width and leaves the notes
  // font on the canvas.
  if (notes) MeasureNotes(styler, item, canvas, sideBarWidth, width, height);
}

// A short popup (a sub-menu of three items) cut its side bar's caption at the top ("Quillo"):
// the items of the bar's column grow evenly, lines excepted, by what the caption lacks.
int ksq_menus_internal::SideBarShare(TMenuItem* item, TCanvas* canvas) {
  IStyledMenu* menu = StyledMenuOfItem(item);
  TMenuItem* parent = item->Parent();
  // Lines and items after a column break get no share, in step with SideBarColumnHeight, which
  // doesn't count them as sharing.
  if (measuringColumn || !menu || !parent || item->IsLine() || InAfterBreakColumn(item)) return 0;
  const TColumnHeight column = SideBarColumnHeight(parent, canvas);
  const int lacking = SideBarCaptionLength(menu, canvas) - column.Total;
  if (lacking <= 0 || column.Sharing == 0) return 0;
  // Rounded up, so the shares together cover the gap. A caption of 80 beside items of 66 in total
  // lacks 14; three items take (14 + 2) / 3 = 5 each, made even to 6, and the column reaches 84.
  const int share = (lacking + column.Sharing - 1) / column.Sharing;
  return share + share % 2;  // item heights stay even
}

void DrawMenuItem(TMenuItem* item, TCanvas* canvas, RECT rect, bool sideBar, TOwnerDrawState state) {
  IStyledMenu* menu = StyledMenuOfItem(item);
  if (!menu) return;
  TCustomKsqMenuStyler* styler = menu->GetActiveStyler();
  const TItemPaint p{item, canvas, styler, menu, state, IsMenuBarItem(item)};
  TRect r = rect;
  if (sideBar && !InAfterBreakColumn(item)) r.left += styler->SideBar()->Size() + styler->SideBar()->SplitterWidth();
  // Runs before the item so that the item is painted on top of it, and gets r already moved past
  // the side bar. DecoratePopupWindow comes after the item; bar items need neither.
  if (!p.Bar) PaintPopupColumns(menu, item, canvas, r, sideBar);
  if (item->IsLine()) PaintSeparator(p, r);
  else PaintItem(p, r);
  if (!p.Bar) DecoratePopupWindow(item, canvas);
}

namespace {
// The caption buttons' glyphs by their commands.
struct TCaptionButton {
  UINT Command;
  TCaptionGlyph Glyph;
};
constexpr TCaptionButton kCaptionButtons[] = {{SC_MINIMIZE, cgMinimize}, {SC_RESTORE, cgRestore}, {SC_CLOSE, cgClose}};

// The bar's text colour in the button's state.
TColor CaptionButtonInk(TCustomKsqMenuStyler* styler, TOwnerDrawState state) {
  // The first state that matches wins: disabled, then selected, then hot. A colour of clNone
  // passes on to the next choice, ending with the bar font's own colour.
  TRootItem* root = styler->RootItem();
  if (state.Contains(odDisabled) || state.Contains(odGrayed))
    return root->DisabledTextColor() != clNone ? root->DisabledTextColor() : clBtnShadow;
  if (state.Contains(odSelected) && root->SelectedTextColor() != clNone) return root->SelectedTextColor();
  if (state.Contains(odHotLight) && root->HoverTextColor() != clNone) return root->HoverTextColor();
  return (root->UseSystemFont() ? SystemMenuFont() : root->Font())->Color();
}
}  // namespace

void ksq_menus_internal::MeasureChildCaptionButton(TCanvas* canvas, int& width, int& height) {
  SIZE letters{};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  GetTextExtentPoint32A(canvas->Handle(), kLetters, 52, &letters);
  // The average letter width, cx / 52 rounded to the nearest: 312 / 26 = 12, and (12 + 1) / 2 = 6.
  // It depends on the font selected in the canvas when this is called. The width below is kept at
  // 1 or more.
  const int averageChar = (letters.cx / 26 + 1) / 2;
  width = std::max(1, GetSystemMetrics(SM_CXMENUSIZE) - 2 * averageChar);
  height = GetSystemMetrics(SM_CYMENUSIZE);
}

void ksq_menus_internal::DrawChildCaptionButton(TCustomKsqMenuStyler* styler, HWND bar, TCanvas* canvas, const TRect& r,
                                                UINT command, TOwnerDrawState state) {
  if (styler->RootItem()->Color() != clNone && IsWindow(bar)) {
    HMENU menu = GetMenu(bar);
    // Looks for the button by its command from the end of the bar's menu. If it isn't there,
    // position ends below 0 and BarRowSpan returns r as it is.
    int position = GetMenuItemCount(menu) - 1;
    while (position >= 0 && GetMenuItemID(menu, position) != command) --position;
    FillBarGradient(styler, bar, canvas, BarRowSpan(bar, menu, position, r));
  }
  if (state.Contains(odSelected) || state.Contains(odHotLight))
    PaintBarItemBox(styler, canvas, r, state.Contains(odSelected), false);
  const auto button = std::find_if(std::begin(kCaptionButtons), std::end(kCaptionButtons),
                                   [command](const TCaptionButton& b) { return b.Command == command; });
  // A command outside the table still gets its background and hover box, but no glyph.
  if (button != std::end(kCaptionButtons))
    DrawCaptionGlyph(canvas, r, button->Glyph, false, CaptionButtonInk(styler, state));
}

void DrawMenuItemText(TMenuItem* item, TCanvas* canvas, const std::string& text, UINT format, TOwnerDrawState state,
                      TRect& rect) {
  IStyledMenu* menu = StyledMenuOfItem(item);
  if (!menu) return;
  TCustomKsqMenuStyler* styler = menu->GetActiveStyler();
  if (item->GetParentMenu() && item->GetParentMenu()->IsRightToLeft()) format |= DT_RIGHT | DT_RTLREADING;
  const bool measuring = format & DT_CALCRECT;
  // An empty caption or a lone "&" has no visible text to measure; the added blank gives the
  // rectangle the height of a line. The drawing call uses the text unchanged.
  const std::string shown = measuring && (text.empty() || text == "&") ? text + " " : text;
  // Keeps the text from filling its own background over the gradient or box already painted.
  canvas->Brush()->SetStyle(bsClear);
  TakeCaptionFont(styler, item, canvas, state);
  // Notes are tested before the smoothing choice because DrawNotes handles both ways of drawing.
  // It takes rect as const, so rect changes just in the plain DrawText call below.
  if (HasNotes(menu, shown)) return DrawNotes(styler, item, canvas, shown, format, state, rect);
  if (styler->AntiAlias() == aaNone) {
    // With DT_CALCRECT this writes the measured size back into rect. A smooth measuring call takes
    // neither branch and leaves rect as it came.
    canvas->DrawText(shown, rect, format);
  } else if (!measuring) {
    TSmoothText(canvas, styler->AntiAlias())
        .Draw(canvas, shown, LayoutOf(rect), SmoothAlign(item, format), StringAlignmentCenter);
  }
}
