// The office check box: an owner-painted check box whose caption is mini-HTML (links,
// pictures, a shadow) and whose glyph comes from the desktop theme when themes are active
// or from six built-in 13 x 13 bitmaps ("KsqOFCU", "KsqOFCC" and their hot and pressed
// companions) otherwise. It always shows its parent's background. A program that shows one
// compiles KsqOfficeCheckBox.rc into its resources.
#pragma once

#include <memory>
#include <string>

#include "Controls.h"
#include "ImgList.h"
#include "KsqShell.h"
#include "MiniHtml.h"
#include "PictureContainer.h"
#include "StdCtrls.h"

// The glyph left of the caption (taLeftJustify) or right of it (taRightJustify).
using TLeftRight = TAlignment;

// The major version of "COMCTL32.DLL" (the low byte of the high word of its most
// significant file version), or -1 when the file has no version information. A seam: tests
// set another source (null: the system's again).
using TComctlVersionSource = int (*)();
int ComctlMajorVersion();
int SystemComctlMajorVersion();
// The system's file version of "COMCTL32.DLL" as major * 65536 + minor, -1 without one.
int SystemComctlVersion();
void SetComctlVersionSource(TComctlVersionSource source);

class TCustomKsqOfficeCheckBox : public TCustomControl {
  CLASSLIB_CLASS(TCustomKsqOfficeCheckBox, TCustomControl)
  explicit TCustomKsqOfficeCheckBox(TComponent* owner);
  ~TCustomKsqOfficeCheckBox() override;
  static void Publish(TPublisher<TCustomKsqOfficeCheckBox>& p);

  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight v) { StoreAndInvalidate(alignment_, v); }
  TTextLayout ButtonVertAlign() const { return buttonVertAlign_; }
  void SetButtonVertAlign(TTextLayout v) { StoreAndInvalidate(buttonVertAlign_, v); }
  TColor DisabledFontColor() const { return disabledFontColor_; }
  void SetDisabledFontColor(TColor v) { disabledFontColor_ = v; }
  bool Down() const { return down_; }
  void SetDown(bool v) { down_ = v; }
  bool Ellipsis() const { return ellipsis_; }
  void SetEllipsis(bool v) { StoreAndInvalidate(ellipsis_, v); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TPictureContainer* PictureContainer() const { return pictureContainer_; }
  void SetPictureContainer(TPictureContainer* v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  bool ReturnIsTab() const { return returnIsTab_; }
  void SetReturnIsTab(bool v) { returnIsTab_ = v; }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v) { StoreAndInvalidate(shadowColor_, v); }
  int ShadowOffset() const { return shadowOffset_; }
  void SetShadowOffset(int v) { StoreAndInvalidate(shadowOffset_, v); }
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState v);
  bool Themed() const { return themed_; }
  void SetThemed(bool v) { StoreAndInvalidate(themed_, v); }
  TColor URLColor() const { return urlColor_; }
  void SetURLColor(TColor v) { StoreAndInvalidate(urlColor_, v); }
  std::string Version() const;
  void SetVersion(const std::string&) {}

  virtual void SetChecked(bool v);
  virtual bool GetChecked() const { return state_ == cbChecked; }
  // Flips Checked unless ReadOnly.
  virtual void Toggle();

  bool Hot() const { return hot_; }
  // The glyph comes from the theme rather than the bitmaps.
  bool ThemedGlyph();
  // Where the glyph goes, and the state part the theme draws it in.
  TRect GlyphRect(int width, int height);
  int ThemeState() const;
  // The resource name of the glyph's bitmap.
  const char* GlyphBitmapName() const;
  // The anchor under a client point, or empty.
  std::string AnchorAt(int x, int y);

  TAnchorClick OnAnchorClick, OnAnchorEnter, OnAnchorExit;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

 private:
  template <class T>
  void StoreAndInvalidate(T& field, T v) {
    if (field == v) return;
    field = v;
    Invalidate();
  }
  // Right-aligned or reading right to left, the glyph stands right of the caption.
  bool GlyphOnRight() const { return alignment_ == taRightJustify || UseRightToLeftReading(); }
  bool Inside(int x, int y) { return x >= 0 && y >= 0 && x <= Width() && y <= Height(); }
  void DrawGlyph(TCanvas* canvas);
  bool DrawThemedGlyph(TCanvas* canvas);
  void DrawBitmapGlyph(TCanvas* canvas);
  TMiniHtmlParams CaptionParams(TCanvas* canvas);
  TMiniHtmlResults PlaceCaption(TMiniHtmlParams& params);
  void DrawCaption(TCanvas* canvas);
  void InvalidateGlyphStrip(int width);
  void RedrawGlyph();
  bool DialogChar(TMessage& message);
  void FocusChanged(TMessage& message, bool focused);

  TLeftRight alignment_ = taLeftJustify;
  TTextLayout buttonVertAlign_ = tlTop;
  TColor disabledFontColor_, shadowColor_, urlColor_;
  bool down_ = false, ellipsis_ = false, readOnly_ = false, returnIsTab_ = false, themed_ = false;
  TCustomImageList* images_ = nullptr;
  TPictureContainer* pictureContainer_ = nullptr;
  int shadowOffset_ = 1;
  TCheckBoxState state_ = cbUnchecked;
  bool hot_ = false, hasFocus_ = false, mouseDownSeen_ = false, isXPOrLater_;
  std::string lastAnchor_;
  TCursor loadedCursor_ = crDefault;
  std::unique_ptr<THTMLPictureCache> cache_;
};

class TKsqOfficeCheckBox : public TCustomKsqOfficeCheckBox {
  CLASSLIB_CLASS(TKsqOfficeCheckBox, TCustomKsqOfficeCheckBox)
  explicit TKsqOfficeCheckBox(TComponent* owner);
  static void Publish(TPublisher<TKsqOfficeCheckBox>& p);
  bool Checked() const { return GetChecked(); }
};
