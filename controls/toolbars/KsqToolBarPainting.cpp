// The toolbar's face, in order: the caption strip, the background (gradient, split face on a
// ribbon group, the styler's bitmap), the bevel, the grip, the right-hand handle (or the
// caption's option button), the rounded corners and the border. A group on the active page of
// a tab group takes that group's colours; a ribbon group's glow mixes them with the hot ones.
#include <algorithm>

#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLooks.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarPopups.h"
#include "KsqToolBarStyler.h"

namespace {

using V = TToolBarStylerValues;
using G = TGradientBackgroundValues;
using M = TMirrorGradientValues;
using C = TCaptionAppearanceValues;

constexpr int kCaptionSteps = 80, kHandleSteps = 16, kFrameCorner = 6, kSplitRadius = 3, kSplitTop = 22;

// A rectangle filled from one colour to the other: nothing for two clNone, solid for one.
void FillPair(TCanvas* canvas, const TRect& r, TColor from, TColor to, int steps, bool horizontal) {
  if (from == clNone && to == clNone) return;
  if (from == clNone || to == clNone) {
    const TColor solid = from == clNone ? to : from;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(solid);
    canvas->Brush()->SetColor(solid);
    canvas->Rectangle(r);
    return;
  }
  DrawStepGradient(canvas, from, to, steps, r, horizontal);
}

void Outline(TCanvas* canvas, const TRect& r, TColor color) {
  if (color == clNone) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(color);
  canvas->Rectangle(r);
}

// A colour of a glowing group: the hot one mixed over the normal one by the level; none in
// both states stays none.
TColor Glowing(TColor hot, TColor normal, int level) {
  return hot == clNone && normal == clNone ? clNone : BlendColor(hot, normal, level);
}
TColor HotOr(TColor hot, TColor normal) { return hot == clNone ? normal : hot; }

// The caption strip's colours of the moment, and where each comes from (normal and hot).
struct TStripColours {
  TColor From, To, Border, Text;
};
struct TStripSource {
  TColor C::*Normal;
  TColor C::*Hot;
  TColor TStripColours::*Into;
};
constexpr TStripSource kStripSources[] = {
    {&C::CaptionColor, &C::CaptionColorHot, &TStripColours::From},
    {&C::CaptionColorTo, &C::CaptionColorHotTo, &TStripColours::To},
    {&C::CaptionBorderColor, &C::CaptionBorderColorHot, &TStripColours::Border},
    {&C::CaptionTextColor, &C::CaptionTextColorHot, &TStripColours::Text},
};

}  // namespace

// The face of a bar in one state: the upper pair (the whole face off a ribbon group), the
// lower (mirror) pair, the border and the gradient's steps.
struct TToolBarFace {
  TColor From, To, MirrorFrom, MirrorTo, Border;
  int Steps;
};

namespace {

// A styler background: on a ribbon group the upper pair is its mirror's first pair.
TToolBarFace FaceOf(const TVistaGradientBackground* g, TColor border, bool ribbon) {
  const TMirrorGradient* m = g->Mirror();
  return {ribbon ? m->Get<&M::Color>() : g->Get<&G::Color>(),
          ribbon ? m->Get<&M::ColorTo>() : g->Get<&G::ColorTo>(),
          m->Get<&M::ColorMirror>(),
          m->Get<&M::ColorMirrorTo>(),
          border,
          g->Get<&G::Steps>()};
}

// A tab group's toolbar colours: one pair, no mirror.
TToolBarFace FaceOf(const TGradientBackground* g, TColor border) {
  return {g->Get<&G::Color>(), g->Get<&G::ColorTo>(), clNone, clNone, border, g->Get<&G::Steps>()};
}

TToolBarFace GlowingFace(const TToolBarFace& normal, const TToolBarFace& hot, int level) {
  return {Glowing(hot.From, normal.From, level),
          Glowing(hot.To, normal.To, level),
          Glowing(hot.MirrorFrom, normal.MirrorFrom, level),
          Glowing(hot.MirrorTo, normal.MirrorTo, level),
          Glowing(hot.Border, normal.Border, level),
          hot.Steps};
}

// Hot colours where there are some; the border always the hot one.
TToolBarFace HotFace(const TToolBarFace& normal, const TToolBarFace& hot) {
  return {HotOr(hot.From, normal.From),
          HotOr(hot.To, normal.To),
          HotOr(hot.MirrorFrom, normal.MirrorFrom),
          HotOr(hot.MirrorTo, normal.MirrorTo),
          hot.Border,
          hot.Steps};
}

}  // namespace

