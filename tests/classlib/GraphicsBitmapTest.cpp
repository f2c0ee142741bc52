// Bitmaps: pixel formats, stream round trips, files of other encoders, broken files,
// resources, transparency.
#include <cstring>

#include "GraphicsTestSupport.h"

namespace {

const char* kPictures = "pictures/";

// The path is relative, so the pictures folder must lie in the directory the tests run from. The
// caller owns the returned bitmap.
std::unique_ptr<TBitmap> LoadedBitmap(const std::string& name) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromFile(kPictures + name);
  return bitmap;
}

// Paints black, white and red quarters-ish so every format has something to keep.
void PaintSample(TBitmap* bitmap) {
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetColor(clBlack);
  c->FillRect(Rect(0, 0, 5, 4));
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(5, 0, 10, 4));
  // The last pixel of the last row is easily lost: in a 1-bit row it lies in the second byte, and
  // a bottom-up file stores its row first.
  c->SetPixel(9, 7, clBlue);
}

// Pixels are compared with the source bitmap and not with colour constants, because a 1-bit bitmap
// cannot hold the red and blue that PaintSample asks for. The bit count alone does not identify
// the format: pf15bit and pf16bit both write 16 and must still come back as themselves. pfDevice
// is written with 24 bits and so returns as pf24bit.
TEST(Bitmap, EveryPixelFormatSurvivesAStreamRoundTrip) {
  const struct {
    TPixelFormat format;
    int bitCount;
    TPixelFormat loaded;
  } cases[] = {{pf1bit, 1, pf1bit},    {pf4bit, 4, pf4bit},    {pf8bit, 8, pf8bit},    {pf15bit, 16, pf15bit},
               {pf16bit, 16, pf16bit}, {pf24bit, 24, pf24bit}, {pf32bit, 32, pf32bit}, {pfDevice, 24, pf24bit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    auto bitmap = WhiteBitmap(10, 8, c.format);
    PaintSample(bitmap.get());
    std::vector<uint8_t> bytes = StreamBytes(bitmap.get());
    // The file header takes 14 bytes and the info header 40, together 54. The check is fatal
    // because the copies below would otherwise read past the end.
    ASSERT_GT(bytes.size(), 54u);
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    std::memcpy(&fh, bytes.data(), 14);
    // The info header starts at offset 14, which is not a multiple of four, so it is copied out
    // instead of being read through a cast pointer.
    std::memcpy(&ih, bytes.data() + 14, sizeof ih);
    EXPECT_EQ(fh.bfType, 0x4D42);
    EXPECT_EQ(fh.bfSize, bytes.size());
    EXPECT_EQ(ih.biBitCount, c.bitCount);
    EXPECT_EQ(ih.biWidth, 10);
    EXPECT_EQ(ih.biHeight, 8);

    TBitmap loaded;
    LoadBytes(&loaded, bytes);
    EXPECT_EQ(loaded.PixelFormat(), c.loaded);
    EXPECT_EQ(loaded.Width(), 10);
    EXPECT_EQ(loaded.Height(), 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x)
        ASSERT_EQ(loaded.Canvas()->Pixel(x, y), bitmap->Canvas()->Pixel(x, y)) << x << "," << y;
    // Saving what was loaded gives the same file again.
    EXPECT_EQ(StreamBytes(&loaded), bytes);
  }
}

TEST(Bitmap, ResizingKeepsTheOverlapAndWhitensTheRest) {
  auto bitmap = WhiteBitmap(10, 10);
  bitmap->Canvas()->Brush()->SetColor(clRed);
  bitmap->Canvas()->FillRect(Rect(0, 0, 10, 10));
  // From 10 x 10 to 20 x 5 the overlap is columns 0 to 9 of rows 0 to 4. Pixel (9, 4) is its last
  // corner and (10, 0) the first pixel of the new part.
  bitmap->SetSize(20, 5);
  EXPECT_EQ(bitmap->Canvas()->Pixel(9, 4), clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixel(10, 0), clWhite);
  // A change of format converts the picture it finds, so the red must get an entry in the new
  // palette.
  bitmap->SetPixelFormat(pf8bit);
  EXPECT_EQ(bitmap->Canvas()->Pixel(9, 4), clRed);
  EXPECT_NE(bitmap->Palette(), nullptr);
  bitmap->SetMonochrome(true);
  EXPECT_TRUE(bitmap->Monochrome());
  EXPECT_EQ(bitmap->Canvas()->Pixel(15, 0), clWhite);
  bitmap->SetSize(0, 0);
  EXPECT_TRUE(bitmap->Empty());
}

TEST(Bitmap, ReadsTheFilesOfOtherEncoders) {
  // rgb24.bmp: red, green, blue and white quarters of 32 x 24 (Pillow).
  auto rgb = LoadedBitmap("rgb24.bmp");
  EXPECT_EQ(rgb->PixelFormat(), pf24bit);
  // The probes lie near the four corners, well inside the 16 x 12 quarters. A picture loaded
  // upside down would swap red with blue and lime with white.
  EXPECT_EQ(rgb->Canvas()->Pixel(2, 2), clRed);
  EXPECT_EQ(rgb->Canvas()->Pixel(30, 2), clLime);
  EXPECT_EQ(rgb->Canvas()->Pixel(2, 22), clBlue);
  EXPECT_EQ(rgb->Canvas()->Pixel(30, 22), clWhite);

  // pal8.bmp (Pillow), rle8.bmp and pal4.bmp (ImageMagick): colour (x + y) mod 3 of red,
  // lime and blue at (x, y).
  const TColor colors[] = {clRed, clLime, clBlue};
  const struct {
    const char* file;
    TPixelFormat format;
  } palettes[] = {{"pal8.bmp", pf8bit}, {"rle8.bmp", pf8bit}, {"pal4.bmp", pf4bit}};
  for (const auto& p : palettes) {
    auto bitmap = LoadedBitmap(p.file);
    EXPECT_EQ(bitmap->PixelFormat(), p.format) << p.file;
    // Fatal, because the loop below would otherwise probe outside a smaller bitmap.
    ASSERT_EQ(bitmap->Width(), 8) << p.file;
    ASSERT_EQ(bitmap->Height(), 4) << p.file;
    // For instance (2, 1) gives 3 mod 3 = 0, red, and (3, 1) gives 1, lime. The pattern shifts by
    // one pixel per row, so rows in the wrong order show up as wrong colours.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(bitmap->Canvas()->Pixel(x, y), colors[(x + y) % 3]) << p.file;
  }

  // mono.bmp: 4 x 4 checks, black at the top left (Pillow).
  auto mono = LoadedBitmap("mono.bmp");
  EXPECT_TRUE(mono->Monochrome());
  EXPECT_EQ(mono->Canvas()->Pixel(0, 0), clBlack);
  // Column 4 is the first of the second check; (4, 4) is one check further down and black again.
  EXPECT_EQ(mono->Canvas()->Pixel(4, 0), clWhite);
  EXPECT_EQ(mono->Canvas()->Pixel(4, 4), clBlack);
}

TEST(Bitmap, ReadsTopDownFiles) {
  auto bitmap = WhiteBitmap(4, 3);
  bitmap->Canvas()->SetPixel(0, 0, clRed);
  std::vector<uint8_t> bytes = StreamBytes(bitmap.get());
  // Turn the file top-down: negative height, rows in the other order.
  const size_t off = bytes[10], stride = 12;
  int32_t height = -3;
  // The height lies at offset 22: 14 bytes of file header and 8 bytes into the info header.
  std::memcpy(bytes.data() + 22, &height, 4);
  // A row is 4 pixels of 3 bytes, 12 in all and already a multiple of four, so it has no padding.
  // Swapping the first and third rows reverses the order of all three, since the middle one keeps
  // its place.
  std::swap_ranges(bytes.begin() + off, bytes.begin() + off + stride, bytes.begin() + off + 2 * stride);
  TBitmap loaded;
  LoadBytes(&loaded, bytes);
  EXPECT_EQ(loaded.Height(), 3);
  EXPECT_EQ(loaded.Canvas()->Pixel(0, 0), clRed);
  EXPECT_EQ(loaded.Canvas()->Pixel(0, 2), clWhite);
}

TEST(Bitmap, BrokenFilesAreRefusedAndTheOldImageStays) {
  auto good = WhiteBitmap(4, 4, pf8bit);
  const std::vector<uint8_t> valid = StreamBytes(good.get());
  // Works on a copy of the valid file, so each case has exactly one defect. The replacement must
  // fit inside the file, as nothing here makes the copy longer.
  auto patched = [&](size_t at, std::vector<uint8_t> with) {
    std::vector<uint8_t> b = valid;
    std::copy(with.begin(), with.end(), b.begin() + at);
    return b;
  };
  // The patch offsets follow the BMP headers: signature at 0, pixel offset at 10, width at 18,
  // height at 22, planes at 26, bit count at 28, compression at 30. Values are little-endian, so
  // the huge height is 0x10000000 rows. The cut at 60 bytes leaves 6 bytes of colour table after
  // the 54 bytes of headers. An empty stream counts as broken too; it does not clear the bitmap.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"only the signature", {'B', 'M'}},
      {"another signature", patched(0, {'P', 'K'})},
      {"seven bits per pixel", patched(28, {7, 0})},
      {"zero width", patched(18, {0, 0, 0, 0})},
      {"huge height", patched(22, {0, 0, 0, 0x10})},
      {"two planes", patched(26, {2, 0})},
      {"unknown compression", patched(30, {9, 0, 0, 0})},
      {"pixels cut short", std::vector<uint8_t>(valid.begin(), valid.end() - 3)},
      {"colour table cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + 60)},
      {"pixels beyond the end", patched(10, {0xFF, 0xFF, 0, 0})},
  };
  // One bitmap takes all the cases in turn, so its size and red pixel must outlive every failed
  // load.
  auto bitmap = WhiteBitmap(2, 2);
  bitmap->Canvas()->SetPixel(0, 0, clRed);
  for (const auto& c : cases) {
    try {
      LoadBytes(bitmap.get(), c.bytes);
      // Reached when no exception came. An exception of another type is not caught here and fails
      // the test as well.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message, "Bitmap image is not valid") << c.what;
    }
    EXPECT_EQ(bitmap->Width(), 2) << c.what;
    EXPECT_EQ(bitmap->Canvas()->Pixel(0, 0), clRed) << c.what;
  }
}

TEST(Bitmap, StoredDataCarriesItsSize) {
  auto bitmap = WhiteBitmap(3, 2);
  bitmap->Canvas()->SetPixel(1, 1, clNavy);
  TMemoryStream stream;
  // WriteData puts a four-byte size in front of the same bytes that StreamBytes returns, which is
  // why the comparison below starts at offset 4.
  bitmap->WriteData(&stream);
  std::vector<uint8_t> file = StreamBytes(bitmap.get());
  int32_t size;
  std::memcpy(&size, stream.Bytes().data(), 4);
  EXPECT_EQ(size_t(size), file.size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), stream.Bytes().begin() + 4));
  // Writing left the position at the end, so reading needs a rewind first.
  stream.SetPosition(0);
  TBitmap read;
  read.ReadData(&stream);
  EXPECT_EQ(read.Canvas()->Pixel(1, 1), clNavy);
  // A size beyond the stream's end is a read error, not a long read.
  TMemoryStream cut;
  // Ten bytes are the four of the size and the first six of the file, so the size promises far
  // more than follows.
  cut.WriteBuffer(stream.Bytes().data(), 10);
  cut.SetPosition(0);
  EXPECT_THROW(read.ReadData(&cut), EReadError);
}

