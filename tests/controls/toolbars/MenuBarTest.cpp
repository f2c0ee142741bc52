// The toolbar as a menu bar on a real form: buttons made from a main menu, a real drop-down
// watched from a timer (its place, Left/Right and hover switching, re-click closing), the
// borrowed sub-items given back, merging by group index, and a maximized MDI child's buttons
// on the bar of an MDI frame.
#include <functional>

#include "DockTestSupport.h"
#include "KsqToolBarSubclass.h"
#include "Menus.h"

namespace {

// Drives a toolbar serving as a menu bar, largely through real drop-downs. An open drop-down runs
// its own message loop inside the mouse press, so the test's next statement has to wait; what must
// happen meanwhile is put in a TWatch, whose steps a timer runs one per tick through the global
// watch pointer. DropDown sets this up, presses the button, pumps until the steps are done and the
// menu is closed, then clears the pointer. The fixture's three menus have three sub-items each,
// lent to the drop-down while it is open, so tests count them again afterwards.
struct TWatch {
  std::vector<std::function<void()>> Steps;
  // Index of the step the next tick runs. A step may lower it to be run again.
  size_t Next = 0;
};
// A timer procedure gets no user data, hence a global. It points to a local of the running test
// and must be null again before that local goes.
TWatch* watch = nullptr;

void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD) {
  // Next moves on before the step is called. A step can therefore take it back by one to repeat
  // itself, and a tick that arrives during a step does not start the same step twice.
  if (watch && watch->Next < watch->Steps.size()) watch->Steps[watch->Next++]();
}

RECT WindowRectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

class MenuBarTest : public DockFormTest {
 protected:
  void SetUp() override {
    DockFormTest::SetUp();
    menu = new TMainMenu(form.get());
    for (const char* caption : {"&File", "&Edit", "&View"}) {
      auto* top = Item(caption);
      menu->Items()->Add(top);
      // caption + 1 skips the ampersand: "&File" and "One" give "FileOne".
      for (const char* sub : {"One", "Two", "Three"}) top->Add(Item(std::string(caption + 1) + sub));
    }
    panel = Panel(daTop);
    bar = new TKsqCustomToolBar(form.get());
    bar->SetParent(panel);
    bar->SetMenu(menu);
  }
  TMenuItem* Item(const std::string& caption) {
    auto* item = new TMenuItem(form.get());
    item->SetCaption(caption);
    return item;
  }
  // Counts menu buttons only, passing over other controls in the list: Button(2) is the third menu
  // button, and null comes back when there are fewer.
  TKsqToolBarMenuButton* Button(int i) {
    int seen = 0;
    for (int k = 0; k < bar->ControlList()->Count(); ++k)
      if (auto* b = dynamic_cast<TKsqToolBarMenuButton*>(static_cast<TControl*>(bar->ControlList()->GetItem(k))))
        if (seen++ == i) return b;
    return nullptr;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int k = 0; k < bar->ControlList()->Count(); ++k)
      if (auto* b = dynamic_cast<TKsqToolBarMenuButton*>(static_cast<TControl*>(bar->ControlList()->GetItem(k))))
        captions.push_back(b->MenuItem() ? b->MenuItem()->Caption() : "");
    return captions;
  }
  // Presses the button, running the steps from a timer while its drop-down is open; the last
  // step closes any menu left.
  void DropDown(TKsqToolBarMenuButton* button, std::vector<std::function<void()>> steps) {
    // Without this step a drop-down that no other step closes would keep the press below from
    // returning.
    steps.push_back([] { EndMenu(); });
    TWatch run{steps};
    watch = &run;
    // With no window given, the timer belongs to the thread, and whichever loop is running
    // dispatches it, the menu's own included.
    const UINT_PTR timer = SetTimer(nullptr, 0, 60, &WatchTick);
    const POINT p = button->ClientToScreen(POINT{4, 4});
    // The real cursor goes to the button too. Left over another button, it could count as hovering
    // and switch the drop-down.
    SetCursorPos(p.x, p.y);
    bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button->Left() + 4, button->Top() + 4));
    // No drop-down showing is not enough to stop: during a switch the first one can be closed
    // while the click on the next button is still pending.
    PumpUntil([&] { return run.Next >= run.Steps.size() && !bar->DropDownShowing() && !bar->PendingClickButton(); });
    // The timer stops before the pointer is cleared and before run goes out of scope, so no tick
    // can reach a dead TWatch.
    KillTimer(nullptr, timer);
    watch = nullptr;
    bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(button->Left() + 4, button->Top() + 4));
  }
  static void Key(WORD key) {
    // Posted, because the menu's loop takes its keys from the message queue; a sent message would
    // go past that loop.
    for (HWND w : MenuWindows()) PostMessageA(w, WM_KEYDOWN, key, 0);
  }
  TMainMenu* menu;
  TKsqDockPanel* panel;
  TKsqCustomToolBar* bar;
};

