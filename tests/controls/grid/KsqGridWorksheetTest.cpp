// The worksheet import against a stand-in spreadsheet application (fake_sheet_server.exe, a
// local automation server registered here under the application's program identifier in
// the machine's classes): used ranges of every form, the calls in their order, a missing
// sheet, a failing call and no server at all.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "temp_names.h"

namespace {

// Runs the grid's worksheet import from end to end, with a text script for the workbook and a log
// for the calls made. A test writes the script with Book, imports it, then compares the grid's
// size and cells, and the lines read back by Calls, with what it expects. The fixture registers
// the server before each test and removes the keys afterwards. These keys are machine-wide, so the
// tests need write access to HKEY_LOCAL_MACHINE.
const char kClsid[] = "{6C1E4F2A-9B3D-4E51-8A77-2F0C9D3B5E61}";

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string text = path;
  return text.substr(0, text.find_last_of('\\') + 1);
}

// A null value name sets the key's default value, and the size counts the terminating zero, as
// REG_SZ needs. A failed ASSERT_EQ leaves only this function; the caller carries on.
void SetDefaultValue(const std::string& key, const std::string& value) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
}

class WorksheetTest : public KsqGridFeatureTest {
 protected:
  void SetUp() override {
    KsqGridFeatureTest::SetUp();
    log_ = test_support::temp_path("sheet_calls.log").string();
    book_ = test_support::temp_path("book.txt").string();
    test_support::remove_at_exit(log_);
    test_support::remove_at_exit(book_);
    // Must follow the assignment of log_, whose path becomes part of the server's registered
    // command line.
    Register();
  }
  void TearDown() override {
    Unregister();
    KsqGridFeatureTest::TearDown();
  }
  // The program identifier leads to the class identifier, and that to the command line. Both paths
  // are quoted so that a blank in a folder name does not split them.
  void Register() {
    SetDefaultValue("Software\\Classes\\excel.application\\CLSID", kClsid);
    SetDefaultValue(std::string("Software\\Classes\\CLSID\\") + kClsid + "\\LocalServer32",
                    "\"" + ProgramFolder() + "fake_sheet_server.exe\" \"" + log_ + "\"");
  }
  // Results are ignored because the keys may already be gone: one test unregisters in its body and
  // TearDown then does it again.
  static void Unregister() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Classes\\excel.application");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string("Software\\Classes\\CLSID\\") + kClsid).c_str());
  }
  void Book(const std::string& lines) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the import opens it.
    std::ofstream(book_, std::ios::binary) << lines;
    // Drops the calls of an earlier case, so Calls returns those of the next import alone; with no
    // log it returns an empty list.
    std::remove(log_.c_str());
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    return calls;
  }
  std::string Row(int row) {
    std::string text;
    for (int col = 0; col < grid->ColCount(); ++col) text += (col ? "|" : "") + grid->GetCellText(col, row);
    return text;
  }
  std::string log_, book_;
};

TEST_F(WorksheetTest, UsedRangesOfEveryForm) {
  // Sizes count both ends: B is column 2 and AA column 27, so B to AA gives 26 columns.
  struct Case {
    const char *used, *requested, *first, *last;
    int cols, rows;
  } cases[] = {
      {"$B$2:$C$3", "B2:C3", "B2", "C3", 2, 2},
      {"$B$1:$AA$5", "B1:AA5", "B1", "AA5", 26, 5},
      {"$1:$3", "A1:IV3", "A1", "IV3", 256, 3},              // rows only: 256 columns
      {"$AAA$7:$AAB$8", "AAA7:AAB8", "AAA7", "AAB8", 2, 2},  // letters of any length
      {"$C$4", "C4:C4", "C4", "C4", 1, 1},                   // one cell: that cell, its value alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    // The first cell's line comes last on purpose: for $C$4 both lines name C4, and the test
    // expects "first" to win.
    Book(std::string("sheet Data ") + c.used + "\nactive Data\ncell Data " + c.last + " s last\ncell Data " + c.first +
         " s first\n");
    grid->ImportWorksheet(book_, "");
    EXPECT_EQ(grid->ColCount(), c.cols);
    EXPECT_EQ(grid->RowCount(), c.rows);
    EXPECT_EQ(grid->GetCellText(0, 0), "first");
    EXPECT_EQ(grid->GetCellText(c.cols - 1, c.rows - 1), c.cols > 1 ? "last" : "first");
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("Range(") + c.requested + ")"), 1)
        << ::testing::PrintToString(calls);
  }
}

