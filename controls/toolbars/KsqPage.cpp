// A page of the pager: the toolbars it holds in left-to-right order, their arrangement and
// scrolling, the page's face, the fade of its tab and its pop-up copy for a minimized pager.
#include <algorithm>
#include <string>

#include "KsqGlowButton.h"
#include "KsqPageScrollButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarStyler.h"
#include "Streaming.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TKsqPage)

namespace {
// The comma expression makes the registration run during static initialisation, so the class can
// be found by name when a stored form is read.
const bool registeredPage = (RegisterClasses({TKsqPage::StaticClass()}), true);

// The margin in pixels around and between toolbars, the fade timer's interval in milliseconds, and
// the height at which the page's gradient splits.
constexpr int kMargin = 3, kFadeInterval = 30, kSplitHeight = 22;

// Entries are kept as controls, so a toolbar already torn down to its control part is still
// found when it leaves.
void* Entry(TControl* control) { return control; }
// Goes back through TControl, the type the pointer was stored as; casting the void pointer
// straight to the toolbar class would skip any adjustment between the two.
TKsqCustomToolBar* ToolBarOf(void* entry) { return static_cast<TKsqCustomToolBar*>(static_cast<TControl*>(entry)); }

// A page's colours may be clNone: no line then.
void LineUnlessNone(TCanvas* c, TColor colour, int x1, int y1, int x2, int y2) {
  if (colour != clNone) Line(c, colour, x1, y1, x2, y2);
}
}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------
TKsqPage::TKsqPage(TComponent* owner) : TCustomControl(owner), officeHint_(std::make_unique<TKsqHintInfo>()) {
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Exclude(csOpaque);
  DoubleBuffered = true;
  // WM_SIZE compares against this value, so it must hold a real width before the first resize.
  previousWidth_ = Width();
}

// The hint goes first, while the pager is still known. The fade timer must go here because its
// owner is the pager: it would outlive the page and tick into a freed object. The twin's link is
// cleared only if it still points back.
TKsqPage::~TKsqPage() {
  HideTabShortCutHint();  // the window is the pager's: freed through its list
  if (pager_) pager_->RemovePage(this);
  StopTabFade();
  if (popupTwin_ && popupTwin_->popupTwin_ == this) popupTwin_->popupTwin_ = nullptr;
  toolBarList_->Clear();
}

void TKsqPage::Publish(TPublisher<TKsqPage>& p) {
  using T = TKsqPage;
  p.Property("AutoPosition", &T::AutoPosition, &T::SetAutoPosition).Default(true);
  p.Property("Caption", &T::Caption, &T::SetCaption);
  p.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  p.Property("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
  // Its place among the pager's pages, which the pager's own order stores.
  p.Property("PageIndex", &T::PageIndex, &T::SetPageIndex).Stored(false);
  p.Property("ShortCutHint", &T::ShortCutHint, &T::SetShortCutHint);
  p.Property("ShortCutHintPos", &T::ShortCutHintPos, &T::SetShortCutHintPos).Default(shpBottom);
  p.Property("TabEnabled", &T::TabEnabled, &T::SetTabEnabled).Default(true);
  p.Property("TabHint", &T::TabHint, &T::SetTabHint);
  p.Property("TabVisible", &T::TabVisible, &T::SetTabVisible).Default(true);
}

// Rebuilt from the children by position: a toolbar goes before the first with a greater Left.
// The inherited work lays out the children: the list read so far must not place them first.
void TKsqPage::Loaded() {
  // Keeps ArrangeToolBars, which the inherited call reaches through AlignControls, from moving
  // toolbars before their stored positions have been read below.
  arranging_ = true;
  TCustomControl::Loaded();
  arranging_ = false;
  toolBarList_->Clear();
  for (int i = 0; i < ControlCount(); ++i) {
    auto* tb = dynamic_cast<TKsqCustomToolBar*>(Controls(i));
    if (!tb) continue;
    // Toolbars with Left 3, 120 and 60 end up in the order 3, 60, 120; those with an equal Left
    // keep their child order.
    int at = 0;
    while (at < ToolBarCount() && ToolBars(at)->Left() <= tb->Left()) ++at;
    toolBarList_->Insert(at, Entry(tb));
  }
  // The fitting measures from the right edge of the last toolbar, so the row has to be laid out
  // before it.
  ArrangeToolBars();
  FitToolBars();
}

void TKsqPage::ReadState(TReader* reader) {
  TCustomControl::ReadState(reader);
  // The page joins the pager only after its own state is read. SetPager does nothing when the page
  // is already there.
  if (auto* pager = dynamic_cast<TKsqToolBarPager*>(reader->Parent())) SetPager(pager);
}

void TKsqPage::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_CONTROLCHANGE: CMControlChange(m); return;
    case kRefitMessage: RefitAfterResize(); return;
    case WM_SIZE:
      // SetBounds noted the old width before this message came, so comparing it with the present
      // width tells the direction of the change. The scroll is reset last, because its range
      // depends on the widths the fitting leaves.
      TCustomControl::Dispatch(m);
      if (previousWidth_ > Width()) ShrinkToolBars();
      else if (previousWidth_ != Width()) GrowToolBars();
      ResetToolBarScroll();
      return;
    default: {
      // Read before the message is handled, since handling it may end the key tip mode, and the
      // press has to be passed on in that case too.
      const bool endsKeyTips = keyTipMode_ && IsButtonPress(m.Msg);
      TCustomControl::Dispatch(m);
      if (endsKeyTips) PassPressOn(Handle(), m);
    }
  }
}

