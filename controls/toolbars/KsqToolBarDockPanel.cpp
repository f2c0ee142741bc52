// The dock panel: the strip that holds docked toolbars in rows. Bars come and go through
// their own SetParent and SetBounds; the panel answers with rows (KsqToolBarRows.cpp), sizes
// itself to them and paints the background they show through.
#include <algorithm>

#include "KsqMenus.h"
#include "KsqToolBarAppearance.h"
#include "KsqToolBarButton.h"
#include "KsqToolBarControl.h"
#include "KsqToolBarDockPanel.h"
#include "KsqToolBarInternal.h"
#include "KsqToolBarLists.h"
#include "KsqToolBarPaint.h"
#include "KsqToolBarRows.h"
#include "KsqToolBarStorage.h"
#include "KsqToolBarStyler.h"

// Keeps a list of docked bars alongside a set of rows, and turns each change to a bar into a
// change to the rows. AddToolBar puts a bar in a row, AdjustToolBarBounds lets the rows correct
// the bounds it asks for, and RemoveToolBar takes it out again. While the panel is loading, bars
// are only listed; Loaded then sorts them, builds the rows and applies any stored layout. Colours
// and background picture come from currentStyler_, which is the assigned styler or, without one,
// the internal one.
CLASSLIB_IMPLEMENT(TKsqDockPanel)

namespace {
// The comma expression runs RegisterClasses during static initialisation, so the class can be
// found by name before any form is streamed in.
const bool registeredDockPanel = (RegisterClasses({TKsqDockPanel::StaticClass()}), true);

// Indexed directly by a TDockAlign value in SetDockAlign, so the order here must follow that enum.
constexpr TAlign kPlatformAlign[] = {alLeft, alTop, alRight, alBottom};
}  // namespace

TKsqDockPanel::TKsqDockPanel(TComponent* owner)
    : TCustomControl(owner),
      ownStyler_(new TCustomKsqToolBarStyler(this)),
      toolBars_(std::make_unique<TDbgList>()),
      hiddenToolBars_(std::make_unique<TDbgList>()),
      backgroundBitmap_(std::make_unique<TBitmap>()),
      persistence_(std::make_unique<TPersistence>(this)) {
  persistence_->OnChange = [this](TObject* sender) { PersistenceChanged(sender); };
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Exclude(csCaptureMouse);
  ControlStyle.Exclude(csClickEvents);
  ControlStyle.Exclude(csOpaque);
  DoubleBuffered = true;
  SetAlign(alTop);
  ownStyler_->SetName("InternalStyler");
  ownStyler_->LinkControl(this);
  ownStyler_->SetSubComponent(true);
  currentStyler_ = ownStyler_;
  // Created last, so anything the earlier steps trigger can find rows_ null; that is why Dispatch,
  // RemoveToolBar, RunTimeLocked and others test it first.
  rows_ = std::make_unique<TRowCollection>(this);
}

TKsqDockPanel::~TKsqDockPanel() {
  // Must come first: the layout is read from bars and rows that the following lines take apart.
  SaveLayoutWhileGoing();
  SetState(csDestroying, true);
  if (toolBarStyler_ && toolBarStyler_ != ownStyler_) toolBarStyler_->UnlinkControl(this);
  toolBarStyler_ = nullptr;
  // Counts down so that the remaining indexes stay valid even if a bar leaves the list during the
  // call.
  for (int i = toolBars_->Count() - 1; i >= 0; --i) ToolBarItems(i)->DockPanelGone(this);
  TKsqCustomToolBar::DockTargetGone(this);
  toolBars_->Clear();
  hiddenToolBars_->Clear();
  rows_.reset();
  currentStyler_ = nullptr;
}

void TKsqDockPanel::Publish(TPublisher<TKsqDockPanel>& p) {
  using T = TKsqDockPanel;
  // A Default only tells streaming which value may be left out; it sets nothing, so the fields
  // must start out with these same values.
  p.Property("Align", &T::DockAlign, &T::SetDockAlign).Default(daTop);
  p.Property("MinimumSize", &T::MinimumSize, &T::SetMinimumSize).Default(3);
  p.Property("Persistence", &T::Persistence, &T::SetPersistence);
  // Its own setter, so a menu set by name (as loading does) takes the styler's menu look.
  p.Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  p.Property("LockHeight", &T::LockHeight, &T::SetLockHeight).Default(false);
  p.Property("ToolBarStyler", &T::ToolBarStyler, &T::SetToolBarStyler);
  p.Property("UseRunTimeHeight", &T::UseRunTimeHeight, &T::SetUseRunTimeHeight).Default(false);
  p.Property("Version", &T::Version, &T::SetVersion);
}

