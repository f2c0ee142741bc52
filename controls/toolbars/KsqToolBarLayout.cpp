// Placing a toolbar's controls, sizing the bar to them, the overflow of a docked bar (through
// the portable core of KsqToolBarOverflow) and the rectangles of its caption parts.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarFloating.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarOverflow.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarStyler.h"

namespace {

// PlaceInColumns and NeededLength both count by kSmallButtonsPerColumn. If only one of them used
// another number, a group would be measured by columns it does not have.
constexpr int kEmptyLength = 15, kSmallButtonsPerColumn = 3;

// A list's members as a set: asked once per control, a list scan would cost the square.
std::unordered_set<TControl*> MembersOf(const TDbgList* list) {
  std::unordered_set<TControl*> members;
  for (int i = 0; i < list->Count(); ++i) members.insert(ControlAt(list, i));
  return members;
}

bool IsSeparator(TControl* c) { return dynamic_cast<TKsqToolBarSeparator*>(c) != nullptr; }

// False for a control that is no glow button at all, so a caller that wants the small ones has to
// test the cast as well.
bool IsLargeGlowButton(TControl* c) {
  auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c);
  return glow && glow->SizeState() == bsLarge;
}

}  // namespace

// ---- Offsets --------------------------------------------------------------------------------
bool TKsqCustomToolBar::GripCounts() const {
  // Without a styler the grip does not count either. Floating bars (state_ 1) and bars in a ribbon
  // group have none, whatever the style says.
  return currentStyler_ && currentStyler_->Get<&TToolBarStylerValues::DragGripStyle>() != dsNone && !InRibbonGroup() &&
         state_ != 1;
}

// Where the first control starts along the bar: with a counted grip 7 wide that is 9, without one
// the plain margin of 2.
int TKsqCustomToolBar::GripOffset() const { return GripCounts() ? dragGripWidth_ + 2 : 2; }

// While designing, an invisible control still counts and keeps its place in the layout.
bool TKsqCustomToolBar::ControlCounts(TControl* control) const {
  return control->Visible() || ComponentState().Contains(csDesigning);
}

std::vector<bool> TKsqCustomToolBar::ShowsInRow() const {
  // The answer runs parallel to controlList_: callers index it with their own loop counter, so the
  // list must not change between this call and its use.
  const std::unordered_set<TControl*> hidden = MembersOf(hiddenControls_.get());
  std::vector<ksq_toolbar::TRowEntry> row;
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    row.push_back({ControlCounts(c) && !hidden.contains(c), IsSeparator(c)});
  }
  // At run time the portable core decides from the whole row, separators included. While designing
  // its answer is bypassed and each entry shows by its own flag.
  if (!ComponentState().Contains(csDesigning)) return ksq_toolbar::ShowsInRow(row);
  std::vector<bool> shows;
  for (const ksq_toolbar::TRowEntry& entry : row) shows.push_back(entry.Shown);
  return shows;
}

// A control the layout hides lies just outside the bar.
void TKsqCustomToolBar::HideControl(TControl* control) {
  // Only the position changes, not the Visible flag. The spot follows from the bar's present size:
  // with a height of 26 the control goes to top 28.
  if (Horizontal() || state_ == 1 || InRibbonGroup()) control->SetTop(Height() + 2);
  else control->SetLeft(Width() + 2);
}

