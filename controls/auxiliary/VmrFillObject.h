// A shape fill with a brush of its own, the bitmap's alignment and offsets, and fill
// options. Starts with no fill (sfNone).
#pragma once

#include <memory>

#include "VmrShapeFill.h"

enum TVmrAlignment : uint8_t {
  agTopLeft,
  agTopCenter,
  agTopRight,
  agCenterLeft,
  agCenter,
  agCenterRight,
  agBottomLeft,
  agBottomCenter,
  agBottomRight
};
CLASSLIB_ENUM(TVmrAlignment, "agTopLeft", "agTopCenter", "agTopRight", "agCenterLeft", "agCenter", "agCenterRight",
              "agBottomLeft", "agBottomCenter", "agBottomRight")
enum TVmrFillOption : uint8_t { foFillInner, foQuickDraw, foGrUseBitmap };
CLASSLIB_ENUM(TVmrFillOption, "foFillInner", "foQuickDraw", "foGrUseBitmap")
using TVmrFillOptions = TSet<TVmrFillOption>;

class TVmrFillObject : public TVmrShapeFill {
  CLASSLIB_CLASS(TVmrFillObject, TVmrShapeFill)
  TVmrFillObject();
  ~TVmrFillObject() override;
  static void Publish(TPublisher<TVmrFillObject>& p);

  // The placement of the bitmap notifies only where it shows: a bitmap or list bitmap fill
  // that is not tiled, stretched or centred.
  TVmrAlignment Alignment() const { return alignment_; }
  void SetAlignment(TVmrAlignment v);
  int32_t OffsetX() const { return offsetX_; }
  void SetOffsetX(int32_t v);
  int32_t OffsetY() const { return offsetY_; }
  void SetOffsetY(int32_t v);
  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* brush) { brush_->Assign(brush); }
  TVmrFillOptions Options() const { return options_; }
  void SetOptions(TVmrFillOptions v) { Store(options_, v); }

  // Copies brush, options, pictures, style and tile mode; alignment and offsets stay.
  void Assign(TPersistent* source) override;

 private:
  template <class T>
  void StorePlacement(T& field, T value);
  std::unique_ptr<TBrush> brush_;
  TVmrAlignment alignment_ = agTopLeft;
  int32_t offsetX_ = 0;
  int32_t offsetY_ = 0;
  TVmrFillOptions options_ = {foFillInner, foGrUseBitmap};
};