TEST(Bitmap, LoadsBitmapResources) {
  // A null name gives the module of the running program, so the bitmaps must be linked into the
  // test executable.
  HINSTANCE self = GetModuleHandleA(nullptr);
  TBitmap bitmap;
  // Windows keeps bitmap resources without the 14-byte file header, so there is no stored pixel
  // offset to go by. The same object is loaded three times, and each load must replace the size,
  // format and palette of the one before.
  bitmap.LoadFromResourceName(self, "QUADRANTS");
  EXPECT_EQ(bitmap.Width(), 32);
  EXPECT_EQ(bitmap.Canvas()->Pixel(30, 2), clLime);
  bitmap.LoadFromResourceName(self, "PALETTE");
  EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
  EXPECT_EQ(bitmap.Canvas()->Pixel(1, 0), clLime);
  bitmap.LoadFromResourceID(self, 101);
  EXPECT_TRUE(bitmap.Monochrome());
  EXPECT_THROW(bitmap.LoadFromResourceName(self, "NOSUCHBITMAP"), EResNotFound);
}

// The blue square covers 3 to 6 in both directions, which leaves all the corners red, among them
// the bottom left one that automatic mode goes by. GoogleTest builds a new fixture for each test,
// so drawing in one test does not reach the next.
class TransparentTest : public ::testing::Test {
 protected:
  // A red 10 x 10 bitmap with a blue square in its middle, drawn on green.
  std::unique_ptr<TBitmap> image = WhiteBitmap(10, 10);
  std::unique_ptr<TBitmap> target = WhiteBitmap(30, 30);
  void SetUp() override {
    image->Canvas()->Brush()->SetColor(clRed);
    image->Canvas()->FillRect(Rect(0, 0, 10, 10));
    image->Canvas()->Brush()->SetColor(clBlue);
    image->Canvas()->FillRect(Rect(3, 3, 7, 7));
    target->Canvas()->Brush()->SetColor(clLime);
    target->Canvas()->FillRect(Rect(0, 0, 30, 30));
  }
  TColor At(int x, int y) { return target->Canvas()->Pixel(x, y); }
};

