// How the pager paints: the styler's background picture, the caption band with its title,
// the tab strip with tab groups and tabs, the shadow under the active page and the corner
// marks on the custom-caption form; on glass the title and group captions glow on the
// caption layer instead.
#include <algorithm>

#include "KsqStyleIF.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarForm.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarQuickAccess.h"
#include "KsqToolBarStyler.h"
#include "KsqXPVS.h"

namespace {
constexpr UINT kMeasureFlags = 0x4024;                    // path ellipsis, single line, vertical centre
constexpr DWORD kGlowFlags = 0x8044;                      // end ellipsis, expand tabs, vertical centre
constexpr UINT kPieceFlags = DT_SINGLELINE | DT_VCENTER;  // a piece of the title, already fitted

// These codes are the ones the text helpers take: 0 left, 1 right, 2 centred. GetCaptionTextRect
// hands out the same codes.
int AlignmentOf(TAlignment a) { return a == taLeftJustify ? 0 : a == taRightJustify ? 1 : 2; }

// A size of zero or less becomes one pixel, so an empty band or a shrunk tab still gets a bitmap
// with a usable canvas. The pixels are not filled here; the caller paints or copies a background
// first, unless it only measures.
std::unique_ptr<TBitmap> MakeBitmap(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(std::max(w, 1), std::max(h, 1));
  return b;
}

// One line of text on a clear background; the canvas takes the font first, as the platform's
// drawing (no antialiasing) reads it there.
TRect DrawLine(TCanvas* canvas, int alignment, const TRect& r, const std::string& text, TFont* font, bool enabled,
               bool draw, int antiAlias, bool ellipsis, UINT flags = kMeasureFlags) {
  canvas->Font()->Assign(font);
  canvas->Brush()->SetStyle(bsClear);
  TRect measured;
  // With draw false nothing is painted and only the measured rectangle counts. With draw true the
  // same rectangle tells the caller how far the text reached, which DrawTitle uses to place its
  // next piece.
  DrawSmoothText(canvas, alignment, flags, r, text, font, enabled, draw, antiAlias, ellipsis, false, measured);
  return measured;
}

// Text measured without drawing, one line, as the title's parts are.
int MeasuredWidth(TCanvas* canvas, const std::string& text, TFont* font, int antiAlias) {
  return DrawLine(canvas, 0, TRect(1, 1, 1000, 100), text, font, true, false, antiAlias, false).Width();
}
}  // namespace

// The colours a tab is painted with, chosen by state and fade.
struct TKsqToolBarPager::TTabColors {
  TColor Color = clNone, ColorTo = clNone, ColorMirror = clNone, ColorMirrorTo = clNone, Border = clNone;
  TGDIPGradient Gradient = ggVertical, GradientMirror = ggVertical;
  TColor Text = clNone, HighLight = clNone;
  // Face false means that only the icon and caption are painted, straight on the strip. Focused
  // changes the light line at the top of the face.
  bool Face = true, Focused = false;
};

// ---- Appearances ----------------------------------------------------------------------------
TGroupAppearance* TKsqToolBarPager::GroupAppearanceOf(int group) const {
  return tabGroups_->Items(group)->AppearanceUnder(currentStyler_);
}

// A tab in a group takes its colours from the group's appearance, a tab outside the groups from
// the styler. A negative group index means no group.
TCustomTabAppearance* TKsqToolBarPager::TabAppearanceOf(int index) const {
  const int group = TabGroupOfTab(index);
  return group >= 0 ? GroupAppearanceOf(group)->TabAppearance() : currentStyler_->TabAppearance();
}

// ---- Paint ----------------------------------------------------------------------------------
void TKsqToolBarPager::Paint() {
  // The painting helpers below use the styler without checking it again, so this test has to stay
  // ahead of them.
  if (!currentStyler_) return;
  UpdateMDIState();  // every repaint checks for a maximized MDI child
  PaintBackgroundPicture();
  DrawCaption();
  DrawTabStrip();
  if (Designing() && !PageCount()) PaintDesignHint();
  // This and the two steps after it come last for a reason: the page shadow reads a pixel already
  // on the canvas, and the corner marks would be covered by the caption band if they were drawn
  // before it.
  FollowFormWindowState();
  PaintActivePageShadow();
  PaintCornerMarks();
}

// A picture with no width or height has nothing to tile.
void TKsqToolBarPager::PaintBackgroundPicture() {
  TBitmap* picture = currentStyler_->BackGround();
  const int bw = picture->Width(), bh = picture->Height();
  if (picture->Empty() || bw <= 0 || bh <= 0) return;
  TCanvas* c = Canvas();
  switch (currentStyler_->Get<&TToolBarStylerValues::BackGroundDisplay>()) {
    case bdTile:
      // Tiles start one pixel in and may run past the far edge, where the canvas cuts them. With a
      // pager 100 wide and a picture 40 wide, x takes 1, 41 and 81, and the last tile would end at
      // 121.
      for (int y = 1; y < Height() - 2; y += bh)
        for (int x = 1; x < Width() - 2; x += bw) c->Draw(x, y, picture);
      break;
    // A picture larger than the pager gets a negative offset, so its middle part shows: 300 wide
    // in a pager of 200 starts at -50.
    case bdCenter: c->Draw((Width() - bw) / 2, (Height() - bh) / 2, picture); break;
    case bdStretch: c->StretchDraw(TRect(2, 2, Width() - 2, Height() - 2), picture); break;
  }
}

