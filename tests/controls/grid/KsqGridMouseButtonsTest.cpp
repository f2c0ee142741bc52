// The grid's presses that act as buttons and handles, by messages through the loop: fixed
// cells pressed as buttons (sunk on the window at once, raised and clicked at the release),
// the drop-down menus of hovered fixed cells, the selection dragged by its resize handle and
// filled, and the list-view look's hot header following the pointer; their names in a stored
// form description.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "KsqXPVS.h"
#include "Menus.h"
#include "PixelProbe.h"
#include "Streaming.h"

// A form whose description binds the grid's events by name.
class TButtonsForm : public TForm {
  CLASSLIB_CLASS(TButtonsForm, TForm)
  explicit TButtonsForm(TComponent* owner) : TForm(owner) {}
  static void Publish(TPublisher<TButtonsForm>& p) {
    p.Field("Grid", &TButtonsForm::Grid);
    p.Field("Menu", &TButtonsForm::Menu);
    p.Method("GridDropDown", &TButtonsForm::GridDropDown);
    p.Method("GridResize", &TButtonsForm::GridResize);
    p.Method("GridResized", &TButtonsForm::GridResized);
  }
  void GridDropDown(TObject*, int col, int, TPopupMenu*&, bool&) { Heard.push_back("drop " + std::to_string(col)); }
  void GridResize(TObject*, TGridRect, TGridRect) { Heard.push_back("resize"); }
  void GridResized(TObject*, TGridRect, TGridRect) { Heard.push_back("resized"); }
  TKsqStringGrid* Grid = nullptr;
  TPopupMenu* Menu = nullptr;
  std::vector<std::string> Heard;
};
CLASSLIB_IMPLEMENT(TButtonsForm)

