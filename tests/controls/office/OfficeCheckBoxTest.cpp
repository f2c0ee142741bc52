// The office check box: its glyph on the themed route (against the theme's own drawing)
// and on the bitmap route, clicks, drags and keys as messages, what it invalidates, the
// disabled caption, anchors, and what it publishes.
#include <uxtheme.h>

#include "KsqOfficeCheckBox.h"
#include "KsqXPVS.h"
#include "OfficeTestSupport.h"
#include "Streaming.h"

namespace {

// Versions above 5 open the themed route, so 6 lets ThemedGlyph hold although Wine's own library
// reports 5.
int ComctlSix() { return 6; }
int NoVersionInformation() { return -1; }

// Fixture for boxes on the form that OfficeFormTest supplies. Mouse input goes straight to the
// control as messages, so no test here depends on where the real cursor is.
class OfficeCheckBoxTest : public OfficeFormTest {
 protected:
  void TearDown() override {
    // The version source outlives a test. Left in place, ComctlSix would make the next test see
    // version 6 where it expects Wine's 5.
    SetComctlVersionSource(nullptr);
    OfficeFormTest::TearDown();
  }
  // The expected rectangles below rest on this 120 x 20 size. A new box is no tab stop by default,
  // so the helper turns that on.
  TKsqOfficeCheckBox* AddBox(const std::string& caption = "Verify") {
    auto* box = Add<TKsqOfficeCheckBox>(10, 10, 120, 20, caption);
    box->SetTabStop(true);
    return box;
  }
  // Coordinates are relative to the control's own corner. MAKELPARAM keeps 16 bits of each, so a y
  // of -3 travels as 0xFFFD and has to be read back as signed.
  static void Press(TControl* c, int x, int y) { c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  static void Drag(TControl* c, int x, int y) { c->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
  static void Release(TControl* c, int x, int y) { c->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
};

// The bounding box of the colour's pixels within r.
TRect BoxIn(TBitmap* b, const TRect& r, TColor color) {
  // Returned unchanged when no pixel matches, so callers compare against NoPixels to ask whether
  // the colour occurs at all.
  TRect box = NoPixels;
  // System colours such as clWindowText are not RGB values themselves and would match no pixel
  // unless resolved first.
  const TColor rgb = TColor(ColorToRGB(color));
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (b->Canvas()->Pixel(x, y) == rgb) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        // Right and bottom are exclusive, as in any TRect: a single match at (5, 7) gives (5, 7,
        // 6, 8).
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// Compares pixel by pixel and stops at the first difference. Both bitmaps must cover r, whose
// right and bottom edges are left out.
bool SameRegion(TBitmap* a, TBitmap* b, const TRect& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a->Canvas()->Pixel(x, y) != b->Canvas()->Pixel(x, y)) return false;
  return true;
}

// One look of the box with the glyph expected on each route, so the themed and the bitmap test run
// through the same table.
struct GlyphCase {
  TCheckBoxState State;
  bool Enabled, Down, Hot;
  // Four numbers for each check state, in the order normal, hot, down, disabled: unchecked has 1
  // to 4, checked 5 to 8, grayed 9 to 12. Down wins over hot, and disabled wins over both, so
  // unchecked, disabled, down and hot together give 4.
  int ThemeState;
  // Here disabled plays no part: a disabled box that is down still expects KsqOFCUD. Grayed shares
  // the names of unchecked.
  const char* Bitmap;
};

// clang-format off
const GlyphCase kGlyphCases[] = {
  {cbUnchecked, true,  false, false, 1,  "KsqOFCU"},
  {cbUnchecked, true,  false, true,  2,  "KsqOFCUH"},
  {cbUnchecked, true,  true,  false, 3,  "KsqOFCUD"},
  {cbUnchecked, true,  true,  true,  3,  "KsqOFCUD"},
  {cbUnchecked, false, false, false, 4,  "KsqOFCU"},
  {cbUnchecked, false, true,  true,  4,  "KsqOFCUD"},
  {cbChecked,   true,  false, false, 5,  "KsqOFCC"},
  {cbChecked,   true,  false, true,  6,  "KsqOFCCH"},
  {cbChecked,   true,  true,  false, 7,  "KsqOFCCD"},
  {cbChecked,   false, false, true,  8,  "KsqOFCCH"},
  {cbGrayed,    true,  false, false, 9,  "KsqOFCU"},
  {cbGrayed,    true,  false, true,  10, "KsqOFCUH"},
  {cbGrayed,    true,  true,  false, 11, "KsqOFCUD"},
  {cbGrayed,    false, false, false, 12, "KsqOFCU"},
};
// clang-format on

void Configure(TKsqOfficeCheckBox* box, const GlyphCase& c) {
  // One box serves the whole table, so all four properties are set each time; otherwise a row
  // would inherit what the row before it left.
  box->SetState(c.State);
  box->SetEnabled(c.Enabled);
  box->SetDown(c.Down);
  // Hot is set through the mouse messages. It comes after SetEnabled, and the rows expect a
  // disabled box to take it too, as KsqOFCCH shows.
  box->Perform(c.Hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

TEST_F(OfficeCheckBoxTest, ThemedGlyphIsTheThemesCheckBoxInTheStateOfTheBox) {
  SetComctlVersionSource(ComctlSix);
  auto* box = AddBox();
  box->SetThemed(true);
  // Stops here if the bitmap route is in use, since comparing with the theme's drawing would then
  // mean nothing.
  ASSERT_TRUE(box->ThemedGlyph()) << "Wine's theme is expected to be active";
  auto open = ThemeApi<HTHEME(WINAPI*)(HWND, LPCWSTR)>(teOpenThemeData);
  auto draw = ThemeApi<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(teDrawThemeBackground);
  auto close = ThemeApi<HRESULT(WINAPI*)(HTHEME)>(teCloseThemeData);
  const TRect glyph(0, 4, 16, 20);
  std::unique_ptr<TBitmap> unchecked;
  for (const GlyphCase& c : kGlyphCases) {
    SCOPED_TRACE(testing::Message() << "theme state " << c.ThemeState);
    Configure(box, c);
    EXPECT_EQ(box->ThemeState(), c.ThemeState);
    auto painted = Painted(box);
    // The oracle: the theme's own drawing of the expected state on the same background.
    TBitmap expected;
    expected.SetPixelFormat(pf24bit);
    expected.SetSize(box->Width(), box->Height());
    expected.Canvas()->Brush()->SetColor(clWhite);
    expected.Canvas()->FillRect(TRect(0, 0, box->Width(), box->Height()));
    HTHEME theme = open(box->Handle(), L"button");
    ASSERT_NE(theme, nullptr);
    draw(theme, expected.Canvas()->Handle(), 3, c.ThemeState, &glyph, nullptr);
    close(theme);
    EXPECT_TRUE(SameRegion(painted.get(), &expected, glyph));
    if (c.ThemeState == 1) {
      // Kept for the comparison at state 5, so the row for state 1 must stay ahead of it in the
      // table; otherwise the pointer there would be null.
      unchecked = std::move(painted);
    } else if (c.ThemeState == 5) {
      // Guards the oracle itself: if the theme drew the same picture for both states, the
      // comparisons above would pass without proving that the state matters.
      EXPECT_FALSE(SameRegion(unchecked.get(), painted.get(), glyph));
    }
  }
  // Right-aligned, the box is 17 pixels in from the right edge.
  box->SetAlignment(taRightJustify);
  EXPECT_EQ(box->GlyphRect(16, 16), TRect(103, 4, 119, 20));
}

TEST_F(OfficeCheckBoxTest, WinesOwnCommonControlsTakeTheBitmapRoute) {
  // Holds while no version source is installed, so these two checks must come before
  // SetComctlVersionSource below.
  EXPECT_EQ(SystemComctlMajorVersion(), 5);  // Wine's comctl32 is 5.81
  // The major version sits above the low 16 bits and the minor within them: 5 * 65536 + 81 =
  // 327761.
  EXPECT_EQ(SystemComctlVersion(), 5 * 65536 + 81);
  auto* box = AddBox();
  box->SetThemed(true);
  EXPECT_FALSE(box->ThemedGlyph());
  // Without version information the value -1 counts as above 5.
  SetComctlVersionSource(NoVersionInformation);
  EXPECT_TRUE(box->ThemedGlyph());
  // The version alone is not enough: the source still reports -1 here, yet switching Themed off
  // brings the bitmap route back.
  box->SetThemed(false);
  EXPECT_FALSE(box->ThemedGlyph());
}

TEST_F(OfficeCheckBoxTest, BitmapGlyphsFollowStateHotAndDown) {
  auto* box = AddBox();
  const Rgb border{28, 81, 128};
  for (const GlyphCase& c : kGlyphCases) {
    SCOPED_TRACE(c.Bitmap);
    Configure(box, c);
    EXPECT_STREQ(box->GlyphBitmapName(), c.Bitmap);
    auto painted = Painted(box);
    // The 13 x 13 glyph at (0, 4): its corners show the parent, its frame is drawn.
    EXPECT_EQ(PixelOf(painted.get(), 0, 4), RgbOf(clWhite));
    // The frame starts one pixel in from the transparent corner on the top edge; the next check
    // takes the left edge halfway down.
    EXPECT_EQ(PixelOf(painted.get(), 1, 4), border);
    EXPECT_EQ(PixelOf(painted.get(), 0, 10), border);
    // This green occurs in the glyph exactly when the box is checked, so a grayed box must show no
    // check mark on this route.
    EXPECT_EQ(BoxIn(painted.get(), TRect(0, 0, 16, 20), TColor(0x21A121)) != NoPixels, c.State == cbChecked);
  }
  // Placed by ButtonVertAlign and Alignment.
  box->SetButtonVertAlign(tlCenter);
  // Seven of the 20 pixels are spare; they split into 4 above the glyph and 3 below.
  EXPECT_EQ(box->GlyphRect(13, 13), TRect(0, 4, 13, 17));
  box->SetButtonVertAlign(tlBottom);
  // At the bottom all the spare height goes above: 20 - 13 = 7.
  EXPECT_EQ(box->GlyphRect(13, 13), TRect(0, 7, 13, 20));
  box->SetAlignment(taRightJustify);
  // One pixel stays free at the right edge: 120 - 13 - 1 = 106.
  EXPECT_EQ(box->GlyphRect(13, 13), TRect(106, 7, 119, 20));
}

TEST_F(OfficeCheckBoxTest, AReleaseInsideAfterAPressOnItTogglesAndClicks) {
  auto* box = AddBox();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  // The first press focuses; the release toggles.
  Press(box, 5, 5);
  EXPECT_TRUE(box->Down());
  EXPECT_TRUE(box->Focused());
  Release(box, 5, 5);
  EXPECT_FALSE(box->Down());
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  // Dragged out, the box comes up; released outside, nothing happens.
  Press(box, 5, 5);
  // The press stays alive while the mouse is outside: the box only comes up, and the next drag,
  // back inside, puts it down again.
  Drag(box, 200, 5);
  EXPECT_FALSE(box->Down());
  // The last pixel of the box is (119, 19), so (120, 20) lies just past it and still has to count.
  Drag(box, 120, 20);  // the edges count as inside
  EXPECT_TRUE(box->Down());
  Drag(box, 5, -3);
  Release(box, 5, -3);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  // A release without a press on the box is no click.
  Release(box, 5, 5);
  EXPECT_EQ(clicks, 1);
  // Read-only: the click is raised, the state stays.
  box->SetReadOnly(true);
  // The counts run on through the test: the box is still checked from the first click, and this is
  // the second one raised.
  Press(box, 5, 5);
  Release(box, 5, 5);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 2);
}

TEST_F(OfficeCheckBoxTest, SpaceEnterAndTheAcceleratorWorkAsKeys) {
  auto* box = AddBox("&Verify");
  auto* next = AddBox("Program");
  // Moved down from the shared position, so that the two boxes do not overlap.
  next->SetTop(40);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetFocus();
  box->Perform(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(box->Down());
  // The key going up does the toggling and the click; the key going down only presses the box.
  box->Perform(WM_KEYUP, VK_SPACE, 0);
  EXPECT_FALSE(box->Down());
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  // The accelerator toggles, clicks and takes the focus.
  next->SetFocus();
  // The result 1 means the character was taken, 0 that it was not. A small v matches the capital
  // in the caption.
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'v', 0), 1);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  // Enter moves on like Tab when asked to.
  box->SetReturnIsTab(true);
  // The focus is on the first box after the accelerator, so Enter carries it to the next tab stop
  // without a click.
  PressKey(VK_RETURN);
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(clicks, 2);
}

TEST_F(OfficeCheckBoxTest, StateInvalidatesTheGlyphStripAndCheckedTheWholeBoxEvenDisabled) {
  auto* box = AddBox();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->Repaint();
  // Clears the pending update area, so that GetUpdateRect afterwards reports just what the next
  // call invalidates. The same is done before each measurement below.
  ValidateRect(box->Handle(), nullptr);
  box->SetState(cbGrayed);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(box->Handle(), &update, FALSE));
  // The strip is 20 pixels wide and as high as the box, wider than the glyph itself.
  EXPECT_EQ(TRect(update), TRect(0, 0, 20, 20));
  ValidateRect(box->Handle(), nullptr);
  box->SetAlignment(taRightJustify);
  ValidateRect(box->Handle(), nullptr);
  box->SetState(cbChecked);
  ASSERT_TRUE(GetUpdateRect(box->Handle(), &update, FALSE));
  // Right-aligned, the strip moves to the other side: 120 - 20 = 100.
  EXPECT_EQ(TRect(update), TRect(100, 0, 120, 20));
  // Checked repaints the whole box, also disabled, and never clicks.
  box->SetEnabled(false);
  ValidateRect(box->Handle(), nullptr);
  box->SetChecked(false);
  EXPECT_EQ(box->State(), cbUnchecked);
  ASSERT_TRUE(GetUpdateRect(box->Handle(), &update, FALSE));
  EXPECT_EQ(TRect(update), TRect(0, 0, 120, 20));
  EXPECT_EQ(clicks, 0);
}

// It shows its parent's background, which differs from place to place: every change of its
// bounds, a move alone too, leaves the whole box to be painted again.
TEST_F(OfficeCheckBoxTest, EveryChangeOfItsBoundsRepaintsTheWholeBox) {
  struct BoundsCase {
    const char* Name;
    // The first three cases keep the size of 120 x 20 and only move the box; the last two change
    // its size in place.
    int Left, Top, Width, Height;
  };
  // clang-format off
  const BoundsCase cases[] = {
    {"right",   70, 10, 120, 20},
    {"down",    10, 50, 120, 20},
    {"both",    40, 80, 120, 20},
    {"wider",   10, 10, 160, 20},
    {"taller",  10, 10, 120, 30},
  };
  // clang-format on
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* box = AddBox();
    box->Repaint();
    ValidateRect(box->Handle(), nullptr);
    box->SetBounds(c.Left, c.Top, c.Width, c.Height);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(box->Handle(), &update, FALSE));
    // The update area is in the box's own coordinates, so a move leaves the origin at 0, 0 and the
    // new size is what counts.
    EXPECT_EQ(TRect(update), TRect(0, 0, c.Width, c.Height));
    delete box;
  }
}

TEST_F(OfficeCheckBoxTest, ADisabledCaptionHasAWhiteCopyOnePixelDownAndRight) {
  // The box shows its parent's colour, and on a green form the white copy can be told from the
  // background.
  form->SetColor(TColor(0x00C000));
  auto* box = AddBox("<B>Verify</B>");
  auto enabled = Painted(box);
  // Starts at 16 to keep the glyph's pixels out of the search.
  const TRect caption(16, 0, 120, 20);
  EXPECT_NE(BoxIn(enabled.get(), caption, clWindowText), NoPixels);
  box->SetEnabled(false);
  auto disabled = Painted(box);
  const TRect grey = BoxIn(disabled.get(), caption, TColor(0x808080));
  const TRect white = BoxIn(disabled.get(), caption, clWhite);
  ASSERT_NE(grey, NoPixels);
  // The copy's right and bottom edges reach past the last grey pixel, so they stay visible
  // whichever copy is drawn on top. Its left and top edges could be covered and are not compared.
  EXPECT_EQ(white.right, grey.right + 1);
  EXPECT_EQ(white.bottom, grey.bottom + 1);
  EXPECT_EQ(BoxIn(disabled.get(), caption, clWindowText), NoPixels);
}

TEST_F(OfficeCheckBoxTest, AnchorsOpenThroughTheShellOrTheEventOnceFocused) {
  RecordingShell shell;
  SetKsqShell(&shell);
  // Declared after shell, so it runs first on leaving, also when an ASSERT returns early, and the
  // controls never keep a pointer to a destroyed shell.
  TScopeGuard restore([] { SetKsqShell(nullptr); });
  auto* box =
      Add<TKsqOfficeCheckBox>(10, 10, 300, 20, "<A href=\"http://example.org\">site</A> <A href=\"help\">help</A>");
  std::vector<std::string> clicked;
  box->OnAnchorClick = [&](TObject*, const std::string& a) { clicked.push_back(a); };
  // Walks along row 8 from the left and returns the first x over the anchor. A missing anchor
  // gives -1, which fails the ASSERT below.
  auto find = [&](const std::string& anchor) {
    for (int x = 0; x < box->Width(); ++x)
      if (box->AnchorAt(x, 8) == anchor) return x;
    return -1;
  };
  const int site = find("http://example.org"), help = find("help");
  ASSERT_GE(site, 17);
  ASSERT_GT(help, site);
  // Unfocused, the press only focuses (and the release toggles).
  Press(box, site, 8);
  Release(box, site, 8);
  EXPECT_TRUE(shell.Opened.empty());
  EXPECT_TRUE(box->Checked());
  Press(box, site, 8);
  Release(box, site, 8);
  Press(box, help, 8);
  Release(box, help, 8);
  // Each anchor arrives in one place: the web address goes to the shell and not to the event, the
  // plain name to the event and not to the shell.
  EXPECT_EQ(shell.Opened, std::vector<std::string>{"http://example.org"});
  EXPECT_EQ(clicked, std::vector<std::string>{"help"});
}

// The glyph goes right when the box is right-aligned or its window is laid out right to
// left; reading right to left, the caption ends against it. The state repaints the glyph's
// side, and anchors are found where the caption is drawn.
TEST_F(OfficeCheckBoxTest, GlyphAndCaptionTakeTheirSidesAndAnchorsFollowTheCaption) {
  struct Case {
    TLeftRight Alignment;
    TBiDiMode Mode;
    bool GlyphRight, CaptionRight;
  };
  const Case cases[] = {
      {taLeftJustify, bdLeftToRight, false, false},
      {taRightJustify, bdLeftToRight, true, false},
      {taLeftJustify, bdRightToLeft, true, true},
      {taRightJustify, bdRightToLeft, true, true},
  };
  auto* box = Add<TKsqOfficeCheckBox>(10, 10, 200, 20, "<A href=\"help\">help</A>");
  const TRect whole(0, 0, 200, 20);
  // TColor holds blue in the high byte and red in the low one, so 0x80511C is the red 28, green
  // 81, blue 128 of the frame checked above.
  const TColor glyphBorder = TColor(0x80511C);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alignment " << c.Alignment << ", reading order " << c.Mode);
    // The reading order is set on the form, and the box is expected to follow its parent.
    form->SetBiDiMode(c.Mode);
    box->SetAlignment(c.Alignment);
    auto painted = Painted(box);
    const TRect glyph = BoxIn(painted.get(), whole, glyphBorder);
    const TRect link = BoxIn(painted.get(), whole, clBlue);
    ASSERT_NE(glyph, NoPixels);
    ASSERT_NE(link, NoPixels);
    // The box is 200 wide, so 100 is its middle and tells the sides apart.
    EXPECT_EQ(glyph.left > 100, c.GlyphRight) << glyph.left;
    EXPECT_EQ(link.left > 100, c.CaptionRight) << link.left;
    EXPECT_TRUE(glyph.right <= link.left || link.right <= glyph.left) << "the caption overlaps the glyph";
    if (c.CaptionRight) {
      EXPECT_LT(glyph.left - link.right, 8);
    }
    const int middle = (link.top + link.bottom) / 2;
    EXPECT_EQ(box->AnchorAt((link.left + link.right) / 2, middle), "help");
    // The mirrored point must hold no anchor: a link centred at 30 is looked for at 170. This
    // catches a search that ignores the side the caption was drawn on.
    EXPECT_EQ(box->AnchorAt(200 - (link.left + link.right) / 2, middle), "");

    box->Repaint();
    ValidateRect(box->Handle(), nullptr);
    // The state carries over from the case before, so it is flipped rather than set to a fixed
    // value; each round then makes a real change.
    box->SetState(box->State() == cbChecked ? cbUnchecked : cbChecked);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(box->Handle(), &update, FALSE));
    // The 20-pixel strip starts at 200 - 20 = 180 when the glyph is on the right.
    EXPECT_EQ(update.left, c.GlyphRight ? 180 : 0);
  }
}

