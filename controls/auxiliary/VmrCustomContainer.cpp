/*
 * Keeps a container's items in two places: the component ownership that frees them and the ordered
 * list items_ that gives their indexes. New items are owned at once but join the list later, so
 * copying and loading first build a full set aside and swap it in when nothing can fail any more.
 * Items pass their changes on to the container's OnChange. Streams hold a count, an optional
 * position table and the records in list order.
 */
#include "VmrCustomContainer.h"

#include <algorithm>
#include <array>

#include "Streaming.h"

CLASSLIB_IMPLEMENT(TVmrListItem)
CLASSLIB_IMPLEMENT(TVmrCustomContainer)

// ---- TVmrListItem -------------------------------------------------------------------------
TVmrListItem::TVmrListItem(TComponent* owner) : TVmrCustomComponent(owner) {
  // With no owner, or one that is not a container, the item starts uncompressed.
  if (TVmrCustomContainer* container = Container()) compressed_ = container->DefaultCompressed;
}

TVmrCustomContainer* TVmrListItem::Container() const { return dynamic_cast<TVmrCustomContainer*>(Owner()); }

uint8_t TVmrListItem::ItemFlags() {
  uint8_t flags = 0;
  if (compressed_) flags |= kItemCompressed;
  if (!description_.empty()) flags |= kItemDescription;
  if (ident_ != 0) flags |= kItemIdent;
  return flags;
}

TVmrListItem::THead TVmrListItem::ReadHead(TStream* stream) {
  THead head;
  head.Flags = ReadByte(stream);
  if (head.Flags & kItemDescription) head.Description = ReadShortStr(stream);
  if (head.Flags & kItemIdent) head.Ident = static_cast<uint16_t>(ReadInt32(stream));
  return head;
}

void TVmrListItem::TakeHead(const THead& head) {
  compressed_ = head.Flags & kItemCompressed;
  description_ = head.Description;
  ident_ = head.Ident;
}

uint8_t TVmrListItem::WriteHead(TStream* stream) {
  const uint8_t flags = ItemFlags();
  WriteByte(stream, flags);
  if (flags & kItemDescription) WriteShortStr(stream, description_);
  if (flags & kItemIdent) WriteInt32(stream, ident_);
  return flags;
}

void TVmrListItem::AssignHead(TVmrListItem* source) {
  description_ = source->description_;
  ident_ = source->ident_;
  compressed_ = source->compressed_;
}

void TVmrListItem::ReadState(TReader* reader) {
  TVmrCustomComponent::ReadState(reader);
  if (auto* container = dynamic_cast<TVmrCustomContainer*>(reader->Parent())) container->JoinList(this);
}

void TVmrListItem::NotifyChanged() {
  TVmrCustomComponent::NotifyChanged();
  // The container's event is called directly so that the sender is the item; a listener can get
  // from it to the list through Container().
  if (TVmrCustomContainer* container = Container()) container->OnChange(this);
}

void TVmrListItem::DefineProperties(TFiler* filer) {
  TVmrCustomComponent::DefineProperties(filer);
  filer->DefineBinaryProperty(
      "Internal", [this](TStream* s) { ReadItem(s); }, [this](TStream* s) { WriteItem(s); }, true);
}

// ---- TVmrCustomContainer ------------------------------------------------------------------
TVmrCustomContainer::TVmrCustomContainer(TComponent* owner, TVmrListType listType, TClass itemClass)
    : TVmrBaseController(owner), listType_(listType), itemClass_(itemClass) {
  // One flag per list type, shared by all containers, so later containers of a type skip the
  // registration.
  static std::array<bool, ltUnknown> registered{};
  if (!registered[listType]) {
    RegisterClasses({itemClass});
    registered[listType] = true;
  }
}

TVmrCustomContainer::~TVmrCustomContainer() { FreeItems(); }

void TVmrCustomContainer::Publish(TPublisher<TVmrCustomContainer>& p) {
  p.Property("DefaultCompressed", &TVmrCustomContainer::DefaultCompressed).Default(false);
}

TVmrListItem* TVmrCustomContainer::GetItem(int index) const {
  if (index < 0 || index >= ItemCount()) TList::Error(SysConst::SListIndexError, index);
  return items_[size_t(index)];
}

// The unique_ptr covers the time before JoinList: if reading or copying throws, the item is
// deleted, which also takes it out of the container's components.
std::unique_ptr<TVmrListItem> TVmrCustomContainer::NewItem() {
  return std::unique_ptr<TVmrListItem>(static_cast<TVmrListItem*>(itemClass_->Create(this)));
}

void TVmrCustomContainer::JoinList(TVmrListItem* item) { items_.push_back(item); }

// Deleting an owned item brings a Notification that erases from items_. Swapping the list out
// first keeps that from changing the vector this loop walks.
void TVmrCustomContainer::FreeItems() {
  std::vector<TVmrListItem*> items;
  items.swap(items_);
  for (TVmrListItem* item : items) delete item;
}

