// The pager's hooks on its form: the wheel over it switching tabs, pagers and a form storage
// sharing one form and leaving it in any order, the MDI buttons of a maximized child, and the
// MDI hooks of a menu bar and a pager on one frame window.
#include <algorithm>
#include <array>
#include <functional>

#include "DockTestSupport.h"
#include "KsqToolBarSubclass.h"
#include "Menus.h"
#include "PagerTestSupport.h"
#include "StdCtrls.h"
#include "ZqFormPlacement.h"
#include "ZqWndProcHook.h"

namespace {

// Takes a point in the control's client coordinates and moves the real system cursor there. The
// wheel tests need this because Wheel sends no position, and the pager refuses a turn while the
// cursor is outside it.
void PointAt(TControl* control, int x, int y) {
  const POINT p = control->ClientToScreen({x, y});
  SetCursorPos(p.x, p.y);
}

// CM_MOUSEWHEEL as the form hears it when the wheel turns over one of its controls.
void Wheel(TCustomForm* form, int delta) { form->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); }

// ---- The wheel ------------------------------------------------------------------------------
class PagerWheelTest : public PagerFormTest {
 protected:
  // Sets up what a turn needs to be taken: the wheel on, the pager expanded, the focus on the form
  // and the cursor over the pager. The IsPassedOn test breaks these one at a time.
  void SetUp() override {
    PagerFormTest::SetUp();
    LoadPages(5);
    // With page 2 disabled and page 3 hidden, the tabs that can be selected are 0, 1 and 4.
    pager->Pages(2)->SetTabEnabled(false);
    pager->Pages(3)->SetTabVisible(false);
    pager->SetActivePageIndex(0);
    form->OnMouseWheel = [this](TObject*, TShiftState, int, POINT, bool&) { ++passedOn; };
    form->SetFocus();
    PointAt(pager, 300, 20);
  }
  // Turns that reached the form's own OnMouseWheel, that is, those the pager did not take.
  int passedOn = 0;
};

TEST_F(PagerWheelTest, TurnsSelectTheNeighbouringSelectableTabWithoutWrapping) {
  EXPECT_EQ(pager->HookedForm(), form.get());
  // From tab 0 the first turn down gives 1, the second skips 2 and 3 to land on 4, and the third
  // stays on 4. Upwards it runs 1, 0 and then stays on 0.
  const struct { int Delta, Expected; } steps[] = {{-120, 1}, {-120, 4}, {-120, 4}, {120, 1}, {120, 0}, {120, 0}};
  for (const auto& s : steps) {
    Wheel(form.get(), s.Delta);
    EXPECT_EQ(pager->ActivePageIndex(), s.Expected) << s.Delta;
  }
  // Covers the third and sixth turns too: at either end the tab does not change, yet the turn is
  // still not handed to the form.
  EXPECT_EQ(passedOn, 0) << "the pager took every turn";
  pager->SetFocus();
  Wheel(form.get(), -120);
  EXPECT_EQ(pager->ActivePageIndex(), 1) << "the pager's own focus does not stop it";
}

TEST_F(PagerWheelTest, IsPassedOnWhenMinimizedOffOutsideOrFocusedInside) {
  // Has no parent until the "focus inside" case puts it on the active page, so the earlier cases
  // run without it.
  auto* edit = new TEdit(form.get());
  const struct {
    const char* Name;
    std::function<void()> Prepare, Undo;
  } cases[] = {
      {"minimized", [&] { pager->Collapse(); }, [&] { pager->Expand(); }},
      {"wheel off", [&] { pager->SetEnableWheel(false); }, [&] { pager->SetEnableWheel(true); }},
      {"cursor outside", [&] { PointAt(pager, 300, pager->Height() + 40); }, [&] { PointAt(pager, 300, 20); }},
      {"focus inside",
       [&] {
         edit->SetParent(pager->ActivePage());
         edit->SetFocus();
       },
       [&] { form->SetFocus(); }},
  };
  for (const auto& c : cases) {
    c.Prepare();
    // The counter keeps growing over the cases, so each one is measured against its value just
    // before the turn.
    const int before = passedOn;
    Wheel(form.get(), -120);
    EXPECT_EQ(pager->ActivePageIndex(), 0) << c.Name;
    EXPECT_EQ(passedOn, before + 1) << c.Name;
    // Puts the condition back so that the next case has a single reason for the turn to be passed
    // on.
    c.Undo();
  }
}

