// The toolbar and the keyboard: Alt, F10 and accelerators into the menu bar with the modal
// keyboard menu loop; arrows between the glow buttons of a page's toolbars (and across the
// page); the key tips a page drives, typed to press a button; where a key tip sits, from the
// rows of the bar's controls; the focus handed on to the first control.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Forms.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarCompact.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"

namespace {

std::function<void()>& BeepHandler() {
  static std::function<void()> handler;
  return handler;
}

// A key tip sits by the row its control starts in: the first row above-top-left (top-left
// when the bar has three rows), the second below-bottom-left (left with three).
struct TRowTipPlace {
  TShortCutHintPos ThreeRows, FewerRows;
};
constexpr TRowTipPlace kRowTipPlaces[2] = {{shpTopLeft, shpAboveTopLeft}, {shpLeft, shpBelowBottomLeft}};
constexpr int kRowSlack = 4, kNoRow = -100, kLargeButtonRoom = 15;

bool InRow(int top, int rowTop) { return std::abs(top - rowTop) <= kRowSlack; }

// A control of the bar that arrow keys and the focus pass by.
bool PassedByFocus(TWinControl* c) {
  return dynamic_cast<THintWindow*>(c) || c->ClassName() == "TCompactWindow" || dynamic_cast<TKsqCustomToolBar*>(c);
}

// Showing glow buttons inside a windowed control, depth-first through its enabled and
// visible windowed children.
template <class Visit>
bool ForGlowButtonsInside(TWinControl* w, Visit visit) {
  for (int i = 0; i < w->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(w->Controls(i));
    if (!child) continue;
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(child)) {
      if (glow->Showing() && visit(glow)) return true;
    } else if (child->Enabled() && child->Visible() && ForGlowButtonsInside(child, visit)) {
      return true;
    }
  }
  return false;
}

// A minimized pager's pop-up that shows is hidden; the toolbars go back to the pager's page
// once the key's handlers are done with the page copy they run on.
void HidePopupOfMinimized(TKsqToolBarPager* pager) {
  if (pager && pager->MinimizedWindowShowing()) pager->MinimizedWindow()->HideAndPostRelease();
}

// True when a compact group's window of the page showed: it is closed now.
bool CloseShownGroupWindow(TKsqPage* page) {
  for (int i = 0; i < page->ToolBarCount(); ++i) {
    TKsqCustomToolBar* group = page->ToolBars(i);
    if (group->CompactWindow() && group->CompactWindow()->Visible()) {
      group->HideCompactWindow();
      return true;
    }
  }
  return false;
}

// Escape in a group's window: its compact button takes the focus (the activation goes back to
// the form or the minimized pager's pop-up holding it, which stays), then the window closes.
void FocusButtonAndClose(TKsqCustomToolBar* group) {
  if (TKsqGlowButton* button = group->CompactButton(); button && button->CanFocus()) button->SetFocus();
  group->HideCompactWindow();
}

}  // namespace

namespace ksq_toolbar_detail {

bool TypesKeyTip(WORD key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool MatchGlowButton(TKsqCustomGlowButton* b, const std::string& text, int& candidates) {
  const std::string hint = Upper(b->ShortCutHint());
  if (hint != text) {
    if (hint.empty()) return false;
    if (hint.starts_with(text)) ++candidates;
    else b->HideShortCutHint();
    return false;
  }
  if (!b->Visible() || !b->Enabled()) return false;
  if (b->CanFocus()) b->SetFocus();
  b->Repaint();
  b->PressByKey();
  return true;
}

bool IsButtonPress(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK ||
         msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK;
}

void PassPressOn(HWND from, const TMessage& press) {
  POINT at{XOf(press.LParam), YOf(press.LParam)};
  ClientToScreen(from, &at);
  const HWND target = WindowFromPoint(at);
  if (!target || target == from || GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId()) return;
  const LRESULT hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
  if (hit == HTCLIENT) {
    ScreenToClient(target, &at);
    PostMessageA(target, press.Msg, press.WParam, MAKELPARAM(at.x, at.y));
  } else if (hit > HTCLIENT) {
    // Each non-client press stands as far below its client one (WM_NCLBUTTONDOWN, ...).
    PostMessageA(target, press.Msg - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN), WPARAM(hit), MAKELPARAM(at.x, at.y));
  }
}

}  // namespace ksq_toolbar_detail

