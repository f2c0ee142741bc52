// Colours, fonts, pens, brushes and the canvas.
#include "Graphics.h"

#include <algorithm>
#include <utility>

#include "GraphicsInternal.h"

using namespace graphics_internal;

// ---- Colours ------------------------------------------------------------------------------
namespace {

struct ColorIdent {
  TColor value;
  const char* name;
};

// The platform's order: standard colours, then the named system colours alphabetically.
constexpr ColorIdent kColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

}  // namespace

int32_t ColorToRGB(TColor color) {
  // System colours have the top bit set and so are negative; their low byte is the GetSysColor
  // index. For instance 0xFF00000F asks for index 15. Other values already are RGB and pass
  // through.
  if (color < 0) return static_cast<int32_t>(GetSysColor(color & 0xFF));
  return color;
}

// Compares the value as it stands, without resolving system colours, so an RGB value equal to the
// present colour of a system entry does not get that entry's name.
bool ColorToIdent(int32_t color, std::string& ident) {
  for (const ColorIdent& c : kColorIdents) {
    if (c.value == color) {
      ident = c.name;
      return true;
    }
  }
  return false;
}

// The case of the name does not matter. On false, color is left untouched, so the caller must not
// read it.
bool IdentToColor(const std::string& ident, int32_t& color) {
  for (const ColorIdent& c : kColorIdents) {
    if (SameText(ident, c.name)) {
      color = c.value;
      return true;
    }
  }
  return false;
}

std::string ColorToString(TColor color) {
  std::string ident;
  if (ColorToIdent(color, ident)) return ident;
  // A colour without a name becomes eight hex digits: 0x123456 gives "$00123456". StringToColor
  // hands such text to StrToInt.
  return "$" + IntToHex(static_cast<uint32_t>(color), 8);
}

TColor StringToColor(const std::string& text) {
  int32_t value;
  if (IdentToColor(text, value)) return TColor(value);
  return TColor(StrToInt(text));
}

void GetColorValues(const std::function<void(const std::string&)>& proc) {
  for (const ColorIdent& c : kColorIdents) proc(c.name);
}

const TTypeInfo* TTypeOf<TColor>::Info() {
  // Built on the first call and kept for the process, so the pointer returned stays valid. The two
  // lambdas let a colour be read and written by name.
  static const TTypeInfo info = [] {
    TTypeInfo t = TypInfo_MakeInteger("TColor");
    t.IdentToInt = [](const std::string& ident, int64_t& value) {
      int32_t c;
      // An unknown name leaves value unchanged.
      if (!IdentToColor(ident, c)) return false;
      value = c;
      return true;
    };
    t.IntToIdent = [](int64_t value, std::string& ident) { return ColorToIdent(static_cast<int32_t>(value), ident); };
    return t;
  }();
  return &info;
}

CLASSLIB_IMPLEMENT(EInvalidGraphic)
CLASSLIB_IMPLEMENT(EInvalidGraphicOperation)
CLASSLIB_IMPLEMENT(EResNotFound)

// ---- Helpers ------------------------------------------------------------------------------
HDC ScreenDC() {
  // Kept for the process: measuring and compatible contexts need it all the time.
  static HDC dc = GetDC(nullptr);
  // Callers share this one context and must not release it.
  return dc;
}

int ScreenPixelsPerInch() {
  // Read once, so a later change of the screen's resolution setting does not reach fonts made
  // afterwards.
  static int ppi = GetDeviceCaps(ScreenDC(), LOGPIXELSY);
  return ppi;
}

