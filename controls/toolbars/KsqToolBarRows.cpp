// The rows of a dock panel: where each bar stands along its row, how a row makes room when a
// bar is dragged or resized in it, and how bars change rows. Every move made here is the
// panel's own (SuspendDockNotify), so it never comes back as a bounds request.
#include <algorithm>
#include <cstdint>

#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarRows.h"

// Lays out tool bars in rows by reading and writing the bars' own bounds, with the order in a
// row's list deciding who is whose neighbour. Adding or removing a row or a bar leads to
// ArrangeRow, which settles gaps and overlaps within one row, or to LayoutRows, which first gives
// the rows their Bounds, arranges them from the first to the last and then resizes the panel. A
// drag or resize request enters through MoveWithinRow along the row and MoveAcrossRows across it,
// and both hand the outcome back through their reference arguments. A row needs its Bounds before
// a bar is placed in it, and rows can be deleted on the way, so row pointers and indexes must be
// used with care after a removal.
CLASSLIB_IMPLEMENT(TRowCollectionItem)
CLASSLIB_IMPLEMENT(TRowCollection)

namespace {

// Start and length along a row, cross position and thickness across it.
struct TAxis {
  bool Horizontal;
  int Start(TKsqCustomToolBar* b) const { return Horizontal ? b->Left() : b->Top(); }
  int Length(TKsqCustomToolBar* b) const { return Horizontal ? b->Width() : b->Height(); }
  int Cross(TKsqCustomToolBar* b) const { return Horizontal ? b->Top() : b->Left(); }
  int Thickness(TKsqCustomToolBar* b) const { return Horizontal ? b->Height() : b->Width(); }
  int RowStart(const TRect& r) const { return Horizontal ? r.left : r.top; }
  int RowEnd(const TRect& r) const { return Horizontal ? r.right : r.bottom; }
  int Near(const TRect& r) const { return Horizontal ? r.top : r.left; }
  int Far(const TRect& r) const { return Horizontal ? r.bottom : r.right; }

  // Sets the four values the bar's constraints allow, as the panel's own move.
  void Place(TKsqCustomToolBar* b, int start, int length, int cross, int thickness) const {
    // The earlier value is put back rather than false, so a caller that had already suspended the
    // notifications keeps them suspended.
    const bool suspended = b->SuspendDockNotify();
    b->SetSuspendDockNotify(true);
    if (Horizontal) b->SetBounds(start, cross, length, thickness);
    else b->SetBounds(cross, start, thickness, length);
    b->SetSuspendDockNotify(suspended);
  }
  void SetStart(TKsqCustomToolBar* b, int start) const { Place(b, start, Length(b), Cross(b), Thickness(b)); }
  void SetLength(TKsqCustomToolBar* b, int length) const { Place(b, Start(b), length, Cross(b), Thickness(b)); }
  void SetCross(TKsqCustomToolBar* b, int cross) const { Place(b, Start(b), Length(b), cross, Thickness(b)); }
  void SetThickness(TKsqCustomToolBar* b, int thickness) const { Place(b, Start(b), Length(b), Cross(b), thickness); }
  // Grows (or shrinks) the bar at its start side: its end stays.
  void GrowAtStart(TKsqCustomToolBar* b, int amount) const {
    // A negative amount shrinks: with start 100, length 50 and amount -10 the bar runs from 110
    // for 40, and its end stays at 150.
    Place(b, Start(b) - amount, Length(b) + amount, Cross(b), Thickness(b));
  }
};

}  // namespace

// ---- A row --------------------------------------------------------------------------------
TRowCollectionItem::TRowCollectionItem(TCollection* collection)
    : TCollectionItem(collection), toolBars_(std::make_unique<TDbgList>()) {}

TRowCollectionItem::~TRowCollectionItem() {
  // The handler runs in the destructor body, while the row's bar list still exists.
  if (TRowCollection* rows = Rows(); rows && rows->OnDeleteRow) rows->OnDeleteRow(rows, Index());
}

TRowCollection* TRowCollectionItem::Rows() const { return static_cast<TRowCollection*>(Collection()); }

