// The CODE view: its dump lines and pages as tables, the rows it takes from the screen
// height, and the view itself under Wine, painted into a memory DC and compared with the
// expected lines drawn in the same font, scrolled by scroll-bar and wheel messages.
#include "CODEdump.h"
#include "KsqGlowButton.h"
#include "PixelProbe.h"
#include "PrivateMessages.h"
#include "ProgState.h"
#include "main_rig.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The height of a dump line in the paint box's font.
int LineHeightOf(TFont* Font) {
  TBitmap bitmap;
  bitmap.SetSize(1, 1);
  bitmap.Canvas()->Font()->Assign(Font);
  return bitmap.Canvas()->TextHeight("Ag");
}

TEST(CodeDumpLines, ShowAddressBytesAndCharacters) {
  std::vector<std::uint8_t> image(8192, 0xFF);
  const std::array<std::uint8_t, 8> odd = {0x1F, 0x7F, 0x20, 0x7E, 0x41, 0x00, 0x80, 0x30};
  std::copy(odd.begin(), odd.end(), image.begin() + 0x1FF8);
  const struct {
    int Line;
    const char* Text;
  } cases[] = {
      {0, "00000: FF FF FF FF FF FF FF FF ; ........"},
      {1, "00008: FF FF FF FF FF FF FF FF ; ........"},
      {0x3FF, "01FF8: 1F 7F 20 7E 41 00 80 30 ; .. ~A..0"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeDumpLine(image.data(), c.Line), c.Text) << c.Line;
}

// The last page ends at the image's last line; an image of fewer lines than rows shows
// them all from line 0, and an empty one none.
TEST(CodeDumpLines, PagesNeverLeaveTheImage) {
  const struct {
    int Position, Rows, Lines, First, Last;
  } cases[] = {
      {0, 32, 1024, 0, 31}, {992, 32, 1024, 992, 1023}, {1023, 32, 1024, 992, 1023},
      {0, 32, 16, 0, 15},   {5, 32, 16, 0, 15},         {0, 52, 1024, 0, 51},
  };
  for (const auto& c : cases) {
    const TDumpPage page = CodeDumpPage(c.Position, c.Rows, c.Lines);
    EXPECT_EQ(page.First, c.First) << c.Position << " " << c.Lines;
    EXPECT_EQ(page.Last, c.Last) << c.Position << " " << c.Lines;
  }
  const TDumpPage none = CodeDumpPage(0, 32, 0);
  EXPECT_LT(none.Last, none.First);
}

TEST(CodeDumpLines, RowsFollowTheScreenHeight) {
  const struct {
    int Height, Rows;
  } cases[] = {{480, 8},   {600, 25},  {768, 36},  {864, 42}, {960, 48},
               {1024, 52}, {1200, 64}, {1080, 32}, {720, 32}, {0, 32}};
  for (const auto& c : cases) EXPECT_EQ(CodeDumpRows(c.Height), c.Rows) << c.Height;
}

// The view over the main window with a KV320 form (2 KiB of CODE), or over an image of its
// own.
class CodeViewTest : public testing::Test {
 protected:
  // A screen of a height outside the table, whatever the test desktop's.
  void SetUp() override {
    TForm_CODE::ScreenHeight = [] { return 1080; };
    Rig.Start();
    View = Form_CODE;
    for (std::size_t i = 0; i < Image.size(); ++i) Image[i] = static_cast<std::uint8_t>(i * 5 + i / 256);
  }
  void TearDown() override { TForm_CODE::ScreenHeight = SavedScreenHeight; }

  void ShowImage(const std::uint8_t* Buffer, int Size) {
    View->Buffer = Buffer;
    View->Size = Size;
    View->Show();
    Rig.Pump();
  }

  // The dump area as the view paints it, and as the lines from First on look drawn in the
  // paint box's font at x 10 and one text height apart, on white.
  void ExpectDumpFrom(int First, int Count) {
    const auto painted = Painted(View);
    TBitmap expected;
    expected.SetPixelFormat(pf24bit);
    expected.SetSize(View->PaintBox->Width(), View->PaintBox->Height());
    TCanvas* canvas = expected.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, expected.Width(), expected.Height()));
    canvas->Font()->Assign(View->PaintBox->Font());
    const int height = canvas->TextHeight("Ag");
    ASSERT_GE(expected.Width(), 10 + canvas->TextWidth(CodeDumpLine(View->Buffer, 0))) << "a whole line fits";
    ASSERT_GE(expected.Height(), Count * height) << "every row fits";
    for (int i = 0; i < Count; ++i) canvas->TextOut(10, i * height, CodeDumpLine(View->Buffer, First + i));
    const int top = View->DumpPanel->Top();
    int differing = 0;
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x)
        if (PixelOf(painted.get(), x, top + y) != PixelOf(&expected, x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "first line " << First;
  }

  void Scroll(int Code, int Position = 0) {
    SendMessageA(View->DumpPanel->Handle(), WM_VSCROLL, MAKEWPARAM(Code, Position),
                 reinterpret_cast<LPARAM>(View->ScrollBar_V->Handle()));
  }
  void Wheel(int Delta, WORD Keys = 0) {
    SendMessageA(View->ScrollBar_V->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(Keys, static_cast<WORD>(Delta)), 0);
  }
  bool RefreshPosted() {
    MSG message;
    bool posted = false;
    while (PeekMessageA(&message, View->Handle(), WM_REFRESH_VIEW, WM_REFRESH_VIEW, PM_REMOVE)) posted = true;
    return posted;
  }

  int (*SavedScreenHeight)() = TForm_CODE::ScreenHeight;
  TMainRig Rig;
  TForm_CODE* View = nullptr;
  std::array<std::uint8_t, 8192> Image{};
};

