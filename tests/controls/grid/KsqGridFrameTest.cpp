// The flat frame over the window's border, by the look, Flat and the update count, read back
// from the window's own device context; the notifications the grid's children send it; the
// design panel's stored switch; and the hook each walk tells of the cells it reads.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "Streaming.h"

namespace {

class GridFrameTest : public KsqGridFeatureTest {
 protected:
  void SetUp() override {
    KsqGridFeatureTest::SetUp();
    grid->SetBorderStyle(bsSingle);
    // No line of the cells in the frame's grey, which the inner ring shares with the client edge.
    grid->SetGridLineColor(TColor(0x0000FF00));
    grid->SetGridFixedLineColor(TColor(0x0000FF00));
    grid->SetFixedCols(0);
    form->SetColor(TColor(0x00C0FFC0));
    form->Show();
    Application->ProcessMessages();
  }
  // The window's pixel after a frame paint: the inner ring at x = 1, the outer one at x = 0.
  COLORREF FramePixel(int x) {
    SendMessageA(grid->Handle(), WM_NCPAINT, 1, 0);
    HDC dc = GetWindowDC(grid->Handle());
    const COLORREF pixel = GetPixel(dc, x, grid->Height() / 2);
    ReleaseDC(grid->Handle(), dc);
    return pixel;
  }
};

TEST_F(GridFrameTest, TheFlatFrameByLookFlatAndUpdates) {
  struct Case {
    const char* name;
    TGridLook look;
    bool flat, updating, framed;
  } cases[] = {
      {"XP", glXP, false, false, true},
      {"Office 2007", glOffice2007, false, false, true},
      {"standard", glStandard, false, false, false},
      {"classic", glClassic, false, false, false},
      {"flat", glXP, true, false, false},
      {"while updating", glXP, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // a fresh window: no frame left from the case before
    grid->SetLook(c.look);
    grid->SetFlat(c.flat);
    if (c.updating) grid->BeginUpdate();
    RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const COLORREF inner = FramePixel(1), outer = FramePixel(0);
    if (c.updating) grid->EndUpdate();
    EXPECT_EQ(inner == 0x808080, c.framed);
    if (c.framed) {
      EXPECT_EQ(outer, 0x00C0FFC0u);  // the parent's colour around it
    }
    TearDown();
  }
}

TEST_F(GridFrameTest, ADatePickersChangeReachesOnDateTimeChange) {
  std::vector<TDateTime> dates;
  grid->OnDateTimeChange = [&](TObject*, int, int, TDateTime d) { dates.push_back(d); };
  NMDATETIMECHANGE change{};
  change.nmhdr.code = DTN_DATETIMECHANGE;
  change.st.wYear = 2024;
  change.st.wMonth = 2;
  change.st.wDay = 29;
  change.st.wHour = 6;
  SendMessageA(grid->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
  change.st = SYSTEMTIME{};
  SendMessageA(grid->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_DOUBLE_EQ(dates[0], EncodeDate(2024, 2, 29) + 0.25);
  EXPECT_EQ(dates[1], 0);
}

// The design panel's switch is stored only when off, read back from a form's description,
// and repaints the grid when it changes.
TEST_F(GridFrameTest, ShowDesignHelperIsStoredWhenOffAndRepaints) {
  form->SetName("Described");
  grid->SetName("Grid");
  EXPECT_TRUE(grid->ShowDesignHelper());
  EXPECT_EQ(WriteComponentToText(form.get()).find("ShowDesignHelper"), std::string::npos);
  UpdateWindow(grid->Handle());
  grid->SetShowDesignHelper(false);
  EXPECT_TRUE(GetUpdateRect(grid->Handle(), nullptr, FALSE));
  const std::string text = WriteComponentToText(form.get());
  EXPECT_NE(text.find("ShowDesignHelper = False"), std::string::npos) << text;
  TForm copy(nullptr);
  copy.ReadDescription(text, "Described.dfm");
  auto* read = dynamic_cast<TKsqStringGrid*>(copy.FindComponent("Grid"));
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->ShowDesignHelper());
}

// The notification hook hears of each cell a walk of the grid reads, and of a select-all
// press's corner and the first and last cells it takes.
class CellNotifyTest : public KsqGridInputTest {
 protected:
  void PressCorner() {
    const TRect r = grid->CellRect(0, 0);
    const LPARAM at = MAKELPARAM(r.left + 8, r.top + 6);
    for (const UINT msg : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
      PostMessageA(grid->Handle(), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at);
    Application->ProcessMessages();
  }
};

TEST_F(CellNotifyTest, EachCallerTellsTheHookOfTheCellsItReads) {
  grid->MouseActions()->AllSelect = true;
  TMemoryStream stream;
  struct Case {
    const char* caller;
    std::function<void()> run;
    size_t count;
    TGridCoord first, last;
  };
  const Case cases[] = {
      {"search: the cells compared up to the match",
       [&] {
         grid->FindCell({-1, -1}, "3,4", {});
       },
       9 + 9 + 4,
       {1, 1},
       {3, 4}},
      {"copy: the cells copied",
       [&] {
         grid->SetSelection({1, 1, 2, 3});
         grid->CopySelection();
       },
       6,
       {1, 1},
       {2, 3}},
      {"text stream: every cell saved", [&] { grid->SaveToTextStream(&stream); }, 60, {0, 0}, {5, 9}},
      {"column fitted: its cell of each row", [&] { grid->AutoSizeColumn(2); }, 10, {2, 0}, {2, 9}},
      {"row fitted: its cell of each column", [&] { grid->FitRowToContent(3, false); }, 6, {0, 3}, {5, 3}},
      {"select-all press: corner, first and last cell", [&] { PressCorner(); }, 3, {0, 0}, {5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    grid->NotifiedCells.clear();
    c.run();
    const std::vector<TGridCoord>& cells = grid->NotifiedCells;
    EXPECT_EQ(cells.size(), c.count);
    if (cells.empty()) continue;
    EXPECT_EQ(cells.front(), c.first);
    EXPECT_EQ(cells.back(), c.last);
  }
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 5, 9}));
}

}  // namespace
