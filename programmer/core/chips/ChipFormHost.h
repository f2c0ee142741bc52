// What a chip form reaches of the main window, and nothing more: the window it docks in,
// the progress gauge and its caption, status panels 0 and 2 of the main status bar, the
// programmer version text, the chip combo's text, the settings dialog's "Enable SPI FUSE
// prog." box, and the panel styler and INI value store its stored description names. The
// main window implements it; until then a test host form does.
#pragma once

#include <string>

class TComponent;
class TWinControl;

class TChipFormHost {
 public:
  virtual ~TChipFormHost() = default;

  virtual TWinControl* DockSite() = 0;
  virtual void SetGaugeMax(int Max) = 0;
  virtual void SetGaugePosition(int Position) = 0;
  // Makes the gauge and its "Progress:" caption visible.
  virtual void ShowProgress() = 0;
  // Panel 0 (the chip) or 2 (the programmer version) of the main status bar.
  virtual void SetStatusPanelText(int Panel, const std::string& Text) = 0;
  virtual std::string HardwareVersionText() = 0;
  virtual std::string ChipComboText() = 0;
  virtual bool SpiFuseProgEnabled() = 0;
  // The components the chip forms' stored descriptions name as "Form_MAIN.KsqPanelStyler1"
  // and "Form_MAIN.ZqAppIniFileStorage".
  virtual TComponent* PanelStyler() = 0;
  virtual TComponent* IniStore() = 0;
};

// The host of every chip form made from now on; set by the main window.
extern TChipFormHost* ChipFormHost;
