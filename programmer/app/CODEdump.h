// The CODE view: a read-only hex dump of the CODE image, eight bytes a line with their
// address and their characters, scrolled by its scroll bar or the wheel, and two buttons
// that clear or randomize the image through the current chip form. Read from its stored
// description (CODEdump.dfm); the main window sets its buffer and size before each show.
#pragma once

#include <cstdint>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "KsqAppStyler.h"
#include "KsqGlowButton.h"
#include "KsqPanel.h"
#include "StdCtrls.h"

// Dump rows for a screen this many pixels high: the few heights the view was laid out for,
// 32 on any other.
int CodeDumpRows(int ScreenHeight);

// Line Line of the dump: "00000: FF FF FF FF FF FF FF FF ; ........", the eight bytes at
// Line x 8 of Buffer; bytes outside 0x20 .. 0x7E show as "." in the character column.
std::string CodeDumpLine(const std::uint8_t* Buffer, int Line);

// The first and last line a page shows with the scroll bar at Position: Rows lines up to
// the last of Lines, none before line 0 and none past the image (Last < First for none).
struct TDumpPage {
  int First, Last;
};
TDumpPage CodeDumpPage(int Position, int Rows, int Lines);

class TForm_CODE : public TForm {
  CLASSLIB_CLASS(TForm_CODE, TForm)
  explicit TForm_CODE(TComponent* Owner);
  ~TForm_CODE() override;
  static void Publish(TPublisher<TForm_CODE>& p);
  void Dispatch(TMessage& Message) override;

  // Repaints the dump and shows the image size in the top panel's caption.
  void RefreshCodeView();

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, POINT MousePos, bool& Handled);
  void ScrollBar_VScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  void PaintBoxPaint(TObject* Sender);
  void SpeedButton_BufferEraseClick(TObject* Sender);
  void SpeedButton_BufferRandomClick(TObject* Sender);
  // A new look gives the top panel its styler's caption: the size heading is set again.
  void KsqFormStyler1Change(TObject* Sender);

  TKsqPanel* TopPanel = nullptr;
  TKsqGlowButton* SpeedButton_BufferErase = nullptr;
  TKsqGlowButton* SpeedButton_BufferRandom = nullptr;
  TPanel* DumpPanel = nullptr;
  TPaintBox* PaintBox = nullptr;
  TScrollBar* ScrollBar_V = nullptr;
  TKsqFormStyler* KsqFormStyler1 = nullptr;
  TKsqPanelStyler* KsqPanelStyler1 = nullptr;

  // The image shown and its size in bytes, set by the main window before each show.
  const std::uint8_t* Buffer = nullptr;
  int Size = 0;
  // Dump rows, from the screen height when the view was made.
  int Rows = 32;
  // The sizing of the activation has run for this show.
  bool Shown = false;

  // The screen height the view sizes itself by: the system's unless a test sets one.
  static int (*ScreenHeight)();

 private:
  int Lines() const { return Size / 8; }
  int LineHeight();
  // The top panel's caption: the image size.
  void ShowSizeCaption();
  // The highest position the scroll bar takes: the last page starts there.
  int ScrollLimit() const;
  void SetUpScrollBar();
  void ScrollTo(int Position);
  void AfterImageChange();
};

extern TForm_CODE* Form_CODE;

// Makes the view from its description, as the program's start-up does.
TForm_CODE* CreateCodeView(TComponent* Owner);
