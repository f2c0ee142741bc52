// The pictures decoded by the OLE loader (TKsqImage, THTMLPicture), the picture cache and
// the picture container, under Wine.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KsqImage.h"
#include "PictureContainer.h"
#include "RenderProbe.h"
#include "Streaming.h"

using namespace render_probe;

namespace {

// Loads pictures from files, streams and addresses, then checks sizes, kept bytes, notification
// counts and drawn pixels against fixtures of known layout. The tests share no objects: each
// builds its own pictures, so they can run in any order. A failed file load is silent and leaves
// the picture empty, while a failed stream load throws. LoadError turns that exception into its
// message, or gives "no error", so that the text can be compared. The later tests put the same
// pictures into the cache and the container and find them again by address or name.
std::string LoadError(TGraphic* graphic, const std::vector<uint8_t>& bytes) {
  try {
    LoadBytes(graphic, bytes);
  } catch (const Exception& e) {
    return e.Message;
  }
  return "no error";
}

// ---- TKsqImage ----------------------------------------------------------------------------
TEST(KsqImage, DecodesEveryFormatOfTheLoaderAtPillowsSizes) {
  struct Case {
    const char* name;
    int width, height;
  };
  for (const Case& c :
       {Case{"quad.bmp", 40, 30}, Case{"quad.jpg", 40, 30}, Case{"quad.gif", 40, 30}, Case{"red.ico", 32, 32}}) {
    TKsqImage image;
    int changes = 0;
    // Set before loading, on a picture new to this pass, so the count covers exactly one load: a
    // second notification for the same file would fail the test.
    image.OnChange = [&](TObject*) { ++changes; };
    image.LoadFromFile(PicturePath(c.name));
    EXPECT_FALSE(image.Empty()) << c.name;
    EXPECT_EQ(image.Width(), c.width) << c.name;
    EXPECT_EQ(image.Height(), c.height) << c.name;
    EXPECT_EQ(changes, 1) << c.name;
    // Saving gives back the encoded bytes that were loaded, not a new encoding of the pixels; a
    // JPEG encoded again would hardly match its file.
    EXPECT_EQ(SavedBytes(&image), PictureBytes(c.name)) << c.name;
  }
}

TEST(KsqImage, IsDrawnStretchedIntoAnyRectangle) {
  TKsqImage image;
  image.LoadFromFile(PicturePath("quad.bmp"));
  auto bitmap = WhiteBitmap(120, 40);
  // The target is 100 by 30, so each quarter of the picture becomes 50 by 15. The four probes
  // below lie two pixels inside the corners, well away from the seams where stretching may blend
  // colours.
  image.Draw(bitmap->Canvas(), Rect(10, 5, 110, 35));  // wider aspect than 4:3
  EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 12, 7), clRed));
  EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 107, 7), clLime));
  EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 12, 32), clBlue));
  EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 107, 32), clWhite));
  // Red is the top left quarter: 10 + 100/2 = 60 and 5 + 30/2 = 20. Right and bottom are
  // exclusive, as in the rectangle passed to Draw.
  EXPECT_EQ(BoundingBoxOf(bitmap.get(), clRed, 0), Rect(10, 5, 60, 20));
}

TEST(KsqImage, ANonPictureFileLeavesItEmptyButAStreamReportsTheFailure) {
  TKsqImage image;
  // A good picture goes in first, so that being empty afterwards shows the failed load discarded
  // it.
  image.LoadFromFile(PicturePath("quad.bmp"));
  EXPECT_NO_THROW(image.LoadFromFile(PicturePath("garbage.bin")));
  EXPECT_TRUE(image.Empty());
  EXPECT_TRUE(SavedBytes(&image).empty());
  EXPECT_EQ(image.Width(), 0);
  // The same bytes that the file load swallowed raise an exception when they come through a
  // stream.
  EXPECT_EQ(LoadError(&image, PictureBytes("garbage.bin")), "Could not load image. Invalid format");
}

