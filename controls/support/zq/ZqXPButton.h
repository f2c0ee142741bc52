// The XP-look push button: a rounded dark frame around a pale gradient face, an orange
// frame while the mouse is over it, a blue frame while focused or default, a darker face
// while pressed, an optional glyph beside the caption, embossed text when disabled,
// default and cancel keys and a modal result.
#pragma once

#include <memory>

#include "ActnList.h"
#include "ImgList.h"
#include "ZqXPCore.h"
#include "ZqXPDrawing.h"
#include "ZqZQXKUtils.h"

enum TZqXPLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
CLASSLIB_ENUM(TZqXPLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")

class TZqXPCustomButton;

// A button's link to its action: the action's image index always reaches the button, which
// repaints with it; the link's end repaints the button too.
class TZqXPCustomButtonActionLink : public TControlActionLink {
  CLASSLIB_CLASS(TZqXPCustomButtonActionLink, TControlActionLink)
  explicit TZqXPCustomButtonActionLink(TZqXPCustomButton* client = nullptr);
  ~TZqXPCustomButtonActionLink() override;
  bool IsImageIndexLinked() const { return true; }
  void SetImageIndex(int index);

 private:
  TZqXPCustomButton* button_;
};

class TZqXPCustomButton : public TZqXPCustomStyleControl {
  CLASSLIB_CLASS(TZqXPCustomButton, TZqXPCustomStyleControl)
  explicit TZqXPCustomButton(TComponent* owner);
  ~TZqXPCustomButton() override;

  bool AutoGray() const { return autoGray_; }
  virtual void SetAutoGray(bool v);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  bool Default() const { return default_; }
  virtual void SetDefault(bool v);
  TZqPicture* Glyph() const { return glyph_.get(); }
  virtual void SetGlyph(TZqPicture* picture);
  TZqXPLayout Layout() const { return layout_; }
  virtual void SetLayout(TZqXPLayout v);
  bool ShowAccelChar() const { return showAccelChar_; }
  virtual void SetShowAccelChar(bool v);
  bool ShowFocusRect() const { return showFocusRect_; }
  virtual void SetShowFocusRect(bool v);
  bool SmoothEdges() const { return smoothEdges_; }
  virtual void SetSmoothEdges(bool v);
  uint8_t Spacing() const { return spacing_; }
  virtual void SetSpacing(uint8_t v);
  bool WordWrap() const { return wordWrap_; }
  virtual void SetWordWrap(bool v);

  // Framed (hot or focus frame, inset face): pressed with the mouse away, hot, focused,
  // or unless ignoreDefault the default button while no XP-look control is active.
  bool IsSpecialDrawState(bool ignoreDefault) const;
  void Dispatch(TMessage& message) override;
  // The image of the action's image list the button shows, or -1.
  int ImageIndex() const { return imageIndex_; }

 protected:
  friend class TZqXPCustomButtonActionLink;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  void ActionChange(TObject* sender, bool checkDefaults) override;
  void Paint() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void HookResized() override;

 private:
  void GlyphChanged(TObject*);
  void ImageListChange(TObject*);
  TCustomAction* LinkedAction() const;
  TCustomImageList* ActionImages() const;
  TGraphic* GlyphPicture(TBitmap& copy);
  bool DialogKeyClicks(const TMessage& m);
  void PaintFace(TCanvas* canvas, int w, int h);
  void PaintBorder(TCanvas* canvas, int w, int h);
  void PaintContent(TCanvas* canvas, int w, int h);

  bool autoGray_ = true, cancel_ = false, default_ = false;
  bool showAccelChar_ = true, showFocusRect_ = false, smoothEdges_ = true, wordWrap_ = true;
  TZqXPLayout layout_ = blGlyphLeft;
  uint8_t spacing_ = 3;
  std::unique_ptr<TZqPicture> glyph_;
  int imageIndex_ = -1;
  std::unique_ptr<TChangeLink> imageChangeLink_;
  std::unique_ptr<TBitmap> face_, pressedFace_, focusFrame_, hotFrame_;
};

class TZqXPButton : public TZqXPCustomButton {
  CLASSLIB_CLASS(TZqXPButton, TZqXPCustomButton)
  explicit TZqXPButton(TComponent* owner) : TZqXPCustomButton(owner) {}
  static void Publish(TPublisher<TZqXPButton>& p);
};
