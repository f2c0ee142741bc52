// The GDI+ object layer against Wine's gdiplus.dll: the bound table, the allocator's
// start-up retry, recorded statuses, image formats and pixels drawn on memory bitmaps.
#include <gtest/gtest.h>

#include <memory>

#include "GlobalStream.h"
#include "KsqGDIP.h"
#include "RenderLibrary.h"
#include "RenderProbe.h"

using namespace render_probe;

namespace {

// A GDI+ image over the bytes; the stream stays alive as long as the image.
struct StreamImage {
  // The bytes are copied into a block of the stream's own, so the vector passed in may go away
  // afterwards.
  explicit StreamImage(const std::vector<uint8_t>& bytes)
      : stream(GlobalStream::CopyToBlock(bytes.data(), bytes.size())), image(new TGPImage(stream.Get(), false)) {}
  // Declared before the image, so it is built first and destroyed last. GDI+ may read from the
  // stream for as long as the image exists, which makes this order necessary.
  GlobalStream stream;
  std::unique_ptr<TGPImage> image;
};

// Records a rectangle into a metafile held in memory (no file name is given) and returns its raw
// bytes. CloseEnhMetaFile ends the device context and gives a handle that has to be deleted here.
std::vector<uint8_t> RecordedEmf() {
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  Rectangle(dc, 0, 0, 30, 20);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The first call, with no buffer, answers the size needed; the second fills the vector.
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

TEST(GdipApi, BindsAllSixtyFiveFunctionsByName) {
  EXPECT_EQ(GdipApiSize(), 65);
  EXPECT_EQ(GdipApiBound(), 65);
  HMODULE gdiplus = GetModuleHandleA("gdiplus.dll");
  ASSERT_NE(gdiplus, nullptr);
  // Spot check that a slot of the table holds the library's own export and not merely something
  // non-null.
  EXPECT_EQ(reinterpret_cast<void*>(GdipApi().GdipDrawString),
            reinterpret_cast<void*>(GetProcAddress(gdiplus, "GdipDrawString")));
}

// The test expects GDI+ to be running on entry and starts it again before it ends, so tests that
// run after it in the same process still find it started.
TEST(GdipApi, StartUpAndShutDownPairTheLibraryAndTheThemeBinding) {
  ASSERT_TRUE(GdipStarted());
  StopRenderLibrary();
  EXPECT_FALSE(GdipStarted());
  StartRenderLibrary();
  EXPECT_TRUE(GdipStarted());
}

// Fakes of the allocator and the start-up, counting their calls.
struct FakeEntries {
  // The entries are plain function pointers without a context argument, so the counters and the
  // saved table have to be static. Each FakeEntries resets them, and just one may be alive at a
  // time.
  static inline int allocs = 0, startups = 0, nullAnswers = 0;
  static inline TGdipApi real;
  // Answers null as many times as nullAnswers says, then passes requests on to the real allocator.
  static void* WINAPI Alloc(size_t size) {
    ++allocs;
    if (nullAnswers > 0) {
      --nullAnswers;
      return nullptr;
    }
    return real.GdipAlloc(size);
  }
  // Starts nothing and leaves the token alone. It checks that version 1 is asked for with the
  // background thread suppressed, and reports success so that the caller goes on to its retry.
  static GpStatus WINAPI Startup(ULONG_PTR*, const TGdiplusStartupInput* input, TGdiplusStartupOutput*) {
    ++startups;
    EXPECT_EQ(input->GdiplusVersion, 1u);
    EXPECT_TRUE(input->SuppressBackgroundThread);
    return GpOk;
  }
  // The real table is copied before any slot is replaced, since Alloc forwards through the copy
  // and the destructor restores from it.
  explicit FakeEntries(int nulls) {
    real = GdipApi();
    allocs = startups = 0;
    nullAnswers = nulls;
    GdipApi().GdipAlloc = Alloc;
    GdipApi().GdiplusStartup = Startup;
  }
  // Puts the whole table back, also when a test leaves early through an exception.
  ~FakeEntries() { GdipApi() = real; }
};

TEST(GdipAllocator, ANullAnswerStartsGdiplusOnceAndAsksAgain) {
  FakeEntries fake(1);
  // The first request gets null, the allocator runs the start-up once, and the second request gets
  // memory: two allocations, one start-up.
  auto* pen = new TGPPen(MakeGpRgb(1, 2, 3), 1);
  EXPECT_EQ(FakeEntries::allocs, 2);
  EXPECT_EQ(FakeEntries::startups, 1);
  EXPECT_EQ(pen->LastStatus(), GpOk);
  EXPECT_NE(pen->Native(), nullptr);
  delete pen;
}

TEST(GdipAllocator, ASecondNullAnswerIsOutOfMemory) {
  FakeEntries fake(2);
  // Both the first request and the retry get null. There is no third attempt, and the failure
  // comes out of operator new as bad_alloc before a constructor runs.
  EXPECT_THROW(new TGPSolidBrush(0), std::bad_alloc);
  EXPECT_EQ(FakeEntries::allocs, 2);
  EXPECT_EQ(FakeEntries::startups, 1);
}

TEST(GdipStatus, FailuresAreKeptThroughLaterOkCalls) {
  auto family = std::make_unique<TGPFontFamily>(L"NoSuch");
  EXPECT_EQ(family->LastStatus(), 14);  // FontFamilyNotFound
  EXPECT_EQ(family->Native(), nullptr);

  // A failed constructor leaves a null handle, which GDI+ answers with InvalidParameter.
  auto font = std::make_unique<TGPFont>(family.get(), 10, FontStyleRegular, UnitPixel);
  EXPECT_EQ(font->LastStatus(), GpInvalidParameter);

  auto bitmap = WhiteBitmap(10, 10);
  auto graphics = std::make_unique<TGPGraphics>(bitmap->Canvas()->Handle());
  EXPECT_EQ(graphics->LastStatus(), GpOk);
  auto brush = std::make_unique<TGPSolidBrush>(MakeGpRgb(0, 0, 0));
  // The call fails because of the font's null handle, although the graphics and the brush are
  // good. This puts the failure into the status of the graphics.
  EXPECT_EQ(graphics->DrawString(L"x", 1, font.get(), MakeGpRectF(0, 0, 10, 10), nullptr, brush.get()),
            GpInvalidParameter);
  EXPECT_EQ(graphics->SetSmoothingMode(SmoothingModeAntiAlias), GpOk);
  EXPECT_EQ(graphics->FillRectangle(brush.get(), 0, 0, 1, 1), GpOk);
  // The two calls before this returned GpOk themselves, but LastStatus still gives the earlier
  // failure. To judge a single call, use its return value.
  EXPECT_EQ(graphics->LastStatus(), GpInvalidParameter);
}

TEST(GdipStatus, SurroundColoursTakeAtMostThePathsPoints) {
  auto path = std::make_unique<TGPGraphicsPath>();
  const TGPPointI square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  path->AddPathPolygonI(square, 4);
  auto brush = std::make_unique<TGPPathGradientBrush>(path.get());
  ASSERT_EQ(brush->GetPathGradientPointCount(), 4);
  const GpArgb colours[5] = {};
  int count = 5;
  // Five colours for a path of four points are refused, and the count passed by reference is left
  // at 5.
  EXPECT_EQ(brush->SetPathGradientSurroundColorsWithCount(colours, count), GpInvalidParameter);
  EXPECT_EQ(count, 5);
  // Four would fit the path, so it is the null colour array that is refused here.
  count = 4;
  EXPECT_EQ(brush->SetPathGradientSurroundColorsWithCount(nullptr, count), GpInvalidParameter);
  EXPECT_EQ(brush->LastStatus(), GpInvalidParameter);
  // The first brush keeps its failure, so the accepted case runs on a new one. Fewer colours than
  // points is allowed, and the count comes back as 2.
  auto fresh = std::make_unique<TGPPathGradientBrush>(path.get());
  count = 2;
  EXPECT_EQ(fresh->SetPathGradientSurroundColorsWithCount(colours, count), GpOk);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(fresh->SetPathGradientCenterColor(MakeGpRgb(1, 2, 3)), GpOk);
}

TEST(GdipColours, PlatformColoursBecomeOpaqueArgb) {
  EXPECT_EQ(ColorToGpArgb(clRed), 0xFFFF0000u);
  // A TColor holds red in its lowest byte and GDI+ holds blue there, so 0x00332211 (red 0x11,
  // green 0x22, blue 0x33) becomes 0x112233 with 0xFF for alpha in front.
  EXPECT_EQ(ColorToGpArgb(TColor(0x00332211)), 0xFF112233u);
  const uint32_t face = GetSysColor(COLOR_BTNFACE);
  // clBtnFace names a system colour and is not an RGB value, so it has to be looked up before its
  // bytes are swapped.
  EXPECT_EQ(ColorToGpArgb(clBtnFace), MakeGpRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
  constexpr GpArgb c = MakeGpArgb(0x80, 0x11, 0x22, 0x33);
  EXPECT_EQ(c, 0x80112233u);
  EXPECT_EQ(GpArgbRed(c), 0x11);
  EXPECT_EQ(GpArgbGreen(c), 0x22);
  EXPECT_EQ(GpArgbBlue(c), 0x33);
  EXPECT_EQ(MakeGpRgb(1, 2, 3), 0xFF010203u);
}

TEST(GdipImages, RawFormatTellsTheFileFormats) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    TGPImageFormat format;
    // Zero means the width is not compared in the loop; the metafile and the garbage use it.
    UINT width;
  };
  const Case cases[] = {
      {"bmp", PictureBytes("quad.bmp"), ifBmp, 40},           {"jpeg", PictureBytes("quad.jpg"), ifJpeg, 40},
      {"png", PictureBytes("quad.png"), ifPng, 40},           {"gif", PictureBytes("quad.gif"), ifGif, 40},
      {"tiff", PictureBytes("quad.tif"), ifTiff, 40},         {"emf", RecordedEmf(), ifEmf, 0},
      {"garbage", PictureBytes("garbage.bin"), ifUnknown, 0},
  };
  for (const Case& c : cases) {
    StreamImage opened(c.bytes);
    EXPECT_EQ(opened.image->GetImageRawFormat(), c.format) << c.name;
    if (c.width) {
      EXPECT_EQ(opened.image->GetImageWidth(), c.width) << c.name;
    }
  }
  // Bytes in no known format still give an object: it answers a width of 0 and holds a failed
  // status.
  StreamImage garbage(PictureBytes("garbage.bin"));
  EXPECT_EQ(garbage.image->GetImageWidth(), 0u);
  EXPECT_NE(garbage.image->LastStatus(), GpOk);
}

// ---- Pixels -------------------------------------------------------------------------------
struct Surface {
  explicit Surface(TPixelFormat format = pf24bit) : bitmap(WhiteBitmap(100, 60, format)) {}
  std::unique_ptr<TBitmap> bitmap;
  // Drawn on the bitmap's device context, so it must be declared after the bitmap: it is then
  // created later and destroyed earlier.
  std::unique_ptr<TGPGraphics> graphics{new TGPGraphics(bitmap->Canvas()->Handle())};
  // Reading ends the drawing: the graphics is gone after the first call, so everything has to be
  // drawn before it. Further calls find nothing to reset and just read.
  Rgb At(int x, int y) {
    graphics.reset();  // flushes GDI+'s drawing into the context
    return PixelOf(bitmap.get(), x, y);
  }
};

TEST(GdipPixels, FillsAndGradientEnds) {
  Surface s;
  auto red = std::make_unique<TGPSolidBrush>(ColorToGpArgb(clRed));
  s.graphics->FillRectangleF(red.get(), MakeGpRectF(10, 10, 20, 20));
  auto gradient = std::make_unique<TGPLinearGradientBrush>(MakeGpRectF(0, 40, 100, 20), ColorToGpArgb(clLime),
                                                           ColorToGpArgb(clBlue), LinearGradientModeHorizontal);
  s.graphics->FillRectangle(gradient.get(), 0, 40, 100, 20);
  EXPECT_TRUE(ColorNear(s.At(15, 15), clRed, 0));
  EXPECT_TRUE(ColorNear(s.At(9, 9), clWhite, 0));
  // The fill starts at 10 and is 20 long, so 29 is its last pixel and 30 is already outside.
  EXPECT_TRUE(ColorNear(s.At(30, 30), clWhite, 0));
  EXPECT_TRUE(ColorNear(s.At(0, 50), clLime, 8));
  EXPECT_TRUE(ColorNear(s.At(99, 50), clBlue, 8));
  // Halfway across the 100 pixels the colours mix evenly: green falls from 255 to about 128 while
  // blue rises from 0 to about 128.
  EXPECT_TRUE(ColorNear(s.At(50, 50), RGBColor(0, 128, 128), 8));
}

// Pixels neither white nor black: the blended edge pixels.
int BlendedPixels(TBitmap* bitmap) {
  int blended = 0;
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) {
      // Reading red alone is enough for black drawn on white, where a blended pixel has a red
      // level between the two ends.
      int level = PixelOf(bitmap, x, y).R;
      blended += level > 0 && level < 255;
    }
  return blended;
}

