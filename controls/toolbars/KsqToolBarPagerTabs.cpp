// The pager's tabs: measured from caption and image, packed from the left of the tab area;
// when they do not fit the gaps and margins shrink first, then the widest tabs, and last the
// strip scrolls by screens with two buttons. Room coming back runs the steps in reverse.
#include <algorithm>

#include "KsqPageScrollButton.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"

namespace {
// kFitStep caps the pixels one pass takes from or gives to a tab, which spreads a change over
// several tabs. kNaturalBound is the starting limit of the search in NarrowestShrunkTab.
constexpr int kFitStep = 5, kNaturalBound = 1500;
}  // namespace

// Wide text wins when it is not empty; otherwise the narrow text is measured. DT_CALCRECT only
// computes the rectangle, so the 1x1 bitmap serves merely to supply a device context carrying the
// font.
int ksq_toolbar_detail::TextWidth(TFont* font, const std::string& text, const std::wstring& wide) {
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.Canvas()->Font()->Assign(font);
  // With a single line, DrawText moves the right edge to the end of the text, so the 1000 is a
  // starting value and not the result.
  RECT r{0, 0, 1000, 100};
  const HDC dc = scratch.Canvas()->Handle();
  if (!wide.empty()) DrawTextW(dc, wide.c_str(), int(wide.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  else DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return r.right - r.left;
}

// ---- Measuring ------------------------------------------------------------------------------
int TKsqToolBarPager::MeasureTab(int index, int& contentWidth) {
  // An index out of range returns 0 and leaves contentWidth untouched, so callers must initialise
  // it.
  if (index < 0 || index >= PageCount()) return 0;
  TKsqPage* page = Pages(index);
  TFont* font = TabAppearanceOf(index)->Font();
  int extra = 5, text = 0;
  if (!page->Caption().empty()) {
    text = TextWidth(font, page->Caption(), {});
    // Longer captions get more slack, one pixel per code unit with at least 5. For 12 units
    // measuring 60 pixels in a size 10 font with antialiasing, extra is 12 + 2 and the content 74;
    // a 16 pixel image makes it 92, and margins of 4 and 4 return 100.
    extra = std::max(5, int(page->Caption().size()));
  } else if (!page->WideCaption().empty()) {
    text = TextWidth(font, {}, page->WideCaption());
    extra = std::max(5, int(page->WideCaption().size()));
  }
  // Without antialiasing the slack is a flat 2, whatever the caption's length.
  if (antiAlias_ == aaNone) extra = 2;
  else extra += std::max(font->Size() - 8, 0);
  int content = text + extra;
  if ((images_ || disabledImages_) && page->ImageIndex() >= 0) {
    // A disabled page prefers the disabled list and falls back to the normal one. An enabled page
    // uses only images_, which may be null when just disabledImages_ is set, hence the check
    // below.
    TCustomImageList* list = page->Enabled() ? images_ : (disabledImages_ ? disabledImages_ : images_);
    if (list) content += list->Width() + 2;
  }
  contentWidth = content;
  const auto& s = tabSettings_->Values();
  return content + s.LeftMargin + s.RightMargin;
}

void TKsqToolBarPager::UpdateTabWidth(int index) {
  int content = 0;
  MeasureTab(index, content);
  if (index < 0 || index >= PageCount()) return;
  // Setting both widths to the same value also undoes any earlier shrinking, because a tab counts
  // as shrunk while its content is below its natural width. The margins are left out, as they
  // shrink separately in the pager's own fields.
  Pages(index)->tabContentWidth_ = content;
  Pages(index)->naturalTabWidth_ = content;
}

// Returns gaps, margins and contents to full size and scrolls back to the start. The widths must
// be renewed before ResetTabScroll, which places the tabs and counts screens from them.
void TKsqToolBarPager::ResetTabMetrics() {
  const auto& s = tabSettings_->Values();
  tabSpacing_ = s.Spacing;
  tabLeftMargin_ = groupTabLeftMargin_ = s.LeftMargin;
  tabRightMargin_ = groupTabRightMargin_ = s.RightMargin;
  for (int i = 0; i < PageCount(); ++i) UpdateTabWidth(i);
  ResetTabScroll();
}

int TKsqToolBarPager::TabWidthOf(int index) const { return Pages(index)->TabWidth(); }

// The spacing follows every tab but the last page's, visible or not after it.
int TKsqToolBarPager::TabsWidth(int from, int to) const {
  if (from < 0 || to >= PageCount() || to < from) return 0;
  int width = 0;
  for (int i = from; i <= to; ++i) {
    if (!Pages(i)->TabVisible()) continue;
    width += TabWidthOf(i);
    // Three visible tabs of 50 with a spacing of 4 give 158. If the third page is hidden the
    // result is 108, not 104, because the second tab keeps its gap.
    if (i < PageCount() - 1) width += tabSpacing_;
  }
  return width;
}

// ---- Fitting: the building blocks ---------------------------------------------------------
int TKsqToolBarPager::WidestTab(bool includeGrouped) const {
  int best = -1, bestWidth = 0;
  for (int i = 0; i < PageCount(); ++i) {
    const TKsqPage* page = Pages(i);
    if (!page->TabVisible() || (!includeGrouped && page->IsInTabGroup())) continue;
    // The strict comparison gives ties to the leftmost tab; -1 means that no tab qualified.
    if (TabWidthOf(i) > bestWidth) {
      best = i;
      bestWidth = TabWidthOf(i);
    }
  }
  return best;
}

int TKsqToolBarPager::NarrowestShrunkTab(bool preferGrouped) const {
  int best = -1, bestWidth = kNaturalBound;
  bool bestGrouped = false;
  for (int i = 0; i < PageCount(); ++i) {
    const TKsqPage* page = Pages(i);
    if (!page->TabVisible() || page->tabContentWidth_ >= page->naturalTabWidth_) continue;
    const bool grouped = preferGrouped && page->IsInTabGroup();
    // The first grouped candidate displaces an ungrouped one even when it is wider: after an
    // ungrouped 40, a grouped 70 wins, and a later ungrouped 30 is passed over. Among equals in
    // this respect the smaller content wins.
    if (grouped && !bestGrouped) {
      best = i;
      bestWidth = page->tabContentWidth_;
      bestGrouped = true;
    } else if (grouped == bestGrouped && page->tabContentWidth_ < bestWidth) {
      best = i;
      bestWidth = page->tabContentWidth_;
    }
  }
  return best;
}

bool TKsqToolBarPager::HasShrinkableTab(bool includeGrouped) const {
  for (int i = 0; i < PageCount(); ++i) {
    const TKsqPage* page = Pages(i);
    // Compares the full width, margins included, with the minimum, unlike HasShrunkTab, which
    // compares contents only.
    if (page->TabVisible() && (includeGrouped || !page->IsInTabGroup()) && TabWidthOf(i) > MinTabWidth()) return true;
  }
  return false;
}

bool TKsqToolBarPager::HasShrunkTab() const {
  for (int i = 0; i < PageCount(); ++i)
    if (Pages(i)->TabVisible() && Pages(i)->tabContentWidth_ < Pages(i)->naturalTabWidth_) return true;
  return false;
}

// Gives the pixels the visible grouped tabs still lack to reach their natural width; FitTabs and
// GrowTabs use it to decide how much extra room to lend them.
int TKsqToolBarPager::GroupedShrinkage() const {
  int sum = 0;
  for (int i = 0; i < PageCount(); ++i) {
    const TKsqPage* page = Pages(i);
    if (page->TabVisible() && page->IsInTabGroup()) sum += page->naturalTabWidth_ - page->tabContentWidth_;
  }
  return sum;
}

// Negative sizes grow the tab; the later tabs follow its right edge.
void TKsqToolBarPager::ShrinkTab(int index, int by) {
  // No limit is checked here, so callers must clamp the amount. ShrinkTab(2, -5) widens tab 2 by 5
  // and moves the visible tabs from 3 on 5 pixels right.
  Pages(index)->tabContentWidth_ -= by;
  for (int i = index + 1; i < PageCount(); ++i)
    if (Pages(i)->TabVisible()) Pages(i)->tabLeft_ -= by;
}

// ---- Fitting --------------------------------------------------------------------------------
void TKsqToolBarPager::FitTabs() {
  if (!PageCount() || !layoutReady_) return;
  const int total = AllTabsWidth();
  int avail = GetTabAreaRect().Width();
  // An exact fit would otherwise end the work while grouped tabs are still shrunk. At 400 of 400
  // with 12 missing, avail becomes 405 and GrowTabs gets 5 pixels to hand out, so the row may end
  // slightly wider than the area.
  if (total == avail && GroupedShrinkage() > 0) avail += std::min(5, GroupedShrinkage());
  if (total > avail) ShrinkTabs(total - avail, avail);
  else if (total < avail) GrowTabs(avail - total, avail);
}

// One step down of a gap or margin, with the overflow it leaves.
int TKsqToolBarPager::ShrinkMetric(int& metric, int least, int over, int avail) {
  // The overflow is measured again because one pixel of spacing is saved at every gap. With five
  // gaps and 3 pixels over, one step returns -2, so callers must expect negative results.
  if (over <= 0 || metric <= least) return over;
  --metric;
  return AllTabsWidth() - avail;
}

// Takes room in a fixed order: the gaps, the margins of ungrouped tabs, those of grouped tabs, and
// last the tabs themselves. Each metric stage ends with ReflowTabs, as its steps change widths and
// gaps without moving the tabs. What is still over at the end is left to scrolling.
void TKsqToolBarPager::ShrinkTabs(int over, int avail) {
  const auto& s = tabSettings_->Values();
  if (over > 0) {
    while (over > 0 && tabSpacing_ > s.LeastSpacing) over = ShrinkMetric(tabSpacing_, s.LeastSpacing, over, avail);
    ReflowTabs();
  }
  for (auto [left, right] :
       {std::pair{&tabLeftMargin_, &tabRightMargin_}, std::pair{&groupTabLeftMargin_, &groupTabRightMargin_}}) {
    if (over <= 0) break;
    // Left and right take turns, which keeps the margins even; ShrinkMetric passes the overflow
    // through for a side already at its least.
    while (over > 0 && (*left > s.LeastMargin || *right > s.LeastMargin)) {
      over = ShrinkMetric(*left, s.LeastMargin, over, avail);
      over = ShrinkMetric(*right, s.LeastMargin, over, avail);
    }
    ReflowTabs();
  }
  if (over <= 0) return;
  const bool grouped = !HasShrinkableTab(false);
  // Once no ungrouped tab can shrink, 5 pixels of overflow are tolerated. This matches the up to 5
  // that FitTabs and GrowTabs lend to grouped tabs, which would otherwise be taken straight back
  // from them.
  if (grouped) over -= 5;
  int total = AllTabsWidth();
  for (int pass = 0; over > 0 && pass < total; ++pass) {
    const int f = WidestTab(grouped);
    if (f < 0 || TabWidthOf(f) <= MinTabWidth() || (grouped && !Pages(f)->IsInTabGroup())) break;
    // Taking small bites from whichever tab is widest levels the row from the top. Tabs of 120 and
    // 100 with 12 over and a low minimum go 115, 110, 108, and the second stays whole. The earlier
    // checks keep each bite at 1 pixel or more.
    const int by = std::min({TabWidthOf(f) - MinTabWidth(), kFitStep, over});
    ShrinkTab(f, by);
    over -= by;
    total = AllTabsWidth();
  }
}

// One step up of a gap or margin towards its setting, taken back when it overflows; false
// once no room is left.
bool TKsqToolBarPager::GrowMetric(int& metric, int target, int avail) {
  // A metric already at its target answers true, so the caller can go on with the other side.
  if (metric >= target) return true;
  ++metric;
  const int room = avail - AllTabsWidth();
  // A step that fills the room exactly is kept but still returns false. With 297 of 300 used and
  // five gaps, one more pixel of spacing needs 302, so it is undone.
  if (room < 0) --metric;
  return room > 0;
}

void TKsqToolBarPager::GrowTabs(int room, int avail) {
  if (HasShrunkTab()) {
    const int g = GroupedShrinkage();
    // Lends grouped tabs up to 5 pixels beyond the real room: 12 missing with 4 free gives 9,
    // while 6 missing with 4 free gives just the 6 needed.
    if (g > 0 && g > room) room += std::min(5, g - room);
    const int total = AllTabsWidth();
    for (int pass = 0; room > 0 && pass < total; ++pass) {
      const int f = NarrowestShrunkTab(true);
      if (f < 0) break;
      const TKsqPage* page = Pages(f);
      // The narrowest shrunk tab grows first, grouped ones before the rest, and not past its
      // natural width.
      const int by = std::min({page->naturalTabWidth_ - page->tabContentWidth_, kFitStep, room});
      ShrinkTab(f, -by);
      room -= by;
    }
  }
  // Gaps and margins wait until each visible tab has its natural width back, the reverse of the
  // order in ShrinkTabs.
  if (HasShrunkTab()) return;
  const auto& s = tabSettings_->Values();
  // Each stage tries afresh: a step too wide for the room left (a gap after every tab) may
  // leave room for a narrower one (a margin of the grouped tabs only).
  bool roomLeft = avail - AllTabsWidth() > 0;
  while (roomLeft && tabSpacing_ < s.Spacing) roomLeft = GrowMetric(tabSpacing_, s.Spacing, avail);
  ReflowTabs();
  for (auto [left, right] :
       {std::pair{&groupTabLeftMargin_, &groupTabRightMargin_}, std::pair{&tabLeftMargin_, &tabRightMargin_}}) {
    roomLeft = avail - AllTabsWidth() > 0;
    while (roomLeft && (*left < s.LeftMargin || *right < s.RightMargin)) {
      roomLeft = GrowMetric(*left, s.LeftMargin, avail);
      if (roomLeft) roomLeft = GrowMetric(*right, s.RightMargin, avail);
    }
    ReflowTabs();
  }
}

// ---- Placing --------------------------------------------------------------------------------
void TKsqToolBarPager::PlaceTabs() {
  // Starts at the area's left edge and so drops any scroll offset; ResetTabScroll clears
  // firstShownTab_ to match.
  int x = GetTabAreaRect().left;
  for (int i = 0; i < PageCount(); ++i) {
    if (!Pages(i)->TabVisible()) continue;
    Pages(i)->tabLeft_ = x;
    x += TabWidthOf(i) + tabSpacing_;
  }
}

void TKsqToolBarPager::PlaceTabRange(int from, int to) {
  if (from < 0 || to >= PageCount() || to < from) return;
  int previous = -1;
  for (int i = from; i <= to; ++i) {
    if (!Pages(i)->TabVisible()) continue;
    // The first visible tab of the range keeps its place and the others line up behind it, so a
    // scrolled strip stays scrolled.
    if (previous >= 0) Pages(i)->tabLeft_ = Pages(previous)->tabLeft_ + TabWidthOf(previous) + tabSpacing_;
    previous = i;
  }
}

// ---- Scrolling ------------------------------------------------------------------------------
// A tab too wide for the area (or an area of no width) still counts as one screen of its
// own, so the range and the buttons move on.
int TKsqToolBarPager::CountFittingTabs(int start, bool forward, int& last) {
  // Works from widths alone, not from the tabs' present positions, and can count in either
  // direction. last receives the farthest tab counted; it is left untouched when start is out of
  // range or no visible tab is found, so callers preset it.
  if (start < 0 || start >= PageCount()) return 0;
  const TRect area = GetTabAreaRect();
  int x = area.left, count = 0, first = -1;
  for (int i = start; forward ? i < PageCount() : i >= 0; i += forward ? 1 : -1) {
    if (!Pages(i)->TabVisible()) continue;
    if (first < 0) first = i;
    x += TabWidthOf(i) + tabSpacing_;
    // A tab ending exactly on the right edge does not fit. In an area from 0 to 100, tabs of 48
    // with a spacing of 4 end at 48 and 100, so one is counted.
    if (x - tabSpacing_ >= area.right) break;
    ++count;
    last = i;
  }
  if (count == 0 && first >= 0) {
    count = 1;
    last = first;
  }
  return count;
}

void TKsqToolBarPager::ResetTabScroll() {
  firstShownTab_ = 0;
  // The lowest bound goes first because SetHighest ignores a value below it.
  tabScroller_.SetLowest(0);
  tabScroller_.SetHighest(0);
  tabScroller_.SetCurrent(0);
  PlaceTabs();
  UpdateTabScroller();
}

void TKsqToolBarPager::UpdateTabScroller() {
  if (!PageCount()) {
    tabScroller_.SetHighest(0);
    tabScroller_.SetCurrent(0);
    PlaceScrollButton(scrollLeftButton_, false, true);
    PlaceScrollButton(scrollRightButton_, false, false);
    return;
  }
  // While designing or loading, the scroll range and the buttons stay as they are.
  if (Designing() || Loading()) return;
  int highest = 0;
  if (AllTabsWidth() > GetTabAreaRect().Width()) {
    const int visible = VisibleTabCount(0, PageCount() - 1);
    int start = 0, covered = 0;
    for (int pass = 0; pass < PageCount(); ++pass) {
      int last = start;
      // Each round covers one screen, and highest counts the screens after the first. Seven tabs
      // with three to a screen cover 3, 6, then 7, so highest is 2. Counting at least 1 per round
      // keeps the sum moving.
      covered += std::max(CountFittingTabs(start, true, last), 1);
      if (covered >= visible) break;
      start = last + 1;
      ++highest;
    }
  }
  tabScroller_.SetHighest(highest);
  // The range may have shrunk since the last call, so Current is pulled back before the buttons
  // are chosen from it.
  tabScroller_.SetCurrent(std::min(tabScroller_.Current(), tabScroller_.Highest()));
  PlaceScrollButton(scrollLeftButton_, tabScroller_.CanScrollBack(), true);
  PlaceScrollButton(scrollRightButton_, tabScroller_.CanScrollForward(), false);
}

// The button is taken by reference so that the one made on first need is stored in the pager's
// field. Later calls reuse it: it is hidden when not wanted, and placed and styled again when it
// is.
void TKsqToolBarPager::PlaceScrollButton(TKsqPageScrollButton*& button, bool wanted, bool left) {
  if (!wanted) {
    if (button) button->SetVisible(false);
    return;
  }
  const TRect area = GetTabAreaRect();
  if (!button) {
    button = new TKsqPageScrollButton(this);
    button->SetParent(this);
    button->SetPosition(left ? bpLeft : bpRight);
    button->SetArrow(left ? 0 : 2);
    button->OnClick = [this, left](TObject* sender) { left ? ScrollTabsBack(sender) : ScrollTabsForward(sender); };
  }
  button->SetBounds(left ? area.left : area.right - kScrollButtonWidth, area.top, kScrollButtonWidth,
                    area.Height() - 5);
  button->SetVisible(true);
  button->BringToFront();
  if (currentStyler_) button->SetAppearance(currentStyler_->GlowButtonAppearance());
}

// Moves every tab by dx in steps of at most 5 pixels, the strip repainted after each.
void TKsqToolBarPager::MoveTabsBy(int dx) {
  const int sign = dx < 0 ? -1 : 1;
  for (int moved = 0; moved != dx;) {
    // The last step is cut to the remainder so that moved meets dx exactly and the loop ends: -12
    // runs as -5, -5, -2.
    const int step = sign * std::min(kScrollStep, std::abs(dx - moved));
    // Hidden tabs move too, so their positions keep in step with the rest.
    for (int i = 0; i < PageCount(); ++i) Pages(i)->tabLeft_ += step;
    moved += step;
    InvalidateTab(-1);
  }
}

// A forward scroll over no distance (the last tab already ends inside the area) moves
// nothing: moving "left" by a negative distance pushed the tabs right.
void TKsqToolBarPager::ScrollToTab(int index) {
  if (index >= PageCount()) return;
  index = std::max(index, 0);
  const TRect area = GetTabAreaRect();
  if (index > firstShownTab_) {
    int last = index;
    int n = CountFittingTabs(index, true, last);
    // Steps back while an earlier start shows more tabs, so the last screen is filled. With seven
    // equal tabs, three to a screen, a request for 6 counts 1, 2, then 3 tabs and settles on 4.
    for (int k = 0; k < PageCount() && index > 0; ++k) {
      const int before = CountFittingTabs(index - 1, true, last);
      if (before <= n) break;
      --index;
      n = before;
    }
    if (index <= firstShownTab_) return;
    const int lastVisible = LastVisibleTabIndex();
    const int rightEdge = Pages(lastVisible)->tabLeft_ + TabWidthOf(lastVisible);
    // Moves no farther than needed to bring the last visible tab inside: if the target is 220
    // pixels in and the last tab overhangs by 150, the strip moves 150.
    const int distance = std::min<int>(Pages(index)->tabLeft_ - area.left, rightEdge - area.right);
    if (distance > 0) MoveTabsBy(-distance);
  } else if (index < firstShownTab_) {
    MoveTabsBy(area.left - Pages(index)->tabLeft_);
  }
  firstShownTab_ = index;
  UpdateTabScroller();
}

// Steps are whole screens, positive forwards. The result is the signed number taken after clamping
// to the scroller's range, and 0 when there is nowhere to go.
int TKsqToolBarPager::ScrollTabs(int steps) {
  if (steps > 0) {
    steps = std::min(steps, tabScroller_.Highest() - tabScroller_.Current());
    if (!tabScroller_.CanScrollForward() || steps <= 0) return 0;
    // Current must be set before ScrollToTab, which ends in UpdateTabScroller and shows or hides
    // the buttons by it.
    tabScroller_.SetCurrent(tabScroller_.Current() + steps);
    int i = firstShownTab_, last = i;
    for (int k = 0; k < steps; ++k) {
      // Each step skips one screen: from tab 0 with three to a screen, two steps leave last at 5
      // and ask for tab 6, which ScrollToTab may pull back to fill the screen.
      CountFittingTabs(i, true, last);
      i = last + 1;
      if (i >= PageCount()) break;
    }
    ScrollToTab(last + 1);
  } else if (steps < 0) {
    steps = -std::min(-steps, tabScroller_.Current() - tabScroller_.Lowest());
    if (!tabScroller_.CanScrollBack() || steps >= 0 || firstShownTab_ <= 0) return 0;
    tabScroller_.SetCurrent(tabScroller_.Current() + steps);
    int a = firstShownTab_ - 1;
    for (int k = 0; k < -steps; ++k) {
      int last = a;
      CountFittingTabs(a, false, last);
      a = last - 1;
      // Stops at the first page, however many steps remain.
      if (a <= 0) {
        a = 0;
        break;
      }
    }
    ScrollToTab(a);
  }
  InvalidatePageTop();
  return steps;
}
