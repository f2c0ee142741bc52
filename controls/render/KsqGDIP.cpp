/*
 * Binds the flat GDI+ functions by name into one table and wraps the native handles in classes. A
 * wrapper's constructor creates its handle and its destructor releases it; the methods between
 * pass their handle to the table's function and hand the resulting status to Record. Objects made
 * with new take their memory from GDI+, which also starts the library if that memory is refused.
 * Shutdown is a separate call and has to come after the last wrapper is gone, because destructors
 * still call into GDI+.
 */
#include "KsqGDIP.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// ---- The flat interface -------------------------------------------------------------------
namespace {
// Filled once by its constructor. The module handle is not kept and the library is not freed here,
// so the pointers stay valid.
struct GdipBinding {
  TGdipApi api;
  // Number of entries found; less than GdipApiSize when the installed library lacks some of them,
  // and 0 when it could not be loaded.
  int bound = 0;
  GdipBinding() {
    HMODULE library = LoadLibraryA("gdiplus.dll");
    if (!library) return;
// Expanded once for each function in the list. The same name serves as table member and as export
// name, so a list entry must be spelt exactly as the library exports it.
#define KSQ_GDIP_BIND(name, result, args)                                                                     \
  api.name = reinterpret_cast<result(WINAPI*) args>(reinterpret_cast<void*>(GetProcAddress(library, #name))); \
  bound += api.name != nullptr;
    KSQ_GDIP_FUNCTIONS(KSQ_GDIP_BIND)
#undef KSQ_GDIP_BIND
  }
};

GdipBinding& TheGdipBinding() {
  static GdipBinding binding;
  return binding;
}

// What GDI+ hands out at startup; the token has to be given back unchanged at shutdown.
struct StartupState {
  ULONG_PTR token = 0;
  TGdiplusStartupInput input{};
  TGdiplusStartupOutput output{};
  bool started = false;
};

StartupState& Startup() {
  static StartupState state;
  return state;
}

// Version 1, no debug callback, no background thread (its hooks are received, never called).
void CallStartup() {
  StartupState& s = Startup();
  s.input = TGdiplusStartupInput{1, nullptr, TRUE, FALSE};
  // GDI+ requires an output record when its background thread is suppressed, so this cannot be
  // replaced by a null pointer.
  s.output = TGdiplusStartupOutput{};
  // The flag is set on success only, so after a failure the next GdipStartupLibrary tries again.
  if (GdipApi().GdiplusStartup(&s.token, &s.input, &s.output) == GpOk) s.started = true;
}
}  // namespace

TGdipApi& GdipApi() { return TheGdipBinding().api; }

int GdipApiSize() {
  int count = 0;
// Counting by expanding the same list keeps the number in step with the table when functions are
// added.
#define KSQ_GDIP_COUNT(name, result, args) ++count;
  KSQ_GDIP_FUNCTIONS(KSQ_GDIP_COUNT)
#undef KSQ_GDIP_COUNT
  return count;
}

int GdipApiBound() { return TheGdipBinding().bound; }

void GdipStartupLibrary() {
  // CallStartup does not look at the flag itself; this test makes repeated calls harmless.
  if (!Startup().started) CallStartup();
}

void GdipShutdownLibrary() {
  StartupState& s = Startup();
  if (!s.started) return;
  GdipApi().GdiplusShutdown(s.token);
  // With the flag cleared, a second shutdown does nothing and a later startup begins afresh with a
  // new token.
  s.started = false;
  s.token = 0;
}

bool GdipStarted() { return Startup().started; }

// ---- Free routines ------------------------------------------------------------------------
GpArgb ColorToGpArgb(TColor color) {
  // Resolves system colours to a plain value first. The low byte is red, so 0x00FF8040 yields red
  // 0x40, green 0x80 and blue 0xFF, with alpha 255 for fully opaque.
  const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
  return MakeGpArgb(255, uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16));
}

// ---- Base ---------------------------------------------------------------------------------
void* TGdiplusBase::operator new(size_t size) {
  void* memory = GdipApi().GdipAlloc(size);
  // A null block is taken as a sign that the library is not running: it is started and the request
  // repeated once. Only a second null ends in bad_alloc.
  if (!memory) {
    CallStartup();
    memory = GdipApi().GdipAlloc(size);
  }
  if (!memory) throw std::bad_alloc();
  return memory;
}

// Memory from GdipAlloc must go back through GdipFree; the ordinary heap does not know it.
void TGdiplusBase::operator delete(void* memory) { GdipApi().GdipFree(memory); }

// ---- Graphics -----------------------------------------------------------------------------
TGPGraphics::TGPGraphics(HDC dc) { Created(GdipApi().GdipCreateFromHDC(dc, &native_)); }
// Releases the GDI+ object only; the device context it was made from stays with the caller.
TGPGraphics::~TGPGraphics() { GdipApi().GdipDeleteGraphics(native_); }

GpStatus TGPGraphics::SetTextRenderingHint(int hint) {
  return Record(GdipApi().GdipSetTextRenderingHint(native_, hint));
}
GpStatus TGPGraphics::SetSmoothingMode(int mode) { return Record(GdipApi().GdipSetSmoothingMode(native_, mode)); }

namespace {
// Lets callers pass null for optional arguments such as a string format. For a required one, GDI+
// receives the null handle and reports an error status.
GpHandle NativeOf(const TGdiplusBase* wrapper) { return wrapper ? wrapper->Native() : nullptr; }
}  // namespace

GpStatus TGPGraphics::DrawPath(TGPPen* pen, TGPGraphicsPath* path) {
  return Record(GdipApi().GdipDrawPath(native_, NativeOf(pen), NativeOf(path)));
}

GpStatus TGPGraphics::FillRectangleF(TGPBrush* brush, const TGPRectF& r) {
  return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}

GpStatus TGPGraphics::FillRectangle(TGPBrush* brush, float x, float y, float width, float height) {
  return Record(GdipApi().GdipFillRectangle(native_, NativeOf(brush), x, y, width, height));
}

GpStatus TGPGraphics::DrawRectangle(TGPPen* pen, float x, float y, float width, float height) {
  return Record(GdipApi().GdipDrawRectangle(native_, NativeOf(pen), x, y, width, height));
}

GpStatus TGPGraphics::DrawAnsiString(const std::string& text, int length, TGPFont* font, const TGPRectF& layout,
                                     TGPStringFormat* format, TGPBrush* brush) {
  // The buffer stays zero-terminated, so -1 stops at the text's end; a longer count would
  // make GDI+ read past the converted characters.
  std::vector<wchar_t> wide(text.size() + 1, L'\0');
  // Stays 0 for empty text, which is not converted because MultiByteToWideChar treats a source
  // length of 0 as an error.
  int converted = 0;
  if (!text.empty())
    converted = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(text.size()));
  // For "abc" converted is 3, so a length of 10 becomes 3, while 2 and -1 pass through unchanged.
  if (length > converted) length = converted;
  return DrawString(wide.data(), length, font, layout, format, brush);
}

GpStatus TGPGraphics::DrawString(const wchar_t* text, int length, TGPFont* font, const TGPRectF& layout,
                                 TGPStringFormat* format, TGPBrush* brush) {
  return Record(
      GdipApi().GdipDrawString(native_, text, length, NativeOf(font), &layout, NativeOf(format), NativeOf(brush)));
}

GpStatus TGPGraphics::MeasureString(const wchar_t* text, int length, TGPFont* font, const TGPRectF& layout,
                                    TGPStringFormat* format, TGPRectF* boundingBox, int* codepointsFitted,
                                    int* linesFilled) {
  // The box, the fitted characters and the line count go straight to the caller's variables; the
  // return value is only the status.
  return Record(GdipApi().GdipMeasureString(native_, text, length, NativeOf(font), &layout, NativeOf(format),
                                            boundingBox, codepointsFitted, linesFilled));
}

GpStatus TGPGraphics::DrawImageI(TGPImage* image, int x, int y) {
  return Record(GdipApi().GdipDrawImageI(native_, NativeOf(image), x, y));
}

GpStatus TGPGraphics::DrawImageRect(TGPImage* image, int x, int y, int width, int height) {
  // The image is scaled to the given size, whatever its own proportions. The whole numbers become
  // floats because this entry takes floats.
  return Record(GdipApi().GdipDrawImageRect(native_, NativeOf(image), float(x), float(y), float(width), float(height)));
}

GpStatus TGPGraphics::DrawImageRectRect(TGPImage* image, const TGPRectF& dest, float srcX, float srcY, float srcWidth,
                                        float srcHeight, int srcUnit, TGPImageAttributes* attributes,
                                        TGpDrawImageAbort callback, void* callbackData) {
  // The source rectangle, measured in srcUnit, is scaled into dest. With null attributes the
  // colours are drawn unadjusted.
  return Record(GdipApi().GdipDrawImageRectRect(native_, NativeOf(image), dest.X, dest.Y, dest.Width, dest.Height, srcX,
                                                srcY, srcWidth, srcHeight, srcUnit, NativeOf(attributes), callback,
                                                callbackData));
}

GpStatus TGPGraphics::FillPath(TGPBrush* brush, TGPGraphicsPath* path) {
  return Record(GdipApi().GdipFillPath(native_, NativeOf(brush), NativeOf(path)));
}

GpStatus TGPGraphics::SetClipRegion(TGPRegion* region, int combineMode) {
  return Record(GdipApi().GdipSetClipRegion(native_, NativeOf(region), combineMode));
}

// ---- Pens and brushes ---------------------------------------------------------------------
TGPPen::TGPPen(GpArgb color, float width) { Created(GdipApi().GdipCreatePen1(color, width, UnitWorld, &native_)); }
TGPPen::~TGPPen() { GdipApi().GdipDeletePen(native_); }
GpStatus TGPPen::SetPenDashStyle(int dashStyle) { return Record(GdipApi().GdipSetPenDashStyle(native_, dashStyle)); }

// GdipDeleteBrush accepts every kind of brush, so this one destructor serves solid and gradient
// brushes alike.
TGPBrush::~TGPBrush() { GdipApi().GdipDeleteBrush(native_); }

TGPSolidBrush::TGPSolidBrush(GpArgb color) { Created(GdipApi().GdipCreateSolidFill(color, &native_)); }

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& r, GpArgb color1, GpArgb color2, int mode) {
  // Outside the rectangle the gradient repeats, so a shape larger than r is still filled
  // completely.
  constexpr int kWrapModeTile = 0;
  Created(GdipApi().GdipCreateLineBrushFromRect(&r, color1, color2, mode, kWrapModeTile, &native_));
}

