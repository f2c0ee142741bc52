// A maximized MDI child's buttons on the menu bar of an MDI frame with three children: their
// pixels (exact glyphs, a grey restore without the maximize icon), their clicks, the bar
// following the children, the form hook leaving the frame's window as it found it, and a
// floating bar staying on top of the frame as children close.
#include <functional>

#include "DockTestSupport.h"
#include "KsqToolBarSubclass.h"
#include "Menus.h"
#include "other_program_window.h"

namespace {

class MDIButtonsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    frame = std::make_unique<TForm>(nullptr);
    frame->SetPosition(poDesigned);
    frame->SetBounds(40, 40, 640, 420);
    frame->SetFormStyle(fsMDIForm);
    frame->Show();
    originalProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame->Handle(), GWLP_WNDPROC));
    panel = new TKsqDockPanel(frame.get());
    panel->SetParent(frame.get());
    menu = new TMainMenu(frame.get());
    for (const char* caption : {"&File", "&Window"}) {
      auto* item = new TMenuItem(frame.get());
      item->SetCaption(caption);
      menu->Items()->Add(item);
    }
    bar = new TKsqCustomToolBar(frame.get());
    bar->SetParent(panel);
    bar->SetMenu(menu);
    bar->SetWholeRow(true);
    bar->SetShowMDIButtons(true);
    for (const char* caption : {"One", "Two", "Three"}) {
      auto* child = new TForm(frame.get());
      child->SetFormStyle(fsMDIChild);
      child->SetCaption(caption);
      child->Show();
      children.push_back(child);
    }
  }
  void TearDown() override {
    frame.reset();
    VclTest::TearDown();
  }
  std::unique_ptr<TBitmap> Painted() {
    bar->HandleNeeded();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(bar->Width(), bar->Height());
    bar->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
    return bitmap;
  }
  std::unique_ptr<TForm> frame;
  WNDPROC originalProc = nullptr;
  TKsqDockPanel* panel;
  TMainMenu* menu;
  TKsqCustomToolBar* bar;
  std::vector<TForm*> children;
};

TEST_F(MDIButtonsTest, AMaximizedChildsButtonsArePaintedWithTheirGlyphs) {
  EXPECT_TRUE(bar->ShowMDIButtons());
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame->Handle(), GWLP_WNDPROC)), originalProc) << "hooked";
  TForm* active = children.back();
  active->SetBorderIcons({biSystemMenu, biMinimize});  // no maximize: a grey restore
  active->SetWindowState(wsMaximized);
  auto bitmap = Painted();
  ASSERT_TRUE(bar->MDIChildMaximized());
  const TRect close = bar->MDICloseRect(), restore = bar->MDIRestoreRect(), minimize = bar->MDIMinimizeRect();
  EXPECT_EQ(close.right - close.left, 18);
  EXPECT_EQ(bar->Width(), panel->Width() - 2 - 4) << "a whole-row bar fills its row";
  EXPECT_EQ(close.left, bar->Width() - bar->RightHandleWidth() - 21) << "the handle keeps its place";
  EXPECT_EQ(restore.right, close.left - 1);
  EXPECT_EQ(minimize.right, restore.left - 1);
  const int x = close.left + 5, y = close.top + 5;
  struct Probe {
    const char* Name;
    int X, Y;
    TColor Colour;
  };
  const int rx = restore.left + 5, ry = restore.top + 5, mx = minimize.left + 5, my = minimize.top + 5;
  const Probe probes[] = {
      {"close stroke start", x, y + 7, clBlack},          {"close cross", x + 4, y + 4, clBlack},
      {"close end excluded", x + 8, y, clNone},           {"restore top bar grey", rx + 2, ry, TColor(0x808080)},
      {"restore box grey", rx, ry + 8, TColor(0x808080)}, {"minimize line", mx + 1, my + 7, clBlack},
      {"minimize end excluded", mx + 7, my + 7, clNone},
  };
  for (const Probe& p : probes) {
    const TColor got = bitmap->Canvas()->Pixel(p.X, p.Y);
    if (p.Colour == clNone) {
      EXPECT_NE(got, clBlack) << p.Name;
    } else {
      EXPECT_EQ(got, p.Colour) << p.Name;
    }
  }
  EXPECT_FALSE(bar->PtInMDIRestore(TPoint(rx + 4, ry + 4))) << "clicks on a grey restore are ignored";
  EXPECT_TRUE(bar->PtInMDIMinimize(TPoint(mx + 4, my + 4)));
}

