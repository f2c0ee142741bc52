/*
 * Turns clicks and the Space key into a checked, unchecked or grayed state and paints the box with
 * its caption. The setters keep the flag and the state in step and ask for a repaint through
 * Redraw. HookResized prepares the gradient bitmaps ahead of time, and Paint clears the
 * background, lets the derived class draw the box through DrawCheckSymbol and then places the
 * caption beside it. Colours come from Look(), so the style or its manager decides between the
 * gradient box and the flat one.
 */
#include "ZqXPCheckbox.h"

#include "ZqXPLooks.h"

CLASSLIB_IMPLEMENT(TZqXPCustomCheckControl)
CLASSLIB_IMPLEMENT(TZqXPCheckbox)

namespace {
// Registers the class during static initialization, so that it can be found by name; the comma
// expression merely gives the constant a value.
const bool registeredCheckbox = (RegisterClasses({TZqXPCheckbox::StaticClass()}), true);
}  // namespace

TZqXPCustomCheckControl::TZqXPCustomCheckControl(TComponent* owner)
    : TZqXPCustomStyleControl(owner),
      face_(std::make_unique<TBitmap>()),
      pressedFace_(std::make_unique<TBitmap>()),
      hotFrame_(std::make_unique<TBitmap>()) {
  // Without csDoubleClicks a quick second click counts as an ordinary click, so fast clicking
  // toggles the mark each time.
  ControlStyle.Exclude(csDoubleClicks);
  // The bitmaps must exist by now, because a bounds change runs HookResized, which draws into
  // them.
  SetBounds(Left(), Top(), 161, 17);
  SetTabStop(true);
}

TZqXPCustomCheckControl::~TZqXPCustomCheckControl() = default;

void TZqXPCustomCheckControl::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  state_ = v ? cbChecked : cbUnchecked;
  Redraw();
}

void TZqXPCustomCheckControl::SetState(TCheckBoxState v) {
  // Gray is refused unless AllowGrayed is set; checked_ is true for cbChecked alone, so gray
  // counts as not checked.
  if (v == state_ || (v == cbGrayed && !allowGrayed_)) return;
  state_ = v;
  checked_ = v == cbChecked;
  Redraw();
}

void TZqXPCustomCheckControl::SetAllowGrayed(bool v) {
  allowGrayed_ = v;
  // A gray state cannot outlive the permission for it, so it falls back to unchecked.
  if (!v && state_ == cbGrayed) {
    state_ = cbUnchecked;
    Redraw();
  }
}

void TZqXPCustomCheckControl::SetBoundLines(TZqXPBoundLines v) { Store(boundLines_, v); }
void TZqXPCustomCheckControl::SetSpacing(uint8_t v) { Store(spacing_, v); }

void TZqXPCustomCheckControl::Click() {
  // Indexed by the current state in enum order (unchecked, checked, grayed), which gives the cycle
  // unchecked, checked, grayed, unchecked.
  static constexpr TCheckBoxState kNext[] = {cbChecked, cbGrayed, cbUnchecked};
  if (allowGrayed_) SetState(kNext[state_]);
  else SetChecked(!checked_);
  // The inherited click comes last, so the click handler already sees the new state.
  TZqXPCustomStyleControl::Click();
}

// Space toggles the mark, also where a click would step through the grayed state.
void TZqXPCustomCheckControl::KeyPress(char& key) {
  if (key == ' ') SetChecked(!checked_);
  TZqXPCustomStyleControl::KeyPress(key);
}

void TZqXPCustomCheckControl::HookResized() {
  // The gradients fill the box inside its one-pixel border: a size of 13 gives 11 by 11.
  int n = checkSize_ - 2;
  const TZqXPLook& look = Look();
  const int colors = look.BoxGradientColors;
  CreateGradientRect(n, n, look.FaceTop, look.FaceBottom, colors, gsTop, false, face_.get());
  CreateGradientRect(n, n, look.PressedTop, look.PressedBottom, colors, gsTop, true, pressedFace_.get());
  CreateGradientRect(n, n, look.HotTop, look.HotBottom, colors, gsTop, true, hotFrame_.get());
  Redraw();
}

void TZqXPCustomCheckControl::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (ComponentState().Contains(csDesigning)) c->DrawFocusRect(r);
  if (!boundLines_.Empty()) DrawBoundLines(c, boundLines_, Look().BoundLines, r);
  if (DrawingState().Contains(dsFocused)) {
    c->Brush()->SetStyle(bsSolid);
    c->DrawFocusRect(r);
  }
  DrawCheckSymbol(r);
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  // With the default spacing this is 13 + 3 + 4 = 20 pixels, taken from the side where the box
  // stands.
  const int beside = checkSize_ + spacing_ + 4;
  if (UseRightToLeftReading()) r.right -= beside;
  else r.left += beside;
  PlaceText(this, c, Caption(), r, true, UseRightToLeftReading() ? taRightJustify : taLeftJustify, true, Enabled(),
            Font());
}

