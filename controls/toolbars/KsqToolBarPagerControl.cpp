// The pager: making and freeing it, what it publishes, its stylers, the pages and the
// active page, the geometry of its bands and the change hooks of its settings.
#include "KsqMenus.h"
#include "KsqOfficeStatusBar.h"
#include "KsqPageScrollButton.h"
#include "KsqStyleIF.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarForm.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarQuickAccess.h"
#include "KsqToolBarStyler.h"
#include "KsqXPVS.h"
#include "SysUtils.h"

// Holds the pager's state and turns it into layout: a page list with one active index, rectangles
// computed on demand from the caption and tab settings, and a current styler chosen among a linked
// one and two of its own. Messages enter through Dispatch, while setting changes arrive by
// OnChange callbacks; both lead to the same geometry methods and then to repainting. Pages are
// positioned from GetPageRect, so a changed height or margin needs UpdatePagePositions before the
// repaint. The quick-access bar and the tab groups share the caption band, and their two rectangle
// methods divide it between them.
CLASSLIB_IMPLEMENT(TKsqToolBarPager)

namespace {
// The comma expression runs the registration while the program's statics are initialised; the
// constant exists just to trigger it.
const bool registeredPager = (RegisterClasses({TKsqToolBarPager::StaticClass()}), true);

// What the status bar reads of a pager on the custom-caption form: the caption text colour of
// its linked styler, else of its internal one.
bool PagerCaptionTextColor(TControl* control, TColor& colour) {
  // A control that is no pager gives false and leaves the colour untouched, so the caller must
  // test the result before using it.
  auto* pager = dynamic_cast<TKsqToolBarPager*>(control);
  if (!pager) return false;
  TCustomKsqToolBarStyler* styler = pager->ToolBarStyler() ? pager->ToolBarStyler() : pager->InternalStyler();
  colour = styler->CaptionAppearance()->Get<&TCaptionAppearanceValues::CaptionTextColor>();
  return true;
}
// Installed during static initialisation, like the registration above, so the status bar can ask
// for the colour without this code being called first.
const bool hooked = (SetPagerCaptionColorSource(&PagerCaptionTextColor), true);

constexpr int kPagerDesignedHeight = 149, kTabAreaInset = 4, kPageBottomGap = 5;

// The picture takes the program's bitmap resource of that name, when there is one.
void LoadOptionPicture(TGDIPPicture* picture, const char* name) {
  HMODULE program = GetModuleHandleA(nullptr);
  // Without the resource the picture stays as it was constructed, which makes both option pictures
  // optional for the program.
  if (!FindResourceA(program, name, MAKEINTRESOURCEA(2) /* RT_BITMAP */)) return;
  TBitmap bitmap;
  bitmap.LoadFromResourceName(program, name);
  picture->Assign(&bitmap);
}

// Parents a pager may not sit on: its own family's containers.
bool RefusedParent(TWinControl* parent) {
  // A null parent is accepted, because that is how a control is taken off its parent.
  if (!parent) return false;
  const std::string name = parent->ClassName();
  return name == "TKsqDockPanel" || dynamic_cast<TKsqCustomToolBar*>(parent) ||
         dynamic_cast<TKsqToolBarPager*>(parent) || dynamic_cast<TKsqPage*>(parent);
}
}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------
TKsqToolBarPager::TKsqToolBarPager(TComponent* owner)
    : TCustomControl(owner),
      internalStyler_(new TCustomKsqToolBarStyler(this)),
      tabSettings_(std::make_unique<TKTBTabSettings>()),
      caption_(std::make_unique<TKsqPageCaption>()),
      tabGroups_(std::make_unique<TTabGroups>(this)),
      officeHint_(std::make_unique<TKsqHintInfo>()),
      optionPicture_(std::make_unique<TGDIPPicture>()),
      optionDisabledPicture_(std::make_unique<TGDIPPicture>()) {
  // Glass is decided before the control style and the parent are set, since both depend on it. It
  // is off at design time, and SetParent can later turn it off for good.
  glass_ = GlassAvailable() && !Designing();
  // Dropped in the designer, not read from a stored form.
  newAtDesignTime_ = owner && owner->ComponentState().Contains(csDesigning) &&
                     !owner->ComponentState().Contains(csLoading) && !owner->ComponentState().Contains(csReading);
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Exclude(csOpaque);
  if (glass_) ControlStyle.Include(csParentBackground);
  SetAlign(alTop);
  internalStyler_->SetName("InternalStyler");
  internalStyler_->SetSubComponent(true);
  // The internal styler is linked here and unlinked on its own in the destructor. That is why the
  // code that unlinks a chosen styler first checks that it is not this one.
  internalStyler_->LinkControl(this);
  currentStyler_ = internalStyler_;
  auto repaintOptions = [this](TObject*) {
    Invalidate();
    if (TKsqPage* page = ActivePage()) {
      page->Invalidate();
      page->InvalidateToolBars();
    }
  };
  // Both pictures are loaded before their OnChange is attached, so these first assignments cannot
  // reach the repaint handler while the pager is still being built.
  LoadOptionPicture(optionPicture_.get(), "OPTIONIND_PIC");
  LoadOptionPicture(optionDisabledPicture_.get(), "OPTIONIND_PICD");
  optionPicture_->OnChange = repaintOptions;
  optionDisabledPicture_->OnChange = repaintOptions;
  tabSettings_->OnChange = [this](TObject*) { TabSettingsChanged(); };
  // The working spacing and margins start as copies of the settings; a group's margins begin equal
  // to the tabs' own.
  tabSpacing_ = tabSettings_->Get<&TKTBTabSettingsValues::Spacing>();
  tabLeftMargin_ = groupTabLeftMargin_ = tabSettings_->Get<&TKTBTabSettingsValues::LeftMargin>();
  tabRightMargin_ = groupTabRightMargin_ = tabSettings_->Get<&TKTBTabSettingsValues::RightMargin>();
  caption_->OnChange = [this](TObject*) { CaptionChanged(); };
  tabGroups_->OnChange = [this](TTabGroups*) { Invalidate(); };
  DoubleBuffered = true;
  SetBounds(Left(), Top(), Width(), kPagerDesignedHeight);
  // Read back after SetBounds, so the remembered height is the one the pager really got.
  expandedHeight_ = Height();
  SetTabStop(true);
  SetShowHint(false);
  officeStyler_ = new TKsqToolBarOfficeStyler(this);
  officeStyler_->SetStyle(bsOffice2007Luna);
  // A new pager draws with this styler until one is linked. Clearing a linked styler later goes to
  // the internal one instead, in SetToolBarStyler and StylerReleased.
  currentStyler_ = officeStyler_;
  // The timer gets no component owner because the unique_ptr frees it; an owner as well would mean
  // two parties deleting the same object.
  keyTipTimer_ = std::make_unique<TTimer>(nullptr);
  keyTipTimer_->SetEnabled(false);
  keyTipTimer_->SetInterval(kKeyTipTimerInterval);
  keyTipTimer_->OnTimer = [this](TObject* timer) { KeyTipTimerTick(timer); };
  CreateCaptionLayer();
}

