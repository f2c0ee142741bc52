// A thin object layer over GDI+'s flat interface. Each wrapper owns one GDI+ handle,
// forwards each operation to one flat function and remembers the last failing status;
// nothing is raised (callers draw what GDI+ draws). Wrappers live in GDI+'s own heap and
// are made for one drawing call and freed at once.
//
// The flat functions are bound by name from gdiplus.dll into one table, GdipApi(); tests
// replace entries of it to watch the allocator and the start-up.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <cstdint>

#include "Graphics.h"
#include "TypInfo.h"

// ---- The flat interface -------------------------------------------------------------------
using GpStatus = int;  // 0 Ok, 2 InvalidParameter, 14 FontFamilyNotFound ...
using GpArgb = uint32_t;
using GpHandle = void*;  // every GDI+ object: graphics, pen, brush, path, image ...

inline constexpr GpStatus GpOk = 0;
inline constexpr GpStatus GpInvalidParameter = 2;

struct TGPRectF {
  float X, Y, Width, Height;
};
struct TGPPointI {
  int32_t X, Y;
};

struct TGdiplusStartupInput {
  uint32_t GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};
struct TGdiplusStartupOutput {
  void* NotificationHook;
  void* NotificationUnhook;
};

using TGpDrawImageAbort = BOOL(WINAPI*)(void*);

// name, result, arguments: the 65 functions this layer calls (the last one for the
// painters' last fallback family).
// clang-format off
#define KSQ_GDIP_FUNCTIONS(X) \
  X(GdiplusStartup, GpStatus, (ULONG_PTR*, const TGdiplusStartupInput*, TGdiplusStartupOutput*)) \
  X(GdiplusShutdown, void, (ULONG_PTR)) \
  X(GdipAlloc, void*, (size_t)) \
  X(GdipFree, void, (void*)) \
  X(GdipGetImageRawFormat, GpStatus, (GpHandle, GUID*)) \
  X(GdipCreateFromHDC, GpStatus, (HDC, GpHandle*)) \
  X(GdipDeleteGraphics, GpStatus, (GpHandle)) \
  X(GdipSetTextRenderingHint, GpStatus, (GpHandle, int)) \
  X(GdipSetSmoothingMode, GpStatus, (GpHandle, int)) \
  X(GdipDrawPath, GpStatus, (GpHandle, GpHandle, GpHandle)) \
  X(GdipFillRectangle, GpStatus, (GpHandle, GpHandle, float, float, float, float)) \
  X(GdipDrawRectangle, GpStatus, (GpHandle, GpHandle, float, float, float, float)) \
  X(GdipDrawString, GpStatus, (GpHandle, const WCHAR*, int, GpHandle, const TGPRectF*, GpHandle, GpHandle)) \
  X(GdipMeasureString, GpStatus, (GpHandle, const WCHAR*, int, GpHandle, const TGPRectF*, GpHandle, TGPRectF*, int*, int*)) \
  X(GdipDrawImageI, GpStatus, (GpHandle, GpHandle, int, int)) \
  X(GdipDrawImageRect, GpStatus, (GpHandle, GpHandle, float, float, float, float)) \
  X(GdipDrawImageRectRect, GpStatus, (GpHandle, GpHandle, float, float, float, float, float, float, float, float, int, GpHandle, TGpDrawImageAbort, void*)) \
  X(GdipFillPath, GpStatus, (GpHandle, GpHandle, GpHandle)) \
  X(GdipSetClipRegion, GpStatus, (GpHandle, GpHandle, int)) \
  X(GdipCreatePen1, GpStatus, (GpArgb, float, int, GpHandle*)) \
  X(GdipDeletePen, GpStatus, (GpHandle)) \
  X(GdipSetPenDashStyle, GpStatus, (GpHandle, int)) \
  X(GdipDeleteBrush, GpStatus, (GpHandle)) \
  X(GdipCreateSolidFill, GpStatus, (GpArgb, GpHandle*)) \
  X(GdipCreateLineBrushFromRect, GpStatus, (const TGPRectF*, GpArgb, GpArgb, int, int, GpHandle*)) \
  X(GdipCreatePathGradientFromPath, GpStatus, (GpHandle, GpHandle*)) \
  X(GdipSetPathGradientCenterColor, GpStatus, (GpHandle, GpArgb)) \
  X(GdipSetPathGradientCenterPointI, GpStatus, (GpHandle, TGPPointI*)) \
  X(GdipGetPathGradientPointCount, GpStatus, (GpHandle, int*)) \
  X(GdipSetPathGradientSurroundColorsWithCount, GpStatus, (GpHandle, const GpArgb*, int*)) \
  X(GdipCreateRegionRect, GpStatus, (const TGPRectF*, GpHandle*)) \
  X(GdipCreateRegionPath, GpStatus, (GpHandle, GpHandle*)) \
  X(GdipDeleteRegion, GpStatus, (GpHandle)) \
  X(GdipCombineRegionPath, GpStatus, (GpHandle, GpHandle, int)) \
  X(GdipCombineRegionRegion, GpStatus, (GpHandle, GpHandle, int)) \
  X(GdipCreateFontFamilyFromName, GpStatus, (const WCHAR*, GpHandle, GpHandle*)) \
  X(GdipDeleteFontFamily, GpStatus, (GpHandle)) \
  X(GdipCreateFont, GpStatus, (GpHandle, float, int, int, GpHandle*)) \
  X(GdipDeleteFont, GpStatus, (GpHandle)) \
  X(GdipCreateStringFormat, GpStatus, (int, LANGID, GpHandle*)) \
  X(GdipDeleteStringFormat, GpStatus, (GpHandle)) \
  X(GdipSetStringFormatAlign, GpStatus, (GpHandle, int)) \
  X(GdipSetStringFormatLineAlign, GpStatus, (GpHandle, int)) \
  X(GdipSetStringFormatTrimming, GpStatus, (GpHandle, int)) \
  X(GdipSetStringFormatHotkeyPrefix, GpStatus, (GpHandle, int)) \
  X(GdipCreatePath, GpStatus, (int, GpHandle*)) \
  X(GdipDeletePath, GpStatus, (GpHandle)) \
  X(GdipClosePathFigure, GpStatus, (GpHandle)) \
  X(GdipAddPathLine, GpStatus, (GpHandle, float, float, float, float)) \
  X(GdipAddPathArc, GpStatus, (GpHandle, float, float, float, float, float, float)) \
  X(GdipAddPathEllipse, GpStatus, (GpHandle, float, float, float, float)) \
  X(GdipAddPathPolygonI, GpStatus, (GpHandle, const TGPPointI*, int)) \
  X(GdipAddPathCurve2I, GpStatus, (GpHandle, const TGPPointI*, int, float)) \
  X(GdipLoadImageFromStreamICM, GpStatus, (IStream*, GpHandle*)) \
  X(GdipLoadImageFromStream, GpStatus, (IStream*, GpHandle*)) \
  X(GdipDisposeImage, GpStatus, (GpHandle)) \
  X(GdipGetImageWidth, GpStatus, (GpHandle, UINT*)) \
  X(GdipGetImageHeight, GpStatus, (GpHandle, UINT*)) \
  X(GdipCreateBitmapFromStreamICM, GpStatus, (IStream*, GpHandle*)) \
  X(GdipCreateBitmapFromStream, GpStatus, (IStream*, GpHandle*)) \
  X(GdipBitmapGetPixel, GpStatus, (GpHandle, int, int, GpArgb*)) \
  X(GdipCreateImageAttributes, GpStatus, (GpHandle*)) \
  X(GdipDisposeImageAttributes, GpStatus, (GpHandle)) \
  X(GdipSetImageAttributesColorKeys, GpStatus, (GpHandle, int, BOOL, GpArgb, GpArgb)) \
  X(GdipGetGenericFontFamilySansSerif, GpStatus, (GpHandle*))