void TKsqCustomToolBar::Paint() {
  if (!currentStyler_ || Width() <= 0 || Height() <= 0) return;
  const TRect area = GetControlArea();
  const TGroupAppearance* group = TabGroupAppearance();
  if (state_ == 1) PaintFloatingCaption(GetCaptionRect());
  else if (showCaption_)
    PaintCaptionStrip(GetCaptionRect(), group ? group->CaptionAppearance() : currentStyler_->CaptionAppearance());
  const TToolBarFace face = FaceInForce(group);
  PaintBackground(area, face, InRibbonGroup() && !group);
  PaintBevel();
  PaintGrip();
  PaintRightHandle();
  PaintCorners(area);
  PaintBorder(area, face.Border);
  PaintMDIButtons();
}

TToolBarFace TKsqCustomToolBar::FaceInForce(const TGroupAppearance* group) const {
  using A = TToolBarAppearanceValues;
  const TToolBarAppearance* a = group ? group->ToolBarAppearance() : nullptr;
  const bool ribbon = InRibbonGroup();
  const TToolBarFace normal = a ? FaceOf(a->Color(), a->Get<&A::BorderColor>())
                                : FaceOf(currentStyler_->Color(), currentStyler_->Get<&V::BorderColor>(), ribbon);
  const TToolBarFace hot = a ? FaceOf(a->ColorHot(), a->Get<&A::BorderColorHot>())
                             : FaceOf(currentStyler_->ColorHot(), currentStyler_->Get<&V::BorderColorHot>(), ribbon);
  if (GroupGlowRunning() && hot.From != clNone) return GlowingFace(normal, hot, groupGlowLevel_);
  return groupHot_ ? HotFace(normal, hot) : normal;
}

