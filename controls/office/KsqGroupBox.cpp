/*
 * Draws a group box whose caption and optional image sit on the top or bottom edge, with the
 * border broken behind them. CaptionRect is the base of the geometry: the caption height, the
 * border rectangle and the client area for child controls derive from it, and Paint draws by the
 * same figures. Nothing measured is cached, so each call works from the current font, image and
 * size. Setters return early on an unchanged value; those that can move child controls go through
 * Relayout, the rest just repaint.
 */
#include "KsqGroupBox.h"

#include <algorithm>
#include <memory>

#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficePaint.h"

CLASSLIB_IMPLEMENT(TKsqCustomGroupBox)
CLASSLIB_IMPLEMENT(TKsqGroupBox)

namespace gb = ksq_groupbox;

namespace {
// The initialiser runs at program start for its side effect, registering the class; the variable
// itself carries no information.
const bool registeredGroupBox = (RegisterClasses({TKsqGroupBox::StaticClass()}), true);

constexpr int kCaptionInset = 8;  // from the box's left or right edge
// CaptionRect counts this gap into the width and Paint steps over it before the text, so both must
// use the same value.
constexpr int kImageTextGap = 3;
constexpr int kGroupCornerEllipse = 6;  // round edges
constexpr int kDoubleLineGap = 2;       // between the two frames of a double border

// Relies on the enum's order: the top positions must come before the bottom ones, with cpTopCenter
// as the last of them.
bool AtTop(TCaptionPosition p) { return p <= cpTopCenter; }
}  // namespace

TKsqCustomGroupBox::TKsqCustomGroupBox(TComponent* owner)
    : TCustomGroupBox(owner), borderColor_(kGroupBoxColors.Border) {
  ControlStyle.Exclude(csOpaque);
}

std::string TKsqCustomGroupBox::Version() const { return VersionText(0x01000002); }

// Realign is needed beside the repaint because AdjustClientRect depends on the caption and border,
// so aligned children may have to move.
void TKsqCustomGroupBox::Relayout() {
  Invalidate();
  Realign();
}

void TKsqCustomGroupBox::SetBorderColor(TColor v) {
  if (v == borderColor_) return;
  borderColor_ = v;
  Invalidate();
}

void TKsqCustomGroupBox::SetBorderStyle(TKsqGroupBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  Relayout();
}

void TKsqCustomGroupBox::SetCaptionPosition(TCaptionPosition v) {
  if (v == captionPosition_) return;
  captionPosition_ = v;
  Relayout();
}

// The notification moves with the list, so that Notification can drop the pointer when the list is
// freed. Clearing the list also resets the index to -1; swapping one list for another keeps it.
void TKsqCustomGroupBox::SetImages(TCustomImageList* v) {
  if (v == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  if (v) v->FreeNotification(this);
  else imageIndex_ = -1;
  Relayout();
}

void TKsqCustomGroupBox::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  Relayout();
}

void TKsqCustomGroupBox::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Invalidate();
}

void TKsqCustomGroupBox::SetRoundEdges(bool v) {
  if (v == roundEdges_) return;
  roundEdges_ = v;
  Invalidate();
}

// The border's width follows Ctl3D, and with it the client area.
void TKsqCustomGroupBox::SetCtl3D(bool v) {
  if (v == ctl3D_) return;
  ctl3D_ = v;
  Relayout();
}

void TKsqCustomGroupBox::Notification(TComponent* component, TOperation operation) {
  TCustomGroupBox::Notification(component, operation);
  // While the box itself is being destroyed nothing is reset, which avoids realigning a
  // half-dismantled control.
  if (operation == opRemove && component == images_ && !ComponentState().Contains(csDestroying)) {
    images_ = nullptr;  // going away: no notice to take back
    imageIndex_ = -1;
    Relayout();
  }
}

// The border's share of each side, used for the client area. AdjustClientRect adds one more pixel:
// a flat double border has its lines at offsets 0 and 2, and children start at 2 + 1 = 3. bsNone
// still takes 1 though nothing is drawn.
int TKsqCustomGroupBox::BorderWidthOf() const {
  switch (borderStyle_) {
    case gb::bsNone: return 1;
    case gb::bsSingle: return ctl3D_ ? 2 : 1;
    case gb::bsDouble: return ctl3D_ ? 4 : 2;
  }
  return 1;
}

