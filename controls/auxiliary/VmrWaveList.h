// Wave lists (list type 2, "VmrWVL30"): an item holds one wave, always followed by a wave
// block, empty or not.
#pragma once

#include <memory>

#include "VmrCustomContainer.h"
#include "VmrWave.h"

// Each item creates its wave in the constructor and keeps the same object for life. Reading,
// assigning and clearing change its contents and do not replace it, so nothing here has to test
// wave_ for null.
class TVmrWaveListItem : public TVmrListItem {
  CLASSLIB_CLASS(TVmrWaveListItem, TVmrListItem)
  explicit TVmrWaveListItem(TComponent* owner);
  static void Publish(TPublisher<TVmrWaveListItem>& p);

  TVmrWave* Wave() const { return wave_.get(); }
  // Assigns into the item's own wave, so the caller keeps its object.
  void SetWave(TVmrWave* wave) { wave_->Assign(wave); }

  void ClearItem() override { wave_->ClearWave(); }
  bool IsEmptyItem() override { return wave_->IsEmptyWave(); }
  void ReadItem(TStream* stream) override;
  void WriteItem(TStream* stream) override;
  uint8_t ItemFlags() override;
  void Assign(TPersistent* source) override;

 private:
  std::unique_ptr<TVmrWave> wave_;
};

class TVmrWaveList : public TVmrCustomContainer {
  CLASSLIB_CLASS(TVmrWaveList, TVmrCustomContainer)
  explicit TVmrWaveList(TComponent* owner);
  // The cast is unchecked and relies on the item class that the constructor hands to the
  // container.
  TVmrWaveListItem* Item(int index) const { return static_cast<TVmrWaveListItem*>(GetItem(index)); }
};
