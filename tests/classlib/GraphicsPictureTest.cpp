// Icons, cursors, metafiles, the picture and its picture-format registry.
#include <cstring>

#include "GraphicsJpeg.h"
#include "GraphicsTestSupport.h"

namespace {

// The red 16 x 16 square in the middle of a transparent 32 x 32 icon, drawn on lime.
void ExpectRedSquareIcon(TIcon* icon) {
  // A failed ASSERT returns from this helper only; the test that called it goes on.
  ASSERT_EQ(icon->Width(), 32);
  ASSERT_EQ(icon->Height(), 32);
  auto target = WhiteBitmap(32, 32);
  // Lime is neither the icon's colour nor the bitmap's white, so it shows at (2, 2) only if the
  // icon left that pixel alone.
  target->Canvas()->Brush()->SetColor(clLime);
  target->Canvas()->FillRect(Rect(0, 0, 32, 32));
  target->Canvas()->Draw(0, 0, icon);
  // The square covers 8 to 23 in both directions, so (16, 16) is inside it and (2, 2) outside.
  EXPECT_EQ(target->Canvas()->Pixel(16, 16), clRed);
  EXPECT_EQ(target->Canvas()->Pixel(2, 2), clLime);
}

TEST(Icon, LoadsIconFilesWithBitmapOrPngImages) {
  for (const char* file : {"icon_dib.ico", "icon.ico"}) {
    SCOPED_TRACE(file);
    std::vector<uint8_t> bytes = FileBytes(std::string("pictures/") + file);
    TIcon icon;
    LoadBytes(&icon, bytes);
    EXPECT_TRUE(icon.Transparent());
    ExpectRedSquareIcon(&icon);
    EXPECT_EQ(StreamBytes(&icon), bytes);  // written back as loaded
    // The size of an icon comes from its image, so setting another one is an error, even after a
    // good load.
    EXPECT_THROW(icon.SetWidth(16), EInvalidGraphicOperation);
  }
}

TEST(Icon, IconsFromHandlesAreWrittenAsIconFiles) {
  TIcon icon;
  // A null name gives the module of the running program, so REDSQUARE has to be among the
  // resources linked into the test.
  icon.LoadFromResourceName(GetModuleHandleA(nullptr), "REDSQUARE");
  ExpectRedSquareIcon(&icon);
  // No file was loaded here that could be handed back: the bytes have to be built from the icon
  // handle, and reading them again shows that they are complete.
  std::vector<uint8_t> bytes = StreamBytes(&icon);
  TIcon reloaded;
  LoadBytes(&reloaded, bytes);
  ExpectRedSquareIcon(&reloaded);
  TIcon copy;
  copy.Assign(&reloaded);
  ExpectRedSquareIcon(&copy);
  EXPECT_THROW(icon.LoadFromResourceName(GetModuleHandleA(nullptr), "NOSUCHICON"), EResNotFound);
}

TEST(Icon, CursorFilesCarryTheirHotSpotInTheDirectory) {
  // The file header takes six bytes and the first directory entry follows, so bytes 10 to 13 are
  // that entry's two 16-bit fields, low byte first. An icon and a cursor differ in how these are
  // read.
  std::vector<uint8_t> bytes = FileBytes("pictures/icon_dib.ico");
  bytes[2] = 2;   // a cursor
  bytes[10] = 5;  // hot spot (5, 7) in place of planes and bit count
  bytes[11] = 0;
  bytes[12] = 7;
  bytes[13] = 0;
  TIcon cursor;
  LoadBytes(&cursor, bytes);
  EXPECT_EQ(cursor.Width(), 32);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor.Handle(), &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 5u);
  EXPECT_EQ(info.yHotspot, 7u);
  // GetIconInfo makes new bitmaps that the caller has to delete. A black and white cursor has no
  // colour bitmap, but the mask is there in either case.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST(Icon, BrokenIconFilesAreRefused) {
  std::vector<uint8_t> valid = FileBytes("pictures/icon_dib.ico");
  // Each call copies the valid file and changes one byte, so a refusal can only come from that
  // byte.
  auto patched = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = valid;
    b[at] = value;
    return b;
  };
  // Byte 2 is the low byte of the type, byte 4 that of the image count. Byte 21 is the top byte of
  // the first image's offset, so 0x40 there moves the image to 0x40000000 or beyond, far past the
  // end.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"type 3", patched(2, 3)},
      {"no images", patched(4, 0)},
      {"more images than the directory holds", patched(4, 200)},
      {"image beyond the end", patched(21, 0x40)},
      {"image cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + 100)},
  };
  for (const auto& c : cases) {
    TIcon icon;
    EXPECT_THROW(LoadBytes(&icon, c.bytes), EInvalidGraphic) << c.what;
  }
}

