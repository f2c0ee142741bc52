// The toolbar container: what it publishes, its toolbar and look, keeping children inside
// its margin, and painting the parent's background under a group-box frame.
#include "KsqToolBarContainer.h"

#include <algorithm>

#include "KsqGlowButton.h"
#include "KsqStyleIF.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarStyler.h"
#include "Streaming.h"

// Lets controls inside a nested frame work as part of the surrounding toolbar. The toolbar comes
// from the stream in ReadState or from SetToolBar; toolBar_ then supplies the back reference of
// child toolbar controls, the key hook of child glow buttons, and the styler that RefreshLook and
// Paint read. Glow buttons that come or go later are hooked and unhooked through CM_CONTROLCHANGE,
// and a free notification undoes all of it when the toolbar goes first. Layout runs apart from
// this: margin changes and alignment passes both end in KeepControlsInside.
CLASSLIB_IMPLEMENT(TKsqToolBarContainer)

namespace {
// Runs during static initialization, so a form stream can find the class by name; the comma
// expression only gives the constant a value.
const bool registeredContainer = (RegisterClasses({TKsqToolBarContainer::StaticClass()}), true);

constexpr int kMaxMargins = 14;
constexpr int kCaptionLeft = 10;  // the caption's start in the top line
}  // namespace

TKsqToolBarContainer::TKsqToolBarContainer(TComponent* owner)
    : TCustomControl(owner),
      background_(std::make_unique<TGradientBackground>()),
      officeHint_(std::make_unique<TKsqHintInfo>()) {
  ControlStyle.Include(csAcceptsControls);
  // The container shows what its parent paints, so it must not count as a control that hides what
  // is behind it.
  ControlStyle.Exclude(csOpaque);
  DoubleBuffered = true;
  // Edits made directly on the gradient object do not pass through SetBackground; this handler
  // carries them to the control's own colour and repaints.
  background_->OnChange = [this](TObject*) {
    SetColor(background_->Get<&TGradientBackgroundValues::Color>());
    Invalidate();
  };
}

TKsqToolBarContainer::~TKsqToolBarContainer() = default;

void TKsqToolBarContainer::Publish(TPublisher<TKsqToolBarContainer>& p) {
  using T = TKsqToolBarContainer;
  // A property equal to its default is left out of a saved form, so each default here must stay
  // the same as the field's initial value in the header.
  p.Property("ParentStyler", &T::ParentStyler, &T::SetParentStyler).Default(true);
  p.Property("Line3D", &T::Line3D, &T::SetLine3D).Default(true);
  p.Property("LineColor", &T::LineColor, &T::SetLineColor).Default(clBtnShadow);
  // The published Color is the gradient object, not the base control's plain colour, which the
  // gradient's OnChange sets.
  p.Property("Color", &T::Background, &T::SetBackground);
  p.Property("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
  p.Property("Margins", &T::Margins, &T::SetMargins).Default(0);
}

// ---- Toolbar and look -----------------------------------------------------------------------
void TKsqToolBarContainer::SetToolBar(TKsqCustomToolBar* toolBar) {
  if (toolBar == toolBar_) return;
  TKsqCustomToolBar* previous = toolBar_;
  if (previous) previous->RemoveFreeNotification(this);
  toolBar_ = toolBar;
  if (toolBar) toolBar->FreeNotification(this);
  // The old bar's hook is taken back before the new one is given. With a null toolbar PassKeyHook
  // does nothing, so the buttons are left without the old hook.
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* control = dynamic_cast<TKsqCustomToolBarControl*>(Controls(i))) control->toolBar_ = toolBar;
    TakeBackKeyHook(Controls(i), previous);
    PassKeyHook(Controls(i));
  }
  Invalidate();
}

void TKsqToolBarContainer::PassKeyHook(TControl* control) {
  if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control); glow && toolBar_)
    glow->OnInternalKeyDown = toolBar_->GlowKeyHook();
}

// Only the hook bound to that toolbar: one a button got elsewhere stays.
void TKsqToolBarContainer::TakeBackKeyHook(TControl* control, TKsqCustomToolBar* toolBar) {
  auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control);
  if (glow && toolBar && glow->OnInternalKeyDown.Data() == static_cast<void*>(toolBar))
    glow->OnInternalKeyDown = nullptr;
}