TEST_F(MenuBarTest, AMenuBecomesButtonsInOrderAndGoesWithThem) {
  EXPECT_EQ(Captions(), (std::vector<std::string>{"&File", "&Edit", "&View"}));
  EXPECT_EQ(bar->Menu(), menu);
  EXPECT_FALSE(bar->ControlStyle.Contains(csAcceptsControls));
  bar->SetMenu(nullptr);
  EXPECT_TRUE(Captions().empty());
  bar->SetMenu(menu);
  // The form owns the menu, but a component freed early takes itself off its owner's list, so the
  // form does not free it twice.
  delete menu;
  EXPECT_EQ(bar->Menu(), nullptr) << "a freed menu takes its buttons along";
  EXPECT_TRUE(Captions().empty());
}

TEST_F(MenuBarTest, ADropDownShowsTheSubItemsUnderTheButtonAndGivesThemBack) {
  TKsqToolBarMenuButton* file = Button(0);
  TMenuItem* fileItem = file->MenuItem();
  RECT placed{};
  // Starts at -1 so that a step that never ran cannot pass for a count of 0.
  int borrowedWhileOpen = -1;
  DropDown(file, {[&] {
             const auto windows = MenuWindows();
             if (!windows.empty()) placed = WindowRectOf(windows[0]);
             borrowedWhileOpen = fileItem->Count();
             EXPECT_TRUE(bar->DropDownShowing());
             EXPECT_EQ(bar->OpenMenuButton(), file);
             EXPECT_EQ(bar->BorrowedMenuItem(), fileItem);
           }});
  const POINT under = file->ClientToScreen(POINT{0, file->Height()});
  EXPECT_EQ(borrowedWhileOpen, 0) << "the sub-items were lent to the drop-down";
  EXPECT_NEAR(placed.left, under.x, 3);
  EXPECT_NEAR(placed.top, under.y, 3);
  // An ASSERT, because the items are read by index next.
  ASSERT_EQ(fileItem->Count(), 3);
  EXPECT_EQ(fileItem->Items(0)->Caption(), "FileOne");
  EXPECT_EQ(fileItem->Items(2)->Caption(), "FileThree");
  EXPECT_EQ(bar->DropDownMenu(), nullptr);
  EXPECT_FALSE(bar->DropDownShowing());
  EXPECT_EQ(bar->LastMenuButton(), nullptr) << "cleared with the borrowed items";
}

