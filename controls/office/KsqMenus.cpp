// The office main and popup menus, their hook on an MDI frame's client window, and the
// unit's start and end.
#include "KsqMenus.h"

#include <algorithm>
#include <vector>

#include "Forms.h"
#include "KsqMenuUtil.h"
#include "KsqMenusInternal.h"
#include "KsqOfficeBasics.h"

using namespace ksq_menus;
using namespace ksq_menus_internal;

CLASSLIB_IMPLEMENT(TKsqMainMenu)
CLASSLIB_IMPLEMENT(TKsqPopupMenu)

namespace {
// Runs during static initialisation: the comma expression registers both classes for its side
// effect and yields true.
const bool registeredMenus = (RegisterClasses({TKsqMainMenu::StaticClass(), TKsqPopupMenu::StaticClass()}), true);

// The window list: its separator is known by this short-cut, its items form one radio group.
constexpr TShortCut kWindowListMark = 0xABCD;
constexpr int kWindowListGroup = 205;
constexpr int kCentreShift = 8;

// Holds a meaningful value only while menusStarted is true.
BOOL savedMenuAnimation = FALSE;
bool menusStarted = false;

template <class T>
void PublishStyledMenu(TPublisher<T>& p) {
  p.Property("MenuStyler", &T::MenuStyler, &T::SetMenuStyler);
  p.Property("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  p.Property("ShowNotes", &T::ShowNotes, &T::SetShowNotes).Default(true);
  p.Property("IntlKeybShortCuts", &T::IntlKeybShortCuts, &T::SetIntlKeybShortCuts).Default(false);
  p.Property("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw).Default(true);
  p.Property("Version", &T::Version, &T::SetVersion);
}

// Depth first: an item is tested before its sub-items, and the whole branch below it before its
// next sibling. The parent passed in is not tested itself.
TMenuItem* FindByShortCut(TMenuItem* parent, TShortCut shortCut) {
  for (int i = 0; i < parent->Count(); ++i) {
    if (parent->Items(i)->ShortCut() == shortCut) return parent->Items(i);
    if (TMenuItem* found = FindByShortCut(parent->Items(i), shortCut)) return found;
  }
  return nullptr;
}

// The window list's entry for a child's window, or null.
TMenuItem* WindowListEntry(TMenuItem* root, intptr_t window) {
  // The entries are the siblings that follow the marked separator, so the search begins one past
  // it. Without a mark there is no list and the loop ends at once.
  TMenuItem* mark = FindByShortCut(root, kWindowListMark);
  TMenuItem* list = mark ? mark->Parent() : nullptr;
  for (int i = list ? list->IndexOf(mark) + 1 : 0; list && i < list->Count(); ++i)
    if (list->Items(i)->Tag == window) return list->Items(i);
  return nullptr;
}

// The children listed by the window menu: caption and window, sorted by caption (case
// ignored, equal captions kept).
std::vector<std::pair<std::string, HWND>> ListedChildren(TCustomForm* frame) {
  std::vector<std::pair<std::string, HWND>> children;
  for (int i = 0; i < frame->MDIChildCount(); ++i)
    if (TCustomForm* child = frame->MDIChildren(i); !child->ComponentState().Contains(csDestroying))
      children.emplace_back(child->Caption(), child->Handle());
  // The sort has to be stable so that children with equal captions keep the frame's order and
  // their numbers do not swap between refreshes.
  std::stable_sort(children.begin(), children.end(),
                   [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
  return children;
}

// A small copy of the window's icon: its class's small icon, else its own small icons, else
// its big icon, else its class's icon, else the system's.
HICON SmallIconOf(HWND wnd) {
  auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(wnd, GCLP_HICONSM));
  for (WPARAM kind : {WPARAM(ICON_SMALL), WPARAM(ICON_SMALL2), WPARAM(ICON_BIG)})
    if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(wnd, WM_GETICON, kind, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrA(wnd, GCLP_HICON));
  // A window of no icon shows the system's, as the system's own picture on the bar does.
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  if (!icon) icon = static_cast<HICON>(LoadImageA(nullptr, IDI_WINLOGO, IMAGE_ICON, cx, cy, LR_SHARED));
  if (!icon) return nullptr;
  // The handles found above belong to the window, its class or the system. The copy belongs to the
  // caller, who must destroy it.
  return static_cast<HICON>(CopyImage(icon, IMAGE_ICON, cx, cy, 0));
}
}  // namespace

// Either flag leads to the same UpdateItems call. With both false, as from StylerFontChanged,
// nothing is rebuilt and only a main menu's MDI hook is looked at. A null interface or one without
// a menu is ignored.
void RefreshMenu(IStyledMenu* menu, bool rebuild, bool remeasure) {
  if (!menu || !menu->GetMenu()) return;
  if (rebuild || remeasure) menu->UpdateItems();
  if (auto* main = dynamic_cast<TKsqMainMenu*>(menu->GetMenu())) main->RenewMDIHook();
}

TCustomImageList* ksq_menus_internal::DisabledImagesOf(TMenu* menu) {
  if (auto* main = dynamic_cast<TKsqMainMenu*>(menu)) return main->DisabledImages();
  if (auto* popup = dynamic_cast<TKsqPopupMenu*>(menu)) return popup->DisabledImages();
  return nullptr;
}

// ---- What both menus share ----------------------------------------------------------------
template <class TBaseMenu>
TKsqStyledMenu<TBaseMenu>::TKsqStyledMenu(TComponent* owner) : TBaseMenu(owner) {
  this->SetOwnerDraw(true);
}

template <class TBaseMenu>
TKsqStyledMenu<TBaseMenu>::~TKsqStyledMenu() {
  // The linked styler belongs to someone else and is only let go, while the menu's own is deleted.
  // The active styler is unlinked only if it still names this menu, since a shared styler may by
  // now name another.
  if (linked_) linked_->RemoveFreeNotification(this);
  linked_ = nullptr;
  if (active_ && active_->Menu() == this) active_->LinkMenu(nullptr);
  active_ = nullptr;
  delete internal_;
  internal_ = nullptr;
}

template <class TBaseMenu>
std::string TKsqStyledMenu<TBaseMenu>::Version() const {
  // The code holds one number per byte: 0x0204000A reads as 2.4.0.10.
  return VersionText(GetVersionCode());
}

template <class TBaseMenu>
void TKsqStyledMenu<TBaseMenu>::InstallOwnStyler() {
  // Replaces any earlier own styler and makes the new one active, but neither links it to the menu
  // nor calls StylerTaken. Each caller does both afterwards, in that order.
  delete internal_;
  internal_ = NewInternalStyler();
  internal_->SetName("InternalMenuStyler");
  internal_->SetSubComponent(true);
  linked_ = nullptr;
  active_ = internal_;
}

template <class TBaseMenu>
void TKsqStyledMenu<TBaseMenu>::SetMenuStyler(TCustomKsqMenuStyler* styler) {
  // Setting null while nothing is linked also ends here, so the menu keeps the own styler it
  // already has.
  if (styler == linked_) return;
  // Must run while the old styler is still active and alive, because StylerLeft reaches it through
  // ActiveStyler and the code below may delete it.
  if (active_) StylerLeft();
  if (linked_) linked_->RemoveFreeNotification(this);
  if (styler) {
    // While the menu or its own styler is still loading, the own styler is kept although a link
    // has arrived. Loaded frees it later, when both pointers are set.
    const bool loading =
        this->ComponentState().Contains(csLoading) || (internal_ && internal_->ComponentState().Contains(csLoading));
    if (internal_ && !loading) {
      delete internal_;
      internal_ = nullptr;
    }
    linked_ = active_ = styler;
    styler->FreeNotification(this);
  } else {
    InstallOwnStyler();
  }
  active_->LinkMenu(this);
  StylerTaken();
}

template <class TBaseMenu>
void TKsqStyledMenu<TBaseMenu>::SetDisabledImages(TCustomImageList* images) {
  if (images == disabledImages_) return;
  // The free notification follows the pointer: dropped for the old list, asked for on the new one,
  // so that Notification can clear the field when the list is destroyed first.
  if (disabledImages_) disabledImages_->RemoveFreeNotification(this);
  disabledImages_ = images;
  if (images) images->FreeNotification(this);
}

template <class TBaseMenu>
void TKsqStyledMenu<TBaseMenu>::Loaded() {
  TBaseMenu::Loaded();
  // Set again after loading, so a stored OwnerDraw of false does not last.
  this->SetOwnerDraw(true);
  // InstallItemHooks does nothing while the menu loads, so the stored items get their handlers
  // here in one pass.
  InstallItemHooks(nullptr);
  if (linked_ && internal_) {
    delete internal_;
    internal_ = nullptr;
  }
}

template <class TBaseMenu>
void TKsqStyledMenu<TBaseMenu>::Notification(TComponent* component, TOperation operation) {
  TBaseMenu::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == internal_) internal_ = nullptr;
  if (component == disabledImages_) disabledImages_ = nullptr;
  // A menu that is itself being destroyed makes no replacement. InstallOwnStyler also clears
  // linked_, so the dying styler is not kept.
  if (component == linked_ && !this->ComponentState().Contains(csDestroying) && linked_->Owner() != this) {
    // The engine always finds a styler: the menu falls back to one of its own.
    InstallOwnStyler();
    active_->LinkMenu(this);
    StylerTaken();
  }
}

// The engine's handlers that another menu of this kind gave the item go over to this menu: the
// item moved here (a drop-down borrows the sub-items of a bar's item each time it opens), and
// the other menu may be gone. The application's handlers stay.
template <class TBaseMenu>
void TKsqStyledMenu<TBaseMenu>::Hook(TMenuItem* item) {
  const TAdvancedMenuDrawItemEvent draw(this, &TKsqStyledMenu::DrawItem);
  const TMenuMeasureItemEvent measure(this, &TKsqStyledMenu::MeasureItem);
  // SameCode compares the handler's code and not its object, which is how a handler set by another
  // menu is recognised and replaced. A handler with different code is left as it is.
  if (item->OnMeasureItem.SameCode(measure.Code()) || !item->OnMeasureItem) item->OnMeasureItem = measure;
  // An item with only a plain OnDrawItem counts as drawing itself and gets no advanced handler.
  // Its measure handler is decided separately above.
  if (item->OnAdvancedDrawItem.SameCode(draw.Code()) || (!item->OnAdvancedDrawItem && !item->OnDrawItem))
    item->OnAdvancedDrawItem = draw;
  for (int i = 0; i < item->Count(); ++i) Hook(item->Items(i));
}

template <class TBaseMenu>
void TKsqStyledMenu<TBaseMenu>::InstallItemHooks(TMenuItem* item) {
  if (this->ComponentState().Contains(csLoading)) return;
  // Null and the root item both mean the whole menu. The root gets no handlers itself, only the
  // items below it.
  if (item && item != this->Items()) return Hook(item);
  for (int i = 0; i < this->Items()->Count(); ++i) Hook(this->Items()->Items(i));
}

template <class TBaseMenu>
void TKsqStyledMenu<TBaseMenu>::MeasureItem(TObject* sender, TCanvas* canvas, int& width, int& height) {
  auto* item = static_cast<TMenuItem*>(sender);
  const bool sideBar = SideBarShownFor(item);
  MeasureMenuItem(item, canvas, width, sideBar, height);
  // Added after MeasureMenuItem has settled the item's own height, so the side bar's share comes
  // on top of it.
  if (sideBar) height += SideBarShare(item, canvas);
}

// The template's members are defined in this source file, so both instantiations must be made
// here, after the last definition, for other units to link.
template class TKsqStyledMenu<TMainMenu>;
template class TKsqStyledMenu<TPopupMenu>;

// ---- TKsqMainMenu -------------------------------------------------------------------------
// The window list answers the refresh; a new menu of the frame goes to the client first. Both
// may follow the client's putting a maximised child's buttons on the bar.
LRESULT CALLBACK MDIClientWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // RenewMDIHook stores the previous procedure in the window's user data, so this procedure can
  // pass messages on without knowing which menu hooked the window.
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (msg != WM_MDIREFRESHMENU && msg != WM_MDISETMENU) return CallWindowProcA(old, wnd, msg, wParam, lParam);
  // WM_MDISETMENU is passed on first and keeps the client's own result. WM_MDIREFRESHMENU is not
  // passed on: its result is the menu handle from RefreshWindowList, or 0 when no styled menu or
  // window menu is found.
  LRESULT result = msg == WM_MDISETMENU ? CallWindowProcA(old, wnd, msg, wParam, lParam) : 0;
  // An exception must not leave a window procedure and unwind through the system's frames, so it
  // is reported here and the message still returns a result.
  try {
    auto* frame = dynamic_cast<TCustomForm*>(TWinControl::FindControl(GetParent(wnd)));
    auto* menu = frame && frame->FormStyle() == fsMDIForm ? dynamic_cast<TKsqMainMenu*>(frame->Menu()) : nullptr;
    if (menu && msg == WM_MDIREFRESHMENU && frame->WindowMenu()) result = menu->RefreshWindowList(frame);
    if (menu) menu->TakeChildCaptionButtons();
  } catch (...) {
    HandleCaughtException(nullptr);
  }
  return result;
}

TKsqMainMenu::TKsqMainMenu(TComponent* owner) : TKsqStyledMenu<TMainMenu>(owner) {
  // The own styler is made here and not in the base constructor, where the virtual
  // NewInternalStyler would not yet reach this class.
  InstallOwnStyler();
  ActiveStyler()->LinkMenu(this);
  StylerTaken();
}

TKsqMainMenu::~TKsqMainMenu() {
  // Called here because a virtual call from the base destructor would no longer reach this class's
  // StylerLeft.
  if (ActiveStyler()) StylerLeft();
  UnhookClient();
}

void TKsqMainMenu::Publish(TPublisher<TKsqMainMenu>& p) { PublishStyledMenu(p); }

TCustomKsqMenuStyler* TKsqMainMenu::NewInternalStyler() { return new TKsqMenuStyler(this); }

void TKsqMainMenu::StylerTaken() {
  ActiveStyler()->Font()->OnChange = TNotifyEvent(this, &TKsqMainMenu::StylerFontChanged);
}

// A styler that outlives the menu keeps no handler of it.
void TKsqMainMenu::StylerLeft() {
  // Compared before clearing, so that a handler somebody else has since put on the font stays.
  if (ActiveStyler()->Font()->OnChange == TNotifyEvent(this, &TKsqMainMenu::StylerFontChanged))
    ActiveStyler()->Font()->OnChange = nullptr;
}

void TKsqMainMenu::StylerFontChanged(TObject*) { RefreshMenu(this, false, false); }

void TKsqMainMenu::Loaded() {
  TKsqStyledMenu<TMainMenu>::Loaded();
  if (Items()->Count() > 0) {
    // The native bar is made again.
    Items()->Items(0)->SetVisible(false);
    Items()->Items(0)->SetVisible(true);
  }
  RefreshMenu(this, false, false);
}

void TKsqMainMenu::MenuChanged(TObject* sender, TMenuItem* source, bool) {
  // Items added at run time are hooked too (the stored ones at Loaded).
  InstallItemHooks(source);
  // During an update the hook on the client window is not renewed for every single change.
  if (!updating_) RefreshMenu(this, false, false);
  // The base is told to rebuild in every case, whatever the caller passed.
  TKsqStyledMenu<TMainMenu>::MenuChanged(sender, source, true);
}

void TKsqMainMenu::BeginMenuUpdate() {
  // Updates nest: updateCount_ counts the open ones, and updating_ stays true until the outermost
  // ends.
  updating_ = true;
  ++updateCount_;
}

void TKsqMainMenu::EndMenuUpdate() {
  // An end without a begin is ignored. With two begins, the first end only takes the count from 2
  // to 1, and the second does the work below.
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  InstallItemHooks(nullptr);
  if (HWND wnd = WindowHandle()) DrawMenuBar(wnd);
  // Cleared last, so that changes raised by the hooking and the redraw still count as part of the
  // update.
  updating_ = false;
}

void TKsqMainMenu::RenewMDIHook() {
  HWND client = nullptr;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (form && !ComponentState().Contains(csDestroying)) {
    // An MDI child's window is parented by the client, so its parent is the window to hook. The
    // handle is asked for only if it already exists.
    if (form->FormStyle() == fsMDIChild && form->HandleAllocated()) client = GetParent(form->Handle());
    else if (form->FormStyle() == fsMDIForm) client = form->ClientHandle();
  }
  // The test looks at the window's procedure and not at the menu that set it, so a client is
  // hooked once even when the frame's menu and a child's menu both try. A second hook would store
  // this procedure as its own predecessor and call itself without end.
  if (!client || GetWindowLongPtrA(client, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MDIClientWindowProc)) return;
  // The earlier client has to be restored before clientOldProc_ is overwritten, as that field
  // holds the only procedure UnhookClient can put back.
  UnhookClient();
  clientOldProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MDIClientWindowProc)));
  SetWindowLongPtrA(client, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(clientOldProc_));
  hookedClient_ = client;
}

