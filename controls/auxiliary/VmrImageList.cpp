/*
 * Stores equally sized images side by side in one strip bitmap per item, with an optional mask
 * laid out the same way, and draws, copies and streams them. entries_ tells where each image
 * starts and usedWidth_ how much of the strip is filled, so strip, mask, entries and usedWidth_
 * have to change together. Reading is split into ReadPayload, which checks the data, and
 * TakePayload, which installs it. The list class checks list and image numbers, then hands the
 * work to the item or to the VmrDraw functions.
 */
#include "VmrImageList.h"

#include <algorithm>

#include "SysUtils.h"

CLASSLIB_IMPLEMENT(TVmrImageListItem)
CLASSLIB_IMPLEMENT(TVmrImageList)

namespace {
// The total may reach 32768 although a signed 16-bit offset ends at 32767, because the last image
// starts before the end: at width 16 it starts at 32752.
constexpr int32_t kMaxStripWidth = 32768;  // image offsets are 16-bit
constexpr const char* kInvalidImageSize = "Invalid image size";
constexpr const char* kTooManyImages = "Too many images";
constexpr TColor kPaletteRelative = TColor(0x02000000);

// Drawing styles of an image list item.
enum : uint8_t { kBlendAll, kBlendAlternate, kNormal, kTransparent };

void CopyArea(TBitmap* to, int x, TBitmap* from, const TRect& area) {
  BitBlt(to->Canvas()->Handle(), x, 0, area.Width(), area.Height(), from->Canvas()->Handle(), area.left, area.top,
         SRCCOPY);
}

// Style 1: the pixels whose x and y differ in parity; style 0: those with an even x or y.
bool Dithered(uint8_t style, int x, int y) {
  // In each 2 x 2 block style 0 takes three pixels, all but the one with both coordinates odd, and
  // style 1 takes two, (1,0) and (0,1).
  return style == kBlendAlternate ? (x + y) % 2 != 0 : x % 2 == 0 || y % 2 == 0;
}
}  // namespace

// ---- TVmrImageListItem --------------------------------------------------------------------
TVmrImageListItem::TVmrImageListItem(TComponent* owner)
    : TVmrListItem(owner), strip_(std::make_unique<TBitmap>()), mask_(std::make_unique<TBitmap>()) {}

void TVmrImageListItem::Publish(TPublisher<TVmrImageListItem>& p) {
  using T = TVmrImageListItem;
  p.Property("Description", &T::Description, &T::SetDescription);
  p.Property("Width", &T::Width, &T::SetWidth).Default(16);
  p.Property("Height", &T::Height, &T::SetHeight).Default(16);
  p.Property("AllocBy", &T::AllocBy, &T::SetAllocBy).Default(4);
  p.Property("Masked", &T::Masked, &T::SetMasked).Default(false);
}

// The number is not checked here; callers pass it through ValidImage first.
TRect TVmrImageListItem::ImageRect(int image) const { return Bounds(entries_[size_t(image)].X, 0, width_, height_); }

void TVmrImageListItem::SetSize(int32_t& field, int32_t value) {
  // A size of 0 or below is ignored. An accepted change drops the images, since strip and offsets
  // are laid out for the old size.
  if (value <= 0 || value == field) return;
  field = value;
  RemoveAllImages();
  NotifyChanged();
}

void TVmrImageListItem::RemoveAllImages() {
  strip_ = std::make_unique<TBitmap>();
  mask_ = std::make_unique<TBitmap>();
  // masked_ must already have its new value when this runs; Assign and TakePayload set it first.
  // Notifying is left to the callers.
  mask_->SetMonochrome(masked_);
  usedWidth_ = 0;
  entries_.clear();
}

void TVmrImageListItem::RebuildEntries(int count) {
  entries_.assign(size_t(count), Entry{0, masked_, 0});
  // Three images of width 16 start at 0, 16 and 32. The cast holds as long as the total width
  // stays within kMaxStripWidth.
  for (int i = 0; i < count; ++i) entries_[size_t(i)].X = static_cast<int16_t>(i * width_);
}

