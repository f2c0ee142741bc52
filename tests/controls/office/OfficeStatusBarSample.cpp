// The status family's sample (OfficeStatusBarSampleForm.h): "--style tsOffice2007Luna" picks
// the look. Blinking, time, key-state and animation panels run live. "--bmp FILE" paints the
// client area into a bitmap and exits; without it the window stays up for screenshots.
#include <cstring>

#include "OfficeSampleSupport.h"
#include "OfficeStatusBarSampleForm.h"
#include "RenderLibrary.h"
#include "SampleStyle.h"

namespace {

const char* BitmapArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--bmp") == 0) return argv[i + 1];
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  InitApplication();
  Application->SetTitle("Office status bars");
  TStatusSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBorderStyle(bsSizeable);
  form->TakeLook(StyleArgument(argc, argv));
  form->Show();
  Application->ProcessMessages();
  if (const char* file = BitmapArgument(argc, argv)) SaveClientArea(form, {}, file);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