// ---- ArrangeControls ------------------------------------------------------------------------
void TKsqCustomToolBar::ArrangeControls(bool updateSize) {
  if (ComponentState().Contains(csLoading) || !controlList_) return;
  // With automatic arranging off, a bar in state_ 2 keeps its controls where they are, unless it
  // lies in a dock panel.
  if (!autoArrange_ && state_ == 2 && !(Parent() && Parent()->ClassName() == "TKsqDockPanel")) return;
  // Placing a control can bring the bar back into AlignControls, which reports a moved control
  // through ControlMoved. The flag keeps the layout's own moves from being taken for that.
  arranging_ = true;
  // The order of the tests matters: a page's bar that does not size itself wraps whatever its
  // state_, and only a horizontal ribbon group stacks into columns. Everything else is one row.
  if (Parent() && Parent()->ClassName() == "TKsqPage" && !autoSizeBar_) PlaceWrapped();
  else if (state_ == 1) PlaceFloating(updateSize);
  else if (Horizontal() && InRibbonGroup()) PlaceInColumns();
  else PlaceInRow(false);
  arranging_ = false;
  // The size is taken from the positions just set, so it comes after the placing. A floating bar
  // is left out because PlaceFloating picks its own moment to size.
  if (updateSize && state_ != 1) UpdateSize();
}

// A page group that does not size itself: controls wrap onto new lines.
void TKsqCustomToolBar::PlaceWrapped() {
  int x = 2, y = 2;
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!c->Visible()) {
      HideControl(c);
      continue;
    }
    // The new line starts right of the earlier controls taller than this one, so small buttons
    // wrap beside a large one. In a bar 100 wide, a button 40 by 66 lies at 2 and one 30 by 22 at
    // 42. The next of 30 by 22 finds only 26 left, so it goes to x 42, y 24.
    if (c->Width() > Width() - x - 2) {
      int right = 2;
      for (int j = 0; j < i; ++j) {
        TControl* e = ControlAt(controlList_.get(), j);
        if (e->Height() > c->Height()) right = std::max(right, e->Left() + e->Width());
      }
      x = right;
      y += c->Height();
    }
    c->SetBounds(x, y, c->Width(), c->Height());
    x += c->Width();
  }
}

void TKsqCustomToolBar::PlaceFloating(bool updateSize) {
  int x = 2, y = captionHeight_ + 2;
  // With several rows the width comes from the row count, not from positions, and the wrapping
  // below reads Width(). So the bar is sized before its controls are placed.
  if (floatingRows_ > 1 && updateSize) UpdateSize();
  const std::vector<bool> shows = ShowsInRow();
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!shows[size_t(i)]) {
      HideControl(c);
      continue;
    }
    // Each further row starts at the left margin again and is rowHeight_ lower, however tall its
    // controls are.
    if (floatingRows_ > 1 && c->Width() > Width() - x - 2) {
      x = 2;
      y += rowHeight_;
    }
    c->SetBounds(x, y, c->Width(), c->Height());
    x += c->Width();
  }
  // A single row is the other way round: UpdateSize reads the right edge of the last shown
  // control, which is known only now.
  if (floatingRows_ == 1 && updateSize) UpdateSize();
}

// A ribbon group: a large glow button or any other control takes a column of its own; small
// glow buttons stack three to a column.
void TKsqCustomToolBar::PlaceInColumns() {
  const int y0 = showCaption_ && !captionAtEnd_ ? captionHeight_ + 2 : 2;
  // columnX is the left edge of the open column and x the place where the next one starts. They
  // differ as soon as the open column holds a button.
  int x = GripOffset(), columnX = x, columnWidth = 0, stacked = 0, y = y0;
  auto newColumn = [&] {
    columnX = x;
    columnWidth = 0;
    stacked = 0;
    y = y0;
  };
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!ControlCounts(c)) {
      HideControl(c);
      continue;
    }
    // Small means a glow button that is not large. Any other kind of control is handled like a
    // large button.
    const bool small = dynamic_cast<TKsqCustomGlowButton*>(c) && !IsLargeGlowButton(c);
    if (!small) {
      // A partly filled column is closed first. x already lies past its widest button, so the
      // control cannot overlap the stack.
      if (stacked > 0) newColumn();
      c->SetBounds(x, y0, c->Width(), c->Height());
      x += c->Width();
      newColumn();
      continue;
    }
    c->SetBounds(columnX, y, c->Width(), c->Height());
    // x moves on only by what a wider button adds. Widths 40, 60 and 50 in a column starting at 2
    // take x to 42, then 62, and leave it there. The third button closes the column, and the next
    // one starts at 62.
    if (c->Width() > columnWidth) {
      x += c->Width() - columnWidth;
      columnWidth = c->Width();
    }
    if (++stacked == kSmallButtonsPerColumn) newColumn();
    else y += c->Height();
  }
}

