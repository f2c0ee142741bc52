// The grid's clipboard and text stream under Wine, whose clipboard works across processes
// under the null driver: blocks between two programs, text copies and pastes, the smart fill,
// cut, the clipboard keys, and grids handing their contents on through the text stream.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "KsqGrid.h"
#include "KsqGridExchange.h"
#include "KsqUtil.h"
#include "PixelProbe.h"
#include "VclTestSupport.h"
#include "child_process.h"

namespace {
using namespace std::string_literals;

// Records what the paste reports and the hooks it runs.
class TClipGrid : public TKsqStringGrid {
 public:
  using TKsqStringGrid::TKsqStringGrid;
  // The call is recorded before the inherited method runs, so Origins and Pasted grow together,
  // one entry for each report. An origin of -1,-1 stands for a block that this grid did not copy
  // itself.
  void CellsPasted(int originCol, int originRow, const TGridRect& r, bool lastCopy) override {
    Origins.push_back({originCol, originRow});
    Pasted.push_back(r);
    LastCopy = lastCopy;
    TKsqStringGrid::CellsPasted(originCol, originRow, r, lastCopy);
  }
  // The inherited hook is not called, so this replaces it. Hooks then holds lines such as "block 0
  // -1": the code first, then the row, with -1 where the call concerns no row.
  void BlockProgress(int code, int row) override {
    Hooks.push_back("block " + std::to_string(code) + " " + std::to_string(row));
  }
  std::vector<TGridCoord> Origins;
  std::vector<TGridRect> Pasted;
  std::vector<std::string> Hooks;
  bool LastCopy = false;
};

// The form owns the grids made here, so the raw grid pointer is good from SetUp until TearDown
// frees the form. Tests that loop over cases call the two by hand to get a fresh grid for each
// case.
class GridClipboardTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    StartKsqGridUnit();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    grid = MakeGrid();
  }
  // The form goes first, and its grids with it, while what VclTest set up still stands. After
  // this, grid dangles until the next SetUp assigns it.
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // 6 columns and 10 rows, one fixed of each, each cell naming itself ("c,r").
  TClipGrid* MakeGrid() {
    // The form passed to the constructor owns the grid, so nobody deletes the pointer returned. A
    // test may call MakeGrid again for a second grid on the same form, and that one ends with the
    // form too.
    auto* g = new TClipGrid(form.get());
    g->SetParent(form.get());
    g->SetBounds(0, 0, 360, 200);
    g->SetColCount(6);
    g->SetRowCount(10);
    // The names let a test tell where a moved cell came from: "2,3" found elsewhere was copied
    // from column 2, row 3. They hold no TAB, quote or line break, so a text copy gives them
    // unquoted.
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 6; ++col) g->SetCellText(col, row, std::to_string(col) + "," + std::to_string(row));
    // Without this the pastes write nothing, since the grid is not otherwise set up for changes
    // here; NothingIsPastedIntoAGridThatMayNotChange turns it off to show that.
    g->Navigation()->AllowClipboardAlways = true;
    g->HandleNeeded();
    return g;
  }
  // Runs the helper program to its end and returns what it printed. A non-zero exit code is
  // recorded as a failure with the output, but the test goes on, because EXPECT does not return.
  // With the CRs gone, callers can search for lines ending in a bare "\n".
  static std::string RunPeer(const std::string& args) {
    DWORD code = 0;
    std::string out = test_support::RunForOutput(std::string(GRID_CLIP_PEER) + " " + args, &code);
    EXPECT_EQ(code, 0u) << out;
    std::erase(out, '\r');  // its standard output is in text mode
    return out;
  }
  void Select(int left, int top, int right, int bottom) { grid->SetSelection(TGridRect{left, top, right, bottom}); }
  // Copies by way of the selection, as a user does, and leaves that range selected. A test that
  // then calls PasteSelection must select its target first, or it pastes over the source.
  void Copy(int left, int top, int right, int bottom) {
    Select(left, top, right, bottom);
    grid->CopySelection();
  }
  std::string Cell(int col, int row) { return grid->GetCellText(col, row); }

  std::unique_ptr<TForm> form;
  TClipGrid* grid = nullptr;
};

// The cells expected from the peer are compared in hex, so zero bytes and line breaks stay visible
// within one line: "a\0b" becomes "610062".
std::string Hex(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned char keeps c >> 4 within 0 to 15 for bytes above 7F, where a signed char would
  // give a negative index. The braces make a string of two characters; with parentheses the first
  // would be taken as a count.
  for (unsigned char c : text) out += std::string{digits[c >> 4], digits[c & 15]};
  return out;
}

// ---- Between two programs -----------------------------------------------------------------
// First, so that a block whose zero bytes cut it short fails here once.
TEST_F(GridClipboardTest, ABlockWithZeroBytesCrossesProcesses) {
  // The peer has ended by the time this returns, so the block must outlive the process that put it
  // on the clipboard.
  RunPeer("copy");
  grid->Navigation()->AllowFmtClipboard = true;
  int rows = 0, cols = 0;
  EXPECT_EQ(grid->PasteFromClipboard(2, 3, rows, cols), 4);
  EXPECT_EQ(Cell(2, 3), "peer");
  // The s suffix makes the literal keep its full eight bytes; as a plain C string it would end at
  // the first zero. The TAB and CR inside would also split the cell if the block were treated as
  // text.
  EXPECT_EQ(grid->ReadRawCell(3, 3), "|\\\x01\0\0\t\0\r"s);
  EXPECT_EQ(Cell(2, 4), "line\r\nbreak");
  ASSERT_EQ(grid->Origins.size(), 1u);
  EXPECT_EQ(grid->Origins[0], (TGridCoord{-1, -1}));
  // The block is two columns by two rows, so pasted at 2,3 it ends at 3,4. That also gives the
  // count of 4 returned above.
  EXPECT_EQ(grid->Pasted[0], (TGridRect{2, 3, 3, 4}));
}

