// Bitmap lists (list type 1, "VmrBML30"): an item is one bitmap, stored as a bitmap block
// when not empty, or loaded on first use from where its container's source settings say:
// a list file, the program's resources, or separate files.
#pragma once

#include <memory>

#include "VmrCustomImageList.h"

class TVmrBitmapListItem : public TVmrListItem {
  CLASSLIB_CLASS(TVmrBitmapListItem, TVmrListItem)
  explicit TVmrBitmapListItem(TComponent* owner);
  static void Publish(TPublisher<TVmrBitmapListItem>& p);

  // An empty bitmap of an item in a container loads on first use (not while loading or
  // designing): by the container's source kind, the item Ident-th of a list file, the
  // program's bitmap resource of number Ident, or the file named by the first three
  // characters of the container's file name, Ident and ".bmp".
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* bitmap) { bitmap_->Assign(bitmap); }
  TVmrSavePixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TVmrSavePixelFormat v) { pixelFormat_ = v; }

  void ClearItem() override { bitmap_ = std::make_unique<TBitmap>(); }
  bool IsEmptyItem() override { return bitmap_->Empty(); }
  void ReadItem(TStream* stream) override;
  void WriteItem(TStream* stream) override;
  uint8_t ItemFlags() override;
  // Copies the head, the source's bitmap (as its getter gives it) and the pixel format.
  void Assign(TPersistent* source) override;

 private:
  void LoadFromSource(TVmrCustomContainer* container);
  std::unique_ptr<TBitmap> bitmap_;
  TVmrSavePixelFormat pixelFormat_ = spfDefault;
};

class TVmrBitmapList : public TVmrCustomImageList {
  CLASSLIB_CLASS(TVmrBitmapList, TVmrCustomImageList)
  explicit TVmrBitmapList(TComponent* owner);
  TVmrBitmapListItem* Item(int index) const { return static_cast<TVmrBitmapListItem*>(GetItem(index)); }
  int CurrentIndex = 0;

  TCanvas* ItemCanvas(int list) override;
  TRect GetImageRect(int list, int image) override;
  int GetDimension(int list, int which) override;
  int GetImageCount(int list) override;
  bool IsValidImage(int list, int image) override;
  void GetImageBitmap(int list, int image, TBitmap* target) override;
  bool IsMasked(int list) override;
  HPALETTE GetImagePalette(int list) override;
  TColor GetTransparentColor(int list, int image) override;
  TColor GetPixel(TPoint point, int list, int image) override;
  void DrawImage(TCanvas* canvas, int x, int y, int list, int image) override;
  void DrawImageRect(TCanvas* canvas, const TRect& rect, TRect& drawn, int list, int image,
                     TVmrDrawOptions options) override;
  void DrawImageClipped(TCanvas* canvas, const TRect& rect, int list, int image, TColor color, int32_t regionOffset,
                        TVmrDrawOptions options) override;

 private:
  // The item's bitmap (loaded when it loads lazily) when list is in range, else null.
  TBitmap* BitmapOf(int list);
};
