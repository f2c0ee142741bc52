// How a toolbar button paints: the colours of its state (its own appearance, the styler's,
// or the active menu styler's root item for a menu button of a bar with a menu), the
// background of the main and drop-down parts, borders, the open-menu frame, the arrow, and
// the content: glyph, its shadow and the caption, across or along the bar. On a quick-access
// toolbar on glass the fills, outlines, arrow and images go through GDI+ so they keep their
// alpha, and no shadow is drawn.
#include <algorithm>

#include "ActnList.h"
#include "GDIPicture.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarLooks.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarQuickAccess.h"
#include "KsqToolBarStyler.h"

namespace {

using ksq_toolbar::gdHorizontal;

// DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, so each of these sets carries
// it. DrawContent picks one by the glyph's side and may add DT_END_ELLIPSIS later.
constexpr UINT kSingleCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;                      // 25
constexpr UINT kSingleLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT;                           // 24
constexpr UINT kSingleRight = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;                         // 26
constexpr UINT kSingleTop = DT_SINGLELINE | DT_CENTER | DT_TOP;                              // 21
constexpr UINT kSingleBottom = DT_SINGLELINE | DT_CENTER | DT_BOTTOM;                        // 29
// Has no DT_VCENTER: it serves captions at a fixed TextX and TextY, where the rectangle's top must
// be the top of the text.
constexpr UINT kEllipsisLeft = DT_SINGLELINE | DT_END_ELLIPSIS;                              // 8020
constexpr UINT kEllipsisCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS;  // 8025

bool IsHorizontal(TToolBarGradientDirection d) { return d == gdHorizontal; }

// A glyph or picture through GDI+ with its corner colour keyed out; false for a graphic GDI+
// is not handed (the platform draws that one).
bool DrawKeyedGdip(TCanvas* canvas, TPoint at, TGraphic* graphic) {
  TGDIPPicture picture;
  picture.Assign(graphic);
  // The caller takes false as the sign to draw the graphic with the canvas instead, so nothing may
  // have been painted before this return.
  if (picture.Empty()) return false;
  DrawGraphicGdip(nullptr, canvas, at, &picture, true);
  return true;
}

}  // namespace

// ---- Colours ----------------------------------------------------------------------------------
ksq_toolbar::TButtonAppearance* TKsqCustomToolBarButton::Styled() const {
  // Both conditions must hold for the styler's appearance to be used: the button follows its
  // parent's styler and the bar has one. Otherwise this is the button's own appearance, so callers
  // can read it without a test of their own.
  TCustomKsqToolBarStyler* styler = BarStyler();
  return ParentStyler() && styler ? styler->ButtonAppearance() : Appearance();
}

