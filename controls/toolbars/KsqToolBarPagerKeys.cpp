// The pager and the keyboard: arrows, Escape and Alt accelerators between the tabs; the key
// tips a tap of Alt or F10 shows over the tabs, the quick-access bar and the shape buttons,
// typed to select a tab (whose toolbars then show theirs) or press a button.
#include <algorithm>

#include "Forms.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPressWatch.h"
#include "KsqToolBarQuickAccess.h"
#include "KsqToolBarStyler.h"
#include "TypInfo.h"

namespace {

constexpr const char* kShapeButtonClass = "TKSQSHAPEBUTTON";
constexpr const char* kHintProperty = "ShortCutHint";

bool HoldsKeyTipKey() { return KeyIsDown(VK_MENU) || KeyIsDown(VK_F10); }

bool IsShapeButton(TControl* c) { return Upper(c->ClassName()) == kShapeButtonClass; }

// What a shape button publishes as its key tip; empty without a string property of that name.
std::string PublishedHint(TControl* c) {
  const PPropInfo prop = GetPropInfo(c, kHintProperty);
  if (!prop || (prop->Kind() != tkString && prop->Kind() != tkLString)) return {};
  return GetStrProp(c, kHintProperty);
}

// The children of the shape-button class, taken before any of them is clicked.
std::vector<TControl*> ShapeButtons(TWinControl* pager) {
  std::vector<TControl*> found;
  for (int i = 0; i < pager->ControlCount(); ++i)
    if (IsShapeButton(pager->Controls(i))) found.push_back(pager->Controls(i));
  return found;
}

void FocusFirstToolBar(TKsqPage* page) {
  if (TKsqCustomToolBar* bar = page->FirstToolBar(true); bar && bar->CanFocus()) bar->SetFocus();
}

}  // namespace

// ---- Key-tip windows ------------------------------------------------------------------------
TShortCutHintWindow* TKsqToolBarPager::CreateKeyTipWindow() {
  auto* window = new TShortCutHintWindow(this);
  window->SetColor(clWhite);
  if (currentStyler_)
    window->SetColorTo(currentStyler_->ButtonAppearance()->Get<&ksq_toolbar::TButtonAppearanceValues::Color>());
  keyTipWindows_.push_back(window);
  return window;
}

void TKsqToolBarPager::FreeKeyTipWindow(TShortCutHintWindow* window) {
  auto entry = std::find(keyTipWindows_.begin(), keyTipWindows_.end(), window);
  if (!window || entry == keyTipWindows_.end()) return;
  *entry = nullptr;
  delete window;
}

bool TKsqToolBarPager::TabShown(int index) const {
  return index >= 0 && index < PageCount() && Pages(index)->TabVisible();
}

// ---- Key-tip mode ---------------------------------------------------------------------------
void TKsqToolBarPager::EnterKeyTipMode() {
  if (!keyTipMode_ && HandleAllocated()) SetCapture(Handle());
  for (int i = 0; i < PageCount(); ++i) Pages(i)->ShowTabShortCutHint();
  if (quickAccessToolBar_) quickAccessToolBar_->ShowQATShortCutHints();
  keyTipMode_ = true;
  keyTipText_.clear();
  ShowShapeButtonKeyTips(true);
}

void TKsqToolBarPager::LeaveKeyTipMode(bool alsoToolBars) {
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  for (int i = 0; i < PageCount(); ++i) {
    Pages(i)->HideTabShortCutHint();
    if (alsoToolBars) Pages(i)->HideToolBarShortCutHints();
  }
  if (quickAccessToolBar_) quickAccessToolBar_->HideQATShortCutHints();
  if (keyTipMode_) ShowShapeButtonKeyTips(false);
  keyTipMode_ = false;
}

void TKsqToolBarPager::ShowShapeButtonKeyTips(bool show) {
  for (TControl* c : ShapeButtons(this)) c->Perform(kShapeButtonKeyTipMessage, 1, show ? 1 : 0);
}

void TKsqToolBarPager::ActivateKeyTips() {
  TCustomForm* form = ParentForm();
  if (!form || !form->HandleAllocated() || GetActiveWindow() != form->Handle()) return;
  if (!Focused() && CanFocus()) SetFocus();
  EnterKeyTipMode();
}

// ---- Alt and F10: a tap shows the key tips on release, a held Alt after kAltHoldTime --------
void TKsqToolBarPager::StopKeyTipTimer() {
  keyTipElapsed_ = 0;
  keyTipTimer_->SetEnabled(false);
  keyTipTimerRunning_ = false;
}

