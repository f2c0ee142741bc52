// What the mini-HTML tests under Wine draw on and measure with: a white sheet whose canvas
// holds Tahoma of 8 points at 96 dots per inch, and the extents of text in that font as
// GDI alone measures them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "Graphics.h"
#include "RenderProbe.h"

namespace minihtml_sheet {

inline constexpr int kFontHeight = -11;  // Tahoma 8 points at 96 dots per inch

// Runs use on a memory context holding a Tahoma font made here with GDI alone.
template <class Use>
auto WithTahoma(int height, bool bold, Use use) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  auto result = use(dc);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return result;
}

inline SIZE Extent(const std::string& text, int height = kFontHeight, bool bold = false) {
  return WithTahoma(height, bold, [&](HDC dc) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  });
}
inline int W(const std::string& text, int height = kFontHeight, bool bold = false) {
  return Extent(text, height, bold).cx;
}
inline int H(int height = kFontHeight) { return Extent("gh", height).cy; }

struct Sheet {
  std::unique_ptr<TBitmap> bitmap;
  explicit Sheet(int width = 320, int height = 120) : bitmap(render_probe::WhiteBitmap(width, height)) {
    bitmap->Canvas()->Font()->SetName("Tahoma");
    bitmap->Canvas()->Font()->SetHeight(kFontHeight);
    bitmap->Canvas()->Font()->SetColor(clBlack);
  }
  TCanvas* Canvas() { return bitmap->Canvas(); }
};

}  // namespace minihtml_sheet
