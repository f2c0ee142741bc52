// The glow-button painter and its routine family: the two-tone glass face with a mirrored
// lower half, the frame of a single button or of a piece of a joined row, focus marks,
// glyph, caption and notes, and the drop-down part with its arrow. Stateless: the glow
// button chooses colours and flags for the moment and calls DrawGlowButton; the toolbar
// library calls it, and the colour and outline routines, the same way for its own buttons.
#pragma once

#include <string>

#include "Controls.h"
#include "GDIPicture.h"
#include "Graphics.h"
#include "ImgList.h"
#include "KsqGDIP.h"
#include "KsqOfficeLooks.h"
#include "KsqMenuUtil.h"  // CenterRect
#include "KsqOfficePaint.h"

// Where the glyph goes beside the caption. Scoped: the XP button's layouts bear the same
// value names.
enum class TButtonLayout : uint8_t {
  blGlyphLeft,
  blGlyphTop,
  blGlyphRight,
  blGlyphBottom,
  blGlyphLeftAdjusted,
  blGlyphRightAdjusted,
  blGlyphTopAdjusted,
  blGlyphBottomAdjusted
};
CLASSLIB_ENUM(TButtonLayout, "blGlyphLeft", "blGlyphTop", "blGlyphRight", "blGlyphBottom", "blGlyphLeftAdjusted",
              "blGlyphRightAdjusted", "blGlyphTopAdjusted", "blGlyphBottomAdjusted")

// A button's place in a row of joined buttons: which corners are rounded.
enum TButtonPosition : uint8_t { bpStandalone, bpLeft, bpMiddle, bpRight };
CLASSLIB_ENUM(TButtonPosition, "bpStandalone", "bpLeft", "bpMiddle", "bpRight")

// The drop-down part: a 14-pixel strip at the right or at the bottom.
enum TDropDownPosition : uint8_t { dpRight, dpBottom };
CLASSLIB_ENUM(TDropDownPosition, "dpRight", "dpBottom")

inline constexpr int kDropDownPart = 14;

// ---- Colour routines ----------------------------------------------------------------------
// Each channel of the RGB value (system colours resolved) times min(100 + percent, 100) /
// 100, rounded half to even; a channel of 0 becomes max(percent, 0); kept in 0..255. So a
// negative percent darkens.
TColor DarkenColorPercent(TColor color, int percent);
// The same with a percent per channel.
TColor DarkenColorChannels(TColor color, int redPercent, int greenPercent, int bluePercent);
// c1 at 100 % or more, c2 at 0 % or less, else each channel round(p c1 + (1 - p) c2): the
// office controls' one mixing routine, known to the toolbar library by this name.
inline constexpr TColor (&BlendColor)(TColor, TColor, int) = MixColors;

// ---- Fills and outlines -------------------------------------------------------------------
// Fills one half of the glass: solid first (upper: a, lower: b), then a linear gradient
// from a to b (vertical or diagonal), or for ggRadial a path gradient on the ellipse whose
// box starts at the part's left and top (the upper one moved up by half the part's height
// less 2) and takes the part's right and bottom as its width and height, centred on the
// middle of the part's top (upper) or bottom (lower) edge, centre colour b (upper) or a
// (lower), surround the other.
void FillGlowGradient(TCanvas* canvas, TGPGraphics* graphics, const TRect& part, TColor a, TColor b, TGDIPGradient kind,
                      bool upper);

// Outlines with a one-pixel pen from (x, y) to (x + w, y + h), corners of radius r (none
// at 0). A standalone button's; the left, middle and right pieces of a joined row, whose
// joints are shades of the colour: the right edge of the left and middle pieces 5 % darker;
// the left edge of the middle and right pieces 5 % darker when down (hot or latched), else
// a light line 2 pixels short of either end.
void DrawRoundRect(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius);
void DrawGroupBorderLeft(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius);
void DrawGroupBorderMiddle(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius, bool down);
void DrawGroupBorderRight(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius, bool down);
// The rounded outline with a dotted pen, and with a pen of the caller's (the toolbar
// library's outlines).
void DrawDottedRoundRect(TGPGraphics* graphics, TColor color, int x, int y, int w, int h, int radius);
void DrawRoundRectWithPen(TGPGraphics* graphics, TGPPen* pen, int x, int y, int w, int h, int radius);

// A 5-3-1 pixel arrow from origin, pointing down (or right), with light pixels in the
// highlight colour below (or beside) it.
void DrawShadowedArrow(TCanvas* canvas, TPoint origin, TColor color, bool down, TColor highlight);

// ---- Pictures -----------------------------------------------------------------------------
// Each opens the picture's bytes anew; an empty picture draws nothing. A block for the
// bytes that cannot be had raises "Could not allocate memory for image".
// Stretched into r: a BMP through the canvas with its automatic transparent colour, other
// formats by GDI+.
void DrawPictureScaled(TCanvas* canvas, TGDIPPicture* picture, const TRect& r);
// At its own size: a BMP by GDI+ with its bottom-left colour transparent, others by GDI+.
void DrawPictureAt(TCanvas* canvas, TGDIPPicture* picture, int x, int y);
// The list's image by GDI+, its bottom-left colour transparent (quick-access toolbars).
void DrawImageListImage(TCanvas* canvas, TCustomImageList* images, int index, int x, int y);

// ---- The painter --------------------------------------------------------------------------
// Everything DrawGlowButton draws from, in the order of its parameters.
struct TGlowButtonPaint {
  TWinControl* Button = nullptr;  // recognises a button on a quick-access toolbar
  TCanvas* Canvas = nullptr;
  TRect Rect;                // the client rectangle, from (0, 0)
  TKsqGlowStateLook Colors;  // the colours of the moment
  std::string Caption;       // the wide caption is drawn when this is empty
  std::wstring WideCaption;
  bool DrawCaption = true;
  TFont* Font = nullptr;
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  bool ImagesEnabled = true;
  TButtonLayout Layout = TButtonLayout::blGlyphLeft;
  bool DropDownButton = false;
  bool SplitLook = false;  // hot or pressed: a split drop-down button shows its two parts
  bool Enabled = true;
  bool FocusBorder = false;
  TDropDownPosition DropDownPosition = dpRight;
  TGDIPPicture* Picture = nullptr;
  TSize ForcedGlyphSize;  // both above 0: bitmap and picture glyphs are scaled to it
  TAntiAlias AntiAlias = aaClearType;
  bool DrawGlyph = true;
  TBitmap* GlyphBitmap = nullptr;  // the glyph when larger than one pixel each way
  int DropDownHighlight = 0;       // 2: the arrow part is the hot or pressed one
  bool TransparentPaint = false;   // no background and no frame
  bool Hot = false;
  TButtonPosition Position = bpStandalone;
  bool Split = true;
  bool DrawFrame = true;
  bool ToolbarMode = false;  // text over the whole rectangle, only the glyph bitmap first
  bool WordWrap = true;
  bool MeasureOnly = false;
  bool Rounded = true;
  bool ArrowDown = true;
  int Spacing = 2;
  StringTrimming Trimming = StringTrimmingNone;
  TStrings* Notes = nullptr;
  TFont* NotesFont = nullptr;
  bool Down = false;
};

// Paints the button (or with MeasureOnly only measures it) and answers the size of its
// content: glyph, caption and notes with their spacing.
TSize DrawGlowButton(const TGlowButtonPaint& paint);

// The family made for a face GDI+ lacks: "Arial", then the generic sans-serif family.
TGPFontFamily* CreateFontFamilyOrFallback(const std::string& face);
