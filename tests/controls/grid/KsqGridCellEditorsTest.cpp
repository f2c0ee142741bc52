// The control editor kinds on a real grid, input posted to the focused window: which control
// each kind opens, where and with what value; how each edit ends (Enter, Escape, Tab, focus
// loss) into the cell and the events; a refusing validation; Tab navigation; the Unicode
// editors with text outside the code page; custom links; form-control tags; faults.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "ExtCtrls.h"
#include "KsqGridEditors.h"
#include "KsqGridFixture.h"
#include "KsqGridProbes.h"
#include "KsqUtil.h"
#include "MiniHtmlHelpers.h"
#include "PixelProbe.h"

namespace {

// "Ж中😀" as the 8-bit wide cell encoding; the bytes are those Python's UTF-16-BE gives.
const std::wstring kWide = L"\x0416\x4E2D\xD83D\xDE00";
const char kWideCell[] = "|\\\x04\x16\x4E\x2D\xD8\x3D\xDE\x00";

class CellEditorsTest : public KsqGridInputTest {
 protected:
  void SetUp() override {
    KsqGridInputTest::SetUp();
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    editors = grid->Editors();
    editors->Combo->Items()->SetText("apple\npear\nplum");
    editors->UniCombo->Items()->Add(L"apple");
    grid->OnEditingDone = [this](TObject*) { events.push_back("EditingDone"); };
    grid->OnEditCellDone = [this](TObject*, int c, int r) {
      events.push_back("EditCellDone " + std::to_string(c) + "," + std::to_string(r));
    };
  }
  // The editor of kind open on cell (2, 3) holding text, opened by F2 or a typed character.
  void Open(TEditorType kind, const std::string& text, char typed = 0) {
    grid->DefaultEditor = kind;
    grid->SetCellText(2, 3, text);
    grid->MoveToCell(2, 3);
    if (typed) Type(std::string(1, typed));
    else Key(VK_F2);
    Application->ProcessMessages();
  }
  // The edited cell's area inside its lines: a merged cell's whole range.
  TRect CellBox() const {
    const TRect r = grid->GetSpanRect(2, 3);
    return TRect(r.left, r.top, r.right - 1, r.bottom - 1);
  }
  // Where the control's window lies in the grid, as the user sees it (the plain text editor
  // places its window itself).
  static TRect BoundsOf(TWinControl* c) {
    RECT r;
    GetWindowRect(c->Handle(), &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(c->Handle()), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The control editing the cell: one of the kinds' controls, or the plain text editor.
  TWinControl* ShownEditor() const {
    if (EditorShowing()) return Editor();
    TWinControl* control = nullptr;
    for (TWinControl* w : editors->All())
      if (w->Visible()) control = w;
    return control;
  }
  TGridEditors* editors = nullptr;
  std::vector<std::string> events;
};

// A link editing with a plain edit.
class TEditBoxLink : public TEditLink {
 public:
  using TEditLink::TEditLink;
  TWinControl* GetEditControl() override { return edit; }
  void CreateEditControl(TWinControl* parent) override {
    if (!edit) edit = new TEdit(parent);
    if (edit->Parent() != parent) edit->SetParent(parent);
  }
  void ReadEditorText(std::string& text) override { text = edit ? edit->GetText() : std::string(); }
  void LoadEditorText(const std::string& text) override { edit->SetText(text); }
  TEdit* edit = nullptr;
};

// ---- Opening: control, place, value -------------------------------------------------------
enum TPlace { kCell, kCellTop, kOutset, kInset3 };

void ExpectPlaced(const TRect& at, const TRect& cell, TPlace place) {
  switch (place) {
    case kCell: EXPECT_EQ(at, cell); break;
    case kCellTop:
      EXPECT_EQ(at.left, cell.left);
      EXPECT_EQ(at.top, cell.top);
      EXPECT_EQ(at.Width(), cell.Width());
      break;
    case kOutset: EXPECT_EQ(at, TRect(cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1)); break;
    case kInset3: EXPECT_EQ(at, TRect(cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3)); break;
  }
}

struct OpenCase {
  const char* what;
  TEditorType kind;
  const char* text;
  char typed;
  const char* shown;  // the control's text (caption for the check box and the button)
  TPlace place;
};

TEST_F(CellEditorsTest, EachKindOpensItsControlOverTheCellWithTheValue) {
  const OpenCase cases[] = {
      {"plain text", edNormal, "abc", 0, "abc", kCell},
      {"integer spin", edSpinEdit, "12", 0, "12", kCell},
      {"unreadable spin opens at its failure value", edSpinEdit, "abc", 0, "0", kCell},
      {"too large for an integer", edSpinEdit, "2147483648", 0, "0", kCell},
      {"editable combo", edComboEdit, "pear", 0, "pear", kCellTop},
      {"pick list on its item", edComboList, "plum", 0, "plum", kCellTop},
      {"pick list without the text takes the first", edComboList, "kiwi", 0, "apple", kCellTop},
      {"edit with button", edEditBtn, "abc", 0, "abc", kCell},
      {"typed character opens the edit", edEditBtn, "", 'x', "x", kCell},
      {"numeric edit with button", edNumericEditBtn, "42", 0, "42", kCell},
      {"check box takes the text as caption", edCheckBox, "yes", 0, "yes", kCell},
      {"button one pixel outside the cell", edButton, "go", 0, "go", kOutset},
      {"unit edit: number", edUnitEditBtn, "12 mm3", 0, "12", kCell},
      {"Unicode edit inside the margins", edUniEdit, "plain", 0, "plain", kInset3},
      {"Unicode memo", edUniMemo, "two", 0, "two", kInset3},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.kind, c.text, c.typed);
    TWinControl* control = ShownEditor();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(grid->EditorShown());
    const bool captioned = c.kind == edCheckBox || c.kind == edButton;
    std::string shown = captioned ? control->Caption() : control->GetText();
    if (auto* uni = dynamic_cast<TCustomUNIEdit*>(control)) shown = WideToAnsi(uni->Text());
    EXPECT_EQ(shown, c.shown);
    ExpectPlaced(BoundsOf(control), CellBox(), c.place);
    if (c.kind == edUnitEditBtn) {
      EXPECT_EQ(editors->UnitEditBtn->UnitID(), " mm3");
    }
    Key(VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_FALSE(control->Visible());
    EXPECT_EQ(grid->GetCellText(2, 3), c.text) << "Escape keeps the cell";
  }
}

// A cell merged over three columns is edited over the whole range, where its text is painted,
// and a column inside the range that changes width takes the control along.
TEST_F(CellEditorsTest, EachKindCoversAMergedCellWhole) {
  grid->MergeCellRange(2, 3, 3, 1);
  const struct {
    TEditorType kind;
    TPlace place;
  } cases[] = {{edNormal, kCell},       {edRichEdit, kCell}, {edEditBtn, kCell},
               {edComboEdit, kCellTop}, {edButton, kOutset}, {edUniEdit, kInset3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Open(c.kind, "12");
    TWinControl* control = ShownEditor();
    ASSERT_NE(control, nullptr);
    ExpectPlaced(BoundsOf(control), CellBox(), c.place);
    grid->SetColWidths(3, 90);
    ExpectPlaced(BoundsOf(control), CellBox(), c.place);
    Key(VK_ESCAPE);
    Application->ProcessMessages();
    grid->SetColWidths(3, 60);
  }
}

// A column widened or narrowed before or at the edited cell while its control is open: the
// control keeps its place over the cell (outside it, inside its margins or its own height).
TEST_F(CellEditorsTest, AnOpenEditorFollowsItsCellWhenColumnsChangeWidth) {
  const TEditorType kinds[] = {edEditBtn, edButton, edUniEdit, edComboEdit, edSpinEdit};
  for (TEditorType kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    Open(kind, "12");
    TWinControl* control = ShownEditor();
    ASSERT_NE(control, nullptr);
    const TRect before = BoundsOf(control), cell = CellBox();
    grid->SetColWidths(1, 90);
    grid->SetColWidths(2, 45);
    const TRect after = BoundsOf(control), moved = CellBox();
    EXPECT_EQ(after.left - moved.left, before.left - cell.left);
    EXPECT_EQ(after.right - moved.right, before.right - cell.right);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.Height(), before.Height());
    Key(VK_ESCAPE);
    Application->ProcessMessages();
    grid->SetColWidths(1, 60);
    grid->SetColWidths(2, 60);
  }
}

// The editors with a drop or ellipsis button draw it in the grid's Windows XP look.
TEST_F(CellEditorsTest, ButtonedEditorsTakeTheGridsWindowsXPFlag) {
  for (bool xp : {true, false}) {
    SCOPED_TRACE(xp);
    auto* other = new TFeatureGrid(form.get());
    other->SetParent(form.get());
    other->windowsXP_ = xp;
    TGridEditors* e = other->Editors();
    EXPECT_EQ(e->Combo->IsWinXP(), xp);
    EXPECT_EQ(e->EditBtn->IsWinXP(), xp);
    EXPECT_EQ(e->UniEditBtn->IsWinXP(), xp);
    EXPECT_EQ(e->UniCombo->IsWinXP(), xp);
  }
}

TEST_F(CellEditorsTest, APickListWithoutTheTextReportsItsFirstItem) {
  std::vector<std::string> reported;
  grid->OnComboChange = [&](TObject*, int col, int, int index, const std::string& item) {
    reported.push_back(std::to_string(col) + ":" + std::to_string(index) + ":" + item);
  };
  Open(edComboList, "kiwi");
  EXPECT_EQ(reported, std::vector<std::string>{"2:0:apple"});
  Key(VK_ESCAPE);
  editors->Combo->Items()->Clear();
  reported.clear();
  Open(edComboList, "kiwi");
  EXPECT_TRUE(reported.empty()) << "an empty list reports nothing";
}

TEST_F(CellEditorsTest, AnUnreadableDateOpensThePickerAtNow) {
  if (!editors->DatePicker) GTEST_SKIP() << "no date pickers in this common-controls library";
  Open(edDateEdit, "31/02/2009");
  ASSERT_TRUE(editors->DatePicker->Visible());
  EXPECT_LT(std::fabs(editors->DatePicker->DateTime() - Now()), 1.0 / 24);
}

TEST_F(CellEditorsTest, TheDatePickersCloseUpNamesRowThenColumn) {
  if (!editors->DatePicker) GTEST_SKIP() << "no date pickers in this common-controls library";
  std::vector<TGridCoord> closed;
  grid->OnDatePickerCloseUp = [&](TObject*, int row, int col) { closed.push_back({col, row}); };
  Open(edDateEdit, "01/02/2009");
  editors->DatePicker->OnCloseUp(editors->DatePicker);
  EXPECT_EQ(closed, (std::vector<TGridCoord>{{2, 3}}));
}

// The combo editor's list closing: with DirectComboClose the item the list holds is the cell's
// value and the edit ends there; without, the edit goes on. OnComboCloseUp names the row, then
// the column, either way.
TEST_F(CellEditorsTest, TheComboListClosingEndsTheEditWithDirectComboClose) {
  std::vector<TGridCoord> closed;
  grid->OnComboCloseUp = [&](TObject*, int row, int col) { closed.push_back({col, row}); };
  struct Case {
    const char* what;
    TEditorType kind;
    bool direct;
    const char* typed;  // into an editable combo before its list opens
    int picked;         // the item chosen in the open list; -1: none
    bool open;          // the editor still shows
    const char* cell;
  };
  const Case cases[] = {
      {"a pick list", edComboList, true, "", 2, false, "plum"},
      {"a pick list without the setting", edComboList, false, "", 2, true, "pear"},
      {"an editable combo", edComboEdit, true, "", 0, false, "apple"},
      {"typed text no item matches", edComboEdit, true, "fig", -1, false, "fig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closed.clear();
    grid->MouseActions()->DirectComboClose = c.direct;
    Open(c.kind, "pear");
    TGridCombo* combo = editors->Combo;
    ASSERT_TRUE(combo->Visible());
    if (*c.typed) {
      combo->SetText("");
      Type(c.typed);
    }
    combo->SetDroppedDown(true);
    if (c.picked >= 0) SendMessageA(combo->Handle(), CB_SETCURSEL, c.picked, 0);
    combo->SetDroppedDown(false);  // the list closes, as a click on an item closes it
    Application->ProcessMessages();
    EXPECT_EQ(combo->Visible(), c.open);
    EXPECT_EQ(grid->EditorShown(), c.open);
    EXPECT_EQ(grid->GetCellText(2, 3), c.cell);
    EXPECT_EQ(closed, (std::vector<TGridCoord>{{2, 3}}));
    if (c.open) Key(VK_ESCAPE);
    else EXPECT_EQ(GetFocus(), grid->Handle()) << "the keys go to the grid again";
  }
}

// With the drop-down button shown always, a press on it opens the combo editor with the list
// down, and a press beside it opens the editor with the list up: the first click on the
// editor's button then drops the list, where it closed the list that press had dropped (and,
// with DirectComboClose, ended the edit). The same holds when the cell pressed is already the
// current one, and when an edit opened there has just been cancelled.
TEST_F(CellEditorsTest, TheAlwaysVisibleDropDownButtonDropsTheListAtTheFirstClick) {
  grid->ControlLook()->SetDropDownAlwaysVisible(true);
  grid->MouseActions()->DirectComboClose = true;
  enum class From { OtherCell, CurrentCell, CancelledEdit };
  struct Case {
    const char* what;
    TEditorType kind;
    From from;
    bool onButton, directDrop;
    bool dropped;  // by the press on the cell
  };
  const Case cases[] = {
      {"a pick list pressed on its button", edComboList, From::OtherCell, true, false, true},
      {"a pick list pressed beside its button", edComboList, From::OtherCell, false, false, false},
      {"an editable combo pressed beside its button", edComboEdit, From::OtherCell, false, false, false},
      {"pressed beside the button with DirectComboDrop", edComboList, From::OtherCell, false, true, true},
      {"the current cell pressed on its button", edComboList, From::CurrentCell, true, false, true},
      {"the current cell pressed beside its button", edComboList, From::CurrentCell, false, false, false},
      {"the current editable combo pressed beside its button", edComboEdit, From::CurrentCell, false, false, false},
      {"pressed beside the button again after Escape", edComboList, From::CancelledEdit, false, false, false},
  };
  const TRect r = grid->CellRect(2, 3);
  const auto press = [&](LPARAM at) {
    PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->DefaultEditor = c.kind;
    grid->MouseActions()->DirectComboDrop = c.directDrop;
    grid->SetCellText(2, 3, "pear");
    grid->MoveToCell(c.from == From::OtherCell ? 1 : 2, c.from == From::OtherCell ? 1 : 3);
    const LPARAM at = MAKELPARAM(c.onButton ? r.right - 6 : r.left + 10, r.top + r.Height() / 2);
    if (c.from == From::CancelledEdit) {
      press(at);
      Key(VK_ESCAPE);
      ASSERT_FALSE(grid->EditorShown());
    }
    press(at);
    TGridCombo* combo = editors->Combo;
    ASSERT_TRUE(combo->Visible());
    EXPECT_EQ(combo->DroppedDown(), c.dropped);
    if (!c.dropped) {
      const LPARAM button = MAKELPARAM(combo->Width() - 6, r.Height() / 2);
      PostMessageA(combo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, button);
      PostMessageA(combo->Handle(), WM_LBUTTONUP, 0, button);
      Application->ProcessMessages();
      EXPECT_TRUE(combo->DroppedDown());
      EXPECT_TRUE(grid->EditorShown());
    }
    combo->SetDroppedDown(false);
    Application->ProcessMessages();
    if (grid->EditorShown()) Key(VK_ESCAPE);
  }
}

// A moved column takes its cells along: the closing list names the column the edited cell
// holds its value in now, not the place the column started from.
TEST_F(CellEditorsTest, TheComboListClosingNamesTheColumnAMovedCellIsIn) {
  std::vector<TGridCoord> closed;
  grid->OnComboCloseUp = [&](TObject*, int row, int col) { closed.push_back({col, row}); };
  grid->DefaultEditor = edComboList;
  grid->MouseActions()->DirectComboClose = true;
  grid->SetCellText(2, 3, "pear");
  struct Case {
    const char* what;
    int from, to;  // the move
    int at;        // where the edited column is then
  };
  const Case cases[] = {
      {"a column before it moved past it", 1, 4, 1},
      {"a column after it moved before it", 4, 1, 3},
      {"the column itself moved", 2, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closed.clear();
    grid->MoveColumn(c.from, c.to);
    ASSERT_EQ(grid->GetCellText(c.at, 3), "pear");
    ASSERT_NE(grid->ColumnOrder()->GetInteger(c.at), c.at) << "the column started elsewhere";
    grid->MoveToCell(c.at, 3);
    Key(VK_F2);
    TGridCombo* combo = editors->Combo;
    ASSERT_TRUE(combo->Visible());
    combo->SetDroppedDown(true);
    SendMessageA(combo->Handle(), CB_SETCURSEL, 2, 0);
    combo->SetDroppedDown(false);
    Application->ProcessMessages();
    EXPECT_EQ(grid->GetCellText(c.at, 3), "plum");
    EXPECT_EQ(closed, (std::vector<TGridCoord>{{c.at, 3}}));
    grid->SetCellText(c.at, 3, "pear");
    grid->MoveColumn(c.to, c.from);
  }
}

TEST_F(CellEditorsTest, ADateLeftUnchangedKeepsItsText) {
  if (!editors->DatePicker) GTEST_SKIP() << "no date pickers in this common-controls library";
  const std::string text = FormatDateTime(FormatSettings.ShortDateFormat, EncodeDate(2009, 2, 14));
  Open(edDateEdit, text);
  Key(VK_RETURN);
  EXPECT_EQ(grid->GetCellText(2, 3), text);
  const std::string timeFormat = FormatSettings.LongTimeFormat;
  Open(edTimeEdit, "10:20:30");
  Key(VK_RETURN);
  EXPECT_EQ(grid->GetCellText(2, 3), "10:20:30");
  EXPECT_EQ(FormatSettings.LongTimeFormat, timeFormat) << "the global time format stays";
}

// The shown text has seconds, which the stored short format would drop: leaving the editor
// as it was shown is no edit, however it is left.
TEST_F(CellEditorsTest, ADateAndTimeLeftUnchangedKeepsItsTextAndIsNoEdit) {
  if (!editors->DateTimePicker) GTEST_SKIP() << "no date pickers in this common-controls library";
  const std::string text = FormatDateTime(FormatSettings.ShortDateFormat + " " + FormatSettings.LongTimeFormat,
                                          EncodeDate(2009, 1, 2) + EncodeTime(10, 20, 30, 0));
  int validations = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++validations; };
  struct Case {
    const char* what;
    WORD key;  // 0: a click on another cell
  };
  const Case cases[] = {{"Escape", VK_ESCAPE}, {"Enter", VK_RETURN}, {"a click elsewhere", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    validations = 0;
    grid->MarkRowModified(3, false);
    Open(edDateTimeEdit, text);
    ASSERT_TRUE(editors->DateTimePicker->Visible());
    if (c.key) Key(c.key);
    else Click(4, 5);
    Application->ProcessMessages();
    EXPECT_FALSE(editors->DateTimePicker->Visible());
    EXPECT_EQ(grid->GetCellText(2, 3), text);
    EXPECT_EQ(validations, 0);
    EXPECT_FALSE(grid->IsRowModified(3));
  }
}

// An empty cell opens its date editor at now: left as it opened, however it is left, the cell
// stays empty; a value the user stepped goes into the cell, unless Escape takes it back.
TEST_F(CellEditorsTest, AnEmptyCellTakesOnlyADateTheUserChose) {
  if (!editors->DateTimePicker) GTEST_SKIP() << "no date pickers in this common-controls library";
  struct Case {
    TEditorType kind;
    bool stepped;
    WORD key;  // 0: a click on another cell
    bool filled;
  };
  const Case cases[] = {
      {edDateTimeEdit, false, VK_ESCAPE, false},
      {edDateTimeEdit, false, VK_RETURN, false},
      {edDateTimeEdit, false, 0, false},
      {edDateTimeEdit, true, VK_RETURN, true},
      {edDateTimeEdit, true, 0, true},
      {edDateTimeEdit, true, VK_ESCAPE, false},
      {edDateEdit, false, VK_ESCAPE, false},
      {edDateEdit, false, VK_RETURN, false},
      {edDateEdit, false, 0, false},
      {edDateEdit, true, VK_RETURN, true},
      {edDateEdit, true, VK_ESCAPE, false},
      {edTimeEdit, false, VK_RETURN, false},
      {edTimeEdit, false, 0, false},
      {edTimeEdit, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << (c.stepped ? ", stepped" : "") << ", key " << c.key);
    Open(c.kind, "");
    TWinControl* picker = grid->ActiveEditorControl();
    ASSERT_TRUE(picker && picker->Visible());
    if (c.stepped) {
      Key(VK_RIGHT);  // a field of the picker, then one step of it
      Key(VK_UP);
    }
    if (c.key) Key(c.key);
    else Click(4, 5);
    Application->ProcessMessages();
    EXPECT_FALSE(picker->Visible());
    EXPECT_TRUE(IsWindowVisible(form->Handle())) << "the picker's form stays on screen";
    EXPECT_EQ(!grid->GetCellText(2, 3).empty(), c.filled) << grid->GetCellText(2, 3);
    grid->SetCellText(2, 3, "");
  }
}

// An editor shows a cell's value in its own form: a number for an empty or unreadable spin
// cell, the first item for a text outside a pick list, now for an empty or unreadable date,
// plain text for markup, rich text for plain text. Left as it opened, by Enter, Tab or a click
// elsewhere, it writes nothing: no text, no validation, no modified mark, no edit-text event;
// the edit still ends as every edit does.
TEST_F(CellEditorsTest, AnEditorLeftAsItOpenedWritesNothing) {
  auto* link = new TEditBoxLink(form.get());
  grid->SetCustomEditLink(link);
  editors->UniCombo->Items()->Add(L"pear");
  // The ways each kind is left: Enter, Tab, a click on another cell (the rich edit takes
  // Enter as a line break, the date-and-time picker and the link's plain edit leave Tab to
  // the form).
  struct Case {
    const char* what;
    TEditorType kind;
    const char* text;
    const char* leaves;
  };
  const Case cases[] = {
      {"integer spin, empty", edSpinEdit, "", "ETC"},
      {"integer spin, unreadable", edSpinEdit, "abc", "ETC"},
      {"float spin, empty", edFloatSpinEdit, "", "ETC"},
      {"date spin, empty", edDateSpinEdit, "", "ETC"},
      {"time spin, markup", edTimeSpinEdit, "<b>10:30</b>", "ETC"},
      {"pick list, not an item", edComboList, "kiwi", "ETC"},
      {"pick list, empty", edComboList, "", "ETC"},
      {"editable combo, markup", edComboEdit, "<b>pear</b>", "ETC"},
      {"edit with button, markup", edEditBtn, "<i>file.hex</i>", "ETC"},
      {"numeric edit with button, markup", edNumericEditBtn, "<b>42</b>", "ETC"},
      {"unit edit, markup", edUnitEditBtn, "<b>12</b> mm", "ETC"},
      {"date picker, unreadable", edDateEdit, "31/02/2009", "ETC"},
      {"time picker, empty", edTimeEdit, "", "ETC"},
      {"date and time picker, empty", edDateTimeEdit, "", "EC"},
      {"rich edit, plain text", edRichEdit, "plain", "C"},
      {"Unicode edit, markup", edUniEdit, "<b>plain</b>", "ETC"},
      {"Unicode pick list, not an item", edUniComboList, "kiwi", "ETC"},
      {"custom link, markup", edCustom, "<u>linked</u>", "EC"},
  };
  int validations = 0, editTexts = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++validations; };
  grid->OnCellValidateWide = [&](TObject*, int, int, std::wstring&, bool&) { ++validations; };
  grid->OnSetEditText = [&](TObject*, int, int, const std::string&) { ++editTexts; };
  for (const Case& c : cases) {
    const bool picker = c.kind == edDateEdit || c.kind == edTimeEdit || c.kind == edDateTimeEdit;
    if (picker && !editors->DatePicker) continue;
    for (const char* leave = c.leaves; *leave; ++leave) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << *leave);
      validations = editTexts = 0;
      grid->MarkRowModified(3, false);
      Open(c.kind, c.text);
      ASSERT_TRUE(grid->EditorShown());
      events.clear();
      if (*leave == 'E') Key(VK_RETURN);
      else if (*leave == 'T') Key(VK_TAB);
      else Click(4, 5);
      Application->ProcessMessages();
      EXPECT_FALSE(grid->EditorShown());
      EXPECT_EQ(grid->ReadRawCell(2, 3), c.text);
      EXPECT_EQ(validations, 0);
      EXPECT_EQ(editTexts, 0);
      EXPECT_FALSE(grid->IsRowModified(3));
      EXPECT_TRUE(std::find(events.begin(), events.end(), "EditingDone") != events.end());
      grid->SetFocus();
    }
  }
}

// An editor typed into and brought back to the cell's own text (an empty spin cell shows 0:
// 5, BackSpace leaves it empty as the cell) writes nothing, however it is left; what the user
// left different goes in.
TEST_F(CellEditorsTest, AnEditorBroughtBackToTheCellsTextWritesNothing) {
  struct Case {
    const char* what;
    TEditorType kind;
    const char* text;
    const char* typed;
    bool backspace;
    const char* stored;
  };
  const Case cases[] = {
      {"integer spin, empty, 5 and BackSpace", edSpinEdit, "", "5", true, ""},
      {"float spin, empty, 5 and BackSpace", edFloatSpinEdit, "", "5", true, ""},
      {"integer spin, empty, 5", edSpinEdit, "", "5", false, "5"},
      {"edit with button, typed over and back", edEditBtn, "ab", "abc", true, "ab"},
  };
  int validations = 0, editTexts = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++validations; };
  grid->OnSetEditText = [&](TObject*, int, int, const std::string&) { ++editTexts; };
  for (const Case& c : cases) {
    for (const char leave : std::string("ETC")) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << leave);
      validations = editTexts = 0;
      grid->MarkRowModified(3, false);
      Open(c.kind, c.text);
      ASSERT_TRUE(grid->EditorShown());
      Type(c.typed);
      if (c.backspace) Key(VK_BACK);
      Application->ProcessMessages();
      if (leave == 'E') Key(VK_RETURN);
      else if (leave == 'T') Key(VK_TAB);
      else Click(4, 5);
      Application->ProcessMessages();
      EXPECT_FALSE(grid->EditorShown());
      EXPECT_EQ(grid->ReadRawCell(2, 3), c.stored);
      const bool wrote = std::string(c.stored) != c.text;
      EXPECT_EQ(validations > 0, wrote);
      EXPECT_TRUE(wrote || editTexts == 0);
      EXPECT_EQ(grid->IsRowModified(3), wrote);
      grid->SetFocus();
    }
  }
}

