// The dock panel, TKsqDockPanel (KsqToolBarDockPanel.cpp; its stored layout
// KsqToolBarStorage.cpp): a strip along one side of its parent holding toolbars in rows
// (KsqToolBarRows.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Graphics.h"
#include "KsqToolBarButton.h"  // TDockAlign
#include "KsqToolBarLists.h"
#include "KsqToolBarRows.h"
#include "KsqToolBarStorage.h"
#include "KsqToolBarStyler.h"
#include "Menus.h"

class TKsqCustomToolBar;
class TCustomIniFile;

// A strip along one side of its parent that holds toolbars in rows, sizes itself to them and
// paints its background from the styler in force for the bars to show through.
class TKsqDockPanel : public TCustomControl, public IToolBarStylerReceiver {
  CLASSLIB_CLASS(TKsqDockPanel, TCustomControl)
  explicit TKsqDockPanel(TComponent* owner);
  // Lets go of its bars (free, and no longer naming it) before its rows go, and leaves any
  // drag's targets.
  ~TKsqDockPanel() override;
  static void Publish(TPublisher<TKsqDockPanel>& p);

  TDockAlign DockAlign() const { return dockAlign_; }
  // Published as Align: the side, and every docked bar's orientation.
  void SetDockAlign(TDockAlign v);
  bool Horizontal() const { return dockAlign_ == daTop || dockAlign_ == daBottom; }
  TCustomKsqToolBarStyler* ToolBarStyler() const { return toolBarStyler_; }
  void SetToolBarStyler(TCustomKsqToolBarStyler* styler);
  TCustomKsqToolBarStyler* CurrentStyler() const { return currentStyler_; }
  TCustomKsqToolBarStyler* OwnStyler() const { return ownStyler_; }
  void StylerChanged(int kind) override;
  void StylerReleased(TCustomKsqToolBarStyler* styler) override;
  int MinimumSize() const { return minimumSize_; }
  void SetMinimumSize(int v);
  bool LockHeight() const { return lockHeight_; }
  void SetLockHeight(bool v) { lockHeight_ = v; }
  bool UseRunTimeHeight() const { return useRunTimeHeight_; }
  void SetUseRunTimeHeight(bool v);
  bool LoadedOnce() const { return loadedOnce_; }
  int EndMargin() const { return 0; }
  int SideMargin() const { return 1; }
  std::string Version() const { return "3.1.9.3"; }
  void SetVersion(const std::string&) {}
  // A styled popup menu takes the menu styler in force.
  void SetPopupMenu(TPopupMenu* menu);
  TRowCollection* Rows() const { return rows_.get(); }
  int RowCount() const { return rows_ ? rows_->Count() : 0; }
  int ToolBarCount() const { return toolBars_->Count(); }
  TKsqCustomToolBar* ToolBarItems(int index) const {
    return static_cast<TKsqCustomToolBar*>(toolBars_->GetItem(index));
  }
  TDbgList* ToolBars() const { return toolBars_.get(); }
  TDbgList* HiddenToolBars() const { return hiddenToolBars_.get(); }
  // The panel's background as last painted: bars read it for their corners.
  TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
  // ---- Stored layout (KsqToolBarStorage.cpp): the rows and every bar's place.
  TPersistence* Persistence() const { return persistence_.get(); }
  void SetPersistence(TPersistence* v) { persistence_->Assign(v); }
  void LoadLayout();
  void SaveLayout();
  // The bars of the rows take Enabled, Key and Location (never the section).
  void PersistenceChanged(TObject* sender);
  // Once, as the panel or an owner of it goes, before the first bar leaves: an owner frees
  // its bars before the panel.
  void SaveLayoutWhileGoing();

  // The bar's position in its row (0 in a new row), or -1 when refused.
  int AddToolBar(TKsqCustomToolBar* bar);
  // Whether AddToolBar would take the bar.
  bool WouldTake(TKsqCustomToolBar* bar) const;
  void RemoveToolBar(TKsqCustomToolBar* bar);
  // Lets the rows rewrite a docked bar's requested bounds.
  void AdjustToolBarBounds(TKsqCustomToolBar* bar, int& left, int& top, int& width, int& height);
  void ToolBarVisibilityChanged(TKsqCustomToolBar* bar);
  // The last row of a left or top panel, the first of a right or bottom one; -1 without rows.
  int FindRowFor(TKsqCustomToolBar* bar) const;
  // "Invalid Parent" on a dock panel or a toolbar.
  void SetParent(TWinControl* parent) override;
  // Being destroyed: it takes no bar and its rows answer nothing.
  bool Destroying() const { return ComponentState().Contains(csDestroying); }

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Dispatch(TMessage& message) override;
  void Paint() override;

 private:
  void SortLoadedToolBars();
  std::vector<TKsqDockPanel*> OtherDockPanels();
  TKsqCustomToolBar* TakeStoredToolBar(const std::string& name, std::vector<TKsqCustomToolBar*>& named);
  void PlaceStoredToolBar(TCustomIniFile& store, const std::string& section, TKsqCustomToolBar* bar);
  void PaintBackground(TCanvas* canvas);
  bool RunTimeLocked() const;

  TCustomKsqToolBarStyler* ownStyler_;  // owned as a sub-component
  TCustomKsqToolBarStyler* toolBarStyler_ = nullptr;
  TCustomKsqToolBarStyler* currentStyler_ = nullptr;
  TDockAlign dockAlign_ = daTop;
  std::unique_ptr<TRowCollection> rows_;
  std::unique_ptr<TDbgList> toolBars_, hiddenToolBars_;
  std::unique_ptr<TBitmap> backgroundBitmap_;
  int minimumSize_ = 3;
  bool lockHeight_ = false, loadedOnce_ = false, useRunTimeHeight_ = false;
  std::unique_ptr<TPersistence> persistence_;
  bool layoutSaved_ = false;
};
