// MDI frames and children: the client window, the children's list and activation, the
// window menu and the refresh requests.
#include <memory>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Menus.h"
#include "VclTestSupport.h"

namespace {

// Counts the refresh requests that reach the frame's client window.
class RefreshCounter {
 public:
  explicit RefreshCounter(HWND client) : client_(client) {
    self = this;
    old_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefreshCounter::Proc)));
  }
  ~RefreshCounter() {
    SetWindowLongPtrA(client_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
    self = nullptr;
  }
  RefreshCounter(const RefreshCounter&) = delete;
  RefreshCounter& operator=(const RefreshCounter&) = delete;
  int Refreshes = 0;

 private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_MDIREFRESHMENU) ++self->Refreshes;
    return CallWindowProcA(self->old_, wnd, msg, w, l);
  }
  static inline RefreshCounter* self = nullptr;
  HWND client_;
  WNDPROC old_;
};

class MDITest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    frame = new TForm(nullptr);
    frame->SetPosition(poDesigned);
    frame->SetBounds(50, 50, 600, 400);
    frame->SetFormStyle(fsMDIForm);
    menu = new TMainMenu(frame);
    window = new TMenuItem(frame);
    window->SetCaption("&Window");
    auto* tile = new TMenuItem(frame);
    tile->SetCaption("&Tile");
    window->Add(tile);
    menu->Items()->Add(window);
    frame->SetMenu(menu);
    frame->SetWindowMenu(window);
    frame->Show();
  }
  void TearDown() override {
    delete frame;
    VclTest::TearDown();
  }
  TForm* Child(const std::string& caption) {
    auto* child = new TForm(frame);
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(0, 0, 200, 150);
    child->SetCaption(caption);
    child->Show();
    return child;
  }
  std::vector<std::string> WindowMenuTexts() {
    std::vector<std::string> texts;
    HMENU m = window->Handle();
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      char buf[64] = {};
      GetMenuStringA(m, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
      texts.push_back(buf);
    }
    return texts;
  }
  TForm* frame;
  TMainMenu* menu;
  TMenuItem* window;
};

TEST_F(MDITest, AFrameHoldsItsChildrenInTheClientWindow) {
  ASSERT_NE(frame->ClientHandle(), nullptr);
  char cls[32] = {};
  GetClassNameA(frame->ClientHandle(), cls, sizeof cls);
  EXPECT_STREQ(cls, "MDIClient");
  RECT client, frameClient;
  GetWindowRect(frame->ClientHandle(), &client);
  GetClientRect(frame->Handle(), &frameClient);
  EXPECT_EQ(client.right - client.left, frameClient.right);
  EXPECT_EQ(frame->MDIChildCount(), 0);
  EXPECT_EQ(frame->ActiveMDIChild(), nullptr);

  TForm* a = Child("Alpha");
  TForm* b = Child("Beta");
  EXPECT_EQ(GetParent(a->Handle()), frame->ClientHandle());
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->MDIChildren(0), a);
  EXPECT_EQ(frame->MDIChildren(1), b);
  EXPECT_THROW(frame->MDIChildren(2), EListError);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  SendMessageA(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  delete a;
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
}

TEST_F(MDITest, AlignedControlsKeepTheirPlaceBesideTheClient) {
  auto* bar = new TPanel(frame);
  bar->SetParent(frame);
  bar->SetAlign(alTop);
  bar->SetHeight(30);
  RECT r;
  GetWindowRect(frame->ClientHandle(), &r);
  MapWindowPoints(nullptr, frame->Handle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.top, 30);
  frame->SetHeight(frame->Height() + 50);
  Application->ProcessMessages();
  RECT after;
  GetWindowRect(frame->ClientHandle(), &after);
  MapWindowPoints(nullptr, frame->Handle(), reinterpret_cast<POINT*>(&after), 2);
  EXPECT_EQ(after.top, 30);
  EXPECT_EQ(after.bottom - after.top, r.bottom - r.top + 50);
}

TEST_F(MDITest, ThePlainWindowMenuListsTheChildrenAndFollowsTheirNames) {
  TForm* a = Child("Alpha");
  Child("Beta");
  std::vector<std::string> texts = WindowMenuTexts();
  ASSERT_GE(texts.size(), 4u) << texts.size();
  EXPECT_EQ(texts[0], "&Tile");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "&1 Alpha"), texts.end());
  a->SetCaption("Gamma");
  texts = WindowMenuTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "&1 Gamma"), texts.end());
}