// A spin writes into its cell what the user left typed in it, however it is left, and nothing
// else. Emptied (F2 selected its whole text), it empties its cell: the values of an empty text
// (0, today) are nothing the user typed. A 0 typed into an empty cell, shown as 0, is a 0. A
// text that is no value of the spin's kind (a lone sign, point or separator, blanks, letters, an
// hour past the day; for the date spin a 0 or a 1, which its values read as today or as its
// minimum) keeps the cell as it was.
TEST_F(CellEditorsTest, ASpinWritesWhatWasTypedAndNothingElse) {
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 300, 80, 20);
  struct Case {
    const char* what;
    TEditorType kind;
    const char* text;
    char opener;         // the character that opens the edit; 0: F2
    const char* typed;   // then, \b pressing BackSpace
    const char* pasted;  // then pasted over the whole text with Shift+Insert; none when null
    const char* stored;
  };
  const Case cases[] = {
      {"integer spin, 7, emptied", edSpinEdit, "7", 0, "\b", nullptr, ""},
      {"integer spin, empty, emptied", edSpinEdit, "", 0, "\b", nullptr, ""},
      {"integer spin, empty, left as shown", edSpinEdit, "", 0, "", nullptr, ""},
      {"integer spin, 7, emptied and a 0 typed", edSpinEdit, "7", 0, "\b0", nullptr, "0"},
      {"float spin, 2.5, emptied", edFloatSpinEdit, "2.5", 0, "\b", nullptr, ""},
      {"date spin, a date, emptied", edDateSpinEdit, "1/2/2009", 0, "\b", nullptr, ""},
      {"time spin, a time, emptied", edTimeSpinEdit, "10:30:00", 0, "\b", nullptr, ""},
      {"integer spin, empty, a 0 typed over the 0 shown", edSpinEdit, "", 0, "0", nullptr, "0"},
      {"integer spin, empty, a 0 opens the edit", edSpinEdit, "", '0', "", nullptr, "0"},
      {"integer spin, empty, emptied and a 0 typed", edSpinEdit, "", 0, "\b0", nullptr, "0"},
      {"integer spin, empty, 00 typed", edSpinEdit, "", 0, "00", nullptr, "0"},
      {"float spin, empty, a 0 typed over the 0 shown", edFloatSpinEdit, "", 0, "0", nullptr, "0.00"},
      {"integer spin, 5, -3 typed", edSpinEdit, "5", 0, "-3", nullptr, "-3"},
      {"integer spin, 5, a lone minus", edSpinEdit, "5", 0, "-", nullptr, "5"},
      {"float spin, empty, a lone minus", edFloatSpinEdit, "", 0, "-", nullptr, ""},
      {"float spin, empty, a lone point", edFloatSpinEdit, "", 0, ".", nullptr, ""},
      {"float spin, 2.5, a lone point", edFloatSpinEdit, "2.5", 0, ".", nullptr, "2.5"},
      {"integer spin, 5, blanks pasted", edSpinEdit, "5", 0, "", "   ", "5"},
      {"integer spin, 5, letters pasted", edSpinEdit, "5", 0, "", "abc", "5"},
      {"integer spin, empty, letters pasted", edSpinEdit, "", 0, "", "abc", ""},
      {"date spin, empty, a 0 typed", edDateSpinEdit, "", 0, "0", nullptr, ""},
      {"date spin, empty, a 1 typed", edDateSpinEdit, "", 0, "1", nullptr, ""},
      {"date spin, a date, a lone minus", edDateSpinEdit, "1/2/2009", 0, "-", nullptr, "1/2/2009"},
      {"date spin, empty, a date typed", edDateSpinEdit, "", 0, "3/4/2010", nullptr, "3/4/2010"},
      {"date spin, a date, letters pasted", edDateSpinEdit, "1/2/2009", 0, "", "abc", "1/2/2009"},
      {"date spin, a date, emptied and a lone slash", edDateSpinEdit, "1/2/2009", 0, "\b/", nullptr, "1/2/2009"},
      {"float spin, 2.5, a lone minus", edFloatSpinEdit, "2.5", 0, "-", nullptr, "2.5"},
      {"float spin, 2.5, letters pasted", edFloatSpinEdit, "2.5", 0, "", "abc", "2.5"},
      {"time spin, a time, a lone minus", edTimeSpinEdit, "10:30:00", 0, "-", nullptr, "10:30:00"},
      {"time spin, empty, a lone minus", edTimeSpinEdit, "", 0, "-", nullptr, ""},
      {"time spin, a time, emptied and a lone colon", edTimeSpinEdit, "10:30:00", 0, "\b:", nullptr, "10:30:00"},
      {"time spin, a time, letters pasted", edTimeSpinEdit, "10:30:00", 0, "", "abc", "10:30:00"},
      {"time spin, a time, an hour past the day", edTimeSpinEdit, "10:30:00", 0, "25:00", nullptr, "10:30:00"},
      {"time spin, a time, a time typed", edTimeSpinEdit, "10:30:00", 0, "11:45", nullptr, "11:45"},
  };
  // Enter, Tab, a click on another cell, the focus going to another control.
  for (const Case& c : cases) {
    for (const char leave : std::string("ETCF")) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << leave);
      Open(c.kind, c.text, c.opener);
      ASSERT_TRUE(grid->EditorShown());
      for (const char typed : std::string(c.typed)) {
        if (typed == '\b') Key(VK_BACK);
        else Type(std::string(1, typed));
      }
      if (c.pasted) {
        ASSERT_TRUE(SetClipboardText(c.pasted));
        Key(VK_INSERT, {ssShift});
      }
      if (leave == 'E') Key(VK_RETURN);
      else if (leave == 'T') Key(VK_TAB);
      else if (leave == 'C') Click(4, 5);
      else other->SetFocus();
      Application->ProcessMessages();
      EXPECT_FALSE(grid->EditorShown());
      EXPECT_EQ(grid->ReadRawCell(2, 3), c.stored);
      grid->SetFocus();
    }
  }
}

