// Editing a cell in the grid's own text editor by input posted to it: what each editor kind
// lets through, pastes, lookup completion, Enter validating and advancing (appending rows and
// columns), a refused validation, Escape, the editor's text in the cell as it is typed, and
// the editor ending safely while its form goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clipbrd.h"
#include "KsqGridFixture.h"
#include "ksgspin.h"

namespace {

// Adds the editing option and a beep counter to the grid fixture. Most tests open the editor
// through OpenEditor or by typing on a cell, then compare the editor's text with the cell's, which
// follows each change.
class EditTest : public KsqGridInputTest {
 protected:
  void SetUp() override {
    KsqGridInputTest::SetUp();
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    SetEditorBeepHandler([this] { ++beeps; });
  }
  void TearDown() override {
    // The handler holds this, so it is taken away before the fixture is torn down.
    SetEditorBeepHandler(nullptr);
    KsqGridInputTest::TearDown();
  }
  // The editor open on cell (2, 3) holding text, the caret and selection placed.
  void OpenEditor(const std::string& text, int selStart, int selLength) {
    // The text goes in before the cell becomes current, because Escape brings back the text the
    // cell had at that moment.
    grid->SetCellText(2, 3, text);
    grid->MoveToCell(2, 3);
    Key(VK_F2);
    ASSERT_TRUE(EditorShowing());
    ASSERT_EQ(GetFocus(), Editor()->Handle());
    // The start is set before the length, as setting SelStart on a VCL edit clears the selection.
    Editor()->SetSelStart(selStart);
    Editor()->SetSelLength(selLength);
  }
  int beeps = 0;
};

// ---- Characters by kind -------------------------------------------------------------------
struct FilterCase {
  const char* what;
  TEditorType kind;
  const char* text;
  int selStart, selLength;
  // Typed one character at a time, with \b as backspace: "3\b4" after "12" goes through "123" and
  // "12" to "124".
  const char* typed;
  const char* result;
  // Tells a refusal with a beep from a silent drop. A float editor drops a letter or a second
  // point quietly but beeps at a misplaced minus.
  int beeps;
};

TEST_F(EditTest, EachKindLetsThroughItsCharacters) {
  // Used by the edValidChars cases. The match is by exact case: of "aF9G" the a and the G beep and
  // "F9" remains.
  grid->ValidChars = "0123456789ABCDEF";
  const FilterCase cases[] = {
      {"minus first", edNumeric, "12", 0, 0, "-", "-12", 0},
      {"minus inside", edNumeric, "12", 1, 0, "-", "12", 1},
      {"second minus", edNumeric, "-12", 0, 0, "-", "-12", 1},
      {"letter in a number", edNumeric, "12", 2, 0, "a", "12", 1},
      {"digits and backspace", edNumeric, "12", 2, 0, "3\b4", "124", 0},
      {"no minus at all", edPositiveNumeric, "12", 0, 0, "-", "12", 1},
      {"second point dropped", edFloat, "1.5", 3, 0, ".", "1.5", 0},
      {"thousand separator dropped", edFloat, "1.5", 3, 0, ",", "1.5", 0},
      {"point over the selected one", edFloat, "1.5", 1, 2, ".", "1.", 0},
      {"letter dropped silently", edFloat, "1", 1, 0, "x", "1", 0},
      {"minus after digits", edFloat, "15", 1, 0, "-", "15", 1},
      {"minus over a selected minus", edFloat, "-15", 0, 1, "-", "-15", 0},
      {"capital", edCapital, "ab", 2, 0, "c\xe9", "abC\xc9", 0},
      {"upper case", edUpperCase, "", 0, 0, "kv", "KV", 0},
      {"lower case", edLowerCase, "", 0, 0, "KV\xc9", "kv\xe9", 0},
      {"mixed case", edMixedCase, "", 0, 0, "kv mode", "Kv Mode", 0},
      {"valid characters", edValidChars, "", 0, 0, "aF9G", "F9", 2},
      {"backspace is no valid character", edValidChars, "A", 1, 0, "\b", "A", 1},
      {"password takes all", edPassword, "", 0, 0, "k-9", "k-9", 0},
  };
  for (const FilterCase& c : cases) {
    grid->DefaultEditor = c.kind;
    OpenEditor(c.text, c.selStart, c.selLength);
    // Set to zero after the editor has opened, so that the count covers just the typing.
    beeps = 0;
    Type(c.typed);
    EXPECT_EQ(Editor()->Text(), c.result) << c.what;
    EXPECT_EQ(beeps, c.beeps) << c.what;
    // Closes the editor, so the next case opens a new one with its own kind.
    Key(VK_ESCAPE);
  }
}

TEST_F(EditTest, ControlLetsAFloatCellTakeAnyCharacter) {
  grid->DefaultEditor = edFloat;
  OpenEditor("1", 1, 0);
  SetModifiers({ssCtrl});
  // Posted as a finished character, because a translated Ctrl+X would arrive as a control
  // character and not as an x.
  PostMessageA(Editor()->Handle(), WM_CHAR, 'x', 1);
  Application->ProcessMessages();
  SetModifiers({});
  EXPECT_EQ(Editor()->Text(), "1x");
}

TEST_F(EditTest, TheLengthLimitDropsCharactersButNotBackspaceOrTypingOver) {
  grid->SetMaxEditLength(5);
  OpenEditor("1234", 4, 0);
  // The 5 fills the limit and the 6 is dropped. The backspaces then come with the text at its full
  // length, where they still have to work.
  Type("56");
  EXPECT_EQ(Editor()->Text(), "12345");
  Type("\b\b");
  EXPECT_EQ(Editor()->Text(), "123");
  // Selected text gives its room back: three characters less the three selected, plus one typed,
  // makes one.
  Editor()->SelectAll();
  Type("x");
  EXPECT_EQ(Editor()->Text(), "x");
}

TEST_F(EditTest, TheKeypadDecimalKeyTypesTheLocaleSeparator) {
  const char separator = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = ',';
  // FormatSettings is shared by the whole program, so the guard puts the separator back however
  // the test ends.
  TScopeGuard restore([&] { FormatSettings.DecimalSeparator = separator; });
  grid->ExcelStyleDecimalSeparator = true;
  OpenEditor("1", 1, 0);
  // Both messages carry the same character. Just the scan code, in bits 16 to 23 of the message
  // parameter, tells the two keys apart; the 1 in the low word is the repeat count.
  Type(".", 1 | (0x53 << 16));  // the keypad's decimal key
  Type(".", 1 | (0x34 << 16));  // the main keyboard's point
  EXPECT_EQ(Editor()->Text(), "1,.");
}

TEST_F(EditTest, TypingStartsTheEditorAndStoresEachChange) {
  std::vector<std::string> changes;
  grid->OnEditChange = [&](TObject*, int, int, const std::string& value) { changes.push_back(value); };
  std::string keys;
  grid->OnKeyPress = [&](TObject*, char& key) { keys += key; };
  grid->MoveToCell(2, 3);
  // The k is typed with the grid holding the focus. It opens the editor and must be passed on to
  // it without being lost or reported twice; the v then goes to the editor itself.
  Type("kv");
  ASSERT_TRUE(EditorShowing());
  EXPECT_EQ(Editor()->Text(), "kv");
  EXPECT_EQ(grid->ReadRawCell(2, 3), "kv");  // in the cell before the edit ends
  EXPECT_EQ(changes, (std::vector<std::string>{"k", "kv"}));
  EXPECT_EQ(keys, "kv");  // the first character reaches OnKeyPress once
}

// ---- Pastes -------------------------------------------------------------------------------
TEST_F(EditTest, PastesFollowTheKindAndTheLimit) {
  struct Case {
    const char* what;
    TEditorType kind;
    // 0 sets no limit. With 5, "345" after "12" just fits, while "3456" would make six characters
    // and is refused whole, not cut short. An unsuitable letter likewise turns the whole paste
    // down.
    int limit;
    const char* text;
    int selStart, selLength;
    std::string pasted;
    const char* result;
    // The selection's start after the paste: the end of the text where it was appended, but 1
    // where "XY" replaced a selection that began at 1. A line break counts as two, so "a\r\nb"
    // ends at 4.
    int caret;
  };
  const Case cases[] = {
      {"the line break at the end goes", edNormal, 0, "ab", 2, 0, "cd\r\n", "abcd", 4},
      {"inner line breaks stay", edNormal, 0, "", 0, 0, "a\r\nb", "a\r\nb", 4},
      {"over a selection", edNormal, 0, "abcd", 1, 2, "XY", "aXYd", 1},
      {"digits into a number", edNumeric, 0, "12", 2, 0, "34", "1234", 4},
      {"a letter spoils the number", edNumeric, 0, "12", 2, 0, "3a", "12", 2},
      {"a float", edFloat, 0, "1", 1, 0, ".25", "1.25", 4},
      {"upper-cased", edUpperCase, 0, "", 0, 0, "kv320", "KV320", 5},
      {"fits the limit", edNormal, 5, "12", 2, 0, "345", "12345", 5},
      {"the result is too long", edNormal, 5, "12", 2, 0, "3456", "12", 2},
      {"far too long a paste", edNormal, 5, "12", 2, 0, std::string(40000, 'x'), "12", 2},
  };
  for (const Case& c : cases) {
    grid->DefaultEditor = c.kind;
    grid->SetMaxEditLength(c.limit);
    OpenEditor(c.text, c.selStart, c.selLength);
    ASSERT_TRUE(SetClipboardText(c.pasted));
    // Sends the paste message straight to the editor, so no key handling comes into it.
    Editor()->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(Editor()->Text(), c.result) << c.what;
    EXPECT_EQ(Editor()->SelStart(), c.caret) << c.what;
    EXPECT_EQ(grid->ReadRawCell(2, 3), c.result) << c.what;
    Key(VK_ESCAPE);
  }
}

TEST_F(EditTest, TheApplicationMayRefuseOrChangeAPaste) {
  ASSERT_TRUE(SetClipboardText("kv"));
  bool allow = false;
  grid->OnClipboardPaste = [&](TObject* sender, bool& a) {
    EXPECT_EQ(sender, Editor());
    a = allow;
  };
  OpenEditor("x", 1, 0);
  Editor()->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(Editor()->Text(), "x");
  allow = true;
  // Changes the text on its way in: column 2 and row 3 go before "kv", and "23kv" is added to the
  // "x" already there.
  grid->OnClipboardBeforePasteCell = [](TObject*, int col, int row, std::string& value, bool&) {
    value = std::to_string(col) + std::to_string(row) + value;
  };
  Editor()->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(Editor()->Text(), "x23kv");
  // A refused cut has to leave the text in place even though all of it is selected.
  grid->OnClipboardCut = [](TObject*, bool& a) { a = false; };
  Editor()->SelectAll();
  Editor()->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(Editor()->Text(), "x23kv");
}

// ---- Lookup -------------------------------------------------------------------------------
TEST_F(EditTest, LookupCompletesTheTypedStartKeepingItsCase) {
  grid->Lookup = true;
  grid->LookupItems()->SetText("Alpha\r\nBeta\r\nBravo");
  OpenEditor("", 0, 0);
  // Beta and Bravo both begin with B, and the first in the list's order is taken.
  Key('B', {ssShift});
  EXPECT_EQ(Editor()->Text(), "Beta");
  Key(VK_BACK);  // the completed part goes, and does not come back at once
  EXPECT_EQ(Editor()->Text(), "B");
  Key('R', {ssShift});
  // The two typed letters stay as typed and the item supplies just the rest, so the result is
  // "BRavo" and not "Bravo".
  EXPECT_EQ(Editor()->Text(), "BRavo");
  EXPECT_EQ(grid->ReadRawCell(2, 3), "BRavo");
  EXPECT_EQ(Editor()->SelStart(), 2);
  // The completed "avo" is selected from position 2, so the next letter typed replaces it.
  EXPECT_EQ(Editor()->SelLength(), 3);
  grid->LookupCaseSensitive = true;
  Editor()->SetText("");
  Key('B');
  EXPECT_EQ(Editor()->Text(), "b");  // no item begins with a small b
}

// ---- Enter, validation, Escape ------------------------------------------------------------
// Typed on the cell the grid started on (never moved to), in a cell of two hex digits.
TEST_F(EditTest, TheFirstCellsEditIsValidatedAgainstItsOwnText) {
  grid->DefaultEditor = edValidChars;
  // Backspace and Enter are listed too, because this kind of editor refuses backspace unless it is
  // among the valid characters.
  grid->ValidChars = "0123456789ABCDEF\b\r";
  grid->SetMaxEditLength(2);
  grid->Navigation()->AdvanceOnEnter = true;
  std::vector<std::string> validated;
  grid->OnCellValidate = [&](TObject*, int col, int row, std::string& value, bool&) {
    validated.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + value);
    // Pads to two digits: "7" gets 2-1=1 zero and becomes "07". The min keeps the unsigned
    // subtraction from wrapping round if the text is longer than two.
    value.insert(0, 2 - std::min<size_t>(value.size(), 2), '0');
  };
  Type("7");
  Key(VK_RETURN);
  EXPECT_EQ(validated, std::vector<std::string>{"1,1=7"});
  EXPECT_EQ(grid->ReadRawCell(1, 1), "07");
  EXPECT_EQ(Current(), (TGridCoord{2, 1}));
  Type("AB9");
  // Enter has opened the next cell for typing, and the limit of two holds there as well: the 9 is
  // dropped.
  EXPECT_EQ(Editor()->Text(), "AB");
}

