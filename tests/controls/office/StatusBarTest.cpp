// The office status bar: its panel model (each setter's rule, Assign, the appearance and
// progress settings, the stored description), its layout (panel rectangles, the stretch
// panel), what it paints in the styler's colours (gradients, separators, frame, grip) and
// its texts against the system's own drawing.
#include <functional>

#include "KsqOfficePaint.h"
#include "KsqOfficeStatusBar.h"
#include "KsqOfficeStatusBarStylers.h"
#include "KsqStatusPaint.h"
#include "OfficeStatusBarSampleForm.h"
#include "OfficeTestSupport.h"
#include "Streaming.h"

namespace {

class StatusBarTest : public OfficeFormTest {
 protected:
  void SetUp() override {
    OfficeFormTest::SetUp();
    form->SetBorderStyle(bsSizeable);
    bar = new TKsqOfficeStatusBar(form.get());
    bar->SetParent(form.get());
    bar->HandleNeeded();
  }
  TKsqOfficeStatusPanel* AddPanel(int width, const std::string& text = {}) {
    TKsqOfficeStatusPanel* p = bar->Panels()->Add();
    p->SetWidth(width);
    p->SetText(text);
    return p;
  }
  // Paints are noted, then the window is clean again.
  void Validate() {
    bar->Repaint();
    ValidateRect(bar->Handle(), nullptr);
  }
  bool UpdatePending() {
    RECT r;
    return GetUpdateRect(bar->Handle(), &r, FALSE) != 0;
  }
  TKsqOfficeStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, PanelRectanglesFollowTheWidthsAndTheStretchPanel) {
  form->SetClientWidth(400);  // the bar is aligned to the bottom: as wide as the form
  struct Case {
    std::vector<int> Widths;
    int Stretch;
    std::vector<TRect> Want;
  };
  const int h = bar->Height();
  const Case cases[] = {
      {{100, 80, 50}, -1, {TRect(0, 1, 100, h - 1), TRect(100, 1, 180, h - 1), TRect(180, 1, 399, h - 1)}},
      // The stretch panel takes what the others leave; the ones after it follow its end.
      {{100, 80, 50}, 1, {TRect(0, 1, 100, h - 1), TRect(100, 1, 350, h - 1), TRect(350, 1, 399, h - 1)}},
      // Fixed widths above the bar's: the stretch panel gets no width.
      {{300, 80, 200}, 1, {TRect(0, 1, 300, h - 1), TRect(300, 1, 300, h - 1), TRect(300, 1, 399, h - 1)}},
      {{500}, -1, {TRect(0, 1, 399, h - 1)}},
      {{500, 30}, -1, {TRect(0, 1, 500, h - 1), TRect(500, 1, 500, h - 1)}},
  };
  for (const Case& c : cases) {
    bar->SetStretchPanel(-1);
    bar->Panels()->Clear();
    for (int w : c.Widths) AddPanel(w);
    bar->SetStretchPanel(c.Stretch);
    for (size_t i = 0; i < c.Want.size(); ++i)
      EXPECT_EQ(bar->GetPanelRect(static_cast<int>(i)), c.Want[i]) << "panel " << i << " of " << c.Widths.size();
    EXPECT_EQ(bar->GetPanelRect(static_cast<int>(c.Want.size())), TRect(-1, -1, -1, -1));
  }
  // A stretch panel past the last is ignored.
  bar->SetStretchPanel(bar->Panels()->Count());
  EXPECT_EQ(bar->StretchPanel(), -1);
  EXPECT_THROW(bar->Panels()->Items(bar->Panels()->Count()), EListError);
}

TEST_F(StatusBarTest, PanelSettersRepaintByTheirOwnRules) {
  AddPanel(100, "Ready");
  TKsqOfficeStatusPanel* panel = AddPanel(100, "Chip");
  Validate();
  panel->SetText("Chip");  // the same text: nothing
  EXPECT_FALSE(UpdatePending());
  panel->SetText("Reading");
  RECT r;
  ASSERT_TRUE(GetUpdateRect(bar->Handle(), &r, FALSE));
  Validate();
  panel->SetEnabled(true);  // the same value still repaints
  EXPECT_TRUE(UpdatePending());
  Validate();
  panel->SetMinWidth(5);  // stored only
  EXPECT_FALSE(UpdatePending());
  panel->SetAnimationDelay(4);
  panel->SetAnimationDelay(-1);
  EXPECT_EQ(panel->AnimationDelay(), 4);
  // Inside an update block the collection holds its notices back.
  Validate();
  bar->Panels()->BeginUpdate();
  panel->SetWidth(120);
  EXPECT_FALSE(UpdatePending());
  bar->Panels()->EndUpdate();
  EXPECT_TRUE(UpdatePending());
  // A progress setting repaints only its panel, without erasing.
  Validate();
  panel->Progress()->Set<&TProgressValues::Position>(30);
  ASSERT_TRUE(GetUpdateRect(bar->Handle(), &r, FALSE));
  EXPECT_EQ(TRect(r), bar->GetPanelRect(1));
}

TEST_F(StatusBarTest, AssignCopiesTheListedFieldsOnly) {
  TKsqOfficeStatusPanel* from = AddPanel(120, "From");
  TKsqOfficeStatusPanel* to = AddPanel(40, "To");
  from->SetStyle(psText);
  from->SetAlignment(taCenter);
  from->SetImageIndex(3);
  from->SetEnabled(false);
  from->SetAppearanceStyle(psDark);
  from->SetMinWidth(33);
  from->Progress()->Set<&TProgressValues::Prefix>("Byte ");
  from->Progress()->Set<&TProgressValues::Suffix>(" of 8192");
  from->Progress()->Set<&TProgressValues::Max>(8191);
  from->OfficeHint()->SetTitle("Status");
  to->Assign(from);
  EXPECT_EQ(to->Text(), "From");
  EXPECT_EQ(to->Width(), 120);
  EXPECT_EQ(to->Style(), psText);
  EXPECT_EQ(to->Alignment(), taCenter);
  EXPECT_EQ(to->AppearanceStyle(), psDark);
  EXPECT_EQ(to->MinWidth(), 33);
  EXPECT_EQ(to->Progress()->Values().Prefix, "Byte ");
  EXPECT_EQ(to->Progress()->Values().Suffix, " of 8192");
  EXPECT_EQ(to->Progress()->Values().Max, 8191);
  EXPECT_EQ(to->OfficeHint()->Title(), "Status");
  EXPECT_EQ(to->ImageIndex(), -1);  // not copied
  EXPECT_TRUE(to->Enabled());       // not copied
  // A progress style takes only another progress style.
  TStringList other;
  EXPECT_THROW(to->Progress()->Assign(&other), EInvalidCast);
  EXPECT_EQ(to->GetDisplayName(), "From");
  to->SetText("");
  EXPECT_EQ(to->GetDisplayName(), "TKsqOfficeStatusPanel");
  // Image lists: a line that is no number counts as -1; past the list, -1.
  to->ImageIndexes()->SetText("2\nseven\n-3\n");
  EXPECT_EQ(to->ImageIndexAt(0), 2);
  EXPECT_EQ(to->ImageIndexAt(1), -1);
  EXPECT_EQ(to->ImageIndexAt(2), -3);
  EXPECT_EQ(to->ImageIndexAt(3), -1);
}

TEST_F(StatusBarTest, AppearanceSettersTellTheirChangeByATable) {
  TVistaBackground look;
  int changes = 0;
  look.OnChange = [&](TObject*) { ++changes; };
  using L = TKsqVistaLook;
  struct Case {
    const char* Name;
    std::function<void(TColor)> Set;
    bool Fires;
  };
  // clang-format off
  const Case cases[] = {
    {"Color",             [&](TColor c) { look.Set<&L::Color>(c); },             true},
    {"ColorTo",           [&](TColor c) { look.Set<&L::ColorTo>(c); },           true},
    {"ColorMirror",       [&](TColor c) { look.Set<&L::ColorMirror>(c); },       true},
    {"ColorMirrorTo",     [&](TColor c) { look.Set<&L::ColorMirrorTo>(c); },     true},
    {"BorderColor",       [&](TColor c) { look.Set<&L::BorderColor>(c); },       true},
    {"BorderColorDown",   [&](TColor c) { look.Set<&L::BorderColorDown>(c); },   true},
    {"ColorDown",         [&](TColor c) { look.Set<&L::ColorDown>(c); },         true},
    {"ColorDownTo",       [&](TColor c) { look.Set<&L::ColorDownTo>(c); },       true},
    {"ColorMirrorDown",   [&](TColor c) { look.Set<&L::ColorMirrorDown>(c); },   true},
    {"ColorMirrorDownTo", [&](TColor c) { look.Set<&L::ColorMirrorDownTo>(c); }, true},
    {"TextColor",         [&](TColor c) { look.Set<&L::TextColor>(c); },         true},
    {"TextColorDown",     [&](TColor c) { look.Set<&L::TextColorDown>(c); },     true},
    {"BorderColorHot",    [&](TColor c) { look.Set<&L::BorderColorHot>(c); },    false},
    {"ColorHot",          [&](TColor c) { look.Set<&L::ColorHot>(c); },          false},
    {"ColorHotTo",        [&](TColor c) { look.Set<&L::ColorHotTo>(c); },        false},
    {"ColorMirrorHot",    [&](TColor c) { look.Set<&L::ColorMirrorHot>(c); },    false},
    {"ColorMirrorHotTo",  [&](TColor c) { look.Set<&L::ColorMirrorHotTo>(c); },  false},
    {"TextColorHot",      [&](TColor c) { look.Set<&L::TextColorHot>(c); },      false},
  };
  // clang-format on
  for (const Case& c : cases) {
    changes = 0;
    c.Set(TColor(0x123456));
    c.Set(TColor(0x123456));  // the same value again: silent for all of them
    EXPECT_EQ(changes, c.Fires ? 1 : 0) << c.Name;
  }
  changes = 0;
  look.Set<&L::Steps>(12);
  look.Set<&L::Steps>(12);
  look.SetTextStyle({fsBold});
  look.SetTextStyle({fsBold});  // always
  EXPECT_EQ(changes, 3);
  TVistaBackground copy;
  int copied = 0;
  copy.OnChange = [&](TObject*) { ++copied; };
  copy.Assign(&look);
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(copy.Look().ColorHot, TColor(0x123456));
  EXPECT_EQ(copy.TextStyle(), TFontStyles{fsBold});
}

TEST_F(StatusBarTest, StylersListTheirBarsAndForgetThemWhateverOwnsThem) {
  TCustomKsqOfficeStatusBarStyler* internal = bar->StylerInEffect();
  EXPECT_EQ(internal->Name(), "InternalStyler");
  EXPECT_EQ(internal->BorderColor(), TColor(0x825A3B));
  ASSERT_EQ(internal->ControlCount(), 1);
  EXPECT_EQ(internal->Controls(0), bar);
  for (int bad : {1, -1}) {
    try {
      internal->Controls(bad);
      FAIL() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Index out of bounds in list read access");
    }
  }
  // A styler on another form: the bar and it watch each other for destruction.
  auto other = std::make_unique<TForm>(nullptr);
  auto* styler = new TCustomKsqOfficeStatusBarStyler(other.get());
  bar->SetStyler(styler);
  EXPECT_EQ(bar->StylerInEffect(), styler);
  EXPECT_EQ(styler->ControlCount(), 1);
  other.reset();
  EXPECT_EQ(bar->Styler(), nullptr);
  EXPECT_EQ(bar->StylerInEffect(), internal);
  auto third = std::make_unique<TForm>(nullptr);
  styler = new TCustomKsqOfficeStatusBarStyler(third.get());
  bar->SetStyler(styler);
  delete bar;
  bar = nullptr;
  EXPECT_EQ(styler->ControlCount(), 0);
}

// A styler whose colours are flat, so each part of the bar shows one colour.
struct FlatLook {
  TColor Panel = TColor(0xC08040), PanelTo = TColor(0x40C080), Dark = TColor(0x2060A0), Border = TColor(0x3B5A82);
};

TEST_F(StatusBarTest, PaintsPanelsSeparatorsFrameAndGripInTheStylersColours) {
  FlatLook f;
  auto* styler = new TCustomKsqOfficeStatusBarStyler(form.get());
  using L = TKsqVistaLook;
  styler->PanelAppearanceLight()->Set<&L::Color>(f.Panel);
  styler->PanelAppearanceLight()->Set<&L::ColorTo>(f.Panel);
  styler->PanelAppearanceLight()->Set<&L::ColorMirror>(f.PanelTo);
  styler->PanelAppearanceLight()->Set<&L::ColorMirrorTo>(f.PanelTo);
  styler->PanelAppearanceDark()->Set<&L::Color>(f.Dark);
  styler->SetBorderColor(f.Border);
  bar->SetStyler(styler);
  form->SetClientWidth(300);
  bar->SetHeight(22);
  AddPanel(100);
  AddPanel(100);
  auto b = Painted(bar);
  const int h = 22;
  // The frame: left, bottom and right in the border colour; the top edge is the linked
  // styler's border line.
  EXPECT_EQ(PixelOf(b.get(), 0, 10), RgbOf(f.Border));
  EXPECT_EQ(PixelOf(b.get(), 150, h - 1), RgbOf(f.Border));
  EXPECT_EQ(PixelOf(b.get(), 299, 10), RgbOf(f.Border));
  EXPECT_EQ(PixelOf(b.get(), 150, 0), RgbOf(f.Border));
  // Panels shrink by one at top and bottom under a linked border: upper half, then mirror.
  EXPECT_EQ(PixelOf(b.get(), 50, 3), RgbOf(f.Panel));
  EXPECT_EQ(PixelOf(b.get(), 50, 15), RgbOf(f.PanelTo));
  // The second panel's separator at x = 100: faded towards the ends, full in the middle.
  const int top = 1, bottom = h - 2, middle = top + (bottom - top) / 2;
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(100, middle), f.Panel, 8));
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(100, top), MixColors(f.Panel, clWhite, 70), 8));
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(101, top), MixColors(f.Panel, clWhite, 50), 8));
  EXPECT_TRUE(ColorNear(b->Canvas()->Pixel(101, middle), MixColors(f.Panel, clWhite, 10), 8));
  // Grip dots: light ones shifted under dark ones, in the grip at the right.
  const int gripLeft = 300 - 3 - 15;
  const TColor light = MixColors(f.Dark, clWhite, 50);
  EXPECT_EQ(PixelOf(b.get(), gripLeft + 13 + 1, h - 1 - 4 + 1), RgbOf(light));
  EXPECT_EQ(PixelOf(b.get(), gripLeft + 13 - 1, h - 1 - 4 - 1), RgbOf(f.Border));
  EXPECT_EQ(PixelOf(b.get(), gripLeft + 5 + 1, 5), RgbOf(f.Panel));  // no dot there
  // Without a linked styler the top edge is the border mixed with white.
  bar->SetStyler(nullptr);
  b = Painted(bar);
  EXPECT_EQ(PixelOf(b.get(), 150, 0), RgbOf(MixColors(TColor(0x825A3B), clWhite, 80)));
  // No grip on a form that is not sizeable.
  form->SetBorderStyle(bsDialog);
  EXPECT_FALSE(bar->SizeGripShown());
}

