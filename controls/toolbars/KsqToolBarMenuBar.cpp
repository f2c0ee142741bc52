// The toolbar as a menu bar: a menu button per top-level item, each dropping its item's
// sub-items down as a styled popup menu. While a drop-down is open a thread message-filter
// hook lets Left, Right and the pointer move to the neighbouring button; in keyboard menu mode
// a get-message hook sends the keys to the bar. Only one drop-down is tracked at a time.
#include <algorithm>

#include "KsqMenus.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarLists.h"

namespace {

constexpr int kDropDownRightRoom = 52, kUpwardSlack = 10, kUpwardGap = 4;

// A press of the left button (or its double click) still on its way to a window of the
// thread, and where on the screen it was made.
bool LeftPressWaiting(POINT& at) {
  MSG m{};
  for (const UINT kind : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})
    if (PeekMessageA(&m, nullptr, kind, kind, PM_NOREMOVE)) {
      at = m.pt;
      return true;
    }
  return false;
}

}  // namespace

// The state the two thread hooks share, one set per program.
struct TMenuBarHooks {
  static inline HHOOK filterHook = nullptr;
  static inline TKsqCustomToolBar* trackingToolBar = nullptr;
  static inline int trackingButtonIndex = -1;
  static inline TMenuItem* hookMenuItem = nullptr;
  static inline bool switchingMenus = false;
  static inline POINT hookMousePos{};
  static inline bool firstKeyPosted = false;
  static inline HHOOK keyHook = nullptr;
  static inline TKsqCustomToolBar* keyboardToolBar = nullptr;

  static void InstallFilter(TKsqCustomToolBar* bar, int buttonIndex) {
    trackingButtonIndex = buttonIndex;
    trackingToolBar = bar;
    switchingMenus = false;
    GetCursorPos(&hookMousePos);
    if (!filterHook) filterHook = SetWindowsHookExA(WH_MSGFILTER, &FilterProc, nullptr, GetCurrentThreadId());
  }
  static void RemoveFilter() {
    if (filterHook) UnhookWindowsHookEx(filterHook);
    filterHook = nullptr;
    hookMenuItem = nullptr;
    trackingToolBar = nullptr;
    trackingButtonIndex = -1;
    firstKeyPosted = false;
  }

  // The item selected in the open drop-down: the highlighted entry of the deepest open level
  // (a selection is announced by a sent message, which a filter hook never sees).
  static TMenuItem* SelectedItem(TMenuItem* level, HMENU handle) {
    for (int i = 0; level && i < level->Count(); ++i) {
      TMenuItem* item = level->Items(i);
      if (!(GetMenuState(handle, UINT(i), MF_BYPOSITION) & MF_HILITE)) continue;
      if (item->Count() > 0)
        if (TMenuItem* deeper = SelectedItem(item, item->Handle())) return deeper;
      return item;
    }
    return nullptr;
  }

  // The next visible, enabled button after (or before) the tracked one, round the bar.
  static TKsqCustomToolBarButton* NextMenuButton(bool forward) {
    TDbgList* list = trackingToolBar->ControlList();
    const int n = list->Count();
    for (int step = 1; step < n; ++step) {
      const int i = ((trackingButtonIndex + (forward ? step : -step)) % n + n) % n;
      auto* b = dynamic_cast<TKsqCustomToolBarButton*>(static_cast<TControl*>(list->GetItem(i)));
      if (b && b->Visible() && b->Enabled()) return b;
    }
    return nullptr;
  }

  static bool IsMenuWindow(HWND window) {
    char name[8] = {};
    return window && GetClassNameA(window, name, sizeof name) && std::string(name) == "#32768";
  }

  static bool RightToLeft(TMenuItem* item) {
    TMenu* menu = item ? item->GetParentMenu() : nullptr;
    return menu && menu->IsRightToLeft();
  }