// In the designer a pager without pages tells how to add one.
void TKsqToolBarPager::PaintDesignHint() {
  static const struct {
    const char* Text;
    // Counts text rows down from the middle of the pager. Row 2 is left out, which puts a blank
    // line between the two hints.
    int Line;
    bool Italic;
  } kLines[] = {{"Right-click and choose \"New Page\"", 0, false},
                {"to insert a new tabsheet", 1, false},
                {"If no such right-click menu option appears", 3, true},
                {"please install designtime package!", 4, true}};
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  const int h = c->TextHeight("gh");
  for (const auto& line : kLines) {
    c->Font()->SetStyle(line.Italic ? TFontStyles{fsItalic} : TFontStyles{});
    c->TextOut(10, Height() / 2 + line.Line * h, line.Text);
  }
}

// The shadow is two pixels deep, along the bottom and the right side of the page. It lies just
// outside the page's bounds, on the pager's own canvas, and each line starts a few pixels in so
// that the corners stay clear.
void TKsqToolBarPager::PaintActivePageShadow() {
  TKsqPage* page = ActivePage();
  const TColor shadow = currentStyler_->PageAppearance()->Get<&ksq_toolbar::TVistaBackgroundValues::ShadowColor>();
  if (!page || shadow == clNone) return;
  TCanvas* c = Canvas();
  const TRect r = page->BoundsRect();
  // Sampled before the lines are drawn, to tint the right-hand side after what is really there.
  // The second bottom line starts at left + 5, so the sampled pixel is not covered by the shadow
  // and a repaint does not blend the shadow with itself.
  const TColor below = c->Pixel(r.left, r.bottom + 1);
  Line(c, ShadeColor(shadow, -15), r.left + 4, r.bottom, r.right, r.bottom);
  Line(c, ShadeColor(below, 10), r.right, r.bottom, r.right, r.top + 4);
  Line(c, ShadeColor(shadow, -20), r.left + 5, r.bottom + 1, r.right + 1, r.bottom + 1);
  Line(c, ShadeColor(below, 5), r.right + 1, r.bottom + 1, r.right + 1, r.top + 5);
}

// The maximize button's glyph follows the form however its state changed (the system menu,
// the keyboard, the program).
void TKsqToolBarPager::FollowFormWindowState() {
  if (!caption_->Get<&TKsqPageCaptionValues::Visible>() || captionButtons_.Empty()) return;
  TCustomForm* form = ParentForm();
  if (!form || form->WindowState() == lastFormWindowState_) return;
  // Stored before the buttons are updated: if the update leads to another paint, the comparison
  // above finds no change and the update is not repeated.
  lastFormWindowState_ = form->WindowState();
  UpdateCaptionButtons(true);
}

// Before Vista the custom-caption form's square corners get marks.
void TKsqToolBarPager::PaintCornerMarks() {
  auto* form = dynamic_cast<TKsqToolBarForm*>(Parent());
  if (!form || SystemIsVistaOrLater() || form->WindowState() == wsMaximized) return;
  TColor colour = currentStyler_->CaptionAppearance()->Get<&TCaptionAppearanceValues::CaptionTextColor>();
  // White caption text would give white marks, so black is used in its place.
  if (colour == TColor(0xFFFFFF)) colour = TColor(0);
  TCanvas* c = Canvas();
  Line(c, colour, 0, 1, 0, 0);
  Line(c, colour, 0, 0, 2, 0);
  Line(c, colour, Width() - 2, 0, Width() - 1, 0);
  Line(c, colour, Width() - 1, 0, Width() - 1, 2);
}

// ---- Caption --------------------------------------------------------------------------------
void TKsqToolBarPager::GetCaptionTextRect(int& alignment, TRect& rect) {
  // Gives the title's room in pager coordinates; DrawTitle and PaintGlassCaption shift it to their
  // own surfaces. Alignment comes back as 0 when the left edge is already where the text starts,
  // or as 2 when the text is to be centred in the room. A missing band is returned unchanged with
  // 2.
  const TRect band = GetCaptionRect();
  rect = band;
  alignment = 2;
  if (!Exists(band)) return;
  const auto& cap = caption_->Values();
  // The caption buttons' room is kept in every mode: a narrow form's title ran under them.
  rect.right = std::max(rect.left, rect.right - cap.RightSpace);
  // Caption-only: the title alone in the band, from the left.
  if (captionOnly_) {
    // The indent stops at the right edge, so a very narrow band gives an empty rectangle and not
    // one turned inside out.
    rect.left = std::min(rect.right, rect.left + kCaptionOnlyIndent);
    alignment = 0;
    return;
  }
  rect.left += cap.Indent;
  // A quick access toolbar in the band replaces the indent: the title's room starts at the
  // toolbar's right edge, with no indent added.
  if (quickAccessToolBar_ && !ShowQATBelow()) rect.left = GetQATRect().left + quickAccessToolBar_->Width();
  // A scrolled strip shows no group in the band: the title takes the room.
  TRect groups = kNoRect;
  // Collects the span from the leftmost to the rightmost group that has a rectangle. When the
  // groups are not in the band the loop does not run and the span stays missing.
  for (int g = 0; GroupsInCaptionBand() && g < tabGroups_->Count(); ++g) {
    bool left = false, right = false;
    TRect r;
    GetTabGroupRect(g, left, r, right);
    if (!Exists(r)) continue;
    if (!Exists(groups)) groups = r;
    groups.left = std::min(groups.left, r.left);
    groups.right = std::max(groups.right, r.right);
  }
  // Beside groups the title gets only the room to the right of the last one, and the alignment
  // stays 2 so that it is centred there. If the groups reach past the right limit, left ends up
  // beyond right and the loop in DrawTitle draws no piece.
  if (Exists(groups)) {
    rect.left = groups.right;
    return;
  }
  alignment = 0;
  // Without groups the title is centred over the whole band, not over the room that is left, and
  // it gives way only when something is already there. In a band from 0 to 800 a title of 200
  // would start at 300; with a quick access toolbar ending at 340 it starts at 340.
  rect.left = std::max<LONG>(rect.left, (band.Width() - TitleWidth()) / 2);
}