// ---- TZqXPCheckbox ------------------------------------------------------------------------
void TZqXPCheckbox::Publish(TPublisher<TZqXPCheckbox>& p) {
  // The defaults given here must match the values a new control starts with, since a property at
  // its default is not stored.
  p.Property("TabStop", &TZqXPCheckbox::TabStop, &TZqXPCheckbox::SetTabStop).Default(true);
  p.Property("AllowGrayed", &TZqXPCheckbox::AllowGrayed, &TZqXPCheckbox::SetAllowGrayed).Default(false);
  p.Property("BoundLines", &TZqXPCheckbox::BoundLines, &TZqXPCheckbox::SetBoundLines).Default(TZqXPBoundLines{});
  p.Property("Checked", &TZqXPCheckbox::Checked, &TZqXPCheckbox::SetChecked).Default(false);
  p.Property("Spacing", &TZqXPCheckbox::Spacing, &TZqXPCheckbox::SetSpacing).Default(3);
  p.Property("ParentColor", &TZqXPCheckbox::ParentColor, &TZqXPCheckbox::SetParentColor).Default(true);
  p.Property("State", &TZqXPCheckbox::State, &TZqXPCheckbox::SetState).Default(cbUnchecked);
  p.Property("Style", &TZqXPCheckbox::Style, &TZqXPCheckbox::SetStyle);
  p.Property("StyleManager", &TZqXPCheckbox::StyleManager, &TZqXPCheckbox::SetStyleManager);
  PublishDragAndSize(p);
  using Event = TNotifyEvent TZqXPCheckbox::*;
  // The events are members of a base class, so the cast turns their pointers into members of this
  // class, the type the publisher works with.
  p.Event("OnMouseEnter", static_cast<Event>(&TZqXPCheckbox::OnMouseEnter));
  p.Event("OnMouseLeave", static_cast<Event>(&TZqXPCheckbox::OnMouseLeave));
}

void TZqXPCheckbox::DrawCheckSymbol(const TRect& r) {
  TCanvas* c = Canvas();
  int cs = CheckSize();
  // Right-to-left reading puts the box at the right edge.
  const bool rightToLeft = UseRightToLeftReading();
  // In a client area 161 wide and 17 high, y0 is 2 and x0 is 2, or 146 with right-to-left reading.
  int y0 = (ClientHeight() - cs) / 2, x0 = rightToLeft ? r.right - cs - 2 : r.left + 2;
  bool hot = DrawingState().Contains(dsHot), pressed = DrawingState().Contains(dsPressed);
  const TZqXPLook& look = Look();
  c->Pen()->SetColor(hot ? look.BoxBorderHot : look.BoxBorder);
  c->Rectangle(Bounds(x0, y0, cs, cs));
  if (!look.FlatBox) {
    // The pressed face shows only while the mouse is over the box; dragging away with the button
    // held brings back the normal face.
    if (hot && pressed) {
      c->Draw(x0 + 1, y0 + 1, PressedFace());
    } else {
      if (hot) c->Draw(x0 + 1, y0 + 1, HotFrame());
      // When hot, the face shrinks by one pixel per side, from 11 to 9, so the hot gradient
      // beneath stays visible as a ring.
      int h = hot ? 1 : 0, size = cs - 2 - 2 * h;
      c->CopyRect(Bounds(x0 + 1 + h, y0 + 1 + h, size, size), Face()->Canvas(), TRect(0, 0, size, size));
    }
  } else if (hot) {
    c->Brush()->SetColor(pressed ? look.BoxPressed : look.BoxHot);
    c->FillRect(Bounds(x0 + 1, y0 + 1, cs - 2, cs - 2));
  }
  if (State() == cbUnchecked) return;
  c->Brush()->SetColor(look.MarkBrush);
  c->Pen()->SetColor(look.MarkPen);
  bool checked = State() == cbChecked;
  TBitmap mark;
  // The mark is loaded afresh for each paint, so a tint never builds on an earlier one.
  mark.LoadFromResourceName(ClasslibInstance(), checked ? "ZqXPCheckboxCHECKBOX" : "ZqXPCheckboxCHECKBOXGRAY");
  const TColor tint = hot && pressed && look.MarkPressed != clNone ? look.MarkPressed
                      : checked                                    ? look.Mark
                                                                   : look.GrayMark;
  // clNone means the bitmap keeps its own colours.
  if (tint != clNone) ColorizeBitmap(&mark, tint);
  mark.SetTransparent(checked);
  // Both forms put the mark three pixels inside the box: 5 for a box at 2, or 149 for one at 146
  // in a width of 161.
  c->Draw(rightToLeft ? r.right - cs + 1 : cs / 2 - 1, y0 + 3, &mark);
}