TEST_F(EditTest, EnterAdvancesInTheNavigationsDirection) {
  grid->Navigation()->AdvanceOnEnter = true;
  struct Case {
    TAdvanceDirection direction;
    TGridCoord from, to;
  };
  // Columns 1 to 5 and rows 1 to 9 are not fixed. Going right, (5,3) wraps to (1,4); going down,
  // (2,9) wraps to (3,1); from the last cell both ways return to (1,1).
  const Case cases[] = {{adLeftRight, {2, 3}, {3, 3}}, {adLeftRight, {5, 3}, {1, 4}}, {adLeftRight, {5, 9}, {1, 1}},
                        {adTopBottom, {2, 3}, {2, 4}}, {adTopBottom, {2, 9}, {3, 1}}, {adTopBottom, {5, 9}, {1, 1}}};
  for (const Case& c : cases) {
    grid->Navigation()->SetAdvanceDirection(c.direction);
    grid->MoveToCell(c.from.X, c.from.Y);
    Type("z");
    Key(VK_RETURN);
    EXPECT_EQ(Current(), c.to) << c.direction << " from " << c.from.X << "," << c.from.Y;
    EXPECT_EQ(grid->ReadRawCell(c.from.X, c.from.Y), "z");
    EXPECT_TRUE(EditorShowing());  // and the next cell is edited
    // Ends the edit that Enter opened on the next cell, so the next case starts without an editor.
    Key(VK_ESCAPE);
  }
}

