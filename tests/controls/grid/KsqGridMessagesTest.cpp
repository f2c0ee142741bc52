// The grid's window messages and timer: painting suspended by update blocks, the timer's
// lookup reset, blinking and hovering, the cursors of the mouse modes, and the validation of
// an ended edit with its undo entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsqGridFixture.h"
#include "KsqUtil.h"
#include "ksgcheck.h"

namespace {

// Counts cell paintings through the grid's custom draw event and hands the grid its timer messages
// directly, so a test neither waits for real time nor looks at pixels to know whether something
// was painted.
class MessagesTest : public KsqGridFeatureTest {
 protected:
  // The base set-up has to run first, because the handler is attached to the grid that it
  // provides.
  void SetUp() override {
    KsqGridFeatureTest::SetUp();
    grid->OnCustomCellDraw = [this](TObject*, TCanvas*, int, int, TGridDrawState, TRect, bool) { ++painted; };
  }
  // Each tick is handled before Perform returns, so the state can be checked right after the call.
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) grid->Perform(WM_TIMER, TKsqStringGrid::kGridTimerId, 0);
  }
  // Paints what is invalid now, and answers how many cells that painted.
  int PaintNow() {
    painted = 0;
    // UpdateWindow sends WM_PAINT only when the update region is not empty. The message performed
    // after it reaches the grid in either case, so a count of 0 means that the grid itself
    // declined to draw.
    UpdateWindow(grid->Handle());
    grid->Perform(WM_PAINT, 0, 0);
    return painted;
  }
  // Reading the update region with FALSE neither erases nor validates it, so a test may ask
  // repeatedly. With nothing invalid the answer is the empty rectangle.
  TRect Dirty() {
    RECT r{};
    GetUpdateRect(grid->Handle(), &r, FALSE);
    return TRect(r);
  }
  int painted = 0;
};

// ---- Paint suspension ---------------------------------------------------------------------
TEST_F(MessagesTest, NothingIsPaintedInsideAnUpdateBlock) {
  form->Show();
  // Works off the painting due from showing the form, so that the counts below come from the
  // Invalidate inside the block.
  PaintNow();
  grid->BeginUpdate();
  grid->BeginUpdate();
  grid->Invalidate();
  EXPECT_EQ(PaintNow(), 0);
  // The blocks nest: two BeginUpdate calls made the count 2, this one lowers it to 1, and painting
  // stays suspended until the second EndUpdate brings it to 0.
  grid->EndUpdate();
  EXPECT_EQ(grid->UpdateCount(), 1);
  EXPECT_EQ(PaintNow(), 0);
  grid->EndUpdate();
  EXPECT_EQ(grid->UpdateCount(), 0);
  EXPECT_GT(PaintNow(), 0);
  grid->EndUpdate();  // unpaired: the window is redrawn all the same
  EXPECT_EQ(Dirty(), TRect(0, 0, 360, 200));
}

// A grid hidden inside the block still lowers its count at the end, and paints again.
TEST_F(MessagesTest, AnUpdateBlockEndsAlsoAcrossVisibilityChanges) {
  form->Show();
  grid->BeginUpdate();
  grid->SetVisible(false);
  grid->EndUpdate();
  EXPECT_EQ(grid->UpdateCount(), 0);
  grid->SetVisible(true);
  grid->Invalidate();
  EXPECT_GT(PaintNow(), 0);
  grid->SetVisible(false);
  grid->BeginUpdate();  // raises nothing while hidden
  grid->SetVisible(true);
  grid->EndUpdate();
  EXPECT_EQ(grid->UpdateCount(), 0);
  grid->IncUpdateCount();
  grid->Invalidate();
  EXPECT_EQ(PaintNow(), 0);
  grid->ResetUpdateCount();  // the skipped paint is owed
  EXPECT_GT(PaintNow(), 0);
}

