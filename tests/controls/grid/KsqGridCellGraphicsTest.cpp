// The grid's cell decorations painted into bitmaps: bands, the background picture and
// gradient, progress cells, check and radio glyphs against the system's own drawing, and
// the graphics whose data came in broken (no number, no item, no image) drawing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "KsqGridFixture.h"
#include "KsqXPVS.h"
#include "PixelProbe.h"
#include "temp_names.h"

TForm* CreateCellsSampleForm();

namespace {

constexpr TColor kPrimary = TColor(0x40C0F0), kSecondary = TColor(0xF0C040);

class CellGraphicsTest : public KsqGridFeatureTest {
 protected:
  void ClearTexts() {
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 6; ++col) grid->SetCellText(col, row, "");
  }
  TCellGraphic* Graphic(int col, int row, TCellType type) {
    TCellGraphic* g = grid->NewCellGraphic(col, row);
    g->CellType = type;
    return g;
  }
  // A 24-bit bitmap filled white, for drawing a glyph alone.
  static std::unique_ptr<TBitmap> Blank(int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect(0, 0, w, h));
    return b;
  }
  static bool SamePixels(TBitmap* a, TBitmap* b, const TRect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (!(PixelOf(a, x, y) == PixelOf(b, x, y))) return false;
    return true;
  }
};

// ---- Bands --------------------------------------------------------------------------------
TEST_F(CellGraphicsTest, BandsColourNormalRowsInTurnsAndSpareFixedAndFooterRows) {
  ClearTexts();
  grid->Bands()->SetPrimaryColor(kPrimary);
  grid->Bands()->SetSecondaryColor(kSecondary);
  grid->Bands()->SetPrimaryLength(2);
  grid->Bands()->SetActive(true);
  grid->SetFixedFooters(1);
  grid->SetFixedRightCols(1);
  auto b = Painted(grid);
  struct {
    int row;
    int x;
    TColor colour;
  } const probes[] = {
      {1, 150, kPrimary}, {2, 150, kPrimary},           {3, 150, kSecondary},
      {4, 150, kPrimary}, {5, 150, kPrimary},           {6, 150, kSecondary},
      {7, 150, kPrimary}, {9, 150, grid->FixedColor()}, {2, 330, grid->FixedColor()},  // the fixed right column
  };
  for (const auto& p : probes) {
    EXPECT_TRUE(PixelOf(b.get(), p.x, 20 * p.row + 10).Near(RgbOf(p.colour), kTolerance)) << "row " << p.row;
  }
}

TEST_F(CellGraphicsTest, BandsWithoutLengthsAndInactiveBandsKeepTheGridColour) {
  ClearTexts();
  grid->Bands()->SetPrimaryColor(kPrimary);
  auto inactive = Painted(grid);
  EXPECT_TRUE(PixelOf(inactive.get(), 150, 30).Near(RgbOf(clWhite), kTolerance));
  grid->Bands()->SetActive(true);
  grid->Bands()->SetPrimaryLength(0);
  grid->Bands()->SetSecondaryLength(0);
  auto none = Painted(grid);
  EXPECT_TRUE(PixelOf(none.get(), 150, 30).Near(RgbOf(clWhite), kTolerance));
}

TEST_F(CellGraphicsTest, BandsAssignCopiesWithoutRepaintingAndProgressLookReportsOnlyChanges) {
  TBands source;
  source.SetActive(true);
  source.SetPrimaryLength(3);
  grid->SetBands(&source);
  EXPECT_TRUE(grid->Bands()->Active());
  EXPECT_EQ(grid->Bands()->TotalLength(), 4);
  int changes = 0;
  grid->ProgressAppearance()->OnChange = [&](TObject*) { ++changes; };
  grid->ProgressAppearance()->Set<&TGridProgressAppearance::TValues::Steps>(11);
  EXPECT_EQ(changes, 0);
  grid->ProgressAppearance()->Set<&TGridProgressAppearance::TValues::Steps>(12);
  EXPECT_EQ(changes, 1);
}

