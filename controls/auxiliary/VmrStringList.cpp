/*
 * Saves and restores list items that each hold one list of strings, on top of the shared item
 * head. The head's flags tell the reader whether a string block follows, so head and block must be
 * written and read in that order.
 */
#include "VmrStringList.h"

CLASSLIB_IMPLEMENT(TVmrStringListItem)
CLASSLIB_IMPLEMENT(TVmrStringList)

TVmrStringListItem::TVmrStringListItem(TComponent* owner)
    : TVmrListItem(owner), items_(std::make_unique<TStringList>()) {}

void TVmrStringListItem::Publish(TPublisher<TVmrStringListItem>& p) {
  p.Property("Description", &TVmrStringListItem::Description, &TVmrStringListItem::SetDescription);
  p.Property("Ident", &TVmrStringListItem::Ident, &TVmrStringListItem::SetIdent).Default(0);
  // The lines travel inside "Internal".
  p.Property("Items", &TVmrStringListItem::Items, &TVmrStringListItem::SetItems).Stored(false);
}

// An item without lines writes only its head.
uint8_t TVmrStringListItem::ItemFlags() { return TVmrListItem::ItemFlags() | (items_->Count() > 0 ? kItemData : 0); }

void TVmrStringListItem::WriteItem(TStream* stream) {
  if (WriteHead(stream) & kItemData) WriteStringsBlock(stream, items_.get(), Compressed());
}

void TVmrStringListItem::ReadItem(TStream* stream) {
  const THead head = ReadHead(stream);
  TStringList lines;
  // The lines go into a local list first, so an exception while the block is read leaves items_ as
  // it was. The head's own flag, not the item's present setting, says whether the block is
  // compressed.
  if (head.Flags & kItemData) ReadStringsBlock(stream, &lines, head.Flags & kItemCompressed);
  TakeHead(head);
  items_->Assign(&lines);
}

void TVmrStringListItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TVmrStringListItem*>(source);
  if (!item) return TVmrListItem::Assign(source);
  AssignHead(item);
  items_->Assign(item->items_.get());
}

TVmrStringList::TVmrStringList(TComponent* owner)
    : TVmrCustomContainer(owner, ltStringList, TVmrStringListItem::StaticClass()) {}
