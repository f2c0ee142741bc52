/*
 * Draws bitmaps onto a canvas stretched, fitted, centred or tiled, and plainly, through a mask,
 * with a key colour or by brush copy. The entry points realize a palette or set a clip region
 * where asked and end in DrawBitmapCore, which turns the options into pieces, pairs of target and
 * source rectangles; PaintPieces then paints them in the one way the options choose. Masked
 * painting needs an image that is black wherever its mask is white, which CaptureWithMask prepares
 * for the key colour. The rest computes colour gradients and palettes.
 */
#include "VmrDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "VmrClass.h"
#include "VmrUtils.h"

namespace {
constexpr DWORD kDestAndNotSource = 0x00220326;  // DSna

// A part of the destination and the part of the source drawn into it.
struct Piece {
  TRect To, From;
};

bool IsEmpty(const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int RoundEven(long double v) { return static_cast<int>(std::lrint(v)); }

// Bit 0 of the application object's options: realize palettes only on displays of more than
// 8 bits per pixel.
bool RealizesOnDeepDisplaysOnly() { return GlobalApplication && (GlobalApplication->Options & 1); }

int DisplayBits() { return GetDeviceCaps(ScreenDC(), BITSPIXEL) * GetDeviceCaps(ScreenDC(), PLANES); }

bool RealizeWanted(TVmrDrawOptions options) {
  // The application's option only holds realizing back on displays of 8 bits or fewer; without
  // doRealizePalette nothing is realized at all.
  return (options & doRealizePalette) && !(RealizesOnDeepDisplaysOnly() && DisplayBits() <= 8);
}

// Selects and realizes a palette in a context for a scope.
class RealizedPalette {
 public:
  RealizedPalette(HDC dc, HPALETTE palette) : dc_(dc) {
    // With no palette old_ stays null, and the destructor leaves the context alone.
    if (!palette) return;
    old_ = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  RealizedPalette(const RealizedPalette&) = delete;
  RealizedPalette& operator=(const RealizedPalette&) = delete;
  ~RealizedPalette() {
    if (old_) SelectPalette(dc_, old_, FALSE);
  }

 private:
  HDC dc_;
  HPALETTE old_ = nullptr;
};

HPALETTE PaletteOf(const PALETTEENTRY* entries, size_t count) {
  // LOGPALETTE already contains one entry, so the buffer has room for one more than count.
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(count);
  std::copy(entries, entries + count, lp->palPalEntry);
  return CreatePalette(lp);
}

HPALETTE CopyOfPalette(HPALETTE palette) {
  PALETTEENTRY entries[256];
  UINT count = GetPaletteEntries(palette, 0, 256, entries);
  return count ? PaletteOf(entries, count) : nullptr;
}

// The whole bitmap as a source: its canvas, or with doBrushCopy the bitmap itself.
TVmrImageSource WholeBitmap(TBitmap* bitmap, TVmrDrawOptions options) {
  TVmrImageSource source;
  if (options & doBrushCopy) source.Bitmap = bitmap;
  else source.Canvas = bitmap->Canvas();
  source.Rect = Rect(0, 0, bitmap->Width(), bitmap->Height());
  return source;
}

void Blit(HDC dest, const TRect& to, HDC source, const TRect& from, DWORD rop) {
  // Equal sizes take the plain copy; only a real change of size goes through StretchBlt.
  if (to.Width() == from.Width() && to.Height() == from.Height())
    BitBlt(dest, to.left, to.top, to.Width(), to.Height(), source, from.left, from.top, rop);
  else
    StretchBlt(dest, to.left, to.top, to.Width(), to.Height(), source, from.left, from.top, from.Width(), from.Height(),
               rop);
}

// The target of a single (untiled) drawing of a w x h source.
TRect TargetOf(HDC dc, const TRect& dest, int w, int h, TVmrDrawOptions options) {
  if (options & doStretch) {
    // Shrinking drops rows and columns instead of combining their colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    // doFitInside is tested first and with all its bits, so a part of it does not select it. For a
    // 40 x 20 source and a 100 x 100 dest, fitting inside or by width gives 100 x 50, while
    // fitting by height gives 200 x 100, wider than dest. The caller has ruled out a zero w or h.
    if ((options & doFitInside) == doFitInside) return AspectFitRect(Rect(0, 0, w, h), dest);
    if (options & doFitWidth)
      return Bounds(dest.left, dest.top, dest.Width(), RoundEven((long double)dest.Width() / w * h));
    if (options & doFitHeight)
      return Bounds(dest.left, dest.top, RoundEven((long double)dest.Height() / h * w), dest.Height());
    return dest;
  }
  // A source larger than dest overhangs on both sides: 16 wide in 10 starts 3 to the left.
  if (options & doCenter) return Bounds(dest.left + (dest.Width() - w) / 2, dest.top + (dest.Height() - h) / 2, w, h);
  return Bounds(dest.left, dest.top, w, h);
}

// Tiles from dest's top-left corner, each cut to dest.
std::vector<Piece> Tiles(const TRect& dest, const TRect& source) {
  // A dest 100 wide and a source 40 wide give columns at 0, 40 and 80 with widths 40, 40 and 20.
  // The last is cut in source and target alike, so tiles are never scaled.
  std::vector<Piece> tiles;
  const int w = source.Width(), h = source.Height();
  for (int y = dest.top; y < dest.bottom; y += h)
    for (int x = dest.left; x < dest.right; x += w) {
      const int cw = std::min<int>(w, dest.right - x), ch = std::min<int>(h, dest.bottom - y);
      tiles.push_back({Bounds(x, y, cw, ch), Bounds(source.left, source.top, cw, ch)});
    }
  return tiles;
}

TRect Moved(const TRect& r, int dx, int dy) { return Rect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy); }

// Each piece: the mask with SRCAND over a white-background, black-text context, then the
// image with SRCPAINT. The mask and image lie offset from the pieces' source coordinates.
void PaintThroughMask(HDC dc, const std::vector<Piece>& pieces, HDC mask, HDC image, int dx, int dy) {
  // A monochrome source is drawn with its 0 bits in the text colour and its 1 bits in the
  // background colour. With these two, SRCAND keeps the destination under white mask pixels and
  // blackens it under black ones, and SRCPAINT then adds the image. An image not black under the
  // white part would mix into the destination.
  const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  for (const Piece& p : pieces) {
    Blit(dc, p.To, mask, Moved(p.From, dx, dy), SRCAND);
    Blit(dc, p.To, image, Moved(p.From, dx, dy), SRCPAINT);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
}

void PaintColorKeyed(HDC dc, const std::vector<Piece>& pieces, const TVmrImageSource& source, TColor color) {
  TBitmap mask, image;
  // The palette must be in place before the capture copies pixels into the image. A copy gives the
  // image a handle of its own.
  if (source.Palette) image.SetPalette(CopyOfPalette(source.Palette));
  CaptureWithMask(source.Canvas, source.Rect, &mask, color, &image);
  // The captured bitmaps start at 0, 0 while the pieces count from the source canvas: with
  // source.Rect.left at 32, a piece from 32 must read column 0.
  PaintThroughMask(dc, pieces, mask.Canvas()->Handle(), image.Canvas()->Handle(), -source.Rect.left, -source.Rect.top);
}

void PaintPieces(TCanvas* canvas, const std::vector<Piece>& pieces, const TVmrImageSource& source, TColor color,
                 TVmrDrawOptions options) {
  // The first way that applies wins: brush copy, mask, key colour, plain copy. doMask without a
  // mask falls through to the key colour if that is set, else to a plain copy. A source lacking
  // the bitmap or canvas its way needs paints nothing.
  if (options & doBrushCopy) {
    if (!source.Bitmap) return;
    canvas->Brush()->SetColor(color);
    for (const Piece& p : pieces) canvas->BrushCopy(p.To, source.Bitmap, p.From, source.Bitmap->TransparentColor());
  } else if (!source.Canvas) {
    return;
  } else if ((options & doMask) && source.Mask) {
    PaintThroughMask(canvas->Handle(), pieces, source.Mask->Handle(), source.Canvas->Handle(), 0, 0);
  } else if (options & doColorKey) {
    PaintColorKeyed(canvas->Handle(), pieces, source, color);
  } else {
    for (const Piece& p : pieces) canvas->CopyRect(p.To, source.Canvas, p.From);
  }
}

// White where the context's pixels have the colour, black elsewhere. Made as a device
// bitmap: only there does a copy compare with the background colour (a monochrome section
// takes the nearest of its two colours instead).
HBITMAP MonochromeMask(HDC dc, int w, int h, TColor color) {
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HDC maskDC = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(maskDC, mask);
  // In a copy from colour to monochrome, pixels equal to the source context's background colour
  // become white and the others black, so the key colour is set there for the one copy.
  const COLORREF oldBk = SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
  BitBlt(maskDC, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  SetBkColor(dc, oldBk);
  // The bitmap must leave this context before the caller can use it, since a bitmap can be
  // selected into only one at a time.
  SelectObject(maskDC, old);
  DeleteDC(maskDC);
  return mask;
}

struct RegionDeleter {
  void operator()(HRGN region) const { DeleteObject(region); }
};
}  // namespace

void FillBitmap(TBitmap* bitmap, const TRect& rect, TColor color) {
  if (!bitmap || IsEmpty(rect)) return;
  // Only the size of rect counts; the bitmap is filled from 0, 0 wherever rect lies.
  bitmap->SetSize(rect.Width(), rect.Height());
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(Rect(0, 0, rect.Width(), rect.Height()));
}

void CaptureWithMask(TCanvas* canvas, const TRect& rect, TBitmap* mask, TColor color, TBitmap* image) {
  if (!mask || !image) return;
  const int w = rect.Width(), h = rect.Height();
  image->SetSize(w, h);
  HDC imageDC = image->Canvas()->Handle();
  BitBlt(imageDC, 0, 0, w, h, canvas->Handle(), rect.left, rect.top, SRCCOPY);
  // The mask is taken from the copied image, so the key colour is compared after any conversion to
  // the image's format. It has to come before the blackening below, which removes the key colour.
  mask->SetHandle(MonochromeMask(imageDC, w, h, color));
  // The image AND NOT the mask blackens the key colour.
  BitBlt(imageDC, 0, 0, w, h, mask->Canvas()->Handle(), 0, 0, kDestAndNotSource);
}

void DrawBitmapCore(TCanvas* canvas, const TRect& dest, const TVmrImageSource& source, TColor color,
                    TVmrDrawOptions options, TRect& drawn) {
  drawn = TRect();
  // A source without pixels would divide by zero when stretched and never end as tiles.
  if (IsEmpty(dest) || IsEmpty(source.Rect)) return;
  std::vector<Piece> pieces;
  if (options & doTile) {
    pieces = Tiles(dest, source.Rect);
    // Tiles cover dest completely, so that is the area drawn.
    drawn = dest;
  } else {
    const TRect target = TargetOf(canvas->Handle(), dest, source.Rect.Width(), source.Rect.Height(), options);
    pieces.push_back({target, source.Rect});
    // Rounding can leave nothing of a very flat source: 1000 x 1 fitted inside 100 x 100 becomes
    // 100 x 0. The whole dest is then reported.
    drawn = IsEmpty(target) ? dest : target;
  }
  PaintPieces(canvas, pieces, source, color, options);
}

void DrawBitmapEx(TCanvas* canvas, const TRect& rect, TBitmap* bitmap, TRect& drawn, TColor color,
                  TVmrDrawOptions options) {
  drawn = TRect();
  // A canvas pen at x = -1 makes a bitmap count as absent, and drawn stays empty.
  if (!bitmap || bitmap->Canvas()->PenPos().x == -1) return;
  TVmrImageSource source = WholeBitmap(bitmap, options);
  HPALETTE palette = RealizeWanted(options) ? bitmap->Palette() : nullptr;
  // The key colour way copies this palette into its captured image; brush copy works from the
  // bitmap itself.
  if (!(options & doBrushCopy)) source.Palette = palette;
  // Lives to the end of the function, so the old palette returns only after the drawing.
  RealizedPalette realized(canvas->Handle(), palette);
  DrawBitmapCore(canvas, rect, source, color, options, drawn);
}

void DrawBitmapClipped(TCanvas* canvas, const TRect& rect, const TVmrImageSource& source, TColor color,
                       int32_t regionOffset, TVmrDrawOptions options) {
  TRect drawn;
  if (!(options & doClip)) return DrawBitmapCore(canvas, rect, source, color, options, drawn);
  std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter> region(
      CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom));
  if (regionOffset != 0)
    OffsetRgn(region.get(), static_cast<int16_t>(regionOffset & 0xFFFF), static_cast<int16_t>(regionOffset >> 16));
  canvas->SelectClipRgn(region.get());
  DrawBitmapCore(canvas, rect, source, color, options, drawn);
  canvas->SelectClipRgn(nullptr);
}

void DrawBitmapPalette(TCanvas* canvas, const TRect& rect, TBitmap* bitmap, TColor color, int32_t regionOffset,
                       TVmrDrawOptions options) {
  if (!bitmap || bitmap->Canvas()->PenPos().x == -1) return;
  // The palette stays realized through the whole clipped drawing and is put back on return.
  RealizedPalette realized(canvas->Handle(), RealizeWanted(options) ? bitmap->Palette() : nullptr);
  DrawBitmapClipped(canvas, rect, WholeBitmap(bitmap, options), color, regionOffset, options);
}

TRect AspectFitRect(const TRect& source, const TRect& dest) {
  if (IsEmpty(source)) return Bounds(dest.left, dest.top, 0, 0);
  // The smaller scale keeps both sides inside dest: 200 x 100 into 100 x 100 has scales 0.5 and 1
  // and gives 100 x 50. The result sits at dest's top-left corner, not centred.
  const long double scale =
      MinOfReals({(long double)dest.Width() / source.Width(), (long double)dest.Height() / source.Height()});
  return Bounds(dest.left, dest.top, RoundEven(source.Width() * scale), RoundEven(source.Height() * scale));
}

void ComputeColorSteps(TColor color1, TColor color2, uint8_t steps, std::vector<TColor>* list, bool clear) {
  if (!list || steps == 0) return;
  if (clear) list->clear();
  const int32_t a = ColorToRGB(color1), b = ColorToRGB(color2);
  // One step is the first colour (a division by steps - 1 = 0 would give one less).
  auto channel = [steps](int32_t from, int32_t to, int shift, int i) {
    const int c1 = (from >> shift) & 0xFF, c2 = (to >> shift) & 0xFF;
    // MulDiv rounds to the nearest value: three steps from 0 to 255 give 0, 128, 255. The last
    // step, i = steps - 1, hits the second colour exactly.
    return steps == 1 ? c1 : c1 + MulDiv(i, c2 - c1, steps - 1);
  };
  // When appending, the first colour is left out, so a gradient that goes on from the list's last
  // colour does not repeat it. Appending a single step therefore adds nothing.
  for (int i = clear ? 0 : 1; i < steps; ++i)
    list->push_back(RGBColor(static_cast<uint8_t>(channel(a, b, 0, i)), static_cast<uint8_t>(channel(a, b, 8, i)),
                             static_cast<uint8_t>(channel(a, b, 16, i))));
}

// The caller owns the palette returned. A missing or empty list gives null.
HPALETTE CreateColorPalette(const std::vector<TColor>* list) {
  if (!list || list->empty()) return nullptr;
  std::vector<PALETTEENTRY> entries;
  for (TColor color : *list) {
    const int32_t c = ColorToRGB(color);
    // Red is the lowest byte of a colour. PC_NOCOLLAPSE asks for an unused system palette entry
    // instead of a match with an existing one, as long as there are any.
    entries.push_back({static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), PC_NOCOLLAPSE});
  }
  return PaletteOf(entries.data(), entries.size());
}
