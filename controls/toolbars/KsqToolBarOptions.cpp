// The option pop-up a toolbar drops from its right-hand handle: the controls that did not
// fit (moved into its panel, with copies of the separators between them), "Options" (the
// bar's options menu, or the customizer's single entry) and "Add or Remove Buttons" (the
// cascade that shows and hides each control of the bar).
#include <algorithm>

#include "KsqMenus.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarPopups.h"
#include "KsqToolBarQuickAccess.h"
#include "KsqToolBarStyler.h"

// Fills, places and closes a toolbar's drop-down. PrepareOptionWindow creates one window and one
// panel on first use, then refills them on later calls: it passes on captions and colours, moves
// the overflowed controls into the panel, arranges it and sizes the window to it. ShowOptionWindow
// then finds the screen position. Inside the panel, pointer moves over two painted entries open
// second-level windows, with the first window's auto-hide switched off around them. Hiding the
// window makes the panel free its separator copies and the bar work out its overflow again. The
// reparenting_ flag keeps a refill from starting another one.
CLASSLIB_IMPLEMENT(TKsqToolBarCustomizer)
CLASSLIB_IMPLEMENT(TOptionSelectorWindow)
CLASSLIB_IMPLEMENT(TOptionSelectorPanel)
CLASSLIB_IMPLEMENT(TControlSelectorPanel)
CLASSLIB_IMPLEMENT(TCustomizeOption)

namespace {
// The last three are the distances OptionClick uses (40, 20 and 12) for the screen point it hands
// to OnOptionClick. Change them in both places, or the handler's point and the window part ways.
constexpr int kOptionMargin = 3, kEntryGap = 4, kEntryTextRoom = 8, kEntryCaptionRoom = 15, kCustomizeHeight = 25,
              kCustomizeRoom = 12, kCustomizeTextInset = 4, kEntrySteps = 40, kFloatingCloseRoom = 40,
              kFloatingNoCloseRoom = 20, kHandleRoom = 12;
constexpr TColor kEntryLineColor = TColor(0x808080);

// The entries' markers: short lines (the last a single pixel) from the entry's right edge
// and its bottom (the down marker) or top (the right-pointing one).
struct TMarkerLine {
  int X1, Y1, X2, Y2;
};
// Offsets are taken from the entry's corner, and LineTo leaves out its end pixel. The first line
// runs from -9 to -4 and so paints five pixels, the next three and the last one, which makes a
// triangle pointing down.
constexpr TMarkerLine kDownMarker[] = {{-9, -10, -4, -10}, {-8, -9, -5, -9}, {-7, -8, -6, -8}};
constexpr TMarkerLine kRightMarker[] = {{-8, 7, -8, 12}, {-7, 8, -7, 11}, {-6, 9, -6, 10}};

template <size_t N>
void PaintMarker(TCanvas* canvas, const TMarkerLine (&lines)[N], int x, int y, TColor colour) {
  canvas->Pen()->SetColor(colour);
  for (const TMarkerLine& l : lines) {
    canvas->MoveTo(x + l.X1, y + l.Y1);
    canvas->LineTo(x + l.X2, y + l.Y2);
  }
}

void SetEntryFont(TCanvas* canvas) {
  canvas->Font()->SetName("Tahoma");
  canvas->Font()->SetSize(8);
}

// Both colours a 40-step vertical gradient framed in black; one a rectangle filled in it.
void FillEntry(TCanvas* canvas, const TRect& r, TColor from, TColor to) {
  // With no first colour neither branch runs and the panel's background shows through. PaintEntry
  // relies on this for an entry that is neither hot nor down, giving it clNone for both colours.
  if (from != clNone && to != clNone) {
    DrawStepGradient(canvas, from, to, kEntrySteps, r, false);
    canvas->Brush()->SetStyle(bsClear);
    // The brush is clear here, so the rectangle adds just its outline and leaves the gradient
    // visible. The outline takes whatever pen the caller has set.
    canvas->Rectangle(r.left, r.top, r.right, r.bottom);
  } else if (from != clNone) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(from);
    canvas->Rectangle(r.left, r.top, r.right, r.bottom);
  }
}

