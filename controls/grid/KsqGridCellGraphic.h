// The per-cell graphic record: what a cell shows besides its text (KsqGridCellGraphic.cpp),
// and the interface of graphics an application draws itself.
#pragma once

#include <string>

#include "Graphics.h"

class TKsqStringGrid;

enum TCellType {
  ctBitmap,
  ctIcon,
  ctNone,
  ctImageList,
  ctCheckBox,
  ctDataCheckBox,
  ctRotated,
  ctDataImage,
  ctNode,
  ctRadio,
  ctEmpty,
  ctImages,
  ctPicture,
  ctFilePicture,
  ctValue,
  ctProgress,
  ctComment,
  ctButton,
  ctBitButton,
  ctVirtCheckBox,
  ctRowCheckBox,
  ctProgressPie,
  ctSummary,
  ctRangeIndicator,
  ctXPProgress,
  ctInterface,
  ctScrollbar,
  ctRadioButton,
  ctBalloon
};
CLASSLIB_ENUM(TCellType, "ctBitmap", "ctIcon", "ctNone", "ctImageList", "ctCheckBox", "ctDataCheckBox", "ctRotated",
              "ctDataImage", "ctNode", "ctRadio", "ctEmpty", "ctImages", "ctPicture", "ctFilePicture", "ctValue",
              "ctProgress", "ctComment", "ctButton", "ctBitButton", "ctVirtCheckBox", "ctRowCheckBox", "ctProgressPie",
              "ctSummary", "ctRangeIndicator", "ctXPProgress", "ctInterface", "ctScrollbar", "ctRadioButton",
              "ctBalloon")
enum TCellVAlign { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
CLASSLIB_ENUM(TCellVAlign, "vaTop", "vaBottom", "vaCenter", "vaUnderText", "vaAboveText", "vaFull")
enum TCellHAlign { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
CLASSLIB_ENUM(TCellHAlign, "haLeft", "haRight", "haCenter", "haBeforeText", "haAfterText", "haFull")

// What a cell shows besides its text. The graphic object (bitmap, picture, file picture,
// radio items, image indexes, balloon lines) and the icon are freed with the record as the
// cell type says: some only when the cell made them (CellCreated), some always.
class TCellGraphic : public TPersistent {
  CLASSLIB_CLASS(TCellGraphic, TPersistent)
  TCellGraphic() = default;
  ~TCellGraphic() override;
  static void Publish(TPublisher<TCellGraphic>& p);
  // The published values; not the graphic object, the icon nor the node value.
  void Assign(TPersistent* source) override;
  // The size at which the picture of a picture cell is drawn in an area of width x height,
  // by the fitting mode in the low byte of CellAngle (CellIndex is the margin); (0, 0) for
  // other cells.
  TPoint FitPicture(int width, int height) const;

  TCellType CellType = ctNone;
  TObject* GraphicObject = nullptr;
  TIcon* Icon = nullptr;
  TCellVAlign CellVAlign = vaTop;
  TCellHAlign CellHAlign = haLeft;
  int CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  bool CellBoolean = false;
  int CellAngle = 0;
  double CellValue = 0;
  int CellErrFrom = 0;
  int CellErrLen = 0;
  std::string CellText;
  // Where the object slots hold colours (progress bars, pies, range indicators): the first
  // slot's and the second's. Neither published nor copied, as the slots are not.
  TColor FirstColor = clNone, SecondColor = clNone;
  // A node's extra value (-1, or the column a group header groups); a radio group's index.
  int VariantValue = 0;
};

// The object of a ctInterface cell: it draws itself, before the text when IsBackground.
class IGridCellGraphic {
 public:
  static constexpr TGUID IID{0xE3049910, 0xE249, 0x4EA2, {0x9E, 0x2B, 0x02, 0x43, 0x1F, 0x4D, 0x17, 0x97}};
  virtual ~IGridCellGraphic() = default;
  virtual void Draw(TCanvas* canvas, const TRect& rect, int col, int row, bool selected, TKsqStringGrid* grid) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual bool IsBackground() = 0;
};
