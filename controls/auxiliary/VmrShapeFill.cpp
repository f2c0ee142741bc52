/*
 * Keeps a fill's two bitmaps and gradient with its style and tile mode, and turns changes into
 * notices. The bitmap and gradient report through SubObjectChanged, the style and mode through
 * Store, and both ways end in NotifyChanged. Assign holds these notices so that a whole copy
 * reports once.
 */
#include "VmrShapeFill.h"

CLASSLIB_IMPLEMENT(TVmrShapeFill)

namespace {
constexpr const char* kFillStyleNames[] = {"Disabled", "BitmapBrush", "Brush", "Bitmap", "BitmapList", "Gradient"};
// SummaryText indexes the names by style, so a style without its name must not compile.
static_assert(std::size(kFillStyleNames) == sfGradient + 1);
}  // namespace

TVmrShapeFill::TVmrShapeFill()
    : bitmap_(std::make_unique<TBitmap>()),
      listBitmap_(std::make_unique<TBitmap>()),
      gradient_(std::make_unique<TVmrGradient>()) {
  bitmap_->OnChange = TNotifyEvent(this, &TVmrShapeFill::SubObjectChanged);
  gradient_->OnChanged = TNotifyEvent(this, &TVmrShapeFill::SubObjectChanged);
}

TVmrShapeFill::~TVmrShapeFill() {
  // Unhooked first, so that nothing the members do while being destroyed calls back into this
  // object.
  bitmap_->OnChange = nullptr;
  listBitmap_->OnChange = nullptr;
  gradient_->OnChanged = nullptr;
}

void TVmrShapeFill::Publish(TPublisher<TVmrShapeFill>& p) {
  p.Property("Bitmap", &TVmrShapeFill::Bitmap, &TVmrShapeFill::SetBitmap);
  p.Property("Gradient", &TVmrShapeFill::Gradient, &TVmrShapeFill::SetGradient);
  p.Property("Style", &TVmrShapeFill::Style, &TVmrShapeFill::SetStyle).Default(sfBrush);
  p.Property("TileMode", &TVmrShapeFill::TileMode, &TVmrShapeFill::SetTileMode).Default(tmTile);
}

std::string TVmrShapeFill::SummaryText() { return std::string("{") + kFillStyleNames[style_] + "}"; }

void TVmrShapeFill::CopyPictures(TVmrShapeFill* source) {
  bitmap_->Assign(source->bitmap_.get());
  listBitmap_->Assign(source->listBitmap_.get());
  gradient_->Assign(source->gradient_.get());
}

void TVmrShapeFill::Assign(TPersistent* source) {
  if (source == this) return;
  auto* fill = dynamic_cast<TVmrShapeFill*>(source);
  if (!fill) return TVmrObject::Assign(source);
  TVmrHoldChanges hold(*this);
  CopyPictures(fill);
  // Written directly, not through Store; the release below sends the notice.
  style_ = fill->style_;
  tileMode_ = fill->tileMode_;
  hold.Release(true);
}