// The title's width on one line, as it is drawn (measured by its widest word, a title of
// several words was centred right of the middle).
int TKsqToolBarPager::TitleWidth() {
  const auto& cap = caption_->Values();
  TFont* font = currentStyler_->PagerCaption()->Font();
  // Only a canvas to measure on is needed, so one pixel is enough and the width can be asked for
  // outside a paint.
  auto scratch = MakeBitmap(1, 1);
  // Caption takes precedence over UnicodeCaption here just as in DrawTitle; the two must agree, or
  // the title would be centred by the width of a text that is not the one drawn.
  if (!cap.Caption.empty()) return MeasuredWidth(scratch->Canvas(), cap.Caption, font, antiAlias_);
  TRect measured;
  DrawSmoothTextW(scratch->Canvas(), 0, GetCaptionRect(), "", cap.UnicodeCaption, font, true, false, antiAlias_, false,
                  measured);
  return measured.Width();
}

void TKsqToolBarPager::DrawCaption() {
  if (!caption_->Get<&TKsqPageCaptionValues::Visible>()) return;
  const TRect band = GetCaptionRect();
  if (glass_) return;  // the title shows through the caption layer
  // The band is composed aside and copied in one step, so the bare face is not seen before the
  // title is on it. The bitmap starts at the band's top left corner.
  auto bitmap = MakeBitmap(band.Width(), band.Height());
  TCanvas* c = bitmap->Canvas();
  const auto* pc = currentStyler_->PagerCaption();
  const auto& v = pc->Values();
  // The face is made one pixel taller than the bitmap, so its last row falls outside and is not
  // copied to the pager.
  DrawMirrorFace(c, TRect(0, 0, band.Width(), band.Height() + 1), v.Color, v.ColorTo, v.ColorMirror, v.ColorMirrorTo,
                 v.BorderColor, v.Gradient, v.GradientMirror, "", pc->Font(), Enabled(), false, antiAlias_, false);
  DrawTitle(c, band);
  Canvas()->Draw(band.left, band.top, bitmap.get());
}

// A title "document - application" shows the document and the first "-" in the extended
// colour, the rest in the text colour; too long for its room, it shows as much as fits and
// ends in "..." there (a room narrower than "..." shows nothing).
void TKsqToolBarPager::DrawTitle(TCanvas* c, const TRect& band) {
  int alignment = 0;
  TRect t;
  GetCaptionTextRect(alignment, t);
  // From pager coordinates to those of the band's bitmap.
  OffsetRect(&t, -band.left, -band.top);
  const auto& cap = caption_->Values();
  const auto* pc = currentStyler_->PagerCaption();
  TFont font;
  font.Assign(pc->Font());
  const TColor text = pc->GetText<&TVistaTextBackgroundValues::TextColor>();
  font.SetColor(text);
  if (cap.Caption.empty()) {
    // The Unicode title, one line: a band too narrow for it shows its start and "...".
    TRect drawn;
    DrawSmoothTextW(c, alignment, t, "", cap.UnicodeCaption, &font, Enabled(), true, antiAlias_, true, drawn);
    return;
  }
  const auto measure = [&](const std::string& piece) { return MeasuredWidth(c, piece, &font, antiAlias_); };
  const int whole = measure(cap.Caption);
  // Only a title that fits is centred: in a room of 300 a title of 200 moves 50 to the right. A
  // longer one keeps the left edge, so its beginning stays visible when it is cut. Alignment 0
  // needs no shift, as GetCaptionTextRect has placed the left edge already.
  if (whole < t.Width() && alignment == 2) t.left += (t.Width() - whole) / 2;
  std::vector<std::string> parts = {cap.Caption};
  std::vector<TColor> colours = {text};
  // The " - " decides whether there are two colours; the cut comes straight after the first "-".
  // "Doc - App" becomes "Doc -" and " App", so the spaces are kept and the two parts together
  // still give the whole title.
  if (cap.Caption.find(" - ") != std::string::npos) {
    const size_t dash = cap.Caption.find('-');
    parts = {cap.Caption.substr(0, dash + 1), cap.Caption.substr(dash + 1)};
    colours = {pc->GetText<&TVistaTextBackgroundValues::TextColorExtended>(), text};
  }
  const std::vector<std::string> pieces = FitPieces(parts, t.Width(), measure);
  // Pieces and colours are matched by index, so the fitted pieces must keep the order of the
  // parts. Each piece moves the left edge by its drawn width and the next one follows directly.
  for (size_t i = 0; i < pieces.size() && t.left < t.right; ++i) {
    font.SetColor(colours[i]);
    t.left += DrawLine(c, 0, t, pieces[i], &font, Enabled(), true, antiAlias_, false, kPieceFlags).Width();
  }
}

