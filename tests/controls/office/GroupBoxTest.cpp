// The group box: its border in three styles with the break behind the caption at each of
// the six places, the area left to its children, and what it publishes.
#include "ImgList.h"
#include "KsqGroupBox.h"
#include "OfficeTestSupport.h"
#include "Streaming.h"

namespace {

namespace gb = ksq_groupbox;

using GroupBoxTest = OfficeFormTest;

constexpr TColor kBorder = clRed;
constexpr int kW = 200, kH = 80;

// Relies on the order of the enum: the three top places come first and cpTopCenter is the last of
// them.
bool AtTop(TCaptionPosition p) { return p <= cpTopCenter; }

// The caption's rectangle worked out apart from the box: text measured on another canvas.
TRect ExpectedCaption(TKsqGroupBox* box, TCaptionPosition pos) {
  // A separate bitmap canvas with the box's font keeps the expected value independent of the box's
  // own measuring. For a text 30 wide, left is 8 at the left places, 200 - 8 - 30 = 162 at the
  // right ones and (200 - 30) / 2 = 85 in the centre.
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(box->Font());
  const TSize text = scratch.Canvas()->TextExtent(box->Caption());
  const int w = text.cx, h = text.cy + 2;
  const int left = pos == cpTopLeft || pos == cpBottomLeft     ? 8
                   : pos == cpTopRight || pos == cpBottomRight ? kW - 8 - w
                                                               : (kW - w) / 2;
  const int top = AtTop(pos) ? 0 : kH - h;
  return TRect(left, top, left + w, top + h);
}

TEST_F(GroupBoxTest, BordersBreakBehindTheCaptionAtEveryPlaceInEveryStyle) {
  const TKsqGroupBorderStyle styles[] = {gb::bsNone, gb::bsSingle, gb::bsDouble};
  for (TKsqGroupBorderStyle style : styles)
    for (int p = cpTopLeft; p <= cpBottomCenter; ++p) {
      // The loop counts through the enum, so the six places must have consecutive values.
      const auto pos = TCaptionPosition(p);
      SCOPED_TRACE(testing::Message() << "style " << style << ", position " << p);
      auto* box = Add<TKsqGroupBox>(10, 10, kW, kH, "Fuses");
      box->SetBorderColor(kBorder);
      box->SetBorderStyle(style);
      box->SetCaptionPosition(pos);
      auto* child = new TPanel(form.get());
      child->SetParent(box);
      child->SetAlign(alClient);

      const TRect c = ExpectedCaption(box, pos);
      EXPECT_EQ(box->CaptionRect(), c);
      // The width counts as 1 even for bsNone, so a box without border insets its children like
      // one with a single line. With a caption 15 high and a single border, the child gets (2, 16,
      // 198, 78) under a top caption and (2, 2, 198, 64) over a bottom one.
      const int bw = style == gb::bsDouble ? 2 : 1, ch = c.bottom - c.top;
      // The children get the inside of the border, less the caption's band.
      const TRect want = AtTop(pos) ? TRect(bw + 1, ch + 1, kW - bw - 1, kH - bw - 1)
                                    : TRect(bw + 1, bw + 1, kW - bw - 1, kH - ch - 1);
      EXPECT_EQ(TRect(child->BoundsRect()), want);

      // The aligned child fills the inside and would hide border pixels, so it is taken away
      // before painting.
      child->SetVisible(false);
      auto bitmap = Painted(box);
      // The border line runs through the middle of the caption. For a height of 15 that is row 7
      // at the top and 80 - 7 - 1 = 72 at the bottom, or 73 for the outer line of a double border.
      const int edge = AtTop(pos) ? ch / 2 : kH - ch / 2 - 1 + (style == gb::bsDouble ? 1 : 0);
      const int opposite = AtTop(pos) ? kH - 1 : 0;
      if (style == gb::bsNone) {
        EXPECT_EQ(BoxOf(bitmap.get(), kBorder), NoPixels);
      } else {
        EXPECT_EQ(PixelOf(bitmap.get(), 0, kH / 2), RgbOf(kBorder));
        EXPECT_EQ(PixelOf(bitmap.get(), kW - 1, kH / 2), RgbOf(kBorder));
        EXPECT_EQ(PixelOf(bitmap.get(), kW / 2, opposite), RgbOf(kBorder));
        // The caption's edge: border beside the caption, none behind it.
        const int beside = c.left > 20 ? c.left - 4 : c.right + 4;
        // The sample lies 4 pixels from the caption, on its left when there is room, otherwise on
        // its right: a caption at the left starts at 8, too close to the corner.
        EXPECT_EQ(PixelOf(bitmap.get(), beside, edge), RgbOf(kBorder));
        // The strip reaches one pixel past the caption on both sides, so the break has to be
        // slightly wider than the text.
        EXPECT_EQ(CountPixels(bitmap.get(), TRect(c.left - 1, edge, c.right + 1, edge + 1), kBorder), 0);
      }
      if (style == gb::bsDouble) {
        EXPECT_EQ(PixelOf(bitmap.get(), 2, kH / 2), RgbOf(kBorder));
      }
      // Destroying the box also frees the child panel parented to it, so each round starts with an
      // empty form.
      delete box;
    }
}

TEST_F(GroupBoxTest, RoundEdgesAndEtchedDoubleFrames) {
  auto* box = Add<TKsqGroupBox>(10, 10, kW, kH);
  box->SetBorderColor(kBorder);
  // Round corners leave the corner pixel to the parent.
  box->SetRoundEdges(true);
  auto bitmap = Painted(box);
  // The top is asked from the box, as the border may start below row 0 because of the caption's
  // band.
  const int top = box->BorderRect().top;
  EXPECT_EQ(PixelOf(bitmap.get(), 0, top), RgbOf(clWhite));
  EXPECT_EQ(PixelOf(bitmap.get(), 0, kH / 2), RgbOf(kBorder));
  // Double with Ctl3D: width 4 and two etched frames 2 pixels apart, grey outside white.
  box->SetRoundEdges(false);
  box->SetBorderStyle(gb::bsDouble);
  box->SetCtl3D(true);
  EXPECT_EQ(box->BorderWidthOf(), 4);
  // On a black form the white lines of the etched frames cannot be the parent's background showing
  // through.
  form->SetColor(clBlack);
  bitmap = Painted(box);
  const Rgb grey{0x80, 0x80, 0x80}, white{0xFF, 0xFF, 0xFF};
  EXPECT_EQ(PixelOf(bitmap.get(), 0, kH / 2), grey);
  EXPECT_EQ(PixelOf(bitmap.get(), 1, kH / 2), white);
  EXPECT_EQ(PixelOf(bitmap.get(), 2, kH / 2), grey);
  EXPECT_EQ(PixelOf(bitmap.get(), 3, kH / 2), white);
  // The etched look uses its own two colours, so BorderColor must not appear at all.
  EXPECT_EQ(BoxOf(bitmap.get(), kBorder), NoPixels);
}

TEST_F(GroupBoxTest, ACaptionlessBottomBoxKeepsItsBorderAtTheEdge) {
  auto* box = Add<TKsqGroupBox>(10, 10, kW, kH);
  box->SetBorderColor(kBorder);
  box->SetCaptionPosition(cpBottomLeft);
  auto* child = new TPanel(form.get());
  child->SetParent(box);
  child->SetAlign(alClient);
  // Without a caption the line is not moved up to the middle of the band; it stays on the last
  // row.
  EXPECT_EQ(box->BorderRect().bottom, kH);
  // The caption band (2 pixels: an empty caption's height) still goes from the client area.
  EXPECT_EQ(TRect(child->BoundsRect()), TRect(2, 2, kW - 2, kH - 3));
  child->SetVisible(false);
  auto bitmap = Painted(box);
  EXPECT_EQ(PixelOf(bitmap.get(), kW / 2, kH - 1), RgbOf(kBorder));
}

TEST_F(GroupBoxTest, ImagesTakePartInTheCaptionAndAreForgottenWhenGone) {
  auto* images = new TImageList(form.get());
  images->SetWidth(60);
  images->SetHeight(16);
  auto* box = Add<TKsqGroupBox>(10, 10, kW, kH);
  box->SetImages(images);
  box->SetImageIndex(0);
  box->SetCaptionPosition(cpTopCenter);
  // The list holds no image, but its width and height are still reserved for index 0: (200 - 60) /
  // 2 = 70 for the left edge and 16 + 2 = 18 for the height.
  EXPECT_EQ(box->CaptionRect(), TRect(70, 0, 130, 18));
  box->SetImages(nullptr);
  EXPECT_EQ(box->ImageIndex(), -1);
  box->SetImages(images);
  // Taking the list away reset the index to -1, so it is set again before the deletion is tested.
  box->SetImageIndex(0);
  // The box must drop its pointer when the list is destroyed, or the next paint would use freed
  // memory.
  delete images;
  EXPECT_EQ(box->Images(), nullptr);
  EXPECT_EQ(box->ImageIndex(), -1);
}

TEST_F(GroupBoxTest, PublishesItsDefaultsAndIgnoresAStoredVersion) {
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object Box: TKsqGroupBox
    Caption = 'Lock bits'
    BorderStyle = bsDouble
    CaptionPosition = cpBottomRight
    RoundEdges = True
    Version = '9.9.9.9'
  end
end
)",
                         "Dialog.dfm");
  auto* box = dynamic_cast<TKsqGroupBox*>(dialog.FindComponent("Box"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->BorderStyle(), gb::bsDouble);
  EXPECT_EQ(box->CaptionPosition(), cpBottomRight);
  EXPECT_TRUE(box->RoundEdges());
  // The text above stores another version, so this value shows that reading did not take it over.
  EXPECT_EQ(box->Version(), "1.0.0.2");
  EXPECT_TRUE(box->Transparent());
  EXPECT_FALSE(box->Ctl3D());
  EXPECT_EQ(box->BorderColor(), TColor(0xC0C0C0));
  EXPECT_EQ(box->ImageIndex(), -1);
  const std::string text = WriteComponentToText(&dialog);
  EXPECT_NE(text.find("BorderStyle = bsDouble"), std::string::npos) << text;
  EXPECT_EQ(text.find("Version"), std::string::npos) << text;
  // BorderColor still has its default, so it is left out of the text, whereas the changed
  // BorderStyle is written.
  EXPECT_EQ(text.find("BorderColor"), std::string::npos) << text;
}

}  // namespace
