// The grid's OLE drag and drop (KsqGridDragDrop.cpp): its settings, its drop target and its
// drag source over the grid-independent layer of ksgdd.
#pragma once

#include <string>

#include "KsqStringGrid.h"
#include "ksgdd.h"

// The grid's part in OLE drag and drop. OleDropTarget registers the grid's window as a drop
// target; OleDropRTF also sets the process-wide rich-text switch; the rest are stores.
class TDragDropSettings : public TPersistent {
  CLASSLIB_CLASS(TDragDropSettings, TPersistent)
  explicit TDragDropSettings(TKsqStringGrid* grid = nullptr) : grid_(grid) {}
  static void Publish(TPublisher<TDragDropSettings>& p);
  // All twelve values as plain stores: no registration, no switch.
  void Assign(TPersistent* source) override;
  bool OleDropTarget() const { return oleDropTarget_; }
  void SetOleDropTarget(bool v);
  bool OleDropRTF() const { return oleDropRTF_; }
  void SetOleDropRTF(bool v);
  bool OleDropSource = false, OleAcceptText = true, OleAcceptFiles = true, OleAcceptURLs = true;
  bool OleEntireRows = false, OleInsertRows = false, OleRemoveRows = false, OleCopyAlways = false;
  bool OleColumnDragDrop = false, ShowCells = true;

 private:
  TKsqStringGrid* grid_;
  bool oleDropTarget_ = false, oleDropRTF_ = false;
};

// The grid's drop target and drag source: the hooks go to their grid, while it lives.
class TGridDropTarget : public TKSGDropTarget {
 public:
  explicit TGridDropTarget(TKsqStringGrid* grid) : Grid(grid) {}
  TKsqStringGrid* Grid;
  HWND Registered = nullptr;  // the window registered with this target

 protected:
  void DropText(POINT pt, const std::string& text) override;
  void DropColumn(POINT pt, int column) override;
  void DropRTF(POINT pt, const std::string& rtf) override;
  void DropFiles(POINT pt, TStringList* names) override;
  void DropURL(POINT pt, const std::string& url) override;
  void DragMouseMove(POINT pt, bool& allow, int formats) override;
  void DragMouseLeave() override;
};

class TGridDropSource : public TKSGDropSource {
 public:
  explicit TGridDropSource(TKsqStringGrid* grid) : Grid(grid) {}
  TKsqStringGrid* Grid;

 protected:
  void DragDropStop() override;
  void DragMove() override;
};
