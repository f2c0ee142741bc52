// The mini-HTML engine's surface over a canvas: text through DrawText, fills, lines and
// focus rectangles; the pictures of the caller's image list, container and cache and of
// the shell; form-control faces in the theme or as classic frame controls.
#include <cmath>

#include "ImgList.h"
#include "KsqXPVS.h"
#include "MiniHtml.h"
#include "PictureContainer.h"
#include "SysUtils.h"

// Copies the brush and pen settings in the initialiser list, so they are read before the body
// clears the brush; Restore puts them back. The class has no destructor that does this, so whoever
// makes a surface must finish with Restore. The font is not kept here: the caller takes it with
// CanvasFont and hands it back.
TCanvasMiniHtmlSurface::TCanvasMiniHtmlSurface(TCanvas* canvas, const TMiniHtmlSources& sources)
    : canvas_(canvas),
      sources_(sources),
      brushColor_(canvas->Brush()->Color()),
      brushStyle_(canvas->Brush()->Style()),
      penColor_(canvas->Pen()->Color()),
      penWidth_(canvas->Pen()->Width()) {
  // A clear brush is the resting state between calls, so text drawn without a background leaves
  // what lies under it; DrawRun and FillRect both return to it.
  canvas_->Brush()->SetStyle(bsClear);
}

minihtml::Font TCanvasMiniHtmlSurface::CanvasFont() {
  TFont* f = canvas_->Font();
  return {f->Name(), f->Height(), static_cast<unsigned>(f->Style().Bits()), f->Color(), f->Orientation()};
}

// Sets just the properties that differ, since the engine selects a font before each run and often
// selects the same one again.
void TCanvasMiniHtmlSurface::SelectFont(const minihtml::Font& font) {
  TFont* f = canvas_->Font();
  if (f->Name() != font.Name) f->SetName(font.Name);
  if (f->Height() != font.Height) f->SetHeight(font.Height);
  if (static_cast<unsigned>(f->Style().Bits()) != font.Style) f->SetStyle(TFontStyles::FromBits(font.Style));
  if (f->Color() != TColor(font.TextColor)) f->SetColor(TColor(font.TextColor));
  if (f->Orientation() != font.Orientation) f->SetOrientation(font.Orientation);
}

int TCanvasMiniHtmlSurface::PointsToHeight(int points) {
  // The negative sign asks Windows for a character height instead of a cell height. At 96 pixels
  // an inch, 12 points give -16, and 10 points give 13.33, rounded to -13.
  return -MulDiv(points, GetDeviceCaps(canvas_->Handle(), LOGPIXELSY), 72);
}

minihtml::Size TCanvasMiniHtmlSurface::TextExtent(const std::string& text) {
  TSize size = canvas_->TextExtent(text);
  return {size.cx, size.cy};
}

// r goes in as the box to lay out in and comes back as DrawText left it; with the calculate flag
// that is the measured extent, and nothing is drawn.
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
  // The pen keeps this colour and width until Restore.
  canvas_->Pen()->SetColor(TColor(color));
  canvas_->Pen()->SetWidth(1);
  canvas_->MoveTo(x1, y1);
  canvas_->LineTo(x2, y2);
}

// Windows draws focus rectangles by inversion, so a second call with the same rectangle erases the
// first.
void TCanvasMiniHtmlSurface::FocusRect(const minihtml::Rect& r) { canvas_->DrawFocusRect(ToTRect(r)); }