TEST_F(StatusBarTest, TextPanelsDrawAsTheSystemDrawsWithTheSameFlags) {
  bar->SetAntiAlias(aaNone);
  form->SetClientWidth(300);
  AddPanel(150, "Chip: KV200 connected and ready")->SetStyle(psText);
  AddPanel(150, "C:\\Projects\\firmware\\build\\main.hex")->SetStyle(psFileEllipsText);
  bar->SetSizeGrip(false);
  auto painted = Painted(bar);
  auto expected = Painted(bar);
  // The oracle: the background without texts, then DrawText with the flags the panels use.
  bar->Panels()->Items(0)->SetText("");
  bar->Panels()->Items(1)->SetText("");
  expected = Painted(bar);
  TCanvas* c = expected->Canvas();
  c->Font()->Assign(bar->Font());
  c->Font()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  TRect first(1 + 2 + 2, 0, 150 - 2 - 2, bar->Height() - 1);
  c->DrawText("Chip: KV200 connected and ready", first, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  TRect second(150 + 2 + 2, 0, 298 - 2, bar->Height() - 1);
  c->DrawText("C:\\Projects\\firmware\\build\\main.hex", second,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  for (int y = 0; y < bar->Height(); ++y)
    for (int x = 0; x < 300; ++x)
      ASSERT_EQ(PixelOf(painted.get(), x, y), PixelOf(expected.get(), x, y)) << x << "," << y;
}

// The bounding box of the pixels where the two paintings differ.
TRect Differing(TBitmap* a, TBitmap* b) {
  TRect box = NoPixels;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y)) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// A window laid out right to left right-aligns what its panels show, except an animation
// panel's text, which keeps the panel's own alignment; right-to-left reading alone does not.
TEST_F(StatusBarTest, ARightToLeftWindowRightAlignsThePanels) {
  struct Case {
    TKsqOfficeStatusPanelStyle Style;
    TBiDiMode Mode;
    bool Right;
  };
  const Case cases[] = {
      {psText, bdLeftToRight, false},          {psText, bdRightToLeft, true},
      {psHTML, bdRightToLeft, true},           {psEllipsText, bdRightToLeft, true},
      {psFileEllipsText, bdRightToLeft, true}, {psImage, bdRightToLeft, true},
      {psAnimation, bdRightToLeft, false},     {psText, bdRightToLeftReadingOnly, false},
  };
  bar->SetAntiAlias(aaNone);
  bar->SetSizeGrip(false);
  form->SetClientWidth(300);
  TKsqOfficeStatusPanel* panel = AddPanel(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.Style) << ", reading order " << c.Mode);
    form->SetBiDiMode(c.Mode);
    panel->SetStyle(c.Style);
    panel->SetText("");
    auto blank = Painted(bar);
    panel->SetText("Chip");
    auto written = Painted(bar);
    const TRect ink = Differing(written.get(), blank.get());
    ASSERT_NE(ink, NoPixels);
    EXPECT_EQ(ink.left > 150, c.Right) << ink.left << ".." << ink.right;
  }
}