void KeyTipBeep() {
  if (BeepHandler()) BeepHandler()();
  else MessageBeep(0);
}

void SetKeyTipBeepHandler(std::function<void()> handler) { BeepHandler() = std::move(handler); }

// ---- Messages -----------------------------------------------------------------------------
TKsqPage* TKsqCustomToolBar::ParentPage() const { return dynamic_cast<TKsqPage*>(Parent()); }

void TKsqCustomToolBar::WMGetDlgCode(TMessage& m) { m.Result = menuKeyboardMode_ || InRibbonGroup() ? 1 : 0; }

// Alt alone (key 0), F10 or Alt with a button's accelerator, passed on by the form. In the
// menu mode F10 leaves it, as a form's own menu bar does: left to the system, it started the
// form's system menu under the lit button, and the next F10 opened that menu.
void TKsqCustomToolBar::WMSysCommand(TMessage& m) {
  const WORD key = LOWORD(m.LParam);
  const bool keyMenu = (m.WParam & 0xFFF0) == SC_KEYMENU;
  if (menuKeyboardMode_ && keyMenu && key == 0) {
    m.Result = 1;
    EndMenuMode();
    return;
  }
  const bool ours =
      !menuKeyboardMode_ && Enabled() && Showing() && menu_ && keyMenu && key != ' ' && key != '-' && !GetCapture();
  TKsqCustomToolBarButton* button = ours && key ? FindAccelButton(char(key)) : nullptr;
  if (!ours || (key && !button)) {
    TCustomControl::Dispatch(m);
    return;
  }
  m.Result = 1;
  RunMenuLoop(button);
}

void TKsqCustomToolBar::WMKeyDown(TMessage& m) {
  if (menuKeyboardMode_) {
    MenuModeKeyDown(m);
    return;
  }
  if (Parent() && Parent()->ClassName() == "TCompactWindow" && CompactWindowKeyDown(m)) return;
  // A bar with no control that takes the focus (menu buttons only) holds it itself: when its
  // page's tips show, the keys typed go to the tips as its buttons' keys do, or nothing took
  // them and the tips stayed up; Escape closes what a button's Escape closes.
  if (TKsqPage* page = ParentPage(); page && (page->KeyTipMode() || m.WParam == VK_ESCAPE)) {
    const std::shared_ptr<bool> alive = alive_;
    WORD key = WORD(m.WParam);
    ChildKeyDown(this, key);
    if (!*alive) return;
  }
  TCustomControl::Dispatch(m);
}

void TKsqCustomToolBar::MenuModeKeyDown(TMessage& m) {
  const std::shared_ptr<bool> alive = alive_;
  auto* hot = dynamic_cast<TKsqCustomToolBarButton*>(hotControl_);
  const int last = controlList_->Count() - 1;
  switch (m.WParam) {
    case VK_RETURN:
    case VK_DOWN:
      if (hot) hot->OpenMenu();
      if (m.WParam == VK_DOWN) return;
      break;
    case VK_ESCAPE: EndMenuMode(); break;
    case VK_LEFT:
      if (hot) {
        int i = hot->IndexInToolBar() - 1;
        if (i < 0 || i > last) i = last;
        if (i >= 0) SetHotItem(i);
      }
      break;
    case VK_RIGHT: {
      int i = (hot ? hot->IndexInToolBar() : -1) + 1;
      if (i < 0 || i > last) i = 0;
      SetHotItem(i);
      break;
    }
    default: break;
  }
  if (*alive) TCustomControl::Dispatch(m);
}

