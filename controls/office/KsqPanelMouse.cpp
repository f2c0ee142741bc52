// How a panel answers the mouse: the caption buttons and their hover, caption clicks,
// anchors in the caption and body with their hover and hints, and moving and sizing by the
// user through the window system's hit test.
#include "KsqMousePoint.h"
#include "KsqOfficePaint.h"
#include "KsqPanel.h"

namespace {

constexpr int kButtonSize = 12;
// Under the xp theme this size replaces the plain size and any glyph width for both buttons;
// ButtonSize applies it last.
constexpr int kThemedButtonSize = 16;
constexpr int kButtonInset = 2;
constexpr int kAnchorSlack = 20;  // the body's hit test reaches this far below its text
constexpr int kHintOffset = 10;   // an anchor hint shows right of and above the point

// Gives one pixel of room on each side, so that what is drawn just outside a link's rectangle is
// repainted with it.
TRect Grown(TRect r) {
  InflateRect(&r, 1, 1);
  return r;
}

}  // namespace

// ---- Geometry -----------------------------------------------------------------------------
void TCustomKsqPanel::MovePastButton(TRect& r, const TPanelCaptionValues& c, int by) {
  // Cuts r on the side where the buttons start, so that the next button placed in r lands beside
  // the previous one. With a top caption, buttons on the right, r.right = 200 and by = 12, r.right
  // becomes 188.
  const bool left = c.Position == ksq_panel::cpLeft;
  if (c.ButtonPosition == cbpRight) {
    if (left) r.top += by;
    else r.right -= by;
  } else if (left) {
    r.bottom -= by;
  } else {
    r.left += by;
  }
}

// The second glyph pair decides by MaxGlyph's width, or MinGlyph's for the hit test of the
// window's frame.
int TCustomKsqPanel::ButtonSize(bool frameHitTest) {
  // One size serves both buttons, and a later rule overrides an earlier one: the plain size, the
  // close glyphs, the min/max glyphs, the theme. A glyph pair counts only when both its bitmaps
  // are filled.
  int s = kButtonSize;
  TPanelCaption* c = caption_.get();
  if (!c->CloseMinGlyph()->Empty() && !c->CloseMaxGlyph()->Empty()) s = c->CloseMinGlyph()->Width();
  if (!c->MaxGlyph()->Empty() && !c->MinGlyph()->Empty())
    s = frameHitTest ? c->MinGlyph()->Width() : c->MaxGlyph()->Width();
  if (ThemedCaption()) s = kThemedButtonSize;
  return s;
}

// The first button's place in r: at the top right of a top caption with the buttons on the
// right, at the bottom left of a left caption with the buttons on the left, else top left.
TRect TCustomKsqPanel::ButtonRectFrom(const TRect& r, int s) {
  const auto& c = caption_->Values();
  const bool left = c.Position == ksq_panel::cpLeft;
  const bool fromRight = c.ButtonPosition == cbpRight && !left;
  const bool fromBottom = c.ButtonPosition == cbpLeft && left;
  // With r.right = 200 and s = 12 the first button spans 186 to 198. After MovePastButton r.right
  // is 188, and the second spans 174 to 186.
  const int x = fromRight ? r.right - s - kButtonInset : r.left + kButtonInset;
  const int y = fromBottom ? r.bottom - s - kButtonInset : r.top + kButtonInset;
  return TRect(x, y, x + s, y + s);
}

// The min/max button takes the first place when there is no close button, else the place after it.
// A button that is switched off yields a default rectangle.
TRect TCustomKsqPanel::CaptionButtonRect(TButtonKind kind) {
  const auto& c = caption_->Values();
  TRect r = ClientRect();
  const int s = ButtonSize(false);
  if (kind == TButtonKind::Close) return c.CloseButton ? ButtonRectFrom(r, s) : TRect();
  if (c.CloseButton) MovePastButton(r, c, s);
  return c.MinMaxButton ? ButtonRectFrom(r, s) : TRect();
}