// Right-to-left layout: a form flipped for its reading order shows the bar's
// panels from its right edge (the first panel last, at the old first width), the panels
// follow the bar's reading order, and a link, drawn right-aligned, is found where it shows.
TEST_F(StatusBarTest, AFlippedRightToLeftFormShowsThePanelsFromTheRight) {
  bar->SetAntiAlias(aaNone);
  bar->SetSizeGrip(false);
  form->SetClientWidth(400);
  AddPanel(80, "first")->SetStyle(psText);
  AddPanel(150);
  AddPanel(120, "last")->SetStyle(psText);
  form->SetBiDiMode(bdRightToLeft);
  form->FlipChildren(true);
  const int h = bar->Height();
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "last");
  EXPECT_EQ(bar->Panels()->Items(2)->Text(), "first");
  EXPECT_EQ(bar->GetPanelRect(0), TRect(0, 1, 170, h - 1));
  EXPECT_EQ(bar->GetPanelRect(1), TRect(170, 1, 320, h - 1));
  EXPECT_EQ(bar->GetPanelRect(2), TRect(320, 1, 399, h - 1));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bar->Panels()->Items(i)->BiDiMode(), bdRightToLeft) << i;
  TKsqOfficeStatusPanel* link = bar->Panels()->Items(1);
  auto blank = Painted(bar);
  link->SetText("<a href=\"http://example.org\">site</a>");
  auto written = Painted(bar);
  const TRect ink = Differing(written.get(), blank.get());
  ASSERT_GT(ink.left, 245) << "right-aligned in 170..320";
  ASSERT_LT(ink.right, 321);
  const int y = (ink.top + ink.bottom) / 2;
  EXPECT_EQ(bar->AnchorAt((ink.left + ink.right) / 2, y), "http://example.org");
  EXPECT_EQ(bar->AnchorAt(ink.right - 2, y), "http://example.org");
  EXPECT_EQ(bar->AnchorAt(180, y), "") << "where a left-aligned link would be";
}

