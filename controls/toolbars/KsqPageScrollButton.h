// The two small glow push buttons of the pager family, one design: the tab and toolbar
// scroll button (windowed, shows its parent's background in its outer corners) and the
// quick-access toolbar's Vista button (graphic, paints no face while idle). They share the
// state handling and the face; they differ in the glyphs they draw.
#pragma once

#include <memory>

#include "Controls.h"
#include "KsqGlowButton.h"
#include "KsqGlowPaint.h"

// The state both buttons keep and the colours it selects from an appearance.
struct TPushButtonState {
  bool Hot = false, Pressed = false, TransparentIdle = false;
  TButtonPosition Position = bpStandalone;
  // Disabled, down, hot, else normal; a grouped button pressed keeps the normal border.
  TKsqGlowStateLook Colors(const TGlowButtonAppearance& appearance, bool enabled, bool down) const;
};

// The glow face over the whole client rectangle, as both buttons paint it.
void PaintPushButtonFace(TCanvas* canvas, const TRect& r, const TKsqGlowStateLook& colors, TFont* font, bool enabled,
                         bool transparent, bool hot, TButtonPosition position);
// The 1-2-3 pixel triangle centred in a w x h face: arrow 0 points left, 2 right; any other
// value draws nothing. The pen is half black, half the border colour.
void DrawScrollArrow(TCanvas* canvas, int w, int h, uint8_t arrow, TColor borderColor);

// What both buttons do with the mouse: hover and press states, and a click on the
// release of any mouse button (so no click events of the class library).
template <class Base>
class TKsqPushButton : public Base {
 public:
  explicit TKsqPushButton(TComponent* owner) : Base(owner), appearance_(std::make_unique<TGlowButtonAppearance>()) {
    appearance_->OnChange = [this](TObject*) { this->Invalidate(); };
    this->SetBounds(0, 0, 22, 23);
    this->ControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
    this->SetParentFont(true);
    this->Font()->SetName("Tahoma");
    this->SetShowHint(false);
  }

  TGlowButtonAppearance* Appearance() const { return appearance_.get(); }
  void SetAppearance(TGlowButtonAppearance* v) { appearance_->Assign(v); }
  TButtonPosition Position() const { return state_.Position; }
  // Stored without a repaint.
  void SetPosition(TButtonPosition v) { state_.Position = v; }
  bool Hot() const { return state_.Hot; }
  bool Pressed() const { return state_.Pressed; }
  TNotifyEvent OnButtonMouseEnter, OnButtonMouseLeave;

 protected:
  void Dispatch(TMessage& m) override {
    Base::Dispatch(m);
    // A non-zero LParam names a child the mouse moved over, not this button.
    if ((m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) && m.LParam == 0) SetHover(m.Msg == CM_MOUSEENTER);
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    Base::MouseDown(button, shift, x, y);
    if (button != mbLeft || !this->Enabled() || Designing()) return;
    state_.Pressed = true;
    this->Invalidate();
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    Base::MouseUp(button, shift, x, y);
    if (Designing()) return;
    this->Invalidate();
    state_.Pressed = false;
    if (this->Enabled()) this->Click();
  }
  // Whether a change of hover changes the face.
  virtual bool HoverShows() const { return this->Enabled(); }
  TKsqGlowStateLook Colors(bool down) const { return state_.Colors(*appearance_, this->Enabled(), down); }

  TPushButtonState state_;

 private:
  bool Designing() const { return this->ComponentState().Contains(csDesigning); }
  void SetHover(bool hot) {
    if (Designing() || state_.Hot == hot) return;
    state_.Hot = hot;
    if (HoverShows()) this->Invalidate();
    (hot ? OnButtonMouseEnter : OnButtonMouseLeave)(this);
  }
  std::unique_ptr<TGlowButtonAppearance> appearance_;
};

// Shown at the ends of a row of tabs or toolbars that does not fit.
class TKsqPageScrollButton : public TKsqPushButton<TCustomControl> {
  CLASSLIB_CLASS(TKsqPageScrollButton, TKsqPushButton<TCustomControl>)
  explicit TKsqPageScrollButton(TComponent* owner);
  ~TKsqPageScrollButton() override;

  uint8_t Arrow() const { return arrow_; }
  void SetArrow(uint8_t v);
  bool TransparentIdle() const { return state_.TransparentIdle; }
  void SetTransparentIdle(bool v) { state_.TransparentIdle = v; }

 protected:
  void Paint() override;

 private:
  // The parent's background painted through the region (the whole client when null).
  void PaintParentBackground(HRGN region);
  void PaintOuterCorners();
  uint8_t arrow_ = 0;
};

// The quick-access toolbar's customize and more-controls button: no face while idle, the
// down colours while pressed or dropped down.
class TKsqVistaButton : public TKsqPushButton<TGraphicControl> {
  CLASSLIB_CLASS(TKsqVistaButton, TKsqPushButton<TGraphicControl>)
  explicit TKsqVistaButton(TComponent* owner);
  ~TKsqVistaButton() override;

  uint8_t Glyph() const { return glyph_; }
  // Stores and repaints, changed or not.
  void SetGlyph(uint8_t v);
  uint8_t GlyphVariant() const { return glyphVariant_; }
  void SetGlyphVariant(uint8_t v);
  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool v);

 protected:
  void Paint() override;
  // The dropped-down face stays while the mouse comes and goes.
  bool HoverShows() const override { return Enabled() && !droppedDown_; }

 private:
  bool Idle() const { return Enabled() && !state_.Hot && !state_.Pressed && !droppedDown_; }
  void DrawGlyph();
  uint8_t glyph_ = 0, glyphVariant_ = 0;
  bool droppedDown_ = false;
};
