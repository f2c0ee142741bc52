// Typed cell values (integers, floats, dates) with the grid's error messages, a cell's
// graphic record and the room it needs, and the node indent.
#include <algorithm>

#include "ImgList.h"
#include "KsqGridHidden.h"
#include "KsqGridInternal.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"

// Reads and writes cells as numbers and dates on top of the grid's text, and manages the graphic
// record a cell may carry. Typed access checks the coordinates first and then works on the cell's
// text, which stays the stored form; a bad coordinate or unreadable text raises EKsqGridError.
// Graphic lookups go through GetCellGraphic and so also see the row check box, while creating and
// dropping a record use the one stored in the cell. Columns are real ones, mapped to display
// columns for redraws and widths; rows are displayed ones, except in GetFloatCellAllRows, which
// takes a real row.
CLASSLIB_IMPLEMENT(EKsqGridError)

using namespace ksq_grid_internal;

namespace {
const char* const kNoInteger = "Cell does not contain integer value";
const char* const kNoFloat = "Cell does not contain a float value";
const char* const kInvalidRow = "Invalid row accessed";
const char* const kInvalidColumn = "Invalid column accessed";

// An empty cell and a lone minus read as 0.
bool ReadsAsZero(const std::string& text) { return text.empty() || text == "-"; }

// The number text the float parser takes: the decimal point is always '.'.
double ParseFloatCell(const std::string& text) {
  if (ReadsAsZero(text)) return 0;
  std::string number;
  ExtractNumberText(text, number);
  // A copy, so that setting the separator leaves the global settings as they are.
  TFormatSettings point = FormatSettings;
  point.DecimalSeparator = '.';
  double value = 0;
  // Text in which no number is found fails here instead of reading as 0.
  if (number.empty() || !TryStrToFloat(number, value, point)) throw EKsqGridError(kNoFloat);
  return value;
}

// Graphics placed beside or without the text take their own room; others share the text's.
bool TakesWidth(const TCellGraphic& g, bool hasText) {
  return g.CellHAlign == haBeforeText || g.CellHAlign == haAfterText || !hasText;
}
bool TakesHeight(const TCellGraphic& g, bool hasText) {
  return g.CellVAlign == vaUnderText || g.CellVAlign == vaAboveText || !hasText;
}
// A 0 on an axis means the graphic shares the text's room there: a 16 by 16 image placed before a
// text, neither above nor under it, gives {16, 0}.
TPoint ByPlacement(const TCellGraphic& g, bool hasText, int width, int height) {
  return {TakesWidth(g, hasText) ? width : 0, TakesHeight(g, hasText) ? height : 0};
}
}  // namespace

// ---- Typed values -------------------------------------------------------------------------
void TKsqStringGrid::CheckCol(int col, int count) {
  if (col < 0 || col >= count) throw EKsqGridError(kInvalidColumn);
}

void TKsqStringGrid::CheckRow(int row) {
  // Takes real rows, so hidden ones count: with 10 rows shown and 3 hidden, 0 to 12 pass, while
  // CheckCell stops at 9.
  if (row < 0 || row >= RowCount() + HiddenRowTotal()) throw EKsqGridError(kInvalidRow);
}

void TKsqStringGrid::CheckCell(int col, int row) {
  CheckCol(col, TotalColumnCount());
  if (row < 0 || row >= RowCount()) throw EKsqGridError(kInvalidRow);
}

int TKsqStringGrid::GetIntegerCell(int col, int row) {
  CheckCell(col, row);
  const std::string text = GetCellText(col, row);
  int value = 0;
  // Unlike the float reader, this extracts no number text first; the converter gets the cell's
  // text as it stands.
  if (!ReadsAsZero(text) && !TryStrToInt(text, value)) throw EKsqGridError(kNoInteger);
  return value;
}

void TKsqStringGrid::SetIntegerCell(int col, int row, int value) {
  CheckCell(col, row);
  SetCellText(col, row, IntToStr(value));
  if (hiddenColCount_ > 0) RedrawCell(MapRealToDisplayColumn(col), row);
}

double TKsqStringGrid::GetFloatCell(int col, int row) {
  CheckCell(col, row);
  return ParseFloatCell(GetCellText(col, row));
}

// A hidden row's text comes from its item and passes through the display hooks.
double TKsqStringGrid::GetFloatCellAllRows(int col, int row) {
  CheckCol(col, TotalColumnCount());
  CheckRow(row);
  for (int i = 0; i < hiddenRows_->Count(); ++i) {
    const auto* item = static_cast<const TGridItem*>(hiddenRows_->Items(i));
    if (item->Idx != row) continue;
    // An item may hold fewer columns than the grid; a missing one starts as empty text and reads
    // as 0 unless a display hook fills it.
    std::string text = col < item->Items()->Count() ? item->Items()->Get(col) : std::string();
    GetDisplayText(col, row, text);
    return ParseFloatCell(text);
  }
  // Not among the hidden rows, so the real row is translated to the place where it is shown.
  return ParseFloatCell(GetCellText(col, DisplayRowIndex(row)));
}

