/*
 * Sends each box to the object held in one pointer, or to the system's boxes while that pointer is
 * null. The error and warning helpers add fixed flags and drop the answer.
 */
#include "MessageBoxes.h"

namespace {

#ifdef _WIN32
constexpr unsigned ErrorBoxFlags = MB_OK | MB_ICONERROR;
constexpr unsigned WarningBoxFlags = MB_OK | MB_ICONWARNING;
#else
constexpr unsigned ErrorBoxFlags = 0x10;    // the system's MB_OK | MB_ICONERROR
constexpr unsigned WarningBoxFlags = 0x30;  // the system's MB_OK | MB_ICONWARNING
#endif

// Borrowed, not owned: nothing here deletes it, so an installed object must outlive its use, and
// its owner has to put the previous one back before destroying it.
TMessageBoxes* Current = nullptr;

}  // namespace

#ifndef _WIN32
TMessageBoxes& SystemMessageBoxes() {
  class TNoBoxes final : public TMessageBoxes {
   public:
    int Show(TBoxOwner, const std::string&, const std::string&, unsigned) override { return 1; }
  };
  static TNoBoxes boxes;
  return boxes;
}
#endif

TMessageBoxes* SetMessageBoxes(TMessageBoxes* Boxes) {
  TMessageBoxes* previous = Current;
  Current = Boxes;
  return previous;
}

int ShowMessageBox(TBoxOwner Owner, const std::string& Text, const std::string& Caption, unsigned Flags) {
  TMessageBoxes& boxes = Current ? *Current : SystemMessageBoxes();
  return boxes.Show(Owner, Text, Caption, Flags);
}

void ShowErrorBox(TBoxOwner Owner, const std::string& Text, const std::string& Caption) {
  ShowMessageBox(Owner, Text, Caption, ErrorBoxFlags);
}

void ShowWarningBox(TBoxOwner Owner, const std::string& Text, const std::string& Caption) {
  ShowMessageBox(Owner, Text, Caption, WarningBoxFlags);
}