// A panel follows the bar's reading order until it is given its own, which alone is stored.
TEST_F(StatusBarTest, PanelsFollowTheBarsReadingOrderUntilGivenTheirOwn) {
  TKsqOfficeStatusPanel* follows = AddPanel(100);
  TKsqOfficeStatusPanel* own = AddPanel(100);
  own->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_FALSE(own->ParentBiDiMode());
  form->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(follows->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(own->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(AddPanel(100)->BiDiMode(), bdRightToLeft) << "a new panel takes the bar's";
  const std::string text = WriteComponentToText(form.get());
  EXPECT_NE(text.find("BiDiMode = bdRightToLeftReadingOnly"), std::string::npos) << text;
  int stored = 0;
  for (size_t at = text.find(" BiDiMode ="); at != std::string::npos; at = text.find(" BiDiMode =", at + 1)) ++stored;
  EXPECT_EQ(stored, 2) << "the form's and the own panel's: " << text;
  own->SetParentBiDiMode(true);
  EXPECT_EQ(own->BiDiMode(), bdRightToLeft);
  own->Assign(follows);
  EXPECT_TRUE(own->ParentBiDiMode()) << "not copied";
}

TEST_F(StatusBarTest, AntiAliasedTextsAreTrimmedToTheirPanel) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(200, 20);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect(0, 0, 200, 20));
  b.Canvas()->Font()->SetName("Tahoma");
  b.Canvas()->Font()->SetColor(clBlack);
  ASSERT_TRUE(IsScalableScreenFont(b.Canvas()));
  const std::string text = "Reading CODE memory of the KV200 at 12 MHz";
  const TRect r(10, 0, 90, 20);
  // Measured without drawing, in the rectangle given (as auto-sizing does, 1000 wide).
  const TRect measured = DrawPanelText({.Canvas = b.Canvas(),
                                        .Flags = DT_SINGLELINE | DT_VCENTER,
                                        .Rect = TRect(0, 0, 1000, 100),
                                        .Text = text,
                                        .Draw = false,
                                        .AntiAlias = aaAntiAlias});
  EXPECT_GT(measured.right - measured.left, 80);  // the whole text, wider than the panel
  DrawPanelText({.Canvas = b.Canvas(),
                 .Flags = DT_SINGLELINE | DT_VCENTER,
                 .Rect = r,
                 .Text = text,
                 .AntiAlias = aaAntiAlias,
                 .Ellipsis = true});
  const TRect inked = BoundingBox(&b, [](TColor c) { return c != clWhite; });
  ASSERT_NE(inked, NoPixels);
  EXPECT_GE(inked.left, r.left);
  EXPECT_LE(inked.right, r.right);  // cut to fit, "..." included
  EXPECT_GT(inked.right, r.right - 20);
  // A raster font goes through the system's text output.
  b.Canvas()->Font()->SetName("System");
  EXPECT_FALSE(IsScalableScreenFont(b.Canvas()));
}