void TKsqMainMenu::UnhookClient() {
  // The client may have been destroyed before the menu, in which case there is nothing to restore.
  if (hookedClient_ && IsWindow(hookedClient_)) {
    // The procedure goes back before the user data is cleared. In the other order the hook could
    // still run and find a null procedure to call.
    SetWindowLongPtrA(hookedClient_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(clientOldProc_));
    SetWindowLongPtrA(hookedClient_, GWLP_USERDATA, 0);
  }
  hookedClient_ = nullptr;
  clientOldProc_ = nullptr;
}

LRESULT TKsqMainMenu::RefreshWindowList(TCustomForm* frame) {
  TMenuItem* windowMenu = frame->WindowMenu();
  // Keeps the many item changes below from each renewing the MDI hook. EndMenuUpdate then hooks
  // the new items and redraws the bar once.
  BeginMenuUpdate();
  TMenuItem* mark = FindByShortCut(Items(), kWindowListMark);
  // The mark is searched for in the whole menu but must be a line directly in the window menu.
  // Otherwise the index is -1 and a new mark is added at the end. When it is found, everything
  // behind it is deleted, so no item placed after the mark survives a refresh.
  const int at = mark && mark->IsLine() ? windowMenu->IndexOf(mark) : -1;
  if (at < 0) {
    mark = new TMenuItem(this);
    mark->SetCaption("-");
    mark->SetShortCut(kWindowListMark);
    mark->AutoLineReduction = maAutomatic;
    windowMenu->Add(mark);
  } else {
    while (windowMenu->Count() > at + 1) delete windowMenu->Items(windowMenu->Count() - 1);
  }
  // The line goes with the last child, as the platform's line reduction would have it.
  mark->SetVisible(frame->MDIChildCount() > 0);
  TCustomForm* active = frame->ActiveMDIChild();
  HWND activeWindow = active ? active->Handle() : nullptr;
  const auto children = ListedChildren(frame);
  for (size_t i = 0; i < children.size(); ++i) {
    auto* item = new TMenuItem(this);
    // Numbered from 1 in sorted order: children "b" and "A" become "1 A" and "2 b".
    item->SetCaption(std::to_string(i + 1) + " " + children[i].first);
    // The window handle is the entry's identity: WindowListEntry and ActivateMDIChildItem both
    // work from the Tag, so renumbering does no harm.
    item->Tag = reinterpret_cast<intptr_t>(children[i].second);
    item->OnClick = TNotifyEvent(this, &TKsqMainMenu::ActivateMDIChildItem);
    item->SetRadioItem(true);
    item->SetGroupIndex(kWindowListGroup);
    windowMenu->Add(item);
    // With no active child activeWindow is null, which matches no entry, and none is checked.
    item->SetChecked(children[i].second == activeWindow);
  }
  EndMenuUpdate();
  // The refresh message is answered with the native menu's handle.
  return reinterpret_cast<LRESULT>(Handle());
}

