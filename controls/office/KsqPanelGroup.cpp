// The panel group: its child panels stacked in columns from the top or in a row from the
// left, with paddings and a scroll bar of its own when they do not fit.
#include <algorithm>

#include "KsqPanel.h"

// Lays out child panels by reading their current positions, sorting on them and writing new ones,
// so moving a panel past another changes the order. Property setters, size changes and panel
// notices lead to two steps: UpdateScrollBar measures the panels and shows or hides the bar, and
// Arrange places them using the bar's breadth and position. Since each step depends on the other's
// result, their order matters in the callers. The flag arranging_ and the counter updateCount_
// keep the two from re-entering while panels move.
CLASSLIB_IMPLEMENT(TKsqPanelGroup)

namespace {
// The comma expression runs the registration during static initialization; the bool exists just to
// carry it.
const bool registeredPanelGroup = (RegisterClasses({TKsqPanelGroup::StaticClass()}), true);

constexpr int kScrollBarBreadth = 16;
constexpr int kScrollLargeChange = 20, kScrollSmallChange = 2;
constexpr int kWheelSteps = 2;  // small changes per wheel notch

// Switches a panel's redrawing off or on while the group moves it.
void SetRedraw(TWinControl* c, bool on) {
  if (c->HandleAllocated()) SendMessageA(c->Handle(), WM_SETREDRAW, on ? TRUE : FALSE, 0);
}
}  // namespace

// The bar is owned by the group as well as parented to it, so it needs no delete in the
// destructor. It starts hidden and vertical; UpdateScrollBar later sets its kind, side and range.
TKsqPanelGroup::TKsqPanelGroup(TComponent* owner)
    : TKsqPanel(owner), defaultPanel_(std::make_unique<TKsqPanelSettings>()), scrollBar_(new TScrollBar(this)) {
  ControlStyle.Include(csAcceptsControls);
  scrollBar_->SetKind(sbVertical);
  scrollBar_->SetAlign(alRight);
  scrollBar_->SetPosition(0);
  scrollBar_->SetVisible(false);
  scrollBar_->LargeChange = kScrollLargeChange;
  scrollBar_->SmallChange = kScrollSmallChange;
  scrollBar_->SetTabStop(false);
  scrollBar_->OnScroll = TScrollEvent(this, &TKsqPanelGroup::ScrollBarScroll);
  scrollBar_->SetParent(this);
}

// The panels collected at load go with the group; one freed before is no longer listed.
TKsqPanelGroup::~TKsqPanelGroup() {
  // Deleting a panel can call back into Notification, which erases from panels_. Swapping the list
  // into a local first keeps this loop's iterators valid.
  std::vector<TCustomKsqPanel*> panels;
  panels.swap(panels_);
  for (TCustomKsqPanel* p : panels) delete p;
}

void TKsqPanelGroup::Publish(TPublisher<TKsqPanelGroup>& p) {
  using T = TKsqPanelGroup;
  p.Property("GroupStyle", &T::GroupStyle, &T::SetGroupStyle).Default(gsVertical);
  p.Property("Columns", &T::Columns, &T::SetColumns).Default(1);
  p.Property("HorzPadding", &T::HorzPadding, &T::SetHorzPadding).Default(8);
  p.Property("VertPadding", &T::VertPadding, &T::SetVertPadding).Default(8);
  // There is no setter, so a change takes effect at the next column arrangement.
  p.Property("ScrollSmooth", &T::ScrollSmooth).Default(false);
  p.Property("DefaultPanel", &T::DefaultPanel, &T::SetDefaultPanel);
}

void TKsqPanelGroup::SetGroupStyle(TGroupStyle v) {
  if (v == groupStyle_) return;
  groupStyle_ = v;
  // The bar must change side first, because Arrange subtracts its width or height.
  UpdateScrollBar();
  Arrange();
}

void TKsqPanelGroup::SetColumns(int v) {
  // Zero or less is refused because the layout divides by columns_ and takes remainders with it.
  if (v <= 0) return;
  columns_ = v;
  UpdateScrollBar();
  Arrange();
  // Measured again, since the panels have new widths and places after Arrange.
  UpdateScrollBar();
}

void TKsqPanelGroup::SetHorzPadding(int v) {
  if (v == horzPadding_) return;
  horzPadding_ = v;
  Arrange();
}

void TKsqPanelGroup::SetVertPadding(int v) {
  if (v == vertPadding_) return;
  vertPadding_ = v;
  Arrange();
}

void TKsqPanelGroup::PanelChanged(TCustomKsqPanel*) {
  UpdateScrollBar();
  Arrange();
}

