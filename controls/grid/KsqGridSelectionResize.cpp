// The selection's resize handle (SelectionResizer with SelectionRectangle): a press on the
// square at the selection's bottom right copies the selection and drags a new range from its
// top left; the release fills the new range with the copied cells (the smart fill's series,
// repeated cells and blocks), between OnSelectionResize and OnSelectionResized.
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

namespace {
// The range as SetSelection takes it: the anchor at the corner across from the current cell.
TGridRect AnchoredAcross(const TGridRect& range, TGridCoord current) {
  return {current.X == range.Left ? range.Right : range.Left, current.Y == range.Top ? range.Bottom : range.Top,
          current.X, current.Y};
}
}  // namespace

void TKsqStringGrid::StartSelectionResize(TMessage& m, POINT p) {
  const TGridRect s = Selection();
  resizeStartSelection_ = s;
  CopySelection();
  selectionResizing_ = true;
  if (!Options().Contains(goEditing) && !mouseActions_->RangeSelectAndEdit) TBaseGrid::Dispatch(m);
  // The platform moves the far corner of the range from the current cell: the top left is
  // made current, whichever corner was, and the drag goes on whatever the press did.
  SetSelection({s.Right, s.Bottom, s.Left, s.Top});
  SetGridState(gsSelecting);
  MouseMove({}, p.x, p.y);
}

// Escape during the drag: the selection goes back to the one pressed, and nothing is filled.
void TKsqStringGrid::CancelSelectionResize() {
  selectionResizing_ = false;
  SetGridState(gsNormal);
  if (MouseCapture()) SetMouseCapture(false);
  SetSelection(resizeStartSelection_);
}

// Whatever the paste does to the current cell, the range the drag made stays the selection.
void TKsqStringGrid::EndSelectionResize() {
  if (!selectionResizing_) return;
  const TGridRect start = resizeStartSelection_;
  {
    TScopeGuard ended([this] { selectionResizing_ = fillingSelection_ = false; });
    OnSelectionResize(this, start, Selection());
    const TGridRect range = AnchoredAcross(Selection(), {Col(), Row()});
    fillingSelection_ = true;
    PasteSelection();
    SetSelection(range);
  }
  OnSelectionResized(this, start, Selection());
}