// A toolbar freed in the pop-up copy leaves the page's list too: only the copy hears of it.
void TKsqPage::CMControlChange(TMessage& m) {
  TCustomControl::Dispatch(m);
  auto* control = reinterpret_cast<TControl*>(m.WParam);
  if (!control) return;
  // A non-zero LParam means the control was inserted, zero that it was removed.
  if (m.LParam) {
    if (auto* tb = dynamic_cast<TKsqCustomToolBar*>(control)) AddToolBar(tb);
    return;
  }
  // Tells a control being freed from one that only changes its parent. While the list is frozen,
  // toolbars moving between page and copy stay listed, but a freed one must leave or the list
  // would keep a dead pointer.
  const bool freed = control->ComponentState().Contains(csDestroying);
  if (freed && popupTwin_) popupTwin_->toolBarList_->Remove(Entry(control));
  if (!listFrozen_ || freed) toolBarList_->Remove(Entry(control));
}

void TKsqPage::AlignControls(TControl* control, RECT& rect) {
  TCustomControl::AlignControls(control, rect);
  ArrangeToolBars();
}

void TKsqPage::SetBounds(int left, int top, int width, int height) {
  // Recorded before the inherited call, which sends the WM_SIZE that reads it. A change of height
  // alone leaves it untouched.
  if (width != Width()) previousWidth_ = Width();
  TCustomControl::SetBounds(left, top, width, height);
  ArrangeToolBars();
}

// ---- Properties -----------------------------------------------------------------------------
void TKsqPage::TabMetricsChanged() {
  if (pager_) {
    // A different text can change the tab's width, so the metrics are renewed before the tabs are
    // fitted by them, and the scroll is reset only after that.
    pager_->ResetTabMetrics();
    pager_->FitTabs();
    pager_->ResetTabScroll();
    pager_->Invalidate();
  }
  Invalidate();
}

void TKsqPage::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  TabMetricsChanged();
}

void TKsqPage::SetWideCaption(const std::wstring& v) {
  if (v == wideCaption_) return;
  wideCaption_ = v;
  TabMetricsChanged();
}

void TKsqPage::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  // A compact toolbar's window is separate from the page and would stay open after the tab is
  // gone.
  if (!v)
    for (int i = 0; i < ToolBarCount(); ++i) ToolBars(i)->HideCompactWindow();
  if (pager_) {
    pager_->FitTabs();
    pager_->ResetTabScroll();
    pager_->Invalidate();
    // The active page leaves its top border open below its own tab, and that gap moves when the
    // tabs shift.
    if (TKsqPage* active = pager_->ActivePage()) active->Invalidate();
  }
  Invalidate();
}

void TKsqPage::SetTabEnabled(bool v) {
  if (v == tabEnabled_) return;
  tabEnabled_ = v;
  Invalidate();
  if (pager_) pager_->Invalidate();
}

void TKsqPage::SetImageIndex(int v) {
  imageIndex_ = v;
  if (!pager_) return;
  pager_->ResetTabMetrics();
  pager_->Invalidate();
}

void TKsqPage::SetAutoPosition(bool v) {
  if (v == autoPosition_) return;
  autoPosition_ = v;
  ArrangeToolBars();
}

// Looked up in the pager on each call, so it cannot go stale when pages move; -1 without a pager.
int TKsqPage::PageIndex() const { return pager_ ? pager_->IndexOfPage(this) : -1; }

void TKsqPage::SetPageIndex(int v) {
  // An index out of range is ignored, not clamped, and without a pager there is no order to
  // change.
  if (!pager_ || v < 0 || v >= pager_->PageCount()) return;
  pager_->MovePage(PageIndex(), v);
  pager_->Invalidate();
  Invalidate();
}

// Leaves the old pager first, then changes the parent, then joins the new one. The field pager_ is
// not assigned here, which is why SetParent checks afterwards that it has become the target. Null
// just takes the page out.
void TKsqPage::SetPager(TKsqToolBarPager* pager) {
  if (pager == pager_) return;
  if (pager_) pager_->RemovePage(this);
  SetParent(pager);
  if (pager) pager->InsertPage(this);
}

// The content's width plus the margins of its kind: 60 pixels with margins of 8 and 8 give 76. A
// tab in a group uses the group margins, so joining or leaving a group can change the width.
int TKsqPage::TabWidth() const {
  if (!pager_) return tabContentWidth_;
  return IsInTabGroup() ? tabContentWidth_ + pager_->groupTabLeftMargin_ + pager_->groupTabRightMargin_
                        : tabContentWidth_ + pager_->tabLeftMargin_ + pager_->tabRightMargin_;
}

bool TKsqPage::IsInTabGroup() const { return pager_ && pager_->TabGroupOfTab(PageIndex()) >= 0; }

// A dock panel or a toolbar never holds a page. Dropped on a pager or on one of its pages,
// the page moves there (to that page's index).
void TKsqPage::SetParent(TWinControl* parent) {
  if (parent && (parent->ClassName() == "TKsqDockPanel" || dynamic_cast<TKsqCustomToolBar*>(parent)))
    throw Exception("Invalid Parent");
  auto* onPage = dynamic_cast<TKsqPage*>(parent);
  auto* onPager = dynamic_cast<TKsqToolBarPager*>(parent);
  // SetPager calls SetParent again with the new pager; the flag lets that inner call go straight
  // to the inherited one instead of starting another move.
  if ((onPage || onPager) && !reparenting_) {
    TKsqToolBarPager* target = onPage ? onPage->pager_ : onPager;
    if (pager_ && target) {
      if (pager_ != target) {
        reparenting_ = true;
        SetPager(target);
        reparenting_ = false;
        // Reached when the target did not accept the page; going on would leave parent and pager
        // in disagreement.
        if (pager_ != target) throw Exception("Invalid Parent");
      }
      if (onPage) {
        const int from = pager_->IndexOfPage(this), to = pager_->IndexOfPage(onPage);
        if (from < 0 || from >= pager_->PageCount() || to < 0 || to >= pager_->PageCount())
          throw Exception("Invalid Parent " + std::to_string(from) + ":" + std::to_string(to));
        // Pages are siblings below the pager, so a page dropped on another gets the pager as
        // parent and only takes over the other's index.
        parent = pager_;
        pager_->MovePage(from, to);
      } else {
        parent = target;
      }
      pager_->Invalidate();
      Invalidate();
    }
  }
  TCustomControl::SetParent(parent);
}

