// Icons, cursors and metafiles, the picture and its picture-format registry.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Graphics.h"
#include "GraphicsInternal.h"
#include "GraphicsJpeg.h"

using namespace graphics_internal;

namespace {
// Appends the value's bytes as they lie in memory, so T has to be a plain type laid out exactly as
// the file format wants it.
template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

[[noreturn]] void InvalidIcon() { throw EInvalidGraphic(GraphicsConst::SInvalidIcon); }
}  // namespace

// ---- TIcon --------------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TIcon)

TIcon::TIcon() { transparent_ = true; }

TIcon::~TIcon() { FreeIcon(); }

// Relies on cursor_ still describing icon_, so callers change that flag only afterwards. data_ is
// left alone and no change is reported; both are up to the caller.
void TIcon::FreeIcon() {
  if (icon_) {
    if (cursor_) DestroyCursor(icon_);
    else DestroyIcon(icon_);
    icon_ = nullptr;
  }
  width_ = height_ = 0;
}

// Takes the size from the icon's bitmaps. With no handle, or when GetIconInfo fails, the size
// stays 0 by 0.
void TIcon::Measure() {
  ICONINFO info{};
  width_ = height_ = 0;
  if (!icon_ || !GetIconInfo(icon_, &info)) return;
  BITMAP bm{};
  if (info.hbmColor) {
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    width_ = bm.bmWidth;
    height_ = bm.bmHeight;
  } else if (info.hbmMask) {
    // A monochrome icon keeps image and mask one above the other in its mask.
    GetObjectA(info.hbmMask, sizeof bm, &bm);
    width_ = bm.bmWidth;
    // A 32 by 64 mask therefore stands for a 32 by 32 icon.
    height_ = bm.bmHeight / 2;
  }
  // GetIconInfo creates both bitmaps for its caller, so they would leak if not deleted here.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
}

int TIcon::Width() { return width_; }
int TIcon::Height() { return height_; }

// An icon can't be resized; only its present width is accepted.
void TIcon::SetWidth(int width) {
  if (width != width_) throw EInvalidGraphicOperation(GraphicsConst::SChangeIconSize);
}

void TIcon::SetHeight(int height) {
  if (height != height_) throw EInvalidGraphicOperation(GraphicsConst::SChangeIconSize);
}

HICON TIcon::Handle() { return icon_; }

// Takes over the handle, which FreeIcon later destroys. Dropping data_ makes a later save build
// its file from this handle instead of writing the old one.
void TIcon::SetHandle(HICON icon) {
  FreeIcon();
  data_.clear();
  icon_ = icon;
  cursor_ = false;
  Measure();
  Changed(this);
}

HICON TIcon::ReleaseHandle() {
  // The handle is taken out first so that FreeIcon only resets the size and doesn't destroy it.
  // From here on it belongs to the caller.
  HICON icon = std::exchange(icon_, nullptr);
  FreeIcon();
  data_.clear();
  Changed(this);
  return icon;
}