TEST_F(MenuBarTest, LeftRightAndHoverSwitchDropDowns) {
  std::vector<std::string> opened;
  // Waits (this step again at the next tick) while the switch has no drop-down open yet.
  auto record = [&] {
    if (!bar->OpenMenuButton()) {
      // WatchTick has already moved Next on. For the third step it went from 2 to 3, and this puts
      // it back to 2, so the closing EndMenu step waits until the new drop-down has been recorded.
      --watch->Next;
      return;
    }
    opened.push_back(bar->OpenMenuButton()->MenuItem()->Caption());
  };
  auto hover = [&](int i) {
    // The index is copied into the inner function, which runs ticks later, when hover has long
    // returned.
    return [this, i] {
      const POINT p = Button(i)->ClientToScreen(POINT{5, 5});
      SetCursorPos(p.x, p.y);
    };
  };
  // Each from a fresh press: Right on an item without sub-items moves on, Left at the top
  // level moves back (round the bar), hovering another button switches.
  struct Case {
    const char* Name;
    int Button;
    std::function<void()> Act;
    std::vector<std::string> Opened;
  };
  const Case cases[] = {
      {"Right", 0, [] { Key(VK_RIGHT); }, {"&File", "&Edit"}},
      {"Left", 1, [] { Key(VK_LEFT); }, {"&Edit", "&File"}},
      {"Left round the bar", 0, [] { Key(VK_LEFT); }, {"&File", "&View"}},
      {"hover", 0, hover(2), {"&File", "&View"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    opened.clear();
    DropDown(Button(c.Button), {record, c.Act, record});
    EXPECT_EQ(opened, c.Opened);
  }
  EXPECT_EQ(menu->Items()->Items(2)->Count(), 3) << "every borrowed item came back";
}

TEST_F(MenuBarTest, ClickingTheOpenButtonClosesItsDropDownForGood) {
  TKsqToolBarMenuButton* edit = Button(1);
  // The two empty steps give the click two more ticks, about 120 ms, to close the drop-down before
  // the added EndMenu step would.
  DropDown(edit, {[&] {
                    const POINT p = edit->ClientToScreen(POINT{5, 5});
                    SetCursorPos(p.x, p.y);
                    INPUT clicks[2] = {};
                    clicks[0].type = clicks[1].type = INPUT_MOUSE;
                    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
                    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
                    // Real input at the cursor's place reaches the menu's loop as a user's click
                    // does; a message performed on the bar would bypass that loop.
                    SendInput(2, clicks, sizeof(INPUT));
                  },
                  [] {}, [] {}});
  // Leaves time for a late reopening by the same click to show itself before the checks.
  Sleep(100);
  Application->ProcessMessages();
  EXPECT_FALSE(bar->DropDownShowing());
  EXPECT_TRUE(MenuWindows().empty());
  EXPECT_EQ(edit->MenuItem()->Count(), 3);
}

TEST_F(MenuBarTest, TheDropDownOpensUpwardAtTheBottomAndLeftAtTheRight) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // Puts the form's right edge 200 pixels past the screen and its top 60 pixels above the bottom,
  // so the last button has too little room below it and to its right.
  form->SetBounds(screenW - form->Width() + 200, screenH - 60, form->Width(), form->Height());
  TKsqToolBarMenuButton* view = Button(2);
  RECT placed{};
  DropDown(view, {[&] {
             const auto windows = MenuWindows();
             if (!windows.empty()) placed = WindowRectOf(windows[0]);
           }});
  const POINT top = view->ClientToScreen(POINT{0, 0});
  EXPECT_LT(placed.top, top.y) << "upward";
  EXPECT_LE(placed.right, screenW) << "pushed left";
}

TEST_F(MenuBarTest, WindowListItemsJoinTheWindowMenuOnlyWhileItDropsDown) {
  // Makes "&View" the form's window menu, the one whose drop-down takes the window-list entries.
  form->SetWindowMenu(menu->Items()->Items(2));
  auto other = std::make_unique<TForm>(nullptr);
  bar->WindowList()->AddObject("Report 1", other.get());
  // An entry without a form is listed like the others.
  bar->WindowList()->AddObject("Report 2", nullptr);
  std::vector<std::string> whileOpen;
  DropDown(Button(2), {[&] {
             TPopupMenu* popup = bar->DropDownMenu();
             // Without a popup the loop does not run, and the empty list fails the comparison
             // below instead of crashing here.
             for (int i = 0; popup && i < popup->Items()->Count(); ++i)
               whileOpen.push_back(popup->Items()->Items(i)->Caption());
           }});
  EXPECT_EQ(whileOpen, (std::vector<std::string>{"ViewOne", "ViewTwo", "ViewThree", "Report 1", "Report 2"}));
  EXPECT_EQ(menu->Items()->Items(2)->Count(), 3) << "the window-list items are gone";
  EXPECT_EQ(bar->WindowListItems()->Count(), 0);
}

TEST_F(MenuBarTest, TheKeyHookSendsKeysToTheBarAndGoesWithIt) {
  std::vector<WORD> keys;
  bar->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  bar->InstallMenuKeyHook();
  // Posted to the form and not to the bar, so the bar can hear of it only through the hook.
  PostMessageA(form->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  Application->ProcessMessages();
  EXPECT_EQ(keys, (std::vector<WORD>{VK_RIGHT}));
  // Freed with the hook still installed: the key posted next must reach nobody, and the count
  // stays at 1.
  delete bar;
  PostMessageA(form->Handle(), WM_KEYDOWN, VK_LEFT, 0);
  Application->ProcessMessages();  // no hook left pointing at the freed bar
  EXPECT_EQ(keys.size(), 1u);
}

// ---- Merging ------------------------------------------------------------------------------
TEST_F(MenuBarTest, MergingByGroupIndexRebindsOrAddsButtons) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, int>> Merged;  // caption, group index
    std::vector<std::string> Buttons;
  };
  menu->Items()->Items(0)->SetGroupIndex(1);
  menu->Items()->Items(1)->SetGroupIndex(2);
  menu->Items()->Items(2)->SetGroupIndex(9);
  // In the third case One (1) takes the button of "&File" and Nine (9) that of "&View". New (5)
  // matches no group and goes to the end, not between 2 and 9, while "&Edit" (2) stays.
  const Case cases[] = {
      {"a matching group takes the button", {{"Child", 2}}, {"&File", "Child", "&View"}},
      {"group 0 always adds", {{"Extra", 0}}, {"&File", "&Edit", "&View", "Extra"}},
      {"both, in order", {{"One", 1}, {"New", 5}, {"Nine", 9}}, {"One", "&Edit", "Nine", "New"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* merged = new TMainMenu(form.get());
    for (const auto& [caption, group] : c.Merged) {
      TMenuItem* item = Item(caption);
      item->SetGroupIndex(group);
      merged->Items()->Add(item);
    }
    bar->SetMergedMenu(merged);
    EXPECT_EQ(Captions(), c.Buttons);
    bar->SetMergedMenu(merged);
    EXPECT_EQ(Captions(), c.Buttons) << "the same menu again changes nothing";
    bar->SetMergedMenu(menu);
    EXPECT_EQ(bar->MergedMenu(), merged) << "the bar's own menu merges not";
    bar->UnmergeMenu(merged);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"&File", "&Edit", "&View"}));
    // Merged once more, since UnmergeMenu has just undone it; now deleting the menu itself has to
    // bring the bar's own captions back.
    bar->SetMergedMenu(merged);
    delete merged;
    EXPECT_EQ(bar->MergedMenu(), nullptr) << "a freed merged menu is unmerged";
    EXPECT_EQ(Captions(), (std::vector<std::string>{"&File", "&Edit", "&View"}));
  }
}

// Freed after its drop-down closed but before the bar heard of it: the sub-items would die
// with the drop-down.
TEST_F(MenuBarTest, FreeingTheBarGivesBorrowedItemsBack) {
  TMenuItem* file = menu->Items()->Items(0);
  TKsqToolBarMenuButton* button = Button(0);
  // Set up by hand, because DropDown would pump messages until the bar had heard of the closing
  // and returned the items, and that is the moment this test must stop short of.
  TWatch run{{[] { EndMenu(); }}};
  watch = &run;
  const UINT_PTR timer = SetTimer(nullptr, 0, 60, &WatchTick);
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button->Left() + 4, button->Top() + 4));
  KillTimer(nullptr, timer);
  watch = nullptr;
  ASSERT_EQ(file->Count(), 0) << "still lent";
  delete bar;
  // Whatever is still queued from the closed drop-down is handled now, with the bar gone, before
  // the items are counted.
  Application->ProcessMessages();
  ASSERT_EQ(file->Count(), 3);
  EXPECT_EQ(file->Items(1)->Caption(), "FileTwo");
}

}  // namespace
