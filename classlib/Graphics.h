// The graphics half of the class library: colours, fonts, pens, brushes, the canvas over
// a device context, and the graphic family (bitmap, icon, metafile) with the picture and
// its picture-format registry. Everything draws through real GDI.
//
// Properties follow one pattern: `Color()` reads, `SetColor(v)` writes and reports the
// change through the owner's OnChange. Colours are the platform's 32-bit values:
// 0x00BBGGRR, 0xFF0000nn for system colour nn, clNone and clDefault.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"
#include "TypInfo.h"

// ---- Colours ------------------------------------------------------------------------------
// A type of its own, as the platform's, so published colour properties read and write the
// constant names ("clBtnFace"); arithmetic on it needs a cast back: TColor(rgb).
enum TColor : int32_t { clMin = INT32_MIN, clMax = INT32_MAX };

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | unsigned(index)); }
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) { return TColor(r | (g << 8) | (b << 16)); }

inline constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
inline constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
inline constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
inline constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
inline constexpr TColor clMenu = SystemColor(COLOR_MENU);
inline constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
inline constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
inline constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
inline constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
inline constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
inline constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
inline constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
inline constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
inline constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
inline constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
inline constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
inline constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
inline constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
inline constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
inline constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
inline constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
inline constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
inline constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
inline constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
inline constexpr TColor clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION);
inline constexpr TColor clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
inline constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
inline constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

inline constexpr TColor clBlack = TColor(0x000000);
inline constexpr TColor clMaroon = TColor(0x000080);
inline constexpr TColor clGreen = TColor(0x008000);
inline constexpr TColor clOlive = TColor(0x008080);
inline constexpr TColor clNavy = TColor(0x800000);
inline constexpr TColor clPurple = TColor(0x800080);
inline constexpr TColor clTeal = TColor(0x808000);
inline constexpr TColor clGray = TColor(0x808080);
inline constexpr TColor clSilver = TColor(0xC0C0C0);
inline constexpr TColor clRed = TColor(0x0000FF);
inline constexpr TColor clLime = TColor(0x00FF00);
inline constexpr TColor clYellow = TColor(0x00FFFF);
inline constexpr TColor clBlue = TColor(0xFF0000);
inline constexpr TColor clFuchsia = TColor(0xFF00FF);
inline constexpr TColor clAqua = TColor(0xFFFF00);
inline constexpr TColor clLtGray = TColor(0xC0C0C0);
inline constexpr TColor clDkGray = TColor(0x808080);
inline constexpr TColor clWhite = TColor(0xFFFFFF);
inline constexpr TColor clMoneyGreen = TColor(0xC0DCC0);
inline constexpr TColor clSkyBlue = TColor(0xF0CAA6);
inline constexpr TColor clCream = TColor(0xF0FBFF);
inline constexpr TColor clMedGray = TColor(0xA4A0A0);
inline constexpr TColor clNone = TColor(0x1FFFFFFF);
inline constexpr TColor clDefault = TColor(0x20000000);

// Published colour properties read and write the constant names.
template <>
struct TTypeOf<TColor> {
  static const TTypeInfo* Info();
};

// A system colour becomes its current RGB value; every other value is returned unchanged.
int32_t ColorToRGB(TColor color);
// The colour constant's name ("clRed"), false for a value without one.
bool ColorToIdent(int32_t color, std::string& ident);
// The value of a colour constant's name (any case), false for an unknown name.
bool IdentToColor(const std::string& ident, int32_t& color);
// The constant's name, else "$" and eight hex digits.
std::string ColorToString(TColor color);
// A constant's name or a number ("$00FF00", "-16777201"); EConvertError otherwise.
TColor StringToColor(const std::string& text);
// Calls proc with the name of every colour constant, in the platform's order.
void GetColorValues(const std::function<void(const std::string&)>& proc);

// ---- Exceptions ---------------------------------------------------------------------------
CLASSLIB_EXCEPTION(EInvalidGraphic, Exception)
CLASSLIB_EXCEPTION(EInvalidGraphicOperation, Exception)
CLASSLIB_EXCEPTION(EResNotFound, Exception)

