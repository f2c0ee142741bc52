// The grid sample's second form ("--cells"): two grids, one per look and control style, with
// every kind of cell graphic, a node tree, row bands, a tiled background, the floating
// footer and balloons.
#include <memory>
#include <string>

#include "Forms.h"
#include "KsqGrid.h"

namespace {

// The two grids and the form's client size are worked out from these; a change to the width also
// has to leave room for the four column widths set in MakeGrid (110 + 110 + 150 + 110 = 480 of
// 490), as the grids have no scroll bars.
constexpr int kCellsGridWidth = 490, kCellsGridHeight = 400, kCellsFormMargin = 10, kRotatedRowHeight = 30;

// Makes the graphic, then writes the cell's text in every case, so leaving text out empties the
// cell. The returned pointer lets the caller set the fields that depend on the type.
TCellGraphic* Put(TKsqStringGrid* grid, int col, int row, TCellType type, const std::string& text = "") {
  TCellGraphic* g = grid->NewCellGraphic(col, row);
  g->CellType = type;
  grid->SetCellText(col, row, text);
  return g;
}

// A light two-tone tile the cells show through.
std::unique_ptr<TBitmap> Tile() {
  auto tile = std::make_unique<TBitmap>();
  tile->SetPixelFormat(pf24bit);
  tile->SetSize(24, 24);
  tile->Canvas()->Brush()->SetColor(TColor(0xFAF4EE));
  tile->Canvas()->FillRect(TRect(0, 0, 24, 24));
  tile->Canvas()->Brush()->SetColor(TColor(0xF0E6DC));
  // Two darker squares on the diagonal of a 24 pixel tile: FillRect leaves out the right and
  // bottom edges, so they meet at (12, 12) without overlapping and repeated tiles continue the
  // checkerboard.
  tile->Canvas()->FillRect(TRect(0, 0, 12, 12));
  tile->Canvas()->FillRect(TRect(12, 12, 24, 24));
  return tile;
}

// A small chip drawn for the bitmap cell; magenta is its transparent corner.
TBitmap* Chip() {
  // The caller takes over this bitmap; FillCells hands it to a cell's GraphicObject and deletes
  // nothing itself.
  auto* chip = new TBitmap;
  chip->SetPixelFormat(pf24bit);
  chip->SetSize(16, 16);
  chip->Canvas()->Brush()->SetColor(clFuchsia);
  chip->Canvas()->FillRect(TRect(0, 0, 16, 16));
  chip->Canvas()->Brush()->SetColor(TColor(0x404040));
  chip->Canvas()->FillRect(TRect(3, 2, 13, 14));
  chip->Canvas()->Pen()->SetColor(TColor(0xC0C0C0));
  // Pins at y = 4, 7, 10 and 13 on both sides. LineTo leaves out its end point, so they cover x =
  // 0 .. 2 and 13 .. 15, just up to the body at 3 .. 12, and the corners stay magenta.
  for (int y = 4; y < 14; y += 3) {
    chip->Canvas()->MoveTo(0, y);
    chip->Canvas()->LineTo(3, y);
    chip->Canvas()->MoveTo(13, y);
    chip->Canvas()->LineTo(16, y);
  }
  return chip;
}

void FillCells(TKsqStringGrid* grid) {
  const char* const headers[] = {"Tree", "Kind", "Cell", "More"};
  for (int col = 0; col < 4; ++col) grid->SetCellText(col, 0, headers[col]);
  // The index is the row number, and entry 0 is not used because the header row is already filled.
  // The names stand on the rows where the nodes below begin, so moving a row means changing the
  // names, the cells and the AddNode calls together.
  const char* const names[] = {"", "Controls", "Checks",   "", "", "Radios", "", "Bars",
                               "", "",         "Pictures", "", "", "Marks",  "", "Total"};
  for (int row = 1; row < 16; ++row) grid->SetCellText(0, row, names[row]);

  grid->SetCellText(1, 3, "check box");
  // The tick is the graphic's CellBoolean and "on" is just a caption; the data check box beside it
  // takes its state from the cell's text, "Y" or "N".
  Put(grid, 2, 3, ctCheckBox, "on")->CellBoolean = true;
  grid->GetCellGraphic(2, 3)->CellHAlign = haBeforeText;
  Put(grid, 3, 3, ctDataCheckBox, "Y");
  grid->SetCellText(1, 4, "unchecked");
  Put(grid, 2, 4, ctCheckBox, "off")->CellHAlign = haBeforeText;
  Put(grid, 3, 4, ctDataCheckBox, "N");

  grid->SetCellText(1, 5, "radio group");
  auto* items = new TStringList;
  items->Add("8K");
  items->Add("16K");
  items->Add("32K");
  // The group's choice is the cell's text: "16K" is item 1 of the list.
  TCellGraphic* group = Put(grid, 2, 5, ctRadio, "16K");
  group->GraphicObject = items;
  group->CellCreated = true;
  group->CellBoolean = true;
  group->CellIndex = -1;
  // Radio buttons in one column exclude one another, so of rows 5 and 6 just this one starts set.
  Put(grid, 3, 5, ctRadioButton)->CellBoolean = true;
  grid->SetCellText(1, 6, "radio button");
  Put(grid, 3, 6, ctRadioButton);

  grid->SetCellText(1, 8, "progress");
  // Each part's text in a colour of its own that reads on it (the inverse of this red stood
  // at 1.7:1).
  TCellGraphic* progress = Put(grid, 2, 8, ctProgress, "64");
  progress->FirstColor = TColor(0x3050D0);
  progress->SecondColor = clWhite;
  progress->CellBoolean = true;
  // These two fields hold text colours for this type: white to read on the red part, black on the
  // white one.
  progress->CellIndex = clWhite;
  progress->CellAngle = clBlack;
  TCellGraphic* xp = Put(grid, 3, 8, ctXPProgress, "72");
  xp->CellErrLen = 100;
  grid->SetCellText(1, 9, "pie, range");
  TCellGraphic* pie = Put(grid, 2, 9, ctProgressPie, "pie");
  pie->FirstColor = TColor(0x20A020);
  pie->CellAngle = 70;
  pie->CellHAlign = haBeforeText;
  pie->CellVAlign = vaCenter;
  TCellGraphic* range = Put(grid, 3, 9, ctRangeIndicator, "-30");
  range->CellIndex = 100;
  range->CellBoolean = true;
  range->FirstColor = clRed;
  range->SecondColor = clGreen;

  // As tall as the turned text stands, which the row's default height cut.
  grid->SetRowHeights(11, kRotatedRowHeight);
  grid->SetCellText(1, 11, "bitmap, rotated");
  TCellGraphic* bitmap = Put(grid, 2, 11, ctBitmap, "KV210");
  bitmap->GraphicObject = Chip();
  bitmap->CellCreated = true;
  bitmap->CellTransparent = true;
  bitmap->CellHAlign = haBeforeText;
  bitmap->CellVAlign = vaCenter;
  Put(grid, 3, 11, ctRotated, "turned")->CellAngle = 20;
  grid->SetCellText(1, 12, "button, scroll bar");
  TCellGraphic* button = Put(grid, 2, 12, ctButton);
  // The size is packed as height in the high word and width in the low one, so this button is 70
  // wide and 18 high. Its caption is CellText; the cell's own text stays empty.
  button->CellIndex = (18 << 16) | 70;
  button->CellText = "Program";
  button->CellHAlign = haCenter;
  button->CellVAlign = vaCenter;
  TCellGraphic* scroll = Put(grid, 3, 12, ctScrollbar, "scrolls");
  scroll->CellAngle = 10;  // a page of 10 in 0 .. 100
  // CellErrFrom is the end of the range. With a page of 10 the last position is 100 - 10 + 1 = 91.
  scroll->CellErrFrom = 100;

  grid->SetCellText(1, 14, "comment");
  TCellGraphic* comment = Put(grid, 2, 14, ctComment, "noted");
  comment->CellText = "a comment shows as a hint";
  comment->CellAngle = clNone;
  grid->SetCellText(1, 15, "footer row");
  grid->SetCellText(2, 15, "15 cells");

  // The second argument counts the node's own row: 9 rows from row 1 end at row 9, where Bars (7
  // .. 9) ends too. Row 15 belongs to no node.
  grid->AddNode(1, 9);   // Controls: rows 1 .. 9
  grid->AddNode(2, 3);   // Checks inside it
  grid->AddNode(5, 2);   // Radios inside it
  grid->AddNode(7, 3);   // Bars inside it
  grid->AddNode(10, 3);  // Pictures
  grid->AddNode(13, 2);  // Marks
  // Contracted last, once the cells are filled and the nodes made, because hidden rows shift the
  // displayed index of the rows below them.
  grid->ContractNode(13);
}

// The first grid shows row bands, the second a tiled background.
TKsqStringGrid* MakeGrid(TForm* form, int left, TGridLook look, TGridControlStyle style, TNodeType nodes, bool tiled) {
  auto* grid = new TKsqStringGrid(form);
  grid->SetBounds(left, kCellsFormMargin, kCellsGridWidth, kCellsGridHeight);
  grid->SetColCount(4);
  grid->SetRowCount(16);
  grid->SetScrollBars(ssNone);
  grid->SetColor(clWhite);
  grid->SetDefaultRowHeight(22);
  grid->SetColWidths(0, 110);
  grid->SetColWidths(1, 110);
  grid->SetColWidths(2, 150);
  grid->SetColWidths(3, 110);
  grid->SetLook(look);
  grid->ControlLook()->SetControlStyle(style);
  grid->ControlLook()->CheckAlwaysActive = true;
  grid->CellNode()->SetNodeType(nodes);
  grid->CellNode()->SetShowTreeFull(false);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->Bands()->SetPrimaryColor(TColor(0xF4EBE0));
  grid->Bands()->SetSecondaryColor(clWhite);
  grid->Bands()->SetActive(!tiled);
  // Tile() returns a temporary owner that deletes the bitmap at the end of this statement, so
  // SetBitmap must not keep the pointer. The bands are off whenever the tile is used.
  if (tiled) grid->BackGround()->SetBitmap(Tile().get());
  grid->Balloon()->SetEnable(true);
  grid->SetParent(form);
  // The cells come after the column and row counts, since FillCells writes up to column 3 and row
  // 15.
  FillCells(grid);
  grid->FloatingFooter()->SetColor(TColor(0xE8E0D8));
  grid->FloatingFooter()->SetBorderColor(TColor(0x808080));
  grid->FloatingFooter()->SetVisible(true);
  grid->HintShowCells = true;
  return grid;
}

class TKsqGridCellsForm : public TForm {
 public:
  explicit TKsqGridCellsForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid component: cell graphics, nodes, bands and the footer");
    SetClientWidth(2 * kCellsGridWidth + 3 * kCellsFormMargin);
    SetClientHeight(kCellsGridHeight + 2 * kCellsFormMargin);
    SetColor(clWhite);
    SetShowHint(true);
    MakeGrid(this, kCellsFormMargin, glXP, csWinXP, cnXP, false);
    // The second grid starts at 2 * 10 + 490 = 510 and ends at 1000, which leaves the right margin
    // of the 1010 pixel client width.
    MakeGrid(this, 2 * kCellsFormMargin + kCellsGridWidth, glOffice2007, csClassic, cnFlat, true);
  }
};

}  // namespace

TForm* CreateCellsSampleForm() {
  // The pointer's type tells CreateForm which class to build, so it is declared as the derived
  // form and not as TForm.
  TKsqGridCellsForm* form = nullptr;
  Application->CreateForm(form);
  return form;
}
