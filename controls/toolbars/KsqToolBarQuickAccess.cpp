// The quick-access toolbar: its control and overflow lists, placing and sizing on the pager,
// the more and customize buttons trading the right end, and its three faces (the rounded bar
// of the caption band, the full-size strip and the glass outline).
#include "KsqToolBarQuickAccess.h"

#include <algorithm>

#include "KsqGlowButton.h"
#include "KsqStyleIF.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarForm.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarPager.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarPopups.h"
#include "KsqToolBarStyler.h"
#include "Menus.h"

// Keeps a row of controls on a pager, fits as many as the width allows and hands the rest to a
// pop-up. Shown children stand in controlList_ by their Left; those that did not fit wait in
// overflowList_, whose entries may meanwhile be children of the pop-up's panel. Relayout is the
// common path: it rebuilds the list, sizes the bar to the pager's rectangle, places the controls
// and then moves them in or out of the overflow. Moving a child makes the platform call back into
// the layout, so layingOut_, sizing_ and updateCount_ switch those nested calls off. Colours come
// from the pager's styler, and glass_ with fullSize_ picks the face painted.
CLASSLIB_IMPLEMENT(TKsqCustomQuickAccessToolBar)
CLASSLIB_IMPLEMENT(TKsqQuickAccessToolBar)

namespace {
// The comma expression turns the call into an initialiser, so the class is registered during
// static initialisation without anyone calling a function here.
const bool registeredQuickAccess = (RegisterClasses({TKsqQuickAccessToolBar::StaticClass()}), true);

// The more button's chevrons and the customize button's arrow (the Vista button's glyphs).
constexpr uint8_t kMoreVariant = 1, kMoreGlyph = 2, kCustomizeVariant = 2, kCustomizeGlyph = 3;
// The vertical gradient of the full-size strip.
constexpr int kFullSizeSteps = 80;

bool Contains(const std::vector<TControl*>& list, TControl* control) {
  return std::find(list.begin(), list.end(), control) != list.end();
}
}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------
TKsqCustomQuickAccessToolBar::TKsqCustomQuickAccessToolBar(TComponent* owner) : TCustomControl(owner) {
  // Glass is never used in the designer. With glass the parent's background shows through the bar;
  // without it the bar paints into a double buffer instead.
  glass_ = GlassAvailable() && !Designing();
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Exclude(csOpaque);
  if (glass_) ControlStyle.Include(csParentBackground);
  else DoubleBuffered = true;
}

TKsqCustomQuickAccessToolBar::~TKsqCustomQuickAccessToolBar() = default;

void TKsqQuickAccessToolBar::Publish(TPublisher<TKsqQuickAccessToolBar>& p) {
  using T = TKsqQuickAccessToolBar;
  p.Property("CustomizeHint", &T::CustomizeHint, &T::SetCustomizeHint);
  p.Property("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
  p.Property("Images", &T::Images, &T::SetImages);
  p.Property("ShowCustomizeOption", &T::ShowCustomizeOption, &T::SetShowCustomizeOption);
  p.Property("DropDownPopupMenu", &T::DropDownPopupMenu, &T::SetDropDownPopupMenu);
  p.Event("OnCustomizeClick", &T::OnCustomizeClick);
}

// Only a pager takes the bar; off the custom-caption form glass is left for good.
void TKsqCustomQuickAccessToolBar::SetParent(TWinControl* parent) {
  // The check comes before any change, so a refused parent leaves the bar where it was. Null
  // passes, as that is how the bar is taken off its pager.
  if (parent && !dynamic_cast<TKsqToolBarPager*>(parent)) throw Exception("Invalid Parent");
  // The test needs both an old and a new parent, so the first placement and a removal leave glass_
  // alone. The form is looked for one level up, as the parent of the new pager.
  if (glass_ && !Designing() && Parent() && parent && !dynamic_cast<TKsqToolBarForm*>(parent->Parent())) {
    glass_ = false;
    ControlStyle.Exclude(csParentBackground);
    DoubleBuffered = true;
  }
  TCustomControl::SetParent(parent);
}

TKsqToolBarPager* TKsqCustomQuickAccessToolBar::Pager() const { return dynamic_cast<TKsqToolBarPager*>(Parent()); }

// Null while the bar is on no pager, so callers that can run in that state test the result.
TCustomKsqToolBarStyler* TKsqCustomQuickAccessToolBar::CurrentStyler() const {
  TKsqToolBarPager* pager = Pager();
  return pager ? pager->CurrentStyler() : nullptr;
}

// PlaceControls and UpdateOverflow do nothing while Loading(), so the layout held back during
// loading is made up for here, after the base class has finished its own part.
void TKsqCustomQuickAccessToolBar::Loaded() {
  TCustomControl::Loaded();
  Relayout();
  UpdateAppearance();
}

void TKsqCustomQuickAccessToolBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // When the bar itself is going, nothing is mended: SetImages would otherwise resize and lay out
  // a bar that is half destroyed.
  if (operation != opRemove || ComponentState().Contains(csDestroying)) return;
  // The setter is used rather than a plain null, so the bar's height and its buttons follow the
  // loss of the list.
  if (component == images_) SetImages(nullptr);
  if (component == disabledImages_) SetDisabledImages(nullptr);
  if (component == dropDownPopupMenu_) dropDownPopupMenu_ = nullptr;
  if (component == customizeButton_) customizeButton_ = nullptr;
  if (component == moreButton_) moreButton_ = nullptr;
  // The panel is owned by the pop-up window and goes with it, so both pointers are dropped
  // together and PrepareOverflowPopup makes both anew.
  if (component == popupWindow_) popupWindow_ = nullptr, popupPanel_ = nullptr;
  std::erase(controlList_, component);
  std::erase(overflowList_, component);
}

void TKsqCustomQuickAccessToolBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_CONTROLCHANGE: CMControlChange(m); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(m); return;
    // The caption bar on glass skips the erasing, which would paint over the glass; the other
    // faces erase as usual. The result 1 tells Windows in either case that the background is dealt
    // with.
    case WM_ERASEBKGND:
      if (!glass_ || fullSize_) TCustomControl::Dispatch(m);
      m.Result = 1;
      return;
    default: TCustomControl::Dispatch(m);
  }
}

// A toolbar button joining or leaving the bar keeps a margin of one.
void TKsqCustomQuickAccessToolBar::CMControlChange(TMessage& m) {
  // LParam is nonzero for a control that joins and zero for one that leaves; WParam is the
  // control.
  TCustomControl::Dispatch(m);
  auto* control = reinterpret_cast<TControl*>(m.WParam);
  // Moved by the bar itself (an overflow entry into the pop-up's panel): it stays listed.
  if (layingOut_) return;
  if (!m.LParam) {
    std::erase(controlList_, control);
    std::erase(overflowList_, control);
  }
  // The back pointer is set on joining and cleared on leaving, so a button never names a bar it
  // has left.
  if (auto* button = dynamic_cast<TKsqCustomToolBarButton*>(control)) {
    button->quickAccessToolBar_ = m.LParam ? static_cast<TKsqQuickAccessToolBar*>(this) : nullptr;
    button->margin_ = 1;
  }
  // A leaving control is still a child during the notice: the lists must not take it back.
  if (!m.LParam) leaving_ = control;
  Relayout();
  leaving_ = nullptr;
}

void TKsqCustomQuickAccessToolBar::CMVisibleChanged(TMessage& m) {
  TCustomControl::Dispatch(m);
  // The empty update pair brings the counter back to zero, and EndUpdate then turns drawing on,
  // invalidates and runs Relayout. Both calls do nothing on a hidden bar, hence the test for
  // Visible() first.
  if (Visible()) {
    repaintGlowButtons_ = true;
    BeginUpdate();
    EndUpdate();
  }
  // Shown below the pager the bar's strip comes and goes with it.
  if (TKsqToolBarPager* pager = Pager(); pager && fullSize_ && !Designing())
    pager->SetHeight(pager->Height() + (Visible() ? pager->QATStripHeight() : -pager->QATStripHeight()));
  AlignRequested();
}

// The glow buttons are repainted once after the bar is shown: the flag is cleared before the loop,
// so later calls from SetBounds only invalidate the parent. Without a parent the flag stays set
// for the next call.
void TKsqCustomQuickAccessToolBar::AlignRequested() {
  TWinControl* parent = Parent();
  if (!parent) return;
  if (repaintGlowButtons_) {
    repaintGlowButtons_ = false;
    if (updateCount_ == 0 && Pager() && !Designing())
      for (int i = 0; i < ControlCount(); ++i)
        if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(Controls(i)); glow && glow->Visible()) {
          glow->Repaint();
          glow->Invalidate();
        }
  }
  parent->Invalidate();
}

void TKsqCustomQuickAccessToolBar::AlignControls(TControl* control, RECT& rect) {
  TCustomControl::AlignControls(control, rect);
  // PlaceControls moves children, and each move asks for a new alignment. Without the test the
  // layout would call itself again from its own loop.
  if (!layingOut_) Relayout();
}

// On a pager the bounds asked for are only a start: UpdateBarSize replaces them with the pager's
// rectangle, and the overflow is then worked out for the width that results. A caption bar whose
// pager caption is hidden keeps what was asked.
void TKsqCustomQuickAccessToolBar::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  AlignRequested();
  UpdateBarSize();
  UpdateOverflow();
}

// The mode changes the margins, the bar area and the rectangle the pager gives, so the whole
// layout is redone.
void TKsqCustomQuickAccessToolBar::SetFullSize(bool v) {
  if (fullSize_ == v) return;
  fullSize_ = v;
  Relayout();
  PlaceControls(false);
}

// ---- Geometry -------------------------------------------------------------------------------
TRect TKsqCustomQuickAccessToolBar::GetBarArea() {
  TRect r = ClientRect();
  // The caption bar leaves 3 pixels above it and keeps its right end free for the more or
  // customize button. With a client area of 200 x 24 and 15 for button and gap, the area runs from
  // 0 to 185 and from 3 to 24.
  if (!fullSize_) {
    r.top += 3;
    r.right -= ButtonWidth() + ButtonGap();
  }
  return r;
}