// A double click on a tab reports the tab; one on the caption band maximizes the form and
// restores it, as a system caption does, while the maximize button is among the pager's.
TEST_F(PagerWheelTest, ADoubleClickReportsATabAndOnTheCaptionBandTogglesTheForm) {
  std::vector<int> clicked;
  pager->OnTabDblClick = [&](TObject*, int tab) { clicked.push_back(tab); };
  pager->SetCanMove(false);  // a press in the caption band would start the form's modal move
  const TRect tab = pager->GetTabRect(1), caption = pager->GetCaptionRect();
  const POINT onTab{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}, onCaption{60, caption.top + 5};
  // The rows run in order and each starts from the window state the last one left. "caption"
  // maximizes the form, "caption again" brings it back to normal, and the last row starts at
  // normal, so staying there shows that nothing toggled.
  const struct {
    const char* Name;
    POINT At;
    TCaptionButtons Buttons;
    TWindowState After;
    std::vector<int> Tabs;
  } rows[] = {{"tab", onTab, {cbClose, cbMinimize, cbMaximize}, wsNormal, {1}},
              {"caption", onCaption, {cbClose, cbMinimize, cbMaximize}, wsMaximized, {}},
              {"caption again", onCaption, {cbMaximize}, wsNormal, {}},
              {"caption without the maximize button", onCaption, {cbClose, cbMinimize}, wsNormal, {}}};
  for (const auto& row : rows) {
    clicked.clear();
    pager->SetCaptionButtons(row.Buttons);
    pager->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.At.x, row.At.y));
    EXPECT_EQ(clicked, row.Tabs) << row.Name;
    EXPECT_EQ(form->WindowState(), row.After) << row.Name;
  }
  // Minimized is the third starting state. The double click is expected to give normal here, not
  // maximized as it does from normal.
  form->SetWindowState(wsMinimized);
  pager->SetCaptionButtons({cbMaximize});
  pager->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(onCaption.x, onCaption.y));
  EXPECT_EQ(form->WindowState(), wsNormal) << "a minimized form becomes normal";
}

// ---- Pagers and a form storage on one form --------------------------------------------------
class FormHooksTest : public VclTest {
 protected:
  // Builds a form that owns two pagers and a storage. The order test also calls this itself, once
  // per round, so it has to set every pointer anew.
  void SetUp() override {
    VclTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetPosition(poDesigned);
    form->SetBounds(40, 40, 700, 400);
    for (int i = 0; i < 2; ++i) {
      auto* pager = new TOpenPager(form.get());
      pager->SetParent(form.get());
      pager->SetAlign(alNone);
      // The pagers cover rows 0 to 148 and 160 to 308, so a cursor placed over one is never over
      // the other.
      pager->SetBounds(0, i * 160, 600, 149);
      for (int p = 0; p < 3; ++p) {
        auto* page = new TOpenPage(form.get());
        page->SetCaption("Tab " + std::to_string(p));
        page->SetPager(pager);
      }
      pager->Loaded();
      pager->SetActivePageIndex(0);
      pagers[i] = pager;
    }
    storage = new TZqFormStorage(form.get());
    // This width is the sign that the storage still hears the form: StoredMinWidth reads it back
    // through WM_GETMINMAXINFO.
    storage->MinMaxInfo()->Set<7>(kMinTrackWidth);
    form->Show();
    form->SetFocus();
  }
  // Freeing the form frees the pagers and the storage it still owns. Those a test deleted earlier
  // have already left its list of components.
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }

  // A pager still hooked switches tabs under the wheel.
  bool WheelReaches(TKsqToolBarPager* pager) {
    // Starts at tab 0 so that one turn down shows as tab 1. The message goes to the form, not to
    // the pager, so the tab changes only if the pager still listens there.
    pager->SetActivePageIndex(0);
    PointAt(pager, 300, 20);
    Wheel(form.get(), -120);
    return pager->ActivePageIndex() == 1;
  }
  int StoredMinWidth() {
    // Zeroed first, so the expected width can come only from the handling of the message.
    MINMAXINFO info{};
    form->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.ptMinTrackSize.x;
  }

  static constexpr int kMinTrackWidth = 321;
  std::unique_ptr<TForm> form;
  // Owned by the form. After a test deletes one, its pointer here is stale until SetUp runs again.
  std::array<TKsqToolBarPager*, 2> pagers{};
  TZqFormStorage* storage = nullptr;
};