TEST(KsqImage, AssignCopiesOnlyALoadedImage) {
  TKsqImage source, target, empty;
  source.LoadFromFile(PicturePath("quad.jpg"));
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  target.Assign(&source);
  EXPECT_EQ(target.Data(), source.Data());
  EXPECT_EQ(target.Width(), 40);
  EXPECT_EQ(changes, 1);

  // Clearing the target before copying would destroy the source here, so assigning an image to
  // itself has to be caught first.
  target.Assign(&target);  // itself: nothing changes
  EXPECT_FALSE(target.Empty());
  EXPECT_EQ(target.Width(), 40);
  EXPECT_EQ(changes, 1);

  // An empty source clears the target without a notification, so the count stays at 1.
  target.Assign(&empty);
  EXPECT_TRUE(target.Empty());
  EXPECT_EQ(changes, 1);
  // Loaded again, which brings the count to 2, so that the next step has something to clear.
  // Assigning an object that is no picture then empties the target silently, and the count is
  // still 2.
  target.Assign(&source);
  TStringList other;
  target.Assign(&other);
  EXPECT_TRUE(target.Empty());
  EXPECT_EQ(changes, 2);
  // Unlike the two silent cases above, nullptr does notify, even though the target is already
  // empty: the count goes from 2 to 3.
  target.Assign(nullptr);
  EXPECT_TRUE(target.Empty());
  EXPECT_EQ(changes, 3);
}

// ---- THTMLPicture -------------------------------------------------------------------------
TEST(HTMLPicture, SizesRoundFromHimetric) {
  THTMLPicture picture;
  picture.LoadFromFile(PicturePath("quad.gif"));  // 40 wide: truncation makes it 39
  // At 96 dots per inch 40 pixels are 40 * 2540 / 96 = 1058.3, kept as 1058 himetric units.
  // Converted back, 1058 * 96 / 2540 = 39.99, which only rounding returns to 40.
  EXPECT_EQ(picture.Width(), 40);
  EXPECT_EQ(picture.Height(), 30);
  EXPECT_EQ(picture.AreaWidth(), 40);
  EXPECT_EQ(picture.CountFrames(), 1);  // a still GIF is one image, with or without a control block
  THTMLPicture png;
  png.LoadFromFile(PicturePath("quad.bmp"));
  // Data that is not a GIF reports -1, which keeps it apart from a GIF in which no frame was found
  // (0). Its area is then the size of the picture itself.
  EXPECT_EQ(png.CountFrames(), -1);
  EXPECT_EQ(png.AreaWidth(), 40);
  EXPECT_EQ(png.AreaHeight(), 30);
  THTMLPicture none;
  EXPECT_EQ(none.AreaWidth(), 0);
  EXPECT_EQ(none.Width(), 0);
}

TEST(HTMLPicture, AFrameOfAnAnimatedGifIsDecodedWithItsOffsets) {
  THTMLPicture picture;
  int frameChanges = 0;
  picture.OnFrameChange = [&](TObject*) { ++frameChanges; };
  picture.LoadFromFile(PicturePath("anim.gif"));
  EXPECT_EQ(picture.CountFrames(), 3);
  EXPECT_EQ(picture.AreaWidth(), 40);
  EXPECT_EQ(picture.AreaHeight(), 30);
  EXPECT_EQ(picture.FrameXOffset(), 0);

  struct Case {
    int frame, x, y;
    TColor colour;
  };
  // Each step moves to a frame other than the current one. The final count of 3 equals these three
  // calls, so loading the file raised no frame change of its own.
  for (const Case& c : {Case{2, 10, 5, clRed}, Case{3, 25, 10, clBlue}, Case{1, 0, 0, clWhite}}) {
    picture.SetFrame(c.frame);
    EXPECT_EQ(picture.FrameXOffset(), c.x) << c.frame;
    EXPECT_EQ(picture.FrameYOffset(), c.y) << c.frame;
    auto bitmap = WhiteBitmap(60, 50);
    // Black, because frame 1 is white and would not show on the white sheet.
    bitmap->Canvas()->Brush()->SetColor(clBlack);
    bitmap->Canvas()->FillRect(Rect(0, 0, 60, 50));
    picture.Draw(bitmap->Canvas(), Rect(0, 0, 60, 50));
    // Draw puts the frame at the corner of the rectangle and leaves the offsets to the caller.
    // Were they applied, frame 2 would start at (10, 5) and this pixel would still be black.
    EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 2, 2), c.colour, 0)) << c.frame;
  }
  EXPECT_EQ(frameChanges, 3);
}

// A frame of a GIF as Pillow reads it: where it lies and its colour two pixels into it.
struct PillowFrame {
  int left, top;
  int r, g, b;
};

// The frames make_render_pictures.py had Pillow read in a GIF.
std::vector<PillowFrame> PillowFrames(const std::string& gif) {
  // Swaps the extension: "anim.gif" is read from "anim.frames".
  std::ifstream in(PicturePath(gif.substr(0, gif.rfind('.')) + ".frames"));
  // Stays 0 when the file can't be opened, so the result is empty and the caller's ASSERT_FALSE
  // reports it.
  size_t count = 0;
  in >> count;
  std::vector<PillowFrame> frames(count);
  for (PillowFrame& f : frames) in >> f.left >> f.top >> f.r >> f.g >> f.b;
  // good() is also false at the end of the file, so the last number must be followed by something,
  // such as a line break.
  EXPECT_TRUE(in.good()) << gif;
  return frames;
}