// The first matching state wins, in the order disabled, open menu, down, checked, hot, up. A field
// that a branch leaves alone keeps the initial value TButtonColors gives it, and the painters skip
// a fill or border that is clNone.
TKsqCustomToolBarButton::TButtonColors TKsqCustomToolBarButton::BaseColors() {
  using V = ksq_toolbar::TButtonAppearanceValues;
  const ksq_toolbar::TButtonAppearance* a = Appearance();
  const ksq_toolbar::TButtonAppearance* s = Styled();
  TButtonColors c;
  const bool pointerIn = PointerIsHot();
  // The button's own fill and border (none while transparent) on both parts, in its own
  // direction.
  auto ownFace = [&](TColor text, TBitmap* glyph) {
    if (!Transparent()) {
      c.From = a->Get<&V::Color>();
      c.To = a->Get<&V::ColorTo>();
      c.Border = a->Get<&V::BorderColor>();
    }
    c.DropFrom = c.From;
    c.DropTo = c.To;
    c.Text = text;
    c.Horizontal = IsHorizontal(a->Get<&V::GradientDirection>());
    c.Glyph = glyph;
  };
  if (drawState_ == TToolButtonState::Disabled || !Enabled()) {
    // The disabled text comes from the button's own appearance, while the up state at the end
    // passes the styler's text colour to the same lambda.
    ownFace(a->Get<&V::CaptionTextColor>(), GlyphDisabled());
  } else if (drawState_ == TToolButtonState::MenuOpen) {
    // Only the direction is chosen here. The outline of an open split button is painted later by
    // PaintOpenMenuFrame, not through Border.
    c.Horizontal = true;
  } else if ((drawState_ == TToolButtonState::Down || (drawState_ == TToolButtonState::Exclusive && pointerIn) ||
              mouseDown_) &&
             !(Style() == 1 && Down())) {
    c.From = s->Get<&V::ColorDown>();
    c.To = s->Get<&V::ColorDownTo>();
    // While the face is down, the drop-down part takes the hot colours, so the two parts of the
    // button stay distinct.
    c.DropFrom = s->Get<&V::ColorHot>();
    c.DropTo = s->Get<&V::ColorHotTo>();
    c.Border = s->Get<&V::BorderDownColor>();
    c.Text = s->Get<&V::CaptionTextColorDown>();
    c.Horizontal = IsHorizontal(s->Get<&V::GradientDirectionDown>());
    c.Glyph = GlyphDown();
  } else if (drawState_ == TToolButtonState::Exclusive || (Style() == 1 && Down())) {
    // A check button (style 1) that is down arrives here although Paint has set its state to Down:
    // the condition of the branch above excludes it. It therefore shows the checked colours even
    // under the pointer or while the mouse is pressed.
    c.From = c.DropFrom = s->Get<&V::ColorChecked>();
    c.To = c.DropTo = s->Get<&V::ColorCheckedTo>();
    c.Border = s->Get<&V::BorderCheckedColor>();
    c.Text = s->Get<&V::CaptionTextColorChecked>();
    c.Horizontal = IsHorizontal(s->Get<&V::GradientDirectionChecked>());
    c.Glyph = GlyphChecked();
  } else if (pointerIn) {
    c.From = c.DropFrom = s->Get<&V::ColorHot>();
    c.To = c.DropTo = s->Get<&V::ColorHotTo>();
    c.Border = s->Get<&V::BorderHotColor>();
    c.Text = s->Get<&V::CaptionTextColorHot>();
    c.Horizontal = IsHorizontal(s->Get<&V::GradientDirectionHot>());
    c.Glyph = GlyphHot();
  } else {
    // Up: the fill and border are the button's own even under a styler; only the text is styled.
    ownFace(s->Get<&V::CaptionTextColor>(), Glyph());
  }
  return c;
}

