/*
 * Holds a GIF picture as a list of frames, each with its compressed raster, and offers it as a
 * graphic that can be drawn, assigned, streamed and put on the clipboard. Reading turns file
 * records into frames; a frame's bitmap is decoded on first use and then kept. Frames made from
 * other graphics go the opposite way: they start with a bitmap and are encoded when the image is
 * written. Rasters and file-wide data are reference counted and shared between copies, while
 * positions, timing and bitmaps belong to each frame.
 */
#include "ZqGIF.h"

#include <algorithm>
#include <cstring>

#include "ZqAni.h"
#include "ZqZQXKUtils.h"

namespace {

// Zero until StartGifUnit registers the format, so the clipboard methods need that call first.
UINT gifClipboardFormat = 0;

// ColorOf and ValueOf translate between the two "no colour" markers, which must not be taken for
// real colours.
TColor ColorOf(uint32_t value) { return value == zqgif::kNoColor ? clNone : TColor(value); }
// ColorToRGB resolves system colours such as clWindow, which a file cannot hold, to their current
// RGB value.
uint32_t ValueOf(TColor color) { return color == clNone ? zqgif::kNoColor : uint32_t(ColorToRGB(color)); }

// The format's failures as the platform's: a frame too large for a bitmap is an invalid
// graphic, the others invalid operations with the format's text.
template <class F>
auto Translated(F work) {
  // Each call into the zqgif code that can throw TGifError goes through here, so callers need to
  // catch only the platform's exceptions.
  try {
    return work();
  } catch (const zqgif::TGifError& e) {
    if (e.TooLarge) throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
    throw EInvalidGraphicOperation(e.what());
  }
}

std::vector<uint8_t> ReadBounded(TStream* stream, int64_t size) {
  // Checked before the vector is allocated, so a size larger than the rest of the stream fails
  // without claiming that memory. A negative size yields an empty vector.
  if (size > stream->Size() - stream->Position()) throw EInvalidGraphicOperation(zqgif::SReadError);
  std::vector<uint8_t> data(size_t(std::max<int64_t>(size, 0)));
  if (!data.empty()) stream->ReadBuffer(data.data(), int32_t(data.size()));
  return data;
}

}  // namespace

// ---- Shared data --------------------------------------------------------------------------
TGIFData::TGIFData() : comment_(std::make_unique<TStringList>()) {}

void TGIFData::FreeHandle() { comment_->Clear(); }

CLASSLIB_IMPLEMENT(TExtension)

TStringList* TExtension::Data() {
  // The list is created on first use. Code that only wants to look should ask HasData() first, as
  // Record does, to avoid creating an empty one.
  if (!data_) data_ = std::make_unique<TStringList>();
  return data_.get();
}

void TExtension::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TExtension*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  Kind = other->Kind;
  Fixed = other->Fixed;
  if (other->data_) Data()->Assign(other->data_.get());
  else data_.reset();
}

// ---- TZqGIFFrame --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqGIFFrame)

TZqGIFFrame::TZqGIFFrame(TZqGIFImage* owner) : owner_(owner) { ResetFrame(); }

TZqGIFFrame::~TZqGIFFrame() {
  if (item_) item_->Release();
}

void TZqGIFFrame::ShareItem(TGIFItem* item) {
  // The new item is referenced before the old one is released; otherwise sharing the item already
  // held could destroy it.
  item->Reference();
  if (item_) item_->Release();
  item_ = item;
}

void TZqGIFFrame::ResetFrame() {
  // Takes a new item instead of clearing the old one, which other frames may still share. The
  // bitmap is not touched here; callers that want it gone reset it themselves.
  ShareItem(new TGIFItem);
  extensions_.clear();
  grayscale_ = corrupted_ = interlaced_ = localColors_ = false;
  transparentColor_ = clNone;
  topLeft_ = TPoint(0, 0);
  interval_ = 0;
  disposal_ = 0;
}