TRect TCustomKsqPanel::CaptionStripOf(const TRect& r) {
  const int h = caption_->Height();
  return CaptionOnLeft() ? TRect(r.left, r.top, r.left + h, r.bottom) : TRect(r.left, r.top, r.right - 2, r.top + h);
}

// Tests one coordinate only, so the band has no end along the caption. Callers that must keep
// clear of the buttons check the other coordinate themselves.
bool TCustomKsqPanel::InCaptionBand(int x, int y) const {
  return caption_->Visible() && (CaptionOnLeft() ? x < caption_->Height() : y < caption_->Height());
}

// ---- Anchors ------------------------------------------------------------------------------
// The hit test runs on the rectangles the text is drawn in.
std::string TCustomKsqPanel::AnchorAt(int x, int y, TRect* anchorRect) {
  // Runs the text layout on a measuring canvas, so nothing appears on screen. The same font,
  // rectangle and wrapping as in painting keep the links where the user sees them.
  TMeasureCanvas canvas;
  const bool caption = InCaptionBand(x, y);
  if (caption && CaptionOnLeft()) return {};  // rotated plain text has no anchors
  TRect r;
  if (caption) {
    canvas->Font()->Assign(caption_->Font());
    r = CaptionTextRect();
  } else {
    r = BodyTextRect(canvas.Get());
    r.bottom += kAnchorSlack;
  }
  TMiniHtmlParams params = caption ? HtmlParams(canvas.Get(), caption_->Text(), r, -1, false)
                                   : HtmlParams(canvas.Get(), text_, r, -1, !ellipsis_);
  params.X = x;
  params.Y = y;
  params.CheckHotSpot = true;
  TMiniHtmlResults hit;
  // The link index is stored on a miss as well, so each call that gets this far updates what the
  // next paint highlights. anchorRect is written only when an anchor is found.
  const bool onAnchor = DrawMiniHtml(params, hit);
  (caption ? hover_.CaptionIndex : hover_.BodyIndex) = hit.MouseLink;
  if (!onAnchor) return {};
  if (anchorRect) *anchorRect = hit.HoverRect;
  return hit.AnchorVal;
}

void TCustomKsqPanel::RepaintArea(const TRect& r) {
  // FALSE leaves the old background in place until the paint covers it, which avoids flicker.
  if (HandleAllocated()) InvalidateRect(Handle(), &r, FALSE);
}

void TCustomKsqPanel::EnterAnchor(const std::string& anchor, const TRect& r, bool newAnchor) {
  // Runs on each mouse move over an anchor, but the event is meant for the entry alone. Once the
  // hand cursor is set, the cursor no longer equals the remembered one, and only a different
  // anchor passes.
  if (Cursor() == rememberedCursor_ || newAnchor) {
    if (shared_.AnchorHint && Application) Application->CancelHint();
    SetCursor(crHandPoint);
    OnAnchorEnter(this, anchor);
    if (shared_.Hover) RepaintArea(r);
  }
  hover_.Anchor = anchor;
}

void TCustomKsqPanel::LeaveAnchor(const std::string& anchor) {
  // hover_.Anchor keeps its value, so a return to the same anchor is recognised by the cursor put
  // back here.
  SetCursor(rememberedCursor_);
  OnAnchorExit(this, anchor);
}

void TCustomKsqPanel::EndBodyHover() {
  // This only marks the area; the paint comes later and by then finds index -1, which highlights
  // no link.
  if (hover_.BodyHovering && shared_.Hover) RepaintArea(Grown(hover_.BodyRect));
  hover_.BodyHovering = false;
  hover_.BodyIndex = hover_.PreviousBodyIndex = -1;
}

void TCustomKsqPanel::EndCaptionHover() {
  if (hover_.CaptionHovering && shared_.Hover) RepaintArea(Grown(hover_.CaptionRect));
  hover_.CaptionHovering = false;
  hover_.CaptionIndex = -1;
}