namespace {
TAxis AxisOf(const TRowCollectionItem* row) { return TAxis{row->Rows()->Horizontal()}; }

// The bars of the row from first to last (inclusive) move along by delta.
void MoveBars(const TRowCollectionItem* row, int first, int last, int delta) {
  // A range with first above last moves nothing; the callers rely on this when no bar lies between
  // the two they work on.
  if (delta == 0) return;
  const TAxis axis = AxisOf(row);
  for (int i = first; i <= last; ++i) axis.SetStart(row->ToolBar(i), axis.Start(row->ToolBar(i)) + delta);
}
}  // namespace

// Returns the bar's position in the row, or -1 when it is already there. The start chosen here is
// provisional, because LayoutRows arranges the row afterwards and may shift or resize the bar.
int TRowCollectionItem::AddToolBar(TKsqCustomToolBar* bar) {
  if (toolBars_->IndexOf(bar) >= 0) return -1;
  const int index = toolBars_->Add(bar);
  const TAxis axis = AxisOf(this);
  const int spacing = Rows()->ToolBarSpacing;
  // The first bar of a vertical row starts out at the bottom end, that of a horizontal row at the
  // left end.
  if (index == 0) {
    axis.SetStart(bar,
                  axis.Horizontal ? axis.RowStart(Bounds) + spacing : axis.RowEnd(Bounds) - spacing - axis.Length(bar));
  } else {
    TKsqCustomToolBar* previous = ToolBar(index - 1);
    axis.SetStart(bar, axis.Start(previous) + axis.Length(previous) + spacing);
  }
  bar->SetRowIndex(Index());
  Rows()->LayoutRows();
  return index;
}

void TRowCollectionItem::RemoveToolBar(TKsqCustomToolBar* bar, bool deleteIfEmpty) {
  if (toolBars_->IndexOf(bar) < 0) return;
  toolBars_->Remove(bar);  // the bar keeps its index: a hidden bar is saved with the row it was in
  ArrangeRow();
  // This may destroy the row itself, so nothing may touch its members afterwards.
  if (deleteIfEmpty) Rows()->DeleteRowIfEmpty(this);
}

int TRowCollectionItem::Thickness() const {
  const TAxis axis = AxisOf(this);
  // The lower limit gives an empty row a thickness too.
  int thickest = kLeastThickness;
  for (int i = 0; i < ToolBarCount(); ++i) thickest = std::max(thickest, axis.Thickness(ToolBar(i)));
  return thickest;
}

// The gap between two neighbours less the spacing, with null standing for the row's end on that
// side. A negative result is an overlap: a at 10 with length 50, b at 70 and spacing 2 give 8,
// while b at 55 gives -7.
int TRowCollectionItem::FreeSpace(TKsqCustomToolBar* a, TKsqCustomToolBar* b) const {
  const TAxis axis = AxisOf(this);
  const int spacing = Rows()->ToolBarSpacing;
  if (a && b) return axis.Start(b) - axis.Start(a) - axis.Length(a) - spacing;
  if (a) return axis.RowEnd(Bounds) - axis.Start(a) - axis.Length(a) - spacing;
  if (b) return axis.Start(b) - axis.RowStart(Bounds) - spacing;
  return 0;
}