void TKsqDockPanel::SetParent(TWinControl* parent) {
  // Checked before the inherited call, so a refused parent leaves the present one in place. A null
  // parent fails both casts and passes through, which keeps unparenting possible.
  if (dynamic_cast<TKsqDockPanel*>(parent) || dynamic_cast<TKsqCustomToolBar*>(parent))
    throw Exception("Invalid Parent");
  TCustomControl::SetParent(parent);
}

// ---- Properties ---------------------------------------------------------------------------
void TKsqDockPanel::SetDockAlign(TDockAlign v) {
  if (v == dockAlign_) return;
  dockAlign_ = v;
  SetAlign(kPlatformAlign[v]);
  for (int i = 0; i < ToolBarCount(); ++i) ToolBarItems(i)->SetDockAlign(v);
  rows_->LayoutRows();  // the rows measured the bars before they turned
}

void TKsqDockPanel::SetMinimumSize(int v) {
  // Zero and negative sizes are ignored without an error, leaving the old minimum in force.
  if (v == minimumSize_ || v <= 0) return;
  minimumSize_ = v;
  if (!ComponentState().Contains(csDesigning)) rows_->UpdatePanelSize();
}

void TKsqDockPanel::SetUseRunTimeHeight(bool v) {
  if (v == useRunTimeHeight_) return;
  useRunTimeHeight_ = v;
  rows_->LayoutRows();
}

bool TKsqDockPanel::RunTimeLocked() const { return rows_ && rows_->Locked(); }

// ---- Styler -------------------------------------------------------------------------------
void TKsqDockPanel::SetToolBarStyler(TCustomKsqToolBarStyler* styler) {
  // Only a repeated non-null styler returns early; null always runs through and restores the
  // internal styler.
  if (styler && styler == toolBarStyler_) return;
  if (toolBarStyler_ && toolBarStyler_ != ownStyler_) {
    toolBarStyler_->UnlinkControl(this);
    toolBarStyler_->RemoveFreeNotification(this);
  }
  toolBarStyler_ = styler;
  if (styler) {
    currentStyler_ = styler;
    styler->LinkControl(this);
    // Asks for notice of the styler's destruction, which reaches Notification and resets the
    // property before the pointer dangles.
    styler->FreeNotification(this);
  } else {
    currentStyler_ = ownStyler_;
  }
  // Each bar gets its own ParentStyler value back, which relies on that setter acting even when
  // the value is unchanged. While loading or being destroyed the bars are left alone.
  if (!ComponentState().Contains(csDestroying) && !ComponentState().Contains(csLoading))
    for (int i = 0; i < ToolBarCount(); ++i) ToolBarItems(i)->SetParentStyler(ToolBarItems(i)->ParentStyler());
  SetPopupMenu(PopupMenu());
  Invalidate();
}

void TKsqDockPanel::StylerChanged(int kind) {
  if (!currentStyler_) return;
  SetColor(currentStyler_->DockColor()->Get<&TGradientBackgroundValues::Color>());
  if (kind == scMenuStyler) SetPopupMenu(PopupMenu());
  Invalidate();
}

void TKsqDockPanel::StylerReleased(TCustomKsqToolBarStyler* styler) {
  styler->UnlinkControl(this);
  if (styler == toolBarStyler_) {
    toolBarStyler_ = nullptr;
    currentStyler_ = ownStyler_;
    Invalidate();
  } else if (styler == ownStyler_) {
    // toolBarStyler_ may be null here, leaving no current styler at all, so StylerChanged,
    // SetPopupMenu and Paint test for that.
    currentStyler_ = toolBarStyler_;
  }
}