namespace GraphicsConst {
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SInvalidIcon = "Icon image is not valid";
inline constexpr const char* SInvalidMetafile = "Metafile is not valid";
inline constexpr const char* SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* SUnknownClipboardFormat = "Unsupported clipboard format";
inline constexpr const char* SNoCanvasHandle = "Canvas does not allow drawing";
inline constexpr const char* SChangeIconSize = "Cannot change the size of an icon";
inline constexpr const char* SOutOfResources = "Out of system resources";
inline constexpr const char* SJPEGError = "JPEG error #%d";
inline constexpr const char* SInvalidImageList = "Invalid ImageList";
inline constexpr const char* SImageIndexError = "Invalid ImageList Index";
inline constexpr const char* SImageReadFail = "Failed to read ImageList data from stream";
inline constexpr const char* SImageWriteFail = "Failed to write ImageList data to stream";
}  // namespace GraphicsConst

class TCanvas;
class TGraphic;
class TBitmap;

// ---- Fonts, pens and brushes --------------------------------------------------------------
// The base of fonts, pens and brushes: one GDI object made on first use and dropped
// whenever a property changes; OnChange tells the owner (a canvas or a control).
class TGraphicsObject : public TPersistent {
  CLASSLIB_CLASS(TGraphicsObject, TPersistent)
  TGraphicsObject() = default;
  ~TGraphicsObject() override;

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
  // Drops the cached handle; the next Handle() call makes a new one.
  void ReleaseHandle();
  HGDIOBJ handle_ = nullptr;
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
CLASSLIB_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
// Bit n stands for style n (so fsBold is 1, fsItalic 2 ...).
using TFontStyles = TSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
CLASSLIB_ENUM(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
using TFontCharset = uint8_t;
// The character-set names of stored form descriptions ("DEFAULT_CHARSET").
bool CharsetToIdent(int32_t charset, std::string& ident);
bool IdentToCharset(const std::string& ident, int32_t& charset);

// The logical pixels per inch of the screen (96 under Wine), which fonts size by.
int ScreenPixelsPerInch();

class TFont : public TGraphicsObject {
  CLASSLIB_CLASS(TFont, TGraphicsObject)
  TFont();
  static void Publish(TPublisher<TFont>& p);

  void Assign(TPersistent* source) override;

  // The font's GDI handle, made on first use.
  HFONT Handle();
  // Takes over a font made elsewhere (a rotated copy, say): its face, height, style,
  // character set, pitch and escapement become this font's properties.
  void SetHandle(HFONT font);

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  // Size in points; Height in pixels, negative for the character height without leading.
  int Size() const;
  void SetSize(int points);
  int Height() const { return height_; }
  void SetHeight(int pixels);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset charset);
  // Escapement and orientation of the text in tenths of a degree (900 draws upwards).
  int Orientation() const { return orientation_; }
  void SetOrientation(int tenths);
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }

  // The LOGFONT that Handle() would create.
  LOGFONTA LogFont() const;