// Returns the cached bitmap or decodes the raster into a new one. The frame keeps ownership, and
// the result is never null: a frame without raster data gives an empty bitmap.
TBitmap* TZqGIFFrame::DecodedBitmap() {
  if (bitmap_ && !bitmap_->Empty()) return bitmap_.get();
  bitmap_ = std::make_unique<TBitmap>();
  if (item_->Raster.empty()) return bitmap_.get();
  const bool wasCorrupted = corrupted_;
  auto report = [this](int percent) {
    if (owner_) owner_->ReportProgress(psRunning, uint8_t(percent));
  };
  if (owner_) owner_->ReportProgress(psStarting, 0);
  try {
    zqgif::TDecodedFrame decoded = Translated([&] {
      return zqgif::DecodeToDib(item_->ColorTable, item_->BitsPerPixel, item_->Size.cx, item_->Size.cy, interlaced_,
                                item_->Raster, report);
    });
    bitmap_->LoadFromBytes(decoded.File.data(), decoded.File.size());
    if (!bitmap_->Monochrome()) bitmap_->SetHandleType(bmDDB);
    // A frame already marked when it was read stays marked, even if its raster decodes without
    // trouble.
    corrupted_ = wasCorrupted || decoded.Corrupted;
  } catch (const Exception& e) {
    // Dropping the half-made bitmap makes the next call decode again. Progress still gets its
    // psEnding, with the message, before the exception goes on.
    bitmap_.reset();
    if (owner_) owner_->ReportProgress(psEnding, 0, e.Message);
    throw;
  }
  if (owner_) owner_->ReportProgress(psEnding, 100);
  return bitmap_.get();
}

int TZqGIFFrame::Width() {
  // Returns before DecodedBitmap can create a blank bitmap: TZqGIFImage::Empty takes the mere
  // presence of bitmap_ as content.
  if (!bitmap_ && item_->Raster.empty()) return 0;
  return DecodedBitmap()->Width();
}

int TZqGIFFrame::Height() {
  if (!bitmap_ && item_->Raster.empty()) return 0;
  return DecodedBitmap()->Height();
}

void TZqGIFFrame::Draw(TCanvas* canvas, const TRect& r, bool transparent) {
  TBitmap* bitmap = DecodedBitmap();
  if (bitmap->Empty()) return;
  // Both must agree: the caller asks for transparency and this frame has a transparent colour.
  // TZqGIFImage::Draw asks for it when any frame has one, so an opaque frame in such an image
  // takes the other branch.
  if (transparentColor_ != clNone && transparent) {
    StretchTransparent(canvas->Handle(), r.left, r.top, r.Width(), r.Height(), bitmap->Canvas()->Handle(), 0, 0,
                       bitmap->Width(), bitmap->Height(), transparentColor_, bitmap->Palette());
  } else {
    canvas->StretchDraw(r, bitmap);
  }
}

TStrings* TZqGIFFrame::Comment() {
  // The list belongs to the frame. Record removes comment blocks that are empty, so do not keep
  // the pointer across a save.
  for (auto& extension : extensions_)
    if (extension->Kind == zqgif::ekComment) return extension->Data();
  extensions_.push_back(std::make_unique<TExtension>());
  return extensions_.back()->Data();
}

void TZqGIFFrame::SetComment(TStrings* lines) { Comment()->Assign(lines); }

void TZqGIFFrame::Assign(TPersistent* source) {
  if (!source) {
    ResetFrame();
    bitmap_.reset();
  } else if (auto* frame = dynamic_cast<TZqGIFFrame*>(source)) {
    if (frame == this) return;
    // The raster is shared, not copied. EncodeFromBitmap therefore installs a new item rather than
    // changing this one.
    ShareItem(frame->item_);
    // A frame from another image may rely on that image's global colour table, which this owner
    // need not have, so its colours are marked local.
    localColors_ = owner_ == frame->owner_ ? frame->localColors_ : true;
    topLeft_ = frame->topLeft_;
    interlaced_ = frame->interlaced_;
    if (frame->bitmap_) {
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Assign(frame->bitmap_.get());
    }
    transparentColor_ = frame->transparentColor_;
    interval_ = frame->interval_;
    disposal_ = frame->disposal_;
    grayscale_ = frame->grayscale_;
    corrupted_ = frame->corrupted_;
    for (const auto& extension : frame->extensions_)
      if (extension->Kind == zqgif::ekComment && extension->HasData() && extension->Data()->Count() > 0)
        SetComment(extension->Data());
  } else if (auto* image = dynamic_cast<TZqGIFImage*>(source)) {
    if (image->frames_.empty()) ResetFrame();
    else Assign(image->frames_[size_t(std::max(image->frameIndex_, 0))].get());
    return;
  } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    AssignGraphic(graphic);
  } else {
    TPersistent::Assign(source);
  }
  if (owner_) owner_->RecomputeScreenSize();
}