// ---- Pictures -----------------------------------------------------------------------------
minihtml::Size TCanvasMiniHtmlSurface::LogPixels() {
  HDC dc = canvas_->Handle();
  return {GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
}

int TCanvasMiniHtmlSurface::ListCount() { return sources_.Images ? sources_.Images->Count() : 0; }

minihtml::Size TCanvasMiniHtmlSurface::ListImageSize() {
  return sources_.Images ? minihtml::Size{sources_.Images->Width(), sources_.Images->Height()} : minihtml::Size{};
}

// Needs an image list: ListCount and ListImageSize answer zero without one, but this does not test
// for it.
void TCanvasMiniHtmlSurface::DrawListImage(int index, int x, int y, bool print, double factor) {
  TCustomImageList* images = sources_.Images;
  if (!print) {
    images->Draw(canvas_, x, y, index, true);
    return;
  }
  TBitmap image;
  images->GetBitmap(index, &image);
  // Halves round to even in the default rounding mode: 16 pixels at factor 6.25 give 100, while 15
  // at 1.5 (22.5) give 22.
  const int w = static_cast<int>(std::nearbyint(images->Width() * factor));
  const int h = static_cast<int>(std::nearbyint(images->Height() * factor));
  StretchDrawBitmapDib(canvas_, Bounds(x, y, w, h), &image);
}

minihtml::Size TCanvasMiniHtmlSurface::ShellIcon(const std::string& source, bool large, int x, int y, bool draw,
                                                 bool print, double factor) {
  TSize size;
  // size is filled even when draw is false, so measuring and drawing passes get the same room.
  DrawShellIcon(canvas_, x, y, size, factor, print, draw, large, source);
  return {size.cx, size.cy};
}

// Addresses are loaded into the cache once each; the engine never downloads.
minihtml::PictureInfo TCanvasMiniHtmlSurface::FindPicture(minihtml::SourceKind kind, const std::string& name) {
  THTMLPicture* picture = nullptr;
  if (kind == minihtml::SourceKind::Container && sources_.Container) {
    picture = sources_.Container->PictureByName(name);
  } else if (kind == minihtml::SourceKind::Address && sources_.Cache) {
    picture = sources_.Cache->PictureBySource(name);
    if (!picture) {
      picture = sources_.Cache->NewPicture();
      // Set before loading, because the size is read a few lines below and the layout needs it in
      // this pass.
      picture->SetAsynchronous(false);
      picture->LoadFromAddress(name);
    }
  }
  // A picture with no content counts as not found.
  if (!picture || picture->Empty()) return {};
  // The first member is the bare pointer that DrawPicture casts back, so the picture must stay
  // alive in its container or cache until it is drawn.
  return {picture,
          {picture->AreaWidth(), picture->AreaHeight()},
          picture->FrameXOffset(),
          picture->FrameYOffset(),
          picture->CountFrames()};
}

// The picture keeps its own Stretch setting: the engine's choice holds for this draw only.
void TCanvasMiniHtmlSurface::DrawPicture(const minihtml::PictureInfo& info, const minihtml::Rect& r, bool stretch) {
  auto* picture = static_cast<THTMLPicture*>(const_cast<void*>(info.Id));
  const bool own = picture->Stretch();
  picture->SetStretch(stretch);
  picture->Draw(canvas_, ToTRect(r));
  picture->SetStretch(own);
}

minihtml::Rect TCanvasMiniHtmlSurface::ClipTo(const minihtml::Rect& r) {
  // One field holds the saved level, so calls cannot nest: each ClipTo needs its Unclip before the
  // next. The result is the overlap with the clipping already in force.
  savedDC_ = canvas_->SaveDC();
  canvas_->IntersectClipRect(ToTRect(r));
  return FromTRect(canvas_->ClipRect());
}

void TCanvasMiniHtmlSurface::Unclip() { canvas_->RestoreDC(savedDC_); }

// ---- Form controls ------------------------------------------------------------------------
// Without theme data for the class the classic control stands in.
void TCanvasMiniHtmlSurface::DrawControlFace(const minihtml::ControlFace& face, const minihtml::Rect& r, bool themed) {
  RECT box = ToTRect(r);
  HDC dc = canvas_->Handle();
  // This call draws as well as tests: true means the face is already on the canvas.
  if (themed && DrawThemePart(sources_.Window, AnsiToWide(face.ThemeClass).c_str(), dc, face.Part, face.State, box))
    return;
  DrawFrameControl(dc, &box, face.FrameType, face.FrameState);
}

// The brush argument is ignored in favour of the constructor's copy, which also has the style. The
// style goes in after the colour, so the saved style is what remains.
void TCanvasMiniHtmlSurface::Restore(const minihtml::Font& font, minihtml::Color) {
  SelectFont(font);
  canvas_->Brush()->SetColor(brushColor_);
  canvas_->Brush()->SetStyle(brushStyle_);
  canvas_->Pen()->SetColor(penColor_);
  canvas_->Pen()->SetWidth(penWidth_);
}