namespace {

class MouseButtonsTest : public KsqGridInputTest {
 protected:
  void TearDown() override {
    TPopupMenu::TrackHandler = nullptr;
    KsqGridInputTest::TearDown();
  }
  // What the window shows now (not a fresh painting): a pixel of the grid's client area.
  Rgb Shown(int x, int y) {
    HDC dc = GetDC(grid->Handle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(grid->Handle(), dc);
    return RgbOf(TColor(c));
  }
  bool ShownAlike(const TRect& a, const std::vector<Rgb>& b) { return ShownPixels(a) == b; }
  std::vector<Rgb> ShownPixels(const TRect& r) {
    std::vector<Rgb> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(Shown(x, y));
    return pixels;
  }
  std::string Texts(int col, int row1, int row2) {
    std::string texts;
    for (int row = row1; row <= row2; ++row) texts += (row > row1 ? " " : "") + grid->GetCellText(col, row);
    return texts;
  }
};

// ---- Fixed cells as buttons -----------------------------------------------------------------
// Sunk at once: dark at the left, light at the right; raised at the release: the reverse.
TEST_F(MouseButtonsTest, AFixedCellPressedAsAButtonSinksAndClicksAtItsRelease) {
  struct Case {
    const char* name;
    bool asButtons, vertLines, horzLines, ctl3D;
  };
  const Case cases[] = {
      {"a button", true, true, true, true},
      {"FixedAsButtons off", false, true, true, true},
      {"no fixed vertical lines", true, false, true, true},
      {"no fixed horizontal lines", true, true, false, true},
      {"not 3-D", true, true, true, false},
  };
  const Rgb dark = RgbOf(TColor(GetSysColor(COLOR_3DDKSHADOW))), light = RgbOf(TColor(GetSysColor(COLOR_3DLIGHT)));
  const Rgb highlight = RgbOf(TColor(GetSysColor(COLOR_3DHILIGHT))),
            shadow = RgbOf(TColor(GetSysColor(COLOR_3DSHADOW)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridOptions options = grid->Options();
    options = c.vertLines ? options + TGridOptions{goFixedVertLine} : options - TGridOptions{goFixedVertLine};
    options = c.horzLines ? options + TGridOptions{goFixedHorzLine} : options - TGridOptions{goFixedHorzLine};
    grid->SetOptions(options);
    grid->FixedAsButtons = c.asButtons;
    grid->SetCtl3D(c.ctl3D);
    Application->ProcessMessages();
    std::vector<TGridCoord> clicks;
    grid->OnButtonClick = [&](TObject*, int col, int row) { clicks.push_back({col, row}); };
    const TRect r = grid->CellRect(3, 0);
    const int middle = (r.top + r.bottom) / 2;
    Press(WM_LBUTTONDOWN, 3, 0);
    const bool button = c.asButtons && c.vertLines && c.horzLines && c.ctl3D;
    EXPECT_EQ(Shown(r.left, middle) == dark && Shown(r.right - 1, middle) == light, button);
    if (button) {  // a repainting while it is held keeps it sunk
      auto painted = Painted(grid);
      EXPECT_EQ(PixelOf(painted.get(), r.left, middle), dark);
    }
    Press(WM_LBUTTONUP, 3, 0);
    if (button) {
      EXPECT_EQ(Shown(r.left, middle), highlight);
      EXPECT_EQ(Shown(r.right - 1, middle), shadow);
    }
    EXPECT_EQ(clicks, (button ? std::vector<TGridCoord>{{3, 0}} : std::vector<TGridCoord>{}));
    grid->Invalidate();
  }
}

// Row headers too; a release away from the pressed cell raises it without a click.
TEST_F(MouseButtonsTest, AFixedButtonReleasedElsewhereDoesNotClick) {
  grid->FixedAsButtons = true;
  std::vector<TGridCoord> clicks;
  grid->OnButtonClick = [&](TObject*, int col, int row) { clicks.push_back({col, row}); };
  Press(WM_LBUTTONDOWN, 0, 4);
  Press(WM_LBUTTONUP, 0, 4);
  Press(WM_LBUTTONDOWN, 0, 5);
  Press(WM_LBUTTONUP, 0, 7);
  EXPECT_EQ(clicks, (std::vector<TGridCoord>{{0, 4}}));
  const TRect r = grid->CellRect(0, 5);
  EXPECT_EQ(Shown(r.left, (r.top + r.bottom) / 2), RgbOf(TColor(GetSysColor(COLOR_3DHILIGHT))));
}

// ---- Drop-down menus of fixed cells ---------------------------------------------------------
TEST_F(MouseButtonsTest, TheDropDownButtonPopsTheMenuUpUnderIt) {
  TPopupMenu assigned(form.get()), other(form.get());
  struct Case {
    const char* name;
    bool button, menu, event;
    int dx;  // the press from the cell's left
    TPopupMenu* replacement;
    bool keep;
    TPopupMenu* popped;
  };
  const Case cases[] = {
      {"the assigned menu", true, true, false, 56, nullptr, false, &assigned},
      {"replaced by the event", true, true, true, 56, &other, false, &other},
      {"taken away by the event", true, true, true, 56, nullptr, false, nullptr},
      {"the event's own menu", true, false, true, 56, &other, false, &other},
      {"kept highlighted", true, true, true, 56, &assigned, true, &assigned},
      {"left of the button", true, true, false, 40, nullptr, false, nullptr},
      {"no button", false, true, false, 56, nullptr, false, nullptr},
      {"neither menu nor event", true, false, false, 56, nullptr, false, nullptr},
  };
  grid->HoverFixedCells = hfAll;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->FixedMenuOpen = false;
    grid->ControlLook()->FixedDropDownButton = c.button;
    grid->SetFixedDropDownMenu(c.menu ? &assigned : nullptr);
    assigned.Tag = -1;
    std::vector<std::string> heard;
    grid->OnFixedDropDownClick = nullptr;
    if (c.event)
      grid->OnFixedDropDownClick = [&](TObject*, int col, int row, TPopupMenu*& menu, bool& keep) {
        heard.push_back(std::to_string(col) + "," + std::to_string(row) + (menu == &assigned ? " assigned" : ""));
        menu = c.replacement;
        keep = c.keep;
      };
    TPopupMenu* popped = nullptr;
    POINT at{};
    TGridCoord hoveredDuring{-2, -2};
    bool pressedDuring = true;
    TPopupMenu::TrackHandler = [&](TPopupMenu* menu, int x, int y) -> UINT {
      popped = menu;
      at = {x, y};
      hoveredDuring = grid->HoverFixedCell;
      pressedDuring = grid->LeftButtonDown;
      return 0;
    };
    Press(WM_MOUSEMOVE, 3, 0, c.dx, 6);
    Press(WM_LBUTTONDOWN, 3, 0, c.dx, 6);
    Press(WM_LBUTTONUP, 3, 0, c.dx, 6);
    EXPECT_EQ(popped, c.popped);
    EXPECT_EQ(heard.size(), c.event && c.dx > 44 && c.button ? 1u : 0u);
    if (c.event && c.menu && !heard.empty()) {
      EXPECT_EQ(heard[0], "3,0 assigned");
    }
    if (c.popped) {
      const TRect r = grid->CellRect(3, 0);
      POINT expected{r.right - 16, r.bottom};
      ClientToScreen(grid->Handle(), &expected);
      EXPECT_EQ(at.x, expected.x);
      EXPECT_EQ(at.y, expected.y);
      EXPECT_EQ(hoveredDuring, (TGridCoord{3, 0}));
      EXPECT_FALSE(pressedDuring);
    }
    if (c.menu && c.button && c.dx > 44) {
      EXPECT_EQ(assigned.Tag, 3);
    }
    EXPECT_EQ(grid->FixedMenuOpen, c.keep);
    // A kept cell stays hovered while the pointer moves on; otherwise the hover follows it.
    Press(WM_MOUSEMOVE, 1, 0);
    EXPECT_EQ(grid->HoverFixedCell, (c.keep ? TGridCoord{3, 0} : TGridCoord{1, 0}));
  }
}

// ---- The selection's resize handle ----------------------------------------------------------
// The handle is the 6-pixel square inside the bottom right of the selection's last cell.
TEST_F(MouseButtonsTest, TheResizeHandleDragsTheSelectionAndFillsIt) {
  struct Case {
    const char* name;
    TGridRect from;
    std::vector<std::string> column2;  // rows 1.. of column 2 before
    bool editing, hoverFirst, onHandle;
    TGridCoord to;
    TGridRect selected;
    const char* filled;                // column 2, rows 1 to 6
    std::vector<std::string> columns;  // columns 1 to 5, rows 1 to 6, where a case checks them
  };
  const Case cases[] = {
      {"a series down a column",
       {2, 1, 2, 2},
       {"1", "2"},
       false,
       false,
       true,
       {2, 5},
       {2, 1, 2, 5},
       "1 2 3 4 5 2,6",
       {}},
      {"with goEditing", {2, 1, 2, 2}, {"1", "2"}, true, false, true, {2, 5}, {2, 1, 2, 5}, "1 2 3 4 5 2,6", {}},
      {"pressed beside the handle the move found",
       {2, 1, 2, 2},
       {"5", "10"},
       false,
       true,
       false,
       {2, 4},
       {2, 1, 2, 4},
       "5 10 15 20 2,5 2,6",
       {}},
      {"one cell repeated", {2, 1, 2, 1}, {"a"}, false, false, true, {2, 6}, {2, 1, 2, 6}, "a a a a a a", {}},
      // A block repeated line by line stays selected as a whole.
      {"a column pulled across columns",
       {2, 1, 2, 2},
       {"1", "2"},
       false,
       false,
       true,
       {4, 2},
       {2, 1, 4, 2},
       "1 2 2,3 2,4 2,5 2,6",
       {}},
      {"a row pulled down rows",
       {2, 1, 3, 1},
       {"a"},
       false,
       false,
       true,
       {3, 3},
       {2, 1, 3, 3},
       "a a a 2,4 2,5 2,6",
       {}},
      {"a press inside the cell only selects",
       {2, 1, 2, 2},
       {"1", "2"},
       false,
       false,
       false,
       {2, 5},
       {2, 2, 2, 5},
       "1 2 2,3 2,4 2,5 2,6",
       {}},
      // A block wider and taller than one cell repeats its rows and columns in turn, only
      // inside the new range.
      {"a block pulled down rows",
       {1, 1, 3, 2},
       {},
       false,
       false,
       true,
       {3, 4},
       {1, 1, 3, 4},
       "2,1 2,2 2,1 2,2 2,5 2,6",
       {"1,1 1,2 1,1 1,2 1,5 1,6", "2,1 2,2 2,1 2,2 2,5 2,6", "3,1 3,2 3,1 3,2 3,5 3,6", "4,1 4,2 4,3 4,4 4,5 4,6",
        "5,1 5,2 5,3 5,4 5,5 5,6"}},
      {"a block pulled across columns",
       {1, 1, 2, 2},
       {},
       false,
       false,
       true,
       {4, 2},
       {1, 1, 4, 2},
       "2,1 2,2 2,3 2,4 2,5 2,6",
       {"1,1 1,2 1,3 1,4 1,5 1,6", "2,1 2,2 2,3 2,4 2,5 2,6", "1,1 1,2 3,3 3,4 3,5 3,6", "2,1 2,2 4,3 4,4 4,5 4,6",
        "5,1 5,2 5,3 5,4 5,5 5,6"}},
      {"a block pulled both ways, the last copies cut",
       {1, 1, 2, 2},
       {},
       false,
       false,
       true,
       {5, 5},
       {1, 1, 5, 5},
       "2,1 2,2 2,1 2,2 2,1 2,6",
       {"1,1 1,2 1,1 1,2 1,1 1,6", "2,1 2,2 2,1 2,2 2,1 2,6", "1,1 1,2 1,1 1,2 1,1 3,6", "2,1 2,2 2,1 2,2 2,1 4,6",
        "1,1 1,2 1,1 1,2 1,1 5,6"}},
  };
  grid->SetSelectionRectangle(true);
  grid->SetSelectionResizer(true);
  grid->Navigation()->AllowClipboardAlways = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int row = 1; row <= 6; ++row)
      for (int col = 1; col <= 5; ++col) grid->SetCellText(col, row, Name(col, row));
    for (size_t i = 0; i < c.column2.size(); ++i) grid->SetCellText(2, static_cast<int>(i) + 1, c.column2[i]);
    TGridOptions options = grid->Options();
    grid->SetOptions(c.editing ? options + TGridOptions{goEditing} : options - TGridOptions{goEditing});
    grid->MoveToCell(c.from.Left, c.from.Top);
    grid->SetSelection(c.from);
    std::vector<std::string> heard;
    auto describe = [](TGridRect r) {
      return std::to_string(r.Left) + std::to_string(r.Top) + std::to_string(r.Right) + std::to_string(r.Bottom);
    };
    grid->OnSelectionResize = [&](TObject*, TGridRect from, TGridRect to) {
      heard.push_back("resize " + describe(from) + ">" + describe(to) + " " + grid->GetCellText(2, 3));
    };
    grid->OnSelectionResized = [&](TObject*, TGridRect from, TGridRect to) {
      heard.push_back("resized " + describe(from) + ">" + describe(to) + " " + grid->GetCellText(2, 3));
    };
    const int cornerCol = c.from.Right, corner = c.from.Bottom;
    if (c.hoverFirst) {
      // The press lands a few pixels off while the pointer still rests on the handle.
      Press(WM_MOUSEMOVE, cornerCol, corner, 57, 17);
      const TRect r = grid->CellRect(cornerCol, corner);
      PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 52, r.top + 12));
      Application->ProcessMessages();
    } else {
      Press(WM_LBUTTONDOWN, cornerCol, corner, c.onHandle ? 57 : 20, c.onHandle ? 17 : 8);
    }
    Press(WM_MOUSEMOVE, c.to.X, c.to.Y, 20, 8);
    Press(WM_LBUTTONUP, c.to.X, c.to.Y, 20, 8);
    EXPECT_EQ(grid->Selection(), c.selected);
    EXPECT_EQ(Texts(2, 1, 6), c.filled);
    for (size_t i = 0; i < c.columns.size(); ++i)
      EXPECT_EQ(Texts(static_cast<int>(i) + 1, 1, 6), c.columns[i]) << i + 1;
    EXPECT_EQ(grid->ColCount(), 6);
    const bool resized = c.onHandle || c.hoverFirst;
    const std::string range = describe(c.from) + ">" + describe(c.selected);
    const std::string before = c.column2.size() > 2 ? c.column2[2] : "2,3";
    const std::vector<std::string> events{"resize " + range + " " + before,
                                          "resized " + range + " " + grid->GetCellText(2, 3)};
    EXPECT_EQ(heard, resized ? events : std::vector<std::string>{});
    EXPECT_FALSE(grid->SelectionResizing());
  }
}

