/*
 * Small GDI and text helpers for the menu code, mostly independent of one another. The one shared
 * state is a table of two user32 entry points, which ResolveLayeredWindowFunctions fills and
 * LayeredWindowFunctions hands out read-only. Until that fill the table holds null pointers and a
 * false flag.
 */
#include "KsqMenuUtil.h"

CLASSLIB_IMPLEMENT(EInvalidPropertyIndex)

namespace {
TLayeredWindowFunctions layered;

template <class F>
F Resolve(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

void RaiseInvalidPropertyIndex(int index) {
  throw EInvalidPropertyIndex(Format("Invalid property index %d.", {index}));
}

HFONT CreateRotatedFont(TFont* font, int angle) {
  // Indexed by the font's pitch value, so the order must stay default, variable, fixed.
  static constexpr BYTE kPitch[] = {DEFAULT_PITCH, VARIABLE_PITCH, FIXED_PITCH};
  LOGFONTA lf{};
  lf.lfHeight = font->Height();
  lf.lfWidth = 0;
  // GDI counts escapement in tenths of a degree: 90 degrees becomes 900.
  lf.lfEscapement = angle * 10;
  lf.lfOrientation = 0;
  const TFontStyles style = font->Style();
  lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style.Contains(fsItalic);
  lf.lfUnderline = style.Contains(fsUnderline);
  lf.lfStrikeOut = style.Contains(fsStrikeOut);
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, font->Name().c_str(), LF_FACESIZE);
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfPitchAndFamily = kPitch[font->Pitch()];
  return CreateFontIndirectA(&lf);
}

TRgbBytes SplitColor(TColor color) {
  // Red sits in the lowest byte: 0x00336699 gives Red 0x99, Green 0x66 and Blue 0x33.
  const auto rgb = static_cast<uint32_t>(ColorToRGB(color));
  return {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)};
}

void AssignSystemMenuFont(TFont* font) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  // If the query fails, the font keeps its present handle.
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    font->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
}

TRect BitmapRect(TBitmap* bitmap) {
  return bitmap ? TRect(0, 0, bitmap->Width(), bitmap->Height()) : TRect(0, 0, 0, 0);
}

void ResolveLayeredWindowFunctions() {
  HMODULE user32 = LoadLibraryA("user32.dll");
  if (!user32) return;
  layered.UpdateLayeredWindow = Resolve<decltype(layered.UpdateLayeredWindow)>(user32, "UpdateLayeredWindow");
  layered.SetLayeredWindowAttributes =
      Resolve<decltype(layered.SetLayeredWindowAttributes)>(user32, "SetLayeredWindowAttributes");
  layered.HasLayeredAttributes = layered.SetLayeredWindowAttributes != nullptr;
  FreeLibrary(user32);
}

const TLayeredWindowFunctions& LayeredWindowFunctions() { return layered; }

void CenterRect(RECT& r, int width, int height) {
  // The right edge comes first because it needs the old left. For left 10, right 30 and width 8 it
  // is 48 / 2 = 24, and left becomes 16.
  r.right = (r.left + r.right + width) / 2;
  r.left = r.right - width;
  r.bottom = (r.top + r.bottom + height) / 2;
  r.top = r.bottom - height;
}
