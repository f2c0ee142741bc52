// The pager's structure: the styler in force, the geometry of its bands, its pages and the
// active page (the veto, the next page, removals around the active page), tab groups and
// hit tests, and the parents it and its pages refuse.
#include <functional>

#include "KsqMenus.h"
#include "KsqOfficeStatusBar.h"
#include "KsqStyleIF.h"
#include "KsqToolBarForm.h"
#include "PagerTestSupport.h"
#include "SysUtils.h"
#include "TypInfo.h"

namespace {

using PagerTest = PagerFormTest;
// The rectangle the tests expect for a part that has no place: a hidden caption, a hidden tab, an
// index outside the pages, a tab group cut away. It is compared exactly, so an empty rectangle at
// 0, 0 would not pass for it.
const TRect kNone(-1, -1, -1, -1);

// Having no styler set and having one taken away are different states. An untouched pager uses the
// office styler, while a cleared one uses the internal styler and does not return to its starting
// look.
TEST_F(PagerTest, TheOfficeLookRulesUntilAStylerIsSetThenTheInternalOneOnceCleared) {
  EXPECT_EQ(pager->CurrentStyler(), pager->OfficeStyler());
  EXPECT_EQ(pager->OfficeStyler()->Style(), bsOffice2007Luna);
  auto* styler = new TKsqToolBarOfficeStyler(form.get());
  pager->SetToolBarStyler(styler);
  EXPECT_EQ(pager->CurrentStyler(), styler);
  pager->SetToolBarStyler(nullptr);
  EXPECT_EQ(pager->CurrentStyler(), pager->InternalStyler());
  pager->SetToolBarStyler(styler);
  delete styler;  // the pager hears of it and falls back
  // The reference itself must be dropped, not just the look: a pager still pointing at the deleted
  // styler would read freed memory at its next painting.
  EXPECT_EQ(pager->ToolBarStyler(), nullptr);
  EXPECT_EQ(pager->CurrentStyler(), pager->InternalStyler());
}

// The pager here has neither owner nor parent, so these values come from its constructor alone,
// with no alignment or loading step having changed them.
TEST_F(PagerTest, MadeAsDesigned) {
  TKsqToolBarPager fresh(nullptr);
  EXPECT_EQ(fresh.Height(), 149);
  EXPECT_EQ(fresh.Align(), alTop);
  EXPECT_TRUE(fresh.TabStop());
  EXPECT_EQ(fresh.ActivePageIndex(), -1);
  EXPECT_EQ(fresh.ActivePage(), nullptr);
  EXPECT_EQ(fresh.HotTab(), -1);
  EXPECT_TRUE(fresh.Expanded());
  EXPECT_EQ(fresh.InternalStyler()->Name(), "InternalStyler");
  // From the program's resources: 8 x 8 option indicators, enabled and disabled.
  EXPECT_EQ(fresh.OptionPicture()->Width(), 8);
  EXPECT_EQ(fresh.OptionDisabledPicture()->Height(), 8);
}

// ---- Geometry -------------------------------------------------------------------------------
struct GeometryCase {
  const char* Name;
  // Applied after the bounds are set, so a setting must take effect on a pager that already has
  // its size.
  std::function<void(TKsqToolBarPager*)> Setup;
  TRect Caption, Strip, Area, Page;
};

// By default the strip of 26 stands under a caption of 27, and the tab area is shifted 4 down from
// the strip, from 31 to 57. Hiding the caption moves everything up by 27. The MDI buttons narrow
// the tab area from 596 to 537. Page margins of 10 and 20 move both the tab area and the page, to
// 74 and 576 and to 14 and 576. Tabs of 30 push the page top to 27 + 30 = 57, and an end margin of
// 8 ends the tab area at 588.
TEST_F(PagerTest, BandsFollowTheCaptionTabSettingsAndMargins) {
  const GeometryCase cases[] = {
      {"defaults", [](TKsqToolBarPager*) {}, {0, 0, 600, 27}, {0, 27, 600, 53}, {64, 31, 596, 57}, {4, 53, 596, 144}},
      {"caption hidden",
       [](TKsqToolBarPager* p) { p->PagerCaption()->Set<&TKsqPageCaptionValues::Visible>(false); },
       kNone,
       {0, 0, 600, 26},
       {64, 4, 596, 30},
       {4, 26, 596, 144}},
      {"MDI buttons take 59",
       [](TKsqToolBarPager* p) { p->SetAutoMDIButtons(true); },
       {0, 0, 600, 27},
       {0, 27, 600, 53},
       {64, 31, 537, 57},
       {4, 53, 596, 144}},
      {"page margins",
       [](TKsqToolBarPager* p) {
         p->SetPageLeftMargin(10);
         p->SetPageRightMargin(20);
       },
       {0, 0, 600, 27},
       {0, 27, 600, 53},
       {74, 31, 576, 57},
       {14, 53, 576, 144}},
      {"tall tabs, end margin",
       [](TKsqToolBarPager* p) {
         p->TabSettings()->Set<&TKTBTabSettingsValues::Height>(30);
         p->TabSettings()->Set<&TKTBTabSettingsValues::EndMargin>(8);
       },
       {0, 0, 600, 27},
       {0, 27, 600, 57},
       {64, 31, 588, 61},
       {4, 57, 596, 144}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A pager of its own for each case, so that no setting carries over into the next one. It is
    // unaligned before it is sized, because the default alTop would stretch it to the form's width
    // instead of the 600 the table assumes.
    TOpenPager p(form.get());
    p.SetParent(form.get());
    p.SetAlign(alNone);
    p.SetBounds(0, 0, 600, 149);
    c.Setup(&p);
    EXPECT_EQ(p.GetCaptionRect(), c.Caption);
    EXPECT_EQ(p.GetTabStripRect(), c.Strip);
    EXPECT_EQ(p.GetTabAreaRect(), c.Area);
    EXPECT_EQ(p.GetPageRect(), c.Page);
  }
}

// The tabs end at 57 while the pages begin at 53, so the two overlap by 4 rows. Code that
// hit-tests or repaints either one has to allow for that shared band.
TEST_F(PagerTest, PagesTakeThePageRectangleAndTabsReachIntoIt) {
  LoadPages(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TRect(pager->Pages(i)->BoundsRect()), TRect(4, 53, 596, 144));
  const TRect tab = pager->GetTabRect(1);
  EXPECT_EQ(tab.top, 31);
  EXPECT_EQ(tab.bottom, 57);
  EXPECT_EQ(tab.left, pager->GetTabRect(0).right + pager->TabSpacing());
  // Row 40 lies inside the tabs' rows 31 to 57, so just the column decides these two hits: the
  // left edge belongs to the tab, the column before it to no tab.
  EXPECT_EQ(pager->TabAtPos(tab.left, 40), 1);
  EXPECT_EQ(pager->TabAtPos(tab.left - 1, 40), -1) << "the gap between tabs";
  pager->Pages(1)->SetTabVisible(false);
  // The hidden page keeps its index in the list; it merely has no tab rectangle, the same answer
  // an index past the end gets.
  EXPECT_EQ(pager->GetTabRect(1), kNone);
  EXPECT_EQ(pager->GetTabRect(7), kNone);
  EXPECT_EQ(pager->GetVisibleTabRect(-1), kNone);
}

TEST_F(PagerTest, PagesAreReadThroughTheCheckedList) {
  LoadPages(2);
  // Two pages have the indexes 0 and 1, so 2 is the first one outside. The failure line is reached
  // when nothing was thrown, and the message is compared as the list class words it.
  try {
    pager->Pages(2);
    FAIL() << "read past the end";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Index out of bounds in list read access");
  }
}

// ---- The active page --------------------------------------------------------------------------
TEST_F(PagerTest, AVetoLeavesTheActivePageAndItsVisibility) {
  LoadPages(3);
  // Page 0 is made active before the handlers are attached, so this first change appears neither
  // in the record of questions nor in the count.
  pager->SetActivePageIndex(0);
  int changes = 0;
  // The handler holds this flag by reference: setting it to true further down turns the same
  // handler from refusing to agreeing.
  bool allow = false;
  std::vector<std::pair<int, int>> asked;
  pager->OnChanging = [&](TObject*, int from, int to, bool& ok) {
    asked.push_back({from, to});
    ok = allow;
  };
  pager->OnChange = [&](TObject*) { ++changes; };
  pager->SetActivePageIndex(2);
  EXPECT_EQ(pager->ActivePageIndex(), 0);
  EXPECT_TRUE(pager->Pages(0)->Visible());
  EXPECT_FALSE(pager->Pages(2)->Visible());
  EXPECT_EQ(changes, 0);
  allow = true;
  pager->SetActivePageIndex(2);
  EXPECT_EQ(pager->ActivePage(), pager->Pages(2));
  EXPECT_FALSE(pager->Pages(0)->Visible());
  EXPECT_TRUE(pager->Pages(2)->Visible());
  EXPECT_EQ(changes, 1);
  // The refused attempt and the accepted one ask the same question, from 0 to 2, which shows that
  // the veto left the starting index alone.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 2}, {0, 2}}));
  pager->SetActivePageIndex(5);
  pager->SetActivePageIndex(-1);
  EXPECT_EQ(pager->ActivePageIndex(), 2) << "indexes outside the list are ignored";
}

struct NextCase {
  const char* Name;
  int Active;
  bool Forward;
  // Indexes of the pages whose tabs are hidden or disabled once the active page is set; no case
  // lists its own active page.
  std::vector<int> Hidden, Disabled;
  int Expected;
};

// With four pages, going forward from 0 past hidden 1 and disabled 2 arrives at 3. In the last
// case 2, 3 and 0 are passed over in turn, so the search comes back to page 1 and leaves it
// active.
TEST_F(PagerTest, SelectNextPageSkipsHiddenAndDisabledTabsAndWraps) {
  const NextCase cases[] = {
      {"forward", 0, true, {}, {}, 1},
      {"backward wraps", 0, false, {}, {}, 3},
      {"forward wraps", 3, true, {}, {}, 0},
      {"skips hidden and disabled", 0, true, {1}, {2}, 3},
      {"none qualifies", 1, true, {0, 2}, {3}, 1},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // This frees the fixture's pager along with its pages, since the form owns them. The member
    // must be given a new pager before LoadPages runs, because that helper adds its pages to
    // whatever the member points at.
    form->DestroyComponents();
    pager = new TOpenPager(form.get());
    pager->SetParent(form.get());
    LoadPages(4);
    pager->SetActivePageIndex(c.Active);
    for (int i : c.Hidden) pager->Pages(i)->SetTabVisible(false);
    for (int i : c.Disabled) pager->Pages(i)->SetTabEnabled(false);
    pager->SelectNextPage(c.Forward);
    EXPECT_EQ(pager->ActivePageIndex(), c.Expected);
  }
}

struct RemovalCase {
  const char* Name;
  int Active, Removed;
  std::vector<int> Unselectable;  // pages neither visible nor enabled
  int ExpectedIndex;
  const char* ExpectedPage;  // the caption of the active page
  bool ExpectedShown;
  std::vector<int> ExpectedFrom;  // FromPage of each OnChanging
};

// Removing page 0 shifts active page 2 to index 1, with one question from 2. Removing active page
// 1 asks from 1 and then from 2, and ends with "Tab 2" at index 1. With no selectable page left
// nothing is asked: index 0 stays and now names "Tab 1", which is not shown. Removing the last
// page goes to the first with a single question, as no later index shifts.
TEST_F(PagerTest, RemovingPagesAroundTheActivePage) {
  const RemovalCase cases[] = {
      {"before the active one: same page", 2, 0, {}, 1, "Tab 2", true, {2}},
      {"after the active one", 1, 3, {}, 1, "Tab 1", true, {}},
      {"the active one: the next takes over", 1, 1, {}, 1, "Tab 2", true, {1, 2}},
      {"the active one, no other selectable", 0, 0, {1, 2, 3}, 0, "Tab 1", false, {}},
      {"the last active one: the first takes over", 3, 3, {}, 0, "Tab 0", true, {3}},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    form->DestroyComponents();
    pager = new TOpenPager(form.get());
    pager->SetParent(form.get());
    LoadPages(4);
    pager->SetActivePageIndex(c.Active);
    // The tabs are disabled but not hidden, which is enough to keep the pager from choosing them.
    for (int i : c.Unselectable) pager->Pages(i)->SetTabEnabled(false);
    std::vector<int> changes;
    // Attached after the active page is set, so the record holds just the questions that the
    // removal raises.
    pager->OnChanging = [&](TObject*, int from, int, bool&) { changes.push_back(from); };
    TKsqPage* removed = pager->Pages(c.Removed);
    // Taking a page out does not free it: the form still owns it, so the pointer may be used in
    // the checks that follow.
    removed->SetPager(nullptr);
    EXPECT_EQ(removed->Pager(), nullptr);
    EXPECT_EQ(pager->IndexOfPage(removed), -1);
    EXPECT_EQ(pager->ActivePageIndex(), c.ExpectedIndex);
    ASSERT_NE(pager->ActivePage(), nullptr);
    EXPECT_EQ(pager->ActivePage()->Caption(), c.ExpectedPage);
    EXPECT_EQ(pager->ActivePage()->Visible(), c.ExpectedShown);
    EXPECT_EQ(changes, c.ExpectedFrom);
    // The handler refers to a vector local to this round. It is detached before the vector goes,
    // so that the pager's later destruction cannot call into it.
    pager->OnChanging = nullptr;
  }
}

// Moving 1 to 3 gives the order 0, 2, 3, 1: the active page is followed by identity, so its index
// becomes 3 while "Tab 2" slides to index 1. A target of 5 lies outside the four pages and changes
// nothing.
TEST_F(PagerTest, MovingAPageKeepsTheActiveOneActive) {
  LoadPages(4);
  pager->SetActivePageIndex(1);
  TKsqPage* active = pager->ActivePage();
  pager->MovePage(1, 3);
  EXPECT_EQ(pager->ActivePage(), active);
  EXPECT_EQ(pager->ActivePageIndex(), 3);
  EXPECT_EQ(pager->Pages(1)->Caption(), "Tab 2");
  pager->MovePage(0, 5);
  EXPECT_EQ(pager->Pages(0)->Caption(), "Tab 0");
  EXPECT_LT(pager->GetTabRect(0).right, pager->GetTabRect(1).left) << "tabs placed again in the new order";
}

// ---- Tab groups ------------------------------------------------------------------------------
TEST_F(PagerTest, ATabGroupSpansItsTabsFromTheCaptionTop) {
  LoadPages(5);
  TTabGroupItem* group = pager->TabGroups()->Add();
  // Both ends of a group are inclusive, so 1 to 3 covers three tabs.
  group->Set<&TTabGroupItemValues::TabIndexStart>(1);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(3);
  pager->ResetTabMetrics();
  EXPECT_EQ(pager->TabGroupOfTab(2), 0);
  EXPECT_EQ(pager->TabGroupOfTab(0), -1);
  EXPECT_EQ(pager->TabGroupOfTab(9), -1);
  bool left = false, right = false;
  TRect r;
  pager->GetTabGroupRect(0, left, r, right);
  EXPECT_TRUE(left && right);
  // The group stands out 2 pixels on either side of its first and last tab, and reaches from the
  // top of the caption down to the bottom of the tabs at 57.
  EXPECT_EQ(r, TRect(pager->GetTabRect(1).left - 2, 0, pager->GetTabRect(3).right + 2, 57));
  // Row 5 is in the caption band, above the tabs, so the hit must come from the group's own
  // rectangle.
  EXPECT_EQ(pager->TabGroupAtPos(r.left + 1, 5), 0);
  EXPECT_EQ(pager->TabGroupAtPos(r.left - 1, 5), -1);
  // The last of the five pages has index 4. An end of 7 costs the group its whole rectangle; it is
  // not shortened to the tabs that exist.
  group->Set<&TTabGroupItemValues::TabIndexEnd>(7);
  pager->GetTabGroupRect(0, left, r, right);
  EXPECT_EQ(r, kNone) << "a group past the last page";
}

// The caption buttons stand in the caption band: a group whose tabs reach under them is cut
// at their left edge and loses its right edge line; one wholly right of that edge is gone.
TEST_F(PagerTest, TheCaptionButtonsCutATabGroupReachingUnderThem) {
  LoadPages(16);
  const TRect buttons = pager->GetCaptionButtonsRect();
  ASSERT_NE(buttons, kNone) << "made as the pager loaded";
  TTabGroupItem* group = pager->TabGroups()->Add();
  // Moves the one group to the given tabs and reads its rectangle anew; the two flags are passed
  // on to receive whether its left and right edge lines are drawn.
  auto rectOf = [&](int first, int last, bool& left, bool& right) {
    group->Set<&TTabGroupItemValues::TabIndexStart>(first);
    group->Set<&TTabGroupItemValues::TabIndexEnd>(last);
    TRect r;
    pager->GetTabGroupRect(0, left, r, right);
    return r;
  };
  // The first tab that reaches past the buttons' left edge, and the first wholly right of it.
  int across = -1, beyond = -1;
  for (int i = 0; i < pager->PageCount(); ++i) {
    const TRect tab = pager->GetTabRect(i);
    if (across < 0 && tab.left < buttons.left && tab.right > buttons.left) across = i;
    // A group starts 2 pixels left of its first tab, so it is that outer edge, not the tab's, that
    // must lie past the buttons.
    if (beyond < 0 && tab.left - 2 > buttons.left) beyond = i;
  }
  // The group tested next starts one tab earlier, so index 0 would leave it without a first tab.
  // Comparing the two results also rules out that the second was left at -1.
  ASSERT_GE(across, 1) << "the tabs reach under the buttons";
  ASSERT_GT(beyond, across);
  // The flags start opposite to the values expected, so a call that left them untouched would fail
  // the checks.
  bool left = false, right = true;
  const TRect cut = rectOf(across - 1, across, left, right);
  EXPECT_EQ(cut.left, pager->GetTabRect(across - 1).left - 2);
  EXPECT_EQ(cut.right, buttons.left - 1);
  EXPECT_TRUE(left);
  EXPECT_FALSE(right);
  left = right = true;
  EXPECT_EQ(rectOf(beyond, beyond, left, right), kNone);
  EXPECT_FALSE(left || right);
  EXPECT_EQ(pager->TabGroupAtPos(buttons.left + 1, 5), -1);
  EXPECT_EQ(rectOf(1, 2, left, right).right, pager->GetTabRect(2).right + 2) << "one clear of them keeps its width";
  EXPECT_TRUE(right);
}

// A chosen styler's glow look reaches the caption buttons at each of its changes, not only
// when the caption's look changes.
TEST_F(PagerTest, TheCaptionButtonsFollowTheChosenStylersGlowLook) {
  LoadPages(1);
  auto* styler = new TKsqToolBarOfficeStyler(form.get());
  pager->SetToolBarStyler(styler);
  ASSERT_NE(pager->CloseButton(), nullptr);
  // The colour is changed after the styler is linked, so it reaches the buttons through the
  // styler's notice and not through the linking.
  styler->GlowButtonAppearance()->SetColor(TColor(0x123456));
  for (TKsqGlowButton* button : {pager->CloseButton(), pager->MinimizeButton(), pager->MaximizeButton()})
    EXPECT_EQ(button->Appearance()->Color(), TColor(0x123456));
}

// A menu set by name, as loading a form sets it, takes the styler's menu look as one set in
// code does.
TEST_F(PagerTest, APopupMenuSetByNameTakesTheStylersMenuLook) {
  auto* styler = new TKsqToolBarOfficeStyler(form.get());
  pager->SetToolBarStyler(styler);
  auto* menu = new TKsqPopupMenu(form.get());
  // Goes through the published property by its name, not through a direct call of the pager's
  // setter.
  SetObjectProp(pager, "PopupMenu", menu);
  EXPECT_EQ(pager->PopupMenu(), menu);
  EXPECT_EQ(menu->MenuStyler(), styler->ActiveMenuStyler());
}

// A pager dropped in the designer gets three pages as its window is made, named after it, each
// its name as caption, the first active; one made at run time, or read from a stored form, or
// already owning a page, gets none.
TEST_F(PagerTest, APagerDroppedInTheDesignerStartsWithThreePages) {
  const struct {
    const char* Name;
    bool Designing, Reading, OwnsPage;
    int Pages;
  } cases[] = {{"dropped in the designer", true, false, false, 3},
               {"made at run time", false, false, false, 0},
               {"read in the designer", true, true, false, 0},
               {"owning a page", true, false, true, 1}};
  for (const auto& c : cases) {
    TForm host(nullptr);
    host.SetDesigning(c.Designing);
    // The reading state is on just while the pager is constructed and is gone before its window is
    // made, so the pager has to take it over from its owner at construction.
    if (c.Reading) host.SetState(csReading, true);
    auto* dropped = new TKsqToolBarPager(&host);
    if (c.Reading) host.SetState(csReading, false);
    // The name must be there before the window is made, because the three pages derive theirs from
    // it: "P" gives P1, P2 and P3.
    dropped->SetName("P");
    if (c.OwnsPage) (new TKsqPage(dropped))->SetPager(dropped);
    dropped->SetParent(&host);
    dropped->HandleNeeded();
    ASSERT_EQ(dropped->PageCount(), c.Pages) << c.Name;
    if (c.Pages != 3) continue;
    for (int i = 0; i < 3; ++i) {
      const std::string name = "P" + std::to_string(i + 1);
      EXPECT_EQ(dropped->Pages(i)->Name(), name);
      EXPECT_EQ(dropped->Pages(i)->Caption(), name);
      // The form owns the new pages, not the pager.
      EXPECT_EQ(dropped->Pages(i)->Owner(), &host);
    }
    EXPECT_EQ(dropped->ActivePageIndex(), 0);
  }
}

// ---- Parents ---------------------------------------------------------------------------------
std::string ErrorOf(const std::function<void()>& f) {
  // Gives the message of the exception, or an empty string when nothing was thrown, so a call that
  // is wrongly accepted shows up as a plain mismatch of text.
  try {
    f();
  } catch (const Exception& e) {
    return e.Message;
  }
  return "";
}

TEST_F(PagerTest, APagerRefusesItsFamilysContainersAsParent) {
  LoadPages(1);
  auto* bar = new TKsqCustomToolBar(form.get());
  bar->SetParent(form.get());
  TOpenPager other(form.get());
  EXPECT_EQ(ErrorOf([&] { other.SetParent(bar); }), "Invalid Parent");
  EXPECT_EQ(ErrorOf([&] { other.SetParent(pager); }), "Invalid Parent");
  EXPECT_EQ(ErrorOf([&] { other.SetParent(pager->Pages(0)); }), "Invalid Parent");
  // A refusal leaves the parent as it was: none for this pager, and below, the pager itself for
  // its page.
  EXPECT_EQ(other.Parent(), nullptr);
  EXPECT_EQ(ErrorOf([&] { pager->Pages(0)->SetParent(bar); }), "Invalid Parent");
  EXPECT_EQ(pager->Pages(0)->Parent(), pager);
}

// Page 2 dropped on page 0 becomes the pager's child, not the other page's, and goes in at index
// 0, which pushes the former pages 0 and 1 back by one. Index 3 is one past the end and is
// ignored.
TEST_F(PagerTest, APageDroppedOnAPageTakesItsIndex) {
  LoadPages(3);
  TKsqPage* moved = pager->Pages(2);
  moved->SetParent(pager->Pages(0));
  EXPECT_EQ(moved->Parent(), pager);
  EXPECT_EQ(pager->IndexOfPage(moved), 0);
  EXPECT_EQ(moved->PageIndex(), 0);
  moved->SetPageIndex(3);
  EXPECT_EQ(moved->PageIndex(), 0) << "outside the list: nothing";
  moved->SetPageIndex(1);
  EXPECT_EQ(moved->PageIndex(), 1);
}

// A page the pager does not list (the pop-up copy names the pager but is not its page).
TEST_F(PagerTest, APageDroppedOnAPageOutsideThePagerNamesBothIndexes) {
  LoadPages(3);
  TForm window(nullptr);
  TKsqPage* copy = pager->Pages(0)->CreatePopupPage(&window);
  ASSERT_NE(copy, nullptr);
  // The numbers are the index of the page being dropped, 2, and that of its target, -1 because the
  // pager does not list the copy.
  EXPECT_EQ(ErrorOf([&] { pager->Pages(2)->SetParent(copy); }), "Invalid Parent 2:-1");
  EXPECT_EQ(pager->Pages(2)->Parent(), pager);
  EXPECT_EQ(pager->Pages(2)->PageIndex(), 2);
  // The copy is released while the window it was made for still exists.
  pager->Pages(0)->ReleasePopupPage();
}

// The status bar on the custom-caption form rounds its corners (before Vista) in the colour
// the pager's styler gives: the linked one's, else the internal one's.
TEST_F(PagerTest, TheStatusBarTakesTheCaptionColourOfTheLinkedStylerElseTheInternalOne) {
  // The probe module is a global setting that would carry over into later tests, so the guard puts
  // it back however this one ends.
  SetVistaProbeModule(GetModuleHandleA("user32"));
  TScopeGuard restore([] { SetVistaProbeModule(nullptr); });
  TKsqToolBarForm ribbon(nullptr);
  ribbon.SetBounds(40, 40, 400, 300);
  auto* ribbonPager = new TKsqToolBarPager(&ribbon);
  ribbonPager->SetParent(&ribbon);
  auto* bar = new TKsqOfficeStatusBar(&ribbon);
  bar->SetParent(&ribbon);
  ribbon.Show();
  ribbonPager->InternalStyler()->CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionTextColor>(clTeal);
  auto internal = Painted(bar);
  // The pixel in the last row of the first column belongs to the rounded bottom-left corner. Teal
  // and purple differ, so the colour found there tells which styler was asked.
  EXPECT_EQ(PixelOf(internal.get(), 0, bar->Height() - 1), RgbOf(clTeal)) << "not the office look's";
  auto* styler = new TKsqToolBarOfficeStyler(&ribbon);
  styler->CaptionAppearance()->Set<&TCaptionAppearanceValues::CaptionTextColor>(clPurple);
  ribbonPager->SetToolBarStyler(styler);
  auto linked = Painted(bar);
  EXPECT_EQ(PixelOf(linked.get(), 0, bar->Height() - 1), RgbOf(clPurple));
}

}  // namespace
