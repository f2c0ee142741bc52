// Image lists over the common controls' image lists.
#include "ImgList.h"

#include "GlobalStream.h"
#include "GraphicsInternal.h"

#include <objidl.h>

#include <algorithm>
#include <utility>

using namespace graphics_internal;

// Wraps a system image list that Handle creates on first need from the stored size, mask flag and
// background colour. Changing the size or mask flag throws that list away with its images, and the
// next Handle call builds an empty one. Edits end in Change, which tells the registered links and
// then the list's own OnChange. Drawing goes straight to the system for the enabled look and
// through DrawDisabled for the other, while ReadData and WriteData pass the images through a
// memory block.
CLASSLIB_IMPLEMENT(TChangeLink)

TChangeLink::~TChangeLink() {
  // Leaves the list's links_ before the link dies, so that Change does not call a dead object.
  if (Sender) Sender->UnRegisterChanges(this);
}

CLASSLIB_IMPLEMENT(TCustomImageList)
CLASSLIB_IMPLEMENT(TImageList)

void TImageList::Publish(TPublisher<TImageList>& p) {
  // The defaults here equal the initial values of the fields in the header; keep the two in step.
  p.Property("BkColor", &TImageList::BkColor, &TImageList::SetBkColor).Default(clNone);
  p.Property("DrawingStyle", &TImageList::DrawingStyle, &TImageList::SetDrawingStyle).Default(dsNormal);
  p.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
  p.Property("Masked", &TImageList::Masked, &TImageList::SetMasked).Default(true);
  p.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() {
  // Links may outlive the list; a cleared Sender stops their destructors from calling back into
  // it.
  for (TChangeLink* link : links_) link->Sender = nullptr;
  if (list_) ImageList_Destroy(list_);
}

HIMAGELIST TCustomImageList::Handle() {
  if (!list_) {
    // Size and mask flag are fixed when the system list is created, which is why their setters go
    // through Recreate.
    list_ = ImageList_Create(width_, height_, ILC_COLOR24 | (masked_ ? ILC_MASK : 0), 4, 4);
    if (!list_) throw EInvalidOperation(GraphicsConst::SInvalidImageList);
    ImageList_SetBkColor(list_, bkColor_ == clNone ? CLR_NONE : static_cast<COLORREF>(ColorToRGB(bkColor_)));
  }
  return list_;
}

// Asking for the count does not create the list.
int TCustomImageList::Count() const { return list_ ? ImageList_GetImageCount(list_) : 0; }

void TCustomImageList::Recreate() {
  // list_ is null before Change runs, so a listener that asks for Handle gets a new list and not
  // the destroyed one.
  if (list_) ImageList_Destroy(std::exchange(list_, nullptr));
  Change();
}

void TCustomImageList::SetWidth(int width) {
  // Zero and negative sizes are ignored without an error.
  if (width == width_ || width <= 0) return;
  width_ = width;
  Recreate();
}

void TCustomImageList::SetHeight(int height) {
  if (height == height_ || height <= 0) return;
  height_ = height;
  Recreate();
}

void TCustomImageList::SetMasked(bool masked) {
  if (masked == masked_) return;
  masked_ = masked;
  Recreate();
}

void TCustomImageList::SetBkColor(TColor color) {
  if (color == bkColor_) return;
  bkColor_ = color;
  // The colour can be changed on a living list, so the images stay; with no list yet, Handle
  // applies it later.
  if (list_) ImageList_SetBkColor(list_, color == clNone ? CLR_NONE : static_cast<COLORREF>(ColorToRGB(color)));
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle style) {
  if (style == drawingStyle_) return;
  drawingStyle_ = style;
  Change();
}

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image || image->Empty()) return -1;
  // With 16-pixel images, a bitmap 48 wide added to a list of two returns 2 and raises the count
  // to 5.
  int index = ImageList_Add(Handle(), image->Handle(), mask ? mask->Handle() : nullptr);
  Change();
  return index;
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
  if (!image || image->Empty()) return -1;
  // The system blackens the masked pixels of what it is given: hand it a copy.
  TBitmap copy;
  copy.Assign(image);
  int index = ImageList_AddMasked(Handle(), copy.Handle(), static_cast<COLORREF>(ColorToRGB(maskColor)));
  Change();
  return index;
}