// A bitmap is copied; any other graphic is drawn on magenta, which stands for its
// transparent parts.
void TZqGIFFrame::AssignGraphic(TGraphic* graphic) {
  // Leaves the raster empty, which is how WriteGifData recognises a frame that still has to be
  // encoded from its bitmap.
  ResetFrame();
  bitmap_.reset();
  if (graphic->Empty()) return;
  bitmap_ = std::make_unique<TBitmap>();
  auto* source = dynamic_cast<TBitmap*>(graphic);
  if (source) {
    bitmap_->Assign(source);
  } else {
    bitmap_->SetSize(graphic->Width(), graphic->Height());
    bitmap_->Canvas()->Brush()->SetColor(clFuchsia);
    bitmap_->Canvas()->FillRect(Rect(0, 0, graphic->Width(), graphic->Height()));
    bitmap_->Canvas()->Draw(0, 0, graphic);
  }
  // A canvas with few colours may not hold pure magenta, so the colour it really painted is looked
  // up. A bitmap source brings its own transparent colour.
  if (graphic->Transparent())
    transparentColor_ = source ? source->TransparentColor()
                               : TColor(GetNearestColor(bitmap_->Canvas()->Handle(), ColorToRGB(clFuchsia)));
}

void TZqGIFFrame::AssignTo(TPersistent* dest) {
  if (dynamic_cast<TZqGIFFrame*>(dest) || dynamic_cast<TZqGIFImage*>(dest)) {
    dest->Assign(this);
    return;
  }
  auto* graphic = dynamic_cast<TGraphic*>(dest);
  if (!graphic) {
    TPersistent::AssignTo(dest);
    return;
  }
  TBitmap* bitmap = DecodedBitmap();
  graphic->Assign(bitmap);
  if (auto* target = dynamic_cast<TBitmap*>(dest); target && transparentColor_ != clNone) {
    // The colour is matched to what the bitmap can show; an unmatched value would equal no pixel
    // and nothing would be transparent.
    target->SetTransparentColor(TColor(GetNearestColor(bitmap->Canvas()->Handle(), ColorToRGB(transparentColor_))));
    target->SetTransparent(true);
  }
}

// Moves a record read from a file into this frame. The frame must be new: the values go straight
// into item_, which must not be shared yet, and extensions are appended.
void TZqGIFFrame::TakeRecord(zqgif::TFrameRecord& record) {
  // Done first, because the loop below moves the contents out of the extension blocks.
  const zqgif::TFrameTiming timing = zqgif::ApplyGraphicControl(record);
  item_->Raster = std::move(record.Raster);
  item_->Size = TSize(record.Width, record.Height);
  item_->Packed = record.Packed;
  item_->BitsPerPixel = record.BitsPerPixel;
  item_->ColorTable = record.Table;
  for (zqgif::TExtensionBlock& block : record.Extensions) {
    auto extension = std::make_unique<TExtension>();
    extension->Kind = block.Kind;
    extension->Fixed = std::move(block.Fixed);
    // A graphic control block keeps only its fixed part; its meaning now lives in
    // transparentColor_, interval_ and disposal_, from which Record renews it.
    if (block.Kind != zqgif::ekGraphicControl)
      for (const std::string& data : block.Data) extension->Data()->Add(data);
    extensions_.push_back(std::move(extension));
  }
  topLeft_ = TPoint(record.Left, record.Top);
  interlaced_ = (record.Packed & 0x40) != 0;
  localColors_ = record.LocalTable;
  corrupted_ = record.Corrupted;
  transparentColor_ = ColorOf(timing.TransparentColor);
  interval_ = timing.IntervalMs;
  disposal_ = timing.Disposal;
}

