// A ribbon page's group made to fit: its glow buttons shrink and grow in runs of up to three
// (large with the caption under the picture, label with the caption beside it, glyph alone),
// and when nothing shrinks any more the whole group becomes one compact button whose click
// shows the group's clone in a stay-on-top pop-up window below it.
#include <algorithm>
#include <cstdlib>

#include "ImgList.h"
#include "KsqToolBarCompact.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPressWatch.h"
#include "KsqToolBarStyler.h"
#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TCompactWindow)

namespace {
const bool registeredCompact = (RegisterClasses({TCompactWindow::StaticClass()}), true);

using ksq_toolbar_detail::StopWatchingPresses;
using ksq_toolbar_detail::WatchPresses;
using ksq_toolbar_detail::WindowHolds;

constexpr int kRunLength = 3, kHideInterval = 1, kCornerEllipse = 4, kFrameSpill = 4;

// The minimized pager's pop-up the bar's page lies in, or none.
TMinimizedRibbonWindow* PopupAround(const TKsqCustomToolBar* bar) {
  TKsqPage* page = bar ? dynamic_cast<TKsqPage*>(bar->Parent()) : nullptr;
  return page ? dynamic_cast<TMinimizedRibbonWindow*>(page->Parent()) : nullptr;
}

// One kind of size step. Its gain is (the sum or the largest of the old widths) less (the
// sum or the largest of the new ones): a run of large buttons becomes one column of labels,
// a column of labels one of glyphs, and back.
struct TSizeStepRule {
  TButtonSizeState From, To;
  bool Shrink;
  bool SameColumn;  // members after the first share its Left
  bool SumOld, SumNew;
};

// Each direction tries its first rule, the second only when the first found no run.
constexpr TSizeStepRule kShrinkRules[] = {
    {bsLarge, bsLabel, true, false, true, false},
    {bsLabel, bsGlyph, true, true, false, false},
};
constexpr TSizeStepRule kGrowRules[] = {
    {bsGlyph, bsLabel, false, true, false, false},
    {bsLabel, bsLarge, false, false, false, true},
};

bool Qualifies(TControl* control, const TSizeStepRule& rule, const TControl* first) {
  auto* glow = dynamic_cast<TKsqCustomGlowButton*>(control);
  if (!glow || !glow->AutoSize() || glow->SizeState() != rule.From) return false;
  if (rule.Shrink ? rule.From <= glow->MinButtonSizeState() : rule.From >= glow->MaxButtonSizeState()) return false;
  return !rule.SameColumn || control == first || control->Left() == first->Left();
}

// From the end of the order backwards: the first place where a control and the one before
// it both qualify starts the run. The scan stops at index 1: a run has two members at least.
std::vector<TKsqCustomGlowButton*> FindRun(const TDbgList* order, const TSizeStepRule& rule) {
  for (int i = order->Count() - 1; i >= 1; --i) {
    TControl* first = ControlAt(order, i);
    if (!Qualifies(first, rule, first) || !Qualifies(ControlAt(order, i - 1), rule, first)) continue;
    std::vector<TKsqCustomGlowButton*> run;
    for (int j = i; j >= 0 && i - j < kRunLength && Qualifies(ControlAt(order, j), rule, first); --j)
      run.push_back(static_cast<TKsqCustomGlowButton*>(ControlAt(order, j)));
    return run;
  }
  return {};
}

int WidthIn(TKsqCustomGlowButton* button, TButtonSizeState state, bool apply) {
  if (apply) {
    button->SetButtonSizeState(state);
    return button->Width();
  }
  TSize size;
  GetGlowButtonSizeForState(button, state, size);
  return size.cx;
}

// Every child but the bar's own windows moves, keeping its place.
void MoveChildren(TWinControl* from, TWinControl* to) {
  for (int i = 0; i < from->ControlCount();) {
    TControl* c = from->Controls(i);
    const std::string name = c->ClassName();
    if (name == "TCompactWindow" || name == "TOptionSelectorWindow") {
      ++i;
      continue;
    }
    const int left = c->Left(), top = c->Top();
    c->SetParent(to);
    c->SetBounds(left, top, c->Width(), c->Height());
  }
}

void CopyList(const TDbgList* from, TDbgList* to) {
  to->Clear();
  for (int i = 0; i < from->Count(); ++i) to->Add(from->GetItem(i));
}

// Below the group, else above it, else as low as the work area lets it; not past the work
// area's right edge where the group starts inside it.
POINT GroupWindowPlace(const RECT& group, SIZE size, const RECT& area) {
  POINT p{group.left, group.bottom + 1};
  if (p.y + size.cy > area.bottom)
    p.y = group.top - 1 - size.cy >= area.top ? group.top - 1 - size.cy : std::max(area.top, area.bottom - size.cy);
  if (p.x + size.cx > area.right && p.x < area.right) p.x = area.right - size.cx;
  return p;
}

bool AnyMenuOpen(const TWinControl* parent) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c); glow && glow->MenuOpen()) return true;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && AnyMenuOpen(w)) return true;
  }
  return false;
}

}  // namespace

