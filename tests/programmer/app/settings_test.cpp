// The options dialog and the registry store: what the first activation reads, what Ok
// writes (read back with reg.exe), what the close box gives back, the all-memories rules,
// the hints and the themes.
#include "KVChipForm.h"
#include "KsqAppStyler.h"
#include "KsqGlowButton.h"
#include "KsqMenus.h"
#include "KsqOfficeCheckBox.h"
#include "KsqOfficeLooks.h"
#include "KsqOfficeStatusBar.h"
#include "KsqPanel.h"
#include "USB.h"
#include "PixelProbe.h"
#include "PrivateMessages.h"
#include "ProgState.h"
#include "main_rig.h"

#include <gtest/gtest.h>

namespace {

// Every check box of the dialog with its stored value name, default and registry value.
struct TBoxValue {
  const char* Box;
  const char* Value;
  bool Default;
};
constexpr TBoxValue BoxValues[] = {
    {"CheckBox_VerifyWR", "Verify WR", true},
    {"CheckBox_SPIENprg", "Write SPI Fuse", false},
    {"CheckBox_AutoHEXReload", "Auto HEX Reload", true},
    {"CheckBox_ClrBuffOnLOAD", "Clr Buffs PreLoad", true},
    {"CheckBox_DATApreserve", "DATA Preserve", false},
    {"CheckBox_HINTSD", "Hints Disabled", false},
    {"CheckBox_W_ALL", "Program ALL", false},
    {"CheckBox_W_CODE", "Program CODE", true},
    {"CheckBox_W_DATA", "Program DATA", true},
    {"CheckBox_W_LOCK", "Program LOCK", true},
    {"CheckBox_W_FUSE", "Program FUSE", true},
    {"CheckBox_V_ALL", "Verify ALL", false},
    {"CheckBox_V_CODE", "Verify CODE", true},
    {"CheckBox_V_DATA", "Verify DATA", true},
    {"CheckBox_V_LOCK", "Verify LOCK", true},
    {"CheckBox_V_FUSE", "Verify FUSE", true},
};

struct TBoxState {
  bool Checked, Enabled;
  bool operator==(const TBoxState&) const = default;
};

std::vector<TBoxState> States(const TForm_Settings& Options) {
  std::vector<TBoxState> states;
  for (const TBoxValue& b : BoxValues) states.push_back({Options.Box(b.Box).Checked(), Options.Box(b.Box).Enabled()});
  return states;
}

TMenuItem* ThemeItem(TForm_Settings& Options, const char* Caption) {
  TMenuItem* items = Options.KsqPopupMenu1->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Caption() == Caption) return items->Items(i);
  return nullptr;
}

bool HintsShown(TForm_MAIN& Main) { return Main.SpeedButton_RD->ShowHint() && Main.VmrStatusBar->ShowHint(); }

}  // namespace

TEST(Settings, WithoutAStoredKeyTheDialogShowsItsDefaults) {
  TMainRig rig;
  rig.Start();
  for (const TBoxValue& b : BoxValues) {
    EXPECT_EQ(rig.Options->Checked(b.Box), b.Default) << b.Box;
    EXPECT_TRUE(rig.Options->Box(b.Box).Enabled()) << b.Box;
  }
  EXPECT_EQ(rig.Options->Caption(), "Options");
  EXPECT_EQ(rig.Options->KsqGlowMenuButton1->Caption(), "Default");
  EXPECT_EQ(rig.Options->KsqGlowMenuButton1->GetTag(), 0);
  EXPECT_EQ(rig.Main->KsqFormStyler1->Style(), tsWhidbey);
  EXPECT_TRUE(HintsShown(*rig.Main));
}