TEST_F(EditTest, BackwardAdvanceWrapsTheOtherWay) {
  struct Case {
    TAdvanceDirection direction;
    TGridCoord from, to;
  };
  const Case cases[] = {{adLeftRight, {3, 3}, {2, 3}}, {adLeftRight, {1, 3}, {5, 2}}, {adLeftRight, {1, 1}, {5, 9}},
                        {adTopBottom, {2, 3}, {2, 2}}, {adTopBottom, {2, 1}, {1, 9}}, {adTopBottom, {1, 1}, {5, 9}}};
  for (const Case& c : cases) {
    grid->Navigation()->SetAdvanceDirection(c.direction);
    grid->MoveToCell(c.from.X, c.from.Y);
    // The third flag gives the direction: false steps back here, while the forward calls further
    // down pass true.
    grid->AdvanceToNextCell(c.from.X, c.from.Y, true, false, false, false);
    EXPECT_EQ(Current(), c.to) << c.direction << " from " << c.from.X << "," << c.from.Y;
  }
}

TEST_F(EditTest, AdvanceInsertAppendsARowOrAColumn) {
  grid->Navigation()->AdvanceOnEnter = true;
  grid->Navigation()->SetAdvanceInsert(true);
  std::vector<int> rows, cols;
  grid->OnAutoAddRow = [&](TObject*, int row) { rows.push_back(row); };
  grid->OnAutoInsertCol = [&](TObject*, int col) { cols.push_back(col); };
  // The last cell of the last row. Going right from here has no next cell, so row 10 is appended,
  // the count becomes 11 and the advance goes to the new row's first column.
  grid->MoveToCell(5, 9);
  Type("z");
  Key(VK_RETURN);
  EXPECT_EQ(grid->RowCount(), 11);
  EXPECT_EQ(rows, std::vector<int>{10});
  EXPECT_EQ(Current(), (TGridCoord{1, 10}));
  Key(VK_ESCAPE);
  // Going down, the same rule adds a column: from (5,10), now the last cell, column 6 is appended
  // and entered at row 1.
  grid->Navigation()->SetAdvanceDirection(adTopBottom);
  grid->MoveToCell(5, 10);
  Type("z");
  Key(VK_RETURN);
  EXPECT_EQ(grid->ColCount(), 7);
  EXPECT_EQ(cols, std::vector<int>{6});
  EXPECT_EQ(Current(), (TGridCoord{6, 1}));
  Key(VK_ESCAPE);
  // The handler's refusal has to hold although AdvanceInsert is still on, so the count stays at
  // 11.
  grid->OnCanAddRow = [](TObject*, bool& canAdd) { canAdd = false; };
  grid->Navigation()->SetAdvanceDirection(adLeftRight);
  grid->MoveToCell(6, 10);
  grid->AdvanceToNextCell(6, 10, false, false, true, false);
  EXPECT_EQ(grid->RowCount(), 11);
  EXPECT_EQ(Current(), (TGridCoord{1, 10}));  // refused: the row's first column
}

