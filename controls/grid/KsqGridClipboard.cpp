// The grid's exchange with the system clipboard: the selection copied as tab-separated text,
// its top-left cell as rich text and the block in the grid's own format ("TKsqStringGrid
// Cells": component images of the records below, one after the other); the richest allowed
// format pasted; the smart fill of a larger selection (one cell repeated, integer, decimal
// and date series, the pasted lines or block repeated); and cut. The clipboard is opened and
// closed within each call. Blocks come from other programs: they are read whole and checked
// (KsqGridExchange.cpp) before the grid changes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>

#include "Clipbrd.h"
#include "KsqGridEditors.h"
#include "KsqGridExchange.h"
#include "KsqGridFooter.h"
#include "KsqGridSettings.h"
#include "KsqStringGrid.h"
#include "KsqUtil.h"
#include "MiniHtmlHelpers.h"

// ---- Records of a cell's properties, graphic and graphic object ---------------------------
class TGridCellPropIO : public TComponent {
  // The record owns its own TCellProperties, so streaming into it leaves the grid's cell alone
  // until PlaceBlockFormats copies the result over.
  CLASSLIB_CLASS(TGridCellPropIO, TComponent)
  explicit TGridCellPropIO(TComponent* owner) : TComponent(owner), properties_(std::make_unique<TCellProperties>()) {}
  // The published names are part of the block format: they are written into the component image
  // and looked up again on reading, so renaming one breaks the exchange with programs that use the
  // old name.
  static void Publish(TPublisher<TGridCellPropIO>& p) {
    p.Property("CellProperties", &TGridCellPropIO::CellProperties, &TGridCellPropIO::SetCellProperties);
    p.Property("HasGraphic", &TGridCellPropIO::HasGraphic);
  }
  TCellProperties* CellProperties() const { return properties_.get(); }
  // Copies the values; the caller keeps its object.
  void SetCellProperties(TCellProperties* v) { properties_->Assign(v); }
  // Announces that a graphic record follows this one in the stream. WriteBlockCell sets it and
  // writes the next record by the same flag, so the two cannot disagree.
  bool HasGraphic = false;

 private:
  std::unique_ptr<TCellProperties> properties_;
};

// Carries the graphic's own settings. The bitmap, icon or list it shows travels in a separate
// record after this one, and ReadBlockGraphic drops any object pointers that came through Assign.
class TGridGraphicIO : public TComponent {
  CLASSLIB_CLASS(TGridGraphicIO, TComponent)
  explicit TGridGraphicIO(TComponent* owner) : TComponent(owner), graphic_(std::make_unique<TCellGraphic>()) {}
  static void Publish(TPublisher<TGridGraphicIO>& p) {
    p.Property("CellGraphic", &TGridGraphicIO::CellGraphic, &TGridGraphicIO::SetCellGraphic);
  }
  TCellGraphic* CellGraphic() const { return graphic_.get(); }
  void SetCellGraphic(TCellGraphic* v) { graphic_->Assign(v); }

 private:
  std::unique_ptr<TCellGraphic> graphic_;
};

// The object records: each owns one object of its class, published under Name.
template <class Self, class Object>
class TGridObjectIO : public TComponent {
 public:
  // The object exists from the start, so a record that is given nothing still writes a valid,
  // empty object.
  explicit TGridObjectIO(TComponent* owner) : TComponent(owner), object_(std::make_unique<Object>()) {}
  Object* Value() const { return object_.get(); }
  // Copies into the owned object, which lets the write functions pass a cell's live object without
  // giving it away.
  void SetValue(Object* v) { object_->Assign(v); }
  // Hands the object over to a cell graphic.
  Object* Release() { return object_.release(); }

 private:
  std::unique_ptr<Object> object_;
};

// Makes one streamable class per object type; they differ in the class name, the owned object and
// the published name. The reader must use the same class as the writer, as the pairs in
// kObjectRecords do.
#define KSQ_GRID_OBJECT_IO(Self, Object, Name)                                                    \
  class Self : public TGridObjectIO<Self, Object> {                                               \
    CLASSLIB_CLASS(Self, TComponent)                                                              \
    using TGridObjectIO::TGridObjectIO;                                                           \
    static void Publish(TPublisher<Self>& p) { p.Property(Name, &Self::Value, &Self::SetValue); } \
  };
KSQ_GRID_OBJECT_IO(TGridBMPIO, TBitmap, "Bitmap")
KSQ_GRID_OBJECT_IO(TGridIconIO, TIcon, "Icon")
KSQ_GRID_OBJECT_IO(TGridPicIO, TPicture, "Picture")
KSQ_GRID_OBJECT_IO(TGridFilePicIO, TFilePicture, "Picture")
#undef KSQ_GRID_OBJECT_IO

CLASSLIB_IMPLEMENT(TGridCellPropIO)
CLASSLIB_IMPLEMENT(TGridGraphicIO)
CLASSLIB_IMPLEMENT(TGridBMPIO)
CLASSLIB_IMPLEMENT(TGridIconIO)
CLASSLIB_IMPLEMENT(TGridPicIO)
CLASSLIB_IMPLEMENT(TGridFilePicIO)