TKsqToolBarPager::~TKsqToolBarPager() {
  ReleaseHooks();
  // No tick reaches a pager being freed, and no key tip outlives it.
  keyTipTimer_.reset();
  for (TShortCutHintWindow* window : keyTipWindows_) delete window;
  keyTipWindows_.clear();
  // The layout is saved while the page list and the pages' links to the pager are still whole; the
  // loop below takes them apart.
  SavePagerLayoutWhileGoing();
  if (toolBarStyler_ && toolBarStyler_ != internalStyler_) toolBarStyler_->UnlinkControl(this);
  toolBarStyler_ = nullptr;
  internalStyler_->UnlinkControl(this);
  currentStyler_ = nullptr;
  // Pages outlive the list: their fades stop and they forget the pager.
  for (int i = 0; i < PageCount(); ++i) {
    Pages(i)->StopTabFade();
    Pages(i)->pager_ = nullptr;
    Pages(i)->tabKeyTip_ = nullptr;
  }
  pageList_->Clear();
}

// Binds published names to getters and setters, so a value set by name runs the setter with its
// side effects. Stored forms refer to these names, so renaming one, even OnCollaps, cuts existing
// forms off from it.
void TKsqToolBarPager::Publish(TPublisher<TKsqToolBarPager>& p) {
  using T = TKsqToolBarPager;
  p.Property("ActivePage", &T::ActivePage, &T::SetActivePage);
  p.Property("AntiAlias", &T::AntiAlias, &T::SetAntiAlias).Default(aaClearType);
  p.Property("AutoMDIButtons", &T::AutoMDIButtons, &T::SetAutoMDIButtons).Default(false);
  p.Property("CanMove", &T::CanMove, &T::SetCanMove).Default(true);
  p.Property("Caption", &T::PagerCaption, &T::SetPagerCaption);
  p.Property("CaptionButtons", &T::CaptionButtons, &T::SetCaptionButtons)
      .Default(TCaptionButtons{cbClose, cbMinimize, cbMaximize});
  p.Property("Version", &T::Version, &T::SetVersion).Stored(false);
  p.Event("OnCloseButtonClick", &T::OnCloseButtonClick);
  p.Event("OnMinButtonClick", &T::OnMinButtonClick);
  p.Event("OnMaxButtonClick", &T::OnMaxButtonClick);
  p.Property("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  p.Property("EnableWheel", &T::EnableWheel, &T::SetEnableWheel).Default(true);
  p.Property("HidePagesOnDblClick", &T::HidePagesOnDblClick, &T::SetHidePagesOnDblClick).Default(true);
  p.Property("Images", &T::Images, &T::SetImages);
  p.Property("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
  p.Property("OptionPicture", &T::OptionPicture, &T::SetOptionPicture);
  p.Property("OptionDisabledPicture", &T::OptionDisabledPicture, &T::SetOptionDisabledPicture);
  p.Property("PageLeftMargin", &T::PageLeftMargin, &T::SetPageLeftMargin).Default(0);
  p.Property("Persistence", &T::Persistence, &T::SetPersistence);
  // Its own setter, so a menu set by name (as loading does) takes the styler's menu look.
  p.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenuStyled);
  p.Property("PageRightMargin", &T::PageRightMargin, &T::SetPageRightMargin).Default(0);
  p.Property("ShowNonSelectedTabs", &T::ShowNonSelectedTabs, &T::SetShowNonSelectedTabs).Default(false);
  p.Property("ShowTabHint", &T::ShowTabHint, &T::SetShowTabHint).Default(false);
  p.Property("TabGroups", &T::TabGroups, &T::SetTabGroups);
  p.Property("TabSettings", &T::TabSettings, &T::SetTabSettings);
  p.Property("ToolBarStyler", &T::ToolBarStyler, &T::SetToolBarStyler);
  p.Event("OnChange", &T::OnChange);
  p.Event("OnChanging", &T::OnChanging);
  p.Event("OnTabClick", &T::OnTabClick);
  p.Event("OnTabDblClick", &T::OnTabDblClick);
  p.Event("OnTabGroupClick", &T::OnTabGroupClick);
  p.Event("OnExpand", &T::OnExpand);
  p.Event("OnCollaps", &T::OnCollaps);
}

void TKsqToolBarPager::Loaded() {
  TCustomControl::Loaded();
  if (autoMDIButtons_) {  // a stored True hooks the form now
    // Clearing the flag first makes the call below a real change from false to true.
    autoMDIButtons_ = false;
    SetAutoMDIButtons(true);
  }
  layoutReady_ = true;
  // Tabs are measured, then fitted, then the scroll is reset, as each step builds on the one
  // before. The caption layer and a stored layout follow once the tabs have their places.
  ResetTabMetrics();
  FitTabs();
  ResetTabScroll();
  PlaceCaptionLayer();
  if (persistence_->Enabled() && !Designing()) LoadPagerLayout();
  if (!Designing()) InstallKeyHook();
  UpdateCaptionButtons(true);
}

void TKsqToolBarPager::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Stands before the csDestroying test on purpose: the form pointer must be dropped even while
  // the pager itself is being destroyed.
  if (operation == opRemove && component == hookedForm_) hookedForm_ = nullptr;  // its records go with it
  if (ComponentState().Contains(csDestroying) || operation != opRemove) return;
  // References are cleared through their setters, not by writing the fields, so the pager also
  // falls back to its internal styler and repaints.
  if (component == toolBarStyler_) SetToolBarStyler(nullptr);
  if (component == images_) SetImages(nullptr);
  if (component == disabledImages_) SetDisabledImages(nullptr);
  if (component == PopupMenu()) SetPopupMenu(nullptr);
  if (component == captionLayer_) captionLayer_ = nullptr;
}