// A cell that gets its properties (here for its alignment) while bands or a background
// gradient show keeps showing them: the band colour belongs to the row, not to the cell.
TEST_F(CellGraphicsTest, CellsGivenPropertiesUnderBandsOrAGradientKeepFollowingThem) {
  ClearTexts();
  grid->Bands()->SetPrimaryColor(kPrimary);
  grid->Bands()->SetSecondaryColor(kSecondary);
  grid->Bands()->SetActive(true);
  grid->GetCellProperties(2, 1)->SetAlignment(taCenter);
  EXPECT_EQ(grid->GetCellProperties(2, 1)->BrushColor(), clNone);
  grid->Bands()->SetPrimaryColor(clLime);
  auto banded = Painted(grid);
  EXPECT_TRUE(PixelOf(banded.get(), 150, 30).Near(RgbOf(clLime), kTolerance));
  grid->Bands()->SetActive(false);
  grid->BackGround()->SetDisplay(bdGradientVert);
  grid->BackGround()->SetColor(clRed);
  grid->BackGround()->SetColorTo(clBlue);
  grid->GetCellProperties(3, 4)->SetAlignment(taCenter);
  auto gradient = Painted(grid);
  // A vertical gradient: the cell beside shows the same colour at the same height.
  EXPECT_TRUE(PixelOf(gradient.get(), 210, 90).Near(PixelOf(gradient.get(), 270, 90), kTolerance));
  EXPECT_FALSE(PixelOf(gradient.get(), 210, 90).Near(RgbOf(clWhite), kTolerance));
  // Without bands or a gradient a new cell has a colour of its own.
  grid->BackGround()->SetDisplay(bdTile);
  EXPECT_NE(grid->GetCellProperties(4, 4)->BrushColor(), clNone);
}

// ---- Background ---------------------------------------------------------------------------
// A picture 64 pixels wide of two halves: the tile phase of a cell shows in its colour.
std::unique_ptr<TBitmap> HalvesPicture() {
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf24bit);
  picture->SetSize(64, 40);
  picture->Canvas()->Brush()->SetColor(kPrimary);
  picture->Canvas()->FillRect(TRect(0, 0, 32, 40));
  picture->Canvas()->Brush()->SetColor(kSecondary);
  picture->Canvas()->FillRect(TRect(32, 0, 64, 40));
  return picture;
}

TEST_F(CellGraphicsTest, TilesFollowTheCellsWhenTheGridScrolls) {
  ClearTexts();
  grid->SetColCount(12);
  grid->SetDefaultColWidth(60);
  auto picture = HalvesPicture();
  grid->BackGround()->SetBitmap(picture.get());
  auto before = Painted(grid);
  // Column 2 starts 60 pixels into the pattern: 4 pixels of the second half, then the first.
  EXPECT_TRUE(PixelOf(before.get(), 125, 30).Near(RgbOf(kPrimary), kTolerance));
  const Rgb column3 = PixelOf(before.get(), 185, 30);
  grid->SetLeftCol(2);
  auto after = Painted(grid);
  // Column 3 now sits where column 2 was: the pattern moved by one column's width.
  EXPECT_EQ(PixelOf(after.get(), 125, 30), column3);
}

TEST_F(CellGraphicsTest, GradientBackgroundFillsTheEmptyClientUnlessItHasNoEnd) {
  ClearTexts();
  grid->SetColCount(3);
  grid->BackGround()->SetDisplay(bdGradientHorz);
  grid->BackGround()->SetColor(clRed);
  grid->BackGround()->SetColorTo(clBlue);
  auto b = Painted(grid);
  const Rgb right = PixelOf(b.get(), 350, 100);
  EXPECT_GT(right.B, 150);
  EXPECT_LT(right.R, 100);
  grid->BackGround()->SetColorTo(clNone);
  auto none = Painted(grid);
  EXPECT_TRUE(PixelOf(none.get(), 350, 100).Near(RgbOf(clWhite), kTolerance));
}

// ---- Progress -----------------------------------------------------------------------------
TEST_F(CellGraphicsTest, ProgressTextIsTheInverseOfItsBarColour) {
  ClearTexts();
  grid->SetColWidths(2, 120);
  TCellGraphic* g = Graphic(2, 3, ctProgress);
  g->FirstColor = clRed;
  g->SecondColor = clWhite;
  grid->SetCellText(2, 3, "100");
  auto b = Painted(grid);
  const TRect cell = grid->CellRect(2, 3);
  EXPECT_GT(CountPixels(b.get(), cell, clRed), 200);
  EXPECT_GT(CountPixels(b.get(), cell, clAqua), 5);  // the text, cyan on red
}