// ---- Toolbars -------------------------------------------------------------------------------
TKsqCustomToolBar* TKsqPage::ToolBars(int index) const {
  // An index out of range gives null, so callers that do not loop over ToolBarCount have to test
  // the result.
  return index >= 0 && index < ToolBarCount() ? ToolBarOf(toolBarList_->GetItem(index)) : nullptr;
}

// Unless loading or designing, a toolbar takes its page look and the pager's styler.
int TKsqPage::AddToolBar(TKsqCustomToolBar* toolBar) {
  // Returns -1 for null, while the list is frozen and for a toolbar already listed. The last case
  // is also what ends the second call caused by SetParent below.
  if (!toolBar || listFrozen_ || toolBarList_->IndexOf(Entry(toolBar)) >= 0) return -1;
  const bool plain = !Loading() && !Designing();
  if (plain) {
    toolBar->SetShowOptionIndicator(false);
    toolBar->SetShowCaption(true);
    toolBar->SetCaptionAtEnd(true);
    toolBar->SetCaptionAlignment(taCenter);
  }
  // Listed before it gets its parent: the insertion message from SetParent calls this method
  // again, which must find the toolbar present.
  const int index = toolBarList_->Add(Entry(toolBar));
  if (toolBar->Parent() != this) toolBar->SetParent(this);
  if (plain && !toolBar->ToolBarStyler()) toolBar->SetParentStyler(true);
  ArrangeToolBars();
  // The fitting accepts only toolbars that report LoadedOnce, so one added at run time is marked
  // here; otherwise it would never shrink or grow.
  if (plain && !ComponentState().Contains(csReading)) toolBar->MarkLoadedOnce();
  return index;
}

void TKsqPage::RemoveToolBar(TKsqCustomToolBar* toolBar) {
  // Taken out of the list before the parent changes, so the removal message finds nothing more to
  // do. A toolbar being destroyed is left to its own teardown and keeps its parent.
  if (listFrozen_ || toolBarList_->Remove(Entry(toolBar)) < 0) return;
  if (toolBar->Parent() == this && !toolBar->ComponentState().Contains(csDestroying)) toolBar->SetParent(nullptr);
}

TKsqCustomToolBar* TKsqPage::FirstToolBar(bool onlyVisible) const {
  for (int i = 0; i < ToolBarCount(); ++i)
    if (!onlyVisible || ToolBars(i)->Visible()) return ToolBars(i);
  return nullptr;
}

int TKsqPage::VisibleToolBarCount() const {
  int n = 0;
  for (int i = 0; i < ToolBarCount(); ++i) n += ToolBars(i)->Visible() ? 1 : 0;
  return n;
}

// Built from the child controls and their present Left, not from the stored order, so its last
// element really is the rightmost. Hidden toolbars are included only when designing. The fitting
// and the scrolling both work on this list, and their indexes refer to it.
void TKsqPage::CollectVisibleToolBars(std::vector<TKsqCustomToolBar*>& list) const {
  list.clear();
  for (int i = 0; i < ControlCount(); ++i) {
    auto* tb = dynamic_cast<TKsqCustomToolBar*>(Controls(i));
    if (!tb || (!tb->Visible() && !Designing())) continue;
    auto at = std::find_if(list.begin(), list.end(), [tb](TKsqCustomToolBar* e) { return e->Left() > tb->Left(); });
    list.insert(at, tb);
  }
}

void TKsqPage::InvalidateToolBars() {
  if (!Visible()) return;
  for (int i = 0; i < ToolBarCount(); ++i) ToolBars(i)->Invalidate();
}

// Side by side from 3 pixels in, 3 pixels apart, as high as the page less 6; a hidden or
// empty toolbar takes no room.
void TKsqPage::ArrangeToolBars() {
  // Moving a toolbar makes the page align its children, which leads back here; the flag ends that
  // recursion. Scrolling sets the same flag so that its positions are not undone.
  if (!autoPosition_ || arranging_ || Loading()) return;
  arranging_ = true;
  int x = kMargin;
  const bool inPopup = dynamic_cast<TMinimizedRibbonWindow*>(Parent()) != nullptr;
  for (int i = 0; i < ToolBarCount(); ++i) {
    TKsqCustomToolBar* tb = ToolBars(i);
    if (!Designing() && (!tb->Visible() || tb->Width() == 0)) continue;
    // On a page 94 high, toolbars 100 and 80 wide go to x = 3 and x = 106, both 88 high. Width is
    // only read here; changing it is the task of the fitting.
    tb->SetBounds(x, kMargin, tb->Width(), Height() - 2 * kMargin);
    // The minimized pager's page is not as high as the page it copies: a compact group's
    // button and its full-size copy follow the group.
    if (inPopup && tb->CompactButton()) {
      tb->CompactButton()->SetHeight(tb->Height());
      if (tb->CompactClone()) tb->CompactClone()->SetHeight(tb->Height());
    }
    x += tb->Width() + kMargin;
  }
  arranging_ = false;
}

// ---- Fitting the toolbars to the page's width ------------------------------------------------
bool TKsqPage::AllToolBarsCompacted() const {
  for (int i = 0; i < ToolBarCount(); ++i)
    if (ToolBars(i)->Visible() && !ToolBars(i)->Compact()) return false;
  return true;
}

// The room right of the last group, less 2.
int TKsqPage::FreeWidth(const std::vector<TKsqCustomToolBar*>& list) const {
  // The list must not be empty. On a page 500 wide with the last group ending at 510 the result is
  // -12, and the shrinking then has 12 pixels to gain.
  return Width() - RightEdge(list.back()) - 2;
}