// New mask pixels are black, so they show the image, as the zero bits of a fresh
// monochrome bitmap do.
void TVmrImageListItem::WidenMask(int width) {
  // The old width is taken before the resize, so that the fill starts after the existing columns
  // and leaves their mask as it was.
  const int old = mask_->Width();
  mask_->SetSize(width, height_);
  mask_->Canvas()->Brush()->SetColor(clBlack);
  mask_->Canvas()->FillRect(Rect(old, 0, width, height_));
}

void TVmrImageListItem::SetMasked(bool masked) {
  if (masked == masked_) return;
  masked_ = masked;
  mask_ = std::make_unique<TBitmap>();
  if (masked) {
    mask_->SetMonochrome(true);
    WidenMask(strip_->Width());
  }
  // Each entry carries the masked setting, so the entries are made anew with the same count and
  // offsets.
  RebuildEntries(ImageCount());
  NotifyChanged();
}

void TVmrImageListItem::AddImagesFrom(TVmrImageListItem* source) {
  if (source->width_ != width_ || source->height_ != height_) throw EInvalidGraphicOperation(kInvalidImageSize);
  const int count = source->ImageCount();
  if (count == 0) return;
  // Computed in 64 bits so that a large count cannot overflow before the limit is tested. With 64
  // pixels used, three more images of width 16 give 112. Both checks come before the first change,
  // so a throw leaves the item as it was.
  const int64_t used = int64_t(count) * width_ + usedWidth_;
  if (used > kMaxStripWidth) throw EInvalidGraphicOperation(kTooManyImages);
  TVmrHoldChanges hold(*this);
  const int newWidth = static_cast<int>(used);
  if (strip_->Width() < newWidth) strip_->SetSize(newWidth, height_);
  if (masked_ && mask_->Width() < newWidth) WidenMask(newWidth);
  const TRect copied = Rect(0, 0, count * width_, height_);
  CopyArea(strip_.get(), usedWidth_, source->strip_.get(), copied);
  // When the source has no mask, the columns WidenMask has just added stay black and the new
  // images show in full.
  if (masked_ && source->masked_) CopyArea(mask_.get(), usedWidth_, source->mask_.get(), copied);
  for (int i = 0; i < count; ++i) {
    Entry entry = source->entries_[size_t(i)];
    // ImageCount grows with each push_back, so the copied entry gets the next free place here
    // instead of its offset in the source.
    entry.X = static_cast<int16_t>(ImageCount() * width_);
    entries_.push_back(entry);
  }
  usedWidth_ = newWidth;
  hold.Release(true);
}

uint8_t TVmrImageListItem::ItemFlags() { return TVmrListItem::ItemFlags() | PixelFormatFlags(pixelFormat_); }

void TVmrImageListItem::WriteItem(TStream* stream) {
  WriteHead(stream);
  WritePayload(stream);
}

void TVmrImageListItem::ReadItem(TStream* stream) {
  const THead head = ReadHead(stream);
  // The compression comes from the head just read, not from the item, which has not taken that
  // head yet. Taking both parts after both reads keeps the item unchanged if the payload throws.
  TPayload payload = ReadPayload(stream, head.Flags & kItemCompressed);
  TakeHead(head);
  pixelFormat_ = PixelFormatOfFlags(head.Flags);
  TakePayload(std::move(payload));
}

void TVmrImageListItem::WritePayload(TStream* stream) {
  const int count = ImageCount();
  WriteInt32(stream, height_);
  WriteInt32(stream, width_);
  WriteInt32(stream, allocBy_);
  WriteByte(stream, masked_ ? 1 : 0);
  WriteInt32(stream, count);
  if (count == 0) return;
  // Spare columns to the right of the last image are cut off, so they are not written. The mask
  // may stay wider, as ReadPayload asks only for enough width.
  strip_->SetWidth(count * width_);
  WriteBitmapBlock(stream, strip_.get(), SaveColorCount(pixelFormat_), Compressed());
  if (masked_) WriteBitmapBlock(stream, mask_.get(), 2, Compressed());
}

