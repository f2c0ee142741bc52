// Named lists of images, bitmaps, strings and waves: a container is a component that owns
// its items as child components (so a form stores them as children), and every item
// stores its whole content as one binary property, "Internal", in the item record:
//
//   flags        1 byte   bit 0 compressed, 1 description, 2 ident, 3 data present,
//                         4..7 the pixel format of image items (mono, 4, 8, 16 bits)
//   description  short string, when bit 1
//   ident        32 bits, when bit 2 (read back into 16)
//   payload      the item class's own blocks (VmrStreamUtils.h)
//
// A whole list also goes to a stream (SaveItems: a 32-bit count, optionally the items'
// 32-bit absolute positions, then the item records) and comes back from one (LoadItems).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VmrBaseController.h"
#include "VmrStreamUtils.h"
#include "VmrUtils.h"

class TVmrCustomContainer;

// Flag bits of the item record.
enum : uint8_t {
  kItemCompressed = 0x01,
  kItemDescription = 0x02,
  kItemIdent = 0x04,
  kItemData = 0x08,
};

class TVmrListItem : public TVmrCustomComponent {
  CLASSLIB_CLASS(TVmrListItem, TVmrCustomComponent)
  // An item made in a container takes its DefaultCompressed.
  explicit TVmrListItem(TComponent* owner);

  const std::string& Description() const { return description_; }
  void SetDescription(const std::string& description) { description_ = description; }
  uint16_t Ident() const { return ident_; }
  void SetIdent(uint16_t ident) { ident_ = ident; }
  // Whether the item's blocks are written compressed.
  bool Compressed() const { return compressed_; }
  void SetCompressed(bool compressed) { compressed_ = compressed; }
  // The container that owns the item, or null.
  TVmrCustomContainer* Container() const;

  virtual void ClearItem() {}
  virtual bool IsEmptyItem() { return false; }
  virtual void ReadItem(TStream* /*stream*/) {}
  virtual void WriteItem(TStream* /*stream*/) {}
  // The flags byte of the item record.
  virtual uint8_t ItemFlags();

  // After reading, an item whose reader's parent is a container joins its list.
  void ReadState(TReader* reader) override;
  // Also calls the container's OnChange with the item as sender.
  void NotifyChanged() override;
  void DefineProperties(TFiler* filer) override;

 protected:
  // The head of an item record, read before the item takes it, so that a record that
  // fails later leaves the item as it was.
  struct THead {
    uint8_t Flags = 0;
    std::string Description;
    uint16_t Ident = 0;
  };
  THead ReadHead(TStream* stream);
  void TakeHead(const THead& head);
  // Writes ItemFlags() and the optional parts; returns the flags written.
  uint8_t WriteHead(TStream* stream);
  // Copies description, ident and the compressed flag.
  void AssignHead(TVmrListItem* source);

 private:
  std::string description_;
  uint16_t ident_ = 0;
  bool compressed_ = false;
};

// Where bitmap items that load lazily find their bitmaps.
enum TVmrSourceKind : uint8_t { skNone, skListFile, skResources, skModule, skFiles };

class TVmrCustomContainer : public TVmrBaseController {
  CLASSLIB_CLASS(TVmrCustomContainer, TVmrBaseController)
  ~TVmrCustomContainer() override;
  static void Publish(TPublisher<TVmrCustomContainer>& p);

  virtual int ItemCount() const { return static_cast<int>(items_.size()); }
  virtual bool IsEmptyList() const { return items_.empty(); }
  // EListError for an index out of range.
  virtual TVmrListItem* GetItem(int index) const;
  // Replaces the items by those of the stream (one notice). A count beyond the stream,
  // or any failure, raises and leaves the list as it was.
  virtual void LoadItems(TStream* stream, bool skipOffsets);
  virtual void SaveItems(TStream* stream, bool withOffsets);

  // Appends the item (made of the item class when null), owned by the container; notifies
  // and returns its index.
  int AppendItem(TVmrListItem* item = nullptr);
  // Appends copies of the source's items (one notice).
  void CopyItems(TVmrCustomContainer* source);
  // Frees the items and notifies.
  void ClearItems();

  TVmrListType ListType() const { return listType_; }
  TClass ItemClass() const { return itemClass_; }

  bool DefaultCompressed = false;
  TVmrSourceKind SourceKind = skNone;
  TVmrPathPrefix PathPrefix = ppProgram;
  std::string FileName;

  // From a container of this class, a descendant or an ancestor: its settings and copies
  // of its items, one notice; anything else raises the cannot-assign error.
  void Assign(TPersistent* source) override;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }

 protected:
  // The item class joins the class registry with the first container of its type.
  TVmrCustomContainer(TComponent* owner, TVmrListType listType, TClass itemClass);
  friend class TVmrListItem;
  void Notification(TComponent* component, TOperation operation) override;
  // The settings Assign copies besides the items.
  virtual void AssignSettings(TVmrCustomContainer* source);
  // A new item of the item class, owned by the container but not yet in its list.
  std::unique_ptr<TVmrListItem> NewItem();
  void JoinList(TVmrListItem* item);

 private:
  using Items = std::vector<std::unique_ptr<TVmrListItem>>;
  Items CopiesOf(TVmrCustomContainer* source);
  Items ReadItems(TStream* stream, bool skipOffsets);
  void ReplaceItems(Items items);
  void FreeItems();
  TVmrListType listType_;
  TClass itemClass_;
  std::vector<TVmrListItem*> items_;
};
