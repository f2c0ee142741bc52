// The toolbar: making and freeing it, what it publishes, its styler, its parent and state,
// the ordered list of its controls (added, removed, moved), and the plain setters.
#include "KsqMenus.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarCompact.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPagerSettings.h"
#include "KsqToolBarStorage.h"
#include "KsqToolBarStyler.h"
#include "SysUtils.h"

// Keeps a toolbar's record of the controls inside it and chooses the styler they are drawn with.
// Controls enter and leave through CM_CONTROLCHANGE; controlList_ holds them in layout order, and
// styling, sizing and the access key search walk that list. Loading rebuilds it from the controls'
// positions before anything is arranged. The styler choices meet in SetToolBarStyler, and
// currentStyler_ is the result the rest of the bar reads. Free notifications and the destructor
// drop the references to whatever goes away, so code that adds a reference has to clear it there
// too.
CLASSLIB_IMPLEMENT(TKsqCustomToolBar)

namespace {
const bool registeredToolBar = (RegisterClasses({TKsqCustomToolBar::StaticClass()}), true);

constexpr int kToolBarDesignedHeight = 26, kLengthLimit = 60;
constexpr int kHandleWithIndicator = 14, kHandleWithoutIndicator = 4;

// A styler that is there and not being freed.
bool WholeStyler(const TCustomKsqToolBarStyler* styler) {
  // Used for inherited stylers, so that one on its way out is not picked as the replacement for
  // itself.
  return styler && !styler->ComponentState().Contains(csDestroying);
}
}  // namespace

// ---- Life cycle ---------------------------------------------------------------------------
TKsqCustomToolBar::TKsqCustomToolBar(TComponent* owner)
    : TCustomControl(owner),
      controlList_(std::make_unique<TDbgList>()),
      hideOrder_(std::make_unique<TDbgList>()),
      hiddenControls_(std::make_unique<TDbgList>()),
      ownStyler_(new TCustomKsqToolBarStyler(this)),
      ownerComponent_(owner),
      captionFont_(std::make_unique<TFont>()),
      optionPictureDisabled_(std::make_unique<TGDIPPicture>()),
      optionPicture_(std::make_unique<TGDIPPicture>()),
      compactPicture_(std::make_unique<TGDIPPicture>()),
      compactOfficeHint_(std::make_unique<TKsqHintInfo>()),
      compactOrder_(std::make_unique<TDbgList>()),
      persistence_(std::make_unique<TPersistence>(this)) {
  persistence_->SetSection("UnDockedKsqToolBars");
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Exclude(csOpaque);
  DoubleBuffered = true;
  SetBounds(Left(), Top(), Width(), kToolBarDesignedHeight);
  // Equal limits hold the width at exactly 60 until others are set, as SetDockAlign does.
  Constraints()->SetMinWidth(kLengthLimit);
  Constraints()->SetMaxWidth(kLengthLimit);
  SetShowHint(true);
  // The bar is the owner of its built-in styler, which is therefore freed with the bar's
  // components and has no delete in the destructor. It is current from the start, so a bar without
  // any other styler can still be drawn.
  ownStyler_->SetName("InternalStyler");
  ownStyler_->SetSubComponent(true);
  ownStyler_->LinkControl(this);
  currentStyler_ = ownStyler_;
  optionPicture_->OnChange = [this](TObject*) { Invalidate(); };
  optionPictureDisabled_->OnChange = [this](TObject*) { Invalidate(); };
  // A change inside the picture object passes through no setter, so it is handed on to the compact
  // button here.
  compactPicture_->OnChange = [this](TObject*) {
    if (compact_ && compactButton_) compactButton_->SetPicture(compactPicture_.get());
    Invalidate();
  };
}

