// How a shape is filled: a brush, a bitmap (or a bitmap of a list), or a gradient, with the
// bitmap centred, stretched or tiled.
#pragma once

#include <memory>

#include "Graphics.h"
#include "VmrGradient.h"
#include "VmrObject.h"

enum TVmrFillStyle : uint8_t { sfNone, sfBrushBitmap, sfBrush, sfBitmap, sfBitmapList, sfGradient };
CLASSLIB_ENUM(TVmrFillStyle, "sfNone", "sfBrushBitmap", "sfBrush", "sfBitmap", "sfBitmapList", "sfGradient")
enum TVmrTileMode : uint8_t { tmNone, tmCenter, tmStretch, tmTile };
CLASSLIB_ENUM(TVmrTileMode, "tmNone", "tmCenter", "tmStretch", "tmTile")

class TVmrShapeFill : public TVmrObject {
  CLASSLIB_CLASS(TVmrShapeFill, TVmrObject)
  TVmrShapeFill();
  ~TVmrShapeFill() override;
  static void Publish(TPublisher<TVmrShapeFill>& p);

  // Owned; the setters copy into them.
  TBitmap* Bitmap() const { return bitmap_.get(); }
  void SetBitmap(TBitmap* bitmap) { bitmap_->Assign(bitmap); }
  TVmrGradient* Gradient() const { return gradient_.get(); }
  void SetGradient(TVmrGradient* gradient) { gradient_->Assign(gradient); }
  // The bitmap taken from a list; its changes notify nobody.
  TBitmap* ListBitmap() const { return listBitmap_.get(); }
  void SetListBitmap(TBitmap* bitmap) { listBitmap_->Assign(bitmap); }
  TVmrFillStyle Style() const { return style_; }
  void SetStyle(TVmrFillStyle v) { Store(style_, v); }
  TVmrTileMode TileMode() const { return tileMode_; }
  void SetTileMode(TVmrTileMode v) { Store(tileMode_, v); }

  // "{Brush}", "{Disabled}" for sfNone ...
  std::string SummaryText() override;
  void Assign(TPersistent* source) override;

 protected:
  // Copies bitmap, list bitmap and gradient, each by its own Assign.
  void CopyPictures(TVmrShapeFill* source);

 private:
  std::unique_ptr<TBitmap> bitmap_;
  std::unique_ptr<TBitmap> listBitmap_;
  std::unique_ptr<TVmrGradient> gradient_;
  TVmrFillStyle style_ = sfBrush;
  TVmrTileMode tileMode_ = tmTile;
};
