/*
 * Implements a bevelled panel, a paint box, an image control and a timer component. Setters of the
 * visual controls store a value and request a repaint, and the drawing itself happens later in
 * Paint(); the panel's bevel setters also realign its children, since the bevels take room from
 * the client area. The image routes changes of its picture through PictureChanged(). The timer
 * owns a message-only window, whose WM_TIMER messages reach the object through the pointer kept in
 * the window's user data.
 */
#include "ExtCtrls.h"

#include <algorithm>

#include "Forms.h"

// ---- TCustomPanel -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TCustomPanel)
CLASSLIB_IMPLEMENT(TPanel)

void TCustomPanel::Publish(TPublisher<TCustomPanel>& p) {
  // These defaults repeat the initial field values in the header, so a change to one has to be
  // made in the other.
  p.Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
  p.Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
  p.Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
  p.Property("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
  p.Property("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).Default(bsNone);
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents,  csSetCaption,
                  csOpaque,          csDoubleClicks, csReplicatable, csParentBackground};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

// Any style but bvNone takes up room, bvSpace included: with a BevelWidth of 2, one bevel gives 2
// and two give 4.
int TCustomPanel::BevelSize() const {
  return (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
}

void TCustomPanel::AdjustClientRect(RECT& rect) {
  TCustomControl::AdjustClientRect(rect);
  InflateRect(&rect, -BevelSize(), -BevelSize());
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  RECT r = ClientRect();
  HDC dc = c->Handle();
  // Each bevel: a frame of width BevelWidth, light on top-left when raised.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    COLORREF topLeft = ColorToRGB(cut == bvLowered ? clBtnShadow : clBtnHighlight);
    COLORREF bottomRight = ColorToRGB(cut == bvLowered ? clBtnHighlight : clBtnShadow);
    if (cut == bvSpace) topLeft = bottomRight = ColorToRGB(Color());
    for (int i = 0; i < bevelWidth_; ++i) {
      HBRUSH tl = CreateSolidBrush(topLeft), br = CreateSolidBrush(bottomRight);
      RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
      RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
      ::FillRect(dc, &top, tl);
      ::FillRect(dc, &left, tl);
      ::FillRect(dc, &bottom, br);
      ::FillRect(dc, &right, br);
      DeleteObject(tl);
      DeleteObject(br);
      // r is captured by reference and shrinks with each line, so the inner bevel starts where the
      // outer one ended, and the fill and the caption get what remains.
      InflateRect(&r, -1, -1);
    }
  };
  bevel(bevelOuter_);
  bevel(bevelInner_);
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  std::string text = Caption();
  if (text.empty()) return;
  // Indexed by TAlignment, so the entries must keep the order of that enumeration.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  c->Brush()->SetStyle(bsClear);
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), -1, &r, kAlign[alignment_] | DT_VCENTER | DT_SINGLELINE);
}

void TCustomPanel::Dispatch(TMessage& m) {
  if (m.Msg == CM_TEXTCHANGED || m.Msg == CM_BORDERCHANGED) {
    Invalidate();
    return;
  }
  TCustomControl::Dispatch(m);
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
  bevelInner_ = v;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TBevelCut v) {
  bevelOuter_ = v;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int v) {
  bevelWidth_ = v;
  Realign();
  Invalidate();
}
// The edge is a window style that CreateParams() sets at creation, so an existing window has to be
// created anew; without one, storing the value is enough.
void TCustomPanel::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomPanel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Invalidate();
}

// ---- TPaintBox ----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TPaintBox)

void TPaintBox::Publish(TPublisher<TPaintBox>& p) { p.Event("OnPaint", &TPaintBox::OnPaint); }

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
  ControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
  // Set again before each call of the handler, so a font or brush colour it changed does not carry
  // over to the next paint.
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetColor(Color());
  OnPaint(this);
}

// ---- TImage -------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TImage)

