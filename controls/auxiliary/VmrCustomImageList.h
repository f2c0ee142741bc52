// The base of the two lists that hold pictures: image lists (an item is a strip of
// equal-size images with an optional mask) and bitmap lists (an item is one bitmap). Both
// answer one image-access interface, by list index and image index, through which controls
// query sizes, colours and pixels and draw an image. Indexes out of range give the value
// each operation names (no canvas, an empty rectangle, 0xFFFFFF ...) and draw nothing.
#pragma once

#include <cstdint>

#include "Graphics.h"
#include "VmrCustomContainer.h"
#include "VmrDraw.h"

enum TVmrSavePixelFormat : uint8_t { spfDefault, spfMono, spf4bit, spf8bit, spf16bit };
CLASSLIB_ENUM(TVmrSavePixelFormat, "spfDefault", "spfMono", "spf4bit", "spf8bit", "spf16bit")

// The colour count a pixel format saves with: -1 (the bitmap's own form), 2, 16, 256, 65536.
int SaveColorCount(TVmrSavePixelFormat format);
// Flag bits 4..7 of an item record for the format, and the format they name (the lowest
// set bit wins).
uint8_t PixelFormatFlags(TVmrSavePixelFormat format);
TVmrSavePixelFormat PixelFormatOfFlags(uint8_t flags);

// Returned for a colour or pixel that is not there.
inline constexpr TColor kVmrNoPixel = TColor(0xFFFFFF);

class TVmrCustomImageList : public TVmrCustomContainer {
  CLASSLIB_CLASS(TVmrCustomImageList, TVmrCustomContainer)
  static void Publish(TPublisher<TVmrCustomImageList>& p);

  TVmrSavePixelFormat DefaultPixelFormat = spfDefault;

  // The canvas of the item's pixels, or null.
  virtual TCanvas* ItemCanvas(int list) = 0;
  // Where the image lies on that canvas; empty when absent.
  virtual TRect GetImageRect(int list, int image) = 0;
  // which 0: width, 1: height of the images; 0 when absent.
  virtual int GetDimension(int list, int which) = 0;
  virtual int GetImageCount(int list) = 0;
  virtual bool IsValidImage(int list, int image) = 0;
  // The image copied into target; nothing for no target or no image.
  virtual void GetImageBitmap(int list, int image, TBitmap* target) = 0;
  virtual bool IsMasked(int list) = 0;
  virtual HPALETTE GetImagePalette(int list) = 0;
  virtual TColor GetTransparentColor(int list, int image) = 0;
  virtual TColor GetPixel(TPoint point, int list, int image) = 0;
  virtual void DrawImage(TCanvas* canvas, int x, int y, int list, int image) = 0;
  virtual void DrawImageRect(TCanvas* canvas, const TRect& rect, TRect& drawn, int list, int image,
                             TVmrDrawOptions options) = 0;
  virtual void DrawImageClipped(TCanvas* canvas, const TRect& rect, int list, int image, TColor color,
                                int32_t regionOffset, TVmrDrawOptions options) = 0;

 protected:
  TVmrCustomImageList(TComponent* owner, TVmrListType listType, TClass itemClass)
      : TVmrCustomContainer(owner, listType, itemClass) {}
  void AssignSettings(TVmrCustomContainer* source) override;
  bool InRange(int list) const { return list >= 0 && list < ItemCount(); }
};
