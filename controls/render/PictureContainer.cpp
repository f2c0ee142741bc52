#include "PictureContainer.h"

#include <algorithm>
#include <array>

#include "SysUtils.h"

// ---- Paths --------------------------------------------------------------------------------
namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDeviceName(std::string name) {
  static const std::array<std::string, 7> kNames = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  name = UpperCase(name.substr(0, name.find('.')));
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  if (std::find(kNames.begin(), kNames.end(), name) != kNames.end()) return true;
  return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' && name[3] <= '9';
}
}  // namespace

bool IsRemoteOrDevicePath(const std::string& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
  size_t base = path.find_last_of("\\/:");
  return IsDeviceName(base == std::string::npos ? path : path.substr(base + 1));
}

// ---- GIF frames ---------------------------------------------------------------------------
namespace {
constexpr size_t kScreenEnd = 13;       // the header and the logical screen descriptor
constexpr size_t kScreenPacked = 10;    // its packed byte: the global colour table
constexpr size_t kDescriptorSize = 10;  // 0x2C, left, top, width, height, packed byte
constexpr uint8_t kExtensionBlock = 0x21, kImageBlock = 0x2C;

// A frame: where its blocks start (after the image before it) and its image descriptor.
struct GifFrame {
  size_t start, descriptor;
};

// The bytes of the colour table a packed byte announces: 2^(n+1) entries of three bytes.
size_t ColourTableSize(uint8_t packed) { return (packed & 0x80) ? size_t(3) << ((packed & 7) + 1) : 0; }

// Past the data sub-blocks from at and their terminator.
size_t SkipSubBlocks(const std::vector<uint8_t>& d, size_t at) {
  while (at < d.size() && d[at] != 0) at += d[at] + 1;
  return at + 1;
}

// The images of a GIF, walked block by block as a reader meets them: any extensions may
// stand before an image, which counts once its descriptor lies inside the data. The walk
// ends at the trailer, at a block of no known kind and where the data ends.
std::vector<GifFrame> GifFrames(const std::vector<uint8_t>& d) {
  std::vector<GifFrame> frames;
  if (d.size() < kScreenEnd) return frames;
  size_t at = kScreenEnd + ColourTableSize(d[kScreenPacked]);
  size_t start = at;
  while (at < d.size()) {
    if (d[at] == kExtensionBlock) {
      at = SkipSubBlocks(d, at + 2);  // past the introducer and the label
    } else if (d[at] == kImageBlock && at + kDescriptorSize <= d.size()) {
      frames.push_back({start, at});
      // Past the local colour table and the LZW code size, to the raster's sub-blocks.
      at = SkipSubBlocks(d, at + kDescriptorSize + ColourTableSize(d[at + kDescriptorSize - 1]) + 1);
      start = at;
    } else {
      break;
    }
  }
  return frames;
}

int Word(const std::vector<uint8_t>& d, size_t at) { return d[at] | (d[at + 1] << 8); }

// A download of an address picture is never made: the thread starts and ends at once.
DWORD WINAPI DownloadNothing(void*) { return 0; }

void StartDownloadThread() {
  HANDLE thread = CreateThread(nullptr, 0, DownloadNothing, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
}
}  // namespace

// ---- THTMLPicture -------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(THTMLPicture)

void THTMLPicture::Publish(TPublisher<THTMLPicture>& p) {
  p.Property("Frame", &THTMLPicture::Frame, &THTMLPicture::SetFrame).Default(1);
  p.Property("Stretch", &THTMLPicture::Stretch, &THTMLPicture::SetStretch).Default(false);
  p.Event("OnFrameChange", &THTMLPicture::OnFrameChange);
  p.Event("OnDownLoadError", &THTMLPicture::OnDownLoadError);
  p.Event("OnDownLoadComplete", &THTMLPicture::OnDownLoadComplete);
  p.Event("OnDownLoadCancel", &THTMLPicture::OnDownLoadCancel);
  p.Event("OnDownLoadProgress", &THTMLPicture::OnDownLoadProgress);
}

bool THTMLPicture::IsGifData() const {
  const std::vector<uint8_t>& d = data_.Bytes();
  return d.size() > 4 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8';
}

int THTMLPicture::CountFrames() {
  if (frameCount_ == -1 && IsGifData()) frameCount_ = static_cast<int>(GifFrames(data_.Bytes()).size());
  data_.SetPosition(0);
  return frameCount_;
}

void THTMLPicture::DecodePicture() {
  picture_.Reset();
  frameXOffset_ = frameYOffset_ = 0;
  areaWidth_ = areaHeight_ = 0;
  const std::vector<uint8_t>& d = data_.Bytes();
  const std::vector<GifFrame> frames = IsGifData() ? GifFrames(d) : std::vector<GifFrame>();
  if (frames.empty()) {
    picture_ = LoadOlePicture(d);
    return;
  }
  areaWidth_ = Word(d, 6);
  areaHeight_ = Word(d, 8);
  // The decoder shows the first frame it meets: the frames before the shown one are left
  // out. A frame number the data lacks shows the first.
  const GifFrame& shown = frame_ >= 1 && size_t(frame_) <= frames.size() ? frames[frame_ - 1] : frames[0];
  frameXOffset_ = Word(d, shown.descriptor + 1);
  frameYOffset_ = Word(d, shown.descriptor + 3);
  std::vector<uint8_t> cut(d.begin(), d.begin() + static_cast<ptrdiff_t>(frames[0].start));
  cut.insert(cut.end(), d.begin() + static_cast<ptrdiff_t>(shown.start), d.end());
  picture_ = LoadOlePicture(cut);
}

void THTMLPicture::SetFrame(int frame) {
  frame_ = frame;
  if (data_.Size() == 0) return;
  DecodePicture();
  OnFrameChange(this);
}

int THTMLPicture::AreaWidth() {
  if (!picture_) return 0;
  return areaWidth_ != 0 ? areaWidth_ : picture_.PixelSize(logicalX_, logicalY_).cx;
}

int THTMLPicture::AreaHeight() {
  if (!picture_) return 0;
  return areaHeight_ != 0 ? areaHeight_ : picture_.PixelSize(logicalX_, logicalY_).cy;
}

void THTMLPicture::Assign(TPersistent* source) {
  if (source == this) return;
  // Back to frame 1 (announced when bytes are held); the bytes are replaced or cleared
  // below, so they are not decoded once more.
  empty_ = true;
  picture_.Reset();
  frameCount_ = -1;
  frame_ = 1;
  if (data_.Size() > 0) OnFrameChange(this);
  auto* picture = dynamic_cast<THTMLPicture*>(source);
  if (!source) {
    Clear();
    Changed(this);
  } else if (picture) {
    stretch_ = picture->stretch_;
    frame_ = picture->frame_;
    address_ = picture->address_;
    TakeBytes(picture->Data());
    Changed(this);
  }
}

void THTMLPicture::Draw(TCanvas* canvas, const TRect& r) {
  if (empty_ || !picture_) return;
  HDC dc = canvas->Handle();
  if (stretch_) {
    picture_.Render(dc, r);
    return;
  }
  TSize size = picture_.PixelSize(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
  picture_.Render(dc, Bounds(r.left, r.top, size.cx, size.cy));
}

void THTMLPicture::LoadFromAddress(const std::string& address) {
  static constexpr std::string_view kResource = "RES://", kFile = "FILE://";
  const std::string upper = UpperCase(address);
  if (upper.starts_with(kResource)) {
    address_ = address;
    std::string name = address.substr(kResource.size());
    if (!name.empty()) LoadFromResource(GetModuleHandleA(nullptr), name);
  } else if (upper.starts_with(kFile)) {
    address_ = address;
    std::string path = address.substr(kFile.size());
    if (!path.empty() && !IsRemoteOrDevicePath(path)) LoadFromFile(path);
  } else if (!asynchronous_) {
    address_ = address;
    pendingAddress_ = address;
  } else if (!downloadBusy_) {
    pendingAddress_ = address;
    downloadBusy_ = true;
    StartDownloadThread();
  }
}

void THTMLPicture::LoadFromResource(HINSTANCE instance, const std::string& name) {
  HRSRC resource = FindResourceA(instance, name.c_str(), MAKEINTRESOURCEA(10));
  if (!resource) return;
  HGLOBAL loaded = LoadResource(instance, resource);
  const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return;
  TakeBytes(std::vector<uint8_t>(bytes, bytes + SizeofResource(instance, resource)));
  Changed(this);
}

// ---- THTMLPictureCache --------------------------------------------------------------------
THTMLPicture* THTMLPictureCache::NewPicture() {
  pictures_.push_back(std::make_unique<THTMLPicture>());
  return pictures_.back().get();
}

THTMLPicture* THTMLPictureCache::PictureBySource(const std::string& address) const {
  for (const auto& picture : pictures_)
    if (picture->Address() == address) return picture.get();
  return nullptr;
}

// ---- The container ------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TPictureItem)
CLASSLIB_IMPLEMENT(TPictureCollection)
CLASSLIB_IMPLEMENT(TPictureContainer)

TPictureItem::TPictureItem(TCollection* collection) : TCollectionItem(collection) {}

void TPictureItem::Publish(TPublisher<TPictureItem>& p) {
  p.Property("Picture", &TPictureItem::Picture, &TPictureItem::SetPicture);
  p.Property("Name", &TPictureItem::Name, &TPictureItem::SetName);
  p.Property("Tag", &TPictureItem::ItemTag, &TPictureItem::SetItemTag).Default(0);
}

void TPictureItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TPictureItem*>(source);
  if (!item) {
    TCollectionItem::Assign(source);
    return;
  }
  name_ = item->name_;
  tag_ = item->tag_;
  picture_->Assign(item->picture_.get());
}

TPictureCollection::TPictureCollection(TComponent* owner) : TOwnedCollection(owner, TPictureItem::StaticClass()) {}

TPictureContainer::TPictureContainer(TComponent* owner)
    : TComponent(owner), items_(std::make_unique<TPictureCollection>(this)) {}

void TPictureContainer::Publish(TPublisher<TPictureContainer>& p) {
  p.Property("Items", &TPictureContainer::Items, &TPictureContainer::SetItems);
  p.Property("Version", &TPictureContainer::Version, &TPictureContainer::SetVersion).Stored(false);
}

THTMLPicture* TPictureContainer::PictureByName(const std::string& name) {
  for (int i = 0; i < items_->Count(); ++i)
    if (SameText(items_->Items(i)->Name(), name)) return items_->Items(i)->Picture();
  return nullptr;
}

std::string TPictureContainer::Version() const {
  constexpr uint32_t kVersion = 0x01000000;
  return Format("%d.%d.%d.%d",
                {int(kVersion >> 24), int((kVersion >> 16) & 0xFF), int((kVersion >> 8) & 0xFF), int(kVersion & 0xFF)});
}
