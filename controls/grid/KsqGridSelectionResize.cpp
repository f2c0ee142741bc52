// The selection's resize handle (SelectionResizer with SelectionRectangle): a press on the
// square at the selection's bottom right copies the selection and drags a new range from its
// top left; the release fills the new range with the copied cells (the smart fill's series,
// repeated cells and blocks), between OnSelectionResize and OnSelectionResized.
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"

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

void TKsqStringGrid::EndSelectionResize() {
  if (!selectionResizing_) return;
  const TGridRect start = resizeStartSelection_;
  {
    TScopeGuard ended([this] { selectionResizing_ = fillingSelection_ = false; });
    OnSelectionResize(this, start, Selection());
    fillingSelection_ = true;
    PasteSelection();
  }
  OnSelectionResized(this, start, Selection());
}
