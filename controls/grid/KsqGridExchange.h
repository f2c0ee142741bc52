// What the grid takes from outside and hands out as data, decoded and encoded without
// windows: tab-separated clipboard text (its lines, cells and quoted multi-line values), the
// text stream's lines, and the cell-block stream's records. Everything here reads input that
// other programs wrote, so it trusts none of it: numbers are checked, counts are bounded by
// the bytes that hold them, and a block is read whole before the grid changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Classes.h"

// ---- Tab-separated text -------------------------------------------------------------------
// A copied value that a reader of tab-separated text would split or take a quote off (one
// holding a line break or a TAB, or beginning with a double quote) goes in double quotes, its
// own doubled and each line break (CR LF, CR or LF) one LF, as spreadsheets write it: it
// pastes back into one cell, its line breaks the grid's CR LF.
std::string QuoteCopiedValue(std::string_view value);
// A pasted value in double quotes that holds LF or TAB, or whose inner quotes are all doubled
// (a value QuoteCopiedValue wrote), loses them, doubled quotes become one and every bare LF
// becomes CR LF (the copied cell comes back). Another value holding LF or TAB loses a leading
// quote, and a trailing one when it is the first left. Character 11 becomes CR LF in both.
std::string UnquotePastedValue(std::string_view value);

// The lines of a pasted text, cut at CR (an LF after it skipped). A text ending in a line
// break, or an empty text, ends with its empty remainder: a line counted but not written.
struct TPastedLines {
  std::vector<std::string> Lines;
  bool EndsWithRemainder = false;
};
TPastedLines SplitPastedLines(std::string_view text);
// The cells of a line, parted by TABs; a cell that opens with a double quote and closes with
// one before a TAB or the line's end keeps the TABs between (a copied value's).
std::vector<std::string> SplitPastedCells(std::string_view line);

// The size of a tab-separated text dropped on a grid: the most cells of a line, and the rows
// it fills less one (empty lines inside count, the empty remainder does not; never below 0).
struct TTextBlockSize {
  int Columns = 0;
  int Breaks = 0;
};
TTextBlockSize MeasureTextBlock(std::string_view text);

// ---- The text stream ----------------------------------------------------------------------
// Lines end with CR LF. "cols,rows", then "cw col,width" per column, then "col,row,text" per
// non-empty cell, its text with line breaks encoded; a text that encoding cannot carry
// exactly (or one that begins with our escape) goes as the escape and the bytes in hex.
std::string TextStreamSizeLine(int cols, int rows);
std::string TextStreamWidthLine(int col, int width);
std::string TextStreamCellLine(int col, int row, std::string_view text);
std::string EncodeStreamText(std::string_view text);
std::string DecodeStreamText(std::string_view text, bool multiLine);

struct TTextStreamLine {
  enum TKind { tlWidth, tlCell, tlEnd };
  TKind Kind = tlEnd;
  int First = 0, Second = 0;  // column and width, or column and row
  std::string Text;
};

// Reads the lines of a text stream from a position on; numbers that do not convert raise
// EConvertError with the line read, so lines before it stay applied by the caller.
class TTextStreamReader {
 public:
  explicit TTextStreamReader(std::string data) : data_(std::move(data)) {}
  // The size line; false when there is none (no data, or an empty first line). A count that
  // is not a whole number of 0 or more raises EConvertError.
  bool ReadSize(int& cols, int& rows);
  // The next width or cell line; tlEnd at the end, or at a line that is neither, after which
  // Position() is that line's start.
  TTextStreamLine Next(bool multiLine);
  size_t Position() const { return pos_; }

 private:
  std::string ReadLine();
  std::string data_;
  size_t pos_ = 0;
};

// ---- The cell-block stream ----------------------------------------------------------------
// The block's header record.
class TGridPropIO : public TComponent {
  CLASSLIB_CLASS(TGridPropIO, TComponent)
  using TComponent::TComponent;
  static void Publish(TPublisher<TGridPropIO>& p);
  int ColCount = 0, RowCount = 0;
  std::string ColWidths, RowHeights;
  bool FullGrid = false;
  int ID = 0;
};

// One cell's record. Col and Row are full integers, so blocks of grids beyond 65535 rows
// place their cells.
class TGridCellIO : public TComponent {
  CLASSLIB_CLASS(TGridCellIO, TComponent)
  using TComponent::TComponent;
  static void Publish(TPublisher<TGridCellIO>& p);
  int Col = 0, Row = 0;
  std::string Cell;
  bool HasProp = false;
};

// A string-list object record: a radio group's items, or an image index list as comma text.
class TGridSLIO : public TComponent {
  CLASSLIB_CLASS(TGridSLIO, TComponent)
  explicit TGridSLIO(TComponent* owner);
  static void Publish(TPublisher<TGridSLIO>& p);
  TStringList* Strings() const { return strings_.get(); }
  void SetStrings(TStringList* v) { strings_->Assign(v); }

 private:
  std::unique_ptr<TStringList> strings_;
};

// One component image of a block: its bytes (signature included) and its class.
struct TBlockImage {
  size_t Start = 0, End = 0;
  std::string ClassName;
  bool Present() const { return End > Start; }
};

struct TBlockCell {
  int Col = 0, Row = 0;
  std::string Text;
  bool HasProp = false, HasGraphic = false;
  std::string CellType;  // the graphic's type identifier
  TBlockImage Properties, Graphic, Object;
};

struct TCellBlock {
  int ColCount = 0, RowCount = 0;
  std::vector<int> ColWidths, RowHeights;  // -1 where a width does not convert
  bool FullGrid = false;
  int ID = 0;
  std::vector<TBlockCell> Cells;
};

// Reads a whole block, checking every record's class, order and values; a block that is not
// one raises EReadError and nothing of it is used. Header counts below 1, or more cells
// claimed than records present, are refused too.
TCellBlock ParseCellBlock(const uint8_t* data, size_t size);
// The object record class a graphic of this type is followed by; empty for none.
std::string ObjectRecordClass(std::string_view cellType);
// The integers of a comma list; -1 for a piece that is not a width of 0 or more.
std::vector<int> ParseSizeList(std::string_view text);