TEST_F(WorksheetTest, ValuesAndTheCallsInTheirOrder) {
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  // B2 lands in grid cell 0,0, fixed cells included, so D3 goes to column 2, row 1. C3 has no line
  // and reads back empty.
  Book(
      "sheet First $A$1:$A$1\nsheet Data $B$2:$D$3\nsheet Data2 $A$1:$A$1\nactive First\n"
      "cell Data B2 s text\ncell Data C2 n 1.5\ncell Data D2 e\ncell Data B3 o\ncell Data D3 s last\n");
  grid->SetCellText(0, 1, "stale");  // an object element leaves its cell
  grid->SetCellText(2, 0, "kept");   // so does an error element
  grid->ImportWorksheet(book_, "Data");
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(Row(0), "text|1.5|kept");
  EXPECT_EQ(Row(1), "stale||last");
  // The search reads every sheet's name, even after Data has matched at Sheets(2).
  EXPECT_EQ(Calls(), (std::vector<std::string>{"WorkBooks", "Open", "Sheets", "Count", "Sheets(1)", "Name", "Sheets(2)",
                                               "Name", "Sheets(3)", "Name", "UsedRange", "Address", "Range(B2:D3)",
                                               "Value", "Close(SaveChanges=false)", "Quit"}));
}

TEST_F(WorksheetTest, AMissingSheetQuitsAndLeavesTheGrid) {
  Book("sheet Data $B$2:$C$3\n");
  try {
    grid->ImportWorksheet(book_, "Nope");
    ADD_FAILURE();
  } catch (const EKsqGridError& e) {
    EXPECT_EQ(e.Message, "Excel worksheet Nope not found");
  }
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->GetCellText(2, 3), "2,3");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"WorkBooks", "Open", "Sheets", "Count", "Sheets(1)", "Name", "Quit"}));
}

// A failing call: the application quits once, the workbook is not closed, the cursor comes
// back; the grid keeps the size it had taken.
TEST_F(WorksheetTest, AFailingCallQuitsAndPutsTheCursorBack) {
  // The order matters, as both cases share one grid: Open fails before any resizing and leaves 10
  // rows, while Value fails after the grid has shrunk to 2.
  struct Case {
    const char* failing;
    int rowsAfter;
    std::vector<std::string> calls;
  } cases[] = {
      {"Open", 10, {"WorkBooks", "Open", "Open failed", "Quit"}},
      {"Value",
       2,
       {"WorkBooks", "Open", "ActiveSheet", "UsedRange", "Address", "Range(B2:C3)", "Value failed", "Quit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    Book(std::string("sheet Data $B$2:$C$3\nactive Data\nfail ") + c.failing + "\n");
    // A cursor other than the default shows that the import restores the previous one instead of
    // just resetting it.
    Screen->SetCursor(crCross);
    EXPECT_THROW(grid->ImportWorksheet(book_, ""), Exception);
    EXPECT_EQ(Screen->Cursor(), crCross);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(grid->RowCount(), c.rowsAfter);
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(WorksheetTest, WithoutTheServerTheGridStays) {
  Unregister();
  Book("sheet Data $B$2:$C$3\nactive Data\n");
  try {
    grid->ImportWorkbookFile(book_);
    ADD_FAILURE();
  } catch (const EKsqGridError& e) {
    EXPECT_EQ(e.Message, "Excel OLE server not found");
  }
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->GetCellText(2, 3), "2,3");
  // Book removed the log, so an empty list means that no server ran.
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
