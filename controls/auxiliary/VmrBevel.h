// A control's border: a custom inner and outer bevel, a standard border style, an edge, or
// the system's own border, with the room it takes (Extent) recomputed at every change.
#pragma once

#include <cstdint>

#include "Graphics.h"
#include "VmrObject.h"
#include "VmrUtils.h"

// Scoped: the class library's own bevel cut uses the same value names.
enum class TVmrBevelStyle : uint8_t { bvNone, bvLowered, bvRaised, bvFrameLowered, bvFrameRaised, bvNormal, bvShadow };
CLASSLIB_ENUM(TVmrBevelStyle, "bvNone", "bvLowered", "bvRaised", "bvFrameLowered", "bvFrameRaised", "bvNormal",
              "bvShadow")
// 0..50
using TVmrBevelWidth = uint8_t;
// 0..255
using TVmrBorderWidth = uint8_t;
enum TVmrFrameSide : uint8_t { fsBottom, fsLeft, fsRight, fsTop };
CLASSLIB_ENUM(TVmrFrameSide, "fsBottom", "fsLeft", "fsRight", "fsTop")
using TVmrFrameSides = TSet<TVmrFrameSide>;
enum TVmrEdgeStyle : uint8_t {
  etRaisedInner,
  etRaisedOuter,
  etSunkenInner,
  etSunkenOuter,
  etBump,
  etEtched,
  etRaised,
  etSunken
};
CLASSLIB_ENUM(TVmrEdgeStyle, "etRaisedInner", "etRaisedOuter", "etSunkenInner", "etSunkenOuter", "etBump", "etEtched",
              "etRaised", "etSunken")
enum TVmrBevelMode : uint8_t { bmCustom, bmStandard, bmEdge, bmWindows };
CLASSLIB_ENUM(TVmrBevelMode, "bmCustom", "bmStandard", "bmEdge", "bmWindows")

class TVmrBevel : public TVmrObject {
  CLASSLIB_CLASS(TVmrBevel, TVmrObject)
  TVmrBevel() = default;
  static void Publish(TPublisher<TVmrBevel>& p);

  // A shadow on one side is a shadow on both: setting one style to bvShadow sets the other
  // too, and leaving bvShadow clears the other; one notice.
  TVmrBevelStyle StyleInner() const { return styleInner_; }
  void SetStyleInner(TVmrBevelStyle v) { SetStyles(styleInner_, styleOuter_, v); }
  TVmrBevelStyle StyleOuter() const { return styleOuter_; }
  void SetStyleOuter(TVmrBevelStyle v) { SetStyles(styleOuter_, styleInner_, v); }
  TVmrBevelWidth WidthInner() const { return widthInner_; }
  void SetWidthInner(TVmrBevelWidth v) { Store(widthInner_, v); }
  TVmrBevelWidth WidthOuter() const { return widthOuter_; }
  void SetWidthOuter(TVmrBevelWidth v) { Store(widthOuter_, v); }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { Store(borderColor_, v); }
  TVmrFrameSides BorderSides() const { return borderSides_; }
  void SetBorderSides(TVmrFrameSides v) { Store(borderSides_, v); }
  TVmrBorderWidth BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(TVmrBorderWidth v) { Store(borderWidth_, v); }
  TVmrBorderWidth BorderInnerWidth() const { return borderInnerWidth_; }
  void SetBorderInnerWidth(TVmrBorderWidth v) { Store(borderInnerWidth_, v); }
  TVmrEdgeStyle EdgeStyle() const { return edgeStyle_; }
  void SetEdgeStyle(TVmrEdgeStyle v) { Store(edgeStyle_, v); }
  TColor LightColor() const { return lightColor_; }
  void SetLightColor(TColor v) { Store(lightColor_, v); }
  TVmrBevelMode Mode() const { return mode_; }
  void SetMode(TVmrBevelMode v) { Store(mode_, v); }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v) { Store(shadowColor_, v); }
  // Notifies only while Mode is bmStandard.
  TVmrBorderStyle StandardStyle() const { return standardStyle_; }
  void SetStandardStyle(TVmrBorderStyle v);
  // The system draws the border (bmWindows then takes no room).
  bool ThemeBorder() const { return themeBorder_; }
  void SetThemeBorder(bool v) { Store(themeBorder_, v); }

  // The room the border takes on each side, as of the last notice; OuterExtent is the
  // outer shadow's reach.
  int32_t Extent() const { return extent_; }
  int32_t OuterExtent() const { return outerExtent_; }
  int32_t CalcExtent() const;

  // Recomputes the extents, then notifies.
  void NotifyChanged() override;
  // "{Custom style}" ...
  std::string SummaryText() override;
  void Assign(TPersistent* source) override;

 private:
  void SetStyles(TVmrBevelStyle& mine, TVmrBevelStyle& other, TVmrBevelStyle value);
  TVmrBevelStyle styleInner_ = TVmrBevelStyle::bvNone;
  TVmrBevelStyle styleOuter_ = TVmrBevelStyle::bvNone;
  TVmrBevelWidth widthInner_ = 1;
  TVmrBevelWidth widthOuter_ = 1;
  TColor borderColor_ = clBtnFace;
  TVmrFrameSides borderSides_ = {fsBottom, fsLeft, fsRight, fsTop};
  TVmrBorderWidth borderWidth_ = 0;
  TVmrBorderWidth borderInnerWidth_ = 0;
  TVmrEdgeStyle edgeStyle_ = etEtched;
  TColor lightColor_ = clBtnHighlight;
  TVmrBevelMode mode_ = bmCustom;
  TColor shadowColor_ = clBtnShadow;
  TVmrBorderStyle standardStyle_ = lsSingleLowered;
  bool themeBorder_ = false;
  int32_t extent_ = 0;
  int32_t outerExtent_ = 0;
};
