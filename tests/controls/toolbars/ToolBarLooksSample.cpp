// The toolbar library's looks, painted by its primitives: a row of swatches per look (bar,
// dock, button states, glow faces, tab, page, pager caption, grip and glyphs).
// "toolbar_looks_sample --bmp FILE" paints the client area into a bitmap and exits; the
// step-gradient fixture (black to red 100, 10 steps) stands at (8, 8). Bare, it stays up for
// screenshots.
#include <cstring>

#include "KsqToolBarUnit.h"
#include "Forms.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarStylers.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"

namespace {

// Table order is row order, top to bottom. The nine entries match the literal 9 in main's form
// height, so a new look needs that raised too or its row falls outside the form.
constexpr std::pair<TToolBarStyle, const char*> kSampleLooks[] = {
    {bsOffice2003Blue, "2003 Blue"},       {bsOffice2003Silver, "2003 Silver"}, {bsOffice2003Olive, "2003 Olive"},
    {bsOffice2003Classic, "2003 Classic"}, {bsOffice2007Luna, "2007 Luna"},     {bsOffice2007Obsidian, "Obsidian"},
    {bsWindowsXP, "Windows XP"},           {bsWhidbeyStyle, "Whidbey"},         {bsOffice2007Silver, "2007 Silver"},
};
// Swatches are 26 high, so a row of 34 leaves a gap of 8. The first row starts at 24, clear of the
// fixture, which ends at y = 18.
constexpr int kRowHeight = 34, kTop = 24, kLabelWidth = 84;

class TLooksView : public TCustomControl {
  CLASSLIB_CLASS(TLooksView, TCustomControl)
  explicit TLooksView(TComponent* owner) : TCustomControl(owner), styler_(new TKsqToolBarOfficeStyler(this)) {}

 protected:
  // One styler serves all rows: each pass switches it to the next look and paints at once, because
  // PaintRow reads the colours from styler_ rather than taking them as arguments. After a paint
  // the styler is left on the last look.
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(ClientRect());
    // Ten pixels high for ten steps, with the horizontal flag off.
    DrawStepGradient(c, clBlack, TColor(RGB(100, 0, 0)), 10, TRect(8, 8, 12, 18), false);
    int y = kTop;
    for (auto [style, name] : kSampleLooks) {
      styler_->SetStyle(style);
      PaintRow(c, y, name);
      y += kRowHeight;
    }
  }

 private:
  using G = TGradientBackgroundValues;
  using VB = ksq_toolbar::TVistaBackgroundValues;
  using T = TCustomTabAppearanceValues;

