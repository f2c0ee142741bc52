// The main of the support library's samples: "PROGRAM --bmp FILE" paints the form through
// PaintTo into FILE and exits (twice, so controls that size themselves on their first
// paint show as they settle); without arguments the form stays up for screenshots.
#pragma once

#include <string>

#include "Forms.h"
#include "ZqUnits.h"

template <class Form>
int RunSupportSample(int argc, char** argv) {
  InitApplication();
  StartSupportUnits(GetModuleHandleA(nullptr));
  Form* form = nullptr;
  Application->CreateForm(form);
  if (argc > 2 && std::string(argv[1]) == "--bmp") {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(form->ClientWidth(), form->ClientHeight());
    form->HandleNeeded();
    form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    form->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    bitmap.SaveToFile(argv[2]);
  } else {
    form->Show();
    Application->Run();
  }
  EndSupportUnits(GetModuleHandleA(nullptr));
  DoneApplication();
  return 0;
}
