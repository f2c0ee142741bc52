#include "ZqXPButton.h"

#include "Forms.h"
#include "ZqXPLooks.h"

CLASSLIB_IMPLEMENT(TZqXPCustomButton)
CLASSLIB_IMPLEMENT(TZqXPButton)

namespace {
// Stored form descriptions name the button and its style manager.
const bool registered = (RegisterClasses({TZqXPButton::StaticClass(), TZqXPStyleManager::StaticClass()}), true);
}  // namespace

TZqXPCustomButton::TZqXPCustomButton(TComponent* owner)
    : TZqXPCustomStyleControl(owner),
      glyph_(std::make_unique<TZqPicture>()),
      face_(std::make_unique<TBitmap>()),
      pressedFace_(std::make_unique<TBitmap>()),
      focusFrame_(std::make_unique<TBitmap>()),
      hotFrame_(std::make_unique<TBitmap>()) {
  ControlStyle.Exclude(csDoubleClicks);
  SetBounds(Left(), Top(), 73, 21);
  SetTabStop(true);
  glyph_->OnChange = TNotifyEvent(this, &TZqXPCustomButton::GlyphChanged);
}

TZqXPCustomButton::~TZqXPCustomButton() = default;

void TZqXPCustomButton::SetAutoGray(bool v) { Store(autoGray_, v); }
void TZqXPCustomButton::SetLayout(TZqXPLayout v) { Store(layout_, v); }
void TZqXPCustomButton::SetShowAccelChar(bool v) { Store(showAccelChar_, v); }
void TZqXPCustomButton::SetShowFocusRect(bool v) { Store(showFocusRect_, v); }
void TZqXPCustomButton::SetSmoothEdges(bool v) { Store(smoothEdges_, v); }
void TZqXPCustomButton::SetSpacing(uint8_t v) { Store(spacing_, v); }
void TZqXPCustomButton::SetWordWrap(bool v) { Store(wordWrap_, v); }

// The form's controls recompute their focus state, so the default frame moves here.
void TZqXPCustomButton::SetDefault(bool v) {
  if (v == default_) return;
  default_ = v;
  if (TCustomForm* form = ParentForm())
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
  Redraw();
}

void TZqXPCustomButton::SetGlyph(TZqPicture* picture) {
  glyph_->Assign(picture);
  Redraw();
}

void TZqXPCustomButton::GlyphChanged(TObject*) { Redraw(); }

bool TZqXPCustomButton::IsSpecialDrawState(bool ignoreDefault) const {
  bool special = Has(dsPressed) ? !Has(dsHot) : Has(dsHot) || Has(dsFocused);
  if (!ignoreDefault && default_ && const_cast<TZqXPCustomButton*>(this)->CanFocus() && !SiblingActive())
    special = true;
  return special;
}

void TZqXPCustomButton::HookResized() {
  int w = Width(), h = Height();
  int d = IsSpecialDrawState(true) ? 6 : 2;
  const TZqXPLook& look = Look();
  const int n = look.ButtonGradientColors;  // dithered, top to bottom
  CreateGradientRect(w - d, h - d, look.FaceTop, look.FaceBottom, n, gsTop, true, face_.get());
  CreateGradientRect(w - 2, h - 2, look.PressedTop, look.PressedBottom, n, gsTop, true, pressedFace_.get());
  CreateGradientRect(w - 2, h - 2, look.FocusTop, look.FocusBottom, n, gsTop, true, focusFrame_.get());
  CreateGradientRect(w - 2, h - 2, look.HotTop, look.HotBottom, n, gsTop, true, hotFrame_.get());
  Redraw();
}

// ---- Keys ---------------------------------------------------------------------------------
void TZqXPCustomButton::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_SPACE && shift.Empty()) {
    Include(dsHot);
    HookMouseDown();
  }
  TZqXPCustomStyleControl::KeyDown(key, shift);
}

// Releasing any key ends a press: the button clicks, and is hot only under the mouse.
void TZqXPCustomButton::KeyUp(WORD& key, TShiftState shift) {
  if (Has(dsPressed)) {
    POINT p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    RECT r{0, 0, Width(), Height()};
    if (!PtInRect(&r, p)) Exclude(dsHot);
    Exclude(dsPressed);
    Redraw();
    Click();
  }
  TZqXPCustomStyleControl::KeyUp(key, shift);
}

bool TZqXPCustomButton::DialogKeyClicks(const TMessage& m) {
  if (!CanFocus()) return false;
  if (m.WParam == VK_RETURN) return Focused() || (default_ && !SiblingActive());
  return m.WParam == VK_ESCAPE && cancel_ && KeyDataToShiftState(m.LParam).Empty();
}

void TZqXPCustomButton::Dispatch(TMessage& m) {
  if (m.Msg != CM_DIALOGKEY) {
    TZqXPCustomStyleControl::Dispatch(m);
    return;
  }
  TZqXPCustomStyleControl::Dispatch(m);
  if (DialogKeyClicks(m)) {
    Click();
    m.Result = 1;
    return;
  }
  TZqXPCustomStyleControl::Dispatch(m);
}

// ---- Painting -----------------------------------------------------------------------------
void TZqXPCustomButton::Paint() {
  TCanvas* c = Canvas();
  int w = Width(), h = Height();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  PaintFace(c, w, h);
  PaintBorder(c, w, h);
  PaintContent(c, w, h);
}