// ---- Tab strip ------------------------------------------------------------------------------
void TKsqToolBarPager::FillStripBackground(TCanvas* c, const TRect& r) {
  const auto& bg = currentStyler_->TabAppearance()->BackGround()->Values();
  // Without a start colour the strip keeps what was painted before, such as the background
  // picture. Without an end colour it is filled plainly.
  if (bg.Color == clNone) return;
  if (bg.ColorTo != clNone) {
    DrawStepGradient(c, bg.Color, bg.ColorTo, bg.Steps, r, bg.Direction == ksq_toolbar::gdHorizontal);
    return;
  }
  c->Brush()->SetColor(bg.Color);
  // Rectangle draws its outline with the pen, so the pen takes the fill colour too; otherwise the
  // strip would get a frame in whatever colour was used last.
  c->Pen()->SetColor(bg.Color);
  c->Rectangle(r);
}

void TKsqToolBarPager::DrawTabStrip() {
  TRect r = GetTabStripRect();
  // The background runs on below the tabs to the bottom of the pager, so it also lies behind the
  // page. DrawTab fills its side bitmap over the same height to match.
  r.bottom = ClientRect().bottom;
  if (glass_) InflateRect(&r, 1, 0);
  TCanvas* c = Canvas();
  FillStripBackground(c, r);
  if (caption_->Get<&TKsqPageCaptionValues::Visible>()) {
    if (glass_) {
      Line(c, TColor(0), r.left, r.top, r.left, r.bottom);
      Line(c, TColor(0), r.left, r.top + 1, r.right, r.top + 1);
      Line(c, TColor(0), r.right - 1, r.top + 1, r.right - 1, r.bottom);
    } else {
      const TColor bg = currentStyler_->TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Color>();
      Line(c, BlendColor(TColor(0xFFFFFF), bg, 70), r.left, r.top + 1, r.right, r.top + 1);
    }
  }
  // Groups go first, so that the tabs are painted over the group lines that run down through the
  // strip.
  DrawTabGroups();
  for (int i = 0; i < PageCount(); ++i) DrawTab(i);
}

// False when the pager's state has no list to take the image from (an enabled pager with only
// a disabled list): the caption keeps its own alignment then.
bool TKsqToolBarPager::DrawGroupImage(int group, const TRect& band, TRect& textRect, TCanvas* c) {
  // Places image and caption as one block according to the caption's alignment. On success
  // textRect.left has moved to where the caption starts, and the caller must then draw it
  // left-aligned, as the alignment is already used up here.
  TTabGroupItem* item = tabGroups_->Items(group);
  const int image = item->Get<&TTabGroupItemValues::ImageIndex>();
  if (!(images_ || disabledImages_) || image < 0) return false;
  TCustomImageList* list = Enabled() ? images_ : (disabledImages_ ? disabledImages_ : images_);
  if (!list) return false;
  // With no list of disabled images the ordinary list is used and asked to draw its image as
  // disabled.
  const bool drawnDisabled = !Enabled() && !disabledImages_;
  TFont* font = GroupAppearanceOf(group)->Font();
  const std::string& caption = item->Get<&TTabGroupItemValues::Caption>();
  // One extra pixel for each char of the caption is kept as slack in the width.
  const int w = MeasuredWidth(c, caption, font, antiAlias_) + int(caption.size());
  int x = textRect.left;
  switch (item->Get<&TTabGroupItemValues::CaptionAlignment>()) {
    case taLeftJustify: break;
    // With the band ending at 200, an image of 16 and a caption width of 60, x is 200 - 16 - 3 -
    // 60 - 3 = 118. The caption then starts at 137 and ends at 197, three pixels short of the
    // edge.
    case taRightJustify: x = band.right - list->Width() - 3 - w - 3; break;
    case taCenter: x = band.left + (band.Width() - list->Width() - 3 - w) / 2; break;
  }
  // A caption too long for its group would push the image out past the left edge; it is held at
  // the left margin and the caption loses its end instead.
  x = std::max<int>(x, textRect.left);
  textRect.left = x + list->Width() + 3;
  list->Draw(c, x, band.top + (band.Height() - list->Height()) / 2, image, !drawnDisabled);
  return true;
}

