// The bitmap utilities under Wine: transparent stretched drawing, bitmaps turned into
// bitmap files of each depth (written for Pillow to read too), icons at their real size.
#include <cstring>

#include "Forms.h"
#include "ZqZQXKUtils.h"
#include "picture_test_support.h"

namespace {

// A red square with a magenta frame: the bottom-left pixel is magenta.
std::unique_ptr<TBitmap> Framed() {
  // The third argument is the ground colour. Rect leaves out its right and bottom edges, so red
  // covers x 2 to 7 and y 2 to 5, with two pixels of magenta on every side.
  auto bitmap = WhiteCanvas(10, 8, clFuchsia);
  bitmap->Canvas()->Brush()->SetColor(clRed);
  bitmap->Canvas()->FillRect(Rect(2, 2, 8, 6));
  return bitmap;
}

TEST(BitmapUtils, TransparentDrawingLeavesOutTheTransparentColour) {
  auto source = Framed();
  struct Case {
    TColor Transparent;
    uint32_t Corner;  // what (0, 0) of the drawing shows
  } cases[] = {{clNone, 0xFF00FF}, {clDefault, 0xFFFFFF}, {clFuchsia, 0xFFFFFF}, {clRed, 0xFF00FF}};
  for (const Case& c : cases) {
    auto target = WhiteCanvas(40, 40);
    // Stretched twice its size at (5, 5).
    DrawBitmapTransparent(target->Canvas(), 5, 5, 20, 16, 0, 0, 0, 0, source.get(), c.Transparent);
    EXPECT_EQ(RgbValue(target->Canvas()->Pixel(5, 5)), c.Corner) << ColorToString(c.Transparent);
    const uint32_t middle = c.Transparent == clRed ? 0xFFFFFF : 0x0000FF;
    // Target (15, 13) is source (5, 4) at twice the size, well inside the red. The drawing ends
    // before (25, 21), so (30, 30) must keep the ground.
    EXPECT_EQ(RgbValue(target->Canvas()->Pixel(5 + 10, 5 + 8)), middle);
    EXPECT_EQ(RgbValue(target->Canvas()->Pixel(30, 30)), 0xFFFFFFu) << "nothing outside";
  }
  auto target = WhiteCanvas(40, 40, clBlue);
  // The source rectangle is wholly red. It is still drawn with clDefault, so the transparent
  // colour comes from the corner of the whole bitmap, not of the rectangle; otherwise (1, 1) would
  // stay blue.
  DrawBitmapRectTransparent(target->Canvas(), 0, 0, 4, 4, Rect(2, 2, 4, 4), source.get(), clDefault);
  EXPECT_EQ(RgbValue(target->Canvas()->Pixel(1, 1)), 0x0000FFu) << "only the source rectangle, stretched";
  EXPECT_EQ(RgbValue(target->Canvas()->Pixel(5, 5)), 0xFF0000u);
}

TEST(BitmapUtils, AMonochromeBitmapIsTransparentWhereWhite) {
  auto mono = WhiteCanvas(8, 8);
  mono->Canvas()->Brush()->SetColor(clBlack);
  mono->Canvas()->FillRect(Rect(0, 0, 4, 8));
  mono->SetMonochrome(true);
  auto target = WhiteCanvas(8, 8, clLime);
  // Black is passed as the transparent colour and yet is drawn: for a monochrome bitmap the
  // argument does not count, and the white half lets the lime through.
  DrawBitmapTransparent(target->Canvas(), 0, 0, 0, 0, 0, 0, 0, 0, mono.get(), clBlack);
  EXPECT_EQ(RgbValue(target->Canvas()->Pixel(1, 1)), 0u);
  EXPECT_EQ(RgbValue(target->Canvas()->Pixel(6, 1)), 0x00FF00u);
}

struct TFileHeaders {
  BITMAPFILEHEADER File;
  BITMAPINFOHEADER Info;
};
// Copies instead of casting, because the info header starts at byte 14, which is not aligned for
// its 32-bit fields. The stream must hold at least the 54 bytes of both headers.
TFileHeaders HeadersOf(TMemoryStream& stream) {
  TFileHeaders h;
  std::memcpy(&h.File, stream.Bytes().data(), sizeof h.File);
  std::memcpy(&h.Info, stream.Bytes().data() + sizeof h.File, sizeof h.Info);
  return h;
}

// 240 colours: under 256, so popularity keeps them all (check_written_pictures.py knows it).
std::unique_ptr<TBitmap> Gradient() {
  // 16 x 15 pixels, each of its own colour: red goes up by 16 with x to 240, green by 17 with y to
  // 238, blue stays 77.
  auto bitmap = WhiteCanvas(16, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x) bitmap->Canvas()->SetPixel(x, y, RGBColor(uint8_t(x * 16), uint8_t(y * 17), 77));
  return bitmap;
}

TEST(BitmapUtils, BitmapsBecomeFilesOfEachDepth) {
  auto gradient = Gradient();
  struct Case {
    TPixelFormat Format;
    zqcolor::TReduction Method;
    const char* File;
    int Bits;
  } cases[] = {{pf24bit, zqcolor::rmPopularity, "bts_24.bmp", 24},  {pf8bit, zqcolor::rmPopularity, "bts_pop.bmp", 8},
               {pf8bit, zqcolor::rmMedianCut, "bts_median.bmp", 8}, {pf8bit, zqcolor::rmFixed216, "bts_216.bmp", 8},
               {pf4bit, zqcolor::rmPopularity, "bts_4.bmp", 4},     {pf1bit, zqcolor::rmPopularity, "bts_1.bmp", 1}};
  for (const Case& c : cases) {
    std::unique_ptr<TMemoryStream> stream = BitmapToStream(gradient.get(), c.Format, c.Method);
    // The stream comes back rewound, ready for a caller to read from its start.
    EXPECT_EQ(stream->Position(), 0);
    EXPECT_EQ(HeadersOf(*stream).Info.biBitCount, c.Bits) << c.File;
    stream->SaveToFile(WrittenPath(c.File));
  }
  auto red = WhiteCanvas(4, 4, clRed);
  std::unique_ptr<TMemoryStream> grey = BitmapToStream(red.get(), pf8bit, zqcolor::rmGrayscale);
  grey->SaveToFile(WrittenPath("bts_grey.bmp"));
  const uint8_t* bytes = grey->Bytes().data();
  // The first pixel's byte, found through bfOffBits, is its grey level: pure red weighs 0.299, and
  // 0.299 * 255 = 76.2, cut to 76.
  EXPECT_EQ(bytes[HeadersOf(*grey).File.bfOffBits], 76);

  auto one = WhiteCanvas(6, 6, RGBColor(0x33, 0x66, 0x99));
  std::unique_ptr<TMemoryStream> median = BitmapToStream(one.get(), pf8bit, zqcolor::rmMedianCut);
  // Median cut cannot split a single colour, so the table holds one entry and not 256.
  EXPECT_EQ(HeadersOf(*median).Info.biClrUsed, 1u);
  median->SaveToFile(WrittenPath("bts_one.bmp"));

  std::unique_ptr<TMemoryStream> same = BitmapToStream(red.get(), pf24bit, zqcolor::rmPopularity);
  EXPECT_EQ(same->Bytes(), red->SaveToBytes()) << "a bitmap of the format asked for saves itself";
  EXPECT_THROW(BitmapToStream(red.get(), pf16bit, zqcolor::rmPopularity), Exception);
  TBitmap empty;
  EXPECT_THROW(BitmapToStream(&empty, pf8bit, zqcolor::rmPopularity), EInvalidGraphic);
  EXPECT_EQ(HeadersOf(*BitmapToStreamForColors(gradient.get(), 16)).Info.biBitCount, 4);
}

TEST(BitmapUtils, DibSizesCountTheColourTable) {
  auto gradient = Gradient();
  uint32_t info = 0, image = 0;
  DibSizes(gradient->Handle(), pf8bit, info, image);
  // The info size is the 40-byte header plus 256 colours of 4 bytes. Rows are padded to 4 bytes,
  // but 16 and 48 bytes need no padding, so the image is simply row times height: 240 here, 720 at
  // 24 bits, where there is no colour table.
  EXPECT_EQ(info, 40u + 1024);
  EXPECT_EQ(image, 16u * 15);
  DibSizes(gradient->Handle(), pf24bit, info, image);
  EXPECT_EQ(info, 40u);
  EXPECT_EQ(image, 48u * 15);
  EXPECT_EQ(ColorsOfPixelFormat(pf4bit), 16);
  EXPECT_EQ(ColorsOfPixelFormat(pf24bit), 0);
  EXPECT_EQ(uint32_t(PaletteRelative(clRed)), 0x020000FFu);
}

TEST(BitmapUtils, IconsAreDrawnAtTheSizeOfTheImageChosenForTheScreen) {
  const std::vector<uint8_t> file = picture_fixtures::Bytes("several.ico");
  TIcon icon;
  icon.LoadFromBytes(file.data(), file.size());
  // The screen counts 32 bits as one colour: the first image of 0 colours is chosen, and no
  // later one counts more colours.
  const int size = file[6] ? file[6] : 256;
  auto target = WhiteCanvas(100, 100);
  DrawIconRealSize(target->Canvas(), &icon, 10, 20);
  EXPECT_EQ(BoxOf(target.get(), RGBColor(0x20, 0x40, 0xC0)), Bounds(10, 20, size, size));

  // The screen counts 32 bits as one colour: a later image of 16 colours replaces the first
  // candidate of none.
  const std::vector<uint8_t> mixedFile = picture_fixtures::Bytes("mixed.ico");
  TIcon mixed;
  mixed.LoadFromBytes(mixedFile.data(), mixedFile.size());
  auto mixedTarget = WhiteCanvas(100, 100);
  DrawIconRealSize(mixedTarget->Canvas(), &mixed, 0, 0);
  EXPECT_EQ(BoundingBox(mixedTarget.get(), [](TColor c) { return c != clWhite; }), Bounds(0, 0, 24, 24))
      << "the 24 x 24 image";

  // An image whose offset lies outside the icon's bytes is not read: the icon's own handle
  // is drawn instead.
  struct TBrokenIcon : TIcon {
    std::vector<uint8_t> Saved;
    // Gives out the altered bytes in place of those loaded, so the drawing meets a bad directory
    // while the icon's handle, made from the good file, still works.
    void SaveToStream(TStream* s) override { s->WriteBuffer(Saved.data(), int32_t(Saved.size())); }
  } broken;
  broken.LoadFromBytes(file.data(), file.size());
  broken.Saved = file;
  // An entry is 16 bytes and its last four are the offset, lowest byte first, so byte 15 is the
  // highest: 0x7F there makes at least 0x7F000000.
  broken.Saved[6 + 15] = 0x7F;  // the first entry's offset near 2 GiB
  auto other = WhiteCanvas(100, 100);
  DrawIconRealSize(other->Canvas(), &broken, 0, 0);
  EXPECT_EQ(BoxOf(other.get(), RGBColor(0x20, 0x40, 0xC0)), Bounds(0, 0, broken.Width(), broken.Height()));
}

TEST(BitmapUtils, TheDragCursorsAreRegisteredAtStartUp) {
  InitApplication();
  RegisterDragCursors();
  struct Row {
    TCursor Number, System;
  } rows[] = {{100, crMultiDrag}, {101, crDrag}, {102, crMultiDrag}, {103, crMultiDrag}};
  // Handles are compared, not shapes: 100, 102 and 103 must all be the very cursor that
  // crMultiDrag gives.
  for (const Row& r : rows) EXPECT_EQ(Screen->Cursors(r.Number), Screen->Cursors(r.System)) << r.Number;
}

}  // namespace