// Enter out of an edit onto a check box lands there as a click would, with the grid taking
// the keys and the cell change reported for the landing, but toggles nothing: the user
// clicked nothing. Space then toggles it.
TEST_F(EditTest, EnterOntoACheckBoxLandsWithoutTogglingIt) {
  grid->Navigation()->AdvanceOnEnter = true;
  TCellGraphic* box = grid->NewCellGraphic(3, 3);
  box->CellType = ctCheckBox;
  std::vector<std::string> changes;
  // The handler gets rows before columns, while Name takes the column first.
  grid->OnCellChanging = [&](TObject*, int oldRow, int oldCol, int newRow, int newCol, bool&) {
    changes.push_back(Name(oldCol, oldRow) + ">" + Name(newCol, newRow));
  };
  grid->MoveToCell(2, 3);
  Type("v");
  // Drops the entry made by the move to the starting cell, leaving those that Enter causes.
  changes.clear();
  Key(VK_RETURN);
  EXPECT_EQ(grid->GetCellText(2, 3), "v");
  EXPECT_EQ(Current(), (TGridCoord{3, 3}));
  EXPECT_FALSE(box->CellBoolean);
  // The same change is reported twice, once for the advance and once for the landing on the check
  // box.
  EXPECT_EQ(changes, (std::vector<std::string>{"2,3>3,3", "2,3>3,3"}));
  EXPECT_FALSE(EditorShowing());
  EXPECT_EQ(GetFocus(), grid->Handle());
  Key(VK_SPACE);
  EXPECT_TRUE(box->CellBoolean);
}

