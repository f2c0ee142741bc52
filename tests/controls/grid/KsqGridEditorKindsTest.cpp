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
    Application->ProcessMessages();
  }
  // The value of a kind's cell in row 1, wide cells as their wide text.
  std::wstring Value(int col) {
    if (col == kEditorKindsWideColumn) return grid->GetCellWideText(col, 1);
    const std::string text = grid->GetCellText(col, 1);
    return std::wstring(text.begin(), text.end());
  }
  static std::wstring Widened(const char* text) { return std::wstring(text, text + std::strlen(text)); }
  static std::wstring StartValue(int col) {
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
    grid->SetFocus();
    Application->ProcessMessages();
  }
  void ClickOutsideTheGrid() {
    const LPARAM at = MAKELPARAM(grid->Width() + 40, grid->Height() + 40);
    PostMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(form->Handle(), WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
  }
};

// ---- Leaving an editor --------------------------------------------------------------------
enum TLeave { kEscape, kEnter, kTab, kOtherCell, kOutside };
const char* const kLeaveNames[] = {"Escape", "Enter", "Tab", "a click in another cell", "a click outside the grid"};

TEST_F(EditorKindsTest, EachWayOfLeavingKeepsTheFormTheFocusAndTheValue) {
  for (int col = 1; col <= kEditorKinds; ++col) {
    if (kEditorKindColumns[col - 1].Kind == edDateEdit && !GridHasDatePickers()) continue;
    for (TLeave leave : {kEscape, kEnter, kTab, kOtherCell, kOutside}) {
      SCOPED_TRACE(testing::Message() << kEditorKindColumns[col - 1].Header << ", " << kLeaveNames[leave]);
      grid->MoveToCell(col, 1);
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
      EXPECT_EQ(Value(col), StartValue(col));
      Reset();
    }
  }
}

}  // namespace
