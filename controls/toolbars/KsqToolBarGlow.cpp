// What the bar does on its own beside layout and painting: the hover glow of a page group and
// of the docked caption's option button, the compact windows' re-layout message, and the
// setters whose side effects reach the layout.
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarUnit.h"

namespace {
// The message the compact windows post when they hide; none until the unit is started.
UINT compactWinHide = 0;
}  // namespace

void StartKsqToolBarUnit() {
  if (!compactWinHide) compactWinHide = RegisterWindowMessageA("TBCompactWinHide");
}

UINT TKsqCustomToolBar::CompactWinHideMessage() { return compactWinHide; }

// ---- Setters ------------------------------------------------------------------------------
// Off only for a free bar outside a dock panel.
bool TKsqCustomToolBar::MayStopArranging() const {
  return state_ == 2 && !(Parent() && Parent()->ClassName() == "TKsqDockPanel");
}

void TKsqCustomToolBar::SetAutoSizeBar(bool v) {
  if (v == autoSizeBar_ || (!v && !MayStopArranging())) return;
  autoSizeBar_ = v;
  ArrangeControls(true);
  if (v) return;
  TSizeConstraints* limits = Constraints();
  limits->SetMinWidth(0);
  limits->SetMaxWidth(0);
  limits->SetMinHeight(0);
  limits->SetMaxHeight(0);
}

void TKsqCustomToolBar::SetAutoArrange(bool v) {
  if (v == autoArrange_ || (!v && !MayStopArranging())) return;
  autoArrange_ = v;
  if (v) ArrangeControls(true);
  else SetAutoSizeBar(false);
}

void TKsqCustomToolBar::SetPromoteUsedControls(bool v) {
  if (v == promoteUsedControls_) return;
  promoteUsedControls_ = v;
  if (v || ComponentState().Contains(csLoading)) return;
  hideOrder_->Clear();
  for (int i = 0; i < controlList_->Count(); ++i) hideOrder_->Add(controlList_->GetItem(i));
}

void TKsqCustomToolBar::SetPagerOptionPictures(bool v) {
  if (v == pagerOptionPictures_) return;
  pagerOptionPictures_ = v;
  Invalidate();
}

// ---- Glows --------------------------------------------------------------------------------
// Made on first use; a glow that ends stops its timer (its own tick must not free it).
void TKsqCustomToolBar::StartGlowTimer(std::unique_ptr<TTimer>& timer, void (TKsqCustomToolBar::*tick)()) {
  if (!timer) {
    timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(kFadeInterval);
    timer->OnTimer = [this, tick](TObject*) { (this->*tick)(); };
  }
  timer->SetEnabled(true);
}

void TKsqCustomToolBar::StartGroupGlow(int step) {
  StartGlowTimer(groupGlowTimer_, &TKsqCustomToolBar::GroupGlowTick);
  groupGlowStep_ = step;
  groupGlowDone_ = 0;
}

void TKsqCustomToolBar::CMMouseEnter(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (!InRibbonGroup() || ComponentState().Contains(csDesigning)) return;
  groupHot_ = true;
  StartGroupGlow(kGlowStep);
  Invalidate();
}

namespace {
bool IsContainer(const TControl* c) { return c->ClassName() == "TKsqToolBarContainer"; }
bool IsGlowButton(const TControl* c) { return c->ClassName() == "TKsqGlowButton"; }
// Controls the bar's face may show through.
bool MayBeSeeThrough(const TControl* c) {
  return IsContainer(c) || IsGlowButton(c) || c->ClassName().find("KsqOffice") != std::string::npos ||
         GetPropInfo(c->ClassType(), "Transparent");
}
}  // namespace

// The level passes 100 rising or falls below 0, or there is no hot colour: the glow ends.
// Children of containers follow the face at once while any glow shows.
void TKsqCustomToolBar::GroupGlowTick() {
  groupGlowLevel_ += groupGlowStep_;
  const bool done = (groupGlowStep_ > 0 && groupGlowLevel_ > 100) || (groupGlowStep_ < 0 && groupGlowLevel_ < 0) ||
                    !currentStyler_ || currentStyler_->ColorHot()->Get<&TGradientBackgroundValues::Color>() == clNone;
  if (done) {
    groupGlowTimer_->SetEnabled(false);
    if (groupGlowLevel_ < 0) groupGlowDone_ = 2;
  } else {
    Invalidate();
    RepaintSeeThroughControls();
  }
  if (groupGlowLevel_ > 0) RepaintContainerChildren();
}

// The see-through controls and the glow buttons inside containers repaint with the face.
void TKsqCustomToolBar::RepaintSeeThroughControls() {
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!MayBeSeeThrough(c)) continue;
    c->Invalidate();
    if (auto* container = dynamic_cast<TWinControl*>(c); container && IsContainer(c))
      for (int j = 0; j < container->ControlCount(); ++j)
        if (IsGlowButton(container->Controls(j))) container->Controls(j)->Invalidate();
  }
}

void TKsqCustomToolBar::RepaintContainerChildren() {
  for (int i = 0; i < controlList_->Count(); ++i) {
    auto* container = dynamic_cast<TWinControl*>(ControlAt(controlList_.get(), i));
    if (!container || !IsContainer(container)) continue;
    for (int j = 0; j < container->ControlCount(); ++j) container->Controls(j)->Repaint();
  }
}

// Phase 0 fades the hot glow, phase 1 the pressed one; out of range the fade ends.
void TKsqCustomToolBar::CaptionGlowTick() {
  if (glowPhase_ == 2) return;
  int& level = glowPhase_ == 0 ? hotGlowLevel_ : downGlowLevel_;
  level += glowStep_;
  if (level >= 0 && level <= 100) {
    InvalidateCaptionButton();
    return;
  }
  glowTimer_->SetEnabled(false);
  const uint8_t phase = glowPhase_;
  glowPhase_ = 2;
  if (phase == 0) {
    if (level < 0) {
      captionButtonHot_ = false;
      InvalidateCaptionButton();
    }
    InvalidateCaptionStrip();
    downGlowLevel_ = 0;
    level = level > 100 ? 120 : -20;
  } else if (level < 0) {
    captionButtonDown_ = false;
    InvalidateCaptionStrip();
  }
}

void TKsqCustomToolBar::StartCaptionGlow(int step, uint8_t phase) {
  StartGlowTimer(glowTimer_, &TKsqCustomToolBar::CaptionGlowTick);
  glowStep_ = step;
  glowPhase_ = phase;
}

void TKsqCustomToolBar::InvalidateCaptionButton() {
  const TRect r = GetCaptionOptionButtonRect();
  if (HandleAllocated() && r.right > r.left) InvalidateRect(handle_, &r, TRUE);
}

void TKsqCustomToolBar::InvalidateCaptionStrip() {
  const TRect r = GetCaptionRect();
  if (HandleAllocated() && r.right > r.left) InvalidateRect(handle_, &r, TRUE);
}

// The docked caption's option button: shown with the caption strip when the indicator is off.
bool TKsqCustomToolBar::CaptionOptionButtonCounts() const {
  return showOptionButton_ && !showOptionIndicator_ && state_ != 1 && showCaption_ &&
         !ComponentState().Contains(csDesigning);
}

// The form's frame and menu bar laid out anew: one pixel taller, then back.
void TKsqCustomToolBar::CompactWindowHidden() {
  TCustomForm* form = nullptr;
  for (TControl* c = this; c; c = c->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(c)) form = f;
  if (!form || !form->Menu()) return;
  form->SetHeight(form->Height() + 1);
  form->SetHeight(form->Height() - 1);
}
