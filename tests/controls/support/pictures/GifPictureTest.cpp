// The GIF picture class under Wine: lazy frames decoded to Pillow's pixels, broken files,
// stored form descriptions, the clipboard, frames from bitmaps and animated cursors, and
// the files written for Pillow and ImageMagick to check.
#include <memory>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Streaming.h"
#include "ZqWBRUtils.h"
#include "picture_test_support.h"

namespace {

// Drives TZqGIFImage through its public methods: loading, lazy decoding, assignment, streaming,
// form data, the clipboard and saving. A load reads the frame records and decodes the first frame,
// so damage to that frame shows up at once, while a later frame gets its bitmap when DecodedBitmap
// is called. Saving goes the other way, from the frame records to bytes, which several tests load
// again to compare. Some tests leave their files at WrittenPath.
class GifPicture : public ::testing::Test {
 protected:
  void SetUp() override { StartPictureUnits(); }
  static std::unique_ptr<TZqGIFImage> Load(const std::string& name) {
    auto gif = std::make_unique<TZqGIFImage>();
    gif->LoadFromFile(picture_fixtures::PathOf(name));
    return gif;
  }
};

TEST_F(GifPicture, FramesDecodeLazilyToPillowsPixels) {
  for (const char* name : picture_fixtures::kGifs) {
    SCOPED_TRACE(name);
    auto gif = Load(name);
    const auto pillow = picture_fixtures::PillowFrames(name);
    ASSERT_EQ(gif->FrameTotal(), int(pillow.size()));
    EXPECT_TRUE(gif->FrameAt(0)->HasBitmap()) << "the first frame decodes on loading";
    if (gif->FrameTotal() > 1) {
      EXPECT_FALSE(gif->FrameAt(1)->HasBitmap()) << "later frames wait until asked";
    }
    for (int i = 0; i < gif->FrameTotal(); ++i) {
      TZqGIFFrame* frame = gif->FrameAt(i);
      // This call does the decoding for frames after the first, so the HasBitmap checks have to
      // stay ahead of the loop.
      TBitmap* bitmap = frame->DecodedBitmap();
      ASSERT_EQ(bitmap->Width(), pillow[size_t(i)].Width);
      ASSERT_EQ(frame->TopLeft(), TPoint(pillow[size_t(i)].Left, pillow[size_t(i)].Top));
      for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x) {
          const TColor ours = bitmap->Canvas()->Pixel(x, y);
          // clNone means that the frame has no transparent colour; otherwise matching pixels are
          // skipped, as Pillow may show another colour there.
          if (frame->TransparentColor() != clNone && ours == frame->TransparentColor()) continue;
          ASSERT_EQ(RgbValue(ours), pillow[size_t(i)].ColorAt(x, y)) << "frame " << i << " at " << x << "," << y;
        }
    }
  }
}

TEST_F(GifPicture, PictureStateFollowsTheFile) {
  auto animated = Load("animated.gif");
  EXPECT_EQ(animated->Version(), 2);
  EXPECT_EQ(animated->FrameIndex(), 0);
  EXPECT_EQ(animated->Width(), 40);
  EXPECT_TRUE(animated->Looping());
  EXPECT_EQ(animated->RepeatCount(), 7);
  EXPECT_EQ(animated->FrameAt(1)->AnimateInterval(), 250);
  EXPECT_EQ(animated->FrameAt(2)->Disposal(), 2);
  // The size comes from the file, so setting it is an error and not a resize.
  EXPECT_THROW(animated->SetWidth(10), EInvalidGraphicOperation);
  EXPECT_FALSE(animated->Transparent());
  EXPECT_TRUE(Load("transparent.gif")->Transparent());

  auto comments = Load("comments.gif");
  EXPECT_EQ(comments->Comment()->Count(), 4);
  EXPECT_EQ(comments->FrameAt(0)->Comment()->Get(0), "frame");

  TZqGIFImage shared;
  shared.Assign(animated.get());
  EXPECT_TRUE(shared.Equals(animated.get()));
  EXPECT_FALSE(shared.Equals(comments.get()));
  // Both frames must return the same item, not an equal copy.
  EXPECT_EQ(shared.FrameAt(2)->Item(), animated->FrameAt(2)->Item()) << "frames share their data";
  TZqGIFImage empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Width(), 0);
}