TEST_F(TransparentTest, OpaqueBitmapsCoverTheTarget) {
  target->Canvas()->Draw(0, 0, image.get());
  EXPECT_EQ(At(0, 0), clRed);
  EXPECT_EQ(At(5, 5), clBlue);
  EXPECT_EQ(At(10, 10), clLime);
}

TEST_F(TransparentTest, AutomaticModeLeavesTheBottomLeftColourOut) {
  image->SetTransparent(true);
  EXPECT_EQ(image->TransparentMode(), tmAuto);
  EXPECT_EQ(image->TransparentColor(), clRed);
  target->Canvas()->Draw(0, 0, image.get());
  EXPECT_EQ(At(0, 0), clLime);
  EXPECT_EQ(At(5, 5), clBlue);
  // Stretched, the same pixels stay out.
  target->Canvas()->StretchDraw(Rect(10, 10, 30, 30), image.get());
  // The stretch doubles the size: target (11, 11) comes from image pixel (0, 0), which is red and
  // left out, and (20, 20) from (5, 5), which is blue.
  EXPECT_EQ(At(11, 11), clLime);
  EXPECT_EQ(At(20, 20), clBlue);
}

TEST_F(TransparentTest, FixedColourLeavesThatColourOut) {
  image->SetTransparent(true);
  // Naming a colour also switches the mode to tmFixed; clDefault further down switches it back to
  // tmAuto.
  image->SetTransparentColor(clBlue);
  EXPECT_EQ(image->TransparentMode(), tmFixed);
  target->Canvas()->Draw(0, 0, image.get());
  EXPECT_EQ(At(0, 0), clRed);
  EXPECT_EQ(At(5, 5), clLime);
  // The mask follows later drawing on the bitmap.
  image->Canvas()->Brush()->SetColor(clBlue);
  image->Canvas()->FillRect(Rect(0, 0, 2, 2));
  // Drawn beside the first copy, where the target is still lime, so a left-out pixel can be
  // recognised.
  target->Canvas()->Draw(10, 0, image.get());
  EXPECT_EQ(At(10, 0), clLime);
  image->SetTransparentColor(clDefault);
  EXPECT_EQ(image->TransparentMode(), tmAuto);
}

