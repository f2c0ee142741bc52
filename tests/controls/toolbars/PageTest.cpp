// The pager's page: its toolbars ordered by position when loaded and placed side by side,
// scrolled by clicks when they do not fit, moved into a pop-up copy and back (a toolbar freed
// there leaves both lists), and its tab fade, which the pager owns and which stops with the
// page. Also the pager's background picture.
#include "PagerTestSupport.h"
#include "Streaming.h"

namespace {

using PageTest = PagerFormTest;

// Second and Third share Left 10, so only child order can settle the tie between them, while First
// is written before both yet lies at 50 and must end up last: the expected order is Second, Third,
// First.
const char* const kStoredPager = R"(object Holder: TForm
  Left = 0
  Top = 0
  Width = 600
  Height = 300
  object Pager: TKsqToolBarPager
    Left = 0
    Top = 0
    Width = 600
    Height = 149
    object Page: TKsqPage
      Caption = 'Chip'
      object First: TKsqCustomToolBar
        Left = 50
        Top = 3
        Width = 60
        Height = 80
      end
      object Second: TKsqCustomToolBar
        Left = 10
        Top = 3
        Width = 60
        Height = 80
      end
      object Third: TKsqCustomToolBar
        Left = 10
        Top = 3
        Width = 60
        Height = 80
      end
    end
  end
end
)";

TEST_F(PageTest, ALoadedPageOrdersItsToolbarsByLeftThenChildOrderAndPlacesThem) {
  TForm holder(nullptr);
  ReadComponentFromText(kStoredPager, &holder);
  auto* pager = dynamic_cast<TKsqToolBarPager*>(holder.FindComponent("Pager"));
  auto* page = dynamic_cast<TKsqPage*>(holder.FindComponent("Page"));
  ASSERT_TRUE(pager && page);
  EXPECT_EQ(page->Pager(), pager);
  EXPECT_EQ(pager->PageCount(), 1);
  ASSERT_EQ(page->ToolBarCount(), 3);
  EXPECT_EQ(page->ToolBars(0)->Name(), "Second");
  EXPECT_EQ(page->ToolBars(1)->Name(), "Third");
  EXPECT_EQ(page->ToolBars(2)->Name(), "First");
  // The expected Left is carried along: 3 pixels in for the first toolbar, then the previous one's
  // right edge plus 3. Widths are read back from the toolbars, so the check holds even if one is
  // not its stored 60; at 60 each, the lefts would be 3, 66 and 129.
  int x = 3;
  for (int i = 0; i < 3; ++i) {
    TKsqCustomToolBar* bar = page->ToolBars(i);
    EXPECT_EQ(bar->Left(), x) << i;
    EXPECT_EQ(bar->Top(), 3);
    // The stored height of 80 does not count: a placed toolbar fills the page less 3 pixels above
    // and 3 below.
    EXPECT_EQ(bar->Height(), page->Height() - 6);
    x += bar->Width() + 3;
  }
}

// A page's place among the pager's pages, set by name as a property store or a program does;
// the pager's order of pages keeps it, so a stored form does not.
TEST_F(PageTest, APagesPlaceIsSetByNameAndNotWritten) {
  TForm holder(nullptr);
  // Neither page stores a PageIndex, so the indexes come from the order in the text: Chip 0, Files
  // 1.
  ReadComponentFromText(R"(object Holder: TForm
  object Pager: TKsqToolBarPager
    Width = 600
    Height = 149
    object Chip: TKsqPage
      Caption = 'Chip'
    end
    object Files: TKsqPage
      Caption = 'Files'
    end
  end
end
)",
                        &holder);
  auto* pager = dynamic_cast<TKsqToolBarPager*>(holder.FindComponent("Pager"));
  auto* files = dynamic_cast<TKsqPage*>(holder.FindComponent("Files"));
  ASSERT_TRUE(pager && files);
  EXPECT_EQ(GetOrdProp(files, "PageIndex"), 1);
  SetOrdProp(files, "PageIndex", 0);
  EXPECT_EQ(pager->Pages(0), files);
  EXPECT_EQ(GetOrdProp(files, "PageIndex"), 0);
  // Writing after the move is what makes the check tell: Files now has to come before Chip in the
  // text, the reverse of what was read.
  const std::string text = WriteComponentToText(&holder);
  EXPECT_EQ(text.find("PageIndex"), std::string::npos) << text;
  EXPECT_LT(text.find("object Files"), text.find("object Chip")) << "the pager's order keeps it\n" << text;
}

// Each test starts with a pager holding one page. The page pointer owns nothing, so a test may
// detach the page or free its toolbars.
class PageBarsTest : public PagerFormTest {
 protected:
  void SetUp() override {
    PagerFormTest::SetUp();
    page = LoadOnePage();
  }
  TKsqCustomToolBar* AddBar(const std::string& name) {
    // The form owns the toolbar and the page is only its parent. Setting the parent is what enters
    // it in the page's list, and the order of the AddBar calls is the order of that list.
    auto* bar = new TKsqCustomToolBar(form.get());
    bar->SetName(name);
    bar->SetParent(page);
    return bar;
  }
  // The edge is exclusive, the first pixel past the control, so a neighbour with a 3-pixel gap
  // starts at RightEdge + 3.
  static int RightEdge(TControl* c) { return c->Left() + c->Width(); }
  TKsqPage* page = nullptr;
};

