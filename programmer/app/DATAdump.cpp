#include "DATAdump.h"

#include "KVFormDef.h"
#include "KsqGrid.h"
#include "MainUnit.h"
#include "ProgState.h"

#include <algorithm>
#include <cctype>
#include <memory>

TForm_DATA* Form_DATA = nullptr;

namespace {

constexpr int BytesPerRow = 16;
constexpr int AllRowsShownUpTo = 8;  // more rows than this show 16 and scroll
constexpr int RowsShownWhenScrolling = 16;
constexpr int AddressColumnWidth = 50;

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The keys the editor takes: Backspace and the hexadecimal digits.
bool IsByteKey(char Key) { return Key == '\b' || IsHexDigit(Key); }

std::string ByteText(std::uint8_t Byte) { return Format("%.2X", {Byte}); }

}  // namespace

std::string DataRowAddressText(int Row) { return Format("0x%.2X", {Row * BytesPerRow}); }

bool IsHexByteText(const std::string& Text) {
  return Text.size() <= 2 && std::all_of(Text.begin(), Text.end(), IsHexDigit);
}

TForm_DATA::TForm_DATA(TComponent* Owner) : TForm(Owner) { Form_DATA = this; }

TForm_DATA::~TForm_DATA() {
  if (Form_DATA == this) Form_DATA = nullptr;
}

TForm_DATA* CreateDataView(TComponent* Owner) {
  std::unique_ptr<TForm_DATA> form(new TForm_DATA(Owner));
  form->AfterConstruction();
  return form.release();
}

void TForm_DATA::PublishGrid(TPublisher<TForm_DATA>& p) {
  using T = TForm_DATA;
  p.Field("AdrLabel", &T::AdrLabel);
  p.Field("HexEdit", &T::HexEdit);
  p.Field("DataGrid", &T::DataGrid);
  p.Method("FormCreate", &T::FormCreate);
  p.Method("FormActivate", &T::FormActivate);
  p.Method("FormClose", &T::FormClose);
  p.Method("FormKeyDown", &T::FormKeyDown);
  p.Method("DataGridSelectCell", &T::DataGridSelectCell);
  p.Method("DataGridKeyPress", &T::DataGridKeyPress);
  p.Method("HexEditKeyPress", &T::HexEditKeyPress);
  p.Method("HexEditChange", &T::HexEditChange);
  p.Method("HexEditExit", &T::HexEditExit);
  p.Method("SpeedButton_BufferEraseClick", &T::SpeedButton_BufferEraseClick);
  p.Method("SpeedButton_BufferRandomClick", &T::SpeedButton_BufferRandomClick);
}

// ---- Making and showing ---------------------------------------------------------------------

// At the bottom of the work area, against the screen's right edge.
void TForm_DATA::FormCreate(TObject*) {
  RECT workArea{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
  SetTop(workArea.bottom - Height());
  SetLeft(Screen->Width() - Width());
  DataGrid->SetRowCount(RowsShownWhenScrolling);
  DataGrid->SetColWidths(0, AddressColumnWidth);
  WatchStylerChanges();
}

// The sizing runs once per show: the size caption, a row per 16 bytes, and a height that
// shows them all, or 16 of them when there are more than 8. The grid draws its lines inside
// its rows, so the rows' height is taken from the grid: a line added to each would leave room
// for part of one more row.
void TForm_DATA::FormActivate(TObject*) {
  if (Shown) return;
  ShowSizeCaption();
  const int rows = Size / BytesPerRow;
  DataGrid->SetRowCount(rows);
  const int shown = rows > AllRowsShownUpTo ? RowsShownWhenScrolling : rows;
  DataGrid->HandleNeeded();  // its frame is known once its window is made
  const int gridFrame = DataGrid->Height() - DataGrid->ClientHeight();
  SetClientHeight(TopPanelHeight() + gridFrame + static_cast<int>(DataGrid->RowsHeight(0, shown)));
  RefreshDataView();
  Shown = true;
}

void TForm_DATA::RefreshDataView() {
  for (int row = 0; row < DataGrid->RowCount(); ++row) {
    DataGrid->SetCellText(0, row, DataRowAddressText(row));
    for (int col = 1; col <= BytesPerRow; ++col)
      DataGrid->SetCellText(col, row, ByteText(Buffer[row * BytesPerRow + col - 1]));
  }
  ShowInEditor(DataGrid->GetCellText(DataGrid->Col(), DataGrid->Row()));
  ShowAddress(DataGrid->Col(), DataGrid->Row());
}

void TForm_DATA::ShowInEditor(const std::string& Text) {
  const TNotifyEvent change = HexEdit->OnChange;
  HexEdit->OnChange = nullptr;
  HexEdit->SetText(Text);
  HexEdit->OnChange = change;
}

void TForm_DATA::ShowAddress(int Col, int Row) {
  AdrLabel->SetCaption(Format("0x%.4X", {Row * BytesPerRow + Col - 1}));
}

void TForm_DATA::FormClose(TObject*, TCloseAction&) {
  Shown = false;
  if (Form_MAIN) Form_MAIN->ViewClosed(TImageView::Data);
}

void TForm_DATA::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) Close();
}