// Cases that call a handler return straight after it, so such a handler must call the inherited
// Dispatch itself when the default processing is wanted, as WMSize does. The remaining cases call
// it here.
void TKsqToolBarPager::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE: WMSize(m); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(m); return;
    case WM_DESTROY:
      // The form hook goes before the inherited handling, while the window still exists.
      // WM_DESTROY marks the end of the window, which need not be the end of the pager object.
      if (!Designing()) DetachFormHook();
      TCustomControl::Dispatch(m);
      return;
    // The message carries the address of the window it was meant for. If another minimized window
    // has taken its place by then, the addresses differ and the new one is kept.
    case kReleaseMinimizedMessage:
      // Shown again before the release came: it stays.
      if (minimizedWindow_ && reinterpret_cast<TMinimizedRibbonWindow*>(m.LParam) == minimizedWindow_ &&
          !minimizedWindow_->Visible())
        ReleaseMinimizedWindow();
      return;
    // The value is DLGC_WANTARROWS (0x01) plus DLGC_WANTCHARS (0x80), which keeps the dialog code
    // from using those keys for navigation.
    case WM_GETDLGCODE: m.Result = 0x81; return;  // arrows and characters
    case WM_KEYDOWN: WMKeyDown(m); return;
    case CM_DIALOGKEY: CMDialogKey(m); return;
    case CM_DIALOGCHAR: CMDialogChar(m); return;
    case CM_FOCUSCHANGED: CMFocusChanged(m); return;
    case WM_ERASEBKGND: WMEraseBkgnd(m); return;
    case CM_MOUSELEAVE: CMMouseLeave(m); return;
    case CM_HINTSHOW: CMHintShow(m); return;
    case CM_DESIGNHITTEST: CMDesignHitTest(m); return;
    case WM_NCHITTEST: WMNCHitTest(m); return;
    case CM_CONTROLCHANGE:
      // The inherited handling comes first. After it, a nonzero LParam means the control in WParam
      // was added, and zero means it is leaving.
      TCustomControl::Dispatch(m);
      // A bar being freed is no longer of its class when it leaves: it is recognised by address.
      if (auto* bar = dynamic_cast<TKsqQuickAccessToolBar*>(reinterpret_cast<TControl*>(m.WParam)); bar && m.LParam)
        quickAccessToolBar_ = bar;
      else if (!m.LParam && reinterpret_cast<TControl*>(m.WParam) == static_cast<TControl*>(quickAccessToolBar_)) {
        // When the bar leaves because the whole form is going, the layout must be saved before the
        // pointer is cleared, or the bar's part could no longer be read.
        if (GoingAway()) SavePagerLayoutWhileGoing();
        quickAccessToolBar_ = nullptr;
      }
      if (auto* child = reinterpret_cast<TControl*>(m.WParam);
          child && m.LParam && glass_ && child->ClassName() == "TKsqShapeButton")
        child->SetColor(currentStyler_->TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Color>());
      return;
    default: {
      // Read before the inherited dispatch, because handling the press can itself end key-tip
      // mode. The press is passed on only after the pager has dealt with it.
      const bool endsKeyTips = keyTipMode_ && IsButtonPress(m.Msg);
      TCustomControl::Dispatch(m);
      if (endsKeyTips) PassPressOn(Handle(), m);
    }
  }
}