// ---- Ending: cell text, current cell, events ----------------------------------------------
struct EndCase {
  const char* what;
  TEditorType kind;
  const char* typed;  // typed into the open editor after its text was selected
  WORD key;           // 0: the focus goes to another control
  bool advanceOnEnter;
  const char* cell;
  TGridCoord current;
};

TEST_F(CellEditorsTest, EachEndingStoresMovesAndReports) {
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 300, 80, 20);
  grid->SetOptions(grid->Options() + TGridOptions{goTabs});
  grid->Navigation()->AdvanceAutoEdit = false;
  const EndCase cases[] = {
      {"Enter stores and stays", edEditBtn, "new", VK_RETURN, false, "new", {2, 3}},
      {"Enter with AdvanceOnEnter moves on", edEditBtn, "new", VK_RETURN, true, "new", {3, 3}},
      {"Escape restores", edEditBtn, "new", VK_ESCAPE, false, "2,3", {2, 3}},
      {"Tab stores and moves right", edEditBtn, "new", VK_TAB, false, "new", {3, 3}},
      {"focus loss stores", edEditBtn, "new", 0, false, "new", {2, 3}},
      {"spin Enter", edSpinEdit, "7", VK_RETURN, false, "7", {2, 3}},
      {"spin Tab", edSpinEdit, "8", VK_TAB, false, "8", {3, 3}},
      {"combo Enter", edComboEdit, "fig", VK_RETURN, false, "fig", {2, 3}},
      {"combo Escape", edComboEdit, "fig", VK_ESCAPE, false, "2,3", {2, 3}},
      {"unit Enter keeps the unit", edUnitEditBtn, "", VK_RETURN, false, "2,3", {2, 3}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    grid->Navigation()->AdvanceOnEnter = c.advanceOnEnter;
    Open(c.kind, "2,3");
    if (*c.typed) {
      SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
      Type(c.typed);
    }
    events.clear();
    if (c.key) Key(c.key);
    else other->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(grid->GetCellText(2, 3), c.cell);
    EXPECT_EQ(Current(), c.current);
    EXPECT_FALSE(grid->EditorShown());
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "EditingDone");
    EXPECT_EQ(events[1], "EditCellDone 2,3") << "OnEditCellDone after the loop, real column";
    grid->SetCellText(2, 3, "2,3");
    grid->SetFocus();
  }
}

// A resize that scales the columns would leave an editor control at its cell's old place and
// width: its edit ends first, storing the value while the column is still as it was.
TEST_F(CellEditorsTest, AResizeThatScalesTheColumnsEndsTheEditFirst) {
  grid->ColumnSize()->SynchWithGrid = true;
  grid->RememberColumnWidths();
  Open(edEditBtn, "2,3");
  SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
  Type("new");
  int widthWhenStored = 0;
  grid->OnEditingDone = [&](TObject*) { widthWhenStored = grid->ColWidths(2); };
  grid->SetBounds(0, 0, 720, 200);
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_FALSE(editors->EditBtn->Visible());
  EXPECT_EQ(grid->GetCellText(2, 3), "new");
  EXPECT_EQ(widthWhenStored, 60);
  EXPECT_EQ(grid->ColWidths(2), 120);
}

TEST_F(CellEditorsTest, ARefusingValidationKeepsEachEditorWithItsStatedText) {
  grid->OnCellValidate = [](TObject*, int, int, std::string& value, bool& valid) {
    valid = false;
    value = "fixed";
  };
  struct Case {
    TEditorType kind;
    const char* stays;
  };
  const Case cases[] = {{edEditBtn, "fixed"}, {edSpinEdit, "fixed"}, {edComboEdit, "fixed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Open(c.kind, "2,3");
    SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
    Type("9");
    Key(VK_RETURN);
    TWinControl* control = grid->ActiveEditorControl();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Visible());
    EXPECT_EQ(control->GetText(), c.stays);
    Key(VK_ESCAPE);
  }
}