// Picks one image of an icon or cursor file and makes a handle from it. The present icon is
// replaced only after everything has succeeded, so a bad file leaves it untouched.
void TIcon::LoadFromBytes(const uint8_t* data, size_t size) {
  // ICONDIR: reserved 0, type 1 (icon) or 2 (cursor), count; then 16-byte entries.
  if (size < 6 || ReadAt<uint16_t>(data, 0) != 0) InvalidIcon();
  const uint16_t type = ReadAt<uint16_t>(data, 2);
  const uint16_t count = ReadAt<uint16_t>(data, 4);
  // The whole directory must be present before its entries are read: two images need 6 + 2 * 16 =
  // 38 bytes.
  if ((type != 1 && type != 2) || count == 0 || size < 6 + size_t(count) * 16) InvalidIcon();
  const bool cursor = type == 2;

  // The same directory in resource form (entry number in place of the offset) lets the
  // system choose the image that suits the screen.
  std::vector<uint8_t> group(data, data + 6);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + size_t(i) * 16;
    const uint32_t bytes = ReadAt<uint32_t>(e, 8), offset = ReadAt<uint32_t>(e, 12);
    // The offset is tested first so that size - offset can't wrap round. With size 100 and offset
    // 60, a length of 50 is refused because only 40 bytes are left.
    if (offset > size || bytes > size - offset || bytes < 40) InvalidIcon();
    // A resource entry is 14 bytes: the first 12 of the file's entry and a 16-bit number. Numbers
    // start at 1, which is why the chosen id is reduced by one below.
    group.insert(group.end(), e, e + 12);
    Append(group, static_cast<uint16_t>(i + 1));
  }
  const int cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  const int cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
  int id = LookupIconIdFromDirectoryEx(group.data(), !cursor, cx, cy, LR_DEFAULTCOLOR);
  // The lookup gives 0 when it fails; the first image is used then.
  if (id < 1 || id > count) id = 1;
  const uint8_t* entry = data + 6 + size_t(id - 1) * 16;
  const uint32_t bytes = ReadAt<uint32_t>(entry, 8), offset = ReadAt<uint32_t>(entry, 12);

  // A cursor's image starts with its hot spot, which the file keeps in the directory.
  std::vector<uint8_t> image;
  if (cursor) {
    Append(image, ReadAt<uint16_t>(entry, 4));
    Append(image, ReadAt<uint16_t>(entry, 6));
  }
  image.insert(image.end(), data + offset, data + offset + bytes);
  // Zero width and height without LR_DEFAULTSIZE keep the image at its own size.
  HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), !cursor, 0x00030000, 0, 0,
                                        LR_DEFAULTCOLOR);
  if (!icon) InvalidIcon();
  // Has to run before cursor_ is set, because the old flag decides how the old handle is
  // destroyed.
  FreeIcon();
  icon_ = icon;
  cursor_ = cursor;
  // The complete file is kept, so saving writes back all its images and not just the one chosen
  // for display.
  data_.assign(data, data + size);
  Measure();
  Changed(this);
}

void TIcon::LoadFromStream(TStream* stream) {
  std::vector<uint8_t> data = ReadRest(stream);
  LoadFromBytes(data.data(), data.size());
}