void TKsqToolBarPager::DrawTabGroups() {
  if (captionOnly_) return;
  const bool unscrolled = GroupsInCaptionBand();
  const TRect strip = GetTabStripRect();
  const TColor captionColor = currentStyler_->PagerCaption()->Get<&ksq_toolbar::TVistaBackgroundValues::Color>();
  const TColor stripColor = currentStyler_->TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Color>();
  TCanvas* c = Canvas();
  for (int g = 0; g < tabGroups_->Count(); ++g) {
    bool leftEdge = false, rightEdge = false;
    TRect gr;
    GetTabGroupRect(g, leftEdge, gr, rightEdge);
    if (!Exists(gr)) continue;
    TGroupAppearance* a = GroupAppearanceOf(g);
    const auto& v = a->Values();
    TRect h = gr;
    // From here h is the group's part inside the caption band, while gr goes on down through the
    // tab strip. The side lines use both: they fade in from the caption colour within the band and
    // fade out into the strip colour below it.
    h.bottom = strip.top;
    h.top += 8;
    if (!glass_ && unscrolled)
      DrawMirrorFace(c, h, v.Color, v.ColorTo, v.ColorMirror, v.ColorMirrorTo, clNone, v.Gradient, v.GradientMirror, "",
                     a->Font(), Enabled(), false, antiAlias_, false);
    if (unscrolled) {
      Line(c, BlendColor(v.ColorMirrorTo, TColor(0), 80), gr.left, h.bottom, gr.right, h.bottom);
      DrawStepGradient(c, captionColor, v.BorderColor, 40, TRect(gr.left, gr.top + 6, gr.left + 1, h.bottom + 1),
                       false);
      DrawStepGradient(c, captionColor, v.BorderColor, 40, TRect(gr.right - 1, gr.top + 6, gr.right, h.bottom + 2),
                       false);
    }
    DrawStepGradient(c, v.BorderColor, stripColor, 40, TRect(gr.left, h.bottom, gr.left + 1, gr.bottom), false);
    if (rightEdge)
      DrawStepGradient(c, v.BorderColor, stripColor, 40, TRect(gr.right - 1, h.bottom, gr.right, gr.bottom), false);
    TRect text = h;
    text.left += 3;
    TTabGroupItem* item = tabGroups_->Items(g);
    int alignment = AlignmentOf(item->Get<&TTabGroupItemValues::CaptionAlignment>());
    // The image is drawn only while the groups show in the band. When one was drawn, the caption's
    // own alignment is dropped, since the text rectangle now starts right beside the image.
    if (unscrolled && DrawGroupImage(g, h, text, c)) alignment = 0;
    // On glass the caption is drawn by PaintGlassCaption; with a scrolled strip the band shows no
    // group, so there is no caption either.
    if (glass_ || !unscrolled) continue;
    TFont font;
    font.Assign(a->Font());
    font.SetColor(v.TextColor);
    DrawLine(c, alignment, text, item->Get<&TTabGroupItemValues::Caption>(), &font, Enabled(), true, antiAlias_, true);
  }
}

// ---- Tabs -----------------------------------------------------------------------------------
bool TKsqToolBarPager::NeedsTabSeparator(int index) {
  // A separator is wanted only when tabs are squeezed: the spacing and both margins must each be
  // at or below their limits. It stands to the left of its tab, so the first visible tab has none.
  const auto& s = tabSettings_->Values();
  return tabSpacing_ <= s.LeastSpacing && tabLeftMargin_ <= s.LeftMargin && tabRightMargin_ <= s.RightMargin &&
         index >= 0 && index < PageCount() && index != FirstVisibleTabIndex();
}

