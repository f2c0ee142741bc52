// The mini-HTML engine: lays out tagged text line by line inside a rectangle and in one call
// draws it, measures it or tests which anchor lies under a point. Two entries share it, the
// status bar's (DrawMiniHtml) and the grid's (DrawMiniHtmlEx); every way they differ is a
// field of TMiniHtmlEntry, never a second copy of the routine.
//
// The engine is portable: it draws through TMiniHtmlSurface, a small seam (measure and draw
// a run, fill, line, focus rectangle, font; the caller's pictures; form-control faces). The
// GDI surface over a canvas ships (MiniHtml.h); a fixed-metrics fake runs the whole engine
// in native tests and the fuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "MiniHtmlMarkup.h"

namespace minihtml {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

struct Size {
  int cx = 0, cy = 0;
};

// The platform's DrawText flags the engine passes to the surface.
enum : unsigned {
  kCenter = 0x1,
  kVCenter = 0x4,
  kBottom = 0x8,
  kSingleLine = 0x20,
  kExpandTabs = 0x40,
  kNoClip = 0x100,
  kExternalLeading = 0x200,
  kCalcRect = 0x400,
  kNoPrefix = 0x800,
  kEndEllipsis = 0x8000,
  kRunFlags = kBottom | kSingleLine | kExpandTabs | kExternalLeading,  // 0x268
};

enum : unsigned { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

struct Font {
  std::string Name;
  int Height = 0;  // pixels, negative for the character height, as the platform keeps it
  unsigned Style = 0;
  Color TextColor = kBlack;
  int Orientation = 0;  // tenths of a degree: "<R>" turns the text
  bool operator==(const Font&) const = default;
};

// A container or cache picture as the engine lays it out.
struct PictureInfo {
  const void* Id = nullptr;    // null: no such picture, or an empty one
  Size Area;                   // the animation area, else the picture's size, at 96 dots per inch
  int FrameX = 0, FrameY = 0;  // where the shown frame lies in the area
  int Frames = 0;
};

// How a form control's frame is drawn: a part of a theme class in a state, or the classic
// frame control (DrawFrameControl's type and state).
struct ControlFace {
  std::string_view ThemeClass;
  int Part, State;
  unsigned FrameType, FrameState;
  bool operator==(const ControlFace&) const = default;
};

// What the engine needs of a canvas.
class TMiniHtmlSurface {
 public:
  virtual ~TMiniHtmlSurface() = default;
  // The canvas's font at the call (the reference font) and its brush colour (the blink
  // background).
  virtual Font CanvasFont() = 0;
  virtual Color CanvasBrush() = 0;
  virtual void SelectFont(const Font& font) = 0;
  // The height in pixels of a font of that many points.
  virtual int PointsToHeight(int points) = 0;
  virtual Size TextExtent(const std::string& text) = 0;
  // DrawText with kCalcRect: r's right and bottom become the run's extent.
  virtual void MeasureRun(const std::string& text, Rect& r, unsigned flags) = 0;
  // DrawText in the selected font's colour on background (kNone: transparent).
  virtual void DrawRun(const std::string& text, const Rect& r, unsigned flags, Color background) = 0;
  virtual void FillRect(const Rect& r, Color color) = 0;
  // A colour as red, green and blue (system colours resolved).
  virtual Color ResolveColor(Color color) = 0;
  virtual void Line(int x1, int y1, int x2, int y2, Color color) = 0;
  virtual void FocusRect(const Rect& r) = 0;

  // ---- Pictures: sizes are the pictures' own; the engine scales them to LogPixels.
  // The canvas's logical dots per inch, across and down.
  virtual Size LogPixels() = 0;
  // The caller's image list: its number of images (0 without a list) and their size.
  virtual int ListCount() = 0;
  virtual Size ListImageSize() = 0;
  // Image index at (x, y); printing, as a bitmap stretched by factor.
  virtual void DrawListImage(int index, int x, int y, bool print, double factor) = 0;
  // A system icon, small or large, of source (an index, or a file or folder name): its size,
  // and it is drawn at (x, y) when draw is set (printing, as a bitmap stretched by factor).
  virtual Size ShellIcon(const std::string& source, bool large, int x, int y, bool draw, bool print, double factor) = 0;
  // A picture of the caller's container (SourceKind::Container) or cache (Address).
  virtual PictureInfo FindPicture(SourceKind kind, const std::string& name) = 0;
  // At its own size at r's top-left, or stretched into r.
  virtual void DrawPicture(const PictureInfo& picture, const Rect& r, bool stretch) = 0;
  // Clips drawing to r within the clipping already in force and answers the clip box;
  // Unclip puts the caller's clipping back.
  virtual Rect ClipTo(const Rect& r) = 0;
  virtual void Unclip() = 0;

  // ---- Form controls: the face in the theme when themed, else the classic frame control.
  virtual void DrawControlFace(const ControlFace& face, const Rect& r, bool themed) = 0;

