// The grid driven by keys: above, an EEPROM dump as the programmer's DATA view shows it (no
// editing in the grid; hex digits typed there go to the byte editor, Enter moves on); below,
// a grid edited in place with hex characters only, a byte padded to two digits when it is
// validated, and Enter advancing. The keys are posted when the form shows, as a user's would
// arrive. "ksq_grid_input_sample --bmp FILE" runs the keys, checks what they left, paints the
// form into a bitmap and exits (1 when a check failed); otherwise the form stays up.
// "--style NAME" gives the form a look (tsOffice2007Obsidian ...); "--search" shows the lower
// grid's search footer, whose close button hides it again.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqAppStyler.h"
#include "KsqGrid.h"
#include "RenderLibrary.h"
#include "SampleStyle.h"
#include "StdCtrls.h"

namespace {

constexpr int kBytes = 512, kRowsShown = 8, kRowHeight = 19;
constexpr int kMargin = 10, kTopHeight = 34;
constexpr UINT kRunKeys = WM_USER + 1;

std::string HexByte(uint8_t value) {
  char text[3];
  wsprintfA(text, "%02X", value);
  return text;
}

bool IsHexChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

class TInputSampleForm : public TForm {
 public:
  explicit TInputSampleForm(TComponent* owner) : TForm(owner) {
    SetCaption("Grid input: keys, the byte editor and editing in place");
    SetColor(clWhite);
    KeyPreview = true;
    for (int i = 0; i < kBytes; ++i) bytes_[i] = static_cast<uint8_t>(i * 37 + 11);
    MakeTop();
    data_ = MakeDataGrid(kMargin + kTopHeight);
    edit_ = MakeEditGrid(data_->Top() + data_->Height() + kMargin);
    SetClientWidth(data_->Width() + 2 * kMargin);
    SetClientHeight(edit_->Top() + edit_->Height() + kMargin);
  }

  // The keys a user types: in the dump down two rows and right two bytes, "a5" and Enter;
  // in the editing grid "7" and Enter, then "c".
  void RunKeys() {
    Focus(data_);
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    Type("a5\r");
    Focus(edit_);
    Type("7");
    Press(VK_RETURN);
    Type("c");
  }

  // What the keys must have left.
  bool Checked() {
    return bytes_[2 * 16 + 2] == 0xA5 && data_->GetCellText(3, 2) == "A5" && data_->Col() == 4 && data_->Row() == 2 &&
           edit_->GetCellText(1, 1) == "07" && edit_->Col() == 2 && edit_->InplaceEditor() &&
           edit_->InplaceEditor()->Visible() && edit_->InplaceEditor()->Text() == "c";
  }

  // The lower grid's footer below its rows, the grid as wide as the footer's parts need and
  // the form grown around it.
  void ShowSearchFooter() {
    edit_->SetHeight(edit_->Height() + 32);
    edit_->SearchFooter()->SetVisible(true);
    HandleNeeded();
    const int frame = edit_->Width() - edit_->ClientWidth();
    edit_->SetWidth(std::max(edit_->Width(), edit_->SearchPanel()->ContentWidth() + frame));
    SetClientWidth(std::max(ClientWidth(), edit_->Width() + 2 * kMargin));
    SetClientHeight(edit_->Top() + edit_->Height() + kMargin);
  }

  void Dispatch(TMessage& m) override {
    if (m.Msg == kRunKeys) {
      RunKeys();
      return;
    }
    TForm::Dispatch(m);
  }

 private:
  void MakeTop() {
    address_ = new TLabel(this);
    address_->SetParent(this);
    address_->SetBounds(kMargin, kMargin + 4, 60, 18);
    hexEdit_ = new TEdit(this);
    hexEdit_->SetParent(this);
    hexEdit_->SetBounds(kMargin + 70, kMargin, 40, 22);
    hexEdit_->SetCharCase(ecUpperCase);
    hexEdit_->SetMaxLength(2);
    hexEdit_->OnKeyPress = TKeyPressEvent(this, &TInputSampleForm::HexEditKeyPress);
  }

  TKsqStringGrid* MakeDataGrid(int top) {
    auto* grid = new TKsqStringGrid(this);
    grid->SetParent(this);
    grid->SetColCount(17);
    grid->SetFixedRows(0);
    grid->SetRowCount(kBytes / 16);
    grid->SetDefaultColWidth(24);
    grid->SetColWidths(0, 50);
    grid->SetDefaultRowHeight(kRowHeight);
    grid->SetScrollBars(ssVertical);
    grid->SetBounds(kMargin, top, 50 + 16 * 25 + GetSystemMetrics(SM_CXVSCROLL) + 4, kRowsShown * (kRowHeight + 1) + 2);
    for (int row = 0; row < grid->RowCount(); ++row) {
      char address[16];
      wsprintfA(address, "0x%.2X", row * 16);
      grid->SetCellText(0, row, address);
      for (int col = 1; col <= 16; ++col) grid->SetCellText(col, row, HexByte(bytes_[row * 16 + col - 1]));
    }
    grid->OnSelectCell = TSelectCellEvent(this, &TInputSampleForm::DataSelectCell);
    grid->OnKeyPress = TKeyPressEvent(this, &TInputSampleForm::DataKeyPress);
    ShowByte(1, 0);
    return grid;
  }

