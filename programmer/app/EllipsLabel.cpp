/*
 * Paints a label's caption through DrawTextEx, which does the shortening itself. Paint fills the
 * background unless the label is transparent, takes one set of flags from DrawTextFlags and hands
 * it to DrawCaption, once for an enabled label and twice for a disabled one.
 */
#include "EllipsLabel.h"

CLASSLIB_IMPLEMENT(TEllipsLabel)

namespace {
// Stored descriptions (the settings dialog's) name the class.
const bool registeredEllipsLabel = (RegisterClasses({TEllipsLabel::StaticClass()}), true);

constexpr std::uint32_t kEllipsLabelVersion = 0x01000000;

// Flags by property value, in the order of each enumeration.
constexpr UINT kAlignmentFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
constexpr UINT kLayoutFlags[] = {0, DT_VCENTER, DT_BOTTOM};
constexpr UINT kEllipsFlags[] = {0, DT_END_ELLIPSIS, DT_PATH_ELLIPSIS};
}  // namespace

std::string VersionBytesText(std::uint32_t version) {
  return Format("%d.%d.%d.%d", {version >> 24, version >> 16 & 0xFF, version >> 8 & 0xFF, version & 0xFF});
}

void TEllipsLabel::Publish(TPublisher<TEllipsLabel>& p) {
  p.Property("EllipsType", &TEllipsLabel::EllipsType, &TEllipsLabel::SetEllipsType).Default(etNone);
  p.Property("Version", &TEllipsLabel::GetVersion, &TEllipsLabel::SetVersion);
}

void TEllipsLabel::SetEllipsType(TEllipsType value) {
  if (value == ellipsType_) return;
  ellipsType_ = value;
  Invalidate();
}

std::string TEllipsLabel::GetVersion() const { return VersionBytesText(kEllipsLabelVersion); }

UINT TEllipsLabel::DrawTextFlags() const {
  // The property values index the tables directly, so a new enumerator needs its table entry too:
  // etPathEllips, value 2, picks DT_PATH_ELLIPSIS.
  UINT flags = kAlignmentFlags[Alignment()] | (WordWrap() ? DT_WORDBREAK : DT_SINGLELINE) | kLayoutFlags[Layout()] |
               kEllipsFlags[ellipsType_] | (ShowAccelChar() ? 0 : DT_NOPREFIX);
  return DrawTextBiDiModeFlags(flags);
}

void TEllipsLabel::Paint() {
  TCanvas* canvas = Canvas();
  const TRect rect = ClientRect();
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(Color());
    canvas->FillRect(rect);
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  const UINT flags = DrawTextFlags();
  if (Enabled()) {
    DrawCaption(rect, Font()->Color(), flags);
    return;
  }
  // Embossed: a highlight copy one pixel right and down, the shadow copy on top in place.
  TRect shifted = rect;
  OffsetRect(&shifted, 1, 1);
  DrawCaption(shifted, clBtnHighlight, flags);
  DrawCaption(rect, clBtnShadow, flags);
}

void TEllipsLabel::DrawCaption(TRect rect, TColor color, UINT flags) {
  // DrawTextExA takes a writable buffer, so it gets a copy of the caption.
  std::string text = Caption();
  // System colours such as clBtnShadow are not RGB values, which SetTextColor needs.
  SetTextColor(Canvas()->Handle(), ColorToRGB(color));
  DrawTextExA(Canvas()->Handle(), text.data(), static_cast<int>(text.size()), &rect, flags, nullptr);
}