void TCustomKsqPanel::TrackCaptionAnchor(const std::string& anchor, const TRect& r) {
  EndBodyHover();
  if (anchor.empty()) {
    // Without the hand cursor there is no hover to end. LeaveAnchor replaces that cursor, so
    // further moves over plain text stop here and the exit event is not repeated.
    if (Cursor() != crHandPoint) return;
    LeaveAnchor(anchor);
    EndCaptionHover();
    return;
  }
  const bool newAnchor = anchor != hover_.Anchor;
  if ((newAnchor || !(r == hover_.CaptionRect) || !hover_.CaptionHovering) && shared_.Hover) {
    // Both the old and the new link need a repaint, so hover_.CaptionRect must keep the old place
    // until this is done.
    RepaintArea(hover_.CaptionRect);
    RepaintArea(r);
  }
  EnterAnchor(anchor, r, newAnchor);
  hover_.CaptionRect = r;
  hover_.CaptionHovering = true;
}

void TCustomKsqPanel::TrackBodyAnchor(const std::string& anchor, const TRect& r) {
  EndCaptionHover();
  if (anchor.empty()) {
    if (Cursor() != crHandPoint) return;
    LeaveAnchor(anchor);
    EndBodyHover();
    return;
  }
  const TRect grown = Grown(r);
  // Two links in the body can carry the same anchor text. Comparing the link index as well makes a
  // move from one to the other count as a new entry.
  const bool newAnchor = anchor != hover_.Anchor || hover_.BodyIndex != hover_.PreviousBodyIndex;
  if ((newAnchor || !(grown == hover_.BodyRect) || !hover_.BodyHovering) && shared_.Hover) {
    RepaintArea(hover_.BodyRect);
    RepaintArea(grown);
  }
  EnterAnchor(anchor, grown, newAnchor);
  hover_.BodyRect = grown;
  hover_.PreviousBodyIndex = hover_.BodyIndex;
  hover_.BodyHovering = true;
}

// ---- Buttons and clicks -------------------------------------------------------------------
void TCustomKsqPanel::TrackButtonHover(int x, int y) {
  const auto& c = caption_->Values();
  const POINT p{x, y};
  auto track = [&](bool& flag, TColor hoverColor, TButtonKind kind) {
    // A button without a hover colour looks the same either way, so its flag is left alone.
    if (hoverColor == clNone) return;
    const TRect r = CaptionButtonRect(kind);
    const bool inside = PtInRect(&r, p) != FALSE;
    // Repaints only when the pointer crosses the button's edge, not on each move within it.
    if (inside == flag) return;
    flag = inside;
    Invalidate();
  };
  track(hover_.Close, c.CloseButtonHoverColor, TButtonKind::Close);
  track(hover_.MinMax, c.MinMaxButtonHoverColor, TButtonKind::MinMax);
}

void TCustomKsqPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomPanel::MouseMove(shift, x, y);
  TRect r;
  const std::string anchor = AnchorAt(x, y, &r);
  // Reaching this point means an ordinary move in the client area. WMNCHitTest calls this method
  // too, and therefore sets the flag only afterwards.
  moving_ = false;
  if (caption_->Visible() && !Designing()) TrackButtonHover(x, y);
  if (InCaptionBand(x, y)) TrackCaptionAnchor(anchor, r);
  else TrackBodyAnchor(anchor, r);
}

void TCustomKsqPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomPanel::MouseDown(button, shift, x, y);
  const std::string anchor = AnchorAt(x, y);
  if (!anchor.empty()) OpenAnchor(this, anchor, OnAnchorClick);
}