void TKsqStringGrid::SetFloatCell(int col, int row, double value) {
  CheckCell(col, row);
  // The cell keeps only the formatted text, so a later read gives back no more digits than
  // FloatFormat wrote.
  SetCellText(col, row, Format(FloatFormat, {value}));
}

void TKsqStringGrid::SetDateCell(int col, int row, TDateTime value) {
  CheckCell(col, row);
  SetCellText(col, row, FormatDateTime(FormatSettings.ShortDateFormat, value));
}

// ---- Graphics -----------------------------------------------------------------------------
// With HotmailRowSelect column 0 shows the row's selection as a check box the grid owns (the
// mark of its real row with RowSelectPersistent, as the row's highlight).
TCellGraphic* TKsqStringGrid::GetCellGraphic(int col, int row) {
  if (col == 0 && mouseActions_->HotmailRowSelect()) {
    // One record serves every row and is refilled on each call, so a caller must use it before
    // asking for another row's. It also takes precedence over a graphic stored in column 0.
    rowCheckGraphic_->CellType = ctRowCheckBox;
    rowCheckGraphic_->CellTransparent = controlLook_->ControlStyle() == csFlat;
    const int marked = row >= 0 && row < RowCount() ? DisjunctFlagRow(row) : row;
    // The bound includes hidden rows because the mark may belong to a real row; a row out of
    // bounds shows unchecked.
    rowCheckGraphic_->CellBoolean = marked >= 0 && marked < RowCount() + HiddenRowTotal() && IsRowSelected(marked);
    return rowCheckGraphic_.get();
  }
  return dynamic_cast<TCellGraphic*>(TBaseGrid::GetCellGraphic(col, row));
}

TCellType TKsqStringGrid::GetCellType(int col, int row) {
  if (col < 0 || row < 0) return ctEmpty;
  const TCellGraphic* graphic = GetCellGraphic(col, row);
  return graphic ? graphic->CellType : ctEmpty;
}

bool TKsqStringGrid::HasCheckBox(int col, int row) { return IsCheckKind(GetCellType(col, row)); }

TCellGraphic* TKsqStringGrid::NewCellGraphic(int col, int row) {
  // Reads the stored record through TBaseGrid, since the override could return the row check box,
  // which rowCheckGraphic_ owns. Pointers to the cell's earlier record are invalid after this.
  delete dynamic_cast<TCellGraphic*>(TBaseGrid::GetCellGraphic(col, row));
  auto graphic = std::make_unique<TCellGraphic>();
  SetCellGraphic(col, row, graphic.get());
  if (hiddenColCount_ > 0) RedrawCell(MapRealToDisplayColumn(col), row);
  // The cell owns the record from here on; the caller gets the pointer to fill it in, not to
  // delete it.
  return graphic.release();
}

// The check boxes of virtual cells and row selection are not the cell's to free.
bool TKsqStringGrid::DropCellGraphic(int col, int row) {
  auto* graphic = dynamic_cast<TCellGraphic*>(TBaseGrid::GetCellGraphic(col, row));
  if (!graphic) return false;
  if (graphic->CellType != ctVirtCheckBox && graphic->CellType != ctRowCheckBox) delete graphic;
  // Cleared even when the record was not deleted, so the cell never keeps a pointer to a freed
  // one.
  PropertiesOf(col, row)->SetGraphicObject(nullptr);
  return true;
}

bool TKsqStringGrid::DropCellGraphicOfType(int col, int row, TCellType type) {
  auto* graphic = dynamic_cast<TCellGraphic*>(TBaseGrid::GetCellGraphic(col, row));
  return graphic && graphic->CellType == type && DropCellGraphic(col, row);
}

TIntList* TKsqStringGrid::CellImageIndexList(int col, int row) {
  const TCellGraphic* graphic = GetCellGraphic(col, row);
  return graphic && graphic->CellType == ctImages ? dynamic_cast<TIntList*>(graphic->GraphicObject) : nullptr;
}

// Image list cells sort by image index, bitmaps and icons by object address: cells sharing one
// object compare equal, but the order between objects carries no meaning. Other kinds tie with
// cells that have no graphic, at -1.
intptr_t TKsqStringGrid::CellGraphicSortKey(int col, int row) {
  const TCellGraphic* graphic = GetCellGraphic(col, row);
  if (!graphic) return -1;
  switch (graphic->CellType) {
    case ctImageList: return graphic->CellIndex;
    case ctBitmap: return reinterpret_cast<intptr_t>(graphic->GraphicObject);
    case ctIcon: return reinterpret_cast<intptr_t>(graphic->Icon);
    default: return -1;
  }
}