TEST_F(OfficeCheckBoxTest, PublishesItsDefaults) {
  TKsqOfficeCheckBox fresh(nullptr);
  EXPECT_EQ(fresh.Caption(), "TKsqOfficeCheckBox");
  EXPECT_EQ(fresh.Width(), 120);
  EXPECT_EQ(fresh.Height(), 20);
  EXPECT_EQ(fresh.Version(), "1.2.1.0");
  EXPECT_FALSE(fresh.TabStop());
  EXPECT_TRUE(fresh.ParentColor());
  EXPECT_EQ(fresh.URLColor(), clBlue);
  EXPECT_EQ(fresh.ShadowOffset(), 1);
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object Box: TKsqOfficeCheckBox
    Caption = 'Erase <B>first</B>'
    Checked = True
    Alignment = taRightJustify
    Version = '0.0.0.1'
  end
end
)",
                         "Dialog.dfm");
  auto* box = dynamic_cast<TKsqOfficeCheckBox*>(dialog.FindComponent("Box"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(box->Alignment(), taRightJustify);
  EXPECT_EQ(box->Version(), "1.2.1.0");
  const std::string text = WriteComponentToText(&dialog);
  EXPECT_NE(text.find("Checked = True"), std::string::npos) << text;
  // Themed was never changed on this box, and the written text must not mention it.
  EXPECT_EQ(text.find("Themed"), std::string::npos) << text;
}

}  // namespace
