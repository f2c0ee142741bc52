#include "KsqToolBarOverflow.h"

#include <algorithm>

namespace ksq_toolbar {

std::vector<bool> ShowsInRow(const std::vector<TRowEntry>& row) {
  std::vector<bool> shows(row.size(), false);
  bool buttonBefore = false;
  int pending = -1;  // a separator after a button, shown once a button follows it
  for (size_t i = 0; i < row.size(); ++i) {
    if (!row[i].Shown) continue;
    if (!row[i].Separator) {
      shows[i] = true;
      if (pending >= 0) shows[size_t(pending)] = true;
      buttonBefore = true;
      pending = -1;
    } else if (buttonBefore && pending < 0) {
      pending = int(i);
    }
  }
  return shows;
}

bool TToolBarOverflow::IsHidden(int index) const {
  return index >= 0 && size_t(index) < hidden_.size() && hidden_[size_t(index)];
}

// Membership, groups and each group's count of shown controls, from the lists as given.
void TToolBarOverflow::Prepare() {
  const size_t n = Items.size();
  hidden_.assign(n, 0);
  for (int i : Hidden) hidden_[size_t(i)] = 1;
  group_.assign(n, -1);
  groupStart_.assign(1, 0);
  groupEnd_.clear();
  groupShown_.assign(1, 0);
  for (size_t i = 0; i < n; ++i) {
    if (Items[i].Separator) {
      groupEnd_.push_back(int(i));
      groupStart_.push_back(int(i) + 1);
      groupShown_.push_back(0);
      continue;
    }
    group_[i] = int(groupStart_.size()) - 1;
    if (Shown(int(i))) ++groupShown_.back();
  }
  groupEnd_.push_back(int(n));
}

void TToolBarOverflow::Hide(int i) {
  Hidden.push_back(i);
  hidden_[size_t(i)] = 1;
  if (!Items[size_t(i)].Separator && Items[size_t(i)].Visible) --groupShown_[size_t(GroupOf(i))];
}

// Leaves the hidden list (its entry is dropped when the operation ends).
void TToolBarOverflow::Restore(int i, std::vector<int>& restored) {
  hidden_[size_t(i)] = 0;
  if (!Items[size_t(i)].Separator && Items[size_t(i)].Visible) ++groupShown_[size_t(GroupOf(i))];
  restored.push_back(i);
}

int TToolBarOverflow::NearestSeparatorBefore(int i) const {
  for (int j = i - 1; j >= 0; --j)
    if (Items[size_t(j)].Separator) return j;
  return -1;
}

// The separator bounding a group: the left one, else the right one; with hiddenOnes only a
// hidden one counts, otherwise the nearest shown separator on the left (the right when the
// group starts the list).
int TToolBarOverflow::BoundingSeparator(int group, bool hiddenOnes) const {
  const int left = groupStart_[size_t(group)] - 1, right = groupEnd_[size_t(group)];
  const int count = int(Items.size());
  if (hiddenOnes) {
    if (left >= 0 && IsHidden(left)) return left;
    if (right < count && IsHidden(right)) return right;
    return -1;
  }
  if (left >= 0) {
    for (int j = left; j >= 0; --j)
      if (Items[size_t(j)].Separator && Shown(j)) return j;
    return -1;
  }
  for (int j = right; j < count; ++j)
    if (Items[size_t(j)].Separator && Shown(j)) return j;
  return -1;
}

// Where the last shown control ends: the shown controls, less the separators the row leaves
// out, lie one after the other from Start. -1 when nothing is shown.
int TToolBarOverflow::EndOfLastShown(const TBar& bar) const {
  std::vector<TRowEntry> row;
  for (size_t i = 0; i < Items.size(); ++i) row.push_back({Shown(int(i)), Items[i].Separator});
  const std::vector<bool> shows = ShowsInRow(row);
  long long end = bar.Start;
  bool any = false;
  for (size_t i = 0; i < Items.size(); ++i)
    if (shows[i]) {
      end += Items[i].Length;
      any = true;
    }
  return any ? int(std::min<long long>(end, 0x7FFFFFFF)) : -1;
}

// Hides from the end of HideOrder; a group left without shown controls loses its separator.
void TToolBarOverflow::HideUntilFits(int overlap) {
  int cursor = int(HideOrder.size()) - 1;
  while (overlap > 0) {
    while (cursor >= 0) {
      const int c = HideOrder[size_t(cursor)];
      if (!IsHidden(c) && !Items[size_t(c)].Separator && Items[size_t(c)].Visible) break;
      --cursor;
    }
    if (cursor < 0) return;
    const int c = HideOrder[size_t(cursor)];
    Hide(c);
    overlap -= Items[size_t(c)].Length;
    if (groupShown_[size_t(GroupOf(c))] > 0) continue;
    const int separator = BoundingSeparator(GroupOf(c), false);
    if (separator < 0) continue;
    Hide(separator);
    overlap -= Items[size_t(separator)].Length;
  }
}

// Gives back the last hidden controls that are not separators while they fit; a group that
// shows nothing takes its hidden bounding separator along, and both must fit.
void TToolBarOverflow::RestoreWhileFree(int free, std::vector<int>& restored) {
  int cursor = int(Hidden.size()) - 1;
  while (free > 0) {
    while (cursor >= 0 && (!IsHidden(Hidden[size_t(cursor)]) || Items[size_t(Hidden[size_t(cursor)])].Separator))
      --cursor;
    if (cursor < 0) return;
    const int c = Hidden[size_t(cursor)];
    const int separator = groupShown_[size_t(GroupOf(c))] == 0 ? BoundingSeparator(GroupOf(c), true) : -1;
    const int needed = Items[size_t(c)].Length + (separator >= 0 ? Items[size_t(separator)].Length : 0);
    if (needed > free) return;
    if (separator >= 0) Restore(separator, restored);
    Restore(c, restored);
    free -= needed;
  }
}

// Nothing shown: the hidden list gives back from its end while each entry fits.
void TToolBarOverflow::RestoreAllThatFit(int free, std::vector<int>& restored) {
  for (int cursor = int(Hidden.size()) - 1; free > 0 && cursor >= 0; --cursor) {
    const int c = Hidden[size_t(cursor)];
    if (!IsHidden(c)) continue;
    if (Items[size_t(c)].Length > free) return;
    Restore(c, restored);
    free -= Items[size_t(c)].Length;
  }
}

std::vector<int> TToolBarOverflow::Update(const TBar& bar) {
  Prepare();
  std::vector<int> restored;
  // A control whose group lost its separator goes with it.
  for (int b = int(Items.size()) - 1; b >= 0; --b) {
    if (!Shown(b) || Items[size_t(b)].Separator) continue;
    const int separator = NearestSeparatorBefore(b);
    if (separator >= 0 && IsHidden(separator)) Hide(b);
    break;
  }
  const int end = EndOfLastShown(bar), limit = bar.Length - bar.HandleWidth;
  if (end < 0) {
    if (!Hidden.empty()) RestoreAllThatFit(limit - bar.GripWidth, restored);
  } else if (end > limit) {
    HideUntilFits(end - limit);
  } else if (!Hidden.empty() && end < limit) {
    RestoreWhileFree(limit - end, restored);
  }
  std::erase_if(Hidden, [this](int i) { return !IsHidden(i); });
  return restored;
}

std::vector<int> TToolBarOverflow::Promote(int index, bool promote) {
  std::vector<int> restored;
  if (!promote || index < 0 || size_t(index) >= Items.size()) return restored;
  Prepare();
  std::erase(HideOrder, index);
  HideOrder.insert(HideOrder.begin(), index);
  if (IsHidden(index)) {
    if (!Items[size_t(index)].Separator && groupShown_[size_t(GroupOf(index))] == 0) {
      const int separator = BoundingSeparator(GroupOf(index), true);
      if (separator >= 0) Restore(separator, restored);
    }
    Restore(index, restored);
  }
  std::erase_if(Hidden, [this](int i) { return !IsHidden(i); });
  return restored;
}

// ---- Floating rows --------------------------------------------------------------------------
namespace {

int Longest(const std::vector<int>& lengths) {
  return lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
}

}  // namespace

int MaxFloatingRows(const std::vector<int>& lengths, int minimumLength) {
  const int width = std::max(Longest(lengths) + 2, minimumLength);
  int rows = 1, x = 2;
  for (int length : lengths) {
    if (length > width - x) {
      ++rows;
      x = 2;
    }
    x += length;
    if (x >= width) {
      ++rows;
      x = 2;
    }
  }
  return rows;
}

TFloatingSize FloatingSizeForRows(const std::vector<int>& lengths, int minimumLength, int rows, int rowHeight,
                                  int captionHeight) {
  rows = std::max(rows, 1);
  int width = std::max(Longest(lengths) + 4, minimumLength);
  int slack = width;
  for (;;) {
    int used = 1, x = 2;
    for (int length : lengths) {
      if (length > width - x - 2) {
        slack = std::min(slack, width - x - 2);
        ++used;
        x = 2;
      }
      x += length;
      if (used > rows) break;
    }
    if (used > rows) {
      width += 10;
      continue;
    }
    if (used > 1) {
      slack = std::min(slack, width - x - 2);
      width -= slack;
    }
    return {width, used * rowHeight + captionHeight};
  }
}

}  // namespace ksq_toolbar
