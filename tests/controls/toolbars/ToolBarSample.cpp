// Free toolbars on one office styler (ToolBarSampleForm.h): every button state and glyph
// position, split and whole drop-downs, both separators, captioned vertical bars, each grip
// and a glow button, each bar's handle opening its option pop-up. "toolbar_sample --style NAME" picks the look
// (bsOffice2003Blue when not given);
// "--bmp FILE" paints the client area into a bitmap and exits, the first control being a
// bar at (8, 8) that holds one separator. Bare, it stays up for screenshots.
#include <cstring>
#include <string>

#include "KsqToolBarUnit.h"
#include "Forms.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"
#include "ToolBarSampleForm.h"
#include "ToolBarSampleSupport.h"

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqToolBarUnit();
  InitApplication();
  Application->SetTitle("Toolbars");
  std::string bmp;
  const TToolBarStyle style = SampleToolBarStyle(argc, argv, bsOffice2003Blue);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--bmp") == 0) bmp = argv[i + 1];
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Toolbars");
  form->SetPosition(poDesigned);
  form->SetBounds(20, 20, 560, 380);
  form->SetColor(clWhite);
  toolbar_sample::Build(form, style);
  form->Show();
  Application->ProcessMessages();
  if (!bmp.empty()) SaveClientArea(form, {}, bmp);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
