// The DATA view under Wine, over the main window with a KV360 form (1 KiB of DATA) or an
// image of its own, driven by real key and mouse messages: the rows and addresses, typing
// into a cell through the editor, Enter's walk through the cells, the editor's padding, text
// that is no byte, Erase with the grid scrolled, and the refresh after the main window changed
// the image.
#include "../core/hex_test_support.h"
#include "Clipbrd.h"
#include "IntelHex.h"
#include "DATAdump.h"
#include "BaseGrid.h"
#include "KsqGlowButton.h"
#include "KsqOfficeCheckBox.h"
#include "MainTexts.h"
#include "ProgState.h"
#include "main_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

namespace {

TEST(DataViewTexts, AddressesAndBytes) {
  const struct {
    int Row;
    const char* Text;
  } rows[] = {{0, "0x00"}, {1, "0x10"}, {15, "0xF0"}, {16, "0x100"}, {31, "0x1F0"}, {63, "0x3F0"}};
  for (const auto& r : rows) EXPECT_EQ(DataRowAddressText(r.Row), r.Text) << r.Row;
  const struct {
    const char* Text;
    bool Byte;
  } texts[] = {{"", true},    {"5", true},   {"A5", true},  {"ff", true}, {"A55", false},
               {"G1", false}, {" 5", false}, {"5 ", false}, {"-1", false}};
  for (const auto& t : texts) EXPECT_EQ(IsHexByteText(t.Text), t.Byte) << t.Text;
}

// What a cell shows as each box comes; the box goes on to the boxes installed before.
class TCellAtBoxes final : public TMessageBoxes {
 public:
  TCellAtBoxes(TBaseGrid& Grid, int Col, int Row)
      : grid_(Grid), col_(Col), row_(Row), previous_(SetMessageBoxes(this)) {}
  ~TCellAtBoxes() override { Stop(); }
  void Stop() {
    if (previous_) SetMessageBoxes(std::exchange(previous_, nullptr));
  }
  int Show(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags) override {
    Seen.push_back(grid_.GetCellText(col_, row_));
    return previous_->Show(Owner, Text, Caption, Flags);
  }
  std::vector<std::string> Seen;

 private:
  TBaseGrid& grid_;
  int col_, row_;
  TMessageBoxes* previous_;
};

class DataViewTest : public testing::Test {
 protected:
  void SetUp() override {
    Rig.Start();
    Rig.ChooseChip(KV360Index);
    View = Form_DATA;
    // The grid's own header cannot meet the office headers the rig brings: its base class
    // serves.
    Grid = dynamic_cast<TBaseGrid*>(View->FindComponent("DataGrid"));
    ASSERT_NE(Grid, nullptr);
  }

  // The image of the given size from DataBuffer, as the main window hands it over. (Wine's
  // null driver leaves a hidden window active: the deactivation and activation the system
  // sends around a show are sent here.)
  void ShowImage(int Size) {
    for (int i = 0; i < Size; ++i) DataBuffer[i] = static_cast<std::uint8_t>(i * 3 + 1);
    View->Buffer = DataBuffer.data();
    View->Size = Size;
    View->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    View->Show();
    View->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    Rig.Pump();
    Grid->SetFocus();
  }