TEST_F(PageBarsTest, ToolbarsTakeThePageLookAndSitSideBySideAHiddenOneTakingNoRoom) {
  TKsqCustomToolBar* a = AddBar("A");
  TKsqCustomToolBar* b = AddBar("B");
  TKsqCustomToolBar* c = AddBar("C");
  EXPECT_TRUE(a->ShowCaption());
  EXPECT_TRUE(a->CaptionAtEnd());
  EXPECT_FALSE(a->ShowOptionIndicator());
  EXPECT_EQ(a->CaptionAlignment(), taCenter);
  EXPECT_TRUE(a->ParentStyler());
  EXPECT_EQ(page->ToolBarCount(), 3);
  // Hiding B takes its room but not its place in the list: it is still there as entry 0 once A is
  // freed.
  b->SetVisible(false);
  page->ArrangeToolBars();
  EXPECT_EQ(a->Left(), 3);
  EXPECT_EQ(c->Left(), RightEdge(a) + 3);
  EXPECT_EQ(page->VisibleToolBarCount(), 2);
  EXPECT_EQ(page->FirstToolBar(true), a);
  delete a;
  EXPECT_EQ(page->ToolBarCount(), 2) << "a freed toolbar leaves the list";
  EXPECT_EQ(page->ToolBars(0), b);
  // Moving a toolbar to another parent takes it off the list just as freeing it does; the one left
  // is the hidden B.
  c->SetParent(form.get());
  EXPECT_EQ(page->ToolBarCount(), 1);
}

TEST_F(PageBarsTest, ToolbarsThatDoNotFitScrollByClicksLandingThreePixelsIn) {
  for (const char* name : {"A", "B", "C", "D", "E"}) AddBar(name);
  pager->SetWidth(208);  // a page 200 wide
  ASSERT_EQ(page->Width(), 200);
  // Fewer than five must fit from the first toolbar on, or there would be nothing to scroll and no
  // right button to click.
  const int firstWindow = page->CountFittingToolBars(0, true);
  EXPECT_LT(firstWindow, 5);
  EXPECT_GE(page->ToolBarScroller()->Highest(), 1);
  TKsqPageScrollButton* right = page->RightScrollButton();
  ASSERT_NE(right, nullptr);
  EXPECT_TRUE(right->Visible());
  EXPECT_EQ(right->Width(), 12);
  EXPECT_EQ(right->Position(), bpRight);
  TKsqCustomToolBar* last = page->ToolBars(4);
  Click(right);
  const int shown = page->FirstShownToolBar();
  EXPECT_GT(shown, 0);
  // Two landings are right: normally the target stops at 3, but when the rest of the row is
  // shorter than the page, the scroll stops earlier, with the last toolbar's right edge 3 pixels
  // short of the page's.
  EXPECT_TRUE(page->ToolBars(shown)->Left() == 3 || RightEdge(last) == page->Width() - 3)
      << "the target, or the row's end, lands 3 pixels in";
  while (right->Visible()) Click(right);
  EXPECT_EQ(RightEdge(last), page->Width() - 3) << "the row's end lands 3 pixels in";
  TKsqPageScrollButton* left = page->LeftScrollButton();
  ASSERT_NE(left, nullptr);
  ASSERT_TRUE(left->Visible());
  Click(left);
  EXPECT_EQ(page->ToolBars(page->FirstShownToolBar())->Left(), 3) << "back: the target 3 pixels in";
  while (left->Visible()) Click(left);
  EXPECT_EQ(page->ToolBars(0)->Left(), 3) << "back to the start: the first toolbar 3 pixels in";
  EXPECT_EQ(page->FirstShownToolBar(), 0);
  EXPECT_FALSE(left->Visible());
  // At the start of the row a further step back moves nothing and returns 0.
  EXPECT_EQ(page->ScrollToolBars(-1), 0);
}

