// Around the menu bar: merging an MDI child's menu by group index, keeping the buttons bound
// to their items, and the caption buttons of a maximized MDI child at the bar's end with the
// hook on the form's window that repaints the bar.
#include "KsqOfficePaint.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarSubclass.h"

namespace {

// The numbers fit together: the first button starts 21 before the bar's end and is 18 wide, so 3
// pixels stay free behind it. With a pitch of 19, neighbouring buttons are 1 pixel apart.
constexpr int kMDIButton = 18, kMDIInset = 21, kMDIPitch = 19, kMDIGradientSteps = 40;
// Between the last control left on the bar and the minimize button.
constexpr int kMDIGap = 2;
// Placed from the bar's end, each with its glyph.
enum TMDIPlace { mpClose = cgClose, mpRestore = cgRestore, mpMinimize = cgMinimize };

// The toolbar holding the hook; only one of the program.
TKsqCustomToolBar* mdiHookToolBar = nullptr;

LRESULT CALLBACK MDIFormHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The replaced procedure runs first, so the form has already acted on the message when the bar
  // measures and repaints. The bar pointer is tested only after that call, because handling the
  // message may have cleared it.
  const LRESULT result = ksq_toolbar::CallReplacedProc(window, &MDIFormHook, message, wParam, lParam);
  // The frame moved or sized, or its active child changed or went: no stale buttons. A child
  // maximized or restored takes the buttons' room or gives it back.
  if (!mdiHookToolBar || !ksq_toolbar::SubclassServes(window, &MDIFormHook)) return result;
  // A child change re-measures the bar and then repaints it; a move or size of the form only
  // repaints.
  if (message == CM_MDICHILDCHANGE) mdiHookToolBar->UpdateOverflow();
  if (message == WM_WINDOWPOSCHANGED || message == CM_MDICHILDCHANGE) mdiHookToolBar->Invalidate();
  return result;
}

// Null for a control of another kind, so callers test the result before using it. The index must
// be within the list.
TKsqToolBarMenuButton* MenuButtonAt(TDbgList* list, int i) {
  return dynamic_cast<TKsqToolBarMenuButton*>(static_cast<TControl*>(list->GetItem(i)));
}

// Counts the items below this one at every depth, but not the item itself: two top-level items
// with 3 and 2 sub-items give 2 + 3 + 2 = 7.
int CountItems(TMenuItem* item) {
  int n = 0;
  for (int i = 0; i < item->Count(); ++i) n += 1 + CountItems(item->Items(i));
  return n;
}

}  // namespace

