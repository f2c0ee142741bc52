// The scroll button and the Vista button: their glyphs pixel for pixel, the outer corners
// that show the parent behind a group, the faces by state, and the click any mouse button's
// release raises.
#include "PagerTestSupport.h"

namespace {

// Pure green, given to the form as its colour. A pixel that still has it after painting was left
// to the parent, which is how the tests tell a see-through pixel from a painted one.
constexpr TColor kBehind = TColor(0x00FF00);

// Each test gets a fresh visible form. The form owns and parents the buttons, so one that a test
// doesn't delete goes with the form in TearDown, before the base class tears down.
class ScrollButtonTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(60, 60, 200, 120);
    form->SetColor(kBehind);
    form->Show();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // Painted(b) is read in the button's own coordinates, so the place (10, 10) drops out and the
  // pixels run from (0, 0) to (11, 20).
  TKsqPageScrollButton* MakeButton(uint8_t arrow, TButtonPosition position = bpStandalone) {
    auto* b = new TKsqPageScrollButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(10, 10, 12, 21);
    b->SetArrow(arrow);
    b->SetPosition(position);
    return b;
  }
  std::unique_ptr<TForm> form;
};

// On lists pixels that must have exactly the pen colour, Off those that must not.
struct ArrowCase {
  uint8_t Arrow;
  std::vector<TPoint> On, Off;
};

// On a 12 x 21 face the centre is (6, 10).
TEST_F(ScrollButtonTest, ArrowsArePixelExactAndOtherValuesDrawNone) {
  // The tip is the single pixel at x 5, then the columns grow to three and five pixels, each
  // centred on y 10. The right arrow is the same shape mirrored about x 6.
  const std::vector<TPoint> left = {{5, 10}, {6, 9}, {6, 10}, {6, 11}, {7, 8}, {7, 9}, {7, 10}, {7, 11}, {7, 12}};
  const std::vector<TPoint> right = {{5, 8}, {5, 9}, {5, 10}, {5, 11}, {5, 12}, {6, 9}, {6, 10}, {6, 11}, {7, 10}};
  const ArrowCase cases[] = {
      {0, left, {{5, 8}, {5, 12}, {7, 7}, {7, 13}}},
      {2, right, {{7, 8}, {7, 12}, {5, 7}, {5, 13}}},
      {5, {}, {{5, 10}, {6, 10}, {7, 10}}},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(int(c.Arrow));
    TKsqPageScrollButton* b = MakeButton(c.Arrow);
    // Worked out from the button's own appearance, so a changed border colour doesn't break the
    // test.
    const Rgb pen = RgbOf(BlendColor(TColor(0), b->Appearance()->BorderColor(), 50));
    auto bitmap = Painted(b);
    for (TPoint p : c.On) EXPECT_EQ(PixelOf(bitmap.get(), p.x, p.y), pen) << p.x << "," << p.y;
    for (TPoint p : c.Off) EXPECT_NE(PixelOf(bitmap.get(), p.x, p.y), pen) << p.x << "," << p.y;
    // Every case uses the same bounds, so the button goes before the next one is made.
    delete b;
  }
}

TEST_F(ScrollButtonTest, ADisabledButtonKeepsItsArrowInTheDisabledBorderShade) {
  TKsqPageScrollButton* b = MakeButton(0);
  b->SetEnabled(false);
  auto bitmap = Painted(b);
  // (6, 10) is the centre pixel, lit in both arrows.
  EXPECT_EQ(PixelOf(bitmap.get(), 6, 10), RgbOf(BlendColor(TColor(0), b->Appearance()->BorderColorDisabled(), 50)));
}

// True means the corner pixel shows the form's colour, false that the button paints it.
struct CornerCase {
  TButtonPosition Position;
  bool TopLeft, TopRight, BottomLeft, BottomRight;
};