TEST_F(EditTest, AnAdvanceOverAGridWithoutEditableCellsKeepsTheCell) {
  int asked = 0;
  grid->OnCanEditCell = [&](TObject*, int, int, bool& canEdit) {
    ++asked;
    canEdit = false;
  };
  grid->MoveToCell(2, 3);
  grid->AdvanceToNextCell(2, 3, true, false, true, false);
  EXPECT_EQ(Current(), (TGridCoord{2, 3}));
  // The search may go once round the 6 by 10 cells and ask one time more. Without such an end it
  // would run for ever, as no cell here can be edited.
  EXPECT_LE(asked, 6 * 10 + 1);
  grid->Navigation()->SetAdvanceInsert(true);
  // Rows up to 8 may be edited. From the last column of row 8 the advance passes over row 9 and
  // appends row 10, which is refused as well, so the current cell stays where it was though the
  // row has been added.
  grid->OnCanEditCell = [](TObject*, int row, int, bool& canEdit) { canEdit = row < 9; };
  grid->MoveToCell(5, 8);
  grid->AdvanceToNextCell(5, 8, true, false, true, false);  // skips row 9, appends row 10
  EXPECT_EQ(grid->RowCount(), 11);
  EXPECT_EQ(Current(), (TGridCoord{5, 8}));  // nothing of the new row may be edited
}