TEST_F(TransparentTest, MonochromeBitmapsDrawBlackAndWhite) {
  auto mono = WhiteBitmap(4, 4, pf1bit);
  mono->Canvas()->Brush()->SetColor(clBlack);
  mono->Canvas()->FillRect(Rect(0, 0, 2, 4));
  // GDI paints the 0 bits of a monochrome device bitmap in the text colour of the target context.
  // With a red font the black half would come out red if that colour were left in force.
  target->Canvas()->Font()->SetColor(clRed);
  target->Canvas()->Draw(0, 0, mono.get());
  EXPECT_EQ(At(0, 0), clBlack);
  EXPECT_EQ(At(3, 0), clWhite);
}

TEST(Bitmap, AssignMakesAnIndependentCopy) {
  auto original = WhiteBitmap(5, 5, pf8bit);
  original->Canvas()->SetPixel(2, 2, clRed);
  original->SetTransparent(true);
  TBitmap copy;
  copy.Assign(original.get());
  EXPECT_EQ(copy.PixelFormat(), pf8bit);
  EXPECT_TRUE(copy.Transparent());
  EXPECT_EQ(copy.Canvas()->Pixel(2, 2), clRed);
  // Drawing on the copy must not show in the original, whether or not the two shared an image
  // until now.
  copy.Canvas()->SetPixel(2, 2, clBlue);
  EXPECT_EQ(original->Canvas()->Pixel(2, 2), clRed);

  auto device = WhiteBitmap(5, 5, pfDevice);
  device->Canvas()->SetPixel(1, 1, clGreen);
  // The copy already holds an 8-bit image; assigning replaces its format along with its pixels.
  copy.Assign(device.get());
  EXPECT_EQ(copy.PixelFormat(), pfDevice);
  EXPECT_EQ(copy.Canvas()->Pixel(1, 1), clGreen);

  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  TFont font;
  EXPECT_THROW(copy.Assign(&font), EConvertError);
}

