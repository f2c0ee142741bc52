// The pager's tabs: measured against widths the test takes in the same font, fitted by
// spacing, margins and the widest tabs (groups last) and back, scrolled by clicks on the
// scroll buttons, and strips that leave no room at all.
#include <functional>

#include "ImgList.h"
#include "PagerTestSupport.h"

namespace {

using PagerTabsTest = PagerFormTest;

// The pager's width whose tab area is this wide.
int PagerWidthFor(int area) { return area + 60 + 4 + 4; }

// Extra is what the content adds to the bare text width. With antialiasing it is one pixel a
// character but at least 5, without it a flat 2, and 12 points bring 4 more: "abc" at 12 points
// gives 5 + 4 = 9.
struct MeasureCase {
  const char* Name;
  std::string Caption;
  TAntiAlias AntiAlias;
  int FontSize;
  int Extra;
};

TEST_F(PagerTabsTest, ATabIsItsTextPlusExtraPlusTheMargins) {
  const MeasureCase cases[] = {
      {"three characters: at least 5", "abc", aaClearType, 8, 5},
      {"a character each", "abcdefgh", aaClearType, 8, 8},
      {"no antialiasing: 2", "abcdefgh", aaNone, 8, 2},
      {"12 points add 4", "abc", aaClearType, 12, 9},
  };
  TKsqPage* page = AddPage("");
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TabFont()->SetSize(c.FontSize);
    pager->SetAntiAlias(c.AntiAlias);
    page->SetCaption(c.Caption);
    // Measures anew after the font, antialiasing or caption changed, so no case is judged by the
    // widths of the one before.
    pager->ResetTabMetrics();
    int content = 0;
    const int width = pager->MeasureTab(0, content);
    EXPECT_EQ(content, TextWidth(TabFont(), c.Caption) + c.Extra);
    // The 8 are the left and right margins at their full 4 pixels each; the content width leaves
    // them out, and the page keeps that content width for later fitting.
    EXPECT_EQ(width, content + 8);
    EXPECT_EQ(page->TabContentWidth(), content);
  }
  // With one page, index 3 names no tab. The result is 0 and the output argument stays untouched;
  // -7 could not come from a measurement, so a write would show.
  int content = -7;
  EXPECT_EQ(pager->MeasureTab(3, content), 0);
  EXPECT_EQ(content, -7);
}

TEST_F(PagerTabsTest, AnImageWidensTheTabWhetherThePageIsEnabledOrNot) {
  TabFont()->SetSize(8);
  TKsqPage* page = AddPage("abc");
  auto* images = new TImageList(form.get());
  images->SetWidth(16);
  images->SetHeight(16);
  pager->SetImages(images);
  page->SetImageIndex(0);
  // The 5 is the least extra for a short antialiased caption, as "abc" has only three characters.
  const int text = TextWidth(TabFont(), "abc") + 5;
  int content = 0;
  pager->MeasureTab(0, content);
  // 16 pixels of image width and 2 more beside it.
  EXPECT_EQ(content, text + 18);
  page->SetEnabled(false);
  pager->MeasureTab(0, content);
  EXPECT_EQ(content, text + 18) << "no disabled list: the images' width";
  // Index -1 takes the image away again, and its 18 pixels must go with it.
  page->SetImageIndex(-1);
  pager->MeasureTab(0, content);
  EXPECT_EQ(content, text);
}

// Ten tabs of different widths, loaded on a wide pager.
class PagerFitTest : public PagerFormTest {
 protected:
  // The width of 2000 leaves room to spare, so natural records the row with every gap and margin
  // at 4 and no tab shortened. The tests express their overflow as pixels below this value, which
  // counts the gaps between tabs too.
  void SetUp() override {
    PagerFormTest::SetUp();
    pager->SetWidth(2000);
    for (const char* caption :
         {"Home", "Insert", "Page Layout", "Formulas", "Data", "Review", "View", "Developer", "Add-Ins", "Help"})
      AddPage(caption);
    pager->Loaded();
    natural = pager->AllTabsWidth();
  }
  // A page index, not a width: callers pass it to Pages().
  int widest() const { return pager->WidestTab(true); }
  int natural = 0;
};