TEST_F(EditTest, ARefusedValidationReopensTheEditorWithTheHandlersText) {
  grid->Navigation()->AdvanceOnEnter = true;
  bool refuse = true;
  grid->OnCellValidate = [&](TObject*, int col, int row, std::string& value, bool& valid) {
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    if (!refuse) return;
    value = "K" + value;
    valid = false;
  };
  grid->MoveToCell(2, 3);
  Type("v3");
  Key(VK_RETURN);
  EXPECT_EQ(Current(), (TGridCoord{2, 3}));
  ASSERT_TRUE(EditorShowing());
  // There is one K, so the handler ran once for this Enter. A second call would have made it
  // "KKv3".
  EXPECT_EQ(Editor()->Text(), "Kv3");
  EXPECT_EQ(grid->ReadRawCell(2, 3), "Kv3");
  EXPECT_EQ(GetFocus(), Editor()->Handle());
  // The same text is now accepted unchanged, and the Enter that was held up goes through.
  refuse = false;
  Key(VK_RETURN);
  EXPECT_EQ(Current(), (TGridCoord{3, 3}));
  EXPECT_EQ(grid->ReadRawCell(2, 3), "Kv3");
  EXPECT_TRUE(grid->IsRowModified(3));
}

TEST_F(EditTest, EscapeRestoresTheTextTheCellHadWhenItBecameCurrent) {
  grid->MoveToCell(2, 3);
  Type("xyz");
  // Typing has already overwritten the cell, so Escape cannot rely on the cell's content and needs
  // the text kept from when it became current.
  EXPECT_EQ(grid->ReadRawCell(2, 3), "xyz");
  Key(VK_ESCAPE);
  EXPECT_FALSE(EditorShowing());
  EXPECT_EQ(grid->ReadRawCell(2, 3), "2,3");
  EXPECT_EQ(GetFocus(), grid->Handle());
}

TEST_F(EditTest, ArrowsOutOfTheEditorValidateFirst) {
  std::vector<std::string> validated;
  grid->OnCellValidate = [&](TObject*, int, int, std::string& value, bool&) { validated.push_back(value); };
  grid->MoveToCell(2, 3);
  Type("up");
  Key(VK_UP);
  EXPECT_EQ(Current(), (TGridCoord{2, 2}));
  EXPECT_EQ(validated, std::vector<std::string>{"up"});
  Type("left");
  // CursorWalkEditor is still off, so Left moves the caret inside the text and validates nothing.
  Key(VK_LEFT);  // stays in the text
  EXPECT_EQ(Current(), (TGridCoord{2, 2}));
  grid->Navigation()->CursorWalkEditor = true;
  // With the option on, Left leaves the editor from the start of the text, so the caret is put
  // there first.
  Editor()->SetSelStart(0);
  Key(VK_LEFT);  // at the start of the text: to the cell on the left, edited
  EXPECT_EQ(Current(), (TGridCoord{1, 2}));
  EXPECT_EQ(grid->ReadRawCell(2, 2), "left");
  EXPECT_EQ(validated, (std::vector<std::string>{"up", "left"}));
  EXPECT_TRUE(EditorShowing());
}

TEST_F(EditTest, LeavingAnUntouchedMarkupCellKeepsItsTags) {
  // Somewhere else for the focus to go, placed below the grid, so that the editor can be left
  // without a key.
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 210, 100, 20);
  grid->SetCellText(2, 3, "<b>kv</b>");
  grid->MoveToCell(2, 3);
  Key(VK_F2);
  ASSERT_TRUE(EditorShowing());
  // The editor shows the text without its tags. Writing it back on leaving would lose them, so an
  // untouched edit must not be stored.
  EXPECT_EQ(Editor()->Text(), "kv");
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(grid->ReadRawCell(2, 3), "<b>kv</b>");
  grid->SetFocus();
  Key(VK_F2);
  Type("x");
  Key(VK_RETURN);
  EXPECT_EQ(grid->ReadRawCell(2, 3), "x");  // what was typed does replace the cell
}

TEST_F(EditTest, TheEditsEndIsNotifiedAfterTheEditorHasGone) {
  std::vector<std::string> events;
  grid->OnEditingDone = [&](TObject*) { events.push_back("done"); };
  grid->OnEditCellDone = [&](TObject*, int col, int row) {
    events.push_back("cell " + std::to_string(col) + "," + std::to_string(row));
    EXPECT_FALSE(EditorShowing());
  };
  grid->MoveToCell(2, 3);
  Type("kv");
  Key(VK_DOWN);
  // One more round of messages, so that what the grid has posted while ending the edit is handled
  // before the list is compared.
  Application->ProcessMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"done", "cell 2,3"}));
}

