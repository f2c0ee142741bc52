// What the grid sees of every message before its handlers: the end of the window, the grid
// being destroyed, the posted "GridEditDone", the theme changing, moves and sizings cut short,
// the wheel and panning, the editor's text stored at every change, and the selection-changed
// notice after any message that moved the selection. Also the reaction to scrolling.
#include <algorithm>

#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

namespace {
// The platform grid's own message about its scroll bars' thumbs.
constexpr UINT kScrollThumbMessage = 0xB029;
}  // namespace

void TKsqStringGrid::WndProc(TMessage& m) {
  if (m.Msg == WM_DESTROY && !InDesigner()) KillTimer(Handle(), kGridTimerId);
  if (m.Msg == WM_DESTROY) RegisterDropTarget(false);
  // The tooltip's tool is this window: it goes with it (the next window makes its own).
  if (m.Msg == WM_DESTROY) DestroyBalloon();
  if (Going()) {
    TBaseGrid::WndProc(m);
    return;
  }
  const TGridRect before = Selection();
  if (m.Msg == GridEditDoneMessage() && m.Msg != 0) {
    GridEditDone(static_cast<int>(m.WParam), static_cast<int>(m.LParam));
    return;
  }
  if ((m.Msg == WM_SIZE || m.Msg == WM_LBUTTONUP || m.Msg == kScrollThumbMessage) && !InDesigner()) {
    UpdateProportionalHorz();
    UpdateProportionalVert();
  }
  if (m.Msg == WM_THEMECHANGED && autoThemeAdapt_) ApplyThemeScheme(GetThemeScheme());
  InterruptMouseTracking(m);
  // The left release lets the mouse go before its handler ends a move.
  const bool leftRelease = m.Msg == WM_LBUTTONUP && !std::exchange(releasingLeft_, true);
  TScopeGuard released([&] {
    if (leftRelease) releasingLeft_ = false;
  });
  if (!WheelOrPanMessage(m)) TBaseGrid::WndProc(m);
  if (!(Selection() == before)) SelectionChanged(Selection());
}

void TKsqStringGrid::GridEditDone(int col, int row) {
  if (col >= ColCount() || row >= RowCount()) return;  // posted for a cell the grid lost since
  OnEditCellDone(this, col, row);
  if (!mouseActions_->EditOnDblClickOnly()) return;
  EndControlEdit();
  editorShown_ = false;
  SwitchEditing(false);
}

// Each change of the selection is reported once, however many steps of one message see it.
void TKsqStringGrid::SelectionChanged(const TGridRect& r) {
  if (r == lastReportedSelection_) return;
  lastReportedSelection_ = r;
  // These looks lay one gradient over the whole selection.
  const bool oneGradient = look_ == glVista || look_ == glWin7 || look_ == glOffice2007;
  if (oneGradient && !Options().Contains(goHorzLine)) InvalidateCellRange(Selection());
  OnSelectionChanged(this, r.Left, r.Top, r.Right, r.Bottom);
}

// The inplace editor's text goes into its cell as it is typed (not while the grid fills the
// editor, nor while the platform's press moves it).
void TKsqStringGrid::WMCommand(TMessage& m) {
  TBaseGrid::Dispatch(m);
  EditorComboCommand(m);
  TInplaceEdit* editor = InplaceEditor();
  if (HIWORD(m.WParam) != EN_CHANGE || !editor || !editor->HandleAllocated()) return;
  if (reinterpret_cast<HWND>(m.LParam) != editor->Handle() || !IsInplaceKind(editorKind_)) return;
  SendMessageA(editor->Handle(), WM_SETREDRAW, FALSE, 0);
  StoreInplaceText(editor->Text());
  SendMessageA(editor->Handle(), WM_SETREDRAW, TRUE, 0);
}

void TKsqStringGrid::StoreInplaceText(const std::string& text) {
  if (!insideMouseDown_ && editorShown_ && !editTextRequested_) SetEditText(Col(), Row(), text);
}

void TKsqStringGrid::TopLeftChanged() {
  TBaseGrid::TopLeftChanged();
  const TGridRect s = Selection();
  if (selectionRectangle_ && s.Top != s.Bottom) Invalidate();
  // The inplace editor follows its cell; an editor control ends.
  if (editorShown_ && !IsInplaceKind(editorKind_)) EndControlEdit();
  RefreshFlatHorzBar();
  RefreshFlatVertBar();
  PlaceCellControls();
  if (InDesigner()) Invalidate();
}