// The root item of the active menu styler colours a button of a bar that shows a menu; each
// colour falls back on its own when it does not. Unlike the base button, a Down check button
// and an open menu paint the down row, and the checked row is the button's own.
TKsqCustomToolBarButton::TButtonColors TKsqToolBarMenuButton::MenuColors() {
  using V = ksq_toolbar::TButtonAppearanceValues;
  const TToolButtonState state = DrawState();
  // BaseColors makes the same test on Enabled(), so a disabled menu button gets the plain disabled
  // look and no colours of the menu styler.
  if (state == TToolButtonState::Disabled || !Enabled()) return BaseColors();
  TCustomKsqToolBarStyler* styler = BarStyler();
  // The root item is used only if the button follows the styler, the bar has one and the bar shows
  // a menu. In every other case ri is null and each choice below takes its fallback.
  const ksq_menus::TRootItem* ri = ParentStyler() && styler && KsqToolBar() && KsqToolBar()->Menu()
                                       ? styler->ActiveMenuStyler()->RootItem()
                                       : nullptr;
  const ksq_toolbar::TButtonAppearance* a = Appearance();
  const ksq_toolbar::TButtonAppearance* s = Styled();
  TButtonColors c;
  const bool pointerIn = PointerIsHot();
  auto horizontal = [](ksq_menus::TGradientDirection d) { return d == ksq_menus::gdHorizontal; };
  if (state == TToolButtonState::Down || state == TToolButtonState::MenuOpen ||
      (state == TToolButtonState::Exclusive && pointerIn) || MouseIsDown()) {
    // Index 0 is the start of the root item's gradient and index 1 its end, matching From and To.
    c.From = ri ? ri->GetSelectedColor(0) : s->Get<&V::ColorDown>();
    c.To = ri ? ri->GetSelectedColor(1) : s->Get<&V::ColorDownTo>();
    c.DropFrom = ri ? ri->GetHoverColor(0) : s->Get<&V::ColorHot>();
    c.DropTo = ri ? ri->GetHoverColor(1) : s->Get<&V::ColorHotTo>();
    c.Border = ri ? ri->SelectedBorderColor() : s->Get<&V::BorderDownColor>();
    c.Text = ri ? ri->SelectedTextColor() : s->Get<&V::CaptionTextColorDown>();
    c.Horizontal = ri ? horizontal(ri->SelectedGradientDirection()) : IsHorizontal(s->Get<&V::GradientDirectionDown>());
    c.Glyph = GlyphDown();
  } else if (state == TToolButtonState::Exclusive) {
    // Read from a, not s: neither the styler nor the root item changes the checked look of a menu
    // button.
    c.From = c.DropFrom = a->Get<&V::ColorChecked>();
    c.To = c.DropTo = a->Get<&V::ColorCheckedTo>();
    c.Border = a->Get<&V::BorderCheckedColor>();
    c.Text = a->Get<&V::CaptionTextColorChecked>();
    c.Horizontal = IsHorizontal(a->Get<&V::GradientDirectionChecked>());
    c.Glyph = GlyphChecked();
  } else if (pointerIn) {
    c.From = c.DropFrom = ri ? ri->GetHoverColor(0) : s->Get<&V::ColorHot>();
    c.To = c.DropTo = ri ? ri->GetHoverColor(1) : s->Get<&V::ColorHotTo>();
    c.Border = ri ? ri->HoverBorderColor() : s->Get<&V::BorderHotColor>();
    c.Text = ri ? ri->HoverTextColor() : s->Get<&V::CaptionTextColorHot>();
    c.Horizontal = ri ? horizontal(ri->HoverGradientDirection()) : IsHorizontal(s->Get<&V::GradientDirectionHot>());
    c.Glyph = GlyphHot();
  } else if (Transparent()) {
    // From, To and Border are left alone, so a transparent button in the up state changes only its
    // text and glyph.
    c.Text = ri ? ri->Font()->Color() : a->Get<&V::CaptionTextColor>();
    c.Glyph = Glyph();
  } else {
    c.From = c.DropFrom = ri ? ri->GetColor(0) : a->Get<&V::Color>();
    c.To = c.DropTo = ri ? ri->GetColor(1) : a->Get<&V::ColorTo>();
    // The border stays the button's own even when the root item supplies the fill, the text and
    // the direction.
    c.Border = a->Get<&V::BorderColor>();
    c.Text = ri ? ri->Font()->Color() : a->Get<&V::CaptionTextColor>();
    c.Horizontal = ri ? horizontal(ri->GradientDirection()) : IsHorizontal(a->Get<&V::GradientDirection>());
    c.Glyph = Glyph();
  }
  return c;
}

// ---- Parts ------------------------------------------------------------------------------------
TRect TKsqCustomToolBarButton::DropDownRect() const {
  // The strip lies at the right end on a horizontal bar and at the bottom on a vertical one. It is
  // computed whether or not the button has a drop-down part, so callers test dropDownButton_
  // first. A 40 by 22 button with a 12 pixel strip gives (28, 0, 40, 22).
  const int w = Width(), h = Height();
  return Horizontal() ? TRect(w - dropDownWidth_, 0, w, h) : TRect(0, h - dropDownWidth_, w, h);
}

// What DropDownRect leaves over, or the whole button without a drop-down part. With the 40 by 22
// button and its 12 pixel strip this is (0, 0, 28, 22). It starts at 0, 0, so positions in the
// face are also positions in the button.
TRect TKsqCustomToolBarButton::FaceRect() const {
  TRect face(0, 0, Width(), Height());
  if (!dropDownButton_) return face;
  const TRect dd = DropDownRect();
  if (Horizontal()) face.right = dd.left;
  else face.bottom = dd.top;
  return face;
}