// The invalid-entry balloons the grid asks for, as sent to their windows.
struct TShownBalloon {
  HWND Window;
  std::wstring Title, Text;
  int Icon;
};
std::vector<TShownBalloon> shownBalloons;
LRESULT CALLBACK RecordBalloons(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == EM_SHOWBALLOONTIP) {
    const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(call->lParam);
    shownBalloons.push_back({call->hwnd, tip->pszTitle, tip->pszText, tip->ttiIcon});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A refused value's balloon goes to the window the user typed in: the inplace editor, an edit
// control, a combo's edit part; a refused wide text shows none.
TEST_F(CellEditorsTest, ARefusedValuesBalloonGoesWhereTheUserTyped) {
  grid->InvalidEntryTitle = "KV320";
  grid->InvalidEntryText = "Not a byte";
  grid->InvalidEntryIcon = ieError;
  grid->OnCellValidate = [](TObject*, int, int, std::string&, bool& valid) { valid = false; };
  grid->OnCellValidateWide = [](TObject*, int, int, std::wstring&, bool& valid) { valid = false; };
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, RecordBalloons, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  TScopeGuard unhook([hook] { UnhookWindowsHookEx(hook); });
  struct Case {
    TEditorType kind;
    bool balloon;
  };
  const Case cases[] = {{edNormal, true}, {edEditBtn, true}, {edComboEdit, true}, {edUniEdit, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    shownBalloons.clear();
    Open(c.kind, "2,3");
    const HWND typedIn = GetFocus();
    SendMessageA(typedIn, EM_SETSEL, 0, -1);
    Type("9");
    Key(VK_RETURN);
    EXPECT_EQ(GetFocus(), typedIn);  // the refused edit stays open
    ASSERT_EQ(shownBalloons.size(), c.balloon ? 1u : 0u);
    if (c.balloon) {
      EXPECT_EQ(shownBalloons[0].Window, typedIn);
      EXPECT_EQ(shownBalloons[0].Title, L"KV320");
      EXPECT_EQ(shownBalloons[0].Text, L"Not a byte");
      EXPECT_EQ(shownBalloons[0].Icon, 3);
    }
    Key(VK_ESCAPE);
  }
}

// ---- Combo keys and lookup ----------------------------------------------------------------
TEST_F(CellEditorsTest, PickListLeftAndRightLeaveAndMoveTheGrid) {
  Open(edComboList, "pear");
  Key(VK_RIGHT);
  EXPECT_FALSE(editors->Combo->Visible());
  EXPECT_EQ(Current(), TGridCoord(3, 3));
  Open(edComboList, "pear");
  Key(VK_LEFT);
  EXPECT_EQ(Current(), TGridCoord(1, 3));
}

TEST_F(CellEditorsTest, LookupCompletesTypedTextFromTheItems) {
  grid->Lookup = true;
  editors->Combo->Items()->SetText("Abc\nabd");
  Open(edComboEdit, "");
  Type("ab");
  Application->ProcessMessages();
  // WM_CHAR does not raise a key-up here: the key-up of the last letter completes.
  editors->Combo->Perform(WM_KEYUP, 'B', 0);
  EXPECT_EQ(editors->Combo->GetText(), "abc");
  EXPECT_EQ(editors->Combo->ItemIndex(), 0);
  DWORD start = 0, end = 0;
  SendMessageA(editors->Combo->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 3u);
}

// Completion follows typing; a key that only moves the caret leaves the typed text, in every
// editor that completes (the inplace editor would offer its first item for nothing before the
// caret, all would complete the shorter prefix before it).
TEST_F(CellEditorsTest, MovingTheCaretNeverReplacesTheTypedText) {
  grid->Lookup = true;
  grid->LookupItems()->SetText("first\nabx");
  editors->Combo->Items()->SetText("first\nabx");
  editors->UniCombo->Items()->Clear();
  editors->UniCombo->Items()->Add(L"first");
  editors->UniCombo->Items()->Add(L"abx");
  for (TEditorType kind : {edNormal, edEditBtn, edComboEdit, edUniComboEdit}) {
    SCOPED_TRACE(int(kind));
    Open(kind, "");
    auto text = [&]() -> std::string {
      if (kind == edNormal) return Editor()->Text();
      if (kind == edUniComboEdit) return WideToAnsi(editors->UniCombo->Text());
      return grid->ActiveEditorControl()->GetText();
    };
    Key('A');
    Key('B');
    EXPECT_EQ(text(), "abx") << "typing completes";
    Key(VK_DELETE);
    ASSERT_EQ(text(), "ab") << "the added part deleted stays deleted";
    // End leaves the Unicode combo for the grid.
    for (WORD key : {VK_LEFT, VK_HOME, VK_RIGHT, VK_END}) {
      if (key == VK_END && kind == edUniComboEdit) break;
      Key(key);
      EXPECT_EQ(text(), "ab") << "after key " << key;
    }
    Key(VK_ESCAPE);
  }
}

TEST(LookupCompletion, PrefixCaseAndLength) {
  TStringList items;
  items.SetText("Abc\nabd\n" + std::string("x") + std::string(300, 'y'));
  struct Case {
    const char* typed;
    int selStart;
    bool caseSensitive;
    int index;
    size_t length;
  };
  const Case cases[] = {
      {"ab", 2, false, 0, 3},  {"ab", 2, true, 1, 3},  {"", 0, false, -1, 0},
      {"x", 1, false, 2, 256}, {"q", 1, false, -1, 0},
  };
  for (const Case& c : cases) {
    const TLookupMatch m = LookupCompletion(c.typed, c.selStart, &items, c.caseSensitive);
    EXPECT_EQ(m.Index, c.index) << c.typed;
    EXPECT_EQ(m.Text.size(), c.length) << c.typed;
  }
}

// ---- Unicode editors ----------------------------------------------------------------------
TEST_F(CellEditorsTest, WideTextGoesThroughTheUnicodeEditorsAndEscapeRestoresIt) {
  std::string encoded;
  WideToCellText(kWide, encoded);
  ASSERT_EQ(encoded, std::string(kWideCell, sizeof(kWideCell) - 1));
  for (TEditorType kind : {edUniEdit, edUniEditBtn, edUniMemo}) {
    SCOPED_TRACE(kind);
    grid->DefaultEditor = kind;
    grid->SetCellWideText(2, 3, kWide);
    grid->MoveToCell(2, 3);
    Key(VK_F2);
    auto* edit = dynamic_cast<TCustomUNIEdit*>(grid->ActiveEditorControl());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text(), kWide);
    // Typed and composed: a character after the text, then Escape brings the cell's back.
    SendMessageW(edit->Handle(), EM_SETSEL, 4, 4);
    PostMessageW(edit->Handle(), WM_CHAR, 0x0416, 1);
    Application->ProcessMessages();
    EXPECT_EQ(edit->Text(), kWide + L"\x0416");
    Key(VK_ESCAPE);
    EXPECT_EQ(grid->GetCellWideText(2, 3), kWide);
    Key(VK_F2);
    edit = dynamic_cast<TCustomUNIEdit*>(grid->ActiveEditorControl());
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit->Handle(), EM_SETSEL, 0, -1);
    PostMessageW(edit->Handle(), WM_CHAR, 0x4E2D, 1);
    Application->ProcessMessages();
    Key(VK_TAB);
    EXPECT_EQ(grid->GetCellText(2, 3), std::string("|\\\x4E\x2D", 4));
  }
}

TEST_F(CellEditorsTest, UnicodeComboCompletesInWideText) {
  grid->Lookup = true;
  editors->UniCombo->Items()->Clear();
  editors->UniCombo->Items()->Add(L"\x0416\x4E2D\xD83D\xDE00 item");
  Open(edUniComboEdit, "");
  PostMessageW(editors->UniCombo->EditHandle(), WM_CHAR, 0x0416, 1);
  Application->ProcessMessages();
  editors->UniCombo->Perform(WM_KEYUP, 'A', 0);
  EXPECT_EQ(editors->UniCombo->Text(), L"\x0416\x4E2D\xD83D\xDE00 item");
}

// One key handed from a Unicode combo to the grid moves one cell, as from the other editors:
// its edit part passes Up and Down on to the combo, which must not hand them over again.
// Down on the last row above a floating footer adds one row.
TEST_F(CellEditorsTest, OneKeyFromAUnicodeComboMovesTheGridOneCell) {
  struct Case {
    const char* what;
    TEditorType kind;
    WORD key;
    bool tabs;
    TGridCoord to;
  };
  const Case cases[] = {
      {"combo, Down", edUniComboEdit, VK_DOWN, false, {2, 4}},
      {"combo, Up", edUniComboEdit, VK_UP, false, {2, 2}},
      {"combo, Tab with goTabs", edUniComboEdit, VK_TAB, true, {3, 3}},
      {"pick list, Tab with goTabs", edUniComboList, VK_TAB, true, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetOptions(c.tabs ? grid->Options() + TGridOptions{goTabs} : grid->Options() - TGridOptions{goTabs});
    Open(c.kind, "apple");
    ASSERT_TRUE(grid->EditorShown());
    Key(c.key);
    EXPECT_EQ(Current(), c.to);
    for (int i = 0; i < 3 && grid->EditorShown(); ++i) Key(VK_ESCAPE);
  }
  grid->FloatingFooter()->SetVisible(true);
  grid->Navigation()->AppendOnArrowDown = true;
  const int lastRow = grid->RowCount() - 2;
  grid->DefaultEditor = edUniComboEdit;
  grid->MoveToCell(2, lastRow);
  Key(VK_F2);
  ASSERT_TRUE(grid->EditorShown());
  Key(VK_DOWN);
  EXPECT_EQ(grid->RowCount(), 11);
  EXPECT_EQ(Current(), (TGridCoord{2, lastRow + 1}));
}

// The list fits the widest item measured as wide text: "Ж中😀" repeated is far wider than its
// bytes would be, and past the drop-down count the scroll bar's room is added.
TEST_F(CellEditorsTest, TheUnicodeComboListFitsItsWidestWideItem) {
  grid->Navigation()->AutoComboDropSize = true;
  std::wstring wide;
  for (int i = 0; i < 12; ++i) wide += kWide;
  SIZE size{};
  HDC dc = GetDC(nullptr);
  HGDIOBJ font = SelectObject(dc, grid->Font()->Handle());
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, font);
  ReleaseDC(nullptr, dc);
  struct Case {
    const char* what;
    int items;
    int room;
  };
  const Case cases[] = {{"no scroll bar", 2, 8}, {"a scroll bar", 12, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editors->UniCombo->Items()->Clear();
    editors->UniCombo->Items()->Add(wide);
    for (int i = 1; i < c.items; ++i) editors->UniCombo->Items()->Add(L"x");
    Open(edUniComboEdit, "");
    ASSERT_LT(editors->UniCombo->Width(), size.cx);
    EXPECT_EQ(SendMessageW(editors->UniCombo->Handle(), CB_GETDROPPEDWIDTH, 0, 0), size.cx + c.room);
    Key(VK_ESCAPE);
    Application->ProcessMessages();
  }
}

// ---- Tab ----------------------------------------------------------------------------------
struct TabCase {
  const char* what;
  TGridCoord from;
  bool backward;
  TAdvanceDirection direction;
  bool editing;
  TGridCoord to;
};

TEST_F(CellEditorsTest, TabMovesToTheNextCellThatTakesTheFocus) {
  grid->Navigation()->AdvanceAutoEdit = false;
  grid->SetOptions(grid->Options() + TGridOptions{goTabs});
  grid->OnCanEditCell = [](TObject*, int row, int col, bool& can) { can = !(col == 3 && row == 2); };
  grid->MergeCellRange(4, 5, 2, 1);
  // No one sees a cell of no width or height: an editor opened there would take the keys.
  grid->SetColWidths(3, 0);
  grid->SetRowHeights(7, 0);
  const TabCase cases[] = {
      {"right", {1, 1}, false, adLeftRight, false, {2, 1}},
      {"end of the row wraps", {5, 1}, false, adLeftRight, false, {1, 2}},
      {"last cell wraps to the first", {5, 9}, false, adLeftRight, false, {1, 1}},
      {"back", {2, 1}, true, adLeftRight, false, {1, 1}},
      {"back from the first column", {1, 2}, true, adLeftRight, false, {5, 1}},
      {"down", {1, 1}, false, adTopBottom, false, {1, 2}},
      {"down at the end goes right", {1, 9}, false, adTopBottom, false, {2, 1}},
      {"up", {1, 2}, true, adTopBottom, false, {1, 1}},
      {"over a merge", {3, 5}, false, adLeftRight, false, {4, 5}},
      {"past a merge", {4, 5}, false, adLeftRight, false, {1, 6}},
      {"past a cell that may not be edited", {2, 2}, false, adLeftRight, true, {4, 2}},
      {"past a column of no width", {2, 8}, false, adLeftRight, false, {4, 8}},
      {"back past a column of no width", {4, 8}, true, adLeftRight, false, {2, 8}},
      {"past a row of no height", {5, 6}, false, adLeftRight, false, {1, 8}},
      {"down past a row of no height", {1, 6}, false, adTopBottom, false, {1, 8}},
      {"up past a row of no height", {1, 8}, true, adTopBottom, false, {1, 6}},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetOptions(c.editing ? grid->Options() + TGridOptions{goEditing} : grid->Options() - TGridOptions{goEditing});
    grid->Navigation()->TabAdvanceDirection = c.direction;
    grid->MoveToCell(c.from.X, c.from.Y);
    grid->HandleTabKey(c.backward);
    EXPECT_EQ(Current(), c.to);
  }
}

TEST_F(CellEditorsTest, TabAtTheEndAppendsOrHandsTheFocusOn) {
  grid->Navigation()->AdvanceAutoEdit = false;
  grid->SetOptions(grid->Options() - TGridOptions{goEditing} + TGridOptions{goTabs});
  grid->Navigation()->SetAdvanceInsert(true);
  int added = -1;
  grid->OnAutoAddRow = [&](TObject*, int row) { added = row; };
  grid->MoveToCell(5, 9);
  Key(VK_TAB);
  EXPECT_EQ(grid->RowCount(), 11);
  EXPECT_EQ(added, 10);
  EXPECT_EQ(Current(), TGridCoord(1, 10));

  grid->Navigation()->TabToNextAtEnd = true;
  bool parentGotTab = false;
  form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { parentGotTab |= key == VK_TAB; };
  MSG msg;
  grid->MoveToCell(5, 10);
  grid->HandleTabKey(false);
  const bool posted = PeekMessageA(&msg, form->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && msg.wParam == VK_TAB;
  EXPECT_TRUE(posted) << "the parent gets VK_TAB";
  EXPECT_EQ(grid->RowCount(), 11) << "no row appended";
  EXPECT_EQ(Current(), TGridCoord(1, 1));
  Application->ProcessMessages();
  (void)parentGotTab;
}

// A last row whose cells after the current one take no focus: Tab wraps to the first row
// and adds none; from the last column it adds one.
TEST_F(CellEditorsTest, TabAddsARowOnlyFromTheLastColumn) {
  struct Case {
    const char* what;
    int fromCol;
    int rowCount;
    TGridCoord to;
  };
  const Case cases[] = {
      {"no cell after it takes the focus", 4, 10, {1, 1}},
      {"from the last column", 5, 11, {1, 10}},
  };
  grid->Navigation()->AdvanceAutoEdit = false;
  grid->SetOptions(grid->Options() + TGridOptions{goTabs, goEditing});
  grid->Navigation()->SetAdvanceInsert(true);
  grid->OnCanEditCell = [](TObject*, int, int col, bool& can) { can = col != 5; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetRowCount(10);
    grid->MoveToCell(c.fromCol, 9);
    grid->HandleTabKey(false);
    EXPECT_EQ(grid->RowCount(), c.rowCount);
    EXPECT_EQ(Current(), c.to);
  }
}

TEST_F(CellEditorsTest, TabStopsAtOnePassWhenNoCellTakesTheFocus) {
  grid->SetOptions(grid->Options() + TGridOptions{goTabs});
  // Only the current cell may be edited: the walk comes back to it after one pass.
  grid->OnCanEditCell = [](TObject*, int row, int col, bool& can) { can = col == 2 && row == 3; };
  grid->Navigation()->AdvanceAutoEdit = false;
  grid->MoveToCell(2, 3);
  grid->HandleTabKey(false);
  EXPECT_EQ(Current(), TGridCoord(2, 3));
}

TEST_F(CellEditorsTest, AnOnKeyDownHandlerThatChangesTheKeyStopsTheTab) {
  grid->Navigation()->AdvanceAutoEdit = false;
  grid->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
    if (key == VK_TAB) key = 0;
  };
  grid->MoveToCell(2, 3);
  grid->HandleTabKey(false);
  EXPECT_EQ(Current(), TGridCoord(2, 3));
}

// ---- Faults -------------------------------------------------------------------------------
TEST_F(CellEditorsTest, TheFormGoesWithEachKindFocused) {
  std::vector<TEditorType> kinds = {edSpinEdit,    edComboEdit, edComboList, edEditBtn, edCheckBox,   edButton,
                                    edUnitEditBtn, edRichEdit,  edUniEdit,   edUniMemo, edUniEditBtn, edUniComboEdit};
  if (GridHasDatePickers()) kinds.insert(kinds.end(), {edDateEdit, edTimeEdit, edDateTimeEdit});
  for (TEditorType kind : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind));
    auto* owner = new TForm(nullptr);
    owner->SetBounds(0, 0, 300, 200);
    auto* g = new TKsqStringGrid(owner);
    g->SetParent(owner);
    g->SetBounds(0, 0, 280, 150);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->DefaultEditor = kind;
    int calls = 0;
    g->OnEditingDone = [&](TObject*) { ++calls; };
    g->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++calls; };
    g->Editors()->Combo->Items()->SetText("a\nb");
    g->MouseActions()->DirectDateDrop = true;  // the calendar open too
    owner->Show();
    g->SetFocus();
    g->MoveToCell(1, 1);
    Key(VK_F2);
    if (kind == edComboList) g->Editors()->Combo->SetDroppedDown(true);
    ASSERT_TRUE(g->EditorShown());
    delete owner;
    EXPECT_EQ(calls, 0) << "nothing called back while the form goes";
    Application->ProcessMessages();
  }
}

