/*
 * Draws the parts of a status bar on a canvas it is given and keeps no state between calls. The
 * fills, gradients, separator and grip come down to plain rectangles and band gradients.
 * DrawPanelText is the entry for texts: it chooses between GDI+, where DrawThroughGdiplus
 * measures, trims and draws with objects made for that one text, and the system's DrawText. The
 * shortening functions only supply a measuring callback for the canvas and leave the work to their
 * namesakes that take a TTextMeasure.
 */
#include "KsqStatusPaint.h"

#include <cmath>
#include <memory>

#include "Forms.h"
#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"

namespace {
constexpr int kVistaBands = 128, kSeparatorBands = 40;
constexpr float kWideLayout = 1000;  // a layout wide enough for one line of any panel text
}  // namespace

void PanelFillRect(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

void PanelGradient(TCanvas* canvas, TColor from, TColor to, bool columns, const TRect& r, int steps) {
  DrawBandGradient(canvas, from, to, r, steps, kKeyTipBands, !columns);
}

void DrawVistaGradient(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor mirror, TColor mirrorTo,
                       TColor border, bool gradient, bool topAndBottom) {
  // Without the gradient flag, or with clNone as the first colour, nothing is filled and only the
  // border can appear.
  if (gradient && color != clNone) {
    const bool columns = !topAndBottom;
    if (mirror != clNone) {
      TRect first = r, second = r;
      // The halves meet at one edge and the division rounds down, so an odd pixel goes to the
      // second half: rows 0 to 21 split into 0 to 10 and 10 to 21.
      if (topAndBottom) first.bottom = second.top = r.top + (r.bottom - r.top) / 2;
      else first.right = second.left = r.left + (r.right - r.left) / 2;
      PanelGradient(canvas, color, colorTo, columns, first, kVistaBands);
      PanelGradient(canvas, mirror, mirrorTo, columns, second, kVistaBands);
    } else {
      PanelGradient(canvas, color, colorTo, columns, r, kVistaBands);
    }
  }
  if (border != clNone) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(border);
    canvas->FrameRect(r);
  }
}

void DrawPanelSeparator(TCanvas* canvas, int left, int top, int bottom, TColor colorTo) {
  const int middle = top + (bottom - top) / 2;
  const TColor white = kStatusBarColors.Mix;
  const TColor outer = MixColors(colorTo, white, kStatusBarColors.SeparatorOuterPercent);
  // Each column is two gradients that meet in the middle. The upper rectangle ends at middle + 1
  // and the lower starts at middle, so they share that row and leave no gap: for 0 to 20 they are
  // 0 to 11 and 10 to 20.
  PanelGradient(canvas, outer, colorTo, false, TRect(left, top, left + 1, middle + 1), kSeparatorBands);
  PanelGradient(canvas, colorTo, outer, false, TRect(left, middle, left + 1, bottom), kSeparatorBands);
  const TColor light = MixColors(colorTo, white, kStatusBarColors.SeparatorLightPercent);
  const TColor faint = MixColors(colorTo, white, kStatusBarColors.SeparatorFaintPercent);
  PanelGradient(canvas, light, faint, false, TRect(left + 1, top, left + 2, middle + 1), kSeparatorBands);
  PanelGradient(canvas, faint, light, false, TRect(left + 1, middle, left + 2, bottom), kSeparatorBands);
}

void DrawSizeGrip(TCanvas* canvas, const TRect& r, TColor dots, TColor shadow) {
  // (x offset from the grip's left, rows above the bottom) of each dot.
  static constexpr struct { int X, Above; } kDots[] = {{5, 4}, {9, 4}, {13, 4}, {9, 8}, {13, 8}, {13, 12}};
  const int left = r.right - 15;
  // The shadow pass comes second, so its colour wins where the squares overlap. With right 100 and
  // bottom 20 the first dot starts at 90, 16 and its shadow at 89, 15; each is 2 pixels square.
  for (auto [color, shift] : {std::pair{dots, 0}, std::pair{shadow, 1}})
    for (const auto& dot : kDots) {
      const int x = left + dot.X - shift, y = r.bottom - dot.Above - shift;
      PanelFillRect(canvas, TRect(x, y, x + 2, y + 2), color);
    }
}

bool IsScalableScreenFont(TCanvas* canvas) {
  TEXTMETRICA metrics{};
  canvas->TextHeight("gh");  // selects the font
  if (!GetTextMetricsA(canvas->Handle(), &metrics)) return false;
  const bool vector = (metrics.tmPitchAndFamily & TMPF_VECTOR) && !(metrics.tmPitchAndFamily & TMPF_DEVICE);
  // Without a Screen, or with a font name missing from its list, the answer is false and
  // DrawPanelText uses the system's text output.
  return vector && Screen && Screen->Fonts()->IndexOf(canvas->Font()->Name()) >= 0;
}

namespace {
// The callback for TTextMeasure; its untyped argument carries the canvas.
int CanvasWidth(const std::string& text, void* canvas) { return static_cast<TCanvas*>(canvas)->TextWidth(text); }
}  // namespace

std::string MinimizePathName(const std::string& fileName, TCanvas* canvas, int maxWidth) {
  return MinimizePathName(fileName, TTextMeasure{CanvasWidth, canvas}, maxWidth);
}