 private:
  std::string name_;
  int height_;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontPitch pitch_ = fpDefault;
  TFontCharset charset_ = DEFAULT_CHARSET;
  int orientation_ = 0;
  int pixelsPerInch_;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
CLASSLIB_ENUM(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame")
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
CLASSLIB_ENUM(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
              "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor")

class TPen : public TGraphicsObject {
  CLASSLIB_CLASS(TPen, TGraphicsObject)
  TPen() = default;
  static void Publish(TPublisher<TPen>& p);

  void Assign(TPersistent* source) override;
  HPEN Handle();

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode mode);

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
CLASSLIB_ENUM(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
              "bsDiagCross")

class TBrush : public TGraphicsObject {
  CLASSLIB_CLASS(TBrush, TGraphicsObject)
  TBrush() = default;
  static void Publish(TPublisher<TBrush>& p);

  void Assign(TPersistent* source) override;
  HBRUSH Handle();

  TColor Color() const { return color_; }
  // A colour on a clear brush makes it solid, as the platform does.
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  // A pattern bitmap (not owned); while set it replaces colour and style.
  TBitmap* Bitmap() const { return bitmap_; }
  void SetBitmap(TBitmap* bitmap);

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  TBitmap* bitmap_ = nullptr;
};

// ---- Canvas -------------------------------------------------------------------------------
using TCopyMode = DWORD;  // a raster operation: cmSrcCopy = SRCCOPY ...
inline constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                           cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY, cmNotSrcErase = NOTSRCERASE,
                           cmPatCopy = PATCOPY, cmPatInvert = PATINVERT, cmPatPaint = PATPAINT, cmSrcAnd = SRCAND,
                           cmSrcCopy = SRCCOPY, cmSrcErase = SRCERASE, cmSrcInvert = SRCINVERT, cmSrcPaint = SRCPAINT,
                           cmWhiteness = WHITENESS;

enum TFillStyle { fsSurface, fsBorder };

struct TRect : RECT {
  constexpr TRect() : RECT{0, 0, 0, 0} {}
  constexpr TRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  constexpr TRect(const RECT& r) : RECT(r) {}
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
constexpr TRect Rect(int left, int top, int right, int bottom) { return TRect(left, top, right, bottom); }
constexpr TRect Bounds(int left, int top, int width, int height) {
  return TRect(left, top, left + width, top + height);
}

struct TPoint : POINT {
  constexpr TPoint() : POINT{0, 0} {}
  constexpr TPoint(LONG x, LONG y) : POINT{x, y} {}
  constexpr bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
};
constexpr TPoint Point(int x, int y) { return TPoint(x, y); }

struct TSize : SIZE {
  constexpr TSize() : SIZE{0, 0} {}
  constexpr TSize(LONG cx, LONG cy) : SIZE{cx, cy} {}
};

// A canvas draws on a device context with its own font, pen and brush. The base class
// draws on a handle given to it; bitmaps and controls make theirs on demand.
class TCanvas : public TPersistent {
  CLASSLIB_CLASS(TCanvas, TPersistent)
  TCanvas();
  ~TCanvas() override;

  // The device context, made on demand by CreateHandle, with the canvas's font, pen and
  // brush selected; null when there is none.
  HDC Handle();
  // Draws on a device context owned elsewhere (null detaches it).
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* font) { font_->Assign(font); }
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* pen) { pen_->Assign(pen); }
  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* brush) { brush_->Assign(brush); }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }
  // Extra ExtTextOut options (ETO_RTLREADING, ETO_CLIPPED ...) for TextOut and TextRect.
  int TextFlags() const { return textFlags_; }
  void SetTextFlags(int flags) { textFlags_ = flags; }
  TPoint PenPos();
  void SetPenPos(TPoint p) { MoveTo(p.x, p.y); }

  // Lines and shapes: the pen outlines, the brush fills; right and bottom are exclusive.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points);
  void PolyBezier(const std::vector<TPoint>& points);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // The brush alone.
  void FillRect(const TRect& r);
  // A one-pixel border in the brush.
  void FrameRect(const TRect& r);
  void DrawFocusRect(const TRect& r);
  void FloodFill(int x, int y, TColor color, TFillStyle style);

  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);

  // Text in the font; an opaque brush paints the cell behind it.
  void TextOut(int x, int y, const std::string& text);
  // Text at (x, y) clipped to r; an opaque brush fills r first.
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  TSize TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  // The system's DrawText with any DT_ flags; r receives the measured box with DT_CALCRECT.
  // Returns the text height.
  int DrawText(const std::string& text, TRect& r, UINT flags);

  // Graphics and copies.
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& r, TGraphic* graphic);
  // Copies src of another canvas into dest (stretched) with CopyMode.
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& src);
  // Copies src of a bitmap into dest with the pixels of colour replaced by the brush.
  void BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& src, TColor color);

  // Clipping and device-context state.
  TRect ClipRect();
  // Selects a copy of region into the context (null removes clipping), as SelectClipRgn.
  int SelectClipRgn(HRGN region);
  int IntersectClipRect(const TRect& r);
  int ExcludeClipRect(const TRect& r);
  // Saves the context state; RestoreDC(saved) brings it back and reselects the tools.
  int SaveDC();
  void RestoreDC(int saved);

  // Forgets which tools are selected, so the next drawing selects them again.
  void Refresh();
  // Single-threaded use needs no lock; the count is kept for callers that nest them.
  void Lock() { ++lockCount_; }
  void Unlock() { --lockCount_; }
  int LockCount() const { return lockCount_; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void CreateHandle() {}
  void Changing();
  void Changed();
  // Selects the tools the next operation needs; raises when no context can be had.
  enum State : unsigned { csHandleValid = 1, csFontValid = 2, csPenValid = 4, csBrushValid = 8 };
  void RequireState(unsigned state);
  // Deselects the tools and forgets the context (the owner frees it).
  void DeselectHandles();
  void SetHandleState(HDC dc);

 private:
  void SelectFont();
  void SelectPen();
  void SelectBrush();
  void FontChanged(TObject*);
  void PenChanged(TObject*);
  void BrushChanged(TObject*);
  std::vector<POINT> ToPoints(const std::vector<TPoint>& points);

  HDC dc_ = nullptr;
  unsigned state_ = 0;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  HGDIOBJ stockFont_ = nullptr, stockPen_ = nullptr, stockBrush_ = nullptr;
  TCopyMode copyMode_ = cmSrcCopy;
  int textFlags_ = 0;
  int lockCount_ = 0;
};