// ---- The editor's hooks -------------------------------------------------------------------
// Each key-up tells the text hook the text, where the character before the caret sits and the
// caret (none with the caret at the start), and the formula hook whether the text starts with
// "="; losing the focus tells the formula hook no and the text hook the text at no place.
TEST_F(EditTest, TheEditorTellsItsHooksOfTheTextAndAFormula) {
  OpenEditor("", 0, 0);
  // Opening the editor may already have called the hooks, so the records start from here.
  grid->EditorHookCalls.clear();
  grid->EditorTextPlaces.clear();
  // Typed characters add no entries, as the hooks are called on key-up. The first pair in the list
  // comes from End, with the caret at 3.
  Type("=ab");
  Key(VK_END);
  Key(VK_LEFT);
  Key(VK_HOME);
  // Selects the whole text, so that "kv" replaces the formula and the next report is "formula 0".
  SendMessageA(Editor()->Handle(), EM_SETSEL, 0, -1);
  Type("kv");
  Key(VK_END);
  grid->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(grid->EditorHookCalls,
            (std::vector<std::string>{"text =ab 3", "formula 1", "text =ab 2", "formula 1", "formula 1", "text kv 2",
                                      "formula 0", "formula 0", "text kv -1"}));
  ASSERT_EQ(grid->EditorTextPlaces.size(), 4u);
  // With the caret at 3 the character before it is b, at 2 it is a. So b's place lies to the right
  // on the same line, and a's is above 0 because the "=" stands before it.
  const TPoint b = grid->EditorTextPlaces[0], a = grid->EditorTextPlaces[1];
  EXPECT_GT(b.x, a.x);
  EXPECT_GT(a.x, 0);
  EXPECT_EQ(b.y, a.y);
  EXPECT_EQ(grid->EditorTextPlaces[3].x, -1);
  EXPECT_EQ(grid->EditorTextPlaces[3].y, -1);
}

// ---- Row sizing for a line break ----------------------------------------------------------
// Ctrl or Shift+Enter makes room for the line the break opens (its lines and twice the
// vertical margin), or fits the row when another of its cells has more lines; plain Enter and
// a grid without multi-line cells leave the row.
TEST_F(EditTest, ALineBreakSizesTheRowForItsLines) {
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(grid->Font());
  const int h = scratch.Canvas()->TextHeight("gh");
  // Two lines of text and the one being opened, each with an eighth of its height added in whole
  // pixels, then the margin above and below. A text height of 16 gives 3*(16+2)=54 before the
  // margins.
  const int forThreeLines = 3 * (h + h / 8) + 2 * grid->CellMargin.y;
  struct Case {
    const char* what;
    bool multiLine;
    const char* other;  // the text of another cell of the row
    TShiftState shift;
    int height;  // 0: the row fitted to its cells; -1: left as it was
  };
  const Case cases[] = {
      {"Ctrl+Enter after two lines", true, "", {ssCtrl}, forThreeLines},
      {"Shift+Enter after two lines", true, "", {ssShift}, forThreeLines},
      {"another cell of four lines", true, "1\r\n2\r\n3\r\n4", {ssShift}, 0},
      {"plain Enter", true, "", {}, -1},
      {"without multi-line cells", false, "", {ssShift}, -1},
  };
  grid->Navigation()->AllowCtrlEnter = true;
  grid->SizeWhileTyping()->Height = true;
  // Without wrapping, the number of lines depends on the line breaks alone.
  grid->SetWordWrap(false);
  for (const Case& c : cases) {
    grid->Multilinecells = c.multiLine;
    grid->SetCellText(4, 3, c.other);
    // 7 pixels are too low for a line of text, so an untouched row is easy to tell from a sized
    // one.
    grid->SetRowHeights(3, 7);
    std::vector<int> sized;
    grid->OnEndRowSize = [&](TObject*, int row) { sized.push_back(row); };
    // The text has four characters, counting the break as two, so the caret is at its end.
    OpenEditor("a\r\nb", 4, 0);
    Key(VK_RETURN, c.shift);
    // Read before FitRowHeight, which sizes the same row to get the value to compare with.
    const int height = grid->RowHeights(3);
    if (c.height == 0) grid->FitRowHeight(3, 0);
    const int expected = c.height > 0 ? c.height : c.height == 0 ? grid->RowHeights(3) : 7;
    EXPECT_EQ(height, expected) << c.what;
    EXPECT_EQ(sized, c.height < 0 ? std::vector<int>{} : std::vector<int>{3}) << c.what;
    // Taken off before Escape, because it records into a vector that ends with this pass of the
    // loop.
    grid->OnEndRowSize = nullptr;
    Key(VK_ESCAPE);
  }
}