bool TKsqPage::Eligible(const TKsqCustomToolBar* toolBar, bool widthTest) const {
  // Designing counts hidden toolbars as shown. The width test is left out in the fitting after
  // loading, where a toolbar of width 0 may still take part.
  const bool shown = Designing() || (toolBar->Visible() && (!widthTest || toolBar->Width() > 0));
  return shown && !toolBar->Compact() && toolBar->LoadedOnce();
}

// From the right: steps leading to labels before steps leading to glyphs, the smallest gain
// among equals, the rightmost on ties. Fitting after loading also replaces a gain short of
// the need.
TKsqCustomToolBar* TKsqPage::PickShrink(const std::vector<TKsqCustomToolBar*>& list, int need, bool fitting) {
  TKsqCustomToolBar* best = nullptr;
  int bestGain = 0, bestKind = 1;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!Eligible(*it, !fitting)) continue;
    int kind = 0;
    // With false the step is only measured; the fitting loops pass true to carry out the step
    // chosen here.
    const int gain = (*it)->ShrinkStep(kind, false);
    // From the right, gains of 30 to glyphs, 20 to labels and 12 to labels: the 20 replaces the 30
    // by its kind, then the 12 replaces the 20 by its size. The strict comparison keeps the
    // rightmost on a tie. When fitting with a need of 25, a later 30 of the same kind would
    // replace the 12.
    const bool smaller = gain < bestGain || (fitting && bestGain < need);
    if (gain > 0 && (!best || (smaller && kind == bestKind) || (kind == 1 && bestKind == 0))) {
      best = *it;
      bestGain = gain;
      bestKind = kind;
    }
  }
  return best;
}

// Growing takes the costlier step among equals, steps leading to labels before those leading
// to large buttons; only a step that fits the room.
TKsqCustomToolBar* TKsqPage::PickGrow(const std::vector<TKsqCustomToolBar*>& list, int free, bool fitting) {
  TKsqCustomToolBar* best = nullptr;
  int bestCost = 0, bestKind = 2;
  auto consider = [&](TKsqCustomToolBar* tb) {
    if (!Eligible(tb, !fitting)) return;
    int kind = 0;
    const int cost = tb->GrowStep(kind, false);
    // When fitting, a step without room is passed over here, so a cheaper one can still win.
    // Otherwise only the winner is tested against the room, in the return.
    if (fitting && cost >= free) return;
    if (cost > 0 && (!best || (bestCost < cost && kind == bestKind) || (kind == 1 && bestKind == 2))) {
      best = tb;
      bestCost = cost;
      bestKind = kind;
    }
  };
  // Equal costs keep the first one seen, so the scan's direction settles ties: the rightmost wins
  // when fitting after loading, the leftmost when the page grows.
  if (fitting)
    for (auto it = list.rbegin(); it != list.rend(); ++it) consider(*it);
  else
    for (TKsqCustomToolBar* tb : list) consider(tb);
  return best && bestCost < free ? best : nullptr;
}

// False when no group could go compact: nothing is left to gain.
bool TKsqPage::CompactLastEligible(const std::vector<TKsqCustomToolBar*>& list, bool widthTest, bool arranged) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!Eligible(*it, widthTest)) continue;
    (*it)->SetCompact(true);
    // A toolbar may stay as it is despite the request. Reporting success then would make the
    // callers' loops try the same one forever.
    if (!(*it)->Compact()) return false;
    if (arranged) (*it)->SetCloneArranged(true);
    return true;
  }
  return false;
}

// The leftmost compact group expands once the room reaches what it needs more.
TKsqPage::TExpand TKsqPage::ExpandFirstCompacted(const std::vector<TKsqCustomToolBar*>& list, int free,
                                                 bool widthTest) {
  // Groups go compact from the right, so the leftmost compact one was the last to go and is the
  // first to return.
  for (TKsqCustomToolBar* tb : list) {
    const bool shown = Designing() || (tb->Visible() && (!widthTest || tb->Width() > 0));
    if (!shown || !tb->Compact()) continue;
    // A group 200 wide expanded and 50 compact needs 154 pixels of room. If they are missing the
    // search ends here, so no group further right overtakes this one.
    if (free < tb->ExpandedWidth() - tb->CompactWidth() + 4) return TExpand::NoRoom;
    tb->SetCompact(false);
    return tb->Compact() ? TExpand::NoRoom : TExpand::Expanded;
  }
  return TExpand::None;
}

void TKsqPage::ShrinkToolBars() {
  // Each step changes a toolbar's width and can lead back to the fitting; the flag blocks that,
  // and the guard clears it on every way out.
  if (fitting_) return;
  fitting_ = true;
  TScopeGuard done([this] { fitting_ = false; });
  std::vector<TKsqCustomToolBar*> list;
  for (;;) {
    // Collected anew on each pass, because a step or a compacted group shifts the toolbars to its
    // right.
    CollectVisibleToolBars(list);
    if (list.empty() || Designing() || FreeWidth(list) > 0) return;
    int need = -FreeWidth(list), kind = 0;
    TKsqCustomToolBar* best = PickShrink(list, need, false);
    if (best) need -= best->ShrinkStep(kind, true);
    // With 12 pixels needed, a step gaining 8 leaves 4 and starts another pass. Groups go compact
    // only when none offers a step any more, and the loop ends when that fails too.
    if (need <= 0 || (!best && !CompactLastEligible(list, true, true))) return;
  }
}