// The first of the rules that applies: disabled (with faces shown), active, hot, normal
// (with faces shown), else no face; fades blend between them.
TKsqToolBarPager::TTabColors TKsqToolBarPager::TabColorsOf(int index) {
  const auto& v = TabAppearanceOf(index)->Values();
  const TKsqPage* page = Pages(index);
  const bool fading = page->TabFadeRunning();
  // Fade state 0 is the hover fade and 1 the press fade, and either counts only while the fade is
  // running.
  const bool hoverFade = fading && page->FadeState() == 0, pressFade = fading && page->FadeState() == 1;
  const int hover = page->HoverFade(), press = page->PressFade();
  TTabColors t;
  t.HighLight = v.HighLightColor;
  // Leaves HighLight, Face and Focused alone, so a branch that needs another highlight must assign
  // it itself.
  auto set = [&t](TColor a, TColor b, TColor c, TColor d, TColor border, TGDIPGradient g, TGDIPGradient gm,
                  TColor text) {
    t.Color = a, t.ColorTo = b, t.ColorMirror = c, t.ColorMirrorTo = d, t.Border = border;
    t.Gradient = g, t.GradientMirror = gm, t.Text = text;
  };
  // Replaces only the colours and the border. The gradients and the text colour must have been set
  // before, so it is called after set.
  auto hotOverNormal = [&] {
    t.Color = BlendColor(v.ColorHot, v.Color, hover);
    t.ColorTo = BlendColor(v.ColorHotTo, v.ColorTo, hover);
    t.ColorMirror = BlendColor(v.ColorMirrorHot, v.ColorMirror, hover);
    t.ColorMirrorTo = BlendColor(v.ColorMirrorHotTo, v.ColorMirrorTo, hover);
    t.Border = BlendColor(v.BorderColorHot, v.BorderColor, hover);
  };
  // For a pager that shows no faces on its other tabs: the hot face blends with the strip
  // background, as there is no normal face to blend with. A strip of one plain colour has no end
  // colour, so its start colour stands in. The text colour is not touched.
  auto hotOverStrip = [&] {
    const auto& s = currentStyler_->TabAppearance()->BackGround()->Values();
    t.Color = BlendColor(v.ColorHot, s.Color, hover);
    t.ColorTo = BlendColor(v.ColorHotTo, s.ColorTo != clNone ? s.ColorTo : s.Color, hover);
    t.ColorMirror = BlendColor(v.ColorMirrorHot, s.Color, hover);
    t.ColorMirrorTo = BlendColor(v.ColorMirrorHotTo, s.Color, hover);
    t.Border = BlendColor(v.BorderColorHot, s.Color, hover);
    t.Gradient = v.GradientHot, t.GradientMirror = v.GradientMirrorHot;
  };
  // With faces hidden a disabled tab does not stop here. It passes on to the rules below, and the
  // last one gives it the disabled text colour and no face.
  if (!page->TabEnabled() && showNonSelectedTabs_) {
    set(v.ColorDisabled, v.ColorDisabledTo, v.ColorMirrorDisabled, v.ColorMirrorDisabledTo, v.BorderColorDisabled,
        v.GradientDisabled, v.GradientMirrorDisabled, v.TextColorDisabled);
  } else if (index == activePageIndex_ && (expanded_ || MinimizedWindowShowing())) {
    set(v.ColorSelected, v.ColorSelectedTo, v.ColorMirrorSelected, v.ColorMirrorSelectedTo, v.BorderColorSelected,
        v.GradientSelected, v.GradientMirrorSelected, v.TextColorSelected);
    // The steps for the active tab build on each other, and later ones win: hot sets the border, a
    // fade blends or replaces it, and a pressed tab overrides the border last. The press fade
    // starts from t.Border, so it takes up the hot border when there is one.
    if (index == hotTab_) t.Border = v.BorderColorSelectedHot, t.HighLight = v.HighLightColorSelectedHot;
    if (pressFade) {
      t.Color = BlendColor(v.ColorSelected, v.ColorHot, press);
      t.ColorTo = BlendColor(v.ColorSelectedTo, v.ColorHotTo, press);
      t.ColorMirror = BlendColor(v.ColorMirrorSelected, v.ColorMirrorHot, press);
      t.ColorMirrorTo = BlendColor(v.ColorMirrorSelectedTo, v.ColorMirrorHotTo, press);
      t.Border = BlendColor(t.Border, v.BorderColorHot, press);
    } else if (hoverFade) {
      t.Border = BlendColor(v.BorderColorSelectedHot, v.BorderColorSelected, hover);
    }
    if (index == downTab_ && !Designing()) t.Border = v.BorderColorDown, t.HighLight = v.HighLightColorDown;
  } else if (index == hotTab_) {
    set(v.ColorHot, v.ColorHotTo, v.ColorMirrorHot, v.ColorMirrorHotTo, v.BorderColorHot, v.GradientHot,
        v.GradientMirrorHot, v.TextColorHot);
    t.HighLight = v.HighLightColorHot;
    if (hoverFade) showNonSelectedTabs_ ? hotOverNormal() : hotOverStrip();
  } else if (showNonSelectedTabs_) {
    set(v.Color, v.ColorTo, v.ColorMirror, v.ColorMirrorTo, v.BorderColor, v.Gradient, v.GradientMirror, v.TextColor);
    // The mouse has left but the hover fade is still running, so the tab goes back to its normal
    // look gradually.
    if (hoverFade) hotOverNormal();
  } else {
    t.Face = false;
    t.Text = page->TabEnabled() ? v.TextColor : v.TextColorDisabled;
    t.Gradient = v.GradientHot, t.GradientMirror = v.GradientMirrorHot;
    // The face comes back only for the length of the fade; after that the tab is bare text again.
    if (hoverFade) {
      t.Face = true;
      hotOverStrip();
    }
  }
  // Focus is tested last and replaces the colours chosen above, blends included. Face stays as the
  // earlier rules left it.
  if (index == activePageIndex_ && HandleAllocated() && Focused()) {
    set(v.ColorHot, v.ColorHotTo, v.ColorMirrorHot, v.ColorMirrorHotTo, v.BorderColorSelectedHot, v.GradientHot,
        v.GradientMirrorHot, v.TextColorHot);
    t.HighLight = v.HighLightColorSelected;
    t.Focused = true;
  }
  return t;
}