TEST_F(GridClipboardTest, CopiedHerePastedInAnotherProgram) {
  grid->Navigation()->AllowFmtClipboard = true;
  // The zero byte sits in the middle, so a transfer that stops at zero would hand over "a" alone,
  // and the hex compared below would read "61" and not "610062".
  grid->SetCellText(2, 2, "a\0b"s);
  Copy(1, 1, 2, 2);
  const std::string out = RunPeer("paste");
  EXPECT_NE(out.find("origin -1 -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("pasted 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("2,2," + Hex("a\0b"s) + "\n"), std::string::npos) << out;
  // Text alone crosses too.
  grid->Navigation()->AllowFmtClipboard = false;
  // The copy is made again after the switch, because the clipboard still holds the block in the
  // grid's own format from the first copy.
  Copy(1, 1, 2, 1);
  const std::string text = RunPeer("paste");
  EXPECT_NE(text.find("origin -1 -1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("2,1," + Hex("2,1") + "\n"), std::string::npos) << text;
}

// Another program's text after this grid's copy is not this grid's copy.
TEST_F(GridClipboardTest, TextOfAnotherProgramAfterACopyHasNoOrigin) {
  Copy(2, 2, 2, 2);
  int rows = 0, cols = 0;
  grid->PasteFromClipboard(3, 3, rows, cols);
  ASSERT_EQ(grid->Origins.size(), 1u);
  EXPECT_EQ(grid->Origins[0], (TGridCoord{2, 2}));
  // The peer replaces what this grid put on the clipboard. The origin 2,2 remembered from the copy
  // must not be reported for the new text, or the paste would pass for a copy of cell 2,2.
  RunPeer("text other");
  grid->PasteFromClipboard(3, 3, rows, cols);
  EXPECT_EQ(Cell(3, 3), "other");
  EXPECT_EQ(grid->Origins[1], (TGridCoord{-1, -1}));
}

// ---- Text copy ----------------------------------------------------------------------------
TEST_F(GridClipboardTest, TextCopyLines) {
  struct Case {
    TGridRect Range;
    std::string Text;
  } cases[] = {
      {{1, 1, 2, 1}, "1,1\t2,1"},                  // one row: no line end
      {{1, 1, 2, 2}, "1,1\t2,1\r\n1,2\t2,2\r\n"},  // each row of two ended
  };
  // A line end closes rows only when more than one is copied. A single row ends bare, so a single
  // cell arrives as exactly its text.
  for (const Case& c : cases) {
    Copy(c.Range.Left, c.Range.Top, c.Range.Right, c.Range.Bottom);
    EXPECT_EQ(ClipboardText(), c.Text);
  }
}

// Follows a value out and back. A break or TAB inside puts the value in quotes, with CR LF written
// as LF and inner quotes doubled. So say "x", CR LF, y goes out as "say ""x""", LF, y in one pair
// of quotes, and the paste undoes the three steps. With KeepTags false the tags are lost, so the
// paste gives the plain text.
TEST_F(GridClipboardTest, CopiedValuesAndTheirPasteBack) {
  struct Case {
    std::string Cell;
    bool KeepTags;
    std::string Copied, PastedBack;
  } cases[] = {
      {"a\r\nb", true, "\"a\nb\"", "a\r\nb"},
      {"say \"x\"\r\ny", true, "\"say \"\"x\"\"\ny\"", "say \"x\"\r\ny"},
      {"<b>x</b>", false, "x", "x"},
      {"<b>x", false, "<b>x", "<b>x"},              // no "</": unchanged
      {"a<BR>b</i>", false, "\"a\nb\"", "a\r\nb"},  // the tag's break quoted like any
      {"a\tb", true, "\"a\tb\"", "a\tb"},           // a TAB quoted like a line break
      {"say \"x\"\ty", true, "\"say \"\"x\"\"\ty\"", "say \"x\"\ty"},
      {"\"q\"\tr\r\ns", true, "\"\"\"q\"\"\tr\ns\"", "\"q\"\tr\r\ns"},
  };
  for (const Case& c : cases) {
    grid->Navigation()->CopyHTMLTagsToClipboard = c.KeepTags;
    grid->SetCellText(2, 2, c.Cell);
    Copy(2, 2, 2, 2);
    EXPECT_EQ(ClipboardText(), c.Copied) << c.Cell;
    // The paste goes to another cell than the source, so the value read back must have come
    // through the clipboard.
    Select(3, 3, 3, 3);
    grid->PasteSelection();
    EXPECT_EQ(Cell(3, 3), c.PastedBack) << c.Cell;
    // An unquoted "a\tb" pasted at 3,3 would leave "a" there and write "b" to 4,3, which this
    // check would catch.
    EXPECT_EQ(Cell(4, 3), "4,3") << c.Cell << ": nothing spills into the next cell";
  }
}

// A block of awkward cells copied as text and pasted elsewhere gives the same cells, line
// breaks as the grid's CR LF: quotes that open or close a neighbour's value join no cells.
TEST_F(GridClipboardTest, ACopiedBlockPastesBackIntoTheSameCells) {
  // Back takes the value of Cell unless a case gives its own. This works because members are
  // initialised in the order they are declared, so Cell must stay before Back.
  struct Case {
    std::string Cell, Back = Cell;
  };
  const Case block[4][3] = {
      {{"\"a"}, {"b\""}, {"plain"}},                       // neighbours that looked like one quoted cell
      {{"x\ty"}, {"c\rr", "c\r\nr"}, {"l\nf", "l\r\nf"}},  // TAB, CR, LF
      {{"1\r\n2"}, {"say \"hi\" twice \"\""}, {""}},       // CR LF, quotes inside, empty
      {{"\""}, {"\"q\""}, {"\"\t\r\n\""}},                 // a lone quote, quoted text
  };
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) grid->SetCellText(col + 1, row + 1, block[row][col].Cell);
  Copy(1, 1, 3, 4);
  const std::string copied = ClipboardText();
  int rows = 0, cols = 0;
  // The 3 by 4 block lands on columns 2 to 4 and rows 5 to 8, clear of the source in rows 1 to 4.
  // Columns 1 and 5 stay outside it and are checked below for spilled values.
  grid->PasteFromClipboard(2, 5, rows, cols);
  EXPECT_EQ(rows, 4) << "four lines; the empty rest is none";
  EXPECT_EQ(cols, 3);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Case& c = block[row][col];
      EXPECT_EQ(Cell(col + 2, row + 5), c.Back) << "cell " << col << "," << row << " of " << copied;
    }
    EXPECT_EQ(Cell(1, row + 5), "1," + std::to_string(row + 5)) << "nothing before the block";
    EXPECT_EQ(Cell(5, row + 5), "5," + std::to_string(row + 5)) << "nothing past the block";
  }
  // The first line shows which quotes count. A value that begins with a quote is wrapped and its
  // quote doubled, so "a goes out as """a", while b" goes out bare because its quote does not open
  // it. Cutting at the first CR gives the whole row, as none of its cells holds a break.
  EXPECT_EQ(copied.substr(0, copied.find('\r')), "\"\"\"a\"\tb\"\tplain");
}

// The wide text is narrowed to one byte a character. The expected byte E9 is é in a Western code
// page such as Windows-1252, so the test depends on that code page being in force.
TEST_F(GridClipboardTest, WideCellsAreCopiedInTheCodePage) {
  grid->SetCellWideText(2, 2, L"caf\x00E9");
  Copy(2, 2, 2, 2);
  EXPECT_EQ(ClipboardText(), "caf\xE9");
}

