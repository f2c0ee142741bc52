// Placing controls under Wine: anchors, constraints, automatic sizes, the messages of a
// changing child list, windows made again with their state, and the stacking of windows.
#include <memory>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "VclTestSupport.h"

namespace {

class ControlsLayoutTest : public FormTest {};

TEST_F(ControlsLayoutTest, AnchorsKeepTheDistancesToTheSidesTheyName) {
  // A 200 x 100 parent grows by 40 x 20; every child starts at (50, 30, 60 x 20).
  struct Case {
    TAnchors Anchors;
    TRect After;
  };
  const Case cases[] = {
      {{akLeft, akTop}, TRect(50, 30, 110, 50)},
      {{akRight, akTop}, TRect(90, 30, 150, 50)},
      {{akLeft, akRight, akTop}, TRect(50, 30, 150, 50)},
      {{akLeft, akBottom}, TRect(50, 50, 110, 70)},
      {{akLeft, akTop, akRight, akBottom}, TRect(50, 30, 150, 70)},
      {{akTop}, TRect(70, 30, 130, 50)},  // neither side: keeps its share of the width
      {{}, TRect(70, 40, 130, 60)},
  };
  auto* parent = new TPanel(form);
  parent->SetParent(form);
  parent->SetBevelOuter(bvNone);
  parent->SetBounds(0, 0, 200, 100);
  std::vector<TControl*> children;
  for (const Case& c : cases) {
    // Graphic and windowed children alike.
    TControl* child = children.size() % 2 ? static_cast<TControl*>(new TPaintBox(form)) : new TEdit(form);
    child->SetParent(parent);
    child->SetBounds(50, 30, 60, 20);
    child->SetAnchors(c.Anchors);
    children.push_back(child);
  }
  form->Show();
  parent->SetBounds(0, 0, 240, 120);
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(TRect(children[i]->BoundsRect()), cases[i].After) << i;
  // Back to the first size: back to the first places.
  parent->SetBounds(0, 0, 200, 100);
  for (TControl* c : children) EXPECT_EQ(TRect(c->BoundsRect()), TRect(50, 30, 110, 50));
}

// Flipped for a right-to-left layout, children take their mirror images' places; left and
// right alignments and lone side anchors change sides, so a later resize keeps the mirror;
// on all levels a windowed child flips its own children too.
TEST_F(ControlsLayoutTest, FlippedChildrenTakeTheirMirrorImagesPlaces) {
  auto* parent = new TPanel(form);
  parent->SetParent(form);
  parent->SetBevelOuter(bvNone);
  parent->SetBounds(0, 0, 200, 100);
  auto* leftBar = new TPanel(form);
  leftBar->SetParent(parent);
  leftBar->SetBevelOuter(bvNone);
  leftBar->SetWidth(30);
  leftBar->SetAlign(alLeft);
  auto* edit = new TEdit(form);
  edit->SetParent(parent);
  edit->SetBounds(50, 30, 60, 20);
  auto* inner = new TPaintBox(form);
  inner->SetParent(leftBar);
  inner->SetBounds(2, 5, 10, 10);
  form->Show();
  parent->FlipChildren(false);
  EXPECT_EQ(leftBar->Align(), alRight);
  EXPECT_EQ(TRect(leftBar->BoundsRect()), TRect(170, 0, 200, 100));
  EXPECT_EQ(TRect(edit->BoundsRect()), TRect(90, 30, 150, 50));
  EXPECT_EQ(edit->Anchors(), (TAnchors{akRight, akTop}));
  EXPECT_EQ(TRect(inner->BoundsRect()), TRect(2, 5, 12, 15)) << "one level only";
  parent->SetBounds(0, 0, 240, 100);
  EXPECT_EQ(TRect(edit->BoundsRect()), TRect(130, 30, 190, 50)) << "the mirror holds";
  parent->FlipChildren(true);
  EXPECT_EQ(leftBar->Align(), alLeft);
  EXPECT_EQ(TRect(edit->BoundsRect()), TRect(50, 30, 110, 50));
  EXPECT_EQ(TRect(inner->BoundsRect()), TRect(18, 5, 28, 15));
}

TEST_F(ControlsLayoutTest, ConstraintsHoldForEveryWayOfSizing) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->Constraints()->SetMinWidth(50);
  panel->Constraints()->SetMaxWidth(120);
  panel->Constraints()->SetMinHeight(20);
  panel->Constraints()->SetMaxHeight(60);
  form->Show();
  struct Case {
    int W, H, ExpectedW, ExpectedH;
  };
  const Case cases[] = {{10, 10, 50, 20}, {500, 500, 120, 60}, {80, 40, 80, 40}};
  for (const Case& c : cases) {
    panel->SetBounds(0, 0, c.W, c.H);
    EXPECT_EQ(panel->Width(), c.ExpectedW);
    EXPECT_EQ(panel->Height(), c.ExpectedH);
    RECT r;
    GetWindowRect(panel->Handle(), &r);
    EXPECT_EQ(r.right - r.left, c.ExpectedW);
  }
  // Aligned to the client, it still keeps its limits.
  panel->SetAlign(alClient);
  EXPECT_EQ(panel->Width(), 120);
  EXPECT_EQ(panel->Height(), 60);
  // The window sized from outside (as by the user's drag) is held to them too.
  panel->SetAlign(alNone);
  SetWindowPos(panel->Handle(), nullptr, 0, 0, 300, 5, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(panel->Width(), 120);
  EXPECT_EQ(panel->Height(), 20);
  RECT r;
  GetWindowRect(panel->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 120);
  // A new limit applies at once; a minimum above the maximum lifts it.
  panel->Constraints()->SetMaxWidth(70);
  EXPECT_EQ(panel->Width(), 70);
  panel->Constraints()->SetMinWidth(90);
  EXPECT_EQ(panel->Constraints()->MaxWidth(), 90);
  EXPECT_EQ(panel->Width(), 90);
}

TEST_F(ControlsLayoutTest, AutoSizeFollowsTextFontAndWrapping) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("Hello");
  int w = label->Width(), h = label->Height();
  EXPECT_GT(w, 0);
  label->SetCaption("Hello Hello");
  EXPECT_GT(label->Width(), w);
  label->Font()->SetSize(label->Font()->Size() * 2);
  EXPECT_GT(label->Height(), h);
  // Switched off, the size stays what it is.
  label->SetAutoSize(false);
  int fixed = label->Width();
  label->SetCaption("Hello Hello Hello Hello");
  EXPECT_EQ(label->Width(), fixed);
  // Word wrap keeps the width and grows downwards.
  label->Font()->SetSize(8);
  label->SetWordWrap(true);
  label->SetWidth(40);
  label->SetAutoSize(true);
  EXPECT_LE(label->Width(), 40);
  EXPECT_GT(label->Height(), h);
  // Right-aligned labels stay at their right edge.
  auto* right = new TLabel(form);
  right->SetParent(form);
  right->SetAlignment(taRightJustify);
  right->SetCaption("x");
  right->SetLeft(200);
  int edge = right->Left() + right->Width();
  right->SetCaption("a much longer text");
  EXPECT_EQ(right->Left() + right->Width(), edge);
}