// The frame as the file will hold it, its graphic control block brought up to date and
// empty comment blocks dropped.
zqgif::TFrameRecord TZqGIFFrame::Record() {
  std::erase_if(extensions_, [](const auto& e) {
    return e->Kind == zqgif::ekComment && (!e->HasData() || e->Data()->Count() == 0);
  });
  zqgif::TFrameRecord record;
  for (const auto& extension : extensions_) {
    zqgif::TExtensionBlock block{extension->Kind, extension->Fixed, {}};
    if (extension->HasData())
      for (int i = 0; i < extension->Data()->Count(); ++i) block.Data.push_back(extension->Data()->Get(i));
    record.Extensions.push_back(std::move(block));
  }
  record.Table = item_->ColorTable;
  zqgif::UpdateGraphicControl(record, {ValueOf(transparentColor_), interval_, disposal_});
  // If the update added a block, a matching extension goes in at the front so that both lists
  // agree index by index. With two extensions and three blocks, the old ones move to 1 and 2, and
  // the loop below fills in number 0.
  if (record.Extensions.size() > extensions_.size())
    extensions_.insert(extensions_.begin(), std::make_unique<TExtension>());
  for (size_t i = 0; i < record.Extensions.size(); ++i)
    if (record.Extensions[i].Kind == zqgif::ekGraphicControl) {
      extensions_[i]->Kind = zqgif::ekGraphicControl;
      extensions_[i]->Fixed = record.Extensions[i].Fixed;
    }
  record.Left = uint16_t(topLeft_.x);
  record.Top = uint16_t(topLeft_.y);
  record.Width = uint16_t(item_->Size.cx);
  record.Height = uint16_t(item_->Size.cy);
  record.Packed = interlaced_ ? 0x40 : 0;
  record.LocalTable = localColors_;
  record.Raster = item_->Raster;
  return record;
}

// Builds the raster from the bitmap, for frames that came from another graphic. Bitmaps of 1, 4 or
// 8 bits are encoded with the colours they have; other formats are first reduced to 8 bits.
void TZqGIFFrame::EncodeFromBitmap() {
  if (!bitmap_ || bitmap_->Empty()) throw EInvalidGraphicOperation(zqgif::SNoData);
  std::vector<uint8_t> file;
  const TPixelFormat format = bitmap_->PixelFormat();
  if (format == pf1bit || format == pf4bit || format == pf8bit) {
    file = bitmap_->SaveToBytes();
  } else {
    const zqcolor::TReduction method = grayscale_ ? zqcolor::rmGrayscale : DefaultColorReduction;
    file = BitmapToStream(bitmap_.get(), pf8bit, method)->Bytes();
    if (method == zqcolor::rmGrayscale) grayscale_ = true;
  }
  auto report = [this](int percent) {
    if (owner_) owner_->ReportProgress(psRunning, uint8_t(percent));
  };
  const zqgif::TEncodedFrame encoded =
      Translated([&] { return zqgif::EncodeFromDib(file.data(), file.size(), report); });
  // A new item, because the old one may be shared with copies of this frame.
  auto* item = new TGIFItem;
  ShareItem(item);
  item->ColorTable = encoded.Table;
  item->BitsPerPixel = encoded.BitsPerPixel;
  item->Raster = encoded.Raster;
  item->Size = TSize(encoded.Width, encoded.Height);
  // Record derives the interlace bit from this flag, so it has to describe the new raster and not
  // the one it replaces.
  interlaced_ = false;
  TGIFData* data = owner_->data_;
  // The first frame encoded in an image without a global table supplies that table; later ones
  // keep their own. Of three bitmaps appended to an empty image, the first becomes global and the
  // other two local.
  localColors_ = data->ColorTable.Count != 0;
  if (!localColors_) {
    data->ColorTable = encoded.Table;
    data->BitsPerPixel = encoded.BitsPerPixel;
  }
  owner_->RecomputeScreenSize();
}

// ---- TZqGIFImage --------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TZqGIFImage)

TZqGIFImage::TZqGIFImage() {
  ResetImage();
  // Set here and not in ResetImage, so the setting survives loading and assigning.
  transparent_ = true;
}

TZqGIFImage::~TZqGIFImage() {
  frames_.clear();
  if (data_) data_->Release();
}

