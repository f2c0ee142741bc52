// The grid button: the press, move and release rules (clicks, Down, State, the drop-down
// part), groups, the layout arithmetic, the painted faces and glyphs on memory bitmaps, and
// the colour sets.
#include <gtest/gtest.h>

#include "ActnList.h"
#include "EditorsTestSupport.h"
#include "KsqObj.h"
#include "KsqXPVS.h"
#include "Menus.h"

namespace {

// Exercises a button that is reached through the panel carrying it: mouse messages go to the
// panel's window at the button's offset, and painting is judged on a bitmap of the whole panel.
// Behaviour is read from three places, State, Down and the list of click senders, which do not
// always agree and are therefore checked separately. Later tests cover the layout arithmetic with
// the glyph's and caption's sizes, then faces, glyphs and shadows pixel by pixel. The last ones
// check the colour sets and the link to an action, where changes travel in both directions.
class GridButtonTest : public EditorFormTest {
 protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    panel = Add<TPanel>(10, 10, 200, 100);
    // Without a bevel and in plain white, the panel adds no pixels of its own that could be
    // mistaken for the button's.
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clWhite);
  }
  TKsqGridButton* AddButton(int left = 0, int top = 0, int width = 23, int height = 22) {
    auto* b = new TKsqGridButton(form.get());
    b->SetParent(panel);
    b->SetBounds(left, top, width, height);
    b->OnClick = [this](TObject* sender) { clicks.push_back(sender); };
    return b;
  }
  // Mouse messages at a point of the button, through the panel that carries it.
  void Mouse(TKsqGridButton* b, UINT msg, int x, int y) {
    // The coordinates are the button's own, so its position in the panel is added. The left-button
    // flag goes only with moves, where it marks a drag.
    SendMessageA(panel->Handle(), msg, msg == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(b->Left() + x, b->Top() + y));
  }
  void Press(TKsqGridButton* b, int x, int y) { Mouse(b, WM_LBUTTONDOWN, x, y); }
  void Release(TKsqGridButton* b, int x, int y) { Mouse(b, WM_LBUTTONUP, x, y); }
  void ClickAt(TKsqGridButton* b, int x = 5, int y = 5) {
    Press(b, x, y);
    Release(b, x, y);
  }
  // Positions in this bitmap count from the panel's corner, so a button at 20, 10 starts at pixel
  // 20, 10.
  std::unique_ptr<TBitmap> PaintedPanel() { return Painted(panel); }

  TPanel* panel = nullptr;
  std::vector<TObject*> clicks;
};

// One press and release: UpX and UpY say where the button is let go, Down and Clicks what must
// hold afterwards. The right edge counts as outside and the bottom edge as inside, which is why x
// = 23 gives no click on a 23 x 22 button while y = 22 does.
struct PressCase {
  const char* Name;
  TKsqGridButtonStyle Style;
  int UpX, UpY;
  bool Down;
  size_t Clicks;
};

// A 23 x 22 button pressed at (5, 5) and released elsewhere.
// clang-format off
const PressCase kPressCases[] = {
  {"release inside",                tasButton, 5,  5,  false, 1},
  {"release outside to the right",  tasButton, 30, 5,  false, 0},
  {"release on the right edge",     tasButton, 23, 5,  false, 0},
  {"release on the bottom edge",    tasButton, 5,  22, false, 1},
  {"release below the bottom edge", tasButton, 5,  23, false, 0},
  {"check button toggles",          tasCheck,  5,  5,  true,  1},
  {"check button released outside", tasCheck,  40, 40, true,  0},
};
// clang-format on

TEST_F(GridButtonTest, ReleaseInsideClicksOnceAndBottomEdgeCountsAsInside) {
  for (const PressCase& c : kPressCases) {
    SCOPED_TRACE(c.Name);
    clicks.clear();
    auto* b = AddButton();
    b->SetStyle(c.Style);
    Press(b, 5, 5);
    EXPECT_EQ(b->State(), bsDown);
    Release(b, c.UpX, c.UpY);
    // A check button let go outside ends up down although it did not click, so Down must not be
    // derived from the number of clicks.
    EXPECT_EQ(b->Down(), c.Down);
    // State returns to bsUp even for a check button that is now down; only group buttons show
    // bsExclusive.
    EXPECT_EQ(b->State(), bsUp);
    EXPECT_EQ(clicks.size(), c.Clicks);
    // The next case needs a button that is neither down nor lying over this one.
    delete b;
  }
}