// The caption bar's margin grows with its height, to keep controls clear of the concave left end:
// a height of 24 gives 24 / 2 + 2 = 14.
int TKsqCustomQuickAccessToolBar::LeftMargin() const { return fullSize_ ? 4 : Height() / 2 + 2; }

TRect TKsqCustomQuickAccessToolBar::GetControlArea() {
  TRect r = GetBarArea();
  r.left = LeftMargin();
  r.right -= RightMargin();
  r.bottom -= 1;
  return r;
}

// ---- Lists ----------------------------------------------------------------------------------
bool TKsqCustomQuickAccessToolBar::InOverflow(TControl* control) const { return Contains(overflowList_, control); }

// The parts the bar makes for itself are kept out of the control list and of the preferred width.
bool TKsqCustomQuickAccessToolBar::IsOwnPart(TControl* control) const {
  return control == customizeButton_ || control == moreButton_ || control == static_cast<TControl*>(popupWindow_) ||
         control == static_cast<TControl*>(popupPanel_);
}

// The shown children sorted by Left (equal Lefts in child order), overflow entries aside.
void TKsqCustomQuickAccessToolBar::RebuildControlList() {
  controlList_.clear();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Overflow entries can still be children of the bar, so they have to be left out by name. In
    // the designer hidden controls count as shown.
    if (c == leaving_ || !(c->Visible() || Designing()) || IsOwnPart(c) || InOverflow(c)) continue;
    auto at = std::find_if(controlList_.begin(), controlList_.end(),
                           [&](TControl* other) { return other->Left() > c->Left(); });
    controlList_.insert(at, c);
  }
  // An overflow entry stays listed only while the bar or the pop-up's panel is its parent; one
  // that was moved elsewhere is forgotten here.
  std::erase_if(overflowList_, [this](TControl* c) {
    return c->Parent() != this && (!popupPanel_ || c->Parent() != static_cast<TWinControl*>(popupPanel_));
  });
}

// The order matters: placing walks the list, the area to place in depends on the bar's width, and
// UpdateOverflow compares the right edges that placing has just set.
void TKsqCustomQuickAccessToolBar::Relayout() {
  RebuildControlList();
  UpdateBarSize();
  PlaceControls(false);
  UpdateOverflow();
}

// Calls nest through the counter, and PlaceControls, UpdateOverflow and the painting of the
// non-glass faces wait until it is back at zero. A hidden bar is not counted.
void TKsqCustomQuickAccessToolBar::BeginUpdate() {
  if (!Visible()) return;
  ++updateCount_;
  if (HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
}

void TKsqCustomQuickAccessToolBar::EndUpdate() {
  if (!Visible()) return;
  if (updateCount_ > 0) --updateCount_;
  // Only the outermost call goes on: after two BeginUpdate calls the first EndUpdate leaves the
  // counter at 1 and returns. Turning WM_SETREDRAW on does not repaint what was missed, so the
  // window is invalidated as well.
  if (updateCount_ > 0) return;
  if (HandleAllocated()) {
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  Relayout();
}

// ---- Sizing and placing ---------------------------------------------------------------------
int TKsqCustomQuickAccessToolBar::PreferredWidth() {
  // The width wanted if everything were on the bar, overflow included, so that the bar widens and
  // takes entries back as soon as the pager has room. Overflow entries are skipped among the
  // children and added from their own list, as some are children of the pop-up's panel; each
  // counts once.
  int width = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c != leaving_ && (c->Visible() || Designing()) && !IsOwnPart(c) && !InOverflow(c)) width += c->Width();
  }
  for (TControl* c : overflowList_)
    if (!IsOwnPart(c)) width += c->Width();
  return width + LeftMargin() + RightMargin() + ButtonWidth() + ButtonGap();
}

void TKsqCustomQuickAccessToolBar::UpdateBarSize() {
  TKsqToolBarPager* pager = Pager();
  if (!pager || sizing_) return;
  // The caption bar sits in the pager's caption band, so while that is hidden its size is left
  // alone.
  if (!fullSize_ && !pager->PagerCaption()->Get<&TKsqPageCaptionValues::Visible>()) return;
  // Resizing sets off AlignControls and Relayout, which lead back here; the flag ends that round
  // and also holds UpdateOverflow until the size is final.
  sizing_ = true;
  const TRect r = pager->GetQATRect();
  // The strip takes the whole rectangle, the caption bar no more than it needs. With a rectangle
  // 300 wide, a preferred width of 180 gives 180, while 420 gives 300 and the rest overflows.
  // LeastWidth() wins over both.
  const int width = fullSize_ ? r.Width() : std::min(r.Width(), PreferredWidth());
  // The base class method is called by name because the bar's own SetBounds would call
  // UpdateBarSize again.
  TCustomControl::SetBounds(r.left, r.top, std::max(width, LeastWidth()), r.Height());
  sizing_ = false;
}

void TKsqCustomQuickAccessToolBar::PlaceRightButton(TKsqVistaButton* button, const TRect& area, int x) {
  // On the strip the button follows the last control at x; on the caption bar it has a fixed place
  // at the right end.
  button->SetBounds(fullSize_ ? x : ButtonRect().left, area.top, button->Width(), area.Height());
}

