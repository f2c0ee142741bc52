// The grid's form controls on memory bitmaps under Wine: every type in every state equals
// the theme's DrawThemeBackground (Wine's default theme) or, where uxtheme is missing (a
// second CTest entry), DrawFrameControl, drawn by the test itself at the controls' boxes; and
// the control under a point in a cell of several.
#include <gtest/gtest.h>

#include <uxtheme.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "MiniHtml.h"
#include "MiniHtmlHelpers.h"
#include "MiniHtmlSheet.h"
#include "RenderProbe.h"

using namespace minihtml_sheet;
using namespace render_probe;

namespace {

// The theme library as this process found it (none where it is missing).
HMODULE Uxtheme() { return GetModuleHandleA("uxtheme.dll"); }

// The entry point is looked up at run time, so a process without the library gets false. The &&
// keeps the null pointer from being called.
bool ThemedHere() {
  // Going through void* changes the function type without the compiler's warning about casts
  // between unlike function types.
  auto active = reinterpret_cast<BOOL(WINAPI*)()>(
      reinterpret_cast<void*>(Uxtheme() ? GetProcAddress(Uxtheme(), "IsThemeActive") : nullptr));
  return active && active();
}

// What the test draws for a face: the theme's part, or the classic frame control.
void Face(TCanvas* canvas, const wchar_t* themeClass, int part, int state, UINT frameType, UINT frameState, RECT r) {
  // Both ways of drawing share the rectangle and differ in how the state is given: the theme takes
  // a part and a state number, the classic control a type and a set of flags, so each case has to
  // supply both.
  HDC dc = canvas->Handle();
  if (!ThemedHere()) {
    DrawFrameControl(dc, &r, frameType, frameState);
    return;
  }
  using Open = HTHEME(WINAPI*)(HWND, LPCWSTR);
  using Draw = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
  using Close = HRESULT(WINAPI*)(HTHEME);
  // ThemedHere was true on this path, so the module handle is not null here.
  auto open = reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(Uxtheme(), "OpenThemeData")));
  auto draw = reinterpret_cast<Draw>(reinterpret_cast<void*>(GetProcAddress(Uxtheme(), "DrawThemeBackground")));
  auto close = reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(Uxtheme(), "CloseThemeData")));
  HTHEME theme = open(nullptr, themeClass);
  // A fatal assertion leaves only this helper, not the test that called it; the caller goes on,
  // and its comparison of pixels then runs without this face.
  ASSERT_NE(theme, nullptr);
  draw(theme, dc, part, state, &r, nullptr);
  close(theme);
}

// The edit boxes' one-pixel frame.
void Frame(TCanvas* canvas, const TRect& r) {
  // Colours are 0x00BBGGRR: the themed frame is red 7F, green 9D, blue B9, the classic one a mid
  // grey.
  canvas->Pen()->SetColor(ThemedHere() ? TColor(0xB99D7F) : TColor(0x808080));
  // With a clear brush Rectangle draws the outline alone. Its right and bottom edges are
  // exclusive, so Rect(1, 3, 81, 26) marks columns 1 to 80 and rows 3 to 25.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(r);
}

// DT_NOPREFIX keeps an ampersand as a character; without it "a&b" would come out as "a" and an
// underlined "b".
void Value(TCanvas* canvas, const std::string& text, TRect r, UINT flags) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawText(text, r, flags | DT_NOPREFIX);
}

// Ties the environment to the path Face takes. Without it a run meant for one way of drawing could
// quietly use the other, and the comparisons below would still agree. Any "uxtheme=" in the
// variable counts as missing, whatever follows it; an unset variable means themed.
TEST(MiniHtmlControlsGdi, RunsThemedUnlessUxthemeIsMissing) {
  const char* overrides = std::getenv("WINEDLLOVERRIDES");
  const bool missing = overrides && std::string(overrides).find("uxtheme=") != std::string::npos;
  EXPECT_EQ(ThemedHere(), !missing);
}