// Everything is read and checked before the item changes: the sizes must be above 0, the
// images must fit in 32768 pixels (their offsets are 16-bit) and the strip must hold them.
TVmrImageListItem::TPayload TVmrImageListItem::ReadPayload(TStream* stream, bool compressed) {
  TPayload p;
  p.Height = ReadInt32(stream);
  p.Width = ReadInt32(stream);
  p.AllocBy = ReadInt32(stream);
  p.Masked = ReadByte(stream) != 0;
  p.Count = ReadInt32(stream);
  if (p.Width <= 0 || p.Height <= 0) throw EInvalidGraphicOperation(kInvalidImageSize);
  // A negative count has to be caught here: its product with the width would be negative too and
  // pass the limit test below.
  if (p.Count < 0) throw EReadError(SysConst::SReadError);
  if (int64_t(p.Count) * p.Width > kMaxStripWidth) throw EInvalidGraphicOperation(kTooManyImages);
  p.Strip = std::make_unique<TBitmap>();
  p.Mask = std::make_unique<TBitmap>();
  // WritePayload writes no bitmap blocks for a count of 0, so none may be read.
  if (p.Count == 0) return p;
  ReadBitmapBlock(stream, p.Strip.get(), compressed);
  if (p.Masked) ReadBitmapBlock(stream, p.Mask.get(), compressed);
  // The 64-bit test above has bounded this product to 32768, so it fits an int.
  const int needed = p.Count * p.Width;
  auto holds = [&](TBitmap* b) { return b->Width() >= needed && b->Height() >= p.Height; };
  if (!holds(p.Strip.get()) || (p.Masked && !holds(p.Mask.get()))) throw EInvalidGraphicOperation(kInvalidImageSize);
  return p;
}

void TVmrImageListItem::TakePayload(TPayload payload) {
  TVmrHoldChanges hold(*this);
  width_ = payload.Width;
  height_ = payload.Height;
  allocBy_ = payload.AllocBy;
  masked_ = payload.Masked;
  // Runs after masked_ is set, which it reads for the new mask. With no images, or no mask, the
  // fresh bitmaps it makes are the ones kept.
  RemoveAllImages();
  if (payload.Count > 0) {
    strip_ = std::move(payload.Strip);
    if (masked_) mask_ = std::move(payload.Mask);
  }
  usedWidth_ = payload.Count * payload.Width;
  RebuildEntries(payload.Count);
  hold.Release(false);
}

void TVmrImageListItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TVmrImageListItem*>(source);
  if (!item) return TVmrListItem::Assign(source);
  // Without this test RemoveAllImages below would empty the item before its images could be
  // copied.
  if (item == this) return;
  AssignHead(item);
  // The sizes are copied before the images, because AddImagesFrom throws when they differ.
  width_ = item->width_;
  height_ = item->height_;
  allocBy_ = item->allocBy_;
  masked_ = item->masked_;
  pixelFormat_ = item->pixelFormat_;
  BackgroundColor = item->BackgroundColor;
  BlendColor = item->BlendColor;
  DrawingStyle = item->DrawingStyle;
  ImageType = item->ImageType;
  Share = item->Share;
  RemoveAllImages();
  AddImagesFrom(item);
}

void TVmrImageListItem::DefineProperties(TFiler* filer) {
  TVmrListItem::DefineProperties(filer);
  // Read only: there is no writer. The block carries no head, so the item's own setting decides
  // whether it is compressed.
  filer->DefineBinaryProperty(
      "Bitmap", [this](TStream* s) { TakePayload(ReadPayload(s, Compressed())); }, nullptr, false);
}