  static LRESULT CALLBACK FilterProc(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (msg && msg->message == WM_KEYDOWN && RightToLeft(hookMenuItem)) {
      if (msg->wParam == VK_LEFT) msg->wParam = VK_RIGHT;
      else if (msg->wParam == VK_RIGHT) msg->wParam = VK_LEFT;
    }
    const LRESULT next = CallNextHookEx(filterHook, code, wParam, lParam);
    if (next || code != MSGF_MENU || !msg || !trackingToolBar) return next;
    TKsqCustomToolBar* bar = trackingToolBar;
    if (!firstKeyPosted && IsMenuWindow(msg->hwnd)) {
      firstKeyPosted = true;
      PostMessageA(msg->hwnd, WM_KEYDOWN, VK_DOWN, 0);  // the first item selected
    }
    TPopupMenu* dropDown = bar->DropDownMenu();
    hookMenuItem = dropDown ? SelectedItem(dropDown->Items(), dropDown->Handle()) : nullptr;
    TControl* target = nullptr;
    bool byMouse = false;
    switch (msg->message) {
      case WM_KEYDOWN:
        if (msg->wParam == VK_RETURN) bar->menuEnterPressed_ = true;
        else if (msg->wParam == VK_ESCAPE) switchingMenus = true;
        else if (hookMenuItem && msg->wParam == VK_RIGHT && hookMenuItem->Count() == 0) target = NextMenuButton(true);
        else if (hookMenuItem && msg->wParam == VK_LEFT && hookMenuItem->Parent() == dropDown->Items())
          target = NextMenuButton(false);
        break;
      case WM_SYSKEYDOWN:
        if (msg->wParam == VK_MENU) bar->EndMenuMode();
        return 0;
      case WM_MOUSEMOVE:
        if (msg->pt.x == hookMousePos.x && msg->pt.y == hookMousePos.y) break;
        hookMousePos = msg->pt;
        target = bar->ButtonAtPos(bar->ScreenToClient(msg->pt).x, bar->ScreenToClient(msg->pt).y);
        byMouse = true;
        break;
    }
    auto* button = dynamic_cast<TKsqCustomToolBarButton*>(target);
    if (!button || !button->IsMenuButton() || button->IndexInToolBar() == trackingButtonIndex || !button->Parent() ||
        !button->Parent()->HandleAllocated())
      return 0;
    switchingMenus = true;
    bar->menuModePending_ = false;
    bar->SwitchMenuButton(button, byMouse);
    return 0;
  }

  static LRESULT CALLBACK KeyProc(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && msg && keyboardToolBar) {
      if (msg->message == CM_DEACTIVATE) {
        keyboardToolBar->EndMenuMode();
      } else if (msg->message == WM_COMMAND) {
        keyboardToolBar->RemoveMenuKeyHook();
      } else if (!filterHook && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR ||
                                 msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP)) {
        if (keyboardToolBar->HandleAllocated()) msg->hwnd = keyboardToolBar->Handle();
      }
    }
    return CallNextHookEx(keyHook, code, wParam, lParam);
  }
};

// ---- Menu buttons -------------------------------------------------------------------------
void TKsqCustomToolBar::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  if (ControlStyle.Contains(csAcceptsControls)) {
    ControlStyle.Exclude(csAcceptsControls);
    for (TControlStyleFlag f : {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csMenuEvents})
      ControlStyle.Include(f);
    if (HandleAllocated()) RecreateWnd();
  }
  if (menu_) {
    FreeMenuButtons(false);
    menu_->RemoveFreeNotification(this);
    if (ComponentState().Contains(csDesigning)) menu_->OnChange = nullptr;
  }
  menu_ = menu;
  if (!menu) return;
  menu->FreeNotification(this);
  menu->Handle();
  if (ComponentState().Contains(csDesigning))
    menu->OnChange = [this](TObject* s, TMenuItem* source, bool rebuild) { MenuChanged(s, source, rebuild); };
  if (!ComponentState().Contains(csLoading) || menu->Images()) SetImages(menu->Images());
  if (ComponentState().Contains(csDesigning)) designMenuImages_ = menu->Images();
  for (int i = 0; i < menu->Items()->Count(); ++i) NewMenuButton(menu->Items()->Items(i), false);
}

void TKsqCustomToolBar::FreeMenuButtons(bool mergedOnly) {
  for (int i = controlList_->Count() - 1; i >= 0; --i) {
    auto* b = dynamic_cast<TKsqToolBarMenuButton*>(static_cast<TControl*>(controlList_->GetItem(i)));
    if (b && (mergedOnly ? b->mergedMenuButton_ : b->mainMenuButton_)) delete b;
  }
}

TKsqToolBarMenuButton* TKsqCustomToolBar::NewMenuButton(TMenuItem* item, bool merged) {
  auto button = std::make_unique<TKsqToolBarMenuButton>(this);
  button->mainMenuButton_ = true;
  button->mergedMenuButton_ = merged;
  button->SetLeft(0);  // a control at Left 0 goes last
  button->SetParent(this);
  button->SetShowCaption(true);
  button->SetMenuItem(item);
  button->SetAutoSize(true);
  return button.release();
}

