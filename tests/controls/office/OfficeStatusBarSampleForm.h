// The status family's sample form, shared by the sample and the test that holds what a user
// sees on it: progress bars in each mode (one infinite and animated), three status bars laid
// out like the programmer's main window (two file-name bars; chip, operation and version
// panels) and a bar with a panel of every style, all of them as wide as their texts ask and
// inside the form. All bars take their look from one office styler, set through the form
// styler; the sample's own text colours are chosen for the look, so that they read on it.
#pragma once

#include <vector>

#include "Forms.h"
#include "ImgList.h"
#include "KsqAppStyler.h"
#include "KsqOfficeStatusBar.h"
#include "KsqOfficeStatusBarStylers.h"

class TStatusSampleForm : public TForm {
 public:
  explicit TStatusSampleForm(TComponent* owner);
  // The look through the form styler, then the sample's colours for it.
  void TakeLook(TKsqStyle look);
  // From the bottom up: the main bar, the two file-name bars, the bar of every style.
  const std::vector<TKsqOfficeStatusBar*>& Bars() const { return bars_; }
  TKsqOfficeStatusPanel* OperationPanel() const { return operation_; }
  TKsqOfficeStatusPanel* BlinkPanel() const { return blink_; }
  TKsqOfficeStatusBarOfficeStyler* Styler() const { return styler_; }

 private:
  void AddProgressBars();
  TKsqOfficeStatusBar* AddStatusBar();
  void AddEveryStyleBar();
  void AddMainWindowBars();
  void TakeSampleColours();
  TImageList* images_ = nullptr;
  TKsqOfficeStatusBarOfficeStyler* styler_ = nullptr;
  TKsqFormStyler* formStyler_ = nullptr;
  std::vector<TKsqOfficeStatusBar*> bars_;
  TKsqOfficeStatusPanel *operation_ = nullptr, *blink_ = nullptr;
};

// Of a dark and a light colour, the one that stands out more from every colour of a face:
// its normal gradient's ends and its lower half's.
TColor ReadableOn(TVistaBackground* face, TColor dark, TColor light);