// One row along the bar (Left on horizontal bars, Top on vertical ones).
void TKsqCustomToolBar::PlaceInRow(bool) {
  const bool horizontal = Horizontal();
  int along = GripOffset();
  // Controls give way to the caption only when it lies at the start. A caption at the end takes
  // its room beyond them, where UpdateSize adds it to the thickness.
  const int across = showCaption_ && !captionAtEnd_ ? captionHeight_ + 2 : 2;
  const std::vector<bool> shows = ShowsInRow();
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!shows[size_t(i)]) {
      // An overflowed control may lie in the option pop-up meanwhile.
      if (!ControlCounts(c) || c->Parent() == this) HideControl(c);
      continue;
    }
    if (horizontal) {
      c->SetBounds(along, across, c->Width(), c->Height());
      along += c->Width();
    } else {
      c->SetBounds(across, along, c->Width(), c->Height());
      along += c->Height();
    }
  }
}

// ---- Thickness and lengths ------------------------------------------------------------------
int TKsqCustomToolBar::GetThickness(bool forFloating) {
  // Visibility is not asked here: hidden and overflowed controls count too, so the thickness stays
  // the same when the overflow changes. Separators are skipped.
  int tallest = 0, widest = 0, tallestButton = 0, widestButton = 0;
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (IsSeparator(c)) continue;
    tallest = std::max(tallest, c->Height());
    widest = std::max(widest, c->Width());
    if (dynamic_cast<TKsqCustomToolBarButton*>(c)) {
      tallestButton = std::max(tallestButton, c->Height());
      widestButton = std::max(widestButton, c->Width());
    }
  }
  int thickness;
  // For a floating bar that is not horizontal, controls outside the TKsqCustomToolBarControl
  // family count by their height, and only the bar's own buttons by their width.
  if (forFloating || state_ == 1) {
    int tallestOther = 0;
    for (int i = 0; i < controlList_->Count(); ++i) {
      TControl* c = ControlAt(controlList_.get(), i);
      if (!dynamic_cast<TKsqCustomToolBarControl*>(c)) tallestOther = std::max(tallestOther, c->Height());
    }
    thickness = Horizontal() ? tallest + 4 : std::max(tallestOther, widestButton) + 4;
  } else {
    thickness = Horizontal() ? tallest + 4 : widest + 4;
  }
  // An empty bar, or one with very low controls, still gets kLeastThickness.
  return std::max(thickness, kLeastThickness);
}

// The length that shows the last shown control (15 when nothing shows; the minimum without
// controls), with the handle.
int TKsqCustomToolBar::NeededLength(bool horizontal) {
  // This reads the controls' positions, not just their sizes, so they must have been placed
  // before. ArrangeControls keeps that order.
  const bool designing = ComponentState().Contains(csDesigning);
  int needed = minimumLength_;
  if (controlList_->Count() > 0) {
    needed = kEmptyLength;
    const std::vector<bool> shows = ShowsInRow();
    // Walking from the end, the first shown control found decides, and the loop stops there.
    for (int i = controlList_->Count() - 1; i >= 0; --i) {
      TControl* c = ControlAt(controlList_.get(), i);
      const bool shown = shows[size_t(i)] && (c->Visible() || (designing && horizontal));
      if (!shown) continue;
      needed = horizontal ? c->Left() + c->Width() : c->Top() + c->Height();
      // In a column the last button need not be the widest, so the walk goes back over up to three
      // small buttons, or to the first other control. With a column at 42 holding widths 60 and
      // 40, the last button ends at 82 but the group needs 102. Buttons of the column before may
      // get in, but they end further left and do not change the maximum.
      if (horizontal && InRibbonGroup()) {
        int stacked = 0, right = 0;
        for (int j = i; j >= 0; --j) {
          TControl* e = ControlAt(controlList_.get(), j);
          if (!e->Visible()) continue;
          right = std::max(right, e->Left() + e->Width());
          const bool small = dynamic_cast<TKsqCustomGlowButton*>(e) && !IsLargeGlowButton(e);
          if (!small || ++stacked == kSmallButtonsPerColumn) break;
        }
        if (right > 0) needed = right;
      }
      break;
    }
  }
  if (showRightHandle_) needed += state_ == 1 ? 2 : rightHandleWidth_;
  return needed;
}