// A drag loop on the stack learns the bar is gone; the bar leaves its dock panel and frees
// its floating window; controls outliving the bar forget it; an outside styler lets go of it.
TKsqCustomToolBar::~TKsqCustomToolBar() {
  // Comes first, while the control list and the layout settings are still complete.
  SaveLayoutWhileGoing();
  *alive_ = false;
  if (dragging_) EndDrag();
  LeaveMenuBar();
  RemoveMDIHook();
  KillFloatTimer();
  LeaveDockPanel();
  FreeFloatingWindow();
  delete compactWindow_;
  compactWindow_ = nullptr;
  compactClone_ = nullptr;
  // The hooks are reached through the list, so they are cleared before it is emptied; a control
  // freed or used later would otherwise call into a bar that is gone.
  for (int i = 0; i < controlList_->Count(); ++i) {
    ClearGlowHooks(ControlAt(controlList_.get(), i));
    if (auto* c = dynamic_cast<TKsqCustomToolBarControl*>(ControlAt(controlList_.get(), i))) c->toolBar_ = nullptr;
  }
  controlList_->Clear();
  // The built-in styler needs no unlinking because it goes together with the bar.
  if (toolBarStyler_ && toolBarStyler_ != ownStyler_) toolBarStyler_->UnlinkControl(this);
  toolBarStyler_ = nullptr;
  currentStyler_ = nullptr;
}