void TKsqToolBarPager::KeyTipTimerTick(TObject*) {
  if (!keyTipTimerRunning_) {
    keyTipTimer_->SetEnabled(false);
    keyTipElapsed_ = 0;
    return;
  }
  if (!HoldsKeyTipKey()) {
    StopKeyTipTimer();
    altPressed_ = false;
  } else {
    keyTipElapsed_ += int(keyTipTimer_->Interval());
    if (keyTipElapsed_ < kAltHoldTime || !KeyIsDown(VK_MENU)) return;
    StopKeyTipTimer();
  }
  ActivateKeyTips();
  if (TKsqPage* page = ActivePage(); page && page->KeyTipMode()) page->HideToolBarShortCutHints();
}

// Escape the form's focus leaves to the form (the pager's own too) closes a minimized pager's
// pop-up first: passed on to the pop-up's controls, it left the window up behind the form. A
// focus inside the pop-up or its group windows has its own Escape.
void TKsqToolBarPager::CMDialogKey(TMessage& m) {
  if (m.WParam == VK_ESCAPE && MinimizedWindowShowing() &&
      !ksq_toolbar_detail::WindowHolds(minimizedWindow_->Handle(), GetFocus())) {
    HideMinimizedWindow();
    m.Result = 1;
    return;
  }
  const bool keyTipKey = m.WParam == VK_MENU || m.WParam == VK_F10;
  if (!TabStop() || !ActivePage() || !keyTipKey) {
    keyTipTimerRunning_ = false;
  } else if (!keyTipMode_ && CanFocusByKey()) {
    m.Result = 1;
    altPressed_ = true;
    keyTipTimerRunning_ = true;
    keyTipTimer_->SetEnabled(true);
  } else if (keyTipMode_ && !altPressed_) {
    LeaveKeyTipMode(false);
    m.Result = 1;
    return;
  }
  TCustomControl::Dispatch(m);
}

void TKsqToolBarPager::KeyUp(WORD& key, TShiftState shift) {
  TCustomControl::KeyUp(key, shift);
  altPressed_ = shift.Contains(ssAlt);
}

// Alt with a tab caption's accelerator selects that tab.
void TKsqToolBarPager::CMDialogChar(TMessage& m) {
  keyTipTimerRunning_ = false;
  if (KeyIsDown(VK_MENU) && CanFocusByKey())
    for (int i = 0; i < PageCount(); ++i)
      if (TabShown(i) && IsAccel(char(m.WParam), Pages(i)->Caption())) {
        m.Result = 1;
        SetActivePageIndex(i);
        return;
      }
  TCustomControl::Dispatch(m);
}

// ---- Keys and focus -------------------------------------------------------------------------
void TKsqToolBarPager::WMKeyDown(TMessage& m) {
  const WORD key = WORD(m.WParam);
  switch (key) {
    case VK_ESCAPE:
      LeaveKeyTipMode(false);
      FocusControlBefore();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      LeaveKeyTipMode(false);
      SelectNextPage(key == VK_RIGHT);
      break;
    case VK_DOWN:
      if (TKsqPage* page = ActivePage(); page && Focused() && page->ToolBarCount() > 0)
        if (TKsqCustomToolBar* bar = page->FirstToolBar(true); bar && bar->CanFocus()) {
          bar->SetFocus();
          LeaveKeyTipMode(false);
        }
      break;
    default:
      if (keyTipMode_) TypeKeyTip(key);
  }
  TCustomControl::Dispatch(m);
}

// Backward from the pager among its parent's own children, tab stops or not.
void TKsqToolBarPager::FocusControlBefore() {
  if (!Parent()) return;
  if (TWinControl* before = Parent()->FindNextControl(this, false, false, true); before && before->CanFocus())
    before->SetFocus();
}

void TKsqToolBarPager::CMFocusChanged(TMessage& m) {
  TCustomControl::Dispatch(m);
  if (!FocusWithin(m.LParam)) {
    LeaveKeyTipMode(false);
    if (TKsqPage* page = ActivePage()) page->HideToolBarShortCutHints();
  }
  InvalidateTab(-1);
}

// The pager has the focus, or (told by another control) a window inside it has.
bool TKsqToolBarPager::FocusWithin(LPARAM sender) {
  if (Focused()) return true;
  if (reinterpret_cast<TWinControl*>(sender) == this || !HandleAllocated()) return false;
  HWND w = GetFocus();
  for (int i = 0; w && i < kFocusChainLimit; ++i, w = GetParent(w))
    if (w == Handle()) return true;
  return false;
}

// On glass nothing is erased: the frame shows through.
void TKsqToolBarPager::WMEraseBkgnd(TMessage& m) {
  if (glass_) m.Result = 1;
  else TCustomControl::Dispatch(m);
}