void TZqGIFImage::ShareData(TGIFData* data) {
  // Referenced before the release for the same reason as in TZqGIFFrame::ShareItem.
  data->Reference();
  if (data_) data_->Release();
  data_ = data;
}

void TZqGIFImage::ResetImage() {
  // New data rather than cleared data, since another image may share the old object.
  ShareData(new TGIFData);
  frames_.clear();
  corrupted_ = false;
  frameIndex_ = -1;
  backgroundColor_ = clNone;
  repeatCount_ = 1;
  looping_ = false;
  version_ = 0;
}

TZqGIFFrame* TZqGIFImage::NewFrame() {
  frames_.push_back(std::make_unique<TZqGIFFrame>(this));
  return frames_.back().get();
}

void TZqGIFImage::ReportProgress(TProgressStage stage, uint8_t percent, const std::string& message) {
  Progress(this, stage, percent, false, TRect(), message);
}

// The new frame becomes the current one, and its index is returned. A second frame raises version_
// to 2.
int TZqGIFImage::AppendFrame(TGraphic* graphic) {
  TZqGIFFrame* frame = NewFrame();
  frameIndex_ = FrameTotal() - 1;
  frame->Assign(graphic);
  if (version_ == 0) version_ = 1;
  if (frames_.size() > 1) version_ = 2;
  return frameIndex_;
}

