// Hidden rows (KsqGridHidden.cpp): the record a hidden row is kept in.
#pragma once

#include <memory>

#include "Classes.h"

// One hidden row: its texts and cell objects (the objects are not freed with the item), its
// height, and where it was (Idx) and in which batch (Level, 0 for a row range).
class TGridItem : public TCollectionItem {
  CLASSLIB_CLASS(TGridItem, TCollectionItem)
  explicit TGridItem(TCollection* collection);
  ~TGridItem() override;
  static void Publish(TPublisher<TGridItem>& p);
  int Idx = 0, Height = 0, Level = 0;  // Idx: the real row
  // A batch's row a row range has covered since: given back with the range, not the batch.
  bool Ranged = false;
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* v) { items_->Assign(v); }

 private:
  std::unique_ptr<TStringList> items_;
};