TEST(Settings, StoredValuesAreReadAndAValueOfAnotherTypeIsSkipped) {
  TMainRig rig;
  rig.StoreInteger("KV Index", 2);
  rig.StoreInteger("KV SPI Clk", 6);
  rig.StoreString("Verify WR", "0");  // another type: the box keeps its default
  rig.StoreInteger("Write SPI Fuse", 1);
  rig.StoreInteger("Clr Buffs PreLoad", 0);
  rig.StoreInteger("Hints Disabled", 5);  // read as true
  rig.StoreInteger("Theme", 3);
  rig.StoreInteger("Program ALL", 1);
  rig.StoreInteger("Program CODE", 0);
  rig.StoreInteger("Verify FUSE", 0);
  rig.Start();

  EXPECT_EQ(rig.Main->ComboBox_MPU->ItemIndex(), 2);
  ASSERT_NE(CurrentChipForm, nullptr);
  EXPECT_EQ(CurrentChipForm->Caption(), "KV340");
  EXPECT_EQ(rig.Main->ComboBox_MPUclk->ItemIndex(), 6);
  EXPECT_EQ(TargetClockMHz, 11.0592);
  EXPECT_TRUE(rig.Options->Checked("CheckBox_VerifyWR"));
  EXPECT_TRUE(VerifyAfterWrite);
  EXPECT_TRUE(SpiFuseEnabled);
  EXPECT_TRUE(rig.Main->SpiFuseProgEnabled());
  EXPECT_FALSE(ClearBuffersOnLoad);
  EXPECT_TRUE(rig.Options->Checked("CheckBox_HINTSD"));
  EXPECT_FALSE(HintsShown(*rig.Main));
  EXPECT_EQ(rig.Options->KsqGlowMenuButton1->Caption(), "Office 2003 Olive");
  EXPECT_EQ(rig.Main->KsqFormStyler1->Style(), tsOffice2003Olive);
  EXPECT_EQ(rig.Options->KsqFormStyler1->Style(), tsOffice2003Olive);
  // "Program ALL" checks and disables its four boxes, the stored CODE value notwithstanding.
  for (const char* box : {"CheckBox_W_CODE", "CheckBox_W_DATA", "CheckBox_W_LOCK", "CheckBox_W_FUSE"}) {
    EXPECT_TRUE(rig.Options->Checked(box)) << box;
    EXPECT_FALSE(rig.Options->Box(box).Enabled()) << box;
  }
  EXPECT_FALSE(rig.Options->Checked("CheckBox_V_FUSE"));
  EXPECT_TRUE(rig.Options->Box("CheckBox_V_FUSE").Enabled());

  // Ok without touching anything keeps the theme.
  rig.RunOptions([](TForm_Settings&) {}, true);
  const auto stored = rig.StoredValues();
  EXPECT_EQ(Stored(stored, "Theme"), "REG_DWORD 0x3");
  EXPECT_EQ(Stored(stored, "Verify WR"), "REG_DWORD 0x1") << "rewritten with its type";
}

TEST(Settings, AStoredIndexOutsideTheListsSelectsTheFirstChipAndNoClock) {
  TMainRig rig;
  rig.StoreInteger("KV Index", 99);
  rig.StoreInteger("KV SPI Clk", 16);
  rig.StoreInteger("Theme", 12);
  rig.Start();
  EXPECT_EQ(rig.Main->ComboBox_MPU->ItemIndex(), 0);
  EXPECT_EQ(rig.Main->ComboBox_MPUclk->ItemIndex(), -1);
  EXPECT_EQ(TargetClockMHz, 8.0);
  EXPECT_EQ(rig.Options->KsqGlowMenuButton1->Caption(), "Default") << "no look for an unknown theme";
  EXPECT_EQ(rig.Main->KsqFormStyler1->Style(), tsWhidbey);
}

// The close stores the chip and clock choices the program moved, and leaves a value it did not
// move as the key holds it then: here one set from outside while the program ran.
TEST(Settings, TheCloseStoresOnlyTheChoicesTheProgramMoved) {
  TMainRig rig;
  rig.StoreInteger("KV Index", 2);
  rig.StoreInteger("KV SPI Clk", 6);
  rig.Start();
  rig.StoreInteger("KV Index", 4);
  rig.StoreInteger("KV SPI Clk", 3);
  TMainRig::SelectItem(rig.Main->ComboBox_MPUclk, 7);
  rig.Main->Close();
  const auto stored = rig.StoredValues();
  EXPECT_EQ(Stored(stored, "KV Index"), "REG_DWORD 0x4") << "set from outside, not moved by the program";
  EXPECT_EQ(Stored(stored, "KV SPI Clk"), "REG_DWORD 0x7") << "moved by the program";
}