// Overflow is how many pixels the tab area lacks against the natural row; the other fields are the
// state expected once the row has been fitted.
struct OverflowCase {
  int Overflow;
  int Spacing, Left, Right, WidestLoses;
};

// Ten tabs have nine gaps, ten left and ten right margins, and each can give one pixel: 9 + 10 +
// 10 = 29. An overflow of 30 therefore leaves a single pixel for the widest tab to lose.
TEST_F(PagerFitTest, OverflowTakesSpacingThenMarginsLeftFirstThenTheWidestTab) {
  const OverflowCase cases[] = {
      {9, 3, 4, 4, 0},   // nine gaps of one pixel
      {19, 3, 3, 4, 0},  // and the left margins
      {30, 3, 3, 3, 1},  // and the right ones, then a pixel of the widest tab
  };
  // Taken while nothing is shortened, so that all cases look at the same tab even if fitting makes
  // another one the widest.
  const int w = widest();
  const int naturalContent = pager->Pages(w)->NaturalTabWidth();
  for (const OverflowCase& c : cases) {
    SCOPED_TRACE(c.Overflow);
    pager->SetWidth(PagerWidthFor(natural - c.Overflow));
    EXPECT_EQ(pager->TabSpacing(), c.Spacing);
    EXPECT_EQ(pager->TabLeftMargin(), c.Left);
    EXPECT_EQ(pager->TabRightMargin(), c.Right);
    EXPECT_EQ(naturalContent - pager->Pages(w)->TabContentWidth(), c.WidestLoses);
    EXPECT_LE(pager->AllTabsWidth(), pager->GetTabAreaRect().Width());
    // Widening again checks that the fitting can be undone, and also gives the next case an
    // unshrunk row to start from.
    pager->SetWidth(2000);
    EXPECT_EQ(pager->AllTabsWidth(), natural) << "room back: everything as measured";
    EXPECT_FALSE(pager->HasShrunkTab());
  }
}

TEST_F(PagerFitTest, TheWidestTabLosesAtMostFivePerPassAndNeverGoesBelow24) {
  // The gaps and margins cover 29 pixels, which leaves 12 for the tabs themselves. At no more than
  // five a pass that needs a third pass, and it may take only the remaining 2.
  pager->SetWidth(PagerWidthFor(natural - 29 - 12));
  EXPECT_EQ(natural - 29 - pager->AllTabsWidth(), 12);
  int lost = 0;
  for (int i = 0; i < pager->PageCount(); ++i)
    lost += pager->Pages(i)->NaturalTabWidth() - pager->Pages(i)->TabContentWidth();
  EXPECT_EQ(lost, 12) << "the tabs give exactly what the gaps and margins could not";
  // Ten tabs at 24 pixels already need 240, so an area of 50 cannot be met. The row stays too wide
  // rather than let a tab fall below the minimum.
  pager->SetWidth(PagerWidthFor(50));
  for (int i = 0; i < pager->PageCount(); ++i) EXPECT_GE(pager->Pages(i)->TabWidth(), 24);
}

TEST_F(PagerFitTest, GroupedTabsShrinkOnlyAfterFiveMorePixelsAndGrowBackFirst) {
  // Start and end are zero-based and both included: the group holds the last two of the ten tabs,
  // and 0 to 7 stay ungrouped.
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::TabIndexStart>(8);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(9);
  pager->SetWidth(2000);
  // Eight tabs at 24 take 192 of the 200 pixels, so the row still overflows, yet this resize
  // leaves the grouped tabs whole. It takes the further resize to 199 below to start on them.
  pager->SetWidth(PagerWidthFor(200));  // the ungrouped tabs all down to 24
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pager->Pages(i)->TabWidth(), 24) << i;
  EXPECT_EQ(pager->GroupedShrinkage(), 0);
  // Both values are taken before the resize they predict: over is the overflow at the coming area
  // of 199, room what the two grouped tabs can give before reaching 24. With over at 20 they lose
  // 15, or only 12 if room is 12.
  const int over = pager->AllTabsWidth() - 199;
  const int room = pager->Pages(8)->TabWidth() - 24 + pager->Pages(9)->TabWidth() - 24;
  pager->SetWidth(PagerWidthFor(199));
  EXPECT_EQ(pager->GroupedShrinkage(), std::min(over - 5, room)) << "five pixels of overflow stay";
  const int grouped = pager->GroupedShrinkage();
  ASSERT_GT(grouped, 0);
  // Three pixels more than the row needs: enough for a grouped tab to regain some width, but not
  // for the nine pixels that one more pixel in every gap would cost.
  pager->SetWidth(PagerWidthFor(pager->AllTabsWidth() + 3));
  EXPECT_LT(pager->GroupedShrinkage(), grouped) << "tabs grow back";
  EXPECT_EQ(pager->TabSpacing(), 3) << "before any spacing";
}