void TKsqCustomQuickAccessToolBar::PlaceControls(bool resize) {
  if (layingOut_ || Loading() || updateCount_ > 0) return;
  const TRect a = GetControlArea();
  int x = a.left;
  layingOut_ = true;
  for (TControl* c : controlList_) {
    // Controls are centred vertically: in an area with top 3 and height 20, a control 16 high gets
    // 3 + (20 - 16) / 2 = 5. An overflow entry 22 high goes to -24, wholly above the bar.
    const int top = InOverflow(c) ? -c->Height() - 2 : a.top + (a.Height() - c->Height()) / 2;
    c->SetBounds(x, top, c->Width(), c->Height());
    x += c->Width();
  }
  // Overflow entries wait above the bar, out of sight.
  for (TControl* c : overflowList_)
    if (c->Parent() == this) c->SetBounds(c->Left(), -c->Height() - 2, c->Width(), c->Height());
  // The two right-end buttons exclude each other: customize needs an empty overflow list, more a
  // filled one.
  if (customizeButton_ && customizeButton_->Visible() && overflowList_.empty())
    PlaceRightButton(customizeButton_, a, x);
  if (MoreButtonVisible() && !overflowList_.empty()) PlaceRightButton(moreButton_, a, x);
  layingOut_ = false;
  // Relayout sizes the bar itself and passes false; SetImages passes true because the buttons'
  // widths have changed.
  if (resize) UpdateBarSize();
}

// Overflow entries come back from the front while they fit.
void TKsqCustomQuickAccessToolBar::TakeBackOverflow(const TRect& area) {
  // With the area ending at 200 and the last control at 150 there is room for 50: of three entries
  // 23 wide, two come back and leave 4, and the third stays. The loop stops at the first that is
  // too wide, even if a later one would fit, so the order is kept.
  int x = controlList_.empty() ? area.left : RightEdge(controlList_.back());
  int room = area.right - x;
  while (!overflowList_.empty() && room > 0) {
    TControl* c = overflowList_.front();
    if (c->Width() > room) break;
    if (c->Parent() != this) {
      c->SetParent(this);
      // RebuildControlList sorts by Left, so an entry coming from the pop-up is put behind the
      // last control. One that never left the bar has kept its Left.
      c->SetBounds(x, c->Top(), c->Width(), c->Height());
      x += c->Width();
    }
    room -= c->Width();
    overflowList_.erase(overflowList_.begin());
  }
  if (!overflowList_.empty()) return;
  if (MoreButtonVisible()) moreButton_->SetVisible(false);
  // The customize button went into the pop-up: setting the option again brings it back.
  if (showCustomizeOption_ &&
      !(customizeButton_ && customizeButton_->Parent() == this && customizeButton_->Visible())) {
    // The setter ignores an unchanged value, so the option goes off before it goes on. Its calls
    // to PlaceControls and UpdateOverflow do nothing here, as layingOut_ is set; UpdateOverflow
    // places the controls afterwards.
    SetShowCustomizeOption(false);
    SetShowCustomizeOption(true);
  }
}

// The controls from first on leave the bar, kept in bar order ahead of the earlier overflow.
void TKsqCustomQuickAccessToolBar::MoveOverflowingControls(size_t first) {
  if (!MoreButtonVisible()) SetMoreButtonVisible(true);
  // With A B C D on the bar, E in the overflow and first = 2, the overflow becomes C D E. The
  // entries stay in controlList_ until UpdateOverflow rebuilds it.
  overflowList_.insert(overflowList_.begin(), controlList_.begin() + first, controlList_.end());
  if (customizeButton_ && customizeButton_->Visible() && customizeButton_->Parent() == this)
    customizeButton_->SetVisible(false);
}

void TKsqCustomQuickAccessToolBar::UpdateOverflow() {
  // The right edges mean something only once sizing and placing are done, so the call is dropped
  // in the middle of either, during loading and during an update.
  if (!Pager() || updateCount_ > 0 || sizing_ || layingOut_ || Loading()) return;
  const TRect a = GetControlArea();
  const auto out =
      std::find_if(controlList_.begin(), controlList_.end(), [&](TControl* c) { return RightEdge(c) > a.right; });
  const bool wasLayingOut = layingOut_;
  // Showing buttons and changing parents below would start a new layout while both lists are being
  // changed.
  layingOut_ = true;
  if (out == controlList_.end()) {
    if (overflowList_.empty()) {
      layingOut_ = wasLayingOut;
      return;
    }
    TakeBackOverflow(a);
  } else {
    MoveOverflowingControls(size_t(out - controlList_.begin()));
  }
  // The flag must be back down before the controls are placed, as PlaceControls returns while it
  // is set.
  layingOut_ = wasLayingOut;
  RebuildControlList();
  PlaceControls(false);
}

// ---- More and customize buttons -------------------------------------------------------------
TKsqVistaButton* TKsqCustomQuickAccessToolBar::MakeRightButton(uint8_t variant, uint8_t glyph) {
  const bool wasLayingOut = layingOut_;
  // The button is not yet stored in its member, so IsOwnPart would not know it. Without the flag,
  // setting its parent would run Relayout and list it among the controls.
  layingOut_ = true;
  auto* button = new TKsqVistaButton(this);
  button->SetParent(this);
  button->SetGlyphVariant(variant);
  button->SetGlyph(glyph);
  button->SetBounds(0, 0, ButtonWidth(), Height());
  layingOut_ = wasLayingOut;
  return button;
}

