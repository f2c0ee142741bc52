// The panel's painting read back from memory device contexts: body fills (band edges, the
// mirrored halves), border and shadow blends, the caption's fills and shaded bitmap, the
// caption buttons at their four places in both states, the status bar, the size grip,
// rotated caption text and background pictures.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "KsqPanel.h"
#include "PanelTestSupport.h"

namespace {

namespace ps = ksq_panel;
using C = TPanelCaptionValues;
using S = TPanelSharedValues;
using B = TPanelStatusBarValues;

constexpr TColor kRed = TColor(0x0000FF), kLime = TColor(0x00FF00), kNavy = TColor(0x800000);
// How far a caption's text stands out, at least: the system's own pair, white on Windows 7's
// highlight, stands at 2.9.
constexpr double kCaptionReadable = 2.5;

// A channel of c mixed with face by the percent of c, rounded as the panel rounds.
int Mixed(int c, int face, int percent) {
  return int(std::nearbyint(percent / 100.0 * c + (1 - percent / 100.0) * face));
}

class PanelPaintTest : public PanelFormTest {
 protected:
  // A flat white panel without bevels or caption: what each test changes shows alone.
  TKsqPanel* Plain(int width, int height) {
    auto* panel = AddPanel(8, 8, width, height);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clWhite);
    return panel;
  }
  static TColor At(TBitmap* b, int x, int y) { return b->Canvas()->Pixel(x, y); }
};

TEST_F(PanelPaintTest, BodyFillsSolidInBandsOrInMirroredHalves) {
  TKsqPanel* panel = Plain(100, 64);
  panel->SetColor(kRed);
  auto shot = Painted(panel);
  EXPECT_EQ(CountPixels(shot.get(), TRect(0, 0, 100, 64), kRed), 100 * 64);

  // Black to red downwards: 32 bands of 2 + 1 pixels; band i has red round(i * 255 / 32),
  // the last stopping one step short of the end colour.
  panel->SetColor(clBlack);
  panel->SetRepaintingIfDiffers<&S::ColorTo>(kRed);
  shot = Painted(panel);
  EXPECT_EQ(RgbOf(At(shot.get(), 50, 0)), (Rgb{0, 0, 0}));
  EXPECT_EQ(RgbOf(At(shot.get(), 50, 10)), (Rgb{40, 0, 0}));
  EXPECT_EQ(RgbOf(At(shot.get(), 50, 63)), (Rgb{247, 0, 0}));
  EXPECT_EQ(At(shot.get(), 0, 10), At(shot.get(), 99, 10));  // one colour across
  // Across, when the direction says so.
  panel->SetGradientDirection(gdHorizontal);
  shot = Painted(panel);
  EXPECT_EQ(RgbOf(At(shot.get(), 0, 30)), (Rgb{0, 0, 0}));
  EXPECT_GT(RgbOf(At(shot.get(), 99, 30)).R, 240);
  EXPECT_EQ(At(shot.get(), 60, 0), At(shot.get(), 60, 63));

  // Mirrored: the top half from Color to ColorTo, the bottom from ColorMirror to
  // ColorMirrorTo.
  panel->SetGradientDirection(gdVertical);
  panel->SetColor(clWhite);
  panel->SetRepaintingIfDiffers<&S::ColorTo>(clSilver);
  panel->SetRepaintingIfDiffers<&S::ColorMirror>(kNavy);
  panel->SetRepaintingIfDiffers<&S::ColorMirrorTo>(clBlue);
  shot = Painted(panel);
  EXPECT_EQ(At(shot.get(), 50, 0), clWhite);
  EXPECT_TRUE(ColorNear(At(shot.get(), 50, 31), clSilver, 8));
  EXPECT_EQ(At(shot.get(), 50, 32), kNavy);
  EXPECT_TRUE(ColorNear(At(shot.get(), 50, 63), clBlue, 16));
}