// ---- Character sets -----------------------------------------------------------------------
namespace {
struct CharsetIdent {
  int32_t value;
  const char* name;
};

constexpr CharsetIdent kCharsetIdents[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

const TTypeInfo* CharsetTypeInfo() {
  static const TTypeInfo info = [] {
    // The range 0 to 255 is that of the byte in which a LOGFONT holds its character set.
    TTypeInfo t = TypInfo_MakeInteger("TFontCharset", 0, 255);
    t.IdentToInt = [](const std::string& ident, int64_t& value) {
      int32_t c;
      if (!IdentToCharset(ident, c)) return false;
      value = c;
      return true;
    };
    t.IntToIdent = [](int64_t value, std::string& ident) { return CharsetToIdent(static_cast<int32_t>(value), ident); };
    return t;
  }();
  return &info;
}
}  // namespace

bool CharsetToIdent(int32_t charset, std::string& ident) {
  for (const CharsetIdent& c : kCharsetIdents) {
    if (c.value == charset) {
      ident = c.name;
      return true;
    }
  }
  return false;
}

bool IdentToCharset(const std::string& ident, int32_t& charset) {
  for (const CharsetIdent& c : kCharsetIdents) {
    if (SameText(ident, c.name)) {
      charset = c.value;
      return true;
    }
  }
  return false;
}

// ---- TGraphicsObject ----------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TGraphicsObject)

TGraphicsObject::~TGraphicsObject() { ReleaseHandle(); }

void TGraphicsObject::ReleaseHandle() {
  // The member is cleared before the deletion, so a second call does nothing. OnChange is not
  // fired, unlike in Changed.
  if (handle_) DeleteObject(std::exchange(handle_, nullptr));
}

// For attribute changes that need a new GDI object. handle_ is already null while OnChange runs,
// so the next call of Handle() builds the object from the new attributes.
void TGraphicsObject::Changed() {
  // The owner deselects the old object in its handler; only then can GDI delete it.
  HGDIOBJ old = std::exchange(handle_, nullptr);
  OnChange(this);
  if (old) DeleteObject(old);
}

// ---- TFont --------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TFont)

TFont::TFont() : name_("Tahoma"), pixelsPerInch_(ScreenPixelsPerInch()) { height_ = -MulDiv(8, pixelsPerInch_, 72); }

void TFont::Publish(TPublisher<TFont>& p) {
  p.Property("Charset", &TFont::Charset, &TFont::SetCharset).Type(CharsetTypeInfo());
  p.Property("Color", &TFont::Color, &TFont::SetColor);
  p.Property("Height", &TFont::Height, &TFont::SetHeight);
  p.Property("Name", &TFont::Name, &TFont::SetName);
  p.Property("Orientation", &TFont::Orientation, &TFont::SetOrientation).Default(0);
  p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  // Size is worked out from Height, so it is not stored a second time.
  p.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  p.Property("Style", &TFont::Style, &TFont::SetStyle);
}

void TFont::Assign(TPersistent* source) {
  if (auto* f = dynamic_cast<TFont*>(source)) {
    name_ = f->name_;
    // The height is in pixels of the source's resolution and is converted to this font's: -11 at
    // 96 per inch becomes -14 at 120. The handle is not shared; Changed drops the old one and
    // Handle() makes another on demand.
    height_ = MulDiv(f->height_, pixelsPerInch_, f->pixelsPerInch_);
    color_ = f->color_;
    style_ = f->style_;
    pitch_ = f->pitch_;
    charset_ = f->charset_;
    orientation_ = f->orientation_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

LOGFONTA TFont::LogFont() const {
  LOGFONTA lf{};
  // A negative height means the height of the characters, a positive one that of the whole cell,
  // which includes the internal leading.
  lf.lfHeight = height_;
  // Both angles are in tenths of a degree and kept equal, as the default graphics mode expects:
  // 900 makes the text run upwards.
  lf.lfEscapement = orientation_;
  lf.lfOrientation = orientation_;
  lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style_.Contains(fsItalic);
  lf.lfUnderline = style_.Contains(fsUnderline);
  lf.lfStrikeOut = style_.Contains(fsStrikeOut);
  lf.lfCharSet = charset_;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  // Indexed by the pitch value, so the order must be default, variable, fixed.
  static constexpr BYTE kPitch[] = {DEFAULT_PITCH, VARIABLE_PITCH, FIXED_PITCH};
  lf.lfPitchAndFamily = kPitch[pitch_];
  // Copies at most LF_FACESIZE - 1 characters and ends them with a null, so a longer name is cut
  // rather than overrunning the field.
  lstrcpynA(lf.lfFaceName, name_.c_str(), LF_FACESIZE);
  return lf;
}

HFONT TFont::Handle() {
  // The GDI font is made at the first request after a change; several setters in a row therefore
  // cost one creation.
  if (!handle_) {
    LOGFONTA lf = LogFont();
    handle_ = CreateFontIndirectA(&lf);
  }
  return static_cast<HFONT>(handle_);
}

void TFont::SetHandle(HFONT font) {
  LOGFONTA lf{};
  // A null or unreadable handle changes nothing and is not taken over. Otherwise the font now
  // belongs to this object, which deletes it later.
  if (!font || !GetObjectA(font, sizeof lf, &lf)) return;
  name_ = lf.lfFaceName;
  height_ = lf.lfHeight;
  orientation_ = lf.lfEscapement;
  TFontStyles style;
  // Weights from 700 up count as bold. Lighter ones become normal as soon as the font is built
  // again from the attributes.
  if (lf.lfWeight >= FW_BOLD) style.Include(fsBold);
  if (lf.lfItalic) style.Include(fsItalic);
  if (lf.lfUnderline) style.Include(fsUnderline);
  if (lf.lfStrikeOut) style.Include(fsStrikeOut);
  style_ = style;
  charset_ = lf.lfCharSet;
  // The low two bits hold the pitch; the rest of the byte is the font family, which is not kept.
  switch (lf.lfPitchAndFamily & 3) {
    case VARIABLE_PITCH: pitch_ = fpVariable; break;
    case FIXED_PITCH: pitch_ = fpFixed; break;
    default: pitch_ = fpDefault; break;
  }
  // Not done through Changed, which would drop the very handle just taken over. The old font still
  // goes after OnChange, when the owner has deselected it.
  HGDIOBJ old = std::exchange(handle_, font);
  OnChange(this);
  if (old) DeleteObject(old);
}

void TFont::SetName(const std::string& name) {
  // An empty name is ignored and the present one stays.
  if (name.empty() || name == name_) return;
  name_ = name;
  Changed();
}

// The inverse of SetSize, rounded to whole points: height -11 at 96 per inch gives 8. A positive
// height comes out as a negative size.
int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

// Points are 1/72 inch, and the minus sign asks for character height: 8 points at 96 per inch give
// -11.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, pixelsPerInch_, 72)); }

void TFont::SetHeight(int pixels) {
  if (pixels == height_) return;
  height_ = pixels;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  // The colour is the canvas's text colour, not part of the GDI font: keep the handle.
  OnChange(this);
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetOrientation(int tenths) {
  if (tenths == orientation_) return;
  orientation_ = tenths;
  Changed();
}

// ---- TPen ---------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TPen)

void TPen::Publish(TPublisher<TPen>& p) {
  p.Property("Color", &TPen::Color, &TPen::SetColor).Default(clBlack);
  p.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  p.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  p.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TPen::Assign(TPersistent* source) {
  // All four attributes are copied before the single Changed, so the owner is told once and sees
  // the finished pen.
  if (auto* p = dynamic_cast<TPen*>(source)) {
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    mode_ = p->mode_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

HPEN TPen::Handle() {
  if (!handle_) {
    // Indexed by the pen style, so the order must match that of TPenStyle.
    static constexpr UINT kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    // Of the width point GDI reads just x. Width 0 draws one pixel wide, and dashed or dotted
    // styles keep their pattern up to width 1.
    LOGPEN lp{kStyles[style_], {width_, 0}, static_cast<COLORREF>(ColorToRGB(color_))};
    handle_ = CreatePenIndirect(&lp);
  }
  return static_cast<HPEN>(handle_);
}

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  // Negative widths are ignored; 0 is allowed.
  if (width < 0 || width == width_) return;
  width_ = width;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

// OnChange marks the canvas's pen as not selected, so the next drawing runs SelectPen, which sets
// the new mix mode. The GDI pen itself is reused.
void TPen::SetMode(TPenMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  // The mix mode belongs to the context, not to the GDI pen.
  OnChange(this);
}

// ---- TBrush -------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TBrush)

void TBrush::Publish(TPublisher<TBrush>& p) {
  p.Property("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite);
  p.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

void TBrush::Assign(TPersistent* source) {
  if (auto* b = dynamic_cast<TBrush*>(source)) {
    color_ = b->color_;
    style_ = b->style_;
    bitmap_ = b->bitmap_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

HBRUSH TBrush::Handle() {
  if (!handle_) {
    // A bitmap that is not empty takes precedence: colour and style then play no part in the GDI
    // brush.
    if (bitmap_ && !bitmap_->Empty()) {
      handle_ = CreatePatternBrush(bitmap_->Handle());
    } else {
      LOGBRUSH lb{BS_SOLID, static_cast<COLORREF>(ColorToRGB(color_)), 0};
      if (style_ == bsClear) lb.lbStyle = BS_HOLLOW;
      // The styles from bsHorizontal on must stand in the order of the HS_ constants: the one
      // right after bsHorizontal gives hatch 1, HS_VERTICAL.
      if (style_ >= bsHorizontal) {
        lb.lbStyle = BS_HATCHED;
        lb.lbHatch = static_cast<ULONG_PTR>(style_ - bsHorizontal);  // HS_HORIZONTAL ... HS_DIAGCROSS
      }
      handle_ = CreateBrushIndirect(&lb);
    }
  }
  return static_cast<HBRUSH>(handle_);
}

void TBrush::SetColor(TColor color) {
  // A clear brush becomes solid even when given the colour it already has, so code that wants it
  // clear must set the style after the colour.
  if (color == color_ && style_ != bsClear) return;
  color_ = color;
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

// There is no test for the same bitmap: setting it again drops the old brush, so pixels changed in
// the meantime are picked up.
void TBrush::SetBitmap(TBitmap* bitmap) {
  bitmap_ = bitmap;
  Changed();
}

// ---- TCanvas ------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCanvas)

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()),
      pen_(std::make_unique<TPen>()),
      brush_(std::make_unique<TBrush>()),
      stockFont_(GetStockObject(SYSTEM_FONT)),
      stockPen_(GetStockObject(BLACK_PEN)),
      stockBrush_(GetStockObject(HOLLOW_BRUSH)) {
  // With these handlers a changed tool leaves the device context before its GDI object is deleted.
  // The stock objects taken above are what is selected in its place.
  font_->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
  pen_->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
  brush_->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

// Runs before the font, pen and brush members are destroyed, so their GDI objects are no longer
// selected when they are deleted.
TCanvas::~TCanvas() { SetHandle(nullptr); }

HDC TCanvas::Handle() {
  // Code that draws on the bare handle (DrawTextA, DrawEdge) finds the canvas's font, pen
  // and brush in it, not whatever the device context held.
  RequireState(csHandleValid | csFontValid | csPenValid | csBrushValid);
  return dc_;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  // The tools must leave the old context before it is given up; the new one starts with none
  // selected and gets them on demand.
  if (dc_) DeselectHandles();
  SetHandleState(dc);
}

void TCanvas::SetHandleState(HDC dc) {
  dc_ = dc;
  // The state bits tell what the current context holds. After a change just the handle counts as
  // valid, and none of the tool bits is set without a context.
  state_ = dc ? unsigned(csHandleValid) : 0u;
}

void TCanvas::DeselectHandles() {
  if (!dc_) return;
  // Only tools this canvas has selected are replaced, so a context it has not yet touched keeps
  // its own.
  if (state_ & csFontValid) SelectObject(dc_, stockFont_);
  if (state_ & csPenValid) SelectObject(dc_, stockPen_);
  if (state_ & csBrushValid) SelectObject(dc_, stockBrush_);
  // Clears the three tool bits and keeps the handle's.
  state_ &= csHandleValid;
}

void TCanvas::RequireState(unsigned state) {
  // Only what is missing gets done: with handle and font valid, a call for handle and pen selects
  // just the pen.
  unsigned needed = state & ~state_;
  if (!needed) return;
  if (needed & csHandleValid) {
    // CreateHandle has to set dc_; a canvas that still has none cannot draw, and the exception
    // stops the caller before it uses a null context.
    CreateHandle();
    if (!dc_) throw EInvalidOperation(GraphicsConst::SNoCanvasHandle);
  }
  if (needed & csFontValid) SelectFont();
  if (needed & csPenValid) SelectPen();
  if (needed & csBrushValid) SelectBrush();
}

void TCanvas::SelectFont() {
  SelectObject(dc_, font_->Handle());
  // The text colour is set in the context along with the font, which is why a colour change can
  // keep the GDI font but must clear csFontValid.
  SetTextColor(dc_, static_cast<COLORREF>(ColorToRGB(font_->Color())));
  state_ |= csFontValid;
}

void TCanvas::SelectPen() {
  // Indexed by the pen mode, so the order must match that of TPenMode.
  static constexpr int kMixModes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                      R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                      R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                      R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  SelectObject(dc_, pen_->Handle());
  SetROP2(dc_, kMixModes[pen_->Mode()]);
  state_ |= csPenValid;
}

void TCanvas::SelectBrush() {
  HBRUSH brush = brush_->Handle();
  UnrealizeObject(brush);
  SelectObject(dc_, brush);
  COLORREF color = static_cast<COLORREF>(ColorToRGB(brush_->Color()));
  // A solid brush paints the background of text and hatches; any other leaves it.
  if (brush_->Style() == bsSolid) {
    SetBkColor(dc_, color);
    SetBkMode(dc_, OPAQUE);
  } else {
    // The complement is masked to 24 bits because the top byte of a plain RGB COLORREF is zero:
    // for a black brush the result is 0xFFFFFF.
    SetBkColor(dc_, ~color & 0xFFFFFF);
    SetBkMode(dc_, TRANSPARENT);
  }
  state_ |= csBrushValid;
}

// Called from OnChange while the old font still exists: the stock font takes its place, and the
// cleared bit makes the next RequireState select the new one.
void TCanvas::FontChanged(TObject*) {
  if (state_ & csFontValid) {
    SelectObject(dc_, stockFont_);
    state_ &= ~unsigned(csFontValid);
  }
}

// Works as FontChanged does, and runs for a new mix mode too, though the pen's handle then stays
// the same.
void TCanvas::PenChanged(TObject*) {
  if (state_ & csPenValid) {
    SelectObject(dc_, stockPen_);
    state_ &= ~unsigned(csPenValid);
  }
}

void TCanvas::BrushChanged(TObject*) {
  if (state_ & csBrushValid) {
    SelectObject(dc_, stockBrush_);
    state_ &= ~unsigned(csBrushValid);
  }
}

// Changing and Changed enclose the drawing calls. Changing comes before RequireState, so what its
// handler does to the handle or the tools is taken into account before anything is drawn.
void TCanvas::Changing() { OnChanging(this); }
void TCanvas::Changed() { OnChange(this); }

// Makes the next drawing select the tools afresh, for use after other code has altered the
// context.
void TCanvas::Refresh() { DeselectHandles(); }

// The position is kept by the device context, not by the canvas, so it does not carry over to
// another handle.
TPoint TCanvas::PenPos() {
  RequireState(csHandleValid);
  POINT p;
  GetCurrentPositionEx(dc_, &p);
  return TPoint(p.x, p.y);
}

void TCanvas::MoveTo(int x, int y) {
  RequireState(csHandleValid);
  MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  Changing();
  // The brush is needed too, as its colour and background mode decide how the gaps of dashed lines
  // look. GDI leaves out the end point itself.
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::LineTo(dc_, x, y);
  Changed();
}

std::vector<POINT> TCanvas::ToPoints(const std::vector<TPoint>& points) {
  return std::vector<POINT>(points.begin(), points.end());
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  std::vector<POINT> p = ToPoints(points);
  ::Polyline(dc_, p.data(), static_cast<int>(p.size()));
  Changed();
}

// GDI closes the figure from the last point to the first and fills it with the brush, so the first
// point need not be repeated.
void TCanvas::Polygon(const std::vector<TPoint>& points) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  std::vector<POINT> p = ToPoints(points);
  ::Polygon(dc_, p.data(), static_cast<int>(p.size()));
  Changed();
}

// GDI wants one starting point and three more for each curve: 4 points draw one curve, 7 draw two.
void TCanvas::PolyBezier(const std::vector<TPoint>& points) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  std::vector<POINT> p = ToPoints(points);
  ::PolyBezier(dc_, p.data(), static_cast<DWORD>(p.size()));
  Changed();
}

// The right and bottom edges are exclusive: with 0, 0, 10, 10 the figure covers pixels 0 to 9.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::Rectangle(dc_, x1, y1, x2, y2);
  Changed();
}

// x3 and y3 are the width and height of the ellipse that rounds the corners, not a third point.
void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::RoundRect(dc_, x1, y1, x2, y2, x3, y3);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::Ellipse(dc_, x1, y1, x2, y2);
  Changed();
}

// The first four values bound the ellipse. The other two points need not lie on it: the lines from
// the centre through them fix where the arc starts and ends.
void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::Arc(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

// Takes the same values as Arc, but joins the two ends by a straight line and fills the area.
void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::Chord(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

// As Chord, but the ends are joined through the centre, which gives a slice.
void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Changing();
  RequireState(csHandleValid | csPenValid | csBrushValid);
  ::Pie(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
  Changed();
}

void TCanvas::FillRect(const TRect& r) {
  Changing();
  // No pen is asked for: the fill has no outline, and the right and bottom edges are left out.
  RequireState(csHandleValid | csBrushValid);
  ::FillRect(dc_, &r, brush_->Handle());
  Changed();
}

// The border is drawn with the brush, not the pen, and is one unit wide whatever the pen's width.
void TCanvas::FrameRect(const TRect& r) {
  Changing();
  RequireState(csHandleValid | csBrushValid);
  ::FrameRect(dc_, &r, brush_->Handle());
  Changed();
}

// GDI draws this by XOR, so a second call with the same rectangle removes it again.
void TCanvas::DrawFocusRect(const TRect& r) {
  Changing();
  RequireState(csHandleValid | csBrushValid);
  ::DrawFocusRect(dc_, &r);
  Changed();
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  Changing();
  RequireState(csHandleValid | csBrushValid);
  // With fsSurface the fill spreads over pixels of the given colour; otherwise it spreads until it
  // meets that colour as a border.
  ExtFloodFill(dc_, x, y, static_cast<COLORREF>(ColorToRGB(color)),
               style == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
  Changed();
}

TColor TCanvas::Pixel(int x, int y) {
  RequireState(csHandleValid);
  // Outside the clipping region GDI answers CLR_INVALID, which comes out here as -1.
  return TColor(static_cast<int32_t>(GetPixel(dc_, x, y)));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  Changing();
  RequireState(csHandleValid | csPenValid);
  ::SetPixel(dc_, x, y, static_cast<COLORREF>(ColorToRGB(color)));
  Changed();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  Changing();
  // The brush is needed for its background: a solid one fills the character cells, any other lets
  // what lies beneath show through.
  RequireState(csHandleValid | csFontValid | csBrushValid);
  ExtTextOutA(dc_, x, y, textFlags_, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
  // The pen moves behind the text, as the platform's TextOut leaves it.
  MoveTo(x + TextWidth(text), y);
  Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  Changing();
  RequireState(csHandleValid | csFontValid | csBrushValid);
  UINT options = ETO_CLIPPED | textFlags_;
  // ETO_OPAQUE fills the whole rectangle, not just the cells behind the text; a clear brush leaves
  // it as it is. Unlike TextOut, this does not move the pen.
  if (brush_->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutA(dc_, x, y, options, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
  Changed();
}

TSize TCanvas::TextExtent(const std::string& text) {
  RequireState(csHandleValid | csFontValid);
  // Stays 0 by 0 if the measuring fails. Nothing is drawn, so no change events are fired.
  SIZE s{0, 0};
  GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &s);
  return TSize(s.cx, s.cy);
}

int TCanvas::DrawText(const std::string& text, TRect& r, UINT flags) {
  Changing();
  RequireState(csHandleValid | csFontValid | csBrushValid);
  // DT_MODIFYSTRING writes into the text, which a const string cannot take.
  std::string buffer = text;
  // DT_MODIFYSTRING may add up to four characters, so a text of 3 gets a buffer of 7, while the
  // length passed on is still 3. The altered text is dropped; r may come back changed, as with
  // DT_CALCRECT.
  buffer.resize(text.size() + 4);
  int height = ::DrawTextA(dc_, buffer.data(), static_cast<int>(text.size()), &r, flags);
  Changed();
  return height;
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  // Just the handle is asked for, as the graphic gets the canvas itself and can call for the tools
  // it needs.
  RequireState(csHandleValid);
  graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequireState(csHandleValid);
  // The graphic is drawn into r whatever its own size, where Draw uses its width and height.
  graphic->Draw(this, r);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& src) {
  Changing();
  RequireState(csHandleValid | csFontValid | csBrushValid);
  // Between a monochrome and a colour bitmap GDI converts with the context's colours: the target's
  // text and background colours one way, the source's background colour the other. Hence the font
  // and brush here and the brush there.
  canvas->RequireState(csHandleValid | csBrushValid);
  StretchBlt(dc_, dest.left, dest.top, dest.Width(), dest.Height(), canvas->dc_, src.left, src.top, src.Width(),
             src.Height(), copyMode_);
  Changed();
}

namespace {
// A memory context with a bitmap selected for as long as the object lives. It owns both the
// context and the bitmap.
struct MemoryDC {
  HDC dc;
  HGDIOBJ old;
  HBITMAP bitmap;
  // Members are initialised in the order they are declared, so dc must stay before old, whose
  // initialiser selects into it.
  MemoryDC(HDC like, HBITMAP bmp) : dc(CreateCompatibleDC(like)), old(SelectObject(dc, bmp)), bitmap(bmp) {}
  ~MemoryDC() {
    // The bitmap has to be deselected first, as GDI does not delete one that is still selected in
    // a context.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
};
}  // namespace

// Draws part of a bitmap with the brush in place of one colour. The mask and the exchange are made
// at the source's size, and just the last step scales to dest.
void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& src, TColor color) {
  if (!bitmap || bitmap->Empty()) return;
  Changing();
  RequireState(csHandleValid | csBrushValid);
  const int w = src.Width(), h = src.Height();
  HDC source = bitmap->Canvas()->Handle();
  // The pixels of the colour, as a monochrome mask: set where the colour was.
  MemoryDC mask(dc_, CreateBitmap(w, h, 1, 1, nullptr));
  // When colour is copied to monochrome, pixels equal to the source's background colour become 1
  // and the rest 0. The old colour is put back after the copy, as the context belongs to the
  // bitmap's canvas.
  COLORREF oldBk = ::SetBkColor(source, static_cast<COLORREF>(ColorToRGB(color)));
  BitBlt(mask.dc, 0, 0, w, h, source, src.left, src.top, SRCCOPY);
  ::SetBkColor(source, oldBk);
  // A copy of the source with the brush where the mask is set.
  MemoryDC work(dc_, CreateCompatibleBitmap(dc_, w, h));
  BitBlt(work.dc, 0, 0, w, h, source, src.left, src.top, SRCCOPY);
  HGDIOBJ oldBrush = SelectObject(work.dc, brush_->Handle());
  ::SetTextColor(work.dc, RGB(0, 0, 0));
  ::SetBkColor(work.dc, RGB(255, 255, 255));
  // Black text and white background turn mask bit 0 into all zeros and bit 1 into all ones, so the
  // operation can keep the copied pixel for 0 and take the brush for 1.
  BitBlt(work.dc, 0, 0, w, h, mask.dc, 0, 0, kRopDSPDxax);
  // The canvas's brush must not stay selected in this temporary context, or its owner could not
  // delete it.
  SelectObject(work.dc, oldBrush);
  StretchBlt(dc_, dest.left, dest.top, dest.Width(), dest.Height(), work.dc, 0, 0, w, h, SRCCOPY);
  Changed();
}

TRect TCanvas::ClipRect() {
  RequireState(csHandleValid);
  RECT r;
  GetClipBox(dc_, &r);
  return TRect(r);
}

int TCanvas::SelectClipRgn(HRGN region) {
  RequireState(csHandleValid);
  // GDI works with a copy of the region, so the caller still owns the one it passed. A null region
  // removes the clipping.
  return ::SelectClipRgn(dc_, region);
}

int TCanvas::IntersectClipRect(const TRect& r) {
  RequireState(csHandleValid);
  // This can only make the clipping area smaller; SelectClipRgn with null or RestoreDC widens it
  // again.
  return ::IntersectClipRect(dc_, r.left, r.top, r.right, r.bottom);
}

int TCanvas::ExcludeClipRect(const TRect& r) {
  RequireState(csHandleValid);
  return ::ExcludeClipRect(dc_, r.left, r.top, r.right, r.bottom);
}

int TCanvas::SaveDC() {
  RequireState(csHandleValid);
  // The number returned is what RestoreDC takes. GDI saves the selected tools and colours along
  // with the clipping.
  return ::SaveDC(dc_);
}

// saved is a number from SaveDC, or a negative count back from now, where -1 is the latest save.
// Saves made after the restored one are dropped.
void TCanvas::RestoreDC(int saved) {
  RequireState(csHandleValid);
  ::RestoreDC(dc_, saved);
  // The restored context holds the tools of that time, which may be gone since.
  DeselectHandles();
}
