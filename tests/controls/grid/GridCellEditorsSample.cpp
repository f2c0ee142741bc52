// The grid's cell editors: a column per editor kind (its name in the header), a cell of form
// controls written as CONTROL tags, a row edited by the application's own editor (a custom
// link's plain edit, which Tab leaves for the next cell), a rich text cell with the rich-text
// editor, a scroll bar cell whose bar moves its text, and fixed cells edited by a double click. "--open KIND"
// opens that column's editor once the form shows (spin, combo, list, date, unit, unicode,
// button, check), for screenshots; "--style NAME" gives the form a look
// (tsOffice2007Obsidian ...); "--search" shows the grid's search footer, whose close button
// hides it again; "--buttons" shows the combo and spin cells' buttons always; "--direct-close"
// ends a combo edit as its list closes on an item; "--footer" adds two rows of editors under a
// floating footer that counts the rows, and Down on the last of them adds a row.
// "grid_cell_editors_sample --bmp FILE" types a value with markup characters into the EDIT tag,
// paints the form into FILE and writes the tag cell's text into FILE.txt, where Python reads
// the VALUE back; it exits 1 when the typed value did not arrive.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Forms.h"
#include "GridEditorKinds.h"
#include "KsqAppStyler.h"
#include "KsqGrid.h"
#include "KsqGridEditors.h"
#include "RenderLibrary.h"
#include "SampleStyle.h"
#include "StdCtrls.h"

namespace {

constexpr UINT kOpen = WM_USER + 1;
constexpr int kTagRow = 2, kLinkRow = 3, kExtrasRow = 4, kExtrasRowHeight = 80, kScrollCol = 5, kScrollColExtra = 40;

const char kRichText[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red192\\green0\\blue0;\\red0\\green0\\blue160;}"
    "\\f0\\fs16 \\b Rich\\b0  text: \\cf1 red\\cf0 , \\i italic\\i0  and \\cf2 blue\\cf0 .\\par}";
const char kScrolledText[] =
    "A scroll bar cell: its text is taller than the cell, and the bar under the pointer moves it "
    "a pixel by an arrow, ten by a click beside the thumb, or by the thumb. The cell keeps the "
    "position as its value and reports each move, so a program can follow it. Rows hidden above "
    "it and the grid's own resizing take the bar along with its cell.";

const char kTags[] =
    "Name <CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"KV320\" WIDTH=\"70\"> "
    "<CONTROL TYPE=\"CHECK\" ID=\"lock\" VALUE=\"TRUE\" WIDTH=\"16\"> lock "
    "<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"16\"> 8K <CONTROL TYPE=\"RADIO\" ID=\"r2\" "
    "VALUE=\"FALSE\" WIDTH=\"16\"> 16K "
    "<CONTROL TYPE=\"BUTTON\" ID=\"go\" VALUE=\"Go\" WIDTH=\"40\">";

// The application's own editor: a plain edit over the cell.
class TOwnEditLink : public TEditLink {
 public:
  using TEditLink::TEditLink;
  TWinControl* GetEditControl() override { return edit_; }
  void CreateEditControl(TWinControl* parent) override {
    if (!edit_) edit_ = new TEdit(parent);
    edit_->SetParent(parent);
  }
  void ApplyCellLook(TColor, TFont* font) override { edit_->Font()->Assign(font); }
  void ReadEditorText(std::string& text) override { text = edit_ ? edit_->GetText() : std::string(); }
  void LoadEditorText(const std::string& text) override { edit_->SetText(text); }

 private:
  TEdit* edit_ = nullptr;
};

class TEditorsSampleForm : public TForm {
 public:
  explicit TEditorsSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid cell editors");
    SetColor(clWhite);
    grid_ = new TKsqStringGrid(this);
    grid_->SetParent(this);
    grid_->SetRowCount(5);
    ShowEditorKinds(grid_, kTagRow);
    grid_->SetDefaultColWidth(78);
    grid_->SetColWidths(0, 40);
    grid_->SetDefaultRowHeight(22);
    grid_->SetRowHeights(kTagRow, 30);
    grid_->SetScrollBars(ssNone);
    grid_->MouseActions()->FixedRowsEdit = fceDblClick;
    grid_->SetBounds(10, 10, 40 + kEditorKinds * 79 + 4, 22 * 3 + 30 + kExtrasRowHeight + 9);
    grid_->SetCellText(0, 1, "1");
    grid_->SetCellText(0, kTagRow, "Tags");
    grid_->SetCellText(0, kLinkRow, "Own");
    grid_->SetCustomEditLink(new TOwnEditLink(this));
    grid_->MergeCellRange(1, kTagRow, 6, 1);
    grid_->SetCellText(1, kTagRow, kTags);
    ShowExtras();
    SetClientWidth(grid_->Width() + 20);
    SetClientHeight(grid_->Height() + 20);
  }