RECT ksq_toolbar_detail::WorkAreaAt(POINT p) {
  RECT area;
  if (HMONITOR monitor = MonitorFromPoint(p, MONITOR_DEFAULTTONULL)) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) return info.rcWork;
  }
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// ---- Size steps -----------------------------------------------------------------------------
bool TKsqCustomToolBar::OnPage() const { return Parent() && Parent()->ClassName() == "TKsqPage"; }

bool TKsqCustomToolBar::StepsAllowed() const { return autoArrange_ && autoSizeBar_ && InRibbonGroup() && !compact_; }

int TKsqCustomToolBar::SizeStep(bool shrink, int& kind, bool apply) {
  if (!StepsAllowed()) return 0;
  const bool arranging = arranging_, reparenting = reparenting_;
  arranging_ = reparenting_ = true;
  CollectControlsInOrder(compactOrder_.get(), true);
  int gained = 0;
  bool found = false;
  for (const TSizeStepRule& rule : shrink ? kShrinkRules : kGrowRules) {
    const std::vector<TKsqCustomGlowButton*> run = FindRun(compactOrder_.get(), rule);
    if (run.empty()) continue;
    int oldSum = 0, oldMost = 0, newSum = 0, newMost = 0;
    for (TKsqCustomGlowButton* button : run) {
      const int before = button->Width(), after = WidthIn(button, rule.To, apply);
      oldSum += before;
      oldMost = std::max(oldMost, before);
      newSum += after;
      newMost = std::max(newMost, after);
    }
    kind = rule.To;
    gained = (rule.SumOld ? oldSum : oldMost) - (rule.SumNew ? newSum : newMost);
    found = true;
    break;
  }
  arranging_ = arranging;
  reparenting_ = reparenting;
  if (apply && found) ArrangeControls(true);
  return std::abs(gained);
}

int TKsqCustomToolBar::ShrinkStep(int& kind, bool apply) { return SizeStep(true, kind, apply); }

int TKsqCustomToolBar::GrowStep(int& kind, bool apply) { return SizeStep(false, kind, apply); }

void TKsqCustomToolBar::ShrinkAll() {
  int kind = 0;
  while (ShrinkStep(kind, true) > 0) {
  }
}

void TKsqCustomToolBar::GrowAll() {
  int kind = 0;
  while (GrowStep(kind, true) > 0) {
  }
}

// A large glow button of an arranging group (or of a compact one that arranged) fills the
// group's height above its caption.
void TKsqCustomToolBar::LargeButtonHeight(TObject* sender, int&, int& height) {
  auto* glow = dynamic_cast<TKsqCustomGlowButton*>(sender);
  if (glow && glow->SizeState() == bsLarge && (autoArrange_ || (compact_ && savedAutoArrange_)))
    height = Height() - captionHeight_ - 5;
}

// ---- Compact mode ---------------------------------------------------------------------------
void TKsqCustomToolBar::SetCompact(bool v) {
  if (v == compact_ || !OnPage() || !loadedOnce_) return;
  if (v) EnterCompactMode();
  else LeaveCompactMode();
}

int TKsqCustomToolBar::CompactWidth() const { return OnPage() ? compactButtonWidth_ : Width(); }

