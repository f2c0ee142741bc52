// The list view and the check list box under Wine: the list view's columns and rows from a
// description, the texts its virtual window asks for, sorting by caption once an update ends,
// its styles; the check list box's states kept with their items, turned by a click in the box
// or the space bar (not by a click on the text), and drawn.
#include <memory>
#include <string>
#include <vector>

#include "CheckLst.h"
#include "ComCtrls.h"
#include "GraphicsTestSupport.h"
#include "Streaming.h"
#include "VclTestSupport.h"

namespace {

// ---- List view ----------------------------------------------------------------------------
class ListViewTest : public FormTest {
 protected:
  // The columns are added before HandleNeeded, so the window is created with both of them already
  // described, and rows added by a test go to a window that exists.
  void SetUp() override {
    FormTest::SetUp();
    list = new TListView(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 300, 200);
    list->SetViewStyle(vsReport);
    list->Columns()->Add()->SetCaption("Name");
    list->Columns()->Add()->SetCaption("Size");
    list->HandleNeeded();
  }
  // The caption fills column 0 and the first sub-item text fills column 1. The item is returned
  // because its position can change through sorting or deleting, while the pointer still names the
  // same row.
  TListItem* Row(const std::string& caption, const std::string& size) {
    TListItem* row = list->Items()->Add();
    row->SetCaption(caption);
    row->SubItems()->Add(size);
    return row;
  }
  // The text the window shows in a cell, as it asks the control for it.
  std::string Shown(int row, int column) {
    // The buffer starts empty, so a cell that gets no text reads as "". The row travels in wParam
    // and the column in iSubItem; cchTextMax limits the answer to 63 characters and the
    // terminator.
    char text[64] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list->Handle(), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // Reads the control's own items in their present order, without asking the window, so it also
  // shows rows the window has not been told of yet.
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < list->Items()->Count(); ++i) captions.push_back(list->Items()->Item(i)->Caption());
    return captions;
  }
  // Asks the window and not Items()->Count(), so a test can see the two differ, as they do between
  // BeginUpdate and EndUpdate.
  int WindowRows() { return static_cast<int>(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0)); }
  TListView* list = nullptr;
};