void DrawCentredText(TCanvas* canvas, const std::string& text, TRect r) {
  canvas->Brush()->SetStyle(bsClear);
  DrawTextA(canvas->Handle(), text.c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// The right and bottom edges are excluded, so where two entries share an edge a point belongs to
// one of them. An empty rectangle holds no point, which is how an entry that is not shown stays
// out of hit tests.
bool Inside(const TRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

RECT MonitorAt(POINT p) {
  // GetMonitorInfo fails unless cbSize is filled in beforehand. The nearest-monitor flag gives an
  // answer even for a point off every screen, and rcMonitor is the whole screen, taskbar included.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}

// A window of this height kept inside the work area's bottom.
void KeepAboveWorkAreaBottom(POINT& p, int height) {
  const RECT work = WorkArea();
  // Two pixels stay free below the window. With a work area ending at 768, a window 100 high at y
  // 700 would need 802, so it moves up by 34 to 666, and 666 + 100 + 2 is 768 again.
  if (p.y + height + 2 > work.bottom) p.y -= p.y + height + 2 - work.bottom;
}

std::string ControlCaption(TControl* c) {
  if (dynamic_cast<TKsqCustomToolBarButton*>(c) || dynamic_cast<TKsqCustomGlowButton*>(c)) return c->Caption();
  return c->Name();
}
}  // namespace

// ---- The toolbar's side -------------------------------------------------------------------
void TKsqCustomToolBar::SetOptionMenu(TPopupMenu* v) {
  // The old menu's registration goes before the new one is made, so setting the same menu twice
  // still ends registered. Null just clears the link.
  if (optionMenu_) optionMenu_->RemoveFreeNotification(this);
  optionMenu_ = v;
  if (v) v->FreeNotification(this);
}

void TKsqCustomToolBar::SetCustomizer(TKsqToolBarCustomizer* v) {
  if (customizer_) customizer_->RemoveFreeNotification(this);
  customizer_ = v;
  if (v) v->FreeNotification(this);
}

void TKsqCustomToolBar::ShowCustomizer() {
  if (customizer_) customizer_->ShowCustomizer(this);
}

// Safe to call again while the window is open, as RebuildLiveOptionWindow and the panel's
// AlignControls do. In the designer it returns before anything is created, which is why
// ShowOptionWindow tests optionWindow_ afterwards.
void TKsqCustomToolBar::PrepareOptionWindow() {
  if (ComponentState().Contains(csDesigning)) return;
  if (!optionWindow_) {
    optionWindow_ = new TOptionSelectorWindow(this);
    // The handle is drawn pressed while the window shows, however it was opened.
    optionWindow_->OnShow = [this](TObject*) { Invalidate(); };
    optionWindow_->OnHide = [this](TObject* s) { OptionWindowHidden(s); };
    optionWindow_->SetKsqToolBar(this);
  }
  if (!optionPanel_) {
    optionPanel_ = new TControlSelectorPanel(optionWindow_);
    optionPanel_->SetParent(optionWindow_);
  }
  TControlSelectorPanel* panel = optionPanel_;
  // This goes in ahead of the captions, because SetAddRemoveCaption measures the entries and
  // counts only those that are shown.
  panel->SetShowAddRemove(liveOptionWindow_);
  if (auto* styled = dynamic_cast<TKsqPopupMenu*>(optionMenu_); styled && currentStyler_)
    styled->SetMenuStyler(currentStyler_->ActiveMenuStyler());
  panel->SetOptionsMenu(optionMenu_);
  panel->SetAddRemoveCaption(addRemoveCaption_);
  panel->SetOptionsCaption(optionsCaption_);
  panel->SetCustomizer(customizer_);
  panel->SetKsqToolBar(this);
  // A bar with a menu takes the menu styler's root item colours, another bar the button colours.
  // Without a styler the panel keeps the colours it had.
  if (currentStyler_ && menu_) {
    ksq_menus::TRootItem* root = currentStyler_->ActiveMenuStyler()->RootItem();
    panel->SetEntryColors({root->HoverColorAt<0>(), root->HoverColorAt<1>(), root->HoverTextColor()},
                          {root->SelectedColorAt<0>(), root->SelectedColorAt<1>(), root->SelectedTextColor()},
                          root->Font()->Color());
  } else if (currentStyler_) {
    using V = ksq_toolbar::TButtonAppearanceValues;
    ksq_toolbar::TButtonAppearance* a = currentStyler_->ButtonAppearance();
    panel->SetEntryColors({a->Get<&V::ColorHot>(), a->Get<&V::ColorHotTo>(), a->Get<&V::CaptionTextColorHot>()},
                          {a->Get<&V::ColorDown>(), a->Get<&V::ColorDownTo>(), a->Get<&V::CaptionTextColorDown>()},
                          a->Get<&V::CaptionTextColor>());
  }
  optionWindow_->SetOptionsPanel(panel);
  panel->ListedControls()->Clear();
  // Moving controls into the panel makes it align them, and AlignControls would answer by calling
  // this method again. AlignControls and RebuildLiveOptionWindow both return while the flag is
  // set, so it must cover the whole loop.
  reparenting_ = true;
  // A separator waits until a control follows it; none comes first or last. A hidden control
  // (unchecked under "Add or Remove Buttons") is not offered.
  int offered = 0;
  for (int i = 0; i < hiddenControls_->Count(); ++i)
    if (ControlAt(hiddenControls_.get(), i)->Visible()) ++offered;
  TKsqToolBarSeparator* pending = nullptr;
  int place = 1;
  // The walk follows the bar's own order, and place is the 1-based position of the next overflowed
  // control. Take A, S, B with A and B overflowed and separator S still on the bar: A is added and
  // place becomes 2, S is only remembered, then B finds it pending and a copy of S goes in before
  // B. Were A still on the bar, B would come at place 1 and S would be dropped.
  for (int i = 0; i < controlList_->Count(); ++i) {
    TControl* c = ControlAt(controlList_.get(), i);
    auto* separator = dynamic_cast<TKsqToolBarSeparator*>(c);
    if (separator) pending = separator;
    if (hiddenControls_->IndexOf(c) < 0 || !c->Visible()) continue;
    // A separator that has itself overflowed is moved rather than copied, unless it would open or
    // close the list. At place 1 it stays pending, and the next control discards it because place
    // is still 1.
    if (separator && (place == 1 || place == offered)) continue;
    if (pending && !separator) {
      if (place > 1) panel->AddSeparator(pending);
      pending = nullptr;
    }
    panel->AddControl(c);
    if (separator) pending = nullptr;
    ++place;
  }
  reparenting_ = false;
  panel->Arrange();
  optionWindow_->SizeToPanel();
}

void TKsqCustomToolBar::ShowOptionWindow(int x, int y, bool atGivenPosition) {
  PrepareOptionWindow();
  if (!optionWindow_) return;
  // The size is read after the refill, since the edge tests below need the width and height of the
  // new content.
  const int width = optionWindow_->Width(), height = optionWindow_->Height();
  if (!atGivenPosition && state_ == 1) {
    const int room = showCloseButton_ ? kFloatingCloseRoom : kFloatingNoCloseRoom;
    const POINT p = ClientToScreen(POINT{Left() + Width() - room, Top() + captionHeight_ - 2});
    x = p.x, y = p.y;
  } else if (!atGivenPosition && Parent()) {
    POINT p = Parent()->ClientToScreen(POINT{Left() + Width() - kHandleRoom, Top() + Height() + 1});
    KeepAboveWorkAreaBottom(p, height);
    const RECT monitor = MonitorAt(p);
    // A window that would cross the right edge of its monitor is pushed back to end on it: with
    // the edge at 1920 and a width of 136, an x of 1850 becomes 1784. A bar docked on the right
    // takes the other branch.
    if (p.x + width > monitor.right)
      p.x =
          dockAlign_ == daRight ? ClientToScreen(POINT{Left() - width, Top() + Height() + 1}).x : monitor.right - width;
    x = p.x, y = p.y;
  }
  // Tested after the refill, because only then is it known whether any control or entry is left to
  // show.
  if (optionPanel_->IsEmpty()) return;
  optionWindow_->ShowAt(x, y);
}

void TKsqCustomToolBar::HideOptionWindow() {
  if (optionWindow_ && optionWindow_->Visible()) optionWindow_->Hide();
}

void TKsqCustomToolBar::RebuildLiveOptionWindow() {
  // Only an open window needs this, as a closed one is refilled the next time it is shown.
  if (liveOptionWindow_ && !reparenting_ && optionWindow_ && optionWindow_->Visible()) PrepareOptionWindow();
}

void TKsqCustomToolBar::OptionWindowHidden(TObject*) {
  // Controls may have been shown or hidden from the cascade while the window was up, so the
  // overflow is worked out before the repaint. The repaint also ends the handle's pressed look.
  UpdateOverflow();
  Invalidate();
}

// ---- The window ---------------------------------------------------------------------------
TOptionSelectorWindow::TOptionSelectorWindow(TComponent* owner) : TKsqToolBarPopupForm(owner) {}

void TOptionSelectorWindow::Publish(TPublisher<TOptionSelectorWindow>& p) {
  using T = TOptionSelectorWindow;
  p.Property("KsqToolBar", &T::KsqToolBar, &T::SetKsqToolBar);
  p.Property("OptionsPanel", &T::OptionsPanel, &T::SetOptionsPanel);
}

void TOptionSelectorWindow::SetOptionsPanel(TOptionSelectorPanel* panel) {
  optionsPanel_ = panel;
  SetSizingPanel(panel);
}

void TOptionSelectorWindow::SizeToPanel() {
  // The panel must have its final size first, so callers run Arrange or SizeToCaption before this.
  if (optionsPanel_) SetBounds(Left(), Top(), optionsPanel_->Width(), optionsPanel_->GetPanelHeight());
}

// Hidden, the panel lets go of what it made for this showing.
void TOptionSelectorWindow::Dispatch(TMessage& m) {
  TKsqToolBarPopupForm::Dispatch(m);
  if (m.Msg == CM_SHOWINGCHANGED && !Showing() && optionsPanel_) optionsPanel_->PanelHidden();
}

void TOptionSelectorWindow::ActivatedHidden() {
  if (KsqToolBar() && KsqToolBar()->CanFocus()) KsqToolBar()->SetFocus();
}

TOptionSelectorPanel::TOptionSelectorPanel(TComponent* owner) : TKsqToolBarPopupPanel(owner, kOptionMargin) {}

void TOptionSelectorPanel::Publish(TPublisher<TOptionSelectorPanel>& p) {
  using T = TOptionSelectorPanel;
  p.Property("KsqToolBar", &T::KsqToolBar, &T::SetKsqToolBar);
  p.Property("KsqQuickAccessToolBar", &T::KsqQuickAccessToolBar, &T::SetKsqQuickAccessToolBar);
}

// ---- The control selector panel -----------------------------------------------------------
TControlSelectorPanel::TControlSelectorPanel(TComponent* owner)
    : TOptionSelectorPanel(owner), clickTimer_(std::make_unique<TTimer>(nullptr)) {
  addRemoveItem_.Caption = "Add or Remove Buttons";
  addRemoveItem_.Width = kEntryWidth;
  optionsItem_.Caption = "Options";
  optionsItem_.Width = kEntryWidth;
  clickTimer_->SetEnabled(false);
  clickTimer_->SetInterval(1);
  clickTimer_->OnTimer = [this](TObject*) { ClickTimerTick(); };
}

// The timer's handler holds a bare pointer to the panel, so it is stopped before the members go.
TControlSelectorPanel::~TControlSelectorPanel() { clickTimer_->SetEnabled(false); }

TOptionSelectorWindow* TControlSelectorPanel::OwnWindow() const {
  // Null when the panel sits in some other parent or in none, so callers test the result.
  return dynamic_cast<TOptionSelectorWindow*>(Parent());
}

// Returns the control's index in the list, the existing one if it is already listed, or -1 for
// null. The free notification lets Notification take the control off the list if it is destroyed
// while the panel holds it.
int TControlSelectorPanel::AddControl(TControl* control) {
  if (!control) return -1;
  control->SetParent(this);
  control->FreeNotification(this);
  int index = listedControls_->IndexOf(control);
  if (index < 0) index = listedControls_->Add(control);
  return index;
}

// The original stays on the bar, so the panel needs a stand-alone separator of the same size. The
// panel owns it and also records it in temporarySeparators_, from which PanelHidden deletes it.
void TControlSelectorPanel::AddSeparator(TKsqToolBarSeparator* source) {
  auto* copy = new TKsqToolBarSeparator(this);
  copy->Assign(source);
  copy->SetBounds(0, 0, source->Width(), source->Height());
  temporarySeparators_->Add(copy);
  AddControl(copy);
}

bool TControlSelectorPanel::IsEmpty() const {
  return listedControls_->Count() == 0 && !showAddRemove_ && !HasOptions();
}

void TControlSelectorPanel::SetOptionsMenu(TPopupMenu* v) {
  if (optionsMenu_) optionsMenu_->RemoveFreeNotification(this);
  optionsMenu_ = v;
  if (v) v->FreeNotification(this);
}

void TControlSelectorPanel::SetCustomizer(TKsqToolBarCustomizer* v) {
  if (customizer_) customizer_->RemoveFreeNotification(this);
  customizer_ = v;
  if (v) v->FreeNotification(this);
}

void TControlSelectorPanel::SetEntryColors(const TEntryColors& hot, const TEntryColors& down, TColor text) {
  hot_ = hot;
  down_ = down;
  textColor_ = text;
}

void TControlSelectorPanel::SetAddRemoveCaption(const std::string& text) {
  // Measures even when the text is unchanged, unlike SetOptionsCaption, so a change in which
  // entries are shown is picked up here.
  addRemoveItem_.Caption = text;
  MeasureEntries();
}

void TControlSelectorPanel::SetOptionsCaption(const std::string& text) {
  if (text == optionsItem_.Caption) return;
  optionsItem_.Caption = text;
  MeasureEntries();
}

// Both entries are as wide as the wider caption needs, at least 130.
void TControlSelectorPanel::MeasureEntries() {
  TBitmap scratch;
  SetEntryFont(scratch.Canvas());
  // Starting from the minimum each time lets the entries shrink again after a long caption. A
  // caption 140 pixels wide gives 155, while one of 100 gives 115 and leaves the width at 130.
  int width = kEntryWidth;
  for (const TSelectorItem* item : {&addRemoveItem_, &optionsItem_}) {
    if (item == &addRemoveItem_ ? !showAddRemove_ : !HasOptions()) continue;
    RECT r{0, 0, 1000, 100};
    DrawTextA(scratch.Canvas()->Handle(), item->Caption.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    width = std::max(width, int(r.right) + kEntryCaptionRoom);
  }
  addRemoveItem_.Width = optionsItem_.Width = width;
}

void TControlSelectorPanel::Arrange() {
  // A refill of an open window can leave children that are no longer listed, such as earlier
  // separator copies waiting for PanelHidden. They are moved above the panel's top edge, out of
  // sight, instead of being deleted.
  for (int i = 0; i < ControlCount(); ++i)
    if (TControl* c = Controls(i); listedControls_->IndexOf(c) < 0) c->SetTop(-c->Height() - 2);
  int w = addRemoveItem_.Width;
  for (int i = 0; i < listedControls_->Count(); ++i) w = std::max(w, ControlAt(listedControls_.get(), i)->Width());
  int x = horzMargin_, y = vertMargin_, h = 0;
  for (int i = 0; i < listedControls_->Count(); ++i) {
    TControl* c = ControlAt(listedControls_.get(), i);
    // Starts a new row when the rest of this one is too narrow. With w 130 and a margin of 3,
    // controls 60 wide land at x 3 and 63, and the third finds 7 pixels left and wraps. A control
    // as wide as w fails the test even on an empty row, but h is 0 there, so y does not move.
    if (w - x < c->Width()) {
      y += h;
      x = horzMargin_;
      h = 0;
    }
    c->SetBounds(x, y, c->Width(), c->Height());
    x += c->Width();
    h = std::max(h, c->Height());
  }
  const bool entries = showAddRemove_ || HasOptions();
  int bottom = y + h;
  if (showAddRemove_) bottom += addRemoveItem_.Height;
  if (HasOptions()) bottom += optionsItem_.Height;
  if (listedControls_->Count() > 0 && entries) bottom += kSeparatorSpace;
  const int width = w + 2 * horzMargin_, height = bottom + vertMargin_;
  SetBounds(Left(), Top(), width, height);
  // Both rectangles are emptied first, so an entry that is not shown cannot be hit. The shown ones
  // are then stacked up from the bottom edge, with "Add or Remove Buttons" lowest and "Options"
  // directly above it.
  addRemoveItem_.Bounds = optionsItem_.Bounds = TRect();
  if (showAddRemove_)
    addRemoveItem_.Bounds =
        TRect(horzMargin_, height - vertMargin_ - addRemoveItem_.Height, width - horzMargin_, height - vertMargin_);
  if (HasOptions()) {
    const int end = showAddRemove_ ? int(addRemoveItem_.Bounds.top) : height - vertMargin_;
    optionsItem_.Bounds = TRect(horzMargin_, end - optionsItem_.Height, width - horzMargin_, end);
  }
}

void TControlSelectorPanel::Paint() {
  TOptionSelectorPanel::Paint();
  TCanvas* canvas = Canvas();
  if (!showAddRemove_ && !HasOptions()) return;
  // "Options" is the upper entry when it is shown, so its top sets the height of the dividing
  // line; otherwise the other entry's does.
  const int line = (HasOptions() ? optionsItem_ : addRemoveItem_).Bounds.top - kEntryGap;
  canvas->Pen()->SetColor(kEntryLineColor);
  canvas->MoveTo(0, line);
  canvas->LineTo(Width(), line);
  if (showAddRemove_) {
    SetEntryFont(canvas);
    PaintEntry(addRemoveItem_, addRemoveDown_, addRemoveHot_);
    PaintMarker(canvas, kDownMarker, addRemoveItem_.Bounds.right, addRemoveItem_.Bounds.bottom,
                canvas->Font()->Color());
  }
  if (HasOptions()) {
    PaintEntry(optionsItem_, optionsDown_, optionsHot_);
    PaintMarker(canvas, kRightMarker, optionsItem_.Bounds.right, optionsItem_.Bounds.top, canvas->Font()->Color());
  }
}

// An entry in its state's look; the font keeps the state's text colour for the marker.
void TControlSelectorPanel::PaintEntry(const TSelectorItem& item, bool down, bool hot) {
  TCanvas* canvas = Canvas();
  // Down wins over hot. Hovering sets both flags, so an entry under the pointer is drawn in its
  // down colours.
  const TEntryColors colours = down ? down_ : hot ? hot_ : TEntryColors{clNone, clNone, textColor_};
  canvas->Pen()->SetColor(clBlack);
  FillEntry(canvas, item.Bounds, colours.From, colours.To);
  canvas->Font()->SetColor(colours.Text);
  TRect text = item.Bounds;
  text.right -= kEntryTextRoom;
  DrawCentredText(canvas, item.Caption, text);
}

void TControlSelectorPanel::Dispatch(TMessage& m) {
  if (m.Msg == CM_MOUSELEAVE) {
    addRemoveHot_ = optionsHot_ = optionsDown_ = false;
    // The pointer also leaves the panel when it moves into the cascade, so the entry stays pressed
    // for as long as the cascade is visible.
    addRemoveDown_ = addRemoveWindow_ && addRemoveWindow_->Visible();
    Invalidate();
  }
  TOptionSelectorPanel::Dispatch(m);
}

void TControlSelectorPanel::HideCustomizeWindow() {
  if (!customizeWindow_) return;
  // The customize window's OnHide normally closes the whole pop-up. The flag tells it that only
  // the second level is going away, because the pointer has moved elsewhere in the panel.
  hidingCustomize_ = true;
  customizeWindow_->Hide();
  hidingCustomize_ = false;
}

void TControlSelectorPanel::MouseMove(TShiftState shift, int x, int y) {
  TOptionSelectorPanel::MouseMove(shift, x, y);
  const bool held = shift.Contains(ssLeft);
  if (showAddRemove_ && Inside(addRemoveItem_.Bounds, x, y)) {
    // Opens on entry only: once the hot flag is set, further moves inside do nothing. A held left
    // button also keeps the entry from opening.
    if (!addRemoveHot_ && !held) EnterAddRemove();
  } else if (addRemoveHot_) {
    addRemoveHot_ = addRemoveDown_ = false;
    Invalidate();
  }
  if (HasOptions() && Inside(optionsItem_.Bounds, x, y)) {
    if (!optionsHot_ && !held) {
      // The state is set and the repaint requested before OpenOptions, because a pop-up menu does
      // not return until it is closed.
      optionsHot_ = optionsDown_ = true;
      Invalidate();
      OpenOptions();
    }
  } else if (optionsHot_) {
    optionsHot_ = optionsDown_ = false;
    Invalidate();
    // Only a move up past the dividing line, onto the controls, closes the customize window here.
    // A sideways move may be on its way into that window, and a move down to the other entry
    // closes it through EnterAddRemove.
    if (y < optionsItem_.Bounds.top - kEntryGap) HideCustomizeWindow();
  }
}

void TControlSelectorPanel::EnterAddRemove() {
  addRemoveHot_ = addRemoveDown_ = true;
  Invalidate();
  HideCustomizeWindow();
  OpenAddRemoveMenu();
}

// The pointer resting on the entry once Escape closed the cascade moves nowhere to open it.
void TControlSelectorPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TOptionSelectorPanel::MouseUp(button, shift, x, y);
  if (button == mbLeft && showAddRemove_ && Inside(addRemoveItem_.Bounds, x, y)) EnterAddRemove();
}

// The cascade: one item, the bar's caption, listing every control but separators with its
// check following the control's Visible.
void TControlSelectorPanel::OpenAddRemoveMenu() {
  // Hovering and releasing the button both lead here, so a cascade that is already open is left as
  // it is.
  if (!showAddRemove_ || (addRemoveWindow_ && addRemoveWindow_->Visible())) return;
  TOptionSelectorWindow* window = OwnWindow();
  TKsqCustomToolBar* bar = window ? window->KsqToolBar() : nullptr;
  if (!addRemoveWindow_) {
    addRemoveWindow_ = new TKTBPopupWindow(this);
    addRemoveWindow_->CreateRootItem();
    addRemoveWindow_->SetKsqToolBar(bar);
    addRemoveWindow_->OnHide = [this](TObject*) {
      if (TOptionSelectorWindow* w = OwnWindow()) w->SetAutoHide(true);
      addRemoveDown_ = false;
      Invalidate();
    };
    // A cascade closed by losing activation takes the whole pop-up with it, whereas the plain
    // OnHide above only gives the pop-up its auto-hide back.
    addRemoveWindow_->OnDeActivateHide = [this](TObject*) {
      if (TOptionSelectorWindow* w = OwnWindow()) w->Hide();
      addRemoveDown_ = addRemoveHot_ = false;
      Invalidate();
    };
  }
  TKTBMenuItem* root = addRemoveWindow_->RootItem();
  TKTBPopupPanel* menu = addRemoveWindow_->PopupPanel();
  // The window is kept between openings but its items are built anew, so they match the bar's
  // present controls and their visibility.
  menu->ResetState();
  root->Clear();
  menu->SetShowIconBar(true);
  if (bar) {
    if (bar->CurrentStyler()) menu->SetMenuStyler(bar->CurrentStyler()->ActiveMenuStyler());
    TKTBMenuItem* barItem = root->AddItem();
    barItem->Caption = bar->Caption();
    for (int i = 0; i < bar->ControlList()->Count(); ++i) {
      TControl* c = ControlAt(bar->ControlList(), i);
      if (dynamic_cast<TKsqToolBarSeparator*>(c)) continue;
      TKTBMenuItem* item = barItem->AddItem();
      item->AutoCheck = true;
      item->Checked = c->Visible();
      item->LinkedObject = c;
      item->Caption = ControlCaption(c);
    }
  }
  menu->Measure();
  addRemoveWindow_->SizeToPanel();
  // Showing the cascade can take the activation from the pop-up, which would then hide itself
  // beneath it. The cascade's OnHide switches auto-hide on again.
  if (window) window->SetAutoHide(false);
  const TRect& entry = addRemoveItem_.Bounds;
  POINT at = ClientToScreen(POINT{entry.right, entry.top});
  KeepAboveWorkAreaBottom(at, addRemoveWindow_->Height());
  // Without room on the right the cascade opens on the entry's left side. For an entry from 1700
  // to 1830, a cascade 150 wide and a work area ending at 1920, 1830 + 150 is too far, so x
  // becomes 1550.
  if (at.x + addRemoveWindow_->Width() > WorkArea().right)
    at.x = ClientToScreen(POINT{entry.left, entry.top}).x - addRemoveWindow_->Width();
  addRemoveWindow_->ShowAt(at.x, at.y);
}

void TControlSelectorPanel::CloseAddRemoveMenu() {
  if (!addRemoveWindow_) return;
  addRemoveWindow_->PopupPanel()->CloseSubMenu();
  if (addRemoveWindow_->Visible()) addRemoveWindow_->Hide();
}

bool TControlSelectorPanel::PointerOverAddRemove() {
  POINT p{};
  GetCursorPos(&p);
  p = ScreenToClient(p);
  return Inside(addRemoveItem_.Bounds, p.x, p.y);
}

// While the options menu is up, moving onto "Add or Remove Buttons" clicks beside the menu
// so it closes and the cascade can open.
void TControlSelectorPanel::ClickTimerTick() {
  // The timer keeps ticking until the pointer reaches the entry. It is stopped before posting, so
  // one opening of the options sends a single click.
  if (!PointerOverAddRemove() || !HandleAllocated()) return;
  clickTimer_->SetEnabled(false);
  POINT p{};
  GetCursorPos(&p);
  p = ScreenToClient(p);
  PostMessageA(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  PostMessageA(Handle(), WM_LBUTTONUP, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

namespace {
// The width the platform's pop-up owner answers for the options menu's widest item.
int MeasuredMenuWidth(TPopupMenu* menu) {
  TBitmap scratch;
  TMenuItem* widest = nullptr;
  // Starting below zero means an item with an empty caption can still be picked. Only a menu
  // without items leaves widest null and gives a width of 0.
  int most = -1;
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    TMenuItem* item = menu->Items()->Items(i);
    if (const int w = scratch.Canvas()->TextWidth(item->Caption()); w > most) most = w, widest = item;
  }
  if (!widest) return 0;
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_MENU;
  measure.itemID = widest->Command();
  // Preset so that the result is 10 if nothing fills in the structure.
  measure.itemWidth = measure.itemHeight = 10;
  SendMessageA(PopupListWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  return int(measure.itemWidth);
}
}  // namespace

void TControlSelectorPanel::OpenOptions() {
  TOptionSelectorWindow* window = OwnWindow();
  if (!toolBar_ || !HasOptions() || !window) return;
  if (showAddRemove_) {
    CloseAddRemoveMenu();
    clickTimer_->SetEnabled(true);
  }
  int width = 0;
  if (optionsMenu_) {
    width = MeasuredMenuWidth(optionsMenu_);
  } else {
    if (!customizeWindow_) {
      customizeWindow_ = new TOptionSelectorWindow(this);
      customizeWindow_->SetKsqToolBar(toolBar_);
      customizeWindow_->SetBounds(0, 0, 100, 40);
      // When the customize window closes by itself or after a click on its entry, the pop-up it
      // hangs from closes too. HideCustomizeWindow is the exception.
      customizeWindow_->OnHide = [this](TObject*) {
        if (TOptionSelectorWindow* w = OwnWindow(); w && !hidingCustomize_) w->Hide();
      };
    }
    if (!customizeOption_) {
      customizeOption_ = new TCustomizeOption(customizeWindow_);
      customizeOption_->SetParent(customizeWindow_);
    }
    customizeOption_->SetKsqToolBar(toolBar_);
    customizeOption_->SetCaption(customizer_->Caption() + " " + toolBar_->Caption());
    customizeOption_->SizeToCaption();
    customizeWindow_->SetOptionsPanel(customizeOption_);
    customizeWindow_->SizeToPanel();
    width = customizeWindow_->Width();
  }
  const TRect& entry = optionsItem_.Bounds;
  POINT at = ClientToScreen(POINT{entry.right, entry.top});
  // Opens to the left of the entry when the right side of the monitor is too near. With the edge
  // at 1920, an entry ending at 1850 and a width of 100, 1950 does not fit.
  if (at.x + width > MonitorAt(at).right) at = ClientToScreen(POINT{entry.left - width, entry.top});
  // Must come after CloseAddRemoveMenu, since hiding the cascade runs its OnHide, which turns
  // auto-hide on again.
  window->SetAutoHide(false);
  if (optionsMenu_) {
    optionsMenu_->Popup(at.x, at.y);
    optionsHot_ = optionsDown_ = false;
    clickTimer_->SetEnabled(false);
    // Once the menu is closed the pop-up goes too, unless the pointer is on "Add or Remove
    // Buttons": then it stays so that the cascade can open from it.
    if (!(showAddRemove_ && PointerOverAddRemove())) window->Hide();
  } else {
    customizeWindow_->ShowAt(at.x, at.y);
  }
  window->SetAutoHide(true);
  Invalidate();
}

// The bar builds the open pop-up again; the control's place is painted anew, also where
// nothing takes it.
void TControlSelectorPanel::AlignControls(TControl* control, RECT& rect) {
  TOptionSelectorPanel::AlignControls(control, rect);
  TOptionSelectorWindow* window = OwnWindow();
  if (!control || !toolBar_ || toolBar_->Reparenting() || !window || !window->Visible()) return;
  if (toolBar_->ControlList()->IndexOf(control) < 0) return;
  // Visible and listed, or hidden and not listed, means the panel already agrees with the control.
  // Unchecking a listed control breaks the match and causes a refill. Separator copies never get
  // this far, as they are not in the bar's control list.
  if (control->Visible() == (listedControls_->IndexOf(control) >= 0)) return;
  toolBar_->PrepareOptionWindow();
  Invalidate();
}

// The separator copies live until the window hides; the cascade goes with it (a control given
// back to the bar hides the pop-up, and the cascade stayed open alone).
void TControlSelectorPanel::PanelHidden() {
  CloseAddRemoveMenu();
  // Each deletion comes back through Notification, which removes the copy from this same list.
  // Counting down keeps the remaining indices valid.
  for (int i = temporarySeparators_->Count() - 1; i >= 0; --i) delete ControlAt(temporarySeparators_.get(), i);
  temporarySeparators_->Clear();
}

// A freed control leaves the lists; an open pop-up closes the gap.
void TControlSelectorPanel::Notification(TComponent* component, TOperation operation) {
  TOptionSelectorPanel::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == optionsMenu_) optionsMenu_ = nullptr;
  if (component == customizer_) customizer_ = nullptr;
  if (component == addRemoveWindow_) addRemoveWindow_ = nullptr;
  // The customize entry is owned by its window and is destroyed with it, so both pointers are
  // cleared together.
  if (component == customizeWindow_) customizeWindow_ = nullptr, customizeOption_ = nullptr;
  if (component == customizeOption_) customizeOption_ = nullptr;
  // A control being freed is a component only now: found by comparing as one.
  auto drop = [component](TDbgList* list) {
    for (int i = 0; i < list->Count(); ++i)
      if (static_cast<TComponent*>(ControlAt(list, i)) == component) {
        list->Delete(i);
        return true;
      }
    return false;
  };
  drop(temporarySeparators_.get());
  // While the panel itself is being destroyed its controls also report their removal, and laying
  // it out again then would work on a half-dismantled panel.
  if (drop(listedControls_.get()) && !ComponentState().Contains(csDestroying)) {
    Arrange();
    if (TOptionSelectorWindow* w = OwnWindow()) w->SizeToPanel();
  }
}

// ---- The customize entry ------------------------------------------------------------------
TCustomizeOption::TCustomizeOption(TComponent* owner) : TOptionSelectorPanel(owner) {}

void TCustomizeOption::SizeToCaption() {
  TBitmap scratch;
  scratch.Canvas()->Font()->Assign(Font());
  // A caption 120 pixels wide with margins of 3 gives 120 + 6 + 12 = 138. Paint takes off the
  // margins and 4 pixels on each side for the text, which leaves 124.
  SetBounds(Left(), Top(), scratch.Canvas()->TextWidth(caption_) + 2 * horzMargin_ + kCustomizeRoom, kCustomizeHeight);
}

TRect TCustomizeOption::ActiveRect() const {
  return TRect(horzMargin_, vertMargin_, Width() - horzMargin_, Height() - vertMargin_);
}

void TCustomizeOption::SetState(bool hot, bool down) {
  hot_ = hot;
  down_ = down;
  Invalidate();
}

void TCustomizeOption::Dispatch(TMessage& m) {
  if (m.Msg == CM_MOUSELEAVE) SetState(false, false);
  TOptionSelectorPanel::Dispatch(m);
}

void TCustomizeOption::MouseMove(TShiftState shift, int x, int y) {
  TOptionSelectorPanel::MouseMove(shift, x, y);
  const bool inside = Inside(ActiveRect(), x, y);
  // Hovering sets down as well as hot, so Paint uses the down colours and MouseUp accepts a
  // release without having seen the press.
  if (inside && !hot_ && !shift.Contains(ssLeft)) SetState(true, true);
  else if (!inside && (hot_ || down_)) SetState(false, false);
}

void TCustomizeOption::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TOptionSelectorPanel::MouseDown(button, shift, x, y);
  if (Inside(ActiveRect(), x, y)) SetState(true, true);
}

void TCustomizeOption::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TOptionSelectorPanel::MouseUp(button, shift, x, y);
  if (!Inside(ActiveRect(), x, y) || !down_) return;
  SetState(false, false);
  // Hiding this window also hides the pop-up through its OnHide, so both are closed before the
  // customizer opens.
  if (auto* window = dynamic_cast<TOptionSelectorWindow*>(Parent())) window->Hide();
  if (toolBar_) toolBar_->ShowCustomizer();
}

void TCustomizeOption::Paint() {
  TOptionSelectorPanel::Paint();
  // Without a styler there are no colours to choose from, so only the base panel is painted and
  // the caption is left out.
  if (!toolBar_ || !toolBar_->CurrentStyler()) return;
  TCustomKsqToolBarStyler* styler = toolBar_->CurrentStyler();
  TEntryColors colours;
  if (toolBar_->Menu() && styler->KsqMenuStyler()) {
    ksq_menus::TRootItem* root = styler->KsqMenuStyler()->RootItem();
    colours = down_  ? TEntryColors{root->SelectedColorAt<0>(), root->SelectedColorAt<1>(), root->SelectedTextColor()}
              : hot_ ? TEntryColors{root->HoverColorAt<0>(), root->HoverColorAt<1>(), root->HoverTextColor()}
                     : TEntryColors{clNone, clNone, root->SelectedTextColor()};
  } else {
    using V = ksq_toolbar::TButtonAppearanceValues;
    ksq_toolbar::TButtonAppearance* a = styler->ButtonAppearance();
    colours = down_
                  ? TEntryColors{a->Get<&V::ColorDown>(), a->Get<&V::ColorDownTo>(), a->Get<&V::CaptionTextColorDown>()}
              : hot_ ? TEntryColors{a->Get<&V::ColorHot>(), a->Get<&V::ColorHotTo>(), a->Get<&V::CaptionTextColorHot>()}
                     : TEntryColors{clNone, clNone, a->Get<&V::CaptionTextColor>()};
  }
  TCanvas* canvas = Canvas();
  const TRect active = ActiveRect();
  if (colours.From != clNone && colours.To != clNone) canvas->Pen()->SetColor(clBlack);
  FillEntry(canvas, active, colours.From, colours.To);
  canvas->Font()->SetColor(colours.Text);
  DrawCentredText(
      canvas, caption_,
      TRect(active.left + kCustomizeTextInset, active.top, active.right - kCustomizeTextInset, active.bottom));
}