// With the grid's own format on the clipboard the handle repeats the pressed column, row or
// block in turn over the new range, as with text.
TEST_F(MouseButtonsTest, TheResizeHandleFillsTheSameWithTheGridsOwnFormat) {
  struct Case {
    const char* name;
    TGridRect from;
    TGridCoord to;
    std::vector<std::string> columns;  // columns 1 to 5, rows 1 to 6
  };
  const Case cases[] = {
      {"a column's lines down rows",
       {2, 1, 2, 2},
       {2, 5},
       {"1,1 1,2 1,3 1,4 1,5 1,6", "2,1 2,2 2,1 2,2 2,1 2,6", "3,1 3,2 3,3 3,4 3,5 3,6", "4,1 4,2 4,3 4,4 4,5 4,6",
        "5,1 5,2 5,3 5,4 5,5 5,6"}},
      {"a row's cells across columns",
       {1, 1, 2, 1},
       {5, 1},
       {"1,1 1,2 1,3 1,4 1,5 1,6", "2,1 2,2 2,3 2,4 2,5 2,6", "1,1 3,2 3,3 3,4 3,5 3,6", "2,1 4,2 4,3 4,4 4,5 4,6",
        "1,1 5,2 5,3 5,4 5,5 5,6"}},
      {"a block both ways",
       {1, 1, 2, 2},
       {3, 3},
       {"1,1 1,2 1,1 1,4 1,5 1,6", "2,1 2,2 2,1 2,4 2,5 2,6", "1,1 1,2 1,1 3,4 3,5 3,6", "4,1 4,2 4,3 4,4 4,5 4,6",
        "5,1 5,2 5,3 5,4 5,5 5,6"}},
  };
  grid->SetSelectionRectangle(true);
  grid->SetSelectionResizer(true);
  grid->Navigation()->AllowClipboardAlways = true;
  grid->Navigation()->AllowFmtClipboard = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int row = 1; row <= 6; ++row)
      for (int col = 1; col <= 5; ++col) grid->SetCellText(col, row, Name(col, row));
    grid->MoveToCell(c.from.Left, c.from.Top);
    grid->SetSelection(c.from);
    Press(WM_LBUTTONDOWN, c.from.Right, c.from.Bottom, 57, 17);
    Press(WM_MOUSEMOVE, c.to.X, c.to.Y, 20, 8);
    Press(WM_LBUTTONUP, c.to.X, c.to.Y, 20, 8);
    for (size_t i = 0; i < c.columns.size(); ++i)
      EXPECT_EQ(Texts(static_cast<int>(i) + 1, 1, 6), c.columns[i]) << i + 1;
    EXPECT_EQ(grid->ColCount(), 6);
  }
}