// Close first, then minimise/maximise, then a click on the rest of the caption, which
// toggles the panel with MinMaxCaption unless a button did already.
void TCustomKsqPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomPanel::MouseUp(button, shift, x, y);
  if (Designing() || !caption_->Visible()) return;
  const auto& c = caption_->Values();
  const POINT p{x, y};
  const int s = ButtonSize(false);
  TRect r = ClientRect();
  bool toggle = c.MinMaxCaption;
  const TRect close = ButtonRectFrom(r, s);
  if (c.CloseButton && PtInRect(&close, p)) {
    Hide();
    OnClose(this);
    NotifyGroup();
    toggle = false;
    // Leaves at once after ReleaseLater, so that no caption click is raised for a panel on its way
    // out.
    if (FreeOnClose) {
      ReleaseLater();
      return;
    }
  }
  if (c.CloseButton) MovePastButton(r, c, s);
  const TRect minMax = ButtonRectFrom(r, s);
  if (c.MinMaxButton && PtInRect(&minMax, p)) {
    toggle = false;
    SetCollaps(!collaps_);
  }
  // r has moved past the close button only, so a click on the min/max button still lies in the
  // strip and raises OnCaptionClick. The cleared toggle keeps SetCollaps from running twice and
  // undoing itself.
  const TRect strip = CaptionStripOf(r);
  if (!PtInRect(&strip, p)) return;
  if (toggle) SetCollaps(!collaps_);
  OnCaptionClick(this);
}

void TCustomKsqPanel::WMLButtonDblClk(TMessage& m) {
  TCustomPanel::Dispatch(m);
  const POINT p = PointOf(m.LParam);
  const TRect strip = CaptionStripOf(ClientRect());
  if (caption_->Visible() && PtInRect(&strip, p)) OnCaptionDBlClick(this);
}

void TCustomKsqPanel::CMMouseLeave(TMessage& m) {
  // In the VCL a child's leave message also reaches its parent, with the child in LParam. Zero
  // means that the pointer left the panel itself.
  if (m.LParam == 0) {
    EndBodyHover();
    EndCaptionHover();
    if (hover_.Close || hover_.MinMax) {
      hover_.Close = hover_.MinMax = false;
      Invalidate();
    }
  }
  TCustomPanel::Dispatch(m);
}

void TCustomKsqPanel::CMHintShow(TMessage& m) {
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  if (shared_.AnchorHint && info) {
    std::string anchor = AnchorAt(info->CursorPos.x, info->CursorPos.y);
    if (!anchor.empty()) {
      OnAnchorHint(this, anchor);
      // HintPos is in screen coordinates while CursorPos is relative to the panel. A pointer at
      // screen (100, 50) puts the hint at (110, 40).
      const POINT at = ClientToScreen(info->CursorPos);
      info->HintPos = {at.x + kHintOffset, at.y - kHintOffset};
      info->HintStr = anchor;
    }
  }
  m.Result = 0;
}

