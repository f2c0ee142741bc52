// Application.Run under Wine. Its quit message ends the application for good (modal loops
// then end at once), so this runs in a process of its own.
#include "VclTestSupport.h"

namespace {

using ApplicationRunTest = VclTest;

// Run shows a hidden main form; one shown already keeps its place below the windows shown
// after it (a stay-on-top tool window must not end up covered).
TEST_F(ApplicationRunTest, RunLeavesAMainFormShownBeforeBelowTheFormsShownSince) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  ASSERT_EQ(Application->MainForm(), main);
  main->SetBounds(40, 40, 300, 200);
  main->Show();
  TForm later(nullptr);
  later.SetBounds(80, 80, 120, 80);
  later.Show();
  PostQuitMessage(0);
  Application->Run();
  bool laterAbove = false;
  for (HWND w = GetWindow(main->Handle(), GW_HWNDPREV); w && !laterAbove; w = GetWindow(w, GW_HWNDPREV))
    laterAbove = w == later.Handle();
  EXPECT_TRUE(laterAbove);
  delete main;
}

}  // namespace
