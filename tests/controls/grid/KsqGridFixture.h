// The grid component's feature tests share this grid: 6 columns of 60 and 10 rows of 20
// pixels with one fixed row and column, no frame and no scroll bars, on a hidden form, with
// each cell's text naming it ("c,r"). Tests show the form when they need a visible grid.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "KsqGrid.h"
#include "VclTestSupport.h"

inline void PrintTo(const TGridCoord& c, std::ostream* os) { *os << "(" << c.X << ", " << c.Y << ")"; }

// How far a painted pixel's channels may lie from the colour painted.
inline constexpr int kTolerance = 12;

// Counts its own destruction, as a cell's graphic object.
struct TCounted : TObject {
  explicit TCounted(int& freed) : freed_(freed) {}
  ~TCounted() override { ++freed_; }
  int& freed_;
};

// The protected state of the mouse, the editor and validation, as those features will set it.
class TFeatureGrid : public TKsqStringGrid {
 public:
  using TKsqStringGrid::cursorMode_;
  using TKsqStringGrid::DragOver;
  using TKsqStringGrid::editMemory_;
  using TKsqStringGrid::editorKind_;
  using TKsqStringGrid::editPending_;
  using TKsqStringGrid::lookupIdleTicks_;
  using TKsqStringGrid::lookupText_;
  using TKsqStringGrid::moveButton_;
  using TKsqStringGrid::moveImage_;
  using TKsqStringGrid::sizingCol_;
  using TKsqStringGrid::sizingStartSize_;
  using TKsqStringGrid::startText_;
  using TKsqStringGrid::TKsqStringGrid;
  using TKsqStringGrid::userSizingCol_;
  using TKsqStringGrid::wheelScrollLines_;
  // The system's answers, set by tests of the themed looks.
  using TKsqStringGrid::comctl6_;
  using TKsqStringGrid::Loaded;
  using TKsqStringGrid::windowsXP_;
  // The cells the notification hook heard of, in order.
  std::vector<TGridCoord> NotifiedCells;
  void CellNotify(int col, int row) override { NotifiedCells.push_back({col, row}); }
  // What each select-all press showed its hook: the range, the selection then, whether hidden.
  struct TSelectAllSeen {
    TGridRect Range, Selection;
    bool Hidden;
  };
  std::vector<TSelectAllSeen> SelectAllSeen;
  // What the inplace editor told its hooks, in order, with the places the text hook heard.
  std::vector<std::string> EditorHookCalls;
  std::vector<TPoint> EditorTextPlaces;
  void EditorTextHook(const std::string& text, TPoint& at, int caret) override {
    EditorHookCalls.push_back("text " + text + " " + std::to_string(caret));
    EditorTextPlaces.push_back(at);
  }
  void EditorKeyUpHook(WPARAM formula) override { EditorHookCalls.push_back("formula " + std::to_string(formula)); }
  // What the formula hook calculates, by the formula's text; other texts stay.
  std::map<std::string, std::string> FormulaResults;
  void CalcFormula(int col, int row, std::string& text) override {
    TKsqStringGrid::CalcFormula(col, row, text);
    if (auto it = FormulaResults.find(text); it != FormulaResults.end()) text = it->second;
  }
  void BeforeSelectAll(const TGridRect& range) override {
    SelectAllSeen.push_back({range, Selection(), SelectionHidden()});
  }
};

class KsqGridFeatureTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    StartKsqGridUnit();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    grid = new TFeatureGrid(form.get());
    grid->SetBorderStyle(bsNone);
    grid->SetScrollBars(ssNone);
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 360, 200);
    grid->SetColCount(6);
    grid->SetRowCount(10);
    grid->SetDefaultColWidth(60);
    grid->SetDefaultRowHeight(20);
    grid->SetColor(clWhite);
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 6; ++col) grid->SetCellText(col, row, Name(col, row));
    grid->HandleNeeded();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  static std::string Name(int col, int row) { return std::to_string(col) + "," + std::to_string(row); }

  std::unique_ptr<TForm> form;
  TFeatureGrid* grid = nullptr;
};

// The feature grid shown and focused, with input posted through the application's loop to
// the window that has the focus, as a user's keys and clicks arrive.
class KsqGridInputTest : public KsqGridFeatureTest {
 protected:
  void SetUp() override {
    KsqGridFeatureTest::SetUp();
    form->Show();
    SetForegroundWindow(form->Handle());
    grid->SetFocus();
    Application->ProcessMessages();
  }
  // WM_KEYDOWN and WM_KEYUP at the focused window; the loop translates the characters.
  void Key(WORD key, TShiftState shift = {}) { PressKey(key, shift); }
  // Characters as WM_CHAR at the focused window (data: the key's scan-code bits, if any).
  static void Type(const std::string& text, LPARAM data = 1) {
    for (char c : text) {
      PostMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), data);
      Application->ProcessMessages();
    }
  }
  // A mouse message a few pixels into a cell. The pointer is put where the message says: what
  // the grid asks of the real pointer (the drag timer, hover ticks) then agrees with the
  // messages, however late a tick comes.
  void Press(UINT msg, int col, int row, int dx = 8, int dy = 6) {
    const TRect r = grid->CellRect(col, row);
    POINT screen{r.left + dx, r.top + dy};
    ClientToScreen(grid->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(grid->Handle(), msg, msg == WM_LBUTTONUP || msg == WM_RBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(r.left + dx, r.top + dy));
    Application->ProcessMessages();
  }
  // A press and release a few pixels into a cell, with the modifier keys held now.
  void Click(int col, int row, int dx = 8, int dy = 6) {
    const TRect r = grid->CellRect(col, row);
    const LPARAM at = MAKELPARAM(r.left + dx, r.top + dy);
    PostMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | HeldKeys(), at);
    PostMessageA(grid->Handle(), WM_LBUTTONUP, HeldKeys(), at);
    Application->ProcessMessages();
  }
  static WPARAM HeldKeys() {
    return (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0) | (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
  }
  TInplaceEdit* Editor() const { return grid->InplaceEditor(); }
  bool EditorShowing() const { return Editor() && Editor()->Visible(); }
  TGridCoord Current() const { return {grid->Col(), grid->Row()}; }
};
