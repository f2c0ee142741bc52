/*
 * Works out how much room a control's border takes and keeps that figure current as the border's
 * settings change. NotifyChanged is the central step: it derives both extents from the fields and
 * only then passes the notice on. SetStyles keeps the inner and outer styles consistent about
 * shadows, a rule the extent calculation relies on. Assign copies the settings and recomputes the
 * extents instead of copying them.
 */
#include "VmrBevel.h"

CLASSLIB_IMPLEMENT(TVmrBevel)

namespace {
using enum TVmrBevelStyle;
constexpr const char* kModeNames[] = {"Custom style", "Standard style", "Edged style", "Windows style"};
// The mode indexes the table unchecked, so it needs one name for each mode up to bmWindows.
static_assert(std::size(kModeNames) == bmWindows + 1);

bool IsFrame(TVmrBevelStyle style) { return style == bvFrameLowered || style == bvFrameRaised; }

// A bevel of that style and width: its width, and one more for a frame.
int BevelRoom(TVmrBevelStyle style, int width) { return style == bvNone ? 0 : width + (IsFrame(style) ? 1 : 0); }
}  // namespace

void TVmrBevel::Publish(TPublisher<TVmrBevel>& p) {
  using T = TVmrBevel;
  // Same four sides as the initialiser of borderSides_; the two must agree.
  const TVmrFrameSides allSides = {fsBottom, fsLeft, fsRight, fsTop};
  p.Property("StyleInner", &T::StyleInner, &T::SetStyleInner).Default(bvNone);
  p.Property("StyleOuter", &T::StyleOuter, &T::SetStyleOuter).Default(bvNone);
  p.Property("WidthInner", &T::WidthInner, &T::SetWidthInner).Default(1);
  p.Property("WidthOuter", &T::WidthOuter, &T::SetWidthOuter).Default(1);
  p.Property("BorderColor", &T::BorderColor, &T::SetBorderColor).Default(clBtnFace);
  p.Property("BorderSides", &T::BorderSides, &T::SetBorderSides).Default(allSides);
  p.Property("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
  p.Property("BorderInnerWidth", &T::BorderInnerWidth, &T::SetBorderInnerWidth).Default(0);
  p.Property("EdgeStyle", &T::EdgeStyle, &T::SetEdgeStyle).Default(etEtched);
  p.Property("LightColor", &T::LightColor, &T::SetLightColor).Default(clBtnHighlight);
  p.Property("Mode", &T::Mode, &T::SetMode);  // no default: always stored
  p.Property("ShadowColor", &T::ShadowColor, &T::SetShadowColor).Default(clBtnShadow);
  p.Property("StandardStyle", &T::StandardStyle, &T::SetStandardStyle).Default(lsSingleLowered);
}

void TVmrBevel::SetStyles(TVmrBevelStyle& mine, TVmrBevelStyle& other, TVmrBevelStyle value) {
  if (value == mine) return;
  // At most one of these two tests applies, since equal values have already returned. With both
  // styles at bvShadow, setting the inner one to bvRaised gives inner bvRaised and outer bvNone.
  // Going to bvShadow overwrites the other side's style, which is not restored later.
  if (mine == bvShadow) other = bvNone;
  if (value == bvShadow) other = bvShadow;
  mine = value;
  NotifyChanged();
}

void TVmrBevel::SetStandardStyle(TVmrBorderStyle v) {
  if (v == standardStyle_) return;
  standardStyle_ = v;
  // Outside bmStandard the extents don't depend on this value, so it is just kept until the mode
  // uses it.
  if (mode_ == bmStandard) NotifyChanged();
}

int32_t TVmrBevel::CalcExtent() const {
  switch (mode_) {
    case bmCustom:
      // Testing the inner style is enough because SetStyles sets both sides to bvShadow together.
      // Border width and outer width are left out here; the latter counts in OuterExtent.
      if (styleInner_ == bvShadow) return widthInner_ + borderInnerWidth_;
      // With border width 2, inner border width 1, a raised frame of width 1 outside and a lowered
      // bevel of width 1 inside, this is 2 + 1 + 2 + 1 = 6.
      return borderWidth_ + borderInnerWidth_ + BevelRoom(styleOuter_, widthOuter_) +
             BevelRoom(styleInner_, widthInner_);
    case bmStandard: return FrameWidth(standardStyle_) + borderInnerWidth_;
    // One side or all four give the same 2; only an empty set drops it.
    case bmEdge: return (borderSides_.Empty() ? 0 : 2) + borderInnerWidth_;
    case bmWindows: return themeBorder_ ? 0 : borderInnerWidth_ + 2;
  }
  return 0;
}

void TVmrBevel::NotifyChanged() {
  // Both extents are set before the base call so that a handler reads the new room. For a custom
  // shadow with inner width 1, outer width 3 and inner border width 2, Extent is 3 and OuterExtent
  // 6.
  extent_ = CalcExtent();
  outerExtent_ = mode_ == bmCustom && styleOuter_ == bvShadow ? widthInner_ + widthOuter_ + borderInnerWidth_ : extent_;
  TVmrObject::NotifyChanged();
}

std::string TVmrBevel::SummaryText() { return std::string("{") + kModeNames[mode_] + "}"; }

void TVmrBevel::Assign(TPersistent* source) {
  if (source == this) return;
  auto* bevel = dynamic_cast<TVmrBevel*>(source);
  if (!bevel) return TVmrObject::Assign(source);
  styleInner_ = bevel->styleInner_;
  styleOuter_ = bevel->styleOuter_;
  widthInner_ = bevel->widthInner_;
  widthOuter_ = bevel->widthOuter_;
  borderColor_ = bevel->borderColor_;
  borderSides_ = bevel->borderSides_;
  borderWidth_ = bevel->borderWidth_;
  borderInnerWidth_ = bevel->borderInnerWidth_;
  edgeStyle_ = bevel->edgeStyle_;
  lightColor_ = bevel->lightColor_;
  mode_ = bevel->mode_;
  shadowColor_ = bevel->shadowColor_;
  standardStyle_ = bevel->standardStyle_;
  themeBorder_ = bevel->themeBorder_;
  // Needed even though every setting is copied: the extents are not, and are derived here.
  NotifyChanged();
}