// Ten tabs, two of them grouped: every gap and margin at its least costs 9 + 8 + 8 + 2 + 2.
struct GrowCase {
  // Room is the number of pixels handed back to a row that has all its gaps and margins at 3.
  int Room;
  int Spacing, GroupLeft, GroupRight, Left, Right;
};

TEST_F(PagerFitTest, RoomTooSmallForAGapStillGivesTheGroupedTabsTheirMargins) {
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::TabIndexStart>(8);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(9);
  // The group was added after SetUp took natural, so the tabs are measured again and the reference
  // width renewed with the group in place.
  pager->ResetTabMetrics();
  natural = pager->AllTabsWidth();
  // Room 8 would just pay for the ungrouped tabs' left margins, but the grouped ones come first
  // and take 2 + 2, leaving 4, too little for that. Room 12 pays 9 for the gaps; of the remaining
  // 3, the grouped left margin takes 2 and the last pixel buys nothing.
  const GrowCase cases[] = {
      {1, 3, 3, 3, 3, 3},   // no step fits
      {3, 3, 4, 3, 3, 3},   // the grouped tabs' left margin (2 pixels)
      {8, 3, 4, 4, 3, 3},   // both of theirs; neither a gap (9) nor another tab's margin (8)
      {12, 4, 4, 3, 3, 3},  // a gap, then what is left
  };
  for (const GrowCase& c : cases) {
    SCOPED_TRACE(c.Room);
    // Every case starts from the tightest row that shortens no tab. The assertions confirm it,
    // since growth left over from the previous case would make the expected values meaningless.
    pager->SetWidth(PagerWidthFor(natural - 29));
    ASSERT_EQ(pager->TabSpacing(), 3);
    ASSERT_EQ(pager->GroupTabRightMargin(), 3);
    ASSERT_FALSE(pager->HasShrunkTab());
    pager->SetWidth(PagerWidthFor(natural - 29 + c.Room));
    EXPECT_EQ(pager->TabSpacing(), c.Spacing);
    EXPECT_EQ(pager->GroupTabLeftMargin(), c.GroupLeft);
    EXPECT_EQ(pager->GroupTabRightMargin(), c.GroupRight);
    EXPECT_EQ(pager->TabLeftMargin(), c.Left);
    EXPECT_EQ(pager->TabRightMargin(), c.Right);
    EXPECT_LE(pager->AllTabsWidth(), pager->GetTabAreaRect().Width());
  }
}

// ---- Scrolling ------------------------------------------------------------------------------
class PagerScrollTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    // Forty tabs at the minimum of 24 take 960 pixels, more than three times this area, so fitting
    // alone cannot make scrolling unnecessary.
    pager->SetWidth(PagerWidthFor(300));
    LoadPages(40);  // even at their narrowest, several screens
  }
  TRect Area() { return pager->GetTabAreaRect(); }
  int RightEdgeOfLast() {
    const int last = pager->LastVisibleTabIndex();
    return pager->Pages(last)->TabLeft() + pager->Pages(last)->TabWidth();
  }
};

