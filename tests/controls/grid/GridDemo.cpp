// The grid family's sample: the cell drawing primitives on the left (gradients, the four
// pieces of the selection frame, the three progress bars, the pie, the centred bar, the
// closed-editor buttons, the error underline) beside a string grid that draws its texts in
// OnDrawCell, with the selection in the frame the primitives give.
// "grid_demo --bmp FILE" paints the form into a bitmap and exits; without it the form stays
// up for screenshots.
#include <cstring>
#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Grids.h"
#include "KsqUtilDraw.h"
#include "RenderLibrary.h"

namespace {

// The window's client area and the --bmp bitmap share this size: the primitives take x 0 to 300,
// and the grid sits at x 305 to 630 and y 10 to 320.
constexpr int kWidth = 640, kHeight = 330;

// Works in fixed coordinates from the canvas origin, so it gives the same picture on the paint
// box, which sits at (0, 0), and straight on the bitmap. The owner supplies the window handle that
// the button drawing needs.
void PaintPrimitives(TWinControl* owner, TCanvas* canvas) {
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, 300, kHeight));
  DrawGradientRect(canvas, TColor(0xFDF8F1), TColor(0xE0A060), 32, TRect(10, 10, 140, 40), true);
  DrawGradientRect(canvas, clYellow, TColor(0x0080FF), 32, TRect(150, 10, 290, 40), false);
  FillCellBackground(canvas, TRect(10, 50, 140, 80), TColor(0xD7FFFD), TColor(0x58D4FC), TColor(0x58D4FC),
                     TColor(0xB3F1FC), true, TColor(0x8DD7D3), false, true);
  for (int part = 0; part < 4; ++part) {
    // Piece 0 stands alone; 1, 3 and 2 are the left, middle and right pieces, so in this order the
    // last three cells, 35 pixels wide and touching, join into one frame.
    const int parts[] = {0, 1, 3, 2};
    DrawButtonFrame(canvas, TColor(0xFCEBDC), TColor(0xFCDBC1), clNone, clNone, TColor(0xFDF4EB), TColor(0xFDEADB),
                    TColor(0xCEA27D), TColor(0xE0C5AE), clWhite, Bounds(150 + part * 35, 50, 35, 26), parts[part]);
  }
  canvas->Font()->SetName("Tahoma");
  canvas->Font()->SetSize(8);
  DrawCellProgress(canvas, TRect(10, 95, 140, 115), clNavy, clWhite, TColor(0xE0E0E0), clBlack, 62, 0, 0, 0, 100, "",
                   clGray);
  // The braces zero every field that is not set below. The first bar's 55 lies between the limits
  // 40 and 80, the second's 90 above both.
  TProgressAppearanceRecord look{};
  look.Level0Color = clLime;
  look.Level0ColorTo = TColor(0x00A000);
  look.Level1Color = clYellow;
  look.Level1ColorTo = TColor(0x00A0A0);
  look.Level2Color = TColor(0x0080FF);
  look.Level2ColorTo = TColor(0x0040A0);
  look.Level3Color = clRed;
  look.Level3ColorTo = TColor(0x000080);
  look.Level1Perc = 40;
  look.Level2Perc = 80;
  look.BorderColor = clGray;
  look.ShowBorder = true;
  look.ShowPercentage = true;
  look.ShowGradient = true;
  look.Steps = 8;
  look.BackgroundColor = clWhite;
  look.Font = canvas->Font();
  DrawAppearanceProgress(canvas, TRect(150, 95, 290, 115), 55, look);
  // The same record serves the second bar, so all the colours and limits above carry over and only
  // these two switches differ.
  look.Stacked = true;
  look.CompletionSmooth = true;
  DrawAppearanceProgress(canvas, TRect(150, 125, 290, 145), 90, look);
  DrawProgressPie(canvas, TRect(10, 125, 50, 165), clSkyBlue, 30);
  DrawCenteredBar(canvas, TRect(60, 125, 140, 145), 6, 10, true, clRed, clLime);
  DrawCenteredBar(canvas, TRect(60, 150, 140, 170), -4, 10, true, clRed, clLime);
  DrawComboButton(canvas, owner->Handle(), TRect(150, 155, 290, 177), true);
  DrawSpinButtons(canvas, owner->Handle(), TRect(150, 185, 220, 207), true);
  DrawDownTriangle(canvas, 250, 193, clNavy);
  // A clear brush keeps TextOut from filling a box behind the letters; the solid style comes back
  // before the next drawing.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(clBlack);
  canvas->TextOut(12, 222, "Mispelt word");
  canvas->Brush()->SetStyle(bsSolid);
  // The 0 and 7 mark the first word, the seven letters of "Mispelt", and leave "word" without an
  // underline.
  DrawErrorUnderline(owner, canvas, "Mispelt word", TRect(10, 220, 150, 240), canvas->TextHeight("M"), 0, 7);
}