void TKsqCustomToolBar::EnterCompactMode() {
  savedAutoArrange_ = autoArrange_;
  savedAutoSizeBar_ = autoSizeBar_;
  savedPromoteUsedControls_ = promoteUsedControls_;
  SetAutoArrange(false);
  SetAutoSizeBar(false);
  SetPromoteUsedControls(false);
  if (!compactWindow_) MakeCompactWindow();
  if (!compactClone_) MakeCompactClone();
  compactWindow_->SetKsqToolBar(compactClone_);
  compactWindow_->SizeToToolBar();
  CopyToClone(true);
  SetWidth(CompactWidth());
  MakeCompactButton();
  compact_ = true;
  compactUsed_ = true;
}

void TKsqCustomToolBar::MakeCompactWindow() {
  auto* window = new TCompactWindow(this);
  if (!Name().empty()) window->SetName(Name() + "_CompactWindow");
  window->SetBorderIcons({});
  window->SetBorderStyle(bsNone);
  window->SetCtl3D(false);
  window->SetFormStyle(fsStayOnTop);
  window->SetVisible(false);
  window->SetAutoScroll(false);
  window->SetBorderWidth(0);
  window->SetParent(this);
  window->SetBounds(window->Left(), window->Top(), 30, 30);
  window->OnCloseQuery = OnCompactCloseQuery;
  compactWindow_ = window;
}

void TKsqCustomToolBar::MakeCompactClone() {
  auto* clone = new TKsqCustomToolBar(compactWindow_);
  if (!Name().empty()) clone->SetName(Name() + "_SelfClone");
  clone->SetParent(compactWindow_);
  clone->compactClone_ = this;
  if (OnDblClick) clone->OnDblClick = OnDblClick;
  if (OnKeyPress) clone->OnKeyPress = OnKeyPress;
  if (OnKeyDown) clone->OnKeyDown = OnKeyDown;
  if (OnKeyUp) clone->OnKeyUp = OnKeyUp;
  compactClone_ = clone;
}

void TKsqCustomToolBar::MakeCompactButton() {
  auto* button = new TKsqGlowButton(this);
  button->SetFocusType(ftNone);
  button->SetPicture(compactPicture_.get());
  if (compactPicture_->Empty() && images_ && compactImageIndex_ >= 0) LoadCompactPicture(button);
  button->SetCaption(compactCaption_.empty() ? caption_ : compactCaption_);  // a group given none shows its own
  button->SetWideCaption(compactWideCaption_);
  button->SetBounds(0, 0, compactButtonWidth_, Height());
  button->SetVisible(true);
  button->SetLayout(TButtonLayout::blGlyphTop);
  button->SetDropDownButton(true);
  button->SetDropDownPosition(dpBottom);
  button->SetDropDownSplit(false);
  button->SetOfficeHint(compactOfficeHint_.get());
  button->OnClick = [this](TObject* sender) { ToggleCompactWindow(sender); };
  button->SetStyle(bsCheck);
  button->SetShortCutHint(compactShortCutHint_);
  button->SetShortCutHintPos(shpBelowBottomCenter);
  button->SetParent(this);
  // After the parent: a control joining the bar takes the plain glow look.
  if (currentStyler_) button->SetAppearance(currentStyler_->CompactGlowButtonAppearance());
  compactButton_ = button;
}

// A plain image list hands the button its image by index; any other kind is drawn into a
// bitmap the button's picture loads.
void TKsqCustomToolBar::LoadCompactPicture(TKsqGlowButton* button) {
  if (auto* list = dynamic_cast<TImageList*>(images_)) {
    button->SetImages(list);
    button->SetImageIndex(compactImageIndex_);
    button->Picture()->Assign(nullptr);
    return;
  }
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(images_->Width(), images_->Height());
  bitmap.SetTransparentColor(clWhite);
  bitmap.SetTransparentMode(tmAuto);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect(0, 0, images_->Width(), images_->Height()));
  if (!Enabled() && disabledImages_) disabledImages_->Draw(bitmap.Canvas(), 0, 0, compactImageIndex_, true);
  else images_->Draw(bitmap.Canvas(), 0, 0, compactImageIndex_, Enabled());
  TMemoryStream stream;
  bitmap.SaveToStream(&stream);
  stream.SetPosition(0);
  button->Picture()->LoadFromStream(&stream);
  button->SetImageIndex(-1);
}

