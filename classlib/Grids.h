// The platform's Grids unit: TCustomGrid (a rectangle of cells under fixed rows and beside
// fixed columns, scrolled, selected, sized and moved by mouse and keys), TStringGrid (a text
// and an object per cell) and TInplaceEdit (the multi-line edit shown over the current cell).
//
// Rules the grid components built on it rely on:
// - Every move of the current cell (keys, mouse, wheel, the Col/Row setters) asks SelectCell
//   first and does nothing when it answers false.
// - Paint calls DrawCell once per visible cell with gdFixed, gdSelected and gdFocused; with
//   DefaultDrawing off it paints nothing else inside the cells (no lines, no text).
// - Writing a cell's text invalidates that cell.
// - The scroll bars run from 0 to 127, whatever the number of rows or columns.
// - Cells are kept sparsely: cells beyond a lowered count keep their text and object until
//   they are cleared, and a far write costs only the cells written.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"

CLASSLIB_EXCEPTION(EInvalidGridOperation, Exception)

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
CLASSLIB_ENUM(TGridOption, "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
              "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing", "goTabs",
              "goRowSelect", "goAlwaysShowEditor", "goThumbTracking")
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateFlag>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

struct TGridCoord {
  int X = 0, Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
  bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
};

// Where an index lands when the column or row at `from` moves to `to` (the ones between
// close the gap), as a grid and everything that follows its moves count it.
inline int MovedIndex(int index, int from, int to) {
  if (index == from) return to;
  if (from < to && index > from && index <= to) return index - 1;
  if (from > to && index >= to && index < from) return index + 1;
  return index;
}

class TCustomGrid;
class TInplaceEdit;

CLASSLIB_EVENT(TDrawCellEvent, void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State));
CLASSLIB_EVENT(TSelectCellEvent, void(TObject* Sender, int ACol, int ARow, bool& CanSelect));
CLASSLIB_EVENT(TMovedEvent, void(TObject* Sender, int FromIndex, int ToIndex));
CLASSLIB_EVENT(TGetEditEvent, void(TObject* Sender, int ACol, int ARow, std::string& Value));
CLASSLIB_EVENT(TSetEditEvent, void(TObject* Sender, int ACol, int ARow, const std::string& Value));

// Where the cells lie along one axis for the current scroll position and client size.
struct TGridAxisDrawInfo {
  int FixedBoundary = 0;  // end of the fixed cells, in pixels
  int GridBoundary = 0;   // end of the last (partly) visible cell, at most GridExtent
  int GridExtent = 0;     // client width or height
  int LastFullVisibleCell = 0;
  int FirstGridCell = 0;  // LeftCol or TopRow
  int GridCellCount = 0;
  int FixedCellCount = 0;
};
struct TGridDrawInfo {
  TGridAxisDrawInfo Horz, Vert;
};

// ---- TInplaceEdit -------------------------------------------------------------------------
// A borderless multi-line edit placed over the current cell. Navigation keys it cannot use
// itself go to the grid; Escape drops the typed text.
class TInplaceEdit : public TCustomEdit {
  CLASSLIB_CLASS(TInplaceEdit, TCustomEdit)
  explicit TInplaceEdit(TComponent* owner);
  TCustomGrid* Grid() const { return grid_; }
  // Takes the text of the grid's current cell (through GetEditText) and its length limit.
  virtual void UpdateContents();
  // Places the edit over the current cell again.
  void UpdateLoc(const TRect& cell);
  // The edit lies over rect; the text inside is inset as the grid draws it.
  virtual void BoundsChanged();
  void Dispatch(TMessage& message) override;

 protected:
  friend class TCustomGrid;
  void CreateParams(TCreateParams& params) override;
  DWORD EditStyle() const override { return ES_MULTILINE | ES_AUTOHSCROLL; }
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void Change() override;

 private:
  void SendToGrid(WORD& key, TShiftState shift);
  bool CaretAtStart();
  bool CaretAtEnd();
  TCustomGrid* grid_ = nullptr;
};

// ---- TCustomGrid --------------------------------------------------------------------------
class TCustomGrid : public TCustomControl {
  CLASSLIB_CLASS(TCustomGrid, TCustomControl)
  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;
  static void Publish(TPublisher<TCustomGrid>& p);