TGPPathGradientBrush::TGPPathGradientBrush(TGPGraphicsPath* path) {
  Created(GdipApi().GdipCreatePathGradientFromPath(NativeOf(path), &native_));
}

GpStatus TGPPathGradientBrush::SetPathGradientCenterColor(GpArgb color) {
  Record(GdipApi().GdipSetPathGradientCenterColor(native_, color));
  return lastStatus_;
}

GpStatus TGPPathGradientBrush::SetPathGradientCenterPointI(TGPPointI point) {
  return Record(GdipApi().GdipSetPathGradientCenterPointI(native_, &point));
}

int TGPPathGradientBrush::GetPathGradientPointCount() {
  // A failed query leaves 0, which the surround-colour method below refuses as too few points.
  int count = 0;
  Record(GdipApi().GdipGetPathGradientPointCount(native_, &count));
  return count;
}

// The count goes both ways: on entry the number of colours offered, after success the number GDI+
// took.
GpStatus TGPPathGradientBrush::SetPathGradientSurroundColorsWithCount(const GpArgb* colors, int& count) {
  if (!colors) return Record(GpInvalidParameter);
  const int points = GetPathGradientPointCount();
  // For a path of 4 points, counts of 1 or 4 go on to GDI+, while 5 is refused here and the
  // caller's count stays as it was.
  if (points <= 0 || points < count) return Record(GpInvalidParameter);
  // GDI+ writes to this copy, so a failed call cannot alter the caller's count.
  int taken = count;
  Record(GdipApi().GdipSetPathGradientSurroundColorsWithCount(native_, colors, &taken));
  if (lastStatus_ == GpOk) count = taken;
  return lastStatus_;
}

