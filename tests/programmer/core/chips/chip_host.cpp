#include "chip_host.h"

#include "CommandChannels.h"
#include "KV200.h"
#include "KV210.h"
#include "KV220.h"
#include "KV230.h"
#include "KV240.h"
#include "KV250.h"
#include "KV260.h"
#include "KV270.h"
#include "KV300.h"
#include "KV310.h"
#include "KV320.h"
#include "KV330.h"
#include "KV340.h"
#include "KV350.h"
#include "KV360.h"
#include "ProgState.h"

#include <cstdio>
#include <stdexcept>

CLASSLIB_IMPLEMENT(TChipHostForm)

namespace {

// Owner frees the control when it is destroyed itself, while Parent is the window it appears in;
// that is why the raw pointers kept in the form are not deleted here.
template <class C>
C* Place(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* control = new C(Owner);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

}  // namespace

TChipHostForm::TChipHostForm(TComponent* Owner, const std::string& IniFile) : TForm(Owner) {
  SetName("Form_MAIN");
  SetCaption("Korvalis - Quillon Programmer   [ v2.10 ]");
  SetBorderStyle(bsSingle);
  SetPosition(poDesigned);
  SetBounds(0, 0, 620, 480);
  // The client size replaces the outer size just set: the two panels below need 437 + 167 = 604
  // pixels across.
  SetClientWidth(604);
  SetClientHeight(446);

  VmrStatusBar = new TKsqOfficeStatusBar(this);
  VmrStatusBar->SetParent(this);
  // The order of adding fixes the index SetStatusPanelText takes: 0 is the device panel, 1 and 2
  // start empty.
  for (const auto& [width, text] : {std::pair{180, "Device:"}, std::pair{200, ""}, std::pair{130, ""}}) {
    TKsqOfficeStatusPanel* panel = VmrStatusBar->Panels()->Add();
    panel->SetStyle(psHTML);
    panel->SetWidth(width);
    panel->SetText(text);
  }

  KsqPanel1 = Place<TPanel>(this, this, 0, 0, 437, 390);
  KsqPanel1->SetColor(clWhite);
  KsqPanel1->SetParentBackground(false);
  KsqPanel1->SetBevelOuter(bvNone);
  Panel_Buttons = Place<TPanel>(this, this, 437, 0, 167, 390);
  Panel_Buttons->SetAlign(alRight);

  auto* device = Place<TLabel>(this, Panel_Buttons, 8, 8, 150, 13);
  device->SetCaption("Device");
  ComboBox_MPU = Place<TComboBox>(this, Panel_Buttons, 8, 24, 150, 21);
  ComboBox_MPU->SetStyle(csDropDownList);
  for (const TUnitRef& unit : ChipUnits()) ComboBox_MPU->Items()->Add(unit.Name);

  CheckBox_SPIENprg = Place<TKsqOfficeCheckBox>(this, Panel_Buttons, 8, 56, 150, 20);
  CheckBox_SPIENprg->SetCaption("Enable SPI FUSE prog.");

  Label_PROGRESS = Place<TLabel>(this, Panel_Buttons, 8, 330, 150, 13);
  Label_PROGRESS->SetCaption("Progress:");
  // Caption and gauge stay hidden until ShowProgress is called.
  Label_PROGRESS->SetVisible(false);
  Gauge = Place<TKsqProgressBar>(this, Panel_Buttons, 8, 346, 150, 18);
  Gauge->SetHint("Progress of Action");
  Gauge->SetPosition(0);
  Gauge->SetVisible(false);

  ZqAppIniFileStorage = new TZqAppIniFileStorage(this);
  ZqAppIniFileStorage->SetName("ZqAppIniFileStorage");
  if (IniFile.empty()) {
    ZqAppIniFileStorage->SetFileName("MCU Settings.INI");
  } else {
    // A full path needs the custom location; the default name is left to the store's own folder.
    ZqAppIniFileStorage->SetLocation(flCustom);
    ZqAppIniFileStorage->SetFileName(IniFile);
  }
  ZqAppIniFileStorage->ReloadStore();
  KsqPanelStyler1 = new TKsqPanelStyler(this);
  KsqPanelStyler1->SetName("KsqPanelStyler1");
}

void TChipHostForm::ShowProgress() {
  Label_PROGRESS->SetVisible(true);
  Gauge->SetVisible(true);
}

void TChipHostForm::SetStatusPanelText(int Panel, const std::string& Text) {
  VmrStatusBar->Panels()->Items(Panel)->SetText(Text);
}

std::string TChipHostForm::StatusPanelText(int Panel) const { return VmrStatusBar->Panels()->Items(Panel)->Text(); }

std::string TChipHostForm::HardwareVersionText() {
  std::string text = " HW:  " + FirmwareName + "   v";
  for (std::size_t i = 0; i < FirmwareRevisionBytes.size(); ++i) {
    char part[8];
    std::snprintf(part, sizeof part, "%s%02u", i ? "." : "", static_cast<unsigned>(FirmwareRevisionBytes[i]));
    text += part;
  }
  return text;
}

std::string TChipHostForm::ChipComboText() {
  const int item = ComboBox_MPU->ItemIndex();
  // With nothing selected the index is -1, which must not reach Get, so the result is an empty
  // text.
  return item < 0 ? std::string() : ComboBox_MPU->Items()->Get(item);
}

void TChipHostForm::SelectChip(const std::string& ChipName) {
  // A name missing from the combo gives index -1, which clears the selection.
  ComboBox_MPU->SetItemIndex(ComboBox_MPU->Items()->IndexOf(ChipName));
}

const std::vector<TUnitRef>& ChipUnits() {
  // Constants and Form are references to each unit's globals, so an entry built once on the first
  // call still shows the current form pointer after a form is made, replaced or freed.
  static const std::vector<TUnitRef> units = {
      {"KV320", &KV320::ShowChipForm, KV320::ChipConstants, Form_KV320},
      {"KV330", &KV330::ShowChipForm, KV330::ChipConstants, Form_KV330},
      {"KV340", &KV340::ShowChipForm, KV340::ChipConstants, Form_KV340},
      {"KV350", &KV350::ShowChipForm, KV350::ChipConstants, Form_KV350},
      {"KV360", &KV360::ShowChipForm, KV360::ChipConstants, Form_KV360},
      {"KV300", &KV300::ShowChipForm, KV300::ChipConstants, Form_KV300},
      {"KV310", &KV310::ShowChipForm, KV310::ChipConstants, Form_KV310},
      {"KV250", &KV250::ShowChipForm, KV250::ChipConstants, Form_KV250},
      {"KV260", &KV260::ShowChipForm, KV260::ChipConstants, Form_KV260},
      {"KV240", &KV240::ShowChipForm, KV240::ChipConstants, Form_KV240},
      {"KV200", &KV200::ShowChipForm, KV200::ChipConstants, Form_KV200},
      {"KV210", &KV210::ShowChipForm, KV210::ChipConstants, Form_KV210},
      {"KV270", &KV270::ShowChipForm, KV270::ChipConstants, Form_KV270},
      {"KV220", &KV220::ShowChipForm, KV220::ChipConstants, Form_KV220},
      {"KV230", &KV230::ShowChipForm, KV230::ChipConstants, Form_KV230},
  };
  return units;
}

const TUnitRef& UnitNamed(const std::string& Name) {
  for (const TUnitRef& unit : ChipUnits())
    if (Name == unit.Name) return unit;
  // Throwing keeps the return type a plain reference, which stays valid because the table is
  // static.
  throw std::logic_error("no chip unit " + Name);
}