// clang-format on

struct TGdipApi {
#define KSQ_GDIP_FIELD(name, result, args) result(WINAPI* name) args = nullptr;
  KSQ_GDIP_FUNCTIONS(KSQ_GDIP_FIELD)
#undef KSQ_GDIP_FIELD
};

// The table, bound from gdiplus.dll on first use (entries the library lacks stay null).
TGdipApi& GdipApi();
// How many functions the table holds, and how many of them the library had.
int GdipApiSize();
int GdipApiBound();

// Starts GDI+ once for the process (version 1, no background thread); a second call does
// nothing. GdipShutdownLibrary undoes it.
void GdipStartupLibrary();
void GdipShutdownLibrary();
bool GdipStarted();

// ---- Values the callers pass --------------------------------------------------------------
// clang-format off
enum : int { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3 };
enum : int { SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1, SmoothingModeHighQuality = 2,
             SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };
enum : int { TextRenderingHintSystemDefault = 0, TextRenderingHintSingleBitPerPixelGridFit = 1,
             TextRenderingHintSingleBitPerPixel = 2, TextRenderingHintAntiAliasGridFit = 3,
             TextRenderingHintAntiAlias = 4, TextRenderingHintClearTypeGridFit = 5 };
enum : int { FillModeAlternate = 0, FillModeWinding = 1 };
enum : int { CombineModeReplace = 0, CombineModeIntersect = 1, CombineModeUnion = 2, CombineModeXor = 3,
             CombineModeExclude = 4, CombineModeComplement = 5 };