// The activation may have the client refresh the window list, which frees the clicked item and
// makes the entries anew: the child's entry is found again to be checked.
void TKsqMainMenu::ActivateMDIChildItem(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item || item->Tag == 0 || !hookedClient_) return;
  // Copied out before the message is sent, because item may no longer exist when the call returns.
  const intptr_t child = item->Tag;
  // The client answers WM_MDIACTIVATE with zero once it has handled it.
  if (SendMessageA(hookedClient_, WM_MDIACTIVATE, WPARAM(child), 0) != 0) return;
  if (TMenuItem* entry = WindowListEntry(Items(), child)) entry->SetChecked(true);
}

void TKsqMainMenu::PaintMDIChildIcon(TMenuItem* item, const RECT& rect) {
  // The icon goes into the gap left of the first bar item, starting at x = 4, so later items,
  // popup items and a bar without that gap are passed over.
  if (!IsMenuBarItem(item) || Items()->IndexOf(item) > 0 || rect.left <= 4) return;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  TCustomForm* child = form && form->FormStyle() == fsMDIForm ? form->ActiveMDIChild() : nullptr;
  if (!child || !child->HandleAllocated()) return;
  HICON icon = SmallIconOf(child->Handle());
  if (!icon) return;
  const TRect area(4, rect.top, rect.left, rect.bottom);
  // With small icons 16 wide, a first item at x = 24 leaves an area from 4 to 24 and the icon is
  // drawn at x = 8. An item at x = 19 leaves only 15 pixels and nothing is drawn.
  if (area.Width() >= GetSystemMetrics(SM_CXSMICON)) {
    // The menu bar lies outside the client area, so the DC of the whole window is needed.
    HDC dc = GetWindowDC(form->Handle());
    TCanvas canvas;
    canvas.SetHandle(dc);
    if (ActiveStyler()->RootItem()->Color() != clNone) FillBarGradient(ActiveStyler(), form->Handle(), &canvas, area);
    DrawIconEx(dc, area.right - 16, area.top + 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
    // The canvas gives up the DC before it is released, so its destructor does not act on a handle
    // that is gone.
    canvas.SetHandle(nullptr);
    ReleaseDC(form->Handle(), dc);
  }
  // Also reached when there was no room to draw, since SmallIconOf handed over a copy in either
  // case.
  DestroyIcon(icon);
}

void TKsqMainMenu::TakeChildCaptionButtons() {
  HMENU bar = Handle();
  for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i) {
    // An item that opens a drop-down reports an ID of -1 and so matches none of the three
    // commands.
    const UINT command = GetMenuItemID(bar, i);
    if (command != SC_MINIMIZE && command != SC_RESTORE && command != SC_CLOSE) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    // Buttons already converted are skipped, so the pass can be repeated after every refresh.
    if (!GetMenuItemInfoA(bar, UINT(i), TRUE, &info) || (info.fType & MFT_OWNERDRAW)) continue;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    // Only right justification is carried over. The other type flags, such as a bitmap's, would
    // conflict with owner drawing.
    info.fType = MFT_OWNERDRAW | (info.fType & MFT_RIGHTJUSTIFY);
    // The native item keeps this bare pointer, so the button item must live as long as the bar may
    // be drawn. childButtons_ holds it for the menu's lifetime.
    info.dwItemData = reinterpret_cast<ULONG_PTR>(ChildCaptionButton(command));
    SetMenuItemInfoA(bar, UINT(i), TRUE, &info);
  }
}