void TImage::Publish(TPublisher<TImage>& p) {
  p.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  p.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  p.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  p.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  p.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  ControlStyle.Include(csReplicatable);
  picture_->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

// Transparency is a property of the graphic, not of the picture, so a newly loaded graphic has to
// be given the control's setting before the control is resized and redrawn.
void TImage::PictureChanged(TObject*) {
  if (picture_->Graphic()) picture_->Graphic()->SetTransparent(transparent_);
  AdjustSize();
  Invalidate();
}

bool TImage::CanAutoSize(int& newWidth, int& newHeight) {
  if (picture_->Width() <= 0 || picture_->Height() <= 0) return false;
  newWidth = picture_->Width();
  newHeight = picture_->Height();
  return true;
}

// Proportional without Stretch only shrinks. A 200x100 picture in a 100x100 control compares
// 100*100 with 100*200, takes the width as the limit and becomes 100x50; Center then moves it down
// by 25. The products are 64-bit so that large sizes cannot overflow.
RECT TImage::DestRect() {
  int w = picture_->Width(), h = picture_->Height();
  int cw = Width(), ch = Height();
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_ && w > 0 && h > 0) {
      // The largest size of the picture's shape that fits.
      if (static_cast<int64_t>(cw) * h > static_cast<int64_t>(ch) * w) {
        w = static_cast<int>(static_cast<int64_t>(w) * ch / h);
        h = ch;
      } else {
        h = static_cast<int>(static_cast<int64_t>(h) * cw / w);
        w = cw;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  RECT r{0, 0, w, h};
  // For a picture larger than the control the offset is negative, which crops both sides alike.
  if (center_) OffsetRect(&r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TGraphic* g = picture_->Graphic();
  if (!g || g->Empty()) return;
  RECT r = DestRect();
  if (r.right - r.left == g->Width() && r.bottom - r.top == g->Height()) Canvas()->Draw(r.left, r.top, g);
  else Canvas()->StretchDraw(r, g);
}

void TImage::SetStretch(bool v) {
  stretch_ = v;
  Invalidate();
}
void TImage::SetCenter(bool v) {
  center_ = v;
  Invalidate();
}
void TImage::SetProportional(bool v) {
  proportional_ = v;
  Invalidate();
}
void TImage::SetTransparent(bool v) {
  transparent_ = v;
  PictureChanged(this);
}

// ---- TTimer -------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TTimer)

namespace {
constexpr char kTimerClass[] = "TTimerWindow";
constexpr UINT_PTR kTimerId = 1;
}  // namespace

void TTimer::Publish(TPublisher<TTimer>& p) {
  p.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  p.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  p.Event("OnTimer", &TTimer::OnTimer);
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(ClasslibInstance(), kTimerClass, &wc)) {
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ClasslibInstance();
    wc.lpszClassName = kTimerClass;
    RegisterClassA(&wc);
  }
  window_ = CreateWindowExA(0, kTimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ClasslibInstance(), nullptr);
  // Messages sent while the window is being created find no pointer yet and go to DefWindowProcA.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  UpdateTimer();
}

TTimer::~TTimer() {
  KillTimer(window_, kTimerId);
  // Cleared before the window goes, so messages sent during its destruction no longer reach this
  // object.
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

LRESULT CALLBACK TTimer::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (msg == WM_TIMER && timer) {
    // An exception must not unwind through the system's code that called this procedure.
    try {
      timer->Timer();
    } catch (...) {
      HandleCaughtException(timer);
    }
    return 0;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

// Stopping first means that a change of Enabled or Interval starts a full new interval. An
// interval of 0 leaves the timer off.
void TTimer::UpdateTimer() {
  KillTimer(window_, kTimerId);
  if (enabled_ && interval_ > 0 && !ComponentState().Contains(csLoading))
    SetTimer(window_, kTimerId, interval_, nullptr);
}

void TTimer::Loaded() {
  // The inherited call has to come first, because UpdateTimer() starts nothing while csLoading is
  // set.
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned v) {
  if (v == interval_) return;
  interval_ = v;
  UpdateTimer();
}