// ---- Regions, fonts, formats, paths -------------------------------------------------------
TGPRegion::TGPRegion(const TGPRectF& r) { Created(GdipApi().GdipCreateRegionRect(&r, &native_)); }
TGPRegion::TGPRegion(TGPGraphicsPath* path) { Created(GdipApi().GdipCreateRegionPath(NativeOf(path), &native_)); }
TGPRegion::~TGPRegion() { GdipApi().GdipDeleteRegion(native_); }

GpStatus TGPRegion::ExcludePath(TGPGraphicsPath* path) {
  // Changes this region in place: what lies inside the path is taken out and the path itself is
  // left alone.
  return Record(GdipApi().GdipCombineRegionPath(native_, NativeOf(path), CombineModeExclude));
}

GpStatus TGPRegion::UnionRegion(TGPRegion* region) {
  return Record(GdipApi().GdipCombineRegionRegion(native_, NativeOf(region), CombineModeUnion));
}

TGPFontFamily::TGPFontFamily(const std::wstring& name, GpHandle collection) {
  // A null collection makes GDI+ search the fonts installed on the system.
  Created(GdipApi().GdipCreateFontFamilyFromName(name.c_str(), collection, &native_));
}
TGPFontFamily::~TGPFontFamily() { GdipApi().GdipDeleteFontFamily(native_); }

