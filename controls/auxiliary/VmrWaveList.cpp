#include "VmrWaveList.h"

CLASSLIB_IMPLEMENT(TVmrWaveListItem)
CLASSLIB_IMPLEMENT(TVmrWaveList)

TVmrWaveListItem::TVmrWaveListItem(TComponent* owner) : TVmrListItem(owner), wave_(std::make_unique<TVmrWave>()) {}

void TVmrWaveListItem::Publish(TPublisher<TVmrWaveListItem>& p) {
  p.Property("Description", &TVmrWaveListItem::Description, &TVmrWaveListItem::SetDescription);
  p.Property("Ident", &TVmrWaveListItem::Ident, &TVmrWaveListItem::SetIdent).Default(0);
  // The sound travels inside "Internal".
  p.Property("Wave", &TVmrWaveListItem::Wave, &TVmrWaveListItem::SetWave).Stored(false);
}

uint8_t TVmrWaveListItem::ItemFlags() { return TVmrListItem::ItemFlags() | (wave_->IsEmptyWave() ? 0 : kItemData); }

// The block follows even for an empty wave.
void TVmrWaveListItem::WriteItem(TStream* stream) {
  WriteHead(stream);
  WriteWaveBlock(stream, wave_.get(), Compressed());
}

// An item without data still carries the (empty) block its writer always writes: read it
// so that the next item is read from its own start.
void TVmrWaveListItem::ReadItem(TStream* stream) {
  const THead head = ReadHead(stream);
  const bool compressed = head.Flags & kItemCompressed;
  TVmrWave wave;
  if (head.Flags & kItemData) ReadWaveBlock(stream, &wave, compressed);
  else ReadBlockBytes(stream, compressed);
  TakeHead(head);
  wave_->Assign(&wave);
}

void TVmrWaveListItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TVmrWaveListItem*>(source);
  if (!item) return TVmrListItem::Assign(source);
  AssignHead(item);
  wave_->Assign(item->wave_.get());
}

TVmrWaveList::TVmrWaveList(TComponent* owner)
    : TVmrCustomContainer(owner, ltWaveList, TVmrWaveListItem::StaticClass()) {}