TEST_F(ScrollButtonTest, TheOuterCornersOfAGroupShowTheParentBehind) {
  const CornerCase cases[] = {
      {bpStandalone, true, true, true, true},
      {bpLeft, true, false, true, false},
      {bpRight, false, true, false, true},
      {bpMiddle, false, false, false, false},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(int(c.Position));
    TKsqPageScrollButton* b = MakeButton(0, c.Position);
    auto bitmap = Painted(b);
    const Rgb behind = RgbOf(kBehind);
    // Comparing two bools checks both ways: bpMiddle fails if even one corner lets the parent
    // through.
    EXPECT_EQ(PixelOf(bitmap.get(), 0, 0) == behind, c.TopLeft);
    EXPECT_EQ(PixelOf(bitmap.get(), 11, 0) == behind, c.TopRight);
    EXPECT_EQ(PixelOf(bitmap.get(), 0, 20) == behind, c.BottomLeft);
    EXPECT_EQ(PixelOf(bitmap.get(), 11, 20) == behind, c.BottomRight);
    EXPECT_NE(PixelOf(bitmap.get(), 1, 1), behind) << "only the corner pixel";
    delete b;
  }
}

TEST_F(ScrollButtonTest, AReleaseOfAnyMouseButtonClicksAnEnabledButton) {
  TKsqPageScrollButton* b = MakeButton(2);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(b->Pressed());
  b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(b->Pressed());
  b->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_FALSE(b->Pressed()) << "only the left button presses";
  b->Perform(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  // Perform hands the message straight to the button, so (40, 40), outside its 12 x 21 face, still
  // arrives. No press came before it, and it counts as the third click.
  b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
  EXPECT_EQ(clicks, 3) << "left, right, and a release away from the button";
  b->SetEnabled(false);
  b->Perform(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 3);
}

// ---- The Vista button -------------------------------------------------------------------------
class VistaButtonTest : public ScrollButtonTest {
 protected:
  TKsqVistaButton* MakeVista(uint8_t glyph, uint8_t variant) {
    auto* b = new TKsqVistaButton(form.get());
    b->SetParent(form.get());
    // At (0, 0) of the form, so pixels of the painted form are also the button's own coordinates.
    b->SetBounds(0, 0, 22, 23);
    b->SetGlyph(glyph);
    b->SetGlyphVariant(variant);
    return b;
  }
};

TEST_F(VistaButtonTest, IdleOnlyTheChevronsShowPixelExact) {
  MakeVista(2, 1);
  // The form is painted, not the button alone, so whatever the idle button leaves out shows
  // kBehind.
  auto bitmap = Painted(form.get());
  const Rgb black = RgbOf(TColor(0)), white = RgbOf(TColor(0xFFFFFF));
  // T = 6, right edge 22: black at x 16 and 12, white at 17 and 13.
  for (int x : {16, 12}) {
    for (int y : {11, 12, 13}) EXPECT_EQ(PixelOf(bitmap.get(), x, y), black) << x << "," << y;
    EXPECT_EQ(PixelOf(bitmap.get(), x + 1, 12), black);
  }
  // The white shape is the black one moved by (1, 1). Both would cover (17, 12), where black wins,
  // so white is checked only from y 13 down.
  for (int x : {17, 13}) {
    for (int y : {13, 14}) EXPECT_EQ(PixelOf(bitmap.get(), x, y), white) << x << "," << y;
    EXPECT_EQ(PixelOf(bitmap.get(), x + 1, 13), white);
  }
  EXPECT_EQ(PixelOf(bitmap.get(), 3, 3), RgbOf(kBehind)) << "no face while idle";
}

TEST_F(VistaButtonTest, DroppedDownItKeepsTheDownFaceAndTheCustomizeArrowHangsRight) {
  TKsqVistaButton* b = MakeVista(3, 0);
  b->SetDroppedDown(true);
  auto bitmap = Painted(form.get());
  EXPECT_NE(PixelOf(bitmap.get(), 3, 3), RgbOf(kBehind)) << "the down face";
  // The filled triangle (Rr - 10, B - 6), (Rr - 4, B - 6), (Rr - 7, B - 3), B = 19.
  EXPECT_EQ(PixelOf(bitmap.get(), 15, 14), RgbOf(TColor(0)));
  // The mouse leaving must not end the dropped-down state, which was set by SetDroppedDown and not
  // by the mouse.
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(b->DroppedDown());
}

}  // namespace