TEST_F(GridButtonTest, DraggingOutAndBackFollowsThePointer) {
  auto* b = AddButton();
  Press(b, 5, 5);
  Mouse(b, WM_MOUSEMOVE, 40, 5);
  EXPECT_EQ(b->State(), bsUp);
  Mouse(b, WM_MOUSEMOVE, 5, 22);  // the bottom edge is inside
  EXPECT_EQ(b->State(), bsDown);
  Release(b, 5, 5);
  // Leaving and coming back is still one press, so it ends in a single click.
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(GridButtonTest, CheckButtonClickedTwiceIsUpAgain) {
  auto* b = AddButton();
  b->SetStyle(tasCheck);
  ClickAt(b);
  EXPECT_TRUE(b->Down());
  ClickAt(b);
  EXPECT_FALSE(b->Down());
  // The click that raises the button fires OnClick just like the one that lowered it.
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(GridButtonTest, DropDownPartOpensTheMenuUnderTheButtonWithoutPressing) {
  auto* b = AddButton(20, 30, 40, 22);
  auto* menu = new TPopupMenu(form.get());
  auto* item = new TMenuItem(menu);
  item->SetCaption("One");
  menu->Items()->Add(item);
  b->SetDropDownButton(true);
  b->SetDropDownMenu(menu);
  int dropDowns = 0;
  b->OnDropDown = [&](TObject* sender) {
    EXPECT_EQ(sender, b);
    ++dropDowns;
  };
  POINT shownAt{-1, -1};
  // Replaces the showing of the menu, which would otherwise wait for a user. Returning 0 means
  // that no item was chosen.
  TPopupMenu::TrackHandler = [&](TPopupMenu* m, int x, int y) {
    EXPECT_EQ(m, menu);
    shownAt = {x, y};
    return 0u;
  };
  // The handler holds references to locals, so it is taken away however the test ends.
  TScopeGuard restore([] { TPopupMenu::TrackHandler = nullptr; });
  ClickAt(b, 40 - 11, 5);  // within the last 12 pixels
  EXPECT_EQ(dropDowns, 1);
  // The menu opens at the button's bottom-left corner, 20, 52 in the panel, converted to screen
  // coordinates.
  const POINT expected = panel->ClientToScreen({20, 30 + 22});
  EXPECT_EQ(shownAt.x, expected.x);
  EXPECT_EQ(shownAt.y, expected.y);
  // Opening the menu is not a press: no click is reported and the button stays up.
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(b->State(), bsUp);
  // On a button 40 wide, x = 29 opens the menu and x = 28 presses the button, so the border runs
  // between these two columns.
  ClickAt(b, 40 - 12, 5);  // the pixel before the part presses the button
  EXPECT_EQ(dropDowns, 1);
  EXPECT_EQ(clicks.size(), 1u);
  // The menu's destruction is heard of.
  delete menu;
  // The button has to drop its pointer when the menu dies, or a later click would use freed
  // memory.
  EXPECT_EQ(b->DropDownMenu(), nullptr);
}

TEST_F(GridButtonTest, GroupKeepsOneButtonDown) {
  TKsqGridButton* group[3];
  for (int i = 0; i < 3; ++i) {
    group[i] = AddButton(i * 30, 0);
    group[i]->SetGroupIndex(1);
  }
  ClickAt(group[0]);
  EXPECT_TRUE(group[0]->Down());
  // A group button that is down reports bsExclusive, not the bsDown of a button being pressed.
  EXPECT_EQ(group[0]->State(), bsExclusive);
  ClickAt(group[1]);
  EXPECT_FALSE(group[0]->Down());
  EXPECT_EQ(group[0]->State(), bsUp);
  EXPECT_TRUE(group[1]->Down());
  // Without AllowAllUp the down button stays down when clicked again, and still clicks.
  ClickAt(group[1]);
  EXPECT_TRUE(group[1]->Down());
  // All three clicks are reported, including the one that changed nothing.
  EXPECT_EQ(clicks.size(), 3u);
  // AllowAllUp reaches the whole group through the broadcast.
  group[2]->SetAllowAllUp(true);
  EXPECT_TRUE(group[0]->AllowAllUp());
  EXPECT_TRUE(group[1]->AllowAllUp());
  ClickAt(group[1]);
  // Now that the group allows it, the same click that had no effect on Down before raises the
  // button.
  EXPECT_FALSE(group[1]->Down());
  // A button outside the group and a plain button without group stay as they are.
  auto* other = AddButton(100, 0);
  other->SetGroupIndex(2);
  other->SetDown(true);
  auto* plain = AddButton(130, 0);
  plain->SetDown(true);
  // Without a group or the check style there is nothing to hold the button down, so SetDown(true)
  // is ignored.
  EXPECT_FALSE(plain->Down());
  group[0]->SetDown(true);
  // Lowering a member of group 1 raises only members of group 1; this button belongs to group 2.
  EXPECT_TRUE(other->Down());
}

TEST_F(GridButtonTest, ReleaseOutsideAGroupButtonKeepsItsState) {
  auto* b = AddButton();
  b->SetGroupIndex(3);
  b->SetDown(true);
  Press(b, 5, 5);
  Release(b, 50, 50);
  EXPECT_TRUE(b->Down());
  // After a release outside, the state goes back to what it was before the press, here bsExclusive
  // and not bsUp.
  EXPECT_EQ(b->State(), bsExclusive);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(GridButtonTest, DoubleClickFiresOnlyWhileDown) {
  auto* b = AddButton();
  int doubles = 0;
  b->OnDblClick = [&](TObject*) { ++doubles; };
  // Windows sends the double-click message in place of the second button-down, so it starts a
  // press and needs a release of its own.
  Mouse(b, WM_LBUTTONDBLCLK, 5, 5);
  Release(b, 5, 5);
  EXPECT_EQ(doubles, 0);
  b->SetGroupIndex(1);
  // A button can be held down only with a group, so the group index has to be set first.
  b->SetDown(true);
  Mouse(b, WM_LBUTTONDBLCLK, 5, 5);
  Release(b, 5, 5);
  EXPECT_EQ(doubles, 1);
}

TEST_F(GridButtonTest, AcceleratorClicksAnEnabledButton) {
  auto* b = AddButton();
  b->SetCaption("&Find");
  // The result 1 means that the character was used. The match ignores case: 'f' finds the F of
  // "&Find".
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'f', 0), 1);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  b->SetEnabled(false);
  // A disabled button answers 0, which leaves the character to other controls.
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'f', 0), 0);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(GridButtonTest, EnterAndLeaveFireAfterTheHotStateChanged) {
  auto* b = AddButton();
  std::vector<bool> hotSeen;
  b->OnMouseEnter = [&](TObject* sender) {
    EXPECT_EQ(sender, b);
    // Hot is read inside the handler, because only there can it be seen whether the state changed
    // before the event was fired.
    hotSeen.push_back(b->Hot());
  };
  b->OnMouseLeave = [&](TObject*) { hotSeen.push_back(b->Hot()); };
  b->Perform(CM_MOUSEENTER);
  b->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(hotSeen, (std::vector<bool>{true, false}));
}

