// Alpha blending of an image over a fill. In this library the blend values are fixed: no
// image list is kept, the indexes stay 0 and the strength 0.0, whatever the setters get;
// only the fill object holds settings.
#pragma once

#include <memory>

#include "VmrFillObject.h"
#include "VmrObject.h"

class TVmrCustomImageList;

class TVmrAlphaObject : public TVmrObject {
  CLASSLIB_CLASS(TVmrAlphaObject, TVmrObject)
  TVmrAlphaObject();
  ~TVmrAlphaObject() override;
  static void Publish(TPublisher<TVmrAlphaObject>& p);

  TVmrCustomImageList* ImageList() const { return nullptr; }
  void SetImageList(TVmrCustomImageList* list);
  int32_t ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t v);
  int32_t ListIndex() const { return listIndex_; }
  void SetListIndex(int32_t v);
  float Strength() const { return strength_; }
  void SetStrength(float v);
  TVmrFillObject* FillObject() const { return fillObject_.get(); }
  void SetFillObject(TVmrFillObject* fill) { fillObject_->Assign(fill); }

  // Empties the fill's list bitmap and notifies.
  void RefreshImage();
  // "{Disabled}" without a fill, else "{Enabled (brush), strength: 0.000}".
  std::string SummaryText() override;
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler* filer) override;

 private:
  bool StrengthStored() const;
  std::unique_ptr<TVmrFillObject> fillObject_;
  int32_t imageIndex_ = 0;
  int32_t listIndex_ = 0;
  float strength_ = 0.6f;
};