void TKsqPage::GrowToolBars() {
  if (fitting_) return;
  fitting_ = true;
  TScopeGuard done([this] { fitting_ = false; });
  std::vector<TKsqCustomToolBar*> list;
  for (;;) {
    CollectVisibleToolBars(list);
    if (list.empty() || Designing()) return;
    int free = FreeWidth(list), kind = 0;
    if (free <= 0) return;
    // Compact groups come before any growing step: while one of them still waits for room, nothing
    // else may use that room up.
    const TExpand expand = ExpandFirstCompacted(list, free, true);
    if (expand == TExpand::Expanded) continue;
    if (expand == TExpand::NoRoom) return;
    TKsqCustomToolBar* best = PickGrow(list, free, false);
    if (!best) return;
    free -= best->GrowStep(kind, true);
    if (free <= 0) return;
  }
}

void TKsqPage::FitToolBars() {
  if (fitting_) return;
  fitting_ = true;
  TScopeGuard done([this] { fitting_ = false; });
  // The work is all in the condition: passes run until one reports that nothing more is to be
  // done.
  while (FitStep()) {
  }
}

// Posted, since a glow button sizes itself while it paints: the group's width changes in
// the middle of a paint, where steps and compact groups must not move windows.
void TKsqPage::ToolBarResized() {
  // Changes made by the fitting itself are ignored, and refitPosted_ keeps a burst of changes down
  // to one message in the queue. Without a window handle there is nothing to post to.
  if (fitting_ || refitPosted_ || !HandleAllocated() || Loading() || Designing()) return;
  refitPosted_ = true;
  PostMessageA(Handle(), kRefitMessage, 0, 0);
}

// As for a page that became narrower or wider: a group's buttons are sized once they paint,
// so groups shrunk while they were still wide may take room back.
void TKsqPage::RefitAfterResize() {
  // Cleared before the work, so a width change after this point can post a new message.
  refitPosted_ = false;
  std::vector<TKsqCustomToolBar*> list;
  CollectVisibleToolBars(list);
  if (list.empty()) return;
  // A room of exactly 0 goes to the growing, which returns at once, so a row that just fits is
  // left alone.
  if (FreeWidth(list) < 0) ShrinkToolBars();
  else GrowToolBars();
}

// One pass of the fitting after loading; true to run another.
bool TKsqPage::FitStep() {
  std::vector<TKsqCustomToolBar*> list;
  CollectVisibleToolBars(list);
  if (list.empty() || Designing()) return false;
  const int free = FreeWidth(list);
  int kind = 0;
  if (free <= 0) {
    TKsqCustomToolBar* best = PickShrink(list, -free, true);
    // Another pass follows as long as a step gained something, even if the row fits by then; the
    // next pass measures again and decides between shrinking and growing.
    if (best) return best->ShrinkStep(kind, true) > 0;
    return CompactLastEligible(list, false, false);
  }
  const TExpand expand = ExpandFirstCompacted(list, free, false);
  // Any compact group settles the pass: expanded means look again, no room means stop. Growing
  // steps are tried only when no group is compact.
  if (expand != TExpand::None) return expand == TExpand::Expanded;
  TKsqCustomToolBar* best = PickGrow(list, free, true);
  return best && free - best->GrowStep(kind, true) > 0;
}

// ---- Scrolling the toolbars -----------------------------------------------------------------
// As with the tabs, a toolbar too wide for the page still counts as one window.
int TKsqPage::CountFittingToolBars(int start, bool forward) const {
  std::vector<TKsqCustomToolBar*> list;
  CollectVisibleToolBars(list);
  const int size = int(list.size());
  // A start outside the list counts as 0, unlike a valid start, which gives at least 1. Callers
  // that advance by the result have to guard against the 0.
  if (start < 0 || start >= size) return 0;
  int x = kMargin, count = 0;
  for (int i = start; forward ? i < size : i >= 0; i += forward ? 1 : -1) {
    if (!list[i]->Visible() && !Designing()) continue;
    // On a page 300 wide with three toolbars of 120, the row ends at 123, 246 and 369, so two fit.
    // Going backward counts leftwards from start, which is included.
    x += list[i]->Width() + kMargin;
    if (x - kMargin >= Width()) break;
    ++count;
  }
  return std::max(count, 1);
}

// Scrolling is the last resort, once every group is compact; the range is the number of
// further windows needed to show them all.
void TKsqPage::UpdateScrollButtons() {
  if (Designing()) return;
  const int visible = VisibleToolBarCount();
  int range = 0;
  if (std::max(CountFittingToolBars(0, true), 1) < visible && AllToolBarsCompacted()) {
    int start = 0, shown = 0;
    // Five toolbars shown two at a time: the passes show 2, 4 and then 5, and the last one breaks
    // off before counting, so the range is 2.
    for (int pass = 0; pass < visible; ++pass) {
      const int n = std::max(CountFittingToolBars(start, true), 1);
      shown += n;
      if (shown >= visible) break;
      start += n;
      ++range;
    }
  }
  toolBarScroller_.SetHighest(range);
  // A page that became wider can have a shorter range, and the position must not stay beyond its
  // end.
  toolBarScroller_.SetCurrent(std::min(toolBarScroller_.Current(), toolBarScroller_.Highest()));
  // A button is made when first wanted and afterwards only hidden, so the pointers stay valid once
  // set.
  auto place = [this](TKsqPageScrollButton*& button, bool wanted, bool left) {
    if (!wanted) {
      if (button) button->SetVisible(false);
      return;
    }
    if (!button) button = MakeScrollButton(left);
    button->SetVisible(true);
    // The toolbars are siblings of the button and slide along the same strip, so it has to lie
    // above them.
    button->BringToFront();
    if (pager_ && pager_->CurrentStyler())
      button->SetAppearance(pager_->CurrentStyler()->CompactGlowButtonAppearance());
  };
  place(leftScrollButton_, toolBarScroller_.CanScrollBack(), true);
  place(rightScrollButton_, toolBarScroller_.CanScrollForward(), false);
}