TEST_F(MDIButtonsTest, CloseActsOnlyWhenReleasedOnItAndTheLastChildLeavesNoButton) {
  TForm* active = children.back();
  active->SetWindowState(wsMaximized);
  Painted();
  int closes = 0;
  active->OnClose = [&](TObject*, TCloseAction& action) {
    ++closes;
    action = caNone;
  };
  const TRect close = bar->MDICloseRect();
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.left + 4, close.top + 4));
  EXPECT_TRUE(bar->MDIButtons().CloseDown);
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(close.left - 40, close.top + 4));
  EXPECT_EQ(closes, 0) << "released outside: the child stays";
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.left + 4, close.top + 4));
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(close.left + 4, close.top + 4));
  EXPECT_EQ(closes, 1);
  active->OnClose = nullptr;
  for (TForm* child : children) delete child;
  children.clear();
  Painted();
  EXPECT_FALSE(bar->MDIChildMaximized()) << "no child, no buttons";
  EXPECT_EQ(bar->ActiveMDIChild(), nullptr);
}

// A floating bar is put on top again whenever the focus or the activation moves into its frame:
// another child made active, a child closed (the menu bar's close button, its own from the
// restored state), the frame made active again from another program or by a form of its own that
// closes. In a Wine virtual desktop each of these raised the frame on the screen over the
// floating bar, which Wine's order of windows still kept above (so no test sees the raise
// itself): the bar was drawn behind the frame. Another form of the program that takes the
// activation moves nothing: it stays above the bar.
TEST_F(MDIButtonsTest, AFloatingBarIsPutOnTopAgainWheneverItsFrameTakesTheFocus) {
  auto* floating = new TKsqCustomToolBar(frame.get());
  floating->SetCaption("Floating");
  floating->SetParent(panel);
  auto* button = new TKsqToolBarMenuButton(frame.get());
  button->SetKsqToolBar(floating);
  floating->MakeFloating(frame->Left() + 300, frame->Top() + 200, true);
  Application->ProcessMessages();
  TFloatingWindow* window = floating->FloatingWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(IsWindowVisible(window->Handle()));
  int raised = 0;
  const TWndMethod proc = window->WindowProc;
  window->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_WINDOWPOSCHANGED && !(reinterpret_cast<WINDOWPOS*>(m.LParam)->flags & SWP_NOZORDER)) ++raised;
    proc(m);
  };
  RECT frameRect{};
  GetWindowRect(frame->Handle(), &frameRect);
  const test_support::TOtherProgramWindow other(
      {frameRect.left, frameRect.bottom + 20, frameRect.left + 200, frameRect.bottom + 120});
  std::unique_ptr<TForm> dialog;
  const struct {
    const char* Name;
    std::function<void()> Act;
    bool Raises;
  } cases[] = {
      {"another child made active", [&] { SendMessageA(frame->ClientHandle(), WM_MDINEXT, 0, 0); }, true},
      {"the maximized child closed by the menu bar's close button",
       [&] {
         children.back()->SetWindowState(wsMaximized);
         Painted();
         const TRect close = bar->MDICloseRect();
         bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.left + 4, close.top + 4));
         bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(close.left + 4, close.top + 4));
       },
       true},
      {"a restored child closed by its own close",
       [&] {
         children[1]->SetWindowState(wsNormal);
         SendMessageA(children[1]->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
       },
       true},
      {"the frame made active again from another program",
       [&] {
         SetForegroundWindow(other.Handle());
         PumpUntil([&] { return GetForegroundWindow() == other.Handle(); }, 1000);
         raised = 0;
         SetForegroundWindow(frame->Handle());
       },
       true},
      {"another form of the program made active",
       [&] {
         dialog = std::make_unique<TForm>(nullptr);
         dialog->SetPosition(poDesigned);
         dialog->SetBounds(frameRect.left + 100, frameRect.top + 100, 200, 120);
         dialog->Show();
       },
       false},
      {"that form closed", [&] { dialog->Close(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!dialog) SetForegroundWindow(frame->Handle());
    Application->ProcessMessages();
    ASSERT_EQ(GetActiveWindow(), dialog ? dialog->Handle() : frame->Handle());
    raised = 0;
    c.Act();
    PumpUntil([&] { return raised > 0; }, 300);
    EXPECT_EQ(raised > 0, c.Raises);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_EQ(GetWindowLongA(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST) << "still topmost";
  }
  window->WindowProc = proc;
}

// The bar repaints when the active child changes or goes (the frame's hook hears of it).
TEST_F(MDIButtonsTest, TheBarRepaintsWhenTheActiveChildChanges) {
  children.back()->SetWindowState(wsMaximized);
  Painted();
  ValidateRect(bar->Handle(), nullptr);
  delete children.back();
  children.pop_back();
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(bar->Handle(), &dirty, FALSE)) << "invalidated when the child went";
}

// Another party's hook on top: freeing the bar leaves it in place and the frame working; the
// frame moved after the bar is gone runs its own procedure.
TEST_F(MDIButtonsTest, TheFormHookLeavesTheFrameAsItFoundIt) {
  static int seen = 0;
  struct Other {
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
      if (m == WM_WINDOWPOSCHANGED) ++seen;
      return ksq_toolbar::CallReplacedProc(w, &Other::Proc, m, wp, lp);
    }
  };
  const HWND window = frame->Handle();
  ASSERT_TRUE(ksq_toolbar::SubclassWindow(window, &Other::Proc));
  delete bar;
  seen = 0;
  frame->SetBounds(60, 60, 600, 400);
  EXPECT_GE(seen, 1) << "the other hook still serves";
  ksq_toolbar::UnsubclassWindow(window, &Other::Proc);
  frame->SetBounds(70, 70, 600, 400);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), originalProc)
      << "the frame's own procedure again";
}