void TKsqCustomQuickAccessToolBar::SetMoreButtonVisible(bool v) {
  if (MoreButtonVisible() == v) return;
  if (!v) {
    moreButton_->SetVisible(false);
    return;
  }
  // The button is made when controls first overflow and is only hidden afterwards. Place and look
  // are set again at each showing, since size and styler may have changed meanwhile.
  if (!moreButton_) {
    moreButton_ = MakeRightButton(kMoreVariant, kMoreGlyph);
    moreButton_->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      MoreButtonDown(s, b, sh, x, y);
    };
  }
  moreButton_->SetBounds(ButtonRect().left, ButtonRect().top, moreButton_->Width(), moreButton_->Height());
  if (TCustomKsqToolBarStyler* styler = CurrentStyler()) moreButton_->SetAppearance(styler->GlowButtonAppearance());
  moreButton_->SetVisible(true);
}

void TKsqCustomQuickAccessToolBar::MoreButtonDown(TObject*, TMouseButton, TShiftState, int, int) {
  // The button stays down while the pop-up is open; the window's OnHide handler releases it.
  moreButton_->SetDroppedDown(true);
  ShowOverflowPopup(0, 0, false);
}

// ---- The overflow pop-up --------------------------------------------------------------------
// The entries take the look of the bar's buttons, the frame that of the strip below the pager,
// the face the tabs' background.
void TKsqCustomQuickAccessToolBar::StyleOverflowPanel(TCustomKsqToolBarStyler* styler) {
  using V = ksq_toolbar::TButtonAppearanceValues;
  ksq_toolbar::TButtonAppearance* a = styler->ButtonAppearance();
  popupPanel_->SetEntryColors({a->Get<&V::ColorHot>(), a->Get<&V::ColorHotTo>(), a->Get<&V::CaptionTextColorHot>()},
                              {a->Get<&V::ColorDown>(), a->Get<&V::ColorDownTo>(), a->Get<&V::CaptionTextColorDown>()},
                              a->Get<&V::CaptionTextColor>());
  popupPanel_->SetWindowBorderColor(styler->QATAppearance()->Values().FullSizeBorderColor);
  const TColor face = styler->TabAppearance()->BackGround()->Get<&TGradientBackgroundValues::Color>();
  // Both ends of the gradient get the same colour, which makes a plain face.
  popupPanel_->SetColor(face);
  popupPanel_->SetColorTo(face);
}

// The window and its panel are made once and kept, while settings, colours and contents are filled
// in again for each showing. In the designer no window is made, so the caller tests popupWindow_.
void TKsqCustomQuickAccessToolBar::PrepareOverflowPopup() {
  if (Designing()) return;
  if (!popupWindow_) {
    popupWindow_ = new TOptionSelectorWindow(this);
    popupWindow_->OnHide = [this](TObject*) {
      if (moreButton_) moreButton_->SetDroppedDown(false);
    };
  }
  if (!popupPanel_) {
    popupPanel_ = new TControlSelectorPanel(popupWindow_);
    popupPanel_->SetParent(popupWindow_);
  }
  // The panel is the one toolbars use for their options; the entries that make no sense here are
  // switched off.
  popupPanel_->SetShowAddRemove(false);
  popupPanel_->SetOptionsMenu(nullptr);
  popupPanel_->SetAddRemoveCaption("");
  popupPanel_->SetOptionsCaption("");
  popupPanel_->SetCustomizer(nullptr);
  popupPanel_->SetKsqToolBar(nullptr);
  popupPanel_->SetKsqQuickAccessToolBar(static_cast<TKsqQuickAccessToolBar*>(this));
  if (TCustomKsqToolBarStyler* styler = CurrentStyler()) StyleOverflowPanel(styler);
  popupWindow_->SetOptionsPanel(popupPanel_);
  popupPanel_->ListedControls()->Clear();
  const bool wasLayingOut = layingOut_;
  // AddControl makes each entry a child of the panel, so it leaves the bar. The flag has
  // CMControlChange ignore that, and the entries stay in overflowList_.
  layingOut_ = true;
  for (TControl* c : overflowList_) popupPanel_->AddControl(c);
  // The customize button comes last in the pop-up. MoveOverflowingControls hid it when the more
  // button took its place, so it is shown again.
  if (showCustomizeOption_ && customizeButton_) {
    popupPanel_->AddControl(customizeButton_);
    customizeButton_->SetVisible(true);
  }
  layingOut_ = wasLayingOut;
  popupPanel_->Arrange();
  popupWindow_->SizeToPanel();
}

