// Free toolbars on one office styler: every button state and glyph position, split and
// whole drop-downs, both separators, captioned vertical bars, each grip and a glow button.
// "toolbar_sample --style NAME" picks the look (bsOffice2003Blue when not given);
// "--bmp FILE" paints the client area into a bitmap and exits, the first control being a
// bar at (8, 8) that holds one separator. Bare, it stays up for screenshots.
#include <cstring>
#include <string>

#include "KsqToolBarUnit.h"
#include "Forms.h"
#include "KsqGlowButton.h"
#include "KsqMenus.h"
#include "KsqToolBar.h"
#include "KsqToolBarStylers.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"
#include "ToolBarSampleSupport.h"

namespace {

struct TSample {
  TForm* Form;
  TKsqToolBarOfficeStyler* Styler;
  TImageList* Images;
  TKsqPopupMenu* Menu;

  TKsqCustomToolBar* Bar(int left, int top, const std::string& caption = {}) {
    auto* bar = new TKsqCustomToolBar(Form);
    bar->SetParent(Form);
    bar->SetBounds(left, top, 60, 26);
    bar->SetToolBarStyler(Styler);
    bar->SetImages(Images);
    if (!caption.empty()) {
      bar->SetCaption(caption);
      bar->SetShowCaption(true);
    }
    return bar;
  }
  TKsqToolBarMenuButton* Button(TKsqCustomToolBar* bar, int image, const std::string& caption = {}) {
    auto* b = new TKsqToolBarMenuButton(Form);
    b->SetBounds(1000, 0, 22, 23);  // placed past the last: the bar appends it
    b->SetKsqToolBar(bar);
    b->SetImageIndex(image);
    if (!caption.empty()) {
      b->SetCaption(caption);
      b->SetShowCaption(true);
    }
    return b;
  }
  TKsqToolBarSeparator* Separator(TKsqCustomToolBar* bar, TKsqSeparatorStyle style = ssOffice2003) {
    auto* s = new TKsqToolBarSeparator(Form);
    s->SetBounds(1000, 0, 10, 22);
    s->SetSeparatorStyle(style);
    s->SetKsqToolBar(bar);
    return s;
  }
};

void BuildStates(TSample& s) {
  TKsqCustomToolBar* bar = s.Bar(8, 44);
  s.Button(bar, 0);
  s.Button(bar, 1)->Perform(CM_MOUSEENTER);  // hot
  auto* group = s.Button(bar, 2);
  group->SetGroupIndex(1);
  group->SetDown(true);
  auto* check = s.Button(bar, 0);
  check->SetStyle(1);
  check->SetDown(true);
  s.Button(bar, 1)->SetEnabled(false);
  auto* opaque = s.Button(bar, 2);
  opaque->SetTransparent(false);
  s.Separator(bar);
  auto* split = s.Button(bar, 0, "Split");
  split->SetDropDownButton(true);
  split->SetDropDownMenu(s.Menu);
  auto* whole = s.Button(bar, 1, "Whole");
  whole->SetDropDownButton(true);
  whole->SetDropDownSplit(false);
  whole->SetDropDownMenu(s.Menu);
  s.Separator(bar, ssBlank);
  auto* glow = new TKsqGlowButton(s.Form);
  glow->SetBounds(1000, 2, 56, 22);
  glow->SetCaption("Glow");
  glow->SetParent(bar);
}

void BuildGlyphPositions(TSample& s) {
  TKsqCustomToolBar* bar = s.Bar(8, 80, "Glyph positions");
  const TGlyphPosition positions[] = {gpLeft, gpTop, gpRight, gpBottom};
  const char* names[] = {"Left", "Top", "Right", "Bottom"};
  for (int i = 0; i < 4; ++i) s.Button(bar, i % 3, names[i])->SetGlyphPosition(positions[i]);
}

// Each grip style on a styler of its own, in the sample's look.
void BuildGrips(TSample& s, TToolBarStyle style) {
  const TDragGripStyle grips[] = {dsDots, dsSingleLine, dsDoubleLine, dsFlatDots, dsNone};
  int top = 170;
  for (TDragGripStyle grip : grips) {
    auto* styler = new TKsqToolBarOfficeStyler(s.Form);
    styler->SetStyle(style);
    styler->Set<&TToolBarStylerValues::DragGripStyle>(grip);
    TKsqCustomToolBar* bar = s.Bar(8, top);
    bar->SetToolBarStyler(styler);
    s.Button(bar, 0);
    s.Button(bar, 1);
    top += 34;
  }
}

void BuildVerticals(TSample& s) {
  const std::pair<TDockAlign, const char*> sides[] = {{daLeft, "Left"}, {daRight, "Right"}};
  int left = 330;
  for (auto [side, name] : sides) {
    TKsqCustomToolBar* bar = s.Bar(left, 170, name);
    bar->SetDockAlign(side);
    s.Button(bar, 0);
    s.Separator(bar);
    auto* dropDown = s.Button(bar, 1);
    dropDown->SetDropDownButton(true);
    dropDown->SetDropDownMenu(s.Menu);
    left += 60;
  }
}

}  // namespace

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
  TSample sample{form, new TKsqToolBarOfficeStyler(form), nullptr, new TKsqPopupMenu(form)};
  sample.Styler->SetStyle(style);
  sample.Images = MakeSampleImages(form, TSampleShapes::Mixed);
  auto* item = new TMenuItem(sample.Menu);
  item->SetCaption("Item");
  sample.Menu->Items()->Add(item);
  sample.Separator(sample.Bar(8, 8));
  BuildStates(sample);
  BuildGlyphPositions(sample);
  BuildGrips(sample, style);
  BuildVerticals(sample);
  form->Show();
  Application->ProcessMessages();
  if (!bmp.empty()) SaveClientArea(form, {}, bmp);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