void TKsqCustomToolBar::Publish(TPublisher<TKsqCustomToolBar>& p) {
  using T = TKsqCustomToolBar;
  // The defaults in this list must equal the values a new bar starts with: a property at its
  // default is not saved, and a loaded form would then show the other value.
  p.Property("AntiAlias", &T::AntiAlias, &T::SetAntiAlias).Default(aaClearType);
  p.Property("Caption", &T::Caption, &T::SetCaption);
  p.Property("CaptionFont", &T::CaptionFont, &T::SetCaptionFont);
  p.Property("CaptionAlignment", &T::CaptionAlignment, &T::SetCaptionAlignment).Default(taLeftJustify);
  p.Property("CaptionAtEnd", &T::CaptionAtEnd, &T::SetCaptionAtEnd).Default(false);
  p.Property("CaptionHeight", &T::CaptionHeight, &T::SetCaptionHeight).Default(16);
  p.Property("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  p.Property("DockAlign", &T::DockAlign, &T::SetDockAlign).Default(daTop);
  p.Property("Images", &T::Images, &T::SetImages);
  p.Property("Locked", &T::Locked, &T::SetLocked).Default(false);
  p.Property("OptionPicture", &T::OptionPicture, &T::SetOptionPicture);
  p.Property("OptionPictureDisabled", &T::OptionPictureDisabled, &T::SetOptionPictureDisabled);
  p.Property("ParentStyler", &T::ParentStyler, &T::SetParentStyler).Default(true);
  p.Property("Persistence", &T::Persistence, &T::SetPersistence);
  p.Property("ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(false);
  p.Property("ShowCloseButton", &T::ShowCloseButton, &T::SetShowCloseButton).Default(true);
  p.Property("ShowOptionButton", &T::ShowOptionButton, &T::SetShowOptionButton).Default(true);
  p.Property("ShowOptionIndicator", &T::ShowOptionIndicator, &T::SetShowOptionIndicator).Default(true);
  p.Property("ShowRightHandle", &T::ShowRightHandle, &T::SetShowRightHandle).Default(true);
  p.Property("ToolBarStyler", &T::ToolBarStyler, &T::SetToolBarStyler);
  p.Event("OnClose", &T::OnClose);
  p.Event("OnFloating", &T::OnFloating);
}

void TKsqCustomToolBar::Loaded() {
  TCustomControl::Loaded();
  savedCursor_ = Cursor();
  // The order of these steps counts. The list is sorted by position before it is arranged, and
  // compactOrder_ is taken from the designed order, before a saved layout is loaded.
  RebuildControlList();
  ArrangeControls(true);
  CollectControlsInOrder(compactOrder_.get(), true);
  if (persistence_->Enabled() && !ComponentState().Contains(csDesigning)) LoadToolBarLayout();
  ApplyStylerToControls();
  // Read before its pager had its styler: it takes the pager's now.
  if (RibbonPager()) SetParentStyler(parentStyler_);
  if (!ComponentState().Contains(csDesigning) && ParentPage()) UpdateRowTops();
  loadedOnce_ = true;
}

void TKsqCustomToolBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // A bar being destroyed clears its references in the destructor; the setters below would start
  // repainting and arranging in the middle of it.
  if (ComponentState().Contains(csDestroying) || operation != opRemove) return;
  if (component == images_) {
    SetImages(nullptr);
    Invalidate();
  }
  if (component == disabledImages_) {
    SetDisabledImages(nullptr);
    Invalidate();
  }
  // Null makes the setter choose again, so the bar may end up with an inherited styler instead of
  // its own.
  if (component == toolBarStyler_) SetToolBarStyler(nullptr);
  if (component == optionMenu_) optionMenu_ = nullptr;
  if (component == customizer_) customizer_ = nullptr;
  if (component == homeDockPanel_) homeDockPanel_ = nullptr;
  if (component == ownerForm_) ownerForm_ = nullptr;
  if (component == menu_) SetMenu(nullptr);
  if (component == mergedMenu_) UnmergeMenu(mergedMenu_);
  if (component == compactButton_) compactButton_ = nullptr;
  // The clone is shown in that window, so both pointers are dropped together.
  if (component == compactWindow_) {
    compactWindow_ = nullptr;
    compactClone_ = nullptr;
  }
  // A freed control may also be reported through CM_CONTROLCHANGE. Whichever report comes second
  // finds it no longer listed and only runs ForgetControl again, which does no harm.
  if (auto* control = dynamic_cast<TControl*>(component)) ControlRemoved(control);
}

// ---- Styler -------------------------------------------------------------------------------
void TKsqCustomToolBar::SetToolBarStyler(TCustomKsqToolBarStyler* styler) {
  if (styler && styler == toolBarStyler_) return;
  if (toolBarStyler_ && toolBarStyler_ != ownStyler_) {
    toolBarStyler_->UnlinkControl(this);
    toolBarStyler_->RemoveFreeNotification(this);
  }
  toolBarStyler_ = styler;
  if (TCustomKsqToolBarStyler* inherited = parentStyler_ ? InheritedStyler() : nullptr) toolBarStyler_ = inherited;
  if (toolBarStyler_) {
    currentStyler_ = toolBarStyler_;
    toolBarStyler_->LinkControl(this);
  } else {
    currentStyler_ = ownStyler_;
  }
  if (!Parent()) return;
  for (int i = 0; i < controlList_->Count(); ++i) ControlAt(controlList_.get(), i)->Invalidate();
  ApplyStylerToControls();
  Invalidate();
}

// Setting true again repeats the choice, which Loaded relies on. Going from true to false leaves
// the bar with its built-in styler until another is set; setting false twice changes nothing.
void TKsqCustomToolBar::SetParentStyler(bool v) {
  const bool was = parentStyler_;
  parentStyler_ = v;
  if (v || v != was) SetToolBarStyler(nullptr);
}

// A glow button takes the styler's glow appearance (the compact button compact mode's), then
// every styled control the styler's child style unless that is tsCustom.
void TKsqCustomToolBar::ApplyStylerToControls() {
  if (!currentStyler_) return;
  auto* styled = dynamic_cast<IStyledComponent*>(currentStyler_);
  const TKsqStyle childStyle = currentStyler_->Get<&TToolBarStylerValues::ChildStyle>();
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* control = ControlAt(controlList_.get(), i);
    if (auto* menuButton = dynamic_cast<TKsqGlowMenuButton*>(control))
      menuButton->SetAppearance(currentStyler_->GlowButtonAppearance());
    else if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control))
      glow->SetAppearance(currentStyler_->GlowButtonAppearance());
    if (!styled || childStyle == tsCustom) continue;
    if (auto* target = dynamic_cast<IStyledComponent*>(control)) target->ApplyComponentStyle(childStyle);
  }
  RefreshCompactButton();
}

// The kind names the part of the styler that changed. Colour and repaint follow for each kind,
// while restyling, rearranging and resizing are kept to the kinds that need them.
void TKsqCustomToolBar::StylerChanged(int kind) {
  if (!currentStyler_) return;
  SetColor(currentStyler_->Color()->Get<&TGradientBackgroundValues::Color>());
  if (kind == scLook || kind == scGlowButtons) ApplyStylerToControls();
  if (kind == scGrip) {
    ArrangeControls(true);
    UpdateOverflow();
  }
  if (kind == scMenuStyler && !ComponentState().Contains(csLoading)) AdjustButtonSizes(true);
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* control = ControlAt(controlList_.get(), i);
    // Containers read their frame from the styler whenever they paint, so a repaint is enough and
    // no value has to be handed over.
    if (control->ClassName() == "TKsqToolBarContainer") control->Invalidate();
  }
  Invalidate();
}