void TKsqCustomToolBar::CopyToClone(bool moveControls) {
  TKsqCustomToolBar* clone = compactClone_;
  if (!clone) return;
  clone->SetToolBarStyler(toolBarStyler_);
  // Cleared without the setters: the clone neither arranges nor sizes itself until shown.
  clone->autoArrange_ = clone->autoSizeBar_ = false;
  for (auto set : {&TSizeConstraints::SetMinWidth, &TSizeConstraints::SetMaxWidth, &TSizeConstraints::SetMinHeight,
                   &TSizeConstraints::SetMaxHeight})
    (clone->Constraints()->*set)(0);
  clone->SetPromoteUsedControls(false);
  clone->SetAllowFloating(allowFloating_);
  clone->liveOptionWindow_ = liveOptionWindow_;
  clone->SetCaption(caption_);
  clone->SetCaptionFont(captionFont_.get());
  clone->SetCaptionHeight(captionHeight_);
  clone->SetCaptionAtEnd(captionAtEnd_);
  clone->SetCaptionAlignment(captionAlignment_);
  clone->SetShowOptionIndicator(showOptionIndicator_);
  clone->SetShowCloseButton(showCloseButton_);
  clone->SetShowOptionButton(showOptionButton_);
  clone->SetEnabled(Enabled());
  clone->SetImages(images_);
  clone->SetDisabledImages(disabledImages_);
  clone->SetMenu(menu_);
  clone->SetShowHint(ShowHint());
  clone->Font()->Assign(Font());
  const auto [picture, disabledPicture] = OptionPictures();
  clone->SetOptionPicture(picture);
  clone->SetOptionPictureDisabled(disabledPicture);
  clone->SetPagerOptionPictures(false);
  clone->OnOptionClick = OnOptionClick;
  if (!moveControls) return;
  TDbgList order;
  CopyList(controlList_.get(), &order);
  clone->SetBounds(clone->Left(), clone->Top(), Width(), Height());
  clone->SetShowCaption(showCaption_);
  SetShowCaption(false);
  MoveChildren(this, clone);
  if (clone->controlList_->Count() == order.Count()) CopyList(&order, clone->controlList_.get());
}

// The open window hides first, while the button it releases still exists.
void TKsqCustomToolBar::LeaveCompactMode() {
  HideCompactWindow();
  TDbgList order;
  if (compactClone_) CopyList(compactClone_->controlList_.get(), &order);
  SetWidth(ExpandedWidth());
  if (compactClone_) SetShowCaption(compactClone_->ShowCaption());
  SetAutoArrange(false);
  SetAutoSizeBar(false);
  SetPromoteUsedControls(false);
  delete compactButton_;
  compactButton_ = nullptr;
  if (compactClone_) MoveChildren(compactClone_, this);
  if (controlList_->Count() == order.Count()) CopyList(&order, controlList_.get());
  if (compactWindow_) {
    compactClone_->SetToolBarStyler(nullptr);
    TCompactWindow* window = compactWindow_;
    compactWindow_ = nullptr;
    compactClone_ = nullptr;
    delete window;
  }
  compact_ = false;
  SetAutoArrange(savedAutoArrange_);
  SetAutoSizeBar(savedAutoSizeBar_);
  SetPromoteUsedControls(savedPromoteUsedControls_);
}

int TKsqCustomToolBar::ExpandedWidth() {
  if (!compact_ || !OnPage() || !compactClone_) return Width();
  if (savedAutoArrange_ && savedAutoSizeBar_ && !cloneArranged_) {
    compactClone_->ShrinkAll();
    cloneArranged_ = true;
  }
  return compactClone_->Width();
}

// The press made the button up when its window showed: that window closes.
void TKsqCustomToolBar::ToggleCompactWindow(TObject* sender) {
  if (compactWindow_ && compactWindow_->Visible()) HideCompactWindow();
  else ShowCompactWindow(sender);
}

