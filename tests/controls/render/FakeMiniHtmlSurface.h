// A surface of fixed metrics for the mini-HTML engine: every character is half the font's
// height wide (one more when bold) and the font's height tall, so layouts can be worked out
// by hand. Its pictures are what the test puts in: an image list of listCount images,
// system icons of 16 and 32 pixels, named pictures for the container and the cache. It
// records what is drawn. Used by the native tests, the fuzz target and the benchmark.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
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

  // Pictures: what there is, and what was drawn where.
  minihtml::Size dpi{96, 96};
  int listCount = 0;
  minihtml::Size listSize{16, 16};
  std::map<std::string, minihtml::PictureInfo> pictures;  // "C:" (container) or "A:" (cache) and the name
  struct Placed {
    std::string what;  // "list 2", "small x", "large 3", or the picture's name
    minihtml::Rect r;
    bool stretch = false, print = false;
    double factor = 1;
  };
  std::vector<Placed> placed;
  std::vector<minihtml::Rect> clips;  // each ClipTo
  int clipDepth = 0;
  minihtml::Rect clipBox{-100000, -100000, 100000, 100000};  // the caller's clipping
  struct Face {
    minihtml::ControlFace face;
    minihtml::Rect r;
    bool themed;
  };
  std::vector<Face> faces;

  // A picture named name in the container ('C') or the cache ('A'), its area w by h.
  void AddPicture(char where, const std::string& name, int w, int h, int frames = 0, int frameX = 0, int frameY = 0) {
    pictures[std::string(1, where) + ":" + name] = {
        reinterpret_cast<const void*>(pictures.size() + 1), {w, h}, frameX, frameY, frames};
  }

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

  minihtml::Size LogPixels() override { return dpi; }
  int ListCount() override { return listCount; }
  minihtml::Size ListImageSize() override { return listSize; }
  void DrawListImage(int index, int x, int y, bool print, double factor) override {
    placed.push_back({"list " + std::to_string(index), {x, y, x, y}, false, print, factor});
  }
  minihtml::Size ShellIcon(const std::string& source, bool large, int x, int y, bool draw, bool print,
                           double factor) override {
    const int size = large ? 32 : 16;
    if (draw) placed.push_back({(large ? "large " : "small ") + source, {x, y, x, y}, false, print, factor});
    return {size, size};
  }
  // The container's names match in any case, the cache's addresses exactly.
  minihtml::PictureInfo FindPicture(minihtml::SourceKind kind, const std::string& name) override {
    const bool container = kind == minihtml::SourceKind::Container;
    for (const auto& [key, info] : pictures)
      if (key[0] == (container ? 'C' : 'A') && SameName(key.substr(2), name, container)) return info;
    return {};
  }
  static bool SameName(const std::string& a, const std::string& b, bool anyCase) {
    if (!anyCase) return a == b;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
  }
  void DrawPicture(const minihtml::PictureInfo& picture, const minihtml::Rect& r, bool stretch) override {
    for (const auto& [name, info] : pictures)
      if (info.Id == picture.Id) placed.push_back({name.substr(2), r, stretch});
  }
  minihtml::Rect ClipTo(const minihtml::Rect& r) override {
    clips.push_back(r);
    ++clipDepth;
    return {std::max(r.left, clipBox.left), std::max(r.top, clipBox.top), std::min(r.right, clipBox.right),
            std::min(r.bottom, clipBox.bottom)};
  }
  void Unclip() override { --clipDepth; }
  void DrawControlFace(const minihtml::ControlFace& face, const minihtml::Rect& r, bool themed) override {
    faces.push_back({face, r, themed});
  }
  void Restore(const minihtml::Font& font, minihtml::Color) override {
    selected = font;
    ++restored;
  }
};

// One engine call on a fake surface, with what it drew and answered.
struct TMiniHtmlCall {
  TFakeMiniHtmlSurface surface;
  minihtml::TMiniHtmlOutput out;
  const minihtml::TMiniHtmlOutput& Run(const minihtml::TMiniHtmlEntry& entry, const minihtml::TMiniHtmlInput& in) {
    minihtml::RunMiniHtml(surface, entry, in, out);
    return out;
  }
};
