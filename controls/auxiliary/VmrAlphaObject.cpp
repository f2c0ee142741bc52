#include "VmrAlphaObject.h"

#include <cmath>

#include "Streaming.h"
#include "SysUtils.h"
#include "VmrCont.h"

CLASSLIB_IMPLEMENT(TVmrAlphaObject)

namespace {
// What the summary calls each fill style.
constexpr const char* kFillKinds[] = {"", "", "brush", "bmp", "bmp", "grad"};
static_assert(std::size(kFillKinds) == sfGradient + 1);
}  // namespace

TVmrAlphaObject::TVmrAlphaObject() : fillObject_(std::make_unique<TVmrFillObject>()) {
  fillObject_->OnChanged = TNotifyEvent(this, &TVmrAlphaObject::SubObjectChanged);
}

TVmrAlphaObject::~TVmrAlphaObject() { fillObject_->OnChanged = nullptr; }

void TVmrAlphaObject::Publish(TPublisher<TVmrAlphaObject>& p) {
  // No list is ever kept, so none is stored.
  p.Property("ImageList", &TVmrAlphaObject::ImageList, &TVmrAlphaObject::SetImageList).Stored(false);
  p.Property("ImageIndex", &TVmrAlphaObject::ImageIndex, &TVmrAlphaObject::SetImageIndex).Default(0);
  p.Property("ListIndex", &TVmrAlphaObject::ListIndex, &TVmrAlphaObject::SetListIndex).Default(0);
  p.Property("Strength", &TVmrAlphaObject::Strength, &TVmrAlphaObject::SetStrength)
      .Stored(&TVmrAlphaObject::StrengthStored);
  p.Property("FillObject", &TVmrAlphaObject::FillObject, &TVmrAlphaObject::SetFillObject);
}

bool TVmrAlphaObject::StrengthStored() const { return std::lround(double(strength_) * 1000000) != 600000; }

void TVmrAlphaObject::SetImageList(TVmrCustomImageList*) { RefreshImage(); }

void TVmrAlphaObject::SetImageIndex(int32_t) {
  imageIndex_ = 0;
  RefreshImage();
}

void TVmrAlphaObject::SetListIndex(int32_t) {
  listIndex_ = 0;
  RefreshImage();
}

void TVmrAlphaObject::SetStrength(float) { Store(strength_, 0.0f); }

void TVmrAlphaObject::RefreshImage() {
  fillObject_->ListBitmap()->SetSize(0, 0);
  SubObjectChanged(this);
}

std::string TVmrAlphaObject::SummaryText() {
  const TVmrFillStyle style = fillObject_->Style();
  if (style == sfNone) return "{Disabled}";
  return std::string("{Enabled (") + kFillKinds[style] +
         "), strength: " + FloatToStrF(strength_, TFloatFormat::ffFixed, 5, 3) + "}";
}

void TVmrAlphaObject::Assign(TPersistent* source) {
  if (source == this) return;
  auto* alpha = dynamic_cast<TVmrAlphaObject*>(source);
  if (!alpha) return TVmrObject::Assign(source);
  fillObject_->Assign(alpha->fillObject_.get());
  strength_ = alpha->strength_;
  imageIndex_ = alpha->imageIndex_;
  listIndex_ = alpha->listIndex_;
}

// "Internal" names one of the global container's image lists ("VmrBML30", "VmrIML30").
// No list is kept, so it is never written; read from older streams, the list it names goes
// to the list's setter all the same.
void TVmrAlphaObject::DefineProperties(TFiler* filer) {
  TVmrObject::DefineProperties(filer);
  filer->DefineProperty(
      "Internal", [this](TReader* reader) { SetImageList(GlobalImageListNamed(reader->ReadString())); }, nullptr,
      false);
}