TEST_F(StatusBarTest, ProgressPanelsShowTheirPercentOrPrefixPositionAndSuffix) {
  TKsqOfficeStatusPanel* panel = AddPanel(200);
  panel->SetStyle(psProgress);
  panel->Progress()->Set<&TProgressValues::Max>(0);  // Min = Max: an empty gauge, "0%"
  auto b = Painted(bar);
  EXPECT_EQ(BoxOf(b.get(), clLime), NoPixels);
  panel->Progress()->Set<&TProgressValues::Max>(100);
  panel->Progress()->Set<&TProgressValues::Position>(100);
  panel->Progress()->Set<&TProgressValues::BackGround>(clWhite);
  panel->Progress()->Set<&TProgressValues::ShowGradient>(false);
  b = Painted(bar);
  EXPECT_NE(BoxOf(b.get(), clRed), NoPixels);  // full: level 3
}

// A progress panel's text stands out over its fill in every look. The panel's text colour is
// the look's, meant for the panel's face: white on Obsidian's dark bar stood at 1.4:1 on the
// lime blocks.
TEST_F(StatusBarTest, AProgressPanelsTextStandsOutOverItsFillInEveryLook) {
  auto* styler = new TKsqOfficeStatusBarOfficeStyler(form.get());
  bar->SetStyler(styler);
  form->SetClientWidth(300);
  TKsqOfficeStatusPanel* panel = AddPanel(80);
  AddPanel(100);
  panel->SetStyle(psProgress);
  panel->Progress()->Set<&TProgressValues::Position>(60);  // the text mostly over the fill
  for (int look = psOffice2003Blue; look <= psOffice2007Silver; ++look) {
    if (look == psCustom) continue;
    styler->SetStyle(TOfficeStatusBarStyle(look));
    panel->Progress()->Set<&TProgressValues::ShowPercentage>(true);
    const auto with = Painted(bar);
    panel->Progress()->Set<&TProgressValues::ShowPercentage>(false);  // and no text of its own
    const auto without = Painted(bar);
    const TStrokes text = StrokesOf(with.get(), without.get(), bar->GetPanelRect(0), 3);
    ASSERT_GT(text.Changed, 0) << "look " << look;
    EXPECT_GE(text.StandingOut, text.Changed * 3 / 4) << "look " << look;
  }
}