namespace {
// Windows identifies a registered format by its name, so these texts must stay exactly as they are
// for other programs to find the data.
constexpr char kRichTextFormat[] = "Rich Text Format";
constexpr char kCellsFormat[] = "TKsqStringGrid Cells";

// Registering a name again returns the same number, so no id has to be kept between calls.
UINT RichTextFormat() { return RegisterClipboardFormatA(kRichTextFormat); }
UINT CellsFormat() { return RegisterClipboardFormatA(kCellsFormat); }

// The graphic types whose object the graphic owns only when it made it.
bool OwnsObjectWhenCreated(TCellType type) {
  // These are the same types that have a row in kObjectRecords. Keep the two in step: a type added
  // to the table but not here would have its object written even when the graphic merely borrows
  // it.
  switch (type) {
    case ctBitmap:
    case ctIcon:
    case ctRadio:
    case ctImages:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton: return true;
    default: return false;
  }
}

// ---- Object records by graphic type: writing the cell's object, reading a new one ----------
template <class Record>
void WriteRecord(TStream* stream, Record& record) {
  stream->WriteComponent(&record);
}

// An object of another class, or none, gives an empty bitmap record; the record is written in
// either case, because the graphic record before it leads the reader to expect one.
void WriteBitmapRecord(TStream* s, const TCellGraphic& g) {
  TGridBMPIO record(nullptr);
  if (auto* bitmap = dynamic_cast<TBitmap*>(g.GraphicObject)) record.SetValue(bitmap);
  WriteRecord(s, record);
}

void WriteIconRecord(TStream* s, const TCellGraphic& g) {
  TGridIconIO record(nullptr);
  // The icon has a field of its own, apart from GraphicObject.
  if (g.Icon) record.SetValue(g.Icon);
  WriteRecord(s, record);
}

void WriteRadioRecord(TStream* s, const TCellGraphic& g) {
  TGridSLIO record(nullptr);
  if (auto* items = dynamic_cast<TStrings*>(g.GraphicObject)) record.Strings()->Assign(items);
  WriteRecord(s, record);
}

// The image indexes travel as strings: the list's comma text is split into items, so indexes 3 and
// 7 become the items "3" and "7". ReadBlockGraphic joins them with CommaText before it fills a new
// TIntList.
void WriteImagesRecord(TStream* s, const TCellGraphic& g) {
  TGridSLIO record(nullptr);
  if (auto* list = dynamic_cast<TIntList*>(g.GraphicObject)) record.Strings()->SetCommaText(list->GetCommaValues());
  WriteRecord(s, record);
}

// The graphic object may be a whole TPicture or a bare TGraphic. A bare one is wrapped in the
// record's picture, so the reader gets a TPicture either way.
void WritePictureRecord(TStream* s, const TCellGraphic& g) {
  TGridPicIO record(nullptr);
  if (auto* picture = dynamic_cast<TPicture*>(g.GraphicObject)) record.SetValue(picture);
  else if (auto* graphic = dynamic_cast<TGraphic*>(g.GraphicObject)) record.Value()->Assign(graphic);
  WriteRecord(s, record);
}

void WriteFilePictureRecord(TStream* s, const TCellGraphic& g) {
  TGridFilePicIO record(nullptr);
  if (auto* file = dynamic_cast<TFilePicture*>(g.GraphicObject)) record.SetValue(file);
  WriteRecord(s, record);
}

// Reads one component image into a new record. The image runs from Start up to but not including
// End, so 120 to 200 is 80 bytes. They are copied into a stream of their own, so that reading
// cannot run on into the next record. The limits come from ParseCellBlock and are not tested again
// here.
template <class Record>
std::unique_ptr<Record> ReadRecord(const uint8_t* bytes, const TBlockImage& image) {
  auto record = std::make_unique<Record>(nullptr);
  TMemoryStream stream;
  stream.WriteBuffer(bytes + image.Start, static_cast<int32_t>(image.End - image.Start));
  stream.SetPosition(0);
  stream.ReadComponent(record.get());
  return record;
}

// Release takes the object out of the temporary record before that record is destroyed at the end
// of the statement. From then on the graphic holds the sole pointer to it.
template <class Record>
void ReadObjectInto(TCellGraphic& g, const uint8_t* bytes, const TBlockImage& image) {
  g.GraphicObject = ReadRecord<Record>(bytes, image)->Release();
}

void ReadIconInto(TCellGraphic& g, const uint8_t* bytes, const TBlockImage& image) {
  g.Icon = ReadRecord<TGridIconIO>(bytes, image)->Release();
}

// The strings belong to the temporary record and go with it, so they are copied into a list that
// the graphic can keep.
void ReadRadioInto(TCellGraphic& g, const uint8_t* bytes, const TBlockImage& image) {
  auto items = std::make_unique<TStringList>();
  items->Assign(ReadRecord<TGridSLIO>(bytes, image)->Strings());
  g.GraphicObject = items.release();
}

// Write and Read of a row must use the same record class, since the bytes written by one are what
// the other streams in.
struct TObjectRecordRow {
  TCellType Type;
  void (*Write)(TStream*, const TCellGraphic&);
  void (*Read)(TCellGraphic&, const uint8_t*, const TBlockImage&);  // null: done by the grid
};

// Bitmap and bit button share one record class. The images row has no reader because its TIntList
// is built with the cell's column and row, which Read does not receive.
constexpr TObjectRecordRow kObjectRecords[] = {
    {ctBitmap, WriteBitmapRecord, ReadObjectInto<TGridBMPIO>},
    {ctBitButton, WriteBitmapRecord, ReadObjectInto<TGridBMPIO>},
    {ctIcon, WriteIconRecord, ReadIconInto},
    {ctRadio, WriteRadioRecord, ReadRadioInto},
    {ctImages, WriteImagesRecord, nullptr},
    {ctPicture, WritePictureRecord, ReadObjectInto<TGridPicIO>},
    {ctFilePicture, WriteFilePictureRecord, ReadObjectInto<TGridFilePicIO>},
};

// Null means that the type has no object record; WriteBlockCell then writes nothing after the
// graphic record, and ReadBlockGraphic leaves the object empty.
const TObjectRecordRow* ObjectRecordOf(TCellType type) {
  for (const TObjectRecordRow& row : kObjectRecords)
    if (row.Type == type) return &row;
  return nullptr;
}

// What a properties copy takes beyond Assign; window and object references stay behind.
void CopyProperties(TCellProperties& target, const TCellProperties& source) {
  target.Assign(const_cast<TCellProperties*>(&source));
  target.SetBrushColorTo(source.BrushColorTo());
  target.SetGradientDirection(source.GradientDirection());
}

// Both ends are included: widths 64, 80 and 64 of columns 2 to 4 give "64,80,64". A range whose
// last lies before its first gives an empty string.
std::string JoinSizes(int first, int last, const std::function<int(int)>& size) {
  std::string out;
  for (int i = first; i <= last; ++i) out += (i > first ? "," : "") + std::to_string(size(i));
  return out;
}

// The window handle cut to an int serves as the grid's mark in the block header, where
// PasteCellBlock compares it to tell its own copies from those of other grids. It means nothing
// beyond the life of the window.
int GridId(TWinControl* grid) { return static_cast<int>(reinterpret_cast<intptr_t>(grid->Handle())); }

// The block cell a paste places at the paste's cell: the first one, or column and row 0 of a
// whole grid.
std::pair<int64_t, int64_t> BlockOrigin(const TCellBlock& block) {
  // The cells carry the positions they had in the source grid, and taking this origin off makes
  // them relative. A whole grid keeps its positions as they are, so its cells are offset by the
  // paste position alone.
  if (block.FullGrid || block.Cells.empty()) return {0, 0};
  return {block.Cells.front().Col, block.Cells.front().Row};
}
}  // namespace

// A pasted cell block while the smart fill repeats it: its cells by the grid cells the paste
// put them in, so each copy takes the formats of the cell it repeats, as the first copy did.
struct TRepeatedBlock {
  // The map points into Block.Cells, and the cells hold byte ranges within Bytes, so neither may
  // change while the map is in use; a copy of this struct would still point into the original. If
  // two cells land on the same position the later one stays in the map, just as it overwrites the
  // earlier one in ApplyCellBlock.
  TRepeatedBlock(std::vector<uint8_t> bytes, TGridCoord at) : Bytes(std::move(bytes)) {
    Block = ParseCellBlock(Bytes.data(), Bytes.size());
    const auto [originCol, originRow] = BlockOrigin(Block);
    for (const TBlockCell& cell : Block.Cells)
      Cells[{at.X + cell.Col - originCol, at.Y + cell.Row - originRow}] = &cell;
  }
  std::vector<uint8_t> Bytes;
  TCellBlock Block;
  std::map<std::pair<int64_t, int64_t>, const TBlockCell*> Cells;
};