// The frames are the images a GIF reader meets walking the blocks, whatever extensions
// stand before each (ImageMagick puts its loop block between the first frame's control
// block and its image): counted, placed and decoded as Pillow reads them.
TEST(HTMLPicture, FramesAreTheImagesPillowReads) {
  for (const char* name : {"magick_anim.gif", "anim.gif", "quad.gif"}) {
    SCOPED_TRACE(name);
    const std::vector<PillowFrame> frames = PillowFrames(name);
    // Without this an empty list would run no pass of the frame loop below and check no frame at
    // all.
    ASSERT_FALSE(frames.empty());
    THTMLPicture picture;
    picture.LoadFromFile(PicturePath(name));
    EXPECT_EQ(picture.CountFrames(), static_cast<int>(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
      const PillowFrame& f = frames[i];
      // Frames count from 1, the vector from 0.
      picture.SetFrame(static_cast<int>(i) + 1);
      EXPECT_EQ(picture.FrameXOffset(), f.left) << "frame " << i + 1;
      EXPECT_EQ(picture.FrameYOffset(), f.top) << "frame " << i + 1;
      auto bitmap = WhiteBitmap(60, 50);
      bitmap->Canvas()->Brush()->SetColor(clBlack);
      bitmap->Canvas()->FillRect(Rect(0, 0, 60, 50));
      picture.Draw(bitmap->Canvas(), Rect(0, 0, 60, 50));
      // TColor keeps red in the lowest byte and blue in the third: r = 255 alone gives 0x0000FF, b
      // = 255 alone 0xFF0000.
      EXPECT_TRUE(ColorNear(PixelOf(bitmap.get(), 2, 2), TColor(f.r | f.g << 8 | f.b << 16), 0)) << "frame " << i + 1;
    }
  }
}

TEST(HTMLPicture, FramesCountOnlyWithTheirImageDescriptorInsideTheData) {
  std::vector<uint8_t> gif = PictureBytes("anim.gif");
  const size_t lastFrame = 174;  // where Pillow put frame 3's control block
  // Guards the fixed offset: 0x21 introduces a GIF extension. If the fixture is made anew with
  // another layout, the test stops here instead of cutting at meaningless places.
  ASSERT_EQ(gif[lastFrame], 0x21);
  struct Case {
    size_t size;
    int frames;
  };
  // The control block takes 8 bytes and the image descriptor 10, so frame 3 counts from 174 + 18 =
  // 192 bytes on; one byte less leaves 2 frames. Cuts of 10, 9 and 5 bytes still pass for a GIF
  // without frames, but 4 bytes are no longer taken for one and give -1.
  for (const Case& c : {Case{lastFrame + 18, 3}, Case{lastFrame + 17, 2}, Case{lastFrame + 9, 2}, Case{10, 0},
                        Case{9, 0}, Case{5, 0}, Case{4, -1}}) {
    THTMLPicture picture;
    std::vector<uint8_t> cut(gif.begin(), gif.begin() + static_cast<ptrdiff_t>(c.size));
    try {
      LoadBytes(&picture, cut);
    } catch (const Exception&) {
      // a cut file may not decode; it is counted all the same
    }
    EXPECT_EQ(picture.CountFrames(), c.frames) << c.size;
  }
}

TEST(HTMLPicture, DrawsAtItsSizeUnlessStretched) {
  THTMLPicture picture;
  picture.LoadFromFile(PicturePath("quad.bmp"));
  auto natural = WhiteBitmap(100, 80);
  picture.Draw(natural->Canvas(), Rect(10, 10, 100, 80));
  // Without stretching the 40 by 30 picture keeps its size inside the larger rectangle: 10 + 40 =
  // 50, 10 + 30 = 40. Its white quarter doesn't shrink the box, since lime reaches the right edge
  // and blue the bottom one.
  EXPECT_EQ(BoundingBox(natural.get(), [](TColor c) { return c != clWhite; }), Rect(10, 10, 50, 40));
  picture.SetStretch(true);
  auto stretched = WhiteBitmap(100, 80);
  picture.Draw(stretched->Canvas(), Rect(10, 10, 90, 70));
  // The stretched picture is 80 by 60, so its red quarter alone now fills the 40 by 30 box that
  // the whole picture took above.
  EXPECT_EQ(BoundingBoxOf(stretched.get(), clRed, 0), Rect(10, 10, 50, 40));
  EXPECT_TRUE(ColorNear(PixelOf(stretched.get(), 88, 68), clWhite, 0));
  EXPECT_TRUE(ColorNear(PixelOf(stretched.get(), 12, 68), clBlue, 0));
}

TEST(HTMLPicture, FailuresCarryTheLoadersMessages) {
  THTMLPicture picture;
  EXPECT_EQ(LoadError(&picture, PictureBytes("garbage.bin")), "Could not load image. Invalid format");
  EXPECT_NO_THROW(picture.LoadFromFile(PicturePath("garbage.bin")));
  EXPECT_TRUE(picture.Empty());
  EXPECT_TRUE(SavedBytes(&picture).empty());
  // A missing file is as silent as an undecodable one, so callers of LoadFromFile have to look at
  // Empty to learn of a failure.
  EXPECT_NO_THROW(picture.LoadFromFile(PicturePath("missing.gif")));
  EXPECT_TRUE(picture.Empty());
}

TEST(HTMLPicture, AddressesLoadResourcesAndFilesOnly) {
  struct Case {
    const char* address;
    bool loaded;
    const char* kept;  // the address remembered
  };
  // Prefixes and resource names match in any case, and file paths take either slash. Network
  // shares, pipes and device names yield no picture; Windows treats NUL as a device even with an
  // extension. The address is remembered exactly as given, loaded or not.
  const Case cases[] = {
      {"RES://QUADGIF", true, "RES://QUADGIF"},
      {"res://quadgif", true, "res://quadgif"},
      {"RES://", false, "RES://"},
      {"RES://NOSUCH", false, "RES://NOSUCH"},
      {"FILE://pictures/quad.png", true, "FILE://pictures/quad.png"},
      {"file://pictures\\anim.gif", true, "file://pictures\\anim.gif"},
      {"FILE://", false, "FILE://"},
      {"FILE://\\\\server\\share\\quad.png", false, "FILE://\\\\server\\share\\quad.png"},
      {"FILE:////server/share/quad.png", false, "FILE:////server/share/quad.png"},
      {"FILE://\\\\.\\pipe\\x", false, "FILE://\\\\.\\pipe\\x"},
      {"FILE://CON", false, "FILE://CON"},
      {"FILE://pictures/nul.png", false, "FILE://pictures/nul.png"},
  };
  for (const Case& c : cases) {
    THTMLPicture picture;
    // Pictures are asynchronous by default; switched off, no row can turn into a download.
    picture.SetAsynchronous(false);
    picture.LoadFromAddress(c.address);
    EXPECT_EQ(!picture.Empty(), c.loaded) << c.address;
    EXPECT_EQ(picture.Address(), c.kept) << c.address;
    EXPECT_FALSE(picture.DownloadBusy()) << c.address;
  }
}

TEST(HTMLPicture, OtherAddressesLoadNothingAndStartADownloadOnlyWhenAsynchronous) {
  THTMLPicture engines;
  engines.SetAsynchronous(false);
  // The .invalid domain is reserved and never resolves, so the test reaches no real host.
  engines.LoadFromAddress("http://example.invalid/a.png");
  EXPECT_TRUE(engines.Empty());
  EXPECT_EQ(engines.Address(), "http://example.invalid/a.png");
  EXPECT_EQ(engines.PendingAddress(), "http://example.invalid/a.png");
  EXPECT_FALSE(engines.DownloadBusy());

  THTMLPicture asynchronous;
  asynchronous.LoadFromAddress("http://example.invalid/a.png");
  EXPECT_TRUE(asynchronous.DownloadBusy());
  EXPECT_EQ(asynchronous.PendingAddress(), "http://example.invalid/a.png");
  // While the download runs, only PendingAddress holds the address; the synchronous picture above
  // had it in both places at once.
  EXPECT_EQ(asynchronous.Address(), "");
  asynchronous.LoadFromAddress("http://example.invalid/b.png");  // one at a time
  EXPECT_EQ(asynchronous.PendingAddress(), "http://example.invalid/a.png");
  EXPECT_TRUE(asynchronous.Empty());
}

TEST(HTMLPicture, AssignCopiesFrameStretchAddressAndBytes) {
  THTMLPicture source;
  source.LoadFromAddress("RES://ANIMGIF");
  source.SetFrame(2);
  source.SetStretch(true);
  THTMLPicture target;
  // The target starts with another picture, so the copy has to replace bytes, frame, stretch and
  // address rather than fill in blanks.
  target.LoadFromFile(PicturePath("quad.gif"));
  int changes = 0, frames = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  target.OnFrameChange = [&](TObject*) { ++frames; };
  target.Assign(&source);
  EXPECT_EQ(target.Data(), source.Data());
  EXPECT_EQ(target.Frame(), 2);
  EXPECT_TRUE(target.Stretch());
  EXPECT_EQ(target.Address(), "RES://ANIMGIF");
  // 10 is the left edge of frame 2, so the copy works with that frame's own data and not just its
  // number.
  EXPECT_EQ(target.FrameXOffset(), 10);
  EXPECT_EQ(target.CountFrames(), 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(frames, 1);  // back to frame 1 first

  target.Assign(&target);
  EXPECT_EQ(target.Frame(), 2);
  EXPECT_FALSE(target.Empty());
  EXPECT_EQ(changes, 1);

  target.Assign(nullptr);
  EXPECT_TRUE(target.Empty());
  EXPECT_TRUE(target.Data().empty());
  EXPECT_EQ(target.Width(), 0);
  EXPECT_EQ(changes, 2);
}

// ---- Cache and container ------------------------------------------------------------------
TEST(HTMLPictureCache, FindsPicturesByTheirExactAddress) {
  THTMLPictureCache cache;
  THTMLPicture* picture = cache.NewPicture();
  picture->SetAsynchronous(false);
  // The address is given after the cache has made the picture, and the lookup still finds it: the
  // cache goes by the address the picture holds now.
  picture->LoadFromAddress("RES://QuadGif");
  EXPECT_EQ(cache.PictureBySource("RES://QuadGif"), picture);
  // Another spelling misses, although both would load the same resource.
  EXPECT_EQ(cache.PictureBySource("RES://QUADGIF"), nullptr);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.Items(0), picture);
  cache.FreeAll();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.PictureBySource("RES://QuadGif"), nullptr);
}

