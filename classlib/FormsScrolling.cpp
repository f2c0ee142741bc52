// Scrolling windowed controls and the scroll box.
#include "Forms.h"

#include <algorithm>

#include "FormsInternal.h"

using namespace forms_internal;

// ---- TScrollingWinControl -----------------------------------------------------------------
CLASSLIB_IMPLEMENT(TScrollingWinControl)

void TScrollingWinControl::AlignControls(TControl* control, RECT& rect) {
  // The base places the children first, because the ranges are worked out from their final
  // positions.
  TWinControl::AlignControls(control, rect);
  UpdateScrollBars();
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Before the window exists UpdateScrollBars returns at once, so a range due from the start is
  // set up here.
  UpdateScrollBars();
}

void TScrollingWinControl::SetAutoScroll(bool v) {
  if (v == autoScroll_) return;
  autoScroll_ = v;
  // With auto scroll off, SetRanges counts no child: both ranges become 0, the bars go and the
  // position returns to 0.
  UpdateScrollBars();
}

// The ranges cover the children (as placed when unscrolled); a bar shows only while the
// client is smaller than its range.
void TScrollingWinControl::SetRanges() {
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount() && autoScroll_; ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || c->Align() != alNone) continue;
    // Adding the position undoes the scrolling: a child 100 wide, now at Left 250 with the view
    // scrolled by 50, reaches to 400. Aligned children are skipped above.
    right = std::max(right, c->Left() + c->Width() + horzPos_);
    bottom = std::max(bottom, c->Top() + c->Height() + vertPos_);
  }
  RECT client;
  GetClientRect(handle_, &client);
  // In a client 300 wide, children reaching to 400 give a range of 400, while those ending at 300
  // give 0 and need no bar.
  horzRange_ = right > client.right ? right : 0;
  vertRange_ = bottom > client.bottom ? bottom : 0;
  for (auto [bar, range, page, pos] : {std::tuple{SB_HORZ, horzRange_, client.right, horzPos_},
                                       std::tuple{SB_VERT, vertRange_, client.bottom, vertPos_}}) {
    // The maximum is inclusive, hence range - 1. Range 400 and page 300 let the thumb go up to 399
    // - 300 + 1 = 100, the same limit ScrollTo uses. All zeros make the system hide the bar.
    SCROLLINFO si{sizeof(si),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  range ? range - 1 : 0,
                  static_cast<UINT>(range ? page : 0),
                  range ? pos : 0,
                  0};
    SetScrollInfo(handle_, bar, &si, TRUE);
  }
}

void TScrollingWinControl::UpdateScrollBars() {
  if (!HandleAllocated() || updating_) return;
  // Showing or hiding a bar resizes the client, and the WM_SIZE that follows leads back here
  // through Dispatch; the flag stops that recursion.
  updating_ = true;
  // A bar that appears narrows the client, which may call for the other bar: settle.
  for (int round = 0; round < 3; ++round) {
    RECT before, after;
    GetClientRect(handle_, &before);
    SetRanges();
    GetClientRect(handle_, &after);
    if (EqualRect(&before, &after)) break;
  }
  // A range that shrank takes the position back within it.
  RECT client;
  GetClientRect(handle_, &client);
  // These limits are measured after the bars have settled. With range 400, client 300 and position
  // 150, maxH is 100 and ScrollBy(50, 0) brings the position back to 100.
  int maxH = std::max<int>(horzRange_ - client.right, 0), maxV = std::max<int>(vertRange_ - client.bottom, 0);
  if (horzPos_ > maxH || vertPos_ > maxV) ScrollBy(std::max(horzPos_ - maxH, 0), std::max(vertPos_ - maxV, 0));
  updating_ = false;
}