// Frames made from graphics have no raster data until written: their bitmap gives the size.
void TZqGIFImage::RecomputeScreenSize() {
  int width = 0, height = 0;
  for (const auto& frame : frames_) {
    // The screen must reach the far edge of every frame. A 100x50 frame at (10, 0) and a 40x80
    // frame at (0, 0) give 110x80.
    TSize size = frame->item_->Size;
    if (frame->item_->Raster.empty() && frame->bitmap_) size = TSize(frame->bitmap_->Width(), frame->bitmap_->Height());
    width = std::max(width, int(frame->topLeft_.x + size.cx));
    height = std::max(height, int(frame->topLeft_.y + size.cy));
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

void TZqGIFImage::Assign(TPersistent* source) {
  if (!source) {
    ResetImage();
  } else if (auto* image = dynamic_cast<TZqGIFImage*>(source)) {
    if (image == this) return;
    ShareData(image->data_);
    version_ = image->version_;
    backgroundColor_ = image->backgroundColor_;
    repeatCount_ = image->repeatCount_;
    looping_ = image->looping_;
    corrupted_ = image->corrupted_;
    frames_.clear();
    for (const auto& frame : image->frames_) {
      TZqGIFFrame* copy = NewFrame();
      copy->Assign(frame.get());
      // The frame's Assign marked the colours local because the owners differ. Here both images
      // share data_ and so the global table, and the source's flag holds.
      copy->localColors_ = frame->localColors_;
    }
    // Set after the loop, because each frame's Assign recomputes the size from the frames alone,
    // while a file may declare a larger screen.
    screenWidth_ = image->screenWidth_;
    screenHeight_ = image->screenHeight_;
    frameIndex_ = image->frameIndex_;
  } else if (auto* frame = dynamic_cast<TZqGIFFrame*>(source)) {
    ResetImage();
    if (frame->owner_) {
      data_->AspectRatio = frame->owner_->data_->AspectRatio;
      data_->BitsPerPixel = frame->owner_->data_->BitsPerPixel;
      data_->ColorResolution = frame->owner_->data_->ColorResolution;
      data_->ColorTable = frame->owner_->data_->ColorTable;
    }
    NewFrame()->Assign(frame);
    frameIndex_ = 0;
    if (version_ == 0) version_ = 1;
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    ResetImage();
    AppendFrame(bitmap);
  } else if (auto* ani = dynamic_cast<TZqAni*>(source)) {
    ResetImage();
    backgroundColor_ = clWindow;
    // Step i shows the icon its sequence entry names.
    for (int i = 0; i < ani->StepTotal(); ++i) {
      const std::optional<TAniStep> step = ani->GetStepInfo(i);
      const int index = AppendFrame(step->Icon);
      // Converts sixtieths of a second to milliseconds: a Rate of 6 gives 100 and 60 gives 1000.
      // The result is capped at 65535 to fit interval_, which a Rate of 3933 already reaches; a
      // Rate of 0 is taken as 100 ms.
      const uint64_t interval = uint64_t(step->Rate) * 100 / 6;
      frames_[size_t(index)]->interval_ = uint16_t(step->Rate ? std::min<uint64_t>(interval, 65535) : 100);
    }
  } else {
    TGraphic::Assign(source);
    return;
  }
  Changed(this);
}

void TZqGIFImage::AssignTo(TPersistent* dest) {
  // Tested before TGraphic, since a GIF image is one too and would otherwise receive just the
  // current frame.
  if (auto* image = dynamic_cast<TZqGIFImage*>(dest)) {
    image->Assign(this);
  } else if (!dynamic_cast<TGraphic*>(dest)) {
    TGraphic::AssignTo(dest);
  } else if (Empty()) {
    dest->Assign(nullptr);
  } else if (frameIndex_ < 0 || frameIndex_ >= FrameTotal()) {
    // With no valid current frame the first one stands in, as a plain bitmap; the branch below
    // also passes on the transparent colour.
    dest->Assign(frames_[0]->DecodedBitmap());
  } else {
    frames_[size_t(frameIndex_)]->AssignTo(dest);
  }
}

bool TZqGIFImage::Corrupted() const {
  return corrupted_ || std::any_of(frames_.begin(), frames_.end(), [](const auto& f) { return f->corrupted_; });
}

bool TZqGIFImage::Equals(TGraphic* graphic) {
  auto* other = dynamic_cast<TZqGIFImage*>(graphic);
  // Compares identity, not content: a copy made by Assign is equal until either image is reset or
  // reloaded, while two images loaded from the same bytes are not.
  return other && other->data_ == data_;
}

bool TZqGIFImage::Empty() const {
  if (frames_.empty()) return true;
  // Only the current frame is judged, or the first one when none is selected.
  const TZqGIFFrame& frame = *frames_[size_t(std::max(frameIndex_, 0))];
  if (frame.bitmap_) return false;
  return frame.item_->Raster.empty();
}

int TZqGIFImage::Width() {
  if (Empty() || frameIndex_ < 0 || frameIndex_ >= FrameTotal()) return 0;
  return frames_[size_t(frameIndex_)]->Width();
}

int TZqGIFImage::Height() {
  if (Empty() || frameIndex_ < 0 || frameIndex_ >= FrameTotal()) return 0;
  return frames_[size_t(frameIndex_)]->Height();
}

void TZqGIFImage::SetWidth(int) { throw EInvalidGraphicOperation(zqgif::SChangeSize); }
void TZqGIFImage::SetHeight(int) { throw EInvalidGraphicOperation(zqgif::SChangeSize); }

// The check matters because DecodedBitmap would add a blank frame to an empty image.
HPALETTE TZqGIFImage::Palette() { return frames_.empty() ? nullptr : DecodedBitmap()->Palette(); }

bool TZqGIFImage::Transparent() {
  return transparent_ &&
         std::any_of(frames_.begin(), frames_.end(), [](const auto& f) { return f->transparentColor_ != clNone; });
}

TBitmap* TZqGIFImage::DecodedBitmap() {
  // Callers expect a bitmap even from an empty image, so a blank frame is added. After this call
  // the image has one frame and is no longer without frames.
  if (frames_.empty()) {
    frameIndex_ = 0;
    TBitmap empty;
    AppendFrame(&empty);
    return frames_[0]->DecodedBitmap();
  }
  const bool inRange = frameIndex_ >= 0 && frameIndex_ < FrameTotal();
  return frames_[inRange ? size_t(frameIndex_) : 0]->DecodedBitmap();
}

void TZqGIFImage::Draw(TCanvas* canvas, const TRect& r) {
  if (frameIndex_ < 0 || frameIndex_ >= FrameTotal()) return;
  frames_[size_t(frameIndex_)]->Draw(canvas, r, Transparent());
}

// ---- Reading ------------------------------------------------------------------------------
void TZqGIFImage::ReadGifBytes(const uint8_t* data, size_t size, bool decodeFirst) {
  ResetImage();
  if (size == 0) return;
  zqgif::TFileRecord file = Translated([&] { return zqgif::ReadGif(data, size); });
  version_ = file.Version;
  screenWidth_ = file.ScreenWidth;
  screenHeight_ = file.ScreenHeight;
  backgroundColor_ = ColorOf(file.BackgroundColor);
  data_->AspectRatio = file.AspectRatio;
  data_->BitsPerPixel = file.GlobalBits;
  data_->ColorResolution = file.ColorResolution;
  data_->ColorTable = file.Global;
  looping_ = file.Looping;
  repeatCount_ = file.RepeatCount;
  for (const std::string& line : file.Comment) data_->Comment()->Add(line);
  corrupted_ = file.Corrupted;
  for (zqgif::TFrameRecord& record : file.Frames) {
    // Damage in any frame marks the image, in addition to damage found in the file as a whole.
    corrupted_ = corrupted_ || record.Corrupted;
    NewFrame()->TakeRecord(record);
  }
  if (!frames_.empty()) {
    frameIndex_ = 0;
    if (decodeFirst) {
      // If decoding throws, the guard removes the undecodable frame and the exception goes on to
      // the caller; Dismiss keeps the frame on success.
      TScopeGuard dropFirst([this] { frames_.erase(frames_.begin()); });
      frames_[0]->DecodedBitmap();
      dropFirst.Dismiss();
    }
  }
  SetPaletteModified(true);
  Changed(this);
}

void TZqGIFImage::ReadGifData(int64_t size, TStream* stream, bool decodeFirst) {
  ResetImage();
  if (size <= 0) return;
  const std::vector<uint8_t> data = ReadBounded(stream, size);
  ReadGifBytes(data.data(), data.size(), decodeFirst);
}

// Takes everything from the current position to the end, so the GIF must be the last thing in the
// stream. ReadData serves streams where more follows.
void TZqGIFImage::LoadFromStream(TStream* stream) { ReadGifData(stream->Size() - stream->Position(), stream, true); }

void TZqGIFImage::ReadData(TStream* stream) {
  int32_t size = 0;
  // Reads the form WriteData produces: a 32-bit byte count, then the GIF. The count is used only
  // after checking that four bytes remain.
  if (stream->Size() - stream->Position() < int64_t(sizeof size)) throw EInvalidGraphicOperation(zqgif::SReadError);
  stream->ReadBuffer(&size, sizeof size);
  ReadGifData(size, stream, true);
}

// ---- Writing ------------------------------------------------------------------------------
std::vector<uint8_t> TZqGIFImage::WriteGifData() {
  if (frames_.empty()) throw EInvalidGraphicOperation(zqgif::SNoData);
  zqgif::TFileRecord file;
  for (const auto& frame : frames_) {
    // Encoding comes before Record, which copies the raster and size, and before file.Global is
    // filled below, since the first encoded frame may supply the global table. A frame with
    // neither raster nor bitmap throws here.
    if (frame->item_->Raster.empty()) frame->EncodeFromBitmap();
    file.Frames.push_back(frame->Record());
    if (!file.Frames.back().Extensions.empty()) version_ = 2;
  }
  if (data_->Comment()->Count() > 0) version_ = 2;
  RecomputeScreenSize();
  // The size fields of the file have 16 bits; without this check the casts below would wrap, 65536
  // becoming 0.
  if (screenWidth_ > 65535 || screenHeight_ > 65535) throw EInvalidGraphicOperation(zqgif::SEncodingError);
  file.Version = version_;
  file.ScreenWidth = uint16_t(screenWidth_);
  file.ScreenHeight = uint16_t(screenHeight_);
  file.AspectRatio = data_->AspectRatio;
  file.GlobalBits = data_->BitsPerPixel;
  file.ColorResolution = data_->ColorResolution;
  file.Global = data_->ColorTable;
  file.BackgroundColor = ValueOf(backgroundColor_);
  file.Looping = looping_;
  file.RepeatCount = repeatCount_;
  for (int i = 0; i < data_->Comment()->Count(); ++i) file.Comment.push_back(data_->Comment()->Get(i));
  return Translated([&] { return zqgif::WriteGif(file); });
}

void TZqGIFImage::SaveToStream(TStream* stream) {
  // The bytes are complete before the stream is touched, so a failed encoding writes nothing to
  // it.
  const std::vector<uint8_t> bytes = WriteGifData();
  stream->WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

void TZqGIFImage::WriteData(TStream* stream) {
  const std::vector<uint8_t> bytes = WriteGifData();
  const int32_t size = int32_t(bytes.size());
  stream->WriteBuffer(&size, sizeof size);
  stream->WriteBuffer(bytes.data(), size);
}

// ---- Clipboard ----------------------------------------------------------------------------
UINT GifClipboardFormat() { return gifClipboardFormat; }

void TZqGIFImage::LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette) {
  // A GIF on the clipboard is preferred to the format offered, as it keeps all the frames and
  // their timing. The clipboard owns the handle, so it is unlocked afterwards but not freed.
  HANDLE gif = IsClipboardFormatAvailable(gifClipboardFormat) ? GetClipboardData(gifClipboardFormat) : nullptr;
  if (!gif) {
    TBitmap bitmap;
    bitmap.LoadFromClipboardFormat(format, data, palette);
    Assign(&bitmap);
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(gif));
  TScopeGuard unlock([gif] { GlobalUnlock(gif); });
  const size_t total = GlobalSize(gif);
  int32_t size = 0;
  if (!bytes || total < sizeof size) throw EInvalidGraphicOperation(zqgif::SReadError);
  std::memcpy(&size, bytes, sizeof size);
  // The block may be larger than what was put in it, so the stored count decides, not GlobalSize.
  // The subtraction cannot wrap because total was checked above.
  if (size < 0 || size_t(size) > total - sizeof size) throw EInvalidGraphicOperation(zqgif::SReadError);
  ReadGifBytes(bytes + sizeof size, size_t(size), false);
  if (frames_.empty()) return;
  frameIndex_ = 0;
  // With a bitmap also on the clipboard, the first frame takes it as its decoded picture, which is
  // why ReadGifBytes was told not to decode.
  if (IsClipboardFormatAvailable(CF_BITMAP)) {
    frames_[0]->bitmap_ = std::make_unique<TBitmap>();
    frames_[0]->bitmap_->LoadFromClipboardFormat(CF_BITMAP, GetClipboardData(CF_BITMAP), palette);
  }
}

void TZqGIFImage::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
  if (frames_.empty()) return;
  // The bitmap goes back through the parameters for the caller to place; the GIF is put on the
  // clipboard here as a second format.
  frames_[0]->DecodedBitmap()->SaveToClipboardFormat(format, data, palette);
  // Frames not yet encoded are left as they are: the image then offers only the bitmap, and
  // WriteGifData does not run.
  if (std::any_of(frames_.begin(), frames_.end(), [](const auto& f) { return f->item_->Raster.empty(); })) return;
  const std::vector<uint8_t> bytes = WriteGifData();
  // Laid out as LoadFromClipboardFormat reads it, count first: a GIF of 1000 bytes takes a block
  // of 1004.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + sizeof(int32_t));
  if (!memory) return;
  auto* to = static_cast<uint8_t*>(GlobalLock(memory));
  const int32_t size = int32_t(bytes.size());
  std::memcpy(to, &size, sizeof size);
  std::memcpy(to + sizeof size, bytes.data(), bytes.size());
  GlobalUnlock(memory);
  // After a successful call the system owns the memory, so it may be freed only on failure.
  if (!SetClipboardData(gifClipboardFormat, memory)) GlobalFree(memory);
}

// ---- Unit ---------------------------------------------------------------------------------
void StartGifUnit() {
  // Comes first, because the registration with TPicture below needs the format's number.
  gifClipboardFormat = RegisterClipboardFormatA("GIF Image");
  RegisterClasses({TZqGIFFrame::StaticClass(), TZqGIFImage::StaticClass()});
  TPicture::RegisterFileFormat("gif", "CompuServe GIF Image", TZqGIFImage::StaticClass());
  TPicture::RegisterClipboardFormat(gifClipboardFormat, TZqGIFImage::StaticClass());
}

void EndGifUnit() { TPicture::UnregisterGraphicClass(TZqGIFImage::StaticClass()); }