TKsqCustomToolBarButton* TKsqCustomToolBar::ButtonAtPos(int x, int y) {
  for (int i = 0; i < controlList_->Count(); ++i) {
    auto* b = dynamic_cast<TKsqCustomToolBarButton*>(static_cast<TControl*>(controlList_->GetItem(i)));
    if (!b || !b->Visible() || !b->Enabled()) continue;
    if (state_ == 0 && hiddenControls_->IndexOf(b) >= 0) continue;
    if (x >= b->Left() && x <= b->Left() + b->Width() && y >= b->Top() && y <= b->Top() + b->Height()) return b;
  }
  return nullptr;
}

// ---- The drop-down ------------------------------------------------------------------------
// A styled popup with the item's menu's reading order and images takes the item's sub-items;
// the window list joins the form's window menu first.
TPopupMenu* TKsqCustomToolBar::BorrowSubItems(TMenuItem* item) {
  item->Click();  // the application may fill the sub-items now
  RestoreBorrowedMenuItems();
  auto* popup = new TKsqPopupMenu(this);
  if (TMenu* menu = item->GetParentMenu()) {
    popup->SetBiDiMode(menu->BiDiMode());
    popup->SetImages(menu->Images());
    if (auto* styled = dynamic_cast<TKsqMainMenu*>(menu)) popup->SetDisabledImages(styled->DisabledImages());
  }
  dropDownMenu_ = popup;
  borrowedMenuItem_ = item;
  AddWindowListItems();
  while (item->Count() > 0) {
    TMenuItem* sub = item->Items(0);
    item->Remove(sub);
    popup->Items()->Add(sub);
  }
  return popup;
}

namespace {
// The widest entry by caption and short-cut text, as the menu engine measures it.
void MeasureDropDown(TPopupMenu* menu, int& width, int& itemHeight) {
  width = itemHeight = 0;
  TMenuItem* widest = nullptr;
  TBitmap scratch;
  TCanvas* canvas = scratch.Canvas();
  canvas->Font()->Assign(Screen->MenuFont());
  int most = -1;
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    TMenuItem* item = menu->Items()->Items(i);
    const int w = canvas->TextWidth(item->Caption()) + canvas->TextWidth(ShortCutToText(item->ShortCut()));
    if (w > most) most = w, widest = item;
  }
  if (!widest) return;
  width = itemHeight = 10;
  MeasureMenuItem(widest, canvas, width, SideBarShownFor(widest), itemHeight);
}

RECT MonitorOf(POINT p) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}
}  // namespace

// Under a horizontal bar's button (upward at the monitor's bottom, left so its width + 52
// fits), beside a vertical bar's.
TPoint TKsqCustomToolBar::DropDownPlace(TKsqCustomToolBarButton* button, TPopupMenu* menu) {
  int width = 0, itemHeight = 0;
  MeasureDropDown(menu, width, itemHeight);
  const int count = menu->Items()->Count();
  POINT at{};
  if (Horizontal()) {
    at = button->ClientToScreen(POINT{0, button->ClientHeight()});
    if (menu->IsRightToLeft()) at.x += button->Width();
    dropDownShowing_ = true;
    if (dockAlign_ == daBottom) itemHeight = GetSystemMetrics(SM_CYMENU);
    const RECT monitor = MonitorOf(at);
    if (monitor.bottom < count * itemHeight + at.y + kUpwardSlack)
      at.y -= count * itemHeight + button->Height() + kUpwardGap;
    if (monitor.right < width + at.x + kDropDownRightRoom) at.x = monitor.right - width - kDropDownRightRoom;
  } else {
    at = dockAlign_ == daLeft ? button->ClientToScreen(POINT{button->ClientWidth(), 1})
                              : button->ClientToScreen(POINT{-width, 1});
    dropDownShowing_ = true;
  }
  return TPoint(at.x, at.y);
}

