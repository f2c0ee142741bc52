// The menu drawing engine on memory bitmaps: popups drawn item by item through the popup-list
// window as the system asks for them, the painters, the measures and the short-cut texts.
#include "KsqMenuKeys.h"
#include "KsqMenuUtil.h"
#include "KsqMenus.h"
#include "MenuTestSupport.h"
#include "KsqOfficePaint.h"
#include "OfficeTestSupport.h"

namespace {

using namespace ksq_menus;

// The form owns the popup and the items a test adds, so the raw pointers are valid only between
// SetUp and TearDown and a test deletes nothing itself. The styler is the one the popup works with
// when no other has been linked to it, so a colour set on it shows in the next painting.
class MenuEngineTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    owner = std::make_unique<TForm>(nullptr);
    popup = new TKsqPopupMenu(owner.get());
    styler = popup->ActiveStyler();
  }
  void TearDown() override {
    // The form goes before the base class tears down, so the popup and items it owns are destroyed
    // while the library is still set up.
    owner.reset();
    VclTest::TearDown();
  }
  // Without a parent the item goes to the popup's top level; with one it becomes an entry of that
  // item's sub-menu. The order of calls is the order of the items, which the indexes into
  // painted.Items rely on.
  TMenuItem* Item(const std::string& caption, TMenuItem* parent = nullptr) {
    auto* item = new TMenuItem(owner.get());
    item->SetCaption(caption);
    (parent ? parent : popup->Items())->Add(item);
    return item;
  }
  // A plain bitmap to paint on, white.
  static std::unique_ptr<TBitmap> Blank(int width, int height) {
    auto b = std::make_unique<TBitmap>();
    // 24 bits a pixel let a colour be read back exactly as it was painted, which the pixel counts
    // depend on.
    b->SetPixelFormat(pf24bit);
    b->SetSize(width, height);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect(0, 0, width, height));
    return b;
  }
  std::unique_ptr<TForm> owner;
  TKsqPopupMenu* popup = nullptr;
  TCustomKsqMenuStyler* styler = nullptr;
};

TEST_F(MenuEngineTest, APopupDrawnItemByItemIsOneGradientWithoutSeams) {
  // A TColor holds blue, green and red from the high byte down: 0x0000F0 is red 240 and 0xF00000
  // is blue 240. The two ends are far apart so that a gradient started again inside the popup
  // would show.
  styler->IconBar()->SetColor(0, TColor(0x0000F0));
  styler->IconBar()->SetColor(1, TColor(0xF00000));
  styler->IconBar()->SetGradientDirection(gdVertical);
  styler->Background()->SetColor(0, TColor(0x20C020));
  styler->Background()->SetColor(1, TColor(0xF0F0F0));
  // Empty captions put no text over the gradients, so that the whole width up to the frame can be
  // compared.
  for (int i = 0; i < 6; ++i) Item("");
  TPaintedPopup painted = PaintedPopup(popup->Items());
  TBitmap* b = painted.Bitmap.get();
  ASSERT_EQ(painted.Items.size(), 6u);
  // The same columns painted in one go over the popup (the engine keeps 17 pixels free at
  // the right for the frame).
  auto whole = Blank(b->Width(), b->Height());
  const int icon = styler->IconBar()->Size(), right = b->Width() - 17;
  // FillGradient takes the end colour before the start colour, so colour 1 of the styler comes
  // first and colour 0 last.
  FillGradient(whole->Canvas(), TRect(0, 0, icon, b->Height()), gdVertical, TColor(0xF00000), TColor(0x0000F0));
  FillGradient(whole->Canvas(), TRect(icon, 0, right, b->Height()), gdVertical, TColor(0xF0F0F0), TColor(0x20C020));
  int differences = 0;
  // The match has to be exact. An item that ran the gradient over its own height, not the popup's,
  // would differ in nearly all its rows.
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < right; ++x) differences += PixelOf(b, x, y) != PixelOf(whole.get(), x, y);
  EXPECT_EQ(differences, 0);
  // Rows at the joins of the items follow on from each other.
  const int join = painted.Items[1].top;
  // Column 2 lies in the icon bar. Neighbouring rows of one gradient differ by a small step, while
  // a gradient begun again at the item would jump from near its end colour back to its start.
  EXPECT_TRUE(PixelOf(b, 2, join - 1).Near(PixelOf(b, 2, join), 8));
}