// A timer's handler cutting the rows under an open editor: the edit ends, and its cell,
// now outside the grid, takes nothing.
TEST_F(CellEditorsTest, RowCountCutUnderAnOpenEditorStoresNothingOutsideTheGrid) {
  Open(edEditBtn, "2,3");
  SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
  Type("gone");
  auto* timer = new TTimer(form.get());
  timer->SetInterval(1);
  timer->OnTimer = [&](TObject*) {
    timer->SetEnabled(false);
    grid->SetRowCount(3);
  };
  ASSERT_TRUE(PumpUntil([&] { return grid->RowCount() == 3; })) << "the timer never cut the rows";
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_FALSE(editors->EditBtn->Visible());
  grid->SetRowCount(10);
  EXPECT_NE(grid->GetCellText(2, 3), "gone") << "no store landed outside the grid";
  EXPECT_NE(grid->GetCellText(2, 2), "gone");
  // A stale "GridEditDone" for a cell that is gone raises nothing.
  int done = 0;
  grid->OnEditCellDone = [&](TObject*, int, int) { ++done; };
  grid->SetRowCount(3);
  PostMessageA(grid->Handle(), GridEditDoneMessage(), 2, 7);
  Application->ProcessMessages();
  EXPECT_EQ(done, 0);
}

}  // namespace

namespace {
// ---- Fixed cells --------------------------------------------------------------------------
struct FixedCase {
  const char* what;
  TGridFixedCellEdit rows, cols;
  UINT press;  // WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_LBUTTONDBLCLK
  TGridCoord cell;
  bool opens;
};

TEST_F(CellEditorsTest, FixedCellsAreEditedByTheClickTheirSettingNames) {
  const FixedCase cases[] = {
      {"left click on a fixed row", fceLeftClick, fceNone, WM_LBUTTONDOWN, {2, 0}, true},
      {"left click where only columns edit", fceNone, fceLeftClick, WM_LBUTTONDOWN, {2, 0}, false},
      {"left click on a fixed column", fceNone, fceLeftClick, WM_LBUTTONDOWN, {0, 2}, true},
      {"right click", fceRightClick, fceNone, WM_RBUTTONDOWN, {2, 0}, true},
      {"right click set for left", fceLeftClick, fceNone, WM_RBUTTONDOWN, {2, 0}, false},
      {"double click", fceDblClick, fceNone, WM_LBUTTONDBLCLK, {2, 0}, true},
      {"none", fceNone, fceNone, WM_LBUTTONDOWN, {2, 0}, false},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.what);
    grid->MouseActions()->FixedRowsEdit = c.rows;
    grid->MouseActions()->FixedColsEdit = c.cols;
    const TRect r = grid->CellRect(c.cell.X, c.cell.Y);
    const LPARAM at = MAKELPARAM(r.left + 10, r.top + 8);
    PostMessageA(grid->Handle(), c.press, c.press == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, at);
    PostMessageA(grid->Handle(), c.press == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
    TGridTransEdit* edit = editors->TransEdit;
    EXPECT_EQ(edit->Visible(), c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(BoundsOf(edit), TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1));
    EXPECT_EQ(edit->GetText(), Name(c.cell.X, c.cell.Y));
    edit->SetText("head");
    grid->SetFocus();  // the focus loss commits
    Application->ProcessMessages();
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(grid->GetCellText(c.cell.X, c.cell.Y), "head");
    grid->SetCellText(c.cell.X, c.cell.Y, Name(c.cell.X, c.cell.Y));
  }
}

TEST_F(CellEditorsTest, ARefusedFixedCellValueKeepsTheEditAndRefusesTheNextCell) {
  grid->OnCellValidate = [](TObject*, int, int, std::string&, bool& valid) { valid = false; };
  ASSERT_TRUE(grid->EditFixedCell(2, 0));
  editors->TransEdit->SetText("bad");
  EXPECT_FALSE(grid->EditFixedCell(3, 0));
  EXPECT_TRUE(editors->TransEdit->Visible());
  EXPECT_EQ(editors->TransEdit->Col, 2);
  EXPECT_EQ(grid->GetCellText(2, 0), "2,0");
  grid->OnCellValidate = nullptr;
  grid->OnCanEditCell = [](TObject*, int, int col, bool& can) { can = col != 4; };
  EXPECT_TRUE(grid->EditFixedCell(3, 0)) << "the open edit commits first";
  EXPECT_EQ(grid->GetCellText(2, 0), "bad");
  EXPECT_FALSE(grid->EditFixedCell(4, 0)) << "OnCanEditCell refuses";
}

// ---- ControlLook --------------------------------------------------------------------------
TEST_F(CellEditorsTest, ControlLookDefaultsAndAssign) {
  TControlLook* look = grid->ControlLook();
  EXPECT_EQ(look->Color(), clBlack);
  EXPECT_EQ(look->CommentColor(), clRed);
  EXPECT_EQ(look->ControlStyle(), csTheme);
  EXPECT_EQ(look->ProgressBorderColor, clGray);
  EXPECT_EQ(look->ProgressMarginX(), 2);
  EXPECT_TRUE(look->CheckedGlyph()->Empty());
  TControlLook other;
  other.SetColor(clNavy);
  other.SetControlStyle(csFlat);
  other.CheckAlwaysActive = true;
  other.SetFlatButton(true);
  other.SetProgressXP(true);
  other.FixedDropDownButton = true;
  other.SetFixedGradientDownFrom(clLime);
  other.SetFixedGradientDownTo(clOlive);
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(4, 4);
  other.SetRadioOnGlyph(glyph.get());
  look->Assign(&other);
  EXPECT_EQ(look->Color(), clNavy);
  EXPECT_EQ(look->ControlStyle(), csFlat);
  EXPECT_TRUE(look->CheckAlwaysActive);
  EXPECT_EQ(look->RadioOnGlyph()->Width(), 4);
  EXPECT_NE(look->RadioOnGlyph(), other.RadioOnGlyph()) << "a copy";
  EXPECT_EQ(look->FixedGradientDownFrom(), clLime);
  EXPECT_EQ(look->FixedGradientDownTo(), clOlive);
  EXPECT_FALSE(look->FlatButton()) << "not copied";
  EXPECT_FALSE(look->ProgressXP());
  EXPECT_FALSE(look->FixedDropDownButton);
}
}  // namespace

namespace {
// ---- Custom editors -----------------------------------------------------------------------
TEST_F(CellEditorsTest, AnInplaceLinkEditsOverTheCellAndStoresOnEnter) {
  auto* link = new TEditBoxLink(form.get());
  grid->SetCustomEditLink(link);
  TEditLink* asked = nullptr;
  grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink* l) { asked = l; };
  Open(edCustom, "2,3");
  ASSERT_NE(link->edit, nullptr);
  EXPECT_EQ(asked, link);
  EXPECT_TRUE(link->edit->Visible());
  EXPECT_EQ(link->edit->GetText(), "2,3");
  const TRect cell = grid->CellRect(2, 3);
  EXPECT_EQ(link->edit->Left(), cell.left);
  EXPECT_EQ(link->edit->Width(), cell.Width() - grid->GridLineWidth());
  SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
  Type("linked");
  Key(VK_RETURN);
  EXPECT_EQ(grid->GetCellText(2, 3), "linked");
  EXPECT_FALSE(link->edit->Visible());
  // A link that wants Enter keeps it.
  link->WantKeyReturn = true;
  Open(edCustom, "kept");
  Key(VK_RETURN);
  EXPECT_TRUE(link->edit->Visible());
  EXPECT_TRUE(grid->EditorShown());
  Key(VK_ESCAPE);
  EXPECT_EQ(grid->GetCellText(2, 3), "kept");
  // A freed link is forgotten.
  delete link;
  EXPECT_EQ(grid->CustomEditLink(), nullptr);
  Open(edCustom, "none");
  EXPECT_EQ(grid->ActiveEditorControl(), nullptr);
}