// Keys of a compact group's clone in its window: its key tips, back to the pager, into the
// controls.
bool TKsqCustomToolBar::CompactWindowKeyDown(TMessage& m) {
  const WORD key = WORD(m.WParam);
  TKsqCustomToolBar* compacted = compactClone_;
  TKsqPage* page = compacted ? compacted->ParentPage() : nullptr;
  if (page && keyTipsShown_) {
    if (!TypesKeyTip(key)) {
      HideKeyTips();
      if (key == VK_ESCAPE && page->Pager()) {
        if (TKsqCustomGlowButton* button = compacted->compactButton_; button && button->Visible() && button->CanFocus())
          button->SetFocus();
        page->ShowToolBarShortCutHints();
        TCustomControl::Dispatch(m);
        return true;
      }
    } else {
      int candidates = 0;
      const std::shared_ptr<bool> alive = alive_;
      if (MatchKeyTip(page->AppendKeyTipText(char(key)), candidates) && *alive) HideKeyTips();
      if (!*alive) return true;
    }
  }
  if (key == VK_ESCAPE && page) {
    FocusButtonAndClose(compacted);
    return true;
  }
  if (key == VK_UP && page && page->Pager() && page->Pager()->CanFocus()) page->Pager()->SetFocus();
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_DOWN)
    if (TWinControl* first = FirstFocusControl(true); first && first->CanFocus()) first->SetFocus();
  return false;
}

// The mouse gone elsewhere ends the menu mode; taken again through the bar itself (a title's
// press in the mode) it never left. Told otherwise, the mode ended under the title's press, and
// the title then held the mouse through a bar that no longer did: the next press the bar took
// in the mode went to it and opened its drop-down.
void TKsqCustomToolBar::WMCaptureChanged(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (HandleAllocated() && reinterpret_cast<HWND>(m.LParam) == Handle()) return;
  if (menuKeyboardMode_ && menuModePending_) EndMenuMode();
}

// Alt ends the menu mode. The press that does is the bar's alone: seen by the system too, its
// release started the mode again.
void TKsqCustomToolBar::CNSysKeyDown(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (m.WParam != VK_MENU) return;
  if (menuKeyboardMode_) m.Result = 1;
  EndMenuMode();
}

