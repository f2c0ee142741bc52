// Stored layouts: a dock panel's rows and bars, a toolbar's floating place and its controls'
// visibility, the pager's keys, in an INI file (which check_toolbar_ini.py reads again with
// Python's configparser) or under a registry key (read again with reg.exe); loaded from a
// stored form, also from hostile stores.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "DockTestSupport.h"
#include "IniFiles.h"
#include "KsqToolBarPager.h"
#include "Registry.h"
#include "child_process.h"
#include "temp_names.h"

namespace {

// Read by check_toolbar_ini.py after this program: the one file of this test.
constexpr char kCheckedIni[] = "toolbar_layout.ini";
constexpr char kRegistryKey[] = "Software\\QuillonTest\\ToolBarLayout";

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

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

class StorageTest : public DockFormTest {
 protected:
  // Rows [A, B] and [C], D docked and then hidden; the panel stores into key and section.
  TKsqDockPanel* ArrangedPanel(TPersistenceLocation location, const std::string& key) {
    TKsqDockPanel* panel = Panel(daTop, true);
    panel->Persistence()->SetLocation(location);
    panel->Persistence()->SetKey(key);
    panel->Persistence()->SetSection("Dock");
    panel->Persistence()->SetEnabled(true);
    for (const char* name : {"A", "B", "C", "D"}) Bar(80, name)->SetParent(panel);
    TKsqCustomToolBar* b = Bar(panel, "B");
    panel->Rows()->MoveToolBarToRow(b, 0);
    while (panel->RowCount() > 3) panel->Rows()->DeleteRowIfEmpty(panel->Rows()->Items(panel->RowCount() - 1));
    Bar(panel, "D")->SetVisible(false);
    return panel;
  }
  static TKsqCustomToolBar* Bar(TKsqDockPanel* panel, const std::string& name) {
    for (int i = 0; i < panel->ToolBarCount(); ++i)
      if (panel->ToolBarItems(i)->Name() == name) return panel->ToolBarItems(i);
    return nullptr;
  }
  using DockFormTest::Bar;
  // A stored form: a dock panel of three bars that loads its layout from the store.
  static std::string Description(const char* location, const std::string& key) {
    std::string text =
        "object Holder: TForm\n  Width = 400\n  Height = 300\n  object Dock: TKsqDockPanel\n"
        "    Persistence.Location = " +
        std::string(location) + "\n    Persistence.Key = " + Quoted(key) +
        "\n    Persistence.Section = 'Dock'\n    Persistence.Enabled = True\n";
    int top = 0;
    for (const char* name : {"A", "B", "C"}) {
      text += std::string("    object ") + name +
              ": TKsqCustomToolBar\n      Left = 0\n      Top = " + std::to_string(top) +
              "\n      Width = 60\n      Height = 26\n    end\n";
      top += 27;
    }
    return text + "  end\nend\n";
  }
};

// Also a bar without a name, in a row of its own; the hidden D keeps the row it was last in.
TEST_F(StorageTest, APanelWritesItsRowsAndBarsKeyForKeyInAnIniFile) {
  const std::string ini = FullPath(kCheckedIni);
  std::remove(ini.c_str());
  TKsqDockPanel* panel = ArrangedPanel(plIniFile, ini);
  Bar(60)->SetParent(panel);
  ASSERT_EQ(panel->RowCount(), 3);
  ASSERT_EQ(RowNames(panel, 0), (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(RowNames(panel, 2), (std::vector<std::string>{""}));
  ASSERT_EQ(panel->HiddenToolBars()->Count(), 1);
  panel->SaveLayout();
  TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger("Dock", "ToolBarCount", 0), 5);
  EXPECT_EQ(file.ReadInteger("Dock", "RowCount", 0), 3);
  for (const char* name : {"A", "B", "C", "D"}) {
    TKsqCustomToolBar* bar = Bar(panel, name);
    const std::string n = name;
    EXPECT_EQ(file.ReadInteger("Dock", n + ".Left", -1), bar->Left()) << n;
    EXPECT_EQ(file.ReadInteger("Dock", n + ".Width", -1), bar->Width()) << n;
  }
  EXPECT_EQ(file.ReadInteger("Dock", "C.Row", -1), 1);
  EXPECT_EQ(file.ReadString("Dock", "Name4", "none"), "");
  EXPECT_EQ(file.ReadInteger("Dock", ".Row", -1), 2);
  EXPECT_EQ(file.ReadString("Dock", "Name5", ""), "D");
  EXPECT_EQ(file.ReadInteger("Dock", "D.Row", -1), 2) << "the third row, where it was when hidden";
  EXPECT_EQ(file.ReadInteger("Dock", "D.Visible", -1), 0);
}

// Read back into the same bars, all shown and each in a row of its own: the unnamed bar takes
// its row again, D is hidden in none, and a save writes the file as it was.
TEST_F(StorageTest, AHiddenAndAnUnnamedBarComeBackWhereTheyWere) {
  const std::string ini = TempIni("toolbar_hidden_unnamed");
  {
    TKsqDockPanel* panel = ArrangedPanel(plIniFile, ini);
    Bar(60)->SetParent(panel);
    std::vector<TKsqCustomToolBar*> bars;
    for (int i = 0; i < panel->ToolBarCount(); ++i) bars.push_back(panel->ToolBarItems(i));
    delete panel;  // saved as it goes
    for (TKsqCustomToolBar* bar : bars) delete bar;
  }
  TIniFile stored(ini);
  ASSERT_EQ(stored.ReadInteger("Dock", "ToolBarCount", 0), 5);
  TKsqDockPanel* panel = Panel(daTop, true);
  for (const char* name : {"A", "B", "C", "D"}) Bar(80, name)->SetParent(panel);
  Bar(60)->SetParent(panel);
  ASSERT_EQ(panel->RowCount(), 5);
  panel->Persistence()->SetLocation(plIniFile);
  panel->Persistence()->SetKey(ini);
  panel->Persistence()->SetSection("Dock");
  panel->Persistence()->SetEnabled(true);
  panel->LoadLayout();
  ASSERT_EQ(panel->RowCount(), 3);
  EXPECT_EQ(RowNames(panel, 0), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(RowNames(panel, 1), (std::vector<std::string>{"C"}));
  EXPECT_EQ(RowNames(panel, 2), (std::vector<std::string>{""}));
  TKsqCustomToolBar* d = Bar(panel, "D");
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(panel->Rows()->RowOf(d), -1);
  EXPECT_EQ(d->RowIndex(), 2);
  EXPECT_EQ(panel->HiddenToolBars()->IndexOf(d), 0);
  std::string before;
  {
    TMemIniFile copy(ini);
    TStringList lines;
    copy.GetStrings(&lines);
    before = lines.Text();
  }
  panel->SaveLayout();
  TMemIniFile again(ini);
  TStringList lines;
  again.GetStrings(&lines);
  EXPECT_EQ(lines.Text(), before);
  d->SetVisible(true);
  EXPECT_EQ(panel->Rows()->RowOf(d), panel->RowCount() - 1) << "shown again: a row takes it";
}

// Another program holds the file, sharing nothing: the panel loads what it has and writes
// nothing while the file cannot be read; once it can, a save changes its keys in what the
// file holds.
TEST_F(StorageTest, ALockedLayoutFileIsNotWrittenOver) {
  const std::string ini = TempIni("toolbar_locked");
  const std::string held = "; kept\r\n[Dock]\r\nToolBarCount=1\r\nName1=A\r\nA.Row=0\r\n[Other]\r\nK=1\r\n";
  auto bytes = [&] {
    std::ifstream in(ini, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::ofstream(ini, std::ios::binary) << held;
  HANDLE lock = CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  {
    TForm holder(nullptr);
    holder.ReadDescription(Description("plIniFile", ini), "Holder.dfm");
    auto* panel = dynamic_cast<TKsqDockPanel*>(holder.FindComponent("Dock"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->RowCount(), 3) << "nothing read: a row per bar";
    EXPECT_THROW(panel->SaveLayout(), Exception);
    CloseHandle(lock);
    EXPECT_EQ(bytes(), held);
  }  // saved as it goes, into the file as it now reads
  TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger("Dock", "ToolBarCount", 0), 3);
  EXPECT_EQ(file.ReadString("Dock", "Name3", ""), "C");
  EXPECT_EQ(file.ReadInteger("Other", "K", 0), 1);
  EXPECT_TRUE(bytes().starts_with("; kept\r\n[Dock]\r\nToolBarCount=3\r\nName1=A\r\nA.Row=0\r\n"));
}

TEST_F(StorageTest, TheRegistryKeepsNumbersAsDwordsAndNamesAsStrings) {
  TRegistry reg;
  reg.DeleteKey(std::string("\\") + kRegistryKey);
  TKsqDockPanel* panel = ArrangedPanel(plRegistry, kRegistryKey);
  delete panel;  // saved as it goes
  const std::string out = test_support::RunForOutput(std::string("reg.exe query HKCU\\") + kRegistryKey + "\\Dock");
  for (const char* line : {"ToolBarCount    REG_DWORD    0x4", "RowCount    REG_DWORD    0x2", "Name1    REG_SZ    A",
                           "Name4    REG_SZ    D", "D.Visible    REG_DWORD    0x0", "C.Row    REG_DWORD    0x1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << " in " << out;
  reg.DeleteKey(std::string("\\") + kRegistryKey);
}

TEST_F(StorageTest, AStoredFormLoadsTheRowsAndPlacesSaved) {
  const std::string ini = TempIni("toolbar_rows");
  {
    TIniFile file(ini);
    file.WriteInteger("Dock", "ToolBarCount", 3);
    file.WriteInteger("Dock", "RowCount", 2);
    const char* rows[][2] = {{"C", "0"}, {"A", "0"}, {"B", "1"}};
    int i = 0;
    for (auto& [name, row] : rows) {
      file.WriteString("Dock", "Name" + std::to_string(++i), name);
      file.WriteString("Dock", std::string(name) + ".Row", row);
    }
    file.WriteInteger("Dock", "B.Visible", 0);
  }
  TForm holder(nullptr);
  holder.ReadDescription(Description("plIniFile", ini), "Holder.dfm");
  auto* panel = dynamic_cast<TKsqDockPanel*>(holder.FindComponent("Dock"));
  ASSERT_NE(panel, nullptr);
  ASSERT_GE(panel->RowCount(), 1);
  EXPECT_EQ(RowNames(panel, 0), (std::vector<std::string>{"C", "A"}));
  EXPECT_FALSE(dynamic_cast<TControl*>(holder.FindComponent("B"))->Visible());
}

// A form frees its bars before their panel: the panel saves as the first of them leaves.
TEST_F(StorageTest, AFormGoingAwaySavesThePanelWithItsBars) {
  const std::string ini = TempIni("toolbar_going");
  {
    TIniFile file(ini);
    file.WriteInteger("Dock", "ToolBarCount", 0);
  }
  {
    TForm holder(nullptr);
    holder.ReadDescription(Description("plIniFile", ini), "Holder.dfm");
  }
  TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger("Dock", "ToolBarCount", 0), 3);
  EXPECT_EQ(file.ReadInteger("Dock", "RowCount", 0), 3);
  EXPECT_EQ(file.ReadString("Dock", "Name3", ""), "C");
}

TEST_F(StorageTest, ASectionWithoutToolbarsOrWithoutASectionNameChangesNothing) {
  const std::string ini = TempIni("toolbar_empty");
  {
    TIniFile file(ini);
    file.WriteInteger("Dock", "ToolBarCount", 0);
    file.WriteInteger("Dock", "RowCount", 7);
  }
  TForm holder(nullptr);
  holder.ReadDescription(Description("plIniFile", ini), "Holder.dfm");
  auto* panel = dynamic_cast<TKsqDockPanel*>(holder.FindComponent("Dock"));
  EXPECT_EQ(panel->RowCount(), 3) << "a row per bar, as loading made them";
  // Enabled with an empty section: neither read nor written.
  TKsqDockPanel* other = Panel(daBottom, true);
  other->Persistence()->SetLocation(plIniFile);
  other->Persistence()->SetKey(ini);
  other->Persistence()->SetEnabled(true);
  other->SaveLayout();
  TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger("", "ToolBarCount", -1), -1);
}

// Stored layouts are outside input.
TEST_F(StorageTest, HostileStoresLoadWithinBoundsAndKeepWhatTheyCannotSay) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Keys;
    int Rows;                       // rows after loading
    std::vector<std::string> Row0;  // the first row's bars
  } cases[] = {
      {"huge count, one entry", {{"ToolBarCount", "2147483647"}, {"Name1", "A"}, {"A.Row", "0"}}, 3, {"A"}},
      {"huge row count", {{"ToolBarCount", "1"}, {"RowCount", "1000000"}, {"Name1", "A"}, {"A.Row", "0"}}, 3, {"A"}},
      {"negative row", {{"ToolBarCount", "1"}, {"RowCount", "1"}, {"Name1", "A"}, {"A.Row", "-5"}}, 2, {"B"}},
      {"sizes below 1",
       {{"ToolBarCount", "1"}, {"Name1", "A"}, {"A.Row", "0"}, {"A.Width", "0"}, {"A.Height", "-3"}},
       3,
       {"A"}},
      {"empty and unknown names", {{"ToolBarCount", "2"}, {"Name1", ""}, {"Name2", "Nobody"}}, 3, {"A"}},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string ini = TempIni("toolbar_hostile" + std::to_string(i++));
    {
      TIniFile file(ini);
      for (auto [key, value] : c.Keys) file.WriteString("Dock", key, value);
    }
    TForm holder(nullptr);
    holder.ReadDescription(Description("plIniFile", ini), "Holder.dfm");
    auto* panel = dynamic_cast<TKsqDockPanel*>(holder.FindComponent("Dock"));
    ASSERT_NE(panel, nullptr) << c.Name;
    EXPECT_EQ(panel->RowCount(), c.Rows) << c.Name;
    if (panel->RowCount() > 0) {
      EXPECT_EQ(RowNames(panel, 0), c.Row0) << c.Name;
    }
    auto* a = dynamic_cast<TKsqCustomToolBar*>(holder.FindComponent("A"));
    EXPECT_GT(a->Width(), 0) << c.Name;
    EXPECT_GT(a->Height(), 0) << c.Name;
  }
}

// Floating: the place and rows written, read back floating on a screen; a control named like
// the bar's own keys is not stored, so it cannot make a docked bar float.
TEST_F(StorageTest, AFloatingBarComesBackOnAScreenAndControlsNamedLikeItsKeysAreNotStored) {
  const std::string ini = TempIni("toolbar_float");
  {
    TIniFile file(ini);
    for (auto [key, value] : {std::pair{"F.Name", "F"},
                              {"F.State", "1"},
                              {"F.Left", "-30000"},
                              {"F.Top", "-30000"},
                              {"F.FloatingRows", "0"},
                              {"F.Shown", "0"}})
      file.WriteString("UnDockedKsqToolBars", key, value);
  }
  auto* bar = new TKsqCustomToolBar(form.get());
  bar->SetName("F");
  bar->SetParent(form.get());
  auto* shown = new TPanel(form.get());
  shown->SetName("Shown");
  shown->SetParent(bar);
  auto* state = new TPanel(form.get());
  state->SetName("State");
  state->SetParent(bar);
  bar->Persistence()->SetLocation(plIniFile);
  bar->Persistence()->SetKey(ini);
  bar->Persistence()->SetEnabled(true);
  bar->LoadToolBarLayout();
  ASSERT_EQ(bar->State(), 1) << "floating";
  ASSERT_NE(bar->FloatingWindow(), nullptr);
  const POINT at{bar->FloatingWindow()->Left(), bar->FloatingWindow()->Top()};
  EXPECT_NE(MonitorFromPoint(at, MONITOR_DEFAULTTONULL), nullptr) << at.x << ", " << at.y;
  EXPECT_FALSE(shown->Visible());
  EXPECT_EQ(bar->FloatingRows(), 1) << "fewer stored rows keep the current";
  EXPECT_TRUE(bar->PersistenceLoaded());
  // Free again: the next save writes the state so it does not float, never a control "State".
  bar->SetParent(form.get());
  state->SetVisible(false);
  bar->SaveToolBarLayout();
  {
    TIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("UnDockedKsqToolBars", "F.State", -1), 2);
    EXPECT_EQ(file.ReadInteger("UnDockedKsqToolBars", "F.Shown", -1), 0);
    file.WriteInteger("UnDockedKsqToolBars", "F.State", 1);
  }
  // Saved floating, docked by the user since: written docked, so it loads docked.
  TKsqDockPanel* panel = Panel(daTop, true);
  panel->Persistence()->SetLocation(plIniFile);
  panel->Persistence()->SetKey(ini);
  panel->Persistence()->SetEnabled(true);
  bar->SetParent(panel);
  ASSERT_EQ(bar->State(), 0);
  bar->SaveToolBarLayout();
  TIniFile file(ini);
  EXPECT_EQ(file.ReadInteger("UnDockedKsqToolBars", "F.State", -1), 0);
}

TEST_F(StorageTest, UnnamedBarsAreCountedAndAnUnwritableStoreIsReportedNotThrownFromADestructor) {
  const std::string ini = TempIni("toolbar_unnamed");
  TKsqDockPanel* panel = Panel(daTop, true);
  panel->Persistence()->SetLocation(plIniFile);
  panel->Persistence()->SetKey(ini);
  panel->Persistence()->SetSection("Dock");
  panel->Persistence()->SetEnabled(true);
  Bar(80, "Named")->SetParent(panel);
  Bar(80)->SetParent(panel);
  panel->SaveLayout();
  {
    TIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("Dock", "ToolBarCount", -1), 2);
    EXPECT_EQ(file.ReadString("Dock", "Name1", ""), "Named");
    EXPECT_EQ(file.ReadString("Dock", "Name2", "none"), "");
    EXPECT_EQ(file.ReadInteger("Dock", ".Row", -1), 1);
  }
  const std::string unwritable = "Z:\\no such folder\\at all\\layout.ini";
  panel->Persistence()->SetKey(unwritable);
  EXPECT_THROW(panel->SaveLayout(), Exception);
  std::vector<std::string> reported;
  Application->OnException = [&](TObject*, std::exception& e) { reported.push_back(e.what()); };
  delete panel;  // saves as it goes: the refusal stays inside, and the user hears of it
  Application->OnException = nullptr;
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find(unwritable), std::string::npos) << reported[0];
}