TPoint TKsqStringGrid::CellGraphicExtent(int col, int row) {
  const TCellGraphic* graphic = GetCellGraphic(col, row);
  if (!graphic) return {0, 0};
  const TCellGraphic& g = *graphic;
  const bool hasText = !GetCellText(col, row).empty();
  const int cellWidth = ColWidths(MapRealToDisplayColumn(col)), cellHeight = RowHeights(row);
  TCanvas* canvas = Canvas();
  // The canvas may still hold another font, and the radio and full-width button cases below
  // measure text with it.
  canvas->Font()->Assign(Font());
  TPoint size{0, 0};
  bool sizedByText = false;
  switch (g.CellType) {
    case ctBitmap:
      if (auto* bitmap = dynamic_cast<TBitmap*>(g.GraphicObject))
        size = ByPlacement(g, hasText, bitmap->Width(), bitmap->Height());
      break;
    case ctIcon:
      // An icon's height counts even beside text, unlike a bitmap's.
      if (g.Icon) size = {TakesWidth(g, hasText) ? g.Icon->Width() : 0, g.Icon->Height()};
      break;
    case ctImageList:
    case ctDataImage:
      if (gridImages_) size = ByPlacement(g, hasText, gridImages_->Width(), gridImages_->Height());
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: size = {controlLook_->CheckSize(), controlLook_->CheckSize()}; break;
    case ctRadioButton: size = {controlLook_->RadioSize(), controlLook_->RadioSize()}; break;
    case ctRadio:
      if (auto* items = dynamic_cast<TStrings*>(g.GraphicObject)) {
        const int lineHeight = canvas->TextHeight("gh");
        int widest = 0, sum = 0;
        for (int i = 0; i < items->Count(); ++i) {
          const int w = canvas->TextWidth(items->Get(i)) + 12;
          widest = std::max(widest, w);
          sum += w;
        }
        // CellBoolean puts the items side by side, otherwise they stack. Texts 30, 40 and 20 wide
        // with a line height of 13 need 126 by 13 in a row, or 52 by 48 stacked, as each stacked
        // line is at least 16 high.
        size = g.CellBoolean ? TPoint{sum, lineHeight}
                             : TPoint{std::max(12, widest), std::max(16, lineHeight) * items->Count()};
      }
      break;
    case ctImages:
      if (const TIntList* images = dynamic_cast<TIntList*>(g.GraphicObject); images && gridImages_) {
        const int n = images->Count();
        size = g.CellBoolean ? TPoint{n * gridImages_->Width(), gridImages_->Height()}
                             : TPoint{gridImages_->Width(), n * gridImages_->Height()};
      }
      break;
    case ctPicture:
    case ctFilePicture: size = g.FitPicture(cellWidth, cellHeight); break;
    case ctButton:
    case ctBitButton: {
      // Width sits in the low 16 bits and height in the high 16: 0x00140050 is 80 wide and 20
      // high.
      const auto packed = static_cast<uint32_t>(g.CellIndex);
      size = {static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16)};
      sizedByText = g.CellHAlign == haFull;
      // A full-width button asks for its caption's width, and sizedByText keeps the haFull step at
      // the end from replacing that with the cell's current width.
      if (sizedByText) size.x = canvas->TextWidth(g.CellText) + 4;
      else if (hasText && g.CellHAlign == haCenter) size.x = 0;
      // Beside or over a text the button adds no height of its own.
      if (hasText && g.CellVAlign != vaUnderText && g.CellVAlign != vaAboveText) size.y = 0;
      break;
    }
    case ctProgressPie: size = {20, 20}; break;
    case ctInterface:
      if (auto* drawn = dynamic_cast<IGridCellGraphic*>(g.GraphicObject))
        size = {drawn->GetWidth(), drawn->GetHeight()};
      break;
    default: break;
  }
  // Runs after the switch so that full alignment overrides the size of whatever kind was measured.
  if (g.CellVAlign == vaFull) size.y = cellHeight;
  if (g.CellHAlign == haFull && !sizedByText) size.x = cellWidth;
  return size;
}

// ---- Nodes --------------------------------------------------------------------------------
int TKsqStringGrid::GetNodeIndent(int row) {
  if (row < 0 || !HasNodes()) return 0;
  const TCellProperties* p = PropertiesOf(0, row);
  // The level is kept in column 0's properties: level 3 with an indent of 10 gives 30, and a row
  // without properties gives 0.
  return p ? p->NodeLevel() * cellNode_->NodeIndent() : 0;
}