TEST_F(GifPicture, BrokenFilesLoadWhatIsThereOrRaiseThePlatformsErrors) {
  // The bad code size does not make the load fail: the picture stays usable and carries the flag.
  EXPECT_TRUE(Load("codesize12.gif")->Corrupted());
  // A frame width of 0 becomes the screen width. The expected value is taken from pal4.gif, so the
  // two fixtures must keep the same screen width.
  EXPECT_EQ(Load("width0.gif")->FrameAt(0)->DecodedBitmap()->Width(), Load("pal4.gif")->ScreenWidth());
  // Loading decodes the first frame, so the size limit already strikes here, and with
  // EInvalidGraphic, unlike the format errors below.
  EXPECT_THROW(Load("huge.gif"), EInvalidGraphic) << "a frame past 256 MiB is refused before allocating";

  const std::vector<uint8_t> whole = picture_fixtures::Bytes("pal8.gif");
  TZqGIFImage cut;
  TMemoryStream stream;
  // Half of the file keeps the header and the frame's size but loses pixel data, so the width is
  // still known while the picture is marked corrupted.
  stream.WriteBuffer(whole.data(), int32_t(whole.size() / 2));
  // Writing leaves the position at the end; without the rewind the load would find no bytes.
  stream.SetPosition(0);
  cut.LoadFromStream(&stream);
  EXPECT_TRUE(cut.Corrupted());
  EXPECT_EQ(cut.Width(), 61);

  struct Case {
    // The second case has a complete header without a colour table, so the reader gets as far as
    // the unknown label 0x42, which the message gives in hex.
    std::vector<uint8_t> Bytes;
    const char* Message;
  } cases[] = {{{'G', 'I', 'F', '9', '0', 'a'}, "Unknown GIF version"},
               {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x21, 0x42}, "Unrecognized extension block: 42"}};
  for (const Case& c : cases) {
    TMemoryStream bad;
    bad.WriteBuffer(c.Bytes.data(), int32_t(c.Bytes.size()));
    bad.SetPosition(0);
    try {
      cut.LoadFromStream(&bad);
      ADD_FAILURE() << c.Message;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message, c.Message);
    }
  }
}

TEST_F(GifPicture, SizePrefixesOfStoredDataAreBoundedByTheData) {
  auto gif = Load("pal4.gif");
  // WriteData puts a 4-byte size in front of the file, and ReadData depends on it to know where
  // the picture ends.
  TMemoryStream stored;
  gif->WriteData(&stored);
  stored.SetPosition(0);
  TZqGIFImage back;
  back.ReadData(&stored);
  EXPECT_EQ(back.FrameAt(0)->Item()->Raster, gif->FrameAt(0)->Item()->Raster);

  TMemoryStream lying;
  // Claims 1 GiB while 6 bytes follow. The size has to be checked against what the stream holds,
  // before it is used to reserve memory.
  const int32_t size = 1 << 30;
  lying.WriteBuffer(&size, 4);
  lying.WriteBuffer("GIF89a", 6);
  lying.SetPosition(0);
  EXPECT_THROW(back.ReadData(&lying), EInvalidGraphicOperation);
}

TEST_F(GifPicture, AGifInAStoredFormDescriptionLoadsAndDraws) {
  // The reader creates components from class names in the text, so TImage must be registered
  // before the text is read.
  RegisterClasses({TImage::StaticClass()});
  // Picture.Data holds the length of the class name, the name, a 4-byte little-endian size and
  // then the file. The 11 is the length of "TZqGIFImage" and must change with it.
  std::vector<uint8_t> data = {11};
  for (char c : std::string("TZqGIFImage")) data.push_back(uint8_t(c));
  const std::vector<uint8_t> file = picture_fixtures::Bytes("animated.gif");
  const uint32_t size = uint32_t(file.size());
  for (int i = 0; i < 4; ++i) data.push_back(uint8_t(size >> (8 * i)));
  data.insert(data.end(), file.begin(), file.end());
  std::string text = "object Holder: TForm\n  object Picture1: TImage\n    Width = 40\n    Height = 30\n";
  text += "    Picture.Data = {" + BytesToHex(data.data(), data.size()) + "}\n  end\nend\n";
  TForm holder(nullptr);
  ReadComponentFromText(text, &holder);
  auto* image = dynamic_cast<TImage*>(holder.FindComponent("Picture1"));
  ASSERT_NE(image, nullptr);
  auto* gif = dynamic_cast<TZqGIFImage*>(image->Picture()->Graphic());
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->FrameTotal(), 3);
  auto canvas = WhiteCanvas(40, 30);
  canvas->Canvas()->Draw(0, 0, gif);
  // Colours have red in the low byte, so 0x0000FF is red.
  EXPECT_EQ(RgbValue(canvas->Canvas()->Pixel(20, 20)), 0x0000FFu) << "the red first frame";
}