TEST_F(FormHooksTest, TwoPagersAndAFormStorageLeaveInEveryOrderAndTheRestKeepHearing) {
  // Has to start sorted: next_permutation returns false once it wraps round to the sorted order,
  // so the loop sees all 3! = 6 orders.
  std::array<int, 3> order{0, 1, 2};  // 0, 1: the pagers; 2: the storage
  do {
    // Each round deletes all three objects, so the next needs a new form. The first round replaces
    // the one the test framework set up, and the framework tears down the last.
    TearDown();
    SetUp();
    std::array<bool, 3> alive{true, true, true};
    // With the order 2, 0, 1 the storage goes first and both pagers are tried, then pager 0 goes
    // and pager 1 is tried, then pager 1 goes and nothing is left to try.
    for (int gone : order) {
      if (gone == 2) {
        delete storage;
      } else {
        delete pagers[gone];
      }
      alive[gone] = false;
      for (int i = 0; i < 2; ++i) {
        if (alive[i]) {
          EXPECT_TRUE(WheelReaches(pagers[i])) << "pager " << i << " after " << gone;
        }
      }
      if (alive[2]) {
        EXPECT_EQ(StoredMinWidth(), kMinTrackWidth) << "after " << gone;
      }
    }
    // By now all three have left. Either no record for the form or a record that is not hooked
    // will do.
    const TZqHookInfos* infos = HookRegistry()->FindInfos(form.get());
    EXPECT_TRUE(!infos || !infos->Hooked()) << "the form has its own procedure again";
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(FormHooksTest, APagerMovedToAnotherFormLeavesTheFormItJoined) {
  TForm other(nullptr);
  other.SetBounds(60, 60, 700, 300);
  other.Show();
  pagers[0]->SetParent(&other);
  // Makes sure the pager has a window under its new parent before the hooked form is read.
  pagers[0]->HandleNeeded();
  EXPECT_EQ(pagers[0]->HookedForm(), &other);
  pagers[0]->SetActivePageIndex(0);
  PointAt(pagers[0], 300, 20);
  // The cursor is over the pager and the tab is 0 for both turns. Only the form that gets the
  // message differs, so the result depends on which form the pager listens to.
  Wheel(form.get(), -120);
  EXPECT_EQ(pagers[0]->ActivePageIndex(), 0) << "the first form no longer reaches it";
  Wheel(&other, -120);
  EXPECT_EQ(pagers[0]->ActivePageIndex(), 1);
  EXPECT_TRUE(WheelReaches(pagers[1]));
  // Deleted while its parent, a local, and its owner, the fixture's form, both still exist.
  delete pagers[0];
}

// ---- MDI buttons ----------------------------------------------------------------------------
// A frame whose window a test can destroy while the form lives.
class TOpenForm : public TForm {
 public:
  using TForm::TForm;
  using TWinControl::DestroyHandle;
};

// An MDI frame with a pager and two children. Tests tell whether the frame is hooked by comparing
// its current window procedure with originalProc.
class PagerMDITest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    frame = std::make_unique<TOpenForm>(nullptr);
    frame->SetPosition(poDesigned);
    frame->SetBounds(40, 40, 700, 460);
    frame->SetFormStyle(fsMDIForm);
    frame->Show();
    // Read before the pager exists, so it is the procedure the frame must have again once every
    // hook has left.
    originalProc = CurrentProc();
    pager = new TOpenPager(frame.get());
    pager->SetParent(frame.get());
    for (int p = 0; p < 2; ++p) {
      auto* page = new TOpenPage(frame.get());
      page->SetCaption("Tab " + std::to_string(p));
      page->SetPager(pager);
    }
    pager->Loaded();
    // "Two" is shown last and so is the active child; the tests maximize it as children.back().
    for (const char* caption : {"One", "Two"}) {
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
  WNDPROC CurrentProc() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame->Handle(), GWLP_WNDPROC)); }
  // UpdateWindow paints at once instead of waiting for the message loop, so the tests can read the
  // buttons' state and places on the next line.
  void Repaint() {
    pager->Invalidate();
    UpdateWindow(pager->Handle());
  }
  bool ButtonsShown() const {
    const TKsqGlowButton* buttons[] = {pager->MDIMinimizeButton(), pager->MDIRestoreButton(), pager->MDICloseButton()};
    return std::all_of(std::begin(buttons), std::end(buttons),
                       [](const TKsqGlowButton* b) { return b && b->Visible(); });
  }

  std::unique_ptr<TOpenForm> frame;
  WNDPROC originalProc = nullptr;
  TOpenPager* pager = nullptr;
  std::vector<TForm*> children;
};