// Below the bar's right end, moved up and left as far as the work area needs for the window.
POINT TKsqCustomQuickAccessToolBar::OverflowPopupPlace() {
  // Left and Top are relative to the parent, so the parent converts the point to the screen.
  POINT p = Parent()->ClientToScreen(POINT{Left() + Width() - 12, Top() + Height() + 1});
  const RECT work = WorkAreaAt(p);
  const int width = popupWindow_->Width(), height = popupWindow_->Height();
  // With a work area ending at 1040, a top at 1000 and a height of 80, the window moves up by 1000
  // + 80 + 2 - 1040 = 42 to 958 and ends 2 pixels above the edge.
  if (p.y + height + 2 > work.bottom) p.y -= p.y + height + 2 - work.bottom;
  if (p.x + width > work.right) p.x = work.right - width;
  return p;
}

void TKsqCustomQuickAccessToolBar::ShowOverflowPopup(int x, int y, bool atPosition) {
  // The pop-up is filled before its place is worked out, as OverflowPopupPlace needs the final
  // window size.
  PrepareOverflowPopup();
  if (!popupWindow_) return;
  if (!atPosition && Parent()) {
    const POINT p = OverflowPopupPlace();
    x = p.x;
    y = p.y;
  }
  if (popupPanel_->IsEmpty()) return;
  popupWindow_->ShowAt(x, y);
}

void TKsqCustomQuickAccessToolBar::HideOverflowPopup() {
  if (popupWindow_ && popupWindow_->Visible()) popupWindow_->Hide();
}

void TKsqCustomQuickAccessToolBar::SetShowCustomizeOption(bool v) {
  if (showCustomizeOption_ == v) return;
  showCustomizeOption_ = v;
  if (v) {
    // An existing button is used again: switching off has hidden it and shrunk it to 0 x 0, so it
    // gets its size back, and its parent too if it went into the pop-up's panel.
    if (customizeButton_) {
      customizeButton_->SetVisible(false);
      customizeButton_->SetBounds(customizeButton_->Left(), customizeButton_->Top(), ButtonWidth(), Height());
    } else {
      customizeButton_ = MakeRightButton(kCustomizeVariant, kCustomizeGlyph);
      customizeButton_->OnClick = [this](TObject* s) { CustomizeClick(s); };
      customizeButton_->SetHint(customizeHint_);
    }
    if (customizeButton_->Parent() != this) customizeButton_->SetParent(this);
    if (TCustomKsqToolBarStyler* styler = CurrentStyler())
      customizeButton_->SetAppearance(styler->GlowButtonAppearance());
    customizeButton_->SetVisible(true);
  } else if (customizeButton_) {
    customizeButton_->SetVisible(false);
    customizeButton_->SetBounds(customizeButton_->Left(), customizeButton_->Top(), 0, 0);
  }
  UpdateBarSize();
  PlaceControls(false);
  UpdateOverflow();
}

void TKsqCustomQuickAccessToolBar::CustomizeClick(TObject*) {
  OnCustomizeClick(this);
  // The click event runs first and may change the menu or the button, so both are tested after it.
  if (!dropDownPopupMenu_ || !customizeButton_) return;
  const POINT p = ClientToScreen(POINT{customizeButton_->Left(), customizeButton_->Top() + customizeButton_->Height()});
  customizeButton_->SetDroppedDown(true);
  dropDownPopupMenu_->Popup(p.x, p.y);
  // Popup returns once the menu has closed, so the button looks pressed just that long. The mouse
  // may have left during the menu without the button noticing; the message sent next clears its
  // hot look.
  customizeButton_->SetDroppedDown(false);
  customizeButton_->Perform(CM_MOUSELEAVE, 0, 0);
  if (customizeButton_->Enabled()) customizeButton_->Invalidate();
}

void TKsqCustomQuickAccessToolBar::SetCustomizeHint(const std::string& v) {
  customizeHint_ = v;
  if (customizeButton_) customizeButton_->SetHint(v);
}

// ---- Images ---------------------------------------------------------------------------------
void TKsqCustomQuickAccessToolBar::AdjustToolControlSizes() {
  for (TControl* c : controlList_)
    if (auto* button = dynamic_cast<TKsqCustomToolBarButton*>(c)) button->AdjustSize();
}

// A new list's height change moves the bar's height by as much, never below nothing.
void TKsqCustomQuickAccessToolBar::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  // Going from a list 16 high to one of 24 takes a bar of 26 to 34; removing the list of 16 leaves
  // 10. The first list set does not change the height. This must run while images_ still names the
  // old list.
  if (images_) SetHeight(std::max(0, Height() + (v ? v->Height() : 0) - images_->Height()));
  images_ = v;
  if (v) v->FreeNotification(this);
  const bool wasLayingOut = layingOut_;
  // Each button that changes size would start a layout of its own; the flag holds them back for
  // the single PlaceControls after the loop.
  layingOut_ = true;
  AdjustToolControlSizes();
  layingOut_ = wasLayingOut;
  PlaceControls(true);
  if (v) AdjustToolControlSizes();
  Invalidate();
}

void TKsqCustomQuickAccessToolBar::SetDisabledImages(TCustomImageList* v) {
  if (disabledImages_ == v) return;
  disabledImages_ = v;
  if (v) v->FreeNotification(this);
  AdjustToolControlSizes();
  Invalidate();
}

