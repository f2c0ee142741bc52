// String lists (list type 3, "VmrSLL30"): an item holds one string list, stored as a
// string-list block when it has lines.
#pragma once

#include <memory>

#include "VmrCustomContainer.h"

class TVmrStringListItem : public TVmrListItem {
  CLASSLIB_CLASS(TVmrStringListItem, TVmrListItem)
  explicit TVmrStringListItem(TComponent* owner);
  static void Publish(TPublisher<TVmrStringListItem>& p);

  TStringList* Items() const { return items_.get(); }
  void SetItems(TStringList* items) { items_->Assign(items); }

  void ClearItem() override { items_->Clear(); }
  bool IsEmptyItem() override { return items_->Count() == 0; }
  void ReadItem(TStream* stream) override;
  void WriteItem(TStream* stream) override;
  uint8_t ItemFlags() override;
  void Assign(TPersistent* source) override;

 private:
  std::unique_ptr<TStringList> items_;
};

class TVmrStringList : public TVmrCustomContainer {
  CLASSLIB_CLASS(TVmrStringList, TVmrCustomContainer)
  explicit TVmrStringList(TComponent* owner);
  TVmrStringListItem* Item(int index) const { return static_cast<TVmrStringListItem*>(GetItem(index)); }
};
