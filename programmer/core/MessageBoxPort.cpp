/*
 * Shows the box through MessageBoxA, which blocks until it is answered.
 */
#include "MessageBoxPort.h"

int TSystemMessageBoxes::Show(HWND Owner, const std::string& Text, const std::string& Caption, UINT Type) {
  return MessageBoxA(Owner, Text.c_str(), Caption.c_str(), Type);
}