TEST_F(PagerScrollTest, ClicksScrollByScreensLandingExactlyAndStopAtTheFirstTab) {
  // At least two steps are needed: with only one, the first click would already reach the last
  // screen, which is aligned by its right edge and not by a tab's left one.
  ASSERT_GT(pager->TabScroller()->Highest(), 1);
  TKsqPageScrollButton* right = pager->ScrollRightButton();
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(right->Visible());
  // Either is accepted at the first tab, a left button not yet created or one that is hidden.
  EXPECT_TRUE(!pager->ScrollLeftButton() || !pager->ScrollLeftButton()->Visible());
  EXPECT_EQ(right->Width(), 12);
  EXPECT_EQ(right->Height(), Area().Height() - 5);
  EXPECT_EQ(right->Left() + right->Width(), Area().right);

  int last = -1;
  // Counted before the click, from tab 0 forward; the count is also the index of the first tab
  // that did not fit.
  const int firstScreen = pager->CountFittingTabs(0, true, last);
  Click(right);
  EXPECT_EQ(pager->FirstShownTab(), firstScreen) << "the first tab that did not fit";
  EXPECT_EQ(pager->Pages(firstScreen)->TabLeft(), Area().left) << "lands exactly";
  EXPECT_EQ(pager->TabScroller()->Current(), 1);
  TKsqPageScrollButton* left = pager->ScrollLeftButton();
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(left->Visible());
  EXPECT_EQ(left->Left(), Area().left);

  while (right->Visible()) Click(right);
  EXPECT_EQ(RightEdgeOfLast(), Area().right) << "the last screen ends at the area's edge";
  EXPECT_EQ(pager->TabScroller()->Current(), pager->TabScroller()->Highest());

  Click(left);
  EXPECT_EQ(pager->TabScroller()->Current(), pager->TabScroller()->Highest() - 1);
  // The last screen may begin in the middle of a tab, so the step back must line up with a tab's
  // left edge again.
  EXPECT_EQ(pager->Pages(pager->FirstShownTab())->TabLeft(), Area().left);
  while (left->Visible()) Click(left);
  EXPECT_EQ(pager->FirstShownTab(), 0);
  EXPECT_EQ(pager->Pages(0)->TabLeft(), Area().left);
  EXPECT_EQ(pager->ScrollTabs(-1), 0) << "clamped at the first tab";
  EXPECT_EQ(pager->Pages(0)->TabLeft(), Area().left);
}

// A page margin set to the value it has, or to a negative one, changes nothing: the pages
// stay inside the pager and the tabs where they were scrolled to.
TEST_F(PagerScrollTest, AnUnchangedOrNegativePageMarginChangesNothing) {
  // Scrolled away from the first tab on purpose, because a needless new layout would return there
  // and give itself away.
  Click(pager->ScrollRightButton());
  const int first = pager->FirstShownTab();
  ASSERT_GT(first, 0);
  const TRect page = pager->GetPageRect();
  for (int margin : {0, -50}) {
    pager->SetPageLeftMargin(margin);
    pager->SetPageRightMargin(margin);
    EXPECT_EQ(pager->PageLeftMargin(), 0) << margin;
    EXPECT_EQ(pager->PageRightMargin(), 0) << margin;
    EXPECT_EQ(pager->GetPageRect(), page) << margin;
    EXPECT_EQ(TRect(pager->Pages(0)->BoundsRect()), page) << margin;
    EXPECT_EQ(pager->FirstShownTab(), first) << margin;
  }
}

TEST_F(PagerScrollTest, RemovingAPagePlacesTheTabsAgainAndWithoutPagesTheButtonsGo) {
  Click(pager->ScrollRightButton());
  pager->Pages(3)->SetPager(nullptr);
  EXPECT_EQ(pager->FirstShownTab(), 0);
  EXPECT_EQ(pager->Pages(0)->TabLeft(), Area().left);
  for (int i = 1; i < pager->PageCount(); ++i)
    EXPECT_EQ(pager->Pages(i)->TabLeft(), pager->Pages(i - 1)->TabLeft() + pager->Pages(i - 1)->TabWidth() + 4)
        << "no gap where the page was: " << i;
  while (pager->PageCount()) pager->Pages(0)->SetPager(nullptr);
  EXPECT_EQ(pager->TabScroller()->Highest(), 0);
  // The left button may never have been created and is tested for null; the right one exists,
  // since it was clicked above.
  EXPECT_FALSE(pager->ScrollLeftButton() && pager->ScrollLeftButton()->Visible());
  EXPECT_FALSE(pager->ScrollRightButton()->Visible());
}

