// Glow buttons: every paint turns the button's state, appearance and glyph sources into
// the painter's inputs, measures the content when the button sizes itself, paints, and
// gives the rounded corners the parent's colour. The size states toolbars switch between
// and their size query live here too.
#include "KsqGlowButton.h"

namespace {
constexpr int kSizeStateGlyph = 16;  // glyphs below the large size state are 16 x 16
using S = TGlowLookState;

// The four fills (and with border the frame) mixed from `from` at level 100 to `to` at 0.
void Blend(TKsqGlowStateLook& c, const TKsqGlowStateLook& from, const TKsqGlowStateLook& to, int level, bool border) {
  c.Color = BlendColor(from.Color, to.Color, level);
  c.ColorTo = BlendColor(from.ColorTo, to.ColorTo, level);
  c.ColorMirror = BlendColor(from.ColorMirror, to.ColorMirror, level);
  c.ColorMirrorTo = BlendColor(from.ColorMirrorTo, to.ColorMirrorTo, level);
  if (border) c.BorderColor = BlendColor(from.BorderColor, to.BorderColor, level);
}
}  // namespace

void TKsqCustomGlowButton::Paint() {
  if (painting_) return;
  painting_ = true;
  TScopeGuard done([this] { painting_ = false; });
  TCanvas* canvas = Canvas();
  if (transparent_ && !mouseIn_) PaintParentBackground(this, canvas->Handle());
  SyncButtonState();
  TFont font;
  ApplyFont(&font);
  TGlowButtonPaint paint = PaintInputs(canvas, &font);
  if (measureRequested_ || (sizeDirty_ && AutoSize())) {
    MeasureAndSize(paint);
    paint.Rect = ClientRect();
  }
  DrawGlowButton(paint);
  AfterPaint();
  const TGlowButtonState state = buttonState_ == kGlowPressed ? TGlowButtonState::gsDown
                                 : mouseIn_                   ? TGlowButtonState::gsHot
                                                              : TGlowButtonState::gsNormal;
  OnDrawButton(this, canvas, paint.Rect, state);
  PaintCorners(canvas);
}

void TKsqCustomGlowButton::SyncButtonState() {
  if (!Enabled()) {
    buttonState_ = kGlowDisabled;
    clickPending_ = false;
  } else if (buttonState_ == kGlowDisabled) {
    buttonState_ = RestingState();
  }
  if (style_ == bsCheck && down_) buttonState_ = kGlowPressed;
}

// The state's colours; a latched button that is being pressed fades towards Down.
TKsqGlowStateLook TKsqCustomGlowButton::MomentColors(bool& splitLook) const {
  const TGlowButtonAppearance& a = *appearance_;
  splitLook = false;
  if (!(Enabled() && buttonState_ != kGlowDisabled) && showDisabled_) return a.State(S::Disabled);
  if (buttonState_ == kGlowPressed && style_ == bsButton) {
    splitLook = true;
    return a.State(S::Down);
  }
  if (buttonState_ == kGlowLatched || (buttonState_ == kGlowPressed && style_ == bsCheck)) {
    TKsqGlowStateLook c = a.State(S::Checked);
    const bool pressing = hotTrack_ || (style_ != bsCheck && (groupIndex_ < 1 || buttonState_ == kGlowPressed));
    if (glowRunning_ && pressing) Blend(c, a.State(S::Checked), a.State(S::Down), downLevel_, false);
    return c;
  }
  if (mouseInside_) {
    splitLook = true;
    return a.State(S::Hot);
  }
  return a.State(S::Normal);
}

// While a fade runs: a press fades between Down and Hot (or Checked), hovering between Hot
// and the normal colours.
void TKsqCustomGlowButton::FadeColors(TKsqGlowStateLook& c) const {
  if (!glowRunning_) return;
  const TGlowButtonAppearance& a = *appearance_;
  const bool checkPressed = style_ == bsCheck && buttonState_ == kGlowPressed;
  if (pressed_ || transparent_ || buttonState_ == kGlowLatched || checkPressed) {
    if (style_ == bsCheck && pressed_) Blend(c, a.State(S::Down), a.State(S::Checked), downLevel_, false);
    else if (pressed_ && buttonState_ != kGlowLatched) Blend(c, a.State(S::Down), a.State(S::Hot), downLevel_, true);
    return;
  }
  Blend(c, a.State(S::Hot), a.State(S::Normal), hotLevel_, true);
}

void TKsqCustomGlowButton::ApplyFont(TFont* font) const {
  font->Assign(Font());
  if (!ParentFont() && appearance_->SystemFont()) font->SetName(OfficeSystemFace(isVista_));
}

