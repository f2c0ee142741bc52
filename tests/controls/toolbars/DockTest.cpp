// Dock panels and their rows on a real form: bars docking into new or locked rows, the
// panel's size and refusals, and the rows' answers to bounds requests (along a row, across
// rows), as tables of requests and the places that follow.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "DockTestSupport.h"
#include "KsqMenus.h"
#include "TypInfo.h"

namespace {

using DockPanelTest = DockFormTest;

TEST_F(DockPanelTest, BarsOpenRowsAndThePanelSizesItselfToThem) {
  TKsqDockPanel* top = Panel(daTop);
  EXPECT_EQ(top->Height(), 3) << "an empty panel at run time takes MinimumSize";
  EXPECT_EQ(top->Version(), "3.1.9.3");
  top->SetVersion("9");
  EXPECT_EQ(top->Version(), "3.1.9.3");
  TKsqCustomToolBar* a = Bar(100);
  a->SetParent(top);
  EXPECT_EQ(a->State(), 0);
  EXPECT_EQ(a->DockPanel(), top);
  EXPECT_EQ(a->HomeDockPanel(), top);
  EXPECT_EQ(a->RowIndex(), 0);
  EXPECT_EQ(a->Left(), 3) << "row start 1 + spacing 2";
  EXPECT_EQ(a->Top(), 1);
  EXPECT_EQ(top->Height(), 1 + 26 + 1) << "row spacing, thickness, row spacing, no end margin";
  TKsqCustomToolBar* b = Bar(100);
  b->SetParent(top);
  EXPECT_EQ(b->RowIndex(), 1) << "a bar docked at run time opens a new last row";
  EXPECT_EQ(b->Top(), 28) << "rows follow at thickness + spacing";
  EXPECT_EQ(top->RowCount(), 2);
  EXPECT_EQ(top->Height(), 55);
  b->SetParent(form.get());
  EXPECT_EQ(b->State(), 2);
  EXPECT_EQ(b->DockPanel(), nullptr);
  EXPECT_EQ(top->RowCount(), 1) << "the emptied row goes";
  EXPECT_EQ(top->Height(), 28);
}

TEST_F(DockPanelTest, ALockedPanelUsesItsEndRowOrRefusesTheBar) {
  struct Case {
    TDockAlign Side;
    int ExpectedRow;  // of a third bar in a panel of two rows
  };
  for (const Case c : {Case{daTop, 1}, Case{daLeft, 1}, Case{daBottom, 0}, Case{daRight, 0}}) {
    SCOPED_TRACE(int(c.Side));
    TKsqDockPanel* panel = Panel(c.Side, true);
    Bar(100)->SetParent(panel);
    Bar(100)->SetParent(panel);
    panel->SetLockHeight(true);
    const int size = c.Side == daTop || c.Side == daBottom ? panel->Height() : panel->Width();
    TKsqCustomToolBar* third = Bar(80);
    bool docked = false;
    third->OnDocked = [&](TObject*, TKsqDockPanel*) { docked = true; };
    third->SetParent(panel);
    EXPECT_TRUE(docked);
    EXPECT_EQ(third->RowIndex(), c.ExpectedRow);
    EXPECT_EQ(panel->RowCount(), 2);
    third->SetParent(form.get());
    EXPECT_EQ(panel->RowCount(), 2);
    EXPECT_EQ(c.Side == daTop || c.Side == daBottom ? panel->Height() : panel->Width(), size)
        << "a locked panel keeps its size";
    delete panel;
  }
  TKsqDockPanel* empty = Panel(daTop, true);
  empty->SetLockHeight(true);
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(form.get());
  bool docked = false;
  bar->OnDocked = [&](TObject*, TKsqDockPanel*) { docked = true; };
  EXPECT_FALSE(bar->CanDockTo(empty));
  bar->SetParent(empty);
  EXPECT_EQ(bar->Parent(), form.get()) << "a refused docking keeps the parent";
  EXPECT_EQ(bar->State(), 2);
  EXPECT_FALSE(docked);
  EXPECT_EQ(empty->ToolBarCount(), 0);
}

// Stored bars are sorted by position, each gets a row, and their stored places then move
// them: the second joins the first one's row.
TEST_F(DockPanelTest, LoadedBarsAreSortedAndPlacedByTheirStoredPositions) {
  const char* const stored = R"(object Holder: TForm
  Width = 400
  Height = 300
  object Top: TKsqDockPanel
    object Third: TKsqCustomToolBar
      Left = 0
      Top = 30
    end
    object Second: TKsqCustomToolBar
      Left = 100
      Top = 1
    end
    object First: TKsqCustomToolBar
      Left = 0
      Top = 1
    end
  end
  object Side: TKsqDockPanel
    Align = daLeft
    LockHeight = True
    MinimumSize = 9
  end
end
)";
  TForm holder(nullptr);
  ReadComponentFromText(stored, &holder);
  auto* panel = dynamic_cast<TKsqDockPanel*>(holder.FindComponent("Top"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->LoadedOnce());
  ASSERT_EQ(panel->RowCount(), 2);
  EXPECT_EQ(RowNames(panel, 0), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(RowNames(panel, 1), (std::vector<std::string>{"Third"}));
  EXPECT_EQ(panel->ToolBarItems(0)->Name(), "First");
  auto* side = dynamic_cast<TKsqDockPanel*>(holder.FindComponent("Side"));
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->DockAlign(), daLeft) << "Align is the panel's side";
  EXPECT_EQ(side->Align(), alLeft);
  EXPECT_TRUE(side->LockHeight());
  EXPECT_EQ(side->MinimumSize(), 9);
  EXPECT_EQ(side->Width(), 9) << "empty at run time: MinimumSize";
}

TEST_F(DockPanelTest, InvalidParentsSidesAndRowThickness) {
  TKsqDockPanel* top = Panel(daTop);
  TKsqDockPanel* inner = new TKsqDockPanel(form.get());
  EXPECT_THROW_MESSAGE(inner->SetParent(top), "Invalid Parent");
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(form.get());
  EXPECT_THROW_MESSAGE(inner->SetParent(bar), "Invalid Parent");
  EXPECT_EQ(inner->Parent(), nullptr);
  bar->SetParent(top);
  top->SetDockAlign(daLeft);
  EXPECT_EQ(top->Align(), alLeft);
  EXPECT_EQ(bar->DockAlign(), daLeft) << "the panel's side turns its bars";
  EXPECT_EQ(top->Width(), 1 + bar->Width() + 1 + 1) << "a left panel ends with the side margin";
  bar->SetAllowedDockAligns(1 << daTop);
  EXPECT_FALSE(bar->CanDockTo(top));
  TKsqDockPanel* bottom = Panel(daBottom);
  EXPECT_FALSE(bar->CanDockTo(bottom));
  bar->SetAllowedDockAligns(kAllDockAligns);
  EXPECT_TRUE(bar->CanDockTo(bottom));
}

// A top panel 302 wide, one row from 1 to 301: B0 at 3 and B1 at 105, both 100 long at
// their maximum. Each request is B1's new Left.
TEST_F(DockPanelTest, ARowAnswersRequestsAlongIt) {
  struct Case {
    const char* Name;
    int Request;
    std::vector<std::string> Order;
    int Left0, Left1;  // of B0 and B1 afterwards
  };
  const Case cases[] = {
      {"no room before either bar and room after: nothing moves", 80, {"B0", "B1"}, 3, 105},
      {"within 5 pixels of B0's start: the two swap", 5, {"B1", "B0"}, 105, 3},
      {"toward the row end into the free space", 150, {"B0", "B1"}, 3, 150},
      {"past the row end: held at it", 400, {"B0", "B1"}, 3, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TKsqDockPanel* top = Panel(daTop);
    TKsqCustomToolBar* b0 = Bar(100, "B0");
    TKsqCustomToolBar* b1 = Bar(100, "B1");
    b0->SetParent(top);
    b1->SetParent(top);
    top->Rows()->MoveToolBarToRow(b1, 0);
    ASSERT_EQ(top->Width(), 302);
    ASSERT_EQ(top->RowCount(), 1);
    ASSERT_EQ(b0->Left(), 3);
    ASSERT_EQ(b1->Left(), 105);
    b1->SetLeft(c.Request);
    EXPECT_EQ(RowNames(top, 0), c.Order);
    EXPECT_EQ(b0->Left(), c.Left0);
    EXPECT_EQ(b1->Left(), c.Left1);
    delete top;
    delete b0;
    delete b1;
  }
}

TEST_F(DockPanelTest, AFirstBarStopsAtTheRowStartAndALoneBarKeepsItsLength) {
  TKsqDockPanel* top = Panel(daTop);
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(top);
  bar->SetLeft(50);
  EXPECT_EQ(bar->Left(), 50);
  bar->SetLeft(-20);
  EXPECT_EQ(bar->Left(), 3) << "never before row start + 2";
  bar->SetBounds(bar->Left(), bar->Top(), 70, bar->Height());
  EXPECT_EQ(bar->Width(), 100) << "a lone bar of a horizontal row keeps its length";
  TKsqDockPanel* left = Panel(daLeft);
  TKsqCustomToolBar* upright = Bar(100, {}, true);
  upright->SetParent(left);
  EXPECT_EQ(upright->Top() + upright->Height(), left->Height() - 1 - 2) << "a vertical row fills from its end";
  upright->SetBounds(upright->Left(), upright->Top(), upright->Width(), 80);
  EXPECT_EQ(upright->Height(), 80) << "in a vertical row the shorter length is taken";
}

// Requests across the row of bar B (a row of two above it and one below): Top relative to
// the near edge N of B's row.
TEST_F(DockPanelTest, RequestsAcrossRowsOpenOrChangeRows) {
  struct Case {
    const char* Name;
    int Offset;  // from N
    bool Locked;
    int Rows;
    int Row;                                // B's row afterwards
    bool OneRow = false, Designed = false;  // all three bars in one row; B in the designer
  };
  const Case cases[] = {
      {"3 to 5 above opens a row above", -4, false, 3, 0},
      {"locked: none opens", -4, true, 2, 0},
      {"3 to 5 below opens a row below", 4, false, 3, 1},
      {"further below joins the next row", 30, false, 2, 1},
      {"2 off snaps back", 2, false, 2, 0},
      {"below the last row snaps back", 30, false, 1, 0, true},
      {"designed, below the last row opens a row", 30, false, 2, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TKsqDockPanel* top = Panel(daTop, true);
    TKsqCustomToolBar* a = Bar(80, "A");
    TKsqCustomToolBar* b = Bar(80, "B");
    TKsqCustomToolBar* d = Bar(80, "D");
    a->SetParent(top);
    b->SetParent(top);
    d->SetParent(top);
    top->Rows()->MoveToolBarToRow(b, 0);
    if (c.OneRow) top->Rows()->MoveToolBarToRow(d, 0);
    ASSERT_EQ(top->RowCount(), c.OneRow ? 1 : 2);
    b->SetDesigning(c.Designed);
    top->SetLockHeight(c.Locked);
    const int nearEdge = top->Rows()->Items(0)->Bounds.top;
    b->SetTop(nearEdge + c.Offset);
    EXPECT_EQ(top->RowCount(), c.Rows);
    EXPECT_EQ(b->RowIndex(), c.Row);
    EXPECT_EQ(b->Top(), top->Rows()->Items(b->RowIndex())->Bounds.top) << "the bar lies on its row";
    delete top;
    delete a;
    delete b;
    delete d;
  }
}

TEST_F(DockPanelTest, IndexErrorsLeaveTheRowsAlone) {
  TKsqDockPanel* top = Panel(daTop);
  TKsqCustomToolBar* a = Bar(100);
  a->SetParent(top);
  EXPECT_THROW_MESSAGE(top->Rows()->MoveToolBarToRow(a, 1), "Invalid Row Index");
  EXPECT_THROW_MESSAGE(top->Rows()->MoveToolBarToRow(a, -1), "Invalid Row Index");
  TKsqCustomToolBar* stranger = Bar(100);
  int start = 10, length = 100;
  EXPECT_THROW_MESSAGE(top->Rows()->Items(0)->MoveWithinRow(stranger, start, length), "Invalid ToolBar Index");
  EXPECT_EQ(top->RowCount(), 1);
  EXPECT_EQ(a->RowIndex(), 0);
}

TEST_F(DockPanelTest, HiddenBarsLeaveTheirRowAndComeBackToANewOne) {
  TKsqDockPanel* top = Panel(daTop);
  TKsqCustomToolBar* a = Bar(100);
  TKsqCustomToolBar* b = Bar(100);
  a->SetParent(top);
  b->SetParent(top);
  a->Hide();
  EXPECT_EQ(top->RowCount(), 1);
  EXPECT_EQ(top->HiddenToolBars()->IndexOf(a), 0);
  EXPECT_EQ(b->RowIndex(), 0);
  a->Show();
  EXPECT_EQ(top->HiddenToolBars()->Count(), 0);
  EXPECT_EQ(a->RowIndex(), 1);
}

// A cleared limit gives no room: lengths never count below 0.
TEST_F(DockPanelTest, GrowableAndShrinkableLengthsAreNeverNegative) {
  TKsqCustomToolBar* bar = Bar(100);
  bar->SetParent(form.get());
  bar->Constraints()->SetMaxWidth(0);
  bar->Constraints()->SetMinWidth(0);
  EXPECT_EQ(bar->GrowableLength(), 0);
  bar->Constraints()->SetMinWidth(500);
  EXPECT_EQ(bar->ShrinkableLength(), 0);
}

TEST_F(DockPanelTest, APanelGoingLetsGoOfItsBars) {
  TKsqDockPanel* top = Panel(daTop);
  TKsqCustomToolBar* a = Bar(100);
  TKsqCustomToolBar* b = Bar(100);
  a->SetParent(top);
  b->SetParent(top);
  b->SetParent(form.get());
  EXPECT_EQ(b->HomeDockPanel(), top);
  delete top;
  EXPECT_EQ(a->DockPanel(), nullptr);
  EXPECT_EQ(a->HomeDockPanel(), nullptr);
  EXPECT_EQ(a->State(), 2);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(b->HomeDockPanel(), nullptr) << "a bar that left earlier forgets it too";
  a->SetParent(form.get());
  a->SetLeft(40);
  EXPECT_EQ(a->Left(), 40);
}

// A menu set by name, as loading a form sets it, takes the styler's menu look as one set in
// code does.
TEST_F(DockPanelTest, APopupMenuSetByNameTakesTheStylersMenuLook) {
  TKsqDockPanel* top = Panel(daTop);
  top->SetToolBarStyler(styler);
  auto* menu = new TKsqPopupMenu(form.get());
  SetObjectProp(top, "PopupMenu", menu);
  EXPECT_EQ(top->PopupMenu(), menu);
  EXPECT_EQ(menu->MenuStyler(), styler->ActiveMenuStyler());
}

// ---- A docked bar's face --------------------------------------------------------------------
class DockedFaceTest : public DockFormTest {
 protected:
  void SetUp() override {
    DockFormTest::SetUp();
    using V = TToolBarStylerValues;
    styler->DockColor()->Set<&TGradientBackgroundValues::Color>(kDock);
    styler->DockColor()->Set<&TGradientBackgroundValues::ColorTo>(kDock);
    styler->Set<&V::RightHandleColor>(kHandle);
    styler->Set<&V::RightHandleColorTo>(kHandle);
    styler->Set<&V::ToolBarBevel>(bvNone);
    styler->ButtonAppearance()->Set<&ksq_toolbar::TButtonAppearanceValues::BorderColor>(clNone);
  }
  static constexpr TColor kDock = TColor(0x40C0C0), kHandle = TColor(0xC04080);
};

// With the rounded frame the handle paints the bar's far end; its outer corners show the
// panel's background there, across a top panel and along a left one.
TEST_F(DockedFaceTest, TheFarEndsOuterCornersShowThePanel) {
  styler->Set<&TToolBarStylerValues::RoundedFrame>(true);
  for (TDockAlign side : {daTop, daLeft}) {
    TKsqDockPanel* panel = Panel(side);
    panel->SetToolBarStyler(styler);
    TKsqCustomToolBar* bar = Bar(120, "", side == daLeft);
    bar->SetParent(panel);
    bar->SetToolBarStyler(styler);
    ASSERT_TRUE(bar->ShowRightHandle() && bar->ShowOptionIndicator());
    OnWhite(panel);  // its background image, which the bar reads
    auto face = OnWhite(bar);
    const int r = bar->Width() - 1, b = bar->Height() - 1;
    const std::vector<TPoint> corners =
        side == daTop ? std::vector<TPoint>{{r, 0}, {r - 1, 0}, {r, 1}, {r, b}, {r - 1, b}, {r, b - 1}}
                      : std::vector<TPoint>{{0, b}, {1, b}, {0, b - 1}, {r, b}, {r - 1, b}, {r, b - 1}};
    for (const TPoint p : corners)
      EXPECT_TRUE(ColorNear(face->Canvas()->Pixel(p.x, p.y), kDock, 0)) << int(side) << " at " << p.x << "," << p.y;
    const TPoint inside = side == daTop ? TPoint(r - 3, b / 2) : TPoint(r / 2, b - 3);
    EXPECT_TRUE(ColorNear(face->Canvas()->Pixel(inside.x, inside.y), kHandle, 0)) << "the handle's face";
    delete panel;
  }
}

// Without the rounded frame the handle's glyphs are flat: the chevron of hidden controls two
// ">" marks of 3-pixel arms (pointing down along a left panel), the option glyph's lines
// closer together than the raised form's, and no light lines anywhere.
TEST_F(DockedFaceTest, TheFlatGlyphsAreTheirOwn) {
  styler->Set<&TToolBarStylerValues::RoundedFrame>(false);
  styler->Set<&TToolBarStylerValues::BorderColor>(clNone);
  for (TDockAlign side : {daTop, daLeft}) {
    TKsqDockPanel* panel = Panel(side);
    panel->SetToolBarStyler(styler);
    TKsqCustomToolBar* bar = new TKsqCustomToolBar(form.get());
    bar->SetParent(panel);
    bar->SetToolBarStyler(styler);
    for (int i = 0; i < 12; ++i) AddButton(bar, 0, "Button");
    bar->UpdateOverflow();
    ASSERT_GT(bar->HiddenControls()->Count(), 0) << int(side);
    ASSERT_GT(bar->GrowableLength(), 0) << int(side);
    ASSERT_TRUE(bar->ShowOptionButton());
    auto face = OnWhite(bar);
    const bool across = side == daTop;
    const int w = bar->Width(), h = bar->Height();
    // The handle, shrunk a pixel in from the bar's end.
    const TRect handle = across ? TRect(w - bar->RightHandleWidth() - 1, 1, w - 1, h - 1)
                                : TRect(1, h - bar->RightHandleWidth(), w - 1, h - 1);
    // Points as (along the bar, across it) from the handle's near corner, turned for a left
    // panel.
    std::vector<std::pair<int, int>> expected;
    auto at = [&](int along, int acrossBy) {
      expected.push_back(across ? std::pair{int(handle.left) + along, int(handle.top) + acrossBy}
                                : std::pair{int(handle.left) + acrossBy, int(handle.top) + along});
    };
    for (int start : {5, 9})
      for (auto [along, off] : {std::pair{0, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}}) at(start + along, 4 + off);
    // The option glyph, from the far corner: two lines of five, one of three, the point.
    auto fromEnd = [&](int back, int up) {
      expected.push_back(across ? std::pair{int(handle.right) - back, int(handle.bottom) - up}
                                : std::pair{int(handle.right) - up, int(handle.bottom) - back});
    };
    for (int back = 5; back <= 9; ++back) fromEnd(back, 9), fromEnd(back, 7);
    for (int back = 6; back <= 8; ++back) fromEnd(back, 6);
    fromEnd(7, 5);
    std::sort(expected.begin(), expected.end());
    std::vector<std::pair<int, int>> black, white;
    for (int y = handle.top; y < handle.bottom; ++y)
      for (int x = handle.left; x < handle.right; ++x) {
        const TColor c = face->Canvas()->Pixel(x, y);
        if (c == TColor(0)) black.emplace_back(x, y);
        if (c == TColor(0xFFFFFF)) white.emplace_back(x, y);
      }
    std::sort(black.begin(), black.end());
    EXPECT_EQ(black, expected) << int(side);
    EXPECT_TRUE(white.empty()) << int(side);
    delete panel;
  }
}

// With the rounded frame the chevron of hidden controls is raised: each mark a dark stroke
// with its arm and a light stroke a pixel further along and further across, which leaves the
// dark arm whole (turned on a left panel).
TEST_F(DockedFaceTest, TheRaisedChevronKeepsItsDarkArms) {
  styler->Set<&TToolBarStylerValues::RoundedFrame>(true);
  for (TDockAlign side : {daTop, daLeft}) {
    TKsqDockPanel* panel = Panel(side);
    panel->SetToolBarStyler(styler);
    TKsqCustomToolBar* bar = new TKsqCustomToolBar(form.get());
    bar->SetParent(panel);
    bar->SetToolBarStyler(styler);
    for (int i = 0; i < 12; ++i) AddButton(bar, 0, "Button");
    bar->UpdateOverflow();
    ASSERT_GT(bar->HiddenControls()->Count(), 0) << int(side);
    ASSERT_GT(bar->GrowableLength(), 0) << int(side);
    auto face = OnWhite(bar);
    const bool across = side == daTop;
    const int w = bar->Width(), h = bar->Height();
    // Points as (along the bar, across it): on a top panel counted back from the handle's far
    // edge, a pixel past the bar's end; on a left panel down from the handle's start. The marks
    // stand 10 and 6 pixels back, or 6 and 10 down.
    const int start = h - bar->RightHandleWidth();
    auto point = [&](int along, int acrossBy) {
      return across ? std::pair{w + 1 - along, acrossBy} : std::pair{acrossBy, start + along};
    };
    std::vector<std::pair<int, int>> dark, light;
    for (int mark : {0, 1}) {
      if (across) {
        const int back = mark ? 6 : 10;
        for (int y : {5, 6, 7}) dark.push_back(point(back, y));
        dark.push_back(point(back - 1, 6));
        for (int y : {7, 8}) light.push_back(point(back - 1, y));
        light.push_back(point(back - 2, 7));
      } else {
        const int down = mark ? 10 : 6;
        for (int x : {5, 6, 7}) dark.push_back(point(down, x));
        dark.push_back(point(down + 1, 6));
        for (int x : {7, 8}) light.push_back(point(down + 1, x));
        light.push_back(point(down + 2, 7));
      }
    }
    std::sort(dark.begin(), dark.end());
    std::sort(light.begin(), light.end());
    // Only the chevron's part of the handle: across from 3 to 10, along its marks.
    const TRect probe = across ? TRect(w - 11, 3, w, 11) : TRect(3, start + 4, 11, start + 14);
    std::vector<std::pair<int, int>> black, white;
    for (int y = probe.top; y < probe.bottom; ++y)
      for (int x = probe.left; x < probe.right; ++x) {
        const TColor c = face->Canvas()->Pixel(x, y);
        if (c == TColor(0)) black.emplace_back(x, y);
        if (c == TColor(0xFFFFFF)) white.emplace_back(x, y);
      }
    std::sort(black.begin(), black.end());
    std::sort(white.begin(), white.end());
    EXPECT_EQ(black, dark) << int(side);
    EXPECT_EQ(white, light) << int(side);
    delete panel;
  }
}

}  // namespace