TEST_F(GridButtonTest, MarginBelowMinusOneIsIgnored) {
  auto* b = AddButton();
  b->SetMargin(3);
  b->SetMargin(-2);
  // A refused value leaves the old margin in place; it is not turned into -1, which has a meaning
  // of its own: the contents are centred.
  EXPECT_EQ(b->Margin(), 3);
  b->SetMargin(-1);
  EXPECT_EQ(b->Margin(), -1);
}

// ---- Layout -------------------------------------------------------------------------------
TEST_F(GridButtonTest, LayoutPlacesGlyphAndCaptionByTheRules) {
  using ksq_grid::blGlyphLeft, ksq_grid::blGlyphRight, ksq_grid::blGlyphTop, ksq_grid::blGlyphBottom;
  auto* b = AddButton(0, 0, 100, 40);
  auto glyph = SolidBitmap(16, 16, clRed);
  b->SetGlyph(glyph.get());
  // The width and height of "Ab" depend on the installed font, so they are measured and the
  // expected places are written in terms of them. DT_CALCRECT fills the rectangle without drawing.
  TRect measured(0, 0, 100, 0);
  HDC screen = GetDC(nullptr);
  {
    TCanvas canvas;
    // The inner block ends the loan, and with it the canvas's use of the DC, before ReleaseDC
    // gives the DC back.
    TCanvasLoan loan(canvas, screen);
    canvas.SetFont(b->Font());
    canvas.DrawText("Ab", measured, DT_CALCRECT);
  }
  ReleaseDC(nullptr, screen);
  const int w = measured.Width(), h = measured.Height();
  const TRect client(0, 0, 100, 40);
  // clang-format off
  const struct { const char* Name; TKsqGridButtonLayout Layout; int Margin, Spacing; UINT Flags; TPoint Glyph; TPoint Text; } cases[] = {
    {"left",                   blGlyphLeft,   5,  3,  0,        {5, 12},              {24, (40 - h + 1) / 2}},
    {"right",                  blGlyphRight,  5,  3,  0,        {79, 12},             {79 - 3 - w, (40 - h + 1) / 2}},
    {"right-to-left swaps",    blGlyphLeft,   5,  3,  DT_RIGHT, {79, 12},             {79 - 3 - w, (40 - h + 1) / 2}},
    {"top",                    blGlyphTop,    2,  3,  0,        {42, 2},              {(100 - w + 1) / 2, 21}},
    {"bottom",                 blGlyphBottom, 2,  3,  0,        {42, 22},             {(100 - w + 1) / 2, 19 - h}},
    {"centred margin",         blGlyphLeft,   -1, 3,  0,        {(100 - (19 + w) + 1) / 2, 12}, {(100 - (19 + w) + 1) / 2 + 19, (40 - h + 1) / 2}},
    {"margin equals spacing",  blGlyphLeft,   -1, -1, 0,        {(100 - (16 + w)) / 3, 12}, {2 * ((100 - (16 + w)) / 3) + 16, (40 - h + 1) / 2}},
    {"spacing fills the rest", blGlyphLeft,   4,  -1, 0,        {4, 12},              {20 + (80 - w) / 2, (40 - h + 1) / 2}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPoint glyphAt;
    TRect text;
    // Suppose the caption is 20 wide. With margin 5 and spacing 3 the glyph starts at 5 and the
    // text at 5 + 16 + 3 = 24. A margin of -1 centres the whole: (100 - 39 + 1) / 2 = 31, text at
    // 50. If both are -1, the free 64 pixels make three gaps of 21, so the glyph is at 21 and the
    // text at 58. With margin 4 and spacing -1 the text is centred in what is left: 20 + (80 - 20)
    // / 2 = 50.
    b->CalcLayout(client, TPoint(0, 0), "Ab", c.Layout, c.Margin, c.Spacing, c.Flags, glyphAt, text);
    EXPECT_EQ(glyphAt, c.Glyph);
    EXPECT_EQ(text, TRect(c.Text.x, c.Text.y, c.Text.x + w, c.Text.y + h));
  }
  // Without a caption no spacing is left: the glyph alone is centred; an offset moves both.
  TPoint glyphAt;
  TRect text;
  b->CalcLayout(client, TPoint(1, 1), "", blGlyphLeft, -1, 4, 0, glyphAt, text);
  // The spacing of 4 is dropped: (100 - 16 + 1) / 2 = 42, plus the offset of 1 gives 43, and
  // vertically 12 + 1 = 13.
  EXPECT_EQ(glyphAt, TPoint((100 - 16 + 1) / 2 + 1, 13));
}

// ---- Painting -----------------------------------------------------------------------------
// A red 16 x 16 glyph whose bottom-left pixel, white, is its transparent colour.
std::unique_ptr<TBitmap> RedGlyph(TColor corner = clWhite) {
  auto glyph = SolidBitmap(16, 16, clRed);
  // This pixel decides which colour is transparent. Passing a corner colour unlike the background
  // lets a test see whether the pixel was really left out.
  glyph->Canvas()->SetPixel(0, 15, corner);
  return glyph;
}

TEST_F(GridButtonTest, CaptionlessGlyphSitsAtTheTopLeftCorner) {
  auto* b = AddButton(20, 10, 60, 40);
  b->SetColor(clYellow);
  // A blue corner, because a white one could not be told from the white panel showing through.
  auto glyph = RedGlyph(clBlue);
  b->SetGlyph(glyph.get());
  auto painted = PaintedPanel();
  // Without a caption the glyph is neither centred nor moved by a margin: it covers 16 x 16 pixels
  // from the button's own corner.
  EXPECT_EQ(BoxOf(painted.get(), clRed), TRect(20, 10, 36, 26));
  // The transparent corner shows what lies under it (the flat face starts a pixel in).
  EXPECT_EQ(PixelOf(painted.get(), 20, 25), RgbOf(clWhite));
  EXPECT_EQ(PixelOf(painted.get(), 21, 25), RgbOf(clRed));
  EXPECT_EQ(PixelOf(painted.get(), 60, 40), RgbOf(clYellow));
}

TEST_F(GridButtonTest, DisabledGlyphIsTheGreyOfEachPixel) {
  auto* b = AddButton(0, 0, 40, 30);
  auto glyph = SolidBitmap(16, 16, RGBColor(200, 100, 30));
  glyph->Canvas()->SetPixel(0, 15, clWhite);
  glyph->Canvas()->SetPixel(5, 5, clBlack);
  b->SetGlyph(glyph.get());
  // v = ((R + G + B) / 3) / 2 + 96: 151 for the colour, 96 for black, 223 for white.
  TBitmap* grey = b->GlyphDisabled();
  // Worked through in whole numbers: 200 + 100 + 30 = 330, a third is 110, half of that 55, and 55
  // + 96 = 151. White gives 255, 127 and 223, so the result stays within 96 to 223.
  EXPECT_EQ(PixelOf(grey, 1, 1), (Rgb{151, 151, 151}));
  EXPECT_EQ(PixelOf(grey, 5, 5), (Rgb{96, 96, 96}));
  EXPECT_EQ(PixelOf(grey, 0, 15), (Rgb{223, 223, 223}));
  b->SetEnabled(false);
  auto painted = PaintedPanel();
  // The painted button must show the same greys as the bitmap made for it, so the derived glyph is
  // the one in use.
  EXPECT_EQ(PixelOf(painted.get(), 1, 1), (Rgb{151, 151, 151}));
  EXPECT_EQ(PixelOf(painted.get(), 5, 5), (Rgb{96, 96, 96}));
  // A disabled glyph set before the glyph is kept.
  auto* kept = AddButton(50, 0);
  auto blue = SolidBitmap(16, 16, clBlue);
  // The order matters: the glyph set afterwards must not overwrite a disabled glyph that was given
  // by hand.
  kept->SetGlyphDisabled(blue.get());
  kept->SetGlyph(glyph.get());
  EXPECT_EQ(PixelOf(kept->GlyphDisabled(), 1, 1), RgbOf(clBlue));
}

TEST_F(GridButtonTest, ShadowIsAGreySilhouetteOnTheGlyphsBackground) {
  auto* b = AddButton(0, 0, 40, 30);
  auto glyph = SolidBitmap(16, 16, clWhite);
  glyph->Canvas()->Brush()->SetColor(clRed);
  // The red square is 8 x 8, which makes the 64 pixels that have to turn grey; the other 192 keep
  // the background colour.
  glyph->Canvas()->FillRect(TRect(4, 4, 12, 12));
  b->SetGlyph(glyph.get());
  b->SetShaded(true);
  TBitmap* shadow = b->Shadow();
  ASSERT_EQ(shadow->Width(), 16);
  EXPECT_EQ(BoxOf(shadow, clGray), TRect(4, 4, 12, 12));
  EXPECT_EQ(CountPixels(shadow, TRect(0, 0, 16, 16), clWhite), 256 - 64);
  // Hot, the shadow shows two pixels down and right of a captioned glyph.
  b->SetCaption("x");
  // A fixed margin is used in place of the centring that -1 asks for.
  b->SetMargin(0);
  b->Perform(CM_MOUSEENTER);
  // ASSERT, because the check below is about the hot look and would mean nothing on a button that
  // is not hot.
  ASSERT_TRUE(b->Hot());
  auto painted = PaintedPanel();
  const TRect red = BoxOf(painted.get(), clRed);
  const TRect grey = BoxOf(painted.get(), clGray);
  // Compares the two boxes with each other and not with fixed places, since the glyph's position
  // depends on the caption and its font.
  EXPECT_EQ(grey.right - red.right, 2);
  EXPECT_EQ(grey.bottom - red.bottom, 2);
}

struct FaceCase {
  const char* Name;
  bool Hot, Down, Check;
  TColor Expected;
};

TEST_F(GridButtonTest, FlatFacesTakeTheirStatesColours) {
  // clang-format off
  const FaceCase cases[] = {
    {"normal",           false, false, false, clYellow},
    {"hot",              true,  false, false, clAqua},
    {"checked",          false, true,  true,  clFuchsia},
    {"checked and hot",  true,  true,  true,  clTeal},  // a down check button paints as pressed
  };
  // clang-format on
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* b = AddButton(0, 0, 40, 30);
    // Each state gets a colour of its own, so the pixel read below names the state that was
    // painted.
    b->SetColor(clYellow);
    b->SetColorHot(clAqua);
    b->SetColorChecked(clFuchsia);
    b->SetColorDown(clTeal);
    // The style has to come before SetDown: a plain button without a group would ignore it and
    // stay up.
    if (c.Check) b->SetStyle(tasCheck);
    b->SetDown(c.Down);
    if (c.Hot) b->Perform(CM_MOUSEENTER);
    auto painted = PaintedPanel();
    // The middle of the button, away from any border; there is no glyph or caption to cover the
    // face.
    EXPECT_EQ(PixelOf(painted.get(), 20, 15), RgbOf(c.Expected));
    delete b;
  }
}

