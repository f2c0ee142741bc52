// The main window's side of the options: reading the registry store at the first
// activation, the Options button with the dialog's two outcomes, and where each value of
// the store lives.
#include "KVFormDef.h"
#include "KsqOfficeCheckBox.h"
#include "MainUnit.h"
#include "PrivateMessages.h"
#include "ProgState.h"
#include "Settings.h"

namespace {

// The advanced boxes and the flags the programming code obeys.
struct TOptionFlag {
  bool* Flag;
  const char* Box;
};
const TOptionFlag OptionFlags[] = {
    {&VerifyAfterWrite, "CheckBox_VerifyWR"},   {&SpiFuseEnabled, "CheckBox_SPIENprg"},
    {&AutoHexReload, "CheckBox_AutoHEXReload"}, {&ClearBuffersOnLoad, "CheckBox_ClrBuffOnLOAD"},
    {&PreserveData, "CheckBox_DATApreserve"},
};

}  // namespace

// The values, the theme they name, then the histories.
void TForm_MAIN::ReadStoredSettings() {
  WithSettingsKey([this](TRegistry& Key) {
    settingsSeen_ = ReadSettingValues(Key, *this);
    Form_Settings->ApplyTheme(Form_Settings->ThemeIndex);
    ReadHistory(Key, FlashHistory);
    ReadHistory(Key, EepromHistory);
  });
}

void TForm_MAIN::CopyAdvancedOptions() {
  for (const TOptionFlag& option : OptionFlags) *option.Flag = Form_Settings->Checked(option.Box);
}

// Ok stores every value and gives the flags and the SPI chip forms the new options; any
// other close gives every box back the state it had before.
void TForm_MAIN::SpeedButton_OptionsClick(TObject*) {
  Form_Settings->SnapshotCheckBoxes();
  if (Form_Settings->ShowModal() == mrOk) {
    WithSettingsKey([this](TRegistry& Key) { WriteSettingValues(Key, *this, settingsSeen_); });
    CopyAdvancedOptions();
    if (CurrentChipForm) PostMessageA(CurrentChipForm->GetFormHandle(), WM_SETTINGS_CHANGED, 0, 0);
  } else {
    Form_Settings->RestoreCheckBoxes();
  }
  ApplyHintSetting();
}

int TForm_MAIN::SettingOf(const TSettingValue& Value) {
  switch (Value.Kind) {
    case TSettingKind::ChipIndex: return ComboBox_MPU->ItemIndex();
    case TSettingKind::ClockIndex: return ComboBox_MPUclk->ItemIndex();
    case TSettingKind::Box: return Form_Settings->Checked(Value.Box) ? 1 : 0;
    case TSettingKind::Theme: return Form_Settings->ChosenTheme();
  }
  return 0;
}

void TForm_MAIN::TakeSetting(const TSettingValue& Value, int Setting) {
  switch (Value.Kind) {
    case TSettingKind::ChipIndex: ComboBox_MPU->SetItemIndex(Setting); return;
    case TSettingKind::ClockIndex: ComboBox_MPUclk->SetItemIndex(Setting); return;
    case TSettingKind::Box: Form_Settings->Box(Value.Box).SetChecked(Setting != 0); return;
    case TSettingKind::Theme: Form_Settings->ThemeIndex = Setting; return;
  }
}