TEST_F(MenuEngineTest, ASelectedItemIsAMirrorBoxInItsBorder) {
  TSelectedItem* s = styler->SelectedItem();
  // Equal start and end colours make each half of the box solid: red above, green below, in a blue
  // border. One pixel is then enough to tell which part was painted there.
  s->SetColor(0, TColor(0x0000FF));
  s->SetColor(1, TColor(0x0000FF));
  s->SetColorMirror(TColor(0x00FF00));
  s->SetColorMirrorTo(TColor(0x00FF00));
  s->SetBorderColor(TColor(0xFF0000));
  Item("");
  Item("");
  // The second argument is the index of the item painted as selected, here the lower of the two.
  TPaintedPopup painted = PaintedPopup(popup->Items(), 1);
  TBitmap* b = painted.Bitmap.get();
  const TRect r = painted.Items[1];
  // This column is 13 pixels inside the 17 kept free at the right, clear of the icon bar and of
  // the frame's right side.
  const int x = r.right - 30;
  EXPECT_EQ(PixelOf(b, x, r.top), RgbOf(TColor(0xFF0000)));
  EXPECT_EQ(PixelOf(b, x, r.top + 2), RgbOf(TColor(0x0000FF)));
  // The row at half the height already belongs to the mirror half, so the upper colour has to stop
  // just above it.
  EXPECT_EQ(PixelOf(b, x, r.top + r.Height() / 2), RgbOf(TColor(0x00FF00)));
  EXPECT_EQ(PixelOf(b, x, r.bottom - 2), RgbOf(TColor(0x00FF00)));
  EXPECT_EQ(PixelOf(b, x, r.bottom - 1), RgbOf(TColor(0xFF0000)));
  // The frame's right side is 17 pixels in from the item's.
  EXPECT_EQ(PixelOf(b, r.right - 18, r.top + 3), RgbOf(TColor(0xFF0000)));
  // Right edges are exclusive: r.right - 18 is the last column of the frame and r.right - 17 the
  // first one outside it.
  EXPECT_NE(PixelOf(b, r.right - 17, r.top + 3), RgbOf(TColor(0xFF0000)));
}

TEST_F(MenuEngineTest, TheCheckMarkIsTheGlyphInTheButtonTextColour) {
  styler->IconBar()->SetCheckColor(0, TColor(0x00FFFF));
  TMenuItem* item = Item("Lock bits");
  item->SetChecked(true);
  TPaintedPopup painted = PaintedPopup(popup->Items());
  TBitmap* b = painted.Bitmap.get();
  // The tick's pixels: rows 4 to 11 and columns 4 to 11 of the 16 x 16 glyph, centred in
  // the icon cell.
  const int size = styler->IconBar()->Size(), cell = std::min(size, painted.Items[0].Height() - 2);
  TRect c(0, 1, size, painted.Items[0].Height() - 1);
  CenterRect(c, cell, cell);
  TRect glyph = c;
  CenterRect(glyph, 16, 16);
  // Only the icon column is searched for the tick. Caption pixels of the same colour would
  // otherwise stretch the box found and add to the count.
  TBitmap iconCell;
  iconCell.SetPixelFormat(pf24bit);
  iconCell.SetSize(size, painted.Items[0].Height());
  iconCell.Canvas()->CopyRect(TRect(0, 0, size, iconCell.Height()), b->Canvas(), TRect(0, 0, size, iconCell.Height()));
  const TRect tick = BoxOf(&iconCell, clBtnText);
  // Columns 4 to 11 give the edges left + 4 and left + 12, as the right and bottom of a rectangle
  // lie one past its last pixel.
  EXPECT_EQ(tick, TRect(glyph.left + 4, glyph.top + 4, glyph.left + 12, glyph.top + 12));
  // One term for each of the tick's eight rows, 24 pixels in all. The count also proves that the
  // glyph's white ground was left out and that no other pixel took the text colour.
  EXPECT_EQ(CountPixels(&iconCell, tick, clBtnText), 1 + 2 + 3 + 4 + 5 + 5 + 3 + 1);
  // The box under it in the check colour, framed in the check border.
  EXPECT_EQ(PixelOf(b, c.left + 2, c.top + 2), RgbOf(TColor(0x00FFFF)));
  EXPECT_EQ(PixelOf(b, c.left, c.top + 5), RgbOf(styler->IconBar()->CheckBorder()));
}