// Tabs whose row already ends inside the area (lefts left over from an earlier layout): a
// forward scroll has no distance to go and must not push them right.
TEST_F(PagerTabsTest, AForwardScrollWithNoDistanceLeftMovesNothing) {
  pager->SetWidth(PagerWidthFor(100));
  LoadPages(6);
  const TRect area = pager->GetTabAreaRect();
  const int last = pager->LastVisibleTabIndex();
  // Moves the row left until its last tab ends 17 pixels inside the area. With that tab's right
  // edge at 250 and the area's at 120, shift is 250 - 103 = 147.
  const int shift = pager->Pages(last)->TabLeft() + pager->Pages(last)->TabWidth() - (area.right - 17);
  std::vector<int> lefts;
  for (int i = 0; i < pager->PageCount(); ++i) {
    pager->Pages(i)->SetTabLeft(pager->Pages(i)->TabLeft() - shift);
    lefts.push_back(pager->Pages(i)->TabLeft());
  }
  pager->ScrollToTab(last);
  // Without this check, unchanged positions would also pass if the scroll had never taken place.
  ASSERT_GT(pager->FirstShownTab(), 0) << "the scroll went forward";
  for (int i = 0; i < pager->PageCount(); ++i) EXPECT_EQ(pager->Pages(i)->TabLeft(), lefts[i]) << i;
}

// Strips that leave no room: layout and scrolling end, and a button shown always moves.
struct HostileCase {
  const char* Name;
  int Pages;
  // Runs once the pages are loaded, so it can reach them by index.
  std::function<void(TKsqToolBarPager*)> Setup;
};

TEST_F(PagerTabsTest, HostileStripsEndTheirLayoutAndShowNoIdleButtons) {
  const HostileCase cases[] = {
      {"no pages", 0, [](TKsqToolBarPager*) {}},
      {"every tab hidden", 4,
       [](TKsqToolBarPager* p) {
         for (int i = 0; i < p->PageCount(); ++i) p->Pages(i)->SetTabVisible(false);
       }},
      {"a tab wider than the area", 1, [](TKsqToolBarPager* p) { p->Pages(0)->SetCaption(std::string(200, 'W')); }},
      {"wide tabs between narrow ones", 3, [](TKsqToolBarPager* p) { p->Pages(1)->SetCaption(std::string(150, 'W')); }},
      {"no area at all", 3,
       [](TKsqToolBarPager* p) { p->TabSettings()->Set<&TKTBTabSettingsValues::StartMargin>(900); }},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The form owns the pager, so this deletes the previous case's one along with its other
    // components; the member must be assigned anew before anything uses it.
    form->DestroyComponents();
    pager = new TOpenPager(form.get());
    pager->SetParent(form.get());
    pager->SetAlign(alNone);
    pager->SetBounds(0, 0, 400, 149);
    LoadPages(c.Pages);
    c.Setup(pager);
    // One pixel off the 400 set before, so the size really changes and the strip is laid out with
    // what Setup did.
    pager->SetWidth(399);
    const int highest = pager->TabScroller()->Highest();
    // Each step has to bring another tab to the front, so there can be at most one step fewer than
    // pages, and none without pages.
    EXPECT_LE(highest, std::max(c.Pages - 1, 0));
    // Each round goes one step forward and one back, repeated often enough for a position that
    // drifts to show.
    for (int round = 0; round < 2 * c.Pages + 2; ++round) {
      for (int steps : {1, -1}) {
        TKsqPageScrollButton* button = steps > 0 ? pager->ScrollRightButton() : pager->ScrollLeftButton();
        // Button state and first tab are read before scrolling, which changes both. ScrollTabs
        // must report a move exactly when the button for that direction was showing.
        const bool shown = button && button->Visible();
        const int first = pager->FirstShownTab();
        const int moved = pager->ScrollTabs(steps);
        EXPECT_EQ(moved != 0, shown) << "round " << round << " steps " << steps;
        if (shown) {
          EXPECT_NE(pager->FirstShownTab(), first) << "a click moves on";
        }
      }
    }
    // Scrolling only moves along the strip; the number of steps it offers must be the same
    // afterwards.
    EXPECT_EQ(pager->TabScroller()->Highest(), highest);
  }
}

}  // namespace