bool TKsqCustomToolBar::DropDownButtonMenu(TKsqCustomToolBarButton* button) {
  if (!button) return false;
  menuModePending_ = false;
  const std::shared_ptr<bool> alive = alive_;
  bool hooked = false;
  TScopeGuard after([&] {
    if (hooked) TMenuBarHooks::RemoveFilter();
    if (*alive && HandleAllocated()) PostMessageA(handle_, kMenuClosedMessage, 0, 0);
  });
  TPopupMenu* popup = button->DropDownMenu();
  if (popup) {
    dropDownMenu_ = popup;
  } else {
    if (!button->MenuItem()) return false;
    popup = BorrowSubItems(button->MenuItem());
  }
  ReleaseCapture();
  if (popup->Items()->Count() > 0 && menu_) {
    TMenuBarHooks::InstallFilter(this, controlList_->IndexOf(button));
    hooked = true;
  }
  SetHotControl(nullptr);
  const TPoint at = DropDownPlace(button, popup);
  if (auto* styled = dynamic_cast<TKsqPopupMenu*>(popup); styled && currentStyler_)
    styled->SetMenuStyler(currentStyler_->ActiveMenuStyler());
  if (hooked || (popup->Items()->Count() > 0 && !menu_)) {
    button->menuToggleOpen_ = true;
    openMenuButton_ = button;
    popup->Popup(at.x, at.y);
    if (!*alive) return true;
  }
  // Closed by anything but Escape or a switch (a click away, a chosen item), the drop-down
  // takes the menu mode with it: the keys go back to the form, and F10 to the bar.
  const bool leavesMenuMode = hooked && !TMenuBarHooks::switchingMenus;
  if (hooked) {
    TMenuBarHooks::RemoveFilter();
    hooked = false;
  }
  lastMenuButton_ = button;
  // Closed, however it closed (a click elsewhere, Escape), the button is up again: kept open
  // it could never be hot, and the keyboard's menu mode showed nothing.
  button->menuDropped_ = false;
  button->ResetState();
  if (leavesMenuMode) EndMenuMode();
  else if (TMenuBarHooks::switchingMenus && menuMode_) ReturnToMenuBar(button);
  PromoteControl(button);
  return true;
}

// Back on the bar from a drop-down (by Escape, or on the way to another one) the button is
// lit again. Escape leaves the bar in its menu mode: it holds the mouse again, as at the
// mode's start, so that a click anywhere ends the mode (the drop-down took the mouse, and a
// click away left the button lit and F10 to the form's system menu).
void TKsqCustomToolBar::ReturnToMenuBar(TKsqCustomToolBarButton* button) {
  SetHotControl(button);
  if (!pendingClickButton_) SetCapture(Handle());
}

// The next drop-down opens once this one has closed (the click timer waits for that).
void TKsqCustomToolBar::SwitchMenuButton(TKsqCustomToolBarButton* button, bool) {
  menuModePending_ = false;
  openMenuButton_ = nullptr;
  button->menuToggleForce_ = true;
  pendingClickButton_ = button;
  EndMenu();
  if (!clickTimer_) {
    clickTimer_ = std::make_unique<TTimer>(nullptr);
    clickTimer_->SetInterval(1);
    clickTimer_->OnTimer = [this](TObject* s) { ClickTimerTick(s); };
  }
  clickTimer_->SetEnabled(true);
}

void TKsqCustomToolBar::ClickTimerTick(TObject*) {
  if (dropDownShowing_) return;  // the closing drop-down has not finished
  clickTimer_->SetEnabled(false);
  TKsqCustomToolBarButton* button = pendingClickButton_;
  pendingClickButton_ = nullptr;
  if (!button) return;
  SetHotControl(button);
  button->OpenMenu();
}

void TKsqCustomToolBar::MenuClosed() {
  RestoreBorrowedMenuItems();
  if (TKsqCustomToolBarButton* open = openMenuButton_; open && Parent() && menu_ && !open->menuToggleForce_) {
    // The press that closed it, still to reach the button, must not open it again. Only that
    // press: closed by Escape with the pointer resting on the button, the next click on it
    // was swallowed.
    POINT p{};
    const auto pressedOn = [&] {
      const POINT client = ScreenToClient(p);
      return ButtonAtPos(client.x, client.y);
    };
    if (LeftPressWaiting(p) && pressedOn() == open) {
      open->menuToggleSkip_ = true;
      PostMessageA(Parent()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Left() + open->Left() + 1, Top() + open->Top() + 1));
    }
  }
  dropDownShowing_ = false;
  if (openMenuButton_) openMenuButton_->menuToggleOpen_ = false;
  openMenuButton_ = nullptr;
  if (lastMenuButton_) lastMenuButton_->Invalidate();
  menuModePending_ = true;
}