  TKsqStringGrid* MakeEditGrid(int top) {
    auto* grid = new TKsqStringGrid(this);
    grid->SetParent(this);
    grid->SetColCount(5);
    grid->SetRowCount(3);
    grid->SetDefaultColWidth(60);
    grid->SetScrollBars(ssNone);
    grid->SetBounds(kMargin, top, 5 * 61 + 4, 3 * 23 + 4);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->DefaultEditor = edValidChars;
    grid->ValidChars = "0123456789ABCDEFabcdef\b\r";
    grid->SetMaxEditLength(2);
    grid->Navigation()->AdvanceOnEnter = true;
    const char* const headers[] = {"", "Lock", "Fuse 1", "Fuse 2", "Fuse 3"};
    for (int col = 0; col < 5; ++col) grid->SetCellText(col, 0, headers[col]);
    grid->SetCellText(0, 1, "KV320");
    grid->SetCellText(0, 2, "KV330");
    grid->OnCellValidate = [](TObject*, int, int, std::string& value, bool&) {
      value = AnsiUpperCase(std::string(value.size() < 2 ? 2 - value.size() : 0, '0') + value);
    };
    return grid;
  }

  void ShowByte(int col, int row) {
    char address[16];
    wsprintfA(address, "0x%.4X", row * 16 + col - 1);
    address_->SetCaption(address);
    // Showing the byte is no edit of it.
    hexEdit_->OnChange = nullptr;
    hexEdit_->SetText(HexByte(bytes_[row * 16 + col - 1]));
    hexEdit_->OnChange = TNotifyEvent(this, &TInputSampleForm::HexEditChange);
  }

  void DataSelectCell(TObject*, int col, int row, bool&) { ShowByte(col, row); }

  // Hex digits typed in the dump go to the byte editor, which edits the current byte.
  void DataKeyPress(TObject*, char& key) {
    if (key != '\b' && !IsHexChar(key)) return;
    hexEdit_->SetFocus();
    hexEdit_->SelectAll();
    PostMessageA(hexEdit_->Handle(), WM_CHAR, static_cast<unsigned char>(key), 0);
    key = 0;
  }

  void HexEditChange(TObject*) {
    const std::string text = hexEdit_->Text();
    data_->SetCellText(data_->Col(), data_->Row(), text);
    bytes_[data_->Row() * 16 + data_->Col() - 1] = static_cast<uint8_t>(std::strtoul(text.c_str(), nullptr, 16));
  }

  // Enter: the byte is padded, the dump takes the focus again and moves to the next byte.
  void HexEditKeyPress(TObject*, char& key) {
    if (key != '\r') {
      if (key != '\b' && !IsHexChar(key)) key = 0;
      return;
    }
    key = 0;
    std::string text = hexEdit_->Text();
    if (text.size() < 2) hexEdit_->SetText(std::string(2 - text.size(), '0') + text);
    data_->SetFocus();
    const bool last = data_->Col() == 16;
    const int row = last ? (data_->Row() + 1) % data_->RowCount() : data_->Row();
    data_->MoveToCell(last ? 1 : data_->Col() + 1, row);
  }

  static void Focus(TWinControl* control) {
    control->SetFocus();
    Application->ProcessMessages();
  }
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

  uint8_t bytes_[kBytes];
  TLabel* address_ = nullptr;
  TEdit* hexEdit_ = nullptr;
  TKsqStringGrid* data_ = nullptr;
  TKsqStringGrid* edit_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqGridUnit();
  InitApplication();
  Application->SetTitle("Grid input");
  TInputSampleForm* form = nullptr;
  Application->CreateForm(form);
  if (const TKsqStyle style = StyleArgument(argc, argv); style != tsCustom) ApplyLook(*form, style);
  if (SwitchArgument(argc, argv, "--search")) form->ShowSearchFooter();
  form->Show();
  SetForegroundWindow(form->Handle());
  int result = 0;
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) {
    // Unattended: an exception fails the run instead of waiting in a message box.
    bool failed = false;
    Application->OnException = [&](TObject*, std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      failed = true;
    };
    form->RunKeys();
    result = form->Checked() && !failed ? 0 : 1;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
    form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    bitmap.SaveToFile(argv[2]);
  } else {
    PostMessageA(form->Handle(), kRunKeys, 0, 0);
    Application->Run();
  }
  DoneApplication();
  EndKsqGridUnit();
  StopRenderLibrary();
  return result;
}