TEST_F(GridClipboardTest, RichTextTravelsAsOneCellAndAsPlainText) {
  grid->Navigation()->AllowRTFClipboard = true;
  const std::string rtf = "{\\rtf1\\ansi Hello}";
  grid->SetCellText(2, 2, rtf);
  Copy(2, 2, 2, 2);
  // The text form must begin with the plain word. Comparing the position with 0 lets a line end
  // follow it but no markup come before it.
  EXPECT_EQ(ClipboardText().find("Hello"), 0u);
  int rows = 0, cols = 0;
  // A rich text paste returns 0 although it fills a cell; rows and cols still report the one cell.
  // Callers that want to know whether something arrived cannot go by the result alone.
  EXPECT_EQ(grid->PasteFromClipboard(4, 4, rows, cols), 0);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(cols, 1);
  EXPECT_EQ(Cell(4, 4), rtf);
}

// The last two arguments of MergeCellRange are spans, so the merged ranges cover 1,1 to 2,2 and
// 3,3 to 4,4. The range 2,2 to 3,3 touches a corner of both, and the copy widens the selection to
// take in the two completely.
TEST_F(GridClipboardTest, ACopyTakesWholeMergedRanges) {
  grid->MergeCellRange(1, 1, 2, 2);
  grid->MergeCellRange(3, 3, 2, 2);
  Copy(2, 2, 3, 3);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 4, 4}));
}

// Two lines insert two rows, so 10 rows become 12 and the old row 2 moves to row 4. The trailing
// line break makes no third row.
TEST_F(GridClipboardTest, InsertingPastesMakeARowForEachLine) {
  grid->Navigation()->ClipboardPasteAction = paInsert;
  int lines = 0, cols = 0;
  grid->PasteText(1, 2, lines, cols, "a\r\nb\r\n");
  EXPECT_EQ(grid->RowCount(), 12);
  EXPECT_EQ(Cell(1, 2), "a");
  EXPECT_EQ(Cell(1, 3), "b");
  EXPECT_EQ(Cell(1, 4), "1,2");
}

// ---- Text paste ---------------------------------------------------------------------------
TEST_F(GridClipboardTest, PastedTextLinesAndCounts) {
  int lines = 0, cols = 0;
  EXPECT_EQ(grid->PasteText(1, 1, lines, cols, "a\tb\r\nc\r\n"), 4);  // the empty remainder counts
  EXPECT_EQ(lines, 2);                                                // but is no row of the block
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(Cell(1, 1), "a");
  EXPECT_EQ(Cell(2, 1), "b");
  EXPECT_EQ(Cell(1, 2), "c");
  EXPECT_EQ(Cell(1, 3), "1,3");  // the remainder writes nothing
  // The rectangle spans the widest line by the number of lines, so it includes 2,2 although the
  // second line has no value for that cell.
  EXPECT_EQ(grid->Pasted.back(), (TGridRect{1, 1, 2, 2}));
}

TEST_F(GridClipboardTest, PastesGrowTheGridOrDropWhatLeavesIt) {
  int lines = 0, cols = 0;
  // Three values from column 4 reach column 6, which needs a seventh column. Two lines from row 8
  // end at row 9, the last of the ten, so the row count stays.
  grid->PasteText(4, 8, lines, cols, "x\ty\tz\r\nu\tv\tw");
  EXPECT_EQ(grid->ColCount(), 7);
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(Cell(6, 8), "z");
  EXPECT_EQ(Cell(6, 9), "w");
  grid->Navigation()->AllowClipboardColGrow = false;
  grid->Navigation()->AllowClipboardRowGrow = false;
  // Pasted at the bottom right cell, "q" would need column 7 and "r" row 10. With growth off both
  // are dropped and only "p" is written.
  grid->PasteText(6, 9, lines, cols, "p\tq\r\nr");
  EXPECT_EQ(grid->ColCount(), 7);
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(Cell(6, 9), "p");
  // Column 7 and row 10 lie outside the grid, so the raw store is read here: a value kept there
  // would show up later if the grid grew.
  EXPECT_EQ(grid->ReadRawCell(7, 9), "");  // nothing kept out of sight
  EXPECT_EQ(grid->ReadRawCell(6, 10), "");
}

TEST_F(GridClipboardTest, PasteEventsMayChangeOrRefuse) {
  // The value is changed even where the cell is refused: "b!" for column 2 is thrown away and the
  // cell keeps "2,1".
  grid->OnClipboardBeforePasteCell = [](TObject*, int col, int, std::string& value, bool& allow) {
    value += "!";
    allow = col != 2;
  };
  std::wstring wideSeen;
  grid->OnClipboardBeforePasteWideCell = [&](TObject*, int, int, std::wstring& value, bool&) {
    wideSeen = value;
    value += L"?";
  };
  std::string wide;
  // WideToCellText puts wide text into the form in which a narrow string can carry it through the
  // paste. Such a value goes to the wide event and not to the narrow one, so the result below ends
  // in "?" and has no "!".
  WideToCellText(L"w\x0100", wide);
  int lines = 0, cols = 0;
  grid->PasteText(1, 1, lines, cols, "a\tb\t" + wide);
  EXPECT_EQ(Cell(1, 1), "a!");
  EXPECT_EQ(Cell(2, 1), "2,1");
  EXPECT_EQ(wideSeen, L"w\x0100");
  EXPECT_EQ(grid->GetCellWideText(3, 1), L"w\x0100?");
  // A wide value whose code units hold the LF byte and quotes is no quoted value.
  grid->OnClipboardBeforePasteWideCell = nullptr;
  // In UTF-16 bytes, U+0A00 contains 0A and U+0022 contains 22. A paste that looked at single
  // bytes would see a line break and a quote and split or unquote the value.
  WideToCellText(L"\x0A00\x0022", wide);
  grid->PasteText(1, 2, lines, cols, wide);
  EXPECT_EQ(grid->GetCellWideText(1, 2), L"\x0A00\x0022");
}

TEST_F(GridClipboardTest, NothingIsPastedIntoAGridThatMayNotChange) {
  grid->Navigation()->AllowClipboardAlways = false;
  int lines = 0, cols = 0;
  EXPECT_EQ(grid->PasteText(1, 1, lines, cols, "x"), 0);
  EXPECT_EQ(Cell(1, 1), "1,1");
}

// The widest line has two values, which gives the columns. Of the three line breaks the last just
// ends the final line and is not counted, while the empty line in the middle is.
TEST_F(GridClipboardTest, MeasuredBlocksCountInnerEmptyLines) {
  int columns = 0, breaks = 0;
  grid->MeasureTextBlock("a\tb\r\n\r\nc\r\n", columns, breaks);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(breaks, 2);
}