  // A left click inside cell (Col, Row) of the grid's first page.
  void ClickCell(int Col, int Row) {
    const int x = Col == 0 ? 25 : 50 + 1 + (Col - 1) * 25 + 12;
    const int y = Row * 20 + 10;
    SendMessageA(Grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(Grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Rig.Pump();
  }
  // A character typed into the window that has the focus.
  void Type(char Key) {
    PostMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(Key), 1);
    Rig.Pump();
  }
  std::string Cell(int Col, int Row) { return Grid->GetCellText(Col, Row); }

  hextest::TempDir Dir;
  TMainRig Rig;
  TForm_DATA* View = nullptr;
  TBaseGrid* Grid = nullptr;
};

TEST_F(DataViewTest, RowsAndAddressesFollowTheSize) {
  const struct { int Size, Rows, Shown; } cases[] = {{512, 32, 16}, {128, 8, 8}, {1024, 64, 16}};
  for (const auto& c : cases) {
    ShowImage(c.Size);
    EXPECT_EQ(Grid->RowCount(), c.Rows) << c.Size;
    // The rows shown fill the grid: the last of them whole, and nothing of the next.
    EXPECT_EQ(Grid->VisibleRowCount(), c.Shown) << c.Size;
    EXPECT_EQ(Grid->CellRect(1, c.Shown).Height(), 0) << c.Size;
    EXPECT_EQ(Cell(0, 0), "0x00") << c.Size;
    EXPECT_EQ(Cell(0, c.Rows - 1), DataRowAddressText(c.Rows - 1)) << c.Size;
    EXPECT_EQ(Cell(1, 0), "01") << c.Size;
    EXPECT_EQ(Cell(16, c.Rows - 1), Format("%.2X", {static_cast<std::uint8_t>((c.Size - 1) * 3 + 1)})) << c.Size;
    View->Close();
    Rig.Pump();
  }
  ShowImage(512);
  EXPECT_EQ(Cell(0, 31), "0x1F0");
}

// Made, the view stands at the bottom of the work area against the screen's right edge.
TEST_F(DataViewTest, TheViewIsMadeAtTheBottomOfTheWorkArea) {
  RECT workArea{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
  EXPECT_EQ(View->Top(), workArea.bottom - View->Height());
  EXPECT_EQ(View->Left(), Screen->Width() - View->Width());
}

// Arrow keys move the current cell; the editor and the address label follow it.
TEST_F(DataViewTest, TheEditorAndTheLabelFollowTheCellTheKeysSelect) {
  ShowImage(512);
  ClickCell(1, 0);
  const struct {
    WORD Key;
    int Col, Row;
  } keys[] = {{VK_RIGHT, 2, 0}, {VK_DOWN, 2, 1}, {VK_END, 16, 1}, {VK_LEFT, 15, 1}, {VK_UP, 15, 0}};
  for (const auto& k : keys) {
    PostMessageA(Grid->Handle(), WM_KEYDOWN, k.Key, 1);
    Rig.Pump();
    EXPECT_EQ(Grid->Col(), k.Col) << k.Key;
    EXPECT_EQ(Grid->Row(), k.Row) << k.Key;
    EXPECT_EQ(View->HexEdit->Text(), Cell(k.Col, k.Row)) << k.Key;
    EXPECT_EQ(View->AdrLabel->Caption(), Format("0x%.4X", {k.Row * 16 + k.Col - 1})) << k.Key;
  }
}

TEST_F(DataViewTest, TypingInTheGridWritesTheByteThroughTheEditor) {
  ShowImage(512);
  ClickCell(3, 2);
  ASSERT_EQ(Grid->Col(), 3);
  ASSERT_EQ(Grid->Row(), 2);
  EXPECT_EQ(View->AdrLabel->Caption(), "0x0022");
  EXPECT_EQ(View->HexEdit->Text(), Cell(3, 2));

  Type('a');
  EXPECT_EQ(GetFocus(), View->HexEdit->Handle()) << "typing starts editing";
  Type('5');
  EXPECT_EQ(DataBuffer[34], 0xA5);
  EXPECT_EQ(Cell(3, 2), "A5");
  Type('7');
  EXPECT_EQ(View->HexEdit->Text(), "A5") << "a third digit is dropped";
  EXPECT_EQ(DataBuffer[34], 0xA5);
  Type('x');
  View->HexEdit->SelectAll();
  Type('x');
  EXPECT_EQ(DataBuffer[34], 0xA5) << "no hexadecimal digit";
  Type('7');
  EXPECT_EQ(DataBuffer[34], 0x07) << "over the selected text";
  EXPECT_EQ(Cell(3, 2), "7");

  // Emptied, the byte is 0 and the cell empty until the editor is left.
  Type('\b');
  EXPECT_EQ(DataBuffer[34], 0x00);
  EXPECT_EQ(Cell(3, 2), "");
  Grid->SetFocus();
  Rig.Pump();
  EXPECT_EQ(Cell(3, 2), "00");
  EXPECT_EQ(View->HexEdit->Text(), "00");
}

TEST_F(DataViewTest, EnterWritesAndMovesToTheNextCellWrappingToRowZero) {
  ShowImage(512);
  const struct { int Col, Row, NextCol, NextRow; } cases[] = {{5, 3, 6, 3}, {16, 3, 1, 4}, {16, 31, 1, 0}};
  for (const auto& c : cases) {
    Grid->SetCol(c.Col);
    Grid->SetRow(c.Row);
    Grid->SetFocus();
    Type('b');
    Type('\r');
    EXPECT_EQ(DataBuffer[c.Row * 16 + c.Col - 1], 0x0B) << c.Col << "," << c.Row;
    EXPECT_EQ(Cell(c.Col, c.Row), "0B") << "padded when the editor is left";
    EXPECT_EQ(Grid->Col(), c.NextCol) << c.Col << "," << c.Row;
    EXPECT_EQ(Grid->Row(), c.NextRow) << c.Col << "," << c.Row;
    EXPECT_EQ(GetFocus(), Grid->Handle());
    EXPECT_EQ(View->HexEdit->Text(), Cell(c.NextCol, c.NextRow));
    EXPECT_EQ(View->AdrLabel->Caption(), Format("0x%.4X", {c.NextRow * 16 + c.NextCol - 1}));
  }
}

// A paste of text that is no byte leaves the byte alone and the editor shows the cell again.
TEST_F(DataViewTest, PastedTextThatIsNoByteIsNotWritten) {
  ShowImage(512);
  ClickCell(2, 1);
  const std::uint8_t before = DataBuffer[17];
  const std::string cell = Cell(2, 1);
  View->HexEdit->SetFocus();
  Rig.Pump();
  for (const char* pasted : {"G1", "-", " 5"}) {
    ASSERT_TRUE(SetClipboardText(pasted));
    View->HexEdit->SelectAll();
    SendMessageA(View->HexEdit->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(DataBuffer[17], before) << pasted;
    EXPECT_EQ(Cell(2, 1), cell) << pasted;
    EXPECT_EQ(View->HexEdit->Text(), cell) << pasted;
  }
  ASSERT_TRUE(SetClipboardText("3c"));
  View->HexEdit->SelectAll();
  SendMessageA(View->HexEdit->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(DataBuffer[17], 0x3C) << "a pasted byte is one";
}

TEST_F(DataViewTest, EraseWithTheGridScrolledDownShowsFFAboveToo) {
  TMainRig::Click(Rig.Main->SpeedButton_DATA);
  ASSERT_TRUE(View->Visible());
  ASSERT_EQ(View->Size, 1024);
  std::fill(DataBuffer.begin(), DataBuffer.begin() + 1024, 0x12);
  View->RefreshDataView();
  Grid->SetTopRow(40);
  Rig.Main->EepromHexFileName = "E.IHEX";
  TMainRig::Click(View->SpeedButton_BufferErase);
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: ");
  for (int row = 0; row < 64; ++row)
    for (int col = 1; col <= 16; ++col) ASSERT_EQ(Cell(col, row), "FF") << col << "," << row;

  TMainRig::Click(View->SpeedButton_BufferRandom);
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: Randomize");
  int shown = 0;
  for (int i = 0; i < 1024; ++i) shown += Cell(i % 16 + 1, i / 16) == Format("%.2X", {DataBuffer[i]});
  EXPECT_EQ(shown, 1024);
}

TEST_F(DataViewTest, TheOpenViewShowsTheImageAfterTheBufferMenuAndALoad) {
  TMainRig::Click(Rig.Main->SpeedButton_DATA);
  Rig.ChooseMenuItem("MenuItem_BufferRandomDATA");
  EXPECT_EQ(Cell(5, 6), Format("%.2X", {DataBuffer[100]}));
  Rig.ChooseMenuItem("MenuItem_BufferEraseAll");
  EXPECT_EQ(Cell(5, 6), "FF");

  std::vector<std::uint8_t> image(1024);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i + 7);
  const std::string file = Dir.File("data.ihex");
  hextest::WriteFile(file, FormatCodeHex(image));
  Rig.Main->LoadEepromFile(UpperCase(file));
  EXPECT_EQ(Cell(5, 6), Format("%.2X", {static_cast<std::uint8_t>(107)}));
}

// Files that give the chip nothing (a DATA file all beyond its 1 KiB, a CODE file all beyond its
// flash with no DATA file) make a Write of nothing but an erase, and it is refused; once the
// DATA image holds bytes of the user's own (typed into the view, or randomized), the Write
// programs them.
TEST_F(DataViewTest, BytesOfTheUsersOwnAreWrittenBesideFilesThatGiveTheChipNothing) {
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV360");
  const std::string dataBeyond = UpperCase(Dir.File("beyond.ihex"));
  hextest::WriteFile(dataBeyond, ":020400000102F7\r\n:00000001FF\r\n");
  const std::string codeBeyond = UpperCase(Dir.File("beyond.hex"));
  hextest::WriteFile(codeBeyond, ":020000040002F8\r\n:0100000042BD\r\n:00000001FF\r\n");
  const struct {
    const char* Name;
    const std::string& File;
    bool (TForm_MAIN::*Load)(const std::string&);
  } files[] = {{"a DATA file all beyond", dataBeyond, &TForm_MAIN::LoadEepromFile},
               {"a CODE file all beyond, no DATA file", codeBeyond, &TForm_MAIN::LoadFlashFile}};
  const struct {
    const char* Name;
    std::function<void()> Give;
  } ways[] = {{"a byte typed into the view",
               [this] {
                 ClickCell(3, 2);
                 Type('a');
                 Type('5');
               }},
              {"the DATA image randomized", [this] { Rig.ChooseMenuItem("MenuItem_BufferRandomDATA"); }}};
  TMainRig::Click(Rig.Main->SpeedButton_DATA);
  auto& boxes = Rig.Link.Boxes;
  for (const auto& file : files) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(file.Name) + ", " + way.Name);
      Rig.ChooseMenuItem("MenuItem_BufferEraseAll");
      std::fill_n(Rig.Chip().Data.begin(), 1024, 0x5A);
      (Rig.Main->*file.Load)(file.File);
      boxes.Shown.clear();
      TMainRig::Click(Rig.Main->SpeedButton_WR);
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{NothingToWriteText});
      EXPECT_EQ(Rig.Chip().Data[34], 0x5A);

      way.Give();
      boxes.Shown.clear();
      TMainRig::Click(Rig.Main->SpeedButton_WR);
      EXPECT_TRUE(boxes.Shown.empty()) << boxes.Texts()[0];
      EXPECT_TRUE(std::equal(DataBuffer.begin(), DataBuffer.begin() + 1024, Rig.Chip().Data.begin()));
      // One random byte may be 0x5A by chance; a chip left alone holds nothing else.
      EXPECT_LT(std::count(Rig.Chip().Data.begin(), Rig.Chip().Data.begin() + 1024, 0x5A), 1024);
    }
  }
}