int TCustomImageList::AddIcon(TIcon* icon) {
  if (!icon || !icon->Handle()) return -1;
  // Index -1 makes the system append the icon rather than replace an image.
  int index = ImageList_ReplaceIcon(Handle(), -1, icon->Handle());
  Change();
  return index;
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
  if (index < 0 || index >= Count()) throw EInvalidOperation(GraphicsConst::SImageIndexError);
  if (!image) return;
  ImageList_Replace(Handle(), index, image->Handle(), mask ? mask->Handle() : nullptr);
  Change();
}

void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EInvalidOperation(GraphicsConst::SImageIndexError);
  // Later images move down by one: after Delete(2), the former image 3 is image 2.
  ImageList_Remove(Handle(), index);
  Change();
}

void TCustomImageList::Clear() {
  // Removing index -1 empties the list but keeps its handle, unlike Recreate.
  if (list_) ImageList_Remove(list_, -1);
  Change();
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  // Passing this check also means list_ exists, since Count is 0 without it; the code below and
  // DrawDisabled use it directly.
  if (index < 0 || index >= Count()) return;
  HDC dc = canvas->Handle();
  if (!enabled) {
    DrawDisabled(dc, x, y, index);
    return;
  }
  // Indexed by TDrawingStyle, so the order must follow that enum: dsNormal is 2 and picks
  // ILD_NORMAL.
  static constexpr UINT kStyles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  COLORREF bk = bkColor_ == clNone ? CLR_NONE : static_cast<COLORREF>(ColorToRGB(bkColor_));
  ImageList_DrawEx(list_, index, dc, x, y, 0, 0, bk, CLR_DEFAULT, kStyles[drawingStyle_]);
}

// The disabled look: every pixel of the image that is not white becomes the shadow colour,
// with a highlight copy one pixel down and to the right behind it.
void TCustomImageList::DrawDisabled(HDC dc, int x, int y, int index) {
  const int w = width_, h = height_;
  HDC work = CreateCompatibleDC(dc);
  // The bitmap is made for the screen because a new memory DC holds a monochrome one, and a bitmap
  // compatible with that would lose the colours.
  HBITMAP workBitmap = CreateCompatibleBitmap(ScreenDC(), w, h);
  HGDIOBJ oldWork = SelectObject(work, workBitmap);
  // The white ground makes transparent pixels count as white in the next step.
  PatBlt(work, 0, 0, w, h, WHITENESS);
  ImageList_DrawEx(list_, index, work, 0, 0, 0, 0, CLR_NONE, CLR_DEFAULT, ILD_NORMAL);

  // The shape: 0 where the image shows, 1 where it is white or transparent.
  HDC mono = CreateCompatibleDC(dc);
  HBITMAP monoBitmap = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ oldMono = SelectObject(mono, monoBitmap);
  ::SetBkColor(work, RGB(255, 255, 255));
  // Copying colour to monochrome sets a bit to 1 where the pixel equals the source DC's background
  // colour, here white, and to 0 elsewhere.
  BitBlt(mono, 0, 0, w, h, work, 0, 0, SRCCOPY);

  // When a monochrome bitmap is copied to a colour DC, 0 bits take the text colour and 1 bits the
  // background colour. So the shape arrives white and the rest black.
  COLORREF oldText = ::SetTextColor(dc, RGB(255, 255, 255));
  COLORREF oldBk = ::SetBkColor(dc, RGB(0, 0, 0));
  const struct {
    TColor color;
    int offset;
  } layers[] = {{clBtnHighlight, 1}, {clBtnShadow, 0}};
  for (const auto& layer : layers) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(layer.color)));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // The operation is D xor (S and (P xor D)): a white source gives the brush colour, a black one
    // keeps the destination. The highlight goes first, so the shadow covers it where they overlap.
    BitBlt(dc, x + layer.offset, y + layer.offset, w, h, mono, 0, 0, kRopDSPDxax);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
  }
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBk);

  // The bitmaps are selected out before deletion, as GDI does not delete a bitmap properly while a
  // DC holds it.
  SelectObject(mono, oldMono);
  DeleteObject(monoBitmap);
  DeleteDC(mono);
  SelectObject(work, oldWork);
  DeleteObject(workBitmap);
  DeleteDC(work);
}