// Lends a device context to a canvas, locked, for the scope, and takes it back however the
// scope ends (a paint handler may throw).
class TCanvasLoan {
 public:
  TCanvasLoan(TCanvas& canvas, HDC dc) : canvas_(canvas) {
    canvas_.Lock();
    canvas_.SetHandle(dc);
  }
  ~TCanvasLoan() {
    canvas_.SetHandle(nullptr);
    canvas_.Unlock();
  }
  TCanvasLoan(const TCanvasLoan&) = delete;
  TCanvasLoan& operator=(const TCanvasLoan&) = delete;

 private:
  TCanvas& canvas_;
};

// ---- Graphics -----------------------------------------------------------------------------
enum TProgressStage { psStarting, psRunning, psEnding };
CLASSLIB_EVENT(TProgressEvent, void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                                    const TRect& R, const std::string& Msg));

// The abstract picture: a bitmap, an icon, a metafile, a JPEG or GIF image.
class TGraphic : public TPersistent {
  CLASSLIB_CLASS(TGraphic, TPersistent)
  TGraphic() = default;

  virtual bool Empty() const = 0;
  virtual int Width() = 0;
  virtual int Height() = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual bool Transparent() { return transparent_; }
  virtual void SetTransparent(bool transparent);
  virtual HPALETTE Palette() { return nullptr; }
  virtual void SetPalette(HPALETTE) {}
  bool Modified() const { return modified_; }
  void SetModified(bool modified);
  // Set by graphics whose colours changed, for the windows that realize palettes.
  bool PaletteModified() const { return paletteModified_; }
  void SetPaletteModified(bool modified) { paletteModified_ = modified; }

  virtual void LoadFromStream(TStream* stream) = 0;
  virtual void SaveToStream(TStream* stream) = 0;
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName);
  virtual void LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette);
  virtual void SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette);

  // The stored "Data" of a graphic inside a stored form description.
  void DefineProperties(TFiler* filer) override;
  virtual void ReadData(TStream* stream) { LoadFromStream(stream); }
  virtual void WriteData(TStream* stream) { SaveToStream(stream); }
  // Same class and same saved bytes.
  virtual bool Equals(TGraphic* other);

  // Draws into r of the canvas (stretched to it); canvas users call Canvas::Draw.
  virtual void Draw(TCanvas* canvas, const TRect& r) = 0;

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

 protected:
  virtual void Changed(TObject* sender);
  void Progress(TObject* sender, TProgressStage stage, uint8_t percent, bool redrawNow, const TRect& r,
                const std::string& msg);

  bool transparent_ = false;
  bool modified_ = false;
  bool paletteModified_ = false;
};

using TGraphicClass = TClass;

// A reference-counted image kept by graphics that share it after Assign.
class TSharedImage {
 public:
  virtual ~TSharedImage() = default;
  void Reference() { ++refCount_; }
  // Drops one reference and deletes the image with the last.
  void Release() {
    if (--refCount_ == 0) {
      FreeHandle();
      delete this;
    }
  }
  int RefCount() const { return refCount_; }

 protected:
  virtual void FreeHandle() = 0;

 private:
  int refCount_ = 0;
};

// ---- Bitmap -------------------------------------------------------------------------------
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType { bmDIB, bmDDB };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmapCanvas;

