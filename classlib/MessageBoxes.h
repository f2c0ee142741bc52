// Every message box of the program goes through ShowMessageBox, and so through one
// seam: the current TMessageBoxes, the system's unless a test has installed one that
// reads the texts and chooses the answers. Portable code (the Intel HEX reader) shows
// its errors here too, so the seam builds natively; outside Windows the system's
// boxes show nothing and answer OK.
#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
using TBoxOwner = HWND;
#else
using TBoxOwner = void*;
#endif

class TMessageBoxes {
 public:
  virtual ~TMessageBoxes() = default;
  // Flags and the answer are the system's (MB_..., ID...).
  virtual int Show(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags) = 0;
};

// The system's boxes: on Windows MessageBoxA with the thread's other windows
// disabled meanwhile (see Forms.cpp).
TMessageBoxes& SystemMessageBoxes();

// Installs the boxes every message box goes through (nullptr: the system's) and
// returns the ones installed before, so a test can put them back.
TMessageBoxes* SetMessageBoxes(TMessageBoxes* Boxes);

int ShowMessageBox(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags);

// The error message dialog: caption "Error" unless given, the error icon and an OK button.
void ShowErrorBox(TBoxOwner Owner, const std::string& Text, const std::string& Caption = "Error");
// The warning dialog: the warning icon and an OK button.
void ShowWarningBox(TBoxOwner Owner, const std::string& Text, const std::string& Caption);
