// Hints and balloons (KsqGridHints.cpp): the balloon's settings and the markup hint window.
#pragma once

#include <cstdint>
#include <string>

#include "Forms.h"

// The balloon tooltip's settings; Enable reports through OnEnableChange.
class TBalloonSettings : public TPersistent {
  CLASSLIB_CLASS(TBalloonSettings, TPersistent)
  static void Publish(TPublisher<TBalloonSettings>& p);
  // Not Transparency; Enable without OnEnableChange.
  void Assign(TPersistent* source) override;
  int AutoHideDelay = -1, InitialDelay = -1, ReshowDelay = -1;  // milliseconds; -1 the system's
  TColor BackgroundColor = clNone, TextColor = clNone;
  uint8_t Transparency = 0;
  bool Enable() const { return enable_; }
  void SetEnable(bool v);
  TNotifyEvent OnEnableChange;

 private:
  bool enable_ = false;
};

// A hint window that draws markup with the mini-HTML engine and UTF-16 cell texts with the
// system's wide text drawing, framed, with a shadow, kept inside its monitor.
class THTMLHintWindow : public THintWindow {
  CLASSLIB_CLASS(THTMLHintWindow, THintWindow)
  explicit THTMLHintWindow(TComponent* owner);
  void ActivateHint(RECT rect, const std::string& hint) override;
  RECT CalcHintRect(int maxWidth, const std::string& hint, void* data = nullptr) override;
  void DrawFrame(const TRect& r, TColor topLeft, TColor bottomRight);
  void Dispatch(TMessage& message) override;
  // The face wide hints are drawn in; grids write theirs each time they prepare a hint.
  static std::string WideHintFont;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  TPoint MeasureHint(int maxWidth, const std::string& hint);
  int textWidth_ = 0, textHeight_ = 0;
  std::wstring wideHint_;
  bool wide_ = false;
};