TEST_F(ControlsLayoutTest, ChildListMessagesComeBeforeAndAfterTheChange) {
  // Each message notes whether the child was in the list when it came.
  std::vector<std::string> log;
  auto* child = new TPaintBox(form);
  TWndMethod old = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_CONTROLLISTCHANGE || m.Msg == CM_CONTROLCHANGE) {
      bool listed = child->Parent() == form;
      log.push_back(Format("%s %s %s", {m.Msg == CM_CONTROLLISTCHANGE ? "list" : "change", m.LParam ? "in" : "out",
                                        listed ? "listed" : "unlisted"}));
      EXPECT_EQ(reinterpret_cast<TControl*>(m.WParam), child);
    }
    old(m);
  };
  child->SetParent(form);
  child->SetParent(nullptr);
  form->WindowProc = old;
  EXPECT_EQ(log, (std::vector<std::string>{"list in unlisted", "change in listed", "change out listed",
                                           "list out unlisted"}));
  delete child;
}

TEST_F(ControlsLayoutTest, RecreatedWindowsKeepTheirState) {
  auto* check = new TCheckBox(form);
  check->SetParent(form);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetTop(30);
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetTop(60);
  for (const char* s : {"a", "b", "c"}) list->Items()->Add(s);
  auto* bar = new TScrollBar(form);
  bar->SetParent(form);
  bar->SetTop(200);
  form->Show();
  check->SetChecked(true);
  edit->SetText("typed");
  edit->SetMaxLength(9);
  edit->SetReadOnly(true);
  list->SetItemIndex(2);
  bar->SetParams(40, 0, 100);
  edit->SetFocus();
  ASSERT_TRUE(edit->Focused());
  std::vector<HWND> before = {check->Handle(), edit->Handle(), list->Handle(), bar->Handle()};
  for (TWinControl* c : std::vector<TWinControl*>{check, edit, list, bar}) c->RecreateWnd();
  std::vector<HWND> after = {check->Handle(), edit->Handle(), list->Handle(), bar->Handle()};
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(before[i], after[i]) << i;
  EXPECT_EQ(SendMessageA(check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(edit->Text(), "typed");
  EXPECT_EQ(SendMessageA(edit->Handle(), EM_GETLIMITTEXT, 0, 0), 9);
  EXPECT_TRUE(GetWindowLongA(edit->Handle(), GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 40);
  EXPECT_TRUE(IsWindowVisible(check->Handle()));
  EXPECT_EQ(GetParent(check->Handle()), form->Handle());
  // The new windows still reflect their notifications.
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  SendMessageA(check->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(check->Checked());
}

// A window made later, or made again, stacks by its place in the parent's list: over the
// children listed before it, under those listed after it.
TEST_F(ControlsLayoutTest, WindowsStackInTheOrderOfTheList) {
  auto* below = new TPanel(form);
  below->SetParent(form);
  below->SetBounds(0, 0, 200, 200);
  form->Show();
  auto* above = new TPanel(form);
  above->SetParent(form);
  above->SetBounds(20, 20, 100, 100);
  EXPECT_EQ(GetTopWindow(form->Handle()), above->Handle()) << "made after the form was shown";
  below->RecreateWnd();
  EXPECT_EQ(GetTopWindow(form->Handle()), above->Handle());
  EXPECT_EQ(GetWindow(above->Handle(), GW_HWNDNEXT), below->Handle());
  above->RecreateWnd();
  EXPECT_EQ(GetTopWindow(form->Handle()), above->Handle());
  below->BringToFront();
  EXPECT_EQ(GetTopWindow(form->Handle()), below->Handle());
}

}  // namespace