namespace {
// Bar i of the row, none outside it (the row's ends).
TKsqCustomToolBar* BarOrNone(const TRowCollectionItem* row, int i) {
  return i >= 0 && i < row->ToolBarCount() ? row->ToolBar(i) : nullptr;
}

// Bar k overlaps its successor by -a (a < 0): first the free space before it and the bars
// before it, then the bars up to it shrink.
void ResolveOverlap(TRowCollectionItem* row, int k, int64_t& a) {
  // What is still missing stays in a, negative, when neither free space nor shrinking suffices.
  // With a = -10, 4 free before bar k and 3 before its predecessor, bar k moves by 4, then both
  // move by 3, and the last 3 must come from shrinking.
  const TAxis axis = AxisOf(row);
  for (int j = k; j >= 0 && a < 0; --j) {
    const int d = int(std::min<int64_t>(row->FreeSpace(BarOrNone(row, j - 1), row->ToolBar(j)), -a));
    if (d <= 0) continue;
    MoveBars(row, j, k, -d);
    a += d;
  }
  // The bar gets shorter at its end, so the bars after it up to k follow by the same amount; that
  // pulls the end of bar k back.
  for (int j = k; j >= 0 && a < 0; --j) {
    const int c = int(std::min<int64_t>(row->ToolBar(j)->ShrinkableLength(), -a));
    if (c <= 0) continue;
    axis.SetLength(row->ToolBar(j), axis.Length(row->ToolBar(j)) - c);
    MoveBars(row, j + 1, k, -c);
    a += c;
  }
}

// Room after bar k: the bars up to it grow into it, then (horizontal rows) those after it.
void GrowIntoRoom(TRowCollectionItem* row, int k, int64_t a) {
  const TAxis axis = AxisOf(row);
  // The nearest bar grows first; growing an earlier one pushes the bars between it and the room
  // along, so no overlap arises.
  for (int j = k; j >= 0 && a > 0; --j) {
    const int c = int(std::min<int64_t>(row->ToolBar(j)->GrowableLength(), a));
    if (c <= 0) continue;
    axis.SetLength(row->ToolBar(j), axis.Length(row->ToolBar(j)) + c);
    MoveBars(row, j + 1, k, c);
    a -= c;
  }
  if (!axis.Horizontal) return;
  // These bars grow at their end, not into the room itself. If one then overlaps its successor or
  // the row's end, ArrangeRow meets that when it reaches the bar, and ResolveOverlap shifts it
  // back into the free space before it.
  for (int e = k + 1; e < row->ToolBarCount() && a > 0; ++e) {
    const int c = int(std::min<int64_t>(row->ToolBar(e)->GrowableLength(), a));
    if (c <= 0) continue;
    axis.SetLength(row->ToolBar(e), axis.Length(row->ToolBar(e)) + c);
    a -= c;
  }
}
}  // namespace

// Works in two passes. The first goes along the bars and settles each gap or overlap mainly by
// using the space and the lengths before it; the second pushes apart what still overlaps.
void TRowCollectionItem::ArrangeRow() {
  const TAxis axis = AxisOf(this);
  const int n = ToolBarCount();
  for (int k = 0; k < n; ++k) {
    TKsqCustomToolBar* bar = ToolBar(k);
    axis.SetCross(bar, axis.Near(Bounds));
    // Deleting or inserting a row shifts the indexes of the rows behind it, and this brings their
    // bars up to date.
    if (bar->RowIndex() != Index()) bar->SetRowIndex(Index());
    // For the last bar the successor is none, so the space is measured to the row's end.
    int64_t a = FreeSpace(bar, BarOrNone(this, k + 1));
    if (a > 0) GrowIntoRoom(this, k, a);
    else if (a < 0) ResolveOverlap(this, k, a);
    int64_t room = bar->GrowableLength();
    for (int j = k; j >= 0 && room > 0; --j) {
      const int d = int(std::min<int64_t>(FreeSpace(BarOrNone(this, j - 1), ToolBar(j)), room));
      if (d <= 0) continue;
      MoveBars(this, j, k, -d);
      axis.SetLength(ToolBar(j), axis.Length(ToolBar(j)) + d);
      room -= d;
    }
  }
  for (int l = 0; l < n; ++l) {
    if (l == 0) {
      // A first bar that starts before the row is brought back in: with the row at 0, spacing 2
      // and the bar at -3, f is -5 and the bar lands at 2.
      if (const int f = FreeSpace(nullptr, ToolBar(0)); f < 0) MoveBars(this, 0, 0, -f);
    }
    if (l == n - 1) {
      // The pushing below can drive the last bar past the row's end, so it is checked last and
      // pulled back by moving or shrinking the bars before it.
      int64_t f = FreeSpace(ToolBar(l), nullptr);
      if (f < 0) ResolveOverlap(this, l, f);
    } else if (const int f = FreeSpace(ToolBar(l), ToolBar(l + 1)); f < 0) {
      // Only the direct successor moves; if it now overlaps the next bar, the next turn of the
      // loop finds that.
      MoveBars(this, l + 1, l + 1, -f);
    }
  }
}

