/*
 * Computes caption backgrounds pixel by pixel and reduces tagged caption text to plain text.
 * ShadeCaption prepares a white bitmap, wraps it with colour and light in a TShader and hands that
 * to the painter for the requested type. Painters work out a darkness, turn it into a brightness
 * with Shade and into a pixel with Scale. Random comes from the global RandSeed, which is fixed
 * for the run and put back afterwards.
 */
#include "KsqPanelShades.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "KsqOfficeRounding.h"
#include "System.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kMetalStreaks = 251;
// Any fixed start will do: what matters is that every rebuild draws the same numbers.
constexpr uint32_t kShadeSeed = 0;

// Everything one shade type needs: the bitmap, the caption colour and the light.
class TShader {
 public:
  // Red sits in the lowest byte and blue in the third. The bitmap is held by reference and must
  // outlive the shader.
  TShader(TShadePixels& bitmap, uint32_t rgb, int light)
      : b_(bitmap), r_(rgb & 0xFF), g_((rgb >> 8) & 0xFF), blue_((rgb >> 16) & 0xFF), light_(light) {}

  int W() const { return b_.Width; }
  int H() const { return b_.Height; }
  int Light() const { return light_; }
  // The caption colour at brightness v, each channel cut to 8 bits.
  uint32_t Scale(int v) const {
    // The cut wraps instead of clamping: a channel of 255 gives 128 at v = 128, but 44 at v = 300.
    return uint32_t(r_ * v / 255 & 0xFF) | uint32_t(g_ * v / 255 & 0xFF) << 8 | uint32_t(blue_ * v / 255 & 0xFF) << 16;
  }
  // A larger u is darker, at half weight: with light 200, u = 8 gives 196 and u = 247 gives 77.
  int Shade(int u) const { return light_ - u / 2; }
  void Set(int x, int y, uint32_t rgb) { b_.Set(x, y, rgb); }
  // The blue channel; a point outside reads as white.
  int Blue(int x, int y) const { return b_.Inside(x, y) ? int(b_.At(x, y) >> 16 & 0xFF) : 0xFF; }
  void Column(int x, uint32_t rgb) {
    for (int y = 0; y <= H(); ++y) Set(x, y, rgb);
  }
  void Row(int y, uint32_t rgb) {
    for (int x = 0; x <= W(); ++x) Set(x, y, rgb);
  }
  template <class F>
  void EachPixel(F f) {
    for (int x = 0; x <= W(); ++x)
      for (int y = 0; y <= H(); ++y) f(x, y);
  }

 private:
  TShadePixels& b_;
  int r_, g_, blue_, light_;
};

// Keeps the sign and flattens the middle: 25 gives 0, 127 gives 125, -127 gives -125.
int Cube(int c) { return c * c * c / 128 / 128; }

// For k = 120 the result runs from 11 at a = 0 through a flat 128 in the middle to 248 at a =
// extent. The extent must not be 0.
int Bump(int a, int extent, int k) { return Cube(a * 255 / extent - 127) * k / 128 + 128; }

void Noise(TShader& s, int grain) {
  s.EachPixel([&](int x, int y) { s.Set(x, y, s.Scale(s.Shade(Random(grain) + 128))); });
}

// The diagonal light: darker towards the bottom right, and darker where the pixel is already.
void Diagonal(TShader& s, int reach) {
  s.EachPixel([&](int x, int y) {
    // On white with light 255, the top left gets u = 0 and stays at 255; a pixel whose blue is 155
    // gets u = 100 there and drops to 205.
    const int u = s.Light() - s.Blue(x, y) + reach * x / s.W() + reach * y / s.H();
    s.Set(x, y, s.Scale(s.Shade(u)));
  });
}

void HorizontalShade(TShader& s, bool inverse) {
  for (int x = 0; x <= s.W(); ++x) s.Column(inverse ? s.W() - x : x, s.Scale(s.Shade((s.W() - x) * 239 / s.W() + 8)));
}

void VerticalShade(TShader& s, bool inverse) {
  // A quarter weight, against the half in HorizontalShade: light 255 falls only from 253 to 194.
  for (int y = 0; y <= s.H(); ++y) s.Row(inverse ? s.H() - y : y, s.Scale(s.Light() - (239 * y / s.H() + 8) / 4));
}

void SoftBump(TShader& s) {
  s.EachPixel([&](int x, int y) {
    int u = Cube(y * 255 / s.H() - 127) + Cube((s.W() - x) * 255 / s.W() - 127);
    // The two cubes add up to between -250 and 256, which scales to -106 and 368, so the clamp is
    // needed.
    u = std::clamp(u * 120 / 128 + 128, 8, 247);
    s.Set(x, y, s.Scale(s.Shade(u)));
  });
}

// Rows as a vertical bump, then rounded ends cut in from the left and right.
void HardBump(TShader& s) {
  for (int y = 0; y <= s.H(); ++y) s.Row(y, s.Scale(s.Shade(Bump(y, s.H(), 112))));
  const int bw = std::min(s.W() / 6, 16), k = s.H() * s.H() / 4;
  // Both are divisors below; bw is 0 under 6 pixels of width, k under 2 of height.
  if (bw == 0 || k == 0) return;
  s.EachPixel([&](int x, int y) {
    const int dy = y - s.H() / 2, dx = x - s.W() / 2;
    // Half-width of the untouched middle. For 120 by 20, bw is 16: e is 44 in the middle row and
    // 60 at the top, which curves the ends.
    const int e = dy * dy * bw / k + s.W() / 2 - bw;
    if (dx > e) s.Set(x, y, s.Scale(s.Shade((s.W() - x) * 128 / bw + 8)));
    if (dx + e < 0) s.Set(x, y, s.Scale(s.Shade(247 - x * 128 / bw)));
  });
}