TEST_F(PanelPaintTest, TheBorderShadowFadesIntoTheFaceInTwoLines) {
  TKsqPanel* panel = Plain(80, 50);
  panel->SetRepainting<&S::BorderColor>(clBlack);
  // No border width, no border line.
  auto shot = Painted(panel);
  EXPECT_EQ(At(shot.get(), 0, 0), clWhite);
  panel->SetBorderWidth(1);
  panel->SetRepainting<&S::BorderShadow>(true);
  shot = Painted(panel);
  const Rgb face = RgbOf(clBtnFace);
  const Rgb half{Mixed(0, face.R, 50), Mixed(0, face.G, 50), Mixed(0, face.B, 50)};
  const Rgb fifth{Mixed(0, face.R, 20), Mixed(0, face.G, 20), Mixed(0, face.B, 20)};
  // The frame stops 2 short of the right and bottom edges; the shadow lines follow it.
  EXPECT_EQ(At(shot.get(), 0, 20), clBlack);
  EXPECT_EQ(At(shot.get(), 77, 20), clBlack);
  EXPECT_EQ(At(shot.get(), 40, 47), clBlack);
  EXPECT_EQ(RgbOf(At(shot.get(), 78, 20)), half);
  EXPECT_EQ(RgbOf(At(shot.get(), 40, 48)), half);
  EXPECT_EQ(RgbOf(At(shot.get(), 79, 20)), fifth);
  EXPECT_EQ(RgbOf(At(shot.get(), 40, 49)), fifth);
  EXPECT_EQ(At(shot.get(), 40, 20), clWhite);
}