// ---- Floating caption -------------------------------------------------------------------------
void TKsqCustomToolBar::PaintFloatingCaption(const TRect& caption) {
  TCanvas* canvas = Canvas();
  const TCaptionAppearance* look = currentStyler_->CaptionAppearance();
  FillPair(canvas, caption, look->Get<&C::CaptionColor>(), look->Get<&C::CaptionColorTo>(), kCaptionSteps, false);
  Outline(canvas, caption, look->Get<&C::CaptionBorderColor>());
  if (!caption_.empty()) {
    canvas->Font()->Assign(parentStyler_ ? currentStyler_->CaptionFont() : captionFont_.get());
    canvas->Font()->SetColor(look->Get<&C::CaptionTextColor>());
    canvas->Brush()->SetStyle(bsClear);
    TRect r(caption.left + 3, caption.top, caption.right, caption.bottom);
    if (showOptionButton_) r.right = GetOptionButtonRect().left;
    else if (showCloseButton_) r.right = GetCloseButtonRect().left;
    // A bar narrowed by an edge drag cuts its caption: the ellipsis says there is more.
    DrawTextA(canvas->Handle(), caption_.c_str(), int(caption_.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  PaintOptionButton();
  PaintCloseButton();
}

// A caption button's frame and fill: pressed and hot in the active menu styler's root-item
// colours with a black frame, otherwise in the caption colour.
namespace {
TColor FrameCaptionButton(TCanvas* canvas, const TRect& r, TCustomKsqToolBarStyler* styler, bool down, bool hot) {
  const ksq_menus::TRootItem* root = styler->ActiveMenuStyler()->RootItem();
  const TColor caption = styler->CaptionAppearance()->Get<&C::CaptionColor>();
  const TColor black = kToolBarPaintColors.Arrow, white = kToolBarPaintColors.Light;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Pen()->SetColor(down || hot ? black : caption);
  canvas->Brush()->SetColor(down ? root->GetColor(0) : hot ? root->GetHoverColor(0) : caption);
  canvas->Rectangle(r);
  return hot && !down ? black : white;
}
}  // namespace

void TKsqCustomToolBar::PaintCloseButton() {
  if (state_ != 1 || !showCloseButton_) return;
  TCanvas* canvas = Canvas();
  const TRect r = GetCloseButtonRect();
  canvas->Pen()->SetColor(FrameCaptionButton(canvas, r, currentStyler_, closeButtonDown_, closeButtonHot_));
  const int x = r.left + 4, y = r.top + 4;
  Line(canvas, x, y + 7, x + 8, y);
  Line(canvas, x + 1, y + 7, x + 7, y);
  Line(canvas, x, y + 1, x + 8, y + 8);
  Line(canvas, x + 1, y + 1, x + 7, y + 8);
}

void TKsqCustomToolBar::PaintOptionButton() {
  if (state_ != 1 || !showOptionButton_) return;
  TCanvas* canvas = Canvas();
  const TRect r = GetOptionButtonRect();
  canvas->Pen()->SetColor(FrameCaptionButton(canvas, r, currentStyler_, optionButtonDown_, optionButtonHot_));
  for (int i = 0; i < 4; ++i) Line(canvas, r.left + i + 5, r.bottom + i - 10, r.left - i + 12, r.bottom + i - 10);
}

// ---- Caption strip ----------------------------------------------------------------------------
// While the group glow runs (with a hot colour) the colours are mixed by its level; once the
// group is hot, its hot colours stand where there are some.
void TKsqCustomToolBar::PaintCaptionStrip(const TRect& caption, const TCaptionAppearance* look) {
  TCanvas* canvas = Canvas();
  const C& values = look->Values();
  const bool glowing = GroupGlowRunning() && values.CaptionColorHot != clNone;
  TStripColours c;
  for (const TStripSource& source : kStripSources) {
    const TColor normal = values.*source.Normal, hot = values.*source.Hot;
    c.*source.Into = glowing ? Glowing(hot, normal, groupGlowLevel_) : groupHot_ ? HotOr(hot, normal) : normal;
  }
  FillPair(canvas, caption, c.From, c.To, kCaptionSteps, false);
  Outline(canvas, caption, c.Border);
  if (caption_.empty()) return;
  TRect r = caption;
  const int shift = GripCounts() ? dragGripWidth_ + 3 : 3;
  const int farEnd = ShowsHandleWithIndicator() ? rightHandleWidth_ + 2 : 0;
  canvas->Font()->Assign(currentStyler_->CaptionFont());
  canvas->Font()->SetColor(c.Text);
  canvas->Brush()->SetStyle(bsClear);
  if (Horizontal()) {
    r.left += shift;
    r.right -= farEnd;
    const TRect button = GetCaptionOptionButtonRect();
    if (button.left >= 0) r.right = button.left;
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (captionAlignment_ == taRightJustify) flags |= DT_RIGHT;
    else if (captionAlignment_ == taCenter) flags |= DT_CENTER;
    DrawTextA(canvas->Handle(), caption_.c_str(), int(caption_.size()), &r, flags);
    return;
  }
  r.top += shift;
  r.bottom -= farEnd;
  // daRight reads top to bottom, daLeft bottom to top.
  const bool right = dockAlign_ == daRight;
  LOGFONTA description{};
  GetObjectA(canvas->Font()->Handle(), sizeof description, &description);
  description.lfEscapement = right ? -900 : -2700;
  description.lfOrientation = 30;
  canvas->Font()->SetHandle(CreateFontIndirectA(&description));
  canvas->Font()->SetColor(c.Text);
  const int textWidth = canvas->TextWidth(caption_), height = r.Height();
  TPoint origin;
  if (right) {
    origin.x = r.right;
    origin.y = captionAlignment_ == taLeftJustify    ? r.top
               : captionAlignment_ == taRightJustify ? r.bottom - textWidth - 5
                                                     : r.top + (height - textWidth) / 2;
  } else {
    origin.x = r.left;
    origin.y = captionAlignment_ == taLeftJustify    ? r.bottom - 2
               : captionAlignment_ == taRightJustify ? r.top + textWidth + 2
                                                     : r.bottom - (height - textWidth) / 2;
  }
  DrawVerticalHotkeyText(canvas, caption_, origin);
}

// ---- Background -------------------------------------------------------------------------------
// A ribbon group outside a tab group shows a split face; elsewhere the face is one gradient.
void TKsqCustomToolBar::PaintBackground(const TRect& controlArea, const TToolBarFace& face, bool split) {
  TCanvas* canvas = Canvas();
  TRect r = controlArea;
  ++r.right;
  ++r.bottom;
  bool horizontal = currentStyler_->Color()->Get<&G::Direction>() == ksq_toolbar::gdHorizontal;
  if (!Horizontal() && !parentStyler_) horizontal = !horizontal;
  if (!currentStyler_->Get<&V::TransparentToolBars>()) {
    if (face.To == clNone) {
      FillPair(canvas, r, face.From, clNone, 1, horizontal);
    } else if (state_ == 1 && floatingRows_ > 1) {
      // Each row its own band.
      for (int i = 0; i < floatingRows_; ++i) {
        const int top = r.top + i * rowHeight_;
        DrawStepGradient(canvas, face.From, face.To, face.Steps, TRect(r.left, top, r.right, top + rowHeight_),
                         horizontal);
      }
    } else if (split) {
      DrawSplitGradient(canvas, r, captionAtEnd_ ? std::max(0, kSplitTop - Top()) : 0, face.From, face.To,
                        face.MirrorFrom, face.MirrorTo, clNone, kSplitRadius);
    } else {
      DrawStepGradient(canvas, face.From, face.To, face.Steps, r, horizontal);
    }
  }
  TBitmap* picture = currentStyler_->BackGround();
  if (picture->Empty()) return;
  switch (currentStyler_->Get<&V::BackGroundDisplay>()) {
    case bdTile:
      for (int y = 0; y < Height() - 1; y += picture->Height())
        for (int x = 0; x < Width() - 1; x += picture->Width()) canvas->Draw(x, y, picture);
      break;
    case bdCenter: canvas->Draw((Width() - picture->Width()) / 2, (Height() - picture->Height()) / 2, picture); break;
    case bdStretch: canvas->StretchDraw(TRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2), picture); break;
  }
}

// Lowered (kind 1): shadow on the top and left, light on the right and bottom, one pixel in;
// raised (kinds 2 and 3) the other way round at the edge.
void TKsqCustomToolBar::PaintBevel() {
  if (!currentStyler_->Get<&V::ShowToolBarBevel>() || state_ == 1) return;
  const int kind = int(currentStyler_->Get<&V::ToolBarBevel>());
  if (kind == 0) return;
  TCanvas* canvas = Canvas();
  const int i = kind == 1 ? 1 : 0, w = Width(), h = Height();
  const TColor first = kind == 1 ? clBtnShadow : kToolBarPaintColors.Light;
  const TColor second = kind == 1 ? kToolBarPaintColors.Light : clBtnShadow;
  canvas->Pen()->SetColor(first);
  canvas->Polyline({{i, h}, {i, i}, {w, i}});
  canvas->Pen()->SetColor(second);
  canvas->Polyline({{w - 1, i}, {w - 1, h - 1}, {i, h - 1}});
}

// ---- Grip -------------------------------------------------------------------------------------
void TKsqCustomToolBar::PaintGrip() {
  if (!GripCounts()) return;
  TCanvas* canvas = Canvas();
  const bool horizontal = Horizontal();
  const TRect g = horizontal ? TRect(1, 1, dragGripWidth_, Height()) : TRect(1, 1, Width(), dragGripWidth_);
  if (!currentStyler_->DragGripImage()->Empty()) {
    canvas->StretchDraw(g, currentStyler_->DragGripImage());
    return;
  }
  const int extent = horizontal ? g.bottom : g.right;
  switch (currentStyler_->Get<&V::DragGripStyle>()) {
    case dsDots: {
      canvas->Brush()->SetStyle(bsSolid);
      for (int i = 0; i < std::max(0, (extent - 8) / 4); ++i) {
        const int x = horizontal ? g.left + 3 : g.left + 4 + 4 * i, y = horizontal ? g.top + 4 + 4 * i : g.top + 3;
        canvas->Brush()->SetColor(kToolBarPaintColors.Light);
        canvas->FillRect(TRect(x + 1, y + 1, x + 3, y + 3));
        canvas->Brush()->SetColor(clBtnShadow);
        canvas->FillRect(TRect(x, y, x + 2, y + 2));
      }
      break;
    }
    case dsSingleLine:
      if (horizontal)
        Draw3DGripLine(canvas, TPoint(g.left + 4, g.bottom - 4), TPoint(g.left + 4, g.top + 3), true, true);
      else Draw3DGripLine(canvas, TPoint(g.left + 3, g.top + 4), TPoint(g.right - 5, g.top + 4), true, false);
      break;
    case dsDoubleLine:
      for (int at : {2, 5}) {
        if (horizontal)
          Draw3DGripLine(canvas, TPoint(g.left + at, g.bottom - 4), TPoint(g.left + at, g.top + 3), true, true);
        else Draw3DGripLine(canvas, TPoint(g.left + 3, g.top + at), TPoint(g.right - 5, g.top + at), true, false);
      }
      break;
    case dsFlatDots:
      canvas->Pen()->SetColor(kToolBarPaintColors.FlatGripDots);
      for (int i = 0; i < std::max(0, (extent - 8) / 2); ++i) {
        if (horizontal) Line(canvas, g.left + 2, g.top + 2 * i + 4, g.left + 5, g.top + 2 * i + 4);
        else Line(canvas, g.left + 2 * i + 4, g.top + 2, g.left + 2 * i + 4, g.top + 5);
      }
      break;
    case dsNone: break;
  }
}

// ---- Right-hand handle ------------------------------------------------------------------------
bool TKsqCustomToolBar::ShowsHandleWithIndicator() const {
  return showRightHandle_ && showOptionIndicator_ && state_ != 1;
}

namespace {

// The flat chevron: two ">" marks of 3-pixel arms meeting at their tip, 4 pixels apart;
// turned to point down on vertical bars.
void DrawFlatChevron(TCanvas* c, const TRect& h, bool horizontal) {
  static constexpr TPoint kMark[] = {{0, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}};  // along, across
  for (int start : {5, 9})
    for (const TPoint p : kMark) {
      if (horizontal) c->SetPixel(h.left + start + p.x, h.top + 4 + p.y, kToolBarPaintColors.Arrow);
      else c->SetPixel(h.left + 4 + p.y, h.top + start + p.x, kToolBarPaintColors.Arrow);
    }
}

// The two chevrons (shown while controls are hidden) and the option glyph, relative to the
// handle h: black lines, the raised forms with white ones a pixel right and down; the flat
// chevron is its own.
void DrawHandleGlyphs(TCanvas* c, const TRect& h, bool horizontal, bool raised, bool chevron, bool option) {
  const TColor black = kToolBarPaintColors.Arrow, white = kToolBarPaintColors.Light;
  if (chevron && !raised) DrawFlatChevron(c, h, horizontal);
  auto pass = [&](TColor color, int d) {
    c->Pen()->SetColor(color);
    if (chevron && raised) {
      // The light stroke starts a pixel further across than the dark one, clear of its arm.
      const int from = 5 + 2 * d;
      for (int x : {h.right - 10, h.right - 6}) {
        if (horizontal) {
          Line(c, x + d, h.top + from, x + d, h.top + 8 + d);
          Line(c, x + d, h.top + 6 + d, x + 2 + d, h.top + 6 + d);
        } else {
          const int y = h.top + (x - h.right + 16);
          Line(c, h.left + from, y + d, h.left + 8 + d, y + d);
          Line(c, h.left + 6 + d, y + d, h.left + 6 + d, y + 2 + d);
        }
      }
    }
    if (option) {
      // The bar, the triangle's two lines and its point, counted back from the far edge
      // across the bar; the flat glyph's lie closer together.
      const int bar = raised ? 11 : 9, top = raised ? 8 : 7, middle = raised ? 7 : 6, point = raised ? 6 : 5;
      if (horizontal) {
        Line(c, h.right - 9 + d, h.bottom - bar + d, h.right - 4 + d, h.bottom - bar + d);
        Line(c, h.right - 9 + d, h.bottom - top + d, h.right - 4 + d, h.bottom - top + d);
        Line(c, h.right - 8 + d, h.bottom - middle + d, h.right - 5 + d, h.bottom - middle + d);
        c->SetPixel(h.right - 7 + d, h.bottom - point + d, color);
      } else {
        Line(c, h.right - bar + d, h.bottom - 9 + d, h.right - bar + d, h.bottom - 4 + d);
        Line(c, h.right - top + d, h.bottom - 9 + d, h.right - top + d, h.bottom - 4 + d);
        Line(c, h.right - middle + d, h.bottom - 8 + d, h.right - middle + d, h.bottom - 5 + d);
        c->SetPixel(h.right - point + d, h.bottom - 7 + d, color);
      }
    }
  };
  pass(black, 0);
  if (raised) pass(white, 1);
}

}  // namespace

void TKsqCustomToolBar::PaintRightHandle() {
  if (!ShowsHandleWithIndicator()) {
    PaintCaptionOptionButton();
    return;
  }
  TCanvas* canvas = Canvas();
  const bool horizontal = Horizontal(), rounded = currentStyler_->Get<&V::RoundedFrame>();
  TRect h = horizontal ? TRect(Width() - rightHandleWidth_, 0, Width() + 1, Height() + 1)
                       : TRect(0, Height() - rightHandleWidth_, Width(), Height());
  if (!rounded)
    h = horizontal ? TRect(h.left - 1, h.top + 1, h.right - 2, h.bottom - 2)
                   : TRect(h.left + 1, h.top, h.right - 1, h.bottom - 1);
  const ksq_toolbar::TButtonAppearance* buttons = currentStyler_->ButtonAppearance();
  using B = ksq_toolbar::TButtonAppearanceValues;
  TColor from = currentStyler_->Get<&V::RightHandleColor>(), to = currentStyler_->Get<&V::RightHandleColorTo>();
  TColor border = buttons->Get<&B::BorderColor>();
  // Pressed also while its option pop-up shows.
  if (rightHandleDown_ || (optionWindow_ && optionWindow_->Visible())) {
    from = currentStyler_->Get<&V::RightHandleColorDown>();
    to = currentStyler_->Get<&V::RightHandleColorDownTo>();
    border = buttons->Get<&B::BorderDownColor>();
  } else if (rightHandleHot_) {
    from = currentStyler_->Get<&V::RightHandleColorHot>();
    to = currentStyler_->Get<&V::RightHandleColorHotTo>();
    border = buttons->Get<&B::BorderHotColor>();
  }
  if (!currentStyler_->RightHandleImage()->Empty()) {
    canvas->StretchDraw(h, currentStyler_->RightHandleImage());
    return;
  }
  const TRect face =
      horizontal ? TRect(h.left + 3, h.top, h.right, h.bottom) : TRect(h.left, h.top + 3, h.right, h.bottom);
  if (from == clNone || to == clNone) FillPair(canvas, face, from == clNone ? to : from, clNone, 1, horizontal);
  else DrawStepGradient(canvas, from, to, kHandleSteps, face, horizontal);
  const bool chevron = GrowableLength() > 0 && hiddenControls_->Count() > 0;
  if (!rounded) {
    if (border != clNone)
      Outline(canvas, horizontal ? TRect(h.left + 3, h.top, h.right - 1, h.bottom - 1) : face, border);
    DrawHandleGlyphs(canvas, h, horizontal, false, chevron, showOptionButton_);
    return;
  }
  if (to == clNone) to = from;
  PaintFarCorners();
  // The inner corners where the handle meets the bar, three pixels each.
  if (horizontal) {
    for (TPoint p :
         {TPoint(h.left + 1, h.bottom - 2), TPoint(h.left + 2, h.bottom - 2), TPoint(h.left + 2, h.bottom - 3)})
      canvas->SetPixel(p.x, p.y, to);
    for (TPoint p : {TPoint(h.left + 1, h.top), TPoint(h.left + 2, h.top), TPoint(h.left + 2, h.top + 1)})
      canvas->SetPixel(p.x, p.y, from);
  } else {
    for (TPoint p : {TPoint(h.left, h.top + 2), TPoint(h.left + 1, h.top + 2), TPoint(h.left, h.top + 1)})
      canvas->SetPixel(p.x, p.y, from);
    for (TPoint p : {TPoint(h.right - 1, h.top + 2), TPoint(h.right - 2, h.top + 2), TPoint(h.right - 1, h.top + 1)})
      canvas->SetPixel(p.x, p.y, to);
  }
  DrawHandleGlyphs(canvas, h, horizontal, true, chevron, showOptionButton_);
}

namespace {
// The look between two looks by the level (100: all of the first); gradients the first's.
TKsqGlowStateLook MixedLook(const TKsqGlowStateLook& first, const TKsqGlowStateLook& second, int level) {
  TKsqGlowStateLook mixed = first;
  for (TColor TKsqGlowStateLook::*colour :
       {&TKsqGlowStateLook::Color, &TKsqGlowStateLook::ColorTo, &TKsqGlowStateLook::ColorMirror,
        &TKsqGlowStateLook::ColorMirrorTo, &TKsqGlowStateLook::BorderColor})
    mixed.*colour = BlendColor(first.*colour, second.*colour, level);
  return mixed;
}
}  // namespace

// Pressed, and hot while the release fades: from the pressed colours to the hot ones. Hot
// (also fading out after the pointer left): from the hot colours to the caption strip's,
// framed in the normal border.
bool TKsqCustomToolBar::CaptionButtonLook(TKsqGlowStateLook& look) const {
  const TGlowButtonAppearance* a = currentStyler_->GlowButtonAppearance();
  const TKsqGlowStateLook &down = a->State(TGlowLookState::Down), &hot = a->State(TGlowLookState::Hot);
  const bool pressFade = CaptionGlowRunning() && glowPhase_ == 1, hotFade = CaptionGlowRunning() && glowPhase_ == 0;
  if (pressFade && (captionButtonDown_ || captionButtonHot_)) {
    look = MixedLook(down, hot, downGlowLevel_);
  } else if (captionButtonDown_) {
    look = down;
  } else if (hotFade) {
    const C& caption = currentStyler_->CaptionAppearance()->Values();
    const TColor strip = caption.CaptionColor;
    const TColor stripTo = caption.CaptionColorTo == clNone ? strip : caption.CaptionColorTo;
    const TKsqGlowStateLook under{
        strip, stripTo, strip, strip, a->State(TGlowLookState::Normal).BorderColor, hot.Gradient, hot.GradientMirror};
    look = MixedLook(hot, under, hotGlowLevel_);
  } else if (captionButtonHot_) {
    look = hot;
  } else {
    return false;
  }
  return true;
}

// The option button in a horizontal caption strip when the handle carries no indicator.
void TKsqCustomToolBar::PaintCaptionOptionButton() {
  const TRect r = GetCaptionOptionButtonRect();
  if (r.left < 0) return;
  if (TKsqGlowStateLook look; CaptionButtonLook(look))
    DrawMirrorFace(Canvas(), r, look.Color, look.ColorTo, look.ColorMirror, look.ColorMirrorTo, look.BorderColor,
                   look.Gradient, look.GradientMirror, "", Font(), true, false, int(antiAlias_), false);
  const auto [enabledPicture, disabledPicture] = OptionPictures();
  TGDIPPicture* picture = !Enabled() && !disabledPicture->Empty() ? disabledPicture : enabledPicture;
  if (picture->Empty() || !picture->MeasureImage()) return;
  const int x = r.left + std::max(0, (r.Width() - picture->Width()) / 2);
  const int y = r.top + std::max(0, (r.Height() - picture->Height()) / 2);
  DrawGraphicGdip(nullptr, Canvas(), TPoint(x, y), picture, true);
}

// ---- Corners and border -----------------------------------------------------------------------
// A corner pixel and its neighbours along both edges take the colour behind the bar.
void TKsqCustomToolBar::PaintCornerBehind(int x, int y, int dx, int dy) {
  for (const TPoint p : {TPoint(x, y), TPoint(x + dx, y), TPoint(x, y + dy)})
    Canvas()->SetPixel(p.x, p.y, ColourBehind(p.x, p.y));
}

// A docked bar whose rounded handle paints its far end: the outer corners there show the
// dock panel behind them.
void TKsqCustomToolBar::PaintFarCorners() {
  if (state_ != 0 || !dockPanel_) return;
  const int r = Width() - 1, b = Height() - 1;
  if (Horizontal()) PaintCornerBehind(r, 0, -1, 1);
  else PaintCornerBehind(0, b, 1, -1);
  PaintCornerBehind(r, b, -1, -1);
}

// The three pixels of each rounded corner take the colour behind the bar: for a free bar
// its parent's.
void TKsqCustomToolBar::PaintCorners(const TRect& area) {
  if (!currentStyler_->Get<&V::RoundedFrame>() || currentStyler_->Get<&V::ToolBarBevel>() != bvNone) return;
  if (!Parent()) return;
  TRect r = area;
  if (showCaption_ && state_ != 1) r = ClientRect();
  auto corner = [this](int x, int y, int dx, int dy) { PaintCornerBehind(x, y, dx, dy); };
  const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  const bool horizontal = Horizontal();
  corner(l, t, 1, 1);
  if (horizontal) corner(l, b, 1, -1);
  else corner(rr, t, -1, 1);
  if (showOptionIndicator_ && showRightHandle_) return;
  if (state_ == 1) return;
  if (horizontal) corner(rr, t, -1, 1);
  else corner(l, b, 1, -1);
  corner(rr, b, -1, -1);
}

void TKsqCustomToolBar::PaintBorder(const TRect& area, TColor border) {
  if (state_ == 1 || border == clNone) return;
  TRect r = area;
  ++r.right;
  ++r.bottom;
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(border);
  if (currentStyler_->Get<&V::RoundedFrame>() && currentStyler_->Get<&V::ToolBarBevel>() == bvNone)
    canvas->RoundRect(r.left, r.top, r.right - 1, r.bottom - 1, kFrameCorner, kFrameCorner);
  else canvas->Rectangle(r);
}

namespace {
// The pixel of a parent's picture under a point of the bar; none off the picture.
TColor PixelBehind(TBitmap* picture, int x, int y) {
  if (picture->Empty() || x < 0 || y < 0 || x >= picture->Width() || y >= picture->Height()) return clNone;
  return picture->Canvas()->Pixel(x, y);
}
}  // namespace

// A docked bar's corners show the panel's background as last painted, a group's the face its
// page last painted; in a compact window they take the group's own first face colour.
TColor TKsqCustomToolBar::ColourBehind(int x, int y) const {
  TColor behind = clNone;
  if (state_ == 0 && dockPanel_) behind = PixelBehind(dockPanel_->BackgroundBitmap(), Left() + x, Top() + y);
  else if (auto* page = dynamic_cast<TKsqPage*>(Parent()))
    behind = PixelBehind(page->FaceBitmap(), Left() + x, Top() + y);
  else if (Parent()->ClassName() == "TCompactWindow") behind = FaceInForce(TabGroupAppearance()).From;
  return behind == clNone ? Parent()->Color() : behind;
}