TMenuItem* TKsqMainMenu::ChildCaptionButton(UINT command) {
  // One item per command is made on first use and reused later. The vector holds pointers, so its
  // growth moves no item and addresses given out earlier stay valid.
  for (const auto& button : childButtons_)
    if (UINT(button->Tag) == command) return button.get();
  // Made without an owner, because the unique_ptr alone deletes it.
  auto button = std::make_unique<TMenuItem>(nullptr);
  button->Tag = intptr_t(command);
  button->OnMeasureItem = TMenuMeasureItemEvent(this, &TKsqMainMenu::MeasureChildCaptionButton);
  button->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(this, &TKsqMainMenu::DrawChildCaptionButton);
  childButtons_.push_back(std::move(button));
  return childButtons_.back().get();
}

void TKsqMainMenu::MeasureChildCaptionButton(TObject*, TCanvas* canvas, int& width, int& height) {
  // The qualified name is needed: unqualified, the call would find this member and not the
  // engine's function.
  ksq_menus_internal::MeasureChildCaptionButton(canvas, width, height);
}

void TKsqMainMenu::DrawChildCaptionButton(TObject* sender, TCanvas* canvas, RECT rect, TOwnerDrawState state) {
  ksq_menus_internal::DrawChildCaptionButton(ActiveStyler(), WindowHandle(), canvas, rect,
                                             UINT(static_cast<TMenuItem*>(sender)->Tag), state);
}