void TKsqCustomToolBar::UpdateSize() {
  if (state_ == 1) {
    // A limit of 0 means none. Those left from docking are lifted first, or they would hold the
    // floating size to the docked lengths.
    Constraints()->SetMinWidth(0);
    Constraints()->SetMaxWidth(0);
    Constraints()->SetMinHeight(0);
    Constraints()->SetMaxHeight(0);
    // The width never goes below minimumLength_ in the single-row case, even when no control
    // shows.
    int width = minimumLength_, height = rowHeight_ + captionHeight_;
    if (floatingRows_ == 1) {
      const std::vector<bool> shows = ShowsInRow();
      for (int i = controlList_->Count() - 1; i >= 0; --i) {
        TControl* c = ControlAt(controlList_.get(), i);
        if (shows[size_t(i)]) {
          width = std::max(width, c->Left() + c->Width() + 2);
          break;
        }
      }
    } else {
      GetFloatingSize(height, width);
    }
    SetBounds(Left(), Top(), width, height);
    // The frame follows only after the bar has its new bounds, as it is fitted around them.
    if (floatingWindow_) floatingWindow_->UpdateFrameSize();
    return;
  }
  if (Horizontal()) UpdateSizeHorizontal();
  else UpdateSizeVertical();
}

void TKsqCustomToolBar::UpdateSizeHorizontal() {
  const bool designing = ComponentState().Contains(csDesigning);
  const int needed = NeededLength(true);
  // full adds up the visible controls including the overflowed ones, while needed ends at the last
  // control still shown. The gap between them is what the bar could still grow by.
  int thickness = kLeastThickness, full = GripOffset();
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!(c->Visible() || designing)) continue;
    full += c->Width();
    if (!IsSeparator(c)) thickness = std::max(thickness, c->Height() + 4);
  }
  if (showRightHandle_) full += rightHandleWidth_;
  // In a ribbon group buttons stand below each other, so the sum of their widths would be too
  // long. The measured right edge is used instead.
  full = InRibbonGroup() ? needed : std::max(full, needed);
  // Stored before the return below, so the full length is also up to date for a bar that does not
  // size itself.
  fullLength_ = full;
  if (!autoSizeBar_) return;
  TSizeConstraints* limits = Constraints();
  limits->SetMinHeight(0);
  limits->SetMaxHeight(0);
  // The smaller of the two, so that a bar needing less than minimumLength_ is not forced up to it.
  limits->SetMinWidth(std::min(minimumLength_, needed));
  if (movedControl_ && limits->MaxWidth() != fullLength_ && Width() > fullLength_ && Width() != needed)
    SetBounds(Left(), Top(), needed, Height());
  limits->SetMaxWidth(wholeRow_ ? kWholeRowLength : fullLength_);
  // Any width between needed and the full length is left alone. With needed 120 and full 200, a
  // bar of 160 stays, while one of 90 or of 230 goes to 120. A whole-row bar may also stay longer
  // than its full length.
  if (Width() < needed || (Width() > needed && Width() > fullLength_ && !wholeRow_)) {
    // SetBounds asks the dock panel to adjust the bounds unless this flag is set. Here it is asked
    // only while a control is being moved. The former value is put back because the caller may
    // have set the flag itself.
    const bool suspended = suspendDockNotify_;
    suspendDockNotify_ = !movedControl_;
    SetBounds(Left(), Top(), needed, Height());
    suspendDockNotify_ = suspended;
  }
  // The caption is added after the controls' thickness has been settled, so kLeastThickness
  // applies to the control area alone.
  if (showCaption_) thickness += captionHeight_;
  if (Height() != thickness) SetBounds(Left(), Top(), Width(), thickness);
}