TEST_F(PagerMDITest, AMaximizedChildShowsThreeButtonsRightOfTheTabsUntilRestored) {
  pager->SetAutoMDIButtons(true);
  EXPECT_NE(CurrentProc(), originalProc) << "hooked";
  EXPECT_EQ(TKsqToolBarPager::MDIHookPager(), pager);
  Repaint();
  EXPECT_FALSE(pager->MDIChildMaximized());
  EXPECT_EQ(pager->GetMDIButtonsRect(), TRect(-1, -1, -1, -1));
  children.back()->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_TRUE(pager->MDIChildMaximized());
  EXPECT_EQ(pager->ActiveMDIChild(), children.back());
  ASSERT_TRUE(ButtonsShown());
  const TRect area = pager->GetTabAreaRect(), r = pager->GetMDIButtonsRect();
  // Three buttons of 16 pixels, each followed by a gap of 2, make 54. If the tab area ends at 400,
  // the rectangle runs from 402 to 456 and the buttons start at 402, 420 and 438.
  EXPECT_EQ(r, TRect(area.right + 2, area.top, area.right + 18 * 3 + 2, area.bottom));
  TKsqGlowButton *minimize = pager->MDIMinimizeButton(), *restore = pager->MDIRestoreButton(),
                 *close = pager->MDICloseButton();
  EXPECT_EQ(minimize->Left(), r.left);
  EXPECT_EQ(restore->Left(), minimize->Left() + 16 + 2);
  EXPECT_EQ(close->Left(), restore->Left() + 16 + 2);
  // Centred in the rectangle, then raised by 4. With a top of 30 and a bottom of 54 this is (24 -
  // 16) / 2 + 30 - 4 = 30.
  const int top = (r.bottom - r.top - 16) / 2 + r.top - 4;
  for (const TKsqGlowButton* b : {minimize, restore, close}) {
    EXPECT_EQ(b->Top(), top);
    EXPECT_EQ(b->Width(), 16);
    EXPECT_TRUE(b->Enabled());
  }
  children.back()->SetWindowState(wsNormal);
  Repaint();
  EXPECT_FALSE(pager->MDIChildMaximized());
  for (const TKsqGlowButton* b : {minimize, restore, close}) EXPECT_FALSE(b->Visible());
}