// The sub-items go back to their item in their order; the popup goes; the window-list items
// leave the window menu.
void TKsqCustomToolBar::RestoreBorrowedMenuItems() {
  if (borrowedMenuItem_ && dropDownMenu_ && dropDownMenu_->Owner() == this) {
    TMenuItem* items = dropDownMenu_->Items();
    while (items->Count() > 0) {
      TMenuItem* sub = items->Items(items->Count() - 1);
      items->Remove(sub);
      borrowedMenuItem_->Insert(0, sub);
    }
    delete dropDownMenu_;
    dropDownMenu_ = nullptr;
    lastMenuButton_ = nullptr;
    borrowedMenuItem_ = nullptr;
  }
  for (int i = windowListItems_->Count() - 1; i >= 0; --i) delete static_cast<TMenuItem*>(windowListItems_->GetItem(i));
  windowListItems_->Clear();
}

void TKsqCustomToolBar::AddWindowListItems() {
  TCustomForm* form = ToolBarForm();
  TMenuItem* windowMenu = form ? form->WindowMenu() : nullptr;
  if (!windowMenu || !borrowedMenuItem_) return;
  bool holds = false;
  for (TMenuItem* i = windowMenu; i; i = i->Parent()) holds = holds || i == borrowedMenuItem_;
  if (!holds) return;
  for (int i = 0; i < windowList_->Count(); ++i) {
    auto* item = new TMenuItem(this);
    item->SetCaption(windowList_->Get(i));
    item->SetTag(i);
    item->SetRadioItem(true);
    item->SetChecked(windowList_->Objects(i) && windowList_->Objects(i) == form->ActiveMDIChild());
    item->OnClick = [this](TObject* sender) { WindowListItemClick(sender); };
    windowMenu->Add(item);
    windowListItems_->Add(item);
  }
}

void TKsqCustomToolBar::WindowListItemClick(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item || item->GetTag() < 0 || item->GetTag() >= windowList_->Count() || !ToolBarForm()) return;
  if (auto* target = dynamic_cast<TCustomForm*>(windowList_->Objects(int(item->GetTag())))) target->SetFocus();
}

// ---- Keyboard menu mode -------------------------------------------------------------------
// The hook and the capture of the entry go even when the loop never ran (no menu).
void TKsqCustomToolBar::EndMenuMode() {
  if (menuKeyboardMode_ || menuModeEntered_) {
    RemoveMenuKeyHook();
    ReleaseCapture();
    menuMode_ = false;
  }
  menuKeyboardMode_ = false;
  menuModeEntered_ = false;
  menuModePending_ = false;
  SetHotControl(nullptr);
}

TKsqCustomToolBar* TKsqCustomToolBar::KeyboardToolBar() { return TMenuBarHooks::keyboardToolBar; }

void TKsqCustomToolBar::InstallMenuKeyHook() {
  TMenuBarHooks::keyboardToolBar = this;
  if (!TMenuBarHooks::keyHook)
    TMenuBarHooks::keyHook = SetWindowsHookExA(WH_GETMESSAGE, &TMenuBarHooks::KeyProc, nullptr, GetCurrentThreadId());
}

void TKsqCustomToolBar::RemoveMenuKeyHook() {
  if (TMenuBarHooks::keyHook) UnhookWindowsHookEx(TMenuBarHooks::keyHook);
  TMenuBarHooks::keyHook = nullptr;
  TMenuBarHooks::keyboardToolBar = nullptr;
}

// An accelerator drops a menu button's menu down, clicks any other button.
void TKsqCustomToolBar::CMDialogChar(TMessage& m) {
  TKsqCustomToolBarButton* button = Enabled() && Showing() ? FindAccelButton(char(m.WParam)) : nullptr;
  if (!button) {
    TCustomControl::Dispatch(m);
    return;
  }
  if (button->IsMenuButton() && (button->DropDownMenu() || button->MenuItem())) button->OpenMenu();
  else button->Click();
  m.Result = 1;
}

void TKsqCustomToolBar::LeaveMenuBar() {
  if (menu_ && ComponentState().Contains(csDesigning)) menu_->OnChange = nullptr;
  RestoreBorrowedMenuItems();
  EndMenuMode();
  if (TMenuBarHooks::trackingToolBar == this) TMenuBarHooks::RemoveFilter();
  if (TMenuBarHooks::keyboardToolBar == this) RemoveMenuKeyHook();
}
