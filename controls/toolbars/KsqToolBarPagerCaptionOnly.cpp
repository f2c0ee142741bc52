// The pager's caption-only mode: on a narrow custom-caption form only the caption band
// shows; the height and the shape button's visibility come back when the form widens.
#include "KsqToolBarPager.h"

namespace {
// The first child of exactly that class: the one the application places in the caption.
TControl* FirstShapeButton(TWinControl* pager) {
  for (int i = 0; i < pager->ControlCount(); ++i)
    if (pager->Controls(i)->ClassName() == "TKsqShapeButton") return pager->Controls(i);
  return nullptr;
}
}  // namespace

void TKsqToolBarPager::SetCaptionOnly(bool v) {
  if (v == captionOnly_) return;
  captionOnly_ = v;
  TControl* shapeButton = FirstShapeButton(this);
  if (v) {
    heightBeforeCaptionOnly_ = Height();
    SetHeight(caption_->Get<&TKsqPageCaptionValues::Height>());
    if (shapeButton) {
      savedShapeButtonVisible_ = shapeButton->Visible();
      shapeButton->SetVisible(false);
    }
  } else {
    SetHeight(heightBeforeCaptionOnly_);
    if (shapeButton) shapeButton->SetVisible(savedShapeButtonVisible_);
  }
}