// The styler goes: the bar takes what its page or dock panel offers in its place (a styler
// being freed is passed over), else its own one; a bar going away just lets go.
void TKsqCustomToolBar::StylerReleased(TCustomKsqToolBarStyler* styler) {
  styler->UnlinkControl(this);
  // Without another styler this leaves currentStyler_ null, which is why ApplyStylerToControls and
  // StylerChanged test it first.
  if (styler == ownStyler_) {
    currentStyler_ = toolBarStyler_;
    return;
  }
  if (styler != toolBarStyler_) return;
  // Cleared before the new choice, so that SetToolBarStyler does not unlink the departing styler a
  // second time.
  toolBarStyler_ = nullptr;
  currentStyler_ = ownStyler_;
  if (parentStyler_ && !GoingAway(this)) SetToolBarStyler(nullptr);
  else Invalidate();
}

void TKsqCustomToolBar::AdjustButtonSizes(bool menuButtonsOnly) {
  for (int i = 0; i < controlList_->Count(); ++i) {
    auto* button = dynamic_cast<TKsqCustomToolBarButton*>(ControlAt(controlList_.get(), i));
    if (button && (!menuButtonsOnly || dynamic_cast<TKsqToolBarMenuButton*>(button))) button->AdjustSize();
  }
}

// ---- Parent and state ---------------------------------------------------------------------
bool TKsqCustomToolBar::InRibbonGroup() const {
  TWinControl* parent = Parent();
  return parent && (parent->ClassName() == "TKsqPage" || parent->ClassName() == "TCompactWindow");
}

// ---- On a ribbon page ---------------------------------------------------------------------
TKsqToolBarPager* TKsqCustomToolBar::RibbonPager() const {
  auto* page = dynamic_cast<TKsqPage*>(Parent());
  if (!page) return nullptr;
  // The page of a minimized pager sits in the pop-up window, which has to be asked for the pager.
  // A clone in a compact window has no page as its parent and gets null.
  if (auto* window = dynamic_cast<TMinimizedRibbonWindow*>(page->Parent())) return window->Pager();
  return dynamic_cast<TKsqToolBarPager*>(page->Parent());
}

// The pager's current styler comes first, then its internal one, then that of the home dock panel.
// Stylers being freed are skipped, so StylerReleased can choose anew while one is still going.
TCustomKsqToolBarStyler* TKsqCustomToolBar::InheritedStyler() const {
  if (TKsqToolBarPager* pager = RibbonPager())
    for (TCustomKsqToolBarStyler* styler : {pager->CurrentStyler(), pager->InternalStyler()})
      if (WholeStyler(styler)) return styler;
  TCustomKsqToolBarStyler* panel = homeDockPanel_ ? homeDockPanel_->CurrentStyler() : nullptr;
  return WholeStyler(panel) ? panel : nullptr;
}

// A clone in its compact window stands for its group: the group's page decides. A page
// outside its pager's window names its pager.
TGroupAppearance* TKsqCustomToolBar::TabGroupAppearance() const {
  // In a clone, compactClone_ points back to the group it was made from, whose parent is the page.
  const bool clone = compactClone_ && Parent() && Parent()->ClassName() == "TCompactWindow";
  auto* page = dynamic_cast<TKsqPage*>((clone ? compactClone_ : this)->Parent());
  if (!page) return nullptr;
  auto* pager = dynamic_cast<TKsqToolBarPager*>(page->Parent());
  if (!pager) pager = page->Pager();
  // The result is null unless the page is the active one and its tab belongs to a tab group; a
  // negative index means it belongs to none.
  if (!pager || pager->ActivePage() != page) return nullptr;
  const int group = pager->TabGroupOfTab(page->PageIndex());
  return group >= 0 ? pager->TabGroups()->Items(group)->AppearanceUnder(currentStyler_) : nullptr;
}