namespace {
// The rows of a bitmap in a device-independent format, bottom row first.
std::vector<uint8_t> BitmapRows(HBITMAP bitmap, int width, int height, int bits) {
  // GetDIBits writes a two-entry colour table behind the header for 1-bit rows, so the room for it
  // must follow directly.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info{};
  info.h = {sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
  // Rows are rounded up to 32 bits: a 1-bit row 33 pixels wide takes (33 + 31) / 32 * 4 = 8 bytes.
  std::vector<uint8_t> rows(size_t((width * bits + 31) / 32 * 4) * size_t(height));
  GetDIBits(ScreenDC(), bitmap, 0, height, rows.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  return rows;
}
}  // namespace

// An icon made from a handle is written as a one-image 32-bit icon file.
std::vector<uint8_t> TIcon::FileFromHandle() {
  ICONINFO info{};
  // The empty result makes SaveToStream write nothing.
  if (!icon_ || !GetIconInfo(icon_, &info)) return {};
  const int w = width_, h = height_;
  std::vector<uint8_t> colors, mask;
  if (info.hbmColor) {
    colors = BitmapRows(info.hbmColor, w, h, 32);
    mask = BitmapRows(info.hbmMask, w, h, 1);
  } else {
    // Monochrome: the upper half of the mask is the AND mask, the lower the image.
    std::vector<uint8_t> both = BitmapRows(info.hbmMask, w, h * 2, 1);
    // Rows come bottom first, so the first half of the buffer is the lower half of the bitmap, the
    // image, and the second half is the AND mask.
    size_t half = both.size() / 2;
    mask.assign(both.begin() + half, both.end());
    std::vector<uint8_t> image(both.begin(), both.begin() + half);
    // The image rows go through a monochrome bitmap so that GetDIBits can expand them to 32 bits,
    // as in the colour case.
    HBITMAP mono = CreateBitmap(w, h, 1, 1, nullptr);
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colors[2];
    } bi{{sizeof(BITMAPINFOHEADER), w, h, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    SetDIBits(ScreenDC(), mono, 0, h, image.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
    colors = BitmapRows(mono, w, h, 32);
    DeleteObject(mono);
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);

  // The height counts colour and mask rows together, as icon images require. A 32 by 32 icon has
  // height 64 and 4096 + 128 = 4224 bytes of pixels.
  BITMAPINFOHEADER header{
      sizeof(BITMAPINFOHEADER), w, h * 2, 1, 32, BI_RGB, static_cast<DWORD>(colors.size() + mask.size()), 0, 0, 0, 0};
  const uint32_t imageSize = sizeof header + static_cast<uint32_t>(colors.size() + mask.size());
  std::vector<uint8_t> file;
  Append(file, uint16_t(0));
  Append(file, uint16_t(1));
  Append(file, uint16_t(1));
  // The directory has one byte for each dimension, and 0 stands for 256.
  file.push_back(static_cast<uint8_t>(w >= 256 ? 0 : w));
  file.push_back(static_cast<uint8_t>(h >= 256 ? 0 : h));
  file.push_back(0);
  file.push_back(0);
  Append(file, uint16_t(1));
  Append(file, uint16_t(32));
  Append(file, imageSize);
  // The image follows the 6-byte header and the single 16-byte entry, at offset 22.
  Append(file, uint32_t(6 + 16));
  Append(file, header);
  // Colour rows must come before the mask; readers find the mask by skipping the colour rows.
  file.insert(file.end(), colors.begin(), colors.end());
  file.insert(file.end(), mask.begin(), mask.end());
  return file;
}

// A loaded file is written back byte for byte; only an icon without file bytes is built from its
// handle.
void TIcon::SaveToStream(TStream* stream) { WriteBytes(stream, data_.empty() ? FileFromHandle() : data_); }

void TIcon::LoadFromResourceName(HINSTANCE instance, const std::string& name) {
  // Width and height 0 without LR_DEFAULTSIZE load the resource at its own size. The handle isn't
  // shared, so this object may destroy it.
  HICON icon = static_cast<HICON>(LoadImageA(instance, name.c_str(), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  if (!icon) throw EResNotFound(Format("Resource %s not found", {name}));
  SetHandle(icon);
}

void TIcon::LoadFromResourceID(HINSTANCE instance, int id) {
  HICON icon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  // Thrown before SetHandle, so a missing resource leaves the present icon in place.
  if (!icon) throw EResNotFound(Format("Resource %d not found", {id}));
  SetHandle(icon);
}

void TIcon::Assign(TPersistent* source) {
  if (!source) {
    FreeIcon();
    data_.clear();
    Changed(this);
    return;
  }
  if (auto* other = dynamic_cast<TIcon*>(source)) {
    if (other == this) return;
    // A source with file bytes is loaded again from them, so the copy can save the same file.
    // Otherwise the handle is duplicated, because each TIcon destroys its own.
    if (!other->data_.empty()) {
      std::vector<uint8_t> data = other->data_;
      LoadFromBytes(data.data(), data.size());
    } else {
      SetHandle(other->icon_ ? CopyIcon(other->icon_) : nullptr);
    }
    return;
  }
  TGraphic::Assign(source);
}

void TIcon::Draw(TCanvas* canvas, const TRect& r) {
  if (!icon_) return;
  // The icon is stretched to the size of r, whatever its own size is.
  DrawIconEx(canvas->Handle(), r.left, r.top, icon_, r.Width(), r.Height(), 0, nullptr, DI_NORMAL);
}

// ---- TMetafile ----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TMetafile)

TMetafile::TMetafile() { transparent_ = true; }

TMetafile::~TMetafile() { Clear(); }

// Resets everything but enhanced_ and reports no change; callers do that once the new state is
// complete.
void TMetafile::Clear() {
  if (emf_) DeleteEnhMetaFile(std::exchange(emf_, nullptr));
  width_ = height_ = 0;
  data_.clear();
}

// Only the nominal size changes. The recorded metafile and its bytes stay the same, and Draw
// scales to the rectangle it is given.
void TMetafile::SetWidth(int width) {
  width_ = width;
  Changed(this);
}

void TMetafile::SetHeight(int height) {
  height_ = height;
  Changed(this);
}

// Takes over the handle; Clear or the destructor deletes it later. The metafile's bytes are copied
// into data_, which is what SaveToStream and Assign work from.
void TMetafile::SetHandle(HENHMETAFILE emf) {
  Clear();
  emf_ = emf;
  enhanced_ = true;
  if (emf) {
    // Called with no buffer, the function returns the number of bytes needed.
    UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
    data_.resize(size);
    GetEnhMetaFileBits(emf, size, data_.data());
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(emf, sizeof header, &header);
    // The frame is in hundredths of a millimetre.
    width_ = MulDiv(header.rclFrame.right - header.rclFrame.left, ScreenPixelsPerInch(), 2540);
    // A frame 5080 units high at 96 pixels per inch gives 5080 * 96 / 2540 = 192 pixels.
    height_ = MulDiv(header.rclFrame.bottom - header.rclFrame.top, ScreenPixelsPerInch(), 2540);
  }
  Changed(this);
}

// Accepts a placeable Windows metafile, which is converted to an enhanced one for playing, or an
// enhanced metafile. In both cases the old picture is given up only after the system has accepted
// the new data.
void TMetafile::LoadFromBytes(const uint8_t* data, size_t size) {
  constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
  constexpr size_t kPlaceableHeader = 22;
  if (size >= kPlaceableHeader && ReadAt<uint32_t>(data, 0) == kPlaceableKey) {
    // A placeable Windows metafile: its bounds in units of `inch` per inch.
    const int16_t left = ReadAt<int16_t>(data, 6), top = ReadAt<int16_t>(data, 8);
    const int16_t right = ReadAt<int16_t>(data, 10), bottom = ReadAt<int16_t>(data, 12);
    const uint16_t inch = ReadAt<uint16_t>(data, 14);
    // A zero inch would be a divisor below, and reversed or empty bounds would give a size that
    // isn't positive.
    if (inch == 0 || right <= left || bottom <= top) throw EInvalidGraphic(GraphicsConst::SInvalidMetafile);
    // The extents are wanted in hundredths of a millimetre: 720 units at 1440 per inch are 720 *
    // 2540 / 1440 = 1270, half an inch.
    METAFILEPICT pict{MM_ANISOTROPIC, MulDiv(right - left, 2540, inch), MulDiv(bottom - top, 2540, inch), nullptr};
    HENHMETAFILE emf =
        SetWinMetaFileBits(static_cast<UINT>(size - kPlaceableHeader), data + kPlaceableHeader, nullptr, &pict);
    if (!emf) throw EInvalidGraphic(GraphicsConst::SInvalidMetafile);
    Clear();
    emf_ = emf;
    enhanced_ = false;
    // The same 720 units at 96 pixels per inch give 720 * 96 / 1440 = 48 pixels.
    width_ = MulDiv(right - left, ScreenPixelsPerInch(), inch);
    height_ = MulDiv(bottom - top, ScreenPixelsPerInch(), inch);
    // The original file with its placeable header is kept, so saving writes the Windows metafile
    // and not the converted one.
    data_.assign(data, data + size);
    Changed(this);
    return;
  }
  // The length is tested first so that the signature is read inside the buffer.
  if (size < sizeof(ENHMETAHEADER) || ReadAt<uint32_t>(data, 0) != EMR_HEADER ||
      ReadAt<uint32_t>(data, offsetof(ENHMETAHEADER, dSignature)) != ENHMETA_SIGNATURE)
    throw EInvalidGraphic(GraphicsConst::SInvalidMetafile);
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(size), data);
  if (!emf) throw EInvalidGraphic(GraphicsConst::SInvalidMetafile);
  // Also takes the size from the header and refills data_ from the handle.
  SetHandle(emf);
}

void TMetafile::LoadFromStream(TStream* stream) {
  std::vector<uint8_t> data = ReadRest(stream);
  LoadFromBytes(data.data(), data.size());
}

void TMetafile::SaveToStream(TStream* stream) { WriteBytes(stream, data_); }

void TMetafile::Assign(TPersistent* source) {
  if (!source) {
    Clear();
    Changed(this);
    return;
  }
  if (auto* other = dynamic_cast<TMetafile*>(source)) {
    if (other == this) return;
    std::vector<uint8_t> data = other->data_;
    if (data.empty()) {
      Clear();
      Changed(this);
    } else {
      LoadFromBytes(data.data(), data.size());
    }
    // Loading works out the size from the file again, so a size set on the source through SetWidth
    // or SetHeight has to be copied afterwards.
    width_ = other->width_;
    height_ = other->height_;
    return;
  }
  TGraphic::Assign(source);
}

void TMetafile::Draw(TCanvas* canvas, const TRect& r) {
  if (emf_) PlayEnhMetaFile(canvas->Handle(), emf_, &r);
}

// ---- Picture-format registry --------------------------------------------------------------
namespace {
// One extension of the registry. A class may appear under several, as TIcon does for "ico" and
// "cur".
struct FileFormat {
  std::string extension;  // lower case, no dot
  std::string description;
  TGraphicClass graphicClass;
};

struct ClipboardFormat {
  UINT format;
  TGraphicClass graphicClass;
};

// The list is built at the first call, so registrations made during static initialisation find it
// ready whatever the order of the units.
std::vector<FileFormat>& FileFormats() {
  static std::vector<FileFormat> formats = {
      {"bmp", "Bitmaps", TBitmap::StaticClass()},
      {"ico", "Icons", TIcon::StaticClass()},
      {"cur", "Cursors", TIcon::StaticClass()},
      {"emf", "Enhanced Metafiles", TMetafile::StaticClass()},
      {"wmf", "Metafiles", TMetafile::StaticClass()},
      {"jpg", "JPEG Image File", TJPEGImage::StaticClass()},
      {"jpeg", "JPEG Image File", TJPEGImage::StaticClass()},
  };
  return formats;
}

std::vector<ClipboardFormat>& ClipboardFormats() {
  static std::vector<ClipboardFormat> formats = {{CF_BITMAP, TBitmap::StaticClass()}};
  return formats;
}

// Brings every extension to the form kept in the registry: ".JPG" and "jpg" both become "jpg".
// Only one leading dot is removed.
std::string NormalExtension(const std::string& extension) {
  std::string ext = LowerCase(extension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ext;
}

// Creates an object through its class reference and hands it to the caller, who owns it. An object
// that isn't a TGraphic is deleted before the throw.
TGraphic* NewGraphic(TGraphicClass graphicClass) {
  TObject* obj = graphicClass->Create(nullptr);
  if (auto* graphic = dynamic_cast<TGraphic*>(obj)) return graphic;
  delete obj;
  throw EInvalidGraphic(GraphicsConst::SInvalidBitmap);
}
}  // namespace

// Adds to the end without removing an earlier entry for the same extension. FileFormatClass then
// prefers the new one, while GraphicFilter lists both.
void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicClass graphicClass) {
  FileFormats().push_back({NormalExtension(extension), description, graphicClass});
}

void TPicture::RegisterClipboardFormat(UINT format, TGraphicClass graphicClass) {
  ClipboardFormats().push_back({format, graphicClass});
}

// Removes entries by inheritance, so classes derived from the given one lose their formats too, in
// both lists.
void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass) {
  std::erase_if(FileFormats(), [&](const FileFormat& f) { return f.graphicClass->InheritsFrom(graphicClass); });
  std::erase_if(ClipboardFormats(),
                [&](const ClipboardFormat& f) { return f.graphicClass->InheritsFrom(graphicClass); });
}

TGraphicClass TPicture::FileFormatClass(const std::string& extension) {
  std::string ext = NormalExtension(extension);
  // The latest registration of an extension wins.
  auto& formats = FileFormats();
  for (auto it = formats.rbegin(); it != formats.rend(); ++it)
    if (it->extension == ext) return it->graphicClass;
  // No match is not an error here; LoadFromFile turns it into an exception.
  return nullptr;
}

// Builds a file dialog filter of label and pattern pairs; a null class selects every format. If
// only "jpg" and "jpeg" match, it starts "All (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File
// (*.jpg)|*.jpg". With no match it is empty.
std::string TPicture::GraphicFilter(TGraphicClass graphicClass) {
  std::string all, each;
  for (const FileFormat& f : FileFormats()) {
    if (graphicClass && !f.graphicClass->InheritsFrom(graphicClass)) continue;
    std::string mask = "*." + f.extension;
    all += (all.empty() ? "" : ";") + mask;
    each += "|" + f.description + " (" + mask + ")|" + mask;
  }
  if (all.empty()) return {};
  return "All (" + all + ")|" + all + each;
}

// Needs the exact class and takes its first registration: TIcon gives "ico", not "cur". A derived
// class that isn't registered itself gives an empty string.
std::string TPicture::GraphicExtension(TGraphicClass graphicClass) {
  for (const FileFormat& f : FileFormats())
    if (f.graphicClass == graphicClass) return f.extension;
  return {};
}

bool TPicture::SupportsClipboardFormat(UINT format) {
  return std::any_of(ClipboardFormats().begin(), ClipboardFormats().end(),
                     [&](const ClipboardFormat& f) { return f.format == format; });
}

// ---- TPicture -----------------------------------------------------------------------------
CLASSLIB_IMPLEMENT(TPicture)

TPicture::~TPicture() { delete graphic_; }

// Takes ownership of the graphic, and each change of the held object passes through here. It must
// not be given the graphic already held, which would be deleted and then used.
void TPicture::Hold(TGraphic* graphic) {
  delete std::exchange(graphic_, graphic);
  if (graphic_) {
    // Events of the graphic are passed on as the picture's own. The handlers point to this
    // picture, which owns the graphic and deletes it in its destructor.
    graphic_->OnChange = TNotifyEvent(this, &TPicture::Changed);
    graphic_->OnProgress = [this](TObject* sender, TProgressStage stage, uint8_t percent, bool redraw, const TRect& r,
                                  const std::string& msg) { OnProgress(sender, stage, percent, redraw, r, msg); };
  }
  Changed(this);
}

void TPicture::Changed(TObject*) { OnChange(this); }

// Stores a copy of the same class, so the caller keeps its own object. If Assign throws, the copy
// is freed and the old graphic stays.
void TPicture::SetGraphic(TGraphic* graphic) {
  if (!graphic) {
    Hold(nullptr);
    return;
  }
  // Copying the held graphic onto itself would be wasted work and would give callers' pointers to
  // it a new, dead target.
  if (graphic == graphic_) return;
  std::unique_ptr<TGraphic> copy(NewGraphic(graphic->ClassType()));
  copy->Assign(graphic);
  Hold(copy.release());
}

// A held graphic of another type is not converted: it is deleted and an empty T takes its place,
// which also reports a change. Calling Bitmap() on a picture holding a JPEG therefore discards the
// JPEG.
template <class T>
T* TPicture::GraphicAs() {
  if (auto* g = dynamic_cast<T*>(graphic_)) return g;
  Hold(new T());
  return static_cast<T*>(graphic_);
}

TBitmap* TPicture::Bitmap() { return GraphicAs<TBitmap>(); }
TIcon* TPicture::Icon() { return GraphicAs<TIcon>(); }
TMetafile* TPicture::Metafile() { return GraphicAs<TMetafile>(); }

// The extension alone chooses the class, not the contents. Loading goes into a new graphic, so a
// failure leaves the present one in place.
void TPicture::LoadFromFile(const std::string& fileName) {
  std::string ext = ExtractFileExt(fileName);
  TGraphicClass graphicClass = FileFormatClass(ext);
  if (!graphicClass) throw EInvalidGraphic(Format(GraphicsConst::SUnknownExtension, {NormalExtension(ext)}));
  std::unique_ptr<TGraphic> graphic(NewGraphic(graphicClass));
  graphic->LoadFromFile(fileName);
  Hold(graphic.release());
}

void TPicture::SaveToFile(const std::string& fileName) {
  // An empty picture creates no file.
  if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette) {
  auto& formats = ClipboardFormats();
  auto it =
      std::find_if(formats.rbegin(), formats.rend(), [&](const ClipboardFormat& f) { return f.format == format; });
  if (it == formats.rend()) throw EInvalidGraphic(GraphicsConst::SUnknownClipboardFormat);
  std::unique_ptr<TGraphic> graphic(NewGraphic(it->graphicClass));
  graphic->LoadFromClipboardFormat(format, data, palette);
  Hold(graphic.release());
}

void TPicture::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
  // Without a graphic the three parameters keep the values the caller gave them.
  if (graphic_) graphic_->SaveToClipboardFormat(format, data, palette);
}

void TPicture::Assign(TPersistent* source) {
  if (!source) SetGraphic(nullptr);
  else if (auto* picture = dynamic_cast<TPicture*>(source)) SetGraphic(picture->graphic_);
  else if (auto* graphic = dynamic_cast<TGraphic*>(source)) SetGraphic(graphic);
  else TPersistent::Assign(source);
}

void TPicture::AssignTo(TPersistent* dest) {
  // An empty picture passes null on, which TIcon, TMetafile and TJPEGImage take as a request to
  // clear themselves.
  if (auto* graphic = dynamic_cast<TGraphic*>(dest)) graphic->Assign(graphic_);
  else TPersistent::AssignTo(dest);
}

// The last argument tells the filer whether there is anything to store, so a picture without a
// graphic, or with an empty one, has no "Data".
void TPicture::DefineProperties(TFiler* filer) {
  filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); },
      graphic_ != nullptr && !graphic_->Empty());
}