// ---- Copy ---------------------------------------------------------------------------------
void TKsqStringGrid::ExpandSelectionToMerged() {
  // A selection corner inside a merged cell would cut that cell in two. The top-left corner can
  // move the left and top edges outwards, the bottom-right corner the right and bottom edges; the
  // selection is never made smaller.
  const TGridRect s = Selection();
  TGridRect e = s;
  if (CellIsMerged(s.Left, s.Top)) {
    const TGridCoord base = ResolveBaseCell(s.Left, s.Top);
    e.Left = std::min(e.Left, base.X);
    e.Top = std::min(e.Top, base.Y);
  }
  if (CellIsMerged(s.Right, s.Bottom)) {
    const TGridCoord base = ResolveBaseCell(s.Right, s.Bottom);
    // The span counts the cells beyond the base cell: base column 2 with a span of 1 reaches
    // column 3.
    const TGridCoord span = GetCellSpan(base.X, base.Y);
    e.Right = std::max(e.Right, base.X + span.X);
    e.Bottom = std::max(e.Bottom, base.Y + span.Y);
  }
  if (!(e == s)) SetSelection(e);
}

void TKsqStringGrid::CopySelection() {
  ExpandSelectionToMerged();
  // Separately selected rows or columns are copied by walking the whole grid and leaving out what
  // is not selected. The cell block can describe one rectangle only, so when that format is
  // allowed the plain selection is copied instead.
  const bool disjunct = mouseActions_->DisjunctRowSelect() || mouseActions_->DisjunctColSelect();
  if (disjunct && !navigation_->AllowFmtClipboard)
    CopyCellsAsText(TGridRect{0, 0, ColCount() - 1, RowCount() - 1}, true);
  else CopyCellsAsText(Selection(), false);
  // Tells a copy from a cut when the cells are pasted later; CutSelection calls this method and
  // then sets the flag back to false.
  lastCopy_ = true;
}

bool TKsqStringGrid::CopiesRow(int row, bool selectedOnly) {
  // Rows are filtered only in a copy of separately selected rows. With separate columns switched
  // on as well, the columns decide and each row passes.
  if (!mouseActions_->DisjunctRowSelect() || !selectedOnly || mouseActions_->DisjunctColSelect()) return true;
  // Persistent marks are kept by real row index, the others by the displayed row. A row outside
  // the list of marks counts as not selected.
  const int mark = mouseActions_->RowSelectPersistent ? RealRowIndex(row) : row;
  return mark >= 0 && mark < static_cast<int>(disjunctRows_.size()) && disjunctRows_[mark];
}

bool TKsqStringGrid::CopiesCol(int col, bool selectedOnly) {
  return !mouseActions_->DisjunctColSelect() || !selectedOnly || IsColSelected(col);
}

// The steps build on each other: the formatted text, then the true or false text for a checkbox
// that gave none, then rich text reduced to plain. OnSaveCell comes last, so its handler sees the
// plain text. The column is a real one, the row a displayed one that is converted for the checkbox
// state.
std::string TKsqStringGrid::SaveCellText(int col, int row) {
  std::string value;
  GetFormattedCellText(col, row, value);
  if (value.empty() && GetCellType(col, row) == ctCheckBox) {
    bool state = false;
    GetCheckBoxState(col, RealRowIndex(row), state);
    value = state ? CheckTrueText(col, row) : CheckFalseText(col, row);
  }
  if (GetCellTextKind(value, false) == ctkRichText) value = RichTextPlain(value);
  OnSaveCell(this, col, row, value);
  return value;
}

// Uses the shared RichMeasure control as the converter, so whatever that control held before is
// replaced.
std::string TKsqStringGrid::RichTextPlain(const std::string& rtf) {
  TKsqRichEdit* rich = Editors()->RichMeasure;
  TStringStream stream(rtf);
  rich->Lines()->LoadFromStream(&stream);
  return rich->Text();
}

// Wide text in the system code page; tags or rich text as plain text; quoted last, so line
// breaks that the tag removal made stay in the cell too.
std::string TKsqStringGrid::CopiedCellText(int realCol, int row) {
  std::string value = SaveCellText(realCol, row);
  if (value.compare(0, 2, "|\\") == 0) {
    std::wstring wide;
    CellTextToWide(value, wide);
    value = WideToAnsi(wide);
  }
  // A closing tag is what marks the text as HTML. When tags are to be copied, the text goes on to
  // the rich text test below and otherwise keeps its tags.
  if (!navigation_->CopyHTMLTagsToClipboard && value.find("</") != std::string::npos)
    value = minihtml::HtmlToPlainText(GetCellText(realCol, row));
  else if (value.find("{\\") != std::string::npos) value = RichTextPlain(GetCellText(realCol, row));
  return QuoteCopiedValue(value);
}

void TKsqStringGrid::CopyCellsAsText(const TGridRect& r, bool selectedOnly) {
  // Remembered for the paste, which reports the origin to CellsPasted as long as the clipboard
  // still holds this copy. A copy of separate rows or columns has the origin 0, 0.
  copyOriginCol_ = r.Left;
  copyOriginRow_ = r.Top;
  std::string text;
  for (int row = r.Top; row <= r.Bottom; ++row) {
    if (!CopiesRow(row, selectedOnly)) continue;
    std::string line;
    for (int col = r.Left; col <= r.Right; ++col) {
      if (!CopiesCol(col, selectedOnly)) continue;
      CellNotify(col, row);
      line += CopiedCellText(ToRealColumn(col), row) + '\t';
    }
    // Each cell added a tab after itself, so "a" and "b" stand as a, tab, b, tab, and the last tab
    // goes. The line is empty when no column was copied, and pop_back on an empty string is
    // undefined.
    if (!line.empty()) line.pop_back();
    text += line;
    // A range of several rows ends each line with a break, the last one included; a single row has
    // none, so one cell copied into a text editor brings no new line. PasteText allows for the
    // break at the end.
    if (r.Bottom > r.Top) text += "\r\n";
  }
  SetClipboardText(text);
  if (navigation_->AllowRTFClipboard) CopyRTFCell(r.Left, r.Top);
  if (navigation_->AllowFmtClipboard) CopyCellBlock(r);
  // Read after the last format is put on the clipboard, because every change of the clipboard's
  // contents moves this number on. Read earlier, it would make PastedOrigin take the grid's own
  // copy for someone else's.
  copySequence_ = GetClipboardSequenceNumber();
}

void TKsqStringGrid::CopyRTFCell(int col, int row) {
  const std::string text = GetCellText(col, row);
  // The format is offered only when the text holds an opening brace followed by a backslash, as
  // rich text does; a plain cell adds nothing here.
  if (text.find("{\\") == std::string::npos) return;
  // The size includes the terminating null, by which readers of this format find the end.
  AddClipboardBlock(RichTextFormat(), text.c_str(), text.size() + 1, Handle());
}