std::pair<TGDIPPicture*, TGDIPPicture*> TKsqCustomToolBar::OptionPictures() const {
  // Without a pager the bar's own pictures serve, even when the flag asks for the pager's.
  if (TKsqToolBarPager* pager = pagerOptionPictures_ ? RibbonPager() : nullptr)
    return {pager->OptionPicture(), pager->OptionDisabledPicture()};
  return {optionPicture_.get(), optionPictureDisabled_.get()};
}

// ---- The control list ---------------------------------------------------------------------
bool TKsqCustomToolBar::IsOwnWindow(TControl* control) const {
  const std::string name = control->ClassName();
  return name == "TOptionSelectorWindow" || name == "TCompactWindow";
}

void TKsqCustomToolBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // Reporting the background as erased keeps it from being filled before the bar paints itself.
    case WM_ERASEBKGND: m.Result = 1; return;
    case CM_CONTROLCHANGE: CMControlChange(m); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(m); return;
    case CM_DIALOGCHAR: CMDialogChar(m); return;
    case CM_MOUSEENTER: CMMouseEnter(m); return;
    case CM_HINTSHOW: CMHintShow(m); return;
    case CM_MOUSELEAVE: CMMouseLeave(m); return;
    case kMenuClosedMessage: MenuClosed(); return;
    case WM_GETDLGCODE: WMGetDlgCode(m); return;
    case WM_SYSCOMMAND: WMSysCommand(m); return;
    case WM_KEYDOWN: WMKeyDown(m); return;
    case WM_CAPTURECHANGED: WMCaptureChanged(m); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(m); return;
    case CN_CHAR: CNChar(m); return;
    case CM_FOCUSCHANGED: CMFocusChanged(m); return;
    default: TCustomControl::Dispatch(m);
  }
}

void TKsqCustomToolBar::CMControlChange(TMessage& m) {
  TCustomControl::Dispatch(m);
  auto* control = reinterpret_cast<TControl*>(m.WParam);
  // While reparenting_ is set, controls can leave and return without touching the lists, so their
  // order survives.
  if (reparenting_ || !control || IsOwnWindow(control)) return;
  if (m.LParam) ControlAdded(control);
  else ControlRemoved(control);
}

// Before the first in layout order: the last entry, scanning from the end, that lies before
// it (horizontal bars: a smaller Left, or an equal one; on a page an equal Left only with a
// Top not below; vertical bars: a Top not greater).
void TKsqCustomToolBar::RebuildControlList() {
  controlList_->Clear();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (IsOwnWindow(c)) continue;
    // An insertion sort, with 0 as the place when no entry lies before the control. On a
    // horizontal bar, controls read with Left 50, 10 and 50 end up as 10, 50, 50, the two equal
    // ones in the order they were read. On a page, three with the same Left and Tops 44, 0 and 22
    // end up as 0, 22, 44, from top to bottom.
    int place = 0;
    for (int j = controlList_->Count() - 1; j >= 0; --j) {
      TControl* e = ControlAt(controlList_.get(), j);
      const bool before =
          Horizontal() ? e->Left() < c->Left() ||
                             (e->Left() == c->Left() &&
                              (Parent() == nullptr || Parent()->ClassName() != "TKsqPage" || e->Top() <= c->Top()))
                       : e->Top() <= c->Top();
      if (before) {
        place = j + 1;
        break;
      }
    }
    controlList_->Insert(place, c);
  }
  // The hide order starts again as a copy of the layout order; controls added later go to its end.
  hideOrder_->Clear();
  for (int i = 0; i < controlList_->Count(); ++i) hideOrder_->Add(controlList_->GetItem(i));
}

void TKsqCustomToolBar::CollectControlsInOrder(TList* list, bool visibleOnly) {
  list->Clear();
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!visibleOnly || c->Visible()) list->Add(c);
  }
}