TEST_F(CodeViewTest, AnEightKilobyteImageShowsItsLinesAndScrollsToItsLastPage) {
  ShowImage(Image.data(), 8192);
  ASSERT_EQ(View->Rows, 32);
  EXPECT_EQ(View->ScrollBar_V->Max(), 1023);
  EXPECT_EQ(View->ScrollBar_V->PageSize(), 32);
  EXPECT_EQ(View->ScrollBar_V->LargeChange, 32);
  EXPECT_EQ(View->Width(), 378);
  EXPECT_EQ(View->TopPanel->Caption()->Text(), "<BR><P align=\"center\">CODE Memory Size: 8K</P>");
  EXPECT_EQ(View->ClientHeight(), 32 * LineHeightOf(View->PaintBox->Font()) + 56);
  ExpectDumpFrom(0, 32);

  Scroll(SB_LINEDOWN);
  EXPECT_EQ(View->ScrollBar_V->Position(), 1);
  EXPECT_TRUE(RefreshPosted());
  ExpectDumpFrom(1, 32);

  Scroll(SB_BOTTOM);
  EXPECT_EQ(View->ScrollBar_V->Position(), 992) << "held to the last page";
  ExpectDumpFrom(992, 32);
  EXPECT_EQ(CodeDumpLine(View->Buffer, 992).substr(0, 5), "01F00");
  EXPECT_EQ(CodeDumpLine(View->Buffer, 1023).substr(0, 5), "01FF8");
}

TEST_F(CodeViewTest, ADraggedThumbRepaintsWhenItIsLetGo) {
  ShowImage(Image.data(), 8192);
  RefreshPosted();
  const struct {
    int Code;
    bool Posts;
  } cases[] = {{SB_THUMBTRACK, false}, {SB_ENDSCROLL, false}, {SB_THUMBPOSITION, true}, {SB_PAGEDOWN, true}};
  for (const auto& c : cases) {
    Scroll(c.Code);
    EXPECT_EQ(RefreshPosted(), c.Posts) << c.Code;
  }
}

