// JPEG pictures: files made by Pillow decode within a tolerance; our own files round-trip.
#include <cmath>

#include "GraphicsJpeg.h"
#include "GraphicsTestSupport.h"

namespace {

std::unique_ptr<TJPEGImage> LoadedJpeg(const std::string& name) {
  auto jpeg = std::make_unique<TJPEGImage>();
  // The path is relative, so the tests have to run in the folder that holds pictures.
  jpeg->LoadFromFile("pictures/" + name);
  return jpeg;
}

TColor PixelOf(TJPEGImage* jpeg, int x, int y) { return jpeg->Bitmap()->Canvas()->Pixel(x, y); }

TEST(Jpeg, DecodesPillowFilesOfEveryKind) {
  // Red, lime, blue and white quarters of 32 x 24.
  const struct {
    const char* file;
    // JPEG is lossy, so exact colours cannot be asked for. The CMYK file gets three times the
    // slack, since its inks also have to be converted to red, green and blue.
    int tolerance;
  } files[] = {{"quadrants.jpg", 8}, {"progressive.jpg", 8}, {"cmyk.jpg", 24}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    auto jpeg = LoadedJpeg(f.file);
    // ASSERT ends the test on a wrong size, before pixels are read at places the picture may not
    // have.
    ASSERT_EQ(jpeg->Width(), 32);
    ASSERT_EQ(jpeg->Height(), 24);
    EXPECT_EQ(jpeg->Bitmap()->PixelFormat(), pf24bit);
    // The quarters meet at x = 16 and y = 12. Rows 4 and 19 lie outside the 8-pixel block of rows
    // 8 to 15, which holds two colours and blurs them.
    EXPECT_TRUE(ColorNear(PixelOf(jpeg.get(), 4, 4), clRed, f.tolerance));
    EXPECT_TRUE(ColorNear(PixelOf(jpeg.get(), 27, 4), clLime, f.tolerance));
    EXPECT_TRUE(ColorNear(PixelOf(jpeg.get(), 4, 19), clBlue, f.tolerance));
    EXPECT_TRUE(ColorNear(PixelOf(jpeg.get(), 27, 19), clWhite, f.tolerance));
  }
}

TEST(Jpeg, GradientStaysCloseToItsSource) {
  auto jpeg = LoadedJpeg("gradient.jpg");
  std::vector<uint8_t> source = FileBytes("pictures/gradient.rgb");  // red, green, blue rows
  ASSERT_EQ(jpeg->Width(), 64);
  ASSERT_EQ(jpeg->Height(), 48);
  // This guards the index below, whose largest value is (47 * 64 + 63) * 3 + 2 = 9215, the last of
  // 9216 bytes.
  ASSERT_EQ(source.size(), 64u * 48u * 3u);
  int worst = 0;
  double total = 0;
  for (int y = 0; y < 48; ++y) {
    auto* row = static_cast<const uint8_t*>(jpeg->Bitmap()->ScanLine(y));  // blue, green, red
    for (int x = 0; x < 64; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        // The two sides store the channels in opposite order: for ch = 0, red is at offset 2 in
        // the row and at offset 0 in the source.
        int d = std::abs(int(row[x * 3 + 2 - ch]) - int(source[(y * 64 + x) * 3 + ch]));
        worst = std::max(worst, d);
        total += d;
      }
  }
  EXPECT_LE(worst, 24);
  // The mean catches what the worst value lets through: a shift of 3 in every channel passes the
  // limit of 24 but not this one.
  EXPECT_LE(total / (64 * 48 * 3), 2.5);

  auto gray = LoadedJpeg("gray.jpg");
  TColor c = PixelOf(gray.get(), 32, 24);
  int v = c & 0xFF;
  EXPECT_EQ(v, (c >> 8) & 0xFF);  // grey stays grey
  // The weights turn a colour into its brightness: 38.272 + 70.44 + 14.592 = 123.304, so 123, and
  // 117 to 129 is accepted.
  int expected = int(std::lround(0.299 * 128 + 0.587 * 120 + 0.114 * 128));
  EXPECT_NEAR(v, expected, 6);
}

TEST(Jpeg, KeepsTheFileItWasGiven) {
  std::vector<uint8_t> file = FileBytes("pictures/quadrants.jpg");
  TJPEGImage jpeg;
  LoadBytes(&jpeg, file);
  // Compressing the decoded picture again would change the bytes, so an unchanged picture has to
  // give back the file itself.
  EXPECT_EQ(StreamBytes(&jpeg), file);
  TMemoryStream stored;
  jpeg.WriteData(&stored);
  // The stored form is four bytes longer than the file, and ReadData has to take them off again
  // for Data to match.
  EXPECT_EQ(stored.Size(), int64_t(file.size() + 4));
  stored.SetPosition(0);
  TJPEGImage read;
  read.ReadData(&stored);
  EXPECT_EQ(read.Width(), 32);
  EXPECT_EQ(read.Data(), file);
}

TEST(Jpeg, CompressesBitmapsAtTheChosenQuality) {
  auto source = WhiteBitmap(40, 30, pfDevice);
  source->Canvas()->Brush()->SetColor(clRed);
  source->Canvas()->FillRect(Rect(0, 0, 20, 30));
  // Each column of the white half gets one blue dot, such as row 20 in column 20 and row 27 in
  // column 21. Such fine detail makes the two qualities differ in size.
  for (int x = 20; x < 40; ++x) source->Canvas()->SetPixel(x, (x * 7) % 30, clBlue);

  TJPEGImage fine, coarse;
  fine.Assign(source.get());
  fine.SetCompressionQuality(95);
  coarse.Assign(source.get());
  coarse.SetCompressionQuality(10);
  std::vector<uint8_t> fineBytes = StreamBytes(&fine), coarseBytes = StreamBytes(&coarse);
  EXPECT_LT(coarseBytes.size(), fineBytes.size());
  ASSERT_GE(fineBytes.size(), 4u);
  EXPECT_EQ(fineBytes[0], 0xFF);
  EXPECT_EQ(fineBytes[1], 0xD8);

  TJPEGImage reloaded;
  LoadBytes(&reloaded, fineBytes);
  EXPECT_EQ(reloaded.Width(), 40);
  EXPECT_TRUE(ColorNear(PixelOf(&reloaded, 5, 5), clRed, 8));
  // The dot of column 30 is at row 0, right above this pixel, and bleeds into it, hence the wider
  // tolerance.
  EXPECT_TRUE(ColorNear(PixelOf(&reloaded, 30, 1), clWhite, 16));

  // The decoded picture goes to a bitmap by assignment.
  TBitmap bitmap;
  bitmap.Assign(&reloaded);
  EXPECT_EQ(bitmap.Width(), 40);
  EXPECT_TRUE(ColorNear(bitmap.Canvas()->Pixel(5, 5), clRed, 8));
}

TEST(Jpeg, RefusesWhatIsNotAJpegFile) {
  std::vector<uint8_t> file = FileBytes("pictures/quadrants.jpg");
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}},
      {"a bitmap", FileBytes("pictures/rgb24.bmp")},
      {"the start of the header only", std::vector<uint8_t>(file.begin(), file.begin() + 20)},
  };
  TJPEGImage jpeg;
  // One picture serves all the cases, so each refused load starts with a good picture that it
  // could spoil.
  LoadBytes(&jpeg, file);
  for (const auto& c : cases) {
    try {
      LoadBytes(&jpeg, c.bytes);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const EJPEG& e) {
      // With a start of 0, rfind can only match at the beginning, so this asks for a prefix.
      EXPECT_EQ(e.Message.rfind("JPEG error #", 0), 0u) << c.what;
    }
    EXPECT_EQ(jpeg.Width(), 32) << c.what;  // the picture it had stays
  }
}

