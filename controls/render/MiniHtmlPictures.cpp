// The line routine's tags that place or paint something other than text: inline pictures,
// list bullets, paragraph and body backgrounds; and the stepped gradient they fill with.
#include <algorithm>
#include <cmath>

#include "MiniHtmlEngineInternal.h"
#include "SysUtils.h"

namespace minihtml {
namespace detail {

// ---- Inline pictures ----------------------------------------------------------------------
void Engine::Image(Pass& p, const std::string& tag, const std::string& upper) {
  ++pictures_;
  // The status bar keeps the source as written; the grid reads it upper-cased.
  const std::string& written = entry_.SourceCaseKept ? tag : upper;
  const bool hover = HasAttribute(upper, "ALT") && pictures_ == hoverPicture_;
  const PictureSource source = ReadPictureSource(AttributeValue(upper, hover ? "ALT" : "SRC", written));
  const Size stretch{ReadNumber(Attribute(upper, "WIDTH")), ReadNumber(Attribute(upper, "HEIGHT"))};
  const Size room = PlacePicture(p, source, stretch);
  if (room.cx == 0 && room.cy == 0) return;  // no picture: it takes no room

  // Only a measuring pass knows where the picture lies: a drawing pass counts no text.
  const long long px = static_cast<long long>(in_.X) - p.L.left;
  if (!p.drawing && inAnchor_ && p.x < px && px < static_cast<long long>(p.x) + room.cx && p.B.top < in_.Y &&
      in_.Y < static_cast<long long>(p.B.top) + room.cy) {
    p.onAnchorPicture = true;
    out_.AnchorVal = target_;
    hoverPicture_ = pictures_;
  }
  if (!Fit(p, room)) return;
  if (HasAttribute(upper, "ALIGN")) {
    if (upper.find("\"TOP") != std::string::npos) raise_ = lineHeight_ - gh_;
    else if (upper.find("\"MIDDLE") != std::string::npos) raise_ = (lineHeight_ - gh_) / 2;
  }
  if (entry_.StatusPictures && HasAttribute(upper, "WRAP")) {
    lineHeight_ = gh_;
    raise_ = 0;
  }
}

// Draws the picture at B's top-left while drawing; answers the room it takes on the line,
// in the canvas's pixels. A container or cache picture is drawn at that size too, so that
// text after it starts where it ends at any resolution.
Size Engine::PlacePicture(Pass& p, const PictureSource& source, Size stretch) {
  const Rect& B = p.B;
  if (source.Kind != SourceKind::Container && source.Kind != SourceKind::Address)
    return Scaled(ListOrIcon(source, B.left, B.top, p.drawing));
  const PictureInfo picture = s_.FindPicture(source.Kind, source.Rest);
  if (!picture.Id) return {};
  const bool stretched = stretch.cx >= 1 && stretch.cy >= 1;
  const Size room = Scaled(stretched ? stretch : picture.Area);
  if (!p.drawing) return room;
  if (stretched) {
    s_.DrawPicture(picture, {B.left, B.top, SaturatedAdd(B.left, room.cx), SaturatedAdd(B.top, room.cy)}, true);
    return room;
  }
  // An animation's frames cover parts of its area: the grid clears the whole area first.
  if (entry_.AreaFill && picture.Frames > 1 && blinkBackground_ != kNone)
    s_.FillRect({B.left, B.top, SaturatedAdd(B.left, room.cx), SaturatedAdd(B.top, room.cy)}, blinkBackground_);
  const Size offset = Scaled({picture.FrameX, picture.FrameY});
  const int left = SaturatedAdd(B.left, offset.cx), top = SaturatedAdd(B.top, offset.cy);
  s_.DrawPicture(picture, {left, top, SaturatedAdd(left, room.cx), SaturatedAdd(top, room.cy)}, false);
  return room;
}

Size Engine::ListOrIcon(const PictureSource& source, int x, int y, bool draw) {
  switch (source.Kind) {
    case SourceKind::ImageList: {
      const int index = ReadNumber(source.Rest);
      if (index < 0 || index >= s_.ListCount()) return {};  // a negative index is no source
      if (draw) s_.DrawListImage(index, x, y, in_.Print, in_.ResFactor);
      return s_.ListImageSize();
    }
    case SourceKind::SmallSystem:
    case SourceKind::LargeSystem:
      return s_.ShellIcon(source.Rest, source.Kind == SourceKind::LargeSystem, x, y, draw, in_.Print, in_.ResFactor);
    default: return {};
  }
}

// ---- List bullets -------------------------------------------------------------------------
// A bullet for the list level, 12 pixels a level: a filled one at odd levels, a ring at
// even ones. A second item on one line starts the next line.
void Engine::ListItem(Pass& p, Font& font) {
  if (p.listItemSeen) {
    p.lineFull = true;
    return;
  }
  p.listItemSeen = true;
  constexpr int kIndent = 12;
  const int level = std::min(listLevel_, 1 << 16);
  p.x = SaturatedAdd(p.x, kIndent * level);
  p.B.left = SaturatedAdd(p.B.left, kIndent * level - kIndent);
  if (p.drawing && !(entry_.BulletHidesWithText && hidden_)) {
    Font symbol = font;
    symbol.Name = "Symbol";
    s_.SelectFont(symbol);
    s_.DrawRun(level % 2 == 1 ? "\xB7" : "o", p.B, 0, kNone);
    s_.SelectFont(font);
  }
  p.B.left = SaturatedAdd(p.B.left, kIndent);
}

// ---- Backgrounds --------------------------------------------------------------------------
void Engine::ParagraphBackground(Pass& p, const std::string& upper) {
  const Color color = ColorValue(Attribute(upper, "BGCOLOR"));
  if (!p.drawing || color == kNone) return;
  paraBackground_ = true;
  savedParaBack_ = background_;
  background_ = color;
  const Color to = entry_.StatusBackgrounds ? ColorValue(Attribute(upper, "BGCOLORTO")) : kNone;
  if (to == kNone) {
    s_.FillRect(Band(p.L, 0), color);
    return;
  }
  FillSteppedGradient(s_, color, to, true, Band(p.L, 2), 64, kNone);
  background_ = kNone;
}

// The body paints once, while drawing: its colour first, then its pictures over it (a
// colour painted last would hide them).
void Engine::Body(Pass& p, const std::string& tag, const std::string& upper) {
  if (!p.drawing || (entry_.StatusBackgrounds && in_.Selected)) return;
  BodyColor(upper);
  const std::string& written = entry_.SourceCaseKept ? tag : upper;
  // clang-format off
  static constexpr struct { std::string_view name; BodyPlace place; bool status; } kPictures[] = {
      {"BACKGROUND", kTiled, false}, {"BGTOPLEFT", kTopLeft, true}, {"BGTOPRIGHT", kTopRight, true}};
  // clang-format on
  for (const auto& [name, place, status] : kPictures)
    if (HasAttribute(upper, name) && (entry_.StatusPictures || !status))
      BodyPicture(p, AttributeValue(upper, name, written), place);
}

void Engine::BodyColor(const std::string& upper) {
  const std::string value = Attribute(upper, "BGCOLOR");
  if (entry_.GridBodyColor) {
    Color color = background_;
    if (value.find("CL") != std::string::npos) color = HtmlColorFromName(LowerCase(value));
    if (value.find('#') != std::string::npos) color = HexColorToColor(value);
    background_ = color;
    savedFontBack_ = background_;
    if (color != kNone) s_.FillRect(in_.Bounds, color);
    return;
  }
  const Color color = ColorValue(value);
  if (color == kNone) return;
  const Color to = ColorValue(Attribute(upper, "BGCOLORTO"));
  if (to == kNone) {
    savedFontBack_ = background_;
    background_ = color;
    s_.FillRect(Rect{in_.Bounds.left - 2, in_.Bounds.top, in_.Bounds.right, in_.Bounds.bottom}, color);
    return;
  }
  const std::string dir = Attribute(upper, "DIR");
  FillSteppedGradient(s_, color, to, dir.empty() || dir == "H", in_.Bounds, 64, kNone);
  background_ = kNone;
}

// A container or cache picture is tiled over the text rectangle or drawn once in a top
// corner, clipped to the rectangle. The status bar also draws an image-list or icon
// source once: the background at the current position, the corners at the run's left or
// with its right edge on the run's right.
void Engine::BodyPicture(Pass& p, const std::string& value, BodyPlace place) {
  const PictureSource source = ReadPictureSource(value);
  const Rect& r = in_.Bounds;
  if (source.Kind == SourceKind::Container || source.Kind == SourceKind::Address) {
    const PictureInfo picture = s_.FindPicture(source.Kind, source.Rest);
    const Size size = Scaled(picture.Area);
    if (!picture.Id || size.cx <= 0 || size.cy <= 0) return;
    const Rect clip = s_.ClipTo(r);
    if (place == kTiled) Tile(picture, size, clip);
    else {
      const int left = place == kTopLeft ? r.left : SaturatedAdd(r.right, -size.cx);
      s_.DrawPicture(picture, {left, r.top, SaturatedAdd(left, size.cx), SaturatedAdd(r.top, size.cy)}, false);
    }
    s_.Unclip();
    return;
  }
  if (!entry_.StatusPictures) return;
  int left = p.B.left;
  if (place == kTopRight) left = SaturatedAdd(p.B.right, -ListOrIcon(source, 0, 0, false).cx);
  ListOrIcon(source, left, p.B.top, true);
}

// Tiles from the rectangle's top-left, but only those that meet the clip box: a tiny
// picture on a free-running rectangle would otherwise take billions of draws.
void Engine::Tile(const PictureInfo& picture, Size size, const Rect& clip) {
  const Rect& r = in_.Bounds;
  auto first = [](int from, int to, int step) {  // the first offset whose tile reaches to
    const long long gap = static_cast<long long>(to) - from;
    return gap <= 0 ? 0LL : gap / step * step;
  };
  const long long width = r.Width(), height = r.Height();
  for (long long row = first(r.top, clip.top, size.cy); row < height && r.top + row < clip.bottom; row += size.cy)
    for (long long col = first(r.left, clip.left, size.cx); col < width && r.left + col < clip.right; col += size.cx) {
      const int x = static_cast<int>(r.left + col), y = static_cast<int>(r.top + row);
      s_.DrawPicture(picture, {x, y, SaturatedAdd(x, size.cx), SaturatedAdd(y, size.cy)}, false);
    }
}

}  // namespace detail

void Outline(TMiniHtmlSurface& s, const Rect& r, Color color) {
  s.Line(r.left, r.top, r.right - 1, r.top, color);
  s.Line(r.right - 1, r.top, r.right - 1, r.bottom - 1, color);
  s.Line(r.right - 1, r.bottom - 1, r.left, r.bottom - 1, color);
  s.Line(r.left, r.bottom - 1, r.left, r.top, color);
}

void FillSteppedGradient(TMiniHtmlSurface& s, Color from, Color to, bool horizontal, const Rect& r, int bands,
                         Color border) {
  bands = std::clamp(bands, 1, 4096);
  const Color a = s.ResolveColor(from), b = s.ResolveColor(to);
  const int extent = horizontal ? r.Width() : r.Height();
  const double size = static_cast<double>(extent) / bands;
  auto channel = [&](int shift, int i) {
    const int start = (a >> shift) & 0xFF, end = (b >> shift) & 0xFF;
    return static_cast<Color>(start + static_cast<int>(std::nearbyint(static_cast<double>(i) * (end - start) / bands)));
  };
  for (int i = 0; i < bands; ++i) {
    const Color color = channel(0, i) | (channel(8, i) << 8) | (channel(16, i) << 16);
    const int first = static_cast<int>(std::nearbyint(i * size));  // halves to even
    const int length = static_cast<int>(size) + 1;
    Rect band = r;
    if (horizontal) {
      band.left = r.left + first;
      band.right = std::min(r.right, band.left + length);
    } else {
      band.top = r.top + first;
      band.bottom = std::min(r.bottom, band.top + length);
    }
    s.FillRect(band, color);
  }
  if (border != kNone) Outline(s, r, border);
}

}  // namespace minihtml