TEST_F(GridButtonTest, RoundedGradientSitsInsideARoundedBorder) {
  auto* b = AddButton(0, 0, 60, 40);
  b->SetColor(RGBColor(255, 0, 0));
  b->SetColorTo(RGBColor(0, 0, 255));
  b->SetBorderColor(clLime);
  b->SetRounded(true);
  auto painted = PaintedPanel();
  EXPECT_EQ(PixelOf(painted.get(), 30, 0), RgbOf(clLime));  // the border's straight top
  // A square border would have painted this pixel lime.
  EXPECT_EQ(PixelOf(painted.get(), 0, 0), RgbOf(clWhite));  // the rounded corner leaves the panel
  // Rows 3 and 36 lie inside the border of a button 40 high, close to both ends of the gradient.
  // The limits of 200 leave room for colours that are already slightly mixed there.
  const Rgb top = PixelOf(painted.get(), 30, 3), bottom = PixelOf(painted.get(), 30, 36);
  EXPECT_GT(top.R, 200);
  EXPECT_GT(bottom.B, 200);
}

TEST_F(GridButtonTest, FramedLookIsTheSystemsPushButton) {
  auto* b = AddButton(0, 0, 40, 30);
  b->SetFlat(false);
  auto painted = PaintedPanel();
  // As large as the panel, so that both bitmaps can be compared at the same coordinates.
  auto expected = SolidBitmap(200, 100, clWhite);
  RECT r{0, 0, 40, 30};
  DrawFrameControl(expected->Canvas()->Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_TRUE(SamePixels(painted.get(), expected.get(), TRect(0, 0, 40, 30)));
}

TEST_F(GridButtonTest, ThemedLookIsTheThemesPushButtonInTheState) {
  // The themed look is tested with common controls version 6 reported; the fixture's TearDown
  // resets it.
  SetComctlVersionSource(ComctlSix);
  auto* b = AddButton(0, 0, 40, 30);
  b->SetFlat(false);
  b->SetAutoXPStyle(true);
  ASSERT_TRUE(ThemeActive()) << "Wine's theme is expected to be active";
  const struct {
    bool Hot, Down;
    int State;
  } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.State);
    // Down can be held only by a check button, so the style follows the case and is set before
    // SetDown.
    b->SetStyle(c.Down ? tasCheck : tasButton);
    b->SetDown(c.Down);
    // The same button serves all cases, so leaving has to be sent too: otherwise it would still be
    // hot from the second case in the third.
    b->Perform(c.Hot ? CM_MOUSEENTER : CM_MOUSELEAVE);
    auto painted = PaintedPanel();
    auto expected = SolidBitmap(200, 100, clWhite);
    ASSERT_TRUE(
        DrawThemePart(panel->Handle(), L"button", expected->Canvas()->Handle(), 1, c.State, RECT{0, 0, 40, 30}));
    // The outermost two pixels on each side are left out; the rest must match the theme part
    // exactly.
    EXPECT_TRUE(SamePixels(painted.get(), expected.get(), TRect(2, 2, 38, 28)));
  }
}