TEST(PictureContainer, FindsPicturesByNameInAnyCaseAndStoresItsItems) {
  RegisterClasses({TPictureContainer::StaticClass()});
  TPictureContainer container(nullptr);
  container.SetName("Pictures");
  EXPECT_EQ(container.Version(), "1.0.0.0");
  // Setting the version has no effect, and the text written below leaves it out.
  container.SetVersion("9.9");
  EXPECT_EQ(container.Version(), "1.0.0.0");
  TPictureItem* first = container.Items()->Add();
  first->SetName("Logo");
  first->SetItemTag(7);
  first->Picture()->LoadFromFile(PicturePath("quad.gif"));
  TPictureItem* second = container.Items()->Add();
  // Differs from the first name only in case. Duplicates are allowed and the first item wins, even
  // for "logo", which matches the second exactly.
  second->SetName("logo");
  second->Picture()->LoadFromFile(PicturePath("anim.gif"));
  // A frame other than the first, so that the reading below can show that the frame number was
  // stored.
  second->Picture()->SetFrame(3);
  EXPECT_EQ(container.PictureByName("LOGO"), first->Picture());
  EXPECT_EQ(container.PictureByName("logo"), first->Picture());
  EXPECT_EQ(container.PictureByName("Logo2"), nullptr);
  EXPECT_EQ(container.Items()->GetOwner(), &container);

  const std::string text = WriteComponentToText(&container);
  EXPECT_EQ(text.find("Version"), std::string::npos) << text;
  TPictureContainer back(nullptr);
  ReadComponentFromText(text, &back);
  ASSERT_EQ(back.Items()->Count(), 2);
  EXPECT_EQ(back.Items()->Items(0)->Name(), "Logo");
  EXPECT_EQ(back.Items()->Items(0)->ItemTag(), 7);
  EXPECT_EQ(back.Items()->Items(0)->Picture()->Data(), PictureBytes("quad.gif"));
  EXPECT_EQ(back.Items()->Items(1)->Picture()->Data(), PictureBytes("anim.gif"));
  EXPECT_EQ(back.Items()->Items(1)->Picture()->Frame(), 3);
  // Frame 3 starts at x = 25 in anim.gif, so the frame is in effect again after reading, not
  // merely its number.
  EXPECT_EQ(back.Items()->Items(1)->Picture()->FrameXOffset(), 25);

  // An item can live outside a collection; Assign copies its name, tag and picture bytes.
  TPictureItem copy(nullptr);
  copy.Assign(first);
  EXPECT_EQ(copy.Name(), "Logo");
  EXPECT_EQ(copy.ItemTag(), 7);
  EXPECT_EQ(copy.Picture()->Data(), first->Picture()->Data());
}

}  // namespace
