// The pictures mini-HTML text shows: THTMLPicture keeps its file's bytes and decodes them
// through the OLE picture loader, showing one frame of an animated GIF; the cache holds the
// pictures loaded for address sources; the container holds named pictures that text refers
// to by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "OlePicture.h"

CLASSLIB_EVENT(TDownloadErrorEvent, void(TObject* Sender, const std::string& err));
CLASSLIB_EVENT(TDownloadCompleteEvent, void(TObject* Sender));
CLASSLIB_EVENT(TDownloadCancelEvent, void(TObject* Sender, bool& Cancel));
CLASSLIB_EVENT(TDownloadProgressEvent, void(TObject* Sender, uint32_t dwSize, uint32_t dwTotSize));

// A UNC path, a path in the device namespace or a device name ("CON", "COM1.txt"):
// looking at one may reach the network or block on a device.
bool IsRemoteOrDevicePath(const std::string& path);

class THTMLPicture : public TOleGraphic {
  CLASSLIB_CLASS(THTMLPicture, TOleGraphic)
  THTMLPicture() = default;
  static void Publish(TPublisher<THTMLPicture>& p);

  // Becomes empty and shows frame 1; then takes a THTMLPicture's Stretch, Frame, address
  // and bytes (change event), or clears for none. Itself: nothing.
  void Assign(TPersistent* source) override;
  // Stretched into r, or at r's top-left at its size in r's context's resolution.
  void Draw(TCanvas* canvas, const TRect& r) override;

  // "RES://name" loads the program's raw-data resource, "FILE://path" a file (any case);
  // another address starts a download only when asynchronous (the download does nothing).
  void LoadFromAddress(const std::string& address);
  void LoadFromResource(HINSTANCE instance, const std::string& name);
  // Decodes the shown frame: earlier frames are cut out of the bytes. Raises Exception with
  // the loader's fixed messages.
  void DecodePicture();

  bool IsGifData() const;
  // Frames of a GIF (its images, walked block by block, each with its descriptor inside the
  // data), 0 for a GIF without any, -1 for other data; counted once.
  int CountFrames();
  // The GIF's logical screen, else the picture's size; 0 without a picture.
  int AreaWidth();
  int AreaHeight();
  int FrameXOffset() const { return frameXOffset_; }
  int FrameYOffset() const { return frameYOffset_; }

  int Frame() const { return frame_; }
  void SetFrame(int frame);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch) { stretch_ = stretch; }
  bool Asynchronous() const { return asynchronous_; }
  void SetAsynchronous(bool asynchronous) { asynchronous_ = asynchronous; }
  bool DownloadBusy() const { return downloadBusy_; }
  const std::string& Address() const { return address_; }
  const std::string& PendingAddress() const { return pendingAddress_; }

  TNotifyEvent OnFrameChange;
  TDownloadErrorEvent OnDownLoadError;
  TDownloadCompleteEvent OnDownLoadComplete;
  TDownloadCancelEvent OnDownLoadCancel;
  TDownloadProgressEvent OnDownLoadProgress;

 protected:
  // New bytes: their frames are counted afresh.
  void Decode() override {
    frameCount_ = -1;
    DecodePicture();
  }

 private:
  int logicalX_ = kLogicalResolution, logicalY_ = kLogicalResolution;
  bool downloadBusy_ = false;
  bool asynchronous_ = true;
  int frameCount_ = -1;
  int frame_ = 1;
  int frameXOffset_ = 0, frameYOffset_ = 0;
  int areaWidth_ = 0, areaHeight_ = 0;
  bool stretch_ = false;
  std::string address_;
  std::string pendingAddress_;
};

// The pictures loaded for address sources, owned; one per distinct address (exact case).
class THTMLPictureCache : public TObject {
 public:
  THTMLPictureCache() = default;
  THTMLPicture* NewPicture();
  THTMLPicture* PictureBySource(const std::string& address) const;
  int Count() const { return static_cast<int>(pictures_.size()); }
  THTMLPicture* Items(int index) const { return pictures_.at(index).get(); }
  void FreeAll() { pictures_.clear(); }

 private:
  std::vector<std::unique_ptr<THTMLPicture>> pictures_;
};

class TPictureItem : public TCollectionItem {
  CLASSLIB_CLASS(TPictureItem, TCollectionItem)
  explicit TPictureItem(TCollection* collection);
  static void Publish(TPublisher<TPictureItem>& p);
  void Assign(TPersistent* source) override;

  THTMLPicture* Picture() const { return picture_.get(); }
  void SetPicture(THTMLPicture* picture) { picture_->Assign(picture); }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int ItemTag() const { return tag_; }
  void SetItemTag(int tag) { tag_ = tag; }

 private:
  std::unique_ptr<THTMLPicture> picture_ = std::make_unique<THTMLPicture>();
  std::string name_;
  int tag_ = 0;
};

class TPictureCollection : public TOwnedCollection {
  CLASSLIB_CLASS(TPictureCollection, TOwnedCollection)
  explicit TPictureCollection(TComponent* owner);
  TPictureItem* Add() { return static_cast<TPictureItem*>(TCollection::Add()); }
  TPictureItem* Items(int index) const { return static_cast<TPictureItem*>(TCollection::Items(index)); }
};

class TPictureContainer : public TComponent {
  CLASSLIB_CLASS(TPictureContainer, TComponent)
  explicit TPictureContainer(TComponent* owner);
  static void Publish(TPublisher<TPictureContainer>& p);

  // The first item's picture whose name matches without regard to (ASCII) case, or null.
  virtual THTMLPicture* PictureByName(const std::string& name);

  TPictureCollection* Items() const { return items_.get(); }
  // The container keeps its own collection: another one's items are copied in.
  void SetItems(TPictureCollection* items) { items_->Assign(items); }
  std::string Version() const;
  void SetVersion(const std::string&) {}

 private:
  std::unique_ptr<TPictureCollection> items_;
};