void TVmrCustomContainer::ReplaceItems(Items items) {
  FreeItems();
  for (auto& item : items) JoinList(item.release());
}

void TVmrCustomContainer::Notification(TComponent* component, TOperation operation) {
  // An item deleted or moved elsewhere leaves the list here, so items_ keeps no dangling pointer.
  // Components that are not in the list change nothing.
  if (operation == opRemove) items_.erase(std::remove(items_.begin(), items_.end(), component), items_.end());
  TVmrBaseController::Notification(component, operation);
}

int TVmrCustomContainer::AppendItem(TVmrListItem* item) {
  if (!item) {
    item = NewItem().release();
  } else if (item->Owner() != this) {
    // The old owner lets go first; if that is a container, its Notification drops the item from
    // its own list, and the item never stands in two.
    if (item->Owner()) item->Owner()->RemoveComponent(item);
    InsertComponent(item);
  }
  JoinList(item);
  NotifyChanged();
  return ItemCount() - 1;
}

// The copies stay out of items_ until the caller joins them, so the source may be this very
// container: the list being walked does not grow.
TVmrCustomContainer::Items TVmrCustomContainer::CopiesOf(TVmrCustomContainer* source) {
  Items copies;
  for (TVmrListItem* item : source->items_) {
    copies.push_back(NewItem());
    copies.back()->Assign(item);
  }
  return copies;
}

void TVmrCustomContainer::CopyItems(TVmrCustomContainer* source) {
  for (auto& copy : CopiesOf(source)) JoinList(copy.release());
  NotifyChanged();
}

void TVmrCustomContainer::ClearItems() {
  FreeItems();
  NotifyChanged();
}

void TVmrCustomContainer::AssignSettings(TVmrCustomContainer* source) { DefaultCompressed = source->DefaultCompressed; }

void TVmrCustomContainer::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TVmrCustomContainer*>(source);
  if (!other || !(other->InheritsFrom(ClassType()) || InheritsFrom(other->ClassType())))
    return TVmrBaseController::Assign(source);
  TVmrHoldChanges hold(*this);
  // Copies are made before the settings change or the old items go, so a failing copy leaves both
  // as they were.
  Items copies = CopiesOf(other);
  AssignSettings(other);
  ReplaceItems(std::move(copies));
  hold.Release(true);
}

TVmrCustomContainer::Items TVmrCustomContainer::ReadItems(TStream* stream, bool skipOffsets) {
  const int32_t count = ReadInt32(stream);
  // Every item takes at least its flags byte, and its offset when there is one.
  const int64_t least = skipOffsets ? 5 : 1;
  // The product is 64-bit and cannot overflow. For example, a count of 10 with offsets needs at
  // least 50 bytes after the count; with 49 left it is refused before any item is made.
  if (count < 0 || count * least > stream->Size() - stream->Position()) throw EReadError(SysConst::SReadError);
  // The offsets are passed over unread, because the records follow one another in list order.
  if (skipOffsets) stream->Seek(int64_t(count) * 4, soCurrent);
  Items items;
  for (int32_t i = 0; i < count; ++i) {
    // The item is in the vector before it is read, so a failing record frees it together with
    // those read earlier.
    items.push_back(NewItem());
    items.back()->ReadItem(stream);
  }
  return items;
}

void TVmrCustomContainer::LoadItems(TStream* stream, bool skipOffsets) {
  TVmrHoldChanges hold(*this);
  ReplaceItems(ReadItems(stream, skipOffsets));
  hold.Release(true);
}

// With offsets, the stream must allow seeking back. With the count at position 0 and two items,
// the table takes bytes 4 to 11 and the first record starts at 12. An empty list writes just its
// count.
void TVmrCustomContainer::SaveItems(TStream* stream, bool withOffsets) {
  const int32_t count = ItemCount();
  WriteInt32(stream, count);
  if (!withOffsets || count == 0) {
    for (TVmrListItem* item : items_) item->WriteItem(stream);
    return;
  }
  const int64_t table = stream->Position();
  std::vector<int32_t> positions(items_.size());
  // Zeros hold the table's place until the positions are known.
  stream->WriteBuffer(positions.data(), count * 4);
  for (size_t i = 0; i < items_.size(); ++i) {
    positions[i] = static_cast<int32_t>(stream->Position());
    items_[i]->WriteItem(stream);
  }
  const int64_t end = stream->Position();
  stream->SetPosition(table);
  stream->WriteBuffer(positions.data(), count * 4);
  // Back behind the last record, so that whatever the caller writes next does not overwrite the
  // items.
  stream->SetPosition(end);
}

void TVmrCustomContainer::GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) {
  for (TVmrListItem* item : items_) proc(item);
}
