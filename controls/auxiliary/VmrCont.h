// A container of the four kinds of list: bitmaps, images, strings and waves. The library's
// start-up makes one without an owner, GlobalContainer, whose bitmap and image lists stored
// settings can name ("VmrBML30", "VmrIML30").
#pragma once

#include <array>
#include <string>

#include "VmrBaseController.h"
#include "VmrBitmapList.h"
#include "VmrImageList.h"
#include "VmrStringList.h"
#include "VmrWaveList.h"

class TVmrContainer : public TVmrBaseController {
  CLASSLIB_CLASS(TVmrContainer, TVmrBaseController)
  explicit TVmrContainer(TComponent* owner);
  ~TVmrContainer() override;

  TVmrBitmapList* BitmapList() const { return bitmapList_; }
  TVmrImageList* ImageList() const { return imageList_; }
  TVmrStringList* StringList() const { return stringList_; }
  TVmrWaveList* WaveList() const { return waveList_; }

  // A list changed (or an item of one): while designed, and unless this is GlobalContainer,
  // the global container's list of that kind becomes a copy; then the base notice.
  void SubObjectChanged(TObject* sender) override;

 private:
  // Bitmaps, images, strings, waves.
  std::array<TVmrCustomContainer*, 4> Lists() const;
  TVmrBitmapList* bitmapList_;
  TVmrImageList* imageList_;
  TVmrStringList* stringList_;
  TVmrWaveList* waveList_;
};

// Made and freed by the library's start-up and shutdown (VmrUnits.h); null outside them.
extern TVmrContainer* GlobalContainer;

// The global container's list that a stored name gives ("VmrBML30": bitmaps, "VmrIML30":
// images), or null.
TVmrCustomImageList* GlobalImageListNamed(const std::string& name);