// Reads what WriteData wrote: a length byte, the class name and then the graphic's own data. For a
// TIcon that is 5, the five letters and the icon. A length of 0 empties the picture.
void TPicture::ReadData(TStream* stream) {
  uint8_t length = 0;
  stream->ReadBuffer(&length, 1);
  if (length == 0) {
    Hold(nullptr);
    return;
  }
  std::string name(length, '\0');
  stream->ReadBuffer(name.data(), length);
  TGraphicClass graphicClass = nullptr;
  // Only classes in the file format list can be read back; one registered just for the clipboard
  // isn't found. Letter case doesn't matter.
  for (const FileFormat& f : FileFormats())
    if (SameText(f.graphicClass->ClassName(), name)) graphicClass = f.graphicClass;
  if (!graphicClass) throw EReadError(Format("Class %s not found", {name}));
  std::unique_ptr<TGraphic> graphic(NewGraphic(graphicClass));
  graphic->ReadData(stream);
  // Reached only when the data was read completely, so a damaged stream doesn't cost the present
  // graphic.
  Hold(graphic.release());
}

void TPicture::WriteData(TStream* stream) {
  std::string name = graphic_ ? graphic_->ClassName() : std::string();
  // The length has to fit in one byte, so a longer name is cut to 255 characters. Without a
  // graphic the single byte 0 is all that is written.
  uint8_t length = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
  stream->WriteBuffer(&length, 1);
  if (length) stream->WriteBuffer(name.data(), length);
  if (graphic_) graphic_->WriteData(stream);
}
