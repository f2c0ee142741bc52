// The 3D look of a caption: light and shadow depths and colours, the direction of the
// effect and its style.
#pragma once

#include <cstdint>

#include "Graphics.h"
#include "VmrObject.h"

// The names below follow the enumerators' order; a new value needs its name at the same position.
enum TVmrDisabledStyle : uint8_t { dsAuto, dsStandard, ds3d, dsNone };
CLASSLIB_ENUM(TVmrDisabledStyle, "dsAuto", "dsStandard", "ds3d", "dsNone")
enum TVmrThreeDOrientation : uint8_t { toBottomLeft, toBottomRight, toTopLeft, toTopRight };
CLASSLIB_ENUM(TVmrThreeDOrientation, "toBottomLeft", "toBottomRight", "toTopLeft", "toTopRight")
enum TVmrThreeDStyle : uint8_t {
  // The numeric values index the summary's name table in the .cpp, so reordering the styles means
  // reordering that table and the name list below.
  tdNone,
  tdSunken,
  tdRaised,
  tdSunkenShadow,
  tdRaisedShadow,
  tdPColorSunken,
  tdPColorRaised,
  tdShadow,
  tdOutline,
  tdExtrude,
  tdExtrudeEnh
};
CLASSLIB_ENUM(TVmrThreeDStyle, "tdNone", "tdSunken", "tdRaised", "tdSunkenShadow", "tdRaisedShadow", "tdPColorSunken",
              "tdPColorRaised", "tdShadow", "tdOutline", "tdExtrude", "tdExtrudeEnh")

class TVmr3DCaption : public TVmrObject {
  CLASSLIB_CLASS(TVmr3DCaption, TVmrObject)
  TVmr3DCaption() = default;
  static void Publish(TPublisher<TVmr3DCaption>& p);

  TVmrDisabledStyle DisabledStyle() const { return disabledStyle_; }
  void SetDisabledStyle(TVmrDisabledStyle v) { Store(disabledStyle_, v); }
  uint8_t LightDepth() const { return lightDepth_; }
  // The parameter holds 0..255, and a wider integer is reduced modulo 256 on the way in: passing
  // 256 arrives as 0. The same holds for ShadowDepth.
  void SetLightDepth(uint8_t v) { Store(lightDepth_, v); }
  uint8_t ShadowDepth() const { return shadowDepth_; }
  void SetShadowDepth(uint8_t v) { Store(shadowDepth_, v); }
  TColor LightColor() const { return lightColor_; }
  void SetLightColor(TColor v) { Store(lightColor_, v); }
  TVmrThreeDOrientation Orientation() const { return orientation_; }
  // The one setting Assign does not carry over; a caller that wants it copied must set it
  // separately.
  void SetOrientation(TVmrThreeDOrientation v) { Store(orientation_, v); }
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor v) { Store(shadowColor_, v); }
  TVmrThreeDStyle Style() const { return style_; }
  void SetStyle(TVmrThreeDStyle v) { Store(style_, v); }
  int32_t Tracing() const { return tracing_; }
  void SetTracing(int32_t v) { Store(tracing_, v); }

  // "{raised}", "{Disabled}" for tdNone ...; copying leaves Orientation alone.
  std::string SummaryText() override;
  // A source of another type goes to the base class, and assigning an object to itself returns
  // without a notice.
  void Assign(TPersistent* source) override;

 protected:
  // The seven values Assign copies, without a notice.
  void CopyCaption(TVmr3DCaption* source);

 private:
  // These initialisers repeat the defaults given in Publish; change both together, or a new object
  // will no longer match its published defaults.
  TVmrDisabledStyle disabledStyle_ = dsAuto;
  uint8_t lightDepth_ = 1;
  uint8_t shadowDepth_ = 1;
  TColor lightColor_ = clBtnHighlight;
  TVmrThreeDOrientation orientation_ = toTopLeft;
  TColor shadowColor_ = clBtnShadow;
  // A new caption therefore summarises as "{Disabled}", the name at index 0.
  TVmrThreeDStyle style_ = tdNone;
  int32_t tracing_ = 0;
};