TEST_F(StorageTest, AssignCopiesTheFourSettingsWithoutAChangeEventAndSettersReportChanges) {
  TPersistence from(nullptr), to(nullptr);
  int changes = 0;
  to.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &to);
    ++changes;
  };
  from.SetLocation(plIniFile);
  from.SetKey("k");
  from.SetSection("s");
  from.SetEnabled(true);
  to.Assign(&from);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(to.Location(), plIniFile);
  EXPECT_EQ(to.Key(), "k");
  EXPECT_EQ(to.Section(), "s");
  EXPECT_TRUE(to.Enabled());
  to.SetKey("k");
  EXPECT_EQ(changes, 0) << "unchanged";
  to.SetKey("other");
  to.SetEnabled(false);
  EXPECT_EQ(changes, 2);
}

// A docked bar takes the panel's store (never its section), also when the panel's changes.
TEST_F(StorageTest, DockedBarsFollowThePanelsStoreButKeepTheirSection) {
  TKsqDockPanel* panel = Panel(daTop, true);
  TKsqCustomToolBar* bar = Bar(80, "Docked");
  panel->Persistence()->SetKey("Software\\Somewhere");
  bar->SetParent(panel);
  EXPECT_EQ(bar->Persistence()->Key(), "Software\\Somewhere");
  panel->Persistence()->SetLocation(plIniFile);
  panel->Persistence()->SetEnabled(true);
  panel->Persistence()->SetSection("Panel");
  EXPECT_EQ(bar->Persistence()->Location(), plIniFile);
  EXPECT_TRUE(bar->Persistence()->Enabled());
  EXPECT_EQ(bar->Persistence()->Section(), "UnDockedKsqToolBars");
}