  // Called once when the call ends: the canvas gets its font and brush back.
  virtual void Restore(const Font& font, Color brush) = 0;
};

// How an entry reads and lays out the markup.
struct TMiniHtmlEntry {
  bool AmpersandRule;         // " & " in the text turns prefix processing off
  bool EveryHashMarker;       // every "<#" marker, not only the first
  bool OffsetTag;             // "<OF" moves the position and the following lines
  int WidthExtra;             // added to the width output
  bool LineSpacing;           // the caller's line spacing is added to every line
  bool DropOverflow;          // word wrap off: the run that overflows is cut with an ellipsis
                              // and the text after it dropped
  bool WordsAcrossTags;       // a run continuing a word (no blank before it) still fits
  bool ShadowWithoutLeading;  // the shadow run is drawn without kExternalLeading
  bool MeasureBeforeDraw;     // a run is measured into its box, then drawn (else the reverse)
  bool HrefAndTitle;          // anchors take "HREF" and "TITLE"; else the first quoted string
  bool SourceCaseKept;        // picture sources as written, not upper-cased
  bool GridBodyColor;         // the body "BGCOLOR" of the grid (names by "CL", hex by "#")
  bool StatusBackgrounds;     // "BGCOLORTO" gradients, "DIR"; the body also skipped when keeping colours
  bool BulletHidesWithText;   // a list bullet inside hidden text is not drawn
  bool StatusPictures;        // "WRAP"; the body's image-list and icon sources, "BGTOPLEFT", "BGTOPRIGHT"
  bool AreaFill;              // an animated picture's area is filled with the blink background first
  bool FormControls;          // "<CONTROL" tags
};

// clang-format off
inline constexpr TMiniHtmlEntry kStatusBarEntry{
    .AmpersandRule = true, .EveryHashMarker = false, .OffsetTag = true, .WidthExtra = 2,
    .LineSpacing = true, .DropOverflow = false, .WordsAcrossTags = false, .ShadowWithoutLeading = true,
    .MeasureBeforeDraw = true, .HrefAndTitle = false, .SourceCaseKept = true, .GridBodyColor = false,
    .StatusBackgrounds = true, .BulletHidesWithText = true, .StatusPictures = true, .AreaFill = false,
    .FormControls = false};
inline constexpr TMiniHtmlEntry kGridEntry{
    .AmpersandRule = false, .EveryHashMarker = true, .OffsetTag = false, .WidthExtra = 0,
    .LineSpacing = false, .DropOverflow = true, .WordsAcrossTags = true, .ShadowWithoutLeading = false,
    .MeasureBeforeDraw = false, .HrefAndTitle = true, .SourceCaseKept = false, .GridBodyColor = true,
    .StatusBackgrounds = false, .BulletHidesWithText = false, .StatusPictures = false, .AreaFill = true,
    .FormControls = true};
// clang-format on

// The inputs both entries share, in the order of their parameters.
struct TMiniHtmlInput {
  std::string Text = {};
  Rect Bounds;
  int X = -1, Y = -1;  // the point to test
  int FocusLink = -1;  // focused anchor, from 0
  int HoverLink = -1;  // hovered anchor, from 1
  int ShadowOffset = 0;
  bool CheckHotSpot = false;  // hit test: the second pass measures again
  bool CheckHeight = false;   // measure only
  bool Print = false;
  bool Selected = false;    // keep the caller's colours
  bool Blink = false;       // blink phase: blinking text visible
  bool HoverStyle = false;  // underline and hover colours only on the hovered anchor
  bool WordWrap = false;
  bool Pressed = false;    // grid: the mouse button is down
  bool Themed = false;     // grid: form controls in the theme's look
  double ResFactor = 1.0;  // printing: image-list pictures and icons are scaled by it
  Color URLColor = 0xFF0000;
  Color HoverColor = kNone;
  Color HoverFontColor = kNone;
  Color ShadowColor = 0x808080;
  int LineSpacing = 0;
  std::string CtrlID = {};  // grid, hit test: the form control asked for without a point
};

struct TMiniHtmlOutput {
  bool Result = false;      // the point lies on an anchor's text or picture
  std::string AnchorVal;    // target under the point
  std::string StripVal;     // plain text
  std::string FocusAnchor;  // target of the focused anchor
  std::string AnchorTitle;  // grid: "TITLE" of the last anchor met with one
  int XSize = 0, YSize = 0;
  int HyperLinks = 0;
  int MouseLink = -1;  // hovered anchor under the point, from 1
  Rect HoverRect;
  // Grid: the form control under the point (or the one asked for); AnchorVal is then "ctrl".
  Rect CtrlRect;
  std::string CtrlID, CtrlVal, CtrlType;
};

// A one-pixel frame just inside r.
void Outline(TMiniHtmlSurface& surface, const Rect& r, Color color);

// Fills r in bands stepping from one colour to the other (across when horizontal), then
// outlines it unless border is kNone. A band count below 1 counts as 1.
void FillSteppedGradient(TMiniHtmlSurface& surface, Color from, Color to, bool horizontal, const Rect& r, int bands,
                         Color border);

// Lays out, draws or hit-tests the text on the surface.
void RunMiniHtml(TMiniHtmlSurface& surface, const TMiniHtmlEntry& entry, const TMiniHtmlInput& in,
                 TMiniHtmlOutput& out);

}  // namespace minihtml