  void PaintRow(TCanvas* c, int y, const char* name) {
    // A clear brush keeps TextOut from filling a box behind the label.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clBlack);
    c->TextOut(8, y + 8, name);
    int x = kLabelWidth;
    // Hands out the left edge of the next swatch and moves x past it plus a gap of 6. From 84, the
    // bar's 70 put the dock at 160 and its 40 put the first button at 206. The calls must
    // therefore stay in painting order.
    auto next = [&x](int width) {
      const int at = x;
      x += width + 6;
      return at;
    };
    const TKsqToolBarOfficeStyler& s = *styler_;
    auto* bar = s.Color();
    const int barX = next(70);
    DrawStepGradient(c, bar->Get<&G::Color>(), bar->Get<&G::ColorTo>(), bar->Get<&G::Steps>(),
                     TRect(barX, y, barX + 70, y + 26), bar->Get<&G::Direction>() == ksq_toolbar::gdHorizontal);
    Draw3DGripLine(c, TPoint(barX + 5, y + 22), TPoint(barX + 5, y + 4), true, true);
    auto* dock = s.DockColor();
    const int dockX = next(40);
    DrawStepGradient(c, dock->Get<&G::Color>(), dock->Get<&G::ColorTo>(), dock->Get<&G::Steps>(),
                     TRect(dockX, y, dockX + 40, y + 26), dock->Get<&G::Direction>() == ksq_toolbar::gdHorizontal);
    const auto& b = s.ButtonAppearance()->Values();
    // A second colour of clNone means a flat face: from then stands in for to, and all four
    // gradient colours are equal.
    for (auto [from, to] : {std::pair{b.ColorHot, b.ColorHotTo}, std::pair{b.ColorDown, b.ColorDownTo},
                            std::pair{b.ColorChecked, b.ColorCheckedTo}}) {
      const int at = next(26);
      DrawSplitGradient(c, TRect(at, y, at + 26, y + 26), 12, from, to == clNone ? from : to, to == clNone ? from : to,
                        from, b.BorderHotColor, s.Values().RoundedFrame ? 2 : 0);
    }
    // Each face is painted in its own 40 x 26 bitmap, so glow.Rect starts at (0, 0) and only Draw
    // places it in the row.
    for (TGlowLookState state : {TGlowLookState::Normal, TGlowLookState::Hot, TGlowLookState::Down}) {
      const int at = next(40);
      TGlowButtonPaint glow;
      TBitmap face;
      face.SetSize(40, 26);
      glow.Canvas = face.Canvas();
      glow.Rect = TRect(0, 0, 40, 26);
      glow.Colors = s.GlowButtonAppearance()->State(state);
      glow.Caption = "Go";
      glow.Font = c->Font();
      DrawGlowFace(glow);
      c->Draw(at, y, &face);
    }
    const auto& tab = s.TabAppearance()->Values();
    const int tabX = next(54);
    DrawMirrorFace(c, TRect(tabX, y, tabX + 54, y + 26), tab.ColorSelected, tab.ColorSelectedTo,
                   tab.ColorMirrorSelected, tab.ColorMirrorSelectedTo, tab.BorderColorSelected, tab.GradientSelected,
                   tab.GradientMirrorSelected, "Tab", c->Font(), true, false, 1, true);
    const auto& page = s.PageAppearance()->Values();
    const int pageX = next(54);
    // The last argument follows the look's RoundedFrame here, while the tab passes a fixed true
    // and the pager caption a fixed false.
    DrawMirrorFace(c, TRect(pageX, y, pageX + 54, y + 26), page.Color, page.ColorTo, page.ColorMirror,
                   page.ColorMirrorTo, page.BorderColor, page.Gradient, page.GradientMirror, "", nullptr, true, false,
                   1, s.Values().RoundedFrame);
    const auto& caption = s.PagerCaption()->Values();
    const int captionX = next(70);
    DrawMirrorFace(c, TRect(captionX, y, captionX + 70, y + 26), caption.Color, caption.ColorTo, caption.ColorMirror,
                   caption.ColorMirrorTo, caption.BorderColor, caption.Gradient, caption.GradientMirror, "", nullptr,
                   true, false, 1, false);
    // Three 14-pixel boxes at a pitch of 16, then the arrow at 50, all within the 60 reserved.
    const int glyphX = next(60);
    DrawMinimizeGlyph(c, TRect(glyphX, y + 6, glyphX + 14, y + 20), clBlack, true);
    DrawMaximizeGlyph(c, TRect(glyphX + 16, y + 6, glyphX + 30, y + 20), clBlack, true);
    DrawCloseGlyph(c, TRect(glyphX + 32, y + 6, glyphX + 46, y + 20), clBlack, 7);
    DrawDropDownArrow(c, TPoint(glyphX + 50, y + 12), clBlack);
  }

  // Owned by the view through the constructor's this, so it is freed with the view and needs no
  // delete.
  TKsqToolBarOfficeStyler* styler_;
};

CLASSLIB_IMPLEMENT(TLooksView)

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqToolBarUnit();
  InitApplication();
  Application->SetTitle("Toolbar looks");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Toolbar looks");
  form->SetPosition(poDesigned);
  // 24 + 9 * 34 + 50 = 380 high: the rows end at 330 and the rest leaves room for the window
  // frame.
  form->SetBounds(20, 20, 780, kTop + 9 * kRowHeight + 50);
  auto* view = new TLooksView(form);
  view->SetParent(form);
  view->SetAlign(alClient);
  form->Show();
  // Handles the messages pending after Show before the client area is captured.
  Application->ProcessMessages();
  // The switch counts only as the first argument and with a file after it; otherwise the window
  // stays up. The empty list means no pop-ups are added to the picture.
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) SaveClientArea(form, {}, argv[2]);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