bool TKsqCustomGroupBox::HasCaptionOrImage() const { return !Caption().empty() || (images_ && imageIndex_ >= 0); }

// Bounds of image plus text in box coordinates. A 16x16 image with text of 40x13 gives w = 16 + 3
// + 40 = 59 and h = 16 + 2 = 18; in a box 200 wide, left is 8, 133 at the right or 70 centred.
// With neither image nor text the width is 0 and the height 2.
TRect TKsqCustomGroupBox::CaptionRect() {
  int tw = 0, th = 0;
  if (!Caption().empty()) {
    TMeasureCanvas canvas;
    canvas->Font()->Assign(Font());
    TRect r(0, 0, 1000, 100);
    canvas->DrawText(Caption(), r, DT_CALCRECT | DT_SINGLELINE);
    tw = r.right - r.left;
    th = r.bottom - r.top;
  }
  const bool image = images_ && imageIndex_ >= 0;
  const int iw = image ? images_->Width() : 0, ih = image ? images_->Height() : 0;
  const int gap = tw > 0 && iw > 0 ? kImageTextGap : 0;
  const int w = iw + gap + tw, h = std::max(th, ih) + 2;
  int left = kCaptionInset;
  switch (captionPosition_) {
    case cpTopRight:
    case cpBottomRight: left = Width() - kCaptionInset - w; break;
    case cpTopCenter:
    case cpBottomCenter: left = (Width() - w) / 2; break;
    default: break;
  }
  const int top = AtTop(captionPosition_) ? 0 : Height() - h;
  return TRect(left, top, left + w, top + h);
}

int TKsqCustomGroupBox::CaptionHeight() {
  TRect c = CaptionRect();
  return std::max<int>(c.bottom - c.top, BorderWidthOf());
}

// Moves the captioned edge inwards by half the caption height, so the line runs through the
// caption's middle: a height of 18 puts the top line at 9. At the bottom this is done only when
// there is something to show.
TRect TKsqCustomGroupBox::BorderRect() {
  TRect b = ClientRect();
  const int ch = CaptionHeight();
  if (AtTop(captionPosition_)) {
    b.top += ch / 2;
  } else if (HasCaptionOrImage()) {
    b.bottom -= ch / 2;
    if (borderStyle_ == gb::bsDouble) b.bottom += 1;
  }
  return b;
}

// From the rectangle given, not the platform group box's: the caption's band and the
// border are all this box takes.
void TKsqCustomGroupBox::AdjustClientRect(RECT& rect) {
  // For a 200x100 rectangle, an 18-pixel caption on top and a flat single border, the result is
  // (2, 19, 198, 98): the band replaces the border width on the caption's side, and the final
  // inflate takes one pixel all round.
  const int bw = BorderWidthOf(), band = std::max(CaptionHeight(), bw);
  if (AtTop(captionPosition_)) {
    rect.top += band;
    rect = {rect.left + bw, rect.top, rect.right - bw, rect.bottom - bw};
  } else {
    rect.bottom -= band;
    rect = {rect.left + bw, rect.top + bw, rect.right - bw, rect.bottom};
  }
  InflateRect(&rect, -1, -1);
}

void TKsqCustomGroupBox::DrawBorder(TCanvas* canvas, const TRect& b) {
  auto frame = [&](const TRect& r, TColor color) {
    canvas->Pen()->SetColor(color);
    if (roundEdges_) canvas->RoundRect(r.left, r.top, r.right, r.bottom, kGroupCornerEllipse, kGroupCornerEllipse);
    else canvas->Rectangle(r);
  };
  // Two frames offset by one pixel make the groove. The light one goes first, so the dark one wins
  // where they cross.
  auto etched = [&](const TRect& r) {
    frame(TRect(r.left + 1, r.top + 1, r.right, r.bottom), kGroupBoxColors.EtchedLight);
    frame(TRect(r.left, r.top, r.right - 1, r.bottom - 1), kGroupBoxColors.EtchedDark);
  };
  const TRect inner(b.left + kDoubleLineGap, b.top + kDoubleLineGap, b.right - kDoubleLineGap,
                    b.bottom - kDoubleLineGap);
  // Rectangle and RoundRect fill with the current brush; a clear one leaves the caption and
  // background inside the frame intact.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  switch (borderStyle_) {
    case gb::bsNone: break;
    case gb::bsSingle: frame(b, borderColor_); break;
    case gb::bsDouble:
      if (ctl3D_) {
        etched(b);
        etched(inner);
      } else {
        frame(b, borderColor_);
        frame(inner, borderColor_);
      }
      break;
  }
}