// A scroll bar cell whose page is smaller than its range shows the bar at its right edge and
// scrolls its text up by the bar's position; a page that covers the range shows neither.
TEST_F(CellGraphicsTest, ScrollBarCellsShowTheBarAndScrollTheirText) {
  ClearTexts();
  grid->SetColWidths(2, 90);
  grid->SetRowHeights(3, 60);
  grid->SetCellText(2, 3, "Xg");
  TCellGraphic* g = Graphic(2, 3, ctScrollbar);
  const TRect cell = grid->CellRect(2, 3);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const TRect barArea(cell.right - bar, cell.top, cell.right, cell.bottom);
  const TRect textArea(cell.left, cell.top, cell.right - bar - 2, cell.bottom);
  auto textBottom = [&](TBitmap* b) {
    int bottom = -1;
    for (int y = textArea.top; y < textArea.bottom; ++y)
      for (int x = textArea.left; x < textArea.right; ++x)
        if (PixelOf(b, x, y).Near(RgbOf(clBlack), 60)) bottom = y;
    return bottom;
  };
  struct Case {
    const char* what;
    int position, page, maximum;
    bool shown;
    int moved;
  };
  const Case cases[] = {
      {"at the top", 0, 10, 100, true, 0},
      {"scrolled", 6, 10, 100, true, 6},
      {"the page covers the range", 6, 100, 100, false, 0},
  };
  int unscrolled = -1;
  for (const Case& c : cases) {
    g->CellIndex = c.position;
    g->CellAngle = c.page;
    g->CellErrFrom = c.maximum;
    auto b = Painted(grid);
    EXPECT_EQ(CountPixels(b.get(), barArea, clBtnFace) > bar * 10, c.shown) << c.what;
    const int bottom = textBottom(b.get());
    if (unscrolled < 0) unscrolled = bottom;
    ASSERT_GT(bottom, cell.top) << c.what;
    EXPECT_EQ(bottom, unscrolled - c.moved) << c.what;
  }
}

// The grid lays its cells out left to right in either reading order, so a right-to-left grid
// draws a cell's bitmap as it is, never mirrored: its red half stays left of its blue half.
TEST_F(CellGraphicsTest, RightToLeftGridsDrawBitmapsUnmirrored) {
  ClearTexts();
  TBitmap halves;
  halves.SetPixelFormat(pf24bit);
  halves.SetSize(12, 8);
  halves.Canvas()->Brush()->SetColor(clLime);  // the top row: the transparent colour
  halves.Canvas()->FillRect(TRect(0, 0, 12, 8));
  halves.Canvas()->Brush()->SetColor(clRed);
  halves.Canvas()->FillRect(TRect(0, 1, 6, 8));
  halves.Canvas()->Brush()->SetColor(clBlue);
  halves.Canvas()->FillRect(TRect(6, 1, 12, 8));
  TCellGraphic* g = Graphic(2, 3, ctBitmap);
  g->GraphicObject = &halves;
  grid->SetBiDiMode(bdRightToLeft);
  for (bool transparent : {false, true}) {
    g->CellTransparent = transparent;
    auto b = Painted(grid);
    const TRect red = BoundingBox(b.get(), [](TColor c) { return c == clRed; });
    const TRect blue = BoundingBox(b.get(), [](TColor c) { return c == clBlue; });
    ASSERT_EQ(red.Width(), 6) << "transparent " << transparent;
    EXPECT_EQ(blue.Width(), 6) << "transparent " << transparent;
    EXPECT_EQ(red.right, blue.left) << "transparent " << transparent;
  }
  g->GraphicObject = nullptr;
}

// Painting never raises: texts that are no numbers count as 0, an empty range is 0 %.
TEST_F(CellGraphicsTest, BrokenGraphicDataDrawsOrDoesNothing) {
  ClearTexts();
  TCellGraphic* progress = Graphic(1, 1, ctProgress);
  progress->FirstColor = clRed;
  grid->SetCellText(1, 1, "abc");
  Graphic(2, 1, ctXPProgress);  // CellErrFrom = CellErrLen = 0
  grid->SetCellText(2, 1, "50");
  Graphic(3, 1, ctRangeIndicator);
  grid->SetCellText(3, 1, "x");
  Graphic(4, 1, ctDataImage);
  grid->SetCellText(4, 1, "?");
  Graphic(1, 2, ctImageList)->CellIndex = 99;  // no images at all
  TCellGraphic* empty = Graphic(2, 2, ctBitmap);
  empty->GraphicObject = new TBitmap;
  empty->CellCreated = true;
  empty->CellTransparent = true;
  Graphic(3, 2, ctRadio);  // no item list
  TCellGraphic* file = Graphic(4, 2, ctFilePicture);
  // A file picture whose file went away after it was named.
  const std::filesystem::path path = test_support::temp_path("gone");
  const std::filesystem::path bitmapFile = path.string() + ".bmp";
  Blank(4, 4)->SaveToFile(bitmapFile.string());
  auto* picture = new TFilePicture;
  picture->SetFilename(bitmapFile.string());
  std::filesystem::remove(bitmapFile);
  file->GraphicObject = picture;
  file->CellCreated = true;
  EXPECT_NO_THROW(Painted(grid));
  EXPECT_NO_THROW(grid->NextRadioItem(3, 2, false));
  EXPECT_EQ(grid->GetCellText(3, 2), "");
  auto b = Painted(grid);
  // The progress cell of a non-number shows an empty (white) bar, not a box.
  EXPECT_EQ(CountPixels(b.get(), grid->CellRect(1, 1), clRed), 0);
}