// The same steps with the axes swapped: heights make the length and widths the thickness. There is
// no ribbon case, since columns are laid out on horizontal bars only.
void TKsqCustomToolBar::UpdateSizeVertical() {
  const int needed = NeededLength(false);
  int thickness = kLeastThickness, full = GripOffset();
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!c->Visible()) continue;
    full += c->Height();
    if (!IsSeparator(c)) thickness = std::max(thickness, c->Width() + 4);
  }
  if (showRightHandle_) full += rightHandleWidth_;
  fullLength_ = std::max(full, needed);
  if (!autoSizeBar_) return;
  TSizeConstraints* limits = Constraints();
  limits->SetMinWidth(0);
  limits->SetMaxWidth(0);
  limits->SetMinHeight(std::min(minimumLength_, needed));
  limits->SetMaxHeight(wholeRow_ ? kWholeRowLength : fullLength_);
  if (Height() < needed || (Height() > needed && Height() > fullLength_ && !wholeRow_))
    SetBounds(Left(), Top(), Width(), needed);
  // On a vertical bar the caption runs down one side, so its height is added to the width.
  if (showCaption_) thickness += captionHeight_;
  if (Width() != thickness) SetBounds(Left(), Top(), thickness, Height());
}

int TKsqCustomToolBar::GetFullLength() {
  const bool alongWidth = Horizontal() || state_ == 1;
  // Unlike NeededLength this adds up sizes and reads no positions, so it holds before the controls
  // are placed, and overflowed ones count. With a grip of 7, controls of 20, 20 and 30 and a
  // handle of 12 it gives 9 + 70 + 12 = 91.
  int length = state_ == 1 || !GripCounts() ? 2 : dragGripWidth_ + 2;
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (c->Visible()) length += alongWidth ? c->Width() : c->Height();
  }
  if (showRightHandle_) length += rightHandleWidth_;
  return std::max(length, minimumLength_);
}

// Never below nothing: a cleared limit (0) gives no room, where a negative amount would make
// the dock rows move bars the wrong way.
int TKsqCustomToolBar::ShrinkableLength() {
  // The limits are those UpdateSize last set, so the amount fits the present controls only after
  // the bar has been sized to them.
  return std::max(0, Horizontal() ? Width() - Constraints()->MinWidth() : Height() - Constraints()->MinHeight());
}

int TKsqCustomToolBar::GrowableLength() {
  return std::max(0, Horizontal() ? Constraints()->MaxWidth() - Width() : Constraints()->MaxHeight() - Height());
}

