// Cell hints as the application asks for them (CM_HINTSHOW), the markup hint window kept on
// its monitor, and the texts balloons show.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "KsqGridFixture.h"
#include "KsqOfficeHint.h"
#include "KsqUtil.h"

namespace {

class HintsTest : public KsqGridInputTest {
 protected:
  THintInfo Ask(int col, int row) {
    const TRect r = grid->CellRect(col, row);
    THintInfo info;
    info.CursorPos = {r.left + 5, r.top + 5};
    grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  // The system's pointer put on a point of a cell; false where it cannot be placed there.
  static bool PointerOnCell(TKsqStringGrid* g, int col, int row, int dx, int dy) {
    const TRect r = g->CellRect(col, row);
    POINT p{r.left + dx, r.top + dy};
    ClientToScreen(g->Handle(), &p);
    SetCursorPos(p.x, p.y);
    POINT at;
    GetCursorPos(&at);
    return at.x == p.x && at.y == p.y;
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(grid->Handle(), &p);
    return p;
  }
};

TEST_F(HintsTest, CellHintsTakeTheirTextPlaceClassAndColourFromTheCell) {
  grid->HintColor = clAqua;
  TCellGraphic* comment = grid->NewCellGraphic(4, 5);
  comment->CellType = ctComment;
  comment->CellText = "a note";
  grid->SetCellText(3, 6, "<B>bold</B>");
  struct {
    int col, row;
    bool showCells, htmlHint;
    std::string text;
    bool below, markupWindow;
  } const cases[] = {
      {2, 3, false, false, "", true, false},        {2, 3, true, false, "2,3", false, false},
      {4, 5, false, false, "a note", false, false},  // at the top right
      {4, 5, true, false, "4,5", false, false},      // the content, still at the top right
      {3, 6, true, false, "bold", false, false},    {3, 6, true, true, "<B>bold</B>", false, true},
  };
  for (const auto& c : cases) {
    grid->HintShowCells = c.showCells;
    grid->HTMLHint = c.htmlHint;
    const THintInfo info = Ask(c.col, c.row);
    const TRect r = grid->CellRect(c.col, c.row);
    const std::string what = std::to_string(c.col) + "," + std::to_string(c.row);
    EXPECT_EQ(info.HintStr, c.text) << what;
    EXPECT_EQ(info.HintColor, clAqua) << what;
    const bool comment = c.col == 4;
    const POINT at = c.below ? Screen(r.left, r.bottom + 6) : Screen(comment ? r.right : r.left, r.top);
    EXPECT_EQ(info.HintPos.x, at.x) << what;
    EXPECT_EQ(info.HintPos.y, at.y) << what;
    EXPECT_EQ(info.HintWindowClass == THTMLHintWindow::StaticClass(), c.markupWindow) << what;
    EXPECT_EQ(grid->HintCell, (TGridCoord{c.col, c.row})) << what;
  }
}

TEST_F(HintsTest, GridHintEventChangesTheTextAndTheOfficeNotes) {
  grid->OnGridHint = [](TObject*, int row, int col, std::string& hint) {
    hint = "cell " + std::to_string(col) + "/" + std::to_string(row);
  };
  EXPECT_EQ(Ask(2, 4).HintStr, "cell 2/4");
  EXPECT_EQ(grid->OfficeHint()->Notes()->Text(), "cell 2/4\r\n");
}

TEST_F(HintsTest, TheMarkupHintWindowStaysInsideItsMonitor) {
  THTMLHintWindow hint(nullptr);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const LONG right = monitor.rcMonitor.right, bottom = monitor.rcMonitor.bottom;
  hint.ActivateHint({right - 20, bottom - 5, right, bottom}, "<B>a rather long hint text</B>");
  RECT r;
  GetWindowRect(hint.Handle(), &r);
  EXPECT_EQ(r.right, right - 2);
  EXPECT_EQ(r.bottom, bottom - 2);
  EXPECT_GT(r.right - r.left, 40);
  hint.ReleaseHandle();
}

TEST_F(HintsTest, BalloonTextsAreCutAndLoseLeadingLineBreaks) {
  grid->SetCellText(2, 3, std::string(1500, 'x'));
  std::string title, text;
  int icon = 0;
  grid->BalloonTextOfCell(2, 3, title, text, icon);
  EXPECT_EQ(text, std::string(1021, 'x') + "...");
  EXPECT_EQ(title, " ");
  EXPECT_EQ(icon, 1);
  grid->SetCellText(2, 3, "\r\n\tfirst\tsecond");
  grid->OnCellBalloon = [](TObject*, int, int, std::string& t, std::string&, int& i) {
    t = std::string(120, 't');
    i = 2;
  };
  grid->BalloonTextOfCell(2, 3, title, text, icon);
  EXPECT_EQ(text, "first second");
  EXPECT_EQ(title, std::string(97, 't') + "...");
  EXPECT_EQ(icon, 2);
}

// A balloon shows a cell's text as the cell shows it: markup and rich text as plain text, wide
// text in the code page.
TEST_F(HintsTest, BalloonsShowWhatTheCellShowsAsPlainText) {
  std::string wide;
  WideToCellText(L"wide", wide);
  struct Case {
    const char* what;
    std::string cell, shown;
  };
  const Case cases[] = {
      {"markup", "<B>bold</B> text", "bold text"},
      {"rich text", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 Hi \\b there\\b0\\par}", "Hi there"},
      {"wide text", wide, "wide"},
      {"plain text", "plain {\\ text", "plain {\\ text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetCellText(2, 3, c.cell);
    std::string title, text;
    int icon = 0;
    grid->BalloonTextOfCell(2, 3, title, text, icon);
    EXPECT_EQ(text.substr(0, text.find_last_not_of("\r\n") + 1), c.shown);
  }
}

// The tooltip asks for its text with TTN_NEEDTEXT: the cell under the pointer answers.
TEST_F(HintsTest, TheBalloonAsksTheCellUnderThePointer) {
  grid->Balloon()->SetEnable(true);
  grid->SetCellText(3, 4, "\r\n" + std::string(1500, 'y'));
  if (!PointerOnCell(grid, 3, 4, 5, 5)) GTEST_SKIP() << "the pointer cannot be placed here";
  NMTTDISPINFOA need{};
  need.hdr.hwndFrom = grid->BalloonWindow();
  need.hdr.code = TTN_NEEDTEXTA;
  grid->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&need));
  ASSERT_NE(need.lpszText, nullptr);
  EXPECT_EQ(std::string(need.lpszText), std::string(1021, 'y') + "...");
  EXPECT_EQ(grid->BalloonCell, (TGridCoord{3, 4}));
}

// The tooltip is the form's window: a grid freed before its form takes it along.
TEST_F(HintsTest, AFreedGridTakesItsTooltipAlong) {
  auto* other = new TKsqStringGrid(form.get());
  other->SetParent(form.get());
  other->Balloon()->SetEnable(true);
  const HWND tip = other->BalloonWindow();
  ASSERT_NE(tip, nullptr);
  delete other;
  EXPECT_FALSE(IsWindow(tip));
}

TEST_F(HintsTest, EnablingBalloonsMakesTheTooltipAndDisablingEndsIt) {
  grid->Balloon()->SetEnable(true);
  ASSERT_NE(grid->BalloonWindow(), nullptr);
  char name[64] = {};
  GetClassNameA(grid->BalloonWindow(), name, sizeof(name));
  EXPECT_STREQ(name, "tooltips_class32");
  EXPECT_TRUE(GetWindowLongA(grid->BalloonWindow(), GWL_STYLE) & TTS_BALLOON);
  grid->Balloon()->SetEnable(false);
  EXPECT_EQ(grid->BalloonWindow(), nullptr);
}

// The tooltip serves the grid's window as it is now: one tool, the window itself.
bool ServesWindowOf(TKsqStringGrid* grid) {
  HWND tip = grid->BalloonWindow();
  if (!tip || !IsWindow(tip) || !grid->HandleAllocated()) return false;
  TOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = grid->Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(grid->Handle());
  return SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0) == 1 &&
         SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

// A form whose stored description enables the grid's balloons.
const char* const kBalloonForm = R"(object Form1: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Grid: TKsqStringGrid
    Left = 0
    Top = 0
    Width = 360
    Height = 200
    ColCount = 6
    RowCount = 10
    DefaultColWidth = 60
    DefaultRowHeight = 20
    Balloon.Enable = True
    Balloon.InitialDelay = 1
  end
end
)";

