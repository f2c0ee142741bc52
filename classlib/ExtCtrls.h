// The platform's extra controls: panels, paint boxes, images and timers.
#pragma once

#include "Controls.h"
#include "Forms.h"
#include "StdCtrls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
CLASSLIB_ENUM(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")

class TCustomPanel : public TCustomControl {
  CLASSLIB_CLASS(TCustomPanel, TCustomControl)
  explicit TCustomPanel(TComponent* owner);
  static void Publish(TPublisher<TCustomPanel>& p);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  // bsSingle gives the window a sunken client edge; the other styles are taken as bsNone.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  // Whether an embedded object may take the panel's place: kept for stored forms (nothing is
  // embedded here).
  bool Locked = false;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void AdjustClientRect(RECT& rect) override;
  void Paint() override;

 private:
  int BevelSize() const;
  TBevelCut bevelInner_ = bvNone, bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  TAlignment alignment_ = taCenter;
  TBorderStyle borderStyle_ = bsNone;
};

class TPanel : public TCustomPanel {
  CLASSLIB_CLASS(TPanel, TCustomPanel)
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

class TPaintBox : public TGraphicControl {
  CLASSLIB_CLASS(TPaintBox, TGraphicControl)
  explicit TPaintBox(TComponent* owner);
  static void Publish(TPublisher<TPaintBox>& p);
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

class TImage : public TGraphicControl {
  CLASSLIB_CLASS(TImage, TGraphicControl)
  explicit TImage(TComponent* owner);
  ~TImage() override;
  static void Publish(TPublisher<TImage>& p);
  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* p) { picture_->Assign(p); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  // Where the picture lands in the control.
  RECT DestRect();

 protected:
  void Paint() override;

 private:
  void PictureChanged(TObject*);
  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false, center_ = false, proportional_ = false, transparent_ = false;
};

// Fires OnTimer every Interval milliseconds while enabled (and not loading), through a
// window of its own; exceptions of the handler go to the application.
class TTimer : public TComponent {
  CLASSLIB_CLASS(TTimer, TComponent)
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  static void Publish(TPublisher<TTimer>& p);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned v);
  TNotifyEvent OnTimer;

 protected:
  void Loaded() override;
  virtual void Timer() { OnTimer(this); }

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void UpdateTimer();
  HWND window_ = nullptr;
  bool enabled_ = true;
  unsigned interval_ = 1000;
};
