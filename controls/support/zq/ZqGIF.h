// The GIF picture of the platform's picture framework: GIF 87a and 89a files with several
// frames, read lazily (a frame keeps its compressed raster data and decodes into a bitmap
// only when drawn or asked for) and written back, frames made from bitmaps encoded on
// writing. The file format itself is ZqGIFCodec's.
//
//   TZqGIFImage gif;
//   gif.LoadFromFile("about.gif");          // decodes frame 0 at once
//   gif.FrameAt(1)->DecodedBitmap();        // decodes frame 1
//   gif.AppendFrame(&bitmap);               // encoded when the picture is saved
#pragma once

#include <memory>
#include <vector>

#include "Graphics.h"
#include "ZqGIFCodec.h"

class TZqGIFImage;

// What the frames of one picture share: comment, aspect ratio, global colour table.
class TGIFData : public TSharedImage {
 public:
  TGIFData();
  TStringList* Comment() const { return comment_.get(); }
  uint8_t AspectRatio = 0;
  int BitsPerPixel = 1, ColorResolution = 1;
  zqgif::TColorTable ColorTable;

 protected:
  void FreeHandle() override;

 private:
  std::unique_ptr<TStringList> comment_;
};

// The data of one frame, shared by frames after an assignment.
class TGIFItem : public TSharedImage {
 public:
  std::vector<uint8_t> Raster;  // minimum code size, sub-blocks and terminator as read
  TSize Size;
  uint8_t Packed = 0;
  int BitsPerPixel = 1;
  zqgif::TColorTable ColorTable;

 protected:
  void FreeHandle() override { Raster.clear(); }
};

// One extension block read before a frame (graphic control or comment).
class TExtension : public TPersistent {
  CLASSLIB_CLASS(TExtension, TPersistent)
  TExtension() = default;
  void Assign(TPersistent* source) override;
  zqgif::TExtensionKind Kind = zqgif::ekComment;
  std::vector<uint8_t> Fixed;
  // One string per data sub-block; created when needed.
  TStringList* Data();
  bool HasData() const { return data_ != nullptr; }

 private:
  std::unique_ptr<TStringList> data_;
};

class TZqGIFFrame : public TPersistent {
  CLASSLIB_CLASS(TZqGIFFrame, TPersistent)
  explicit TZqGIFFrame(TZqGIFImage* owner = nullptr);
  ~TZqGIFFrame() override;
  void Assign(TPersistent* source) override;

  // The decoded picture: decoded from the raster data on first use.
  TBitmap* DecodedBitmap();
  int Width();
  int Height();
  void Draw(TCanvas* canvas, const TRect& r, bool transparent);

  TZqGIFImage* Owner() const { return owner_; }
  TGIFItem* Item() const { return item_; }
  TPoint TopLeft() const { return topLeft_; }
  void SetTopLeft(TPoint p) { topLeft_ = p; }
  bool Interlaced() const { return interlaced_; }
  void SetInterlaced(bool v) { interlaced_ = v; }
  bool Corrupted() const { return corrupted_; }
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool v) { grayscale_ = v; }
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor c) { transparentColor_ = c; }
  uint16_t AnimateInterval() const { return interval_; }
  void SetAnimateInterval(uint16_t ms) { interval_ = ms; }
  uint8_t Disposal() const { return disposal_; }
  void SetDisposal(uint8_t v) { disposal_ = v; }
  bool LocalColors() const { return localColors_; }
  bool HasBitmap() const { return bitmap_ != nullptr; }
  // The lines of the frame's comment block, created on demand.
  TStrings* Comment();
  void SetComment(TStrings* lines);
  std::vector<std::unique_ptr<TExtension>>& Extensions() { return extensions_; }

 protected:
  void AssignTo(TPersistent* dest) override;

 private:
  friend class TZqGIFImage;
  void ResetFrame();
  void ShareItem(TGIFItem* item);
  void AssignGraphic(TGraphic* graphic);
  void TakeRecord(zqgif::TFrameRecord& record);
  zqgif::TFrameRecord Record();
  void EncodeFromBitmap();

  TZqGIFImage* owner_;
  std::unique_ptr<TBitmap> bitmap_;
  TGIFItem* item_ = nullptr;
  std::vector<std::unique_ptr<TExtension>> extensions_;
  TPoint topLeft_;
  bool interlaced_ = false, corrupted_ = false, grayscale_ = false;
  TColor transparentColor_ = clNone;
  uint16_t interval_ = 0;
  uint8_t disposal_ = 0;
  bool localColors_ = false;
};

class TZqGIFImage : public TGraphic {
  CLASSLIB_CLASS(TZqGIFImage, TGraphic)
  TZqGIFImage();
  ~TZqGIFImage() override;

  void Assign(TPersistent* source) override;
  bool Equals(TGraphic* graphic) override;
  bool Empty() const override;
  int Width() override;
  int Height() override;
  void SetWidth(int) override;
  void SetHeight(int) override;
  HPALETTE Palette() override;
  bool Transparent() override;
  void Draw(TCanvas* canvas, const TRect& r) override;

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  void ReadData(TStream* stream) override;
  void WriteData(TStream* stream) override;
  void LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette) override;
  void SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) override;

  // Appends a frame made from graphic and makes it current; returns its index.
  virtual int AppendFrame(TGraphic* graphic);
  int FrameTotal() const { return int(frames_.size()); }
  TZqGIFFrame* FrameAt(int index) const { return frames_.at(size_t(index)).get(); }
  int FrameIndex() const { return frameIndex_; }
  void SetFrameIndex(int index) { frameIndex_ = index; }
  TBitmap* DecodedBitmap();

  TGIFData* Data() const { return data_; }
  int Version() const { return version_; }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor c) { backgroundColor_ = c; }
  bool Looping() const { return looping_; }
  void SetLooping(bool v) { looping_ = v; }
  uint16_t RepeatCount() const { return repeatCount_; }
  void SetRepeatCount(uint16_t v) { repeatCount_ = v; }
  // The file or any frame's data was broken (frames tell on decoding).
  bool Corrupted() const;
  TStringList* Comment() const { return data_->Comment(); }

  // The progress of a frame's decoding or encoding, reported as the picture's.
  void ReportProgress(TProgressStage stage, uint8_t percent, const std::string& message = {});

 protected:
  void AssignTo(TPersistent* dest) override;

 private:
  friend class TZqGIFFrame;
  void ResetImage();
  void ShareData(TGIFData* data);
  void ReadGifData(int64_t size, TStream* stream, bool decodeFirst);
  void ReadGifBytes(const uint8_t* data, size_t size, bool decodeFirst);
  std::vector<uint8_t> WriteGifData();
  void RecomputeScreenSize();
  TZqGIFFrame* NewFrame();

  TGIFData* data_ = nullptr;
  int version_ = 0;
  std::vector<std::unique_ptr<TZqGIFFrame>> frames_;
  int frameIndex_ = -1;
  int screenWidth_ = 0, screenHeight_ = 0;
  TColor backgroundColor_ = clNone;
  bool looping_ = false, corrupted_ = false;
  uint16_t repeatCount_ = 1;
};

// The clipboard format "GIF Image", registered at start-up.
UINT GifClipboardFormat();
void StartGifUnit();
void EndGifUnit();