TEST_F(GridButtonTest, ThemeSetsFollowTheColourScheme) {
  EXPECT_EQ(GridButtonThemeLook(1).Color, TColor(0xFDEADA));
  EXPECT_EQ(GridButtonThemeLook(2).ColorTo, TColor(0x8CC0B1));
  EXPECT_EQ(GridButtonThemeLook(3).Color, TColor(0xECE2E1));
  EXPECT_EQ(GridButtonThemeLook(0).BorderHotColor, TColor(0xC56A31));
  EXPECT_EQ(GridButtonThemeLook(7).ColorHot, TColor(0xEED2C1));
  auto* b = AddButton();
  b->SetFlat(false);
  // Flat and the border colour are first set away from what the theme set gives, so that
  // AdaptToTheme has something visible to change.
  b->SetBorderColor(clRed);
  b->AdaptToTheme();
  // The expected set is looked up by the current colour scheme, so the test does not depend on
  // which scheme is active.
  const TGridButtonLook& look = GridButtonThemeLook(GridXPColorScheme());
  EXPECT_EQ(b->Color(), look.Color);
  EXPECT_EQ(b->ColorHot(), look.ColorHot);
  EXPECT_EQ(b->BorderDownColor(), look.BorderDownColor);
  // Adapting also removes the border colour that was set by hand.
  EXPECT_EQ(b->BorderColor(), clNone);
  EXPECT_TRUE(b->Flat());
  // AutoThemeAdapt applies the set at once and again on a theme change.
  auto* adapting = AddButton(30, 0);
  adapting->SetColor(clRed);
  adapting->SetAutoThemeAdapt(true);
  EXPECT_EQ(adapting->Color(), look.Color);
  // The colour is spoiled again before the notice; without this the last check would pass even if
  // CM_SYSFONTCHANGED did nothing.
  adapting->SetColor(clRed);
  adapting->Perform(CM_SYSFONTCHANGED);
  EXPECT_EQ(adapting->Color(), look.Color);
}