enum : int { LinearGradientModeHorizontal = 0, LinearGradientModeVertical = 1,
             LinearGradientModeForwardDiagonal = 2, LinearGradientModeBackwardDiagonal = 3 };
enum : int { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4,
             FontStyleStrikeout = 8 };
enum : int { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum : int { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };
enum : int { StringFormatFlagsNoWrap = 0x1000 };
enum : int { DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2, DashStyleDashDot = 3 };
enum : int { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1 };
// clang-format on

// The text-smoothing choice the glow buttons, menu stylers, status bar and pager publish.
enum TAntiAlias : uint8_t { aaNone, aaClearType, aaAntiAlias };
CLASSLIB_ENUM(TAntiAlias, "aaNone", "aaClearType", "aaAntiAlias")

enum StringTrimming : int {
  StringTrimmingNone,
  StringTrimmingCharacter,
  StringTrimmingWord,
  StringTrimmingEllipsisCharacter,
  StringTrimmingEllipsisWord,
  StringTrimmingEllipsisPath
};
CLASSLIB_ENUM(StringTrimming, "StringTrimmingNone", "StringTrimmingCharacter", "StringTrimmingWord",
              "StringTrimmingEllipsisCharacter", "StringTrimmingEllipsisWord", "StringTrimmingEllipsisPath")

// The picture formats GetImageRawFormat tells apart (0: none of them).
enum TGPImageFormat : int { ifUnknown, ifMemoryBmp, ifBmp, ifEmf, ifWmf, ifJpeg, ifPng, ifGif, ifTiff, ifExif, ifIcon };

// ---- Free routines ------------------------------------------------------------------------
// A platform colour (system colours resolved) as opaque ARGB: red and blue change places.
GpArgb ColorToGpArgb(TColor color);
constexpr GpArgb MakeGpArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (GpArgb(a) << 24) | (GpArgb(r) << 16) | (GpArgb(g) << 8) | b;
}
constexpr GpArgb MakeGpRgb(uint8_t r, uint8_t g, uint8_t b) { return MakeGpArgb(255, r, g, b); }
constexpr uint8_t GpArgbRed(GpArgb c) { return uint8_t(c >> 16); }
constexpr uint8_t GpArgbGreen(GpArgb c) { return uint8_t(c >> 8); }
constexpr uint8_t GpArgbBlue(GpArgb c) { return uint8_t(c); }
constexpr TGPPointI MakeGpPoint(int x, int y) { return {x, y}; }
constexpr TGPRectF MakeGpRectF(float x, float y, float width, float height) { return {x, y, width, height}; }

// ---- Wrappers -----------------------------------------------------------------------------
// The root of the wrappers. Instances come from GDI+'s heap: a null answer (GDI+ not
// started) starts GDI+ and asks once more; a second null is std::bad_alloc.
// Every wrapper keeps its native handle and its last failing status here.
class TGdiplusBase : public TObject {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* memory);

  GpHandle Native() const { return native_; }
  // The last failure (a constructor records its status, Ok or not; later Ok calls keep it).
  GpStatus LastStatus() const { return lastStatus_; }

 protected:
  GpStatus Created(GpStatus status) { return lastStatus_ = status; }
  GpStatus Record(GpStatus status) {
    if (status != GpOk) lastStatus_ = status;
    return status;
  }
  GpHandle native_ = nullptr;
  GpStatus lastStatus_ = GpOk;
};

class TGPPen;
class TGPBrush;
class TGPFont;
class TGPStringFormat;
class TGPGraphicsPath;
class TGPImage;
class TGPImageAttributes;
class TGPRegion;

class TGPGraphics : public TGdiplusBase {
 public:
  explicit TGPGraphics(HDC dc);
  ~TGPGraphics() override;
  GpStatus SetTextRenderingHint(int hint);
  GpStatus SetSmoothingMode(int mode);
  GpStatus DrawPath(TGPPen* pen, TGPGraphicsPath* path);
  GpStatus FillRectangleF(TGPBrush* brush, const TGPRectF& r);
  GpStatus FillRectangle(TGPBrush* brush, float x, float y, float width, float height);
  GpStatus DrawRectangle(TGPPen* pen, float x, float y, float width, float height);
  // 8-bit text in the system code page; length -1 draws up to the terminating zero, and a
  // length beyond the converted text is cut to it.
  GpStatus DrawAnsiString(const std::string& text, int length, TGPFont* font, const TGPRectF& layout,
                          TGPStringFormat* format, TGPBrush* brush);
  GpStatus DrawString(const wchar_t* text, int length, TGPFont* font, const TGPRectF& layout, TGPStringFormat* format,
                      TGPBrush* brush);
  GpStatus MeasureString(const wchar_t* text, int length, TGPFont* font, const TGPRectF& layout,
                         TGPStringFormat* format, TGPRectF* boundingBox, int* codepointsFitted, int* linesFilled);
  GpStatus DrawImageI(TGPImage* image, int x, int y);
  GpStatus DrawImageRect(TGPImage* image, int x, int y, int width, int height);
  GpStatus DrawImageRectRect(TGPImage* image, const TGPRectF& dest, float srcX, float srcY, float srcWidth,
                             float srcHeight, int srcUnit, TGPImageAttributes* attributes,
                             TGpDrawImageAbort callback = nullptr, void* callbackData = nullptr);
  GpStatus FillPath(TGPBrush* brush, TGPGraphicsPath* path);
  GpStatus SetClipRegion(TGPRegion* region, int combineMode);
};