TEST_F(PageBarsTest, APopupCopyTakesTheToolbarsAndGivesThemBack) {
  TKsqCustomToolBar* a = AddBar("A");
  TKsqCustomToolBar* b = AddBar("B");
  TForm window(nullptr);
  TKsqPage* copy = page->CreatePopupPage(&window);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(page->PopupTwin(), copy);
  EXPECT_EQ(copy->PopupTwin(), page);
  EXPECT_EQ(copy->Pager(), pager);
  // The copy knows the pager but is not one of its pages, so it has no index there.
  EXPECT_EQ(pager->IndexOfPage(copy), -1);
  EXPECT_EQ(copy->Caption(), "Tab 0");
  EXPECT_EQ(copy->Height(), 149 - 27 - 26 - 5);
  EXPECT_EQ(a->Parent(), copy);
  EXPECT_EQ(b->Parent(), copy);
  // Parent and list part ways here: the toolbars are children of the copy alone, yet the page goes
  // on counting them until they are given back.
  EXPECT_EQ(page->ToolBarCount(), 2) << "both lists name them";
  EXPECT_EQ(copy->ToolBarCount(), 2);
  EXPECT_FALSE(page->AutoPosition());
  page->ReleasePopupPage();
  EXPECT_EQ(page->PopupTwin(), nullptr);
  EXPECT_EQ(a->Parent(), page);
  EXPECT_EQ(b->Parent(), page);
  EXPECT_EQ(page->ToolBarCount(), 2);
  EXPECT_TRUE(page->AutoPosition());
  // Without a form to hold the copy none is made, and null comes back.
  EXPECT_EQ(page->CreatePopupPage(nullptr), nullptr);
}

// Only the copy hears of a toolbar freed in it: the page's list must not keep it.
TEST_F(PageBarsTest, AToolbarFreedInThePopupCopyLeavesThePagesListToo) {
  TKsqCustomToolBar* a = AddBar("A");
  TKsqCustomToolBar* b = AddBar("B");
  TForm window(nullptr);
  TKsqPage* copy = page->CreatePopupPage(&window);
  delete a;
  EXPECT_EQ(copy->ToolBarCount(), 1);
  ASSERT_EQ(page->ToolBarCount(), 1);
  EXPECT_EQ(page->ToolBars(0), b);
  page->ReleasePopupPage();
  EXPECT_EQ(b->Parent(), page);
  EXPECT_EQ(page->ToolBars(0), b);
}

// The fade timer belongs to the pager: it must not tick on into a page that left it.
TEST_F(PageBarsTest, APageRemovedOrFreedDuringItsFadeStopsAndFreesTheTimer) {
  // The pager may own other components already, so the timer is seen as one more than this count,
  // not as an absolute number.
  const int components = pager->ComponentCount();
  page->StartTabFade(0, 20);
  EXPECT_TRUE(page->TabFadeRunning());
  EXPECT_EQ(pager->ComponentCount(), components + 1);
  page->SetPager(nullptr);
  EXPECT_FALSE(page->TabFadeRunning());
  EXPECT_EQ(pager->ComponentCount(), components);
  page->TabFadeTick(nullptr);  // a late tick does nothing

  TKsqPage* other = AddPage("Other");
  other->StartTabFade(1, 20);
  EXPECT_EQ(pager->ComponentCount(), components + 1);
  // This page is freed while still on the pager, so its destructor has to stop the fade and free
  // the timer, with no SetPager call beforehand.
  delete other;
  EXPECT_EQ(pager->ComponentCount(), components);
  EXPECT_EQ(pager->PageCount(), 0);
}

TEST_F(PageBarsTest, APressFadeRunsToTheEndAndStops) {
  page->StartTabFade(1, 20);
  // The ticks are called by hand, so the test does not wait on a real timer. Five steps of 20
  // bring the fade to 100.
  for (int i = 0; i < 5; ++i) page->TabFadeTick(nullptr);
  EXPECT_EQ(page->PressFade(), 100);
  EXPECT_TRUE(page->TabFadeRunning());
  // Reaching 100 does not end the fade; it takes a sixth tick to stop the timer, set the state to
  // 2 and put the press fade back to 0.
  page->TabFadeTick(nullptr);
  EXPECT_FALSE(page->TabFadeRunning());
  EXPECT_EQ(page->FadeState(), 2);
  EXPECT_EQ(page->PressFade(), 0);
}

// ---- The background picture ------------------------------------------------------------------
TEST_F(PageTest, TheBackgroundPictureTilesAndOneWithoutAreaTilesNothing) {
  LoadPages(1);
  TCustomKsqToolBarStyler* styler = pager->CurrentStyler();
  styler->TabAppearance()->BackGround()->Set<&TGradientBackgroundValues::Color>(clNone);
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  // A width of 0 with a real height is the risky case: a loop stepping across by the picture's
  // width would never advance, so the painting below would not return.
  picture.SetSize(0, 16);
  styler->SetBackGround(&picture);
  auto none = Painted(pager);  // returns: nothing to tile
  picture.SetSize(16, 16);
  picture.Canvas()->Brush()->SetColor(clFuchsia);
  picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
  // The picture is set again after being resized and filled, so the test does not depend on the
  // styler noticing changes to a bitmap it was given earlier.
  styler->SetBackGround(&picture);
  auto tiled = Painted(pager);
  // Both probes lie far below row 16, where a single copy of the picture at the top would not
  // reach; the same point in the first painting must lack the colour.
  EXPECT_EQ(PixelOf(tiled.get(), 1, 146), RgbOf(clFuchsia));
  EXPECT_EQ(PixelOf(tiled.get(), 2, 100), RgbOf(clFuchsia));
  EXPECT_NE(PixelOf(none.get(), 2, 100), RgbOf(clFuchsia));
}

}  // namespace