int BlendedText(int hint) {
  Surface s(pf32bit);
  s.graphics->SetTextRenderingHint(hint);
  std::unique_ptr<TGPFontFamily> family(new TGPFontFamily(L"Tahoma"));
  std::unique_ptr<TGPFont> font(new TGPFont(family.get(), 24, FontStyleBold, UnitPixel));
  std::unique_ptr<TGPSolidBrush> black(new TGPSolidBrush(MakeGpRgb(0, 0, 0)));
  s.graphics->DrawString(L"Wave", -1, font.get(), MakeGpRectF(2, 2, 96, 56), nullptr, black.get());
  // Called for its side effect: it destroys the graphics and so flushes the text before the pixels
  // are counted.
  s.At(0, 0);
  return BlendedPixels(s.bitmap.get());
}

// Wine's GDI+ fills paths through regions, without blending their edges; anti-aliased
// text is blended. So the edge of a smoothed path is checked for its place, the blending on
// text.
TEST(GdipPixels, AntiAliasedEdges) {
  EXPECT_GT(BlendedText(TextRenderingHintAntiAlias), 20);

  Surface s(pf32bit);
  s.graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  std::unique_ptr<TGPGraphicsPath> path(new TGPGraphicsPath());
  path->AddPathEllipse(10, 5, 40, 40);
  std::unique_ptr<TGPSolidBrush> black(new TGPSolidBrush(MakeGpRgb(0, 0, 0)));
  s.graphics->FillPath(black.get(), path.get());
  EXPECT_TRUE(ColorNear(s.At(30, 25), clBlack, 0));
  // The graphics has been flushed by the At call above, so the bitmap can be read directly. The
  // ellipse starts at (10,5) and is 40 across, giving edges at 10, 50, 5 and 45, each allowed to
  // be one pixel off.
  TRect box = BoundingBox(s.bitmap.get(), [](TColor c) { return c != clWhite; });
  EXPECT_LE(std::abs(box.left - 10), 1);
  EXPECT_LE(std::abs(box.right - 50), 1);
  EXPECT_LE(std::abs(box.top - 5), 1);
  EXPECT_LE(std::abs(box.bottom - 45), 1);
  // This point is inside the bounding square but 18 pixels left of and above the centre (30,25), a
  // distance of about 25 against a radius of 20. A filled square would fail here.
  EXPECT_TRUE(ColorNear(PixelOf(s.bitmap.get(), 12, 7), clWhite, 0));  // outside the rounded edge
}