bool TKsqCustomToolBarButton::OnGlass() const { return quickAccessToolBar_ && quickAccessToolBar_->Glass(); }

// Both colours: gradients; one: solid (on glass a glow gradient of the colour with itself).
void TKsqCustomToolBarButton::PaintBackground(TCanvas* canvas, const TButtonColors& c, bool glass) {
  // A From of clNone leaves both parts unfilled, whatever DropFrom holds.
  if (c.From == clNone) return;
  // The main part's To decides for both parts: when it is clNone, the drop-down part is solid in
  // DropFrom and DropTo is not used.
  const bool gradient = c.To != clNone;
  auto fill = [&](TColor from, TColor to, const TRect& r) {
    if (glass) {
      FillVerticalGlowGradient(nullptr, canvas, from, gradient ? to : from, r);
    } else if (gradient) {
      DrawStepGradient(canvas, from, to, 40, r, c.Horizontal);
    } else {
      canvas->Brush()->SetStyle(bsSolid);
      // Rectangle draws its edge with the pen, so the pen must have the fill colour too, or the
      // last pen colour would show as a frame.
      canvas->Pen()->SetColor(from);
      canvas->Brush()->SetColor(from);
      canvas->Rectangle(r);
    }
  };
  if (dropDownButton_) fill(c.DropFrom, c.DropTo, DropDownRect());
  fill(c.From, c.To, FaceRect());
}

void TKsqCustomToolBarButton::PaintBorders(TCanvas* canvas, const TButtonColors& c, bool glass) {
  if (c.Border == clNone) return;
  const TRect face = FaceRect();
  if (glass) {
    // A split button is outlined whole; the face through its last pixel, or a non-split drop-down
    // button's to the right edge.
    if (dropDownButton_ && dropDownSplit_)
      DrawRectOutlineGdip(nullptr, canvas, c.Border, TRect(0, 0, Width() - 1, Height() - 1));
    // For a split button this second outline, around the face alone, draws the line between the
    // two parts. A 40 by 22 button with a 12 pixel strip on a horizontal bar gets (0, 0, 39, 21)
    // and then (0, 0, 27, 21).
    if (dropDownButton_ && !dropDownSplit_)
      DrawRectOutlineGdip(nullptr, canvas, c.Border, TRect(face.left, face.top, Width(), face.bottom));
    else DrawRectOutlineGdip(nullptr, canvas, c.Border, TRect(face.left, face.top, face.right - 1, face.bottom - 1));
    return;
  }
  // With a clear brush Rectangle draws only its edge. With a solid one it would cover the
  // background painted just before.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(c.Border);
  // A split button gets two boxes, this one and the face's below, so the edges where they meet
  // separate the parts.
  if (dropDownButton_ && dropDownSplit_) canvas->Rectangle(DropDownRect());
  if (dropDownButton_ && !dropDownSplit_) canvas->Rectangle(TRect(face.left, face.top, Width(), face.bottom));
  else canvas->Rectangle(face);
}

void TKsqCustomToolBarButton::PaintOpenMenuFrame(TCanvas* canvas) {
  if (!menuDropped_) return;
  canvas->Pen()->SetColor(kToolBarPaintColors.OpenMenuFrame);
  if (!dropDownSplit_) return;
  const TRect face = FaceRect(), dd = DropDownRect();
  const int top = Horizontal() ? dd.top : face.top;
  // Three sides only: up the left edge, along the top and down the right edge, with the bottom
  // left open. A 40 by 22 button gives (0, 22), (0, 0), (39, 0), (39, 22).
  canvas->Polyline({{face.left, dd.bottom}, {face.left, top}, {dd.right - 1, top}, {dd.right - 1, dd.bottom}});
}