// ---- Typing key tips ------------------------------------------------------------------------
// A full match ends the typing: later walks do not press a second control. Every tip still
// starting with the text keeps the mode and is no miss. Keys other than digits and letters
// match nothing.
void TKsqToolBarPager::TypeKeyTip(WORD key) {
  if (!TypesKeyTip(key)) {
    LeaveKeyTipMode(false);
    KeyTipBeep();
    return;
  }
  keyTipText_ += char(key);
  const std::string text = keyTipText_;
  bool matched = false;
  int remaining = 0;
  bool done = TypeTabKeyTip(text, matched, remaining);
  if (!done && !matched && quickAccessToolBar_) {
    const int before = remaining;
    done = quickAccessToolBar_->HandleQATShortCutKey(text, remaining);
    if (done) LeaveKeyTipMode(false);
    matched = done || remaining > before;
  }
  if (!done) {
    const int before = remaining;
    done = TypeShapeButtonKeyTips(text, remaining);
    matched = matched || done || remaining > before;
  }
  if (remaining == 0) LeaveKeyTipMode(false);
  if (!matched) KeyTipBeep();
}

// True on a full match; matched also for candidates; remaining counts the tab tips shown.
bool TKsqToolBarPager::TypeTabKeyTip(const std::string& text, bool& matched, int& remaining) {
  for (int i = 0; i < PageCount(); ++i) {
    TKsqPage* page = Pages(i);
    const std::string hint = Upper(page->ShortCutHint());
    if (hint == text) {
      LeaveKeyTipMode(false);
      if (page->TabEnabled() && page->TabVisible()) OpenTypedPage(i);
      matched = true;
      return true;
    }
    if (!hint.empty()) {
      if (hint.starts_with(text)) matched = true;
      else page->HideTabShortCutHint();
    }
    if (page->tabKeyTip_ && page->tabKeyTip_->HandleAllocated() && IsWindowVisible(page->tabKeyTip_->Handle()))
      ++remaining;
  }
  return false;
}

// The typed tab's page shows its toolbars' key tips, on the page or in the minimized pop-up.
void TKsqToolBarPager::OpenTypedPage(int index) {
  SetActivePageIndex(index);
  TKsqPage* active = ActivePage();
  if (!active) return;
  if (expanded_) {
    FocusFirstToolBar(active);
    active->ShowToolBarShortCutHints();
    return;
  }
  if (!MinimizedWindowShowing()) ShowMinimizedWindow();
  if (TKsqPage* copy = active->PopupTwin()) {
    FocusFirstToolBar(copy);
    copy->ShowToolBarShortCutHints();
  }
}

// True when a shape button's tip was typed in full and it was clicked; its candidates count
// as remaining, so their longer tips can still be typed.
bool TKsqToolBarPager::TypeShapeButtonKeyTips(const std::string& text, int& remaining) {
  for (TControl* c : ShapeButtons(this)) {
    const std::string hint = Upper(PublishedHint(c));
    if (hint.empty()) continue;
    if (hint == text) {
      if (!c->Enabled()) continue;
      c->Repaint();
      c->Click();
      LeaveKeyTipMode(false);
      return true;
    }
    if (hint.starts_with(text)) ++remaining;
    else c->Perform(kShapeButtonKeyTipMessage, 1, 0);
  }
  return false;
}

// ---- The page's tab key tip -----------------------------------------------------------------
namespace {
// Where a tab's key tip goes (screen); other places leave the point as it is.
void PlaceTabKeyTip(TShortCutHintPos pos, POINT p, const TRect& tab, int w, int h, POINT& at) {
  const int tabWidth = tab.Width(), tabHeight = tab.Height();
  switch (pos) {
    case shpLeft: at = {p.x - w / 2, p.y + (tabHeight - h) / 2}; return;
    case shpTop: at = {p.x + (tabWidth - w) / 2, p.y - h / 2}; return;
    case shpRight: at = {p.x + tabWidth - w / 2, p.y + (tabHeight - h) / 2}; return;
    case shpBottom: at = {p.x + (tabWidth - w) / 2, p.y + tabHeight - h / 2}; return;
    default: return;
  }
}
}  // namespace

void TKsqPage::ShowTabShortCutHint() {
  if (!pager_ || !tabEnabled_ || !tabVisible_) return;
  if (!tabKeyTip_) tabKeyTip_ = pager_->CreateKeyTipWindow();
  TShortCutHintWindow* tip = tabKeyTip_;
  HideShortCutHintWindow(tip);
  tip->SetTipText(shortCutHint_);
  tip->SetColor(clWhite);
  if (TCustomKsqToolBarStyler* styler = pager_->CurrentStyler())
    tip->SetColorTo(styler->GlowButtonAppearance()->Color());
  const TRect tab = pager_->GetTabRect(this);
  const POINT p = pager_->ClientToScreen({tab.left, tab.top});
  POINT at{tip->Left(), tip->Top()};  // a place the table lacks keeps the tip where it was
  PlaceTabKeyTip(shortCutHintPos_, p, tab, tip->Width(), tip->Height(), at);
  ShowShortCutHintWindowAt(tip, at);
}

void TKsqPage::HideTabShortCutHint() {
  if (!tabKeyTip_ || !pager_) return;
  HideShortCutHintWindow(tabKeyTip_);
  pager_->FreeKeyTipWindow(tabKeyTip_);
  tabKeyTip_ = nullptr;
}