TKsqPageScrollButton* TKsqPage::MakeScrollButton(bool left) {
  // Owned by the page, which frees it. The insertion message passes it by, as it is not a toolbar.
  auto* button = new TKsqPageScrollButton(this);
  button->SetParent(this);
  button->SetAlign(left ? alLeft : alRight);
  button->SetWidth(kScrollButtonWidth);
  button->SetPosition(left ? bpLeft : bpRight);
  button->SetArrow(left ? 0 : 2);
  button->OnClick = [this, left](TObject*) { ScrollToolBars(left ? -1 : 1); };
  return button;
}

// Returns the steps really taken, negative to the left and 0 when nothing moved. With the position
// at 1 in a range up to 2, a request for 3 steps is cut to 1.
int TKsqPage::ScrollToolBars(int steps) {
  if (steps == 0) return 0;
  const int first = firstShownToolBar_;
  int target = first, n = 0;
  if (steps < 0) {
    n = std::min(-steps, toolBarScroller_.Current() - toolBarScroller_.Lowest());
    if (!toolBarScroller_.CanScrollBack() || n <= 0 || first <= 0) return 0;
    // Set before the toolbars move, since ScrollToToolBar ends by updating the buttons from this
    // position.
    toolBarScroller_.SetCurrent(toolBarScroller_.Current() - n);
    // With toolbar 2 first and two fitting to the left of it, one step back goes to toolbar 0.
    for (int k = 0; k < n && target > 0; ++k) target -= CountFittingToolBars(first - 1, false);
    n = -n;
  } else {
    n = std::min(steps, toolBarScroller_.Highest() - toolBarScroller_.Current());
    if (!toolBarScroller_.CanScrollForward() || n <= 0) return 0;
    toolBarScroller_.SetCurrent(toolBarScroller_.Current() + n);
    for (int k = 0; k < n && target < VisibleToolBarCount(); ++k) target += CountFittingToolBars(first, true);
  }
  ScrollToToolBar(target);
  InvalidateScrollButtons();
  return n;
}

// Moves the toolbars 5 pixels a pass; the last pass, shorter or even backwards, lands the
// target (or the end of the row) exactly on the 3-pixel margin.
void TKsqPage::ScrollToToolBar(int index) {
  index = std::max(index, 0);
  if (index >= VisibleToolBarCount() || arranging_) return;
  // Setting Left makes the page align its children; without the flag ArrangeToolBars would put the
  // row back at the margin.
  arranging_ = true;
  std::vector<TKsqCustomToolBar*> list;
  CollectVisibleToolBars(list);
  if (firstShownToolBar_ < index) {
    // Going right, the target moves back while an earlier start shows more toolbars. With five of
    // them, two to a window, target 4 shows one and target 3 shows two, while target 2 shows no
    // more, so 3 is used and no gap opens at the right end.
    int fitting = CountFittingToolBars(index, true);
    for (size_t k = 0; k < list.size() && index > 0; ++k) {
      const int before = CountFittingToolBars(index - 1, true);
      if (before <= fitting) break;
      --index;
      fitting = before;
    }
    if (firstShownToolBar_ < index) MoveToolBarsLeft(list, index);
  } else if (index < firstShownToolBar_) {
    MoveToolBarsRight(list, index);
  }
  // The corrected index is kept, not the requested one, and it has to be stored before the next
  // scroll, which counts from it.
  firstShownToolBar_ = index;
  UpdateScrollButtons();
  arranging_ = false;
}

void TKsqPage::MoveToolBarsLeft(const std::vector<TKsqCustomToolBar*>& list, int target) {
  for (bool last = false; !last;) {
    int step = kScrollStep;
    // Stops the row when its end reaches the right margin, so no empty space is scrolled in behind
    // the last toolbar.
    const int end = RightEdge(list.back());
    if (end + kMargin - step <= Width() - kMargin) {
      step = end - (Width() - kMargin);
      last = true;
    }
    // Tested second, so it overrides the end's step when both apply. A target at 14 passes through
    // 9 and 4; the next full step would cross the margin, so the last is 1 and it lands on 3.
    if (list[target]->Left() - step <= kMargin) {
      step = list[target]->Left() - kMargin;
      last = true;
    }
    for (TKsqCustomToolBar* tb : list) tb->SetLeft(tb->Left() - step);
  }
}

void TKsqPage::MoveToolBarsRight(const std::vector<TKsqCustomToolBar*>& list, int target) {
  for (bool last = false; !last;) {
    int step = kScrollStep;
    // The first toolbar must not go beyond the left margin, even if the target would ask for more.
    if (list.front()->Left() + step >= 0) {
      step = kMargin - list.front()->Left();
      last = true;
    }
    // The last pass begins as soon as a full step would reach 0: a target at -4 takes 7 pixels at
    // once and lands on 3.
    if (list[target]->Left() + step >= 0) {
      step = kMargin - list[target]->Left();
      last = true;
    }
    for (TKsqCustomToolBar* tb : list) tb->SetLeft(tb->Left() + step);
  }
}

// Resets only the scroll's state; the toolbars themselves return to the margin through
// ArrangeToolBars. The range is cleared first and then worked out again from the present widths.
void TKsqPage::ResetToolBarScroll() {
  firstShownToolBar_ = 0;
  toolBarScroller_.SetLowest(0);
  toolBarScroller_.SetHighest(0);
  toolBarScroller_.SetCurrent(0);
  UpdateScrollButtons();
}

void TKsqPage::InvalidateScrollButtons() {
  for (TKsqPageScrollButton* b : {leftScrollButton_, rightScrollButton_})
    if (b && b->Visible()) b->Invalidate();
}