TEST_F(MenuEngineTest, GradientLinesFadeAtTheirEnds) {
  struct Case {
    const char* Name;
    TGradientType Type;
    // Margin pixels stay unpainted at both ends of the line. Width is the length that fades,
    // shared by the ends for gtBoth: 8 gives 4 and 4, with red 255 * i / 4 = 0, 63, 127, 191 on
    // the way in and 255, 192, 128, 64 on the way out.
    int Margin, Width;
    std::vector<int> Red;  // the red channel across the 24-pixel line (blue fades into red)
  };
  // from = red (255, 0, 0), to = blue: red channel 255 where solid.
  const Case cases[] = {
      {"both, 8: 4 at each end", gtBoth, 0, 8, {0,   63,  127, 191, 255, 255, 255, 255, 255, 255, 255, 255,
                                                255, 255, 255, 255, 255, 255, 255, 255, 255, 192, 128, 64}},
      {"left, 4, margin 2", gtLeft, 2, 4, {-1, -1, 255, 192, 128, 64, 0, 0, 0, 0, 0,  0,
                                           0,  0,  0,   0,   0,   0,  0, 0, 0, 0, -1, -1}},
      {"right, 4", gtRight, 0, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63, 127, 191}},
      {"both, 0: solid", gtBoth, 0, 0, std::vector<int>(24, 255)},
  };
  for (const Case& c : cases) {
    auto b = Blank(24, 1);
    // The end colour again comes before the start colour, so the line runs from red to blue.
    DrawGradientLine(b->Canvas(), TRect(0, 0, 24, 1), c.Margin, c.Width, c.Type, gdHorizontal, clBlue, clRed);
    std::vector<int> red;
    // A white pixel is one the line did not paint, noted as -1. No mix of red and blue can be
    // taken for it, since such a mix has no green.
    for (int x = 0; x < 24; ++x)
      red.push_back(PixelOf(b.get(), x, 0) == Rgb{255, 255, 255} ? -1 : PixelOf(b.get(), x, 0).R);
    EXPECT_EQ(red, c.Red) << c.Name;
  }
  // Across: the solid part is from's when both ends fade, to's otherwise.
  auto b = Blank(1, 20);
  DrawGradientLine(b->Canvas(), TRect(0, 0, 1, 20), 0, 3, gtBoth, gdVertical, clBlue, clRed);
  EXPECT_EQ(PixelOf(b.get(), 0, 10), RgbOf(clRed));
  EXPECT_EQ(PixelOf(b.get(), 0, 0), RgbOf(clBlue));
  // The far fade stops a step short of the end colour, as in the first case, where the last pixel
  // still has red 64. Hence a bound and not an exact blue.
  EXPECT_GT(PixelOf(b.get(), 0, 19).B, 128);
}

TEST_F(MenuEngineTest, GradientsWithoutAnEndColourAreSolidAndEmptyOnesPaintNothing) {
  auto b = Blank(10, 10);
  // With clNone as the end colour the start colour fills the rectangle evenly.
  FillGradient(b->Canvas(), TRect(0, 0, 10, 10), gdVertical, clNone, TColor(0x123456));
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 10, 10), TColor(0x123456)), 100);
  // A rectangle of no height, one with its bottom above its top, and a start colour of clNone
  // follow. All three must leave the 100 pixels painted before as they were.
  FillGradient(b->Canvas(), TRect(0, 5, 10, 5), gdVertical, clRed, clBlue);
  FillGradient(b->Canvas(), TRect(0, 5, 10, 4), gdHorizontal, clRed, clBlue);
  FillGradient(b->Canvas(), TRect(0, 0, 10, 10), gdVertical, clRed, clNone);
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 10, 10), TColor(0x123456)), 100);
  // A mirror box without a mirror colour is one gradient; with one, two halves.
  FillMirrorBox(b->Canvas(), TRect(0, 0, 10, 10), true, clNone, gdVertical, clNone, clNone, clNone, clRed);
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 10, 10), clRed), 100);
  // The mirror colour takes the lower half, rows 5 to 9 of 10, which makes 50 pixels for each
  // colour.
  FillMirrorBox(b->Canvas(), TRect(0, 0, 10, 10), true, clNone, gdVertical, clNone, clLime, clNone, clRed);
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 10, 5), clRed), 50);
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 5, 10, 10), clLime), 50);
}