// A byte typed into the view makes the DATA image the user's own, as Randomise does: a current
// DATA file the image did not take (refused, another chip chosen since, gone at a Reload) no
// longer holds a Write of it back, on every road a byte is typed by. The bar names no file. A
// file the image fails to take after the typing, in any of those ways, holds the Write back
// again: it is the file the user asked for.
TEST_F(DataViewTest, BytesTypedInAfterAFileNotTakenAreWritten) {
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV360");
  const std::string bad = UpperCase(Dir.File("bad.ihex"));
  hextest::WriteFile(bad, ":10000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01\r\n");  // checksum wrong
  const auto loadGood = [&](const char* Name) {
    const std::string file = UpperCase(Dir.File(Name));
    hextest::WriteFile(file, FormatDataHex(std::vector<std::uint8_t>(1024, 0x11)));
    Rig.Main->LoadEepromFile(file);
  };
  const int kv350 = Rig.Main->ComboBox_MPU->Items()->IndexOf("KV350");
  // Each reason: what comes before it, and the step that leaves the image without the current
  // file, which it names.
  const struct {
    const char* Why;
    std::function<void()> Before;
    std::function<std::string()> Fail;
  } whys[] = {
      {"the reader refused it", [] {},
       [&] {
         Rig.Main->LoadEepromFile(bad);
         return bad;
       }},
      {"another chip was chosen since", [&] { loadGood("chosen.ihex"); },
       [&] {
         Rig.ChooseChip(kv350);
         Rig.ChooseChip(KV360Index);
         return Rig.Main->EepromHexFileName;
       }},
      {"it had gone at a Reload", [&] { loadGood("gone.ihex"); },
       [&] {
         const std::string current = Rig.Main->EepromHexFileName;
         std::filesystem::remove(current);
         TMainRig::Click(Rig.Main->SpeedButton_HEXreloadE);
         return current;
       }},
  };
  const auto inEditor = [this] {
    ClickCell(3, 2);
    View->HexEdit->SetFocus();
    Rig.Pump();
    View->HexEdit->SelectAll();
  };
  const struct {
    const char* Road;
    std::function<void()> Type;
    std::uint8_t Byte;
  } roads[] = {
      {"a byte key in the grid",
       [&] {
         ClickCell(3, 2);
         Type('a');
         Type('5');
       },
       0xA5},
      {"digits typed into the editor",
       [&] {
         inEditor();
         Type('c');
         Type('3');
       },
       0xC3},
      {"a byte pasted into the editor",
       [&] {
         inEditor();
         ASSERT_TRUE(SetClipboardText("3c"));
         SendMessageA(View->HexEdit->Handle(), WM_PASTE, 0, 0);
       },
       0x3C},
      {"the editor emptied and left by Enter",
       [&] {
         inEditor();
         Type('\b');
         Type('\r');
       },
       0x00},
  };
  // The Writes program the DATA alone: the CODE image has no part in this.
  for (const char* box : {"CheckBox_W_ALL", "CheckBox_W_CODE", "CheckBox_W_DATA"})
    Rig.Options->Box(box).SetChecked(std::string(box) == "CheckBox_W_DATA");
  const auto notLoaded = [](const std::string& File) {
    return "Write not performed: the current HEX file was not loaded.\r\n" + File;
  };
  auto& boxes = Rig.Link.Boxes;
  const auto chipData = [&] {
    return std::vector<std::uint8_t>(Rig.Chip().Data.begin(), Rig.Chip().Data.begin() + 1024);
  };
  // Each road with one of the reasons in turn, and after the typing the next reason: every road
  // and every reason is met, and so is each way the typed bytes stop being the user's own.
  for (std::size_t k = 0; k < std::size(roads); ++k) {
    const auto& road = roads[k];
    const auto& why = whys[k % std::size(whys)];
    const auto& later = whys[(k + 1) % std::size(whys)];
    SCOPED_TRACE(std::string(why.Why) + ", " + road.Road + ", then " + later.Why);
    std::fill_n(Rig.Chip().Data.begin(), 1024, 0x5A);
    why.Before();
    const std::string file = why.Fail();
    if (!View->Visible()) TMainRig::Click(Rig.Main->SpeedButton_DATA);
    ASSERT_TRUE(View->Visible());
    boxes.Shown.clear();
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{notLoaded(file)});

    road.Type();
    ASSERT_EQ(DataBuffer[34], road.Byte);
    boxes.Shown.clear();
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    EXPECT_TRUE(boxes.Shown.empty()) << boxes.Texts()[0];
    EXPECT_EQ(chipData(), std::vector<std::uint8_t>(DataBuffer.begin(), DataBuffer.begin() + 1024));
    EXPECT_EQ(Rig.Chip().Data[34], road.Byte);
    EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: ");

    const std::string asked = later.Fail();
    boxes.Shown.clear();
    TMainRig::Click(Rig.Main->SpeedButton_WR);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{notLoaded(asked)});
  }
}