// ---- The grid -------------------------------------------------------------------------------

void TForm_DATA::DataGridSelectCell(TObject*, int ACol, int ARow, bool&) {
  const std::string text = DataGrid->GetCellText(ACol, ARow);
  if (HexEdit->Text() != text) ShowInEditor(text);
  ShowAddress(ACol, ARow);
}

// A byte key typed in the grid starts editing the cell: the editor takes the focus (and
// selects its text) and gets the key.
void TForm_DATA::DataGridKeyPress(TObject*, char& Key) {
  if (!IsByteKey(Key)) return;
  HexEdit->SetFocus();
  PostMessageA(HexEdit->Handle(), WM_CHAR, static_cast<unsigned char>(Key), 0);
  Key = 0;
}

// ---- The editor -----------------------------------------------------------------------------

void TForm_DATA::HexEditKeyPress(TObject*, char& Key) {
  if (Key == '\r') {
    HexEditExit(HexEdit);
    if (DataGrid->CanFocus()) DataGrid->SetFocus();
    MoveToNextCell();
    Key = 0;
    return;
  }
  const bool full = HexEdit->Text().size() >= 2 && HexEdit->SelLength() == 0;
  if ((full && Key != '\b') || !IsByteKey(Key)) Key = 0;
}

// Column + 1; from the last column the next row's first, from the last row row 0.
void TForm_DATA::MoveToNextCell() {
  if (DataGrid->Col() < BytesPerRow) {
    DataGrid->SetCol(DataGrid->Col() + 1);
    return;
  }
  DataGrid->SetCol(1);
  DataGrid->SetRow(DataGrid->Row() + 1 < DataGrid->RowCount() ? DataGrid->Row() + 1 : 0);
}

// The image does not change under a running device operation, nor by text that is no byte
// (a paste): the editor goes back to the cell's text.
void TForm_DATA::HexEditChange(TObject*) {
  const int col = DataGrid->Col(), row = DataGrid->Row();
  const std::string text = HexEdit->Text();
  if (!ImagesChangeable() || !IsHexByteText(text)) {
    ShowInEditor(DataGrid->GetCellText(col, row));
    return;
  }
  DataGrid->SetCellText(col, row, text);
  Buffer[row * BytesPerRow + col - 1] = text.empty() ? 0 : static_cast<std::uint8_t>(std::stoi(text, nullptr, 16));
  Form_MAIN->ImageEdited(TImageView::Data);
}

// Blanks go and the text is padded to two digits; the new text reaches the cell and the
// image through HexEditChange.
void TForm_DATA::HexEditExit(TObject*) {
  std::string text = HexEdit->Text();
  std::erase(text, ' ');
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  if (text != HexEdit->Text()) HexEdit->SetText(text);
}

// ---- Erase and Randomize --------------------------------------------------------------------

void TForm_DATA::SpeedButton_BufferEraseClick(TObject*) {
  if (!ImagesChangeable()) return;
  CurrentChipForm->ClearDataBuffer();
  Form_MAIN->NameImage(TImageView::Data, {});
  AfterImageChange();
}

void TForm_DATA::SpeedButton_BufferRandomClick(TObject*) {
  if (!ImagesChangeable()) return;
  CurrentChipForm->RandomizeDataBuffer();
  Form_MAIN->NameImage(TImageView::Data, RandomizedImageName);
  AfterImageChange();
}

void TForm_DATA::AfterImageChange() {
  if (!Visible()) return;
  RefreshDataView();
  if (DataGrid->CanFocus()) DataGrid->SetFocus();
}