void TKsqStringGrid::CopyCellBlock(const TGridRect& r) {
  TMemoryStream stream;
  WriteCellBlock(r, &stream);
  AddClipboardBlock(CellsFormat(), stream.Memory(), static_cast<size_t>(stream.Size()), Handle());
}

// ---- The cell-block stream ----------------------------------------------------------------
void TKsqStringGrid::WriteCellBlock(const TGridRect& r, TStream* stream) {
  // The first argument is the phase: 0 at the start, 1 for a row, 2 at the end; the row is -1
  // where none applies.
  BlockProgress(0, -1);
  TGridPropIO header(nullptr);
  header.ColCount = r.Right - r.Left + 1;
  header.RowCount = r.Bottom - r.Top + 1;
  header.ColWidths = JoinSizes(r.Left, r.Right, [this](int col) { return ColWidths(col); });
  header.RowHeights = JoinSizes(r.Top, r.Bottom, [this](int row) { return RowHeights(row); });
  // A range as large as the grid is marked as a whole grid. Pasting it clears the target and takes
  // over its size, widths and heights, which a partial block does not do.
  header.FullGrid = header.ColCount == ColCount() && header.RowCount == RowCount();
  header.ID = GridId(this);
  // The header comes first, then the cells row by row. Each cell is one to four records: text,
  // properties, graphic and object, where each record can follow only if the one before it is
  // there.
  stream->WriteComponent(&header);
  int reported = -1;
  for (int row = r.Top; row <= r.Bottom; ++row) {
    for (int col = r.Left; col <= r.Right; ++col) WriteBlockCell(stream, col, row);
    if (OnFileProgress) {
      // Halves go to the even neighbour, as the default rounding does.
      const int progress =
          static_cast<int>(std::nearbyint(static_cast<double>(row - r.Top) * 100.0 / std::max(1, r.Bottom - r.Top)));
      // The event is raised only when the whole percentage changes. In a range of nine rows the
      // second row stands at 12.5, which is reported as 12, and the fourth at 37.5, reported as
      // 38. Starting from -1 lets the first 0 through, and a single row divides by 1 instead of 0.
      if (progress != reported) OnFileProgress(this, static_cast<int16_t>(progress));
      reported = progress;
    }
    BlockProgress(1, row);
  }
  BlockProgress(2, -1);
}

// Col and Row are stored as positions in this grid, not relative to the range; the pasting side
// takes the origin off. A cell without properties ends after its first record.
void TKsqStringGrid::WriteBlockCell(TStream* stream, int col, int row) {
  TGridCellIO cell(nullptr);
  cell.Col = col;
  cell.Row = row;
  cell.Cell = GetCellText(col, row);
  const TCellProperties* properties = PropertiesOf(col, row);
  cell.HasProp = properties != nullptr;
  stream->WriteComponent(&cell);
  if (!properties) return;
  TGridCellPropIO propIO(nullptr);
  CopyProperties(*propIO.CellProperties(), *properties);
  // The control is a pointer into this process and has no meaning in a stream.
  propIO.CellProperties()->SetControl(nullptr);
  const auto* graphic = dynamic_cast<const TCellGraphic*>(GraphicOfProperties(properties));
  // For a type with an object, the graphic is written only if it made that object itself. A bitmap
  // that the application lent to the cell is left out together with its graphic record, while
  // types without an object need only be non-empty.
  propIO.HasGraphic =
      graphic && graphic->CellType != ctEmpty && (!OwnsObjectWhenCreated(graphic->CellType) || graphic->CellCreated);
  stream->WriteComponent(&propIO);
  if (!propIO.HasGraphic) return;
  TGridGraphicIO graphicIO(nullptr);
  graphicIO.SetCellGraphic(const_cast<TCellGraphic*>(graphic));
  stream->WriteComponent(&graphicIO);
  if (const TObjectRecordRow* record = ObjectRecordOf(graphic->CellType)) record->Write(stream, *graphic);
}

void TKsqStringGrid::ReadCellBlock(int col, int row, TStream* stream) {
  // Takes everything from the stream's current position to its end; a position at or past the end
  // gives an empty block of bytes.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, stream->Size() - stream->Position())));
  if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  ApplyCellBlock(ParseCellBlock(bytes.data(), bytes.size()), bytes.data(), col, row);
}

void TKsqStringGrid::ApplyCellBlock(const TCellBlock& block, const uint8_t* bytes, int col, int row) {
  BlockProgress(0, -1);
  // The clearing and resizing come before the first cell, because the loop below drops cells by
  // the grid's size at that moment.
  if (block.FullGrid) ClearForFullBlock(block);
  const auto [originCol, originRow] = BlockOrigin(block);
  int64_t lastRow = -1;
  for (const TBlockCell& cell : block.Cells) {
    // For a block whose first cell was at column 3, row 5, pasted at column 1, row 2, the cell
    // from column 4, row 6 lands at column 2, row 3.
    const int64_t targetCol = col + cell.Col - originCol, targetRow = row + cell.Row - originRow;
    // Progress is reported once per run of cells in the same row. The target row may lie far
    // outside the grid, since the limits are tested afterwards, hence the clamp to what an int
    // holds.
    if (targetRow != lastRow) BlockProgress(1, static_cast<int>(std::clamp<int64_t>(targetRow, INT_MIN, INT_MAX)));
    lastRow = targetRow;
    // Cells beyond the grid are dropped rather than kept out of sight.
    if (targetCol < 0 || targetRow < 0 || targetCol >= ColCount() || targetRow >= RowCount()) continue;
    PlaceBlockCell(cell, bytes, static_cast<int>(targetCol), static_cast<int>(targetRow));
  }
  BlockProgress(2, -1);
}

void TKsqStringGrid::ClearForFullBlock(const TCellBlock& block) {
  // RowCount leaves out hidden rows, so the last row to show is RowCount plus the hidden total
  // minus 1. They are shown first so that clearing and the new row count meet the whole grid.
  if (HiddenRowTotal() > 0) ShowRowRange(0, RowCount() + HiddenRowTotal() - 1);
  ClearAll();
  SetRowCount(block.RowCount);
  SetColCount(block.ColCount);
  // A width that does not convert leaves its column as it is.
  for (int col = 0; col < ColCount() && col < static_cast<int>(block.ColWidths.size()); ++col)
    if (block.ColWidths[col] >= 0) SetColWidths(col, block.ColWidths[col]);
  for (int row = 0; row < RowCount() && row < static_cast<int>(block.RowHeights.size()); ++row)
    if (block.RowHeights[row] >= 0) SetRowHeights(row, block.RowHeights[row]);
}

