// The editor kinds the cell-editors sample shows, a column each with its name in the header
// and a value in row 1 (the Date cell empty), shared by the sample and the tests that go
// through every kind on the grid a user sees.
#pragma once

#include "KsqGrid.h"
#include "KsqGridEditors.h"

struct TEditorKindColumn {
  const char* Header;
  TEditorType Kind;
  const char* Value;
};

inline constexpr TEditorKindColumn kEditorKindColumns[] = {
    {"Spin", edSpinEdit, "42"},           {"Combo", edComboEdit, "pear"},
    {"List", edComboList, "plum"},        {"Button edit", edEditBtn, "file.hex"},
    {"Check", edCheckBox, "on"},          {"Date", edDateEdit, ""},
    {"Time", edTimeSpinEdit, "10:30:00"}, {"Unit", edUnitEditBtn, "12 mm"},
    {"Unicode", edUniEdit, ""},           {"Push", edButton, "Browse"},
};
inline constexpr int kEditorKinds = static_cast<int>(sizeof(kEditorKindColumns) / sizeof(kEditorKindColumns[0]));
// The Unicode column's value: a Cyrillic letter, a CJK ideograph and a character outside the
// basic plane (a surrogate pair).
inline const wchar_t kEditorKindsWide[] = L"\x0416\x4E2D\xD83D\xDE00";
inline constexpr int kEditorKindsWideColumn = 9;

// A column per kind from column 1 on, its value in row 1; every row takes its column's kind
// but the one the caller keeps for the default editor.
inline void ShowEditorKinds(TKsqStringGrid* grid, int defaultRow = -1) {
  grid->SetColCount(kEditorKinds + 1);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goTabs});
  for (int i = 0; i < kEditorKinds; ++i) {
    grid->SetCellText(i + 1, 0, kEditorKindColumns[i].Header);
    grid->SetCellText(i + 1, 1, kEditorKindColumns[i].Value);
  }
  grid->SetCellWideText(kEditorKindsWideColumn, 1, kEditorKindsWide);
  grid->Editors()->Combo->Items()->SetText("apple\npear\nplum");
  grid->Editors()->UniCombo->Items()->Add(L"apple");
  grid->OnGetEditorType = [defaultRow](TObject*, int col, int row, TEditorType& kind) {
    if (row != defaultRow && col >= 1 && col <= kEditorKinds) kind = kEditorKindColumns[col - 1].Kind;
  };
}