// ---- Moving and sizing by the user --------------------------------------------------------
void TCustomKsqPanel::WMNCHitTest(TMessage& m) {
  // The inherited answer comes first, and the code below refines it only where it is HTCLIENT.
  TCustomPanel::Dispatch(m);
  if (Designing()) return;
  const auto& c = caption_->Values();
  const int s = ButtonSize(true);
  // Cuts off all buttons in one step: two of 12 pixels take 24, so a 200 wide panel with buttons
  // on the right can be dragged left of x = 176.
  const int cut = s * ((c.CloseButton ? 1 : 0) + (c.MinMaxButton ? 1 : 0));
  TRect r = ClientRect();
  MovePastButton(r, c, cut);
  // This message carries screen coordinates, unlike the client mouse messages handled above.
  const POINT p = ScreenToClient(PointOf(m.LParam));
  const bool betweenButtons = CaptionOnLeft() ? r.top < p.y && p.y < r.bottom : r.left < p.x && p.x < r.right;
  // Buttons and anchors must stay HTCLIENT, or their clicks would arrive as non-client messages
  // and miss MouseDown and MouseUp.
  if (InCaptionBand(p.x, p.y) && betweenButtons && m.Result == HTCLIENT && shared_.CanMove &&
      AnchorAt(p.x, p.y).empty()) {
    // Once the answer is HTCAPTION, Windows sends no client mouse moves here, so the hover state
    // is brought up to date by hand.
    MouseMove({}, p.x, p.y);
    m.Result = HTCAPTION;
    moving_ = true;
    BringToFront();
  }
  // Also ends the method for a point just declared HTCAPTION, so that a drag of the caption never
  // turns into sizing.
  if (m.Result != HTCLIENT || !shared_.CanSize || collaps_) return;
  const int frameHeight = GetSystemMetrics(SM_CYFRAME), frameWidth = GetSystemMetrics(SM_CXFRAME);
  const bool fixedHeight = shared_.FixedHeight, fixedWidth = shared_.FixedWidth;
  // The corner is tested first because the single edges would claim it otherwise. It reaches 2
  // pixels further in: with a frame of 4 and a height of 100 it starts above y = 94, the bottom
  // edge above y = 96.
  if (!fixedHeight && !fixedWidth && p.y > Height() - frameHeight - 2 && p.x > Width() - frameWidth - 2)
    m.Result = HTBOTTOMRIGHT;
  else if (!fixedHeight && p.y > Height() - frameHeight) m.Result = HTBOTTOM;
  else if (!fixedWidth && p.x > Width() - frameWidth) m.Result = HTRIGHT;
  if (m.Result != HTCLIENT) BringToFront();
}

void TCustomKsqPanel::WMEnterSizeMove(TMessage& m) {
  TCustomPanel::Dispatch(m);
  RECT w;
  GetWindowRect(Handle(), &w);
  moveOrigin_ = {w.left, w.top};
  // WMSizing holds a fixed width or height at these values for the whole drag.
  moveWidth_ = Width();
  moveHeight_ = Height();
}

void TCustomKsqPanel::WMSizing(TMessage& m) {
  TCustomPanel::Dispatch(m);
  if (Designing()) return;
  auto* r = reinterpret_cast<RECT*>(m.LParam);
  // Windows passes the proposed rectangle and uses what is left in it. The left and top edges
  // stay, so the size is restored from the right and bottom.
  if (shared_.FixedWidth) r->right = r->left + moveWidth_;
  if (shared_.FixedHeight) r->bottom = r->top + moveHeight_;
  // Taken after the fixed sides are restored, so it records the size the panel will really get.
  fullHeight_ = CaptionOnLeft() ? r->right - r->left : r->bottom - r->top;
  if (r->right - r->left != Width()) UpdateShadedHeader();
  m.Result = TRUE;
}

void TCustomKsqPanel::WMMoving(TMessage& m) {
  TCustomPanel::Dispatch(m);
  RECT w;
  // The window has not yet taken the proposed place, so this is where it stood before the step.
  GetWindowRect(Handle(), &w);
  moveOrigin_ = {w.left, w.top};
  if (Designing()) return;
  auto* r = reinterpret_cast<RECT*>(m.LParam);
  // Shifts the whole rectangle back and so keeps its width: from left 100 to a proposed 130, the
  // offset is -30.
  if (shared_.FixedLeft) OffsetRect(r, moveOrigin_.x - r->left, 0);
  if (shared_.FixedTop) OffsetRect(r, 0, moveOrigin_.y - r->top);
  m.Result = TRUE;
}

void TCustomKsqPanel::WMExitSizeMove(TMessage& m) {
  TCustomPanel::Dispatch(m);
  // Comes once at the end of the drag, not at each step of it.
  OnEndMoveSize(this);
  NotifyGroup();
}

void TCustomKsqPanel::WMSetCursor(TMessage& m) {
  TCustomPanel::Dispatch(m);
  if (moving_ && shared_.ShowMoveCursor) {
    SetCursor(crSizeAll);
    // EnterAnchor compares the cursor with the remembered one, so the two change together.
    rememberedCursor_ = crSizeAll;
  }
}