// Escape during a drag by the handle ends it: the selection goes back to the one pressed, the
// moves and the release after it fill nothing, and no resize is reported.
TEST_F(MouseButtonsTest, EscapeDuringAHandleDragFillsNothing) {
  grid->SetSelectionRectangle(true);
  grid->SetSelectionResizer(true);
  grid->Navigation()->AllowClipboardAlways = true;
  for (int row = 1; row <= 6; ++row) grid->SetCellText(2, row, "2," + std::to_string(row));
  grid->SetCellText(2, 1, "1");
  grid->SetCellText(2, 2, "2");
  grid->MoveToCell(2, 1);
  grid->SetSelection({2, 1, 2, 2});
  int resizes = 0;
  grid->OnSelectionResize = [&](TObject*, TGridRect, TGridRect) { ++resizes; };
  Press(WM_LBUTTONDOWN, 2, 2, 57, 17);
  Press(WM_MOUSEMOVE, 2, 4, 20, 8);
  grid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(grid->SelectionResizing());
  Press(WM_MOUSEMOVE, 2, 6, 20, 8);
  Press(WM_LBUTTONUP, 2, 6, 20, 8);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 2}));
  EXPECT_EQ(Texts(2, 1, 6), "1 2 2,3 2,4 2,5 2,6");
  EXPECT_EQ(resizes, 0);
}

