/*
 * Keeps the state of a percentage gauge and draws it without flicker. Most setters store a value
 * and invalidate, while SetPosition and the timer's tick call Paint directly, without waiting for
 * a paint message. Paint has Settings gather the state into one record, lets PaintGauge draw from
 * it into a bitmap and copies that to the control. The timer runs only while the gauge is both
 * infinite and animated.
 */
#include "KsqProgressBar.h"

#include "KsqOfficeBasics.h"

CLASSLIB_IMPLEMENT(TKsqProgressBar)

namespace {
const bool registeredProgressBar = (RegisterClasses({TKsqProgressBar::StaticClass()}), true);
constexpr int kChunkStep = 4;
}  // namespace

TKsqProgressBar::TKsqProgressBar(TComponent* owner)
    : TGraphicControl(owner),
      borderColor_(kProgressBarColors.Border),
      backgroundColor_(kProgressBarColors.Background),
      timer_(new TTimer(this)) {
  // The gauge's own font; a change of its attributes repaints.
  SetParentFont(false);
  Font()->SetName("Verdana");
  Font()->SetSize(10);
  // The step rule has to know the same limits as min_ and max_, here their initial 0 and 100;
  // SetMin and SetMax pass it every later change.
  stepRule_.SetRange(0, 100);
  timer_->SetEnabled(false);
  timer_->SetInterval(infiniteInterval_);
  timer_->OnTimer = [this](TObject*) { InfiniteTick(); };
  SetBounds(Left(), Top(), 128, 18);
}

TKsqProgressBar::~TKsqProgressBar() = default;