// The inherited handling comes first, then pages, tabs and buttons. The quick-access bar is last
// because its room in the caption, from GetQATRect, ends at the caption buttons' left edge.
void TKsqToolBarPager::WMSize(TMessage& m) {
  TCustomControl::Dispatch(m);
  UpdatePagePositions();
  FitTabs();
  ResetTabScroll();
  UpdateMDIButtons(false);
  UpdateCaptionButtons(false);
  RelayoutQuickAccessToolBar();
}

void TKsqToolBarPager::RelayoutQuickAccessToolBar() {
  if (quickAccessToolBar_) quickAccessToolBar_->Relayout();
}

void TKsqToolBarPager::AlignControls(TControl* control, RECT& rect) {
  TCustomControl::AlignControls(control, rect);
  // Runs after the inherited alignment so that GetPageRect has the last word on a page's bounds. A
  // null or other control fails the cast and is left as aligned.
  if (dynamic_cast<TKsqPage*>(control)) UpdatePagePosition(control);
}

// Glass is kept only on the custom-caption form; nothing gives it back.
void TKsqToolBarPager::SetParent(TWinControl* parent) {
  // Thrown before anything is changed, so a refused parent leaves the pager where it was with its
  // glass intact.
  if (RefusedParent(parent)) throw Exception("Invalid Parent");
  // A null parent fails the cast too, so taking the pager off its form at run time also ends
  // glass.
  if (!Designing() && !dynamic_cast<TKsqToolBarForm*>(parent)) {
    glass_ = false;
    ControlStyle.Exclude(csParentBackground);
    // Only a layer owned by the pager is deleted. Its removal comes back through Notification,
    // which clears captionLayer_.
    if (captionLayer_ && captionLayer_->Owner() == this) delete captionLayer_;  // it would never show again
  }
  TCustomControl::SetParent(parent);
}

// The pages first, in tab order; then the rest the root owns.
void TKsqToolBarPager::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (int i = 0; i < PageCount(); ++i) proc(Pages(i));
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // The list check keeps a page from being reported twice, and the owner check leaves out the
    // parts the pager made for itself.
    if (c->Owner() == root && pageList_->IndexOf(c) < 0) proc(c);
  }
}

// ---- Stylers --------------------------------------------------------------------------------
void TKsqToolBarPager::SetToolBarStyler(TCustomKsqToolBarStyler* styler) {
  // Setting the same styler again does nothing, but null passes even when none is linked, so the
  // fallback and the repaint below still run.
  if (styler && styler == toolBarStyler_) return;
  if (toolBarStyler_ && toolBarStyler_ != internalStyler_) toolBarStyler_->UnlinkControl(this);
  toolBarStyler_ = styler;
  if (styler) {
    currentStyler_ = styler;
    styler->LinkControl(this);
  } else {
    currentStyler_ = internalStyler_;
  }
  if (!ComponentState().Contains(csDestroying) && !Loading()) {
    for (int i = 0; i < PageCount(); ++i) {
      TKsqPage* page = Pages(i);
      for (int t = 0; t < page->ToolBarCount(); ++t)
        page->ToolBars(t)->SetParentStyler(page->ToolBars(t)->ParentStyler());
      page->Invalidate();
    }
  }
  StylerChanged(0);
  // The menu is handed to its own setter again so that it takes the menu styler of the new current
  // styler.
  SetPopupMenuStyled(PopupMenu());
  Invalidate();
}

void TKsqToolBarPager::SetPopupMenuStyled(TPopupMenu* menu) {
  SetPopupMenu(menu);
  // A null or plain menu fails the cast and is simply stored. The styler test is needed because
  // currentStyler_ can be null, as after StylerReleased.
  if (auto* styled = dynamic_cast<TKsqPopupMenu*>(menu); styled && currentStyler_)
    styled->SetMenuStyler(currentStyler_->ActiveMenuStyler());
}

// The caption and MDI buttons follow a chosen styler's glow look at every change of it.
void TKsqToolBarPager::StylerChanged(int kind) {
  Invalidate();
  if (TKsqPage* page = ActivePage()) page->Invalidate();
  // With no linked styler the buttons keep the appearance they have.
  if (toolBarStyler_)
    for (TKsqGlowButton* button :
         {closeButton_, minimizeButton_, maximizeButton_, mdiCloseButton_, mdiMinimizeButton_, mdiRestoreButton_})
      if (button) {
        button->Appearance()->Assign(toolBarStyler_->GlowButtonAppearance());
        button->Invalidate();
      }
  if (kind == scPagerCaption) UpdateCaptionButtons(true);
  UpdateShapeButtons();
  if (quickAccessToolBar_) quickAccessToolBar_->StyleChanged(kind);
}

