// The rows of a dock panel (KsqToolBarRows.cpp): each row's toolbars and rectangle, the
// layout of the rows and the answers to the bounds requests of docked bars.
#pragma once

#include <memory>

#include "Classes.h"
#include "Graphics.h"  // TRect
#include "KsqToolBarLists.h"

class TKsqCustomToolBar;
class TKsqDockPanel;

class TRowCollection;

// One row of a dock panel: its toolbars in order along the row and its rectangle. In a top or
// bottom panel a bar's start is its Left and its length its Width; in a left or right panel
// they are Top and Height (the cross position and thickness the other two).
class TRowCollectionItem : public TCollectionItem {
  CLASSLIB_CLASS(TRowCollectionItem, TCollectionItem)
  explicit TRowCollectionItem(TCollection* collection);
  // Tells OnDeleteRow first.
  ~TRowCollectionItem() override;
  TRowCollection* Rows() const;
  TDbgList* ToolBars() const { return toolBars_.get(); }
  int ToolBarCount() const { return toolBars_->Count(); }
  TKsqCustomToolBar* ToolBar(int index) const { return static_cast<TKsqCustomToolBar*>(toolBars_->GetItem(index)); }
  TRect Bounds;
  // Places the bar after the last one (the first bar of a vertical row at its bottom end);
  // the bar's index, -1 when the row holds it already.
  int AddToolBar(TKsqCustomToolBar* bar);
  void RemoveToolBar(TKsqCustomToolBar* bar, bool deleteIfEmpty);
  // The thickest bar's thickness, at least 26.
  int Thickness() const;
  // The room between two bars of the row (either may be none: the row's ends).
  int FreeSpace(TKsqCustomToolBar* a, TKsqCustomToolBar* b) const;
  // Pushes, grows and shrinks the bars so they fit the row without overlapping.
  void ArrangeRow();
  // Answers a bar's request for a new start and length along the row: "Invalid ToolBar
  // Index" for a bar the row does not hold.
  void MoveWithinRow(TKsqCustomToolBar* bar, int& start, int& length);

 private:
  std::unique_ptr<TDbgList> toolBars_;
};

// The rows of a dock panel: lays them out, sizes the panel and answers the bounds requests of
// dragged bars (along their row, to another row, into a new row).
class TRowCollection : public TCollection {
  CLASSLIB_CLASS(TRowCollection, TCollection)
  explicit TRowCollection(TKsqDockPanel* panel);
  TPersistent* GetOwner() override;
  TKsqDockPanel* Panel() const { return panel_; }
  TRowCollectionItem* Items(int index) const { return static_cast<TRowCollectionItem*>(TCollection::Items(index)); }
  TRowCollectionItem* AddRow();
  TRowCollectionItem* InsertRow(int index);
  int RowOf(TKsqCustomToolBar* bar) const;
  // "Invalid Row Index" for an index outside the rows; the bar goes to the row's end.
  void MoveToolBarToRow(TKsqCustomToolBar* bar, int index);
  void DeleteRowIfEmpty(TRowCollectionItem* row);
  void LayoutRows();
  void UpdatePanelSize();
  // Answers a bar's request for a new cross position and thickness: another row, or a new
  // row opened 3 to 5 pixels off its own row's near edge.
  void MoveAcrossRows(TKsqCustomToolBar* bar, int& crossPos, int& thickness);
  void UpdateVisibility(TKsqCustomToolBar* bar);
  // Rows are fixed: LockHeight at run time after loading.
  bool Locked() const;
  bool Horizontal() const;
  int RowSpacing = 1;
  int ToolBarSpacing = 2;
  TEvent<void(TRowCollection* Rows, int Index)> OnDeleteRow;

 private:
  void InsertRowWith(TKsqCustomToolBar* bar, int index);
  TKsqDockPanel* panel_;
};