// ---- Sizing -------------------------------------------------------------------------------
// A search footer a program moved goes back under the cells when the grid is sized.
TEST_F(MessagesTest, ASizedGridPutsItsSearchFooterBackAtTheBottom) {
  form->Show();
  grid->SearchFooter()->SetVisible(true);
  TSearchPanel* panel = grid->SearchPanel();
  ASSERT_NE(panel, nullptr);
  // Moves the panel away from its place, and the assertion on its top proves the move. Otherwise
  // the checks after the sizing could pass without the grid having done anything.
  panel->SetAlign(alTop);
  ASSERT_EQ(panel->Top(), 0);
  grid->SetBounds(0, 0, 400, 240);
  Application->ProcessMessages();
  EXPECT_EQ(panel->Align(), alBottom);
  EXPECT_EQ(panel->Top() + panel->Height(), grid->ClientHeight());
  EXPECT_EQ(panel->Width(), grid->ClientWidth());
}

// A gradient background spans the client area, so a grid made smaller paints it anew whole;
// other backgrounds leave the cells that stay as they are.
TEST_F(MessagesTest, AGradientBackgroundIsPaintedAnewAtEverySize) {
  form->Show();
  struct Case {
    TBackGroundDisplay display;
    TColor colorTo;
    bool whole;
  } const cases[] = {
      {bdGradientVert, clBlue, true},
      {bdGradientHorz, clBlue, true},
      {bdGradientHorz, clNone, false},  // a gradient to no colour is a plain fill
      {bdTile, clBlue, false},
  };
  // The grid only gets narrower, by 20 pixels a case: 340, 320, 300, 280. Growing would expose a
  // new strip that is invalid with any background and would blur the difference between the cases.
  int width = 360;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    grid->BackGround()->SetDisplay(c.display);
    grid->BackGround()->SetColorTo(c.colorTo);
    // Paints what the new background settings made invalid. The assertion below then makes sure
    // that whatever is dirty later comes from the sizing alone.
    UpdateWindow(grid->Handle());
    ASSERT_EQ(Dirty(), TRect());
    width -= 20;
    grid->SetBounds(0, 0, width, 200);
    EXPECT_EQ(Dirty(), c.whole ? TRect(0, 0, width, 200) : TRect());
  }
}

// ---- The timer ----------------------------------------------------------------------------
TEST_F(MessagesTest, ATypedLookupPrefixLivesFourTicks) {
  grid->lookupText_ = "kv3";
  Tick(10);
  EXPECT_EQ(grid->LookupText(), "kv3");  // without incremental lookup the timer leaves it
  grid->Navigation()->AutoGotoIncremental = true;
  // Starts the idle count afresh, so the ten ticks before have no part in it: the prefix outlasts
  // three ticks and is gone at the fourth. The grid's own tick count runs on regardless, 10 + 3 +
  // 1 = 14.
  grid->lookupIdleTicks_ = 0;
  Tick(3);
  EXPECT_EQ(grid->LookupText(), "kv3");
  Tick();
  EXPECT_EQ(grid->LookupText(), "");
  EXPECT_EQ(grid->GridTickCount(), 14);
}

// Cells are 60 by 20 pixels here, so cell (2, 3) covers 120 to 180 across and 60 to 80 down. Row
// 25 would begin at 500, far below the 200 pixels of the grid, and must add nothing to the dirty
// rectangle. The tags are written in mixed case and in both spellings.
TEST_F(MessagesTest, OnlyBlinkingCellsInViewAreRepainted) {
  form->Show();
  grid->SetRowCount(30);
  grid->SetCellText(2, 3, "<bli>on</BLI>");
  grid->SetCellText(4, 25, "<BLINK>far</BLINK>");
  // Drops the invalid areas left by the new row count and texts, which would otherwise be taken
  // for the work of the tick.
  ValidateRect(grid->Handle(), nullptr);
  Tick();
  EXPECT_EQ(Dirty(), TRect());  // blinking is off
  grid->EnableBlink = true;
  const bool phase = grid->BlinkPhase();
  Tick();
  EXPECT_NE(grid->BlinkPhase(), phase);
  EXPECT_EQ(Dirty(), TRect(120, 60, 180, 80));
}