// Black, pointing down on horizontal bars, right on daLeft and left on daRight (a menu
// button on a vertical bar always points left).
void TKsqCustomToolBarButton::PaintArrow(TCanvas* canvas, bool glass) {
  if (!dropDownButton_) return;
  const TRect dd = DropDownRect();
  const TColor black = kToolBarPaintColors.Arrow;
  canvas->Pen()->SetColor(black);
  // Centres an arrow five pixels wide and three high, then moves it one pixel down. In a part of
  // (28, 0, 40, 22) it starts at x = 28 + 7 / 2 = 31 and y = 19 / 2 + 1 = 10.
  const TPoint down(dd.left + (dd.Width() - 5) / 2, dd.top + (dd.Height() - 3) / 2 + 1);
  // On glass the arrow points down on vertical bars too, since this returns before the direction
  // is looked at.
  if (glass) {
    DrawDropDownArrowGdip(nullptr, canvas, black, down);
    return;
  }
  if (Horizontal()) {
    DrawDropDownArrow(canvas, down, black);
    return;
  }
  const bool pointsRight = position_ == daLeft && !IsMenuButton();
  // The side arrows are three wide and five high, drawn leftwards from x. In a part of (0, 28, 22,
  // 40) the arrow to the right takes columns 9 to 11, the one to the left 8 to 10, both in rows 31
  // to 35.
  const int x = dd.left + (dd.Width() - 3) / 2 + (pointsRight ? 2 : 1), y = dd.top + (dd.Height() - 5) / 2;
  if (pointsRight) {
    canvas->MoveTo(x - 2, y);
    // LineTo leaves out its end point, so going to y + 5 paints five pixels. The next column has
    // three and the tip one.
    canvas->LineTo(x - 2, y + 5);
    canvas->MoveTo(x - 1, y + 1);
    canvas->LineTo(x - 1, y + 4);
    canvas->SetPixel(x, y + 2, black);
    return;
  }
  canvas->MoveTo(x, y);
  canvas->LineTo(x, y + 5);
  canvas->MoveTo(x - 1, y + 1);
  canvas->LineTo(x - 1, y + 4);
  canvas->SetPixel(x - 2, y + 2, black);
}

// Each step paints over the ones before it, so the background has to come first and the content
// last. The colours are passed by value because the glyph may be replaced here.
void TKsqCustomToolBarButton::DrawInColors(TCanvas* canvas, TButtonColors c) {
  // A menu button paints its fill, border and arrow without GDI+ even on glass. DrawContent makes
  // its own test, without this exception.
  const bool glass = OnGlass() && !IsMenuButton();
  PaintBackground(canvas, c, glass);
  PaintBorders(canvas, c, glass);
  PaintOpenMenuFrame(canvas);
  PaintArrow(canvas, glass);
  // A state whose glyph is empty falls back on the normal glyph. A null glyph is left null.
  if (c.Glyph && c.Glyph->Empty() && !Glyph()->Empty()) c.Glyph = Glyph();
  DrawContent(canvas, FaceRect(), c.Glyph, c.Text);
}

void TKsqCustomToolBarButton::DrawButton(TCanvas* canvas) {
  // Buttons of style 2 and above paint nothing here.
  if (Style() < 2) DrawInColors(canvas, BaseColors());
}

void TKsqToolBarMenuButton::DrawButton(TCanvas* canvas) {
  if (Style() < 2) DrawInColors(canvas, MenuColors());
}

void TKsqCustomToolBarButton::Paint() {
  // The state is brought into line with Enabled() before anything is drawn, because the colours
  // and the caption both depend on drawState_.
  if (!Enabled()) {
    drawState_ = TToolButtonState::Disabled;
    tracking_ = false;
  } else if (drawState_ == TToolButtonState::Disabled) {
    // A button enabled again returns to the checked state only if it is down and belongs to a
    // group (index other than 0). Otherwise it starts as up.
    drawState_ = down_ && groupIndex_ != 0 ? TToolButtonState::Exclusive : TToolButtonState::Up;
  }
  // Comes last and so replaces even Disabled. The colour methods therefore test Enabled() as well
  // as the state.
  if (style_ == 1 && down_) drawState_ = TToolButtonState::Down;
  DrawButton(Canvas());
}

