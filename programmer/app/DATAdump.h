// The DATA view: the DATA (EEPROM) image as a grid of 16 bytes a row, column 0 holding the
// row's address. The selected byte's address and value stand in a small editor above the
// grid; every accepted change goes straight into the image. Two buttons clear or randomize
// the image through the current chip form. Read from its stored description (DATAdump.dfm);
// the main window sets its buffer and size before each show. The program starts the grid
// unit (StartKsqGridUnit) before it makes the view.
//
// This header names the components only, so its includers need none of their headers;
// DATAdump.cpp works the grid and DATAdumpPanel.cpp the top panel.
#pragma once

#include <cstdint>
#include <string>

#include "Forms.h"
#include "StdCtrls.h"

class TKsqFormStyler;
class TKsqGlowButton;
class TKsqPanel;
class TKsqPanelStyler;
class TKsqStringGrid;

// Column 0's text of grid row Row: "0x" and the row's first address in at least two
// upper-case hexadecimal digits.
std::string DataRowAddressText(int Row);
// The editor's text is a byte the cell may take: none, one or two hexadecimal digits.
bool IsHexByteText(const std::string& Text);

class TForm_DATA : public TForm {
  CLASSLIB_CLASS(TForm_DATA, TForm)
  explicit TForm_DATA(TComponent* Owner);
  ~TForm_DATA() override;
  static void Publish(TPublisher<TForm_DATA>& p);

  // Fills the grid from the image, and the editor and the address label from the current
  // cell.
  void RefreshDataView();

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void DataGridSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void DataGridKeyPress(TObject* Sender, char& Key);
  void HexEditKeyPress(TObject* Sender, char& Key);
  void HexEditChange(TObject* Sender);
  void HexEditExit(TObject* Sender);
  void SpeedButton_BufferEraseClick(TObject* Sender);
  void SpeedButton_BufferRandomClick(TObject* Sender);
  // A new look gives the top panel its styler's caption: the size heading is set again.
  void KsqFormStyler1Change(TObject* Sender);

  TKsqPanel* TopPanel = nullptr;
  TLabel* AdrLabel = nullptr;
  TEdit* HexEdit = nullptr;
  TKsqGlowButton* SpeedButton_BufferErase = nullptr;
  TKsqGlowButton* SpeedButton_BufferRandom = nullptr;
  TKsqStringGrid* DataGrid = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;
  TKsqPanelStyler* KsqPanelStyler1 = nullptr;

  // The image shown and its size in bytes, set by the main window before each show.
  std::uint8_t* Buffer = nullptr;
  int Size = 0;
  // The sizing of the activation has run for this show.
  bool Shown = false;

 private:
  // The published fields and handlers of each side.
  static void PublishGrid(TPublisher<TForm_DATA>& p);
  // The top panel's caption: the image size, and the address in the caption's colours.
  void ShowSizeCaption();
  int TopPanelHeight() const;
  void WatchStylerChanges();
  // Shows the text in the editor without it counting as an edit.
  void ShowInEditor(const std::string& Text);
  void ShowAddress(int Col, int Row);
  void MoveToNextCell();
  void AfterImageChange();
};

extern TForm_DATA* Form_DATA;

// Makes the view from its description, as the program's start-up does.
TForm_DATA* CreateDataView(TComponent* Owner);
