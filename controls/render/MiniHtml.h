// The mini-HTML engine's two entries over a canvas: DrawMiniHtml (status bar, panel, check
// box) and DrawMiniHtmlEx (grid). Callers fill the parameter records with designated
// initialisers, in the order the parameters are known by:
//
//   TMiniHtmlResults r;
//   DrawMiniHtml({.Canvas = canvas, .Text = "<B>Ready</B>", .Rect = client, .WordWrap = true}, r);
#pragma once

#include <string>

#include "Graphics.h"
#include "MiniHtmlEngine.h"

class TCustomImageList;
class THTMLPictureCache;
class TPictureContainer;

// Windows XP or later (major version above 5, or 5.1 and on): decided by the library's
// start-up for the grid entry's themed form controls.
bool XPOrLater();
void DecideXPOrLater();

struct TMiniHtmlParams {
  TCanvas* Canvas = nullptr;
  std::string Text = {};
  TRect Rect = {};
  TCustomImageList* Images = nullptr;
  int X = -1, Y = -1;
  int FocusLink = -1;
  int HoverLink = -1;
  int ShadowOffset = 0;
  bool CheckHotSpot = false;
  bool CheckHeight = false;
  bool Print = false;
  bool Selected = false;
  bool Blink = false;
  bool HoverStyle = false;
  bool WordWrap = false;
  double ResFactor = 1.0;
  TColor URLColor = clBlue;
  TColor HoverColor = clNone;
  TColor HoverFontColor = clNone;
  TColor ShadowColor = clGray;
  THTMLPictureCache* Cache = nullptr;
  TPictureContainer* Container = nullptr;
  int LineSpacing = 0;
};

struct TMiniHtmlResults {
  std::string AnchorVal;
  std::string StripVal;
  std::string FocusAnchor;
  int XSize = 0;
  int YSize = 0;
  int HyperLinks = 0;
  int MouseLink = -1;
  TRect HoverRect;
};

// True when the point lies on an anchor's text or on a picture inside an anchor.
bool DrawMiniHtml(const TMiniHtmlParams& params, TMiniHtmlResults& results);

struct TMiniHtmlExParams {
  TCanvas* Canvas = nullptr;
  std::string Text = {};
  TRect Rect = {};
  TCustomImageList* Images = nullptr;
  int X = -1, Y = -1;
  int FocusLink = -1;
  int HoverLink = -1;
  int ShadowOffset = 0;
  bool CheckHotSpot = false;
  bool CheckHeight = false;
  bool Print = false;
  bool Selected = false;
  bool Blink = false;
  bool HoverStyle = false;
  bool WordWrap = false;
  bool Pressed = false;
  double ResFactor = 1.0;
  TColor URLColor = clBlue;
  TColor HoverColor = clNone;
  TColor HoverFontColor = clNone;
  TColor ShadowColor = clGray;
  std::string CtrlID = {};  // with CheckHotSpot: the control asked for
  THTMLPictureCache* Cache = nullptr;
  TPictureContainer* Container = nullptr;
  HWND Window = nullptr;
};

struct TMiniHtmlExResults {
  std::string AnchorVal;  // or "ctrl" for a form control under the point
  std::string StripVal;
  std::string FocusAnchor;
  std::string AnchorTitle;
  int XSize = 0;
  int YSize = 0;
  int HyperLinks = 0;
  int MouseLink = -1;
  TRect HoverRect;
  TRect CtrlRect;
  std::string CtrlID;
  std::string CtrlVal;
  std::string CtrlType;
};

bool DrawMiniHtmlEx(const TMiniHtmlExParams& params, TMiniHtmlExResults& results);

// Fills r in bands stepping from start to end (across when horizontal; a count below 1
// counts as 1), then outlines it in border unless that is clNone.
void FillSteppedGradient(TCanvas* canvas, TColor start, TColor end, bool horizontal, const TRect& r, int bands,
                         TColor border);

// Draws (when draw is set) or only measures an icon of the shell's small or large system
// image list at (x, y); size receives the list's icon size. source is an index into the
// list, or a file or folder whose icon is shown; a name that does not exist, and any
// network or device path (which is never looked at), shows the icon of its extension.
// Printing draws the icon as a bitmap stretched by factor.
void DrawShellIcon(TCanvas* canvas, int x, int y, TSize& size, double factor, bool print, bool draw, bool large,
                   const std::string& source);
// The bitmap's device-independent bits, all of it, copied stretched into r: so that it
// reaches a printer at the printer's resolution.
void StretchDrawBitmapDib(TCanvas* canvas, const TRect& r, TBitmap* bitmap);
// True when the path's attributes can be read and name a folder.
bool IsDirectoryPath(const std::string& path);

// The engine's rectangles and the class library's.
inline TRect ToTRect(const minihtml::Rect& r) { return TRect(r.left, r.top, r.right, r.bottom); }
inline minihtml::Rect FromTRect(const TRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Where the engine's pictures come from, and the window whose theme draws form controls.
struct TMiniHtmlSources {
  TCustomImageList* Images = nullptr;
  THTMLPictureCache* Cache = nullptr;
  TPictureContainer* Container = nullptr;
  HWND Window = nullptr;
};

// The engine's surface over a canvas: DrawText, FillRect, lines and focus rectangles in
// the canvas's font, brush and pen; the sources' pictures; form controls in the theme or
// as classic frame controls.
class TCanvasMiniHtmlSurface : public minihtml::TMiniHtmlSurface {
 public:
  explicit TCanvasMiniHtmlSurface(TCanvas* canvas, const TMiniHtmlSources& sources = {});
  minihtml::Font CanvasFont() override;
  minihtml::Color CanvasBrush() override { return brushColor_; }
  void SelectFont(const minihtml::Font& font) override;
  int PointsToHeight(int points) override;
  minihtml::Size TextExtent(const std::string& text) override;
  void MeasureRun(const std::string& text, minihtml::Rect& r, unsigned flags) override;
  void DrawRun(const std::string& text, const minihtml::Rect& r, unsigned flags, minihtml::Color background) override;
  void FillRect(const minihtml::Rect& r, minihtml::Color color) override;
  minihtml::Color ResolveColor(minihtml::Color color) override { return ColorToRGB(TColor(color)); }
  void Line(int x1, int y1, int x2, int y2, minihtml::Color color) override;
  void FocusRect(const minihtml::Rect& r) override;
  minihtml::Size LogPixels() override;
  int ListCount() override;
  minihtml::Size ListImageSize() override;
  void DrawListImage(int index, int x, int y, bool print, double factor) override;
  minihtml::Size ShellIcon(const std::string& source, bool large, int x, int y, bool draw, bool print,
                           double factor) override;
  minihtml::PictureInfo FindPicture(minihtml::SourceKind kind, const std::string& name) override;
  void DrawPicture(const minihtml::PictureInfo& picture, const minihtml::Rect& r, bool stretch) override;
  minihtml::Rect ClipTo(const minihtml::Rect& r) override;
  void Unclip() override;
  void DrawControlFace(const minihtml::ControlFace& face, const minihtml::Rect& r, bool themed) override;
  void Restore(const minihtml::Font& font, minihtml::Color brush) override;

 private:
  TCanvas* canvas_;
  TMiniHtmlSources sources_;
  int savedDC_ = 0;
  TColor brushColor_;
  TBrushStyle brushStyle_;
  TColor penColor_;
  int penWidth_;
};