void TKsqStringGrid::PlaceBlockCell(const TBlockCell& cell, const uint8_t* bytes, int col, int row) {
  // The text is written whatever the block says about formats. The formats have their own method
  // because the smart fill places them for cells whose text it has already written.
  SetCellText(col, row, cell.Text);
  PlaceBlockFormats(cell, bytes, col, row);
}

// The cell's properties and graphic, where the block holds them; a cell without them keeps its
// own.
void TKsqStringGrid::PlaceBlockFormats(const TBlockCell& cell, const uint8_t* bytes, int col, int row) {
  if (!cell.HasProp) return;
  TCellProperties* target = GetCellProperties(col, row);
  // Saved before the copy at the end, so that the cell's own control survives the incoming
  // properties.
  TControl* control = target->Control();
  auto record = std::make_unique<TGridCellPropIO>(nullptr);
  // The record starts out with the cell's present properties. Streaming sets the properties it
  // finds, so one that the image leaves out keeps the cell's value instead of falling back to a
  // default.
  CopyProperties(*record->CellProperties(), *target);
  {
    TMemoryStream stream;
    stream.WriteBuffer(bytes + cell.Properties.Start,
                       static_cast<int32_t>(cell.Properties.End - cell.Properties.Start));
    stream.SetPosition(0);
    stream.ReadComponent(record.get());
  }
  TCellProperties& read = *record->CellProperties();
  // The image holds the position of the source cell, which is replaced by the position the
  // properties have here.
  read.SetOwnerCol(col);
  read.SetOwnerRow(row);
  read.SetControl(control);  // a window of another grid or program is no cell's control here
  // The cell is changed only now; if reading the image throws, its properties stay as they were.
  CopyProperties(*target, read);
  if (cell.HasGraphic) ReadBlockGraphic(cell, bytes, col, row);
}

void TKsqStringGrid::ReadBlockGraphic(const TBlockCell& cell, const uint8_t* bytes, int col, int row) {
  // Read before NewCellGraphic is called, so an image that fails to load does not touch the cell's
  // graphic.
  auto record = ReadRecord<TGridGraphicIO>(bytes, cell.Graphic);
  TCellGraphic* graphic = NewCellGraphic(col, row);
  graphic->Assign(record->CellGraphic());
  // The graphic may point only at objects made for it below; anything Assign brought along is not
  // its own.
  graphic->GraphicObject = nullptr;
  graphic->Icon = nullptr;
  const TObjectRecordRow* object = ObjectRecordOf(graphic->CellType);
  if (!object || !cell.Object.Present()) return;
  // The objects made here are the graphic's own.
  graphic->CellCreated = true;
  if (object->Read) {
    object->Read(*graphic, bytes, cell.Object);
    return;
  }
  auto list = std::make_unique<TIntList>(col, row);
  const std::string values = ReadRecord<TGridSLIO>(bytes, cell.Object)->Strings()->CommaText();
  try {
    list->SetCommaValues(values);
  } catch (const EConvertError&) {
    // Another program's list: the indexes before a bad piece are kept.
  }
  // Placed after the try block so that the list reaches the graphic even when only part of the
  // values could be read.
  graphic->GraphicObject = list.release();
}

// ---- Paste --------------------------------------------------------------------------------
// Where the pasted cells were copied: -1, -1 when the clipboard changed since this grid's
// copy (another window or program put them there).
TGridCoord TKsqStringGrid::PastedOrigin() const {
  // Windows raises the sequence number with each change of the clipboard, so an equal number means
  // that this grid's last copy is still there.
  if (copySequence_ != GetClipboardSequenceNumber()) return {-1, -1};
  return {copyOriginCol_, copyOriginRow_};
}

bool TKsqStringGrid::PastesCellBlock() { return CanPasteCellBlock() && IsClipboardFormatAvailable(CellsFormat()); }

// Tries the formats from the richest to the plainest, and the first that is both allowed and
// present is used. Rows and columns are reset first, so they are 0 when nothing fits.
int TKsqStringGrid::PasteFromClipboard(int col, int row, int& rows, int& cols) {
  rows = cols = 0;
  if (PastesCellBlock()) return PasteCellBlock(col, row, rows, cols);
  if (navigation_->AllowRTFClipboard && IsClipboardFormatAvailable(RichTextFormat()))
    return PasteRichText(col, row, rows, cols);
  if (IsClipboardFormatAvailable(CF_TEXT)) return PasteText(col, row, rows, cols, ClipboardText());
  return 0;
}

int TKsqStringGrid::PasteCellBlock(int col, int row, int& rows, int& cols) {
  PasteBegin();
  // PasteEnd must match PasteBegin even when the block turns out to be unreadable and an exception
  // leaves the method.
  TScopeGuard end([this] { PasteEnd(); });
  const std::vector<uint8_t> bytes = ClipboardBlock(CellsFormat());
  const TCellBlock block = ParseCellBlock(bytes.data(), bytes.size());
  const TNavigation& n = *navigation_;
  if (n.AllowClipboardRowGrow || n.AllowClipboardColGrow || n.ClipboardPasteAction == paInsert) {
    // Four columns pasted at column 8 need a grid of 12. The sum is made in 64 bits, and a size
    // that an int cannot hold does not grow the grid. Growth has to come before ApplyCellBlock,
    // which drops cells outside the grid.
    const int64_t needCols = static_cast<int64_t>(col) + block.ColCount,
                  needRows = static_cast<int64_t>(row) + block.RowCount;
    if (n.AllowClipboardColGrow && needCols >= ColCount() && needCols <= INT_MAX)
      SetColCount(static_cast<int>(needCols));
    if (n.AllowClipboardRowGrow && needRows >= RowCount() && needRows <= INT_MAX)
      SetRowCount(static_cast<int>(needRows));
    if (n.ClipboardPasteAction == paInsert) InsertRows(row, block.RowCount);
  }
  rows = block.RowCount;
  cols = block.ColCount;
  ApplyCellBlock(block, bytes.data(), col, row);
  // The remembered copy position belongs to this grid, so it is passed on only if the block
  // carries this grid's id; for others the origin is -1, -1.
  const TGridCoord origin = block.ID == GridId(this) ? TGridCoord{copyOriginCol_, copyOriginRow_} : TGridCoord{-1, -1};
  CellsPasted(origin.X, origin.Y, TGridRect{col, row, col + block.ColCount - 1, row + block.RowCount - 1}, lastCopy_);
  // Counts the cells of the block, including those that fell outside the grid. The product is made
  // in 64 bits and capped at INT_MAX.
  return static_cast<int>(std::min<int64_t>(INT_MAX, static_cast<int64_t>(block.ColCount) * block.RowCount));
}

int TKsqStringGrid::PasteRichText(int col, int row, int& rows, int& cols) {
  const std::vector<uint8_t> bytes = ClipboardBlock(RichTextFormat());
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  if (CanEditCell(col, row) || navigation_->AllowClipboardAlways)
    PasteCell(col, row, std::string(text, strnlen(text, bytes.size())));
  rows = cols = 1;
  return 0;
}