// A drag by the handle below the grid scrolls it on the drag timer's ticks; Escape then puts the
// selection back on the first cell, out of view now. Each key that moves the current cell
// brings it into view, also one that leaves it where it is (Ctrl+Home, Home, Up and Left there,
// PgUp at the top); a key that only scrolls leaves the view as it scrolls it.
TEST_F(MouseButtonsTest, AKeyShowsTheCurrentCellADragScrolledAway) {
  struct Case {
    const char* name;
    WORD key;
    TShiftState shift;
    bool shows;
    THomeEndAction homeEnd = heFirstLastColumn;
    bool skipFixed = true;
  };
  const Case cases[] = {
      {"Ctrl+Home", VK_HOME, {ssCtrl}, true},
      {"Home", VK_HOME, {}, true},
      {"Home to the first row", VK_HOME, {}, true, heFirstLastRow},
      {"Up", VK_UP, {}, true},
      {"Up, fixed cells not skipped", VK_UP, {}, true, heFirstLastColumn, false},
      {"Left", VK_LEFT, {}, true},
      {"Shift+Up", VK_UP, {ssShift}, true},
      {"PgUp", VK_PRIOR, {}, true},
      {"Ctrl+PgUp", VK_PRIOR, {ssCtrl}, true},
      {"Right", VK_RIGHT, {}, true},
      {"Down", VK_DOWN, {}, true},
      {"Ctrl+Up scrolls only", VK_UP, {ssCtrl}, false},
  };
  grid->SetSelectionRectangle(true);
  grid->SetSelectionResizer(true);
  grid->SetRowCount(40);
  const auto inView = [&] {
    const TRect cell = grid->CellRect(grid->Col(), grid->Row());
    return cell.Height() > 0 && cell.bottom <= grid->ClientHeight() && cell.right <= grid->ClientWidth();
  };
  grid->MoveToCell(1, 1);
  Press(WM_LBUTTONDOWN, 1, 1, 57, 17);
  Press(WM_MOUSEMOVE, 1, 9, 20, 8);   // the last row in view
  Press(WM_MOUSEMOVE, 1, 9, 20, 40);  // and below the grid
  for (int tick = 0; tick < 4; ++tick) {
    PostMessageA(grid->Handle(), WM_TIMER, 1, 0);
    Application->ProcessMessages();
  }
  Key(VK_ESCAPE);
  Press(WM_LBUTTONUP, 1, 9, 20, 40);
  ASSERT_EQ(Current(), (TGridCoord{1, 1}));
  ASSERT_FALSE(inView());
  const int scrolledTo = grid->TopRow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->Navigation()->HomeEndKey = c.homeEnd;
    grid->Navigation()->SkipFixedCells = c.skipFixed;
    grid->MoveToCell(1, 1);
    grid->SetTopRow(scrolledTo);  // as the drag left it
    Key(c.key, c.shift);
    EXPECT_EQ(inView(), c.shows) << "at " << grid->Col() << "," << grid->Row() << ", top row " << grid->TopRow();
  }
}