namespace {
// The sum is 64 bits wide so that several large growable lengths cannot overflow it; an empty
// range gives 0.
int64_t SumGrowable(const TRowCollectionItem* row, int first, int last) {
  int64_t sum = 0;
  for (int i = first; i <= last; ++i) sum += row->ToolBar(i)->GrowableLength();
  return sum;
}

// Toward the row start: free space before the bar, then (with none after the last bar) the
// bars before it shrink while it and those after it grow, then a swap with its predecessor.
void MoveTowardStart(TRowCollectionItem* row, int i, int& start) {
  const TAxis axis = AxisOf(row);
  TKsqCustomToolBar* bar = row->ToolBar(i);
  const int n = row->ToolBarCount();
  start = std::max(start, axis.RowStart(row->Bounds) + row->Rows()->ToolBarSpacing);
  // No bar has moved at this point; the clamped start goes back to the caller through the
  // reference.
  if (i == 0) return;  // the first bar takes the clamped start as asked
  // d is the distance still to go. A bar at 100 asked to 80, with 5 free before it and 10 before
  // its predecessor, moves by 5, then together with the predecessor by 10, and stops at 85 with d
  // = 5.
  int64_t d = axis.Start(bar) - start;
  for (int j = i; j >= 0 && d > 0; --j) {
    const int g = row->FreeSpace(BarOrNone(row, j - 1), row->ToolBar(j));
    if (g <= 0) continue;
    const int m = int(std::min<int64_t>(g, d));
    d -= m;
    MoveBars(row, j, i, -m);
  }
  if (d > 0 && row->FreeSpace(row->ToolBar(n - 1), nullptr) <= 0) {
    for (int p = i - 1; p >= 0 && d > 0; --p) {
      // The step is also limited by what the bar and those after it can grow, so the length taken
      // from a predecessor is used up and the end of the row stays where it is.
      const int t = int(std::min({d, int64_t(row->ToolBar(p)->ShrinkableLength()), SumGrowable(row, i, n - 1)}));
      d -= t;
      if (t <= 0) continue;
      axis.SetLength(row->ToolBar(p), axis.Length(row->ToolBar(p)) - t);
      MoveBars(row, p + 1, i - 1, -t);
      int remaining = t;
      // With t = 10, where the bar can grow by 4 and the next one by 6, the bar starts 4 earlier,
      // then the next grows at its start and pushes the bar 6 further: 10 in all.
      for (int w = i; w < n && remaining > 0; ++w) {
        const int b = std::min(remaining, row->ToolBar(w)->GrowableLength());
        if (b <= 0) continue;
        axis.GrowAtStart(row->ToolBar(w), b);
        MoveBars(row, i, w - 1, -b);
        remaining -= b;
      }
    }
  }
  // Start less the remaining d is the position asked for, so the swap comes once that is at most 5
  // past the predecessor's start: with the predecessor at 40, 45 swaps and 46 does not. While
  // loading, the order in the list is kept.
  if (d > 0 && !bar->ComponentState().Contains(csLoading) &&
      axis.Start(row->ToolBar(i - 1)) + 5 >= axis.Start(bar) - d) {
    row->ToolBars()->Move(i, i - 1);
    // After the swap the positions still follow the old order, so the row has to be arranged anew.
    row->ArrangeRow();
  }
}

// Toward the row end: free space after the bar, then (with none before it) the last bars
// shrink at their start while those before the bar grow.
void MoveTowardEnd(TRowCollectionItem* row, int i, int requested) {
  const TAxis axis = AxisOf(row);
  const int n = row->ToolBarCount();
  int64_t d = requested - axis.Start(row->ToolBar(i));
  for (int j = i; j < n && d > 0; ++j) {
    const int g = row->FreeSpace(row->ToolBar(j), BarOrNone(row, j + 1));
    if (g <= 0) continue;
    const int m = int(std::min<int64_t>(g, d));
    d -= m;
    MoveBars(row, i, j, m);
  }
  // Measured after the moves above, which themselves open a gap before the bar. Shrinking is
  // therefore mostly for a row where the bar could not move at all.
  int64_t before = 0;
  for (int j = 0; j <= i; ++j) before += row->FreeSpace(BarOrNone(row, j - 1), row->ToolBar(j));
  if (d <= 0 || before > 0) return;
  // Nothing is shrunk beyond what the bars before can take up, and for the first bar there is none
  // before it, so d becomes 0.
  d = std::min(d, i > 0 ? SumGrowable(row, 0, i - 1) : 0);
  for (int f = n - 1; f >= i && d > 0; --f) {
    const int u = int(std::min<int64_t>(d, row->ToolBar(f)->ShrinkableLength()));
    d -= u;
    if (u <= 0) continue;
    // The end of bar f stays while its start moves on by u, and the bars from i up to it follow;
    // when f is i, the dragged bar itself shrinks.
    axis.GrowAtStart(row->ToolBar(f), -u);
    MoveBars(row, i, f - 1, u);
    int remaining = u;
    // The bars before the dragged one close the gap it left, the nearest first.
    for (int q = i - 1; q >= 0 && remaining > 0; --q) {
      const int b = std::min(remaining, row->ToolBar(q)->GrowableLength());
      if (b <= 0) continue;
      axis.SetLength(row->ToolBar(q), axis.Length(row->ToolBar(q)) + b);
      MoveBars(row, q + 1, i - 1, b);
      remaining -= b;
    }
  }
}

// A longer bar in place: free space after it first, then before it; never by shrinking others.
void GrowInPlace(TRowCollectionItem* row, int i, int length) {
  const TAxis axis = AxisOf(row);
  TKsqCustomToolBar* bar = row->ToolBar(i);
  // Length that finds no free space is dropped; MoveWithinRow reads back what the bar really got.
  int64_t o = length - axis.Length(bar);
  for (int j = i; j < row->ToolBarCount() && o > 0; ++j) {
    const int g = row->FreeSpace(row->ToolBar(j), BarOrNone(row, j + 1));
    if (g <= 0) continue;
    const int m = int(std::min<int64_t>(g, o));
    // The followers make way before the bar gets longer, so the two do not overlap in between.
    MoveBars(row, i + 1, j, m);
    axis.SetLength(bar, axis.Length(bar) + m);
    o -= m;
  }
  for (int j = i; j >= 0 && o > 0; --j) {
    const int g = row->FreeSpace(BarOrNone(row, j - 1), row->ToolBar(j));
    if (g <= 0) continue;
    const int m = int(std::min<int64_t>(g, o));
    o -= m;
    // Here the bar moves back first and then lengthens by the same amount, so its end stays in
    // place.
    MoveBars(row, j, i, -m);
    axis.SetLength(bar, axis.Length(bar) + m);
  }
}
}  // namespace

