// libFuzzer target of the mini-HTML reader and engine on a surface of fixed metrics: both
// entries measure, draw and hit-test the input in a cell-sized and a hint-sized rectangle.
// The first input byte picks the options, so flags, points and the resolution vary with
// the text. The surface holds an image list and pictures for the sources the seeds name.
// The grid's helpers run on it too.
#include <cstddef>
#include <cstdint>
#include <string>

#include <cstdlib>

#include "FakeMiniHtmlSurface.h"
#include "MiniHtmlHelpers.h"
#include "MiniHtmlEngine.h"

using namespace minihtml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  static const Rect kBounds[] = {{0, 0, 64, 18}, {0, 0, 300, 200}};  // a grid cell, a hint
  for (const TMiniHtmlEntry* entry : {&kStatusBarEntry, &kGridEntry})
    for (const Rect& bounds : kBounds)
      for (int mode = 0; mode < 3; ++mode) {
        TFakeMiniHtmlSurface surface;
        surface.listCount = 2;
        surface.AddPicture('C', "logo", 20, 10);
        surface.AddPicture('C', "anim", 40, 30, 3, 10, 5);
        surface.AddPicture('C', "dot", 5, 5);  // tiled over the whole rectangle
        surface.AddPicture('A', "RES://X", 12, 12);
        surface.dpi = {96 + options % 4 * 24, 96 + options % 3 * 48};
        TMiniHtmlOutput out;
        TMiniHtmlInput in{.Text = text,
                          .Bounds = bounds,
                          .X = options % 64,
                          .Y = options % 16,
                          .FocusLink = (options >> 4) % 3 - 1,
                          .HoverLink = (options >> 2) % 3,
                          .ShadowOffset = 1,
                          .CheckHotSpot = mode == 1,
                          .CheckHeight = mode == 2,
                          .Print = (options & 2) != 0,
                          .Selected = (options & 0x40) != 0,
                          .Blink = (options & 0x20) != 0,
                          .HoverStyle = (options & 0x80) != 0,
                          .WordWrap = (options & 1) != 0,
                          .Pressed = (options & 8) != 0,
                          .Themed = (options & 4) != 0,
                          .ResFactor = 1.0 + options % 3,
                          .HoverColor = 0x00FF00,
                          .LineSpacing = options % 5,
                          .CtrlID = "e"};
        RunMiniHtml(surface, *entry, in, out);
      }
  // The helpers; a value survives being written into a control tag and read back.
  if (DecodeHtmlEntities(EncodeHtmlEntities(text)) != text) std::abort();
  std::string cell = "<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"9\">" + text;
  if (!SetHtmlControlValue(cell, "e", text) || ParseHtmlControlTag(cell.substr(0, cell.find('>') + 1)).Value != text)
    std::abort();
  HtmlToPlainText(text);
  NextHtmlEditControl(text, "e");
  ClearHtmlRadioControls(text);
  const std::string search = text.substr(0, options % 4);
  RemoveHtmlTagPair(HighlightHtmlText(text, search, "M", (options & 1) != 0), "M");
  // The reader alone, on the same text.
  PreprocessMarkup(text, true);
  ClassifyTag(text);
  int points = 0;
  FontSizePoints(text, points);
  ColorValue(text);
  ReadPictureSource(text);
  return 0;
}