// ---- Overflow -------------------------------------------------------------------------------
// The bar's lists as the core's indexes, its answer applied: HiddenControls in its order,
// the controls given back placed on the bar again.
void TKsqCustomToolBar::UpdateOverflow() {
  // Only a docked bar (state_ 0) overflows. suspendOverflow_ is set while GiveBack changes a
  // parent, so a resize coming from that does not start a second pass over half-applied lists.
  if (suspendOverflow_ || !controlList_ || state_ != 0) return;
  const int count = controlList_->Count();
  std::vector<TControl*> controls(size_t(count), nullptr);
  std::unordered_map<TControl*, int> indexOf;
  ksq_toolbar::TToolBarOverflow core;
  for (int i = 0; i < count; ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    controls[size_t(i)] = c;
    indexOf[c] = i;
    core.Items.push_back({Horizontal() ? c->Width() : c->Height(), IsSeparator(c), c->Visible()});
  }
  // Turns one of the bar's lists into indexes in the same order. A control that is no longer in
  // controlList_ is dropped on the way.
  auto indexes = [&](const TDbgList* list) {
    std::vector<int> out;
    for (int i = 0; i < list->Count(); ++i)
      if (auto it = indexOf.find(ControlAt(list, i)); it != indexOf.end()) out.push_back(it->second);
    return out;
  };
  core.HideOrder = indexes(hideOrder_.get());
  core.Hidden = indexes(hiddenControls_.get());
  const ksq_toolbar::TToolBarOverflow::TBar bar{Horizontal() ? Width() : Height(), GripOffset(),
                                                rightHandleWidth_ + MDIButtonsLength(),
                                                GripCounts() ? dragGripWidth_ : 0};
  // Update rewrites core.Hidden in place and returns the indexes of the controls given back. Both
  // refer to the controls array built above.
  const std::vector<int> restored = core.Update(bar);
  // The new list must be in place before ArrangeControls runs, because ShowsInRow reads
  // hiddenControls_ to decide what gets a place.
  hiddenControls_->Clear();
  for (int i : core.Hidden) hiddenControls_->Add(controls[size_t(i)]);
  ApplyOverflow(restored, controls);
  // Called with false so that the bar is not sized again: SetBounds itself calls UpdateOverflow
  // when the length changes, and the two could otherwise go round.
  ArrangeControls(false);
}

// A control given back gets the bar as its parent again.
void TKsqCustomToolBar::GiveBack(TControl* control) {
  // A control already on the bar needs nothing, and then the option pop-up stays open as well.
  if (control->Parent() == this || ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading))
    return;
  HideOptionWindow();
  // The old values are kept and put back instead of clearing the flags, so a call made while
  // either is already set leaves it set.
  const bool reparenting = reparenting_, suspended = suspendOverflow_;
  reparenting_ = suspendOverflow_ = true;
  control->SetParent(this);
  reparenting_ = reparenting;
  suspendOverflow_ = suspended;
}

void TKsqCustomToolBar::ApplyOverflow(const std::vector<int>& restored, const std::vector<TControl*>& controls) {
  for (int i : restored) GiveBack(controls[size_t(i)]);
}

void TKsqCustomToolBar::PromoteControl(TControl* control) {
  const int index = controlList_->IndexOf(control);
  // A control that is not on this bar is ignored, without even an overflow pass.
  if (index < 0) return;
  if (promoteUsedControls_) {
    hideOrder_->Remove(control);
    hideOrder_->Insert(0, control);
    if (MembersOf(hiddenControls_.get()).contains(control)) {
      // Its group shows nothing: the group's hidden separator (the left one first) first.
      std::vector<TControl*> controls;
      ksq_toolbar::TToolBarOverflow core;
      std::unordered_map<TControl*, int> indexOf;
      for (int i = 0; i < controlList_->Count(); ++i) {
        TControl* c = ControlAt(controlList_.get(), i);
        controls.push_back(c);
        indexOf[c] = i;
        // The lengths are 0 because this step only picks which controls come back. Whether they
        // fit is worked out by UpdateOverflow at the end, with real lengths.
        core.Items.push_back({0, IsSeparator(c), c->Visible()});
        // Filled in plain list order, as only core.Hidden is copied back. The bar's own hideOrder_
        // was already changed above.
        core.HideOrder.push_back(i);
      }
      for (int i = 0; i < hiddenControls_->Count(); ++i)
        core.Hidden.push_back(indexOf[ControlAt(hiddenControls_.get(), i)]);
      const std::vector<int> restored = core.Promote(index, true);
      hiddenControls_->Clear();
      for (int i : core.Hidden) hiddenControls_->Add(controls[size_t(i)]);
      ApplyOverflow(restored, controls);
    }
  }
  // Runs even with promoteUsedControls_ off. After a promotion it may hide other controls to make
  // room for the one brought back.
  UpdateOverflow();
}

void TKsqCustomToolBar::RestoreHiddenControls() {
  // The list is cleared only after the loop, which reads it. No layout is run here: the controls
  // get their parent back, but not a new position.
  for (int i = 0; i < hiddenControls_->Count(); ++i) GiveBack(ControlAt(hiddenControls_.get(), i));
  hiddenControls_->Clear();
}