// On entry start and length are what is asked for, on return what the bar may have. A change of
// start takes precedence: length is looked at only when start equals the current one. Throws when
// the bar is not in this row.
void TRowCollectionItem::MoveWithinRow(TKsqCustomToolBar* bar, int& start, int& length) {
  const int i = toolBars_->IndexOf(bar);
  if (i < 0) throw Exception("Invalid ToolBar Index");
  const TAxis axis = AxisOf(this);
  const int current = axis.Start(bar);
  if (start < current) {
    MoveTowardStart(this, i, start);
    // For the first bar the clamped start and the requested length stand; reading the bar back
    // would return its old place.
    if (i == 0) return;
  } else if (start > current) {
    MoveTowardEnd(this, i, start);
  } else if (length < axis.Length(bar)) {
    // A shorter length is granted as asked, except for a lone bar in a horizontal row, which is
    // arranged again and may grow back into the room.
    if (!axis.Horizontal || ToolBarCount() != 1) return;
    ArrangeRow();
  } else if (length > axis.Length(bar)) {
    GrowInPlace(this, i, length);
  } else {
    return;
  }
  start = axis.Start(bar);
  length = axis.Length(bar);
}

// ---- The rows -----------------------------------------------------------------------------
TRowCollection::TRowCollection(TKsqDockPanel* panel) : TCollection(TRowCollectionItem::StaticClass()), panel_(panel) {}

