// A form made from its stored description in the program's resources.
#include "SampleForm.h"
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