void TKsqMainMenu::DrawItem(TObject* sender, TCanvas* canvas, RECT rect, TOwnerDrawState state) {
  auto* item = static_cast<TMenuItem*>(sender);
  // Popup items give up the frame's width at the right before painting, while bar items use their
  // full rectangle.
  if (!IsMenuBarItem(item)) rect.right -= kPopupFrame;
  PaintMDIChildIcon(item, rect);
  DrawMenuItem(item, canvas, rect, SideBarShownFor(item), state);
}

// ---- TKsqPopupMenu ------------------------------------------------------------------------
TKsqPopupMenu::TKsqPopupMenu(TComponent* owner) : TKsqStyledMenu<TPopupMenu>(owner) {
  InstallOwnStyler();
  ActiveStyler()->LinkMenu(this);
}

void TKsqPopupMenu::Publish(TPublisher<TKsqPopupMenu>& p) { PublishStyledMenu(p); }

TCustomKsqMenuStyler* TKsqPopupMenu::NewInternalStyler() { return new TCustomKsqMenuStyler(this); }

void TKsqPopupMenu::MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) {
  InstallItemHooks(source);
  // Unlike the main menu, the popup passes the caller's rebuild flag on unchanged.
  TKsqStyledMenu<TPopupMenu>::MenuChanged(sender, source, rebuild);
}