  // Counts and sizes
  int ColCount() const { return colCount_; }
  void SetColCount(int v);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int v);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int v);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int v);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int v);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int v);
  int ColWidths(int index) const;
  void SetColWidths(int index, int width);
  int RowHeights(int index) const;
  void SetRowHeights(int index, int height);
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int v);
  // Total widths and heights of columns [from, to) and rows [from, to), 64-bit.
  int64_t ColumnsWidth(int from, int to) const;
  int64_t RowsHeight(int from, int to) const;

  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool v);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor v);
  // bsSingle frames the window, bsNone does not.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  bool TabStops(int col) const;
  void SetTabStops(int col, bool v);

  // Position
  int Col() const { return current_.X; }
  void SetCol(int v);
  int Row() const { return current_.Y; }
  void SetRow(int v);
  int LeftCol() const { return topLeft_.X; }
  void SetLeftCol(int v);
  int TopRow() const { return topLeft_.Y; }
  void SetTopRow(int v);
  int VisibleColCount();
  int VisibleRowCount();
  TGridRect Selection() const;
  void SetSelection(const TGridRect& r);
  TGridState GridState() const { return gridState_; }

  // Geometry: the cell's rectangle in client pixels (empty when the cell is not in view; a
  // partly visible cell is cut at the client edge), and the cell under a point (-1 outside).
  TRect CellRect(int col, int row);
  TGridCoord MouseCoord(int x, int y);
  void CalcDrawInfo(TGridDrawInfo& info);

  // Editing
  bool EditorMode() const { return editorMode_; }
  void SetEditorMode(bool v);
  TInplaceEdit* InplaceEditor() const { return inplaceEdit_; }
  void ShowEditor();
  void HideEditor();
  void InvalidateEditor();

  void InvalidateCell(int col, int row);
  void InvalidateRow(int row);
  void InvalidateCol(int col);
  // Moves the current cell as a click or key would (SelectCell first); the anchor follows
  // unless a range is being extended.
  void FocusCell(int col, int row, bool moveAnchor);
  // Column and row moves, as a drag in the fixed cells does.
  void MoveColumn(int from, int to);
  void MoveRow(int from, int to);

  void Dispatch(TMessage& message) override;
  virtual void ChangeScale(int m, int d);
  virtual bool DoMouseWheelDown(TShiftState shift, POINT mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, POINT mousePos);

  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  TMovedEvent OnColumnMoved, OnRowMoved;
  TDrawCellEvent OnDrawCell;
  TGetEditEvent OnGetEditText, OnGetEditMask;
  TSetEditEvent OnSetEditText;

 protected:
  friend class TInplaceEdit;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
  virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  virtual bool SelectCell(int col, int row);
  virtual void TopLeftChanged();
  virtual void SizeChanged(int oldColCount, int oldRowCount);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void ColumnMoved(int from, int to);
  virtual void RowMoved(int from, int to);
  virtual void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                               TGridDrawInfo& fixedInfo);
  virtual bool CanEditShow();
  virtual bool CanEditModify() { return true; }
  virtual TInplaceEdit* CreateEditor();
  virtual std::string GetEditText(int col, int row);
  virtual void SetEditText(int col, int row, const std::string& value);
  virtual std::string GetEditMask(int col, int row);
  virtual int GetEditLimit() { return 0; }
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DefineProperties(TFiler* filer) override;
  void Loaded() override;
  void Resize() override;
  // False when SelectCell refused the cell.
  bool MoveCurrent(int col, int row, bool moveAnchor, bool show);
  // A drag the grid ends or starts itself; leaving a drag stops its scrolling timer.
  void SetGridState(TGridState state);
  // Ends a running column or row move without moving anything; its mark goes.
  void CancelMove();
  // The inplace editor freed by someone else is forgotten.
  void Notification(TComponent* component, TOperation operation) override;
  void MoveAnchor(TGridCoord anchor);
  void MoveTopLeft(int left, int top);
  void ClampInView(TGridCoord cell);
  void InvalidateGrid() { Invalidate(); }
  void InvalidateRect(const TGridRect& cells);
  void UpdateScrollRange();
  void UpdateEdit();
  TGridCoord MaxTopLeft();
  // One row or column of the default size inserted before index, or the one at index
  // deleted: sizes and counts only (the string grid moves its cells itself).
  void InsertLine(bool columns, int index);
  void DeleteLine(bool columns, int index);

 private:
  // The pieces of the window procedure, each named for its message.
  void WMSize(TMessage& m);
  void WMScroll(TMessage& m, int bar);
  void WMTimer(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  void WMSetCursor(TMessage& m);
  void WMMouseWheel(TMessage& m);
  void WMKillFocus(TMessage& m);
  void CMFocusChanged(TMessage& m);
  // Paint's pieces.
  // The cells from first up to (not including) end, from (startX, startY) to (endX, endY).
  void PaintCells(TGridCoord first, TGridCoord end, int startX, int startY, int endX, int endY, TGridDrawState base);
  TGridDrawState CellState(int col, int row, TGridDrawState base) const;
  void PaintDefaultCell(TCanvas* canvas, const TRect& where, TGridDrawState state);
  // Input pieces.
  void MoveByKey(WORD key, TShiftState shift, TGridCoord& current, TGridCoord& topLeft);
  void MoveByTab(bool back, TGridCoord& current);
  void ScrollByTimer();
  void StartMove(TGridState state, int index, POINT p);
  void TrackMove(int pos, int cellIndex, bool columns);
  void EndMove();
  void DrawInvertedLine(bool vertical, int pos);
  int ScrollBarPosition(int bar);
  int ScrolledLine(int bar, int code, int pos);
  void ResizeAxis(std::vector<int>& sizes, int count, int defaultSize);
  void SetExtent(std::vector<int>& sizes, int count, int defaultSize, int index, int size);
  int Extent(const std::vector<int>& sizes, int defaultSize, int index) const;
  int64_t SumExtents(const std::vector<int>& sizes, int defaultSize, int count, int from, int to) const;
  void CheckIndex(int col, int row) const;
  void ReadSizes(TReader* reader, std::vector<int>& sizes, int count);
  void WriteSizes(TWriter* writer, bool columns);
  void ShowEditorChar(char ch);

  int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
  std::vector<int> colWidths_, rowHeights_;  // empty while every size is the default
  std::vector<bool> tabStops_;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TScrollStyle scrollBars_ = ssBoth;
  bool defaultDrawing_ = true;
  TColor fixedColor_ = clBtnFace;
  TBorderStyle borderStyle_ = bsSingle;
  TGridCoord current_{1, 1}, anchor_{1, 1}, topLeft_{1, 1};
  TGridState gridState_ = gsNormal;
  // Sizing and moving by mouse.
  int sizingIndex_ = -1, sizingPos_ = 0, sizingOfs_ = 0;
  int moveIndex_ = -1, movePos_ = -1;
  bool lineDrawn_ = false;
  POINT lastMouse_{};
  int wheelDelta_ = 0;
  bool editorMode_ = false;
  TInplaceEdit* inplaceEdit_ = nullptr;
  std::string editStartText_;
};

