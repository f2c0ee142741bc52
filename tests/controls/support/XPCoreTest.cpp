// The XP-look core: redraw triggers and the update lock, the style and its manager.
#include "XPTestSupport.h"

namespace {

using XPCoreTest = XPFormTest;

// Whether the window has something waiting to be painted; clears it.
bool TakeInvalid(TWinControl* c) {
  RECT r;
  bool invalid = GetUpdateRect(c->Handle(), &r, FALSE);
  ValidateRect(c->Handle(), nullptr);
  return invalid;
}

TEST_F(XPCoreTest, UpdateLockHoldsBackRepaintsUntilItEnds) {
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  form->Show();
  TakeInvalid(b);
  b->SetSpacing(7);
  EXPECT_TRUE(TakeInvalid(b));
  b->SetSpacing(7);  // unchanged: nothing to paint
  EXPECT_FALSE(TakeInvalid(b));
  b->BeginUpdate();
  b->SetSpacing(8);
  b->SetWordWrap(false);
  b->Perform(CM_MOUSEENTER);
  EXPECT_FALSE(TakeInvalid(b));
  b->EndUpdate();
  EXPECT_TRUE(TakeInvalid(b));
}

TEST_F(XPCoreTest, OnlyTheListedTriggersRepaint) {
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  form->Show();
  b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(2, 3));  // the mouse enters: a trigger
  EXPECT_TRUE(TakeInvalid(b));
  b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));  // mouse move is not one by default
  EXPECT_FALSE(TakeInvalid(b));
  b->RedrawTriggers.Include(rtMouseMove);
  b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(4, 3));
  EXPECT_TRUE(TakeInvalid(b));
  b->RedrawTriggers = {};
  b->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(TakeInvalid(b));
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 3));
  EXPECT_FALSE(TakeInvalid(b));
  b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(4, 3));
  EXPECT_FALSE(TakeInvalid(b));
  b->RedrawTriggers = {rtMouseLeave};
  b->Perform(CM_MOUSEENTER);
  EXPECT_FALSE(TakeInvalid(b));
  b->Perform(CM_MOUSELEAVE);
  EXPECT_TRUE(TakeInvalid(b));
}

TEST_F(XPCoreTest, TheStyleTakesTheManagersThemeWhileItMay) {
  auto* manager = new TZqXPStyleManager(form.get());
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  int changes = 0;
  manager->OnThemeChanged = [&](TObject*) { ++changes; };
  b->SetStyleManager(manager);
  EXPECT_EQ(manager->Controls().size(), 1u);
  manager->SetTheme(OfficeXP);
  manager->SetTheme(OfficeXP);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b->Style()->GetTheme(), OfficeXP);
  b->Style()->SetUseStyleManager(false);
  EXPECT_EQ(b->Style()->GetTheme(), WindowsXP);
  // Destroying the button takes it off the manager's list.
  delete b;
  EXPECT_TRUE(manager->Controls().empty());
}

TEST_F(XPCoreTest, ManagersAndControlsForgetEachOther) {
  auto* used = new TZqXPStyleManager(form.get());
  auto* other = new TZqXPStyleManager(form.get());
  auto* b = Add<TZqXPButton>(10, 10, "Ok");
  b->SetStyleManager(used);
  // Removing some other manager leaves the link alone (else the used one would keep a
  // control that no longer knows it, and reach it after it is gone).
  delete other;
  EXPECT_EQ(b->StyleManager(), used);
  delete used;
  EXPECT_EQ(b->StyleManager(), nullptr);
  EXPECT_EQ(b->Style()->GetTheme(), WindowsXP);
  // A manager owned elsewhere is heard of as well.
  auto* foreign = new TZqXPStyleManager(nullptr);
  b->SetStyleManager(foreign);
  foreign->SetTheme(OfficeXP);
  EXPECT_EQ(b->Style()->GetTheme(), OfficeXP);
  delete foreign;
  EXPECT_EQ(b->StyleManager(), nullptr);
}

TEST_F(XPCoreTest, StyleAndManagerAreStoredInTheDescription) {
  TForm dialog(nullptr);
  dialog.ReadDescription(R"(object Dialog: TForm
  object Manager: TZqXPStyleManager
    Theme = OfficeXP
  end
  object Button: TZqXPButton
    Caption = 'Go'
    Style.Theme = OfficeXP
    Style.UseStyleManager = False
    StyleManager = Manager
  end
end
)",
                         "Dialog.dfm");
  auto* b = dynamic_cast<TZqXPButton*>(dialog.FindComponent("Button"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->StyleManager(), dialog.FindComponent("Manager"));
  EXPECT_FALSE(b->Style()->UseStyleManager());
  EXPECT_EQ(b->Style()->Theme(), OfficeXP);
  std::string text = WriteComponentToText(&dialog);
  EXPECT_NE(text.find("StyleManager = Manager"), std::string::npos) << text;
  EXPECT_NE(text.find("Style.UseStyleManager = False"), std::string::npos) << text;
}

}  // namespace