// The restore button's glyph follows the frame: the maximize glyph while it is normal.
TEST_F(PagerMDITest, TheGlyphsAreDrawnInTheCaptionsTextColour) {
  pager->SetAutoMDIButtons(true);
  children.back()->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_TRUE(ButtonsShown());
  const TColor colour = pager->CurrentStyler()->PagerCaption()->GetText<&TVistaTextBackgroundValues::TextColor>();
  using TDraw = std::function<void(TCanvas*, const TRect&)>;
  const struct {
    const char* Name;
    TKsqGlowButton* Button;
    TDraw Draw;
  } glyphs[] = {
      {"close", pager->MDICloseButton(), [&](TCanvas* c, const TRect& g) { DrawCloseGlyph(c, g, colour, 7); }},
      {"maximize", pager->MDIRestoreButton(),
       [&](TCanvas* c, const TRect& g) { DrawMaximizeGlyph(c, g, colour, true); }},
      {"minimize", pager->MDIMinimizeButton(),
       [&](TCanvas* c, const TRect& g) { DrawMinimizeGlyph(c, g, colour, true); }},
  };
  for (const auto& g : glyphs) {
    TBitmap expected, actual;
    expected.SetPixelFormat(pf24bit);
    // The glyph is drawn for a 16 x 16 rectangle, but only the 14 x 14 pixels of the bitmap are
    // kept and compared.
    expected.SetSize(14, 14);
    expected.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    expected.Canvas()->FillRect(TRect(0, 0, 14, 14));
    g.Draw(expected.Canvas(), TRect(0, 0, 16, 16));
    ASSERT_NE(g.Button->Images(), nullptr) << g.Name;
    g.Button->Images()->GetBitmap(g.Button->ImageIndex(), &actual);
    int strokes = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x) {
        // Compares just the pixels drawn in exactly the text colour, so the two bitmaps may have
        // different backgrounds.
        if (expected.Canvas()->Pixel(x, y) != colour) continue;
        ++strokes;
        EXPECT_EQ(actual.Canvas()->Pixel(x, y), colour) << g.Name << " " << x << ", " << y;
      }
    // Without this a glyph that drew no pixel in the colour would pass with nothing compared.
    EXPECT_GT(strokes, 0) << g.Name;
  }
}

TEST_F(PagerMDITest, TheButtonsActOnTheMaximizedChildAsItsBorderIconsAllow) {
  pager->SetAutoMDIButtons(true);
  TForm* child = children.back();
  child->SetBorderIcons({biSystemMenu});
  child->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_TRUE(ButtonsShown());
  EXPECT_TRUE(pager->MDICloseButton()->Enabled());
  EXPECT_FALSE(pager->MDIRestoreButton()->Enabled());
  EXPECT_FALSE(pager->MDIMinimizeButton()->Enabled());
  // Calling the handlers directly goes past the disabled buttons, so it is the handlers' own check
  // of the border icons that is tested.
  pager->MDIRestoreClick(nullptr);
  pager->MDIMinimizeClick(nullptr);
  EXPECT_EQ(child->WindowState(), wsMaximized) << "neither icon: nothing";
  child->SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
  pager->MDIRestoreClick(nullptr);
  EXPECT_EQ(child->WindowState(), wsNormal);
  EXPECT_FALSE(pager->MDIRestoreButton()->Visible());
  pager->MDIRestoreClick(nullptr);
  EXPECT_EQ(child->WindowState(), wsNormal) << "not maximized: nothing";
  TForm* first = children.front();
  first->Show();
  first->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_EQ(pager->ActiveMDIChild(), first);
  TKsqGlowButton* minimize = pager->MDIMinimizeButton();
  // The middle of the button in its own client coordinates. The press and release go to the button
  // itself, which also tests its link to the handler.
  const LPARAM at = MAKELPARAM(minimize->Width() / 2, minimize->Height() / 2);
  minimize->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
  minimize->Perform(WM_LBUTTONUP, 0, at);
  EXPECT_EQ(first->WindowState(), wsMinimized);
}

