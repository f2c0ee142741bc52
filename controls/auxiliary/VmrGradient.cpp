/*
 * Turns the gradient's colours into a ready list of steps and, when asked, a palette of them.
 * NotifyChanged rebuilds both before it passes the notification on, so a listener reads steps that
 * match the settings. steps_ and palette_ are derived values: they are neither published nor
 * assigned, and RecalcColors drops the old ones before it makes new ones.
 */
#include "VmrGradient.h"

#include <utility>

#include "Streaming.h"
#include "SysUtils.h"
#include "VmrDraw.h"

CLASSLIB_IMPLEMENT(TVmrGradient)

namespace {
// The names stand in the order of TVmrGradientStyle, because SummaryText indexes them by style_.
// The assert below checks the count, not the order.
constexpr const char* kGradientStyleNames[] = {"horizontal",    "vertical",      "square",      "elliptic",
                                               "top left",      "top right",     "bottom left", "bottom right",
                                               "top left diag", "top right diag"};
static_assert(std::size(kGradientStyleNames) == gstTopRightDiagonal + 1);
}  // namespace

// No setter has run yet, so the steps of the default colours are computed here.
TVmrGradient::TVmrGradient() { RecalcColors(); }

TVmrGradient::~TVmrGradient() { FreePalette(); }

void TVmrGradient::Publish(TPublisher<TVmrGradient>& p) {
  p.Property("Color", &TVmrGradient::Color, &TVmrGradient::SetColor).Default(RGBColor(0, 0, 255));
  p.Property("ColorCount", &TVmrGradient::ColorCount, &TVmrGradient::SetColorCount).Default(16);
  p.Property("Style", &TVmrGradient::Style, &TVmrGradient::SetStyle).Default(gstVertical);
  p.Property("EndColor", &TVmrGradient::EndColor, &TVmrGradient::SetEndColor).Default(clBlack);
  p.Property("PaletteRealize", &TVmrGradient::PaletteRealize, &TVmrGradient::SetPaletteRealize).Default(false);
  p.Property("TwoColors", &TVmrGradient::TwoColors, &TVmrGradient::SetTwoColors).Default(true);
}

void TVmrGradient::SetColorList(const std::vector<TColor>& colors) {
  colorList_ = colors;
  NotifyChanged();
}

void TVmrGradient::FreePalette() {
  // The exchange clears the handle as it is deleted, so a later rebuild or the destructor cannot
  // delete it twice.
  if (palette_) DeleteObject(std::exchange(palette_, nullptr));
  steps_.clear();
}

void TVmrGradient::RecalcColors() {
  FreePalette();
  if (twoColors_) {
    ComputeColorSteps(color_, endColor_, colorCount_, &steps_, true);
  } else if (colorList_.size() > 1) {
    // Segment by segment; each appended segment leaves out the colour the last one ended on.
    const auto steps = static_cast<uint8_t>(colorCount_ / colorList_.size());
    // With ColorCount 16 and three colours, steps is 16 / 3 = 5: the first segment gives 5 values
    // and the second 4 more, 9 in all.
    for (size_t i = 0; i + 1 < colorList_.size(); ++i)
      ComputeColorSteps(colorList_[i], colorList_[i + 1], steps, &steps_, i == 0);
  }
  if (paletteRealize_) palette_ = CreateColorPalette(&steps_);
}

void TVmrGradient::NotifyChanged() {
  RecalcColors();
  TVmrObject::NotifyChanged();
}

std::string TVmrGradient::SummaryText() {
  return std::string(kGradientStyleNames[style_]) + ", Col: " + IntToStr(colorCount_) +
         (twoColors_ ? ", 2 col mode" : ", mult. col mode");
}

void TVmrGradient::Assign(TPersistent* source) {
  if (source == this) return;
  auto* gradient = dynamic_cast<TVmrGradient*>(source);
  if (!gradient) return TVmrObject::Assign(source);
  // The palette handle is not copied, because each gradient deletes its own in FreePalette.
  TVmrHoldChanges hold(*this);
  colorCount_ = gradient->colorCount_;
  color_ = gradient->color_;
  style_ = gradient->style_;
  endColor_ = gradient->endColor_;
  paletteRealize_ = gradient->paletteRealize_;
  twoColors_ = gradient->twoColors_;
  colorList_ = gradient->colorList_;
  hold.Release(true);
}

void TVmrGradient::DefineProperties(TFiler* filer) {
  TVmrObject::DefineProperties(filer);
  filer->DefineProperty(
      "ColorList", [this](TReader* r) { ReadColorList(r); }, [this](TWriter* w) { WriteColorList(w); },
      !colorList_.empty());
}

void TVmrGradient::ReadColorList(TReader* reader) {
  colorList_.clear();
  TVmrHoldChanges hold(*this);
  // No count is stored; the end-of-list mark stops the loop, so this has to mirror WriteColorList.
  reader->ReadListBegin();
  while (!reader->EndOfList()) colorList_.push_back(static_cast<TColor>(reader->ReadInteger()));
  reader->ReadListEnd();
  hold.Release(true);
}

void TVmrGradient::WriteColorList(TWriter* writer) {
  writer->WriteListBegin();
  for (TColor color : colorList_) writer->WriteInteger(color);
  writer->WriteListEnd();
}