// The index is the control's present place, or -1 for a new one, and the result counts the list as
// it stands, with the control still in it. Beside entries at Left 0, 40 and 80, a new control at
// 60 gets place 2; one at exactly 40 gets place 1, before the entry already there.
int TKsqCustomToolBar::IndexForPosition(int index, int left, int top) const {
  const int count = controlList_->Count();
  if (index >= 0 && count <= 1) return index;
  // A zero in either coordinate sends the control to the end, whichever way the bar runs.
  if (left == 0 || top == 0) return count;
  for (int i = 0; i < count; ++i) {
    if (i == index) continue;
    TControl* c = ControlAt(controlList_.get(), i);
    if ((Horizontal() ? c->Left() : c->Top()) >= (Horizontal() ? left : top)) return i;
  }
  return count;
}

int TKsqCustomToolBar::MoveControlToPosition(int index, int left, int top) {
  int place = IndexForPosition(index, left, top);
  void* item = controlList_->GetItem(index);
  controlList_->Delete(index);
  // The place was counted with the item still listed, so removing an earlier entry shifts it by
  // one. With entries at 0, 40 and 80, the first one moved to 60 gets place 2, which becomes 1 and
  // puts it between the other two.
  if (place > index) --place;
  place = std::min(place, controlList_->Count());
  controlList_->Insert(place, item);
  return place;
}

void TKsqCustomToolBar::ControlAdded(TControl* control) {
  const bool loading = ComponentState().Contains(csLoading), designing = ComponentState().Contains(csDesigning);
  if (auto* c = dynamic_cast<TKsqCustomToolBarControl*>(control)) {
    if (Parent() && Parent()->ClassName() == "TKsqPage" && dynamic_cast<TKsqToolBarSeparator*>(c))
      c->SetAutoSize(false);
    c->toolBar_ = this;
    c->SetPosition(dockAlign_);
    // During loading and design the control keeps the size it was given.
    if (!loading && !designing) c->AdjustSize();
  }
  if (currentStyler_) {
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control))
      glow->SetAppearance(currentStyler_->GlowButtonAppearance());
  }
  // A page group's large buttons fill its height; the hook outlives no bar.
  if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control); glow && OnPage() && !designing)
    glow->OnGetAutoSize = [this, alive = std::weak_ptr<bool>(alive_)](TObject* s, int& w, int& h) {
      // The flag is held weakly, so the button does not keep it alive. Once the bar is gone, or
      // its destructor has cleared the flag, the handler leaves the size as it came in.
      if (auto a = alive.lock(); a && *a) LargeButtonHeight(s, w, h);
    };
  InstallGlowHooks(control);
  // RebuildControlList may have listed the control already; it is then moved rather than entered
  // twice.
  const int index = controlList_->IndexOf(control);
  if (index < 0) controlList_->Insert(IndexForPosition(-1, control->Left(), control->Top()), control);
  else MoveControlToPosition(index, control->Left(), control->Top());
  if (hideOrder_->IndexOf(control) < 0) hideOrder_->Add(control);
  ArrangeControls(true);
}

// Every list and reference of the bar lets go of the control.
void TKsqCustomToolBar::ForgetControl(TControl* control) {
  // Pointers are only compared here, never followed, so this also works for a control that is
  // partly destroyed.
  controlList_->Remove(control);
  hideOrder_->Remove(control);
  hiddenControls_->Remove(control);
  compactOrder_->Remove(control);
  if (hotControl_ == control) hotControl_ = nullptr;
  if (lastMenuButton_ == control) lastMenuButton_ = nullptr;
  if (openMenuButton_ == control) openMenuButton_ = nullptr;
  if (pendingClickButton_ == control) pendingClickButton_ = nullptr;
}

void TKsqCustomToolBar::ControlRemoved(TControl* control) {
  // A clone's controls are its group's.
  if (GoingAway(this)) (compactClone_ && !compact_ ? compactClone_ : this)->SaveLayoutWhileGoing();
  const int listed = controlList_->IndexOf(control);
  // A control leaving alive must give up its hooks, or it would go on calling this bar from its
  // new place.
  if (listed >= 0 && !control->ComponentState().Contains(csDestroying)) ClearGlowHooks(control);
  // Even an unlisted control can still be in another list or be the hot or open button, so it is
  // forgotten all the same; the layout does not change.
  if (listed < 0) {
    ForgetControl(control);
    return;
  }
  // By now the control may have been taken over by another toolbar, whose reference must stay.
  if (auto* c = dynamic_cast<TKsqCustomToolBarControl*>(control); c && c->toolBar_ == this) c->toolBar_ = nullptr;
  ForgetControl(control);
  if (!ComponentState().Contains(csDestroying)) ArrangeControls(true);
}