// Each case is drawn twice on sheets of equal size, once by the engine from its tag and once by
// the case's own closure, and the two bitmaps must match pixel for pixel.
TEST(MiniHtmlControlsGdi, EachTypeAndStateIsTheSystemsDrawing) {
  const int gh = H(), edit = gh + 6;  // an edit box's line: its bottom is its height
  struct Case {
    std::string type, value;
    int width, x, y;
    bool pressed;
    std::function<void(TCanvas*)> reference;
  };
  // The order of the three calls matters: the value's box ends at 64 but the drop button starts at
  // 62, so the button has to be drawn last to cover the overlap.
  auto combo = [&](int state) {
    return [state](TCanvas* c) {
      Frame(c, Rect(1, 3, 81, 26));
      Value(c, "pick", Rect(3, 6, 64, 25), 0);
      Face(c, L"combobox", 1, state, DFC_SCROLL, DFCS_SCROLLCOMBOBOX, Rect(62, 6, 78, 23));
    };
  };
  // The closures copy their arguments because they run in the loop below, long after the lambda
  // that made them has returned.
  auto box = [](int part, int state, UINT frameState, TRect r) {
    return [=](TCanvas* c) { Face(c, L"button", part, state, DFC_BUTTON, frameState, r); };
  };
  // The face is 20 pixels high and starts at -2, so its top two rows fall outside the sheet. The
  // caption's box lies two pixels inside it on each side.
  auto button = [](int state, UINT pushed) {
    return [=](TCanvas* c) {
      Face(c, L"button", 1, state, DFC_BUTTON, DFCS_BUTTONPUSH | pushed, Rect(3, -2, 59, 18));
      Value(c, "Go", Rect(5, 0, 57, 16), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
  };
  // A point of -1, -1 is over no control. That is why the first button, though pressed, is still
  // drawn in state 1: pressing shows only together with the point, as state 3.
  const Case cases[] = {
      {"EDIT", "a&b", 60, -1, -1, false,
       [&](TCanvas* c) {
         Frame(c, Rect(1, 3, 61, edit + 1));
         Value(c, "a&b", Rect(3, 4, 61, edit), 0);
       }},
      {"MASK", "12", 60, -1, -1, false,
       [&](TCanvas* c) {
         Frame(c, Rect(1, 3, 61, edit + 1));
         Value(c, "12", Rect(3, 4, 61, edit), 0);
       }},
      {"PASSWORD", "abc", 60, -1, -1, false,
       [&](TCanvas* c) {
         Frame(c, Rect(1, 3, 61, edit + 1));
         Value(c, "***", Rect(3, 4, 61, edit), 0);
       }},
      {"COMBO", "pick", 80, -1, -1, false, combo(1)},
      {"COMBO", "pick", 80, 70, 15, false, combo(2)},  // under the point
      {"CHECK", "TRUE", 16, -1, -1, false, box(3, 5, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED, Rect(3, 1, 16, 16))},
      {"CHECK", "false", 16, -1, -1, false, box(3, 1, DFCS_BUTTONCHECK | DFCS_FLAT, Rect(3, 1, 16, 16))},
      {"RADIO", "true", 16, -1, -1, false, box(2, 5, DFCS_BUTTONRADIO | DFCS_FLAT | DFCS_CHECKED, Rect(3, 2, 15, 16))},
      {"RADIO", "", 16, -1, -1, false, box(2, 1, DFCS_BUTTONRADIO | DFCS_FLAT, Rect(3, 2, 15, 16))},
      {"BUTTON", "Go", 60, -1, -1, true, button(1, 0)},
      {"BUTTON", "Go", 60, 20, 10, false, button(2, 0)},
      {"BUTTON", "Go", 60, 20, 10, true, button(3, DFCS_PUSHED)},
  };
  for (const Case& c : cases) {
    // New sheets for each case keep pens, brushes and pixels of one case out of the next.
    Sheet drawn(200, 40), reference(200, 40);
    TMiniHtmlExResults results;
    // The value goes into the attribute entity-encoded while the reference draws it plain, so the
    // engine's decoding is compared as well.
    DrawMiniHtmlEx({.Canvas = drawn.Canvas(),
                    .Text = "<CONTROL TYPE=\"" + c.type + "\" ID=\"x\" VALUE=\"" +
                            minihtml::EncodeHtmlEntities(c.value) + "\" WIDTH=\"" + std::to_string(c.width) + "\">",
                    .Rect = Rect(0, 0, 200, 40),
                    .X = c.x,
                    .Y = c.y,
                    .Pressed = c.pressed},
                   results);
    c.reference(reference.Canvas());
    EXPECT_TRUE(SamePixels(drawn.bitmap.get(), reference.bitmap.get()))
        << c.type << " " << c.value << " at " << c.x << "," << c.y << (c.pressed ? " pressed" : "");
  }
}

// A point gives a true result and the control's details; asking by identifier gives the same
// details with a false result.
TEST(MiniHtmlControlsGdi, TheControlUnderThePointOfACell) {
  // The line starts at 1, so the boxes follow "ab" without gaps: edit x0 to x0 + 40, check to x0 +
  // 56, button to x0 + 86.
  const int x0 = 1 + W("ab"), gh = H();
  const std::string cell =
      "ab<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"J&amp;J\" WIDTH=\"40\">"
      "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\">"
      "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"30\">";
  struct Case {
    int x, y;
    std::string asked;
    bool result;
    std::string anchor, id, value, type;
    TRect at;
  };
  // The text takes the bottom gh rows of the 18, and this is their middle: for a text height of
  // 14, rows 4 to 18 and y = 11.
  const int y = 18 - gh / 2;  // on the line's text height: the button makes it 18 high
  const Case cases[] = {
      {x0 + 5, y, "", true, "ctrl", "e", "J&J", "EDIT", Rect(x0, 0, x0 + 40, gh + 6)},
      {x0 + 45, y, "", true, "ctrl", "c", "TRUE", "CHECK", Rect(x0 + 40, 0, x0 + 56, 16)},
      {x0 + 60, y, "", true, "ctrl", "b", "Go", "BUTTON", Rect(x0 + 56, 0, x0 + 86, 18)},
      {x0 - 2, y, "", false, "", "", "", "", TRect()},
      {x0 + 90, y, "", false, "", "", "", "", TRect()},
      {-1, -1, "b", false, "ctrl", "b", "Go", "BUTTON", Rect(x0 + 56, 0, x0 + 86, 18)},
  };
  for (const Case& c : cases) {
    Sheet sheet(200, 40);
    TMiniHtmlExResults r;
    const bool result = DrawMiniHtmlEx({.Canvas = sheet.Canvas(),
                                        .Text = cell,
                                        .Rect = Rect(0, 0, 200, 40),
                                        .X = c.x,
                                        .Y = c.y,
                                        .CheckHotSpot = true,
                                        .CtrlID = c.asked},
                                       r);
    EXPECT_EQ(result, c.result) << c.x << " " << c.asked;
    EXPECT_EQ(r.AnchorVal, c.anchor) << c.x << " " << c.asked;
    EXPECT_EQ(r.CtrlID, c.id) << c.x << " " << c.asked;
    EXPECT_EQ(r.CtrlVal, c.value) << c.x << " " << c.asked;
    EXPECT_EQ(r.CtrlType, c.type) << c.x << " " << c.asked;
    EXPECT_EQ(r.CtrlRect, c.at) << c.x << " " << c.asked;
    // A hit test must not draw: no pixel of the sheet may differ from white.
    EXPECT_EQ(BoundingBox(sheet.bitmap.get(), [](TColor colour) { return colour != clWhite; }), NoPixels);
  }
}

}  // namespace