// However balloons were switched on before the grid had a window (a stored form, a program
// before the parent), the window gets its tooltip; a window made anew gets one again. The
// pointer resting on a cell then shows that cell's balloon.
TEST_F(HintsTest, BalloonsEnabledBeforeTheWindowShowOverTheCells) {
  struct Road {
    const char* what;
    std::function<TKsqStringGrid*(TForm&)> make;
    bool recreate;
  };
  const Road roads[] = {
      {"stored form",
       [](TForm& f) {
         f.ReadDescription(kBalloonForm);
         return dynamic_cast<TKsqStringGrid*>(f.FindComponent("Grid"));
       },
       false},
      {"enabled before the parent",
       [](TForm& f) {
         f.SetBounds(0, 0, 400, 300);
         auto* g = new TKsqStringGrid(&f);
         g->Balloon()->InitialDelay = 1;
         g->Balloon()->SetEnable(true);
         g->SetBounds(0, 0, 360, 200);
         g->SetParent(&f);
         return g;
       },
       false},
      {"window made anew",
       [](TForm& f) {
         f.ReadDescription(kBalloonForm);
         return dynamic_cast<TKsqStringGrid*>(f.FindComponent("Grid"));
       },
       true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    TForm view(nullptr);
    TKsqStringGrid* g = road.make(view);
    ASSERT_NE(g, nullptr);
    g->SetCellText(2, 3, "over here");
    view.Show();
    SetForegroundWindow(view.Handle());
    Application->ProcessMessages();
    if (road.recreate) {
      const HWND before = g->Handle();
      g->RecreateWnd();
      g->HandleNeeded();
      Application->ProcessMessages();
      ASSERT_NE(g->Handle(), before);
    }
    EXPECT_TRUE(ServesWindowOf(g));
    if (!PointerOnCell(g, 2, 3, 8, 6)) GTEST_SKIP() << "the pointer cannot be placed here";
    const TRect r = g->CellRect(2, 3);
    PostMessageA(g->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 8, r.top + 6));
    EXPECT_TRUE(PumpUntil([&] { return g->BalloonWindow() && IsWindowVisible(g->BalloonWindow()); }));
    EXPECT_EQ(g->BalloonCell, (TGridCoord{2, 3}));
  }
}

}  // namespace