TEST_F(MenuEngineTest, BackgroundPicturesArePlacedByPosition) {
  TBackground background;
  TBitmap picture;
  picture.SetSize(10, 6);
  TPicture holder;
  holder.SetGraphic(&picture);
  background.SetImage(&holder);
  // The offsets are added after the picture has been placed, at the right and bottom too. For
  // bpTopRight x = 120 - 10 + 2 = 112, for bpBottomLeft y = 60 - 6 + 3 = 57, and for bpCenter y =
  // 10 + (50 - 6) / 2 + 3 = 35. The last three positions give the rectangle's corner without the
  // offsets.
  background.SetOffsetX(2);
  background.SetOffsetY(3);
  struct Case {
    TBackgroundPosition Position;
    int X, Y;
  };
  // A 100 x 50 rectangle at (20, 10); the picture 10 x 6.
  const Case cases[] = {
      {bpTopLeft, 22, 13},   {bpTopRight, 112, 13},    {bpBottomLeft, 22, 57}, {bpBottomRight, 112, 57},
      {bpTopCenter, 67, 13}, {bpBottomCenter, 67, 57}, {bpCenter, 67, 35},     {bpTiled, 20, 10},
      {bpStretched, 20, 10}, {bpXY, 20, 10},
  };
  for (const Case& c : cases) {
    background.SetPosition(c.Position);
    // Both start at 0, which no case expects, so a result that was not written would fail.
    int x = 0, y = 0;
    PlaceBackgroundPicture(&background, TRect(20, 10, 120, 60), x, y);
    EXPECT_EQ(x, c.X) << int(c.Position);
    EXPECT_EQ(y, c.Y) << int(c.Position);
  }
  // Without a picture there is no size to place, and the rectangle's own corner comes back.
  TBackground empty;
  int x = 0, y = 0;
  PlaceBackgroundPicture(&empty, TRect(20, 10, 120, 60), x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 10);
}

TEST_F(MenuEngineTest, MarginsAsLargeAsTheRectangleRenderNothing) {
  TBackground background;
  background.SetColor(0, clRed);
  background.SetMarginX(5);
  background.SetMarginY(5);
  // The odd size is a marker. If it is still 3 after the first call, rendering gave up before it
  // touched the work bitmap.
  background.WorkBitmap()->SetSize(3, 3);
  auto b = Blank(10, 10);
  // The margins count on both sides: 10 - 2 * 5 leaves a width of 0 and 8 - 2 * 5 a height of -2.
  RenderBackground(b->Canvas(), TRect(0, 0, 10, 8), &background, true);
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 10, 10), clWhite), 100);
  EXPECT_EQ(background.WorkBitmap()->Width(), 3);
  // 12 - 2 * 5 leaves a square of 2 from (5, 5), so 4 red pixels. The rectangle is larger than the
  // bitmap, but the part painted lies inside it.
  RenderBackground(b->Canvas(), TRect(0, 0, 12, 12), &background, true);
  EXPECT_EQ(CountPixels(b.get(), TRect(5, 5, 7, 7), clRed), 4);
  EXPECT_EQ(CountPixels(b.get(), TRect(0, 0, 10, 10), clRed), 4);
}