// ---- TStringGrid --------------------------------------------------------------------------
class TStringGrid : public TCustomGrid {
  CLASSLIB_CLASS(TStringGrid, TCustomGrid)
  explicit TStringGrid(TComponent* owner);
  ~TStringGrid() override;
  static void Publish(TPublisher<TStringGrid>& p);

  // Reads outside the stored cells give an empty text and no object; a write at a negative
  // index raises EInvalidGridOperation. Objects are not owned.
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& value);
  TObject* Objects(int col, int row) const;
  void SetObjects(int col, int row, TObject* value);
  // Copies texts and object references of one row over another.
  void CopyRow(int from, int to);
  // Exchanges the texts and object references of two rows (also beyond the count).
  void ExchangeRows(int a, int b);
  // Inserts an empty row or column before index (the count grows by one); deletes one (the
  // count shrinks by one). Objects move with their cells.
  void InsertRow(int index);
  void DeleteRow(int index);
  void InsertColumn(int index);
  void DeleteColumn(int index);
  // Drops the text and object of every cell of row (also beyond the count).
  void ClearRow(int row);
  // How many cells hold something (a far write adds one).
  size_t StoredCellCount() const;
  // The cells of the range (also beyond the counts) whose object is not null, row by row;
  // only stored cells are visited.
  std::vector<TGridCoord> CellsWithObjects(const TGridRect& range) const;

 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  std::string GetEditText(int col, int row) override;
  void SetEditText(int col, int row, const std::string& value) override;
  void ColumnMoved(int from, int to) override;
  void RowMoved(int from, int to) override;

 private:
  struct TCell {
    std::string Text;
    TObject* Object = nullptr;
  };
  using TRowCells = std::map<int, TCell>;
  const TCell* Find(int col, int row) const;
  TCell& Ensure(int col, int row);
  void DropIfEmpty(int col, int row);
  // Renumbers the keys k of a map for a move from -> to (the ones between shift by one).
  template <class Map>
  static void MoveKey(Map& map, int from, int to);
  template <class Map>
  static void ShiftKeys(Map& map, int first, int delta);
  std::map<int, TRowCells> rows_;
};
