// The flat frame over the window's border, by the look, Flat and the update count, read back
// from the window's own device context; and the notifications the grid's children send it.
#include <gtest/gtest.h>

#include <commctrl.h>

#include "KsqGridFixture.h"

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

}  // namespace