class TBitmap : public TGraphic {
  CLASSLIB_CLASS(TBitmap, TGraphic)
  TBitmap();
  ~TBitmap() override;

  void Assign(TPersistent* source) override;

  bool Empty() const override { return width_ == 0 || height_ == 0; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void SetWidth(int width) override { SetSize(width, height_); }
  void SetHeight(int height) override { SetSize(width_, height); }
  // Keeps the pixels of the overlapping part.
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  // Converts the pixels; pfDevice makes a device-dependent bitmap, the others DIB sections.
  void SetPixelFormat(TPixelFormat format);
  TBitmapHandleType HandleType() const { return pixelFormat_ == pfDevice ? bmDDB : bmDIB; }
  void SetHandleType(TBitmapHandleType type);
  // One bit per pixel (a black and white section).
  bool Monochrome() const { return pixelFormat_ == pf1bit; }
  void SetMonochrome(bool mono);

  // The transparent colour: with tmAuto the bottom-left pixel's colour, else the one set.
  TColor TransparentColor();
  // Setting a colour makes the mode tmFixed; clDefault makes it tmAuto.
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode);

  HBITMAP Handle();
  // Takes over a bitmap handle (owned from then on); null frees the image.
  void SetHandle(HBITMAP bitmap);
  // Gives up the handle: the caller owns it and the bitmap becomes empty.
  HBITMAP ReleaseHandle();
  // The monochrome mask of the transparent colour (1 = transparent), owned by the bitmap.
  HBITMAP MaskHandle();
  HPALETTE Palette() override;
  void SetPalette(HPALETTE palette) override;

  // The first byte of a pixel row of a DIB (row 0 at the top).
  void* ScanLine(int row);

  TCanvas* Canvas();

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  // A BITMAP resource of the module.
  void LoadFromResourceName(HINSTANCE instance, const std::string& name);
  void LoadFromResourceID(HINSTANCE instance, int id);
  void LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette) override;
  void SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) override;
  // A 32-bit size and then the bitmap file.
  void ReadData(TStream* stream) override;
  void WriteData(TStream* stream) override;

  void Draw(TCanvas* canvas, const TRect& r) override;

  // Loads a complete bitmap file image (the BITMAPFILEHEADER first).
  void LoadFromBytes(const uint8_t* data, size_t size);
  // The bitmap file image in the bitmap's own pixel format.
  std::vector<uint8_t> SaveToBytes();

 protected:
  void Changed(TObject* sender) override;

 private:
  friend class TBitmapCanvas;
  HDC CanvasDC();
  void FreeCanvasDC();
  void ReplaceBitmap(HBITMAP bitmap, int width, int height, TPixelFormat format);
  void Rebuild(int width, int height, TPixelFormat format);
  static HBITMAP MakeBitmap(int width, int height, TPixelFormat format, const RGBQUAD* colors);
  static HBITMAP ToDib(HBITMAP ddb, int width, int height);
  std::vector<RGBQUAD> ColorTable();
  void LoadFromResource(HINSTANCE instance, LPCSTR name);
  void DropMask();
  void DropPalette();

  HBITMAP bitmap_ = nullptr;
  HBITMAP mask_ = nullptr;
  HPALETTE palette_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  HGDIOBJ oldPalette_ = nullptr;
  int width_ = 0, height_ = 0;
  TPixelFormat pixelFormat_ = pfDevice;
  TColor transparentColor_ = clDefault;
  TTransparentMode transparentMode_ = tmAuto;
  std::unique_ptr<TBitmapCanvas> canvas_;
};

// The canvas of a bitmap: a memory context with the bitmap selected, made on first use.
class TBitmapCanvas : public TCanvas {
  CLASSLIB_CLASS(TBitmapCanvas, TCanvas)
  explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
  ~TBitmapCanvas() override;
  // Gives the context back to the bitmap (selecting the tools out).
  void FreeContext();

 protected:
  void CreateHandle() override;

 private:
  TBitmap* bitmap_;
};

// ---- Icon ---------------------------------------------------------------------------------
// An icon or a cursor: the icon-file bytes as loaded (written back unchanged) and the
// handle of the image that suits the screen best.
class TIcon : public TGraphic {
  CLASSLIB_CLASS(TIcon, TGraphic)
  TIcon();
  ~TIcon() override;