void TKsqStringGrid::MeasureTextBlock(const std::string& text, int& columns, int& breaks) {
  // The leading :: picks the free function; without it the name would mean this method.
  const TTextBlockSize size = ::MeasureTextBlock(text);
  columns = size.Columns;
  breaks = size.Breaks;
}

// Returns the number of cells met in the text, written or not, and gives the block's size in lines
// and cols. A negative position or a grid that may not be edited leaves all three at 0.
int TKsqStringGrid::PasteText(int col, int row, int& lines, int& cols, const std::string& text) {
  lines = cols = 0;
  const bool editable =
      Options().Contains(goEditing) || navigation_->AllowClipboardAlways || mouseActions_->RangeSelectAndEdit;
  if (col < 0 || row < 0 || !editable) return 0;
  // All changes of the paste form one group, so they are undone together; the guard closes the
  // group on an exception too.
  if (UndoRedo()) UndoRedo()->BeginChangeGroup();
  TScopeGuard endGroup([this] {
    if (UndoRedo()) UndoRedo()->EndChangeGroup();
  });
  const TPastedLines pasted = SplitPastedLines(text);
  const int count = static_cast<int>(pasted.Lines.size());
  int targetRow = row, lastCol = col, met = 0;
  for (int i = 0; i < count; ++i) {
    const bool remainder = pasted.EndsWithRemainder && i == count - 1;
    PasteProgress(1, targetRow);
    // In insert mode each line that is not empty gets a new row at its position; an empty line
    // uses the row already there.
    if (navigation_->ClipboardPasteAction == paInsert && !pasted.Lines[i].empty()) InsertRows(targetRow, 1);
    const std::vector<std::string> cells = SplitPastedCells(pasted.Lines[i]);
    int targetCol = col;
    for (const std::string& cell : cells) {
      // The remainder's cells are counted although they are not written. If the remainder after a
      // two by two block splits into one cell, the result is 5, which is why PasteSelection
      // compares the count less one with the size of the selection.
      ++met;
      if (remainder) continue;
      PasteTextCell(targetCol, targetRow, cell);
      lastCol = std::max(lastCol, targetCol);
      ++targetCol;
    }
    // A trailing line break ends the last row: the remainder after it is no row of the block.
    if (!remainder) {
      lines = i + 1;
      cols = std::max(cols, static_cast<int>(cells.size()));
    }
    const bool moreFollows = i + 1 < count && !(pasted.EndsWithRemainder && i + 1 == count - 1);
    // The row moves on only if another line will be written, so after the loop targetRow is the
    // last row of the block and can close the rectangle reported below.
    if (moreFollows) GrowForPastedLine(++targetRow);
  }
  const TGridRect rect{col, row, lastCol, targetRow};
  const TGridCoord origin = PastedOrigin();
  CellsPasted(origin.X, origin.Y, rect, lastCopy_);
  // Unlike the rectangle given to CellsPasted, this one is in real columns.
  CellsChanged(TRect(ToRealColumn(col), row, ToRealColumn(lastCol), targetRow));
  return met;
}

// The next line's row: one more at the grid's end when rows may grow.
void TKsqStringGrid::GrowForPastedLine(int row) {
  // A footer shown in the last row is no place for data, so the grid must grow one row sooner.
  // With 10 rows it grows when the next line would go to row 10, or to row 9 with such a footer.
  const bool footerRow = floatingFooter_->Visible() && floatingFooter_->FooterStyle() == fsFixedLastRow;
  if (row == RowCount() - (footerRow ? 1 : 0) && navigation_->AllowClipboardRowGrow) SetRowCount(RowCount() + 1);
}

// Columns grow before the cell is written, so no value is kept outside the grid.
void TKsqStringGrid::PasteTextCell(int col, int row, const std::string& cell) {
  if (col >= ColCount() && navigation_->AllowClipboardColGrow) SetColCount(col + 1);
  // Reached when growth is switched off: cells beyond the edge are dropped.
  if (col >= ColCount() || row >= RowCount()) return;
  if (!CanEditCell(col, row) && !navigation_->AllowClipboardAlways) return;
  // A wide value's bytes are code units: an LF among them is no line break to unquote.
  std::string value = cell.compare(0, 2, "|\\") == 0 ? cell : UnquotePastedValue(cell);
  if (PasteAllowed(col, row, value)) PasteCell(col, row, value);
}

// The value goes in and out: a changed text from the event is what gets pasted. Wide text is
// decoded for its own event and encoded again afterwards, so the caller receives the marked form
// in either case.
bool TKsqStringGrid::PasteAllowed(int col, int row, std::string& value) {
  bool allow = true;
  if (value.compare(0, 2, "|\\") != 0) {
    OnClipboardBeforePasteCell(this, col, row, value, allow);
    return allow;
  }
  std::wstring wide;
  CellTextToWide(value, wide);
  OnClipboardBeforePasteWideCell(this, col, row, wide, allow);
  WideToCellText(wide, value);
  return allow;
}

void TKsqStringGrid::PasteCell(int col, int row, const std::string& text) {
  const int realCol = ToRealColumn(col);
  // Registered before the write, because the old text is read from the cell here.
  if (UndoRedo()) UndoRedo()->RegisterChange(col, row, text, GetCellText(realCol, row));
  // A checkbox cell takes its state from the text: the cell's true text checks it, and any other
  // text clears it.
  if (HasCheckBox(realCol, row)) SetCheckBoxState(realCol, row, text == CheckTrueText(realCol, row));
  else SetCellText(realCol, row, text);
  if (realCol != col) RedrawCell(col, row);
  PasteNotify(col, row);
}

// Here only the target rectangle matters, and its rows are marked as modified when that display is
// on. The origin and the copy flag are not used.
void TKsqStringGrid::CellsPasted(int, int, const TGridRect& r, bool) {
  if (!showModified_->Enabled) return;
  for (int row = r.Top; row <= r.Bottom; ++row) MarkRowModified(row, true);
}