void TKsqPopupMenu::DrawItem(TObject* sender, TCanvas* canvas, RECT rect, TOwnerDrawState state) {
  auto* item = static_cast<TMenuItem*>(sender);
  rect.right -= kPopupFrame;
  DrawMenuItem(item, canvas, rect, SideBarShownFor(item), state);
}

int PopupMenuX(int x, int measuredWidth, int desktopWidth, TPopupAlignment alignment) {
  const bool roomLeft = x - kPopupFrame - measuredWidth >= 0;
  // With a frame of 17 and a width of 100 on a desktop of 1000, a left-aligned menu at 800 needs
  // 934 and stays. At 900 it would need 1034, so x moves to 917.
  const bool roomRight = desktopWidth > x + 2 * kPopupFrame + measuredWidth;
  if ((alignment == paRight && roomLeft) || (alignment == paLeft && !roomRight)) x += kPopupFrame;
  else if (alignment == paCenter) x += kCentreShift;
  // The shift can itself pass the edge: 990 becomes 1007 and is brought back to 999.
  return x >= desktopWidth ? desktopWidth - 1 : x;
}

void TKsqPopupMenu::Popup(int x, int y) {
  if (Items()->Count() == 0) return;
  TMenuItem* first = Items()->Items(0);
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_MENU;
  measure.itemID = first->Command();
  // Starting values, which stand if the message's receiver changes nothing.
  measure.itemWidth = measure.itemHeight = 10;
  measure.itemData = reinterpret_cast<ULONG_PTR>(first);
  // A sent message returns only after it is handled, so measure holds the answer on the next line.
  // The zero wParam marks the request as coming from a menu.
  SendMessageA(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  const int width = int(measure.itemWidth) + kPopupFrame;
  TPopupMenu::Popup(PopupMenuX(x, width, GetSystemMetrics(SM_CXSCREEN), Alignment), y);
}

// ---- Start and end ------------------------------------------------------------------------
void StartKsqMenus() {
  ResolveLayeredWindowFunctions();
  // A second start must not read the setting again: it is already off, and the remembered value
  // would be lost.
  if (menusStarted) return;
  SystemParametersInfoA(SPI_GETMENUANIMATION, 0, &savedMenuAnimation, 0);
  // Changed for this session only (no SPIF_UPDATEINIFILE): a program that is killed leaves
  // the user's stored setting as it was.
  SystemParametersInfoA(SPI_SETMENUANIMATION, 0, nullptr, SPIF_SENDCHANGE);
  menusStarted = true;
}

void StopKsqMenus() {
  // Starts are not counted, so one stop undoes several. Without a start nothing was remembered,
  // and the system's setting is left alone.
  if (!menusStarted) return;
  // This action takes the value itself in the pointer argument, not the address of a variable.
  SystemParametersInfoA(SPI_SETMENUANIMATION, 0, reinterpret_cast<PVOID>(INT_PTR(savedMenuAnimation)), SPIF_SENDCHANGE);
  menusStarted = false;
}