TEST(Settings, OkStoresEveryValueWithItsTypeAndPassesTheOptionsOn) {
  TMainRig rig;
  rig.Start();
  TMainRig::SelectItem(rig.Main->ComboBox_MPUclk, 7);
  HWND chipWindow = CurrentChipForm->GetFormHandle();
  int notices = 0;
  TApplicationEvents events(nullptr);
  events.OnMessage = [&](MSG& Message, bool&) {
    if (Message.message == WM_SETTINGS_CHANGED && Message.hwnd == chipWindow) ++notices;
  };
  rig.RunOptions(
      [](TForm_Settings& Options) {
        TMainRig::Click(&Options.Box("CheckBox_V_ALL"));
        TMainRig::Click(&Options.Box("CheckBox_VerifyWR"));
        TMainRig::Click(&Options.Box("CheckBox_DATApreserve"));
        ThemeItem(Options, "Office 2007 Silver")->Click();
      },
      true);
  const struct {
    const char* Value;
    const char* Stored;
  } stored[] = {
      {"KV Index", "REG_DWORD 0x0"},        {"KV SPI Clk", "REG_DWORD 0x7"},
      {"Verify WR", "REG_DWORD 0x0"},       {"Write SPI Fuse", "REG_DWORD 0x0"},
      {"Auto HEX Reload", "REG_DWORD 0x1"}, {"Clr Buffs PreLoad", "REG_DWORD 0x1"},
      {"DATA Preserve", "REG_DWORD 0x1"},   {"Hints Disabled", "REG_DWORD 0x0"},
      {"Theme", "REG_DWORD 0x7"},           {"Program ALL", "REG_DWORD 0x0"},
      {"Program CODE", "REG_DWORD 0x1"},    {"Verify ALL", "REG_DWORD 0x1"},
      {"Verify FUSE", "REG_DWORD 0x1"},     {"LastFile F1", ""},
  };
  const auto values = rig.StoredValues();
  for (const auto& s : stored) EXPECT_EQ(Stored(values, s.Value), s.Stored) << s.Value;
  EXPECT_FALSE(VerifyAfterWrite);
  EXPECT_TRUE(PreserveData);
  for (const char* box : {"CheckBox_V_CODE", "CheckBox_V_DATA", "CheckBox_V_LOCK", "CheckBox_V_FUSE"})
    EXPECT_FALSE(rig.Options->Box(box).Enabled()) << box;
  EXPECT_EQ(notices, 1) << "the chip form hears of the change (only the SPI forms act on it)";
}

TEST(Settings, TheCloseBoxGivesEveryBoxBackItsCheckAndState) {
  TMainRig rig;
  rig.StoreInteger("Program ALL", 1);
  rig.Start();
  const std::vector<TBoxState> before = States(*rig.Options);
  bool hintsWhileShown = true;
  rig.RunOptions(
      [&](TForm_Settings& Options) {
        TMainRig::Click(&Options.Box("CheckBox_W_ALL"));  // unchecked: its four boxes enabled
        TMainRig::Click(&Options.Box("CheckBox_W_CODE"));
        TMainRig::Click(&Options.Box("CheckBox_V_LOCK"));
        TMainRig::Click(&Options.Box("CheckBox_ClrBuffOnLOAD"));
        TMainRig::Click(&Options.Box("CheckBox_HINTSD"));  // hints off at once
        hintsWhileShown = HintsShown(*Form_MAIN);
        ThemeItem(Options, "Office 2003 Blue")->Click();
      },
      false);
  EXPECT_FALSE(hintsWhileShown);
  EXPECT_EQ(States(*rig.Options), before);
  EXPECT_TRUE(HintsShown(*rig.Main)) << "switched back with the restored box";
  EXPECT_TRUE(ClearBuffersOnLoad);
  const auto stored = rig.StoredValues();
  EXPECT_EQ(Stored(stored, "Clr Buffs PreLoad"), "") << "nothing written";
  // The look stays; only Ok stores it.
  EXPECT_EQ(rig.Main->KsqFormStyler1->Style(), tsOffice2003Blue);
  EXPECT_EQ(Stored(stored, "Theme"), "");
  EXPECT_EQ(Stored(stored, "Program ALL"), "REG_DWORD 0x1");
}