// An enhanced metafile of 40 x 20 pixels: a red left half, a blue right half.
std::vector<uint8_t> SampleMetafile() {
  const int ppi = ScreenPixelsPerInch();
  // The frame is given in hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch, 40
  // pixels become 1058 and 20 become 529.
  RECT frame{0, 0, MulDiv(40, 2540, ppi), MulDiv(20, 2540, ppi)};
  // Without a file name the metafile is kept in memory.
  HDC dc = CreateEnhMetaFileA(ScreenDC(), nullptr, &frame, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT left{0, 0, 20, 20}, right{20, 0, 40, 20};
  FillRect(dc, &left, red);
  FillRect(dc, &right, blue);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The brushes are deleted only after the recording is closed, when no device context can use
  // them any more.
  DeleteObject(red);
  DeleteObject(blue);
  // The first call, without a buffer, only returns the size; the second fills the buffer.
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

TEST(Metafile, EnhancedMetafilesPlayStretchedIntoTheirRectangle) {
  std::vector<uint8_t> bytes = SampleMetafile();
  TMetafile metafile;
  LoadBytes(&metafile, bytes);
  EXPECT_TRUE(metafile.Enhanced());
  // The size went from pixels to hundredths of a millimetre and back, rounded on the way, so it
  // may be off by one.
  EXPECT_NEAR(metafile.Width(), 40, 1);
  EXPECT_NEAR(metafile.Height(), 20, 1);
  auto target = WhiteBitmap(80, 40);
  target->Canvas()->StretchDraw(Rect(0, 0, 80, 40), &metafile);
  // At twice the size the colours meet at x = 40: the probes stand for (5, 10) and (35, 10) of the
  // original.
  EXPECT_EQ(target->Canvas()->Pixel(10, 20), clRed);
  EXPECT_EQ(target->Canvas()->Pixel(70, 20), clBlue);
  EXPECT_EQ(StreamBytes(&metafile), bytes);
}

TEST(Metafile, PlaceableWindowsMetafilesAreRead) {
  HDC dc = CreateMetaFileA(nullptr);
  // The extent is recorded with the drawing, so a player can scale these 100 x 50 units to the
  // rectangle it is given.
  SetWindowExtEx(dc, 100, 50, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  PatBlt(dc, 0, 0, 100, 50, PATCOPY);
  SelectObject(dc, old);
  HMETAFILE wmf = CloseMetaFile(dc);
  DeleteObject(red);
  std::vector<uint8_t> body(GetMetaFileBitsEx(wmf, 0, nullptr));
  GetMetaFileBitsEx(wmf, static_cast<UINT>(body.size()), body.data());
  DeleteMetaFile(wmf);
  // The 22-byte placeable header: key, handle, bounds 100 x 50 units at 100 units per inch.
  uint16_t header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 100, 0, 0, 0};
  // The last word is a checksum, the exclusive or of the ten before it. The key gives 0xCDD7 ^
  // 0x9AC6 = 0x5711, the two values of 100 cancel out, and 50 makes it 0x5723.
  for (int i = 0; i < 10; ++i) header[10] ^= header[i];
  std::vector<uint8_t> file(reinterpret_cast<uint8_t*>(header), reinterpret_cast<uint8_t*>(header) + 22);
  file.insert(file.end(), body.begin(), body.end());
  TMetafile metafile;
  LoadBytes(&metafile, file);
  EXPECT_FALSE(metafile.Enhanced());
  // The 100 units are one inch, so the width is the screen's pixels per inch, such as 96.
  EXPECT_EQ(metafile.Width(), MulDiv(100, ScreenPixelsPerInch(), 100));
  auto target = WhiteBitmap(20, 10);
  target->Canvas()->StretchDraw(Rect(0, 0, 20, 10), &metafile);
  EXPECT_EQ(target->Canvas()->Pixel(10, 5), clRed);
}

TEST(Metafile, OtherBytesAreRefused) {
  TMetafile metafile;
  // Three bytes are too short for any header; the bitmap file is long enough but starts with the
  // wrong bytes.
  EXPECT_THROW(LoadBytes(&metafile, {1, 2, 3}), EInvalidGraphic);
  EXPECT_THROW(LoadBytes(&metafile, FileBytes("pictures/rgb24.bmp")), EInvalidGraphic);
}

TEST(PictureRegistry, ExtensionsNameTheirGraphicClasses) {
  const struct {
    const char* extension;
    TGraphicClass graphicClass;
  } cases[] = {{"bmp", TBitmap::StaticClass()},
               {".BMP", TBitmap::StaticClass()},
               {"ico", TIcon::StaticClass()},
               {"cur", TIcon::StaticClass()},
               {"emf", TMetafile::StaticClass()},
               {"wmf", TMetafile::StaticClass()},
               {"jpg", TJPEGImage::StaticClass()},
               {"JPEG", TJPEGImage::StaticClass()},
               {"gif", nullptr},
               {"", nullptr}};
  // The lookup ignores case and a leading dot. An unknown or empty extension gives null and raises
  // nothing.
  for (const auto& c : cases) EXPECT_EQ(TPicture::FileFormatClass(c.extension), c.graphicClass) << c.extension;
  std::string filter = TPicture::GraphicFilter(TBitmap::StaticClass());
  EXPECT_EQ(filter, "All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp");
  // Without a class the filter covers the registered formats, so only one entry is looked for and
  // not the whole text.
  EXPECT_NE(TPicture::GraphicFilter(nullptr).find("|JPEG Image File (*.jpg)|*.jpg"), std::string::npos);
}

// A graphic class registered later (as the support library registers GIF).
class TTestGraphic : public TBitmap {
  // The class adds nothing to TBitmap: it reads the same files and differs only in its class type,
  // which is what the test compares.
  CLASSLIB_CLASS(TTestGraphic, TBitmap)
  TTestGraphic() = default;
};
CLASSLIB_IMPLEMENT(TTestGraphic)

TEST(PictureRegistry, LaterRegistrationsWinAndCanBeWithdrawn) {
  TPicture::RegisterFileFormat("tst", "Test pictures", TTestGraphic::StaticClass());
  // This claims an extension that TBitmap already has, in capitals, and is found below in small
  // letters.
  TPicture::RegisterFileFormat("BMP", "Test bitmaps", TTestGraphic::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("tst"), TTestGraphic::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("bmp"), TTestGraphic::StaticClass());
  TPicture picture;
  picture.LoadFromFile("pictures/rgb24.bmp");
  EXPECT_EQ(picture.Graphic()->ClassType(), TTestGraphic::StaticClass());
  // One call withdraws both extensions. It also puts the registry back for the other tests, which
  // share it.
  TPicture::UnregisterGraphicClass(TTestGraphic::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("tst"), nullptr);
  EXPECT_EQ(TPicture::FileFormatClass("bmp"), TBitmap::StaticClass());
}

TEST(Picture, LoadsEachKindByItsExtension) {
  const struct {
    const char* file;
    TGraphicClass graphicClass;
    int width;
  } cases[] = {{"rgb24.bmp", TBitmap::StaticClass(), 32},
               {"icon_dib.ico", TIcon::StaticClass(), 32},
               {"gradient.jpg", TJPEGImage::StaticClass(), 64}};
  for (const auto& c : cases) {
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(std::string("pictures/") + c.file);
    ASSERT_NE(picture.Graphic(), nullptr) << c.file;
    EXPECT_EQ(picture.Graphic()->ClassType(), c.graphicClass) << c.file;
    EXPECT_EQ(picture.Width(), c.width) << c.file;
    // A load has to report once, when it is done, and not for each step inside it.
    EXPECT_EQ(changes, 1) << c.file;
  }
  TPicture picture;
  try {
    picture.LoadFromFile("pictures/gradient.rgb");
    ADD_FAILURE() << "an unknown extension was accepted";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message, "Unknown picture file extension (.rgb)");
  }
  EXPECT_EQ(picture.Graphic(), nullptr);
  // The extension is known here, so the error comes from opening the file and has another class.
  EXPECT_THROW(picture.LoadFromFile("pictures/missing.bmp"), EFOpenError);
}

TEST(Picture, HoldsCopiesAndChangesItsKindOnDemand) {
  auto bitmap = WhiteBitmap(4, 4);
  bitmap->Canvas()->SetPixel(0, 0, clRed);
  TPicture picture;
  picture.SetGraphic(bitmap.get());
  // The picture holds a copy, so the caller keeps its own bitmap and may change or free it.
  ASSERT_NE(picture.Graphic(), bitmap.get());
  EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(0, 0), clRed);
  // Drawing on the held bitmap reports through the picture.
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  picture.Bitmap()->Canvas()->SetPixel(1, 1, clBlue);
  EXPECT_EQ(changes, 1);
  // Asking for an icon replaces the bitmap by an empty icon.
  TIcon* icon = picture.Icon();
  EXPECT_TRUE(icon->Empty());
  EXPECT_EQ(picture.Graphic(), icon);
  TPicture other;
  // The kind is carried over even though the icon is empty; assigning null then clears the
  // picture.
  other.Assign(&picture);
  EXPECT_NE(dynamic_cast<TIcon*>(other.Graphic()), nullptr);
  other.Assign(nullptr);
  EXPECT_EQ(other.Graphic(), nullptr);
}