void TCustomImageList::GetBitmap(int index, TBitmap* image) {
  if (!image || index < 0 || index >= Count()) return;
  image->SetSize(width_, height_);
  TCanvas* canvas = image->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, width_, height_));
  Draw(canvas, 0, 0, index);
}

void TCustomImageList::GetIcon(int index, TIcon* icon) {
  if (!icon || index < 0 || index >= Count()) return;
  icon->SetHandle(ImageList_GetIcon(list_, index, ILD_NORMAL));
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  // A second registration is ignored, so a link is called once per change.
  if (!link || std::find(links_.begin(), links_.end(), link) != links_.end()) return;
  link->Sender = this;
  links_.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  auto it = std::find(links_.begin(), links_.end(), link);
  if (it == links_.end()) return;
  links_.erase(it);
  link->Sender = nullptr;
}

void TCustomImageList::Change() {
  // The loop runs over a copy, so a handler may register or unregister links without upsetting it.
  for (TChangeLink* link : std::vector<TChangeLink*>(links_)) link->OnChange(this);
  OnChange(this);
}

void TCustomImageList::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCustomImageList*>(source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  // Assigning a list to itself would otherwise destroy the images about to be copied.
  if (other == this) return;
  if (list_) ImageList_Destroy(std::exchange(list_, nullptr));
  width_ = other->width_;
  height_ = other->height_;
  masked_ = other->masked_;
  bkColor_ = other->bkColor_;
  drawingStyle_ = other->drawingStyle_;
  // Duplicating gives each object its own handle to destroy. Links stay with their own list and
  // are not copied.
  if (other->list_) list_ = ImageList_Duplicate(other->list_);
  Change();
}

// ---- Storage ------------------------------------------------------------------------------

void TCustomImageList::DefineProperties(TFiler* filer) {
  TComponent::DefineProperties(filer);
  // The condition leaves the property out when there are no images.
  filer->DefineBinaryProperty(
      "Bitmap", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, Count() > 0);
}

void TCustomImageList::ReadData(TStream* stream) {
  // Takes everything from the current position to the end of the stream. Nothing left, or more
  // than a 32-bit count can hold, ends in the read error below.
  const int64_t size = stream->Size() - stream->Position();
  HGLOBAL memory = size > 0 && size <= INT32_MAX ? GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size)) : nullptr;
  if (!memory) throw EReadError(GraphicsConst::SImageReadFail);
  // Frees the block if ReadBuffer throws. It is dismissed just before the block is handed to
  // GlobalStream.
  TScopeGuard freeUnread([memory] { GlobalFree(memory); });
  {
    void* bytes = GlobalLock(memory);
    TScopeGuard unlock([memory] { GlobalUnlock(memory); });
    stream->ReadBuffer(bytes, static_cast<int32_t>(size));
  }
  freeUnread.Dismiss();
  GlobalStream source(memory);
  HIMAGELIST read = source.Get() ? ImageList_Read(source.Get()) : nullptr;
  if (!read) throw EReadError(GraphicsConst::SImageReadFail);
  // The old list goes only after the new one has been read in full.
  if (list_) ImageList_Destroy(list_);
  list_ = read;
  // The size comes from the data, but the background colour is set again from the property.
  ImageList_GetIconSize(list_, &width_, &height_);
  ImageList_SetBkColor(list_, bkColor_ == clNone ? CLR_NONE : static_cast<COLORREF>(ColorToRGB(bkColor_)));
  Change();
}

void TCustomImageList::WriteData(TStream* stream) {
  GlobalStream target(nullptr);
  HGLOBAL memory = nullptr;
  ULARGE_INTEGER end{};
  // Seeking by zero from the current position reports how many bytes were written; the memory
  // block itself may be larger. The limit fits the 32-bit count of WriteBuffer.
  if (!target.Get() || !ImageList_Write(Handle(), target.Get()) ||
      FAILED(target.Get()->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end)) ||
      FAILED(GetHGlobalFromStream(target.Get(), &memory)) || end.QuadPart > INT32_MAX)
    throw EWriteError(GraphicsConst::SImageWriteFail);
  const void* bytes = GlobalLock(memory);
  // The block still belongs to the stream, so it is unlocked and not freed; declared after target,
  // the guard runs before target is destroyed.
  TScopeGuard unlock([memory] { GlobalUnlock(memory); });
  stream->WriteBuffer(bytes, static_cast<int32_t>(end.QuadPart));
}