// Without the selection's frame or its resizer there is no handle to drag.
TEST_F(MouseButtonsTest, NoHandleWithoutTheFrameAndTheResizer) {
  grid->Navigation()->AllowClipboardAlways = true;
  for (const bool frame : {false, true}) {
    grid->SetSelectionRectangle(frame);
    grid->SetSelectionResizer(!frame);
    grid->SetCellText(2, 1, "1");
    grid->SetCellText(2, 2, "2");
    grid->MoveToCell(2, 1);
    grid->SetSelection({2, 1, 2, 2});
    Press(WM_LBUTTONDOWN, 2, 2, 57, 17);
    Press(WM_MOUSEMOVE, 2, 5, 20, 8);
    Press(WM_LBUTTONUP, 2, 5, 20, 8);
    EXPECT_EQ(Texts(2, 1, 5), "1 2 2,3 2,4 2,5") << frame;
  }
}

// ---- The list-view look's hot header ----------------------------------------------------------
// The header under the pointer turns hot as the pointer comes and cools as it goes, on the
// window itself, with HoverFixedCells left at hfNone.
TEST_F(MouseButtonsTest, TheListViewsHotHeaderFollowsThePointer) {
  BindThemeApi();  // this program does not start the rendering library
  TScopeGuard unbind([] { UnbindThemeApi(); });
  ASSERT_TRUE(ThemeActive()) << "Wine's theme is expected to be active";
  grid->windowsXP_ = true;
  grid->SetLook(glListView);
  ASSERT_EQ(grid->HoverFixedCells, hfNone);
  for (int col = 1; col < grid->ColCount(); ++col) grid->SetCellText(col, 0, "");
  Press(WM_MOUSEMOVE, 2, 4);
  Application->ProcessMessages();
  const TRect two = grid->CellRect(2, 0), three = grid->CellRect(3, 0);
  const std::vector<Rgb> coolTwo = ShownPixels(two), coolThree = ShownPixels(three);
  Press(WM_MOUSEMOVE, 2, 0);
  const std::vector<Rgb> hotTwo = ShownPixels(two);
  EXPECT_NE(hotTwo, coolTwo);
  EXPECT_EQ(grid->ListViewHoverCell, (TGridCoord{2, 0}));
  Press(WM_MOUSEMOVE, 3, 0);
  EXPECT_TRUE(ShownAlike(two, coolTwo));
  EXPECT_TRUE(ShownAlike(three, hotTwo));  // the same hot header, one column on
  Press(WM_MOUSEMOVE, 3, 5);
  EXPECT_TRUE(ShownAlike(three, coolThree));
  EXPECT_EQ(grid->ListViewHoverCell, (TGridCoord{3, 5}));
  Press(WM_MOUSEMOVE, 4, 0);
  grid->Perform(CM_MOUSELEAVE, 0, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(ShownAlike(grid->CellRect(4, 0), coolThree));
  EXPECT_EQ(grid->ListViewHoverCell, (TGridCoord{-1, -1}));
}

// ---- Stored form descriptions -----------------------------------------------------------------
TEST_F(MouseButtonsTest, TheButtonsAndTheResizeEventsLoadFromADescription) {
  std::unique_ptr<TButtonsForm> view(new TButtonsForm(nullptr));
  view->ReadDescription(R"(object Form1: TButtonsForm
  object Grid: TKsqStringGrid
    FixedAsButtons = True
    FixedDropDownMenu = Menu
    OnFixedDropDownClick = GridDropDown
    OnSelectionResize = GridResize
    OnSelectionResized = GridResized
  end
  object Menu: TPopupMenu
  end
end
)");
  ASSERT_NE(view->Grid, nullptr);
  EXPECT_TRUE(view->Grid->FixedAsButtons);
  EXPECT_EQ(view->Grid->FixedDropDownMenu(), view->Menu);
  TPopupMenu* menu = nullptr;
  bool keep = false;
  view->Grid->OnFixedDropDownClick(view->Grid, 2, 0, menu, keep);
  view->Grid->OnSelectionResize(view->Grid, {}, {});
  view->Grid->OnSelectionResized(view->Grid, {}, {});
  EXPECT_EQ(view->Heard, (std::vector<std::string>{"drop 2", "resize", "resized"}));
  delete view->Menu;  // the grid forgets a menu that goes
  EXPECT_EQ(view->Grid->FixedDropDownMenu(), nullptr);
  const std::string written = WriteComponentToText(view.get());
  EXPECT_NE(written.find("FixedAsButtons = True"), std::string::npos) << written;
  EXPECT_NE(written.find("OnSelectionResized = GridResized"), std::string::npos) << written;
}

}  // namespace
