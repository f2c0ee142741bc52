// The custom-caption form: a pager serving as its title bar (tab groups, pages of toolbars,
// a group of containers), a status bar at the bottom, its outline (classic mode) or glass
// (where the desktop composes), a quick-access toolbar in the caption band ("--qat-below":
// under the pager) whose customize button drops down where the bar stands and the pager
// minimized. "--mdi" makes it an MDI frame whose maximized child puts its buttons on
// the pager; "--minimized" shows the pager minimized to its tabs. "--bmp FILE" paints the
// form into a bitmap and exits; bare, it stays up for screenshots.
#include <cstring>
#include <string>

#include "KsqToolBarUnit.h"
#include "KsqGlowButton.h"
#include "KsqOfficeStatusBar.h"
#include "KsqToolBarContainer.h"
#include "KsqToolBarForm.h"
#include "KsqToolBarPager.h"
#include "OfficeSampleSupport.h"
#include "RenderLibrary.h"
#include "ToolBarSampleSupport.h"

// The application's form, read from its stored description.
class TRibbonSampleForm : public TKsqToolBarForm {
  CLASSLIB_CLASS(TRibbonSampleForm, TKsqToolBarForm)
  explicit TRibbonSampleForm(TComponent* owner) : TKsqToolBarForm(owner) {}
};
CLASSLIB_IMPLEMENT(TRibbonSampleForm)

namespace {

// The pager with its loading step reachable, as a stored form would run it.
class TSamplePager : public TKsqToolBarPager {
 public:
  using TKsqToolBarPager::Loaded;
  using TKsqToolBarPager::TKsqToolBarPager;
};

// A captioned container of two glow buttons, each a caption and a key tip, on the group's
// toolbar.
void AddContainer(TForm* form, TKsqCustomToolBar* bar, const std::string& caption,
                  std::initializer_list<std::pair<const char*, const char*>> buttons) {
  auto* container = new TKsqToolBarContainer(form);
  container->SetParent(bar);
  container->SetToolBar(bar);
  container->SetCaption(caption);
  container->SetBounds(1000, 2, 110, 60);
  int top = 18;
  for (auto [name, keyTip] : buttons) {
    auto* button = new TKsqGlowButton(form);
    button->SetParent(container);
    button->SetCaption(name);
    button->SetShortCutHint(keyTip);
    button->SetBounds(6, top, 96, 18);
    top += 20;
  }
}

void AddContainerGroup(TForm* form, TKsqPage* page, const std::string& caption) {
  auto* bar = new TKsqCustomToolBar(form);
  bar->SetCaption(caption);
  bar->SetParent(page);
  AddContainer(form, bar, "Clock", {{"Crystal", "C"}, {"Internal", "I"}});
  AddContainer(form, bar, "Supply", {{"3.3 V", "3"}, {"5 V", "5"}});
}

TKsqToolBarPager* BuildPager(TForm* form, TImageList* images) {
  auto* pager = new TSamplePager(form);
  pager->SetParent(form);
  pager->PagerCaption()->Set<&TKsqPageCaptionValues::Caption>("Blink.asm - Quillon");
  pager->SetImages(images);
  TKsqPage* home = AddSamplePage(form, pager, "Home", "H");
  AddSampleGroup(form, home, images, "Device", {"Read", "Write", "Verify"});
  AddSampleGroup(form, home, images, "Memory", {"Erase", "Blank"});
  AddContainerGroup(form, home, "Options");
  TKsqPage* build = AddSamplePage(form, pager, "Assemble", "A");
  AddSampleGroup(form, build, images, "Source", {"Open", "Assemble"});
  AddSamplePage(form, pager, "View", "V");
  AddSamplePage(form, pager, "Fuses", "F");
  AddSamplePage(form, pager, "Lock bits", "L");
  TTabGroupItem* group = pager->TabGroups()->Add();
  group->Set<&TTabGroupItemValues::Caption>("Chip");
  group->Set<&TTabGroupItemValues::TabIndexStart>(3);
  group->Set<&TTabGroupItemValues::TabIndexEnd>(4);
  pager->Loaded();
  pager->SetActivePageIndex(0);
  return pager;
}

void BuildStatusBar(TForm* form) {
  auto* bar = new TKsqOfficeStatusBar(form);
  bar->SetParent(form);
  bar->SetAlign(alBottom);
  const std::pair<int, const char*> panels[] = {{160, "KV320 ready"}, {200, "CODE 8 KB"}, {120, "v1.20"}};
  for (auto [width, text] : panels) {
    TKsqOfficeStatusPanel* panel = bar->Panels()->Add();
    panel->SetWidth(width);
    panel->SetText(text);
  }
}

// Two documents, the last maximized: the pager shows its buttons right of the tabs.
void BuildMDIChildren(TForm* form, TKsqToolBarPager* pager) {
  pager->SetAutoMDIButtons(true);
  TForm* child = nullptr;
  for (const char* caption : {"Fuses.hex", "Blink.asm"}) {
    child = new TForm(form);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(caption);
    child->SetColor(clWhite);
    child->Show();
  }
  child->SetWindowState(wsMaximized);
}

}  // namespace

int main(int argc, char** argv) {
  StartRenderLibrary();
  StartKsqToolBarUnit();
  InitApplication();
  Application->SetTitle("Ribbon form");
  std::string bmp;
  bool qatBelow = false, mdi = false, minimized = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bmp") == 0 && i + 1 < argc) bmp = argv[i + 1];
    if (std::strcmp(argv[i], "--qat-below") == 0) qatBelow = true;
    if (std::strcmp(argv[i], "--mdi") == 0) mdi = true;
    if (std::strcmp(argv[i], "--minimized") == 0) minimized = true;
  }
  TRibbonSampleForm* form = nullptr;
  Application->CreateForm(form);
  if (mdi) form->SetFormStyle(fsMDIForm);
  TImageList* images = MakeSampleImages(form, TSampleShapes::Discs);
  TKsqToolBarPager* pager = BuildPager(form, images);
  AddSampleQuickAccessToolBar(form, pager, images, qatBelow);
  BuildStatusBar(form);
  form->Show();
  if (mdi) BuildMDIChildren(form, pager);
  if (minimized) pager->Collapse();
  Application->ProcessMessages();
  if (!bmp.empty()) SaveClientArea(form, {}, bmp);
  else Application->Run();
  DoneApplication();
  StopRenderLibrary();
  return 0;
}