// Only the address of a freed toolbar is compared, never followed.
void TKsqToolBarContainer::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove || !component || component != toolBar_) return;
  TKsqCustomToolBar* gone = toolBar_;
  toolBar_ = nullptr;
  for (int i = 0; i < ControlCount(); ++i) {
    // A child that meanwhile names another toolbar keeps it.
    if (auto* control = dynamic_cast<TKsqCustomToolBarControl*>(Controls(i)); control && control->toolBar_ == gone)
      control->toolBar_ = nullptr;
    TakeBackKeyHook(Controls(i), gone);
  }
  if (!ComponentState().Contains(csDestroying)) Invalidate();
}

void TKsqToolBarContainer::ReadState(TReader* reader) {
  // The inherited read comes first, so that children it brings in are reached by the loop in
  // SetToolBar.
  TCustomControl::ReadState(reader);
  if (auto* toolBar = dynamic_cast<TKsqCustomToolBar*>(reader->Parent())) SetToolBar(toolBar);
}

void TKsqToolBarContainer::Loaded() {
  TCustomControl::Loaded();
  // Waits until the whole form is read, since values streamed later would overwrite a look applied
  // earlier.
  RefreshLook();
  Invalidate();
}

// Glow buttons take the styler's glow look, styled children its child style; later styler
// changes repaint only the frame.
void TKsqToolBarContainer::RefreshLook() {
  TCustomKsqToolBarStyler* styler = toolBar_ ? toolBar_->CurrentStyler() : nullptr;
  if (!styler) return;
  auto* styled = dynamic_cast<IStyledComponent*>(styler);
  const TKsqStyle childStyle = styler->Get<&TToolBarStylerValues::ChildStyle>();
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* glow = dynamic_cast<TKsqGlowButton*>(Controls(i)))
      glow->Appearance()->Assign(styler->GlowButtonAppearance());
    if (!styled || childStyle == tsCustom) continue;
    if (auto* target = dynamic_cast<IStyledComponent*>(Controls(i))) target->ApplyComponentStyle(childStyle);
  }
}

void TKsqToolBarContainer::SetParentStyler(bool v) {
  parentStyler_ = v;
  Invalidate();
}

void TKsqToolBarContainer::SetLine3D(bool v) {
  line3D_ = v;
  Invalidate();
}

void TKsqToolBarContainer::SetLineColor(TColor v) {
  lineColor_ = v;
  Invalidate();
}

void TKsqToolBarContainer::SetBackground(TGradientBackground* v) {
  background_->Assign(v);
  Invalidate();
}

// ---- Children inside the margin -------------------------------------------------------------
void TKsqToolBarContainer::SetMargins(int v) {
  if (v == margins_ || v < 0 || v > kMaxMargins) return;
  margins_ = v;
  KeepControlsInside();
}

// Aligned children are laid out in the reduced area: with a margin of 5, a rectangle of 100 by 50
// becomes 90 by 40.
void TKsqToolBarContainer::AdjustClientRect(RECT& rect) {
  TCustomControl::AdjustClientRect(rect);
  InflateRect(&rect, -margins_, -margins_);
}

void TKsqToolBarContainer::AlignControls(TControl* control, RECT& rect) {
  TCustomControl::AlignControls(control, rect);
  // Children without an alignment ignore the client rectangle, so they are pushed inside after the
  // pass.
  KeepControlsInside();
}

void TKsqToolBarContainer::KeepControlsInside() {
  // SetBounds on a child can start another alignment of the container, which leads back here
  // through AlignControls; the flag ends that recursion.
  if (adjusting_) return;
  adjusting_ = true;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // The left and top margins are applied first, the right and bottom ones last, so the far edge
    // wins. With width 100 and margin 5, a child 20 wide at 90 moves to 75; one 98 wide ends at
    // -3, sticking out on the left.
    int left = std::max(c->Left(), margins_), top = std::max(c->Top(), margins_);
    if (left + c->Width() > Width() - margins_) left = Width() - margins_ - c->Width();
    if (top + c->Height() > Height() - margins_) top = Height() - margins_ - c->Height();
    if (left != c->Left() || top != c->Top()) c->SetBounds(left, top, c->Width(), c->Height());
  }
  adjusting_ = false;
}

// ---- Messages -------------------------------------------------------------------------------
void TKsqToolBarContainer::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_ERASEBKGND:
      m.Result = 1;
      TCustomControl::Dispatch(m);
      return;
    case CM_MOUSEENTER:
    // A new caption changes the gap in the top line, so the frame is repainted once the base has
    // taken the text.
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(m);
      Invalidate();
      return;
    case CM_CONTROLCHANGE: CMControlChange(m); return;
    default: TCustomControl::Dispatch(m);
  }
}