// The order matters: background, image and text must be on the canvas before the band is saved,
// and the border must come after the save.
void TKsqCustomGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  if (transparent_) PaintParentBackground(this, canvas->Handle());
  const TRect c = CaptionRect();
  int x = c.left;
  if (images_ && imageIndex_ >= 0) {
    images_->Draw(canvas, c.left, c.top, imageIndex_, Enabled());
    x = c.left + images_->Width() + kImageTextGap;
  }
  canvas->Brush()->SetStyle(bsClear);
  if (!Caption().empty()) {
    canvas->Font()->Assign(Font());
    TRect t(x, c.top, c.right, c.bottom);
    canvas->DrawText(Caption(), t, DT_SINGLELINE | DT_VCENTER);
  }
  // The caption's band is kept aside and put back over the border, which so breaks
  // behind the caption.
  const TRect band(c.left - 1, c.top, c.right + 1, c.bottom);
  const TRect local(0, 0, band.right - band.left, band.bottom - band.top);
  auto saved = std::make_unique<TBitmap>();
  saved->SetSize(local.right, local.bottom);
  saved->Canvas()->CopyRect(local, canvas, band);
  DrawBorder(canvas, BorderRect());
  // With no caption or image the band is not put back, which leaves the border line unbroken.
  if (HasCaptionOrImage()) canvas->CopyRect(band, saved->Canvas(), local);
}

void TKsqGroupBox::Publish(TPublisher<TKsqGroupBox>& p) {
  // The default is the same constant the constructor starts from; change the two together, or the
  // declared default no longer matches a new box.
  p.Property("BorderColor", &TKsqGroupBox::BorderColor, &TKsqGroupBox::SetBorderColor).Default(kGroupBoxColors.Border);
  p.Property("BorderStyle", &TKsqGroupBox::BorderStyle, &TKsqGroupBox::SetBorderStyle).Default(gb::bsSingle);
  p.Property("CaptionPosition", &TKsqGroupBox::CaptionPosition, &TKsqGroupBox::SetCaptionPosition).Default(cpTopLeft);
  p.Property("Images", &TKsqGroupBox::Images, &TKsqGroupBox::SetImages);
  p.Property("ImageIndex", &TKsqGroupBox::ImageIndex, &TKsqGroupBox::SetImageIndex).Default(-1);
  p.Property("Transparent", &TKsqGroupBox::Transparent, &TKsqGroupBox::SetTransparent).Default(true);
  p.Property("RoundEdges", &TKsqGroupBox::RoundEdges, &TKsqGroupBox::SetRoundEdges).Default(false);
  p.Property("Ctl3D", &TKsqGroupBox::Ctl3D, &TKsqGroupBox::SetCtl3D).Default(false);
  p.Property("ParentCtl3D", &TKsqGroupBox::ParentCtl3D, &TKsqGroupBox::SetParentCtl3D).Default(false);
  p.Property("Version", &TKsqGroupBox::Version, &TKsqGroupBox::SetVersion).Stored(false);
  p.Property("DragCursor", &TKsqGroupBox::DragCursor, &TKsqGroupBox::SetDragCursor).Default(crDrag);
  p.Property("DragKind", &TKsqGroupBox::DragKind, &TKsqGroupBox::SetDragKind).Default(dkDrag);
  p.Property("DragMode", &TKsqGroupBox::DragMode, &TKsqGroupBox::SetDragMode).Default(dmManual);
  p.Event("OnDragDrop", &TKsqGroupBox::OnDragDrop);
  p.Event("OnDragOver", &TKsqGroupBox::OnDragOver);
  p.Event("OnEndDrag", &TKsqGroupBox::OnEndDrag);
  p.Event("OnStartDrag", &TKsqGroupBox::OnStartDrag);
}
