/*
 * Keeps a shape fill's own brush, bitmap placement and options. The brush reports edits through
 * SubObjectChanged, the placement setters share StorePlacement, and Assign does its copying under
 * one hold.
 */
#include "VmrFillObject.h"

CLASSLIB_IMPLEMENT(TVmrFillObject)

TVmrFillObject::TVmrFillObject() : brush_(std::make_unique<TBrush>()) {
  brush_->OnChange = TNotifyEvent(this, &TVmrFillObject::SubObjectChanged);
  TVmrHoldChanges hold(*this);
  SetStyle(sfNone);
  alignment_ = agTopLeft;
  hold.Release(false);
}

// The brush is destroyed after this body runs, so it is detached first and cannot call into an
// object already being torn down.
TVmrFillObject::~TVmrFillObject() { brush_->OnChange = nullptr; }

void TVmrFillObject::Publish(TPublisher<TVmrFillObject>& p) {
  p.Property("Alignment", &TVmrFillObject::Alignment, &TVmrFillObject::SetAlignment).Default(agTopLeft);
  p.Property("Brush", &TVmrFillObject::Brush, &TVmrFillObject::SetBrush);
  p.Property("OffsetX", &TVmrFillObject::OffsetX, &TVmrFillObject::SetOffsetX).Default(0);
  p.Property("OffsetY", &TVmrFillObject::OffsetY, &TVmrFillObject::SetOffsetY).Default(0);
  p.Property("Options", &TVmrFillObject::Options, &TVmrFillObject::SetOptions)
      .Default(TVmrFillOptions{foFillInner, foGrUseBitmap});
  p.Property("Style", &TVmrFillObject::Style, &TVmrFillObject::SetStyle).Default(sfNone);
}

template <class T>
void TVmrFillObject::StorePlacement(T& field, T value) {
  if (field == value) return;
  field = value;
  // The value is stored whatever the style, so an offset set under another style is in place once
  // a bitmap style is chosen.
  if ((Style() == sfBitmap || Style() == sfBitmapList) && TileMode() == tmNone) NotifyChanged();
}

void TVmrFillObject::SetAlignment(TVmrAlignment v) { StorePlacement(alignment_, v); }

void TVmrFillObject::SetOffsetX(int32_t v) { StorePlacement(offsetX_, v); }

void TVmrFillObject::SetOffsetY(int32_t v) { StorePlacement(offsetY_, v); }

void TVmrFillObject::Assign(TPersistent* source) {
  if (source == this) return;
  auto* fill = dynamic_cast<TVmrFillObject*>(source);
  if (!fill) return TVmrShapeFill::Assign(source);
  // The brush reports its copy through SubObjectChanged while options_ is written without notice;
  // the hold spans them all until the release at the end.
  TVmrHoldChanges hold(*this);
  brush_->Assign(fill->brush_.get());
  options_ = fill->options_;
  CopyPictures(fill);
  SetStyle(fill->Style());
  SetTileMode(fill->TileMode());
  hold.Release(true);
}