// In keyboard menu mode a character is an accelerator of the bar's buttons.
void TKsqCustomToolBar::CNChar(TMessage& m) {
  if (menuKeyboardMode_ && !ComponentState().Contains(csDesigning)) {
    if (Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) {
      m.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(m);
}

// The bar itself never keeps the focus: its first control takes it (not in a compact window,
// whose clone hands it on by its own keys).
void TKsqCustomToolBar::CMFocusChanged(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (reinterpret_cast<TWinControl*>(m.LParam) != this || controlList_->Count() == 0) return;
  if (Parent() && Parent()->ClassName() == "TCompactWindow") return;
  if (TWinControl* first = FirstFocusControl(true); first && first->CanFocus()) first->SetFocus();
}

// ---- Keyboard menu mode -------------------------------------------------------------------
bool TKsqCustomToolBar::IsMenuShortCut(TMessage& message) { return menu_ && menu_->IsShortCut(message); }

bool TKsqCustomToolBar::RunMenuLoop(TKsqCustomToolBarButton* button) {
  if (menuKeyboardMode_) {
    if (!button) return false;
    SwitchMenuButton(button, false);
    return true;
  }
  const std::shared_ptr<bool> alive = alive_;
  // A bar freed inside the loop ended its menu mode as it went.
  TScopeGuard end([&] {
    if (*alive) EndMenuMode();
  });
  EnterMenuMode(button);
  if (!*alive || !menu_) return false;
  // The entry's drop-down, closed by a click away, has ended the mode already.
  menuKeyboardMode_ = menuModeEntered_;
  while (*alive && menuKeyboardMode_) {
    Application->HandleMessage();
    if (Application->Terminated() && *alive) menuKeyboardMode_ = false;
  }
  return *alive && menuEnterPressed_;
}

void TKsqCustomToolBar::EnterMenuMode(TKsqCustomToolBarButton* button) {
  menuModeEntered_ = true;
  SetCapture(Handle());
  menuMode_ = true;
  InstallMenuKeyHook();
  if (button) {
    SetHotItem(button->IndexInToolBar());
    button->OpenMenu();
  } else {
    SetHotItem(0);
    menuModePending_ = true;
  }
}

bool TKsqCustomToolBar::SetHotControl(TControl* control) {
  if (control) {
    if (auto* button = dynamic_cast<TKsqCustomToolBarButton*>(control)) button->SetHot(true);
    return true;
  }
  if (!hotControl_) return false;
  if (auto* button = dynamic_cast<TKsqCustomToolBarButton*>(hotControl_)) button->SetHot(false);
  hotControl_ = nullptr;
  return true;
}

bool TKsqCustomToolBar::SetHotItem(int index) {
  if (index < 0) {
    SetHotControl(nullptr);
    return true;
  }
  int count = 0;
  for (int i = 0; i < controlList_->Count(); ++i) {
    auto* button = dynamic_cast<TKsqToolBarMenuButton*>(ControlAt(controlList_.get(), i));
    if (!button || !button->Visible() || !button->Enabled()) continue;
    if (state_ == 0 && hiddenControls_->IndexOf(button) >= 0) continue;
    if (count++ == index) return SetHotControl(button);
  }
  return false;
}

// ---- Focus --------------------------------------------------------------------------------
TWinControl* TKsqCustomToolBar::FirstFocusControl(bool onlyFocusable) {
  if (compact_) return compactButton_ && (!onlyFocusable || compactButton_->CanFocus()) ? compactButton_ : nullptr;
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  for (TWinControl* c : list)
    if (!PassedByFocus(c) && (!onlyFocusable || c->CanFocus())) return c;
  return nullptr;
}

TWinControl* TKsqCustomToolBar::LastFocusControl(bool onlyFocusable) {
  if (compact_) return compactButton_ && (!onlyFocusable || compactButton_->CanFocus()) ? compactButton_ : nullptr;
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  for (auto c = list.rbegin(); c != list.rend(); ++c)
    if (!PassedByFocus(*c) && (!onlyFocusable || (*c)->CanFocus())) return *c;
  return nullptr;
}

// Left and Right from a control: its neighbour in the bar's tab order, and at either end the
// next toolbar of the page by Left, round the page.
void TKsqCustomToolBar::FocusNeighbour(TWinControl* sender, bool forward) {
  std::vector<TWinControl*> all, order;
  GetTabOrderList(all);
  for (TWinControl* c : all)
    if (!dynamic_cast<THintWindow*>(c) && c->ClassName() != "TKsqToolBarContainer" && c->CanFocus()) order.push_back(c);
  const int i = int(std::find(order.begin(), order.end(), sender) - order.begin());
  const int last = int(order.size()) - 1;
  TKsqPage* page = ParentPage();
  TWinControl* target = nullptr;
  if (page && i == (forward ? last : 0)) {
    std::vector<TKsqCustomToolBar*> bars;
    page->CollectVisibleToolBars(bars);
    const int b = int(std::find(bars.begin(), bars.end(), this) - bars.begin());
    const int lastBar = int(bars.size()) - 1;
    if (b <= lastBar) {
      TKsqCustomToolBar* next = forward ? bars[b < lastBar ? b + 1 : 0] : bars[b > 0 ? b - 1 : lastBar];
      target = forward ? next->FirstFocusControl(true) : next->LastFocusControl(true);
    }
  } else if (forward ? i < last : i > 0 && i <= last) {
    target = order[forward ? i + 1 : i - 1];
  }
  if (target && target->CanFocus()) target->SetFocus();
}

void TKsqCustomToolBar::ChildKeyDown(TObject* sender, WORD& key) {
  auto* windowed = dynamic_cast<TWinControl*>(sender);
  if (!windowed) return;
  const std::shared_ptr<bool> alive = alive_;
  TKsqPage* page = ParentPage();
  if (page && page->KeyTipMode()) {
    if (!TypesKeyTip(key)) {
      page->HideToolBarShortCutHints();
      // Escape steps back to the tabs' key tips.
      if (key == VK_ESCAPE && page->Pager()) page->Pager()->EnterKeyTipMode();
    } else if (page->HandleToolBarShortCutKey(page->AppendKeyTipText(char(key))) && *alive)
      page->HideToolBarShortCutHints();
    if (!*alive) return;
  }
  // Escape closes a group window of the page that shows, keeping the focus; else a minimized
  // pager's pop-up before the pager takes the focus.
  if (key == VK_ESCAPE && page && CloseShownGroupWindow(page)) return;
  TKsqToolBarPager* pager = page ? page->Pager() : nullptr;
  if (key == VK_ESCAPE) HidePopupOfMinimized(pager);
  if ((key == VK_ESCAPE || key == VK_UP) && pager) {
    if (pager->CanFocus()) pager->SetFocus();
  } else if (key == VK_LEFT || key == VK_RIGHT) {
    FocusNeighbour(windowed, key == VK_RIGHT);
  }
}

// ---- Key tips -----------------------------------------------------------------------------
void TKsqCustomToolBar::ShowKeyTips() {
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!c->Enabled() || !c->Visible()) continue;
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c)) glow->ShowShortCutHint();
    else if (auto* w = dynamic_cast<TWinControl*>(c))
      ForGlowButtonsInside(w, [](TKsqCustomGlowButton* b) { return b->ShowShortCutHint(), false; });
  }
}