TCustomForm* TKsqCustomToolBar::ToolBarForm() const {
  // The search climbs from the dock panel if there is one, then from the home panel, and from the
  // bar's own parent only as a last resort. The nearest form wins; callers must expect null.
  TControl* start = dockPanel_       ? static_cast<TControl*>(dockPanel_)
                    : homeDockPanel_ ? static_cast<TControl*>(homeDockPanel_)
                                     : Parent();
  for (TControl* c = start; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
  return nullptr;
}

// ---- Merging ------------------------------------------------------------------------------
// An item takes the first unused menu button of its group; group 0 and unmatched items get
// new buttons.
void TKsqCustomToolBar::SetMergedMenu(TMainMenu* menu) {
  if (!menu || !menu_) {
    if (mergedMenu_) UnmergeMenu(mergedMenu_);
    mergedMenu_ = nullptr;
    return;
  }
  // Merging the same menu again would bind its items a second time, and the bar's own menu cannot
  // be merged into itself.
  if (menu == mergedMenu_ || menu == menu_) return;
  if (mergedMenu_) UnmergeMenu(mergedMenu_);
  mergedMenu_ = menu;
  std::vector<TKsqToolBarMenuButton*> used;
  for (int m = 0; m < menu->Items()->Count(); ++m) {
    TMenuItem* item = menu->Items()->Items(m);
    TKsqToolBarMenuButton* taker = nullptr;
    // With bar groups 1, 2, 2 and three merged items of group 2, the first two items take the two
    // buttons and the third gets a new one. The used list is needed because a button just taken
    // now shows an item of the same group and would match again.
    for (int i = 0; i < controlList_->Count() && item->GroupIndex() != 0 && !taker; ++i) {
      TKsqToolBarMenuButton* b = MenuButtonAt(controlList_.get(), i);
      if (b && b->mainMenuButton_ && b->MenuItem() && std::find(used.begin(), used.end(), b) == used.end() &&
          b->MenuItem()->GroupIndex() == item->GroupIndex())
        taker = b;
    }
    if (taker) {
      taker->SetMenuItem(item);
      // A button taken over from the bar's own menu is marked as merged too, so unmerging deletes
      // it along with the added ones. RefreshMenuButtons then finds its original item without a
      // button and rebuilds.
      taker->mergedMenuButton_ = true;
      used.push_back(taker);
    } else {
      NewMenuButton(item, true);
    }
  }
  menu->FreeNotification(this);
}

// Buttons of the merged menu go; the bar's own are bound again (or made anew).
void TKsqCustomToolBar::UnmergeMenu(TMainMenu* menu) {
  if (!menu || menu != mergedMenu_) return;
  FreeMenuButtons(true);
  mergedMenu_ = nullptr;
  RefreshMenuButtons();
}

void TKsqCustomToolBar::RefreshMenuButtons() {
  if (!menu_) return;
  menu_->Handle();
  for (int m = 0; m < menu_->Items()->Count(); ++m) {
    TMenuItem* item = menu_->Items()->Items(m);
    TKsqToolBarMenuButton* found = nullptr;
    for (int i = 0; i < controlList_->Count() && !found; ++i)
      if (TKsqToolBarMenuButton* b = MenuButtonAt(controlList_.get(), i);
          b && b->mainMenuButton_ && b->MenuItem() == item)
        found = b;
    if (!found) {
      // One missing button means a full rebuild, which also puts the buttons back in menu order.
      // SetMenu ignores the menu it already has, so it is cleared first, and the local copy keeps
      // the pointer that clearing wipes from menu_.
      TMainMenu* menu = menu_;
      SetMenu(nullptr);
      SetMenu(menu);
      return;
    }
    found->SetMenuItem(item);
  }
}

int TKsqCustomToolBar::TotalMenuItemCount() const { return menu_ ? CountItems(menu_->Items()) : 0; }

void TKsqCustomToolBar::MenuChanged(TObject*, TMenuItem* source, bool) {
  if (!ComponentState().Contains(csDesigning) || !menu_) return;
  if (ignoredMenuChanges_ > 0) {
    --ignoredMenuChanges_;
    return;
  }
  bool topLevel = false, bound = false;
  // A null source skips this loop and leaves topLevel false; it is dealt with by the rebuild at
  // the end.
  for (int m = 0; source && m < menu_->Items()->Count(); ++m) topLevel = topLevel || menu_->Items()->Items(m) == source;
  for (int i = 0; topLevel && i < controlList_->Count(); ++i)
    if (TKsqToolBarMenuButton* b = MenuButtonAt(controlList_.get(), i);
        b && b->mainMenuButton_ && b->MenuItem() == source) {
      b->SetMenuItem(source);
      bound = true;
    }
  // With 7 items in the menu, the next 6 notifications are swallowed by the counter above. An
  // empty menu gives -1, which the test for more than 0 treats as nothing to ignore.
  if (menu_->Images() != designMenuImages_) ignoredMenuChanges_ = TotalMenuItemCount() - 1;
  // A change to a deeper item leaves the buttons alone; only an unnamed source or a top-level item
  // that has no button yet rebuilds them.
  if (!source || (topLevel && !bound)) {
    TMainMenu* menu = menu_;
    SetMenu(nullptr);
    SetMenu(menu);
  }
}

// ---- MDI buttons --------------------------------------------------------------------------
void TKsqCustomToolBar::SetShowMDIButtons(bool v) {
  if (v == showMDIButtons_ || (v && Parent() && Parent()->ClassName() == "TKsqToolBarPager")) return;
  showMDIButtons_ = v;
  // While designing or loading only the flag is stored, and no window is hooked.
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  if (v && menu_ && wholeRow_) {
    InstallMDIHook();
    return;
  }
  // Reached when switching off, but also when switching on without a menu or a whole row; the flag
  // then falls back to false.
  RemoveMDIHook();
  showMDIButtons_ = false;
}

void TKsqCustomToolBar::InstallMDIHook() {
  TCustomForm* form = ToolBarForm();
  if (!form) {
    showMDIButtons_ = false;
    return;
  }
  if (!ksq_toolbar::SubclassWindow(form->Handle(), &MDIFormHook)) return;
  // A later bar takes the slot from an earlier one, whose RemoveMDIHook then returns at once and
  // leaves the new holder in place.
  mdiHookToolBar = this;
  activeMDIChild_ = nullptr;
}

// Only while the hook is the window's procedure is the old one put back; otherwise it stays
// in the chain passing messages on.
void TKsqCustomToolBar::RemoveMDIHook() {
  if (mdiHookToolBar != this) return;
  // Cleared before the window is touched: SetWindowRgn makes the form receive WM_WINDOWPOSCHANGED,
  // and the hook must no longer reach this bar by then.
  mdiHookToolBar = nullptr;
  activeMDIChild_ = nullptr;
  // Asking for the handle of a form without a window would create one, hence the test.
  if (TCustomForm* form = ToolBarForm(); form && form->HandleAllocated()) {
    SetWindowRgn(form->Handle(), nullptr, TRUE);
    ksq_toolbar::UnsubclassWindow(form->Handle(), &MDIFormHook);
  }
  if (HandleAllocated()) Invalidate();
}

int TKsqCustomToolBar::MDIButtonsLength() {
  TCustomForm* form = showMDIButtons_ && state_ != 1 ? ToolBarForm() : nullptr;
  TCustomForm* child = form ? form->ActiveMDIChild() : nullptr;
  if (!child || child->WindowState() != wsMaximized || !child->BorderIcons().Contains(biSystemMenu)) return 0;
  // Room for all three buttons, 21 + 2 * 19 + 2 = 61 pixels, even if restore or minimize is
  // greyed.
  return kMDIInset + 2 * kMDIPitch + kMDIGap;
}

TRect TKsqCustomToolBar::MDIButtonRect(int place) {
  TCustomForm* form = ToolBarForm();
  // Every call refreshes activeMDIChild_, which the hit tests below depend on. Whether the child
  // is maximized is not checked here.
  activeMDIChild_ = form ? form->ActiveMDIChild() : nullptr;
  if (!activeMDIChild_ || !activeMDIChild_->BorderIcons().Contains(biSystemMenu)) return TRect();
  if (place != mpClose && state_ == 1) return TRect();
  // The right-hand handle keeps its place: the buttons stand before it wherever it shows.
  const int reduction = ShowsHandleWithIndicator() ? rightHandleWidth_ : 0;
  const int shift = place * kMDIPitch;
  if (Horizontal()) {
    // On a bar 200 wide without the right-hand handle, place 0 starts at 179 and place 1 at 160.
    // The button is centred across the bar, but never closer than 2 pixels to the edge: height 26
    // gives 4, height 20 gives 2.
    const int x = Width() - kMDIInset - reduction - shift, y = std::max(2, (Height() - kMDIButton) / 2);
    return TRect(x, y, x + kMDIButton, y + kMDIButton);
  }
  const int y = Height() - kMDIInset - reduction - shift, x = std::max(2, (Width() - kMDIButton) / 2);
  return TRect(x, y, x + kMDIButton, y + kMDIButton);
}

TRect TKsqCustomToolBar::MDICloseRect() { return MDIButtonRect(mpClose); }
TRect TKsqCustomToolBar::MDIRestoreRect() { return MDIButtonRect(mpRestore); }
TRect TKsqCustomToolBar::MDIMinimizeRect() { return MDIButtonRect(mpMinimize); }

bool TKsqCustomToolBar::PtInMDIClose(TPoint p) {
  const TRect r = MDICloseRect();
  return PtInRect(&r, p);
}

bool TKsqCustomToolBar::PtInMDIRestore(TPoint p) {
  const TRect r = MDIRestoreRect();
  // A point inside the rectangle proves that activeMDIChild_ is set, since without a child the
  // rectangle is empty and contains no point. The order of the two tests matters.
  return PtInRect(&r, p) && activeMDIChild_->BorderIcons().Contains(biMaximize);
}

bool TKsqCustomToolBar::PtInMDIMinimize(TPoint p) {
  const TRect r = MDIMinimizeRect();
  return PtInRect(&r, p) && activeMDIChild_->BorderIcons().Contains(biMinimize);
}

namespace {
// The active child the buttons act on, when they may act.
TCustomForm* MaximizedChild(TKsqCustomToolBar* bar) {
  // The child is looked up afresh at the moment of the action instead of using the cached
  // activeMDIChild_, and a child no longer maximized is left alone.
  TCustomForm* form = bar->ToolBarForm();
  TCustomForm* child = form ? form->ActiveMDIChild() : nullptr;
  if (!bar->ShowMDIButtons() || !child || child->WindowState() != wsMaximized || !bar->MDIChildMaximized() ||
      bar->State() == 1)
    return nullptr;
  return child;
}
}  // namespace

void TKsqCustomToolBar::MDIClose() {
  if (TCustomForm* child = MaximizedChild(this)) child->Close();
}

void TKsqCustomToolBar::MDIRestore() {
  if (TCustomForm* child = MaximizedChild(this); child && child->BorderIcons().Contains(biMaximize))
    child->SetWindowState(wsNormal);
}

void TKsqCustomToolBar::MDIMinimize() {
  if (TCustomForm* child = MaximizedChild(this); child && child->BorderIcons().Contains(biMinimize))
    child->SetWindowState(wsMinimized);
}

void TKsqCustomToolBar::PaintMDIButtons() {
  TCustomForm* form = ToolBarForm();
  activeMDIChild_ = form ? form->ActiveMDIChild() : nullptr;
  if (!showMDIButtons_ || !activeMDIChild_ || activeMDIChild_->WindowState() != wsMaximized || state_ == 1) {
    mdiChildMaximized_ = false;
    return;
  }
  mdiChildMaximized_ = true;
  // The close button is never greyed. A child without a system menu yields empty rectangles, which
  // PaintMDIButton skips.
  const TBorderIcons icons = activeMDIChild_->BorderIcons();
  PaintMDIButton(MDICloseRect(), mdi_.CloseDown, mdi_.CloseHot, mpClose, false);
  PaintMDIButton(MDIRestoreRect(), mdi_.RestoreDown, mdi_.RestoreHot, mpRestore, !icons.Contains(biMaximize));
  PaintMDIButton(MDIMinimizeRect(), mdi_.MinimizeDown, mdi_.MinimizeHot, mpMinimize, !icons.Contains(biMinimize));
}

void TKsqCustomToolBar::PaintMDIButton(const TRect& r, bool down, bool hot, int glyph, bool grey) {
  if (r.right <= r.left) return;
  TCanvas* canvas = Canvas();
  using A = ksq_toolbar::TButtonAppearanceValues;
  const ksq_toolbar::TButtonAppearance* look = currentStyler_->ButtonAppearance();
  // Down wins over hot when both are set. A missing second colour gives a plain fill, and a
  // missing first one leaves the bar's background showing.
  if (down || hot) {
    const TColor from = down ? look->Get<&A::ColorDown>() : look->Get<&A::ColorHot>();
    const TColor to = down ? look->Get<&A::ColorDownTo>() : look->Get<&A::ColorHotTo>();
    const TColor border = down ? look->Get<&A::BorderDownColor>() : look->Get<&A::BorderHotColor>();
    const bool horizontal = (down ? look->Get<&A::GradientDirectionDown>() : look->Get<&A::GradientDirectionHot>()) ==
                            ksq_toolbar::gdHorizontal;
    if (from != clNone && to != clNone) {
      DrawStepGradient(canvas, from, to, kMDIGradientSteps, r, horizontal);
    } else if (from != clNone) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(from);
      // Rectangle draws its outline with the pen, so the pen takes the fill colour to avoid a
      // stray edge.
      canvas->Pen()->SetColor(from);
      canvas->Rectangle(r.left, r.top, r.right, r.bottom);
    }
    if (border != clNone) {
      // The clear brush keeps the border rectangle from painting over the fill.
      canvas->Brush()->SetStyle(bsClear);
      canvas->Pen()->SetColor(border);
      canvas->Rectangle(r.left, r.top, r.right, r.bottom);
    }
  }
  DrawCaptionGlyph(canvas, r, TCaptionGlyph(glyph), !Horizontal(), grey ? TColor(0x808080) : clBlack);
}