TEST(Bitmap, ScanLinesRunFromTheTop) {
  auto bitmap = WhiteBitmap(4, 3, pf24bit);
  auto* row = static_cast<uint8_t*>(bitmap->ScanLine(0));
  row[0] = 0;  // blue, green, red of pixel (0, 0)
  row[1] = 0;
  row[2] = 255;
  EXPECT_EQ(bitmap->Canvas()->Pixel(0, 0), clRed);
  // Rows run from 0 to Height() - 1, here 2, so 3 is the first one refused.
  EXPECT_THROW(bitmap->ScanLine(3), EInvalidGraphicOperation);
  // A device bitmap turns into a section to give its rows.
  auto device = WhiteBitmap(4, 3, pfDevice);
  device->ScanLine(1);
  EXPECT_EQ(device->HandleType(), bmDIB);
}

TEST(Bitmap, HandlesCanBeTakenOverAndGivenAway) {
  auto bitmap = WhiteBitmap(6, 6);
  bitmap->Canvas()->SetPixel(0, 0, clRed);
  // The handle now belongs to the caller. SetHandle below passes it on to the other bitmap, which
  // is why the test does not delete it.
  HBITMAP handle = bitmap->ReleaseHandle();
  EXPECT_TRUE(bitmap->Empty());
  TBitmap other;
  other.SetHandle(handle);
  EXPECT_EQ(other.Width(), 6);
  EXPECT_EQ(other.PixelFormat(), pf24bit);
  EXPECT_EQ(other.Canvas()->Pixel(0, 0), clRed);
  // The handle may go into other contexts while the canvas is not locked.
  HDC dc = CreateCompatibleDC(nullptr);
  // GDI lets a bitmap be selected into one context at a time, so this fails if the bitmap's own
  // canvas still holds it.
  HGDIOBJ old = SelectObject(dc, other.Handle());
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  // Frees the bitmap again, so that the canvas can select it for the drawing below.
  SelectObject(dc, old);
  DeleteDC(dc);
  other.Canvas()->SetPixel(1, 0, clBlue);
  EXPECT_EQ(other.Canvas()->Pixel(1, 0), clBlue);
}

TEST(Bitmap, ChangesAreReported) {
  auto bitmap = WhiteBitmap(3, 3);
  int changes = 0;
  // Attached after WhiteBitmap has finished, so its preparations are not counted. The three calls
  // below must report once each.
  bitmap->OnChange = [&](TObject*) { ++changes; };
  bitmap->Canvas()->SetPixel(0, 0, clRed);
  bitmap->SetSize(4, 4);
  bitmap->SetTransparent(true);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(bitmap->Modified());
}

}  // namespace