std::string EllipsisText(bool pathMode, const std::string& text, TCanvas* canvas, int maxWidth) {
  try {
    TEXTMETRICA metrics{};
    // Measuring a text first selects the canvas's font, so that the average width read next
    // belongs to that font.
    canvas->TextHeight("gh");
    GetTextMetricsA(canvas->Handle(), &metrics);
    return EllipsisText(pathMode, text, TTextMeasure{CanvasWidth, canvas}, metrics.tmAveCharWidth, maxWidth);
  } catch (const std::exception&) {
    // An exception while measuring ends here as an empty text and does not break off the caller's
    // painting.
    return "";
  }
}

namespace {

std::wstring Wide(const std::string& text) {
  // MultiByteToWideChar fails for a length of 0, so an empty text returns early. With the length
  // given explicitly, n counts no terminating null.
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// One panel text through GDI+: its objects live for this text only.
class TGdipPanelText {
 public:
  TGdipPanelText(const TPanelTextParams& p, TFont* font)
      : graphics_(p.Canvas->Handle()),
        family_(Wide(font->Name())),
        font_(&family_, static_cast<float>(font->Size()), FontStyleRegular, UnitPoint),
        format_(0, 0),
        brush_(ColorToGpArgb(p.Enabled ? font->Color() : kStatusBarColors.DisabledText)) {
    graphics_.SetSmoothingMode(SmoothingModeAntiAlias);
    // Indexed by TAlignment, so the entries must keep its order: left, right, centre.
    static constexpr int kAlign[] = {StringAlignmentNear, StringAlignmentFar, StringAlignmentCenter};
    format_.SetStringFormatAlign(kAlign[p.Alignment]);
    format_.SetStringFormatLineAlign(StringAlignmentCenter);
    // An ampersand in a panel text is shown as it is and underlines nothing.
    format_.SetStringFormatHotkeyPrefix(HotkeyPrefixNone);
    graphics_.SetTextRenderingHint(p.AntiAlias == aaClearType ? TextRenderingHintClearTypeGridFit
                                                              : TextRenderingHintAntiAlias);
  }
  TGPRectF Measure(const std::wstring& text, const TGPRectF& layout) {
    TGPRectF box{0, 0, 0, 0};
    graphics_.MeasureString(text.c_str(), static_cast<int>(text.size()), &font_, layout, &format_, &box, nullptr,
                            nullptr);
    return box;
  }
  void Draw(const std::wstring& text, const TGPRectF& layout) {
    graphics_.DrawString(text.c_str(), static_cast<int>(text.size()), &font_, layout, &format_, &brush_);
  }

 private:
  // Members are built in this order: font_ takes the address of family_, which must exist by then.
  TGPGraphics graphics_;
  TGPFontFamily family_;
  TGPFont font_;
  TGPStringFormat format_;
  TGPSolidBrush brush_;
};

// The rectangle answered is measured after a path is shortened but before the trimming below, so
// it can be wider than the text drawn.
TRect DrawThroughGdiplus(const TPanelTextParams& p, TFont* font) {
  std::string text = p.Text;
  const TRect& r = p.Rect;
  if (p.Flags & DT_PATH_ELLIPSIS) text = MinimizePathName(text, p.Canvas, r.right - r.left);
  TGdipPanelText gdip(p, font);
  const TGPRectF layout{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
  const TGPRectF wide{layout.X, layout.Y, kWideLayout, layout.Height};
  // A line to be drawn is measured in the wide layout, because the panel's own width would wrap or
  // cut it and hide how long it is. Measuring only, and wrapping without an ellipsis, use the real
  // rectangle.
  const bool inLayout = !p.Draw || (p.WordWrap && !p.Ellipsis);
  const TGPRectF box = gdip.Measure(Wide(text), inLayout ? layout : wide);
  const TRect out(std::lround(box.X), std::lround(box.Y), std::lround(box.X + box.Width),
                  std::lround(box.Y + box.Height));
  if (!p.Draw) return out;
  std::string suffix;
  if (box.Width > layout.Width && (p.Ellipsis || !p.WordWrap)) {
    if (p.Ellipsis) suffix = "...";
    // Each round drops one char and measures again with the suffix, so a text might go from
    // "Ready" over "Read..." to "Rea...". If not even the dots fit, the text runs empty and the
    // dots alone are drawn.
    for (size_t round = 0;
         round <= p.Text.size() && !text.empty() && gdip.Measure(Wide(text + suffix), wide).Width > layout.Width;
         ++round)
      text.pop_back();
  }
  gdip.Draw(Wide(text + suffix), layout);
  return out;
}

}  // namespace

TRect DrawPanelText(const TPanelTextParams& p) {
  if (p.Text.empty()) return TRect(0, 0, 0, 0);
  TFont* font = p.Font ? p.Font : p.Canvas->Font();
  // IsScalableScreenFont looks at the canvas's font, so the name has to be set before that test.
  // It stays on the canvas after the call.
  p.Canvas->Font()->SetName(font->Name());
  if (p.AntiAlias != aaNone && IsScalableScreenFont(p.Canvas)) return DrawThroughGdiplus(p, font);
  TRect out(0, 0, 1000, 100);
  // DT_CALCRECT measures without painting. The answer is therefore the size of one line from 0, 0,
  // not the text's place on the panel.
  p.Canvas->DrawText(p.Text, out, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (p.Draw) {
    TRect r = p.Rect;
    p.Canvas->DrawText(p.Text, r, p.Flags);
  }
  return out;
}