TEST_F(StorageTest, ThePagerWritesItsTwoKeys) {
  const std::string ini = TempIni("toolbar_pager");
  auto* pager = new TKsqToolBarPager(form.get());
  pager->SetParent(form.get());
  pager->Persistence()->SetLocation(plIniFile);
  pager->Persistence()->SetKey(ini);
  pager->Persistence()->SetSection("Ribbon");
  pager->Persistence()->SetEnabled(true);
  delete pager;
  TIniFile file(ini);
  EXPECT_EQ(file.ReadString("Ribbon", "Minimized", ""), "0");
  EXPECT_EQ(file.ReadString("Ribbon", "ShowQATBelow", ""), "0");
}

// A stored form: a pager with a quick-access toolbar that reads and writes its two keys.
std::string PagerDescription(const char* location, const std::string& key) {
  return "object Holder: TForm\n  Width = 500\n  Height = 400\n  object Ribbon: TKsqToolBarPager\n"
         "    Persistence.Location = " +
         std::string(location) + "\n    Persistence.Key = " + Quoted(key) +
         "\n    Persistence.Section = 'Ribbon'\n    Persistence.Enabled = True\n"
         "    object Quick: TKsqQuickAccessToolBar\n    end\n  end\nend\n";
}

// Whatever the pager was when it went is what the next load gives, from either store; the
// height given back on expanding leaves the strip of a bar below out.
TEST_F(StorageTest, ThePagersKeysComeBackMinimizedAndWithTheBarBelow) {
  const struct {
    const char* Location;
    bool Minimized, Below;
  } cases[] = {{"plIniFile", true, false},
               {"plIniFile", false, true},
               {"plIniFile", true, true},
               {"plRegistry", true, true},
               {"plRegistry", false, false}};
  TRegistry reg;
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = std::string(c.Location) + (c.Minimized ? " minimized" : "") + (c.Below ? " below" : "");
    const bool ini = std::string(c.Location) == "plIniFile";
    const std::string key = ini ? TempIni("toolbar_pager_keys" + std::to_string(n++)) : kRegistryKey;
    if (!ini) reg.DeleteKey(std::string("\\") + kRegistryKey);
    int full = 0, strip = 0;
    {
      TForm holder(nullptr);
      holder.ReadDescription(PagerDescription(c.Location, key), "Holder.dfm");
      auto* pager = dynamic_cast<TKsqToolBarPager*>(holder.FindComponent("Ribbon"));
      ASSERT_NE(pager, nullptr);
      ASSERT_TRUE(pager->Expanded()) << name << ": nothing stored yet";
      full = pager->Height();
      strip = pager->QATStripHeight();
      pager->SetShowQATBelow(c.Below);
      if (c.Minimized) pager->Collapse();
    }
    TForm holder(nullptr);
    holder.ReadDescription(PagerDescription(c.Location, key), "Holder.dfm");
    auto* pager = dynamic_cast<TKsqToolBarPager*>(holder.FindComponent("Ribbon"));
    EXPECT_EQ(pager->Expanded(), !c.Minimized) << name;
    EXPECT_EQ(pager->ShowQATBelow(), c.Below) << name;
    const int below = c.Below ? strip : 0;
    EXPECT_EQ(pager->Height(), c.Minimized ? pager->GetPageRect().top + below : full + below) << name;
    pager->Expand();
    EXPECT_EQ(pager->Height(), full + below) << name;
    if (!ini) reg.DeleteKey(std::string("\\") + kRegistryKey);
  }
}

}  // namespace