// Positive amounts move the children right and down and so lower the position. Nothing is clamped
// here: ScrollTo and UpdateScrollBars pass amounts that already fit.
void TScrollingWinControl::ScrollBy(int dx, int dy) {
  if (!dx && !dy) return;
  horzPos_ -= dx;
  vertPos_ -= dy;
  // Alignment is held off while the children move, so a SetBounds does not start a layout with
  // just some of them shifted.
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == alNone) c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  EnableAlign();
  if (HandleAllocated()) {
    SetScrollPos(handle_, SB_HORZ, horzPos_, TRUE);
    SetScrollPos(handle_, SB_VERT, vertPos_, TRUE);
    Invalidate();
  }
}

void TScrollingWinControl::ScrollTo(int bar, int pos) {
  RECT client;
  GetClientRect(handle_, &client);
  int range = bar == SB_HORZ ? horzRange_ - client.right : vertRange_ - client.bottom;
  // The last position is the range less the client, or 0 without a range. With range 400 and
  // client 300, a wish for 150 becomes 100; from position 20 that is ScrollBy(-80, 0).
  pos = std::clamp(pos, 0, std::max(range, 0));
  if (bar == SB_HORZ) ScrollBy(horzPos_ - pos, 0);
  else ScrollBy(0, vertPos_ - pos);
}

// The control may lie deep inside this one: its place is taken through the screen. One larger
// than the client keeps its top and left edges in view.
void TScrollingWinControl::ScrollInView(TControl* control) {
  if (!control || !control->Parent() || !HandleAllocated() || !ContainsControl(control)) return;
  const POINT at = ScreenToClient(control->Parent()->ClientToScreen({control->Left(), control->Top()}));
  RECT client;
  GetClientRect(handle_, &client);
  // Gives the shift that brings a span into view, 0 if it already fits. In a room of 300, start
  // 280 and length 50 give 30; length 400 gives 280, which puts the start at the edge. A negative
  // start is returned as it is.
  const auto moveBy = [](int start, int length, int room) {
    if (start < 0) return start;
    return std::max(std::min(start + length - room, start), 0);
  };
  if (const int dx = moveBy(at.x, control->Width(), client.right)) ScrollTo(SB_HORZ, horzPos_ + dx);
  if (const int dy = moveBy(at.y, control->Height(), client.bottom)) ScrollTo(SB_VERT, vertPos_ + dy);
}

void TScrollingWinControl::Dispatch(TMessage& m) {
  // LParam is 0 for the window's own bars; a scroll bar control sends its handle there, and its
  // messages go to the base.
  if ((m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) && m.LParam == 0) {
    int bar = m.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
    int pos = bar == SB_HORZ ? horzPos_ : vertPos_;
    RECT client;
    GetClientRect(handle_, &client);
    // A page is nine tenths of the client, so some of the old view stays visible: 270 of 300
    // pixels.
    int page = (bar == SB_HORZ ? client.right : client.bottom) * 9 / 10;
    switch (LOWORD(m.WParam)) {
      case SB_LINEUP: pos -= 8; break;
      case SB_LINEDOWN: pos += 8; break;
      case SB_PAGEUP: pos -= page; break;
      case SB_PAGEDOWN: pos += page; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: pos = HIWORD(m.WParam); break;
      case SB_TOP: pos = 0; break;
      // Just a number beyond the range; ScrollTo clamps it to the last position.
      case SB_BOTTOM: pos = INT32_MAX / 2; break;
      default: return;
    }
    ScrollTo(bar, pos);
    return;
  }
  TWinControl::Dispatch(m);
  // The base handles the new size first; the ranges then follow the client as it has become.
  if (m.Msg == WM_SIZE) UpdateScrollBars();
}

// ---- TScrollBox ---------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TScrollBox)

void TScrollBox::Publish(TPublisher<TScrollBox>& p) {
  p.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TScrollBox::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  // The border is an extended window style that CreateParams sets, so a change takes effect by
  // making the window again.
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& params) {
  TScrollingWinControl::CreateParams(params);
  if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}