void TKsqPanelGroup::StateChanged() {
  // Here the panels are placed first and the bar is then measured from the result, the reverse of
  // PanelChanged.
  Arrange();
  UpdateScrollBar();
}

void TKsqPanelGroup::Notification(TComponent* component, TOperation operation) {
  TKsqPanel::Notification(component, operation);
  if (operation == opRemove) panels_.erase(std::remove(panels_.begin(), panels_.end(), component), panels_.end());
}

void TKsqPanelGroup::Loaded() {
  // The inherited call comes first because Arrange does nothing while csLoading is set.
  TKsqPanel::Loaded();
  // One pixel wider and back leaves the width as it was but makes two real size changes.
  TControl::SetWidth(Width() + 1);
  TControl::SetWidth(Width() - 1);
  UpdateScrollBar();
  Arrange();
  panels_ = ChildPanels();
  // Asks each panel to report its destruction, so that Notification can drop it before the
  // destructor would delete it twice.
  for (TCustomKsqPanel* p : panels_) p->FreeNotification(this);
}

void TKsqPanelGroup::SetBounds(int left, int top, int width, int height) {
  // A mere move leaves the panels alone, as their positions are relative to the group.
  const bool resized = width != lastWidth_ || height != lastHeight_;
  TKsqPanel::SetBounds(left, top, width, height);
  if (resized) Arrange();
  lastWidth_ = width;
  lastHeight_ = height;
}

void TKsqPanelGroup::AlignControls(TControl* control, RECT& rect) {
  TKsqPanel::AlignControls(control, rect);
  UpdateScrollBar();
}

void TKsqPanelGroup::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE:
      TKsqPanel::Dispatch(m);
      UpdateScrollBar();
      return;
    case WM_MOUSEWHEEL: WheelScroll(m); return;
    default: TKsqPanel::Dispatch(m);
  }
}

// The panels move at the next arrangement.
void TKsqPanelGroup::WheelScroll(TMessage& m) {
  // Rolling towards the user gives a negative delta and moves forward: 2 steps times a SmallChange
  // of 2 adds 4 to the position.
  const int notch = GET_WHEEL_DELTA_WPARAM(m.WParam) < 0 ? kWheelSteps : -kWheelSteps;
  scrollBar_->SetPosition(scrollBar_->Position() + notch * scrollBar_->SmallChange);
  m.Result = 0;
}

void TKsqPanelGroup::ScrollBarScroll(TObject*, TScrollCode code, int&) {
  // Panels stay put while the thumb is dragged and move once when scrolling ends.
  if (code != scEndScroll) return;
  // The last useful position shows the final page: with a Max of 500 and a page of 300 it is 200.
  const int last = scrollBar_->Max() - scrollBar_->PageSize();
  if (scrollBar_->Position() > last) scrollBar_->SetPosition(last);
  Arrange();
}

// ---- Arrangement --------------------------------------------------------------------------
// The child panels in the order of their tops (or lefts, in a row); equal ones keep theirs.
std::vector<TCustomKsqPanel*> TKsqPanelGroup::ChildPanels() const {
  std::vector<TCustomKsqPanel*> panels;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* p = dynamic_cast<TCustomKsqPanel*>(Controls(i))) panels.push_back(p);
  return panels;
}

void TKsqPanelGroup::Arrange() {
  if (ComponentState().Contains(csLoading) || arranging_ || updateCount_ > 0) return;
  arranging_ = true;
  // The guard clears the flag on every way out, exceptions included; otherwise later arrangements
  // would be refused.
  TScopeGuard done([this] { arranging_ = false; });
  if (groupStyle_ == gsVertical) ArrangeColumns();
  else ArrangeRow();
}

int TKsqPanelGroup::ScrollBarWidth() const { return scrollBar_->Visible() ? scrollBar_->Width() : 0; }
int TKsqPanelGroup::ScrollBarHeight() const { return scrollBar_->Visible() ? scrollBar_->Height() : 0; }

// The height of the column layout: a row ends at every Columns-th panel, and only a visible
// one that ends it adds its height.
int TKsqPanelGroup::ColumnsHeight(const std::vector<TCustomKsqPanel*>& panels) const {
  // With 2 columns, padding 8 and visible heights 50, 60, 70 and 80, the second and fourth panels
  // count: 8 + 68 + 88 = 164.
  int total = vertPadding_;
  for (size_t i = 0; i < panels.size(); ++i)
    if (panels[i]->Visible() && (i + 1) % columns_ == 0) total += panels[i]->Height() + vertPadding_;
  return total;
}