// ---- Floating rows --------------------------------------------------------------------------
namespace {
// Takes every control, shown or not, so the number of rows a floating bar can have does not change
// with visibility.
std::vector<int> LengthsOf(const TDbgList* list, bool horizontal) {
  std::vector<int> lengths;
  for (int i = 0; i < list->Count(); ++i) {
    TControl* c = ControlAt(list, i);
    lengths.push_back(horizontal ? c->Width() : c->Height());
  }
  return lengths;
}
}  // namespace

int TKsqCustomToolBar::MaxFloatingRows() {
  return ksq_toolbar::MaxFloatingRows(LengthsOf(controlList_.get(), Horizontal()), minimumLength_);
}

void TKsqCustomToolBar::GetFloatingSize(int& height, int& width) {
  const auto size = ksq_toolbar::FloatingSizeForRows(LengthsOf(controlList_.get(), Horizontal()), minimumLength_,
                                                     floatingRows_, rowHeight_, captionHeight_);
  height = size.Height;
  width = size.Width;
}

bool TKsqCustomToolBar::GetFloatingSizeForRows(int rows, int& height, int& width) {
  // For a row count out of range height and width are left untouched, so the caller must look at
  // the result first. floatingRows_ is not changed in either case.
  if (rows < 1 || rows > MaxFloatingRows()) return false;
  const auto size = ksq_toolbar::FloatingSizeForRows(LengthsOf(controlList_.get(), Horizontal()), minimumLength_, rows,
                                                     rowHeight_, captionHeight_);
  height = size.Height;
  width = size.Width;
  return true;
}

void TKsqCustomToolBar::SetFloatingRows(int v) {
  // A value out of range is ignored, not cut to the nearest allowed one.
  if (v < 1 || v > MaxFloatingRows() || v == floatingRows_) return;
  floatingRows_ = v;
  if (!ComponentState().Contains(csLoading)) ArrangeControls(true);
}

// ---- Geometry -------------------------------------------------------------------------------
TRect TKsqCustomToolBar::GetCaptionRect() {
  const TRect client = ClientRect();
  // A floating bar has its caption at the top whatever showCaption_, captionAtEnd_ and the
  // orientation say.
  if (state_ == 1) return TRect(client.left, client.top, client.right, client.top + captionHeight_);
  if (!showCaption_) return TRect();
  if (Horizontal()) {
    return captionAtEnd_ ? TRect(client.left, client.bottom - captionHeight_, client.right, client.bottom)
                         : TRect(client.left, client.top, client.right, client.top + captionHeight_);
  }
  return captionAtEnd_ ? TRect(client.right - captionHeight_, client.top, client.right, client.bottom)
                       : TRect(client.left, client.top, client.left + captionHeight_, client.bottom);
}

TRect TKsqCustomToolBar::GetCloseButtonRect() {
  if (state_ != 1 || !showCloseButton_) return TRect();
  const TRect c = GetCaptionRect();
  // With a caption 18 high on a bar 200 wide this runs from 181 to 199 and from 1 to 17.
  return TRect(c.right - captionHeight_ - 1, c.top + 1, c.right - 1, c.bottom - 1);
}

TRect TKsqCustomToolBar::GetOptionButtonRect() {
  if (state_ != 1 || !showOptionButton_) return TRect();
  const TRect c = GetCaptionRect();
  // The option button stands 2 left of the close button: 161 to 179 where that one takes 181 to
  // 199. Without a close button it moves into the corner itself.
  if (showCloseButton_) {
    const TRect close = GetCloseButtonRect();
    return TRect(close.left - 2 - captionHeight_, close.top, close.left - 2, close.bottom);
  }
  return TRect(c.right - 1 - captionHeight_, c.top + 1, c.right - 1, c.bottom - 1);
}