// With goTabs the link's control keeps Tab from the form: Tab and Shift+Tab store the text and
// move the grid to the next or previous cell, instead of the focus to the form's next control.
TEST_F(CellEditorsTest, TabInALinksControlMovesTheGridWithGoTabs) {
  auto* next = new TEdit(form.get());
  next->SetParent(form.get());
  next->SetBounds(0, 210, 100, 20);
  grid->SetOptions(grid->Options() + TGridOptions{goTabs});
  grid->Navigation()->AdvanceAutoEdit = false;
  auto* link = new TEditBoxLink(form.get());
  grid->SetCustomEditLink(link);
  const struct {
    TShiftState shift;
    int col;
  } cases[] = {{{}, 3}, {{ssShift}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    Open(edCustom, "2,3");
    ASSERT_NE(link->edit, nullptr);
    ASSERT_EQ(GetFocus(), link->edit->Handle());
    SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
    Type("tabbed");
    Key(VK_TAB, c.shift);
    EXPECT_EQ(grid->GetCellText(2, 3), "tabbed");
    EXPECT_EQ(Current(), (TGridCoord{c.col, 3}));
    EXPECT_EQ(GetFocus(), grid->Handle());
    EXPECT_FALSE(link->edit->Visible());
  }
}

// Without goTabs the form takes Tab and Shift+Tab from a link's control as from the other
// editors: the focus goes to the form's next control or back to the grid, and the text goes
// into the cell as the edit ends (it stayed over the cell, and the next edit opened on the old
// text). With goTabs and AdvanceAutoEdit, Tab opens the next cell's link, which keeps the focus.
TEST_F(CellEditorsTest, TabAndShiftTabLeaveALinksControlWithItsText) {
  auto* next = new TEdit(form.get());
  next->SetParent(form.get());
  next->SetBounds(0, 210, 100, 20);
  auto* link = new TEditBoxLink(form.get());
  grid->SetCustomEditLink(link);
  enum TFocus { kNext, kGrid, kLink };
  const struct {
    const char* what;
    bool tabs;
    TShiftState shift;
    TGridCoord to;
    TFocus focus;
  } cases[] = {
      {"Tab without goTabs", false, {}, {2, 3}, kNext},
      {"Shift+Tab without goTabs", false, {ssShift}, {2, 3}, kGrid},
      {"Tab with goTabs", true, {}, {3, 3}, kLink},
      {"Shift+Tab with goTabs", true, {ssShift}, {1, 3}, kLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetOptions(c.tabs ? grid->Options() + TGridOptions{goTabs} : grid->Options() - TGridOptions{goTabs});
    grid->SetFocus();
    Open(edCustom, "2,3");
    ASSERT_EQ(GetFocus(), link->edit->Handle());
    SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
    Type("tabbed");
    Key(VK_TAB, c.shift);
    EXPECT_EQ(grid->GetCellText(2, 3), "tabbed");
    EXPECT_EQ(Current(), c.to);
    const HWND focus[] = {next->Handle(), grid->Handle(), link->edit->Handle()};
    EXPECT_EQ(GetFocus(), focus[c.focus]);
    EXPECT_EQ(grid->EditorShown(), c.focus == kLink);
    EXPECT_EQ(link->edit->Visible(), c.focus == kLink);
    for (int i = 0; i < 3 && grid->EditorShown(); ++i) Key(VK_ESCAPE);
  }
  grid->SetOptions(grid->Options() - TGridOptions{goTabs});
  grid->MoveToCell(2, 3);
  Key(VK_F2);
  ASSERT_EQ(GetFocus(), link->edit->Handle());
  EXPECT_EQ(link->edit->GetText(), "tabbed");
}

TEST_F(CellEditorsTest, APopupLinkUsesTheApplicationsGridFormAgain) {
  auto* link = new TEditBoxLink(form.get());
  link->EditStyle = esPopup;
  link->PopupWidth = 120;
  link->PopupHeight = 40;
  grid->SetCustomEditLink(link);
  Open(edCustom, "2,3");
  auto* popup = dynamic_cast<TForm*>(Application->FindComponent("gridform"));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Owner(), Application);
  POINT corner{grid->CellRect(2, 3).left, grid->CellRect(2, 3).top};
  ClientToScreen(grid->Handle(), &corner);
  EXPECT_EQ(popup->Left(), corner.x);
  EXPECT_EQ(popup->Top(), corner.y);
  EXPECT_EQ(popup->Width(), 120);
  EXPECT_EQ(link->edit->Parent(), popup);
  SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
  Type("popped");
  form->SetFocus();  // the popup loses activation: the value is stored
  grid->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(grid->GetCellText(2, 3), "popped");
  Open(edCustom, "again");
  EXPECT_EQ(Application->FindComponent("gridform"), popup) << "reused";
  Key(VK_ESCAPE);
  delete popup;
}

// Another component of the application named "gridform" gives way to the popup form: the
// edit opens in it instead of failing on the taken name.
TEST_F(CellEditorsTest, APopupLinkTakesTheNameFromAnotherComponent) {
  auto* other = new TComponent(Application);
  other->SetName("gridform");
  auto* link = new TEditBoxLink(form.get());
  link->EditStyle = esPopup;
  link->PopupWidth = 120;
  link->PopupHeight = 40;
  grid->SetCustomEditLink(link);
  ASSERT_NO_THROW(Open(edCustom, "2,3"));
  auto* popup = dynamic_cast<TForm*>(Application->FindComponent("gridform"));
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(link->edit, nullptr);
  EXPECT_EQ(link->edit->Parent(), popup);
  EXPECT_EQ(link->edit->GetText(), "2,3");
  Key(VK_ESCAPE);
  delete popup;
}

// ---- Form controls in cells ---------------------------------------------------------------
class FormControlsTest : public CellEditorsTest {
 protected:
  // A point on a tag, found by hit-testing the cell as painting lays it out: over the whole
  // area of a cell merged with the next `across` columns.
  POINT TagPoint(int col, int row, const std::string& id, int across = 0) {
    const TRect first = grid->CellRect(col, row), last = grid->CellRect(col + across, row);
    const TRect cell(first.left, first.top, last.right, last.bottom);
    TRect r = cell;
    r.left += grid->CellMargin.x + 1;
    r.top += grid->CellMargin.y + 1;
    HDC dc = GetDC(grid->Handle());
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font()->Assign(grid->Font());
    POINT found{-1, -1};
    for (int y = cell.top + 1; y < cell.bottom && found.x < 0; y += 2)
      for (int x = cell.left + 1; x < cell.right && found.x < 0; x += 2) {
        TMiniHtmlExResults results;
        DrawMiniHtmlEx({.Canvas = &canvas,
                        .Text = grid->GetCellText(col, row),
                        .Rect = r,
                        .X = x,
                        .Y = y,
                        .CheckHotSpot = true,
                        .Window = grid->Handle()},
                       results);
        if (results.CtrlID == id) found = {x + 2, y + 2};
      }
    canvas.SetHandle(nullptr);
    ReleaseDC(grid->Handle(), dc);
    return found;
  }
  void Press(int col, int row, const std::string& id, int across = 0) {
    const POINT p = TagPoint(col, row, id, across);
    ASSERT_GE(p.x, 0) << id;
    PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Application->ProcessMessages();
  }
  std::string ValueOf(const std::string& id) {
    const std::string text = grid->GetCellText(2, 3);
    const size_t at = text.find("ID=\"" + id + "\"");
    const size_t start = text.rfind("<", at);
    return minihtml::ParseHtmlControlTag(text.substr(start, text.find('>', at) - start + 1)).Value;
  }
};

TEST_F(FormControlsTest, ChecksAndRadioGroupsRewriteTheirValues) {
  grid->SetDefaultRowHeight(30);
  grid->SetColWidths(2, 200);
  grid->SetCellText(2, 3,
                    "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"true\" WIDTH=\"16\"> "
                    "<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"16\">"
                    "<CONTROL TYPE=\"RADIO\" ID=\"r2\" VALUE=\"FALSE\" WIDTH=\"16\">");
  std::vector<std::string> clicks;
  grid->OnControlClick = [&](TObject*, int, int, const std::string& id, const std::string& type,
                             const std::string& value) { clicks.push_back(id + " " + type + " " + value); };
  Press(2, 3, "c");
  EXPECT_EQ(ValueOf("c"), "TRUE") << "only the exact TRUE counts as set";
  Press(2, 3, "c");
  EXPECT_EQ(ValueOf("c"), "FALSE");
  Press(2, 3, "r2");
  EXPECT_EQ(ValueOf("r1"), "FALSE");
  EXPECT_EQ(ValueOf("r2"), "TRUE");
  EXPECT_EQ(clicks, (std::vector<std::string>{"c CHECK true", "c CHECK TRUE", "r2 RADIO FALSE"}));
}

// A cell merged over several columns paints its tags across all of them; a press reaches the
// tag painted under it, past the first column too.
TEST_F(FormControlsTest, TagsOfAMergedCellAnswerWhereTheyArePainted) {
  grid->SetDefaultRowHeight(30);
  grid->SetColWidths(2, 40);
  for (int col = 3; col <= 5; ++col) grid->SetColWidths(col, 80);
  grid->MergeCellRange(2, 3, 4, 1);
  grid->SetCellText(2, 3,
                    "Name <CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"KV\" WIDTH=\"50\"> "
                    "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\"> "
                    "<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"16\">"
                    "<CONTROL TYPE=\"RADIO\" ID=\"r2\" VALUE=\"FALSE\" WIDTH=\"16\"> "
                    "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"40\"> "
                    "<CONTROL TYPE=\"EDIT\" ID=\"e2\" VALUE=\"\" WIDTH=\"30\">");
  ASSERT_GE(TagPoint(2, 3, "b", 3).x, grid->CellRect(4, 3).left) << "the button lies in a later column";
  ASSERT_LT(TagPoint(2, 3, "e2", 3).y, grid->CellRect(2, 3).bottom) << "and every tag in the row";
  Press(2, 3, "c", 3);
  EXPECT_EQ(ValueOf("c"), "FALSE");
  Press(2, 3, "r2", 3);
  EXPECT_EQ(ValueOf("r1"), "FALSE");
  EXPECT_EQ(ValueOf("r2"), "TRUE");
  // The button is drawn pressed from the press to the release: both repaint it.
  const POINT button = TagPoint(2, 3, "b", 3);
  bool repainted = false;
  const TWndMethod previous = grid->WindowProc;
  grid->WindowProc = [&](TMessage& m) {
    RECT update;
    if (m.Msg == WM_PAINT && GetUpdateRect(grid->Handle(), &update, FALSE) && PtInRect(&update, button))
      repainted = true;
    previous(m);
  };
  Application->ProcessMessages();
  repainted = false;
  PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
  Application->ProcessMessages();
  EXPECT_TRUE(grid->ControlButtonDown());
  EXPECT_TRUE(repainted) << "pressed";
  repainted = false;
  PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(button.x, button.y));
  Application->ProcessMessages();
  EXPECT_TRUE(repainted) << "released";
  grid->WindowProc = previous;
  // Tab goes on to the next edit, laid out over the merged area as well.
  Press(2, 3, "e", 3);
  ASSERT_TRUE(grid->ControlEditActive());
  SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
  Type("X");
  Key(VK_TAB);
  EXPECT_EQ(ValueOf("e"), "X");
  ASSERT_TRUE(grid->ControlEditActive());
  EXPECT_EQ(grid->ControlID(), "e2");
  const POINT second = TagPoint(2, 3, "e2", 3);
  TControlEdit* edit = editors->ControlEdit;
  EXPECT_TRUE(edit->Left() <= second.x && second.x < edit->Left() + edit->Width()) << edit->Left();
  Key(VK_RETURN);
}

TEST_F(FormControlsTest, EachEditTypeWritesItsTextBackIntoTheTag) {
  grid->SetDefaultRowHeight(30);
  grid->SetColWidths(2, 300);
  struct Case {
    const char* type;
    const char* extra;
    const char* typed;
    const char* value;
    char passwordChar;
  };
  const Case cases[] = {
      {"EDIT", "", "a<b&c", "a<b&c", 0},
      {"PASSWORD", "", "secret", "secret", '*'},
      {"MASK", " PROP=\"00-00\"", "1234", "12-34", 0},
      {"COMBO", "", "pick", "pick", 0},
  };
  std::vector<std::string> done;
  grid->OnControlEditDone = [&](TObject*, int, int, const std::string& id, const std::string&,
                                const std::string& value) { done.push_back(id + "=" + value); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    grid->SetCellText(
        2, 3, std::string("<CONTROL TYPE=\"") + c.type + "\" ID=\"t\" VALUE=\"\" WIDTH=\"120\"" + c.extra + ">");
    Press(2, 3, "t");
    ASSERT_TRUE(grid->ControlEditActive());
    TWinControl* control = GetFocus() == editors->ControlEdit->Handle()
                               ? static_cast<TWinControl*>(editors->ControlEdit)
                               : editors->ControlCombo;
    if (c.passwordChar) {
      EXPECT_EQ(editors->ControlEdit->PasswordChar(), c.passwordChar);
    }
    Type(c.typed);
    Key(VK_RETURN);
    EXPECT_FALSE(grid->ControlEditActive());
    EXPECT_FALSE(control->Visible());
    EXPECT_EQ(ValueOf("t"), c.value);
    EXPECT_EQ(done.back(), std::string("t=") + c.value);
  }
  EXPECT_NE(grid->GetCellText(2, 3).find("VALUE=\"pick\""), std::string::npos);
}

// A press into an edit tag leaves the caret at the character under the pointer, as a press
// into an edit does: what is typed goes in there and the value around it stays.
TEST_F(FormControlsTest, APressIntoAnEditTagPutsTheCaretUnderThePointer) {
  grid->SetDefaultRowHeight(30);
  grid->SetColWidths(2, 300);
  const std::string tag = "Name <CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"KV320\" WIDTH=\"70\">";
  grid->SetCellText(2, 3, tag);
  Press(2, 3, "name");
  ASSERT_TRUE(grid->ControlEditActive());
  TControlEdit* edit = editors->ControlEdit;
  // Just right of where the edit draws a character, in the grid's coordinates.
  const auto atChar = [&](int index) {
    const LRESULT at = SendMessageA(edit->Handle(), EM_POSFROMCHAR, index, 0);
    return POINT{edit->Left() + static_cast<short>(LOWORD(at)) + 1, edit->Top() + edit->Height() / 2};
  };
  const struct {
    POINT at;
    const char* value;
  } cases[] = {
      {atChar(2), "KVabc320"},
      {atChar(4), "KV32abc0"},
      {{edit->Left() + edit->Width() - 3, edit->Top() + edit->Height() / 2}, "KV320abc"},
  };
  Key(VK_RETURN);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    grid->SetCellText(2, 3, tag);
    PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
    PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
    Application->ProcessMessages();
    ASSERT_TRUE(grid->ControlEditActive());
    Type("abc");
    Key(VK_RETURN);
    EXPECT_EQ(ValueOf("name"), c.value);
  }
}

// The pressed BUTTON tag is drawn down from the press to the release, and only it: the cell's
// other button keeps its look, and the release paints the cell as it was.
TEST_F(FormControlsTest, APressedButtonTagIsDrawnDownUntilTheRelease) {
  grid->SetDefaultRowHeight(30);
  grid->SetColWidths(2, 200);
  grid->SetCellText(2, 3,
                    "Do <CONTROL TYPE=\"BUTTON\" ID=\"a\" VALUE=\"A\" WIDTH=\"50\"> "
                    "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"B\" WIDTH=\"50\">");
  grid->MoveToCell(2, 3);
  Application->ProcessMessages();
  const POINT b = TagPoint(2, 3, "b");
  ASSERT_GE(b.x, 0);
  const auto up = Painted(grid);
  PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
  Application->ProcessMessages();
  ASSERT_TRUE(grid->ControlButtonDown());
  const auto down = Painted(grid);
  const TRect changed = DifferingBox(up.get(), down.get());
  ASSERT_NE(changed, NoPixels) << "the pressed button is drawn down";
  const TRect cell = grid->CellRect(2, 3);
  EXPECT_GE(changed.left, b.x - 6) << "the other button keeps its look";
  EXPECT_LE(changed.right, b.x + 50);
  EXPECT_GE(changed.top, cell.top);
  EXPECT_LE(changed.bottom, cell.bottom);
  PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
  Application->ProcessMessages();
  const auto released = Painted(grid);
  EXPECT_TRUE(SamePixels(released.get(), up.get(), TRect(0, 0, grid->Width(), grid->Height())));
}