void TKsqToolBarPager::UpdateShapeButtons() {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->ClassName() != "TKsqShapeButton") continue;
    c->Invalidate();
    if (glass_ && currentStyler_)
      c->SetColor(currentStyler_->TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Color>());
  }
}

// Only pointers move here, with no repaint. If the internal styler goes, the current one becomes
// the linked styler, which may be null, so users of currentStyler_ must allow for that.
void TKsqToolBarPager::StylerReleased(TCustomKsqToolBarStyler* styler) {
  styler->UnlinkControl(this);
  if (styler == internalStyler_) {
    currentStyler_ = toolBarStyler_;
    return;
  }
  if (styler == toolBarStyler_) {
    toolBarStyler_ = nullptr;
    currentStyler_ = internalStyler_;
  }
}

// ---- Pages ----------------------------------------------------------------------------------
// A form being freed marks only itself at first, so the owners are asked too.
bool TKsqToolBarPager::GoingAway() const {
  for (const TComponent* c = this; c; c = c->Owner())
    if (c->ComponentState().Contains(csDestroying)) return true;
  return false;
}

int TKsqToolBarPager::IndexOfPage(const TKsqPage* page) const {
  return pageList_->IndexOf(const_cast<TKsqPage*>(page));
}

int TKsqToolBarPager::InsertPage(TKsqPage* page) {
  // A page already listed keeps its index. A new one is listed before it is parented, because
  // UpdatePagePosition ignores controls outside the list and parenting can trigger alignment.
  int index = IndexOfPage(page);
  if (index < 0) index = pageList_->Add(page);
  if (page->Parent() != this) page->SetParent(this);
  page->pager_ = this;
  UpdatePagePosition(page);
  // Adding at the end leaves activePageIndex_ valid, and the new page stays hidden until it is
  // made active, even if it is the first.
  if (page != ActivePage()) page->SetVisible(false);
  InvalidateTab(-1);
  if (TKsqPage* active = ActivePage()) active->BringToFront();
  ResetTabMetrics();
  ReflowTabs();
  ResetTabScroll();
  return index;
}

// The tabs are measured and placed again as for an insertion, and the page's fade stops:
// its timer belongs to the pager.
void TKsqToolBarPager::RemovePage(TKsqPage* page) {
  const int index = IndexOfPage(page);
  if (index < 0) return;
  // The active index as it will be once the list has closed up. With pages A, B, C and C active
  // (2), removing A gives 1, which is C's new place. Removing the active B (1) gives 1, where C
  // then stands.
  const int target = index < activePageIndex_ ? activePageIndex_ - 1 : activePageIndex_;
  page->StopTabFade();
  // Only the list entry and the back pointer are dropped; activePageIndex_ is left alone because
  // no page will be chosen again.
  if (GoingAway()) {  // going with its form: no events, no layout
    pageList_->Delete(index);
    page->pager_ = nullptr;
    return;
  }
  // The neighbour is chosen while the page is still listed, since the search starts from its
  // index.
  if (page == ActivePage()) SelectNextPage(true);
  pageList_->Delete(index);
  page->pager_ = nullptr;
  // Puts the index right after the deletion. When the active last page of A, B, C goes, the search
  // has wrapped to A (0), and the target 2 is now out of range, so the call is ignored and A stays
  // active.
  SetActivePageIndex(target);
  ResetTabMetrics();
  ReflowTabs();
  ResetTabScroll();
  InvalidateTab(-1);
}

void TKsqToolBarPager::MovePage(int from, int to) {
  if (from < 0 || from >= PageCount() || to < 0 || to >= PageCount()) return;
  TKsqPage* active = ActivePage();
  pageList_->Move(from, to);
  // The active page is looked up again by pointer because the move may have shifted its index. A
  // new index goes through ChangeActivePage, so the change events fire although the page is the
  // same.
  SetActivePage(active);
  UpdateTabScroller();
  ReflowTabs();
}

TKsqPage* TKsqToolBarPager::ActivePage() const {
  // The range test matters inside RemovePage, where the index can briefly equal the page count
  // after a deletion.
  return activePageIndex_ >= 0 && activePageIndex_ < PageCount() ? Pages(activePageIndex_) : nullptr;
}

void TKsqToolBarPager::SetActivePage(TKsqPage* page) {
  const int index = IndexOfPage(page);
  if (index >= 0) SetActivePageIndex(index);
}

// The strip is repainted even if the change was refused or the index was already active.
void TKsqToolBarPager::SetActivePageIndex(int index) {
  ChangeActivePage(index);
  if (HandleAllocated()) {
    const TRect strip = GetTabStripRect();
    InvalidateRect(Handle(), &strip, TRUE);
  }
}

void TKsqToolBarPager::ChangeActivePage(int index) {
  if (index < 0 || index >= PageCount() || index == activePageIndex_) return;
  bool allow = true;
  // Asked before anything is altered, so a handler that clears allow leaves the old page shown and
  // the index unchanged.
  OnChanging(this, activePageIndex_, index, allow);
  if (!allow) return;
  // The old index may lie past the end after a deletion, in which case there is no page to hide.
  if (activePageIndex_ >= 0 && activePageIndex_ < PageCount()) {
    Pages(activePageIndex_)->SetVisible(false);
    if (!expanded_) ReleaseMinimizedWindow();
  }
  // The index is set before the page is shown and before OnChange fires, so code run by either
  // sees the new ActivePage.
  activePageIndex_ = index;
  TKsqPage* page = Pages(index);
  page->SetVisible(true);
  page->BringToFront();
  OnChange(this);
}