TEST_F(GifPicture, ProgressIsReportedAroundDecoding) {
  std::vector<TProgressStage> stages;
  TZqGIFImage gif;
  gif.OnProgress = [&](TObject*, TProgressStage stage, uint8_t, bool, const TRect&, const std::string&) {
    // Repeated reports of one stage are folded together, as the number of running steps is not
    // part of what is tested. A stage that came back after another would still be recorded and
    // fail the comparison.
    if (stages.empty() || stages.back() != stage) stages.push_back(stage);
  };
  gif.LoadFromFile(picture_fixtures::PathOf("pal8.gif"));
  EXPECT_EQ(stages, (std::vector<TProgressStage>{psStarting, psRunning, psEnding}));
}

// ---- Writing ------------------------------------------------------------------------------
std::unique_ptr<TBitmap> Halves(int w, int h, TColor left, TColor right) {
  // The canvas starts filled with the left colour and the right part is painted over it from
  // column w / 2: at width 20, columns 0 to 9 are left and 10 to 19 right.
  auto bitmap = WhiteCanvas(w, h, left);
  bitmap->Canvas()->Brush()->SetColor(right);
  bitmap->Canvas()->FillRect(Rect(w / 2, 0, w, h));
  return bitmap;
}

TEST_F(GifPicture, PicturesMadeFromBitmapsAreWrittenAs87aThen89aWithLocalTables) {
  TZqGIFImage gif;
  auto first = Halves(20, 10, clRed, clBlue);
  gif.Assign(first.get());
  TMemoryStream one;
  gif.SaveToStream(&one);
  // One plain frame needs no extension block, so the older signature is enough. Delay,
  // transparency, looping and comments, added below, are extensions and call for 89a.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(one.Bytes().data()), 6), "GIF87a");
  EXPECT_FALSE(gif.FrameAt(0)->LocalColors());
  // The first bitmap's colours go to the picture's shared table; the frame appended later brings a
  // local one.
  EXPECT_NE(gif.Data()->ColorTable.Count, 0u);

  auto second = Halves(8, 6, clLime, clWhite);
  const int index = gif.AppendFrame(second.get());
  TZqGIFFrame* frame = gif.FrameAt(index);
  // The 8x6 frame at (4, 2) ends at (12, 8), inside the 20x10 screen, so the screen width read
  // back is still 20.
  frame->SetTopLeft(TPoint(4, 2));
  frame->SetAnimateInterval(1234);
  // White is the right half of the second bitmap, so its table has an entry for the transparent
  // index to point at.
  frame->SetTransparentColor(clWhite);
  gif.SetLooping(true);
  gif.SetRepeatCount(5);
  gif.Comment()->Add("written by the picture tests");
  gif.FrameAt(0)->Comment()->Add("first frame");
  gif.SaveToFile(WrittenPath("from_bitmaps.gif"));

  auto back = std::make_unique<TZqGIFImage>();
  back->LoadFromFile(WrittenPath("from_bitmaps.gif"));
  EXPECT_EQ(back->Version(), 2);
  EXPECT_TRUE(back->FrameAt(1)->LocalColors());
  EXPECT_EQ(back->FrameAt(1)->AnimateInterval(), 1230) << "1234 ms is written as 123 hundredths";
  EXPECT_EQ(back->FrameAt(1)->TopLeft(), TPoint(4, 2));
  EXPECT_EQ(RgbValue(back->FrameAt(1)->TransparentColor()), 0xFFFFFFu);
  EXPECT_EQ(back->RepeatCount(), 5);
  EXPECT_EQ(back->Comment()->Get(0), "written by the picture tests");
  EXPECT_EQ(back->ScreenWidth(), 20);
  // Column 2 lies in the left, red half and column 17 in the right, blue half.
  EXPECT_EQ(RgbValue(back->FrameAt(0)->DecodedBitmap()->Canvas()->Pixel(2, 2)), 0x0000FFu);
  EXPECT_EQ(RgbValue(back->FrameAt(0)->DecodedBitmap()->Canvas()->Pixel(17, 2)), 0xFF0000u);
}