// The buttons stand before the right-hand handle wherever it shows (its chevron lay over the
// close button), and at the bar's end without it.
TEST_F(MDIButtonsTest, TheButtonsLeaveTheRightHandleItsPlace) {
  children.back()->SetWindowState(wsMaximized);
  for (const bool handle : {true, false}) {
    SCOPED_TRACE(handle ? "handle" : "no handle");
    bar->SetShowRightHandle(handle);
    Painted();
    const TRect close = bar->MDICloseRect();
    EXPECT_EQ(close.right + 3 + (handle ? bar->RightHandleWidth() : 0), bar->Width());
    EXPECT_FALSE(bar->PtInRightHandle(TPoint(close.right - 1, close.top + 4)));
  }
}

// On a narrow frame the buttons keep their room: a menu item that would reach under the
// minimize button goes behind the chevron while the child is maximized (the minimize glyph
// lay over it and a click on the glyph opened the item), and comes back when it is restored.
TEST_F(MDIButtonsTest, MenuItemsThatReachUnderTheButtonsGoBehindTheChevron) {
  auto shownRight = [&] {
    int right = 0;
    for (int i = 0; i < bar->ControlCount(); ++i)
      if (TControl* c = bar->Controls(i); c->Visible() && bar->HiddenControls()->IndexOf(c) < 0)
        right = std::max(right, c->Left() + c->Width());
    return right;
  };
  Painted();
  ASSERT_EQ(bar->HiddenControls()->Count(), 0);
  // Room for the items and the handle, less than the buttons need besides.
  const int length = shownRight() + bar->RightHandleWidth() + 10;
  frame->SetClientWidth(frame->ClientWidth() - (bar->Width() - length));
  ASSERT_EQ(bar->Width(), length);
  ASSERT_EQ(bar->HiddenControls()->Count(), 0) << "the items fit beside the handle";
  TForm* active = children.back();
  active->SetWindowState(wsMaximized);
  Painted();
  ASSERT_TRUE(bar->MDIChildMaximized());
  const TRect minimize = bar->MDIMinimizeRect();
  EXPECT_GE(bar->HiddenControls()->Count(), 1) << "the last item went behind the chevron";
  EXPECT_LE(shownRight(), minimize.left) << "no item under the buttons";
  active->SetWindowState(wsNormal);
  Painted();
  EXPECT_EQ(bar->HiddenControls()->Count(), 0) << "restored, the child gives the room back";
  active->SetWindowState(wsMaximized);
  Painted();
  const TPoint glyph(minimize.left + 8, minimize.top + 8);
  bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(glyph.x, glyph.y));
  bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(glyph.x, glyph.y));
  Application->ProcessMessages();
  EXPECT_EQ(active->WindowState(), wsMinimized) << "the glyph minimizes";
  EXPECT_EQ(bar->OpenMenuButton(), nullptr);
}

TEST_F(MDIButtonsTest, WithoutTheWholeRowFlagNoButtonsAreShown) {
  bar->SetShowMDIButtons(false);
  bar->SetWholeRow(false);
  bar->SetShowMDIButtons(true);
  EXPECT_FALSE(bar->ShowMDIButtons());
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame->Handle(), GWLP_WNDPROC)), originalProc);
}

}  // namespace