TGPFontFamily* TGPFontFamily::GenericSansSerif() {
  // Each call makes a new wrapper, which the caller owns and must delete. Its handle is filled in
  // afterwards because the default constructor creates none.
  auto* family = new TGPFontFamily();
  family->Created(GdipApi().GdipGetGenericFontFamilySansSerif(&family->native_));
  return family;
}

TGPFont::TGPFont(TGPFontFamily* family, float size, int style, int unit) {
  // The unit says how size is to be read, for example as points or pixels.
  Created(GdipApi().GdipCreateFont(NativeOf(family), size, style, unit, &native_));
}
TGPFont::~TGPFont() { GdipApi().GdipDeleteFont(native_); }

TGPStringFormat::TGPStringFormat(int flags, LANGID language) {
  Created(GdipApi().GdipCreateStringFormat(flags, language, &native_));
}
TGPStringFormat::~TGPStringFormat() { GdipApi().GdipDeleteStringFormat(native_); }

GpStatus TGPStringFormat::SetStringFormatAlign(int align) {
  // Places text along its reading direction; the line alignment below works across it. For
  // ordinary horizontal text these are the horizontal and the vertical placing.
  return Record(GdipApi().GdipSetStringFormatAlign(native_, align));
}
GpStatus TGPStringFormat::SetStringFormatLineAlign(int align) {
  return Record(GdipApi().GdipSetStringFormatLineAlign(native_, align));
}
GpStatus TGPStringFormat::SetStringFormatTrimming(StringTrimming trimming) {
  return Record(GdipApi().GdipSetStringFormatTrimming(native_, trimming));
}
GpStatus TGPStringFormat::SetStringFormatHotkeyPrefix(int prefix) {
  // Decides whether an ampersand is drawn as it is, underlines the next character, or is just left
  // out.
  return Record(GdipApi().GdipSetStringFormatHotkeyPrefix(native_, prefix));
}

TGPGraphicsPath::TGPGraphicsPath(int fillMode) { Created(GdipApi().GdipCreatePath(fillMode, &native_)); }
TGPGraphicsPath::~TGPGraphicsPath() { GdipApi().GdipDeletePath(native_); }
// Joins the last point to the figure's first one; whatever is added next begins a new figure.
GpStatus TGPGraphicsPath::ClosePathFigure() { return Record(GdipApi().GdipClosePathFigure(native_)); }

GpStatus TGPGraphicsPath::AddPathLine(float x1, float y1, float x2, float y2) {
  // While a figure is open, GDI+ links its last point to the start of this line, so the order of
  // the calls shapes the outline.
  return Record(GdipApi().GdipAddPathLine(native_, x1, y1, x2, y2));
}

GpStatus TGPGraphicsPath::AddPathArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
  // Angles are in degrees, clockwise from the positive x axis. A start of 180 with a sweep of 90
  // runs from the left edge to the top, as for a rounded top-left corner.
  return Record(GdipApi().GdipAddPathArc(native_, x, y, width, height, startAngle, sweepAngle));
}

GpStatus TGPGraphicsPath::AddPathEllipse(float x, float y, float width, float height) {
  return Record(GdipApi().GdipAddPathEllipse(native_, x, y, width, height));
}