// The timer looks at the real pointer, so this test moves it on the screen. Where another window
// covers the spot or the pointer cannot be moved, the test is skipped instead of failing.
TEST_F(MessagesTest, HoveringMakesTheCellUnderThePointerCurrent) {
  form->Show();
  SetForegroundWindow(form->Handle());
  grid->Hovering = true;
  POINT p{150, 70};  // cell (2, 3)
  ClientToScreen(grid->Handle(), &p);
  SetCursorPos(p.x, p.y);
  POINT now{};
  GetCursorPos(&now);
  if (WindowFromPoint(now) != grid->Handle()) GTEST_SKIP() << "the pointer cannot be placed over the grid here";
  Tick();
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 3);
  // Height 10 lies in row 0, the header. The tick must leave the current row at 3.
  POINT header{150, 10};
  ClientToScreen(grid->Handle(), &header);
  SetCursorPos(header.x, header.y);
  Tick();
  EXPECT_EQ(grid->Row(), 3);  // not over a fixed cell
}

// ---- Cursors ------------------------------------------------------------------------------
TEST_F(MessagesTest, MouseModesShowTheProgramsCursors) {
  form->Show();
  struct Case {
    uint8_t mode;
    int resource;
  };
  for (const Case& c : {Case{1, 8011}, Case{2, 8010}, Case{3, 8012}, Case{5, 8012}}) {
    grid->cursorMode_ = c.mode;
    grid->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(grid->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The cursors come from the resources of the test program itself, which must therefore contain
    // 8010 to 8012. LoadCursor gives the same handle for a resource already loaded, so comparing
    // handles is enough.
    HCURSOR expected = LoadCursor(GetModuleHandleA(nullptr), MAKEINTRESOURCE(c.resource));
    ASSERT_NE(expected, nullptr) << c.resource;
    EXPECT_EQ(GetCursor(), expected) << static_cast<int>(c.mode);
  }
  grid->SetCursor(crHandPoint);  // the application's own cursor ends the mode
  EXPECT_EQ(grid->cursorMode_, 0);
}

// ---- Validation ---------------------------------------------------------------------------
class ValidationTest : public MessagesTest {
 protected:
  // Editing is switched on and an undo list attached before each test, and the reported changes
  // are collected. The rectangles hold cell coordinates, not pixels, with both ends included: one
  // cell is (2, 3, 2, 3).
  void SetUp() override {
    MessagesTest::SetUp();
    undo = new TKsqGridUndoRedo(form.get());
    grid->SetUndoRedo(undo);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->OnCellsChanged = [this](TObject*, TRect r) { changed.push_back(r); };
  }
  // An edit of cell (2, 3) that ends with text.
  bool EndEdit(const std::string& text) {
    // The current cell is moved away first, so that validation has to work on the remembered cell
    // (2, 3) and not on the current one. The pending flag is needed as well: without it validation
    // returns true and writes nothing.
    grid->MoveToCell(4, 5);
    grid->RememberEditCell(2, 3);
    grid->editPending_ = true;
    return grid->ValidateEdit(text);
  }
  TKsqGridUndoRedo* undo = nullptr;
  std::vector<TRect> changed;
};

// The fixture fills cell (2, 3) with "2,3", so the edit ends with the text it began with. It
// succeeds before the handler is asked, and leaves no undo entry or modified mark.
TEST_F(ValidationTest, AnUnchangedTextIsNoChange) {
  int validated = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++validated; };
  EXPECT_TRUE(EndEdit("2,3"));
  EXPECT_EQ(validated, 0);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(undo->Items()->Count(), 0);
  EXPECT_FALSE(grid->GridModified());
}

TEST_F(ValidationTest, AValidChangeIsWrittenMarkedAndRecorded) {
  EXPECT_TRUE(EndEdit("KV320"));
  EXPECT_EQ(grid->GetCellText(2, 3), "KV320");
  ASSERT_EQ(undo->Items()->Count(), 1);
  const TUndoRedoItem* item = undo->Items()->Items(0);
  EXPECT_EQ(item->Col, 2);
  EXPECT_EQ(item->Row, 3);
  EXPECT_EQ(item->Value, "KV320");
  EXPECT_EQ(item->OrigValue, "2,3");
  EXPECT_EQ(changed, std::vector<TRect>{TRect(2, 3, 2, 3)});
  EXPECT_TRUE(grid->GridModified());
  EXPECT_TRUE(grid->IsRowModified(3));
  EXPECT_FALSE(grid->editPending_);
}