TEST(Picture, StoredDataNamesTheGraphicClass) {
  TPicture picture;
  // The picture is still empty: asking for its bitmap creates one.
  picture.Bitmap()->SetPixelFormat(pf24bit);
  picture.Bitmap()->SetSize(3, 3);
  picture.Bitmap()->Canvas()->SetPixel(2, 2, clPurple);
  TMemoryStream stream;
  picture.WriteData(&stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  ASSERT_GT(bytes.size(), 12u);
  // The name is stored behind its length: 1 byte, 7 letters and the 4 bytes of the size put the
  // file at byte 12.
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 8), "TBitmap");
  EXPECT_EQ(bytes[12], 'B');  // after the 32-bit size comes the bitmap file
  stream.SetPosition(0);
  TPicture read;
  read.ReadData(&stream);
  EXPECT_EQ(read.Bitmap()->Canvas()->Pixel(2, 2), clPurple);

  // An empty picture stores an empty name; an unknown class name is a read error.
  TMemoryStream empty;
  TPicture().WriteData(&empty);
  EXPECT_EQ(empty.Bytes(), std::vector<uint8_t>{0});
  TMemoryStream unknown;
  // The escape ends at the T, which is no hexadecimal digit, so these are a length of 4 and four
  // letters. The count of 5 leaves out the closing zero.
  unknown.WriteBuffer("\x04TFoo", 5);
  unknown.SetPosition(0);
  EXPECT_THROW(read.ReadData(&unknown), EReadError);
}

TEST(Picture, SaveToFileWritesTheGraphicWhole) {
  TPicture picture;
  picture.LoadFromFile("pictures/pal8.bmp");
  picture.SaveToFile("saved.bmp");
  EXPECT_EQ(FileBytes("saved.bmp"), StreamBytes(picture.Graphic()));
  // EXPECT does not end the test, so the file is deleted even when the comparison fails.
  DeleteFileA("saved.bmp");
}

}  // namespace
