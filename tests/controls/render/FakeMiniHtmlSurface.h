// A surface of fixed metrics for the mini-HTML engine: every character is half the font's
// height wide (one more when bold) and the font's height tall, so layouts can be worked out
// by hand. It records what is drawn. Used by the native tests and the fuzz target.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MiniHtmlEngine.h"
#include "MiniHtmlMarkup.h"

class TFakeMiniHtmlSurface : public minihtml::TMiniHtmlSurface {
 public:
  struct Drawn {
    std::string text;
    minihtml::Rect r;
    minihtml::Font font;
    minihtml::Color background;
    unsigned flags;
  };
  struct Segment {
    int x1, y1, x2, y2;
    minihtml::Color color;
  };

  minihtml::Font canvasFont{"Tahoma", -10, 0, 0};
  minihtml::Color brush = 0xFFFFFF;
  std::vector<Drawn> runs;
  struct Fill {
    minihtml::Rect r;
    minihtml::Color color;
  };
  std::vector<Fill> fills;
  std::vector<minihtml::Rect> focusRects;
  std::vector<Segment> lines;
  minihtml::Font selected;
  int restored = 0;

  static int CharHeight(const minihtml::Font& f) { return f.Height == 0 ? 10 : std::abs(f.Height); }
  static int CharWidth(const minihtml::Font& f) {
    return std::max(1, CharHeight(f) / 2) + ((f.Style & minihtml::kFontBold) ? 1 : 0);
  }
  // Characters shown: with prefix processing "&x" shows x and "&&" one ampersand.
  static size_t Shown(const std::string& text, unsigned flags) {
    if (flags & minihtml::kNoPrefix) return text.size();
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i, ++n)
      if (text[i] == '&' && i + 1 < text.size()) ++i;
    return n;
  }
  int Width(const std::string& text, unsigned flags) const {
    return static_cast<int>(std::min<size_t>(Shown(text, flags), 1u << 20)) * CharWidth(selected);
  }

  minihtml::Font CanvasFont() override { return canvasFont; }
  minihtml::Color CanvasBrush() override { return brush; }
  void SelectFont(const minihtml::Font& font) override { selected = font; }
  int PointsToHeight(int points) override { return -std::clamp(points, -100000, 100000) * 96 / 72; }
  minihtml::Size TextExtent(const std::string& text) override {
    return {Width(text, minihtml::kNoPrefix), CharHeight(selected)};
  }
  void MeasureRun(const std::string& text, minihtml::Rect& r, unsigned flags) override {
    r.right = minihtml::SaturatedAdd(r.left, Width(text, flags));
    r.bottom = minihtml::SaturatedAdd(r.top, CharHeight(selected));
  }
  void DrawRun(const std::string& text, const minihtml::Rect& r, unsigned flags, minihtml::Color background) override {
    runs.push_back({text, r, selected, background, flags});
  }
  void FillRect(const minihtml::Rect& r, minihtml::Color color) override { fills.push_back({r, color}); }
  minihtml::Color ResolveColor(minihtml::Color color) override { return color; }
  void Line(int x1, int y1, int x2, int y2, minihtml::Color color) override {
    lines.push_back({x1, y1, x2, y2, color});
  }
  void FocusRect(const minihtml::Rect& r) override { focusRects.push_back(r); }
  void Restore(const minihtml::Font& font, minihtml::Color) override {
    selected = font;
    ++restored;
  }
};