void TKsqCustomToolBar::ControlMoved(TControl* control) {
  const int index = controlList_->IndexOf(control);
  if (index < 0) return;
  const bool loading = ComponentState().Contains(csLoading), designing = ComponentState().Contains(csDesigning);
  // Position decides the order only during loading and design. Otherwise the list keeps its order,
  // and movedControl_ tells the arranging calls below that a control was moved; it is reset right
  // after them.
  if (loading || designing) MoveControlToPosition(index, control->Left(), control->Top());
  else if (state_ == 0) movedControl_ = true;
  ArrangeControls(true);
  UpdateOverflow();
  movedControl_ = false;
  if (!loading && !designing) RebuildLiveOptionWindow();
}

TKsqCustomToolBarButton* TKsqCustomToolBar::FindAccelButton(char key) const {
  for (int i = 0; i < controlList_->Count(); ++i) {
    auto* button = dynamic_cast<TKsqCustomToolBarButton*>(ControlAt(controlList_.get(), i));
    // The first match in layout order wins. Buttons that are off screen or disabled are skipped,
    // so a later one with the same access key can still be reached.
    if (button && button->OnScreen() && button->Enabled() && TControl::IsAccel(key, button->Caption())) return button;
  }
  return nullptr;
}

// ---- Hot button and clicks ----------------------------------------------------------------
void TKsqCustomToolBar::ButtonHotChanged(TKsqCustomToolBarButton* button, bool hot) {
  if (hot) {
    if (hotControl_ == button) return;
    auto* previous = dynamic_cast<TKsqCustomToolBarButton*>(hotControl_);
    // Set before the previous button is switched off: if that button reports back here with false,
    // hotControl_ already names the new one and is left alone.
    hotControl_ = button;
    if (previous) previous->SetHot(false);
    return;
  }
  if (hotControl_ == button) hotControl_ = nullptr;
}

void TKsqCustomToolBar::ButtonClicked(TKsqCustomToolBarButton* button) { PromoteControl(button); }

// ---- Setters ------------------------------------------------------------------------------
void TKsqCustomToolBar::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  Invalidate();
  SetText(v);
}

void TKsqCustomToolBar::SetShowOptionButton(bool v) {
  if (v == showOptionButton_) return;
  showOptionButton_ = v;
  Invalidate();
}

void TKsqCustomToolBar::SetShowRightHandle(bool v) {
  if (v == showRightHandle_) return;
  showRightHandle_ = v;
  Invalidate();
}

void TKsqCustomToolBar::SetCaptionHeight(int v) {
  if (v == captionHeight_) return;
  captionHeight_ = v;
  // The height is stored even while the caption is hidden and takes effect when SetShowCaption
  // arranges the controls.
  if (!showCaption_) return;
  ArrangeControls(false);
  Invalidate();
}

void TKsqCustomToolBar::SetShowOptionIndicator(bool v) {
  if (v == showOptionIndicator_) return;
  showOptionIndicator_ = v;
  // The handle takes 14 with the indicator and 4 without, which changes the room left for the
  // controls, so they are arranged again.
  rightHandleWidth_ = v ? kHandleWithIndicator : kHandleWithoutIndicator;
  ArrangeControls(true);
  Invalidate();
}

void TKsqCustomToolBar::SetShowCaption(bool v) {
  if (v == showCaption_) return;
  showCaption_ = v;
  ArrangeControls(true);
  Invalidate();
}

void TKsqCustomToolBar::SetCaptionAtEnd(bool v) {
  if (v == captionAtEnd_) return;
  captionAtEnd_ = v;
  if (!showCaption_) return;
  ArrangeControls(false);
  Invalidate();
}

void TKsqCustomToolBar::SetCaptionAlignment(TAlignment v) {
  if (v == captionAlignment_) return;
  captionAlignment_ = v;
  Invalidate();
}