// ---- Content ----------------------------------------------------------------------------------
namespace {

// Where glyph and caption go in the face.
struct TContentPlace {
  // The glyph's top left corner in button coordinates. Horizontal bars place the caption by
  // Caption and Flags, vertical ones by Origin.
  int GX = 0, GY = 0;
  TRect Caption;
  TPoint Origin;  // a vertical caption's origin
  UINT Flags = kSingleCentred;
};

}  // namespace

void TKsqCustomToolBarButton::DrawContent(TCanvas* canvas, const TRect& face, TBitmap* glyph, TColor textColor) {
  TFont* font = ShowCaption() ? CaptionFontInForce() : Font();
  // The font must be on the canvas before the caption is measured, as DrawTextA measures with the
  // font selected there.
  canvas->Font()->Assign(font);
  const int w = face.Width(), h = face.Height(), hb = Height();
  int tw = 0, th = hb;
  if (ShowCaption()) {
    // DT_CALCRECT draws nothing. It resizes the rectangle to the text, and as it starts at 0, 0,
    // its right and bottom are the text's width and height.
    RECT r{0, 0, 1000, 100};
    DrawTextA(canvas->Handle(), Caption().c_str(), int(Caption().size()), &r, DT_CALCRECT | DT_SINGLELINE);
    tw = r.right;
    th = r.bottom;
  }
  // With no caption there is nothing to keep apart, so the spacing must not push the glyph off
  // centre.
  const int sp = tw >= 1 && th >= 1 ? Spacing() : 0;
  TContentPlace place;
  place.Caption = face;
  // The place for a caption without an image. Vertical text is turned clockwise, so its top faces
  // right and its origin is the right end of its thickness. In a 22 by 60 face, text 30 long and
  // 13 high starts at x = 23 - 9 / 2 = 19 and y = 15.
  place.Origin =
      Horizontal() ? TPoint(face.left, face.top) : TPoint(face.right + 1 - (w - th) / 2, face.top + (h - tw) / 2);

  // The image source: the list, else the state glyph, else the picture.
  const TListImage image = ListImage();
  TGraphic* pictureGraphic = nullptr;
  // The disabled picture is used only while the button is disabled and that picture holds
  // something. Otherwise the normal picture stands in for it.
  if (Enabled() || DisabledPicture()->Graphic() == nullptr || DisabledPicture()->Graphic()->Empty())
    pictureGraphic = Picture()->Graphic();
  else pictureGraphic = DisabledPicture()->Graphic();
  const bool useList = image.Images != nullptr;
  const bool useGlyph = !useList && glyph && !glyph->Empty();
  const bool usePicture = !useList && !useGlyph && pictureGraphic && !pictureGraphic->Empty();
  int iw = 0, ih = 0;
  if (useList) {
    iw = image.Images->Width();
    ih = image.Images->Height();
  } else if (useGlyph) {
    iw = glyph->Width();
    ih = glyph->Height();
  } else if (usePicture) {
    iw = pictureGraphic->Width();
    ih = pictureGraphic->Height();
  }
  if (useList || useGlyph || usePicture) {
    if (Horizontal()) {
      switch (GlyphPosition()) {
        case gpLeft:
          // Glyph, spacing and caption are centred as one block. With w = 80, a 16 pixel glyph, 4
          // of spacing and 30 of text, the glyph is at (80 - 50) / 2 = 15 and the caption starts
          // at 35.
          place.GX = (w - iw - sp - tw) / 2;
          place.GY = (hb - ih) / 2;
          place.Caption = TRect(place.GX + iw + sp, face.top, face.right, face.bottom);
          place.Flags = kSingleLeft;
          break;
        case gpTop:
          place.GX = (w - iw) / 2;
          place.GY = (hb - ih - sp - th) / 2;
          place.Caption = TRect(face.left, place.GY + ih + sp, face.right, face.bottom);
          place.Flags = kSingleTop;
          break;
        case gpRight:
          // The same block mirrored: with those numbers the caption runs from 15 to 45 and the
          // glyph starts at 64 - 15 = 49.
          place.GX = (w - iw) - (w - iw - sp - tw) / 2;
          place.GY = (hb - ih) / 2;
          place.Caption = TRect((w - iw - sp - tw) / 2, face.top, place.GX - sp, face.bottom);
          place.Flags = kSingleRight;
          break;
        case gpBottom:
          place.GX = (w - iw) / 2;
          place.GY = (hb - ih) - (hb - ih - sp - th) / 2;
          place.Caption = TRect(face.left, place.GY - sp - th, face.right, place.GY);
          place.Flags = kSingleCentred;
          break;
      }
    } else {
      // The sides are turned a quarter clockwise with the text: gpLeft puts the glyph at the top,
      // gpTop to the right, gpRight at the bottom and gpBottom to the left. The text's width tw
      // now counts along the height and its height th across the width.
      switch (GlyphPosition()) {
        case gpLeft:
          place.GX = (w - iw) / 2;
          place.GY = (h - ih - sp - tw) / 2;
          place.Origin = TPoint(face.right - (w - th) / 2, place.GY + ih + sp);
          place.Flags = kSingleTop;
          break;
        case gpTop:
          place.GX = (w - iw) - (w - iw - sp - th) / 2;
          place.GY = (h - ih) / 2;
          place.Origin = TPoint(face.right - (face.Width() - th) / 2, face.top + (h - tw) / 2);
          place.Flags = kSingleCentred;
          break;
        case gpRight:
          place.GX = (w - iw) / 2;
          place.GY = (h - ih) - (h - ih - sp - tw) / 2;
          place.Origin = TPoint(face.right - (w - th) / 2, face.top + (h - ih - sp - tw) / 2);
          place.Flags = kSingleBottom;
          break;
        case gpBottom: {
          place.GX = (w - iw - sp - th) / 2;
          place.GY = (h - ih) / 2;
          const int l2 = place.GX + sp + iw;
          place.Origin = TPoint(face.right - (face.right - l2 - th) / 2, face.top + (h - tw) / 2);
          place.Flags = kSingleCentred;
          break;
        }
      }
    }
  }
  // Too little room: the glyph stays a pixel inside and the caption ends in an ellipsis.
  if (!AutoSize()) {
    if (Horizontal() && place.GX < 0) {
      // Glyph and caption move by the same amount, which keeps the spacing. With w = 40, a 16
      // pixel glyph, 4 of spacing and 30 of text, GX is -5 and the caption starts at 15. Both move
      // by 6, to 1 and 21.
      place.Caption.left += -place.GX + 1;
      place.GX = 1;
      place.Flags |= DT_END_ELLIPSIS;
    } else if (!Horizontal() && place.GY < 0) {
      place.Origin.y += -place.GY + 1;
      place.GY = 1;
      place.Flags |= DT_END_ELLIPSIS;
    }
  }
  // Fixed positions replace the computed ones, so this has to follow the layout and the correction
  // for too little room.
  if (DrawPosition()->Enabled()) {
    place.GX = DrawPosition()->ImageX();
    place.GY = DrawPosition()->ImageY();
  }
  // The grey silhouette of a hot button, two pixels right and down; none on glass.
  const bool glass = OnGlass();
  const bool hotUp =
      (MouseInside() || PointerIsHot()) && Shaded() && Enabled() && drawState_ == TToolButtonState::Up && !mouseDown_;
  if (hotUp && !glass && (useList || useGlyph)) {
    // The silhouette is kept between paints. The flag equals useList exactly when the one kept
    // came from the other source (glyph against list), and then it must be made anew.
    if (shadowFromGlyph_ == useList) CreateShadedGlyph();
    if (!ShadowGlyph()->Empty()) {
      ShadowGlyph()->SetTransparentMode(tmFixed);
      // The bottom left pixel gives the colour to leave out, so it must be background. The test
      // for an empty silhouette keeps the row from becoming -1.
      ShadowGlyph()->SetTransparentColor(ShadowGlyph()->Canvas()->Pixel(0, ShadowGlyph()->Height() - 1));
      ShadowGlyph()->SetTransparent(true);
      canvas->Draw(place.GX + 2, place.GY + 2, ShadowGlyph());
    }
  }
  const TPoint at(place.GX, place.GY);
  if (useList && glass) {
    // The last argument asks for the normal look. Images from a list of disabled images get it
    // even on a disabled button, so they are not greyed a second time.
    DrawImageListImageGdip(nullptr, canvas, at, image.Images, image.Index, Enabled() || image.DisabledList);
  } else if (useList) {
    image.Images->Draw(canvas, place.GX, place.GY, image.Index, Enabled() || image.DisabledList);
  } else if (useGlyph || usePicture) {
    TGraphic* graphic = useGlyph ? glyph : pictureGraphic;
    if (useGlyph) glyph->SetTransparentMode(tmAuto);
    graphic->SetTransparent(true);
    // Off glass, or when GDI+ was given nothing to draw, the canvas draws the graphic with the
    // transparency set just above.
    if (!glass || !DrawKeyedGdip(canvas, at, graphic)) canvas->Draw(place.GX, place.GY, graphic);
  }
  if (Caption().empty() || !ShowCaption()) return;
  canvas->Font()->Assign(font);
  if (!Horizontal()) {
    LOGFONTA description{};
    GetObjectA(canvas->Font()->Handle(), sizeof description, &description);
    // The unit is a tenth of a degree and positive angles run counterclockwise, so -900 makes the
    // text read from top to bottom.
    description.lfEscapement = -900;
    description.lfOrientation = 30;
    canvas->Font()->SetHandle(CreateFontIndirectA(&description));
  }
  canvas->Font()->SetColor(textColor);
  // The clear brush keeps the text from painting a box behind its letters.
  canvas->Brush()->SetStyle(bsClear);
  if (!AutoSize()) {
    // Catches captions that start outside while the glyph does not, as with gpRight. With w = 40
    // and the block of 50, the glyph is at 29 but the caption would start at -5. It is moved to 1
    // and cut with an ellipsis before the glyph.
    if (Horizontal() && place.Caption.left < 0) {
      place.Caption.left = 1;
      place.Flags = kEllipsisCentred;
    } else if (!Horizontal() && place.Origin.y < 0) {
      place.Origin.y = 1;
      place.Flags |= DT_END_ELLIPSIS;
    }
  }
  // The fixed text position applies on horizontal bars only; on a vertical bar just the image is
  // placed by it. The rectangle reaches the button's far edges, not the face's.
  if (DrawPosition()->Enabled() && Horizontal()) {
    place.Flags = kEllipsisLeft;
    place.Caption = TRect(DrawPosition()->TextX(), DrawPosition()->TextY(), Width(), Height());
  }
  const bool disabled = drawState_ == TToolButtonState::Disabled;
  if (Horizontal()) {
    std::string text = Caption();
    // Disabled text looks engraved: a light copy one pixel right and down, then the text in the
    // shadow colour over it. The colour passed in as textColor is not used for it.
    if (disabled) {
      TRect shifted = place.Caption;
      OffsetRect(&shifted, 1, 1);
      canvas->Font()->SetColor(clBtnHighlight);
      DrawTextA(canvas->Handle(), text.c_str(), int(text.size()), &shifted, place.Flags);
      canvas->Font()->SetColor(clBtnShadow);
    }
    TRect r = place.Caption;
    DrawTextA(canvas->Handle(), text.c_str(), int(text.size()), &r, place.Flags);
    return;
  }
  // The same engraved pair, but here the light copy stays at the origin and the dark one moves a
  // pixel up and left.
  if (disabled) {
    canvas->Font()->SetColor(clBtnHighlight);
    DrawVerticalHotkeyText(canvas, Caption(), place.Origin);
    canvas->Font()->SetColor(clBtnShadow);
    DrawVerticalHotkeyText(canvas, Caption(), TPoint(place.Origin.x - 1, place.Origin.y - 1));
    return;
  }
  DrawVerticalHotkeyText(canvas, Caption(), place.Origin);
}
