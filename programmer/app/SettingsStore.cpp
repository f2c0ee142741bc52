#include "SettingsStore.h"

#include "SystemNames.h"

#include "MainTexts.h"

#include <limits>

std::string DefaultSettingsKeyPath() {
  std::string path = "\\Software\\Korvalis\\Quillon 8051\\";
  return path.append(AppVersion);
}

std::string SettingsKeyPath = DefaultSettingsKeyPath();

namespace {

using K = TSettingKind;
constexpr TSettingValue Values[] = {
    {"KV Index", K::ChipIndex},
    {"KV SPI Clk", K::ClockIndex},
    {"Verify WR", K::Box, "CheckBox_VerifyWR"},
    {"Write SPI Fuse", K::Box, "CheckBox_SPIENprg"},
    {"Auto HEX Reload", K::Box, "CheckBox_AutoHEXReload"},
    {"Clr Buffs PreLoad", K::Box, "CheckBox_ClrBuffOnLOAD"},
    {"DATA Preserve", K::Box, "CheckBox_DATApreserve"},
    {"Hints Disabled", K::Box, "CheckBox_HINTSD"},
    {"Theme", K::Theme},
    {"Program ALL", K::Box, "CheckBox_W_ALL"},
    {"Program CODE", K::Box, "CheckBox_W_CODE"},
    {"Program DATA", K::Box, "CheckBox_W_DATA"},
    {"Program LOCK", K::Box, "CheckBox_W_LOCK"},
    {"Program FUSE", K::Box, "CheckBox_W_FUSE"},
    {"Verify ALL", K::Box, "CheckBox_V_ALL"},
    {"Verify CODE", K::Box, "CheckBox_V_CODE"},
    {"Verify DATA", K::Box, "CheckBox_V_DATA"},
    {"Verify LOCK", K::Box, "CheckBox_V_LOCK"},
    {"Verify FUSE", K::Box, "CheckBox_V_FUSE"},
};

}  // namespace

std::span<const TSettingValue> SettingValues() { return Values; }

bool WithSettingsKey(const std::function<void(TRegistry& Key)>& Use) {
  try {
    TRegistry key;
    key.SetRootKey(HKEY_CURRENT_USER);
    if (!key.OpenKey(SettingsKeyPath, true)) return false;
    Use(key);
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

TSettingsSeen SettingsOf(TSettingsHolder& Holder) {
  TSettingsSeen settings;
  for (const TSettingValue& value : Values) settings.push_back(Holder.SettingOf(value));
  return settings;
}

TSettingsSeen ReadSettingValues(TRegistry& Key, TSettingsHolder& Holder) {
  for (const TSettingValue& value : Values) {
    if (!Key.ValueExists(value.Name)) continue;
    try {
      Holder.TakeSetting(value, Key.ReadInteger(value.Name));
    } catch (const ERegistryException&) {
      // Another type: this value keeps its default, the values after it are still read.
    }
  }
  return SettingsOf(Holder);
}

void WriteSettingValues(TRegistry& Key, TSettingsHolder& Holder, TSettingsSeen& Seen) {
  Seen = SettingsOf(Holder);
  for (std::size_t n = 0; n < std::size(Values); ++n) Key.WriteInteger(Values[n].Name, Seen[n]);
}

void WriteChangedChoices(TRegistry& Key, TSettingsHolder& Holder, TSettingsSeen& Seen) {
  const TSettingsSeen now = SettingsOf(Holder);
  // Where the key could not be read at the start, every choice is the program's to write.
  Seen.resize(now.size(), std::numeric_limits<int>::min());
  for (std::size_t n = 0; n < std::size(Values); ++n) {
    const bool choice = Values[n].Kind == TSettingKind::ChipIndex || Values[n].Kind == TSettingKind::ClockIndex;
    if (!choice || now[n] == Seen[n]) continue;
    Key.WriteInteger(Values[n].Name, now[n]);
    Seen[n] = now[n];
  }
}

// Read as the system keeps them, so a name with a letter the code page lacks comes with "?"
// in its place, never as the name of another file. A value of another type is a free position.
void ReadHistory(TRegistry& Key, TFileHistory& History) {
  for (int n = 1; n <= TFileHistory::Size; ++n)
    History.SetTextAt(n, RegistryText(Key.CurrentKey(), History.ValueName(n)).value_or(std::wstring()));
}

void ChangeHistory(TRegistry& Key, TFileHistory& History, const THistoryChange& Change) {
  TFileHistory stored = History;
  ReadHistory(Key, stored);
  TFileHistory changed = stored;
  Change(changed);
  for (int n = 1; n <= TFileHistory::Size; ++n) {
    const std::string name = changed.ValueName(n);
    if (changed.TextAt(n) != stored.TextAt(n) && !WriteRegistryText(Key.CurrentKey(), name, changed.TextAt(n)))
      throw ERegistryException("Failed to set data for '" + name + "'");
  }
  History = changed;
}