TEST_F(MDITest, TheClientIsAskedToRefreshWhenChildrenComeGoAreActivatedOrRenamed) {
  RefreshCounter counter(frame->ClientHandle());
  TForm* a = Child("Alpha");
  int afterCreate = counter.Refreshes;
  EXPECT_GE(afterCreate, 1);
  TForm* b = Child("Beta");
  int afterSecond = counter.Refreshes;
  EXPECT_GT(afterSecond, afterCreate);
  SendMessageA(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Handle()), 0);
  EXPECT_GT(counter.Refreshes, afterSecond);
  int beforeRename = counter.Refreshes;
  b->SetCaption("Delta");
  EXPECT_GT(counter.Refreshes, beforeRename);
  int beforeDelete = counter.Refreshes;
  delete b;
  EXPECT_GT(counter.Refreshes, beforeDelete);
}

// A frame subclassed by a party that draws the active child's caption buttons hears when a
// child is maximized, restored or closed, but not of a plain resize.
int childNotices = 0;
WNDPROC frameProc = nullptr;
LRESULT CALLBACK CountChildNotices(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == CM_MDICHILDCHANGE) ++childNotices;
  return CallWindowProcA(frameProc, w, m, wp, lp);
}

TEST_F(MDITest, TheFrameHearsOfNewChildStatesButNotOfPlainResizes) {
  int& notices = childNotices;
  notices = 0;
  frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(frame->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountChildNotices)));
  TForm* a = Child("Alpha");
  int before = notices;
  a->SetBounds(10, 10, 220, 160);
  EXPECT_EQ(notices, before) << "a plain resize";
  a->SetWindowState(wsMaximized);
  EXPECT_GT(notices, before) << "maximized";
  before = notices;
  a->SetWindowState(wsNormal);
  EXPECT_GT(notices, before) << "restored";
  before = notices;
  delete a;
  EXPECT_GT(notices, before) << "closed";
  SetWindowLongPtrA(frame->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc));
}

// The system puts a maximised child's system menu before the bar's items and its caption
// buttons after them, and puts them back only on a menu new to it: the menu's own items made
// again keep them in their places, so the buttons and the system menu stay and work.
TEST_F(MDITest, AMaximisedChildsItemsStayOnTheBarWhenTheMenuIsMadeAgain) {
  TForm* a = Child("Alpha");
  a->SetWindowState(wsMaximized);
  HMENU bar = menu->Handle();
  auto ids = [&] {
    std::vector<UINT> found;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) found.push_back(GetMenuItemID(bar, i));
    return found;
  };
  const UINT system = static_cast<UINT>(-1);  // the system menu is a sub-menu
  ASSERT_EQ(ids(), (std::vector<UINT>{system, system, SC_MINIMIZE, SC_RESTORE, SC_CLOSE}));
  HMENU childMenu = GetSubMenu(bar, 0);
  auto* edit = new TMenuItem(frame);
  edit->SetCaption("&Edit");
  menu->Items()->Add(edit);
  EXPECT_EQ(ids(), (std::vector<UINT>{system, system, edit->Command(), SC_MINIMIZE, SC_RESTORE, SC_CLOSE}));
  EXPECT_EQ(GetSubMenu(bar, 0), childMenu);
  EXPECT_EQ(GetSubMenu(bar, 1), window->Handle());
  // The buttons' commands reach the child, as a click on them sends them.
  SendMessageA(frame->Handle(), WM_COMMAND, SC_RESTORE, 0);
  EXPECT_EQ(a->WindowState(), wsNormal);
  EXPECT_EQ(ids(), (std::vector<UINT>{system, edit->Command()})) << "the system took its items back";
}

// A child cannot be hidden: closed, it goes, and a maximized one takes its buttons and name
// off the frame's bar and caption with it (hidden, it left them there, doing nothing).
TEST_F(MDITest, AClosedChildGoesWithItsButtonsAndName) {
  frame->SetCaption("Frame");
  TForm* a = Child("Alpha");
  TForm* b = Child("Beta");
  b->SetWindowState(wsMaximized);
  HMENU bar = menu->Handle();
  ASSERT_EQ(GetMenuItemID(bar, GetMenuItemCount(bar) - 1), UINT(SC_CLOSE));
  a->Close();
  Application->ProcessMessages();
  ASSERT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->MDIChildren(0), b);
  b->Close();
  Application->ProcessMessages();
  EXPECT_EQ(frame->MDIChildCount(), 0);
  EXPECT_EQ(GetMenuItemCount(bar), 1) << "the Window menu alone";
  char caption[64] = {};
  GetWindowTextA(frame->Handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Frame");
}

TEST(MDIChildTest, AChildNeedsAFrame) {
  InitApplication();
  TForm child(nullptr);
  child.SetFormStyle(fsMDIChild);
  try {
    child.HandleNeeded();
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot create form. No MDI forms are currently active");
  }
}

}  // namespace
