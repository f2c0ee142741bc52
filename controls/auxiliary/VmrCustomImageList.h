// The base of the two lists that hold pictures (image lists and bitmap lists): the pixel
// format their items are saved in.
#pragma once

#include <cstdint>

#include "VmrCustomContainer.h"

enum TVmrSavePixelFormat : uint8_t { spfDefault, spfMono, spf4bit, spf8bit, spf16bit };
CLASSLIB_ENUM(TVmrSavePixelFormat, "spfDefault", "spfMono", "spf4bit", "spf8bit", "spf16bit")

class TVmrCustomImageList : public TVmrCustomContainer {
  CLASSLIB_CLASS(TVmrCustomImageList, TVmrCustomContainer)
  static void Publish(TPublisher<TVmrCustomImageList>& p);

  TVmrSavePixelFormat DefaultPixelFormat = spfDefault;

 protected:
  TVmrCustomImageList(TComponent* owner, TVmrListType listType, TClass itemClass)
      : TVmrCustomContainer(owner, listType, itemClass) {}
  void AssignSettings(TVmrCustomContainer* source) override;
};