// ---- Styler ---------------------------------------------------------------------------------
void TKsqCustomQuickAccessToolBar::StyleChanged(int kind) {
  // The bar reads its own colours from the styler while painting, so a repaint is enough for them.
  // The children keep a look of their own and must be handed the new one by UpdateAppearance.
  if (kind == 0 || kind == scPager || kind == scPagerCaption || kind == scQuickAccess) Invalidate();
  if (kind == 0 || kind == 2 || kind == 7) UpdateAppearance();
}

// Glow buttons take the styler's glow look; styled children its child style.
void TKsqCustomQuickAccessToolBar::UpdateAppearance() {
  TCustomKsqToolBarStyler* styler = CurrentStyler();
  if (!styler) return;
  const bool styled = dynamic_cast<IStyledComponent*>(styler) != nullptr;
  const TKsqStyle childStyle = styler->Get<&TToolBarStylerValues::ChildStyle>();
  auto apply = [&](TControl* c) {
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c)) glow->SetAppearance(styler->GlowButtonAppearance());
    // The child style is passed on only if the styler is itself a styled component and its child
    // style is not tsCustom; otherwise the children keep their own.
    if (!styled || childStyle == tsCustom) return;
    if (auto* target = dynamic_cast<IStyledComponent*>(c)) target->ApplyComponentStyle(childStyle);
  };
  for (int i = 0; i < ControlCount(); ++i) apply(Controls(i));
  // Overflow entries and the customize button may be in the pop-up's panel, where the loop over
  // the children does not reach them.
  for (TControl* c : overflowList_) apply(c);
  if (customizeButton_) customizeButton_->SetAppearance(styler->GlowButtonAppearance());
}

// ---- Painting -------------------------------------------------------------------------------
void TKsqCustomQuickAccessToolBar::Paint() {
  // A full-size bar is painted as a strip even where glass is in use. The other two faces need the
  // pager and wait while an update is running.
  if (glass_ && !fullSize_) {
    PaintGlassBar();
    return;
  }
  if (!Pager() || updateCount_ > 0) return;
  if (fullSize_) PaintFullSize();
  else PaintCaptionBar();
}

// The glass outline; the buttons are painted by the bar so they keep their alpha.
void TKsqCustomQuickAccessToolBar::PaintGlassBar() {
  TRect b = GetBarArea();
  // The glass outline starts at the top edge, without the 3 pixels GetBarArea leaves there.
  b.top = 0;
  b.bottom -= 1;
  DrawGlassCaption(this, "", ClientRect(), true, b, clNone);
  if (Designing()) return;
  // With a device context in WParam the button draws into that, here the bar's own canvas.
  if (customizeButton_) customizeButton_->Perform(WM_PAINT, WPARAM(Canvas()->Handle()), 0);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* button = dynamic_cast<TKsqCustomToolBarButton*>(Controls(i)); button && button->Visible())
      button->Perform(WM_PAINT, WPARAM(Canvas()->Handle()), 0);
}

void TKsqCustomQuickAccessToolBar::PaintFullSize() {
  const auto& q = CurrentStyler()->QATAppearance()->Values();
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(q.FullSizeColor);
  c->Pen()->SetColor(q.BorderColor);
  if (q.FullSizeColorTo == clNone) c->Rectangle(r);
  else DrawStepGradient(c, q.FullSizeColor, q.FullSizeColorTo, kFullSizeSteps, r, false);
  c->Brush()->SetStyle(bsClear);
  // Each TRect stands for a line from its left, top to its right, bottom, not for an area.
  auto lines = [&](TColor colour, std::initializer_list<TRect> segments) {
    c->Pen()->SetColor(colour);
    for (const TRect& s : segments) {
      c->MoveTo(s.left, s.top);
      c->LineTo(s.right, s.bottom);
    }
  };
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  // LineTo leaves out the end point, so the frame misses its corner pixels and looks rounded: for
  // 300 x 26 the top line covers x from 1 to 298 and the left one y from 1 to 23.
  lines(q.FullSizeBorderColor, {TRect(L + 1, T, R - 1, T), TRect(R - 1, T + 1, R - 1, B - 2),
                                TRect(L + 1, B - 2, R - 1, B - 2), TRect(L, T + 1, L, B - 2)});
  lines(BlendColor(clWhite, q.FullSizeColor, 50), {TRect(L + 1, T + 1, R - 1, T + 1), TRect(R, T, R, B - 1),
                                                   TRect(L + 1, B - 1, R, B - 1), TRect(L + 1, T + 1, L + 1, B - 2)});
}

// The pager's face under the bar, painted into back (the size of the pager's corner up to
// the bar's far edge).
void TKsqCustomQuickAccessToolBar::PaintParentBackground(TBitmap* back) {
  HDC dc = back->Canvas()->Handle();
  // The pager may change the clipping, the origin or the selected objects while it paints;
  // restoring the context gives the bitmap back as it was.
  const int saved = SaveDC(dc);
  Parent()->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
  Parent()->Perform(WM_PAINT, WPARAM(dc), 0);
  RestoreDC(dc, saved);
}

