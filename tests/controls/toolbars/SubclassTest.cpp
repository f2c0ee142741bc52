// The library's table of window subclasses: two hooks on one window, joining and leaving in
// either order, each reaching the procedure it replaced and none calling itself.
#include <vector>

#include "KsqToolBarSubclass.h"
#include "VclTestSupport.h"

namespace {

using namespace ksq_toolbar;

// Kept outside the fixture because window procedures are plain functions with no access to a test
// object. The letters stand in the order in which the hooks ran.
std::vector<char> seen;

// Passes its own address on, so that the table can tell which hook is asking and find the
// procedure that this one replaced. Only WM_USER is recorded, which keeps other window messages
// out of the result.
LRESULT CALLBACK HookA(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) seen.push_back('A');
  return CallReplacedProc(w, &HookA, m, wp, lp);
}
LRESULT CALLBACK HookB(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) seen.push_back('B');
  return CallReplacedProc(w, &HookB, m, wp, lp);
}

class SubclassTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    seen.clear();
  }
  void TearDown() override {
    // A test may already have destroyed the window itself.
    if (IsWindow(window)) DestroyWindow(window);
    VclTest::TearDown();
  }
  std::vector<char> Send() {
    seen.clear();
    // SendMessage returns only after the whole chain has run, so the record is complete on the
    // next line.
    SendMessageA(window, WM_USER, 0, 0);
    return seen;
  }
  WNDPROC Current() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)); }
  HWND window = nullptr;
  WNDPROC original = nullptr;
};

TEST_F(SubclassTest, StackedHooksLeaveInAnyOrderWithoutRecursion) {
  struct Case {
    const char* Name;
    bool FirstLeavesFirst;
  };
  for (const Case c : {Case{"last in, first out", false}, Case{"first in, first out", true}}) {
    SCOPED_TRACE(c.Name);
    SetUp();
    ASSERT_TRUE(SubclassWindow(window, &HookA));
    EXPECT_FALSE(SubclassWindow(window, &HookA)) << "a hook joins once";
    ASSERT_TRUE(SubclassWindow(window, &HookB));
    EXPECT_EQ(Send(), (std::vector<char>{'B', 'A'}));
    if (c.FirstLeavesFirst) {
      UnsubclassWindow(window, &HookA);  // not current: it stays in the chain passing on
      // Serving and being joined differ: a hook that left from below another serves no more, but
      // its record stays, because HookB still passes its messages to HookA.
      EXPECT_FALSE(SubclassServes(window, &HookA));
      EXPECT_TRUE(SubclassJoined(window, &HookA));
      EXPECT_EQ(Current(), &HookB);
      EXPECT_EQ(Send(), (std::vector<char>{'B', 'A'}));
      UnsubclassWindow(window, &HookB);
      EXPECT_EQ(Current(), original) << "B leaves and unwinds A, which only passed on";
      EXPECT_FALSE(SubclassJoined(window, &HookA));
    } else {
      UnsubclassWindow(window, &HookB);
      // The topmost hook can leave at once: the window gets back the procedure it replaced, here
      // HookA.
      EXPECT_EQ(Current(), &HookA);
      EXPECT_FALSE(SubclassJoined(window, &HookB));
      UnsubclassWindow(window, &HookA);
      EXPECT_EQ(Current(), original);
    }
    EXPECT_LE(Send().size(), 1u);
    DestroyWindow(window);
    EXPECT_FALSE(SubclassJoined(window, &HookA)) << "the window's going clears its records";
    EXPECT_FALSE(SubclassJoined(window, &HookB));
  }
}

TEST_F(SubclassTest, AHookPassingThroughServesAgainWithoutJoiningTwice) {
  ASSERT_TRUE(SubclassWindow(window, &HookA));
  ASSERT_TRUE(SubclassWindow(window, &HookB));
  UnsubclassWindow(window, &HookA);
  // True because A had stopped serving; a hook that still serves gets false.
  EXPECT_TRUE(SubclassWindow(window, &HookA));
  EXPECT_TRUE(SubclassServes(window, &HookA));
  EXPECT_EQ(Send(), (std::vector<char>{'B', 'A'})) << "A still once in the chain";
  EXPECT_FALSE(SubclassWindow(nullptr, &HookA));
  // A serves again, so B's leaving does not unwind it this time, and A has to leave by its own
  // call.
  UnsubclassWindow(window, &HookB);
  UnsubclassWindow(window, &HookA);
  EXPECT_EQ(Current(), original);
}

}  // namespace