// The clone grown back to full size, below the group (above it where the work area has no
// room below), the one group window of its page that shows.
void TKsqCustomToolBar::ShowCompactWindow(TObject* sender) {
  if (!compact_ || !compactWindow_ || !compactClone_) return;
  auto* button = dynamic_cast<TKsqGlowButton*>(sender);
  if (!button) throw EInvalidCast("Invalid class typecast");
  TKsqCustomToolBar* clone = compactClone_;
  if (cloneArranged_ && savedAutoArrange_ && savedAutoSizeBar_ && OnPage()) {
    clone->CollectControlsInOrder(clone->compactOrder_.get(), true);
    clone->SetAutoArrange(savedAutoArrange_);
    clone->SetAutoSizeBar(savedAutoSizeBar_);
    clone->GrowAll();
    cloneArranged_ = false;
  }
  if (TKsqPage* page = ParentPage())
    for (int i = 0; i < page->ToolBarCount(); ++i)
      if (page->ToolBars(i) != this) page->ToolBars(i)->HideCompactWindow();
  const POINT corner = Parent()->ClientToScreen(POINT{Left(), Top()});
  const RECT group{corner.x, corner.y, corner.x + Width(), corner.y + Height()};
  TCompactWindow* window = compactWindow_;
  window->SetDropDownButton(button);
  window->SizeToToolBar();
  const int width = window->Width(), height = window->Height();
  const POINT p = GroupWindowPlace(group, SIZE{width, height}, WorkAreaAt(POINT{group.left, group.bottom}));
  if (TMinimizedRibbonWindow* popup = PopupAround(this)) window->HoldAutoHide(popup);
  button->SetDown(true);
  window->SetBounds(p.x, p.y, 0, 0);
  window->SetVisible(true);
  window->SetBounds(p.x, p.y, width, height);
  window->SetRoundRegion();
  WatchPresses(window);
}

void TKsqCustomToolBar::HideCompactWindow() {
  if (compact_ && compactWindow_ && compactWindow_->Visible()) compactWindow_->Hide();
}

void TKsqCustomToolBar::RefreshCompactButton() {
  if (compact_ && compactButton_ && currentStyler_)
    compactButton_->SetAppearance(currentStyler_->CompactGlowButtonAppearance());
}

void TKsqCustomToolBar::PostCompactHide() {
  if (HandleAllocated()) PostMessageA(handle_, CompactWinHideMessage(), 0, 0);
}

bool TKsqCustomToolBar::HasOpenDropDown() const { return AnyMenuOpen(this); }

// ---- The compact window ---------------------------------------------------------------------
TCompactWindow::TCompactWindow(TComponent* owner)
    : TCustomForm(owner), ownerComponent_(owner), hideTimer_(std::make_unique<TTimer>(nullptr)) {
  hideTimer_->SetEnabled(false);
  hideTimer_->SetInterval(kHideInterval);
  hideTimer_->OnTimer = [this](TObject*) { HideTick(); };
}

TCompactWindow::~TCompactWindow() {
  StopWatchingPresses(this);
  hideTimer_.reset();
}

void TCompactWindow::Publish(TPublisher<TCompactWindow>& p) {
  using T = TCompactWindow;
  p.Property("KsqToolBar", &T::KsqToolBar, &T::SetKsqToolBar);
  p.Property("DropDownButton", &T::DropDownButton, &T::SetDropDownButton);
}

// A pop-up of its owner bar's window, with the drop shadow from Windows XP on.
void TCompactWindow::CreateParams(TCreateParams& params) {
  TCustomForm::CreateParams(params);
  params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
  params.ExStyle |= WS_EX_TOPMOST;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
      (version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion > 0)))
    params.WindowClass.style |= CS_DROPSHADOW;
}

void TCompactWindow::SizeToToolBar() {
  if (!toolBar_) return;
  SetBounds(Left(), Top(), toolBar_->Width() + 2, toolBar_->Height() + 2);
  toolBar_->SetBounds(1, 1, toolBar_->Width(), toolBar_->Height());
  if (TCustomKsqToolBarStyler* styler = toolBar_->CurrentStyler())
    SetColor(styler->Color()->Get<&TGradientBackgroundValues::Color>());
}

void TCompactWindow::SetRoundRegion() {
  if (!HandleAllocated()) return;
  const RECT r = ClientRect();
  SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, r.right, r.bottom, kCornerEllipse, kCornerEllipse), TRUE);
}

bool TCompactWindow::CanAutoHide() { return CloseQuery() && autoHide_; }