TEST(Settings, ProgramAllChecksAndDisablesItsBoxesAndGivesThemBack) {
  TMainRig rig;
  rig.Start();
  const char* const memories[] = {"CheckBox_W_CODE", "CheckBox_W_DATA", "CheckBox_W_LOCK", "CheckBox_W_FUSE"};
  std::vector<TBoxState> checkedAll, uncheckedAll;
  bool verifyEnabled = false;
  rig.RunOptions(
      [&](TForm_Settings& Options) {
        TMainRig::Click(&Options.Box("CheckBox_W_DATA"));
        TMainRig::Click(&Options.Box("CheckBox_W_ALL"));
        for (const char* box : memories) checkedAll.push_back({Options.Checked(box), Options.Box(box).Enabled()});
        verifyEnabled = Options.Box("CheckBox_V_CODE").Enabled();
        TMainRig::Click(&Options.Box("CheckBox_W_ALL"));
        for (const char* box : memories) uncheckedAll.push_back({Options.Checked(box), Options.Box(box).Enabled()});
      },
      true);
  EXPECT_EQ(checkedAll, std::vector<TBoxState>(4, {true, false}));
  EXPECT_TRUE(verifyEnabled) << "the Verify group is apart";
  EXPECT_EQ(uncheckedAll, std::vector<TBoxState>(4, {true, true})) << "enabled, the checks kept";
}

// From Ok, Tab goes through every check box, group after group, and the theme button, and back
// to Ok; each of them shows the focus while it has it (it paints otherwise than once the focus
// has gone on). Tab reached only Ok and one stop that showed nothing.
TEST(Settings, TabReachesEveryBoxAndTheThemeButtonEachShowingTheFocus) {
  TMainRig rig;
  rig.Start();
  const std::vector<std::string> order = {"CheckBox_W_ALL",         "CheckBox_W_CODE",        "CheckBox_W_DATA",
                                          "CheckBox_W_LOCK",        "CheckBox_W_FUSE",        "CheckBox_V_ALL",
                                          "CheckBox_V_CODE",        "CheckBox_V_DATA",        "CheckBox_V_LOCK",
                                          "CheckBox_V_FUSE",        "CheckBox_VerifyWR",      "CheckBox_SPIENprg",
                                          "CheckBox_AutoHEXReload", "CheckBox_ClrBuffOnLOAD", "CheckBox_DATApreserve",
                                          "CheckBox_HINTSD",        "KsqGlowMenuButton1",     "Button_Ok"};
  std::vector<std::string> reached, focusUnseen;
  rig.RunOptions(
      [&](TForm_Settings& Options) {
        Options.Button_Ok->SetFocus();
        std::vector<std::pair<TWinControl*, std::unique_ptr<TBitmap>>> focused;
        for (std::size_t i = 0; i < order.size(); ++i) {
          rig.PressKey(VK_TAB, {});
          TWinControl* control = TWinControl::FindControl(GetFocus());
          if (!control) break;
          reached.push_back(control->Name());
          if (control != Options.Button_Ok) focused.emplace_back(control, Painted(control));
        }
        for (const auto& [control, withFocus] : focused) {
          const auto without = Painted(control);
          if (SamePixels(withFocus.get(), without.get(), TRect(0, 0, control->Width(), control->Height())))
            focusUnseen.push_back(control->Name());
        }
      },
      false);
  EXPECT_EQ(reached, order);
  EXPECT_TRUE(focusUnseen.empty()) << testing::PrintToString(focusUnseen);
}