// ---- Paste at the selection and the smart fill --------------------------------------------
void TKsqStringGrid::PasteSelection() {
  PasteProgress(0, -1);
  ExpandSelectionToMerged();
  const TGridRect s = Selection();
  // With whole-row selection the left edge of the selection does not say where data begins, so the
  // paste starts at the first column that is not fixed.
  const TGridCoord at{Options().Contains(goRowSelect) ? FixedCols() : s.Left, s.Top};
  int rows = 0, cols = 0;
  const int pasted = PasteFromClipboard(at.X, at.Y, rows, cols);
  // The release of the selection's resize handle fills whatever the setting.
  if (!navigation_->AllowSmartClipboard && !fillingSelection_) return;
  const int64_t cells = static_cast<int64_t>(s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
  // A count one above the selection's size is text that filled it exactly, with the remainder
  // after the last line break counted as one more cell. Nothing is left to fill then.
  if (pasted - 1 == cells) return;
  SmartFill(s, at, pasted, rows, cols);
}

void TKsqStringGrid::SmartFill(const TGridRect& s, TGridCoord pastedAt, int pasted, int rows, int cols) {
  {
    PasteBegin();
    // The block is parsed once more here because the copies need its formats for as long as the
    // fill runs. A text paste leaves the pointer null, and RepeatFormats then does nothing.
    const std::unique_ptr<TRepeatedBlock> repeated =
        PastesCellBlock() ? std::make_unique<TRepeatedBlock>(ClipboardBlock(CellsFormat()), pastedAt) : nullptr;
    repeatedBlock_ = repeated.get();
    // Declared after the block, so it runs first on leaving and the member is cleared before the
    // block it points to is destroyed.
    TScopeGuard end([this] {
      repeatedBlock_ = nullptr;
      PasteEnd();
    });
    const bool singleCell = s.Left == s.Right && s.Top == s.Bottom, line = s.Left == s.Right || s.Top == s.Bottom;
    if (pasted == 1 && !singleCell) RepeatTopLeftCell(s);
    // A range one cell wide or high with two or more pasted values may be a series. FillSeries
    // returns false when it repeated the lines instead, and the range then fails the tests for
    // tiling below.
    if (pasted >= 2 && line && FillSeries(s, s.Left == s.Right ? rows : cols)) return;
    // The handle's block is the pressed selection, whatever the clipboard's line counts say.
    const TGridRect& block = resizeStartSelection_;
    if (!fillingSelection_) RepeatBlock(s, rows, cols);
    else if (pasted >= 2 && !line) TileBlock(s, block.Right - block.Left + 1, block.Bottom - block.Top + 1);
  }
  PasteProgress(2, -1);
  FootersChanged();
}

// Written where the cell may be edited (or always), after the paste event for cells other
// than the first; true when written.
bool TKsqStringGrid::FillCell(const TGridRect& s, int col, int row, std::string value) {
  // The size is tested before the grid is asked about the cell. The false result also keeps the
  // callers from placing formats on a cell that was not written.
  if (col >= ColCount() || row >= RowCount()) return false;
  if (!CanEditCell(col, row) && !navigation_->AllowClipboardAlways) return false;
  bool allow = true;
  if (col != s.Left || row != s.Top) OnClipboardBeforePasteCell(this, col, row, value, allow);
  if (allow) PasteCell(col, row, value);
  return allow;
}

// A checkbox's state as its true or false text, so the written cell gets the same state.
std::string TKsqStringGrid::FillValue(int col, int row) {
  const int realCol = ToRealColumn(col);
  if (!HasCheckBox(realCol, row)) return GetCellText(realCol, row);
  bool state = false;
  GetCheckBoxState(realCol, RealRowIndex(row), state);
  return state ? CheckTrueText(realCol, row) : CheckFalseText(realCol, row);
}

void TKsqStringGrid::RepeatCell(const TGridRect& s, TGridCoord from, int col, int row) {
  // The source cell is read afresh for each copy, so it must already hold its pasted value.
  // Formats follow only when the text was accepted.
  if (FillCell(s, col, row, FillValue(from.X, from.Y))) RepeatFormats(from, col, row);
  const TGridCoord origin = PastedOrigin();
  CellsPasted(origin.X, origin.Y, TGridRect{col, row, col, row}, lastCopy_);
}

// A copy of a pasted cell block's cell takes that cell's properties and graphic with its text.
void TKsqStringGrid::RepeatFormats(TGridCoord from, int col, int row) {
  if (!repeatedBlock_) return;
  const auto cell = repeatedBlock_->Cells.find({from.X, from.Y});
  // The lookup goes by the position where the paste put the cell. A position the block did not
  // cover leaves the target's formats alone.
  if (cell != repeatedBlock_->Cells.end()) PlaceBlockFormats(*cell->second, repeatedBlock_->Bytes.data(), col, row);
}

void TKsqStringGrid::RepeatTopLeftCell(const TGridRect& s) {
  for (int col = s.Left; col <= s.Right; ++col)
    for (int row = s.Top; row <= s.Bottom; ++row) RepeatCell(s, {s.Left, s.Top}, col, row);
}

// True when the fill is done; false when the pasted lines (lines along the range) were
// repeated and the block repeat follows.
bool TKsqStringGrid::FillSeries(const TGridRect& s, int lines) {
  const bool column = s.Left == s.Right && s.Top != s.Bottom;
  // The step of a series comes from its first two cells: the one below the first in a column, the
  // one to its right in a row. If that neighbour lies outside the grid, the second value is empty.
  const int secondCol = column ? s.Left : s.Left + 1, secondRow = column ? s.Top + 1 : s.Top;
  const std::string a = GetCellText(ToRealColumn(s.Left), s.Top);
  const std::string b =
      secondCol < ColCount() && secondRow < RowCount() ? GetCellText(ToRealColumn(secondCol), secondRow) : "";
  auto looksLikeDate = [](const std::string& t) {
    return HasTwoDateSeparators(t) || t.find(FormatSettings.TimeSeparator) != std::string::npos;
  };
  // Dates are tested before decimals because both may use the same separator: where it is a point,
  // 1.2.2024 would otherwise be taken for a decimal. Both values must look like a date or time.
  if (looksLikeDate(a) && looksLikeDate(b)) {
    FillDateSeries(s, a, b);
    return true;
  }
  const char decimal = FormatSettings.DecimalSeparator;
  // One decimal is enough, so 1 and 1.5 make a decimal series. Whole numbers below need both
  // values to convert.
  if (a.find(decimal) != std::string::npos || b.find(decimal) != std::string::npos) {
    FillFloatSeries(s, a, b);
    return true;
  }
  int64_t first = 0, second = 0;
  if (TryStrToInt64(a, first) && TryStrToInt64(b, second)) {
    FillIntegerSeries(s, first, second);
    return true;
  }
  RepeatPastedLines(s, lines);
  return false;
}

// A value that would leave 64 bits ends the fill.
void TKsqStringGrid::FillIntegerSeries(const TGridRect& s, int64_t first, int64_t second) {
  int64_t step = 0, value = first;
  // When the difference of the two values does not fit in 64 bits there is no step, and nothing is
  // written. Otherwise 10 and 15 continue with 20, 25 and so on.
  if (__builtin_sub_overflow(second, first, &step)) return;
  for (int col = s.Left; col <= s.Right; ++col)
    for (int row = s.Top; row <= s.Bottom; ++row) {
      FillCell(s, col, row, std::to_string(value));
      if (__builtin_add_overflow(value, step, &value)) return;
    }
}

void TKsqStringGrid::FillFloatSeries(const TGridRect& s, const std::string& a, const std::string& b) {
  try {
    // Each value is computed from the first one, as first plus step times index, so rounding
    // errors do not add up along the range. 1.5 and 2 have a step of 0.5, and the third cell gets
    // 2.5.
    const double first = StrToFloat(a), step = StrToFloat(b) - first;
    int index = 0;
    for (int col = s.Left; col <= s.Right; ++col)
      for (int row = s.Top; row <= s.Bottom; ++row)
        FillCell(s, col, row, Format(FloatFormat, {first + step * index++}));
  } catch (const Exception&) {
    // A value that does not convert ends the fill.
  }
}

void TKsqStringGrid::FillDateSeries(const TGridRect& s, const std::string& a, const std::string& b) {
  try {
    const TDateTime first = StrToDateTime(a), second = StrToDateTime(b);
    int y1, m1, d1, y2, m2, d2;
    DecodeDate(first, y1, m1, d1);
    DecodeDate(second, y2, m2, d2);
    // The first text decides the output: with a date separator in it the cells get the short date
    // format, without one the long time format.
    const bool date = a.find(FormatSettings.DateSeparator) != std::string::npos;
    const std::string& format = date ? FormatSettings.ShortDateFormat : FormatSettings.LongTimeFormat;
    TDateTime value = first;
    for (int col = s.Left; col <= s.Right; ++col)
      for (int row = s.Top; row <= s.Bottom; ++row) {
        FillCell(s, col, row, FormatDateTime(format, value));
        // The step is handed over as separate year, month and day differences along with the plain
        // difference in time. 15 January and 15 February of one year give 0, 1 and 0, which
        // describes a month and not 31 days.
        value = AddToDate(static_cast<int16_t>(y2 - y1), static_cast<int16_t>(m2 - m1), static_cast<int16_t>(d2 - d1),
                          value, second - first);
      }
  } catch (const Exception&) {
    // A value that does not convert ends the fill.
  }
}

// Each copy's formats are those of the pasted line it repeats.
void TKsqStringGrid::RepeatPastedLines(const TGridRect& s, int lines) {
  // Each text comes from the cell one block back, which may itself be a copy, while the formats
  // come from the pasted cell found by the remainder. With 3 lines from row 1, row 7 takes its
  // text from row 4 and its formats from row 1 + 6 % 3, which is row 1. The remainder needs lines
  // to be at least 1.
  if (s.Left == s.Right) {
    for (int row = s.Top + lines; row <= s.Bottom; ++row)
      if (FillCell(s, s.Left, row, GetCellText(ToRealColumn(s.Left), row - lines)))
        RepeatFormats({s.Left, s.Top + (row - s.Top) % lines}, s.Left, row);
    return;
  }
  for (int col = s.Left + lines; col <= s.Right; ++col)
    if (FillCell(s, col, s.Top, GetCellText(ToRealColumn(col - lines), s.Top)))
      RepeatFormats({s.Left + (col - s.Left) % lines, s.Top}, col, s.Top);
}

void TKsqStringGrid::RepeatBlock(const TGridRect& s, int rows, int cols) {
  // Ranges of a single row or column are left to FillSeries and RepeatPastedLines.
  if (s.Bottom == s.Top || s.Right == s.Left) return;
  int pastedRows = 0, pastedCols = 0;
  // A block of one row is pasted from the clipboard again at every further row of the range, and a
  // block of one column at every further column. Larger blocks are tiled cell by cell.
  if (rows == 1) {
    for (int row = s.Top + 1; row <= s.Bottom; ++row) {
      SetRow(row);
      PasteFromClipboard(s.Left, row, pastedRows, pastedCols);
    }
  } else if (cols == 1) {
    for (int col = s.Left + 1; col <= s.Right; ++col) {
      SetCol(col);
      PasteFromClipboard(col, s.Top, pastedRows, pastedCols);
    }
  } else if (rows > 1 && cols > 1) {
    TileBlock(s, cols, rows);
  }
}

// The block pasted at the range's top left repeats over the rest of the range, its rows and
// columns in turn; cells outside the range are not written.
void TKsqStringGrid::TileBlock(const TGridRect& s, int width, int height) {
  for (int row = s.Top; row <= s.Bottom; ++row)
    for (int col = s.Left; col <= s.Right; ++col) {
      const int across = col - s.Left, down = row - s.Top;
      // The block itself is the source of the copies and must stay untouched. For a block 2 wide
      // and 3 high at column 1, row 1, the cell at column 4, row 5 is 3 across and 4 down, so it
      // repeats column 2, row 2.
      if (across < width && down < height) continue;
      RepeatCell(s, {s.Left + across % width, s.Top + down % height}, col, row);
    }
}

// ---- Cut ----------------------------------------------------------------------------------
void TKsqStringGrid::CutSelection() {
  // The copy must come first, since everything below empties the cells. It also widens the
  // selection to whole merged cells, and CutCells works on that widened selection.
  CopySelection();
  if (mouseActions_->DisjunctRowSelect()) {
    for (int row = FixedRows(); row < RowCount(); ++row) {
      const int mark = mouseActions_->RowSelectPersistent ? RealRowIndex(row) : row;
      if (mark >= static_cast<int>(disjunctRows_.size()) || !disjunctRows_[mark]) continue;
      ClearRows(row, 1);
      if (showModified_->Enabled) MarkRowModified(row, true);
    }
  } else if (mouseActions_->DisjunctColSelect()) {
    for (int col = FixedCols(); col < ColCount(); ++col)
      if (IsColSelected(col)) ClearCols(col, 1);
  } else {
    CutCells();
  }
  // CopySelection has just set this to true; a paste that follows now reports a cut.
  lastCopy_ = false;
  if (hiddenColCount_ > 0) Invalidate();
}

void TKsqStringGrid::CutCells() {
  const TGridRect s = Selection();
  if (UndoRedo()) UndoRedo()->BeginChangeGroup();
  TScopeGuard endGroup([this] {
    if (UndoRedo()) UndoRedo()->EndChangeGroup();
  });
  for (int row = s.Top; row <= s.Bottom; ++row)
    for (int col = s.Left; col <= s.Right; ++col) {
      // A cell that may not be edited was copied but keeps its text, unless the clipboard is
      // allowed to change every cell.
      if (!CanEditCell(col, row) && !navigation_->AllowClipboardAlways) continue;
      const int realCol = ToRealColumn(col);
      // The old text is read for undo before the next line empties the cell.
      if (UndoRedo()) UndoRedo()->RegisterChange(realCol, row, "", GetCellText(realCol, row));
      SetCellText(realCol, row, "");
    }
  if (showModified_->Enabled)
    for (int row = s.Top; row <= s.Bottom; ++row) MarkRowModified(row, true);
  // When the grid's own format is in use the properties belong to what is cut, so they leave the
  // range along with the text.
  if (navigation_->AllowFmtClipboard) FreePropertiesInRange(s.Left, s.Top, s.Right, s.Bottom);
}

// Answers for the setting alone; PastesCellBlock adds the test that such a block is on the
// clipboard.
bool TKsqStringGrid::CanPasteCellBlock() { return navigation_->AllowFmtClipboard; }