TEST_F(MenuEngineTest, ItemsAreMeasuredAsTheEngineAdjustsThem) {
  TMeasureCanvas canvas;
  canvas->Font()->Assign(Screen->MenuFont());
  // MeasureMenuItem changes the width and height it is given. The lambda has its own copies, so
  // each call starts from the proposed size and returns the adjusted one.
  auto measure = [&](TMenuItem* item, int width, int height, bool sideBar = false) {
    MeasureMenuItem(item, canvas.Get(), width, sideBar, height);
    return std::pair{width, height};
  };
  TMenuItem* line = Item("-");
  styler->Separator()->SetWidth(3);
  EXPECT_EQ(measure(line, 50, 50), (std::pair{-2, 5}));

  // No picture: 3 less than proposed, 2 more, then even.
  TMenuItem* plain = Item("Read");
  const int text = canvas->TextWidth("Read");
  // The 17 is the strip kept free for the frame. With an icon bar of 24 the fixed parts come to 24
  // + 15 + 7 + 17 = 63 pixels beside the text.
  const int width = styler->IconBar()->Size() + 15 + text + 7 + 17;
  // 20 - 3 + 2 = 19 is rounded up to 20. In the same way 21 gives 20, and 24 gives 23 and then 24.
  EXPECT_EQ(measure(plain, 0, 20), (std::pair{width, 20}));
  EXPECT_EQ(measure(plain, 0, 21).second, 20);
  EXPECT_EQ(measure(plain, 0, 24).second, 24);

  // The short-cut text joins the caption; the Windows key's "Win+" is measured on top.
  plain->SetShortCut(ShortCut(VK_F5, {}));
  // Caption and short-cut are measured as one string, so the caption's own width is taken off
  // again.
  EXPECT_EQ(measure(plain, 0, 20).first, width + canvas->TextWidth("ReadF5") - text);
  plain->SetShortCut(scWin | 'R');
  // "Win+" counts twice in the width, once inside the joined text and once by itself.
  EXPECT_EQ(measure(plain, 0, 20).first, width + canvas->TextWidth("ReadWin+R") - text + canvas->TextWidth("Win+"));

  // The side bar widens its items, not those after a column break.
  plain->SetShortCut(0);
  styler->SideBar()->SetSize(30);
  // The bar adds its size and one pixel more, 30 + 1.
  EXPECT_EQ(measure(plain, 0, 20, true).first, width + 31);
  plain->SetBreak(mbBreak);
  EXPECT_EQ(measure(plain, 0, 20, true).first, width);

  // Notes: every line in the notes font, and a last line with room beside it.
  TMenuItem* noted = Item("Verify\\nCompares the chip\\nwith the buffer");
  canvas->Font()->Assign(styler->NotesFont());
  const int line2 = canvas->TextHeight("gh");
  const int lastWidth = canvas->TextWidth("with the buffer") + styler->IconBar()->Size() + 32;
  // The menu font has to be back on the shared canvas before the item is measured, as the caption
  // is measured in it.
  canvas->Font()->Assign(Screen->MenuFont());
  auto [noteWidth, noteHeight] = measure(noted, 0, 20);
  EXPECT_EQ(noteHeight, 20 + 2 * line2);
  // Only a lower bound, since another line of the item may be wider than the last one.
  EXPECT_GE(noteWidth, lastWidth);
  popup->SetShowNotes(false);
  EXPECT_EQ(measure(noted, 0, 20).second, 20);
}

TEST_F(MenuEngineTest, NotesGoBelowTheCaptionOnlyWhenShown) {
  styler->SelectedItem()->SetColor(0, clWhite);
  TMenuItem* noted = Item("Verify\\nCompares");
  // Collects the rows of an item that have a black pixel between the icon bar and the frame,
  // testing each as a strip one pixel high.
  auto textRows = [&](TBitmap* b, const TRect& r) {
    std::vector<int> rows;
    for (int y = r.top; y < r.bottom; ++y)
      if (CountPixels(b, TRect(styler->IconBar()->Size() + 8, y, r.right - 17, y + 1), clBlack) > 0) rows.push_back(y);
    return rows;
  };
  TPaintedPopup shown = PaintedPopup(popup->Items());
  std::vector<int> rows = textRows(shown.Bitmap.get(), shown.Items[0]);
  ASSERT_FALSE(rows.empty());
  // Two bands of text: the caption and, in the notes font (grey), below it.
  const TRect grey = BoxOf(shown.Bitmap.get(), styler->NotesFont()->Color());
  EXPECT_GT(grey.top, rows.front() + 5);
  popup->SetShowNotes(false);
  (void)noted;
  TPaintedPopup one = PaintedPopup(popup->Items());
  EXPECT_EQ(BoxOf(one.Bitmap.get(), styler->NotesFont()->Color()), NoPixels);
  EXPECT_LT(textRows(one.Bitmap.get(), one.Items[0]).size(), rows.size() + 20);
}