TPersistent* TRowCollection::GetOwner() { return panel_; }

bool TRowCollection::Horizontal() const { return panel_->Horizontal(); }

// While locked, empty rows stay and the panel keeps its size. The lock does not hold in the
// designer or before the panel has been loaded once.
bool TRowCollection::Locked() const {
  return panel_->LockHeight() && !panel_->ComponentState().Contains(csDesigning) && panel_->LoadedOnce();
}

TRowCollectionItem* TRowCollection::AddRow() {
  auto* row = static_cast<TRowCollectionItem*>(Add());
  // Gives the new row its Bounds, which AddToolBar needs to place the first bar.
  LayoutRows();
  return row;
}

TRowCollectionItem* TRowCollection::InsertRow(int index) {
  auto* row = static_cast<TRowCollectionItem*>(Insert(index));
  LayoutRows();
  return row;
}

// Searches the lists themselves, since RowIndex still names a row after a bar was removed from it.
// Returns -1 for a bar in no row.
int TRowCollection::RowOf(TKsqCustomToolBar* bar) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ToolBars()->IndexOf(bar) >= 0) return i;
  return -1;
}

void TRowCollection::MoveToolBarToRow(TKsqCustomToolBar* bar, int index) {
  if (index < 0 || index >= Count()) throw Exception("Invalid Row Index");
  if (!bar || index == bar->RowIndex()) return;
  const int old = bar->RowIndex();
  TRowCollectionItem* from = old >= 0 && old < Count() ? Items(old) : nullptr;
  // The old row is kept for now even if it is empty: deleting it here would shift the rows behind
  // it, and index could then name the wrong one.
  if (from) from->RemoveToolBar(bar, false);
  Items(index)->AddToolBar(bar);
  if (from) DeleteRowIfEmpty(from);
}

void TRowCollection::DeleteRowIfEmpty(TRowCollectionItem* row) {
  if (row->ToolBarCount() > 0 || Locked()) return;
  // The row is destroyed here and the pointer is dead afterwards; the layout that follows
  // renumbers the bars of the rows behind it.
  Delete(row->Index());
  LayoutRows();
}

void TRowCollection::LayoutRows() {
  if (panel_->Destroying()) return;
  const int side = panel_->SideMargin();
  // A row's Bounds include the spacing behind it, so neighbouring rows touch. With spacing 2 and
  // thicknesses 26 and 30 the rows span 2 to 30 and 30 to 62.
  int p = RowSpacing;
  for (int i = 0; i < Count(); ++i) {
    TRowCollectionItem* row = Items(i);
    const int t = row->Thickness();
    row->Bounds = Horizontal() ? TRect(side, p, panel_->Width() - side, p + t + RowSpacing)
                               : TRect(p, side, p + t + RowSpacing, panel_->Height() - side);
    row->ArrangeRow();
    // The thickness is read again because arranging sets the bars' bounds, and their constraints
    // may have changed it.
    p += row->Thickness() + RowSpacing;
  }
  UpdatePanelSize();
}

// Changes the panel only across its rows. With the last row ending at 62 and a margin of 3 the
// size is 65, or 78 in the designer unless the run-time height is used there.
void TRowCollection::UpdatePanelSize() {
  const bool designing = panel_->ComponentState().Contains(csDesigning);
  if (Locked()) return;
  const TAxis axis{Horizontal()};
  const int margin = Horizontal() ? panel_->EndMargin() : panel_->SideMargin();
  const int last = Count() > 0 ? axis.Far(Items(Count() - 1)->Bounds) : 0;
  int size = Count() > 0 ? last + margin : panel_->MinimumSize();
  if (designing && !panel_->UseRunTimeHeight()) size = Count() > 0 ? last + margin + 13 : 2 * margin + 13;
  const int l = panel_->Left(), t = panel_->Top(), w = panel_->Width(), h = panel_->Height();
  switch (panel_->DockAlign()) {
    case daTop: panel_->SetBounds(l, t, w, size); break;
    case daLeft: panel_->SetBounds(l, t, size, h); break;
    // A growing bottom panel keeps its lower edge: top 500, height 30 and size 50 give top 480.
    // When it shrinks, the top stays. The right panel does the same with its left edge.
    case daBottom: panel_->SetBounds(l, h < size ? t + h - size : t, w, size); break;
    case daRight: panel_->SetBounds(w < size ? l + w - size : l, t, size, h); break;
  }
}

