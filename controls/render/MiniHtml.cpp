#include "MiniHtml.h"

namespace {
bool xpOrLater = false;

TRect ToTRect(const minihtml::Rect& r) { return TRect(r.left, r.top, r.right, r.bottom); }
minihtml::Rect FromTRect(const TRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The inputs both entries share: their records name them alike.
template <class Params>
minihtml::TMiniHtmlInput InputOf(const Params& p) {
  minihtml::TMiniHtmlInput in;
  in.Text = p.Text;
  in.Bounds = FromTRect(p.Rect);
  in.X = p.X;
  in.Y = p.Y;
  in.FocusLink = p.FocusLink;
  in.HoverLink = p.HoverLink;
  in.ShadowOffset = p.ShadowOffset;
  in.CheckHotSpot = p.CheckHotSpot;
  in.CheckHeight = p.CheckHeight;
  in.Print = p.Print;
  in.Selected = p.Selected;
  in.Blink = p.Blink;
  in.HoverStyle = p.HoverStyle;
  in.WordWrap = p.WordWrap;
  in.ResFactor = p.ResFactor;
  in.URLColor = p.URLColor;
  in.HoverColor = p.HoverColor;
  in.HoverFontColor = p.HoverFontColor;
  in.ShadowColor = p.ShadowColor;
  return in;
}

template <class Results>
void CopyResults(const minihtml::TMiniHtmlOutput& out, Results& r) {
  r.AnchorVal = out.AnchorVal;
  r.StripVal = out.StripVal;
  r.FocusAnchor = out.FocusAnchor;
  r.XSize = out.XSize;
  r.YSize = out.YSize;
  r.HyperLinks = out.HyperLinks;
  r.MouseLink = out.MouseLink;
  r.HoverRect = ToTRect(out.HoverRect);
}
}  // namespace

bool XPOrLater() { return xpOrLater; }

void DecideXPOrLater() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&info);
#pragma GCC diagnostic pop
  xpOrLater = info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 0);
}

bool DrawMiniHtml(const TMiniHtmlParams& params, TMiniHtmlResults& results) {
  minihtml::TMiniHtmlInput in = InputOf(params);
  in.LineSpacing = params.LineSpacing;
  minihtml::TMiniHtmlOutput out;
  TCanvasMiniHtmlSurface surface(params.Canvas);
  minihtml::RunMiniHtml(surface, minihtml::kStatusBarEntry, in, out);
  results = TMiniHtmlResults{};
  CopyResults(out, results);
  return out.Result;
}

bool DrawMiniHtmlEx(const TMiniHtmlExParams& params, TMiniHtmlExResults& results) {
  minihtml::TMiniHtmlInput in = InputOf(params);
  in.Pressed = params.Pressed;
  minihtml::TMiniHtmlOutput out;
  TCanvasMiniHtmlSurface surface(params.Canvas);
  minihtml::RunMiniHtml(surface, minihtml::kGridEntry, in, out);
  results = TMiniHtmlExResults{};
  CopyResults(out, results);
  results.AnchorTitle = out.AnchorTitle;
  results.CtrlID = params.CheckHotSpot ? params.CtrlID : std::string();
  return out.Result;
}

void FillSteppedGradient(TCanvas* canvas, TColor start, TColor end, bool horizontal, const TRect& r, int bands,
                         TColor border) {
  TCanvasMiniHtmlSurface surface(canvas);
  minihtml::FillSteppedGradient(surface, start, end, horizontal, FromTRect(r), bands,
                                border == clNone ? minihtml::kNone : minihtml::Color(border));
  surface.Restore(surface.CanvasFont(), surface.CanvasBrush());
}

// ---- The canvas surface -------------------------------------------------------------------
TCanvasMiniHtmlSurface::TCanvasMiniHtmlSurface(TCanvas* canvas)
    : canvas_(canvas),
      brushColor_(canvas->Brush()->Color()),
      brushStyle_(canvas->Brush()->Style()),
      penColor_(canvas->Pen()->Color()),
      penWidth_(canvas->Pen()->Width()) {
  canvas_->Brush()->SetStyle(bsClear);
}

minihtml::Font TCanvasMiniHtmlSurface::CanvasFont() {
  TFont* f = canvas_->Font();
  return {f->Name(), f->Height(), static_cast<unsigned>(f->Style().Bits()), f->Color(), f->Orientation()};
}

void TCanvasMiniHtmlSurface::SelectFont(const minihtml::Font& font) {
  TFont* f = canvas_->Font();
  if (f->Name() != font.Name) f->SetName(font.Name);
  if (f->Height() != font.Height) f->SetHeight(font.Height);
  if (static_cast<unsigned>(f->Style().Bits()) != font.Style) f->SetStyle(TFontStyles::FromBits(font.Style));
  if (f->Color() != TColor(font.TextColor)) f->SetColor(TColor(font.TextColor));
  if (f->Orientation() != font.Orientation) f->SetOrientation(font.Orientation);
}

int TCanvasMiniHtmlSurface::PointsToHeight(int points) {
  return -MulDiv(points, GetDeviceCaps(canvas_->Handle(), LOGPIXELSY), 72);
}

minihtml::Size TCanvasMiniHtmlSurface::TextExtent(const std::string& text) {
  TSize size = canvas_->TextExtent(text);
  return {size.cx, size.cy};
}

void TCanvasMiniHtmlSurface::MeasureRun(const std::string& text, minihtml::Rect& r, unsigned flags) {
  TRect box = ToTRect(r);
  canvas_->DrawText(text, box, flags);
  r = FromTRect(box);
}

void TCanvasMiniHtmlSurface::DrawRun(const std::string& text, const minihtml::Rect& r, unsigned flags,
                                     minihtml::Color background) {
  if (background == minihtml::kNone) {
    canvas_->Brush()->SetStyle(bsClear);
  } else {
    canvas_->Brush()->SetColor(TColor(background));
  }
  TRect box = ToTRect(r);
  canvas_->DrawText(text, box, flags);
  canvas_->Brush()->SetStyle(bsClear);
}

void TCanvasMiniHtmlSurface::FillRect(const minihtml::Rect& r, minihtml::Color color) {
  canvas_->Brush()->SetColor(TColor(color));
  canvas_->FillRect(ToTRect(r));
  canvas_->Brush()->SetStyle(bsClear);
}

void TCanvasMiniHtmlSurface::Line(int x1, int y1, int x2, int y2, minihtml::Color color) {
  canvas_->Pen()->SetColor(TColor(color));
  canvas_->Pen()->SetWidth(1);
  canvas_->MoveTo(x1, y1);
  canvas_->LineTo(x2, y2);
}

void TCanvasMiniHtmlSurface::FocusRect(const minihtml::Rect& r) { canvas_->DrawFocusRect(ToTRect(r)); }

void TCanvasMiniHtmlSurface::Restore(const minihtml::Font& font, minihtml::Color) {
  SelectFont(font);
  canvas_->Brush()->SetColor(brushColor_);
  canvas_->Brush()->SetStyle(brushStyle_);
  canvas_->Pen()->SetColor(penColor_);
  canvas_->Pen()->SetWidth(penWidth_);
}