  // The editor of the column whose header begins with the name, opened as F2 opens it.
  void Open(const std::string& name) {
    for (int i = 0; i < kEditorKinds; ++i) {
      if (_strnicmp(kEditorKindColumns[i].Header, name.c_str(), name.size()) != 0) continue;
      grid_->SetFocus();
      grid_->MoveToCell(i + 1, 1);
      Press(VK_F2);
      return;
    }
  }

  // Types a value with markup characters into the EDIT tag and leaves it with Enter.
  bool EditTag() {
    grid_->SetFocus();
    grid_->EditNextCellControl(1, kTagRow, "");
    Type("a<b&c");
    Press(VK_RETURN);
    return grid_->GetCellText(1, kTagRow).find("VALUE=\"a&lt;b&amp;c\"") != std::string::npos;
  }

  std::string TagCellText() { return grid_->GetCellText(1, kTagRow); }

  // The combo and spin cells' buttons shown always.
  void ShowEditorButtons() {
    grid_->ControlLook()->SetDropDownAlwaysVisible(true);
    grid_->ControlLook()->SetSpinButtonsAlwaysVisible(true);
  }
  void CloseCombosDirectly() { grid_->MouseActions()->DirectComboClose = true; }

  // Two more rows of editors, the last one a footer row counting the rows above it; Down on the
  // last of them adds a row. The form grows by them.
  void ShowFooterRow() {
    const int rows = grid_->RowCount() + 2;
    grid_->SetRowCount(rows);
    grid_->SetHeight(grid_->Height() + 2 * grid_->DefaultRowHeight() + 2);
    grid_->GetCellProperties(0, rows - 1)->CalcKind = 3;  // count
    grid_->Navigation()->AppendOnArrowDown = true;
    grid_->FloatingFooter()->SetVisible(true);
    grid_->RecalcFooter(-1);
    SetClientHeight(grid_->Height() + 20);
  }

  // The footer below the rows, the form grown by its height.
  void ShowSearchFooter() {
    grid_->SetHeight(grid_->Height() + 32);
    grid_->SearchFooter()->SetVisible(true);
    SetClientHeight(grid_->Height() + 20);
  }

  void Dispatch(TMessage& m) override {
    if (m.Msg == kOpen) {
      Open(reinterpret_cast<const char*>(m.LParam));
      return;
    }
    TForm::Dispatch(m);
  }

 private:
  static void Press(WORD key) {
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageA(GetFocus(), WM_KEYUP, key, 0xC0000001);
    Application->ProcessMessages();
  }
  static void Type(const std::string& text) {
    for (char c : text) {
      PostMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 1);
      Application->ProcessMessages();
    }
  }
  // A rich text cell the rich-text editor edits, and a scroll bar cell that scrolls its text.
  void ShowExtras() {
    grid_->SetRowHeights(kExtrasRow, kExtrasRowHeight);
    grid_->SetCellText(0, kExtrasRow, "Cells");
    grid_->MergeCellRange(1, kExtrasRow, 3, 1);
    grid_->SetCellText(1, kExtrasRow, kRichText);
    TCellGraphic* bar = grid_->NewCellGraphic(kScrollCol, kExtrasRow);
    bar->CellType = ctScrollbar;
    bar->CellBoolean = true;  // its range follows its text
    grid_->SetColWidths(kScrollCol, grid_->DefaultColWidth() + kScrollColExtra);
    grid_->SetWidth(grid_->Width() + kScrollColExtra);
    grid_->SetCellText(kScrollCol, kExtrasRow, kScrolledText);
    TGetEditorTypeEvent kinds = grid_->OnGetEditorType;
    grid_->OnGetEditorType = [kinds](TObject* sender, int col, int row, TEditorType& kind) {
      kinds(sender, col, row, kind);
      if (row == kLinkRow) kind = edCustom;
      if (row == kExtrasRow) kind = col == 1 ? edRichEdit : edNone;
    };
  }
  TKsqStringGrid* grid_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid cell editors");
  TEditorsSampleForm* form = nullptr;
  Application->CreateForm(form);
  if (const TKsqStyle style = StyleArgument(argc, argv); style != tsCustom) ApplyLook(*form, style);
  if (SwitchArgument(argc, argv, "--search")) form->ShowSearchFooter();
  if (SwitchArgument(argc, argv, "--buttons")) form->ShowEditorButtons();
  if (SwitchArgument(argc, argv, "--direct-close")) form->CloseCombosDirectly();
  if (SwitchArgument(argc, argv, "--footer")) form->ShowFooterRow();
  form->Show();
  SetForegroundWindow(form->Handle());
  int result = 0;
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) {
    bool failed = false;
    Application->OnException = [&](TObject*, std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      failed = true;
    };
    result = form->EditTag() && !failed ? 0 : 1;
    std::ofstream(std::string(argv[2]) + ".txt", std::ios::binary) << form->TagCellText();
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
    form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    bitmap.SaveToFile(argv[2]);
  } else {
    static std::string open;
    if (argc > 2 && std::strcmp(argv[1], "--open") == 0) open = argv[2];
    if (!open.empty()) PostMessageA(form->Handle(), kOpen, 0, reinterpret_cast<LPARAM>(open.c_str()));
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return result;
}