GpStatus TGPGraphicsPath::AddPathPolygonI(const TGPPointI* points, int count) {
  // GDI+ closes a polygon by itself, so the first point need not be repeated at the end.
  return Record(GdipApi().GdipAddPathPolygonI(native_, points, count));
}

GpStatus TGPGraphicsPath::AddPathCurve2I(const TGPPointI* points, int count, float tension) {
  // A tension of 0 gives straight segments between the points; larger values bend the curve more.
  return Record(GdipApi().GdipAddPathCurve2I(native_, points, count, tension));
}

// ---- Images -------------------------------------------------------------------------------
TGPImage::TGPImage(IStream* stream, bool useIcm) {
  // The ICM variant applies the colour correction embedded in the image; otherwise both entries
  // are called alike.
  auto load = useIcm ? GdipApi().GdipLoadImageFromStreamICM : GdipApi().GdipLoadImageFromStream;
  Created(load(stream, &native_));
}
TGPImage::~TGPImage() { GdipApi().GdipDisposeImage(native_); }

UINT TGPImage::GetImageWidth() {
  UINT width = 0;
  // A failed query gives 0 rather than an error, so callers that need to tell the two apart must
  // look at the status.
  return Record(GdipApi().GdipGetImageWidth(native_, &width)) == GpOk ? width : 0;
}

UINT TGPImage::GetImageHeight() {
  UINT height = 0;
  return Record(GdipApi().GdipGetImageHeight(native_, &height)) == GpOk ? height : 0;
}

// Maps the identifier GDI+ reports to an enumeration value. A first field of 0xb96b3cab with the
// shared tail gives ifBmp, the value that makes TGDIPPicture::Draw take its bitmap path.
TGPImageFormat TGPImage::GetImageRawFormat() {
  // GDI+'s format identifiers share all but the first field: b96b3cXX-0728-11d3-9d7b-0000f81ef32e.
  // clang-format off
  static constexpr struct { uint32_t first; TGPImageFormat format; } kFormats[] = {
      {0xb96b3caa, ifMemoryBmp}, {0xb96b3cab, ifBmp},  {0xb96b3cac, ifEmf}, {0xb96b3cad, ifWmf},
      {0xb96b3cae, ifJpeg},      {0xb96b3caf, ifPng},  {0xb96b3cb0, ifGif}, {0xb96b3cb1, ifTiff},
      {0xb96b3cb2, ifExif},      {0xb96b3cb5, ifIcon}};
  // clang-format on
  static constexpr uint8_t kTail[8] = {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e};
  GUID id{};
  if (GdipApi().GdipGetImageRawFormat(native_, &id) != GpOk) return ifUnknown;
  // The shared fields are checked first, so a foreign identifier that merely has the same first
  // field is not mistaken for a known format.
  if (id.Data2 != 0x0728 || id.Data3 != 0x11d3 || std::memcmp(id.Data4, kTail, sizeof kTail) != 0) return ifUnknown;
  for (const auto& f : kFormats)
    if (f.first == id.Data1) return f.format;
  // Reached by identifiers of the same family that are not in the table.
  return ifUnknown;
}

TGPBitmap::TGPBitmap(IStream* stream, bool useIcm) {
  auto create = useIcm ? GdipApi().GdipCreateBitmapFromStreamICM : GdipApi().GdipCreateBitmapFromStream;
  // A GDI+ bitmap handle is also an image handle, so the image functions accept it,
  // GdipDisposeImage included.
  Created(create(stream, &native_));
}

GpStatus TGPBitmap::BitmapGetPixel(int x, int y, GpArgb& color) {
  // Coordinates outside the bitmap give an error status, so color should be used only after
  // checking it.
  return Record(GdipApi().GdipBitmapGetPixel(native_, x, y, &color));
}

TGPImageAttributes::TGPImageAttributes() { Created(GdipApi().GdipCreateImageAttributes(&native_)); }
TGPImageAttributes::~TGPImageAttributes() { GdipApi().GdipDisposeImageAttributes(native_); }

GpStatus TGPImageAttributes::SetImageAttributesColorKeys(GpArgb low, GpArgb high, int adjustType) {
  // TRUE switches the key on. Pixels whose channels all lie between low and high, both included,
  // are drawn transparent; equal bounds key out a single colour.
  return Record(GdipApi().GdipSetImageAttributesColorKeys(native_, adjustType, TRUE, low, high));
}