// ---- A form that goes with its editor open ------------------------------------------------
TEST_F(EditTest, AFormFreedWhileTheEditorHasTheFocusCallsNobodyBack) {
  auto other = std::make_unique<TForm>(nullptr);
  other->SetBounds(0, 0, 300, 200);
  auto* g = new TKsqStringGrid(other.get());
  g->SetParent(other.get());
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  int calls = 0;
  g->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++calls; };
  g->OnEditingDone = [&](TObject*) { ++calls; };
  g->OnEditCellDone = [&](TObject*, int, int) { ++calls; };
  g->OnSelectCell = [&](TObject*, int, int, bool&) { ++calls; };
  other->Show();
  SetForegroundWindow(other->Handle());
  g->SetFocus();
  Type("kv");
  ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->Visible());
  ASSERT_EQ(GetFocus(), g->InplaceEditor()->Handle());
  // Counts from here, as opening the editor and typing may have called some of the handlers.
  calls = 0;
  // Destroying the form takes the focus from the editor, which would otherwise end the edit and
  // validate the cell. The pump that follows gives calls left in the message queue their chance to
  // show up too.
  other.reset();
  Application->ProcessMessages();
  EXPECT_EQ(calls, 0);
}

TEST_F(EditTest, AGridFreedWhileItsEditorHasTheFocusCallsNobodyBack) {
  int calls = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++calls; };
  grid->OnEditingDone = [&](TObject*) { ++calls; };
  grid->OnEditCellDone = [&](TObject*, int, int) { ++calls; };
  grid->MoveToCell(2, 3);
  Type("kv");
  ASSERT_EQ(GetFocus(), Editor()->Handle());
  calls = 0;
  delete grid;
  // The fixture shares this pointer, so it must not keep the address of the deleted grid.
  grid = nullptr;
  Application->ProcessMessages();
  EXPECT_EQ(calls, 0);
}

TEST_F(EditTest, TheEditorTakesANewLengthLimitAtOnce) {
  grid->MoveToCell(2, 3);
  Type("12");
  // Set with the editor open and holding two characters: one more fits, and the 4 and 5 are
  // dropped.
  grid->SetMaxEditLength(3);
  Type("345");
  EXPECT_EQ(Editor()->Text(), "123");
}

// The open editor wraps as the cells do, from the moment the grid's setting changes: its
// window scrolls sideways only while nothing wraps.
TEST_F(EditTest, TheOpenEditorTakesTheGridsWordWrap) {
  OpenEditor("one two", 0, 0);
  auto* editor = dynamic_cast<TKsqInplaceEdit*>(Editor());
  ASSERT_NE(editor, nullptr);
  // Asks for the handle on every call, since a change of an edit's scrolling style can come with a
  // new window.
  const auto scrollsSideways = [&] { return (GetWindowLongA(editor->Handle(), GWL_STYLE) & ES_AUTOHSCROLL) != 0; };
  ASSERT_TRUE(editor->WordWrap());
  EXPECT_FALSE(scrollsSideways());
  grid->SetWordWrap(false);
  EXPECT_FALSE(editor->WordWrap());
  EXPECT_TRUE(scrollsSideways());
  grid->SetWordWrap(true);
  EXPECT_TRUE(editor->WordWrap());
  EXPECT_FALSE(scrollsSideways());
}

// An editor control's navigation key: the edit ends and the key moves on in the grid.
TEST_F(EditTest, EditorKeysGoOnInTheGrid) {
  grid->Navigation()->AdvanceOnEnter = true;
  grid->MoveToCell(2, 3);
  Type("z");
  // Ends the edit of (2,3), moves one row down and gives the grid the focus.
  grid->EditorKeyToGrid(VK_DOWN, {});
  EXPECT_EQ(Current(), (TGridCoord{2, 4}));
  EXPECT_EQ(GetFocus(), grid->Handle());
  // No editor is open now, and Enter still advances, from (2,4) to (3,4). The check below makes
  // sure that passing keys on has not left the grid in constant editing.
  grid->EditorKeyToGrid(VK_RETURN, {});
  EXPECT_EQ(Current(), (TGridCoord{3, 4}));
  EXPECT_FALSE(grid->Navigation()->AlwaysEdit);
}

}  // namespace