// ---- Two MDI hooks on one frame -------------------------------------------------------------
TEST_F(PagerMDITest, TheMenuBarsHookAndThePagersChainAndLeaveInBothOrders) {
  for (bool barFirst : {true, false}) {
    auto* panel = new TKsqDockPanel(frame.get());
    panel->SetParent(frame.get());
    auto* menu = new TMainMenu(frame.get());
    auto* item = new TMenuItem(frame.get());
    item->SetCaption("&File");
    menu->Items()->Add(item);
    auto* bar = new TKsqCustomToolBar(frame.get());
    bar->SetParent(panel);
    bar->SetMenu(menu);
    bar->SetWholeRow(true);
    bar->SetShowMDIButtons(true);
    // The bar's buttons are turned on before the pager's in both rounds, so barFirst changes only
    // the order of leaving: the earlier one first, or the later one first.
    pager->SetAutoMDIButtons(true);
    // Messages pass through both hooks to the frame (a chain through the user-data slot
    // called itself forever).
    SetWindowTextA(frame->Handle(), "Chained");
    char text[16] = {};
    GetWindowTextA(frame->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "Chained");
    // Each hook hears the frame's news and repaints its control.
    children.back()->SetWindowState(wsMaximized);
    // UpdateWindow paints only a window that has an invalid area. The fixture's Repaint would
    // invalidate the pager itself and hide a hook that failed to do so.
    UpdateWindow(pager->Handle());
    UpdateWindow(bar->Handle());
    EXPECT_TRUE(pager->MDIChildMaximized());
    EXPECT_TRUE(bar->MDIChildMaximized());
    children.back()->SetWindowState(wsNormal);
    if (barFirst) bar->SetShowMDIButtons(false);
    else pager->SetAutoMDIButtons(false);
    GetWindowTextA(frame->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "Chained") << barFirst;
    if (barFirst) pager->SetAutoMDIButtons(false);
    else bar->SetShowMDIButtons(false);
    EXPECT_EQ(CurrentProc(), originalProc) << (barFirst ? "bar, then pager" : "pager, then bar");
    EXPECT_EQ(TKsqToolBarPager::MDIHookPager(), nullptr);
    // The bar goes before the panel it sits on, since a panel frees its child controls with
    // itself.
    delete bar;
    delete panel;
  }
}

TEST_F(PagerMDITest, AFreedPagerDropsItsHookAndTheFramesWindowTakesTheRecord) {
  pager->SetAutoMDIButtons(true);
  // Kept to look up the second pager's record below, which relies on both pagers installing the
  // same procedure.
  const WNDPROC hook = CurrentProc();
  delete pager;
  EXPECT_EQ(CurrentProc(), originalProc);
  EXPECT_EQ(TKsqToolBarPager::MDIHookPager(), nullptr);

  pager = new TOpenPager(frame.get());
  pager->SetParent(frame.get());
  pager->SetAutoMDIButtons(true);
  ASSERT_EQ(TKsqToolBarPager::MDIHookPager(), pager);
  // Saved now because asking the frame for its handle after DestroyHandle would create a new
  // window.
  const HWND window = frame->Handle();
  // Shows that the record is there first, so its absence afterwards is due to the window's end.
  ASSERT_TRUE(ksq_toolbar::SubclassServes(window, hook));
  frame->DestroyHandle();
  EXPECT_FALSE(ksq_toolbar::SubclassJoined(window, hook)) << "gone at WM_NCDESTROY";
  EXPECT_EQ(TKsqToolBarPager::MDIHookPager(), nullptr);
}

}  // namespace