TEST(Jpeg, DrawsThroughTheCanvas) {
  TPicture picture;
  picture.LoadFromFile("pictures/quadrants.jpg");
  ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
  auto target = WhiteBitmap(64, 48);
  target->Canvas()->StretchDraw(Rect(0, 0, 64, 48), picture.Graphic());
  // The picture is drawn at twice its size: (8, 8) shows its pixel (4, 4) and (56, 40) its pixel
  // (28, 20).
  EXPECT_TRUE(ColorNear(target->Canvas()->Pixel(8, 8), clRed, 8));
  EXPECT_TRUE(ColorNear(target->Canvas()->Pixel(56, 40), clWhite, 8));
}

}  // namespace

namespace {

// Writes a JPEG file of our own encoder for Pillow to read (check_jpeg_export.py), with
// the raw pixels it was made from.
TEST(JpegExport, WritesAFileForAnIndependentDecoder) {
  auto source = WhiteBitmap(48, 32, pf24bit);
  // The largest values are 47 * 5 = 235 and 31 * 7 = 217, so neither ramp wraps around in its
  // byte.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) source->Canvas()->SetPixel(x, y, RGBColor(uint8_t(x * 5), uint8_t(y * 7), 200));
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(92);
  jpeg.Assign(source.get());
  jpeg.SaveToFile("exported.jpg");
  std::ofstream raw("exported.rgb", std::ios::binary);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) {
      // The pixel is read back from the bitmap, so the raw file holds what the encoder was given.
      // Red is the low byte: pixel (2, 3) is written as 10, 21, 200.
      int32_t c = ColorToRGB(source->Canvas()->Pixel(x, y));
      const char rgb[3] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF)};
      raw.write(rgb, 3);
    }
  EXPECT_TRUE(raw.good());
}

}  // namespace
