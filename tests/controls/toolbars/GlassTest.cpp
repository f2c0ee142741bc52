// The caption on glass against a recording stand-in of the theme library: the calls it
// makes (class, caption font, the glowing text's flags and options), the 32-bit section the
// text is drawn into and its transparency, and the empty destination that draws nothing.
// Runs only as the CTest entry that puts the stand-in beside the program (uxtheme=n).
#include <string>

#include "Forms.h"
#include "KsqToolBarPaint.h"
#include "FakeGlassRecord.h"
#include "KsqXPVS.h"
#include "VclTestSupport.h"

namespace {

class ToolBarGlassTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    ASSERT_TRUE(recorder_.Loaded()) << "the recording theme library is not the one loaded";
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 120);
    form->HandleNeeded();
    Record();  // what making the form asked is not the caption's
  }
  TThemeRecord Record() { return recorder_.Take(); }
  std::unique_ptr<TForm> form;

 private:
  TThemeRecorder recorder_;
};

TEST_F(ToolBarGlassTest, CaptionTextGlowsThroughTheTheme) {
  DrawGlassCaption(form.get(), "Quillon", TRect(10, 20, 210, 50), false, TRect(), clNone);
  const TThemeRecord r = Record();
  EXPECT_EQ(r.Opens, 1);
  EXPECT_EQ(r.Closes, 1);
  EXPECT_EQ(std::wstring(r.ClassList), L"CompositedWindow::Window");
  EXPECT_EQ(r.FontRequests, 1);
  EXPECT_EQ(r.FontId, 801);
  ASSERT_EQ(r.Draws, 1);
  EXPECT_EQ(std::wstring(r.Text), L"Quillon");
  EXPECT_EQ(r.Length, 7);
  EXPECT_EQ(r.Part, 1);
  EXPECT_EQ(r.State, 1);
  EXPECT_EQ(r.Flags, 0x8044u) << "expand tabs, vertical centre, end ellipsis";
  EXPECT_EQ(r.OptionFlags, 0x2801u) << "text colour, glow size, composited";
  EXPECT_EQ(r.TextColor, COLORREF(0));
  EXPECT_EQ(r.GlowSize, 12);
  // Into the section: from 4 pixels in and 6 below the destination's top, to its size.
  EXPECT_EQ(r.Rect.left, 4);
  EXPECT_EQ(r.Rect.top, 26);
  EXPECT_EQ(r.Rect.right, 200);
  EXPECT_EQ(r.Rect.bottom, 30);
  EXPECT_EQ(r.BitsPerPixel, 32) << "glass needs the alpha of a 32-bit section";
}

TEST_F(ToolBarGlassTest, AnEmptyCaptionLeavesTheStripTransparent) {
  DrawGlassCaption(form.get(), "", TRect(0, 0, 120, 30), false, TRect(), clNone);
  TThemeRecord r = Record();
  ASSERT_EQ(r.Draws, 1);
  EXPECT_EQ(r.Length, 0);
  EXPECT_EQ(r.BitsPerPixel, 32);
  EXPECT_EQ(r.MaxAlpha, 0) << "nothing painted before the text: every pixel transparent";
  // The highlight is the only fill with alpha before the text.
  DrawGlassCaption(form.get(), "", TRect(0, 0, 120, 30), false, TRect(), clYellow);
  r = Record();
  EXPECT_GT(r.MaxAlpha, 0);
}

TEST_F(ToolBarGlassTest, AnEmptyDestinationDrawsNothing) {
  const TRect empties[] = {TRect(10, 10, 10, 40), TRect(10, 10, 60, 10), TRect(60, 40, 10, 10)};
  for (const TRect& dest : empties) {
    DrawGlassCaption(form.get(), "Quillon", dest, true, dest, clYellow);
    const TThemeRecord r = Record();
    EXPECT_EQ(r.Opens, 0);
    EXPECT_EQ(r.Draws, 0);
  }
}

}  // namespace
