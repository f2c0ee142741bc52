// A stand-in for the main window as far as the chip forms reach it, built from real office
// controls: the area a chip form docks in, the chip combo, the "Progress:" caption and
// gauge, the main status bar with its three panels, the settings dialog's "Enable SPI FUSE
// prog." box, a panel styler and the INI value store. The tests and the chip-form sample
// use it until the main window stands.
#pragma once

#include "ChipFormHost.h"
#include "KVChipForm.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqOfficeCheckBox.h"
#include "KsqOfficeStatusBar.h"
#include "KsqPanel.h"
#include "KsqProgressBar.h"
#include "StdCtrls.h"
#include "ZqAppIniStorage.h"

#include <string>
#include <vector>

class TChipHostForm : public TForm, public TChipFormHost {
  CLASSLIB_CLASS(TChipHostForm, TForm)
  // The store keeps its values in IniFile (a full path; empty: "MCU Settings.INI" in the
  // program's folder, as the main window's) and writes them when it goes.
  explicit TChipHostForm(TComponent* Owner, const std::string& IniFile = {});

  TWinControl* DockSite() override { return this; }
  void SetGaugeMax(int Max) override { Gauge->SetMax(Max); }
  void SetGaugePosition(int Position) override { Gauge->SetPosition(Position); }
  void ShowProgress() override;
  void SetStatusPanelText(int Panel, const std::string& Text) override;
  // " HW:  " + the firmware name + "   v" + the revision bytes, two digits each.
  std::string HardwareVersionText() override;
  std::string ChipComboText() override;
  bool SpiFuseProgEnabled() override { return CheckBox_SPIENprg->Checked(); }
  TComponent* PanelStyler() override { return KsqPanelStyler1; }
  TComponent* IniStore() override { return ZqAppIniFileStorage; }

  // Selects the chip in the combo, as the user's choice does before the chip's form is shown.
  void SelectChip(const std::string& ChipName);
  std::string StatusPanelText(int Panel) const;

  TPanel* KsqPanel1 = nullptr;
  TPanel* Panel_Buttons = nullptr;
  TComboBox* ComboBox_MPU = nullptr;
  TLabel* Label_PROGRESS = nullptr;
  TKsqProgressBar* Gauge = nullptr;
  TKsqOfficeCheckBox* CheckBox_SPIENprg = nullptr;
  TKsqOfficeStatusBar* VmrStatusBar = nullptr;
  TZqAppIniFileStorage* ZqAppIniFileStorage = nullptr;
  TKsqPanelStyler* KsqPanelStyler1 = nullptr;
};

// A chip unit as the host's chip choice reaches it.
struct TUnitRef {
  const char* Name;
  void (*Show)();
  TChipConstants& Constants;
  TKVChipForm*& Form;
};
const std::vector<TUnitRef>& ChipUnits();
// The unit of that name; std::logic_error for a chip without one.
const TUnitRef& UnitNamed(const std::string& Name);