void TKsqCustomToolBar::SetAntiAlias(TAntiAlias v) {
  if (v == antiAlias_) return;
  antiAlias_ = v;
  Invalidate();
}

void TKsqCustomToolBar::SetDisabledImages(TCustomImageList* v) {
  if (v == disabledImages_) return;
  if (disabledImages_) disabledImages_->RemoveFreeNotification(this);
  disabledImages_ = v;
  // When the image list is freed, Notification comes back to this setter with null, so the bar
  // does not keep a dead pointer.
  if (v) v->FreeNotification(this);
  for (int i = 0; i < controlList_->Count(); ++i)
    if (auto* c = dynamic_cast<TKsqCustomToolBarControl*>(ControlAt(controlList_.get(), i))) c->AdjustSize();
  Invalidate();
}

// The thickness follows the change of the images' size; never below nothing.
void TKsqCustomToolBar::SetImages(TCustomImageList* v) {
  if (v == images_) return;
  TCustomImageList* old = images_;
  if (old) old->RemoveFreeNotification(this);
  images_ = v;
  if (v) v->FreeNotification(this);
  if (old) {
    // A horizontal bar 26 high going from images of 16 to images of 24 becomes 34 high; with the
    // images taken away it becomes 10. The first list given to a bar that had none leaves the
    // thickness to the arranging below.
    const int change = Horizontal() ? (v ? v->Height() : 0) - old->Height() : (v ? v->Width() : 0) - old->Width();
    if (Horizontal()) SetBounds(Left(), Top(), Width(), std::max(0, Height() + change));
    else SetBounds(Left(), Top(), std::max(0, Width() + change), Height());
  }
  ArrangeControls(true);
  if (v) AdjustButtonSizes(false);
  // The row height is measured only after the buttons have taken their new sizes, so a second
  // arrangement is needed to use it.
  if (state_ == 1 && !ComponentState().Contains(csLoading)) {
    rowHeight_ = GetThickness(true);
    ArrangeControls(true);
  }
  Invalidate();
}

void TKsqCustomToolBar::SetDockAlign(TDockAlign v) {
  if (v == dockAlign_) return;
  dockAlign_ = v;
  // The earlier value is put back at the end, so a caller that had already suspended the notices
  // finds them still suspended.
  const bool suspended = suspendDockNotify_;
  suspendDockNotify_ = true;
  TSizeConstraints* limits = Constraints();
  // The limits of the old direction are lifted first (0 means no limit), or they would clamp the
  // new bounds. A horizontal bar 300 long with a row height of 26 turned vertical has its width
  // freed, its height limited to at most 300, and becomes 26 by 300.
  if (!Horizontal()) {
    limits->SetMinWidth(0);
    limits->SetMaxWidth(0);
    limits->SetMinHeight(minimumLength_);
    limits->SetMaxHeight(fullLength_);
    SetBounds(Left(), Top(), rowHeight_, fullLength_);
  } else {
    limits->SetMinHeight(0);
    limits->SetMaxHeight(0);
    limits->SetMinWidth(minimumLength_);
    limits->SetMaxWidth(fullLength_);
    SetBounds(Left(), Top(), fullLength_, rowHeight_);
  }
  suspendDockNotify_ = suspended;
  arranging_ = true;
  for (int i = 0; i < controlList_->Count(); ++i)
    if (auto* c = dynamic_cast<TKsqCustomToolBarControl*>(ControlAt(controlList_.get(), i))) c->SetPosition(v);
  arranging_ = false;
  // Controls that have taken the new position may need another length, so the bounds set above
  // were provisional; limits and bounds are set again from the new measure.
  fullLength_ = GetFullLength();
  if (!Horizontal()) {
    limits->SetMinHeight(minimumLength_);
    limits->SetMaxHeight(fullLength_);
    SetBounds(Left(), Top(), Width(), fullLength_);
  } else {
    limits->SetMinWidth(minimumLength_);
    limits->SetMaxWidth(fullLength_);
    SetBounds(Left(), Top(), fullLength_, Height());
  }
  // The controls are arranged once the final bounds stand, and the overflow is worked out from
  // that arrangement.
  ArrangeControls(false);
  UpdateOverflow();
}
