/*
 * Holds one bitmap per list item and answers the list's size, pixel and drawing requests from it.
 * Apart from IsMasked, the list's image methods reach the picture through BitmapOf, which checks
 * the index and calls the item's Bitmap getter; that getter runs LoadFromSource while the bitmap
 * is still empty. The streaming methods work on bitmap_ directly, so saving an item never triggers
 * a load. The list owns no pixels itself: each bitmap belongs to its item.
 */
#include "VmrBitmapList.h"

#include "SysUtils.h"
#include "VmrUtils.h"

CLASSLIB_IMPLEMENT(TVmrBitmapListItem)
CLASSLIB_IMPLEMENT(TVmrBitmapList)

namespace {
// The folder of a source: the prefix's folder, or for a fixed prefix the file name's own
// (none for a bare name: the current folder).
std::string SourceFolder(TVmrCustomContainer* container) {
  if (container->PathPrefix != ppFixed) return BuildPathPrefix(container->PathPrefix, true);
  const std::string folder = ExtractFilePath(container->FileName);
  return folder.empty() ? folder : AddTrailingBackslash(folder);
}
}  // namespace

// ---- TVmrBitmapListItem -------------------------------------------------------------------
TVmrBitmapListItem::TVmrBitmapListItem(TComponent* owner) : TVmrListItem(owner), bitmap_(std::make_unique<TBitmap>()) {}

void TVmrBitmapListItem::Publish(TPublisher<TVmrBitmapListItem>& p) {
  using T = TVmrBitmapListItem;
  // All three travel inside "Internal".
  p.Property("Description", &T::Description, &T::SetDescription).Stored(false);
  p.Property("Ident", &T::Ident, &T::SetIdent).Stored(false);
  // This getter is the lazy one, so merely reading the property can load the picture.
  p.Property("Bitmap", &T::Bitmap, &T::SetBitmap).Stored(false);
}

// A source that yields nothing leaves the bitmap empty, so the next call tries again. The item
// keeps ownership, and ReadItem and ClearItem replace the object, so a caller must not keep the
// pointer across them.
TBitmap* TVmrBitmapListItem::Bitmap() {
  TVmrCustomContainer* container = Container();
  const TComponentState state = ComponentState();
  if (container && bitmap_->Empty() && !state.Contains(csLoading) && !state.Contains(csDesigning)) {
    // Loading alters bitmap_, so the hold has to be in place before the load and is released only
    // after it.
    TVmrHoldChanges hold(*this);
    LoadFromSource(container);
    hold.Release(false);
  }
  return bitmap_.get();
}

void TVmrBitmapListItem::LoadFromSource(TVmrCustomContainer* container) {
  switch (container->SourceKind) {
    case skListFile: {
      // The file name is joined to the prefix whole here, including any folder it contains, unlike
      // the separate-files case below.
      const std::string prefix = container->PathPrefix == ppFixed ? "" : BuildPathPrefix(container->PathPrefix, true);
      // The list file is read into a temporary item and only its bitmap is copied, so this item
      // keeps its own head and pixel format. If the call returns false, the bitmap stays empty.
      TVmrBitmapListItem loaded(nullptr);
      if (LoadListFileItem(prefix + container->FileName, ltBitmapList, nullptr, Ident(), &loaded))
        bitmap_->Assign(loaded.bitmap_.get());
      break;
    }
    // A null module name means the program's executable, even when this code runs inside a dynamic
    // library.
    case skResources: bitmap_->LoadFromResourceID(GetModuleHandleA(nullptr), Ident()); break;
    case skFiles: {
      // With the file name "icons.bmp" and Ident 12 the stem is "ico" and the file read is
      // "ico12.bmp". A name shorter than three characters is used whole.
      const std::string stem = ChangeFileExt(ExtractFileName(container->FileName), "").substr(0, 3);
      bitmap_->LoadFromFile(SourceFolder(container) + stem + IntToStr(Ident()) + ".bmp");
      break;
    }
    // A module's own loader is not part of this library: it loads nothing.
    case skNone:
    case skModule: break;
  }
}

// The data flag depends on bitmap_ itself, not on the getter, so a bitmap that has not been loaded
// yet counts as no data.
uint8_t TVmrBitmapListItem::ItemFlags() {
  return TVmrListItem::ItemFlags() | (bitmap_->Empty() ? 0 : kItemData) | PixelFormatFlags(pixelFormat_);
}

void TVmrBitmapListItem::WriteItem(TStream* stream) {
  // The block follows only when the head's flags announce it, because ReadItem decides by the same
  // flag whether to expect one.
  if (WriteHead(stream) & kItemData)
    WriteBitmapBlock(stream, bitmap_.get(), SaveColorCount(pixelFormat_), Compressed());
}

