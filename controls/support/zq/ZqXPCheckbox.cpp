#include "ZqXPCheckbox.h"

CLASSLIB_IMPLEMENT(TZqXPCustomCheckControl)
CLASSLIB_IMPLEMENT(TZqXPCheckbox)

namespace {
const bool registered = (RegisterClasses({TZqXPCheckbox::StaticClass()}), true);

// The box faces: 16 colours top to bottom.
constexpr int kBoxColors = 16;
constexpr TColor kFaceTop = clWhite, kFaceBottom = TColor(15199215);
constexpr TColor kPressedTop = TColor(13029334), kPressedBottom = TColor(15463415);
constexpr TColor kHotTop = TColor(13562879), kHotBottom = TColor(38631);
constexpr TColor kBoxBorder = TColor(8671512), kBoxBorderOfficeHot = TColor(6697728);
constexpr TColor kOfficeHot = TColor(14073525), kOfficePressed = TColor(13408665);
constexpr TColor kBoundWindows = TColor(7550976), kBoundOffice = TColor(16251903);
constexpr TColor kMarkWindows = TColor(2205217), kGrayWindows = TColor(7456369);
}  // namespace

TZqXPCustomCheckControl::TZqXPCustomCheckControl(TComponent* owner)
    : TZqXPCustomStyleControl(owner),
      face_(std::make_unique<TBitmap>()),
      pressedFace_(std::make_unique<TBitmap>()),
      hotFrame_(std::make_unique<TBitmap>()) {
  ControlStyle.Exclude(csDoubleClicks);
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
  if (v == state_ || (v == cbGrayed && !allowGrayed_)) return;
  state_ = v;
  checked_ = v == cbChecked;
  Redraw();
}

void TZqXPCustomCheckControl::SetAllowGrayed(bool v) {
  allowGrayed_ = v;
  if (!v && state_ == cbGrayed) {
    state_ = cbUnchecked;
    Redraw();
  }
}

void TZqXPCustomCheckControl::SetBoundLines(TZqXPBoundLines v) {
  if (v == boundLines_) return;
  boundLines_ = v;
  Redraw();
}

void TZqXPCustomCheckControl::SetSpacing(uint8_t v) {
  if (v == spacing_) return;
  spacing_ = v;
  Redraw();
}

void TZqXPCustomCheckControl::Click() {
  static constexpr TCheckBoxState kNext[] = {cbChecked, cbGrayed, cbUnchecked};
  if (allowGrayed_) SetState(kNext[state_]);
  else SetChecked(!checked_);
  TZqXPCustomStyleControl::Click();
}

// Space toggles the mark, also where a click would step through the grayed state.
void TZqXPCustomCheckControl::KeyPress(char& key) {
  if (key == ' ') SetChecked(!checked_);
  TZqXPCustomStyleControl::KeyPress(key);
}

void TZqXPCustomCheckControl::HookResized() {
  int n = checkSize_ - 2;
  CreateGradientRect(n, n, kFaceTop, kFaceBottom, kBoxColors, gsTop, false, face_.get());
  CreateGradientRect(n, n, kPressedTop, kPressedBottom, kBoxColors, gsTop, true, pressedFace_.get());
  CreateGradientRect(n, n, kHotTop, kHotBottom, kBoxColors, gsTop, true, hotFrame_.get());
  Redraw();
}

void TZqXPCustomCheckControl::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (ComponentState().Contains(csDesigning)) c->DrawFocusRect(r);
  if (!boundLines_.Empty())
    DrawBoundLines(c, boundLines_, Style()->GetTheme() == OfficeXP ? kBoundOffice : kBoundWindows, r);
  if (DrawingState().Contains(dsFocused)) {
    c->Brush()->SetStyle(bsSolid);
    c->DrawFocusRect(r);
  }
  DrawCheckSymbol(r);
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  r.left += checkSize_ + spacing_ + 4;
  PlaceText(this, c, Caption(), r, true, taLeftJustify, true, Enabled(), Font());
}

// ---- TZqXPCheckbox ------------------------------------------------------------------------
void TZqXPCheckbox::Publish(TPublisher<TZqXPCheckbox>& p) {
  p.Property("TabStop", &TZqXPCheckbox::TabStop, &TZqXPCheckbox::SetTabStop).Default(true);
  p.Property("AllowGrayed", &TZqXPCheckbox::AllowGrayed, &TZqXPCheckbox::SetAllowGrayed).Default(false);
  p.Property("BoundLines", &TZqXPCheckbox::BoundLines, &TZqXPCheckbox::SetBoundLines).Default(TZqXPBoundLines{});
  p.Property("Checked", &TZqXPCheckbox::Checked, &TZqXPCheckbox::SetChecked).Default(false);
  p.Property("Spacing", &TZqXPCheckbox::Spacing, &TZqXPCheckbox::SetSpacing).Default(3);
  p.Property("ParentColor", &TZqXPCheckbox::ParentColor, &TZqXPCheckbox::SetParentColor).Default(true);
  p.Property("State", &TZqXPCheckbox::State, &TZqXPCheckbox::SetState).Default(cbUnchecked);
  p.Property("Style", &TZqXPCheckbox::Style, &TZqXPCheckbox::SetStyle);
  p.Property("StyleManager", &TZqXPCheckbox::StyleManager, &TZqXPCheckbox::SetStyleManager);
  using Event = TNotifyEvent TZqXPCheckbox::*;
  p.Event("OnMouseEnter", static_cast<Event>(&TZqXPCheckbox::OnMouseEnter));
  p.Event("OnMouseLeave", static_cast<Event>(&TZqXPCheckbox::OnMouseLeave));
}

void TZqXPCheckbox::DrawCheckSymbol(const TRect& r) {
  TCanvas* c = Canvas();
  int cs = CheckSize();
  int y0 = (ClientHeight() - cs) / 2, x0 = r.left + 2;
  bool hot = DrawingState().Contains(dsHot), pressed = DrawingState().Contains(dsPressed);
  bool office = Style()->GetTheme() == OfficeXP;
  c->Pen()->SetColor(office && hot ? kBoxBorderOfficeHot : kBoxBorder);
  c->Rectangle(Bounds(x0, y0, cs, cs));
  if (!office) {
    if (hot && pressed) {
      c->Draw(x0 + 1, y0 + 1, PressedFace());
    } else {
      if (hot) c->Draw(x0 + 1, y0 + 1, HotFrame());
      int h = hot ? 1 : 0, size = cs - 2 - 2 * h;
      c->CopyRect(Bounds(x0 + 1 + h, y0 + 1 + h, size, size), Face()->Canvas(), TRect(0, 0, size, size));
    }
  } else if (hot) {
    c->Brush()->SetColor(pressed ? kOfficePressed : kOfficeHot);
    c->FillRect(Bounds(x0 + 1, y0 + 1, cs - 2, cs - 2));
  }
  if (State() == cbUnchecked) return;
  c->Brush()->SetColor(clSilver);
  c->Pen()->SetColor(kBoundWindows);
  bool checked = State() == cbChecked;
  TBitmap mark;
  mark.LoadFromResourceName(ClasslibInstance(), checked ? "ZqXPCheckboxCHECKBOX" : "ZqXPCheckboxCHECKBOXGRAY");
  if (!office) ColorizeBitmap(&mark, checked ? kMarkWindows : kGrayWindows);
  else if (hot && pressed) ColorizeBitmap(&mark, clWhite);
  mark.SetTransparent(checked);
  c->Draw(cs / 2 - 1, y0 + 3, &mark);
}