// What paint and size query share: the settings that do not depend on the moment.
void TKsqCustomGlowButton::CommonInputs(TGlowButtonPaint& p) const {
  p.Button = const_cast<TKsqCustomGlowButton*>(this);
  p.DropDownButton = dropDownButton_;
  p.AntiAlias = antiAlias_;
  p.Position = position_;
  p.Split = dropDownSplit_;
  p.DrawFrame = DrawsFrame();
  p.WordWrap = wordWrap_;
  p.Rounded = rounded_;
  p.ArrowDown = dropDownDirection_ == ddDown;
  p.Spacing = spacing_;
  p.Trimming = trimming_;
  p.Notes = notes_.get();
  p.NotesFont = notesFont_.get();
  p.Down = down_;
  p.Enabled = Enabled();
}

// Glyph sources and captions; below the large size state a self-sizing button shows a
// 16 x 16 glyph, an image-list glyph over a picture, and in bsGlyph no caption.
void TKsqCustomGlowButton::ContentInputs(TGlowButtonPaint& p, TButtonSizeState state) const {
  const bool noLists = !images_ && !hotImages_ && !disabledImages_;
  if (noLists) {
    p.Images = internalImages_->Count() > 0 ? internalImages_.get() : nullptr;
    p.ImagesEnabled = true;
  } else if (Enabled() || !disabledImages_) {
    p.Images = mouseInside_ && hotImages_ ? hotImages_ : images_;
    p.ImagesEnabled = Enabled();
  } else {
    p.Images = disabledImages_;
    p.ImagesEnabled = true;
  }
  p.ImageIndex = imageIndex_;
  auto* action = dynamic_cast<TCustomAction*>(Action());
  if (action && action->ImageIndex() >= 0 && action->ActionList() && action->ActionList()->Images()) {
    p.Images = action->ActionList()->Images();
    p.ImageIndex = action->ImageIndex();
  }
  if (!Enabled() && !disabledPicture_->Empty()) p.Picture = disabledPicture_.get();
  else if (mouseInside_ && !hotPicture_->Empty()) p.Picture = hotPicture_.get();
  else p.Picture = picture_.get();
  if (showCaption_) {
    p.Caption = Caption();
    p.WideCaption = wideCaption_;
  }
  if (!AutoSize() || state == bsLarge) return;
  p.ForcedGlyphSize = TSize(kSizeStateGlyph, kSizeStateGlyph);
  if (p.Images && p.ImageIndex >= 0) p.Picture = nullptr;
  if (state == bsGlyph) {
    p.Caption.clear();
    p.WideCaption.clear();
  }
}

TGlowButtonPaint TKsqCustomGlowButton::PaintInputs(TCanvas* canvas, TFont* font) {
  TGlowButtonPaint p;
  CommonInputs(p);
  p.Canvas = canvas;
  p.Rect = ClientRect();
  p.Font = font;
  bool splitLook = false;
  p.Colors = MomentColors(splitLook);
  FadeColors(p.Colors);
  ContentInputs(p, sizeState_);
  if ((hotTrack_ || mouseDownInside_) && dropDownButton_) p.DropDownHighlight = overDropDown_ ? 2 : 1;
  // A joined row keeps its frame while pressed.
  if (position_ != bpStandalone && mouseDownInside_) p.Colors.BorderColor = appearance_->BorderColor();
  const bool focusedHot = hasFocus_ && (focusType_ == ftHot || focusType_ == ftHotBorder);
  if ((buttonState_ == kGlowDisabled || !Enabled()) && showDisabled_) {
    p.Colors = appearance_->State(S::Disabled);
  } else if (focusedHot && !pressed_) {
    p.Colors = appearance_->State(S::Hot);
    splitLook = true;
  }
  p.SplitLook = splitLook;
  p.Layout = layout_;
  p.DropDownPosition = dropDownPosition_;
  p.FocusBorder = FocusShowsAsBorder();
  glyphBitmap_->SetSize(1, 1);
  DrawDropDownGlyph(glyphBitmap_.get());
  p.GlyphBitmap = glyphBitmap_.get();
  p.TransparentPaint = transparent_ && !mouseIn_ && !focusedHot && !pressed_;
  p.Hot = mouseIn_;
  return p;
}