// ---- The mouse on the MDI buttons -----------------------------------------------------------
void TKsqCustomToolBar::TrackMDIButtons(TPoint p) {
  // The flag is a reference into mdi_, so setting it in the loop changes the bar's own state. One
  // pass both lights the button entered and clears the one left.
  struct Hot {
    bool& Flag;
    bool Now;
    TRect Rect;
  };
  Hot buttons[] = {{mdi_.CloseHot, PtInMDIClose(p), MDICloseRect()},
                   {mdi_.RestoreHot, PtInMDIRestore(p), MDIRestoreRect()},
                   {mdi_.MinimizeHot, PtInMDIMinimize(p), MDIMinimizeRect()}};
  for (Hot& b : buttons) {
    if (b.Flag == b.Now) continue;
    b.Flag = b.Now;
    if (b.Now) Invalidate();
    else InvalidateRect(handle_, &b.Rect, FALSE);
  }
}

// A close released off its button keeps the child; restore and minimize act wherever.
void TKsqCustomToolBar::ReleaseMDIButtons(TPoint p) {
  if (mdi_.CloseDown) {
    // Flags are reset and the repaint requested before the action, since closing or resizing the
    // child can change the bar's state.
    mdi_.CloseDown = mdi_.CloseHot = false;
    Invalidate();
    if (PtInMDIClose(p)) MDIClose();
  } else if (mdi_.RestoreDown) {
    mdi_.RestoreDown = mdi_.RestoreHot = false;
    Invalidate();
    // No position is needed, but MDIRestore still does nothing if the child has lost its maximized
    // state or its maximize icon since the press.
    MDIRestore();
  } else if (mdi_.MinimizeDown) {
    mdi_.MinimizeDown = mdi_.MinimizeHot = false;
    Invalidate();
    MDIMinimize();
  }
}
