// The custom-caption form: the pager's caption band is its title bar. Its mode is fixed when
// it is made: glass (composition on, the frame extended into the client area, the system
// caption area taken over by DwmFrameMessage) or classic (a pop-up without caption, a rounded
// region before Vista, an outline the form paints). In both its edges and corners size the
// window, and the pager on it goes caption-only when the form becomes narrow.
#pragma once

#include <string>

#include "Forms.h"

class TKsqToolBarPager;

class TKsqToolBarForm : public TForm {
  CLASSLIB_CLASS(TKsqToolBarForm, TForm)
  explicit TKsqToolBarForm(TComponent* owner);

  bool Glass() const { return glass_; }
  bool WindowDestroying() const { return windowDestroying_; }
  TWindowState LastWindowState() const { return lastWindowState_; }
  // On glass, a window state other than the one the frame was extended for extends it anew.
  void SyncFrameToWindowState();
  // The first pager among the form's own controls.
  TKsqToolBarPager* FirstPager() const;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Activate() override;
  void AdjustClientRect(RECT& rect) override;
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  void PaintWindow(HDC dc) override;

 private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void ExtendGlassFrame();
  void WMSize(TMessage& m);
  void WMNCHitTest(TMessage& m);
  void WMGetMinMaxInfo(TMessage& m);
  SIZE OuterSize();
  void SwitchCaptionOnly();
  void ApplyClassicRegion(WPARAM sizeType);
  void LendSystemCaption(bool iconic);
  TColor OutlineColor() const;
  void PaintGlassClient(TCanvas* canvas);
  void PaintClassicOutline(TCanvas* canvas);
  int CaptionBandHeight() const;

  bool glass_ = false;
  bool windowDestroying_ = false;
  TWindowState lastWindowState_ = wsNormal;
};

// The window over the pager's caption band that shows the title on glass: painted by its
// hook when it has one, else as glowing caption text.
CLASSLIB_EVENT(TDrawCaptionEvent, void(TObject* Sender, std::string& Text, bool& Flag, TRect Rect));
CLASSLIB_EVENT(TCaptionDblClickEvent, void(TObject* Sender, int X, int Y));

class TCaptionLayer : public TCustomControl {
  CLASSLIB_CLASS(TCaptionLayer, TCustomControl)
  explicit TCaptionLayer(TComponent* owner);

  TColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TColor v) { highlightColor_ = v; }
  TDrawCaptionEvent OnDrawCaption;
  TCaptionDblClickEvent OnCaptionDblClick;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;

 private:
  TColor highlightColor_ = clNone;
};