// A button wider than its cell starts at the cell's left, and its place is found again.
TEST_F(CellGraphicsTest, WideButtonStartsAtTheCellsLeft) {
  ClearTexts();
  TCellGraphic* g = Graphic(2, 3, ctButton);
  g->CellIndex = (14 << 16) | 100;
  g->CellHAlign = haRight;
  g->CellText = "Go";
  Painted(grid);
  const TRect cell = grid->CellRect(2, 3), button = grid->GetButtonRect(2, 3);
  EXPECT_EQ(button.left, cell.left);
  EXPECT_GE(button.top, cell.top);
  EXPECT_LT(button.top, cell.bottom);
  EXPECT_EQ(button.Width(), 100);
}

// ---- Check boxes and radio buttons --------------------------------------------------------
// Without visual styles the themed style draws the system's classic check box.
TEST_F(CellGraphicsTest, ClassicAndUnthemedCheckGlyphsAreTheSystemControl) {
  for (bool checked : {false, true}) {
    for (TGridControlStyle style : {csClassic, csTheme}) {
      auto drawn = Blank(40, 40), expected = Blank(40, 40);
      grid->DrawCheckGlyph(drawn->Canvas(), TRect(5, 5, 35, 35), checked, style, true);
      RECT box{12, 12, 27, 27};
      DrawFrameControl(expected->Canvas()->Handle(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
      if (style == csTheme && ThemeActive()) continue;  // the theme's own drawing: below
      EXPECT_TRUE(SamePixels(drawn.get(), expected.get(), TRect(0, 0, 40, 40))) << checked << " " << style;
    }
  }
}

TEST_F(CellGraphicsTest, ThemedGlyphsAreTheThemesPartAndState) {
  if (!ThemeActive()) GTEST_SKIP() << "no visual style";
  grid->comctl6_ = true;
  grid->windowsXP_ = true;
  struct {
    bool radio, on, enabled;
    int part, state;
  } const cases[] = {
      {false, true, true, 3, 5},   {false, true, false, 3, 8}, {false, false, true, 3, 1},
      {false, false, false, 3, 4}, {true, true, true, 2, 5},   {true, false, false, 2, 4},
  };
  for (const auto& c : cases) {
    auto drawn = Blank(40, 40), expected = Blank(40, 40);
    if (c.radio)
      grid->DrawRadioGroup(drawn->Canvas(), TRect(0, 0, 40, 40), 1.0, csTheme, 1, 1, false, nullptr, !c.enabled, false,
                           c.on ? 0 : -1, 1);
    else grid->DrawCheckGlyph(drawn->Canvas(), TRect(4, 4, 30, 30), c.on, csTheme, c.enabled);
    const RECT box = c.radio ? RECT{(40 - 16) / 2, 2, (40 - 16) / 2 + 16, 18} : RECT{4, 4, 19, 19};
    DrawThemePart(grid->Handle(), L"button", expected->Canvas()->Handle(), c.part, c.state, box);
    EXPECT_TRUE(SamePixels(drawn.get(), expected.get(), TRect(0, 0, 40, 40)))
        << "part " << c.part << " state " << c.state;
  }
}

// The bitmap styles draw the program's own bitmaps: a checked and an unchecked box differ.
// A stored themed style on a system without visual styles loads as the classic style; with
// them, or in the designer, it stays as stored.
TEST_F(CellGraphicsTest, AThemedStyleLoadsAsClassicWithoutVisualStyles) {
  const struct {
    bool visualStyles, designing;
    TGridControlStyle loaded;
  } cases[] = {{false, false, csClassic}, {true, false, csTheme}, {false, true, csTheme}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.visualStyles);
    SCOPED_TRACE(c.designing);
    grid->windowsXP_ = c.visualStyles;
    grid->ControlLook()->SetControlStyle(csTheme);
    grid->SetDesigning(c.designing);
    grid->Loaded();
    grid->SetDesigning(false);
    EXPECT_EQ(grid->ControlLook()->ControlStyle(), c.loaded);
  }
}

TEST_F(CellGraphicsTest, BitmapStylesDrawTheirOwnGlyphs) {
  for (TGridControlStyle style : {csWinXP, csKsq}) {
    auto on = Blank(24, 24), off = Blank(24, 24);
    grid->DrawCheckGlyph(on->Canvas(), TRect(2, 2, 22, 22), true, style, true);
    grid->DrawCheckGlyph(off->Canvas(), TRect(2, 2, 22, 22), false, style, true);
    EXPECT_FALSE(SamePixels(on.get(), off.get(), TRect(0, 0, 24, 24))) << style;
    EXPECT_LT(CountPixels(off.get(), TRect(0, 0, 24, 24), clWhite), 24 * 24) << style;
    EXPECT_EQ(CountPixels(off.get(), TRect(0, 0, 24, 24), clFuchsia), 0) << "transparent corners";
  }
}

TEST_F(CellGraphicsTest, DataCheckBoxShowsCheckedOnlyForTheCheckedTextAndNoText) {
  ClearTexts();
  grid->SetColWidths(2, 60);
  Graphic(2, 2, ctDataCheckBox);
  Graphic(2, 3, ctDataCheckBox);
  grid->SetCellText(2, 2, "Y");
  grid->SetCellText(2, 3, "y");
  grid->ControlLook()->SetControlStyle(csClassic);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});  // enabled: a black mark
  auto b = Painted(grid);
  auto ink = [&](int row) { return CountPixels(b.get(), grid->CellRect(2, row), clBlack); };
  EXPECT_GT(ink(2), ink(3));  // the check mark
  bool state = true;
  ASSERT_TRUE(grid->GetCheckBoxState(2, 3, state));
  EXPECT_FALSE(state);
}