void TKsqProgressBar::Publish(TPublisher<TKsqProgressBar>& p) {
  using T = TKsqProgressBar;
  PublishGaugeLevels(p);
  p.Property("Level0BkColor", &T::Level0BkColor, &T::SetLevel0BkColor).Default(clNone);
  p.Property("Level1BkColor", &T::Level1BkColor, &T::SetLevel1BkColor).Default(clNone);
  p.Property("Level2BkColor", &T::Level2BkColor, &T::SetLevel2BkColor).Default(clNone);
  p.Property("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(kProgressBarColors.Border);
  p.Property("BackgroundColor", &T::BackgroundColor, &T::SetBackgroundColor).Default(kProgressBarColors.Background);
  p.Property("ShowBorder", &T::ShowBorder, &T::SetShowBorder);  // always stored
  p.Property("Stacked", &T::Stacked, &T::SetStacked).Default(false);
  p.Property("ShowPercentage", &T::ShowPercentage, &T::SetShowPercentage).Default(true);
  p.Property("ShowPosition", &T::ShowPosition, &T::SetShowPosition).Default(true);
  p.Property("ShowGradient", &T::ShowGradient, &T::SetShowGradient).Default(true);
  p.Property("CompletionSmooth", &T::CompletionSmooth, &T::SetCompletionSmooth).Default(false);
  p.Property("Rounded", &T::Rounded, &T::SetRounded).Default(true);
  p.Property("Steps", &T::Steps, &T::SetSteps).Default(8);
  p.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(goHorizontal);
  p.Property("Format", &T::Format, &T::SetFormat);
  p.Property("Min", &T::Min, &T::SetMin).Default(0);
  p.Property("Max", &T::Max, &T::SetMax).Default(100);
  p.Property("Position", &T::Position, &T::SetPosition);  // always stored
  p.Property("Infinite", &T::Infinite, &T::SetInfinite).Default(false);
  p.Property("Animated", &T::Animated, &T::SetAnimated).Default(false);
  p.Property("InfiniteInterval", &T::InfiniteInterval, &T::SetInfiniteInterval).Default(50);
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
}

std::string TKsqProgressBar::Version() const { return VersionText(0x01020000); }

void TKsqProgressBar::SetZone(int zone, TColor v) {
  // The index is not checked, so callers must pass 0 to 2. An unchanged colour causes no repaint.
  if (zones_[zone] == v) return;
  zones_[zone] = v;
  Invalidate();
}

void TKsqProgressBar::SetMin(int v) {
  min_ = v;
  stepRule_.SetRange(min_, max_);
  Invalidate();
}

void TKsqProgressBar::SetMax(int v) {
  max_ = v;
  stepRule_.SetRange(min_, max_);
  Invalidate();
}

// On the programmer's main road: called for every transfer chunk.
void TKsqProgressBar::SetPosition(int v) {
  if (v < min_ || v > max_) {
    position_ = v < min_ ? min_ : max_;
    return;
  }
  position_ = v;
  // Painting directly shows progress even while the caller is busy in a loop that handles no
  // messages; the step rule keeps that from happening for every chunk.
  if (stepRule_.Paints(v)) Paint();
}

void TKsqProgressBar::UpdateTimer() { timer_->SetEnabled(infinite_ && animated_); }

void TKsqProgressBar::SetInfinite(bool v) {
  infinite_ = v;
  // Only the place is reset, not the direction. If the chunk was falling, the first tick goes from
  // 0 to -4, is put back to 0 and turns it round, and the second tick shows 4.
  if (v) infinitePos_ = 0;
  UpdateTimer();
  Invalidate();
}

void TKsqProgressBar::SetAnimated(bool v) {
  animated_ = v;
  UpdateTimer();
  Invalidate();
}

void TKsqProgressBar::SetInfiniteInterval(int v) {
  infiniteInterval_ = v;
  // A negative interval becomes 0 before the cast, which would otherwise turn -1 into a huge
  // unsigned number. The field keeps the value as given.
  timer_->SetInterval(static_cast<unsigned>(std::max(v, 0)));
}

void TKsqProgressBar::InfiniteTick() {
  if (rising_) {
    infinitePos_ += kChunkStep;
    // From 96 the next step reaches 100 and turns the chunk round; on the way down, 4 leads to 0
    // and turns it again. Both ends are multiples of the step of 4, so the chunk lands on them
    // exactly.
    if (infinitePos_ > 99) {
      infinitePos_ = 100;
      rising_ = false;
    }
  } else {
    infinitePos_ -= kChunkStep;
    if (infinitePos_ < 1) {
      infinitePos_ = 0;
      rising_ = true;
    }
  }
  Paint();
}

TGaugeSettings TKsqProgressBar::Settings() const {
  TGaugeSettings s;
  s.SetLevels(levels_);
  s.BorderColor = borderColor_;
  s.Level0BkColor = zones_[0];
  s.Level1BkColor = zones_[1];
  s.Level2BkColor = zones_[2];
  s.ShowBorder = showBorder_;
  s.Stacked = stacked_;
  s.ShowPercentage = showPercentage_;
  s.ShowPosition = showPosition_;
  s.Font = Font();
  s.CompletionSmooth = completionSmooth_;
  s.ShowGradient = showGradient_;
  s.Steps = steps_;
  s.Format = format_;
  // The lower limit is not handed over; it is already worked into the percentage.
  s.Percent = Percent();
  s.Position = position_;
  s.Max = max_;
  s.BackgroundColor = backgroundColor_;
  s.Orientation = orientation_;
  s.Rounded = rounded_;
  s.Infinite = infinite_;
  s.InfinitePos = infinitePos_;
  return s;
}

// Into an off-screen bitmap first, then onto the control in one copy: no flicker, no erase.
void TKsqProgressBar::Paint() {
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  // Direct calls can come before the parent has a window or while the control has no area, when
  // there is nothing to draw on.
  if (!Parent() || !Parent()->HandleAllocated() || Width() <= 0 || Height() <= 0) return;
  TBitmap bitmap;
  bitmap.SetSize(Width(), Height());
  PaintGauge(bitmap.Canvas(), TRect(0, 0, Width(), Height()), Settings());
  if (rounded_) {
    // The corners were filled with the transparent colour, found at the bottom-left pixel.
    bitmap.SetTransparentColor(kProgressBarColors.Transparent);
    bitmap.SetTransparentMode(tmAuto);
    bitmap.SetTransparent(true);
  }
  // Outside a paint message the canvas borrows the parent's device context for this one copy.
  auto* canvas = static_cast<TControlCanvas*>(Canvas());
  // During a paint message the canvas already has a handle that belongs to that message, so only
  // one acquired here is released again.
  const bool borrowed = !canvas->HandleAllocated();
  if (borrowed) canvas->AcquireHandle();
  canvas->Draw(0, 0, &bitmap);
  if (borrowed) canvas->FreeHandle();
}

void TKsqProgressBar::Dispatch(TMessage& m) {
  // Paint covers the whole rectangle, so erasing first would only bring flicker; the message stops
  // here and does not reach the base class.
  if (m.Msg == WM_ERASEBKGND) {
    m.Result = 0;
    return;
  }
  TGraphicControl::Dispatch(m);
}