void TVmrBitmapListItem::ReadItem(TStream* stream) {
  const THead head = ReadHead(stream);
  // The block is read into a separate bitmap and the item is changed only afterwards, so an
  // exception while reading leaves the item as it was.
  auto bitmap = std::make_unique<TBitmap>();
  if (head.Flags & kItemData) ReadBitmapBlock(stream, bitmap.get(), head.Flags & kItemCompressed);
  TakeHead(head);
  pixelFormat_ = PixelFormatOfFlags(head.Flags);
  bitmap_ = std::move(bitmap);
}

void TVmrBitmapListItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TVmrBitmapListItem*>(source);
  if (!item) return TVmrListItem::Assign(source);
  if (item == this) return;
  AssignHead(item);
  // Going through the getter may load the source's bitmap first, so the copy has the picture even
  // if the source was never shown.
  bitmap_->Assign(item->Bitmap());
  pixelFormat_ = item->pixelFormat_;
}

// ---- TVmrBitmapList -----------------------------------------------------------------------
TVmrBitmapList::TVmrBitmapList(TComponent* owner)
    : TVmrCustomImageList(owner, ltBitmapList, TVmrBitmapListItem::StaticClass()) {}

TBitmap* TVmrBitmapList::BitmapOf(int list) { return InRange(list) ? Item(list)->Bitmap() : nullptr; }

TCanvas* TVmrBitmapList::ItemCanvas(int list) {
  TBitmap* bitmap = BitmapOf(list);
  return bitmap ? bitmap->Canvas() : nullptr;
}

// The image number is ignored here and in the methods below, since an item has a single picture.
TRect TVmrBitmapList::GetImageRect(int list, int) {
  TBitmap* bitmap = BitmapOf(list);
  return bitmap ? Rect(0, 0, bitmap->Width(), bitmap->Height()) : TRect();
}

int TVmrBitmapList::GetDimension(int list, int which) {
  TBitmap* bitmap = BitmapOf(list);
  if (!bitmap) return 0;
  return which == 0 ? bitmap->Width() : which == 1 ? bitmap->Height() : 0;
}

int TVmrBitmapList::GetImageCount(int list) {
  TBitmap* bitmap = BitmapOf(list);
  return bitmap && !bitmap->Empty() ? 1 : 0;
}

bool TVmrBitmapList::IsValidImage(int list, int) { return GetImageCount(list) == 1; }

void TVmrBitmapList::GetImageBitmap(int list, int, TBitmap* target) {
  TBitmap* bitmap = BitmapOf(list);
  if (bitmap && target) target->Assign(bitmap);
}

bool TVmrBitmapList::IsMasked(int) { return false; }

HPALETTE TVmrBitmapList::GetImagePalette(int list) {
  TBitmap* bitmap = BitmapOf(list);
  return bitmap ? bitmap->Palette() : nullptr;
}

TColor TVmrBitmapList::GetTransparentColor(int list, int) {
  TBitmap* bitmap = BitmapOf(list);
  return bitmap ? bitmap->TransparentColor() : kVmrNoPixel;
}

TColor TVmrBitmapList::GetPixel(TPoint point, int list, int) {
  TBitmap* bitmap = BitmapOf(list);
  // Valid coordinates end one before the size: a bitmap 16 wide accepts x from 0 to 15.
  if (!bitmap || point.x < 0 || point.y < 0 || point.x >= bitmap->Width() || point.y >= bitmap->Height())
    return kVmrNoPixel;
  return bitmap->Canvas()->Pixel(point.x, point.y);
}

void TVmrBitmapList::DrawImage(TCanvas* canvas, int x, int y, int list, int) {
  TBitmap* bitmap = BitmapOf(list);
  if (!bitmap) return;
  TRect drawn;
  // Passing clNone differs from DrawImageRect, which hands over the bitmap's own transparent
  // colour. The drawn rectangle is not needed here and is dropped.
  DrawBitmapEx(canvas, Bounds(x, y, bitmap->Width(), bitmap->Height()), bitmap, drawn, clNone, 0);
}

void TVmrBitmapList::DrawImageRect(TCanvas* canvas, const TRect& rect, TRect& drawn, int list, int,
                                   TVmrDrawOptions options) {
  // Cleared first, so the caller gets an empty rectangle when the list index is out of range.
  drawn = TRect();
  if (TBitmap* bitmap = BitmapOf(list)) DrawBitmapEx(canvas, rect, bitmap, drawn, bitmap->TransparentColor(), options);
}

void TVmrBitmapList::DrawImageClipped(TCanvas* canvas, const TRect& rect, int list, int, TColor color,
                                      int32_t regionOffset, TVmrDrawOptions options) {
  if (TBitmap* bitmap = BitmapOf(list)) DrawBitmapPalette(canvas, rect, bitmap, color, regionOffset, options);
}