// A refusal returns false, makes (2, 3) current again after EndEdit had left it for (4, 5), and
// keeps the edit pending with the editor open. What the cell then holds depends on whether the
// handler replaced the value.
TEST_F(ValidationTest, ARefusedEditPutsTheEditorBackOnItsCell) {
  struct Case {
    const char* what;
    const char* replacement;  // null: the handler leaves the value
    const char* cell;
  };
  const Case cases[] = {{"the handler's value stays", "KV3?", "KV3?"}, {"the old text comes back", nullptr, "2,3"}};
  for (const Case& c : cases) {
    grid->OnCellValidate = [&](TObject*, int col, int row, std::string& value, bool& valid) {
      EXPECT_EQ(col, 2);
      EXPECT_EQ(row, 3);
      if (c.replacement) value = c.replacement;
      valid = false;
    };
    EXPECT_FALSE(EndEdit("bad")) << c.what;
    EXPECT_EQ(grid->ReadRawCell(2, 3), c.cell) << c.what;
    EXPECT_EQ(grid->Col(), 2) << c.what;
    EXPECT_EQ(grid->Row(), 3) << c.what;
    EXPECT_TRUE(grid->editPending_) << c.what;
    EXPECT_TRUE(grid->EditorMode()) << c.what;
    // Ends the refused edit by hand and restores the text, since the first case leaves "KV3?" in
    // the cell and the second expects "2,3". Writing the cell directly is neither recorded for
    // undo nor reported as a change, as the checks after the loop confirm.
    grid->HideEditor();
    grid->editPending_ = false;
    grid->SetCellText(2, 3, "2,3");
  }
  EXPECT_EQ(undo->Items()->Count(), 0);
  EXPECT_TRUE(changed.empty());
}

class TUpperCaseCheck : public TKsqStringGridCheck {
 public:
  using TKsqStringGridCheck::TKsqStringGridCheck;
  // Ignores the cell's position and changes the value visibly, so a test can tell whether the
  // correction ran.
  std::string Correct(int, int, const std::string& value) override { return UpperCase(value); }
};

TEST_F(ValidationTest, TheCheckerCorrectsBeforeTheHandlerSeesTheValue) {
  auto* checker = new TUpperCaseCheck(form.get());
  checker->AutoCorrect = true;
  grid->SetCellChecker(checker);
  std::string seen;
  // The handler leaves the validity flag alone, and the edit is accepted: a value counts as valid
  // unless a handler refuses it.
  grid->OnCellValidate = [&](TObject*, int, int, std::string& value, bool&) { seen = value; };
  EXPECT_TRUE(EndEdit("kv320"));
  EXPECT_EQ(seen, "KV320");
  EXPECT_EQ(grid->GetCellText(2, 3), "KV320");
}

TEST_F(ValidationTest, WideEditsAreValidatedAsWideText) {
  grid->MoveToCell(2, 3);
  grid->RememberEditCell(2, 3);
  grid->editPending_ = true;
  std::wstring seen;
  grid->OnCellValidateWide = [&](TObject*, int, int, std::wstring& value, bool&) { seen = value; };
  EXPECT_TRUE(grid->ValidateWideEdit(L"\x041A\x0412"));
  EXPECT_EQ(seen, L"\x041A\x0412");
  EXPECT_EQ(grid->GetCellWideText(2, 3), L"\x041A\x0412");
  EXPECT_EQ(changed, std::vector<TRect>{TRect(2, 3, 2, 3)});
  // The first validation cleared the pending flag, so this text is dropped although the call
  // returns true, and the cell keeps its Cyrillic letters.
  EXPECT_TRUE(grid->ValidateWideEdit(L"x"));  // nothing pending now
  EXPECT_EQ(grid->GetCellWideText(2, 3), L"\x041A\x0412");
}

// The click stores the text along with the position, "3,4" being what the fixture put into that
// cell.
TEST_F(ValidationTest, AClickRemembersTheCurrentCell) {
  grid->MoveToCell(3, 4);
  grid->Click();
  EXPECT_EQ(grid->editMemory_.Col, 3);
  EXPECT_EQ(grid->editMemory_.Row, 4);
  EXPECT_EQ(grid->editMemory_.Text, "3,4");
}

}  // namespace