// ---- The smart fill -----------------------------------------------------------------------
TEST_F(GridClipboardTest, SmartFills) {
  // The first two values set the step: 10 and 7 go on with 4 and 1. For dates, 1/15 and 2/15 fall
  // on the same day of the month, so the step is one month. 1/31 and 2/29 do not, so their
  // distance of 29 days is added instead: 2/29 gives 3/29, then 4/27. Values that are neither
  // numbers nor dates repeat in turn.
  struct Case {
    const char* Name;
    std::string Clipboard;
    TGridRect Selection;
    std::vector<std::string> Expected;  // down the column, or along the row
  } cases[] = {
      {"integers", "1\r\n3\r\n", {1, 1, 1, 5}, {"1", "3", "5", "7", "9"}},
      {"falling integers", "10\r\n7\r\n", {1, 1, 1, 4}, {"10", "7", "4", "1"}},
      {"integers along a row", "2\t4", {1, 1, 5, 1}, {"2", "4", "6", "8", "10"}},
      {"decimals", "1.5\r\n2\r\n", {1, 1, 1, 5}, {"1.50", "2.00", "2.50", "3.00", "3.50"}},
      {"lines repeated", "x\r\ny\r\n", {1, 1, 1, 5}, {"x", "y", "x", "y", "x"}},
      {"mixed steps: the plain difference",
       "1/31/2024\r\n2/29/2024\r\n",
       {1, 1, 1, 4},
       {"1/31/2024", "2/29/2024", "3/29/2024", "4/27/2024"}},
      {"whole months",
       "1/15/2024\r\n2/15/2024\r\n",
       {1, 1, 1, 4},
       {"1/15/2024", "2/15/2024", "3/15/2024", "4/15/2024"}},
      {"hours", "10:00:00 AM\r\n11:30:00 AM\r\n", {1, 1, 1, 3}, {"10:00:00 AM", "11:30:00 AM", "1:00:00 PM"}},
      {"days", "3/1/2024\r\n3/3/2024\r\n", {1, 1, 1, 3}, {"3/1/2024", "3/3/2024", "3/5/2024"}},
  };
  for (const Case& c : cases) {
    // The cases share one test, so the grid is rebuilt by hand; otherwise the values filled by one
    // case would still stand in the next. The settings below must follow it, as they belong to the
    // new grid.
    GridClipboardTest::TearDown();
    GridClipboardTest::SetUp();
    grid->Navigation()->AllowSmartClipboard = true;
    SetClipboardText(c.Clipboard);
    Select(c.Selection.Left, c.Selection.Top, c.Selection.Right, c.Selection.Bottom);
    grid->PasteSelection();
    std::vector<std::string> got;
    // A selection one column wide is read downwards and a wider one along its top row, which suits
    // these cases because each is a single line of cells.
    const bool column = c.Selection.Left == c.Selection.Right;
    for (size_t i = 0; i < c.Expected.size(); ++i)
      got.push_back(column ? Cell(c.Selection.Left, c.Selection.Top + static_cast<int>(i))
                           : Cell(c.Selection.Left + static_cast<int>(i), c.Selection.Top));
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

TEST_F(GridClipboardTest, OneCellFillsTheSelection) {
  grid->Navigation()->AllowSmartClipboard = true;
  SetClipboardText("v");
  Select(1, 1, 3, 3);
  grid->PasteSelection();
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(Cell(col, row), "v") << col << "," << row;
  EXPECT_EQ(Cell(4, 1), "4,1");
}

// The second value is the largest signed 64-bit integer and the step is 1, so the next value
// cannot be held. The fill stops there, and the cell keeps its old text instead of wrapping to a
// negative number.
TEST_F(GridClipboardTest, ASeriesThatWouldOverflowStops) {
  grid->Navigation()->AllowSmartClipboard = true;
  SetClipboardText("9223372036854775806\r\n9223372036854775807\r\n");
  Select(1, 1, 1, 4);
  grid->PasteSelection();
  EXPECT_EQ(Cell(1, 2), "9223372036854775807");
  EXPECT_EQ(Cell(1, 3), "1,3");
}

// Two lines for two selected rows leave nothing to continue, so the series must not run on to a 7
// in row 3.
TEST_F(GridClipboardTest, ExactlyFilledSelectionsAreLeft) {
  grid->Navigation()->AllowSmartClipboard = true;
  SetClipboardText("5\r\n6\r\n");
  Select(1, 1, 1, 2);
  grid->PasteSelection();
  EXPECT_EQ(Cell(1, 1), "5");
  EXPECT_EQ(Cell(1, 2), "6");
  EXPECT_EQ(Cell(1, 3), "1,3");
}

// Columns 1 to 5 of a row that nothing changed.
std::string NamedRow(int row) {
  // Column 0 is the fixed one and is left out. NamedRow(3) gives "1,3 2,3 3,3 4,3 5,3", the same
  // joined form the test builds from the grid, in which an empty cell shows as two spaces in a
  // row.
  std::string names;
  for (int col = 1; col <= 5; ++col) names += (col > 1 ? " " : "") + std::to_string(col) + "," + std::to_string(row);
  return names;
}

// A block copied here, or another program's text, repeats over a larger selection: a block of
// rows and columns in turn, cut at the selection's edges, and nothing outside it changes; a
// text's trailing line break ends its last row and adds none.
TEST_F(GridClipboardTest, SmartPastesRepeatTheBlockOnlyInsideTheSelection) {
  enum TCopy { cpText, cpOwnFormat, cpRichText };
  // A case with an empty Text copies the Copied range from the grid itself; otherwise Copied is
  // ignored and Text goes straight on the clipboard. Rows has seven entries, and index 0 is grid
  // row 3.
  struct Case {
    const char* Name;
    TCopy Copy;
    TGridRect Copied;  // copied here, when no Text
    std::string Text;  // another program's clipboard text
    TGridRect Selection;
    std::vector<std::string> Rows;  // columns 1 to 5 of rows 3 to 9 after the paste
  };
  const std::string rtf = "{\\rtf1 R}";
  // The 2 by 2 block laid over five columns: two full copies and the first column of a third, cut
  // at the selection's edge. Over rows 4 to 8 the lines alternate r1, r2, r1, r2, r1 in the same
  // way.
  const std::string r1 = "1,1 2,1 1,1 2,1 1,1", r2 = "1,2 2,2 1,2 2,2 1,2";
  // A block repeats in both directions, but a single row pasted over several rows repeats only
  // downwards: "a", "b" over columns 1 to 4 leaves columns 3 and 4 as they were. Rich text
  // likewise fills just the first column of its selection. A final line break adds no row, yet
  // "x\r\n\r\n" has a second, empty line, which repeats as well.
  const Case cases[] = {
      {"a block across and down",
       cpText,
       {1, 1, 2, 2},
       "",
       {1, 4, 5, 8},
       {NamedRow(3), r1, r2, r1, r2, r1, NamedRow(9)}},
      {"a block in the grid's own format",
       cpOwnFormat,
       {1, 1, 2, 2},
       "",
       {1, 4, 5, 8},
       {NamedRow(3), r1, r2, r1, r2, r1, NamedRow(9)}},
      {"three columns down rows",
       cpText,
       {1, 1, 3, 2},
       "",
       {1, 5, 3, 8},
       {NamedRow(3), NamedRow(4), "1,1 2,1 3,1 4,5 5,5", "1,2 2,2 3,2 4,6 5,6", "1,1 2,1 3,1 4,7 5,7",
        "1,2 2,2 3,2 4,8 5,8", NamedRow(9)}},
      {"a block without a last line break",
       cpText,
       {},
       "a\tb\r\nc\td",
       {2, 4, 4, 6},
       {NamedRow(3), "1,4 a b a 5,4", "1,5 c d c 5,5", "1,6 a b a 5,6", NamedRow(7), NamedRow(8), NamedRow(9)}},
      {"a spreadsheet's row with its line break",
       cpText,
       {},
       "a\tb\r\n",
       {1, 4, 4, 6},
       {NamedRow(3), "a b 3,4 4,4 5,4", "a b 3,5 4,5 5,5", "a b 3,6 4,6 5,6", NamedRow(7), NamedRow(8), NamedRow(9)}},
      {"a row copied here",
       cpText,
       {1, 1, 2, 1},
       "",
       {1, 4, 4, 6},
       {NamedRow(3), "1,1 2,1 3,4 4,4 5,4", "1,1 2,1 3,5 4,5 5,5", "1,1 2,1 3,6 4,6 5,6", NamedRow(7), NamedRow(8),
        NamedRow(9)}},
      {"a column in the grid's own format",
       cpOwnFormat,
       {1, 1, 1, 2},
       "",
       {3, 4, 3, 8},
       {NamedRow(3), "1,4 2,4 1,1 4,4 5,4", "1,5 2,5 1,2 4,5 5,5", "1,6 2,6 1,1 4,6 5,6", "1,7 2,7 1,2 4,7 5,7",
        "1,8 2,8 1,1 4,8 5,8", NamedRow(9)}},
      {"a column as text",
       cpText,
       {1, 1, 1, 2},
       "",
       {3, 4, 3, 8},
       {NamedRow(3), "1,4 2,4 1,1 4,4 5,4", "1,5 2,5 1,2 4,5 5,5", "1,6 2,6 1,1 4,6 5,6", "1,7 2,7 1,2 4,7 5,7",
        "1,8 2,8 1,1 4,8 5,8", NamedRow(9)}},
      {"a column whose last line is empty",
       cpText,
       {},
       "x\r\n\r\n",
       {2, 4, 2, 7},
       {NamedRow(3), "1,4 x 3,4 4,4 5,4", "1,5  3,5 4,5 5,5", "1,6 x 3,6 4,6 5,6", "1,7  3,7 4,7 5,7", NamedRow(8),
        NamedRow(9)}},
      {"a spreadsheet's cell along a row",
       cpText,
       {},
       "v\r\n",
       {1, 4, 3, 4},
       {NamedRow(3), "v v v 4,4 5,4", NamedRow(5), NamedRow(6), NamedRow(7), NamedRow(8), NamedRow(9)}},
      {"rich text down the first column",
       cpRichText,
       {2, 2, 2, 2},
       "",
       {3, 4, 4, 6},
       {NamedRow(3), "1,4 2,4 " + rtf + " 4,4 5,4", "1,5 2,5 " + rtf + " 4,5 5,5", "1,6 2,6 " + rtf + " 4,6 5,6",
        NamedRow(7), NamedRow(8), NamedRow(9)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridClipboardTest::TearDown();
    GridClipboardTest::SetUp();
    grid->Navigation()->AllowSmartClipboard = true;
    grid->Navigation()->AllowFmtClipboard = c.Copy == cpOwnFormat;
    grid->Navigation()->AllowRTFClipboard = c.Copy == cpRichText;
    if (c.Copy == cpRichText) grid->SetCellText(c.Copied.Left, c.Copied.Top, rtf);
    // Copy moves the selection to the copied range, so the target is selected after it. The
    // formats allowed above must also be set first, as they decide what the copy puts on the
    // clipboard.
    if (c.Text.empty()) Copy(c.Copied.Left, c.Copied.Top, c.Copied.Right, c.Copied.Bottom);
    else SetClipboardText(c.Text);
    Select(c.Selection.Left, c.Selection.Top, c.Selection.Right, c.Selection.Bottom);
    grid->PasteSelection();
    // The selections lie within rows 4 to 8, so rows 3 and 9 show whether a copy ran over the top
    // or bottom edge.
    for (int row = 3; row <= 9; ++row) {
      std::string texts;
      for (int col = 1; col <= 5; ++col) texts += (col > 1 ? " " : "") + Cell(col, row);
      EXPECT_EQ(texts, c.Rows[row - 3]) << "row " << row;
    }
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->RowCount(), 10);
  }
}

// ---- Cell blocks --------------------------------------------------------------------------
// A block in the grid's own format repeated over a larger selection, in every way the smart
// paste repeats one (across and down, a line along a column or a row, a row down the rows, one
// cell): each copy carries the colours and fonts of the block's cell it repeats, as the first
// copy does, and the cells the paste leaves keep none.
TEST_F(GridClipboardTest, EveryCopyOfARepeatedBlockCarriesItsFormats) {
  struct Case {
    const char* Name;
    TGridRect Copied, Selection;
    int Copies;  // cells holding a copy of a block's cell, the first copy's included
  };
  // The counts are the cells that should be filled, not the size of the selection: the row down
  // the rows fills 2 columns by 3 rows, 6 of the 12 cells selected. The block across and down
  // fills 5 by 5.
  const Case cases[] = {
      {"a block across and down", {1, 1, 2, 2}, {1, 4, 5, 8}, 25},
      {"a column down", {1, 1, 1, 2}, {3, 4, 3, 8}, 5},
      {"a row across", {1, 1, 2, 1}, {1, 4, 5, 4}, 5},
      {"a row down the rows", {1, 1, 2, 1}, {1, 4, 4, 6}, 6},
      {"one cell", {1, 1, 1, 1}, {2, 4, 4, 6}, 9},
  };
  // The formulas give each cell of a copied block colours of its own, so a format taken from the
  // wrong source cell shows. For the brush, 1,1 gives 404030, 2,1 gives 404060 and 1,2 gives
  // 407030 in hex.
  auto brush = [](int col, int row) { return TColor(0x401000 + 0x30 * col + 0x3000 * row); };
  auto font = [](int col, int row) { return TColor(0x000080 + 0x10 * col + 0x100000 * row); };
  auto style = [](int col, int row) { return col == row ? TFontStyles{fsBold} : TFontStyles{fsItalic}; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridClipboardTest::TearDown();
    GridClipboardTest::SetUp();
    grid->Navigation()->AllowSmartClipboard = true;
    grid->Navigation()->AllowFmtClipboard = true;
    for (int row = c.Copied.Top; row <= c.Copied.Bottom; ++row)
      for (int col = c.Copied.Left; col <= c.Copied.Right; ++col) {
        TCellProperties* p = grid->GetCellProperties(col, row);
        p->SetBrushColor(brush(col, row));
        p->SetFontColor(font(col, row));
        p->SetFontStyle(style(col, row));
      }
    Copy(c.Copied.Left, c.Copied.Top, c.Copied.Right, c.Copied.Bottom);
    Select(c.Selection.Left, c.Selection.Top, c.Selection.Right, c.Selection.Bottom);
    grid->PasteSelection();
    int copies = 0;
    for (int row = 3; row <= 9; ++row)
      for (int col = 1; col <= 5; ++col) {
        SCOPED_TRACE(testing::Message() << "cell " << col << "," << row << " holding " << Cell(col, row));
        // The text names the source cell, packed as row times ten plus column: "2,1" gives 12,
        // read back below as column 12 % 10 and row 12 / 10. This holds while columns stay below
        // ten. Sources lie in rows 1 and 2 and the scan starts at row 3, so a match can only be a
        // pasted copy.
        int from = -1;
        for (int r = c.Copied.Top; r <= c.Copied.Bottom; ++r)
          for (int k = c.Copied.Left; k <= c.Copied.Right; ++k)
            if (Cell(col, row) == std::to_string(k) + "," + std::to_string(r)) from = r * 10 + k;
        if (from < 0) {
          EXPECT_FALSE(grid->CellHasProperties(col, row));
          continue;
        }
        ++copies;
        // CellHasProperties is asked first because GetCellProperties hands out an object even for
        // a cell that had no formats, as the setup above relies on.
        if (!grid->CellHasProperties(col, row)) {
          ADD_FAILURE() << "no formats";
          continue;
        }
        const TCellProperties* p = grid->GetCellProperties(col, row);
        EXPECT_EQ(p->BrushColor(), brush(from % 10, from / 10));
        EXPECT_EQ(p->FontColor(), font(from % 10, from / 10));
        EXPECT_EQ(p->FontStyle(), style(from % 10, from / 10));
      }
    // A cell that the paste missed still bears its own name and is taken above for one left alone.
    // The count is what shows such a gap.
    EXPECT_EQ(copies, c.Copies);
  }
}

TEST_F(GridClipboardTest, BlocksKeepPropertiesAndGraphics) {
  grid->Navigation()->AllowFmtClipboard = true;
  TCellProperties* p = grid->GetCellProperties(1, 1);
  p->SetBrushColor(clRed);
  p->SetFontStyle(TFontStyles{fsBold});
  p->SetAlignment(taRightJustify);
  p->SetBrushColorTo(clBlue);
  TCellGraphic* radio = grid->NewCellGraphic(2, 1);
  radio->CellType = ctRadio;
  radio->CellCreated = true;
  auto* items = new TStringList();
  items->Add("one");
  items->Add("two");
  radio->GraphicObject = items;
  TCellGraphic* images = grid->NewCellGraphic(1, 2);
  images->CellType = ctImages;
  images->CellCreated = true;
  // The list is built for its cell, column 1 and row 2. Its copy must be tied to the new cell
  // instead, which the check of Col being 3 confirms.
  auto* list = new TIntList(1, 2);
  list->SetCommaValues("3,-1,12");
  images->GraphicObject = list;
  TCellGraphic* bitmap = grid->NewCellGraphic(2, 2);
  bitmap->CellType = ctBitmap;
  bitmap->CellCreated = true;
  auto* picture = new TBitmap();
  picture->SetSize(3, 2);
  picture->Canvas()->SetPixel(1, 1, clLime);
  bitmap->GraphicObject = picture;
  Copy(1, 1, 2, 2);
  int rows = 0, cols = 0;
  // The block moves by two columns and four rows: the formats of 1,1 go to 3,5, the radio group of
  // 2,1 to 4,5, the image list of 1,2 to 3,6 and the bitmap of 2,2 to 4,6.
  EXPECT_EQ(grid->PasteFromClipboard(3, 5, rows, cols), 4);
  EXPECT_EQ(grid->Origins.back(), (TGridCoord{1, 1}));  // from this grid: its copy origin
  EXPECT_TRUE(grid->LastCopy);
  const TCellProperties* q = grid->GetCellProperties(3, 5);
  EXPECT_EQ(q->BrushColor(), clRed);
  EXPECT_EQ(q->BrushColorTo(), clBlue);
  EXPECT_EQ(q->FontStyle(), TFontStyles{fsBold});
  EXPECT_EQ(q->Alignment(), taRightJustify);
  // The properties know which cell they belong to, and the pasted ones must name their new column
  // and not the 1 of the source.
  EXPECT_EQ(q->OwnerCol(), 3);
  const TCellGraphic* g = grid->GetCellGraphic(4, 5);
  ASSERT_TRUE(g && g->CellType == ctRadio);
  auto* pastedItems = dynamic_cast<TStrings*>(g->GraphicObject);
  ASSERT_TRUE(pastedItems);
  EXPECT_EQ(pastedItems->CommaText(), "one,two");
  const TIntList* pastedList = grid->CellImageIndexList(3, 6);
  ASSERT_TRUE(pastedList);
  EXPECT_EQ(pastedList->GetCommaValues(), "3,-1,12");
  EXPECT_EQ(pastedList->Col, 3);
  const TCellGraphic* b = grid->GetCellGraphic(4, 6);
  ASSERT_TRUE(b && b->CellType == ctBitmap);
  auto* pastedBitmap = dynamic_cast<TBitmap*>(b->GraphicObject);
  ASSERT_TRUE(pastedBitmap);
  // The paste must make a bitmap of its own. Were the pointer shared, two cells would hold one
  // object and changing or freeing it through one would reach the other.
  EXPECT_NE(pastedBitmap, picture);
  EXPECT_EQ(pastedBitmap->Width(), 3);
  EXPECT_EQ(pastedBitmap->Canvas()->Pixel(1, 1), clLime);
}

TEST_F(GridClipboardTest, AWholeGridBlockResizesTheTarget) {
  grid->SetColWidths(2, 91);
  TMemoryStream stream;
  // The range is the full grid, fixed cells included. Such a block carries the grid's size and
  // column widths, which the 3 by 3 target takes over before its cells are compared.
  grid->WriteCellBlock(TGridRect{0, 0, 5, 9}, &stream);
  auto* target = MakeGrid();
  target->SetColCount(3);
  target->SetRowCount(3);
  target->SetCellText(0, 0, "old");
  // Writing left the position at the end of the stream, so it must go back to the start or there
  // is nothing to read.
  stream.SetPosition(0);
  target->ReadCellBlock(0, 0, &stream);
  EXPECT_EQ(target->ColCount(), 6);
  EXPECT_EQ(target->RowCount(), 10);
  EXPECT_EQ(target->ColWidths(2), 91);
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 6; ++col) EXPECT_EQ(target->GetCellText(col, row), grid->GetCellText(col, row));
}

TEST_F(GridClipboardTest, BlockProgressRunsFromZeroToAHundred) {
  // The block below runs to row 20, beyond the ten rows the fixture makes. Its eleven rows give
  // the eleven reports from 0 to 100 in steps of ten.
  grid->SetRowCount(25);
  std::vector<int> reported;
  grid->OnFileProgress = [&](TObject*, int16_t progress) { reported.push_back(progress); };
  TMemoryStream stream;
  grid->WriteCellBlock(TGridRect{1, 10, 2, 20}, &stream);
  EXPECT_EQ(reported, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  // Code 0 opens the block and code 2 closes it, both outside any row.
  EXPECT_EQ(grid->Hooks.front(), "block 0 -1");
  EXPECT_EQ(grid->Hooks.back(), "block 2 -1");
}

// This program links none of the grid's bitmaps (cell glyphs, nodes, the filter button, the
// search footer): the cells and parts that paint from them, as a block pasted from a program
// that has them brings them, draw no glyph and painting raises nothing.
TEST_F(GridClipboardTest, WithoutTheGridsBitmapsPaintingRaisesNothing) {
  // Returns a setup step to be run later on a fresh grid. The inner function takes type and style
  // by value, because the call that supplied them is over by then. Only a radio group needs items
  // to draw; the check box is left without an object.
  auto cell = [](TCellType type, TGridControlStyle style) {
    return [type, style](TClipGrid& g) {
      g.ControlLook()->SetControlStyle(style);
      TCellGraphic* graphic = g.NewCellGraphic(2, 2);
      graphic->CellType = type;
      if (type != ctRadio) return;
      auto* items = new TStringList();
      items->Add("8K");
      items->Add("16K");
      graphic->GraphicObject = items;
      graphic->CellCreated = true;
    };
  };
  // Makes a node at row 2 with a span of 3 and closes it on request, so the glyphs for both the
  // open and the closed state are asked for.
  auto node = [](TNodeType type, bool contracted) {
    return [type, contracted](TClipGrid& g) {
      g.CellNode()->SetNodeType(type);
      g.AddNode(2, 3);
      if (contracted) g.ContractNode(2);
    };
  };
  const struct {
    const char* name;
    std::function<void(TClipGrid&)> setUp;
  } cases[] = {
      {"an XP node, open", node(cnXP, false)},
      {"an XP node, closed", node(cnXP, true)},
      {"a leaf node, open", node(cnLeaf, false)},
      {"a leaf node, closed", node(cnLeaf, true)},
      {"an XP check box", cell(ctCheckBox, csWinXP)},
      {"a check box of the grid's own style", cell(ctCheckBox, csKsq)},
      {"an XP radio group", cell(ctRadio, csWinXP)},
      {"a radio group of the grid's own style", cell(ctRadio, csKsq)},
      {"a filter button",
       [](TClipGrid& g) { g.OnGetColumnFilter = [](TObject*, int, TStrings* filter) { filter->Add("KV*"); }; }},
      {"the search footer", [](TClipGrid& g) { g.SearchFooter()->SetVisible(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridClipboardTest::TearDown();
    GridClipboardTest::SetUp();
    c.setUp(*grid);
    // Painting is where the absent bitmaps would be needed, so it is the call that must not raise;
    // what it draws is not compared.
    EXPECT_NO_THROW(Painted(grid));
  }
}

// A block from outside that is not one changes nothing.
TEST_F(GridClipboardTest, HostileBlocksChangeNothing) {
  grid->Navigation()->AllowFmtClipboard = true;
  TMemoryStream good;
  grid->WriteCellBlock(TGridRect{1, 1, 2, 2}, &good);
  const auto* bytes = static_cast<const uint8_t*>(good.Memory());
  const std::vector<uint8_t> whole(bytes, bytes + good.Size());
  // A header alone, with no cells after it, that claims a full grid of 30000 by 30000, or 900
  // million cells. The reader must refuse it before it resizes the grid to match.
  TGridPropIO header(nullptr);
  header.ColCount = 30000;
  header.RowCount = 30000;
  header.FullGrid = true;
  TMemoryStream huge;
  huge.WriteComponent(&header);
  const auto* hugeBytes = static_cast<const uint8_t*>(huge.Memory());
  // Three ways to be broken: a good block that lacks its last five bytes, the oversized header,
  // and just the four characters that open a component stream.
  const std::vector<std::vector<uint8_t>> blocks = {
      std::vector<uint8_t>(whole.begin(), whole.end() - 5),
      std::vector<uint8_t>(hugeBytes, hugeBytes + huge.Size()),
      {'T', 'P', 'F', '0'},
  };
  for (const std::vector<uint8_t>& block : blocks) {
    // Valid text lies on the clipboard beside the broken block. The paste must raise and not fall
    // back to it, or 3,3 would read "text".
    ASSERT_TRUE(SetClipboardText("text"));
    ASSERT_TRUE(AddClipboardBlock(GridCellsClipboardFormat(), block.data(), block.size(), nullptr));
    int rows = 0, cols = 0;
    EXPECT_THROW(grid->PasteFromClipboard(3, 3, rows, cols), EReadError);
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->RowCount(), 10);
    EXPECT_EQ(Cell(3, 3), "3,3");
  }
}

// ---- Cut ----------------------------------------------------------------------------------
TEST_F(GridClipboardTest, CutClearsTheSelection) {
  Select(1, 1, 2, 1);
  grid->CutSelection();
  EXPECT_EQ(ClipboardText(), "1,1\t2,1");
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(Cell(2, 1), "");
  EXPECT_EQ(Cell(3, 1), "3,1");
  int rows = 0, cols = 0;
  grid->PasteFromClipboard(1, 5, rows, cols);
  // After a cut the paste is reported as no copy, unlike the one in
  // BlocksKeepPropertiesAndGraphics, as the source cells no longer hold their values.
  EXPECT_FALSE(grid->LastCopy);
}

// With separately chosen rows the cut takes rows 2 and 4 in full, fixed column included, and skips
// row 3. Two rows are copied, so both lines are ended. The cells are emptied but the rows stay, so
// the count is still 10.
TEST_F(GridClipboardTest, CutWithDisjunctRowsClearsButKeepsTheRows) {
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetDisjunctRow(2, true);
  grid->SetDisjunctRow(4, true);
  grid->CutSelection();
  EXPECT_EQ(ClipboardText(), "0,2\t1,2\t2,2\t3,2\t4,2\t5,2\r\n0,4\t1,4\t2,4\t3,4\t4,4\t5,4\r\n");
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(Cell(1, 4), "");
  EXPECT_EQ(Cell(1, 3), "1,3");
}

// ---- Keys ---------------------------------------------------------------------------------
TEST_F(GridClipboardTest, ClipboardKeys) {
  grid->Navigation()->AllowClipboardShortCuts = true;
  bool allowPaste = true;
  // The event reads allowPaste through a reference, so changing the variable later changes its
  // answer without setting the handler again.
  grid->OnClipboardPaste = [&](TObject*, bool& allow) { allow = allowPaste; };
  // The modifiers are set before the message and cleared after it, so a Ctrl or Shift does not
  // carry over to the next key. Perform hands the message straight to the grid, with no need for
  // focus.
  auto key = [&](WORD k, TShiftState shift) {
    SetModifiers(shift);
    grid->Perform(WM_KEYDOWN, k, 1);
    SetModifiers({});
  };
  Select(1, 1, 1, 1);
  key('C', {ssCtrl});
  EXPECT_EQ(ClipboardText(), "1,1");
  Select(2, 2, 2, 2);
  key(VK_INSERT, {ssShift});
  EXPECT_EQ(Cell(2, 2), "1,1");
  allowPaste = false;
  Select(3, 3, 3, 3);
  key('V', {ssCtrl});
  EXPECT_EQ(Cell(3, 3), "3,3");
  // Shift+Delete cuts, and the refused paste does not hold it back. The clipboard must then hold
  // the "3,3" that stood in the cell before it was emptied.
  key(VK_DELETE, {ssShift});
  EXPECT_EQ(Cell(3, 3), "");
  EXPECT_EQ(ClipboardText(), "3,3");
}

// ---- The text stream ----------------------------------------------------------------------
TEST_F(GridClipboardTest, AnotherGridsContentsThroughTheTextStream) {
  // A width set by hand, so finding 77 in the target shows that column widths travel in the stream
  // along with the cells.
  grid->SetColWidths(3, 77);
  grid->SetCellText(2, 2, "");
  grid->SetCellText(5, 2, "one\r\ntwo");
  auto* target = MakeGrid();
  target->SetColCount(2);
  target->SetRowCount(2);
  // Set before the copy, because it decides while loading whether a cell keeps its later lines;
  // the second grid below leaves it off.
  target->Multilinecells = true;
  target->CopyGridContents(grid);
  EXPECT_EQ(target->ColCount(), 6);
  EXPECT_EQ(target->RowCount(), 10);
  EXPECT_EQ(target->ColWidths(3), 77);
  EXPECT_EQ(target->GetCellText(5, 2), "one\r\ntwo");
  EXPECT_EQ(target->GetCellText(4, 9), "4,9");
  auto* single = MakeGrid();
  single->CopyGridContents(grid);
  EXPECT_EQ(single->GetCellText(5, 2), "one");  // without multi-line cells the first line
}

// Every UTF-16 unit in wide cells, zero bytes and the encoding's own characters among them.
TEST_F(GridClipboardTest, AllUtf16UnitsThroughTheTextStream) {
  // Two units to a cell make 32768 cells, or 256 columns by 128 rows; row 0 is left out, hence
  // 129. The last pair, FFFE and FFFF, lands at column 255, row 128. Lone surrogates are among the
  // units and must pass unchanged, so the text cannot go through a step that repairs UTF-16.
  grid->SetColCount(256);
  grid->SetRowCount(129);
  for (unsigned unit = 0; unit < 0x10000; unit += 2)
    grid->SetCellWideText(static_cast<int>(unit / 2 % 256), static_cast<int>(unit / 512) + 1,
                          std::wstring{static_cast<wchar_t>(unit), static_cast<wchar_t>(unit + 1)});
  TMemoryStream stream;
  grid->SaveToTextStream(&stream);
  auto* target = MakeGrid();
  // Some cells hold CR or LF units, and without this the load would keep just their first line.
  target->Multilinecells = true;
  stream.SetPosition(0);
  target->LoadFromTextStream(&stream);
  for (unsigned unit = 0; unit < 0x10000; unit += 2) {
    const int col = static_cast<int>(unit / 2 % 256), row = static_cast<int>(unit / 512) + 1;
    // ASSERT ends the test at the first wrong cell and names its unit, where EXPECT could report
    // thousands.
    ASSERT_EQ(target->GetCellWideText(col, row),
              (std::wstring{static_cast<wchar_t>(unit), static_cast<wchar_t>(unit + 1)}))
        << unit;
  }
}

TEST_F(GridClipboardTest, TextStreamErrorsAndStrayLines) {
  // A bad size raises before anything changes, so 1,1 keeps its name. A bad number further on
  // raises too, but the lines already read stay, so a failed load can leave a grid half filled.
  // Cells and widths outside the stated size are skipped without an error, and the grid does not
  // grow for them.
  struct Case {
    const char* Name;
    std::string Stream;
    bool Raises;
    int Cols, Rows;
    std::string Cell11;
  } cases[] = {
      {"a negative size", "-2,5\r\n1,1,x\r\n", true, 6, 10, "1,1"},
      {"a bad number after good lines", "6,10\r\n1,1,x\r\n1,q,y\r\n", true, 6, 10, "x"},
      {"lines outside the size", "3,3\r\n1,1,x\r\n7,1,y\r\n1,70000,z\r\ncw 9,20\r\n", false, 3, 3, "x"},
  };
  for (const Case& c : cases) {
    auto* target = MakeGrid();
    TMemoryStream stream;
    stream.WriteBuffer(c.Stream.data(), static_cast<int32_t>(c.Stream.size()));
    stream.SetPosition(0);
    if (c.Raises) EXPECT_THROW(target->LoadFromTextStream(&stream), EConvertError) << c.Name;
    else target->LoadFromTextStream(&stream);
    EXPECT_EQ(target->ColCount(), c.Cols) << c.Name;
    EXPECT_EQ(target->RowCount(), c.Rows) << c.Name;
    EXPECT_EQ(target->GetCellText(1, 1), c.Cell11) << c.Name;
  }
}

TEST_F(GridClipboardTest, TheStreamStopsAtALineThatIsNone) {
  // The last line does not begin like a cell, so it ends the loading quietly. This differs from
  // "1,q,y" in the test above, which does begin like one and raises.
  const std::string text = "2,2\r\n1,1,x\r\nnot a cell\r\n";
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
  stream.SetPosition(0);
  std::vector<std::string> loaded;
  // The event sees the value before it is stored and may change it: "x" is recorded and "x+" ends
  // up in the cell.
  grid->OnLoadCell = [&](TObject*, int, int, std::string& value) {
    loaded.push_back(value);
    value += "+";
  };
  grid->LoadFromTextStream(&stream);
  EXPECT_EQ(loaded, std::vector<std::string>{"x"});
  EXPECT_EQ(grid->ReadRawCell(1, 1), "x+");
  // The position is put back to the start of the line that was not taken, 5 + 7 = 12 bytes in, so
  // whatever follows the grid in the same stream can be read from there.
  EXPECT_EQ(stream.Position(), static_cast<int64_t>(text.find("not")));
}
}  // namespace
