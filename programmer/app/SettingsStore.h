// The programmer's registry store: one key under the current user holding the chip and
// clock choices, the options of the settings dialog, the theme and the two file histories.
// Every value of the table is a 32-bit number (Booleans 0 or 1, read as true when not 0);
// the histories are strings. Registry failures are ignored: the program goes on with the
// values it has.
#pragma once

#include "FileHistory.h"
#include "Registry.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

// "\Software\Korvalis\Quillon 8051\2.10"; tests point it at a key of their own.
extern std::string SettingsKeyPath;
std::string DefaultSettingsKeyPath();

enum class TSettingKind {
  ChipIndex,   // the chip combo's item index
  ClockIndex,  // the clock combo's item index
  Box,         // a check box of the settings dialog, by name
  Theme,       // the theme index
};

struct TSettingValue {
  const char* Name;
  TSettingKind Kind;
  const char* Box = nullptr;
};

// In the order they are read and written.
std::span<const TSettingValue> SettingValues();

// Where the values of the table live: the main window's combos and the settings dialog.
class TSettingsHolder {
 public:
  virtual ~TSettingsHolder() = default;
  virtual int SettingOf(const TSettingValue& Value) = 0;
  virtual void TakeSetting(const TSettingValue& Value, int Setting) = 0;
};

// Opens the key, creating it when missing, and runs Use on it. False when the key cannot
// be opened or a registry call inside Use failed (which ends Use).
bool WithSettingsKey(const std::function<void(TRegistry& Key)>& Use);

// The holder's setting of each value of the table, in its order, as the program last read or
// wrote the key: a value the program has not moved from there is not its change to write.
using TSettingsSeen = std::vector<int>;
TSettingsSeen SettingsOf(TSettingsHolder& Holder);

// Reads every value of the table that exists into the holder; a value of another type is
// skipped and the reading goes on. Returns the settings as they stand after it.
TSettingsSeen ReadSettingValues(TRegistry& Key, TSettingsHolder& Holder);
// Ok of the settings dialog stores every value; the close stores the chip and clock choices
// only where the program moved them, so a value set from outside meanwhile stays. Seen then
// holds what was written.
void WriteSettingValues(TRegistry& Key, TSettingsHolder& Holder, TSettingsSeen& Seen);
void WriteChangedChoices(TRegistry& Key, TSettingsHolder& Holder, TSettingsSeen& Seen);

// An absent value (or one of another type) is a free position.
void ReadHistory(TRegistry& Key, TFileHistory& History);

// A change of a history (a load, a choice, a clear), made on the history as the key holds it
// now, where another program or the user may have changed values since the program read them,
// and written only where it changed a value: a value it leaves as it stood keeps its bytes
// and its type, and one it moves keeps its letters. So a value set from outside meanwhile
// stays in the history, moved along with the entries as the change moves them (out of it only
// past the tenth position, or by a clear). The history then holds what the key holds.
// ERegistryException when a value cannot be written; the history is then as it was.
using THistoryChange = std::function<void(TFileHistory& History)>;
void ChangeHistory(TRegistry& Key, TFileHistory& History, const THistoryChange& Change);