// ---- Auto size ----------------------------------------------------------------------------
TSize TKsqCustomGlowButton::AutoSizeFor(TSize content, TDropDownPosition dropDownPosition) const {
  TSize size(content.cx + 3 * spacing_ + 2 * marginHorz_ + 2, content.cy + 2 * spacing_ + 2 * marginVert_);
  if (dropDownButton_) (dropDownPosition == dpRight ? size.cx : size.cy) += kDropDownPart;
  return size;
}

void TKsqCustomGlowButton::MeasureAndSize(TGlowButtonPaint paint) {
  paint.MeasureOnly = true;
  const TSize content = DrawGlowButton(paint);
  measureRequested_ = false;
  sizeDirty_ = false;
  if (!AutoSize()) return;
  TSize size = AutoSizeFor(content, paint.DropDownPosition);
  int width = size.cx, height = size.cy;
  OnGetAutoSize(this, width, height);
  if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
}

// For a button that cannot paint now (no window, hidden): measured on a canvas of its own.
void TKsqCustomGlowButton::MeasureOffScreen() {
  TMeasureCanvas canvas;
  TFont font;
  ApplyFont(&font);
  MeasureAndSize(PaintInputs(canvas.Get(), &font));
}

void TKsqCustomGlowButton::SettleSize() {
  if (measureRequested_ || (sizeDirty_ && AutoSize())) MeasureOffScreen();
}

void TKsqCustomGlowButton::PaintCorners(TCanvas* canvas) {
  if (!Parent() || !rounded_) return;
  if (transparent_ && !mouseIn_ && buttonState_ != kGlowPressed && !mouseInside_) return;
  const TColor parent = Parent()->Color();
  const int right = Width() - 1, bottom = Height() - 1;
  if (position_ == bpStandalone || position_ == bpLeft) {
    canvas->SetPixel(0, 0, parent);
    canvas->SetPixel(0, bottom, parent);
  }
  if (position_ == bpStandalone || position_ == bpRight) {
    canvas->SetPixel(right, 0, parent);
    canvas->SetPixel(right, bottom, parent);
  }
}

// ---- Size states --------------------------------------------------------------------------
void TKsqCustomGlowButton::SetButtonSizeState(TButtonSizeState state) {
  if (state == sizeState_) return;
  if (sizeState_ == bsLarge) {
    savedLayout_ = layout_;
    savedDropDownPosition_ = dropDownPosition_;
  }
  sizeState_ = state;
  if (AutoSize()) {
    layout_ = state == bsLarge ? savedLayout_ : TButtonLayout::blGlyphLeft;
    dropDownPosition_ = state == bsLarge ? savedDropDownPosition_ : dpRight;
  }
  sizeDirty_ = true;
  if (HandleAllocated()) Repaint();
  if (sizeDirty_ && AutoSize()) MeasureOffScreen();
}

void TKsqCustomGlowButton::SetMaxButtonSizeState(TButtonSizeState v) {
  if (v == maxSizeState_) return;
  maxSizeState_ = v;
  SetButtonSizeState(v);
}

void TKsqCustomGlowButton::SetMinButtonSizeState(TButtonSizeState v) {
  if (v == minSizeState_) return;
  minSizeState_ = v;
  if (sizeState_ < v) SetButtonSizeState(v);
}

// With AutoSize the large state has the layout the button had there, the smaller ones the
// glyph at the left and the arrow at the right.
TButtonLayout TKsqCustomGlowButton::LayoutFor(TButtonSizeState state) const {
  if (!AutoSize()) return layout_;
  if (state != bsLarge) return TButtonLayout::blGlyphLeft;
  return sizeState_ == bsLarge ? layout_ : savedLayout_;
}

TDropDownPosition TKsqCustomGlowButton::DropDownPositionFor(TButtonSizeState state) const {
  if (!AutoSize()) return dropDownPosition_;
  if (state != bsLarge) return dpRight;
  return sizeState_ == bsLarge ? dropDownPosition_ : savedDropDownPosition_;
}

void GetGlowButtonSizeForState(TKsqCustomGlowButton* button, TButtonSizeState state, TSize& size) {
  TMeasureCanvas canvas;
  TGlowButtonPaint p;
  button->CommonInputs(p);
  p.Canvas = canvas.Get();
  p.Rect = button->ClientRect();
  p.Font = button->Font();
  p.Colors = button->appearance_->State(S::Normal);
  button->ContentInputs(p, state);
  p.Layout = button->LayoutFor(state);
  p.DropDownPosition = button->DropDownPositionFor(state);
  p.GlyphBitmap = button->glyphBitmap_.get();
  p.MeasureOnly = true;
  size = button->AutoSizeFor(DrawGlowButton(p), p.DropDownPosition);
}