TEST_F(ListViewTest, TheWindowShowsTheRowsKeptHere) {
  Row("alpha", "1");
  TListItem* beta = Row("beta", "22");
  EXPECT_EQ(WindowRows(), 2);
  EXPECT_EQ(Shown(0, 0), "alpha");
  EXPECT_EQ(Shown(1, 1), "22");
  // The fixture has columns 0 and 1 only, so column 2 lies past both the columns and the row's
  // sub-items and must still be answered with an empty text.
  EXPECT_EQ(Shown(1, 2), "") << "a column without a text";
  beta->SubItems()->Put(0, "333");
  EXPECT_EQ(Shown(1, 1), "333") << "changed after it was added";
  EXPECT_EQ(beta->Index(), 1);
  // Deleting row 0 moves beta from index 1 to 0; its Index() has to follow, since the pointer was
  // taken before the deletion.
  list->Items()->Delete(0);
  EXPECT_EQ(WindowRows(), 1);
  EXPECT_EQ(Shown(0, 0), "beta");
  EXPECT_EQ(beta->Index(), 0);
  list->Items()->Clear();
  EXPECT_EQ(WindowRows(), 0);
  EXPECT_THROW(list->Items()->Item(0), EListError);
  // Rows added before the window exists are there when it is made.
  auto* later = new TListView(form);
  later->SetViewStyle(vsReport);
  later->Items()->Add()->SetCaption("early");
  // The parent comes after the row, and the handle is first asked for below, so the count of 1 can
  // only come from what is handed over at creation.
  later->SetParent(form);
  EXPECT_EQ(SendMessageA(later->Handle(), LVM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(ListViewTest, TextSortingOrdersByCaptionKeepingTies) {
  list->SetSortType(stText);
  Row("Warning", "1");
  Row("error", "2");
  Row("Information", "3");
  // A plain byte comparison would put "error" last, because lower case letters follow upper case
  // ones in ASCII. Folded, it comes before "Information".
  EXPECT_EQ(Captions(), (std::vector<std::string>{"error", "Information", "Warning"})) << "case folded";
  list->Items()->BeginUpdate();
  Row("Error", "4");
  Row("Alert", "5");
  // While updating, new rows are just appended: error, Information, Warning, Error, Alert. The
  // window still counts the three rows from before BeginUpdate.
  EXPECT_EQ(Captions().back(), "Alert") << "no sorting while updating";
  EXPECT_EQ(WindowRows(), 3) << "nor does the window hear of the rows";
  list->Items()->EndUpdate();
  // "error" and "Error" are equal once folded, so the one added first stays first. An unstable
  // sort could swap them and also break the check of row 2 below.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Alert", "error", "Error", "Information", "Warning"}));
  EXPECT_EQ(WindowRows(), 5);
  EXPECT_EQ(Shown(2, 1), "4") << "the row's texts move with it";
  list->SetSortType(stNone);
  // "Aardvark" would sort to the front; staying last shows that stNone ends the sorting of new
  // rows while leaving the rows present where they are.
  Row("Aardvark", "6");
  EXPECT_EQ(Captions().back(), "Aardvark");
}

TEST_F(ListViewTest, StylesAndColumnsFromADescription) {
  TForm holder(nullptr);
  ReadComponentFromText(
      "object Holder: TForm\n  object View: TListView\n    Columns = <\n      item\n        Caption = 'Type'\n"
      "        Width = 70\n      end\n      item\n        Caption = 'Computer'\n        Width = 120\n      end>\n"
      "    GridLines = True\n    ReadOnly = True\n    RowSelect = True\n    SortType = stText\n"
      "    ViewStyle = vsReport\n  end\nend\n",
      &holder);
  // The view is found by the name given in the description, which needs the reader to have made it
  // a component of the holder.
  auto* view = dynamic_cast<TListView*>(holder.FindComponent("View"));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Columns()->Count(), 2);
  EXPECT_EQ(view->Columns()->Items(1)->Caption(), "Computer");
  EXPECT_EQ(view->SortType(), stText);
  const HWND window = view->Handle();
  EXPECT_EQ(SendMessageA(window, LVM_GETCOLUMNWIDTH, 0, 0), 70);
  EXPECT_EQ(SendMessageA(window, LVM_GETCOLUMNWIDTH, 1, 0), 120);
  const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_EQ(style & LVS_EDITLABELS, 0) << "read only";
  // With LVS_OWNERDATA the window stores no texts, only a row count, and asks the control for each
  // cell it shows.
  EXPECT_NE(style & LVS_OWNERDATA, 0);
  const auto extended = static_cast<DWORD>(SendMessageA(window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_EQ(extended & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), DWORD(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
  view->SetGridLines(false);
  EXPECT_EQ(SendMessageA(window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_GRIDLINES, 0);
  view->Columns()->Items(0)->SetWidth(44);
  // The handle is fetched again instead of using the saved one, so the check holds even if a
  // setter has the window recreated.
  EXPECT_EQ(SendMessageA(view->Handle(), LVM_GETCOLUMNWIDTH, 0, 0), 44);
}

TEST_F(ListViewTest, TheSelectedRow) {
  Row("one", "1");
  TListItem* two = Row("two", "2");
  EXPECT_EQ(list->Selected(), nullptr);
  LVITEMA state{};
  // The mask names the bits to change and the state gives their values; setting both to
  // LVIS_SELECTED selects row 1 and leaves its other states, such as the focus, alone. The
  // selection is made in the window, so Selected() must learn of it from there.
  state.stateMask = state.state = LVIS_SELECTED;
  SendMessageA(list->Handle(), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(list->Selected(), two);
}

// ---- Check list box -----------------------------------------------------------------------
class CheckListBoxTest : public FormTest {
 protected:
  // The items keep the order given here, so index 1 is Hidden and index 3 is System in the tests
  // below. The handler counts the clicks that turned a check, which lets a test tell a user's
  // change from one made by code.
  void SetUp() override {
    FormTest::SetUp();
    list = new TCheckListBox(form);
    list->SetParent(form);
    list->SetBounds(10, 10, 120, 80);
    for (const char* item : {"Archive", "Hidden", "Read Only", "System"}) list->Items()->Add(item);
    list->OnClickCheck = [this](TObject* sender) {
      EXPECT_EQ(sender, list);
      ++clicks;
    };
    form->Show();
  }
  // The rectangle is in client coordinates, the same as those of mouse messages, so points taken
  // from it can go straight to ClickAt.
  RECT ItemRect(int index) {
    RECT r{};
    SendMessageA(list->Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The button is released as well as pressed, since a list box tracks the mouse from the press
  // until the release.
  void ClickAt(int x, int y) {
    SendMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  std::vector<bool> States() const {
    std::vector<bool> states;
    for (int i = 0; i < list->Items()->Count(); ++i) states.push_back(list->Checked(i));
    return states;
  }
  TCheckListBox* list = nullptr;
  int clicks = 0;
};

TEST_F(CheckListBoxTest, ABoxClickOrTheSpaceBarTurnsTheCheck) {
  const RECT hidden = ItemRect(1);
  // 6 pixels from the left edge falls in the box, while 60 further down falls on the text. Both
  // aim at the middle of the row's height.
  ClickAt(hidden.left + 6, (hidden.top + hidden.bottom) / 2);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list->ItemIndex(), 1) << "the click selects the item too";
  ClickAt(hidden.left + 60, (hidden.top + hidden.bottom) / 2);
  EXPECT_EQ(States()[1], true) << "a click on the text only selects";
  EXPECT_EQ(clicks, 1);
  // The space bar acts on the current item, which is still item 1 from the clicks above, and turns
  // its check off again.
  SendMessageA(list->Handle(), WM_CHAR, ' ', 0);
  EXPECT_EQ(States()[1], false);
  EXPECT_EQ(clicks, 2);
  list->SetChecked(3, true);
  EXPECT_EQ(clicks, 2) << "setting fires nothing";
  list->SetEnabled(false);
  SendMessageA(list->Handle(), WM_CHAR, ' ', 0);
  EXPECT_EQ(clicks, 2) << "a disabled list turns nothing";
  // With four items the valid indexes are 0 to 3, so 4 and -1 test both ends, once for reading and
  // once for setting.
  EXPECT_THROW(list->Checked(4), EListError);
  EXPECT_THROW(list->SetChecked(-1, true), EListError);
}

TEST_F(CheckListBoxTest, StatesStayWithTheirItems) {
  list->SetChecked(1, true);
  list->SetChecked(3, true);
  // Inserting in front moves the checks of Hidden from 1 to 2 and of System from 3 to 4. Deleting
  // index 2 then removes Hidden together with its check, and System's moves back to 3.
  list->Items()->Insert(0, "Compressed");
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true, false, true}));
  list->Items()->Delete(2);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false, true}));
  list->SetSorted(true);
  // Bundled goes in at index 2, ahead of System, so System's check moves from 3 to 4 and the new
  // item starts unchecked.
  list->Items()->Add("Bundled");
  EXPECT_EQ(list->Items()->Get(2), "Bundled");
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false, false, true}));
  list->SetMultiSelect(true);  // the window is made again
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(CheckListBoxTest, TheBoxesAreDrawnWithTheirChecks) {
  list->SetChecked(0, true);
  auto shot = WhiteBitmap(list->Width(), list->Height());
  list->PaintTo(shot->Canvas()->Handle(), 0, 0);
  // Counts dark pixels in the nine columns from 4 to 12 of an item, over its whole height. The red
  // part alone is enough to tell dark from light here.
  auto darkIn = [&](const RECT& item) {
    int dark = 0;
    for (int y = item.top; y < item.bottom; ++y)
      for (int x = item.left + 4; x < item.left + 13; ++x)
        if (GetRValue(ColorToRGB(shot->Canvas()->Pixel(x, y))) < 64) ++dark;
    return dark;
  };
  RECT first = ItemRect(0), second = ItemRect(1);
  // The item rectangles count from the client area, but the bitmap holds the whole control with
  // its border, so both are shifted by the border's width before pixels are read.
  const int border = GetSystemMetrics(SM_CXEDGE);
  OffsetRect(&first, border, border);
  OffsetRect(&second, border, border);
  // The unchecked item's box is the yardstick: whatever its outline adds is in both counts, and
  // the margin of 5 keeps a stray pixel from passing for a mark.
  EXPECT_GT(darkIn(first), darkIn(second) + 5) << "the check mark";
}

}  // namespace