// The mask with SRCAND, then the image with SRCPAINT.
void TVmrImageListItem::DrawTransparent(TCanvas* canvas, int x, int y, int image) {
  const TRect from = ImageRect(image), to = Bounds(x, y, width_, height_);
  const TCopyMode mode = canvas->CopyMode();
  // A black mask pixel clears the target, and the OR then puts the image there; a white one keeps
  // it. The image must be black under white mask pixels: a target of C0 hex stays C0 only when
  // ORed with 0.
  canvas->SetCopyMode(cmSrcAnd);
  canvas->CopyRect(to, mask_->Canvas(), from);
  canvas->SetCopyMode(cmSrcPaint);
  canvas->CopyRect(to, strip_->Canvas(), from);
  canvas->SetCopyMode(mode);
}

// Through a bitmap of the image's size: the background colour (without one, what the canvas
// shows there), the image, and with dither every other pixel in the blend colour.
void TVmrImageListItem::DrawOnBackground(TCanvas* canvas, int x, int y, int image, bool dither) {
  TBitmap work;
  const TRect area = Rect(0, 0, width_, height_);
  if (BackgroundColor == clNone) {
    work.SetSize(width_, height_);
    work.Canvas()->CopyRect(area, canvas, Bounds(x, y, width_, height_));
  } else {
    FillBitmap(&work, area, BackgroundColor);
  }
  DrawTransparent(work.Canvas(), 0, 0, image);
  // The dither goes by position alone, so it also colours pixels that the mask leaves transparent.
  if (dither && BlendColor != clNone)
    for (int py = 0; py < height_; ++py)
      for (int px = 0; px < width_; ++px)
        if (Dithered(DrawingStyle, px, py)) work.Canvas()->SetPixel(px, py, BlendColor);
  canvas->CopyRect(Bounds(x, y, width_, height_), work.Canvas(), area);
}

void TVmrImageListItem::DrawImage(TCanvas* canvas, int x, int y, int image) {
  if (!ValidImage(image)) return;
  // An image without a mask is copied whole from the strip, whatever the drawing style and
  // colours. ImageType 1 shows the mask itself, if there is one.
  if (!masked_ || ImageType == 1) {
    TBitmap* source = masked_ && ImageType == 1 ? mask_.get() : strip_.get();
    canvas->CopyRect(Bounds(x, y, width_, height_), source->Canvas(), ImageRect(image));
    return;
  }
  switch (DrawingStyle) {
    case kBlendAll:
    case kBlendAlternate: return DrawOnBackground(canvas, x, y, image, true);
    case kNormal:
      // With a background colour the whole cell is painted; without one the image goes straight
      // onto the canvas and its transparent parts stay untouched.
      if (BackgroundColor != clNone) return DrawOnBackground(canvas, x, y, image, false);
      return DrawTransparent(canvas, x, y, image);
    default: return DrawTransparent(canvas, x, y, image);
  }
}

// ---- TVmrImageList ------------------------------------------------------------------------
TVmrImageList::TVmrImageList(TComponent* owner)
    : TVmrCustomImageList(owner, ltImageList, TVmrImageListItem::StaticClass()) {}

void TVmrImageList::AssignSettings(TVmrCustomContainer* source) {
  TVmrCustomImageList::AssignSettings(source);
  // The current index ends at 0, whatever the base call left in it.
  CurrentIndex = 0;
}

TVmrImageListItem* TVmrImageList::ImageItem(int list, int image) {
  // InRange comes first because Item is asked only for a list that exists. Callers take null as
  // "no such image".
  if (!InRange(list) || !Item(list)->ValidImage(image)) return nullptr;
  return Item(list);
}

TCanvas* TVmrImageList::ItemCanvas(int list) { return InRange(list) ? Item(list)->Strip()->Canvas() : nullptr; }

TRect TVmrImageList::GetImageRect(int list, int image) {
  TVmrImageListItem* item = ImageItem(list, image);
  return item ? item->ImageRect(image) : TRect();
}