void TKsqToolBarPager::DrawTab(int index) {
  if (index < 0 || index >= PageCount() || tabSettings_->Get<&TKTBTabSettingsValues::Height>() <= 0) return;
  const TRect q = GetTabRect(index), area = GetTabAreaRect();
  // A tab that only touches the edge of the area counts as outside, since a rectangle's right edge
  // does not belong to it.
  if (!Exists(q) || q.right <= area.left || q.left >= area.right) return;
  // A tab sticking out of the area is painted aside and only its visible part copied, so
  // its neighbours and the scroll buttons stay as they are.
  const bool clipped = q.left < area.left || q.right > area.right;
  std::unique_ptr<TBitmap> aside;
  TCanvas* c = Canvas();
  if (clipped) {
    // The bitmap has the size of the whole pager, so the same coordinates work on both surfaces
    // and nothing needs shifting. The strip background goes in first because the bitmap starts
    // without one.
    aside = MakeBitmap(Width(), Height());
    c = aside->Canvas();
    TRect strip = GetTabStripRect();
    strip.bottom = ClientRect().bottom;
    FillStripBackground(c, strip);
  }
  // The separator lies two pixels left of the tab, outside the part copied back for a clipped tab,
  // so drawing it aside would have no effect.
  if (NeedsTabSeparator(index) && !clipped) {
    const TColor bg = currentStyler_->TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Color>();
    const TColor selected = currentStyler_->TabAppearance()->Get<&TCustomTabAppearanceValues::BorderColorSelected>();
    DrawStepGradient(c, BlendColor(bg, selected, 60), selected, 40, TRect(q.left - 2, q.top + 1, q.left - 1, q.bottom),
                     false);
  }
  const TTabColors colors = TabColorsOf(index);
  if (colors.Face) PaintTabFace(index, q, c, colors);
  PaintTabText(index, q, c, colors.Text);
  if (!clipped) return;
  // For an area from 20 to 300 and a tab from 280 to 350 the strip from 280 to 300 is copied.
  const TRect shown(std::max(q.left, area.left), q.top, std::min(q.right, area.right), q.bottom);
  BitBlt(Canvas()->Handle(), shown.left, shown.top, shown.Width(), shown.Height(), c->Handle(), shown.left, shown.top,
         SRCCOPY);
}

void TKsqToolBarPager::PaintTabFace(int index, const TRect& q, TCanvas* c, const TTabColors& t) {
  const TCustomTabAppearance* p = TabAppearanceOf(index);
  DrawMirrorFace(c, q, t.Color, t.ColorTo, t.ColorMirror, t.ColorMirrorTo, t.Border, t.Gradient, t.GradientMirror, "",
                 p->Font(), Enabled(), false, antiAlias_, true);
  // The rounded corners show the pager behind them.
  TCanvas* own = Canvas();
  const int l = q.left, tp = q.top, r = q.right, b = q.bottom;
  const struct {
    int X, Y, FromX, FromY;
  } corners[] = {{l, tp, l - 1, tp - 1}, {l + 1, tp, l + 1, tp - 1}, {l, tp + 1, l - 1, tp},
                 {r - 1, tp, r + 1, tp}, {r - 2, tp, r + 1, tp},     {r - 1, tp + 1, r + 1, tp}};
  // Three pixels at each upper corner are replaced by pixels from just outside the tab. This must
  // follow the face, which would cover them, and it reads from the pager's canvas even when the
  // tab itself is being painted aside.
  for (const auto& k : corners) c->SetPixel(k.X, k.Y, own->Pixel(k.FromX, k.FromY));
  const TKsqPage* page = Pages(index);
  const int light = t.Focused || (page->TabFadeRunning() && page->FadeState() == 0) ? 20 : 50;
  Line(c, BlendColor(TColor(0xFFFFFF), t.Color, light), l + 3, tp + 3, r - 3, tp + 3);
  const TColor shadow = currentStyler_->TabAppearance()->Get<&TCustomTabAppearanceValues::ShadowColor>();
  // Two columns just right of the tab, the outer one blended with the strip. They lie outside the
  // tab's rectangle, so a clipped tab is copied back without them.
  if (shadow != clNone) {
    const TColor bg = currentStyler_->TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Color>();
    Line(c, shadow, r, tp + 3, r, b - 4);
    Line(c, BlendColor(shadow, bg, 40), r + 1, tp + 4, r + 1, b - 4);
  }
  if (t.HighLight == clNone) return;
  Line(c, BlendColor(t.Color, t.Border, 80), l + 3, tp + 1, r - 3, tp + 1);
  // One pixel inside the border on either side: r is the first column past the tab, so r - 1 is
  // the border and r - 2 the highlight.
  Line(c, t.HighLight, l + 1, tp + 3, l + 1, b - 5);
  Line(c, t.HighLight, r - 2, tp + 3, r - 2, b - 5);
}

