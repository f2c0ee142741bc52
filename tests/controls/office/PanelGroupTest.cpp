// The panel group: the column layout (one and two columns, hidden panels, the group's own
// caption), the row layout, the scroll bar with the wheel and the end-of-scroll clamp, the
// panels' notices, loading from a stored description and the destructor.
#include "KsqPanel.h"
#include "PanelTestSupport.h"

namespace {

using C = TPanelCaptionValues;

class PanelGroupTest : public PanelFormTest {
 protected:
  TKsqPanelGroup* Group(int width, int height) {
    auto* group = AddPanel<TKsqPanelGroup>(8, 8, width, height);
    group->SetBevelOuter(bvNone);
    return group;
  }
  // Panels of these heights in the group, in this order from the top.
  std::vector<TKsqPanel*> Panels(TKsqPanelGroup* group, std::initializer_list<int> heights) {
    std::vector<TKsqPanel*> panels;
    int top = 0;
    for (int h : heights) {
      auto* panel = new TKsqPanel(form.get());
      panel->SetParent(group);
      panel->SetBounds(0, top, 50, h);
      top += h;
      panels.push_back(panel);
    }
    group->Arrange();
    group->UpdateScrollBar();
    return panels;
  }
  static std::vector<int> Tops(const std::vector<TKsqPanel*>& panels) {
    std::vector<int> tops;
    for (TKsqPanel* p : panels) tops.push_back(p->Top());
    return tops;
  }
};

TEST_F(PanelGroupTest, OneColumnStacksThePanelsWithPaddings) {
  TKsqPanelGroup* group = Group(200, 212);
  const auto panels = Panels(group, {50, 60, 70});
  EXPECT_EQ(Tops(panels), (std::vector<int>{8, 66, 134}));
  for (TKsqPanel* p : panels) {
    EXPECT_EQ(p->Left(), 8);
    EXPECT_EQ(p->Width(), 200 - 16);
  }
  EXPECT_FALSE(group->ScrollBar()->Visible());  // 212 is just enough
  group->SetHeight(211);
  EXPECT_TRUE(group->ScrollBar()->Visible());
  EXPECT_EQ(group->ScrollBar()->Kind(), sbVertical);
  EXPECT_EQ(group->ScrollBar()->Width(), 16);
  EXPECT_EQ(group->ScrollBar()->Max(), 212);
  EXPECT_EQ(group->ScrollBar()->PageSize(), 211);
  EXPECT_EQ(panels[0]->Width(), 200 - 16 - 16);  // the bar takes its width
  // The order is the order of the tops; a panel moved up comes first.
  panels[2]->SetTop(0);
  group->Arrange();
  EXPECT_EQ(Tops(panels), (std::vector<int>{8 + 70 + 8, 8 + 70 + 8 + 50 + 8, 8}));
  // The group's own caption comes first.
  group->Caption()->SetVisible(true);
  group->Arrange();
  EXPECT_EQ(panels[2]->Top(), 8 + 20);
}

TEST_F(PanelGroupTest, TwoColumnsShareRowsStepByTheSecondPanel) {
  TKsqPanelGroup* group = Group(208, 400);
  group->SetColumns(2);
  const auto panels = Panels(group, {50, 90, 30, 40});
  EXPECT_EQ(Tops(panels), (std::vector<int>{8, 8, 8 + 90 + 8, 8 + 90 + 8}));
  EXPECT_EQ(panels[0]->Left(), 8);
  EXPECT_EQ(panels[1]->Left(), (208 - 8) / 2 + 8);
  EXPECT_EQ(panels[0]->Width(), (208 - 16) / 2);
  // The scroll range follows the same rows: 8 + (90 + 8) + (40 + 8).
  group->SetHeight(150);
  EXPECT_TRUE(group->ScrollBar()->Visible());
  EXPECT_EQ(group->ScrollBar()->Max(), 154);
  // Columns of 0 or less are ignored.
  group->SetColumns(0);
  group->SetColumns(-1);
  EXPECT_EQ(group->Columns(), 2);
}

TEST_F(PanelGroupTest, AHiddenPanelKeepsItsPlaceButTakesNoSpace) {
  TKsqPanelGroup* group = Group(200, 300);
  const auto panels = Panels(group, {50, 60, 70});
  panels[1]->Hide();
  group->Arrange();
  EXPECT_EQ(Tops(panels), (std::vector<int>{8, 66, 66}));
  // A closed panel tells its group, which closes the gap.
  panels[1]->Show();
  group->Arrange();
  panels[0]->Caption()->SetVisible(true);
  panels[0]->Caption()->Set<&C::CloseButton>(true);
  const TRect close = panels[0]->CaptionButtonRect(TButtonKind::Close);
  const int x = close.left + 6, y = close.top + 6;
  panels[0]->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  panels[0]->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_FALSE(panels[0]->Visible());
  EXPECT_EQ(panels[1]->Top(), 8);
}

TEST_F(PanelGroupTest, TheWheelAndTheEndOfAScrollMoveThePanels) {
  TKsqPanelGroup* group = Group(200, 100);
  const auto panels = Panels(group, {50, 60, 70});
  ASSERT_TRUE(group->ScrollBar()->Visible());
  group->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(group->ScrollBar()->Position(), 4);
  EXPECT_EQ(panels[0]->Top(), 8);  // moved at the next arrangement
  group->Arrange();
  EXPECT_EQ(panels[0]->Top(), 4);
  group->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(group->ScrollBar()->Position(), 0);
  // Past the last page at the end of a scroll: back to maximum - page size.
  TScrollBar* bar = group->ScrollBar();
  bar->SetPosition(bar->Max());
  EXPECT_GT(bar->Position(), bar->Max() - bar->PageSize());
  int pos = bar->Position();
  bar->OnScroll(bar, scEndScroll, pos);
  EXPECT_EQ(bar->Position(), bar->Max() - bar->PageSize());
  EXPECT_EQ(panels[0]->Top(), 8 - bar->Position());
}

TEST_F(PanelGroupTest, ARowPlacesThePanelsFromTheLeft) {
  TKsqPanelGroup* group = Group(300, 120);
  const auto panels = Panels(group, {50, 60, 70});
  group->SetGroupStyle(gsHorizontal);
  EXPECT_EQ(panels[0]->Left(), 8);
  EXPECT_EQ(panels[1]->Left(), 8 + panels[0]->Width() + 8);  // the widths the columns gave
  for (TKsqPanel* p : panels) {
    EXPECT_EQ(p->Top(), 8);
    EXPECT_EQ(p->Height(), 120 - 16 - (group->ScrollBar()->Visible() ? 16 : 0));
  }
  EXPECT_TRUE(group->ScrollBar()->Visible());
  EXPECT_EQ(group->ScrollBar()->Kind(), sbHorizontal);
  EXPECT_EQ(group->ScrollBar()->Align(), alBottom);
  EXPECT_EQ(group->ScrollBar()->Height(), 16);
  for (TKsqPanel* p : panels) p->SetWidth(80);
  group->Arrange();
  group->UpdateScrollBar();
  EXPECT_EQ(panels[2]->Left(), 8 + 2 * (80 + 8));
  EXPECT_FALSE(group->ScrollBar()->Visible());  // 8 + 3 * 88 = 272 fits in 300
  // Back to columns: the bar stands up again on the right.
  group->SetGroupStyle(gsVertical);
  EXPECT_EQ(group->ScrollBar()->Kind(), sbVertical);
  EXPECT_EQ(group->ScrollBar()->Align(), alRight);
}

const char* const kStoredGroup = R"(object Dialog: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Group: TKsqPanelGroup
    Left = 8
    Top = 8
    Width = 200
    Height = 250
    object First: TKsqPanel
      Left = 0
      Top = 30
      Width = 50
      Height = 40
    end
    object Second: TKsqPanel
      Left = 0
      Top = 0
      Width = 50
      Height = 60
    end
  end
end
)";

TEST_F(PanelGroupTest, AStoredGroupArrangesAtLoadAndFreesItsPanels) {
  TForm dialog(nullptr);
  dialog.ReadDescription(kStoredGroup, "Dialog.dfm");
  auto* group = dynamic_cast<TKsqPanelGroup*>(dialog.FindComponent("Group"));
  auto* first = dynamic_cast<TKsqPanel*>(dialog.FindComponent("First"));
  auto* second = dynamic_cast<TKsqPanel*>(dialog.FindComponent("Second"));
  ASSERT_TRUE(group && first && second);
  EXPECT_EQ(second->Top(), 8);
  EXPECT_EQ(first->Top(), 8 + 60 + 8);
  EXPECT_EQ(first->Width(), 200 - 16);
  // A panel freed before the group is forgotten; the rest go with it.
  delete first;
  delete group;
  EXPECT_EQ(dialog.FindComponent("Second"), nullptr);
  EXPECT_EQ(dialog.FindComponent("First"), nullptr);
}

}  // namespace
