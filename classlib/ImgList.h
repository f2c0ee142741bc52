// Image lists: equal-sized images with masks in one system image list, drawn in their
// enabled or their disabled (embossed) look. Controls that show images from a list
// register a change link to hear when the list changes.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <vector>

#include "Classes.h"
#include "Graphics.h"

class TCustomImageList;

// A control's link to an image list: the list calls OnChange whenever it changes and clears
// Sender when it goes away.
class TChangeLink : public TObject {
  CLASSLIB_CLASS(TChangeLink, TObject)
  TChangeLink() = default;
  ~TChangeLink() override;

  TCustomImageList* Sender = nullptr;
  TNotifyEvent OnChange;
};

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
CLASSLIB_ENUM(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent")

class TCustomImageList : public TComponent {
  CLASSLIB_CLASS(TCustomImageList, TComponent)
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;

  void Assign(TPersistent* source) override;
  // The images are stored in form descriptions as the binary property "Bitmap", in the
  // system's own image-list format.
  void DefineProperties(TFiler* filer) override;
  // The images as that format; reading replaces the list and takes its image size
  // (EReadError on damaged data, which leaves the list as it was).
  void ReadData(TStream* stream);
  void WriteData(TStream* stream);

  HIMAGELIST Handle();
  bool HandleAllocated() const { return list_ != nullptr; }
  int Count() const;

  // 16 x 16 at creation; a new size empties the list.
  int Width() const { return width_; }
  void SetWidth(int width);
  int Height() const { return height_; }
  void SetHeight(int height);
  bool Masked() const { return masked_; }
  void SetMasked(bool masked);
  // The colour behind the images when drawn; clNone draws them transparent.
  TColor BkColor() const { return bkColor_; }
  void SetBkColor(TColor color);
  TDrawingStyle DrawingStyle() const { return drawingStyle_; }
  void SetDrawingStyle(TDrawingStyle style);

  // Adds the bitmap cut into images of the list's width; returns the first new index.
  int Add(TBitmap* image, TBitmap* mask);
  // The pixels of maskColor become transparent; the bitmap itself stays as it is.
  int AddMasked(TBitmap* image, TColor maskColor);
  int AddIcon(TIcon* icon);
  void Replace(int index, TBitmap* image, TBitmap* mask);
  void Delete(int index);
  void Clear();

  // Draws image index at (x, y): as it is when enabled, else embossed in the button
  // highlight and shadow colours. An index outside the list draws nothing.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
  // The image on a white bitmap of the list's size.
  void GetBitmap(int index, TBitmap* image);
  void GetIcon(int index, TIcon* icon);

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);

  TNotifyEvent OnChange;

 protected:
  virtual void Change();

 private:
  void Recreate();
  void DrawDisabled(HDC dc, int x, int y, int index);
  HIMAGELIST list_ = nullptr;
  int width_ = 16, height_ = 16;
  bool masked_ = true;
  TColor bkColor_ = clNone;
  TDrawingStyle drawingStyle_ = dsNormal;
  std::vector<TChangeLink*> links_;
};

class TImageList : public TCustomImageList {
  CLASSLIB_CLASS(TImageList, TCustomImageList)
  explicit TImageList(TComponent* owner) : TCustomImageList(owner) {}
  static void Publish(TPublisher<TImageList>& p);
};
