// The group box of the programmer's windows: the platform's group box painted by itself,
// with a caption of text and an image-list picture at one of six places on the top or
// bottom edge, a border of three styles with optional round corners, and the parent's
// painting showing through.
#pragma once

#include "ImgList.h"
#include "StdCtrls.h"

// The box's own border style, apart from the forms' TBorderStyle whose first two values
// bear the same names: ksq_groupbox::bsDouble.
namespace ksq_groupbox {
enum TBorderStyle { bsNone, bsSingle, bsDouble };
}  // namespace ksq_groupbox
using TKsqGroupBorderStyle = ksq_groupbox::TBorderStyle;
CLASSLIB_ENUM(TKsqGroupBorderStyle, "bsNone", "bsSingle", "bsDouble")

enum TCaptionPosition { cpTopLeft, cpTopRight, cpTopCenter, cpBottomLeft, cpBottomRight, cpBottomCenter };
CLASSLIB_ENUM(TCaptionPosition, "cpTopLeft", "cpTopRight", "cpTopCenter", "cpBottomLeft", "cpBottomRight",
              "cpBottomCenter")

class TKsqCustomGroupBox : public TCustomGroupBox {
  CLASSLIB_CLASS(TKsqCustomGroupBox, TCustomGroupBox)
  explicit TKsqCustomGroupBox(TComponent* owner);

  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v);
  TKsqGroupBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TKsqGroupBorderStyle v);
  TCaptionPosition CaptionPosition() const { return captionPosition_; }
  void SetCaptionPosition(TCaptionPosition v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool RoundEdges() const { return roundEdges_; }
  void SetRoundEdges(bool v);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool v);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool v) { parentCtl3D_ = v; }
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // The border's width: 1 for none and single, 2 for double; doubled by Ctl3D.
  int BorderWidthOf() const;
  // The caption's place (text and image) in client coordinates.
  TRect CaptionRect();
  // The rectangle the border is drawn on.
  TRect BorderRect();

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void AdjustClientRect(RECT& rect) override;
  void Paint() override;

 private:
  bool HasCaptionOrImage() const;
  int CaptionHeight();
  void Relayout();
  void DrawBorder(TCanvas* canvas, const TRect& b);

  TColor borderColor_;
  TKsqGroupBorderStyle borderStyle_ = ksq_groupbox::bsSingle;
  TCaptionPosition captionPosition_ = cpTopLeft;
  TCustomImageList* images_ = nullptr;
  int imageIndex_ = -1;
  bool transparent_ = true, roundEdges_ = false, ctl3D_ = false, parentCtl3D_ = false;
};

class TKsqGroupBox : public TKsqCustomGroupBox {
  CLASSLIB_CLASS(TKsqGroupBox, TKsqCustomGroupBox)
  explicit TKsqGroupBox(TComponent* owner) : TKsqCustomGroupBox(owner) {}
  static void Publish(TPublisher<TKsqGroupBox>& p);
};