void TKsqToolBarPager::SelectNextPage(bool goForward) {
  if (activePageIndex_ < 0) return;
  const int count = PageCount();
  int i = activePageIndex_;
  // Tries each other page once and wraps at the ends: with four pages and index 3, going forward
  // tests 0, 1, 2. If none is visible and enabled, the selection stays.
  for (int step = 0; step < count - 1; ++step) {
    i = goForward ? (i + 1) % count : (i - 1 + count) % count;
    TKsqPage* page = Pages(i);
    if (i != activePageIndex_ && page->TabVisible() && page->TabEnabled()) {
      SetActivePageIndex(i);
      return;
    }
  }
}

int TKsqToolBarPager::FirstVisibleTabIndex() const {
  for (int i = 0; i < PageCount(); ++i)
    if (Pages(i)->TabVisible()) return i;
  return -1;
}

int TKsqToolBarPager::LastVisibleTabIndex() const {
  for (int i = PageCount() - 1; i >= 0; --i)
    if (Pages(i)->TabVisible()) return i;
  return -1;
}

// Both ends are included: from 1 to 3 with tab 2 hidden gives 2. An invalid range gives 0.
int TKsqToolBarPager::VisibleTabCount(int from, int to) const {
  if (from < 0 || to < from || to >= PageCount()) return 0;
  int n = 0;
  for (int i = from; i <= to; ++i) n += Pages(i)->TabVisible() ? 1 : 0;
  return n;
}

// ---- Geometry -------------------------------------------------------------------------------
int TKsqToolBarPager::CaptionTop() const {
  return caption_->Get<&TKsqPageCaptionValues::Visible>() ? caption_->Get<&TKsqPageCaptionValues::Height>() : 0;
}

TRect TKsqToolBarPager::GetCaptionRect() {
  if (!caption_->Get<&TKsqPageCaptionValues::Visible>()) return kNoRect;
  TRect r = ClientRect();
  r.bottom = r.top + caption_->Get<&TKsqPageCaptionValues::Height>();
  return r;
}

TRect TKsqToolBarPager::GetTabStripRect() {
  TRect r = ClientRect();
  r.top += CaptionTop();
  r.bottom = r.top + tabSettings_->Get<&TKTBTabSettingsValues::Height>();
  return r;
}

TRect TKsqToolBarPager::GetTabAreaRect() {
  const TRect client = ClientRect();
  const auto& s = tabSettings_->Values();
  TRect r;
  r.top = client.top + CaptionTop() + kTabAreaInset;
  // Top and bottom both move by the inset, so the area keeps the tab height but reaches 4 pixels
  // below the strip. With a caption of 27 and tabs of 26 it runs from 31 to 57.
  r.bottom = client.top + CaptionTop() + s.Height + kTabAreaInset;
  r.left = client.left + s.StartMargin + pageLeftMargin_ + kTabAreaInset;
  r.right = client.right - s.EndMargin - pageRightMargin_ - kTabAreaInset;
  // Leaves room for three MDI buttons with their spacing, plus 5: a size of 18 and a spacing of 2
  // take 65 pixels.
  if (autoMDIButtons_ && !Designing()) r.right -= (mdiButtonSize_ + mdiButtonSpacing_) * 3 + 5;
  return r;
}

// What remains under the caption and the tabs. With a height of 149, a caption of 27 and tabs of
// 26, the page runs from 53 to 144; a strip of 25 below would end it at 119.
TRect TKsqToolBarPager::GetPageRect() {
  TRect r = ClientRect();
  r.top += CaptionTop() + tabSettings_->Get<&TKTBTabSettingsValues::Height>();
  r.left += pageLeftMargin_ + kTabAreaInset;
  r.right -= pageRightMargin_ + kTabAreaInset;
  if (ShowQATBelow()) r.bottom -= QATStripHeight();
  r.bottom -= kPageBottomGap;
  return r;
}

TRect TKsqToolBarPager::GetTabRect(int index) {
  if (index < 0 || index >= PageCount() || !Pages(index)->TabVisible()) return kNoRect;
  const TRect area = GetTabAreaRect();
  const TKsqPage* page = Pages(index);
  // Not clipped to the tab area, so a scrolled tab may lie partly or wholly outside it;
  // GetVisibleTabRect does the clipping.
  return TRect(page->TabLeft(), area.top, page->TabLeft() + page->TabWidth(), area.bottom);
}

TRect TKsqToolBarPager::GetVisibleTabRect(int index) {
  TRect r = GetTabRect(index);
  const TRect area = GetTabAreaRect();
  // A tab that merely touches the area's edge counts as outside. For an area from 10 to 200, a tab
  // from 190 to 240 becomes 190 to 200, and one from 200 to 250 gives no rectangle.
  if (!Exists(r) || r.right <= area.left || r.left >= area.right) return kNoRect;
  r.left = std::max(r.left, area.left);
  r.right = std::min(r.right, area.right);
  return r;
}

