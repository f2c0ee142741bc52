// The glow buttons' sample (GlowButtonSampleForm.h): a default button, the eight layouts with
// a picture glyph, joined rows, the states (hot, pressed, latched, disabled, focused), split
// and menu buttons opening the sample's menu, a group, notes, a caption broken by "\n", and a
// button in every look. Every button is a tab stop, so Tab and Shift+Tab walk them from the
// focused one as on a dialog. "glow_button_sample --bmp FILE" paints the client area into a bitmap
// and exits; bare, it stays up for screenshots.
#include <cstring>

#include "Forms.h"
#include "GlowButtonSampleForm.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"

int main(int argc, char** argv) {
  StartRenderLibrary();
  InitApplication();
  Application->SetTitle("Glow buttons");
  glow_sample::TGlowSampleForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  form->SetStates();
  Application->ProcessMessages();
  if (argc > 2 && std::strcmp(argv[1], "--bmp") == 0) SaveClientArea(form, {}, argv[2]);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
