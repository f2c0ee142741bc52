/*
 * Paints a button on its parent's surface and turns mouse input into clicks and a lasting down
 * state. down_ is the lasting state, while state_ is the look Paint draws and changes during a
 * press. Buttons under one parent with the same nonzero GroupIndex release each other: the one
 * that goes down broadcasts CM_BUTTONPRESSED, and the others answer it in Dispatch.
 */
#include "Buttons.h"

#include "Forms.h"

CLASSLIB_IMPLEMENT(TSpeedButton)

void TSpeedButton::Publish(TPublisher<TSpeedButton>& p) {
  p.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
  p.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  p.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
  p.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  p.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
  p.Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  // Mouse capture keeps moves and the release coming while the pointer is outside, which MouseMove
  // and MouseUp rely on.
  ControlStyle = {csCaptureMouse, csDoubleClicks};
  SetParentColor(true);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  RECT r = ClientRect();
  bool pressed = state_ == bsDown || state_ == bsExclusive;
  c->Brush()->SetColor(pressed && state_ == bsExclusive ? clBtnHighlight : Color());
  c->FillRect(r);
  // A flat button has an edge only while it is pressed or under the mouse.
  if (!flat_ || pressed || MouseInControl()) DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  int shift = pressed ? 1 : 0;
  int glyphWidth = 0;
  if (!glyph_->Empty()) {
    // The glyph strip holds NumGlyphs images: up, disabled, down, exclusive.
    int w = glyph_->Width() / std::max(numGlyphs_, 1);
    // A strip with too few images falls back to the first: with two, a pressed button shows the up
    // image.
    int index = state_ < numGlyphs_ ? state_ : 0;
    glyphWidth = w;
    RECT src{index * w, 0, index * w + w, glyph_->Height()};
    // Centred when there is no caption: a 16-pixel image in a 23-pixel button starts at (23 - 16)
    // / 2 = 3, or at 4 when pressed.
    int x = (r.right - w) / 2 + shift;
    if (!Caption().empty()) x = 4 + shift;
    int y = (r.bottom - glyph_->Height()) / 2 + shift;
    TRect dest(x, y, x + w, y + glyph_->Height());
    c->BrushCopy(dest, glyph_.get(), src, glyph_->TransparentColor());
  }
  std::string text = Caption();
  if (text.empty()) return;
  RECT t = r;
  // The caption is centred in what the glyph leaves free; a 16-pixel image moves its left edge to
  // 20.
  if (glyphWidth) t.left += glyphWidth + 4;
  OffsetRect(&t, shift, shift);
  c->Brush()->SetStyle(bsClear);
  SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  DrawTextA(dc, text.c_str(), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  if (!down_) {
    state_ = bsDown;
    Invalidate();
  }
  dragging_ = true;
}

// During a press an up button looks pressed only while the pointer is over it; a down button keeps
// its exclusive look everywhere.
void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_) return;
  RECT r = ClientRect();
  POINT p{x, y};
  TButtonState want = down_ ? bsExclusive : bsUp;
  if (PtInRect(&r, p)) want = down_ ? bsExclusive : bsDown;
  if (want != state_) {
    state_ = want;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!dragging_) return;
  dragging_ = false;
  RECT r = ClientRect();
  POINT p{x, y};
  bool inside = PtInRect(&r, p);
  if (groupIndex_ == 0) {
    state_ = bsUp;
    Invalidate();
  } else if (inside) {
    // SetDown may refuse to release the group's last down button; state_ is then still
    // bsExclusive, so the look stays right.
    SetDown(!down_);
  } else {
    state_ = down_ ? bsExclusive : bsUp;
    Invalidate();
  }
  // Comes last, so that click handlers see the settled Down value.
  if (inside) Click();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::SetDown(bool v) {
  // A button without a group cannot stay down.
  if (groupIndex_ == 0) v = false;
  if (v == down_) return;
  // The last button of a group that may not be all up stays down.
  if (down_ && !allowAllUp_) return;
  down_ = v;
  state_ = !Enabled() ? bsDisabled : v ? bsExclusive : bsUp;
  Invalidate();
  // down_ must already be set, because the receivers read it from the sender.
  if (v) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !Parent()) return;
  // Carries a plain pointer to this button; the sender ignores its own message in Dispatch.
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(m);
}

// Broadcasts even when the button is up, so the new group takes over its AllowAllUp.
void TSpeedButton::SetGroupIndex(int v) {
  groupIndex_ = v;
  UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool v) {
  allowAllUp_ = v;
  UpdateExclusive();
}

void TSpeedButton::SetFlat(bool v) {
  flat_ = v;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* b) {
  glyph_->Assign(b);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int v) {
  // Four is the number of images Paint can tell apart.
  numGlyphs_ = std::clamp(v, 1, 4);
  Invalidate();
}

void TSpeedButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_BUTTONPRESSED: {
      auto* sender = reinterpret_cast<TSpeedButton*>(m.LParam);
      if (static_cast<int>(m.WParam) != groupIndex_ || sender == this) return;
      if (sender->down_ && down_) {
        // Written directly, since SetDown would refuse to release a button whose group may not be
        // all up.
        down_ = false;
        state_ = bsUp;
        Invalidate();
      }
      // Keeps the setting equal across the group; going through SetAllowAllUp would broadcast
      // again.
      allowAllUp_ = sender->allowAllUp_;
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(m.WParam), Caption()) && Enabled() && OnScreen() && Parent() &&
          Parent()->Showing()) {
        Click();
        m.Result = 1;
      }
      return;
    case CM_ENABLEDCHANGED:
      // A disabled button shows the disabled image; enabled again, it is up or down as it was.
      state_ = !Enabled() ? bsDisabled : down_ ? bsExclusive : bsUp;
      TGraphicControl::Dispatch(m);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TGraphicControl::Dispatch(m);
      // Only the flat look depends on the mouse, so other buttons need no repaint.
      if (flat_ && m.LParam == 0) Invalidate();
      return;
    default: TGraphicControl::Dispatch(m);
  }
}