// Every stroke of a progress panel's text reads on what lies under it, the fill's blocks, the
// gaps between them and the empty part, at every position in every look: in Obsidian the
// strokes of "45%" over the lime blocks were white (1.1:1), and once they were black the
// strokes in the dark gaps between the blocks were black too and half the "4" was gone.
TEST_F(StatusBarTest, EveryStrokeOfAProgressTextReadsOnWhatLiesUnderIt) {
  auto* styler = new TKsqOfficeStatusBarOfficeStyler(form.get());
  bar->SetStyler(styler);
  form->SetClientWidth(300);
  TKsqOfficeStatusPanel* panel = AddPanel(80);
  AddPanel(100);
  panel->SetStyle(psProgress);
  for (int look = psOffice2003Blue; look <= psOffice2007Silver; ++look) {
    if (look == psCustom) continue;
    styler->SetStyle(TOfficeStatusBarStyle(look));
    for (int position = 5; position <= 95; position += 5) {
      SCOPED_TRACE(testing::Message() << "look " << look << ", " << position << "%");
      panel->Progress()->Set<&TProgressValues::Position>(position);
      panel->Progress()->Set<&TProgressValues::ShowPercentage>(true);
      const auto with = Painted(bar);
      panel->Progress()->Set<&TProgressValues::ShowPercentage>(false);
      const auto without = Painted(bar);
      const TStrokes text = StrokesOf(with.get(), without.get(), bar->GetPanelRect(0), 3);
      ASSERT_GT(text.Changed, 0);
      EXPECT_EQ(text.StandingOut, text.Changed);
    }
  }
}

