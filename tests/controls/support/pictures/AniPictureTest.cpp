// The animated cursor picture under Wine: steps, rates and hot spots, the timer, broken
// files, drawing that matches the system's own loader step by step (for the fixtures and
// for what we write), strips and icons.
#include "picture_test_support.h"

namespace {

class AniPicture : public ::testing::Test {
 protected:
  void SetUp() override { StartPictureUnits(); }
  // Catches nothing, so a fixture that cannot be read ends the calling test with the reader's own
  // exception.
  static std::unique_ptr<TZqAni> Load(const std::string& path) {
    auto ani = std::make_unique<TZqAni>();
    ani->LoadFromFile(path);
    return ani;
  }
};

// Each step as the system draws it (LoadImage from the file, DrawIconEx with the step) and
// as Draw does, on the same white ground.
void ExpectSystemDrawsEachStepAsWeDo(const std::string& path) {
  SCOPED_TRACE(path);
  auto ani = std::make_unique<TZqAni>();
  ani->LoadFromFile(path);
  // Sizes of 0 without LR_DEFAULTSIZE keep the file's own size, here and in DrawIconEx below, so
  // neither side is scaled. A cursor loaded from a file is not shared, hence DestroyCursor at the
  // end.
  HCURSOR system = HCURSOR(LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(system, nullptr);
  for (int step = 0; step < ani->StepTotal(); ++step) {
    // New canvases for each step: on a used one, the pixels of an earlier step would show through
    // the transparent parts of the next. At 40 x 40 they are larger than the 32-pixel pictures, so
    // the comparison also covers the margin outside.
    auto theirs = WhiteCanvas(40, 40), ours = WhiteCanvas(40, 40);
    DrawIconEx(theirs->Canvas()->Handle(), 0, 0, system, 0, 0, UINT(step), nullptr, DI_NORMAL);
    ani->SelectStep(step);
    ani->Draw(ours->Canvas(), Rect(0, 0, 40, 40));
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(RgbValue(ours->Canvas()->Pixel(x, y)), RgbValue(theirs->Canvas()->Pixel(x, y)))
            << "step " << step << " at " << x << "," << y;
  }
  DestroyCursor(system);
}

TEST_F(AniPicture, StepsFollowTheSequenceAndRates) {
  auto ani = Load(picture_fixtures::PathOf("steps.ani"));
  EXPECT_EQ(ani->IconTotal(), 3);
  EXPECT_EQ(ani->StepTotal(), 5);
  EXPECT_EQ(ani->StepIndex(), 0);
  EXPECT_EQ(ani->TitleText(), "Steps");
  EXPECT_EQ(ani->AuthorText(), "Quillon tests");
  EXPECT_EQ(ani->Width(), 32);
  const int icons[] = {0, 1, 2, 1, 0};
  const uint32_t rates[] = {10, 20, 30, 0, 5};
  for (int i = 0; i < 5; ++i) {
    const auto step = ani->GetStepInfo(i);
    ASSERT_TRUE(step);
    // Compares the icon objects themselves, not their looks: steps 0 and 4 must both give icon 0,
    // steps 1 and 3 icon 1.
    EXPECT_EQ(step->Icon, ani->IconAt(icons[i]));
    EXPECT_EQ(step->Rate, rates[i]);
    EXPECT_TRUE(step->IsIcon);
    EXPECT_EQ(step->HotSpot, TPoint(16, 16)) << "an icon's hot spot is its centre";
  }
  // One past the end on both counts: the valid steps are 0 to 4 and the valid icons 0 to 2. Either
  // call answers with nothing instead of throwing.
  EXPECT_FALSE(ani->GetStepInfo(5));
  EXPECT_EQ(ani->IconAt(3), nullptr);
}

TEST_F(AniPicture, TheTimerStepsWithEachStepsRate) {
  auto ani = Load(picture_fixtures::PathOf("steps.ani"));
  struct Tick {
    int Step;
    unsigned Interval;
  } ticks[] = {{1, 333}, {2, 500}, {3, 100}, {4, 83}, {0, 166}};
  for (const Tick& t : ticks) {
    ani->NextStepTick();
    EXPECT_EQ(ani->StepIndex(), t.Step);
    EXPECT_EQ(ani->TimerInterval(), t.Interval);
    EXPECT_TRUE(ani->Animating());
  }
  // The ticks leave the animation running, so it is switched off before the test goes on.
  ani->SetAnimating(false);

  auto shortRate = Load(picture_fixtures::PathOf("short_rate.ani"));  // rate 12 for step 0 only, default 3
  EXPECT_EQ(shortRate->GetStepInfo(0)->Rate, 12u);
  EXPECT_EQ(shortRate->GetStepInfo(2)->Rate, 3u) << "steps past a short rate table take the default";
  // This file has no rate table at all, so every step takes the default rate.
  EXPECT_EQ(Load(picture_fixtures::PathOf("plain.ani"))->GetStepInfo(1)->Rate, 6u);
}

// Step 1 names icon 5 where only 0 and 1 exist. The step still counts and can be reached, but it
// has no icon: Draw leaves all 40 * 40 = 1600 pixels white, the width is 0, and the next tick goes
// on to step 2 as usual.
TEST_F(AniPicture, ASequenceEntryPastTheIconsShowsNothing) {
  auto ani = Load(picture_fixtures::PathOf("seq_past.ani"));  // 0 5 1 over two icons
  EXPECT_EQ(ani->StepTotal(), 3);
  EXPECT_EQ(ani->GetStepInfo(1)->Icon, nullptr);
  auto canvas = WhiteCanvas(40, 40);
  ani->NextStepTick();
  EXPECT_EQ(ani->StepIndex(), 1);
  ani->Draw(canvas->Canvas(), Rect(0, 0, 40, 40));
  EXPECT_EQ(CountPixels(canvas.get(), Rect(0, 0, 40, 40), clWhite), 1600);
  EXPECT_EQ(ani->Width(), 0);
  ani->NextStepTick();
  EXPECT_EQ(ani->StepIndex(), 2);
  ani->SetAnimating(false);
}

TEST_F(AniPicture, CursorsKeepTheirHotSpotAndColours) {
  auto ani = Load(picture_fixtures::PathOf("cursors.ani"));
  EXPECT_FALSE(ani->GetStepInfo(0)->IsIcon);
  EXPECT_EQ(ani->GetStepInfo(0)->HotSpot, TPoint(5, 7));
  EXPECT_EQ(ani->FileColors(), 16);
}

TEST_F(AniPicture, BrokenFilesAreRefusedAndLeaveThePictureEmpty) {
  // Starts from a good picture, so that the first refused file proves the old icons are dropped;
  // the later names load into a picture that is already empty.
  auto ani = Load(picture_fixtures::PathOf("steps.ani"));
  for (const char* name : {"not_acon.ani", "raw_frames.ani", "short_header.ani", "bad_offset.ani", "huge_chunk.ani"}) {
    SCOPED_TRACE(name);
    try {
      ani->LoadFromFile(picture_fixtures::PathOf(name));
      ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
      // Callers of the picture see EReadError with this text, whatever was wrong in the file; any
      // other exception type would escape the catch and fail the test.
      EXPECT_EQ(e.Message, "Stream read error");
    }
    EXPECT_TRUE(ani->Empty());
    EXPECT_EQ(ani->IconTotal(), 0);
  }
  EXPECT_NO_THROW(ani->LoadFromFile(picture_fixtures::PathOf("truncated.ani")));
  EXPECT_EQ(ani->IconTotal(), 1) << "the icon that is whole";
  EXPECT_THROW(ani->SetWidth(5), EInvalidGraphicOperation);
  UINT format = 0;
  HANDLE data = nullptr;
  HPALETTE palette = nullptr;
  EXPECT_THROW(ani->SaveToClipboardFormat(format, data, palette), EInvalidGraphicOperation);
  TZqAni empty;
  TMemoryStream out;
  EXPECT_THROW(empty.SaveToStream(&out), EInvalidGraphicOperation);
}

TEST_F(AniPicture, TheSystemLoaderDrawsEachStepAsWeDo) {
  for (const char* name : {"steps.ani", "plain.ani", "cursors.ani"})
    ExpectSystemDrawsEachStepAsWeDo(picture_fixtures::PathOf(name));
}

// A written file is checked twice: our reader must find the same steps, rates, sequence and title,
// and then the system's loader must accept it and draw the same pixels, which catches an error
// that our writer and reader share.
TEST_F(AniPicture, WhatWeWriteReadsBackAndTheSystemDrawsIt) {
  for (const char* name : {"steps.ani", "cursors.ani"}) {
    auto ani = Load(picture_fixtures::PathOf(name));
    const std::string path = WrittenPath(std::string("written_") + name);
    ani->SaveToFile(path);
    auto back = Load(path);
    EXPECT_EQ(back->StepTotal(), ani->StepTotal());
    EXPECT_EQ(back->Rates(), ani->Rates());
    EXPECT_EQ(back->Sequence(), ani->Sequence());
    EXPECT_EQ(back->TitleText(), ani->TitleText());
    ExpectSystemDrawsEachStepAsWeDo(path);
  }
}

TEST_F(AniPicture, StripsAndIconsComeFromTheSteps) {
  auto ani = Load(picture_fixtures::PathOf("steps.ani"));
  TBitmap strip;
  ani->RenderStrip(&strip, clWhite, false, false);
  EXPECT_EQ(strip.Width(), 5 * 32);
  EXPECT_EQ(strip.Height(), 32);
  // Values are 0xBBGGRR, so the steps run red, green, blue, green, red, following the sequence 0 1
  // 2 1 0. Each is sampled at (10, 10) of its own 32-pixel cell; step 2, for example, at x = 2 *
  // 32 + 10 = 74.
  const uint32_t colours[] = {0x0000FF, 0x00A000, 0xFF0000, 0x00A000, 0x0000FF};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RgbValue(strip.Canvas()->Pixel(i * 32 + 10, 10)), colours[i]) << i;
  EXPECT_EQ(ani->StepIndex(), 0) << "the current step comes back";
  TBitmap vertical;
  ani->RenderStrip(&vertical, clWhite, true, true);
  EXPECT_EQ(vertical.Height(), 5 * 32);
  EXPECT_EQ(vertical.PixelFormat(), pf4bit) << "reduced to 16 colours at least";
  // Step 2 again, now 74 pixels down; its pure blue survives the reduction to 16 colours
  // unchanged.
  EXPECT_EQ(RgbValue(vertical.Canvas()->Pixel(10, 2 * 32 + 10)), 0xFF0000u);

  ani->SelectStep(2);
  TIcon icon;
  icon.Assign(ani.get());
  EXPECT_EQ(icon.Width(), 32);
  TZqAni copy;
  copy.Assign(ani.get());
  // Assign carries over the selected step as well as the icons.
  EXPECT_EQ(copy.StepIndex(), 2);
  EXPECT_EQ(copy.IconTotal(), 3);
}

// Locks nest. After two locks and one unlock the count is still 1 and OnChange has not been
// called; the second unlock brings it to 0 and calls OnChange once.
TEST(IconSet, TheFirstLockAndTheLastUnlockAreReported) {
  TZqIconSet set;
  int changes = 0;
  set.OnChange = [&](TObject*) { ++changes; };
  set.LockUpdates();
  set.LockUpdates();
  set.UnlockUpdates();
  EXPECT_EQ(changes, 0);
  set.UnlockUpdates();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(set.UpdateCount(), 0);
}

}  // namespace
