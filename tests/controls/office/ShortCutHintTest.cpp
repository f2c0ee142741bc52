// Key tips: placed round a control at a known screen point, sized to their text with a
// least size, painted as a gradient with a frame and no shadow.
#include "KsqOfficeLooks.h"
#include "KsqShortCutHint.h"
#include "OfficeTestSupport.h"

namespace {

using ShortCutHintTest = OfficeFormTest;

TEST_F(ShortCutHintTest, TipsGoRoundTheControlByTheTable) {
  auto* button = Add<TPanel>(40, 30, 100, 40);
  TShortCutHintWindow tip(nullptr);
  const POINT origin = button->ClientToScreen({0, 0});
  for (int p = shpLeft; p <= shpBelowBottomCenter; ++p) {
    const auto pos = TShortCutHintPos(p);
    ShowShortCutHintAt(&tip, button, "R", pos);
    RECT r;
    GetWindowRect(tip.Handle(), &r);
    const TTipPoint want = ShortCutHintPlace(pos, {origin.x, origin.y}, 100, 40, tip.Width(), tip.Height());
    EXPECT_EQ(r.left, want.X) << "position " << p;
    EXPECT_EQ(r.top, want.Y) << "position " << p;
    EXPECT_TRUE(IsWindowVisible(tip.Handle()));
  }
  // A known point: the top tip is centred over the control, half above it.
  ShowShortCutHintAt(&tip, button, "R", shpAuto);
  EXPECT_EQ(tip.Left(), origin.x + (100 - tip.Width()) / 2);
  EXPECT_EQ(tip.Top(), origin.y - tip.Height() / 2);
  // The hook has the last word.
  ShowShortCutHintAt(&tip, button, "R", shpTop, [](TShortCutHintPos& p) { p = shpBelowBottom; });
  EXPECT_EQ(tip.Top(), origin.y + 40);
  HideShortCutHintWindow(&tip);
  EXPECT_FALSE(IsWindowVisible(tip.Handle()));
  HideShortCutHintWindow(nullptr);  // a button that never showed a tip
}

TEST_F(ShortCutHintTest, SizedToTheTextButNeverSmallerThanAnOWithMargins) {
  TShortCutHintWindow tip(nullptr);
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(tip.Font());
  tip.SetTipText("FX");
  EXPECT_EQ(tip.Width(), scratch.Canvas()->TextWidth("FX") + 6);
  EXPECT_EQ(tip.Height(), scratch.Canvas()->TextHeight("FX") + 4);
  tip.SetTipText("i");
  EXPECT_EQ(tip.Width(), scratch.Canvas()->TextWidth("O") + 8);
  tip.SetTipText("");
  EXPECT_EQ(tip.Width(), scratch.Canvas()->TextWidth("O") + 8);
  EXPECT_EQ(tip.Height(), scratch.Canvas()->TextHeight("FX") + 4) << "a line high without a letter";
  tip.SetWidth(3);
  EXPECT_EQ(tip.Width(), scratch.Canvas()->TextWidth("O") + 8);
}

TEST_F(ShortCutHintTest, PaintsAGradientFromWhiteAFrameAndNoShadow) {
  TShortCutHintWindow tip(nullptr);
  tip.SetColorTo(TColor(0x0000C0));
  tip.SetTipText("W");
  tip.SetBounds(0, 0, 30, 32);
  auto bitmap = Painted(&tip);
  // 16 bands: the top band white, the last one step short of the bottom colour.
  EXPECT_EQ(PixelOf(bitmap.get(), 10, 1), RgbOf(clWhite));
  EXPECT_EQ(PixelOf(bitmap.get(), 10, 30), (Rgb{196, 16, 16}));
  EXPECT_EQ(PixelOf(bitmap.get(), 0, 16), RgbOf(kKeyTipFrameColor));
  EXPECT_EQ(PixelOf(bitmap.get(), 29, 16), RgbOf(kKeyTipFrameColor));
  // The letter in the middle, on one line.
  const TRect letter = BoxOf(bitmap.get(), clBlack);
  EXPECT_GE(letter.left, 8);
  EXPECT_LE(letter.right, 22);
  EXPECT_EQ(GetClassLongA(tip.Handle(), GCL_STYLE) & 0x20000, 0u);
  EXPECT_EQ(GetWindowLongA(tip.Handle(), GWL_STYLE) & WS_BORDER, 0);
}

}  // namespace