void TKsqCustomToolBar::HideKeyTips() {
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c)) glow->HideShortCutHint();
    else if (auto* w = dynamic_cast<TWinControl*>(c))
      ForGlowButtonsInside(w, [](TKsqCustomGlowButton* b) { return b->HideShortCutHint(), false; });
  }
  keyTipsShown_ = false;
}

bool TKsqCustomToolBar::MatchKeyTip(const std::string& typed, int& candidates) {
  const std::string text = Upper(typed);
  const std::shared_ptr<bool> alive = alive_;
  TKsqPage* page = ParentPage();
  TKsqToolBarPager* pager = page ? page->Pager() : nullptr;
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c)) {
      if (!MatchGlowButton(glow, text, candidates)) continue;
      if (!*alive) return true;
      // Any other button did its work: a minimized pager's pop-up closes.
      if (glow != compactButton_) HidePopupOfMinimized(pager);
      // The compact group's button opened its window: the clone's tips take over.
      if (compact_ && compactClone_ && ParentPage()) {
        compactClone_->ShowKeyTips();
        compactClone_->keyTipsShown_ = true;
        if (compactClone_->CanFocus()) compactClone_->SetFocus();
      }
      return true;
    }
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && w->Enabled() && w->Visible() &&
        ForGlowButtonsInside(w, [&](TKsqCustomGlowButton* b) { return MatchGlowButton(b, text, candidates); }))
      return true;
  }
  return false;
}