// A glow button dropped in hands the toolbar its keys at once, one taken out no longer does;
// at design time a control dropped in goes right of the others.
void TKsqToolBarContainer::CMControlChange(TMessage& m) {
  TCustomControl::Dispatch(m);
  auto* control = reinterpret_cast<TControl*>(m.WParam);
  if (!control) return;
  // A zero LParam means the control is leaving. One being destroyed is passed over, as its button
  // part may be gone already.
  if (!m.LParam) {
    if (!control->ComponentState().Contains(csDestroying)) TakeBackKeyHook(control, toolBar_);
    return;
  }
  PassKeyHook(control);
  if (!ComponentState().Contains(csDesigning)) return;
  // With others ending at 40 and 75 the new control goes to 75. It stays where it was dropped if
  // it is alone or if that place is at or past the container's width.
  int x = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i) != control) x = std::max(x, Controls(i)->Left() + Controls(i)->Width());
  if (x > 0 && x < Width()) control->SetLeft(x);
}

// ---- Painting -------------------------------------------------------------------------------
void TKsqToolBarContainer::Paint() {
  PaintParentBackground();
  // The container's own values are the fallback; the styler replaces both together or neither.
  bool line3D = line3D_;
  TColor colour = lineColor_;
  if (TCustomKsqToolBarStyler* styler = toolBar_ ? toolBar_->CurrentStyler() : nullptr; parentStyler_ && styler) {
    line3D = styler->ContainerAppearance()->Get<&TContainerAppearanceValues::Line3D>();
    colour = styler->ContainerAppearance()->Get<&TContainerAppearanceValues::LineColor>();
  }
  // No line colour means no caption either, because PaintFrame draws both.
  if (colour == clNone) return;
  PaintFrame(line3D, colour);
}

// The part of the parent under the container, as the parent paints it.
void TKsqToolBarContainer::PaintParentBackground() {
  TWinControl* parent = Parent();
  if (!parent || Width() <= 0 || Height() <= 0) return;
  TBitmap behind;
  behind.SetPixelFormat(pf24bit);
  behind.SetSize(Width(), Height());
  const HDC dc = behind.Canvas()->Handle();
  // With the container at (30, 8) the parent's point (30, 8) lands on the bitmap's (0, 0). The
  // origin has to go back to zero before BitBlt, whose source coordinates would be shifted too.
  SetWindowOrgEx(dc, Left(), Top(), nullptr);
  parent->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
  parent->Perform(WM_PAINT, WPARAM(dc), 0);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), dc, 0, 0, SRCCOPY);
}

// The caption in black from x = 10 on the top line, an ampersand marking its access key as on
// a group box; its right end.
int TKsqToolBarContainer::PaintCaption() {
  const std::string text = Caption();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clBlack);
  RECT r{kCaptionLeft, 0, Width(), Height()};
  DrawTextA(canvas->Handle(), text.c_str(), int(text.size()), &r, DT_SINGLELINE);
  // This call only measures. It follows the drawing because it shrinks r to the text: a caption 42
  // wide gives a right end of 52.
  DrawTextA(canvas->Handle(), text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right;
}

// Lines run from their first point up to, not including, their second. A container too small
// for its inset keeps its lines at its left and top edges.
void TKsqToolBarContainer::PaintFrame(bool line3D, TColor colour) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  // With an inset of 2, a container of 100 by 50 gets y0 = 4, right = 98 and bottom = 48; the
  // white lines then fall on column 99 and row 49, the last ones visible.
  const int i = lineInset_, y0 = i + 2;
  const int right = std::max(0, Width() - i), bottom = std::max(y0, Height() - i);
  auto line = [canvas](TColor c, int x1, int y1, int x2, int y2) {
    canvas->Pen()->SetColor(c);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  auto topLine = [&](TColor c, int y, int captionEnd) {
    if (captionEnd < 0) {
      line(c, 0, y, right, y);
      return;
    }
    // For a caption ending at 52 the line covers x = 0 to 8 and resumes at 53.
    line(c, 0, y, kCaptionLeft - 1, y);
    line(c, captionEnd + 1, y, right, y);
  };
  const int captionEnd = Caption().empty() ? -1 : PaintCaption();
  topLine(colour, y0, captionEnd);
  if (line3D) topLine(clWhite, y0 + 1, captionEnd);
  // Drawn after the white top line, which starts at x = 0 and would otherwise leave a white pixel
  // in the left edge.
  line(colour, 0, y0, 0, bottom);
  line(colour, 0, bottom, right, bottom);
  line(colour, right, bottom, right, y0);
  if (!line3D) return;
  line(clWhite, 1, y0 + 1, 1, bottom);
  line(clWhite, 1, bottom + 1, right + 1, bottom + 1);
  line(clWhite, right + 1, bottom + 1, right + 1, y0);
}
