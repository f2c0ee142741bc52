// The overflow of a docked bar and the size of a floating one, over lengths: what hides in
// which order as the bar shrinks, what comes back as it widens, promoted controls, and the
// floating width's search.
#include <gtest/gtest.h>

#include <vector>

#include "KsqToolBarOverflow.h"

namespace {

using ksq_toolbar::FloatingSizeForRows;
using ksq_toolbar::MaxFloatingRows;
using ksq_toolbar::TOverflowItem;
using ksq_toolbar::TToolBarOverflow;

// A bar of controls: 'b' a 23-pixel button, '|' a 10-pixel separator, 'i' an invisible button.
TToolBarOverflow BarOf(const char* layout) {
  TToolBarOverflow bar;
  for (const char* c = layout; *c; ++c) {
    bar.Items.push_back({*c == '|' ? 10 : 23, *c == '|', *c != 'i'});
    bar.HideOrder.push_back(int(bar.Items.size()) - 1);
  }
  return bar;
}

TToolBarOverflow::TBar Length(int length) { return {length, 9, 14, 7}; }

// The bar "bb|bb" needs 9 + 4 * 23 + 10 = 111 pixels before the 14-pixel handle.
TEST(ToolBarOverflow, ShrinkingHidesFromTheEndOfHideOrderThenTheEmptiedGroupsSeparator) {
  struct Case {
    const char* Name;
    int Length;
    std::vector<int> Hidden;
  };
  const Case cases[] = {
      {"everything fits", 125, {}},
      {"one pixel short: the last button", 124, {4}},
      {"the group emptied: its separator too", 101, {4, 3, 2}},
      {"far too short: everything", 30, {4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    TToolBarOverflow bar = BarOf("bb|bb");
    bar.Update(Length(c.Length));
    EXPECT_EQ(bar.Hidden, c.Hidden) << c.Name;
  }
}

TEST(ToolBarOverflow, AnEmptiedGroupAtTheStartLosesTheSeparatorOnItsRight) {
  TToolBarOverflow bar = BarOf("b|bb");
  bar.HideOrder = {2, 3, 1, 0};
  bar.Update(Length(9 + 3 * 23 + 10 + 14 - 1));
  EXPECT_EQ(bar.Hidden, (std::vector<int>{0, 1}));
}

TEST(ToolBarOverflow, HideOrderDecidesWhichGoesFirst) {
  TToolBarOverflow bar = BarOf("bbbb");
  bar.HideOrder = {3, 0, 2, 1};  // the second button goes first, then the third
  bar.Update(Length(9 + 2 * 23 + 14));
  EXPECT_EQ(bar.Hidden, (std::vector<int>{1, 2}));
}

TEST(ToolBarOverflow, AButtonAndItsSeparatorComeBackOnlyWhenBothFit) {
  TToolBarOverflow bar = BarOf("bb|b");
  bar.Update(Length(80));
  ASSERT_EQ(bar.Hidden, (std::vector<int>{3, 2}));
  struct Step {
    int Length;
    std::vector<int> Restored, Hidden;
  };
  // Shown: 9 + 46 = 55 before the handle; the button needs 23, with its separator 33.
  const Step steps[] = {
      {55 + 14 + 23, {}, {3, 2}},
      {55 + 14 + 32, {}, {3, 2}},
      {55 + 14 + 34, {2, 3}, {}},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(bar.Update(Length(s.Length)), s.Restored) << s.Length;
    EXPECT_EQ(bar.Hidden, s.Hidden) << s.Length;
  }
}

// A separator hidden alone (as a stored layout may leave it): the last button beside it goes
// too, and comes back only with it. The shown end 55 would fit the 60 pixels here; the pair
// needs 33 of the 28 left.
TEST(ToolBarOverflow, AControlBesideAHiddenSeparatorGoesWithIt) {
  TToolBarOverflow bar = BarOf("b|b");
  bar.Hidden = {1};
  bar.Update(Length(74));
  EXPECT_TRUE(bar.IsHidden(2));
  EXPECT_EQ(bar.Update(Length(79)), (std::vector<int>{1, 2}));
}

// A separator the bar shows with no button after it takes no room: "bb|" fits where "bb" does.
TEST(ToolBarOverflow, ATrailingSeparatorTakesNoRoom) {
  TToolBarOverflow bar = BarOf("bb|");
  bar.Update(Length(9 + 2 * 23 + 14));
  EXPECT_TRUE(bar.Hidden.empty());
}

TEST(ToolBarOverflow, WithNothingShownTheHiddenComeBackFromTheEndWhileTheyFit) {
  TToolBarOverflow bar = BarOf("bbb");
  bar.Hidden = {2, 1, 0};
  // Free: length - handle - grip = 70 - 14 - 7 = 49: the last two entries, 0 and 1.
  EXPECT_EQ(bar.Update(Length(70)), (std::vector<int>{0, 1}));
  EXPECT_EQ(bar.Hidden, (std::vector<int>{2}));
}

TEST(ToolBarOverflow, InvisibleControlsTakeNoRoomAndAreNeverHidden) {
  TToolBarOverflow bar = BarOf("bib");
  bar.Update(Length(9 + 23 + 14 + 5));
  EXPECT_EQ(bar.Hidden, (std::vector<int>{2}));
}

TEST(ToolBarOverflow, APromotedControlPushesOutTheNext) {
  TToolBarOverflow bar = BarOf("bbbb");
  const TToolBarOverflow::TBar bar2 = Length(9 + 2 * 23 + 14);
  bar.Update(bar2);
  ASSERT_EQ(bar.Hidden, (std::vector<int>{3, 2}));
  EXPECT_EQ(bar.Promote(3, true), (std::vector<int>{3}));
  EXPECT_EQ(bar.HideOrder.front(), 3);
  bar.Update(bar2);
  EXPECT_EQ(bar.Hidden, (std::vector<int>{2, 1}));
  EXPECT_FALSE(bar.IsHidden(3));
  // Without promotion nothing moves.
  EXPECT_TRUE(bar.Promote(1, false).empty());
  EXPECT_TRUE(bar.IsHidden(1));
}

TEST(ToolBarOverflow, APromotedControlOfAnEmptyGroupBringsItsSeparator) {
  TToolBarOverflow bar = BarOf("b|b");
  bar.Update(Length(9 + 23 + 14 + 5));
  ASSERT_EQ(bar.Hidden, (std::vector<int>{2, 1}));
  EXPECT_EQ(bar.Promote(2, true), (std::vector<int>{1, 2}));
  EXPECT_TRUE(bar.Hidden.empty());
}

TEST(ToolBarFloating, SixButtonsOfTwentyThreePixelsInTwoRows) {
  const std::vector<int> lengths(6, 23);
  // Widths 60 and 70 need three rows; 80 takes three a row, then narrows by its slack of 7.
  const auto size = FloatingSizeForRows(lengths, 60, 2, 26, 16);
  EXPECT_EQ(size.Width, 73);
  EXPECT_EQ(size.Height, 2 * 26 + 16);
  EXPECT_EQ(FloatingSizeForRows(lengths, 60, 1, 26, 16).Width, 150) << "one row: 60, 70 ... 150";
  EXPECT_EQ(FloatingSizeForRows({}, 60, 1, 26, 16).Width, 60);
  EXPECT_EQ(FloatingSizeForRows(lengths, 60, 0, 26, 16).Height, 26 + 16) << "no rows count as one";
}

TEST(ToolBarFloating, MaxRowsCountsTheRowsAtTheNarrowestWidth) {
  struct Case {
    std::vector<int> Lengths;
    int Minimum, Rows;
  };
  const Case cases[] = {
      {{}, 60, 1},
      {{23, 23, 23, 23, 23, 23}, 60, 3},
      {{100}, 60, 2},
      {{20, 20}, 100, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(MaxFloatingRows(c.Lengths, c.Minimum), c.Rows) << c.Lengths.size();
}

}  // namespace
