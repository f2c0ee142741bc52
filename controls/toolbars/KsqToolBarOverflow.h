// The arithmetic of a toolbar's overflow and of a floating toolbar's size, over lengths
// alone: which controls a docked bar hides when it is too short and gives back when room is
// free again, and how wide a floating bar of some rows must be. Portable: the toolbar feeds
// it its controls in layout order and applies the answer (parents, hidden places).
//
// Controls are indexes into the layout order. Membership of the hidden list is kept in a
// set beside it, and every walk moves one way through the lists, so hiding or restoring
// n controls costs about n steps, not a scan of the lists for each.
#pragma once

#include <cstddef>
#include <vector>

namespace ksq_toolbar {

// One control of the bar, in layout order: its length along the bar.
struct TOverflowItem {
  int Length = 0;
  bool Separator = false;
  bool Visible = true;
};

// One control of a row as the layout sees it: shown (visible, not overflowed) or not, and
// whether it is a separator.
struct TRowEntry {
  bool Shown = true;
  bool Separator = false;
};
// Which controls a row shows: the shown ones, less each separator that does not stand between
// two shown controls that are not separators. A row never begins or ends with a separator, and
// of two in a row only the first shows.
std::vector<bool> ShowsInRow(const std::vector<TRowEntry>& row);

// The overflow state of one bar and the two operations on it.
class TToolBarOverflow {
 public:
  // The bar's controls in layout order; HideOrder and Hidden hold indexes into them.
  std::vector<TOverflowItem> Items;
  // Every control in the order it stays visible when space runs out (hiding from the end).
  std::vector<int> HideOrder;
  // The controls hidden because the bar is too short, in the order they were hidden.
  std::vector<int> Hidden;

  struct TBar {
    int Length = 0;        // the bar's length
    int Start = 2;         // where the first control starts (grip offset)
    int HandleWidth = 14;  // RightHandleWidth
    int GripWidth = 0;     // DragGripWidth when the grip counts, else 0
  };
  // Hides from the end of HideOrder while the shown controls reach past the handle, or gives
  // hidden controls back while they fit; answers the controls given back, in that order.
  std::vector<int> Update(const TBar& bar);
  // A control used while hidden comes back first (with its group's bounding separator when
  // its group shows nothing) and moves to the front of HideOrder (promote). Answers the
  // controls given back.
  std::vector<int> Promote(int index, bool promote);

  bool IsHidden(int index) const;

 private:
  bool Shown(int i) const { return Items[size_t(i)].Visible && !IsHidden(i); }
  int GroupOf(int i) const { return group_[size_t(i)]; }
  void Prepare();
  void Hide(int i);
  void Restore(int i, std::vector<int>& restored);
  int NearestSeparatorBefore(int i) const;
  int BoundingSeparator(int group, bool hiddenOnes) const;
  int EndOfLastShown(const TBar& bar) const;
  void HideUntilFits(int overlap);
  void RestoreWhileFree(int free, std::vector<int>& restored);
  void RestoreAllThatFit(int free, std::vector<int>& restored);
  std::vector<char> hidden_;                // membership of Hidden
  std::vector<int> group_;                  // each control's group: the runs between separators
  std::vector<int> groupShown_;             // per group: its shown controls that are not separators
  std::vector<int> groupStart_, groupEnd_;  // per group: first and one past last index
};

// A floating bar of rows, from the lengths of all its controls (visible or not).
struct TFloatingSize {
  int Width = 0, Height = 0;
};
// The largest useful row count.
int MaxFloatingRows(const std::vector<int>& lengths, int minimumLength);
// The width that holds the controls in rows (at most rows), tried in steps of 10 pixels
// from the longest control + 4 (at least minimumLength), then narrowed by the room left.
TFloatingSize FloatingSizeForRows(const std::vector<int>& lengths, int minimumLength, int rows, int rowHeight,
                                  int captionHeight);

}  // namespace ksq_toolbar