  void Assign(TPersistent* source) override;
  bool Empty() const override { return icon_ == nullptr && data_.empty(); }
  int Width() override;
  int Height() override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  bool Transparent() override { return true; }

  HICON Handle();
  // Takes over an icon handle (owned from then on).
  void SetHandle(HICON icon);
  HICON ReleaseHandle();

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  void LoadFromResourceName(HINSTANCE instance, const std::string& name);
  void LoadFromResourceID(HINSTANCE instance, int id);

  void Draw(TCanvas* canvas, const TRect& r) override;

  void LoadFromBytes(const uint8_t* data, size_t size);

 private:
  void FreeIcon();
  void Measure();
  std::vector<uint8_t> FileFromHandle();
  std::vector<uint8_t> data_;  // the file as loaded; empty for an icon made from a handle
  HICON icon_ = nullptr;
  bool cursor_ = false;
  int width_ = 0, height_ = 0;
};

// ---- Metafile -----------------------------------------------------------------------------
// An enhanced metafile, or a placeable Windows metafile converted to one, as GDI reads them.
class TMetafile : public TGraphic {
  CLASSLIB_CLASS(TMetafile, TGraphic)
  TMetafile();
  ~TMetafile() override;

  void Assign(TPersistent* source) override;
  bool Empty() const override { return emf_ == nullptr; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  bool Enhanced() const { return enhanced_; }

  HENHMETAFILE Handle() const { return emf_; }
  void SetHandle(HENHMETAFILE emf);

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  void Draw(TCanvas* canvas, const TRect& r) override;

  void LoadFromBytes(const uint8_t* data, size_t size);

 private:
  void Clear();
  HENHMETAFILE emf_ = nullptr;
  std::vector<uint8_t> data_;  // the file as loaded, written back unchanged
  bool enhanced_ = true;
  int width_ = 0, height_ = 0;
};

// ---- Picture and the picture-format registry ---------------------------------------------
// Holds one graphic of any registered class; loads files by their extension.
class TPicture : public TPersistent {
  CLASSLIB_CLASS(TPicture, TPersistent)
  TPicture() = default;
  ~TPicture() override;

  void Assign(TPersistent* source) override;

  // The graphic held, or null.
  TGraphic* Graphic() const { return graphic_; }
  // Holds a copy of graphic (null empties the picture).
  void SetGraphic(TGraphic* graphic);
  // The graphic as a bitmap, icon or metafile; a graphic of another class is replaced by
  // an empty one of the class asked for.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* bitmap) { SetGraphic(bitmap); }
  TIcon* Icon();
  void SetIcon(TIcon* icon) { SetGraphic(icon); }
  TMetafile* Metafile();
  void SetMetafile(TMetafile* metafile) { SetGraphic(metafile); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // The graphic class registered for the file's extension; EInvalidGraphic for none.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);
  void LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette);
  void SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette);
  static bool SupportsClipboardFormat(UINT format);

  // The stored "Data" of a picture: the graphic's class name as a length-prefixed string
  // (empty for none) followed by the graphic's own data.
  void DefineProperties(TFiler* filer) override;
  void ReadData(TStream* stream);
  void WriteData(TStream* stream);

  // The registry: extension without the dot ("bmp"), description and class.
  static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                 TGraphicClass graphicClass);
  static void RegisterClipboardFormat(UINT format, TGraphicClass graphicClass);
  static void UnregisterGraphicClass(TGraphicClass graphicClass);
  // The class registered for an extension (any case, with or without the dot), or null.
  static TGraphicClass FileFormatClass(const std::string& extension);
  // "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|..." for the file dialogs.
  static std::string GraphicFilter(TGraphicClass graphicClass);
  static std::string GraphicExtension(TGraphicClass graphicClass);

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

 protected:
  void AssignTo(TPersistent* dest) override;
  virtual void Changed(TObject* sender);

 private:
  void Hold(TGraphic* graphic);
  template <class T>
  T* GraphicAs();
  TGraphic* graphic_ = nullptr;
};

// ---- Helpers ------------------------------------------------------------------------------
// The screen's device context for measuring and for compatible memory contexts.
HDC ScreenDC();
// The whole stream from its current position.
std::vector<uint8_t> ReadRest(TStream* stream);