TEST_F(GifPicture, RasterDataReadIsWrittenBackUnchanged) {
  for (const char* name : picture_fixtures::kGifs) {
    SCOPED_TRACE(name);
    auto gif = Load(name);
    gif->SaveToFile(WrittenPath(std::string("rt_") + name));
    auto back = std::make_unique<TZqGIFImage>();
    back->LoadFromFile(WrittenPath(std::string("rt_") + name));
    ASSERT_EQ(back->FrameTotal(), gif->FrameTotal());
    for (int i = 0; i < gif->FrameTotal(); ++i)
      EXPECT_EQ(back->FrameAt(i)->Item()->Raster, gif->FrameAt(i)->Item()->Raster) << i;
  }
}

TEST_F(GifPicture, WritingRefusesNothingToWriteAndScreensPast65535) {
  TZqGIFImage none;
  TMemoryStream out;
  EXPECT_THROW(none.SaveToStream(&out), EInvalidGraphicOperation);
  TZqGIFImage wide;
  auto small = Halves(4, 4, clRed, clBlue);
  wide.AppendFrame(small.get());
  // The screen has to reach the frame's right edge, 65534 + 4 = 65538, which does not fit the
  // 16-bit width field.
  wide.FrameAt(0)->SetTopLeft(TPoint(65534, 0));
  try {
    wide.SaveToStream(&out);
    ADD_FAILURE() << "a screen of 65538 pixels was written";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message, "GIF image encoding error");
  }
}

TEST_F(GifPicture, AnAnimatedCursorBecomesOneFramePerStepWithItsIconAndDelay) {
  TZqAni ani;
  ani.LoadFromFile(picture_fixtures::PathOf("steps.ani"));  // sequence 0 1 2 1 0, rates 10 20 30 0 5
  TZqGIFImage gif;
  gif.Assign(&ani);
  ASSERT_EQ(gif.FrameTotal(), 5);
  // Rates count sixtieths of a second and are cut to whole milliseconds: 10 gives 10 * 1000 / 60 =
  // 166 and 5 gives 83. A rate of 0 becomes 100 ms.
  const uint16_t intervals[] = {166, 333, 500, 100, 83};
  // Steps 3 and 4 show icons 1 and 0 again, so three icons make five frames.
  const uint32_t colours[] = {0x0000FF, 0x00A000, 0xFF0000, 0x00A000, 0x0000FF};  // red green blue green red
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(gif.FrameAt(i)->AnimateInterval(), intervals[i]) << i;
    EXPECT_EQ(RgbValue(gif.FrameAt(i)->DecodedBitmap()->Canvas()->Pixel(10, 10)), colours[i]) << i;
  }
  EXPECT_EQ(gif.BackgroundColor(), clWindow);
  gif.SaveToFile(WrittenPath("from_ani.gif"));

  TZqAni past;
  past.LoadFromFile(picture_fixtures::PathOf("seq_past.ani"));  // sequence 0 5 1 over two icons
  TZqGIFImage withGap;
  withGap.Assign(&past);
  // The step that names icon 5 still takes up a frame, so the steps after it keep their places and
  // frame 2 shows icon 1.
  ASSERT_EQ(withGap.FrameTotal(), 3);
  EXPECT_TRUE(withGap.FrameAt(1)->DecodedBitmap()->Empty()) << "a step past the icons shows nothing";
  EXPECT_EQ(RgbValue(withGap.FrameAt(2)->DecodedBitmap()->Canvas()->Pixel(10, 10)), 0x00A000u);
}

TEST_F(GifPicture, TheClipboardCarriesTheFileBesideABitmap) {
  auto gif = Load("animated.gif");
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Emptying has to come before the save, as it would otherwise discard what the save puts on the
  // clipboard.
  EmptyClipboard();
  UINT format = 0;
  HANDLE data = nullptr;
  HPALETTE palette = nullptr;
  // The save places the GIF file on the clipboard itself and hands back one more format through
  // its arguments for the caller to set, so the clipboard must be open during the call.
  gif->SaveToClipboardFormat(format, data, palette);
  // After this the system owns the handle, so the test does not free it.
  SetClipboardData(format, data);
  CloseClipboard();

  ASSERT_TRUE(IsClipboardFormatAvailable(GifClipboardFormat()));
  ASSERT_TRUE(OpenClipboard(nullptr));
  TZqGIFImage back;
  // The load is offered the bitmap, which could give one frame at most. Getting three back shows
  // that the GIF data beside it is preferred, and the clipboard has to stay open while it is
  // fetched.
  back.LoadFromClipboardFormat(CF_BITMAP, GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
  EXPECT_EQ(back.FrameTotal(), 3);
  EXPECT_EQ(back.FrameAt(2)->Item()->Raster, gif->FrameAt(2)->Item()->Raster);
}

}  // namespace
