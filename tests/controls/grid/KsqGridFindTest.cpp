// Finding cells as a table of options and starts, and the search footer driven by real keys
// and clicks: typing searches, Enter and Ctrl+Enter step, a miss turns the edit red, the
// highlight comes off byte for byte, the accelerators and Ctrl+F reach the footer.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "KsqGridEditors.h"
#include "KsqGridFixture.h"
#include "KsqObj.h"
#include "StdCtrls.h"

namespace {

class GridFindTest : public KsqGridFeatureTest {};

TEST_F(GridFindTest, FindCellByOptionsAndStarts) {
  struct Case {
    const char* name;
    const char* text;
    TGridFindOptions options;
    TPoint start, found;
  } cases[] = {
      {"a whole text", "2,3", {}, {-1, -1}, {2, 3}},
      {"down the first column", ",", {}, {-1, -1}, {1, 1}},
      {"on from a match", ",", {}, {1, 1}, {1, 2}},
      {"the next column after the last row", ",", {}, {1, 9}, {2, 1}},
      {"on from the range's last cell", ",", {}, {5, 9}, {-1, -1}},
      {"a start past the last column restarts", ",", {}, {9, 3}, {1, 1}},
      {"along the rows", ",", {foRowWise}, {1, 1}, {2, 1}},
      {"backwards from the end", ",", {foBackward}, {-1, -1}, {5, 9}},
      {"backwards from the first cell", ",", {foBackward}, {1, 1}, {-1, -1}},
      {"backwards up a column", ",", {foBackward}, {3, 1}, {2, 9}},
      {"the whole cell", "2,3", {foWholeCell}, {-1, -1}, {2, 3}},
      {"the whole cell, a part", "2,", {foWholeCell}, {-1, -1}, {-1, -1}},
      {"at the start", "3,", {foAtStart}, {-1, -1}, {3, 1}},
      {"not at the start", ",4", {foAtStart}, {-1, -1}, {-1, -1}},
      {"as a pattern", "4,?", {foPattern}, {-1, -1}, {4, 1}},
      {"a pattern with a connector", "9,9|3,3", {foPattern}, {-1, -1}, {3, 3}},
      {"fixed cells included", "0,0", {foFixedCells}, {-1, -1}, {0, 0}},
      {"fixed cells left out", "0,0", {}, {-1, -1}, {-1, -1}},
      {"the given column", ",", {foGivenColumn}, {-1, -1}, {4, 1}},
      {"the given row", ",", {foGivenRow}, {-1, -1}, {1, 7}},
      {"the current row", ",", {foCurrentRow}, {-1, -1}, {1, 3}},  // the selection's corner
      {"the current column", ",", {foCurrentColumn}, {-1, -1}, {3, 1}},
      {"the selection", ",", {foSelection}, {-1, -1}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->FindCol = 4;
    grid->FindRow = 7;
    grid->MoveToCell(3, 5);
    grid->SetSelection(TGridRect{2, 2, 3, 3});
    const TPoint found = grid->FindCell(c.start, c.text, c.options);
    EXPECT_EQ(found.x, c.found.x);
    EXPECT_EQ(found.y, c.found.y);
  }
}

TEST_F(GridFindTest, CaseMarkupAndEmptyCells) {
  grid->SetCellText(2, 2, "Apple");
  grid->SetCellText(3, 4, "<b>ap</b>ricot");
  EXPECT_EQ(grid->FindCell({-1, -1}, "apple", {}).y, 2);
  EXPECT_EQ(grid->FindCell({-1, -1}, "apple", {foCaseSensitive}).x, -1);
  EXPECT_EQ(grid->FindCell({-1, -1}, "apricot", {}).x, -1);
  EXPECT_EQ(grid->FindCell({-1, -1}, "apricot", {foPlainText}).x, 3);
  EXPECT_EQ(grid->FindCell({-1, -1}, "\"\"", {}).x, -1);
  grid->SetCellText(4, 6, "");
  const TPoint empty = grid->FindCell({-1, -1}, "\"\"", {});
  EXPECT_EQ(empty.x, 4);
  EXPECT_EQ(empty.y, 6);
}

TEST_F(GridFindTest, GoToMovesToTheMatchButNeverOntoAHiddenRow) {
  const TPoint found = grid->FindCell({-1, -1}, "4,6", {foGoTo});
  EXPECT_EQ(grid->Col(), found.x);
  EXPECT_EQ(grid->Row(), found.y);
  grid->HideRowRange(7, 8);
  grid->MoveToCell(1, 1);
  // Rows past the shown ones read as empty: they are no cells to find.
  EXPECT_EQ(grid->FindCell({-1, -1}, "\"\"", {}).x, -1);
  const TPoint hidden = grid->FindCell({-1, -1}, "2,8", {foHiddenRows, foGoTo});
  EXPECT_EQ(hidden.y, 8);  // the real row
  EXPECT_EQ(grid->Row(), 1);
  const TPoint shown = grid->FindCell({-1, -1}, "2,9", {foHiddenRows, foGoTo});
  EXPECT_EQ(shown.y, 9);
  EXPECT_EQ(grid->Row(), 7);  // its displayed row
  // A contracted node's row: the node opens and the match is reached.
  grid->AddNode(3, 3);
  grid->ContractNode(3);
  grid->MoveToCell(1, 1);
  const TPoint inNode = grid->FindCell({-1, -1}, "3,5", {foHiddenRows, foGoTo});
  EXPECT_EQ(inNode.y, 5);
  EXPECT_FALSE(grid->IsNodeContracted(3));
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_EQ(grid->Col(), 3);
}

TEST_F(GridFindTest, LookupRowFollowsTheSortColumn) {
  grid->SetCellText(3, 4, "Zebra");
  EXPECT_EQ(grid->FindLookupRow("ZE"), -1);
  grid->SortSettings()->SetShow(true);
  grid->SortSettings()->Column = 3;
  EXPECT_EQ(grid->FindLookupRow("ZE"), 4);
  EXPECT_EQ(grid->FindLookupRow("3,7"), 7);
}

class SearchFooterTest : public KsqGridInputTest {
 protected:
  void SetUp() override {
    KsqGridInputTest::SetUp();
    grid->SetBounds(0, 0, 480, 300);
    grid->SearchFooter()->SetVisible(true);
    Application->ProcessMessages();
  }
  TSearchPanel* Panel() { return grid->SearchPanel(); }
  TRetEdit* Edit() { return Panel()->FindEdit(); }
  void TypeInFooter(const std::string& text) {
    Edit()->SetFocus();
    Application->ProcessMessages();
    Type(text);
  }
  void ClickControl(TControl* control) {
    POINT client = control->ClientToScreen({4, 4});
    ::ScreenToClient(Panel()->Handle(), &client);
    PostMessageA(Panel()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageA(Panel()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    Application->ProcessMessages();
  }
};

TEST_F(SearchFooterTest, ThePanelSitsAtTheBottomWithItsParts) {
  EXPECT_TRUE(Panel()->Visible());
  EXPECT_EQ(Panel()->Height(), 32);
  EXPECT_EQ(Panel()->Top() + Panel()->Height(), grid->ClientHeight());
  EXPECT_EQ(Panel()->ForwardButton()->Caption(), "Find &next");
  EXPECT_EQ(Panel()->ForwardButton()->Left(), 140);
  TKsqGridButton* highlight = Panel()->HighlightButton();
  EXPECT_GE(highlight->Left(), 330);
  EXPECT_EQ(Panel()->MatchCase()->Left(), highlight->Left() + highlight->Width() + 5);
  EXPECT_FALSE(Panel()->ForwardButton()->Enabled());
  grid->SearchFooter()->SetShowHighLight(false);
  EXPECT_EQ(Panel()->MatchCase()->Left(), highlight->Left());
  grid->SearchFooter()->SetVisible(false);
  EXPECT_EQ(Panel()->Height(), 0);
}

// A caption's width in a font as GDI measures its characters ("&" marks the next letter).
int CaptionExtent(TFont* font, std::string caption) {
  if (const size_t amp = caption.find('&'); amp != std::string::npos) caption.erase(amp, 1);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->Handle());
  SIZE size{};
  GetTextExtentPoint32A(dc, caption.data(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// In every look, with the default texts, a large font and long captions, each button holds
// its glyph and caption and the box its mark and caption, side by side in a grid as wide as
// the panel says its parts need.
TEST_F(SearchFooterTest, EveryCaptionShowsWholeInEveryLook) {
  struct Case {
    const char* name;
    int fontSize;  // 0: the default font
    const char* next;
    const char* matchCase;
  } cases[] = {
      {"the default texts", 0, nullptr, nullptr},
      {"a large font", 14, nullptr, nullptr},
      {"long captions", 0, "Find the &next occurrence", "Match upper and lower case"},
  };
  TSearchFooter* footer = grid->SearchFooter();
  for (const Case& c : cases) {
    if (c.fontSize) footer->Font()->SetSize(c.fontSize);
    if (c.next) footer->SetFindNextCaption(c.next);
    if (c.matchCase) footer->SetMatchCaseCaption(c.matchCase);
    for (int style = tsOffice2003Blue; style <= tsTerminal; ++style) {
      if (style == tsCustom) continue;
      SCOPED_TRACE(std::string(c.name) + " in " + TTypeOf<TKsqStyle>::Info()->EnumNames[style]);
      grid->SetComponentStyle(TKsqStyle(style));
      grid->SetWidth(Panel()->ContentWidth() + grid->Width() - grid->ClientWidth());
      Application->ProcessMessages();
      int right = Panel()->FindEdit()->Left() + Panel()->FindEdit()->Width();
      for (TKsqGridButton* button : {Panel()->ForwardButton(), Panel()->BackwardButton(), Panel()->HighlightButton()}) {
        SCOPED_TRACE(button->Caption());
        const int content =
            button->Glyph()->Width() + button->Spacing() + CaptionExtent(button->Font(), button->Caption());
        EXPECT_LE(content + 4, button->Width()) << "the frame takes two pixels at each side";
        EXPECT_GE(button->Left(), right);
        right = button->Left() + button->Width();
      }
      TCheckBox* box = Panel()->MatchCase();
      EXPECT_LE(GetSystemMetrics(SM_CXMENUCHECK) + CaptionExtent(box->Font(), box->Caption()), box->Width());
      EXPECT_GE(box->Left(), right);
      EXPECT_LE(box->Left() + box->Width(), Panel()->ClientWidth());
    }
  }
}

TEST_F(SearchFooterTest, TypingSearchesAndAMissTurnsTheEditRed) {
  std::vector<TSearchFooterAction> actions;
  grid->OnSearchFooterAction = [&](TObject*, const std::string&, int, int, TSearchFooterAction a) {
    actions.push_back(a);
  };
  TypeInFooter("4,");
  EXPECT_EQ(actions.back(), saFindFirst);
  actions.clear();
  EXPECT_EQ(Current().X, 4);
  EXPECT_EQ(Current().Y, 1);
  EXPECT_EQ(Edit()->Color(), clWindow);
  EXPECT_TRUE(Panel()->ForwardButton()->Enabled());
  Key(VK_RETURN);
  EXPECT_EQ(Current().Y, 2);
  Key(VK_RETURN);
  EXPECT_EQ(Current().Y, 3);
  Key(VK_RETURN, {ssCtrl});
  EXPECT_EQ(Current().Y, 2);
  EXPECT_EQ(Edit()->Text(), "4,");  // Enter made no line break
  Type("x");
  EXPECT_EQ(Edit()->Color(), clRed);
  Key(VK_BACK);
  EXPECT_EQ(Edit()->Color(), clWindow);
  ASSERT_GE(actions.size(), 3u);
  EXPECT_EQ(actions[0], saFindNext);
  EXPECT_EQ(actions[1], saFindNext);
  EXPECT_EQ(actions[2], saFindPrevious);
}

TEST_F(SearchFooterTest, HighlightComesOffByteForByte) {
  grid->SetCellText(2, 3, "a &lt; 2,3 <i>x</i>");
  const std::string before = grid->ReadRawCell(2, 3);
  TypeInFooter("2,");
  ClickControl(Panel()->HighlightButton());
  EXPECT_TRUE(Panel()->HighlightButton()->Down());
  EXPECT_NE(grid->ReadRawCell(2, 4).find("<hi>"), std::string::npos);
  ClickControl(Panel()->HighlightButton());
  EXPECT_FALSE(Panel()->HighlightButton()->Down());
  EXPECT_EQ(grid->ReadRawCell(2, 3), before);
  EXPECT_EQ(grid->ReadRawCell(2, 4), "2,4");
}

// Closing the footer, by its close button or by the setting, while the highlight button is
// down takes the highlights out of the cells with it: the cells kept their "hi" tags, and no
// button was left to take them off.
TEST_F(SearchFooterTest, AFooterSwitchedOffTakesItsHighlightsOut) {
  const struct {
    const char* what;
    bool byButton;
  } cases[] = {{"the close button", true}, {"the setting", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SearchFooter()->SetVisible(true);
    Application->ProcessMessages();
    Edit()->SetText("");
    TypeInFooter("2,");
    ClickControl(Panel()->HighlightButton());
    ASSERT_NE(grid->ReadRawCell(2, 4).find("<hi>"), std::string::npos);
    if (c.byButton) ClickControl(Panel()->CloseButton());
    else grid->SearchFooter()->SetVisible(false);
    EXPECT_EQ(grid->ReadRawCell(2, 4), "2,4");
    EXPECT_FALSE(Panel()->HighlightButton()->Down());
  }
}

// The find and highlight buttons take the grid's control style as the footer is laid out:
// flat, or raised in the XP look or the classic one; following the theme, flat.
TEST_F(SearchFooterTest, TheFooterButtonsTakeTheControlStyle) {
  const struct {
    TGridControlStyle style;
    bool autoThemeAdapt, flat, xp;
  } cases[] = {
      {csFlat, false, true, false},  {csClassic, false, false, false}, {csWinXP, false, false, true},
      {csTheme, false, false, true}, {csWinXP, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << (c.autoThemeAdapt ? ", following the theme" : ""));
    for (TKsqGridButton* button : {Panel()->ForwardButton(), Panel()->BackwardButton(), Panel()->HighlightButton()})
      button->SetAutoXPStyle(false);
    grid->ControlLook()->SetControlStyle(c.style);
    grid->SetAutoThemeAdapt(c.autoThemeAdapt);
    grid->SearchFooter()->SetVisible(false);
    grid->SearchFooter()->SetVisible(true);
    for (TKsqGridButton* button : {Panel()->ForwardButton(), Panel()->BackwardButton(), Panel()->HighlightButton()}) {
      EXPECT_EQ(button->Flat(), c.flat);
      EXPECT_EQ(button->AutoXPStyle(), c.xp);
      EXPECT_EQ(button->AutoThemeAdapt(), c.autoThemeAdapt);
    }
  }
}

TEST_F(SearchFooterTest, CtrlFAndTheAcceleratorsReachTheFooter) {
  grid->SetFocus();
  Application->ProcessMessages();
  Key('F', {ssCtrl});
  EXPECT_EQ(GetFocus(), Edit()->Handle());
  Type("5,");
  grid->SetFocus();
  Application->ProcessMessages();
  const int row = Current().Y;
  PressKey('N', {ssAlt});
  Application->ProcessMessages();
  EXPECT_EQ(Current().Y, row + 1);
}

// The footer's access keys answer only while a user can see its buttons: a grid of no height
// still shows its footer by its setting, and Alt+N from the form's edit finds nothing then.
TEST_F(SearchFooterTest, AFooterNoOneCanSeeAnswersNoAccessKey) {
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 310, 100, 21);
  TypeInFooter("5,");
  for (const bool seen : {false, true}) {
    SCOPED_TRACE(seen ? "seen" : "grid of no height");
    grid->SetHeight(seen ? 300 : 0);
    other->SetFocus();
    Application->ProcessMessages();
    const int found = Current().Y;
    PressKey('N', {ssAlt});
    EXPECT_EQ(Current().Y, seen ? found + 1 : found);
  }
}

TEST_F(SearchFooterTest, FindNextPastTheLastMatchReportsNoneThenStartsAgain) {
  grid->SearchFooter()->SetAutoSearch(false);
  std::vector<int> rows;
  grid->OnSearchFooterAction = [&](TObject*, const std::string&, int, int row, TSearchFooterAction) {
    rows.push_back(row);
  };
  TypeInFooter("5,9");
  Key(VK_RETURN);
  Key(VK_RETURN);
  Key(VK_RETURN);
  EXPECT_EQ(rows, (std::vector<int>{9, -1, 9}));
}

TEST_F(SearchFooterTest, ASearchColumnOutsideTheGridSearchesEveryColumn) {
  grid->SetColCount(4);
  grid->SearchFooter()->SetSearchColumn(5);
  TypeInFooter("3,2");
  EXPECT_EQ(Current().X, 3);
  grid->SearchFooter()->SetSearchColumn(1);
  Edit()->SetText("");
  TypeInFooter("3,2");
  EXPECT_EQ(Edit()->Color(), clRed);
}

TEST_F(SearchFooterTest, RightToLeftPutsTheCloseButtonAtTheRightEdge) {
  Panel()->SetBiDiMode(bdRightToLeft);
  Panel()->PlaceChildren();
  EXPECT_EQ(Panel()->CloseButton()->Left(), Panel()->Width() - 14 - 5);
}

// At the grid's end the panel covers the last row: keys onto and along it bring it out, Down
// on it scrolls instead of moving, Left and Right at its ends go nowhere, and other keys keep
// the top row. Without the footer the platform's end stays.
TEST_F(SearchFooterTest, KeysOnTheLastRowKeepItAboveThePanel) {
  grid->SetRowCount(20);
  grid->SetFocus();
  grid->MoveToCell(2, 19);
  Application->ProcessMessages();
  const int platformEnd = grid->RowCount() - grid->VisibleRowCount();
  ASSERT_EQ(grid->TopRow(), platformEnd);
  const auto lastRowBottom = [&] { return grid->CellRect(0, 19).top + grid->RowHeights(19); };
  std::vector<WORD> reported;
  grid->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { reported.push_back(key); };
  Key(VK_RIGHT);
  EXPECT_EQ(Current(), (TGridCoord{3, 19}));
  EXPECT_LE(lastRowBottom(), Panel()->Top() + 2);
  const int above = grid->TopRow();
  EXPECT_GT(above, platformEnd);
  Key(VK_F5);
  EXPECT_EQ(grid->TopRow(), above);
  grid->MoveToCell(5, 19);
  grid->SetTopRow(platformEnd);
  reported.clear();
  Key(VK_DOWN);
  EXPECT_EQ(grid->TopRow(), above);
  Key(VK_RIGHT);
  EXPECT_EQ(Current(), (TGridCoord{5, 19}));
  EXPECT_EQ(reported, (std::vector<WORD>{VK_DOWN, VK_RIGHT}));
  grid->MoveToCell(1, 19);
  Key(VK_LEFT);
  EXPECT_EQ(Current(), (TGridCoord{1, 19}));
  grid->SearchFooter()->SetVisible(false);
  grid->SetTopRow(platformEnd);
  Key(VK_DOWN);
  EXPECT_EQ(grid->TopRow(), platformEnd);
}

// The vertical bar at the grid's end: a line down or the end of a drag brings the last row out
// from under the panel and then scrolls no further (the platform's end lies above); a line
// up from there goes a row past the platform's end.
TEST_F(SearchFooterTest, TheScrollBarStopsWhereTheLastRowShowsAboveThePanel) {
  grid->SetRowCount(20);
  grid->MoveToCell(2, 19);
  const int platformEnd = grid->RowCount() - grid->VisibleRowCount();
  const auto lastRowShows = [&] { return grid->CellRect(0, 19).top + grid->RowHeights(19) <= Panel()->Top() + 2; };
  const auto scroll = [&](int code) { return grid->Perform(WM_VSCROLL, code, 0); };
  for (const int code : {SB_LINEDOWN, SB_ENDSCROLL}) {
    SCOPED_TRACE(code);
    grid->SetTopRow(platformEnd);
    ASSERT_FALSE(lastRowShows());
    scroll(code);
    EXPECT_TRUE(lastRowShows());
    const int above = grid->TopRow();
    EXPECT_GT(above, platformEnd);
    EXPECT_EQ(scroll(SB_LINEDOWN), 1);
    EXPECT_EQ(scroll(SB_ENDSCROLL), 1);
    EXPECT_EQ(grid->TopRow(), above);
  }
  grid->SetTopRow(platformEnd + 1);
  scroll(SB_LINEUP);
  EXPECT_EQ(grid->TopRow(), platformEnd - 1);
}

// A cell brought into view to the platform's end goes one row further with the footer shown.
TEST_F(SearchFooterTest, ShowCellScrollsOneRowFurtherUnderThePanel) {
  grid->SetRowCount(30);
  const int end = grid->RowCount() - grid->VisibleRowCount();
  const int row = end + grid->VisibleRowCount() / 2;  // centred, the top row is the end
  grid->ShowCell(2, row);
  EXPECT_EQ(grid->TopRow(), end + 1);
  grid->SearchFooter()->SetVisible(false);
  grid->SetTopRow(1);
  grid->ShowCell(2, row);
  EXPECT_EQ(grid->TopRow(), end);
}

// A closed footer takes no keys: Tab and Shift+Tab between the grid and the form's edit never
// stop in its panel (nothing shows it: it has no height before it was first shown, and it is
// hidden once closed), so "07" typed next searches nothing and leaves the current cell; the
// find edit that had the focus when the close button hid it gives it back to the grid.
TEST_F(SearchFooterTest, AClosedFooterTakesNoKeys) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 310, 100, 21);
  TypeInFooter("4,");
  ClickControl(Panel()->CloseButton());
  ASSERT_FALSE(Panel()->Visible());
  EXPECT_EQ(GetFocus(), grid->Handle()) << "the grid takes the focus the find edit had";
  grid->MoveToCell(2, 2);
  for (const char* state : {"closed", "never shown"}) {
    SCOPED_TRACE(state);
    grid->SetFocus();
    Application->ProcessMessages();
    for (TShiftState shift : {TShiftState{}, TShiftState{ssShift}}) {
      std::vector<HWND> stops;
      for (int i = 0; i < 4; ++i) {
        Key(VK_TAB, shift);
        stops.push_back(GetFocus());
      }
      EXPECT_EQ(stops, (std::vector<HWND>{other->Handle(), grid->Handle(), other->Handle(), grid->Handle()}));
      Type("07");
      Key(VK_ESCAPE);
      EXPECT_EQ(Current(), TGridCoord(2, 2));
      EXPECT_EQ(Edit()->Text(), state == std::string("closed") ? "4," : "");
    }
    // A grid whose footer was never shown: its panel stands there, of no height.
    delete grid;
    grid = new TFeatureGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 480, 300);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->MoveToCell(2, 2);
  }
}

// With the footer shown at the grid's end, a key that opens an editor runs while the grid's
// painting is suspended: each kind's control shown meanwhile is painted once it ends.
TEST_F(SearchFooterTest, AnEditorOpenedAtTheGridsEndIsPainted) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  ASSERT_GE(grid->TopRow(), grid->RowCount() - grid->VisibleRowCount()) << "every row in view";
  std::map<TWinControl*, int> paints;
  std::vector<std::pair<TWinControl*, TWndMethod>> hooked;
  for (TWinControl* w : grid->Editors()->All()) {
    hooked.emplace_back(w, w->WindowProc);
    w->WindowProc = [w, &paints, previous = w->WindowProc](TMessage& m) {
      paints[w] += m.Msg == WM_PAINT;
      previous(m);
    };
  }
  for (TEditorType kind : {edSpinEdit, edCheckBox, edEditBtn}) {
    SCOPED_TRACE(int(kind));
    grid->DefaultEditor = kind;
    grid->MoveToCell(2, 3);
    paints.clear();
    Key(VK_F2);
    // What the key left to paint, as a window shown with its parent's painting on.
    RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Application->ProcessMessages();
    TWinControl* control = nullptr;
    for (TWinControl* w : grid->Editors()->All())
      if (w->Visible()) control = w;
    ASSERT_NE(control, nullptr);
    EXPECT_GT(paints[control], 0);
    Key(VK_ESCAPE);
  }
  for (auto& [control, previous] : hooked) control->WindowProc = previous;
}

TEST_F(SearchFooterTest, TheCloseButtonHidesTheFooter) {
  int closed = 0;
  grid->OnSearchFooterClose = [&](TObject*) { ++closed; };
  ClickControl(Panel()->CloseButton());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(grid->SearchFooter()->Visible());
  EXPECT_EQ(Panel()->Height(), 0);
}

}  // namespace