void TKsqPanelGroup::ArrangeColumns() {
  // Holds off UpdateScrollBar, so the bar cannot appear or vanish while its width is in use below.
  ++updateCount_;
  std::vector<TCustomKsqPanel*> panels = ChildPanels();
  // Panels of one row share a top, so the stable sort is what keeps their left-to-right order from
  // changing.
  std::stable_sort(panels.begin(), panels.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
  // A padding of 8 and a position of 120 start the first row at -112, above the visible area.
  int y = vertPadding_ - (scrollBar_->Visible() ? scrollBar_->Position() : 0);
  if (Caption()->Visible()) y += Caption()->Height();
  if (ScrollSmooth)
    for (TCustomKsqPanel* p : panels)
      if (p->Visible()) SetRedraw(p, false);
  // With width 300, a 16 pixel bar, padding 8 and 2 columns, the step is 138 and the panel width
  // 134, giving lefts of 8 and 146.
  const int column = (Width() - ScrollBarWidth() - horzPadding_) / columns_;
  const int width = (Width() - 2 * horzPadding_ - ScrollBarWidth()) / columns_;
  for (size_t i = 0; i < panels.size(); ++i) {
    TCustomKsqPanel* p = panels[i];
    p->SetTop(y);
    p->SetLeft(column * static_cast<int>(i % columns_) + horzPadding_);
    p->SetWidth(width);
    // A hidden panel still takes its slot in the row, unlike in ArrangeRow.
    if (p->Visible() && (i + 1) % columns_ == 0) y += p->Height() + vertPadding_;
  }
  // The panels and their leaf windows paint anew; every child lays itself out again.
  for (TCustomKsqPanel* p : panels) {
    if (ScrollSmooth && p->Visible()) {
      // Redrawing was off during the move, so it is turned on before Repaint, which would
      // otherwise draw nothing.
      SetRedraw(p, true);
      p->Repaint();
    }
    p->Invalidate();
    for (int i = 0; i < p->ControlCount(); ++i) {
      TControl* c = p->Controls(i);
      // Hidden windows are left out because turning WM_SETREDRAW back on can make a window
      // visible.
      if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible() && w->ControlCount() == 0) {
        SetRedraw(w, false);
        SetRedraw(w, true);
      }
      c->SetWidth(c->Width() + 1);
      c->SetWidth(c->Width() - 1);
    }
  }
  --updateCount_;
  Invalidate();
}

void TKsqPanelGroup::ArrangeRow() {
  std::vector<TCustomKsqPanel*> panels = ChildPanels();
  std::stable_sort(panels.begin(), panels.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
  int x = horzPadding_ - (scrollBar_->Visible() ? scrollBar_->Position() : 0);
  for (TCustomKsqPanel* p : panels) {
    p->SetLeft(x);
    p->SetTop(vertPadding_);
    p->SetHeight(Height() - 2 * vertPadding_ - ScrollBarHeight());
    // A hidden panel is placed too but takes no room, so the next one gets the same left.
    if (p->Visible()) x += p->Width() + horzPadding_;
  }
}

// The bar shows exactly when the panels need more room than the group has.
void TKsqPanelGroup::UpdateScrollBar() {
  if (updateCount_ >= 1) return;
  const bool row = groupStyle_ == gsHorizontal;
  if (row) {
    scrollBar_->SetKind(sbHorizontal);
    scrollBar_->SetAlign(alBottom);
    scrollBar_->SetHeight(kScrollBarBreadth);
  } else {
    scrollBar_->SetKind(sbVertical);
    scrollBar_->SetAlign(alRight);
    scrollBar_->SetWidth(kScrollBarBreadth);
  }
  int total = 0;
  if (row) {
    total = horzPadding_;
    for (TCustomKsqPanel* p : ChildPanels())
      if (p->Visible()) total += p->Width() + horzPadding_;
  } else {
    std::vector<TCustomKsqPanel*> panels = ChildPanels();
    std::stable_sort(panels.begin(), panels.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    total = ColumnsHeight(panels);
  }
  const int room = row ? Width() : Height();
  // An exact fit needs no bar. When none is needed the old range and position stay, and the
  // layouts ignore them while the bar is hidden.
  const bool needed = total > 0 && room < total;
  if (needed) SetScrollRange(total, room);
  scrollBar_->SetVisible(needed);
  scrollBar_->Invalidate();
}

void TKsqPanelGroup::SetScrollRange(int total, int page) {
  // The page is cleared while the range changes and set once the new maximum is in place.
  scrollBar_->SetPageSize(0);
  // A position beyond the new total is pulled back: 500 becomes 300 when the total is 300.
  scrollBar_->SetParams(std::min(scrollBar_->Position(), total), 0, total);
  scrollBar_->SetPageSize(page);
  // Replaces the constructor's fixed value with a third of the view, such as 100 for a page of
  // 300.
  scrollBar_->LargeChange = page / 3;
}
