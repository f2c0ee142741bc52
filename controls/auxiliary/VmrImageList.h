// Image lists (list type 0, "VmrIML30"): an item is a strip bitmap of images side by side,
// each Width x Height, and a monochrome mask strip of the same size (white where
// transparent) used when Masked. The payload after the item head: Height, Width, AllocBy
// (32 bits each), Masked (a byte), the image count N (32 bits) and, when N > 0, the strip
// as a bitmap block and, when masked, the mask as a 2-colour block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "VmrCustomImageList.h"

class TVmrImageListItem : public TVmrListItem {
  CLASSLIB_CLASS(TVmrImageListItem, TVmrListItem)
  explicit TVmrImageListItem(TComponent* owner);
  static void Publish(TPublisher<TVmrImageListItem>& p);

  // Sizes of one image; a change (to a value above 0) removes all images.
  int32_t Width() const { return width_; }
  void SetWidth(int32_t v) { SetSize(width_, v); }
  int32_t Height() const { return height_; }
  void SetHeight(int32_t v) { SetSize(height_, v); }
  int32_t AllocBy() const { return allocBy_; }
  void SetAllocBy(int32_t v) { allocBy_ = v; }
  bool Masked() const { return masked_; }
  void SetMasked(bool masked);
  TVmrSavePixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TVmrSavePixelFormat v) { pixelFormat_ = v; }
  // Drawing: the colour behind the image and the colour it is dithered with (styles 0 and
  // 1, clNone for none); style 0, 1 blended, 2 normal, 3 transparent only; image type 1
  // draws the mask instead of the image.
  TColor BackgroundColor = clNone;
  TColor BlendColor = clNone;
  uint8_t DrawingStyle = 2;
  uint8_t ImageType = 0;
  bool Share = false;

  int ImageCount() const { return static_cast<int>(entries_.size()); }
  // The pixels of the strip in use.
  int32_t UsedWidth() const { return usedWidth_; }
  TBitmap* Strip() const { return strip_.get(); }
  TBitmap* Mask() const { return mask_.get(); }
  // Where image i lies on the strip (no check of i).
  TRect ImageRect(int image) const;
  bool ValidImage(int image) const { return image >= 0 && image < ImageCount(); }

  void RemoveAllImages();
  // Appends the images of another item of the same size ("Invalid image size" otherwise);
  // more than 32768 strip pixels raise "Too many images". Both checks come before any change.
  void AddImagesFrom(TVmrImageListItem* source);
  // Draws image at x, y as the drawing style says.
  void DrawImage(TCanvas* canvas, int x, int y, int image);

  void ClearItem() override { RemoveAllImages(); }
  bool IsEmptyItem() override { return entries_.empty(); }
  void ReadItem(TStream* stream) override;
  void WriteItem(TStream* stream) override;
  uint8_t ItemFlags() override;
  // Copies the settings and the images.
  void Assign(TPersistent* source) override;
  // Also "Bitmap": the payload alone, as older streams have it (read only).
  void DefineProperties(TFiler* filer) override;

 private:
  struct Entry {
    int16_t X;
    uint8_t Masked, Flags;
  };
  // A payload as read, before the item takes it.
  struct TPayload {
    int32_t Width, Height, AllocBy, Count;
    bool Masked;
    std::unique_ptr<TBitmap> Strip, Mask;
  };
  void SetSize(int32_t& field, int32_t value);
  TPayload ReadPayload(TStream* stream, bool compressed);
  void TakePayload(TPayload payload);
  void WritePayload(TStream* stream);
  void RebuildEntries(int count);
  void WidenMask(int width);
  void DrawTransparent(TCanvas* canvas, int x, int y, int image);
  void DrawOnBackground(TCanvas* canvas, int x, int y, int image, bool dither);
  int32_t width_ = 16, height_ = 16, allocBy_ = 4;
  bool masked_ = false;
  TVmrSavePixelFormat pixelFormat_ = spfDefault;
  int32_t usedWidth_ = 0;
  std::vector<Entry> entries_;
  std::unique_ptr<TBitmap> strip_, mask_;
};

class TVmrImageList : public TVmrCustomImageList {
  CLASSLIB_CLASS(TVmrImageList, TVmrCustomImageList)
  explicit TVmrImageList(TComponent* owner);
  TVmrImageListItem* Item(int index) const { return static_cast<TVmrImageListItem*>(GetItem(index)); }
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

 protected:
  void AssignSettings(TVmrCustomContainer* source) override;

 private:
  // The item when list and image are in range, else null.
  TVmrImageListItem* ImageItem(int list, int image);
};