// With "Preserve DATA" the erase before a Write reads the chip's DATA into the image and
// writes it back: the loaded DATA file is not programmed. The open view shows the image as the
// Write left it, the file's name goes with its bytes, and that is said once; the run did not
// do what it was asked. A chip whose DATA is the file's has nothing to tell, nor has an Erase.
TEST_F(DataViewTest, AfterAWriteThatPreservedTheChipsDataTheViewShowsItAndTheFileIsNamedNoMore) {
  Rig.Programmer().Firmware.Chip = MakeSimChip("KV360");
  std::vector<std::uint8_t> chipData(1024), fileData(1024);
  for (std::size_t i = 0; i < 1024; ++i) {
    chipData[i] = static_cast<std::uint8_t>(i * 5 + 3);
    fileData[i] = static_cast<std::uint8_t>(i + 7);
  }
  std::copy(chipData.begin(), chipData.end(), Rig.Chip().Data.begin());
  const std::string file = UpperCase(Dir.File("data.ihex"));
  hextest::WriteFile(file, FormatDataHex(fileData));
  Rig.Main->LoadEepromFile(file);
  TMainRig::Click(Rig.Main->SpeedButton_DATA);
  ASSERT_EQ(Cell(5, 6), "6B");  // byte 100 of the file
  PreserveData = true;
  auto& boxes = Rig.Link.Boxes;
  boxes.Shown.clear();

  TCellAtBoxes watch(*Grid, 5, 6);
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  watch.Stop();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"\"Preserve DATA (EEPROM)\" kept the chip's DATA:\r\n" + file +
                                                    "\r\nwas not programmed, and the DATA image now holds the chip's "
                                                    "DATA."});
  EXPECT_EQ(watch.Seen, std::vector<std::string>{Format("%.2X", {chipData[100]})}) << "the view showed it by then";
  EXPECT_EQ(std::vector<std::uint8_t>(Rig.Chip().Data.begin(), Rig.Chip().Data.begin() + 1024), chipData);
  EXPECT_EQ(std::vector<std::uint8_t>(DataBuffer.begin(), DataBuffer.begin() + 1024), chipData);
  EXPECT_EQ(Cell(5, 6), Format("%.2X", {chipData[100]}));
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: ");
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), static_cast<int>(TRunFailure::Differences));

  // Said once: the image holds no file now. A Verify finds the chip as the image holds it.
  boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  TMainRig::Click(Rig.Main->SpeedButton_VERIFY);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"There is no differences.\r\nVerification SUCCESS!"});

  // The chip already holds the file's DATA: nothing to tell, the file stays current.
  std::copy(fileData.begin(), fileData.end(), Rig.Chip().Data.begin());
  Rig.Main->LoadEepromFile(file);
  boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_WR);
  EXPECT_TRUE(boxes.Shown.empty()) << boxes.Texts()[0];
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: " + file);
  EXPECT_EQ(Cell(5, 6), "6B");

  // An Erase programs no file: the image takes the chip's DATA and the name goes, unsaid.
  std::copy(chipData.begin(), chipData.end(), Rig.Chip().Data.begin());
  const int status = Rig.Main->Record.Failures().ExitStatus();
  boxes.Shown.clear();
  TMainRig::Click(Rig.Main->SpeedButton_ERASE);
  EXPECT_TRUE(boxes.Shown.empty()) << boxes.Texts()[0];
  EXPECT_EQ(std::vector<std::uint8_t>(DataBuffer.begin(), DataBuffer.begin() + 1024), chipData);
  EXPECT_EQ(Cell(5, 6), Format("%.2X", {chipData[100]}));
  EXPECT_EQ(Rig.FileStatus(false), "EEPROM HEX File: ");
  EXPECT_EQ(Rig.Main->Record.Failures().ExitStatus(), status);
  PreserveData = false;
}

}  // namespace