// The texts drawn by the application: headers centred on the face, cells on a band.
void DrawGridCell(TStringGrid* grid, int col, int row, TRect r, TGridDrawState state) {
  // Default drawing is off, so background, lines and text all come from here, in that order, each
  // over the one before. Fixed is tested first, so a header keeps its face whatever the selection.
  TCanvas* canvas = grid->Canvas();
  const bool fixed = state.Contains(gdFixed);
  if (fixed) {
    DrawGradientRect(canvas, clWhite, TColor(0xE0C8B0), 16, r, false);
  } else if (state.Contains(gdSelected)) {
    const TGridRect sel = grid->Selection();
    // Only columns choose the piece, so each row of a taller selection gets its own frame. With
    // columns 1 to 3 selected, column 1 gives 1, column 2 gives 3 and column 3 gives 2; a single
    // column gives 0.
    const int part = sel.Left == sel.Right ? 0 : col == sel.Left ? 1 : col == sel.Right ? 2 : 3;
    DrawButtonFrame(canvas, TColor(0xD7FFFD), TColor(0x58D4FC), TColor(0x58D4FC), TColor(0xB3F1FC), TColor(0xF4FEFF),
                    TColor(0xCAF8FF), TColor(0x8DD7D3), TColor(0xC3D9DF), clWhite,
                    TRect(r.left, r.top, r.right + 1, r.bottom + 1), part);
  } else {
    FillSolidRect(canvas, TRect(r.left, r.top, r.right + 1, r.bottom + 1), row % 2 ? clWhite : TColor(0xF8F0E8));
  }
  canvas->Pen()->SetColor(fixed ? clGray : TColor(0xE0E0E0));
  // The grid's own line width is 0, so each cell draws its bottom and right lines. LineTo leaves
  // out its end point, hence top - 1 to reach the top pixel.
  canvas->MoveTo(r.left, r.bottom);
  canvas->LineTo(r.right, r.bottom);
  canvas->LineTo(r.right, r.top - 1);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(fixed ? clNavy : clBlack);
  TRect text = r;
  // DT_VCENTER takes effect only together with DT_SINGLELINE; text too wide for the column ends in
  // an ellipsis.
  canvas->DrawText(grid->Cells(col, row), text,
                   DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (fixed ? DT_CENTER : DT_LEFT));
  canvas->Brush()->SetStyle(bsSolid);
}

// Builds both halves and fills the grid once in its constructor. The handlers capture the form and
// read its members at each paint. The members are public because main paints the grid into the
// bitmap itself.
class TGridDemoForm : public TForm {
 public:
  explicit TGridDemoForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid primitives and string grid");
    SetClientWidth(kWidth);
    SetClientHeight(kHeight);
    SetColor(clWhite);
    box_ = new TPaintBox(this);
    box_->SetParent(this);
    box_->SetBounds(0, 0, 300, kHeight);
    box_->OnPaint = [this](TObject*) { PaintPrimitives(this, box_->Canvas()); };
    grid_ = new TStringGrid(this);
    grid_->SetParent(this);
    grid_->SetBounds(305, 10, 325, 310);
    grid_->SetDefaultDrawing(false);
    grid_->SetGridLineWidth(0);
    grid_->SetColCount(5);
    grid_->SetRowCount(14);
    grid_->SetOptions(grid_->Options() + TGridOptions{goColSizing, goColMoving, goEditing});
    grid_->SetColWidths(0, 40);
    grid_->OnDrawCell = [this](TObject*, int col, int row, TRect r, TGridDrawState state) {
      DrawGridCell(grid_, col, row, r, state);
    };
    // One name for each data row, 1 to 13, read at r - 1; a larger row count needs more names here
    // and a higher loop limit.
    static const char* const kChips[] = {"KV200", "KV210", "KV220", "KV230", "KV240", "KV250", "KV260",
                                         "KV270", "KV300", "KV310", "KV320", "KV330", "KV340"};
    const char* const headers[] = {"#", "Chip", "Flash", "EEPROM", "Locks"};
    for (int c = 0; c < 5; ++c) grid_->SetCells(c, 0, headers[c]);
    for (int r = 1; r < 14; ++r) {
      grid_->SetCells(0, r, std::to_string(r));
      grid_->SetCells(1, r, kChips[r - 1]);
      // Sizes cycle with the row: rows 1 to 4 give 8, 16, 32 and 4 KB here, and rows 1 to 3 give
      // 512, 1024 and 256 in the next column.
      grid_->SetCells(2, r, std::to_string(4 << (r % 4)) + " KB");
      grid_->SetCells(3, r, std::to_string(256 << (r % 3)));
      grid_->SetCells(4, r, r % 2 ? "mode 1" : "none");
    }
    // Columns 1 to 3 of row 3, wide enough to show the left, middle and right frame pieces at
    // once.
    grid_->SetSelection({1, 3, 3, 3});
  }
  TPaintBox* box_;
  TStringGrid* grid_;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  InitApplication();
  Application->SetTitle("Grid primitives");
  TGridDemoForm* form = nullptr;
  Application->CreateForm(form);
  // Without a file name after it, --bmp is ignored and the window opens as usual.
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(kWidth, kHeight);
    PaintPrimitives(form, bitmap.Canvas());
    // PaintPrimitives clears only the left 300 pixels, so the rest is whitened here before the
    // grid goes in at its place on the form.
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect(300, 0, kWidth, kHeight));
    form->grid_->PaintTo(bitmap.Canvas()->Handle(), form->grid_->Left(), form->grid_->Top());
    bitmap.SaveToFile(argv[2]);
  } else {
    form->Show();
    Application->Run();
  }
  // Shutdown runs in the reverse order of the start; the bitmap is already gone, as its block has
  // ended.
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