TEST_F(CellGraphicsTest, RadioGroupWithoutIndexSelectsTheItemEqualToTheText) {
  auto items = new TStringList;
  items->Add("one");
  items->Add("two");
  TCellGraphic* g = Graphic(2, 2, ctRadio);
  g->GraphicObject = items;
  g->CellCreated = true;
  g->CellIndex = -1;
  for (const char* text : {"two", "three"}) {
    grid->SetCellText(2, 2, text);
    auto drawn = Blank(60, 60), one = Blank(60, 60);
    grid->ControlLook()->SetControlStyle(csClassic);
    grid->DrawRadioGroup(drawn->Canvas(), TRect(0, 0, 60, 60), 1.0, csClassic, 2, 2, false, items, false, false, -1, 2);
    grid->DrawRadioGroup(one->Canvas(), TRect(0, 0, 60, 60), 1.0, csClassic, 2, 2, false, items, false, false,
                         std::string(text) == "two" ? 1 : -2, 2);
    EXPECT_TRUE(SamePixels(drawn.get(), one.get(), TRect(0, 0, 60, 60))) << text;
  }
}

// ---- The cells sample as a user sees it ---------------------------------------------------
// On both of the sample's grids the turned text stands whole inside its cell (it was cut at
// its top), and the progress cell's text reads on its bar at 3:1 or more (it stood at 1.7:1).
TEST(CellsSample, TheTurnedTextFitsItsCellAndTheProgressTextReads) {
  InitApplication();
  std::unique_ptr<TForm> sample(CreateCellsSampleForm());
  sample->Show();
  int grids = 0;
  for (int i = 0; i < sample->ControlCount(); ++i) {
    auto* grid = dynamic_cast<TKsqStringGrid*>(sample->Controls(i));
    if (!grid) continue;
    SCOPED_TRACE(++grids);
    const TCellGraphic* turned = grid->GetCellGraphic(3, 11);
    ASSERT_TRUE(turned && turned->CellType == ctRotated);
    const std::string text = grid->GetCellText(3, 11);
    TBitmap measure;
    measure.Canvas()->Font()->Assign(grid->Font());
    const TSize size = measure.Canvas()->TextExtent(text);
    const TKsqStringGrid::TRotatedExtents e = TKsqStringGrid::RotatedExtents(size.cx, size.cy, turned->CellAngle);
    const TRect cell = grid->CellRect(3, 11);
    TRect start = cell;
    grid->GetRotatedTextStart(start, turned->CellAngle, grid->VAlignment(), taLeftJustify, text);
    EXPECT_GE(start.top - e.V1, cell.top + 2) << "the text's top inside the cell";
    EXPECT_LE(start.top + e.V2, cell.bottom - 2) << "its bottom";
    // The text stands in the middle of the bar, on its done part (64 %).
    const auto painted = Painted(grid);
    TRect done = grid->CellRect(2, 8);
    InflateRect(&done, -3, -3);
    done.right = done.left + done.Width() * 60 / 100;
    EXPECT_GE(TextContrast(painted.get(), done), 3) << "the progress text";
  }
  EXPECT_EQ(grids, 2);
}

}  // namespace