TEST(Settings, TheSelectionsAreTakenFromTheBoxesAtEachOperation) {
  TMainRig rig;
  rig.Start();
  rig.Options->Box("CheckBox_W_LOCK").SetChecked(false);
  rig.Options->Box("CheckBox_V_DATA").SetChecked(false);
  TMainRig::Click(rig.Main->SpeedButton_WR);
  TMainRig::Click(rig.Main->SpeedButton_VERIFY);
  EXPECT_TRUE(rig.Main->WriteCode);
  EXPECT_FALSE(rig.Main->WriteLock);
  EXPECT_FALSE(rig.Main->VerifyData);
  EXPECT_TRUE(rig.Main->VerifyFuse);
}

// Each theme sets its caption and look on the windows' stylers; the chip form shown is
// restyled where it stands, keeping its choices and the images.
TEST(Settings, AThemeRestylesTheWindowsAndKeepsTheChipForm) {
  TMainRig rig;
  rig.Start();
  auto* chip = dynamic_cast<TKVChipForm*>(CurrentChipForm);
  ASSERT_NE(chip, nullptr);
  chip->ComboBox_LB->SetItemIndex(1);
  ASSERT_EQ(chip->ComboBox_LB->ItemIndex(), 1);
  CodeBuffer[7] = 0x42;
  ASSERT_EQ(rig.Options->KsqPopupMenu1->Items()->Count(), 8);
  for (const TThemeRow& theme : ThemeRows()) {
    TMenuItem* item = ThemeItem(*rig.Options, theme.Caption);
    ASSERT_NE(item, nullptr) << theme.Caption;
    EXPECT_EQ(item->GetTag(), theme.Tag);
    item->Click();
    EXPECT_EQ(rig.Options->KsqGlowMenuButton1->Caption(), theme.Caption);
    EXPECT_EQ(rig.Options->KsqGlowMenuButton1->GetTag(), theme.Tag);
    EXPECT_EQ(rig.Main->KsqFormStyler1->Style(), theme.Look) << theme.Caption;
    EXPECT_EQ(rig.Options->KsqFormStyler1->Style(), theme.Look) << theme.Caption;
    rig.Pump();
    EXPECT_EQ(CurrentChipForm, chip);
    EXPECT_EQ(chip->ComboBox_LB->ItemIndex(), 1);
  }
  EXPECT_EQ(CodeBuffer[7], 0x42);
  EXPECT_EQ(rig.Options->KsqPopupMenu1->MenuStyler(), rig.Main->KsqMenuOfficeStyler1);
}

// Three looks in turn: the chip form's panel, which names the main window's panel styler,
// takes each in place (its lock choice stays) and paints in that look's body colour; so does
// the programmer dialog's.
TEST(Settings, EveryLookReachesTheChipFormsPanelInPlace) {
  TMainRig rig;
  rig.Start();
  auto* chip = dynamic_cast<TKVChipForm*>(CurrentChipForm);
  ASSERT_NE(chip, nullptr);
  chip->ComboBox_LB->SetItemIndex(1);
  const struct {
    const char* Caption;
    ksq_panel::TKsqPanelStyle Style;
  } looks[] = {{"Office 2007 Luna", ksq_panel::psOffice2007Luna},
               {"Office 2003 Olive", ksq_panel::psOffice2003Olive},
               {"Office 2007 Obsidian", ksq_panel::psOffice2007Obsidian}};
  std::vector<Rgb> painted;
  for (const auto& look : looks) {
    ThemeItem(*rig.Options, look.Caption)->Click();
    rig.Pump();
    const TColor body = KsqPanelPreset(look.Style)->Color;
    EXPECT_EQ(chip->KsqPanel1->Color(), body) << look.Caption;
    const Rgb top = PixelOf(Painted(chip->KsqPanel1).get(), 3, 3);
    EXPECT_TRUE(top.Near(RgbOf(body), 12)) << look.Caption << ": " << top;
    for (const Rgb& other : painted) EXPECT_FALSE(top.Near(other, 4)) << look.Caption << " looks like an earlier look";
    painted.push_back(top);
    EXPECT_EQ(CurrentChipForm, chip);
    EXPECT_EQ(chip->ComboBox_LB->ItemIndex(), 1);
    // The programmer dialog's panel, under its own styler.
    EXPECT_EQ(Form_USB->KsqPanel1->Color(), body) << look.Caption;
    const Rgb dialog = PixelOf(Painted(Form_USB->KsqPanel1).get(), 4, 4);
    EXPECT_TRUE(dialog.Near(RgbOf(body), 12)) << look.Caption << ": " << dialog;
  }
}