// A panel's text stands out from its face in every look, on the light and the dark face,
// plain, hot and pressed. White stood at 2.7:1 on 2003 Silver's dark face and at 1.0 to 1.8
// on the pale yellow and orange faces of hot and pressed panels; a look that left a text
// colour as it was kept the previous look's.
TEST_F(StatusBarTest, EveryPanelsTextStandsOutOnItsFaceInEveryLookAndState) {
  auto* styler = new TKsqOfficeStatusBarOfficeStyler(form.get());
  bar->SetStyler(styler);
  form->SetClientWidth(300);
  TKsqOfficeStatusPanel* panel = AddPanel(120, "Writing CODE");
  AddPanel(100);
  panel->SetButton(true);
  auto mouse = [&](UINT msg, WPARAM keys) { bar->Perform(msg, keys, MAKELPARAM(60, 8)); };
  const struct {
    const char* Name;
    std::function<void()> Enter, Leave;
  } states[] = {
      {"plain", [] {}, [] {}},
      {"hot", [&] { mouse(WM_MOUSEMOVE, 0); }, [&] { bar->Perform(CM_MOUSELEAVE, 0, 0); }},
      {"pressed", [&] { mouse(WM_MOUSEMOVE, 0), mouse(WM_LBUTTONDOWN, MK_LBUTTON); },
       [&] { mouse(WM_LBUTTONUP, 0), bar->Perform(CM_MOUSELEAVE, 0, 0); }},
  };
  // Looks in an order where each follows one whose colours differ.
  for (int look : {psOffice2007Obsidian, psOffice2003Blue, psOffice2003Silver, psOffice2003Olive, psOffice2003Classic,
                   psOffice2007Luna, psWindowsXP, psWhidbey, psOffice2007Silver, psOffice2007Obsidian}) {
    styler->SetStyle(TOfficeStatusBarStyle(look));
    for (TPanelAppearanceStyle face : {psLight, psDark}) {
      panel->SetAppearanceStyle(face);
      for (const auto& state : states) {
        state.Enter();
        const auto painted = Painted(bar);
        TRect text = bar->GetPanelRect(0);
        InflateRect(&text, -3, -2);
        EXPECT_GE(TextContrast(painted.get(), text), 3)
            << "look " << look << (face == psDark ? ", dark, " : ", light, ") << state.Name;
        state.Leave();
      }
    }
  }
}

TEST_F(StatusBarTest, PanelsAndTheirProgressSettingsComeFromTheStoredDescription) {
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object Bar: TKsqOfficeStatusBar
    StretchPanel = 1
    SizeGrip = False
    Panels = <
      item
        Text = 'Chip'
        Width = 120
        Style = psText
      end
      item
        Width = 200
        Style = psProgress
        Progress.Max = 8191
        Progress.Indication = piAbsolute
        Progress.Prefix = 'Byte '
        Progress.ShowBorder = True
      end
      item
        Alignment = taRightJustify
        AppearanceStyle = psDark
        Enabled = False
        Text = 'v1.20'
      end>
  end
end
)",
                         "Dialog.dfm");
  auto* loaded = dynamic_cast<TKsqOfficeStatusBar*>(dialog.FindComponent("Bar"));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->Panels()->Count(), 3);
  EXPECT_EQ(loaded->StretchPanel(), 1);
  EXPECT_FALSE(loaded->SizeGrip());
  EXPECT_EQ(loaded->Panels()->Items(0)->Style(), psText);
  EXPECT_EQ(loaded->Panels()->Items(0)->Width(), 120);
  const TProgressValues& progress = loaded->Panels()->Items(1)->Progress()->Values();
  EXPECT_EQ(progress.Max, 8191);
  EXPECT_EQ(progress.Indication, piAbsolute);
  EXPECT_EQ(progress.Prefix, "Byte ");
  EXPECT_TRUE(progress.ShowBorder);
  EXPECT_EQ(loaded->Panels()->Items(2)->AppearanceStyle(), psDark);
  EXPECT_FALSE(loaded->Panels()->Items(2)->Enabled());
  EXPECT_EQ(loaded->Align(), alBottom);
  EXPECT_EQ(loaded->Height(), 19);
  EXPECT_EQ(loaded->Version(), "1.2.0.6");
  const std::string text = WriteComponentToText(&dialog);
  EXPECT_NE(text.find("Progress.Prefix = 'Byte '"), std::string::npos) << text;
  EXPECT_EQ(text.find("InternalStyler"), std::string::npos) << text;
}