class TGPPen : public TGdiplusBase {
 public:
  TGPPen(GpArgb color, float width);
  ~TGPPen() override;
  GpStatus SetPenDashStyle(int dashStyle);
};

class TGPBrush : public TGdiplusBase {
 public:
  ~TGPBrush() override;

 protected:
  TGPBrush() = default;
};

class TGPSolidBrush : public TGPBrush {
 public:
  explicit TGPSolidBrush(GpArgb color);
};

class TGPLinearGradientBrush : public TGPBrush {
 public:
  TGPLinearGradientBrush(const TGPRectF& r, GpArgb color1, GpArgb color2, int mode);
};

class TGPPathGradientBrush : public TGPBrush {
 public:
  explicit TGPPathGradientBrush(TGPGraphicsPath* path);
  // Returns the last status.
  GpStatus SetPathGradientCenterColor(GpArgb color);
  GpStatus SetPathGradientCenterPointI(TGPPointI point);
  int GetPathGradientPointCount();
  // InvalidParameter without colours or with more than the path has points; on success the
  // count GDI+ took is written back.
  GpStatus SetPathGradientSurroundColorsWithCount(const GpArgb* colors, int& count);
};

class TGPRegion : public TGdiplusBase {
 public:
  explicit TGPRegion(const TGPRectF& r);
  explicit TGPRegion(TGPGraphicsPath* path);
  ~TGPRegion() override;
  GpStatus ExcludePath(TGPGraphicsPath* path);
  GpStatus UnionRegion(TGPRegion* region);
};

class TGPFontFamily : public TGdiplusBase {
 public:
  explicit TGPFontFamily(const std::wstring& name, GpHandle collection = nullptr);
  ~TGPFontFamily() override;
  // The system's generic sans-serif family.
  static TGPFontFamily* GenericSansSerif();

 private:
  TGPFontFamily() = default;
};

class TGPFont : public TGdiplusBase {
 public:
  TGPFont(TGPFontFamily* family, float size, int style, int unit);
  ~TGPFont() override;
};

class TGPStringFormat : public TGdiplusBase {
 public:
  TGPStringFormat(int flags, LANGID language);
  ~TGPStringFormat() override;
  GpStatus SetStringFormatAlign(int align);
  GpStatus SetStringFormatLineAlign(int align);
  GpStatus SetStringFormatTrimming(StringTrimming trimming);
  GpStatus SetStringFormatHotkeyPrefix(int prefix);
};

class TGPGraphicsPath : public TGdiplusBase {
 public:
  explicit TGPGraphicsPath(int fillMode = FillModeAlternate);
  ~TGPGraphicsPath() override;
  GpStatus ClosePathFigure();
  GpStatus AddPathLine(float x1, float y1, float x2, float y2);
  GpStatus AddPathArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  GpStatus AddPathEllipse(float x, float y, float width, float height);
  GpStatus AddPathPolygonI(const TGPPointI* points, int count);
  GpStatus AddPathCurve2I(const TGPPointI* points, int count, float tension);
};

class TGPImage : public TGdiplusBase {
 public:
  // Holds a reference on the stream only during the call.
  TGPImage(IStream* stream, bool useIcm);
  ~TGPImage() override;
  // 0 when the call fails.
  UINT GetImageWidth();
  UINT GetImageHeight();
  // The format by GDI+'s identifier; the query's status is not recorded.
  TGPImageFormat GetImageRawFormat();

 protected:
  TGPImage() = default;
};

class TGPBitmap : public TGPImage {
 public:
  TGPBitmap(IStream* stream, bool useIcm);
  GpStatus BitmapGetPixel(int x, int y, GpArgb& color);
};

class TGPImageAttributes : public TGdiplusBase {
 public:
  TGPImageAttributes();
  ~TGPImageAttributes() override;
  // Colours between low and high are drawn transparent.
  GpStatus SetImageAttributesColorKeys(GpArgb low, GpArgb high, int adjustType);
};
