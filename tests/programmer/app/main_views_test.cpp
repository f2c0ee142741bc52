// The main window's CODE and DATA view buttons and "Windows" items: toggling, check marks,
// placement, a chip without DATA, views closed by other means (the main window active again)
// or by a chip change, the views
// joining the hint switch and the theme, and the images held while a device operation runs.
#include "CODEdump.h"
#include "DATAdump.h"
#include "KsqGlowButton.h"
#include "KsqOfficeCheckBox.h"
#include "Menus.h"
#include "PixelProbe.h"
#include "Settings.h"
#include "ProgState.h"
#include "main_rig.h"

#include <gtest/gtest.h>

namespace {

struct TViewState {
  int Tag;
  bool Checked, Shown;
  bool operator==(const TViewState&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TViewState& s) {
  return os << "{tag " << s.Tag << ", checked " << s.Checked << ", shown " << s.Shown << "}";
}

class MainViewsTest : public testing::Test {
 protected:
  TViewState StateOf(TKsqGlowButton* Button, const char* Item, TCustomForm* View) {
    auto* item = dynamic_cast<TMenuItem*>(Rig.Main->FindComponent(Item));
    return {static_cast<int>(Button->GetTag()), item->Checked(), View->Visible()};
  }
  TViewState Code() { return StateOf(Rig.Main->SpeedButton_CODE, "MenuItem_CODE", Form_CODE); }
  TViewState Data() { return StateOf(Rig.Main->SpeedButton_DATA, "MenuItem_DATA", Form_DATA); }
  TMainRig Rig;
};

const TViewState Off{-1, false, false};
const TViewState On{1, true, true};

}  // namespace

TEST_F(MainViewsTest, ButtonsAndItemsToggleTheViewsAndTheirCheckMarks) {
  Rig.Start();
  Rig.ChooseChip(KV360Index);
  EXPECT_EQ(Code(), Off);
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  EXPECT_EQ(Code(), On);
  EXPECT_EQ(Form_CODE->Top(), 0);
  EXPECT_EQ(Form_CODE->Left(), Screen->Width() - Form_CODE->Width());
  EXPECT_EQ(Form_CODE->Buffer, CodeBuffer.data());
  EXPECT_EQ(Form_CODE->Size, 8192);
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  EXPECT_EQ(Code(), Off);

  Rig.ChooseMenuItem("MenuItem_DATA");
  EXPECT_EQ(Data(), On);
  EXPECT_EQ(Form_DATA->Buffer, DataBuffer.data());
  EXPECT_EQ(Form_DATA->Size, 1024);
  Rig.ChooseMenuItem("MenuItem_CODE");
  EXPECT_EQ(Code(), On);
  Rig.ChooseMenuItem("MenuItem_DATA");
  Rig.ChooseMenuItem("MenuItem_CODE");
  EXPECT_EQ(Data(), Off);
  EXPECT_EQ(Code(), Off);
}

// Escape or the close box: the view's button pops out and its item loses the check mark.
TEST_F(MainViewsTest, AViewClosedOtherwisePopsItsButtonOut) {
  Rig.Start();
  Rig.ChooseChip(KV360Index);
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  TMainRig::Click(Rig.Main->SpeedButton_DATA);
  Form_CODE->ScrollBar_V->SetFocus();
  PostMessageA(Form_CODE->ScrollBar_V->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  Rig.Pump();
  EXPECT_EQ(Code(), Off);
  SendMessageA(Form_DATA->Handle(), WM_CLOSE, 0, 0);
  Rig.Pump();
  EXPECT_EQ(Data(), Off);
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  EXPECT_EQ(Code(), On) << "the next click opens it again";
}

// Closed by Escape, the CODE view gives the activation back to the main window, and the
// keyboard with it: the main window was left inactive, and Tab, F10 and Alt with a letter did
// nothing until it was clicked.
TEST_F(MainViewsTest, AViewClosedByEscapeLeavesTheKeyboardToTheMainWindow) {
  Rig.Start();
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  Rig.Pump();
  ASSERT_EQ(GetActiveWindow(), Form_CODE->Handle());
  Rig.PressKey(VK_ESCAPE, {});
  ASSERT_EQ(Code(), Off);
  EXPECT_EQ(GetActiveWindow(), Rig.Main->Handle());
  const HWND focus = GetFocus();
  EXPECT_TRUE(IsChild(Rig.Main->Handle(), focus));
  Rig.PressKey(VK_TAB, {});
  EXPECT_NE(GetFocus(), focus) << "Tab moves on in the main window";
  EXPECT_TRUE(IsChild(Rig.Main->Handle(), GetFocus()));
}

// The item presses the button where no pointer is: once the press has faded the button is
// painted at rest, where it stayed lit (nothing opens over it to repaint it).
TEST_F(MainViewsTest, TheDataButtonOfAChipWithoutDataOpensNothing) {
  Rig.Start();  // a KV320: CODE only
  Rig.ChooseMenuItem("MenuItem_DATA");
  EXPECT_EQ(Data(), Off);
  TKsqGlowButton* button = Rig.Main->SpeedButton_DATA;
  for (int tick = 0; tick < 10 && button->GlowTimerRunning(); ++tick) {
    UpdateWindow(button->Handle());
    button->Perform(WM_TIMER, TKsqGlowButton::kGlowTimerId, 0);
  }
  RECT update;
  EXPECT_TRUE(GetUpdateRect(button->Handle(), &update, FALSE)) << "the press's end is to be painted";
  const auto painted = Painted(button), beside = Painted(Rig.Main->SpeedButton_CODE);
  EXPECT_EQ(PixelOf(painted.get(), 4, 10), PixelOf(beside.get(), 4, 10));
  TMainRig::Click(button);
  EXPECT_EQ(Data(), Off);
}

TEST_F(MainViewsTest, AChipChangeClosesTheViews) {
  Rig.Start();
  Rig.ChooseChip(KV360Index);
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  TMainRig::Click(Rig.Main->SpeedButton_DATA);
  Rig.ChooseChip(0);
  EXPECT_EQ(Code(), Off);
  EXPECT_EQ(Data(), Off);
}

// While a Read runs, neither view's buttons nor a cell edit change the images or the names.
// The chip holds the DATA image's bytes, so the Read leaves its name.
TEST_F(MainViewsTest, TheImagesAreHeldWhileAnOperationRuns) {
  Rig.Start();
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV360");
  Rig.ChooseChip(KV360Index);
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  TMainRig::Click(Rig.Main->SpeedButton_DATA);
  Rig.Pump();
  Rig.Main->FlashHexFileName = "F.HEX";
  Rig.Main->EepromHexFileName = "E.IHEX";
  std::fill(DataBuffer.begin(), DataBuffer.begin() + 512, 0x42);
  std::fill(Rig.Chip().Data.begin(), Rig.Chip().Data.begin() + 512, 0x42);
  int replies = 0;
  Rig.Link.Driver.OnReplyCall = [&] {
    if (++replies != 3) return;
    TMainRig::Click(Form_CODE->SpeedButton_BufferErase);
    TMainRig::Click(Form_CODE->SpeedButton_BufferRandom);
    TMainRig::Click(Form_DATA->SpeedButton_BufferErase);
    TMainRig::Click(Form_DATA->SpeedButton_BufferRandom);
    Form_DATA->HexEdit->SetText("7");
  };
  TMainRig::Click(Rig.Main->SpeedButton_RD);
  Rig.Link.Driver.OnReplyCall = nullptr;
  ASSERT_GE(replies, 3);
  EXPECT_EQ(OperationOutcome, TOperationOutcome::Done);
  EXPECT_EQ(Rig.Main->FlashHexFileName, "F.HEX");
  EXPECT_EQ(Rig.Main->EepromHexFileName, "E.IHEX");
  EXPECT_TRUE(std::all_of(DataBuffer.begin(), DataBuffer.begin() + 512, [](auto b) { return b == 0x42; }));
  EXPECT_NE(Form_DATA->HexEdit->Text(), "7");
  EXPECT_EQ(std::vector<std::uint8_t>(CodeBuffer.begin(), CodeBuffer.begin() + 8192),
            std::vector<std::uint8_t>(Rig.Chip().Code.begin(), Rig.Chip().Code.begin() + 8192))
      << "the image is what the Read brought";

  Form_DATA->HexEdit->SetText("7");
  EXPECT_EQ(DataBuffer[0], 0x07) << "edits go through again afterwards";
}

TEST_F(MainViewsTest, TheViewsJoinTheHintSwitchAndTheTheme) {
  Rig.Start();
  Rig.Options->CheckBox_HINTSD->SetChecked(true);
  Rig.Main->ApplyHintSetting();
  for (TCustomForm* view : {static_cast<TCustomForm*>(Form_CODE), static_cast<TCustomForm*>(Form_DATA)})
    for (const char* name : {"SpeedButton_BufferErase", "SpeedButton_BufferRandom"})
      EXPECT_FALSE(dynamic_cast<TControl*>(view->FindComponent(name))->ShowHint()) << view->Name() << " " << name;
  Rig.Options->ApplyTheme(3);
  EXPECT_EQ(Form_CODE->KsqFormStyler1->Style(), tsOffice2003Olive);
  EXPECT_EQ(dynamic_cast<TKsqFormStyler*>(Form_DATA->FindComponent("KsqFormStyler1"))->Style(), tsOffice2003Olive);
}

// Both views stay open through every theme: each keeps its size heading, text and height,
// and paints it readably (text that stands out from the caption behind it, between the
// editor and the buttons), as the DATA view's address label on the same caption, at the
// 4.5:1 small text needs (black on 2003 Blue's dark blue caption, it stood at 3.8:1).
TEST_F(MainViewsTest, TheViewsKeepTheirSizeHeadingsReadableThroughThemeChanges) {
  Rig.Start();
  Rig.ChooseChip(KV360Index);
  TMainRig::Click(Rig.Main->SpeedButton_CODE);
  TMainRig::Click(Rig.Main->SpeedButton_DATA);
  Rig.Pump();
  const struct {
    TKsqPanel* Panel;
    const char* Heading;
    int TextLeft;  // right of the DATA view's address label and editor
  } views[] = {{Form_CODE->TopPanel, "CODE Memory Size: 8K", 8},
               {Form_DATA->TopPanel, "DATA (EEPROM) Memory Size: 1024 Bytes", 110}};
  const auto headingReadable = [](TKsqPanel* panel, int left, int right) {
    const auto bitmap = Painted(panel);
    int standingOut = 0;
    for (int y = 10; y < 50; ++y) {
      const Rgb behind = PixelOf(bitmap.get(), right - 1, y);
      for (int x = left; x < right; ++x) standingOut += !PixelOf(bitmap.get(), x, y).Near(behind, 64);
    }
    return standingOut > 40;
  };
  for (const auto& view : views) {
    const int buttonsLeft =
        dynamic_cast<TControl*>(view.Panel->Owner()->FindComponent("SpeedButton_BufferErase"))->Left();
    EXPECT_TRUE(headingReadable(view.Panel, view.TextLeft, buttonsLeft - 4)) << view.Heading << " before";
  }
  for (const TThemeRow& theme : ThemeRows()) {
    Rig.Options->ApplyTheme(theme.Tag);
    Rig.Pump();
    for (const auto& view : views) {
      EXPECT_NE(view.Panel->Caption()->Text().find(view.Heading), std::string::npos) << theme.Caption;
      EXPECT_EQ(view.Panel->Caption()->Height(), 56) << view.Heading << " in " << theme.Caption;
      const int buttonsLeft =
          dynamic_cast<TControl*>(view.Panel->Owner()->FindComponent("SpeedButton_BufferErase"))->Left();
      EXPECT_TRUE(headingReadable(view.Panel, view.TextLeft, buttonsLeft - 4))
          << view.Heading << " in " << theme.Caption;
    }
    const auto data = Painted(Form_DATA->TopPanel);
    EXPECT_GE(TextContrast(data.get(), Form_DATA->AdrLabel->BoundsRect()), 4.5) << "the address in " << theme.Caption;
  }
}

// The click of the CODE button opens its view, which takes the activation: the pointer no
// longer rests on the button (the view lies under it, or it went on while the view came)
// and no notice of that comes. The button fades out and paints as DATA's beside it.
TEST_F(MainViewsTest, TheViewsButtonIsNotLeftLitByTheViewItOpens) {
  Rig.Start();
  TKsqGlowButton* button = Rig.Main->SpeedButton_CODE;
  button->Perform(CM_MOUSEENTER, 0, 0);
  ASSERT_TRUE(button->MouseIn());
  button->Click();
  Rig.Pump();
  ASSERT_EQ(Code(), On);
  EXPECT_FALSE(button->MouseIn());
  for (int tick = 0; tick < 6; ++tick) button->Perform(WM_TIMER, TKsqGlowButton::kGlowTimerId, 0);
  const auto painted = Painted(button), beside = Painted(Rig.Main->SpeedButton_DATA);
  EXPECT_EQ(PixelOf(painted.get(), 4, 10), PixelOf(beside.get(), 4, 10));
}
