// The grid's form controls in tagged text on the fixed-metrics surface ("gh" 10 pixels
// high): their room on the line, the faces and boxes they are drawn with, and the
// control reported under a point or by its identifier, natively.
#include <gtest/gtest.h>

#include "FakeMiniHtmlSurface.h"
#include "MiniHtmlEngine.h"

using namespace minihtml;

namespace {
using minihtml::Rect;  // not the class library's, which Windows builds see too

std::string Tag(const std::string& type, const std::string& width, const std::string& value = "",
                const std::string& id = "i") {
  return "<CONTROL TYPE=\"" + type + "\" ID=\"" + id + "\" VALUE=\"" + value + "\" WIDTH=\"" + width + "\">";
}

TEST(MiniHtmlControls, EachTypeTakesItsRoom) {
  struct Case {
    std::string text;
    int x, y;
  };
  const Case cases[] = {
      {Tag("EDIT", "40"), 40, 16},
      {Tag("password", "40"), 40, 16},
      {Tag("MASK", "40"), 40, 16},
      {Tag("COMBO", "50"), 50, 25},
      {Tag("CHECK", "99"), 16, 16},
      {Tag("RADIO", "1"), 16, 16},
      {Tag("BUTTON", "30"), 30, 18},
      {Tag("SLIDER", "30"), 30, 16},                // unknown: room, no drawing
      {"<CONTROL TYPE=\"EDIT\" ID=\"i\">", 0, 10},  // no width: ignored
      {Tag("EDIT", ""), 0, 10},
      {Tag("EDIT", "4O"), 0, 10},
      {Tag("EDIT", "-5"), 0, 10},
      {"ab" + Tag("EDIT", "40") + "cd", 60, 16},
  };
  for (const Case& c : cases) {
    TMiniHtmlCall call;
    const TMiniHtmlOutput& out =
        call.Run(kGridEntry, {.Text = c.text, .Bounds = {0, 0, 200, 100}, .CheckHeight = true});
    EXPECT_EQ(out.XSize, c.x) << c.text;
    EXPECT_EQ(out.YSize, c.y) << c.text;
  }
  TMiniHtmlCall status;  // the status bar knows no form controls
  EXPECT_EQ(
      status.Run(kStatusBarEntry, {.Text = Tag("EDIT", "40"), .Bounds = {0, 0, 200, 100}, .CheckHeight = true}).XSize,
      0);
  TMiniHtmlCall other;
  other.Run(kGridEntry, {.Text = Tag("SLIDER", "30", "v"), .Bounds = {0, 0, 200, 100}});
  EXPECT_TRUE(other.surface.faces.empty());
  EXPECT_TRUE(other.surface.runs.empty());
  EXPECT_TRUE(other.surface.lines.empty());
}

TEST(MiniHtmlControls, FacesFollowTheValueThePointAndTheButton) {
  struct Case {
    std::string text;
    int x, y;
    bool pressed;
    ControlFace face;
    Rect at;
  };
  const ControlFace check{"button", 3, 1, 4, 0x4000}, radio{"button", 2, 1, 4, 0x4004};
  const ControlFace push{"button", 1, 1, 4, 0x10}, combo{"combobox", 1, 1, 3, 0x5};
  auto with = [](ControlFace f, int state, unsigned frame) {
    f.State = state;
    f.FrameState |= frame;
    return f;
  };
  // Boxes on a line whose left is 1 and whose bottom is the control's height.
  const Case cases[] = {
      {Tag("CHECK", "16", "true"), -1, -1, false, with(check, 5, 0x400), {3, 1, 16, 16}},
      {Tag("CHECK", "16", "no"), -1, -1, false, check, {3, 1, 16, 16}},
      {Tag("CHECK", "16", "TRUE"), 8, 8, true, with(check, 5, 0x400), {3, 1, 16, 16}},
      {Tag("RADIO", "16", "True"), -1, -1, false, with(radio, 5, 0x400), {3, 2, 15, 16}},
      {Tag("RADIO", "16", ""), -1, -1, false, radio, {3, 2, 15, 16}},
      {Tag("BUTTON", "40", "Go"), 10, 10, true, with(push, 3, 0x200), {3, -2, 39, 18}},
      {Tag("BUTTON", "40", "Go"), 10, 10, false, with(push, 2, 0), {3, -2, 39, 18}},
      {Tag("BUTTON", "40", "Go"), 39, 10, true, push, {3, -2, 39, 18}},  // just right of it
      {Tag("BUTTON", "40", "Go"), 10, -8, true, push, {3, -2, 39, 18}},  // just above it
      {Tag("COMBO", "60", "pick"), 50, 10, true, with(combo, 2, 0), {42, 6, 58, 23}},
      {Tag("COMBO", "60", "pick"), 70, 10, false, combo, {42, 6, 58, 23}},
  };
  for (const Case& c : cases)
    for (bool themed : {true, false}) {
      TMiniHtmlCall call;
      call.Run(
          kGridEntry,
          {.Text = c.text, .Bounds = {0, 0, 200, 100}, .X = c.x, .Y = c.y, .Pressed = c.pressed, .Themed = themed});
      ASSERT_EQ(call.surface.faces.size(), 1u) << c.text;
      EXPECT_EQ(call.surface.faces[0].face, c.face) << c.text << " at " << c.x << "," << c.y;
      EXPECT_EQ(call.surface.faces[0].r, c.at) << c.text;
      EXPECT_EQ(call.surface.faces[0].themed, themed) << c.text;
    }
}

TEST(MiniHtmlControls, BoxesFramesAndValues) {
  struct Case {
    std::string text;
    Rect frame;  // the outline; empty for none
    std::string shown;
    Rect valueAt;
    unsigned flags;
  };
  const Case cases[] = {
      {Tag("EDIT", "40", "a&amp;b"), {1, 3, 41, 17}, "a&b", {3, 4, 41, 16}, kNoPrefix},
      {Tag("MASK", "40", "&quot;12&quot;"), {1, 3, 41, 17}, "\"12\"", {3, 4, 41, 16}, kNoPrefix},
      {Tag("PASSWORD", "40", "s&amp;x"), {1, 3, 41, 17}, "***", {3, 4, 41, 16}, kNoPrefix},
      {Tag("COMBO", "60", "pick"), {1, 3, 61, 26}, "pick", {3, 6, 44, 25}, kNoPrefix},
      {Tag("BUTTON", "40", "&amp;Go"), {}, "&Go", {5, 0, 37, 16}, kCenter | kVCenter | kSingleLine | kNoPrefix},
  };
  for (const Case& c : cases)
    for (bool themed : {true, false}) {
      TMiniHtmlCall call;
      call.Run(kGridEntry, {.Text = c.text, .Bounds = {0, 0, 200, 100}, .Themed = themed});
      ASSERT_EQ(call.surface.runs.size(), 1u) << c.text;
      EXPECT_EQ(call.surface.runs[0].text, c.shown) << c.text;
      EXPECT_EQ(call.surface.runs[0].r, c.valueAt) << c.text;
      EXPECT_EQ(call.surface.runs[0].flags, c.flags) << c.text;
      if (c.frame == Rect{}) {
        EXPECT_TRUE(call.surface.lines.empty()) << c.text;
        continue;
      }
      ASSERT_EQ(call.surface.lines.size(), 4u) << c.text;
      const auto& top = call.surface.lines[0];
      const auto& bottom = call.surface.lines[2];
      EXPECT_EQ((Rect{top.x1, top.y1, top.x2 + 1, bottom.y1 + 1}), c.frame) << c.text;
      for (const auto& line : call.surface.lines) EXPECT_EQ(line.color, themed ? 0xB99D7F : 0x808080) << c.text;
    }
}

TEST(MiniHtmlControls, TheControlUnderThePointOrAskedForIsReported) {
  // "ab" 10 wide, then the edit box 11..51, the check box 51..67 and the button 67..97; the
  // line is the button's 18 high, its text bottom 18, so a point counts between 8 and 18.
  const std::string cell =
      "ab" + Tag("EDIT", "40", "J&amp;J", "e") + Tag("CHECK", "16", "TRUE", "c") + Tag("BUTTON", "30", "Go", "b");
  struct Case {
    int x, y;
    std::string id;  // asked for
    bool result;
    std::string anchor, ctrlID, value, type;
    Rect at;
  };
  const Case cases[] = {
      {20, 12, "", true, "ctrl", "e", "J&J", "EDIT", {11, 0, 51, 16}},
      {20, 4, "", false, "ctrl", "e", "J&J", "EDIT", {11, 0, 51, 16}},  // above the text's height
      {60, 12, "", true, "ctrl", "c", "TRUE", "CHECK", {51, 0, 67, 16}},
      {80, 12, "", true, "ctrl", "b", "Go", "BUTTON", {67, 0, 97, 18}},
      {11, 12, "", false, "", "", "", "", {}},  // on the edit box's left edge
      {5, 12, "", false, "", "", "", "", {}},
      {-1, -1, "c", false, "ctrl", "c", "TRUE", "CHECK", {51, 0, 67, 16}},
      {-1, -1, "C", false, "", "C", "", "", {}},  // identifiers keep their case
  };
  for (const Case& c : cases) {
    TMiniHtmlCall call;
    const TMiniHtmlOutput& out =
        call.Run(kGridEntry,
                 {.Text = cell, .Bounds = {0, 0, 300, 50}, .X = c.x, .Y = c.y, .CheckHotSpot = true, .CtrlID = c.id});
    EXPECT_EQ(out.Result, c.result) << c.x << "," << c.y << " " << c.id;
    EXPECT_EQ(out.AnchorVal, c.anchor) << c.x << "," << c.y << " " << c.id;
    EXPECT_EQ(out.CtrlID, c.ctrlID) << c.x << "," << c.y << " " << c.id;
    EXPECT_EQ(out.CtrlVal, c.value) << c.x << "," << c.y << " " << c.id;
    EXPECT_EQ(out.CtrlType, c.type) << c.x << "," << c.y << " " << c.id;
    EXPECT_EQ(out.CtrlRect, c.at) << c.x << "," << c.y << " " << c.id;
    EXPECT_TRUE(call.surface.faces.empty());
  }
  // Without hit testing the identifier is no input; a drawing call reports what its lines'
  // measuring passes found under the point (its result, as for anchor text, is a hit test's).
  TMiniHtmlCall drawn;
  drawn.Run(kGridEntry, {.Text = cell, .Bounds = {0, 0, 300, 50}, .X = 60, .Y = 12, .CtrlID = "e"});
  EXPECT_EQ(drawn.out.CtrlID, "c");
  EXPECT_EQ(drawn.out.CtrlRect, (Rect{51, 0, 67, 16}));
  EXPECT_FALSE(drawn.out.Result);
  TMiniHtmlCall none;
  none.Run(kGridEntry, {.Text = cell, .Bounds = {0, 0, 300, 50}, .CtrlID = "e"});
  EXPECT_EQ(none.out.CtrlID, "");
}

TEST(MiniHtmlControls, AControlThatDoesNotFitStartsTheNextLine) {
  TMiniHtmlCall call;
  const TMiniHtmlOutput& out = call.Run(
      kGridEntry,
      {.Text = "abcdefgh" + Tag("EDIT", "21") + Tag("BUTTON", "90"), .Bounds = {0, 0, 61, 100}, .CheckHeight = true});
  // 40 of text and 21 of edit box overflow the 60 of the line: the box starts the next line;
  // the button, wider than any line, follows it there and overflows it.
  EXPECT_EQ(out.YSize, 10 + 18);
  EXPECT_EQ(out.XSize, 21 + 90);
}

}  // namespace
