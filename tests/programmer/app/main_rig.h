// The main window and the options dialog made as the program makes them, over the device
// simulator with one programmer holding a KV320: the link rig's fake clock and captured
// boxes, a registry key and an INI file of this test process's own, and the file dialogs
// answered from a list.
#pragma once

#include "../core/link_rig.h"
#include "KVFormDef.h"
#include "MainUnit.h"
#include "Settings.h"
#include "SimChip.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The KV360's place in the chip combo: a chip with DATA.
inline constexpr int KV360Index = 4;

struct TMainRig {
  TLinkRig Link;
  TForm_MAIN* Main = nullptr;
  TForm_Settings* Options = nullptr;

  // The test's registry key, below HKEY_CURRENT_USER, and as reg.exe names it.
  std::string KeyPath;
  std::string RegKey;

  // Answers of the file dialogs, taken in turn; none left: the dialog is cancelled.
  std::deque<std::string> DialogAnswers;
  std::vector<TOpenDialog*> DialogsRun;
  // The name each dialog run showed in its name box, as the user first saw it.
  std::vector<std::string> NamesOffered;

  // The working folder, put back at the end (a reload makes the file's folder current).
  std::string WorkingFolder;

  // With Plugged false no programmer is attached. The registry key starts empty.
  explicit TMainRig(bool Plugged = true);
  ~TMainRig();

  // Makes the windows (the CODE and DATA views among them, hidden) and runs the first
  // activation (which shows the chip's form).
  void Start();
  // The support library's units, which the about window's pictures need; once per program.
  static void StartSupportLibrary();
  void Pump() { Link.Pump(); }
  // Chooses the chip of that index in the chip combo, as the user does.
  void ChooseChip(int Index);

  SimProgrammer& Programmer() { return Link.Driver.Programmer(ProgrammerPath); }
  SimChip& Chip() { return *Programmer().Firmware.Chip; }

  // A left-button press and release at (5, 5), as a user's click.
  static void Click(TControl* Control, int X = 5, int Y = 5);
  // The click of a menu item, as the window gets it from the system.
  void ChooseMenuItem(const char* Name);
  // A key with modifiers, as the window's message loop hands it on.
  void PressKey(WORD Key, TShiftState Shift);
  // Selects a combo item as the user's choice does (the selection, then the notification).
  static void SelectItem(TComboBox* Combo, int Index);
  // The main status bar's panel text.
  std::string StatusPanel(int Panel) const;
  std::string FileStatus(bool Flash) const;

  // Runs the options dialog from the Options button: While runs inside the dialog's modal
  // loop, then the dialog closes with Ok or by its close box.
  void RunOptions(const std::function<void(TForm_Settings&)>& While, bool Ok);

  // Registry values written before Start, as a former run left them.
  void StoreInteger(const std::string& Name, int Value);
  void StoreString(const std::string& Name, const std::string& Value);
  // The key's values as reg.exe lists them, by name: type and data ("REG_DWORD 0x3",
  // "REG_SZ C:\\A.HEX", "REG_SZ" for an empty string). One reg.exe run.
  std::map<std::string, std::string> StoredValues() const;
};

// A value of StoredValues(), or "" when the key has none of that name.
inline std::string Stored(const std::map<std::string, std::string>& Values, const std::string& Name) {
  const auto found = Values.find(Name);
  return found == Values.end() ? std::string() : found->second;
}

// The CODE image as a HEX file of the chip's first Size bytes, Seed making them distinct.
std::string HexImageText(std::size_t Size, unsigned Seed);