// The font a bar takes from the system or its parent is taken again where it is read, and
// only a font of its own is stored.
TEST_F(StatusBarTest, OnlyAFontOfItsOwnIsStored) {
  struct Case {
    const char* What;
    bool UseSystemFont, ParentFont, Stored;
  };
  const Case cases[] = {
      {"the system's", true, false, false},
      {"the parent's", false, true, false},
      {"its own", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TForm dialog(nullptr);
    auto* bar = new TKsqOfficeStatusBar(&dialog);
    bar->SetName("Bar");
    bar->SetParent(&dialog);
    bar->SetUseSystemFont(c.UseSystemFont);
    bar->SetParentFont(c.ParentFont);
    if (c.Stored) bar->Font()->SetName("Courier New");
    const std::string text = WriteComponentToText(&dialog);
    const std::string barPart = text.substr(text.find("object Bar"));
    EXPECT_EQ(barPart.find("Font.") != std::string::npos, c.Stored) << barPart;
    if (c.Stored) {
      EXPECT_NE(barPart.find("Font.Name = 'Courier New'"), std::string::npos) << barPart;
    }
  }
}

// ---- The sample as a user sees it ---------------------------------------------------------
// The colour a panel's markup gives its text ("#RRGGBB").
TColor MarkupColour(const std::string& text) {
  const size_t at = text.find('#');
  if (at == std::string::npos) return clNone;
  const unsigned rgb = static_cast<unsigned>(std::stoul(text.substr(at + 1, 6), nullptr, 16));
  return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
}

// In every look: each bar's panels lie inside it, each text panel is as wide as its text asks
// (the text's width and 12, the rule a panel sizes itself by; the time and date take theirs
// from the clock and the locale), and the sample's own colours, the operation's green and the
// blinking red, stand at 3:1 or more on every colour of the face under them. The date panel
// was cut ("12/14/2..."), the last panel of the bar of every style lay outside the form, and
// the green stood under 3:1 in six looks. Every stroke of the progress panel's text reads on
// what lies under it (in Obsidian half the "4" of "45%" was black in a dark gap).
TEST_F(StatusBarTest, TheSamplesPanelsShowWholeAndReadableInEveryLook) {
  TStatusSampleForm sample(nullptr);
  sample.SetBorderStyle(bsSizeable);
  sample.Show();
  const std::vector<std::string>& looks = TTypeOf<TKsqStyle>::Info()->EnumNames;
  for (size_t look = 0; look < looks.size(); ++look) {
    if (TKsqStyle(look) == tsCustom) continue;
    SCOPED_TRACE(looks[look]);
    sample.TakeLook(TKsqStyle(look));
    for (TKsqOfficeStatusBar* bar : sample.Bars()) {
      bar->UpdateTimedPanels();
      TMeasureCanvas canvas;
      canvas->Font()->Assign(bar->Font());
      for (int i = 0; i < bar->Panels()->Count(); ++i) {
        TKsqOfficeStatusPanel* panel = bar->Panels()->Items(i);
        SCOPED_TRACE(testing::Message() << "panel " << i << " " << panel->Text());
        if (i != bar->StretchPanel()) {
          EXPECT_GE(bar->GetPanelRect(i).Width(), panel->Width() - 1) << "inside";
        }
        const TKsqOfficeStatusPanelStyle style = panel->Style();
        if (style != psText && style != psTime && style != psDate) continue;
        const TRect box = DrawPanelText({.Canvas = canvas.Get(),
                                         .Flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
                                         .Rect = TRect(0, 0, 1000, 100),
                                         .Text = panel->Text(),
                                         .Font = canvas->Font(),
                                         .Draw = false,
                                         .AntiAlias = bar->AntiAlias(),
                                         .Ellipsis = true});
        EXPECT_GE(bar->GetPanelRect(i).Width(), box.Width() + 12) << "whole";
      }
      for (int i = 0; i < bar->Panels()->Count(); ++i) {
        TProgressStyle* progress = bar->Panels()->Items(i)->Progress();
        if (bar->Panels()->Items(i)->Style() != psProgress || !progress->Values().ShowPercentage) continue;
        const auto with = Painted(bar);
        progress->Set<&TProgressValues::ShowPercentage>(false);
        const auto without = Painted(bar);
        progress->Set<&TProgressValues::ShowPercentage>(true);
        const TStrokes text = StrokesOf(with.get(), without.get(), bar->GetPanelRect(i), 3);
        EXPECT_GT(text.Changed, 0);
        EXPECT_EQ(text.StandingOut, text.Changed) << "the progress text reads on its fill and beside it";
      }
    }
    const TKsqVistaLook& face = sample.Styler()->PanelAppearanceLight()->Look();
    for (TKsqOfficeStatusPanel* panel : {sample.OperationPanel(), sample.BlinkPanel()}) {
      const TColor ink = MarkupColour(panel->Text());
      for (TColor under : {face.Color, face.ColorTo, face.ColorMirror, face.ColorMirrorTo}) {
        if (under != clNone) {
          EXPECT_GE(Contrast(RgbOf(ink), RgbOf(under)), 3) << panel->Text();
        }
      }
    }
    TKsqOfficeStatusBar* main = sample.Bars().front();
    const auto painted = Painted(main);
    TRect operation = main->GetPanelRect(1);
    InflateRect(&operation, -3, -2);
    EXPECT_GE(TextContrast(painted.get(), operation), 3) << "the operation as painted";
  }
}

}  // namespace