// Tab from the cell's last edit tag leaves the cell as Tab leaves any field: the value is
// written back and the next cell becomes current, counted from the tag's cell, also when the
// press left another cell current.
TEST_F(FormControlsTest, TabFromTheLastEditTagGoesOnToTheNextCell) {
  grid->SetDefaultRowHeight(30);
  grid->SetColWidths(2, 300);
  const struct {
    const char* what;
    std::string text;
    const char* last;
  } cases[] = {
      {"a single edit tag", "Name <CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"KV320\" WIDTH=\"70\">", "name"},
      {"the second of two",
       "<CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"KV320\" WIDTH=\"70\"> "
       "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\"> "
       "<CONTROL TYPE=\"EDIT\" ID=\"e2\" VALUE=\"\" WIDTH=\"40\">",
       "e2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetCellText(2, 3, c.text);
    grid->MoveToCell(1, 1);
    Press(2, 3, c.last);
    ASSERT_TRUE(grid->ControlEditActive());
    SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
    Type("X");
    Key(VK_TAB);
    EXPECT_EQ(ValueOf(c.last), "X");
    EXPECT_FALSE(grid->ControlEditActive());
    EXPECT_EQ(Current(), TGridCoord(3, 3));
    EXPECT_EQ(GetFocus(), grid->Handle());
  }
}

// Tab onto a cell of form-control tags, from the grid or from any editor, opens the cell's
// first edit tag, never a text editor over the tags: what is typed becomes that tag's VALUE
// and every other tag stays. Onto a cell without an edit tag the grid keeps the keys, and
// what is typed there changes nothing.
TEST_F(FormControlsTest, TabOntoACellOfTagsOpensItsFirstEditTag) {
  grid->SetOptions(grid->Options() + TGridOptions{goTabs});
  grid->SetDefaultRowHeight(30);
  grid->SetColWidths(2, 300);
  const std::string tags =
      "Name <CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\"> "
      "<CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"KV320\" WIDTH=\"70\"> "
      "<CONTROL TYPE=\"EDIT\" ID=\"e2\" VALUE=\"\" WIDTH=\"40\">";
  const std::string noEditTag =
      "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\"> "
      "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"40\">";
  const struct {
    const char* what;
    TGridCoord from;
    TEditorType editor;  // edNone: no editor open at the start
    bool backward;
    const std::string& text;
    bool alwaysEdit = false;  // the focus coming back to the grid opens its editor
  } cases[] = {
      {"Tab in the grid", {1, 3}, edNone, false, tags},
      {"Tab from the text editor", {1, 3}, edNormal, false, tags},
      {"Tab from the text editor, always editing", {1, 3}, edNormal, false, tags, true},
      {"Tab from the push button editor", {1, 3}, edButton, false, tags},
      {"Tab from the check box editor", {1, 3}, edCheckBox, false, tags},
      {"Shift+Tab from the next cell's editor", {3, 3}, edNormal, true, tags},
      {"Tab onto a cell without an edit tag", {1, 3}, edNormal, false, noEditTag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetCellText(2, 3, c.text);
    grid->DefaultEditor = c.editor == edNone ? edNormal : c.editor;
    grid->Navigation()->AlwaysEdit = c.alwaysEdit;
    grid->MoveToCell(c.from.X, c.from.Y);
    if (c.editor != edNone) Key(VK_F2);
    Key(VK_TAB, c.backward ? TShiftState{ssShift} : TShiftState{});
    ASSERT_EQ(Current(), TGridCoord(2, 3));
    EXPECT_FALSE(EditorShowing()) << "no text editor over the tags";
    if (&c.text == &noEditTag) {
      EXPECT_FALSE(grid->ControlEditActive());
      EXPECT_EQ(GetFocus(), grid->Handle());
      Type("x");
      EXPECT_EQ(grid->GetCellText(2, 3), noEditTag);
      continue;
    }
    ASSERT_TRUE(grid->ControlEditActive());
    EXPECT_EQ(grid->ControlID(), "name");
    EXPECT_EQ(GetFocus(), editors->ControlEdit->Handle());
    SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
    Type("X");
    Key(VK_RETURN);
    EXPECT_EQ(ValueOf("name"), "X");
    EXPECT_EQ(ValueOf("c"), "TRUE");
    EXPECT_EQ(grid->GetCellText(2, 3).rfind("Name <CONTROL", 0), 0u) << grid->GetCellText(2, 3);
  }
}

// Enter advancing onto a cell of form-control tags, or a press beside its tags with direct
// editing, opens no text editor over the tags: what is typed next leaves the cell as it was.
TEST_F(FormControlsTest, NoTextEditorOpensOverACellOfTags) {
  grid->SetDefaultRowHeight(30);
  grid->SetColWidths(2, 300);
  const std::string tags = "Name <CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"KV320\" WIDTH=\"70\">";
  const struct {
    const char* what;
    std::function<void()> arrive;
  } cases[] = {
      {"Enter advancing from the text editor",
       [&] {
         grid->Navigation()->AdvanceOnEnter = true;
         grid->MoveToCell(1, 3);
         Key(VK_F2);
         Key(VK_RETURN);
       }},
      {"a press beside the tags with direct editing",
       [&] {
         grid->MouseActions()->DirectEdit = true;
         grid->MoveToCell(1, 3);
         const TRect cell = grid->CellRect(2, 3);
         PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.right - 4, cell.bottom - 4));
         PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(cell.right - 4, cell.bottom - 4));
         Application->ProcessMessages();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetCellText(2, 3, tags);
    c.arrive();
    ASSERT_EQ(Current(), TGridCoord(2, 3));
    EXPECT_FALSE(EditorShowing()) << "no text editor over the tags";
    Type("x");
    EXPECT_EQ(grid->GetCellText(2, 3), tags);
    grid->Navigation()->AdvanceOnEnter = false;
    grid->MouseActions()->DirectEdit = false;
  }
}
}  // namespace