// ---- Painting -------------------------------------------------------------------------------
void TKsqPage::Paint() {
  if (!pager_ || !pager_->CurrentStyler()) return;
  TCustomKsqToolBarStyler* styler = pager_->CurrentStyler();
  const TColor pageColor = styler->PageAppearance()->Get<&ksq_toolbar::TVistaBackgroundValues::Color>();
  // Set only when it differs, because setting a colour requests a repaint and this already runs
  // inside one.
  if (Color() != pageColor) SetColor(pageColor);
  TColor background = pageColor;
  PaintFace(Canvas(), TRect(0, 0, Width(), Height()), background);
  // Only the active page is joined to its tab and gets the pager's corners; other pages are
  // finished with their face.
  if (pager_->ActivePage() != this) return;
  OpenTopUnderTab(background);
  if (styler->Get<&TToolBarStylerValues::RoundedFrame>()) CopyPagerCorners();
}

// A page of a tab group shows the group's page look while it is active.
void TKsqPage::PaintFace(TCanvas* canvas, const TRect& r, TColor& background) {
  TCustomKsqToolBarStyler* styler = pager_->CurrentStyler();
  const int group = pager_->TabGroupOfTab(PageIndex());
  TBitmap& face = *faceBitmap_;
  face.SetPixelFormat(pf24bit);
  // A bitmap needs at least one pixel each way, while a page can be narrower or lower than that.
  // The face is drawn there first and reaches the canvas in one piece.
  face.SetSize(std::max<int>(r.Width(), 1), std::max<int>(r.Height(), 1));
  const TRect local(0, 0, r.Width(), r.Height());
  if (pager_->ActivePage() != this || group < 0) {
    const auto& pa = styler->PageAppearance()->Values();
    DrawSplitGradient(face.Canvas(), local, kSplitHeight, pa.Color, pa.ColorTo, pa.ColorMirror, pa.ColorMirrorTo,
                      pa.BorderColor, 3);
    canvas->Draw(r.left, r.top, &face);
    LineUnlessNone(canvas, pa.ShadowColor, r.left + 2, r.bottom - 1, r.right - 2, r.bottom - 1);
    LineUnlessNone(canvas, pa.HighLightColor, r.left + 1, r.top + 10, r.left + 1, r.bottom - 2);
    LineUnlessNone(canvas, pa.HighLightColor, r.right - 2, r.top + 10, r.right - 2, r.bottom - 2);
    LineUnlessNone(canvas, pa.HighLightColor, r.left + 3, r.bottom - 2, r.right - 2, r.bottom - 2);
    // Handed back so that the gap below the tab is drawn in the colour the page really has at its
    // top, its own or the group's.
    background = pa.Color;
    return;
  }
  const auto& ga = pager_->GroupAppearanceOf(group)->PageAppearance()->Values();
  DrawMirrorFace(face.Canvas(), local, ga.Color, ga.ColorTo, ga.ColorMirror, ga.ColorMirrorTo, ga.BorderColor,
                 ga.Gradient, ga.GradientMirror, "", Font(), Enabled(), false, pager_->AntiAlias(),
                 styler->Get<&TToolBarStylerValues::RoundedFrame>());
  canvas->Draw(r.left, r.top, &face);
  background = ga.Color;
}

// The top border opens under the page's tab, joining tab and page.
void TKsqPage::OpenTopUnderTab(TColor background) {
  TRect t = pager_->GetTabRect(this);
  // A tab without a position, or a pager without tab height, leaves the border closed.
  if (t.left <= 0 || t.right <= 0 || pager_->TabSettings()->Get<&TKTBTabSettingsValues::Height>() <= 0) return;
  // The tab's rectangle is in the pager's coordinates and the line is drawn in the page's: with a
  // left margin of 2, a tab starting at 60 starts at 54 here.
  OffsetRect(&t, -(pager_->PageLeftMargin() + 4), 0);
  LineUnlessNone(Canvas(), background, t.left, 0, t.right, 0);
}

// The rounded frame's corners show the pager behind the page.
void TKsqPage::CopyPagerCorners() {
  TCanvas* own = Canvas();
  HWND pagerWindow = pager_->Handle();
  HDC pager = GetDC(pagerWindow);
  const int w = Width(), h = Height(), l = Left(), t = Top();
  // Three pixels for each corner. X and Y are in the page, FromX and FromY in the pager, where
  // each source point lies just outside the page's rectangle.
  const struct {
    int X, Y, FromX, FromY;
  } corners[] = {
      {0, 0, l - 1, t - 1},
      {1, 0, l + 1, t - 1},
      {0, 1, l - 1, t},
      {0, h - 1, l - 1, t + h},
      {1, h - 1, l - 1, t + h},
      {0, h - 2, l - 1, t + h},
      {w - 1, 0, l + w + 1, t},
      {w - 2, 0, l + w + 1, t},
      {w - 1, 1, l + w + 1, t},
      {w - 1, h - 1, l + w + 1, t + h},
      {w - 1, h - 2, l + w + 1, t + h},
      {w - 2, h - 1, l + w + 1, t + h},
  };
  for (const auto& k : corners) own->SetPixel(k.X, k.Y, TColor(GetPixel(pager, k.FromX, k.FromY)));
  // A context from GetDC must be given back for the same window, or each repaint would use up
  // another one.
  ReleaseDC(pagerWindow, pager);
}

// ---- Tab fade -------------------------------------------------------------------------------
// The timer belongs to the pager (its owner) and ticks every 30 ms.
void TKsqPage::StartTabFade(uint8_t state, int step) {
  if (!pager_) return;
  // The timer is made once and reused, so a new call during a fade only changes its kind and step
  // and goes on from the present strength. State 0 fades the hover look, 1 the pressed look.
  if (!fadeTimer_) {
    fadeTimer_ = new TTimer(pager_);
    fadeTimer_->SetInterval(kFadeInterval);
    fadeTimer_->OnTimer = [this](TObject* timer) { TabFadeTick(timer); };
  }
  fadeState_ = state;
  fadeStep_ = step;
  fadeTimer_->SetEnabled(true);
}