// The text is drawn at its full measured width aside and cut at the content's right edge,
// so a shrunk tab shows the start of its caption.
void TKsqToolBarPager::PaintTabText(int index, const TRect& q, TCanvas* c, TColor textColor) {
  TKsqPage* page = Pages(index);
  TRect k = q;
  k.left += page->IsInTabGroup() ? groupTabLeftMargin_ : tabLeftMargin_;
  if ((images_ || disabledImages_) && page->ImageIndex() >= 0) {
    TCustomImageList* list = page->Enabled() ? images_ : (disabledImages_ ? disabledImages_ : images_);
    if (list) {
      const bool drawnDisabled = !page->Enabled() && !disabledImages_;
      list->Draw(c, k.left, q.top + (q.Height() - list->Height()) / 2, page->ImageIndex(), !drawnDisabled);
      // The gap of two pixels is added only when an image was drawn; otherwise the text starts at
      // the margin.
      k.left += list->Width() + 2;
    }
  }
  k.right -= 2;
  if (k.Width() <= 0) return;
  int content = 0;
  // A tab with a natural width of 120 whose text starts at 30 needs 90 for the text. Shrunk to 80,
  // it has 80 - 2 - 30 = 48 to show, so the bitmap is 90 wide and 48 of it are copied back. The
  // maximum keeps the bitmap from being narrower than the part copied.
  const int full = std::max<int>(MeasureTab(index, content) - (k.left - q.left), k.Width());
  auto text = MakeBitmap(full, q.Height());
  // What is already painted under the text is copied in first, so that smoothed letters blend with
  // the real tab face and copying back leaves the face unchanged around them.
  BitBlt(text->Canvas()->Handle(), 0, 0, k.Width(), q.Height(), c->Handle(), k.left, q.top, SRCCOPY);
  TFont font;
  font.Assign(currentStyler_->TabAppearance()->Font());
  font.SetColor(textColor);
  TRect drawn;
  DrawSmoothTextW(text->Canvas(), 0, TRect(0, 0, full, q.Height()), page->Caption(), page->WideCaption(), &font,
                  page->Enabled(), true, antiAlias_, false, drawn);
  BitBlt(c->Handle(), k.left, q.top, k.Width(), q.Height(), text->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---- Glass ----------------------------------------------------------------------------------
// The title and the group captions glow on the caption layer, drawn into a 32-bit section
// that starts transparent.
void TKsqToolBarPager::PaintGlassCaption() {
  if (!glass_ || Designing() || !captionLayer_ || !caption_->Get<&TKsqPageCaptionValues::Visible>()) return;
  auto open = ThemeApi<HANDLE(WINAPI*)(HWND, LPCWSTR)>(teOpenThemeData);
  auto close = ThemeApi<HRESULT(WINAPI*)(HANDLE)>(teCloseThemeData);
  auto sysFont = ThemeApi<HRESULT(WINAPI*)(HANDLE, int, LOGFONTW*)>(teGetThemeSysFont);
  // The font lookup is optional, as the text can be drawn with the font the device context already
  // has. Opening and closing the theme are not.
  if (!open || !close) return;
  HWND layer = captionLayer_->Handle();
  HANDLE theme = open(layer, L"CompositedWindow::Window");
  // Leaves before a device context is taken, so there is nothing to release on this path.
  if (!theme) return;
  HDC dc = GetDC(layer);
  HDC memory = CreateCompatibleDC(dc);
  RECT b;
  GetClientRect(layer, &b);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = b.right - b.left;
  // A negative height makes the section top-down, with row 0 at the top.
  info.bmiHeader.biHeight = -(b.bottom - b.top);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(memory, section);
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;
  LOGFONTW lf{};
  if (sysFont && sysFont(theme, kCaptionFontId, &lf) >= 0 && (font = CreateFontIndirectW(&lf)))
    oldFont = SelectObject(memory, font);
  // The layer has its own origin, so horizontal positions from the pager are moved by the layer's
  // left edge.
  const int shift = captionLayer_->Left();
  const bool unscrolled = GroupsInCaptionBand();
  const TRect strip = GetTabStripRect();
  for (int g = 0; g < (captionOnly_ ? 0 : tabGroups_->Count()); ++g) {
    bool leftEdge = false, rightEdge = false;
    TRect gr;
    GetTabGroupRect(g, leftEdge, gr, rightEdge);
    if (!Exists(gr)) continue;
    TRect h(gr.left - shift, gr.top + 5, gr.right - shift, strip.top);
    if (unscrolled) FillFadeGradient(memory, h, GroupAppearanceOf(g)->Get<&TGroupAppearanceValues::ColorMirrorTo>());
    // Together with the 5 above this makes 8 pixels below the group's top, the same inset
    // DrawTabGroups uses for its captions.
    h.top += 3;
    if (!unscrolled) continue;
    // The group's image goes onto the layer itself, its caption right of it.
    TRect text(h.left + 3, h.top, h.right, h.bottom);
    if ((images_ || disabledImages_) && tabGroups_->Items(g)->Get<&TTabGroupItemValues::ImageIndex>() >= 0) {
      TCanvas layerCanvas;
      TCanvasLoan loan(layerCanvas, dc);
      DrawGroupImage(g, h, text, &layerCanvas);
    }
    const std::string& caption = tabGroups_->Items(g)->Get<&TTabGroupItemValues::Caption>();
    DrawGlowText(memory, caption, int(caption.size()),
                 TRect(text.left + 3, text.top + 2, text.right + 3, text.bottom + 2), theme, kGlowFlags);
  }
  int alignment = 0;
  TRect title;
  GetCaptionTextRect(alignment, title);
  title.left += 8 - shift;
  // On glass the frame's buttons take 105 pixels in place of the caption buttons' room; a
  // band narrower than that leaves the title an empty rectangle.
  const int rightSpace = caption_->Get<&TKsqPageCaptionValues::RightSpace>();
  // GetCaptionTextRect has already taken off RightSpace, so it is added back before the 105 go.
  // With the band ending at 800, a RightSpace of 90 and no shift, 710 - 105 + 90 gives 695, which
  // is 800 - 105.
  title.right = std::max(title.left, title.right - shift - 105 + rightSpace);
  title.top += 6;
  const std::string& caption = caption_->Get<&TKsqPageCaptionValues::Caption>();
  DrawGlowText(memory, caption, int(caption.size()), title, theme, kGlowFlags);
  BitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, memory, 0, 0, SRCCOPY);
  // The old objects go back into the memory context before the font and the section are deleted,
  // because GDI does not properly free a bitmap or font that is still selected.
  if (oldFont) SelectObject(memory, oldFont);
  if (font) DeleteObject(font);
  SelectObject(memory, oldBitmap);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(layer, dc);
  close(theme);
}