// ---- Rows and key-tip places --------------------------------------------------------------
void TKsqCustomToolBar::UpdateRowTops() {
  TKsqPage* page = ParentPage();
  TWinControl* holder = page ? page->Parent() : nullptr;
  if (!holder || (!dynamic_cast<TKsqToolBarPager*>(holder) && holder->ClassName() != "TMinimizedRibbonWindow")) return;
  std::fill(std::begin(rowTops_), std::end(rowTops_), kNoRow);
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    if (!c->Visible() || c->Top() < 0) continue;
    for (int& row : rowTops_) {
      if (row == kNoRow) row = c->Top();
      if (InRow(c->Top(), row)) break;
    }
  }
  if (rowTops_[1] < rowTops_[0] && rowTops_[1] > 0) std::swap(rowTops_[0], rowTops_[1]);
  if (rowTops_[2] < rowTops_[1] && rowTops_[2] > 0 && rowTops_[1] > 0) std::swap(rowTops_[1], rowTops_[2]);
}

void TKsqCustomToolBar::KeyTipPosition(TObject* sender, TButtonSizeState, TShortCutHintPos& position) {
  auto* c = dynamic_cast<TControl*>(sender);
  if (position != shpAuto || !c) return;
  if (c->Height() >= Height() - captionHeight_ - kLargeButtonRoom) {
    position = shpBottom;
    return;
  }
  const bool threeRows = rowTops_[2] > 0;
  for (int row = 0; row < 2; ++row)
    if (InRow(c->Top(), rowTops_[row])) {
      position = threeRows ? kRowTipPlaces[row].ThreeRows : kRowTipPlaces[row].FewerRows;
      return;
    }
  position = shpBottomLeft;
}

// ---- Hooks in glow buttons ----------------------------------------------------------------
// On a page a glow button hands the bar its keys and asks it where its key tip goes; in a
// dock panel its click closes the option pop-up.
void TKsqCustomToolBar::InstallGlowHooks(TControl* control) {
  auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control);
  if (!glow || ComponentState().Contains(csDesigning) || !Parent()) return;
  if (Parent()->ClassName() == "TKsqPage") {
    glow->OnInternalKeyDown = GlowKeyHook();
    glow->OnGetShortCutHintPos = [this](TObject* s, TButtonSizeState st, TShortCutHintPos& p) {
      KeyTipPosition(s, st, p);
    };
  } else if (state_ == 0) {
    glow->OnInternalClick = [this](TObject*) { HideOptionWindow(); };
  }
}

TKeyEvent TKsqCustomToolBar::GlowKeyHook() { return TKeyEvent(this, &TKsqCustomToolBar::GlowKeyDown); }

void TKsqCustomToolBar::GlowKeyDown(TObject* sender, WORD& key, TShiftState) { ChildKeyDown(sender, key); }

void TKsqCustomToolBar::ClearGlowHooks(TControl* control) {
  auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control);
  if (!glow) return;
  glow->OnInternalKeyDown = nullptr;
  glow->OnGetShortCutHintPos = nullptr;
  glow->OnInternalClick = nullptr;
}

// ---- The page's side ----------------------------------------------------------------------
void TKsqPage::ShowToolBarShortCutHints() {
  if (!keyTipMode_) SetCapture(Handle());
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TKsqCustomToolBar*>(Controls(i)); bar && bar->Visible() && bar->Enabled())
      bar->ShowKeyTips();
  keyTipMode_ = true;
  keyTipText_.clear();
}

void TKsqPage::HideToolBarShortCutHints() {
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TKsqCustomToolBar*>(Controls(i)); bar && bar->Visible()) bar->HideKeyTips();
  keyTipMode_ = false;
  keyTipText_.clear();
}

// A miss with no candidate left beeps and leaves key-tip mode, capture and all.
bool TKsqPage::HandleToolBarShortCutKey(const std::string& text) {
  int candidates = 0;
  std::vector<TKsqCustomToolBar*> bars;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TKsqCustomToolBar*>(Controls(i)); bar && bar->Visible()) bars.push_back(bar);
  for (TKsqCustomToolBar* bar : bars)
    if (bar->MatchKeyTip(text, candidates)) return true;
  if (candidates > 0) return false;
  HideToolBarShortCutHints();
  KeyTipBeep();
  return false;
}

void TKsqPage::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (keyTipMode_) HideToolBarShortCutHints();
}