TRect TKsqCustomToolBar::GetCaptionOptionButtonRect() {
  // This is the button in the caption of a bar that does not float. The rectangle at -1 is empty
  // and outside the client area, so no point of the bar falls into it.
  if (!showOptionButton_ || showOptionIndicator_ || state_ == 1 || !showCaption_ || !Horizontal())
    return TRect(-1, -1, -1, -1);
  const TRect c = GetCaptionRect();
  return TRect(c.right - captionHeight_ + 1, c.top + 2, c.right - 1, c.bottom - 1);
}

TRect TKsqCustomToolBar::GetControlArea() {
  TRect area = ClientRect();
  const TRect caption = GetCaptionRect();
  // A floating bar always loses its caption strip. Otherwise the strip is cut from the side the
  // caption lies on, and without a caption the whole client area remains.
  if (state_ == 1) {
    area.top = caption.bottom;
  } else if (showCaption_) {
    if (Horizontal()) {
      if (captionAtEnd_) area.bottom = caption.top;
      else area.top = caption.bottom;
    } else if (captionAtEnd_) {
      area.right = caption.left;
    } else {
      area.left = caption.right;
    }
  }
  return area;
}

// ---- Overrides ------------------------------------------------------------------------------
void TKsqCustomToolBar::SetBounds(int left, int top, int width, int height) {
  // The dock panel has its say before the old sizes are read below, so anything it does to this
  // bar meanwhile is not counted as a change made here.
  if (state_ == 0 && dockPanel_ && !suspendDockNotify_) dockPanel_->AdjustToolBarBounds(this, left, top, width, height);
  const int oldLength = Horizontal() ? Width() : Height(), oldWidth = Width();
  TCustomControl::SetBounds(left, top, width, height);
  // The size actually reached is compared, not the one asked for, so a request held back by the
  // limits starts no overflow pass. A change in thickness alone does not either.
  if (!ComponentState().Contains(csLoading) && (Horizontal() ? Width() : Height()) != oldLength) UpdateOverflow();
  if (TKsqPage* page = ParentPage(); page && Width() != oldWidth) page->ToolBarResized();
}

void TKsqCustomToolBar::AlignControls(TControl* control, RECT& rect) {
  TCustomControl::AlignControls(control, rect);
  // Only an alignment caused by one particular control counts as a move, and not while
  // ArrangeControls is placing them.
  if (control && !arranging_) ControlMoved(control);
}

void TKsqCustomToolBar::AdjustClientRect(RECT& rect) {
  TCustomControl::AdjustClientRect(rect);
  // With automatic arranging off on a page, the controls are not placed by the bar, so the area
  // they align in is cut to keep them off the caption.
  if (Horizontal() && !autoArrange_ && state_ != 1 && showCaption_ && Parent() && Parent()->ClassName() == "TKsqPage")
    rect = GetControlArea();
}

void TKsqCustomToolBar::Resize() {
  TCustomControl::Resize();
  // Called with false because sizing the bar to its controls here would undo the very resize being
  // handled.
  if (ComponentState().Contains(csDesigning) && autoArrange_ && Parent() && Parent()->ClassName() == "TKsqPage")
    ArrangeControls(false);
}

void TKsqCustomToolBar::Update() {
  TCustomControl::Update();
  // Besides painting, Update lays the controls out again and may change the bar's size.
  ArrangeControls(true);
}

// A whole-row bar may grow to its row's length: its row gives it the room.
void TKsqCustomToolBar::SetWholeRow(bool v) {
  if (v == wholeRow_) return;
  wholeRow_ = v;
  // Comes before the row is arranged: it sets the bar's upper limit to kWholeRowLength or back to
  // the full length, and GrowableLength reads that limit.
  ArrangeControls(true);
  // A bar can be docked without a valid row index, in which case there is no row to arrange.
  if (state_ == 0 && dockPanel_ && rowIndex_ >= 0 && rowIndex_ < dockPanel_->RowCount())
    dockPanel_->Rows()->Items(rowIndex_)->ArrangeRow();
}