int TVmrImageList::GetDimension(int list, int which) {
  if (!InRange(list)) return 0;
  return which == 0 ? Item(list)->Width() : which == 1 ? Item(list)->Height() : 0;
}

// -1 means there is no such list, which keeps it apart from an empty one with 0 images.
int TVmrImageList::GetImageCount(int list) { return InRange(list) ? Item(list)->ImageCount() : -1; }

bool TVmrImageList::IsValidImage(int list, int image) { return ImageItem(list, image) != nullptr; }

void TVmrImageList::GetImageBitmap(int list, int image, TBitmap* target) {
  TVmrImageListItem* item = ImageItem(list, image);
  if (!item || !target) return;
  // The target takes the size of one image, and only the strip's pixels are copied, not the mask.
  target->SetSize(item->Width(), item->Height());
  CopyArea(target, 0, item->Strip(), item->ImageRect(image));
}

bool TVmrImageList::IsMasked(int list) { return InRange(list) && Item(list)->Masked(); }

HPALETTE TVmrImageList::GetImagePalette(int list) { return InRange(list) ? Item(list)->Strip()->Palette() : nullptr; }

TColor TVmrImageList::GetTransparentColor(int list, int image) {
  TVmrImageListItem* item = ImageItem(list, image);
  if (!item) return kVmrNoPixel;
  const TRect r = item->ImageRect(image);
  // The bottom-left pixel of the image counts as its transparent colour: for the second image of
  // 16 x 16 that is (16, 15) in the strip.
  return item->Strip()->Canvas()->Pixel(r.left, r.bottom - 1);
}

TColor TVmrImageList::GetPixel(TPoint point, int list, int image) {
  TVmrImageListItem* item = ImageItem(list, image);
  // The point is relative to the image. Without the check, x = 20 in a first image of width 16
  // would read a pixel of the second.
  if (!item || point.x < 0 || point.y < 0 || point.x >= item->Width() || point.y >= item->Height()) return kVmrNoPixel;
  return item->Strip()->Canvas()->Pixel(item->ImageRect(image).left + point.x, point.y);
}

void TVmrImageList::DrawImage(TCanvas* canvas, int x, int y, int list, int image) {
  if (TVmrImageListItem* item = ImageItem(list, image)) item->DrawImage(canvas, x, y, image);
}

void TVmrImageList::DrawImageRect(TCanvas* canvas, const TRect& rect, TRect& drawn, int list, int image,
                                  TVmrDrawOptions options) {
  // Emptied first, so the caller gets an empty rectangle when there is no such image.
  drawn = TRect();
  TVmrImageListItem* item = ImageItem(list, image);
  if (!item) return;
  TVmrImageSource source;
  source.Canvas = item->Strip()->Canvas();
  source.Rect = item->ImageRect(image);
  TColor key = clNone;
  if (item->Masked()) {
    source.Mask = item->Mask()->Canvas();
    options |= doMask;
  } else {
    // ColorToRGB resolves a system colour before the flag is added, as the flag belongs in the
    // high byte of a plain RGB value.
    key = TColor(ColorToRGB(GetTransparentColor(list, image)) | kPaletteRelative);
  }
  DrawBitmapCore(canvas, rect, source, key, options, drawn);
}

void TVmrImageList::DrawImageClipped(TCanvas* canvas, const TRect& rect, int list, int image, TColor color,
                                     int32_t regionOffset, TVmrDrawOptions options) {
  TVmrImageListItem* item = ImageItem(list, image);
  if (!item) return;
  TVmrImageSource source;
  source.Canvas = item->Strip()->Canvas();
  source.Rect = item->ImageRect(image);
  if (item->Masked()) {
    source.Mask = item->Mask()->Canvas();
    options |= doMask;
    // With a mask the caller's colour is dropped, as the mask decides what is transparent. Without
    // one that colour is passed on; it is not taken from the image as in DrawImageRect.
    color = clNone;
  }
  DrawBitmapClipped(canvas, rect, source, color, regionOffset, options);
}