// Below the pager a full-width strip; in the caption band from the tabs' start margin to
// the caption's least width (and the caption buttons) at the right, stopping at the first
// tab group that starts beyond the second tab.
TRect TKsqToolBarPager::GetQATRect() {
  if (!quickAccessToolBar_) return kNoRect;
  const TRect client = ClientRect();
  if (ShowQATBelow()) return TRect(client.left + 2, client.bottom - QATStripHeight(), client.right - 2, client.bottom);
  if (!caption_->Get<&TKsqPageCaptionValues::Visible>()) return kNoRect;
  int w = caption_->Get<&TKsqPageCaptionValues::MinWidth>();
  // Adds the stretch from the caption buttons to the right edge. With a width of 800, a least
  // width of 100 and buttons starting at 700, w is 202 and the bar ends at 598.
  if (!captionButtons_.Empty()) w += Width() - GetCaptionButtonsRect().left + 2;
  w = std::min(w, Width());
  const int bottom = GetCaptionRect().bottom;
  TRect r(tabSettings_->Get<&TKTBTabSettingsValues::StartMargin>() - 6, bottom - QATStripHeight(), Width() - w, bottom);
  // The design-time return also prevents endless recursion: GetTabGroupRect calls this method when
  // designing, and the loop below calls GetTabGroupRect.
  if (Designing() || captionOnly_) return r;
  int least = 0;
  for (int g = 0; g < tabGroups_->Count(); ++g) {
    // Groups starting at the first or second tab do not shorten the bar; GetTabGroupRect makes
    // them give way instead.
    if (tabGroups_->Items(g)->Get<&TTabGroupItemValues::TabIndexStart>() < 2) continue;
    bool left = false, right = false;
    TRect group;
    GetTabGroupRect(g, left, group, right);
    if (Exists(group) && (least == 0 || group.left < least)) least = group.left;
  }
  if (least > 0 && least < r.right) {
    r.right = least;
    // The bar keeps at least 60 pixels here: from 54, a group starting at 80 would leave 26, so
    // the right edge becomes 114.
    if (r.Width() < 60) r.right = r.left + 60;
  }
  return r;
}

bool TKsqToolBarPager::ShowQATBelow() const {
  return quickAccessToolBar_ && quickAccessToolBar_->Visible() && quickAccessToolBar_->FullSize();
}

// A shown bar's strip is added to or taken from the pager's height.
void TKsqToolBarPager::SetShowQATBelow(bool v) {
  if (!quickAccessToolBar_ || ShowQATBelow() == v) return;
  if (quickAccessToolBar_->Visible()) SetHeight(Height() + (v ? QATStripHeight() : -QATStripHeight()));
  quickAccessToolBar_->SetFullSize(v);
  // SetHeight may already have placed the pages, but with the old FullSize. GetPageRect takes off
  // the strip according to that flag, so they are placed again after it changes.
  UpdatePagePositions();
  if (TWinControl* parent = Parent(); parent && glass_) {
    // The width ends where it began; the two steps are there for the resizing they cause in the
    // glass form.
    parent->SetWidth(parent->Width() - 1);
    parent->SetWidth(parent->Width() + 1);
  }
}

// The rectangle is reset at once, but the edge flags are written only after a shown tab is found.
// Callers must therefore preset the flags and test the rectangle before trusting them.
void TKsqToolBarPager::GetTabGroupRect(int group, bool& leftEdge, TRect& rect, bool& rightEdge) {
  rect = kNoRect;
  if (group < 0 || group >= tabGroups_->Count()) return;
  const auto& g = tabGroups_->Items(group)->Values();
  if (g.TabIndexStart < 0 || g.TabIndexEnd < 0 || g.TabIndexStart > g.TabIndexEnd || g.TabIndexEnd >= PageCount())
    return;
  // A group from the first tab has no place beside a shown quick-access toolbar.
  const bool barShown = quickAccessToolBar_ && quickAccessToolBar_->Visible();
  if (g.TabIndexStart < 1 && barShown) return;
  for (int i = g.TabIndexStart; i <= g.TabIndexEnd; ++i) {
    const TRect tab = GetTabRect(i);
    // Hidden tabs are skipped, so the group spans from its first shown tab to its last.
    if (!Exists(tab)) continue;
    if (!Exists(rect)) {
      rect = tab;
      leftEdge = rightEdge = true;
    }
    rect.right = tab.right;
  }
  if (!Exists(rect)) return;
  rect.top = Exists(GetCaptionRect()) ? GetCaptionRect().top : -1;
  const int spacing = tabSettings_->Get<&TKTBTabSettingsValues::Spacing>();
  // Widens the group by half the spacing on each side, rounded down: a spacing of 7 adds 3 left
  // and 3 right.
  if (spacing > 2) {
    rect.left -= spacing / 2;
    rect.right += spacing / 2;
  }
  // The caption buttons cut a group reaching under them, and hide one lying wholly right of
  // their left edge.
  if (const TRect buttons = GetCaptionButtonsRect(); Exists(buttons) && rect.right > buttons.left) {
    if (rect.left > buttons.left) {
      rect = kNoRect;
      leftEdge = rightEdge = false;
      return;
    }
    if (rect.left < buttons.left) {
      // With buttons starting at 700, a group from 650 to 720 is cut to end at 699, and its right
      // edge is reported as missing.
      rect.right = buttons.left - 1;
      rightEdge = false;
    }
  }
  if (!barShown || ShowQATBelow()) return;
  const int barRight = Designing() ? GetQATRect().left + quickAccessToolBar_->Width()
                                   : quickAccessToolBar_->Left() + quickAccessToolBar_->Width();
  // At run time a group from the third tab on is kept, because GetQATRect ends the bar before it.
  // At design time the bar is not shortened, so any overlapped group is dropped.
  if (rect.left < barRight && (Designing() || g.TabIndexStart < 2)) rect = kNoRect;
}