// The face bitmap may have been made for the other frame state: it is fitted to its place.
void TZqXPCustomButton::PaintFace(TCanvas* c, int w, int h) {
  bool special = IsSpecialDrawState(false);
  bool hotPressed = Has(dsHot) && Has(dsPressed);
  if (special) c->Draw(1, 1, Has(dsHot) ? hotFrame_.get() : focusFrame_.get());
  if (hotPressed) c->Draw(1, 1, pressedFace_.get());
  else if (special) c->StretchDraw(Bounds(3, 3, w - 6, h - 6), face_.get());
  else c->StretchDraw(Bounds(1, 1, w - 2, h - 2), face_.get());
}

void TZqXPCustomButton::PaintBorder(TCanvas* c, int w, int h) {
  const TZqXPLook& look = Look();
  c->Pen()->SetColor(Enabled() ? look.Border : look.BorderDisabled);
  c->Brush()->SetStyle(bsClear);
  c->RoundRect(0, 0, w, h, 5, 5);
  if (!smoothEdges_) return;
  c->Pen()->SetColor(Enabled() ? look.SmoothEdge : look.BorderDisabled);
  DrawLine(c, 0, 1, 2, 0);
  DrawLine(c, w - 2, 0, w, 2);
  DrawLine(c, 0, h - 2, 2, h);
  DrawLine(c, w - 3, h, w, h - 3);
}

void TZqXPCustomButton::PaintContent(TCanvas* c, int w, int h) {
  UINT flags = DT_END_ELLIPSIS | (wordWrap_ ? DT_WORDBREAK : 0);
  TBitmap glyph;
  if (auto* bitmap = dynamic_cast<TBitmap*>(glyph_->Graphic())) glyph.Assign(bitmap);
  if (autoGray_ && !Enabled()) ConvertToGray(&glyph);
  c->Font()->Assign(Font());
  std::string caption = Caption();
  int gw = glyph.Width(), gh = glyph.Height();
  TRect r = ClientRect();
  if (!glyph.Empty() && !caption.empty()) {
    switch (layout_) {
      case blGlyphLeft: r.left += gw + spacing_; break;
      case blGlyphRight:
        r.left -= gw + spacing_;
        r.right -= 2 * (gw + spacing_);
        flags |= DT_RIGHT;
        break;
      case blGlyphTop: r.top += gh + spacing_; break;
      case blGlyphBottom: r.top -= gh + spacing_; break;
    }
  }
  if (!caption.empty()) {
    RenderText(this, c, caption, flags | DT_CALCRECT, r, showAccelChar_, Enabled(), Font());
    OffsetRect(&r, (w - r.right) / 2, (h - r.bottom) / 2);
  }
  int p = Has(dsHot) && Has(dsPressed) ? 1 : 0;
  OffsetRect(&r, p, p);
  if (!glyph.Empty()) {
    int centreX = (w - gw) / 2 + p, centreY = (h - gh) / 2 + p;
    TPoint at(centreX, centreY);
    if (!caption.empty()) {
      switch (layout_) {
        case blGlyphLeft: at = TPoint(r.left - gw - spacing_, centreY); break;
        case blGlyphRight: at = TPoint(r.right + spacing_, centreY); break;
        case blGlyphTop: at = TPoint(centreX, r.top - gh - spacing_); break;
        case blGlyphBottom: at = TPoint(centreX, r.bottom + spacing_); break;
      }
    }
    glyph.SetTransparent(true);
    c->Draw(at.x, at.y, &glyph);
  }
  if (Has(dsFocused) && showFocusRect_) c->DrawFocusRect(Bounds(3, 3, w - 6, h - 6));
  c->Brush()->SetStyle(bsClear);
  RenderText(this, c, caption, flags, r, showAccelChar_, Enabled(), Font());
}

// ---- Published ----------------------------------------------------------------------------
void TZqXPButton::Publish(TPublisher<TZqXPButton>& p) {
  p.Property("TabStop", &TZqXPButton::TabStop, &TZqXPButton::SetTabStop).Default(true);
  p.Property("AutoGray", &TZqXPButton::AutoGray, &TZqXPButton::SetAutoGray).Default(true);
  p.Property("Cancel", &TZqXPButton::Cancel, &TZqXPButton::SetCancel).Default(false);
  p.Property("Default", &TZqXPButton::Default, &TZqXPButton::SetDefault).Default(false);
  p.Property("Glyph", &TZqXPButton::Glyph, &TZqXPButton::SetGlyph);
  p.Property("Layout", &TZqXPButton::Layout, &TZqXPButton::SetLayout).Default(blGlyphLeft);
  p.Property("ModalResult", &TZqXPButton::ModalResult, &TZqXPButton::SetModalResult).Default(0);
  p.Property("ShowAccelChar", &TZqXPButton::ShowAccelChar, &TZqXPButton::SetShowAccelChar).Default(true);
  p.Property("ShowFocusRect", &TZqXPButton::ShowFocusRect, &TZqXPButton::SetShowFocusRect).Default(false);
  p.Property("SmoothEdges", &TZqXPButton::SmoothEdges, &TZqXPButton::SetSmoothEdges).Default(true);
  p.Property("Spacing", &TZqXPButton::Spacing, &TZqXPButton::SetSpacing).Default(3);
  p.Property("WordWrap", &TZqXPButton::WordWrap, &TZqXPButton::SetWordWrap).Default(true);
  p.Property("Style", &TZqXPButton::Style, &TZqXPButton::SetStyle);
  p.Property("StyleManager", &TZqXPButton::StyleManager, &TZqXPButton::SetStyleManager);
  // The core's own enter and leave events, in place of the class library's.
  using Event = TNotifyEvent TZqXPButton::*;
  p.Event("OnMouseEnter", static_cast<Event>(&TZqXPButton::OnMouseEnter));
  p.Event("OnMouseLeave", static_cast<Event>(&TZqXPButton::OnMouseLeave));
}