// Random diagonal streaks, rising to the right (right metal) or falling, then the light.
void Metal(TShader& s, bool rising) {
  for (int i = 0; i < kMetalStreaks; ++i) {
    // The order of the Random calls is part of the picture; swapping them changes the streaks.
    const int o = Random(s.W()), p = Random(s.H());
    const int length = Random(std::min(s.W(), s.H()) / 2);
    const uint32_t colour = s.Scale(s.Light() - Random(40));
    for (int r = 0; r < length; ++r) {
      if (rising) {
        if (o - r > 0 && p + r < s.H()) s.Set(o - r, p + r, colour);
        if (o + r < s.W() && p - r > 0) s.Set(o + r, p - r, colour);
      } else {
        if (o + r < s.W() && p + r < s.H()) s.Set(o + r, p + r, colour);
        if (o - r > 0 && p - r > 0) s.Set(o - r, p - r, colour);
      }
    }
  }
  // Has to follow the streaks, since Diagonal reads the pixels already drawn.
  Diagonal(s, 120);
}

// Light from (inner) or towards (outer) the centre, one quarter computed and mirrored. The
// distance from the centre to a corner normalises, so the corners reach the far end.
void Radial(TShader& s, bool inner) {
  const int cx = s.W() / 2, cy = s.H() / 2;
  // At least 1, because a single-pixel bitmap has distance 0.
  const double n = std::max(PointDistance(0, 0, cx, cy), 1);
  for (int x = 0; x <= cx; ++x)
    for (int y = 0; y <= cy; ++y) {
      const int d = PointDistance(x, y, cx, cy);
      const int v = RoundEven((inner ? n - d : d) / n * s.Light());
      const uint32_t colour = s.Scale(v);
      s.Set(x, y, colour);
      s.Set(s.W() - x, s.H() - y, colour);
      s.Set(s.W() - x, y, colour);
      s.Set(x, s.H() - y, colour);
    }
}

void Fill(TShadePixels& b, uint32_t rgb) { std::fill(b.Pixels.begin(), b.Pixels.end(), rgb); }

bool StartsWithAt(const std::string& text, size_t at, const char* tag) {
  for (size_t i = 0; tag[i]; ++i)
    if (at + i >= text.size() || std::toupper(static_cast<unsigned char>(text[at + i])) != tag[i]) return false;
  return true;
}

std::string BreaksToLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (StartsWithAt(text, i, "<BR>") || StartsWithAt(text, i, "<HR>")) {
      out += "\r\n";
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string WithoutHidden(std::string text, const std::string& open, const std::string& close) {
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    const size_t end = text.find(close, at);
    // An unclosed tag hides the rest of the text. In "a<z>b</z>c", at is 1 and end is 5, so 8
    // characters go and "ac" remains.
    text.erase(at, end == std::string::npos ? std::string::npos : end + close.size() - at);
  }
  return text;
}

// An opening "<" without a ">" after it is text.
std::string WithoutTags(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t end = text[i] == '<' ? text.find('>', i) : std::string::npos;
    if (end != std::string::npos) {
      i = end + 1;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

TShadePixels ShadeCaption(TShadeType type, int width, int height, uint32_t rgb, int shadeLight, int grain) {
  TShadePixels bitmap{width, height,
                      std::vector<uint32_t>(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0))};
  // The painters divide by width and height, so empty sizes must leave here.
  if (width <= 0 || height <= 0) return bitmap;
  const uint32_t savedSeed = RandSeed;
  TScopeGuard restore([savedSeed] { RandSeed = savedSeed; });
  RandSeed = kShadeSeed;
  Fill(bitmap, kWhite);
  // Brings any light into 0 to 255: 300 becomes 44, -1 becomes 255.
  TShader s(bitmap, rgb, (shadeLight % 256 + 256) % 256);
  switch (type) {
    case stNoise: Noise(s, grain); break;
    case stDiagShade: Diagonal(s, 129); break;
    case stHShade: HorizontalShade(s, false); break;
    case stHShadeInv: HorizontalShade(s, true); break;
    case stVShade: VerticalShade(s, false); break;
    case stVShadeInv: VerticalShade(s, true); break;
    case stHBump:
      for (int x = 0; x <= s.W(); ++x) s.Column(x, s.Scale(s.Shade(Bump(s.W() - x, s.W(), 120))));
      break;
    case stVBump:
      for (int y = 0; y <= s.H(); ++y) s.Row(y, s.Scale(s.Shade(Bump(y, s.H(), 120))));
      break;
    case stSoftBump: SoftBump(s); break;
    case stHardBump: HardBump(s); break;
    case stLMetal: Metal(s, false); break;
    case stRMetal: Metal(s, true); break;
    case stIRadial: Radial(s, true); break;
    case stORadial: Radial(s, false); break;
    case stNormal:
    case stXPCaption:
    case stBitmap:
    case stBitmapLStretch:
    case stBitmapRStretch: Fill(bitmap, rgb & 0xFFFFFF); break;
  }
  return bitmap;
}

// The order matters: WithoutTags would also delete the break and z tags, losing line breaks and
// exposing hidden text. "Hi<br><z>x</z><b>you</b>" becomes "Hi", a line break and "you".
std::string StripPanelTags(std::string text) {
  text = BreaksToLines(text);
  text = WithoutHidden(std::move(text), "<z>", "</z>");
  text = WithoutHidden(std::move(text), "<Z>", "</Z>");
  return WithoutTags(text);
}

int PointDistance(int x1, int y1, int x2, int y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return RoundEven(std::sqrt(dx * dx + dy * dy));
}

// Requests of 0 or less give 1, so the count is never zero; 100 gives 32.
int PanelBandCount(int requested) { return std::clamp(requested, 1, 32); }
