// The grid unit's start-up and shutdown, run from the program's start-up pair.
#include "KsqGridUnit.h"

#include <ole2.h>

#include "KsgUni.h"
#include "KsqOfficeCheckBox.h"
#include "KsqStringGrid.h"

namespace {
UINT cellsFormat = 0, editDoneMessage = 0;
// The Unicode editors' unit is started here unless the program started it itself.
bool datePickers = false, oleStarted = false, unicodeStarted = false;
// Common controls 4.70, the first with date pickers, as major * 65536 + minor.
constexpr int kDatePickerVersion = 0x40046;
}  // namespace

bool DatePickersSupported(int version) { return version >= kDatePickerVersion; }

void StartKsqGridUnit() {
  oleStarted = SUCCEEDED(OleInitialize(nullptr));
  if (!WideControlTrapAtom()) {
    StartUnicodeControls();
    unicodeStarted = true;
  }
  RegisterClasses({TKsqStringGrid::StaticClass()});
  datePickers = DatePickersSupported(SystemComctlVersion());
  cellsFormat = RegisterClipboardFormatA("TKsqStringGrid Cells");
  editDoneMessage = RegisterWindowMessageA("GridEditDone");
}

void EndKsqGridUnit() {
  if (oleStarted) OleUninitialize();
  oleStarted = false;
  if (unicodeStarted) EndUnicodeControls();
  unicodeStarted = false;
}

UINT GridCellsClipboardFormat() { return cellsFormat; }
UINT GridEditDoneMessage() { return editDoneMessage; }
bool GridHasDatePickers() { return datePickers; }