TEST_F(MenuEngineTest, RightAlignedPopupsDrawArrowsLeftAndCaptionsRight) {
  // On white, black pixels can only come from the caption and the arrow, so the box around them
  // gives the position of both.
  styler->Background()->SetColor(0, clWhite);
  styler->IconBar()->SetColor(0, clWhite);
  styler->IconBar()->SetColor(1, clWhite);
  TMenuItem* clock = Item("Clock");
  // A child turns Clock into a sub-menu, and only then is an arrow drawn.
  Item("4 MHz", clock);
  for (TPopupAlignment alignment : {paLeft, paRight}) {
    popup->Alignment = alignment;
    TPaintedPopup painted = PaintedPopup(popup->Items());
    const TRect r = painted.Items[0];
    const TRect black = BoxOf(painted.Bitmap.get(), clBlack);
    const int arrowRight = r.right - 17 - 5;
    if (alignment == paLeft) {
      EXPECT_EQ(black.right, arrowRight) << "the arrow ends 5 pixels inside the frame";
    } else {
      EXPECT_EQ(black.left, r.left + 4) << "the arrow's box starts 5 pixels in, the glyph centred on it";
      EXPECT_GT(black.right, r.right - 17 - 20) << "the caption ends at the right";
    }
  }
}

TEST_F(MenuEngineTest, AntiAliasedCaptionsArePaintedOnceAndCentred) {
  styler->SetAntiAlias(aaAntiAlias);
  Item("Read device");
  TPaintedPopup painted = PaintedPopup(popup->Items());
  const TRect r = painted.Items[0];
  // Smoothed letters have edges mixed with the background, so dark pixels are looked for and not
  // exact black.
  const TRect text = BoundingBox(painted.Bitmap.get(), [](TColor c) {
    Rgb p = RgbOf(c);
    return p.R < 100 && p.G < 100 && p.B < 100;
  });
  ASSERT_NE(text, NoPixels);
  // top + bottom is twice the middle, so a difference of 4 lets the text lie 2 pixels off centre.
  EXPECT_LE(std::abs((text.top + text.bottom) - (r.top + r.bottom)), 4);
  EXPECT_LT(text.Height(), r.Height());
}

TEST(MenuKeys, ShortCutTextsFollowTheKeyboard) {
  auto keyName = [](WORD key) {
    char name[256] = {};
    // Windows wants the scan code from bit 16 up. Bit 24 marks an extended key: without it Home
    // would be named as the 7 of the number pad, and with it Ctrl and Alt as the right-hand keys.
    LONG request = LONG(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) request |= 1 << 24;
    GetKeyNameTextA(request, name, 255);
    return std::string(name);
  };
  const std::string ctrl = KeyboardKeyName(VK_CONTROL), shift = KeyboardKeyName(VK_SHIFT);
  EXPECT_EQ(ctrl, CapitaliseKeyName(keyName(VK_CONTROL)));
  EXPECT_EQ(KeyboardKeyName(VK_HOME), CapitaliseKeyName(keyName(VK_HOME)));
  // Two empty names would also be equal, so the comparison above needs this one beside it.
  EXPECT_FALSE(ctrl.empty());
  EXPECT_EQ(ShortCutToMenuText(ShortCut(VK_F5, {ssCtrl, ssShift}), true), ctrl + "+" + shift + "+F5");
  EXPECT_EQ(ShortCutToMenuText(ShortCut(VK_F12, {ssAlt}), true), KeyboardKeyName(VK_MENU) + "+F12");
  EXPECT_EQ(ShortCutToMenuText(ShortCut(VK_F12, {ssAlt}), false), "Alt+F12");
  EXPECT_EQ(ShortCutToMenuText(scWin | 'E', false), "Win+E");
  // With the keyboard's own names the Windows key is left out, and only the letter remains.
  EXPECT_EQ(ShortCutToMenuText(scWin | 'E', true), KeyboardKeyName('E'));
  // A key the keyboard has no name for shows nothing.
  EXPECT_EQ(KeyboardKeyName(0xFF), "");
}

}  // namespace
