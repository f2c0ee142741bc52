// The progress gauge of the programmer's main window: a graphic control with up to four
// colour levels by percentage, blocks or a smooth fill, stacked segments, background
// zones, mirrored gradients, an infinite bouncing mode and a centred text. Its Position
// setter paints at once, but only about once a percent.
#pragma once

#include <memory>
#include <string>

#include "Controls.h"
#include "ExtCtrls.h"
#include "KsqGaugePaint.h"
#include "KsqOfficeBasics.h"
#include "KsqOfficeLooks.h"

class TKsqProgressBar : public TGraphicControl {
  CLASSLIB_CLASS(TKsqProgressBar, TGraphicControl)
  explicit TKsqProgressBar(TComponent* owner);
  ~TKsqProgressBar() override;
  static void Publish(TPublisher<TKsqProgressBar>& p);

  // The colours, percentages, Booleans, Steps, Orientation and Format: stored, then the bar
  // is invalidated (the zone colours only when they change).
  const TKsqGaugeLevels& Levels() const { return levels_; }
  template <auto Field>
  auto GetLevel() const {
    return levels_.*Field;
  }
  template <auto Field>
  void SetLevel(std::decay_t<decltype(TKsqGaugeLevels{}.*Field)> v) {
    levels_.*Field = v;
    Invalidate();
  }
  TColor Level0BkColor() const { return zones_[0]; }
  void SetLevel0BkColor(TColor v) { SetZone(0, v); }
  TColor Level1BkColor() const { return zones_[1]; }
  void SetLevel1BkColor(TColor v) { SetZone(1, v); }
  TColor Level2BkColor() const { return zones_[2]; }
  void SetLevel2BkColor(TColor v) { SetZone(2, v); }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { StoreAndInvalidate(borderColor_, v); }
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor v) { StoreAndInvalidate(backgroundColor_, v); }
  bool ShowBorder() const { return showBorder_; }
  void SetShowBorder(bool v) { StoreAndInvalidate(showBorder_, v); }
  bool Stacked() const { return stacked_; }
  void SetStacked(bool v) { StoreAndInvalidate(stacked_, v); }
  bool ShowPercentage() const { return showPercentage_; }
  void SetShowPercentage(bool v) { StoreAndInvalidate(showPercentage_, v); }
  bool ShowPosition() const { return showPosition_; }
  void SetShowPosition(bool v) { StoreAndInvalidate(showPosition_, v); }
  bool ShowGradient() const { return showGradient_; }
  void SetShowGradient(bool v) { StoreAndInvalidate(showGradient_, v); }
  bool CompletionSmooth() const { return completionSmooth_; }
  void SetCompletionSmooth(bool v) { StoreAndInvalidate(completionSmooth_, v); }
  bool Rounded() const { return rounded_; }
  void SetRounded(bool v) { StoreAndInvalidate(rounded_, v); }
  int Steps() const { return steps_; }
  void SetSteps(int v) { StoreAndInvalidate(steps_, v); }
  TGaugeOrientation Orientation() const { return orientation_; }
  void SetOrientation(TGaugeOrientation v) { StoreAndInvalidate(orientation_, v); }
  const std::string& Format() const { return format_; }
  void SetFormat(const std::string& v) { StoreAndInvalidate(format_, v); }

  int Min() const { return min_; }
  // Min and Max recompute the repaint step and invalidate; neither clamps Position.
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Position() const { return position_; }
  // Out of range: clamped, nothing painted. In range: painted at once when the step rule
  // says so.
  void SetPosition(int v);
  bool Infinite() const { return infinite_; }
  void SetInfinite(bool v);
  bool Animated() const { return animated_; }
  void SetAnimated(bool v);
  int InfiniteInterval() const { return infiniteInterval_; }
  void SetInfiniteInterval(int v);
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // The infinite chunk's place (0..100) and its next move, one tick of the timer.
  int InfinitePosition() const { return infinitePos_; }
  void InfiniteTick();
  // The percent the gauge shows.
  int64_t Percent() const { return GaugePercent(position_, min_, max_); }
  // The record PaintGauge draws from.
  TGaugeSettings Settings() const;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;

 private:
  template <class T>
  void StoreAndInvalidate(T& field, const T& v) {
    field = v;
    Invalidate();
  }
  void SetZone(int zone, TColor v);
  void UpdateTimer();

  TKsqGaugeLevels levels_ = kGaugeLevels;
  TColor zones_[3] = {clNone, clNone, clNone};
  TColor borderColor_, backgroundColor_;
  bool showBorder_ = true, stacked_ = false, showPercentage_ = true, showPosition_ = true, showGradient_ = true;
  bool completionSmooth_ = false, rounded_ = true;
  int steps_ = 8;
  TGaugeOrientation orientation_ = goHorizontal;
  std::string format_;
  int min_ = 0, max_ = 100, position_ = 50;
  TGaugeStepRule stepRule_;
  bool infinite_ = false, animated_ = false;
  int infiniteInterval_ = 50;
  int infinitePos_ = 0;
  bool rising_ = false;
  TTimer* timer_;  // owned as a component
};