namespace {
// ---- Rich text and the remaining edges ----------------------------------------------------
const char kRedRtf[] = "{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 Red\\cf0  black\\par}";

TEST_F(CellEditorsTest, TheRichEditorShowsTheCellsRunsAndGrowsTheRowWhileTyping) {
  grid->SetColWidths(2, 120);
  grid->SizeWhileTyping()->Height = true;
  grid->Navigation()->EditSelectAll = false;
  std::vector<int> sized;
  grid->OnEndRowSize = [&](TObject*, int row) { sized.push_back(row); };
  Open(edRichEdit, kRedRtf);
  TKsqRichEdit* rich = editors->RichEdit;
  ASSERT_TRUE(rich->Visible());
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(rich->Width(), rich->Height());
  HDC dc = bitmap->Canvas()->Handle();
  SendMessageA(rich->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  int red = 0;
  for (int y = 0; y < rich->Height(); ++y)
    for (int x = 0; x < rich->Width(); ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  EXPECT_GT(red, 5) << "the red run paints red";
  // The size the content asks for as typing reports it (Wine's rich edit reports one line).
  REQRESIZE request{};
  request.nmhdr.hwndFrom = rich->Handle();
  request.nmhdr.code = EN_REQUESTRESIZE;
  request.rc = RECT{0, 0, 100, 60};
  rich->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(grid->RowHeights(3), 65);
  EXPECT_EQ(rich->Height(), 64);
  EXPECT_EQ(sized, std::vector<int>{3});
  rich->LockAutoGrow();
  request.rc.bottom = 90;
  rich->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(grid->RowHeights(3), 65) << "locked while the grid loads the text";
  rich->UnlockAutoGrow();
  Type("x");
  Key(VK_TAB);
  grid->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(grid->GetCellText(2, 3).rfind("{\\rtf", 0), 0u) << "stored as rich text";
}

// The hidden rich edit that lays rich text out for painting lets the cells under it show
// through, also as a window made anew; the editing one is an ordinary window.
TEST_F(CellEditorsTest, TheHiddenRichTextLayoutWindowIsTransparent) {
  const auto transparent = [](TWinControl* control) {
    return (GetWindowLongA(control->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;
  };
  EXPECT_TRUE(transparent(editors->RichMeasure));
  editors->RichMeasure->RecreateWindow();
  EXPECT_TRUE(transparent(editors->RichMeasure));
  EXPECT_FALSE(transparent(editors->RichEdit));
  // The routine adds the one style and keeps the others.
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  const LONG before = GetWindowLongA(edit->Handle(), GWL_EXSTYLE);
  SetWindowTransparentStyle(edit->Handle());
  EXPECT_EQ(GetWindowLongA(edit->Handle(), GWL_EXSTYLE), before | WS_EX_TRANSPARENT);
  EXPECT_NE(before & ~WS_EX_TRANSPARENT, 0);
}

TEST_F(CellEditorsTest, ADateSpinTextThatIsNoDateStoresNothing) {
  Open(edDateSpinEdit, "1/2/2009");
  editors->Spin->SetText("no date");
  grid->SetFocus();  // the edit ends by focus loss: no validation writes the text
  Application->ProcessMessages();
  EXPECT_EQ(grid->GetCellText(2, 3), "1/2/2009");
}

TEST_F(CellEditorsTest, AnEditorOwnedByNoGridIsAPlainControl) {
  auto* spin = new TGridSpin(form.get());
  spin->SetParent(form.get());
  EXPECT_EQ(spin->Grid(), nullptr);
  spin->SetFocus();
  spin->Perform(WM_KEYDOWN, VK_RETURN, 0);
  spin->Perform(CM_WANTSPECIALKEY, VK_TAB, 0);
  grid->SetFocus();  // its exit calls nobody
  Application->ProcessMessages();
}
}  // namespace

namespace {
// The cell has the buttons because the application says so, or because its editor is a spin.
TEST_F(CellEditorsTest, APressOnAnAlwaysVisibleSpinStepsTheOpeningEditor) {
  grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
  grid->MouseActions()->DirectEdit = true;
  grid->DefaultEditor = edSpinEdit;
  struct Case {
    int dy;  // from the cell's top
    const char* shown;
  };
  const Case cases[] = {{15, "4"}, {4, "6"}};
  for (const bool byEvent : {true, false}) {
    SCOPED_TRACE(byEvent ? "OnHasSpinEdit" : "the editor's kind");
    grid->OnHasSpinEdit = {};
    if (byEvent) grid->OnHasSpinEdit = [](TObject*, int, int, bool& has) { has = true; };
    for (const Case& c : cases) {
      grid->SetCellText(2, 3, "5");
      const TRect r = grid->CellRect(2, 3);
      const LPARAM at = MAKELPARAM(r.right - 5, r.top + c.dy);
      PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, at);
      Application->ProcessMessages();
      ASSERT_TRUE(editors->Spin->Visible());
      EXPECT_EQ(editors->Spin->GetText(), c.shown);
      Key(VK_ESCAPE);
      grid->MoveToCell(1, 1);
    }
  }
}
}  // namespace

namespace {
// ---- Focus --------------------------------------------------------------------------------
TEST_F(CellEditorsTest, WithAlwaysEditTheFocusComingBackOpensTheEditor) {
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 300, 80, 20);
  grid->Navigation()->AlwaysEdit = true;
  grid->MoveToCell(2, 3);
  Key(VK_F2);  // the platform's editor exists from here on
  ASSERT_TRUE(EditorShowing());
  other->SetFocus();
  Application->ProcessMessages();
  grid->HideEditor();
  grid->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(EditorShowing());
  other->SetFocus();
  grid->HideEditor();
  grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
  grid->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(EditorShowing()) << "a cell that may not be edited stays closed";
}

// A grid cut down to its header row or column shows no current cell when it gets the focus.
TEST_F(CellEditorsTest, TheFocusMovesTheSelectionOfAHeaderOnlyGridOutside) {
  struct Case {
    const char* what;
    bool rowsOnly, colsOnly;
    TGridRect selected;
    bool hidden;
  };
  const Case cases[] = {
      {"only the fixed row", true, false, {1, 0, 1, 0}, true},
      {"only the fixed column", false, true, {0, 1, 0, 1}, true},
      {"normal cells left", false, false, {1, 1, 1, 1}, false},
  };
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(0, 300, 80, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->FixedRowAlways = c.rowsOnly;
    grid->FixedColAlways = c.colsOnly;
    if (c.rowsOnly) grid->RemoveRows(1, grid->RowCount() - 1);
    if (c.colsOnly) grid->RemoveCols(1, grid->ColCount() - 1);
    grid->SetSelection(c.selected);
    other->SetFocus();
    grid->SetFocus();
    Application->ProcessMessages();
    const TGridRect s = grid->Selection();
    if (c.hidden) EXPECT_EQ(s, (TGridRect{grid->ColCount(), grid->RowCount(), grid->ColCount(), grid->RowCount()}));
    else EXPECT_EQ(s, c.selected);
    grid->SetRowCount(10);
    grid->SetColCount(6);
  }
}

TEST_F(CellEditorsTest, APressedFormButtonIsReleasedWhenTheFocusGoes) {
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  grid->SetColWidths(2, 120);
  grid->SetCellText(2, 3, "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"40\">");
  grid->ClickCellControl(2, 3, "b", "BUTTON", "Go", TRect(0, 0, 40, 20), {10, 10});
  EXPECT_TRUE(grid->ControlButtonDown());
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(grid->ControlButtonDown());
}
}  // namespace

namespace {
// ---- Editor keys --------------------------------------------------------------------------
TEST_F(CellEditorsTest, TheComboWheelStaysInTheList) {
  std::vector<int> reported;
  grid->OnComboChange = [&](TObject*, int, int, int index, const std::string&) { reported.push_back(index); };
  Open(edComboList, "pear");
  TGridCombo* combo = editors->Combo;
  const WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), up = MAKEWPARAM(0, WHEEL_DELTA);
  struct Step {
    WPARAM wheel;
    int index;
  };
  const Step steps[] = {{down, 2}, {down, 2}, {up, 1}, {up, 0}, {up, 0}};
  for (const Step& s : steps) {
    combo->Perform(grid->WheelMessage(), s.wheel, 0);
    EXPECT_EQ(combo->ItemIndex(), s.index);
  }
  EXPECT_EQ(reported, (std::vector<int>{2, 1, 0})) << "a step that stays reports nothing";
  Key(VK_ESCAPE);
}

TEST_F(CellEditorsTest, EscapeEndsACheckBoxEdit) {
  Open(edCheckBox, "yes");
  ASSERT_TRUE(editors->CheckBox->Visible());
  Key(VK_ESCAPE);
  EXPECT_FALSE(editors->CheckBox->Visible());
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_EQ(grid->GetCellText(2, 3), "yes");
}

TEST_F(CellEditorsTest, TheNumberEditButtonsLetThroughWhatANumberHolds) {
  int beeps = 0;
  SetEditorBeepHandler([&] { ++beeps; });
  struct Case {
    TEditorType kind;
    const char* typed;
    const char* text;
    int beeps;
  };
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  const Case cases[] = {
      {edNumericEditBtn, "-12", "-12", 0},   {edNumericEditBtn, "1-2a", "12", 2}, {edFloatEditBtn, "1.5.2", "1.52", 0},
      {edFloatEditBtn, "1,000x", "1000", 0}, {edFloatEditBtn, "-1-", "-1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    beeps = 0;
    Open(c.kind, "");
    Type(c.typed);
    EXPECT_EQ(editors->EditBtn->GetText(), c.text);
    EXPECT_EQ(beeps, c.beeps);
    Key(VK_ESCAPE);
  }
  SetEditorBeepHandler(nullptr);
}
}  // namespace

namespace {
// A link editing with a combo box.
class TComboLink : public TEditLink {
 public:
  using TEditLink::TEditLink;
  TWinControl* GetEditControl() override { return combo; }
  void CreateEditControl(TWinControl* parent) override {
    if (combo) return;
    combo = new TComboBox(parent);
    combo->SetParent(parent);
    combo->SetStyle(Style);
    combo->Items()->SetText("short\n" + std::string(300, 'L'));
  }
  void ReadEditorText(std::string& text) override { text = combo->GetText(); }
  void LoadEditorText(const std::string& text) override {
    if (Style == csDropDown) combo->SetText(text);
  }
  TComboBox* combo = nullptr;
  TComboBoxStyle Style = csDropDownList;
};

// A link's drop-down combo takes the keys in its edit part, whose key-downs never pass the
// combo's own procedure: Enter, Escape, the arrows and (with goTabs) Tab there reach the grid
// as from any link's control, where they stayed in the combo and the edit went on.
TEST_F(CellEditorsTest, TheKeysInALinksDropDownComboReachTheGrid) {
  auto* link = new TComboLink(form.get());
  link->Style = csDropDown;
  grid->SetCustomEditLink(link);
  grid->SetOptions(grid->Options() + TGridOptions{goTabs});
  grid->Navigation()->AdvanceAutoEdit = false;
  const struct {
    const char* what;
    WORD key;
    std::string stored;
    TGridCoord to;
  } cases[] = {
      {"Enter", VK_RETURN, "typed", {2, 3}},
      {"Escape", VK_ESCAPE, "2,3", {2, 3}},
      {"Down", VK_DOWN, "typed", {2, 4}},
      {"Tab", VK_TAB, "typed", {3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(edCustom, "2,3");
    ASSERT_TRUE(IsChild(link->combo->Handle(), GetFocus()));
    SendMessageA(link->combo->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    Type("typed");
    Key(c.key);
    EXPECT_EQ(grid->GetCellText(2, 3), c.stored);
    EXPECT_EQ(Current(), c.to);
    EXPECT_FALSE(grid->EditorShown());
    EXPECT_EQ(GetFocus(), grid->Handle());
  }
}

// Typing in another combo of the grid (here ones an application placed over a cell) reports no
// item, the current cell as displayed and the combo editor's text; a list box's notification
// of the same code reports nothing.
TEST_F(CellEditorsTest, TypingInAnyComboOfTheGridReportsTheComboEditorsText) {
  std::vector<std::string> reported;
  grid->OnComboChange = [&](TObject*, int col, int row, int index, const std::string& text) {
    reported.push_back(std::to_string(col) + "," + std::to_string(row) + ":" + std::to_string(index) + ":" + text);
  };
  Open(edComboEdit, "pear");
  Key(VK_ESCAPE);
  grid->MoveColumn(1, 4);  // the current column 2 now shows real column 3
  grid->MoveToCell(2, 3);
  reported.clear();
  auto* placed = new TComboBox(form.get());
  placed->SetParent(grid);
  placed->SetBoundsRect(grid->CellRect(4, 6));
  auto* list = new TListBox(form.get());
  list->SetParent(grid);
  list->SetBoundsRect(grid->CellRect(4, 8));
  Application->ProcessMessages();
  placed->SetFocus();
  Type("k");
  EXPECT_EQ(placed->GetText(), "k");
  EXPECT_EQ(reported, std::vector<std::string>{"2,3:-1:" + editors->Combo->GetText()});
  EXPECT_EQ(editors->Combo->GetText(), "pear");
  reported.clear();
  SendMessageA(grid->Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_KILLFOCUS), reinterpret_cast<LPARAM>(list->Handle()));
  EXPECT_TRUE(reported.empty());
  // A system combo box a program made without the class library reports as well.
  const TRect cell = grid->CellRect(4, 7);
  HWND system = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, cell.left, cell.top, 80, 100,
                                grid->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(system, nullptr);
  SetFocus(GetWindow(system, GW_CHILD));
  Type("k");
  DestroyWindow(system);
  EXPECT_EQ(reported, std::vector<std::string>{"2,3:-1:" + editors->Combo->GetText()});
}

TEST_F(CellEditorsTest, ALinksComboReportsItsSelectionWithTheWholeItem) {
  auto* link = new TComboLink(form.get());
  grid->SetCustomEditLink(link);
  std::vector<std::string> reported;
  grid->OnComboChange = [&](TObject*, int col, int, int index, const std::string& item) {
    reported.push_back(std::to_string(col) + ":" + std::to_string(index) + ":" + std::to_string(item.size()));
  };
  Open(edCustom, "");
  ASSERT_NE(link->combo, nullptr);
  SendMessageA(link->combo->Handle(), CB_SETCURSEL, 1, 0);
  SendMessageA(grid->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(link->combo->Handle()));
  SendMessageA(link->combo->Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageA(grid->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(link->combo->Handle()));
  EXPECT_EQ(reported, (std::vector<std::string>{"2:1:300", "2:-1:0"}));
  Key(VK_ESCAPE);
}
}  // namespace

namespace {
TEST_F(CellEditorsTest, APressThatAsksForTheCaretPutsItUnderThePointerInTheCombo) {
  grid->MouseActions()->CaretPositioning = true;
  grid->MouseActions()->DirectEdit = true;
  grid->DefaultEditor = edComboEdit;
  grid->SetCellText(2, 3, "abcdefgh");
  const TRect r = grid->CellRect(2, 3);
  POINT at{r.left + 30, r.top + 8};
  POINT screen = at;
  ClientToScreen(grid->Handle(), &screen);
  SetCursorPos(screen.x, screen.y);
  PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Application->ProcessMessages();
  ASSERT_TRUE(editors->Combo->Visible());
  DWORD start = 0, end = 0;
  SendMessageA(editors->Combo->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_GT(start, 0u);
  EXPECT_LT(start, 8u);
  EXPECT_EQ(start, end);
  Key(VK_ESCAPE);
}
}  // namespace

namespace {
// An input method whose composition result is "Ж中😀".
class TComposedInput : public TInputMethodPort {
 public:
  HIMC GetContext(HWND) override { return reinterpret_cast<HIMC>(0x1234); }
  void ReleaseContext(HWND, HIMC) override {}
  LONG ResultString(HIMC, void* buffer, DWORD bytes) override {
    const LONG size = static_cast<LONG>(kWide.size() * 2);
    if (buffer) std::memcpy(buffer, kWide.data(), std::min<DWORD>(bytes, static_cast<DWORD>(size)));
    return size;
  }
};

TEST_F(CellEditorsTest, AComposedWideTextReachesTheCellThroughTheUnicodeEditor) {
  TComposedInput composed;
  SetInputMethodPort(&composed);
  Open(edUniEdit, "");
  auto* edit = dynamic_cast<TCustomUNIEdit*>(grid->ActiveEditorControl());
  ASSERT_NE(edit, nullptr);
  SendMessageW(edit->Handle(), WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
  EXPECT_EQ(edit->Text(), kWide);
  Key(VK_RETURN);
  SetInputMethodPort(nullptr);
  EXPECT_EQ(grid->GetCellText(2, 3), std::string(kWideCell, sizeof(kWideCell) - 1));
  EXPECT_EQ(grid->GetCellWideText(2, 3), kWide);
}
}  // namespace

namespace {
TEST_F(CellEditorsTest, TheCursorWalksOutOfTheEditButtonAtItsEnds) {
  grid->Navigation()->CursorWalkEditor = true;
  grid->Navigation()->CursorWalkAlwaysEdit = false;
  Open(edEditBtn, "ab");
  SendMessageA(GetFocus(), EM_SETSEL, 2, 2);
  Key(VK_RIGHT);
  EXPECT_EQ(Current(), TGridCoord(3, 3)) << "Right at the end";
  EXPECT_EQ(grid->GetCellText(2, 3), "ab");
  Open(edEditBtn, "cde");
  SendMessageA(GetFocus(), EM_SETSEL, 1, 1);
  Key(VK_RIGHT);
  EXPECT_EQ(Current(), TGridCoord(2, 3)) << "inside the text the caret moves";
  SendMessageA(GetFocus(), EM_SETSEL, 0, 0);
  Key(VK_LEFT);
  EXPECT_EQ(Current(), TGridCoord(1, 3)) << "Left at the start";
}
}  // namespace

namespace {
TEST_F(CellEditorsTest, EnteringTheGridRemembersTheCurrentCellForTheNextEdit) {
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  grid->MoveToCell(4, 5);
  other->SetFocus();
  Application->ProcessMessages();
  grid->SetCellText(4, 5, "changed meanwhile");
  grid->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(grid->editMemory_.Col, 4);
  EXPECT_EQ(grid->editMemory_.Row, 5);
  EXPECT_EQ(grid->editMemory_.Text, "changed meanwhile");
}
}  // namespace
// Groups opened or closed while an editor is open (a toolbar button takes no focus) show or
// hide rows around the edited one: its value goes to the cell it was opened on, and no other
// cell changes.
TEST_F(CellEditorsTest, OpeningOrClosingGroupsStoresTheEditInItsOwnCell) {
  enum TAction { kContractAll, kExpandAll, kExpandNode };
  for (const TEditorType kind : {edNormal, edComboEdit, edSpinEdit, edEditBtn}) {
    for (const TAction action : {kContractAll, kExpandAll, kExpandNode}) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(action));
      SetUp();
      const std::vector<std::string> families = {"A", "A", "B", "B", "B", "C", "C", "C", "C"};
      for (size_t i = 0; i < families.size(); ++i) grid->SetCellText(1, static_cast<int>(i) + 1, families[i]);
      grid->SortSettings()->AutoSortForGrouping = false;
      grid->Group(1);  // A's header in row 1, B's in row 4, C's in row 8
      const std::string before = grid_probes::ColumnTexts(*grid, 3);
      if (action != kContractAll) grid->ContractNode(grid->RealRowIndex(1));
      const int row = action == kContractAll ? 6 : 4;  // the cell "4,4", B's second row
      ASSERT_EQ(grid->GetCellText(3, row), "4,4");
      grid->DefaultEditor = kind;
      grid->MoveToCell(3, row);
      Key(VK_F2);
      Application->ProcessMessages();
      SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
      Type("9");
      if (action == kContractAll) grid->ContractAll();
      if (action == kExpandAll) grid->ExpandAll();
      if (action == kExpandNode) grid->ExpandNode(grid->RealRowIndex(1));
      EXPECT_FALSE(grid->EditorShown());
      grid->ExpandAll();
      std::string expected = before;
      expected.replace(expected.find("4,4"), 3, "9");
      EXPECT_EQ(grid_probes::ColumnTexts(*grid, 3), expected);
      TearDown();
    }
  }
}