TEST(GdipPixels, AClipRegionWithAPathExcludedLeavesThePathUnpainted) {
  Surface s;
  auto hole = std::make_unique<TGPGraphicsPath>();
  hole->AddPathEllipse(30, 10, 40, 40);
  auto region = std::make_unique<TGPRegion>(MakeGpRectF(0, 0, 100, 60));
  // The region starts as the whole bitmap and loses the ellipse, so the fill below can paint
  // everywhere but in the circle around (50,30).
  region->ExcludePath(hole.get());
  s.graphics->SetClipRegion(region.get(), CombineModeReplace);
  auto red = std::make_unique<TGPSolidBrush>(ColorToGpArgb(clRed));
  s.graphics->FillRectangle(red.get(), 0, 0, 100, 60);
  EXPECT_TRUE(ColorNear(s.At(50, 30), clWhite, 0));
  EXPECT_TRUE(ColorNear(s.At(2, 2), clRed, 0));
  EXPECT_TRUE(ColorNear(s.At(97, 57), clRed, 0));
}

TEST(GdipPixels, ColourKeysDrawTheirRangeTransparent) {
  Surface s;
  StreamImage quad(PictureBytes("quad.png"));  // red, green / blue, white quadrants
  auto keys = std::make_unique<TGPImageAttributes>();
  // The two colours are the lower and upper bound of each channel, so red from 250 to 255 with no
  // green or blue is keyed out. White also has red at 255 but lies outside the range in the other
  // channels.
  keys->SetImageAttributesColorKeys(MakeGpRgb(250, 0, 0), MakeGpRgb(255, 0, 0), ColorAdjustTypeDefault);
  s.graphics->DrawImageRectRect(quad.image.get(), MakeGpRectF(0, 0, 40, 30), 0, 0, 40, 30, UnitPixel, keys.get());
  // The same image beside the first, without attributes, shows that the missing red comes from the
  // keys and not from the picture.
  s.graphics->DrawImageRect(quad.image.get(), 50, 0, 40, 30);
  EXPECT_TRUE(ColorNear(s.At(5, 5), clWhite, 0));  // red keyed out
  EXPECT_TRUE(ColorNear(s.At(35, 5), clLime, 0));
  EXPECT_TRUE(ColorNear(s.At(5, 25), clBlue, 0));
  EXPECT_TRUE(ColorNear(s.At(55, 5), clRed, 0));  // without keys
}