HWND TCompactWindow::TopLevelWindow() const {
  auto* owner = dynamic_cast<TWinControl*>(ownerComponent_);
  if (!owner || !owner->Parent() || !owner->Parent()->HandleAllocated()) return nullptr;
  const HWND root = GetAncestor(owner->Parent()->Handle(), GA_ROOT);
  // Over a minimized pager's pop-up, the form the pop-up drops from.
  return PopupAround(dynamic_cast<TKsqCustomToolBar*>(owner)) ? GetAncestor(GetWindow(root, GW_OWNER), GA_ROOT) : root;
}

void TCompactWindow::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_ACTIVATE: WMActivate(m); return;
    case WM_ACTIVATEAPP:
      TCustomForm::Dispatch(m);
      if (!m.WParam) ProgramDeactivated();
      return;
    case WM_NCHITTEST: {
      TCustomForm::Dispatch(m);
      POINT p{short(LOWORD(m.LParam)), short(HIWORD(m.LParam))};
      if (HandleAllocated()) ::ScreenToClient(Handle(), &p);
      if (p.x >= Width() - kSizeGrip && p.y >= Height() - kSizeGrip) m.Result = HTBOTTOMRIGHT;
      return;
    }
    default: TCustomForm::Dispatch(m);
  }
}

// Activated: the clone takes the focus and the form above keeps its active caption.
// Deactivated: hidden on the next tick, unless a drop-down of the clone is open.
void TCompactWindow::WMActivate(TMessage& m) {
  TCustomForm::Dispatch(m);
  const bool active = LOWORD(m.WParam) != WA_INACTIVE;
  TKsqCustomToolBar* group = toolBar_ ? toolBar_->CompactClone() : nullptr;
  if (!Visible()) {
    if (group && group->Visible() && group->CanFocus()) group->SetFocus();
    return;
  }
  if (active) {
    if (toolBar_ && toolBar_->Visible() && toolBar_->CanFocus()) toolBar_->SetFocus();
    if (HWND top = TopLevelWindow()) SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
    return;
  }
  if (!CanAutoHide()) return;
  if (toolBar_ && group && group->Visible() && toolBar_->HasOpenDropDown()) return;
  hideTimer_->SetEnabled(true);
}

// The window opens without the activation, so only the program losing it tells of a press on
// another program's window or the desktop, which no hook of the program sees.
void TCompactWindow::ProgramDeactivated() {
  if (Visible() && CanAutoHide()) hideTimer_->SetEnabled(true);
}

void TCompactWindow::HideTick() {
  hideTimer_->SetEnabled(false);
  Hide();
}

// The press on the window's own button closes it through the button's click.
bool TCompactWindow::HoldsPress(HWND target, POINT) {
  if (dropDownButton_ && dropDownButton_->HandleAllocated() && target == dropDownButton_->Handle()) return true;
  return HandleAllocated() && WindowHolds(Handle(), target);
}

void TCompactWindow::DoHide() {
  StopWatchingPresses(this);
  TCustomForm::DoHide();
  GiveBackAutoHide();
  if (dropDownButton_) dropDownButton_->SetDown(false);
  if (toolBar_) toolBar_->PostCompactHide();
}

// The window opens inactive and takes the activation from a minimized pager's pop-up with
// the first click into it: the pop-up must not hide (and take the group away from under the
// click) while the window shows.
void TCompactWindow::HoldAutoHide(TMinimizedRibbonWindow* popup) {
  if (holdsPopup_) return;
  popupAutoHide_ = popup->CanAutoHide();
  popup->SetAutoHide(false);
  holdsPopup_ = true;
}

void TCompactWindow::GiveBackAutoHide() {
  if (!holdsPopup_) return;
  holdsPopup_ = false;
  if (TMinimizedRibbonWindow* popup = PopupAround(toolBar_ ? toolBar_->CompactClone() : nullptr))
    popup->GiveBackAutoHide(popupAutoHide_);
}

// The frame in the window's colour over whatever the platform painted at the edges.
void TCompactWindow::PaintWindow(HDC dc) {
  TCustomForm::PaintWindow(dc);
  RECT r = ClientRect();
  InflateRect(&r, kFrameSpill, kFrameSpill);
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &r, brush);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}