TEST_F(CodeViewTest, ThePlainWheelScrollsALineANotch) {
  ShowImage(Image.data(), 8192);
  const struct {
    int Delta;
    WORD Keys;
    int Position;
  } steps[] = {
      {WHEEL_DELTA, 0, 0},            // not above the first line
      {-WHEEL_DELTA, 0, 1},           // down a line
      {-WHEEL_DELTA, MK_CONTROL, 1},  // a shift key held: nothing
      {-WHEEL_DELTA, MK_LBUTTON, 1},  // a mouse button held: nothing
      {-2 * WHEEL_DELTA, 0, 2},       // a line per message
      {WHEEL_DELTA, 0, 1},
  };
  for (const auto& s : steps) {
    Wheel(s.Delta, s.Keys);
    EXPECT_EQ(View->ScrollBar_V->Position(), s.Position) << s.Delta << " " << s.Keys;
  }
  Rig.Pump();
  ExpectDumpFrom(1, 32);
  View->ScrollBar_V->SetPosition(992);
  Wheel(-WHEEL_DELTA);
  EXPECT_EQ(View->ScrollBar_V->Position(), 992) << "not below the last page";
}

// Sixteen lines on 32 rows: all of them from line 0, and no scrolling past the image.
TEST_F(CodeViewTest, AnImageShorterThanAPageNeverScrolls) {
  ShowImage(Image.data(), 128);
  EXPECT_EQ(View->ScrollBar_V->Max(), 15);
  Wheel(-WHEEL_DELTA);
  Scroll(SB_BOTTOM);
  Scroll(SB_PAGEDOWN);
  EXPECT_EQ(View->ScrollBar_V->Position(), 0);
  Rig.Pump();
  ExpectDumpFrom(0, 16);
}

TEST_F(CodeViewTest, RowsComeFromTheScreenHeightWhenTheViewIsMade) {
  // The system keeps a window within the screen: the 52 rows of a 1024-pixel screen do not
  // fit the test desktop's height.
  const struct {
    int Height, Rows;
    bool Fits;
  } cases[] = {{1080, 32, true}, {1024, 52, false}, {480, 8, true}};
  delete Form_CODE;
  for (const auto& c : cases) {
    static int height;
    height = c.Height;
    TForm_CODE::ScreenHeight = [] { return height; };
    View = CreateCodeView(nullptr);
    EXPECT_EQ(View->Rows, c.Rows) << c.Height;
    ShowImage(Image.data(), 8192);
    EXPECT_EQ(View->ScrollBar_V->PageSize(), c.Rows) << c.Height;
    if (c.Fits) {
      EXPECT_EQ(View->ClientHeight(), c.Rows * LineHeightOf(View->PaintBox->Font()) + 56) << c.Height;
    }
    delete View;
  }
  View = nullptr;
}

TEST_F(CodeViewTest, EraseAndRandomizeChangeTheImageThroughTheChipForm) {
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  ASSERT_TRUE(View->Visible());
  EXPECT_EQ(View->Buffer, CodeBuffer.data());
  EXPECT_EQ(View->Size, 2048);
  std::fill(CodeBuffer.begin(), CodeBuffer.begin() + 2048, 0x5A);

  Rig.Main->FlashHexFileName = "F.HEX";
  TMainRig::Click(View->SpeedButton_BufferErase);
  EXPECT_TRUE(std::all_of(CodeBuffer.begin(), CodeBuffer.begin() + 2048, [](auto b) { return b == 0xFF; }));
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: ");
  Rig.Pump();
  ExpectDumpFrom(0, 32);

  TMainRig::Click(View->SpeedButton_BufferRandom);
  EXPECT_GT(std::count_if(CodeBuffer.begin(), CodeBuffer.begin() + 2048, [](auto b) { return b != 0xFF; }), 1000);
  EXPECT_EQ(Rig.FileStatus(true), "FLASH HEX File: Randomize");
  Rig.Pump();
  ExpectDumpFrom(0, 32);
}

}  // namespace
