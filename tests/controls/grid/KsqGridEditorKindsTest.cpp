// Every editor kind of the cell-editors sample on the sample's own columns, on a shown form,
// input posted to the focused window: each way of leaving an editor that opened with F2 keeps
// the form on screen and active, the focus in the grid and the cell's value; a character that
// opens an editor replaces the value as it replaces a selected text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GridEditorKinds.h"
#include "KsqGridFixture.h"
#include "KsqUtil.h"

namespace {

class EditorKindsTest : public KsqGridInputTest {
 protected:
  void SetUp() override {
    KsqGridInputTest::SetUp();
    form->SetBounds(0, 0, 900, 300);
    grid->SetBounds(0, 0, 61 * (kEditorKinds + 1), 200);
    ShowEditorKinds(grid);
    EmptyRow();
    Application->ProcessMessages();
  }
  // Row 3 empty, as the sample's is.
  void EmptyRow() {
    for (int col = 1; col <= kEditorKinds; ++col) grid->SetCellText(col, 3, "");
  }
  // The value of a kind's cell (in row 1 unless said), wide cells as their wide text.
  std::wstring Value(int col, int row = 1) {
    if (col == kEditorKindsWideColumn) return grid->GetCellWideText(col, row);
    const std::string text = grid->GetCellText(col, row);
    return std::wstring(text.begin(), text.end());
  }
  static std::wstring Widened(const char* text) { return std::wstring(text, text + std::strlen(text)); }
  // Row 1 holds each kind's value, row 3 none.
  static std::wstring StartValue(int col, int row = 1) {
    if (row != 1) return L"";
    return col == kEditorKindsWideColumn ? kEditorKindsWide : Widened(kEditorKindColumns[col - 1].Value);
  }
  bool FocusInGrid() const {
    HWND focus = GetFocus();
    return focus && (focus == grid->Handle() || IsChild(grid->Handle(), focus));
  }
  // Ends whatever editor is still open, shows the form again should it have gone, and puts
  // each kind's value back.
  void Reset() {
    for (int i = 0; i < 3 && grid->EditorShown(); ++i) Key(VK_ESCAPE);
    if (!IsWindowVisible(form->Handle())) ShowWindow(form->Handle(), SW_SHOW);
    SetForegroundWindow(form->Handle());
    ShowEditorKinds(grid);
    EmptyRow();
    grid->SetFocus();
    Application->ProcessMessages();
  }
  // A character as a user's key gives it: the key down, the character the loop translates
  // from it, the key up.
  void TypeKey(char c) {
    const SHORT scan = VkKeyScanA(c);
    Key(LOBYTE(scan), HIBYTE(scan) & 1 ? TShiftState{ssShift} : TShiftState{});
  }
  void ClickOutsideTheGrid() {
    const LPARAM at = MAKELPARAM(grid->Width() + 40, grid->Height() + 40);
    PostMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(form->Handle(), WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
  }
};

// ---- Leaving an editor --------------------------------------------------------------------
// The form's window is asked itself: a window hidden behind the form's back leaves its Visible
// property true, and the null driver keeps a hidden window active. An editor left as it
// opened writes nothing, also where it shows a value of its own for an empty cell (the spin's
// 0, the pick list's first item, the pickers' now).
enum TLeave { kEscape, kEnter, kTab, kOtherCell, kOutside };
const char* const kLeaveNames[] = {"Escape", "Enter", "Tab", "a click in another cell", "a click outside the grid"};

TEST_F(EditorKindsTest, EachWayOfLeavingKeepsTheFormTheFocusAndTheValue) {
  for (int row : {1, 3})
    for (int col = 1; col <= kEditorKinds; ++col) {
      if (kEditorKindColumns[col - 1].Kind == edDateEdit && !GridHasDatePickers()) continue;
      for (TLeave leave : {kEscape, kEnter, kTab, kOtherCell, kOutside}) {
        SCOPED_TRACE(testing::Message() << kEditorKindColumns[col - 1].Header << ", row " << row << ", "
                                        << kLeaveNames[leave]);
        grid->MoveToCell(col, row);
        Key(VK_F2);
        ASSERT_TRUE(grid->EditorShown());
        switch (leave) {
          case kEscape: Key(VK_ESCAPE); break;
          case kEnter: Key(VK_RETURN); break;
          case kTab: Key(VK_TAB); break;
          case kOtherCell: Click(col, 5); break;
          case kOutside: ClickOutsideTheGrid(); break;
        }
        Application->ProcessMessages();
        EXPECT_TRUE(IsWindowVisible(form->Handle())) << "the form is on screen";
        EXPECT_EQ(GetActiveWindow(), form->Handle()) << "and active";
        EXPECT_TRUE(FocusInGrid());
        EXPECT_EQ(Value(col, row), StartValue(col, row));
        Reset();
      }
    }
}

// ---- Tab from an open editor ---------------------------------------------------------------
// The sample's grid takes tabs: one Tab or Shift+Tab from any kind's editor moves one cell
// along the row (from the last column on to the next row), whatever the kind.
TEST_F(EditorKindsTest, TabAndShiftTabFromEachKindMoveOneCell) {
  for (int col = 2; col <= kEditorKinds; ++col) {
    if (kEditorKindColumns[col - 1].Kind == edDateEdit && !GridHasDatePickers()) continue;
    for (bool backward : {false, true}) {
      SCOPED_TRACE(testing::Message() << kEditorKindColumns[col - 1].Header << (backward ? ", Shift+Tab" : ", Tab"));
      grid->MoveToCell(col, 1);
      Key(VK_F2);
      ASSERT_TRUE(grid->EditorShown());
      Key(VK_TAB, backward ? TShiftState{ssShift} : TShiftState{});
      Application->ProcessMessages();
      const TGridCoord next = col < kEditorKinds ? TGridCoord(col + 1, 1) : TGridCoord(1, 2);
      EXPECT_EQ(Current(), backward ? TGridCoord(col - 1, 1) : next);
      EXPECT_TRUE(FocusInGrid());
      EXPECT_EQ(Value(col), StartValue(col));
      Reset();
    }
  }
}

// ---- Down from an open editor on the last row -----------------------------------------------
// With AppendOnArrowDown under a floating footer, one Down that an editor hands back on the
// last row adds one row, as the grid's own Down does, and the new row above the footer becomes
// current. The kinds whose Down is their own (a spin steps its value, a picker its field, a
// pick list its item) stay open and add none; the check box keeps the platform's answer to the
// arrows, which the form takes, and adds none either.
TEST_F(EditorKindsTest, DownFromEachKindOnTheLastRowAddsOneRow) {
  struct Case {
    const char* kind;  // the sample's header
    int added;         // rows one Down adds
  };
  const Case cases[] = {
      {"Spin", 0}, {"Combo", 1}, {"List", 0}, {"Button edit", 1}, {"Check", 0},
      {"Date", 0}, {"Time", 0},  {"Unit", 1}, {"Unicode", 1},     {"Push", 1},
  };
  static_assert(sizeof(cases) / sizeof(cases[0]) == kEditorKinds, "a case for each kind of the sample");
  grid->FloatingFooter()->SetVisible(true);
  grid->Navigation()->AppendOnArrowDown = true;
  for (int col = 1; col <= kEditorKinds; ++col) {
    const Case& c = cases[col - 1];
    SCOPED_TRACE(c.kind);
    ASSERT_STREQ(c.kind, kEditorKindColumns[col - 1].Header);
    if (kEditorKindColumns[col - 1].Kind == edDateEdit && !GridHasDatePickers()) continue;
    grid->SetRowCount(10);
    const int lastRow = grid->RowCount() - 2;  // the footer's row below it
    grid->MoveToCell(col, lastRow);
    Key(VK_F2);
    ASSERT_TRUE(grid->EditorShown());
    Key(VK_DOWN);
    Application->ProcessMessages();
    EXPECT_EQ(grid->RowCount(), 10 + c.added);
    EXPECT_EQ(Current(), (TGridCoord{col, lastRow + c.added}));
    Reset();
  }
}

// ---- F2 -----------------------------------------------------------------------------------
// F2 opens every kind that edits a text as the inplace editor opens: on its whole text with
// EditSelectAll (the default), with the caret after it without.
TEST_F(EditorKindsTest, F2OpensEachTextKindOnItsWholeTextOrAfterIt) {
  for (bool selectAll : {true, false}) {
    grid->Navigation()->EditSelectAll = selectAll;
    for (int col = 1; col <= kEditorKinds; ++col) {
      const TEditorType kind = kEditorKindColumns[col - 1].Kind;
      if (kind == edComboList || kind == edCheckBox || kind == edButton || kind == edDateEdit) continue;
      SCOPED_TRACE(testing::Message() << kEditorKindColumns[col - 1].Header << (selectAll ? "" : ", no EditSelectAll"));
      grid->MoveToCell(col, 1);
      Key(VK_F2);
      ASSERT_TRUE(grid->EditorShown());
      HWND edit = GetFocus();
      DWORD start = 0, end = 0;
      SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      const DWORD length = static_cast<DWORD>(GetWindowTextLengthW(edit));
      ASSERT_GT(length, 0u);
      EXPECT_EQ(start, selectAll ? 0u : length);
      EXPECT_EQ(end, length);
      Reset();
    }
  }
}

// ---- A character that opens the editor ----------------------------------------------------
// Today, with the first field of the short date format (the month or the day) set to a digit
// that differs from today's, so that the typed date is no longer the one the editor opened at.
struct TFirstField {
  char Typed;
  std::wstring Date;
};
TFirstField TodayWithAnotherFirstField() {
  int year, month, day;
  DecodeDate(Now(), year, month, day);
  const bool monthFirst =
      FormatSettings.ShortDateFormat.find_first_of("Mm") < FormatSettings.ShortDateFormat.find_first_of("Dd");
  const int digit = (monthFirst ? month : day) == 1 ? 3 : 1;
  const TDateTime date = monthFirst ? EncodeDate(year, digit, day) : EncodeDate(year, month, digit);
  const std::string text = DateToStr(date);
  return {static_cast<char>('0' + digit), std::wstring(text.begin(), text.end())};
}

struct TypedCase {
  const char* kind;  // the sample's header
  char typed;
  std::wstring stored;  // the cell after Tab
};

// Each editor that takes characters starts from what the typed one makes of its whole text
// selected; the check box and the push button take none and keep the cell. Escape keeps it
// whatever was typed.
TEST_F(EditorKindsTest, ACharacterOpensEachKindAsItReplacesASelectedText) {
  const TFirstField date = TodayWithAnotherFirstField();
  // One kind a row, in the sample's order.
  // clang-format off
  const TypedCase cases[] = {
      {"Spin", '9', L"9"},
      {"Combo", '7', L"7"},
      {"List", 'a', L"apple"},
      {"Button edit", 'Z', L"Z"},
      {"Check", 'x', L"on"},
      {"Date", date.Typed, date.Date},
      {"Time", '1', L"1"},
      {"Unit", '7', L"7 mm"},
      {"Unicode", 'q', L"q"},
      {"Push", 'x', L"Browse"},
  };
  // clang-format on
  static_assert(sizeof(cases) / sizeof(cases[0]) == kEditorKinds, "a case for each kind of the sample");
  for (int col = 1; col <= kEditorKinds; ++col) {
    const TypedCase& c = cases[col - 1];
    SCOPED_TRACE(testing::Message() << c.kind << ", " << c.typed);
    ASSERT_STREQ(c.kind, kEditorKindColumns[col - 1].Header);
    if (kEditorKindColumns[col - 1].Kind == edDateEdit && !GridHasDatePickers()) continue;
    for (WORD key : {VK_TAB, VK_ESCAPE}) {
      grid->MoveToCell(col, 1);
      TypeKey(c.typed);
      Key(key);
      Application->ProcessMessages();
      EXPECT_EQ(Value(col), key == VK_TAB ? c.stored : StartValue(col)) << (key == VK_TAB ? "Tab" : "Escape");
      Reset();
    }
  }
}

}  // namespace