void TRowCollection::InsertRowWith(TKsqCustomToolBar* bar, int index) {
  // The callers come here only with at least two bars in the row, so this removal does not delete
  // it and index still holds.
  Items(bar->RowIndex())->RemoveToolBar(bar, true);
  (index >= Count() ? AddRow() : InsertRow(index))->AddToolBar(bar);
}

// The distance from the row's near edge decides. With that edge at 30 and at least two bars in the
// row, 25 to 27 opens a row before it and 33 to 35 one after it; below 24 the bar goes to an
// earlier row, above 35 to a later one, and otherwise it snaps back. On return crossPos is where
// the bar really stands.
void TRowCollection::MoveAcrossRows(TKsqCustomToolBar* bar, int& crossPos, int& thickness) {
  const int r = bar->RowIndex();
  if (r < 0 || r >= Count()) return;
  const TAxis axis{Horizontal()};
  const int nearEdge = axis.Near(Items(r)->Bounds);
  const int count = Items(r)->ToolBarCount();
  if (crossPos >= nearEdge - 5 && crossPos <= nearEdge - 3 && count >= 2) {
    if (!Locked()) InsertRowWith(bar, r);
    crossPos = axis.Cross(bar);
  } else if (crossPos < nearEdge - 6 && r > 0) {
    // Only a row that contains the position takes the bar; before the first row nothing happens.
    for (int i = 0; i < r; ++i)
      if (axis.Near(Items(i)->Bounds) <= crossPos && crossPos < axis.Far(Items(i)->Bounds)) {
        MoveToolBarToRow(bar, i);
        break;
      }
    crossPos = axis.Cross(bar);
  } else if (crossPos >= nearEdge + 3 && crossPos <= nearEdge + 5 && count >= 2) {
    if (!Locked()) InsertRowWith(bar, r + 1);
    crossPos = axis.Cross(bar);
  } else if (crossPos > nearEdge + 5 && r < Count() - 1) {
    // The first later row that ends beyond the position takes the bar, so the next row gets it
    // even while the position is still inside the bar's own row.
    for (int i = r + 1; i < Count(); ++i)
      if (crossPos < axis.Far(Items(i)->Bounds)) {
        MoveToolBarToRow(bar, i);
        break;
      }
    crossPos = axis.Cross(bar);
  } else {
    // In the designer a bar dragged below the last row of a top or bottom panel opens a row
    // there; at run time it snaps back to its row.
    if (Horizontal() && bar->ComponentState().Contains(csDesigning) && crossPos > nearEdge + 5 && r == Count() - 1 &&
        count > 1)
      InsertRowWith(bar, Count());
    // RowIndex is read afresh, because the bar may just have moved into a new row.
    crossPos = axis.Near(Items(bar->RowIndex())->Bounds);
  }
  // A row is as thick as its thickest bar, so a new thickness can shift the rows behind it and
  // resize the panel.
  if (thickness != axis.Thickness(bar)) {
    axis.SetThickness(bar, thickness);
    LayoutRows();
  }
}

void TRowCollection::UpdateVisibility(TKsqCustomToolBar* bar) {
  if (!bar) return;
  // Membership is tested with RowOf because a hidden bar keeps its RowIndex. A bar shown again
  // gets a new row, or joins the last one when the height is locked; it does not return to its
  // former row here.
  if (bar->Visible() && RowOf(bar) < 0) {
    (panel_->LockHeight() && Count() > 0 ? Items(Count() - 1) : AddRow())->AddToolBar(bar);
  } else if (!bar->Visible() && bar->RowIndex() >= 0 && bar->RowIndex() < Count()) {
    // Does nothing when the bar has already left that row, so a repeated call is harmless.
    Items(bar->RowIndex())->RemoveToolBar(bar, true);
  }
}