void TKsqToolBarPager::UpdatePagePosition(TControl* control) {
  if (pageList_->IndexOf(control) < 0) return;
  control->SetBoundsRect(GetPageRect());
}

void TKsqToolBarPager::UpdatePagePositions() {
  for (int i = 0; i < PageCount(); ++i) UpdatePagePosition(Pages(i));
}

int TKsqToolBarPager::TabAtPos(int x, int y) {
  const POINT p{x, y};
  for (int i = 0; i < PageCount(); ++i) {
    const TRect r = GetTabRect(i);
    if (Exists(r) && PtInRect(&r, p)) return i;
  }
  return -1;
}

int TKsqToolBarPager::TabGroupAtPos(int x, int y) {
  const POINT p{x, y};
  for (int g = 0; g < tabGroups_->Count(); ++g) {
    bool left = false, right = false;
    TRect r;
    GetTabGroupRect(g, left, r, right);
    if (Exists(r) && PtInRect(&r, p)) return g;
  }
  return -1;
}

int TKsqToolBarPager::TabGroupOfTab(int index) const {
  if (index < 0 || index >= PageCount()) return -1;
  // Groups are tried in order with both ends included, so where two overlap the one with the lower
  // index wins.
  for (int g = 0; g < tabGroups_->Count(); ++g) {
    const auto& v = tabGroups_->Items(g)->Values();
    if (v.TabIndexStart <= index && index <= v.TabIndexEnd) return g;
  }
  return -1;
}

void TKsqToolBarPager::InvalidateTab(int index) {
  if (!HandleAllocated()) return;
  // An index outside the list, such as the -1 used by callers here, stands for the whole tab
  // strip.
  const TRect r = index >= 0 && index < PageCount() ? GetTabRect(index) : GetTabStripRect();
  InvalidateRect(Handle(), &r, TRUE);
}

void TKsqToolBarPager::InvalidatePageTop() {
  TKsqPage* page = ActivePage();
  if (!page || !page->HandleAllocated()) return;
  const RECT r{0, 0, page->Width(), 3};
  InvalidateRect(page->Handle(), &r, TRUE);
}

// ---- Change hooks and setters ---------------------------------------------------------------
void TKsqToolBarPager::TabSettingsChanged() {
  UpdatePagePositions();
  ResetTabMetrics();
  RelayoutQuickAccessToolBar();
  if (quickAccessToolBar_) quickAccessToolBar_->Invalidate();
  Invalidate();
  if (TKsqPage* page = ActivePage()) page->Invalidate();
}

void TKsqToolBarPager::CaptionChanged() {
  // Setting the height calls this method again through OnChange. By then the height is 27, so the
  // second call does the layout once and the recursion ends.
  if (glass_ && !Designing() && caption_->Get<&TKsqPageCaptionValues::Height>() != 27) {
    caption_->Set<&TKsqPageCaptionValues::Height>(27);
    return;  // the change reports again
  }
  UpdatePagePositions();
  UpdateCaptionButtons(true);
  RelayoutQuickAccessToolBar();
  Invalidate();
}

void TKsqToolBarPager::SetCaptionLayer(TWinControl* layer) {
  captionLayer_ = layer;
  // The layer can be freed elsewhere; this request makes Notification report it, so the pointer is
  // cleared in time.
  if (layer) layer->FreeNotification(this);
}

void TKsqToolBarPager::SetImages(TCustomImageList* v) {
  images_ = v;
  // The image list is referenced, not owned, and its removal is reported to Notification, which
  // sets the property back to null.
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TKsqToolBarPager::SetDisabledImages(TCustomImageList* v) {
  disabledImages_ = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TKsqToolBarPager::SetShowNonSelectedTabs(bool v) {
  showNonSelectedTabs_ = v;
  InvalidateTab(-1);
}

void TKsqToolBarPager::SetAntiAlias(TAntiAlias v) {
  antiAlias_ = v;
  Invalidate();
}

// A negative margin would move the page off the pager's edge: ignored, as an unchanged one.
void TKsqToolBarPager::SetPageLeftMargin(int v) {
  if (v < 0 || v == pageLeftMargin_) return;
  pageLeftMargin_ = v;
  UpdatePagePositions();
  ResetTabScroll();
  Invalidate();
}

void TKsqToolBarPager::SetPageRightMargin(int v) {
  if (v < 0 || v == pageRightMargin_) return;
  pageRightMargin_ = v;
  // GetPageRect and GetTabAreaRect both subtract the margin, so pages and tabs are placed anew
  // before the repaint.
  UpdatePagePositions();
  FitTabs();
  ResetTabScroll();
  Invalidate();
}