// Draws text with one of the two calls on a fresh bitmap.
std::unique_ptr<TBitmap> TextDrawn(const std::function<void(TGPGraphics&, TGPFont*, TGPBrush*)>& draw) {
  auto bitmap = WhiteBitmap(160, 30);
  {
    // The inner block destroys the graphics before the bitmap is returned, so the text has reached
    // the pixels when the caller compares them.
    std::unique_ptr<TGPGraphics> graphics(new TGPGraphics(bitmap->Canvas()->Handle()));
    std::unique_ptr<TGPFontFamily> family(new TGPFontFamily(L"Tahoma"));
    std::unique_ptr<TGPFont> font(new TGPFont(family.get(), 14, FontStyleRegular, UnitPixel));
    std::unique_ptr<TGPSolidBrush> brush(new TGPSolidBrush(MakeGpRgb(0, 0, 0)));
    draw(*graphics, font.get(), brush.get());
  }
  return bitmap;
}

TEST(GdipText, AnsiTextInTheSystemCodePageDrawsAsItsWideText) {
  // The bytes below are written for code page 1252; under another one they would stand for other
  // characters and the comparison would mean nothing.
  ASSERT_EQ(GetACP(), 1252u);
  // The literal is split because a hex escape takes every hex digit that follows: in one piece,
  // the "e" would be read as part of \xDF.
  const std::string ansi =
      "Gr\xFC\xDF"
      "e \x80 5";  // "Grüße € 5" in code page 1252
  const std::wstring wide = L"Gr\u00FC\u00DFe \u20AC 5";
  const TGPRectF layout = MakeGpRectF(2, 2, 150, 26);
  auto viaAnsi = TextDrawn([&](TGPGraphics& g, TGPFont* f, TGPBrush* b) {
    EXPECT_EQ(g.DrawAnsiString(ansi, -1, f, layout, nullptr, b), GpOk);
  });
  auto viaWide = TextDrawn([&](TGPGraphics& g, TGPFont* f, TGPBrush* b) {
    EXPECT_EQ(g.DrawString(wide.c_str(), -1, f, layout, nullptr, b), GpOk);
  });
  // Two blank bitmaps would also be equal, so the wide text must first be seen to have painted
  // something dark.
  EXPECT_NE(BoundingBoxOf(viaWide.get(), clBlack, 128), NoPixels);
  EXPECT_TRUE(SamePixels(viaAnsi.get(), viaWide.get()));

  // A length beyond the text draws the text and nothing past it.
  auto tooLong = TextDrawn([&](TGPGraphics& g, TGPFont* f, TGPBrush* b) {
    EXPECT_EQ(g.DrawAnsiString(ansi, 4000, f, layout, nullptr, b), GpOk);
  });
  EXPECT_TRUE(SamePixels(tooLong.get(), viaWide.get()));
  // A length inside the text cuts it there: 2 draws the same pixels as the wide "Gr".
  auto part =
      TextDrawn([&](TGPGraphics& g, TGPFont* f, TGPBrush* b) { g.DrawAnsiString(ansi, 2, f, layout, nullptr, b); });
  auto widePart =
      TextDrawn([&](TGPGraphics& g, TGPFont* f, TGPBrush* b) { g.DrawString(L"Gr", 2, f, layout, nullptr, b); });
  EXPECT_TRUE(SamePixels(part.get(), widePart.get()));
}

}  // namespace