void TKsqPage::StopTabFade() {
  delete fadeTimer_;
  fadeTimer_ = nullptr;
  // State 2 is idle: the tick handles only 0 and 1. The hover strength is left alone, so callers
  // set it if it must change.
  fadeState_ = 2;
  pressFade_ = 0;
}

void TKsqPage::TabFadeTick(TObject*) {
  if (!pager_) return;
  if (fadeState_ == 1) {
    pressFade_ += fadeStep_;
    // With a step of 20 the strength climbs to 100, and the next tick, at 120, ends the fade and
    // resets it to 0.
    if ((fadeStep_ > 0 && pressFade_ > 100) || (fadeStep_ < 0 && pressFade_ < 0)) StopTabFade();
    else pager_->InvalidateTab(-1);
    return;
  }
  if (fadeState_ != 0) return;
  hoverFade_ += fadeStep_;
  if (fadeStep_ > 0 && hoverFade_ > 100) {
    // Held one step of 20 above the full value, so the first step down shows exactly 100. The
    // timer keeps running at this level, and each tick checks whether the cursor has left the tab,
    // which starts the fade out.
    hoverFade_ = 120;
    POINT p;
    GetCursorPos(&p);
    p = pager_->ScreenToClient(p);
    const TRect tab = pager_->GetTabRect(this);
    if (!PtInRect(&tab, p)) {
      fadeStep_ = -20;
      pager_->SetHotTab(-1);
    } else {
      pressFade_ = 0;
    }
    return;
  }
  if (fadeStep_ < 0 && hoverFade_ < 0) {
    StopTabFade();
    // One step of 20 below zero, so the next fade in with that step begins at 0. It is set after
    // StopTabFade, which does not touch the hover strength.
    hoverFade_ = -20;
    pager_->InvalidateTab(-1);
    return;
  }
  pager_->InvalidateTab(-1);
}

// ---- The pop-up copy ------------------------------------------------------------------------
TKsqPage* TKsqPage::CreatePopupPage(TWinControl* window) {
  if (!window || !pager_) return nullptr;
  // Must precede the saving below: releasing an earlier copy restores autoPosition_, and saving
  // first would record the value switched off for that copy.
  ReleasePopupPage();
  savedAutoPosition_ = autoPosition_;
  autoPosition_ = false;
  auto* copy = new TKsqPage(window);
  copy->SetParent(window);
  copy->popupTwin_ = this;
  popupTwin_ = copy;
  // Assigned directly instead of through SetPager, which would insert the copy among the pager's
  // pages and move it out of its window.
  copy->pager_ = pager_;
  copy->autoPosition_ = false;
  copy->caption_ = caption_;
  copy->wideCaption_ = wideCaption_;
  copy->SetShowHint(ShowHint());
  copy->SetOfficeHint(officeHint_.get());
  copy->shortCutHintPos_ = shortCutHintPos_;
  copy->OnMouseDown = OnMouseDown;
  copy->OnMouseMove = OnMouseMove;
  copy->OnMouseUp = OnMouseUp;
  const TKsqPageCaption* caption = pager_->PagerCaption();
  // The height the page has in the expanded pager: 150 less a tab height of 26, the fixed 5 and a
  // visible caption of 24 leaves 95.
  int height = pager_->expandedHeight_ - pager_->TabSettings()->Get<&TKTBTabSettingsValues::Height>() - 5;
  if (caption->Get<&TKsqPageCaptionValues::Visible>()) height -= caption->Get<&TKsqPageCaptionValues::Height>();
  copy->SetBounds(0, 0, Width(), height);
  // The copy's list is filled by hand in the page's order; frozen, it ignores the insertion
  // messages that would otherwise add and arrange the toolbars one by one. One arrangement follows
  // when all have arrived.
  copy->listFrozen_ = true;
  MoveToolBarsToPopupPage();
  copy->listFrozen_ = false;
  copy->autoPosition_ = true;
  copy->ArrangeToolBars();
  return copy;
}

void TKsqPage::MoveToolBarsToPopupPage() {
  if (!popupTwin_) return;
  popupTwin_->toolBarList_->Clear();
  // Both lists hold the same toolbars while the copy is open, so the page keeps its order for the
  // way back.
  for (int i = 0; i < ToolBarCount(); ++i) popupTwin_->toolBarList_->Add(toolBarList_->GetItem(i));
  // The loop walks the list by index while each SetParent reports a removal; if the list shrank
  // meanwhile, every second toolbar would be skipped.
  listFrozen_ = true;
  for (int i = 0; i < ToolBarCount(); ++i) ToolBars(i)->SetParent(popupTwin_);
  listFrozen_ = false;
}

void TKsqPage::MoveToolBarsBack() {
  if (!popupTwin_) return;
  // Both lists are frozen, as each move is a removal from the copy and an insertion into the page,
  // and neither may change the order.
  listFrozen_ = popupTwin_->listFrozen_ = true;
  const int count = std::min(popupTwin_->ToolBarCount(), ToolBarCount());
  for (int i = 0; i < count; ++i) ToolBars(i)->SetParent(this);
  listFrozen_ = popupTwin_->listFrozen_ = false;
}

void TKsqPage::ReleasePopupPage() {
  // The toolbars leave first, because deleting the copy destroys the children it still has.
  MoveToolBarsBack();
  if (!popupTwin_) return;
  TKsqPage* copy = popupTwin_;
  // All links are cut before the delete, so the copy's destructor neither asks the pager to remove
  // a page nor reaches back into this one.
  popupTwin_ = nullptr;
  copy->popupTwin_ = nullptr;
  copy->pager_ = nullptr;
  delete copy;
  autoPosition_ = savedAutoPosition_;
  // Two real width changes, for example 600 to 599 and back, make the page shrink and then grow
  // its toolbars to its own width again. autoPosition_ is restored before them so that the row is
  // also arranged.
  SetWidth(Width() - 1);
  SetWidth(Width() + 1);
}
