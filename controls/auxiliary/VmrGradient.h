// A gradient: from Color to EndColor in ColorCount steps, or (TwoColors off) through a
// list of colours; the steps are recomputed at every change, and with PaletteRealize a
// palette of them is made.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "Graphics.h"
#include "VmrObject.h"

// 2..236
using TVmrColorCount = uint8_t;
enum TVmrGradientStyle : uint8_t {
  gstHorizontal,
  gstVertical,
  gstSquare,
  gstElliptic,
  gstTopLeft,
  gstTopRight,
  gstBottomLeft,
  gstBottomRight,
  gstTopLeftDiagonal,
  gstTopRightDiagonal
};
CLASSLIB_ENUM(TVmrGradientStyle, "gstHorizontal", "gstVertical", "gstSquare", "gstElliptic", "gstTopLeft",
              "gstTopRight", "gstBottomLeft", "gstBottomRight", "gstTopLeftDiagonal", "gstTopRightDiagonal")

class TVmrGradient : public TVmrObject {
  CLASSLIB_CLASS(TVmrGradient, TVmrObject)
  TVmrGradient();
  ~TVmrGradient() override;
  static void Publish(TPublisher<TVmrGradient>& p);

  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  TVmrColorCount ColorCount() const { return colorCount_; }
  void SetColorCount(TVmrColorCount v) { Store(colorCount_, v); }
  TVmrGradientStyle Style() const { return style_; }
  void SetStyle(TVmrGradientStyle v) { Store(style_, v); }
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor v) { Store(endColor_, v); }
  bool PaletteRealize() const { return paletteRealize_; }
  void SetPaletteRealize(bool v) { Store(paletteRealize_, v); }
  bool TwoColors() const { return twoColors_; }
  void SetTwoColors(bool v) { Store(twoColors_, v); }

  // The colours of the several-colour mode, stored as "ColorList".
  const std::vector<TColor>& ColorList() const { return colorList_; }
  void SetColorList(const std::vector<TColor>& colors);
  // The computed steps and, with PaletteRealize, their palette (owned).
  const std::vector<TColor>& Steps() const { return steps_; }
  HPALETTE Palette() const { return palette_; }

  // Recomputes the steps, then notifies.
  void NotifyChanged() override;
  // "vertical, Col: 16, 2 col mode".
  std::string SummaryText() override;
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler* filer) override;
  void RecalcColors();
  void FreePalette();

 private:
  void ReadColorList(TReader* reader);
  void WriteColorList(TWriter* writer);
  TColor color_ = RGBColor(0, 0, 255);
  TVmrColorCount colorCount_ = 16;
  TVmrGradientStyle style_ = gstVertical;
  TColor endColor_ = clBlack;
  bool paletteRealize_ = false;
  bool twoColors_ = true;
  std::vector<TColor> colorList_;
  std::vector<TColor> steps_;
  HPALETTE palette_ = nullptr;
};