void TKsqDockPanel::SetPopupMenu(TPopupMenu* menu) {
  TCustomControl::SetPopupMenu(menu);
  if (auto* styled = dynamic_cast<TKsqPopupMenu*>(menu); styled && currentStyler_)
    styled->SetMenuStyler(currentStyler_->ActiveMenuStyler());
}

// ---- Bars ---------------------------------------------------------------------------------
int TKsqDockPanel::FindRowFor(TKsqCustomToolBar*) const {
  if (RowCount() == 0) return -1;
  // Picks the row furthest from the edge the panel is docked to. With three rows, a top or left
  // panel gives index 2, a bottom or right one gives 0.
  return dockAlign_ == daLeft || dockAlign_ == daTop ? RowCount() - 1 : 0;
}

bool TKsqDockPanel::WouldTake(TKsqCustomToolBar* bar) const {
  return !Destroying() && (!RunTimeLocked() || FindRowFor(bar) >= 0);
}

int TKsqDockPanel::AddToolBar(TKsqCustomToolBar* bar) {
  if (!WouldTake(bar)) return -1;
  // Locked rows accept no new row, so the bar joins an existing one. WouldTake has already ensured
  // that one exists, hence -1 below simply means "add a row".
  const int row = RunTimeLocked() ? FindRowFor(bar) : -1;
  // The bar is turned while it belongs to no panel, and linked to this one only once its alignment
  // is right.
  bar->dockPanel_ = nullptr;
  bar->SetDockAlign(dockAlign_);
  bar->dockPanel_ = this;
  toolBars_->Add(bar);
  // No row is made yet; Loaded does that once the positions of all bars are known.
  if (ComponentState().Contains(csLoading)) return 0;
  return (row >= 0 ? rows_->Items(row) : rows_->AddRow())->AddToolBar(bar);
}

void TKsqDockPanel::RemoveToolBar(TKsqCustomToolBar* bar) {
  if (!rows_) return;
  // Saved before the bar leaves its row, otherwise the stored layout would lack it.
  if (GoingAway(this)) SaveLayoutWhileGoing();
  if (!ComponentState().Contains(csLoading) && bar->RowIndex() >= 0 && bar->RowIndex() < RowCount())
    rows_->Items(bar->RowIndex())->RemoveToolBar(bar, true);
  toolBars_->Remove(bar);
  hiddenToolBars_->Remove(bar);
}

void TKsqDockPanel::AdjustToolBarBounds(TKsqCustomToolBar* bar, int& left, int& top, int& width, int& height) {
  if (!rows_ || ComponentState().Contains(csLoading) || !bar->Visible()) return;
  // A bar shown again keeps the index of the row it was last in until a row takes it.
  if (bar->RowIndex() < 0 || rows_->RowOf(bar) != bar->RowIndex()) return;
  if (Horizontal()) {
    // The row is settled first, since this call can change the bar's RowIndex; the next line reads
    // the index afresh to place the bar within the row it ended up in.
    rows_->MoveAcrossRows(bar, top, height);
    rows_->Items(bar->RowIndex())->MoveWithinRow(bar, left, width);
  } else {
    rows_->MoveAcrossRows(bar, left, width);
    rows_->Items(bar->RowIndex())->MoveWithinRow(bar, top, height);
  }
}

void TKsqDockPanel::ToolBarVisibilityChanged(TKsqCustomToolBar* bar) {
  if (!rows_) return;
  if (bar->Visible()) hiddenToolBars_->Remove(bar);
  else if (hiddenToolBars_->IndexOf(bar) < 0) hiddenToolBars_->Add(bar);
  rows_->UpdateVisibility(bar);
}

// ---- Loading ------------------------------------------------------------------------------
// By position: top and bottom panels by Top then Left, left and right ones by Left then Top;
// equal keys keep their docking order.
void TKsqDockPanel::SortLoadedToolBars() {
  std::vector<TKsqCustomToolBar*> bars;
  for (int i = 0; i < ToolBarCount(); ++i) bars.push_back(ToolBarItems(i));
  const bool horizontal = Horizontal();
  // Pairs compare by first value, then second. On a top panel, bars at (Top, Left) of (26, 0), (0,
  // 200) and (0, 0) come out as (0, 0), (0, 200), (26, 0).
  std::stable_sort(bars.begin(), bars.end(), [horizontal](TKsqCustomToolBar* a, TKsqCustomToolBar* b) {
    const std::pair<int, int> ka = horizontal ? std::pair(a->Top(), a->Left()) : std::pair(a->Left(), a->Top());
    const std::pair<int, int> kb = horizontal ? std::pair(b->Top(), b->Left()) : std::pair(b->Left(), b->Top());
    return ka < kb;
  });
  toolBars_->Clear();
  for (TKsqCustomToolBar* bar : bars) toolBars_->Add(bar);
}

