// The panel's saved position: written when its window goes, in an INI file (which
// check_panel_ini.py reads again with Python's configparser) or under a registry key (read
// again with reg.exe), read back when a stored form loads, with the collapsed state and the
// expanded extent; nothing without a key or section.
#include <cstdio>
#include <fstream>

#include "IniFiles.h"
#include "KsqPanel.h"
#include "PanelTestSupport.h"
#include "Registry.h"
#include "child_process.h"
#include "temp_names.h"

namespace {

using S = TPanelSharedValues;

// Read by check_panel_ini.py after this program: the one file of this test.
constexpr char kCheckedIni[] = "panel_position.ini";
constexpr char kRegistryKey[] = "Software\\QuillonTest\\PanelPosition";

// A file in the temporary folder that is this process's alone, removed when it ends.
std::string TempIni(const std::string& stem) {
  const std::string path = test_support::temp_path(stem).string() + ".ini";
  test_support::remove_at_exit(path);
  return path;
}

std::string FullPath(const std::string& name) {
  char full[MAX_PATH];
  GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
  return full;
}

class PanelPositionTest : public PanelFormTest {
 protected:
  // A panel at (12, 34), 150 x 90, with a caption and its position saved there.
  TKsqPanel* SavedPanel(TPanelPositionLocation location, const std::string& key, const std::string& section) {
    auto* panel = AddPanel(12, 34, 150, 90);
    panel->Caption()->SetVisible(true);
    panel->Position()->Save = true;
    panel->Position()->Location = location;
    panel->Position()->Key = key;
    panel->Position()->Section = section;
    panel->HandleNeeded();
    return panel;
  }
  // A stored form with one panel that loads its position from there.
  static std::string Description(const char* location, const std::string& key, const std::string& section) {
    std::string escaped;
    for (char c : key) escaped += c == '\'' ? std::string("''") : std::string(1, c);
    return std::string(
               "object Dialog: TForm\n  object Panel: TKsqPanel\n    Left = 1\n    Top = 2\n"
               "    Width = 50\n    Height = 40\n    Caption.Visible = True\n    Position.Save = True\n"
               "    Position.Key = '") +
           escaped + "'\n    Position.Section = '" + section + "'\n    Position.Location = " + location +
           "\n  end\nend\n";
  }
};

TEST_F(PanelPositionTest, AnIniFileKeepsThePlaceAndTheCollapsedState) {
  const std::string ini = FullPath(kCheckedIni);
  std::remove(ini.c_str());
  delete SavedPanel(clInifile, ini, "Expanded");  // saved as its window goes
  TKsqPanel* collapsed = SavedPanel(clInifile, ini, "Collapsed");
  collapsed->SetCollaps(true);
  delete collapsed;
  {
    TIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("Collapsed", "Height", 0), 18);
    EXPECT_EQ(file.ReadInteger("Collapsed", "FullHeight", 0), 90);
  }
  // Loaded again: collapsed at the saved place, and expanding restores the saved extent.
  TForm dialog(nullptr);
  dialog.ReadDescription(Description("clInifile", ini, "Collapsed"), "Dialog.dfm");
  auto* panel = dynamic_cast<TKsqPanel*>(dialog.FindComponent("Panel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Left(), 12);
  EXPECT_EQ(panel->Top(), 34);
  EXPECT_EQ(panel->Width(), 150);
  EXPECT_TRUE(panel->Collaps());
  EXPECT_EQ(panel->Height(), 18);
  EXPECT_EQ(panel->FullHeight(), 90);
  panel->SetCollaps(false);
  EXPECT_EQ(panel->Height(), 90);
}

TEST_F(PanelPositionTest, OnlyACollapsOfOneLoadsCollapsedAndMissingValuesKeepThePanels) {
  const std::string ini = TempIni("panel_odd");
  {
    TIniFile file(ini);
    file.WriteInteger("Odd", "Collaps", 2);
    file.WriteInteger("Odd", "Top", 70);
  }
  TForm dialog(nullptr);
  dialog.ReadDescription(Description("clInifile", ini, "Odd"), "Dialog.dfm");
  auto* panel = dynamic_cast<TKsqPanel*>(dialog.FindComponent("Panel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->Collaps());
  EXPECT_EQ(panel->Top(), 70);
  EXPECT_EQ(panel->Left(), 1);
  EXPECT_EQ(panel->Height(), 40);
  EXPECT_EQ(panel->FullHeight(), 40);
}

std::string RegQuery(const std::string& key) { return test_support::RunForOutput("reg.exe query " + key); }

TEST_F(PanelPositionTest, TheRegistryKeepsItUnderTheCurrentUser) {
  TRegistry reg;
  reg.DeleteKey(std::string("\\") + kRegistryKey);
  TKsqPanel* panel = SavedPanel(clRegistry, kRegistryKey, "Main");
  panel->SetHeight(70);
  delete panel;
  const std::string out = RegQuery(std::string("HKCU\\") + kRegistryKey + "\\Main");
  for (const char* name : {"Top", "Left", "Height", "FullHeight", "Width", "Collaps"})
    EXPECT_NE(out.find(name), std::string::npos) << name << " in " << out;
  TForm dialog(nullptr);
  dialog.ReadDescription(Description("clRegistry", kRegistryKey, "Main"), "Dialog.dfm");
  auto* loaded = dynamic_cast<TKsqPanel*>(dialog.FindComponent("Panel"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Top(), 34);
  EXPECT_EQ(loaded->Height(), 70);
  EXPECT_EQ(loaded->FullHeight(), 70);
  reg.DeleteKey(std::string("\\") + kRegistryKey);
}

TEST_F(PanelPositionTest, WithoutKeyOrSectionNothingIsReadOrWritten) {
  const std::string section = "QuillonPanelNoKey" + std::to_string(GetCurrentProcessId());
  delete SavedPanel(clRegistry, "", section);
  EXPECT_EQ(RegQuery("HKCU\\" + section).find("Top"), std::string::npos);
  const std::string ini = TempIni("panel_nosection");
  delete SavedPanel(clInifile, ini, "");
  EXPECT_EQ(GetFileAttributesA(ini.c_str()), INVALID_FILE_ATTRIBUTES);
  // Saving off: nothing either.
  TKsqPanel* off = SavedPanel(clInifile, ini, "Off");
  off->Position()->Save = false;
  delete off;
  EXPECT_EQ(GetFileAttributesA(ini.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