TEST_F(GridButtonTest, ActionPassesCheckedOnlyToAButtonInStepWithIt) {
  auto* list = new TActionList(form.get());
  auto* action = new TAction(form.get());
  action->SetActionList(list);
  action->SetCaption("Go");
  auto* b = AddButton();
  // Checked can be shown only by a button able to stay down, hence the group; AllowAllUp lets it
  // be raised again as well.
  b->SetGroupIndex(4);
  b->SetAllowAllUp(true);
  b->SetAction(action);
  EXPECT_EQ(b->Caption(), "Go");
  action->SetChecked(true);
  // This is the direction from action to button; the end of the test goes the other way.
  EXPECT_TRUE(b->Down());
  action->SetCaption("Run");
  EXPECT_EQ(b->Caption(), "Run");
  // A button whose caption was changed by hand keeps it.
  b->SetCaption("Mine");
  action->SetCaption("Walk");
  // The caption follows the action only as long as both are equal. After "Mine" they differ, so
  // "Walk" does not reach the button.
  EXPECT_EQ(b->Caption(), "Mine");
  // Raised by another member of its group, the button clears its action's check.
  auto* other = AddButton(30, 0);
  other->SetGroupIndex(4);
  other->SetAllowAllUp(true);
  other->SetDown(true);
  EXPECT_FALSE(b->Down());
  // Here the button acts on its action: raised by its neighbour, it passes the change on, so that
  // the two stay in step.
  EXPECT_FALSE(action->Checked());
}

TEST_F(GridButtonTest, PublishedDefaultsRoundTrip) {
  // AddButton sets only parent, bounds and OnClick, so the other values read here are the
  // constructor's; the width is AddButton's own 23.
  auto* b = AddButton();
  EXPECT_EQ(b->Width(), 23);
  EXPECT_EQ(b->Color(), clBtnFace);
  EXPECT_EQ(b->ColorHot(), TColor(0xCAC7C7));
  EXPECT_EQ(b->ColorDown(), TColor(0xD8D3D2));
  EXPECT_EQ(b->ColorChecked(), clGray);
  EXPECT_TRUE(b->Flat());
  EXPECT_TRUE(b->Shaded());
  EXPECT_EQ(b->Spacing(), 4);
  EXPECT_EQ(b->Margin(), -1);
  EXPECT_TRUE(b->ParentFont());
}

}  // namespace