void TKsqDockPanel::Loaded() {
  // The inherited call clears csLoading, without which AdjustToolBarBounds would return at once
  // for the SetBounds calls below.
  TCustomControl::Loaded();
  SortLoadedToolBars();
  for (int i = 0; i < ToolBarCount(); ++i) {
    TKsqCustomToolBar* bar = ToolBarItems(i);
    // Read before the bar joins a row, because the row may move it; SetBounds then asks for the
    // loaded position again.
    const int left = bar->Left(), top = bar->Top();
    rows_->AddRow()->AddToolBar(bar);
    bar->SetBounds(left, top, bar->Width(), bar->Height());
  }
  // Comes after the loop so that a stored layout acts on bars that already have rows, and
  // overrides their loaded positions.
  if (persistence_->Enabled() && !ComponentState().Contains(csDesigning)) LoadLayout();
  loadedOnce_ = true;
}

void TKsqDockPanel::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (Destroying() || operation != opRemove) return;
  if (component == toolBarStyler_) SetToolBarStyler(nullptr);
  if (auto* bar = dynamic_cast<TKsqCustomToolBar*>(component);
      bar && toolBars_->IndexOf(bar) >= 0 && bar->RowIndex() >= 0 && bar->RowIndex() < RowCount())
    RemoveToolBar(bar);
}

void TKsqDockPanel::Dispatch(TMessage& m) {
  TCustomControl::Dispatch(m);
  // Runs after the inherited handling, so the rows are laid out against the new size.
  if (m.Msg == WM_SIZE && rows_ && !Destroying()) rows_->LayoutRows();
}

// ---- Painting -----------------------------------------------------------------------------
void TKsqDockPanel::PaintBackground(TCanvas* canvas) {
  const TRect r(0, 0, Width(), Height());
  TGradientBackground* dock = currentStyler_->DockColor();
  using G = TGradientBackgroundValues;
  const TColor from = dock->Get<&G::Color>(), to = dock->Get<&G::ColorTo>();
  // clNone as the end colour means no gradient: the panel is filled with the start colour alone.
  if (to == clNone) {
    canvas->Pen()->SetColor(from);
    canvas->Brush()->SetColor(from);
    canvas->FillRect(r);
  } else {
    DrawStepGradient(canvas, from, to, dock->Get<&G::Steps>(), r,
                     dock->Get<&G::Direction>() == ksq_toolbar::gdHorizontal);
  }
  TBitmap* picture = currentStyler_->BackGround();
  if (picture->Empty()) return;
  const int w = picture->Width(), h = picture->Height();
  switch (currentStyler_->Get<&TToolBarStylerValues::BackGroundDisplay>()) {
    case bdTile:  // a picture with a side of 0 is empty: nothing tiles
      // Tiles start one pixel in. With a height of 30 and a picture 10 high, y takes 1, 11 and 21,
      // then stops at 28.
      for (int y = 1; y < Height() - 2; y += h)
        for (int x = 1; x < Width() - 2; x += w) canvas->Draw(x, y, picture);
      break;
    case bdCenter: canvas->Draw((Width() - w) / 2, (Height() - h) / 2, picture); break;
    case bdStretch: canvas->StretchDraw(TRect(2, 2, Width() - 2, Height() - 2), picture); break;
  }
}

void TKsqDockPanel::Paint() {
  if (!currentStyler_) return;
  backgroundBitmap_->SetPixelFormat(pf24bit);
  // The bitmap follows the panel's size on each paint, and the finished image goes to the screen
  // in one draw, which avoids flicker.
  backgroundBitmap_->SetSize(std::max(0, Width()), std::max(0, Height()));
  PaintBackground(backgroundBitmap_->Canvas());
  Canvas()->Draw(0, 0, backgroundBitmap_.get());
}