// A rounded bar with a concave left end and a convex right end, its straight edges left to
// the caption band's shades.
void TKsqCustomQuickAccessToolBar::PaintCaptionBar() {
  TCustomKsqToolBarStyler* styler = CurrentStyler();
  const auto& q = styler->QATAppearance()->Values();
  const int w = Width(), h = Height();
  TBitmap p, back, curves;
  // Bitmaps take no negative size: a bar narrower than its right-end button paints empty ones.
  p.SetSize(w, h);
  back.SetSize(w + Left(), h + Top());
  PaintParentBackground(&back);
  // Shifting by the bar's position brings the part of the pager behind the bar to 0, 0. For a bar
  // at 40, 3 sized 200 x 24 the background bitmap is 240 x 27.
  p.Canvas()->Draw(-Left(), -Top(), &back);

  TRect r = GetBarArea();
  r.bottom -= 1;
  const int third = h / 3, deep = styler->Get<&TToolBarStylerValues::QATDeepCurve>() ? 2 : 1;
  curves.SetSize(r.Width(), r.Height() + 6);
  {
    // The block ends the GDI+ object before the canvas is used again, so its drawing has reached
    // the bitmap when it is copied.
    TGPGraphics g(p.Canvas()->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // The shape is a rectangle joined with one ellipse and cut by another. With h = 24, r.right =
    // 185 and deep = 1 the rectangle ends at 173, the convex ellipse runs from 155 to 183, and the
    // concave one from -14 to 11, which hollows out the left end.
    TGPRegion clip(MakeGpRectF(float(r.left), float(r.top - 1), float(r.right - h / 2), float(r.bottom + 1)));
    TGPGraphicsPath convex, concave;
    convex.AddPathArc(float(r.right - h - 6), float(r.top - 2), float(h + 4), float(h - 1), 30, 360);
    concave.AddPathArc(float(r.left + third + 2 - h), float(r.top), float(h + deep), float(h + third + 3), 20, 360);
    TGPRegion right(&convex);
    clip.UnionRegion(&right);
    clip.ExcludePath(&concave);
    g.SetClipRegion(&clip, CombineModeReplace);
    TGPLinearGradientBrush fill(MakeGpRectF(float(r.left), float(r.top - 1), float(r.Width()), float(r.Height())),
                                ColorToGpArgb(q.Color), ColorToGpArgb(q.ColorTo), LinearGradientModeVertical);
    g.FillRectangle(&fill, float(r.left + 1), float(r.top), float(r.Width() - 1), float(r.Height() - 1));
  }
  // A copy with the fill but without outlines. The outlines below are drawn as full ellipses, and
  // their inner parts are then covered from this copy.
  curves.Canvas()->Draw(0, 0, &p);
  {
    TGPGraphics g(p.Canvas()->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TGPPen border(ColorToGpArgb(q.BorderColor), 1);
    DrawArcPath(&g, &border, r.right - h - 6, r.top - 2, h + 3, h - 1, 0, 360, true);
    DrawArcPath(&g, &border, r.left + third + 2 - h, r.top, h + 2, h + third + 4, 0, 360, true);
  }
  // Only the end curves of the outlines stay.
  const TRect middle(LeftMargin() - 1, r.top, r.right - h / 2, r.bottom);
  p.Canvas()->CopyRect(middle, curves.Canvas(), middle);
  TGPGraphics g(p.Canvas()->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TVistaTextBackground* caption = styler->PagerCaption();
  TGPPen top(ColorToGpArgb(BlendColor(caption->Get<&ksq_toolbar::TVistaBackgroundValues::Color>(), q.BorderColor, 60)),
             1);
  DrawLinePath(&g, &top, r.left, r.top - 1, r.Width() - 10, 0);
  TGPPen bottom(
      ColorToGpArgb(BlendColor(caption->Get<&ksq_toolbar::TVistaBackgroundValues::ColorMirror>(), q.BorderColor, 40)),
      1);
  // For a height of 24 this edge starts at 8 + 4 = 12, just right of the hollow left end.
  DrawLinePath(&g, &bottom, r.left + third + 4, r.bottom, r.Width() - 20, 0);
  Canvas()->Draw(0, 0, &p);
}

// ---- Key tips -------------------------------------------------------------------------------
void TKsqCustomQuickAccessToolBar::ShowQATShortCutHints() {
  // Tips appear only on enabled, visible buttons that are on the bar itself; overflow entries are
  // not in this list.
  for (TControl* c : controlList_)
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c);
        glow && glow->Enabled() && glow->Visible() && glow->Parent() == this)
      glow->ShowShortCutHint();
}

void TKsqCustomQuickAccessToolBar::HideQATShortCutHints() {
  // No test for enabled or visible here: a button that changed since the tips appeared must lose
  // its tip too.
  for (TControl* c : controlList_)
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c)) glow->HideShortCutHint();
}

bool TKsqCustomQuickAccessToolBar::HandleQATShortCutKey(const std::string& text, int& remaining) {
  // Buttons are tried in bar order and the first match ends the search; false means that no button
  // on the bar took the keys.
  const std::string typed = Upper(text);
  // A press may change the list (a button that rebuilds the bar): walk a copy.
  const std::vector<TControl*> controls = controlList_;
  for (TControl* c : controls)
    if (auto* glow = dynamic_cast<TKsqCustomGlowButton*>(c); glow && MatchGlowButton(glow, typed, remaining))
      return true;
  return false;
}
