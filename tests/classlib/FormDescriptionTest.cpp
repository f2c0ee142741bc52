// A form made from its stored description in the program's resources.
#include "ExtCtrls.h"
#include "SampleForm.h"
#include "Streaming.h"
#include "VclTestSupport.h"

namespace {

using FormDescriptionTest = VclTest;

TEST_F(FormDescriptionTest, ComponentsPropertiesAndHandlersComeFromTheDescription) {
  TSampleForm* form = TCustomForm::Create<TSampleForm>(nullptr);
  std::unique_ptr<TSampleForm> owner(form);
  EXPECT_EQ(form->Caption(), "Programmer");
  EXPECT_EQ(form->BorderStyle(), bsDialog);
  EXPECT_EQ(form->ClientWidth(), 360);
  EXPECT_EQ(form->ClientHeight(), 240);
  EXPECT_EQ(form->Font()->Name(), "Tahoma");
  EXPECT_TRUE(form->KeyPreview);
  // Fields, children in their parents, references resolved after reading.
  ASSERT_NE(form->OkButton, nullptr);
  EXPECT_EQ(form->OkButton->Parent(), form->ButtonPanel);
  EXPECT_EQ(form->FastRadio->Parent(), form->OptionsGroup);
  EXPECT_EQ(form->NameLabel->FocusControl(), form->NameEdit);
  EXPECT_EQ(form->Menu(), form->MainMenu);
  EXPECT_EQ(form->ChipCombo->Items()->Count(), 3);
  EXPECT_EQ(form->ChipCombo->ItemIndex(), 1);
  EXPECT_TRUE(form->VerifyCheck->Checked());
  EXPECT_TRUE(form->SafeRadio->Checked());
  EXPECT_FALSE(form->FastRadio->Checked());
  EXPECT_EQ(form->NameEdit->TabOrder(), 0);
  EXPECT_EQ(form->OptionsGroup->TabOrder(), 3);
  // OnCreate ran once, after everything was read.
  EXPECT_EQ(form->Created, 1);
  EXPECT_EQ(form->LogList->Items()->Get(0), "Created with 3 chips");
  // The action reached its button and its menu item.
  EXPECT_EQ(form->RunButton->Caption(), "&Run");
  TMenuItem* file = form->MainMenu->Items()->Items(0);
  EXPECT_EQ(file->Items(0)->Caption(), "&Run");
  EXPECT_EQ(file->Items(0)->ShortCut(), VK_F9);
  EXPECT_EQ(form->ExitItem->ShortCut(), ShortCut('X', {ssCtrl}));
  // The bottom panel is aligned within the client area.
  EXPECT_EQ(form->ButtonPanel->BoundsRect(), (TRect(0, 200, 360, 240)));
  // Right-anchored buttons keep their stored place: anchors count from the loaded size.
  EXPECT_EQ(form->OkButton->Left(), 190);
  EXPECT_EQ(form->CancelButton->Left(), 274);
  // Components that are no controls: their settings and where the designer put them.
  struct Placed {
    TComponent* Component;
    int Left;
  };
  for (Placed p : {Placed{form->MainMenu, 16}, Placed{form->Actions, 48}, Placed{form->BusyTimer, 80},
                   Placed{form->OpenDialog, 112}, Placed{form->Images, 144}}) {
    ASSERT_NE(p.Component, nullptr) << p.Left;
    EXPECT_EQ(p.Component->DesignInfo(), 200 << 16 | p.Left) << p.Component->Name();
  }
  EXPECT_FALSE(form->BusyTimer->Enabled());
  EXPECT_EQ(form->BusyTimer->Interval(), 250u);
  EXPECT_EQ(form->OpenDialog->DefaultExt, "hex");
  EXPECT_EQ(form->OpenDialog->Filter, "HEX files (*.hex)|*.hex|All files|*.*");
  // The stored images: three 16 x 16 pictures on a transparent ground.
  ASSERT_EQ(form->Images->Count(), 3);
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(48, 16);
  bitmap.Canvas()->Brush()->SetColor(clLime);
  bitmap.Canvas()->FillRect(Rect(0, 0, 48, 16));
  for (int i = 0; i < 3; ++i) form->Images->Draw(bitmap.Canvas(), 16 * i, 0, i);
  EXPECT_EQ(bitmap.Canvas()->Pixel(8, 8), clRed);
  EXPECT_EQ(bitmap.Canvas()->Pixel(24, 8), clGreen);
  EXPECT_EQ(bitmap.Canvas()->Pixel(40, 8), clBlue);
  for (int x : {0, 16, 32}) EXPECT_EQ(bitmap.Canvas()->Pixel(x, 0), clLime) << x;
}

TEST_F(FormDescriptionTest, TheFormWrittenBackReadsAsTheSameForm) {
  std::unique_ptr<TSampleForm> form(TCustomForm::Create<TSampleForm>(nullptr));
  std::string written = WriteComponentToText(form.get());
  // Components that are no controls keep their place, after their other properties.
  EXPECT_NE(written.find("  object BusyTimer: TTimer\r\n    Enabled = False\r\n    Interval = 250\r\n"
                         "    OnTimer = BusyTimerTimer\r\n    Left = 80\r\n    Top = 200\r\n  end\r\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("  object Images: TImageList\r\n    Left = 144\r\n    Top = 200\r\n    Bitmap = {"),
            std::string::npos)
      << written;
  // They read back as they were written (the controls before them have tests of their own).
  std::unique_ptr<TSampleForm> again(new TSampleForm(nullptr));
  again->ReadDescription(written, "written");
  auto components = [](const std::string& t) { return t.substr(std::min(t.size(), t.find("  object MainMenu: "))); };
  EXPECT_EQ(components(WriteComponentToText(again.get())), components(written));
  EXPECT_EQ(again->Images->Count(), 3);
  EXPECT_EQ(again->BusyTimer->DesignInfo(), 200 << 16 | 80);
}

// A control's colour and font taken from its parent are not written, so read back they are
// still its parent's and follow it; its own are written and kept.
TEST_F(FormDescriptionTest, AColourAndFontFromTheParentAreTakenAgainWhenReadBack) {
  struct Case {
    const char* What;
    bool FromParent;
  };
  for (const Case c : {Case{"the parent's", true}, Case{"its own", false}}) {
    SCOPED_TRACE(c.What);
    TForm form(nullptr);
    form.SetColor(clYellow);
    auto* panel = new TPanel(&form);
    panel->SetName("Inner");
    panel->SetParent(&form);
    if (c.FromParent) {
      panel->SetParentColor(true);
      panel->SetParentFont(true);
    } else {
      panel->SetColor(clRed);
      panel->Font()->SetName("Courier New");
    }
    const std::string written = WriteComponentToText(&form);
    const std::string inner = written.substr(written.find("object Inner"));
    EXPECT_EQ(inner.find("\n    Color =") == std::string::npos, c.FromParent) << inner;
    EXPECT_EQ(inner.find("\n    Font.") == std::string::npos, c.FromParent) << inner;

    TForm again(nullptr);
    ReadComponentFromText(written, &again);
    auto* read = dynamic_cast<TPanel*>(again.FindComponent("Inner"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ParentColor(), c.FromParent);
    EXPECT_EQ(read->ParentFont(), c.FromParent);
    again.SetColor(clLime);
    again.Font()->SetName("Arial");
    EXPECT_EQ(read->Color(), c.FromParent ? clLime : clRed);
    EXPECT_EQ(read->Font()->Name(), c.FromParent ? "Arial" : "Courier New");
  }
}

TEST_F(FormDescriptionTest, TheLoadedFormWorksAsAModalDialog) {
  std::unique_ptr<TSampleForm> form(TCustomForm::Create<TSampleForm>(nullptr));
  form->OnShow = [&](TObject*) {
    // Typing, the action's shortcut, then Enter for the default button.
    PostMessageA(form->NameEdit->Handle(), EM_SETSEL, 7, 7);
    PostMessageA(form->NameEdit->Handle(), WM_CHAR, '!', 1);
    PostMessageA(form->NameEdit->Handle(), WM_KEYDOWN, VK_F9, 1);
    PostMessageA(form->NameEdit->Handle(), WM_KEYDOWN, VK_RETURN, 1);
  };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(form->Runs, 1);
  ASSERT_FALSE(form->Log.empty());
  EXPECT_EQ(form->Log.back(), "name Bench 1!");
  EXPECT_EQ(form->LogList->Items()->Get(1), "Run 1");
}

TEST_F(FormDescriptionTest, FaultsNameTheDescriptionAndItsLine) {
  TForm form(nullptr);
  try {
    form.ReadDescription("object Form1: TForm\n  Caption = 'x'\n  Bogus = 1\nend\n", "Form1.dfm");
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message.find("Form1.dfm(3)"), std::string::npos) << e.Message;
  }
  // A form class without a description of its own cannot be made from one.
  try {
    delete TCustomForm::Create<TUndescribedForm>(nullptr);
    FAIL() << "no error";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message, "Resource TUNDESCRIBEDFORM not found");
  }
}

}  // namespace
