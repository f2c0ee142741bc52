// The per-cell graphic record: what it frees by cell type, what it copies, and how a
// picture is fitted into its cell.
#include <algorithm>
#include <cmath>

#include "KsqStringGrid.h"

CLASSLIB_IMPLEMENT(TCellGraphic)

namespace {
enum class TFreeRule { Never, WhenCreated, Always };

// What a cell graphic frees of its graphic object (or, for icons, of its icon).
TFreeRule FreeRuleOf(TCellType type) {
  switch (type) {
    case ctBitmap:
    case ctIcon:
    case ctRadio:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton: return TFreeRule::WhenCreated;
    case ctImages:
    case ctBalloon: return TFreeRule::Always;
    default: return TFreeRule::Never;
  }
}

// The size of a picture cell's picture, whatever class holds it.
TPoint PictureSize(TObject* graphic) {
  if (auto* picture = dynamic_cast<TPicture*>(graphic)) return {picture->Width(), picture->Height()};
  if (auto* file = dynamic_cast<TFilePicture*>(graphic)) return {file->Width(), file->Height()};
  if (auto* image = dynamic_cast<TGraphic*>(graphic)) return {image->Width(), image->Height()};
  return {};
}
}  // namespace

TCellGraphic::~TCellGraphic() {
  const TFreeRule rule = FreeRuleOf(CellType);
  if (rule == TFreeRule::Never || (rule == TFreeRule::WhenCreated && !CellCreated)) return;
  if (CellType == ctIcon) delete Icon;
  else delete GraphicObject;
}

void TCellGraphic::Publish(TPublisher<TCellGraphic>& p) {
  p.Property("CellType", &TCellGraphic::CellType);
  p.Property("CellVAlign", &TCellGraphic::CellVAlign);
  p.Property("CellHAlign", &TCellGraphic::CellHAlign);
  p.Property("CellIndex", &TCellGraphic::CellIndex);
  p.Property("CellTransparent", &TCellGraphic::CellTransparent);
  p.Property("CellCreated", &TCellGraphic::CellCreated);
  p.Property("CellBoolean", &TCellGraphic::CellBoolean);
  p.Property("CellAngle", &TCellGraphic::CellAngle);
  p.Property("CellValue", &TCellGraphic::CellValue);
  p.Property("CellErrFrom", &TCellGraphic::CellErrFrom);
  p.Property("CellErrLen", &TCellGraphic::CellErrLen);
  p.Property("CellText", &TCellGraphic::CellText);
}

// The published values are exactly what a copy takes; the objects stay with their cell.
void TCellGraphic::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TCellGraphic*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  if (s != this) AssignPublishedProperties(this, s);
}

// Mode 0 the picture's size, 1 the area, 2 the area keeping the aspect ratio, 3 the
// picture's size when it fits and else the area, 4 the picture's size when it fits and else
// shrunk keeping the ratio. An empty picture counts as ratio 1.
TPoint TCellGraphic::FitPicture(int width, int height) const {
  if (CellType != ctPicture && CellType != ctFilePicture) return {};
  const TPoint size = PictureSize(GraphicObject);
  const int w = size.x, h = size.y;
  const int availW = width - CellIndex, availH = height - CellIndex;
  const double rx = w > 0 ? double(availW) / w : 1.0, ry = h > 0 ? double(availH) / h : 1.0;
  const bool fits = w <= availW && h <= availH;
  auto keepRatio = [&](double x, double y) -> TPoint {
    if (x >= y) return {static_cast<LONG>(std::lround(w * y)), availH};
    return {availW, static_cast<LONG>(std::lround(h * x))};
  };
  switch (CellAngle & 0xFF) {
    case 1: return {availW, availH};
    case 2: return keepRatio(rx, ry);
    case 3: return fits ? TPoint{w, h} : TPoint{availW, availH};
    case 4: return fits ? TPoint{w, h} : keepRatio(std::min(rx, 1.0), std::min(ry, 1.0));
    default: return {w, h};
  }
}