TEST_F(PanelPaintTest, BevelsFrameTheBody) {
  TKsqPanel* panel = Plain(60, 40);
  panel->SetColor(clYellow);
  panel->SetBevelOuter(bvRaised);
  panel->SetRepainting<&S::BorderColor>(clNone);
  auto shot = Painted(panel);
  EXPECT_EQ(At(shot.get(), 0, 10), TColor(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(At(shot.get(), 59, 10), TColor(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(At(shot.get(), 1, 10), clYellow);  // the frame in the panel's colour after it
  panel->SetBevelOuter(bvLowered);
  shot = Painted(panel);
  EXPECT_EQ(At(shot.get(), 0, 10), TColor(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(At(shot.get(), 59, 10), TColor(ColorToRGB(clBtnHighlight)));
}

TEST_F(PanelPaintTest, ACollapsedCaptionTakesTheCloseColourUnlessItIsAGradient) {
  TKsqPanel* panel = Plain(100, 60);
  TPanelCaption* c = panel->Caption();
  c->SetVisible(true);
  c->Set<&C::Color>(kNavy);
  c->Set<&C::CloseColor>(kRed);
  auto shot = Painted(panel);
  EXPECT_EQ(At(shot.get(), 50, 5), kNavy);
  EXPECT_EQ(At(shot.get(), 50, 40), clWhite);
  panel->SetCollaps(true);
  EXPECT_EQ(panel->Height(), 18);  // caption 20 - 2
  shot = Painted(panel);
  EXPECT_EQ(At(shot.get(), 50, 5), kRed);
  c->Set<&C::ColorTo>(clBlue);
  shot = Painted(panel);
  EXPECT_EQ(At(shot.get(), 0, 5), kNavy);  // the gradient from Color, collapsed or not
}

TEST_F(PanelPaintTest, AShadedCaptionShowsItsBitmapInsideTheEdge) {
  TKsqPanel* panel = Plain(100, 60);
  TPanelCaption* c = panel->Caption();
  c->SetVisible(true);
  c->Set<&C::Color>(clWhite);
  c->SetShadeLight(255);
  c->Set<&C::ShadeType>(stVShade);
  auto shot = Painted(panel);
  // A raised edge, then the bitmap from (1, 1): row y of the shade is 255 - (239y/20 + 8)/4.
  EXPECT_EQ(At(shot.get(), 50, 0), clWhite);
  EXPECT_EQ(At(shot.get(), 50, 17), clGray);
  EXPECT_EQ(RgbOf(At(shot.get(), 50, 1)), (Rgb{253, 253, 253}));
  EXPECT_EQ(RgbOf(At(shot.get(), 50, 5)), (Rgb{242, 242, 242}));
  // Flat: no edge, the bitmap from (0, 0).
  c->Set<&C::Flat>(true);
  shot = Painted(panel);
  EXPECT_EQ(RgbOf(At(shot.get(), 50, 0)), (Rgb{253, 253, 253}));
  // The bitmap follows the width.
  panel->SetWidth(150);
  EXPECT_EQ(panel->ShadedCaption()->Width(), 150);
}

// Where the buttons go: close (a red cross) at its place, the min/max triangle (lime) next
// to it, pointing up while expanded and down (or right, on a left caption) while collapsed.
struct ButtonCase {
  const char* Name;
  TCaptionButtonPosition Buttons;
  TPanelCaptionPosition Caption;
  bool Collapsed;
  TPoint CrossCentre;
  TRect Triangle;
  TPoint Lit, Unlit;  // a corner of the triangle's box that is drawn, and one that is not
};

TEST_F(PanelPaintTest, CaptionButtonsSitAtTheirPlacesInBothStates) {
  const ButtonCase cases[] = {
      {"right/top", cbpRight, ps::cpTop, false, {113, 7}, {98, 5, 105, 9}, {98, 8}, {98, 5}},
      {"right/top collapsed", cbpRight, ps::cpTop, true, {113, 7}, {98, 5, 105, 9}, {98, 5}, {98, 8}},
      {"left/top", cbpLeft, ps::cpTop, false, {7, 7}, {16, 5, 23, 9}, {16, 8}, {16, 5}},
      {"left/top collapsed", cbpLeft, ps::cpTop, true, {7, 7}, {16, 5, 23, 9}, {16, 5}, {16, 8}},
      {"right/left", cbpRight, ps::cpLeft, false, {7, 7}, {5, 16, 9, 23}, {8, 16}, {5, 16}},
      {"right/left collapsed", cbpRight, ps::cpLeft, true, {7, 7}, {5, 16, 9, 23}, {5, 16}, {8, 16}},
      {"left/left", cbpLeft, ps::cpLeft, false, {7, 73}, {5, 58, 9, 65}, {8, 58}, {5, 58}},
      {"left/left collapsed", cbpLeft, ps::cpLeft, true, {7, 73}, {5, 58, 9, 65}, {5, 58}, {8, 58}},
  };
  for (const ButtonCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TKsqPanel* panel = Plain(120, 80);
    TPanelCaption* c = panel->Caption();
    c->SetVisible(true);
    c->SetPosition(k.Caption);
    c->Set<&C::ButtonPosition>(k.Buttons);
    c->Set<&C::Color>(kNavy);
    c->Set<&C::CloseColor>(kNavy);  // collapsed too, the buttons' colours stand out and stay
    c->Set<&C::CloseButton>(true);
    c->Set<&C::CloseButtonColor>(kRed);
    c->Set<&C::MinMaxButton>(true);
    c->Set<&C::MinMaxButtonColor>(kLime);
    panel->SetCollaps(k.Collapsed);
    auto shot = Painted(panel);
    const TRect cross = BoxOf(shot.get(), kRed);
    EXPECT_EQ(At(shot.get(), k.CrossCentre.x, k.CrossCentre.y), kRed);
    EXPECT_GE(cross.left, k.CrossCentre.x - 4);
    EXPECT_LE(cross.right, k.CrossCentre.x + 5);
    EXPECT_GE(cross.top, k.CrossCentre.y - 4);
    EXPECT_LE(cross.bottom, k.CrossCentre.y + 5);
    EXPECT_EQ(BoxOf(shot.get(), kLime), k.Triangle);
    EXPECT_EQ(At(shot.get(), k.Lit.x, k.Lit.y), kLime);
    EXPECT_NE(At(shot.get(), k.Unlit.x, k.Unlit.y), kLime);
    delete panel;
  }
}

TEST_F(PanelPaintTest, GlyphsReplaceTheDrawnButtonsOnlyAsPairs) {
  TKsqPanel* panel = Plain(120, 60);
  TPanelCaption* c = panel->Caption();
  c->SetVisible(true);
  c->Set<&C::Color>(kNavy);
  c->Set<&C::CloseButton>(true);
  c->Set<&C::CloseButtonColor>(kRed);
  TBitmap glyph;
  glyph.SetSize(10, 10);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);  // the corner colour: transparent
  glyph.Canvas()->FillRect(TRect(0, 0, 10, 10));
  glyph.Canvas()->Brush()->SetColor(kLime);
  glyph.Canvas()->FillRect(TRect(2, 2, 8, 8));
  c->SetCloseMaxGlyph(&glyph);
  auto shot = Painted(panel);
  EXPECT_EQ(BoxOf(shot.get(), kLime), NoPixels);  // one glyph alone: still the cross
  EXPECT_EQ(At(shot.get(), 113, 7), kRed);
  c->SetCloseMinGlyph(&glyph);
  shot = Painted(panel);
  // At (R - width, T + 2), its corner colour left out.
  EXPECT_EQ(BoxOf(shot.get(), kLime), TRect(112, 4, 118, 10));
  EXPECT_EQ(At(shot.get(), 110, 2), kNavy);
  EXPECT_EQ(BoxOf(shot.get(), kRed), NoPixels);
}

TEST_F(PanelPaintTest, TheStatusBarSitsAtTheBottomInItsBorder) {
  TKsqPanel* panel = Plain(100, 60);
  TPanelStatusBar* bar = panel->StatusBar();
  bar->Set<&B::Visible>(true);
  bar->Set<&B::Color>(clYellow);
  bar->Set<&B::BorderStyle>(bsSingle);
  bar->Set<&B::BorderColor>(kRed);
  auto shot = Painted(panel);
  // S = (1, 60 - 18 - 1, 99, 59); the border from (0, S.top) to (S.right + 1, S.bottom + 1).
  EXPECT_EQ(At(shot.get(), 50, 41), kRed);
  EXPECT_EQ(At(shot.get(), 0, 50), kRed);
  EXPECT_EQ(At(shot.get(), 99, 50), kRed);
  EXPECT_EQ(At(shot.get(), 50, 59), kRed);
  EXPECT_EQ(At(shot.get(), 50, 50), clYellow);
  EXPECT_EQ(At(shot.get(), 50, 40), clWhite);
  // The inner bevel: grey top-left, white bottom-right.
  bar->Set<&B::BorderStyle>(bsNone);
  bar->Set<&B::BevelInner>(true);
  shot = Painted(panel);
  EXPECT_EQ(At(shot.get(), 50, 41), clGray);
  EXPECT_EQ(At(shot.get(), 0, 50), clGray);
  EXPECT_EQ(At(shot.get(), 50, 58), clWhite);
  EXPECT_EQ(At(shot.get(), 98, 50), clWhite);
}

TEST_F(PanelPaintTest, TheSizeGripShowsOnlyOnASizeableExpandedPanel) {
  TKsqPanel* panel = Plain(80, 60);
  panel->SetColor(clYellow);
  auto shot = Painted(panel);
  EXPECT_EQ(BoxOf(shot.get(), clGray), NoPixels);
  panel->SetRepainting<&S::CanSize>(true);
  shot = Painted(panel);
  // White lines on x + y = 80 + 60 - 12, -8 and -4; grey ones beside them.
  EXPECT_EQ(At(shot.get(), 74, 54), clWhite);
  EXPECT_EQ(At(shot.get(), 78, 58), clWhite);
  EXPECT_EQ(At(shot.get(), 75, 54), clGray);
  const TRect grey = BoxOf(shot.get(), clGray);
  EXPECT_GE(grey.left, 80 - 13);
  EXPECT_GE(grey.top, 60 - 13);
  EXPECT_EQ(At(shot.get(), 40, 30), clYellow);
  panel->Caption()->SetVisible(true);
  panel->SetCollaps(true);
  shot = Painted(panel);
  EXPECT_EQ(CountPixels(shot.get(), TRect(60, 0, 80, shot->Height()), clGray), 0);
}

TEST_F(PanelPaintTest, ALeftCaptionWritesItsPlainTextUpwards) {
  TKsqPanel* panel = Plain(120, 140);
  TPanelCaption* c = panel->Caption();
  c->SetVisible(true);
  c->SetPosition(ps::cpLeft);
  c->Set<&C::Color>(clWhite);
  c->Font()->SetColor(kRed);
  c->SetText("<B>Caption</B>");
  auto shot = Painted(panel);
  const TRect text = BoxOf(shot.get(), kRed);
  ASSERT_NE(text, NoPixels);
  EXPECT_GT(text.Height(), 2 * text.Width());  // along the strip
  EXPECT_LT(text.right, 20);
  EXPECT_GT(text.bottom, 120);  // from the bottom up
  // A line break puts the second word beside the first.
  c->SetText("One<BR>Two");
  shot = Painted(panel);
  const TRect two = BoxOf(shot.get(), kRed);
  EXPECT_GT(two.Width(), text.Width() + 4);
}

TEST_F(PanelPaintTest, BackgroundPicturesGoWhereTheirPositionSays) {
  TKsqPanel* panel = Plain(100, 80);
  TBitmap square;
  square.SetPixelFormat(pf24bit);
  square.SetSize(10, 10);
  square.Canvas()->Brush()->SetColor(kRed);
  square.Canvas()->FillRect(TRect(0, 0, 10, 10));
  const std::vector<uint8_t> bytes = square.SaveToBytes();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  panel->Background()->LoadFromStream(&stream);
  ASSERT_EQ(panel->Background()->Width(), 10);
  struct Place {
    TBackGroundPosition Position;
    TRect Box;
  };
  // The body starts at (0, 0) without caption; the right and bottom places keep clear of
  // the bevel width (1).
  const Place places[] = {
      {bpTopLeft, {0, 0, 10, 10}},       {bpTopRight, {89, 0, 99, 10}}, {bpBottomLeft, {0, 69, 10, 79}},
      {bpBottomRight, {89, 69, 99, 79}}, {bpCenter, {44, 34, 54, 44}},  {bpStretched, {0, 0, 100, 80}},
      {bpTiled, {0, 0, 100, 80}},
  };
  for (const Place& p : places) {
    panel->SetBackgroundPosition(p.Position);
    auto shot = Painted(panel);
    EXPECT_EQ(BoxOf(shot.get(), kRed), p.Box) << int(p.Position);
  }
}

// ---- Readable captions ----------------------------------------------------------------------
// A caption of each kind the panel sample shows, in each state: its text, and its drawn buttons,
// stand out from the face under them. A collapsed panel's caption took the button face under
// its white text and buttons; a radial shade's dark end hid a black caption ("Radial" for
// "IRadial", "ORadial" dark on dark).
struct CaptionCase {
  std::string Name;
  std::function<void(TKsqPanel*)> Setup;
  bool Grouped = false, Collapsed = false, Buttons = false;
};

std::vector<CaptionCase> SampleCaptions() {
  std::vector<CaptionCase> cases;
  for (int shade = 0; shade <= stBitmapRStretch; ++shade)
    cases.push_back({"shade " + std::to_string(shade), [shade](TKsqPanel* p) {
                       p->Caption()->Set<&C::Color>(TColor(0xC08040));
                       p->Caption()->Set<&C::ShadeType>(TShadeType(shade));
                       p->Caption()->SetShadeLight(240);
                       p->Caption()->Font()->SetColor(clBlack);
                       if (shade >= stBitmap) {
                         TBitmap* b = p->Caption()->Background();
                         b->SetSize(12, 12);
                         b->Canvas()->Brush()->SetColor(clFuchsia);
                         b->Canvas()->FillRect(TRect(0, 0, 12, 12));
                       }
                     }});
  for (TCaptionShape shape : {csRectangle, csRounded, csSemiRounded})
    cases.push_back({"shape " + std::to_string(int(shape)), [shape](TKsqPanel* p) {
                       p->Caption()->Set<&C::Color>(TColor(0x40A040));
                       p->Caption()->Set<&C::ShadeType>(stVBump);
                       p->Caption()->Set<&C::Shape>(shape);
                       p->Caption()->Font()->SetColor(clWhite);
                     }});
  for (bool collapsed : {false, true}) {
    cases.push_back({"grouped", [](TKsqPanel*) {}, true, collapsed, true});
    for (TCaptionButtonPosition buttons : {cbpRight, cbpLeft})
      for (TPanelCaptionPosition place : {ps::cpTop, ps::cpLeft})
        cases.push_back(
            {"gradient, buttons " + std::to_string(int(buttons)) + ", caption " + std::to_string(int(place)),
             [=](TKsqPanel* p) {
               TPanelCaption* c = p->Caption();
               c->SetPosition(place);
               c->Set<&C::ButtonPosition>(buttons);
               c->Set<&C::Color>(TColor(0x996633));
               c->Set<&C::ColorTo>(TColor(0xE0C0A0));
               c->Set<&C::GradientDirection>(place == ps::cpLeft ? gdVertical : gdHorizontal);
             },
             false, collapsed, true});
    for (int look = 0; look <= ps::psOffice2007Silver; ++look)
      if (look != ps::psCustom)
        cases.push_back({"look " + std::to_string(look),
                         [look](TKsqPanel* p) {
                           auto* styler = new TKsqPanelStyler(p->Owner());
                           styler->SetStyle(TKsqPanelStyle(look));
                           p->SetStyler(styler);
                         },
                         false, collapsed});
  }
  return cases;
}

TEST_F(PanelPaintTest, EveryCaptionOfTheSampleStandsOutInEveryState) {
  for (const CaptionCase& k : SampleCaptions()) {
    SCOPED_TRACE(k.Name + (k.Collapsed ? ", collapsed" : ""));
    TKsqPanelGroup* group = nullptr;
    TKsqPanel* panel = nullptr;
    if (k.Grouped) {
      group = AddPanel<TKsqPanelGroup>(8, 8, 300, 232);
      panel = new TKsqPanel(form.get());
      panel->SetParent(group);
      panel->SetBounds(0, 0, 100, 60);
    } else {
      panel = AddPanel(8, 8, 130, 80);
    }
    panel->SetColor(clWhite);
    TPanelCaption* c = panel->Caption();
    c->SetVisible(true);
    c->Set<&C::MinMaxButton>(k.Buttons);
    c->Set<&C::CloseButton>(k.Buttons && !k.Grouped);
    k.Setup(panel);
    if (group) group->Arrange();
    panel->SetCollaps(k.Collapsed);
    const bool left = c->Position() == ps::cpLeft;
    const TRect bar = left ? TRect(0, 0, c->Height(), panel->Height()) : TRect(0, 0, panel->Width(), c->Height());
    c->SetText("Caption");
    auto withText = Painted(panel);
    c->SetText("");
    auto without = Painted(panel);
    c->Set<&C::MinMaxButton>(false);
    c->Set<&C::CloseButton>(false);
    auto bare = Painted(panel);
    // All but a few strokes stand out (a metal shade's streaks cross some).
    const TStrokes text = StrokesOf(withText.get(), without.get(), bar, kCaptionReadable);
    ASSERT_GT(text.Changed, 40) << "the caption was drawn";
    EXPECT_GE(text.StandingOut * 10, text.Changed * 9) << text.StandingOut << " of " << text.Changed;
    const TStrokes buttons = StrokesOf(without.get(), bare.get(), bar, kCaptionReadable);
    EXPECT_EQ(buttons.Changed > 0, k.Buttons);
    EXPECT_GE(buttons.StandingOut * 10, buttons.Changed * 9) << buttons.StandingOut << " of " << buttons.Changed;
    if (group) delete group;
    else delete panel;
  }
}

// A link in the caption stands out in its colour, and hot, in its hover colour, from the
// caption's face (the hover colour red on the highlight blue stood at 1.4; the link's blue on
// a navy face at 1.9).
TEST_F(PanelPaintTest, ALinkInTheCaptionStandsOutAlsoWhileHot) {
  TKsqPanel* panel = AddPanel(8, 8, 300, 120);
  panel->SetColor(clWhite);
  panel->SetField<&S::Hover>(true);
  panel->SetField<&S::HoverFontColor>(clRed);
  TPanelCaption* c = panel->Caption();
  c->SetVisible(true);
  for (const TColor face : {TColor(clHighlight), kNavy}) {
    SCOPED_TRACE(face == kNavy ? "navy face" : "highlight face");
    c->Set<&C::Color>(face);
    c->SetText("Caption");
    auto caption = Painted(panel);
    c->SetText("Caption link");
    const TRect link = DifferingBox(caption.get(), Painted(panel).get());
    ASSERT_NE(link, NoPixels);
    c->SetText("Caption <A href=\"x\">link</A>");
    for (const bool hot : {false, true}) {
      SCOPED_TRACE(hot ? "hot" : "at rest");
      const POINT at = hot ? POINT{(link.left + link.right) / 2, (link.top + link.bottom) / 2} : POINT{150, 80};
      panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
      auto withLink = Painted(panel);
      const TStrokes strokes = StrokesOf(withLink.get(), caption.get(), link, kCaptionReadable);
      ASSERT_GT(strokes.Changed, 10);
      EXPECT_GE(strokes.StandingOut * 10, strokes.Changed * 9) << strokes.StandingOut << " of " << strokes.Changed;
    }
    panel->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(150, 80));
  }
}

TEST_F(PanelPaintTest, ATiledPictureWithoutExtentDrawsNothingAndEnds) {
  // An enhanced metafile with nothing drawn: a picture the loader takes, of no size.
  HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  TKsqPanel* panel = Plain(60, 40);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  try {
    panel->Background()->LoadFromStream(&stream);
  } catch (const Exception&) {
  }
  TKsqImage* picture = panel->Background();
  if (picture->Empty() || (picture->Width() > 0 && picture->Height() > 0))
    GTEST_SKIP() << "the loader gives no picture of zero extent here";
  panel->SetBackgroundPosition(bpTiled);
  auto shot = Painted(panel);  // returns: the tiling does not loop
  EXPECT_EQ(At(shot.get(), 30, 20), clWhite);
}

}  // namespace