// A chip form made after a look was chosen looks as one restyled where it stands: its glow
// button ("Clear" of the KV350's fuses) takes the look's preset either way.
TEST(Settings, AChipFormMadeUnderALookTakesItAsOneRestyledInPlace) {
  TMainRig rig;
  rig.Start();
  constexpr int Kv350 = 3;
  const auto clearButton = [] {
    auto* button = dynamic_cast<TKsqCustomGlowButton*>(CurrentChipForm->FindComponent("SpeedButton_FUSEclr"));
    EXPECT_NE(button, nullptr);
    return button;
  };
  const struct {
    const char* Caption;
    TKsqStyle Look;
  } looks[] = {
      {"Office 2007 Obsidian", tsOffice2007Obsidian}, {"Office 2003 Olive", tsOffice2003Olive}, {"Default", tsWhidbey}};
  for (const auto& look : looks) {
    const TKsqGlowPreset& preset = *KsqGlowPreset(look.Look);
    for (bool chipFirst : {true, false}) {
      rig.ChooseChip(chipFirst ? Kv350 : 0);
      ThemeItem(*rig.Options, look.Caption)->Click();
      if (!chipFirst) rig.ChooseChip(Kv350);
      rig.Pump();
      TKsqCustomGlowButton* button = clearButton();
      ASSERT_NE(button, nullptr);
      const TGlowButtonAppearance& seen = *button->Appearance();
      const char* order = chipFirst ? "restyled in place" : "made under the look";
      EXPECT_EQ(seen.Color(), preset.Color) << look.Caption << ", " << order;
      EXPECT_EQ(seen.ColorMirrorTo(), preset.ColorMirrorTo) << look.Caption << ", " << order;
      EXPECT_EQ(seen.BorderColor(), preset.BorderColor) << look.Caption << ", " << order;
    }
  }
}

namespace {
// A pixel of the main window's menu bar past its last item, as the window shows it now.
Rgb MenuBarPixel(TForm_MAIN& Main) {
  MENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  GetMenuBarInfo(Main.Handle(), OBJID_MENU, 0, &bar);
  RECT window;
  GetWindowRect(Main.Handle(), &window);
  HDC dc = GetWindowDC(Main.Handle());
  const COLORREF pixel =
      GetPixel(dc, bar.rcBar.right - 10 - window.left, (bar.rcBar.top + bar.rcBar.bottom) / 2 - window.top);
  ReleaseDC(Main.Handle(), dc);
  return Rgb{GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
}
}  // namespace

// The menu bar takes each look as the dialog's theme menu chooses it, while the dialog is
// still open: what it shows then is what a full repaint of the frame shows.
TEST(Settings, TheMenuBarTakesALookAtOnce) {
  TMainRig rig;
  rig.Start();
  rig.RunOptions(
      [&](TForm_Settings& Options) {
        for (const TThemeRow& theme : ThemeRows()) {
          const Rgb before = MenuBarPixel(*rig.Main);
          ThemeItem(Options, theme.Caption)->Click();
          Application->ProcessMessages();
          const Rgb shown = MenuBarPixel(*rig.Main);
          SendMessageA(rig.Main->Handle(), WM_NCPAINT, 1, 0);
          EXPECT_EQ(shown, MenuBarPixel(*rig.Main)) << theme.Caption << " (was " << before << ")";
        }
      },
      false);
}
