// Key tips: the small label with a keyboard letter that a ribbon-style toolbar shows over
// each of its buttons while the user works by keyboard, placed at one of 17 places round
// the button.
#pragma once

#include <functional>
#include <string>

#include "Controls.h"
#include "KsqOfficeBasics.h"
#include "KsqOfficePaint.h"

CLASSLIB_ENUM(TShortCutHintPos, "shpLeft", "shpTop", "shpRight", "shpBottom", "shpCenter", "shpAuto", "shpTopLeft",
              "shpTopRight", "shpAboveTop", "shpAboveTopLeft", "shpAboveTopRight", "shpBottomLeft", "shpBottomRight",
              "shpBelowBottom", "shpBelowBottomLeft", "shpBelowBottomRight", "shpBelowBottomCenter")

class TShortCutHintWindow : public TBorderlessHintWindow {
  CLASSLIB_CLASS(TShortCutHintWindow, TBorderlessHintWindow)
  explicit TShortCutHintWindow(TComponent* owner);

  // The gradient's top colour is the control's Color.
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v);
  // Sets the text and sizes the window to it (text width + 6, line height + 4).
  void SetTipText(const std::string& text);

 protected:
  void CreateParams(TCreateParams& params) override;
  void Resize() override;
  void Paint() override;

 private:
  int MinimumWidth();
  TColor colorTo_;
};

// Asked for the place of a tip before it is shown; may change it.
using TShortCutHintPosHook = std::function<void(TShortCutHintPos& pos)>;

// Shows the tip with the text at its place round the control (shpAuto as shpTop).
void ShowShortCutHintAt(TShortCutHintWindow* tip, TControl* control, const std::string& text, TShortCutHintPos pos,
                        const TShortCutHintPosHook& hook = nullptr);
// Shows the tip at a screen point: on top, without taking the activation from the form.
void ShowShortCutHintWindowAt(TShortCutHintWindow* tip, POINT screen);
// Hides the tip; a control that never showed one has none (null) and nothing happens.
void HideShortCutHintWindow(TShortCutHintWindow* tip);
